/*
 * Carries SIGTERM, SIGINT and SIGHUP into the event loop: the handler writes a byte to one end of
 * a socket pair, and a notifier on the other end emits terminateRequested().
 */
#include "platform/TermSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
TermSignal *g_instance = nullptr;

void onSignal(int)
{
    // Only async-signal-safe calls such as write() may run here, so no Qt call is made.
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_fds[0], &c, 1);
}
}

TermSignal::TermSignal(QObject *parent) : QObject(parent)
{
    g_instance = this;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_fds[1], &c, 1);
        emit terminateRequested();
    });
    // Installed last, when the sockets exist; without them the default actions stay.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

TermSignal::~TermSignal()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TermSignal *TermSignal::instance() { return g_instance; }
