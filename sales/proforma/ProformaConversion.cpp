/*
 * Loads the chosen pro-formas from the database into one Person per person code and answers
 * questions about the result. read runs three statements over the same header filter: the first
 * makes the persons and an index from code to list position, the second and third attach lines and
 * additions through that index, so the persons have to come first. The other functions need no
 * database: they work on the filled structures, picking a line's sizes by trade and looking for
 * repeated codes or goods below zero stock. kCurrencyRateSql is a parenthesised subquery to be
 * placed inside a larger statement.
 */
#include "sales/proforma/ProformaConversion.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "sales/proforma/ProformaMarks.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace ProformaConversion {

// Without pro-formas the result is "()", so a caller that puts it into SQL has to rule out the
// empty list first.
QString Person::codelist() const
{
    QStringList parts;
    for (int c : proformas)
        parts << QString::number(c);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {

// The listed pro-formas of the kind still unconverted.
const QString kHeaders = QStringLiteral("SELECT * FROM l_pishf WHERE codlp = ANY (?::integer[]) AND va = ? AND COALESCE(factid, 0) = 0");

}

// A false return can leave persons half filled, for example with headers but no lines when the
// second statement fails, so the caller must then discard the list.
bool read(QSqlDatabase db, const QList<int> &codes, int va, bool dispatched, QList<Person> &persons, QString *error)
{
    persons.clear();
    // The codes travel as one array text that kHeaders casts to integer[], so the statement has
    // the same placeholders however many codes there are.
    const QString array = ProformaMarks::arrayText(codes);
    QSqlQuery q(db);
    // The persons, each with its first pro-forma's header and its discounts summed.
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH h AS (") + kHeaders
                          + QStringLiteral("), "
                                           "f AS (SELECT DISTINCT ON (codnlp) * FROM h ORDER BY codnlp, codlp), "
                                           "x AS (SELECT p.codlp_, sum(COALESCE(p.meg, 0)::numeric * COALESCE(p.gey, 0) "
                                           "  * COALESCE(p.takh, 0)::numeric / 100) AS s FROM pishf p JOIN h ON h.codlp = p.codlp_ "
                                           "  GROUP BY p.codlp_) "
                                           "SELECT f.codnlp, (SELECT string_agg(h.codlp::text, ',' ORDER BY h.codlp) FROM h "
                                           "  WHERE h.codnlp IS NOT DISTINCT FROM f.codnlp), "
                                           "(SELECT COALESCE(sum(h.takhfif), 0) FROM h WHERE h.codnlp IS NOT DISTINCT FROM f.codnlp), "
                                           "(SELECT COALESCE(sum(x.s), 0) FROM x JOIN h ON h.codlp = x.codlp_ "
                                           "  WHERE h.codnlp IS NOT DISTINCT FROM f.codnlp), "
                                           "f.codlp, COALESCE(f.tavasot, ''), COALESCE(f.sharhlp, ''), COALESCE(f.datelp, ''), "
                                           "COALESCE(f.visitor, 0), COALESCE(f.vtaf2, 0), COALESCE(f.mabvisit, 0) "
                                           "FROM f ORDER BY f.codlp"),
                      {array, va}, error))
        return false;
    // Maps a person's code to its position in persons. The query object is reused below, so these
    // rows must be read out completely before the next statement runs.
    QHash<int, int> at;
    while (q.next()) {
        Person p;
        p.code = q.value(0).toInt();
        // The numbers arrive as one text sorted by the database, so "5,6" becomes 5 and 6 in
        // ascending order, whatever order codes had.
        for (const QString &c : q.value(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            p.proformas << c.toInt();
        p.storedDiscount = SqlValues::moneyOrZero(q.value(2));
        // A line of quantity 3 at price 200 with 10 percent adds 3 × 200 × 10 / 100 = 60 here.
        // Pro-formas without lines add nothing.
        p.percentDiscount = SqlValues::moneyOrZero(q.value(3));
        // DISTINCT ON with the order by codlp keeps the person's lowest number, and the text, date
        // and visitor fields below come from that same row.
        p.first = q.value(4).toInt();
        p.tavasot = q.value(5).toString();
        p.sharh = q.value(6).toString();
        p.date = q.value(7).toString().trimmed();
        p.visitor = q.value(8).toInt();
        p.vtaf2 = q.value(9).toInt();
        p.mabvisit = SqlValues::moneyOrZero(q.value(10));
        // The size is taken before the append, so it is the index the new person is about to get.
        at.insert(p.code, int(persons.size()));
        persons << p;
    }
    // The lines, by person and line order.
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH h AS (") + kHeaders
                          + QStringLiteral("), "
                                           "l AS (SELECT p.*, h.codnlp, CASE WHEN p.codekala > 0 AND ? AND h.va = 0 "
                                           "  THEN COALESCE(p.havale_meg, 0) - COALESCE(p.factor_meg, 0) ELSE COALESCE(p.meg, 0) END AS q "
                                           "  FROM pishf p JOIN h ON h.codlp = p.codlp_) "
                                           "SELECT l.codnlp, CASE WHEN l.codekala > 0 THEN COALESCE(k.ser, 0) ELSE 0 END, l.codekala, l.q, "
                                           "COALESCE(l.gey, 0), COALESCE(l.takh, 0), "
                                           "CASE WHEN l.codekala > 0 THEN 'کد کالا(' || l.codekala || ')' || COALESCE(k.ekh, '') || ' : ' "
                                           "  || COALESCE(k.name, '') WHEN ? = 0 THEN COALESCE(d.sharh, '') ELSE COALESCE(e.sharh, '') END "
                                           "  || CASE WHEN COALESCE(l.sharh, '') <> '' THEN ' - ' || l.sharh ELSE '' END, "
                                           "COALESCE(l.sharh, ''), l.q::numeric * COALESCE(l.gey, 0), "
                                           "CASE WHEN l.codekala > 0 THEN COALESCE(l.countkala, 0) ELSE 0 END, "
                                           "CASE WHEN l.codekala > 0 THEN COALESCE(l.tol, 0) ELSE 0 END, "
                                           "CASE WHEN l.codekala > 0 THEN COALESCE(l.arz, 0) ELSE 0 END, "
                                           "COALESCE(k.ghotr, 0), COALESCE(k.mogod, 0), COALESCE(k.joz, 0), "
                                           "COALESCE(NULLIF(l.codeanbar, 0), 1), COALESCE(l.codearz, 0), COALESCE(l.arzy, 0), l.num "
                                           "FROM l LEFT JOIN kala k ON l.codekala > 0 AND k.code = l.codekala "
                                           "LEFT JOIN l_dar d ON l.codekala < 0 AND d.code = -l.codekala "
                                           "LEFT JOIN hazen e ON l.codekala < 0 AND e.code = -l.codekala "
                                           "ORDER BY l.codnlp, l.num"),
                      {array, va, dispatched, va}, error))
        return false;
    while (q.next()) {
        // The headers are selected afresh by each statement, so a person missing from the first
        // result can turn up here; -1 marks it and the row is skipped.
        const int who = at.value(q.value(0).toInt(), -1);
        if (who < 0)
            continue;
        Line l;
        l.ser = q.value(1).toInt() == 1;
        l.code = q.value(2).toInt();
        // With dispatched set, a goods line of a sale gives havale_meg less factor_meg: 10
        // dispatched and 4 invoiced leave 6. Other lines keep the ordered meg. Lines left with 0
        // are not filtered out.
        l.meg = q.value(3).toDouble();
        l.gey = SqlValues::moneyOrZero(q.value(4));
        l.takh = q.value(5).toDouble();
        l.name = q.value(6).toString();
        l.sharh = q.value(7).toString();
        // Built from the quantity chosen above and before any discount: 6 at a price of 50 is 300,
        // whatever takh says.
        l.amount = SqlValues::moneyOrZero(q.value(8));
        l.tedad = q.value(9).toDouble();
        l.tol = q.value(10).toDouble();
        l.arz = q.value(11).toDouble();
        l.ghotr = q.value(12).toDouble();
        l.mogod = q.value(13).toDouble();
        l.joz = q.value(14).toDouble();
        // A missing or zero codeanbar is read as 1.
        l.anbar = q.value(15).toInt();
        l.codearz = q.value(16).toInt();
        l.arzy = q.value(17).toDouble();
        l.num = q.value(18).toInt();
        persons[who].lines << l;
    }
    // The per-line additions, each numbered by its line's rank among its person's lines.
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH h AS (") + kHeaders
                          + QStringLiteral("), "
                                           "r AS (SELECT p.codlp_, p.radif, h.codnlp, "
                                           "  row_number() OVER (PARTITION BY h.codnlp ORDER BY p.num) AS rank "
                                           "  FROM pishf p JOIN h ON h.codlp = p.codlp_) "
                                           "SELECT r.codnlp, r.rank, COALESCE(e.comment, ''), COALESCE(e.cost, 0), COALESCE(e.percent, 0), "
                                           "COALESCE(e.hesabcode, 0), COALESCE(e.tafcode, 0), COALESCE(e.taf2, 0), COALESCE(e.type, '') "
                                           "FROM pishf_ezafatsatri e JOIN r ON r.codlp_ = e.id_pishf AND r.radif = e.id_radif "
                                           "ORDER BY r.codnlp, r.rank, e.ctid"),
                      {array, va}, error))
        return false;
    while (q.next()) {
        const int who = at.value(q.value(0).toInt(), -1);
        if (who < 0)
            continue;
        Addition a;
        // The rank counts by num within the person, which is also the order the lines were read
        // in, so rank 1 belongs to lines[0] as long as no two lines share a num.
        a.rank = q.value(1).toInt();
        a.comment = q.value(2).toString();
        a.cost = SqlValues::moneyOrZero(q.value(3));
        a.percent = SqlValues::moneyOrZero(q.value(4));
        a.hesabCode = q.value(5).toInt();
        a.tafCode = q.value(6).toInt();
        a.taf2 = q.value(7).toInt();
        a.type = q.value(8).toString();
        persons[who].additions << a;
    }
    // Also reached when no pro-forma matched; persons is then empty and the caller has to test for
    // that itself.
    return true;
}

