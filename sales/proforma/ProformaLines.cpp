// The pro-forma's lines: the lines query, the rule on stored lines, the goods line editor, the
// income and expense panels, goods by barcode, and a line's deletion with the renumbering of the
// lines after it and of their additions.
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/StockServices.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/list_pishf.h"
#include "sales/proforma/pishfa.h"

#include <QSqlQuery>


namespace {


// A quantity as typed ("1.5", Persian digits too); 0 when it is not a number.
double panelQuantity(const QString &text) { return AdditionRules::amount(text).raw() / double(Money::kScale); }

}

// Reads the working lines in id order with names and amounts worked out by the database. A
// positive code is goods, a negative one an income or expense entry, whose text comes from l_dar
// when kind() is 0 and from hazen otherwise. When the query fails the list is simply empty.
QList<Tpishfa::Line> Tpishfa::List_qry() const
{
    QList<Line> out;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(
        q,
        QStringLiteral(
            "SELECT l.id, COALESCE(l.kalacode, 0), COALESCE(l.meg1, 0), COALESCE(l.meg2, 0), l.gey, COALESCE(l.takhfif_dar, 0), "
            "COALESCE(l.tol, 0), COALESCE(l.arz, 0), l.comment, COALESCE(l.anbarcode, 0), COALESCE(l.codearz, 0), "
            "COALESCE(l.arzy, 0), l.avarez_ezafat_satri, "
            "CASE WHEN l.kalacode > 0 THEN CASE WHEN ? THEN k.code || ':' || COALESCE(k.name, '') ELSE COALESCE(k.name, '') END "
            "WHEN ? = 0 THEN (-l.kalacode) || ':' || COALESCE(d.sharh, '') ELSE (-l.kalacode) || ':' || COALESCE(h.sharh, '') END "
            "|| CASE WHEN l.comment IS NOT NULL THEN ' ' || l.comment ELSE '' END, "
            "CASE WHEN l.kalacode > 0 THEN COALESCE(v1.name, '-') ELSE '' END, "
            "CASE WHEN l.kalacode > 0 THEN COALESCE(v2.name, '-') ELSE '' END, "
            "COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0), "
            "COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0) * COALESCE(l.takhfif_dar, 0)::numeric / 100, "
            "round(COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0) "
            "- COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0) * COALESCE(l.takhfif_dar, 0)::numeric / 100, 3), "
            "COALESCE(k.ghotr, 0) FROM ")
            + ProformaStore::kLines
            + QStringLiteral(" l LEFT JOIN kala k ON l.kalacode > 0 AND k.code = l.kalacode "
                             "LEFT JOIN vahed v1 ON v1.code = k.v1 LEFT JOIN vahed v2 ON v2.code = k.v2 "
                             "LEFT JOIN l_dar d ON l.kalacode < 0 AND d.code = -l.kalacode "
                             "LEFT JOIN hazen h ON l.kalacode < 0 AND h.code = -l.kalacode ORDER BY l.id"),
        {Permissions::allowed(proforma::kFlag1245ShowGoodsCode), kind()});
    // Columns are read by position, so a change in the SELECT list has to be followed in these
    // indexes.
    while (q.next()) {
        Line l;
        l.ID = q.value(0).toInt();
        l.KalaCode = q.value(1).toInt();
        l.Meg1 = q.value(2).toDouble();
        l.Meg2 = q.value(3).toDouble();
        l.gey = SqlValues::moneyOrZero(q.value(4));
        l.TakhFif_Dar = q.value(5).toDouble();
        l.tol = q.value(6).toDouble();
        l.arz = q.value(7).toDouble();
        l.Comment = q.value(8).toString();
        l.anbarcode = q.value(9).toInt();
        l.codearz = q.value(10).toInt();
        l.Arzy = q.value(11).toDouble();
        l.Avarez_Ezafat_satri = SqlValues::moneyOrZero(q.value(12));
        // Goods show their name, with the code in front only under flag 1245. An entry of code -7
        // always shows as "7:" and its text. The line's comment follows after a space.
        l.KalaName = q.value(13).toString();
        l.V1 = q.value(14).toString();
        l.V2 = q.value(15).toString();
        // Quantity 2 at price 150 with 10 percent gives 300 here, a discount of 30 and a net of
        // 270. Only the net is rounded, to three decimals.
        l.MabKol = SqlValues::moneyOrZero(q.value(16));
        l.Takh_mab = SqlValues::moneyOrZero(q.value(17));
        l.MabKhales = SqlValues::moneyOrZero(q.value(18));
        l.Ghotr = q.value(19).toDouble();
        out << l;
    }
    return out;
}

