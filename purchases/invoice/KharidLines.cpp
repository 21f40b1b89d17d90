// Line entry of the purchase invoice: goods lines through the line editor, expense lines through
// the expense panel, lines by barcode, the quick quantity change, deleting a line, the edit right
// of stored lines, the serial entry and the goods-identifier table. A line reaches tmp_khariddtl
// once, complete: nothing is appended before every check passed.
#include "core/values/Amounts.h"
#include "core/db/StockServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/Pickers.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/KharidTables.h"
#include "goods/serials/Serial_detailkharid.h"
#include "purchases/opening/open_kh.h"
#include "purchases/invoice/kharid_f.h"
#include "purchases/lines/list_kalak.h"
#include "sales/invoice/entry/IdentifierTable.h"

#include <QSqlQuery>

namespace {

// Names the working table that keeps a line's levies while the expense panel is open. spbhazClick
// fills it, and confirming or cancelling the panel drops it.
const QString kSnapshot = KharidTables::lineLeviesSnapshot();

// What the line commands ask about a working line before acting on it. The defaults mean "no such
// line". A line that exists but has code 0 is still empty, and the goods and expense commands
// treat it as a new entry.
struct CurrentRow {
    bool found = false;
    bool goods = false;
    int code = 0;
    bool ser = false;
    // Empty when the column is null. spbdelClick then has no row number to look for in the
    // receipts and skips that check.
    QString idradifInDb;
};

// Reads one working line by its number. An id of 0 or less means nothing is selected and returns
// the defaults without a query; a failed query gives the same answer as a missing line.
CurrentRow rowOf(QSqlDatabase db, int id)
{
    CurrentRow r;
    if (id <= 0)
        return r;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(iskala, 0), COALESCE(kalacode, 0), COALESCE(ser, 0), idradif_in_db "
                                       "FROM tmp_khariddtl WHERE id = ? ORDER BY idkey LIMIT 1"),
                     {id})
        && q.next()) {
        r.found = true;
        r.goods = q.value(0).toInt() != 0;
        r.code = q.value(1).toInt();
        r.ser = q.value(2).toInt() != 0;
        r.idradifInDb = q.value(3).isNull() ? QString() : q.value(3).toString();
    }
    return r;
}

// A quantity typed or stored, as an exact amount (quantities have at most four decimals here).
Money quantityOf(const QString &text) { return Tkharid_f::amountOf(text); }

}

int Tkharid_f::lastLineId() const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) FROM tmp_khariddtl")).toInt();
}

int Tkharid_f::GetRowId() const { return currentLine > 0 ? currentLine : lastLineId() + 1; }

void Tkharid_f::MenuItem1Click()
{
    // The menu item follows the state of its button, so hiding or disabling the button also blocks
    // the menu.
    if (shown(QStringLiteral("spbkala")) && enabled(QStringLiteral("spbkala")))
        spbkalaClick();
}

void Tkharid_f::MenuItem2Click()
{
    if (shown(QStringLiteral("spbhaz")) && enabled(QStringLiteral("spbhaz")))
        spbhazClick();
}

// ---- Goods lines ----------------------------------------------------------------------------

void Tkharid_f::spbkalaClick()
{
    focus(QStringLiteral("FactorDTL_dbg"));
    QSqlDatabase db = connection();
    const CurrentRow row = rowOf(db, currentLine);
    // An expense line is handed to the expense panel, and spbhazClick hands goods lines back here.
    // The two tests exclude each other on row.goods, so the calls can't go round in a loop.
    if (row.found && row.code > 0 && !row.goods) {
        spbhazClick();
        return;
    }
    // Checked before the editor opens, so a line whose goods fail the active check can't be
    // changed. A new or empty line has no goods to check yet.
    if (row.found && row.code != 0 && !TStockServices::CheckActiveKala(row.code, true))
        return;
    // Passing 0 asks for a new line. An existing line with code 0 is passed as 0 too, not by its
    // number.
    const bool accepted = openLineEditor(row.found && row.code != 0 ? currentLine : 0);
    // Cleared after a cancel as well. Otherwise the letter that FormKeyPress stored here would
    // start the next entry too.
    KalaNamex.clear();
    if (!accepted)
        return;
    man_man();
    if (row.found && row.code != 0) {
        const QVariant next = SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_khariddtl WHERE id > ?"), {currentLine});
        currentLine = next.isNull() ? 0 : next.toInt();
    } else {
        currentLine = 0;
    }
    emit changed();
}

