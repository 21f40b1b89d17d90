/*
 * Sends one text to one number through the REST panels and reduces each provider's JSON answer to
 * an SmsReply. Each sendOne follows the same path: build the request, run it through
 * PanelCall::json, return its failure if no object came, then judge one member that signals
 * success. If that member says otherwise, further members supply the refusal's text; a member the
 * code requires but does not find becomes PanelCall::missing. Panel 16 goes through THiSmsService,
 * which leaves its outcome in ErrorCode and ErrorMsg for THiSmsPanel to translate.
 */
#include "messaging/sms/RestPanels.h"
#include "messaging/sms/PanelTexts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using PanelCall::member;
using PanelCall::missing;

// The body goes through orderedJson, so the order in which a caller lists the members is the order
// sent. A header needed by one panel alone is appended to the returned request.
HttpRequest jsonPost(const QUrl &url, const PanelCall::JsonMembers &body, bool payamResan = false)
{
    HttpRequest r;
    r.url = url;
    PanelCall::restHeaders(r, payamResan);
    r.headers.emplaceBack("Content-Type", "application/json; charset=UTF-8");
    r.body = PanelCall::orderedJson(body);
    return r;
}


// Form fields in order, values percent-encoded as UTF-8.
QByteArray formOf(const QList<QPair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[k, v] : fields) {
        // The separator goes before every field but the first. Encoding keeps "&", "=" and "+"
        // inside a value from being read as syntax: receptor "12" and message "a&b" give
        // "receptor=12&message=a%26b".
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return out;
}

}

SmsReply TGhasedakPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    HttpRequest r;
    r.url = PanelCall::address(3, QStringLiteral("/v2/sms/send/simple"));
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}, {"apikey", a.user_pas.toUtf8()}};
    r.body = formOf({{QStringLiteral("receptor"), phone.trimmed()}, {QStringLiteral("message"), text.trimmed()},
                     {QStringLiteral("sender"), a.telnum.trimmed()}});
    const auto j = PanelCall::json(r, a);
    if (!j.object)
        return j.failure;
    const auto result = member(*j.object, QStringLiteral("result"));
    if (!result)
        return missing(QStringLiteral("result"), a);
    // A result other than "success" is not explained by itself: the failure code is then read from
    // messageids, so "8" there gives the table's text for an invalid recipient.
    if (*result == QLatin1String("success"))
        return SmsReply::accept();
    const auto ids = member(*j.object, QStringLiteral("messageids"));
    if (!ids)
        return missing(QStringLiteral("messageids"), a);
    return SmsReply::refuse(PanelTexts::GhasedakErrorText(*ids));
}

SmsReply TSmsIrPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // messageTexts and mobiles are arrays even for a single message; both hold one element, so the
    // text and the number stand at the same index.
    HttpRequest r = jsonPost(PanelCall::address(6, QStringLiteral("/v1/send/likeToLike")),
                             {{QStringLiteral("lineNumber"), a.telnum},
                              {QStringLiteral("messageTexts"), QJsonArray{text}},
                              {QStringLiteral("mobiles"), QJsonArray{phone}}});
    // The key goes as stored, "+" and "/" included.
    r.headers.emplaceBack("X-API-KEY", a.user_pas.toUtf8());
    const auto j = PanelCall::json(r, a);
    if (!j.object)
        return j.failure;
    const auto status = member(*j.object, QStringLiteral("status"));
    if (!status)
        return missing(QStringLiteral("status"), a);
    // member gives numbers as text, so a numeric 1 and the string "1" both count as success.
    if (*status == QLatin1String("1"))
        return SmsReply::accept();
    return SmsReply::refuse(QStringLiteral("خطای کد ") + *status);
}

SmsReply TNegareshPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // panel_ only selects the provider's base address; path, members and the reading of the answer
    // are the same for 7 and 12.
    const HttpRequest r = jsonPost(PanelCall::address(panel_, QStringLiteral("/api/SendSMS/SendSMS")),
                                   {{QStringLiteral("username"), a.user_code},
                                    {QStringLiteral("password"), a.user_pas},
                                    {QStringLiteral("to"), phone},
                                    {QStringLiteral("from"), a.telnum},
                                    {QStringLiteral("text"), text}});
    const auto j = PanelCall::json(r, a);
    if (!j.object)
        return j.failure;
    const auto status = member(*j.object, QStringLiteral("RetStatus"));
    if (!status)
        return missing(QStringLiteral("RetStatus"), a);
    if (*status == QLatin1String("1"))
        return SmsReply::accept();
    const auto value = member(*j.object, QStringLiteral("Value"));
    if (!value)
        return missing(QStringLiteral("Value"), a);
    // The message carries the prefix for display while reason holds the bare value: for Value "5"
    // the message ends in "5" after the prefix and the reason is just "5".
    SmsReply refused = SmsReply::refuse(QStringLiteral("خطای کد ") + *value);
    refused.reason = *value;
    return refused;
}

