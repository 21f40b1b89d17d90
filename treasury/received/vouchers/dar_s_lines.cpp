// The receipt voucher's lines: old-model cheques in the editor's own panel, class-model cheques
// through the cheque dialog, editing and deleting the current line of any kind, loading the
// stored lines, and the class-model checks and save that the voucher's save calls.
#include "treasury/received/vouchers/dar_s.h"

#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Clock.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/received/vouchers/ReceiptBalance.h"

#include <QSqlQuery>
#include <QTime>

namespace {

// This text in column 6 marks a line that has no database row yet. Editing and deleting compare
// the cell with it, so writing and testing must use the same string.
QString darLineNotStored() { return QStringLiteral("ثبت نشده"); }

// Text that does not parse as an amount becomes zero instead of failing. The required-field check
// therefore refuses it, and the sums count it as nothing.
Money lineAmount(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money{}); }

QString groupedAmount(Money m) { return ReceiptBalance::grouped(m.toString()); }

// Returns the names of one class from tabaghehbandi in code order: 'b' fills the bank list and 'o'
// the branch list. A failed query gives an empty list.
QStringList darLinesClassification(QSqlDatabase db, const QString &kind)
{
    QStringList items;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = ? AND sharh IS NOT NULL ORDER BY code"), {kind}))
        while (q.next())
            items << q.value(0).toString();
    return items;
}

// The receipt type that goes with the voucher number when a class-model receipt is looked up.
// Loading, checking and saving must use the same one to find the same receipt.
constexpr auto kVoucherReceipt = TResidCeckque_daryafti::Ft_SanadDaryaftResid;

}

// The two marks stand in column 2, where a cheque line has its account number, and they alone tell
// the kinds of line apart. Changing a character here changes how existing grid rows are
// classified.
QString Tdar_s::transferMark() { return QStringLiteral("حوالــــه بانكـــي"); }
QString Tdar_s::cardMark() { return QStringLiteral("کارت خوان"); }

// Locks the rest of the form while an entry panel is open, so the current row and the header
// cannot change under it. Whatever closes the panel has to call this again with true.
void Tdar_s::panelsEnabled(bool on)
{
    for (const char *p : {"Panel4", "edit_p", "Panel2", "Panel10"})
        setEnabled(QString::fromLatin1(p), on);
}

// Also remembers the new row as the entry row, which BitBtn5Click and sabt_chek_new then fill.
int Tdar_s::appendLine() { return dar_entry_row = edit_p.appendLine(); }

// Takes back the row that BitBtn3Click added when its entry is cancelled. A row with a date counts
// as filled and stays, so cancelling the edit of an existing line loses nothing. Row 1 stays even
// when blank, which keeps one line under the titles.
void Tdar_s::removeLastBlank()
{
    if (edit_p.cell(0, dar_entry_row).trimmed().isEmpty() && dar_entry_row != 1)
        edit_p.setRowCount(edit_p.RowCount() - 1);
}

void Tdar_s::BankUpdate()
{
    QSqlDatabase db = connection();
    bankItems = darLinesClassification(db, QStringLiteral("b"));
    shobeItems = darLinesClassification(db, QStringLiteral("o"));
}

// Starts a new cheque. The class model goes to the dialog, with -1 meaning a new one; the old
// model opens Panel1 on a freshly added row. num_h, bank, SHOBE, mab_1 and sharh are not cleared,
// so they still hold what the previous entry left there.
void Tdar_s::BitBtn3Click()
{
    if (session().UseNewChequeModel) {
        sabt_chek_new(-1);
        return;
    }
    BankUpdate();
    setShown(QStringLiteral("Panel1"), true);
    edit_date2 = solar::today();
    num_chek.clear();
    saiad_number.clear();
    keeping_Storage.clear();
    // BitBtn5Click copies nchek into column 6, which is what makes the new line count as not
    // stored.
    nchek = darLineNotStored();
    appendLine();
    panelsEnabled(false);
    focus(QStringLiteral("edit_date2"));
}

// A refused date puts the focus back and returns false, which BitBtn5Click takes as a reason to
// stop.
bool Tdar_s::edit_date2Exit()
{
    if (TDateChecks::test_date(edit_date2, 0, true))
        return true;
    focus(QStringLiteral("edit_date2"));
    return false;
}

