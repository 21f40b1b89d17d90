/*
 * Turns the current user's permission rows and the group tables into pieces of SQL text that
 * callers splice into their own queries. GshFilter() reads the permitted codes and
 * personGroupArray() reshapes its output into an array literal; bankFilter() queries permission by
 * itself. The two group-tree methods share walkTree(), which reads one level of children per
 * query. Flag 314 decides whether person groups are restricted at all, and the code -100 stands in
 * where nothing may match.
 */
#include "core/db/PermissionFilters.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"

#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kPersonGroupFlag = 314;

// The codes of the user's rows of a kind and whether any row exists. Rows a filter cannot use
// (person-group rows while flag 314 is off) are ignored, never deleted.
QStringList permittedCodes(int operationType, bool *anyRow)
{
    // Only rows with status 1 give a code, while anyRow is set by a row of any status. GshFilter()
    // needs the difference to tell "all refused" from "nothing recorded".
    QStringList codes;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT operationcode, status FROM permission WHERE operationtype = ? AND usercode = ?"));
    q.addBindValue(operationType);
    q.addBindValue(CurrentUserCode);
    *anyRow = false;
    if (q.exec())
        while (q.next()) {
            *anyRow = true;
            if (q.value(1).toInt() == 1)
                codes << QString::number(q.value(0).toInt());
        }
    return codes;
}

QString codeList(const QStringList &codes, int JustCode)
{
    const QString list = QLatin1Char('(') + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    return JustCode == 1 ? list : QStringLiteral("code in ") + list;
}

// Breadth-first walk of a group tree; a visited set stops at a cycle in the parent links.
void walkTree(int code, const QString &childrenSql, bool onlyPermitted, QString &result)
{
    // The starting group is written first without a permission check; only its descendants are
    // filtered by the query.
    result = QString::number(code);
    QSet<int> visited{code};
    QList<int> frontier{code};
    QSqlQuery q(mainConnection());
    while (!frontier.isEmpty()) {
        QStringList parents;
        for (int p : frontier)
            parents << QString::number(p);
        q.prepare(childrenSql);
        // The whole level is bound as one array literal, such as {4,9}, so the cost is one query
        // per level and not one per group.
        q.addBindValue(QLatin1Char('{') + parents.join(QLatin1Char(',')) + QLatin1Char('}'));
        // onlyPermitted must agree with childrenSql, which then needs a second placeholder for the
        // user.
        if (onlyPermitted)
            q.addBindValue(CurrentUserCode);
        QList<int> next;
        if (q.exec())
            while (q.next()) {
                const int c = q.value(0).toInt();
                // A code met again is written again but not walked again: with 5 and 7 as each
                // other's parent, a walk from 5 gives "5,7,5" and ends.
                result += QLatin1Char(',') + QString::number(c);
                if (!visited.contains(c)) {
                    visited.insert(c);
                    next << c;
                }
            }
        frontier = next;
    }
}

}

// Text is appended to result, so the caller passes it in empty. For person groups an untouched
// result means no restriction.
void TPermissionFilters::GshFilter(int JustCode, int operationType, QString &result)
{
    const bool personRestricted = Permissions::flag(kPersonGroupFlag);
    if (operationType == kPersonGroup && !personRestricted)
        return;  // no restriction; the user's kind-1 rows are ignored
    bool anyRow = false;
    QStringList codes = permittedCodes(operationType, &anyRow);
    // Kinds 201 to 299 without a permitted code of their own fall back to the rows of kind 200.
    if (operationType > kWarehouse && operationType < 300 && codes.isEmpty())
        codes = permittedCodes(kWarehouse, &anyRow);
    // Person groups have three outcomes: permitted codes give a list, rows that all refuse give
    // -100, and no rows at all leave the user unrestricted.
    if (operationType == kPersonGroup) {
        if (!codes.isEmpty())
            result += codeList(codes, JustCode);
        else if (anyRow)
            result += JustCode == 1 ? QStringLiteral("(-100)") : QStringLiteral("code in (-100) ");
        return;
    }
    result += codes.isEmpty() ? QStringLiteral("(-100)") : codeList(codes, JustCode);
}

