/*
 * Shows the controller's four level results as tabbed pages of grids with footers, or, in the
 * trial balance, as one tree in the same place. User events write the controller's fields and then
 * call its step; after a refresh the widgets are set again from those fields, so state flows one
 * way. Each grid looks at its result through a sort proxy, and the controller knows only rows of
 * the unsorted result, so row numbers are mapped at each crossing. Columns must be arranged before
 * the footer and the current row are shown.
 */
#include "accounts/turnover/TGOZHESABForm.h"

#include "core/FmainReports.h"
#include "core/db/SqlValues.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FormRegistry.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "reports/frmSelectPrint.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeView>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace turnover;

namespace {

// The page's tab index is also used as the level, through Level(w.page), and as an index into the
// per-page arrays, so the order here has to follow the levels' numbers.
const Level kPageLevels[] = {General, Subsidiary, Detail, SecondDetail};

struct NameColumns {
    const char *upperCode, *upperName, *code, *name;
};
// Each page's own columns before the figures: the upper levels' number and name, the account's.
NameColumns nameColumns(Level level)
{
    switch (level) {
    case General: return {nullptr, nullptr, "cod", "name"};
    case Subsidiary: return {"codekol", "namekol", "como", "name"};
    case Detail: return {"codekolmoeen", "namekolmoeen", "cota", "sharh"};
    case SecondDetail: return {"codekolmoeentaf", "namekolmoeentaf", "cotaf2", "name"};
    }
    return {};
}

QString upperCaption(Level level, bool name)
{
    switch (level) {
    case Subsidiary: return name ? QStringLiteral("نام کل") : QStringLiteral("کد کل");
    case Detail: return name ? QStringLiteral("نام کل-معین") : QStringLiteral("کد کل- معین");
    case SecondDetail: return name ? QStringLiteral("نام کل-معین-تفصیلی") : QStringLiteral("کد کل-معین-تفصیلی");
    default: return {};
    }
}

const char *const kPageCaptions[] = {"سرفصلهاي کل", "سرفصلهاي معين", "سرفصلهاي تفصيلي ", "سرفصلهاي تفصيلي2 "};

}

