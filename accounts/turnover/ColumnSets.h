// Which figure groups the turnover and the trial balance show, and from which result columns: the
// turnover layout, and the trial balance's five column sets ("دو ستونی" to "ده ستونی"). The level
// grids and the tree read the same table.
#pragma once

#include "accounts/turnover/TurnoverQueries.h"

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace turnover {

enum class FigureGroup { Opening, Before, Period, Total, End };

struct ShownGroup {
    FigureGroup group;
    QString caption;                 // the group's title
    QString debitTitle, creditTitle;
    QString debit, credit;           // the result columns (lower case)
};

// The column sets' captions, item 0 to 4.
const QStringList &columnSetCaptions();

// The groups a level shows, in display order: the turnover layout (`trialBalance` false) or the
// trial balance's column set `item`.
QList<ShownGroup> shownGroups(Level level, bool trialBalance, int item);
// The turnover's groups printed with the account restriction on: the opening balance in place of
// the turnover up to the start, the period, and the opening balance plus the period's turnover.
QList<ShownGroup> restrictedPrintGroups(Level level);
// Whether the nature and balance columns show (the turnover layout only).
inline bool natureShown(bool trialBalance) { return !trialBalance; }
// Whether the grids fit their columns to the window (items 0 to 2 of the trial balance).
inline bool fitToWidth(bool trialBalance, int item) { return !trialBalance || item <= 2; }

// How a figures grid sorts on a title click: amounts and numbers as exact numbers, empty cells
// first, the rest as text. keep() leaves only the rows whose column holds one of the values (a
// selection print); an empty list keeps every row.
class NumberSort : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void keep(const QString &column, const QList<QVariant> &values);

protected:
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override;
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    int keptColumn_ = -1;
    QList<QVariant> kept_;
};

}
