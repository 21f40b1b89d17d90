/*
 * Shows the movements of an account as a sortable grid with a row of totals beneath, filters above
 * and several ways of printing. The controller runs the query and keeps the sums; the window
 * decides which fields are shown, under which title and in which order. The totals row is a
 * separate one-row table, so showFooter() copies the grid's column widths, order and visibility
 * whenever these change. After each refresh the columns are arranged first and the footer second,
 * because the footer reads the finished arrangement from the grid.
 */
#include "accounts/statements/TgozareshtafForm.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/ListGrid.h"
#include "core/values/Amounts.h"
#include "reports/frmSelectPrint.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>

namespace {

// A field of the query that may appear in the grid, with its title.
struct Shown {
    const char *column, *title;
};
// The order here is the order from left to right on the screen, whatever order the query returns
// its fields in. Query fields not named here are hidden.
const Shown kColumns[] = {{"calcradif", "رديف"}, {"date1", "تاريخ"}, {"num", "ش.سند"}, {"number", "ش . مدرک"}, {"sharh", "شرح"},
                          {"bed", "بدهكار"}, {"bes", "بستانكار"}, {"calcmah", "ماهيت"}, {"calcbag", "باقيمانده"}};

}

// Makes the grid over the controller's sorted model and the footer table, lists the controls for
// build(), and connects keys, header and refresh hooks.
TgozareshtafForm::TgozareshtafForm(Tgozareshtaf &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tgozareshtaf;
    setObjectName(QStringLiteral("gozareshtaf"));
    setWindowTitle(QStringLiteral("گردش حسابها"));
    CtrlSOpensLayoutSettings = true;
    resize(1000, 640);
    DBGridEh1 = makeListGrid(this, &c.sorted);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("ليست گردش حسابها"));
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setSectionsMovable(true);
    // Starts with one row and no columns; showFooter() sets the columns once the query's fields
    // are known. It takes no focus, so the keyboard passes it by.
    footer_ = new QTableWidget(1, 0, this);
    footer_->setObjectName(QStringLiteral("DBGridEh1_footer"));
    footer_->horizontalHeader()->hide();
    footer_->verticalHeader()->hide();
    footer_->setFixedHeight(28);
    footer_->setFocusPolicy(Qt::NoFocus);
    footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString filters = QStringLiteral("Filters");
    const QString split = QStringLiteral("gbox_tafkik_taf");
    build({
        label("pnlnamehesab", &C::pnlnamehesab),
        panel("Filters").flags(bound::Plain),
        combo("cmb_Certain").items({QStringLiteral("همه اسناد"), QStringLiteral("قطعی شده"), QStringLiteral("قطعی نشده")})
            .index(&C::cmb_Certain).caption(QStringLiteral("نوع سند")).in(filters),
        combo("cmb_automat").items({QStringLiteral("همه اسناد"), QStringLiteral("اسناد دستی"), QStringLiteral("اسناد اتومات")})
            .index(&C::cmb_automat).beside(QStringLiteral("cmb_Certain")),
        check("tarikh_ch", QStringLiteral("محدوديت تاريخ"), &C::tarikh_ch)
            .click([](C &w) {
                // Only switching the date limit off makes the report again at once. When it is
                // switched on, the dates have still to be typed, so the report waits for the
                // button or for Enter in the to-date edit.
                if (!w.tarikh_ch)
                    w.reportClick();
            })
            .beside(QStringLiteral("cmb_Certain")),
        edit("edit_date1", &C::edit_date1).caption(QStringLiteral("از ")).flags(bound::Highlight).beside(QStringLiteral("cmb_Certain")),
        edit("edit_date2", &C::edit_date2).caption(QStringLiteral("تا ")).flags(bound::Highlight).beside(QStringLiteral("cmb_Certain")),
        check("ch_filter_endToMeen", QStringLiteral(" ثیت شده تا معین"), &C::ch_filter_endToMeen).click(&C::reportClick)
            .beside(QStringLiteral("cmb_Certain")),
        button("report", QStringLiteral("تهيه گزارش"), &C::reportClick).beside(QStringLiteral("cmb_Certain")),
        widget("DBGridEh1", DBGridEh1).tall(1).wide(1),
        widget("footer", footer_),
        panel("gbox_tafkik_taf", QStringLiteral("تفکیک تفصیلی")),
        button("splitPrint", QStringLiteral("چاپ"), [](C &w) { w.splitPrint(); }).in(split),
        button("splitPreview", QStringLiteral("پيش نمايش"), [](C &w) { w.splitPreview(); }).beside(QStringLiteral("splitPrint")),
        button("splitDesign", QStringLiteral("گزارش ساز "), [this](C &w) {
            if (w.splitOpen && w.rowCount() > 0)
                TfrmSelectPrint::runOver(this, w.splitReport(), w.splitType());
        }).beside(QStringLiteral("splitPrint")),
        button("BitBtn2", QStringLiteral("خروج  Esc"), &C::exitClick).key(Qt::Key_Escape).bar(),
        button("preview", QStringLiteral("پيش نمايش   F6"), [](C &w) { w.preview(); }).key(Qt::Key_F6).bar(),
        button("print", QStringLiteral("چاپ F7"), [](C &w) { w.print(); }).key(Qt::Key_F7).bar(),
        button("design", QStringLiteral("گزارش ساز  F8"), [this](C &w) {
            if (w.rowCount() > 0)
                TfrmSelectPrint::runOver(this, w.printReport(), w.printType());
        }).key(Qt::Key_F8).bar(),
        button("selectionPrint", QStringLiteral("چاپ انتخابي"), [this](C &w) {
            // The selection lives in the grid, so it has to be copied to the controller before the
            // controller prints it.
            takeSelection();
            w.selectionPrint();
        }).bar(),
        button("showVoucher", QStringLiteral("نمايش سند"), &C::showVoucherClick).bar(),
        button("excel", QStringLiteral("خروجي اکسل"), [this](C &w) {
            if (w.rowCount() > 0)
                TFmainReports::ExportExcel(DBGridEh1);
        }).bar(),
    });
    // Enter goes on as Tab: from the to-date edit once the report is made again, and out of the
    // grid (its rows are read, not edited).
    bindWidgetKey(named(QStringLiteral("edit_date2")), Qt::Key_Return, [this] {
        act([this] { controller.reportClick(); });
        focusNextChild();
    });
    bindWidgetKey(DBGridEh1, Qt::Key_Return, [this] { focusNextPrevChild(true); });
    for (const char *n : {"cmb_Certain", "cmb_automat"})
        named(QString::fromLatin1(n))->setMaximumWidth(120);
    // The mask puts in the slashes, so the user types eight digits. The cast relies on both names
    // being edit() rows in the table above.
    for (const char *n : {"edit_date1", "edit_date2"}) {
        auto *e = static_cast<QLineEdit *>(named(QString::fromLatin1(n)));
        e->setInputMask(QStringLiteral("9999/99/99"));
        e->setMaximumWidth(100);
    }
    // The clicked column number is also the field's position in the query record, even after
    // columns were moved, as the header reports logical numbers. Fields that may not be sorted are
    // left alone.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (Tgozareshtaf::sortable(controller.QRYMOHASEBE.record().fieldName(column)))
            SortGridByColumn(*DBGridEh1, column, controller.sorting);
        showFooter();
    });
    connect(DBGridEh1, &QTableView::clicked, this, [this](const QModelIndex &i) { controller.row = i.row(); });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { showFooter(); });
    // The layout and the maximized state are applied once, at the first show where the showVoucher
    // button exists; later shows only run the controller's part.
    onShow_ = [this] {
        controller.FormShow();
        if (!layoutApplied_ && named(QStringLiteral("showVoucher"))) {
            layoutApplied_ = true;
            // The user's layout, for the statement of the voucher lines only.
            if (controller.printType() == 128)
                SaveRestoreGridLayout(this, CurrentUserCode);
            if (FormLayouts::mainWindowMaximized())
                showMaximized();
        }
    };
    afterRefresh_ << [this] {
        showColumns();
        showFooter();
        selectListRow(DBGridEh1, controller.row);
        if (QWidget *box = named(QStringLiteral("gbox_tafkik_taf")))
            if (auto *g = qobject_cast<QGroupBox *>(box))
                g->setTitle(controller.splitCaption.isEmpty() ? QStringLiteral("تفکیک تفصیلی") : controller.splitCaption);
        // The date edits and their captions appear only while the date limit is ticked.
        for (const char *n : {"edit_date1", "edit_date2"}) {
            named(QString::fromLatin1(n))->setVisible(controller.tarikh_ch);
            if (QWidget *caption = captionOf(QString::fromLatin1(n)))
                caption->setVisible(controller.tarikh_ch);
        }
    };
}

