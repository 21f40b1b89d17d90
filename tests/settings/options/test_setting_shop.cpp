// The settings form's shop connection test against a stand-in shop on 127.0.0.1, one platform at a
// time: a good answer, the platform's own error, and a shop that is not there; the link settings
// stored (the password protected) only where the platform's rule says so.
#include "app/Registration.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/db/SmsSettings.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/ShopClients.h"
#include "support/CompanyFixture.h"
#include "support/HttpPeer.h"
#include "support/MessageAnswers.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUrl>

using namespace kdtest;

namespace {

// Compared as the whole message, not as a part of it, so a change of wording in the form fails the
// good cases below.
const QString kConnected = QStringLiteral("ارتباط برقرار شد");

// Each test starts with no stored link, fills the form's boxes, runs the connection test and then
// reads the setting table itself to see what was kept.
class SettingShopTest : public CompanyTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below run on the company's
        // connection.
        CompanyTest::SetUp();
        registerSettingLinks();
        // The codes hold the password (648), the user (649), the address (650), the platform's
        // index (658) and the WooCommerce authentication kind (695).
        sql("DELETE FROM setting WHERE code IN (648, 649, 650, 658, 695)");
        // The rows were deleted by plain SQL, so the cache is reopened or it could still answer
        // with values read before.
        TSettings::reopenSettingsCache();
    }
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with
        // its next statement.
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    QString stored(int code)
    {
        // The aggregate gives one row even when nothing matches, and COALESCE turns its null into
        // "-". So "-" stands for a setting with no row, while a row with an empty name reads as
        // empty text.
        return db_.scalar(QStringLiteral("SELECT COALESCE(max(name), '-') FROM hesab1.setting WHERE code = %1").arg(code)).toString();
    }
    // The link as stored: kind|address|user|password in clear (and whether it was protected).
    QString link()
    {
        // The password's row decides the form of the answer: without one there is nothing to
        // unprotect, and an empty link reads "-|-|-|-".
        const QString sealed = stored(648);
        if (sealed == QLatin1String("-"))
            return stored(658) + '|' + stored(650) + '|' + stored(649) + "|-";
        // The suffix makes a password stored unprotected fail the comparison, so an expected link
        // without " (clear)" also checks the protection.
        return stored(658) + '|' + stored(650) + '|' + stored(649) + '|' + TSmsSettings::unprotectSecret(mainConnection(), sealed) +
               (TSmsSettings::isProtected(sealed) ? "" : " (clear)");
    }
    void fill(TSoftWareSetting_FRM &f, int kind, const QString &address)
    {
        f.setIndex(QStringLiteral("cmb_type_connect_site"), kind);
        f.setText(QStringLiteral("url_site_protal"), address);
        f.setText(QStringLiteral("user_name_portal"), QStringLiteral("ck_owner"));
        // The password carries the characters that have a meaning in a form body. Sent unencoded,
        // "password=s3cret&=+" would be read as the password "s3cret" and a second, nameless field
        // holding a blank.
        f.setText(QStringLiteral("password_portal"), QStringLiteral("s3cret&=+"));
    }
    // An address where nothing listens.
    static QString deadAddress()
    {
        // Listening without a port number lets the system pick a free one. The port is read before
        // close(), since a closed server reports 0.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        const quint16 port = s.serverPort();
        s.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
};

// The fields of a query or form body, '+' read as a blank as a web server reads it.
QList<QPair<QString, QString>> fieldsOf(const QByteArray &text)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &part : text.split('&')) {
        if (part.isEmpty())
            continue;
        // Only the first '=' separates name from value, so a later one stays in the value.
        const int eq = part.indexOf('=');
        // The '+' signs are replaced before the percent codes are decoded; the other way round an
        // encoded plus would be lost. "s3cret%26%3D%2B" gives "s3cret&=+", while "a+b" gives "a
        // b".
        const auto decode = [](QByteArray b) { return QUrl::fromPercentEncoding(b.replace('+', ' ')); };
        out.append({decode(part.left(eq)), decode(part.mid(eq + 1))});
    }
    return out;
}

}

TEST_F(SettingShopTest, EmptyBoxesAreRefusedBeforeAnyRequest)
{
    struct Case {
        const char *clear, *message, *blank;
    };
    // One box is blanked per case. The address and the user hold only blanks, which must count as
    // empty; the password is truly empty.
    for (const Case &c : {Case{"url_site_protal", "آدرس سایت را وار کنید", "  "}, Case{"user_name_portal", "نام کاربری را وار کنید", " "},
                          Case{"password_portal", "رمز غبور را وار کنید", ""}}) {
        HttpPeer peer({});
        TSoftWareSetting_FRM f;
        // All the boxes are filled first, so the refusal can only come from the one blanked next.
        fill(f, 1, peer.base());
        f.setText(QString::fromLatin1(c.clear), QString::fromLatin1(c.blank));
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingActions::testShopConnection(f));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)})) << c.clear;
        EXPECT_EQ(f.focused, QString::fromLatin1(c.clear));
        // The peer was given no reply; its empty list of requests shows that the refusal came
        // before the network was used.
        EXPECT_TRUE(peer.finish().isEmpty()) << c.clear;
        EXPECT_EQ(link(), "-|-|-|-");
    }
}

