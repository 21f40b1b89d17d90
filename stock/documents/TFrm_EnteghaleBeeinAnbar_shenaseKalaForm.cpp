/*
 * Shows the identifier dialog, with the document's goods on one side and the identifier rows of
 * the current goods on the other, and the smaller window that picks identifiers from stock. In the
 * dialog, selections and edits are passed to the controller, and refreshGrids redraws both grids
 * from its lists. Two lists translate grid positions: rowIds_ gives the work table ID of a row,
 * columns_ the field name of a column. Both must match what is on screen, and filling_ is set
 * during a redraw so that the grids' own signals are not taken for user input.
 */
#include "stock/documents/TFrm_EnteghaleBeeinAnbar_shenaseKalaForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

// The parent owns the grid. The identifier grid starts from this too, but its selection behaviour
// and edit triggers are loosened afterwards, leaving each cell's flags to decide what can be
// edited.
QTableWidget *readOnlyGrid(QWidget *parent, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Creates the item on first use and reuses it later. Changing its text or flags makes the table
// emit itemChanged, so on a grid that listens to that signal filling_ must be set before the call.
void setCell(QTableWidget *g, int row, int column, const QString &text, bool editable)
{
    auto *item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setText(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

}

// The columns are laid out once, here, so the controller's definitions must be loaded before the
// window is created.
TFrm_EnteghaleBeeinAnbar_shenaseKalaForm::TFrm_EnteghaleBeeinAnbar_shenaseKalaForm(TFrm_EnteghaleBeeinAnbar_shenaseKala &c, QWidget *parent)
    : TBoundForm(c, parent)
{
    using C = TFrm_EnteghaleBeeinAnbar_shenaseKala;
    setObjectName(QStringLiteral("Frm_EnteghaleBeeinAnbar_shenaseKala"));
    setWindowTitle(c.caption);
    resize(1100, 560);
    kalaList = readOnlyGrid(this, {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("تعداد"), QStringLiteral("کد انبار")});
    const int widths[] = {60, 150, 60, 60};
    for (int col = 0; col < 4; ++col)
        kalaList->setColumnWidth(col, widths[col]);
    kalaList->setMinimumWidth(345);
    // columns_ and titles grow in step, but the last two titles, stock and remainder, get no entry
    // in columns_. With one date shown in both calendars, columns_ holds 4 names and the grid has
    // 6 columns; 4 and 5 are display only.
    columns_ << QStringLiteral("megdar") << QStringLiteral("comment");
    QStringList titles{c.isResidAnbar ? QStringLiteral("تعداد ورودی") : QStringLiteral("تعداد  خروجی"), QStringLiteral("توضیحات")};
    for (const identifier_columns::Definition &d : c.definitions) {
        columns_ << d.work();
        titles << d.title();
        if (d.date && d.exchange) {
            columns_ << d.shown();
            titles << d.shownTitle();
        }
    }
    titles << QStringLiteral("تعداد موجود") << QStringLiteral("مانده");
    dbgListShenase = readOnlyGrid(this, titles);
    dbgListShenase->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgListShenase->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    build({
        text("kalaCaption", QStringLiteral("کالاهاي ثبت شده")).at(0, 0),
        widget("kalaList", kalaList).at(1, 0).tall(1),
        widget("dbgListShenase", dbgListShenase).at(0, 1, 2, 1).wide(3),
        button("btnAdd", QStringLiteral("افزودن"), &C::addClick).at(2, 1),
        button("btnDelete", QStringLiteral("حذف"), &C::removeClick).beside("btnAdd"),
        button("save_btn", QStringLiteral("ثبت F2"), &C::save_btnClick).key(Qt::Key_F2).bar(),
        button("btnCloseForm", QStringLiteral("خروج Esc"), &C::btnCloseFormClick).key(Qt::Key_Escape).bar(),
    });
    // Moving between cells of the same row does not select the goods again.
    connect(kalaList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!filling_ && row != previous)
            act([this, row] { controller.selectGoods(row); });
    });
    // value() returns 0 for a row outside the list, so losing the current cell leaves currentRow
    // at 0, meaning no stored row.
    connect(dbgListShenase, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!filling_)
            controller.currentRow = rowIds_.value(row);
    });
    connect(dbgListShenase, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_ || item->column() >= columns_.size())
            return;
        // The ID, column name and text are copied before act(), so the call does not depend on the
        // item. The blank last row of a receipt has ID 0, which editCell takes as a request for a
        // new row.
        const int id = rowIds_.value(item->row());
        const QString column = columns_[item->column()], text = item->text();
        act([this, id, column, text] { controller.editCell(id, column, text); });
    });
    bindWidgetKey(dbgListShenase, Qt::Key_Delete, [this] { act(&C::removeClick); });
    bindWidgetKey(dbgListShenase, Qt::Key_Plus, [this] {
        // "+" adds from stock in every mode, a receipt's too (its pick does not test the stock).
        if (controller.enabled(QStringLiteral("btnAdd")))
            act(&C::addClick);
    });
    // The title is read again on showing, so a caption set after construction still appears.
    onShow_ = [this] { setWindowTitle(controller.caption); };
    afterRefresh_ << [this] { refreshGrids(); };
}

