// Solar calendar: the 33-year arithmetic, conversions, checks, date words and the fiscal warning.
#include "core/Fmain.h"
#include "core/values/Clock.h"
#include "core/values/ConvertError.h"
#include "core/db/DateChecks.h"
#include "core/values/DataCalendar.h"
#include "core/values/Dates.h"
#include "core/db/Globals.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"
#include "known_dates.h"
#include "support/QtPrinters.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Runs a message through the dialog's own line breaking and turns carriage returns into line
// feeds, so that an expected text compares equal to the one recorded by MessageAnswers.
QString shown(const QString &message)
{
    return TfrmFarsiMessageDlg::breakMessage(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Gregorian mode and the fiscal year are run-wide; each case sets what it needs.
class SolarServices : public ::testing::Test {
protected:
    // The setting hook and the session outlive a case. Left set, the hook would make later date
    // conversions answer in Gregorian, and the fiscal dates would narrow later checks.
    void TearDown() override
    {
        SettingHooks::settingOn = nullptr;
        session().FiscalStartDate.clear();
        session().FiscalEndDate.clear();
    }
};

}

TEST(SolarCalendar, KnownDatesBothWays)
{
    for (const auto &k : kdtest::kKnownDates) {
        const QDate g = kdtest::gregorianOf(k);
        EXPECT_EQ(solar::fromGregorian(g), k.solar) << k.solar;
        EXPECT_EQ(solar::toGregorian(k.solar), g) << k.solar;
        // The first argument is false, so the result follows the run-wide calendar mode. It is
        // solar here because no setting hook is installed.
        EXPECT_EQ(TDates::datetoshams(false, g), k.solar);
        EXPECT_EQ(TDates::ShamsiToMiladi(k.solar), g.toString("yyyy/MM/dd"));
    }
}

TEST(SolarCalendar, LeapYearsByThe33YearCycle)
{
    QList<int> leap;
    for (int y = 1360; y <= 1410; ++y)
        if (solar::isLeap(y))
            leap << y;
    // The gaps are four years, except 1370 to 1375 and 1403 to 1408, which are five. Seven gaps of
    // four and one of five make the cycle: 1375 + 7 * 4 + 5 = 1408.
    EXPECT_EQ(leap, (QList<int>{1362, 1366, 1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408}));
    // Eight leap years in every 33, so 201 years hold 48 or 49.
    int count = 0;
    for (int y = 1300; y <= 1500; ++y)
        count += solar::isLeap(y);
    // Six full cycles cover 198 years and hold 48 leap years. The three years left over, counted
    // as 1300 to 1302, add one more, because 1300 is itself a leap year.
    EXPECT_EQ(count, 49);
    EXPECT_EQ(solar::monthLength(1402, 12), 29);
    EXPECT_EQ(solar::monthLength(1403, 12), 30);
    EXPECT_EQ(solar::monthLength(1403, 7), 30);
    EXPECT_EQ(solar::monthLength(1403, 6), 31);
}

TEST(SolarCalendar, EveryDayOfTheRangeFollowsTheDayBefore)
{
    const qint64 first = solar::dayNumber(1300, 1, 1);
    const qint64 last = solar::dayNumber(1500, 12, 29);
    // The walk starts one day early so that the first day of 1300 also has a predecessor to be
    // compared with. 1299 is a common year, so that predecessor is 29 Esfand.
    solar::Date previous = solar::fromDayNumber(first - 1);
    EXPECT_EQ(previous, (solar::Date{1299, 12, 29}));
    for (qint64 n = first; n <= last; ++n) {
        const solar::Date d = solar::fromDayNumber(n);
        // ASSERT rather than EXPECT: one wrong rule would otherwise report a failure for a large
        // part of the 73414 days.
        ASSERT_TRUE(solar::isValid(d.year, d.month, d.day)) << n;
        // Closes the round trip from number to date and back, so two numbers cannot share one
        // date.
        ASSERT_EQ(solar::dayNumber(d), n);
        const bool nextDay = d.day == previous.day + 1 && d.month == previous.month && d.year == previous.year;
        // Day 1 is accepted only when the day before was the last of its month by monthLength.
        // After 1402/12/29 comes 1403/01/01, while after 1403/12/29 the date must go on to
        // 1403/12/30.
        const bool nextMonth = d.day == 1 && previous.day == solar::monthLength(previous.year, previous.month)
                               && (d.month == previous.month + 1 || (d.month == 1 && previous.month == 12 && d.year == previous.year + 1));
        ASSERT_TRUE(nextDay || nextMonth) << solar::format(d).toStdString();
        previous = d;
    }
    // 1500 is a common year, so 1500/12/29 is its last day and the next number opens 1501.
    EXPECT_EQ(solar::fromDayNumber(last + 1), (solar::Date{1501, 1, 1}));
}

TEST(SolarCalendar, DaysWhereTheOldRulesWentWrong)
{
    // Leap years counted every fourth year from 1383 put 1408 a day off.
    EXPECT_EQ(TDates::datetoshams(false, QDate(2029, 3, 20)), "1408/01/01");
    // 1407 has 365 days and 1408 has 366. Taking 1407 as leap instead would make 20 March 2029 the
    // 30th of Esfand 1407, and the same shift would still be there at the start of 1412.
    EXPECT_EQ(TDates::datetoshams(false, QDate(2033, 3, 20)), "1412/01/01");
    // The date edits' table rule ran a day behind in Gregorian leap years.
    EXPECT_EQ(solar::fromGregorian(QDate(2024, 6, 15)), "1403/03/26");
    // 1403/01/01 is 20 March 2024, and 22 December is day 278 counted from it. The first six
    // months take 186 days and the next three 90, which leaves day 2 of month 10.
    EXPECT_EQ(solar::fromGregorian(QDate(2024, 12, 22)), "1403/10/02");
    // Gregorian years outside 2000..2079 are counted as well.
    EXPECT_EQ(solar::fromGregorian(QDate(2100, 3, 1)), "1478/12/11");
    EXPECT_EQ(solar::fromGregorian(QDate(1996, 2, 29)), "1374/12/10");
    // Esfand 1402 has 29 days. A day that does not exist gives a null QDate; it is not rolled over
    // to 1403/01/01.
    EXPECT_EQ(solar::toGregorian("1402/12/30"), QDate());
}

TEST_F(SolarServices, GregorianModeAndJustShamsi)
{
    // Setting 502 switches the program to Gregorian dates. With it on, datetoshams writes the
    // Gregorian date unless its first argument is true, which forces the solar one, and test_date
    // does not apply the solar month and day limits.
    SettingHooks::settingOn = [](int code) { return code == 502; };
    EXPECT_EQ(TDates::datetoshams(false, QDate(2024, 3, 20)), "2024/03/20");
    EXPECT_EQ(TDates::datetoshams(true, QDate(2024, 3, 20)), "1403/01/01");
    EXPECT_TRUE(TDateChecks::test_date("2024/13/45", 0, true));
}

TEST_F(SolarServices, TestDateTable)
{
    struct Case { const char *text; bool valid; };
    // The cases sit on the edges of the rules: day 31 in months 6 and 7, 30 Esfand in leap and
    // common years, and both ends of the range 1300 to 1500. The parts must have their full width,
    // so a one-digit month is refused, while Persian digits are accepted.
    const Case cases[] = {
        {"1402/06/31", true}, {"1402/07/31", false}, {"1402/07/30", true}, {"1403/12/30", true},
        {"1402/12/30", false}, {"1402/12/29", true}, {"1408/12/30", true}, {"1407/12/30", false},
        {"1300/01/01", true}, {"1299/12/29", false}, {"1500/12/29", true}, {"1501/01/01", false},
        {"1402/13/01", false}, {"1402/00/10", false}, {"1402/01/00", false}, {"abcd/ef/gh", false},
        {"1402/1/05", false}, {"", false}, {"۱۴۰۲/۰۵/۱۷", true}};
    for (const Case &c : cases)
        EXPECT_EQ(TDateChecks::test_date(c.text, 0, false), c.valid) << c.text;

    // The loop above passes false for the message argument and needs no answers. The call below
    // asks for the message, so one answer is queued for it.
    kdtest::MessageAnswers answers({1});
    EXPECT_FALSE(TDateChecks::test_date("1402/07/31", 0, true));
    // ASSERT, because the lines below index into the list of seen messages and would read past its
    // end if no message had come.
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_EQ(answers.seen()[0].text, shown("تاريخ اشتباه است لطفا دوباره تايپ كنيد"));
    EXPECT_EQ(answers.seen()[0].kind, 1);
    EXPECT_TRUE(answers.seen()[0].notice);
}

TEST_F(SolarServices, TestDateInsideTheFiscalYear)
{
    session().FiscalStartDate = "1402/01/01";
    session().FiscalEndDate = "1402/12/29";
    // Both ends of the fiscal year belong to it: the first and the last day pass along with one in
    // the middle.
    for (const char *inside : {"1402/01/01", "1402/06/31", "1402/12/29"})
        EXPECT_TRUE(TDateChecks::test_date(inside, 1, true)) << inside;
    // With 0 as the second argument the fiscal year is not consulted, so a date one day after its
    // end is accepted.
    EXPECT_TRUE(TDateChecks::test_date("1403/01/01", 0, true));

    // Three dates are refused but two answers are queued: the third call passes false for the
    // message argument, so it returns false silently. The count of two seen messages proves it.
    kdtest::MessageAnswers answers({1, 1});
    EXPECT_FALSE(TDateChecks::test_date("1401/12/29", 1, true));
    EXPECT_FALSE(TDateChecks::test_date("1403/01/01", 1, true));
    EXPECT_FALSE(TDateChecks::test_date("1403/01/01", 1, false));
    ASSERT_EQ(answers.seen().size(), 2);
    const auto &r = answers.seen()[1];
    EXPECT_EQ(r.text, shown("تاريخ در فروشگاه معتبر نمي باشد."));
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.buttonSet, 1);
    EXPECT_EQ(r.defButton, 2);
    // The refusal for a date outside the year is asked as an ordinary message, whereas the one for
    // a malformed date is marked as a notice.
    EXPECT_FALSE(r.notice);
}

