/*
 * Gives each test a PostgreSQL database of its own, on the cluster named by PGPORT or on one
 * started for this process. A Company database is cloned from a template that ensureTemplate()
 * builds once per cluster and finds again by a name hashed from the scripts and the program
 * library; other contents start from an empty database. Connections are opened through
 * openAdmin(), which aborts the process when the cluster cannot be reached. The destructor closes
 * the connections handed out and drops the database.
 */
#include "support/TestDatabase.h"
#include "core/db/Globals.h"
#include "core/values/Version.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Runs at process exit. An empty path means no cluster was started here, and clearing it makes a
// second call do nothing.
void stopOwnCluster()
{
    if (g_ownCluster.isEmpty())
        return;
    QProcess::execute("bash", {QStringLiteral(KD_SOURCE_DIR "/tools/test-cluster.sh"), "stop", g_ownCluster});
    g_ownCluster.clear();
}

Server startOwnCluster()
{
    // The process id keeps the clusters of test processes running side by side apart.
    g_ownCluster = QDir::tempPath() + QStringLiteral("/kd-own-pg-%1").arg(::getpid());
    QProcess p;
    p.start("bash", {QStringLiteral(KD_SOURCE_DIR "/tools/test-cluster.sh"), "start", g_ownCluster});
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::atexit(stopOwnCluster);
    QRegularExpression re("PGPORT=(\\d+)");
    const auto m = re.match(out);
    // The script reports its port on standard output: "PGPORT=5433" yields 5433. Without such a
    // line there is no server to test against, so the process stops.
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

bool run(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    ADD_FAILURE() << "SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    return false;
}

// Cloned from template0 because PostgreSQL lets only that template be copied with a different
// encoding or locale.
const QString kCreateEmpty = QStringLiteral(
    "CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'fa-IR' LOCALE 'C.UTF-8'");

// Builds the registry and company 1 in a new database, as a new company is made, and makes it
// the template. Nothing may stay connected to a template while it is cloned, so it takes no
// connections at all once built.
void buildTemplate(QSqlQuery &admin, const QString &name)
{
    // Built under a temporary name and renamed when complete, so a run that dies half way leaves
    // nothing under the final name. A leftover of such a run is dropped first.
    const QString building = name + QStringLiteral("_building");
    run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
    if (!run(admin, kCreateEmpty.arg(building)))
        return;
    bool built = false;
    {
        QTemporaryDir logDir;
        const QString savedBase = BaseDir;
        // Points the global BaseDir at a temporary folder, where the error log is looked for if
        // the build fails. It is put back below on success and failure alike.
        BaseDir = logDir.path() + QLatin1Char('/');
        QSqlDatabase db = openAdmin(QStringLiteral("kdt_template_build"), building);
        {
            UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, kRegistrySchema);
            built = outcome.ok && SchemaUpgrade::stampVersion(db, kRegistrySchema);
            // The fixtures work inside one long open fiscal year, whatever today's year (the seed's)
            // is, so their fixed document dates stay inside it and no login warns of its end;
            // the tests of the warning set the end back.
            QSqlQuery open(db);
            built = built && run(open, QStringLiteral("UPDATE hesab1.fo SET startdate = '1392/01/01', enddate = '1499/12/29' WHERE code = 1"));
        }
        if (!built) {
            QFile log(logDir.filePath(QStringLiteral("log_Error_kavordusem.txt")));
            log.open(QIODevice::ReadOnly);
            ADD_FAILURE() << "the test template could not be built:\n" << log.readAll().toStdString();
        }
        db.close();
        BaseDir = savedBase;
    }
    // Comes after the block so that no copy of the connection is left when it is removed. The
    // session must be closed too, since PostgreSQL will not rename a database that others are
    // connected to.
    QSqlDatabase::removeDatabase(QStringLiteral("kdt_template_build"));
    if (built && run(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name)))
        run(admin, QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false").arg(name));
}

