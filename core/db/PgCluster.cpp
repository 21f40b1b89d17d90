/*
 * Runs a private PostgreSQL server for one installation by driving the installed initdb and pg_ctl
 * as child processes. The constructor settles where data and socket live, start() creates the
 * cluster if its folder holds none, writes the settings and launches the server, and
 * prepareDatabase() then connects over the socket to make the login role and database. The server
 * must therefore be running before prepareDatabase() is called. When the program runs as root, the
 * server tools go through runAsOwner() as the postgres user, and the files made for them are
 * handed over by giveToOwner().
 */
#include "core/db/PgCluster.h"
#include "core/values/Wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Unix socket path holds at most 107 bytes, ".s.PGSQL.5432" included.
constexpr int kMaxSocketDir = 90;

// Twelve hex digits (48 bits) of the SHA-1 make a short folder name that stays the same from run
// to run, so a later start finds the same cluster again.
QString hashOf(const QString &s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

}

// The path is cleaned first so that "/a/data1" and "/a/data1/" give the same hash and hence the
// same cluster.
PgCluster::PgCluster(const QString &dataFolder) : dataFolder_(QDir::cleanPath(dataFolder))
{
    asRoot_ = ::geteuid() == 0;
    dataDir_ = dataFolder_ + QStringLiteral("/pgdata");
    socketDir_ = dataFolder_ + QStringLiteral("/pgsocket");
    if (asRoot_) {
        // The server runs as the postgres user, which must reach the folder; a folder under a
        // private home is not reachable, so the cluster then lives in the system's data folder.
        QProcess probe;
        // On a folder, "test -x" asks whether the user may pass through it, and it has to be asked
        // as postgres because root passes everywhere.
        probe.start(QStringLiteral("runuser"), {"-u", "postgres", "--", "test", "-x", dataFolder_});
        Wait::forProcess(probe, 10000);
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            // The hash in the path keeps two installations on one machine in separate clusters.
            const QString home = QStringLiteral("/var/lib/kavordusem/") + hashOf(dataFolder_);
            dataDir_ = home + QStringLiteral("/pgdata");
            socketDir_ = home + QStringLiteral("/pgsocket");
        }
    }
    // Measured in UTF-8 bytes, since a Persian letter in the path takes two. At the limit, 90
    // bytes plus a slash and the 13 of ".s.PGSQL.5432" make 104, within 107; the replacement under
    // /tmp is 28 bytes long.
    if (socketDir_.toUtf8().size() > kMaxSocketDir)
        socketDir_ = QStringLiteral("/tmp/kavordusem-") + hashOf(dataDir_);
}