// The pages and the tree are made before build, which takes their container as a ready widget. The
// show and refresh hooks come last, since they look up by name the fields that build and the page
// makers create.
TGOZHESABForm::TGOZHESABForm(TGOZHESAB &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TGOZHESAB;
    setObjectName(QStringLiteral("GOZHESAB"));
    setWindowTitle(QStringLiteral("گردش کدهای حسابداری"));
    resize(1300, 700);
    pages_ = new QTabWidget;
    GardeshTreeView = new QTreeView;
    GardeshTreeView->setLayoutDirection(Qt::RightToLeft);
    GardeshTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GardeshTreeView->setSortingEnabled(false);
    GardeshTreeView->installEventFilter(this);
    treeModel_ = new QStandardItemModel(this);
    GardeshTreeView->setModel(treeModel_);
    // The pages and the tree take the same place, one at a time.
    auto *figures = new QWidget;
    auto *figuresBox = new QVBoxLayout(figures);
    figuresBox->setContentsMargins(0, 0, 0, 0);
    figuresBox->addWidget(pages_, 1);
    figuresBox->addWidget(GardeshTreeView, 1);
    addNamed(QStringLiteral("GardeshTreeView"), GardeshTreeView);
    // addTab makes the first page current by itself; currentChanged is connected further down, so
    // filling the tabs does not reach the controller.
    for (const Level l : kPageLevels)
        pages_->addTab(makePage(l), QString::fromUtf8(kPageCaptions[l]));
    const QString filters = QStringLiteral("Filters");
    build({
        panel("Filters").flags(bound::Plain),
        check("rb1", QStringLiteral("محدوديت تاريخ"), &C::rb1).click(&C::rb1Click).in(filters),
        edit("date1", &C::date1).caption(QStringLiteral("از")).flags(bound::Highlight | bound::LeaveExit)
            .exit([](C &w) { w.date1Exit(); }).beside(QStringLiteral("rb1")),
        edit("date2", &C::date2).caption(QStringLiteral("تا")).flags(bound::Highlight | bound::LeaveExit)
            .exit([](C &w) { w.date2Exit(); }).beside(QStringLiteral("rb1")),
        check("rb2", QStringLiteral("محدوديت شماره :"), &C::rb2).click(&C::rb2Click).beside(QStringLiteral("rb1")),
        edit("Edit2", &C::Edit2).caption(QStringLiteral("از")).flags(bound::Digits).beside(QStringLiteral("rb1")),
        edit("Edit3", &C::Edit3).caption(QStringLiteral("تا")).flags(bound::Digits).exit(&C::Edit3Exit).beside(QStringLiteral("rb1")),
        check("chFilterKol", QStringLiteral("محدویت حساب"), &C::chFilterKol).click(&C::chFilterKolClick).beside(QStringLiteral("rb1")),
        button("btnKolCode", QStringLiteral("..."), &C::btnKolCodeClick).beside(QStringLiteral("rb1")),
        check("chFilterExceprEkhtetamieh", QStringLiteral("قبل از بستن حساب"), &C::chFilterExceprEkhtetamieh)
            .click(&C::chFilterExceprEkhtetamiehClick).beside(QStringLiteral("rb1")),
        panel("Strip").flags(bound::Plain),
        combo("cmb_Certain").items({QStringLiteral("همه اسناد"), QStringLiteral("قطعی شده"), QStringLiteral("قطعی نشده")})
            .index(&C::cmb_Certain).change(&C::cmb_CertainChange).caption(QStringLiteral("نوع سند")).in(QStringLiteral("Strip")),
        combo("cmb_automat").items({QStringLiteral("همه اسناد"), QStringLiteral("اسناد دستی"), QStringLiteral("اسناد اتومات")})
            .index(&C::cmb_automat).change(&C::cmb_automatChange).beside(QStringLiteral("cmb_Certain")),
        combo("rd_showColumn_tarazAmayeshi").items(columnSetCaptions()).index(&C::rd_showColumn_tarazAmayeshi)
            .change(&C::rd_showColumn_tarazAmayeshiClick).beside(QStringLiteral("cmb_Certain")),
        check("chTree", QStringLiteral("نمایش درختی"), &C::treeShown).click(&C::treeClick).beside(QStringLiteral("cmb_Certain")),
        text("treeLevelsLabel", QStringLiteral("نمایش حساب ها تا سطح")).beside(QStringLiteral("cmb_Certain")),
        check("chTreeMoeen", QStringLiteral(" معین"), &C::chTreeMoeen).click([](C &w) { w.treeDepthClick(1); }).beside(QStringLiteral("cmb_Certain")),
        check("chTreeTaf", QStringLiteral("تفصیلی"), &C::chTreeTaf).click([](C &w) { w.treeDepthClick(2); }).beside(QStringLiteral("cmb_Certain")),
        check("chTreeTaf2", QStringLiteral("تفصیلی 2"), &C::chTreeTaf2).click([](C &w) { w.treeDepthClick(3); }).beside(QStringLiteral("cmb_Certain")),
        check("chShowGroupPanel", QStringLiteral("نمایش پنل گروه حساب"), &C::showGroupPanel).beside(QStringLiteral("cmb_Certain")),
        widget("pages", figures).tall(1).wide(1),
        widget("pnl_filter_group_hesab", makeGroups()).at(2, 1),
        button("BitBtn1", QStringLiteral("خروج Esc"), &C::exitClick).key(Qt::Key_Escape).bar(),
        button("preview", QStringLiteral("پيش نمايش F6"), [](C &w) { w.preview(); }).key(Qt::Key_F6).bar(),
        button("print", QStringLiteral("چاپ F7"), [](C &w) { w.print(); }).key(Qt::Key_F7).bar(),
        button("statement", QStringLiteral("نمايش گردش حساب"), [](C &w) {
            // An empty request means the current row names no account; the controller has already
            // told the user, so nothing is opened.
            if (const auto request = w.statementRequest())
                FormRegistry::openModal(QStringLiteral("Tgozareshtaf"), *request);
        }).bar(),
        button("design", QStringLiteral("گزارش ساز F8"), [this](C &w) {
            // The print sets are filled first, and the design choice opens only if there was
            // something to fill. The report and its type are both picked by treeShown and must
            // stay a matching pair.
            if (w.prepareDesign())
                TfrmSelectPrint::runOver(this, w.treeShown ? w.treeReport() : w.printReport(), w.treeShown ? w.treePrintType() : w.printType());
        }).key(Qt::Key_F8).bar(),
        button("selectionPrint", QStringLiteral("چاپ انتخابي"), [this](C &w) { w.selectionPrint(chosenRows(Level(w.page))); }).bar(),
        button("excel", QStringLiteral("خروجي اکسل"), [this](C &w) {
            // The tree goes out through a flat copy, because the export takes a table. A page is
            // exported from its grid, and only when it has rows.
            if (w.treeShown)
                exportTree();
            else if (w.rowCount(Level(w.page)) > 0)
                TFmainReports::ExportExcel(grids_[w.page]);
        }).bar(),
    });
    named(QStringLiteral("date1"))->setMaximumWidth(100);
    named(QStringLiteral("date2"))->setMaximumWidth(100);
    // With a mask the field's text keeps its separators: a date left blank reads as "//", not as
    // an empty string.
    static_cast<QLineEdit *>(named(QStringLiteral("date1")))->setInputMask(QStringLiteral("9999/99/99"));
    static_cast<QLineEdit *>(named(QStringLiteral("date2")))->setInputMask(QStringLiteral("9999/99/99"));
    named(QStringLiteral("Edit2"))->setMaximumWidth(90);
    named(QStringLiteral("Edit3"))->setMaximumWidth(90);
    // The signal also comes when a refresh moves the tabs to the controller's page. The two are
    // equal by then, and the early return keeps that from running pageChanged a second time.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
        if (controller.page == i)
            return;
        act([this, i] {
            controller.page = i;
            controller.pageChanged();
        });
    });
    // FormShow comes first because the window title is read from the caption afterwards. The saved
    // grid layout and the maximized state are applied on the first show only, so showing the
    // window again keeps what the user has since arranged.
    onShow_ = [this] {
        controller.FormShow();
        setWindowTitle(controller.caption.trimmed());
        if (!layoutApplied_) {
            layoutApplied_ = true;
            SaveRestoreGridLayout(this, CurrentUserCode);
            if (FormLayouts::mainWindowMaximized())
                showMaximized();
        }
    };
    // For each page the columns come first, as the footer copies their visibility, widths and
    // order. The tab bar is moved only when it differs from the controller, and the current row is
    // translated to its place in the sorted grid.
    afterRefresh_ << [this] {
        if (pages_->currentIndex() != controller.page)
            pages_->setCurrentIndex(controller.page);
        for (const Level l : kPageLevels) {
            showColumns(l);
            showFooter(l);
            if (tabs_[l]->currentIndex() != controller.tab[l])
                tabs_[l]->setCurrentIndex(controller.tab[l]);
            selectListRow(grids_[l], shownRow(l, controller.row[l]));
        }
        showGroups();
        showTree();
    };
}

