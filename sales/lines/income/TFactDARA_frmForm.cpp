/*
 * Shows the income line editor: bound fields above, and a grid of technician and expense rows with
 * a count and cost total below. The fields are declared once and tied to controller members, while
 * the grid is filled by hand from the controller after a refresh. Edits, double clicks and keys in
 * the grid are turned into controller calls run through act. Grid rows count from 0 but controller
 * rows from 1, and row 0 stands for the blank last row, so each crossing between the two has to
 * convert.
 */
#include "sales/lines/income/TFactDARA_frmForm.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/EditKeys.h"
#include "core/ui/PickRequest.h"
#include "core/values/Amounts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

QString incomeGridTitle(const QString &column)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("row"), QStringLiteral("رديف")},
        {QStringLiteral("PersonName"), QStringLiteral("تکنسین")},
        {QStringLiteral("Taf2_personName"), QStringLiteral("تفصیلی 2")},
        {QStringLiteral("HazineName"), QStringLiteral("هزینه")},
        {QStringLiteral("taf2_hazineName"), QStringLiteral("تفصیلی 2")},
        {QStringLiteral("Cost"), QStringLiteral("مبلغ/F9درصد")},
        {QStringLiteral("Comment"), QStringLiteral("شرح")},
        {QStringLiteral("date1"), QStringLiteral("تاریخ")},
    };
    // A column without an entry shows its own name as title.
    return titles.value(column, column);
}

// These columns are filled from a list. They are absent from incomeEditableColumn, so a key or
// double click opens a picker instead of a cell editor.
bool incomePickerColumn(const QString &c)
{
    return c == QLatin1String("PersonName") || c == QLatin1String("Taf2_personName") || c == QLatin1String("HazineName")
           || c == QLatin1String("taf2_hazineName");
}

bool incomeEditableColumn(const QString &c)
{
    return c == QLatin1String("Cost") || c == QLatin1String("Comment") || c == QLatin1String("date1");
}

}

