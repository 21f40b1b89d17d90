/*
 * Builds the SQL of a user-designed report from the working tables in which the design is kept.
 * readDesign copies those tables into a Design, and compose turns it into text clause by clause,
 * checking table and column names through Names before they are written. compose gives back either
 * the finished text or a message with its kind. runFailureMessage serves the later step, when the
 * server has rejected the text. Nothing here runs the composed text.
 */
#include "reports/ReportComposer.h"
#include "core/values/Tell.h"
#include "reports/UntArray.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace report::composer {

namespace {

const QString kGroup = QStringLiteral("گروه بندي");
const QString kBadTables = QStringLiteral("کاربر گرامي لطفا جداول را به صورت صحيح انتخاب نماييد");

// Rows in priority order: ascending SortOrder, the rows without one first; stable otherwise.
QList<FieldRow> byPriority(QList<FieldRow> rows)
{
    // SortOrder values 2, none, 1, none come out as none, none, 1, 2. The stable sort matters
    // because equal rows must keep the order they had in the list passed in.
    std::stable_sort(rows.begin(), rows.end(), [](const FieldRow &a, const FieldRow &b) {
        if (a.sortOrder.has_value() != b.sortOrder.has_value())
            return !a.sortOrder.has_value();
        // Two rows without a SortOrder both count as 0 here, so they compare equal and stay in
        // place.
        return a.sortOrder.value_or(0) < b.sortOrder.value_or(0);
    });
    return rows;
}

// Blank conditions are dropped, but the others are returned untrimmed, exactly as the user stored
// them.
QStringList conditionsOf(const FieldRow &r)
{
    QStringList out;
    for (const QString &c : r.conditions)
        if (!c.trimmed().isEmpty())
            out << c;
    return out;
}

// The schema's names that the dictionary offers: a table by its catalogue name, its columns.
class Names {
public:
    explicit Names(QSqlDatabase db) : db_(db) {}
    // The quoted table, or nothing when the dictionary or the schema lacks it.
    std::optional<QString> table(const QString &englishName)
    {
        const QString name = dictionary::catalogueName(englishName);
        // The catalogue name order is looked up in the dictionary as Order; the schema query and
        // the quoted result keep the lower-case form.
        if (name.isEmpty() || !dictionary::entryOf(name == QLatin1String("order") ? QStringLiteral("Order") : name))
            return std::nullopt;
        // The schema is asked once per table for the life of this object. An empty answer is
        // stored too, so a table that is absent is not queried again.
        if (!columns_.contains(name))
            columns_.insert(name, dictionary::columnsOf(db_, name));
        if (columns_.value(name).isEmpty())
            return std::nullopt;
        return quoted(name);
    }
    // Gives the quoted "table"."column" only when both the schema has the column and the
    // dictionary offers it for that table; either one alone is not enough.
    std::optional<QString> column(const QString &englishName, const QString &field)
    {
        const auto t = table(englishName);
        const QString name = dictionary::catalogueName(englishName);
        // The trimmed, lower-cased name is both what is searched for in the schema's list and what
        // is written. Quoted identifiers are case-sensitive on the server, so the two must agree.
        const QString col = field.trimmed().toLower();
        if (!t || !columns_.value(name).contains(col))
            return std::nullopt;
        bool offered = false;
        for (const dictionary::FieldEntry &f : dictionary::fieldsOf(englishName.trimmed()))
            offered = offered || f.column.toLower() == col;
        if (!offered)
            return std::nullopt;
        return *t + QLatin1Char('.') + quoted(col);
    }

private:
    QSqlDatabase db_;
    QHash<QString, QStringList> columns_;
};

}

// The words are matched exactly, character for character. The plain grouping word is not in the
// table, so it gives an empty result just as a blank does, and callers tell the two apart by
// comparing with kGroup.
QString functionOf(const QString &groupBy)
{
    static const QHash<QString, QString> functions{{QStringLiteral("مجموع"), QStringLiteral("Sum")},
                                                   {QStringLiteral("ميانگين"), QStringLiteral("Avg")},
                                                   {QStringLiteral("حداقل"), QStringLiteral("Min")},
                                                   {QStringLiteral("حداکثر"), QStringLiteral("Max")},
                                                   {QStringLiteral("تعداد"), QStringLiteral("Count")}};
    return functions.value(groupBy);
}

const QStringList &joinTypes()
{
    static const QStringList types{QStringLiteral("cross join"), QStringLiteral("inner join"), QStringLiteral("left outer join"),
                                   QStringLiteral("right outer join"), QStringLiteral("full outer join")};
    return types;
}

