// A person's statement over a ledger of 1,000,000 rows (20,000 of them the person's, a fifth of
// those sales invoices of two lines): the summary (fnkarkard) and the detailed statement
// (fnkarkardtarafhesab) against a plain running sum over the same rows and columns; and every person's stored
// balance (spname_mo_update, 10,000 persons) against a GROUP BY with an UPDATE from it. Prints the
// medians and the ratios, each side timed in turn with its reference.
//   bench_person_statement [runs]
#include "BenchCompany.h"

#include <QApplication>

namespace {

// Runs a prepared statement with one bound value and reads every row.
void readAll(QSqlQuery &q, int value)
{
    q.addBindValue(value);
    q.exec();
    while (q.next()) {
    }
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    constexpr int person = 77;
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name) SELECT g, 'شخص ' || g FROM generate_series(1, 10000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد')"))
        && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, v1) SELECT g, 'کالا ' || g, 1 FROM generate_series(1, 100) g"))
        && bench::run(db, QStringLiteral("SET session_replication_role = replica"))
        // The person's rows: every fifth a sales invoice (number g), the others receipts and vouchers.
        && bench::run(db, QStringLiteral(
                              "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, sharh, tafcode) "
                              "SELECT 'm', 77, (ARRAY['f','q','o','s','w'])[1 + g % 5], g, 0, "
                              "to_char(1395 + g % 10, 'FM0000') || '/' || to_char(1 + g % 12, 'FM00') || '/' || to_char(1 + g % 28, 'FM00'), "
                              "CASE WHEN g % 5 = 0 THEN 3000 WHEN g % 2 = 0 THEN (g % 1000) * 10.5 ELSE 0 END, "
                              "CASE WHEN g % 5 <> 0 AND g % 2 = 1 THEN (g % 700) * 3.25 ELSE 0 END, 'سطر ' || g, 0 "
                              "FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, sharh) "
                                         "SELECT g, r, 1 + (g + r) % 100, r, 1000, '' FROM generate_series(5, 20000, 5) g, "
                                         "generate_series(1, 2) r"))
        && bench::run(db, QStringLiteral(
                              "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, sharh, tafcode) "
                              "SELECT (ARRAY['m','m','m','s','d','h','e'])[1 + g % 7], (1 + (g::bigint * 7919) % 10000)::integer, "
                              "(ARRAY['f','q','b','غ','w'])[1 + g % 5], 100000 + g, CASE WHEN g % 11 = 0 THEN -1003 ELSE 0 END, "
                              "to_char(1395 + g % 10, 'FM0000') || '/' || to_char(1 + g % 12, 'FM00') || '/' || to_char(1 + g % 28, 'FM00'), "
                              "CASE WHEN g % 2 = 0 THEN (g % 1000) * 10.5 ELSE 0 END, CASE WHEN g % 2 = 1 THEN (g % 700) * 3.25 ELSE 0 END, 'x', 0 "
                              "FROM generate_series(1, 980000) g WHERE 1 + (g::bigint * 7919) % 10000 <> 77"))
        && bench::run(db, QStringLiteral("SET session_replication_role = origin"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kol"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE facto"));
    if (!filled)
        return 1;

    QSqlQuery plain(db), summary(db), detail(db);
    plain.prepare(QStringLiteral("SELECT num_kol, date1, sharh, bed, bes, va, cod_n, n_sanad, tik, sum(bed - bes) OVER (ORDER BY date1, num_kol) FROM kol "
                                 "WHERE noa = 'm' AND codkol = ? ORDER BY date1, num_kol"));
    summary.prepare(QStringLiteral("SELECT * FROM fnkarkard('m', ?, 0, -1, NULL) ORDER BY code"));
    // As the statement reads it (StatementRows): the detailed rows come in radif order from the function.
    detail.prepare(QStringLiteral("SELECT * FROM fnkarkardtarafhesab('m', ?, '-1111', -1, NULL)"));
    // Timed in turn, so that a change of the machine's load falls on the reference and the routines alike.
    const std::vector<double> reads = bench::alternateMediansMs(
        runs, {[&] { readAll(plain, person); }, [&] { readAll(summary, person); }, [&] { readAll(detail, person); }});
    const double plainMs = reads[0], summaryMs = reads[1], detailMs = reads[2];

    // Both balance writers start from stale figures for every person.
    const auto stale = [&] { bench::run(db, QStringLiteral("UPDATE name_mo SET sumbed = -1")); };
    const int balanceRuns = std::max(1, runs / 2);
    const std::vector<double> writes = bench::alternateMediansMs(
        balanceRuns,
        {[&] {
             bench::run(db, QStringLiteral("UPDATE name_mo n SET sumbed = s.bed, sumbes = s.bes, man_n = abs(s.bes - s.bed) "
                                           "FROM (SELECT codkol, sum(bed) AS bed, sum(bes) AS bes FROM kol WHERE noa = 'm' GROUP BY codkol) s "
                                           "WHERE n.code = s.codkol"));
         },
         [&] { bench::run(db, QStringLiteral("SELECT spname_mo_update()")); }},
        stale);
    const double groupMs = writes[0], updateMs = writes[1];

    QSqlQuery n(db);
    n.exec(QStringLiteral("SELECT (SELECT count(*) FROM kol), (SELECT count(*) FROM kol WHERE noa = 'm' AND codkol = 77), "
                          "(SELECT count(*) FROM fnkarkardtarafhesab('m', 77, '-1111', -1, NULL))"));
    n.next();
    std::printf("ledger rows: %lld, the person's: %lld, detailed rows: %lld\n", n.value(0).toLongLong(), n.value(1).toLongLong(),
                n.value(2).toLongLong());
    std::printf("plain running sum:    %.3f ms (median of %d)\n", plainMs, runs);
    std::printf("fnkarkard:            %.3f ms  ratio %.2f (goal <= 2)\n", summaryMs, summaryMs / plainMs);
    std::printf("fnkarkardtarafhesab:  %.3f ms  ratio %.2f (goal <= 3)\n", detailMs, detailMs / plainMs);
    std::printf("GROUP BY and UPDATE:  %.3f ms (median of %d)\n", groupMs, balanceRuns);
    std::printf("spname_mo_update:     %.3f ms  ratio %.2f (goal <= 1.5)\n", updateMs, updateMs / groupMs);
    return 0;
}
