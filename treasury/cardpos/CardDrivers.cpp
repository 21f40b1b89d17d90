// The drivers of the terminal kinds and the dispatch over them.
#include "treasury/cardpos/CardDispatch.h"
#include "core/ui/DocumentController.h"
#include "core/values/Clock.h"
#include "core/values/Wait.h"
#include "treasury/cardpos/ClosedKinds.h"
#include "treasury/cardpos/NetworkKinds.h"
#include "treasury/cardpos/PcPosLayer.h"
#include "treasury/cardpos/SerialLine.h"
#include "treasury/cardpos/TaggedText.h"

#include <QHash>
#include <QSerialPort>
#include <QTcpSocket>
#include <memory>

namespace {

// A static inside the function is created on first use, so a driver can be added even while other
// globals are still being initialised.
QHash<int, CardDriver> &drivers()
{
    static QHash<int, CardDriver> table;
    return table;
}
// Tells whether the system's own drivers are already in the table; add and find both look at it
// before touching the table.
bool g_defaults = false;

// Shows the text and gives the stopped result, so a driver can report and leave in one return
// statement.
CardPaymentResult told(const CardPaymentCall &call, const QString &text, int kind)
{
    call.asker.tell(text, kind);
    return CardPaymentResult::stop();
}

bool connectTo(QTcpSocket &s, const QString &host, int port, int timeoutMs)
{
    // A socket of the form may still hold the last payment's connection. connectToHost needs an
    // unconnected socket, so the old connection is dropped together with its unread bytes.
    if (s.state() != QAbstractSocket::UnconnectedState)
        s.abort();
    s.connectToHost(host, quint16(port));
    // Falling back to the unconnected state is the sign of a failed attempt, as opposed to one
    // that is still looking up the host or connecting.
    return Wait::until([&] { return s.state() == QAbstractSocket::ConnectedState; }, [&](int ms) { return s.waitForConnected(ms); },
                       timeoutMs, [&] { return s.state() == QAbstractSocket::UnconnectedState; })
           == Wait::Result::Done;
}

// True means that every byte has left the socket's own buffer, not that the terminal has read or
// accepted the request.
bool send(QTcpSocket &s, const QByteArray &bytes, int timeoutMs)
{
    if (s.write(bytes) != bytes.size())
        return false;
    return Wait::until([&] { return s.bytesToWrite() == 0; }, [&](int ms) { return s.waitForBytesWritten(ms); }, timeoutMs,
                       [&] { return s.state() != QAbstractSocket::ConnectedState; })
           == Wait::Result::Done;
}

// A socket of the form, or one for this payment alone.
struct Client {
    // The socket to use in either case. It is owned here only when own is set; a socket of the
    // form is left open when the Client goes away.
    QTcpSocket *socket;
    std::unique_ptr<QTcpSocket> own;
    explicit Client(QTcpSocket *formSocket) : socket(formSocket)
    {
        if (!socket) {
            own = std::make_unique<QTcpSocket>();
            socket = own.get();
        }
    }
};

// The result is in milliseconds, with a floor of one second: a TimeOutPos of 30 gives 30000, and 0
// or a negative value gives 1000.
int seconds(const CardPaymentCall &call) { return std::max(call.terminal.TimeOutPos, 1) * 1000; }

// Kind 1: the serial PC-POS frames.
CardPaymentResult kind1(CardPaymentCall &call)
{
    try {
        const CardTerminalSettings &t = call.terminal;
        // This layer takes TimeOutPos as it stands, without the conversion and the floor that
        // seconds() applies for the network kinds.
        TApplication_Layer layer(quint32(t.speed), 0, 0, quint8(t.portPos), t.TimeOutPos);
        QString message;
        const Result_Transaction_Table &r = layer.POS_PC_Debits_Goods_And_Service(call.amountText(), QString(), QString(), message);
        if (message.trimmed() == QLatin1String("ERR_POS_CARD_SWIPE_FAILED"))
            return told(call, QStringLiteral("لطفا کارت را بکشيد و دکمه ثبت را مجدد بزنيد"), 1);
        // A trace of zeros is none, however many digits the reply's BCD kept.
        const QString trace = r.l_TraceNumber.trimmed();
        // A trace such as "000120" is kept with its leading zeros; only one made up wholly of
        // zeros, like "000000", sends the user to the prompt.
        bool zeros = true;
        for (QChar c : trace)
            zeros = zeros && c == QLatin1Char('0');
        if (trace.isEmpty() || zeros)
            return CardDrivers::askTrace(call.asker);
        return CardPaymentResult::traced(trace);
    } catch (const PcPosAbort &) {
        return told(call, CardTexts::cancelled1(), 1);
    }
}

// Kind 2: tagged text on a serial port.
CardPaymentResult kind2(CardPaymentCall &call)
{
    const QString portText = QStringLiteral("دسترسي به پورت نداريد . لطفا دوباره تلاش نماييد");
    QSerialPort port;
    if (!SerialLine::open(port, call.terminal.portPos, call.terminal.speed))
        return told(call, portText, 1);
    // Closes the port on every way out. It is declared after the port and so destroyed before it.
    // The return value is built first, which means the port is still open while a message or the
    // trace prompt is on screen.
    struct Closer {
        QSerialPort &p;
        ~Closer() { p.close(); }
    } closer{port};
    TTaggedText text;
    if (!SerialLine::write(port, text.purchaseFrame(call.amountText()).toLatin1(), 15000))
        return told(call, portText, 1);
    // The port's read time-outs: 2000 ms plus 500 ms per byte asked for in all, 500 ms between
    // bytes once they come, at most 512 bytes.
    constexpr int kMax = 512;
    // 2000 + 500 * 512 = 258000 ms, a little over four minutes. The end time taken from it bounds
    // the whole reply, not just the wait for its first byte.
    const int totalMs = 2000 + 500 * kMax;
    const QDateTime end = Clock::currentDateTime().addMSecs(totalMs);
    Wait::forData(port, [&] { return port.bytesAvailable() > 0; }, totalMs);
    // A time-out is not treated as an error here: it leaves the reply empty and is handled further
    // down. After a real port error the request has already gone out and its outcome is unknown,
    // so the user is asked for the trace.
    if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError)
        return CardDrivers::askTrace(call.asker);
    QByteArray got = port.read(kMax);
    while (!got.isEmpty() && got.size() < kMax) {
        // Each further wait lasts at most 500 ms and never beyond the overall end: with 300 ms
        // left it waits 300. A longer silence ends the reply with what has come so far.
        const int left = int(Clock::currentDateTime().msecsTo(end));
        if (left <= 0 || Wait::forData(port, [&] { return port.bytesAvailable() > 0; }, std::min(500, left)) != Wait::Result::Done)
            break;
        got += port.read(kMax - got.size());
    }
    if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError)
        return CardDrivers::askTrace(call.asker);
    // The last byte received ends the reply and is not part of its text.
    const QString reply = QString::fromLatin1(got.left(std::max<qsizetype>(got.size() - 1, 0)));
    // An empty reply also lands here, since nothing received leaves nothing to search, so silence
    // is reported as a cancelled operation.
    if (!reply.contains(QLatin1String("TR")))
        return told(call, QStringLiteral("عمليات لغو شد"), 3);
    const QString trace = TaggedText::traceAfterTag(reply);
    // The tag came but no trace could be read after it, so the user is asked instead of the
    // payment being reported as cancelled.
    if (trace.isEmpty())
        return CardDrivers::askTrace(call.asker);
    return CardPaymentResult::traced(trace);
}

