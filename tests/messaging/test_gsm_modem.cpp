// The GSM modem against a pseudo-terminal peer named in data1/comport.ini: the set-up and the PIN,
// a send and its reference, received messages stored by the inbox thread and deleted from the
// SIM only once their row is committed, and a failed insert kept on the SIM for the next start.
#include "ModemPeer.h"
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/GsmModem.h"
#include "core/db/Globals.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSender.h"
#include "core/db/SmsSettings.h"
#include "core/db/TextLog.h"
#include "core/values/AtFrames.h"
#include "core/values/SolarCalendar.h"
#include "messaging/sms/SmSReport_FRM.h"
#include "support/SettingsAndFlags.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class GsmModemTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        ASSERT_TRUE(peer.ready());
        modemPorts(peer.device(), 4);
        setSetting(kSetting381ModemPort, "3");
        setSetting(kSetting382ModemSpeed, "115200");
        modem.timeoutMs = 3000;
    }
    void TearDown() override
    {
        modem.close();
        SmsTest::TearDown();
    }
    // Events run until `done` holds (bounded): the inbox threads report by queued signals.
    static bool until(const std::function<bool()> &done, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    int inbox(const QString &where = "true") const { return count("SELECT count(*) FROM hesab1.tblinboxmessages WHERE " + where); }
    bool open()
    {
        QString error;
        return modem.open(3, 115200, &error);
    }

    ModemPeer peer;
    TGsmModem modem;
};

}

TEST_F(GsmModemTest, SetUpWithThePinAndASendWithItsReference)
{
    ASSERT_TRUE(TSmsSettings::saveModemPin(mainConnection(), "4071"));
    peer.requirePin("4071");
    ASSERT_TRUE(open());
    const QStringList setup = peer.commands();
    EXPECT_TRUE(setup.contains("AT+CPIN=\"4071\""));
    EXPECT_TRUE(setup.contains("AT+CMGF=1"));
    EXPECT_TRUE(setup.contains("AT+CSCS=\"UCS2\""));
    QString error;
    const auto ref = modem.SmsSendWaitRefID("09121234567", "سلام، فاکتور شما ثبت شد", false, &error);
    ASSERT_TRUE(ref.has_value()) << error.toStdString();
    EXPECT_EQ(*ref, "17");
    const QStringList all = peer.commands();
    EXPECT_TRUE(all.contains("AT+CMGS=\"" + AtFrames::toUcs2("09121234567") + "\""));
    EXPECT_EQ(all.last(), "text:سلام، فاکتور شما ثبت شد");
    // The PIN is written to the modem's log masked.
    QFile log(TNrLogFile::path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("AT+CPIN=\"***\""));
    EXPECT_FALSE(logged.contains("4071"));
    // The installation's PIN is not stored in clear either.
    EXPECT_FALSE(db_.scalar("SELECT value FROM hesab1.installation_setting WHERE name = 'modem_pin'").toString().contains("4071"));
}

// The one-person send over the modem channel: the modem of the main window on the settings'
// port, one log row; a port that does not open tells so and sends nothing.
TEST_F(GsmModemTest, TheSenderOverTheModemChannel)
{
    setSetting(kSetting383SmsChannel, "2");
    {
        MessageAnswers answers({1});
        EXPECT_EQ(TSmsSender::sendAndTell("09121234567", "پيام آزمايشي", 0, 0, 0, "40"), 0);
        EXPECT_EQ(answers.texts(), QStringList{SmsNotices::kSent});
    }
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages WHERE telno = '09121234567' AND smstext = 'پيام آزمايشي'"), 1);
    EXPECT_TRUE(peer.commands().contains("text:پيام آزمايشي"));
    TGsmModem::nrGsm1().close();

    setSetting(kSetting381ModemPort, "4");
    {
        MessageAnswers answers({1, 1});
        EXPECT_EQ(TSmsSender::sendAndTell("09121234567", "پيام دوم", 0, 0, 0, "40"), 1);
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts()[0], SmsNotices::kModemOpen);
    }
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 1);
}