QString PgCluster::binDir()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers because as text "9" would sort after "10"; the loop below then walks
    // from the highest version down.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        const QString bin = lib.filePath(*it + QStringLiteral("/bin"));
        // A version folder can hold client tools alone, so pg_ctl is what shows that a server is
        // installed there.
        if (QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

QString PgCluster::tool(const QString &name)
{
    const QString dir = binDir();
    // Without a server folder the bare name is returned, leaving the search along the PATH to
    // whoever starts it.
    return dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
}

bool PgCluster::validRoleName(const QString &name)
{
    // One leading character plus up to 62 more gives 63, PostgreSQL's limit for an identifier in
    // bytes; the permitted characters take one byte each. Database names are held to the same
    // pattern.
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// True means the program finished in time with exit code 0. When it could not be started there is
// no output to read, so `output` then receives the process error instead.
bool PgCluster::runAsOwner(const QString &program, const QStringList &args, QString *output, int timeoutMs) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The postgres user may have no access to the folder the program was started from, so the
    // tools run in the temporary folder.
    p.setWorkingDirectory(QDir::tempPath());
    if (asRoot_) // initdb, pg_ctl and postgres refuse to run as root
        p.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", program} + args);
    else
        p.start(program, args);
    // A tool still running at the time-out is ended (core/values/Wait.h).
    const Wait::Result r = Wait::forProcess(p, timeoutMs);
    if (output)
        *output = r == Wait::Result::Failed && p.error() == QProcess::FailedToStart ? p.errorString()
                                                                                     : QString::fromLocal8Bit(p.readAll());
    return r == Wait::Result::Done && p.exitCode() == 0;
}

void PgCluster::giveToOwner(const QString &path) const
{
    // Without root the server runs as the current user, who already owns what this class creates.
    if (!asRoot_)
        return;
    QProcess chown;
    chown.start(QStringLiteral("chown"), {"-R", "postgres:postgres", path});
    Wait::forProcess(chown, 60000);
}

bool PgCluster::initialise(QString *error)
{
    QDir().mkpath(QFileInfo(dataDir_).absolutePath());
    QDir().mkpath(dataDir_);
    ::chmod(QFile::encodeName(dataDir_).constData(), 0700);
    // The folder was made by root, so it has to change hands before initdb runs as postgres and
    // fills it.
    giveToOwner(dataDir_);
    QString out;
    // Socket connections need no password, which is how prepareDatabase() gets in as postgres
    // before any password exists; TCP connections must give one.
    if (!runAsOwner(binDir() + QStringLiteral("/initdb"),
                    {"-D", dataDir_, "-U", "postgres", "--auth-local=trust", "--auth-host=scram-sha-256",
                     "-E", "UTF8", "--locale=C.UTF-8"},
                    &out, 120000)) {
        if (error) *error = out;
        return false;
    }
    // The program's own settings come from an included file rewritten at every start.
    QFile conf(dataDir_ + QStringLiteral("/postgresql.conf"));
    // Appended at the end because the last value of a setting wins, so the included file overrides
    // what initdb wrote above it. The server also starts when that file does not exist.
    if (conf.open(QIODevice::Append | QIODevice::Text))
        conf.write("\ninclude_if_exists = 'kavordusem.conf'\n");
    return true;
}

void PgCluster::writeConfig(bool listenOnLan) const
{
    QFile conf(dataDir_ + QStringLiteral("/kavordusem.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QString text;
    // An empty address list turns TCP off, leaving the socket as the one way in.
    text += QStringLiteral("listen_addresses = '%1'\n").arg(listenOnLan ? QStringLiteral("*") : QString());
    text += QStringLiteral("port = %1\n").arg(port_);
    text += QStringLiteral("unix_socket_directories = '%1'\n").arg(socketDir_);
    // Trust on the socket is safe only because nobody but the owner may open it.
    text += QStringLiteral("unix_socket_permissions = 0700\n");
    conf.write(text.toUtf8());
    conf.close();
    giveToOwner(conf.fileName());
}

bool PgCluster::isRunning() const
{
    if (!QFile::exists(dataDir_ + QStringLiteral("/PG_VERSION")))
        return false;
    // pg_ctl status exits with 0 when a server runs on this data folder and with another code when
    // none does.
    return runAsOwner(binDir() + QStringLiteral("/pg_ctl"), {"status", "-D", dataDir_}, nullptr, 10000);
}

bool PgCluster::start(bool listenOnLan, QString *error)
{
    if (binDir().isEmpty()) {
        if (error) *error = QStringLiteral("PostgreSQL server binaries not found");
        return false;
    }
    if (!QFile::exists(dataDir_ + QStringLiteral("/PG_VERSION")) && !initialise(error))
        return false;
    // A running server keeps the settings it was started with, so a changed `listenOnLan` takes
    // effect only after stop() and another start().
    if (isRunning())
        return true;
    // The server does not create its socket folder, and one under /tmp can disappear between runs,
    // so it is made before each launch.
    QDir().mkpath(socketDir_);
    ::chmod(QFile::encodeName(socketDir_).constData(), 0700);
    giveToOwner(socketDir_);
    writeConfig(listenOnLan);
    QString out;
    // With -w pg_ctl returns once the server accepts connections or after 60 seconds; the outer
    // limit of 90 seconds lets it report its own failure first. The server's messages go to
    // server.log.
    if (!runAsOwner(binDir() + QStringLiteral("/pg_ctl"),
                    {"start", "-D", dataDir_, "-w", "-t", "60", "-l", dataDir_ + QStringLiteral("/server.log")},
                    &out, 90000)) {
        if (error) *error = out;
        return false;
    }
    return true;
}

bool PgCluster::stop()
{
    // A server that is not running counts as stopped, so calling this twice does no harm.
    if (!isRunning())
        return true;
    return runAsOwner(binDir() + QStringLiteral("/pg_ctl"), {"stop", "-D", dataDir_, "-m", "fast", "-w", "-t", "60"},
                      nullptr, 90000);
}

// Each object is looked up before it is created, so this can be repeated at every start. An
// existing role gets the given password again, while an empty password leaves the stored one
// alone.
bool PgCluster::prepareDatabase(const QString &role, const QString &password, const QString &database,
                                QString *error)
{
    if (!validRoleName(role) || !validRoleName(database)) {
        if (error) *error = QStringLiteral("invalid role or database name");
        return false;
    }
    // Qt replaces a connection when its name is used again, so each call takes a fresh one.
    const QString name = QStringLiteral("kd_bootstrap_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A host that begins with a slash is taken as a socket folder; the port then selects the
        // socket file inside it.
        db.setHostName(socketDir_);
        db.setPort(port_);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            if (error) *error = db.lastError().text();
            ok = false;
        } else {
            QSqlQuery q(db);
            // Once a statement fails, `ok` stays false and the steps below are skipped. All steps
            // share `q`, so a result has to be read before the next run() replaces it.
            auto run = [&](const QString &sql, const QVariantList &binds = {}) {
                bool done = false;
                if (binds.isEmpty()) {
                    done = q.exec(sql); // utility statements cannot be prepared
                } else {
                    q.prepare(sql);
                    for (const QVariant &v : binds)
                        q.addBindValue(v);
                    done = q.exec();
                }
                if (!done) {
                    if (error) *error = q.lastError().text();
                    ok = false;
                }
                return ok;
            };
            // Names were checked above; utility statements cannot take bound identifiers, so the
            // statement text is built by the server's own quoting.
            run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role});
            if (ok && !q.next()) {
                run(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEROLE', ?::text)"), {role});
                if (ok && q.next())
                    run(q.value(0).toString());
            }
            if (ok && !password.isEmpty()) {
                run(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', ?::text, ?::text)"), {role, password});
                if (ok && q.next()) {
                    const QString statement = q.value(0).toString();
                    run(statement);
                }
            }
            if (ok) {
                run(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {database});
                if (ok && !q.next()) {
                    // template0 is required because encoding and locale may differ from those of
                    // the default template. The doubled quotes become single ones in the text
                    // format() returns.
                    run(QStringLiteral("SELECT format('CREATE DATABASE %I OWNER %I TEMPLATE template0 ENCODING ''UTF8'' "
                                       "LOCALE_PROVIDER icu ICU_LOCALE ''fa-IR'' LOCALE ''C.UTF-8''', ?::text, ?::text)"),
                        {database, role});
                    if (ok && q.next())
                        run(q.value(0).toString());
                }
            }
        }
        db.close();
    }
    // Qt wants every object using a connection gone before it is removed, which is why `db` and
    // `q` live in the inner block.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