// The highest id, or 0 for an empty table. deleteLine closes the gap it makes, which keeps ids
// usable as line numbers.
int Tpishfa::lastLineId() const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) FROM ") + ProformaStore::kLines).toInt();
}

// An id of 0 or below is answered without a query, so "no current line" and "a line that is gone"
// both come out as false.
bool Tpishfa::lineExists(int id) const
{
    QSqlDatabase db = connection();
    return id > 0 && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE id = ?"), {id}).isValid();
}

int Tpishfa::getIdRadif() const { return currentLine > 0 ? currentLine : lastLineId() + 1; }

// Lines already stored in pishf are locked for users without flag 1553. The current line's id is
// compared with radif there, so a line added since the last save has no match and stays open to
// change. showmsg chooses between telling the user and a silent test.
bool Tpishfa::CanUserDeleteOrUpdateRow(bool showmsg)
{
    if (Permissions::allowed(proforma::kFlag1553EditStoredLines) || va || currentLine <= 0)
        return true;
    QSqlDatabase db = connection();
    const bool stored =
        SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pishf WHERE codlp_ = ? AND radif = ? LIMIT 1"), {number(), currentLine}).isValid();
    if (stored && showmsg)
        tell(QStringLiteral("شما مجاز به حذف/ویرایش سطر نیستید."), 1);
    return !stored;
}

// ---- Opening a line -------------------------------------------------------------------------------

void Tpishfa::OpenRowEditor(int kalaCode)
{
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("نام شخص مشخص نشده است"), 1);
        focused = QStringLiteral("cod_n");
        return;
    }
    // A current line that no longer exists is treated as a new one, and its stale number is
    // dropped.
    const bool isNew = !lineExists(currentLine);
    if (isNew)
        currentLine = 0;
    // The three flags are set together here. The save buttons and closePanel read them later to
    // decide between insert and update and how a cancel is undone.
    list_pishf_->IsNew = NewDar = NewHaz = isNew;
    // Only existing goods lines are tested; for a new line there are no goods yet.
    if (!isNew && kalaCode > 0 && !TStockServices::CheckActiveKala(kalaCode, true))
        return;
    if (kalaCode >= 0) {
        // Remembered because the editor can move currentLine while it is open.
        const int former = currentLine;
        list_pishf_->FormShow();
        // A caller that has set lineEditorShown gets the prepared editor instead of the window
        // being opened.
        if (lineEditorShown)
            lineEditorShown(*list_pishf_);
        else
            openSub(QStringLiteral("Tlist_pishf"), *list_pishf_);
        mohasebetakhfif();
        // After a new line no line is current, so the next opening starts another new one. An
        // edited line stays current only if it still exists.
        currentLine = isNew ? 0 : (lineExists(former) ? former : 0);
        focused = QStringLiteral("List_DBG");
        return;
    }
    // The negative code stored here cannot equal the positive one typed in cod_h, so the first
    // cod_hExit takes the code for a changed one and fills in its default price.
    lastIncomeCode_ = kalaCode;
    for (QString *t : {&cod_h, &h_dar, &Edit2, &Edit4, &Edit3, &Edit7, &Label11, &Edit5, &Edit8, &Edit6,
                       &lbl_takhfif_avarez_satri_daramad, &lbl_takhfif_avarez_satri_hazie})
        t->clear();
    // The line's additions start at zero and hidden; the exit handlers show the panel again when
    // the entry is taxable.
    edt_ezafat_satri_daramad = edt_avarez_satri_hazine = QStringLiteral("0");
    setShown(QStringLiteral("pnl_ezafat_satri_daramad"), false);
    setShown(QStringLiteral("pnl_avarez_satri_hazineh"), false);
    // Has to happen before anything is edited: closePanel uses the kept rows to put the additions
    // back after a cancel.
    keepLineAdditions();
    Line line;
    if (!isNew)
        for (const Line &l : List_qry())
            if (l.ID == currentLine)
                line = l;
    // The button's tag, not the line, decides the panel: 1 opens income, anything else expense.
    if (SpeedButton4Tag == 1) {
        openedLineKind_ = QStringLiteral("income");
        focused = QStringLiteral("cod_h");
        // A locked line can still be viewed. The save button is only disabled, without a message,
        // and its handler tests that state.
        setEnabled(QStringLiteral("BitBtn4"), CanUserDeleteOrUpdateRow(false));
        if (!isNew) {
            cod_h = QString::number(-line.KalaCode);
            // Must run before the price is set below, since it overwrites Edit3 with the default
            // price of the code. In the other order the line's own price would be lost.
            cod_hExit();
            Edit2 = line.Comment;
            Edit3 = Tpishfa::grouped(line.gey);
            Edit4 = QString::number(line.Meg1);
        }
        // Called for a new line too, where cod_hExit has not run yet.
        CalcEzafatSatrBeSate_dara();
    } else {
        openedLineKind_ = QStringLiteral("expense");
        focused = QStringLiteral("Edit7");
        setEnabled(QStringLiteral("BitBtn13"), CanUserDeleteOrUpdateRow(false));
        if (!isNew) {
            Edit5 = line.Comment;
            Edit6 = Tpishfa::grouped(line.gey);
            Edit7 = QString::number(-line.KalaCode);
            // Fetches the name and the tax panel only; unlike the income handler it does not touch
            // the price.
            Edit7Exit();
            Edit8 = QString::number(line.Meg1);
        }
        CalcEzafatSatrBeSate_hazine();
    }
}

