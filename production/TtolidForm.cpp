/*
 * Builds the production formulas' window over a Ttolid controller: the formula list, two lists for
 * the materials and persons of a formula, and an editor with two grids that take typing. Typed
 * cells go to the controller under names taken from the two column tables, and each refresh writes
 * the controller's rows back, guarded by filling_. An event filter gives the editor grids their
 * keys for adding, removing and picking rows, and keeps the list columns matched to their grids'
 * widths. Menus are opened on the controller's request, through a name left in droppedMenu.
 */
#include "production/TtolidForm.h"

#include "core/ui/FormLayouts.h"
#include "core/ui/ListGrid.h"
#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "production/RunPrints.h"
#include "production/EditorGrids.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>

namespace {
using productiongrids::cell;
using productiongrids::editorGrid;
// Editable columns of the editor's grids, by the controller's names.
const QStringList kMaterialColumns{{}, QStringLiteral("goods"), {}, QStringLiteral("meg"), {}, QStringLiteral("meg2"), {},
                                   QStringLiteral("warehouse"), {}};
// The position is the grid column: person is 1, price 3 and sharh 4, while the row number and the
// name are shown but not typed. These tables decide which cells are editable, where typed text
// goes and which picker opens. Fixed column numbers further down, such as 7 and 4 in the Enter
// handling, have to follow any change here.
const QStringList kPersonColumns{{}, QStringLiteral("person"), {}, QStringLiteral("price"), QStringLiteral("sharh")};

// Zero becomes an empty cell, so an unfilled quantity looks blank; other values get up to 12
// significant digits, 2.50 being shown as "2.5".
QString quantity(double v) { return v == 0 ? QString() : QString::number(v, 'g', 12); }
}

