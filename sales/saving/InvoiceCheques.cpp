// The invoice's received cheques of the new cheque model: loaded into the settlement rows with the
// invoice, checked before a save against what moved on since, and written as the invoice's
// receipt inside the save's transaction.
#include "core/Fmain.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Amounts.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

namespace {

constexpr auto kInvoiceReceipt = TResidCeckque_daryafti::Ft_FactorForoshResid;

// Gives the stored receipt of this invoice, or null both when the lookup finds nothing and when it
// returns an object whose idResid is not positive, so callers need just one null test.
std::unique_ptr<TCheckque_daryafti_Resid> invoiceReceipt(QSqlDatabase db, qint64 number)
{
    auto r = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(number, kInvoiceReceipt, db);
    return r && r->idResid > 0 ? std::move(r) : nullptr;
}

}

// Returns 0 when the new cheque model is off, 1 when the invoice has no stored receipt, and
// otherwise one more than the number of cheques loaded. Three cheques therefore give 4.
int Tfactor::LoadInvoiceCheques(qint64 number)
{
    if (!session().UseNewChequeModel)
        return 0;
    auto receipt = invoiceReceipt(connection(), number);
    if (!receipt)
        return 1;
    // The list is moved out because the receipt is a local object that ends with this call. From
    // here on the form owns the cheques, and validating and saving work on this list.
    Checkque_daryaftiObjectList = receipt->ListOfCheckques ? std::move(*receipt->ListOfCheckques) : TCheckque_daryafti_List{};
    int r = 1;
    for (const auto &c : Checkque_daryaftiObjectList) {
        // A cheque that moved on fixes the invoice date.
        if (c->IsChanageStateCheckFromInitial()) {
            setEnabled(QStringLiteral("edit_date"), false);
            edit_dateColor = 0xC0DCC0;
        }
        // The order of the columns matters, as settlement rows are read by position: 2 holds the
        // account number, 5 the amount, 6 the cheque id and 9 the saiad number. The last column is
        // the cheque's zero-based place in Checkque_daryaftiObjectList, so the first row carries 0
        // while r is still 1.
        settlement()->edit_p << QStringList{c->dueDate,
                                            c->seriesNumber + QStringLiteral("/") + c->checkNumber,
                                            c->accountNumber,
                                            c->bankName,
                                            c->shobeName,
                                            TAmounts::vel1(c->mabCheck.toString()),
                                            QString::number(c->idCheck),
                                            c->description,
                                            QString(),
                                            c->saiadNumber,
                                            QString(),
                                            c->backNumber,
                                            QString::number(r - 1)};
        ++r;
    }
    return r;
}

// Checks the form's own cheques first, then compares them with a fresh read of the stored receipt.
// The first refusal shows its warning and ends the check, and nothing is written to the database
// here.
bool Tfactor::ValidateInvoiceCheques(qint64 number)
{
    if (!session().UseNewChequeModel)
        return true;
    const auto refuse = [](const QString &text) {
        FarsiShowMessage(text, mtWarning);
        return false;
    };
    for (const auto &c : Checkque_daryaftiObjectList) {
        if (c->idCheck > 0 && c->IsChanageinformation())
            return refuse(c->ErrorMessage);
        if (!c->IsCheckIsValid())
            return refuse(c->ErrorMessage);
    }
    // A new invoice without cheques has no receipt of its own to compare with.
    if (number <= 0 || (numfactorold == QStringLiteral("ثبت نشده") && Checkque_daryaftiObjectList.empty()))
        return true;
    auto stored = invoiceReceipt(connection(), number);
    if (!stored || !stored->ListOfCheckques)
        return true;
    for (const auto &s : *stored->ListOfCheckques) {
        TCheckque_daryafti *mine = TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(s.get(), &Checkque_daryaftiObjectList);
        if (mine) {
            // The invoice's present party and date are put on the form's cheque before the
            // comparison, as a save would do. A new buyer or date thus reaches the comparison even
            // if the cheque itself was not edited.
            mine->codePayingPerson = cod_n.trimmed().toInt();
            mine->tafPayingPerson = objTaf2;
            mine->getDate = edit_date;
            // An unchanged cheque passes before its state is looked at, so an invoice whose cheque
            // has moved on can still be saved as long as that cheque stays the same.
            if (mine->DeepEquals(s.get()))
                continue;
            if (s->IsChanageStateCheckFromInitial())
                return refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."));
            if (s->IsChanageinformation())
                return refuse(s->ErrorMessage);
        } else {
            // No match by id means the user took this stored cheque off the invoice, so the same
            // two checks now guard a deletion and word their refusals that way.
            if (s->IsChanageStateCheckFromInitial())
                return refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."));
            if (s->IsChanageinformation())
                return refuse(s->ErrorMessage + QStringLiteral(" و قابل حذف نیست."));
        }
    }
    return true;
}