// Replaces the earlier selection with the rows selected now. The numbers are rows of the grid as
// displayed, so they hold only until the next sort or report.
void TgozareshtafForm::takeSelection()
{
    controller.selectedRows.clear();
    for (const QModelIndex &i : DBGridEh1->selectionModel()->selectedRows())
        controller.selectedRows << i.row();
}

// Arranges the query's fields as kColumns says. Before the query has run there are no fields, and
// it returns without using up the one-time setting of widths.
void TgozareshtafForm::showColumns()
{
    const QSqlRecord rec = controller.QRYMOHASEBE.record();
    if (rec.isEmpty())
        return;
    const bool lines = controller.printType() == 128;
    QList<int> order, amounts;
    for (const Shown &s : kColumns) {
        const QString column = QString::fromLatin1(s.column);
        const int i = rec.indexOf(column);
        // A field missing from the query is skipped. The voucher and document numbers appear only
        // for print type 128, so other types show at most seven of the nine columns.
        if (i < 0 || (!lines && (column == QLatin1String("num") || column == QLatin1String("number"))))
            continue;
        order << i;
        controller.sorted.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(s.title));
        if (column == QLatin1String("bed") || column == QLatin1String("bes") || column == QLatin1String("calcbag"))
            amounts << i;
    }
    for (int i = 0; i < rec.count(); ++i)
        DBGridEh1->setColumnHidden(i, !order.contains(i));
    QHeaderView *h = DBGridEh1->horizontalHeader();
    // Places the columns from left to right, so a later move does not disturb those already
    // placed. With fields 0 to 4 and order 4, 0, 2, the result is 4, 0, 2, 1, 3, and the hidden
    // ones gather at the end.
    for (int v = 0; v < order.size(); ++v)
        h->moveSection(h->visualIndex(order[v]), v);
    showAmountColumns(DBGridEh1, amounts);
    // Widths are set the first time only, so that a new report does not undo the widths the user
    // has dragged.
    if (widthsSet_)
        return;
    widthsSet_ = true;
    // The description takes what the others leave.
    h->setStretchLastSection(false);
    // The description field sharh has no width here because it is stretched below.
    static const std::pair<const char *, int> widths[] = {{"calcradif", 45}, {"date1", 80}, {"num", 55}, {"number", 65},
                                                          {"bed", 105}, {"bes", 105}, {"calcmah", 65}, {"calcbag", 105}};
    for (const auto &[column, width] : widths)
        if (const int i = rec.indexOf(QString::fromLatin1(column)); i >= 0) {
            h->setSectionResizeMode(i, QHeaderView::Interactive);
            h->resizeSection(i, width);
        }
    h->setSectionResizeMode(rec.indexOf(QStringLiteral("sharh")), QHeaderView::Stretch);
}

