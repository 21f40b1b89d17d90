/*
 * Writes the sent-message and inbox rows through bound parameters on the caller's connection, so
 * each row belongs to the transaction open there. logSent supplies the time and date and hands
 * over to InsToSent_sms; insertInbox works alone. A failed statement returns false, its text going
 * to *error when given.
 */
#include "core/db/SmsLog.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool TSmsLog::InsToSent_sms(QSqlDatabase db, const QString &TelNo, const QString &SentTime, const QString &DeliveredStatus,
                            const QString &Comment, const QString &SmsText, const QString &DeliveredDate,
                            const QString &DeliveredTime, const QString &SentDate, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO tblsentmessages (telno, senttime, sentdate, deliveredtime, delivereddate, smstext, comment, "
                             "deliveredstatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound in the INSERT's column order, which differs from the parameter order: SentDate is
    // third here but near the end of the signature.
    for (const QString *v : {&TelNo, &SentTime, &SentDate, &DeliveredTime, &DeliveredDate, &SmsText, &Comment, &DeliveredStatus})
        q.addBindValue(*v);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool TSmsLog::logSent(QSqlDatabase db, const QString &telNo, const QString &text, const QString &comment, QString *error)
{
    // Read once, so sentdate and delivereddate agree even across midnight.
    const QString today = solar::today();
    return InsToSent_sms(db, telNo, Clock::time().toString(QStringLiteral("HH:mm")), QStringLiteral("1"), comment, text, today,
                         QString(), today, error);
}

bool TSmsLog::insertInbox(QSqlDatabase db, const QString &telNo, const QString &line, const QString &date, const QString &time,
                          const QString &text, bool skipStored, QString *error)
{
    QSqlQuery q(db);
    // With skipStored false, NOT ? is true and the row goes in regardless. With it true, a stored
    // match adds nothing but exec still succeeds, so a true result does not prove a new row.
    q.prepare(QStringLiteral("INSERT INTO tblinboxmessages (telno, tel, receivedate, receivetime, smstext) "
                             "SELECT ?::varchar, ?::varchar, ?::varchar, ?::varchar, ?::varchar WHERE NOT ? OR NOT EXISTS "
                             "(SELECT 1 FROM tblinboxmessages WHERE telno = ? AND receivedate = ? AND receivetime = ? AND smstext = ?)"));
    // An empty line is stored as null; the four compared values are bound twice because
    // placeholders are positional.
    for (const QVariant &v : {QVariant(telNo), QVariant(line.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(line)),
                              QVariant(date), QVariant(time), QVariant(text), QVariant(skipStored), QVariant(telNo), QVariant(date),
                              QVariant(time), QVariant(text)})
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}
