/*
 * Words the question asked before a single message goes out and queues that message as an unsent
 * row, binding its text and number so that quotes in either cannot break the statement.
 */
#include "messaging/sms/SupportDeskQueue.h"

#include "core/db/SqlRun.h"

namespace SupportDeskQueue {

QString question(const QString &text, const QString &number)
{
    return QStringLiteral("آيا پيامک با متن \"%1\" به شماره \"%2\" ارسال شود؟ ").arg(text, number);
}

bool queue(QSqlDatabase db, const QString &text, const QString &number, QString *error)
{
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO tblsentmessages_co (id_inbox, send_status, smstext, deliveredstatus, telno, location) "
                                       "VALUES (0, 0, ?, '0', ?, '1')"),
                        {text, number}, error);
}

}