// Swaps the tree and the pages, then rebuilds the tree from the controller's flat rows. The whole
// model is made anew on each refresh, so nodes opened or closed by hand return to the depth given
// by the checks.
void TGOZHESABForm::showTree()
{
    const bool on = controller.isTarazAmayeshi && controller.treeShown;
    GardeshTreeView->setVisible(on);
    pages_->setVisible(!on);
    named(QStringLiteral("treeLevelsLabel"))->setVisible(on);
    named(QStringLiteral("chTreeMoeen"))->setVisible(on);
    // Each deeper check appears only while the ones above it are ticked, so a level cannot be
    // chosen without the levels leading to it.
    named(QStringLiteral("chTreeTaf"))->setVisible(on && controller.chTreeMoeen);
    named(QStringLiteral("chTreeTaf2"))->setVisible(on && controller.chTreeMoeen && controller.chTreeTaf);
    named(QStringLiteral("chTree"))->setVisible(controller.isTarazAmayeshi);
    if (!on)
        return;
    // Nodes of all levels share one set of columns, so the figure groups are asked for a single
    // level, the subsidiary one.
    const QList<ShownGroup> groups = controller.shownGroups(Subsidiary);
    QStringList titles{QStringLiteral("شرح")};
    QStringList columns{QStringLiteral("sharhhesab")};
    for (const ShownGroup &g : groups) {
        titles << g.debitTitle << g.creditTitle;
        columns << g.debit << g.credit;
    }
    // clear() drops the header labels along with the nodes, so the labels have to be set after it.
    treeModel_->clear();
    treeModel_->setHorizontalHeaderLabels(titles);
    // Nodes come a level at a time; each finds its parent by the codes above its level.
    QHash<QString, QStandardItem *> byKey;
    static const QColor shades[] = {QColor(), QColor(0xD9, 0xE0, 0xFF), QColor(0xD9, 0xF1, 0xFF), QColor(0xE2, 0xF5, 0xE8)};
    const QSqlQueryModel &rows = controller.treeRows;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QSqlRecord rec = rows.record(r);
        const int type = rec.value(QStringLiteral("typehesab")).toInt();
        // From the top level down, so that the first type codes name the node itself and the first
        // type - 1 name its parent.
        const QStringList codes = {rec.value(QStringLiteral("codekol")).toString(), rec.value(QStringLiteral("codemoeem")).toString(),
                                   rec.value(QStringLiteral("codetaf")).toString(), rec.value(QStringLiteral("codetaf2")).toString()};
        QList<QStandardItem *> cells;
        for (const QString &column : columns) {
            QString text = rec.value(column).toString();
            // The shown text has digit separators; a missing amount is shown as zero.
            if (column != QLatin1String("sharhhesab"))
                text = TAmounts::Seprate_float(SqlValues::moneyOrZero(rec.value(column)).toString());
            auto *item = new QStandardItem(text);
            // The workbook takes the amount itself.
            if (column != QLatin1String("sharhhesab"))
                item->setData(SqlValues::moneyOrZero(rec.value(column)).toString(), Qt::UserRole + 1);
            // The level is kept on each cell under UserRole, and the plain amount one role higher,
            // where exportTree picks it up.
            item->setData(type, Qt::UserRole);
            // Types 2 to 4 take shades[1] to shades[3]. The first entry is a placeholder, since
            // general nodes use the palette's window colour instead.
            if (type > 1)
                item->setBackground(shades[type - 1]);
            else
                item->setBackground(GardeshTreeView->palette().color(QPalette::Inactive, QPalette::Window));
            cells << item;
        }
        // A node of type 3 with codes 1, 2 and 5 looks for its parent under "1.2" and is itself
        // stored under "1.2.5". This works only if the parent's row came earlier.
        QStandardItem *parent = type == 1 ? treeModel_->invisibleRootItem() : byKey.value(codes.mid(0, type - 1).join(QLatin1Char('.')));
        // A node whose parent has not been seen goes to the top level, so its figures still show
        // instead of being dropped.
        if (!parent)
            parent = treeModel_->invisibleRootItem();
        parent->appendRow(cells);
        // The first cell stands for the whole row, as children hang from column 0. If two rows
        // share the same codes, later children go under the last one.
        byKey.insert(codes.mid(0, type).join(QLatin1Char('.')), cells.first());
    }
    // Expanded down to the deepest ticked check.
    const int depth = controller.treeDepth();
    // Levels count from 1. With depth 2 the general nodes (1 < 2) are opened and the subsidiary
    // ones (2 < 2) closed, so two levels are in sight. Depth 1 leaves every node closed.
    std::function<void(const QModelIndex &, int)> expand = [&](const QModelIndex &parent, int level) {
        for (int r = 0; r < treeModel_->rowCount(parent); ++r) {
            const QModelIndex i = treeModel_->index(r, 0, parent);
            GardeshTreeView->setExpanded(i, level < depth);
            expand(i, level + 1);
        }
    };
    expand(QModelIndex(), 1);
    // The mode for all sections has to be set first, because it would override the description
    // column's own. That column stays adjustable and starts at 280 pixels after each rebuild.
    GardeshTreeView->header()->setSectionResizeMode(
        fitToWidth(true, controller.rd_showColumn_tarazAmayeshi) ? QHeaderView::Stretch : QHeaderView::Interactive);
    GardeshTreeView->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    GardeshTreeView->header()->resizeSection(0, 280);
}