// Accepts Panel1: checks the fields, then looks for the same cheque number in the grid and in the
// database, and only then writes the entry row. Any refusal returns with the panel still open and
// the row untouched.
void Tdar_s::BitBtn5Click()
{
    // If the focus is still on the date box, its exit check has not run for the current text, so
    // it runs here first.
    if (focused == QStringLiteral("edit_date2") && !edit_date2Exit())
        return;
    // The order of the entries decides which message comes first: with both the number and the
    // bank empty, only the number is reported and focused.
    const struct {
        bool refused;
        const char *control, *message;
    } required[] = {
        {num_chek.trimmed().isEmpty(), "num_chek", "شماره چك وارد نشده است"},
        {num_h.trimmed().isEmpty(), "num_h", "شماره حساب وارد نشده است"},
        {bank.trimmed().isEmpty(), "bank", "نام بانك وارد نشده است"},
        {SHOBE.trimmed().isEmpty(), "SHOBE", "نام شعبه وارد نشده است"},
        {mab_1.trimmed().isEmpty() || lineAmount(mab_1).isZero(), "mab_1", "مبلغ چك وارد نشده است"},
    };
    for (const auto &r : required)
        if (r.refused) {
            tell(QString::fromUtf8(r.message), 0);
            focus(QString::fromLatin1(r.control));
            return;
        }
    // The number is optional, but when given it needs at least 16 characters: 15 are refused, 16
    // pass.
    if (!saiad_number.trimmed().isEmpty() && saiad_number.trimmed().size() < 16) {
        tell(QStringLiteral("شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."), 0);
        focus(QStringLiteral("saiad_number"));
        return;
    }
    const QString number = num_chek.trimmed();
    // Row 0 holds the titles, so lines start at 1. The entry row is skipped so that an edited
    // cheque does not clash with itself, and transfers and card payments are skipped because their
    // column 1 is not a cheque number.
    for (int r = 1; r < edit_p.RowCount(); ++r) {
        const QString kind = edit_p.cell(2, r);
        if (r != dar_entry_row && kind != transferMark() && kind != cardMark() && !edit_p.cell(0, r).isEmpty() &&
            edit_p.cell(1, r).trimmed() == number) {
            tell(QStringLiteral("شماره چك تكراري است"), 1);
            focus(QStringLiteral("num_chek"));
            return;
        }
    }
    QSqlDatabase db = connection();
    // A voucher that already has a number leaves its own cheques out of the search. BitBtn4Click
    // removes a cheque from the grid while its chek row stays in place, so without this exclusion
    // a stored cheque that is deleted and entered again before saving would be refused as a
    // duplicate of itself.
    const int voucher = voucherNumber();
    const QVariant other =
        voucher > 0 ? SqlRun::scalar(db, QStringLiteral("SELECT num_ch FROM chek WHERE lower(num_chek) = lower(?) "
                                                        "AND NOT (noa_sa = 'q' AND n_sa = ?) ORDER BY num_ch LIMIT 1"),
                                     {number, voucher})
                    : SqlRun::scalar(db, QStringLiteral("SELECT num_ch FROM chek WHERE lower(num_chek) = lower(?) ORDER BY num_ch LIMIT 1"), {number});
    // A valid result means another cheque has this number, compared without regard to letter case;
    // its num_ch goes into the message.
    if (other.isValid()) {
        tell(QStringLiteral("شماره چك تكراري است ، با چك شماره سند  ") + other.toString(), 1);
        focus(QStringLiteral("num_chek"));
        return;
    }
    const int r = dar_entry_row;
    edit_p.setCell(0, r, edit_date2);
    edit_p.setCell(1, r, number);
    edit_p.setCell(2, r, num_h.trimmed());
    edit_p.setCell(3, r, bank.trimmed());
    edit_p.setCell(4, r, SHOBE.trimmed());
    edit_p.setCell(5, r, ReceiptBalance::grouped(mab_1));
    edit_p.setCell(6, r, nchek);
    edit_p.setCell(9, r, saiad_number.trimmed());
    // In the old model column 10 repeats the stored cheque number, or has -1 for a new line. In
    // the class model the same column is an index into Checkque_daryaftiObjectList, so its meaning
    // depends on the model and on the line's kind.
    edit_p.setCell(10, r, nchek == darLineNotStored() ? QStringLiteral("-1") : nchek);
    edit_p.setCell(11, r, keeping_Storage.trimmed());
    edit_p.setCell(8, r, sharh);
    edit_p.setCell(7, r, QString::number(TdataCalendar::roze(edit_date1, edit_date2)));
    edit_p_row = edit_p.RowCount() - 1;
    setShown(QStringLiteral("Panel1"), false);
    panelsEnabled(true);
    // Runs after the row is complete and the panel is closed, as it does after the other changes
    // to the lines here.
    gam_mab();
    focus(QStringLiteral("BitBtn3"));
}

// Cancels Panel1. The fields reach the grid only in BitBtn5Click, so there is nothing to undo
// except the blank row added for a new cheque.
void Tdar_s::BitBtn6Click()
{
    setShown(QStringLiteral("Panel1"), false);
    panelsEnabled(true);
    focus(QStringLiteral("BitBtn3"));
    removeLastBlank();
}

// Offers to add an unknown bank name to the classification table. An empty or already listed name
// asks nothing, and the typed text stays in the box whatever the answer.
void Tdar_s::bankExit()
{
    const QString text = bank.trimmed();
    if (text.isEmpty() || bankItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The name joins the box's list only if the insert worked, so after a failure the next exit
    // asks again.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, 'b')"), {text}))
        bankItems << text;
}

// Works as bankExit does, with class 'o' for branches.
void Tdar_s::SHOBEExit()
{
    const QString text = SHOBE.trimmed();
    if (text.isEmpty() || shobeItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2) != 1)
        return;
    QSqlDatabase db = connection();
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, 'o')"), {text}))
        shobeItems << text;
}