// Kind 7: tagged text over TCP, on the form's client.
CardPaymentResult kind7(CardPaymentCall &call)
{
    Client c(call.clients.IdTCPClient1);
    QTcpSocket &s = *c.socket;
    const int timeoutMs = seconds(call);
    // Connects afresh for each payment, even when the form's client is still connected; connectTo
    // drops the earlier connection first.
    if (!connectTo(s, call.terminal.IpPos, call.terminal.port_network, timeoutMs))
        return told(call, QStringLiteral("ارتباط برقرار نیست"), 1);
    TTaggedText text;
    QByteArray reply;
    bool read = send(s, text.purchaseFrame(call.amountText()).toLatin1() + "\r\n", timeoutMs);
    if (read) {
        read = Wait::forData(s, [&] { return s.bytesAvailable() >= 4; }, timeoutMs) == Wait::Result::Done;
        bool isNumber = false;
        // The reply opens with four characters holding the length of the rest. They are only
        // peeked at, so they stay in the buffer and count in the next wait: "0025" means waiting
        // for 29 bytes and then reading all 29, prefix included. "0000" is accepted and gives the
        // prefix alone.
        const int length = read ? s.peek(4).toInt(&isNumber) : 0;
        read = read && isNumber && length >= 0;
        if (read) {
            read = Wait::forData(s, [&] { return s.bytesAvailable() >= 4 + length; }, timeoutMs) == Wait::Result::Done;
            if (read)
                reply = s.read(4 + length);
        }
    }
    if (!read) {
        // The reply did not come whole, or its length was not a number.
        call.asker.tell(QStringLiteral("عملیات لغو گردید"), 1);
        return told(call, CardTexts::userCancelled(), 1);
    }
    const QString answer = QString::fromLatin1(reply);
    // An error in the reply is reported before any trace is looked for. A reply with neither
    // counts as cancelled by the user; this kind does not ask for the trace by hand.
    const QString error = TaggedText::TaggedReplyError(answer);
    if (!error.isEmpty())
        return told(call, error, 3);
    const QString trace = TaggedText::TaggedReplyTrace(answer);
    if (trace.isEmpty())
        return told(call, CardTexts::userCancelled(), 1);
    return CardPaymentResult::traced(trace);
}

