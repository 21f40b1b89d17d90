/*
 * Shows a searchable list of persons with their balances and turnovers, and keeps no list data of
 * its own: rows, filters, current person and picks live in the Tgarde controller. User input goes
 * to the controller, and the functions hooked into afterRefresh_ then copy its state back into the
 * tree, grids, lower texts and chart. Filling a widget makes it emit the same signals as a user's
 * click, so the filling_ flag is raised during a fill and the handlers return early while it is
 * set. Grid row numbers are positions in the controller's listed rows, so the order must be
 * changed in the controller and not in the grid.
 */
#include "accounts/statements/TgardeForm.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridDisplay.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace garde_view {

// One column of the persons grid. The field name is the key for everything done with the column:
// reading the value, asking the controller whether it is shown, and sorting.
struct Column {
    const char *field;
    const char *title;
    // What the footer cell under the column holds: nothing, the number of listed persons, or the
    // total of the column over the listed rows.
    enum Footer { None, Count, Sum } footer;
    // Amount columns are parsed as money, formatted by amountText and aligned left. It does not
    // depend on the footer: man_n is an amount without a total.
    bool amount;
};
// The position in this table is the column number in both the grid and its footer. The constructor
// stretches column 3 by number, which is "name" here, so that number has to follow if rows are
// inserted before it.
const Column kColumns[] = {
    {"code", "كد", Column::Count, false},        {"secondcode", "کد دوم شخص", Column::None, false},
    {"fname", "نام", Column::None, false},       {"name", "نام خانوادگي", Column::None, false},
    {"mah_n", "ماهيت", Column::None, false},     {"man_n", "مبلغ", Column::None, true},
    {"mantala", "مانده وزني", Column::None, false}, {"mahtala", "ماهيت", Column::None, false},
    {"sumbed", "گردش بدهکار", Column::Sum, true}, {"sumbes", "گردش بستانکار", Column::Sum, true},
    {"calcbed", "مانده بدهكار", Column::Sum, true}, {"calcbes", "مانده بستانكار", Column::Sum, true},
    {"addres", "آدرس", Column::None, false},     {"tells", "تلفن ها", Column::None, false},
    {"moaref", "نام معرف", Column::None, false}, {"codemelli", "کد ملی", Column::None, false},
};

// Makes an empty read-only grid where a click selects one whole row. The titles fix the number of
// columns; the refresh methods set the number of rows later.
QTableWidget *table(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}


// Null gives an empty cell, while a text that cannot be parsed as money is shown as zero. The
// value goes through Money first, so both outcomes below start from the same plain number text.
QString amountText(const QVariant &v, bool separators)
{
    if (v.isNull())
        return {};
    const QString plain = Money::parse(v.toString()).value_or(Money()).toString();
    if (!separators)
        return plain;
    // Separators are only decoration, so a failure while adding them falls back to the plain
    // number instead of breaking the refresh that is filling the grid.
    try {
        return TAmounts::vel1(plain);
    } catch (...) {
        return plain;
    }
}

// Red for a debtor, green for a creditor, black for the rest. The comparison is exact, down to the
// Arabic form of the letter kaf: the same word written with the Persian kaf would come out black.
QColor natureColour(const QString &nature)
{
    if (nature == QStringLiteral("بدهكار"))
        return Qt::red;
    if (nature == QStringLiteral("بستانكار"))
        return QColor(0, 128, 0);
    return Qt::black;
}

}


