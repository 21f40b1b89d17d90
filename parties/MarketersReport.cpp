/*
 * Builds the SQL for the nine pages of a marketers' report, runs it, and writes back the
 * commission percents. Each page has a builder that turns the filters into a statement with its
 * bound values; statements lists the builders in page order, and columns and pageCaption must
 * follow that same order. load runs the pages and then two totals statements in one transaction,
 * filling in the commission amounts in C++ because the queries return them as NULL. savePercent
 * and applyToAll store the percents those amounts are worked out from, so an amount already loaded
 * is out of date after either of them.
 */
#include "parties/MarketersReport.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace marketers {

namespace {

using C = Column;

// First name, a space and name (receipts, projects); name, a space and first name (sales, returns).
QString firstLast(const QString &a)
{
    // The argument is a table alias. A null code means the outer join found no person, which gives
    // an empty text, not a lone space. Each part has its own COALESCE because joining a NULL with
    // || would make the whole name NULL.
    return QStringLiteral("CASE WHEN %1.code IS NULL THEN '' ELSE COALESCE(%1.fname, '') || ' ' || COALESCE(%1.name, '') END").arg(a);
}
QString lastFirst(const QString &a)
{
    return QStringLiteral("CASE WHEN %1.code IS NULL THEN '' ELSE COALESCE(%1.name, '') || ' ' || COALESCE(%1.fname, '') END").arg(a);
}

// Appends " AND <column> BETWEEN ? AND ?" for a range in force.
void addRange(BoundCondition &c, const QString &column, const std::optional<std::pair<QString, QString>> &range)
{
    // Without a range the condition stays as it was. Otherwise the text starts with AND, so the
    // statement must already stand inside a WHERE with at least one term. Both ends of the range
    // are included. The column name is pasted into the SQL and must be a fixed text; only the two
    // ends are bound.
    if (!range)
        return;
    c.sql += QStringLiteral(" AND ") + column + QStringLiteral(" BETWEEN ? AND ?");
    c.values << range->first << range->second;
}
// The single-value counterpart of addRange, with the same demand for an open WHERE. It tests
// whether a value is present, not the number, so a filter of 0 still filters.
void addEqual(BoundCondition &c, const QString &column, const std::optional<int> &value)
{
    if (!value)
        return;
    c.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    c.values << *value;
}

// R: the receipt vouchers in scope, as "IN (...)" over their numbers. Neither M nor the dates:
// every voucher with a marketer; otherwise those of M and of the period, with or without one.
BoundCondition receiptsInScope(const Filters &f)
{
    BoundCondition c{QStringLiteral("IN (SELECT d.code FROM dar d WHERE "), {}};
    if (!f.marketer && !f.dates) {
        c.sql += QStringLiteral("d.vizitor IS NOT NULL)");
        return c;
    }
    // The constant gives the optional AND parts something to attach to. With marketer 7 and a
    // period the result reads IN (SELECT d.code FROM dar d WHERE true AND d.vizitor = ? AND
    // d.date1 BETWEEN ? AND ?), with 7, the start and the end bound in that order.
    c.sql += QStringLiteral("true");
    addEqual(c, QStringLiteral("d.vizitor"), f.marketer);
    addRange(c, QStringLiteral("d.date1"), f.dates);
    c.sql += QLatin1Char(')');
    return c;
}

// Joins texts and values in the order given. The placeholders are positional, so a part's values
// must travel with its text; reordering one without the other would bind a date to a marketer's
// code.
BoundCondition concat(std::initializer_list<BoundCondition> parts)
{
    BoundCondition out;
    for (const BoundCondition &p : parts) {
        out.sql += p.sql;
        out.values += p.values;
    }
    return out;
}

// The payer is an inner join, so a voucher whose cod_name has no person is left out, while the
// marketer is an outer join because a voucher chosen by date alone may have none.
BoundCondition receipts(const Filters &f)
{
    BoundCondition c{QStringLiteral("SELECT d.code AS codesanad, d.date1, %1 AS namekamel, d.babat, d.mab, d.numsanad, %2 AS vizitortitle "
                                    "FROM dar d JOIN name_mo n ON n.code = d.cod_name LEFT JOIN name_mo v ON v.code = d.vizitor WHERE d.code ")
                         .arg(firstLast(QStringLiteral("n")), firstLast(QStringLiteral("v"))),
                     {}};
    return concat({c, receiptsInScope(f), {QStringLiteral(" ORDER BY d.code"), {}}});
}

// total is a NULL placeholder that load fills from the two columns just before it, so mab, darsad
// and total must stay together in this order. pas comes after the displayed columns as extra data.
// A cheque whose payer or state has no matching row is dropped by the inner joins.
BoundCondition cheques(const Filters &f)
{
    BoundCondition c = concat({{QStringLiteral("SELECT c.n_sa, c.num_ch, c.date_d, %1 AS name, c.datch, c.num_chek, c.bank_n, c.shobe, "
                                               "s.sharh AS sharh_s, c.mab, c.darsad, NULL AS total, c.pas FROM chek c "
                                               "JOIN name_mo n ON n.code = c.code_p JOIN sharh s ON s.noa = c.pas "
                                               "WHERE c.noa_sa = 'q' AND c.n_sa ")
                                    .arg(firstLast(QStringLiteral("n"))),
                                {}},
                               receiptsInScope(f)});
    // The due-date range narrows this page only; chequeTotalsStatement does not apply it. It is
    // added after the scope, so its values also come after the scope's.
    addRange(c, QStringLiteral("c.datch"), f.dueDates);
    c.sql += QStringLiteral(" ORDER BY c.num_ch");
    return c;
}

// Cash lines (noa "s") or discounts (noa "h") of the receipts in scope.
BoundCondition receiptLines(const Filters &f, bool cash)
{
    // The cash form carries percent and the NULL jamkol straight after bed, which is where load
    // looks for the amount and the percent; the discount form has no commission. num_kol lies past
    // the displayed columns and is the key savePercent needs for a cash line.
    const QString head = cash ? QStringLiteral("SELECT k.n_sanad, k.date1, %1 AS pertitle, k.sharh, k.bed, k.percent, NULL AS jamkol, k.num_kol ")
                              : QStringLiteral("SELECT k.n_sanad, k.date1, %1 AS pertitle, k.sharh, k.bed, k.num_kol ");
    return concat({{head.arg(firstLast(QStringLiteral("n"))) +
                        QStringLiteral("FROM kol k LEFT JOIN name_mo n ON n.code = k.cod_n WHERE k.noa = '%1' AND k.va = 'n' AND k.n_sanad ")
                            .arg(cash ? QLatin1Char('s') : QLatin1Char('h')),
                    {}},
                   receiptsInScope(f),
                   {QStringLiteral(" ORDER BY k.num_kol"), {}}});
}

// As with the cash lines, mab, percent and the empty jamkol must stay adjacent for load. The code
// column is the key savePercent uses for a transfer.
BoundCondition transfers(const Filters &f)
{
    return concat({{QStringLiteral("SELECT h.n_sanad, h.code, h.num, h.date1, %1 AS namemo, b.name AS bankname, b.shobe AS shobename, "
                                   "h.mab, h.percent, NULL AS jamkol FROM hav_d h LEFT JOIN name_mo n ON n.code = h.cod_p "
                                   "LEFT JOIN bank b ON b.code = h.cod_b WHERE h.noa = 'o' AND h.n_sanad ")
                        .arg(firstLast(QStringLiteral("n"))),
                    {}},
                   receiptsInScope(f),
                   {QStringLiteral(" ORDER BY h.code"), {}}});
}

// Works from the project details instead of the receipts in scope, and the period is tested on the
// contract date. DISTINCT leaves one row per person and name, however many projects or detail rows
// the person has.
BoundCondition projects(const Filters &f)
{
    BoundCondition c{QStringLiteral("SELECT DISTINCT sd.percode, %1 AS pertitle FROM sellprojectdetail sd "
                                    "JOIN sellproject sp ON sp.num_sanad = sd.sellprojectcode LEFT JOIN name_mo n ON n.code = sd.percode "
                                    "WHERE sd.percode IS NOT NULL")
                         .arg(firstLast(QStringLiteral("n"))),
                     {}};
    addEqual(c, QStringLiteral("sd.percode"), f.marketer);
    addRange(c, QStringLiteral("sp.contractdate"), f.dates);
    c.sql += QStringLiteral(" ORDER BY sd.percode");
    return c;
}

// The two sets of the sales page, filtered as they are read (the same rows as filtering their
// union): A the marketers' share rows of sales invoices (kind "f"), B the header marketers.
BoundCondition salesSets(const Filters &f)
{
    // Both halves of the union take these columns from here because UNION ALL matches by position.
    // An invoice can appear several times: one of 1000 with two share rows gives two rows of 1000,
    // and adding them would give 2000. That is why columns marks the invoice amounts None, while
    // salesTotalsStatement counts each invoice once.
    const QString invoice = QStringLiteral("a.numfact, a.codename, a.date1, a.mabkol, a.takh, a.sharh, a.par, ");
    BoundCondition a;
    // When aggregated, the shares are first summed per invoice and marketer, so shares of 30 and
    // 20 for one person on one invoice become a single row of 50; their comments cannot be merged
    // and are left blank. Both forms expose the aliases v and a, so the filters below fit either.
    if (f.aggregated)
        a.sql = QStringLiteral("SELECT ") + invoice + QStringLiteral("v.percode AS vcode, v.cost AS mabvisitor, '' AS sharhvisitor "
                 "FROM (SELECT mastercode, percode, sum(cost) AS cost FROM visitors WHERE status = 'f' GROUP BY mastercode, percode) v "
                 "JOIN fact a ON a.numfact = v.mastercode WHERE true");
    else
        a.sql = QStringLiteral("SELECT ") + invoice + QStringLiteral("v.percode AS vcode, v.cost AS mabvisitor, v.comment AS sharhvisitor "
                 "FROM visitors v JOIN fact a ON a.numfact = v.mastercode WHERE v.status = 'f'");
    addEqual(a, QStringLiteral("v.percode"), f.marketer);
    addRange(a, QStringLiteral("a.date1"), f.dates);
    // The header marketer's amount is the credit of the ledger row with the lowest num_kol for
    // that invoice and person, or 0 when there is none. LIMIT 1 is needed because a scalar
    // subquery returning two rows would fail the whole statement.
    BoundCondition b{QStringLiteral(" UNION ALL SELECT ") + invoice +
                         QStringLiteral("a.vizitor AS vcode, COALESCE((SELECT k.bes FROM kol k WHERE k.codkol = a.vizitor AND k.noa = 'm' "
                                        "AND k.va = 'f' AND k.n_sanad = a.numfact ORDER BY k.num_kol LIMIT 1), 0) AS mabvisitor, "
                                        "'' AS sharhvisitor FROM fact a WHERE a.vizitor > 0"),
                     {}};
    addEqual(b, QStringLiteral("a.vizitor"), f.marketer);
    addRange(b, QStringLiteral("a.date1"), f.dates);
    return concat({a, b});
}

// Each settlement table is grouped to one row per invoice before it is joined, so the joins cannot
// multiply the sales rows. Joining the raw rows would repeat an invoice once for every cheque,
// transfer and cash line it has.
BoundCondition sales(const Filters &f)
{
    // The settlements per invoice, each summed once over its table and joined: cheaper than a
    // probe per row when most invoices are listed, and little more when few are.
    BoundCondition detail = concat(
        {{QStringLiteral("SELECT u.numfact, u.date1, u.codename, %1 AS pername, u.mabkol, u.takh, COALESCE(hv.s, 0) AS mabhav, "
                         "COALESCE(ch.s, 0) AS mabchek, COALESCE(ca.s, 0) AS mabnaghdi, u.mabkol - COALESCE(u.takh, 0) AS khales, "
                         "%2 AS vizitorname, u.mabvisitor, u.sharhvisitor, u.sharh, u.par, u.vcode FROM (")
              .arg(lastFirst(QStringLiteral("b")), lastFirst(QStringLiteral("m"))),
          {}},
         salesSets(f),
         {QStringLiteral(") u LEFT JOIN name_mo b ON b.code = u.codename LEFT JOIN name_mo m ON m.code = u.vcode "
                         "LEFT JOIN (SELECT n_sanad, sum(mab) AS s FROM hav_d WHERE noa = 'f' GROUP BY n_sanad) hv ON hv.n_sanad = u.numfact "
                         "LEFT JOIN (SELECT n_sa, sum(mab) AS s FROM chek WHERE noa_sa = 'f' GROUP BY n_sa) ch ON ch.n_sa = u.numfact "
                         "LEFT JOIN (SELECT n_sanad, sum(bed) AS s FROM kol WHERE va = 'f' AND noa = 's' AND bed <> 0 GROUP BY n_sanad) ca "
                         "ON ca.n_sanad = u.numfact"),
          {}}});
    if (!f.aggregated) {
        detail.sql += QStringLiteral(" ORDER BY u.numfact");
        return detail;
    }
    // The detail statement becomes a subquery grouped by marketer. The outer list repeats the same
    // sixteen columns in the same order, with 0 or an empty text for those that belong to a single
    // invoice, so the one column list of the page serves both forms.
    return concat({{QStringLiteral("SELECT 0 AS numfact, '' AS date1, 0 AS codename, '' AS pername, sum(x.mabkol) AS mabkol, "
                                   "sum(x.takh) AS takh, sum(x.mabhav) AS mabhav, sum(x.mabchek) AS mabchek, sum(x.mabnaghdi) AS mabnaghdi, "
                                   "sum(x.khales) AS khales, x.vizitorname, sum(x.mabvisitor) AS mabvisitor, '' AS sharhvisitor, "
                                   "'' AS sharh, sum(x.par) AS par, x.vcode FROM ("),
                    {}},
                   detail,
                   {QStringLiteral(") x GROUP BY x.vcode, x.vizitorname ORDER BY x.vcode"), {}}});
}

// Quantities and amounts per goods group, taken from the invoice lines. The marketer filter here
// is the invoice's header marketer; the share rows in visitors play no part. Lines whose article
// or group is missing are left out by the inner joins.
BoundCondition goods(const Filters &f)
{
    BoundCondition c{QStringLiteral("SELECT g.code, g.name AS gname, sum(o.meg) AS sumtedad, sum(o.mab) AS summab FROM facto o "
                                    "JOIN fact a ON a.numfact = o.numfact JOIN kala k ON k.code = o.codekala JOIN gkala g ON g.code = k.gcod "
                                    "WHERE true"),
                     {}};
    addEqual(c, QStringLiteral("a.vizitor"), f.marketer);
    addRange(c, QStringLiteral("a.date1"), f.dates);
    c.sql += QStringLiteral(" GROUP BY g.code, g.name ORDER BY g.code");
    return c;
}

BoundCondition returns(const Filters &f)
{
    BoundCondition c{QStringLiteral("SELECT r.codbr, r.date1, %1 AS pername, r.mabkol, r.mabtakh, r.mabkhales, %2 AS vizitorname "
                                    "FROM l_bargf r LEFT JOIN name_mo n ON n.code = r.codn LEFT JOIN name_mo v ON v.code = r.vizitor "
                                    "WHERE r.vizitor > 0")
                         .arg(lastFirst(QStringLiteral("n")), lastFirst(QStringLiteral("v"))),
                     {}};
    addEqual(c, QStringLiteral("r.vizitor"), f.marketer);
    addRange(c, QStringLiteral("r.date1"), f.dates);
    c.sql += QStringLiteral(" ORDER BY r.codbr");
    return c;
}

// Both settings must be made before the statement runs. High precision has the driver hand
// numerics over as text, so amounts do not pass through a double and lose digits. Forward-only
// avoids keeping rows for moving back, so callers may only step with next.
bool run(QSqlQuery &q, const BoundCondition &c, QString *error)
{
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.setForwardOnly(true);
    return SqlRun::exec(q, c.sql, c.values, error);
}

// No value means that no percent was entered. Fifteen significant digits hide the binary tail of a
// double: 2.3 comes out as 2.3, where seventeen digits would give 2.2999999999999998 and carry
// that error into the commission.
std::optional<Money> percentOf(const QVariant &percent)
{
    if (percent.isNull() || !percent.isValid())
        return std::nullopt;
    // A stored real: its shortest decimal text is what the user typed.
    return Money::parse(QString::number(percent.toDouble(), 'g', 15));
}

}