namespace {
// Gives the code of the line with this id. The fallback, used when there is none, is how callers
// choose what a new line becomes.
int proformaLineCode(const QList<Tpishfa::Line> &lines, int id, int fallback)
{
    for (const Tpishfa::Line &l : lines)
        if (l.ID == id)
            return l.KalaCode;
    return fallback;
}
}

// Falls back to 0, so without a current line the goods editor opens. On an income or expense line
// the negative code leads to the panel instead.
void Tpishfa::SpeedButton1Click() { OpenRowEditor(proformaLineCode(List_qry(), currentLine, 0)); }

// Here -1 is no real code; it only has to be negative to open a panel. On a goods line the goods
// editor opens, since the line's own code wins.
void Tpishfa::SpeedButton4Click() { OpenRowEditor(proformaLineCode(List_qry(), currentLine, -1)); }

// The typed text must reach the editor before it is opened, so that it is there when FormShow
// runs.
void Tpishfa::gridTyped(const QString &typed)
{
    list_pishf_->KalaNamex = typed;
    OpenRowEditor(proformaLineCode(List_qry(), currentLine, 0));
}

// Ends either panel after a save or a cancel. The callers reset currentLine only afterwards, so
// the line is still current while its additions are removed or restored.
void Tpishfa::closePanel(bool saved)
{
    const bool incomePanel = openedLineKind_ == QLatin1String("income");
    if (!saved) {
        // Back to the rows the line had when the panel opened (none for a new line).
        if (incomePanel ? NewDar : NewHaz)
            deleteAllEzafatForRow();
        else
            fillAllEzafatWithPrevious();
    }
    // The kept copy has served its purpose in both cases and must not be carried over to the next
    // line.
    dropKeptAdditions();
    // Cleared last, as the panel's kind was needed above. The buttons test it, so a further click
    // on save or cancel does nothing.
    openedLineKind_.clear();
    focused = QStringLiteral("List_DBG");
}

