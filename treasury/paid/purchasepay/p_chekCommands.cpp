// The purchase payment dialog's commands over its rows: issuing a cheque in either model,
// passing on received cheques of the cheque classes, changing and removing the current row.
// Nothing is written to the stored documents here: the invoice's save posts the rows.
#include "treasury/paid/purchasepay/p_chek.h"

#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Amounts.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "treasury/paid/DocumentCheques.h"
#include "treasury/paid/cheques_old/cheks_s.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include <QMessageBox>
#include <QSqlQuery>

namespace {

// The picker's status, its range and the receipt lookup in Delete_btnClick share this one kind and
// must agree.
constexpr auto kSpentReceipt = TResidCeckque_daryafti::Ft_FactorkharidResid;

// An empty text shows no box, but a caller that writes "return plain(...)" still stops its
// command.
void plain(const QString &text)
{
    if (!text.isEmpty())
        PersianMessageDlg(text, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

QString sure() { return QStringLiteral("                    آيا اطمينان داريد ؟"); }

// Null for a missing list, an index outside it or an emptied position: in a list of two, index 2
// and index -1 both give null.
template <class List>
auto positionOf(List *list, int index) -> decltype(list->front().get())
{
    return list && index >= 0 && index < int(list->size()) ? (*list)[size_t(index)].get() : nullptr;
}

}

// The window asks this for the button's tip, and SpendReceivedCheques asks it again, so a direct
// call has no effect in the old model either.
bool Tp_chek::enabled(const QString &control) const
{
    // The old-model received cheques are passed on from their list's purchase mode, not built yet.
    if (control == QLatin1String("SpendCheque_btn"))
        return session().UseNewChequeModel;
    return true;
}

QString Tp_chek::averageDays() const
{
    Money weighted;
    // Each row's days weigh by its amount: 100 at 30 days and 300 at 10 days give 6000 / 400 = 15.
    for (const ParDetailRow &r : rows)
        weighted += r.Mab * r.Days;
    // Leaves before the division when there is nothing to divide by.
    if (SumChek + SumHavale == Money())
        return {};
    // Halves go to the even neighbour, so 2.5 days becomes 2. A division without a result gives an
    // empty text.
    const auto average = weighted.mulDiv(Money::fromWhole(1), SumChek + SumHavale, Money::Rounding::HalfEven, 0);
    return average ? TAmounts::vel(average->toString()) : QString();
}

void Tp_chek::showTotals()
{
    // Leaves out the cash payment, unlike Total, so the figure agrees with the grid's footer.
    const Money total = SumChek + SumHavale;
    gampText = TAmounts::vel1(total.toString());
    g_fa = total.isZero() ? QStringLiteral("صفر") : TAmounts::farsi_ad(total.toString());
    const QString days = averageDays();
    Panel26 = QStringLiteral(" ميانگين مدت ") + days + QStringLiteral(" روز");
}

// The pointer leads into rows and is valid only until RequeryTBL rebuilds the list. It is null
// when currentRow is 0 or its row is gone.
const ParDetailRow *Tp_chek::current() const
{
    for (const ParDetailRow &r : rows)
        if (r.ID == currentRow)
            return &r;
    return nullptr;
}

void Tp_chek::IssueCheque()
{
    if (session().UseNewChequeModel) {
        EditIssuedChequeObject(-1);
        return;
    }
    Tcheks_s form;
    form.newCheque(Tcheks_s::PurchasePay);
    form.PurchaseNumber = PurchaseNumber;
    form.PurchaseDate = PurchaseDate;
    form.Numchek.clear();
    form.BankCode.clear();
    form.edit_date1 = PurchaseDate;
    form.edit_date2 = solar::today();
    form.cod_n = SupplierCode;
    form.n_dar = SupplierName;
    // The first cheque of an invoice proposes its net.
    form.mab = rows.isEmpty() ? TAmounts::vel1(gab.toString()) : QStringLiteral("0");
    openSub(QStringLiteral("Tcheks_s"), form);
    // No row is written in this method: form.saved is taken as the row's id, and the requery
    // brings the row in. A value of 0 keeps the former current row.
    if (form.saved > 0)
        currentRow = form.saved;
    RequeryTBL();
}

// position is an index into issuedCheques, the same number the row keeps in CodeRadif; a negative
// one means a new cheque. The work is done on a separate object, and the list changes only after
// the row has been written, so a cancel or a refusal leaves both as they were.
void Tp_chek::EditIssuedChequeObject(int position)
{
    if (!issuedCheques)
        return;
    const bool isNew = position < 0;
    std::unique_ptr<TCheckque_Pardakhti> cheque;
    const ParDetailRow *row = nullptr;
    // Both va and CodeRadif must match, because spent cheques (va 4) number their positions in a
    // list of their own and may hold the same CodeRadif.
    for (const ParDetailRow &r : rows)
        if (r.va == 3 && r.CodeRadif == position)
            row = &r;
    if (isNew) {
        cheque = DocumentCheques::newIssuedCheque(*issuedCheques, connection(), solar::today());
    } else {
        TCheckque_Pardakhti *stored = positionOf(issuedCheques, position);
        if (!stored || !row)
            return;
        // Only a cheque already stored can have moved on since, so one added in this dialog and
        // not yet posted skips both checks.
        if (row->Code_ != 0 && stored->id > 0) {
            if (stored->IsChanageStateCheckFromInitial())
                return plain(DocumentCheques::movedForEdit());
            if (stored->IsChanageinformation())
                return plain(stored->ErrorMessage);
        }
        // Edits a copy, so that the list's own cheque stays unchanged if the editor is cancelled
        // or a later step refuses.
        cheque = stored->clone();
    }
    // The invoice writes the real payee when it posts.
    cheque->codeRecipientPerson = 1;
    cheque->CodeRecipientHazen = 0;
    cheque->issueDate = PurchaseDate;
    if (EditDocumentCheque(*this, cheque, isNew ? issuedCheques : nullptr, ChequeEditorHost::PurchasePayment) != 1 || !cheque)
        return;
    // Series and number together identify a cheque: A/100 and B/100 may stand side by side, two of
    // A/100 may not. Emptied positions and the cheque's own position are skipped; a new cheque, at
    // -1, is compared with the whole list.
    for (int i = 0; i < int(issuedCheques->size()); ++i) {
        const TCheckque_Pardakhti *other = (*issuedCheques)[size_t(i)].get();
        if (other && i != position && other->checkNumber == cheque->checkNumber && other->seriesNumber == cheque->seriesNumber) {
            tell(QStringLiteral("شماره چک تکراری است و در همین سند وجود دارد."), 1);
            return;
        }
    }
    // Copying the row keeps its ID and the fields not set below; a new cheque starts from a blank
    // row.
    ParDetailRow r = row ? *row : ParDetailRow{};
    r.va = 3;
    // Code_ 0 marks a cheque that is not stored yet; the edit and removal checks above and in
    // Delete_btnClick rely on it.
    r.Code_ = isNew ? 0 : r.Code_;
    r.Date_ = cheque->dueDate;
    r.Nchek = cheque->seriesNumber + QStringLiteral("/") + cheque->checkNumber;
    r.Num_h = cheque->accountNumber;
    r.BankName = cheque->bankName;
    r.Shobe = cheque->shobeName;
    r.Mab = cheque->MabCheck;
    r.Days = TdataCalendar::rozeOrZero(PurchaseDate, cheque->dueDate);
    r.Description = cheque->description;
    r.saiad_number = cheque->saiadNumber;
    r.CofferTaf2 = 0;
    // The size before the push is the index the new cheque will get: with two entries, emptied
    // ones included, it is 2. Nothing may be added to the list between this line and the
    // push_back.
    r.CodeRadif = isNew ? int(issuedCheques->size()) : position;
    QString error;
    // The row goes first: if the write fails, the list has not changed and no cheque is left
    // without a row.
    if (!ParDetail::write(r, &error)) {
        tell(error, 1);
        return;
    }
    if (isNew)
        issuedCheques->push_back(std::move(cheque));
    else
        (*issuedCheques)[size_t(position)] = std::move(cheque);
    currentRow = r.ID;
    RequeryTBL();
}

// Emptied positions are skipped, so a removed cheque drops out of the text. Cheques 12 and 40 give
// "12,40"; a missing or empty list gives an empty text.
void Tp_chek::BuildChosenChequeIds()
{
    QStringList ids;
    if (spentCheques)
        for (const auto &c : *spentCheques)
            if (c)
                ids << QString::number(c->idCheck);
    idChecksListDaryaftiInResid = ids.join(QLatin1Char(','));
}

void Tp_chek::SpendReceivedCheques()
{
    if (!enabled(QStringLiteral("SpendCheque_btn")) || !spentCheques)
        return;
    // Brought up to date before the picker opens, since the picker is given these ids as the
    // cheques not to be selected.
    BuildChosenChequeIds();
    Tcheckque_daryafti_TeyDoreh_frm picker;
    picker.isForSelect = true;
    picker.ResidcheckquStatusSelected = kSpentReceipt;
    picker.Checkque_daryaftiObjectListNotSelected = idChecksListDaryaftiInResid;
    picker.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(kSpentReceipt);
    if (!openSub(QStringLiteral("Tcheckque_daryafti_TeyDoreh_frm"), picker) || picker.ModalResult != 1)
        return;
    // Cheques join the list one at a time, so the check below also catches a cheque that appears
    // twice within the same selection.
    for (auto &c : picker.Checkque_daryaftiObjectListSelected) {
        if (!c || TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(c.get(), spentCheques))
            continue;
        ParDetailRow r;
        r.va = 4;
        // Unlike a new issued cheque, a received one already has its id, so Code_ is filled at
        // once.
        r.Code_ = int(c->idCheck);
        r.Date_ = c->dueDate;
        r.Nchek = c->seriesNumber + QStringLiteral("/") + c->checkNumber;
        r.Num_h = c->accountNumber;
        r.BankName = c->bankName;
        r.Shobe = c->shobeName;
        r.Mab = c->mabCheck;
        r.Days = TdataCalendar::rozeOrZero(PurchaseDate, c->dueDate);
        r.Description = c->description;
        r.saiad_number = c->saiadNumber;
        r.CofferTaf2 = 0;
        // The index the cheque takes in spentCheques when it is pushed below.
        r.CodeRadif = int(spentCheques->size());
        // A cheque whose row cannot be written is passed over before the push, so the next one
        // takes the same position and rows and list stay matched.
        if (!ParDetail::write(r))
            continue;
        // Moves the cheque out of the picker's list, so c must not be used after this line.
        spentCheques->push_back(std::move(c));
        currentRow = r.ID;
    }
    BuildChosenChequeIds();
    RequeryTBL();
}

const ParDetailRow *Tp_chek::currentOrTold() const
{
    // A read-only year ends the command without a message; callers only see null.
    if (session().FiscalYearReadOnly)
        return nullptr;
    const ParDetailRow *r = current();
    if (rows.isEmpty() || !r)
        tell(QStringLiteral("اطلاعاتي ثبت نشده است"), 1);
    return r;
}

void Tp_chek::Edit_btnClick()
{
    const ParDetailRow *r = currentOrTold();
    if (!r)
        return;
    // Kind 2 and old-model issued cheques break out to the requery below. Kind 3 returns because
    // its method requeries after a successful write, and kinds 1 and 4 return because nothing was
    // changed.
    switch (r->va) {
    case 1:
        tell(QStringLiteral("کاربر گرامي ! امکان اصلاح نمي باشد "), 1);
        return;
    case 2:
        UpdateHav(r->ID);
        break;
    case 3:
        EditIssuedChequeObject(r->CodeRadif);
        return;
    case 4:
        return;
    default: {
        QSqlDatabase db = connection();
        const QString pas = SqlRun::scalar(db, QStringLiteral("SELECT pas FROM chek_p WHERE code = ?"), {r->Code_}).toString().trimmed();
        // An empty state, "d" or "a" may be edited. A cheque not found in chek_p also reads as
        // empty and passes, which lets a row not yet posted through.
        if (!pas.isEmpty() && pas != QLatin1String("d") && pas != QLatin1String("a")) {
            tell(QStringLiteral("فقط چكهاي پرداختي را مي توانيد اصلاح كنيد ، چكهايي كه پاس شده است از حساب بانك كسر شده براي اصلاح اين "
                                "نوع چكها بايد آنرا حذف كرد و دورباره يك چك جديد ثبت كرد"),
                 2);
            return;
        }
        Tcheks_s form;
        // The form opens only when it could load the row.
        if (form.editParDetail(r->ID)) {
            form.PurchaseNumber = PurchaseNumber;
            form.PurchaseDate = PurchaseDate;
            openSub(QStringLiteral("Tcheks_s"), form);
        }
    }
    }
    RequeryTBL();
}

void Tp_chek::Delete_btnClick()
{
    const ParDetailRow *r = currentOrTold();
    if (!r)
        return;
    QSqlDatabase db = connection();
    QString question = sure();
    if (r->va == 4) {
        TCheckque_daryafti *c = positionOf(spentCheques, r->CodeRadif);
        // An unsaved purchase has no receipt to compare with, so its spent cheques go straight to
        // the question.
        if (c && c->idCheck > 0 && PurchaseNumber > 0) {
            const auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(PurchaseNumber, kSpentReceipt, db);
            // The cheque's last receipt must still be this purchase's own. If the purchase has
            // receipt 15 and the cheque's last is 18, it has moved on and the removal is refused.
            if (receipt && receipt->idResid > 0 && c->GetLastResidIdCheck() != receipt->idResid)
                return plain(DocumentCheques::movedForRemoval());
            if (c->IsChanageinformation())
                return plain(c->ErrorMessage);
        }
    } else if (r->va == 3) {
        TCheckque_Pardakhti *c = positionOf(issuedCheques, r->CodeRadif);
        // As in the edit, only a cheque already stored is checked for later changes.
        if (c && r->Code_ != 0 && c->id > 0) {
            if (c->IsChanageStateCheckFromInitial())
                return plain(DocumentCheques::movedForRemoval());
            if (c->IsChanageinformation())
                return plain(c->ErrorMessage);
        }
    } else if (r->va == 1) {
        const QString pas = SqlRun::scalar(db, QStringLiteral("SELECT pas FROM chek WHERE num_ch = ?"), {r->Code_}).toString().trimmed();
        // Only an empty state, "m" or "k" goes further; the others are refused.
        if (!pas.isEmpty() && pas != QLatin1String("m") && pas != QLatin1String("k")) {
            tell(QStringLiteral("کاربر گرامي ! تنها چکهاي خرج شده را مي توان اصلاح و يا حذف نمود"), 1);
            return;
        }
        // State "m" alone does not settle it: a ledger line of this supplier for the cheque with
        // n_sanad -1 marks it as returned, and it is then refused.
        if (pas == QLatin1String("m")
            && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kol WHERE codkol = ? AND noa = 'm' AND va = 'z' AND n_sanad = -1 AND cod_n = ? LIMIT 1"),
                              {SupplierCode.trimmed().toInt(), r->Code_})
                   .isValid()) {
            tell(QStringLiteral("کاربر گرامي ! چکهاي برگشت از مشتري را نمي توان اصلاح و يا حذف نمود"), 1);
            return;
        }
    } else if (r->va == 0 && r->Code_ >= 1) {
        // COALESCE keeps two cases apart: a cheque with a null state gives a valid empty text,
        // while a missing cheque gives no value.
        const QVariant pas = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(pas, '') FROM chek_p WHERE code = ?"), {r->Code_});
        // With no stored cheque behind it, the row is removed without asking.
        if (!pas.isValid()) {
            removeCurrent();
            return;
        }
        const QString state = pas.toString().trimmed();
        // These states change only the wording of the question; the removal stays possible after a
        // yes.
        if (state == QLatin1String("e"))
            question = QStringLiteral("اين چك پاس شده و از حساب بانك كسر شده است . از حذف چک اطمينان داريد ؟");
        else if (state == QLatin1String("z"))
            question = QStringLiteral("وضعيت چک برگشت از مشتري مي باشد . از حذف چک اطمينان داريد ؟");
        else if (state == QLatin1String("g"))
            question = QStringLiteral("وضعيت چک برگشتي مي باشد . از حذف چک اطمينان داريد ؟");
    }
    // An answer other than 1 leaves everything in place.
    if (ask(question, 0, 2, 2) != 1)
        return;
    removeCurrent();
}

// Empties the cheque's list position, deletes the work row, then requeries. The requery must come
// last, because r points into rows and is still read for the DELETE.
bool Tp_chek::removeCurrent()
{
    const ParDetailRow *r = current();
    if (!r)
        return false;
    // A class-model cheque's position is emptied, not removed: the other rows keep theirs.
    if (r->va == 3)
        if (positionOf(issuedCheques, r->CodeRadif))
            (*issuedCheques)[size_t(r->CodeRadif)].reset();
    if (r->va == 4) {
        if (positionOf(spentCheques, r->CodeRadif))
            (*spentCheques)[size_t(r->CodeRadif)].reset();
        // Takes the removed cheque's id out of the excluded ones, so the picker can offer it
        // again.
        BuildChosenChequeIds();
    }
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_pardetail WHERE id = ?"), {r->ID});
    // No row has id 0, so the grid falls back to the last row at its next redraw.
    currentRow = 0;
    RequeryTBL();
    return true;
}