// The list order is also the SELECT order, since load uses an index from columnOf directly as a
// position in the fetched row. A column added or moved here must be added or moved in the page's
// statement too. Statements may return more columns, but only after the listed ones.
const QList<Column> &columns(int page)
{
    static const QList<QList<Column>> all{
        {{"codesanad", "شماره سند", C::Count}, {"date1", "تاريخ"}, {"namekamel", "پرداخت كننده"}, {"babat", "بابت"},
         {"mab", "مبلغ سند", C::Sum, true}, {"numsanad", "ش.سند"}, {"vizitortitle", "ويزيتور"}},
        {{"n_sa", "ش.سند دريافت", C::Count}, {"num_ch", "شماره"}, {"date_d", "تاريخ دريافت"}, {"name", "پرداخت كننده"},
         {"datch", "سررسيد"}, {"num_chek", "شماره"}, {"bank_n", "بانك"}, {"shobe", "شعبه"}, {"sharh_s", "وضعيت"},
         {"mab", "مبلغ", C::Sum, true}, {"darsad", "درصد ويزيتور", C::Sum}, {"total", "مبلغ ويزيتور", C::Sum, true}},
        {{"n_sanad", "ش.سند دريافت", C::Count}, {"date1", "تاريخ دريافت"}, {"pertitle", "پرداخت كننده"}, {"sharh", "شرح"},
         {"bed", "مبلغ", C::Sum, true}, {"percent", "درصد", C::Sum}, {"jamkol", "جمع کل", C::Sum, true}},
        {{"n_sanad", "ش.سند دريافت", C::Count}, {"date1", "تاريخ دريافت"}, {"pertitle", "پرداخت كننده"}, {"sharh", "شرح"},
         {"bed", "مبلغ", C::Sum, true}},
        {{"n_sanad", "ش.سند دريافت", C::Count}, {"code", "شماره سند"}, {"num", "شماره حواله"}, {"date1", "تاريخ"},
         {"namemo", "نام پرداخت كننده"}, {"bankname", "بانك"}, {"shobename", "شعبه"}, {"mab", "مبلغ حواله", C::Sum, true},
         {"percent", "درصد", C::Sum}, {"jamkol", "جمع کل", C::Sum, true}},
        {{"percode", "کد", C::Count}, {"pertitle", "نام ويزيتور"}},
        {{"numfact", "شماره فاکتور", C::Count}, {"date1", "تاريخ"}, {"codename", "کد خریدار"}, {"pername", "نام خريدار"},
         {"mabkol", "مبلغ کل", C::None, true}, {"takh", "تخفيف", C::None, true}, {"mabhav", "مبلغ حواله", C::None, true},
         {"mabchek", "مبلغ چک", C::None, true}, {"mabnaghdi", "مبلغ نقدی", C::None, true}, {"khales", "مبلغ خالص", C::None, true},
         {"vizitorname", "ويزيتور"}, {"mabvisitor", "مبلغ ویزیتور", C::Sum, true}, {"sharhvisitor", "شرح ویزیتوری"}},
        {{"code", "کد", C::Count}, {"gname", "نام گروه کالا"}, {"sumtedad", "تعداد", C::Sum}, {"summab", "مبلغ", C::Sum, true}},
        {{"codbr", "شماره فاکتور", C::Count}, {"date1", "تاريخ"}, {"pername", "نام خريدار"}, {"mabkol", "مبلغ کل", C::Sum, true},
         {"mabtakh", "تخفيف", C::Sum, true}, {"mabkhales", "مبلغ خالص", C::Sum, true}, {"vizitorname", "ويزيتور"}},
    };
    // The function returns a reference, so an unknown page needs an empty list that outlives the
    // call.
    static const QList<Column> none;
    return page >= 0 && page < all.size() ? all[page] : none;
}

