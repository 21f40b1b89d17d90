/*
 * Interprets the answers of several terminal kinds as plain text work, without contacting a
 * device. A comma-separated answer is stored and split once by TPosEventArgs, and its accessors
 * then read items by position, with the error code looked up in a table of Persian texts. The
 * request number in TPosInterface is the one value carried from one request to the next. The
 * functions in ClosedAnswers are stateless and turn a code, a trace or a whole answer into a
 * decision, a trace or a failure text.
 */
#include "treasury/cardpos/ClosedKinds.h"
#include "treasury/cardpos/CardTerminal.h"
#include "treasury/cardpos/NetworkKinds.h"

// Cuts the text at one comma per pass. Empty text gives an empty list, not a list with one empty
// item.
QStringList TPosEventArgs::split(const QString &text)
{
    QStringList items;
    QString rest = text;
    while (!rest.isEmpty()) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            items << rest;
            break;
        }
        items << rest.left(comma);
        rest = rest.mid(comma + 1);
        // A trailing comma leaves nothing for the loop to continue on, so the last empty item is
        // added here. Without it "a,b," would give two items instead of three.
        if (rest.isEmpty())
            items << QString();
    }
    return items;
}

// The raw text and its items are replaced together, so the accessors do not mix two answers.
void TPosEventArgs::setResponse(const QString &response)
{
    FResponse = response;
    FResponseList = split(response);
}

