// The fast sales invoice's save as F2 runs it: Tfactor_fast::save_fact, unseen, from its checks to
// the commit (number, receipts, savesellfactor_fast with its stock recount, the event, the stored
// balances), for 50 and 2,000 lines, against one multi-row INSERT per table of the same rows
// (fact, facto, kol, kardex_an, event) in one transaction, timed in turn with it. The reference's
// rows name goods items of their own (code + 1,000): its stock rows carry no running columns, and
// on the saves' goods they would make each next save value them first. Then one quick
// line registered (btnsabtClick: insert_fast_fact and the totals) on an invoice of 500 lines.
// Three rounds; the medians of all rounds are printed with their ratios.
// With "stocked" every goods item has bought stock first (one receipt of 1,000,000 at 800, its
// running columns set), as a shop's goods have; without it the goods were never bought and every
// sale is priced short of stock.
//   bench_fast_invoice_save [runs per round] [stocked]
#include "BenchCompany.h"
#include "HistoryCompany.h"
#include "app/Startup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "sales/fast/factor_fast.h"
#include "support/CompanyFixture.h"
#include "support/SettingsAndFlags.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <map>

namespace {

using bench::exec;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A shown fast invoice of buyer 5 with `lines` goods lines already in its table.
std::unique_ptr<Tfactor_fast> invoiceOf(int lines)
{
    auto f = std::make_unique<Tfactor_fast>();
    factor_fast = f.get();
    f->FormShow();
    f->edit_date = QStringLiteral("1403/02/01");
    f->cod_n = QStringLiteral("5");
    f->cod_nExit();
    // The lines as insert_fast_fact leaves them, written at once: the set-up is not timed.
    exec(mainConnection(), QStringLiteral("INSERT INTO tmp_fast_fact_dtl (radif, n_anbar, n_kala, meg, n_vahed, gey, mab, codekala, "
                                          "codanbar, sharh, zarf, darvizitor, arz, num_fish, num_scale, dartakh, mabtakh) "
                                          "SELECT g, 'انبار مرکزی', 'کالا ' || (1 + g % 500), 1 + g % 3, 'عدد', 1000, (1 + g % 3) * 1000, "
                                          "1 + g % 500, 1, NULL, 0, 0, 0, 0, 0, 0, 0 FROM generate_series(1, %1) g")
                                   .arg(lines));
    f->dar_n = QStringLiteral("500");
    f->dar_nExit();
    f->man_man();
    f->test_save = false;
    return f;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const bool stocked = argc > 2 && QByteArray(argv[2]) == "stocked";
    kdtest::TestDatabase database(kdtest::Contents::Company);
    if (!bench::fill(database, false))
        return 1;
    kdtest::TestInstallation inst(&database);
    if (!startKavorDusem() || !kdtest::logInWithoutForm(1))
        return 2;
    session().SoftwareType = 0;
    CurrentUserFlags.fill('0');
    kdtest::setFlags({17, 19, 20, 138, 200, 255, 392});
    kdtest::setFlag(144, true);
    kdtest::setSetting(484, "1");
    FarsiMessageHook::set([](const FarsiMessageHook::Request &) { return 1; });
    QSqlDatabase db = mainConnection();
    exec(db, QStringLiteral("INSERT INTO kala (code, name, gcod, joz, v1, active, gey) "
                            "SELECT g, 'کالا ' || g, 1, 1, 1, 1, 1000 FROM generate_series(1001, 1500) g"));
    if (stocked
        && !(exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, "
                                     "megs, geys, mabs, codanbar) SELECT 'v', 1, 6, code, '1403/01/01', 'x', 1000000, 800, "
                                     "800000000, 0, 0, 0, 1 FROM kala"))
             && exec(db, QStringLiteral("UPDATE kardex_an SET megb = megv, geyb = geyv, mabb = mabv WHERE va = 'v'"))))
        return 3;
    std::map<int, std::vector<double>> save, toCommit, raw;
    QElapsedTimer clock;
    double committedAt = 0;
    Tfactor_fast::afterCommit = [&] { committedAt = clock.nsecsElapsed() / 1e6; };
    std::vector<double> registered;
    int rawNumber = 900000000;
    for (int round = 0; round < 3; ++round) {
        for (const int lines : {50, 2000}) {
            for (int r = 0; r < runs; ++r) {
                auto f = invoiceOf(lines);
                clock.start();
                if (!f->save_fact())
                    std::fprintf(stderr, "save refused\n");
                save[lines].push_back(clock.nsecsElapsed() / 1e6);
                toCommit[lines].push_back(committedAt);
                QElapsedTimer timer;
                factor_fast = nullptr;
                f.reset();

                // The same rows as plain multi-row inserts, numbered past the saved invoices.
                const QString n = QString::number(++rawNumber);
                exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS raw_lines (radif integer, codekala integer, "
                                        "meg double precision, gey numeric, mab numeric, codanbar integer)"));
                exec(db, QStringLiteral("TRUNCATE raw_lines"));
                exec(db, QStringLiteral("INSERT INTO raw_lines SELECT g, 1001 + g % 500, 1 + g % 3, 1000, (1 + g % 3) * 1000, 1 "
                                        "FROM generate_series(1, %1) g")
                             .arg(lines));
                timer.restart();
                exec(db, QStringLiteral("BEGIN"));
                exec(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol) VALUES (%1, 5, '1403/02/01', 1)").arg(n));
                exec(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, codanbar) "
                                        "SELECT %1, radif, codekala, meg, gey, mab, codanbar FROM raw_lines").arg(n));
                exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) VALUES "
                                        "(5, '~', 'm', 'f', %1, 5, '1403/02/01', 1, 0, 'x'), (-1, '~', 's', 'f', %1, 5, "
                                        "'1403/02/01', 500, 0, 'x'), (5, '~', 'm', 'f', %1, 5, '1403/02/01', 0, 500, 'x')").arg(n));
                exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megs, codanbar) "
                                        "SELECT 's', %1, 5, codekala, '1403/02/01', 'x', meg, codanbar FROM raw_lines").arg(n));
                exec(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')").arg(n));
                exec(db, QStringLiteral("COMMIT"));
                raw[lines].push_back(timer.nsecsElapsed() / 1e6);
                bench::recountReference(db, QStringLiteral("codekala"));
            }
        }
        // One quick line over 500: the code, the quantity, the register.
        for (int r = 0; r < runs; ++r) {
            auto f = invoiceOf(500);
            f->EDTCOD = QStringLiteral("7");
            f->EDTCODExit();
            f->edtmeg = QStringLiteral("2");
            QElapsedTimer timer;
            timer.start();
            f->btnsabtClick();
            registered.push_back(timer.nsecsElapsed() / 1e6);
            if (f->lineCount() != 501)
                std::fprintf(stderr, "line not registered\n");
            factor_fast = nullptr;
        }
    }
    std::printf("%s\n", stocked ? "goods bought first" : "goods never bought");
    for (const auto &[lines, s] : save) {
        const double a = median(toCommit[lines]), whole = median(s), b = median(raw[lines]);
        std::printf("lines %d: save_fact to its commit %.2f ms (with the notices after it %.2f ms), raw inserts %.2f ms, "
                    "ratio %.2f (medians of 3 rounds x %d)\n",
                    lines, a, whole, b, a / b, runs);
    }
    std::printf("one quick line registered over 500 lines: %.2f ms (median of %zu)\n", median(registered), registered.size());
    return 0;
}
