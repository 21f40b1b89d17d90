// The list sends of the SMS centre against a loopback peer standing in for each provider: what
// each request carries, how each answer is judged, which rows are logged and which leave the
// list, what the user is told, and that the password or key shows nowhere.
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/SmsSender.h"
#include "core/values/SolarCalendar.h"
#include "core/db/GsmModem.h"
#include "core/db/IniDetails.h"
#include "core/db/Session.h"
#include "messaging/sms/SendSmsWS_niazpardazsms.h"
#include "messaging/sms/SmSReport_FRM.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// All three numbers share the prefix 09121111, so counting that prefix in a batch body gives the
// number of receivers. The last digit tells which row a request carried.
const QStringList kPhones{"09121111111", "09121111112", "09121111113"};


// The peer is given one reply for each request it is to answer, so three single sends need the
// same reply three times.
QList<HttpReply> times(int n, const HttpReply &r) { return QList<HttpReply>(n, r); }


// A body that is no JSON object gives an empty object, so a lookup in it yields an empty text and
// the comparison fails instead of crashing.
QJsonObject jsonOf(const SeenRequest &r) { return QJsonDocument::fromJson(r.body).object(); }

// One run of the list send: what the peer and the user answer, then what must be left behind. The
// counts are independent of each other: a refused row the user drops is neither logged nor left,
// so logged 2 and left 0 is a valid end for three rows.
struct PanelCase {
    const char *name;
    int panel;
    QList<HttpReply> replies;
    QList<int> answers;     // one per message box, in order
    QStringList shown;      // the start of each message, blanks ignored
    int logged;             // rows of tblsentmessages
    int left;               // handed rows still in tblsentmessagesz
    // This counts turns, not rows: a refused row that is tried again uses another request, so 3
    // requests can go with 0 logged rows.
    int requests;
    QStringList texts = {}; // the rows' texts when not "متن 1" ...
    std::function<void(const QList<SeenRequest> &)> check = {};
};

// Adds to the SMS fixture a list of three rows that also stand in tblsentmessagesz, and one row
// beside them that no send may touch.
class SmsPanelsTest : public SmsTest {
protected:
    // Three due rows handed to the send, one more row that is not handed.
    SmsSendList handed(const QStringList &texts)
    {
        // Each entry carries the id that dueRow returned, which ties it to its row in the table.
        // That is how the tests can tell a handed row from the other one.
        SmsSendList list;
        list.timed = true;
        for (int i = 0; i < 3; ++i) {
            const QString text = texts.isEmpty() ? QStringLiteral("متن %1").arg(i + 1) : texts[i];
            list.rows << SmsSendRow{dueRow(kPhones[i], text, 40), kPhones[i], text, QStringLiteral("علي")};
        }
        // This row is in the table but not in the list. A send that cleared the whole table
        // instead of its own rows would be caught by it.
        other_ = dueRow("09129999999", "not handed", 40);
        return list;
    }
    // The id of the row not handed over, set by handed(); queries that use it must come after that
    // call.
    qint64 other_ = 0;
};

}

