/*
 * Builds the reminder window over Tyad and keeps it in step with that controller. The constructor
 * lays out the date box, tab strip, two grids and their footers, and sends clicks, keys and title
 * sorts to the controller through act. The work runs back the other way in the afterRefresh_ step,
 * which redraws tabs, column order, footers and the selected row from the controller's state.
 * filling_ separates the two directions, so that redrawing the tabs is not taken for a user's
 * choice.
 */
#include "messaging/yadForm.h"
#include "core/ui/GridSort.h"

#include "core/ui/ListGrid.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

namespace {
// A one-row footer under a list grid whose columns it follows in their shown order.
QTableWidget *listFooter(QTableView *grid, QWidget *parent)
{
    // Starts with no columns; followColumns adds them once the grid's model has some.
    auto *f = new QTableWidget(1, 0, parent);
    f->horizontalHeader()->hide();
    f->verticalHeader()->hide();
    f->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f->setFocusPolicy(Qt::NoFocus);
    f->setSelectionMode(QAbstractItemView::NoSelection);
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f->setFixedHeight(f->verticalHeader()->defaultSectionSize() + 4);
    // The footer's own scroll bar is hidden but still holds a position, so passing on the grid's
    // value keeps the cells under their columns.
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, f->horizontalScrollBar(), &QScrollBar::setValue);
    return f;
}
}

TyadForm::TyadForm(Tyad &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tyad;
    setObjectName(QStringLiteral("yad"));
    setWindowTitle(QStringLiteral("يادآوري"));
    TabControl1 = new QTabBar(this);
    TabControl1->setExpanding(false);
    DBGridEh1 = makeListGrid(this, &c.qryunion);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    SMS_DBG = makeListGrid(this, &c.qry_SendSmsZ);
    gridFooter_ = listFooter(DBGridEh1, this);
    smsFooter_ = listFooter(SMS_DBG, this);
    // The footer is the context object, so the connection ends with it. Only resizing is watched
    // here; a change of column order reaches the footer through the refresh step below.
    for (auto [grid, footer] : {std::pair{DBGridEh1, gridFooter_}, std::pair{SMS_DBG, smsFooter_}})
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, footer, [this, g = grid, f = footer] { followColumns(g, f); });
    build({
        edit("edit_date3", &C::edit_date3, 10).caption(QStringLiteral("تاريخ يادآوري")).flags(bound::Highlight | bound::KeepEnter)
            .exit(&C::dateExit).at(0, 0),
        widget("TabControl1", TabControl1).at(1, 0, 1, 4),
        widget("DBGridEh1", DBGridEh1).at(2, 0, 1, 4).tall(1),
        widget("DBGridEh1_footer", gridFooter_).at(3, 0, 1, 4),
        widget("SMS_DBG", SMS_DBG).at(4, 0, 1, 4).tall(1),
        widget("SMS_DBG_footer", smsFooter_).at(5, 0, 1, 4),
        button("BitBtn1", QStringLiteral("چـــاپ     "), &C::printClick).bar(),
        button("btn_delete_logs_auto_backup", QStringLiteral("حذف وضعیت ها"), &C::deleteBackupLogsClick).bar(),
        button("SMS_BTN", QStringLiteral("ارسال پيامک"), [](C &) {}).bar(),
        button("BitBtn8", QStringLiteral("خـروج     Esc"), &C::closeClick).bar(),
    });
    if (auto *date = qobject_cast<QLineEdit *>(named(QStringLiteral("edit_date3")))) {
        date->setInputMask(QStringLiteral("9999/99/99"));
        date->installEventFilter(this);
    }
    named(QStringLiteral("SMS_BTN"))->setToolTip(WaitingForms::hint());
    // F2 to F11 select the first to the tenth tab.
    for (int i = 0; i < 10; ++i)
        bindKey(Qt::Key_F2 + i, [this, i] { act([this, i] { controller.selectTab(i); }); });
    bindKey(Qt::Key_PageUp, [this] { act(&C::TabControl1Change); });
    bindKey(Qt::Key_PageDown, [this] { act(&C::TabControl1Change); });
    bindKey(Qt::Key_Escape, [this] { act(&C::closeClick); });
    // Adding, removing or selecting tabs in fillTabs also emits currentChanged, hence the filling_
    // test. An index of -1 means that the strip has no tab left.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) {
        if (!filling_ && index >= 0)
            act([this, index] { controller.selectTab(index); });
    });
    sortByTitles(*DBGridEh1, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) {
        QList<std::pair<int, bool>> columns;
        for (const TSortKey &k : keys)
            columns << std::pair{k.column, k.order == Qt::DescendingOrder};
        act([this, columns] { controller.sortByColumns(columns); });
    });
    // The columns are arranged before the footers follow them, because followColumns copies the
    // shown order and hidden state it finds at that moment.
    afterRefresh_ << [this] {
        fillTabs();
        arrangeColumns();
        followColumns(DBGridEh1, gridFooter_);
        followColumns(SMS_DBG, smsFooter_);
        selectListRow(DBGridEh1, controller.row);
    };
    // Tabs that are already built are kept, so FormShow runs here only when nothing has filled
    // them before the window appears.
    onShow_ = [this] {
        if (controller.tabs.isEmpty())
            controller.FormShow();
    };
    refresh();
    // Section 3 is a logical number: sharh takes the spare width wherever arrangeColumns places
    // it.
    DBGridEh1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    resize(1150, 600);
}

