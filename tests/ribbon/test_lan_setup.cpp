// The LAN set-up: the server machine's form answers "server_kavor" with the connection settings,
// and a workstation takes the answer of its configured server machine only.
#include "RibbonFixture.h"
#include "support/MessageAnswers.h"

#include "core/db/IniDetails.h"
#include "core/ui/client_connect_to_server_frm.h"
#include "core/values/Clock.h"
#include "platform/ProcessExit.h"

#include <QFile>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <atomic>
#include <thread>

using namespace kdtest;

namespace {

// Binding to port 0 lets the system pick an unused port on that address. The probe closes on
// return, so the number is free but not held, and the caller should bind it soon.
quint16 freePort(const QHostAddress &at)
{
    QUdpSocket probe;
    probe.bind(at, 0);
    return probe.localPort();
}

// Reads the file itself rather than going through IniDetails, so the tests see what is on disk,
// escapes included. A file that cannot be opened gives an empty text.
QString optionsText()
{
    QFile f(IniDetails::optionsPath());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A peer on a loopback address that answers one request with `reply` (after `after`, when given,
// has been set), then stops; bounded by its own time-out.
class Peer {
public:
    Peer(const QString &address, quint16 port, QByteArray reply, std::atomic<bool> *after = nullptr,
         std::atomic<bool> *done = nullptr)
    {
        // The socket is created and used in this thread alone and works with blocking waits, so it
        // needs no event loop. The parameters are captured by copy, but `after` and `done` remain
        // pointers to the test's flags, which must outlive the peer.
        thread_ = std::thread([=, this] {
            QUdpSocket s;
            bound = s.bind(QHostAddress(address), port);
            // Set after `bound` and also when the bind failed: the constructor then never hangs,
            // and the test can read `bound` as soon as it has the object.
            ready = true;
            if (!bound || !s.waitForReadyRead(5000))
                return;
            const QNetworkDatagram d = s.receiveDatagram();
            request = d.data();
            // At most 500 waits of 2 ms, about one second; after that the reply goes out even if
            // the flag was never set.
            for (int i = 0; after && !*after && i < 500; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            s.writeDatagram(reply, d.senderAddress(), quint16(d.senderPort()));
            s.waitForBytesWritten(1000);
            // Raised after the datagram has been written, so a peer waiting on this flag sends its
            // own reply later.
            if (done)
                *done = true;
        });
        // Returns once the bind has been tried, so a request sent right after construction finds
        // the port already open.
        while (!ready)
            std::this_thread::yield();
    }
    // Without a request the join lasts until the five-second wait in the thread runs out.
    ~Peer() { thread_.join(); }
    std::atomic<bool> ready{false};
    bool bound = false;
    QByteArray request;

private:
    std::thread thread_;
};

class LanSetupTest : public RibbonTest {
protected:
    void SetUp() override
    {
        RibbonTest::SetUp();
        // The hook records the exit code, so a test can check that an exit was asked for; -1 means
        // that none was.
        ProcessExit::setHook([this](int code) { exitCode = code; });
        Tclient_connect_to_server_frm::listenAddress = QHostAddress::LocalHost;
        // 127.0.0.1 is this machine's own address: the server machine is 127.0.0.2.
        IniDetails::write("Server", "LockServer", "127.0.0.2");
        // A value that an accepted answer must replace, so a changed options file can be told from
        // an untouched one.
        IniDetails::write("Server", "DataBaseServer", "oldserver");
        // Makes this machine count as a workstation; with true, ConnectToserverToGetOpions returns
        // false without asking, as the last test checks.
        Fmain->is_Sserver = false;
    }
    void TearDown() override
    {
        ProcessExit::clearHook();
        // The targets are static and would carry over to later tests, so the broadcast address is
        // put back.
        TFmain::lanRequestTargets = {QHostAddress(QHostAddress::Broadcast)};
    }
    int exitCode = -1;
};

}

TEST(LanReply, DatabaseServerFieldAndPassword)
{
    struct Case {
        const char *stored, *sent;
    };
    for (const Case &c : {Case{".\\kavordusem", "192.168.1.5\\kavordusem"}, Case{"", "192.168.1.5\\kavordusem"},
                          Case{"  ", "192.168.1.5\\kavordusem"}, Case{" . ", "192.168.1.5"}, Case{"SRV2\\x", "SRV2\\x"},
                          Case{"a.b.\\x", "a192.168.1.5b.\\x"}})
        EXPECT_EQ(LanSetup::databaseServerFor("192.168.1.5", c.stored), QString(c.sent)) << c.stored;
    // A protected password travels in the older form; an empty one as an empty fourth field.
    EXPECT_EQ(LanSetup::reply("10.0.0.1", "", "sa", IniDetails::protectPassword("pass")), "10.0.0.1;10.0.0.1\\kavordusem;sa;70617373");
    // A password stored as plain hex comes out in the same form as a protected one: "ab" is the
    // bytes 61 and 62.
    EXPECT_EQ(LanSetup::reply("10.0.0.1", "S", "u", StringToHex("ab")), "10.0.0.1;S;u;6162");
    EXPECT_EQ(LanSetup::reply("10.0.0.1", "S", "u", ""), "10.0.0.1;S;u;");
}

TEST_F(LanSetupTest, ServerFormAnswersApprovedRequestsOnly)
{
    IniDetails::write("Server", "DataBaseServer", ".\\kavordusem");
    IniDetails::write("Server", "DataBaseUser", "kavor");
    IniDetails::write("Server", "DataBasePassword", IniDetails::protectPassword("pass"));
    const quint16 port = freePort(QHostAddress::LocalHost);
    Tclient_connect_to_server_frm form;
    form.edt_port->setText(QString::number(port));
    // Showing the form starts the listener without a click, hence the status line and the disabled
    // start button.
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.mem_status->toPlainText(), "سرور راه اندازی شد.");
    EXPECT_FALSE(form.btn_start->isEnabled());
    // Fixes the address put into the answer; it is the first field and also replaces the dot of
    // ".\kavordusem".
    form.edt_ip->setText("127.0.0.1");

    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    QSignalSpy replies(&client, &QUdpSocket::readyRead);
    // The spy's wait runs the event loop in which the form receives and answers too. An expected
    // answer gets up to five seconds, while silence is accepted after 300 ms.
    auto ask = [&](const QByteArray &text, bool answered) {
        client.writeDatagram(text, QHostAddress::LocalHost, port);
        const bool got = replies.wait(answered ? 5000 : 300);
        replies.clear();
        QByteArray reply;
        // Pending datagrams must be read out, or the socket would not signal readyRead for the
        // next one.
        while (client.hasPendingDatagrams())
            reply += client.receiveDatagram().data();
        return got ? reply : QByteArray();
    };
    {
        // No answer is prepared, because a wrong word must not raise a question; the upper-case
        // request shows that the comparison respects case.
        MessageAnswers none;
        EXPECT_EQ(ask("SERVER_KAVOR", false), "");
        EXPECT_EQ(ask("hello", false), "");
    }
    {
        MessageAnswers declined({2});
        EXPECT_EQ(ask("server_kavor", false), "");
        EXPECT_EQ(declined.seen().size(), 1);
        // Line breaks are taken out first, so a wrapped message cannot split the address.
        EXPECT_TRUE(QString(declined.seen()[0].text).remove('\n').contains("127.0.0.1")) << declined.seen()[0].text.toStdString();
    }
    EXPECT_EQ(form.mem_status->toPlainText(), "سرور راه اندازی شد.");
    {
        MessageAnswers approved({1});
        EXPECT_EQ(ask("server_kavor", true), "127.0.0.1;127.0.0.1\\kavordusem;kavor;70617373");
    }
    EXPECT_TRUE(form.mem_status->toPlainText().endsWith("سیستم با مشخصات:  آدرس آی پی:  127.0.0.1   اتصال داده شد.   "));

    // The port taken, or not a number: the error line, and the button stays enabled.
    for (const QString &bad : {QString::number(port), QString("پنج")}) {
        Tclient_connect_to_server_frm second;
        second.edt_port->setText(bad);
        // This form is never shown, so the call is its first attempt to start. The first port is
        // still held by `form`, the second text is no number.
        second.btn_startClick();
        EXPECT_TRUE(second.mem_status->toPlainText().startsWith("خطا در راه اندازی ")) << bad.toStdString();
        EXPECT_TRUE(second.mem_status->toPlainText().endsWith(bad)) << second.mem_status->toPlainText().toStdString();
        EXPECT_TRUE(second.btn_start->isEnabled());
    }
    // Esc closes the form, and with it the listener.
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(LanSetupTest, WorkstationTakesOnlyItsServersAnswer)
{
    // Both peers use this one port number on different loopback addresses, as the request goes to
    // the same port on each target.
    const quint16 port = freePort(QHostAddress("127.0.0.2"));
    std::atomic<bool> strangerAnswered{false};
    const QString before = optionsText();
    {
        // A machine of the LAN answers first; the configured server machine after it.
        Peer stranger("127.0.0.3", port, "127.0.0.3;127.0.0.3;evil;41", nullptr, &strangerAnswered);
        // Waits for the stranger's flag before answering, so the unwanted reply is sent first and
        // taking the first one to arrive would fail the test.
        Peer server("127.0.0.2", port, "127.0.0.2;127.0.0.2\\kavordusem;kavor;70617373", &strangerAnswered);
        ASSERT_TRUE(stranger.bound && server.bound);
        TFmain::lanRequestTargets = {QHostAddress("127.0.0.3"), QHostAddress("127.0.0.2")};
        MessageAnswers answers({1, 1, 1});
        // The typed answer to the text question is the port to ask on.
        answers.pushText(QString::number(port));
        EXPECT_TRUE(TFmain::ConnectToserverToGetOpions(1));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("تنظیمات انجام شد. لطفا برنامه را دوباره اجرا کنید"));
        EXPECT_EQ(server.request, "server_kavor");
        EXPECT_EQ(stranger.request, "server_kavor");
        EXPECT_EQ(answers.textQuestions().size(), 1);
    }
    EXPECT_NE(optionsText(), before);
    EXPECT_TRUE(optionsText().contains("LockServer=127.0.0.2"));
    // The literal stands for two backslashes in the file, where the ini format escapes the single
    // one of the reply.
    EXPECT_TRUE(optionsText().contains("DataBaseServer=127.0.0.2\\\\kavordusem"));
    EXPECT_TRUE(optionsText().contains("DataBaseUser=kavor"));
    // The password arrives as hex but must be stored protected: neither the hex nor the plain text
    // may be in the file, while unprotecting the stored value gives "pass" again.
    EXPECT_FALSE(optionsText().contains("70617373"));
    EXPECT_FALSE(optionsText().contains("pass"));
    EXPECT_EQ(IniDetails::unprotectPassword(IniDetails::read("Server", "DataBasePassword")), "pass");
}

TEST_F(LanSetupTest, WorkstationRefusesShortRepliesAndTimesOut)
{
    const QString noAnswer = MessageAnswers::asShown(
        "اطلاعات از سرور دریافت نشد.  لطفا از خاموش بودن فایروال و اجرای راه انداز مطمئن شوید");
    const quint16 port = freePort(QHostAddress("127.0.0.2"));
    TFmain::lanRequestTargets = {QHostAddress("127.0.0.2")};
    const QString before = optionsText();
    {
        // Three fields where four are needed: the password is missing, so the reply is refused as
        // if none had come.
        Peer server("127.0.0.2", port, "127.0.0.2;srv;sa");
        MessageAnswers answers({1, 1, 1});
        answers.pushText(QString::number(port));
        // True here means that the user went through the client's path, not that settings arrived.
        EXPECT_TRUE(TFmain::ConnectToserverToGetOpions(1));
        EXPECT_EQ(answers.texts().last(), noAnswer);
    }
    EXPECT_EQ(optionsText(), before);
    // Still the starting value: a refused answer must not end the program.
    EXPECT_EQ(exitCode, -1);
    {
        // Nobody answers: ten seconds pass at once on the manual clock.
        ManualClock clock(QDateTime(QDate(2024, 3, 20), QTime(8, 0)));
        Clock::install(&clock);
        MessageAnswers answers({1, 1, 1});
        answers.pushText(QString::number(port));
        EXPECT_TRUE(TFmain::ConnectToserverToGetOpions(1));
        EXPECT_EQ(answers.texts().last(), noAnswer);
    }
    EXPECT_EQ(optionsText(), before);
    {
        // "سرور هستم": nothing asked of the LAN.
        MessageAnswers answers({2});
        EXPECT_FALSE(TFmain::ConnectToserverToGetOpions(1));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"آیا کلاینت هستید؟"}));
    }
    // The server machine itself, or no server machine set: no question at all.
    Fmain->is_Sserver = true;
    {
        MessageAnswers none;
        EXPECT_FALSE(TFmain::ConnectToserverToGetOpions(1));
    }
    EXPECT_EQ(optionsText(), before);
}
