/*
 * Builds the purchase invoice's window over its Tkharid_f controller and keeps the two in step.
 * The controls are bound once in the constructor; after that the controller's changed signal
 * refreshes them, and the steps in afterRefresh_ reload the grid and the hints. User actions run
 * the other way, into the controller's handlers. Grid and controller share the selection through
 * currentLine, which holds a line's id, or 0 for the new-line row. Key presses pass through
 * eventFilter before a widget acts on them, and closing needs the controller's consent.
 */
#include "purchases/invoice/Tkharid_fForm.h"
#include "core/ui/WaitingForms.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include "core/ui/Pickers.h"
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

// The grid's columns: field and title.
const QList<std::pair<const char *, const char *>> kPurchaseLineColumns = {
    {"id", "رديف"},          {"kalacode", "كد"},     {"kalacomment", "شرح"}, {"meg", "مقدار"},
    {"gey", "في"},            {"mabkol", "مبلغ كل"}, {"takhdar", "% تخفيف"}, {"takhmab", "تخفيف"},
    {"khales", "خالص"},       {"anbar", "انبار"},    {"hamlcost", "كرايه"},
};

}

// The grid and its model are made before build, because the layout takes the grid by pointer. The
// controller's signals are connected after it, so no refresh can arrive before the controls exist.
Tkharid_fForm::Tkharid_fForm(Tkharid_f &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("kharid_f"));
    setWindowTitle(QStringLiteral("خريد كالا"));
    grid_ = new QTableView(this);
    // The controller uses this name too: s_chekClick sends the focus to it, and the key handlers
    // receive it as the control's name. It has to change in both places or not at all.
    grid_->setObjectName(QStringLiteral("FactorDTL_dbg"));
    grid_->setToolTip(QStringLiteral("لیست کالا"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, to match the single currentLine of the controller.
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The model starts without a query; refreshLines gives it its rows and columns.
    lines_ = new QSqlQueryModel(this);
    grid_->setModel(lines_);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The handler takes no row, so the clicked line's id is stored before it runs. The id is
        // read from column 0 of the row, whichever column was clicked.
        controller.currentLine = lines_->index(index.row(), 0).data().toInt();
        act(&Tkharid_f::FactorDTL_dbgDblClick);
    });
    CtrlSOpensLayoutSettings = true;
    // The quantity shown in the quick panel is replaced by what is typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The box is looked up at each focus change, because this connection is made before build
        // creates it. The form is the connection's context, so the connection ends with the form
        // although the application object lives on.
        if (now && now == named(QStringLiteral("Value_EDT")))
            if (auto *box = qobject_cast<QLineEdit *>(now))
                box->selectAll();
    });
    // The control names are shared with the controller, which shows, enables and focuses controls
    // by these texts: dar_nExit hides Coffer_edt, Coffer_lbl and Coffer_btn by name. A control
    // renamed only here would no longer be found.
    build({
        panel("header", QString()),
        edit("numfactor", &Tkharid_f::numfactor, 20).caption(QStringLiteral("شماره فاكتور")).in("header").at(0, 0)
            .change(&Tkharid_f::markUnsaved),
        label("numfactorold", &Tkharid_f::numfactorold).in("header").at(0, 2),
        edit("edit_date", &Tkharid_f::edit_date, 10).caption(QStringLiteral("تاريخ")).in("header").at(0, 4)
            .change(&Tkharid_f::edit_dateChange).exit(&Tkharid_f::edit_dateExit),
        label("lblakhrainfactor", &Tkharid_f::lblakhrainfactor).caption(QStringLiteral("آخرين فاكتور")).in("header").at(0, 6),
        edit("cod_n", &Tkharid_f::cod_n, 10).caption(QStringLiteral("كد فروشنده")).in("header").at(1, 0)
            .tip(QStringLiteral("كليد + نمايش ليست اشخاص")).change(&Tkharid_f::markUnsaved).exit(&Tkharid_f::cod_nExit)
            .plus(&Tkharid_f::l_nClick)
            .picker(PickKind::Person, [](Tkharid_f &f) { f.markUnsaved(); f.cod_nExit(); f.focus(QStringLiteral("edit_date")); },
                    QStringLiteral("n_dar")),
        dots("l_n", &Tkharid_f::l_nClick).in("header").at(1, 2),
        label("n_dar", &Tkharid_f::n_dar).in("header").at(1, 3, 1, 2),
        edit("Taf2_edt", &Tkharid_f::Taf2_edt, 10).caption(QStringLiteral("تفصيلي")).in("header").at(1, 5).exit(&Tkharid_f::Taf2_edtExit),
        label("edittel", &Tkharid_f::edittel).caption(QStringLiteral("تلفن")).in("header").at(2, 0, 1, 2),
        label("editadress", &Tkharid_f::editadress).caption(QStringLiteral("آدرس")).in("header").at(2, 3, 1, 4),
        edit("sharh", &Tkharid_f::sharh, 200).caption(QStringLiteral("توضيحات")).in("header").at(3, 0, 1, 4)
            .change(&Tkharid_f::markUnsaved),
        edit("Barcode", &Tkharid_f::Barcode, 100).caption(QStringLiteral("باركد")).in("header").at(3, 5),
        check("ch_input_from_Resid", QStringLiteral("نحوه ورود"), &Tkharid_f::ch_input_from_Resid).in("header").at(2, 7)
            .click(&Tkharid_f::ch_input_from_ResidClick),
        combo("cmb_type_Input").items(QStringList{QStringLiteral("خرید"), QStringLiteral("رسید")}).index(&Tkharid_f::cmb_type_Input)
            .in("header").at(3, 7),
        label("Amper_lbl", &Tkharid_f::Amper_lbl).in("header").at(0, 8),
        panel("pnl_hesabdari", QStringLiteral("حساب")).flags(bound::Plain),
        edit("edtKol", &Tkharid_f::edtKol, 10).caption(QStringLiteral("كل")).in("pnl_hesabdari").at(0, 0).flags(bound::Digits)
            .change(&Tkharid_f::edtKolChange).exit(&Tkharid_f::edtKolExit).pick(&Tkharid_f::BitBtn12Click),
        edit("edtMoein", &Tkharid_f::edtMoein, 10).caption(QStringLiteral("معين")).in("pnl_hesabdari").at(0, 2).flags(bound::Digits)
            .exit(&Tkharid_f::edtMoeinExit).pick(&Tkharid_f::BitBtn12Click),
        dots("BitBtn12", &Tkharid_f::BitBtn12Click).in("pnl_hesabdari").at(0, 4),
        label("lbMoeinName", &Tkharid_f::lbMoeinName).in("pnl_hesabdari").at(0, 5),
        panel("pnlCoding", QStringLiteral("كدينگ")).flags(bound::Plain),
        combo("cmdCoding").items(&Tkharid_f::cmdCodingItems).index(&Tkharid_f::cmdCodingIndex).in("pnlCoding").at(0, 0)
            .change(&Tkharid_f::cmdCodingChange),
        label("lbl_des_coding", &Tkharid_f::lbl_des_coding).in("pnlCoding").at(0, 1),
        panel("tools", QString()).flags(bound::Plain),
        button("spbkala", QStringLiteral("كالا"), &Tkharid_f::spbkalaClick).in("tools").at(0, 0),
        button("spbhaz", QStringLiteral("هزينه"), &Tkharid_f::spbhazClick).in("tools").at(0, 1),
        button("spbdel", QStringLiteral("حذف"), &Tkharid_f::spbdelClick).in("tools").at(0, 2),
        widget("FactorDTL_dbg", grid_).tall(1),
        panel("Hazine_pnl", QStringLiteral("هزينه")),
        edit("cod_h", &Tkharid_f::cod_h, 8).caption(QStringLiteral("كد هزينه")).in("Hazine_pnl").at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست هزینه")).exit(&Tkharid_f::cod_hExit).plus(&Tkharid_f::l_hClick),
        label("h_dar", &Tkharid_f::h_dar).in("Hazine_pnl").at(0, 2),
        edit("Comment_edt", &Tkharid_f::Comment_edt, 100).caption(QStringLiteral("شرح")).in("Hazine_pnl").at(1, 0),
        edit("Gey_edt", &Tkharid_f::Gey_edt, 12).caption(QStringLiteral("مبلغ")).in("Hazine_pnl").at(1, 2).exit(&Tkharid_f::Meg_edtExit),
        edit("Meg_edt", &Tkharid_f::Meg_edt, 8).caption(QStringLiteral("مقدار")).in("Hazine_pnl").at(1, 4).exit(&Tkharid_f::Meg_edtExit),
        panel("pnl_ezafat", QString()).in("Hazine_pnl").at(2, 0, 1, 4).flags(bound::Plain),
        label("avarez", &Tkharid_f::avarez).caption(QStringLiteral("عوارض سطر")).in("pnl_ezafat").at(0, 0),
        dots("avarez_btn", &Tkharid_f::avarez_btnClick).in("pnl_ezafat").at(0, 2),
        label("lbl_takhfifKolToRow", &Tkharid_f::lbl_takhfifKolToRow).in("Hazine_pnl").at(3, 0),
        button("BitBtn6", QStringLiteral("ثبت F2"), &Tkharid_f::BitBtn6Click).in("Hazine_pnl").at(3, 2),
        button("BitBtn7", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn7Click).in("Hazine_pnl").at(3, 3),
        panel("ChangeValue_PNL", QStringLiteral("مقدار")),
        edit("Value_EDT", &Tkharid_f::Value_EDT, 8).caption(QStringLiteral("مقدار")).in("ChangeValue_PNL").at(0, 0)
            .on(Qt::Key_Return, &Tkharid_f::BitBtn14Click).on(Qt::Key_Enter, &Tkharid_f::BitBtn14Click),
        button("BitBtn14", QStringLiteral("تائيد F2"), &Tkharid_f::BitBtn14Click).in("ChangeValue_PNL").at(0, 2),
        button("BitBtn15", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn15Click).in("ChangeValue_PNL").at(0, 3),
        panel("Ketab_pnl", QString()).flags(bound::Plain),
        radio("rb1", QStringLiteral("تخفيف خريد"), &Tkharid_f::bookDiscountKind, 1).in("Ketab_pnl").at(0, 0).click(&Tkharid_f::rb1Click),
        radio("rb3", QStringLiteral("ثابت"), &Tkharid_f::bookDiscountKind, 3).in("Ketab_pnl").at(0, 1).click(&Tkharid_f::rb1Click),
        edit("takhsabet", &Tkharid_f::takhsabet, 8).in("Ketab_pnl").at(0, 2),
        radio("rb4", QStringLiteral("بدون تخفيف"), &Tkharid_f::bookDiscountKind, 4).in("Ketab_pnl").at(0, 3).click(&Tkharid_f::rb1Click),
        panel("footer", QString()),
        label("MABKOL", &Tkharid_f::MABKOL).caption(QStringLiteral(" مبلغ كل خريد")).in("footer").at(0, 0),
        label("takh1", &Tkharid_f::takh1).caption(QStringLiteral("تخفيف درصدي")).in("footer").at(0, 2),
        edit("takh", &Tkharid_f::takh, 20).caption(QStringLiteral("تخفيف/ F9درصد")).in("footer").at(0, 4)
            .change(&Tkharid_f::takhChange).exit(&Tkharid_f::takhExit),
        dots("SpeedButton1", &Tkharid_f::SpeedButton1Click).in("footer").at(0, 6),
        label("Panel12", &Tkharid_f::Panel12).caption(QStringLiteral("اضافات")).in("footer").at(1, 0),
        dots("BitBtn8", &Tkharid_f::BitBtn8Click).in("footer").at(1, 2),
        label("Panel15", &Tkharid_f::Panel15).caption(QStringLiteral("عوارض")).in("footer").at(1, 3),
        dots("BitBtn10", &Tkharid_f::BitBtn10Click).in("footer").at(1, 5),
        check("ch_avarez_satri", QStringLiteral("عوارض سطری"), &Tkharid_f::ch_avarez_satri).in("footer").at(1, 6)
            .click(&Tkharid_f::ch_avarez_satriClick),
        label("edt_avarez_satri", &Tkharid_f::edt_avarez_satri).in("footer").at(1, 7),
        label("gab", &Tkharid_f::gab).caption(QStringLiteral("خالص فاكتور")).in("footer").at(2, 0),
        label("man", &Tkharid_f::man).caption(QStringLiteral("مانده بدون احتساب اين فاکتور")).in("footer").at(2, 2),
        label("mah", &Tkharid_f::mah).in("footer").at(2, 4),
        label("mand", &Tkharid_f::mand).caption(QStringLiteral("مانده فعلي")).in("footer").at(2, 5),
        label("manh", &Tkharid_f::manh).in("footer").at(2, 7),
        edit("dar_n", &Tkharid_f::dar_n, 20).caption(QStringLiteral("پرداخت نقدي")).in("footer").at(3, 0)
            .change(&Tkharid_f::dar_nChange).exit(&Tkharid_f::dar_nLeave),
        edit("Coffer_edt", &Tkharid_f::Coffer_edt, 8).caption(QStringLiteral("صندوق")).in("footer").at(3, 2)
            .exit(&Tkharid_f::Coffer_edtExit).plus(&Tkharid_f::Coffer_btnClick),
        dots("Coffer_btn", &Tkharid_f::Coffer_btnClick).in("footer").at(3, 4),
        label("Coffer_lbl", &Tkharid_f::Coffer_lbl).in("footer").at(3, 5),
        label("m_chek", &Tkharid_f::m_chek).caption(QStringLiteral("جمع اسناد پرداختي")).in("footer").at(4, 0),
        label("g_d", &Tkharid_f::g_d).caption(QStringLiteral("جمع كل پرداختي")).in("footer").at(4, 2),
        label("panel19", &Tkharid_f::panel19).caption(QStringLiteral("مانده چكها :")).in("footer").at(4, 4),
        label("tedad", &Tkharid_f::tedad).caption(QStringLiteral("جمع مقدار")).in("footer").at(4, 6),
        // The keys are the controller's key map (FormKeyDown); the buttons carry them in their captions.
        button("BitBtn2", QStringLiteral("ذخيره  F2"), &Tkharid_f::BitBtn2Click).bar(),
        button("BitBtn1", QStringLiteral("F4  جديد"), &Tkharid_f::BitBtn1Click).bar(),
        button("Button1", QStringLiteral("حذف  F6"), &Tkharid_f::Button1Click).bar(),
        button("BitBtn4", QStringLiteral("F5  چاپ"), &Tkharid_f::BitBtn4Click).bar(),
        button("s_chek", QStringLiteral("اسناد پرداختيF7"), &Tkharid_f::s_chekClick).bar(),
        button("BitBtn3", QStringLiteral("بازبيني  F3"), &Tkharid_f::BitBtn3Click).bar(),
        button("Button4", QStringLiteral("محاسبه مانده"), &Tkharid_f::Button4Click).bar(),
        button("serial_btn", QStringLiteral("سريال  Ctrl+F11"), &Tkharid_f::serial_btnClick).bar(),
        button("BitBtn5", QStringLiteral("خروج Esc"), &Tkharid_f::BitBtn5Click).bar(),
    });
    // The "..." buttons keep their own small width beside their boxes.
    for (const char *dotsButton : {"l_n", "BitBtn12", "avarez_btn", "SpeedButton1", "BitBtn8", "BitBtn10", "Coffer_btn"})
        if (QWidget *b = named(QString::fromLatin1(dotsButton)))
            b->setMaximumWidth(40);
    // Holds what the bound fields do not cover and what must follow each refresh: the grid has its
    // own query, and the hints are worked out from the current amounts.
    afterRefresh_ << [this] {
        refreshLines();
        // The print form waits for the prints; the amounts say themselves in words.
        WaitingForms::hold(named(QStringLiteral("BitBtn4")), QStringLiteral("Tprint_kharid"));
        // These are the names that amountHint knows. A name added only here would get an empty
        // tooltip, because amountHint returns nothing for a control outside its own list.
        for (const char *amount : {"man", "gab", "dar_n", "m_chek", "g_d", "mand", "takh", "takh1", "MABKOL"})
            if (QWidget *w = named(QString::fromLatin1(amount)))
                w->setToolTip(controller.amountHint(QString::fromLatin1(amount)));
    };
    // Wide enough for every column of the lines on a 1366 pixels wide screen.
    setMinimumWidth(1100);
    connect(&c, &Tkharid_f::changed, this, [this] { refresh(); });
    c.viewOpen = true;
    connect(&c, &Tkharid_f::finished, this, [this] { close(); });
}