// Takes the keys that move between levels before the grid or tree handles them. Returning true
// ends the event there; whatever is not taken goes on to the base class.
bool TGOZHESABForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GardeshTreeView && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // Space opens or closes a node that has children.
        const QModelIndex i = GardeshTreeView->currentIndex().siblingAtColumn(0);
        if (i.isValid() && treeModel_->hasChildren(i))
            GardeshTreeView->setExpanded(i, !GardeshTreeView->isExpanded(i));
        // Space is consumed even on a node without children, so the tree's own handling of the key
        // does not run.
        return true;
    }
    for (const Level l : kPageLevels)
        if (watched == grids_[l] && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Drills down from controller.row, which the mouse handlers set; the key handler
            // itself does not read the grid's current index.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                act([this, l] { controller.drillDown(l); });
                return true;
            }
            // On the general page the arrows are left to the grid, so moving forward from there
            // takes Enter or a double click.
            if (l != General && (key == Qt::Key_Left || key == Qt::Key_Right)) {
                // Right to left: the right arrow goes back a page, the left one forward.
                act([this, key] { controller.nextPage(key == Qt::Key_Left ? +1 : -1); });
                return true;
            }
        }
    return TBoundForm::eventFilter(watched, event);
}

void TGOZHESABForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        searches_[controller.page]->setFocus();
        return;
    }
    TBoundForm::keyPressEvent(event);
}

