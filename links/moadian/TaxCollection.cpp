#include "links/moadian/TaxCollection.h"
#include "links/moadian/TaxWorkingTables.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QStringList>
#include <QVariantList>

namespace TaxCollection {

namespace {

// The invoice's latest queue entry: its row with the greatest id.
const char *const kLatest =
    "WITH latest AS (SELECT DISTINCT ON (id_factor) id_factor, ins, status, inty, inp, taxid FROM tax_invoiceheader "
    "  WHERE type_factor = 'Factor' ORDER BY id_factor, id DESC) ";

// A line's price times its quantity, and the line's own discount (its percent of that product
// and its amount): the doubles as numeric exactly as their cast gives them (exact_numeric); `d` the
// line. The product is only multiplied again for a line with a percent.
const char *const kProduct = "floor(d.gey::numeric(26,8) * exact_numeric(d.meg)::numeric(21,8))";

QString ownDiscount()
{
    return QStringLiteral("CASE WHEN COALESCE(d.tol, 0) = 0 THEN floor(COALESCE(exact_numeric(d.arz), 0)) "
                          "ELSE floor(exact_numeric(d.tol) / 100 * %1 + COALESCE(exact_numeric(d.arz), 0)) END")
        .arg(QLatin1String(kProduct));
}

QString filterOn(const Range *range, const char *dateColumn, QVariantList *binds)
{
    if (!range)
        return {};
    switch (range->kind) {
    case Filter::Date:
        *binds << range->from << range->to;
        return QStringLiteral(" AND f.%1 BETWEEN ? AND ?").arg(QLatin1String(dateColumn));
    case Filter::Number:
        *binds << range->from.trimmed().toLongLong() << range->to.trimmed().toLongLong();
        return QStringLiteral(" AND f.numfact BETWEEN ? AND ?");
    case Filter::Buyer:
        *binds << range->buyer;
        return QStringLiteral(" AND f.codename = ?");
    }
    return {};
}

bool run(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error)
{
    return SqlRun::exec(db, sql, binds, error);
}

// Steps 1 to 3 of the selection, as the list's rows before any computation: new invoices (no
// entry at all), then re-submissions of those whose latest entry is a cancellation that is
// neither queued nor processing (with a range only); then corrections: changed after they
// reached the queue, the latest entry neither queued nor processing (a cancelled invoice is
// re-submitted instead, never corrected). `part` and `later` give the list's order.
QString picked(const Range *range, QVariantList *binds)
{
    const QString newFilter = filterOn(range, "date1", binds);
    const QString resubmit = range ? QStringLiteral("OR (l.ins = 3 AND COALESCE(l.status, -1) NOT IN (0, 3))") : QString();
    const QString correctionFilter = filterOn(range, "updateddate", binds);
    return QStringLiteral(
               "picked AS ("
               "  SELECT f.numfact, f.date1 AS day, f.timesabt AS at, 1 AS inty, 1 AS inp, 1 AS ins, ''::varchar AS irtaxid, "
               "    f.par, f.codename, f.takh, 0 AS part, l.id_factor IS NOT NULL AS later "
               "  FROM fact f LEFT JOIN latest l ON l.id_factor = f.numfact WHERE (l.id_factor IS NULL %1)%2 "
               "  UNION ALL "
               "  SELECT f.numfact, f.updateddate, f.updatedtime, l.inty, l.inp, 2, l.taxid, f.par, f.codename, f.takh, 1, false "
               "  FROM fact f JOIN latest l ON l.id_factor = f.numfact "
               "  WHERE f.stateupdatedmoadian = 1 AND COALESCE(l.status, -1) NOT IN (0, 3) AND l.ins IS DISTINCT FROM 3%3%4), ")
        .arg(resubmit, newFilter, range ? QString() : QStringLiteral(" AND f.statemoadian = 1"), correctionFilter);
}

// The whole collection of the picked invoices as one statement: the header rows and their goods
// rows inserted with every tax field already computed.
bool addAndCompute(QSqlDatabase db, const Range *range, QString *error)
{
    QVariantList binds;
    const QString sql =
        QString::fromLatin1(kLatest).trimmed() + QStringLiteral(", ") + picked(range, &binds)
        // Each solar day converted once, not once per invoice and column (materialized: a pulled-up
        // conversion would run again for every header row).
        + QStringLiteral(
            "days AS MATERIALIZED (SELECT x.day, shamsitomiladi_new(x.day) AS gregorian FROM (SELECT DISTINCT COALESCE(day, '') AS day FROM picked) x), "
            // 5 and 6: a goods row per goods or income line with its additions' tax apart from
            // the others (the other additions' texts as GetCommentEzafatNotMaliat gives them).
            "extra AS (SELECT e.id_factor, e.id_radif, "
            "    COALESCE(sum(e.percent) FILTER (WHERE e.vat), 0) AS vra, "
            "    COALESCE(sum(e.percent) FILTER (WHERE NOT e.vat), 0) AS odr, "
            // The texts joined in row order: the rows come sorted with their groups (one sort, not
            // one per line's group); whether a row is the tax compared once.
            "    COALESCE(left(string_agg(NULLIF(btrim(e.comment), ''), ' ') FILTER (WHERE NOT e.vat), 255), '') AS odt "
            "  FROM (SELECT e.id_factor, e.id_radif, e.percent, COALESCE(e.typ = 'ماليات', false) AS vat, e.comment "
            "    FROM facto_ezafatsatri e WHERE e.id_factor IN (SELECT numfact FROM picked) ORDER BY e.id_factor, e.id_radif, e.ctid) e "
            "  GROUP BY e.id_factor, e.id_radif), "
            // What was received on the invoice (cash into the box, cheques, transfers): the three
            // sources' rows summed per invoice in one pass. Each header's id drawn here in the
            // list's order: the goods rows carry it, so they need no join back to the inserted
            // headers (nor its two sorts of the goods rows).
            "paid AS MATERIALIZED (SELECT nextval((SELECT pg_get_serial_sequence('pg_temp.tmp_tax_invoiceheader', 'id')::regclass)) AS hid, "
            "  z.* FROM (SELECT p.*, COALESCE(m.s, 0)::numeric(18,0) AS sumdaryafti FROM picked p LEFT JOIN ("
            "    SELECT x.n, sum(x.s) AS s FROM (SELECT n_sanad AS n, bed AS s FROM kol WHERE %1 AND codkol = %2 AND %3 "
            "      UNION ALL SELECT n_sa, mab FROM chek WHERE noa_sa = 'f' UNION ALL SELECT n_sanad, mab FROM hav_d WHERE noa = 'f') x "
            "    WHERE x.n IN (SELECT numfact FROM picked) GROUP BY x.n) m ON m.n = p.numfact ORDER BY p.part, p.later, p.numfact OFFSET 0) z), "
            // 7 and 8: the lines' own discounts and after-discount amounts summed, for the invoices
            // with an invoice discount to spread (only those: the others' rows need no sum of them).
            "own AS (SELECT p.numfact, p.hid, sum(x.dis0) AS dis0, sum(x.prdis - x.dis0) AS net "
            "  FROM paid p JOIN facto d ON d.numfact = p.numfact AND d.codekala <> 0 "
            "  CROSS JOIN LATERAL (SELECT %5 AS prdis, %4 AS dis0) x WHERE p.takh::numeric(19,4) <> 0 GROUP BY p.numfact, p.hid), "
            // The goods rows in one stream, a level per step: each level fenced by OFFSET 0, so a
            // value is computed once and read by the next level rather than repeated in its
            // expressions, and ordered by invoice, as the line index gives them, for the window of
            // the invoice's sums. The line's columns the goods row keeps travel with it, so the
            // line is read once. A product with a zero factor (no percent, nothing left to spread,
            // no tax or levy, nothing received) is 0 without its division.
            // 17 and 18: the rows' shares (none where the after-discount sum is zero) and, from
            // what they became, the tax share (summed for the header with the rows' other sums).
            "rows AS (SELECT y.*, CASE WHEN y.cap = 0 OR y.tadis = 0 THEN 0 ELSE floor(y.tsstam * y.cap / y.tadis) END AS cop, "
            "    CASE WHEN y.cap = 0 OR y.tadis = 0 THEN 0 ELSE floor((y.vam + y.odam) * y.cap / y.tadis) END AS vop FROM ("
            // 12 to 14: the row total and, from the invoice's sums of its rows, the cash part (none
            // for a zero total).
            "    SELECT s.*, s.adis + s.vam + s.odam AS tsstam, sum(s.adis) OVER w AS tadis, "
            "      CASE WHEN s.sumdaryafti = 0 OR sum(s.adis + s.vam + s.odam) OVER w = 0 THEN 0 "
            "        ELSE floor(s.sumdaryafti * sum(s.adis) OVER w / sum(s.adis + s.vam + s.odam) OVER w) END AS cap FROM ("
            // 10 and 11: the amounts after the discount, the tax and levies at their rates.
            "      SELECT o.*, o.prdis - o.dis AS adis, CASE WHEN o.vra = 0 THEN 0 ELSE floor((o.prdis - o.dis) * o.vra / 100) END AS vam, "
            "        CASE WHEN o.odr = 0 THEN 0 ELSE floor((o.prdis - o.dis) * o.odr / 100) END AS odam FROM ("
            // 9: the invoice discount left after the lines' own, spread by share of the
            // after-discount amounts (none where they total zero).
            "        SELECT l.*, l.dis0 + CASE WHEN l.net IS NULL OR l.takh = 0 OR l.net = 0 THEN 0 ELSE floor(COALESCE(CASE WHEN l.takh > 0 "
            "            THEN l.takh - l.owndis ELSE l.takh END, 0) * (l.prdis - l.dis0) / l.net) END AS dis FROM ("
            "          SELECT p.hid, p.numfact, p.sumdaryafti, d.radif, p.takh::numeric(19,4) AS takh, w.dis0 AS owndis, w.net, "
            "            %5 AS prdis, COALESCE(t.vra, 0) AS vra, COALESCE(t.odr, 0) AS odr, t.odt, %4 AS dis0, "
            "            d.codekala, d.meg, d.gey, d.dolar, d.codearz, d.arztorial "
            "          FROM paid p JOIN facto d ON d.numfact = p.numfact AND d.codekala <> 0 "
            "          LEFT JOIN extra t ON t.id_factor = d.numfact AND t.id_radif = d.radif LEFT JOIN own w ON w.numfact = p.numfact "
            "          ORDER BY p.numfact OFFSET 0) l ORDER BY l.numfact OFFSET 0) o ORDER BY o.numfact OFFSET 0) s "
            "    WINDOW w AS (PARTITION BY s.numfact) ORDER BY s.numfact OFFSET 0) y), "
            // 5 and 6: a goods row per goods or income line with its additions' tax apart from the
            // others; a goods line's ids and unit from its goods, an income line's through its
            // income entry (of the entries these lines name; one row per code), each looked up as a
            // table of its own. Inserted straight from the stream of rows, which no second reader
            // keeps: the header sums what the inserted rows return.
            "body AS (INSERT INTO tmp_tax_body (header_id, sstid, sstt, mu, am, fee, cfee, cut, exr, prdis, dis, adis, vra, vam, odt, odr, odam, "
            "  tsstam, cop, vop) "
            "SELECT r.hid, CASE WHEN r.codekala > 0 THEN k.sstid_moadain ELSE i.sstid END, "
            "  CASE WHEN r.codekala > 0 THEN k.sstt_moadain ELSE i.sstt END, CASE WHEN r.codekala > 0 THEN u.mu ELSE i.mu END, "
            "  exact_numeric(r.meg), r.gey, exact_numeric(r.dolar), a.sign, "
            "  CASE WHEN btrim(r.arztorial) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN btrim(r.arztorial)::numeric END, "
            "  r.prdis, r.dis, r.adis, r.vra, r.vam, COALESCE(r.odt, ''), r.odr, r.odam, r.tsstam, r.cop, r.vop "
            "FROM rows r "
            "LEFT JOIN definearz a ON a.id = r.codearz "
            "LEFT JOIN kala k ON k.code = r.codekala AND r.codekala > 0 "
            "LEFT JOIN (SELECT DISTINCT ON (v.code) v.code, CASE WHEN btrim(v.mu_moadain) ~ '^[0-9]{1,9}$' "
            "  THEN btrim(v.mu_moadain)::integer END AS mu FROM vahed v ORDER BY v.code) u ON u.code = k.v1 "
            "LEFT JOIN (SELECT DISTINCT ON (e.code) -e.code AS codekala, l.sstid_moadain AS sstid, l.sstt_moadain AS sstt, "
            "    CASE WHEN btrim(l.mu_moadain) ~ '^[0-9]{1,9}$' THEN btrim(l.mu_moadain)::integer END AS mu "
            "  FROM dara e JOIN l_dar l ON l.code = e.hasel "
            "  WHERE e.code > 0 AND e.code IN (SELECT -x.codekala FROM facto x WHERE x.codekala < 0 AND x.numfact IN (SELECT numfact FROM paid)) "
            "  ORDER BY e.code) i ON i.codekala = r.codekala "
            "ORDER BY r.hid, r.radif "
            "RETURNING header_id, adis, dis, prdis, vam, odam, tsstam, vop), "
            // 12, 13 and 18 for the header: its goods rows' sums, grouped in the order they were
            // inserted (one running group, not a table of every header's sums).
            "sums AS (SELECT b.header_id, sum(b.adis) AS tadis, sum(b.dis) AS tdis, sum(b.prdis) AS tprdis, sum(b.vam) AS tvam, "
            "    sum(b.odam) AS todam, sum(b.tsstam) AS ttsstam, sum(b.vop) AS tvop "
            "  FROM (SELECT * FROM body ORDER BY header_id OFFSET 0) b GROUP BY b.header_id) "
            // 1 to 4: the seller's economic number, the buyer's ids, an economic number making a
            // legal person and its id; 14 to 16: the cash part as the rows had it, the credit part
            // and the settlement.
            "INSERT INTO tmp_tax_invoiceheader (id, id_factor, type_factor, indatim_date, indati2m_date, indatim_time, indati2m_time, "
            "    indatim_date_persian, indati2m_date_persian, inty, inp, ins, irtaxid, tbill, codename, customername, takh, tins, sumdaryafti, "
            "    bid, bpc, tinb, tob, tadis, tdis, tprdis, tvam, todam, cap, insp, tvop, setm) "
            "  SELECT p.hid, p.numfact, 'Factor', d.gregorian, d.gregorian, p.at, p.at, p.day, p.day, p.inty, p.inp, p.ins, p.irtaxid, "
            "    COALESCE(r.ttsstam, 0), p.codename, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), "
            "    CASE WHEN r.header_id IS NOT NULL AND p.takh::numeric(19,4) > 0 THEN p.takh::numeric(19,4) - o.dis0 ELSE p.takh END, "
            "    (SELECT codeeconomic FROM hesab1.fo WHERE 'hesab' || code = current_schema()), p.sumdaryafti, "
            "    CASE WHEN b.tinb <> '' THEN b.tinb ELSE b.bid END, b.bpc, b.tinb, CASE WHEN b.tinb <> '' THEN 2 ELSE 1 END, "
            "    COALESCE(r.tadis, 0), COALESCE(r.tdis, 0), COALESCE(r.tprdis, 0), COALESCE(r.tvam, 0), COALESCE(r.todam, 0), "
            "    COALESCE(c.cap, 0), COALESCE(r.ttsstam - r.tvam - r.todam - c.cap, 0), COALESCE(r.tvop, 0), "
            "    CASE WHEN COALESCE(r.ttsstam, 0) = p.sumdaryafti THEN 1 WHEN p.sumdaryafti = 0 THEN 2 ELSE 3 END "
            "  FROM paid p JOIN days d ON d.day = COALESCE(p.day, '') LEFT JOIN name_mo n ON n.code = p.codename "
            "  CROSS JOIN LATERAL (SELECT COALESCE(btrim(n.codemelli), '') AS bid, COALESCE(btrim(n.codeposti), '') AS bpc, "
            "    COALESCE(btrim(n.shenasemeli), '') AS tinb) b "
            "  LEFT JOIN sums r ON r.header_id = p.hid LEFT JOIN own o ON o.hid = p.hid "
            "  CROSS JOIN LATERAL (SELECT CASE WHEN p.sumdaryafti = 0 OR r.ttsstam = 0 THEN 0 "
            "    ELSE floor(p.sumdaryafti * r.tadis / r.ttsstam) END AS cap) c "
            "  ORDER BY p.hid")
              .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Cash))
              .arg(PartyPostings::code::SalesCash)
              .arg(PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesInvoice))
              .arg(ownDiscount(), QLatin1String(kProduct));
    return run(db, sql, binds, error);
}

