// Real PostgreSQL for the tests: the run's throwaway cluster and a fresh database per fixture,
// either empty or cloned from the run's template of a built company.
#pragma once

#include "support/QtPrinters.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kdtest {

struct Server {
    QString host;
    int port = 0;
    QString user;
};

// The cluster handed in through PGHOST/PGPORT, or one started for this process.
const Server &server();

enum class Contents {
    Empty,     // nothing in it: for the tests of building and of a first start
    Company,   // the registry and company 1 (hesab1) built and stamped, as a new company is made
};

class TestDatabase {
public:
    // A Company database is a clone of one template per run (CREATE DATABASE ... TEMPLATE), built
    // by the first fixture that asks for it, so a growing schema costs each fixture nothing.
    explicit TestDatabase(Contents contents = Contents::Empty);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return name_; }
    // A new named connection to this database as the cluster's superuser.
    QSqlDatabase connect(const QString &connectionName) const;
    // Runs statements on the fixture's own admin connection; fails the test on an error.
    void exec(const QString &sql) const;
    // First column of the first row, or an invalid value.
    QVariant scalar(const QString &sql) const;

    // The template's name for the schema scripts and program compiled into this executable.
    static QString templateName();

private:
    QString name_;
    QString admin_;
    QStringList connections_;
};

}