// Redraws both grids from the controller and rebuilds rowIds_ along with the rows. The current
// cells are set while filling_ is still on; otherwise placing the cursor would call selectGoods or
// overwrite currentRow.
void TFrm_EnteghaleBeeinAnbar_shenaseKalaForm::refreshGrids()
{
    filling_ = true;
    kalaList->setRowCount(int(controller.kalaList.size()));
    for (int r = 0; r < controller.kalaList.size(); ++r) {
        const auto &g = controller.kalaList[r];
        const QStringList cells{QString::number(g.CodeKala), g.NameKala, QString::number(g.Megdar), QString::number(g.CodeAnbar)};
        for (int col = 0; col < cells.size(); ++col)
            setCell(kalaList, r, col, cells[col], false);
    }
    if (controller.currentGoods >= 0)
        kalaList->setCurrentCell(controller.currentGoods, 0);
    const QList<TFrm_EnteghaleBeeinAnbar_shenaseKala::Row> rows = controller.rows();
    // A receipt line takes a new row at the end.
    const int extra = controller.isResidAnbar && controller.currentGoods >= 0 ? 1 : 0;
    // A receipt line with 3 stored rows gets 4 grid rows, the last one blank.
    dbgListShenase->setRowCount(int(rows.size()) + extra);
    rowIds_.clear();
    for (int r = 0; r < rows.size() + extra; ++r) {
        const bool blank = r >= rows.size();
        const TFrm_EnteghaleBeeinAnbar_shenaseKala::Row row = blank ? TFrm_EnteghaleBeeinAnbar_shenaseKala::Row{} : rows[r];
        rowIds_ << row.ID;
        for (int col = 0; col < columns_.size(); ++col) {
            const QString &name = columns_[col];
            // Quantity and comment are fields of the row itself; the identifier columns come from
            // its values map, where a missing name gives an empty cell.
            const QString text = name == QLatin1String("megdar") ? (blank ? QString() : QString::number(row.Megdar))
                                 : name == QLatin1String("comment") ? row.Comment
                                                                    : row.values.value(name);
            // tiedColumns holds work columns only, so an other-calendar column is looked up
            // without its "show" ending: dateexpire3_sh_miladishow is tied when
            // dateexpire3_sh_miladi is.
            const bool tied = controller.tiedColumns.contains(name)
                              || (name.endsWith(QLatin1String("show")) && controller.tiedColumns.contains(name.chopped(4)));
            // The comment can be edited on stored rows of any document, quantity and tied
            // identifiers only on a receipt. In the blank row just the quantity is open, so a new
            // row starts with its quantity and takes its identifiers once stored.
            const bool editable = name == QLatin1String("comment") ? !blank
                                  : controller.isResidAnbar && (name == QLatin1String("megdar") || (tied && !blank));
            setCell(dbgListShenase, r, col, text, editable);
        }
        setCell(dbgListShenase, r, int(columns_.size()), blank ? QString() : QString::number(row.Mogodi), false);
        setCell(dbgListShenase, r, int(columns_.size()) + 1, blank ? QString() : QString::number(row.Mandeh), false);
    }
    // Titles of the identifiers the current goods carries stand out.
    for (int col = 2; col < columns_.size(); ++col)
        if (QTableWidgetItem *h = dbgListShenase->horizontalHeaderItem(col)) {
            const QString &name = columns_[col];
            const bool tied = controller.tiedColumns.contains(name)
                              || (name.endsWith(QLatin1String("show")) && controller.tiedColumns.contains(name.chopped(4)));
            h->setForeground(palette().color(tied ? QPalette::Highlight : QPalette::Mid));
        }
    // The cursor is found again by ID, since adding or removing rows shifts positions. On a
    // receipt a currentRow of 0 matches the blank row. currentColumn() is -1 while no cell is
    // current, hence the lower bound of 0.
    const int at = int(rowIds_.indexOf(controller.currentRow));
    if (at >= 0)
        dbgListShenase->setCurrentCell(at, std::max(0, dbgListShenase->currentColumn()));
    filling_ = false;
}