TEST(SolarCalendar, TestDateWithoutMsgChecksOnlyRanges)
{
    // This check looks at the range of year, month and day separately and not at the month's
    // length. Day 31 therefore passes in month 7 and in Esfand, although test_date refuses
    // 1402/07/31.
    EXPECT_TRUE(TDates::TestDateWithoutMsg("1402/07/31"));
    EXPECT_TRUE(TDates::TestDateWithoutMsg("1402/12/31"));
    EXPECT_FALSE(TDates::TestDateWithoutMsg("1402/13/01"));
    EXPECT_FALSE(TDates::TestDateWithoutMsg("1402/01/32"));
    EXPECT_FALSE(TDates::TestDateWithoutMsg("1501/01/01"));
    EXPECT_FALSE(TDates::TestDateWithoutMsg("14o2/01/01"));
}

TEST(SolarCalendar, DayCountsAndAdditions)
{
    struct Add { const char *from; int days; const char *to; };
    // The sums cross month ends, year ends and leap days. 1402/06/25 plus 10 uses 6 days to reach
    // 06/31 and 4 more to reach 07/04. The ten years from 1400 hold 3652 days, with 1403 and 1408
    // leap, so 3650 days end two days before 1410/01/01, on 1409/12/28.
    const Add adds[] = {
        {"1402/06/25", 10, "1402/07/04"}, {"1402/07/25", 10, "1402/08/05"},
        {"1402/12/25", 10, "1403/01/06"},   // Esfand 1402 has 29 days
        {"1403/12/25", 10, "1404/01/05"},   // Esfand 1403 has 30
        {"1407/12/29", 1, "1408/01/01"}, {"1408/12/29", 1, "1408/12/30"},
        {"1402/01/01", 365, "1403/01/01"}, {"1403/01/01", 366, "1404/01/01"},
        {"1403/01/01", -1, "1402/12/29"}, {"1400/01/01", 3650, "1409/12/28"}};
    for (const Add &a : adds) {
        EXPECT_EQ(TdataCalendar::date_add(a.from, a.days), a.to) << a.from << " + " << a.days;
        // roze gives the number of days back only when the second date is not before the first;
        // for a reversed pair it answers 0, as shown below. The case with -1 day is therefore left
        // out.
        if (a.days >= 0) {
            EXPECT_EQ(TdataCalendar::roze(a.from, a.to), a.days) << a.from;
        }
    }
    EXPECT_EQ(TdataCalendar::roze("1403/01/02", "1403/01/01"), 0);
    EXPECT_EQ(TdataCalendar::roze("1403/01/01", "1403/01/01"), 0);

    EXPECT_EQ(TdataCalendar::datatointMe("1380/01/01"), 1);
    EXPECT_EQ(TdataCalendar::datatointMe("1381/01/01"), 366);
    // The count starts at 1 on 1380/01/01. The 28 years 1380 to 1407 give 10220 days, six leap
    // days make 10226, and the first day of 1408 is the next one, 10227.
    EXPECT_EQ(TdataCalendar::datatointMe("1408/01/01"), 28 * 365 + 6 + 1);   // leap years 1383..1403
    EXPECT_EQ(TdataCalendar::datatointMe("1379/12/30"), 0);
    // The day comes first and the month second. Six months of 31 days are 186, so the first day of
    // month 7 is day 187 of the year.
    EXPECT_EQ(TdataCalendar::Tedaddays(1, 7), 187);
    EXPECT_EQ(TdataCalendar::Tedaddays(31, 6), 186);

    EXPECT_EQ(TDates::DateToInt("1402/07/01"), 187);
    EXPECT_EQ(TDates::DateToInt("1399/12/30"), 366);
    // Day 0 makes the text no date, and the answer is 0 instead of the 186 that plain arithmetic
    // on month 7 would give.
    EXPECT_EQ(TDates::DateToInt(" 1402/07/0 "), 0);
    EXPECT_EQ(TDates::getTheBeginningOfTheMonth("1402/05/17"), "1402/05/01");

    // The arithmetic and the wording throw on text that is not a number, unlike the checks above,
    // which return false. Callers must check typed dates first or catch the exception.
    EXPECT_THROW(TdataCalendar::date_add("14o2/01/01", 1), EConvertError);
    EXPECT_THROW(TdataCalendar::datatointMe("1402/ab/01"), EConvertError);
    EXPECT_THROW(TDates::datetofarsi("abcd/01/01"), EConvertError);
}