void Tdar_s::insbankClick()
{
    // The box takes the editor's text whatever it answered.
    const std::optional<QString> picked = ReceivedLookups::pickClassification(5, 4, QStringLiteral("طبقه بندي بانک ها"));
    // Reloaded after the picker closes, so both lists match the table as it is then.
    BankUpdate();
    bank = picked.value_or(QString());
    focus(QStringLiteral("bank"));
}

// The branch counterpart of insbankClick: leaving the picker without a choice empties the box.
void Tdar_s::insshobeClick()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(6, 5, QStringLiteral("طبقه بندي شعبه ها"));
    BankUpdate();
    SHOBE = picked.value_or(QString());
    focus(QStringLiteral("SHOBE"));
}

// Enters or edits a class-model cheque through the dialog. An index of 0 or more edits the list's
// own object, and a negative one makes a new cheque that joins the list and the grid only after
// acceptance. An index past the end does nothing.
void Tdar_s::sabt_chek_new(int index)
{
    TCheckque_daryafti *cheque = nullptr;
    std::unique_ptr<TCheckque_daryafti> fresh;
    if (index >= 0) {
        if (index >= int(Checkque_daryaftiObjectList.size()))
            return;
        cheque = Checkque_daryaftiObjectList[size_t(index)].get();
        // Asked before the dialog opens, so a cheque that may no longer be changed shows its
        // reason and is never offered for editing.
        if (const QString refusal = cheque->changedRefusal(false); !refusal.isEmpty()) {
            tell(refusal, 2);
            return;
        }
    } else {
        // The new cheque is owned here until it is accepted. On cancel or a repeated number it is
        // destroyed on return, and no blank row is left behind because the row is added later.
        fresh = TCheckque_daryafti::following(Checkque_daryaftiObjectList, connection());
        cheque = fresh.get();
    }
    cheque->getDate = edit_date1;
    Tfrm_sabtCheckDaryafti dialog;
    dialog.Checkque_daryaftiObject = cheque;
    dialog.Id_Check = 0;
    dialog.IsFromDaryaft = true;
    openSub(QStringLiteral("Tfrm_sabtCheckDaryafti"), dialog);
    if (dialog.ModalResult != 1)
        return;
    if (cheque->repeatedIn(Checkque_daryaftiObjectList)) {
        tell(QStringLiteral("شماره چک تکراری است و در همین سند دریافت وجود دارد."), 1);
        return;
    }
    int position = index;
    if (fresh) {
        // The list takes ownership, but the object itself does not move, so the cheque pointer
        // stays valid for filling the row below.
        Checkque_daryaftiObjectList.push_back(std::move(fresh));
        position = int(Checkque_daryaftiObjectList.size()) - 1;
        appendLine();
        // Links the row to its object: the first cheque gets 0, the second 1. Editing and deleting
        // find the cheque through this cell, so it must follow every change of position in the
        // list.
        edit_p.setCell(10, dar_entry_row, QString::number(position));
    } else {
        // An edited cheque goes back to the grid's current row, whose column 10 already has the
        // right index.
        dar_entry_row = edit_p_row;
    }
    const int r = dar_entry_row;
    edit_p.setCell(0, r, cheque->dueDate);
    edit_p.setCell(1, r, cheque->seriesNumber + QStringLiteral("/") + cheque->checkNumber);
    edit_p.setCell(2, r, cheque->accountNumber);
    edit_p.setCell(3, r, cheque->bankName);
    edit_p.setCell(4, r, cheque->shobeName);
    edit_p.setCell(5, r, groupedAmount(cheque->mabCheck));
    edit_p.setCell(6, r, cheque->idCheck == 0 ? darLineNotStored() : QString::number(cheque->idCheck));
    edit_p.setCell(9, r, cheque->saiadNumber);
    edit_p.setCell(8, r, cheque->description);
    edit_p.setCell(25, r, cheque->backNumber);
    edit_p.setCell(7, r, QString::number(TdataCalendar::roze(edit_date1, cheque->dueDate)));
    edit_p_row = edit_p.RowCount() - 1;
    gam_mab();
}

