// The settings form's grids over its lists (SettingLists, SettingTables): each grid shows the
// controller's rows, keeps what is typed in a row as a draft and posts it when the cursor leaves
// the row (a check box posts at once); a refused row stays as typed with its cursor. Lists that
// take new rows end in an empty row; Delete removes the current row where the list allows it.
#pragma once

#include "core/ui/BoundForm.h"

#include <QStringList>
#include <functional>

class TSoftWareSetting_FRM;
class TSoftWareSetting_FRMForm;

namespace SettingListViews {

struct Column {
    enum Kind { Text, Check, Choice, ReadOnly, Time, Summed };
    const char *title;
    Kind kind = Text;
    QStringList choices{};   // a Choice column's items; a Summed column is a Text column totalled in the footer
};

struct List {
    const char *grid, *page, *title;
    QList<Column> columns;
    // The rows' cells as texts (a check box "1" or "0").
    std::function<QList<QStringList>(TSoftWareSetting_FRM &)> rows;
    // Posts row `row` (-1 for the new row) with its cells; false when refused.
    std::function<bool(TSoftWareSetting_FRM &, int row, const QStringList &cells)> post;
    // Removes row `row`; null where rows are not removed.
    std::function<bool(TSoftWareSetting_FRM &, int row)> remove{};
    bool adds = false;
    // Runs when the grid's current row changes (the month grid chooses its days).
    std::function<void(TSoftWareSetting_FRM &, int row)> rowChosen{};
};

const QList<List> &lists();

// The grids of page `title` as declarations in its panel.
QList<bound::Decl> grids(TSoftWareSetting_FRM &form, const QString &title, const QString &panel, QWidget *parent);
// After the view is built: rows shown again on every refresh, drafts and posts.
void attach(TSoftWareSetting_FRMForm &view);

}
