// The pro-forma's save as F2 runs it, unseen (Save_kharid: its checks, the totals and per-line
// additions recomputed, the header, lines and additions in one transaction, the list read back),
// for new sale pro-formas of 50 and 2,000 taxable lines with a 9 percent addition row each,
// against one multi-row INSERT per table (header, lines, additions) in one committed transaction.
// Goals: a ratio of at most 2 at 50 lines, 2,000 lines under 1 s. The company holds 2,000 goods
// and 200 stored pro-formas of 50 lines each.
//   bench_proforma_save [runs]
#include "BenchCompany.h"
#include "BenchProgram.h"
#include "core/db/Connections.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/pishfa.h"
#include "support/SettingsAndFlags.h"

#include <QApplication>

namespace {

constexpr int kGoods = 2000, kStored = 200, kStoredLines = 50;

bool fillCompany(QSqlDatabase &db)
{
    return bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname, gcod) VALUES (10, 'رضايي', 'آقای', 1)"))
           && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, ekh, gcod, v1, v2, active, maliat, gey) "
                                            "SELECT g, 'کالا ' || g, 'ک' || g, 1, 1, 0, 1, 1, 1000 + g FROM generate_series(1, %1) g")
                                 .arg(kGoods))
           // The per-line default of a sale: 9 percent.
           && bench::run(db, QStringLiteral("INSERT INTO kol (va, n_sanad, cod_n, sharh, bed, bes, codkol, bag) "
                                            "VALUES ('ض', 1, 0, 'ماليات', 0, 9, 0, 1)"))
           && bench::run(db, QStringLiteral("INSERT INTO l_pishf (codnlp, datelp, sharhlp, mablp, codf, takhfif, avarez, factid, va) "
                                            "SELECT 10, '1403/01/15', 'پيشين', 50000, -100, 0, 0, 0, 0 FROM generate_series(1, %1)")
                                 .arg(kStored))
           && bench::run(db, QStringLiteral("INSERT INTO pishf (codlp_, radif, codekala, meg, countkala, gey, takh, tol, arz, codeanbar, "
                                            "codearz, arzy, sharh) SELECT p.codlp, r, r, 1, 0, 1000, 0, 0, 0, 1, 0, 0, '' "
                                            "FROM l_pishf p, generate_series(1, %1) r").arg(kStoredLines))
           && bench::run(db, QStringLiteral("INSERT INTO pishf_ezafatsatri (id_pishf, id_radif, comment, cost, percent, hesabcode, "
                                            "tafcode, taf2, type) SELECT codlp_, radif, 'ماليات', 90, 9, 0, 0, 0, 'مالیات' FROM pishf"))
           && bench::run(db, QStringLiteral("VACUUM ANALYZE l_pishf, pishf, pishf_ezafatsatri"));
}

// A new pro-forma in the entry view: the person, `lines` goods lines, their additions built.
bool enter(Tpishfa &f, QSqlDatabase &db, int lines)
{
    f.BitBtn6Click();
    if (f.listShown)
        return false;
    f.cod_n = QStringLiteral("10");
    f.cod_nExit();
    f.sharh = QStringLiteral("پيشنهاد قيمت");
    // As every route does before a document's first line: the line numbers start at 1.
    f.resetPISHlist();
    bench::run(db, QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                       + QStringLiteral(" (kalacode, meg1, meg2, gey, takhfif_dar, takh_mab, tol, arz, comment, anbarcode, codearz, arzy) "
                                        "SELECT g, 1 + g % 3, 0, 1000 + g, g % 5, 0, 0, 0, NULL, 1, 0, 0 FROM generate_series(1, %1) g")
                             .arg(lines));
    f.mohasebetakhfif();
    return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM ") + ProformaStore::kLineAdditions).toInt() == lines;
}