// Runs every case through the same steps: empty the tables, set the account and the peer, send the
// list, then compare the messages, the requests, the log and the remaining rows. Cases differ
// mainly in what a refusal does: the row stays and is tried again, the user is asked, or the run
// stops.
TEST_F(SmsPanelsTest, EachPanelsRequestsAnswersLogAndRemovals)
{
    const QByteArray ok3 = R"({"result":"success","messageids":12})";
    const QList<PanelCase> cases{
        {"ghasedak accepts", 3, times(3, HttpReply::json(ok3)), {}, {}, 3, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].method, "POST");
             EXPECT_EQ(r[0].target, "/v2/sms/send/simple");
             EXPECT_EQ(r[0].header("apikey"), kSmsSecret.toUtf8());
             EXPECT_TRUE(r[0].header("Content-Type").startsWith("application/x-www-form-urlencoded"));
             EXPECT_TRUE(r[0].body.startsWith("receptor=09121111111&message=")) << r[0].body.toStdString();
             EXPECT_TRUE(r[0].body.endsWith("&sender=30001234"));
             // The third request goes to the third number, so the rows are sent one at a time in
             // list order.
             EXPECT_TRUE(r[2].body.startsWith("receptor=09121111113"));
         }},
        // Stay: the refused first row takes every turn.
        {"ghasedak refuses with a code that is no number", 3, times(3, HttpReply::json(R"({"result":"error","messageids":"abc"})")),
         {1, 1, 1}, QStringList(3, "خطای ناشناخته با کد: abc"), 0, 3, 3, {},
         [](const QList<SeenRequest> &r) {
             // The list gets three turns, one for each row, and a refused row stays first. All
             // three requests therefore go to the first number, and rows two and three are never
             // tried.
             for (const SeenRequest &s : r)
                 EXPECT_TRUE(s.body.startsWith("receptor=09121111111"));
         }},
        {"smsir accepts, its key sent as stored", 6, times(3, HttpReply::json(R"({"status":1,"message":"ok"})")), {}, {}, 3, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].target, "/v1/send/likeToLike");
             EXPECT_EQ(r[0].header("X-API-KEY"), kSmsSecret.toUtf8());
             EXPECT_EQ(r[0].header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/19.0");
             EXPECT_EQ(r[0].header("Accept-Charset"), "UTF-8, *;q=0.8");
             // The whole body is compared byte for byte, so the order of the members matters. The
             // texts and numbers are arrays, yet each request carries one row.
             EXPECT_EQ(r[0].body, QByteArray(R"({"lineNumber":"30001234","messageTexts":["متن 1"],"mobiles":["09121111111"]})"));
         }},
        {"smsir answers no JSON: the run ends at once", 6, {HttpReply::json("<html>busy</html>")}, {1, 1}, {"خطا در ارتباط", ""}, 0, 3, 1},
        // Ask: the refused row taken off the list is not logged (the provider did not take it).
        {"negaresh asks about a refused row", 7,
         {HttpReply::json(R"({"RetStatus":0,"Value":"35"})"), HttpReply::json(R"({"RetStatus":1,"Value":"9"})"),
          HttpReply::json(R"({"RetStatus":1,"Value":"9"})")},
         {1}, {"خطای کد 35!  آیا از لیست ارسال حذف شود ؟"}, 2, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].target, "/api/SendSMS/SendSMS");
             // The members in their documented order.
             EXPECT_TRUE(r[0].body.startsWith(R"({"username":"shop","password":")")) << r[0].body.toStdString();
             // The password is left out of the text comparisons and read from the parsed object
             // below, so the way it is escaped in JSON does not matter.
             EXPECT_TRUE(r[0].body.endsWith(R"(","to":"09121111111","from":"30001234","text":"متن 1"})")) << r[0].body.toStdString();
             const QJsonObject b = jsonOf(r[0]);
             EXPECT_EQ(b.value("password").toString(), kSmsSecret);
             EXPECT_EQ(b.value("to").toString(), "09121111111");
             // Answer 1 takes the refused first row off the list, so the second request already
             // carries the second number. The two accepted rows are logged: logged 2, left 0.
             EXPECT_EQ(jsonOf(r[1]).value("to").toString(), "09121111112");
         }},
        {"negaresh's refused row kept", 12,
         {HttpReply::json(R"({"RetStatus":0,"Value":"35"})"), HttpReply::json(R"({"RetStatus":1})"), HttpReply::json(R"({"RetStatus":1})")},
         {2}, {"خطای کد 35!"}, 2, 1, 3, {},
         [](const QList<SeenRequest> &r) {
             // Answer 2 keeps the refused row, which is tried again and accepted on the second
             // turn. The third turn goes to row two, and row three gets none: logged 2, left 1.
             EXPECT_EQ(jsonOf(r[1]).value("to").toString(), "09121111111");
             EXPECT_EQ(jsonOf(r[2]).value("to").toString(), "09121111112");
         }},
        // Stop: the second row's refusal ends the run with rows two and three left.
        {"niksms stops at a refused row", 9,
         {HttpReply::xml(soapEnvelope("<GroupSmsResponse xmlns=\"http://tempuri.org/\"><GroupSmsResult><Status>Successful</Status>"
                                  "</GroupSmsResult></GroupSmsResponse>")),
          HttpReply::xml(soapEnvelope("<GroupSmsResponse xmlns=\"http://tempuri.org/\"><GroupSmsResult><Status>InsufficientCredit</Status>"
                                  "</GroupSmsResult></GroupSmsResponse>"))},
         {1}, {"موجودی یا اعتبار شما برای انجام عملیات کافی نیست."}, 1, 2, 2, {},
         [](const QList<SeenRequest> &r) {
             // The quotes belong to the value of the SOAPAction header, so they are part of the
             // comparison.
             EXPECT_EQ(r[0].header("SOAPAction"), "\"http://tempuri.org/INiksmsWebservice/GroupSms\"");
             EXPECT_TRUE(r[0].body.contains("09121111111"));
         }},
        {"rayegan with basic authentication and a group id each", 10, times(3, HttpReply::json(R"({"Code":0,"Message":""})")), {}, {},
         3, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].target, "/api/smsAPI/SendMessage");
             EXPECT_TRUE(r[0].body.startsWith(R"({"PhoneNumber":"30001234","Message":"متن 1","UserGroupID":")")) << r[0].body.toStdString();
             EXPECT_TRUE(r[0].body.endsWith(R"(","Mobiles":["09121111111"]})"));
             // Basic authentication is the Base64 form of user name, colon and password; here it
             // travels beside a JSON body that holds neither.
             EXPECT_EQ(r[0].header("Authorization"), "Basic " + ("shop:" + kSmsSecret).toUtf8().toBase64());
             QSet<QString> ids;
             for (const SeenRequest &s : r) {
                 const QString id = jsonOf(s).value("UserGroupID").toString();
                 const int n = id.toInt();
                 // toInt gives 0 for a text that is no number, so the lower bound of 1 rejects
                 // that as well. The highest id accepted is 899998.
                 EXPECT_TRUE(n >= 1 && n < 899999) << id.toStdString();
                 ids << id;
             }
             // A set keeps equal ids once, so a size of 3 means that the three requests carried
             // three different ids.
             EXPECT_EQ(ids.size(), 3);
         }},
        {"rayegan's empty answer ends the run", 10, {HttpReply::json("")}, {1}, {"پاسخی دریافت نشد."}, 0, 3, 1},
        {"payam resan's trace id is the text 25", 13, times(3, HttpReply::json(R"({"Success":true,"Error":null})")), {}, {}, 3, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].target, "/api/V3/SendBulk");
             EXPECT_TRUE(r[0].body.startsWith(R"({"ApiKey":")")) << r[0].body.toStdString();
             EXPECT_TRUE(r[0].body.endsWith(R"(","Sender":"30001234","Text":"متن 1","Recipients":[{"Destination":"09121111111","UserTraceId":"25"}]})"))
                 << r[0].body.toStdString();
             EXPECT_EQ(r[0].header("Accept-Charset"), "UTF-8");
             // Asking for the identity encoding tells the server to send its answer uncompressed.
             EXPECT_EQ(r[0].header("Accept-Encoding"), "identity");
         }},
        {"kavenegar refuses the first row three times", 14, times(3, HttpReply::json(R"({"Return":{"Status":418,"Message":"Bad"}})")),
         {1, 1, 1}, QStringList(3, "418:bad"), 0, 3, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].method, "GET");
             // The key is part of the path, so only the start of the target and the part after the
             // key are compared. This keeps the key out of the expected text.
             EXPECT_TRUE(r[0].target.startsWith("/v1/")) << r[0].target.toStdString();
             EXPECT_TRUE(r[0].target.contains("/sms/send.json?receptor=09121111111&sender=30001234&message=")) << r[0].target.toStdString();
             // An equal target means the same receiver and the same text: the refused row is sent
             // again unchanged.
             EXPECT_EQ(r[2].target, r[0].target);
         }},
        {"tehran panel logs every row whatever it answers", 4,
         times(3, HttpReply::xml(soapEnvelope("<ns1:SendSMSV2Response xmlns:ns1=\"x\"><return>refused</return></ns1:SendSMSV2Response>"))), {}, {},
         3, 0, 3, {},
         [](const QList<SeenRequest> &r) {
             EXPECT_EQ(r[0].target, "/class/sms/wsdlservice/server.php");
             EXPECT_TRUE(r[0].body.contains(">+9830001234<")) << r[0].body.toStdString();
         }},
        {"faraz is the tehran panel's operation", 15,
         times(3, HttpReply::xml(soapEnvelope("<SendSMSV2Response><return>1</return></SendSMSV2Response>"))), {}, {}, 3, 0, 3},
        {"hisms shows its code and text and stops", 16, {HttpReply::json(R"({"errorModel":{"errorCode":-104,"message":"m"}})")}, {1},
         {"-104 : کمبود اعتبار"}, 0, 3, 1, {},
         [](const QList<SeenRequest> &r) {
             // The user name and password go in the query string here, so the address itself is
             // secret and must not reach a message.
             EXPECT_TRUE(r[0].target.startsWith("/webservice/rest/sendOneToOne?username=shop&password=")) << r[0].target.toStdString();
         }},
        {"a panel number outside the catalogue sends nothing", 17, {}, {}, {}, 0, 3, 0},
    };
    for (const PanelCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so both tables are emptied first; otherwise the counts
        // below would include rows of the case before.
        db_.exec("DELETE FROM hesab1.tblsentmessages; DELETE FROM hesab1.tblsentmessagesz");
        account(c.panel);
        HttpPeer peer(c.replies);
        panelAt(c.panel, peer);
        TSmSReport_FRM centre;
        SmsSendList list = handed(c.texts);
        {
            // The answers object must exist before the send, which opens its boxes while it runs,
            // and is read before the block ends.
            MessageAnswers answers(c.answers);
            centre.sendList(list);
            const QStringList seen = answers.texts();
            // A fatal check, because the loop below uses the index of a seen message to read the
            // expected ones.
            ASSERT_EQ(seen.size(), c.shown.size()) << seen.join(" | ").toStdString();
            for (qsizetype i = 0; i < seen.size(); ++i)
                EXPECT_TRUE(squeezed(seen[i]).startsWith(squeezed(c.shown[i]))) << seen[i].toStdString();
            expectNoSecret(answers);
        }
        const QList<SeenRequest> seen = peer.seen();
        EXPECT_EQ(seen.size(), c.requests);
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), c.logged);
        // The row that was not handed over is left out here and counted on the next line, so a
        // wrongly removed row shows up in the right check.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.tblsentmessagesz WHERE id <> %1").arg(other_)), c.left);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.tblsentmessagesz WHERE id = %1").arg(other_)), 1);
        // The count check above does not stop the test. Without this guard a check would index
        // requests that never came.
        if (c.check && seen.size() >= c.requests && c.requests > 0)
            c.check(seen);
    }
}