QString pageCaption(int page)
{
    static const QStringList captions{"اسناد دريافتي", "جمع چک ها", "جمع نقدي", "جمع تخفيفات در زمان دريافت", "جمع حواله هاي نقدي",
                                      "پروژه", "فروش", "کالا", "برگشت از فروش"};
    return captions.value(page);
}

// Gives -1 for a field the page does not have, and also for an unknown page, whose column list is
// empty. Test for that before using the result as an index.
int columnOf(int page, const QString &field)
{
    const QList<Column> &c = columns(page);
    for (int i = 0; i < c.size(); ++i)
        if (c[i].field == field)
            return i;
    return -1;
}

// The position in this list is the page number load uses. The receipt lines appear twice, the cash
// page first and the discounts after it.
QList<BoundCondition> statements(const Filters &f)
{
    return {receipts(f), cheques(f), receiptLines(f, true), receiptLines(f, false), transfers(f),
            projects(f), sales(f),   goods(f),                returns(f)};
}

// Returns one row of five sums: gross, discount, transfers, cheques and cash. The three settlement
// sums cover only the invoices found through a share row.
BoundCondition salesTotalsStatement(const Filters &f)
{
    // The invoices counted through a share row: of M and dated in the period, by the row's date;
    // each once. The others through their header marketer add to the gross and discount only.
    BoundCondition byRow{QStringLiteral("SELECT DISTINCT v.mastercode AS numfact FROM visitors v WHERE v.status = 'f'"), {}};
    addEqual(byRow, QStringLiteral("v.percode"), f.marketer);
    addRange(byRow, QStringLiteral("v.date1"), f.dates);
    // UNION, not UNION ALL, so an invoice reached both by a share row and by its header counts
    // once. The invoice number has to be among the columns: without it, two different invoices
    // with equal gross and discount would collapse into one.
    BoundCondition header{QStringLiteral(" UNION SELECT a.numfact, a.mabkol, a.takh FROM fact a WHERE a.vizitor "), {}};
    if (f.marketer) {
        header.sql += QStringLiteral("= ?");
        header.values << *f.marketer;
    } else {
        header.sql += QStringLiteral("> 0");
    }
    addRange(header, QStringLiteral("a.date1"), f.dates);
    // The settlements of those invoices: under a filter they are few, and each is read by its
    // index; without one, each table is read once and joined.
    const QString settled =
        f.marketer || f.dates
            ? QStringLiteral("(SELECT COALESCE(sum((SELECT sum(h.mab) FROM hav_d h WHERE h.noa = 'f' AND h.n_sanad = r.numfact)), 0) AS h, "
                             "COALESCE(sum((SELECT sum(c.mab) FROM chek c WHERE c.noa_sa = 'f' AND c.n_sa = r.numfact)), 0) AS c, "
                             "COALESCE(sum((SELECT sum(k.bed) FROM kol k WHERE k.va = 'f' AND k.noa = 's' AND k.bed <> 0 "
                             "AND k.n_sanad = r.numfact)), 0) AS k FROM byrow r) s")
            : QStringLiteral("(SELECT COALESCE((SELECT sum(h.mab) FROM hav_d h JOIN byrow r ON r.numfact = h.n_sanad WHERE h.noa = 'f'), 0) AS h, "
                             "COALESCE((SELECT sum(c.mab) FROM chek c JOIN byrow r ON r.numfact = c.n_sa WHERE c.noa_sa = 'f'), 0) AS c, "
                             "COALESCE((SELECT sum(k.bed) FROM kol k JOIN byrow r ON r.numfact = k.n_sanad "
                             "WHERE k.va = 'f' AND k.noa = 's' AND k.bed <> 0), 0) AS k) s");
    // byrow is read by both the counted set and the settlement sums, so it is materialized to be
    // worked out once. The values of byRow come before those of header, matching the placeholders;
    // the settlement text has none of its own.
    return concat({{QStringLiteral("WITH byrow AS MATERIALIZED ("), {}},
                   byRow,
                   {QStringLiteral("), counted AS (SELECT a.numfact, a.mabkol, a.takh FROM fact a JOIN byrow r ON r.numfact = a.numfact"), {}},
                   header,
                   {QStringLiteral(") SELECT COALESCE((SELECT sum(mabkol) FROM counted), 0), COALESCE((SELECT sum(takh) FROM counted), 0), "
                                   "s.h, s.c, s.k FROM ") + settled,
                    {}}});
}