// Deletes the stored cheques that left the form, fills in the receipt, saves the cheques and then
// the receipt. On failure it returns false with the text in chequeSaveError instead of showing it,
// and the caller has to abandon the transaction, since earlier steps may already have written.
bool Tfactor::SaveInvoiceCheques(qint64 number)
{
    chequeSaveError.clear();
    if (!session().UseNewChequeModel)
        return true;
    QSqlDatabase db = connection();
    // A new invoice without cheques has no receipt of its own to empty.
    if (numfactorold == QStringLiteral("ثبت نشده") && Checkque_daryaftiObjectList.empty())
        return true;
    auto receipt = invoiceReceipt(db, number);
    const auto failWith = [this](const QString &text) {
        chequeSaveError = text;
        return false;
    };
    // With keptOnly true, stored cheques that are still on the form are spared; with false, every
    // stored cheque is deleted. Having no receipt or no list counts as success.
    const auto dropStored = [&](bool keptOnly) {
        if (!receipt || !receipt->ListOfCheckques)
            return true;
        for (const auto &s : *receipt->ListOfCheckques) {
            if (keptOnly && TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(s.get(), &Checkque_daryaftiObjectList))
                continue;
            s->idSanadForeignKey = 0;
            if (!s->DeleteCheckDaryafti())
                return failWith(s->ErrorMessage);
        }
        return true;
    };
    if (Checkque_daryaftiObjectList.empty())
        return dropStored(false);
    if (receipt) {
        if (!dropStored(true))
            return false;
        // Read again because the object in hand still lists the cheques just deleted, and the loop
        // below looks for stored cheques in it. If nothing comes back, a new receipt is started.
        receipt = invoiceReceipt(db, number);
    }
    const bool isNewReceipt = !receipt;
    if (isNewReceipt)
        receipt = std::make_unique<TCheckque_daryafti_Resid>(db);
    receipt->DateResid = edit_date;
    receipt->idSanadForeignKey = int(number);
    receipt->description = QStringLiteral("فاکتور فروش (") + QString::number(number) + QStringLiteral(")") + sharh;
    // Time, user, type and status are set once, when the receipt is created. A later save renews
    // just the date, the invoice link and the description.
    if (isNewReceipt) {
        receipt->timeResid = TFmain::TimeIn24();
        receipt->userIdResid = CurrentUserCode;
        receipt->typeResid = kInvoiceReceipt;
        receipt->idBank = receipt->idPerson = receipt->idHazen = receipt->idTaf2 = 0;
        receipt->statusCheck = TCheckqueStatus::FtAtTheCashCheckqueStatus;
    }
    for (const auto &c : Checkque_daryaftiObjectList) {
        c->codePayingPerson = cod_n.trimmed().toInt();
        c->idKolPayingPerson = idkol;
        c->idMoeinPayingPerson = idmoein;
        c->tafPayingPerson = objTaf2;
        c->getDate = edit_date;
        c->idSanadForeignKey = int(number);
        const TCheckque_daryafti *stored =
            receipt->ListOfCheckques ? TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(c.get(), &*receipt->ListOfCheckques)
                                     : nullptr;
        // A cheque that has moved on stays as stored.
        if (stored && (c->IsChanageStateCheckFromInitial() || c->IsChanageinformation()))
            continue;
        if (!c->Savecheck())
            return failWith(c->ErrorMessage);
    }
    if (!receipt->ListOdkarmozd)
        receipt->makeLists();
    // The list is lent to the receipt for the save and taken back whether or not it worked, so the
    // form keeps its cheques after a failure too.
    receipt->ListOfCheckques.emplace(std::move(Checkque_daryaftiObjectList));
    const bool saved = receipt->SaveResidCheck();
    Checkque_daryaftiObjectList = std::move(*receipt->ListOfCheckques);
    receipt->ListOfCheckques.reset();
    return saved || failWith(receipt->ErrorMessage);
}
