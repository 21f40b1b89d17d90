#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kdtest {

namespace {

QString g_ownCluster;

void stopOwnCluster()
{
    if (g_ownCluster.isEmpty())
        return;
    QProcess::execute("bash", {QStringLiteral(KD_SOURCE_DIR "/tools/test-cluster.sh"), "stop", g_ownCluster});
    g_ownCluster.clear();
}

Server startOwnCluster()
{
    g_ownCluster = QDir::tempPath() + QStringLiteral("/kd-own-pg-%1").arg(::getpid());
    QProcess p;
    p.start("bash", {QStringLiteral(KD_SOURCE_DIR "/tools/test-cluster.sh"), "start", g_ownCluster});
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::atexit(stopOwnCluster);
    QRegularExpression re("PGPORT=(\\d+)");
    const auto m = re.match(out);
    if (!m.hasMatch()) {
        fprintf(stderr, "could not start a test cluster: %s\n", p.readAllStandardError().constData());
        std::abort();
    }
    return {QStringLiteral("127.0.0.1"), m.captured(1).toInt(), QStringLiteral("postgres")};
}

std::atomic<int> g_counter{0};

QSqlDatabase openAdmin(const QString &connectionName, const QString &database)
{
    const Server &s = server();
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connectionName);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setDatabaseName(database);
    if (!db.open()) {
        fprintf(stderr, "cannot connect to the test cluster: %s\n", db.lastError().text().toUtf8().constData());
        std::abort();
    }
    return db;
}

}

const Server &server()
{
    static const Server s = [] {
        if (!qEnvironmentVariableIsEmpty("PGPORT")) {
            Server given;
            given.host = qEnvironmentVariable("PGHOST", "127.0.0.1");
            given.port = qEnvironmentVariableIntValue("PGPORT");
            given.user = qEnvironmentVariable("PGUSER", "postgres");
            return given;
        }
        return startOwnCluster();
    }();
    return s;
}

TestDatabase::TestDatabase()
{
    const int n = g_counter++;
    name_ = QStringLiteral("kdt_%1_%2").arg(::getpid()).arg(n);
    {
        const QString boot = name_ + "_boot";
        {
            QSqlDatabase db = openAdmin(boot, "postgres");
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                       "LOCALE_PROVIDER icu ICU_LOCALE 'fa-IR' LOCALE 'C.UTF-8'").arg(name_)))
                ADD_FAILURE() << "CREATE DATABASE: " << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(boot);
    }
    admin_ = name_ + "_admin";
    openAdmin(admin_, name_);
}

TestDatabase::~TestDatabase()
{
    QSqlDatabase::database(admin_, false).close();
    QSqlDatabase::removeDatabase(admin_);
    for (const QString &c : connections_) {
        if (QSqlDatabase::contains(c)) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    }
    const QString drop = name_ + "_drop";
    {
        QSqlDatabase db = openAdmin(drop, "postgres");
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    QSqlDatabase::removeDatabase(drop);
}

QSqlDatabase TestDatabase::connect(const QString &connectionName) const
{
    const_cast<QStringList &>(connections_).append(connectionName);
    return openAdmin(connectionName, name_);
}

void TestDatabase::exec(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(admin_));
    if (!q.exec(sql))
        ADD_FAILURE() << "SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(admin_));
    if (!q.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

}