// Opens the current line for editing by its kind: a transfer in Panel01, a card payment through
// edit_card_line, a cheque in the dialog or in Panel1. The kind is tested before the cheque model,
// since transfers and card payments exist under both. A line without an amount is ignored.
void Tdar_s::BitBtn12Click()
{
    dar_entry_row = edit_p_row;
    const int r = dar_entry_row;
    if (edit_p.cell(5, r).trimmed().isEmpty())
        return;
    const QString kind = edit_p.cell(2, r);
    if (kind == transferMark()) {
        SharhHavaDaryaftUpdate();
        setShown(QStringLiteral("Panel01"), true);
        edit_date3 = edit_p.cell(0, r);
        num = edit_p.cell(1, r);
        ns = edit_p.cell(3, r);
        sh = edit_p.cell(4, r);
        mab1 = edit_p.cell(5, r);
        // For a transfer, column 10 is the bank's code, not a list index.
        cod_b = edit_p.cell(10, r);
        sharhd = edit_p.cell(25, r);
        // The date of an existing transfer cannot be changed from the panel while the line is
        // being edited.
        setEnabled(QStringLiteral("edit_date3"), false);
        panelsEnabled(false);
        focus(QStringLiteral("num"));
        return;
    }
    if (kind == cardMark()) {
        edit_card_line();
        return;
    }
    if (session().UseNewChequeModel) {
        sabt_chek_new(edit_p.cell(10, r).toInt());
        return;
    }
    // A stored old-model cheque cannot be edited in place; the message tells the user to delete it
    // and enter it again. Only lines not stored yet get past this point.
    if (edit_p.cell(6, r) != darLineNotStored()) {
        tell(QStringLiteral("کاربر گرامي امکان اصلاح چک وجود ندارد،چک مربوطه را حذف نماييد و دوباره ثبت کنيد"), 1);
        return;
    }
    BankUpdate();
    setShown(QStringLiteral("Panel1"), true);
    // BitBtn5Click will write these fields back to dar_entry_row, set at the top to the current
    // row, so the line is replaced and not added twice.
    edit_date2 = edit_p.cell(0, r);
    num_chek = edit_p.cell(1, r);
    num_h = edit_p.cell(2, r);
    bank = edit_p.cell(3, r);
    SHOBE = edit_p.cell(4, r);
    mab_1 = edit_p.cell(5, r);
    sharh = edit_p.cell(8, r);
    saiad_number = edit_p.cell(9, r);
    keeping_Storage = edit_p.cell(11, r);
    nchek = edit_p.cell(6, r);
    focus(QStringLiteral("edit_date2"));
}

// Tells whether a stored old-model cheque may leave the voucher. It refuses one that was spent or
// placed with a bank, and for certain states asks twice. The chek row is not deleted here; for
// those states the number is only noted in a working table.
bool Tdar_s::oldChequeDeletable(int num_ch)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    QString pas;
    int holder = 0;
    // If no row is found, pas stays empty, and then only the posting search below can refuse.
    if (SqlRun::exec(q, QStringLiteral("SELECT pas, coalesce(karg, 0) FROM chek WHERE num_ch = ?"), {num_ch}) && q.next()) {
        pas = q.value(0).toString();
        holder = q.value(1).toInt();
    }
    QString spentKind, spentNumber;
    QSqlQuery s(db);
    namespace pp = PartyPostings;
    // Looks for a posting that spent this cheque. Its kind selects the wording, purchase invoice
    // or payment voucher, and its number goes into the message.
    if (SqlRun::exec(s,
                     QStringLiteral("SELECT va, n_sanad FROM kol WHERE %1 AND %2 AND cod_n = ? ORDER BY num_kol LIMIT 1")
                         .arg(pp::lettersIn(QStringLiteral("va"), {pp::va::PaymentChequeSpent, pp::va::PurchaseExtras}),
                              pp::exactly(QStringLiteral("noa"), pp::noa::Person)),
                     {num_ch}) &&
        s.next()) {
        spentKind = s.value(0).toString() == QString::fromUtf8(pp::va::PurchaseExtras) ? QStringLiteral("فاکتور خريد") : QStringLiteral("سند پرداخت");
        spentNumber = s.value(1).toString();
    }
    const auto nameOf = [&db](const QString &sql, int code) {
        QSqlQuery n(db);
        return SqlRun::exec(n, sql, {code}) && n.next() ? n.value(0).toString().trimmed() : QString();
    };
    // The holder code is read according to pas: with 'k' it is a person in name_mo, with 'v'
    // further down it is a bank.
    if (pas == QStringLiteral("k")) {
        tell(QStringLiteral("اين چك به شخص ") + QString::number(holder) + QStringLiteral(":") +
                 nameOf(QStringLiteral("SELECT trim(coalesce(fname, '') || ' ' || coalesce(name, '')) FROM name_mo WHERE code = ?"), holder) +
                 QStringLiteral(" در ") + spentKind + QStringLiteral(" به شماره ") + spentNumber +
                 QStringLiteral(" خرج شده است،امکان حذف سند وجود ندارد "),
             1);
        return false;
    }
    // A spending posting is enough to refuse, even when pas does not say 'k'.
    if (!spentKind.isEmpty()) {
        tell(QStringLiteral("اين چك  در ") + spentKind + QStringLiteral(" به شماره ") + spentNumber +
                 QStringLiteral(" خرج شده است،امکان حذف سند وجود ندارد "),
             1);
        return false;
    }
    if (pas == QStringLiteral("v")) {
        tell(QStringLiteral("اين چك به حساب بانك ") + QString::number(holder) + QStringLiteral(":") +
                 nameOf(QStringLiteral("SELECT coalesce(name, '') FROM bank WHERE code = ?"), holder) +
                 QStringLiteral(" گذاشته شده است و آن را نميتوانيد حذف كنيد"),
             1);
        return false;
    }
    // These states need two confirmations, and answering 2 to either keeps the cheque. A state
    // that is neither listed here nor refused above passes without a question.
    if (QStringList{"m", "g", "o", "h", "p"}.contains(pas)) {
        if (ask(QStringLiteral("از حذف كردن چك مطمئن هستيد؟"), 0, 2) == 2)
            return false;
        if (ask(QStringLiteral("بعد از حذف كردن چك مورد نظر در بعضي از حسابها تغييراتي اعمال مي شود ( حساب اسناد دريافتي ، حساب پرداخت "
                               "كننده چك ، حساب بانك ، حساب در يافت كننده چك و ... ) آيا از حذف كردن چك مورد نظر مطمئن هستيد؟"),
                0, 2) == 2)
            return false;
        // The working table is created on first use and reused after that, so several cheques
        // deleted in one session collect in it.
        WorkingTable *deleted = existingTable(QStringLiteral("DeletedChek"));
        if (!deleted)
            deleted = workingTable(QStringLiteral("DeletedChek"), QStringLiteral("num_ch integer"));
        if (deleted)
            SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (num_ch) VALUES (?)").arg(deleted->table()), {num_ch});
    }
    return true;
}