// The log row of a sent row: "hh:nn", today twice, no delivery time, the person's title.
TEST_F(SmsPanelsTest, TheLogRowOfASentRow)
{
    account(6);
    HttpPeer peer({HttpReply::json(R"({"status":1})"), HttpReply::json(R"({"status":1})"), HttpReply::json(R"({"status":1})")});
    panelAt(6, peer);
    TSmSReport_FRM centre;
    SmsSendList list = handed({});
    MessageAnswers answers;
    centre.sendList(list);
    QSqlQuery q(mainConnection());
    // The lowest id is the first row logged, which belongs to the first handed row. The coalesce
    // lets a null delivery time and an empty one pass alike.
    ASSERT_TRUE(q.exec("SELECT telno, senttime, sentdate, delivereddate, coalesce(deliveredtime, ''), smstext, comment, deliveredstatus "
                       "FROM tblsentmessages ORDER BY id LIMIT 1") && q.next());
    EXPECT_EQ(q.value(0).toString(), "09121111111");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(q.value(1).toString()).hasMatch()) << q.value(1).toString().toStdString();
    EXPECT_EQ(q.value(2).toString(), solar::today());
    // The delivered date is filled with the day of sending, although the provider reported no
    // delivery.
    EXPECT_EQ(q.value(3).toString(), solar::today());
    EXPECT_EQ(q.value(4).toString(), "");
    EXPECT_EQ(q.value(5).toString(), "متن 1");
    EXPECT_EQ(q.value(6).toString(), "علي");
    EXPECT_EQ(q.value(7).toString(), "1");
}

