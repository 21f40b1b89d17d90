/*
 * Runs background programs in one of two ways. Where the user's systemd answers, start() writes a
 * unit file and drives systemctl; otherwise it launches a detached child, and a timer in
 * Supervisor brings that child up again when it ends. state() and stop() take the systemd way only
 * if the unit file also exists, and else go by the PID file. The calls block while they wait for
 * systemctl or for a process to end.
 */
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

namespace Services {

namespace {

// How often a supervised child is looked at, and how long it is left down after it ended
// several times in a row.
constexpr int kSuperviseMs = 2000;
// The fifth quick end in a row starts the rest. The window below is both the length of that rest
// and the age under which an end counts as quick.
constexpr int kQuickEnds = 5;
constexpr qint64 kRestWindowMs = 60000;

// Returns systemctl's exit code, 0 being success. -1 stands for not started within 3 s, not
// finished within 15 s (it is killed then) or crashed.
int systemctl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + args);
    if (!p.waitForStarted(3000))
        return -1;
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// systemd runs and this user's service manager answers.
bool userManager()
{
    // Asked once per run and kept. The folder test comes first, so systemctl is not called where
    // systemd does not run.
    static const bool answers = QFileInfo(QStringLiteral("/run/systemd/system")).isDir()
                                && systemctl({QStringLiteral("show-environment")}) == 0;
    return answers;
}

QString unitFile(const Unit &u)
{
    return QDir::homePath() + QStringLiteral("/.config/systemd/user/") + u.name + QStringLiteral(".service");
}

pid_t pidOf(const Unit &u)
{
    // 0 stands for no PID: an empty path, an unreadable file or text that is not a number. alive()
    // answers false for it.
    QFile f(u.pidFile);
    if (u.pidFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(f.readAll().trimmed().toLongLong());
}

bool alive(pid_t pid)
{
    // Signal 0 only tests for the process. Zero and negative numbers must be kept out, as kill()
    // takes them for process groups.
    return pid > 0 && ::kill(pid, 0) == 0;
}

// One word of ExecStart: quoted, its backslashes and quotes escaped, and systemd's own
// specifiers and variables written as plain characters.
QString execWord(const QString &w)
{
    QString out;
    // The extra character goes ahead of the one it protects: 50% becomes "50%%" and $HOME becomes
    // "$$HOME".
    for (const QChar c : w) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        else if (c == u'$')
            out += u'$';
        out += c;
    }
    return u'"' + out + u'"';
}

// The children started here and watched while the program runs.
class Supervisor : public QObject {
public:
    static Supervisor &instance()
    {
        // The application object owns the supervisor and deletes it; the QPointer then turns null
        // instead of dangling.
        static QPointer<Supervisor> one;
        if (!one)
            one = new Supervisor(QCoreApplication::instance());
        return *one;
    }
    bool launch(const Unit &u, QString *error)
    {
        // An entry already there is reused, so its count of quick ends and its rest carry over.
        Watched &w = watched_[u.name];
        w.unit = u;
        w.stopped = false;
        if (!spawn(w, error))
            return false;
        if (!timer_.isActive())
            timer_.start();
        return true;
    }
    void release(const Unit &u) { watched_.remove(u.name); }
    pid_t started(const Unit &u) const { return watched_.contains(u.name) ? watched_.value(u.name).pid : 0; }

private:
    struct Watched {
        Unit unit;
        pid_t pid = 0;
        bool stopped = false;
        int quickEnds = 0;
        // Set at each start to run out after kRestWindowMs; once expired, the child's last start
        // is at least that long ago.
        QDeadlineTimer since{QDeadlineTimer::Forever};
        // Expired from the outset, so a new child is not held back.
        QDeadlineTimer restUntil{0};
    };
    explicit Supervisor(QObject *parent) : QObject(parent)
    {
        timer_.setInterval(kSuperviseMs);
        connect(&timer_, &QTimer::timeout, this, &Supervisor::look);
    }
    static bool spawn(Watched &w, QString *error)
    {
        if (!QFileInfo(w.unit.program).isExecutable()) {
            if (error)
                *error = w.unit.program;
            return false;
        }
        // A number left from an earlier run may belong to another process by now, and would make
        // the child look alive.
        QFile::remove(w.unit.pidFile);
        qint64 pid = 0;
        if (!QProcess::startDetached(w.unit.program, w.unit.arguments, QString(), &pid)) {
            if (error)
                *error = w.unit.program;
            return false;
        }
        w.pid = pid_t(pid);
        w.since = QDeadlineTimer(kRestWindowMs);
        return true;
    }
    void look()
    {
        for (Watched &w : watched_) {
            // Either PID will do: the one startDetached gave, or the one the child wrote, which
            // differs if the program forks again.
            if (w.stopped || alive(w.pid) || alive(pidOf(w.unit)) || !w.restUntil.hasExpired())
                continue;
            // Ended without a stop: up again, unless it keeps ending at once.
            w.quickEnds = w.since.hasExpired() ? 1 : w.quickEnds + 1;
            // A child that ends right after each start is brought up four times; its fifth end
            // sets the count to 0 and leaves it down for 60 s. An end after a longer life starts
            // the count at 1.
            if (w.quickEnds >= kQuickEnds) {
                w.quickEnds = 0;
                w.restUntil = QDeadlineTimer(kRestWindowMs);
                continue;
            }
            spawn(w, nullptr);
        }
    }
    QHash<QString, Watched> watched_;
    QTimer timer_;
};

// A unit file that already holds this text is left alone, with no daemon-reload.
bool installUserUnit(const Unit &u, QString *error)
{
    const QByteArray text = userUnitText(u).toUtf8();
    QFile current(unitFile(u));
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return true;
    QDir().mkpath(QFileInfo(unitFile(u)).absolutePath());
    // QSaveFile writes beside the target and renames at commit(), so a half-written unit does not
    // take its place.
    QSaveFile f(unitFile(u));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        if (error)
            *error = unitFile(u);
        return false;
    }
    // systemd goes on using the old text until it is told to reload.
    return systemctl({QStringLiteral("daemon-reload")}) == 0;
}

}