// Deletes the current line of any kind from the grid. Stored lines first pass the check for their
// kind, then a class-model cheque leaves the list, and last the row goes. A line without a date is
// ignored.
void Tdar_s::BitBtn4Click()
{
    const int r = edit_p_row;
    if (edit_p.cell(0, r).trimmed().isEmpty())
        return;
    if (ask(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), 0, 2) == 2)
        return;
    const QString kind = edit_p.cell(2, r);
    // Under the class model, whatever is neither a transfer nor a card payment has an object in
    // the list.
    const bool classCheque = session().UseNewChequeModel && kind != transferMark() && kind != cardMark();
    if (edit_p.cell(6, r) != darLineNotStored()) {
        if (classCheque) {
            const int index = edit_p.cell(10, r).toInt();
            // The index comes from cell text, so it is checked against the list before use; text
            // that is not a number reads as 0.
            if (index >= 0 && index < int(Checkque_daryaftiObjectList.size())) {
                if (const QString refusal = Checkque_daryaftiObjectList[size_t(index)]->changedRefusal(true); !refusal.isEmpty()) {
                    tell(refusal, 2);
                    return;
                }
            }
        } else if (kind == cardMark()) {
            // Column 6 of a stored card payment is its bank_kardkhan_report id. A positive n_sanad
            // there means the payment has been settled, and the message names that document.
            QSqlDatabase db = connection();
            const int settled =
                SqlRun::scalar(db, QStringLiteral("SELECT coalesce(n_sanad, 0) FROM bank_kardkhan_report WHERE id = ?"), {edit_p.cell(6, r).toLongLong()})
                    .toInt();
            if (settled > 0) {
                tell(QStringLiteral("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان حذف وجود ندارد. سند شماره ") + QString::number(settled), 1);
                return;
            }
        } else if (kind != transferMark()) {
            if (!oldChequeDeletable(edit_p.cell(6, r).toInt()))
                return;
        }
    }
    if (classCheque) {
        // The list owns its cheques: the one of this line goes with it.
        const int index = edit_p.cell(10, r).toInt();
        if (index >= 0 && index < int(Checkque_daryaftiObjectList.size())) {
            Checkque_daryaftiObjectList.erase(Checkque_daryaftiObjectList.begin() + index);
            // Erasing shifts the later cheques down by one, so their rows must follow. With
            // indexes 0, 1 and 2, deleting 1 turns the last row's 2 into 1; otherwise that row
            // would point past the end of the list. Transfers and card payments are skipped
            // because their column 10 is a bank or terminal code.
            for (int o = 1; o < edit_p.RowCount(); ++o) {
                const QString k = edit_p.cell(2, o);
                if (o != r && k != transferMark() && k != cardMark() && !edit_p.cell(0, o).isEmpty() && edit_p.cell(10, o).toInt() > index)
                    edit_p.setCell(10, o, QString::number(edit_p.cell(10, o).toInt() - 1));
            }
        }
    }
    edit_p.removeRow(r);
    // After the last row is deleted, the current row moves up to the new last one.
    if (edit_p_row >= edit_p.RowCount())
        edit_p_row = edit_p.RowCount() - 1;
    gam_mab();
}