// Creates the grid and footer first, because the build list places them by pointer. The hooks are
// set before the closing refresh.
TFactDARA_frmForm::TFactDARA_frmForm(TFactDARA_frm &editor, QWidget *parent) : TBoundForm(editor, parent)
{
    using C = TFactDARA_frm;
    setObjectName(QStringLiteral("FactDARA_frm"));
    setWindowTitle(QStringLiteral("درآمد"));
    resize(820, 560);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumHeight(160);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key can start editing, but grid keys pass through gridKey first, which takes those meant
    // for pickers, deletion and Enter.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    footer_ = new QLabel(this);
    // Here beside and in name an entry listed earlier. The two radios write separate flags, so
    // each click clears the other's flag before customerClick looks at them.
    build({
        edit("cod_h", &C::cod_h, 10).caption(QStringLiteral("كد درآمد")).at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست درآمد")).flags(bound::Digits | bound::Highlight)
            .exit(&C::cod_hExit).picker(PickKind::Income, &C::cod_hExit, QStringLiteral("h_dar")),
        dots("l_h", [](C &c) { c.l_hClick(); }).beside(QStringLiteral("cod_h")),
        label("h_dar", &C::h_dar).beside(QStringLiteral("cod_h")).wide(1),
        edit("Edit1", &C::Edit1, 200).caption(QStringLiteral("شرح")).at(1, 0).span(3),
        edit("Edit4", &C::Edit4, 15).caption(QStringLiteral("مقدار")).at(2, 0)
            .flags(bound::Highlight).exit(&C::Edit4Exit),
        edit("edit2", &C::edit2, 20).caption(QStringLiteral("قيمت واحد")).at(2, 2)
            .flags(bound::Highlight).exit(&C::edit2Exit).change(&C::edit2Change),
        combo("Arz_CMB").caption(QStringLiteral("واحد ارزي")).at(3, 0)
            .items(&C::currencyList).index(&C::currencyIndex).change(&C::Arz_CMBChange),
        edit("Dolar_Gey_EDT", &C::Dolar_Gey_EDT, 20).caption(QStringLiteral("مبلغ ارز ")).at(3, 2)
            .exit(&C::Dolar_Gey_EDTExit).change(&C::Dolar_Gey_EDTChange),
        edit("ArzToRial", &C::ArzToRial, 20).caption(QStringLiteral("ارز به  :")).at(4, 0)
            .exit(&C::ArzToRialExit).change(&C::ArzToRialChange),
        label("unitCaption", &C::unitCaption).beside(QStringLiteral("ArzToRial")),
        label("lbl_level_daramad", &C::lbl_level_daramad).at(5, 0).span(4),
        panel("Taf2dara_pnl").flags(bound::Plain).at(6, 0).span(4),
        edit("taf2dara_edt", &C::taf2dara_edt, 10).caption(QStringLiteral("تفصيلي 2")).in(QStringLiteral("Taf2dara_pnl"))
            .flags(bound::Digits).exit(&C::taf2dara_edtExit).pick(&C::taf2daraPick),
        label("taf2daralbl_lbl", &C::taf2daralbl_lbl).beside(QStringLiteral("taf2dara_edt")).wide(1),
        radio("moshtari", QStringLiteral("مشتري"), &C::moshtari, true).at(7, 0)
            .click([](C &c) { c.garanti = false; c.customerClick(); }),
        radio("garanti", QStringLiteral("گارانتي"), &C::garanti, true).at(7, 1)
            .click([](C &c) { c.moshtari = false; c.customerClick(); }),
        edit("pate", &C::pate, 10).caption(QStringLiteral("تاریخ")).at(7, 2),
        panel("pnl_ezafat", QStringLiteral("اضافات")).at(8, 0).span(4),
        edit("avarez", &C::avarez, 20).flags(bound::ReadOnly).in(QStringLiteral("pnl_ezafat")).at(0, 0),
        button("avarez_btn", QStringLiteral("اضافات"), &C::avarez_btnClick).beside(QStringLiteral("avarez")),
        label("lbl_takhfifKolToRow", &C::lbl_takhfifKolToRow).in(QStringLiteral("pnl_ezafat")).at(1, 0),
        panel("bar_pnl").at(9, 0).span(4),
        edit("bargiri_edt", &C::bargiri_edt, 200).caption(QStringLiteral("محل بارگيري")).in(QStringLiteral("bar_pnl")).at(0, 0),
        edit("mash_edt", &C::mash_edt, 200).caption(QStringLiteral("ماشين")).in(QStringLiteral("bar_pnl")).at(0, 2),
        edit("ranande_edt", &C::ranande_edt, 200).caption(QStringLiteral("راننده")).in(QStringLiteral("bar_pnl")).at(1, 0),
        edit("takhliye_edt", &C::takhliye_edt, 200).caption(QStringLiteral("محل تخليه")).in(QStringLiteral("bar_pnl")).at(1, 2),
        widget("DBGridEh1", grid_).at(10, 0, 1, 4).tall(1),
        widget("footer", footer_).at(11, 0, 1, 3),
        button("BitBtn3", QStringLiteral("F5 حذف سطر"), [this](C &c) { c.techDelete(gridRow()); }).at(11, 3),
        button("BitBtn1", QStringLiteral("ذخيره F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("انصراف Esc"), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    connect(grid_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // cellChanged also fires for the items fillGrid sets; without this guard, filling the grid
        // would be sent back as user edits.
        if (filling_)
            return;
        const QString column = controller.techVisibleColumns().value(c);
        // With three rows, grid rows 0 to 2 become 1 to 3, and the blank row 3 becomes 0.
        const int row = r < controller.techCount() ? r + 1 : 0;
        // Copied out of the item now, since a refill clears the grid and deletes its items.
        const QString text = grid_->item(r, c) ? grid_->item(r, c)->text() : QString();
        act([this, row, column, text] {
            if (column == QLatin1String("Cost"))
                controller.techCostExit(row, text);
            else if (column == QLatin1String("Comment"))
                controller.techCommentExit(row, text);
            else if (column == QLatin1String("date1"))
                controller.techDateExit(row, text);
        });
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int c) {
        const QString column = controller.techVisibleColumns().value(c);
        // Other columns are left to the grid, where a double click opens the cell editor if the
        // cell is editable.
        if (!incomePickerColumn(column))
            return;
        const int row = gridRow();
        act([this, row, column] {
            if (column == QLatin1String("PersonName"))
                controller.techPickPerson(row);
            else if (column == QLatin1String("Taf2_personName"))
                controller.techPickPersonTaf2(row);
            else if (column == QLatin1String("HazineName"))
                controller.techPickExpense(row);
            else
                controller.techPickExpenseTaf2(row);
        });
    });
    afterRefresh_ << [this] { fillGrid(); };
    onShow_ = [this] { refresh(); };
    refresh();
}

// Gives the current row in the controller's count. With two rows, grid rows 0 and 1 give 1 and 2;
// the blank row, or no current cell, gives 0.
int TFactDARA_frmForm::gridRow() const
{
    const int r = grid_->currentRow();
    return r >= 0 && r < controller.techCount() ? r + 1 : 0;
}

// Gives an empty name when there is no current column, which matches none of the column tests.
QString TFactDARA_frmForm::gridColumn() const { return controller.techVisibleColumns().value(grid_->currentColumn()); }

// Rebuilds the grid only when the controller says its rows changed; otherwise it just moves the
// current cell. The row count test makes the first call fill an empty grid regardless.
void TFactDARA_frmForm::fillGrid()
{
    if (!controller.techRowsChanged && grid_->rowCount() > 0) {
        // techRow 2 selects grid row 1; techRow 0 selects the last row, the blank one. An unknown
        // column gives index -1, which max turns into column 0.
        const int at = controller.techRow > 0 ? controller.techRow - 1 : grid_->rowCount() - 1;
        grid_->setCurrentCell(at, std::max(0, int(controller.techVisibleColumns().indexOf(controller.techColumn))));
        return;
    }
    // Stays set until the end of the fill. A return added in between would leave it on, and later
    // edits would be ignored.
    filling_ = true;
    controller.techRowsChanged = false;
    const QStringList columns = controller.techVisibleColumns();
    // clear removes items and headers but keeps the dimensions, so the counts and titles are set
    // anew.
    grid_->clear();
    grid_->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const QString &c : columns)
        titles << incomeGridTitle(c);
    grid_->setHorizontalHeaderLabels(titles);
    const int count = controller.techCount();
    // One row more than the controller has: the blank one where a new entry is typed.
    grid_->setRowCount(count + 1);
    Money sum;
    for (int r = 0; r < count; ++r) {
        const QVariantMap values = controller.techRowValues(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const QString column = columns.at(c);
            // The row values are keyed in lower case, so "PersonName" is looked up as
            // "personname", while titles and comparisons keep the mixed case.
            QString text = values.value(column.toLower()).toString();
            if (column == QLatin1String("Cost")) {
                const Money cost = SqlValues::moneyOrZero(values.value(QStringLiteral("cost")));
                // The total adds the Money values themselves, before vel1 turns each one into
                // display text.
                sum += cost;
                text = TAmounts::vel1(cost.toString());
            }
            auto *item = new QTableWidgetItem(text);
            // Only the editable bit is removed, so the cell can still be selected and its picker
            // keys still work. Cost is closed as well while techCostReadOnly is set.
            if (!incomeEditableColumn(column) || (column == QLatin1String("Cost") && controller.techCostReadOnly))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
    }
    // The blank row needs real items too, or its picker cells would have no flags to restrict and
    // would accept typing.
    for (int c = 0; c < columns.size(); ++c) {
        auto *item = new QTableWidgetItem(QString());
        if (!incomeEditableColumn(columns.at(c)))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(count, c, item);
    }
    // Two rows costing 100 and 250 give the count 2 followed by the formatted 350; the blank row
    // is not counted.
    footer_->setText(QString::number(count) + QStringLiteral("    ") + TAmounts::vel1(sum.toString()));
    const int at = controller.techRow > 0 ? controller.techRow - 1 : count;
    grid_->setCurrentCell(at, std::max(0, int(columns.indexOf(controller.techColumn))));
    filling_ = false;
}

// Returns true when the key has been used up. editing tells that it was pressed inside an open
// cell editor, where nearly everything is left to that editor.
bool TFactDARA_frmForm::gridKey(QKeyEvent *event, bool editing)
{
    const int row = gridRow();
    const QString column = gridColumn();
    const int key = event->key();
    const bool keypadPlus = (event->modifiers() & Qt::KeypadModifier) && key == Qt::Key_Plus;
    if (key == Qt::Key_F9 && column == QLatin1String("Cost")) {
        // While a cell is being edited its item still holds the old text, so the percent is taken
        // from the live editor.
        QString typed = grid_->currentItem() ? grid_->currentItem()->text() : QString();
        if (editing)
            if (auto *e = qobject_cast<QLineEdit *>(grid_->viewport()->focusWidget()); e)
                typed = e->text();
        act([this, row, typed] { controller.techPercent(row, typed); });
        return true;
    }
    if (editing) {
        // The cell's own editor takes the keys; Enter commits it, then walks on.
        if (editkeys::isEnter(event)) {
            // Taking the focus away makes the editor commit, which runs the cellChanged handler
            // before the text is read. row and column were read at the top, before that can move
            // the current cell.
            grid_->setFocus();
            const QString typed = grid_->currentItem() ? grid_->currentItem()->text() : QString();
            act([this, row, column, typed] { controller.techEnter(row, column, typed); });
            return true;
        }
        return false;
    }
    // Reached only outside a cell editor, so Delete inside one still removes characters. On the
    // blank row techDelete receives 0.
    if ((key == Qt::Key_Delete || key == Qt::Key_F5) && controller.techCount() > 0) {
        act([this, row] { controller.techDelete(row); });
        return true;
    }
    if (editkeys::isEnter(event)) {
        const QString typed = grid_->currentItem() ? grid_->currentItem()->text() : QString();
        act([this, row, column, typed] { controller.techEnter(row, column, typed); });
        return true;
    }
    if (incomePickerColumn(column)) {
        // Typing "a" on PersonName opens the persons list with "a", while the keypad plus opens it
        // with an empty text. The plus of the main keys counts as ordinary text.
        const QString typed = keypadPlus ? QString() : event->text();
        // Arrows and function keys carry no printable text; they go back to the grid so that
        // moving about still works.
        if (!keypadPlus && (typed.isEmpty() || !typed.at(0).isPrint()))
            return false;
        // Only the person and expense pickers take the typed text; for the two detail columns the
        // key merely opens the list.
        act([this, row, column, typed] {
            if (column == QLatin1String("PersonName"))
                controller.techPickPerson(row, typed);
            else if (column == QLatin1String("Taf2_personName"))
                controller.techPickPersonTaf2(row);
            else if (column == QLatin1String("HazineName"))
                controller.techPickExpense(row, typed);
            else
                controller.techPickExpenseTaf2(row);
        });
        return true;
    }
    // Unclaimed keys go to the grid, where a character typed on an editable cell starts editing
    // it.
    return false;
}

bool TFactDARA_frmForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const bool inGrid = w == grid_ || grid_->isAncestorOf(w);
        auto *key = static_cast<QKeyEvent *>(event);
        // F2 and Esc are the save and cancel keys of the whole window, so they go to the base
        // filter even from within the grid.
        if (inGrid && key->key() != Qt::Key_F2 && key->key() != Qt::Key_Escape) {
            // A watched widget inside the grid that is neither the grid nor its viewport is taken
            // to be a cell editor.
            const bool editing = w != grid_ && w != grid_->viewport();
            if (gridKey(key, editing))
                return true;
            // Keys the grid's editor or the grid itself handle stay theirs.
            return false;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}

void TFactDARA_frmForm::reject()
{
    // Closing the window is a cancel: the line's additions and shares as they were.
    if (!controller.closed)
        controller.BitBtn2Click();
    // Runs in both cases; the closed test above only keeps an editor that has already finished
    // from being cancelled again.
    TBoundForm::reject();
}
