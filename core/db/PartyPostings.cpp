// The party-postings catalogue: letters with their tests, and the SQL tests built from them.
#include "core/db/PartyPostings.h"

#include <QStringList>

namespace PartyPostings {

// The list is built on the first call and shared by reference afterwards. testOf() takes the first
// row whose letter matches, so a letter should stand here once; "7" serves two names in the header
// but has one row and one test.
const QList<Letter> &letters()
{
    static const QList<Letter> all = {
        {va::SalesInvoice, Match::EitherCase, "sales invoice"},
        {va::SalesPayment, Match::Exact, "payment on a sales invoice; ticket request"},
        {va::StaffCoupon, Match::EitherCase, "staff coupon spent on a sales invoice"},
        {va::PurchaseInvoice, Match::Exact, "purchase invoice"},
        {va::PurchaseExtras, Match::EitherCase, "purchase additions, levies and cheques spent"},
        {va::PurchaseBankTransfer, Match::EitherCase, "bank transfer paid on a purchase invoice"},
        {va::SalesReturn, Match::EitherCase, "sales return"},
        {va::PurchaseReturn, Match::EitherCase, "purchase return levies"},
        {va::PaymentVoucher, Match::Exact, "payment voucher"},
        {va::PaymentChequeSpent, Match::Exact, "received cheque spent in a payment voucher"},
        {va::PaymentBankTransfer, Match::Exact, "bank transfer paid from a payment voucher"},
        {va::ReceiptVoucher, Match::Exact, "receipt voucher"},
        {va::ReceiptBankTransfer, Match::EitherCase, "bank transfer received in a receipt voucher"},
        {va::PaidTransfer, Match::Exact, "stand-alone paid transfer"},
        {va::OtherIncome, Match::Exact, "other income document"},
        {va::CashDeposit, Match::EitherCase, "cash deposit into a bank"},
        {va::BankFee, Match::EitherCase, "bank fee paid from the cash box"},
        {va::AccountingTransfer, Match::EitherCase, "accounting transfer"},
        {va::Expense, Match::Exact, "expense document"},
        {va::ReceivedCheque, Match::Exact, "old-model received cheque cashed, collected, spent"},
        {va::ReceivedChequeBounced, Match::EitherCase, "old-model received cheque bounced"},
        {va::ReceivedChequeReturned, Match::EitherCase, "old-model received cheque returned"},
        {va::PaidCheque, Match::EitherCase, "old-model paid cheque"},
        {va::PaidChequeToBank, Match::Exact, "old-model paid cheque to a bank"},
        {va::PaidChequeCashedV, Match::EitherCase, "cashing row of a paid cheque"},
        {va::PaidChequeCashedD, Match::EitherCase, "cashing row of a paid cheque"},
        {va::Repair, Match::Exact, "repair document; old-model paid cheque bounced"},
        {va::Opening, Match::EitherCase, "opening balance"},
        {va::InstalmentReceived, Match::Exact, "received instalment"},
        {va::InstalmentPaid, Match::Exact, "paid instalment"},
        {va::Production, Match::EitherCase, "production run"},
        {va::DispatchExpense, Match::EitherCase, "warehouse dispatch note charged to an expense"},
        {va::Insurance, Match::EitherCase, "insurance policy and endorsements"},
        {va::InsuranceMarketer, Match::EitherCase, "marketer's commission on an insurance policy"},
        {va::InsuranceAgency, Match::EitherCase, "agency commission on an insurance policy"},
        {va::Car, Match::EitherCase, "car purchase, sale and additions"},
        {va::CarPurchaseCommission, Match::EitherCase, "commission on a car purchase"},
        {va::CarSaleCommission, Match::EitherCase, "commission and additions on a car sale"},
        {va::AgencyHotel, Match::EitherCase, "hotel request and registry"},
        {va::ProjectCost, Match::EitherCase, "project cost"},
        {va::ProjectSale, Match::EitherCase, "project sale additions"},
    };
    return all;
}

// The lookup itself is case-sensitive: "p" finds the paid cheque (EitherCase) and "P" the paid
// cheque to a bank (Exact).
Match testOf(const QString &letter)
{
    for (const Letter &l : letters())
        if (letter == QString::fromUtf8(l.va))
            return l.test;
    // Letters left out of the catalogue, such as "c", end here, so letterTest("va", "c") gives va
    // IN ('c', 'C').
    return Match::EitherCase;
}

// The letter and the column go into the SQL as text, without escaping or binding, so both must be
// constants of the program.
QString letterTest(const QString &column, const char *letter, Match test)
{
    const QString l = QString::fromUtf8(letter);
    const QString lower = l.toLower(), upper = l.toUpper();
    // Digits, signs and Persian letters have no case, so they get a plain equality even under
    // EitherCase: "8" gives k.va = '8'. The car letter "%" is no wildcard here, because the test
    // is = and not LIKE.
    if (test == Match::Exact || lower == upper)
        return QStringLiteral("%1 = '%2'").arg(column, l);
    // Both cases are listed whichever one was passed. A test for "p" therefore also takes the rows
    // written with "P"; a reader that must tell the two apart needs exactly().
    return QStringLiteral("%1 IN ('%2', '%3')").arg(column, lower, upper);
}

QString letterTest(const QString &column, const char *letter)
{
    return letterTest(column, letter, testOf(QString::fromUtf8(letter)));
}

// Goes round the catalogue's test, for columns or readers where case carries meaning, such as noa,
// where "m" and "M" are different account kinds.
QString exactly(const QString &column, const char *letter)
{
    return letterTest(column, letter, Match::Exact);
}

// No case is widened here, so a caller wanting both cases must list both. At least one letter is
// required, as PostgreSQL rejects an empty IN ().
QString lettersIn(const QString &column, std::initializer_list<const char *> letters)
{
    QStringList quoted;
    for (const char *l : letters)
        quoted << QLatin1Char('\'') + QString::fromUtf8(l) + QLatin1Char('\'');
    return QStringLiteral("%1 IN (%2)").arg(column, quoted.join(QStringLiteral(", ")));
}

QString isPosting(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The one argument fills all four %1 places, so "k" gives k.noa and k.date1 throughout. The IS
    // NOT NULL tests make the predicate false rather than NULL for missing values, so it can be
    // negated, and the outer brackets let it be joined with other conditions.
    return QStringLiteral("(%1noa IS NOT NULL AND btrim(%1noa) <> '' AND %1date1 IS NOT NULL AND btrim(%1date1) <> '')")
        .arg(p);
}

}