// The figures of the list for the window's statements that follow: the size and the columns they
// find rows by (every column's figures would cost more than the collection), from the smallest
// sample (a few hundred pages): the size and a key's spread need no more, and the full sample read
// most of the goods rows' pages again.
bool analyzeList(QSqlDatabase db, QString *error)
{
    return run(db, QStringLiteral("SET LOCAL default_statistics_target = 1"), {}, error)
           && run(db, QStringLiteral("ANALYZE tmp_tax_invoiceheader (id, id_factor, idsended, status), tmp_tax_body (header_id)"), {},
                  error);
}

// The list emptied and filled again in one transaction; the statement's sorts and its stream of
// goods rows kept in memory for it alone.
bool emptyAndAdd(QSqlDatabase db, const Range *range, QString *error)
{
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = QStringLiteral("تراکنش آغاز نشد");
        return false;
    }
    // Emptied whole: a working table is never vacuumed, so deleted rows would stay in its pages and
    // in its index for every later collection to step over. The goods rows' index built once over
    // the inserted rows rather than grown row by row.
    return run(db, QStringLiteral("SET LOCAL work_mem = '96MB'"), {}, error)
           && run(db, QStringLiteral("TRUNCATE tmp_tax_invoiceheader, tmp_tax_body"), {}, error)
           && TaxWorkingTables::dropBodyIndex(db, error) && addAndCompute(db, range, error)
           && TaxWorkingTables::createBodyIndex(db, error) && analyzeList(db, error) && work.commit();
}


}

