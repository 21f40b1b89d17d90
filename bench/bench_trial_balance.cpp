// The account turnover and trial balance over 10,000,000 voucher lines (mo) under 200,000
// vouchers (sa) of every kind, 500 general accounts and 5,000 detail accounts: the refresh of the
// four working tables with the date limit, then the general and the detail level, and apart the
// tree (its lines and every node), each against a plain GROUP BY codk (and one by cod) over the
// same lines joined to sa by kind, in the same run.
// Goal: at most 1.5 times the plain GROUP BYs.
//   bench_trial_balance [runs] [lines]
#include "BenchCompany.h"
#include "accounts/turnover/TurnoverQueries.h"

#include <QCoreApplication>
#include <QSqlQuery>

// Measures the turnover queries against two plain sums over the same voucher lines. The order
// matters: the accounts, vouchers and lines are loaded, the temporary working tables are created,
// and only then do the timed parts run, with the levels and the tree each filling their tables
// before querying them. Everything goes through one connection, because temporary tables are
// visible only to the session that made them. One filter serves both the levels and the tree, and
// both ratios divide by the same plain time.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A count below 1000, or text that is not a number, becomes 1000.
    const long long lines = argc > 2 ? std::max(1000LL, std::atoll(argv[2])) : 10000000LL;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // At the default count each voucher gets 50 lines and each general account 20000. Even g fills
    // bed and odd g fills bes, and only every third line has a detail account. For g = 6 the line
    // belongs to voucher 7 and general account 7, carries detail account 7 and has bed 1006, bes
    // 0.
    const bool filled =
        bench::run(db, QStringLiteral("DELETE FROM ko; DELETE FROM moe; DELETE FROM taf; DELETE FROM taf2; DELETE FROM sa; DELETE FROM mo"))
        && bench::run(db, QStringLiteral("INSERT INTO ko (code, cod, name, gko) SELECT g, g, 'کل ' || g, 1 FROM generate_series(1, 500) g"))
        && bench::run(db, QStringLiteral("INSERT INTO moe (code, coko, como, sharh) SELECT g, 1 + g % 500, g, 'معين ' || g FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO taf (code, cota, sharh, codgtaf) SELECT g, g, 'تفصيلي ' || g, 0 FROM generate_series(1, 5000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO sa (code, date1, va, mab, stepsabt) SELECT g, '1402/' || lpad((1 + g % 12)::text, 2, '0') || '/' "
                                         "|| lpad((1 + g % 28)::text, 2, '0'), (ARRAY['a','B','c','h','g','i','e','f','m','d','s','p'])[1 + g % 12], 0, 0 "
                                         "FROM generate_series(1, 200000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO mo (num, date1, codk, codm, cod, taf2, bed, bes) "
                                         "SELECT 1 + g % 200000, '1402/' || lpad((1 + (g % 200000) % 12)::text, 2, '0') || '/' "
                                         "|| lpad((1 + (g % 200000) % 28)::text, 2, '0'), 1 + g % 500, 1 + g % 2000, "
                                         "CASE WHEN g % 3 = 0 THEN 1 + g % 5000 END, 0, "
                                         "CASE WHEN g % 2 = 0 THEN 1000 + g % 97 ELSE 0 END, CASE WHEN g % 2 = 1 THEN 1000 + g % 97 ELSE 0 END "
                                         "FROM generate_series(1, %1) g").arg(lines))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE"));
    if (!filled)
        return 1;
    // Names and columns come from the turnover code itself, so the tables here follow a change
    // made there.
    for (const QString &name : turnover::workingTableNames())
        if (!bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_%1 (%2)").arg(name, turnover::workingTableColumns())))
            return 1;
    if (!bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_treetempmo (%1)").arg(turnover::treeLinesColumns()))
        || !bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_%1 (%2)").arg(turnover::countedLinesTable(), turnover::countedLinesColumns()))
        || !bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_g_hesab AS SELECT 1 AS id_ghesab, 1 AS has")))
        return 1;
    QSqlQuery q(db);
    // Reads every row, so fetching is timed along with the query. Values bind in list order; after
    // a failed exec the message goes to stderr, next() returns false and the run goes on.
    const auto drain = [&](const QString &sql, const QVariantList &values = {}) {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        while (q.next()) {
        }
    };
    // Ten of the twelve kinds loaded above pass: m and d are left out, and b is listed but not
    // loaded. Voucher 8 gets m, so the plain sums skip its lines.
    const QString kinds = QStringLiteral("'{a,b,B,c,h,s,p,g,i,e,f}'::text[]");
    const double plain = bench::medianMs(runs, [&] {
        drain(QStringLiteral("SELECT m.codk, sum(m.bed), sum(m.bes) FROM mo m JOIN sa s ON s.code = m.num WHERE s.va = ANY(%1) GROUP BY m.codk").arg(kinds));
        drain(QStringLiteral("SELECT m.cod, sum(m.bed), sum(m.bes) FROM mo m JOIN sa s ON s.code = m.num WHERE s.va = ANY(%1) GROUP BY m.cod").arg(kinds));
    });
    // Dates are zero-padded text of fixed width, so they compare in calendar order. The plain sums
    // above take no date limit.
    turnover::LineFilter filter;
    filter.dateLimit = true;
    filter.fromDate = QStringLiteral("1402/04/01");
    filter.toDate = QStringLiteral("1402/09/30");
    turnover::LevelOptions general, detail;
    general.tab = detail.tab = 0;
    detail.linkSubsidiary = false;
    detail.aggregateDetail = true;
    // Each run overwrites these, so they hold the last run's split and need not add up to the
    // median.
    double refreshMs = 0, levelsMs = 0;
    const double timed = bench::medianMs(runs, [&] {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!turnover::fillWorkingTables(db, filter, &error))
            std::fprintf(stderr, "refresh: %s\n", qPrintable(error));
        refreshMs = t.nsecsElapsed() / 1e6;
        t.restart();
        for (const auto &[level, options] : {std::pair{turnover::General, general}, std::pair{turnover::Detail, detail}}) {
            const turnover::LevelQuery lq = turnover::levelQuery(level, options);
            drain(lq.sql, lq.values);
        }
        levelsMs = t.nsecsElapsed() / 1e6;
    });
    double treeFillMs = 0;
    const double tree = bench::medianMs(runs, [&] {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!turnover::fillTreeLines(db, filter, &error))
            std::fprintf(stderr, "tree: %s\n", qPrintable(error));
        treeFillMs = t.nsecsElapsed() / 1e6;
        drain(turnover::treeQuery().sql);
    });
    std::printf("voucher lines: %lld under 200000 vouchers\n", lines);
    std::printf("plain GROUP BY codk + cod: %.1f ms (median of %d)\n", plain, runs);
    std::printf("refresh + general + detail: %.1f ms (median of %d; last run: refresh %.1f, levels %.1f)\n", timed, runs, refreshMs,
                levelsMs);
    // With 4000 ms plain, 5600 ms gives 1.40, within the goal; the exit code is 0 either way.
    std::printf("ratio: %.2f (goal 1.5)\n", timed / plain);
    std::printf("tree (lines and nodes): %.1f ms (median of %d; last run: lines %.1f)\n", tree, runs, treeFillMs);
    std::printf("tree ratio: %.2f (goal 1.5)\n", tree / plain);
    return 0;
}
