// The sales invoice's save as the save button runs it: Tfactor::save_fact, unseen, with its checks
// and its whole transaction (posting procedure, payments, stored balances), for 50 and 2,000
// lines, against one multi-row INSERT per table of the same rows (header, lines, kol, kardex_an,
// audit) in one transaction, timed in turn with it. Then the 50-line save on a company with
// history (100 goods items with 10,000 stock movements each, 1,000,000 kardex_an rows; 1,000,000
// kol rows, 100,000 of them the buyer's) against the empty company's. Each company runs in a
// process of its own with the program started on it; the two alternate for three rounds, and the
// medians of all rounds are printed with their ratios.
//   bench_invoice_save [runs per round]
#include "BenchCompany.h"
#include "app/Startup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "sales/invoice/factor.h"
#include "support/CompanyFixture.h"
#include "support/SettingsAndFlags.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <map>
#include <sys/wait.h>

namespace {

constexpr int kHistoryGoods = 100;

// A statement as it is, unprepared (SET and several statements in one text go too).
bool exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return false;
}

// Goods, the buyer and, for the history company, the movements and ledger rows; written with the
// triggers off, then the stored balances and running columns set once from what was written.
bool fill(kdtest::TestDatabase &database, bool history)
{
    QSqlDatabase db = database.connect(QStringLiteral("fill"));
    bool ok = exec(db, QStringLiteral("SET search_path TO hesab1, public"))
              && exec(db, QStringLiteral("DELETE FROM vahed; INSERT INTO vahed (code, name, type) VALUES (1, 'عدد', 1)"))
              && exec(db, QStringLiteral("DELETE FROM anbar; INSERT INTO anbar (code, name) VALUES (1, 'انبار مرکزی')"))
              && exec(db, QStringLiteral("DELETE FROM kala; INSERT INTO kala (code, name, gcod, joz, v1, active, gey) "
                                         "SELECT g, 'کالا ' || g, 1, 1, 1, 1, 1000 FROM generate_series(1, 500) g"))
              && exec(db, QStringLiteral("DELETE FROM name_mo; INSERT INTO name_mo (code, name, fname, gcod) "
                                         "SELECT g, 'خریدار ' || g, 'آقای', 1 FROM generate_series(5, 1004) g"));
    if (ok && history) {
        ok = exec(db, QStringLiteral("SET session_replication_role = replica"))
             // Per goods item a purchase of 3 and a sale of 1 in turn, about 28 a day over a year.
             && exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, "
                                        "megs, geys, mabs, codanbar) "
                                        "SELECT CASE WHEN i % 2 = 1 THEN 'v' ELSE 's' END, i, 6, g, "
                                        "'1402/' || lpad((1 + (i - 1) / 28 / 30)::text, 2, '0') || '/' "
                                        "|| lpad((1 + (i - 1) / 28 % 30)::text, 2, '0'), 'x', "
                                        "CASE WHEN i % 2 = 1 THEN 3 ELSE 0 END, 1000, CASE WHEN i % 2 = 1 THEN 3000 ELSE 0 END, "
                                        "CASE WHEN i % 2 = 1 THEN 0 ELSE 1 END, 0, 0, 1 "
                                        "FROM generate_series(1, %1) g, generate_series(1, 10000) i ORDER BY g, i")
                                 .arg(kHistoryGoods))
             && exec(db, QStringLiteral("UPDATE kardex_an k SET megb = w.q, geyb = 1000, mabb = w.q * 1000 FROM ("
                                        "SELECT num, sum(COALESCE(megv, 0) - COALESCE(megs, 0)) OVER (PARTITION BY codekala "
                                        "ORDER BY date1, kardex_walk_class(va, megv, megs, 'u'), num) AS q FROM kardex_an) w "
                                        "WHERE k.num = w.num"))
             // Vouchers' person rows: 100,000 of the buyer's, the rest spread over the others.
             && exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) "
                                        "SELECT CASE WHEN i <= 100000 THEN 5 ELSE 6 + i % 999 END, '~', 'm', 'S', i / 10, 0, "
                                        "'1402/' || lpad((1 + i % 360 / 30)::text, 2, '0') || '/' || lpad((1 + i % 30)::text, 2, '0'), "
                                        "CASE WHEN i % 2 = 0 THEN 1000 ELSE 0 END, CASE WHEN i % 2 = 1 THEN 400 ELSE 0 END, 'x' "
                                        "FROM generate_series(1, 1000000) i"))
             && exec(db, QStringLiteral("SET session_replication_role = origin"))
             && exec(db, QStringLiteral("UPDATE kala k SET kardex_balance = s.q, mogod = round(s.q) FROM (SELECT codekala, "
                                        "sum(COALESCE(megv, 0)::numeric) - sum(COALESCE(megs, 0)::numeric) AS q FROM kardex_an "
                                        "GROUP BY codekala) s WHERE s.codekala = k.code"))
             && exec(db, QStringLiteral("SELECT spname_mo_update_one_person(code) FROM name_mo"))
             && exec(db, QStringLiteral("VACUUM ANALYZE kardex_an"))
             && exec(db, QStringLiteral("VACUUM ANALYZE kol"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

struct Timing {
    double save = 0, raw = 0;
};

// One round on one company, in a child process: the program started on the database, `runs`
// saves of each size interleaved with the raw inserts; medians written to `out`.
[[noreturn]] void round(kdtest::TestDatabase &database, const QList<int> &sizes, int goods, int runs, int out)
{
    kdtest::TestInstallation inst(&database);
    if (!startKavorDusem() || !kdtest::logInWithoutForm(1))
        ::_exit(2);
    SoftwareType = 0;
    TradeMenuCode = 1;
    FactorCallerCode = 1;
    CurrentUserFlags.fill('0');
    kdtest::setFlags({17, 18, 19, 20, 138, 200, 255, 309, 310});
    kdtest::setFlag(144, true);
    Tfactor::NewInvoicePauseMs = 0;
    FarsiMessageHook::set([](const FarsiMessageHook::Request &) { return 1; });
    QSqlDatabase db = mainConnection();
    int raw = 900000000 + ::getpid() % 1000 * 10000;
    for (const int lines : sizes) {
        std::vector<double> saves, raws;
        for (int r = 0; r < runs; ++r) {
            auto f = std::make_unique<Tfactor>();
            factor = f.get();
            f->edit_date = QStringLiteral("1403/02/01");
            f->cod_n = QStringLiteral("5");
            f->cod_nChange();
            f->cod_nExit();
            f->idmoein = 1;
            exec(db, QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, khales, "
                                    "anbarcode, comment) SELECT g, 1, 1 + g % %2, 'کالا ' || g, 1 + g % 3, 1000, "
                                    "(1 + g % 3) * 1000, (1 + g % 3) * 1000, 1, '' FROM generate_series(1, %1) g")
                         .arg(lines)
                         .arg(goods));
            f->dar_n = QStringLiteral("500");
            f->SetSeprator();
            f->test_save = false;
            f->mohasebetakhfif();
            f->man_mah();
            f->man_man();
            QElapsedTimer timer;
            timer.start();
            if (!f->save_fact())
                std::fprintf(stderr, "save refused\n");
            saves.push_back(timer.nsecsElapsed() / 1e6);
            factor = nullptr;
            f.reset();

            // The same rows as plain multi-row inserts, numbered past the saved invoices.
            const QString n = QString::number(++raw);
            exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS raw_lines (id integer, kalacode integer, meg double precision, "
                                    "gey numeric, mabkol numeric, anbarcode integer, comment varchar(500))"));
            exec(db, QStringLiteral("TRUNCATE raw_lines"));
            exec(db, QStringLiteral("INSERT INTO raw_lines (id, kalacode, meg, gey, mabkol, anbarcode, comment) SELECT g, 1 + g % %2, "
                                    "1 + g % 3, 1000, (1 + g % 3) * 1000, 1, '' FROM generate_series(1, %1) g")
                         .arg(lines)
                         .arg(goods));
            timer.restart();
            exec(db, QStringLiteral("BEGIN"));
            exec(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol) VALUES (%1, 5, '1403/02/01', 1)").arg(n));
            exec(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, codanbar, sharh) "
                                    "SELECT %1, id, kalacode, meg, gey, mabkol, anbarcode, comment FROM raw_lines").arg(n));
            exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) VALUES "
                                    "(5, '~', 'm', 'f', %1, 5, '1403/02/01', 1, 0, 'x'), (-1, '~', 's', 'f', %1, 5, "
                                    "'1403/02/01', 500, 0, 'x'), (5, '~', 'm', 'f', %1, 5, '1403/02/01', 0, 500, 'x')").arg(n));
            exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megs, codanbar) "
                                    "SELECT 's', %1, 5, kalacode, '1403/02/01', 'x', meg, anbarcode FROM raw_lines").arg(n));
            exec(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')").arg(n));
            exec(db, QStringLiteral("COMMIT"));
            raws.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(saves.begin(), saves.end());
        std::sort(raws.begin(), raws.end());
        const QByteArray line = QStringLiteral("%1 %2 %3\n").arg(lines).arg(saves[saves.size() / 2]).arg(raws[raws.size() / 2]).toLatin1();
        if (::write(out, line.constData(), size_t(line.size())) < 0)
            ::_exit(3);
    }
    ::_exit(0);
}