BoundCondition chequeTotalsStatement(const Filters &f)
{
    // One pass over the receipts' cheques (only they: an invoice's cheque whose number equals a
    // voucher's is not one). The bounced are those of the vouchers in scope, or of any voucher
    // without M and the dates, when the uncleared stay with the vouchers of a marketer.
    const bool unfiltered = !f.marketer && !f.dates;
    // Adds cheques in state v or m, and those in state k whose due date is still ahead: one due
    // tomorrow counts, one due today does not. The date for this test is the first placeholder of
    // the statement, so its value must stay first.
    BoundCondition uncleared{QStringLiteral("SELECT COALESCE(sum(c.mab) FILTER (WHERE (lower(c.pas) IN ('v', 'm') "
                                            "OR (lower(c.pas) = 'k' AND c.datch > ?))"),
                             {f.today}};
    // Without filters the outer WHERE admits the cheques of every voucher for the sake of the
    // bounced sum, so the narrower scope has to go inside this sum's own FILTER.
    if (unfiltered)
        uncleared = concat({uncleared, {QStringLiteral(" AND c.n_sa "), {}}, receiptsInScope(f)});
    return concat({uncleared,
                   {QStringLiteral("), 0), COALESCE(sum(c.mab) FILTER (WHERE c.pas = 'g'), 0) FROM chek c WHERE c.noa_sa = 'q' AND c.n_sa "),
                    {}},
                   unfiltered ? BoundCondition{QStringLiteral("IN (SELECT d.code FROM dar d)"), {}} : receiptsInScope(f)});
}

