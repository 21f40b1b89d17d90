/*
 * Carries the SOAP and JSON calls of the SMS panels over HttpCall and turns each outcome into a
 * parsed value plus an SmsReply. Callers test the optional value first; when it is empty, the
 * reply holds the error text. Error texts pass through failed, which masks the account's password.
 * The remaining helpers build what a request needs (address, headers, ordered JSON) and read
 * members out of a JSON answer.
 */
#include "messaging/sms/PanelCall.h"
#include "core/values/SecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace PanelCall {

namespace {
QStringList secretsOf(const SmsAccount &a) { return {a.user_pas}; }
}

SmsReply failed(const HttpAnswer &answer, const SmsAccount &account)
{
    // The unreachable flag travels on with the reply, so a caller can tell a peer that was not
    // reached from other failures.
    return SmsReply::fail(SecretMask::masked(answer.error, secretsOf(account)), answer.unreachable);
}

SmsReply failed(const QString &error, const SmsAccount &account) { return SmsReply::fail(SecretMask::masked(error, secretsOf(account))); }

SmsReply missing(const QString &name, const SmsAccount &account)
{
    return failed(QStringLiteral("the answer has no member ") + name, account);
}

SoapResult soap(const QString &endpoint, const SoapEnvelope::Call &call, const QString &action, const SmsAccount &account)
{
    HttpRequest req;
    req.url = QUrl(endpoint);
    req.headers = {{"Content-Type", SoapEnvelope::contentType(call)}, {"SOAPAction", '"' + action.toUtf8() + '"'}};
    req.body = SoapEnvelope::write(call);
    const HttpAnswer a = HttpCall::run(req, HttpCall::timeoutMs());
    if (!a.answered)
        return {std::nullopt, failed(a, account)};
    QString error;
    std::optional<SoapNode> node = SoapEnvelope::response(a.body, &error);
    // An HTTP error status still counts as answered, so its body is parsed too; the status is
    // added to the text only when parsing fails.
    if (!node)
        return {std::nullopt, failed(error + QStringLiteral(" (HTTP %1)").arg(a.status), account)};
    return {node, SmsReply::accept()};
}

JsonResult json(const HttpRequest &request, const SmsAccount &account, bool lowerCased)
{
    const HttpAnswer a = HttpCall::run(request, HttpCall::timeoutMs());
    if (!a.answered)
        return {std::nullopt, false, {}, failed(a, account)};
    QJsonParseError e;
    // Lower-casing changes the whole text, values as well as names, so the caller must then ask
    // for members in lower case. The body handed back beside the object keeps its original case.
    const QJsonDocument d = QJsonDocument::fromJson(lowerCased ? a.body.toLower() : a.body, &e);
    // Valid JSON that is an array also lands here, with no parse error to quote, hence the fixed
    // text.
    if (!d.isObject())
        return {std::nullopt, true, a.body,
                failed((e.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : e.errorString())
                           + QStringLiteral(" (HTTP %1)").arg(a.status),
                       account)};
    return {d.object(), true, a.body, SmsReply::accept()};
}

// An absent member gives nullopt, while one present as null gives an empty string, so callers can
// tell the two apart.
std::optional<QString> member(const QJsonObject &object, const QString &name)
{
    const QJsonValue v = object.value(name);
    switch (v.type()) {
    case QJsonValue::Undefined: return std::nullopt;
    case QJsonValue::Null: return QString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are written without fraction or exponent: 12.0 gives "12" and 1.5 gives
        // "1.5". Seventeen digits are enough to keep any double exactly.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    case QJsonValue::String: return v.toString();
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// QJsonObject sorts its keys, so the text is put together by hand to keep the members in the order
// given.
QByteArray orderedJson(const JsonMembers &members)
{
    // Each key and value written by the JSON writer as the one item of an array, brackets cut.
    const auto item = [](const QJsonValue &v) {
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        // The array ["a"] loses its first and last character and leaves "a", quoted and escaped by
        // the writer.
        return a.mid(1, a.size() - 2);
    };
    QByteArray out = "{";
    for (const auto &[name, value] : members) {
        if (out.size() > 1)
            out += ',';
        out += item(name) + ':' + item(value);
    }
    return out + '}';
}

void restHeaders(HttpRequest &request, bool payamResan)
{
    request.headers.emplaceBack("User-Agent", HttpCall::kUserAgent);
    request.headers.emplaceBack("Accept", "application/json");
    if (payamResan) {
        request.headers.emplaceBack("Accept-Charset", "UTF-8");
        // Once this header is set by hand Qt no longer unpacks a compressed body itself, so the
        // plain form is asked for.
        request.headers.emplaceBack("Accept-Encoding", "identity");
    } else {
        request.headers.emplaceBack("Accept-Charset", "UTF-8, *;q=0.8");
    }
}

QUrl address(int panel, const QString &path, const QString &key)
{
    QString base = HttpCall::panelAddress(panel, key);
    // Trailing slashes go, so a base ending in "api//" with the path "/send" gives "api/send".
    // With no base configured the URL has no host, and HttpCall::run reports it as unreachable.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

}
