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

// The header's sums of its goods rows (steps 8, 12 and 14).
bool totals(QSqlDatabase db, bool withBill, QString *error)
{
    return run(db,
               QStringLiteral("UPDATE tmp_tax_invoiceheader h SET tadis = s.adis, tdis = s.dis, tprdis = s.prdis, tvam = s.vam, "
                              "  todam = s.odam%1 "
                              "FROM (SELECT h2.id, COALESCE(sum(b.adis), 0) AS adis, COALESCE(sum(b.dis), 0) AS dis, "
                              "        COALESCE(sum(b.prdis), 0) AS prdis, COALESCE(sum(b.vam), 0) AS vam, "
                              "        COALESCE(sum(b.odam), 0) AS odam, COALESCE(sum(b.tsstam), 0) AS tsstam "
                              "      FROM tmp_tax_invoiceheader h2 LEFT JOIN tmp_tax_body b ON b.header_id = h2.id GROUP BY h2.id) s "
                              "WHERE s.id = h.id")
                   .arg(withBill ? QStringLiteral(", tbill = s.tsstam") : QString()),
               {}, error);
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
    const QStringList steps = {
        // 1: the seller's economic number from the registry's row of this company.
        QStringLiteral("UPDATE tmp_tax_invoiceheader SET tins = (SELECT codeeconomic FROM hesab1.fo WHERE 'hesab' || code = current_schema())"),
        // 2: received on the invoice: cash into the box, cheques, bank transfers.
        QStringLiteral("UPDATE tmp_tax_invoiceheader h SET sumdaryafti = "
                       "  COALESCE((SELECT sum(bed) FROM kol WHERE %1 AND codkol = %2 AND %3 AND n_sanad = h.id_factor), 0) "
                       "+ COALESCE((SELECT sum(mab) FROM chek WHERE noa_sa = 'f' AND n_sa = h.id_factor), 0) "
                       "+ COALESCE((SELECT sum(mab) FROM hav_d WHERE noa = 'f' AND n_sanad = h.id_factor), 0)")
            .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Cash))
            .arg(PartyPostings::code::SalesCash)
            .arg(PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesInvoice)),
        // 3, 4: the buyer's ids; an economic number makes a legal person and its id.
        QStringLiteral("UPDATE tmp_tax_invoiceheader h SET bid = CASE WHEN p.tinb <> '' THEN p.tinb ELSE p.bid END, bpc = p.bpc, "
                       "  tinb = p.tinb, tob = CASE WHEN p.tinb <> '' THEN 2 ELSE 1 END "
                       "FROM (SELECT h2.id, COALESCE(btrim(n.codemelli), '') AS bid, COALESCE(btrim(n.codeposti), '') AS bpc, "
                       "        COALESCE(btrim(n.shenasemeli), '') AS tinb "
                       "      FROM tmp_tax_invoiceheader h2 LEFT JOIN name_mo n ON n.code = h2.codename) p WHERE p.id = h.id"),
        // 5, 6: a goods row per goods or income line, the additions' tax apart from the others.
        QStringLiteral(
            "INSERT INTO tmp_tax_body (header_id, sstid, sstt, mu, am, fee, cfee, cut, exr, prdis, dis, adis, vra, vam, odt, odr, odam) "
            "SELECT h.id, x.sstid, x.sstt, x.mu, d.meg, d.gey, d.dolar, a.sign, "
            "  CASE WHEN btrim(d.arztorial) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN btrim(d.arztorial)::numeric END, "
            "  p.prdis, p.dis, p.prdis - p.dis, t.vra, t.vam, getcommentezafatnotmaliat(d.numfact, d.radif), t.odr, t.odam "
            "FROM tmp_tax_invoiceheader h JOIN facto d ON d.numfact = h.id_factor AND d.codekala <> 0 "
            "CROSS JOIN LATERAL (SELECT floor(d.gey::numeric(26,8) * d.meg::numeric(21,8)) AS prdis) g "
            "CROSS JOIN LATERAL (SELECT g.prdis, floor(COALESCE(d.tol, 0)::numeric / 100 * g.prdis + COALESCE(d.arz, 0)::numeric) AS dis) p "
            "LEFT JOIN definearz a ON a.id = d.codearz "
            "LEFT JOIN LATERAL (SELECT k.sstid_moadain AS sstid, k.sstt_moadain AS sstt, "
            "    (SELECT CASE WHEN btrim(v.mu_moadain) ~ '^[0-9]{1,9}$' THEN btrim(v.mu_moadain)::integer END FROM vahed v WHERE v.code = k.v1) AS mu "
            "  FROM kala k WHERE d.codekala > 0 AND k.code = d.codekala "
            "  UNION ALL "
            "  SELECT l.sstid_moadain, l.sstt_moadain, CASE WHEN btrim(l.mu_moadain) ~ '^[0-9]{1,9}$' THEN btrim(l.mu_moadain)::integer END "
            "  FROM l_dar l WHERE d.codekala < 0 AND l.code = (SELECT r.hasel FROM dara r WHERE r.code = -d.codekala LIMIT 1) "
            "  LIMIT 1) x ON true "
            "CROSS JOIN LATERAL (SELECT COALESCE(sum(e.percent) FILTER (WHERE e.typ = 'ماليات'), 0) AS vra, "
            "    COALESCE(sum(e.cost) FILTER (WHERE e.typ = 'ماليات'), 0) AS vam, "
            "    COALESCE(sum(e.percent) FILTER (WHERE e.typ IS DISTINCT FROM 'ماليات'), 0) AS odr, "
            "    COALESCE(sum(e.cost) FILTER (WHERE e.typ IS DISTINCT FROM 'ماليات'), 0) AS odam "
            "  FROM facto_ezafatsatri e WHERE e.id_factor = d.numfact AND e.id_radif = d.radif) t "
            "ORDER BY h.id, d.radif"),
        // 7: what is left of the invoice discount after the lines' own.
        QStringLiteral("UPDATE tmp_tax_invoiceheader h SET takh = h.takh - COALESCE((SELECT sum(dis) FROM tmp_tax_body b "
                       "WHERE b.header_id = h.id), 0) WHERE h.takh > 0"),
    };
    for (const QString &s : steps)
        if (!run(db, s, {}, error))
            return false;
    // 8 to 14: the invoice discount spread by share of the after-discount amount (a row of an
    // invoice whose goods total zero after discount takes none), the tax at its rates, totals.
    return totals(db, false, error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_body b SET dis = b.dis + CASE WHEN h.tadis = 0 THEN 0 "
                                 "  ELSE floor(COALESCE(h.takh, 0) * b.adis / h.tadis) END "
                                 "FROM tmp_tax_invoiceheader h WHERE b.header_id = h.id"),
                  {}, error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_body b SET adis = b.prdis - b.dis, vam = floor((b.prdis - b.dis) * b.vra / 100), "
                                 "  odam = floor((b.prdis - b.dis) * b.odr / 100) "
                                 "WHERE b.header_id IN (SELECT id FROM tmp_tax_invoiceheader)"),
                  {}, error)
           && totals(db, false, error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_body SET tsstam = adis + vam + odam WHERE header_id IN (SELECT id FROM tmp_tax_invoiceheader)"),
                  {}, error)
           && totals(db, true, error) && settle(db, 0, error);
}

