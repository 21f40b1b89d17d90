// The chart window's commands on its general and subsidiary lists: the editors they open and
// what they hand over, and the removals with their guards in order.
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/chart/tar.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QSqlQuery>

namespace {

const QString kNothingToChange = QStringLiteral("حسابي براي ويرايش وجود ندارد");

}

// Shows the notices one after another in the order the service gave them, passing each notice's
// kind on as the message type.
void Ttar::tellAll(const ServiceOutcome &outcome) const
{
    for (const Notice &n : outcome.notices)
        tell(n.text, int(n.kind));
}

// Ties the window to an editor for general accounts: a save moves the lists to the saved account,
// and closing the editor disposes of it.
void Ttar::watch(TFrm_SabtHesabhayKol *editor)
{
    connect(editor, &TFrm_SabtHesabhayKol::saved, this, [this](int groupKey, int number) {
        reopen(General);
        // Row 0, the entry for all accounts, is the fallback when the saved group is not in the
        // list. The account is located last, after the reload and the group change, either of
        // which can move the current row.
        if (!locate(Groups, QStringLiteral("id_ghesab"), groupKey))
            setCurrentRow(Groups, 0);
        locate(General, QStringLiteral("cod"), number);
    });
    connect(editor, &TChartEditor::finished, this, [this, editor] {
        // The "change" editor refreshes the window only after a save.
        if (editor->KodVa == 2)
            reopen(General);
        // The editor is still emitting its own signal here, so it is deleted later from the event
        // loop and not at once.
        editor->deleteLater();
    });
}

void Ttar::watch(TFrm_SabtMoein *editor)
{
    connect(editor, &TFrm_SabtMoein::saved, this, [this](int key) {
        reopen(Subsidiary);
        locate(Subsidiary, QStringLiteral("code"), key);
    });
    // Unlike the general editor, this one reloads the list on every close, whatever Kodva holds.
    connect(editor, &TChartEditor::finished, this, [this, editor] {
        reopen(Subsidiary);
        editor->deleteLater();
    });
}

// General accounts: new.
void Ttar::SpeedButton1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *group = current(Groups);
    // Key 0 is the entry for all accounts, not a real group, so a new account could not be filed
    // under it. Having no current group gives the same message.
    if (!group || group->value(QStringLiteral("id_ghesab")).toInt() == 0) {
        tell(QStringLiteral("در گروه كليه حسابها نمي توان حساب كل ايجاد كرد"), mtError);
        return;
    }
    auto *editor = new TFrm_SabtHesabhayKol(this);
    editor->reopenGroups();
    editor->GKol_lcb = group->value(QStringLiteral("id_ghesab")).toInt();
    editor->ComboBoxHesabhaSabt = group->value(QStringLiteral("nam_ghesab")).toString();
    editor->StatusBar1 = TChartEditor::New;
    editor->KodVa = 2;
    editor->Panel9Visible = TFrm_SabtHesabhayKol::statusChoiceFor(group->value(QStringLiteral("type")));
    // Connected before the signal goes out, because a slot that shows the editor modally may see
    // it saved and closed before emit returns.
    watch(editor);
    emit generalEditorOpened(editor, true);
}

// General accounts: change.
void Ttar::SpeedButton2Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!current(General)) {
        tell(kNothingToChange, mtError);
        return;
    }
    // A copy, not the pointer: moving the group list below can change the general list and its
    // current row.
    const QVariantMap ko = *current(General);
    // The group list moves to the account's group, or to "کليه حسابها" when the group is gone.
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT gko FROM ko WHERE cod = ?"));
    q.addBindValue(ko.value(QStringLiteral("cod")));
    // A failed query, a missing row and a null gko all end as 0, which selects row 0 of the
    // groups.
    const int gko = q.exec() && q.next() ? q.value(0).toInt() : 0;
    if (gko == 0 || !locate(Groups, QStringLiteral("id_ghesab"), gko))
        setCurrentRow(Groups, 0);
    // The group move may have shifted the general list, so the account is found again by its
    // internal key.
    locate(General, QStringLiteral("code"), ko.value(QStringLiteral("code")));
    const QVariantMap group = current(Groups) ? *current(Groups) : QVariantMap();

    // The editor gets both identities of the account: cod, the number the user sees, and code, the
    // internal key. KodVa is not set here, which keeps its close handling apart from that of a new
    // account.
    auto *editor = new TFrm_SabtHesabhayKol(this);
    editor->StatusBar1 = TChartEditor::Edit;
    editor->KodEdit = ko.value(QStringLiteral("cod")).toInt();
    editor->Edit1 = ko.value(QStringLiteral("cod")).toString().trimmed();
    editor->CodeFromKo = ko.value(QStringLiteral("code")).toInt();
    editor->Edit2 = ko.value(QStringLiteral("name")).toString();
    editor->GKol_lcb = group.value(QStringLiteral("id_ghesab")).toInt();
    // Key and name are joined, as in "3_name", while SpeedButton1Click passes the name alone.
    editor->ComboBoxHesabhaSabt =
        group.value(QStringLiteral("id_ghesab")).toString() + QStringLiteral("_") + group.value(QStringLiteral("nam_ghesab")).toString();
    // Only "0" and "1", after trimming, are handed over; for anything else the editor keeps its
    // own initial Noa.
    const QString noa = ko.value(QStringLiteral("noa")).toString().trimmed();
    if (noa == QStringLiteral("0") || noa == QStringLiteral("1"))
        editor->Noa = noa.toInt();
    const QVariant mah = ko.value(QStringLiteral("mah"));
    // The null test is needed because a null converts to 0, which is itself a valid choice here.
    if (!mah.isNull() && mah.toInt() >= 0 && mah.toInt() <= 2)
        editor->Mah = mah.toInt();
    editor->Panel9Visible = TFrm_SabtHesabhayKol::statusChoiceFor(group.value(QStringLiteral("type")));
    watch(editor);
    emit generalEditorOpened(editor, false);
}

