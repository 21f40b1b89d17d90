// Card payments against peers that speak the terminals' protocols: kind 1 and kind 2 over a
// pseudo-terminal, kinds 7, 4 and 9 over 127.0.0.1; answering, silent, answering garbage, and
// cancelled. The dispatch's messages and the trace prompt go through the test hook.
#include "support/MessageAnswers.h"
#include "support/PeerHarness.h"

#include "core/db/Globals.h"
#include "core/ui/DocumentController.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/cardpos/NetworkKinds.h"
#include "treasury/cardpos/PcPosFrames.h"
#include "treasury/cardpos/TaggedText.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_card_peers {

// Runs card payments through RunCardPayment against scripted peers and compares three things: the
// result, the messages shown and the bytes the peer received. Serial kinds find their peer through
// the COM3 entry of comport.ini, network kinds through a port on 127.0.0.1. Most cases are rows of
// a table, where told holds the expected messages and typed the replies to the prompt for a trace
// number. The peer and the MessageAnswers object have to exist before pay() is called, because the
// whole exchange happens inside it.
const QString kSwipe = QStringLiteral("لطفا کارت را بکشيد و دکمه ثبت را مجدد بزنيد");

// An installation whose ComPort.ini maps COM3 to `device`.
class CardPeerTest : public ::testing::Test {
protected:
    // The temporary directory has to become the base before BaseDir is read from it. data1 is
    // created here because QFile does not make missing directories.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setBaseDirectoryForTests(dir_.path());
        BaseDir = baseDirectory();
        QDir(dir_.path()).mkpath(QStringLiteral("data1"));
        // Registered for each case, since ARegisteredDriverTakesItsKind adds a driver that refers
        // to its own local variables.
        CardDrivers::registerDefaults();
    }
    // Opening with WriteOnly truncates the file, so each call replaces the previous mapping. The
    // file is closed on return, before pay() looks the port up.
    void mapCom3(const QString &device) const
    {
        QFile f(dir_.path() + QStringLiteral("/data1/comport.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Devices]\nCOM3=" + device.toLocal8Bit() + "\n");
    }
    // portPos 3 selects COM3 for the serial kinds. port_network is left for the network cases to
    // fill in, and kind 4 overwrites portPos, which it uses as a TCP port.
    static CardTerminalSettings terminal(int kind)
    {
        CardTerminalSettings t;
        t.mid = 1, t.bankPos = 1, t.portPos = 3, t.TypeBank = kind, t.TimeOutPos = 60, t.speed = 19200;
        t.IpPos = QStringLiteral("127.0.0.1");
        return t;
    }
    // The text "12" is the payment's reference, which a driver receives as call.reference. The
    // defaults describe a receipt voucher for 150000 without clients of the caller's own.
    CardPaymentResult pay(const CardTerminalSettings &t, const QString &amount = QStringLiteral("150000"),
                          CardCaller caller = CardCaller::ReceiptVoucher, CardPaymentClients clients = {})
    {
        return RunCardPayment(asker_, t, amount, QStringLiteral("12"), caller, clients);
    }
    static QStringList shown(const QStringList &texts) { return MessageAnswers::asShown(texts); }

    QTemporaryDir dir_;
    TDocumentController asker_;
    // One clock for the peers of a case, which RefusalsBeforeAnyContact also moves by hand.
    PeerClock clock_;
};

// Kind 1's terminal: answers "Ready?" and then the frame with `pieces` (one reply cut in parts
// that leave 1.5 s apart); an empty probe answer is a silent terminal.
struct PcPosTerminal {
    QByteArray probeAnswer = "0008OK03";
    QList<QByteArray> pieces;
    QByteArray frame;   // the request as it came
    // The returned function keeps its progress in its own captures, so every call of machine()
    // starts a fresh conversation. It also holds this, so the terminal must outlive the peer that
    // runs it.
    PeerMachine machine()
    {
        return [this, stage = 0, buffer = QByteArray(), sentAt = qint64(0), next = 0](PeerLink &link) mutable {
            // Collected over several calls, because a request may arrive in parts.
            buffer += link.take();
            if (stage == 0 && buffer.contains("Ready?")) {
                buffer.clear();
                link.send(probeAnswer);
                // The stage moves on even when the probe answer is empty, so a silent terminal
                // does not treat a repeated probe as a new one.
                stage = 1;
            } else if (stage == 1 && buffer.size() >= 2) {
                // The first two bytes give the length of the whole frame in BCD, themselves
                // included, so the request is complete once that many bytes are in.
                const int length = PcPosFrames::bcdNumber(buffer.left(2)).toInt();
                if (buffer.size() >= length) {
                    frame = buffer.left(length);
                    stage = 2;
                    sentAt = link.elapsedMs();
                }
            }
            // At most one piece leaves per call, and piece number next is due 1500 * next ms after
            // the request: at 0, 1500 and 3000 ms for three pieces.
            if (stage == 2 && next < pieces.size() && link.elapsedMs() >= sentAt + 1500 * next)
                link.send(pieces[next++]);
        };
    }
};

