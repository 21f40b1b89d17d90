/*
 * Builds the HTTP requests for several shop platforms and turns the replies into JSON values,
 * session tokens or raw text. A client method fills a Request, send() turns it into an Exchange
 * for `transport`, and json() or object() reads the body. Get_Orders builds its Exchange itself,
 * because its body is JSON and not form fields. `transport` has to be set before a call can
 * succeed. An HTTP error status still counts as an answer, so success is judged by the body.
 */
#include "settings/shared/ShopClients.h"
#include "core/values/Clock.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>
#include <stdexcept>

namespace ShopClients {

std::function<Answer(const Exchange &)> transport;

namespace {

// The one place that calls `transport`. When none is set, the result has the same shape as a lost
// connection, so callers need no test of their own.
Answer exchange(const Exchange &e)
{
    if (!transport)
        return {false, 0, {}, QStringLiteral("ارتباط شبکه در برنامه راه اندازی نشده است")};
    return transport(e);
}

QByteArray encoded(const QString &s) { return QUrl::toPercentEncoding(s); }

// Joins encoded pairs for a query or a form body: a = "x y" and b = "1&2" give a=x%20y&b=1%262.
QByteArray formText(const QList<QPair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += encoded(name) + '=' + encoded(value);
    }
    return out;
}

// Joins address and path with one slash between them: an address ending in "/shop//" and the path
// "/v1" give "/shop/v1".
QUrl fullUrl(const QString &address, const QString &path, const QList<QPair<QString, QString>> &query)
{
    QString base = address.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + path);
    // An address typed without its scheme parses as a relative path with no host, so it is refused
    // here as well.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw std::runtime_error(("آدرس سایت معتبر نیست: " + address).toStdString());
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(formText(query)));
    return url;
}

// The reply read as JSON; anything else raises.
QJsonDocument json(const Reply &r)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        throw std::runtime_error(QStringLiteral("پاسخ سایت قابل خواندن نیست (HTTP %1)").arg(r.status).toStdString());
    return doc;
}

QJsonObject object(const Reply &r)
{
    const QJsonDocument doc = json(r);
    if (!doc.isObject())
        throw std::runtime_error("پاسخ سایت قابل خواندن نیست");
    return doc.object();
}

// QJsonDocument takes only an array or an object, so the string is wrapped in an array for Qt to
// escape and the two brackets are cut off again.
QString jsonText(const QString &s)
{
    const QByteArray one = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(one.mid(1, one.size() - 2));
}

// Keeps the digits as typed, so " 12.50 " stays 12.50 and is not rewritten by a double. An empty
// or non-numeric text becomes 0, which keeps the JSON valid.
QString jsonNumber(const QString &s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok ? s.trimmed() : QStringLiteral("0");
}

}

// Raises for an unusable address or when no answer came; otherwise the reply is returned whatever
// its status.
Reply send(const QString &address, const Request &request)
{
    Exchange h;
    h.method = request.method;
    h.url = fullUrl(address, request.path, request.query);
    h.headers = {{"User-Agent", kUserAgent}, {"Accept", "application/json"}, {"Accept-Charset", "UTF-8, *;q=0.8"}};
    if (!request.bearer.isEmpty())
        h.headers.append(QPair<QByteArray, QByteArray>("Authorization", "Bearer " + request.bearer));
    if (!request.form.isEmpty()) {
        h.headers.append(QPair<QByteArray, QByteArray>("Content-Type", "application/x-www-form-urlencoded"));
        h.body = formText(request.form);
    }
    h.basicUser = request.basicUser;
    h.basicPassword = request.basicPassword;
    h.timeoutMs = request.timeoutMs;
    const Answer a = exchange(h);
    if (!a.answered)
        throw std::runtime_error(a.error.toStdString());
    return {a.status, a.body};
}

// Signs the query fields and the OAuth fields together but returns only the OAuth ones, so the
// caller has to add them to the same query it passed in.
QList<QPair<QString, QString>> Woocommerce_WP_class::oauthFields(const QByteArray &method, const QUrl &url,
                                                                 const QList<QPair<QString, QString>> &query, const QString &key,
                                                                 const QString &secret, const QString &nonce, qint64 timestamp)
{
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("oauth_consumer_key"), key},
        {QStringLiteral("oauth_nonce"), nonce},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QString::number(timestamp)},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
    };
    // OAuth 1.0 orders the parameters by their encoded names and then values, so they are encoded
    // before the pairs are sorted.
    QList<QPair<QByteArray, QByteArray>> all;
    for (const auto &[n, v] : query + fields)
        all.append({encoded(n), encoded(v)});
    std::sort(all.begin(), all.end());
    QByteArray parameters;
    for (const auto &[n, v] : all)
        parameters += (parameters.isEmpty() ? "" : "&") + n + '=' + v;
    // The signed address has no query, a lower-case scheme and host, and no default port: https
    // with port 443 is signed without the port. The server builds the same text, and a difference
    // makes the signature fail.
    QUrl bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    bare.setScheme(bare.scheme().toLower());
    bare.setHost(bare.host().toLower());
    if ((bare.scheme() == QLatin1String("http") && bare.port() == 80) || (bare.scheme() == QLatin1String("https") && bare.port() == 443))
        bare.setPort(-1);
    // The parameter text is encoded a second time here, as the standard asks: a=1 enters the base
    // string as a%3D1.
    const QByteArray base = method.toUpper() + '&' + encoded(bare.toString(QUrl::FullyEncoded)) + '&' + encoded(QString::fromLatin1(parameters));
    // The key is the secret followed by '&'; the token secret that would follow is empty, as no
    // access token is used.
    const QByteArray signature = QMessageAuthenticationCode::hash(base, encoded(secret) + '&', QCryptographicHash::Sha1).toBase64();
    fields.append({QStringLiteral("oauth_signature"), QString::fromLatin1(signature)});
    return fields;
}