bool Tkharid_f::openLineEditor(int id)
{
    QSqlDatabase db = connection();
    Tlist_kalak editor;
    // The editor lives on this stack frame, so the member may point to it only while openSub runs.
    // It is set back to null before the function returns.
    list_kalak = &editor;
    editor.KalaNamex = KalaNamex;
    editor.Codetbldetail = 0;
    editor.rowId = id;
    // The editor works out the line from these invoice values, so they are filled in before
    // openSub. The discounts and the gross are held as text on the form and go through amountOf
    // first.
    PurchaseLineInvoice &i = editor.invoice;
    i.numfactor = numfactor;
    i.cod_n = cod_n;
    i.edit_date = edit_date;
    i.finalDiscount = amountOf(takh);
    i.lineDiscounts = amountOf(takh1);
    i.gross = amountOf(MABKOL);
    i.currencyInvoice = CheckBox1;
    i.lineLeviesTicked = ch_avarez_satri;
    i.inputFromResidShown = shown(QStringLiteral("ch_input_from_Resid"));
    i.is_motor = is_motor;
    i.truncates = truncates();
    // The right is judged on currentLine, not on id, so a caller that passes a line number must
    // have that same line selected. The false argument keeps the check silent.
    i.rowChangeable = CanUserDeleteOrUpdateRow(false);
    i.bookDiscountKind = bookDiscountKind;
    i.takhsabet = takhsabet;
    const CurrentRow row = rowOf(db, id);
    // For a new line rowOf finds nothing and ser stays false, so the serial fields keep what the
    // editor gave them. For goods with serials both values must be set before the editor opens.
    if (row.ser) {
        editor.countserial =
            SqlRun::scalar(db, QStringLiteral("SELECT fn_serialcheck(1::smallint, ?, ?)"), {number(), row.code}).toInt();
        editor.serial = TStockServices::Noeditserial(QString(), numfactor, QString(), u'k', 6, row.code);
    }
    openSub(QStringLiteral("Tlist_kalak"), editor);
    list_kalak = nullptr;
    // test_save false marks the invoice as having unsaved changes, which makes serial_btnClick ask
    // about saving. A cancelled editor leaves the mark as it was.
    if (editor.accepted) {
        test_save = false;
        SetSeprator();
    }
    return editor.accepted;
}

// ---- Expense lines ----------------------------------------------------------------------------

void Tkharid_f::spbhazClick()
{
    QSqlDatabase db = connection();
    const CurrentRow row = rowOf(db, currentLine);
    // The counterpart of the test in spbkalaClick: a goods line goes to the line editor, while an
    // empty line or no selection carries on here.
    if (row.found && row.code > 0 && row.goods) {
        spbkalaClick();
        return;
    }
    // With the panel already open, going on would clear what has been typed so far.
    if (shown(QStringLiteral("Hazine_pnl")))
        return;
    // Decided once, on opening. BitBtn6Click later chooses between INSERT and UPDATE by this flag,
    // so it must not change while the panel is open.
    hazineNew = !row.found || row.code == 0;
    cod_h.clear();
    Gey_edt.clear();
    Meg_edt.clear();
    Comment_edt.clear();
    taf2hazen_edt.clear();
    cotaf2hazen_lbl.clear();
    lbl_takhfifKolToRow.clear();
    setShown(QStringLiteral("lbl_takhfifKolToRow"), false);
    // The line's levies as they are, to come back on cancel.
    if (WorkingTable *snapshot = workingTable(kSnapshot, KharidTables::avarezSatri().section(QLatin1Char(','), 1)))
        snapshot->insert(QStringLiteral("SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type "
                                        "FROM tmp_tmpavarez_satri_kharid WHERE id_radif = ?"),
                         {GetRowId()});
    if (!hazineNew) {
        QSqlQuery q(db);
        // Numeric columns then arrive as text, so the price reaches moneyOrZero without passing
        // through a double and losing digits.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (SqlRun::exec(q, QStringLiteral("SELECT kalacode, gey, meg, comment, taf2 FROM tmp_khariddtl WHERE id = ?"),
                         {currentLine})
            && q.next()) {
            cod_h = q.value(0).toString();
            cod_hExit();
            Gey_edt = grouped(SqlValues::moneyOrZero(q.value(1)));
            Meg_edt = q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble());
            Comment_edt = q.value(3).toString();
            if (CurrentUser.Taf2Person && !q.value(4).isNull())
                taf2hazen_edt = SqlRun::scalar(db, QStringLiteral("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?"), {q.value(4)})
                                    .toString();
            // Two codes are kept for one account: the box shows cotaf2, while this label holds
            // codetaf2, the value stored in the line's taf2.
            cotaf2hazen_lbl = q.value(4).isNull() ? QString() : q.value(4).toString();
        }
    }
    setShown(QStringLiteral("taf2hazen_pnl"), CurrentUser.Taf2Person);
    setShown(QStringLiteral("Hazine_pnl"), true);
    // A line the user may not change still opens for reading, with its confirm button disabled.
    // BitBtn6Click tests the button again because F2 calls it directly.
    setEnabled(QStringLiteral("BitBtn6"), CanUserDeleteOrUpdateRow(false));
    // The form stays disabled while the panel is open. Both ways of closing the panel have to
    // enable it again, or the invoice would stay locked.
    setEnabled(QStringLiteral("Form_pnl"), false);
    RestoreRowAvarez();
    // Runs again after RestoreRowAvarez, so the levy calculation at its end works on the restored
    // levies. For a new line the code is empty and the call returns early.
    cod_hExit();
    focus(QStringLiteral("cod_h"));
    emit changed();
}

