// The sales invoice's line menu: the goods and income line editors on the current line, deleting
// one line or the selected lines with every per-line side table following the line numbers, and
// copying lines into the connection's holding table tmp_FactorDTL_Saved and pasting them into
// this or a later invoice.
#include "core/Fmain.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/StockLookups.h"
#include "core/db/StockServices.h"
#include "core/db/Transaction.h"
#include "sales/invoice/factor.h"
#include "sales/lines/income/factdara.h"

#include <QSqlQuery>

namespace {

const QString kIncomeLineEditor = QStringLiteral("TFactDARA_frm");

// The columns a copied line keeps (not its idkey and not its line number).
const char kSavedLineColumns[] =
    "iskala, ser, barcode, kalacomment, kalacode, width, height, tedad, gey2, meg, gey, takhmab, takhdar, anbarcode, "
    "comment, arzcode, arzgey, arzmeg, length, kalacodem, megm, carid, barnameid, mabkol, mabarz, khales, tolidsanad, "
    "visitordar, orderid, maliatcost, maliatcosta, customer, garanti, hamlid, hamltaf2, hamlcost, codetabdil, daracode, "
    "weightkol, paletcount, paletweight, paletweightkol, boxcount, boxweight, boxweightkol, mohittype, mohit, joz, "
    "full_w, empty_w, codekalatabdili, va1, oldobject, serial, mashin, pate, hav, num_fish, num_scale, feemohit, "
    "feemasahat, codepamani, datetasvie, sood, soodprice, orderdetailcode, barcodepamani, taf2_tek_dara, mab_total, taf2";

// Joins the line numbers into a PostgreSQL array literal, so that one bound value can stand for a
// list of whatever length: 3 and 5 become "{3,5}", which the statements cast with ?::int[]. An
// empty list becomes "{}", and = ANY of that matches no row.
QString lineIdArray(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// What the menu commands need to know about a line before they act on it. The defaults describe a
// line that does not exist, so callers test found before relying on the rest. menuLineOf fills the
// fields by position; their order here has to match its return statement.
struct MenuLine {
    bool found = false;
    bool goods = false;
    int code = 0;
    bool serial = false;
    double meg = 0;
};

// Reads the line by its number, not by its idkey. Should several rows carry the same number, the
// one with the lowest idkey is taken. NULL columns arrive as 0, which means not goods, no code and
// no serial.
MenuLine menuLineOf(QSqlDatabase &db, int id)
{
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT COALESCE(iskala, 0), COALESCE(kalacode, 0), COALESCE(ser, 0), COALESCE(meg, 0) "
                                "FROM tmp_factordtl WHERE id = ? ORDER BY idkey LIMIT 1"),
                 {id});
    // Number 0 is the grid's new-line row, so it counts as not found, like a number without a row.
    if (id <= 0 || !q.next())
        return {};
    return {true, q.value(0).toInt() != 0, q.value(1).toInt(), q.value(2).toInt() != 0, q.value(3).toDouble()};
}

// Walking the lines by ID, each gets its place (1, 2, 3 ...) as ID; a line without goods code none.
bool renumberInvoiceLines(QSqlDatabase &db)
{
    // The places are counted in the inner query from the old numbers, with idkey deciding between
    // equal ones, so the update does not disturb its own ordering. A line without goods code still
    // uses up a place: numbers 1, 3, 4 become 1, 2, 3, but if the middle line has no code the
    // result is 1, NULL, 3.
    return SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl d SET id = CASE WHEN COALESCE(d.kalacode, 0) <> 0 "
                                           "THEN n.place END FROM (SELECT idkey, row_number() OVER (ORDER BY id, idkey) "
                                           "AS place FROM tmp_factordtl) n WHERE n.idkey = d.idkey"));
}

// A line of a dispatch note made from this invoice names the stored line.
bool lineInDispatchNote(QSqlDatabase &db, qint64 invoice, const QVariant &storedLine)
{
    // The note's header must point to the invoice and have status 3, and one of its lines must
    // carry the given line value. Both conditions are needed, since the line value is looked up
    // only within this invoice's notes.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT count(*) FROM anbarreceiptdetailsell d JOIN anbarreceiptsell m "
                                         "ON m.id = d.anbarreceiptcode WHERE m.sanadcode = ? AND m.sanadstatus = 3 "
                                         "AND d.idradiffactor = ?"),
                          {invoice, storedLine})
               .toInt()
           > 0;
}

}