// Fills the grid with the stored lines of the voucher in dar: cheques first, then transfers, then
// card payments. One row counter runs through all three, so each group continues where the one
// before ended. dar must already hold the voucher.
void Tdar_s::open_chek()
{
    reset_chek();
    const int voucher = dar.code();
    const QString voucherDate = dar.value(QStringLiteral("date1")).toString();
    QSqlDatabase db = connection();
    // Row 0 is for the titles, which is also why the row count is set to row + 1 before each line
    // is filled.
    int row = 1;
    if (session().UseNewChequeModel) {
        row = open_chek_new(voucher);
    } else {
        QSqlQuery q(db);
        // Amounts come as text and are parsed into Money, so they never pass through a
        // floating-point value. The last column tells whether the cheque has a returned or bounced
        // posting.
        if (SqlRun::exec(q, QStringLiteral("SELECT c.datch, c.bank_n, c.shobe, c.num_chek, c.mab::text, c.num_he, c.num_ch, coalesce(c.sharh, ''), "
                                           "c.saiad_number, c.keeping_storage, "
                                           "EXISTS (SELECT 1 FROM kol k WHERE k.cod_n = c.num_ch AND %1 AND %2) "
                                           "FROM chek c WHERE c.noa_sa = 'q' AND c.n_sa = ? ORDER BY c.num_ch")
                             .arg(PartyPostings::exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person),
                                  PartyPostings::lettersIn(QStringLiteral("k.va"), {PartyPostings::va::ReceivedChequeReturned,
                                                                                    PartyPostings::va::ReceivedChequeBounced})),
                         {voucher}))
            while (q.next()) {
                edit_p.setRowCount(row + 1);
                edit_p.setCell(0, row, q.value(0).toString());
                edit_p.setCell(3, row, q.value(1).toString());
                edit_p.setCell(4, row, q.value(2).toString());
                edit_p.setCell(1, row, q.value(3).toString());
                edit_p.setCell(5, row, groupedAmount(lineAmount(q.value(4).toString())));
                edit_p.setCell(2, row, q.value(5).toString());
                edit_p.setCell(6, row, q.value(6).toString());
                edit_p.setCell(10, row, q.value(6).toString());
                edit_p.setCell(8, row, q.value(7).toString());
                edit_p.setCell(9, row, q.value(8).toString());
                edit_p.setCell(11, row, q.value(9).toString());
                edit_p.setCell(7, row, QString::number(TdataCalendar::roze(voucherDate, q.value(0).toString())));
                // cnt counts the cheques that have moved on since they were received;
                // open_chek_new does the same for the class model.
                if (q.value(10).toBool())
                    ++cnt;
                ++row;
            }
    }
    QSqlQuery t(db);
    // The left join keeps a transfer whose bank is not found; its bank name is then empty.
    if (SqlRun::exec(t, QStringLiteral("SELECT h.date1, coalesce(b.name, ''), coalesce(b.shobe, ''), h.num, h.mab::text, h.code, h.cod_b, "
                                       "coalesce(h.sharh, '') FROM hav_d h LEFT JOIN bank b ON b.code = h.cod_b "
                                       "WHERE h.noa = 'o' AND h.n_sanad = ? ORDER BY h.code"),
                     {voucher}))
        while (t.next()) {
            edit_p.setRowCount(row + 1);
            edit_p.setCell(0, row, t.value(0).toString());
            edit_p.setCell(3, row, t.value(1).toString().trimmed());
            if (!t.value(2).toString().trimmed().isEmpty())
                edit_p.setCell(4, row, t.value(2).toString().trimmed());
            edit_p.setCell(1, row, t.value(3).toString());
            edit_p.setCell(5, row, groupedAmount(lineAmount(t.value(4).toString())));
            edit_p.setCell(2, row, transferMark());
            edit_p.setCell(6, row, t.value(5).toString());
            edit_p.setCell(10, row, t.value(6).toString());
            edit_p.setCell(7, row, QString::number(TdataCalendar::roze(voucherDate, t.value(0).toString())));
            const QString text = t.value(7).toString();
            // Only the part after the first star is shown as the line's text: "a*b" gives "b", and
            // text without a star is shown whole.
            const qsizetype star = text.indexOf(QLatin1Char('*'));
            edit_p.setCell(25, row, star < 0 ? text : text.mid(star + 1));
            ++row;
        }
    QSqlQuery c(db);
    // Casting to numeric(19,4) before text gives plain decimal digits that parse exactly.
    if (SqlRun::exec(c, QStringLiteral("SELECT r.date, r.num_resid, coalesce(k.name, ''), coalesce(k.shobe, ''), r.bed::numeric(19,4)::text, r.id, "
                                       "coalesce(k.code, 0), r.karmozd::numeric(19,4)::text, r.time FROM bank_kardkhan_report r "
                                       "LEFT JOIN bank_kardkhan k ON k.id = r.idbankkardkhan "
                                       "WHERE r.sanadcode = ? AND left(r.typesanad, 1) = 'd' ORDER BY r.id"),
                     {voucher}))
        while (c.next()) {
            edit_p.setRowCount(row + 1);
            edit_p.setCell(0, row, c.value(0).toString());
            edit_p.setCell(1, row, c.value(1).toString());
            edit_p.setCell(2, row, cardMark());
            edit_p.setCell(3, row, c.value(2).toString());
            edit_p.setCell(4, row, c.value(3).toString());
            edit_p.setCell(5, row, groupedAmount(lineAmount(c.value(4).toString())));
            edit_p.setCell(6, row, c.value(5).toString());
            edit_p.setCell(10, row, c.value(6).toString());
            edit_p.setCell(25, row, QStringLiteral("ثبت از کارت خوان"));
            edit_p.setCell(24, row, groupedAmount(lineAmount(c.value(7).toString())));
            edit_p.setCell(23, row, c.value(8).toString());
            edit_p.setCell(7, row, QString::number(TdataCalendar::roze(voucherDate, c.value(0).toString())));
            ++row;
        }
    gam_mab();
}