// A peer that never answers: the call gives up at the time-out, and the address it names, which
// carries the key in its path, is shown with the key masked.
TEST_F(SmsPanelsTest, ATimeOutShowsTheAddressWithTheKeyMasked)
{
    account(14);
    // The short time-out has to be set before the send; it keeps the wait for the silent peer to a
    // fraction of a second.
    timeoutMs(400);
    HttpPeer peer({HttpReply::none()});
    panelAt(14, peer);
    TSmSReport_FRM centre;
    SmsSendList list = handed({});
    MessageAnswers answers({1, 1});
    centre.sendList(list);
    const QStringList seen = answers.texts();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], "خطا در ارتباط");
    // Only the key's part of the path is replaced, so the rest of the address still tells which
    // service failed.
    EXPECT_TRUE(seen[1].contains("/v1/***/sms/send.json")) << seen[1].toStdString();
    expectNoSecret(answers);
    // A call without an answer does not count as accepted, so no row is logged.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 0);
}

// The batch panels ask for the credit first: 250 a message.
TEST_F(SmsPanelsTest, BatchPanelsSendOnlyWithCreditForEveryRow)
{
    const auto info = [](int balance) {
        return HttpReply::xml(soapEnvelope(QStringLiteral("<ns1:accountInfoResponse xmlns:ns1=\"x\"><status>0</status><balance>%1</balance>"
                                                      "<sms_number>5000</sms_number></ns1:accountInfoResponse>")
                                           .arg(balance)
                                           .toUtf8()));
    };
    // Three rows at 250 need 750. With 700 nothing is sent; with exactly 750 the list goes out, so
    // the limit itself is enough. The fourth row is not counted, since four would need 1000.
    for (const auto &[balance, sent] : {std::pair{700, false}, std::pair{750, true}}) {
        SCOPED_TRACE(balance);
        db_.exec("DELETE FROM hesab1.tblsentmessages; DELETE FROM hesab1.tblsentmessagesz");
        account(0);
        QList<HttpReply> replies{info(balance)};
        if (sent)
            replies << HttpReply::xml(soapEnvelope("<ns1:multiSendResponse xmlns:ns1=\"x\"><status>0</status></ns1:multiSendResponse>"));
        HttpPeer peer(replies);
        panelAt(0, peer, "/webservice/server.php");
        TSmSReport_FRM centre;
        SmsSendList list = handed({});
        MessageAnswers answers({1});
        centre.sendList(list);
        // value(0) gives an empty text when no box was shown, so the comparison fails cleanly
        // instead of reading past the end.
        EXPECT_EQ(answers.texts().value(0), sent ? SmsNotices::kSent : MessageAnswers::asShown(QStringLiteral(
                                                                           "کاربر گرامي اعتبار کافي نمي باشد،در قسمت تنظيمات نسبت به افزايش اعتبار خود اقدام نماييد")));
        const QList<SeenRequest> seen = peer.finish();
        ASSERT_EQ(seen.size(), sent ? 2 : 1);
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), sent ? 3 : 0);
        // After a send only the row not handed over remains; without credit all four stay, so the
        // list can be sent again later.
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), sent ? 1 : 4);
        if (sent) {
            // One call: every number and text, from the line the account reported.
            EXPECT_EQ(seen[1].body.count("09121111"), 3);
            EXPECT_TRUE(seen[1].body.contains(">5000<"));
            EXPECT_TRUE(seen[1].body.contains("متن 3"));
        }
    }
}

