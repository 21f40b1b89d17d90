/*
 * Shows the transfer list in a grid and ties its buttons and keys to the controller's handlers.
 * The current row travels both ways: a click in the grid sets the controller's row, and after a
 * refresh the controller's row is selected in the grid.
 */
#include "treasury/paid/transfers/Thav_pForm.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QTableView>

Thav_pForm::Thav_pForm(Thav_p &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Thav_p;
    setObjectName(QStringLiteral("hav_p"));
    setWindowTitle(QStringLiteral(" حواله پرداختي"));
    resize(900, 560);
    grid = makeListGrid(this, &c.rows);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    sortByTitles(*grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    build({
        widget("DBGrid1", grid).tall(1).wide(1),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn3", QStringLiteral("F3 بازبيني"), &C::BitBtn3Click).key(Qt::Key_F3).bar(),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::BitBtn2Click).key(Qt::Key_F4).bar(),
        button("BitBtn4", QStringLiteral("F5 حذف"), &C::BitBtn4Click).key(Qt::Key_F5).bar(),
        button("BitBtn7", QStringLiteral("Esc خروج"), [this](C &) { close(); }).key(Qt::Key_Escape).bar(),
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        // Row changes that arise while the form is busy are not taken as the user's choice, so
        // they can't overwrite the controller's row.
        if (!busy())
            controller.setCurrentRow(at.row());
    });
    afterRefresh_ << [this] {
        // An empty list has row -1, which must not reach the model as an index.
        if (controller.row >= 0 && controller.row < controller.rows.rowCount())
            grid->setCurrentIndex(controller.rows.index(controller.row, 0));
    };
}

void Thav_pForm::FormShow()
{
    // The rows are read before the base class shows the form.
    controller.FormShow();
    TBoundForm::FormShow();
}
