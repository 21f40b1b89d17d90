// The account tree over a chart of 50,000 detail and 200,000 second-level accounts (with 1,000
// general and 5,000 subsidiary accounts): both trees loaded as the window opens, against one plain
// SELECT per table of the same rows and columns, read whole. Prints the medians and the ratio;
// the keys-only rebuild of the detail tree beside it.
//   bench_account_tree [runs]
#include "BenchCompany.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "core/db/Connections.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// Fills a throwaway company with a large chart of accounts, then times three jobs in turn on one
// connection: plain reads of the six account tables, FormShow(), which loads both trees, and the
// re-read of the detail keys. The rows are written through the bench connection and committed
// before a second connection, registered under the main name, is opened for the window. The
// medians are then set against the plain reads. A failed setup ends with exit code 1 and no
// figures.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number counts as 0 in atoi and is raised to 1, so the medians below have
    // at least one timing to pick from.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // The order follows the keys: moe reads the codes given to ko, and taf2 those given to taf,
    // and the chain stops at the first failure. The groups get ids 101 to 200 and 101 + g % 100
    // stays in that range (g = 99 gives 200, g = 100 gives 101), so codgtaf > 100 finds the 50,000
    // new detail accounts, times 4 for 200,000.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO ko (cod, name, gko) SELECT g, 'کل ' || g, "
                                      "(SELECT min(id_ghesab) FROM g_hesab) + g % 9 FROM generate_series(100, 1099) g"))
        && bench::run(db, QStringLiteral("INSERT INTO moe (coko, como, sharh) SELECT k.code, s, 'معين ' || s FROM ko k, "
                                         "generate_series(1, 5) s WHERE k.cod >= 100"))
        && bench::run(db, QStringLiteral("INSERT INTO g_taf (id_gtaf, nam_gtaf, va) SELECT 100 + g, 'گروه ' || g, 0 "
                                         "FROM generate_series(1, 100) g"))
        && bench::run(db, QStringLiteral("INSERT INTO taf (cota, sharh, como, codgtaf) SELECT g, 'تفصيلي ' || g, 0, 101 + g % 100 "
                                         "FROM generate_series(1, 50000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO taf2 (cotaf2, sharh, codtaf) SELECT s, 'دوم ' || s, t.code FROM taf t, "
                                         "generate_series(1, 4) s WHERE t.codgtaf > 100"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE g_hesab, ko, moe, g_taf, taf, taf2"));
    if (!filled)
        return 1;
    // The window works on the main connection.
    {
        // A clone copies the settings but is neither open nor on the same session, so it is opened
        // and given its search_path here. The handle goes out of scope, while the connection stays
        // registered under its name.
        QSqlDatabase main = QSqlDatabase::cloneDatabase(db, kMainConnection);
        if (!main.open() || !bench::run(main, QStringLiteral("SET search_path TO hesab1, public")))
            return 1;
    }
    QSqlDatabase main = mainConnection();
    const QStringList plainSql = {
        QStringLiteral("SELECT id_ghesab, code_ghesab, nam_ghesab FROM g_hesab"), QStringLiteral("SELECT gko, code, cod, name FROM ko"),
        QStringLiteral("SELECT coko, code, como, sharh FROM moe"), QStringLiteral("SELECT id_gtaf, nam_gtaf FROM g_taf"),
        QStringLiteral("SELECT codgtaf, code, cota, sharh FROM taf"), QStringLiteral("SELECT codtaf, codetaf2, cotaf2, sharh FROM taf2")};
    const auto plain = [&] {
        for (const QString &sql : plainSql) {
            QSqlQuery q(main);
            // Forward-only spares the query from caching rows that are read just once.
            q.setForwardOnly(true);
            q.exec(sql);
            // Each value is fetched, not only each row, so the plain side also pays for turning
            // columns into QVariants.
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
        }
    };
    TFrm_GrohHesabha tree;
    // One untimed round of both, so that first-time costs such as cold caches stay out of the
    // samples.
    plain();
    tree.FormShow();
    // Interleaved, so that the machine's load weighs on the three alike.
    std::vector<double> plains, trees, keys;
    const auto ms = [](const std::function<void()> &work) {
        QElapsedTimer t;
        t.start();
        work();
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (int r = 0; r < runs; ++r) {
        plains.push_back(ms(plain));
        trees.push_back(ms([&] { tree.FormShow(); }));
        keys.push_back(ms([&] { tree.QueryToTreeView_GTaf_array(); }));
    }
    // Takes a copy, so sorting leaves the samples in their order. With an even count it picks the
    // upper middle: of 4 timings, the third smallest.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double plainMs = median(plains), treeMs = median(trees), keysMs = median(keys);
    std::printf("nodes: %d in the account tree, %d in the detail tree\n", tree.TreeView1.nodeCount(), tree.TreeViewGTaf.nodeCount());
    std::printf("plain SELECT per table:   %.3f ms (median of %d)\n", plainMs, runs);
    std::printf("both trees loaded:        %.3f ms  ratio %.2f (goal <= 2)\n", treeMs, treeMs / plainMs);
    std::printf("detail keys read again:   %.3f ms  ratio %.2f\n", keysMs, keysMs / plainMs);
    return 0;
}
