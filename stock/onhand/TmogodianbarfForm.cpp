/*
 * Lays out the stock-on-hand window and ties its controls to the Tmogodianbarf controller, which
 * holds the loaded rows, the filter settings and the list of rows to show. The constructor creates
 * the widgets and binds them, so user input goes to the controller; after a refresh, refreshGrid
 * copies the listed rows into the grid and their totals into a one-row table beneath it. Each grid
 * row carries the index of its record, so sorting cannot part it from its data. The group tree is
 * filled once, on the first show.
 */
#include "stock/onhand/TmogodianbarfForm.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <memory>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

namespace onhand_view {
QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return onhand::quantityText(v.toDouble());
    return v.toString();
}
}

// The position of an entry matters as much as its field: controller.columnShown() is asked by
// index, and vname1 and vname2 each stand here twice, so a field name does not identify a column.
// A new entry in the middle shifts the indexes after it. Fields are read through
// onhand::Row::value, so a name unknown there gives an empty cell.
const QList<TmogodianbarfForm::Column> &TmogodianbarfForm::columns()
{
    using C = Column;
    static const QList<Column> c = {
        {"code", "كد", C::Count},
        {"name", "نام كالا", C::None},
        {"sumvadere", "وارده", C::Sum},
        {"sumsadere", "صادره", C::Sum},
        {"mog", "موجودي|مقدار", C::Sum},
        {"vname1", "موجودي|واحد", C::None},
        {"calcmog", "موجودي|مقدار", C::Sum},
        {"vname2", "موجودي|واحد", C::None},
        {"mogod1", " موجودي|مقدار", C::Sum},
        {"vname2", " موجودي|واحد", C::None},
        {"calcmogod", " موجودي|مقدار", C::Sum},
        {"vname1", " موجودي|واحد", C::None},
        {"hadeaghalmogodi", "حداقل موجودي", C::Sum},
        {"saghf", "حداکثر موجودي", C::None},
        {"sum1", "موجودي خراب", C::Sum},
        {"calcezafi", "مقدار|اضافي", C::None},
        {"calckasri", "مقدار|کسري", C::None},
        {"mog_online", "موجودی فعلی", C::None},
        {"tol", "طول", C::None},
        {"arz", "عرض", C::None},
        {"ghotr", "قطر", C::None},
        {"amani", "امانی", C::None},
        {"except_amani", "غیر امانی", C::None},
        {"megforoshhavale", "حواله از فروش| اول دوره + فروش", C::None},
        {"meghavaleshode", "حواله از فروش|حواله شده", C::None},
        {"megmandehhavale", "حواله از فروش| مانده", C::None},
        {"megkharidresid", "خرید به رسید| خرید + اول دوره", C::None},
        {"megresidshode", "خرید به رسید| رسید شده", C::None},
        {"megmandehresid", "خرید به رسید| مانده", C::None},
    };
    return c;
}

