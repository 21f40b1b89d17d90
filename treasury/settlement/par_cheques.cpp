// The settlement dialog's received cheques (both models), and the edit and delete of any row.
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "treasury/settlement/SettlementAmounts.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/settlement/SettlementCheques.h"
#include "treasury/settlement/par.h"

// Does nothing while its button is disabled. With the new cheque model the whole entry goes to
// EditReceivedChequeObject, where -1 asks for a new cheque; Panel1 and its fields then play no
// part.
void Tpar::BitBtn3Click()
{
    if (!enabled(QStringLiteral("BitBtn3")))
        return;
    if (session().UseNewChequeModel) {
        EditReceivedChequeObject(-1);
        return;
    }
    // Due date, account, bank, branch and amount stay as the last cheque left them.
    saiad_number.clear();
    keeping_Storage.clear();
    num_chek.clear();
    if (mab.trimmed().isEmpty())
        mab = QStringLiteral("0");
    openPanel(QStringLiteral("Panel1"), true);
    focused = QStringLiteral("edit_date1");
}

// Another row with the same number: adding, card and cash rows do not count; editing, the row
// itself and transfer and cash rows do not.
bool Tpar::chequeNumberRepeated() const
{
    // This comparison is trimmed but case-sensitive, unlike the lookup in chequeNumbers_, whose
    // keys are lower case.
    const QString number = num_chek.trimmed();
    for (int r = 0; r < edit_p.size(); ++r) {
        const TParGrid::Kind k = edit_p.kind(r);
        if (test ? (k == TParGrid::Kind::Card || k == TParGrid::Kind::Cash)
                 : (r == entryRow_ || k == TParGrid::Kind::Transfer || k == TParGrid::Kind::Cash))
            continue;
        // While adding, a transfer row with the same number in column 1 also counts as a repeat;
        // while editing it is passed over.
        if (edit_p.cell(r, 1).trimmed() == number)
            return true;
    }
    return false;
}

// Saves Panel1 as a grid row. Each check that fails puts the focus on its own box and returns with
// the panel still open, and placeRow comes after the last check, so a refusal leaves the grid as
// it was. Nothing is written to the database here.
void Tpar::BitBtn5Click()
{
    if (!shown(QStringLiteral("Panel1")))
        return;
    const auto warn = [this](const QString &text, const char *control, int kind = 0) {
        say(text, kind);
        focused = QString::fromLatin1(control);
    };
    if (!TDateChecks::test_date(edit_date1, 0, true))
        return void(focused = QStringLiteral("edit_date1"));
    if (num_chek.trimmed().isEmpty())
        return warn(QStringLiteral("شماره چك وارد نشده است"), "num_chek");
    if (num_h.trimmed().isEmpty())
        return warn(QStringLiteral("شماره حساب وارد نشده است"), "num_h");
    if (bank.trimmed().isEmpty())
        return warn(QStringLiteral("نام بانك وارد نشده است"), "bank");
    if (shobe.trimmed().isEmpty())
        return warn(QStringLiteral("نام شعبه وارد نشده است"), "shobe");
    if (settlement::amountOf(mab).isZero())
        return warn(QStringLiteral("مبلغ چك وارد نشده است"), "mab");
    // The identifier is optional, but once typed it needs at least 16 characters: 15 are refused,
    // an empty box passes.
    if (!saiad_number.trimmed().isEmpty() && saiad_number.trimmed().size() < 16)
        return warn(QStringLiteral("شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."), "saiad_number");
    if (chequeNumberRepeated())
        return warn(QStringLiteral("شماره چك تكراري است"), "num_chek", 1);
    // The map's value is the number of the document that holds the other cheque, and it is added
    // to the message.
    if (const auto other = chequeNumbers_.constFind(num_chek.trimmed().toLower()); other != chequeNumbers_.cend())
        return warn(QStringLiteral("شماره چك تكراري است ، با چك شماره سند  ") + QString::number(other.value()), "num_chek", 1);
    const int row = placeRow();
    // Column 12 stays empty for an old-model cheque. BitBtn4Click relies on that to tell it from a
    // class-model cheque, which keeps its list position there.
    edit_p.setRow(row, {edit_date1.trimmed(), num_chek.trimmed(), num_h.trimmed(), bank.trimmed(), shobe.trimmed(), settlement::grouped(settlement::amountOf(mab)),
                        TParGrid::notStored(), QString(), numsanad.isEmpty() ? QStringLiteral("-1") : numsanad, saiad_number.trimmed(),
                        keeping_Storage.trimmed(), QString(), QString()});
    closePanel();
    totals();
}