TEST_F(SettingShopTest, EachPlatformsAnswerDecidesWhetherTheLinkIsStored)
{
    struct Case {
        const char *what;
        int kind;
        HttpReply reply;
        QString message;
        bool stored;
        QByteArray method, target;
    };
    const QString ok = kConnected;
    // The rows pin down where the platforms differ. Kind 1 follows the success flag and shows the
    // description even under status 500. Kind 2 counts an error object with status 500 as
    // connected. Kind 3 keeps the link after a refusal or a missing flag. Kind 0 joins the code
    // and the message with a blank and stores no link on a 401.
    const QList<Case> cases = {
        {"portal success", 1, HttpReply::json(R"({"success": true, "token": "T1"})"), ok, true, "POST", "/site/api/v1/user/create-session"},
        {"portal refused", 1, HttpReply::json(R"({"success": false, "description": "کاربر یافت نشد"})"), "کاربر یافت نشد", false, "POST",
         "/site/api/v1/user/create-session"},
        {"portal 500 with a JSON body", 1, HttpReply::json(R"({"success": false, "description": "خطای سرور"})", 500), "خطای سرور", false,
         "POST", "/site/api/v1/user/create-session"},
        {"faratech answered", 2, HttpReply::json(R"([])"), ok, true, "POST", "/Api/Shop/Accounting/GetOrders"},
        {"faratech error body still counts", 2, HttpReply::json(R"({"error": "x"})", 500), ok, true, "POST",
         "/Api/Shop/Accounting/GetOrders"},
        {"shetabit success", 3, HttpReply::json(R"({"success": true, "data": {"token": "S1"}})"), ok, true, "POST", "/v1/admin/login"},
        {"shetabit refused still stores", 3, HttpReply::json(R"({"success": false, "message": "رمز اشتباه است"})"), "رمز اشتباه است",
         true, "POST", "/v1/admin/login"},
        {"shetabit without a flag", 3, HttpReply::json(R"({"data": {}})"), "توکن دریافت نشد.", true, "POST", "/v1/admin/login"},
        {"woocommerce categories", 0, HttpReply::json(R"([{"id": 1, "name": "a"}])"), ok, true, "GET", "/wp-json/wc/v3/products/categories"},
        {"woocommerce refused", 0, HttpReply::json(R"({"code": "woocommerce_rest_cannot_view", "message": "Sorry"})", 401),
         "woocommerce_rest_cannot_view Sorry", false, "GET", "/wp-json/wc/v3/products/categories"},
    };
    for (const Case &c : cases) {
        // The cases share one database: without this, the link kept by "portal success" would
        // still be there when "portal refused" expects none.
        sql("DELETE FROM setting WHERE code IN (648, 649, 650, 658, 695)");
        TSettings::reopenSettingsCache();
        HttpPeer peer({c.reply});
        TSoftWareSetting_FRM f;
        // The address ends in a slash. The targets expected have no doubled slash, yet the stored
        // address must keep the one typed.
        fill(f, c.kind, peer.base() + "/");
        f.setIndex(QStringLiteral("cmb_type_auth"), 1);
        MessageAnswers answers({1});
        SettingActions::testShopConnection(f);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message})) << c.what;
        const QList<SeenRequest> seen = peer.finish();
        // An ASSERT, because seen[0] is read from here on and must exist.
        ASSERT_EQ(seen.size(), 1) << c.what;
        EXPECT_EQ(seen[0].method, c.method) << c.what;
        // The query is cut off, as the WooCommerce request carries its parameters there; they are
        // checked in a test of their own.
        EXPECT_EQ(seen[0].target.split('?').first(), c.target) << c.what;
        EXPECT_EQ(seen[0].header("Accept"), "application/json") << c.what;
        EXPECT_EQ(link(), c.stored ? QStringLiteral("%1|%2/|ck_owner|s3cret&=+").arg(c.kind).arg(peer.base()) : QStringLiteral("-|-|-|-"))
            << c.what;
        // The WooCommerce authentication kind is stored after every answer.
        EXPECT_EQ(stored(695), c.kind == 0 ? "1" : "-") << c.what;
        // These two platforms send a form body; the whole list is compared, so an extra field or
        // another order fails too.
        if (c.kind == 1 || c.kind == 3)
            EXPECT_EQ(fieldsOf(seen[0].body),
                      (QList<QPair<QString, QString>>{{"username", "ck_owner"}, {"password", "s3cret&=+"}}))
                << c.what;
        if (c.kind == 2) {
            const QJsonObject body = QJsonDocument::fromJson(seen[0].body).object();
            EXPECT_EQ(body.value("Username").toString(), "ck_owner");
            EXPECT_EQ(body.value("Password").toString(), "s3cret&=+");
            // The default of -1 tells a missing field from a real 0; with toInt() alone an absent
            // OrderID would pass.
            EXPECT_EQ(body.value("OrderID").toInt(-1), 0);
            EXPECT_EQ(body.value("PaymentStatus").toInt(-1), 1);
            EXPECT_EQ(body.value("OrderStatus").toInt(-1), 0);
        }
    }
}

