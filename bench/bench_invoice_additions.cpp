// The per-line additions of a 2,000-line invoice with one 9 percent default row (settings 305 and
// 306 on): building the rows afresh and refreshing them, against the raw INSERT of the 2,000
// lines into the working table. Goals: under 1 s, at most 3 times the raw INSERT.
//   bench_invoice_additions [runs]
#include "BenchCompany.h"
#include "sales/additions/PerLineAdditions.h"
#include "sales/invoice/FactorTables.h"

#include <QApplication>

// Times three medians on one connection, whose temporary tables all the steps share, so their
// order matters. The insert runs leave the 2,000 lines in place, each build run empties the
// addition rows before computing them, and the refresh runs start from the rows of the last build.
// The closing count and sum describe what the last refresh left.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number; raising it to 1 leaves at least one run for each
    // median.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // The chain stops at the first failed statement, and the default row has to follow the
    // creation of its table.
    const bool made =
        bench::run(db, QStringLiteral("INSERT INTO kala (code, name, maliat) SELECT g, 'k' || g, 1 FROM generate_series(1, 50) g"))
        && bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_factordtl (") + FactorTables::factorDtl() + QStringLiteral(")"))
        && bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_tmpezafat (") + FactorTables::ezafat() + QStringLiteral(")"))
        && bench::run(db, QStringLiteral("CREATE TEMP TABLE tmp_tmpdefultezafat (") + FactorTables::defultEzafat() + QStringLiteral(")"))
        && bench::run(db, QStringLiteral("INSERT INTO tmp_tmpdefultezafat (comment, bed, bes, codkol, cod_n, cotafx, typ, taf2x) "
                                         "VALUES ('ماليات', 0, 9, 1001, 0, 0, 'ماليات', 0)"));
    if (!made)
        return 1;
    const QString lines = QStringLiteral(
        "INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, khales, takhdar, anbarcode) "
        "SELECT g, 1, 1 + g % 50, 2, 1000 + g, 2 * (1000 + g), 2 * (1000 + g), 0, 1 FROM generate_series(1, 2000) g");
    // The TRUNCATE is timed too; it keeps each run at 2,000 lines instead of adding to the last.
    const double insert = bench::medianMs(runs, [&] {
        bench::run(db, QStringLiteral("TRUNCATE tmp_factordtl"));
        bench::run(db, lines);
    });
    const PerLineAdditions::Inputs in{.discount = Money::fromWhole(30000), .divisor = Money::fromWhole(6000000)};
    const double build = bench::medianMs(runs, [&] {
        bench::run(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
        PerLineAdditions::compute(db, in);
    });
    const double refresh = bench::medianMs(runs, [&] { PerLineAdditions::compute(db, in); });
    QSqlQuery n(db);
    n.exec(QStringLiteral("SELECT count(*), sum(cost) FROM tmp_tmpezafat"));
    n.next();
    std::printf("lines: 2000, addition rows: %lld, sum %s\n", n.value(0).toLongLong(), qPrintable(n.value(1).toString()));
    std::printf("raw INSERT of the lines: %.3f ms (median of %d)\n", insert, runs);
    std::printf("per-line build:          %.3f ms (ratio %.2f)\n", build, build / insert);
    std::printf("per-line refresh:        %.3f ms (ratio %.2f)\n", refresh, refresh / insert);
    return 0;
}