void Tkharid_f::cod_hExit()
{
    // The name goes first, so the name of an earlier code can't remain beside a code that is
    // refused. Text that isn't a number, and 0, clear the box silently; an unknown code is told
    // first. Either way an empty cod_h tells the caller that the code failed.
    h_dar.clear();
    bool ok = false;
    const int code = cod_h.trimmed().toInt(&ok);
    if (!ok || code == 0) {
        cod_h.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT sharh, COALESCE(maliat, 0) FROM hazen WHERE code = ?"), {code}) || !q.next()) {
        focus(QStringLiteral("cod_h"));
        tell(QStringLiteral("هزينه اي با اين كد وجود ندارد"), 1);
        cod_h.clear();
        return;
    }
    h_dar = q.value(0).toString().trimmed();
    // The levy part of the panel shows only if the expense has maliat set and the invoice takes
    // its levies by line. Either one missing hides it.
    setShown(QStringLiteral("pnl_ezafat"), q.value(1).toInt() != 0 && ch_avarez_satri);
    // Reset before the calculation, so a levy figure left from another expense code doesn't enter
    // this one.
    avarez = QStringLiteral("0");
    CalcRowAvarez();
}

void Tkharid_f::l_hClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Expense, .search = cod_h});
    if (!picked.chosen)
        return;
    cod_h = picked.code;
    // A picked code goes through the same check as a typed one, which also fills in the name and
    // the levy panel.
    cod_hExit();
    focus(QStringLiteral("Comment_edt"));
    emit changed();
}

namespace {

// The detail-2 accounts an expense line may take: not a cash box's, and without the user's free
// detail-2 right only those of the expense's own detail account.
const QString kExpenseDetail2 = QStringLiteral(
    "SELECT t.codetaf2, t.sharh FROM taf2 t WHERE t.cotaf2 = ? AND NOT EXISTS (SELECT 1 FROM taf f WHERE "
    "f.codtaf = t.codtaf AND f.como = 0 AND f.va = 7) AND (? OR t.codtaf = (SELECT h.codtaf FROM hazen h WHERE h.code = ?))");

}

