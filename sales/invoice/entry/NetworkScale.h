// The networked shop scale (type 3): its 26-character ticket barcode, the request for a ticket's
// contents over TCP and the two forms of its reply. The invoices share it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace NetworkScale {

// The scale answers on this port unless its address names another ("host:port").
inline constexpr int kPort = 8080;
// Bounds of the exchange: the scale is on the shop's network and answers at once or not at all.
inline constexpr int kConnectMs = 5000;
inline constexpr int kReplyMs = 5000;

struct Ticket {
    int scale = 0;       // positions 1-2
    int number = 0;      // positions 3-6
    int reference = 0;   // positions 8-11, 0 when not a number
};
// The ticket of a barcode of exactly 26 characters.
std::optional<Ticket> ticketOf(const QString &barcode);
// "@S" + scale + ",I200,A" + ticket + ",D0,$", in ASCII, without a line end.
QByteArray request(int scale, int ticket);
// The scale's address as stored ("192.168.1.20" or "192.168.1.20:9000"): host and port.
std::pair<QString, int> address(const QString &stored);

struct Item {
    QString goods, quantity, price, otherGoods;
};
struct Reply {
    bool single = false;     // form 1: one item, with "U" and "W"
    QString via;             // form 1: the text for "توسط"
    bool hasItem = false;    // form 1: an item follows its "I"
    Item item;               // form 1
    QList<Item> items;       // form 2, the header lines left out
};
Reply parse(const QByteArray &reply);

// The exchange: connect, send, a second's pause, ten bytes discarded, then what has come is the
// reply; nullopt with the reason (in Persian) when the scale cannot be reached or stays silent.
std::optional<QByteArray> exchange(const QString &host, int port, const QByteArray &request, QString *error);

}
