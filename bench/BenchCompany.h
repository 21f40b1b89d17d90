// A throwaway database with a built company (hesab1) for the benchmarks, on the server named by
// PGHOST, PGPORT, PGUSER (and PGPASSWORD) as for the tests.
#pragma once

#include "core/db/SessionSettings.h"
#include "core/db/SqlRun.h"
#include "schema/CompanySchemas.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

inline QSqlDatabase open(const QString &connection, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1")));
    db.setPort(qEnvironmentVariableIntValue("PGPORT"));
    db.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    db.setPassword(qEnvironmentVariable("PGPASSWORD"));
    db.setDatabaseName(database);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
}

inline bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// After a reference's plain inserts into the stock card, untimed: the running columns of their goods
// as a writer's recount leaves them, so the next timed save walks its own rows only.
inline bool recountReference(QSqlDatabase &db, const QString &goodsColumn)
{
    return run(db, QStringLiteral("SELECT kardex_write_running(ARRAY(SELECT DISTINCT %1 FROM raw_lines))").arg(goodsColumn));
}

// The median of `runs` timings of `work`, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.restart();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The medians of `runs` timings of each of `works`, timed in turn (the first, then the second, ...,
// then the first again), so that a change of the machine's load during the runs falls on all of
// them alike; `before`, when given, runs untimed before each timing.
inline std::vector<double> alternateMediansMs(int runs, const std::vector<std::function<void()>> &works,
                                              const std::function<void()> &before = {})
{
    std::vector<std::vector<double>> ms(works.size());
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i)
        for (size_t w = 0; w < works.size(); ++w) {
            if (before)
                before();
            timer.restart();
            works[w]();
            ms[w].push_back(timer.nsecsElapsed() / 1e6);
        }
    std::vector<double> medians;
    for (auto &m : ms) {
        std::sort(m.begin(), m.end());
        medians.push_back(m[m.size() / 2]);
    }
    return medians;
}

// The medians of `work` and of its `reference`, timed in turn (the reference first).
inline std::pair<double, double> alternateMedianMs(int runs, const std::function<void()> &work,
                                                   const std::function<void()> &reference)
{
    const std::vector<double> m = alternateMediansMs(runs, {reference, work});
    return {m[1], m[0]};
}

// A person's balance without an invoice (`balance`) against the plain index-only sum of the
// person's credits less debits, both run as the program runs a statement (prepared, bound and
// freed per call), and the sum prepared once as a floor for a prepared statement's round trips.
// Prints the three medians and the ratios under `who` ("buyer", "supplier").
inline void printBalanceAgainstSum(QSqlDatabase &db, int runs, int person, const char *who,
                                   const std::function<void()> &balance)
{
    const QString sum = QStringLiteral("SELECT COALESCE(sum(bes), 0) - COALESCE(sum(bed), 0) FROM kol WHERE noa = 'm' AND codkol = ?");
    const double plain = medianMs(runs, [&] { SqlRun::scalar(db, sum, {person}); });
    QSqlQuery once(db);
    once.prepare(sum);
    const double floor = medianMs(runs, [&] {
        once.addBindValue(person);
        once.exec();
        once.next();
    });
    const double timed = medianMs(runs, balance);
    QSqlQuery n(db);
    n.prepare(QStringLiteral("SELECT count(*) FROM kol WHERE noa = 'm' AND codkol = ?"));
    n.addBindValue(person);
    n.exec();
    n.next();
    std::printf("ledger rows: 1000000, rows of the %s: %lld\n", who, n.value(0).toLongLong());
    std::printf("index-only sum:        %.3f ms (median of %d)\n", plain, runs);
    std::printf("balance w/o invoice:   %.3f ms (median of %d)\n", timed, runs);
    std::printf("sum prepared once:     %.3f ms (median of %d)\n", floor, runs);
    std::printf("ratio:                 %.2f (to the sum prepared once: %.2f)\n", timed / plain, timed / floor);
}

// Creates the database and the company; removes both when it goes (kept, and its name printed,
// when KD_BENCH_KEEP is set: for EXPLAIN ANALYZE of the bench's statements afterwards).
class Company {
public:
    Company() : name_(QStringLiteral("kd_bench_%1").arg(::getpid()))
    {
        {
            QSqlDatabase admin = open(QStringLiteral("admin"), QStringLiteral("postgres"));
            run(admin, QStringLiteral("CREATE DATABASE %1").arg(name_));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        db_ = open(QStringLiteral("bench"), name_);
        run(db_, QStringLiteral("SET client_min_messages TO warning"));
        ok_ = bool(CompanySchemas::Create_new_Database(db_, QStringLiteral("hesab1")));
        // As the program's own connections are set.
        SessionSettings::apply(db_, QStringLiteral("hesab1"));
    }
    ~Company()
    {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
        if (qEnvironmentVariableIsSet("KD_BENCH_KEEP")) {
            std::printf("database kept: %s\n", qPrintable(name_));
            return;
        }
        {
            QSqlDatabase admin = open(QStringLiteral("admin"), QStringLiteral("postgres"));
            run(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name_));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }
    bool ok() const { return ok_; }
    QSqlDatabase &db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
    bool ok_ = false;
};

}
