// The tagged text of terminal kinds 2 (serial port) and 7 (TCP): fields of a two-letter tag, a
// three-digit length and the value; the message "RQ" and its length; the frame's four-digit length.
#pragma once

#include <QString>

class TTaggedText {
public:
    // Appends one field to this request's accumulator; returns all fields so far.
    QString AddTaggedField(const QString &tag, const QString &value);
    // The purchase request of `amount` (whole rials as digits), framed; the accumulator is
    // emptied first, so two requests carry only their own fields.
    QString purchaseFrame(const QString &amount);
    const QString &accumulated() const { return acc_; }

private:
    QString acc_;
};

namespace TaggedText {
// Puts `pad` in front until `width` is reached; a longer text comes back unchanged.
QString PadWithChar(const QString &text, QChar pad, int width);
// Empty for an approved reply, else the text to show.
QString TaggedReplyError(const QString &reply);
// The six-digit trace after the first "TR006" of a reply longer than 22 characters; empty when
// there is none (a reply cut short never gives a short trace).
QString TaggedReplyTrace(const QString &reply);
// The six digits after the first "TR006", whatever the reply's length; empty when they are not there.
QString traceAfterTag(const QString &reply);
}
