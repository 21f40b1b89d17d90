// The purchase invoice's save as a driver runs it: Tkharid_f::save_kharid, unseen, from filled
// working tables to the commit, for 50 and 2,000 lines, against one multi-row INSERT per table of
// the same rows (header, lines, kardex_an, kol) in one transaction, timed in turn with it. Prints
// the medians and their ratio (goal: at most 2; 2,000 lines under a second).
//   bench_purchase_save [runs]
// With "profile" (the server's pg_stat_statements loaded, tracking nested statements): `runs`
// saves of `lines` lines, then what the server ran for the last one, by server time.
//   bench_purchase_save profile [lines] [runs]
#include "BenchCompany.h"
#include "HistoryCompany.h"
#include "app/Startup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "purchases/invoice/kharid_f.h"
#include "support/CompanyFixture.h"
#include "support/SettingsAndFlags.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// Takes the values by copy, so sorting leaves the caller's run order alone. An even count gives
// the upper of the two middle values: with four runs it is v[2], the third smallest. No values
// give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements of the profiled save, longest first: calls, rows, execution and planning
// milliseconds, nested ones starred; then the client's statements and their server time.
void showStatements(QSqlDatabase &db, double saveMs)
{
    QSqlQuery q(db);
    // The view covers the whole server, so the join keeps only the current database's statements,
    // and the NOT LIKE drops both the reset sent before the save and this query itself. Planning
    // time stays 0 unless the server has pg_stat_statements.track_planning on.
    if (!q.exec(QStringLiteral("SELECT s.calls, s.rows, s.total_exec_time, s.total_plan_time, s.toplevel, "
                               "left(regexp_replace(s.query, '\\s+', ' ', 'g'), 160) FROM pg_stat_statements s "
                               "JOIN pg_database d ON d.oid = s.dbid AND d.datname = current_database() "
                               "WHERE s.query NOT LIKE '%pg_stat_statements%' ORDER BY s.total_exec_time + s.total_plan_time DESC"))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return;
    }
    long clientCalls = 0;
    double clientMs = 0;
    while (q.next()) {
        const double ms = q.value(2).toDouble() + q.value(3).toDouble();
        // Only top-level statements enter the client's totals. A nested statement's time is
        // already within that of the statement that ran it, so adding the starred rows would count
        // it twice.
        if (q.value(4).toBool())
            clientCalls += q.value(0).toLongLong(), clientMs += ms;
        std::printf("%5lld %6lld %9.3f %8.3f %c %s\n", q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                    q.value(3).toDouble(), q.value(4).toBool() ? ' ' : '*', qPrintable(q.value(5).toString()));
    }
    std::printf("save_kharid %.2f ms: %ld statements from the client, %.2f ms of server time in them\n", saveMs, clientCalls, clientMs);
}

}

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool profile = argc > 1 && qstrcmp(argv[1], "profile") == 0;
    // With "profile" the line count is argv[2] and the runs argv[3]: "profile 200 3" saves 200
    // lines three times, and "profile 200" falls back to 4 runs. Without it the runs are argv[1],
    // or 7 if absent. Text that atoi reads as 0 is raised to 1.
    const int first = profile ? 2 : 1;
    const int profiledLines = profile && argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const int runs = argc > first + int(profile) ? std::max(1, std::atoi(argv[first + int(profile)])) : profile ? 4 : 7;
    kdtest::TestDatabase database(kdtest::Contents::Company);
    if (!bench::fill(database, false))
        return 1;
    if (profile)
        database.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
    kdtest::TestInstallation inst(&database);
    if (!startKavorDusem() || !kdtest::logInWithoutForm(1))
        return 2;
    session().SoftwareType = 0;
    CurrentUserFlags.fill('0');
    kdtest::setFlags({23, 24, 25, 26, 27});
    // Messages that reach the hook are printed and answered with 1, as nobody sits at the
    // offscreen platform to press a button.
    FarsiMessageHook::set([](const FarsiMessageHook::Request &r) {
        std::fprintf(stderr, "message: %s\n", r.text.toUtf8().constData());
        return 1;
    });
    QSqlDatabase db = mainConnection();
    // The supplier's accounts (its group's subsidiary, its detail group allowed there) and cash in
    // the cash box for the cash paid, as a save requires them.
    bench::exec(db, QStringLiteral("INSERT INTO ko (code, cod, name, gko, noa, mah) VALUES (9301, 9301, 'بدهکاران', 1, '0', 0)"));
    bench::exec(db, QStringLiteral("INSERT INTO moe (code, coko, como, sharh) VALUES (9301, 9301, 1, 'فروشندگان')"));
    // The update covers a gsh row 1 that is already there, the insert one that is not, so either
    // way it ends with moe 9301.
    bench::exec(db, QStringLiteral("UPDATE gsh SET moe = 9301 WHERE code = 1"));
    bench::exec(db, QStringLiteral("INSERT INTO gsh (code, name, moe) SELECT 1, 'اشخاص', 9301 WHERE NOT EXISTS (SELECT 1 FROM gsh WHERE code = 1)"));
    bench::exec(db, QStringLiteral("INSERT INTO taf (code, cota, sharh, como, codgtaf, va) VALUES (960, 960, 'اشخاص', 1, 96, 1)"));
    bench::exec(db, QStringLiteral("INSERT INTO rtion_gtaf_moe (id_gtaf, id_moin) VALUES (96, 9301)"));
    // Closes the chain for person 5, the supplier of every invoice here: name_mo 5 leads to taf
    // 960, whose codgtaf 96 is paired in rtion_gtaf_moe with moe 9301, the same moe that gsh 1
    // holds.
    bench::exec(db, QStringLiteral("UPDATE name_mo SET codetaf = 960 WHERE code = 5"));
    bench::exec(db, QStringLiteral("INSERT INTO bank (code, name) SELECT 0, 'صندوق' WHERE NOT EXISTS (SELECT 1 FROM bank WHERE code = 0)"));
    bench::exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes) "
                                   "VALUES (0, '~', 's', 'a', 0, 0, '1402/01/01', 100000000, 0)"));
    // Both sides draw their rows from this SELECT; arg() puts the line count in %1. Row 4 has item
    // 5, quantity 2, price 1000 and total 2000. Items repeat after 500 rows, so 50 lines name 50
    // different items while 2,000 lines name 500 items four times each.
    const QString lines = QStringLiteral("SELECT g, 1, 1 + g % 500, 'کالا ' || g, 1 + g % 3, 1000, (1 + g % 3) * 1000, "
                                         "(1 + g % 3) * 1000, 1, '' FROM generate_series(1, %1) g");
    // Counts down across both sizes. Once 900000000 is stored, the next save takes 900000001,
    // which a counter going up would want as well; 899999999 stays free.
    int raw = 900000000;
    for (const int size : profile ? QList<int>{profiledLines} : QList<int>{50, 2000}) {
        std::vector<double> saves, raws;
        for (int r = 0; r < runs; ++r) {
            auto f = std::make_unique<Tkharid_f>();
            // The global must point at the live form while it works; it is cleared below before
            // the form is destroyed, so it never dangles between runs.
            kharid_f = f.get();
            f->show_test = 41;
            f->ShowProc();
            f->cod_n = QStringLiteral("5");
            f->cod_nExit();
            bench::exec(db, QStringLiteral("INSERT INTO tmp_khariddtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, khales, "
                                           "anbarcode, comment) ")
                                + lines.arg(size));
            f->dar_n = QStringLiteral("500");
            // These calls follow the insert, since the lines must be in the working table before
            // anything is worked out from them, and precede the timer, so that only save_kharid is
            // measured.
            f->SetSeprator();
            f->mohasebetakhfif();
            f->man_mah();
            f->man_man();
            // Only the last run is profiled, after the earlier ones have warmed the caches. The
            // reset comes right before the save and the statistics are read before the form is
            // destroyed, so filling the form and closing it stay out of the list.
            const bool profiled = profile && r == runs - 1;
            if (profiled)
                bench::exec(db, QStringLiteral("SELECT pg_stat_statements_reset()"));
            QElapsedTimer timer;
            // A duration of 0 makes the server log every statement of this session, and -1 turns
            // that off again. Both settings are sent outside the timed span, though the logging
            // itself slows the save.
            if (qEnvironmentVariableIsSet("KD_BENCH_TRACE"))
                bench::exec(db, QStringLiteral("SET log_min_duration_statement = 0"));
            timer.start();
            if (!f->save_kharid())
                std::fprintf(stderr, "save refused\n");
            saves.push_back(timer.nsecsElapsed() / 1e6);
            if (qEnvironmentVariableIsSet("KD_BENCH_TRACE"))
                bench::exec(db, QStringLiteral("SET log_min_duration_statement = -1"));
            if (profiled)
                showStatements(db, saves.back());
            kharid_f = nullptr;
            f.reset();
            if (profile)
                continue;

            // The same rows as plain multi-row inserts, numbered downwards from far above the saved
            // invoices, whose next number is always the largest plus one.
            const QString n = QString::number(raw--);
            // The insert below names no columns, so these ten must keep the order of the SELECT in
            // lines. The table lasts for the session, hence the IF NOT EXISTS and the TRUNCATE on
            // each run.
            bench::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS raw_lines (id integer, iskala smallint, kalacode integer, "
                                           "kalacomment varchar(800), meg double precision, gey numeric, mabkol numeric, khales numeric, "
                                           "anbarcode integer, comment varchar(200))"));
            bench::exec(db, QStringLiteral("TRUNCATE raw_lines"));
            bench::exec(db, QStringLiteral("INSERT INTO raw_lines ") + lines.arg(size));
            // Filling raw_lines is not timed; BEGIN and COMMIT are, so the cost of the commit
            // counts here as it does in the save.
            timer.restart();
            bench::exec(db, QStringLiteral("BEGIN"));
            bench::exec(db, QStringLiteral("INSERT INTO list_kharid (numkh, codename, date1, mabkol) VALUES (%1, 5, '1403/02/01', 1)").arg(n));
            bench::exec(db, QStringLiteral("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, mab, codanbar, sharh, geykardex) "
                                           "SELECT %1, id, kalacode, meg, gey, mabkol, anbarcode, comment, gey FROM raw_lines")
                                .arg(n));
            bench::exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, "
                                           "codanbar, radifkardex) SELECT 'v', %1, 5, kalacode, '1403/02/01', 'x', meg, gey, mabkol, "
                                           "anbarcode, id FROM raw_lines")
                                .arg(n));
            // One ledger row for each line and three for the invoice as a whole: 53 rows for 50
            // lines, 2,003 for 2,000.
            bench::exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) "
                                           "SELECT kalacode, '~', 'k', 'r', %1, 5, '1403/02/01', mabkol, 0, 'x' FROM raw_lines "
                                           "UNION ALL VALUES (5, '~', 'm', 'r', %1, 5, '1403/02/01', 0, 1, 'x'), "
                                           "(-2, '~', 's', 'r', %1, 5, '1403/02/01', 0, 500, 'x'), "
                                           "(5, '~', 'm', 'r', %1, 5, '1403/02/01', 500, 0, 'x')")
                                .arg(n));
            bench::exec(db, QStringLiteral("COMMIT"));
            raws.push_back(timer.nsecsElapsed() / 1e6);
            bench::recountReference(db, QStringLiteral("kalacode"));
        }
        // A profiled run has no raw times, so the ratio would divide by the 0 that median gives
        // for no values.
        if (profile)
            break;
        const double a = median(saves), b = median(raws);
        std::printf("lines %d: save_kharid %.2f ms, raw inserts %.2f ms, ratio %.2f (medians of %d)\n", size, a, b, a / b, runs);
    }
    return 0;
}
