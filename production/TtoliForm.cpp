/*
 * Builds the production runs' window over a Ttoli controller: a filtered list, an editor with a
 * material and a wage grid, and a panel for one material row. Typed cells, keys and clicks are
 * turned into controller steps run through act(), and the callback in afterRefresh_ then writes
 * the controller's rows back into both editor grids. Two tables of column names link grid
 * positions to controller fields, so titles, names, widths and filled cells must keep one order.
 * The filling_ flag separates the form's own writing from the user's typing.
 */
#include "production/TtoliForm.h"

#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/PickRequest.h"
#include "core/ui/WaitingForms.h"
#include "production/EditorGrids.h"
#include "production/RunPrints.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

namespace {
using productiongrids::cell;
using productiongrids::editorGrid;
// The wage grid's editable columns, by the controller's names.
const QStringList kWageColumns{{}, QStringLiteral("person"), {}, QStringLiteral("amount"), QStringLiteral("comment")};

// Gives up to 12 significant digits without trailing zeros: 2.50 becomes "2.5", 0.1 + 0.2 becomes
// "0.3" and zero stays "0". From 1e12 on the text changes to the exponent form.
QString shownQuantity(double v) { return QString::number(v, 'g', 12); }
}

// Creates the grids before the build() table that places them, and fills materialColumns_ before
// refresh(), since the filling and the key handling look columns up in it.
TtoliForm::TtoliForm(Ttoli &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Ttoli;
    setObjectName(QStringLiteral("toli"));
    setWindowTitle(QStringLiteral("توليد کالا"));
    grid = makeListGrid(this, &c.rows);
    sortByTitles(*grid);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each re-read of the list puts the designed widths back; the product's name takes the rest.
    connect(&c.rows, &QAbstractItemModel::modelReset, this, [this] { sizeListColumns(); });
    // Settles the shape of the material grid once: titles, column names and widths all follow this
    // answer. fillEditorGrids() asks the same question at each filling, so the answer must not
    // change during the form's life, or the cells would stand one column off their titles.
    const bool second = c.shown(QStringLiteral("quantity2"));
    QStringList materialTitles{QStringLiteral("رديف"), QStringLiteral("نام کالا"), QStringLiteral("مقدار")};
    if (second)
        materialTitles << QStringLiteral("مقدار2");
    // The grid has 10 columns, or 11 with the second quantity. The order has to match the cells
    // built in fillEditorGrids().
    materialTitles << QStringLiteral("قيمت") << QStringLiteral("مبلغ") << QStringLiteral("کد کالا") << QStringLiteral("موجودي انبار")
                   << QStringLiteral("موجود بعد از توليد") << QStringLiteral("نام اختصاري") << QStringLiteral("کد انبار");
    materialsGrid = editorGrid(this, materialTitles);
    materialsGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // One entry per grid column, empty where nothing is typed. Without the second quantity,
    // quantity is at 2, goods at 5 and warehouse at 9; with it, quantity2 takes 3 and the later
    // two move to 6 and 10. Code that needs a column therefore looks up its name, not a fixed
    // number.
    materialColumns_ = QStringList{{}, {}, QStringLiteral("quantity")};
    if (second)
        materialColumns_ << QStringLiteral("quantity2");
    materialColumns_ << QString() << QString() << QStringLiteral("goods") << QString() << QString() << QString()
                     << QStringLiteral("warehouse");
    wagesGrid = editorGrid(this, {QStringLiteral("رديف"), QStringLiteral("کد شخص"), QStringLiteral("نام شخص"), QStringLiteral("مبلغ کل"),
                                  QStringLiteral("شرح")});
    {
        // The widths run in column order, with the extra 80 slipped in for the second quantity.
        // They stop one short of the titles, 9 for 10 columns or 10 for 11, so the last column
        // gets none here; the wage grid's last column is left out likewise.
        QList<int> widths{40, 200, 80};
        if (second)
            widths << 80;
        widths << 100 << 120 << 70 << 90 << 110 << 110;
        // Set before the widths, because the header may raise a width that lies below its minimum,
        // and the row number columns want just 40.
        for (QTableWidget *g : {materialsGrid, wagesGrid})
            g->horizontalHeader()->setMinimumSectionSize(40);
        for (int col = 0; col < widths.size(); ++col)
            materialsGrid->setColumnWidth(col, widths.at(col));
        for (const auto &[col, width] : {std::pair{0, 40}, std::pair{1, 70}, std::pair{2, 220}, std::pair{3, 120}})
            wagesGrid->setColumnWidth(col, width);
    }
    // No button opens this menu directly. The controller asks for it by name in droppedMenu, and
    // the refresh callback below shows it.
    designerMenu = new QMenu(this);
    for (const auto &[caption, type] : {std::pair{"چاپ سند", runprints::kDocument}, std::pair{"چاپ لیست", runprints::kList},
                                        std::pair{"چاپ 2", runprints::kSecond}})
        designerMenu->addAction(QString::fromUtf8(caption), this, [this, t = type] { act([this, t] { controller.listDesignerChoice(t); }); });
    const QString F = QStringLiteral("Filters"), E = QStringLiteral("Editor"), R = QStringLiteral("RowPanel");
    // Number and date limits are applied when their field is left, while the search text filters
    // on each change. The picker of a warehouse or goods field is given the same step as the
    // field's exit, so picked and typed codes are handled alike. The chMaterialsWarehouse check
    // has no step of its own; its value is read when the warehouse column is filled.
    build({
        panel(F),
        check("chNumber", QStringLiteral("محدوديت شماره"), &C::chNumber).in(F).at(0, 0).click(&C::ApplyRunFilter),
        edit("number1", &C::number1, 8).flags(bound::Digits).in(F).at(0, 1).exit(&C::ApplyRunFilter),
        edit("number2", &C::number2, 8).caption(QStringLiteral("تا")).flags(bound::Digits).in(F).at(0, 2).exit(&C::ApplyRunFilter),
        check("chDate", QStringLiteral("محدوديت تاريخ"), &C::chDate).in(F).at(0, 4).click(&C::dateFilterClick),
        edit("date1", &C::date1, 10).in(F).at(0, 5).exit(&C::ApplyRunFilter),
        edit("date2", &C::date2, 10).caption(QStringLiteral("تا")).in(F).at(0, 6).exit(&C::ApplyRunFilter),
        check("chGoods", QStringLiteral("محدوديت کالا"), &C::chGoods).in(F).at(1, 0).click(&C::ApplyRunFilter),
        edit("goods1", &C::goods1, 8).flags(bound::Digits).in(F).at(1, 1).exit(&C::goodsFilterExit),
        edit("goods2", &C::goods2, 8).caption(QStringLiteral("تا")).flags(bound::Digits).in(F).at(1, 2).exit(&C::goodsFilterExit),
        check("chWarehouse", QStringLiteral("محدوديت انبار تولیدی"), &C::chWarehouse).in(F).at(1, 4).click(&C::ApplyRunFilter),
        edit("warehouse", &C::warehouse, 6).flags(bound::Digits).in(F).at(1, 5).exit(&C::warehouseFilterExit)
            .picker(PickKind::Warehouse, &C::warehouseFilterExit, QStringLiteral("warehouseName")),
        label("warehouseName", &C::warehouseName).in(F).at(1, 6),
        check("chGroup", QStringLiteral("محدوديت گروه کالا"), &C::chGroup).in(F).at(2, 0).click(&C::ApplyRunFilter),
        edit("group", &C::group, 6).flags(bound::Digits).in(F).at(2, 1).exit(&C::groupFilterExit).plus(&C::groupPick),
        label("groupName", &C::groupName).in(F).at(2, 2),
        combo("SearchKind", &C::SearchKind).items(&C::SearchKindItems).caption(QStringLiteral("نوع جستجو")).in(F).at(2, 4)
            .change(&C::ApplyRunFilter).key(Qt::Key_F11),
        edit("SearchText", &C::SearchText, 20).in(F).at(2, 5, 1, 2).change(&C::ApplyRunFilter).key(Qt::Key_F12),
        widget("grid", grid).tall(3),
        label("Label_sharh", &C::Label_sharh),
        panel(E, QStringLiteral("توليد")),
        label("codeLabel", &C::codeLabel).caption(QStringLiteral("رديف توليد")).in(E).at(0, 0),
        edit("date", &C::date, 10).caption(QStringLiteral("تاريخ")).in(E).at(0, 2).exit(&C::dateExit),
        edit("formula", &C::formula, 8).caption(QStringLiteral("كد توليد")).flags(bound::Digits).in(E).at(0, 4)
            .exit(&C::formulaExit).plus(&C::formulaPick),
        dots("formulaPick", &C::formulaPick).in(E).at(0, 6),
        label("productName", &C::productName).in(E).at(0, 7),
        edit("sharh", &C::sharh, 30).caption(QStringLiteral("شرح")).in(E).at(1, 0, 1, 3),
        edit("quantity", &C::quantity, 10).caption(QStringLiteral("مقدار")).in(E).at(1, 4).exit(&C::quantityExit),
        edit("quantity2", &C::quantity2, 10).caption(QStringLiteral("مقدار2")).in(E).at(1, 6),
        edit("productWarehouse", &C::productWarehouse, 6).caption(QStringLiteral("انبار كالاي توليدي")).flags(bound::Digits).in(E).at(2, 0)
            .exit(&C::productWarehouseExit).picker(PickKind::Warehouse, &C::productWarehouseExit, QStringLiteral("productWarehouseName")),
        label("productWarehouseName", &C::productWarehouseName).in(E).at(2, 2),
        check("chMaterialsWarehouse", QStringLiteral("انبار مواد مصرفي"), &C::chMaterialsWarehouse).in(E).at(2, 3),
        edit("materialsWarehouse", &C::materialsWarehouse, 6).flags(bound::Digits).in(E).at(2, 4).exit(&C::materialsWarehouseExit)
            .picker(PickKind::Warehouse, &C::materialsWarehouseExit, QStringLiteral("materialsWarehouseName")),
        label("materialsWarehouseName", &C::materialsWarehouseName).in(E).at(2, 5),
        label("unitCostText", &C::unitCostText).caption(QStringLiteral("قيمت تمام شده يک واحد")).in(E).at(2, 6),
        widget("materialsGrid", materialsGrid).in(E).at(3, 0, 1, 8),
        widget("wagesGrid", wagesGrid).in(E).at(4, 0, 1, 8),
        button("btnSave", QStringLiteral("F2 توليد کالا"), &C::saveClick).in(E).at(5, 0),
        button("btnCompute", QStringLiteral("F9 محاسبه مواد خام "), &C::computeClick).in(E).at(5, 1),
        button("btnSerial", QStringLiteral("F10 ثبت سريال"), &C::serialClick).in(E).at(5, 2),
        button("btnPrintMaterials", QStringLiteral("F7 چاپ گزارش توليد"), &C::printMaterials).in(E).at(5, 3),
        button("btnPrintShortage", QStringLiteral("F8 چاپ کسري توليد"), &C::printShortage).in(E).at(5, 4),
        button("btnEditRow", QStringLiteral("اصلاح سطر کالا"), &C::editRowClick).in(E).at(5, 5),
        button("btnDesigner", QStringLiteral("گزارش ساز"), &C::designerClick).in(E).at(5, 6),
        button("btnCancel", QStringLiteral("Esc انصراف"), &C::cancelClick).in(E).at(5, 7),
        panel(R, QStringLiteral("اصلاح سطر کالا")),
        edit("rowQuantity", &C::rowQuantity, 10).caption(QStringLiteral("مقدار")).in(R).at(0, 0),
        edit("rowGoods", &C::rowGoods, 8).caption(QStringLiteral("کد کالا")).flags(bound::Digits).in(R).at(0, 2).exit(&C::rowGoodsExit)
            .picker(PickKind::Goods, &C::rowGoodsExit, QStringLiteral("rowGoodsName")),
        label("rowGoodsName", &C::rowGoodsName).in(R).at(0, 4),
        edit("rowWarehouse", &C::rowWarehouse, 6).caption(QStringLiteral("کد انبار")).flags(bound::Digits).in(R).at(0, 5)
            .plus(&C::rowWarehousePick),
        edit("rowQuantity2", &C::rowQuantity2, 10).caption(QStringLiteral("مقدار2")).in(R).at(0, 7),
        button("btnRowSave", QStringLiteral("ثبتF2"), &C::rowSaveClick).in(R).at(1, 0),
        button("btnRowCancel", QStringLiteral("انصرافEsc"), &C::rowCancelClick).in(R).at(1, 1),
        button("btnNew", QStringLiteral("F2 جديد"), &C::newClick).bar(),
        button("btnReview", QStringLiteral("F3 بازبيني"), &C::reviewClick).bar(),
        button("btnEdit", QStringLiteral("F4 اصلاح"), &C::editClick).bar(),
        button("btnDelete", QStringLiteral("F5 حذف"), &C::deleteClick).bar(),
        button("btnPrintList", QStringLiteral("F7 چاپ ليست"), &C::printList).bar(),
        button("btnPrintDocument", QStringLiteral(" چاپ سند"), &C::printDocument).bar(),
        button("btnPrintSecond", QStringLiteral(" چاپ 2"), &C::printSecond).bar(),
        button("btnListDesigner", QStringLiteral("گزارش ساز"), &C::designerClick).bar(),
        button("btnExit", QStringLiteral("Esc خروج"), &C::cancelClick).bar(),
    });
    // The row panel is tested before the editor, so with both flags set F2 saves the material row
    // and not the whole run. With neither set it starts a new run.
    bindKey(Qt::Key_F2, [this] {
        act(controller.rowPanel ? &C::rowSaveClick : controller.editing ? &C::saveClick : &C::newClick);
    });
    // The key is tied to the button's name, so the controller's enabled() answer for that button
    // rules the key as well.
    whenEnabled(Qt::Key_F3, "btnReview", &C::reviewClick);
    whenEnabled(Qt::Key_F4, "btnEdit", &C::editClick);
    whenEnabled(Qt::Key_F5, "btnDelete", &C::deleteClick);
    // Two buttons carry F7 in their captions, one in the editor and one on the bar; the editing
    // flag picks between them.
    bindKey(Qt::Key_F7, [this] { act(controller.editing ? &C::printMaterials : &C::printList); });
    bindKey(Qt::Key_F8, [this] {
        if (controller.editing)
            act(&C::printShortage);
    });
    whenEnabled(Qt::Key_F9, "btnCompute", &C::computeClick);
    // Besides an open editor, the serial step needs productSerial() to be true; otherwise the key
    // does nothing.
    bindKey(Qt::Key_F10, [this] {
        if (controller.editing && controller.productSerial())
            act(&C::serialClick);
    });
    bindKey(Qt::Key_Escape, [this] { act(&C::cancelClick); });
    // A row change is dropped while busy() holds. This matters because selectListRow() in the
    // refresh callback moves the current row too, without the user having chosen anything.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    // Just remembers the row, so it is written straight into the controller without act(). Changes
    // during a filling are skipped, since they would overwrite the row that the refresh callback
    // is about to return to.
    connect(materialsGrid, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!filling_)
            controller.focusedRow = r;
    });
    // A typed cell reaches the controller once its editor has closed, the grid being filled anew.
    productiongrids::onTyped(materialsGrid, this, filling_, [this](int r, int col, const QString &typed) {
        // value() gives an empty string for a column outside the list as well as for an unnamed
        // one, so such cells are ignored and at() below gets a valid index.
        if (!materialColumns_.value(col).isEmpty())
            act([this, r, col, typed] { controller.setMaterial(r, materialColumns_.at(col), typed); });
    });
    // The filter sees the grid's keys before the grid does, which lets a letter in the goods
    // column open the picker before AnyKeyPressed would open a cell editor.
    materialsGrid->installEventFilter(this);
    productiongrids::onTyped(wagesGrid, this, filling_, [this](int r, int col, const QString &typed) {
        if (!kWageColumns.value(col).isEmpty())
            act([this, r, col, typed] { controller.setWage(r, kWageColumns.at(col), typed); });
    });
    // A double-click on the amount or the description edits it; elsewhere it adds a person.
    wagesGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Double-click is not among the edit triggers set above, so this handler alone decides what it
    // does. On an editable cell in column 3 or 4 the editor opens; in column 1, though its code
    // can be typed, a person is added.
    connect(wagesGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int col) {
        QTableWidgetItem *item = wagesGrid->item(r, col);
        if (item && (item->flags() & Qt::ItemIsEditable) && col >= 3)
            wagesGrid->editItem(item);
        else
            act(&C::addWage);
    });
    wagesGrid->installEventFilter(this);
    // Runs in a fixed order: the rows are filled first, and the focus is set afterwards, because
    // the cell to return to has to exist by then.
    afterRefresh_ << [this] {
        for (int col = Ttoli::cSharh; col < Ttoli::cColumns; ++col)
            grid->setColumnHidden(col, true);
        // While a run is edited the list, disabled, leaves the height to the material and wage rows.
        grid->setMaximumHeight(controller.editing ? 150 : QWIDGETSIZE_MAX);
        selectListRow(grid, controller.row);
        fillEditorGrids();
        // The list's buttons rest while the editor is open; the menu of the designers drops here.
        if (controller.droppedMenu == QLatin1String("designerMenu")) {
            // Cleared before the menu opens, so the request is used once and the next refresh does
            // not drop the menu again.
            controller.droppedMenu.clear();
            designerMenu->popup(named(QStringLiteral("btnListDesigner"))->mapToGlobal(QPoint(0, 0)));
        }
        if (!controller.enabled(QStringLiteral("btnSerial")))
            named(QStringLiteral("btnSerial"))->setToolTip(WaitingForms::hint());
        // The column the user was in is kept, but at least 1: from 3 it stays 3, while 0 (the row
        // number) or -1 (no current cell) becomes 1. By now filling_ is false, so the move is
        // recorded in focusedRow again with the same row.
        if (controller.focused == QLatin1String("materialsGrid") && controller.focusedRow >= 0)
            materialsGrid->setCurrentCell(controller.focusedRow, std::max(1, materialsGrid->currentColumn()));
        if (controller.focused == QLatin1String("wagesGrid") && controller.focusedRow >= 0)
            wagesGrid->setCurrentCell(controller.focusedRow, 1);
    };
    refresh();
    // The modelReset connection covers later re-reads; this call sets the widths for the opening
    // whether or not refresh() has reset the model.
    sizeListColumns();
    resize(1340, 700);
}