// Shared by both panels. It takes the positive code and stores it negated, so income 7 becomes
// kalacode -7 and cannot be mistaken for goods 7. The second quantity, discount and sizes mean
// nothing for such a line and are set to 0.
bool Tpishfa::writePanelLine(int code, double quantity, Money price, const QString &comment, bool isNew)
{
    QSqlDatabase db = connection();
    if (isNew) {
        // In an empty table lastLineId is 0, which lineExists answers with false, so the reset
        // comes before the very first line only.
        if (!lineExists(lastLineId()))
            resetPISHlist();
        return SqlRun::exec(db, QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                                    + QStringLiteral(" (kalacode, meg1, meg2, gey, takhfif_dar, tol, arz, comment) VALUES (?, ?, 0, ?, 0, 0, 0, ?)"),
                            {-code, quantity, SqlValues::bind(price), comment});
    }
    // Changes the current line, so currentLine must still be the one the panel was opened for.
    return SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines
                                + QStringLiteral(" SET kalacode = ?, meg1 = ?, meg2 = 0, gey = ?, takhfif_dar = 0, tol = 0, arz = 0, comment = ? WHERE id = ?"),
                        {-code, quantity, SqlValues::bind(price), comment, currentLine});
}

// ---- Income panel ----------------------------------------------------------------------------------

void Tpishfa::cod_hExit()
{
    // Empty and "0" both mean that no code was entered; the fields are emptied without a message.
    const QString typed = cod_h.trimmed();
    if (typed.isEmpty() || typed == QLatin1String("0")) {
        cod_h.clear();
        h_dar.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sharh, ''), COALESCE(maliat, 0), gey1 FROM l_dar WHERE code = ?"), {typed.toInt()})
        || !q.next()) {
        cod_h.clear();
        h_dar.clear();
        tell(QStringLiteral("درآمدي با اين وجود ندارد"), 1);
        focused = QStringLiteral("cod_h");
        return;
    }
    const int code = typed.toInt();
    h_dar = q.value(0).toString();
    // The default price is filled in only when the code has changed. Leaving the field again with
    // the same code, say 7 after 7, keeps a price the user typed meanwhile.
    if (code != lastIncomeCode_)
        Edit3 = Tpishfa::grouped(SqlValues::moneyOrZero(q.value(2)));
    // Both are needed: the entry marked taxable and the per-line additions switched on. Otherwise
    // the amount goes back to 0, so that a hidden field does not keep an old one.
    const bool taxable = q.value(1).toInt() == 1 && ch_avarez_satri;
    setShown(QStringLiteral("pnl_ezafat_satri_daramad"), taxable);
    if (!taxable)
        edt_ezafat_satri_daramad = QStringLiteral("0");
    CalcEzafatSatrBeSate_dara();
    lastIncomeCode_ = code;
}

void Tpishfa::cod_hPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Income, .search = {}, .callerCode = 11111});
    if (!picked.chosen)
        return;
    cod_h = picked.code;
    cod_hExit();
}

// An emptied price turns into "0", so the field is not left blank.
void Tpishfa::Edit3Change() { Edit3 = Edit3.trimmed().isEmpty() ? QStringLiteral("0") : regroup(Edit3); }

// Checks the entry field by field, stopping at the first fault with a message and the focus on
// that field, and only then writes the line.
void Tpishfa::BitBtn4Click()
{
    // Ignores the click when the income panel is not the open one or when the line is locked.
    if (openedLineKind_ != QLatin1String("income") || !enabled(QStringLiteral("BitBtn4")))
        return;
    if (cod_h.trimmed().isEmpty() || cod_h.trimmed() == QLatin1String("0")) {
        tell(QStringLiteral("كد درآمد  مشخص نشده است"), 1);
        focused = QStringLiteral("cod_h");
        return;
    }
    QSqlDatabase db = connection();
    const int code = cod_h.trimmed().toInt();
    // Looked up once more, as cod_h can hold a code whose exit handler has not run.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM l_dar WHERE code = ?"), {code}).isValid()) {
        cod_h.clear();
        h_dar.clear();
        tell(QStringLiteral("درآمدي با اين وجود ندارد"), 1);
        focused = QStringLiteral("cod_h");
        return;
    }
    if (Edit2.trimmed().isEmpty()) {
        tell(QStringLiteral("شرح درآمد ثبت نشده است"), 1);
        focused = QStringLiteral("Edit2");
        return;
    }
    // Text that is not a number also reads as zero, so it gets the same message as a missing
    // quantity.
    if (AdditionRules::amount(Edit4).isZero()) {
        tell(QStringLiteral("مقدار درآمد ثبت نشده است"), 1);
        focused = QStringLiteral("Edit4");
        return;
    }
    if (AdditionRules::amount(Edit3).isZero()) {
        tell(QStringLiteral("قيمت درآمد ثبت نشده است"), 1);
        focused = QStringLiteral("Edit3");
        return;
    }
    // Tested for new lines only, since an edited line would find its own row. Codes are stored
    // negated, hence the search for -code.
    if (NewDar && Permissions::allowed(proforma::kFlag1436NoRepeatedLine)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE kalacode = ? LIMIT 1"), {-code}).isValid()) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت درآمد تکراري وجود ندارد"), 1);
        focused = QStringLiteral("cod_h");
        return;
    }
    writePanelLine(code, panelQuantity(Edit4), AdditionRules::amount(Edit3), Edit2.trimmed(), NewDar);
    closePanel(true);
    mohasebetakhfif();
    // After a new line nothing is current, so the next opening adds another. An edited line stays
    // selected.
    if (NewDar)
        currentLine = 0;
    test_save = false;
}

