// The rial stock card over a card of 1,000,000 rows of 2,000 goods items: updatekardex's card mode
// for every goods item (with the running columns as the saves keep them, and once before they are
// written) against a window sum of the running quantity in the card's order, and the
// recomputation of the running columns (Tkard_anf.refre) against one UPDATE of megb from that
// window; then the recomputation of one item of 500 rows. Prints each and its ratio (goal: 3 or
// less each, one item under 50 ms).
//   bench_stock_card [runs]
#include "BenchCompany.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "stock/cards/CardRecompute.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // Two purchases for each sale, priced, over a year of dates and five warehouses.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO kala (code, name) SELECT g, 'کالا ' || g FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, codekala, codanbar, date1, megv, geyv, mabv, megs) "
                                         "SELECT CASE WHEN g % 3 = 0 THEN 's' ELSE 'v' END, 1 + g % 2000, 1 + g % 5, "
                                         "'1402/' || lpad((1 + g / 2000 % 12)::text, 2, '0') || '/' || lpad((1 + g % 28)::text, 2, '0'), "
                                         "CASE WHEN g % 3 = 0 THEN 0 ELSE 1 + g % 17 END, "
                                         "CASE WHEN g % 3 = 0 THEN NULL ELSE 1000 + g % 97 END, "
                                         "CASE WHEN g % 3 = 0 THEN NULL ELSE (1 + g % 17) * (1000 + g % 97) END, "
                                         "CASE WHEN g % 3 = 0 THEN 1 + g % 13 ELSE 0 END "
                                         "FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kardex_an"));
    if (!filled)
        return 1;
    const QString window = QStringLiteral("sum(COALESCE(megv, 0) - COALESCE(megs, 0)) OVER "
                                          "(PARTITION BY codekala ORDER BY date1, lower(va) DESC, num)");
    QSqlQuery q(db);
    const double reference = bench::medianMs(runs, [&] {
        q.exec(QStringLiteral("SELECT num, ") + window + QStringLiteral(" FROM kardex_an"));
        while (q.next()) {
        }
    });
    int cardRows = 0;
    const auto cardMode = [&] {
        q.exec(QStringLiteral("SELECT * FROM updatekardex(-1111, '-1111', '3')"));
        cardRows = 0;
        while (q.next())
            ++cardRows;
    };
    // Written by a writer that keeps no running columns: the card is walked whole once.
    const double walked = bench::medianMs(1, cardMode);
    // The running columns as the saves keep them, written once for every goods item.
    const double written = bench::medianMs(1, [&] {
        bench::run(db, QStringLiteral("BEGIN; SELECT kardex_write_running(stock_card_goods()); COMMIT"));
    });
    const double card = bench::medianMs(runs, cardMode);
    const double update = bench::medianMs(runs, [&] {
        bench::run(db, QStringLiteral("UPDATE kardex_an k SET megb = w.megb FROM (SELECT num, ") + window
                           + QStringLiteral(" AS megb FROM kardex_an) w WHERE k.num = w.num"));
    });
    bool ok = true;
    const double refre = bench::medianMs(runs, [&] { ok = cards::recompute(db).ok && ok; });
    const double one = bench::medianMs(std::max(runs, 5), [&] {
        Transaction t(db);
        ok = StockValuation::revalue(db, 7, StockValuation::kRefreRules) && t.commit() && ok;
    });
    std::printf("stock-card rows: 1000000, goods: 2000 (%d card rows)%s\n", cardRows, ok ? "" : " -- a recomputation failed");
    std::printf("window sum:                  %.3f ms (median of %d)\n", reference, runs);
    std::printf("card, no running columns:    %.3f ms, ratio %.2f (the whole card walked)\n", walked, walked / reference);
    std::printf("running columns written:     %.3f ms\n", written);
    std::printf("updatekardex card, all:      %.3f ms, ratio %.2f\n", card, card / reference);
    std::printf("UPDATE megb from the window: %.3f ms\n", update);
    std::printf("refre, all goods:            %.3f ms, ratio %.2f\n", refre, refre / update);
    std::printf("refre, one item of 500 rows: %.3f ms (goal under 50 ms)\n", one);
    return ok ? 0 : 1;
}