bool settle(QSqlDatabase db, int headerId, QString *error)
{
    const QString one = headerId > 0 ? QStringLiteral(" AND h.id = %1").arg(headerId) : QString();
    const QString oneBody = headerId > 0 ? QStringLiteral(" AND b.header_id = %1").arg(headerId) : QString();
    // 15 to 18; a zero total or a zero after-discount sum gives no cash part and no shares.
    return run(db,
               QStringLiteral("UPDATE tmp_tax_invoiceheader h SET "
                              "  cap = CASE WHEN COALESCE(h.tbill, 0) = 0 THEN 0 ELSE floor(COALESCE(h.sumdaryafti, 0) * h.tadis / h.tbill) END "
                              "WHERE true") + one,
               {}, error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_invoiceheader h SET insp = h.tbill - h.tvam - h.todam - h.cap WHERE true") + one, {},
                  error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_body b SET "
                                 "  cop = CASE WHEN h.tadis = 0 THEN 0 ELSE floor(b.tsstam * h.cap / h.tadis) END, "
                                 "  vop = CASE WHEN h.tadis = 0 THEN 0 ELSE floor((b.vam + b.odam) * h.cap / h.tadis) END "
                                 "FROM tmp_tax_invoiceheader h WHERE b.header_id = h.id")
                      + oneBody,
                  {}, error)
           && run(db,
                  QStringLiteral("UPDATE tmp_tax_invoiceheader h SET "
                                 "  tvop = COALESCE((SELECT sum(vop) FROM tmp_tax_body b WHERE b.header_id = h.id), 0), "
                                 "  setm = CASE WHEN h.tbill = COALESCE(h.sumdaryafti, 0) THEN 1 "
                                 "              WHEN COALESCE(h.sumdaryafti, 0) = 0 THEN 2 ELSE 3 END WHERE true")
                      + one,
                  {}, error);
}

}
