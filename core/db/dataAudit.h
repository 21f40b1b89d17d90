// The audit writers of the data module: the activity log and the invoice trail.
#pragma once

#include <QSqlDatabase>
#include <QDateTime>
#include <QString>

class TdataAudit {
public:
    // One activity row in `event` on the main connection, dates and time from the server's clock.
    // Before login the smallest user code of the registry stands for the user. False when the
    // insert failed (the error is in the error log); the caller decides what follows.
    bool DaysEvent(int eventCode, int number = 0, const QString &description = QString());
    // The same row on a given connection, inside whatever transaction it has open; a failure's
    // server text also in *error when asked.
    static bool DaysEventOn(QSqlDatabase db, int eventCode, int number = 0, const QString &description = QString(),
                            QString *error = nullptr);
    // The same at a reading of the server's clock the caller made already (localtimestamp(0)).
    static bool DaysEventAt(QSqlDatabase db, const QDateTime &now, int eventCode, int number = 0,
                            const QString &description = QString(), QString *error = nullptr);
    // One invoice-trail row when setting 683 is on: a text-log line always, then a row in
    // `factorevent` of the log database of setting 684 when it can be reached. Never fails.
    void FactorEvent(int eventCode, int invoiceNumber, const QString &description = QString());
};
