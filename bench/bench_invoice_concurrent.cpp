// Eight workstations saving sales invoices at once: 8 processes, each with its own connection and
// working tables, goods from overlapping pools and buyers from a pool of 200, one counter customer
// taking every fourth invoice, against one process; in the same run the same pair for plain
// multi-row inserts of the same rows, since the machine's commit rate bounds both. Ends with the
// scaling lines, the count of duplicate numbers (0) and the persons and goods whose stored balance
// differs from their ledger or stock card (0).
//   bench_invoice_concurrent [invoices per process]
#include "BenchCompany.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QApplication>
#include <sys/wait.h>

namespace {

// Forks station processes that each loop over whole invoice transactions, either through
// InvoicePosting::save or as literal inserts, and turns the wall time into a rate. The stations
// share only the database; connection and working tables belong to each process. main takes both
// rates with one station and then with eight, and only afterwards queries the tables for numbers
// and balances that do not agree.
enum class Work { Save, Raw };

// One workstation: `count` invoices of 50 lines; exits the process.
[[noreturn]] void station(const QString &database, int index, int count, Work work)
{
    // Opened after the fork, because a PostgreSQL connection inherited from the parent cannot be
    // used by two processes.
    QSqlDatabase db = bench::open(QStringLiteral("station"), database);
    bench::run(db, QStringLiteral("SET client_min_messages TO warning"));
    bench::run(db, QStringLiteral("SET search_path TO hesab1, public"));
    // Temporary tables belong to a session, so all stations can use the same names without
    // meeting.
    const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                   {"tmp_tmpezafat", FactorTables::ezafat()},
                                                   {"tmp_result", FactorTables::result()},
                                                   {"tmp_delkey", FactorTables::delKey()}};
    for (const auto &[name, columns] : tables)
        bench::run(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns));
    // The station's goods pool: 50 of its own among 1,000.
    bench::run(db, QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode, comment) "
                                  "SELECT g, 1, 1 + (%1 * 100 + g) % 1000, 1, 1000, 1000, 1, '' FROM generate_series(1, 50) g")
                       .arg(index));
    // The 50 lines were filled once, before the loop: goods 2 to 51 for index 0, 102 to 151 for
    // index 1.
    for (int i = 0; i < count; ++i) {
        // Invoices 0, 4, 8 and so on go to buyer 1, where all stations meet; the rest spread over
        // 2 to 200. Station 1 at i = 5 gets 2 + 42 % 199 = 44.
        const int buyer = i % 4 == 0 ? 1 : 2 + (index * 37 + i) % 199;
        if (work == Work::Save) {
            InvoicePosting::SaveCall call;
            call.oldNumFact = QStringLiteral("ثبت نشده");
            call.numFact = QStringLiteral("1");
            call.codeName = buyer;
            call.date1 = QStringLiteral("1403/02/01");
            // The sum of the working lines: 50 lines of 1,000 each. It has to change with them.
            call.mabkol = Money::fromWhole(50000);
            call.darN = Money::fromWhole(1000);
            // The save and its audit row share one transaction, so an invoice costs one commit
            // here as in the raw branch.
            bench::run(db, QStringLiteral("BEGIN"));
            const auto out = InvoicePosting::save(db, call);
            // A save that did not run prints the server's error, and the loop goes on to the next
            // invoice.
            if (!out.ran)
                std::fprintf(stderr, "%s\n", qPrintable(out.serverError));
            // Has to follow the save, whose result supplies the invoice number.
            bench::run(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')")
                               .arg(out.oldNumFactt.toInt()));
            bench::run(db, QStringLiteral("COMMIT"));
        } else {
            // Each station has a block of 100,000 numbers, so count must not exceed that: station
            // 3 at i = 7 writes 500300007.
            const QString n = QString::number(500000000 + index * 100000 + i);
            const QString b = QString::number(buyer);
            bench::run(db, QStringLiteral("BEGIN"));
            bench::run(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol) VALUES (%1, %2, '1403/02/01', 1)").arg(n, b));
            bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, codanbar, sharh) "
                                          "SELECT %1, id, kalacode, meg, gey, mabkol, anbarcode, comment FROM tmp_factordtl").arg(n));
            // The same amounts as in the save call: 50,000 for the invoice and 1,000 for the
            // payment, the latter on two rows.
            bench::run(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) VALUES "
                                          "(%2, '~', 'm', 'f', %1, %2, '1403/02/01', 50000, 0, 'x'), (-1, '~', 's', 'f', %1, %2, "
                                          "'1403/02/01', 1000, 0, 'x'), (%2, '~', 'm', 'f', %1, %2, '1403/02/01', 0, 1000, 'x')")
                               .arg(n, b));
            bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megs, codanbar) "
                                          "SELECT 's', %1, %2, kalacode, '1403/02/01', 'x', meg, anbarcode FROM tmp_factordtl").arg(n, b));
            bench::run(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')").arg(n));
            bench::run(db, QStringLiteral("COMMIT"));
        }
    }
    // _exit does not flush stdio, so error text is flushed here. It also skips the destructors of
    // objects copied from the parent, such as company.
    std::fflush(stderr);
    ::_exit(0);
}