TEST(SolarCalendar, DateInWords)
{
    EXPECT_EQ(TDates::datetofarsi("1402/05/17"), "هفدهم مرداد يك هزار و چهارصد و دو");
    EXPECT_EQ(TDates::datetofarsi("1403/12/30"), "سي ام اسفند يك هزار و چهارصد و سه");
    EXPECT_EQ(TDates::datetofarsi("1400/01/21"), "بيست ويكم فروردين يك هزار و چهارصد");
    // Month 10 has 30 days, yet day 31 is put into words: the wording looks up day and month
    // without testing that the date exists.
    EXPECT_EQ(TDates::datetofarsi("1415/10/31"), "سي و يكم دي يك هزار و چهارصد و پانزده");
    // A day or month outside the tables contributes nothing.
    EXPECT_EQ(TDates::datetofarsi("1402/13/00"), " يك هزار و چهارصد و دو");
}

TEST(SolarCalendar, TimeCheck)
{
    struct Case { const char *time; bool valid; };
    const Case cases[] = {{"12:30", true}, {"00:00", true}, {"24:00", true}, {"23:99", true},
                          {"ab:cd", true}, {"25:00", false}, {"24:01", false}, {"1 :30", false},
                          {"12:3", false}, {"", false}};
    for (const Case &c : cases) {
        // An answer is queued only for times that must be refused, since only those should raise
        // the message. 24:00 is the last full hour accepted, and 24:01 is already refused.
        kdtest::MessageAnswers answers(c.valid ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(TDateChecks::test_saat(c.time), c.valid) << c.time;
        if (!c.valid) {
            ASSERT_EQ(answers.seen().size(), 1);
            EXPECT_EQ(answers.seen()[0].text, "ساعت اشتباه است لطفا دوباره تايپ كنيد");
            EXPECT_EQ(answers.seen()[0].kind, 0);
        }
    }
}

TEST(SolarCalendar, WeekdayOfTheServerDate)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("weekday");
    const QDate serverDay = tdb.scalar("SELECT current_date").toDate();
    // QDate numbers the days from Monday as 1 to Sunday as 7, so the list starts with Monday and
    // is indexed by the number less one.
    const char *names[] = {"دوشنبه", "سه شنبه", "چهارشنبه", "پنج شنبه", "جمعه", "شنبه", "يکشنبه"};
    EXPECT_EQ(TDateChecks::DayOfWeak(db), names[serverDay.dayOfWeek() - 1]);
    // With no connection, the program's own clock: 2026-12-20 is a Sunday.
    ManualClock clock(QDateTime(QDate(2026, 12, 20), QTime(23, 59)));
    Clock::install(&clock);
    EXPECT_EQ(TDateChecks::DayOfWeak(QSqlDatabase()), QString("يکشنبه"));
    // The clock is a local variable and Clock holds its address, so it has to be taken out before
    // the case ends.
    Clock::install(nullptr);
}

