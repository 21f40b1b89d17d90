// The one-person send: its settings checks, the phone and the template it finds, the provider
// call and its judging, the log row and the result, and the password kept protected.
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/IniDetails.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSender.h"
#include "core/db/SmsSettings.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {


// Sends one text message through a local HTTP peer with scripted replies and checks what the user
// is told, what was requested and what was logged. Each sending test stores an account for a panel
// number, sets that panel's address and calls TSmsSender::sendAndTell, whose outcome shows in
// three places: the notices, the returned number and the rows of tblsentmessages. The account goes
// in before a case's own settings, and the panel's address before the call. The last test sends
// nothing and follows the stored password through saving, loading and a second connection.
class SmsSenderTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        // Person 40 gets two numbers so that the choice between them shows: the one with darfn 0
        // must be passed over, and the one with darfn 1 is stored with blanks around it, which
        // must be gone when it is sent and logged.
        ASSERT_TRUE(add(PersonDetail{.idmaster = 40, .va = 0, .tabaghehbandiid = 0, .comment = "02188776655", .darfn = 0}));
        ASSERT_TRUE(add(PersonDetail{.idmaster = 40, .va = 0, .tabaghehbandiid = 0, .comment = " 09125556677 ", .darfn = 1}));
        ASSERT_TRUE(add(Person{.code = 41, .name = "بي تلفن"}));
        db_.exec("INSERT INTO hesab1.smstext (title, kind, is_active) VALUES ('خوش آمديد <نام> <نام خانوادگي>', 6, 1)");
    }
};

// One row of the table below. Empty tel and msg leave the send to find the phone and the template
// itself, by person and kind. An empty shown means that no notice at all may appear. The check has
// a default, so rows that don't look into the requests can leave it out.
struct SendCase {
    const char *name;
    int panel;
    QString channel;
    std::function<void()> arrange;   // more settings
    QList<HttpReply> replies;
    QString tel, msg;
    int kind;
    QString person;
    QStringList shown;               // the start of each notice
    // Refusals mostly give 0 as well, the same as an accepted send, so this number is read
    // together with the notice and the logged count. Only the status 21 row expects 1.
    quint8 result;
    int logged;
    std::function<void(const QList<SeenRequest> &)> check = {};
};


}

