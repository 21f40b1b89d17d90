/*
 * Writes follow-up headers and steps and answers the small lookups the screens share. A follow-up
 * is one paygere row plus paygere_detial rows that carry its code, so insertHeader comes first and
 * its result goes to insertStep. Steps inserted without a status rely on remarkCurrent afterwards
 * to mark the newest. No function opens or commits a transaction, so a caller that needs several
 * writes to stand or fall together must do that.
 */
#include "messaging/followup/FollowUpRecord.h"

#include "core/db/Session.h"
#include "core/db/SqlRun.h"

#include <QSqlError>
#include <QSqlQuery>

namespace FollowUpRecord {

namespace {

// The result is spliced into SQL text, which works because it is one of two fixed names. The
// session decides, not an argument, so the SQL builders below depend on the session being set up.
QString followUpUsersTable() { return session().SoftwareType == 99 ? QStringLiteral("userksupport") : QStringLiteral("userk"); }

}

int insertHeader(QSqlDatabase db, const Header &h, bool withTime, QString *error)
{
    QSqlQuery q(db);
    // The new code comes back from RETURNING in the same statement, so no second query is needed.
    // The row is read only if the insert succeeded.
    if (!SqlRun::exec(q,
                      QStringLiteral("INSERT INTO paygere (gcode, sarh, namesh, codesh, noa_sanad, n_sanad, date1, time1, va) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1) RETURNING code"),
                      {h.gcode, h.sarh, h.namesh, h.codesh, h.noa_sanad, h.n_sanad, h.date1,
                       withTime ? QVariant(QStringLiteral("1")) : QVariant(QString())},
                      error)
        || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool updateHeader(QSqlDatabase db, int code, const Header &h, QString *error)
{
    return SqlRun::exec(db,
                        QStringLiteral("UPDATE paygere SET gcode = ?, sarh = ?, namesh = ?, codesh = ?, noa_sanad = ?, n_sanad = ?, "
                                       "date1 = ?, time1 = '1', va = 1 WHERE code = ?"),
                        {h.gcode, h.sarh, h.namesh, h.codesh, h.noa_sanad, h.n_sanad, h.date1, code}, error);
}

bool insertStep(QSqlDatabase db, int code, const StepValues &v, std::optional<int> status, QString *error)
{
    // Without a status an integer NULL is bound. The list query reads NULL as 0, so such a step
    // already counts as current there, and the earlier ones keep their marks until remarkCurrent
    // runs.
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO paygere_detial (code_pagery, erja_date, erja_time, usercode, send_usercode, "
                                       "sabt_date, sabt_time, sharh, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {code, v.erja_date, v.erja_time, v.receiver, v.sender, v.sabt_date, v.sabt_time, v.sharh,
                         status ? QVariant(*status) : QVariant(QMetaType(QMetaType::Int))},
                        error);
}

// One UPDATE sets all marks, so there is no moment between two statements with no current step.
// For steps 5, 8 and 11, step 11 gets 0 and the others 1. The code is bound twice, for the
// subquery and for the outer condition.
bool remarkCurrent(QSqlDatabase db, int code, QString *error)
{
    return SqlRun::exec(db,
                        QStringLiteral("UPDATE paygere_detial SET status = CASE WHEN id = (SELECT max(id) FROM paygere_detial "
                                       "WHERE code_pagery = ?) THEN 0 ELSE 1 END WHERE code_pagery = ?"),
                        {code, code}, error);
}

QString activeUsersSql()
{
    // A user is listed when enable is 0 or NULL; any other value leaves him out.
    return QStringLiteral("SELECT codeuser, COALESCE(nameuser, '') FROM %1 WHERE COALESCE(enable::integer, 0) = 0 ORDER BY codeuser")
        .arg(followUpUsersTable());
}

QString stepsSql()
{
    // The user table is joined once for the sender and once for the receiver. Left joins keep a
    // step whose user row is gone, with an empty name.
    return QStringLiteral("SELECT d.id, COALESCE(s.nameuser, ''), d.sabt_date, d.sabt_time, COALESCE(r.nameuser, ''), d.erja_date, "
                          "d.erja_time, d.sharh FROM paygere_detial d LEFT JOIN %1 s ON s.codeuser = d.send_usercode "
                          "LEFT JOIN %1 r ON r.codeuser = d.usercode WHERE d.code_pagery = ? ORDER BY d.id")
        .arg(followUpUsersTable());
}

// Both strings are in and out. Blanks around a number are ignored for the search, but a code that
// is found stays as typed. "0", "abc" or a number too large for 64 bits is cleared without a
// query.
PersonLookup lookPerson(QSqlDatabase db, QString &code, QString &name)
{
    bool ok = false;
    const qint64 number = code.trimmed().toLongLong(&ok);
    if (code.trimmed().isEmpty()) {
        name.clear();
        return PersonLookup::Empty;
    }
    const QVariant found = ok && number != 0
                               ? SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(name, '') FROM name_mo WHERE code = ?"), {number})
                               : QVariant();
    // COALESCE turns a missing name into an empty string, so a known person without a name still
    // counts as found.
    if (!found.isValid()) {
        const bool missing = ok && number != 0;
        code.clear();
        name.clear();
        return missing ? PersonLookup::Missing : PersonLookup::Cleared;
    }
    name = found.toString();
    return PersonLookup::Found;
}

// A failed query gives an empty list, the same as a table without groups.
QList<std::pair<int, QString>> groups(QSqlDatabase db)
{
    QList<std::pair<int, QString>> out;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(groupname, '') FROM grouppeygiri ORDER BY id")))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// These match the general list's calcva texts, leading blanks included, so change both together.
// An unknown state gives an empty string, as it does there.
QString stateCaption(int va)
{
    switch (va) {
    case 0: return QStringLiteral(" انجام شده");
    case 1: return QStringLiteral("انجام نشده");
    case 2: return QStringLiteral(" لغو شده");
    default: return {};
    }
}

}
