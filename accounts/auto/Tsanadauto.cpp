// The automatic voucher's collection: boxes, limits and the collector over Darg.
#include "accounts/auto/Tsanadauto.h"
#include "accounts/auto/AutoKinds.h"
#include "core/FmainActions.h"
#include "core/db/Connections.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"

#include <QSqlError>
#include <QSqlQuery>

// A QPointer turns null by itself when the document is destroyed, so test it before use.
QPointer<Tsanadauto> sanadauto;

namespace {

using autovoucher::headerBoxes;
using autovoucher::kindSteps;

// The company's automatic-voucher lock: one session-level advisory lock per company schema.
const char kLockSql[] = "SELECT pg_try_advisory_lock(hashtext('sanadauto'), hashtext(current_schema()))";
// The two keys must stay the same as in kLockSql, or the lock is not released.
const char kUnlockSql[] = "SELECT pg_advisory_unlock(hashtext('sanadauto'), hashtext(current_schema()))";

// Turns Persian and Arabic-Indic digits into ASCII ones and trims the ends. Other characters stay:
// "۱۲٣" gives "123" and "A-۵" gives "A-5".
QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= QChar(0x06F0) && c <= QChar(0x06F9))
            out += QChar('0' + (c.unicode() - 0x06F0));
        else if (c >= QChar(0x0660) && c <= QChar(0x0669))
            out += QChar('0' + (c.unicode() - 0x0660));
        else
            out += c;
    }
    return out.trimmed();
}

}

// Tries the lock at once but carries on without it; SpeedButton1Click tries again. The captions
// set here are the old-model ones, which FormCreate replaces where the new model has its own.
Tsanadauto::Tsanadauto(QObject *parent) : QObject(parent), db_(mainConnection())
{
    for (const autovoucher::KindStep &s : kindSteps()) {
        boxes.insert(QString::fromLatin1(s.box), Box{QString::fromUtf8(s.caption)});
        if (*s.box2)
            boxes.insert(QString::fromLatin1(s.box2), Box{QString::fromUtf8(s.caption)});
    }
    for (const autovoucher::HeaderBox &h : headerBoxes())
        boxes.insert(QString::fromLatin1(h.box), Box{QString::fromUtf8(h.caption)});
    carTabShown = TFmainActions::carDealerTab();
    takeLock();
}

Tsanadauto::~Tsanadauto()
{
    close();
}

QString Tsanadauto::busyText()
{
    return QStringLiteral("سند حسابداری اتومات در حال حاضر توسط کاربر دیگری در حال انجام است");
}

// The database answers at once and does not wait for the holder. PostgreSQL counts repeated locks
// by one session, so asking again while locked_ is set would call for a second unlock.
bool Tsanadauto::takeLock()
{
    if (!locked_)
        locked_ = SqlRun::scalar(db_, QString::fromLatin1(kLockSql)).toBool();
    return locked_;
}

// operator[] adds a box for a name it does not find, so the lists must spell names as the tables
// do.
void Tsanadauto::setShown(const QStringList &names, bool shown)
{
    for (const QString &n : names)
        boxes[n].shown = shown;
}

void Tsanadauto::FormCreate()
{
    setShown(autovoucher::kInsuranceBoxes, session().InstallationMode == 2);
    setShown(autovoucher::kTravelBoxes, session().InstallationMode == 3);
    setShown(autovoucher::kProjectBoxes, session().InstallationMode == 4 || session().InstallationMode == 5);
    setShown(autovoucher::kCarBoxes, carTabShown);
    setShown(autovoucher::kOldChequeBoxes, !session().UseNewChequeModel);
    setShown(autovoucher::kNewChequeBoxes, session().UseNewChequeModel);
    setShown(autovoucher::kNeverShownBoxes, false);
    for (const autovoucher::KindStep &s : kindSteps())
        if (session().UseNewChequeModel && *s.captionNew)
            boxes[QString::fromLatin1(s.box)].caption = QString::fromUtf8(s.captionNew);
    QString inventory;
    TSettings::LoadSettings(384, inventory);
    // Exactly "0" enables the two boxes below; a blank or other value leaves them disabled.
    const bool perpetual = inventory.trimmed() == QLatin1String("0");
    boxes[QStringLiteral("enteghali_ch")].enabled = perpetual;
    boxes[QStringLiteral("tabdil_ch")].enabled = perpetual;
    for (const QString &n : autovoucher::kNotPostedBoxes)
        boxes[n].enabled = false;
    const QString today = TDates::datetoshams(false, Clock::today());
    MaskEdit1 = MaskEdit2 = MaskEdit3 = today;
}