QJsonArray Woocommerce_WP_class::Get_Cateories(const QString &)
{
    Request r;
    r.path = QStringLiteral("/wp-json/wc/v3/products/categories");
    r.query = {{QStringLiteral("per_page"), QStringLiteral("100")}};
    r.timeoutMs = 300000;
    if (basicAuth) {
        r.basicUser = Customer_Key;
        r.basicPassword = Customer_Secret;
    } else {
        const QString nonce = QString::number(QRandomGenerator::system()->generate64(), 36);
        // The URL comes from the same fullUrl that send() uses, so the signed address and the
        // requested one agree.
        r.query += oauthFields(r.method, fullUrl(url_Site, r.path, {}), r.query, Customer_Key, Customer_Secret, nonce,
                               Clock::currentDateTime().toSecsSinceEpoch());
    }
    const QJsonDocument doc = json(send(url_Site, r));
    // A list means success. An object is taken as the shop's error, and its code and message form
    // Error_msg.
    is_success = doc.isArray();
    if (is_success)
        return doc.array();
    const QJsonObject o = doc.object();
    if (o.contains(QLatin1String("code")))
        Error_msg = o.value(QLatin1String("code")).toVariant().toString() + QLatin1Char(' ') + o.value(QLatin1String("message")).toString();
    return {};
}

// An exception from send() or object() leaves `token` and `is_success` as they were before the
// call; a refusal by the portal clears the token.
void Portal_api_class::Get_token()
{
    Request r;
    r.method = "POST";
    r.path = QStringLiteral("/site/api/v1/user/create-session");
    r.form = {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    const QJsonObject o = object(send(url_protal, r));
    is_success = o.value(QLatin1String("success")).toBool(false);
    if (is_success) {
        token = o.value(QLatin1String("token")).toVariant().toString();
        return;
    }
    token.clear();
    if (o.contains(QLatin1String("description")))
        Error_msg = o.value(QLatin1String("description")).toVariant().toString();
}

QString faratech_class::Get_Orders(const QString &Order_Id, const QString &Payment_Status, const QString &Order_Status)
{
    // Members in the platform's order, numbers carrying the caller's digits.
    QStringList members;
    if (!Username.isEmpty())
        members << QStringLiteral("\"Username\":") + jsonText(Username);
    if (!Password.isEmpty())
        members << QStringLiteral("\"Password\":") + jsonText(Password);
    // These three members are sent even when the caller gives empty texts, and then as 0.
    members << QStringLiteral("\"OrderID\":") + jsonNumber(Order_Id) << QStringLiteral("\"PaymentStatus\":") + jsonNumber(Payment_Status)
            << QStringLiteral("\"OrderStatus\":") + jsonNumber(Order_Status);
    Exchange h;
    h.method = "POST";
    // Only the address check can raise here. It is caught so that the caller learns of it through
    // is_success and Error_msg, as with a failed exchange.
    try {
        h.url = fullUrl(url_Site, QStringLiteral("/Api/Shop/Accounting/GetOrders"), {});
    } catch (const std::exception &e) {
        is_success = false;
        Error_msg = QString::fromUtf8(e.what());
        return {};
    }
    h.headers = {{"User-Agent", kUserAgent}, {"Accept", "application/json"}, {"Accept-Charset", "UTF-8, *;q=0.8"},
                 {"Content-Type", "application/json"}};
    h.body = (QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
    const Answer a = exchange(h);
    is_success = a.answered;
    if (!is_success) {
        Error_msg = a.error;
        return {};
    }
    return QString::fromUtf8(a.body);
}

// The token is cleared before the request, so after a failure of whatever sort no earlier token is
// left to be used.
void Shetabit_api_class::Get_token()
{
    token.clear();
    try {
        Request r;
        r.method = "POST";
        r.path = QStringLiteral("/v1/admin/login");
        r.form = {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
        const QJsonObject o = object(send(base_url, r));
        // A reply without "success" gets the fixed text, since it may carry no message to show.
        if (!o.contains(QLatin1String("success"))) {
            is_success = false;
            Error_msg = QStringLiteral("توکن دریافت نشد.");
            return;
        }
        is_success = o.value(QLatin1String("success")).toBool(false);
        if (is_success)
            token = o.value(QLatin1String("data")).toObject().value(QLatin1String("token")).toVariant().toString();
        else
            Error_msg = o.value(QLatin1String("message")).toVariant().toString();
    } catch (const std::exception &e) {
        is_success = false;
        Error_msg = QString::fromUtf8(e.what());
    }
}

}