TEST_F(SettingShopTest, AShopThatIsNotThereStoresNothing)
{
    const QString dead = deadAddress();
    // Kind 2 is left to the end of the test. All the kinds return false here, even the one that
    // keeps its link.
    for (int kind : {0, 1, 3}) {
        TSoftWareSetting_FRM f;
        fill(f, kind, dead);
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingActions::testShopConnection(f));
        ASSERT_EQ(answers.seen().size(), 1);
        // Shetabit catches the failure itself and keeps the link; the others tell the broken link.
        if (kind == 3) {
            EXPECT_EQ(link(), QStringLiteral("3|%1|ck_owner|s3cret&=+").arg(dead));
            // The kept link is removed so that the check for kind 2 after the loop starts from an
            // empty table.
            sql("DELETE FROM setting WHERE code IN (648, 649, 650, 658, 695)");
            TSettings::reopenSettingsCache();
        } else {
            EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("خطار در برقراری ارتباط"))) << kind;
            EXPECT_EQ(link(), "-|-|-|-") << kind;
            // The authentication kind needs an answer to be stored: a 401 stores it in the table
            // test above, a dead address does not.
            EXPECT_EQ(stored(695), "-") << kind;
        }
    }
    // Faratech has no error text of its own: the broken link is told.
    TSoftWareSetting_FRM f;
    fill(f, 2, dead);
    MessageAnswers answers({1});
    EXPECT_FALSE(SettingActions::testShopConnection(f));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("خطار در برقراری ارتباط")));
    EXPECT_EQ(link(), "-|-|-|-");
}

TEST_F(SettingShopTest, WooCommerceAuthenticatesAsStoredBeforeTheTest)
{
    // Stored "1": basic authentication with the key and the secret.
    sql("INSERT INTO setting (code, name, share) VALUES (695, '1', '')");
    TSettings::reopenSettingsCache();
    {
        HttpPeer peer({HttpReply::json("[]")});
        TSoftWareSetting_FRM f;
        fill(f, 0, peer.base());
        // The box says 0 while the stored value is 1, so the basic header expected below proves
        // that the request follows the stored value.
        f.setIndex(QStringLiteral("cmb_type_auth"), 0);
        MessageAnswers answers({1});
        EXPECT_TRUE(SettingActions::testShopConnection(f));
        const QList<SeenRequest> seen = peer.finish();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].header("Authorization"), "Basic " + QByteArray("ck_owner:s3cret&=+").toBase64());
        EXPECT_FALSE(seen[0].target.contains("oauth_"));
        EXPECT_EQ(stored(695), "0") << "the choice shown is stored after the answer";
    }
    // The first half has just written "0"; reopening the cache lets the second request see it.
    TSettings::reopenSettingsCache();
    // Now "0": the request is signed with OAuth 1.0 in its query, and the signature checks.
    HttpPeer peer({HttpReply::json("[]")});
    TSoftWareSetting_FRM f;
    fill(f, 0, peer.base());
    MessageAnswers answers({1});
    EXPECT_TRUE(SettingActions::testShopConnection(f));
    const QList<SeenRequest> seen = peer.finish();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].header("Authorization").isEmpty());
    QList<QPair<QString, QString>> fields = fieldsOf(seen[0].target.mid(seen[0].target.indexOf('?') + 1));
    QString signature;
    QMap<QString, QString> named;
    for (const auto &[n, v] : fields)
        named.insert(n, v);
    // The signature is taken out of the map because it can't be part of the text it signs.
    signature = named.take("oauth_signature");
    EXPECT_EQ(named.value("per_page"), "100");
    EXPECT_EQ(named.value("oauth_consumer_key"), "ck_owner");
    EXPECT_EQ(named.value("oauth_signature_method"), "HMAC-SHA1");
    // The signature over the method, the bare address and the sorted fields, keyed by the secret.
    QStringList pairs;
    // Names and values are encoded one by one here, and the joined list is encoded again below, so
    // "per_page=100" enters the signed text as "per_page%3D100".
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value()));
    pairs.sort();
    const QByteArray base = "GET&" + QUrl::toPercentEncoding(peer.base() + "/wp-json/wc/v3/products/categories") + '&' +
                            QUrl::toPercentEncoding(pairs.join('&'));
    // The key is the encoded secret, then '&' and nothing, as there is no token secret:
    // "s3cret%26%3D%2B&". The Base64 text may hold a '+', which matches only if the request sent
    // it encoded.
    EXPECT_EQ(signature,
              QString::fromLatin1(QMessageAuthenticationCode::hash(base, QUrl::toPercentEncoding("s3cret&=+") + '&', QCryptographicHash::Sha1)
                                      .toBase64()));
}
