// The expense window's list over a ledger of 1,000,000 rows, a tenth of them expense lines (a
// third entered in the expense window with their payer lines, the others of transfers, purchase
// invoices and vouchers with lines of their documents beside them): the list statement with how
// each line was paid, against a plain SELECT of the same expense lines joined to their codes.
// Prints the medians and the ratios (the list also as the window reads it into its lines).
//   bench_expense_list [runs]
#include "BenchCompany.h"
#include "treasury/expenses/ExpenseLines.h"

#include <QApplication>
#include <QSqlError>

namespace {

void readAll(QSqlQuery &q, const QVariant &value = {})
{
    if (value.isValid())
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // Rows in groups of ten: position 9 the expense line, 8 its payer line for an entry of the
    // expense window, 0-7 lines of the same document for the other kinds (persons, cash, banks,
    // incomes in turn).
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname) SELECT g, 'شخص ' || g, 'نام' FROM generate_series(1, 5000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO hazen (code, sharh, mab, moe) SELECT g, 'هزينه ' || g, 0, 0 FROM generate_series(1, 200) g"))
        && bench::run(db, QStringLiteral("INSERT INTO bank (code, name) SELECT g, 'بانک ' || g FROM generate_series(1, 20) g"))
        && bench::run(db, QStringLiteral("INSERT INTO l_dar (code, sharh, mab, moe) SELECT g, 'درآمد ' || g, 0, 0 FROM generate_series(1, 50) g"))
        && bench::run(db, QStringLiteral("INSERT INTO taf (code, cota, sharh, como, va) VALUES (970, 970, 'صندوقها', 0, 7)"))
        && bench::run(db, QStringLiteral("INSERT INTO taf2 (codetaf2, cotaf2, sharh, codtaf) SELECT g, g, 'صندوق ' || g, 970 FROM generate_series(1, 10) g"))
        // An autovacuum's analyze of the fresh rows would hold back the VACUUM below, leaving the
        // pages not all-visible and every probe of the list a heap fetch: an old ledger has none.
        && bench::run(db, QStringLiteral("ALTER TABLE kol SET (autovacuum_enabled = false)"))
        // The test cluster commits without waiting for the log; the VACUUM below sets no hint bit
        // (and so marks no page all-visible) on rows whose commit is not yet on disk.
        && bench::run(db, QStringLiteral("SET synchronous_commit = on"))
        && bench::run(db, QStringLiteral("SET session_replication_role = replica"))
        && bench::run(db, QStringLiteral(
                              "INSERT INTO kol (num_kol, noa, codkol, va, n_sanad, cod_n, date1, bed, bes, sharh, tafcode, percent) "
                              "SELECT g, "
                              "  CASE WHEN p = 9 THEN 'h' WHEN p = 8 AND k < 2 THEN (ARRAY['m','s'])[1 + k] "
                              "       ELSE (ARRAY['m','s','d','e'])[1 + p % 4] END, "
                              "  CASE WHEN p = 9 THEN 1 + grp % 200 WHEN p = 8 AND k = 0 THEN 1 + grp % 5000 "
                              "       WHEN p % 4 = 0 THEN 1 + (grp + p) % 5000 WHEN p % 4 = 1 THEN 1 WHEN p % 4 = 2 THEN 1 + grp % 20 "
                              "       ELSE 1 + grp % 50 END, "
                              "  CASE WHEN k < 2 AND p >= 8 THEN 'h' WHEN k < 2 THEN 'a' ELSE (ARRAY['t','8','r','S'])[k - 1] END, "
                              "  CASE WHEN p = 9 AND k < 2 THEN g - 1 WHEN p = 8 AND k < 2 THEN 0 ELSE grp END, "
                              "  CASE WHEN p >= 8 AND k < 2 THEN -1 ELSE 0 END, "
                              "  to_char(1395 + grp % 10, 'FM0000') || '/' || to_char(1 + grp % 12, 'FM00') || '/' || to_char(1 + grp % 28, 'FM00'), "
                              "  CASE WHEN p = 9 THEN 1000 + grp % 977 ELSE 0 END, CASE WHEN p = 9 THEN 0 ELSE 1000 + grp % 977 END, "
                              "  'سطر ' || g, CASE WHEN p % 4 = 1 OR (p = 8 AND k = 1) THEN 1 + grp % 10 ELSE 0 END, 1 "
                              "FROM (SELECT g, (g - 1) / 10 AS grp, (g - 1) % 10 AS p, ((g - 1) / 10) % 6 AS k "
                              "      FROM generate_series(1, 1000000) g) s"))
        && bench::run(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('kol', 'num_kol'), 1000000)"))
        && bench::run(db, QStringLiteral("SET session_replication_role = origin"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kol"))
        && bench::run(db, QStringLiteral("RESET synchronous_commit"))
        && bench::run(db, QStringLiteral("ANALYZE hazen, name_mo, taf2, taf, bank, l_dar, fact, karmoz"));
    if (!filled)
        return 1;

    QSqlQuery plain(db), list(db);
    plain.setForwardOnly(true);
    list.setForwardOnly(true);
    plain.prepare(QStringLiteral("SELECT k.*, z.code, z.sharh AS sharh_1, z.mab, z.moe, z.codtaf FROM kol k "
                                 "JOIN hazen z ON z.code = k.codkol WHERE k.noa = 'h' AND (? OR k.codkol > 0) ORDER BY k.date1, k.num_kol"));
    list.prepare(ExpenseLines::statement());
    // Warm both once.
    readAll(plain, false);
    readAll(list, false);
    const double plainMs = bench::medianMs(runs, [&] { readAll(plain, false); });
    const double listMs = bench::medianMs(runs, [&] { readAll(list, false); });
    // As the window reads it: the rows into the list's lines, the amounts formatted.
    QList<ExpenseLine> lines;
    const double loadMs = bench::medianMs(runs, [&] { ExpenseLines::load(db, false, lines); });

    if (qEnvironmentVariableIsSet("KD_BENCH_EXPLAIN")) {
        QSqlQuery e(db);
        QString sql = ExpenseLines::statement();
        sql.replace(QStringLiteral("(? OR"), QStringLiteral("(false OR"));
        if (!e.exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + sql))
            std::printf("%s\n", qPrintable(e.lastError().text()));
        while (e.next())
            std::printf("%s\n", qPrintable(e.value(0).toString()));
    }
    QSqlQuery n(db);
    n.exec(QStringLiteral("SELECT (SELECT count(*) FROM kol), (SELECT count(*) FROM kol WHERE noa = 'h')"));
    n.next();
    std::printf("ledger rows: %lld, expense lines: %lld\n", n.value(0).toLongLong(), n.value(1).toLongLong());
    std::printf("plain SELECT with codes:  %.3f ms (median of %d)\n", plainMs, runs);
    std::printf("expense list (sql1):      %.3f ms  ratio %.2f (goal <= 2)\n", listMs, listMs / plainMs);
    std::printf("the list read as lines:   %.3f ms  ratio %.2f\n", loadMs, loadMs / plainMs);
    return 0;
}
