// The receipt voucher's save: its checks in order, then one transaction that writes the header,
// the ledger lines of every kind (rewritten in place), the old-model cheques, the class-model
// receipt, the transfers, the card-reader receipts, the instalments, the settled invoices, the
// total and the audit event. A failure anywhere leaves the database as it was.
#include "treasury/received/vouchers/dar_s.h"

#include "core/db/AccountServices.h"
#include "core/values/Amounts.h"
#include "core/db/LookupServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/db/SettingCodes.h"
#include "core/db/FlagCodes.h"
#include "treasury/common/VoucherAmounts.h"
#include "treasury/received/cheques_old/OldChequeStore.h"
#include "treasury/received/darlist/DarListSql.h"
#include "treasury/received/transfers/TransferStore.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace dar_save_detail {

using voucheramounts::isZeroText;
// These nulls carry a type, so an optional header column is bound as SQL NULL of its own kind
// instead of as 0 or an empty text.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant nullDouble() { return QVariant(QMetaType(QMetaType::Double)); }
QString savingFailed() { return QStringLiteral("ثبت سند دریافت انجام نشد"); }

// A grid line of the voucher as the save writes it.
struct Line {
    // The row in the grid, counted from 1 because row 0 is skipped. The duplicate check uses it to
    // put the cursor on the offending cheque.
    int row = 0;
    enum class Kind { Cheque, Transfer, Card } kind = Kind::Cheque;
    // QStringList::value returns an empty string for an index outside the list, so a short row
    // reads as blank cells.
    QString cell(int c) const { return cells.value(c); }
    QStringList cells;
    Money amount{};
};

// Takes a snapshot of the grid, so the later steps work from the same lines. A row counts only
// when cells 0 and 5 are both filled; others are passed over without a message. Note that cell()
// takes the column first and the row second.
QList<Line> linesOf(const DarLines &grid)
{
    QList<Line> lines;
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (grid.cell(0, r).trimmed().isEmpty() || grid.cell(5, r).trimmed().isEmpty())
            continue;
        Line l;
        l.row = r;
        for (int c = 0; c < DarLines::kCells; ++c)
            l.cells << grid.cell(c, r);
        const QString mark = grid.cell(2, r);
        // Cell 2 has two uses: the transfer or card mark, or else a cheque's own text, later saved
        // as num_he. Whatever is not exactly one of the two marks is therefore a cheque.
        l.kind = mark == Tdar_s::transferMark() ? Line::Kind::Transfer : mark == Tdar_s::cardMark() ? Line::Kind::Card : Line::Kind::Cheque;
        l.amount = Tdar_s::amountOf(grid.cell(5, r));
        lines << l;
    }
    return lines;
}

// Returns false and fills error on failure, which lets callers chain statements with && and stop
// at the first that fails.
bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString &error)
{
    return SqlRun::exec(db, sql, values, &error);
}

// An old-model cheque of the voucher taken off it: its fee record's lines and the record, every
// line naming it, and the row.
bool deleteOldCheque(QSqlDatabase &db, int num_ch, QString &error)
{
    // The order matters: the "j" lines are found through karmoz, so they go before the karmoz
    // rows, and the chek row goes last. A failure halfway relies on the caller's transaction to
    // bring back what was already deleted.
    return run(db, QStringLiteral("DELETE FROM kol WHERE va = 'j' AND n_sanad IN (SELECT code FROM karmoz WHERE va = 'b' AND n_sanad = ?)"),
               {num_ch}, error) &&
           run(db, QStringLiteral("DELETE FROM karmoz WHERE va = 'b' AND n_sanad = ?"), {num_ch}, error) &&
           run(db, QStringLiteral("DELETE FROM kol WHERE cod_n = ? AND va IN ('z', 'b', 'x', 'q', 'k', 'K', '4', 'c', 'm')"), {num_ch}, error) &&
           run(db, QStringLiteral("DELETE FROM chek WHERE num_ch = ?"), {num_ch}, error);
}

}

using namespace dar_save_detail;

