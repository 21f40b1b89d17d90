// The database's solar-date, amount and text functions, against the program's own arithmetic.
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "known_dates.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Starts with Sunday, to be indexed by QDate's day number modulo 7, which turns Sunday's 7 into 0.
// The database has its own spellings, such as Wednesday in two words, so the program's names would
// not match.
const char16_t *const kSqlWeekdays[] = {u"يک شنبه", u"دوشنبه", u"سه شنبه", u"چهار شنبه", u"پنج شنبه", u"جمعه", u"شنبه"};

// A company schema as the schema builder makes every company (company 1 of the run's template).
class SqlFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The functions are called without a schema name below. Without the search path set on
        // this same connection, the server would not find them in hesab1.
        db = tdb.connect("company");
        // A company connection works in its schema.
        QSqlQuery(db).exec("SET search_path TO hesab1, public");
    }

    // One row of a statement with bound values.
    QVariantList row(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        // An SQL error and a result without rows are both recorded as failures, and an empty list
        // goes back. Callers that index into the list must therefore assert its size first.
        if (!q.exec() || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        // The values are copied out, because the query and its result end with this method.
        QVariantList out;
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
        return out;
    }
    // QList::value gives an invalid QVariant for an empty list, so after a failed statement this
    // stays within bounds and the comparison in the case can still run.
    QVariant value(const QString &sql, const QVariantList &binds = {}) { return row(sql, binds).value(0); }
    QString text(const QString &sql, const QVariantList &binds = {}) { return value(sql, binds).toString(); }

    // Compares two long comma-joined lists and names the first entry that differs.
    static void expectSameList(const QString &actual, const QString &expected, const char *what)
    {
        // The lists can hold over seventy thousand entries. A plain equality check would print
        // both of them whole on a failure, so only the first difference is reported.
        if (actual == expected)
            return;
        const QStringList a = actual.split(','), e = expected.split(',');
        for (qsizetype i = 0; i < qMin(a.size(), e.size()); ++i)
            if (a[i] != e[i]) {
                ADD_FAILURE() << what << ": entry " << i << " is " << a[i].toStdString() << ", expected " << e[i].toStdString();
                return;
            }
        // Reached when the shorter list agrees with the start of the longer one: the fault is then
        // a missing or an extra entry at the end.
        ADD_FAILURE() << what << ": " << a.size() << " entries, expected " << e.size();
    }

    // Declared before db so that the connection handle is released before the test database is
    // taken down.
    kdtest::TestDatabase tdb{kdtest::Contents::Company};
    QSqlDatabase db;
};

}

TEST_F(SqlFunctions, KnownDatesBothWays)
{
    for (const auto &k : kdtest::kKnownDates) {
        const QDate g = kdtest::gregorianOf(k);
        const QString gText = g.toString("yyyy/MM/dd");
        // shamsitomiladi_new also takes the date as eight digits without slashes, such as
        // 14030101.
        const QString compact = QString(k.solar).remove('/');
        // The first three columns turn the Gregorian date into a solar one and the last three go
        // back, in the order of the bound values. The two loops below rely on that split at column
        // 3.
        const QVariantList r = row("SELECT miladitoshamsi(?::timestamp), fdate(?), change_date_to_shamsi(?), "
                                   "shamsitomiladi(?), shamsitomiladi_new(?), shamsitomiladi_new(?)",
                                   {g, gText, gText, k.solar, k.solar, compact});
        // Asserted because row returns an empty list on an error, and the loops index six columns.
        ASSERT_EQ(r.size(), 6);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r[i].toString(), k.solar) << gText.toStdString() << " column " << i;
        for (int i = 3; i < 6; ++i)
            EXPECT_EQ(r[i].toString(), gText) << k.solar << " column " << i;
    }
}

