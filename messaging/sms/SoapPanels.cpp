/*
 * Sends text messages through the SOAP panels, and for some of them also reads the account, the
 * credit or the inbox. Each method builds a Call from the account's fields, has PanelCall::soap
 * post it with the panel's action, passes a failure on unchanged, and otherwise judges the
 * response element by that panel's own rule. The rules differ: a status of 0, a number outside a
 * range, a certain word, an answer's length or the mere presence of a response.
 */
#include "messaging/sms/SoapPanels.h"
#include "messaging/sms/PanelTexts.h"
#include "core/values/Clock.h"

namespace {

using SoapEnvelope::Style;
using PanelCall::missing;

// Looks for the operation's name plus "Result", such as GroupSmsResult, and falls back to the
// first child when a server names it otherwise; null when the response has no children. The
// pointer leads into response, which must outlive it.
const SoapNode *resultOf(const SoapNode &response, const QString &operation)
{
    const SoapNode *r = response.child(operation + QStringLiteral("Result"));
    return r ? r : (response.children.isEmpty() ? nullptr : &response.children.first());
}

// A member of an RPC answer: nullopt, and the call counts as failed, when it is missing.
std::optional<QString> out(const SoapNode &response, const QString &name)
{
    // A member that is present but empty gives an empty string, not nullopt. Callers that can do
    // without a member use value_or, so its absence fails the call only where they test for it.
    const SoapNode *n = response.child(name);
    return n ? std::optional<QString>(n->text) : std::nullopt;
}


}

// Cuts at each comma without trimming: "a,b" gives two items and "a,,b" three, the middle one
// empty. An empty text gives no items.
QStringList SplitToArrayOfString(const QString &text)
{
    QStringList items;
    QString rest = text;
    qsizetype comma;
    while ((comma = rest.indexOf(QLatin1Char(','))) >= 0) {
        items << rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    // What follows the last comma is added only if there is something, so "a," gives one item,
    // where QString::split would give a second, empty one.
    if (!rest.isEmpty())
        items << rest;
    return items;
}

// Panels 0 and 2 -------------------------------------------------------------------------------

SoapEnvelope::Call samWSDLPortType::call(const QString &operation, const QList<SoapParam> &params) const
{
    QString ns = HttpCall::panelAddress(panel_);
    const qsizetype at = ns.indexOf(QLatin1String("/webservice/"));
    // 12 is the length of "/webservice/", so an address ending in "/webservice/x.php" is cut right
    // after the second slash. An address without that part serves whole as the namespace.
    if (at >= 0)
        ns = ns.left(at + 12);
    // Of the two panels served here, panel 2 alone is posted as ISO-8859-1.
    return {Style::Rpc, ns, operation, params, panel_ == 2, false};
}

QString samWSDLPortType::action(const QString &operation) const
{
    // The call is built without parameters just to get its namespace, which keeps the action and
    // the body's namespace the same.
    const QString ns = call(operation, {}).ns;
    // The action is the namespace, "#" and the operation, as in "#send". For accountInfo the
    // action says accountInformation, while the element in the body keeps the name accountInfo.
    return ns + (operation == QLatin1String("accountInfo") ? QStringLiteral("#accountInformation") : QLatin1Char('#') + operation);
}

std::optional<SmsAccountInfo> samWSDLPortType::accountInfo(const SmsAccount &a)
{
    // Each return below hands back a filled optional, with a failure told in info.reply; sendOne
    // relies on this when it dereferences the result directly.
    SmsAccountInfo info;
    const auto r = PanelCall::soap(HttpCall::panelAddress(panel_),
                                   call(QStringLiteral("accountInfo"), {SoapParam::text(QStringLiteral("username"), a.user_code),
                                                                         SoapParam::text(QStringLiteral("password"), a.user_pas)}),
                                   action(QStringLiteral("accountInfo")), a);
    if (!r.response) {
        info.reply = r.failure;
        return info;
    }
    const auto status = out(*r.response, QStringLiteral("status"));
    const auto balance = out(*r.response, QStringLiteral("balance"));
    const auto number = out(*r.response, QStringLiteral("sms_number"));
    // These three members are required, and the failure names the first one absent in the order
    // status, balance, sms_number. The two sent_sms counts further down are optional and become 0
    // when absent.
    if (!status || !balance || !number) {
        info.reply = missing(!status ? QStringLiteral("status") : !balance ? QStringLiteral("balance") : QStringLiteral("sms_number"), a);
        return info;
    }
    // Accepting here says that the answer was complete; the panel's own code is handed on in
    // info.status.
    info.reply = SmsReply::accept();
    info.status = status->toInt();
    info.balance = balance->trimmed().toLongLong();
    info.sms_number = number->trimmed();
    info.sent_sms_f = out(*r.response, QStringLiteral("sent_sms_f")).value_or(QString()).toLongLong();
    info.sent_sms_e = out(*r.response, QStringLiteral("sent_sms_e")).value_or(QString()).toLongLong();
    return info;
}

SmsReply samWSDLPortType::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // The line comes from the account, not from setting 497.
    const SmsAccountInfo info = *accountInfo(a);
    // Two requests are made for one message: the account is asked first because its sms_number is
    // the sender, and if that fails nothing is sent and the caller gets the account call's reply.
    if (!info.reply.accepted())
        return info.reply;
    return sendCall(a, QStringLiteral("send"), SoapParam::text(QStringLiteral("to"), phone), info.sms_number,
                    SoapParam::text(QStringLiteral("message"), text), false);
}

