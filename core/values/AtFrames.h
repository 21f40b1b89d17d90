// The AT text-mode frames the GSM modem speaks (3GPP 27.005 text mode with the UCS2 character
// set, so Persian text travels as four hexadecimal digits per UTF-16 unit): the commands the
// program writes and the lines it reads back.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace AtFrames {

// UCS2 hex of a text ("0633" per character), and back. A text that is not UCS2 hex (a modem
// answering in plain characters) comes back as it stands.
QString toUcs2(const QString &text);
QString fromUcs2(const QString &hex);

// Whether a line ends a command's answer, and how.
enum class Final { None, Ok, Error };
Final finalOf(const QString &line);

// The fields of an answer line after its "+XXXX: " head, split at commas outside quotes, each
// without its quotes.
QStringList fields(const QString &line);

// "+CMTI: "SM",3": the storage index of a new message.
std::optional<int> newMessageIndex(const QString &line);
// "+CMGS: 17": the message reference.
std::optional<QString> sentReference(const QString &line);

// A stored message as +CMGR or +CMGL gives it: the head line and the text line after it.
struct Stored {
    int index = -1;             // +CMGL only; +CMGR gives the index asked for
    QString phone;              // decoded
    QDateTime stamp;            // the service centre's time stamp (local time)
    QString text;               // decoded
};
// The head of +CMGR ("+CMGR: <stat>,<oa>,[<alpha>],<scts>") and its text line.
std::optional<Stored> readAnswer(const QString &head, const QString &textLine);
// Every message of a +CMGL answer (head lines "+CMGL: <index>,<stat>,<oa>,[<alpha>],<scts>",
// each followed by its text line).
QList<Stored> listAnswer(const QStringList &lines);

// The time stamp "yy/MM/dd,hh:mm:ss+zz" (the zone in quarters of an hour is ignored).
QDateTime stampOf(const QString &text);

}