// Every day 1300/01/01..1500/12/29, in one statement per direction.
TEST_F(SqlFunctions, EveryDayAgreesWithTheProgram)
{
    // parse returns an optional that is dereferenced unchecked, so both constants must be valid
    // solar dates.
    const qint64 first = solar::dayNumber(*solar::parse(kdtest::kFirstDay));
    const qint64 last = solar::dayNumber(*solar::parse(kdtest::kLastDay));
    QStringList toSolar, toGregorian, days, nextDays, weekdays;
    for (qint64 n = first; n <= last; ++n) {
        // The solar day number is also the Julian day number that QDate uses, so a single counter
        // yields the same day in both calendars.
        const QDate g = QDate::fromJulianDay(n);
        const solar::Date s = solar::fromDayNumber(n);
        const QString st = solar::format(s);
        toSolar << st;
        // Solar and Gregorian text joined by an equals sign. The solar part has ten characters, so
        // the Gregorian part starts at position 11, which is used further down.
        toGregorian << st + '=' + g.toString("yyyy/MM/dd");
        days << st;
        // Three parts in the order of the SQL further down: the next day, the day before, and the
        // distance to the day 400 days ahead. 400 days exceed a leap year, so that distance spans
        // at least one year end.
        nextDays << TdataCalendar::date_add(st, 1) + '=' + TdataCalendar::date_add(st, -1) + '='
                        + QString::number(TdataCalendar::roze(st, TdataCalendar::date_add(st, 400)));
        // Year, month and day without leading zeros, since the SQL side joins plain integers:
        // 1403/1/1, not 1403/01/01.
        weekdays << QStringLiteral("%1/%2/%3 %4").arg(s.year).arg(s.month).arg(s.day)
                        .arg(QString::fromUtf16(kSqlWeekdays[g.dayOfWeek() % 7]));
    }

    // Gregorian to solar: three functions over every Gregorian day of the range.
    const QVariantList g2s = row(
        "SELECT string_agg(miladitoshamsi(g), ',' ORDER BY g), string_agg(fdate(to_char(g, 'YYYY/MM/DD')), ',' ORDER BY g), "
        "       string_agg(change_date_to_shamsi(to_char(g, 'YYYY/MM/DD')), ',' ORDER BY g) "
        "FROM generate_series(?::timestamp, ?::timestamp, interval '1 day') AS g",
        {QDate::fromJulianDay(first), QDate::fromJulianDay(last)});
    ASSERT_EQ(g2s.size(), 3);
    expectSameList(g2s[0].toString(), toSolar.join(','), "miladitoshamsi");
    expectSameList(g2s[1].toString(), toSolar.join(','), "fdate");
    expectSameList(g2s[2].toString(), toSolar.join(','), "change_date_to_shamsi");

    // Solar to Gregorian: the days are listed by the database's own month lengths.
    const QString solarDays =
        "(SELECT lpad(y::text, 4, '0') || '/' || lpad(m::text, 2, '0') || '/' || lpad(d::text, 2, '0') AS s "
        " FROM generate_series(?::int, ?::int) y, generate_series(1, 12) m, generate_series(1, 31) d "
        " WHERE d <= solar_month_length(y, m)) AS t";
    // The solar dates are padded with zeros, so sorting them as text is sorting them by day. If
    // solar_month_length gave a month one day too many or too few, the lists would shift from that
    // entry on.
    const QVariantList s2g = row(
        "SELECT string_agg(s || '=' || shamsitomiladi(s), ',' ORDER BY s), "
        "       string_agg(shamsitomiladi_new(s) || '=' || shamsitomiladi_new(replace(s, '/', '')), ',' ORDER BY s), "
        "       string_agg(fnaddtodate(s, 1) || '=' || decrement_date(s, 1) || '=' || f_subdate(s, increment_date(s, 400)), ',' ORDER BY s) "
        "FROM " + solarDays, {1300, 1500});
    ASSERT_EQ(s2g.size(), 3);
    expectSameList(s2g[0].toString(), toGregorian.join(','), "shamsitomiladi");
    // Both spellings of the input, with and without slashes, must give the same Gregorian day, so
    // the expected entry holds that day twice.
    QStringList bothNew;
    for (const QString &e : toGregorian)
        bothNew << e.mid(11) + '=' + e.mid(11);
    expectSameList(s2g[1].toString(), bothNew.join(','), "shamsitomiladi_new");
    expectSameList(s2g[2].toString(), nextDays.join(','), "fnaddtodate, decrement_date, f_subdate");

    // No ORDER BY here: the comparison also requires the function to return its days in calendar
    // order.
    const QString names = text("SELECT string_agg(y || '/' || m || '/' || d || ' ' || numroz, ',') FROM f_getnameday(?, ?)",
                               {kdtest::kFirstDay, kdtest::kLastDay});
    expectSameList(names, weekdays.join(','), "f_getnameday");

    QStringList leap;
    // isLeap is a bool and prints as 0 or 1, which is the form skabis answers in.
    for (int y = 1300; y <= 1500; ++y)
        leap << QString::number(solar::isLeap(y));
    expectSameList(text("SELECT string_agg(skabis(y)::text, ',' ORDER BY y) FROM generate_series(1300, 1500) y"),
                   leap.join(','), "skabis");
}

