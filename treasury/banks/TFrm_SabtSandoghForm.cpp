/*
 * Shows the cash box editor's fields and buttons, bound to the controller's members, and copies
 * its currency rows into a display grid. Each refresh sets the locks on the number and name again
 * and rebuilds the grid, so the controller stays the one source of what is shown.
 */
#include "treasury/banks/TFrm_SabtSandoghForm.h"

#include "core/db/LookupServices.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

TFrm_SabtSandoghForm::TFrm_SabtSandoghForm(TFrm_SabtSandogh &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TFrm_SabtSandogh;
    setObjectName(QStringLiteral("Frm_SabtSandogh"));
    setWindowTitle(QStringLiteral("ثبت صندوق"));
    resize(620, 460);
    grid = new QTableWidget(0, 7, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("شرح"), QStringLiteral("ماهیت اول دوره"),
                                     QStringLiteral("کد ارز"), QStringLiteral("نام اراز"), QStringLiteral("مانده ارز"),
                                     QStringLiteral("قیمت ارز")});
    grid->horizontalHeader()->setStretchLastSection(true);
    // Typing in cells is off because they are copies: the next refresh would overwrite the text,
    // and nothing here carries it back to the controller.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    build({
        edit("cod", &C::cod).caption(QStringLiteral("کد صندوق")),
        edit("name", &C::name, 100).caption(QStringLiteral("نام صندوق")),
        edit("opening", &C::opening, 18).caption(QStringLiteral("موجودي اول دوره")).exit(&C::refreshBalances),
        edit("current", &C::current).flags(bound::ReadOnly).caption(QStringLiteral("مانده فعلي صندوق")),
        text("currencyCaption", QStringLiteral("اول دوره ارزی")).span(2),
        text("currencyBalance", QStringLiteral("مانده حساب ارزی")).span(2),
        widget("grid", grid).span(2).tall(1),
        edit("total", &C::total).flags(bound::ReadOnly).caption(QStringLiteral("جمع ارزی")),
        button("btnSave", QStringLiteral("ثبت  F2"), &C::save).key(Qt::Key_F2).bar(),
        button("btnExit", QStringLiteral("خروج   Esc"), [this](C &) { reject(); }).bar(),
    });
    afterRefresh_ << [this] {
        for (const char *box : {"cod", "name"})
            static_cast<QLineEdit *>(named(QString::fromLatin1(box)))->setReadOnly(controller.readOnly(QString::fromLatin1(box)));
        fillGrid();
    };
    onShow_ = [this] { controller.FormShow(); };
    // This has to stay last, since the hook it relies on looks up boxes that build() creates.
    refresh();
}

void TFrm_SabtSandoghForm::fillGrid()
{
    // Changing the row count drops surplus rows, and setItem() replaces and deletes the item
    // already in a cell, so refilling leaves nothing behind.
    const QList<CashBoxCurrencyRow> &rows = controller.currency;
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CashBoxCurrencyRow &c = rows.at(r);
        // The cells follow the order of the seven header labels. The first is the row's position
        // counted from 1, not a stored id.
        const QStringList cells{QString::number(r + 1), c.sharh, c.nature, QString::number(c.codeArz), c.nameArz, c.amount,
                                TLookupServices::delv(c.rate.toString())};
        for (int col = 0; col < cells.size(); ++col)
            grid->setItem(r, col, new QTableWidgetItem(cells.at(col)));
    }
}
