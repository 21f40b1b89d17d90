/*
 * Builds the SQL pieces of the persons list without running them. rowsSource supplies the FROM
 * subquery aliased p, and the other builders return conditions on the columns of p, which andWith
 * can combine. Each piece carries its values in the order of its placeholders, and whoever joins
 * pieces must keep that order when binding. An empty condition means no restriction, so cases that
 * should list nobody return a condition that is never met. The table in searchFields decides by
 * position which column a search uses and how its text is compared.
 */
#include "parties/PersonsQuery.h"
#include "core/values/NumberText.h"

#include <QRegularExpression>

void BoundCondition::andWith(const BoundCondition &other)
{
    if (other.isEmpty())
        return;
    // Both sides are wrapped so that an OR inside either keeps its meaning: "a OR b" joined with
    // "c" gives "(a OR b) AND (c)". A first condition is taken over bare and gets its parentheses
    // at the next join.
    sql = sql.isEmpty() ? other.sql : QLatin1Char('(') + sql + QStringLiteral(") AND (") + other.sql + QLatin1Char(')');
    values += other.values;
}

namespace {

// Writes the codes as a PostgreSQL array literal, for example 3 and 7 as "{3,7}", so that one
// placeholder cast to int[] serves a list of any length. An empty list would give "{}", which
// matches nobody under ANY, so the callers test for it first.
QVariant personsIntArray(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The cast lets ILIKE work on numeric columns such as code. The column name becomes part of the
// statement text, so it must come from searchFields and not from typed input.
QString personsColumnText(const QString &column) { return QStringLiteral("CAST(p.") + column + QStringLiteral(" AS text)"); }

QString likeLiteral(const QString &text)
{
    // The backslash has to be doubled first, otherwise the ones added for "%" and "_" would be
    // doubled too. The text 50%_a becomes 50\%\_a.
    return QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
}

}

namespace PersonsQuery {

namespace {

// The field's column starts with, or contains, the text; empty without a text or a column.
BoundCondition likeCondition(int field, const QString &text, bool anywhere)
{
    BoundCondition c;
    if (text.isEmpty() || field < 0 || field >= searchFields().size() || searchFields().at(field).column.isEmpty())
        return c;
    c.sql = personsColumnText(searchFields().at(field).column) + QStringLiteral(" ILIKE ?");
    // For the text 12 the pattern is "%12%" anywhere and "12%" at the start; only the typed part
    // is escaped.
    c.values << (anywhere ? QStringLiteral("%") : QString()) + likeLiteral(text) + QLatin1Char('%');
    return c;
}

}

const QList<PersonSearchField> &searchFields()
{
    using K = PersonSearchField;
    // A field's position must equal its index, because lookups use at(field). searchCaption,
    // clearsSearchText and the header's constants also rely on these positions, so reordering the
    // entries would break them.
    static const QList<PersonSearchField> fields{
        {0, QStringLiteral("نام خانوادگي / شرکت"), QStringLiteral("name"), K::Words, false},
        {1, QStringLiteral("نام"), QStringLiteral("fname"), K::Text, false},
        {2, QStringLiteral("كد"), QStringLiteral("code"), K::Number, true},
        {3, QStringLiteral("مبلغ"), QStringLiteral("man_n"), K::Number, true},
        {4, QStringLiteral("آدرس"), QStringLiteral("addres"), K::Text, false},
        {5, QStringLiteral("آدرس منزل"), QStringLiteral("addres2"), K::Text, false},
        {6, QStringLiteral("شركت"), QStringLiteral("cherk"), K::Text, false},
        {7, QStringLiteral("شرح"), QStringLiteral("zamin"), K::Text, false},
        {8, QStringLiteral("کد . نام . موسسه"), QStringLiteral("codename"), K::Words, false},
        {9, QStringLiteral("تاريخ تولد"), QStringLiteral("tartavalod"), K::Text, false},
        {10, QStringLiteral("سطح قيمت فروش"), QStringLiteral("l_gey"), K::Number, true},
        {11, QStringLiteral("تلفن ها"), QString(), K::Phone, false},
        {12, QStringLiteral("شماره حساب بانکي"), QStringLiteral("accountingnumber"), K::Text, false},
        {13, QStringLiteral("کد ملي"), QStringLiteral("codemelli"), K::Text, false},
        {14, QStringLiteral("کد شخص، نام خانوادگی، کد دوم شخص"), QStringLiteral("searchcodenamesecondcode"), K::Text, false},
        {15, QStringLiteral("کد دوم شخص "), QStringLiteral("secondcode"), K::Text, true},
    };
    return fields;
}

QString searchCaption(int index, int softwareType)
{
    // Only the caption changes for this software type; the search still uses the codemelli column.
    if (index == 13 && softwareType == 7)
        return QStringLiteral("شماره ماشين");
    return index >= 0 && index < searchFields().size() ? searchFields().at(index).caption : QString();
}

// These are the fields of kind Number. Field 15 also takes digits only, but is searched as text
// and keeps its content.
bool clearsSearchText(int index) { return index == 2 || index == 3 || index == 10; }

// The computed columns sit inside the subquery so that conditions outside can name them like
// stored ones, as in p.codename. The code must stay the first column, since PersonsModel reads it
// by position for paging.
BoundCondition rowsSource(bool withCompany, const QList<int> &permittedGroups)
{
    BoundCondition c;
    c.sql = QStringLiteral(
        "(SELECT a.code, a.gcod, a.name, a.tel1, a.tel2, a.tel3, a.addres, a.man_f, a.mah_f, a.man_n, a.mah_n,"
        " a.addres2, a.cherk, a.zamin, a.fname, a.mobile, a.gozprint, a.etebar, a.datebedehe, a.mabbedehe,"
        " a.memo1, a.datestart, a.pic, a.sumbed, a.sumbes, a.l_gey, a.ch_etebar_chek, a.codetaf, a.tartavalod,"
        " a.codeeghtesadi, a.miangin, a.web, a.email, a.t_etebar_shkhs, a.t_etebar_mosh, a.t_keshvari, a.t_city,"
        " a.t_vizitor, a.mandeh, a.codeposti, a.codemelli, a.shenasemeli, a.shomaresabt, a.numbershenasname,"
        " a.mahalsodoor, a.shoghl, a.moaref, a.numsanad, a.shomareeghtesadi, a.namepedar, a.accountingnumber,"
        " a.dateetmam, a.mahtala, a.mantala, a.visitorpercent, a.etebar2, a.etebar3, a.serinumber,"
        " a.codetafvizitor, a.ostan, a.mary_date, a.clubmember, a.clubflag, a.clubintroducer, a.clubscore,"
        " a.secondcode,"
        " lpad(a.code::text, 10) || ' ' || coalesce(a.fname, '') || ' ' || coalesce(a.name, '') || ' '"
        "   || coalesce(a.cherk, '') AS codename,"
        " concat_ws('-', a.tel1, a.tel2, a.tel3, a.mobile) AS tels,"
        " CASE WHEN ?::int = 1 AND coalesce(a.cherk, '') <> '' THEN a.name || '_' || a.cherk ELSE a.name END"
        "   AS namecherk,"
        " left(a.code::text, 11) || ' ' || coalesce(a.name, '') || ' ' || coalesce(a.secondcode::text, '')"
        "   AS searchcodenamesecondcode"
        " FROM name_mo a WHERE a.code > 0");
    // The flag's placeholder stands in the select list, ahead of the group filter, so its value is
    // added first. With 1, namecherk becomes name_cherk for persons whose cherk is not empty.
    c.values << (withCompany ? 1 : 0);
    if (!permittedGroups.isEmpty()) {
        c.sql += QStringLiteral(" AND a.gcod = ANY (?::int[])");
        c.values << personsIntArray(permittedGroups);
    }
    c.sql += QStringLiteral(") p");
    return c;
}

BoundCondition searchCondition(int field, const QString &text)
{
    BoundCondition c;
    if (text.isEmpty() || field < 0 || field >= searchFields().size())
        return c;
    const PersonSearchField &f = searchFields().at(field);
    switch (f.kind) {
    case PersonSearchField::Phone:
        // This field has no column to compare; phoneCondition searches the phone rows instead.
        return c;
    case PersonSearchField::Number: {
        const QString n = numtext::normalize(text).trimmed();
        static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (!number.match(n).hasMatch()) {
            // An empty condition here would list everybody instead of nobody.
            c.sql = QStringLiteral("false");
            return c;
        }
        // Comparing as numeric ignores trailing zeros, so 5.0 finds code 5.
        c.sql = QStringLiteral("p.") + f.column + QStringLiteral(" = CAST(? AS numeric)");
        c.values << n;
        return c;
    }
    case PersonSearchField::Words: {
        QStringList terms;
        // "ali/reza" requires both parts, in either order. "ali//reza" searches for "ali" alone,
        // and a text starting with "/" leaves the condition empty.
        for (const QString &part : text.split(QLatin1Char('/'))) {
            if (part.isEmpty())
                break;
            terms << personsColumnText(f.column) + QStringLiteral(" ILIKE ?");
            c.values << QLatin1Char('%') + part + QLatin1Char('%');
        }
        c.sql = terms.join(QStringLiteral(" AND "));
        return c;
    }
    case PersonSearchField::Text:
        c.sql = personsColumnText(f.column) + QStringLiteral(" ILIKE ?");
        c.values << QLatin1Char('%') + text + QLatin1Char('%');
        return c;
    }
    return c;
}

BoundCondition locateCondition(int field, const QString &text) { return likeCondition(field, text, false); }

BoundCondition containsCondition(int field, const QString &text) { return likeCondition(field, text, true); }

// The cases are tried in order: no groups at all, a chosen group, then the node of all persons.
// For a chosen group permittedGroups is not consulted here; that restriction comes from the list
// given to rowsSource.
BoundCondition groupCondition(bool hasGroups, int groupCode, const QList<int> &subgroupCodes,
                              const QList<int> &permittedGroups)
{
    BoundCondition c;
    if (!hasGroups) {
        c.sql = QStringLiteral("p.gcod = -100");
        return c;
    }
    if (groupCode != 0) {
        if (subgroupCodes.isEmpty()) {
            c.sql = QStringLiteral("p.gcod = ?");
            c.values << groupCode;
        } else {
            c.sql = QStringLiteral("p.gcod = ANY (?::int[])");
            // The list replaces groupCode instead of adding to it, so it must contain the group
            // itself: for group 5 with subgroup 51, pass 5 and 51.
            c.values << personsIntArray(subgroupCodes);
        }
        return c;
    }
    if (!permittedGroups.isEmpty()) {
        c.sql = QStringLiteral("p.gcod = ANY (?::int[])");
        c.values << personsIntArray(permittedGroups);
    }
    return c;
}

BoundCondition phoneCondition(const QString &text)
{
    BoundCondition c;
    // Using IN keeps a person with several matching phone rows to a single row in the list, where
    // a join would repeat it.
    c.sql = QStringLiteral("p.code IN (SELECT d.idmaster FROM detailtbl d WHERE d.va = 0 AND d.comment ILIKE ?)");
    c.values << QLatin1Char('%') + text + QLatin1Char('%');
    return c;
}

QList<int> codesOfList(const QString &list)
{
    QList<int> codes;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    auto it = number.globalMatch(list);
    // A minus sign directly before digits belongs to the number, so "1-2" gives 1 and -2. A number
    // too large for int becomes 0, because toInt fails.
    while (it.hasNext())
        codes << it.next().captured(0).toInt();
    return codes;
}

}