QString sellerEconomicNumber(QSqlDatabase db)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(codeeconomic, '') FROM hesab1.fo WHERE 'hesab' || code = current_schema()"))
        .toString()
        .trimmed();
}

bool collect(QSqlDatabase db, const Range &range, QString *error)
{
    return emptyAndAdd(db, &range, error);
}

bool collectAll(QSqlDatabase db, QString *error)
{
    return emptyAndAdd(db, nullptr, error);
}

bool settle(QSqlDatabase db, int headerId, QString *error)
{
    const QString one = headerId > 0 ? QStringLiteral(" AND h.id = %1").arg(headerId) : QString();
    const QString oneBody = headerId > 0 ? QStringLiteral(" AND b.header_id = %1").arg(headerId) : QString();
    // Steps 12 and 14 with 15 and 16 in one pass over the list: the header's sums of its goods
    // rows and its total, the cash part and the credit part (a zero total gives no cash part).
    // Then 17 and 18 in one statement: the rows' shares (none where the after-discount sum is
    // zero) and, from what they became, the tax share and the settlement.
    return run(db,
               QStringLiteral("UPDATE tmp_tax_invoiceheader h SET tadis = s.adis, tdis = s.dis, tprdis = s.prdis, tvam = s.vam, "
                              "  todam = s.odam, tbill = s.tsstam, cap = s.cap, insp = s.tsstam - s.vam - s.odam - s.cap "
                              "FROM (SELECT t.*, CASE WHEN t.tsstam = 0 THEN 0 ELSE floor(COALESCE(t.sumdaryafti, 0) * t.adis / t.tsstam) END AS cap "
                              "      FROM (SELECT h2.id, h2.sumdaryafti, COALESCE(sum(b.adis), 0) AS adis, COALESCE(sum(b.dis), 0) AS dis, "
                              "              COALESCE(sum(b.prdis), 0) AS prdis, COALESCE(sum(b.vam), 0) AS vam, "
                              "              COALESCE(sum(b.odam), 0) AS odam, COALESCE(sum(b.tsstam), 0) AS tsstam "
                              "            FROM tmp_tax_invoiceheader h2 LEFT JOIN tmp_tax_body b ON b.header_id = h2.id "
                              "            GROUP BY h2.id, h2.sumdaryafti) t) s "
                              "WHERE s.id = h.id")
                   + one,
               {}, error)
           && run(db,
                  QStringLiteral("WITH shared AS (UPDATE tmp_tax_body b SET "
                                 "  cop = CASE WHEN h.tadis = 0 THEN 0 ELSE floor(b.tsstam * h.cap / h.tadis) END, "
                                 "  vop = CASE WHEN h.tadis = 0 THEN 0 ELSE floor((b.vam + b.odam) * h.cap / h.tadis) END "
                                 "FROM tmp_tax_invoiceheader h WHERE b.header_id = h.id")
                      + oneBody
                      + QStringLiteral(" RETURNING b.header_id, b.vop) "
                                       "UPDATE tmp_tax_invoiceheader h SET tvop = COALESCE(s.vop, 0), "
                                       "  setm = CASE WHEN h.tbill = COALESCE(h.sumdaryafti, 0) THEN 1 "
                                       "              WHEN COALESCE(h.sumdaryafti, 0) = 0 THEN 2 ELSE 3 END "
                                       "FROM tmp_tax_invoiceheader h2 LEFT JOIN (SELECT header_id, sum(vop) AS vop FROM shared "
                                       "  GROUP BY header_id) s ON s.header_id = h2.id WHERE h2.id = h.id")
                      + one,
                  {}, error);
}

}
