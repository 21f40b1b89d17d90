// Peers of the program's devices stood in for on this machine: a pseudo-terminal pair for a
// serial device (card terminals, scales, modems) and a TCP server on 127.0.0.1 for a network one.
// A peer is a small state machine stepped by PeerClock inside the program's own waits, on the
// test's thread: what it answers, and when, is decided by the test alone, and every pause and
// time-out of the program passes at once on the clock. Each peer stops by itself after a bounded
// number of steps.
#pragma once

#include "core/values/Clock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kdtest {

// The peer's end of a link: what the program wrote, and what the peer answers.
class PeerLink {
public:
    // What came since the last take, and everything that came so far.
    QByteArray take();
    const QByteArray &received() const { return all_; }
    void send(const QByteArray &bytes) { out_ += bytes; }
    // Ends the connection (a network peer) after what was sent.
    void hangUp() { hangUp_ = true; }
    // Milliseconds on the program's clock since the peer started.
    qint64 elapsedMs() const;

    // The harness's side.
    void arrived(const QByteArray &bytes) { pending_ += bytes, all_ += bytes; }
    QByteArray takeOutgoing();
    bool hangingUp() const { return hangUp_; }
    void started(const QDateTime &at) { start_ = at; }

private:
    QByteArray pending_, all_, out_;
    bool hangUp_ = false;
    QDateTime start_;
};

using PeerMachine = std::function<void(PeerLink &)>;

class SteppedPeer {
public:
    virtual ~SteppedPeer() = default;
    virtual void step() = 0;
};

// The program's clock while peers answer: a manual clock that steps every peer before each slice
// of a wait, then lets the device see what came.
class PeerClock : public ManualClock {
public:
    explicit PeerClock(const QDateTime &start = QDateTime(QDate(2025, 3, 21), QTime(10, 0)));
    ~PeerClock() override;
    void block(const std::function<bool(int ms)> &block, int ms) override;
    void attach(SteppedPeer *peer) { peers_.append(peer); }
    void detach(SteppedPeer *peer) { peers_.removeAll(peer); }

private:
    QList<SteppedPeer *> peers_;
};

// A serial device: the program opens device(); the peer holds the other end.
class PtyPeer : public SteppedPeer {
public:
    PtyPeer(PeerClock &clock, PeerMachine machine, int maxSteps = 100000);
    ~PtyPeer() override;
    QString device() const { return device_; }
    const PeerLink &link() const { return link_; }
    void step() override;

private:
    PeerClock &clock_;
    PeerMachine machine_;
    PeerLink link_;
    int master_ = -1, slave_ = -1, steps_ = 0, maxSteps_;
    QString device_;
};

// A network device on 127.0.0.1: each connection gets a fresh link and the same machine.
class LoopbackPeer : public SteppedPeer {
public:
    LoopbackPeer(PeerClock &clock, PeerMachine machine, int maxSteps = 100000);
    ~LoopbackPeer() override;
    int port() const;
    // The links of the connections so far, in order.
    const QList<std::shared_ptr<PeerLink>> &links() const { return links_; }
    void step() override;

private:
    PeerClock &clock_;
    PeerMachine machine_;
    std::unique_ptr<QTcpServer> server_;
    QList<QTcpSocket *> sockets_;
    QList<std::shared_ptr<PeerLink>> links_;
    int steps_ = 0, maxSteps_;
};

// A port on 127.0.0.1 that nothing listens on (for "no server").
int closedLoopbackPort();

}