void Tpishfa::BitBtn8Click()
{
    if (openedLineKind_ == QLatin1String("income"))
        closePanel(false);
}

// ---- Expense panel ----------------------------------------------------------------------------------

void Tpishfa::Edit7Exit()
{
    // The same steps as cod_hExit but without a default price, so the expense price is left as the
    // user typed it.
    const QString typed = Edit7.trimmed();
    if (typed.isEmpty() || typed == QLatin1String("0")) {
        Edit7.clear();
        Label11.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sharh, ''), COALESCE(maliat, 0) FROM hazen WHERE code = ?"), {typed.toInt()})
        || !q.next()) {
        Edit7.clear();
        Label11.clear();
        tell(QStringLiteral("هزينه اي با اين كد وجود ندارد"), 1);
        focused = QStringLiteral("Edit7");
        return;
    }
    Label11 = q.value(0).toString();
    const bool taxable = q.value(1).toInt() == 1 && ch_avarez_satri;
    setShown(QStringLiteral("pnl_avarez_satri_hazineh"), taxable);
    // As in the income panel, an amount that is no longer shown is set back to 0.
    if (!taxable)
        edt_avarez_satri_hazine = QStringLiteral("0");
    CalcEzafatSatrBeSate_hazine();
}

void Tpishfa::BitBtn9Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Expense, .search = {}, .callerCode = 5});
    if (!picked.chosen)
        return;
    Edit7 = picked.code;
    Label11 = picked.name;
    // Reads the entry again by its code, which replaces the picker's name by the one stored in
    // hazen and settles the tax panel.
    Edit7Exit();
}

// Unlike Edit3Change, an empty price is handed to regroup as it is.
void Tpishfa::Edit6Change() { Edit6 = regroup(Edit6); }

void Tpishfa::BitBtn13Click()
{
    // A click counts only while the expense panel is open and its line may be changed.
    if (openedLineKind_ != QLatin1String("expense") || !enabled(QStringLiteral("BitBtn13")))
        return;
    if (Edit7.trimmed().isEmpty() || Edit7.trimmed() == QLatin1String("0")) {
        tell(QStringLiteral("كد هزينه مشخص نشده است"), 1);
        focused = QStringLiteral("Edit7");
        return;
    }
    QSqlDatabase db = connection();
    const int code = Edit7.trimmed().toInt();
    // The typed code may not have passed Edit7Exit yet, so its existence is confirmed before
    // writing.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM hazen WHERE code = ?"), {code}).isValid()) {
        Edit7.clear();
        Label11.clear();
        tell(QStringLiteral("هزينه اي با اين كد وجود ندارد"), 1);
        focused = QStringLiteral("Edit7");
        return;
    }
    if (Edit5.trimmed().isEmpty()) {
        tell(QStringLiteral("شرح هزينه ثبت نشده است"), 1);
        focused = QStringLiteral("Edit5");
        return;
    }
    // Both the quantity and the price are required, each with its own message.
    if (AdditionRules::amount(Edit8).isZero()) {
        tell(QStringLiteral("مقدار هزينه ثبت نشده است"), 1);
        focused = QStringLiteral("Edit8");
        return;
    }
    if (AdditionRules::amount(Edit6).isZero()) {
        tell(QStringLiteral("قيمت هزينه ثبت نشده است"), 1);
        focused = QStringLiteral("Edit6");
        return;
    }
    // Without the test for NewHaz, saving an edited expense would be refused because of its own
    // row.
    if (NewHaz && Permissions::allowed(proforma::kFlag1436NoRepeatedLine)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE kalacode = ? LIMIT 1"), {-code}).isValid()) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت هزینه تکراري وجود ندارد"), 1);
        focused = QStringLiteral("Edit7");
        return;
    }
    // NewHaz selects insert or update; it was set when the panel was opened.
    writePanelLine(code, panelQuantity(Edit8), AdditionRules::amount(Edit6), Edit5.trimmed(), NewHaz);
    closePanel(true);
    mohasebetakhfif();
    if (NewHaz)
        currentLine = 0;
    test_save = false;
}