// Sends arrays of recipients and texts in one request. The sender is the caller's, so unlike
// sendOne it needs no account call first.
SmsReply samWSDLPortType::multiSend(const SmsAccount &a, const QString &from, const QStringList &to, const QStringList &texts)
{
    return sendCall(a, QStringLiteral("multiSend"), SoapParam::array(QStringLiteral("to"), to), from,
                    SoapParam::array(QStringLiteral("message"), texts), true);
}

// The common end of sendOne and multiSend. The recipient and message come as ready parameters, so
// the same code writes either single texts or arrays, in the order username, password, to, from,
// message.
SmsReply samWSDLPortType::sendCall(const SmsAccount &a, const QString &operation, const SoapParam &to, const QString &from,
                                   const SoapParam &message, bool everyStatusCoded)
{
    const auto r = PanelCall::soap(HttpCall::panelAddress(panel_),
                                   call(operation, {SoapParam::text(QStringLiteral("username"), a.user_code),
                                                    SoapParam::text(QStringLiteral("password"), a.user_pas), to,
                                                    SoapParam::text(QStringLiteral("from"), from), message}),
                                   action(operation), a);
    if (!r.response)
        return r.failure;
    const auto status = out(*r.response, QStringLiteral("status"));
    if (!status)
        return missing(QStringLiteral("status"), a);
    const int s = status->trimmed().toInt();
    if (s == 0)
        return SmsReply::accept();
    // multiSend has the flag set for each non-zero status; sendOne sets it only when statusText02
    // has a text for the code.
    return SmsReply::refuse(PanelTexts::statusMessage02(s), everyStatusCoded || !PanelTexts::statusText02(s).isEmpty());
}

