/*
 * Turns a cheque in a receipt into the ledger line that its kind calls for, and a bank fee into a
 * balanced pair of lines. chequeLine takes the posting rule from ChequeKinds, picks the account
 * from the cheque, the receipt or the receipt before it, and lets line() put the amount on the
 * debit or the credit side. Nothing is written here: the rows are returned for the caller to post,
 * and the database is used for lookups.
 */
#include "treasury/received/cheques/ChequeReceiptLines.h"

#include "core/db/AccountLookups.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"
#include "treasury/received/cheques/Checkque_daryafti_karmozd.h"

namespace ChequeReceiptLines {

namespace {

using R = TResidCeckque_daryafti;
using P = ChequeKinds::Posting;

QString chequeTag(const TCheckque_daryafti &c) { return QStringLiteral("(") + QString::number(c.idCheck) + QStringLiteral(")"); }
QString numberTag(const TCheckque_daryafti &c) { return QStringLiteral("ش ") + c.seriesNumber + QStringLiteral("/") + c.checkNumber; }
QString bankTag(const TCheckque_daryafti &c) { return QStringLiteral("بانک: ") + c.bankName + QStringLiteral(" ") + c.shobeName; }

QString documentReference(const TCheckque_daryafti_Resid &r)
{
    // Kinds 14 to 17 belong to a voucher or an invoice and get a reference to it; this relies on
    // their being adjacent in the enum. Kind 14 with document 120 gives " - سند دریافت (120)", and
    // kind 2 gives nothing.
    if (int(r.typeResid) < int(R::Ft_SanadDaryaftResid) || int(r.typeResid) > int(R::Ft_FactorkharidResid))
        return {};
    return QStringLiteral(" - ") + ChequeKinds::kindText(r.typeResid) + QStringLiteral(" (") + QString::number(r.idSanadForeignKey)
        + QStringLiteral(")");
}

Postings::KolRow line(const TCheckque_daryafti_Resid &r, const TCheckque_daryafti &c, const QString &noa, int codkol, bool debit,
                      int tafcode, const QString &sharh)
{
    Postings::KolRow row{.noa = noa, .codkol = codkol, .sharh = sharh, .date1 = r.DateResid, .cod_n = int(c.idCheck),
                         .tafcode = tafcode, .mah = QStringLiteral("~")};
    (debit ? row.bed : row.bes) = c.mabCheck;
    return row;
}

// A spend's line: the expense when one is named (it wins over a person), else the person.
std::optional<Postings::KolRow> spendLine(const TCheckque_daryafti_Resid &r, const TCheckque_daryafti &c,
                                          const TCheckque_daryafti_Resid &spend, bool debit, const QString &head,
                                          const QString &personGap)
{
    // Date and description come from the receipt being posted, the account from `spend`. For a
    // spend both are the same receipt; for a refund `spend` is the earlier one, so the credit
    // lands on the account that was debited then.
    const QString start = head + chequeTag(c) + c.dueDate + numberTag(c) + bankTag(c);
    if (spend.idHazen != 0)
        return line(r, c, QStringLiteral("h"), spend.idHazen, debit, spend.idTaf2,
                    start + (debit ? QStringLiteral("  ") : QStringLiteral(" ")) + r.description);
    if (spend.idPerson != 0)
        return line(r, c, QStringLiteral("m"), spend.idPerson, debit, spend.idTaf2, start + personGap + r.description);
    return std::nullopt;
}

}

std::optional<Postings::KolRow> chequeLine(const TCheckque_daryafti_Resid &r, const TCheckque_daryafti &c,
                                           const TCheckque_daryafti_Resid *previous, QSqlDatabase db)
{
    // Built before the switch, so the payer's name is fetched for every kind, even one that posts
    // nothing. The cast is needed because GetNamePayingPerson cannot be called on a const cheque.
    const QString collected = QStringLiteral("وصول چک ") + chequeTag(c) + numberTag(c) + QStringLiteral(" ")
        + const_cast<TCheckque_daryafti &>(c).GetNamePayingPerson() + QStringLiteral(" ") + r.description;
    switch (ChequeKinds::kind(r.typeResid).posting) {
    case P::None:
        return std::nullopt;
    case P::PayerCredit:
        return line(r, c, QStringLiteral("m"), c.codePayingPerson, false, c.tafPayingPerson,
                    QStringLiteral("چک دریافتی ") + chequeTag(c) + QStringLiteral(" به شماره ") + c.seriesNumber + QStringLiteral("/")
                        + c.checkNumber + QStringLiteral(" - ") + c.bankName + QStringLiteral(" - ") + c.shobeName
                        + QStringLiteral(" - ") + c.dueDate + documentReference(r) + QStringLiteral(" - ") + c.description);
    case P::CashDebit:
        // The cash box posts to the fixed code -4; which box it was is told by the detail code
        // looked up from the receipt's idCash.
        return line(r, c, QStringLiteral("s"), -4, true, AccountLookups::coffer(db, 0, r.idCash).other, collected);
    case P::BankDebit:
        // The bank is taken from the previous receipt, the one that placed the cheque there; a
        // bank collection is allowed only from the at-the-bank state.
        return line(r, c, QStringLiteral("d"), previous ? previous->idBank : 0, true, 0, collected);
    case P::SpendDebit:
        return spendLine(r, c, r, true, QStringLiteral("خرج چک "), QStringLiteral(" - "));
    case P::PayerDebit:
        return line(r, c, QStringLiteral("m"), c.codePayingPerson, true, c.tafPayingPerson,
                    QStringLiteral("عودت ") + chequeTag(c) + c.dueDate + numberTag(c) + bankTag(c) + QStringLiteral(" ") + r.description);
    case P::SpendCredit:
        // Without the earlier spend there is no account to credit, so the refund gives no line.
        if (!previous)
            return std::nullopt;
        return spendLine(r, c, *previous, false, QStringLiteral("استرداد چک "), QStringLiteral(" "));
    }
    return std::nullopt;
}

QList<Postings::KolRow> feeLines(const TCheckque_daryafti_Resid &r, const TCheckque_daryafti_karmozd &fee, int entryCode,
                                 const QString &bankText)
{
    const QString sharh = QStringLiteral("برگه كارمزد بانك شماره سند") + QString::number(entryCode) + QStringLiteral("وصول چک (")
        + QString::number(fee.idCheck) + QStringLiteral(")") + bankText;
    const Postings::KolRow base{.sharh = sharh, .date1 = r.DateResid, .cod_n = int(fee.idCheck), .mah = QStringLiteral("~")};
    // Both rows copy one base, so they share text, date and cheque. A fee of 50,000 credits the
    // bank with 50,000 and debits code -3 with 50,000, which keeps the pair balanced.
    Postings::KolRow bank = base, expense = base;
    bank.noa = QStringLiteral("d");
    bank.codkol = fee.idBank;
    bank.bes = fee.mabKarmozd;
    expense.noa = QStringLiteral("h");
    expense.codkol = -3;
    expense.bed = fee.mabKarmozd;
    return {bank, expense};
}

}