void Tpar::BitBtn6Click() { closePanel(); }

// Edits one class-model cheque through its own dialog and then mirrors it in the grid. The object
// in the list from cheques() holds the data; the row is a copy of its fields, tied to it by the
// position in column 12. Without a list, or with a position past its end, nothing happens.
void Tpar::EditReceivedChequeObject(int position)
{
    TCheckque_daryafti_List *list = cheques();
    if (!list)
        return;
    TCheckque_daryafti *cheque = nullptr;
    // Owns a new cheque until it is accepted. The dialog works on the plain pointer, so a
    // cancelled or repeated new cheque is freed on return and never reaches the list.
    std::unique_ptr<TCheckque_daryafti> fresh;
    if (position >= 0) {
        if (position >= int(list->size()))
            return;
        cheque = (*list)[size_t(position)].get();
        // Asked before the dialog opens, so a cheque that may not be changed is not shown for
        // editing at all.
        if (const QString refusal = cheque->changedRefusal(false); !refusal.isEmpty()) {
            say(refusal, 2);
            return;
        }
    } else {
        fresh = TCheckque_daryafti::following(*list, connection());
        cheque = fresh.get();
    }
    cheque->getDate = hostDate();
    Tfrm_sabtCheckDaryafti dialog;
    dialog.Checkque_daryaftiObject = cheque;
    dialog.Id_Check = 0;
    dialog.IsFromFactor = true;
    openSub(QStringLiteral("Tfrm_sabtCheckDaryafti"), dialog);
    if (dialog.ModalResult != 1)
        return;
    // A new cheque is compared before it joins the list.
    if (cheque->repeatedIn(*list)) {
        say(QStringLiteral("شماره چک تکراری است و در همین سند دریافت وجود دارد."), 1);
        return;
    }
    int row = -1;
    if (fresh) {
        list->push_back(std::move(fresh));
        // The new cheque is the last element: if the list held 2, it now holds 3 and the position
        // is 2. The raw pointer stays valid, because the move passes on ownership and not the
        // object.
        position = int(list->size()) - 1;
        row = edit_p.append({});
    } else {
        // Rows with an empty column 12 must be skipped first, since an empty text converts to 0
        // and would pass for the cheque at position 0.
        for (int r = 0; r < edit_p.size() && row < 0; ++r)
            if (!edit_p.cell(r, 12).isEmpty() && edit_p.cell(r, 12).toInt() == position)
                row = r;
        if (row < 0)
            return;
    }
    // Column 1 joins series and number with a slash, so series 12 and number 345 show as 12/345.
    // Column 6 takes the database id only when it is above 0, otherwise the not-stored mark.
    edit_p.setRow(row, {cheque->dueDate, cheque->seriesNumber + QStringLiteral("/") + cheque->checkNumber, cheque->accountNumber,
                        cheque->bankName, cheque->shobeName, settlement::grouped(cheque->mabCheck),
                        cheque->idCheck > 0 ? QString::number(cheque->idCheck) : TParGrid::notStored(), cheque->description,
                        numsanad.isEmpty() ? QStringLiteral("-1") : numsanad, cheque->saiadNumber, QString(), cheque->backNumber,
                        QString::number(position)});
    edit_p_row = row;
    totals();
}