// Kind 4: the local JSON service.
CardPaymentResult kind4(CardPaymentCall &call)
{
    const int timeoutMs = seconds(call);
    if (call.caller == CardCaller::FastInvoice) {
        // This path keeps to the local service's host and port and ignores the terminal's address
        // and the form's client. A failed connection or send has no message of its own: the reply
        // stays empty and goes through the same parsing and failure text.
        QTcpSocket s;
        QByteArray reply;
        if (connectTo(s, CardDrivers::fastMellatHost, CardDrivers::fastMellatPort, timeoutMs)
            && send(s, MellatJson::request(MellatJson::Variant::Fast, call.amountText()), timeoutMs)) {
            // What came within a second is the reply; the connection closes a little later.
            Wait::forData(s, [] { return false; }, 1000);
            reply = s.readAll();
            Wait::forData(s, [] { return false; }, 800);
        }
        s.abort();
        const MellatJson::Answer a = MellatJson::parse(reply);
        const QString failure = MellatJson::failureText(MellatJson::Variant::Fast, a);
        if (!failure.isEmpty())
            return told(call, failure, 1);
        return CardPaymentResult::traced(a.trace);
    }
    Client c(call.clients.tcp_mellat);
    QTcpSocket &s = *c.socket;
    // Unlike kind 7, a connection still open from the last payment is used again, and a new one is
    // made only when there is none.
    if (s.state() != QAbstractSocket::ConnectedState && !connectTo(s, call.terminal.IpPos, call.terminal.portPos, timeoutMs))
        return told(call, QStringLiteral("ارتباط برقرار نیست"), 1);
    s.readAll();   // what an earlier exchange left unread is not this payment's answer
    QByteArray reply;
    if (send(s, MellatJson::request(MellatJson::Variant::Receipt, call.amountText()), timeoutMs)) {
        // The first closing brace marks the end of the answer. Peeking leaves the bytes in the
        // buffer, so the test can be repeated as more of them arrive.
        Wait::forData(s, [&] { return s.peek(s.bytesAvailable()).contains('}'); }, timeoutMs);
        const QByteArray ready = s.peek(s.bytesAvailable());
        // Takes the answer up to and including the brace: of 40 waiting bytes with the brace at
        // index 29, 30 are read. The rest stays unread until the next payment clears it. When the
        // wait ran out without a brace, whatever came is taken.
        reply = s.read(ready.contains('}') ? ready.indexOf('}') + 1 : ready.size());
    }
    // Covers a failed send as well as a terminal that stayed silent.
    if (reply.trimmed().isEmpty())
        return told(call, CardTexts::noAnswer(), 1);
    const MellatJson::Answer a = MellatJson::parse(reply);
    const QString failure = MellatJson::failureText(MellatJson::Variant::Receipt, a);
    if (!failure.isEmpty())
        return told(call, failure, 1);
    return CardPaymentResult::traced(a.trace);
}

