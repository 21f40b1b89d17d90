// The dispatch note's save as F2 runs it, unseen: a 50-line note over 50 goods items of a company
// with history (100 goods items with 10,000 stock movements each, 1,000,000 kardex_an rows). The
// save to its commit (checks under the goods' locks, the average cost of each item, lines, stock
// rows, audit) and the recount of the goods' stock copies (kalakol) after it are timed apart; the
// goal is under 1 s for both together. A plain GROUP BY of the card's quantities in the same run
// is printed beside them.
//   bench_dispatch_save [runs]
#include "BenchCompany.h"
#include "HistoryCompany.h"
#include "app/Startup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/StockServices.h"
#include "core/ui/FarsiMessageDialog.h"
#include "stock/dispatch/AnbarReceiptForushGet_FRM.h"
#include "support/CompanyFixture.h"
#include "support/SettingsAndFlags.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    kdtest::TestDatabase history(kdtest::Contents::Company);
    if (!bench::fill(history, true))
        return 1;
    kdtest::TestInstallation inst(&history);
    if (!startKavorDusem() || !kdtest::logInWithoutForm(1))
        return 2;
    session().SoftwareType = 0;
    // The stock checks on, negative stock allowed: every line is checked in the save.
    kdtest::setFlags({763, 764});
    FarsiMessageHook::set([](const FarsiMessageHook::Request &) { return 1; });
    QSqlDatabase db = mainConnection();

    QSqlQuery group(db);
    const double plain = bench::medianMs(runs, [&] {
        group.exec(QStringLiteral("SELECT codekala, sum(megv) - sum(megs) FROM kardex_an GROUP BY codekala"));
        while (group.next()) {
        }
    });
    // A new note the first time, then the same note saved again (its rows rewritten).
    TAnbarReceiptForushGet_FRM note;
    note.New(arfmNew);
    note.PerCode = QStringLiteral("5");
    note.PerCodeExit();
    note.Date = QStringLiteral("1403/01/15");
    for (int i = 1; i <= 50; ++i)
        note.appendLine({.KalaCode = i, .Meg1 = 1, .AnbarCode = 1, .Cost1 = QStringLiteral("1500")});
    if (!note.Check_Save()) {
        std::fprintf(stderr, "checks refused\n");
        return 3;
    }
    bool stored = true;
    const double save = bench::medianMs(runs, [&] { stored = note.Store() && stored; });
    const double kalakol = bench::medianMs(runs, [&] { TStockServices::kalakol(); });
    if (!stored) {
        std::fprintf(stderr, "save refused\n");
        return 4;
    }
    std::printf("stock-card rows: 1000000, goods: %d, note lines: 50\n", bench::kHistoryGoods);
    std::printf("plain GROUP BY:         %.2f ms (median of %d)\n", plain, runs);
    std::printf("save to commit:         %.2f ms, ratio %.2f\n", save, save / plain);
    std::printf("kalakol:                %.2f ms, ratio %.2f\n", kalakol, kalakol / plain);
    std::printf("together:               %.2f ms, %.2f of the 1000 ms goal\n", save + kalakol, (save + kalakol) / 1000.0);
    return 0;
}