// Puts the designed widths on the visible list columns, those before cSharh, and lets the name
// column stretch over what is left. It runs at the opening and after each model reset, so widths
// dragged by the user last until the list is read again.
void TtoliForm::sizeListColumns()
{
    // The array's size is tied to cSharh: more values than visible columns would not compile, but
    // a column added without a value would silently get 0.
    static const int widths[Ttoli::cSharh] = {55, 80, 65, 200, 110, 105, 130, 100, 70, 120, 60, 80};
    QHeaderView *header = grid->horizontalHeader();
    header->setMinimumSectionSize(40);
    // Also bounded by the header's count, so that a model with fewer columns is not asked for
    // sections it lacks.
    for (int col = 0; col < Ttoli::cSharh && col < header->count(); ++col) {
        header->resizeSection(col, widths[col]);
        // Stretch makes the header work out the width itself, so the figure listed for cName does
        // not last; the other columns stay draggable.
        header->setSectionResizeMode(col, col == Ttoli::cName ? QHeaderView::Stretch : QHeaderView::Interactive);
    }
}

// Binds a key to the step of a button. The conditions are checked at each key press and not at
// binding time, so the key follows the controller's state as it changes.
void TtoliForm::whenEnabled(int key, const char *button, void (Ttoli::*step)())
{
    bindKey(key, [this, name = QString::fromLatin1(button), step] {
        // A disabled button blocks its key, and so does a hidden one: with btnEdit enabled but not
        // visible, F4 does nothing. A name without a widget passes the visibility test, and
        // btnCompute is exempt from it, so F9 works whenever the controller enables it.
        if (controller.enabled(name) && (!named(name) || named(name)->isVisible() || name == QLatin1String("btnCompute")))
            act([this, step] { (controller.*step)(); });
    });
}

