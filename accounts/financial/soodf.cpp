/*
 * Collects the period for the profit and loss statement and opens it. While ch1 is on there is no
 * date limit; when it is off, the range runs from edit_date1 to edit_date2, typed by hand or
 * filled from the month in CB_Month. BitBtn1Click checks that range, copies the choices into a
 * Tsood and hands it to openSub. Handlers that want the cursor moved write the control's name into
 * focused.
 */
#include "accounts/financial/soodf.h"

#include "accounts/financial/sod.h"
#include "core/db/DateChecks.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"

QPointer<Tsoood> soood;

Tsoood::Tsoood(QObject *parent) : TDocumentController(parent) {}

QStringList Tsoood::months()
{
    return {QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"), QStringLiteral("تیر"),
            QStringLiteral("مرداد"),   QStringLiteral("شهریور"),   QStringLiteral("مهر"),   QStringLiteral("آبان"),
            QStringLiteral("آذر"),     QStringLiteral("دی"),       QStringLiteral("بهمن"),  QStringLiteral("اسفند")};
}

bool Tsoood::enabled(const QString &control) const
{
    static const QStringList range = {"edit_date1", "edit_date2", "CB_Month"};
    return !range.contains(control) || !ch1;
}

void Tsoood::FormShow()
{
    edit_date1 = edit_date2 = solar::today();
    // Characters 5 and 6 of yyyy/mm/dd are the month: 1403/07/15 gives 7, so index 6 in months().
    // An unreadable date would give -1, which qBound lifts to 0.
    CB_Month = qBound(0, edit_date1.mid(5, 2).toInt() - 1, 11);
    ch1Click();
}

void Tsoood::ch1Click()
{
    if (!ch1)
        CB_MonthChange();
}

void Tsoood::CB_MonthChange()
{
    const int month = CB_Month + 1;
    // The first five characters keep the slash, so 1403/ plus 07 plus /01 makes 1403/07/01.
    const QString year = solar::today().left(5);
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    edit_date1 = year + mm + QStringLiteral("/01");
    edit_date2 = year + mm + (month <= 6 ? QStringLiteral("/31") : month <= 11 ? QStringLiteral("/30") : QStringLiteral("/29"));
}

void Tsoood::edit_date1Exit()
{
    if (!TDateChecks::test_date(edit_date1, 1, true))
        focused = QStringLiteral("edit_date1");
}

void Tsoood::edit_date2Exit()
{
    if (!TDateChecks::test_date(edit_date2, 1, true))
        focused = QStringLiteral("edit_date2");
}

void Tsoood::nextControl(const QString &from)
{
    static const QStringList order = {"ch1", "edit_date1", "edit_date2", "CB_Month", "BitBtn1"};
    const int at = int(order.indexOf(from));
    // An unknown name has index -1 and so leads to ch1; the last control stays on itself.
    focused = order.value(at + 1, order.last());
}

bool Tsoood::BitBtn1Click()
{
    if (!ch1) {
        // A bad date is told once and computes nothing.
        if (!TDateChecks::test_date(edit_date1, 1, true)) {
            focused = QStringLiteral("edit_date1");
            return false;
        }
        if (!TDateChecks::test_date(edit_date2, 1, true)) {
            focused = QStringLiteral("edit_date2");
            return false;
        }
        // The dates are zero-padded yyyy/mm/dd text, so comparing the strings compares the dates.
        if (edit_date1 > edit_date2) {
            tell(QStringLiteral("بازه تاريخ شما اشتباه است"), mtError);
            focused = QStringLiteral("edit_date1");
            return false;
        }
    }
    Tsood statement;
    sood = &statement;
    if (ch1) {
        statement.Label1 = QStringLiteral("بدون محدوديت تاريخ");
    } else {
        statement.Fromdate = edit_date1;
        statement.ToDate = edit_date2;
        statement.Label1 = QStringLiteral("از تاريخ : ") + edit_date1 + QStringLiteral(" تا تاريخ : ") + edit_date2;
    }
    statement.allDates = ch1;
    statement.D1 = edit_date1;
    statement.D2 = edit_date2;
    statement.isKhodro = iskhodro;
    const bool general = session().SoftwareType == 0;
    statement.isFactorBeHavale = general && TSettings::LoadSettings(699);
    statement.isFactorBeResid = general && TSettings::LoadSettings(702);
    openSub(QStringLiteral("Tsood"), statement);
    // statement is a local, so the global pointer is cleared before it goes out of scope.
    sood = nullptr;
    return true;
}