void Tpishfa::BitBtn11Click()
{
    if (openedLineKind_ == QLatin1String("expense"))
        closePanel(false);
}

// ---- Barcode --------------------------------------------------------------------------------------

void Tpishfa::AddBarcodeLine()
{
    // Adds one piece of the goods with this barcode: finds the goods and the price for the
    // person's level, chooses the warehouse, checks the stock where that is wanted, then raises an
    // existing line or inserts a new one.
    const QString text = Barcode.trimmed();
    if (text.isEmpty())
        return;
    // The person is needed first, since the price level comes from it. The focus moves to the code
    // only if that field can be edited.
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي کد شخص را مشخص نماييد"), 1);
        if (enabled(QStringLiteral("cod_n")))
            focused = QStringLiteral("cod_n");
        return;
    }
    QSqlDatabase db = connection();
    // The same preparation as in writePanelLine, before the first line goes into an empty table.
    if (!lineExists(lastLineId()))
        resetPISHlist();
    // With the setting on, the text may stand anywhere in the barcode, so 123 also finds 991234.
    // strpos knows no wildcards, so "%" is an ordinary character. Of several matches the lowest
    // b.code wins.
    const bool similar = setting(proforma::kSetting515SimilarBarcodes).trimmed() == QLatin1String("1");
    QSqlQuery q(db);
    // The price and discount of the person's level, level 1 for any other.
    SqlRun::exec(q,
                 QStringLiteral("SELECT k.code, CASE ?::integer WHEN 2 THEN k.geycf WHEN 3 THEN k.gey3 WHEN 4 THEN k.gey4 WHEN 5 THEN k.gey5 "
                                "ELSE k.gey END, CASE ?::integer WHEN 2 THEN k.darsad2 WHEN 3 THEN k.darsad3 WHEN 4 THEN k.darsad4 "
                                "WHEN 5 THEN k.darsad5 ELSE k.darsad1 END FROM barcodketab b JOIN kala k ON k.code = b.codkala "
                                "LEFT JOIN vahed v ON v.code = k.v1 WHERE ")
                     + (similar ? QStringLiteral("strpos(b.barcod, ?) > 0") : QStringLiteral("b.barcod = ?"))
                     + QStringLiteral(" ORDER BY b.code LIMIT 1"),
                 {l_geyX, l_geyX, text});
    if (!q.next()) {
        tell(QStringLiteral("!!! كالاي با اين باركد ثبت نشده است"), 1);
        Barcode.clear();
        return;
    }
    const int goods = q.value(0).toInt();
    const Money price = SqlValues::moneyOrZero(q.value(1));
    const double percent = q.value(2).toDouble();
    // Warehouse 1 unless flag 721 is on and the user has a store above 0; a missing user row
    // converts to 0 and also leaves 1.
    int warehouse = 1;
    if (Permissions::allowed(proforma::kFlag721UserStore)) {
        const int store = SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toInt();
        if (store > 0)
            warehouse = store;
    }
    // What would remain after this piece: stock in less stock out, less what the lines already
    // hold, less 1. With 10 in, 7 out and 2 on the lines the result is 0 and passes; with 3 on the
    // lines it is -1 and warns.
    if (isSale() && Permissions::allowed(proforma::kFlag983CheckStock)) {
        const double available =
            SqlRun::scalar(db,
                           QStringLiteral("SELECT COALESCE((SELECT sum(COALESCE(megv, 0)) - sum(COALESCE(megs, 0)) FROM kardex_an "
                                          "WHERE codekala = ? AND codanbar = ?), 0) - COALESCE((SELECT sum(meg1) FROM ")
                               + ProformaStore::kLines + QStringLiteral(" WHERE kalacode = ? AND anbarcode = ?), 0) - 1"),
                           {goods, warehouse, goods, warehouse})
                .toDouble();
        // The warning appears whenever the result is negative. Flag 982 only decides whether the
        // piece is added all the same.
        if (available < 0) {
            tell(QStringLiteral("موجودي     «") + QString::number(goods) + QStringLiteral("»   در   « انبار") + QString::number(warehouse)
                     + QStringLiteral("»   «") + QString::number(available) + QStringLiteral("»   می شود "),
                 2);
            if (!Permissions::allowed(proforma::kFlag982NegativeStock))
                return;
        }
    }
    // Scanning goods already listed raises their quantity, say from 1 to 2, and takes price and
    // discount from the current level again, replacing those on the line.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE kalacode = ? LIMIT 1"), {goods}).isValid())
        SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines + QStringLiteral(" SET meg1 = COALESCE(meg1, 0) + 1, gey = ?, takhfif_dar = ? WHERE kalacode = ?"),
                     {SqlValues::bind(price), percent, goods});
    else
        SqlRun::exec(db, QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                             + QStringLiteral(" (meg2, kalacode, meg1, gey, comment, takhfif_dar, tol, arz, anbarcode) "
                                              "VALUES (0, ?, 1, ?, ?, ?, 0, 0, ?)"),
                     {goods, SqlValues::bind(price), QStringLiteral("ثبت با بارکد"), percent, warehouse});
    mohasebetakhfif();
    test_save = false;
    // Emptied and focused again so that the next barcode can be read straight away.
    Barcode.clear();
    focused = QStringLiteral("Barcode");
}