samWSDLPortType::Inbox samWSDLPortType::getMessages(const SmsAccount &a, int time, bool fresh, const QString &from, const QString &to)
{
    Inbox inbox;
    const auto r = PanelCall::soap(HttpCall::panelAddress(panel_),
                                   call(QStringLiteral("getMessages"),
                                        {SoapParam::text(QStringLiteral("username"), a.user_code),
                                         SoapParam::text(QStringLiteral("password"), a.user_pas),
                                         SoapParam::of(QStringLiteral("time"), QStringLiteral("int"), QString::number(time)),
                                         SoapParam::of(QStringLiteral("new"), QStringLiteral("boolean"), fresh ? QStringLiteral("true") : QStringLiteral("false")),
                                         SoapParam::text(QStringLiteral("from"), from), SoapParam::text(QStringLiteral("to"), to)}),
                                   action(QStringLiteral("getMessages")), a);
    if (!r.response) {
        inbox.reply = r.failure;
        return inbox;
    }
    const auto status = out(*r.response, QStringLiteral("status"));
    // Without a status the answer is treated as failed; with one, reply accepts and the code
    // itself goes to the caller in inbox.status.
    if (!status) {
        inbox.reply = missing(QStringLiteral("status"), a);
        return inbox;
    }
    inbox.reply = SmsReply::accept();
    inbox.status = status->trimmed().toInt();
    // A missing or unreadable count becomes 0, and then no message is taken from the list.
    const int count = out(*r.response, QStringLiteral("count")).value_or(QString()).toInt();
    if (const SoapNode *list = r.response->child(QStringLiteral("messages"))) {
        for (const SoapNode &item : list->children) {
            // The stated count is an upper limit: with a count of 2 and three items the third is
            // left out, and with fewer items than stated the loop simply ends with the list.
            if (inbox.messages.size() >= count)
                break;
            gMessageArray m;
            // A member missing from one item leaves that field empty, or messageId 0, and does not
            // fail the whole inbox.
            m.message = out(item, QStringLiteral("message")).value_or(QString());
            m.from = out(item, QStringLiteral("from")).value_or(QString());
            m.to = out(item, QStringLiteral("to")).value_or(QString());
            m.date = out(item, QStringLiteral("date")).value_or(QString());
            m.messageId = out(item, QStringLiteral("messageId")).value_or(QString()).toLongLong();
            inbox.messages << m;
        }
    }
    return inbox;
}

// Panel 1 --------------------------------------------------------------------------------------

namespace {

QString pishgamanEndpoint() { return HttpCall::panelAddress(1) + QStringLiteral("/Api-Services/sms_sender.php"); }

SoapEnvelope::Call pishgamanCall(const QString &operation, const QList<SoapParam> &params)
{
    // Here the namespace is a fixed word, not an address, and the text is posted as ISO-8859-1.
    return {Style::Rpc, QStringLiteral("Api-Services"), operation, params, true, false};
}

// Takes the first child without looking at its name, or the response element's own text when it
// has no children.
QString firstText(const SoapNode &response) { return response.children.isEmpty() ? response.text : response.children.first().text; }

}

API_SMSServerPortType::Credit API_SMSServerPortType::getCredit(const SmsAccount &a)
{
    Credit c;
    const auto r = PanelCall::soap(pishgamanEndpoint(),
                                   pishgamanCall(QStringLiteral("getCredit"), {SoapParam::text(QStringLiteral("smsid"), a.telnum),
                                                                                SoapParam::text(QStringLiteral("username"), a.user_code),
                                                                                SoapParam::text(QStringLiteral("password"), a.user_pas)}),
                                   pishgamanEndpoint() + QStringLiteral("/getCredit"), a);
    if (!r.response) {
        c.reply = r.failure;
        return c;
    }
    // The answer is a list parted by "*" with the credit first: "1500*x" gives the fields "1500"
    // and "x" and a credit of 1500. The fields are kept even when the first is not a number and
    // the reply fails.
    c.fields = firstText(*r.response).split(QLatin1Char('*'));
    bool ok = false;
    c.credit = c.fields.value(0).trimmed().toDouble(&ok);
    c.reply = ok ? SmsReply::accept() : PanelCall::failed(QStringLiteral("credit is not a number: ") + c.fields.value(0), a);
    return c;
}