void Tkharid_f::taf2hazen_btnClick()
{
    if (!CurrentUser.Taf2Person) {
        tell(QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد"), 0);
        return;
    }
    // The accounts are filtered by the expense's own detail account, so without an expense there
    // is nothing to offer, unless Taf2float lifts that filter.
    if (cod_h.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return;
    const PickedRow picked = Pickers::choose(
        {.kind = PickKind::Detail2, .search = {}, .options = {{"expense", cod_h.trimmed().toInt()}, {"float", CurrentUser.Taf2float}}});
    if (!picked.chosen)
        return;
    taf2hazen_edt = picked.code;
    // The chosen account passes the expense's own filter, or is refused as a typed one would be.
    taf2hazen_edtExit();
    emit changed();
}

void Tkharid_f::taf2hazen_edtExit()
{
    // Both labels are emptied before the lookup. After a refused code cotaf2hazen_lbl therefore
    // stays empty, and BitBtn6Click stores no account instead of an earlier one.
    taf2hazenlbl_lbl.clear();
    cotaf2hazen_lbl.clear();
    if (cod_h.trimmed().isEmpty() || taf2hazen_edt.trimmed().isEmpty())
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The values follow the order of the placeholders: typed account, free right, expense code.
    // When the free right is true, the OR makes the expense's own account irrelevant, but a cash
    // box's account is still refused.
    if (!SqlRun::exec(q, kExpenseDetail2, {taf2hazen_edt.trimmed().toInt(), CurrentUser.Taf2float, cod_h.trimmed().toInt()})
        || !q.next()) {
        tell(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), 1);
        focus(QStringLiteral("taf2hazen_edt"));
        taf2hazen_edt.clear();
        return;
    }
    cotaf2hazen_lbl = q.value(0).toString();
    taf2hazenlbl_lbl = q.value(1).toString();
}

void Tkharid_f::BitBtn6Click()
{
    // F2 in the key map calls this without looking at the button, so the disabled state has to be
    // tested here too.
    if (!enabled(QStringLiteral("BitBtn6")))
        return;
    // Moves the focus to the faulty box, then tells the reason. It returns nothing, so "return
    // refuse(...)" both reports and leaves, with the panel still open and its entries kept.
    const auto refuse = [this](const QString &control, const QString &text) {
        focus(control);
        tell(text, 1);
        emit changed();
    };
    bool ok = false;
    const int code = cod_h.trimmed().toInt(&ok);
    if (!ok || code == 0)
        return refuse(QStringLiteral("cod_h"), QStringLiteral("كد هزينه مشخص نشده است"));
    // F2 can arrive while the focus is still in the code box, so the code is looked up once more.
    // This also refreshes h_dar, which becomes part of the line's text below.
    cod_hExit();
    if (cod_h.isEmpty())
        return;
    if (Comment_edt.trimmed().isEmpty())
        return refuse(QStringLiteral("Comment_edt"), QStringLiteral("شرح هزينه ثبت نشده است"));
    const Money price = amountOf(Gey_edt);
    if (price.isZero())
        return refuse(QStringLiteral("Gey_edt"), QStringLiteral("قيمت هزينه ثبت نشده است"));
    if (Meg_edt.trimmed().isEmpty())
        return refuse(QStringLiteral("Meg_edt"), QStringLiteral("مقدار هزينه ثبت نشده است"));
    // Text that can't be read as a number gets the same refusal as an empty quantity, instead of
    // being taken as zero.
    const std::optional<Money> quantity = Money::parse(TAmounts::ada2(Meg_edt));
    if (!quantity)
        return refuse(QStringLiteral("Meg_edt"), QStringLiteral("مقدار هزينه ثبت نشده است"));
    // Price times quantity, worked out as exact amounts and not as doubles: 1500 times 2.5 gives
    // 3750 before roundCorrect. If mulDiv yields no result, the amount becomes zero.
    const Money amount = roundCorrect(price.mulDiv(*quantity, Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money()));
    const Money net = TakhfifKolToRow();
    const QString comment = Comment_edt.trimmed();
    // The account is stored only if the box has text and the lookup gave its inner code; otherwise
    // the value is null.
    const QVariant detail = taf2hazen_edt.trimmed().isEmpty() || cotaf2hazen_lbl.isEmpty() ? QVariant() : QVariant(cotaf2hazen_lbl.toInt());
    QSqlDatabase db = connection();
    // The order matches the placeholders of both statements below: INSERT puts the id in front,
    // UPDATE adds it at the end. The second value joins the expense's name and the comment for
    // display. The bare comment is stored as well, so reopening the line doesn't repeat the name
    // in the box.
    const QVariantList values = {code, h_dar + QStringLiteral(" ـ ") + comment, quantity->toString(), SqlValues::bind(price),
                                 SqlValues::bind(amount), SqlValues::bind(net), comment, detail};
    bool written = false;
    if (hazineNew) {
        const int id = lastLineId() + 1;
        QVariantList v = values;
        v.prepend(id);
        written = SqlRun::exec(db,
                               QStringLiteral("INSERT INTO tmp_khariddtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, "
                                              "khales, comment, taf2, takhmab, takhdar, hamltyp) "
                                              "VALUES (?, 0, ?, ?, ?::double precision, ?::numeric, ?::numeric, ?::numeric, ?, ?, 0, 0, 0)"),
                               v);
        // Levies entered for a new line have a null id_radif, because the line had no number yet.
        // They take the new number only once the line itself is written.
        if (written)
            SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpavarez_satri_kharid SET id_radif = ? WHERE id_radif IS NULL"), {id});
    } else {
        // The UPDATE nulls the columns an expense doesn't fill, such as width and orderid. A null
        // account keeps the stored taf2 through COALESCE, so a user without the detail-2 right,
        // whose box was left empty on opening, doesn't wipe it.
        QVariantList v = values;
        v.append(currentLine);
        written = SqlRun::exec(
            db,
            QStringLiteral("UPDATE tmp_khariddtl SET iskala = 0, kalacode = ?, kalacomment = ?, meg = ?::double precision, "
                           "gey = ?::numeric, mabkol = ?::numeric, khales = ?::numeric, comment = ?, taf2 = COALESCE(?, taf2), "
                           "width = NULL, height = NULL, tedad = NULL, gey2 = NULL, anbarcode = NULL, arzcode = NULL, "
                           "arzgey = NULL, arzmeg = NULL, carid = NULL, barnameid = NULL, mabarz = NULL, orderid = NULL, "
                           "hamlid = NULL, hamlcost = NULL, takhmab = 0, takhdar = 0, hamltyp = 0 WHERE id = ?"),
            v);
    }
    // Nothing has been closed or dropped at this point, so after a failure the user can confirm
    // again or cancel with the old levies still at hand.
    if (!written) {
        tell(QStringLiteral("خطا در ثبت سطر هزينه"), 1);
        return;
    }
    setShown(QStringLiteral("Hazine_pnl"), false);
    SetSeprator();
    test_save = false;
    man_man();
    setEnabled(QStringLiteral("Form_pnl"), true);
    if (hazineNew) {
        currentLine = 0;
    } else {
        // The same move as after a goods edit: the next line is selected, or none after the last
        // one.
        const QVariant next = SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_khariddtl WHERE id > ?"), {currentLine});
        currentLine = next.isNull() ? 0 : next.toInt();
    }
    focus(QStringLiteral("FactorDTL_dbg"));
    // Dropped only after the line is written, because cancelling needs the snapshot until then.
    if (WorkingTable *snapshot = existingTable(kSnapshot))
        snapshot->drop();
    emit changed();
}

void Tkharid_f::BitBtn7Click()
{
    // A selected line gets back the levies it had when the panel opened, while an unfinished new
    // line loses those entered for it. This has to come before the drop below, which removes the
    // saved copy.
    if (currentLine > 0)
        RestoreRowAvarez();
    else
        ClearRowAvarez();
    if (WorkingTable *snapshot = existingTable(kSnapshot))
        snapshot->drop();
    setShown(QStringLiteral("Hazine_pnl"), false);
    setEnabled(QStringLiteral("Form_pnl"), true);
    focus(QStringLiteral("FactorDTL_dbg"));
    emit changed();
}

// ---- Edit right and deleting ----------------------------------------------------------------

bool Tkharid_f::CanUserDeleteOrUpdateRow(bool showmsg)
{
    // This flag takes a right away: a user who has it may not change stored lines, and a user
    // without it passes at once.
    if (!Permissions::allowed(kFlag1550PurchasesEditDeleteLineInvoice))
        return true;
    // An invoice that has not been stored yet, or no selected line, leaves nothing to protect.
    const qint64 stored = storedNumber();
    if (stored == 0 || currentLine <= 0)
        return true;
    QSqlDatabase db = connection();
    // A line counts as stored when kharid_f holds its number under this invoice. Lines added since
    // the last save are not found there and stay free to change.
    const bool storedLine =
        !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kharid_f WHERE numkh = ? AND radif = ? LIMIT 1"), {stored, currentLine})
             .isNull();
    if (!storedLine)
        return true;
    if (showmsg)
        tell(QStringLiteral("شما مجاز به حذف/ویرایش سطر نیستید."), 1);
    return false;
}

void Tkharid_f::spbdelClick()
{
    QSqlDatabase db = connection();
    const CurrentRow row = rowOf(db, currentLine);
    // The checks from here on run before the confirmation question, so the user isn't asked about
    // a line that can't be deleted anyway.
    if (!row.found || !CanUserDeleteOrUpdateRow(true))
        return;
    if (row.goods && !TStockServices::CheckActiveKala(row.code, true))
        return;
    // Only a goods line that already has its row number in the database can have been turned into
    // a receipt, so other lines skip the query.
    if (shown(QStringLiteral("ch_input_from_Resid")) && row.goods && !row.idradifInDb.isEmpty()) {
        const bool received = !SqlRun::scalar(db,
                                              QStringLiteral("SELECT 1 FROM anbarreceipt a JOIN anbarreceiptdetail d ON "
                                                             "a.id = d.anbarreceiptcode WHERE a.sanadcode = ? AND "
                                                             "a.sanadstatus = 4 AND d.radifkharidid = ? LIMIT 1"),
                                              {number(), row.idradifInDb.toInt()})
                                   .isNull();
        if (received) {
            tell(QStringLiteral("کاربر گرامي اين ردیف فاکتور به رسید تبدیل شده است ، امکان حذف وجود ندارد"), 1);
            return;
        }
    }
    if (row.goods && row.ser && !TStockServices::Noeditserial(QString(), numfactor, QString(), u'k', 4, row.code))
        return;
    if (is_motor && row.goods) {
        // The waybill is matched by invoice, goods and the line's own warehouse. The same goods
        // with a waybill in another warehouse therefore don't block this line.
        const bool waybill = !SqlRun::scalar(db,
                                             QStringLiteral("SELECT 1 FROM motor m JOIN tmp_khariddtl d ON d.id = ? WHERE "
                                                            "m.bar IS NOT NULL AND m.codkh = ? AND m.codk = ? AND m.coda = d.anbarcode "
                                                            "LIMIT 1"),
                                             {currentLine, number(), row.code})
                                  .isNull();
        if (waybill) {
            tell(QStringLiteral("برای این کالا بارنامه ثبت شده است و قابل حذف نیست."), 1);
            return;
        }
    }
    if (ask(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), 0, 2, 3) != 1)
        return;
    if (!deleteLine(currentLine))
        return;
    SetSeprator();
    man_mah();
    man_man();
    test_save = false;
    const QVariant still = SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_khariddtl WHERE id >= ?"), {currentLine});
    currentLine = still.isNull() ? 0 : still.toInt();
    emit changed();
}

