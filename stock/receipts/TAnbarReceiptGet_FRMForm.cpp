/*
 * Builds the receipt editor's window and keeps its line grid in step with the controller. Header
 * boxes are bound to controller fields by declaration, while the grid is handled by hand:
 * refreshLines writes the controller's lines into cells, and cellLeft carries an edited cell back
 * through updateLine. Both match a grid row to a line by its position in lines(), so the grid must
 * not be sorted or reordered on its own. filling_ separates the two directions, keeping cells
 * written by the program from being taken for user edits.
 */
#include "stock/receipts/TAnbarReceiptGet_FRMForm.h"

#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/values/NumberText.h"
#include "stock/receipts/PurchaseInvoicePick.h"

#include <QHeaderView>
#include <QTableWidget>

namespace receipt_view {
// Grid columns: the line's fields the user types, in order.
enum Column { Row = 0, Warehouse, Goods, Meg2, Meg1, Cost, Amount, Comment, Count };
// One permission governs both the price and the amount, since an amount beside its quantity would
// give the price away.
constexpr int kPricesFlag = 1284;
}

TAnbarReceiptGet_FRMForm::TAnbarReceiptGet_FRMForm(TAnbarReceiptGet_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TAnbarReceiptGet_FRM;
    namespace rv = receipt_view;
    setObjectName(QStringLiteral("AnbarReceiptGet_FRM"));
    setWindowTitle(QStringLiteral("ثبت رسيد انبار"));
    resize(900, 600);
    DBGrid1 = new QTableWidget(0, rv::Count, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("کد انبار"), QStringLiteral("کد کالا"),
                                        QStringLiteral("مقدار 2"), QStringLiteral("مقدار 1"), QStringLiteral("قيمت"),
                                        QStringLiteral("مبلغ"), QStringLiteral("توضيحات")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    const bool twoUnits = session().SoftwareType == 1 || session().SoftwareType == 2;
    // Hiding a column leaves the positions unchanged, so the Column values stay valid in cellLeft
    // and refreshLines.
    DBGrid1->setColumnHidden(rv::Meg2, !twoUnits);
    DBGrid1->setColumnHidden(rv::Cost, !Permissions::allowed(rv::kPricesFlag));
    DBGrid1->setColumnHidden(rv::Amount, !Permissions::allowed(rv::kPricesFlag));
    // Adds a line with all fields at their defaults, so both codes show as blank cells until the
    // user types them.
    const auto newLine = [](C &c) { c.appendLine({}); };
    const auto deleteLine = [this](C &c) {
        // currentRow is -1 when no cell is current, and the check below then makes the button do
        // nothing. The id is looked up in a fresh lines(), because the grid itself stores no ids.
        const int row = DBGrid1->currentRow();
        const QList<C::Line> lines = c.lines();
        if (row >= 0 && row < lines.size())
            c.deleteLine(lines[row].id);
    };
    build({
        panel("Panel1").at(0, 0),
        edit("IDNumber", &C::IDNumber, 4).flags(bound::Digits).caption(QStringLiteral("شماره")).in("Panel1"),
        edit("Date", &C::Date, 10).caption(QStringLiteral("تاريخ")).beside("IDNumber"),
        edit("PerCode", &C::PerCode, 4).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("شخص")).in("Panel1")
            .exit(&C::PerCodeExit).pick([](C &c) { c.PerCodePick(); }),
        label("PerName", &C::PerName).beside("PerCode"),
        text("FactorLabel", QStringLiteral("فاکتور خرید")).in("Panel1"),
        edit("NumFactor", &C::NumFactor, 10).flags(bound::Digits).beside("FactorLabel").exit(&C::NumFactorExit)
            .pick(&C::NumFactorPick),
        dots("FactorPick", &C::NumFactorPick).beside("FactorLabel")
            .tip(QStringLiteral("فهرست فاکتورهای خرید هنوز در دسترس نیست؛ شماره فاکتور را بنویسید")),
        edit("CarID", &C::CarID, 50).caption(QStringLiteral("شماره ماشين")).in("Panel1"),
        edit("BarnameID", &C::BarnameID, 50).caption(QStringLiteral("شماره بارنامه")).beside("CarID"),
        edit("Comment", &C::Comment, 200).caption(QStringLiteral("توضيحات")).in("Panel1"),
        edit("Barcode", &C::Barcode, 50).caption(QStringLiteral("بارکد")).in("Panel1").on(Qt::Key_Return, &C::sabtbarcode),
        widget("DBGrid1", DBGrid1).at(1, 0).tall(1),
        button("NewLine", QStringLiteral("سطر جديد"), newLine).bar(),
        button("DeleteLine", QStringLiteral("حذف سطر"), deleteLine).bar(),
        button("Save", QStringLiteral("ذخيره  F2"), &C::F2).key(Qt::Key_F2).bar(),
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // Qt sends cellChanged for cells set by code as well as by the user, hence the test of
    // filling_. Row and column are captured by value, as they are parameters of this handler.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_)
            act([this, row, column] { cellLeft(row, column); });
    });
    afterRefresh_ << [this] {
        // The button's state is worked out again on each refresh, because the picker can be
        // installed and the form mode can change after the window is built.
        refreshLines();
        // The purchase-invoice picker is offered only once the purchases subsystem installs it.
        named(QStringLiteral("FactorPick"))->setEnabled(controller.FormMode == arfmNewFromFactor && receipts::PurchaseInvoicePick::available());
        // The label, the box and its button appear and vanish together.
        for (const char *name : {"FactorLabel", "NumFactor", "FactorPick"})
            named(QString::fromLatin1(name))->setVisible(controller.invoiceShown);
    };
}