// Takes over the cheques of the voucher's stored receipt and shows them from row 1. With three
// cheques it returns 4; with no receipt it returns 1 and leaves the list as it was. edit_date1
// must already be set, because column 7 is worked out from it.
int Tdar_s::open_chek_new(int voucher)
{
    std::unique_ptr<TCheckque_daryafti_Resid> receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(voucher, kVoucherReceipt, connection());
    if (!receipt || receipt->idResid < 1 || !receipt->ListOfCheckques)
        return 1;
    // Ownership moves to the editor, so the cheques outlive the receipt object, which is destroyed
    // on return.
    Checkque_daryaftiObjectList = std::move(*receipt->ListOfCheckques);
    int row = 1;
    for (size_t i = 0; i < Checkque_daryaftiObjectList.size(); ++i, ++row) {
        TCheckque_daryafti &c = *Checkque_daryaftiObjectList[i];
        edit_p.setRowCount(row + 1);
        edit_p.setCell(0, row, c.dueDate);
        edit_p.setCell(1, row, c.seriesNumber + QStringLiteral("/") + c.checkNumber);
        edit_p.setCell(2, row, c.accountNumber);
        edit_p.setCell(3, row, c.bankName);
        edit_p.setCell(4, row, c.shobeName);
        edit_p.setCell(5, row, groupedAmount(c.mabCheck));
        edit_p.setCell(6, row, QString::number(c.idCheck));
        edit_p.setCell(7, row, QString::number(TdataCalendar::roze(edit_date1, c.dueDate)));
        edit_p.setCell(8, row, c.description);
        edit_p.setCell(9, row, c.saiadNumber);
        // Row 1 gets index 0, the same link that sabt_chek_new writes for a new cheque.
        edit_p.setCell(10, row, QString::number(row - 1));
        if (c.IsChanageStateCheckFromInitial())
            ++cnt;
    }
    return row;
}

