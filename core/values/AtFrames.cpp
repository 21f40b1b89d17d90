/*
 * Translates between modem answer lines and program values for text messages. fields splits an
 * answer line into its parameters, and newMessageIndex, sentReference, readAnswer and listAnswer
 * each test for their own prefix before relying on it. The last two share storedOf, which decodes
 * phone and text with fromUcs2 and the time with stampOf. No state is kept between calls, so the
 * caller has to pair each head line with its text.
 */
#include "core/values/AtFrames.h"

#include <QRegularExpression>

namespace AtFrames {

// Writes each UTF-16 unit as four upper-case hex digits, so "A" gives "0041"; a character outside
// the basic plane takes eight.
QString toUcs2(const QString &text)
{
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString fromUcs2(const QString &hex)
{
    static const QRegularExpression kHex(QStringLiteral("^([0-9A-Fa-f]{4})+$"));
    // Anything but whole groups of four hex digits, the empty text included, is returned
    // unchanged, so an answer in plain characters passes through.
    if (!kHex.match(hex).hasMatch())
        return hex;
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return out;
}

Final finalOf(const QString &line)
{
    const QString l = line.trimmed();
    if (l == QLatin1String("OK"))
        return Final::Ok;
    // The error lines carry a code after the prefix, hence startsWith; "OK" must match the whole
    // line.
    if (l == QLatin1String("ERROR") || l.startsWith(QLatin1String("+CME ERROR")) || l.startsWith(QLatin1String("+CMS ERROR")))
        return Final::Error;
    return Final::None;
}

// Cuts at the first colon only, so the colons of a time stamp survive. Quotes are dropped and
// commas inside them do not split. Empty parameters are kept, because callers pick fields by
// position.
QStringList fields(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QString body = colon < 0 ? line : line.mid(colon + 1).trimmed();
    QStringList out;
    QString current;
    bool quoted = false;
    for (QChar c : body) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            out << current.trimmed();
            current.clear();
        } else
            current += c;
    }
    // The last field has no comma after it, so it is added here; the list therefore has at least
    // one entry.
    out << current.trimmed();
    return out;
}

std::optional<int> newMessageIndex(const QString &line)
{
    if (!line.trimmed().startsWith(QLatin1String("+CMTI:")))
        return std::nullopt;
    const QStringList f = fields(line);
    bool ok = false;
    // For +CMTI: "SM",3 field 1 is "3". A missing field reads as empty text, fails to convert and
    // gives no index.
    const int index = f.value(1).toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

std::optional<QString> sentReference(const QString &line)
{
    if (!line.trimmed().startsWith(QLatin1String("+CMGS:")))
        return std::nullopt;
    return fields(line).value(0);
}

QDateTime stampOf(const QString &text)
{
    // The pattern is open at the end, so the zone suffix in "24/05/01,10:20:30+14" is ignored;
    // this example gives 1 May 2024, 10:20:30. An impossible date, such as month 13, gives an
    // invalid result.
    static const QRegularExpression kStamp(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d),(\\d\\d):(\\d\\d):(\\d\\d)"));
    const auto m = kStamp.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate d(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return QDateTime(d, t);
}

namespace {

// The time stamp is the one field holding a comma inside its quotes; fields() keeps it whole.
Stored storedOf(const QStringList &f, int phoneAt, const QString &textLine)
{
    Stored s;
    s.phone = fromUcs2(f.value(phoneAt));
    // The alpha field may be left out altogether by some modems: the stamp is the last field.
    s.stamp = stampOf(f.value(phoneAt + 2));
    if (!s.stamp.isValid())
        s.stamp = stampOf(f.value(f.size() - 1));
    s.text = fromUcs2(textLine.trimmed());
    return s;
}

}

std::optional<Stored> readAnswer(const QString &head, const QString &textLine)
{
    if (!head.trimmed().startsWith(QLatin1String("+CMGR:")))
        return std::nullopt;
    // The phone follows the status here, at position 1; in a list answer the index comes first and
    // moves it to 2.
    return storedOf(fields(head), 1, textLine);
}

QList<Stored> listAnswer(const QStringList &lines)
{
    QList<Stored> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith(QLatin1String("+CMGL:")))
            continue;
        const QStringList f = fields(lines[i]);
        // Only the line right after a head is taken as its text. If that line is itself a head,
        // the text stays empty and the loop still handles the next message.
        const QString text = i + 1 < lines.size() && !lines[i + 1].trimmed().startsWith(QLatin1String("+CMGL:")) ? lines[i + 1] : QString();
        Stored s = storedOf(f, 2, text);
        bool ok = false;
        s.index = f.value(0).toInt(&ok);
        // An entry without a readable index is left out of the list.
        if (ok)
            out << s;
    }
    return out;
}

}