// ---- Deleting a line ---------------------------------------------------------------------------------

void Tpishfa::SpeedButton3Click()
{
    if (!lineExists(currentLine)) {
        tell(QStringLiteral("کاربر گرامي! سطري جهت حذف وجود ندارد"), 0);
        return;
    }
    // Called with true, so the user is told why a stored line stays.
    if (!CanUserDeleteOrUpdateRow(true))
        return;
    const int code = proformaLineCode(List_qry(), currentLine, 0);
    // Income and expense lines have negative codes and skip the goods check.
    if (code > 0 && !list_pishf_->IsNew && !TStockServices::CheckActiveKala(code, true))
        return;
    // Only the answer 1 deletes; any other leaves the line untouched.
    if (ask(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    deleteLine(currentLine);
}

void Tpishfa::deleteLine(int id)
{
    QSqlDatabase db = connection();
    // The lines after it and their rows move down by one, in their order; the counter follows.
    SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE id = ?"), {id});
    SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines + QStringLiteral(" SET id = id - 1 WHERE id > ?"), {id});
    // With rows left, the highest id counts as used: after 3 comes 4. For an empty table the
    // counter is set to 1 but marked unused, so the next line is 1; GREATEST is there because a
    // sequence starting at 1 does not accept 0.
    SqlRun::exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('") + ProformaStore::kLines
                         + QStringLiteral("', 'id'), GREATEST((SELECT COALESCE(max(id), 0) FROM ") + ProformaStore::kLines
                         + QStringLiteral("), 1), (SELECT count(*) > 0 FROM ") + ProformaStore::kLines + QStringLiteral("))"));
    SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ?"), {id});
    SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLineAdditions + QStringLiteral(" SET id_radif = id_radif - 1 WHERE id_radif > ?"), {id});
    test_save = false;
    // The line that moved into the gap becomes current, or the one before it if the last was
    // deleted, or 0 when none is left. Deleting 4 of 4 selects 3.
    currentLine = lineExists(id) ? id : (lineExists(id - 1) ? id - 1 : 0);
    mohasebetakhfif();
}