TEST_F(SqlFunctions, ValidityOfEveryCandidateDay)
{
    QStringList expected;
    for (int y = 1385; y <= 1425; ++y)
        for (int m = 0; m <= 13; ++m)
            for (int d = 0; d <= 32; ++d)
                expected << QString::number(y >= 1390 && y <= 1420 && solar::isValid(y, m, d));
    // The three series run over the same years, months and days as the loops above and are sorted
    // in the same nesting, 18942 entries in all. Month 0, month 13, day 0 and day 32 are there to
    // be refused.
    const QString actual = text(
        "SELECT string_agg(f_datevalidate(lpad(y::text, 4, '0') || '/' || lpad(m::text, 2, '0') || '/' || lpad(d::text, 2, '0'))::text, ',' ORDER BY y, m, d) "
        "FROM generate_series(1385, 1425) y, generate_series(0, 13) m, generate_series(0, 32) d");
    expectSameList(actual, expected.join(','), "f_datevalidate");
    // A letter in the year must give 0; an SQL error would surface as a failure in row.
    EXPECT_EQ(value("SELECT f_datevalidate(?)", {"14o0/01/01"}).toInt(), 0);
}

TEST_F(SqlFunctions, DateCases)
{
    struct Case { const char *sql; QVariantList binds; QVariant expected; };
    // The day differences follow different rules. From 1400/01/01 to 1401/01/01
    // fn_shamsidatestrdiffday gives 360, as it takes months of 30 days. subtractdate counts real
    // days and drops the sign, so both orders of 1400/01/01 and 1400/02/01 give 31. f_subdate
    // counts real days and keeps the sign, so a reversed pair gives -1.
    const Case cases[] = {
        {"SELECT skabis(?)", {1403}, 1}, {"SELECT skabis(?)", {1404}, 0}, {"SELECT skabis(?)", {1408}, 1},
        {"SELECT mkabis(?)", {2024}, 1}, {"SELECT mkabis(?)", {2100}, 0}, {"SELECT mkabis(?)", {2000}, 1},
        {"SELECT issal_kabise(?)", {"1402/12/01"}, 1}, {"SELECT issal_kabise(?)", {"1404/01/01"}, 0},
        {"SELECT fdate(?)", {"2024/05/01"}, "1403/02/12"}, {"SELECT fdate(?)", {"2021/01/01"}, "1399/10/12"},
        {"SELECT miladitoshamsi(?::timestamp)", {"2029-03-20 23:59:00"}, "1408/01/01"},
        {"SELECT change_date_to_shamsi(?)", {"2024/3/20"}, "1403/01/01"},
        {"SELECT shamsitomiladi(?)", {"1399/12/30"}, "2021/03/20"},
        {"SELECT shamsitomiladi(?)", {"abcd/ef/gh"}, "1900/03/21"},   // read as 1279/01/01
        {"SELECT shamsitomiladi_new(?)", {"14030101"}, "2024/03/20"},
        {"SELECT shamsitomiladi_new(?)", {""}, ""},
        {"SELECT shamsitomiladi_new(NULL)", {}, ""},
        {"SELECT fn_shamsidatestrpart(?, ?)", {"1402/05/17", "Y"}, 1402},
        {"SELECT fn_shamsidatestrpart(?, ?)", {"1402/05/17", "m"}, 5},
        {"SELECT fn_shamsidatestrpart(?, ?)", {"02/05/17", "D"}, 17},
        {"SELECT fn_shamsidatestrpart(?, ?) IS NULL", {"1/05/17", "Y"}, true},
        {"SELECT fn_shamsidatestrpart(?, ?) IS NULL", {"1402/0517", "Y"}, true},
        {"SELECT fn_shamsidatestrpart(?, ?) IS NULL", {"", "Y"}, true},
        {"SELECT fn_shamsidatestrdiffday(?, ?)", {"1400/01/01", "1400/02/01"}, 30},
        {"SELECT fn_shamsidatestrdiffday(?, ?)", {"1400/01/01", "1400/01/01"}, 0},
        {"SELECT fn_shamsidatestrdiffday(?, ?)", {"1400/01/01", "1401/01/01"}, 360},
        {"SELECT fn_shamsidatestrdiffdayx(?, ?)", {"1400/05/10", "1400/05/11"}, 1},
        {"SELECT fn_shamsidatestrdiffdayx(?, ?) IS NULL", {"1400-05-10", "1400/05/11"}, true},
        {"SELECT subtractdate(?, ?)", {"1400/01/01", "1400/02/01"}, 31},
        {"SELECT subtractdate(?, ?)", {"1400/02/01", "1400/01/01"}, 31},
        {"SELECT subtractdate(?, ?)", {"1407/12/29", "1408/12/30"}, 366},
        {"SELECT f_subdate(?, ?)", {"1400/06/31", "1400/07/01"}, 1},
        {"SELECT f_subdate(?, ?)", {"1403/12/30", "1404/01/01"}, 1},
        {"SELECT f_subdate(?, ?)", {"1404/01/01", "1403/12/30"}, -1},
        {"SELECT f_datevalidate(?)", {"1400/06/31"}, 1}, {"SELECT f_datevalidate(?)", {"1400/07/31"}, 0},
        {"SELECT f_datevalidate(?)", {"1389/01/01"}, 0}, {"SELECT f_datevalidate(?)", {"1402/12/30"}, 0},
        {"SELECT f_datevalidate(?)", {"1403/12/30"}, 1},
        {"SELECT fnaddtodate(?, ?)", {"1407/12/29", 1}, "1408/01/01"},
        {"SELECT fnaddtodate(?, ?)", {"1402/06/25", 10}, "1402/07/04"},
        {"SELECT increment_date(?, ?)", {"1402/12/25", 10}, "1403/01/06"},
        {"SELECT fn_adddate(?, ?)", {"1403/12/25", 10}, "1404/01/05"},
        {"SELECT decrement_date(?, ?)", {"1403/01/06", 10}, "1402/12/25"},
    };
    // Both sides are compared as text, so an integer 1 matches whatever integer type the server
    // returns. A NULL and an empty text look alike this way, which is why several cases select IS
    // NULL and expect true.
    for (const Case &c : cases)
        EXPECT_EQ(value(c.sql, c.binds).toString(), c.expected.toString()) << c.sql << " " << c.binds.value(0).toString().toStdString();
}