// Grids come first, since build() places them, then keys, menus and handlers, and at the end
// refresh(), which needs the refresh callback registered to show the first state.
TtolidForm::TtolidForm(Ttolid &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Ttolid;
    setObjectName(QStringLiteral("tolid"));
    setWindowTitle(QStringLiteral("تعريف فرمولهاي توليد"));
    grid = makeListGrid(this, &c.rows);
    linesGrid = makeListGrid(this, &c.lines);
    personsGrid = makeListGrid(this, &c.persons);
    // The list of materials, linesGrid, is left out of the sorting by titles.
    for (QTableView *g : {grid, personsGrid})
        sortByTitles(*g);
    // Nine titles for the nine entries of kMaterialColumns. The two are matched by position alone,
    // so a column has to be added in both, and in fillEditorGrids() as well.
    materialsGrid = editorGrid(this, {QStringLiteral("رديف"), QStringLiteral("كد كالا"), QStringLiteral("نام كالا"), QStringLiteral("مقدار"),
                                      QStringLiteral("واحد"), QStringLiteral("مقدار2"), QStringLiteral("واحد2"), QStringLiteral("كد انبار"),
                                      QStringLiteral("نام انبار")});
    peopleGrid = editorGrid(this, {QStringLiteral("رديف"), QStringLiteral("كد شخص"), QStringLiteral("نام شخص"), QStringLiteral("مبلغ جزء"),
                                   QStringLiteral("شرح")});
    const QString S = QStringLiteral("Search"), E = QStringLiteral("Editor");
    // The names given here are what the controller uses, and they differ from the members in one
    // place: "personsGrid" is the editor's peopleGrid, while the member personsGrid is registered
    // as "personsList".
    build({
        panel(S),
        combo("SearchKind", &C::SearchKind).items(&C::SearchKindItems).caption(QStringLiteral("نوع جستجو")).in(S).at(0, 0).change(&C::search)
            .key(Qt::Key_F11),
        edit("SearchText", &C::SearchText, 25).caption(QStringLiteral("متن جستجو")).in(S).at(0, 2).change(&C::search).key(Qt::Key_F12),
        check("GoodsLimit", QStringLiteral("محدوديت بر اساس نام کالا "), &C::GoodsLimit).in(S).at(0, 4).click(&C::search),
        edit("GoodsCode", &C::GoodsCode, 10).flags(bound::Digits).in(S).at(0, 5).exit(&C::goodsLimitExit),
        widget("grid", grid).tall(2),
        label("Label_sharh", &C::Label_sharh),
        text("linesCaption", QStringLiteral("ليست کالاي مصرفي")),
        widget("linesGrid", linesGrid).tall(1),
        text("personsCaption", QStringLiteral("ليست اشخاص")),
        widget("personsList", personsGrid).tall(1),
        panel(E, QStringLiteral("فرمول توليد")),
        label("codeLabel", &C::codeLabel).caption(QStringLiteral("كد توليد")).in(E).at(0, 0),
        edit("productCode", &C::productCode, 10).caption(QStringLiteral("كد كالا")).flags(bound::Digits).in(E).at(0, 2)
            .exit(&C::productExit).pick(&C::productPick).plus(&C::productPick),
        label("productName", &C::productName).in(E).at(0, 4),
        edit("sharh", &C::sharh, 30).caption(QStringLiteral("شرح")).in(E).at(1, 0, 1, 4),
        widget("materialsGrid", materialsGrid).in(E).at(2, 0, 1, 6),
        widget("personsGrid", peopleGrid).in(E).at(3, 0, 1, 6),
        button("btnSave", QStringLiteral("ذخيره  F2"), &C::saveClick).in(E).at(4, 0),
        button("btnCancel", QStringLiteral("انصراف  Esc"), &C::cancelClick).in(E).at(4, 1),
        button("btnNew", QStringLiteral("جــديـد  F2"), &C::newClick).bar(),
        button("btnEdit", QStringLiteral("اصـــلاح   F4"), &C::editClick).bar(),
        button("btnDelete", QStringLiteral("حذف  F5"), &C::deleteClick).bar(),
        button("btnPreview", QStringLiteral(" پيش نمايش F6"), &C::previewClick).bar(),
        button("btnPrint", QStringLiteral(" چاپ F7"), &C::printClick).bar(),
        button("btnDesigner", QStringLiteral("گزارش ساز"), &C::designerClick).bar(),
        button("btnCopy", QStringLiteral("کپي فرمول F10"), &C::copyClick).bar(),
        button("btnExcel", QStringLiteral("خروجي اکسل"), [this](C &formulas) {
            // The export runs only when the controller's step returns true, and it takes the
            // material list of the current formula, not the list of formulas.
            if (formulas.excel_btnClick())
                TFmainReports::ExportExcel(linesGrid);
        }).bar(),
        button("btnSelect", QStringLiteral("انتخابEnter"), &C::selectClick).bar(),
        button("btnExit", QStringLiteral("خروج  Esc"), &C::cancelClick).bar(),
    });
    bindKey(Qt::Key_F2, [this] { act(controller.editing ? &C::saveClick : &C::newClick); });
    // The key asks for the enabled state of the button of the same purpose when pressed, so key
    // and button cannot disagree about what is allowed.
    bindKey(Qt::Key_F4, whenEnabled("btnEdit", &C::editClick));
    bindKey(Qt::Key_F5, whenEnabled("btnDelete", &C::deleteClick));
    bindKey(Qt::Key_F10, whenEnabled("btnCopy", &C::copyClick));
    bindKey(Qt::Key_F6, whenEnabled("btnPreview", &C::previewClick));
    bindKey(Qt::Key_F7, whenEnabled("btnPrint", &C::printClick));
    // The prints' menus: the list or the current formula.
    for (const auto &[menuName, step] :
         {std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("previewMenu"), [](Ttolid &t, int type) { t.printFormula(type, true); }},
          std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("printMenu"), [](Ttolid &t, int type) { t.printFormula(type, false); }},
          std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("designerMenu"), [](Ttolid &t, int type) { t.formulaDesigner(type); }}}) {
        // The form owns the menus, and menus_ just finds them by name. The buttons call controller
        // steps, which may ask for a menu by putting its name in droppedMenu.
        auto *menu = new QMenu(this);
        // The list the loop walks is a temporary, so each action takes its own copy of the step
        // and the type.
        for (const auto &[caption, type] : {std::pair{"ليست ", runprints::kFormulaList}, std::pair{"فرمول توليد", runprints::kFormula}})
            menu->addAction(QString::fromUtf8(caption), this, [this, run = step, t = type] { act([this, run, t] { run(controller, t); }); });
        menus_.insert(menuName, menu);
    }
    bindKey(Qt::Key_Escape, [this] { act(&C::cancelClick); });
    // A double-click in the formula list does the same as the select button.
    connect(grid, &QTableView::doubleClicked, this, [this] { act(&C::selectClick); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        // Row changes are dropped while busy() holds, as the refresh callback moves the current
        // row as well when it calls selectListRow().
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    // A typed cell goes to the controller, which looks the names up again.
    productiongrids::onTyped(materialsGrid, this, filling_, [this](int r, int col, const QString &typed) {
        // Columns without a name, such as the row number and the goods name, are skipped. value()
        // also covers an index outside the table, so at() below is reached with a valid one.
        if (!kMaterialColumns.value(col).isEmpty())
            act([this, r, col, typed] { controller.setMaterial(r, kMaterialColumns.at(col), typed); });
    });
    productiongrids::onTyped(peopleGrid, this, filling_, [this](int r, int col, const QString &typed) {
        if (!kPersonColumns.value(col).isEmpty())
            act([this, r, col, typed] { controller.setPerson(r, kPersonColumns.at(col), typed); });
    });
    // {1, 7} are the goods and warehouse codes and {3, 5} the two quantities, the same split the
    // key filter makes by name. The numbers have to move along with kMaterialColumns.
    materialsGrid->setItemDelegate(new productiongrids::NumberCells(materialsGrid, {1, 7}, {3, 5}));
    peopleGrid->setItemDelegate(new productiongrids::NumberCells(peopleGrid, {1}, {3}));
    // A double-click on a code opens its picker; on another typed cell, its editor.
    for (QTableWidget *g : {materialsGrid, peopleGrid}) {
        // Double-click is left out of the triggers so that the handler below can try a picker
        // first.
        g->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g](int r, int col) {
            // openPicker() is tried first and returns false for a column without one. In the
            // material grid column 1 opens the goods picker, column 3 its cell editor, and column
            // 2, which is neither a code nor editable, does nothing.
            if (!openPicker(g, r, col, {}) && g->item(r, col) && (g->item(r, col)->flags() & Qt::ItemIsEditable))
                g->editItem(g->item(r, col));
        });
    }
    // Insert adds a row, Delete asks and removes the current one, "+" or a letter opens a picker.
    for (QTableWidget *g : {materialsGrid, peopleGrid})
        g->installEventFilter(this);
    // The grids are filled before the focus is set, because the row to return to may have been
    // added by the very step that caused this refresh.
    afterRefresh_ << [this] {
        grid->setColumnHidden(6, true);   // whether the product is serial-tracked
        selectListRow(grid, controller.row);
        fillEditorGrids();
        // An empty or unknown name finds no menu and nothing happens. The name is cleared before
        // the menu opens, so a later refresh does not show it again.
        if (QMenu *menu = menus_.value(controller.droppedMenu)) {
            controller.droppedMenu.clear();
            menu->popup(mapToGlobal(rect().center()));
        }
        // The two-unit editions' second quantities.
        for (int col : {5, 6})
            materialsGrid->setColumnHidden(col, !controller.secondUnits());
        // The same second quantity and unit stand one column further left in the material list
        // than in the editor's grid, hence 4 and 5 here against 5 and 6 above.
        for (int col : {4, 5})
            linesGrid->setColumnHidden(col, !controller.secondUnits());
        // The row the controller names, at the column it was typed in, else its code.
        for (QTableWidget *g : {materialsGrid, peopleGrid})
            if (controller.focused == (g == materialsGrid ? QLatin1String("materialsGrid") : QLatin1String("personsGrid"))
                && controller.focusedRow >= 0 && controller.focusedRow < g->rowCount())
                g->setCurrentCell(controller.focusedRow, g->currentColumn() > 0 ? g->currentColumn() : 1);
    };
    // Ties the controller's FormShow() to the showing of the window, not to its construction.
    onShow_ = [this] { controller.FormShow(); };
    refresh();
    resize(1200, 700);
}

