// The accounting transfer voucher's save as the editor's F2 runs it after its checks: 2,000 new
// vouchers, half a person paying into a cash box and half a bank paying a bank with a fee (the
// record, its "8" lines, the fee row and its "j" lines, the balances), each in its transaction,
// against raw multi-row INSERTs of the same havale, kol and karmoz rows in one transaction each.
// Prints both times and the ratio (goal at most 2).
//   bench_accounting_transfer_save [vouchers]
#include "BenchCompany.h"
#include "BenchProgram.h"
#include "core/db/Connections.h"
#include "treasury/transfers/TransferStore.h"

#include <QApplication>
#include <QElapsedTimer>

// Times the same set of vouchers twice on the main connection, first through TransferStore::save
// and then as hand-written INSERTs. In both loops the parity of the index picks the kind of
// voucher and the index sets amount and person, so a change to one loop needs the same change in
// the other or the ratio compares different work. The program must be started before the
// connection is used. Exit codes 2, 3 and 4 stand for a failed start, failed master rows and a
// failed save.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 2, so that both kinds occur: voucher 0 is between banks, voucher 1 is from a
    // person.
    const int vouchers = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;
    bench::Program program;
    if (!program.started)
        return 2;
    QSqlDatabase db = mainConnection();
    // The loops rely on these rows: 1 + i % 50 stays within persons 1 to 50, and the bank vouchers
    // use banks 3 and 5.
    if (!bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname) SELECT g, 'شخص ' || g, 'نام' FROM generate_series(1, 50) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO bank (code, name, shobe, num_h, mog_f, closeaccount) VALUES "
                                          "(3, 'ملت', 'مرکزی', '1003', 0, 0), (5, 'ملی', 'شمال', '1005', 0, 0) ON CONFLICT DO NOTHING")))
        return 3;
    using namespace TransferStore;
    // For example, i = 1 has person 2 pay 1001 into the cash box, and i = 2 has bank 3 pay 1002 to
    // bank 5 with a fee of 15.
    const auto transfer = [](int i) {
        Transfer t{.date1 = QStringLiteral("1403/04/01"), .sharh = QStringLiteral("آزمون"), .amount = Money::fromWhole(1000 + i),
                   .warnBalances = false};
        if (i % 2) {
            t.payer = {.kind = Person, .code = 1 + i % 50};
            t.receiver = {.kind = CashBox};
        } else {
            t.payer = {.kind = Bank, .code = 3};
            t.receiver = {.kind = Bank, .code = 5};
            t.fee = Money::fromWhole(15);
        }
        return t;
    };
    QElapsedTimer timer;
    timer.start();
    // Stops at the first failure, since a time covering fewer vouchers could not be compared with
    // the raw loop.
    for (int i = 0; i < vouchers; ++i)
        if (!TransferStore::save(db, transfer(i)).ok()) {
            std::fprintf(stderr, "save %d failed\n", i);
            return 4;
        }
    const double saves = timer.nsecsElapsed() / 1e6;
    timer.restart();
    for (int i = 0; i < vouchers; ++i) {
        // The raw rows bring their own codes, counted from 900000: i = 3 gives code 900003 and
        // amount 1003.
        const int code = 900000 + i;
        const QString amount = QString::number(1000 + i);
        // One transaction per voucher, so that the raw side pays for as many commits as it has
        // vouchers.
        bench::run(db, QStringLiteral("BEGIN"));
        if (i % 2) {
            const int person = 1 + i % 50;
            bench::run(db, QStringLiteral("INSERT INTO havale (code, date1, codp, codd, taf2p, taf2d, sharh, mab, codemh, codemhbed, usercode) "
                                          "VALUES (%1, '1403/04/01', %2, -55, 0, 0, 'آزمون', %3, 0, 0, 1)").arg(code).arg(person).arg(amount));
            // The two rows balance: what the person is credited in bes, the cash box row carries
            // as a debit in bed.
            bench::run(db, QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, cod_n, tafcode, bed, bes, sharh, date1, mah) VALUES "
                                          "('8', %1, 'm', %2, 55, 0, 0, %3, 'حواله(%1) به  صندوق  - آزمون', '1403/04/01', '~'), "
                                          "('8', %1, 's', -55, %2, 0, %3, 0, 'حواله(%1) از نام شخص - آزمون', '1403/04/01', '~')")
                               .arg(code).arg(person).arg(amount));
        } else {
            bench::run(db, QStringLiteral("INSERT INTO havale (code, date1, codp, codd, taf2p, taf2d, sharh, mab, codemh, codemhbed, usercode) "
                                          "VALUES (%1, '1403/04/01', -3, -5, 0, 0, 'آزمون', %2, 0, 0, 1)").arg(code).arg(amount));
            bench::run(db, QStringLiteral("INSERT INTO karmoz (code, date1, mab, codbank, sharh, n_sanad, va) VALUES "
                                          "(%1, '1403/04/01', 15, 3, ' کارمزد بانکي طبق حواله حسابداری %1', %1, '8')").arg(code));
            // Two rows carry the amount and two the fee. For i = 2, bank 3 is credited 1002 and
            // 15, together 1017, against debits of 1002 to bank 5 and 15 to the fee row.
            bench::run(db, QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, cod_n, tafcode, bed, bes, sharh, date1, mah, bag) VALUES "
                                          "('8', %1, 'd', 3, 5, 0, 0, %2, 'حواله(%1) به ملی شمال ش حساب 1005 - آزمون', '1403/04/01', '~', NULL), "
                                          "('8', %1, 'd', 5, 3, 0, %2, 0, 'حواله(%1) از ملت مرکزی ش حساب 1003 - آزمون', '1403/04/01', '~', NULL), "
                                          "('j', %1, 'h', -3, %1, NULL, 15, 0, 'برگه كارمزد بانك شماره سند%1 طبق سند حواله حسابداری%1', '1403/04/01', '~', %1), "
                                          "('j', %1, 'd', 3, %1, NULL, 0, 15, 'برگه كارمزد بانك شماره سند%1 طبق حواله حسابداری%1', '1403/04/01', '~', %1)")
                               .arg(code).arg(amount));
        }
        bench::run(db, QStringLiteral("COMMIT"));
    }
    const double plain = timer.nsecsElapsed() / 1e6;
    std::printf("%d vouchers: saves %.1f ms, raw INSERTs %.1f ms\nratio: %.2f\n", vouchers, saves, plain, saves / plain);
    return 0;
}