// Order counts here: the plain widgets come first because build() places them, named() is used
// only after build() has made the controls, and the tab and tree signals are connected last.
TmogodianbarfForm::TmogodianbarfForm(Tmogodianbarf &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tmogodianbarf;
    setObjectName(QStringLiteral("mogodianbarf"));
    setWindowTitle(QStringLiteral("        موجودي انبار"));
    resize(1300, 700);
    CtrlSOpensLayoutSettings = true;

    dbgrid1 = new QTreeWidget(this);
    dbgrid1->setHeaderHidden(true);
    dbgrid1->setLayoutDirection(Qt::RightToLeft);
    dbgrid1->setMinimumWidth(200);
    dbgrid1->setMaximumWidth(300);
    tab1 = new QTabBar(this);
    tab1->setShape(QTabBar::RoundedSouth);
    // The labels stand in the order of onhand::Tab, from 0 for goods in stock to 5 for all goods.
    // The tab's index goes to the controller as it is, so the two orders must stay the same.
    for (const char *t : {"كالاهاي موجود", "كالاهاي كسري", "كالاهاي موجودي صفر", "كالاهاي بدون گردش", "كالاهاي موجودي منفي",
                          "كليه كالاها"})
        tab1->addTab(QString::fromUtf8(t));
    DBGrid3 = new QTableWidget(0, int(columns().size()), this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setToolTip(QStringLiteral("موجودی انبار"));
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->verticalHeader()->hide();
    QStringList titles;
    // A bar in a title parts the group from the caption; it becomes a line break, so such headers
    // take two lines.
    for (const Column &col : columns())
        titles << QString::fromUtf8(col.title).replace(QLatin1Char('|'), QLatin1Char('\n'));
    DBGrid3->setHorizontalHeaderLabels(titles);
    // The sort state is shared by the copies of this handler and lives as long as the connection,
    // so one click can build on the click before it.
    connect(DBGrid3->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, sort = std::make_shared<TGridSort>()](int c) { SortGridByColumn(*DBGrid3, c, *sort); });
    // The totals are a second table with the same columns as the grid. It lines up only while
    // widths, scroll position and hidden columns are copied over: the two connections below handle
    // the first two, and refreshGrid the third.
    footer = new QTableWidget(1, int(columns().size()), this);
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->hide();
    footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer->setFocusPolicy(Qt::NoFocus);
    footer->setFixedHeight(footer->rowHeight(0) + 4);
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(DBGrid3->horizontalHeader(), &QHeaderView::sectionResized, footer,
            [this](int i, int, int w) { footer->setColumnWidth(i, w); });
    // Goes one way only, from the grid to the totals.
    connect(DBGrid3->horizontalScrollBar(), &QScrollBar::valueChanged, footer->horizontalScrollBar(), &QScrollBar::setValue);
    nevisande = new QLabel(this);
    nasher = new QLabel(this);

    auto *designButton = new QPushButton(QStringLiteral("گزارش ساز F8"), this);
    designMenu_ = new QMenu(designButton);
    connect(designMenu_->addAction(QStringLiteral("موجودی انبار")), &QAction::triggered, this, step(&C::designList));
    connect(designMenu_->addAction(QStringLiteral("لیست شمارنده")), &QAction::triggered, this, step(&C::designCountSheet));
    // Serves both the button and F8, and opens the menu at the button's lower left corner
    // whichever of them was used. The controller argument is there for the callback's form and is
    // not read.
    const auto popDesigns = [this, designButton](C &) { designMenu_->popup(designButton->mapToGlobal(QPoint(0, designButton->height()))); };
    connect(designButton, &QPushButton::clicked, this, [this, popDesigns] { popDesigns(controller); });
    // An empty list exports nothing. The grid itself is handed over rather than the controller's
    // rows, so the export starts from the cells refreshGrid filled.
    const auto excel = [this](C &c) {
        if (!c.listed.isEmpty())
            TFmainReports::ExportExcel(DBGrid3);
    };
    const unsigned yellow = bound::Highlight;
    // Each entry binds a control to a controller field and its events to controller methods. in()
    // and beside() refer to other entries by name, so renaming one means changing the entries that
    // point to it, and the named() calls below as well.
    build({
        panel("Panel1").at(0, 0).wide(1),
        edit("listbox", &C::listbox, 100).caption(QStringLiteral("F12جستجو ")).in("Panel1").change(&C::listboxChange),
        combo("nserach").items({QStringLiteral("كد"), QStringLiteral("نام كالا"), QStringLiteral("نام اختصاري")})
            .index(&C::nserach).change(&C::nserachChange).beside("listbox"),
        check("chcodanbar", QStringLiteral("محدوديت انبار"), &C::chcodanbar).click(&C::chcodanbarClick).in("Panel1"),
        edit("edtcodanbar", &C::edtcodanbar, 10).flags(yellow | bound::Digits).beside("chcodanbar")
            .exit(&C::edtcodanbarExit).pick(&C::anClick),
        dots("an", &C::anClick).beside("chcodanbar"),
        label("nameanbar", &C::nameanbar).beside("chcodanbar"),
        check("chkJustAnbar", QStringLiteral("عدم موجودی در انبار"), &C::chkJustAnbar)
            .tip(QStringLiteral("کالاهایی که فقط در این انبار موجود هستند")).click(&C::chkJustAnbarClick).in("Panel1"),
        edit("edtcodanbar2", &C::edtcodanbar2, 10).flags(yellow | bound::Digits).beside("chkJustAnbar")
            .exit(&C::edtcodanbar2Exit).pick(&C::an2Click),
        dots("an2", &C::an2Click).beside("chkJustAnbar"),
        label("nameanbar2", &C::nameanbar2).beside("chkJustAnbar"),
        check("chbFDate", QStringLiteral("محدوديت از تاريخ "), &C::chbFDate).click(&C::chbFDateClick).in("Panel1"),
        edit("meFDate", &C::meFDate, 10).beside("chbFDate").exit(&C::meFDateExit),
        text("Label3", QStringLiteral(" تا ")).beside("chbFDate"),
        edit("meTDate", &C::meTDate, 10).beside("chbFDate").exit(&C::meTDateExit),
        check("mandeh", QStringLiteral("محاسبه موجودی پیش از بازه"), &C::mandeh).click(&C::mandehClick).in("Panel1"),
        widget("dbgrid1", dbgrid1).in("Panel1").tall(1),
        check("chxGroupFilter", QStringLiteral("نمايش زير گروه ها"), &C::chxGroupFilter).click(&C::chxGroupFilterClick).in("Panel1"),

        panel("Panel2").flags(bound::Plain).at(0, 1).wide(4),
        widget("DBGrid3", DBGrid3).in("Panel2").tall(1),
        widget("DBGrid3_footer", footer).in("Panel2"),
        widget("tab1", tab1).in("Panel2"),
        panel("bookPanel").flags(bound::Plain).in("Panel2"),
        widget("nevisande", nevisande).caption(QStringLiteral("نويسنده")).in("bookPanel"),
        widget("nasher", nasher).caption(QStringLiteral("ناشر")).beside("nevisande"),

        button("print", QStringLiteral("چاپ F7"), &C::print).key(Qt::Key_F7).bar(),
        button("preview", QStringLiteral("پيش نمايش F6"), &C::preview).key(Qt::Key_F6).bar(),
        widget("design", designButton).bar(),
        button("aval", QStringLiteral("ليست اول دوره F9"), &C::openingList).key(Qt::Key_F9).bar(),
        button("excel", QStringLiteral("خروجي Excel"), excel).bar(),
        button("countSheet", QStringLiteral("لیست شمارش انبار"), &C::countSheet).bar(),
        button("quit", QStringLiteral("خروج Esc"), &C::exitClick).key(Qt::Key_Escape).bar(),
    });
    // The filters keep to a narrow side; the grid takes the rest of the window.
    named(QStringLiteral("Panel1"))->setMaximumWidth(320);
    // F8 is bound by hand because the design button is a ready-made widget, while the other bar
    // buttons with a shortcut declare it through key().
    bindKey(Qt::Key_F8, [this, popDesigns] { popDesigns(controller); });
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("nserach"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("listbox"))->setFocus(); });
    // Enter leads from the tabs or the tree into the grid, and from the grid back to the tree.
    bindEnter(tab1, [this] { DBGrid3->setFocus(); });
    bindEnter(dbgrid1, [this] { DBGrid3->setFocus(); });
    bindEnter(DBGrid3, [this] { dbgrid1->setFocus(); });
    // The lookup of listbox happens right here, not when the key is pressed, so the loop has to
    // follow build(). Up and Down leave the search box as Enter does, which lets the user type and
    // then walk the results.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down})
        bindWidgetKey(named(QStringLiteral("listbox")), key, [this] { DBGrid3->setFocus(); });

    // Connected after the tabs are added, since adding the first tab already changes the current
    // index. The controller's index is set before tab1Change() so that the method finds the new
    // tab.
    connect(tab1, &QTabBar::currentChanged, this, [this](int i) {
        act([this, i] {
            controller.tab1 = i;
            controller.tab1Change();
        });
    });
    connect(dbgrid1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // No current item counts as code 0, the same value the root item for all groups carries.
        // The controller is also told whether the window is visible at that moment.
        const int code = item ? item->data(0, Qt::UserRole).toInt() : 0;
        act([this, code] { controller.groupChange(code, isVisible()); });
    });
    connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this](int row) {
        // After a sort the grid row no longer equals the position in the list, so the record's
        // index is read from the first cell. No row, or a first cell not yet filled, gives -1 and
        // clears both labels.
        const int at = row < 0 ? -1 : DBGrid3->item(row, 0) ? DBGrid3->item(row, 0)->data(Qt::UserRole).toInt() : -1;
        const bool valid = at >= 0 && at < controller.rows.size();
        nevisande->setText(valid ? controller.rows[at].value("nevisande").toString() : QString());
        nasher->setText(valid ? controller.rows[at].value("nasher").toString() : QString());
    });
    afterRefresh_ << [this] { refreshGrid(); };
    // The controller goes first because refreshTree() reads its groups.
    onShow_ = [this] {
        controller.FormShow();
        refreshTree();
    };
}

