// Class-model cheque lines of the payment voucher: issued cheques and spent received cheques are
// objects of the editor's two lists, a line's coderadif being its object's index (a removed line
// empties its slot, so the other indices stay valid). Loading, editing, picking and removing them,
// the checks before the save and the two receipts the save writes.
#include "treasury/paid/vouchers/par_s.h"

#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/ConvertError.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "treasury/paid/DocumentCheques.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include <QMessageBox>
#include <QSqlQuery>

namespace par_class_lines_detail {

QString sureText() { return QStringLiteral("                    آيا اطمينان داريد ؟"); }
using DocumentCheques::movedForEdit, DocumentCheques::movedForRemoval;

// Loading, picking, removing and saving spent cheques all use this one receipt kind; a different
// kind in one of them would miss the receipts the others work with.
constexpr auto kSpentReceipt = TResidCeckque_daryafti::Ft_SanadPardakhtResid;

// A cheque's changed state and the cheque objects' own refusals go to the platform's plain dialog.
void notice(const QString &text)
{
    if (!text.isEmpty())
        PersianMessageDlg(text, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}


// Series 12 and number 345 give "12/345"; an empty series still leaves the slash, "/345".
QString numberText(const QString &series, const QString &number) { return series + QStringLiteral("/") + number; }

// Gives null both for an index outside the list and for a slot emptied by a removal, so callers
// need a single null test. The -1 that storedLine returns for a missing coderadif falls in the
// first case.
template <class List>
auto slot(const List &list, int index) -> decltype(list.front().get())
{
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

// A saved cheque's line goes only while the cheque has not moved on or been changed elsewhere.
template <class Cheque>
bool stillRemovable(Cheque &c, bool moved)
{
    // The caller works out moved, since the two cheque types test it differently: an issued cheque
    // by its state, a received one by its last receipt.
    if (moved) {
        notice(movedForRemoval());
        return false;
    }
    if (c.IsChanageinformation()) {
        notice(c.ErrorMessage);
        return false;
    }
    return true;
}

// A class-model line of the working table.
struct StoredLine {
    // Stays 0 when no row was found, which is how callers recognise a missing line.
    int id = 0;
    int index = -1;
    QString code{};
};

// The where text is placed into the SQL as it stands, so it must be a fixed condition with its
// values passed in binds. A failed query and an empty result both return the default StoredLine.
StoredLine storedLine(QSqlDatabase db, const QString &table, const QString &where, const QVariantList &binds)
{
    QSqlQuery q(db);
    StoredLine line;
    if (SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(coderadif, -1), codesanad FROM pg_temp.%1 WHERE %2 ORDER BY id LIMIT 1")
                            .arg(table, where),
                     binds)
        && q.next())
        line = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    return line;
}

}

namespace pcl = par_class_lines_detail;

ParLine Tpar_s::issuedChequeLine(const TCheckque_Pardakhti &c, int index) const
{
    ParLine line;
    line.noeSanad = ParLineKind::IssuedClass;
    // The not-stored text doubles as a marker: editing and removing compare the row's codesanad
    // with it to decide whether there is a saved cheque to check.
    line.CodeSanad = c.id > 0 ? QString::number(c.id) : notStoredText();
    line.date1 = c.dueDate;
    line.CodeChOrHav = pcl::numberText(c.seriesNumber, c.checkNumber);
    line.CodeHesab = c.accountNumber;
    line.FbankName = c.bankName;
    line.LbankName = c.shobeName;
    line.price = c.MabCheck.toString();
    line.modat = daysFromVoucher(c.dueDate);
    line.CodeBank = c.idBank;
    line.sharhSanad = c.description;
    // A freshly built line carries "0" here; EditIssuedChequeClass overwrites it with "1" for an
    // edited one.
    line.ShCeck = QStringLiteral("0");
    line.Saiad_number = c.saiadNumber;
    line.CodeRadif = index;
    return line;
}

// A received cheque exists before the voucher spends it, so its idCheck is written directly and
// there is no not-stored case as there is for issued cheques.
ParLine Tpar_s::spentChequeLine(const TCheckque_daryafti &c, int index) const
{
    ParLine line;
    line.noeSanad = ParLineKind::SpentClass;
    line.CodeSanad = QString::number(c.idCheck);
    line.date1 = c.dueDate;
    line.CodeChOrHav = pcl::numberText(c.seriesNumber, c.checkNumber);
    line.CodeHesab = c.accountNumber;
    line.FbankName = c.bankName;
    line.LbankName = c.shobeName;
    line.price = c.mabCheck.toString();
    line.modat = daysFromVoucher(c.dueDate);
    line.Saiad_number = c.saiadNumber;
    line.CodeRadif = index;
    return line;
}

// Emptied slots are skipped: a list holding cheque 41, an empty slot and cheque 57 gives "41,57".
// The picker takes this text as the cheques it must not offer, so it has to be rebuilt whenever
// the list changes.
void Tpar_s::rebuildSpentChequeIds()
{
    QStringList ids;
    for (const auto &c : Checkque_daryaftiObjectList)
        if (c)
            ids << QString::number(c->idCheck);
    idChecksListDaryaftiInResid = ids.join(QLatin1Char(','));
}

void Tpar_s::LoadIssuedChequesClass(int number)
{
    auto receipt = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(number, Ft_SanadPardakhtResid, connection());
    if (!receipt || receipt->idResid == 0)
        return;
    // The list is taken over whole, so each object's position becomes the coderadif of its line.
    // Reordering or compacting it later would tie lines to the wrong cheques.
    Checkque_PardakhtiObjectList = std::move(receipt->ListOfCheckques);
    for (int i = 0; i < int(Checkque_PardakhtiObjectList.size()); ++i)
        if (const TCheckque_Pardakhti *c = Checkque_PardakhtiObjectList[size_t(i)].get())
            SaveFromchekPard(issuedChequeLine(*c, i), true);
}

void Tpar_s::LoadSpentChequesClass(int number)
{
    auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(number, pcl::kSpentReceipt, connection());
    if (receipt && receipt->idResid > 0 && receipt->ListOfCheckques) {
        Checkque_daryaftiObjectList = std::move(*receipt->ListOfCheckques);
        for (int i = 0; i < int(Checkque_daryaftiObjectList.size()); ++i)
            if (const TCheckque_daryafti *c = Checkque_daryaftiObjectList[size_t(i)].get())
                SaveFromchekVaredeh(spentChequeLine(*c, i));
    }
    // Runs even when no receipt was found, so that the id text matches whatever the list holds
    // now.
    rebuildSpentChequeIds();
}

// A negative index means a new cheque, otherwise it is the slot of an existing one. The user edits
// a separate object, and the list takes it only once the working table has accepted the line.
void Tpar_s::EditIssuedChequeClass(int index)
{
    const bool isNew = index < 0;
    QSqlDatabase db = connection();
    pcl::StoredLine line;
    std::unique_ptr<TCheckque_Pardakhti> cheque;
    if (isNew) {
        cheque = DocumentCheques::newIssuedCheque(Checkque_PardakhtiObjectList, db, solar::today());
    } else {
        TCheckque_Pardakhti *stored = pcl::slot(Checkque_PardakhtiObjectList, index);
        // Besides the row's id, which the UPDATE needs, this fetches its codesanad, which tells
        // whether the cheque was saved.
        line = pcl::storedLine(db, workTable(), QStringLiteral("noesanad = ? AND coderadif = ?"), {ParLineKind::IssuedClass, index});
        if (!stored || line.id == 0)
            return;
        // A saved cheque that moved on, or that another workstation changed, is not edited here.
        if (stored->id > 0 && line.code != notStoredText()) {
            if (stored->IsChanageStateCheckFromInitial())
                return pcl::notice(pcl::movedForEdit());
            if (stored->IsChanageinformation())
                return pcl::notice(stored->ErrorMessage);
        }
        // Editing a clone leaves the stored object untouched if the user cancels or a later check
        // refuses.
        cheque = stored->clone();
    }
    // Both recipients are cleared and the voucher's date is imposed at every edit; the payee
    // reaches the save through the document that SaveIssuedChequeReceipt builds.
    cheque->codeRecipientPerson = 0;
    cheque->CodeRecipientHazen = 0;
    cheque->issueDate = edit_date1;
    // Any result other than 1, or an editor that leaves no cheque behind, ends here before this
    // method writes anything.
    if (EditDocumentCheque(*this, cheque, isNew ? &Checkque_PardakhtiObjectList : nullptr, ChequeEditorHost::PaymentVoucher) != 1 || !cheque)
        return;
    // Number and series must both match to count as a repeat; bank and account are not compared. A
    // new cheque has a negative index, so no slot is exempt, while an edited one skips its own.
    for (int i = 0; i < int(Checkque_PardakhtiObjectList.size()); ++i) {
        const TCheckque_Pardakhti *other = Checkque_PardakhtiObjectList[size_t(i)].get();
        if (other && i != index && other->checkNumber == cheque->checkNumber && other->seriesNumber == cheque->seriesNumber) {
            tell(QStringLiteral("شماره چک تکراری است و در همین سند وجود دارد."), 1);
            return;
        }
    }
    // Line and cheque go in together: a line that cannot be written leaves the list as it was.
    if (isNew) {
        // The size before the push is the index the cheque is about to get: with three slots in
        // the list, the new line carries 3. The row is built first because the push moves the
        // cheque away.
        ParLine row = issuedChequeLine(*cheque, int(Checkque_PardakhtiObjectList.size()));
        row.CodeSanad = notStoredText();
        Checkque_PardakhtiObjectList.push_back(std::move(cheque));
        if (SaveFromchekPard(row, true) == 0)
            Checkque_PardakhtiObjectList.pop_back();
        return;
    }
    ParLine row = issuedChequeLine(*cheque, index);
    // The old code is kept, so a line that was not stored stays marked so and a saved one keeps
    // its cheque id.
    row.CodeSanad = line.code;
    row.ShCeck = QStringLiteral("1");
    // SaveFromchekPard updates the row named by currentLine, so it has to point at this cheque's
    // line before the call.
    currentLine = line.id;
    if (SaveFromchekPard(row, false) > 0)
        Checkque_PardakhtiObjectList[size_t(index)] = std::move(cheque);
}

void Tpar_s::PickSpentChequesClass()
{
    // Must come before the picker opens, since the text is handed to it as the list of cheques to
    // leave out.
    rebuildSpentChequeIds();
    // The received cheques of the period in select mode.
    Tcheckque_daryafti_TeyDoreh_frm picker;
    picker.isForSelect = true;
    picker.ResidcheckquStatusSelected = pcl::kSpentReceipt;
    picker.Checkque_daryaftiObjectListNotSelected = idChecksListDaryaftiInResid;
    picker.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(pcl::kSpentReceipt);
    if (!openSub(QStringLiteral("Tcheckque_daryafti_TeyDoreh_frm"), picker))
        return;
    // Stays empty unless the picker closed with 1, in which case the loop below adds nothing.
    TCheckque_daryafti_List chosen;
    if (picker.ModalResult == 1)
        chosen = std::move(picker.Checkque_daryaftiObjectListSelected);
    for (auto &c : chosen) {
        // Each accepted cheque joins the list before the next one is tested, so a cheque chosen
        // twice is also added only once.
        if (!c || TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(c.get(), &Checkque_daryaftiObjectList))
            continue;
        const ParLine row = spentChequeLine(*c, int(Checkque_daryaftiObjectList.size()));
        Checkque_daryaftiObjectList.push_back(std::move(c));
        // Taking the cheque back out when its line fails keeps the list and the table in step; the
        // remaining cheques are still tried.
        if (SaveFromchekVaredeh(row) == 0)
            Checkque_daryaftiObjectList.pop_back();
    }
    rebuildSpentChequeIds();
}

// Shared end of both removals: the caller has already checked the cheque, and emptySlot must reset
// the slot, not erase it, or the coderadif of later lines would point one too far. Nothing changes
// unless the user confirms.
bool Tpar_s::removeClassLine(int lineId, const std::function<void()> &emptySlot)
{
    if (ask(pcl::sureText(), 3, 2) != 1)
        return false;
    emptySlot();
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM pg_temp.%1 WHERE id = ?").arg(workTable()), {lineId});
    // Left as it was, currentLine would name a deleted row and the next edit through it would
    // update nothing.
    if (currentLine == lineId)
        currentLine = 0;
    emit linesChanged();
    gam_mab();
    // The total cost is worked out again only when both the payee code and the cost centre are
    // filled in.
    if (!cod_n.trimmed().isEmpty() && !MarkazHazineCode_EDT.trimmed().isEmpty())
        CalcTotalCost();
    return true;
}

bool Tpar_s::RemoveIssuedChequeClassLine(int lineId)
{
    const pcl::StoredLine line = pcl::storedLine(connection(), workTable(), QStringLiteral("id = ? AND noesanad = ?"), {lineId, ParLineKind::IssuedClass});
    if (line.id == 0)
        return false;
    TCheckque_Pardakhti *c = pcl::slot(Checkque_PardakhtiObjectList, line.index);
    // The state is read only for a saved cheque. A cheque entered since the last save, or a line
    // whose slot is empty, goes straight to the confirmation.
    if (c && c->id > 0 && line.code != notStoredText() && !pcl::stillRemovable(*c, c->IsChanageStateCheckFromInitial()))
        return false;
    // The lambda captures locals by reference, which holds because removeClassLine calls it before
    // returning.
    return removeClassLine(line.id, [&] {
        if (c)
            Checkque_PardakhtiObjectList[size_t(line.index)].reset();
    });
}

bool Tpar_s::RemoveSpentChequeClassLine(int lineId)
{
    QSqlDatabase db = connection();
    const pcl::StoredLine line = pcl::storedLine(db, workTable(), QStringLiteral("id = ? AND noesanad = ?"), {lineId, ParLineKind::SpentClass});
    if (line.id == 0)
        return false;
    TCheckque_daryafti *c = pcl::slot(Checkque_daryaftiObjectList, line.index);
    // Only a cheque the saved voucher spent can have moved on since: one picked since is still free.
    if (c && c->idCheck > 0 && voucherNumber() > 0) {
        // Finds the receipt through which this voucher spent the cheque; 0 means the cheque was
        // picked after the last save and needs no further check.
        const qint64 spentBy =
            SqlRun::scalar(db, QStringLiteral("SELECT r.idresid FROM checkque_daryafti_resid r JOIN checkque_daryafti_action a "
                                              "ON a.idresid = r.idresid WHERE r.idsanadforeignkey = ? AND r.typeresid = ? "
                                              "AND a.idcheck = ? ORDER BY r.idresid LIMIT 1"),
                           {voucherNumber(), int(pcl::kSpentReceipt), c->idCheck})
                .toLongLong();
        // The cheque has moved on when its latest receipt is not this voucher's: spent by receipt
        // 210 but last seen on 215, it is refused.
        if (spentBy > 0 && !pcl::stillRemovable(*c, c->GetLastResidIdCheck() != spentBy))
            return false;
    }
    return removeClassLine(line.id, [&] {
        if (c)
            Checkque_daryaftiObjectList[size_t(line.index)].reset();
        // Has to follow the reset, so that the picker can offer the removed cheque again.
        rebuildSpentChequeIds();
    });
}

// The same description of the voucher serves the checks before the save and the saving of spent
// cheques, so both work from identical data.
ChequeDocument Tpar_s::chequeDocument(int number) const
{
    ChequeDocument doc;
    doc.number = number;
    doc.issuedKind = Ft_SanadPardakhtResid;
    doc.spentKind = pcl::kSpentReceipt;
    doc.date = edit_date1;
    doc.description = QStringLiteral("سند پرداخت (") + QString::number(number) + QStringLiteral(") بابت ") + babat;
    const int payee = cod_n.trimmed().toInt();
    // The one code in cod_n goes to either person or expense: 125 with cbdaryaft 1 gives
    // payeePerson 0 and payeeExpense 125. Text that is not a number becomes 0.
    doc.payeePerson = cbdaryaft == 0 ? payee : 0;
    doc.payeeExpense = cbdaryaft == 1 ? payee : 0;
    doc.taf2 = objTaf2;
    return doc;
}

bool Tpar_s::ValidateIssuedChequesClass(int number)
{
    ChequeRefusal why;
    if (DocumentCheques::issuedUnchanged(chequeDocument(number), Checkque_PardakhtiObjectList, why, connection()))
        return true;
    pcl::notice(why.text);
    return false;
}

bool Tpar_s::ValidateSpentChequesClass(int number)
{
    ChequeRefusal why;
    if (DocumentCheques::spentUnchanged(chequeDocument(number), Checkque_daryaftiObjectList, why, connection()))
        return true;
    pcl::notice(why.text);
    return false;
}

bool Tpar_s::SaveIssuedChequeReceipt(int number)
{
    IssuedChequeDocument doc;
    doc.kind = Ft_SanadPardakhtResid;
    doc.number = number;
    doc.date = edit_date1;
    doc.description = QStringLiteral("سند پرداخت(") + QString::number(number) + QStringLiteral(") بابت ") + babat;
    const int payee = cod_n.trimmed().toInt();
    doc.payeePerson = cbdaryaft == 0 ? payee : 0;
    doc.payeeExpense = cbdaryaft == 1 ? payee : 0;
    // The idkol and idmoein accounts accompany a person only; for an expense payee they go in as
    // 0.
    doc.payeeKol = cbdaryaft == 0 ? idkol : 0;
    doc.payeeMoein = cbdaryaft == 0 ? idmoein : 0;
    doc.taf = objTaf2;
    QString error;
    const bool saved = DocumentCheques::saveIssued(doc, Checkque_PardakhtiObjectList, &error, connection());
    if (!saved)
        pcl::notice(error);
    return saved;
}

bool Tpar_s::SaveSpentChequeReceipt(int number)
{
    ChequeRefusal why;
    if (DocumentCheques::saveSpent(chequeDocument(number), Checkque_daryaftiObjectList, why, connection()))
        return true;
    // A refusal flagged plain goes to the platform's dialog and any other to tell; one without
    // text shows nothing, yet the save still returns false.
    if (why.plain)
        pcl::notice(why.text);
    else if (!why.text.isEmpty())
        tell(why.text, 1);
    return false;
}

// To be called after a successful save. Rereading the cheques gives the objects the stored state,
// so later change checks compare with what was just saved and not with what was loaded earlier.
void Tpar_s::classChequesSaved()
{
    QSqlDatabase db = connection();
    for (int i = 0; i < int(Checkque_PardakhtiObjectList.size()); ++i) {
        auto &c = Checkque_PardakhtiObjectList[size_t(i)];
        // Relies on the save having given new cheques their ids; emptied slots and cheques without
        // an id are passed over.
        if (!c || c->id <= 0)
            continue;
        auto fresh = std::make_unique<TCheckque_Pardakhti>(c->id, db);
        // If the reread fails, the object already in the list stays.
        if (fresh->IsError)
            continue;
        c = std::move(fresh);
        // Puts the real id in place of the not-stored text, so the next edit or removal treats the
        // cheque as saved.
        SqlRun::exec(db, QStringLiteral("UPDATE pg_temp.%1 SET codesanad = ? WHERE noesanad = ? AND coderadif = ?").arg(workTable()),
                     {QString::number(c->id), ParLineKind::IssuedClass, i});
    }
    // These lines have carried their idCheck from the start, so only the objects are refreshed and
    // the table needs no update.
    for (auto &c : Checkque_daryaftiObjectList) {
        if (!c)
            continue;
        auto fresh = std::make_unique<TCheckque_daryafti>(c->idCheck, db);
        if (!fresh->IsError)
            c = std::move(fresh);
    }
    emit linesChanged();
}