// Item 1 may carry spaces or leading zeros: " 00" reads as 0. A missing item reads as empty text,
// which does not convert and gives no code.
std::optional<int> TPosEventArgs::ErrorCode() const
{
    bool ok = false;
    const int code = item(1).trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

// Compares just the prefix with the type given at construction. An answer that reports a failed
// payment is still valid here, so success has to be read from ErrorCode.
bool TPosEventArgs::IsValid() const
{
    return FResponseType == TResponseType::rtPayment ? ResponsePrefix() == QLatin1String("$POSBUY")
                                                     : ResponsePrefix() == QLatin1String("$POSBIL");
}

// An unreadable code gets the same general failure text that forCode returns for a code outside
// its table.
QString TPosEventArgs::ErrorMsg() const
{
    const std::optional<int> code = ErrorCode();
    return code ? PosErrorTexts::forCode(*code) : QStringLiteral("تراکنش ناموفق");
}

QString TPosEventArgs::ToString() const
{
    QString s = QStringLiteral("Response = ") + ResponsePrefix() + QStringLiteral(";ErrorCode = ") + item(1) + QStringLiteral(";ErrorMsg = ")
                + ErrorMsg() + QStringLiteral(";PaymentAmount = ") + PaymentAmount() + QStringLiteral(";RRN = ") + RRN()
                + QStringLiteral(";Stan = ") + Stan() + QStringLiteral(";DateTime = ") + DateTime() + QStringLiteral(";MerchantId = ")
                + MerchantId() + QStringLiteral(";TerminalId = ") + TerminalId() + QStringLiteral(";CardNumber = ") + CardNumber()
                + QStringLiteral(";MessageId = ") + MessageId();
    if (FResponseType == TResponseType::rtBillPayment)
        s += QStringLiteral(";BillId = ") + BillId() + QStringLiteral(";PaymentId = ") + PaymentId();
    return s;
}

// Both checks come before the counter is raised, so a call that throws uses up no number. The
// first successful call returns 1.
TPosInterface::Prepared TPosInterface::prepare(const QDateTime &now)
{
    if (IPAddress.isEmpty())
        throw std::invalid_argument("IPAddress not initialized");
    if (PortNo == 0)
        throw std::invalid_argument("Port number not initialized");
    ++FMessageID;
    // In Qt's format MM is the month and mm the minutes, so their case matters.
    return {FMessageID, now.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1()};
}

QString TPosInterface::GetResponseErrorMessage(int aResponseResult)
{
    static const char *const texts[] = {"",
                                        "ERR_PAY_INEXECUTION",
                                        "ERR_PAY_INEQUALPAYMENTANDBILLS",
                                        "ERR_PAY_OUTOFRANGEBILLCOUNT",
                                        "ERR_PAY_OUTOFRANGESHEBACOUNT",
                                        "ERR_PAY_INVALIDPAYMENTSUM",
                                        "ERR_PAY_TIMEOUT",
                                        "ERR_PAY_CANCELED",
                                        "ERR_CLIENTSOCKET_INIT",
                                        "ERR_CLIENTSOCKET_CONNECT",
                                        "ERR_CLIENTSOCKET_SEND",
                                        "ERR_SERVERSOCKET_INIT",
                                        "ERR_SERVERSOCKET_CREATE",
                                        "ERR_SERVERSOCKET_SEND"};
    // The low byte alone selects the text: 263 (0x107) gives entry 7, ERR_PAY_CANCELED. When the
    // low byte is past the table the full value is shown, so 270 (0x10E) becomes "Error: 270".
    const int low = aResponseResult & 0xFF;
    if (low < int(std::size(texts)))
        return QLatin1String(texts[low]);
    return QStringLiteral("Error: ") + QString::number(aResponseResult);
}

namespace PosErrorTexts {
QString forCode(int code)
{
    static const struct {
        int code;
        const char *text;
    } texts[] = {
        {0, "تراکنش موفق"},
        {3, "پذيرنده فروشگاهي نامعتبر"},
        {5, "از انجام تراکنش صرف نظر شد"},
        {6, "بروز خطا"},
        {12, "تراکنش نامعتبر"},
        {51, "موجودي کافي نمي باشد"},
        {55, "رمز کارت نامعتبر است"},
        {56, "کارت نامعتبر است"},
        {61, "مبلغ تراکنش بيش از حد مجاز مي باشد"},
        {84, "بانک صادر کننده کارت پاسخ نميدهد"},
        {400, "پوز چوابي از سوئيچ دريافت نکرده است"},
        {402, "عدم برقراري ارتباط با سوئيچ"},
        {403, "ارسال ناموفق پوز"},
        {410, "چاپ رسيد ناموفق پوز"},
        {412, "خطا در تجزيه درخواست توسط پوز"},
        {500, "لغو پرداخت قبض"},
        {501, "عدم انجام پيش نيازها در پوز:لاگين، تسويه و برگشت"},
        {777, "زمان انتظار به اتمام رسيد"},
    };
    for (const auto &t : texts)
        if (t.code == code)
            return QString::fromUtf8(t.text);
    return QStringLiteral("تراکنش ناموفق");
}
}

namespace ClosedAnswers {

bool kind0Stops(int resultCode)
{
    for (int c : {2, 3, 5, 19, 51, 55, 57, 61, 75, 78})
        if (c == resultCode)
            return true;
    return false;
}

// The width decides how large a trace may be: "3000000000" is usable with sixtyFourBit and not
// without it, since it overflows 32 bits. "000" converts but counts as unusable because its value
// is 0.
bool traceUsable(const QString &trace, bool sixtyFourBit)
{
    bool ok = false;
    const QString t = trace.trimmed();
    const qint64 v = sixtyFourBit ? t.toLongLong(&ok) : qint64(t.toInt(&ok));
    return ok && v != 0;
}

// The closing tag is part of each search text, so a search for code 5 does not match 51 or 55.
// Approval is tested first, and a code not listed here ends in the general error text.
Outcome kind8(const QString &xml)
{
    if (xml.contains(QLatin1String("<RespCode>00</RespCode>")))
        return {ShahrHttp::between(xml, QStringLiteral("<RRN>"), QStringLiteral("</RRN>")), {}};
    if (xml.contains(QLatin1String("<RespCode>204</RespCode>")) || xml.contains(QLatin1String("<RespCode>-1</RespCode>")))
        return {{}, CardTexts::userCancelled()};
    for (const char *c : {"<RespCode>5</RespCode>", "<RespCode>51</RespCode>", "<RespCode>55</RespCode>"})
        if (xml.contains(QLatin1String(c)))
            return {{}, QStringLiteral("عملیات لغو گردید")};
    return {{}, QStringLiteral("خطا در عملیات")};
}

// For "0,a,b,c,123" the status is 0 and the trace is "123". QStringList::value gives empty text
// for items beyond the end, so a short answer is handled without a range check.
Outcome kind10(const QString &answer)
{
    const QStringList items = TPosEventArgs::split(answer);
    bool ok = false;
    const int status = items.value(0).trimmed().toInt(&ok);
    if (!ok)
        return {{}, answer};
    if (status == 0)
        return {items.value(4).trimmed(), {}};
    // The trace "0" goes along with the message, and traceUsable rejects that value.
    return {QStringLiteral("0"), items.value(2)};
}

bool kind3Approved(const QString &responseCode) { return responseCode.trimmed() == QLatin1String("00"); }

}
