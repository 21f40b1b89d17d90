/*
 * Lays out the cash box list as a table of bound widgets and sends each command to the controller,
 * which holds the rows and the current row. Selection changes go from the grid to the controller,
 * and the refresh hook brings the controller's row and hidden columns back to the grid. Printing
 * is completed here, from the grid.
 */
#include "treasury/banks/TFrm_ListSandoghForm.h"

#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "reports/ListReport.h"
#include "reports/Report.h"

#include <QHeaderView>
#include <QTableView>

TFrm_ListSandoghForm::TFrm_ListSandoghForm(TFrm_ListSandogh &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TFrm_ListSandogh;
    setObjectName(QStringLiteral("Frm_ListSandogh"));
    setWindowTitle(QStringLiteral("ليست صندوق ها"));
    resize(560, 400);
    grid = makeListGrid(this, &c.rows);
    sortByTitles(*grid);
    showAmountColumns(grid, {4, 6});
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    build({
        widget("grid", grid).tall(1),
        label("footer", &C::footer),
        button("btnNew", QStringLiteral("F2 جديد"), &C::newBox).bar(),
        button("btnReview", QStringLiteral("F3 بازبيني"), &C::reviewBox).bar(),
        button("btnEdit", QStringLiteral("F4 اصلاح"), &C::editBox).bar(),
        button("btnDelete", QStringLiteral("F5 حذف"), &C::deleteBox).bar(),
        button("btnPrint", QStringLiteral("چاپ F7"), [this](C &) { print(); }).bar(),
        button("btnExit", QStringLiteral("Esc خروج"), [this](C &) { reject(); }).bar(),
    });
    bindKey(Qt::Key_F2, whenEnabled("btnNew", &C::newBox));
    bindKey(Qt::Key_F3, whenEnabled("btnReview", &C::reviewBox));
    bindKey(Qt::Key_F4, whenEnabled("btnEdit", &C::editBox));
    bindKey(Qt::Key_F5, whenEnabled("btnDelete", &C::deleteBox));
    // print() belongs to the view and not to the controller, so this key can't go through
    // whenEnabled and makes the same test itself.
    bindKey(Qt::Key_F7, [this] {
        if (controller.enabled(QStringLiteral("btnPrint")))
            print();
    });
    connect(grid, &QTableView::doubleClicked, this, [this] {
        act(&C::pick);
        // A pick ends the picker with its own result.
        if (controller.closed && controller.test_show == 10)
            done(10);
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setCurrentRow(at.row());
    });
    afterRefresh_ << [this] {
        for (int col = 0; col < controller.rows.columnCount(); ++col)
            grid->setColumnHidden(col, !controller.columnShown(col));
        // Column 2 is looked up by its present place, so repeated refreshes leave it in front: the
        // first moves 2 to 0, later ones 0 to 0. A fixed 2 would bring column 1 forward on the
        // second refresh.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(2), 0);
        if (controller.row >= 0 && controller.row < controller.rowCount())
            grid->setCurrentIndex(controller.rows.index(controller.row, 0));
    };
    onShow_ = [this] { controller.FormShow(); };
}

std::function<void()> TFrm_ListSandoghForm::whenEnabled(const char *button, void (TFrm_ListSandogh::*step)())
{
    // The button is asked for its state at each key press, not when the key is bound.
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}

void TFrm_ListSandoghForm::print()
{
    // A false from the controller ends the command before any report is built.
    if (!controller.print())
        return;
    report::ListReport list;
    list.title = windowTitle();
    list.setRowsFromView(*grid);
    report::Report r;
    list.buildInto(r);
    r.showPreview(this);
}