// Panel 1 sends one call per distinct text, each to its own receivers, and logs after acceptance.
TEST_F(SmsPanelsTest, PanelOneSendsEachTextToItsOwnReceivers)
{
    account(1);
    // Wraps a value as the answer to the named operation, since the response element is called
    // after it.
    const auto ret = [](const QByteArray &op, const QByteArray &v) {
        return HttpReply::xml(soapEnvelope("<ns1:" + op + "Response xmlns:ns1=\"x\"><return>" + v + "</return></ns1:" + op + "Response>"));
    };
    // The replies follow the order of the calls: the credit first, then one send for each distinct
    // text.
    HttpPeer peer({ret("getCredit", "1000*5"), ret("sendsms", "77001"), ret("sendsms", "77002")});
    panelAt(1, peer);
    TSmSReport_FRM centre;
    // Rows one and three share a text, so three rows make two sends.
    SmsSendList list = handed({"الف", "ب", "الف"});
    MessageAnswers answers;
    centre.sendList(list);
    const QList<SeenRequest> seen = peer.finish();
    ASSERT_EQ(seen.size(), 3);
    // The receivers of one text are joined by a comma, and each loses its leading zero:
    // 09121111111 becomes 9121111111.
    EXPECT_TRUE(seen[1].body.contains(">9121111111,9121111113<")) << seen[1].body.toStdString();
    // Letters outside that character set travel as decimal references: the first letter is U+0627,
    // which is 1575.
    EXPECT_TRUE(seen[1].body.contains("&#1575;&#1604;&#1601;"));   // "الف" in the ISO-8859-1 envelope
    EXPECT_TRUE(seen[2].body.contains(">9121111112<"));
    // The log has a row for each receiver, not for each call: two sends, three rows.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 3);
    // The batch send of panel 1 leaves its list as it was.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 4);
}

