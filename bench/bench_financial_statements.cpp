// The financial statements over 1,000,000 ledger lines (kol), 1,000,000 stock-card rows (kardex_an)
// of 2,000 goods and 200,000 sales lines (facto), with 200,000 voucher lines (mo): the profit and
// loss statement in all dates and in a range, the period balance sheet and the detail ledger's
// load. In the same run the plain GROUP BYs of the same sums, a window-sum valuation of the stock
// card and a plain SELECT of the ledger's join. Goals: the sums without valuation at most 1.5
// times the GROUP BYs; each statement at most 3 times the GROUP BYs plus the window sum; the
// ledger's load at most 1.5 times the plain SELECT. The statements are timed on the stock card as
// the saves keep it (its running columns written); the first statement on the card as the bulk
// load leaves it (no running columns: the valuation walks the whole card) is timed once apart.
//   bench_financial_statements [runs]
#include "BenchCompany.h"
#include "accounts/financial/BalanceSheet.h"
#include "accounts/financial/ProfitLoss.h"
#include "accounts/ledger/uzarb.h"

#include <QApplication>
#include <QSqlQuery>

// Times each statement against plain reads of the same tables in one process, so the printed
// ratios compare like with like. The work runs in a fixed order: fill the tables, take the
// reference medians, time the sums, compute one profit and loss statement before the running
// columns are written, write them, then time the repeated statements. The flag ok gathers the
// results of the compute, write and load calls and decides the exit code.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi and is raised to 1, so a median has at least one
    // run behind it.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // SQL text for a date derived from the row number g. QString::arg fills only %1, and the
    // doubled percent signs become the modulo operator in dated(). With spread 2000, g = 2005
    // gives month 1 + 5 % 12 = 06 and day 1 + 2005 % 28 = 18, so '1402/06/18'. The zero padding
    // makes text order equal date order.
    const QString date = QStringLiteral("'1402/' || lpad((1 + g %% %1 %% 12)::text, 2, '0') || '/' || lpad((1 + g %% 28)::text, 2, '0')");
    // The spread decides how many months the rows reach. With spread 1, g % 1 is 0 and the month
    // is 01 for each row, so the documents dated that way lie before the range timed below, while
    // the stock card and the ledger spread over the year.
    const auto dated = [&](int spread) { return date.arg(spread).replace(QStringLiteral("%%"), QStringLiteral("%")); };
    // The inserts are chained with &&, so the first failure skips the rest. In the stock card
    // every third row is an 's' row with only a quantity in megs; the others carry megv, geyv and
    // their product: g = 4 gives 5 at 1004, so 5020, and g = 3 gives megs 4. The running columns
    // are not filled here, which the first valuation below depends on. VACUUM ANALYZE comes last
    // so that the planner's statistics describe the filled tables.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO kala (code, name, mogod_f, geya) SELECT g, 'کالا ' || g, g % 7, 1000 FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, codekala, codanbar, date1, megv, geyv, mabv, megs, codename) "
                                         "SELECT CASE WHEN g % 3 = 0 THEN 's' ELSE 'v' END, 1 + g % 2000, 1 + g % 5, ")
                                 + dated(2000)
                                 + QStringLiteral(", CASE WHEN g % 3 = 0 THEN 0 ELSE 1 + g % 17 END, "
                                                  "CASE WHEN g % 3 = 0 THEN NULL ELSE 1000 + g % 97 END, "
                                                  "CASE WHEN g % 3 = 0 THEN NULL ELSE (1 + g % 17) * (1000 + g % 97) END, "
                                                  "CASE WHEN g % 3 = 0 THEN 1 + g % 13 ELSE 0 END, g % 50 FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO fact (numfact, date1) SELECT g, ") + dated(1)
                              + QStringLiteral(" FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, mab) "
                                         "SELECT 1 + g % 20000, g, 1 + g % 2000, 1 + g % 5, 1000 + g % 997 FROM generate_series(1, 200000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO list_kharid (numkh, date1) SELECT g, ") + dated(1)
                              + QStringLiteral(" FROM generate_series(1, 5000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kharid_f (numkh, radif, codekala, meg, mab, tol, kera) "
                                         "SELECT 1 + g % 5000, g, 1 + g % 2000, 2, 5000, g % 3, g % 11 FROM generate_series(1, 50000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes) "
                                         "SELECT (ARRAY['m', 'h', 's', 'd', 'e', 'E'])[1 + g % 6], 1 + g % 500, "
                                         "(ARRAY['f', 'n', 'r', 'k', 'T', '1', 'h', 'a'])[1 + g % 8], g % 20000, "
                                         "CASE WHEN g % 17 = 0 THEN -1006 ELSE 0 END, ")
                              + dated(1000)
                              + QStringLiteral(", CASE WHEN g % 2 = 0 THEN 100 + g % 900 ELSE 0 END, "
                                               "CASE WHEN g % 2 = 1 THEN 100 + g % 900 ELSE 0 END FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO dara (code, date1, mab) SELECT g, ") + dated(1)
                              + QStringLiteral(", 100 FROM generate_series(1, 10000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO ko (code, cod, name) SELECT 90000 + g, 90000 + g, 'کل ' || g FROM generate_series(1, 100) g"))
        && bench::run(db, QStringLiteral("INSERT INTO sa (code, date1, va) SELECT g, ") + dated(1)
                              + QStringLiteral(", 'a' FROM generate_series(1, 50000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO mo (num, codk, sharh, bed, bes) SELECT 1 + g % 50000, 90001 + g % 100, 'شرح ' || g, "
                                         "CASE WHEN g % 2 = 0 THEN 1000 ELSE 0 END, CASE WHEN g % 2 = 1 THEN 1000 ELSE 0 END "
                                         "FROM generate_series(1, 200000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name) SELECT g, 'شخص ' || g FROM generate_series(1, 500) g "
                                         "ON CONFLICT DO NOTHING"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE"));
    if (!filled)
        return 1;
    QSqlQuery q(db);
    // Reads a result to its end and discards the rows, so the time covers fetching as well as
    // execution.
    const auto drain = [&](const QString &sql) {
        q.exec(sql);
        while (q.next()) {
        }
    };
    // The same sums, each table grouped once.
    const double groupBys = bench::medianMs(runs, [&] {
        drain(QStringLiteral("SELECT noa, va, sum(bed), sum(bes) FROM kol GROUP BY noa, va"));
        drain(QStringLiteral("SELECT sum(mab) FROM facto WHERE codekala > 0"));
        // The cast binds to mab alone, so the product and its sum are computed in double
        // precision.
        drain(QStringLiteral("SELECT sum(mab), sum(kera), sum(tol * mab::double precision) FROM kharid_f"));
        drain(QStringLiteral("SELECT sum(mabkol) FROM l_bargf"));
        drain(QStringLiteral("SELECT sum(mabkol) FROM l_bargkh"));
        drain(QStringLiteral("SELECT sum(mab) FROM dara"));
    });
    const double window = bench::medianMs(runs, [&] {
        // A running quantity per goods item, with one output row for each card row. num settles
        // the order of rows that share a date.
        drain(QStringLiteral("SELECT codekala, sum(COALESCE(megv, 0) - COALESCE(megs, 0)) OVER (PARTITION BY codekala ORDER BY date1, num) "
                             "FROM kardex_an"));
    });
    // Base for the ledger load further down: here the rows are fetched and dropped, there they are
    // put into a list of Row.
    const double plainLedger = bench::medianMs(runs, [&] { drain(Tfrmrepzarb::linesStatement()); });

    QSqlQuery s(db);
    // The statement without a range has no dates to bind and is executed directly; only its first
    // row is read.
    const double sumsAll = bench::medianMs(runs, [&] {
        s.exec(profitloss::sumsStatement(false));
        s.next();
    });
    const double sumsRange = bench::medianMs(runs, [&] {
        // Preparing is inside the timed part, so each run pays for it too. The two placeholders
        // are positional: the first date must be bound before the last one.
        s.prepare(profitloss::sumsStatement(true));
        s.addBindValue(QStringLiteral("1402/03/01"));
        s.addBindValue(QStringLiteral("1402/05/31"));
        s.exec();
        s.next();
    });
    bool ok = true;
    profitloss::Request all;
    all.fiscalStart = QStringLiteral("1402/01/01");
    // Copied from the request for all dates, so it keeps the same fiscalStart and differs only in
    // the range.
    profitloss::Request range = all;
    range.allDates = false;
    range.d1 = QStringLiteral("1402/03/01");
    // The generated days stop at 28, so an end on day 31 takes in the whole fifth month.
    range.d2 = QStringLiteral("1402/05/31");
    // Filled by a writer that keeps no running columns: the valuation walks the card whole once.
    const double soodCold = bench::medianMs(1, [&] { ok = profitloss::compute(db, all).ok && ok; });
    // Must stay between the single cold computation above and the repeated ones below: earlier,
    // the cold figure would no longer measure a card without running columns; later, the repeated
    // runs would not start from a written card. It runs once, since a second pass would find the
    // columns already filled.
    const double written = bench::medianMs(1, [&] {
        ok = bench::run(db, QStringLiteral("BEGIN; SELECT kardex_write_running(stock_card_goods()); COMMIT")) && ok;
    });
    // The call stands left of && so that it still runs after an earlier failure; with ok first,
    // the short circuit would skip the work and the median would time nothing.
    const double soodAll = bench::medianMs(runs, [&] { ok = profitloss::compute(db, all).ok && ok; });
    const double soodRange = bench::medianMs(runs, [&] { ok = profitloss::compute(db, range).ok && ok; });
    balancesheet::Request period;
    const double dore = bench::medianMs(runs, [&] {
        // The outcome is kept in a variable because its error text is printed for each failing run
        // before the result goes into ok.
        const balancesheet::Outcome o = balancesheet::compute(db, period);
        if (!o.ok)
            std::printf("teraz_dore failed: %s\n", qPrintable(o.error));
        ok = o.ok && ok;
    });
    // Declared outside the timed lambda so that the number of rows can be printed after the last
    // load.
    QList<Tfrmrepzarb::Row> rows;
    const double ledger = bench::medianMs(runs, [&] { ok = Tfrmrepzarb::load(db, rows) && ok; });

    // The sum of two separately measured medians, used as the base for the full statements. With
    // 400 ms of GROUP BYs and 800 ms of window sum the base is 1200 ms, and a statement of 3000 ms
    // prints ratio 2.50, within the goal of 3.
    const double floor = groupBys + window;
    std::printf("rows: kol 1000000, kardex_an 1000000, facto 200000, mo 200000 (ledger rows %d)%s\n", int(rows.size()),
                ok ? "" : " -- a statement failed");
    std::printf("GROUP BYs of the same sums:   %9.1f ms (median of %d)\n", groupBys, runs);
    std::printf("window-sum valuation:         %9.1f ms\n", window);
    std::printf("plain SELECT of the ledger:   %9.1f ms\n", plainLedger);
    std::printf("sums, all dates:              %9.1f ms  ratio %.2f to the GROUP BYs (goal <= 1.5)\n", sumsAll, sumsAll / groupBys);
    std::printf("sums, range:                  %9.1f ms  ratio %.2f to the GROUP BYs (goal <= 1.5)\n", sumsRange, sumsRange / groupBys);
    // Divided by the same base as the later runs, so the two ratios show what the written running
    // columns save. It has no goal.
    std::printf("hesab_sood, card not walked:  %9.1f ms  ratio %.2f (once, before the running columns)\n", soodCold, soodCold / floor);
    std::printf("running columns written:      %9.1f ms  (once, every goods item)\n", written);
    std::printf("hesab_sood (all dates):       %9.1f ms  ratio %.2f to GROUP BYs + window (goal <= 3)\n", soodAll, soodAll / floor);
    std::printf("hesab_sood1 (range):          %9.1f ms  ratio %.2f to GROUP BYs + window (goal <= 3)\n", soodRange, soodRange / floor);
    std::printf("teraz_dore:                   %9.1f ms  ratio %.2f to GROUP BYs + window (goal <= 3)\n", dore, dore / floor);
    std::printf("ledger load:                  %9.1f ms  ratio %.2f to the plain SELECT (goal <= 1.5)\n", ledger, ledger / plainLedger);
    // The goals are only printed: a ratio above its goal still exits with 0, while a failure
    // recorded in ok exits with 1.
    return ok ? 0 : 1;
}