// Runs the checks first, and writes only when all of them pass. Each refusal sets Error and leaves
// the editor open with its content. The leave handlers called on the way report through the same
// Error flag, so it is cleared at the start and tested after those that can refuse.
void Tdar_s::BitBtn2Click()
{
    // 1.
    if (session().FiscalYearReadOnly)
        return;
    Error = false;
    ModalResult = 0;
    if (Dolar_Gey_EDT.trimmed().isEmpty())
        Dolar_Gey_EDT = QStringLiteral("0");
    if (ArzToRial.trimmed().isEmpty())
        ArzToRial = QStringLiteral("0");
    // Tells the user, moves the focus when a control is named, and marks the save as stopped. It
    // returns nothing, which is why the checks can write "return refuse(...)" in a void method.
    const auto refuse = [this](const QString &text, int kind, const QString &control = QString()) {
        tell(text, kind);
        if (!control.isEmpty())
            focus(control);
        Error = true;
    };
    // 2.
    if (!isZeroText(mab) && focused == QStringLiteral("edit_date1") && !edit_date1Exit()) {
        Error = true;
        return;
    }
    // 3.
    mabExit();
    takhfifExit();
    // 4.
    if (cod_n.trimmed().isEmpty())
        return refuse(QStringLiteral("نام پرداخت كننده را مشخص نكرده ايد"), 0, QStringLiteral("cod_n"));
    cod_nExit();
    if (Error)
        return;
    // 5, 6.
    if (amountOf(gamp).isZero())
        return refuse(QStringLiteral("چك يا مبلغي ثبت نشده است"), 1, QStringLiteral("mab"));
    if (babat.trimmed().isEmpty())
        return refuse(QStringLiteral("سند در يافت بابت چه چيزي است"), 1, QStringLiteral("babat"));
    // 7.
    const Money cash = amountOf(mab);
    // The receiving side matters only when there is cash. A person or a bank always needs a code
    // here, while the cash box needs one only if its box is shown and both of the user's
    // Taf2coffer settings are on.
    if (cash > Money{}) {
        Coffer_edtExit();
        if (Error)
            return;
        if (DarTYP_cmb == 1 && Coffer_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("کد شخص را وارد نکرده ايد"), 0, QStringLiteral("Coffer_edt"));
        if (DarTYP_cmb == 2 && Coffer_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("کد بانک را وارد نکرده ايد"), 0, QStringLiteral("Coffer_edt"));
        if (DarTYP_cmb == 0 && shown(QStringLiteral("Coffer_edt")) && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0)
            return refuse(QStringLiteral("کد صندوق را وارد نکرده ايد"), 0, QStringLiteral("Coffer_edt"));
    }
    // 8.
    if (dar_link_kind == QStringLiteral("o") && settingOn(kSetting463OrderReceiptAmountCheck) && amountOf(gamp) < MinCost)
        return refuse(QStringLiteral("کاربر گرامي! مبلغ سند دريافت نمي تواند کمتر از مبلغ سفارش باشد"), 1, QStringLiteral("mab"));
    // 9.
    const bool unitShown = shown(QStringLiteral("CheckBox1")) && CheckBox1 && shown(QStringLiteral("Arz_CMB"));
    if (unitShown && Arz_CMB.trimmed().isEmpty())
        return refuse(QStringLiteral("واحد ارزي را مشخص کنيد"), 0, QStringLiteral("Arz_CMB"));
    if (unitShown) {
        // A refused rate (0 or below) stops the save; the box shows the stored rate again.
        if (!ArzToRialExit() || (focused == QStringLiteral("ArzToRial") && amountOf(ArzToRial) <= Money{})) {
            Error = true;
            return;
        }
    }
    // 11.
    etaf2Exit();
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && shown(QStringLiteral("etaf2")) && etaf2.trimmed().isEmpty())
        return refuse(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), 0, QStringLiteral("etaf2"));
    // 12.
    if (idmoein < 1)
        return refuse(QStringLiteral("کد معين را انتخاب نکرده ايد"), 1,
                      shown(QStringLiteral("pnl_hesabdari")) ? QStringLiteral("edtMoein") : QString());
    // 13.
    QSqlDatabase db = connection();
    if (shown(QStringLiteral("Num_edt"))) {
        focus(QStringLiteral("Num_edt"));
        // toInt gives 0 for a blank box and for text that is no number, so both count as a missing
        // second number.
        const int second = Num_edt.trimmed().toInt();
        if (second == 0 && settingOn(kSetting469ReceiptSecondNumberRequired))
            return refuse(QStringLiteral("کاربر گرامي! شماره دوم وارد نشده است "), 0);
        if (second > 0 && settingOn(kSetting470ReceiptSecondNumberCheck)) {
            // The voucher's own code is left out, so saving it again does not clash with itself. A
            // new voucher has number 0 at this point.
            const QVariant other = SqlRun::scalar(db, QStringLiteral("SELECT code FROM dar WHERE num = ? AND code <> ? ORDER BY code LIMIT 1"),
                                                  {second, voucherNumber()});
            if (other.isValid()) {
                if (settingOn(kSetting471ReceiptSecondNumberRefuse))
                    return refuse(QStringLiteral("کاربر گرامي! شماره وارد شده در سند دريافت ") + other.toString() + QStringLiteral(" ثبت شده است "), 1);
                // The question is asked only when setting 471 does not refuse outright. Any answer
                // other than 1 stops the save.
                if (ask(QStringLiteral("کاربر گرامي! شماره وارد شده در سند دريافتي ثبت شده است. آيا تمايل به ثبت داريد؟"), 3, 2, 2) != 1) {
                    Error = true;
                    return;
                }
            }
        }
    }
    // 14.
    Percode_EDTExit();
    if (Error)
        return;
    // 15.
    if (CheckForPar > Money{} && amountOf(gamp) != CheckForPar)
        return refuse(QStringLiteral("مبلغ نهایی دریافت با جمع مبالغ یکسان نیست."), 1);
    // 16.
    if (!check_chek_new(voucherNumber())) {
        Error = true;
        return;
    }
    // 17.
    if (Permissions::allowed(kFlag1249ReceiptsChequeCreditPerson)
        && !TAccountServices::chekEtebar(cod_n.trimmed(), QString::number(voucherNumber()), sum_lines_chek(), Money{}, QString::number(objTaf2),
                                       Money{}, mah_status)) {
        Error = true;
        return;
    }
    // writeVoucher has already told the user and rolled back when it returns false, so only the
    // flag is set here.
    if (!writeVoucher()) {
        Error = true;
        return;
    }
    // After the commit: the list, the lines read back, the buttons, closing with OK.
    const int code = voucherNumber();
    // "::dar" is the global list, which may be null, and the plain "dar" below is this editor's
    // own member. Dropping the colons would change which one is meant.
    if (::dar)
        ::dar->ApplyFilter(code);
    dar.Locate(db, code);
    // The grid is emptied and cnt zeroed before open_chek, the same start gotodar gives it.
    edit_p.clear();
    cnt = 0;
    open_chek();
    test_save = true;
    setEnabled(QStringLiteral("BitBtn12"), true);
    setEnabled(QStringLiteral("BitBtn4"), true);
    // The result is set before FormClose runs, and finished(1) is emitted last, when the list and
    // the view have been refreshed.
    ModalResult = 1;
    FormClose();
    if (refreshView)
        refreshView();
    emit finished(1);
}

// Must run inside the save's transaction, since the FOR UPDATE locks end with it. The voucher row
// is locked first and its cheques after it, in idcheck order, so two saves of one voucher queue on
// the first row. On false the user has been told here or by the cheque check.
bool Tdar_s::lockVoucher(int code, int &storedPayer)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    QString error;
    if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(cod_name, 0) FROM dar WHERE code = ? FOR UPDATE"), {code}, &error)) {
        tell(savingFailed() + QStringLiteral("\n") + error, 1);
        return false;
    }
    // No row means the voucher was deleted after it was loaded. Stopping here keeps the later
    // steps from writing lines for a header that is gone.
    if (!q.next()) {
        tell(QStringLiteral("سند دریافت ") + QString::number(code) + QStringLiteral(" وجود ندارد"), 1);
        return false;
    }
    storedPayer = q.value(0).toInt();
    // Ends the first result so the same query object can run the next statement.
    q.finish();
    // The cheques of its receipt stay as they are until this save ends.
    if (!SqlRun::exec(q, QStringLiteral("SELECT c.idcheck FROM checkque_daryafti c JOIN checkque_daryafti_action a ON a.idcheck = c.idcheck "
                                        "JOIN checkque_daryafti_resid r ON r.idresid = a.idresid "
                                        "WHERE r.typeresid = 14 AND r.idsanadforeignkey = ? ORDER BY c.idcheck FOR UPDATE OF c"),
                      {code}, &error)) {
        tell(savingFailed() + QStringLiteral("\n") + error, 1);
        return false;
    }
    q.finish();
    // A cheque may have moved on between the check in BitBtn2Click and the lock. Repeating it here
    // judges a state that other transactions can no longer change in the locked cheque rows.
    return check_chek_new(code);
}

