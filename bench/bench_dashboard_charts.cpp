// The dashboard's two charts (the ten best customers over fact, the ten best-selling goods over
// facto) over 1,000,000 invoice lines, each against the plain GROUP BY ... LIMIT 10 of its table,
// in the same run; prints the timings and the ratios.
//   bench_dashboard_charts [runs]
#include "BenchCompany.h"
#include "core/SidePanels.h"

#include <QApplication>

// Fills a throwaway company with invoices and their lines, then takes the median time of each
// chart's function and of a bare top-ten query over the same table. Each pair is measured back to
// back on one connection, the plain query first, and the ratio tells how much the chart adds to
// the grouping itself. A company or fill that fails ends the run with exit code 1.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    bench::Company company;
    if (!company.ok())
        return 1;
    // In the fills, the bigint cast keeps g * 104729 from overflowing: at g = 1,000,000 it is
    // about 105 billion. Neither multiplier shares a factor with its modulus, so the rows spread
    // evenly: 50 invoices per person and 200 lines per goods item.
    QSqlDatabase &db = company.db();
    // 2,000 persons, 5,000 goods, 100,000 invoices of ten lines each.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, fname, name) SELECT g, 'آقای', 'شخص ' || g FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kala (code, name) SELECT g, 'کالای ' || g FROM generate_series(1, 5000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO fact (numfact, codename, mabkol) "
                                         "SELECT g, 1 + (g::bigint * 7919) % 2000, (g % 997) * 1000.5 FROM generate_series(1, 100000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO facto (numfact, codekala, mab) "
                                         "SELECT 1 + g / 10, 1 + (g::bigint * 104729) % 5000, (g % 1009) * 250.25 FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE fact"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE facto"));
    if (!filled)
        return 1;
    // Steps through the rows without reading their values; LIMIT 10 keeps that part small beside
    // the grouping.
    auto plain = [&](const char *sql) {
        return bench::medianMs(runs, [&] {
            QSqlQuery q(db);
            q.exec(QString::fromLatin1(sql));
            while (q.next()) {
            }
        });
    };
    const double plainCustomers = plain("SELECT codename, sum(mabkol) AS su FROM fact GROUP BY codename ORDER BY su DESC LIMIT 10");
    const double customers = bench::medianMs(runs, [&] { Dashboard::bestCustomers(db); });
    const double plainGoods = plain("SELECT codekala, sum(mab) AS su FROM facto GROUP BY codekala ORDER BY su DESC LIMIT 10");
    const double goods = bench::medianMs(runs, [&] { Dashboard::bestGoods(db); });
    std::printf("invoices: 100000, lines: 1000000\n");
    std::printf("plain customers GROUP BY: %.3f ms, qry_diagram_namemo: %.3f ms, ratio %.2f (median of %d)\n",
                plainCustomers, customers, customers / plainCustomers, runs);
    std::printf("plain goods GROUP BY:     %.3f ms, Qry_Diagram_Kala:   %.3f ms, ratio %.2f (median of %d)\n",
                plainGoods, goods, goods / plainGoods, runs);
    return 0;
}