// Builds one level's page: search and description, the level's own checks, the figure tabs, the
// sorted grid and its footer. It fills the per-level arrays that the refresh hook and the key
// handlers rely on, so it must run once for each level before the window is shown.
QWidget *TGOZHESABForm::makePage(Level level)
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("جستجو F12")));
    searches_[level] = new QLineEdit;
    searches_[level]->setMaximumWidth(220);
    top->addWidget(searches_[level]);
    auto *descriptionEdit = new QLineEdit;
    top->addWidget(new QLabel(QStringLiteral("توضيحات ")));
    top->addWidget(descriptionEdit);
    addNamed(QStringLiteral("search%1").arg(level), searches_[level]);
    connect(searches_[level], &QLineEdit::textEdited, this, [this, level](const QString &t) {
        act([this, level, t] {
            controller.search[level] = t;
            controller.searchChanged(level);
        });
    });
    // The description is stored straight away without running a controller step, so typing it does
    // not refill the page.
    connect(descriptionEdit, &QLineEdit::textEdited, this, [this, level](const QString &t) { controller.description[level] = t; });
    // Adds a check bound to a controller field through a member pointer: a click stores the new
    // state and then runs the step, which therefore sees the field already changed. The refresh
    // hook copies the field back, and as setChecked does not emit clicked, that does not run the
    // step again.
    const auto addCheck = [&](const QString &name, const QString &caption, bool TGOZHESAB::*field, void (TGOZHESAB::*step)()) {
        auto *c = new QCheckBox(caption);
        c->setChecked(controller.*field);
        addNamed(name, c);
        top->addWidget(c);
        connect(c, &QCheckBox::clicked, this, [this, field, step](bool on) {
            act([this, field, step, on] {
                controller.*field = on;
                (controller.*step)();
            });
        });
        afterRefresh_ << [this, c, field] { c->setChecked(controller.*field); };
    };
    if (level == Subsidiary)
        addCheck(QStringLiteral("chShowAll"), QStringLiteral("نمايش کليه"), &TGOZHESAB::chShowAll, &TGOZHESAB::chShowAllClick);
    if (level == Detail) {
        addCheck(QStringLiteral("chLinkMoeen"), QStringLiteral("متصل به معين"), &TGOZHESAB::chLinkMoeen, &TGOZHESAB::chLinkMoeenClick);
        addCheck(QStringLiteral("chTajmiTaf"), QStringLiteral("تجمیع"), &TGOZHESAB::chTajmiTaf, &TGOZHESAB::chTajmiTafClick);
    }
    if (level == SecondDetail) {
        addCheck(QStringLiteral("chLinkTaf"), QStringLiteral("متصل به تفصيلي"), &TGOZHESAB::chLinkTaf, &TGOZHESAB::chLinkTafClick);
        // Both checks of this page run the same step; it is the field written beforehand that
        // tells them apart.
        addCheck(QStringLiteral("chTajmiTaf2"), QStringLiteral("تجمیع"), &TGOZHESAB::chTajmiTaf2, &TGOZHESAB::chLinkTafClick);
    }
    top->addStretch();
    box->addLayout(top);
    tabs_[level] = new QTabBar;
    for (const QString &t : tabCaptions(level))
        tabs_[level]->addTab(t);
    // Tab 8 is the controller's starting value for every page. It is chosen before the signal is
    // connected, so no tabChanged runs while the window is being built.
    tabs_[level]->setCurrentIndex(8);
    // As with the pages, a change that comes from the refresh finds the controller already at this
    // tab and stops here.
    connect(tabs_[level], &QTabBar::currentChanged, this, [this, level](int i) {
        if (controller.tab[level] == i)
            return;
        act([this, level, i] {
            controller.tab[level] = i;
            controller.tabChanged(level);
        });
    });
    box->addWidget(tabs_[level]);
    // The proxy stands between the controller's result and the grid, so sorting reorders only what
    // is seen. A grid row is therefore not a row of the result: it goes through mapToSource on the
    // way in and shownRow on the way out.
    sorts_[level] = new NumberSort(this);
    sorts_[level]->setSourceModel(&controller.levels[level]);
    grids_[level] = makeListGrid(page, sorts_[level]);
    grids_[level]->horizontalHeader()->setSectionsClickable(true);
    connect(grids_[level]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, level](int column) {
        SortGridByColumn(*grids_[level], column, gridSorts_[level]);
    });
    grids_[level]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grids_[level]->installEventFilter(this);
    addNamed(QStringLiteral("grid%1").arg(level), grids_[level]);
    // The row is stored before the drill-down, which links the next page to the controller's
    // current row.
    connect(grids_[level], &QTableView::doubleClicked, this, [this, level](const QModelIndex &i) {
        act([this, level, i] {
            controller.row[level] = sorts_[level]->mapToSource(i).row();
            controller.drillDown(level);
        });
    });
    // A single click only records the row. It runs no step, so the multiple selection used for
    // printing chosen rows is not disturbed by a redraw.
    connect(grids_[level], &QTableView::clicked, this,
            [this, level](const QModelIndex &i) { controller.row[level] = sorts_[level]->mapToSource(i).row(); });
    box->addWidget(grids_[level], 1);
    // A table of one row with no headers, no focus and no scroll bar of its own; showFooter gives
    // it the grid's columns.
    footers_[level] = new QTableWidget(1, 0);
    footers_[level]->horizontalHeader()->hide();
    footers_[level]->verticalHeader()->hide();
    footers_[level]->setFixedHeight(28);
    footers_[level]->setFocusPolicy(Qt::NoFocus);
    footers_[level]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footers_[level]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(footers_[level]);
    return page;
}