// Decides whether a line may be edited or deleted. Permission 1549, an invoice that still has the
// "not registered" text in place of a number, and line number 0 or below pass without a query.
// Otherwise the line is refused when facto holds a row with this invoice number and line number.
bool Tfactor::lineChangeable(int lineId, bool showmsg)
{
    if (Permissions::allowed(1549) || numfactorold == QStringLiteral("ثبت نشده") || lineId <= 0)
        return true;
    QSqlDatabase db = connection();
    // A line without a number, or one added since the open, may change; a stored one may not.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE id = ?"), {lineId}).isValid())
        return true;
    const bool stored = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM facto WHERE numfact = ? AND radif = ?"),
                                       {numfactorold.toLongLong(), lineId})
                            .isValid();
    // showmsg affects just the message. N3Click asks with it; the batch delete and the income
    // editor ask silently and use the result alone.
    if (stored && showmsg)
        tell(QStringLiteral("شما مجاز به حذف/ویرایش سطر نیستید."), 1);
    return !stored;
}

// Deletes the lines and brings the line numbers and side tables into step within one transaction.
// It checks no permission and asks nothing: the callers have to run their guards and the
// confirmation first. It returns false after telling the user about a failure, and callers must
// then leave the current line and totals alone.
bool Tfactor::deleteLines(const QList<int> &ids)
{
    // Nothing to delete counts as success.
    if (ids.isEmpty())
        return true;
    QSqlDatabase db = connection();
    const QString list = lineIdArray(ids);
    // The order below matters: serials are released first, because their goods codes are found
    // through invoice lines that the next statement deletes. Each step runs only while ok is still
    // true, so the first failure skips the rest.
    Transaction t(db);
    // The deleted goods lines' serials no longer count for the invoice.
    bool ok = SqlRun::exec(db,
                           QStringLiteral("UPDATE tmp_tmpserial SET selected = 0 WHERE kalacode IN (SELECT kalacode FROM "
                                          "tmp_factordtl WHERE id = ANY(?::int[]) AND COALESCE(iskala, 0) <> 0)"),
                           {list});
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_factordtl WHERE id = ANY(?::int[])"), {list});
    // One line: the lines after it move up by one. Several: every line is numbered by its place,
    // a line without goods code gets no number.
    if (ids.size() == 1)
        ok = ok && SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET id = id - 1 WHERE id > ?"), {ids.first()});
    else
        ok = ok
             && renumberInvoiceLines(db);
    // Side tables keyed by line number: the deleted lines' rows go, the others move up by the
    // number of deleted lines before them.
    QStringList sides = {QStringLiteral("tmp_tmpezafat"), QStringLiteral("tmp_tmpteknesain"),
                         QStringLiteral("tmp_shenasekalaforoshcreate")};
    for (const QString &table : sides) {
        ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id_radif = ANY(?::int[])").arg(table), {list});
        ok = ok
             && SqlRun::exec(db,
                             QStringLiteral("UPDATE %1 s SET id_radif = s.id_radif - (SELECT count(*) FROM "
                                            "unnest(?::int[]) d WHERE d < s.id_radif) WHERE s.id_radif IS NOT NULL")
                                 .arg(table),
                             {list});
    }
    // The motor table follows the same delete-then-shift rule, but its line number is in the
    // column id, so it cannot join the list of tables above. It is touched in motor mode only.
    if (is_motor) {
        ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_select_motor WHERE id = ANY(?::int[])"), {list});
        ok = ok
             && SqlRun::exec(db,
                             QStringLiteral("UPDATE tmp_select_motor s SET id = s.id - (SELECT count(*) FROM "
                                            "unnest(?::int[]) d WHERE d < s.id) WHERE s.id IS NOT NULL"),
                             {list});
    }
    // A failed commit is handled like a failed statement: lines, serial marks and side tables all
    // go back to their state before the call.
    if (!ok || !t.commit()) {
        t.rollback();
        tell(QStringLiteral("خطا در حذف سطر فاکتور"), 1);
        return false;
    }
    return true;
}

