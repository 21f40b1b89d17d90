/*
 * Builds the requests for two network terminals and interprets their answers, leaving the sending
 * and receiving to the caller. MellatJson turns a reply into an Answer, which failureText then
 * maps to a message, with empty text meaning success. ShahrHttp builds a GET request around an XML
 * command, and judge picks the elements it needs out of the answer by plain text search. No state
 * is kept between calls.
 */
#include "treasury/cardpos/NetworkKinds.h"
#include "treasury/cardpos/CardTerminal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace MellatJson {

// The amount is placed between the quotes as given, without escaping, so callers must pass plain
// digits.
QByteArray request(Variant v, const QString &amount)
{
    // The service reads the members by name; the blanks are where its own client put them.
    const QByteArray a = amount.toLatin1();
    if (v == Variant::Receipt)
        return "{\"ServiceCode\" :\"1\",\"Amount\":\"" + a + "\",\"PayerId\":\"\",\"MerchantMsg\":\"\",\"Merchantaddition\":\"\" }\r\n";
    return "{\"ServiceCode\":\"1\",\"Amount\":\"" + a + "\",\"PayerId\":\"\",\"MerchantMsg\":\"\",\"PcID\":\"\" }";
}

namespace {
// Accepts a member sent as a string or as a number, so "100" and 100 read alike. Format 'f' with
// no decimals keeps large numbers out of exponent form; the default would print 1234567 as
// 1.23457e+06.
QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return {};
}
}

// Bytes after the first closing brace are ignored. Each early return leaves readable false, and
// failureText treats that as a failure.
Answer parse(const QByteArray &reply)
{
    Answer a;
    const int end = reply.indexOf('}');
    if (end < 0)
        return a;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.left(end + 1));
    if (!doc.isObject())
        return a;
    const QJsonObject o = doc.object();
    a.trace = asText(o.value(QStringLiteral("TraceNumber"))).trimmed();
    a.codeText = asText(o.value(QStringLiteral("ReturnCode"))).trimmed();
    bool ok = false;
    a.code = a.codeText.toInt(&ok);
    a.readable = ok;
    return a;
}

// Success is tested before the variant, so Fast shows its single cancel text just for answers
// other than a readable 100. For Receipt, an unreadable code must be caught before the number
// tests, because code is then 0 and says nothing.
QString failureText(Variant v, const Answer &a)
{
    if (a.readable && a.code == 100)
        return {};
    if (v == Variant::Fast)
        return CardTexts::cancelled1();
    if (!a.readable)
        return QStringLiteral("خطای کد : ") + a.codeText;
    if (a.code == 114)
        return CardTexts::userCancelled();
    if (a.code >= 106 && a.code <= 112)
        return QStringLiteral("تراکنش ناموفق");
    return QStringLiteral("خطای کد : ") + a.codeText;
}

}

namespace ShahrHttp {

QByteArray target(const QString &amount)
{
    return "//manager.nuc?pid=80000000&command=00000001&param=<cpml><command><purchase><amount>" + amount.toLatin1()
           + "</amount><print>yes</print></purchase><response><status/><posinfo/><transdetails/></response></command></cpml>";
}

QByteArray request(const QString &host, int port, const QString &amount)
{
    // Port 80 is the HTTP default and is left out of the Host header; another port is appended, as
    // in "host:8080".
    const QByteArray hostHeader = port == 80 ? host.toLatin1() : host.toLatin1() + ':' + QByteArray::number(port);
    return "GET " + target(amount) + " HTTP/1.1\r\nHost: " + hostHeader + "\r\nUser-Agent: " + kUserAgent
           + "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
}

// The closing text is searched for after the opening one, so an earlier stray match is skipped. A
// missing element and an empty one give the same empty result.
QString between(const QString &text, const QString &open, const QString &close)
{
    const int from = text.indexOf(open);
    if (from < 0)
        return {};
    const int start = from + open.size();
    const int to = text.indexOf(close, start);
    return to < 0 ? QString() : text.mid(start, to - start);
}

// The checks run from general to specific: blank answer, refused request, result code, then trace.
// A missing result code is not "00" and so ends as a failure with an empty code in its text. An
// approval without a trace is reported as no answer.
Outcome judge(const QString &answer)
{
    if (answer.trimmed().isEmpty())
        return {{}, CardTexts::noAnswer()};
    if (between(answer, QStringLiteral("<success>"), QStringLiteral("</success>")) == QLatin1String("no"))
        return {{}, QStringLiteral("درخواست لغو شد")};
    const QString code = between(answer, QStringLiteral("<rescode>"), QStringLiteral("</rescode>"));
    if (code != QLatin1String("00")) {
        static const struct {
            const char *code, *text;
        } texts[] = {{"13", "خطا در پرداخت: عملیات موفق"},
                     {"51", "خطا در پرداخت: عدم موجودی کافی"},
                     {"55", "خطا در پرداخت: رمز نامعتبر است"},
                     {"75", "خطا در پرداخت: تراکنش نامعتبر است"}};
        for (const auto &t : texts)
            if (code == QLatin1String(t.code))
                return {{}, QString::fromUtf8(t.text)};
        return {{}, QStringLiteral("خطا در پرداخت با کد : ") + code};
    }
    const QString rrn = between(answer, QStringLiteral("<rrn>"), QStringLiteral("</rrn>"));
    if (rrn.isEmpty())
        return {{}, CardTexts::noAnswer()};
    return {rrn, {}};
}

}
