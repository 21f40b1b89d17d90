// Real PostgreSQL for the tests: the run's throwaway cluster and a fresh database per fixture.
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

class TestDatabase {
public:
    TestDatabase();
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

private:
    QString name_;
    QString admin_;
    QStringList connections_;
};

}