// Runs one round in a child; the medians by size.
std::map<int, Timing> runRound(kdtest::TestDatabase &database, const QList<int> &sizes, int goods, int runs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        round(database, sizes, goods, runs, fds[1]);
    }
    ::close(fds[1]);
    QByteArray text;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    std::map<int, Timing> out;
    for (const QByteArray &l : text.split('\n')) {
        const QList<QByteArray> f = l.split(' ');
        if (f.size() == 3)
            out[f[0].toInt()] = {f[1].toDouble(), f[2].toDouble()};
    }
    return out;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    kdtest::TestDatabase empty(kdtest::Contents::Company);
    kdtest::TestDatabase history(kdtest::Contents::Company);
    if (!fill(empty, false) || !fill(history, true))
        return 1;
    std::map<int, std::vector<double>> save, raw;
    std::vector<double> historySave, historyRaw;
    for (int r = 0; r < 3; ++r) {
        for (const auto &[lines, t] : runRound(empty, {50, 2000}, 500, runs)) {
            save[lines].push_back(t.save);
            raw[lines].push_back(t.raw);
        }
        for (const auto &[lines, t] : runRound(history, {50}, kHistoryGoods, runs)) {
            historySave.push_back(t.save);
            historyRaw.push_back(t.raw);
        }
    }
    for (const auto &[lines, s] : save) {
        const double a = median(s), b = median(raw[lines]);
        std::printf("lines %d: save_fact %.2f ms, raw inserts %.2f ms, ratio %.2f (medians of 3 rounds x %d)\n", lines, a, b,
                    a / b, runs);
    }
    const double e = median(save[50]), h = median(historySave);
    std::printf("lines 50 on the history company: save_fact %.2f ms, raw inserts %.2f ms, ratio %.2f\n", h, median(historyRaw),
                h / median(historyRaw));
    std::printf("history / empty company: %.2f\n", h / e);
    return 0;
}