SmsReply API_SMSServerPortType::sendsms(const SmsAccount &a, const QString &text, const QString &recivers)
{
    // The parameter names go out as element names, "recivers" included, so their spelling is part
    // of the request and must not be tidied.
    const auto r = PanelCall::soap(pishgamanEndpoint(),
                                   pishgamanCall(QStringLiteral("sendsms"), {SoapParam::text(QStringLiteral("smsid"), a.telnum),
                                                                              SoapParam::text(QStringLiteral("username"), a.user_code),
                                                                              SoapParam::text(QStringLiteral("password"), a.user_pas),
                                                                              SoapParam::text(QStringLiteral("text"), text),
                                                                              SoapParam::text(QStringLiteral("recivers"), recivers),
                                                                              SoapParam::text(QStringLiteral("udh"), QString())}),
                                   pishgamanEndpoint() + QStringLiteral("/sendsms"), a);
    if (!r.response)
        return r.failure;
    const QString answer = firstText(*r.response).trimmed();
    bool number = false;
    const int code = answer.toInt(&number);
    // The numbers 1 to 11 are read as refusals: "7" is refused with the text for 7, while a longer
    // number such as "48213" is accepted.
    if (number && code >= 1 && code <= 11)
        return SmsReply::refuse(PanelTexts::pishgamanText(code), true);
    return SmsReply::accept();
}

SmsReply API_SMSServerPortType::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // The first character is dropped whatever it is, so "0912" goes out as "912"; the phone has to
    // come with its leading 0.
    return sendsms(a, text, phone.trimmed().mid(1));
}

// Panels 4 and 15 ------------------------------------------------------------------------------

SmsReply smsserverPortType::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    // The same address is both where the call is posted and the namespace of the operation.
    const QString endpoint = HttpCall::panelAddress(panel_) + QStringLiteral("/class/sms/wsdlservice/server.php");
    // The sender gets "+98" put before it, so a.telnum must hold the line without a country code:
    // "3000" becomes "+983000". The single phone still travels as an array of one item.
    const auto r = PanelCall::soap(endpoint,
                                   {Style::Rpc, endpoint, QStringLiteral("SendSMSV2"),
                                    {SoapParam::text(QStringLiteral("fromNum"), QStringLiteral("+98") + a.telnum),
                                     SoapParam::array(QStringLiteral("toNum"), {phone}), SoapParam::text(QStringLiteral("messageContent"), text),
                                     SoapParam::text(QStringLiteral("user"), a.user_code), SoapParam::text(QStringLiteral("pass"), a.user_pas),
                                     SoapParam::text(QStringLiteral("time"), QString()), SoapParam::text(QStringLiteral("op"), QStringLiteral("send"))},
                                    true, false},
                                   QStringLiteral("SendSMSV2"), a);
    // Acceptance rests on a response element having come back; its contents are not read.
    return r.response ? SmsReply::accept() : r.failure;
}

// Panel 8 --------------------------------------------------------------------------------------

SmsReply SMSservice5000Soap::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    const QString op = QStringLiteral("doSendSMS");
    const auto r = PanelCall::soap(HttpCall::panelAddress(8),
                                   {Style::Document, SoapEnvelope::kTempuri, op,
                                    {SoapParam::text(QStringLiteral("uUsername"), a.user_code), SoapParam::text(QStringLiteral("uPassword"), a.user_pas),
                                     SoapParam::text(QStringLiteral("uNumber"), a.telnum), SoapParam::text(QStringLiteral("uCellphones"), phone),
                                     SoapParam::text(QStringLiteral("uMessage"), text),
                                     SoapParam::of(QStringLiteral("uFarsi"), QStringLiteral("boolean"), QStringLiteral("true")),
                                     SoapParam::of(QStringLiteral("uTopic"), QStringLiteral("boolean"), QStringLiteral("false")),
                                     SoapParam::of(QStringLiteral("uFlash"), QStringLiteral("boolean"), QStringLiteral("false")),
                                     SoapParam::text(QStringLiteral("uUDH"), QString())},
                                    false, false},
                                   SoapEnvelope::kTempuri + op, a);
    if (!r.response)
        return r.failure;
    const SoapNode *result = resultOf(*r.response, op);
    // A missing result and an empty one both end as an empty answer, which is refused without
    // further detail.
    const QString answer = result ? result->text.trimmed() : QString();
    if (answer.isEmpty())
        return SmsReply::refuse(QStringLiteral("خطا در ارسال"));
    // The word "error" in either case marks a refusal, and the panel's own text is added to the
    // message; other non-empty answers are accepted.
    if (answer.contains(QLatin1String("error"), Qt::CaseInsensitive))
        return SmsReply::refuse(QStringLiteral("خطا در ارسال") + QLatin1Char(' ') + answer);
    return SmsReply::accept();
}