// F3: the messages that reached the panel's number, into the inbox with the provider's date and
// time cut to their ten and eight characters.
TEST_F(SmsPanelsTest, ThePanelInboxIsStored)
{
    // The answer below states a count of 2 but holds three items. The stated count decides, so the
    // third item must not be stored.
    account(2);
    HttpPeer peer({HttpReply::xml(soapEnvelope(
        "<getMessagesResponse><status>0</status><count>2</count><messages>"
        "<item><message>سلام</message><from>09121110001</from><to>30001234</to><date>1403/02/10 08:15:30</date><messageId>7</messageId></item>"
        "<item><message>دوم</message><from>09121110002</from><to>30001234</to><date>1403/02/11 09:00:01</date><messageId>8</messageId></item>"
        "<item><message>شمرده نشده</message><from>09121110003</from><to>30001234</to><date>1403/02/12 09:00:01</date></item>"
        "</messages></getMessagesResponse>"))});
    panelAt(2, peer, "/webservice/server.php");
    TSmSReport_FRM centre;
    bool reopened = false;
    // The signal has to arrive during the click, as the flag is read straight after it.
    QObject::connect(&centre, &TSmSReport_FRM::inboxChanged, [&] { reopened = true; });
    MessageAnswers answers({1});
    centre.SpeedButton1Click();
    EXPECT_EQ(answers.texts(), QStringList{"عمليات با موفقيت انجام شد"});   // the box trims the leading blank
    EXPECT_TRUE(reopened);
    const QList<SeenRequest> seen = peer.finish();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].body.contains("getMessages"));
    EXPECT_TRUE(seen[0].body.contains(">30001234<"));
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblinboxmessages"), 2);
    // The date 1403/02/10 08:15:30 is split into its first ten characters and the eight after the
    // blank. The sender goes to telno and the panel's own number to tel.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblinboxmessages WHERE telno = '09121110001' AND tel = '30001234' "
                    "AND receivedate = '1403/02/10' AND receivetime = '08:15:30' AND smstext = 'سلام'"),
              1);
}