// Opens the income line editor on the current line, or for a new line when there is no current
// one. A goods line whose meg is at least 1 is handed to the goods editor instead; the cast drops
// the fraction, so 1.5 counts as 1.
void Tfactor::N2Click()
{
    QSqlDatabase db = connection();
    const MenuLine line = menuLineOf(db, currentLine);
    if (line.found && line.goods && qint64(line.meg) > 0) {
        N1Click();
        return;
    }
    TFactDARA_frm editor;
    // Row 0 tells the editor that no existing line is being edited. lineChangeable lets 0 pass, so
    // a new line is open for input.
    editor.rowId = line.found ? currentLine : 0;
    editor.num_fact = numfactor.trimmed();
    // A reference into the editor: the assignments below fill the editor's own invoice data, which
    // has to be complete before FormShow runs.
    IncomeInvoice &i = editor.invoice;
    i.numfactor = numfactor;
    i.edit_date = edit_date;
    i.cod_n = cod_n;
    i.priceLevel = BuyerPriceLevel;
    i.newInvoice = va;
    i.currencyInvoice = CheckBox1;
    i.additionsTicked = ezafat_ch;
    i.rowChangeable = lineChangeable(editor.rowId, false);
    i.gross = amountOf(mabkol);
    i.guarantee = amountOf(garanti_edt);
    i.lineDiscounts = amountOf(takhfif);
    i.finalDiscount = amountOf(TakhfifCost_edt);
    editor.FormShow();
    openSub(kIncomeLineEditor, editor);
    // A view closed by the window's own button counts as a cancel.
    if (!editor.closed)
        editor.BitBtn2Click();
    // Only result 1 changes the invoice here. A Codearz1 of 0 from the editor leaves the invoice's
    // value as it was.
    if (editor.ModalResult == 1) {
        if (editor.Codearz1 > 0)
            Codearz1 = QString::number(editor.Codearz1);
        test_save = false;
        const QVariant next = line.found ? SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_factordtl WHERE id > ?"),
                                                          {currentLine})
                                         : QVariant();
        currentLine = next.isValid() && !next.isNull() ? next.toInt() : 0;
        SetSeprator();
        mohasebetakhfif();
        // Set again after the two calls, so the flag ends as false whatever they did to it.
        test_save = false;
    }
    focused = QStringLiteral("FactorDTL_dbg");
    emit changed();
}

void Tfactor::N3Click()
{
    QSqlDatabase db = connection();
    if (!lineChangeable(currentLine, true) || SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt() == 0)
        return;
    const MenuLine line = menuLineOf(db, currentLine);
    if (!line.found)
        return;
    // Active goods, dispatch notes and serials concern goods lines only; an income line goes
    // straight to the question.
    if (line.goods) {
        if (line.code != 0 && !TStockServices::CheckActiveKala(line.code, true))
            return;
        // NULL here means the line has no stored counterpart, so no dispatch note can name it and
        // that guard is skipped.
        const QVariant stored = SqlRun::scalar(db, QStringLiteral("SELECT idradif_in_db FROM tmp_factordtl WHERE id = ?"),
                                               {currentLine});
        if (shown(QStringLiteral("ch_Exit_from_havale")) && !stored.isNull()
            && lineInDispatchNote(db, number(), stored)) {
            tell(QStringLiteral("کاربر گرامي اين ردیف فاکتور به حواله تبدیل شده است ، امکان حذف وجود ندارد"), 1);
            return;
        }
        if (!serialcode && line.serial && TStockServices::Noeditserial(QString(), numfactor, QString(), u'f', 4, line.code))
            return;
    }
    if (ask(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), 0, 2, 1) != 1)
        return;
    const int at = currentLine;
    if (!deleteLines({at}))
        return;
    // line was read before the delete, so the goods code is still at hand although its row is
    // gone.
    if (line.goods)
        serialGoods = line.code;
    const QVariant still = SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_factordtl WHERE id >= ?"), {at});
    currentLine = still.isNull() ? SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) FROM tmp_factordtl")).toInt()
                                 : still.toInt();
    SetSeprator();
    mohasebetakhfif();
    test_save = false;
    CreateEzafatBYsetting();
    emit changed();
}