// Builds a reply from three fields: result, amount and trace. For "00", 150000 and a trace of
// twelve digits the body has 4 + 5 + 8 = 17 bytes. The length field says 21, since it also counts
// its own two bytes and the two of the checksum.
QByteArray pcPosReply(const QByteArray &result, const QString &amount, const QString &trace)
{
    QByteArray body;
    // A field is its tag, one length byte and the value, so a value may not outgrow a single
    // byte's count.
    auto field = [&](int tag, const QByteArray &v) { body += char(tag) + QByteArray(1, char(v.size())) + v; };
    field(0xC0, result);
    field(0xB0, PcPosFrames::packBcd(amount));
    field(0xC2, PcPosFrames::packBcd(trace));
    const quint16 crc = PcPosFrames::crc16(body);
    // The checksum covers the body without the length, and its low byte goes first.
    return PcPosFrames::packBcd(QStringLiteral("0") + QString::number(body.size() + 4)) + body + char(crc & 0xFF) + char(crc >> 8);
}


// A silent or unreadable probe stops the payment before any request. After a usable probe, a reply
// without a valid trace leads to the prompt: a typed number becomes the trace and the payment goes
// on, an empty or cancelled one stops it. A trace of zeros counts as missing, and even a correct
// reply ends at the prompt when its pieces come 1.5 s apart.
TEST_F(CardPeerTest, Kind1OverAPty)
{
    const QByteArray approved = pcPosReply("00", QStringLiteral("150000"), QStringLiteral("123456789012"));
    QByteArray badCrc = approved;
    // Flips one bit in the low checksum byte, so the fields stay readable and only the checksum
    // can reject the reply.
    badCrc[badCrc.size() - 2] = char(badCrc[badCrc.size() - 2] ^ 1);
    struct Case {
        const char *name;
        QByteArray probe;
        QList<QByteArray> pieces;
        QStringList told;
        QList<std::optional<QString>> typed;   // answers to the trace prompt
        bool stopped;
        const char *trace;
    } cases[] = {
        {"approved", "0008OK03", {approved}, {}, {}, false, "123456789012"},
        {"silent probe", "", {}, {kSwipe}, {}, true, ""},
        {"garbage probe", "xyzwOK03", {}, {CardTexts::cancelled1()}, {}, true, ""},
        {"probe of another process", "0008OK04", {}, {}, {QStringLiteral("55")}, false, "55"},
        {"twelve zeros", "0008OK03", {pcPosReply("00", QStringLiteral("150000"), QStringLiteral("000000000000"))}, {}, {QStringLiteral("4321")}, false, "4321"},
        {"twelve zeros, prompt left empty", "0008OK03", {pcPosReply("00", QStringLiteral("150000"), QStringLiteral("0"))}, {}, {QString()}, true, ""},
        {"wrong crc", "0008OK03", {badCrc}, {}, {QStringLiteral("777")}, false, "777"},
        {"three pieces", "0008OK03", {approved.left(5), approved.mid(5, 5), approved.mid(10)}, {}, {QStringLiteral("888")}, false, "888"},
        {"no reply, prompt cancelled", "0008OK03", {}, {}, {std::nullopt}, true, ""},
        {"garbage reply", "0008OK03", {QByteArray("\xFF\x13garbage!", 10)}, {}, {QStringLiteral("9")}, false, "9"},
        {"declined", "0008OK03", {pcPosReply("51", QStringLiteral("150000"), QStringLiteral("0"))}, {}, {std::nullopt}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PcPosTerminal peer;
        peer.probeAnswer = c.probe;
        peer.pieces = c.pieces;
        PtyPeer pty(clock_, peer.machine());
        ASSERT_FALSE(pty.device().isEmpty());
        // The device name exists only once the pseudo-terminal is open, so the mapping is written
        // anew for each row.
        mapCom3(pty.device());
        // One answer of 1 for each message the row expects.
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        // A value is typed and accepted, even when it is empty, while nullopt cancels the prompt.
        // These are different inputs, though both end the payment.
        for (const std::optional<QString> &t : c.typed)
            t ? answers.pushText(*t) : answers.cancelText();
        const CardPaymentResult r = pay(terminal(1));
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.trace.toStdString(), c.trace);
        EXPECT_EQ(answers.texts(), shown(c.told));
        EXPECT_EQ(answers.textQuestions().size(), c.typed.size());
        if (!c.typed.isEmpty() && !answers.textQuestions().isEmpty()) {
            EXPECT_EQ(answers.textQuestions().first().text, MessageAnswers::asShown(QStringLiteral("شماره رسيد را وارد نماييد")));
        }
        // Rows without reply pieces are left out, as some of them stop at the probe and never send
        // a request. The comparison is made in hex so that a mismatch prints legibly.
        if (!c.pieces.isEmpty()) {
            PcPosFrames::Request sent;
            sent.money = QStringLiteral("150000");
            EXPECT_EQ(peer.frame.toHex().toStdString(), PcPosFrames::requestFrame(sent).toHex().toStdString());
        }
    }
}