// Panel 5's client: the JSON send's answers, the argument checks before any request, the credit
// of an unreachable service and the code maps.
TEST_F(SmsPanelsTest, NiazpardazClient)
{
    using W = TSendSmsWS_niazpardazsms;
    // The result is 0 for an accepted message, the provider's code for a refusal, and -1 for an
    // answer that is no number. So 123456 is taken as a message id, while 55 is still a code
    // although no text is known for it.
    struct Case { const char *name; QByteArray answer; int result; QStringList shown; };
    const Case cases[] = {
        {"a message id", "123456", 0, {}},
        {"a code with its text", "8", 8, {"خطای کد 8:اعتبار کافي نيست"}},
        {"a code without a text", "55", 55, {"خطای کد 55:"}},
        {"an answer that is no number", "ok", -1, {"'ok' is not a valid integer value"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpPeer peer({HttpReply::json(c.answer)});
        panelAt(5, peer);
        // The client collects its messages in this object instead of opening boxes. A fresh one
        // for each case keeps the texts of one case out of the next.
        W::Shown shown;
        QString id;
        EXPECT_EQ(W::SendSmsWithHttp("shop", kSmsSecret, {"09121111111"}, "3000", "متن", false, id, shown), c.result);
        EXPECT_EQ(shown.messages, c.shown);
        const QList<SeenRequest> seen = peer.finish();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].target, "/SMSInOutBox/Send");
        EXPECT_EQ(seen[0].header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
        EXPECT_EQ(QJsonDocument::fromJson(seen[0].body).object().keys().size(), 5);
        EXPECT_TRUE(seen[0].body.startsWith(R"({"UserName":"shop","Password":)")) << seen[0].body.toStdString();
    }
    {
        // This peer has no replies to give; it is there to prove that no request is made at all.
        HttpPeer none({});
        panelAt(5, none);
        W::Shown shown;
        QString id;
        // A password of one blank counts as empty. The refusal comes back in raised, not among the
        // messages, and the result is -1.
        EXPECT_EQ(W::SendSmsWithHttp("shop", " ", {"09121111111"}, "3000", "متن", false, id, shown), -1);
        EXPECT_EQ(shown.raised, "وب سرويس -> کلمه عبور خالي است");
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // The test starts no server at this loopback address, so the credit call cannot get an answer.
    // It must then return -999 with one message, which keeps a failure apart from a real balance
    // of 0.
    IniDetails::write("SmsPanels", "Panel5", "http://127.0.0.1:9");
    W::Shown shown;
    EXPECT_EQ(W::GetCredit("shop", kSmsSecret, shown), -999);
    EXPECT_EQ(shown.messages.size(), 1);
    // The code maps take only the provider's word and no message object, so they have no part in
    // reporting errors through it.
    EXPECT_EQ(W::SmsStatusCode("canceled"), 6);
    EXPECT_EQ(W::SmsStatusCode("Unknown"), -10);
    EXPECT_EQ(W::MessageTypeCode("schedule"), 3);
    EXPECT_EQ(W::SmsLangCode("fa"), 1);
}

// The support desk's installation queues a modem list for another station instead of sending it.
TEST_F(SmsPanelsTest, TheSupportDeskQueuesTheModemList)
{
    account(6, "2");
    // The software type is session state and has to be set before the send, because it is what
    // turns a modem list into a queue entry.
    session().SoftwareType = 99;
    TSmSReport_FRM centre;
    SmsSendList list = handed({});
    MessageAnswers none;
    centre.sendList(list);
    // A queued row starts unsent: both status fields are 0 and no inbox message is linked to it.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages_co WHERE id_inbox = 0 AND send_status = 0 AND deliveredstatus = '0' "
                    "AND location = '1'"),
              3);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages_co WHERE telno = '09121111112' AND smstext = 'متن 2'"), 1);
    // The handed rows leave the timed list once they are queued, although nothing has been sent;
    // otherwise they would stand in both lists.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 1);   // the row not handed stays
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 0);
    // The closed port shows that this station did not try to send the list through its own modem.
    EXPECT_FALSE(TGsmModem::nrGsm1().isOpen());
}
