// One person's stored balance (hesab_kol: spname_mo_update_one_person) over a ledger of 1,000,000
// rows, against the plain index-only sum of his debits and credits; prints both and the ratio. The
// receipt and payment vouchers' balances before the voucher (their own rows left out) are timed
// against it too.
//   bench_party_balance [runs]
#include "BenchCompany.h"
#include "core/db/Balances.h"
#include "core/db/SqlRun.h"
#include "treasury/paid/vouchers/PaymentBalance.h"
#include "treasury/received/vouchers/ReceiptBalance.h"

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
    // 1,000,000 rows over 200 persons (5,000 each), of every account kind, over ten years.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name) SELECT g, 'شخص ' || g FROM generate_series(1, 200) g"))
        && bench::run(db, QStringLiteral(
                              "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, mah) "
                              "SELECT (ARRAY['m','m','m','s','d','h','e'])[1 + g % 7], 1 + (g / 7) % 200, "
                              "(ARRAY['f','q','b','غ','w'])[1 + g % 5], g, CASE WHEN g % 11 = 0 THEN -1003 ELSE 0 END, "
                              "to_char(1395 + g % 10, 'FM0000') || '/' || to_char(1 + g % 12, 'FM00') || '/' || to_char(1 + g % 28, 'FM00'), "
                              "CASE WHEN g % 2 = 0 THEN (g % 1000) * 10.5 ELSE 0 END, CASE WHEN g % 2 = 1 THEN (g % 700) * 3.25 ELSE 0 END, '~' "
                              "FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kol"));
    if (!filled)
        return 1;
    const int person = 77;
    QSqlQuery sum(db);
    sum.prepare(QStringLiteral("SELECT sum(bed), sum(bes) FROM kol WHERE noa = 'm' AND codkol = ?"));
    const double plain = bench::medianMs(runs, [&] {
        sum.addBindValue(person);
        sum.exec();
        sum.next();
    });
    const double balance = bench::medianMs(runs, [&] { Balances::person(db, person); });
    // The receipt voucher's statement and the plain sum, both prepared and run per call as the
    // editor runs it.
    const double before = bench::medianMs(runs, [&] { ReceiptBalance::remainderBefore(db, person, 4242); });
    const double plainPerCall = bench::medianMs(runs, [&] {
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(bes), 0) - COALESCE(sum(bed), 0) FROM kol WHERE noa = 'm' AND codkol = ?"),
                       {person});
    });
    const double paid = bench::medianMs(runs, [&] { PaymentBalance::remainderBefore(db, person, 4242); });
    QSqlQuery n(db);
    n.exec(QStringLiteral("SELECT count(*) FROM kol WHERE noa = 'm' AND codkol = 77"));
    n.next();
    std::printf("ledger rows: 1000000, rows of the person: %lld\n", n.value(0).toLongLong());
    std::printf("index-only sum:  %.3f ms (median of %d)\n", plain, runs);
    std::printf("hesab_kol:       %.3f ms (median of %d)\n", balance, runs);
    std::printf("ratio:           %.2f\n", balance / plain);
    std::printf("index-only sum per call:        %.3f ms (median of %d)\n", plainPerCall, runs);
    std::printf("receipt voucher balance before: %.3f ms (median of %d)\n", before, runs);
    std::printf("ratio:                          %.2f\n", before / plainPerCall);
    std::printf("payment voucher balance before: %.3f ms (median of %d)\n", paid, runs);
    std::printf("ratio:                          %.2f\n", paid / plainPerCall);
    return 0;
}