// Builds the trial balance's panel of account groups. Only a click on the first column flips a
// group's tick, while the check above the list sends its new state and lets the controller tick or
// untick the groups.
QWidget *TGOZHESABForm::makeGroups()
{
    auto *panel = new QWidget;
    auto *box = new QVBoxLayout(panel);
    box->addWidget(new QLabel(QStringLiteral("گروه حساب ها")));
    auto *all = new QCheckBox(QStringLiteral("همه"));
    all->setChecked(true);
    addNamed(QStringLiteral("ch_AllGHesab"), all);
    connect(all, &QCheckBox::clicked, this, [this](bool on) {
        act([this, on] {
            controller.ch_AllGHesab = on;
            controller.ch_AllGHesabClick();
        });
    });
    box->addWidget(all);
    groups_ = makeListGrid(panel, &controller.Ghesab_qry);
    addNamed(QStringLiteral("Ghesab_dbG"), groups_);
    connect(groups_, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            act([this, i] { controller.tickGroup(i.row()); });
    });
    box->addWidget(groups_, 1);
    panel->setMaximumWidth(220);
    return panel;
}

// Sets the visibility of everything that depends on the mode or on a filter: the trial balance has
// its column sets, group panel and closing filter, the plain turnover its account restriction,
// statement and selection print. In turnover mode it stops before the group list's headers.
void TGOZHESABForm::showGroups()
{
    const bool trial = controller.isTarazAmayeshi;
    named(QStringLiteral("pnl_filter_group_hesab"))->setVisible(trial && controller.showGroupPanel);
    for (const char *n : {"rd_showColumn_tarazAmayeshi", "chShowGroupPanel", "chFilterExceprEkhtetamieh"})
        named(QString::fromLatin1(n))->setVisible(trial);
    named(QStringLiteral("chFilterKol"))->setVisible(!trial);
    named(QStringLiteral("btnKolCode"))->setVisible(!trial && controller.chFilterKol);
    named(QStringLiteral("statement"))->setVisible(!trial);
    // The account code filter waits for its form.
    WaitingForms::hold(named(QStringLiteral("btnKolCode")), QStringLiteral("TFrmCodeHesabdariFilter"));
    named(QStringLiteral("selectionPrint"))->setVisible(!trial);
    named(QStringLiteral("cmb_Certain"))->setEnabled(controller.certainEnabled);
    // The edits have captions that are widgets of their own and would stay behind if only the
    // field were hidden. A field without a caption is allowed.
    const auto showWithCaption = [this](const char *n, bool on) {
        named(QString::fromLatin1(n))->setVisible(on);
        if (QWidget *c = captionOf(QString::fromLatin1(n)))
            c->setVisible(on);
    };
    for (const char *n : {"date1", "date2"})
        showWithCaption(n, controller.rb1);
    for (const char *n : {"Edit2", "Edit3"})
        showWithCaption(n, controller.rb2);
    // The merge check is offered only while the detail page is not linked to a subsidiary account.
    named(QStringLiteral("chTajmiTaf"))->setVisible(!controller.chLinkMoeen);
    if (!trial)
        return;
    controller.Ghesab_qry.setHeaderData(0, Qt::Horizontal, QString());
    controller.Ghesab_qry.setHeaderData(1, Qt::Horizontal, QStringLiteral("شــرح"));
    groups_->setColumnHidden(2, true);
    selectListRow(groups_, controller.groupRow);
}

