// The program's start, from exec to the login form on the screen: this bench runs itself again
// as the program (the same start-up code, on an installation whose options name the company),
// which reports the moment the login form shows; once on an empty company and once on the
// history company (HistoryCompany.h). Medians of the runs are printed.
//   bench_startup [runs]
#include "HistoryCompany.h"
#include "app/Startup.h"
#include "core/db/Globals.h"
#include "core/ui/AppStyle.h"
#include "settings/pas.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reports the login form's first showing on fd 1 and ends the process at once.
class LoginShown : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Tpas *>(watched)) {
            static const char line[] = "shown\n";
            if (::write(1, line, sizeof line - 1) < 0)
                ::_exit(3);
            ::_exit(0);
        }
        return false;
    }
};

int child(int argc, char **argv, const QString &base)
{
    setBaseDirectoryForTests(base);
    QApplication app(argc, argv);
    LoginShown filter;
    app.installEventFilter(&filter);
    applyApplicationLook(app);
    if (!startKavorDusem())
        return 2;
    return app.exec();
}

// One start: milliseconds from exec to the login form, or a negative value when it did not show
// within 60 s.
double start(const QString &base)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        const QByteArray dir = base.toLocal8Bit();
        const char *args[] = {"bench_startup", "--child", dir.constData(), nullptr};
        ::execv("/proc/self/exe", const_cast<char **>(args));
        ::_exit(4);
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char buffer[16] = {};
    const bool shown = ::poll(&p, 1, 60000) == 1 && ::read(fds[0], buffer, sizeof buffer) > 0;
    const double ms = timer.nsecsElapsed() / 1e6;
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return shown && buffer[0] == 's' ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    kdtest::TestDatabase empty(kdtest::Contents::Company);
    kdtest::TestDatabase history(kdtest::Contents::Company);
    if (!bench::fill(empty, false) || !bench::fill(history, true))
        return 1;
    std::vector<double> times[2];
    for (int r = 0; r < runs; ++r) {
        for (int c = 0; c < 2; ++c) {
            kdtest::TestInstallation inst(c == 0 ? &empty : &history);
            const double ms = start(inst.base());
            if (ms < 0) {
                std::fprintf(stderr, "the login form did not show\n");
                return 1;
            }
            times[c].push_back(ms);
        }
    }
    const double e = median(times[0]), h = median(times[1]);
    std::printf("exec to the login form: empty company %.0f ms, history company %.0f ms (medians of %d; goal < 1500 ms "
                "each: %s)\n",
                e, h, runs, e < 1500 && h < 1500 ? "met" : "not met");
    return 0;
}