// Setting one limit clears the other, but clearing it does not set the other, so both can be off;
// collecting then uses the no-limit code.
void Tsanadauto::setDateLimit(bool on)
{
    RadioButton1 = on;
    if (on)
        RadioButton2 = false;
}

void Tsanadauto::setNumberLimit(bool on)
{
    RadioButton2 = on;
    if (on)
        RadioButton1 = false;
}

// A name that is no header matches nothing here, which lets setBox call this for ordinary boxes
// too. Clearing a header clears its members whatever their rule.
void Tsanadauto::applyHeader(const QString &header, bool on)
{
    for (const autovoucher::HeaderBox &h : headerBoxes()) {
        if (header != QLatin1String(h.box))
            continue;
        QList<autovoucher::Member> members = h.members;
        members += session().UseNewChequeModel ? h.newModel : h.oldModel;
        for (const autovoucher::Member &m : members) {
            Box &b = boxes[QString::fromLatin1(m.box)];
            switch (m.rule) {
            case autovoucher::MemberRule::Always: b.checked = on; break;
            case autovoucher::MemberRule::WhenEnabled: b.checked = on && b.enabled; break;
            case autovoucher::MemberRule::WhenShown: b.checked = on && b.shown; break;
            }
            // A disabled box is never ticked.
            b.checked = b.checked && b.enabled;
        }
    }
}

// A disabled box can be cleared but not ticked, and an unknown name is turned away before
// operator[] could add it.
void Tsanadauto::setBox(const QString &name, bool on)
{
    if (!boxes.contains(name) || (on && !boxes[name].enabled))
        return;
    boxes[name].checked = on;
    applyHeader(name, on);
}

void Tsanadauto::ChAllRowselectClick(bool on)
{
    ChAllRowselect = on;
    markedRows.clear();
    if (!on)
        return;
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("SELECT r FROM tmpsabtsanad")))
        while (q.next())
            markedRows.insert(q.value(0).toInt());
}

// The new state is the opposite of Chfroosh alone: if that is unticked, the shown and enabled
// boxes are ticked, even when some already were. The pending rows are marked or unmarked to match.
void Tsanadauto::CheckBox2Click()
{
    const bool on = !checked(QStringLiteral("Chfroosh"));
    // Members first, then the header boxes, whose rules have the last word.
    QStringList headers;
    for (const autovoucher::HeaderBox &h : headerBoxes())
        headers << QString::fromLatin1(h.box);
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        if (!headers.contains(it.key()) && it->shown && it->enabled)
            it->checked = on;
    for (const QString &h : headers)
        if (isShown(h) && boxes.value(h).enabled)
            setBox(h, on);
    ChAllRowselectClick(on);
}

// refreshCount wraps this as a subquery, so the count and the sum cover the same rows as the grid.
QString Tsanadauto::gridQuery()
{
    return QStringLiteral("SELECT DISTINCT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe "
                          "FROM tmpsabtsanad ORDER BY numsanad");
}

// A failed query puts the driver's text in error, and a refusal puts the procedure's own there. A
// call that returns no row counts as success.
bool Tsanadauto::runDarg(int code, const QString &d1, const QString &d2, QString *error)
{
    QSqlQuery q(db_);
    // The procedure's name comes from this program only (darg or a copy of the same shape).
    const QString name = procedure.compare(QLatin1String("dargnew"), Qt::CaseInsensitive) == 0 ? QStringLiteral("dargnew")
                                                                                                   : QStringLiteral("darg");
    q.prepare(QStringLiteral("SELECT error FROM %1(?, ?, ?, '', 0, ?, 0)").arg(name));
    q.addBindValue(code);
    q.addBindValue(d1);
    q.addBindValue(d2);
    q.addBindValue(session().SoftwareType);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    *error = q.next() ? q.value(0).toString() : QString();
    return error->isEmpty();
}