// What decides is whether TR appears in the reply. Without it, or with no reply, the payment is
// cancelled with a message. With TR but no complete number after it, the operator is asked for the
// trace.
TEST_F(CardPeerTest, Kind2OverAPty)
{
    // Each field is two letters, a three-digit length and the value, as in AM006150000 for the
    // amount. The leading 0076 counts the characters after it, and RQ071 those that follow RQ071.
    const QByteArray frame = "0076RQ071PR006000000AM006150000CU003364R1000R2000T2000T2000SV000SG000AD000PD0011";
    struct Case {
        const char *name;
        QByteArray answer;   // the terminal's reply with its end byte; empty: silent
        QStringList told;
        QList<std::optional<QString>> typed;
        bool stopped;
        const char *trace;
    } cases[] = {
        {"approved", "0029PR006000000RS00200TR006654321\x03", {}, {}, false, "654321"},
        {"without TR", "0030PR006000000RS00251XXXXXXXXXXX\x03", {QStringLiteral("عمليات لغو شد")}, {}, true, ""},
        {"silent", "", {QStringLiteral("عمليات لغو شد")}, {}, true, ""},
        {"cut short after TR", "0029PR006000000RS00200TR0065\x03", {}, {QStringLiteral("123123")}, false, "123123"},
        {"garbage with TR", "TRTRTR\x03", {}, {std::nullopt}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray got;
        const QByteArray answer = c.answer;
        // Replies once, when 80 bytes are in: the four digits of the length and the 76 characters
        // they announce.
        PtyPeer pty(clock_, [&got, answer, replied = false](PeerLink &link) mutable {
            got += link.take();
            if (!replied && got.size() >= 80 && !answer.isEmpty()) {
                link.send(answer);
                replied = true;
            }
        });
        mapCom3(pty.device());
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        for (const std::optional<QString> &t : c.typed)
            t ? answers.pushText(*t) : answers.cancelText();
        const CardPaymentResult r = pay(terminal(2));
        EXPECT_EQ(got, frame);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.trace.toStdString(), c.trace);
        EXPECT_EQ(answers.texts(), shown(c.told));
        for (const auto &q : answers.textQuestions())
            EXPECT_EQ(q.text, MessageAnswers::asShown(QStringLiteral("شماره رسيد را وارد نماييد")));
        // The port is closed after the exchange: it opens again.
        QSerialPort again;
        again.setPortName(pty.device());
        // A port left open by the payment would make this fail, and with it the next payment at
        // the same terminal.
        EXPECT_TRUE(again.open(QIODevice::ReadWrite)) << again.errorString().toStdString();
    }
    // A port that cannot be opened.
    mapCom3(QStringLiteral("/dev/kd-no-such-port"));
    MessageAnswers answers({1});
    EXPECT_TRUE(pay(terminal(2)).stopped);
    EXPECT_EQ(answers.texts(), shown({QStringLiteral("دسترسي به پورت نداريد . لطفا دوباره تلاش نماييد")}));
}