// Doubling keeps a quote in the name from ending the identifier early: a"b is written as "a""b".
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A query that fails leaves its list empty rather than reporting an error, so compose then sees a
// design with no tables, no fields or no joins. The lists follow the id order of the working
// tables.
Design readDesign(QSqlDatabase db)
{
    Design d;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT tablename FROM tmp_selectedtables ORDER BY id")))
        while (q.next())
            d.chosen << q.value(0).toString();
    // The values are read by position below, so a change to this column list must be matched by
    // the indexes in the loop.
    if (q.exec(QStringLiteral("SELECT id, coalesce(tblfieldorder, 0), coalesce(selected, 0), tablename, alias, sorttype, sortorder, "
                              "groupby, certria, or1, or2, or3, or4, tablenameen, tblfielden, tblfield, coalesce(repeated, 0) "
                              "FROM tmp_fieldstables ORDER BY id")))
        while (q.next()) {
            FieldRow r;
            r.id = q.value(0).toInt();
            r.order = q.value(1).toInt();
            r.selected = q.value(2).toInt() == 1;
            r.table = q.value(3).toString();
            r.alias = q.value(4).toString();
            r.sortType = q.value(5).toString();
            // A null stays unset instead of becoming 0, because byPriority puts rows without a
            // SortOrder ahead of those with one.
            if (!q.value(6).isNull())
                r.sortOrder = q.value(6).toInt();
            r.groupBy = q.value(7).toString();
            // Columns 8 to 12 are certria and or1 to or4. Blank ones are kept here and skipped
            // later by conditionsOf.
            for (int i = 8; i <= 12; ++i)
                r.conditions << q.value(i).toString();
            r.tableEn = q.value(13).toString();
            r.fieldEn = q.value(14).toString();
            r.field = q.value(15).toString();
            r.repeated = q.value(16).toInt() == 1;
            d.fields << r;
        }
    if (q.exec(QStringLiteral("SELECT jointype, tablename1en, tablename2en, coalesce(field1en, ''), coalesce(field2en, '') "
                              "FROM tmp_joinstables ORDER BY id")))
        while (q.next())
            d.joins << JoinRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString()};
    return d;
}