// Drawn anew for each send. bounded leaves out its upper limit, so 899998 is the largest result,
// and two sends may draw the same number.
QString TRayeganPanel::groupId() { return QString::number(QRandomGenerator::global()->bounded(1, 899999)); }

SmsReply TRayeganPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    HttpRequest r = jsonPost(PanelCall::address(10, QStringLiteral("/api/smsAPI/SendMessage")),
                             {{QStringLiteral("PhoneNumber"), a.telnum},
                              {QStringLiteral("Message"), text},
                              {QStringLiteral("UserGroupID"), groupId()},
                              {QStringLiteral("Mobiles"), QJsonArray{phone}}});
    // This panel takes the user name and password as basic authentication, so they do not appear
    // in the JSON body.
    r.basicUser = a.user_code;
    r.basicPassword = a.user_pas;
    const auto j = PanelCall::json(r, a);
    // This test has to come before the one on j.object: an empty body is no JSON object either and
    // would give the general failure. answered keeps a connection that failed, which also leaves
    // nothing in raw, from being reported as an empty answer.
    if (j.answered && j.raw.trimmed().isEmpty())
        return SmsReply::refuse(kNoAnswer);
    if (!j.object)
        return j.failure;
    const auto code = member(*j.object, QStringLiteral("Code"));
    if (!code)
        return missing(QStringLiteral("Code"), a);
    if (*code == QLatin1String("0"))
        return SmsReply::accept();
    const auto message = member(*j.object, QStringLiteral("Message"));
    if (!message)
        return missing(QStringLiteral("Message"), a);
    // The prefix is followed by the provider's Message, not by Code, which only decides between
    // success and refusal.
    return SmsReply::refuse(QStringLiteral("خطای کد ") + *message);
}

SmsReply TPayamResanPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // Key, sender, text and recipient are trimmed here, unlike in the other JSON panels of this
    // file. The last argument asks jsonPost for the headers particular to panel 13.
    const HttpRequest r = jsonPost(PanelCall::address(13, QStringLiteral("/api/V3/SendBulk")),
                                   {{QStringLiteral("ApiKey"), a.user_pas.trimmed()},
                                    {QStringLiteral("Sender"), a.telnum.trimmed()},
                                    {QStringLiteral("Text"), text.trimmed()},
                                    {QStringLiteral("Recipients"),
                                     QJsonArray{QJsonObject{{QStringLiteral("Destination"), phone.trimmed()},
                                                            {QStringLiteral("UserTraceId"), QStringLiteral("25")}}}}},
                                   true);
    const auto j = PanelCall::json(r, a);
    if (!j.object)
        return j.failure;
    const auto success = member(*j.object, QStringLiteral("Success"));
    if (!success)
        return missing(QStringLiteral("Success"), a);
    // member turns a JSON boolean into its text, so true is compared as the string "true".
    if (*success == QLatin1String("true"))
        return SmsReply::accept();
    const auto error = member(*j.object, QStringLiteral("Error"));
    if (!error)
        return missing(QStringLiteral("Error"), a);
    return SmsReply::refuse(*error);
}

SmsReply TKavehNegarPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    HttpRequest r;
    r.method = "GET";
    // The key is a segment of the path, so spaces around the stored value are trimmed before it is
    // joined in.
    QUrl url = PanelCall::address(14, QStringLiteral("/v1/") + a.user_pas.trimmed() + QStringLiteral("/sms/send.json"));
    // formOf has escaped the names and values already, so the query is plain ASCII, fromLatin1
    // loses nothing, and StrictMode takes it without the corrections of Qt's tolerant parsing.
    url.setQuery(QString::fromLatin1(formOf({{QStringLiteral("receptor"), phone}, {QStringLiteral("sender"), a.telnum},
                                             {QStringLiteral("message"), text.trimmed()}})),
                 QUrl::StrictMode);
    r.url = url;
    PanelCall::restHeaders(r);
    // The whole answer is read in lower case, so "Return" and "STATUS" are found too.
    const auto j = PanelCall::json(r, a, true);
    if (j.answered && j.raw.trimmed().isEmpty())
        return SmsReply::refuse(TRayeganPanel::kNoAnswer);
    if (!j.object)
        return j.failure;
    // toObject gives an empty object when the member is absent or is no object. The contains test
    // below tells the two apart: an absent "return" is reported as such, one of another type as a
    // missing "status".
    const QJsonObject ret = j.object->value(QStringLiteral("return")).toObject();
    if (!j.object->contains(QStringLiteral("return")))
        return missing(QStringLiteral("return"), a);
    const auto status = member(ret, QStringLiteral("status"));
    if (!status)
        return missing(QStringLiteral("status"), a);
    if (*status == QLatin1String("200"))
        return SmsReply::accept();
    // Reads as "400:" and the message; a missing message leaves "400:" alone instead of failing
    // the call. Latin letters in the message appear in lower case, since the whole answer was
    // lowered.
    return SmsReply::refuse(*status + QLatin1Char(':') + member(ret, QStringLiteral("message")).value_or(QString()));
}

