/*
 * Builds the dispatch note window: header fields are bound straight to controller members, while
 * the grid of lines is filled and read back by hand. A changed cell goes to cellLeft, which takes
 * a fresh copy of the line from the controller, alters one field, runs the controller's check for
 * that column and stores the line with updateLine. The hook in afterRefresh_ redraws the grid and
 * decides what is shown or enabled from the controller's mode. Grid row r stands for entry r of
 * controller.lines(), so refreshLines, cellLeft and the buttons depend on the same order.
 */
#include "stock/dispatch/TAnbarReceiptForushGet_FRMForm.h"

#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/StockServices.h"
#include "core/values/NumberText.h"

#include <QHeaderView>
#include <QTableWidget>

namespace dispatch_view {
// Grid columns: the line's fields, in order.
enum Column { Row = 0, Warehouse, Goods, Meg2, Meg1, Cost, Amount, InFactor, Remaining, Comment, Count };
// Without this permission the refresh hook hides both the Cost and the Amount column.
constexpr int kPricesFlag = kFlag753StoreIssuesShowPrice;
}

// The grid is created before build(), which places the finished widget in the layout by pointer.
TAnbarReceiptForushGet_FRMForm::TAnbarReceiptForushGet_FRMForm(TAnbarReceiptForushGet_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TAnbarReceiptForushGet_FRM;
    namespace dv = dispatch_view;
    setObjectName(QStringLiteral("AnbarReceiptForushGet_FRM"));
    setWindowTitle(session().SoftwareType == 14 ? QStringLiteral("ثبت فاکتور ضايعات") : QStringLiteral("ثبت حواله انبار"));
    resize(980, 620);
    DBGrid1 = new QTableWidget(0, dv::Count, this);
    // The ten labels follow the order of enum Column, with Meg2 standing before Meg1. A column
    // added to one must be added at the same place in the other and in the cells of refreshLines.
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("کد انبار"), QStringLiteral("کد کالا"),
                                        QStringLiteral("مقدار2"), QStringLiteral("مقدار1"), QStringLiteral("قيمت"),
                                        QStringLiteral("مبلغ"), QStringLiteral("مقدار فاکتور"), QStringLiteral("مقدار مانده"),
                                        QStringLiteral("شرح")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    const auto newLine = [](C &c) { c.appendLine({}); };
    // currentRow() is -1 when no cell is current, hence the range test. CheckActiveKala must
    // accept the line's goods before anything is deleted, and the deletion goes by the line's id,
    // not by its grid row.
    const auto deleteLine = [this](C &c) {
        const int row = DBGrid1->currentRow();
        const QList<C::Line> lines = c.lines();
        if (row >= 0 && row < lines.size() && TStockServices::CheckActiveKala(lines[row].KalaCode, true))
            c.deleteLine(lines[row].id);
    };
    // The same code means a person under kind 0 and an expense under kind 1, so a change of kind
    // empties the code with its name and phones.
    const auto receiverKind = [](C &c) {
        c.PerCode.clear();
        c.PerName.clear();
        c.Phones.clear();
    };
    // PerCodePick is wrapped in a lambda because a pointer to a member function does not carry its
    // default argument; NumFactorPick takes none and is passed directly.
    build({
        panel("Panel1").at(0, 0),
        edit("IDNumber", &C::IDNumber, 9).flags(bound::Digits).caption(QStringLiteral("شماره")).in("Panel1"),
        edit("Date", &C::Date, 10).caption(QStringLiteral("تاريخ")).beside("IDNumber").exit(&C::DateExit),
        combo("ReceiverKind").items({QStringLiteral("شخص"), QStringLiteral("هزينه")}).index(&C::ReceiverKind)
            .caption(QStringLiteral("دريافت کننده")).in("Panel1").change(receiverKind),
        edit("PerCode", &C::PerCode, 4).flags(bound::Digits | bound::Highlight).beside("ReceiverKind").exit(&C::PerCodeExit)
            .pick([](C &c) { c.PerCodePick(); }),
        label("PerName", &C::PerName).beside("PerCode"),
        label("Phones", &C::Phones).beside("PerName"),
        text("FactorLabel", QStringLiteral("فاکتور فروش")).in("Panel1"),
        edit("NumFactor", &C::NumFactor, 4).flags(bound::Digits).beside("FactorLabel").exit(&C::NumFactorExit)
            .pick(&C::NumFactorPick),
        dots("FactorPick", &C::NumFactorPick).beside("FactorLabel")
            .tip(QStringLiteral("فهرست فاکتورهای فروش هنوز در دسترس نیست؛ شماره فاکتور را بنویسید")),
        edit("CarID", &C::CarID, 50).caption(QStringLiteral("شماره ماشين")).in("Panel1"),
        edit("BarnameID", &C::BarnameID, 50).caption(QStringLiteral("شماره بارنامه")).beside("CarID"),
        edit("baskol_number", &C::baskol_number, 200).flags(bound::Digits).caption(QStringLiteral("شناسه قبض باسکول")).in("Panel1"),
        edit("driver_name", &C::driver_name, 200).caption(QStringLiteral("نام راننده")).beside("baskol_number"),
        edit("Comment", &C::Comment, 200).caption(QStringLiteral("توضيحات")).in("Panel1"),
        edit("Barcode", &C::Barcode, 50).caption(QStringLiteral("بارکد")).in("Panel1").on(Qt::Key_Return, &C::sabtbarcode),
        widget("DBGrid1", DBGrid1).at(1, 0).tall(1),
        button("NewLine", QStringLiteral("سطر جديد"), newLine).bar(),
        button("DeleteLine", QStringLiteral("F5 حذف سطر"), deleteLine).key(Qt::Key_F5).bar(),
        button("Save", QStringLiteral("ذخيره  F2"), [this](C &c) {
            // The cursor's line must reach the controller before F2() runs, as F2 tests that line
            // first. With no current row the id is 0, meaning no line.
            const int row = DBGrid1->currentRow();
            const QList<C::Line> lines = c.lines();
            c.currentLine = row >= 0 && row < lines.size() ? lines[row].id : 0;
            c.F2();
        }).key(Qt::Key_F2).bar(),
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // cellChanged also fires when the program sets items. The filling_ test keeps a redraw from
    // being written back to the controller as if the user had typed it.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_)
            act([this, row, column] { cellLeft(row, column); });
    });
    afterRefresh_ << [this] {
        namespace dv = dispatch_view;
        refreshLines();
        const bool locked = controller.linesLocked;
        // Prices need the permission, unlocked lines and a mode other than arfmNewFromFactor. As
        // InFactor and Remaining appear only on locked lines, they are never on screen together
        // with Cost and Amount.
        const bool prices = Permissions::allowed(dv::kPricesFlag) && !locked && controller.FormMode != arfmNewFromFactor;
        // A hidden column is still filled, and Meg2 keeps its stored value when another cell is
        // edited, because cellLeft changes one field of the stored line.
        DBGrid1->setColumnHidden(dv::Meg2, !(session().SoftwareType == 1 || session().SoftwareType == 2));
        DBGrid1->setColumnHidden(dv::Cost, !prices);
        DBGrid1->setColumnHidden(dv::Amount, !prices);
        DBGrid1->setColumnHidden(dv::InFactor, !locked);
        DBGrid1->setColumnHidden(dv::Remaining, !locked);
        // The sales invoice browser is offered only once the sales subsystem installs it.
        named(QStringLiteral("FactorPick"))->setEnabled(controller.FormMode == arfmNewFromFactor && C::invoicePickerAvailable());
        // In other modes the invoice number can still be visible, through invoiceShown, but not
        // changed.
        named(QStringLiteral("NumFactor"))->setEnabled(controller.FormMode == arfmNewFromFactor);
        for (const char *name : {"FactorLabel", "NumFactor", "FactorPick"})
            named(QString::fromLatin1(name))->setVisible(controller.invoiceShown);
        for (const char *name : {"NewLine", "Barcode"})
            named(QString::fromLatin1(name))->setEnabled(!locked);
        // An invoice, shown or linked, fixes both the kind and the code of the receiver. A note of
        // opening-period goods without one fixes only the kind, so the code can still be entered.
        const bool receiverFixed = controller.invoiceShown || controller.Numfact_factor > 0;
        named(QStringLiteral("ReceiverKind"))->setEnabled(!receiverFixed && controller.FormMode != arfmNewFromFactorAvaldoreh);
        named(QStringLiteral("PerCode"))->setEnabled(!receiverFixed);
    };
}

