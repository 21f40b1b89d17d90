/*
 * Looks up people and banks by code and lets the user pick a classification, returning an empty
 * optional when there is no usable result. The person lookup narrows its query with the group
 * codes drawn from the permission filter, so a person outside those groups looks the same as one
 * that does not exist.
 */
#include "treasury/received/ReceivedLookups.h"

#include "core/db/PermissionFilters.h"
#include "core/db/SqlRun.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace ReceivedLookups {

// Pulls the integers out of the filter text and writes them as a PostgreSQL array literal: 3 and
// -12 become {3,-12}. A blank filter returns an empty string, meaning no restriction, whereas a
// filter without numbers gives {}, which matches no group.
QString permittedGroups()
{
    QString filter;
    TPermissionFilters::GshFilter(1, 1, filter);
    if (filter.trimmed().isEmpty())
        return {};
    QStringList codes;
    for (const auto &m : QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(filter))
        codes << m.captured(0);
    return QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
}

std::optional<QString> permittedPerson(QSqlDatabase db, qint64 code, bool withSecondCode)
{
    if (code <= 0)
        return std::nullopt;
    QSqlQuery q(db);
    const QString groups = permittedGroups();
    const QString select = QStringLiteral("SELECT fname, name, secondcode FROM name_mo WHERE code = ? AND code > 0");
    // The group condition is added only when there are groups, as an empty string is not a valid
    // int[] literal.
    const bool done = groups.isEmpty() ? SqlRun::exec(q, select, {code})
                                       : SqlRun::exec(q, select + QStringLiteral(" AND gcod = ANY(?::int[])"), {code, groups});
    if (!done || !q.next())
        return std::nullopt;
    QString name = q.value(0).toString().trimmed() + QStringLiteral(" ") + q.value(1).toString().trimmed();
    // A second code of 0 is none (the column is a number).
    const QString second = q.value(2).toString().trimmed();
    if (withSecondCode && !second.isEmpty() && second != QStringLiteral("0"))
        name += QStringLiteral("-") + second;
    return name;
}

std::optional<BankRow> validBank(QSqlDatabase db, int code)
{
    // Code 0 and codes refused by BankCodeValid return before any query is made.
    if (code == 0 || !BankCodeValid(code))
        return std::nullopt;
    QSqlQuery q(db);
    // coalesce turns null columns into empty strings.
    if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(name, ''), coalesce(shobe, ''), coalesce(num_h, '') FROM bank WHERE code = ?"), {code}) ||
        !q.next())
        return std::nullopt;
    return BankRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

std::optional<QString> pickClassification(int callerCode, int tab, const QString &caption)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Classification,
                                              .callerCode = callerCode,
                                              .options = {{QStringLiteral("tab"), tab}, {QStringLiteral("caption"), caption}}});
    if (!picked.chosen)
        return std::nullopt;
    return picked.name;
}

}
