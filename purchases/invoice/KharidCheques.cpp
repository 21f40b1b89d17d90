// The purchase invoice's cheques of the cheque classes: the issued cheques (receipt kind 8) and
// the spent received cheques (receipt kind 17) of a stored invoice loaded into its lists and the
// payment rows, the two guards of the save, and the two receipts the save writes inside its
// transaction, through the shapes the payment voucher uses too.
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "purchases/invoice/kharid_f.h"
#include "treasury/paid/DocumentCheques.h"
#include "treasury/paid/purchasepay/ParDetail.h"

#include <QMessageBox>

namespace {

// Loading and saving both take the spent receipt's kind from here, so the receipt looked up is of
// the kind that is written.
constexpr auto kSpentReceipt = TResidCeckque_daryafti::Ft_FactorkharidResid;

// Both loaders build their rows here, so issued and received cheques get the same shape and only
// va tells them apart: 3 for issued, 4 for received.
ParDetailRow paymentRow(int va, qint64 id, const QString &due, const QString &series, const QString &number,
                        const QString &account, const QString &bank, const QString &branch, Money amount,
                        const QString &description, const QString &saiad, int index)
{
    ParDetailRow r;
    r.va = va;
    r.Code_ = int(id);
    r.Date_ = due;
    // Series "12" and number "345" give "12/345"; the slash stays even when the series is empty,
    // as in "/345".
    r.Nchek = series + QStringLiteral("/") + number;
    r.Num_h = account;
    r.BankName = bank;
    r.Shobe = branch;
    r.Mab = amount;
    r.Description = description;
    r.CofferTaf2 = 0;
    r.saiad_number = saiad;
    // The zero-based position in the object list, which ties the payment row back to its cheque
    // object.
    r.CodeRadif = index;
    return r;
}

}

// Reads the form's fields at the moment of the call, so date, supplier and description must be set
// before a guard or the spent save runs. The issued save fills its own structure because it also
// passes idkol and idmoein.
ChequeDocument Tkharid_f::chequeDocument(qint64 n) const
{
    ChequeDocument doc;
    doc.number = n;
    doc.issuedKind = Ft_FactorKharidResid;
    doc.spentKind = kSpentReceipt;
    doc.date = edit_date;
    doc.description = QStringLiteral("فاکتور خرید (") + QString::number(n) + QStringLiteral(") ") + sharh;
    // Empty or non-numeric text gives person 0.
    doc.payeePerson = cod_n.trimmed().toInt();
    doc.payeeExpense = 0;
    doc.taf2 = objTaf2;
    return doc;
}

// The list and the va 3 rows are emptied before the lookup, so an invoice without a receipt
// doesn't keep the previous one's cheques. The result is 0 whether or not a receipt was found.
int Tkharid_f::openCheckPardakhti(int CodeFactorKharid)
{
    QSqlDatabase db = connection();
    Checkque_PardakhtiObjectList.clear();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_pardetail WHERE va = 3"));
    auto receipt = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(CodeFactorKharid, Ft_FactorKharidResid, db);
    if (!receipt || receipt->idResid == 0)
        return 0;
    // The cheques move out of the receipt into the form's list; from here on, only the member list
    // may be read.
    Checkque_PardakhtiObjectList = std::move(receipt->ListOfCheckques);
    // A null entry writes no row but still uses up its index: with the second of three null, the
    // rows carry 0 and 2 and still match the list.
    for (int i = 0; i < int(Checkque_PardakhtiObjectList.size()); ++i)
        if (const TCheckque_Pardakhti *c = Checkque_PardakhtiObjectList[size_t(i)].get()) {
            ParDetailRow r = paymentRow(3, c->id, c->dueDate, c->seriesNumber, c->checkNumber, c->accountNumber, c->bankName,
                                        c->shobeName, c->MabCheck, c->description, c->saiadNumber, i);
            ParDetail::write(r);
        }
    return 0;
}

void Tkharid_f::OpenCheckKhargDaryafti(int CodeFactorKharid)
{
    QSqlDatabase db = connection();
    Checkque_daryaftiObjectList.clear();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_pardetail WHERE va = 4"));
    auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(CodeFactorKharid, kSpentReceipt, db);
    // Here the receipt holds its list through a pointer, so that is tested too before it is
    // dereferenced below.
    if (!receipt || receipt->idResid == 0 || !receipt->ListOfCheckques)
        return;
    Checkque_daryaftiObjectList = std::move(*receipt->ListOfCheckques);
    for (int i = 0; i < int(Checkque_daryaftiObjectList.size()); ++i)
        if (const TCheckque_daryafti *c = Checkque_daryaftiObjectList[size_t(i)].get()) {
            ParDetailRow r = paymentRow(4, c->idCheck, c->dueDate, c->seriesNumber, c->checkNumber, c->accountNumber, c->bankName,
                                        c->shobeName, c->mabCheck, c->description, c->saiadNumber, i);
            ParDetail::write(r);
        }
}

// With the new cheque model off, the guard passes without comparing anything. Otherwise a refusal
// is shown here, and false tells the caller to stop.
bool Tkharid_f::CheckChekDaryaftiState(int n)
{
    if (!session().UseNewChequeModel)
        return true;
    ChequeRefusal why;
    if (DocumentCheques::spentUnchanged(chequeDocument(n), Checkque_daryaftiObjectList, why, connection()))
        return true;
    plainNotice(why.text);
    return false;
}

bool Tkharid_f::CheckChekPardakhtiState(int n)
{
    if (!session().UseNewChequeModel)
        return true;
    ChequeRefusal why;
    if (DocumentCheques::issuedUnchanged(chequeDocument(n), Checkque_PardakhtiObjectList, why, connection()))
        return true;
    plainNotice(why.text);
    return false;
}

// With the model off, nothing is written and the result still counts as success. The write goes
// through the form's own connection, so it belongs to the transaction open there.
bool Tkharid_f::SaveResidCheckPardakhti(qint64 k, QString *error)
{
    if (!session().UseNewChequeModel)
        return true;
    IssuedChequeDocument doc;
    doc.kind = Ft_FactorKharidResid;
    doc.number = k;
    doc.date = edit_date;
    doc.description = QStringLiteral("فاکتور خرید(") + QString::number(k) + QStringLiteral(") ") + sharh;
    doc.payeePerson = cod_n.trimmed().toInt();
    doc.payeeKol = idkol;
    doc.payeeMoein = idmoein;
    doc.taf = objTaf2;
    return DocumentCheques::saveIssued(doc, Checkque_PardakhtiObjectList, error, connection());
}

bool Tkharid_f::SaveResidCheckDaryafti(qint64 k, QString *error)
{
    if (!session().UseNewChequeModel)
        return true;
    ChequeRefusal why;
    if (DocumentCheques::saveSpent(chequeDocument(k), Checkque_daryaftiObjectList, why, connection()))
        return true;
    // The reason goes to the caller instead of a message box, so no dialog waits for the user
    // during the save; a null error pointer just drops the text.
    if (error)
        *error = why.text;
    return false;
}
