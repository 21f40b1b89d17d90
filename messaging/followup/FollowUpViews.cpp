/*
 * Creates and updates the widgets that the follow-up screens have in common. stateTabs, groupList
 * and followUpList build them under the given parent, which then owns them. showChoice, showSort
 * and setRow later put the current state into them. Tabs, groups and columns are addressed by
 * position, so their order has to agree with the callers' data.
 */
#include "messaging/followup/FollowUpViews.h"

#include "messaging/followup/FollowUpQuery.h"
#include "messaging/followup/TitleSort.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>

namespace FollowUpViews {

QTabBar *stateTabs(QWidget *parent)
{
    auto *tabs = new QTabBar(parent);
    for (const QString &caption : FollowUpQuery::tabCaptions())
        tabs->addTab(caption);
    return tabs;
}

QListWidget *groupList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setToolTip(QStringLiteral("گروه ها"));
    list->setMaximumWidth(180);
    return list;
}

// Starts with no rows and twelve columns, whose order is the one setRow's cells must follow.
// Column 7, the description, is hidden but still takes its cell.
QTableWidget *followUpList(QWidget *parent)
{
    auto *grid = new QTableWidget(0, 12, parent);
    grid->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("گروه "), QStringLiteral("نام حساب"), QStringLiteral("نام شخص"),
                                     QStringLiteral("ارجاع دهنده"), QStringLiteral("تاريخ ارجاع"), QStringLiteral("ساعت ارجاع"),
                                     QStringLiteral("شرح"), QStringLiteral("گيرنده"), QStringLiteral("تاريخ ثبت"),
                                     QStringLiteral("ساعت ثبت"), QStringLiteral("وضعيت")});
    grid->setColumnHidden(7, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// `group` is used as a row number, not as a group id; the ids are not stored in the list. Changing
// the current tab or row makes Qt emit its change signals, so connected slots can run during this
// call.
void showChoice(QTabBar *tabs, int tab, QListWidget *list, const QList<std::pair<int, QString>> &groups, int group)
{
    tabs->setCurrentIndex(tab);
    // The names are reloaded only when the number of groups differs, so an ordinary refresh keeps
    // the existing items.
    if (list->count() != groups.size()) {
        list->clear();
        for (const auto &[id, name] : groups)
            list->addItem(name);
    }
    list->setCurrentRow(group);
}

// Order 0 hides the arrow, 1 shows descending and any other value ascending. This only draws the
// indicator and does not sort the rows.
void showSort(QTableWidget *grid, const TitleSort &sort)
{
    grid->horizontalHeader()->setSortIndicatorShown(sort.order != 0);
    if (sort.order != 0)
        grid->horizontalHeader()->setSortIndicator(sort.column, sort.order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QList<TitleSort::Key> sortKeys(const QList<TSortKey> &keys)
{
    QList<TitleSort::Key> out;
    for (const TSortKey &k : keys)
        out << TitleSort::Key{k.column, k.order == Qt::DescendingOrder};
    return out;
}

// The row must already exist, since setItem does not add one. The table takes ownership of each
// new item and deletes the one it replaces.
void setRow(QTableWidget *grid, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

}