// General accounts: remove.
void Ttar::SpeedButton3Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!current(General)) {
        tell(chart::kNothingToRemove, mtError);
        return;
    }
    // The key is held as a number from here on, so the removal concerns this account even if the
    // current row changes while the question is open.
    const int key = current(General)->value(QStringLiteral("code")).toInt();
    // Checked first so that the user is not asked to confirm a removal that is already known to be
    // refused.
    const ServiceOutcome allowed = chart::canRemoveGeneral(connection(), key, chart::RemovalStage::BeforeQuestion);
    if (!allowed) {
        tellAll(allowed);
        return;
    }
    if (!confirm(QStringLiteral("از حذف كردن حساب كل جاري مطمئن هستيد ؟")))
        return;
    // Every guard again, on the locked row, in the transaction that removes it.
    const ServiceOutcome removed = chart::removeGeneral(connection(), key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    // Reached only after a successful removal; every refusal leaves the list as it was.
    reopen(General);
}

// Subsidiary accounts: new.
void Ttar::SpeedButton4Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!current(General)) {
        tell(QStringLiteral("حساب کل براي ايجاد معين وحود ندارد"), mtError);
        return;
    }
    auto *editor = new TFrm_SabtMoein(this);
    editor->reopenGenerals();
    // The parent is passed by its internal key `code`, not by its number `cod`.
    editor->Kol_lcb = current(General)->value(QStringLiteral("code")).toInt();
    editor->StatusBar1 = TChartEditor::New;
    editor->Kodva = 2;
    // Agrees with the second argument of the signal below: true for a new account, false for a
    // change.
    editor->shownModally = true;
    watch(editor);
    emit subsidiaryEditorOpened(editor, true);
}

// Subsidiary accounts: change.
void Ttar::SpeedButton5Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!current(Subsidiary)) {
        tell(kNothingToChange, mtError);
        return;
    }
    auto *editor = new TFrm_SabtMoein(this);
    editor->reopenGenerals();
    editor->Kol_lcb = current(General) ? current(General)->value(QStringLiteral("code")).toInt() : 0;
    // The row's internal key goes into Label_moeCode and its visible number into CodeFromMoen.
    editor->Label_moeCode = current(Subsidiary)->value(QStringLiteral("code")).toInt();
    editor->CodeFromMoen = current(Subsidiary)->value(QStringLiteral("como")).toInt();
    editor->StatusBar1 = TChartEditor::Edit;
    editor->Kodva = 2;
    editor->shownModally = false;
    watch(editor);
    emit subsidiaryEditorOpened(editor, false);
    // Runs as soon as the slots return. If the editor is shown without blocking, it is still open
    // at this point, and the handler in watch reloads the list again when it closes.
    reopen(Subsidiary);
}

// Subsidiary accounts: remove.
void Ttar::SpeedButton6Click()
{
    if (session().FiscalYearReadOnly)
        return;
    // 0 stands for "no current row"; it skips the guard and leads to the nothing-to-remove
    // message.
    const int key = current(Subsidiary) ? current(Subsidiary)->value(QStringLiteral("code")).toInt() : 0;
    if (key) {
        const ServiceOutcome allowed = chart::canRemoveSubsidiary(connection(), key, chart::RemovalStage::BeforeQuestion);
        if (!allowed) {
            tellAll(allowed);
            return;
        }
    }
    if (!key) {
        tell(chart::kNothingToRemove, mtError);
        return;
    }
    if (!confirm(QStringLiteral("از حذف كردن حساب معين جاري مطمئن هستيد ؟")))
        return;
    // The service can still refuse after the user has agreed; its notices are then shown and the
    // list is not reloaded.
    const ServiceOutcome removed = chart::removeSubsidiary(connection(), key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    reopen(Subsidiary);
}