// The template of this executable's scripts, built once per cluster. The test processes of a run
// start together: an advisory lock lets one build it while the others wait. Templates of other
// scripts or another build of the program are dropped.
bool ensureTemplate()
{
    // Remembers success only; after a failed build the next Company database tries again.
    static bool ready = false;
    if (ready)
        return true;
    const QString name = TestDatabase::templateName();
    const QString lockConnection = QStringLiteral("kdt_template_lock");
    {
        // Advisory locks count per database, so all processes must take this one while connected
        // to the same one, postgres. The lock belongs to the session and goes away if the process
        // dies.
        QSqlDatabase db = openAdmin(lockConnection, QStringLiteral("postgres"));
        QSqlQuery q(db);
        run(q, QStringLiteral("SELECT pg_advisory_lock(hashtext('kavordusem test template'))"));
        // Asked only once the lock is held, so a process that waited finds the template the first
        // one built.
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? AND datistemplate"));
        q.addBindValue(name);
        ready = q.exec() && q.next();
        if (!ready) {
            QStringList stale;
            // LIKE narrows the list and this pattern decides, since the names are pasted into
            // statements as they are. It also matches an unfinished "_building" database.
            static const QRegularExpression ours(QStringLiteral("^kdt_tpl_[0-9a-f]+(_building)?$"));
            if (q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'kdt\\_tpl\\_%'")))
                while (q.next())
                    if (ours.match(q.value(0).toString()).hasMatch())
                        stale << q.value(0).toString();
            for (const QString &old : stale) {
                // PostgreSQL refuses to drop a database marked as a template, so the mark comes
                // off first.
                run(q, QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE false").arg(old));
                run(q, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(old));
            }
            buildTemplate(q, name);
            // buildTemplate() returns nothing, so the catalogue is asked whether it succeeded.
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? AND datistemplate"));
            q.addBindValue(name);
            ready = q.exec() && q.next();
        }
        // Reached after a failed build too, so that waiting processes can go on.
        run(q, QStringLiteral("SELECT pg_advisory_unlock(hashtext('kavordusem test template'))"));
    }
    QSqlDatabase::removeDatabase(lockConnection);
    return ready;
}

}

const Server &server()
{
    // Settled on the first call and kept for the whole process. A cluster given by PGPORT is not
    // stopped at exit, because g_ownCluster stays empty.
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

QString TestDatabase::templateName()
{
    // A changed, added, renamed or reordered script gives another hash, hence another name and a
    // fresh template. The first 16 hex digits are kept, making a name of 24 characters.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kProgramVersion.toUtf8());
    for (const QString &script : SchemaBuilder::compiledScripts()) {
        QFile f(QStringLiteral(":/schema/") + script);
        f.open(QIODevice::ReadOnly);
        hash.addData(script.toUtf8());
        hash.addData(f.readAll());
    }
    // What the template build changes after the scripts.
    hash.addData(QByteArrayLiteral("open fiscal year"));
    // A developer's long-lived cluster outlives a rebuild of the builder's own code.
    const QFileInfo library(QStringLiteral(KD_PROGRAM_LIBRARY));
    hash.addData(QByteArray::number(library.lastModified().toMSecsSinceEpoch()));
    return QStringLiteral("kdt_tpl_") + QString::fromLatin1(hash.result().toHex().left(16));
}

TestDatabase::TestDatabase(Contents contents)
{
    // Process id and counter make the name unique, such as kdt_4711_0 and then kdt_4711_1. Neither
    // matches the stale template pattern.
    const int n = g_counter++;
    name_ = QStringLiteral("kdt_%1_%2").arg(::getpid()).arg(n);
    // If the template could not be made, a Company database is created empty instead.
    const bool clone = contents == Contents::Company && ensureTemplate();
    {
        const QString boot = name_ + "_boot";
        {
            QSqlDatabase db = openAdmin(boot, "postgres");
            QSqlQuery q(db);
            run(q, clone ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, templateName())
                         : kCreateEmpty.arg(name_));
        }
        // The inner block has ended, so db and q are gone, as removeDatabase() requires.
        QSqlDatabase::removeDatabase(boot);
    }
    admin_ = name_ + "_admin";
    openAdmin(admin_, name_);
}

TestDatabase::~TestDatabase()
{
    // Passing false fetches the connection without opening it again.
    QSqlDatabase::database(admin_, false).close();
    QSqlDatabase::removeDatabase(admin_);
    for (const QString &c : connections_) {
        // A test may have removed its connection already.
        if (QSqlDatabase::contains(c)) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    }
    const QString drop = name_ + "_drop";
    {
        QSqlDatabase db = openAdmin(drop, "postgres");
        QSqlQuery q(db);
        // FORCE ends sessions still open on the database, which would otherwise block the drop.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    QSqlDatabase::removeDatabase(drop);
}

QSqlDatabase TestDatabase::connect(const QString &connectionName) const
{
    // Remembered so that the destructor can close it before the drop.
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