// Kind 9: the terminal's HTTP interface.
CardPaymentResult kind9(CardPaymentCall &call)
{
    const QString host = call.terminal.IpPos.trimmed();
    if (host.isEmpty())
        return told(call, QStringLiteral("IP دستگاه کارت خوان مشخص نشده است"), 0);
    const int timeoutMs = seconds(call);
    QTcpSocket s;
    QByteArray got;
    if (connectTo(s, host, CardDrivers::shahrHttpPort, timeoutMs)
        && send(s, ShahrHttp::request(host, CardDrivers::shahrHttpPort, call.amountText()), timeoutMs)) {
        // The answer is whole when the server closes or its Content-Length has come.
        auto whole = [&] {
            // The test itself collects the bytes, so every call moves what has arrived into got
            // and judges the whole answer so far.
            got += s.readAll();
            const int head = got.indexOf("\r\n\r\n");
            if (head < 0)
                return false;
            // HTTP header names may come in any letter case, so the search is done on a lower-case
            // copy.
            const QByteArray headers = got.left(head).toLower();
            const int at = headers.indexOf("content-length:");
            // Without a Content-Length the end cannot be known from the data, so the wait goes on
            // until the server closes or time runs out.
            if (at < 0)
                return false;
            const int eol = headers.indexOf("\r\n", at);
            // 15 is the length of "content-length:". The blank line was cut off with the body, so
            // the last header has no line end after it; eol is then -1 and the rest of the text is
            // taken.
            const int length = headers.mid(at + 15, eol < 0 ? -1 : eol - at - 15).trimmed().toInt();
            // The 4 is the blank line's "\r\n\r\n". With head at 150 and a length of 42, the
            // answer is whole from 196 bytes on.
            return got.size() - head - 4 >= length;
        };
        // A closed connection ends the wait only when no bytes are left to read, so an answer that
        // arrives together with the close is still collected.
        Wait::until(whole, [&](int ms) { return s.waitForReadyRead(ms); }, timeoutMs,
                    [&] { return s.state() != QAbstractSocket::ConnectedState && s.bytesAvailable() == 0; });
        got += s.readAll();
    }
    s.abort();
    const int head = got.indexOf("\r\n\r\n");
    const QString body = head < 0 ? QString() : QString::fromUtf8(got.mid(head + 4));
    // No connection, no answer and an answer without a finished header all arrive here as an empty
    // body.
    const ShahrHttp::Outcome o = ShahrHttp::judge(body);
    if (!o.failure.isEmpty())
        return told(call, o.failure, 1);
    return CardPaymentResult::traced(o.trace);
}

// Kind 5: the dispatch's own checks first, then the closed library.
CardPaymentResult kind5(CardPaymentCall &call)
{
    if (call.terminal.port_network < 1)
        return told(call, QStringLiteral("پورت شبکه دستگاه کارت خوان مشخص نشده است"), 0);
    if (call.terminal.IpPos.trimmed().isEmpty())
        return told(call, QStringLiteral("IP دستگاه کارت خوان مشخص نشده است"), 0);
    // Port and address are checked first, so a missing setting is named to the user before the
    // general text for closed kinds.
    return told(call, CardTexts::closedKind(), 1);
}

CardPaymentResult closedKind(CardPaymentCall &call) { return told(call, CardTexts::closedKind(), 1); }

}

namespace CardDrivers {

void add(int kind, CardDriver driver)
{
    // The defaults have to go in first: registerDefaults clears the table, and a later find would
    // otherwise wipe out the driver added here.
    if (!g_defaults)
        registerDefaults();
    drivers().insert(kind, std::move(driver));
}

CardDriver find(int kind)
{
    if (!g_defaults)
        registerDefaults();
    // An unknown kind gives an empty function, which the caller has to test before calling it.
    return drivers().value(kind);
}

void registerDefaults()
{
    g_defaults = true;
    QHash<int, CardDriver> &t = drivers();
    // Clearing also removes drivers added for kinds that have no default, so the table ends up
    // holding the system's own set alone.
    t.clear();
    t.insert(1, kind1);
    t.insert(2, kind2);
    t.insert(4, kind4);
    t.insert(5, kind5);
    t.insert(7, kind7);
    t.insert(9, kind9);
    for (int k : {0, 3, 6, 8, 10})
        t.insert(k, closedKind);
}

CardPaymentResult askTrace(const TDocumentController &asker)
{
    const std::optional<QString> typed = asker.askText(QStringLiteral("شماره رسيد را وارد نماييد"), QStringLiteral("کد پيگيري"));
    // A blank answer counts the same as a cancelled one, so a traced result from here always
    // carries some text.
    if (!typed || typed->trimmed().isEmpty())
        return CardPaymentResult::stop();
    return CardPaymentResult::traced(typed->trimmed());
}

}

CardPaymentResult RunCardPayment(const TDocumentController &asker, const CardTerminalSettings &terminal, const QString &amount,
                                 const QString &reference, CardCaller caller, CardPaymentClients clients)
{
    // The amount is checked before caller and kind are looked at, so a bad amount stops even those
    // payments that need no exchange.
    const std::optional<qint32> rials = CardAmount::parse(amount);
    if (!rials) {
        asker.tell(CardTexts::badAmount(), 1);
        return CardPaymentResult::stop();
    }
    // The fast invoice records a payment on kinds 5 to 10 as entered, without an exchange.
    if (caller == CardCaller::FastInvoice && terminal.TypeBank >= 5)
        return CardPaymentResult::traced(QString());
    // A copy of the driver, so replacing the table's entry while the payment runs does not touch
    // the one being executed.
    const CardDriver driver = CardDrivers::find(terminal.TypeBank);
    if (!driver)
        return CardPaymentResult::traced(QString());
    // The call holds references to asker and terminal, not copies, so a driver must finish with it
    // before returning and not keep it for later.
    CardPaymentCall call{asker, terminal, *rials, reference, caller, clients};
    return driver(call);
}
