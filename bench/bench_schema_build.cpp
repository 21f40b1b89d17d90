// Seconds to build a new company schema (and, once, the registry), so the figure can be watched
// as the schema grows. Needs a PostgreSQL server: PGHOST, PGPORT, PGUSER (and PGPASSWORD) as for
// the tests, e.g. eval "$(tools/test-cluster.sh start /tmp/kd-bench-pg)".
//   bench_schema_build [runs]
#include "core/ui/AppStyle.h"
#include "schema/CompanySchemas.h"
#include "schema/SchemaBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <unistd.h>

namespace {

// Ends the process with status 1 when the connection fails, so callers use the result without
// checking it.
QSqlDatabase open(const QString &connection, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1")));
    db.setPort(qEnvironmentVariableIntValue("PGPORT"));
    db.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    db.setPassword(qEnvironmentVariable("PGPASSWORD"));
    db.setDatabaseName(database);
    if (!db.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
}

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyApplicationLook(app);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The process id keeps benches running at the same time on one server from sharing a database.
    const QString database = QStringLiteral("kd_bench_%1").arg(::getpid());
    {
        // The block ends the handle's life before removeDatabase, which would otherwise warn that
        // the connection is still in use. The server's postgres database is used because the
        // bench's own does not exist yet.
        QSqlDatabase admin = open(QStringLiteral("admin"), QStringLiteral("postgres"));
        if (!run(admin, QStringLiteral("CREATE DATABASE %1").arg(database)))
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));

    int status = 0;
    {
        QSqlDatabase db = open(QStringLiteral("bench"), database);
        run(db, QStringLiteral("SET client_min_messages TO warning"));
        QElapsedTimer timer;
        timer.start();
        // A failure is kept in status rather than returned, so that the database is still dropped
        // at the end.
        if (!CompanySchemas::Create_new_Database(db, QStringLiteral("hesab1")))
            status = 1;
        std::printf("registry hesab1: %.3f s\n", timer.nsecsElapsed() / 1e9);
        double total = 0;
        for (int i = 0; i < runs && status == 0; ++i) {
            timer.restart();
            if (!CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")))
                status = 1;
            const double seconds = timer.nsecsElapsed() / 1e9;
            total += seconds;
            std::printf("new company hesab2, run %d: %.3f s\n", i + 1, seconds);
            // Each run builds the same schema name, so it must go before the next one; the time
            // has been taken by then.
            run(db, QStringLiteral("DROP SCHEMA hesab2 CASCADE"));
        }
        // The statement count comes from one more build, under another name and outside the
        // average. That schema goes with the database.
        if (status == 0)
            std::printf("new company schema: %.3f s on average over %d runs (%d statements)\n", total / runs, runs,
                        SchemaBuilder::build(db, QStringLiteral("hesab3")).statements);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    {
        QSqlDatabase admin = open(QStringLiteral("admin"), QStringLiteral("postgres"));
        // A database cannot be dropped from a session connected to it, hence the second admin
        // connection; FORCE ends any sessions still open there.
        run(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return status;
}
