/*
 * Builds the dialog's window and redraws its grid from the controller. The constructor binds
 * labels to the controller's texts and buttons to its commands, then puts a callback on
 * afterRefresh_ that runs refreshRows. That method copies controller.rows into the item model and
 * adds a footer row. controller.currentRow travels both ways: choosing a grid row stores its id
 * there, and refreshRows reads it to put the selection back after a rebuild.
 */
#include "treasury/paid/purchasepay/Tp_chekForm.h"

#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The list is indexed by va, so its order must follow the row kinds 0 to 4; a va outside it, such
// as 5 or -1, gives an empty text.
QString kindText(int va)
{
    static const QStringList kinds{QStringLiteral("صادره"), QStringLiteral("وارده"), QStringLiteral("حواله"), QStringLiteral("چک صادره"),
                                   QStringLiteral("خرج چک")};
    return va >= 0 && va < kinds.size() ? kinds[va] : QString();
}

}

Tp_chekForm::Tp_chekForm(Tp_chek &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("p_chek"));
    setWindowTitle(QStringLiteral("پرداخت چك"));
    // Clears the flag an earlier Close_btnClick may have left on the same controller.
    c.closed = false;
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("ParDetail_dbg"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rows_ = new QStandardItemModel(this);
    grid_->setModel(rows_);
    build({
        widget("ParDetail_dbg", grid_).tall(1),
        panel("footer", QString()).flags(bound::Plain),
        label("gamp", &Tp_chek::gampText).caption(QStringLiteral("جمع")).in("footer").at(0, 0),
        label("g_fa", &Tp_chek::g_fa).in("footer").at(0, 2, 1, 3),
        label("Panel26", &Tp_chek::Panel26).in("footer").at(0, 5),
        button("IssueCheque_btn", QStringLiteral("F6 صدور چک پرداختي"), &Tp_chek::IssueCheque).key(Qt::Key_F6).bar(),
        button("SpendCheque_btn", QStringLiteral("F7 خرج كردن چك وارده"), &Tp_chek::SpendReceivedCheques).key(Qt::Key_F7).bar(),
        button("Transfer_btn", QStringLiteral("F8 حواله پرداختي بانكي"), &Tp_chek::PayTransfer).key(Qt::Key_F8).bar(),
        button("Delete_btn", QStringLiteral("F5  حذف سند جاري"), &Tp_chek::Delete_btnClick).key(Qt::Key_F5).bar(),
        button("Edit_btn", QStringLiteral("اصلاح سندجاري  F4"), &Tp_chek::Edit_btnClick).key(Qt::Key_F4).bar(),
        button("Close_btn", QStringLiteral("Esc  تائيد و خروج"), &Tp_chek::Close_btnClick).key(Qt::Key_Escape).bar(),
    });
    // Connected after setModel, because setModel gives the view a new selection model. An invalid
    // index leaves currentRow as it was.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (index.isValid())
            controller.currentRow = rows_->item(index.row(), 0)->data(Qt::UserRole).toInt();
    });
    afterRefresh_ << [this] {
        refreshRows();
        if (QWidget *spend = named(QStringLiteral("SpendCheque_btn")); spend && !controller.enabled(QStringLiteral("SpendCheque_btn")))
            spend->setToolTip(WaitingForms::hint());
    };
    setMinimumSize(1150, 420);
}

void Tp_chekForm::refreshRows()
{
    // clear() drops the header items together with the rows, so the labels are set again on each
    // rebuild.
    rows_->clear();
    rows_->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("نوع سند"), QStringLiteral("شماره سند"), QStringLiteral("تاريخ"),
                                      QStringLiteral("شماره چک / حواله"), QStringLiteral("شماره حساب"), QStringLiteral("نام بانک"),
                                      QStringLiteral("نام شعبه / بانگ گيرنده"), QStringLiteral("مبلغ"), QStringLiteral("مدت")});
    int currentIndex = -1;
    for (const ParDetailRow &r : std::as_const(controller.rows)) {
        // The cells must keep the order of the header labels. For a transfer (va 2) the account
        // number is masked and the branch column shows the receiving bank instead.
        QList<QStandardItem *> cells;
        for (const QString &text : {QString::number(r.ID), kindText(r.va), QString::number(r.Code_), r.Date_, r.Nchek,
                                    r.va == 2 ? QStringLiteral("**********") : r.Num_h, r.BankName, r.va == 2 ? r.Bank2 : r.Shobe,
                                    TAmounts::vel1(r.Mab.toString()), QString::number(r.Days)})
            cells << new QStandardItem(text);
        // The id kept here is what the selection handler reads back into controller.currentRow.
        cells.first()->setData(r.ID, Qt::UserRole);
        // Read before the append, rowCount() is the index this row is about to take.
        if (r.ID == controller.currentRow)
            currentIndex = rows_->rowCount();
        rows_->appendRow(cells);
    }
    // The footer row: the count and the sum.
    QList<QStandardItem *> footer;
    // Ten cells for the ten columns, the sum under the amount in column 8. The invoice's own cash,
    // naghd, is not part of it.
    for (int i = 0; i < 10; ++i)
        footer << new QStandardItem(i == 0 ? QString::number(controller.rows.size())
                                    : i == 8 ? TAmounts::vel1((controller.SumChek + controller.SumHavale).toString())
                                             : QString());
    for (QStandardItem *cell : footer)
        cell->setSelectable(false);
    rows_->appendRow(footer);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // When currentRow matches no row, as after a removal sets it to 0, the last document is
    // chosen: with three rows, index 2. The footer at index 3 is passed over.
    if (currentIndex < 0 && !controller.rows.isEmpty())
        currentIndex = int(controller.rows.size()) - 1;
    if (currentIndex >= 0) {
        grid_->setCurrentIndex(rows_->index(currentIndex, 0));
        controller.currentRow = controller.rows[currentIndex].ID;
    }
}
