// Every goods item's stock copy (kalakol) and the stock-on-hand list (spanbarmojoodi, all
// warehouses and one) over a stock card of 1,000,000 rows, against a plain GROUP BY of the card's
// quantities in the same run; prints each and its ratio (goal for the list: 1.5 or less).
//   bench_stock_on_hand [runs]
#include "BenchCompany.h"
#include "core/db/StockLookups.h"
#include "stock/onhand/StockOnHand.h"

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
    QList<onhand::Row> rows;
    const double all = bench::medianMs(runs, [&] { onhand::load(db, onhand::Query{}, rows); });
    const int allRows = int(rows.size());
    onhand::Query one;
    one.anbar = 3;
    const double warehouse = bench::medianMs(runs, [&] { onhand::load(db, one, rows); });
    std::printf("stock-card rows: 1000000, goods: 2000\n");
    std::printf("plain GROUP BY:             %.3f ms (median of %d)\n", plain, runs);
    std::printf("kalakol:                    %.3f ms, ratio %.2f\n", kalakol, kalakol / plain);
    std::printf("spanbarmojoodi, all:        %.3f ms, ratio %.2f (%d rows)\n", all, all / plain, allRows);
    std::printf("spanbarmojoodi, warehouse:  %.3f ms, ratio %.2f (%d rows)\n", warehouse, warehouse / plain, int(rows.size()));
    return 0;
}
