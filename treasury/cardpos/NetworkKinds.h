// The texts of the network terminals this system speaks to itself: kind 4's JSON request and
// answer (the receipt voucher's and the fast invoice's variants) and kind 9's HTTP GET and its
// XML-like answer. Plain functions; the exchanges are in CardDrivers.
#pragma once

#include <QByteArray>
#include <QString>

namespace MellatJson {
enum class Variant { Receipt, Fast };
// One request: the receipt voucher's ends with a line break (it is sent as a line), the fast
// invoice's does not.
QByteArray request(Variant v, const QString &amount);
struct Answer {
    bool readable = false;   // a JSON object whose ReturnCode is a whole number
    int code = 0;
    QString codeText{}, trace{};
};
// The answer up to and including its first "}" read as a JSON object; peer input never crashes.
Answer parse(const QByteArray &reply);
// Empty for code 100, else what the user is told.
QString failureText(Variant v, const Answer &a);
}

namespace ShahrHttp {
// Path and query as sent (the XML stands in the query unencoded).
QByteArray target(const QString &amount);
QByteArray request(const QString &host, int port, const QString &amount);
inline constexpr char kUserAgent[] = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
// The text between `open` and `close` (empty when either is missing).
QString between(const QString &text, const QString &open, const QString &close);
// The outcome of an answer: the trace, or the text to tell (kind 1 box).
struct Outcome {
    QString trace{}, failure{};
};
Outcome judge(const QString &answer);
}