QString userUnitText(const Unit &u)
{
    QStringList exec{execWord(u.program)};
    for (const QString &a : u.arguments)
        exec << execWord(a);
    // Both values go in through one arg() call, so a percent sign and digit inside them is not
    // taken for a placeholder.
    return QStringLiteral("[Unit]\nDescription=%1\n\n[Service]\nExecStart=%2\nRestart=on-failure\nRestartSec=5\n\n"
                          "[Install]\nWantedBy=default.target\n")
        .arg(u.name, exec.join(u' '));
}

State state(const Unit &u)
{
    // Only exit code 0 means running; a systemctl that failed or timed out reads as Stopped.
    if (userManager() && QFileInfo::exists(unitFile(u)))
        return systemctl({QStringLiteral("is-active"), QStringLiteral("--quiet"), u.name + QStringLiteral(".service")}) == 0 ? Running
                                                                                                                          : Stopped;
    // Running once the child wrote its PID file: it does when it is ready.
    if (alive(pidOf(u)))
        return Running;
    return QFileInfo(u.program).isExecutable() ? Stopped : NotInstalled;
}

bool start(const Unit &u, QString *error)
{
    if (userManager()) {
        const QString service = u.name + QStringLiteral(".service");
        if (installUserUnit(u, error) && systemctl({QStringLiteral("enable"), service}) == 0
            && systemctl({QStringLiteral("start"), service}) == 0)
            return true;
        // A failed write has already named the file; this fills in for the steps that leave no
        // text.
        if (error && error->isEmpty())
            *error = QStringLiteral("systemctl --user start ") + u.name;
        return false;
    }
    // A child left from an earlier run counts as started and is not put under supervision.
    if (alive(pidOf(u)))
        return true;
    return Supervisor::instance().launch(u, error);
}

bool stop(const Unit &u, int waitMs)
{
    if (userManager() && QFileInfo::exists(unitFile(u)))
        return systemctl({QStringLiteral("stop"), u.name + QStringLiteral(".service")}) == 0;
    const pid_t started = Supervisor::instance().started(u);
    // Forgotten before the signal is sent, or the timer could start the child again. The PID is
    // fetched first because it goes with the entry.
    Supervisor::instance().release(u);
    // The child's own file comes first; the PID from the launch serves while that file is not
    // written yet.
    pid_t pid = pidOf(u);
    if (!alive(pid))
        pid = started;
    if (!alive(pid))
        return true;
    ::kill(pid, SIGTERM);
    // Blocks the calling thread in steps of 50 ms. No stronger signal follows, so false means the
    // process is still there.
    QDeadlineTimer deadline(waitMs);
    while (alive(pid) && !deadline.hasExpired())
        QThread::msleep(50);
    return !alive(pid);
}

}