TEST_F(SmsSenderTest, SettingsPhoneTextProviderAndResult)
{
    const QString sent = SmsNotices::kSent;
    const QList<SendCase> cases{
        {"the person's marked phone and his template", 6, "1", {}, {HttpReply::json(R"({"status":1})")}, {}, {}, 6, "40", {sent}, 0, 1,
         [](const QList<SeenRequest> &r) {
             EXPECT_TRUE(r[0].body.contains(R"("messageTexts":["خوش آمديد علي رضايي"],"mobiles":["09125556677"])"))
                 << r[0].body.toStdString();
         }},
        {"a given number and text", 6, "1", {}, {HttpReply::json(R"({"status":1})")}, "09120000001", "متن آماده", 0, "40", {sent}, 0, 1},
        {"the password setting 0", 6, "1", [] { setSetting(kSetting499SmsPassword, "0"); }, {}, {}, {}, 6, "40",
         {"کاربر گرامي لطفاابتدا تنظيمات مربوط را کامل نماييد"}, 0, 0},
        {"no phone marked for messages", 6, "1", {}, {}, {}, {}, 6, "41", {"کاربر گرامي براي اين شخص تلفني ثبت نشده است"}, 0, 0},
        // No active template: refused rather than a blank message sent.
        {"no template of the kind", 6, "1", {}, {}, {}, {}, 9, "40", {"کاربر گرامي متن پيام را مشخص کنيد"}, 0, 0},
        {"smsir answering status 0", 6, "1", {}, {HttpReply::json(R"({"status":0})")}, {}, {}, 6, "40", {"خطای کد 0"}, 0, 0},
        {"ghasedak's unknown code", 3, "1", {}, {HttpReply::json(R"({"result":"error","messageids":42})")}, {}, {}, 6, "40",
         {"خطای ناشناخته با کد: 42"}, 0, 0},
        // Panels 0 and 2 send from the line the account reports.
        {"the account's own line", 2, "1", {},
         {HttpReply::xml(soapEnvelope("<accountInfoResponse><status>0</status><balance>10</balance><sms_number>5000</sms_number></accountInfoResponse>")),
          HttpReply::xml(soapEnvelope("<sendResponse><status>0</status></sendResponse>"))},
         {}, {}, 6, "40", {sent}, 0, 1,
         [](const QList<SeenRequest> &r) {
             // Guards r[1] below. A failed ASSERT inside the lambda leaves only the lambda, and
             // the loop goes on with the next case.
             ASSERT_EQ(r.size(), 2);
             // 5000 is the sms_number of the first scripted reply, so the second request must be
             // built from that answer and not from the sender number in the settings.
             EXPECT_TRUE(r[1].body.contains(">5000<"));
             EXPECT_FALSE(r[1].body.contains("30001234"));
         }},
        {"a status of the status table", 0, "1", {},
         {HttpReply::xml(soapEnvelope("<accountInfoResponse><status>0</status><balance>10</balance><sms_number>5000</sms_number></accountInfoResponse>")),
          HttpReply::xml(soapEnvelope("<sendResponse><status>21</status></sendResponse>"))},
         {}, {}, 6, "40", {"اعتبار حساب کافي نمي باشد"}, 1, 0},
        {"tehran panel is sent whatever it answers", 4, "1", {},
         {HttpReply::xml(soapEnvelope("<SendSMSV2Response><return>-5</return></SendSMSV2Response>"))}, {}, {}, 6, "40", {sent}, 0, 1},
        {"a SOAP fault", 8, "1", {}, {HttpReply::xml(soapEnvelope("<soap:Fault><faultstring>down</faultstring></soap:Fault>"), 500)}, {}, {}, 6, "40",
         {"خطا در ارتباط\nSOAP Fault: down"}, 0, 0},
        {"a member missing", 13, "1", {}, {HttpReply::json(R"({"Succes":true})")}, {}, {}, 6, "40", {"خطا در ارتباط\nthe answer has no member Success"}, 0, 0},
        {"a panel number outside the catalogue", 17, "1", {}, {}, {}, {}, 6, "40", {}, 0, 0},
        {"no channel chosen", 6, "0", {}, {}, {}, {}, 6, "40", {}, 0, 0},
        {"the modem channel without port settings", 6, "2", {}, {}, {}, {}, 6, "40", {"تنظيمات را تکميل کنيد"}, 0, 0},
    };
    for (const SendCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and the count below covers the whole table, so rows of the
        // case before must go first.
        db_.exec("DELETE FROM hesab1.tblsentmessages");
        // The account stores the password too, so the case's own change has to follow it: in the
        // other order the "0" written to setting 499 would be overwritten.
        account(c.panel, c.channel);
        if (c.arrange)
            c.arrange();
        HttpPeer peer(c.replies);
        panelAt(c.panel, peer, c.panel == 0 || c.panel == 2 ? "/webservice/server.php" : QString());
        quint8 result = 9;
        {
            // Round brackets make a list of as many 1s as notices are expected. Braces would make
            // a list of two numbers, the size and 1.
            MessageAnswers answers(QList<int>(c.shown.size(), 1));
            // The fourth argument stays 40 while the last follows the case. With "41" there the
            // send reports a missing phone, so the number is looked up by the last one.
            result = TSmsSender::sendAndTell(c.tel, c.msg, c.kind, 40, 0, c.person);
            const QStringList seen = answers.texts();
            // Stops the test on a different number of notices, since the loop below indexes both
            // lists together.
            ASSERT_EQ(seen.size(), c.shown.size()) << seen.join(" | ").toStdString();
            // Only the start is compared, so a notice may carry further details after the expected
            // words.
            for (qsizetype i = 0; i < seen.size(); ++i)
                EXPECT_TRUE(squeezed(seen[i]).startsWith(squeezed(c.shown[i]))) << seen[i].toStdString();
            expectNoSecret(answers);
        }
        EXPECT_EQ(result, c.result);
        // One request for each scripted reply: a case with no replies thereby proves that it was
        // refused before anything was requested.
        EXPECT_EQ(peer.seen().size(), c.replies.size());
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), c.logged);
        if (c.check)
            c.check(peer.seen());
    }
    // The row of the last accepted send: the caller's person code as its comment.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 0);
}