// What a step of the save's transaction says: it goes on, or it stops the save with a message
// (none when the step told the user itself). The save then rolls back and keeps the editor as it was.
struct Tdar_s::WriteRefusal {
    bool stops = false;
    QString text{};
    // The default value, with stops false, means carry on.
    static WriteRefusal goOn() { return {}; }
    static WriteRefusal stop(const QString &text = {}) { return {true, text}; }
    // Puts the general "not saved" sentence on the first line and the database's own text on the
    // second.
    static WriteRefusal failed(const QString &error) { return stop(savingFailed() + QStringLiteral("\n") + error); }
};

// What the steps share: the editor's values read once, the stored code and the running total.
struct Tdar_s::WriteRun {
    QSqlDatabase db;
    // Zero stands for a new voucher. It keeps that value through the save, while the code field
    // below gets the real number.
    int stored = 0;
    bool isNew = false;
    Money cash{}, discount{};
    int payer = 0;
    bool currency = false, unitShown = false;
    QString rateText{}, currencyAmount{}, date{}, payerName{};
    QList<Line> lines{};
    // Stays a typed null unless writeHeader finds the chosen unit in definearz.
    QVariant currencyId{};
    // Still 0 until writeHeader has run. Each later step that writes rows for the voucher uses
    // this and C, not stored.
    int code = 0;
    QString C{};
    // Begun after the numbers are held, as every writer of the ledger does.
    std::optional<Postings::Scope> posting{};
    // Starts as the cash amount and grows in writeOldCheques, writeTransfers and writeTotal, where
    // it is stored in the header.
    Money total{};
    QString error{};

    WriteRefusal failed() const { return WriteRefusal::failed(error); }
    // A posting that did not go through: a frozen voucher is told by its own check.
    WriteRefusal refused(const Postings::Outcome &out) const
    {
        // CheckEditSanad is called to give the message, so the step stops without a text and
        // fail() shows no second one.
        if (out.result == Postings::Result::Frozen) {
            TLookupServices::CheckEditSanad(QString::number(out.voucher), QStringLiteral("سند"));
            return WriteRefusal::stop();
        }
        return WriteRefusal::failed(out.error);
    }
};

// Runs the steps as one unit: the first that stops ends the loop, and fail() undoes both the
// database work and the editor state changed on the way. It returns true only after the commit has
// succeeded.
bool Tdar_s::writeVoucher()
{
    QSqlDatabase db = connection();
    // The class-model cheques as they were, for a rolled-back save.
    TCheckque_daryafti_List kept;
    // The cheques are cloned, so changes the save makes to the objects in the list do not reach
    // the kept copies.
    for (const auto &c : Checkque_daryaftiObjectList)
        kept.push_back(c->clone());
    const QString keptLabel = Label2;
    Transaction work(db);
    // Rolls back before it shows the message, so no locks are held while the user reads it. It
    // moves the kept cheques out and can serve only once, hence each call is returned at once.
    const auto fail = [&](const QString &message) {
        work.rollback();
        Checkque_daryaftiObjectList = std::move(kept);
        Label2 = keptLabel;
        if (!message.isEmpty())
            tell(message, 1);
        return false;
    };
    if (!work.began())
        return fail(savingFailed() + QStringLiteral("\n") + db.lastError().text());
    const bool currency = shown(QStringLiteral("CheckBox1")) && CheckBox1;
    // Designated initialisers must follow the order in which WriteRun declares its fields, so a
    // field moved there has to move here too. code, C and posting are left out because later steps
    // fill them.
    WriteRun save{.db = db,
                  .stored = voucherNumber(),
                  .isNew = voucherNumber() == 0,
                  .cash = amountOf(mab),
                  .discount = amountOf(takhfif),
                  .payer = cod_n.trimmed().toInt(),
                  .currency = currency,
                  .unitShown = currency && shown(QStringLiteral("Arz_CMB")),
                  .rateText = TAmounts::ada2(ArzToRial),
                  .currencyAmount = (shown(QStringLiteral("Dolar_Gey_EDT")) && !mab.trimmed().isEmpty()) ? TAmounts::ada2(Dolar_Gey_EDT)
                                                                                                          : QStringLiteral("0"),
                  .date = edit_date1,
                  .payerName = stsh.trimmed(),
                  .lines = linesOf(edit_p),
                  .currencyId = nullInt()};
    // The discount is held apart in save.discount and is not part of this sum.
    save.total = isZeroText(mab) ? Money{} : save.cash;
    // The order is a rule. The header comes first among the writers because the others need its
    // code, and writeNumbersHeld opens the posting that the ledger steps use. The total waits
    // until cheques and transfers have been added, and the balances close the posting at the end.
    for (const auto step : {&Tdar_s::writeLocked, &Tdar_s::writeHeader, &Tdar_s::writeNumbersHeld, &Tdar_s::writeCash,
                            &Tdar_s::writeInstalments, &Tdar_s::writeRemovedCheques, &Tdar_s::writeClassCheques, &Tdar_s::writeOldCheques,
                            &Tdar_s::writeTransfers, &Tdar_s::writeTotal, &Tdar_s::writeSettledInvoices, &Tdar_s::writeAudit,
                            &Tdar_s::writeBalances}) {
        const WriteRefusal r = (this->*step)(save);
        if (r.stops)
            return fail(r.text);
    }
    // A commit can fail even after every step went through, so it takes the same way back as a
    // failed step.
    if (!work.commit())
        return fail(savingFailed() + QStringLiteral("\n") + db.lastError().text());
    return true;
}

// 1. An edit holds its row, and its cheques are checked again under their lock.
// (The payer stored before is among the owners the posting recomputes: its rows are read.)
Tdar_s::WriteRefusal Tdar_s::writeLocked(WriteRun &save)
{
    int storedPayer = 0;
    // A new voucher has no row to lock. When lockVoucher fails it has already spoken, so the
    // refusal carries no text.
    if (!save.isNew && !lockVoucher(save.stored, storedPayer))
        return WriteRefusal::stop();
    return WriteRefusal::goOn();
}