// Takes a copy of the line, changes the one field of the edited column and stores the whole line
// again. Reading the line afresh keeps the fields the grid does not show, such as PishKhId and
// RadifKharidId.
void TAnbarReceiptGet_FRMForm::cellLeft(int row, int column)
{
    namespace rv = receipt_view;
    QList<TAnbarReceiptGet_FRM::Line> lines = controller.lines();
    if (row < 0 || row >= lines.size())
        return;
    TAnbarReceiptGet_FRM::Line l = lines[row];
    const QString text = DBGrid1->item(row, column) ? DBGrid1->item(row, column)->text().trimmed() : QString();
    // Empty or unreadable text gives code 0, which refreshLines shows as a blank cell.
    const auto number = [&] { return numtext::parseInt32(text).value_or(0); };
    switch (column) {
    // The exit check gets the line by reference and may change it, so it must run before
    // updateLine. Its result is not used: a line whose code was emptied is stored too.
    case rv::Warehouse: l.AnbarCode = number(); controller.warehouseCellExit(l); break;
    case rv::Goods: l.KalaCode = number(); controller.goodsCellExit(l); break;
    case rv::Meg2: l.Meg2 = numtext::normalize(text).toDouble(); break;
    case rv::Meg1: l.Meg1 = numtext::normalize(text).toDouble(); break;
    // The price stays text, so an empty one remains different from a typed 0.
    case rv::Cost: l.Cost1 = text; break;
    case rv::Comment: l.Comment = text; break;
    // The row number and the amount are derived, so nothing is written back for them.
    default: return;
    }
    controller.updateLine(l);
}

void TAnbarReceiptGet_FRMForm::refreshLines()
{
    namespace rv = receipt_view;
    // Set before the first cell is touched and cleared after the last one. Without it each setItem
    // below would come back through cellLeft and write the line again.
    filling_ = true;
    const QList<TAnbarReceiptGet_FRM::Line> lines = controller.lines();
    DBGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const TAnbarReceiptGet_FRM::Line &l = lines[r];
        // The order must follow the Column enum, since cells are placed by index. The third line
        // (r = 2) is numbered 3; a code of 0 shows blank, while a quantity of 0 shows as 0.
        const QStringList cells{QString::number(r + 1), l.AnbarCode ? QString::number(l.AnbarCode) : QString(),
                                l.KalaCode ? QString::number(l.KalaCode) : QString(), QString::number(l.Meg2), QString::number(l.Meg1),
                                l.Cost1, controller.amountOf(l), l.Comment};
        for (int col = 0; col < rv::Count; ++col) {
            // The table takes ownership of the item and deletes the one it replaces, so nothing is
            // freed here.
            auto *item = new QTableWidgetItem(cells[col]);
            if (col == rv::Row || col == rv::Amount)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, col, item);
        }
    }
    filling_ = false;
}