// Starts the picker that belongs to a column and returns whether the column has one, not whether
// anything was picked. The search text reaches the goods and persons pickers; the warehouse picker
// takes none. A column of -1 has an empty name and gives false.
bool TtolidForm::openPicker(QTableWidget *g, int r, int col, const QString &search)
{
    const QString column = (g == materialsGrid ? kMaterialColumns : kPersonColumns).value(col);
    if (column == QLatin1String("goods"))
        act([this, r, search] { controller.pickMaterialGoods(r, search); });
    else if (column == QLatin1String("warehouse"))
        act([this, r] { controller.pickMaterialWarehouse(r); });
    else if (column == QLatin1String("person"))
        act([this, r, search] { controller.pickPerson(r, search); });
    else
        return false;
    return true;
}

// An empty listWidths_ marks the first showing, so it also serves as the flag that the sizing is
// done.
void TtolidForm::showEvent(QShowEvent *event)
{
    // The first showing takes the main window's size, or its maximised state; the list grids'
    // columns then fill their width, and later resizes share each grid's change over its columns.
    const bool first = listWidths_.isEmpty();
    // Done before the base class handles the showing; without a valid main window size the 1200 by
    // 700 from the constructor stays.
    if (const QSize main = FormLayouts::mainWindowSize(); first && !FormLayouts::mainWindowMaximized() && main.isValid())
        resize(main);
    TBoundForm::showEvent(event);
    if (!first)
        return;
    if (FormLayouts::mainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    for (QTableView *g : {grid, linesGrid, personsGrid}) {
        // The difference between the visible width and the columns' total is spread over the
        // columns: a 900 wide viewport with 700 of columns shares out 200. It is negative when the
        // columns are too wide, and they then shrink.
        FormLayouts::shareWidthChange(g, g->viewport()->width() - g->horizontalHeader()->length());
        // The width just fitted is the base for the next resize. Storing it comes before the
        // filter is installed, so the filter finds a base for each grid it watches.
        listWidths_.insert(g, g->width());
        g->installEventFilter(this);
    }
}

// Serves two sets of watched grids: list grids for resizing and the editor's grids for keys. A
// resize is passed on after the columns are adjusted, while a handled key is consumed by returning
// true, so that the grid does not type it as well.
bool TtolidForm::eventFilter(QObject *watched, QEvent *event)
{
    // The cast pointer is used here just as a lookup key; the object is worked with as a table
    // only after it has been found among the recorded grids.
    if (event->type() == QEvent::Resize && listWidths_.contains(static_cast<const QTableView *>(watched))) {
        auto *g = static_cast<QTableView *>(watched);
        // At a resize event the widget already has its new width, so the stored one gives the
        // change: from 900 to 1000 the columns share 100, and 1000 becomes the next base.
        FormLayouts::shareWidthChange(g, g->width() - listWidths_.value(g));
        listWidths_.insert(g, g->width());
    }
    if (event->type() == QEvent::KeyPress && (watched == materialsGrid || watched == peopleGrid)) {
        auto *g = static_cast<QTableWidget *>(watched);
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        const bool materials = g == materialsGrid;
        // Both are -1 when the grid has no current cell.
        const int r = g->currentRow(), col = g->currentColumn();
        if (key == Qt::Key_Insert) {
            // A material row starts at its goods code; a person row is chosen in the persons list.
            if (materials)
                act([this] {
                    // The added row becomes the last one, and naming it as the focus inside the
                    // same step lets the refresh callback put the cursor there.
                    controller.addMaterial();
                    controller.focused = QStringLiteral("materialsGrid");
                    controller.focusedRow = int(controller.materials.size()) - 1;
                });
            else
                act([this] { controller.pickPerson(int(controller.people.size()), {}); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            act([this, materials, r] { materials ? controller.removeMaterial(r) : controller.removePerson(r); });
            return true;
        }
        // Enter past a row with no goods (its warehouse) or no person (its description) leaves the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && r >= 0) {
            // The size test comes first, so at() is not reached with a row past the end. Enter in
            // the warehouse column of a row whose goods code is 0 moves on to the persons' grid;
            // with a code present the key goes on to the handling below.
            if (materials && col == 7 && (r >= controller.materials.size() || controller.materials.at(r).goods == 0)) {
                peopleGrid->setFocus();
                return true;
            }
            // The same rule for the description column of a row without a person, where the next
            // stop is the save button.
            if (!materials && col == 4 && (r >= controller.people.size() || controller.people.at(r).person == 0)) {
                named(QStringLiteral("btnSave"))->setFocus();
                return true;
            }
        }
        // "+" opens the picker of a code cell and is typed nowhere; a letter opens the goods or
        // persons picker from that letter.
        const QString typed = press->text();
        const QString column = (materials ? kMaterialColumns : kPersonColumns).value(col);
        // Without a current row the index after the last one is used, the same index Insert passes
        // to pickPerson() for a new person.
        const int at = r < 0 ? int(materials ? controller.materials.size() : controller.people.size()) : r;
        if (typed == QLatin1String("+")) {
            openPicker(g, at, col, {});
            return true;
        }
        // The warehouse column is not included, so a letter there opens nothing and is stopped by
        // the digit rule below.
        if (typed.size() == 1 && typed.at(0).isLetter() && (column == QLatin1String("goods") || column == QLatin1String("person"))) {
            openPicker(g, at, col, typed);
            return true;
        }
        // Codes take digits; quantities digits and ".".
        const bool code = column == QLatin1String("goods") || column == QLatin1String("warehouse") || column == QLatin1String("person");
        const bool amount = column == QLatin1String("meg") || column == QLatin1String("meg2") || column == QLatin1String("price");
        // A printable character that does not fit is swallowed: "x" in meg, or "." in a warehouse
        // code. "." in meg passes, and so do control keys such as Enter, whose text is not
        // printable. The description is neither a code nor an amount and takes any text.
        if (typed.size() == 1 && typed.at(0).isPrint() && (code || amount)
            && !(typed.at(0).isDigit() || (amount && typed == QLatin1String("."))))
            return true;
    }
    return TBoundForm::eventFilter(watched, event);
}

// Rebuilds both editor grids from the controller's materials and people, so whatever the
// controller changed after a typed cell, such as a looked-up name, appears here.
void TtolidForm::fillEditorGrids()
{
    // Marks the item changes below as the form's own, so the typing handlers do not send them back
    // to the controller. It has to be cleared before any return added to this method.
    filling_ = true;
    materialsGrid->setRowCount(int(controller.materials.size()));
    for (int r = 0; r < controller.materials.size(); ++r) {
        const Ttolid::Material &m = controller.materials.at(r);
        // Codes and quantities of 0 are written as empty text, so a newly added row shows just its
        // number. The order of the cells has to match the titles and kMaterialColumns.
        const QStringList cells{QString::number(r + 1), m.goods ? QString::number(m.goods) : QString(), m.name, quantity(m.meg), m.unit,
                                quantity(m.meg2), m.unit2, m.warehouse ? QString::number(m.warehouse) : QString(), m.warehouseName};
        for (int col = 0; col < cells.size(); ++col)
            materialsGrid->setItem(r, col, cell(cells.at(col), !kMaterialColumns.value(col).isEmpty()));
    }
    peopleGrid->setRowCount(int(controller.people.size()));
    for (int r = 0; r < controller.people.size(); ++r) {
        const Ttolid::Person &p = controller.people.at(r);
        // A zero price is left blank in the same way as a missing person code.
        const QStringList cells{QString::number(r + 1), p.person ? QString::number(p.person) : QString(), p.name,
                                p.price.isZero() ? QString() : p.price.toString(), p.sharh};
        for (int col = 0; col < cells.size(); ++col)
            peopleGrid->setItem(r, col, cell(cells.at(col), !kPersonColumns.value(col).isEmpty()));
    }
    filling_ = false;
}

// Returns a closure for bindKey() that asks the controller's enabled() at each key press, not when
// the key is bound. The button name is copied into the closure, and a disabled button makes the
// key do nothing.
std::function<void()> TtolidForm::whenEnabled(const char *button, void (Ttolid::*step)())
{
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}