// 2. Header.
Tdar_s::WriteRefusal Tdar_s::writeHeader(WriteRun &save)
{
    QSqlDatabase &db = save.db;
    // A loaded voucher that settles invoices keeps its kind "F".
    const bool linked = dar_link == -100 || dar_link == -19 || IsPish || isfact || dar_link_kind == QStringLiteral("F");
    const QString kind = dar_link_kind.left(1);
    const int linkNumber = kind == QStringLiteral("F") ? 0 : dar_link_number;
    if (save.unitShown) {
        // The unit is looked up by its name, taking the lowest id if the name occurs twice. An
        // unknown name does not stop the save: codearz is then stored as null.
        const QVariant id = SqlRun::scalar(db, QStringLiteral("SELECT id FROM definearz WHERE namearz = ? ORDER BY id LIMIT 1"), {Arz_CMB.trimmed()});
        if (id.isValid())
            save.currencyId = id.toInt();
    }
    const int second = Num_edt.trimmed().toInt();
    const int visitor = Percode_EDT.trimmed().toInt();
    // These twelve values are shared by the INSERT and the UPDATE, whose columns must stay in this
    // order. Each statement appends one value of its own: the user code for a new row, the voucher
    // code for an existing one.
    const QVariantList header{
        save.date,
        save.payer,
        save.currency ? QVariant(amountOf(Dolar_Gey_EDT).toString().toDouble()) : nullDouble(),
        visitor > 0 ? QVariant(visitor) : nullInt(),
        objTaf2,
        babat,
        idmoein,
        second >= 1 ? QVariant(second) : nullInt(),
        linked ? linkNumber : 0,
        linked && !kind.isEmpty() ? kind : QStringLiteral("a"),
        save.currencyId,
        save.unitShown ? QVariant(save.rateText) : nullText(),
    };
    int code = save.stored;
    QSqlQuery q(db);
    if (save.isNew) {
        QVariantList values = header;
        values << CurrentUser.Code;
        // mab begins at 0 because the total is not known yet; writeTotal sets it. RETURNING hands
        // back the new code in the same statement, so no second query has to guess it.
        if (!SqlRun::exec(q, QStringLiteral("INSERT INTO dar (date1, cod_name, arz, vizitor, taf2, babat, codemd, num, n_sanad, va, codearz, "
                                            "arztorial, usercode, mab) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING code"),
                          values, &save.error) ||
            !q.next())
            return save.failed();
        code = q.value(0).toInt();
        q.finish();
    } else {
        QVariantList values = header;
        values << code;
        // usercode is not in the list, so an edit leaves the voucher with the user it was first
        // stored under.
        if (!SqlRun::exec(q, QStringLiteral("UPDATE dar SET date1 = ?, cod_name = ?, arz = ?, vizitor = ?, taf2 = ?, babat = ?, codemd = ?, "
                                            "num = ?, n_sanad = ?, va = ?, codearz = ?, arztorial = ? WHERE code = ?"),
                          values, &save.error))
            return save.failed();
    }
    // Set while the transaction is still open. If a later step fails, writeVoucher puts the old
    // label back, so a new voucher does not keep a code that was rolled back.
    Label2 = QString::number(code);
    save.code = code;
    save.C = QString::number(code);
    return WriteRefusal::goOn();
}

// Numbers of cheques and transfers: under the locks every writer takes, in one order, then
// tested against the rows of other documents.
Tdar_s::WriteRefusal Tdar_s::writeNumbersHeld(WriteRun &save)
{
    QSqlDatabase &db = save.db;
    const int code = save.code;
    // Cheques of the class model are not in this check; it concerns only numbers kept in the chek
    // table.
    if (!session().UseNewChequeModel) {
        QStringList numbers;
        for (const Line &l : save.lines)
            if (l.kind == Line::Kind::Cheque)
                numbers << l.cell(1).trimmed().toLower();
        // Sorting gives all savers one lock order. If one voucher took "5" then "9" and another
        // "9" then "5", each could wait for the other. The numbers are lowered first, so that they
        // sort and compare as the query below does.
        std::sort(numbers.begin(), numbers.end());
        numbers.removeDuplicates();
        for (const QString &n : numbers)
            if (!OldCheques::lockNumber(db, n))
                return WriteRefusal::stop(savingFailed());
        for (const Line &l : save.lines) {
            if (l.kind != Line::Kind::Cheque)
                continue;
            // The voucher's own cheques, noa_sa "q" with its code, are left out, or each edit
            // would find its own numbers taken. The test comes after the locks: done before them,
            // another save could add the number in between.
            const QVariant other = SqlRun::scalar(db, QStringLiteral("SELECT num_ch FROM chek WHERE lower(num_chek) = lower(?) "
                                                                     "AND NOT (noa_sa = 'q' AND n_sa = ?) ORDER BY num_ch LIMIT 1"),
                                                  {l.cell(1).trimmed(), code});
            if (other.isValid()) {
                focus(QStringLiteral("edit_p"));
                // The grid's cursor goes to the line at fault before the save stops, and the
                // message is built from the num_ch that holds the number.
                edit_p_row = l.row;
                return WriteRefusal::stop(OldCheques::duplicateText(other.toInt()));
            }
        }
    }
    if (TransferNumbers::controlled()) {
        QList<QPair<int, QString>> numbers;
        for (const Line &l : save.lines)
            if (l.kind == Line::Kind::Transfer)
                numbers << qMakePair(l.cell(10).trimmed().toInt(), l.cell(1).trimmed());
        std::sort(numbers.begin(), numbers.end());
        for (const auto &[bank, number] : numbers)
            if (!TransferNumbers::lock(db, bank, number))
                return WriteRefusal::stop(savingFailed());
        for (int i = 0; i < numbers.size(); ++i) {
            // Sorting has put equal pairs side by side, so comparing with the previous one finds a
            // number entered twice in this voucher, such as bank 3 with "77" on two lines. The
            // database could not show that, as neither line may be stored yet.
            const bool twice = i > 0 && numbers[i] == numbers[i - 1];
            if (twice || SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM hav_d WHERE cod_b = ? AND num = ? AND NOT (noa = 'o' AND n_sanad = ?) LIMIT 1"),
                                        {numbers[i].first, numbers[i].second, code})
                             .isValid()) {
                focus(QStringLiteral("edit_p"));
                return WriteRefusal::stop(ReceivedTransfers::duplicateText());
            }
        }
    }
    // From here on save.posting holds a value. The later steps use it without a test, so none of
    // them may run before this one.
    save.posting.emplace(db);
    return WriteRefusal::goOn();
}

