// Saving the automatic voucher's pending list: all in one voucher, per day, per month or per kind,
// each voucher through Darg's posting mode in one transaction, then its balance checked.
#include "accounts/auto/Tsanadauto.h"
#include "core/Fmain.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/frmWaiting.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The waiting form over the main window while vouchers are written.
class WaitingShown {
public:
    // The form stays up while the object lives, so an early return also takes it down. Without a
    // waiting form the save goes on unannounced.
    WaitingShown()
    {
        if (frmWaiting)
            frmWaiting->showCentred(Fmain);
    }
    ~WaitingShown() { close(); }
    void close()
    {
        if (frmWaiting)
            frmWaiting->close();
    }
};

// Used for both sides of the copy in postGroup, so target and source columns keep the same order.
const char kChosenColumns[] = "r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe";

}

QString Tsanadauto::SolarMonthName(int month)
{
    static const char *names[] = {"فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور",
                                  "مهر", "آبان", "آذر", "دي", "بهمن", "اسفند"};
    // A number outside 1 to 12 gives an empty string, which also keeps the index inside the array;
    // a month text that is no number arrives here as 0.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

// Reads the date by position, with a four-digit year and two-digit month: 1402/07/12 gives
// 1402/07/30 and 1402/03/05 gives 1402/03/31. In month 12 the remainder of year minus 1383 by 4
// decides: 1403 leaves 0 and gets 30, 1402 leaves 3 and gets 29.
QString Tsanadauto::LastDayOfSolarMonth(const QString &solarDate)
{
    const QString year = solarDate.left(4);
    const int month = solarDate.mid(5, 2).toInt();
    QString day = QStringLiteral("30");
    if (month >= 1 && month <= 6)
        day = QStringLiteral("31");
    else if (month == 12)
        day = (year.toInt() - 1383) % 4 == 0 ? QStringLiteral("30") : QStringLiteral("29");
    return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day);
}

// Shared gate of the four save buttons; false means nothing is posted. The question about an empty
// description comes last, so the user is asked only when nothing else blocks the save. It also
// loads typ_, which postGroup passes to darg, so a new save path must call it too.
bool Tsanadauto::commonStart()
{
    if (session().FiscalYearReadOnly)
        return false;
    if (focus == Focus::VoucherDate && !TDateChecks::test_date(MaskEdit3, 1, true))
        return false;
    if (SqlRun::scalar(db_, QStringLiteral("SELECT count(*) FROM tmpsabtsanad")).toInt() == 0) {
        FarsiShowMessage(QStringLiteral("سندي تنظيم نشده است"), mtError);
        return false;
    }
    if (SqlRun::scalar(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM sa WHERE va IN ('s', 'p'))")).toBool()) {
        FarsiShowMessage(QStringLiteral("به دلیل وجود سندهای اختتامیه سند جدید قابل ثبت نیست. "), mtWarning);
        return false;
    }
    QString inventory;
    TSettings::LoadSettings(384, inventory);
    bool whole = false;
    // A blank or non-numeric setting would read as 0, the value for which FormCreate enables the
    // perpetual-inventory boxes; the flag from toInt turns that case into 1.
    typ_ = inventory.trimmed().toInt(&whole);
    if (!whole)
        typ_ = 1;
    if (Edit2.isEmpty()
        && FarsiMessageDlg(QStringLiteral("شرح را وارد نکرده ايد . آيا مايل به ادامه هستيد ؟"), mtConfirmation, 2, 2) != 1) {
        focus = Focus::Description;
        return false;
    }
    return true;
}