// Sends the same text as kind 2 with a line end added, but treats the answer differently: there is
// no prompt, so an answer without a trace always stops the payment. An unreadable length and
// silence each give two messages in a row.
TEST_F(CardPeerTest, Kind7OverLoopback)
{
    const QByteArray line = "0076RQ071PR006000000AM006150000CU003364R1000R2000T2000T2000SV000SG000AD000PD0011\r\n";
    const QString cancelled = QStringLiteral("عملیات لغو گردید");
    struct Case {
        const char *name;
        QByteArray answer;
        QStringList told;
        bool stopped;
        const char *trace;
    } cases[] = {
        {"approved", "0029PR006000000RS00200TR006654321", {}, false, "654321"},
        {"insufficient", "0029PR006000000RS00251TR006000000", {QStringLiteral("موجودی کافی نمی باشد")}, true, ""},
        {"no trace", "0029PR006000000RS00200XX006654321", {CardTexts::userCancelled()}, true, ""},
        {"garbage length", "abcdefgh", {cancelled, CardTexts::userCancelled()}, true, ""},
        {"silent", "", {cancelled, CardTexts::userCancelled()}, true, ""},
    };
    QTcpSocket formClient;   // IdTCPClient1: the form's, kept until the next payment
    // The client outlives the loop while every row has its own peer, so each payment after the
    // first begins with a client still tied to the previous peer and has to reach the new port.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = c.answer;
        LoopbackPeer peer(clock_, [answer, line](PeerLink &link) {
            // received() keeps everything that ever came, so the line end stays visible on later
            // calls. take() returns only what is new, which keeps the answer from going out again.
            if (link.received().endsWith("\r\n") && !answer.isEmpty() && link.take().size() > 0)
                link.send(answer);
        });
        CardTerminalSettings t = terminal(7);
        t.port_network = peer.port();
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        const CardPaymentResult r = pay(t, QStringLiteral("150000"), CardCaller::ReceiptVoucher, {nullptr, &formClient});
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.trace.toStdString(), c.trace);
        EXPECT_EQ(answers.texts(), shown(c.told));
        ASSERT_EQ(peer.links().size(), 1);
        EXPECT_EQ(peer.links().first()->received(), line);
        EXPECT_EQ(formClient.state(), QAbstractSocket::ConnectedState);
    }
    CardTerminalSettings t = terminal(7);
    // Nobody listens on this port, so the connection itself fails and only one message appears.
    t.port_network = closedLoopbackPort();
    MessageAnswers answers({1});
    EXPECT_TRUE(pay(t).stopped);
    EXPECT_EQ(answers.texts(), shown({QStringLiteral("ارتباط برقرار نیست")}));
}