// The controller's own FormShow comes first, so the base form's step starts from the state that
// the controller has prepared.
void Tkharid_fForm::FormShow()
{
    controller.FormShow();
    TBoundForm::FormShow();
}

// Reads the lines again and restores the selection. A new query resets the model and the view
// loses its current row, so the row is found again by its id; a row number would point to another
// line after a deletion.
void Tkharid_fForm::refreshLines()
{
    // The query runs on the controller's connection, so lines it has changed but not yet committed
    // are shown as well.
    QSqlQuery q(controller.connection());
    // The columns must keep the order of kPurchaseLineColumns, since titles and hiding go by
    // position, and id must stay first because the lookups of a line read column 0. An iskala of 0
    // or NULL marks an expense line, which shows a fixed text in place of the store. The LEFT JOIN
    // keeps lines whose store code has no match.
    q.exec(QStringLiteral("SELECT d.id, d.kalacode, d.kalacomment, d.meg, d.gey, d.mabkol, d.takhdar, d.takhmab, d.khales, "
                          "CASE WHEN COALESCE(d.iskala, 0) = 0 THEN '(هزينه)' ELSE a.name END, d.hamlcost "
                          "FROM tmp_khariddtl d LEFT JOIN anbar a ON a.code = d.anbarcode ORDER BY d.id"));
    lines_->setQuery(std::move(q));
    // The model refuses a title for a column it does not have, so the titles are set after the
    // query has given it its columns.
    for (int i = 0; i < kPurchaseLineColumns.size(); ++i)
        lines_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kPurchaseLineColumns[i].second));
    // Column 10 is hamlcost, counted from id as 0. A column put in before it would shift this
    // number.
    grid_->setColumnHidden(10, !controller.shown(QStringLiteral("HamlCost")));
    // The grid's current row follows the controller's current line.
    // The current line 0 is the new-line row after the last line: no row is current.
    for (int r = 0; r < lines_->rowCount(); ++r)
        if (controller.currentLine > 0 && lines_->index(r, 0).data().toInt() == controller.currentLine) {
            // Both calls are needed: the current index is what eventFilter reads as the user's
            // position, and selectRow makes sure that the whole row is marked.
            grid_->setCurrentIndex(lines_->index(r, 0));
            grid_->selectRow(r);
            // Leaves before the clearing below, which would undo the selection just made.
            return;
        }
    // Reached for currentLine 0 and also when the id is no longer among the lines; in both cases
    // the grid shows the new-line state.
    grid_->setCurrentIndex(QModelIndex());
    grid_->clearSelection();
}