// Posts one group and returns the voucher number, or 0 with the reason in error. The chosen rows
// are copied to tmpsabtsanadinserted, darg is called with code 8, and the commit comes last. The
// group's where goes into the SQL as text, so it must be written by the program; row values belong
// in binds.
int Tsanadauto::postGroup(const Group &g, QString *error)
{
    Transaction work(db_);
    QString failed;
    // Emptied first, since rows left from the previous group would otherwise be handed on with
    // this one.
    if (!SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanadinserted"), {}, &failed)
        || !SqlRun::exec(db_, QStringLiteral("INSERT INTO tmpsabtsanadinserted (%1) SELECT %1 FROM tmpsabtsanad WHERE %2")
                                  .arg(QString::fromLatin1(kChosenColumns), g.where), g.binds, &failed)) {
        *error = failed;
        return 0;
    }
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT error, code FROM darg(8, ?, ?, ?, -1111, ?, ?)"));
    q.addBindValue(g.d1);
    q.addBindValue(g.d2);
    q.addBindValue(g.d3.left(100));
    q.addBindValue(session().SoftwareType);
    q.addBindValue(typ_);
    if (!q.exec() || !q.next()) {
        *error = q.lastError().text();
        return 0;
    }
    *error = q.value(0).toString();
    // The query can succeed and still report a refusal in its error column; returning here skips
    // the commit.
    if (!error->isEmpty())
        return 0;
    const int code = q.value(1).toInt();
    if (!work.commit()) {
        *error = QStringLiteral("خطا در ثبت سند");
        return 0;
    }
    // Recorded after the commit, so a number whose voucher was not stored does not get into the
    // list.
    madeVouchers << code;
    return code;
}

// Runs after the commit, so false reports a bad voucher but does not undo it. Sides of 500 and 500
// pass; 500 and 400 fail, and so do 0 and 0, which is what a voucher without lines gives through
// coalesce. A failed query counts as unbalanced.
bool Tsanadauto::balanced(int code)
{
    QSqlQuery q(db_);
    // Makes the driver hand the numeric sums over as text; a conversion to double could lose
    // digits of large amounts and upset the comparison.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT coalesce(sum(bed), 0), coalesce(sum(bes), 0) FROM mo WHERE num = ?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return false;
    const Money bed = SqlValues::moneyOrZero(q.value(0)), bes = SqlValues::moneyOrZero(q.value(1));
    return bed == bes && bed > Money() && bes > Money();
}

bool Tsanadauto::BitBtn1Click()
{
    madeVouchers.clear();
    if (!commonStart())
        return false;
    savingEnabled = false;
    WaitingShown waiting;
    QString error;
    // The condition true takes the whole pending list into one voucher.
    const int code = postGroup({QStringLiteral("true"), {}, MaskEdit3, QString::number(NumEdit1), Edit2}, &error);
    waiting.close();
    savingEnabled = true;
    if (!code) {
        FarsiShowMessage(error, mtInformation);
        return false;
    }
    Edit2.clear();
    emit rowsChanged();
    if (balanced(code))
        FarsiShowMessage(QStringLiteral("اين اسناد در سند حسابداري شماره ") + QString::number(code) + QStringLiteral("  ")
                             + QStringLiteral("باموفقيت ثبت گرديد"),
                         mtInformation);
    else
        FarsiShowMessage(QStringLiteral("ثبت سند اتومات به شماره ") + QString::number(code) + QStringLiteral(" با خطا مواجه شد !"), mtError);
    return true;
}

// Each group has its own transaction: when the third of five fails, the first two stay posted and
// the last two are not tried. An unbalanced voucher is already stored, so the user chooses only
// whether to go on.
bool Tsanadauto::saveGroups(const QList<Group> &groups)
{
    savingEnabled = false;
    WaitingShown waiting;
    int passed = 0;
    for (const Group &g : groups) {
        QString error;
        const int code = postGroup(g, &error);
        if (!code) {
            FarsiShowMessage(error, mtInformation);
            waiting.close();
            savingEnabled = true;
            return false;
        }
        if (!balanced(code)
            && FarsiMessageDlgCustom(QStringLiteral("ثبت سند اتومات به شماره ") + QString::number(code) + QStringLiteral(" با خطا مواجه شد !"),
                                     mtError, 2, 0, QStringLiteral("توقف"), QStringLiteral("ادامه"), QString(), QString(), false)
                   != 2)
            break;
        // Counts balanced vouchers and those after which the user chose to continue. Stopping at
        // the second of three leaves passed at 1 while madeVouchers holds two numbers.
        ++passed;
    }
    waiting.close();
    if (passed > 0)
        FarsiShowMessage(QStringLiteral("تعداد   ") + QString::number(passed) + QStringLiteral(" سند حسابداری  ")
                             + QStringLiteral("باموفقيت ثبت گرديد"),
                         mtInformation);
    Edit2.clear();
    savingEnabled = true;
    emit rowsChanged();
    return true;
}