// Builds the view's own widgets first, because build() takes several of them as ready rows of the
// layout. After that come the keys and signals, and last the hooks that fill the widgets once the
// controller has data.
TgardeForm::TgardeForm(Tgarde &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tgarde;
    setObjectName(QStringLiteral("garde"));
    setWindowTitle(QStringLiteral("گردش اشخاص"));
    resize(1340, 720);
    CtrlSOpensLayoutSettings = true;

    QStringList titles;
    for (const garde_view::Column &col : garde_view::kColumns)
        titles << QString::fromUtf8(col.title);
    list_n = garde_view::table(this, QStringLiteral("list_n"), titles);
    // The current row is the one selected; rows picked by hand are tinted.
    list_n->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    footer_ = GridDisplay::footerFor(list_n, this);
    // The footer stretches the same column as the grid, so that the totals stay under their
    // columns when the window changes width.
    footer_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    chart_ = new QChartView(this);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setMinimumHeight(160);
    tab_ = new QTabBar(this);
    tab_->setObjectName(QStringLiteral("tab"));
    // The order of the tabs is the value stored in controller.tab, 0 for debtors up to 3 for all
    // persons, and also the order of the keys F3 to F6 bound below.
    for (const char *t : {"بدهكاران  F3", "بستانكاران F4", "اشخاص بي حساب F5", "كليه اشخاص F6"})
        tab_->addTab(QString::fromUtf8(t));
    groups_ = new QTreeWidget(this);
    groups_->setObjectName(QStringLiteral("groupTree"));
    groups_->setHeaderHidden(true);
    groups_->setMinimumWidth(150);
    taf2Grid_ = garde_view::table(this, QStringLiteral("taf2Grid"),
                      {QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("مبلغ"), QStringLiteral("ماهيت")});
    taf2Grid_->setToolTip(QStringLiteral("تفصيلي"));
    taf2Grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    taf2Footer_ = GridDisplay::footerFor(taf2Grid_, this);
    taf2Footer_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    phones_ = garde_view::table(this, QStringLiteral("phones"), {QStringLiteral("نوع"), QStringLiteral("شرح")});
    other_ = garde_view::table(this, QStringLiteral("otherData"), {QStringLiteral("نوع"), QStringLiteral("شرح")});
    credit_ = garde_view::table(this, QStringLiteral("credit"), {QStringLiteral("شرح"), QStringLiteral("نقدي"), QStringLiteral("چکي"), QStringLiteral("کلي")});
    for (QTableWidget *g : {phones_, other_, credit_})
        sortByTitles(*g);
    // These grids share one strip under the list, so each is capped in height and width to leave
    // the room to the persons grid.
    for (QTableWidget *g : {phones_, other_, credit_}) {
        g->setMaximumHeight(96);
        g->setMaximumWidth(250);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    lower_ = new QLabel(this);
    lower_->setObjectName(QStringLiteral("lowerTexts"));
    lower_->setWordWrap(true);
    lower_->setMaximumWidth(300);

    // The chart, grid, footer and tabs share one box without margins, so the footer has the same
    // left and right edges as the grid above it. Only the grid has a stretch factor and takes the
    // spare height.
    auto *gridBox = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(chart_);
    gridLayout->addWidget(list_n, 1);
    gridLayout->addWidget(footer_);
    gridLayout->addWidget(tab_);

    const unsigned yellow = bound::Highlight;
    const QString waiting = WaitingForms::hint();
    // Each row names a control, the controller member it is bound to and its place. Rows with in()
    // or beside() refer to a panel or control listed further up. The two radio buttons share the
    // one member rb2: rb1 stands for false and rb2 for true. Most actions need the controller
    // alone; the Excel button captures the window, since exportGrid works on the grid itself.
    build({
        panel("top").flags(bound::Plain).at(0, 0, 1, 3),
        combo("nserach").items(personslist::searchCaptions()).index(&C::nserach).change(&C::nserachChange).caption(QStringLiteral("جستجو")).in("top").at(0, 0),
        edit("edit1", &C::edit1, 30).change(&C::edit1Change).exit(&C::edit1Exit).on(Qt::Key_Return, &C::edit1Enter)
            .on(Qt::Key_Enter, &C::edit1Enter).flags(bound::KeepEnter).in("top").beside("nserach"),
        edit("cod_n", &C::cod_n, 10).flags(bound::Digits).exit(&C::cod_nExit).pick(&C::code_btnClick).in("top").beside("nserach"),
        dots("code_btn", &C::code_btnClick).in("top").beside("nserach"),
        label("visitorName", &C::visitorName).in("top").beside("nserach"),
        check("ch", QStringLiteral("جستجو كلمه خاص"), &C::ch).click(&C::chClick).in("top").beside("nserach"),
        check("ch_filter_entekhab", QStringLiteral("محدودیت انتخاب شده"), &C::ch_filter_entekhab).click(&C::ch_filter_entekhabClick)
            .in("top").beside("nserach"),
        radio("rb1", QStringLiteral("خلاصه"), &C::rb2, false).in("top").beside("nserach"),
        radio("rb2", QStringLiteral("تفصيلي"), &C::rb2, true).in("top").beside("nserach"),
        // Display choices: the view shows them again at once.
        check("CheckBox1", QStringLiteral("نمودار"), &C::CheckBox1).click([](C &) {}).in("top").beside("nserach"),

        panel("filters").at(1, 0),
        check("ch1", QStringLiteral("محدوديت تاريخ"), &C::ch1).click(&C::ch1Click).in("filters").at(0, 0, 1, 4),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("از")).flags(yellow).exit(&C::edit_date1Exit).in("filters").at(1, 0),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تا")).flags(yellow).exit(&C::edit_date2Exit).in("filters").at(1, 2),
        check("chLimitBedBes", QStringLiteral("اعمال محدودیت تاریخ برروی لیست"), &C::chLimitBedBes).click(&C::chLimitBedBesClick)
            .in("filters").at(2, 0, 1, 4),
        check("Mande_CHX", QStringLiteral("بدون گردش مانده از قبل"), &C::Mande_CHX).click(&C::Mande_CHXClick).in("filters").at(3, 0, 1, 4),
        combo("cmb_Just_sanad_hesabdari")
            .items({QStringLiteral("همه گردش"), QStringLiteral("اسناد حسابداری"), QStringLiteral("بهغیر از اسناد حسابداری")})
            .index(&C::cmb_Just_sanad_hesabdari).change(&C::cmb_Just_sanad_hesabdariChange).in("filters").at(4, 0, 1, 4),
        check("ChMAB", QStringLiteral("محدوديت مبلغ"), &C::ChMAB).click(&C::ChMABClick).in("filters").at(5, 0, 1, 4),
        edit("AZMAB", &C::AZMAB, 12).caption(QStringLiteral("از")).flags(yellow | bound::Digits).change(&C::AZMABChange)
            .exit(&C::AZMABExit).in("filters").at(6, 0),
        edit("TAMAB", &C::TAMAB, 12).caption(QStringLiteral("تا")).flags(yellow | bound::Digits).change(&C::TAMABChange)
            .exit(&C::TAMABExit).in("filters").at(6, 2),
        check("chdatebedehe", QStringLiteral("محدوديت تاريخ بدهي"), &C::chdatebedehe).click(&C::chdatebedeheClick).in("filters").at(7, 0, 1, 4),
        edit("datebedehe1", &C::datebedehe1, 10).caption(QStringLiteral("از")).flags(yellow).exit(&C::datebedehe1Exit).in("filters").at(8, 0),
        edit("datebedehe2", &C::datebedehe2, 10).caption(QStringLiteral("تا")).flags(yellow).exit(&C::datebedehe2Exit).in("filters").at(8, 2),
        check("chcod", QStringLiteral("محدوديت كد"), &C::chcod).click(&C::chcodClick).in("filters").at(9, 0, 1, 4),
        edit("azcod", &C::azcod, 10).caption(QStringLiteral("از")).flags(yellow | bound::Digits).exit(&C::azcodExit).in("filters").at(10, 0),
        edit("tacod", &C::tacod, 10).caption(QStringLiteral("تا")).flags(yellow | bound::Digits).exit(&C::tacodExit).in("filters").at(10, 2),
        check("chTasviehFactors", QStringLiteral("فاکتورهای تسویه شده"), &C::chTasviehFactors).in("filters").at(11, 0, 1, 4),
        check("ChCurrenyForAzri", QStringLiteral("نمایش جداکننده"), &C::ChCurrenyForAzri).click([](C &) {}).in("filters").at(12, 0, 1, 4),
        // The list's prints and the windows of other units.
        button("BitBtn10", QStringLiteral("چاپ"), [](C &g) { g.BitBtn10Click(); }).in("filters").at(13, 0),
        button("BitBtn9", QStringLiteral("پيش نمايش "), [](C &g) { g.BitBtn9Click(); }).in("filters").at(13, 1, 1, 2),
        button("BitBtn5", QStringLiteral("چاپ انتخابي "), [](C &g) { g.BitBtn5Click(); }).in("filters").at(13, 3),
        button("BitBtn8", QStringLiteral("گزارش ساز"), [](C &g) { g.BitBtn8Click(); }).in("filters").at(14, 0),
        button("CpnvertToExcel_BTN", QStringLiteral("خروجی Excel"), [this](C &) { exportGrid(); }).in("filters").at(14, 1, 1, 2),
        button("Button3", QStringLiteral("گزارش چاپ"), &C::Button3Click).in("filters").at(14, 3),
        button("Button4", QStringLiteral("نمايش عکس"), &C::Button4Click).in("filters").at(15, 0),

        widget("gridBox", gridBox).at(1, 1).wide(1).tall(1),

        panel("side").flags(bound::Plain).at(1, 2),
        edit("groupSearch", &C::groupSearch, 15).caption(QStringLiteral("گروه ها")).change(&C::groupSearchChange).in("side"),
        check("chGroups", QStringLiteral("نمايش زير گروه ها"), &C::chGroups).click([](C &) {}).in("side"),
        widget("groupTree", groups_).in("side").tall(1),
        panel("taf2Panel", QStringLiteral("تفصيلي")).in("side"),
        combo("ComboBox1").items({QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("مبلغ")}).index(&C::ComboBox1)
            .change(&C::ComboBox1Change).caption(QStringLiteral("جستجو")).in("taf2Panel"),
        edit("TafSearch_edt", &C::TafSearch_edt, 15).change(&C::TafSearch_edtChange).in("taf2Panel").beside("ComboBox1"),
        widget("taf2Grid", taf2Grid_).in("taf2Panel"),
        widget("taf2Grid_footer", taf2Footer_).in("taf2Panel"),
        button("taf2_print_btn", QStringLiteral("چاپ تفصیلی 2"), [](C &g) { g.taf2_print_btnClick(); }).in("taf2Panel"),

        panel("lower").flags(bound::Plain).at(2, 0, 1, 3),
        widget("lowerTexts", lower_).in("lower").at(0, 0),
        widget("phones", phones_).caption(QStringLiteral("ليست تماس ها")).in("lower").at(0, 1),
        widget("otherData", other_).caption(QStringLiteral("ساير اطلاعات")).in("lower").at(0, 3),
        widget("credit", credit_).caption(QStringLiteral("اعتبار")).in("lower").at(0, 5),

        button("BitBtn2", QStringLiteral("نمايش گردشF2"), &C::BitBtn2Click).key(Qt::Key_F2).bar(),
        button("btnTafzili", QStringLiteral("گردش تفصيلي2 F7"), &C::btnTafziliClick).key(Qt::Key_F7).bar(),
        button("updatephons", QStringLiteral("بروز رسانی تلفن ها"), &C::updatephonsClick).bar(),
        button("tala_gard", QStringLiteral("گزارش وزني F3"), &C::tala_gardClick).bar(),
        button("Dollar_BTN", QStringLiteral("گردش ارزي"), [](C &) {}).tip(waiting).bar(),
        button("Button2", QStringLiteral("خروج Esc"), &C::exitClick).bar(),
    });
    // The side columns are capped so that extra window width goes to the grid in the middle. The
    // panels are looked up by name, which works only after build() has made them.
    named(QStringLiteral("filters"))->setMaximumWidth(300);
    named(QStringLiteral("side"))->setMaximumWidth(230);

    bindKey(Qt::Key_Escape, [this] { act(&Tgarde::FormClose); });
    // F3 is tab 0, F4 tab 1, F5 tab 2 and F6 tab 3. The keys only move the tab bar, whose
    // currentChanged handler does the work, so a key for the tab already open does nothing.
    for (int i = 0; i < 4; ++i)
        bindKey(Qt::Key_F3 + i, [this, i] { tab_->setCurrentIndex(i); });
    bindKey(Qt::Key_F10, [this] { act(&Tgarde::Refresh); });
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("nserach"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("edit1"))->setFocus(); });
    bindEnter(list_n, [this] { act(&Tgarde::BitBtn2Click); });
    bindEnter(taf2Grid_, [this] { act(&Tgarde::BitBtn2Click); });
    // Space picks or unpicks the current person and steps down, so a run of persons can be picked
    // by repeated presses. The pick must come first, because it applies to the current row. On the
    // last row the step is left out: with 5 rows and current 4, 4 + 1 is not below 5.
    bindWidgetKey(list_n, Qt::Key_Space, [this] {
        act([this] {
            controller.togglePicked();
            if (controller.current + 1 < controller.listed.size())
                controller.currentChange(controller.current + 1);
        });
    });
    // The second-detail grid hands Space to the same togglePicked but does not move to another
    // row.
    bindWidgetKey(taf2Grid_, Qt::Key_Space, [this] { act(&Tgarde::togglePicked); });
    bindWidgetKey(named(QStringLiteral("edit1")), Qt::Key_Down, [this] { list_n->setFocus(); });
    bindWidgetKey(named(QStringLiteral("cod_n")), Qt::Key_Down, [this] { list_n->setFocus(); });
    connect(list_n, &QTableWidget::cellDoubleClicked, this, [this] { act(&Tgarde::BitBtn2Click); });
    // Passes on only moves made by the user. A row equal to controller.current is one the
    // controller already knows, and telling it again would repeat the work for the same person.
    connect(list_n, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row != controller.current)
            act([this, row] { controller.currentChange(row); });
    });
    // Only the row number is noted here, directly and without act(); refreshDetail2 uses it to put
    // the cursor back after the next fill.
    connect(taf2Grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            controller.taf2Current = row;
    });
    // A click on a title does not reorder the grid's cells: the columns are turned into field
    // names and the controller sorts its list. So grid row r stays listedRow(r), which the current
    // row and the picks depend on. For example, column 5 ascending becomes the pair man_n and
    // true.
    sortByTitles(*list_n, TGridSort::Steps::AscendingDescending, [this](const QList<TSortKey> &keys) {
        QList<std::pair<QString, bool>> fields;
        for (const TSortKey &k : keys)
            if (k.column >= 0 && k.column < int(std::size(garde_view::kColumns)))
                fields << std::pair{QString::fromLatin1(garde_view::kColumns[k.column].field), k.order == Qt::AscendingOrder};
        act([this, fields] { controller.sortByFields(fields); });
    });
    // The new tab is stored before tabChange() is called, so the controller works with the tab
    // just chosen.
    connect(tab_, &QTabBar::currentChanged, this, [this](int i) {
        if (filling_)
            return;
        act([this, i] {
            controller.tab = i;
            controller.tabChange();
        });
    });
    // Without a current item the group code is 0. The guard matters here because clearing and
    // rebuilding the tree also changes the current item.
    connect(groups_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (filling_)
            return;
        const int code = item ? item->data(0, Qt::UserRole).toInt() : 0;
        act([this, code] { controller.groupChange(code); });
    });
    // Copies the controller's state into the widgets that the view fills itself. The waiting notes
    // on the buttons are set in the same place, so they are renewed after each refresh and not
    // only once at the start.
    afterRefresh_ << [this] {
        refreshTree();
        refreshGrid();
        refreshLower();
        refreshDetail2();
        refreshChart();
        if (QWidget *w = named(QStringLiteral("Dollar_BTN")); w && !controller.enabled(w->objectName()))
            w->setToolTip(WaitingForms::hint());
        WaitingForms::hold(named(QStringLiteral("Button3")), QStringLiteral("Tgozsaveprint"));
        WaitingForms::hold(named(QStringLiteral("Button4")), QStringLiteral("TCreatePic_FRM"));
        WaitingForms::hold(named(QStringLiteral("tala_gard")), QStringLiteral("Tgar_vaz"));
    };
    onShow_ = [this] { controller.FormShow(); };
}