// Decides about a key in a fixed order: movement at the edges of the grid, the controller's key
// map, the controller's typed characters, and last the base form. Returning true ends the event,
// so the focused widget does not see that key.
bool Tkharid_fForm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys of another window and keys pressed while the form is busy are left to the base class.
    // The widget test must come before the cast, because an event filter can also receive events
    // of objects that are not widgets.
    if (event->type() != QEvent::KeyPress || busy() || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return TBoundForm::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A widget placed inside the grid's viewport counts as the grid, so keys pressed there get the
    // same treatment.
    const bool onGrid = watched == grid_ || static_cast<QWidget *>(watched)->parentWidget() == grid_->viewport();
    // The grid is named outright, because the focus may be in a child of it whose own name the
    // controller would not know as the lines' grid.
    const QString control = onGrid ? QStringLiteral("FactorDTL_dbg") : focusedName();
    if (onGrid) {
        const QModelIndex current = grid_->currentIndex();
        // Set before any key is handled, so that the controller acts on the row the user stands
        // on. Without a current row it becomes 0, the new-line row.
        controller.currentLine = current.isValid() ? lines_->index(current.row(), 0).data().toInt() : 0;
        // Up from the first line and Down from the new-line row leave the grid; Down from the
        // last line reaches the new-line row.
        if (key->key() == Qt::Key_Up && (!current.isValid() ? lines_->rowCount() == 0 : current.row() == 0)) {
            // With lines present, Up on the new-line row does not come here: only an empty grid is
            // left from there, and otherwise the key goes on to the handling below.
            focusNextPrevChild(false);
            return true;
        }
        // This test must stay before the next one: an invalid index has row -1, which in an empty
        // grid equals rowCount() - 1, so Down would be taken for a move from the last line and
        // never leave the grid.
        if (key->key() == Qt::Key_Down && !current.isValid()) {
            focusNextPrevChild(true);
            return true;
        }
        // With three lines the last row is 2, and Down there selects nothing and sets currentLine
        // to 0. That is the state refreshLines restores for 0, so a refresh does not move the user
        // back to a line.
        if (key->key() == Qt::Key_Down && current.row() == lines_->rowCount() - 1) {
            controller.currentLine = 0;
            grid_->setCurrentIndex(QModelIndex());
            grid_->clearSelection();
            return true;
        }
        // A plain "+" on the grid is the goods entry too.
        if (key->key() == Qt::Key_Plus && !(key->modifiers() & Qt::KeypadModifier)) {
            // The keypad's plus is not taken here; it goes on to the key map with its modifier.
            act(&Tkharid_f::spbkalaClick);
            return true;
        }
    }
    bool used = false;
    // The key map sees the key first and gets the modifiers with it, so Ctrl+F11 can mean
    // something other than F11. Its answer says whether the key is used up.
    act([&] { used = controller.FormKeyDown(key->key(), key->modifiers(), control); });
    // A character is offered only if the key map did not take the key. KeyFreeForTyping is read
    // after FormKeyDown has run, and the empty test protects at(0), since arrows and function keys
    // carry no text.
    if (!used && controller.KeyFreeForTyping && !key->text().isEmpty())
        act([&] { used = controller.FormKeyPress(key->text().at(0), control); });
    // An unused key goes on to the base form, which lets ordinary typing reach the boxes.
    return used || TBoundForm::eventFilter(watched, event);
}

// A refusal from FormCloseQuery returns before the base class is called, so the window stays open.
void Tkharid_fForm::reject()
{
    // Esc, the window's close and the controller's finishing all ask here first.
    if (!controller.FormCloseQuery())
        return;
    TBoundForm::reject();
}
