// A throwaway database with a built company (hesab1) for the benchmarks, on the server named by
// PGHOST, PGPORT, PGUSER (and PGPASSWORD) as for the tests.
#pragma once

#include "schema/CompanySchemas.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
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

// Creates the database and the company; removes both when it goes.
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
        run(db_, QStringLiteral("SET search_path TO hesab1, public"));
    }
    ~Company()
    {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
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