// Gives the footer text for a field: the row count under the row number, sums under debit and
// credit, and the closing nature and balance as the controller holds them. An empty balance stays
// an empty cell.
QString TgozareshtafForm::footer(const QString &column) const
{
    if (controller.QRYMOHASEBE.record().isEmpty())
        return {};
    if (column == QLatin1String("calcradif"))
        return QString::number(controller.rowCount());
    if (column == QLatin1String("sharh"))
        return QStringLiteral("جــمـع مـقـاديــر");
    if (column == QLatin1String("bed") || column == QLatin1String("bes"))
        return TAmounts::Seprate_float(controller.sum(column).toString());
    if (column == QLatin1String("calcmah"))
        return controller.l2;
    if (column == QLatin1String("calcbag"))
        return controller.edit1.isEmpty() ? QString() : TAmounts::Seprate_float(controller.edit1);
    return {};
}

// Rebuilds the footer from the grid, with one footer column for each query field, hidden ones
// included, so column c means the same field in both tables.
void TgozareshtafForm::showFooter()
{
    const QSqlRecord rec = controller.QRYMOHASEBE.record();
    const int columns = rec.count();
    footer_->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        footer_->setColumnHidden(c, DBGridEh1->isColumnHidden(c));
        footer_->setColumnWidth(c, DBGridEh1->columnWidth(c));
        footer_->setItem(0, c, new QTableWidgetItem(footer(rec.fieldName(c))));
    }
    // Columns may be moved by code or by dragging, so the footer takes over the visual order as
    // well; otherwise a sum could stand under another column.
    for (int v = 0; v < columns; ++v) {
        const int c = DBGridEh1->horizontalHeader()->logicalIndex(v);
        footer_->horizontalHeader()->moveSection(footer_->horizontalHeader()->visualIndex(c), v);
    }
}

void TgozareshtafForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    // The width the grid gains or loses is shared by its shown columns.
    const int width = DBGridEh1->width();
    // controller.Size is the grid width at the last adjustment, so only the difference is shared
    // out: from 900 to 960 the columns get 60 more. Before the window is visible the widths are
    // not settled and are left alone. The new width is stored afterwards, or the next resize would
    // share out the same pixels again.
    if (isVisible() && width != controller.Size) {
        FormLayouts::shareWidthChange(DBGridEh1, width - controller.Size);
        controller.Size = quint16(width);
    }
}
