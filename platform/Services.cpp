#include "platform/Services.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace Services {

namespace {

int systemctl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("systemctl"), args);
    if (!p.waitForStarted(3000))
        return -1;
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool systemdUnit(const Unit &u)
{
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir() && systemctl({QStringLiteral("cat"), u.name + QStringLiteral(".service")}) == 0;
}

pid_t pidOf(const Unit &u)
{
    QFile f(u.pidFile);
    if (u.pidFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(f.readAll().trimmed().toLongLong());
}

bool alive(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == 0;
}

}

State state(const Unit &u)
{
    if (systemdUnit(u))
        return systemctl({QStringLiteral("is-active"), QStringLiteral("--quiet"), u.name + QStringLiteral(".service")}) == 0 ? Running : Stopped;
    if (alive(pidOf(u)))
        return Running;
    return QFileInfo(u.program).isExecutable() ? Stopped : NotInstalled;
}

bool start(const Unit &u, QString *error)
{
    if (systemdUnit(u)) {
        if (systemctl({QStringLiteral("start"), u.name + QStringLiteral(".service")}) == 0)
            return true;
        if (error)
            *error = QStringLiteral("systemctl start ") + u.name;
        return false;
    }
    if (!QFileInfo(u.program).isExecutable()) {
        if (error)
            *error = u.program;
        return false;
    }
    if (alive(pidOf(u)))
        return true;
    QFile::remove(u.pidFile);
    qint64 pid = 0;
    if (!QProcess::startDetached(u.program, u.arguments, QString(), &pid)) {
        if (error)
            *error = u.program;
        return false;
    }
    return true;
}

bool stop(const Unit &u, int waitMs)
{
    if (systemdUnit(u))
        return systemctl({QStringLiteral("stop"), u.name + QStringLiteral(".service")}) == 0;
    const pid_t pid = pidOf(u);
    if (!alive(pid))
        return true;
    ::kill(pid, SIGTERM);
    QDeadlineTimer deadline(waitMs);
    while (alive(pid) && !deadline.hasExpired())
        QThread::msleep(50);
    return !alive(pid);
}

}