void TgardeForm::FormShow()
{
    // The saved layout is applied at the first show only; showing the window again keeps the
    // columns as they are by then.
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    TBoundForm::FormShow();
    // The controls the first refresh hid leave the room they took: the window is fitted next.
    for (QLayout *l : findChildren<QLayout *>())
        l->invalidate();
}

// Does nothing without the right to export or with an empty list. Otherwise it works on the grid
// as displayed, so the exported rows have the current filter and order.
void TgardeForm::exportGrid()
{
    if (!controller.excelAllowed() || controller.listed.isEmpty())
        return;
    // The national code goes out although the grid never shows it.
    int nationalCode = -1;
    // The column is found by its field name, so reordering kColumns does not affect the export.
    // With the table as it stands the result is 15, the last column.
    for (int col = 0; col < int(std::size(garde_view::kColumns)); ++col)
        if (QLatin1String(garde_view::kColumns[col].field) == QLatin1String("codemelli"))
            nationalCode = col;
    list_n->setColumnHidden(nationalCode, false);
    list_n->setFocus();
    TFmainReports::ExportExcel(list_n);
    // Puts the column back to the visibility that refreshGrid would give it, instead of simply
    // hiding it.
    list_n->setColumnHidden(nationalCode, !controller.shown(QStringLiteral("codemelli")));
}

