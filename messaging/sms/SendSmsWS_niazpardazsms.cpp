/*
 * Talks to panel 5 in two ways: SendSmsWithHttp posts JSON once per number, while SendSms and
 * GetCredit call a SOAP service through serviceCall. Each of them first runs checks and stops with
 * the text in Shown::raised if an argument is empty; what goes wrong later is added to
 * Shown::messages. The return value holds the provider's code, or -1 (-999 for the credit) when no
 * usable answer came. TNiazpardazPanel sends through the HTTP way and tells a failed exchange from
 * a refusal by the returned code and the text in Shown.
 */
#include "messaging/sms/SendSmsWS_niazpardazsms.h"
#include "messaging/sms/HttpCall.h"
#include "messaging/sms/PanelCall.h"
#include "messaging/sms/PanelTexts.h"
#include "messaging/sms/SoapEnvelope.h"
#include "core/values/SecretMask.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray kAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
const QString kServiceFailed = QStringLiteral("خطا در ارتباط با سرويس دهنده");

// The argument checks: the text of the first that fails, empty when all pass.
QString checks(const QString &user, const QString &password, const QString *text, const QStringList *numbers)
{
    // The order decides which text the user sees when several arguments are empty. A null text or
    // numbers pointer means the argument does not apply, as for GetCredit, and its check is
    // skipped.
    if (user.trimmed().isEmpty())
        return QStringLiteral("وب سرويس -> نام کاربري خالي است");
    if (password.trimmed().isEmpty())
        return QStringLiteral("وب سرويس -> کلمه عبور خالي است");
    if (text && text->trimmed().isEmpty())
        return QStringLiteral("وب سرويس -> متن پيامک خالي است");
    if (numbers && numbers->isEmpty())
        return QStringLiteral("وب سرويس -> گيرنده اي وجود ندارد");
    return {};
}

QString soapAddress()
{
    // The panel may have an address of its own for SOAP, stored under the "_Soap" key; without one
    // the common address is used. Trailing slashes are cut so that the path is not joined with a
    // double one.
    const QString soap = HttpCall::panelAddress(5, QStringLiteral("_Soap"));
    QString base = soap.isEmpty() ? HttpCall::panelAddress(5) : soap;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/SendService.svc");
}

// One ISendService call: the response element, or nullopt with the error.
std::optional<SoapNode> serviceCall(const QString &operation, const QList<SoapParam> &params, QString *error)
{
    SoapEnvelope::Call call{SoapEnvelope::Style::Document, SoapEnvelope::kTempuri, operation, params, false, true};
    HttpRequest req;
    req.url = QUrl(soapAddress());
    // The action is the namespace, "ISendService/" and the operation, inside double quotes that
    // are part of the header's value.
    req.headers = {{"Content-Type", "text/xml;charset=UTF-8"},
                   {"SOAPAction", '"' + (SoapEnvelope::kTempuri + QStringLiteral("ISendService/") + operation).toUtf8() + '"'}};
    req.body = SoapEnvelope::write(call);
    const HttpAnswer a = HttpCall::run(req, HttpCall::timeoutMs());
    // error must not be null: it is written here when no HTTP answer came, and is handed on to the
    // envelope reader otherwise.
    if (!a.answered) {
        *error = a.error;
        return std::nullopt;
    }
    return SoapEnvelope::response(a.body, error);
}

int codeOf(const QString &text, const QList<std::pair<const char *, int>> &map)
{
    for (const auto &[name, code] : map)
        if (text.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return code;
    // -10 marks a name that is not in the map; no map below uses it as a code. Case and
    // surrounding spaces do not matter, so " out " still matches "Out".
    return -10;
}

}

QString TSendSmsWS_niazpardazsms::ResultText(int code) { return PanelTexts::niazpardazTable(code); }

int TSendSmsWS_niazpardazsms::SendSmsWithHttp(const QString &UserName, const QString &Password, const QStringList &ToNumers,
                                              const QString &SenderNumber, const QString &MessageText, bool IsFlash, QString &SmsId,
                                              Shown &shown)
{
    Q_UNUSED(IsFlash) Q_UNUSED(SmsId)
    shown.raised = checks(UserName, Password, &MessageText, &ToNumers);
    if (!shown.raised.isEmpty())
        return -1;
    int result = -1;
    // Each number is a request of its own. A refused number does not stop the loop, but a failed
    // exchange does, leaving the remaining numbers unsent. The value returned is the last number's
    // code; earlier refusals remain in shown.messages.
    for (const QString &number : ToNumers) {
        HttpRequest req;
        req.url = PanelCall::address(5, QStringLiteral("/SMSInOutBox/Send"));
        req.headers = {{"User-Agent", kAgent}, {"Content-Type", "application/json; charset=utf-8"}};
        req.body = PanelCall::orderedJson({{QStringLiteral("UserName"), UserName},
                                           {QStringLiteral("Password"), Password},
                                           {QStringLiteral("From"), SenderNumber},
                                           {QStringLiteral("To"), number},
                                           {QStringLiteral("Message"), MessageText}});
        const HttpAnswer a = HttpCall::run(req, HttpCall::timeoutMs());
        bool isNumber = false;
        // The body is expected to be a bare integer. It is read as 64 bits, so a value beyond the
        // range of int still counts as a number.
        const qint64 code = a.answered ? a.body.trimmed().toLongLong(&isNumber) : 0;
        if (!a.answered || !isNumber) {
            // The text shown may repeat what was sent, so the password is masked in it.
            shown.messages << SecretMask::masked(a.answered ? QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(a.body.trimmed()))
                                                            : a.error,
                                                 {Password});
            return -1;
        }
        // From 100 upwards the answer means success and becomes 0; a lower one is the result code
        // itself. 5000000000 gives 0, and 8 stays 8 and adds the text about credit. The comparison
        // is made before the cast to int, which could not hold the large value.
        result = code >= 100 ? 0 : int(code);
        if (result != 0)
            shown.messages << QStringLiteral("خطای کد ") + QString::number(result) + QLatin1Char(':') + ResultText(result);
    }
    return result;
}