TEST_F(SqlFunctions, WeekDaysSkipEsfandThirtiethOfCommonYears)
{
    QSqlQuery q(db);
    q.prepare("SELECT y, m, d, numroz FROM f_getnameday(?, ?)");
    // The range crosses the end of 1402, a common year. A day list built with 30 days in Esfand
    // would put an extra row between 1402/12/29 and 1403/1/1 and push the weekdays after it one
    // on.
    q.addBindValue("1402/12/28");
    q.addBindValue("1403/01/02");
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1/%2/%3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toString());
    EXPECT_EQ(rows, (QStringList{"1402/12/28 دوشنبه", "1402/12/29 سه شنبه", "1403/1/1 چهار شنبه", "1403/1/2 پنج شنبه"}));
    // A start after the end gives no rows and no error. Counting them keeps the result at one row,
    // which value needs.
    EXPECT_EQ(value("SELECT count(*) FROM f_getnameday(?, ?)", {"1403/01/02", "1403/01/01"}).toInt(), 0);
}

TEST_F(SqlFunctions, AmountsAndTexts)
{
    struct Case { const char *sql; QVariantList binds; QVariant expected; };
    // Amounts are rounded to whole units before they are worded: 0.4 becomes zero and 1234.5
    // becomes 1235. fn_get_rounded_ghey goes to the nearest 5000 with halves away from zero, so
    // 12500 gives 15000 and -12500 gives -15000; 17499.6 first becomes 17500 and so reaches 20000.
    // substrcount counts overlapping matches, three of aa in aaaa. splitstring keeps an empty item
    // in the middle but adds none after a trailing separator.
    const Case cases[] = {
        {"SELECT farsi_ad(?::numeric)", {"0"}, "صفر"},
        {"SELECT farsi_ad(?::numeric)", {"0.4"}, "صفر"},
        {"SELECT farsi_ad(?::numeric)", {"1000"}, "يک هزار ريال"},
        {"SELECT farsi_ad(?::numeric)", {"2500"}, "دو هزار و پانصد ريال"},
        {"SELECT farsi_ad(?::numeric)", {"1000000"}, "يک ميليون ريال"},
        {"SELECT farsi_ad(?::numeric)", {"15000"}, "پانزده هزار ريال"},
        {"SELECT farsi_ad(?::numeric)", {"1000001"}, "يک ميليون و يک ريال"},
        {"SELECT farsi_ad(?::numeric)", {"1234.5"}, "يک هزار و دويست و سي و پنج ريال"},
        {"SELECT farsi_ad(?::numeric)", {"-1234"}, "منفی يک هزار و دويست و سي و چهار ريال"},
        {"SELECT farsi_ad(?::numeric)", {"110"}, "يکصد و ده ريال"},
        {"SELECT farsi_ad(?::numeric)", {"922337203685477.5807"},
         "نهصد و بيست و دو تليارد و سيصد و سي و هفت ميليارد و دويست و سه ميليون و ششصد و هشتاد و پنج هزار و چهارصد و هفتاد و هشت ريال"},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"12499"}, 10000.0},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"12500"}, 15000.0},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"17500"}, 20000.0},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"17499.6"}, 20000.0},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"-12500"}, -15000.0},
        {"SELECT fn_get_rounded_ghey(?::numeric)", {"-12499"}, -10000.0},
        {"SELECT substrcount(?, ?)", {"aa", "aaaa"}, 3},
        {"SELECT substrcount(?, ?)", {"ب", "ابجب"}, 2},
        {"SELECT substrcount(?, ?)", {"x", "abc"}, 0},
        {"SELECT string_agg(item, '|') FROM splitstring(?, ?)", {"a,b", ","}, "a|b"},
        {"SELECT string_agg(item, '|') FROM splitstring(?, ?)", {"a,b,", ","}, "a|b"},
        {"SELECT string_agg(item, '|') FROM splitstring(?, ?)", {"a,,b", ","}, "a||b"},
        {"SELECT string_agg(item, '|') FROM splitstring(?, ?)", {"x y", " "}, "x|y"},
        {"SELECT count(*) FROM splitstring(?, ?)", {"a,b,", ","}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(value(c.sql, c.binds).toString(), c.expected.toString()) << c.sql << " " << c.binds.value(0).toString().toStdString();
}

