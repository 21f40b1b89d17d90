/*
 * Talks to a networked shop scale: it splits the ticket barcode, builds the request text,
 * exchanges it over TCP and turns the answer into items. The functions keep no state between
 * calls; a caller goes from ticketOf through address and request to exchange, and gives the
 * returned bytes to parse. Text that does not fit mostly becomes 0 or an empty string, while a
 * wrong barcode length or a failed exchange gives nullopt.
 */
#include "sales/invoice/entry/NetworkScale.h"
#include "core/values/Wait.h"

#include <QStringList>
#include <QTcpSocket>

namespace NetworkScale {

namespace {
int wholeOr0(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The field after `letter` up to the separator before `next`.
QString field(const QString &r, QChar letter, QChar next)
{
    const qsizetype at = r.indexOf(letter);
    if (at < 0)
        return {};
    const qsizetype end = r.indexOf(next, at + 1);
    if (end < 0)
        return {};
    // The length leaves out the separator as well as the next letter: in "W1.5,U" the letters
    // stand at 0 and 5, so 3 characters remain, "1.5".
    return r.mid(at + 1, std::max<qsizetype>(0, end - at - 2));
}

// A pause on the program's clock that keeps the socket's events flowing.
void pause(QTcpSocket &socket, int ms)
{
    // The condition is never true, so the wait runs its full time, and the result of
    // waitForReadyRead only paces it. Bytes that arrive meanwhile collect in the socket's buffer.
    Wait::until([] { return false; }, [&](int slice) { return socket.waitForReadyRead(slice); }, ms);
}
}

std::optional<Ticket> ticketOf(const QString &barcode)
{
    if (barcode.size() != 26)
        return std::nullopt;
    // The character at offset 6 belongs to none of the fields. A barcode beginning 01002501234
    // gives scale 1, number 25 and reference 1234.
    return Ticket{wholeOr0(barcode.mid(0, 2)), wholeOr0(barcode.mid(2, 4)), wholeOr0(barcode.mid(7, 4))};
}

QByteArray request(int scale, int ticket)
{
    return "@S" + QByteArray::number(scale) + ",I200,A" + QByteArray::number(ticket) + ",D0,$";
}

std::pair<QString, int> address(const QString &stored)
{
    const QString text = stored.trimmed();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // A colon counts only with text before it and a port from 1 to 65535 after it; otherwise the
    // whole text is the host and kPort is used.
    if (colon > 0) {
        bool ok = false;
        const int port = text.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536)
            return {text.left(colon), port};
    }
    return {text, kPort};
}

Reply parse(const QByteArray &bytes)
{
    Reply out;
    QString r = QString::fromLatin1(bytes);
    // Both letters must occur for the single-item form; otherwise the reply is read as lines.
    if (r.contains(QLatin1Char('U')) && r.contains(QLatin1Char('W'))) {
        out.single = true;
        const qsizetype c = r.indexOf(QLatin1Char('C')), end = r.indexOf(QLatin1Char('R'));
        // Drops the character before "R" too: "CAB,R" gives "AB".
        if (c >= 0 && end > c + 1)
            out.via = r.mid(c + 1, end - c - 2);
        const qsizetype i = r.indexOf(QLatin1Char('I'));
        if (i < 0)
            return out;
        // Cuts off what precedes the item, so that the letter searches below cannot hit the
        // header.
        r = r.mid(i);
        out.hasItem = true;
        out.item.quantity = field(r, QLatin1Char('W'), QLatin1Char('U'));
        out.item.price = field(r, QLatin1Char('U'), QLatin1Char('T'));
        const qsizetype p = r.indexOf(QLatin1Char('P'));
        // Codes have one or two characters here: "P7," gives "7" once the comma is removed, "P12"
        // gives "12".
        out.item.goods = p >= 0 ? r.mid(p + 1, 2).remove(QLatin1Char(',')) : QString();
        return out;
    }
    // Lines end at carriage returns; what follows the last one is not a line; two header lines.
    QStringList lines = r.mid(1).split(QLatin1Char('\r'));
    // split() returns at least one entry even for empty text, so there is something to remove; an
    // empty reply ends with no items.
    lines.removeLast();
    for (qsizetype n = 2; n < lines.size(); ++n) {
        const QStringList f = lines.at(n).trimmed().split(QLatin1Char(','));
        // value() yields an empty string for a missing field, so a short line still makes an item.
        // The field at index 3 is not used.
        out.items << Item{f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed(), f.value(4).trimmed()};
    }
    return out;
}

std::optional<QByteArray> exchange(const QString &host, int port, const QByteArray &request, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // The last condition ends the wait early when the socket falls back to unconnected, so a
    // refused connection is reported with its own error and not as a timeout.
    const Wait::Result connected = Wait::until([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                                               [&](int ms) { return socket.waitForConnected(ms); }, kConnectMs,
                                               [&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    if (connected != Wait::Result::Done)
        return fail(connected == Wait::Result::TimedOut ? Wait::timedOutText(QStringLiteral("اتصال به ترازو"))
                                                        : QStringLiteral("عدم اتصال به ترازو : ") + socket.errorString());
    socket.write(request);
    socket.flush();
    pause(socket, 1000);
    // Ten leading bytes that carry nothing the invoice reads.
    if (Wait::forData(socket, [&] { return socket.bytesAvailable() >= 10; }, kReplyMs) != Wait::Result::Done
        && socket.bytesAvailable() < 10)
        return fail(Wait::timedOutText(QStringLiteral("دريافت پاسخ ترازو")));
    socket.read(10);
    // Takes only what has arrived by now; it may be empty, and later bytes do not reach the reply.
    const QByteArray reply = socket.readAll();
    pause(socket, 800);
    socket.disconnectFromHost();
    return reply;
}

}
