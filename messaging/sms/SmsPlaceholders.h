// The templates' event kinds and the placeholders each kind offers, by the opening mode of the
// templates form; the caret rule that keeps a placeholder whole.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace SmsPlaceholders {

struct Field {
    QString title;    // between "<" and ">"
    QString column;   // the source column it is filled from
};

// The 25 captions in kind order (kind = index).
const QStringList &kindCaptions();
// The kinds whose tabs the form shows for a software type, in kind order.
QList<int> tabKinds(int softwareType);
// The caption a kind's tab shows (kind 24's is written with the Persian yeh).
QString tabCaption(int kind);
// getKayTabl: the kind of a tab caption, the Persian yeh counted as the Arabic one; -1 for none.
int getKayTabl(const QString &caption);

// The lists the form builds in `mode`, in the order it inserts them: (kind, placeholders).
QList<std::pair<int, QList<Field>>> listsOf(int mode, bool clubScores);

// The three placeholders every kind offers besides its own.
inline const QString kToday = QStringLiteral("تاريخ روز");
inline const QString kNow = QStringLiteral("زمان کنوني");
inline const QString kSender = QStringLiteral("نام کاربر ارسال کننده");

// Whether `caret` stands between a "<" and its ">": backwards a "<" before any ">", forwards a
// ">" before any "<". Position 0 is never inside.
bool insidePlaceholder(const QString &text, int caret);

}