// 3 to 7. Cash and discount (kind "n").
Tdar_s::WriteRefusal Tdar_s::writeCash(WriteRun &save)
{
    const QString &C = save.C;
    QString suffix;
    // Only a currency voucher gets this ending. With amount 100, unit USD and rate 50000 it
    // carries "100USD" and then "USD50000".
    if (save.currency)
        suffix = QStringLiteral("-") + save.currencyAmount + Arz_CMB + QStringLiteral("-") + QStringLiteral(" في ") + Arz_CMB + save.rateText;
    const QString s1 = QStringLiteral("سنددريافت(") + C + QStringLiteral(") از ") + save.payerName + QStringLiteral(" ") + babat + suffix;
    const QString s2 = QStringLiteral("سنددريافت(") + C + QStringLiteral(")") + babat + suffix;
    QList<Postings::KolRow> rows;
    if (!isZeroText(mab)) {
        // The receiving side is debited and the payer credited: cash of 1000 gives bed 1000 on
        // "to" and bes 1000 on "from". gotodar relies on this when it looks for the receiver by
        // its bed.
        Postings::KolRow to{.bed = save.cash, .sharh = s1, .date1 = save.date, .cod_n = save.payer, .mah = QStringLiteral("~")};
        Postings::KolRow from{.noa = QStringLiteral("m"), .codkol = save.payer, .bes = save.cash, .sharh = s2, .date1 = save.date,
                              .cod_n = save.payer, .tafcode = objTaf2, .mah = QStringLiteral("~")};
        // Sets where the cash goes: 0 is the cash box, account 1 with the box's key as detail; 1
        // is a person with a detail code; anything else is a bank. gotodar turns the noa letters
        // "s", "m" and "d" back into these choices, so the two must change together.
        switch (DarTYP_cmb) {
        case 0:
            to.noa = QStringLiteral("s");
            to.codkol = 1;
            to.tafcode = CofferTaf2;
            break;
        case 1:
            to.noa = QStringLiteral("m");
            to.codkol = Coffer_edt.trimmed().toInt();
            to.tafcode = objTaf2d;
            break;
        default:
            to.noa = QStringLiteral("d");
            to.codkol = Coffer_edt.trimmed().toInt();
            break;
        }
        if (save.currency) {
            // The foreign amounts mirror the main ones: the debit row has it in bedarz and the
            // credit row in besarz, with "0" on the opposite side. The unit's id is added only
            // when writeHeader found one.
            to.bedarz = from.besarz = save.currencyAmount;
            to.besarz = from.bedarz = QStringLiteral("0");
            if (save.currencyId.isValid() && !save.currencyId.isNull())
                to.codearz = from.codearz = QString::number(save.currencyId.toInt());
        }
        rows << to << from;
    }
    if (!isZeroText(takhfif)) {
        // This text is what gotodar takes apart again to recover sharhtakhfif: a fixed start with
        // the code and payer, the discount's own text, a blank and babat. Changing one piece means
        // changing the load as well.
        rows << Postings::KolRow{.noa = QStringLiteral("h"), .codkol = -1, .bed = save.discount,
                                 .sharh = QStringLiteral("تخفيف سنددريافت(") + C + QStringLiteral(") از ") + save.payerName + QStringLiteral(" ") +
                                          sharhtakhfif + QStringLiteral(" ") + babat,
                                 .date1 = save.date, .cod_n = -2, .mah = QStringLiteral("~")};
        // The payer is credited with the discount as with the cash, so the debt falls by both:
        // 1000 received with 50 off credits 1050 in two rows.
        rows << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = save.payer, .bes = save.discount,
                                 .sharh = QStringLiteral("تخفيف سنددريافت(") + C + QStringLiteral(") ") + QStringLiteral(" ") + sharhtakhfif,
                                 .date1 = save.date, .cod_n = -2, .tafcode = objTaf2, .mah = QStringLiteral("~")};
    }
    // Called even with no rows. When an edit has taken out both cash and discount, the empty list
    // clears the lines stored before.
    const Postings::Outcome out = save.posting->kol({.va = QStringLiteral("n"), .n_sanad = save.code}, rows);
    return out.ok() ? WriteRefusal::goOn() : save.refused(out);
}

// 4. Instalments received with a new voucher.
Tdar_s::WriteRefusal Tdar_s::writeInstalments(WriteRun &save)
{
    QSqlDatabase &db = save.db;
    const int code = save.code;
    const QList<int> instalments = darlist::instalmentCodes(gestGroup);
    // All four conditions must hold, so editing a voucher later does not mark or post its
    // instalments again.
    if (!(save.isNew && dar_mode == 2 && IsGes && !instalments.isEmpty()))
        return WriteRefusal::goOn();
    // The codes are bound as one text, which PostgreSQL casts to int[]; codes 4 and 7 travel as
    // "{4,7}".
    const QString array = Postings::arrayLiteral([&] {
        QStringList t;
        for (int i : instalments)
            t << QString::number(i);
        return t;
    }());
    // Instalments that are not received as a group are only tied to the voucher and marked "2". No
    // kind "6" ledger lines are written for them.
    if (!IsGroupGes)
        return run(db, QStringLiteral("UPDATE gest SET id_dar = ?, va = '2' WHERE code = ANY(?::int[])"), {code, array}, save.error)
                   ? WriteRefusal::goOn()
                   : save.failed();
    // A blank instalment date falls back to the voucher's date, and the result serves the ledger
    // rows and the note on the instalments alike.
    const QString gesDate = ges.date.trimmed().isEmpty() ? save.date : ges.date.trimmed();
    const QString text = ges.amountPanel ? ges.amount + QStringLiteral("-") + gesDate : gesDate;
    QList<Postings::KolRow> rows;
    Money sum;
    QSqlQuery g(db);
    // The lock names g alone because PostgreSQL refuses FOR UPDATE on the nullable side of a LEFT
    // JOIN. The amount is read as text so that it reaches Money without passing through a double.
    if (!SqlRun::exec(g, QStringLiteral("SELECT g.code, coalesce(g.codp, 0), coalesce(g.taf2, 0), coalesce(g.mab, 0)::text, "
                                        "trim(coalesce(n.fname, '') || ' ' || coalesce(n.name, '')) FROM gest g "
                                        "LEFT JOIN name_mo n ON n.code = g.codp WHERE g.code = ANY(?::int[]) ORDER BY g.code FOR UPDATE OF g"),
                      {array}, &save.error))
        return save.failed();
    while (g.next()) {
        const Money m = Money::parse(g.value(3).toString()).value_or(Money{});
        sum += m;
        // Each instalment credits its own party, who need not be the voucher's payer, and its
        // amount joins the sum for the closing row.
        rows << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = g.value(1).toInt(), .bes = m,
                                 .sharh = QStringLiteral("قسط(") + g.value(0).toString() + QStringLiteral(")") + g.value(4).toString(),
                                 .date1 = gesDate, .cod_n = g.value(1).toInt(), .tafcode = g.value(2).toInt(), .mah = QStringLiteral("~")};
    }
    g.finish();
    // One debit on the payer balances the credits: instalments of 300 and 200 give two bes rows
    // and one bed of 500.
    rows << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = save.payer, .bed = sum, .sharh = text, .date1 = gesDate, .cod_n = -100,
                             .mah = QStringLiteral("~")};
    const Postings::Outcome out = save.posting->kol({.va = QStringLiteral("6"), .n_sanad = code}, rows);
    if (!out.ok() || out.ids.isEmpty())
        return save.refused(out);
    // The sum row was appended last, so the last id is taken as the group's number. An empty id
    // list is refused above, as last() may not be called on it.
    const int counter = out.ids.last();
    // The instalment's note gets the date added only when the amount panel is in use. A null note
    // counts as empty, because joining text to null would give null.
    if (!run(db, QStringLiteral("UPDATE gest SET grouppas = ?, id_dar = ?, va = '2', "
                                "sharh = CASE WHEN ? THEN coalesce(sharh, '') || ' ' || ? ELSE sharh END WHERE code = ANY(?::int[])"),
             {counter, code, ges.amountPanel, gesDate, array}, save.error))
        return save.failed();
    return WriteRefusal::goOn();
}