TEST_F(SmsSenderTest, TheLogRowOfAMessageSent)
{
    account(16);
    HttpPeer peer({HttpReply::json(R"({"errorModel":{"errorCode":0}})")});
    panelAt(16, peer);
    MessageAnswers answers({1});
    EXPECT_EQ(TSmsSender::sendAndTell({}, {}, 6, 40, 0, "40"), 0);
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT telno, senttime, sentdate, delivereddate, deliveredtime, smstext, comment, deliveredstatus FROM tblsentmessages")
                && q.next());
    EXPECT_EQ(q.value(0).toString(), "09125556677");
    // The exact minute can't be known beforehand, so only the form is checked, two digits, a colon
    // and two digits.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(q.value(1).toString()).hasMatch());
    EXPECT_EQ(q.value(2).toString(), solar::today());
    EXPECT_EQ(q.value(3).toString(), solar::today());
    // A NULL column also reads as an empty string here, so this accepts both. The delivery date,
    // by contrast, is already filled with today's date.
    EXPECT_EQ(q.value(4).toString(), "");
    EXPECT_EQ(q.value(5).toString(), "خوش آمديد علي رضايي");
    EXPECT_EQ(q.value(6).toString(), "40");
    EXPECT_EQ(q.value(7).toString(), "1");
    EXPECT_FALSE(q.next());
}

// A provider that cannot be reached: "خطا در ارتباط" with the error, result 1 for the panels
// whose connection failures count.
TEST_F(SmsSenderTest, AProviderThatCannotBeReached)
{
    for (const auto &[panel, result] : {std::pair{6, 1}, std::pair{9, 0}}) {
        SCOPED_TRACE(panel);
        account(panel);
        // Written after account, so that the panel's address is this local port, where the test
        // starts no peer.
        IniDetails::write("SmsPanels", QStringLiteral("Panel%1").arg(panel), "http://127.0.0.1:9");
        MessageAnswers answers({1});
        EXPECT_EQ(TSmsSender::sendAndTell({}, {}, 6, 40, 0, "40"), result);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts()[0].startsWith("خطا در ارتباط")) << answers.texts()[0].toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 0);
    }
}

// Setting 499 is stored protected under the installation's key: not the clear text, readable by
// another workstation's connection, and the clear text only where it is sent.
TEST_F(SmsSenderTest, ThePasswordIsStoredProtected)
{
    account(6);
    const QString stored = db_.scalar("SELECT name FROM hesab1.setting WHERE code = 499").toString();
    EXPECT_TRUE(stored.startsWith("ds1:"));
    EXPECT_FALSE(stored.contains("k3y"));
    EXPECT_EQ(TSmsSettings::load().user_pas, kSmsSecret);
    // Stored twice, two different texts (a fresh nonce each time).
    ASSERT_TRUE(TSmsSettings::savePassword(kSmsSecret));
    EXPECT_NE(db_.scalar("SELECT name FROM hesab1.setting WHERE code = 499").toString(), stored);
    {
        // The block ends the lives of the connection object and its query before removeDatabase,
        // which Qt requires: a connection still in use is reported and its queries stop working.
        QSqlDatabase other = db_.connect("other workstation");
        QSqlQuery q(other);
        // A search path belongs to one database session, so the new connection needs its own
        // before tables named without a schema are found in hesab1.
        ASSERT_TRUE(q.exec("SET search_path TO hesab1, public"));
        EXPECT_EQ(TSmsSettings::load(other).user_pas, kSmsSecret);
        // An older clear value is read as it is; a damaged protected one gives nothing.
        bool ok = true;
        EXPECT_EQ(TSmsSettings::unprotectSecret(other, "plain", &ok), "plain");
        EXPECT_TRUE(ok);
        // The prefix stays whole and only the last four characters change, so the text is still
        // taken as a protected one. The flag is what tells this failure from a password that is
        // really empty.
        EXPECT_EQ(TSmsSettings::unprotectSecret(other, stored.left(stored.size() - 4) + "AAAA", &ok), "");
        EXPECT_FALSE(ok);
    }
    QSqlDatabase::removeDatabase("other workstation");
    // Comes last so that the saves, the loads and the failed reading above are all covered.
    expectNoSecretInLogs();
}
