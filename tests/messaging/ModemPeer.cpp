/*
 * Plays the modem's side of an AT conversation over a pseudo-terminal. The loop thread writes out
 * the queued bytes, polls for input, cuts what arrives into commands and passes each one to
 * line(), which queues its answer with say(); the answer leaves on the loop's next pass. The
 * test's thread fills the SIM, queues notices and reads the records meanwhile, so the queues, the
 * SIM and the records are shared under mutex_. The descriptor has to outlive the thread, which is
 * why the destructor joins before it closes.
 */
#include "ModemPeer.h"
#include "core/values/AtFrames.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace kdtest {

// On failure the peer stays constructed with master_ at -1, an empty device name and no thread, so
// a test has to check ready() first.
ModemPeer::ModemPeer()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The other end of a pseudo-terminal cannot be opened until grantpt and unlockpt have both
    // succeeded.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
        return;
    }
    // ptsname() returns a static buffer, so the name is copied at once. The thread starts in the
    // body, when the members declared after thread_ are already initialised.
    device_ = QString::fromLocal8Bit(ptsname(master_));
    thread_ = std::thread([this] { loop(); });
}

ModemPeer::~ModemPeer()
{
    // Stop, join, close, in this order: closing first would leave the loop polling a descriptor
    // number that may already belong to something else.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
}

void ModemPeer::store(int index, const QString &phone, const QString &stamp, const QString &text)
{
    std::lock_guard lock(mutex_);
    // A message already at this index is replaced.
    sim_.insert(index, {phone, stamp, text});
}

void ModemPeer::announce(int index)
{
    std::lock_guard lock(mutex_);
    // Only queued here, and not checked against the SIM, so a test can announce an index that
    // holds nothing.
    outgoing_ += "\r\n+CMTI: \"SM\"," + QByteArray::number(index) + "\r\n";
}

void ModemPeer::requirePin(const QString &pin)
{
    std::lock_guard lock(mutex_);
    pin_ = pin;
    // A PIN that is not empty locks the SIM again, even after an earlier one was accepted.
    pinOk_ = pin.isEmpty();
}

void ModemPeer::onDelete(std::function<void(int)> f)
{
    std::lock_guard lock(mutex_);
    // The callback runs with mutex_ held, and that mutex is not recursive: calling stored(),
    // announce() or another locking method of this peer from it would deadlock.
    onDelete_ = std::move(f);
}

QStringList ModemPeer::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

QList<int> ModemPeer::stored() const
{
    std::lock_guard lock(mutex_);
    // The keys of a QMap, so ascending by index and not in the order of storing.
    return sim_.keys();
}

QList<int> ModemPeer::deleted() const
{
    std::lock_guard lock(mutex_);
    return deleted_;
}

// Takes no lock itself: line() calls it with mutex_ already held.
void ModemPeer::say(const QByteArray &text) { outgoing_ += text; }

void ModemPeer::loop()
{
    // Bounded: two minutes at the most, by the wall clock. While the program's end is closed the
    // poll reports a hang-up at once, so the loop sleeps its slice then instead of counting it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        {
            // Held for the writing only, so the poll below does not keep the test's thread from
            // queueing or reading.
            std::lock_guard lock(mutex_);
            while (!outgoing_.isEmpty()) {
                const ssize_t n = ::write(master_, outgoing_.constData(), size_t(outgoing_.size()));
                if (n <= 0)
                    break;
                // A short write drops just the bytes that went out; the rest stays in front for
                // the next turn.
                outgoing_.remove(0, n);
            }
        }
        pollfd p{master_, POLLIN, 0};
        // The slice of 20 ms limits how long a queued notice or the stop flag waits to be noticed.
        const int ready = ::poll(&p, 1, 20);
        if (ready > 0 && !(p.revents & POLLIN))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;   // the program's end is not open (yet, or any more)
        std::lock_guard lock(mutex_);
        pending_.append(buf, n);
        for (;;) {
            // The end mark is chosen anew on each turn, because line() may have changed inText_:
            // when a send and its text arrive in one read, the first cut is at the carriage return
            // and the second at Ctrl-Z.
            const qsizetype end = pending_.indexOf(inText_ ? '\x1A' : '\r');
            if (end < 0)
                break;
            // Trimming also drops the line feed left over from a preceding CR LF.
            const QByteArray command = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            line(command);
        }
    }
}

// One command (or the text of a send), with mutex_ held.
void ModemPeer::line(const QByteArray &command)
{
    if (inText_) {
        inText_ = false;
        commands_ << QStringLiteral("text:") + AtFrames::fromUcs2(QString::fromLatin1(command));
        // Post-increment: the first send is answered with reference 17, the next with 18.
        say("\r\n+CMGS: " + QByteArray::number(reference_++) + "\r\n\r\nOK\r\n");
        return;
    }
    if (command.isEmpty())
        return;
    const QString c = QString::fromLatin1(command);
    commands_ << c;
    if (c == QLatin1String("AT+CPIN?")) {
        say(pinOk_ ? "\r\n+CPIN: READY\r\n\r\nOK\r\n" : "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    } else if (c.startsWith(QLatin1String("AT+CPIN="))) {
        // The whole command is compared, quotes included, so a PIN sent without quotes is refused.
        // The result changes the AT+CPIN answers only; other commands are served while the SIM is
        // locked.
        pinOk_ = c == QStringLiteral("AT+CPIN=\"%1\"").arg(pin_);
        say(pinOk_ ? "\r\nOK\r\n" : "\r\n+CME ERROR: 16\r\n");
    } else if (c.startsWith(QLatin1String("AT+CMGS="))) {
        inText_ = true;
        say("\r\n> ");
    } else if (c.startsWith(QLatin1String("AT+CMGR="))) {
        const int index = c.mid(8).toInt();
        // Checked first because operator[] on a QMap that is not const would insert an empty
        // message at a missing index.
        if (!sim_.contains(index)) {
            say("\r\n+CMS ERROR: 321\r\n");
            return;
        }
        const Message &m = sim_[index];
        say("\r\n+CMGR: \"REC UNREAD\",\"" + AtFrames::toUcs2(m.phone).toLatin1() + "\",,\"" + m.stamp.toLatin1() + "\"\r\n"
            + AtFrames::toUcs2(m.text).toLatin1() + "\r\n\r\nOK\r\n");
    } else if (c.startsWith(QLatin1String("AT+CMGL="))) {
        QByteArray out = "\r\n";
        for (auto it = sim_.cbegin(); it != sim_.cend(); ++it)
            out += "+CMGL: " + QByteArray::number(it.key()) + ",\"REC READ\",\"" + AtFrames::toUcs2(it->phone).toLatin1() + "\",,\""
                   + it->stamp.toLatin1() + "\"\r\n" + AtFrames::toUcs2(it->text).toLatin1() + "\r\n";
        say(out + "\r\nOK\r\n");
    } else if (c.startsWith(QLatin1String("AT+CMGD="))) {
        const int index = c.mid(8).toInt();
        // The callback comes before the removal, so it runs while the message is still on the SIM.
        // An index that was never stored is recorded and answered with OK too.
        if (onDelete_)
            onDelete_(index);
        deleted_ << index;
        sim_.remove(index);
        say("\r\nOK\r\n");
    } else {
        // Set-up commands, and whatever else is not recognised, succeed without effect.
        say("\r\nOK\r\n");
    }
}

}
