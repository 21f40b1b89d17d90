// The filled text of a message template (table smstext): placeholders "<name>" replaced by the
// values of one record of the template's kind.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class TSmsTexts {
public:
    // TFmain.Create_text_Sms: template `ID` filled for record `Code` of `kind`; empty when no
    // template has that id. A record that does not exist, or a kind without record values,
    // gives empty values; every placeholder the kind does not know gives an empty text.
    static QString Create_text_Sms(int ID, int Code, int kind);
    static QString Create_text_Sms(QSqlDatabase db, int ID, int Code, int kind);

    // The scan itself: text before each "<" copied, the name up to the next ">" replaced by
    // `value(name)`; whitespace after the last placeholder dropped when nothing else follows.
    static QString fill(const QString &title, const std::function<QString(const QString &name)> &value);

    // The name of the logged-in user as the main window shows it.
    static QString senderName();
};
