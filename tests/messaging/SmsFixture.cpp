/*
 * Prepares the text-message side of a test and checks what it leaves behind. Set-up adds person 40
 * and a provider time limit on top of the company fixture; account(), panelAt() and modemPorts()
 * then write the database settings and ini files that choose between a web panel and a modem. The
 * secret checks read the shown messages and both log files after the sending is done, so they
 * belong at the end of a test.
 */
#include "SmsFixture.h"
#include "core/db/GsmModem.h"
#include "core/db/IniDetails.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSettings.h"
#include "core/db/TextLog.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"

#include <QFile>
#include <QSettings>
#include "core/db/Globals.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kdtest {

namespace {
QByteArray fileText(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a log that was never written passes the
    // secret check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

QByteArray soapEnvelope(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body>" + inner + "</soap:Body></soap:Envelope>";
}

QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

void SmsTest::SetUp()
{
    CompanyTest::SetUp();
    timeoutMs(5000);
    // Code 40 is the person the follow-up fixture hangs its phone number and follow-ups on.
    ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .fname = "علي"}));
}

void SmsTest::account(int panel, const QString &channel) const
{
    setSetting(kSetting497SmsSenderNumber, QStringLiteral("30001234"));
    setSetting(kSetting498SmsUser, QStringLiteral("shop"));
    // A failed ASSERT leaves this helper only; the calling test goes on with the failure recorded.
    ASSERT_TRUE(TSmsSettings::savePassword(kSmsSecret));
    setSetting(kSetting500SmsPanel, QString::number(panel));
    setSetting(kSetting383SmsChannel, channel);
}

void SmsTest::panelAt(int panel, const HttpPeer &peer, const QString &path)
{
    IniDetails::write(QStringLiteral("SmsPanels"), QStringLiteral("Panel%1").arg(panel), peer.base() + path);
}

void SmsTest::timeoutMs(int ms) { IniDetails::write(QStringLiteral("SmsPanels"), QStringLiteral("TimeoutMs"), QString::number(ms)); }

void SmsTest::modemPorts(const QString &device, int missing)
{
    QSettings ini(BaseDir + "data1/comport.ini", QSettings::IniFormat);
    // COM3 is fixed, so `missing` has to be another number: with 3 the next line would overwrite
    // the peer's terminal.
    ini.setValue("Devices/COM3", device);
    ini.setValue(QStringLiteral("Devices/COM%1").arg(missing), "/dev/kavor-no-such-port");
    // Written out at once, so that code opening the file on its own finds the ports.
    ini.sync();
}

qint64 SmsTest::dueRow(const QString &telno, const QString &text, qint64 person, int type, const QString &date) const
{
    QSqlQuery q(mainConnection());
    q.prepare("INSERT INTO tblsentmessagesz (telno, text, percode, date, type) VALUES (?, ?, ?, ?, ?) RETURNING id");
    q.addBindValue(telno);
    q.addBindValue(text);
    q.addBindValue(person);
    // An empty date means today, which makes the row due.
    q.addBindValue(date.isEmpty() ? solar::today() : date);
    q.addBindValue(type);
    // RETURNING yields a result row, so next() has to succeed before the id can be read.
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).toLongLong();
}

void SmsTest::expectNoSecret(const MessageAnswers &answers) const
{
    // Besides the whole secret its first letters are looked for: they survive URL encoding, which
    // changes the signs and the blank after them.
    for (const QString &t : answers.texts())
        EXPECT_FALSE(t.contains(kSmsSecret) || t.contains(QStringLiteral("k3y"))) << t.toStdString();
    expectNoSecretInLogs();
}

void SmsTest::expectNoSecretInLogs() const
{
    for (const QString &path : {textLogPath(), TNrLogFile::path()})
        EXPECT_FALSE(fileText(path).contains("k3y")) << path.toStdString();
}

}
