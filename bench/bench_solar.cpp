// Cost of the solar calendar and amount text: conversions per second in the program, and the
// database functions over a million rows (on the server in PGHOST/PGPORT; skipped without it).
//   build/bench/bench_solar
#include "core/values/AmountText.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"
#include "schema/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Times conversions over a fixed count and prints a rate with a check total. The C++ half comes
// first and needs no server; the SQL half builds a schema of its own, calls its functions through
// one connection and drops the schema at the end. Both halves hand their work as lambdas to one
// timing helper. The SQL texts spell out their own million rows, so a change of kRows must be made
// there too, or the rates divide the wrong count.
constexpr int kRows = 1000000;

// Runs body once and divides count by the elapsed time, so 1000000 rows in 0.5 s print as 2000000
// per second. The total that body returns is printed as well, which keeps the compiler from
// dropping loops whose results nobody uses.
template <typename F>
void measure(const char *what, int count, F &&body)
{
    QElapsedTimer t;
    t.start();
    const qint64 check = body();
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("%-48s %12.0f per second  (%d in %.3f s, check %lld)\n", what, count / seconds, count, seconds,
                static_cast<long long>(check));
}

void programSide()
{
    // 1921-03-21 is 1300/01/01 in the solar calendar, and the 73414 days from there reach
    // 1500/12/29: 201 years of 365 days plus 49 leap days.
    const qint64 first = QDate(1921, 3, 21).toJulianDay();
    measure("C++ Gregorian to solar text", kRows, [&] {
        qint64 sum = 0;
        for (int i = 0; i < kRows; ++i)
            sum += solar::fromGregorian(QDate::fromJulianDay(first + i % 73414)).size();
        return sum;
    });
    QStringList texts;
    for (int i = 0; i < 73414; ++i)
        texts << solar::format(solar::fromDayNumber(first + i));
    measure("C++ solar text to Gregorian", kRows, [&] {
        qint64 sum = 0;
        for (int i = 0; i < kRows; ++i)
            sum += solar::toGregorian(texts[i % texts.size()]).day();
        return sum;
    });
    measure("C++ day number round trip", kRows, [&] {
        qint64 sum = 0;
        // No wrap at 73414 here: the days run on for some 2700 years. A lossless round trip gives
        // the check total 2922769500000.
        for (int i = 0; i < kRows; ++i)
            sum += solar::dayNumber(solar::fromDayNumber(first + i));
        return sum;
    });
    measure("C++ amount in words", kRows, [&] {
        qint64 sum = 0;
        // The widening comes before the product, since 999999 * 7919 is 7918992081 and would
        // overflow an int.
        for (int i = 0; i < kRows; ++i)
            sum += amounttext::words(QString::number(qint64(i) * 7919)).size();
        return sum;
    });
    measure("C++ amount parse", kRows, [&] {
        qint64 sum = 0;
        for (int i = 0; i < kRows; ++i)
            sum += Money::parse(amounttext::groupAmount(QString::number(i) + QStringLiteral(".25")))->raw();
        return sum;
    });
}

void databaseSide()
{
    if (qEnvironmentVariableIsEmpty("PGPORT")) {
        std::printf("SQL part skipped: PGHOST/PGPORT not set\n");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
    db.setHostName(qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1")));
    db.setPort(qEnvironmentVariableIntValue("PGPORT"));
    db.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    db.setDatabaseName(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")));
    if (!db.open()) {
        std::printf("SQL part skipped: %s\n", qPrintable(db.lastError().text()));
        return;
    }
    // Parallel runs get different schemas as long as the last five digits of their process ids
    // differ: 123456 gives hesab923456.
    const QString schema = QStringLiteral("hesab9%1").arg(QCoreApplication::applicationPid() % 100000);
    const SchemaRunResult built = SchemaBuilder::build(db, schema);
    // The statements name their functions without a schema, so the path must be set on this
    // connection first.
    QSqlQuery(db).exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    std::printf("schema %s: %d statements, %d failed\n", qPrintable(schema), built.statements, built.failures);

    struct Statement { const char *what; const char *sql; };
    // Each statement folds its million calls into one row, so hardly any time goes into sending
    // results. The day series includes both ends, hence 999999 days for 1000000 rows.
    const Statement statements[] = {
        {"SQL miladitoshamsi", "SELECT count(miladitoshamsi(g)) FROM generate_series(timestamp '1921-03-21', timestamp '1921-03-21' + interval '999999 day', interval '1 day') g"},
        {"SQL fdate", "SELECT count(fdate(to_char(g, 'YYYY/MM/DD'))) FROM generate_series(timestamp '1921-03-21', timestamp '1921-03-21' + interval '999999 day', interval '1 day') g"},
        {"SQL shamsitomiladi", "SELECT count(shamsitomiladi(s)) FROM (SELECT solar_text(1943000 + n % 73414) s FROM generate_series(1, 1000000) n) t"},
        {"SQL solar_text (base of the above)", "SELECT count(solar_text(1943000 + n % 73414)) FROM generate_series(1, 1000000) n"},
        {"SQL fnaddtodate", "SELECT count(fnaddtodate('1402/01/01', n % 20000)) FROM generate_series(1, 1000000) n"},
        {"SQL f_subdate", "SELECT sum(f_subdate('1380/01/01', solar_text(2451000 + n % 20000))) FROM generate_series(1, 1000000) n"},
        {"SQL f_datevalidate", "SELECT sum(f_datevalidate(solar_text(2451000 + n % 20000))) FROM generate_series(1, 1000000) n"},
        {"SQL farsi_ad", "SELECT count(farsi_ad(n * 7919::numeric)) FROM generate_series(1, 1000000) n"},
        {"SQL fn_get_rounded_ghey", "SELECT sum(fn_get_rounded_ghey(n * 13::numeric)) FROM generate_series(1, 1000000) n"},
    };
    QSqlQuery q(db);
    for (const Statement &s : statements)
        measure(s.what, kRows, [&] {
            // A failure shows as a check of -1, and its rate then means nothing.
            if (!q.exec(QString::fromUtf8(s.sql)) || !q.next()) {
                std::printf("  failed: %s\n", qPrintable(q.lastError().text()));
                return qint64(-1);
            }
            return q.value(0).toLongLong();
        });
    // One call covers the whole span, so the rate is per day, not per call.
    measure("SQL f_getnameday 1300/01/01..1500/12/29", 73414, [&] {
        q.exec(QStringLiteral("SELECT count(*) FROM f_getnameday('1300/01/01', '1500/12/29')"));
        return q.next() ? q.value(0).toLongLong() : -1;
    });
    q.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    programSide();
    databaseSide();
    return 0;
}