// Works on a copy, so returning early leaves the stored line untouched. The warehouse and goods
// checks get the copy by reference and whatever they leave in it is stored; the quantity check
// cannot alter it and its refusal skips the store.
void TAnbarReceiptForushGet_FRMForm::cellLeft(int row, int column)
{
    namespace dv = dispatch_view;
    QList<TAnbarReceiptForushGet_FRM::Line> lines = controller.lines();
    if (row < 0 || row >= lines.size())
        return;
    TAnbarReceiptForushGet_FRM::Line l = lines[row];
    const QString text = DBGrid1->item(row, column) ? DBGrid1->item(row, column)->text().trimmed() : QString();
    // Empty or unreadable text gives code 0, which refreshLines shows as a blank cell.
    const auto number = [&] { return numtext::parseInt32(text).value_or(0); };
    switch (column) {
    case dv::Warehouse: l.AnbarCode = number(); controller.warehouseCellExit(l); break;
    case dv::Goods: l.KalaCode = number(); controller.goodsCellExit(l); break;
    case dv::Meg2: l.Meg2 = numtext::normalize(text).toDouble(); break;
    case dv::Meg1:
        l.Meg1 = numtext::normalize(text).toDouble();
        // A refused quantity returns the line to what it was.
        if (!controller.quantityCellExit(l))
            return;
        break;
    case dv::Cost: l.Cost1 = text; break;
    case dv::Comment: l.Comment = text; break;
    // Row number, amount, invoice quantity and remainder are not entered here, so a change in them
    // stores nothing.
    default: return;
    }
    controller.updateLine(l);
}