// Invoices per second of `processes` stations saving `count` each.
double rate(const QString &database, int processes, int count, Work work)
{
    // Started before the first fork, so connecting and creating the working tables count as well;
    // a larger count makes their share smaller.
    QElapsedTimer timer;
    timer.start();
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // The child never comes back from station, so it cannot go on with this loop and fork
        // children of its own.
        const pid_t pid = ::fork();
        if (pid == 0)
            station(database, p, count, work);
        children.push_back(pid);
    }
    // Waiting for every child makes the slowest station set the time.
    for (pid_t pid : children)
        ::waitpid(pid, nullptr, 0);
    // Eight stations with 200 invoices each in 20 s give 1600 / 20 = 80 per second.
    return processes * count / (timer.nsecsElapsed() / 1e9);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // Built before any fork, since getpid in a child would give another number; the stations
    // connect by this name.
    const QString database = QStringLiteral("kd_bench_%1").arg(::getpid());
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // The 1,000 goods and 200 buyers match the ranges the stations compute their codes from;
    // change them together.
    if (!bench::run(db, QStringLiteral("INSERT INTO kala (code, name, gcod, joz) SELECT g, 'کالا ' || g, 1, 1 "
                                       "FROM generate_series(1, 1000) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, gcod) SELECT g, 'خریدار ' || g, 1 "
                                          "FROM generate_series(1, 200) g")))
        return 1;
    const double save1 = rate(database, 1, count, Work::Save);
    const double raw1 = rate(database, 1, count, Work::Raw);
    // Station 0 numbers its raw invoices from 500000000 in each raw run, so the headers of the
    // first run must go before the second.
    bench::run(db, QStringLiteral("DELETE FROM fact WHERE numfact >= 500000000"));
    const double save8 = rate(database, 8, count, Work::Save);
    const double raw8 = rate(database, 8, count, Work::Raw);
    // -1 marks a query that failed, which keeps it apart from a true count of 0.
    const auto number = [&](const QString &sql) {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    };
    // Numbers 1, 2, 2, 3, 3 would give 5 - 3 = 2.
    const qint64 duplicates = number(QStringLiteral("SELECT count(*) - count(DISTINCT numfact) FROM fact"));
    // The left join keeps persons without ledger rows, whose missing sums count as 0. Only rows
    // with noa 'm' enter, so the raw branch's row on account -1 stays out.
    const qint64 persons = number(QStringLiteral(
        "SELECT count(*) FROM name_mo n LEFT JOIN (SELECT codkol, sum(bed) AS bed, sum(bes) AS bes FROM kol WHERE noa = 'm' "
        "GROUP BY codkol) s ON s.codkol = n.code WHERE (COALESCE(n.sumbed, 0), COALESCE(n.sumbes, 0)) "
        "IS DISTINCT FROM (COALESCE(s.bed, 0), COALESCE(s.bes, 0))"));
    // Stock in less stock out; goods that are only sold go below zero, so 200 sales of 1 give
    // -200. The numeric casts keep floating-point rounding out of the sums.
    const qint64 goods = number(QStringLiteral(
        "SELECT count(*) FROM kala k LEFT JOIN (SELECT codekala, sum(COALESCE(megv, 0)::numeric) - sum(COALESCE(megs, 0)::numeric) AS q "
        "FROM kardex_an GROUP BY codekala) s ON s.codekala = k.code WHERE COALESCE(k.kardex_balance, 0) <> COALESCE(s.q, 0)"));
    // Perfect scaling would be 8. If saves go from 40 to 160 and raw inserts from 100 to 500, a is
    // 4, b is 5 and the relative figure 0.80.
    const double a = save8 / save1, b = raw8 / raw1;
    std::printf("save: %.1f invoices/s with 1 station, %.1f with 8 (50 lines each, %d per station)\n", save1, save8, count);
    std::printf("raw inserts: %.1f/s with 1, %.1f with 8\n", raw1, raw8);
    std::printf("invoice scaling: %.2f\n", a);
    std::printf("raw insert scaling: %.2f\n", b);
    std::printf("relative scaling: %.2f\n", a / b);
    std::printf("duplicate numbers: %lld\n", duplicates);
    std::printf("persons whose stored balance differs from the ledger: %lld\n", persons);
    std::printf("goods whose stored card balance differs from the card: %lld\n", goods);
    return 0;
}