// Opens the selected row for editing by its kind: cards and class-model cheques go to their own
// methods, while transfers, cash and old-model cheques are copied back into their panels. Those
// panels open with false, so their save rewrites the row instead of appending one. Coupons cannot
// be edited.
void Tpar::BitBtn12Click()
{
    if (edit_p.isEmpty() || edit_p.cell(edit_p.size() - 1, 0).trimmed().isEmpty()) {
        say(QStringLiteral("سندي ثبت نشده است"), 1);
        return;
    }
    const int row = edit_p_row;
    if (row < 0 || row >= edit_p.size())
        return;
    switch (edit_p.kind(row)) {
    case TParGrid::Kind::Coupon:
        return;
    case TParGrid::Kind::Card:
        EditBankKardKhanRow();
        return;
    case TParGrid::Kind::Transfer:
        if (edit_p.cell(row, 6) == TParGrid::notStored())
            return;
        edit_date3 = edit_p.cell(row, 0);
        num = edit_p.cell(row, 1);
        ns = edit_p.cell(row, 3);
        sh = edit_p.cell(row, 4);
        mab1 = TAmounts::ada2(edit_p.cell(row, 5));
        cod_b = edit_p.cell(row, 8);
        openPanel(QStringLiteral("Panel01"), false);
        focused = QStringLiteral("edit_date3");
        return;
    case TParGrid::Kind::Cash:
        DATE_NAGHDI = edit_p.cell(row, 0);
        MAB_NAGHDI = TAmounts::ada2(edit_p.cell(row, 5));
        SHARH_NAGHDI = edit_p.cell(row, 3);
        // For a cash row column 1 holds the cash box code, not a document number.
        Coffer_edt = edit_p.cell(row, 1);
        FillCashDescriptions();
        // BitBtn18Click and writeCashRow read this visibility to decide whether a cash box belongs
        // to the row.
        setShown(QStringLiteral("pnl_coffer"), CurrentUser.Taf2coffer);
        openPanel(QStringLiteral("GroupBox1"), false);
        focused = QStringLiteral("DATE_NAGHDI");
        return;
    case TParGrid::Kind::Cheque:
        break;
    }
    if (session().UseNewChequeModel) {
        EditReceivedChequeObject(edit_p.cell(row, 12).toInt());
        return;
    }
    if (edit_p.cell(row, 6) != TParGrid::notStored()) {
        const std::optional<SettlementCheques::Stored> stored = SettlementCheques::find(connection(), edit_p.cell(row, 6).toInt());
        // A stored cheque is opened only while its pas value is "m". When no stored record is
        // found, the edit goes on.
        if (stored && stored->pas != QLatin1String("m")) {
            say(QStringLiteral("کاربر گرامي امکان اصلاح اين رکورد وجود ندارد"), 1);
            return;
        }
    }
    edit_date1 = edit_p.cell(row, 0);
    num_chek = edit_p.cell(row, 1);
    num_h = edit_p.cell(row, 2);
    bank = edit_p.cell(row, 3);
    shobe = edit_p.cell(row, 4);
    mab = edit_p.cell(row, 5);
    saiad_number = edit_p.cell(row, 9);
    keeping_Storage = edit_p.cell(row, 10);
    numsanad = edit_p.cell(row, 6);
    openPanel(QStringLiteral("Panel1"), false);
    focused = QStringLiteral("edit_date1");
}