// New messages: read, stored by their thread, deleted from the SIM after the commit. Two in the
// same second give two rows; an empty one stores nothing.
TEST_F(GsmModemTest, ReceivedMessagesAreStoredThenDeleted)
{
    ASSERT_TRUE(open());
    peer.store(3, "+989121110001", "24/05/01,10:20:30+14", "سلام از مشتري");
    peer.store(4, "+989121110002", "24/05/01,10:20:30+14", "پیام دوم  ");
    peer.store(5, "+989121110003", "24/05/01,10:20:31+14", "");
    // What the row holds when the delete reaches the SIM: it must be committed by then.
    std::atomic<int> rowsAtDelete{-1};
    const QString name = "peer-" + QUuid::createUuid().toString(QUuid::Id128);
    peer.onDelete([&](int index) {
        if (index != 3)
            return;
        QSqlDatabase c = db_.connect(name);
        QSqlQuery q(c);
        q.exec("SELECT count(*) FROM hesab1.tblinboxmessages WHERE smstext = 'سلام از مشتري'");
        rowsAtDelete = q.next() ? q.value(0).toInt() : -2;
    });
    int stored = 0;
    QObject::connect(&modem, &TGsmModem::inboxStored, [&] { ++stored; });
    peer.announce(3);
    peer.announce(4);
    peer.announce(5);
    ASSERT_TRUE(until([&] { return peer.deleted().size() == 2; }));
    EXPECT_EQ(rowsAtDelete, 1);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(inbox(), 2);
    EXPECT_EQ(inbox("telno = '+989121110001' AND receivetime = '10:20:30' AND smstext = 'سلام از مشتري'"), 1);
    EXPECT_EQ(inbox("telno = '+989121110002' AND receivetime = '10:20:30' AND smstext = 'پیام دوم'"), 1);
    EXPECT_EQ(inbox(QStringLiteral("receivedate = '%1'").arg(solar::fromGregorian(QDate(2024, 5, 1)))), 2);
    EXPECT_EQ(peer.stored(), QList<int>{5});   // the empty one is left alone
    QSqlDatabase::removeDatabase(name);
}

// A row that cannot be written: the message stays on the SIM and the text log says so; the next
// start lists it and stores it once.
TEST_F(GsmModemTest, AFailedInsertKeepsTheMessageForTheNextStart)
{
    ASSERT_TRUE(open());
    peer.store(6, "+989121110006", "24/05/02,08:00:00+14", "پيامي که نبايد گم شود");
    db_.exec("ALTER TABLE hesab1.tblinboxmessages RENAME TO tblinboxmessages_away");
    QString failure;
    QObject::connect(&modem, &TGsmModem::inboxFailed, [&](const QString &e) { failure = e; });
    peer.announce(6);
    ASSERT_TRUE(until([&] { return !failure.isEmpty(); }));
    EXPECT_TRUE(peer.deleted().isEmpty());
    EXPECT_EQ(peer.stored(), QList<int>{6});
    QFile log(textLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("ثبت نشد و روي سيم کارت ماند (6)"));

    db_.exec("ALTER TABLE hesab1.tblinboxmessages_away RENAME TO tblinboxmessages");
    modem.close();
    ASSERT_TRUE(open());
    ASSERT_TRUE(until([&] { return peer.deleted() == QList<int>{6}; }));
    EXPECT_EQ(inbox("smstext = 'پيامي که نبايد گم شود'"), 1);
    // Listed again after a delete that never came back: stored once only.
    peer.store(7, "+989121110006", "24/05/02,08:00:00+14", "پيامي که نبايد گم شود");
    modem.close();
    ASSERT_TRUE(open());
    ASSERT_TRUE(until([&] { return peer.deleted().size() == 2; }));
    EXPECT_EQ(inbox("smstext = 'پيامي که نبايد گم شود'"), 1);
}

// The SMS centre's list over the modem: the first row at once, one more at each tick, the gap of
// setting 635 kept by the form; timed rows leave their queue as they go.
TEST_F(GsmModemTest, TheCentresListGoesOutOneRowATick)
{
    account(6, "2");
    setSetting(kSetting635ModemGap, "0");
    TSmSReport_FRM centre;
    SmsSendList list;
    list.timed = true;
    for (int i = 1; i <= 3; ++i) {
        const QString phone = QStringLiteral("0912000000%1").arg(i);
        list.rows << SmsSendRow{dueRow(phone, QStringLiteral("پيام %1").arg(i), 40), phone, QStringLiteral("پيام %1").arg(i), "علي"};
    }
    MessageAnswers answers({1});
    centre.sendList(list);
    EXPECT_TRUE(centre.modemRunning());
    EXPECT_EQ(centre.timerSendSmsModem.interval(), 10000);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 2);
    centre.timerSendSmsModemTimer();
    centre.timerSendSmsModemTimer();
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 0);
    EXPECT_TRUE(answers.texts().isEmpty());
    centre.timerSendSmsModemTimer();
    EXPECT_FALSE(centre.modemRunning());
    EXPECT_EQ(answers.texts(), QStringList{SmsNotices::kSent});
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 3);
    QStringList texts;
    for (const QString &c : peer.commands())
        if (c.startsWith("text:"))
            texts << c;
    EXPECT_EQ(texts, (QStringList{"text:پيام 1", "text:پيام 2", "text:پيام 3"}));

    // 25 seconds between messages, kept by the form after the setting goes back to "0".
    for (const char *gap : {"25", "0"}) {
        setSetting(kSetting635ModemGap, gap);
        SmsSendList one;
        one.timed = true;
        one.rows << SmsSendRow{dueRow("09120000009", "يکي", 40), "09120000009", "يکي", "علي"};
        MessageAnswers more;
        centre.sendList(one);
        EXPECT_EQ(centre.timerSendSmsModem.interval(), 25000) << gap;
        more.push(1);
        centre.timerSendSmsModemTimer();
    }
    TGsmModem::nrGsm1().close();
}