TEST_F(SqlFunctions, PureFunctionsAreImmutable)
{
    // Collects those named functions that PostgreSQL does not have marked as immutable, so a
    // failure prints their names. string_agg over no rows is NULL, and coalesce makes it the empty
    // text expected below. PostgreSQL accepts only immutable functions in index expressions.
    const QString volatileOnes = text(
        "SELECT coalesce(string_agg(proname, ','), '') FROM pg_proc WHERE pronamespace = 'hesab1'::regnamespace "
        "AND provolatile <> 'i' AND proname = ANY (string_to_array("
        "'change_date_to_shamsi,decrement_date,f_datevalidate,f_getnameday,f_subdate,farsi_ad,fdate,fn_adddate,"
        "fn_get_rounded_ghey,fn_shamsidatestrdiffday,fn_shamsidatestrdiffdayx,fn_shamsidatestrpart,fnaddtodate,"
        "gregorian_daynum,gregorian_of_daynum,increment_date,issal_kabise,miladitoshamsi,mkabis,shamsitomiladi,"
        "shamsitomiladi_new,skabis,solar_daynum,solar_month_length,solar_text,splitstring,substrcount,subtractdate', ','))");
    EXPECT_EQ(volatileOnes, "");
    // The query above finds nothing wrong with a function that does not exist, so it would pass
    // over an empty schema. The lower bound on the count rules that out.
    EXPECT_GE(value("SELECT count(*) FROM pg_proc WHERE pronamespace = 'hesab1'::regnamespace").toInt(), 25);
}