// 8. Old-model cheques taken off the lines while editing.
Tdar_s::WriteRefusal Tdar_s::writeRemovedCheques(WriteRun &save)
{
    // The working table need not exist, as when no cheque was taken off; then there is nothing to
    // do.
    WorkingTable *deleted = existingTable(QStringLiteral("DeletedChek"));
    if (!deleted || !deleted->exists())
        return WriteRefusal::goOn();
    QSqlQuery d(save.db);
    QList<int> removed;
    // A table name cannot be a bound value, so it is put into the text. DISTINCT keeps a cheque
    // that was listed twice from being deleted twice.
    if (!SqlRun::exec(d, QStringLiteral("SELECT DISTINCT num_ch FROM %1 WHERE num_ch IS NOT NULL ORDER BY num_ch").arg(deleted->table()), {},
                      &save.error))
        return save.failed();
    while (d.next())
        removed << d.value(0).toInt();
    d.finish();
    // The list was read to its end and closed first, so no result stays open while the rows are
    // deleted.
    for (int num_ch : removed)
        if (!deleteOldCheque(save.db, num_ch, save.error))
            return save.failed();
    return WriteRefusal::goOn();
}

// 9. Class-model cheques: the voucher's receipt (it tells its own error).
Tdar_s::WriteRefusal Tdar_s::writeClassCheques(WriteRun &save)
{
    // Gets the code from writeHeader, since a new voucher has none before. If this or a later step
    // fails, writeVoucher restores the cheque objects it kept.
    return save_chek_new(save.code) ? WriteRefusal::goOn() : WriteRefusal::stop();
}

// 11 to 14. Old-model cheques: each in its own row or a new one, then its two lines.
Tdar_s::WriteRefusal Tdar_s::writeOldCheques(WriteRun &save)
{
    if (session().UseNewChequeModel)
        return WriteRefusal::goOn();
    QSqlDatabase &db = save.db;
    const int code = save.code;
    QSet<int> storedCheques;
    QSqlQuery s(db);
    // Locks the cheques this voucher has now. The set decides below which lines update a row and
    // which stored cheques are no longer wanted.
    if (!SqlRun::exec(s, QStringLiteral("SELECT num_ch FROM chek WHERE noa_sa = 'q' AND n_sa = ? ORDER BY num_ch FOR UPDATE"), {code}, &save.error))
        return save.failed();
    while (s.next())
        storedCheques.insert(s.value(0).toInt());
    s.finish();
    QList<Postings::KolRow> rows;
    QSet<int> written;
    for (const Line &l : save.lines) {
        if (l.kind != Line::Kind::Cheque)
            continue;
        bool known = false;
        const int own = l.cell(6).toInt(&known);
        // Cell 6 must be a number and belong to this voucher. A blank cell or a number from
        // elsewhere leads to a new row, so another document's cheque is never overwritten here.
        const bool reuse = known && storedCheques.contains(own);
        const QString note = l.cell(8);
        // Only a new cheque gets the start with the voucher's code. A reused one takes its note as
        // it stands, so saving again does not stack the same start twice.
        QString sharh;
        if (reuse)
            sharh = note;
        else
            sharh = QStringLiteral("سنددريافت(") + save.C + QStringLiteral(")") + note;
        // Follows the placeholders of the UPDATE below, where noa_sa is a literal "q" and has no
        // value here. The row's key is appended separately.
        const QVariantList values{l.cell(0), l.cell(1).trimmed(), l.cell(2).trimmed(), l.cell(3).trimmed(), l.cell(4).trimmed(),
                                  SqlValues::bind(l.amount), l.cell(9).trimmed(), l.cell(11).trimmed(), save.date, save.payer, code, objTaf2, sharh};
        int num_ch = own;
        if (reuse) {
            QVariantList v = values;
            v << num_ch;
            if (!run(db, QStringLiteral("UPDATE chek SET datch = ?, num_chek = ?, num_he = ?, bank_n = ?, shobe = ?, mab = ?, "
                                        "saiad_number = coalesce(?, ''), keeping_storage = coalesce(?, ''), date_d = ?, code_p = ?, noa_sa = 'q', n_sa = ?, taf2 = ?, sharh = ? WHERE num_ch = ?"),
                     v, save.error))
                return save.failed();
        } else {
            // The insert returns the new cheque's number, and 0 means it failed with the reason in
            // save.error.
            num_ch = OldCheques::insert(db,
                                        {.datch = l.cell(0), .bank_n = l.cell(3).trimmed(), .shobe = l.cell(4).trimmed(),
                                         .num_chek = l.cell(1).trimmed(), .num_he = l.cell(2).trimmed(), .saiad = l.cell(9).trimmed(),
                                         .keeping = l.cell(11).trimmed(), .date_d = save.date, .mab = l.amount, .code_p = save.payer,
                                         .noa_sa = QStringLiteral("q"), .n_sa = code, .sharh = sharh, .taf2 = objTaf2},
                                        &save.error);
            if (num_ch == 0)
                return save.failed();
        }
        written.insert(num_ch);
        save.total += l.amount;
        const QString text = QStringLiteral("چك وارده(") + QString::number(num_ch) + QStringLiteral(") ") + l.cell(0) + QStringLiteral(" ش ") +
                             l.cell(1).trimmed() + QStringLiteral(" بانک : ") + l.cell(3).trimmed() + QStringLiteral(" ") + l.cell(4).trimmed() +
                             QStringLiteral(" ") + sharh;
        // A pair for each cheque: debit on the "b" side, credit to the payer. cod_n carries the
        // cheque's number, and by that number deleteOldCheque finds the lines again.
        rows << Postings::KolRow{.noa = QStringLiteral("b"), .codkol = 1, .bed = l.amount, .sharh = text, .date1 = save.date, .cod_n = num_ch,
                                 .mah = QStringLiteral("~")};
        rows << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = save.payer, .bes = l.amount, .sharh = text, .date1 = save.date,
                                 .cod_n = num_ch, .tafcode = objTaf2, .mah = QStringLiteral("~")};
    }
    // 13. Stored cheques no longer on the voucher go with their lines.
    for (int num_ch : std::as_const(storedCheques))
        if (!written.contains(num_ch) && !deleteOldCheque(db, num_ch, save.error))
            return save.failed();
    // Posted once for all cheques, after the deletions. With no cheque left the empty list clears
    // the group.
    const Postings::Outcome out = save.posting->kol({.va = QStringLiteral("q"), .n_sanad = code}, rows);
    return out.ok() ? WriteRefusal::goOn() : save.refused(out);
}