void Tsanadauto::refreshCount()
{
    NumEdit1 = SqlRun::scalar(db_, QStringLiteral("SELECT count(*) FROM (%1) x").arg(gridQuery())).toInt();
    footerSum = SqlValues::moneyOrZero(SqlRun::scalar(db_, QStringLiteral("SELECT COALESCE(sum(mablagh), 0) FROM (%1) x").arg(gridQuery())));
    emit rowsChanged();
}

// Runs the collector for the ticked steps. With withSender the pending list is cleared once the
// closing-voucher and date checks pass; without it those checks are skipped and the list is kept.
// The lock comes first because the statements after it delete rows the company's users share.
bool Tsanadauto::SpeedButton1Click(bool withSender)
{
    if (!takeLock()) {
        FarsiShowMessage(busyText(), mtWarning);
        return false;
    }
    QString error;
    const QStringList lasting = autovoucher::lastingRecordKinds();
    // NOT IN yields null for a null noesanad, so without the IS NULL part those rows would
    // survive.
    SqlRun::exec(db_, QStringLiteral("DELETE FROM sabtasnad WHERE noesanad IS NULL OR noesanad NOT IN (?, ?)"),
                 {lasting.at(0), lasting.at(1)});
    if (withSender) {
        if (SqlRun::scalar(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM sa WHERE va IN ('s', 'p'))")).toBool()) {
            FarsiShowMessage(QStringLiteral("به دلیل وجود سندهای اختتامیه سند جدید قابل ثبت نیست. "), mtWarning);
            return false;
        }
        if (focus == Focus::FromDate && !TDateChecks::test_date(MaskEdit1, 1, true))
            return false;
        if (focus == Focus::ToDate) {
            // The end date becomes the voucher date as well, before it is tested.
            MaskEdit3 = MaskEdit2;
            if (!TDateChecks::test_date(MaskEdit2, 1, true))
                return false;
        }
        SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanad"));
        markedRows.clear();
    }
    for (const autovoucher::KindStep &s : kindSteps()) {
        // A step with two boxes runs once, whether one or both are ticked.
        if (!checked(QString::fromLatin1(s.box)) && !(*s.box2 && checked(QString::fromLatin1(s.box2))))
            continue;
        const int *codes = session().UseNewChequeModel ? s.newCodes : s.oldCodes;
        QString d1, d2;
        // No limit is the starting case, with d1 and d2 empty. For step 1 that is code 9; a date
        // limit changes it to 0 and sends MaskEdit1 and MaskEdit2, a number limit changes it to 1
        // and sends Edit3 and Edit4.
        int code = codes[2];
        if (RadioButton1) {
            code = codes[0];
            d1 = MaskEdit1;
            d2 = MaskEdit2;
        } else if (RadioButton2) {
            code = codes[1];
            d1 = digitsOnly(Edit3);
            d2 = digitsOnly(Edit4);
        }
        // The first error ends the run, so later steps are not called.
        if (!runDarg(code, d1, d2, &error)) {
            FarsiShowMessage(error, mtInformation);
            return false;
        }
    }
    refreshCount();
    return true;
}

// Runs from the destructor too; closed_ makes a second call do nothing.
void Tsanadauto::close()
{
    if (closed_)
        return;
    closed_ = true;
    if (!locked_)
        return;
    // The pending list is this user's while the lock is held; another user's list is never touched.
    SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanad"));
    // Must follow the delete: unlocking first would let another user start a list that the delete
    // then wipes.
    SqlRun::scalar(db_, QString::fromLatin1(kUnlockSql));
    locked_ = false;
}
