// The sales invoice's buyer balance without the invoice shown (BuyerBalance::withoutInvoice, from
// the person's stored sums) over a ledger of 1,000,000 rows, against the plain index-only sum of
// that person's credits less debits, both run as the program runs a statement (the goal: at most
// 1.5), and the sum prepared once; then the stored answer against the ledger's.
//   bench_invoice_buyer_balance [runs]
#include "BenchCompany.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "sales/invoice/BuyerBalance.h"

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
    // The persons' rows first: their stored sums follow every ledger row written after them.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname, gcod) SELECT g, 'شخص ' || g, 'آقای', 1 "
                                      "FROM generate_series(1, 200) g ON CONFLICT DO NOTHING"))
        && bench::run(db, QStringLiteral(
                           "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, mah) "
                           "SELECT (ARRAY['m','m','m','s','d','h','e'])[1 + g % 7], 1 + (g / 7) % 200, "
                           "(ARRAY['f','c','ب','w','س','q'])[1 + g % 6], g % 5000, g % 5000, "
                           "to_char(1395 + g % 10, 'FM0000') || '/' || to_char(1 + g % 12, 'FM00') || '/' || "
                           "to_char(1 + g % 28, 'FM00'), CASE WHEN g % 2 = 0 THEN (g % 1000) * 10.5 ELSE 0 END, "
                           "CASE WHEN g % 2 = 1 THEN (g % 700) * 3.25 ELSE 0 END, '~' FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO checkque_daryafti_resid (typeresid, idsanadforeignkey) "
                                         "SELECT 16, g % 5000 FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE kol"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE checkque_daryafti_resid"));
    if (!filled)
        return 1;
    const int person = 77;
    const qint64 invoice = 1234;
    bench::printBalanceAgainstSum(db, runs, person, "buyer", [&] { BuyerBalance::withoutInvoice(db, person, invoice); });
    // The stored sums' answer against the same rows summed from the ledger.
    const QVariant ledger = SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k WHERE k.noa = 'm' AND k.codkol = ? "
                       "AND NOT COALESCE(k.va IN ('f', 'c', 'ب') AND k.n_sanad = ?, false) "
                       "AND NOT COALESCE(k.va = 'w' AND k.cod_n = ?, false) "
                       "AND NOT COALESCE(k.va = 'س' AND k.n_sanad > 0 AND k.n_sanad IN (SELECT r.idresid FROM "
                       "checkque_daryafti_resid r WHERE r.typeresid = 16 AND r.idsanadforeignkey = ?), false)"),
        {person, invoice, invoice, invoice});
    const std::optional<Money> stored = BuyerBalance::withoutInvoice(db, person, invoice);
    std::printf("equal to the ledger's sum: %s\n", stored && SqlValues::moneyOrZero(ledger) == *stored ? "yes" : "NO");
    return 0;
}