// Deletes the selected row. A class-model cheque leaves the list and the grid together; for other
// kinds the refusals come first, then the question, then the database change, and the grid row
// goes last, so that a failed step leaves it in place.
void Tpar::BitBtn4Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const int row = edit_p_row;
    if (row < 0 || row >= edit_p.size() || edit_p.cell(row, 0).trimmed().isEmpty())
        return;
    const QString position = edit_p.cell(row, 12);
    if (!position.isEmpty()) {
        TCheckque_daryafti_List *list = cheques();
        const int at = position.toInt();
        if (list && at >= 0 && at < int(list->size())) {
            if (const QString refusal = (*list)[size_t(at)]->changedRefusal(true); !refusal.isEmpty()) {
                say(refusal, 2);
                return;
            }
            // Later cheques move down one place. Deleting position 1 of four turns positions 2 and
            // 3 into 1 and 2, and column 12 must follow or those rows would point at the wrong
            // objects.
            list->erase(list->begin() + at);
            // The rows of the cheques behind it follow their objects.
            for (int r = 0; r < edit_p.size(); ++r)
                if (!edit_p.cell(r, 12).isEmpty() && edit_p.cell(r, 12).toInt() > at)
                    edit_p.setCell(r, 12, QString::number(edit_p.cell(r, 12).toInt() - 1));
        }
        edit_p.removeAt(row);
        // Selects the row that moved up, or the new last row: after deleting row 2 of three,
        // min(2, 1) gives 1. An empty grid gives -1, which means no selection.
        edit_p_row = std::min(row, edit_p.size() - 1);
        totals();
        return;
    }
    const TParGrid::Kind kind = edit_p.kind(row);
    const bool stored = edit_p.cell(row, 6) != TParGrid::notStored();
    QSqlDatabase db = connection();
    if (kind == TParGrid::Kind::Card && stored) {
        // A null n_sanad is read as 0, so only a card payment with a positive document number is
        // refused.
        const int settled = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(n_sanad, 0) FROM bank_kardkhan_report WHERE id = ?"),
                                           {edit_p.cell(row, 6).toLongLong()})
                                .toInt();
        if (settled > 0) {
            say(QStringLiteral("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان حذف وجود ندارد. سند شماره ") + QString::number(settled), 1);
            return;
        }
    }
    const bool storedCheque = kind == TParGrid::Kind::Cheque && stored && edit_p.cell(row, 8) != QLatin1String("-1");
    if (storedCheque) {
        const std::optional<SettlementCheques::Stored> c = SettlementCheques::find(db, edit_p.cell(row, 6).toInt());
        if (!c) {
            say(SettlementCheques::missingText(), 1);
            return;
        }
        if (const QString refusal = SettlementCheques::movedOnRefusal(db, *c); !refusal.isEmpty()) {
            say(refusal, 1);
            return;
        }
    }
    if (ask(QStringLiteral("از حذف كردن مطمئن هستيد؟"), 0, 2, 2) != 1)
        return;
    // A stored cheque asks a second question inside deleteOldCheque; a no there, or a failed
    // removal, keeps the row.
    if (storedCheque && !deleteOldCheque(row))
        return;
    // A coupon that cannot be released stays in the grid, so that it is not lost to both.
    QString error;
    if (kind == TParGrid::Kind::Coupon
        && !SqlRun::exec(db, QStringLiteral("UPDATE bondetail SET status = 0, sanadtype = '0' WHERE id = ?"), {edit_p.cell(row, 6).toLongLong()},
                         &error)) {
        say(error, 1);
        return;
    }
    edit_p.removeAt(row);
    edit_p_row = std::min(row, edit_p.size() - 1);
    totals();
}

// Removes the stored old-model cheque of this row after its own warning about the accounts
// affected. True means the record is gone and the caller may drop the row; false leaves the grid
// untouched.
bool Tpar::deleteOldCheque(int row)
{
    if (ask(QStringLiteral("بعد از حذف كردن چك مورد نظر در بعضي از حسابها تغييراتي اعمال مي شود ( حساب اسناد دريافتي ، حساب پرداخت "
                           "كننده چك ، حساب بانك ، حساب در يافت كننده چك و ... ) آيا از حذف كردن چك مورد نظر مطمئن هستيد؟"),
            0, 2, 2)
        != 1)
        return false;
    const SettlementCheques::Outcome out = SettlementCheques::remove(connection(), edit_p.cell(row, 6).toInt());
    if (!out.removed) {
        // The reason for refusing is told in preference to the error text, which is used when no
        // reason was given.
        say(out.refusal.isEmpty() ? out.error : out.refusal, 1);
        return false;
    }
    edit_p.setCell(row, 0, QString());
    return true;
}
