/*
 * Simulates devices on the test's own thread. When the program waits, PeerClock::block() steps
 * each attached peer, gives the kernel a real millisecond, then moves the manual time on by the
 * whole slice. A step passes arrived bytes to the peer's link, runs its machine on it and writes
 * out what the machine queued. Peers attach and detach themselves through a reference to the
 * clock, so the clock must outlive them.
 */
#include "support/PeerHarness.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kdtest {

QByteArray PeerLink::take()
{
    QByteArray b;
    b.swap(pending_);
    return b;
}

QByteArray PeerLink::takeOutgoing()
{
    QByteArray b;
    b.swap(out_);
    return b;
}

qint64 PeerLink::elapsedMs() const { return start_.msecsTo(Clock::currentDateTime()); }

PeerClock::PeerClock(const QDateTime &start) : ManualClock(start) { Clock::install(this); }

PeerClock::~PeerClock()
{
    // Another clock may have been installed since; that one is left in place.
    if (&Clock::current() == this)
        Clock::install(nullptr);
}

void PeerClock::block(const std::function<bool(int)> &block, int ms)
{
    // Loops over a copy of the list, so attaching or detaching during a step leaves this iteration
    // intact.
    for (SteppedPeer *p : QList<SteppedPeer *>(peers_))
        p->step();
    // A millisecond of real time lets the kernel pass what a peer wrote (a loopback handshake).
    block(1);
    advance(ms);
}

PtyPeer::PtyPeer(PeerClock &clock, PeerMachine machine, int maxSteps) : clock_(clock), machine_(std::move(machine)), maxSteps_(maxSteps)
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return;
    termios t{};
    tcgetattr(slave_, &t);
    // Raw mode stops the terminal layer from echoing or rewriting bytes, which would spoil a
    // binary protocol.
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // step() reads until nothing is left, which would hang on a blocking descriptor.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    device_ = QString::fromLocal8Bit(name);
    link_.started(clock.now());
    clock_.attach(this);
}

PtyPeer::~PtyPeer()
{
    clock_.detach(this);
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyPeer::step()
{
    if (master_ < 0 || ++steps_ > maxSteps_)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        link_.arrived(QByteArray(buf, int(n)));
    }
    // Runs even when nothing arrived, so a machine can answer late by elapsedMs().
    machine_(link_);
    const QByteArray out = link_.takeOutgoing();
    for (qsizetype done = 0; done < out.size();) {
        const ssize_t n = ::write(master_, out.constData() + done, size_t(out.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}

LoopbackPeer::LoopbackPeer(PeerClock &clock, PeerMachine machine, int maxSteps)
    : clock_(clock), machine_(std::move(machine)), server_(std::make_unique<QTcpServer>()), maxSteps_(maxSteps)
{
    server_->listen(QHostAddress::LocalHost, 0);
    clock_.attach(this);
}

LoopbackPeer::~LoopbackPeer()
{
    clock_.detach(this);
    for (QTcpSocket *s : sockets_)
        delete s;
}

int LoopbackPeer::port() const { return server_->serverPort(); }

void LoopbackPeer::step()
{
    if (++steps_ > maxSteps_) {
        server_->close();
        return;
    }
    server_->waitForNewConnection(0);
    while (QTcpSocket *s = server_->nextPendingConnection()) {
        s->setParent(nullptr);
        sockets_.append(s);
        links_.append(std::make_shared<PeerLink>());
        links_.last()->started(clock_.now());
    }
    for (int i = 0; i < sockets_.size(); ++i) {
        QTcpSocket *s = sockets_[i];
        PeerLink &link = *links_[i];
        // Closed sockets stay in the list, since sockets_ and links_ are paired by index.
        if (s->state() != QAbstractSocket::ConnectedState)
            continue;
        s->waitForReadyRead(0);
        link.arrived(s->readAll());
        machine_(link);
        const QByteArray out = link.takeOutgoing();
        if (!out.isEmpty()) {
            s->write(out);
            s->waitForBytesWritten(100);
        }
        if (link.hangingUp())
            s->disconnectFromHost();
    }
}

int closedLoopbackPort()
{
    // Port 0 lets the system pick a free port, which is released again before its number is
    // returned.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}
