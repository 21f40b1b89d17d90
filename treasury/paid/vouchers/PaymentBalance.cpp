/*
 * Works out a payee's balance around a payment voucher and whether a cash box can bear a payment.
 * remainderBefore sums the person's rows without the voucher's own, before turns that sum into a
 * kind and an amount, and after carries the result on by the voucher's total. averageDays and
 * cashBoxCovers stand apart from that path; the cover check reads both the posted rows and the
 * editor's temporary lines. Nothing is kept between calls.
 */
#include "treasury/paid/vouchers/PaymentBalance.h"

#include "core/db/Balances.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "treasury/common/VoucherBalance.h"
#include "treasury/received/vouchers/ReceiptBalance.h"

#include <QSqlQuery>

namespace PaymentBalance {

namespace pp = PartyPostings;

std::optional<Money> remainderBefore(QSqlDatabase &db, int personCode, int voucherNumber, QString *error)
{
    // The numbers are compared before the letters, so most rows are let through by one integer
    // test. The voucher's receipts are found once, before the rows are summed.
    if (voucherNumber <= 0)
        return voucherbalance::remainderWithout(db, personCode, {}, {}, error);
    const QString va = QStringLiteral("k.va");
    // The four ? marks each take the voucher number, so the list of values passed below must
    // change along with them. When a voucher has several receipts of a kind, the subquery settles
    // on the lowest idresid.
    const QString own =
        QStringLiteral("(k.n_sanad = ? AND %1) OR (k.cod_n = ? AND %2) "
                       "OR (k.n_sanad = (SELECT r.idresid FROM checkque_pardakhti_resid r WHERE r.typeresid = 7 AND r.idsanadforeignkey = ? "
                       "ORDER BY r.idresid LIMIT 1) AND %3) "
                       "OR (k.n_sanad = (SELECT r.idresid FROM checkque_daryafti_resid r WHERE r.typeresid = 15 AND r.idsanadforeignkey = ? "
                       "ORDER BY r.idresid LIMIT 1) AND %4)")
            .arg(pp::lettersIn(va, {pp::va::PaymentVoucher, pp::va::PaymentChequeSpent, pp::va::PaidChequeCashedV}),
                 pp::exactly(va, pp::va::PaymentBankTransfer), pp::exactly(va, pp::va::IssuedChequeReceipt),
                 pp::exactly(va, pp::va::ReceivedChequeReceipt));
    return voucherbalance::remainderWithout(db, personCode, own, {voucherNumber, voucherNumber, voucherNumber, voucherNumber}, error);
}

Shown before(Money remainder)
{
    const ReceiptBalance::Shown s = ReceiptBalance::before(remainder);
    return {s.kind, s.amount, s.mah_status};
}

Shown after(Money total, const Shown &before)
{
    // Signed sum in which plus means the payee owes. A total of 500 after a creditor balance of
    // 800 gives -300, shown as creditor 300; after a debtor balance of 200 it gives 700, debtor.
    Money g = total;
    if (before.kind == Balances::debtorText())
        g += before.amount;
    else if (before.kind == Balances::creditorText())
        g -= before.amount;
    if (g.isZero())
        return {Balances::settledText(), {}, 0};
    if (g.isNegative())
        return {Balances::creditorText(), -g, 2};
    return {Balances::debtorText(), g, 1};
}

qint64 averageDays(Money weighted, Money total)
{
    if (total.isZero() || weighted.isZero())
        return 0;
    // 100 for 30 days and 300 for 60 days weigh 21000; over the total of 400 that is 52.5, so 53.
    return weighted.mulDiv(Money::fromWhole(1), total, Money::Rounding::HalfAwayFromZero, 0).value_or(Money{}).whole();
}

bool cashBoxCovers(QSqlDatabase &db, Money balance, const CashNeed &need)
{
    // With a balance of 1000 and 300 already posted by this voucher, 1300 is available. An amount
    // of 900, header cash of 200 and other lines of 100 need 1200, so the box covers it.
    Money available = balance;
    if (need.voucher > 0) {
        const QVariant own = SqlRun::scalar(
            db,
            QStringLiteral("SELECT COALESCE(sum(bes), 0) FROM kol WHERE %1 AND ((%2 AND n_sanad = ? AND tafcode = ?) "
                           "OR (%3 AND cod_n = ? AND tafcode = ?))")
                .arg(pp::exactly(QStringLiteral("noa"), pp::noa::Cash), pp::exactly(QStringLiteral("va"), pp::va::PaymentVoucher),
                     pp::exactly(QStringLiteral("va"), pp::va::PaymentBankTransfer)),
            {need.voucher, need.cofferTaf2, need.voucher, need.cofferTaf2});
        available += SqlValues::moneyOrZero(own);
    }
    Money needed = need.amount;
    if (need.lineId != -2 && need.cofferTaf2 == need.headerCoffer && need.headerFromCoffer)
        needed += need.headerCash;
    if (WorkingTable::validName(need.workTable)) {
        // The line being entered is left out of the sum because its amount is already in
        // need.amount.
        const int leftOut = need.lineId == -3 ? need.currentLine : need.lineId;
        const QVariant lines = SqlRun::scalar(
            db, QStringLiteral("SELECT COALESCE(sum(price), 0) FROM pg_temp.") + need.workTable
                    + QStringLiteral(" WHERE noesanad = 'حواله' AND trim(COALESCE(sharhsanad, '')) = ? AND id <> ?"),
            {QString::number(need.cofferTaf2), leftOut});
        needed += SqlValues::moneyOrZero(lines);
    }
    return available >= needed;
}

QString grouped(const QString &text) { return ReceiptBalance::grouped(text); }

QString keypadAppend(const QString &text, bool plus) { return ReceiptBalance::keypadAppend(text, plus); }

}