// The saved layout is applied before the base class shows the form. Applying it again on a later
// show would undo the widths the user has changed since.
void TmogodianbarfForm::FormShow()
{
    // The user's saved layout of the window and its grid, once.
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    TBoundForm::FormShow();
}

// Later calls return at once, so the tree keeps the groups it had on the first show.
void TmogodianbarfForm::refreshTree()
{
    if (treeFilled_)
        return;
    treeFilled_ = true;
    // Held to the end of the function: without it, selecting the root item below would reach the
    // controller as a group change by the user.
    const QSignalBlocker block(dbgrid1);
    dbgrid1->clear();
    auto *all = new QTreeWidgetItem(dbgrid1, {QStringLiteral("همه گروه ها")});
    all->setData(0, Qt::UserRole, 0);
    QHash<int, QTreeWidgetItem *> items;
    // Two passes, because a group may be listed before its parent: with group 5 under group 2 and
    // 5 listed first, the item for 2 must exist before 5 can be attached.
    for (const Tmogodianbarf::Group &g : controller.groups) {
        auto *item = new QTreeWidgetItem({g.name});
        item->setData(0, Qt::UserRole, g.code);
        items.insert(g.code, item);
    }
    for (const Tmogodianbarf::Group &g : controller.groups) {
        // A parent code with no item of its own falls back to the root, and so does a group that
        // names itself as parent, since an item cannot be its own child.
        QTreeWidgetItem *parentItem = items.value(g.parent, all);
        if (parentItem == items.value(g.code))
            parentItem = all;
        parentItem->addChild(items.value(g.code));
    }
    all->setExpanded(true);
    dbgrid1->setCurrentItem(all);
}