// The fiscal-year warning after login, over a real register of companies.
class FiscalEndWarning : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = tdb.connect("fiscal");
        // By hand on the test database's own connection: the program's is not the one in use here.
        tdb.exec("INSERT INTO hesab1.fo (code, sharh, startdate, enddate) VALUES (12, 'b', '1402/01/01', '1402/12/29')");
        session().DbName = "hesab12";
        session().FiscalEndDate = "1402/12/29";
        auto &h = TFmain::fiscalEndHooks;
        h.recreateGoodsPicker = [this] { ++pickerRecreated; };
        // Clearing the soft locks fails in each of these cases on purpose: the check of the fiscal
        // year has to carry on after that error.
        h.deleteSoftLocks = [] { throw std::runtime_error("locks table missing"); };
        // The label is read through the fixture at the time of the call, so a case can move the
        // day between two checks.
        h.todayLabel = [this] { return today; };
        h.companyDetailsAllowed = [this] { return allowed; };
        h.openCompanySettings = [this] { ++settingsOpened; };
        h.quitProgram = [this] { ++quit; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture object, which is destroyed after the case. Left in place
        // they would point to freed memory.
        TFmain::fiscalEndHooks = {};
        session().DbName = "hesab1";
        session().FiscalEndDate.clear();
    }
    // Reads the stored choice not to be asked again; a NULL, as in the freshly inserted row,
    // counts as 0.
    int flag() { return tdb.scalar("SELECT coalesce(show_message_end_time, 0) FROM hesab1.fo WHERE code = 12").toInt(); }

    // Declared before db, so it is destroyed after it, and the connection handle is gone before
    // the test database is.
    kdtest::TestDatabase tdb{kdtest::Contents::Company};
    QSqlDatabase db;
    QString today = "1402/12/29";
    bool allowed = true;
    int pickerRecreated = 0, settingsOpened = 0, quit = 0;
};

