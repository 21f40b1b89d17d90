/*
 * Writes the audit trail: events go into a company's event table, and invoice steps go to a text
 * log and, when switched on, to a separate log database. The event writers come in two kinds, one
 * that lets the database server supply date and time and one that takes the moment from its
 * caller. Both report failure by returning false after noting the SQL error in the text log. The
 * invoice trail returns nothing, and its settings are read again from the main connection on each
 * call.
 */
#include "core/db/dataAudit.h"
#include "core/db/SchemaName.h"
#include "core/db/Connections.h"
#include "core/db/OutsideDatabase.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/values/SolarCalendar.h"
#include "core/db/TextLog.h"
#include "core/values/Version.h"
#include "core/db/SchemaHooks.h"
#include "core/db/SqlRun.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kLogConnection = QStringLiteral("LogConnection");

// A failed query, a missing row, a null and a blank value all come back as the same empty string,
// so callers cannot tell them apart.
QString settingText(QSqlDatabase &db, int code)
{
    QSqlQuery q(db);
    return SqlRun::exec(q, QStringLiteral("SELECT name FROM setting WHERE code = ?"), {code}) && q.next()
               ? q.value(0).toString().trimmed()
               : QString();
}

// The log database of setting 684, its table made when it opens first.
QSqlDatabase openLogConnection(QSqlDatabase &main)
{
    // Must be read before the open below, which would hide whether the connection was new. The
    // false argument keeps this lookup from opening the connection itself. The script runs again
    // whenever the connection was found closed, so it can meet a table that already exists.
    const bool wasOpen = QSqlDatabase::contains(kLogConnection) && QSqlDatabase::database(kLogConnection, false).isOpen();
    QSqlDatabase log = OutsideDatabase::open(kLogConnection, settingText(main, 684));
    if (!wasOpen && log.isOpen() && SchemaHooks::runScript)
        SchemaHooks::runScript(log, QStringLiteral(":/schema/log/factorevent.sql"));
    return log;
}

// Serves the text log line only; the inserts bind their values instead.
QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

}

bool TdataAudit::DaysEvent(int eventCode, int number, const QString &description)
{
    return DaysEventOn(mainConnection(), eventCode, number, description);
}

// A user code of 0 is replaced by the lowest codeuser in userk, or stays 0 when that table is
// empty: with users 3 and 7, the event is stored under 3. The error pointer may be null and is
// left untouched on success.
bool TdataAudit::DaysEventOn(QSqlDatabase db, int eventCode, int number, const QString &description, QString *error)
{
    QSqlQuery q(db);
    // One round trip: one reading of the server's clock gives the Gregorian date, the solar date
    // (the company's own solar functions, the arithmetic of core/values/SolarCalendar) and the time.
    if (!SqlRun::exec(q, QStringLiteral(
            "INSERT INTO event (usercode, eventcode, datemiladi, dateevent, timeevent, numsanad, sharh, versionsoft) "
            "SELECT COALESCE(NULLIF(?, 0), (SELECT codeuser FROM %1 ORDER BY codeuser LIMIT 1), 0), ?, "
            "to_char(c.t, 'YYYY/MM/DD'), solar_text(gregorian_daynum(c.t::date)), to_char(c.t, 'HH24:MI:SS'), ?, ?, ? "
            "FROM (SELECT localtimestamp(0) AS t) c").arg(SchemaName::table(kRegistrySchema, QStringLiteral("userk"))),
                      {CurrentUserCode, eventCode, number, description.left(1000), kProgramVersion})) {
        writeTextLog(QStringLiteral("DaysEvent"), q.lastError().text());
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// Computes both dates here from the given moment, so the insert needs no solar functions in the
// target database. 5 March 2024 is stored as 2024/03/05, the same form the server-clock variant
// writes.
bool TdataAudit::DaysEventAt(QSqlDatabase db, const QDateTime &now, int eventCode, int number, const QString &description,
                             QString *error)
{
    QSqlQuery q(db);
    const auto failed = [&q, error] {
        writeTextLog(QStringLiteral("DaysEvent"), q.lastError().text());
        if (error)
            *error = q.lastError().text();
        return false;
    };
    if (!SqlRun::exec(q, QStringLiteral(
            "INSERT INTO event (usercode, eventcode, datemiladi, dateevent, timeevent, numsanad, sharh, versionsoft) "
            "VALUES (COALESCE(NULLIF(?, 0), (SELECT codeuser FROM %1 ORDER BY codeuser LIMIT 1), 0), "
            "?, ?, ?, ?, ?, ?, ?)").arg(SchemaName::table(kRegistrySchema, QStringLiteral("userk"))),
                      {CurrentUserCode, eventCode, now.date().toString(QStringLiteral("yyyy/MM/dd")), solar::fromGregorian(now.date()),
                       now.time().toString(QStringLiteral("hh:mm:ss")), number, description.left(1000), kProgramVersion}))
        return failed();
    return true;
}

void TdataAudit::FactorEvent(int eventCode, int invoiceNumber, const QString &description)
{
    QSqlDatabase main = mainConnection();
    // On by the settings' off rule: a missing row, a null, blank or "0" value is off.
    const QString trail = settingText(main, 683);
    // The text is already trimmed, so " 0 " also counts as off, while any other text, even "00",
    // switches the trail on.
    if (trail.isEmpty() || trail == QLatin1String("0"))
        return;
    // Taken once so that the text line and the table row carry the same date.
    const QString today = solar::today();
    // Written first, so the step survives when the log database cannot be reached.
    writeTextLog(QStringLiteral("FactorEvent"),
                 session().DbName + QStringLiteral(", ")
                     + QStringList{QString::number(invoiceNumber), QString::number(eventCode),
                                   QString::number(CurrentUserCode), quoted(CurrentUserName),
                                   quoted(description), quoted(kProgramVersion), quoted(today)}
                           .join(QLatin1Char(',')));
    QSqlDatabase log = openLogConnection(main);
    if (!log.isOpen())
        return;
    QSqlQuery q(log);
    q.prepare(QStringLiteral("INSERT INTO factorevent (dbname, numberfactor, eventcode, usercode, username, "
                             "detail, versionsoft, dateevent) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values bind by position, so this order must follow the column list above. User name and
    // description are cut to 500 characters here only: a description of 600 is passed whole to the
    // text log.
    q.addBindValue(session().DbName);
    q.addBindValue(invoiceNumber);
    q.addBindValue(eventCode);
    q.addBindValue(CurrentUserCode);
    q.addBindValue(CurrentUserName.left(500));
    q.addBindValue(description.left(500));
    q.addBindValue(kProgramVersion);
    q.addBindValue(today);
    q.exec();   // the trail never disturbs the invoice form
}