// Reuses the tabs that exist: going from 8 captions to 6 removes the last two and retitles the
// other six.
void TyadForm::fillTabs()
{
    filling_ = true;
    while (TabControl1->count() > controller.tabs.size())
        TabControl1->removeTab(TabControl1->count() - 1);
    for (int i = 0; i < controller.tabs.size(); ++i) {
        if (i < TabControl1->count())
            TabControl1->setTabText(i, controller.tabs.at(i));
        else
            TabControl1->addTab(controller.tabs.at(i));
    }
    TabControl1->setCurrentIndex(controller.tab);
    filling_ = false;
}

// The statement's columns are nusanad, dates, sh, sharh, mab, nosanad, mogod; the grid shows them
// in the tab's order.
void TyadForm::arrangeColumns()
{
    // The shortage tab is known only by these words in its caption, so a change to the caption's
    // wording must be made here too.
    const bool shortage = controller.tabCaption().contains(QStringLiteral("کالاهاي کسري"));
    // Position gives the shown place, value the statement's column: plain[1] = 5 puts nosanad
    // second.
    static const int plain[] = {1, 5, 0, 2, 3, 4, 6};
    static const int goods[] = {0, 2, 4, 1, 3, 5, 6};
    QHeaderView *header = DBGridEh1->horizontalHeader();
    // Until the statement has run the model may have no columns, and there is nothing to move.
    if (header->count() < 7)
        return;
    // Filling the places from left to right never disturbs those already set. From the natural
    // order, plain moves 1 to the front (1,0,2,3,4,5,6), then 5 to the second place
    // (1,5,0,2,3,4,6), and the rest already stand right.
    for (int visual = 0; visual < 7; ++visual) {
        const int logical = shortage ? goods[visual] : plain[visual];
        header->moveSection(header->visualIndex(logical), visual);
    }
    // Set on every pass, since the same grid serves all the tabs and mogod must disappear again
    // after the shortage tab.
    DBGridEh1->setColumnHidden(6, !shortage);
}

// The footer's cells stand in the grid's shown order and widths; the first counts the rows.
void TyadForm::followColumns(QTableView *grid, QTableWidget *footer)
{
    const QHeaderView *header = grid->horizontalHeader();
    footer->setColumnCount(header->count());
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        footer->setColumnHidden(visual, header->isSectionHidden(logical));
        footer->setColumnWidth(visual, header->sectionSize(logical));
        // Cells are created once and reused on later calls; only their text is rewritten.
        if (!footer->item(0, visual))
            footer->setItem(0, visual, new QTableWidgetItem);
        footer->item(0, visual)->setText(visual == 0 && grid->model() ? QString::number(grid->model()->rowCount()) : QString());
    }
}

bool TyadForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == named(QStringLiteral("edit_date3"))) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The date is overtyped, never shortened.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The typed text is taken in first, so that dateExit judges the new date and not the
            // previous one. Returning true ends the key here, so it isn't handled a second time.
            takeInput();
            act(&Tyad::dateExit);
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
