/*
 * Keeps a grid of follow-up groups and one edit panel, writes changes to grouppeygiri and hands a
 * picked group back to the caller. New and edit both fill the panel fields and end in the same
 * save, which SaveState turns into an insert or an update. While panelOpen is true the grid
 * commands return at once, so row stays on the group being edited. Outside SoftwareType 99 a write
 * shares its transaction with an audit entry. After a commit the list is read again and row is set
 * anew.
 */
#include "messaging/followup/frmGroupPeygiri.h"

#include "core/db/LookupServices.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlQuery>

QPointer<TfrmGroupPeygiri> frmGroupPeygiri;

TfrmGroupPeygiri::TfrmGroupPeygiri(QObject *parent) : TDocumentController(parent) {}

void TfrmGroupPeygiri::reopen()
{
    // A failed query leaves the list empty. row is not touched here, so the callers set it after
    // the reload.
    groups.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(groupname, ''), COALESCE(checkgroup, 0) FROM grouppeygiri ORDER BY id")))
        while (q.next())
            groups.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
}

// Leaves row as it was when the id is not in the list.
void TfrmGroupPeygiri::goToId(int id)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i).id == id)
            row = i;
}

void TfrmGroupPeygiri::FormShow()
{
    reopen();
    // Starts on the group with the highest id; an empty list gives -1, which the range checks of
    // the commands treat as no row.
    row = int(groups.size()) - 1;
    focused = QStringLiteral("grid");
}

// Edit and review fill the same fields; they differ in canSave alone, which makes SaveClick return
// during a review.
bool TfrmGroupPeygiri::openPanel(bool review)
{
    if (row < 0 || row >= groups.size()) {
        tell(QStringLiteral("گروه پيگيري ثبت نشده است"), 1);
        return false;
    }
    if (groups.at(row).id == 0) {
        tell(QStringLiteral("اين گروه را نمي توانيد اصلاح كنيد"), 1);
        return false;
    }
    SaveState = false;
    GroupName = groups.at(row).name;
    CheckGroup = groups.at(row).checkGroup;
    panelOpen = true;
    canSave = !review;
    EditName = GroupName;
    IsEdit = true;
    EditCode = QString::number(groups.at(row).id);
    focused = QStringLiteral("GroupName");
    return true;
}

void TfrmGroupPeygiri::NewClick()
{
    if (panelOpen)
        return;
    SaveState = true;
    GroupName.clear();
    panelOpen = true;
    canSave = true;
    EditName.clear();
    IsEdit = false;
    focused = QStringLiteral("GroupName");
}

void TfrmGroupPeygiri::EditClick()
{
    if (!panelOpen)
        openPanel(false);
}

void TfrmGroupPeygiri::ReviewClick()
{
    if (!panelOpen)
        openPanel(true);
}

void TfrmGroupPeygiri::closePanel()
{
    panelOpen = false;
    focused = QStringLiteral("grid");
}

void TfrmGroupPeygiri::SaveClick()
{
    // F2 calls this whenever the panel is open, a review included, so canSave has to be tested
    // here as well as on the button.
    if (!panelOpen || !canSave)
        return;
    if (GroupName.trimmed().isEmpty()) {
        tell(QStringLiteral("نام گروه را وارد نکرده ايد"), 0);
        focused = QStringLiteral("GroupName");
        return;
    }
    // EditName still holds the name from before the edit, so the test is told the group's own
    // name; a new group has none to pass.
    if (TLookupServices::IsRepeatedField(QStringLiteral("grouppeygiri"), QStringLiteral("groupname"), GroupName,
                                         SaveState ? QString() : EditName, QStringLiteral("نام گروه")))
        return;
    const bool audited = session().SoftwareType != 99;
    QSqlDatabase db = connection();
    Transaction work(db);
    QString error;
    int id = EditCode.toInt();
    bool ok = work.began();
    if (ok && SaveState) {
        QSqlQuery q(db);
        // RETURNING hands back the new id, which the audit entry and goToId need.
        ok = SqlRun::exec(q, QStringLiteral("INSERT INTO grouppeygiri (groupname, checkgroup) VALUES (?, ?) RETURNING id"),
                          {GroupName, CheckGroup ? 1 : 0}, &error)
             && q.next();
        id = ok ? q.value(0).toInt() : 0;
    } else if (ok) {
        ok = SqlRun::exec(db, QStringLiteral("UPDATE grouppeygiri SET groupname = ?, checkgroup = ? WHERE id = ?"),
                          {GroupName, CheckGroup ? 1 : 0, id}, &error);
    }
    if (ok && audited)
        ok = TdataAudit::DaysEventOn(db, SaveState ? 379 : 380, id, QString(), &error);
    // ok is tested first, so no commit is tried after a failed step. On failure the panel stays
    // open with what was typed.
    if (!ok || !work.commit()) {
        tell(QStringLiteral("خطا در ثبت گروه: ") + error, 1);
        return;
    }
    closePanel();
    reopen();
    goToId(id);
}