// Rebuilds the cells and totals from controller.listed. The grid's signals stay blocked until the
// end, so the author and publisher labels are not updated in the middle of a refill.
void TmogodianbarfForm::refreshGrid()
{
    const QSignalBlocker block(DBGrid3);
    // With sorting active, setting a cell in the sorted column could move its row, and the rest of
    // the cells would land in another record's row.
    DBGrid3->setSortingEnabled(false);
    const QList<Column> &cols = columns();
    DBGrid3->setRowCount(int(controller.listed.size()));
    QVector<double> sums(cols.size(), 0);
    for (int r = 0; r < controller.listed.size(); ++r) {
        const onhand::Row &row = controller.listedRow(r);
        for (int col = 0; col < cols.size(); ++col) {
            const QVariant v = row.value(QString::fromLatin1(cols[col].field));
            auto *item = new QTableWidgetItem;
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                item->setData(Qt::EditRole, v.toDouble());
            item->setText(onhand_view::cellText(v));
            // The stored value is the index into controller.rows, not the grid row r; the
            // current-cell handler reads it back.
            if (col == 0)
                item->setData(Qt::UserRole, controller.listed[r]);
            DBGrid3->setItem(r, col, item);
            if (cols[col].footer == Column::Sum)
                sums[col] += v.toDouble();
        }
    }
    // Hidden columns get their totals too, so the totals are right whichever columns are shown.
    // The column's visibility is set on both tables to keep them aligned.
    for (int col = 0; col < cols.size(); ++col) {
        DBGrid3->setColumnHidden(col, !controller.columnShown(col));
        footer->setColumnHidden(col, !controller.columnShown(col));
        QString text;
        if (cols[col].footer == Column::Count)
            text = QString::number(controller.listed.size());
        else if (cols[col].footer == Column::Sum)
            text = onhand::quantityText(sums[col]);
        footer->setItem(0, col, new QTableWidgetItem(text));
    }
    setSortKeys(*DBGrid3, sortKeysOf(*DBGrid3));   // the refilled rows in the order the titles chose
}

void TmogodianbarfForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    // The width the grid gains or loses is spread over its columns.
    const int width = DBGrid3->width();
    // The first pass, with no earlier width, and changes while the window is hidden only record
    // the width. Going from 900 to 1000 hands 100 to the columns.
    if (controller.size > 0 && width != controller.size && isVisible())
        FormLayouts::shareWidthChange(DBGrid3, width - controller.size);
    // Stored even when nothing was shared out, so the next difference is measured from the present
    // width.
    controller.size = width;
}