// The controller's closing step is run here if it has not closed yet. The closed flag keeps it
// from running a second time when the closing began in the controller.
void TgardeForm::done(int result)
{
    if (!controller.closed)
        controller.FormClose();
    TBoundForm::done(result);
}

// Rebuilds the group tree only when its content seems to have changed, since a rebuild on each
// refresh would lose the branches the user has opened or closed by hand when chGroups is
// unchanged.
void TgardeForm::refreshTree()
{
    // The key joins the search text, the number of groups and the number of visible ones.
    // Searching "ab" among 40 groups with 3 found gives "ab|40|3".
    QString key = controller.groupSearch + QLatin1Char('|') + QString::number(controller.groups.size());
    const QList<Tgarde::Group> shownGroups = controller.visibleGroups();
    key += QLatin1Char('|') + QString::number(shownGroups.size());
    if (key == treeFilledFor_) {
        controller.chGroups ? groups_->expandAll() : groups_->collapseAll();
        return;
    }
    treeFilledFor_ = key;
    // Raised for the rest of the method and put back on every way out, so clear() and
    // setCurrentItem() below do not reach the controller as a choice of group.
    const QScopedValueRollback guard(filling_, true);
    groups_->clear();
    QHash<int, QTreeWidgetItem *> items;
    // All items are made before any is linked, because a group may come before its parent in the
    // list. If group 12 with parent 3 is listed first, item 3 exists by the time the second loop
    // looks for it.
    for (const Tgarde::Group &g : shownGroups) {
        auto *item = new QTreeWidgetItem({g.name});
        item->setData(0, Qt::UserRole, g.code);
        items.insert(g.code, item);
    }
    for (const Tgarde::Group &g : shownGroups) {
        // A group that is its own parent, or whose parent is not among the visible groups, goes to
        // the top level. Without this a group found by the search would vanish together with its
        // hidden parent.
        QTreeWidgetItem *parentItem = g.parent != g.code ? items.value(g.parent) : nullptr;
        if (parentItem)
            parentItem->addChild(items.value(g.code));
        else
            groups_->addTopLevelItem(items.value(g.code));
    }
    controller.chGroups ? groups_->expandAll() : groups_->collapseAll();
    // Marks the controller's group again, as the rebuild has dropped the old items. If the search
    // has hidden that group, no item is chosen here and the controller keeps its code.
    for (QTreeWidgetItem *item : items)
        if (item->data(0, Qt::UserRole).toInt() == controller.groupCode)
            groups_->setCurrentItem(item);
}

