// The one writer of the sent-message log (tblsentmessages) and of the inbox (tblinboxmessages).
#pragma once

#include <QSqlDatabase>
#include <QString>

class TSmsLog {
public:
    // TFmain.InsToSent_sms: one row, every value bound; false with the server's text in *error.
    static bool InsToSent_sms(QSqlDatabase db, const QString &TelNo, const QString &SentTime, const QString &DeliveredStatus,
                              const QString &Comment, const QString &SmsText, const QString &DeliveredDate,
                              const QString &DeliveredTime, const QString &SentDate, QString *error = nullptr);
    // The row every sender writes for a message sent now: "hh:nn", today twice, status "1",
    // no delivery time.
    static bool logSent(QSqlDatabase db, const QString &telNo, const QString &text, const QString &comment, QString *error = nullptr);

    // One received message; `skipStored` leaves out a message already stored with the same
    // number, date, time and text (a message read again after a start whose delete was lost).
    static bool insertInbox(QSqlDatabase db, const QString &telNo, const QString &line, const QString &date, const QString &time,
                            const QString &text, bool skipStored = false, QString *error = nullptr);
};