// Only the first showing sizes the window, so a size the user chose later survives hiding and
// showing again.
void TtoliForm::showEvent(QShowEvent *event)
{
    // The first showing takes the main window's size (the fitting then keeps it on the screen),
    // or its maximised state.
    const bool first = !sized_;
    // Set before the base class and setWindowState() run, so a further show event they might cause
    // already counts as a later one.
    sized_ = true;
    // The size is taken over before the base class handles the showing. Without a valid main
    // window size the 1340 by 700 from the constructor stays.
    if (const QSize main = FormLayouts::mainWindowSize(); first && !FormLayouts::mainWindowMaximized() && main.isValid())
        resize(main);
    TBoundForm::showEvent(event);
    // The maximised flag is added to the present state, which keeps other state flags such as full
    // screen.
    if (first && FormLayouts::mainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Catches the keys of the two editor grids that mean more than typing. Returning true consumes the
// key, so the grid does not also start an editor with it; whatever is not handled goes on to the
// base class. With no current cell the column is -1, its name is empty, and no picker opens.
bool TtoliForm::eventFilter(QObject *watched, QEvent *event)
{
    // "+" or a letter in a material row's goods cell opens the goods picker from that letter.
    if (event->type() == QEvent::KeyPress && watched == materialsGrid && !materialsGrid->isPersistentEditorOpen(materialsGrid->currentIndex())
        && materialColumns_.value(materialsGrid->currentColumn()) == QLatin1String("goods")) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // "+" opens the picker with an empty search and a letter passes itself on as the search. A
        // digit matches neither, so it reaches the grid and starts the cell's editor, which is how
        // a code is typed by hand.
        if (typed == QLatin1String("+") || (typed.size() == 1 && typed.at(0).isLetter())) {
            // The row is read now and captured by value, so the step does not depend on where the
            // current cell is once the picker has been open.
            act([this, r = materialsGrid->currentRow(), search = typed == QLatin1String("+") ? QString() : typed] {
                controller.pickMaterialGoods(r, search);
            });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == wagesGrid && !wagesGrid->isPersistentEditorOpen(wagesGrid->currentIndex())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A letter in a row's person code opens the persons picker from that letter.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Tested before the plain keys below and limited to the person code column; a letter in
        // the comment column is ordinary text and falls through to the grid.
        if (typed.size() == 1 && typed.at(0).isLetter() && kWageColumns.value(wagesGrid->currentColumn()) == QLatin1String("person")) {
            act([this, r = wagesGrid->currentRow(), typed] { controller.pickWagePerson(r, typed); });
            return true;
        }
        // The column plays no part here: Insert or "+" anywhere in the wage grid adds a person,
        // unlike in the material grid, where "+" works in the goods column.
        if (key == Qt::Key_Insert || key == Qt::Key_Plus) {
            act(&Ttoli::addWage);
            return true;
        }
        // The row goes to the controller unchecked, and it is -1 when the grid has no current
        // cell.
        if (key == Qt::Key_Delete) {
            act([this, r = wagesGrid->currentRow()] { controller.removeWage(r); });
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}

// Rewrites both editor grids from the controller's lists, which hold the real data; the items are
// just their display. The table owns the items, and setItem() deletes the one it replaces.
void TtoliForm::fillEditorGrids()
{
    // Setting items makes the table report changed cells. The flag tells the typing and row
    // handlers that these come from the form, so it must be cleared again on any way out of this
    // method.
    filling_ = true;
    const bool second = controller.shown(QStringLiteral("quantity2"));
    materialsGrid->setRowCount(int(controller.materials.size()));
    for (int r = 0; r < controller.materials.size(); ++r) {
        const Ttoli::Material &m = controller.materials.at(r);
        // The row number is the position plus one and is not stored. From here on the cells must
        // follow the order of the titles set in the constructor.
        QStringList cells{QString::number(r + 1), m.name, shownQuantity(m.row.quantity)};
        if (second)
            cells << shownQuantity(m.row.quantity2);
        // With chMaterialsWarehouse ticked and a number above 0 in its field, that warehouse is
        // shown in each row instead of the row's own. A field holding 5 gives 5 throughout; an
        // empty field converts to 0, so a row whose own warehouse is 3 shows 3.
        cells << m.row.unitCost.toString() << m.row.amount.toString() << QString::number(m.row.goods) << shownQuantity(m.row.stockBefore)
              << shownQuantity(m.row.stockAfter) << m.shortName
              << QString::number(controller.chMaterialsWarehouse && controller.materialsWarehouse.toInt() > 0
                                     ? controller.materialsWarehouse.toInt()
                                     : m.row.warehouse);
        for (int col = 0; col < cells.size(); ++col) {
            const QString &column = materialColumns_.value(col);
            // A cell can be typed in when its column has a name and the controller allows that
            // column at present, so the permission is renewed with each filling.
            materialsGrid->setItem(r, col, cell(cells.at(col), !column.isEmpty() && controller.materialTypable(column)));
        }
    }
    wagesGrid->setRowCount(int(controller.wages.size()));
    for (int r = 0; r < controller.wages.size(); ++r) {
        const Ttoli::Wage &w = controller.wages.at(r);
        // A zero person code or amount is shown as an empty cell, not as 0, so a row still to be
        // completed looks blank.
        const QStringList cells{QString::number(r + 1), w.person ? QString::number(w.person) : QString(), w.name,
                                w.amount.isZero() ? QString() : w.amount.toString(), w.comment};
        // Wage cells depend on saveEnabled as well as on the column: while saving is off none of
        // them can be edited.
        for (int col = 0; col < cells.size(); ++col)
            wagesGrid->setItem(r, col, cell(cells.at(col), controller.saveEnabled && !kWageColumns.value(col).isEmpty()));
    }
    filling_ = false;
}