bool Tkharid_f::deleteLine(int id)
{
    QSqlDatabase db = connection();
    Transaction t(db);
    // After the first failure the chained "ok &&" skips the remaining statements and the whole
    // change is rolled back.
    bool ok = t.began();
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_khariddtl WHERE id = ?"), {id});
    ok = ok && SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET id = id - 1 WHERE id > ?"), {id});
    // A table name can't be a bound value, so the names come from this fixed list. Both tables
    // must exist, or the delete fails as a whole.
    for (const char *side : {"tmp_tmpavarez_satri_kharid", "tmp_shenasekalakharidcreate"}) {
        const QString table = QString::fromLatin1(side);
        ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id_radif = ?").arg(table), {id});
        ok = ok && SqlRun::exec(db, QStringLiteral("UPDATE %1 SET id_radif = id_radif - 1 WHERE id_radif > ?").arg(table), {id});
    }
    if (!ok || !t.commit()) {
        t.rollback();
        tell(QStringLiteral("خطا در حذف سطر فاکتور"), 1);
        return false;
    }
    return true;
}

// ---- Barcode and quick quantity ---------------------------------------------------------------

bool Tkharid_f::KalaCodeNotInFactor(int goodsCode)
{
    // While the setting is off, repeated goods are allowed, so the answer is true without looking
    // at the lines.
    if (!settingOn(kSetting87PurchaseNoRepeatedGoods))
        return true;
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE iskala = 1 AND kalacode = ? LIMIT 1"), {goodsCode})
        .isNull();
}