// Replaces every item on each call; the table owns its items and deletes the old one when setItem
// puts another in its place. filling_ must stay set until the last item is in.
void TAnbarReceiptForushGet_FRMForm::refreshLines()
{
    namespace dv = dispatch_view;
    filling_ = true;
    const QList<TAnbarReceiptForushGet_FRM::Line> lines = controller.lines();
    const bool locked = controller.linesLocked;
    DBGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const TAnbarReceiptForushGet_FRM::Line &l = lines[r];
        // One text per grid column, in enum order, since the loop below indexes this list up to
        // Count. Codes of 0 become blank, whereas quantities of 0 are shown as 0.
        const QStringList cells{QString::number(r + 1), l.AnbarCode ? QString::number(l.AnbarCode) : QString(),
                                l.KalaCode ? QString::number(l.KalaCode) : QString(), QString::number(l.Meg2), QString::number(l.Meg1),
                                l.Cost1, controller.amountOf(l), QString::number(l.Meg1InFactor), QString::number(l.Meg1MandeFactor),
                                l.Comment};
        for (int col = 0; col < dv::Count; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            // Locked lines close only the warehouse and goods cells; quantities and the comment
            // stay editable.
            const bool readOnly = col == dv::Row || col == dv::Amount || col == dv::InFactor || col == dv::Remaining
                                  || (locked && (col == dv::Warehouse || col == dv::Goods));
            if (readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, col, item);
        }
    }
    filling_ = false;
}
