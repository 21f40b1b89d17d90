// Storing a production run of 20 materials, each over a stock card of 5,000 rows with the running
// columns as the saves keep them: RunStorage::store against the same run written by hand, one
// mode-'6' recount per material for its cost and one multi-row INSERT per table of its rows, in
// one transaction. Prints both and the ratio (goal: 1.5 or less).
//   bench_production_run [runs]
#include "BenchCompany.h"
#include "production/RunStorage.h"

#include <QApplication>
#include <QStringList>

namespace {
// The fill's SQL writes these sizes out as literals: 100000 card rows over goods 1 + g % 20 gives
// 20 cards of 100000 / 20 = 5,000 rows. The formula's lines and the kartex INSERT below also count
// to 20, so a change here must be made there as well.
constexpr int kMaterials = 20, kRows = 5000;
// Later than every card row, whose dates all lie in 1402, so by date the run's rows come at the
// end of each card.
const QString kDate = QStringLiteral("1403/06/01");
}

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number gives 0, which max raises to 1, so the median below has at
    // least one timing to pick from.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // Goods 1 to 20 bought twice for each sale over a year; the product 100; formula 1 takes
    // 0.5 of each material a unit and pays person 5 a wage.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO kala (code, name, mogod) SELECT g, 'کالا ' || g, 0 FROM generate_series(1, 20) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, mogod) VALUES (100, 'محصول', 0)"))
        && bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name) VALUES (5, 'کارگر')"))
        && bench::run(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'انبار')"))
        && bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, codekala, codanbar, date1, megv, geyv, mabv, megs, numfk) "
                                         "SELECT CASE WHEN g % 3 = 0 THEN 's' ELSE 'v' END, 1 + g % 20, 1, "
                                         "'1402/' || lpad((1 + g / 20 % 12)::text, 2, '0') || '/' || lpad((1 + g % 28)::text, 2, '0'), "
                                         "CASE WHEN g % 3 = 0 THEN 0 ELSE 2 + g % 7 END, "
                                         "CASE WHEN g % 3 = 0 THEN NULL ELSE 1000 + g % 97 END, "
                                         "CASE WHEN g % 3 = 0 THEN NULL ELSE (2 + g % 7) * (1000 + g % 97) END, "
                                         "CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END, g "
                                         "FROM generate_series(1, 100000) g"))
        && bench::run(db, QStringLiteral("UPDATE kala k SET mogod = s.q, kardex_balance = s.q FROM (SELECT codekala, "
                                         "sum(megv) - sum(megs) AS q FROM kardex_an GROUP BY codekala) s WHERE s.codekala = k.code"))
        && bench::run(db, QStringLiteral("INSERT INTO tol (code, codk, sharh) VALUES (1, 100, 'فرمول')"))
        && bench::run(db, QStringLiteral("INSERT INTO ktol (codt, codk, meg, numanbar) SELECT 1, g, 0.5, 1 FROM generate_series(1, 20) g"))
        && bench::run(db, QStringLiteral("INSERT INTO ktol_sh (codt, codeshakhs, price, sharh) VALUES (1, 5, 250, 'مونتاژ')"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kardex_an"))
        && bench::run(db, QStringLiteral("BEGIN; SELECT kardex_write_running(stock_card_goods()); COMMIT"));
    if (!filled)
        return 1;

    // Carries the first failure through every step to the exit code. The timings still go on after
    // one.
    bool ok = true;
    RunStorage::Run run;
    run.date = kDate;
    run.formula = 1;
    run.quantity = 4;
    run.productWarehouse = 1;
    // Computed once and outside the timings. The size check catches a formula that was not read in
    // full, which would leave store with less work than the hand-written side.
    ok = RunStorage::compute(db, run) && run.materials.size() == kMaterials;
    // Each timing from the same card: the runs written before are removed and the running
    // columns written again, untimed.
    const auto reset = [&] {
        // The call stands left of && ok, so the reset runs even after an earlier failure. The last
        // three tables can be emptied whole because the fill inserts nothing into them itself.
        ok = bench::run(db, QStringLiteral("BEGIN; DELETE FROM kardex_an WHERE va IN ('T', 't'); DELETE FROM kol; "
                                           "DELETE FROM kartex; DELETE FROM tole; "
                                           "SELECT kardex_write_running(stock_card_goods()); COMMIT"))
             && ok;
    };
    const auto timed = [&](const std::function<void()> &work) {
        std::vector<double> ms;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            reset();
            timer.restart();
            work();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // The middle of the sorted timings: index 3 of 7, and for an even count the upper of the
        // two middle ones.
        return ms[ms.size() / 2];
    };
    const double stored = timed([&] {
        // A fresh copy for each repetition, so nothing store may change in it reaches the next
        // one.
        RunStorage::Run r = run;
        ok = RunStorage::store(db, r, false).ok() && ok;
    });

    // The same run by hand: each material's cost from its recount, then one INSERT per table.
    const double byHand = timed([&] {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("BEGIN")) && ok;
        QStringList costs;
        for (int g = 1; g <= kMaterials; ++g) {
            // count(*) runs the recount to its end but sends back a single row. Its figures are
            // then read from tmp_kardex_result, so this call must come before the next.
            ok = q.exec(QStringLiteral("SELECT count(*) FROM updatekardex(%1, '%2', '6', -1111)").arg(g).arg(kDate)) && ok;
            // The cost is that of the row with the highest keyfield. COALESCE around the subquery
            // yields 0 when there is no row, so q.next() finds a row whenever the statement
            // succeeds.
            ok = q.exec(QStringLiteral("SELECT COALESCE((SELECT round(geyb, 3) FROM tmp_kardex_result WHERE codekala = %1 "
                                       "ORDER BY keyfield DESC LIMIT 1), 0)").arg(g))
                 && q.next() && ok;
            costs << QStringLiteral("(%1, %2)").arg(g).arg(q.value(0).toString());
        }
        // The returned code ties the rows of the other three tables to this run. It is read before
        // q is used again, as the next exec discards the result.
        ok = q.exec(QStringLiteral("INSERT INTO tole (date1, codk, tedad, sharh, gey, va) VALUES ('%1', 1, 4, '', 0, 0) RETURNING code")
                        .arg(kDate))
             && q.next() && ok;
        const QString code = q.value(0).toString();
        // The costs become an inline table, such as VALUES (1, 1040.5),(2, 1051), that the next
        // two INSERTs read. In both, arg() binds to the literal alone and never touches this text.
        const QString c = QStringLiteral("WITH c(g, cost) AS (VALUES %1) ").arg(costs.join(QLatin1Char(',')));
        // Four units at 0.5 each take 2 of every material out, at cost * 2, and bring 4 of product
        // 100 in: 21 rows.
        ok = q.exec(c + QStringLiteral("INSERT INTO kardex_an (va, numfk, codekala, codanbar, codename, date1, sharh, megv, geyv, mabv, megs, geys, mabs) "
                                       "SELECT 't', %1, g, 1, -11, '%2', 'x', 0, 0, 0, 2, cost, cost * 2 FROM c "
                                       "UNION ALL SELECT 'T', %1, 100, 1, -11, '%2', 'x', 4, 0, 0, 0, 0, 0")
                            .arg(code, kDate))
             && ok;
        // 22 rows: one per material, one for the product, and the wage of person 5, 250 * 4 =
        // 1000.
        ok = q.exec(c + QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, cod_n, mah, date1, sharh, bed, bes) "
                                       "SELECT 'T', %1, 'k', g, -11, '~', '%2', 'x', 0, cost * 2 FROM c "
                                       "UNION ALL SELECT 'T', %1, 'k', 100, -11, '~', '%2', 'x', 0, 0 "
                                       "UNION ALL SELECT 'T', %1, 'm', 5, -11, '~', '%2', 'x', 0, 1000")
                            .arg(code, kDate))
             && ok;
        ok = q.exec(QStringLiteral("INSERT INTO kartex (date1, codekala, megv, megs, numsanad, noesanad) "
                                   "SELECT '%2', g, 0, 2, %1, 'T' FROM generate_series(1, 20) g UNION ALL SELECT '%2', 100, 4, 0, %1, 'A'")
                        .arg(code, kDate))
             && ok;
        // The commit is part of the timed work. After a failed statement PostgreSQL ends the
        // transaction with a rollback and COMMIT itself reports no error, so only ok still shows
        // the failure.
        ok = q.exec(QStringLiteral("COMMIT")) && ok;
    });
    // The one-minute average, taken after both sides have run, or 0 where the system gives none.
    const double load = [] {
        double l[3] = {0, 0, 0};
        return getloadavg(l, 3) > 0 ? l[0] : 0.0;
    }();
    std::printf("production run: %d materials over cards of %d rows (load average %.1f)%s\n", kMaterials, kRows, load,
                ok ? "" : " -- a write failed");
    std::printf("by hand (recount per material, one INSERT per table): %.3f ms (median of %d)\n", byHand, runs);
    std::printf("RunStorage::store:                                    %.3f ms, ratio %.2f (goal 1.5 or less)\n", stored,
                stored / byHand);
    // Only a failed step gives exit code 1. A ratio above the goal is printed but does not change
    // the code.
    return ok ? 0 : 1;
}
