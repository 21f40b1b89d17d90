// The sales invoice's save as the save button runs it: Tfactor::save_fact, unseen, with its checks
// and its whole transaction (posting procedure, payments, stored balances), for 50 and 2,000
// lines, against one multi-row INSERT per table of the same rows (header, lines, kol, kardex_an,
// audit) in one transaction, timed in turn with it. Then the 50-line save on a company with
// history (100 goods items with 10,000 stock movements each, 1,000,000 kardex_an rows; 1,000,000
// kol rows, 100,000 of them the buyer's) against the empty company's. Each company runs in a
// process of its own with the program started on it; the two alternate for three rounds, and the
// medians of all rounds are printed with their ratios.
//   bench_invoice_save [runs per round]
// With "profile" (the server's pg_stat_statements loaded and tracking nested statements): one
// company, `runs` saves of `lines` lines, then the statements of the last save with their calls
// and server time, the longest first.
//   bench_invoice_save profile [lines] [history] [runs]
#include "BenchCompany.h"
#include "HistoryCompany.h"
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

using bench::exec;
using bench::fill;
using bench::kHistoryGoods;

struct Timing {
    double save = 0, raw = 0;
};

// The statements the server ran since the reset, by server time: calls, rows, total and mean
// milliseconds, nested ones marked.
void printProfile(QSqlDatabase db, double elapsed)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT calls, rows, total_exec_time, total_plan_time, toplevel, "
                               "regexp_replace(query, '\\s+', ' ', 'g') FROM pg_stat_statements "
                               "WHERE dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                               "AND query NOT LIKE '%pg_stat_statements%' ORDER BY total_exec_time DESC"))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return;
    }
    double top = 0;
    long statements = 0;
    std::printf("%6s %6s %9s %8s  %s\n", "calls", "rows", "exec ms", "plan ms", "statement (* nested)");
    while (q.next()) {
        const bool toplevel = q.value(4).toBool();
        if (toplevel) {
            top += q.value(2).toDouble() + q.value(3).toDouble();
            statements += q.value(0).toLongLong();
        }
        std::printf("%6lld %6lld %9.3f %8.3f %s %s\n", q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                    q.value(3).toDouble(), toplevel ? " " : "*", qPrintable(q.value(5).toString().left(150)));
    }
    std::printf("save %.2f ms; %ld statements from the client, %.2f ms of server time among them\n", elapsed, statements, top);
    std::fflush(stdout);
}

// One round on one company, in a child process: the program started on the database, `runs`
// saves of each size interleaved with the raw inserts; medians written to `out`.
[[noreturn]] void round(kdtest::TestDatabase &database, const QList<int> &sizes, int goods, int runs, int out,
                        bool profile = false)
{
    kdtest::TestInstallation inst(&database);
    if (!startKavorDusem() || !kdtest::logInWithoutForm(1))
        ::_exit(2);
    session().SoftwareType = 0;
    TradeMenuCode = 1;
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
            f->FactorCallerCode = 1;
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
            const bool profiled = profile && r == runs - 1;
            if (profiled)
                exec(db, QStringLiteral("SELECT pg_stat_statements_reset()"));
            QElapsedTimer timer;
            timer.start();
            if (!f->save_fact())
                std::fprintf(stderr, "save refused\n");
            saves.push_back(timer.nsecsElapsed() / 1e6);
            if (profiled)
                printProfile(db, saves.back());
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
            exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megs, codanbar, "
                                    "megb, geyb, mabb) "
                                    "SELECT 's', %1, 5, kalacode, '1403/02/01', 'x', meg, anbarcode, 0, 0, 0 FROM raw_lines").arg(n));
            exec(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')").arg(n));
            exec(db, QStringLiteral("COMMIT"));
            raws.push_back(timer.nsecsElapsed() / 1e6);
            bench::recountReference(db, QStringLiteral("kalacode"));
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
    if (argc > 1 && qstrcmp(argv[1], "profile") == 0) {
        const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
        const bool onHistory = argc > 3 && qstrcmp(argv[3], "history") == 0;
        const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 4;
        kdtest::TestDatabase company(kdtest::Contents::Company);
        if (!fill(company, onHistory))
            return 1;
        company.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        const pid_t pid = ::fork();
        if (pid == 0)
            round(company, {lines}, onHistory ? kHistoryGoods : 500, runs, STDERR_FILENO, true);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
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