// Checks run before and during the building, and the first one that fails ends it with a message.
// The text is assigned only at the very end, so a refused design never returns part of a
// statement.
Composed compose(const Design &design, QSqlDatabase db)
{
    Composed out;
    if (design.chosen.isEmpty()) {
        out.message = QStringLiteral("کاربر گرامي لطفا از ليست جداول اصلي ، جدول مورد نظر را انتخاب کنيد .");
        out.kind = mtInformation;
        return out;
    }
    Names names(db);
    auto refuse = [&out] {
        out.message = kBadTables;
        out.kind = mtWarning;
        out.text.clear();
        return out;
    };
    // The rows of the chosen tables, each with its checked reference.
    QList<FieldRow> rows;
    // Keyed by the row's id, so ids must be unique within a design; a second row with the same id
    // would replace the first one's reference.
    QHash<int, QString> refs;
    for (const FieldRow &r : design.fields) {
        if (!design.chosen.contains(r.table))
            continue;
        // Rows that are not shown are checked as well, since they can still add a table to FROM
        // and a condition to WHERE. One name that fails refuses the whole design.
        const auto ref = names.column(r.tableEn, r.fieldEn);
        if (!ref)
            return refuse();
        refs.insert(r.id, *ref);
        rows << r;
    }
    auto ref = [&refs](const FieldRow &r) { return refs.value(r.id); };

    QList<FieldRow> shown;
    for (const FieldRow &r : rows)
        if (r.selected)
            shown << r;
    if (shown.isEmpty()) {
        out.message = QStringLiteral("کاربر گرامي حداقل يکي از فيلدها را براي نمايش انتخاب نماييد .");
        out.kind = mtWarning;
        return out;
    }
    // Display order applies to the SELECT list only; the later clauses use SortOrder through
    // byPriority.
    std::stable_sort(shown.begin(), shown.end(), [](const FieldRow &a, const FieldRow &b) { return a.order < b.order; });

    QStringList lines;
    QStringList items;
    for (const FieldRow &r : shown) {
        // A row with the Sum role and the alias Total becomes Sum("t"."f") AS "Total"; a grouping
        // row has no function and is written as the bare reference.
        const QString fn = functionOf(r.groupBy);
        QString item = fn.isEmpty() ? ref(r) : fn + QLatin1Char('(') + ref(r) + QLatin1Char(')');
        if (!r.alias.trimmed().isEmpty())
            item += QStringLiteral(" AS ") + quoted(r.alias);
        items << item;
    }
    lines << QStringLiteral("SELECT ") + items.join(QStringLiteral(" , ")) + QLatin1Char(' ');
    lines << QStringLiteral("FROM   ");

    if (design.joins.isEmpty()) {
        QStringList tables;
        for (const FieldRow &r : rows) {
            // The value is there to dereference because names.column already accepted this table
            // for each row in rows.
            const QString t = *names.table(r.tableEn);
            if (!tables.contains(t))
                tables << t;
        }
        lines << QStringLiteral("      ") + tables.join(QLatin1Char(','));
    } else {
        // Cross joins are moved behind the others, and within each of the two sets the order in
        // which the user added them is kept.
        QList<JoinRow> ordered;
        for (const JoinRow &j : design.joins)
            if (j.joinType != QLatin1String("cross join"))
                ordered << j;
        for (const JoinRow &j : design.joins)
            if (j.joinType == QLatin1String("cross join"))
                ordered << j;
        bool first = true;
        for (const JoinRow &j : ordered) {
            // The join type is written into the text as it stands, so only the exact words of
            // joinTypes are let through.
            if (!joinTypes().contains(j.joinType))
                return refuse();
            const auto t1 = names.table(j.table1En), t2 = names.table(j.table2En);
            if (!t1 || !t2)
                return refuse();
            // Only the first join writes its left table; each later one extends the chain with its
            // right table. Joins a-b and b-c give "a" inner join "b", its ON line, then inner join
            // "c" and its ON line.
            lines << (first ? *t1 + QLatin1Char(' ') : QStringLiteral(" ")) + j.joinType + QLatin1Char(' ') + *t2;
            first = false;
            if (j.joinType == QLatin1String("cross join")) {
                lines << QString();
                continue;
            }
            const auto f1 = names.column(j.table1En, j.field1En), f2 = names.column(j.table2En, j.field2En);
            if (!f1 || !f2)
                return refuse();
            lines << QStringLiteral("      ON ") + *f1 + QStringLiteral(" = ") + *f2;
        }
    }

    // Starts from all rows of the chosen tables, so a field can filter the report without being
    // shown.
    const QList<FieldRow> prioritised = byPriority(rows);
    QStringList where;
    for (const FieldRow &r : prioritised) {
        // Rows with a grouping role are left to HAVING, because WHERE is applied before groups are
        // formed and cannot hold an aggregate.
        if (!r.groupBy.isEmpty())
            continue;
        QStringList alternatives;
        for (const QString &c : conditionsOf(r))
            alternatives << ref(r) + c;
        if (!alternatives.isEmpty())
            where << alternatives.join(QStringLiteral(" or "));
    }
    if (!where.isEmpty())
        lines << QStringLiteral("Where ") + where.join(QStringLiteral(" and "));

    // From here on only shown rows count: grouping or sorting set on a row that is not selected
    // has no effect.
    const QList<FieldRow> shownByPriority = byPriority(shown);
    QStringList groups;
    for (const FieldRow &r : shownByPriority)
        if (r.groupBy == kGroup)
            groups << ref(r);
    if (!groups.isEmpty())
        lines << QStringLiteral("Group By ") + groups.join(QStringLiteral(" , "));

    QStringList having;
    for (const FieldRow &r : shownByPriority) {
        if (r.groupBy != kGroup)
            continue;
        QStringList alternatives;
        for (const QString &c : conditionsOf(r))
            alternatives << ref(r) + QLatin1Char(' ') + c;
        if (!alternatives.isEmpty())
            having << alternatives.join(QStringLiteral(" or "));
    }
    for (const FieldRow &r : shownByPriority) {
        if (r.groupBy.isEmpty() || r.groupBy == kGroup)
            continue;
        // The function is written out again because HAVING cannot refer to an alias from the
        // SELECT list.
        const QString fn = functionOf(r.groupBy);
        QStringList alternatives;
        for (const QString &c : conditionsOf(r))
            alternatives << fn + QLatin1Char('(') + ref(r) + QStringLiteral(") ") + c;
        if (!alternatives.isEmpty())
            having << alternatives.join(QStringLiteral(" or "));
    }
    if (!having.isEmpty())
        lines << QStringLiteral("HAVING ") + having.join(QStringLiteral(" and "));

    // The place in this list comes from SortOrder, so a row with 1 sorts ahead of a row with 2
    // wherever their columns are displayed. Any other sort type, or none, adds nothing.
    QStringList order;
    for (const FieldRow &r : shownByPriority) {
        if (r.sortType == QStringLiteral("صعودي"))
            order << ref(r) + QStringLiteral(" ASC");
        else if (r.sortType == QStringLiteral("نزولي"))
            order << ref(r) + QStringLiteral(" DESC");
    }
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER By ") + order.join(QLatin1Char(','));

    out.text = lines.join(QStringLiteral("\r\n"));
    return out;
}

// The kind pointer may be null when the caller wants only the text. States not listed fall through
// to the general error message.
QString runFailureMessage(const QString &sqlState, int *kind)
{
    auto give = [kind](int k, const QString &text) {
        if (kind)
            *kind = k;
        return text;
    };
    // Joined fields of different types: no operator or a mismatch of types.
    if (sqlState == QLatin1String("42804") || sqlState == QLatin1String("42883"))
        return give(mtWarning, QStringLiteral("کاربر گرامي فيلدهايي که براي الحاق استفاده نموده ايد ناهمگون هستند "));
    // A table missing from the FROM list, or named twice.
    if (sqlState == QLatin1String("42P01") || sqlState == QLatin1String("42712"))
        return give(mtWarning, kBadTables);
    return give(mtError, QStringLiteral("کاربر گرامي اجراي دستورات با خطا مواجه شده است"));
}

}