// The same header, lines and additions written by hand, one INSERT each, committed.
void plainInsert(QSqlDatabase &db, int lines)
{
    QStringList rows, additions;
    for (int i = 1; i <= lines; ++i) {
        rows << QStringLiteral("(currval(pg_get_serial_sequence('l_pishf', 'codlp')), %1, %1, %2, 0, %3, %4, 0, 0, 1, 0, 0, '')")
                    .arg(i).arg(1 + i % 3).arg(1000 + i).arg(i % 5);
        additions << QStringLiteral("(currval(pg_get_serial_sequence('l_pishf', 'codlp')), %1, 'ماليات', %2, 9, 0, 0, 0, 'مالیات')")
                         .arg(i).arg((1000 + i) * 9 / 100);
    }
    bench::run(db, QStringLiteral("BEGIN"));
    bench::run(db, QStringLiteral("INSERT INTO l_pishf (codnlp, datelp, sharhlp, mablp, codf, tavasot, takhfif, avarez, factid, va, "
                                  "visitor, vtaf2, mabvisit, codearz, arzy) VALUES (10, '1403/01/15', 'پيشنهاد قيمت', 1000000, -100, '', "
                                  "1000, 0, 0, 0, 0, 0, 0, 0, 0) RETURNING codlp"));
    bench::run(db, QStringLiteral("INSERT INTO pishf (codlp_, radif, codekala, meg, countkala, gey, takh, tol, arz, codeanbar, codearz, "
                                  "arzy, sharh) VALUES ") + rows.join(QLatin1Char(',')));
    bench::run(db, QStringLiteral("INSERT INTO pishf_ezafatsatri (id_pishf, id_radif, comment, cost, percent, hesabcode, tafcode, taf2, "
                                  "type) VALUES ") + additions.join(QLatin1Char(',')));
    bench::run(db, QStringLiteral("COMMIT"));
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Program program;
    if (!program.started)
        return 2;
    QSqlDatabase db = mainConnection();
    // New and the second number; per-line additions of sales offered and ticked.
    kdtest::setFlags({333, 334, 744});
    kdtest::setSetting(676, QStringLiteral("1"));
    kdtest::setSetting(677, QStringLiteral("1"));
    if (!fillCompany(db))
        return 3;
    std::printf("stored: %d pro-formas of %d lines with their additions\n", kStored, kStoredLines);
    Tpishfa f;
    f.TabControl1 = 0;
    f.FormShow();
    for (const int lines : {50, 2000}) {
        std::vector<double> saves;
        bool stored = true;
        for (int i = 0; i < runs; ++i) {
            if (!enter(f, db, lines)) {
                std::fprintf(stderr, "the lines' additions were not built\n");
                return 4;
            }
            saves.push_back(bench::medianMs(1, [&] { stored = f.Save_kharid() && stored; }));
        }
        std::sort(saves.begin(), saves.end());
        const double save = saves[saves.size() / 2];
        const double plain = bench::medianMs(runs, [&] { plainInsert(db, lines); });
        if (!stored) {
            std::fprintf(stderr, "a save was refused\n");
            return 5;
        }
        // Where the time goes: the totals recomputed, the store alone, the list read back.
        if (!enter(f, db, lines))
            return 4;
        const double totals = bench::medianMs(runs, [&] { f.mohasebetakhfif(); });
        ProformaStore::Header h{.kind = 0, .person = 10, .date = QStringLiteral("1403/01/15"), .description = f.sharh,
                                .gross = f.gross(), .discount = f.percentDiscounts()};
        const double store = bench::medianMs(runs, [&] { stored = ProformaStore::save(db, h).number > 0 && stored; });
        const double list = bench::medianMs(runs, [&] { f.loadList(1); });
        f.BitBtn5Click();
        std::printf("%4d lines: Save_kharid %.2f ms, plain INSERTs %.2f ms; ratio %.2f (median of %d)\n"
                    "            of which the totals %.2f ms, the store %.2f ms (ratio %.2f), the list read back %.2f ms\n",
                    lines, save, plain, save / plain, runs, totals, store, store / plain, list);
    }
    return 0;
}
