// The PostgreSQL client tools (pg_dump, pg_restore, psql): found beside the installed server,
// started with the connection's address and user, the password handed over only through the
// child's environment (never on its command line), and waited for with a time-out.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace PgTools {

// Where a tool connects: the host (or socket folder), port, role, password and database.
struct Target {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};
// The target of an open connection.
Target targetOf(const QSqlDatabase &db);

// The tool of the server's own major version (/usr/lib/postgresql/<major>/bin), else of the
// newest installed version, else the one on the PATH.
QString path(const QString &tool, int serverMajor = 0);
// The connected server's major version; 0 when it cannot be read.
int serverMajor(QSqlDatabase &db);

struct Run {
    bool ok = false;
    bool timedOut = false;
    QString output;   // standard output
    QString error;    // standard error, for the error log
    QString message;  // for the user when not ok: the time-out, else empty (the caller's own)
};

// Runs `tool` with the target's connection options in front of `args`.
Run run(const QString &tool, const Target &target, const QStringList &args, int timeoutMs, int serverMajor = 0);

// Time-outs of the tools' runs. A backup or restore of a large company takes minutes.
inline constexpr int kListTimeoutMs = 60 * 1000;
inline constexpr int kDumpTimeoutMs = 2 * 60 * 60 * 1000;

}