// 15 to 18. Card-reader receipts not settled with the bank are written again; transfers and
// card-reader receipts (kind "o", cod_n the voucher).
Tdar_s::WriteRefusal Tdar_s::writeTransfers(WriteRun &save)
{
    QSqlDatabase &db = save.db;
    const int code = save.code;
    const QString &C = save.C;
    // Rows with a n_sanad of their own are settled and stay. The card branch below recognises them
    // and does not insert them a second time.
    if (!run(db, QStringLiteral("DELETE FROM bank_kardkhan_report WHERE sanadcode = ? AND typesanad = 'daryaft' AND coalesce(n_sanad, 0) = 0"),
             {code}, save.error))
        return save.failed();
    QList<int> storedTransfers;
    QSqlQuery s(db);
    // Read in code order, because the lines below take over these rows by position and not by a
    // key of their own.
    if (!SqlRun::exec(s, QStringLiteral("SELECT code FROM hav_d WHERE noa = 'o' AND n_sanad = ? ORDER BY code FOR UPDATE"), {code}, &save.error))
        return save.failed();
    while (s.next())
        storedTransfers << s.value(0).toInt();
    s.finish();
    // Lines by their key (n_sanad): a transfer's code, or minus the card reader's account.
    QList<int> keys;
    // byKey collects each group's rows, while keys remembers the order in which groups first
    // appear. The sign keeps the two kinds apart: transfer 5 is key 5 and card reader 5 is key -5.
    QHash<int, QList<Postings::KolRow>> byKey;
    int reused = 0;
    QSqlQuery q(db);
    for (const Line &l : save.lines) {
        if (l.kind == Line::Kind::Transfer) {
            const int bank = l.cell(10).trimmed().toInt();
            const QString number = l.cell(1).trimmed();
            const QVariantList values{save.date,
                                      save.payer,
                                      bank,
                                      number,
                                      SqlValues::bind(l.amount),
                                      QStringLiteral("سنددريافت(") + C + QStringLiteral(")") + babat + QStringLiteral("*") + l.cell(25),
                                      code,
                                      objTaf2};
            int transfer = 0;
            // Stored rows are used up first. With 11 and 12 stored, three lines take 11, 12 and a
            // new code, while a single line takes 11 and leaves 12 to be deleted below.
            if (reused < storedTransfers.size()) {
                transfer = storedTransfers[reused++];
                QVariantList v = values;
                v << transfer;
                if (!run(db, QStringLiteral("UPDATE hav_d SET date1 = ?, cod_p = ?, cod_b = ?, num = ?, mab = ?, sharh = ?, noa = 'o', "
                                            "n_sanad = ?, taf2 = ? WHERE code = ?"),
                         v, save.error))
                    return save.failed();
            } else {
                // Only a new transfer records the current user; the UPDATE above leaves usercode
                // as it is.
                if (!SqlRun::exec(q, QStringLiteral("INSERT INTO hav_d (date1, cod_p, cod_b, num, mab, sharh, noa, n_sanad, taf2, usercode) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, 'o', ?, ?, ?) RETURNING code"),
                                  QVariantList(values) << CurrentUser.Code, &save.error) ||
                    !q.next())
                    return save.failed();
                transfer = q.value(0).toInt();
                q.finish();
            }
            save.total += l.amount;
            const QString t = QStringLiteral(") شماره حواله : ") + number + QStringLiteral(" ") + l.cell(25);
            keys << transfer;
            // The bank is debited and the payer credited with the same amount. cod_n is not set on
            // these rows, as it is given with the group when it is posted.
            byKey[transfer] << Postings::KolRow{.noa = QStringLiteral("d"), .codkol = bank, .bed = l.amount,
                                                .sharh = QStringLiteral("حواله بانكي (") + QString::number(transfer) + t, .date1 = save.date,
                                                .mah = QStringLiteral("~")}
                            << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = save.payer, .bes = l.amount,
                                                .sharh = QStringLiteral("حواله بانكي ( ") + QString::number(transfer) + t, .date1 = save.date,
                                                .tafcode = objTaf2, .mah = QStringLiteral("~")};
        } else if (l.kind == Line::Kind::Card) {
            const int reader = l.cell(10).trimmed().toInt();
            save.total += l.amount;
            const int key = -reader;
            // Several receipts from one reader share a key, so it is listed once. Listing it twice
            // would post the same group twice.
            if (!byKey.contains(key))
                keys << key;
            // The credit and the total come before the settled test below. A settled receipt still
            // belongs to the voucher, and skipping it earlier would drop its ledger line and its
            // amount.
            byKey[key] << Postings::KolRow{.noa = QStringLiteral("m"), .codkol = save.payer, .bes = l.amount,
                                           .sharh = QStringLiteral("کارت خوان بانکی (") + l.cell(10).trimmed() + QStringLiteral(") شماره رسید : ") +
                                                    l.cell(1).trimmed() + QStringLiteral(" سنددريافت(") + C + QStringLiteral(")") + babat,
                                           .date1 = save.date, .tafcode = objTaf2, .mah = QStringLiteral("~")};
            bool wasStored = false;
            // Cell 6 holds the report row's id for a stored receipt. The look-up returns a row
            // only if the delete above spared it, and then its n_sanad above 0 confirms that it is
            // settled.
            const qint64 id = l.cell(6).toLongLong(&wasStored);
            const bool settled =
                wasStored && SqlRun::scalar(db, QStringLiteral("SELECT coalesce(n_sanad, 0) FROM bank_kardkhan_report WHERE id = ?"), {id}).toInt() > 0;
            if (settled)
                continue;
            QSqlQuery card(db);
            // The row is built from a SELECT on the reader, so an unknown code inserts nothing and
            // raises no SQL error. That is why the number of affected rows is tested afterwards.
            if (!SqlRun::exec(card,
                              QStringLiteral("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, "
                                             "sanadcode, typesanad) SELECT k.id, ?, ?, ?, ?::numeric, 0, ?::numeric, ?, ?, 'daryaft' "
                                             "FROM bank_kardkhan k WHERE k.code = ? ORDER BY k.id LIMIT 1"),
                              {l.cell(0), l.cell(23), l.cell(1).trimmed(), l.amount.toString(), amountOf(l.cell(24)).toString(),
                               QStringLiteral("واریز به کارت خوان، شماره پیگیری ") + l.cell(1).trimmed() + QStringLiteral(" سند دریافت ") + C, code,
                               reader},
                              &save.error))
                return save.failed();
            // A reader that is no longer defined would leave the receipt without its row.
            if (card.numRowsAffected() < 1)
                return WriteRefusal::failed(QStringLiteral("بانک کارت خوان با کد ") + QString::number(reader) + QStringLiteral(" تعریف نشده است"));
        }
    }
    // 17. Stored transfers left over.
    for (int i = reused; i < storedTransfers.size(); ++i)
        if (!run(db, QStringLiteral("DELETE FROM hav_d WHERE code = ?"), {storedTransfers[i]}, save.error))
            return save.failed();
    // 18. Every stored kind "o" group: rewritten, or emptied when its key went.
    QSqlQuery k(db);
    // Finds the groups an earlier save left in the ledger, including those whose line has since
    // been removed from the grid.
    if (!SqlRun::exec(k, QStringLiteral("SELECT DISTINCT n_sanad FROM kol WHERE va = 'o' AND cod_n = ? ORDER BY n_sanad"), {code}, &save.error))
        return save.failed();
    QList<int> storedKeys;
    while (k.next())
        storedKeys << k.value(0).toInt();
    k.finish();
    // A stored key with no rows now is added to the list, and byKey.value() gives it an empty list
    // below.
    for (int key : std::as_const(storedKeys))
        if (!byKey.contains(key))
            keys << key;
    for (int key : std::as_const(keys)) {
        // cod_n is part of the group's key, because a reader's key is shared between vouchers:
        // reader 5 gives -5 in vouchers 15 and 16 alike. Without it, saving one could replace the
        // lines of the other.
        const Postings::Outcome out = save.posting->kol({.va = QStringLiteral("o"), .n_sanad = key, .cod_n = code}, byKey.value(key));
        if (!out.ok())
            return save.refused(out);
    }
    return WriteRefusal::goOn();
}

