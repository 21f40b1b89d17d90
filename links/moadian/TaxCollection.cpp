#include "links/moadian/TaxCollection.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"

#include <QStringList>
#include <QVariantList>

namespace TaxCollection {

namespace {

// The invoice's latest queue entry: its row with the greatest id.
const char *const kLatest =
    "WITH latest AS (SELECT DISTINCT ON (id_factor) id_factor, ins, status, inty, inp, taxid FROM tax_invoiceheader "
    "  WHERE type_factor = 'Factor' ORDER BY id_factor, id DESC) ";

const char *const kInsertColumns =
    "INSERT INTO tmp_tax_invoiceheader (id_factor, type_factor, indatim_date, indati2m_date, indatim_time, indati2m_time, "
    "  indatim_date_persian, indati2m_date_persian, inty, inp, ins, irtaxid, tbill, codename, customername, takh) ";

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

// Steps 1 to 3 of the selection: new invoices (no entry at all), then re-submissions of those
// whose latest entry is a cancellation that is neither queued nor processing.
bool addNewAndResubmitted(QSqlDatabase db, const Range *range, QString *error)
{
    QVariantList binds;
    const QString filter = filterOn(range, "date1", &binds);
    const QString resubmit = range ? QStringLiteral("OR (l.ins = 3 AND COALESCE(l.status, -1) NOT IN (0, 3))") : QString();
    return run(db,
               QString::fromLatin1(kLatest) + QString::fromLatin1(kInsertColumns)
                   + QStringLiteral("SELECT f.numfact, 'Factor', shamsitomiladi_new(f.date1), shamsitomiladi_new(f.date1), "
                                    "  f.timesabt, f.timesabt, f.date1, f.date1, 1, 1, 1, '', f.par, f.codename, "
                                    "  COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), f.takh "
                                    "FROM fact f LEFT JOIN name_mo n ON n.code = f.codename "
                                    "LEFT JOIN latest l ON l.id_factor = f.numfact "
                                    "WHERE (l.id_factor IS NULL %1)%2 ORDER BY l.id_factor IS NOT NULL, f.numfact")
                         .arg(resubmit, filter),
               binds, error);
}

// Corrections: changed after they reached the queue, the latest entry neither queued nor
// processing. A cancelled invoice is re-submitted instead, never corrected.
bool addCorrections(QSqlDatabase db, const Range *range, QString *error)
{
    QVariantList binds;
    const QString filter = filterOn(range, "updateddate", &binds);
    return run(db,
               QString::fromLatin1(kLatest) + QString::fromLatin1(kInsertColumns)
                   + QStringLiteral("SELECT f.numfact, 'Factor', shamsitomiladi_new(f.updateddate), shamsitomiladi_new(f.updateddate), "
                                    "  f.updatedtime, f.updatedtime, f.updateddate, f.updateddate, l.inty, l.inp, 2, l.taxid, f.par, "
                                    "  f.codename, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), f.takh "
                                    "FROM fact f JOIN latest l ON l.id_factor = f.numfact LEFT JOIN name_mo n ON n.code = f.codename "
                                    "WHERE f.stateupdatedmoadian = 1 AND COALESCE(l.status, -1) NOT IN (0, 3) "
                                    "  AND l.ins IS DISTINCT FROM 3%1%2 ORDER BY f.numfact")
                         .arg(range ? QString() : QStringLiteral(" AND f.statemoadian = 1"), filter),
               binds, error);
}

bool empty(QSqlDatabase db, QString *error)
{
    return run(db, QStringLiteral("DELETE FROM tmp_tax_invoiceheader"), {}, error)
           && run(db, QStringLiteral("DELETE FROM tmp_tax_body"), {}, error);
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
    return empty(db, error) && addNewAndResubmitted(db, &range, error) && addCorrections(db, &range, error) && compute(db, error);
}

bool collectAll(QSqlDatabase db, QString *error)
{
    return empty(db, error) && addNewAndResubmitted(db, nullptr, error) && addCorrections(db, nullptr, error) && compute(db, error);
}

bool compute(QSqlDatabase db, QString *error)
{
    // 1 to 4 in one pass over the list: the seller's economic number from the registry's row of
    // this company; what was received on the invoice (cash into the box, cheques, transfers);
    // the buyer's ids, an economic number making a legal person and its id.
    const QString header =
        QStringLiteral("UPDATE tmp_tax_invoiceheader h SET tins = (SELECT codeeconomic FROM hesab1.fo WHERE 'hesab' || code = current_schema()), "
                       "  sumdaryafti = COALESCE((SELECT sum(bed) FROM kol WHERE %1 AND codkol = %2 AND %3 AND n_sanad = h.id_factor), 0) "
                       "    + COALESCE((SELECT sum(mab) FROM chek WHERE noa_sa = 'f' AND n_sa = h.id_factor), 0) "
                       "    + COALESCE((SELECT sum(mab) FROM hav_d WHERE noa = 'f' AND n_sanad = h.id_factor), 0), "
                       "  bid = CASE WHEN p.tinb <> '' THEN p.tinb ELSE p.bid END, bpc = p.bpc, tinb = p.tinb, "
                       "  tob = CASE WHEN p.tinb <> '' THEN 2 ELSE 1 END "
                       "FROM (SELECT h2.id, COALESCE(btrim(n.codemelli), '') AS bid, COALESCE(btrim(n.codeposti), '') AS bpc, "
                       "        COALESCE(btrim(n.shenasemeli), '') AS tinb "
                       "      FROM tmp_tax_invoiceheader h2 LEFT JOIN name_mo n ON n.code = h2.codename) p WHERE p.id = h.id")
            .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Cash))
            .arg(PartyPostings::code::SalesCash)
            .arg(PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesInvoice));
    // 5 to 13 in one statement, each step a level of it: a goods row per goods or income line
    // with its additions' tax apart from the others (5, 6); the invoice discount left after the
    // lines' own (7, written to the header); the spread by share of the after-discount amounts
    // before it, none where they total zero (8, 9); the amounts after it, the tax and levies at
    // their rates and the row total (10, 11, 13).
    const QString rows = QStringLiteral(
        "WITH extra AS (SELECT e.id_factor, e.id_radif, "
        "    COALESCE(sum(e.percent) FILTER (WHERE e.typ = 'ماليات'), 0) AS vra, "
        "    COALESCE(sum(e.percent) FILTER (WHERE e.typ IS DISTINCT FROM 'ماليات'), 0) AS odr, "
        // What GetCommentEzafatNotMaliat gives for the line, for every line at once.
        "    COALESCE(left(string_agg(NULLIF(btrim(e.comment), ''), ' ' ORDER BY e.ctid) FILTER (WHERE e.typ IS DISTINCT FROM 'ماليات'), 255), '') AS odt "
        "  FROM facto_ezafatsatri e WHERE e.id_factor IN (SELECT id_factor FROM tmp_tax_invoiceheader) GROUP BY e.id_factor, e.id_radif), "
        "lines AS (SELECT h.id AS header_id, h.takh, d.numfact, d.radif, x.sstid, x.sstt, x.mu, d.meg, d.gey, d.dolar, a.sign, "
        "    CASE WHEN btrim(d.arztorial) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN btrim(d.arztorial)::numeric END AS exr, "
        "    COALESCE(t.vra, 0) AS vra, COALESCE(t.odr, 0) AS odr, COALESCE(t.odt, '') AS odt, floor(d.gey::numeric(26,8) * d.meg::numeric(21,8)) AS prdis, d.tol, d.arz "
        "  FROM tmp_tax_invoiceheader h JOIN facto d ON d.numfact = h.id_factor AND d.codekala <> 0 "
        "  LEFT JOIN definearz a ON a.id = d.codearz "
        "  LEFT JOIN extra t ON t.id_factor = d.numfact AND t.id_radif = d.radif "
        "  LEFT JOIN LATERAL (SELECT k.sstid_moadain AS sstid, k.sstt_moadain AS sstt, "
        "      (SELECT CASE WHEN btrim(v.mu_moadain) ~ '^[0-9]{1,9}$' THEN btrim(v.mu_moadain)::integer END FROM vahed v WHERE v.code = k.v1) AS mu "
        "    FROM kala k WHERE d.codekala > 0 AND k.code = d.codekala "
        "    UNION ALL "
        "    SELECT l.sstid_moadain, l.sstt_moadain, CASE WHEN btrim(l.mu_moadain) ~ '^[0-9]{1,9}$' THEN btrim(l.mu_moadain)::integer END "
        "    FROM l_dar l WHERE d.codekala < 0 AND l.code = (SELECT r.hasel FROM dara r WHERE r.code = -d.codekala LIMIT 1) "
        "    LIMIT 1) x ON true), "
        "own AS (SELECT l.*, floor(COALESCE(l.tol, 0)::numeric / 100 * l.prdis + COALESCE(l.arz, 0)::numeric) AS dis0 FROM lines l), "
        // Each invoice's after-own-discount total and own discounts by one grouping joined back
        // (a window over the wide rows sorted them all).
        "per_invoice AS (SELECT o.header_id, sum(o.prdis - o.dis0) AS tadis0, sum(o.dis0) AS dis0 FROM own o GROUP BY o.header_id), "
        "shares AS (SELECT o.*, o.prdis - o.dis0 AS adis0, p.tadis0, "
        "    CASE WHEN o.takh > 0 THEN o.takh - p.dis0 ELSE o.takh END AS takhleft "
        "  FROM own o JOIN per_invoice p ON p.header_id = o.header_id), "
        "left_over AS (UPDATE tmp_tax_invoiceheader h SET takh = s.takhleft "
        "  FROM (SELECT DISTINCT header_id, takhleft FROM shares) s WHERE s.header_id = h.id AND h.takh > 0), "
        "spread AS (SELECT s.*, s.dis0 + CASE WHEN s.tadis0 = 0 THEN 0 ELSE floor(COALESCE(s.takhleft, 0) * s.adis0 / s.tadis0) END AS dis "
        "  FROM shares s), "
        "amounts AS (SELECT s.*, s.prdis - s.dis AS adis, floor((s.prdis - s.dis) * s.vra / 100) AS vam, "
        "    floor((s.prdis - s.dis) * s.odr / 100) AS odam FROM spread s) "
        "INSERT INTO tmp_tax_body (header_id, sstid, sstt, mu, am, fee, cfee, cut, exr, prdis, dis, adis, vra, vam, odt, odr, odam, tsstam) "
        "SELECT header_id, sstid, sstt, mu, meg, gey, dolar, sign, exr, prdis, dis, adis, vra, vam, odt, odr, odam, adis + vam + odam "
        "FROM amounts ORDER BY header_id, radif");
    // 12, 14 and 15 to 18 for every row; a share whose divisor is zero is 0.
    return run(db, QStringLiteral("ANALYZE tmp_tax_invoiceheader"), {}, error) && run(db, header, {}, error) && run(db, rows, {}, error)
           && run(db, QStringLiteral("ANALYZE tmp_tax_invoiceheader, tmp_tax_body"), {}, error)
           && settle(db, 0, error);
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