bool Tsanadauto::btnSaveWithDayClick()
{
    madeVouchers.clear();
    if (!commonStart())
        return false;
    QList<Group> groups;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT date1, count(date1) FROM tmpsabtsanad GROUP BY date1 ORDER BY date1")))
        return false;
    const QString more = Edit2.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + Edit2;
    // The groups are all read before the first is posted, so posting cannot disturb this result.
    while (q.next()) {
        const QString date = q.value(0).toString();
        // A date that fails the test still selects its rows by the original text; the voucher's
        // own date falls back to MaskEdit3.
        const QString d1 = TDateChecks::test_date(date, 0, false) ? date : MaskEdit3;
        // A null date needs IS NULL, because a comparison with null matches no row.
        groups << Group{q.value(0).isNull() ? QStringLiteral("date1 IS NULL") : QStringLiteral("date1 = ?"),
                        q.value(0).isNull() ? QVariantList{} : QVariantList{date}, d1, q.value(1).toString(),
                        QStringLiteral("سند حسابداری اتومات مورخ ") + d1 + more};
    }
    return saveGroups(groups);
}

bool Tsanadauto::BtnSavelWithMonthClick()
{
    madeVouchers.clear();
    if (!commonStart())
        return false;
    QList<Group> groups;
    QSqlQuery q(db_);
    // The first seven characters are year and month, as in 1402/07. max works on the text because
    // year comes first and the parts are zero-padded.
    if (!q.exec(QStringLiteral("SELECT left(date1, 7) AS month, max(date1), count(date1) FROM tmpsabtsanad "
                               "GROUP BY left(date1, 7) ORDER BY month")))
        return false;
    while (q.next()) {
        const QString month = q.value(0).toString(), latest = q.value(1).toString();
        const QString d1 = TDateChecks::test_date(latest, 0, false) ? LastDayOfSolarMonth(latest) : MaskEdit3;
        QString d3 = QStringLiteral("سند حسابداری اتومات ") + SolarMonthName(month.mid(5, 2).toInt()) + QStringLiteral(" ماه");
        if (!Edit2.trimmed().isEmpty())
            d3 += QStringLiteral("- ") + Edit2;
        groups << Group{QStringLiteral("left(date1, 7) = ?"), {month}, d1, q.value(2).toString(), d3};
    }
    return saveGroups(groups);
}

bool Tsanadauto::btnSaveWithTypeClick()
{
    madeVouchers.clear();
    if (!commonStart())
        return false;
    QList<Group> groups;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT noesanad, count(noesanad) FROM tmpsabtsanad GROUP BY noesanad")))
        return false;
    const QString more = Edit2.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + Edit2;
    // One kind can span many dates, so these vouchers take the form's voucher date.
    while (q.next())
        groups << Group{QStringLiteral("noesanad = ?"), {q.value(0)}, MaskEdit3, q.value(1).toString(),
                        QStringLiteral("سند حسابداری اتومات ") + q.value(0).toString() + more};
    return saveGroups(groups);
}

// With no marked rows the current row alone is deleted; otherwise the marked ones go and the
// current row stays unless it is marked too.
void Tsanadauto::SpeedButton2Click(int currentRow)
{
    if (session().FiscalYearReadOnly || SqlRun::scalar(db_, QStringLiteral("SELECT count(*) FROM tmpsabtsanad")).toInt() == 0)
        return;
    if (markedRows.isEmpty()) {
        SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanad WHERE r = ?"), {currentRow});
    } else {
        QStringList keys;
        for (int r : markedRows)
            keys << QString::number(r);
        // One bound text carries the keys: marks on 3 and 7 send "3,7", which the database splits
        // into an integer array.
        SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanad WHERE r = ANY(string_to_array(?, ',')::integer[])"),
                     {keys.join(QLatin1Char(','))});
        markedRows.clear();
    }
    refreshCount();
    if (NumEdit1 == 0)
        ChAllRowselect = false;
}

void Tsanadauto::SpeedButton6Click()
{
    if (SqlRun::scalar(db_, QStringLiteral("SELECT count(*) FROM tmpsabtsanad")).toInt() == 0)
        return;
    SqlRun::exec(db_, QStringLiteral("DELETE FROM tmpsabtsanad"));
    markedRows.clear();
    refreshCount();
}