void Tkharid_f::sabtbarcode()
{
    const QString typed = Barcode.trimmed().left(100);
    if (typed.isEmpty())
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // With the flag the typed text may stand anywhere inside a stored barcode, so 123 also finds
    // 91234. Without it no wildcards are added. If several goods match, the query takes the one
    // with the lowest code.
    const QString pattern = Permissions::allowed(kFlag278GoodsSeveralBarcodeForOneGoods)
                                ? QStringLiteral("%") + typed + QStringLiteral("%")
                                : typed;
    SqlRun::exec(q, QStringLiteral("SELECT k.geyk, COALESCE(k.dartakhk, 0), k.code, k.name FROM kala k WHERE EXISTS "
                                   "(SELECT 1 FROM barcodketab b WHERE b.codkala = k.code AND b.barcod LIKE ?) "
                                   "ORDER BY k.code LIMIT 1"),
                 {pattern});
    // A failed query ends here too and is told as an unknown barcode. The box is emptied, so the
    // next scan isn't appended to the old text.
    if (!q.next()) {
        tell(QStringLiteral("كالاي با اين باركد ثبت نشده است !!!"), 1);
        Barcode.clear();
        emit changed();
        return;
    }
    const Money geyk = SqlValues::moneyOrZero(q.value(0));
    const double dartakhk = q.value(1).toDouble();
    const int code = q.value(2).toInt();
    const QString name = q.value(3).toString().trimmed();
    if (!TStockServices::CheckActiveKala(code, true))
        return;
    // A zero price is refused only for users who have the flag; for others the line is entered
    // with price 0.
    const auto priceMissing = [&] {
        if (geyk.isZero() && Permissions::allowed(kFlag1230PurchasesNoPurchaseGoodsWithPriceZero)) {
            tell(QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0);
            return true;
        }
        return false;
    };
    const bool onInvoice =
        !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE iskala = 1 AND kalacode = ? LIMIT 1"), {code}).isNull();
    // Without gathering, each scan makes its own line; otherwise a repeat raises the quantity of
    // the existing one. Two scans of the same goods give two lines of 1, or one line of 2.
    if (settingOn(kSetting638PurchaseNoGathering) || !onInvoice) {
        // The ban on repeated goods matters only here, since gathering doesn't add a second line
        // for the same goods.
        if (settingOn(kSetting638PurchaseNoGathering) && !KalaCodeNotInFactor(code)) {
            tell(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1);
            return;
        }
        if (priceMissing())
            return;
        addBarcodeLine(code, name, geyk, dartakhk);
    } else {
        if (priceMissing())
            return;
        raiseBarcodeLine(code);
    }
    SetSeprator();
    test_save = false;
    Barcode.clear();
    man_man();
    focus(QStringLiteral("Barcode"));
    emit changed();
}

