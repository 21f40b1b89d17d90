// The invoice view's goods search panel (floating over the invoice, as the cashier expects it at
// the barcode box), its result grid and keys, and the quick strip's price list.
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/values/Amounts.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/factor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTableWidget>

void TfactorForm::bindQuickEntry()
{
    // The search panel leaves the window's layout and floats 170 pixels from the top.
    QWidget *search = named(QStringLiteral("SearchKala_PNL"));
    for (QLayout *l : findChildren<QLayout *>())
        l->removeWidget(search);
    search->setParent(this);
    search->setAutoFillBackground(true);
    search->raise();
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("لیست کالای جستجو شده"));
    DBGridEh1->setColumnCount(4);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام کالا"), QStringLiteral("موجودي"), QStringLiteral("ف جزئي")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setMinimumSectionSize(40);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const auto choose = [this] {
        act([this] {
            controller.searchRow = DBGridEh1->currentRow();
            controller.Select_BTNClick();
        });
    };
    bindWidgetKey(DBGridEh1, Qt::Key_Return, choose);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, choose);
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) { controller.searchRow = row; });
    for (QWidget *w : {static_cast<QWidget *>(DBGridEh1), named(QStringLiteral("SearchKala_EDT"))})
        bindWidgetKey(w, Qt::Key_F12, [this] { act(&Tfactor::SearchKala_F12); });
    // Down from the search box goes into the results.
    bindWidgetKey(named(QStringLiteral("SearchKala_EDT")), Qt::Key_Down, [this] {
        if (DBGridEh1->rowCount() > 0) {
            DBGridEh1->setFocus();
            DBGridEh1->setCurrentCell(0, 1);
        }
    });
    bindWidgetKey(Barcode, Qt::Key_F9, [this] { act(&Tfactor::ShowGoodsSearch); });
    // A level chosen in the strip's price list.
    auto *price = static_cast<QComboBox *>(named(QStringLiteral("gey_")));
    connect(price, &QComboBox::activated, this, [this](int index) { act([this, index] { controller.gey_Choose(index); }); });
    connect(price->lineEdit(), &QLineEdit::textEdited, this, [this, price](const QString &text) {
        // Digits and one "." with flag 256; nothing without it.
        const bool may = Permissions::allowed(kFlag256SalesCanChangePriceSaleGoods);
        if (!text.isEmpty() && !Tfactor::gey_KeyPress(text.back(), text.chopped(1), may))
            price->lineEdit()->setText(text.chopped(1));
    });
    connect(price->lineEdit(), &QLineEdit::editingFinished, this, [this] { act(&Tfactor::gey_Change); });
    // The strips' number boxes keep a number's width, so each strip is one row of the window.
    for (const char *box : {"cod_k", "meg", "edtcodanbar", "Edttakhfifforosh", "edtcodranande", "Taf2D_edt", "MablaghDolar_EDT",
                            "edtdriver", "edtCarNo", "vaznmashinbabar", "vaznmashinbedonbar", "vaznkh_edi", "zarib", "edtHazRanande",
                            "gey_"})
        if (QWidget *w = named(QString::fromLatin1(box))) {
            w->setMaximumWidth(qstrcmp(box, "gey_") == 0 || qstrcmp(box, "edtCarNo") == 0 ? 130 : 90);
            // Beside its caption, not at the far end of a wider cell.
            for (QLayout *cell : findChildren<QLayout *>())
                if (cell->indexOf(w) >= 0)
                    cell->setAlignment(w, Qt::AlignLeading | Qt::AlignVCenter);
        }
    afterRefresh_ << [this] { refreshQuickEntry(); };
}

void TfactorForm::refreshQuickEntry()
{
    const Tfactor &c = controller;
    QWidget *search = named(QStringLiteral("SearchKala_PNL"));
    if (search->isVisible()) {
        const int w = std::min(720, width() - 40);
        search->setGeometry((width() - w) / 2, 170, w, std::min(380, height() - 200));
        search->raise();
    }
    if (DBGridEh1->rowCount() != c.Kala_QUR.size() || !search->isVisible()) {
        DBGridEh1->setRowCount(int(c.Kala_QUR.size()));
    }
    for (int row = 0; row < c.Kala_QUR.size(); ++row) {
        const GoodsSearch::Found &g = c.Kala_QUR.at(row);
        const QStringList cells = {QString::number(g.code), g.name, QString::number(g.stock, 'g', 15), TAmounts::vel(g.gey.toString())};
        for (int col = 0; col < cells.size(); ++col) {
            if (!DBGridEh1->item(row, col))
                DBGridEh1->setItem(row, col, new QTableWidgetItem);
            DBGridEh1->item(row, col)->setText(cells.at(col));
        }
    }
    if (!c.Kala_QUR.isEmpty() && DBGridEh1->currentRow() != c.searchRow) {
        const QSignalBlocker blocker(DBGridEh1);
        DBGridEh1->setCurrentCell(std::clamp(c.searchRow, 0, int(c.Kala_QUR.size()) - 1), 1);
    }
}
