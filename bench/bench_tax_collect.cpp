// Collecting every invoice into the e-invoice working list (new ones, the goods rows with their
// tax, the discount spread, the shares and settlement) over 20,000 five-line invoices, each line
// with a value-added-tax addition and every other one with a levy, half of them with cash on the
// invoice; against one INSERT ... SELECT per working table of the same invoices and lines.
//   bench_tax_collect [runs]
#include "BenchCompany.h"
#include "links/moadian/TaxCollection.h"
#include "links/moadian/TaxWorkingTables.h"

#include <QCoreApplication>

// Compares the e-invoice collection with a plain SQL copy into the same two working tables. It
// loads the test invoices, recreates the working tables, then runs the copy and the collection
// through the same connection and prints both medians and their ratio. Both sides use
// tmp_tax_invoiceheader and tmp_tax_body, so they must run one after the other, and whichever ran
// last decides what the tables hold.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname, codemelli, codeposti) "
                                      "SELECT g, 'شخص ' || g, 'نام', lpad(g::text, 10, '0'), lpad(g::text, 10, '1') FROM generate_series(1, 2000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO kala (code, name, v1, sstid_moadain, sstt_moadain) "
                                         "SELECT g, 'کالا ' || g, 1, '2330000' || lpad(g::text, 6, '0'), 'کالا ' || g FROM generate_series(1, 500) g"))
        && bench::run(db, QStringLiteral("SET session_replication_role = replica"))
        && bench::run(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, timesabt, takh, par, updateddate, updatedtime) "
                                         "SELECT g, 1 + g % 2000, '1403/' || to_char(1 + g % 12, 'FM00') || '/' || to_char(1 + g % 28, 'FM00'), "
                                         "'10:00:00', CASE WHEN g % 3 = 0 THEN 1000 ELSE 0 END, 0, '', '' FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, tol, arz) "
                                         "SELECT f, r, 1 + (f * 5 + r) % 500, 1 + r, 1000 + (f % 97) * 10, CASE WHEN r = 1 THEN 5 ELSE 0 END, 0 "
                                         "FROM generate_series(1, 20000) f, generate_series(1, 5) r"))
        && bench::run(db, QStringLiteral("INSERT INTO facto_ezafatsatri (id_factor, id_radif, typ, percent, cost, comment) "
                                         "SELECT f, r, 'ماليات', 10, 0, 'مالیات' FROM generate_series(1, 20000) f, generate_series(1, 5) r "
                                         "UNION ALL SELECT f, r, 'عوارض', 1, 0, 'عوارض' FROM generate_series(1, 20000) f, generate_series(1, 5, 2) r"))
        && bench::run(db, QStringLiteral("INSERT INTO kol (noa, codkol, va, n_sanad, bed, bes, date1) "
                                         "SELECT 's', -1, 'f', g, 5000, 0, '1403/01/01' FROM generate_series(2, 20000, 2) g"))
        && bench::run(db, QStringLiteral("SET session_replication_role = origin"))
        && bench::run(db, QStringLiteral("ANALYZE fact, facto, facto_ezafatsatri, kol, name_mo, kala, chek, hav_d, tax_invoiceheader"))
        && TaxWorkingTables::recreate(db);
    if (!filled)
        return 1;
    const auto plain = [&] {
        // Emptying first keeps each run at the same row count; the deletes are part of the timed
        // cost.
        bench::run(db, QStringLiteral("DELETE FROM tmp_tax_invoiceheader"));
        bench::run(db, QStringLiteral("DELETE FROM tmp_tax_body"));
        bench::run(db, QStringLiteral("INSERT INTO tmp_tax_invoiceheader (id_factor, type_factor, indatim_date_persian, tbill, codename, "
                                      "customername, takh) SELECT f.numfact, 'Factor', f.date1, f.par, f.codename, n.fname || ' ' || n.name, f.takh "
                                      "FROM fact f LEFT JOIN name_mo n ON n.code = f.codename"));
        bench::run(db, QStringLiteral("INSERT INTO tmp_tax_body (header_id, sstid, sstt, am, fee, prdis) "
                                      "SELECT h.id, k.sstid_moadain, k.sstt_moadain, d.meg, d.gey, floor(d.gey * d.meg::numeric) "
                                      "FROM tmp_tax_invoiceheader h JOIN facto d ON d.numfact = h.id_factor JOIN kala k ON k.code = d.codekala"));
    };
    QString error;
    const auto collect = [&] {
        // A failure is only reported and the timing goes on, so the figures count only when stderr
        // stays empty.
        if (!TaxCollection::collectAll(db, &error))
            std::fprintf(stderr, "collect failed: %s\n", qPrintable(error));
    };
    // One untimed round of each keeps first-run costs such as cold caches out of the medians.
    plain();
    collect();
    const double plainMs = bench::medianMs(runs, plain);
    const double collectMs = bench::medianMs(runs, collect);
    // The collection ran last, so these counts are its rows and not those of the plain copy.
    std::printf("working list: %s rows, %s goods rows\n", qPrintable(SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_tax_invoiceheader")).toString()),
                qPrintable(SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_tax_body")).toString()));
    std::printf("INSERT ... SELECT per table: %.1f ms (median of %d)\n", plainMs, runs);
    // 400 ms plain and 700 ms collected print as 1.75; the goal is shown but does not change the
    // exit code.
    std::printf("collect all:                 %.1f ms  ratio %.2f (goal <= 2)\n", collectMs, collectMs / plainMs);
    return 0;
}