QString TPermissionFilters::personGroupArray()
{
    QString filter;
    GshFilter(1, kPersonGroup, filter);
    if (filter.trimmed().isEmpty())
        return {};
    QStringList codes;
    // The optional minus sign matters: "(-100)" must become {-100}, since dropping the sign would
    // name group 100.
    for (const auto &m : QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(filter))
        codes << m.captured(0);
    return QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The normal form collects rows with status 1 and accepts any of them; the inverse collects rows
// with status 0 and excludes every one. With column "cod", negate set and codes 2 and 5, the text
// is (cod=-2) or (cod=-5), apart from spacing.
void TPermissionFilters::bankFilter(int, int operationType, const QString &column, bool negate, bool inverse,
                                         QString &result)
{
    const QString cmp = inverse ? QStringLiteral("<>") : QStringLiteral("=");
    const QString joiner = inverse ? QStringLiteral(" And ") : QStringLiteral(" or ");
    const QString sign = negate ? QStringLiteral("-") : QString();
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT operationcode FROM permission WHERE status = ? AND operationtype = ? AND usercode = ?"));
    q.addBindValue(inverse ? 0 : 1);
    q.addBindValue(operationType);
    q.addBindValue(CurrentUserCode);
    bool first = true;
    if (q.exec())
        while (q.next()) {
            const QString term = column + cmp + sign + QString::number(q.value(0).toInt()) + QLatin1Char(')');
            result += first ? QStringLiteral(" (") + term : joiner + QStringLiteral("  (") + term;
            first = false;
        }
    // Without a row, or when the query fails, result is overwritten, whereas terms are appended to
    // what it already held.
    if (first)
        result = QStringLiteral("code = -100");
}

void TPermissionFilters::ReturnCombinedFilter(const QString &field, const QString &groups,
                                                   const QString &constantFilter, QString &result)
{
    result.clear();
    if (groups.isEmpty()) {
        result = constantFilter;
        return;
    }
    // For field "gcod", groups "3,4" and no constant filter the text is ((gcod = 3) and (code>0))
    // or ((gcod = 4) and (code>0)). The whole has no outer brackets, so a caller adding an AND
    // must bracket it.
    const QStringList list = groups.split(QLatin1Char(','));
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            result += QStringLiteral(" or ");
        result += QStringLiteral("((") + field + QStringLiteral(" = ") + list.at(i) + QLatin1Char(')');
        result += constantFilter.isEmpty() ? QStringLiteral(" and (code>0))")
                                           : QStringLiteral(" and ") + constantFilter + QStringLiteral(" and  (code>0))");
    }
}

void TPermissionFilters::ReturnGHSNameMoCodeFilter(int code, QString &result)
{
    const bool restricted = Permissions::flag(kPersonGroupFlag);
    // In the restricted form a refused group is not returned, so the walk does not go below it and
    // a permitted group underneath stays out.
    walkTree(code,
             restricted ? QStringLiteral("SELECT code FROM gsh WHERE parent = ANY (?::int[]) AND code IN "
                                         "(SELECT operationcode FROM permission WHERE operationtype = 1 AND status = 1 "
                                         "AND usercode = ?) ORDER BY code")
                        : QStringLiteral("SELECT code FROM gsh WHERE parent = ANY (?::int[]) ORDER BY code"),
             restricted, result);
}

void TPermissionFilters::ReturnGkalaCodeFilter(int code, QString &result)
{
    walkTree(code, QStringLiteral("SELECT code FROM gkala WHERE g_kala = ANY (?::int[]) ORDER BY code"), false, result);
}

void TPermissionFilters::ReturnNUMFACTFilterBYGKALA(int code, const QString &extraFilter, QString &result)
{
    result.clear();
    // The filter is used twice, inside the query here and again in each returned clause, so its
    // column names must be valid in both places.
    const QString f = extraFilter.trimmed();
    if (code <= 0)
        return;
    QSqlQuery q(mainConnection());
    // f is a filter the program writes over fact's columns; it is spliced as the callers splice it.
    QString sql = QStringLiteral("SELECT fact.numfact FROM facto JOIN fact ON fact.numfact = facto.numfact "
                                 "JOIN kala ON kala.code = facto.codekala WHERE kala.gcod = ?");
    if (!f.isEmpty())
        sql += QStringLiteral(" AND (") + f + QLatin1Char(')');
    q.prepare(sql);
    q.addBindValue(code);
    QStringList parts;
    if (q.exec())
        while (q.next()) {
            const QString n = QString::number(q.value(0).toLongLong());
            // One clause is made per matching invoice line, so an invoice with two goods of the
            // group appears twice. With no match the result stays empty, the same as for a code of
            // 0 or below.
            parts << (f.isEmpty() ? QStringLiteral("(Numfact = ") + n + QLatin1Char(')')
                                  : QStringLiteral("((Numfact = ") + n + QStringLiteral(")") + QStringLiteral(" and  ") + f +
                                        QLatin1Char(')'));
        }
    result = parts.join(QStringLiteral(" or "));
}