// Deletes the selected lines, or the current one if none is selected. Unlike N3Click it asks first
// and then checks the lines one by one, so fewer lines may go than were confirmed.
void Tfactor::NDelete_Selected_recordsClick()
{
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt() == 0)
        return;
    QList<int> selected = selectedLines.isEmpty() ? QList<int>{currentLine} : selectedLines;
    // The view passes the selection in no guaranteed order. Sorting makes the last element the
    // highest number, which the cursor placement below relies on.
    std::sort(selected.begin(), selected.end());
    if (ask(QStringLiteral("از حذف كردن سطرهای انتخابی مطمئن هستيد ؟"), 0, 2, 1) != 1)
        return;
    // Every selected line passes the guards on its own; those that fail stay, silently.
    QList<int> doomed;
    const bool dispatchShown = shown(QStringLiteral("ch_Exit_from_havale"));
    for (int id : selected) {
        const MenuLine line = menuLineOf(db, id);
        if (!line.found || !lineChangeable(id, false))
            continue;
        if (line.goods) {
            if (line.code != 0 && !TStockServices::CheckActiveKala(line.code, false))
                continue;
            if (dispatchShown
                && lineInDispatchNote(db, number(), id))
                continue;
            if (!serialcode && line.serial && StockLookups::serials(db, numfactor, u'f', 4, line.code).blocks)
                continue;
        }
        doomed << id;
    }
    // When no line passes the guards, or the delete fails, the selection and the cursor stay as
    // they were.
    if (doomed.isEmpty() || !deleteLines(doomed))
        return;
    selectedLines.clear();
    const int last = selected.isEmpty() ? 0 : selected.last();
    // The limit is in the old numbering, the search in the new one. Deleting 2 and 3 of 5 leaves 1
    // to 3 and puts the cursor on 3; deleting 4 and 5 puts it on 3 as well, the last line left.
    const QVariant still = SqlRun::scalar(db, QStringLiteral("SELECT max(id) FROM tmp_factordtl WHERE id <= ?"), {last});
    currentLine = still.isNull() ? 0 : still.toInt();
    SetSeprator();
    mohasebetakhfif();
    test_save = false;
    CreateEzafatBYsetting();
    emit changed();
}

// Copies lines into the holding table, replacing what an earlier copy left there. With fewer than
// two lines selected the current line is copied.
void Tfactor::NSave_selected_rowsClick()
{
    QSqlDatabase db = connection();
    if (is_motor || SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt() == 0)
        return;
    const QList<int> ids = selectedLines.size() > 1 ? selectedLines : QList<int>{currentLine};
    if (ids.isEmpty() || ids.first() <= 0)
        return;
    // The holding table lives with the connection, beyond this invoice and this form; its order
    // column keeps the lines in the order they were copied.
    Transaction t(db);
    // Statements of the program's own text, run as they are (the server prepares no DDL).
    QSqlQuery ddl(db);
    bool ok = ddl.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_factordtl_saved"));
    // WITH NO DATA takes over the column types from tmp_factordtl but no rows. The rows are
    // inserted after the order column has been added, so that its numbers follow the ORDER BY id
    // of that insert.
    ok = ok
         && ddl.exec(QStringLiteral("CREATE TEMP TABLE tmp_factordtl_saved AS SELECT %1 FROM tmp_factordtl WITH NO DATA")
                         .arg(QLatin1String(kSavedLineColumns)));
    ok = ok && ddl.exec(QStringLiteral("ALTER TABLE tmp_factordtl_saved ADD COLUMN savedorder integer "
                                       "GENERATED BY DEFAULT AS IDENTITY"));
    ok = ok
         && SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tmp_factordtl_saved (%1) SELECT %1 FROM tmp_factordtl "
                                        "WHERE id = ANY(?::int[]) ORDER BY id")
                             .arg(QLatin1String(kSavedLineColumns)),
                         {lineIdArray(ids)});
    if (ok)
        t.commit();
}

