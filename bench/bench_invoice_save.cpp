// The sales invoice's posting (savesellfactor_sp and its transaction) from filled working tables
// to the commit, for 50 and 2,000 lines, against one multi-row INSERT per table of the same rows
// (header, lines, kol, kardex_an, audit) in one transaction. The checks of the form and its pause
// for a new invoice are not timed (the pause is set to zero in the program's own save timings).
// Each size runs twice: plain, then with settings 305 and 306 on and one 9 % per-line addition on
// every line (its kol row and facto_ezafatsatri rows in both the save and the raw inserts).
//   bench_invoice_save [runs]
#include "BenchCompany.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QApplication>

namespace {

bool makeTables(QSqlDatabase &db)
{
    const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                   {"tmp_tmpezafat", FactorTables::ezafat()},
                                                   {"tmp_result", FactorTables::result()},
                                                   {"tmp_delkey", FactorTables::delKey()}};
    for (const auto &[name, columns] : tables)
        if (!bench::run(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(name)))
            || !bench::run(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns)))
            return false;
    return true;
}

bool fillLines(QSqlDatabase &db, int lines)
{
    return bench::run(db, QStringLiteral("DELETE FROM tmp_factordtl"))
           && bench::run(db, QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, "
                                            "anbarcode, comment) SELECT g, 1, 1 + g % 500, 'کالا ' || g, 1 + g % 3, 1000, "
                                            "(1 + g % 3) * 1000, 1 + g % 2, '' FROM generate_series(1, %1) g")
                                 .arg(lines));
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    if (!bench::run(db, QStringLiteral("INSERT INTO kala (code, name, gcod, joz) SELECT g, 'کالا ' || g, 1, 1 "
                                       "FROM generate_series(1, 500) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, gcod) VALUES (5, 'خریدار', 1)"))
        || !makeTables(db))
        return 1;
    int raw = 900000000;
    for (const auto &[lines, additions] : {std::pair{50, false}, std::pair{2000, false}, std::pair{50, true},
                                           std::pair{2000, true}}) {
        if (!fillLines(db, lines) || !bench::run(db, QStringLiteral("DELETE FROM tmp_tmpezafat")))
            return 1;
        if (additions
            && (!bench::run(db, QStringLiteral("INSERT INTO setting (code, name) VALUES (305, '1'), (306, '1') "
                                               "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name"))
                || !bench::run(db, QStringLiteral("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, typ, "
                                                  "percent, id_radif) SELECT 'ماليات', mabkol * 9 / 100, 'شخص', 5, "
                                                  "'ماليات', 9, id FROM tmp_factordtl"))))
            return 1;
        if (qEnvironmentVariableIsSet("KD_BENCH_EXPLAIN"))
            bench::run(db, QStringLiteral("LOAD 'auto_explain'; SET auto_explain.log_min_duration = 2; "
                                          "SET auto_explain.log_nested_statements = on; SET auto_explain.log_level = notice; "
                                          "SET client_min_messages TO notice"));
        InvoicePosting::SaveCall call;
        call.oldNumFact = QStringLiteral("ثبت نشده");
        call.numFact = QStringLiteral("1");
        call.codeName = 5;
        call.codeNameLbl = QStringLiteral("خریدار");
        call.date1 = QStringLiteral("1403/02/01");
        call.mabkol = Money::fromWhole(qint64(lines) * 2000);
        call.takh = Money::fromWhole(100);
        call.darN = Money::fromWhole(500);
        const double save = bench::medianMs(runs, [&] {
            bench::run(db, QStringLiteral("BEGIN"));
            const auto out = InvoicePosting::save(db, call);
            if (!out.ran)
                std::fprintf(stderr, "%s\n", qPrintable(out.serverError));
            bench::run(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, 1, '1403/02/01')"));
            bench::run(db, QStringLiteral("COMMIT"));
        });
        // The same rows as plain multi-row inserts, numbered past the saved invoices.
        const double inserts = bench::medianMs(runs, [&] {
            ++raw;
            const QString n = QString::number(raw);
            bench::run(db, QStringLiteral("BEGIN"));
            bench::run(db, QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol) VALUES (%1, 5, '1403/02/01', 1)").arg(n));
            bench::run(db, QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, codanbar, sharh) "
                                          "SELECT %1, id, kalacode, meg, gey, mabkol, anbarcode, comment FROM tmp_factordtl").arg(n));
            bench::run(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) VALUES "
                                          "(5, '~', 'm', 'f', %1, 5, '1403/02/01', 1, 0, 'x'), (-1, '~', 's', 'f', %1, 5, "
                                          "'1403/02/01', 500, 0, 'x'), (5, '~', 'm', 'f', %1, 5, '1403/02/01', 0, 500, 'x'), "
                                          "(-1, '~', 'h', 'f', %1, 5, '1403/02/01', 100, 0, 'x')").arg(n));
            bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megs, codanbar) "
                                          "SELECT 's', %1, 5, kalacode, '1403/02/01', 'x', meg, anbarcode FROM tmp_factordtl").arg(n));
            if (additions) {
                bench::run(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) "
                                              "SELECT 5, '~', 'm', 'f', %1, -1003, '1403/02/01', 0, sum(cost), 'x' "
                                              "FROM tmp_tmpezafat").arg(n));
                bench::run(db, QStringLiteral("INSERT INTO facto_ezafatsatri (id_factor, comment, cost, hesabtype, hesabcode, "
                                              "typ, percent, id_radif) SELECT %1, comment, cost, hesabtype, hesabcode, typ, "
                                              "percent, id_radif FROM tmp_tmpezafat").arg(n));
            }
            bench::run(db, QStringLiteral("INSERT INTO event (eventcode, numsanad, date1) VALUES (21, %1, '1403/02/01')").arg(n));
            bench::run(db, QStringLiteral("COMMIT"));
        });
        std::printf("lines %d%s: save %.2f ms, raw inserts %.2f ms, ratio %.2f (median of %d)\n", lines,
                    additions ? " with per-line additions" : "", save, inserts, save / inserts, runs);
    }
    return 0;
}
