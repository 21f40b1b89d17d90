// What the follow-up book and the history report show alike: the state tabs and the group list
// over their controller's choice, and a list of twelve columns.
#pragma once

#include "core/ui/GridSort.h"
#include "messaging/followup/TitleSort.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QListWidget;
class QTabBar;
class QTableWidget;
class QWidget;

namespace FollowUpViews {

QTabBar *stateTabs(QWidget *parent);
QListWidget *groupList(QWidget *parent);
QTableWidget *followUpList(QWidget *parent);
void showChoice(QTabBar *tabs, int tab, QListWidget *list, const QList<std::pair<int, QString>> &groups, int group);
void setRow(QTableWidget *grid, int row, const QStringList &cells);
// The title's sort mark of the list's sort.
void showSort(QTableWidget *grid, const TitleSort &sort);
// The grid's sort keys as the lists' sort takes them.
QList<TitleSort::Key> sortKeys(const QList<TSortKey> &keys);

}
