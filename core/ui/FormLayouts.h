// Per-user form and grid layouts: a form's size mode and position and, for each of its grids,
// fonts, the starting row and per column its place, width, title, visibility, alignment, sort and
// digit grouping. User 0 holds the designed layouts, captured the first time a form is seen.
// Rows live in tbl_form_user, tbl_grid_user and tbl_grid_col_user of the company.
#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QTableView;
class QWidget;

namespace FormLayouts {

struct Column {
    QString name;            // the field shown
    QString designedTitle;
    QString title;
    bool visible = true;
    int align = 0;           // 0 left, 1 right, 2 centred
    int sortType = 2;        // 0 ascending marker, 1 descending, 2 none
    int sortOrder = 0;       // 0 not sorted, 1 first key
    int separator = 0;       // amount column: 1 grouped, 2 plain; 0 any other column
    int width = 0;
    int order = 0;           // 1-based place
    bool calc = false;
};

struct Grid {
    QString name;
    QString hint;
    QString dataFont, titleFont;
    int dataSize = 9, titleSize = 9;
    bool dataBold = false, titleBold = false;
    bool sortable = true;    // a grid whose columns sort (is_eh)
    bool last = false;       // start on the last row
    QList<Column> columns;
};

struct Layout {
    int left = 0, top = 0;
    int status = 0;          // 0 maximized, 1 normal at the position, 2 size only
    int width = 0, height = 0, sWidth = 0, sHeight = 0;
    QList<Grid> grids;
};

// The form's layout key: its object name without a trailing "_" and digits.
QString key(const QWidget *form);
// The grids a layout covers: the form's named table views, in creation order.
QList<QTableView *> grids(const QWidget *form, bool includeHidden);

// The form as it is now.
Layout current(const QWidget *form, bool includeHidden);
// A user's stored layout of a form key; nothing when he has none (or it cannot be read).
std::optional<Layout> stored(QSqlDatabase db, const QString &key, int user);
// Replaces the user's rows of the key with `layout`, in one transaction; false with *error.
bool store(QSqlDatabase db, const QString &key, int user, const Layout &layout, QString *error = nullptr);
// Removes the user's rows of the key.
bool remove(QSqlDatabase db, const QString &key, int user, QString *error = nullptr);
// Puts a layout on the form. Position, state and size only while the main window is not maximized.
void apply(QWidget *form, const Layout &layout, bool mainMaximized);
// True while the main window is shown maximized (forms that open maximized with it ask this).
bool mainWindowMaximized();
// The shown main window's size; invalid when it is not shown.
QSize mainWindowSize();
// A grid's width change shared over its shown columns: each gains (or loses) the change divided
// by their count, rounded to a whole pixel, keeping at least 20 pixels.
void shareWidthChange(QTableView *grid, int change);
// A grid's columns narrowed in proportion, so that together they take no more than `width`.
void fitColumnsInto(QTableView *grid, int width);

}

// On activation: stores the designed layout when the key has none under user 0, then applies the
// user's layout. Errors leave the form as it is.
void SaveRestoreGridLayout(QWidget *form, int user, bool includeHidden = false);
// SaveRestoreGridLayout for the logged-in user, then which columns of one grid his layout shows
// (true) or hides, by field; empty without a layout. A form whose own refresh sets the columns
// keeps these over its design.
QHash<QString, bool> RestoreLayoutShownColumns(QWidget *form, const QString &grid);
// Writes one column row for each column of the grid named `grid_name` on `f_Setting`, in place
// order, under the given user, form row and grid row; `kind_grid` 0 a grid whose columns do not
// sort (no sort marks kept). False with *error when a row could not be written.
bool Add_col(QWidget *f_Setting, int ID_User, int id_form, int id_grid, int kind_grid, const QString &grid_name,
             QString *error = nullptr);
// Opens the layout dialog for the form and the logged-in user, modally.
void ShowFormLayoutSettings(QWidget *form);
