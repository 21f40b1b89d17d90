/*
 * Runs small queries for forms and turns their rows into filter text, joined phone numbers, a
 * working table or a single value. Searched values are bound as parameters, but table and column
 * names have to be joined into the SQL, so isRepeated() and linkedDocument() pass them through
 * plainName() first. The functions use the connection they are given, except buildTelList(), which
 * works on the main one.
 */
#include "core/db/LookupHelpers.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace LookupHelpers {

// Only ASCII letters, digits and underscores pass, so a name qualified with a schema ("a.b") is
// refused because of its point.
bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

void findTel(QSqlDatabase &db, const QString &personFilter, const QString &phone, int callerCode, QString &result)
{
    if (phone == QLatin1String("0"))
        return;
    QSqlQuery q(db);
    QStringList ids;
    // A query that fails leaves the list empty, and the code below then treats it as nobody having
    // the number.
    if (SqlRun::exec(q,
                     callerCode == 500
                         ? QStringLiteral("SELECT DISTINCT idmaster FROM detailtbl WHERE va = 0 AND comment = ? ORDER BY idmaster")
                         : QStringLiteral("SELECT DISTINCT idmaster FROM detailtbl WHERE va = 0 AND strpos(comment, ?) > 0 "
                                          "ORDER BY idmaster"),
                     {phone}))
        while (q.next())
            ids << QString::number(q.value(0).toInt());
    // SQL does not accept an empty IN list, so a code is put in when nobody matched. Ids 3 and 7
    // give " code in (3,7)".
    if (callerCode == 901) {
        result = QStringLiteral(" code in (") + (ids.isEmpty() ? QStringLiteral("-999999999") : ids.join(QLatin1Char(',')))
               + QLatin1Char(')');
        return;
    }
    if (ids.isEmpty()) {
        result = personFilter;
        return;
    }
    // The person filter is repeated inside each clause so that it limits every person, not just
    // the last one. Ids 3 and 7 with the filter "x = 1" give "((code = 3)  and  x = 1) or ((code =
    // 7)  and  x = 1)". The filter gets no brackets of its own, so one that contains "or" must
    // bring them.
    QStringList clauses;
    for (const QString &id : ids)
        clauses << (personFilter.isEmpty() ? QStringLiteral("((code = ") + id + QStringLiteral("))")
                                           : QStringLiteral("((code = ") + id + QStringLiteral(")  and  ") + personFilter
                                                 + QLatin1Char(')'));
    result = clauses.join(QStringLiteral(" or "));
}

// A code that is not a whole number gives an empty text without a query. Ordering by id keeps the
// numbers in the same order from call to call.
QString tells(QSqlDatabase &db, const QString &personCode)
{
    bool ok = false;
    const int code = personCode.trimmed().toInt(&ok);
    if (!ok)
        return {};
    QSqlQuery q(db);
    QStringList numbers;
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT btrim(d.comment) FROM detailtbl d WHERE d.va = 0 AND d.idmaster = ? "
                                    "AND d.tabaghehbandiid IN (SELECT code FROM tabaghehbandi WHERE va = '!') ORDER BY d.id"),
                     {code}))
        while (q.next())
            numbers << q.value(0).toString();
    return numbers.join(QStringLiteral(" - "));
}

// The dash is part of each entry and string_agg joins with nothing, so numbers 111 and 222 give "
// - 111 - 222". A null number drops out of tel, because joining text with null gives null and
// string_agg skips it; in telbyname COALESCE keeps the entry with its kind. The inner joins leave
// out persons without a number.
bool buildTelList(WorkingTable &table)
{
    if (!table.create(QStringLiteral("name_mocode integer, tel varchar(100), telbyname varchar(200)")))
        return false;
    QSqlDatabase db = mainConnection();
    // The lists are cut at their columns' widths (a longer list would not fit the row).
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO ") + table.table()
                            + QStringLiteral(" (name_mocode, tel, telbyname) "
                                             "SELECT n.code, left(string_agg(' - ' || btrim(d.comment), '' ORDER BY d.id), 100), "
                                             "left(string_agg(' - ' || COALESCE(t.sharh, '') || ':' || COALESCE(d.comment, ''), '' "
                                             "ORDER BY d.id), 200) "
                                             "FROM detailtbl d JOIN tabaghehbandi t ON t.code = d.tabaghehbandiid AND t.va = '!' "
                                             "JOIN name_mo n ON n.code = d.idmaster WHERE d.va = 0 GROUP BY n.code ORDER BY n.code"));
}

bool isRepeated(QSqlDatabase &db, const QString &table, const QString &field, const QString &newValue,
                const QString &oldValue)
{
    if (!plainName(table) || !plainName(field))
        return false;
    const bool exists =
        SqlRun::scalar(db,
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE lower(") + field
                           + QStringLiteral("::text) = lower(?))"),
                       {newValue})
            .toBool();
    if (!exists)
        return false;
    // An empty old value stands for a new record, where any match counts. When editing, an
    // unchanged value finds its own row and must be let through.
    return oldValue.isEmpty() || newValue != oldValue;
}

QString linkedDocument(QSqlDatabase &db, int caseNo, const QString &value, const QString &column)
{
    if (!plainName(column))
        return {};
    QString from;
    QString result = QStringLiteral("sanadcode");
    // Each case supplies a source that already ends in a WHERE condition, since the column test is
    // appended with AND; that is why the waybill case carries "WHERE true". An unlisted number, 4
    // included, returns empty before any query. The column is cast to text so that a numeric one
    // can be compared with the bound string.
    switch (caseNo) {
    case 0: from = QStringLiteral("anbarreceipt WHERE sanadstatus = 0"); break;
    case 1: from = QStringLiteral("anbarreceiptsell WHERE sanadstatus = 0"); break;
    case 2: from = QStringLiteral("anbarreceiptsell WHERE sanadstatus = 2"); break;
    case 3: from = QStringLiteral("anbarreceipt WHERE sanadstatus = 3"); break;
    case 5:
        from = QStringLiteral("waybill WHERE true");
        result = QStringLiteral("id");
        break;
    default: return {};
    }
    const QVariant v = SqlRun::scalar(db, QStringLiteral("SELECT ") + result + QStringLiteral(" FROM ") + from + QStringLiteral(" AND ")
                                              + column + QStringLiteral("::text = ? LIMIT 1"),
                                      {value});
    return v.isNull() ? QString() : v.toString();
}

}