TEST_F(FiscalEndWarning, NotBeforeTheEndDate)
{
    // One day before the end no answers are queued, as no question is due. The goods picker is
    // recreated all the same, because that step does not depend on the date.
    today = "1402/12/28";
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(pickerRecreated, 1);
}

TEST_F(FiscalEndWarning, OnTheEndDateUntilTurnedOff)
{
    // Answer 6 continues and stores nothing, so the question returns at the next check. Answer 2
    // stores the flag in the company's row, and the third check then stays silent even though the
    // date is still past the end.
    kdtest::MessageAnswers answers({6, 2});
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(flag(), 0);
    today = "1403/02/01";
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(flag(), 1);
    TFmain::CheckDateSaleMali(db);   // no third question
    ASSERT_EQ(answers.seen().size(), 2);
    const auto &r = answers.seen()[0];
    EXPECT_EQ(r.text, shown("کاربر گرامي تاريخ پايان دوره مالي فعال گذشته است، براي اينکه امکان ثبت اطلاعات داشته باشيد بايد تاريخ پايان دوره مالي را اصلاح کنيد."));
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.buttonSet, 3);
    EXPECT_EQ(r.captions, (QStringList{"ادامه میدم", "اصلاح اطلاعات", "عدم نمایش پیغام"}));
    EXPECT_EQ(settingsOpened + quit, 0);
}

TEST_F(FiscalEndWarning, CorrectingOpensTheCompanyDetails)
{
    kdtest::MessageAnswers answers({7});
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(FiscalEndWarning, CorrectingWithoutPermission)
{
    allowed = false;
    // Each check asks twice: 7 chooses to correct the dates, and the refusal for lack of
    // permission then offers its own two buttons. There 2 continues and 1 quits, so quit grows
    // only in the second check and the settings stay closed.
    kdtest::MessageAnswers answers({7, 2, 7, 1});
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(quit, 0);
    TFmain::CheckDateSaleMali(db);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(settingsOpened, 0);
    ASSERT_EQ(answers.seen().size(), 4);
    EXPECT_EQ(answers.seen()[1].text, shown("کاربر گرامی شما مجوز دسترسی به مشخصات شرکت را ندارید"));
    EXPECT_EQ(answers.seen()[1].kind, 2);
    EXPECT_EQ(answers.seen()[1].captions, (QStringList{"خروج از برنامه", "ادامه میدهم"}));
}