// Picks, titles and orders the grid's columns from the fields the level's statement returned. A
// list of wanted names is built first, then matched against the record, so the order of fields in
// the statement does not matter.
void TGOZHESABForm::showColumns(Level level)
{
    QSqlQueryModel &m = controller.levels[level];
    QTableView *g = grids_[level];
    // A level not opened yet has no fields, and its grid is left as it is.
    const QSqlRecord rec = m.record();
    if (rec.isEmpty())
        return;
    const NameColumns names = nameColumns(level);
    QList<std::pair<QString, QString>> shown = {{QStringLiteral("calcradif"), QStringLiteral("رديف")}};
    // The upper accounts are shown when rows may belong to different ones or the page is linked:
    // on the subsidiary page with "show all", on the detail pages when linked or when not merged.
    // For example, an unlinked and merged detail page shows only the account itself.
    const bool upper = (level == Subsidiary && controller.chShowAll) || (level == Detail && (controller.chLinkMoeen || !controller.chTajmiTaf)) ||
                       (level == SecondDetail && (controller.chLinkTaf || !controller.chTajmiTaf2));
    if (names.upperCode && upper)
        shown << std::pair{QString::fromLatin1(names.upperCode), upperCaption(level, false)}
              << std::pair{QString::fromLatin1(names.upperName), upperCaption(level, true)};
    shown << std::pair{QString::fromLatin1(names.code), QStringLiteral("كد حساب")}
          << std::pair{QString::fromLatin1(names.name), QStringLiteral("شرح حساب")};
    QList<int> amounts;
    const auto amount = [&](const QString &column, const QString &title) {
        shown << std::pair{column, title};
    };
    QList<ShownGroup> groups = controller.shownGroups(level);
    for (const ShownGroup &sg : groups) {
        // Where the nature is shown, the closing debit and credit pair gives way to two columns,
        // the nature and a single balance.
        if (sg.group == FigureGroup::End && natureShown(controller.isTarazAmayeshi))
            continue;
        amount(sg.debit, sg.debitTitle);
        amount(sg.credit, sg.creditTitle);
    }
    if (natureShown(controller.isTarazAmayeshi)) {
        shown << std::pair{QStringLiteral("calcmah"), QStringLiteral("ماهيت")};
        amount(QStringLiteral("calcbag"), QStringLiteral("مانده حساب"));
    }
    QList<int> order;
    // A wanted column that the statement does not return is passed over, so the same list serves
    // statements with different fields.
    for (const auto &[column, title] : shown) {
        const int i = rec.indexOf(column);
        if (i < 0)
            continue;
        order << i;
        m.setHeaderData(i, Qt::Horizontal, title);
    }
    for (int i = 0; i < rec.count(); ++i)
        g->setColumnHidden(i, !order.contains(i));
    // Visual order as listed.
    QHeaderView *h = g->horizontalHeader();
    // Positions before v are already settled, and moving a later section to v does not disturb
    // them. With fields 4, 0 and 2 wanted, field 4 goes to place 0, field 0 to place 1 and field 2
    // to place 2; hidden columns end up behind them.
    for (int v = 0; v < order.size(); ++v)
        h->moveSection(h->visualIndex(order[v]), v);
    // What remains after the row number, the nature and the account codes and names is an amount.
    // The balance in calcbag is therefore included.
    for (int k = 0; k < order.size(); ++k) {
        const QString column = rec.fieldName(order[k]);
        if (column != QLatin1String("calcradif") && column != QLatin1String("calcmah") && column != QString::fromLatin1(names.code) &&
            column != QString::fromLatin1(names.name) && (!names.upperCode || (column != QString::fromLatin1(names.upperCode) &&
                                                                                   column != QString::fromLatin1(names.upperName))))
            amounts << order[k];
    }
    showAmountColumns(g, amounts);
    h->setSectionResizeMode(fitToWidth(controller.isTarazAmayeshi, controller.rd_showColumn_tarazAmayeshi) ? QHeaderView::Stretch
                                                                                                          : QHeaderView::Interactive);
}