// Writes the listed persons into the grid in the controller's order, adding up the footer totals
// on the way. Cells are replaced by new items, so colours of an earlier fill do not linger.
void TgardeForm::refreshGrid()
{
    const QScopedValueRollback guard(filling_, true);
    const Tgarde &c = controller;
    {
        // The tab bar is silenced for this one call, so showing the controller's tab is not taken
        // for a click on it.
        const QSignalBlocker block(tab_);
        tab_->setCurrentIndex(c.tab);
    }
    const int columns = int(std::size(garde_view::kColumns));
    list_n->setRowCount(int(c.listed.size()));
    // One sum for each column, indexed like kColumns; those without a Sum footer stay unused.
    QVector<Money> sums(columns);
    for (int r = 0; r < c.listed.size(); ++r) {
        const personslist::Row &row = c.listedRow(r);
        for (int col = 0; col < columns; ++col) {
            const QString field = QString::fromLatin1(garde_view::kColumns[col].field);
            const QVariant v = row.value(field);
            auto *item = new QTableWidgetItem(garde_view::kColumns[col].amount ? garde_view::amountText(v, c.ChCurrenyForAzri) : v.toString());
            if (garde_view::kColumns[col].amount)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (field == QLatin1String("mah_n"))
                item->setForeground(garde_view::natureColour(v.toString()));
            // Picks are kept by person code and not by row number, so the tint stays with the
            // person after sorting or filtering.
            if (c.picked.contains(row.code()))
                item->setBackground(QColor(0xC8, 0xDC, 0xF0));
            list_n->setItem(r, col, item);
            // Adds the money value and not the cell's text, so the total does not depend on
            // separators. Two rows with sumbed 100 and 250 leave 350 in sums[8].
            if (garde_view::kColumns[col].footer == garde_view::Column::Sum)
                sums[col] += row.money(field);
        }
    }
    // Hides a column in the grid and the footer together; if only one of them hid it, the totals
    // would stand under the wrong titles.
    for (int col = 0; col < columns; ++col) {
        const bool shownColumn = c.shown(QString::fromLatin1(garde_view::kColumns[col].field));
        list_n->setColumnHidden(col, !shownColumn);
        footer_->setColumnHidden(col, !shownColumn);
        QString text;
        if (garde_view::kColumns[col].footer == garde_view::Column::Count)
            text = QString::number(c.listed.size());
        else if (garde_view::kColumns[col].footer == garde_view::Column::Sum)
            text = garde_view::amountText(sums[col].toString(), c.ChCurrenyForAzri);
        footer_->setItem(0, col, new QTableWidgetItem(text));
    }
    // Setting the row count and items can leave the cursor elsewhere, so it is put back on the
    // controller's row. filling_ is still raised, so the handler does not answer.
    if (c.current >= 0 && c.current < list_n->rowCount())
        list_n->setCurrentCell(c.current, 0);
}