// On a failure it returns at once with error set and only the pages read so far, so check error
// before using pages by index or trusting the totals. Nothing is committed, as the work only
// reads.
Report load(QSqlDatabase db, const Filters &f)
{
    Report r;
    // One snapshot for the nine pages and the totals; the statements are short-lived, so the
    // server's compiling of their plans would cost more than it gains.
    Transaction t(db);
    // PostgreSQL accepts an isolation level only before the first query of a transaction. Inside a
    // caller's transaction that moment may have passed, so the caller's level is kept.
    if (!t.nested())
        SqlRun::exec(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    // LOCAL ends the setting with the transaction, so later work on the same connection keeps its
    // own.
    SqlRun::exec(db, QStringLiteral("SET LOCAL jit = off"));
    const QList<BoundCondition> all = statements(f);
    for (int page = 0; page < kPages; ++page) {
        QSqlQuery q(db);
        PageRows rows;
        if (!run(q, all[page], &r.error))
            return r;
        // Taken from the result, not from the column list, so the extra trailing columns, such as
        // the num_kol key and the cheque state, stay in the row.
        const int width = q.record().count();
        const int total = columnOf(Cheques, QStringLiteral("total")), jamkolCash = columnOf(Cash, QStringLiteral("jamkol")),
                  jamkolTransfer = columnOf(Transfers, QStringLiteral("jamkol"));
        while (q.next()) {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row << q.value(i);
            switch (page) {
            case Cheques:
                // The positions before the placeholder hold the amount and then the percent; the
                // other two commission pages rely on the same layout.
                row[total] = SqlValues::bind(chequeCommission(row[total - 2], row[total - 1]));
                break;
            case Cash:
                row[jamkolCash] = SqlValues::bind(wholeCommission(row[jamkolCash - 2], row[jamkolCash - 1]));
                break;
            case Transfers:
                row[jamkolTransfer] = SqlValues::bind(wholeCommission(row[jamkolTransfer - 2], row[jamkolTransfer - 1]));
                break;
            default:
                break;
            }
            rows.rows << row;
        }
        r.pages << rows;
    }
    {
        QSqlQuery q(db);
        if (!run(q, salesTotalsStatement(f), &r.error))
            return r;
        // The result is not tested because sums without grouping give exactly one row, even when
        // no invoice matches.
        q.next();
        r.sales = {SqlValues::moneyOrZero(q.value(0)), SqlValues::moneyOrZero(q.value(1)), SqlValues::moneyOrZero(q.value(2)),
                   SqlValues::moneyOrZero(q.value(3)), SqlValues::moneyOrZero(q.value(4))};
    }
    QSqlQuery q(db);
    if (!run(q, chequeTotalsStatement(f), &r.error))
        return r;
    q.next();
    r.uncleared = SqlValues::moneyOrZero(q.value(0));
    r.bounced = SqlValues::moneyOrZero(q.value(1));
    return r;
}

// The entries pair by index with tabCaptions, so the two lists must be changed together. The
// letters are cheque states as held in chek.pas; g, for example, sits beside the bounced caption
// and is the state chequeTotalsStatement adds up as bounced.
QString tabState(int tab)
{
    static const QStringList states{"m", "", "g", "v", "k", "o", "h", "p"};
    return states.value(tab);
}

QStringList tabCaptions()
{
    return {"چكهاي موجود", "كليه چكها", "چكهاي برگشتي", "چكهاي در جريان وصول", "چكهاي خرج شده", "برگشت شده به مشتري",
            "پاس شدها ، واريز به حساب", "پاس شدها ، دريافت نقدي"};
}

// Rounds to four decimals, ties to the even digit: 1001 at 0.125 percent is 1.25125 and becomes
// 1.2512. A missing amount or percent gives zero, and so does a calculation that yields no value.
Money chequeCommission(const QVariant &amount, const QVariant &percent)
{
    const std::optional<Money> p = percentOf(percent);
    if (amount.isNull() || !p)
        return {};
    return SqlValues::moneyOrZero(amount).percent(*p, Money::Rounding::HalfEven, 4).value_or(Money());
}

// The same rules as chequeCommission, but rounded to whole units for cash lines and transfers: 50
// at 5 percent is 2.5 and becomes 2, while 70 at 5 percent is 3.5 and becomes 4.
Money wholeCommission(const QVariant &amount, const QVariant &percent)
{
    const std::optional<Money> p = percentOf(percent);
    if (amount.isNull() || !p)
        return {};
    return SqlValues::moneyOrZero(amount).percent(*p, Money::Rounding::HalfEven, 0).value_or(Money());
}

// Two layers of optional keep three outcomes apart. An outer nullopt means the text is refused, as
// for 101 or letters; an empty inner value means the box was left blank; otherwise the inner value
// is the percent, and 0 is a real one.
std::optional<std::optional<double>> parsePercent(const QString &text)
{
    const QString t = numtext::normalize(text).trimmed();
    if (t.isEmpty())
        return std::optional<double>();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return std::nullopt;
    return std::optional<double>(v);
}

// Drops characters from the end until the number is no more than 100: 1005 becomes 100 and 250
// becomes 25. Text that is not a number stops the loop unchanged and is left for parsePercent to
// refuse. Normalizing serves the test only; what comes back is the text as typed.
QString capPercent(const QString &text)
{
    QString t = text;
    while (!t.isEmpty()) {
        bool ok = false;
        const double v = numtext::normalize(t).trimmed().toDouble(&ok);
        if (!ok || v <= 100)
            break;
        t.chop(1);
    }
    return t;
}

// The key depends on the page: num_ch for cheques, num_kol for cash lines, code for transfers. The
// extra conditions on noa, noa_sa and va hold the update to the same kind of row the page lists. A
// page without percents reports success and writes nothing.
bool savePercent(QSqlDatabase db, int page, int key, std::optional<double> percent, QString *error)
{
    QString sql;
    switch (page) {
    case Cheques:
        sql = QStringLiteral("UPDATE chek SET darsad = ? WHERE num_ch = ? AND noa_sa = 'q'");
        break;
    case Cash:
        sql = QStringLiteral("UPDATE kol SET percent = ? WHERE num_kol = ? AND noa = 's' AND va = 'n'");
        break;
    case Transfers:
        sql = QStringLiteral("UPDATE hav_d SET percent = ? WHERE code = ? AND noa = 'o'");
        break;
    default:
        return true;
    }
    // No percent is bound as a NULL of type double, which clears the stored value instead of
    // writing 0.
    const QVariant value = percent ? QVariant(*percent) : QVariant(QMetaType::fromType<double>());
    return SqlRun::exec(db, sql, {value, key}, error);
}

// Sets one percent on every cash line, transfer and cheque of the receipts, whatever filters the
// report was loaded with, and overwrites percents entered one by one. The range is not checked
// here; parsePercent does that.
bool applyToAll(QSqlDatabase db, double percent, QString *error)
{
    Transaction t(db);
    if (!t.began()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The three updates belong together: a failure returns before the commit, with the server's
    // text already in error.
    for (const char *sql : {"UPDATE kol SET percent = ? WHERE noa = 's' AND va = 'n'", "UPDATE hav_d SET percent = ? WHERE noa = 'o'",
                            "UPDATE chek SET darsad = ? WHERE noa_sa = 'q'"})
        if (!SqlRun::exec(db, QString::fromLatin1(sql), {percent}, error))
            return false;
    if (t.commit())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

}
