// The per-line additions over the invoice's working tables: the base of every taxable line (its
// net, or its warranty part, less its share of the invoice discount), the rows built from the
// default set or refreshed in place, and the lines' tax and levy columns, set-wise.
#include "sales/additions/PerLineAdditions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "sales/additions/AdditionRules.h"

#include <QSqlQuery>

namespace {

const QString kLineTax = QStringLiteral("ماليات");
const QString kLineLevy = QStringLiteral("عوارض");
const QString kLinePerson = QStringLiteral("شخص");
const QString kLineIncome = QStringLiteral("درآمد");

// The taxable lines: goods or income kinds whose tax flag is 1.
QString taxableLines()
{
    return QStringLiteral("SELECT d.id, d.khales, d.garanti FROM tmp_factordtl d "
                          "LEFT JOIN kala k ON d.iskala = 1 AND k.code = d.kalacode "
                          "LEFT JOIN l_dar l ON d.iskala = 0 AND l.code = d.kalacode "
                          "WHERE COALESCE(CASE WHEN d.iskala = 1 THEN k.maliat ELSE l.maliat END, 0) = 1");
}

}

namespace PerLineAdditions {

Result compute(QSqlDatabase db, const Inputs &in)
{
    const bool share = in.discount > Money() && in.divisor > Money();
    // Base L, warranty flag and party of every taxable line; sh is the line's discount share.
    const QString bases =
        QStringLiteral("WITH t AS (") + taxableLines()
        + QStringLiteral("), w0 AS (SELECT id, COALESCE(round(garanti, 0), 0) > 0 AS warranty, "
                         "CASE WHEN COALESCE(round(garanti, 0), 0) > 0 THEN garanti ELSE COALESCE(khales, 0) END AS l FROM t), "
                         "w AS (SELECT *, l * ?::numeric / ?::numeric AS sh FROM w0), "
                         "b AS (SELECT id, CASE WHEN warranty THEN 1 ELSE 0 END AS flag, "
                         "CASE WHEN warranty THEN ?::integer ELSE 0 END AS party, "
                         "CASE WHEN ?::boolean AND NOT warranty AND l > 0 THEN l - %1 ELSE l END AS l FROM w) ")
              .arg(AdditionRules::halfEvenSql(QStringLiteral("sh")));
    const QVariantList baseValues{SqlValues::bind(in.discount), SqlValues::bind(share ? in.divisor : Money::fromWhole(1)),
                                  in.party, share};
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM (") + taxableLines() + QStringLiteral(") t LIMIT 1")).isValid()) {
        if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_tmpezafat WHERE COALESCE(id_radif, 0) <> 0 LIMIT 1"))
                .isValid()) {
            // Refresh: percent rows of each taxable line from its base; fixed rows stay.
            // Rows whose values stay are not written again.
            SqlRun::exec(db, bases + QStringLiteral("UPDATE tmp_tmpezafat e SET cost = round(e.percent * b.l / 100, 0), "
                                                    "garanticode = b.party, garanti = b.flag FROM b "
                                                    "WHERE e.id_radif = b.id AND COALESCE(e.percent, 0) > 0 "
                                                    "AND (e.cost, e.garanticode, e.garanti) IS DISTINCT FROM "
                                                    "(round(e.percent * b.l / 100, 0), b.party, b.flag::smallint)"),
                         baseValues);
        } else {
            SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
            // Per taxable line: percent person rows, fixed person rows, percent income rows,
            // fixed income rows; a fixed amount is thus added once per taxable line.
            SqlRun::exec(db, bases + QStringLiteral(
                                 "INSERT INTO tmp_tmpezafat (comment, cost, percent, hesabtype, hesabcode, cotafx, taf2x, typ, "
                                 "id_radif, garanti, garanticode) "
                                 "SELECT s.comment, CASE WHEN s.pct THEN round(s.bes * b.l / 100, 0) ELSE round(s.bed, 0) END, "
                                 "CASE WHEN s.pct THEN s.bes ELSE 0 END, "
                                 "CASE WHEN s.income THEN ?::varchar ELSE ?::varchar END, "
                                 "s.codkol, s.cotafx, s.taf2x, s.typ, b.id, b.flag, b.party FROM b CROSS JOIN ("
                                 "SELECT *, COALESCE(bed, 0) = 0 AND COALESCE(bes, 0) <> 0 AS pct, cod_n IN (1, -1005) AS income "
                                 "FROM tmp_tmpdefultezafat WHERE cod_n IN (0, -1003, 1, -1005) "
                                 "AND ((COALESCE(bed, 0) = 0 AND COALESCE(bes, 0) <> 0) "
                                 "OR (COALESCE(bes, 0) = 0 AND COALESCE(bed, 0) <> 0))) s "
                                 "ORDER BY b.id, s.income, NOT s.pct, s.id"),
                         QVariantList(baseValues) << kLineIncome << kLinePerson);
        }
    }
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpezafat SET cost = round(cost, %1) WHERE cost <> round(cost, %1)")
                         .arg(in.decimals));
    // Tax and levy of each line: the sums of its rows by type, on taxable lines without warranty;
    // every other line 0. Lines whose two values stay are not written again.
    SqlRun::exec(db, QStringLiteral("WITH s AS (SELECT e.id_radif, "
                                    "COALESCE(sum(e.cost) FILTER (WHERE e.typ = ?), 0) AS tax, "
                                    "COALESCE(sum(e.cost) FILTER (WHERE e.typ = ?), 0) AS levy FROM tmp_tmpezafat e "
                                    "GROUP BY e.id_radif), "
                                    "x AS (SELECT d.idkey, CASE WHEN t THEN round(COALESCE(s.tax, 0), %1) ELSE 0 END AS tax, "
                                    "CASE WHEN t THEN round(COALESCE(s.levy, 0), %1) ELSE 0 END AS levy FROM ("
                                    "SELECT d.idkey, d.id, COALESCE(d.garanti, 0) <= 0 AND "
                                    "COALESCE(CASE WHEN d.iskala = 1 THEN k.maliat ELSE l.maliat END, 0) = 1 AS t "
                                    "FROM tmp_factordtl d LEFT JOIN kala k ON d.iskala = 1 AND k.code = d.kalacode "
                                    "LEFT JOIN l_dar l ON d.iskala = 0 AND l.code = d.kalacode) d "
                                    "LEFT JOIN s ON s.id_radif = d.id) "
                                    "UPDATE tmp_factordtl d SET maliatcost = x.tax, maliatcosta = x.levy FROM x "
                                    "WHERE d.idkey = x.idkey AND (d.maliatcost, d.maliatcosta) IS DISTINCT FROM (x.tax, x.levy)")
                         .arg(in.decimals),
                 {kLineTax, kLineLevy});
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(cost) FILTER (WHERE COALESCE(garanti, 0) = 0), 0), "
                                   "COALESCE(sum(cost) FILTER (WHERE garanti = 1), 0), "
                                   "count(*) FILTER (WHERE garanti = 1) FROM tmp_tmpezafat"));
    Result r;
    if (q.next()) {
        r.additions = SqlValues::moneyOrZero(q.value(0)).roundHalfEven(in.decimals);
        r.warranty = SqlValues::moneyOrZero(q.value(1)).roundHalfEven(in.decimals);
        r.warrantyRows = q.value(2).toInt();
    }
    return r;
}

}
