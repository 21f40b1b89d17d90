/*
 * Runs PostgreSQL's command-line clients as child processes against the server of a database
 * connection. targetOf() copies the connection's address and login, path() chooses the binary, and
 * run() joins them into a command, waits for it and returns its output and success. serverMajor()
 * supplies the version by which path() can match the tool to the server.
 */
#include "core/db/PgTools.h"
#include "core/db/TextLog.h"
#include "core/values/Wait.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>

namespace PgTools {

Target targetOf(const QSqlDatabase &db)
{
    return {db.hostName(), db.port(), db.userName(), db.password(), db.databaseName()};
}

QString path(const QString &tool, int major)
{
    const QString root = QStringLiteral("/usr/lib/postgresql/");
    // The server's own version comes first because pg_dump refuses a server newer than itself.
    if (major > 0) {
        const QString own = root + QString::number(major) + QStringLiteral("/bin/") + tool;
        if (QFileInfo(own).isExecutable())
            return own;
    }
    QStringList versions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Numeric order puts 9 before 10, so the reverse walk below meets the newest version first.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString candidate = root + *it + QStringLiteral("/bin/") + tool;
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    const QString onPath = QStandardPaths::findExecutable(tool);
    return onPath.isEmpty() ? tool : onPath;
}

int serverMajor(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // The setting is one number, for example 160004, and dividing by 10000 leaves 16.
    if (q.exec(QStringLiteral("SELECT current_setting('server_version_num')::int / 10000")) && q.next())
        return q.value(0).toInt();
    return 0;
}

// `target.database` is not turned into an option here, so a caller whose tool needs it must name
// it in `args`.
Run run(const QString &tool, const Target &target, const QStringList &args, int timeoutMs, int major)
{
    QStringList options;
    if (!target.host.isEmpty())
        options << QStringLiteral("-h") << target.host;
    if (target.port > 0)
        options << QStringLiteral("-p") << QString::number(target.port);
    if (!target.user.isEmpty())
        options << QStringLiteral("-U") << target.user;
    // Never ask for a password on a terminal nobody watches.
    options << QStringLiteral("-w");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password inherited from the program's own environment must not be sent to this target,
    // least of all when the target has none.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!target.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), target.password);
    p.setProcessEnvironment(env);
    p.start(path(tool, major), options + args);

    Run r;
    const Wait::Result waited = Wait::forProcess(p, timeoutMs);
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    r.error = QString::fromUtf8(p.readAllStandardError()).simplified();
    r.timedOut = waited == Wait::Result::TimedOut;
    r.ok = waited == Wait::Result::Done && p.exitCode() == 0;
    if (r.timedOut)
        r.message = Wait::timedOutText(QStringLiteral("اجراي ") + tool);
    // Every run that is not ok is logged, whether it timed out, failed to start or returned an
    // error code.
    if (!r.ok)
        writeTextLog(QStringLiteral("pg tools"), tool + QStringLiteral(": ") + (r.timedOut ? QStringLiteral("timed out ") : QString())
                                                     + r.error + QLatin1Char(' ') + p.errorString());
    return r;
}

}