// Copies the grid's hidden columns, widths and order to the footer and fills in the totals. It
// runs on refresh only, and has to follow showColumns, or it would copy the previous arrangement.
void TGOZHESABForm::showFooter(Level level)
{
    QTableView *g = grids_[level];
    QTableWidget *f = footers_[level];
    QSqlQueryModel &m = controller.levels[level];
    const int columns = m.columnCount();
    f->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        f->setColumnHidden(c, g->isColumnHidden(c));
        f->setColumnWidth(c, g->columnWidth(c));
        // setItem takes ownership of the new item and deletes the one it replaces, so repeated
        // refreshes do not pile up items.
        f->setItem(0, c, new QTableWidgetItem(footer(level, m.record().fieldName(c))));
    }
    // The footer's columns stand in the grid's order.
    for (int v = 0; v < columns; ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        f->horizontalHeader()->moveSection(f->horizontalHeader()->visualIndex(c), v);
    }
}

// The text under one column: the number of rows under the row number, otherwise the sum of an
// amount column. Nothing marks a column as an amount; it is judged by its values, so account names
// and integer codes come out empty.
QString TGOZHESABForm::footer(Level level, const QString &column) const
{
    const QSqlQueryModel &m = controller.levels[level];
    if (column == QLatin1String("calcradif"))
        return QString::number(m.rowCount());
    Money sum;
    bool any = false;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QVariant v = controller.value(level, r, column);
        // Integers are refused even though they could be read as money, since adding up codes
        // means nothing. One unsuitable value empties the whole footer cell, so a partial sum is
        // never shown.
        if (const auto money = SqlValues::money(v); money && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong) {
            sum += *money;
            any = true;
        } else {
            return {};
        }
    }
    // With no rows no sum was made, and the cell is empty rather than zero.
    return any ? TAmounts::Seprate_float(sum.toString()) : QString();
}

// Translates a row of the level's result to its place in the sorted grid. With five rows sorted in
// exact reverse, result row 0 is shown at 4. A row outside the result, such as the -1 for none,
// gives -1, which also covers a result that shrank after a refill.
int TGOZHESABForm::shownRow(Level level, int row) const
{
    if (row < 0 || row >= controller.rowCount(level))
        return -1;
    return sorts_[level]->mapFromSource(controller.levels[level].index(row, 0)).row();
}

// The selected grid rows as rows of the level's result, which is what the controller's printing
// expects. They come in the selection's order, which need not be the order on screen.
QList<int> TGOZHESABForm::chosenRows(Level level) const
{
    QList<int> rows;
    for (const QModelIndex &i : grids_[level]->selectionModel()->selectedRows())
        rows << sorts_[level]->mapToSource(i).row();
    return rows;
}

void TGOZHESABForm::exportTree()
{
    // The tree as a list in its own order, each node's description indented by its level, the
    // amounts as numbers.
    auto *flat = new QStandardItemModel(this);
    // The titles are read back from the tree's header, so the list has the same columns as the
    // column set on display.
    QStringList titles;
    for (int c = 0; c < treeModel_->columnCount(); ++c)
        titles << treeModel_->headerData(c, Qt::Horizontal).toString();
    flat->setHorizontalHeaderLabels(titles);
    // Each node is added before its children are visited, which keeps the tree's order. Nodes that
    // are closed on screen are written too, because the walk goes over the model and not the view.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int r = 0; r < treeModel_->rowCount(parent); ++r) {
            QList<QStandardItem *> cells;
            for (int c = 0; c < treeModel_->columnCount(); ++c) {
                const QModelIndex i = treeModel_->index(r, c, parent);
                const QVariant amount = i.data(Qt::UserRole + 1);
                // Four spaces per level, starting from none: a detail node at depth 2 is indented
                // by eight. The other cells use the plain amount where one is stored, since the
                // shown text carries separators.
                cells << new QStandardItem(c == 0 ? QString(4 * depth, QLatin1Char(' ')) + i.data().toString()
                                                  : amount.isValid() ? amount.toString() : i.data().toString());
            }
            flat->appendRow(cells);
            walk(treeModel_->index(r, 0, parent), depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    // A hidden table made only to hand the list to the export. It lives on the stack and the model
    // is deleted after the export returns, so neither may be used by anything that runs later.
    QTableView list(this);
    list.setObjectName(QStringLiteral("GardeshTreeList"));
    list.setModel(flat);
    list.setLayoutDirection(Qt::RightToLeft);
    list.hide();
    TFmainReports::ExportExcel(&list);
    delete flat;
}