// The two callers speak different variants of the protocol and word their failures differently.
// For 114 and for silence the receipt has separate messages, the fast invoice one for both.
// ReturnCode may come as a string or as a number, and an answer that cannot be parsed gives an
// empty code in the message.
TEST_F(CardPeerTest, Kind4BothVariants)
{
    struct Case {
        const char *name;
        CardCaller caller;
        QByteArray answer;
        QStringList told;
        const char *trace;
    } cases[] = {
        {"receipt, 100", CardCaller::ReceiptVoucher, R"({"TraceNumber":"777888","ReturnCode":"100"})", {}, "777888"},
        {"receipt, 114", CardCaller::ReceiptVoucher, R"({"TraceNumber":"","ReturnCode":"114"})", {CardTexts::userCancelled()}, ""},
        {"receipt, 106", CardCaller::ReceiptVoucher, R"({"ReturnCode":106})", {QStringLiteral("تراکنش ناموفق")}, ""},
        {"receipt, 110", CardCaller::ReceiptVoucher, R"({"ReturnCode":110})", {QStringLiteral("تراکنش ناموفق")}, ""},
        {"receipt, other", CardCaller::ReceiptVoucher, R"({"ReturnCode":"3"})", {QStringLiteral("خطای کد : 3")}, ""},
        {"receipt, garbage", CardCaller::ReceiptVoucher, "}}}", {QStringLiteral("خطای کد : ")}, ""},
        {"receipt, silent", CardCaller::ReceiptVoucher, "", {CardTexts::noAnswer()}, ""},
        {"fast, 100", CardCaller::FastInvoice, R"({"TraceNumber": "5551", "ReasonCode": "0", "ReturnCode": 100, "E": ""})", {}, "5551"},
        {"fast, 114", CardCaller::FastInvoice, R"({"TraceNumber": "", "ReturnCode": 114, "E": ""})", {CardTexts::cancelled1()}, ""},
        {"fast, silent", CardCaller::FastInvoice, "", {CardTexts::cancelled1()}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = c.answer;
        const bool fast = c.caller == CardCaller::FastInvoice;
        LoopbackPeer peer(clock_, [answer, fast](PeerLink &link) {
            const QByteArray &in = link.received();
            // The variants end their request differently, the fast one with " }" and the receipt
            // with a line end, and the peer waits for that ending before it answers.
            if (!answer.isEmpty() && (fast ? in.endsWith(" }") : in.endsWith("\r\n")) && link.take().size() > 0)
                link.send(answer);
        });
        CardTerminalSettings t = terminal(4);
        // For the fast invoice portPos is 1, so a link arriving at the peer proves that the port
        // came from fastMellatPort.
        t.portPos = fast ? 1 : peer.port();   // the fast invoice's service is its own preset
        CardDrivers::fastMellatPort = peer.port();
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        const CardPaymentResult r = pay(t, QStringLiteral("150,000"), c.caller);
        // In this table a payment stops exactly when a message was shown.
        EXPECT_EQ(r.stopped, !c.told.isEmpty());
        EXPECT_EQ(r.trace.toStdString(), c.trace);
        EXPECT_EQ(answers.texts(), shown(c.told));
        ASSERT_EQ(peer.links().size(), 1);
        // The amount was passed as "150,000", and the request has to carry it without the
        // separator.
        EXPECT_EQ(peer.links().first()->received(), MellatJson::request(fast ? MellatJson::Variant::Fast : MellatJson::Variant::Receipt,
                                                                         QStringLiteral("150000")));
    }
}

// A success of "no" cancels even when rescode is 00. Otherwise rescode decides, and 00 still needs
// a filled rrn, which becomes the trace. An answer with no body and no answer at all give the same
// message.
TEST_F(CardPeerTest, Kind9OverHttp)
{
    struct Case {
        const char *name;
        QByteArray body;
        // Needed beside body because an empty body is still a complete HTTP reply with
        // Content-Length 0, whereas a silent peer sends nothing.
        bool silent;
        QStringList told;
        const char *trace;
    } cases[] = {
        {"approved", "<cpml><success>yes</success><rescode>00</rescode><rrn>99887766</rrn></cpml>", false, {}, "99887766"},
        {"no", "<success>no</success><rescode>00</rescode><rrn>1</rrn>", false, {QStringLiteral("درخواست لغو شد")}, ""},
        {"51", "<success>yes</success><rescode>51</rescode>", false, {QStringLiteral("خطا در پرداخت: عدم موجودی کافی")}, ""},
        {"other", "<rescode>X1</rescode>", false, {QStringLiteral("خطا در پرداخت با کد : X1")}, ""},
        {"empty rrn", "<rescode>00</rescode><rrn></rrn>", false, {CardTexts::noAnswer()}, ""},
        {"empty answer", "", false, {CardTexts::noAnswer()}, ""},
        {"silent", "", true, {CardTexts::noAnswer()}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = c.body;
        const bool silent = c.silent;
        LoopbackPeer peer(clock_, [body, silent](PeerLink &link) {
            // A GET has no body, so the blank line after the headers marks the end of the request.
            if (!silent && link.received().contains("\r\n\r\n") && link.take().size() > 0) {
                link.send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                link.hangUp();
            }
        });
        CardDrivers::shahrHttpPort = peer.port();
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        const CardPaymentResult r = pay(terminal(9));
        EXPECT_EQ(r.stopped, !c.told.isEmpty());
        EXPECT_EQ(r.trace.toStdString(), c.trace);
        EXPECT_EQ(answers.texts(), shown(c.told));
        ASSERT_EQ(peer.links().size(), 1);
        const QByteArray request = peer.links().first()->received();
        // Splitting at the line feed leaves the carriage return on each line, which is why the
        // expected request line ends with it.
        const QList<QByteArray> lines = request.split('\n');
        EXPECT_EQ(lines.value(0), "GET " + ShahrHttp::target(QStringLiteral("150000")) + " HTTP/1.1\r");
        EXPECT_TRUE(request.contains("\r\nUser-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0\r\n"));
        EXPECT_TRUE(request.contains("\r\nContent-Type: application/json\r\n"));
    }
    CardTerminalSettings t = terminal(9);
    // Without an address the payment stops with its own message.
    t.IpPos.clear();
    MessageAnswers answers({1});
    EXPECT_TRUE(pay(t).stopped);
    EXPECT_EQ(answers.texts(), shown({QStringLiteral("IP دستگاه کارت خوان مشخص نشده است")}));
}

// Covers payments that must end without a connection. Refused ones stop with a message. The fast
// invoice with kinds 6 and 7 and the unknown kind 11 come back neither stopped nor traced and show
// nothing. For kind 5 a missing port or address is reported ahead of the closed kind.
TEST_F(CardPeerTest, RefusalsBeforeAnyContact)
{
    // A terminal listening where the closed kinds would be sent: nothing ever comes.
    LoopbackPeer peer(clock_, [](PeerLink &) {});
    struct Case {
        const char *name;
        int kind;
        const char *amount;
        int port_network;
        const char *ip;
        CardCaller caller;
        QStringList told;
        bool stopped;
    } cases[] = {
        {"kind 0", 0, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 3", 3, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 6", 6, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 8", 8, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 10", 10, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 5", 5, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::closedKind()}, true},
        {"kind 5 without port", 5, "150000", 0, "127.0.0.1", CardCaller::ReceiptVoucher,
         {QStringLiteral("پورت شبکه دستگاه کارت خوان مشخص نشده است")}, true},
        {"kind 5 without address", 5, "150000", 1, "", CardCaller::ReceiptVoucher, {QStringLiteral("IP دستگاه کارت خوان مشخص نشده است")}, true},
        {"amount beyond 32 bits", 7, "2147483648", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::badAmount()}, true},
        {"amount with a fraction", 7, "10.5", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {CardTexts::badAmount()}, true},
        {"fast invoice, kind 7", 7, "150000", 1, "127.0.0.1", CardCaller::FastInvoice, {}, false},
        {"fast invoice, kind 6", 6, "150000", 1, "127.0.0.1", CardCaller::FastInvoice, {}, false},
        {"unknown kind", 11, "150000", 1, "127.0.0.1", CardCaller::ReceiptVoucher, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardTerminalSettings t = terminal(c.kind);
        // The table's port is only a yes or no: 1 becomes the listening peer's real port, 0 stays
        // as a missing one.
        t.port_network = c.port_network ? peer.port() : 0;
        t.IpPos = QLatin1String(c.ip);
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        const CardPaymentResult r = pay(t, QLatin1String(c.amount), c.caller);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_TRUE(r.trace.isEmpty());
        EXPECT_EQ(answers.texts(), shown(c.told));
        // Time is moved on and the peer stepped once more, so that a connection still waiting
        // would be noticed. The peer is shared by all rows, so its list of links has to stay empty
        // throughout.
        clock_.advance(1000);
        peer.step();
        EXPECT_TRUE(peer.links().isEmpty());
    }
}

// Kind 5 is refused as closed by default, and a driver added for it takes over the payment. The
// driver sees the reference given by pay() and the amount without its separator, so "1,200" comes
// back as the trace S1200.
TEST_F(CardPeerTest, ARegisteredDriverTakesItsKind)
{
    QList<QString> references;
    CardDrivers::add(5, [&](CardPaymentCall &call) {
        references << call.reference;
        return CardPaymentResult::traced(QStringLiteral("S") + call.amountText());
    });
    const CardPaymentResult r = pay(terminal(5), QStringLiteral("1,200"));
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.trace, QStringLiteral("S1200"));
    EXPECT_EQ(references, QList<QString>{QStringLiteral("12")});
}

}
