// Every goods item's stock copy (kalakol) over a stock card of 1,000,000 rows, against a plain
// GROUP BY of the card's quantities; prints both and the ratio.
//   bench_stock_on_hand [runs]
#include "BenchCompany.h"
#include "core/db/StockLookups.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // 2,000 goods items (a fifth of them counted in whole units, half with a second unit), 1,000,000
    // movements in and out over five warehouses.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO vahed (code, name, type) VALUES (1, 'عدد', 1), (2, 'کيلو', 0)"))
        && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, v1, joz) SELECT g, 'کالا ' || g, "
                                         "CASE WHEN g % 5 = 0 THEN 1 ELSE 2 END, CASE WHEN g % 2 = 0 THEN 12 ELSE 0 END "
                                         "FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, codekala, codanbar, date1, megv, megs) "
                                         "SELECT CASE WHEN g % 3 = 0 THEN 's' ELSE 'v' END, 1 + g % 2000, 1 + g % 5, '1402/01/01', "
                                         "CASE WHEN g % 3 = 0 THEN 0 ELSE (g % 17) * 1.5 END, "
                                         "CASE WHEN g % 3 = 0 THEN (g % 13) * 1.25 ELSE 0 END "
                                         "FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kardex_an"));
    if (!filled)
        return 1;
    QSqlQuery group(db);
    const double plain = bench::medianMs(runs, [&] {
        group.exec(QStringLiteral("SELECT codekala, sum(megv) - sum(megs) FROM kardex_an GROUP BY codekala"));
        while (group.next()) {
        }
    });
    const double kalakol = bench::medianMs(runs, [&] { StockLookups::kalakol(db); });
    std::printf("stock-card rows: 1000000, goods: 2000\n");
    std::printf("plain GROUP BY:  %.3f ms (median of %d)\n", plain, runs);
    std::printf("kalakol:         %.3f ms (median of %d)\n", kalakol, runs);
    std::printf("ratio:           %.2f\n", kalakol / plain);
    return 0;
}