// Shows the details of the current person. With no current person the texts become empty and the
// credit grid gets no rows, so nothing of the previous person remains.
void TgardeForm::refreshLower()
{
    const personslist::Row *p = controller.currentPerson();
    const auto line = [](const QString &caption, const QString &value) { return caption + QLatin1Char(' ') + value; };
    QStringList texts;
    if (p) {
        const QString gap = QStringLiteral("    ");
        texts << line(QStringLiteral("شركت :"), p->text("cherk")) + gap + line(QStringLiteral("شرح :"), p->text("zamin"))
              << line(QStringLiteral("آخرين مبلغ بدهي :"), garde_view::amountText(p->value("mabbedehe"), true)) + gap
                     + line(QStringLiteral("آخرين تاريخ بدهي:"), p->text("datebedehe"))
              << line(QStringLiteral("آخرين چاپ گزارش :"), p->text("gozprint")) << line(QStringLiteral("آدرس محل کار :"), p->text("addres"))
              << line(QStringLiteral("آدرس منزل :"), p->text("addres2"));
    }
    lower_->setText(texts.join(QLatin1Char('\n')));
    const auto fill = [](QTableWidget *g, const QList<Tgarde::DetailLine> &lines) {
        g->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            g->setItem(r, 0, new QTableWidgetItem(lines[r].kind));
            g->setItem(r, 1, new QTableWidgetItem(lines[r].comment));
        }
        // The lines arrive in the controller's order, so the order chosen by a click on a title is
        // applied again after each fill.
        resortRows(*g);
    };
    fill(phones_, controller.phones());
    fill(other_, controller.otherData());
    const QList<Tgarde::Credit> credits = controller.credits();
    credit_->setRowCount(p ? int(credits.size()) : 0);
    for (int r = 0; p && r < credits.size(); ++r) {
        credit_->setItem(r, 0, new QTableWidgetItem(credits[r].sharh));
        // The raw amount goes along with the formatted text for sorting: compared as text, 1000
        // would come before 200.
        credit_->setItem(r, 1, new TValueItem(garde_view::amountText(credits[r].cash.toString(), true), credits[r].cash.raw()));
        credit_->setItem(r, 2, new TValueItem(garde_view::amountText(credits[r].cheque.toString(), true), credits[r].cheque.raw()));
        credit_->setItem(r, 3, new TValueItem(garde_view::amountText(credits[r].total.toString(), true), credits[r].total.raw()));
    }
    resortRows(*credit_);
}