// Appends the held lines to the invoice, renumbers it and moves the cursor to the first line. The
// holding table is only read, so the same lines can be pasted again.
void Tfactor::NAdd_saved_rowsClick()
{
    if (is_motor)
        return;
    QSqlDatabase db = connection();
    // to_regclass gives NULL for a table that does not exist instead of raising an error, and the
    // second query, which would fail then, runs only if the first says yes.
    const bool held = SqlRun::scalar(db, QStringLiteral("SELECT to_regclass('pg_temp.tmp_factordtl_saved') IS NOT NULL")).toBool()
                      && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl_saved")).toInt() > 0;
    if (!held) {
        tell(QStringLiteral("هیچ سطری ذخیره نشده است"), 2);
        return;
    }
    // With setting 514 on, held lines whose goods code is already on the invoice are left out:
    // with 12 on the invoice and 12 and 30 held, just 30 is added. The inner COALESCE is
    // essential, because a single NULL in a NOT IN list would keep every line out. Two held lines
    // with code 30 both go in, since the subquery sees the table as it was before the insert.
    const QString onlyNew = setting(514) == QLatin1String("1")
                                ? QStringLiteral(" WHERE COALESCE(s.kalacode, 0) NOT IN "
                                                 "(SELECT COALESCE(kalacode, 0) FROM tmp_factordtl)")
                                : QString();
    Transaction t(db);
    // The third argument, false, makes the next idkey exactly the given value: 8 after a highest
    // idkey of 7, and 1 in an empty table. The pasted rows therefore cannot collide with existing
    // keys.
    bool ok = SqlRun::exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('tmp_factordtl', 'idkey'), "
                                              "COALESCE((SELECT max(idkey) FROM tmp_factordtl), 0) + 1, false)"));
    // The select list is the same column list with "s." before each name, made by replacing ", ":
    // "iskala, ser" becomes "s.iskala, s.ser". Names in kSavedLineColumns must therefore stay
    // separated by exactly a comma and one space.
    ok = ok
         && SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_factordtl (%1) SELECT %2 FROM tmp_factordtl_saved s%3 "
                                            "ORDER BY s.savedorder")
                                 .arg(QLatin1String(kSavedLineColumns),
                                      QStringLiteral("s.") + QString::fromLatin1(kSavedLineColumns).replace(QStringLiteral(", "),
                                                                                                            QStringLiteral(", s.")),
                                      onlyNew));
    // New lines take their idkey as line number for the moment; the numbering puts them in place.
    ok = ok && SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET id = idkey WHERE id IS NULL"));
    ok = ok
         && renumberInvoiceLines(db);
    if (!ok || !t.commit()) {
        t.rollback();
        tell(QStringLiteral("خطا در ثبت رديف فاکتور"), 1);
        return;
    }
    currentLine = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(min(id), 0) FROM tmp_factordtl")).toInt();
    SetSeprator();
    mohasebetakhfif();
    test_save = false;
    CreateEzafatBYsetting();
    emit changed();
}

// Uses the selection the view has just handed over: two or more lines go to the batch delete,
// otherwise the current line is deleted.
void Tfactor::SpeedButton3Click()
{
    if (selectedLines.size() < 2)
        N3Click();
    else
        NDelete_Selected_recordsClick();
}

// An income line with a code opens in the income editor. Goods lines, lines without code and the
// new-line row go to N1Click.
void Tfactor::FactorDTL_dbgDblClick()
{
    QSqlDatabase db = connection();
    const MenuLine line = menuLineOf(db, currentLine);
    if (line.found && !line.goods && line.code > 0)
        N2Click();
    else
        N1Click();
}

void Tfactor::FactorDTL_dbgEnter()
{
    TFmain::change_lang(1);
}

void Tfactor::FactorDTL_dbgExit()
{
    TFmain::change_lang(0);
}

// Makes the current line's goods the one whose serials are listed. A line without code, or no
// line, keeps the previous goods; while the list is hidden the query is spared.
void Tfactor::FactorDTL_dscDataChange()
{
    if (!shown(QStringLiteral("DBGridEh3")))
        return;
    QSqlDatabase db = connection();
    const MenuLine line = menuLineOf(db, currentLine);
    if (line.found && line.code != 0)
        serialGoods = line.code;
}