void Tkharid_f::addBarcodeLine(int code, const QString &name, Money geyk, double dartakhk)
{
    QSqlDatabase db = connection();
    // The user's own store comes before the purchase setting, and warehouse 1 is used when neither
    // applies.
    int warehouse = 1;
    if (Permissions::allowed(kFlag721UserStore)) {
        warehouse = SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toInt();
    } else if (settingOn(kSetting341PurchaseWarehouse)) {
        warehouse = setting(kSetting341PurchaseWarehouse).trimmed().toInt();
    }
    // The double is written with four decimals and parsed back, so the discount is calculated on
    // an exact percent without binary remainders.
    const Money percent = Money::parse(QString::number(dartakhk, 'f', 4)).value_or(Money());
    Money takhdar, takhmab;
    // In this trade the percent depends on bookDiscountKind: the goods' own for 1, the form's for
    // 3, and zero for other kinds. takhmab stays zero here.
    if (session().SoftwareType == 6) {
        if (bookDiscountKind == 1)
            takhdar = percent;
        else if (bookDiscountKind == 3)
            takhdar = amountOf(takhsabet);
    } else {
        takhdar = percent;
        // The amount that the percent makes of the unit price: 10 percent of 25000 gives 2500.
        // CheckBox1, which the line editor receives as the currency mark, changes the rounding
        // from 0 to 2.
        takhmab = geyk.percent(percent, Money::Rounding::HalfEven, CheckBox1 ? 2 : 0).value_or(Money());
    }
    // The quantity of a new barcode line is 1, so its amount is the price itself, rounded by the
    // setting.
    const Money amount = geyk.roundHalfEven(settingOn(kSetting413PurchaseDecimalAmounts) ? 2 : 0);
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO tmp_khariddtl (id, iskala, kalacomment, kalacode, meg, gey, hamlcost, anbarcode, "
                                "takhdar, takhmab, mabkol, khales, hamltyp) VALUES (?, 1, ?, ?, 1, ?::numeric, 0, ?, "
                                "?::double precision, ?::numeric, ?::numeric, ?::numeric, 0)"),
                 {lastLineId() + 1, name, code, SqlValues::bind(geyk), warehouse, takhdar.toString(), SqlValues::bind(takhmab),
                  SqlValues::bind(amount), SqlValues::bind(amount)});
}

void Tkharid_f::raiseBarcodeLine(int code)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(meg, 0), COALESCE(gey, 0) FROM tmp_khariddtl WHERE iskala = 1 "
                                        "AND kalacode = ? ORDER BY id LIMIT 1"),
                      {code})
        || !q.next())
        return;
    // Going through text with four decimals makes the stored double exact before 1 is added, so
    // 2.5 becomes 3.5. If the goods stand on several lines, the query picked the first.
    const Money quantity = quantityOf(QString::number(q.value(1).toDouble(), 'f', 4)) + Money::fromWhole(1);
    const Money price = SqlValues::moneyOrZero(q.value(2));
    // The product is rounded half to even by the setting: 12000.5 times 3 is 36001.5 and becomes
    // 36002 without decimals, or stays as it is with two.
    const Money amount = price.mulDiv(quantity, Money::fromWhole(1), Money::Rounding::HalfEven, 4)
                             .value_or(Money())
                             .roundHalfEven(settingOn(kSetting413PurchaseDecimalAmounts) ? 2 : 0);
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET meg = ?::double precision, mabkol = ?::numeric, "
                                    "khales = ?::numeric WHERE id = ?"),
                 {quantity.toString(), SqlValues::bind(amount), SqlValues::bind(amount), q.value(0)});
}

void Tkharid_f::ShowQuantityPanel()
{
    // The target line is fixed on opening, and BitBtn14Click writes to this one. With no line
    // selected it is the last line, which is the one just scanned when barcodes are entered in a
    // row.
    changeValueLine = currentLine > 0 ? currentLine : lastLineId();
    if (changeValueLine <= 0) {
        tell(QStringLiteral("کالايي ثبت نشده است"), 1);
        return;
    }
    QSqlDatabase db = connection();
    const QVariant meg = SqlRun::scalar(db, QStringLiteral("SELECT meg FROM tmp_khariddtl WHERE id = ?"), {changeValueLine});
    // The 'g' format prints no trailing zeros, so a quantity of 3 shows as 3.
    Value_EDT = meg.isNull() ? QString() : QString::number(meg.toDouble(), 'g', 15);
    setShown(QStringLiteral("ChangeValue_PNL"), true);
    setEnabled(QStringLiteral("Form_pnl"), false);
    focus(QStringLiteral("Value_EDT"));
    emit changed();
}