void TgardeForm::refreshDetail2()
{
    const QScopedValueRollback guard(filling_, true);
    const Tgarde &c = controller;
    taf2Grid_->setRowCount(int(c.taf2Listed.size()));
    for (int r = 0; r < c.taf2Listed.size(); ++r) {
        // taf2Listed holds positions in taf2Rows, not the rows themselves. With taf2Listed as 2, 0
        // the grid shows taf2Rows[2] first and then taf2Rows[0].
        const Tgarde::Detail2Row &d = c.taf2Rows[c.taf2Listed[r]];
        taf2Grid_->setItem(r, 0, new QTableWidgetItem(d.cotaf2));
        taf2Grid_->setItem(r, 1, new QTableWidgetItem(d.sharh));
        taf2Grid_->setItem(r, 2, new QTableWidgetItem(garde_view::amountText(d.sumCost.toString(), true)));
        taf2Grid_->setItem(r, 3, new QTableWidgetItem(d.mah_n));
    }
    // The total and its nature stand in footer columns 2 and 3, under the amount and nature
    // columns. Both are ready texts from the controller.
    taf2Footer_->setItem(0, 2, new QTableWidgetItem(c.taf2Total));
    taf2Footer_->setItem(0, 3, new QTableWidgetItem(c.taf2Nature));
    if (c.taf2Current >= 0 && c.taf2Current < taf2Grid_->rowCount())
        taf2Grid_->setCurrentCell(c.taf2Current, 0);
}

// Draws the balances of the first listed persons as bars. With the box unticked it stops after
// hiding the view, so no chart is built that nobody sees.
void TgardeForm::refreshChart()
{
    chart_->setVisible(controller.CheckBox1);
    if (!controller.CheckBox1)
        return;
    auto *set = new QBarSet(QStringLiteral("مبلغ"));
    QStringList names;
    // At most 60 bars are drawn, to keep them readable: with 200 persons listed, rows 0 to 59 in
    // the current order are used.
    for (int r = 0; r < controller.listed.size() && r < 60; ++r) {
        const personslist::Row &row = controller.listedRow(r);
        names << row.text("name");
        *set << row.money("man_n").toString().toDouble();
    }
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(names);
    chart->addAxis(x, Qt::AlignBottom);
    // An axis is added to the chart first and then attached to the series; without the second step
    // the bars would not follow the axis scale.
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->hide();
    // setChart() gives the new chart to the view and hands the old one back to the caller, so the
    // old one is deleted here, and only after it has been replaced. Otherwise each refresh would
    // leave a chart behind.
    QChart *old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}
