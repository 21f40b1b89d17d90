// The purchase invoice's supplier balance without the invoice shown (SupplierBalance::withoutInvoice)
// over a ledger of 1,000,000 rows, against the plain index-only sum of that person's credits less
// debits, both run as the program runs a statement (the goal: at most 1.5), and the sum prepared once.
//   bench_purchase_supplier_balance [runs]
#include "BenchCompany.h"
#include "core/db/SqlRun.h"
#include "purchases/invoice/SupplierBalance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // 1,000,000 rows over 200 persons, of every account kind and of the kinds the balance leaves out.
    const bool filled =
        bench::run(db, QStringLiteral(
                           "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, mah) "
                           "SELECT (ARRAY['m','m','m','s','d','h','e'])[1 + g % 7], 1 + (g / 7) % 200, "
                           "(ARRAY['r','k','d','y','ش','س','n','t'])[1 + g % 8], g % 5000, g % 5000, "
                           "to_char(1395 + g % 10, 'FM0000') || '/' || to_char(1 + g % 12, 'FM00') || '/' || "
                           "to_char(1 + g % 28, 'FM00'), CASE WHEN g % 2 = 0 THEN (g % 1000) * 10.5 ELSE 0 END, "
                           "CASE WHEN g % 2 = 1 THEN (g % 700) * 3.25 ELSE 0 END, '~' FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO checkque_pardakhti_resid (typeresid, idsanadforeignkey) "
                                         "SELECT 8, g % 5000 FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO checkque_daryafti_resid (typeresid, idsanadforeignkey) "
                                         "SELECT 17, g % 5000 FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kol"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE checkque_pardakhti_resid"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE checkque_daryafti_resid"));
    if (!filled)
        return 1;
    const int person = 77;
    const qint64 invoice = 1234;
    bench::printBalanceAgainstSum(db, runs, person, "supplier", [&] { SupplierBalance::withoutInvoice(db, person, invoice); });
    return 0;
}