// 19. The total: cash, cheques, transfers, card-reader receipts (the discount is not in it).
Tdar_s::WriteRefusal Tdar_s::writeTotal(WriteRun &save)
{
    // Adds the class-model cheques, which no earlier step has counted. Cash 100, cheques 200, a
    // transfer of 50 and a card receipt of 25 store 375, even if a discount of 10 was given.
    save.total += sum_chek_new();
    return run(save.db, QStringLiteral("UPDATE dar SET mab = ? WHERE code = ?"), {SqlValues::bind(save.total), save.code}, save.error)
               ? WriteRefusal::goOn()
               : save.failed();
}

// 25. Settled invoices.
// (An editor opened without its invoice panel has no invoice list.)
Tdar_s::WriteRefusal Tdar_s::writeSettledInvoices(WriteRun &save)
{
    WorkingTable *invoices = existingTable(QStringLiteral("fact_dar"));
    // Three conditions are needed: the setting is "1", the working table is known, and it exists.
    // Otherwise the step passes without touching an invoice.
    if (setting(kSetting68ReceiptTemporaryInvoice) == QStringLiteral("1") && invoices && invoices->exists()) {
        const bool held = Permissions::allowed(kFlag985SalesInvoiceTemporaryWholesale);
        // insert_fact runs only under the flag and must succeed before insert_tbl_fact_dar is
        // called, which runs either way and is told which case it is.
        if ((held && !insert_fact(save.code)) || !insert_tbl_fact_dar(save.code, held))
            return WriteRefusal::failed(save.db.lastError().text());
    }
    return WriteRefusal::goOn();
}

// 23. Audit.
Tdar_s::WriteRefusal Tdar_s::writeAudit(WriteRun &save)
{
    // Event 11 is a new voucher and 12 an edit. It is written on the save's own connection, so a
    // rollback takes the event away with the rest.
    return TdataAudit::DaysEventOn(save.db, save.isNew ? 11 : 12, save.code) ? WriteRefusal::goOn()
                                                                            : WriteRefusal::failed(save.db.lastError().text());
}

// Balances of every party and account the lines touched, once.
Tdar_s::WriteRefusal Tdar_s::writeBalances(WriteRun &save)
{
    // This closes the posting and not the transaction; writeVoucher commits the database
    // afterwards. It is the last step because all ledger rows must have been posted before the
    // balances are worked out.
    return save.posting->commit(&save.error) ? WriteRefusal::goOn() : save.failed();
}