void THiSmsService::SendSms(const SmsAccount &a, const QString &message, const QString &receiver, const QString &sender)
{
    HttpRequest r;
    r.method = "GET";
    QUrl url = PanelCall::address(16, QStringLiteral("/webservice/rest/sendOneToOne"));
    url.setQuery(QString::fromLatin1(formOf({{QStringLiteral("username"), a.user_code}, {QStringLiteral("password"), a.user_pas},
                                             {QStringLiteral("from"), sender}, {QStringLiteral("to"), receiver},
                                             {QStringLiteral("message"), message}})),
                 QUrl::StrictMode);
    r.url = url;
    PanelCall::restHeaders(r);
    const auto j = PanelCall::json(r, a);
    // Both kinds of failed exchange, no JSON object and no error code, end here, so ErrorCode and
    // ErrorMsg are set together.
    auto fail = [&](const QString &why) {
        ErrorCode = -1;
        ErrorMsg = QStringLiteral("خطا در ارتباط ") + why;
    };
    if (!j.object)
        return fail(j.failure.message);
    const QJsonObject model = j.object->value(QStringLiteral("errorModel")).toObject();
    const auto code = member(model, QStringLiteral("errorCode"));
    // An absent errorModel becomes an empty object, so it is caught here as a missing code.
    // PanelCall::failed is used for its message, in which the account's secrets are masked.
    if (!code)
        return fail(PanelCall::failed(QStringLiteral("the answer has no member errorModel.errorCode"), a).message);
    ErrorCode = code->toInt();
    ErrorMsg = ErrorCode == 0 ? QString() : PanelTexts::HiSmsErrorText(ErrorCode, member(model, QStringLiteral("message")).value_or(QString()));
}

// An empty result alone does not tell why: ErrorCode is not 0 after a failure, but stays 0 when
// the provider answered without a credit member. Read ErrorCode before using the text.
QString THiSmsService::GetCredit(const SmsAccount &a)
{
    HttpRequest r;
    r.url = PanelCall::address(16, QStringLiteral("/webservice/rest/getUserInfo"));
    PanelCall::restHeaders(r);
    r.headers.emplaceBack("Content-Type", "application/json; charset=UTF-8");
    r.body = PanelCall::orderedJson({{QStringLiteral("username"), a.user_code}, {QStringLiteral("password"), a.user_pas}});
    const auto j = PanelCall::json(r, a);
    if (!j.object) {
        ErrorCode = -1;
        ErrorMsg = QStringLiteral("خطا در ارتباط ") + j.failure.message;
        return {};
    }
    const QJsonObject model = j.object->value(QStringLiteral("errorModel")).toObject();
    // A missing errorCode counts as -1, the code of a failed exchange. The table has no text for
    // it, so ErrorMsg becomes the provider's message, or empty without one.
    ErrorCode = member(model, QStringLiteral("errorCode")).value_or(QStringLiteral("-1")).toInt();
    if (ErrorCode != 0) {
        ErrorMsg = PanelTexts::HiSmsErrorText(ErrorCode, member(model, QStringLiteral("message")).value_or(QString()));
        return {};
    }
    ErrorMsg.clear();
    return member(j.object->value(QStringLiteral("userInfo")).toObject(), QStringLiteral("credit")).value_or(QString());
}

SmsReply THiSmsPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    THiSmsService service;
    // The message comes before the receiver here, the reverse of sendOne's own order; all are
    // QString, so the compiler would not notice a swap.
    service.SendSms(a, text, phone, a.telnum);
    if (service.ErrorCode == 0)
        return SmsReply::accept();
    // A failed exchange is refused as well, with "-1 : " before its text; a provider's -104 gives
    // "-104 : " and the text about insufficient credit.
    return SmsReply::refuse(QString::number(service.ErrorCode) + QStringLiteral(" : ") + service.ErrorMsg);
}
