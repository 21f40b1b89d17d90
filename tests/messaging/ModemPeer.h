// A GSM modem stood in for on a pseudo-terminal: the program opens the terminal's other end as its
// serial port, and this peer answers the AT text-mode commands the way a modem with a SIM does
// (UCS2 character set): the set-up commands, the PIN, sending with a reference, reading, listing
// and deleting stored messages, and the new-message notice on demand. Its loop runs on a thread
// of its own in slices and stops with the peer.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kdtest {

class ModemPeer {
public:
    ModemPeer();
    ~ModemPeer();
    ModemPeer(const ModemPeer &) = delete;
    ModemPeer &operator=(const ModemPeer &) = delete;

    bool ready() const { return master_ >= 0; }
    QString device() const { return device_; }

    // A message on the SIM at `index` (stamp as the modem gives it: "yy/MM/dd,hh:mm:ss+zz").
    void store(int index, const QString &phone, const QString &stamp, const QString &text);
    // "+CMTI" for a stored message, as a modem announces a new one.
    void announce(int index);
    // The PIN the SIM waits for; empty: the SIM is ready.
    void requirePin(const QString &pin);
    // Called on the peer's thread when a delete arrives, before it is answered.
    void onDelete(std::function<void(int index)> f);

    // Every command line received, texts of a send as "text:<decoded text>".
    QStringList commands() const;
    QList<int> stored() const;
    QList<int> deleted() const;

private:
    struct Message {
        QString phone, stamp, text;
    };
    void loop();
    void line(const QByteArray &command);
    void say(const QByteArray &text);

    int master_ = -1;
    QString device_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QByteArray pending_;                 // what the program wrote, not yet a whole command
    QByteArray outgoing_;                // to write from the loop
    bool inText_ = false;
    QString pin_;
    bool pinOk_ = true;
    int reference_ = 17;
    QMap<int, Message> sim_;
    QStringList commands_;
    QList<int> deleted_;
    std::function<void(int)> onDelete_;
};

}
