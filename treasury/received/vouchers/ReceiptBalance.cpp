/*
 * Computes a person's balance before and after a receipt voucher, and the voucher's total with its
 * average term. remainderBefore fetches the balance without the voucher's own postings, before
 * turns it into a Shown, and after adds the voucher's amounts to that Shown. Negative balances are
 * shown as debtor and positive ones as creditor, with the amount itself always without a sign.
 */
#include "treasury/received/vouchers/ReceiptBalance.h"

#include "core/values/Amounts.h"
#include "core/db/Balances.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/ConvertError.h"
#include "core/values/DataCalendar.h"
#include "treasury/common/VoucherBalance.h"

#include <QSqlQuery>

namespace ReceiptBalance {

std::optional<Money> remainderBefore(QSqlDatabase &db, int personCode, int voucherNumber, QString *error)
{
    // The voucher's cheque receipt is found once, before the rows are summed.
    if (voucherNumber <= 0)
        return voucherbalance::remainderWithout(db, personCode, {}, {}, error);
    namespace va = PartyPostings::va;
    const QString kva = QStringLiteral("k.va");
    // Three kinds of posting belong to the voucher, each finding it through a different column, so
    // its number is bound three times.
    const QString own = QStringLiteral("(%1 AND k.n_sanad = ?) OR (%2 AND k.cod_n = ?) "
                                       "OR (%3 AND k.n_sanad > 0 AND k.n_sanad = (SELECT r.idresid FROM checkque_daryafti_resid r "
                                       "WHERE r.typeresid = 14 AND r.idsanadforeignkey = ? ORDER BY r.idresid LIMIT 1))")
                            .arg(PartyPostings::lettersIn(kva, {va::ReceiptVoucher, va::ReceiptCheque}),
                                 PartyPostings::exactly(kva, va::ReceiptBankTransfer), PartyPostings::exactly(kva, va::ReceivedChequeReceipt));
    return voucherbalance::remainderWithout(db, personCode, own, {voucherNumber, voucherNumber, voucherNumber}, error);
}

namespace {

Shown shownOf(Money balance)
{
    if (balance.isZero())
        return {Balances::settledText(), {}, 0};
    if (balance.isNegative())
        return {Balances::debtorText(), -balance, 1};
    return {Balances::creditorText(), balance, 2};
}

// weighted / total in whole days, halves to the even day.
qint64 halfEvenQuotient(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // C++ division cuts toward zero, so a negative remainder is moved to a floor first. For -7 / 2
    // that gives -4 with remainder 1, a tie that stays at the even -4; 5 / 2 ties at 2 and stays
    // there.
    __int128 q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        q += 1;
    return qint64(q);
}

}

Shown before(Money remainder) { return shownOf(remainder); }

Shown after(Money total, Money discount, const Shown &before)
{
    // The unsigned amount gets its sign back from the kind. A total of 700 with discount 50
    // against an earlier debt of 1000 gives -250, shown as debtor 250.
    Money g = total + discount;
    if (before.kind == Balances::debtorText())
        g -= before.amount;
    else if (before.kind == Balances::creditorText())
        g += before.amount;
    return shownOf(g);
}

Totals totals(Money cash, const QString &voucherDate, const QList<Line> &lines)
{
    Totals t;
    t.total = cash;
    __int128 weighted = 0;
    // A first line without an amount means an empty grid, so no line is counted and the cash alone
    // is the total.
    if (!lines.isEmpty() && !lines.first().amount.isZero()) {
        for (const Line &l : lines) {
            int days = 0;
            try {
                days = TdataCalendar::roze(voucherDate, l.date);
            } catch (const EConvertError &) {
                days = 0;   // a line without a valid date counts at the voucher's date
            }
            t.days << days;
            t.total += l.amount;
            // The product is widened to 128 bits, since amount times days could overflow 64.
            weighted += __int128(l.amount.raw()) * days;
        }
        t.count = int(lines.size());
    }
    // Cash weighs in at zero days: 100 in cash and 300 due in 40 days give 12000 / 400, or 30
    // days. The raw scale of the amounts cancels out.
    if (weighted != 0)
        t.averageDays = halfEvenQuotient(weighted, t.total.raw());
    return t;
}

QString grouped(const QString &text)
{
    // Text that is no number is given back as typed, so an unfinished entry is not lost.
    try {
        return TAmounts::vel1(TAmounts::ada2(text));
    } catch (const EConvertError &) {
        return text;
    }
}

QString keypadAppend(const QString &text, bool plus)
{
    // The zeros are added as digits before regrouping: 12 becomes 12000 with plus and 1200
    // without.
    return grouped(TAmounts::ada2(text) + (plus ? QStringLiteral("000") : QStringLiteral("00")));
}

}