void TfrmGroupPeygiri::CancelClick() { closePanel(); }

void TfrmGroupPeygiri::DeleteClick()
{
    if (panelOpen)
        return;
    if (row < 0 || row >= groups.size()) {
        tell(QStringLiteral("گروهي ثبت نشده است"), 1);
        return;
    }
    const int id = groups.at(row).id;
    if (id == 0) {
        tell(QStringLiteral("اين گروه را نمي توانيد حذف كنيد"), 1);
        return;
    }
    const QString inUse = QStringLiteral("براي اين گروه پيگيري ، پيگيري ثبت شده و نمي توانيد آن را حذف کنيد");
    QSqlDatabase db = connection();
    // Asked before the confirmation, so a group in use is refused without a question. This test
    // holds no lock, which is why it is repeated inside the transaction.
    if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM paygere WHERE gcode = ?)"), {id}).toBool()) {
        tell(inUse, 1);
        focused = QStringLiteral("grid");
        return;
    }
    if (ask(QStringLiteral("آيا از حذف اين رکورد مطمئن هستيد؟"), 0, 2, 1) != 1)
        return;
    Transaction work(db);
    QString error;
    // Tested again on the locked group, with the follow-ups' inserts of other stations waited for
    // (a share lock on the table): one may have filed a follow-up under it since.
    bool ok = work.began() && SqlRun::exec(db, QStringLiteral("SELECT id FROM grouppeygiri WHERE id = ? FOR UPDATE"), {id}, &error)
              && SqlRun::exec(db, QStringLiteral("LOCK TABLE paygere IN SHARE MODE"), {}, &error);
    if (ok && SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM paygere WHERE gcode = ?)"), {id}).toBool()) {
        work.rollback();
        tell(inUse, 1);
        return;
    }
    // The steps are chained: a failed audit entry stops the delete, and the commit comes last.
    ok = ok && (session().SoftwareType == 99 || TdataAudit::DaysEventOn(db, 381, id, QString(), &error))
         && SqlRun::exec(db, QStringLiteral("DELETE FROM grouppeygiri WHERE id = ?"), {id}, &error) && work.commit();
    if (!ok) {
        tell(QStringLiteral("خطا در حذف گروه: ") + error, 1);
        return;
    }
    const int at = row;
    reopen();
    // Keeps the same position where it can: deleting position 2 of three groups leaves two, and
    // min(2, 1) selects position 1.
    row = groups.isEmpty() ? -1 : std::min(at, int(groups.size()) - 1);
}

void TfrmGroupPeygiri::ChooseClick()
{
    if (panelOpen || Select == 0 || row < 0 || row >= groups.size())
        return;
    if (Select == 1) {
        chosenId = groups.at(row).id;
        chosenName = groups.at(row).name;
    } else {
        Gid = groups.at(row).id;
    }
    // accepted tells the caller that a choice was made; Escape sets closed alone.
    accepted = true;
    closed = true;
}

void TfrmGroupPeygiri::keyF2() { panelOpen ? SaveClick() : NewClick(); }

void TfrmGroupPeygiri::keyEscape()
{
    if (panelOpen)
        CancelClick();
    else
        closed = true;
}

bool TfrmGroupPeygiri::enabled(const QString &name) const
{
    if (name == QLatin1String("choose_btn"))
        return Select != 0 && !panelOpen;
    if (name == QLatin1String("save_btn"))
        return canSave;
    if (name == QLatin1String("grid") || name.endsWith(QLatin1String("_bar")))
        return !panelOpen;
    return true;
}

bool TfrmGroupPeygiri::shown(const QString &name) const
{
    if (name == QLatin1String("edit_pnl"))
        return panelOpen;
    return true;
}
