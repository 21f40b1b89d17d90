/*
 * Answers questions about codes typed or chosen by a user: what a code is called, whether the user
 * may use it, and which code is free next. Group and bank limits apply only while their flag in
 * Permissions is set; the allowed codes are then the permission rows with status 1. Statements
 * sent through run log a failure and then count as having found nothing, so callers get a refusal,
 * an empty result or a default, never an error.
 */
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/db/TextLog.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CodeLookups {

namespace {

bool run(QSqlQuery &q)
{
    if (q.exec())
        return true;
    writeTextLog(QStringLiteral("CodeLookups"), q.lastError().text());
    return false;
}

// The status is not looked at: a row that refuses counts as well, since it shows that this type
// has been set up for the user.
bool anyRowOf(QSqlDatabase db, int userCode, int operationType)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM permission WHERE usercode = ? AND operationtype = ? LIMIT 1"));
    q.addBindValue(userCode);
    q.addBindValue(operationType);
    return run(q) && q.next();
}

}

bool permitted(QSqlDatabase db, int userCode, int operationType, int code)
{
    int type = operationType;
    // A type between the general warehouse type and 300 uses its own rows as soon as the user has
    // one, and otherwise the general type's. A user with only refusing rows for such a type is
    // thus refused and does not fall back.
    if (type > kWarehouseOperation && type < 300 && !anyRowOf(db, userCode, type))
        type = kWarehouseOperation;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM permission WHERE usercode = ? AND operationtype = ? AND operationcode = ? "
                             "AND status = 1 LIMIT 1"));
    q.addBindValue(userCode);
    q.addBindValue(type);
    q.addBindValue(code);
    return run(q) && q.next();
}

std::optional<Name> nameOf(QSqlDatabase db, int kind, int code, bool personGroupsOnly, int userCode)
{
    QSqlQuery q(db);
    switch (kind) {
    case 1:
        // The second text appends cherk after two spaces: A, B and C give "A B" and "A B  C". With
        // the bound flag false, NOT ? is true and the group list has no effect, though the user
        // code must still be bound.
        q.prepare(QStringLiteral(
            "SELECT coalesce(fname, '') || ' ' || coalesce(name, ''), coalesce(fname, '') || ' ' || coalesce(name, '') "
            "|| '  ' || coalesce(cherk, '') FROM name_mo WHERE code = ? AND (NOT ? OR gcod IN (SELECT operationcode "
            "FROM permission WHERE usercode = ? AND operationtype = 1 AND status = 1))"));
        q.addBindValue(code);
        // Both the caller's wish and the flag are needed for the limit; for goods below, the flag
        // alone decides.
        q.addBindValue(personGroupsOnly && Permissions::flag(kRestrictedPersonGroups));
        q.addBindValue(userCode);
        break;
    case 2:
        q.prepare(QStringLiteral("SELECT name, name FROM kala WHERE code = ? AND (NOT ? OR gcod IN (SELECT operationcode "
                                 "FROM permission WHERE usercode = ? AND operationtype = 4 AND status = 1))"));
        q.addBindValue(code);
        q.addBindValue(Permissions::flag(kRestrictedGoodsGroups));
        q.addBindValue(userCode);
        break;
    case 3:
        q.prepare(QStringLiteral("SELECT sharh, sharh FROM l_dar WHERE code = ?"));
        q.addBindValue(code);
        break;
    case 4:
        q.prepare(QStringLiteral("SELECT name, name FROM anbar WHERE code = ?"));
        q.addBindValue(code);
        break;
    case 5:
        q.prepare(QStringLiteral("SELECT sharh, sharh FROM hazen WHERE code = ?"));
        q.addBindValue(code);
        break;
    default:
        return std::nullopt;
    }
    // A missing code and one in a group closed to the user give the same empty result, so a caller
    // cannot tell them apart.
    if (!run(q) || !q.next())
        return std::nullopt;
    return Name{q.value(0).toString(), q.value(1).toString()};
}

bool bankCodeValid(QSqlDatabase db, int code, int userCode)
{
    QSqlQuery q(db);
    // A null closeaccount counts as open, the same meaning singleCashBox gives it when it writes 0
    // there.
    q.prepare(QStringLiteral("SELECT 1 FROM bank WHERE code = ? AND coalesce(closeaccount, 0) = 0"));
    q.addBindValue(code);
    if (!run(q) || !q.next())
        return false;
    // The permission table is asked only when banks are restricted; otherwise an open bank is
    // enough.
    return !Permissions::flag(kRestrictedBanks) || permitted(db, userCode, 3, code);
}

bool goodsGroupCodeValid(QSqlDatabase db, int code, int userCode)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM gkala WHERE code = ?"));
    q.addBindValue(code);
    if (!run(q) || !q.next())
        return false;
    return !Permissions::flag(kRestrictedGoodsGroups) || permitted(db, userCode, 4, code);
}

int defaultWarehouse(QSqlDatabase db, int userCode)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT store FROM hesab1.userk WHERE codeuser = ?"));
    q.addBindValue(userCode);
    // 0 stands for no default: the user has no row, the store is null or the query failed.
    return run(q) && q.next() ? q.value(0).toInt() : 0;
}

// Proposes the group's highest code plus one, or the table's when that is taken: with 205 the
// highest in the group and 206 used by another group, a table reaching 310 gives 311. Nothing is
// reserved, so the number is settled only by the insert. Table and column names become part of the
// statement and must be fixed names from the code.
qlonglong proposeCode(QSqlDatabase db, const QString &table, const QString &column, const QString &groupColumn, int group,
                      bool firstTakesTableNext)
{
    const QString next = QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(column, table);
    QSqlQuery q(db);
    q.prepare(next + QStringLiteral(" WHERE %1 = ?").arg(groupColumn));
    q.addBindValue(group);
    qlonglong code = run(q) && q.next() ? q.value(0).toLongLong() : 1;
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column));
    q.addBindValue(code);
    const bool taken = run(q) && q.next();
    // An empty group starts at 1; with firstTakesTableNext it takes the table's next number
    // instead, even if 1 is free. If this query fails, the group's proposal stays.
    if ((taken || (firstTakesTableNext && code == 1)) && q.exec(next) && q.next())
        code = q.value(0).toLongLong();
    return code;
}

}

void XchangeTabaghebani(const QString &letter, const QString &text, QString &outCode, QString &outText, int code)
{
    QSqlQuery q(mainConnection());
    // Text and code are alternatives, and the lowest code wins: when the text belongs to row 7 and
    // the given code is 3, row 3 is returned.
    q.prepare(QStringLiteral("SELECT code, sharh FROM tabaghehbandi WHERE lower(va) = lower(?) "
                             "AND (sharh = ? OR code = ?) ORDER BY code LIMIT 1"));
    q.addBindValue(letter);
    q.addBindValue(text.trimmed());
    q.addBindValue(code);
    if (q.exec() && q.next()) {
        outCode = q.value(0).toString();
        outText = q.value(1).toString();
    } else {
        // Only the code is emptied on a miss or a failure, which makes it the sign to test;
        // outText keeps what the caller had in it.
        outCode.clear();
    }
}