double TSendSmsWS_niazpardazsms::GetCredit(const QString &UserName, const QString &Password, Shown &shown)
{
    shown.raised = checks(UserName, Password, nullptr, nullptr);
    if (!shown.raised.isEmpty())
        return -999;
    QString error;
    const auto r = serviceCall(QStringLiteral("GetCredit"),
                               {SoapParam::text(QStringLiteral("userName"), UserName), SoapParam::text(QStringLiteral("password"), Password)},
                               &error);
    // ok stays false when there is no response, when it has no child and when the child is not a
    // number, so the one test below covers all three.
    bool ok = false;
    const double credit = r && !r->children.isEmpty() ? r->children.first().text.trimmed().toDouble(&ok) : 0;
    if (!ok) {
        shown.messages << kServiceFailed;
        return -999;
    }
    return credit;
}

int TSendSmsWS_niazpardazsms::SendSms(const QString &UserName, const QString &Password, const QStringList &ToNumers,
                                      const QString &SenderNumber, const QString &MessageText, bool IsFlash, QString &SmsId,
                                      Shown &shown)
{
    shown.raised = checks(UserName, Password, &MessageText, &ToNumers);
    if (!shown.raised.isEmpty())
        return -1;
    QString error;
    const auto r = serviceCall(QStringLiteral("SendBatchSms"),
                               {SoapParam::text(QStringLiteral("userName"), UserName), SoapParam::text(QStringLiteral("password"), Password),
                                SoapParam::text(QStringLiteral("fromNumber"), SenderNumber), SoapParam::array(QStringLiteral("toNumbers"), ToNumers),
                                SoapParam::text(QStringLiteral("messageContent"), MessageText),
                                SoapParam::text(QStringLiteral("isFlash"), IsFlash ? QStringLiteral("true") : QStringLiteral("false")),
                                SoapParam::text(QStringLiteral("batchSmsId"), QString())},
                               &error);
    // Without a response SmsId keeps the value the caller gave it; it is set only further down.
    if (!r) {
        shown.messages << kServiceFailed + QLatin1Char(' ') + SecretMask::masked(error, {Password});
        return -1;
    }
    bool ok = false;
    // The answer is read by position: the first child is the result, the second the batch id.
    // value gives an empty node for a missing child, which fails to parse and becomes -1.
    int result = r->children.value(0).text.trimmed().toInt(&ok);
    if (!ok)
        result = -1;
    bool idOk = false;
    const int id = r->children.value(1).text.trimmed().toInt(&idOk);
    SmsId = QString::number(idOk ? id : -1);
    // The limit differs in meaning from SendSmsWithHttp: 150 is a success there, but here it is
    // shown as an unknown code and returned as -1. SmsId is already set by then.
    if (result > 99) {
        shown.messages << QStringLiteral("خطای کد ناشناخته :") + QString::number(result);
        return -1;
    }
    if (result != 0) {
        // A code up to 99 without a text, such as 50, is shown as unknown but returned unchanged.
        // An unreadable result, turned into -1 above, gets the table's text for a failed
        // connection.
        const QString t = ResultText(result);
        shown.messages << (t.isEmpty() ? QStringLiteral("خطای کد ناشناخته :") + QString::number(result) : t);
    }
    return result;
}

int TSendSmsWS_niazpardazsms::MessageTypeCode(const QString &text) { return codeOf(text, {{"In", 1}, {"Out", 2}, {"Schedule", 3}}); }

int TSendSmsWS_niazpardazsms::SmsLangCode(const QString &text) { return codeOf(text, {{"FA", 1}, {"EN", 2}}); }

int TSendSmsWS_niazpardazsms::SmsStatusCode(const QString &text)
{
    // The codes are not positions in the list: 5 has no name, so "Canceled" is 6. Numbering the
    // names in sequence would shift it and those after it.
    return codeOf(text, {{"Pending", 1}, {"Illegal", 2}, {"Sending", 3}, {"NotApproved", 4}, {"Canceled", 6}, {"Error", 7},
                         {"NoCredit", 8}, {"NotSent", 9}, {"WaitForSend", 10}});
}

SmsReply TNiazpardazPanel::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    TSendSmsWS_niazpardazsms::Shown shown;
    QString id;
    // -1 can be the provider's own code or a failed exchange. The start of the last message tells
    // them apart, so the prefix written in SendSmsWithHttp and the one tested below must stay the
    // same.
    const int code = TSendSmsWS_niazpardazsms::SendSmsWithHttp(a.user_code, a.user_pas, {phone}, a.telnum, text, false, id, shown);
    if (!shown.raised.isEmpty())
        return SmsReply::fail(shown.raised);
    if (code == 0)
        return SmsReply::accept();
    // A failed exchange shows its own text; a refused number its code and text.
    if (code == -1 && !shown.messages.isEmpty() && !shown.messages.last().startsWith(QStringLiteral("خطای کد ")))
        return SmsReply::fail(shown.messages.join(QLatin1Char('\n')));
    // The provider's own -1 arrives here too, because its message starts with the code prefix.
    return SmsReply::refuse(shown.messages.join(QLatin1Char('\n')));
}