bool sizedTrade(int trade) { return trade == 3 || trade == 4 || trade == 8; }

// A null field means the trade has no such size, while 0 means it has one but the line gives none.
// Trade 3 with tol 2.5 and arz 0 yields height 2.5, width 0 and a null joz; a trade outside both
// groups yields four nulls.
Sizes sizesFor(const Line &l, int trade)
{
    Sizes s;
    const bool counted = trade == 1 || trade == 2;
    // The count is passed on as it stands; only the part, length and width below have negative
    // values raised to 0.
    if (counted || sizedTrade(trade))
        s.tedad = l.tedad;
    if (counted)
        s.joz = l.joz > 0 ? l.joz : 0;
    if (sizedTrade(trade)) {
        s.height = l.tol > 0 ? l.tol : 0;
        s.width = l.arz > 0 ? l.arz : 0;
    }
    return s;
}

// The pattern is tested before the cast, so text that is no plain number cannot make the statement
// fail: "12.5" gives 12.5, while "12,5", "-3" and a null give 0. An unknown id yields null, since
// the subquery then has no row.
const QString kCurrencyRateSql = QStringLiteral(
    "(SELECT CASE WHEN trim(gheymat) ~ '^[0-9]+(\\.[0-9]+)?$' THEN trim(gheymat)::double precision ELSE 0 END "
    "FROM definearz WHERE id = ?)");

// One set serves the whole list, so goods 12 on the lines of two different persons count as
// repeated just as twice under one person.
bool repeatedCode(const QList<Person> &persons)
{
    QSet<int> seen;
    for (const Person &p : persons)
        for (const Line &l : p.lines) {
            if (seen.contains(l.code))
                return true;
            seen.insert(l.code);
        }
    return false;
}

// Looks at the stock figure read with the line and does not subtract the line's own quantity: a
// stock of 0 passes, -1 does not. Income and expense lines are left out by their negative code.
bool negativeStock(const QList<Person> &persons)
{
    for (const Person &p : persons)
        for (const Line &l : p.lines)
            if (l.code > 0 && l.mogod < 0)
                return true;
    return false;
}

}
