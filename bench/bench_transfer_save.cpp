// The transfer note's save as F2 runs it, unseen: its checks and its transaction (header, the
// 'E' and 'e' rows deleted and inserted with the identifier copies), for notes of 50 and 2,000
// lines, against one multi-row INSERT of the same header and stock rows in one transaction. The
// company holds 2,000 goods items with 100 stock rows each (200,000 kardex_an rows); the goal is a
// ratio of at most 2. Each note is saved new once, then the medians are of saving it again.
//   bench_transfer_save [runs]
#include "BenchCompany.h"
#include "BenchProgram.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "stock/documents/entegalan.h"

#include <QApplication>

namespace {

constexpr int kGoods = 2000, kRowsPerGoods = 100;

bool fillCompany(QSqlDatabase &db)
{
    return bench::run(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'انبار مرکزی'), (2, 'انبار شمال')"))
           && bench::run(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد')"))
           && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, ekh, gcod, v1, v2, active) "
                                            "SELECT g, 'کالا ' || g, 'ک' || g, 1, 1, 0, 1 FROM generate_series(1, %1) g").arg(kGoods))
           && bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, megv, megs, codanbar) "
                                            "SELECT 'v', r, 5, g, '1402/01/01', 10, 0, 1 FROM generate_series(1, %1) g, "
                                            "generate_series(1, %2) r").arg(kGoods).arg(kRowsPerGoods))
           && bench::run(db, QStringLiteral("VACUUM ANALYZE kardex_an"));
}

// The same header and stock rows written by hand: one INSERT of the header, one of all the rows.
void plainInsert(QSqlDatabase &db, int lines, int number)
{
    QStringList rows;
    for (const char *kind : {"e", "E"})
        for (int i = 1; i <= lines; ++i)
            rows << QStringLiteral("('%1', %2, -12, %3, '1403/01/15', 'حواله انتقالي (%2)', %4, 0, 0, %5, 0, 0, %6, %3)")
                        .arg(QString::fromLatin1(kind)).arg(number).arg(i)
                        .arg(kind[0] == 'e' ? 1 : 0).arg(kind[0] == 'e' ? 0 : 1).arg(kind[0] == 'e' ? 2 : 1);
    bench::run(db, QStringLiteral("BEGIN"));
    bench::run(db, QStringLiteral("INSERT INTO entegalanbar (code, codanbars, codanbarv, date1, sharh) VALUES (%1, 1, 2, '1403/01/15', 'x')")
                       .arg(number));
    bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs, "
                                  "codanbar, radifkardex) VALUES ") + rows.join(QLatin1Char(',')));
    bench::run(db, QStringLiteral("ROLLBACK"));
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
    if (!fillCompany(db))
        return 3;
    std::printf("stock-card rows: %d, goods: %d; the stock checked (right 924): %s, negative allowed (925): %s\n", kGoods * kRowsPerGoods,
                kGoods, Permissions::allowed(924) ? "yes" : "no", Permissions::allowed(925) ? "yes" : "no");
    for (const int lines : {50, 2000}) {
        Tentegalan note;
        note.edit_date = QStringLiteral("1403/01/15");
        note.Edit6 = QStringLiteral("انتقال");
        // The lines as the list reads a stored note back: goods, names, warehouses, the stock shown.
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO tmp_tmp_tmpente (id, codekala, meg, meg2, fanbar, lanbar, namekala, nameekhtesar, v1title, "
                              "fanbarname, lanbarname, mogod_fanbar) SELECT g, g, 1, 0, 1, 2, 'کالا ' || g, 'ک' || g, 'عدد', "
                              "'انبار مرکزی', 'انبار شمال', 1000 FROM generate_series(1, %1) g").arg(lines));
        if (!note.Check_Save() || !note.Store()) {
            std::fprintf(stderr, "the first save was refused\n");
            return 4;
        }
        bool stored = true;
        const double checks = bench::medianMs(runs, [&] { stored = note.Check_Save() && stored; });
        const double save = bench::medianMs(runs, [&] { stored = note.Store() && stored; });
        const double plain = bench::medianMs(runs, [&] { plainInsert(db, lines, 900000 + lines); });
        if (!stored) {
            std::fprintf(stderr, "a save was refused\n");
            return 5;
        }
        std::printf("%4d lines: checks %.2f ms, save to commit %.2f ms, plain INSERT %.2f ms; "
                    "save/plain %.2f, checks and save/plain %.2f (median of %d)\n",
                    lines, checks, save, plain, save / plain, (checks + save) / plain, runs);
    }
    return 0;
}