// Decides before a save whether the cheque list may replace what is stored. It tests each cheque
// in the editor, then compares the stored receipt with the list to find changed and removed ones.
// The first refusal is told and ends the check; the old model passes at once.
bool Tdar_s::check_chek_new(int voucher)
{
    if (!session().UseNewChequeModel)
        return true;
    for (const auto &c : Checkque_daryaftiObjectList) {
        if (c->idCheck > 0 && c->IsChanageinformation()) {
            tell(c->ErrorMessage, 2);
            return false;
        }
        if (!c->IsCheckIsValid()) {
            tell(c->ErrorMessage, 2);
            return false;
        }
    }
    // A voucher without a number has no stored receipt to compare with.
    if (voucher <= 0)
        return true;
    std::unique_ptr<TCheckque_daryafti_Resid> receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(voucher, kVoucherReceipt, connection());
    if (!receipt || receipt->idResid < 1 || !receipt->ListOfCheckques)
        return true;
    for (const auto &stored : *receipt->ListOfCheckques) {
        TCheckque_daryafti *mine = TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(stored.get(), &Checkque_daryaftiObjectList);
        if (mine) {
            // The header's payer and date are copied in before comparing, so a change made only in
            // the header also counts as a change to the cheque.
            mine->codePayingPerson = cod_n.trimmed().toInt();
            mine->tafPayingPerson = objTaf2;
            mine->getDate = edit_date1;
            // An unchanged cheque is accepted even if its state has moved on since, so the rest of
            // the voucher can still be saved.
            if (mine->DeepEquals(stored.get()))
                continue;
            if (stored->IsChanageStateCheckFromInitial()) {
                tell(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."), 2);
                return false;
            }
            if (stored->IsChanageinformation()) {
                tell(stored->ErrorMessage, 2);
                return false;
            }
        } else {
            // A stored cheque that is missing from the list was removed in the editor; it may go
            // only if neither its state nor its information has changed.
            if (stored->IsChanageStateCheckFromInitial()) {
                tell(QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."), 2);
                return false;
            }
            if (stored->IsChanageinformation()) {
                tell(stored->ErrorMessage + QStringLiteral(" و قابل حذف نیست."), 2);
                return false;
            }
        }
    }
    return true;
}

// Writes the class-model cheques in a fixed order: delete the removed ones, find or create the
// receipt, save each cheque, then save the receipt with its list. It returns false at the first
// failure after telling the reason.
bool Tdar_s::save_chek_new(int voucher)
{
    if (!session().UseNewChequeModel)
        return true;
    QSqlDatabase db = connection();
    std::unique_ptr<TCheckque_daryafti_Resid> receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(voucher, kVoucherReceipt, db);
    const bool stored = receipt && receipt->idResid > 0;
    // Deletes the stored cheques that the editor's list no longer has. Without a stored receipt
    // there is nothing to remove, and that counts as success.
    const auto dropRemoved = [&]() {
        if (!stored || !receipt->ListOfCheckques)
            return true;
        for (const auto &old : *receipt->ListOfCheckques) {
            if (TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(old.get(), &Checkque_daryaftiObjectList))
                continue;
            old->idSanadForeignKey = 0;
            if (!old->DeleteCheckDaryafti()) {
                tell(old->ErrorMessage, 2);
                return false;
            }
        }
        return true;
    };
    // With no cheques left only the removals are done, and no receipt is created for the voucher.
    if (Checkque_daryaftiObjectList.empty())
        return dropRemoved();
    if (!dropRemoved())
        return false;
    // Loaded again because the first copy still lists the cheques just deleted, and the comparison
    // below needs the current list.
    if (stored)
        receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(voucher, kVoucherReceipt, db);
    if (!receipt || receipt->idResid < 1) {
        receipt = std::make_unique<TCheckque_daryafti_Resid>(db);
        receipt->timeResid = Clock::time().toString(QStringLiteral("hh:mm"));
        receipt->userIdResid = CurrentUser.Code;
        receipt->typeResid = kVoucherReceipt;
        receipt->statusCheck = TCheckqueStatus::FtAtTheCashCheckqueStatus;
        receipt->idBank = receipt->idPerson = receipt->idHazen = receipt->idTaf2 = 0;
    }
    receipt->DateResid = edit_date1;
    receipt->idSanadForeignKey = voucher;
    receipt->description = QStringLiteral("سند دریافت (") + QString::number(voucher) + QStringLiteral(") بابت ") + babat;
    // Points into the receipt's own list, so it may be used only until that list is replaced after
    // the loop.
    const TCheckque_daryafti_List *inReceipt = receipt->ListOfCheckques ? &*receipt->ListOfCheckques : nullptr;
    for (const auto &c : Checkque_daryaftiObjectList) {
        c->codePayingPerson = cod_n.trimmed().toInt();
        c->tafPayingPerson = objTaf2;
        c->getDate = edit_date1;
        c->idKolPayingPerson = idkol;
        c->idMoeinPayingPerson = idmoein;
        c->idSanadForeignKey = voucher;
        const bool known = inReceipt && TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(c.get(), inReceipt);
        // A cheque new to the receipt is always saved. One already in it is saved only while
        // neither its state nor its information has changed; otherwise its stored row is left
        // alone and the save goes on.
        if (!known || (!c->IsChanageStateCheckFromInitial() && !c->IsChanageinformation())) {
            if (!c->Savecheck()) {
                tell(c->ErrorMessage, 2);
                return false;
            }
        }
    }
    if (!receipt->ListOfCheckques)
        receipt->makeLists();
    // The cheques are lent to the receipt for its save and taken back straight after, before the
    // result is looked at. A failed save therefore still leaves the editor with its full list,
    // which the grid's column 10 indexes refer to.
    receipt->ListOfCheckques = std::move(Checkque_daryaftiObjectList);
    const bool saved = receipt->SaveResidCheck();
    Checkque_daryaftiObjectList = std::move(*receipt->ListOfCheckques);
    // Gives the receipt a new empty list in place of the one just moved out.
    receipt->ListOfCheckques.emplace();
    if (!saved) {
        tell(receipt->ErrorMessage, 2);
        return false;
    }
    return true;
}

// Adds column 5 of the rows on the wanted side. With a cheque of 500, a transfer of 300 and a card
// payment of 200, true gives 300 and false gives 700.
Money Tdar_s::linesSum(bool transfers) const
{
    Money sum;
    for (int r = 1; r < edit_p.RowCount(); ++r)
        if ((edit_p.cell(2, r) == transferMark()) == transfers)
            sum += lineAmount(edit_p.cell(5, r));
    return sum;
}

// Card payments are included here along with the cheques; only transfers are left out.
Money Tdar_s::sum_lines_chek() const { return linesSum(false); }

// Sums the cheque objects themselves and not the grid text, so card payments are not in it. Under
// the old model it is zero, because the cheques are then only grid rows.
Money Tdar_s::sum_chek_new() const
{
    Money sum;
    if (!session().UseNewChequeModel)
        return sum;
    for (const auto &c : Checkque_daryaftiObjectList)
        sum += c->mabCheck;
    return sum;
}
