// The support desk's one-message send: the question before it and the row it queues in
// tblsentmessages_co for the station that sends in the modem's place.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace SupportDeskQueue {

// "آيا پيامک با متن "<text>" به شماره "<number>" ارسال شود؟ "
QString question(const QString &text, const QString &number);
// One row waiting to be sent (location 1); false with the server's text.
bool queue(QSqlDatabase db, const QString &text, const QString &number, QString *error);

}