// A controller that is already closed is not asked again; otherwise FormCloseQuery can refuse and
// the window stays open. unwire() comes after that test, so a refused close leaves the window
// connected.
void TFrm_EnteghaleBeeinAnbar_shenaseKalaForm::closeEvent(QCloseEvent *event)
{
    if (!controller.closed && !controller.FormCloseQuery()) {
        event->ignore();
        return;
    }
    unwire();
    TBoundForm::closeEvent(event);
}

// Fills the grid once, in the constructor, so definitions, rows and MaxMegdar must be set on the
// controller beforehand.
IdentifierStockPickForm::IdentifierStockPickForm(IdentifierStockPick &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = IdentifierStockPick;
    setObjectName(QStringLiteral("Frm_mojodi_shenaseKala"));
    setWindowTitle(QStringLiteral("گزارش موجودی شناسه کالا"));
    resize(760, 420);
    QStringList titles;
    for (const identifier_columns::Definition &d : c.definitions)
        titles << d.title();
    titles << QStringLiteral("تعداد موجود");
    DBGrid1 = readOnlyGrid(this, titles);
    for (int r = 0; r < c.rows.size(); ++r) {
        DBGrid1->insertRow(r);
        // Values are looked up by stored() here, not by work() as in the dialog, because the
        // pick's rows are keyed by the stored column.
        for (int col = 0; col < c.definitions.size(); ++col)
            setCell(DBGrid1, r, col, c.rows[r].values.value(c.definitions[col].stored()), false);
        setCell(DBGrid1, r, int(c.definitions.size()), QString::number(c.rows[r].Mogodi), false);
    }
    // The preselected row is set before currentCellChanged is connected below, so it is not
    // written back to the controller.
    if (c.current >= 0)
        DBGrid1->setCurrentCell(c.current, 0);
    auto *maximum = new QLabel(QStringLiteral("حداکثر تعداد قابل انتخاب: ") + QString::number(c.MaxMegdar), this);
    // Return in the quantity field selects, as the button does. Leaving with Escape sets closed
    // alone and does not touch accepted, which is how a cancelled pick differs from a made one.
    build({
        widget("DBGrid1", DBGrid1).at(0, 0).tall(1),
        edit("edtMeghdar", &C::edtMeghdar, 9).caption(QStringLiteral("تعداد")).at(1, 0).on(Qt::Key_Return, &C::select_btnClick),
        widget("lbl_max_meghdar", maximum).beside("edtMeghdar"),
        button("select_btn", QStringLiteral("انتخاب "), &C::select_btnClick).bar(),
        button("btnCloseForm", QStringLiteral("خروج Esc"), [](C &c) { c.closed = true; }).key(Qt::Key_Escape).bar(),
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { controller.current = row; });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { act(&C::select_btnClick); });
    // Return in the grid only moves on to the quantity, where a second Return selects; a double
    // click selects at once with the quantity already entered.
    bindWidgetKey(DBGrid1, Qt::Key_Return, [this] { named(QStringLiteral("edtMeghdar"))->setFocus(); });
}