// Panel 9 --------------------------------------------------------------------------------------

SmsReply INiksmsWebservice::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    const QString op = QStringLiteral("GroupSms");
    // A valid sendOn sets the sending time; otherwise the current time is sent, since the request
    // carries SendOn in either case.
    const QDateTime on = sendOn.isValid() ? sendOn : Clock::currentDateTime();
    // phone may hold several numbers parted by commas, each becoming one element of Numbers.
    // YourMessageId has no items and goes out as an empty element. The action has the service's
    // name before the operation, unlike those of panels 8 and 11.
    const auto r = PanelCall::soap(
        HttpCall::panelAddress(9),
        {Style::Document, SoapEnvelope::kTempuri, op,
         {SoapParam::structure(QStringLiteral("security"), {SoapParam::text(QStringLiteral("Username"), a.user_code),
                                                            SoapParam::text(QStringLiteral("Password"), a.user_pas)}),
          SoapParam::structure(QStringLiteral("model"),
                               {SoapParam::text(QStringLiteral("SenderNumber"), a.telnum),
                                SoapParam::array(QStringLiteral("Numbers"), SplitToArrayOfString(phone)),
                                SoapParam::of(QStringLiteral("SendOn"), QStringLiteral("dateTime"), on.toString(Qt::ISODate)),
                                SoapParam::text(QStringLiteral("SendType"), QStringLiteral("Normal")),
                                SoapParam::array(QStringLiteral("YourMessageId"), {}, QStringLiteral("long")),
                                SoapParam::text(QStringLiteral("Message"), text)})},
         false, false},
        SoapEnvelope::kTempuri + QStringLiteral("INiksmsWebservice/") + op, a);
    if (!r.response)
        return r.failure;
    const SoapNode *result = resultOf(*r.response, op);
    // The status sits one level below the result, so a missing result and a result without Status
    // lead to the same failure.
    const SoapNode *status = result ? result->child(QStringLiteral("Status")) : nullptr;
    if (!status)
        return missing(QStringLiteral("Status"), a);
    // Only this exact word, apart from surrounding spaces, is success; any other status goes to
    // NiksmsReturnText for its message.
    if (status->text.trimmed() == QLatin1String("Successful"))
        return SmsReply::accept();
    return SmsReply::refuse(PanelTexts::NiksmsReturnText(status->text.trimmed()));
}

// Panel 11 -------------------------------------------------------------------------------------

SmsReply SendSoap::sendOne(const SmsAccount &a, const QString &phone, const QString &text)
{
    const QString op = QStringLiteral("SendSimpleSMS2");
    const auto r = PanelCall::soap(HttpCall::panelAddress(11),
                                   {Style::Document, SoapEnvelope::kTempuri, op,
                                    {SoapParam::text(QStringLiteral("username"), a.user_code), SoapParam::text(QStringLiteral("password"), a.user_pas),
                                     SoapParam::text(QStringLiteral("to"), phone), SoapParam::text(QStringLiteral("from"), a.telnum),
                                     SoapParam::text(QStringLiteral("text"), text),
                                     SoapParam::of(QStringLiteral("isFlash"), QStringLiteral("boolean"), QStringLiteral("false"))},
                                    false, false},
                                   SoapEnvelope::kTempuri + op, a);
    if (!r.response)
        return r.failure;
    const SoapNode *result = resultOf(*r.response, op);
    const QString answer = result ? result->text.trimmed() : QString();
    // The provider's message id on success; a short code otherwise.
    if (answer.size() >= 3)
        return SmsReply::accept();
    return SmsReply::refuse(QStringLiteral("خطای کد ") + answer);
}
