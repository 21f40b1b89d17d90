// The sales invoice browser and the sales-invoices report over 100,000 invoices with lines,
// cash, transfers and card rows: the browser's first page with its totals (FormShow, then the
// totals run) against the plain count and sums of the same invoices, and sp_factrep over every
// invoice against a plain SELECT ... GROUP BY of the same per-invoice sums (the goal: at most 2
// for each), and the browser sorted by two keys over its first five pages against one plain
// ORDER BY of as many rows. Each of the three is timed in turn with its plain statement.
//   bench_invoice_browser [runs]
#include "BenchCompany.h"
#include "core/db/Connections.h"
#include "sales/invoice/browser/ser_fac.h"

#include <QCoreApplication>

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    const int n = 100000;
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname, gcod) SELECT g, 'شخص ' || g, 'آقای', 1 "
                                      "FROM generate_series(1, 500) g ON CONFLICT DO NOTHING"))
        && bench::run(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par, tava, sharh, usercode, "
                                         "timesabt, countprn) SELECT g, 1 + g % 500, '1403/' || lpad((1 + g % 12)::text, 2, '0') "
                                         "|| '/' || lpad((1 + g % 28)::text, 2, '0'), (g % 900 + 100) * 1000, (g % 7) * 100, "
                                         "(g % 900 + 100) * 1000 - (g % 7) * 100, 'فروشنده ' || g % 9, 'شرح ' || g, 1, "
                                         "'10:00:00', g % 2 FROM generate_series(1, %1) g")
                                      .arg(n))
        && bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, codanbar, meg, gey, mab) "
                                         "SELECT g / 3 + 1, g % 3 + 1, 1 + g % 50, 1, 1, 1000, 1000 FROM generate_series(0, %1) g")
                                      .arg(3 * n - 1))
        && bench::run(db, QStringLiteral("INSERT INTO kol (va, noa, n_sanad, codkol, cod_n, bed, bes, tafcode, date1) "
                                         "SELECT 'f', 's', g, -1, 1 + g % 500, 5000, 0, 55, '1403/01/01' "
                                         "FROM generate_series(1, %1, 2) g")
                                      .arg(n))
        && bench::run(db, QStringLiteral("INSERT INTO kol (va, noa, n_sanad, codkol, cod_n, bed, bes, date1) "
                                         "SELECT 'f', 'm', g, 1 + g % 500, -1003, 0, 300, '1403/01/01' "
                                         "FROM generate_series(1, %1, 3) g")
                                      .arg(n))
        && bench::run(db, QStringLiteral("INSERT INTO hav_d (noa, n_sanad, cod_b, mab) SELECT 'f', g, 1 + g % 3, 7000 "
                                         "FROM generate_series(1, %1, 4) g")
                                      .arg(n))
        && bench::run(db, QStringLiteral("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, "
                                         "karmozd, sharh, sanadcode, typesanad) SELECT 1, '1403/01/01', '10:00', g::text, 9000, "
                                         "0, 0, '', g, 'factor' FROM generate_series(1, %1, 5) g")
                                      .arg(n));
    for (const char *t : {"fact", "facto", "kol", "hav_d", "bank_kardkhan_report", "name_mo"})
        bench::run(db, QStringLiteral("VACUUM ANALYZE %1").arg(QString::fromLatin1(t)));
    if (!filled)
        return 1;
    // The browser works on the program's main connection.
    {
        QSqlDatabase main = QSqlDatabase::cloneDatabase(db, kMainConnection);
        if (!main.open())
            return 1;
        bench::run(main, QStringLiteral("SET search_path TO hesab1, public"));
    }

    // The browser: its first page (last invoices) and the totals of every listed invoice.
    const auto [browser, browserPlain] = bench::alternateMedianMs(
        runs,
        [&] {
            Tser_fac b;
            b.FormShow();
            // The totals on their worker, its own connection opened and closed with it.
            b.runTotals();
            b.waitForTotals();
            QCoreApplication::processEvents();
        },
        [&] {
            SqlRun::scalar(db, QStringLiteral("SELECT count(f.numfact), sum(f.par), sum(f.mabkol), sum(f.takh) FROM fact f "
                                              "JOIN name_mo b ON b.code = f.codename"));
        });
    // Sorted by the date down and the gross up: the first five pages, each read past the last
    // row of the one before, against one plain ORDER BY of as many rows.
    const int date = int(InvoicePageModel::fields().indexOf(QStringLiteral("date1")));
    const int gross = int(InvoicePageModel::fields().indexOf(QStringLiteral("mabkol")));
    const auto [sorted, sortedPlain] = bench::alternateMedianMs(
        runs,
        [&] {
            Tser_fac b;
            b.FormShow();
            b.row = -1;
            b.sortByColumns({{date, true}, {gross, false}});
            for (int page = 1; page < 5 && b.rows.canFetchMore({}); ++page)
                b.rows.fetchMore({});
        },
        [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT f.*, b.fname, b.name FROM fact f JOIN name_mo b ON b.code = f.codename "
                                  "ORDER BY COALESCE(f.date1, '') DESC, COALESCE(f.mabkol, 0) ASC, f.numfact ASC LIMIT 250"));
            while (q.next()) {
            }
        });
    // The report over every invoice, every row fetched.
    const auto fetchAll = [&](const QString &sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        int rows = 0;
        while (q.next())
            ++rows;
        return rows;
    };
    int reportRows = 0, plainRows = 0;
    // The same per-invoice sums from the same sources, with the buyer's and the user's names.
    const QString plainReport = QStringLiteral(
            "SELECT f.numfact, f.mabkol, f.takh, b.name, u.nameuser, l.avarez, l.keraye, l.xxx, c.mab, h.mab, ch.mab, "
            "nc.mab, cd.mab, bo.mab FROM fact f LEFT JOIN name_mo b ON b.code = f.codename "
            "LEFT JOIN userk u ON u.codeuser = f.usercode "
            "LEFT JOIN (SELECT n_sanad, sum(bes) FILTER (WHERE noa = 'm' AND cod_n = -1003) AS avarez, "
            "sum(bed) FILTER (WHERE noa = 'm' AND cod_n = -1002) AS keraye, "
            "sum(bes) FILTER (WHERE noa = 'e' AND cod_n = -1005) AS xxx FROM kol WHERE va = 'f' GROUP BY n_sanad) l "
            "ON l.n_sanad = f.numfact "
            "LEFT JOIN (SELECT n_sanad, sum(bed) AS mab FROM kol WHERE va = 'f' AND noa = 's' GROUP BY n_sanad) c "
            "ON c.n_sanad = f.numfact "
            "LEFT JOIN (SELECT n_sanad, sum(mab) AS mab FROM hav_d WHERE noa = 'f' GROUP BY n_sanad) h ON h.n_sanad = f.numfact "
            "LEFT JOIN (SELECT n_sa, sum(mab) AS mab FROM chek WHERE noa_sa = 'f' GROUP BY n_sa) ch ON ch.n_sa = f.numfact "
            "LEFT JOIN (SELECT r.idsanadforeignkey AS n, sum(q.mabcheck::numeric) AS mab FROM checkque_daryafti_resid r "
            "JOIN checkque_daryafti_action a ON a.idresid = r.idresid JOIN checkque_daryafti q ON q.idcheck = a.idcheck "
            "WHERE r.typeresid = 16 GROUP BY r.idsanadforeignkey) nc ON nc.n = f.numfact "
            "LEFT JOIN (SELECT sanadcode, sum(bed::numeric) AS mab FROM bank_kardkhan_report WHERE typesanad = 'factor' "
            "GROUP BY sanadcode) cd ON cd.sanadcode = f.numfact "
            "LEFT JOIN (SELECT n_sanad, sum(bes) AS mab FROM kol WHERE va = 'ب' AND noa = 'm' GROUP BY n_sanad) bo "
            "ON bo.n_sanad = f.numfact ORDER BY f.numfact");
    const auto [report, reportPlain] = bench::alternateMedianMs(
        runs, [&] { reportRows = fetchAll(QStringLiteral("SELECT * FROM sp_factrep()")); },
        [&] { plainRows = fetchAll(plainReport); });
    std::printf("invoices:                    %d\n", n);
    std::printf("browser first page + totals: %.3f ms (median of %d)\n", browser, runs);
    std::printf("plain count and sums:        %.3f ms\n", browserPlain);
    std::printf("ratio: %.2f\n", browser / browserPlain);
    std::printf("two keys, five pages:        %.3f ms\n", sorted);
    std::printf("plain ORDER BY, 250 rows:    %.3f ms\n", sortedPlain);
    std::printf("ratio (two keys): %.2f\n", sorted / sortedPlain);
    std::printf("sp_factrep, all rows:        %.3f ms (%d rows)\n", report, reportRows);
    std::printf("plain GROUP BY, all rows:    %.3f ms (%d rows)\n", reportPlain, plainRows);
    std::printf("ratio: %.2f\n", report / reportPlain);
    return 0;
}