void Tkharid_f::BitBtn14Click()
{
    const QString typed = Value_EDT.trimmed();
    bool ok = false;
    // Only whole numbers are accepted: 3 passes, while 2.5, 0 and an empty box are refused.
    const qint64 value = typed.toLongLong(&ok);
    if (typed.isEmpty() || !ok || value == 0) {
        tell(QStringLiteral("کاربر گرامي لطفا مقدار را وارد نماييد"), 1);
        // The panel stays open over the disabled form: its box keeps the focus.
        focus(QStringLiteral("Value_EDT"));
        emit changed();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    SqlRun::exec(q, QStringLiteral("SELECT gey, COALESCE(takhdar, 0), COALESCE(takhmab, 0) FROM tmp_khariddtl WHERE id = ?"),
                 {changeValueLine});
    if (q.next()) {
        const Money price = SqlValues::moneyOrZero(q.value(0));
        const Money percent = Money::parse(QString::number(q.value(1).toDouble(), 'f', 4)).value_or(Money());
        const Money amountDiscount = SqlValues::moneyOrZero(q.value(2));
        const Money amount = price * value;
        // For price 1000, quantity 3 and 10 percent the amount is 3000 and the net 2700. Where the
        // amount discount also counts, a takhmab of 50 is taken off once for the line, giving
        // 2650.
        Money net = amount - amount.percent(percent, Money::Rounding::HalfEven).value_or(Money());
        // The general and book trades subtract the amount discount too; the others only the percent.
        if (session().SoftwareType == 0 || session().SoftwareType == 6)
            net -= amountDiscount;
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET meg = ?, mabkol = ?::numeric, khales = ?::numeric WHERE id = ?"),
                     {double(value), SqlValues::bind(amount), SqlValues::bind(net.roundHalfEven(2)), changeValueLine});
    }
    SetSeprator();
    test_save = false;
    // The form has to be enabled before the focus goes back to the barcode box, which is on it.
    setEnabled(QStringLiteral("Form_pnl"), true);
    setShown(QStringLiteral("ChangeValue_PNL"), false);
    man_man();
    // The changed line stays selected here, unlike after an edit in the line editor, which moves
    // on to the next one.
    currentLine = changeValueLine;
    focus(QStringLiteral("Barcode"));
    emit changed();
}

void Tkharid_f::BitBtn15Click()
{
    // Nothing was written to the line, so test_save and the totals need no change.
    setEnabled(QStringLiteral("Form_pnl"), true);
    setShown(QStringLiteral("ChangeValue_PNL"), false);
    focus(QStringLiteral("Barcode"));
    emit changed();
}

// ---- Serials and identifiers ------------------------------------------------------------------

void Tkharid_f::serial_btnClick()
{
    // Cleared first, so that if it is true further down, it was set during the save started from
    // here and not by an earlier one.
    SaveSerial = false;
    if (lastLineId() == 0 || !enabled(QStringLiteral("serial_btn")))
        return;
    QSqlDatabase db = connection();
    // The entry opens only if at least one line has goods with serials; otherwise there is nothing
    // to fill in.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE ser > 0 LIMIT 1")).isNull()) {
        tell(QStringLiteral("کاربر گرامي کالاي سريال دار وجود ندارد"), 0);
        return;
    }
    if (!test_save) {
        // Three buttons: yes 6, no 7, cancel 2.
        const int answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 0);
        // Declining to save leaves as well as cancelling, because an invoice with unsaved changes
        // doesn't go on to the serial entry.
        if (answer == 2 || answer == 7)
            return;
        if (answer == 6)
            save_kharid();
    }
    if (SaveSerial)
        return;
    // Like the line editor, this form is a local that openSub runs, and its callbacks capture the
    // invoice. They let it save through the invoice's own command, mark the invoice unsaved and
    // load it again.
    TSerial_detailkharid_Frm serials;
    serials.status = 1;
    serials.statusx = QStringLiteral("k");
    serials.save_btnEnabled = enabled(QStringLiteral("BitBtn2"));
    serials.numFact = number();
    serials.isforosh = false;
    serials.purchaseSave = [this] { BitBtn2Click(); };
    serials.purchaseUnsaved = [this] { test_save = false; };
    // After a move to another goods item the invoice is loaded again, as the purchase picker does.
    serials.purchaseReload = [this] {
        Topen_kh picker;
        picker.invoice = this;
        picker.status = 40;
        picker.gotokh1(int(number()));
    };
    openSub(QStringLiteral("TSerial_detailkharid_Frm"), serials);
}

bool Tkharid_f::CreateShenaseKalaTable()
{
    // Uses the builder found among the sales invoice's entry code with the purchase's own table
    // name, so a change to that builder affects this table as well.
    return IdentifierTable::create(*this, QStringLiteral("ShenaseKalaKharidCreate"), nameColInkardex);
}
