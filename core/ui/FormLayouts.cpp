/*
 * Saves the geometry of a form's window and the fonts, columns and sort of its grids in
 * PostgreSQL, per user, and puts them back on the form. The data travels as a Layout: current
 * fills it from the widgets, stored from the database, store writes it as form, grid and column
 * rows, and apply sets it on the widgets. User 0 holds a form's design, which
 * SaveRestoreGridLayout records when it finds none, before it applies the given user's layout.
 * Replacing, removing and recording a design run in a transaction under one advisory lock, and the
 * helpers they call rely on that transaction.
 */
#include "core/ui/FormLayouts.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QMultiMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVariant>
#include <algorithm>

namespace {

// Null while no top-level widget is named Fmain; SaveRestoreGridLayout then treats the main window
// as not maximized.
QWidget *layoutMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain"))
            return w;
    return nullptr;
}

// The field a grid column shows: the model's own name for it, the query's field, else its title.
QString layoutColumnField(const QAbstractItemModel *model, int column)
{
    const QVariant own = model->headerData(column, Qt::Horizontal, Qt::UserRole);
    if (own.isValid() && !own.toString().isEmpty())
        return own.toString();
    // The column number goes through the proxies unchanged, so this holds only for proxies that
    // keep the columns of their source in place.
    const QAbstractItemModel *source = model;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    if (auto *query = qobject_cast<const QSqlQueryModel *>(source)) {
        const QString name = query->record().fieldName(column);
        if (!name.isEmpty())
            return name;
    }
    return model->headerData(column, Qt::Horizontal).toString();
}

// Gives the first column whose field matches, or -1 when none does or the view has no model.
int layoutColumnOf(const QTableView *view, const QString &field)
{
    const QAbstractItemModel *model = view->model();
    // Stored names come back trimmed; a title with a blank at its end is still its column.
    for (int c = 0; model && c < model->columnCount(); ++c)
        if (layoutColumnField(model, c).trimmed() == field.trimmed())
            return c;
    return -1;
}

bool layoutFontBold(const QFont &font) { return font.bold(); }

// One statement's rows as maps of lower-case column names.
QList<QVariantMap> layoutRows(QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    // A statement that fails gives an empty list, just as one without rows does, so callers cannot
    // tell the two apart here.
    QList<QVariantMap> out;
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, binds))
        return out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        // The names are lowered because the readers look values up by lower-case names and a
        // QVariantMap is case-sensitive.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
        out << row;
    }
    return out;
}

// A missing or NULL column reads as 0; a caller for which NULL means something else has to test it
// first, as stored does for sort_type.
int layoutInt(const QVariantMap &row, const char *name) { return row.value(QLatin1String(name)).toInt(); }
QString layoutText(const QVariantMap &row, const char *name) { return row.value(QLatin1String(name)).toString().trimmed(); }

// A user's form rows of a key, exactly: the browse routine matches a LIKE pattern, so the key's
// own wildcards are escaped.
const QString kLayoutFormRows = QStringLiteral("SELECT id_form FROM tbl_form_get_id(?, ?)");

QString layoutExactPattern(QString key)
{
    // The backslash goes first: done last, it would double the ones just put before "%" and "_".
    // "Stock_List" becomes "Stock\_List", where "_" no longer stands for any one character.
    key.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    key.replace(QLatin1Char('%'), QLatin1String("\\%"));
    key.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return key;
}

// Deletes columns, then grids, then the form row, for each form row of the key and user. It stops
// at the first failure with some rows perhaps already gone, so the caller must be in a transaction
// and must not commit on false.
bool removeLayoutRows(QSqlDatabase &db, const QString &key, int user, QString *error)
{
    QList<int> forms;
    for (const QVariantMap &row : layoutRows(db, kLayoutFormRows, {key, user}))
        forms << layoutInt(row, "id_form");
    for (const int form : forms)
        for (const char *routine : {"tbl_grid_col_user_delete", "tbl_grid_user_delete", "tbl_form_user_delete"})
            if (!SqlRun::exec(db, QStringLiteral("SELECT %1(?)").arg(QLatin1String(routine)), {form}, error))
                return false;
    return true;
}

// The lock lasts until the surrounding transaction ends, so it protects nothing outside one. Its
// number comes from a fixed text, not from the key or user, so writers of different forms wait for
// each other too.
bool lockLayouts(QSqlDatabase &db, QString *error)
{
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_form_user'))"), {}, error);
}

// The key an insert routine gives back; 0 when it failed.
int layoutInsert(QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    const QVariant v = SqlRun::scalar(db, sql, binds, error);
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

int insertLayoutGrid(QSqlDatabase &db, int user, int form, const FormLayouts::Grid &g, QString *error)
{
    // The binds are positional and must stay in the order of the routine's parameters. Flags go as
    // 0 or 1, and the hint is cut to 50 characters.
    return layoutInsert(db, QStringLiteral("SELECT tbl_grid_user_insert(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {user, form, g.name, g.dataFont, g.dataSize, int(g.dataBold), g.titleFont, g.titleSize,
                         int(g.titleBold), int(g.sortable), g.hint.left(50), int(g.last)},
                        error);
}

// Stops at the first column that gets no key; an empty list counts as success.
bool insertLayoutColumns(QSqlDatabase &db, int user, int form, int grid, const QList<FormLayouts::Column> &columns,
                         QString *error)
{
    // A second column of one name in a grid is stored with "_" in front (the routine's rule).
    for (const FormLayouts::Column &c : columns)
        if (layoutInsert(db, QStringLiteral("SELECT tbl_grid_col_user_insert(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {user, form, grid, c.name.left(50), c.title.left(50), c.designedTitle.left(50), int(c.visible),
                          c.align, c.sortType, c.sortOrder, c.separator, c.width, c.order, int(c.calc)},
                         error)
            == 0)
            return false;
    return true;
}

// Works from the top down, because each grid row needs the key of the form row and each column row
// needs both. False can leave part of the layout inserted, which the caller's transaction has to
// undo.
bool insertLayout(QSqlDatabase &db, const QString &key, int user, const FormLayouts::Layout &l, QString *error)
{
    const int form = layoutInsert(db, QStringLiteral("SELECT tbl_form_user_insert(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {user, key, l.left, l.top, l.status, l.width, l.height, l.sWidth, l.sHeight}, error);
    if (form == 0)
        return false;
    for (const FormLayouts::Grid &g : l.grids) {
        const int grid = insertLayoutGrid(db, user, form, g, error);
        if (grid == 0 || !insertLayoutColumns(db, user, form, grid, g.columns, error))
            return false;
    }
    return true;
}

}

namespace FormLayouts {

// A number at the end of the object name is dropped, so numbered instances of a form share one
// layout: "Orders_12" and "Orders_3" both give "Orders", while "Orders_a" stays as it is.
QString key(const QWidget *form)
{
    static const QRegularExpression suffix(QStringLiteral("_[0-9]+$"));
    QString name = form->objectName();
    return name.remove(suffix);
}

// Grids without an object name are left out, since the name is what apply finds them by, and so
// are grids without a model, which have no columns to describe. isHidden asks about the grid
// itself, so a grid on a tab page that is not in front can still count.
QList<QTableView *> grids(const QWidget *form, bool includeHidden)
{
    QList<QTableView *> out;
    for (QTableView *v : form->findChildren<QTableView *>())
        if (!v->objectName().isEmpty() && v->model() && (includeHidden || !v->isHidden()))
            out << v;
    return out;
}

// Reads the form as it stands and changes nothing. The status is 0 for a maximized form and 1 for
// any other; the value 2 that apply also knows is never produced here.
Layout current(const QWidget *form, bool includeHidden)
{
    Layout l;
    l.left = form->x();
    l.top = form->y();
    l.status = form->isMaximized() ? 0 : 1;
    l.width = l.sWidth = form->width();
    l.height = l.sHeight = form->height();
    for (QTableView *view : grids(form, includeHidden)) {
        Grid g;
        g.name = view->objectName();
        g.hint = view->toolTip();
        g.dataFont = view->font().family();
        // A font sized in pixels has a point size of -1; apply takes a font only with a size above
        // 0, so such a grid keeps its font.
        g.dataSize = view->font().pointSize();
        g.dataBold = layoutFontBold(view->font());
        const QFont title = view->horizontalHeader()->font();
        g.titleFont = title.family();
        g.titleSize = title.pointSize();
        g.titleBold = layoutFontBold(title);
        // A grid sorted by its titles' keys sorts, whoever handles its clicks.
        g.sortable = view->isSortingEnabled() || dynamic_cast<const TSortKeysProxy *>(view->model()) || titleSortOf(*view)
                     || !sortKeysOf(*view).isEmpty();
        const QHeaderView *header = view->horizontalHeader();
        const QAbstractItemModel *model = view->model();
        // The grid's own sort keys come first; the header's sort arrow is used only when there are
        // none, and then gives a single key.
        QList<TSortKey> keys = sortKeysOf(*view);
        if (keys.isEmpty() && header->isSortIndicatorShown() && header->sortIndicatorSection() >= 0)
            keys << TSortKey{header->sortIndicatorSection(), header->sortIndicatorOrder()};
        for (int c = 0; c < model->columnCount(); ++c) {
            Column col;
            col.name = layoutColumnField(model, c);
            col.title = col.designedTitle = model->headerData(c, Qt::Horizontal).toString();
            col.visible = !view->isColumnHidden(c);
            // A hidden section has size 0, so the default width is kept for it instead and the
            // column has a usable width once it is shown.
            col.width = header->sectionSize(c) > 0 ? header->sectionSize(c) : header->defaultSectionSize();
            // Positions are stored from 1, while the header counts them from 0.
            col.order = header->visualIndex(c) + 1;
            // Only amount columns carry a column delegate of their own.
            col.separator = view->itemDelegateForColumn(c) ? 1 : 0;
            if (g.sortable)
                for (qsizetype k = 0; k < keys.size(); ++k)
                    if (keys[k].column == c) {
                        // With the keys "column 3 descending, column 0 ascending", column 3 gets
                        // type 1 and order 1, and column 0 gets type 0 and order 2. Columns
                        // outside the keys keep the defaults of Column.
                        col.sortType = keys[k].order == Qt::AscendingOrder ? 0 : 1;
                        col.sortOrder = int(k) + 1;
                    }
            g.columns << col;
        }
        // The list must run in the order on screen, as apply places columns by their turn in the
        // list and does not look at the order field.
        std::sort(g.columns.begin(), g.columns.end(), [](const Column &a, const Column &b) { return a.order < b.order; });
        l.grids << g;
    }
    return l;
}

// Empty when the key and user have no form row, and also when that query fails. Only the first
// form row is used; its id leads to the grids, and each grid's id to its columns.
std::optional<Layout> stored(QSqlDatabase db, const QString &key, int user)
{
    const QList<QVariantMap> forms = layoutRows(
        db,
        QStringLiteral("SELECT * FROM tbl_form_user_browse(?, ?)"), {layoutExactPattern(key), user});
    if (forms.isEmpty())
        return std::nullopt;
    const QVariantMap &f = forms.first();
    Layout l;
    l.left = layoutInt(f, "left_position");
    l.top = layoutInt(f, "top_position");
    l.status = layoutInt(f, "status");
    l.width = layoutInt(f, "width");
    l.height = layoutInt(f, "height");
    l.sWidth = layoutInt(f, "s_width");
    l.sHeight = layoutInt(f, "s_height");
    for (const QVariantMap &gr : layoutRows(db,
                                            QStringLiteral("SELECT * FROM tbl_grid_user_browse(?)"),
                                            {f.value(QStringLiteral("id_form"))})) {
        Grid g;
        g.name = layoutText(gr, "n_grid");
        g.hint = layoutText(gr, "hint_grid");
        g.dataFont = layoutText(gr, "n_font_data");
        g.dataSize = layoutInt(gr, "s_font_data");
        g.dataBold = layoutInt(gr, "is_bold_data") == 1;
        g.titleFont = layoutText(gr, "n_font_title");
        g.titleSize = layoutInt(gr, "s_font_title");
        g.titleBold = layoutInt(gr, "is_bold_title") == 1;
        g.sortable = layoutInt(gr, "is_eh") == 1;
        g.last = layoutInt(gr, "first_last") == 1;
        for (const QVariantMap &cr :
             layoutRows(db, QStringLiteral("SELECT * FROM tbl_grid_col_user_browse(?)"),
                        {gr.value(QStringLiteral("id_grid"))})) {
            Column c;
            c.name = layoutText(cr, "n_col");
            // Titles keep their blanks, unlike the names, which layoutText trims.
            c.designedTitle = cr.value(QStringLiteral("title_col_d")).toString();
            c.title = cr.value(QStringLiteral("title_col")).toString();
            c.visible = layoutInt(cr, "visible") == 1;
            c.align = layoutInt(cr, "align");
            // NULL has to become 2, which apply takes as "not sorted"; read through layoutInt it
            // would be 0, an ascending sort.
            c.sortType = cr.value(QStringLiteral("sort_type")).isNull() ? 2 : layoutInt(cr, "sort_type");
            c.sortOrder = layoutInt(cr, "sort_order");
            c.separator = layoutInt(cr, "seperator");
            c.width = layoutInt(cr, "col_width");
            c.order = layoutInt(cr, "col_order");
            c.calc = layoutInt(cr, "is_calc") == 1;
            g.columns << c;
        }
        l.grids << g;
    }
    return l;
}

// Replaces the whole layout instead of updating it, so the rows get new ids each time. The lock
// comes before the delete, so that two writers of one key cannot both delete and then both insert.
// A failed step returns before the commit.
bool store(QSqlDatabase db, const QString &key, int user, const Layout &layout, QString *error)
{
    Transaction t(db);
    if (!t.began() || !lockLayouts(db, error) || !removeLayoutRows(db, key, user, error)
        || !insertLayout(db, key, user, layout, error))
        return false;
    return t.commit();
}

// Afterwards the user has no layout, and SaveRestoreGridLayout leaves the form as it is for them.
// Removing user 0's rows makes the next call record the design anew from the form it is given.
bool remove(QSqlDatabase db, const QString &key, int user, QString *error)
{
    Transaction t(db);
    if (!t.began() || !lockLayouts(db, error) || !removeLayoutRows(db, key, user, error))
        return false;
    return t.commit();
}

bool mainWindowMaximized()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain") && w->isMaximized())
            return true;
    return false;
}

// An invalid size (-1 by -1) when the main window is missing or not visible, so callers should
// test it before use.
QSize mainWindowSize()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain") && w->isVisible())
            return w->size();
    return {};
}

// Spreads a change of the grid's width evenly over the shown columns. A change of 100 over 3
// columns gives each 33; a change of -100 takes 33 from each, but a column of 40 stops at 20. A
// change too small for the number of columns, such as 1 over 3, rounds to 0 and moves nothing.
void shareWidthChange(QTableView *grid, int change)
{
    QHeaderView *header = grid->horizontalHeader();
    const int shown = header->count() - header->hiddenSectionCount();
    if (change == 0 || shown == 0)
        return;
    const int share = qRound(double(change) / shown);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, std::max(20, header->sectionSize(c) + share));
}

// Only shrinks: columns that already fit stay as they are. Widths of 300, 200 and 100 put into 400
// become 200, 133 and 66, 399 in all.
void fitColumnsInto(QTableView *grid, int width)
{
    QHeaderView *header = grid->horizontalHeader();
    // Taken once before the loop, because each resize changes the header's length and the later
    // columns would be scaled by another ratio.
    const int length = header->length();
    if (length <= width || length == 0)
        return;
    // Rounded down, so the columns always end inside the width.
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, std::max(1, int(qint64(header->sectionSize(c)) * width / length)));
}

// Puts a layout on the form: first the window, then each grid's fonts, columns, sort and current
// row. While the main window is maximized the form's own place and size are left alone and only
// the grids are set.
void apply(QWidget *form, const Layout &l, bool mainMaximized)
{
    if (!mainMaximized) {
        if (l.status == 0) {
            form->showMaximized();
        } else {
            // Only status 1 moves the window. Status 2 leaves its place and takes the size from
            // width and height where they are above 0; otherwise sWidth and sHeight count. A form
            // of 800 by 600 with a stored 700 by 650 ends at 800 by 650.
            if (l.status == 1) {
                form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
                form->move(l.left, l.top);
            }
            // Enlarged to the stored size, never shrunk.
            const int w = l.status == 2 && l.width > 0 ? l.width : l.sWidth;
            const int h = l.status == 2 && l.height > 0 ? l.height : l.sHeight;
            form->resize(std::max(form->width(), w), std::max(form->height(), h));
        }
    }
    for (const Grid &g : l.grids) {
        // Grids are matched by object name, hidden ones included; one that the form no longer has,
        // or that has no model yet, is passed over.
        auto *view = form->findChild<QTableView *>(g.name);
        if (!view || !view->model())
            continue;
        QAbstractItemModel *model = view->model();
        QHeaderView *header = view->horizontalHeader();
        if (!g.dataFont.isEmpty() && g.dataSize > 0) {
            QFont data(g.dataFont, g.dataSize);
            data.setBold(g.dataBold);
            view->setFont(data);
        }
        if (!g.titleFont.isEmpty() && g.titleSize > 0) {
            QFont title(g.titleFont, g.titleSize);
            title.setBold(g.titleBold);
            header->setFont(title);
        }
        // Counts only the columns found, so a stored column that is gone leaves no gap: of A, B
        // and C without B, A goes to 0 and C to 1. Columns the layout does not know end up behind
        // the placed ones.
        int place = 0;
        QMultiMap<int, TSortKey> sortKeys;   // by sort index
        for (const Column &c : g.columns) {
            const int column = layoutColumnOf(view, c.name);
            if (column < 0)
                continue;   // a column the grid no longer has
            // The upper bound is needed when two stored names lead to the same column, as place
            // can then run past the last section.
            header->moveSection(header->visualIndex(column), std::min(place, model->columnCount() - 1));
            ++place;
            view->setColumnHidden(column, !c.visible);
            // A width of 0 keeps the present one. For a hidden column the header remembers the
            // width until the column is shown.
            if (c.width > 0)
                header->resizeSection(column, c.width);
            // A title that is only the field's name (kept from a grid that showed no captions yet)
            // leaves the form's own caption.
            if (!c.title.isEmpty() && c.title != c.name)
                model->setHeaderData(column, Qt::Horizontal, c.title);
            // 1 gives the column the amount display, 2 takes its own delegate away, and any other
            // value leaves the column as the form set it up.
            if (c.separator == 1)
                showAmountColumns(view, {column});
            else if (c.separator == 2)
                view->setItemDelegateForColumn(column, nullptr);
            // Keys are collected first and set together after the loop, because the columns come
            // in screen order and not in sort order. Column 0 with index 2 and column 3 with index
            // 1 give the keys 3, then 0.
            if (g.sortable && c.sortOrder > 0 && c.sortType != 2)
                sortKeys.insert(c.sortOrder, TSortKey{column, c.sortType == 0 ? Qt::AscendingOrder : Qt::DescendingOrder});
        }
        // The sort rebuilt from its keys in the order of their sort indexes.
        if (!sortKeys.isEmpty() && (g.sortable || view->isSortingEnabled() || dynamic_cast<TSortKeysProxy *>(model) || titleSortOf(*view)))
            setSortKeys(*view, QList<TSortKey>(sortKeys.cbegin(), sortKeys.cend()));
        // Runs after the sort keys are set, and picks the last or first row. The current column is
        // kept; without one, the leftmost section is taken. An empty grid gets no current cell.
        if (const int rows = model->rowCount(); rows > 0)
            view->setCurrentIndex(model->index(g.last ? rows - 1 : 0, view->currentIndex().column() < 0
                                                                          ? header->logicalIndex(0)
                                                                          : view->currentIndex().column()));
    }
}

}

// Has to be called while the form still looks as designed and its grids have their models, since a
// form met for the first time is recorded as user 0 just as it stands. includeHidden affects only
// that recording. Does nothing without a form or an open connection.
void SaveRestoreGridLayout(QWidget *form, int user, bool includeHidden)
{
    QSqlDatabase db = mainConnection();
    if (!form || !db.isOpen())
        return;
    const QString key = FormLayouts::key(form);
    if (!FormLayouts::stored(db, key, 0)) {
        Transaction t(db);
        QString error;
        // Checked again under the lock: two workstations meeting the form keep one design.
        if (t.began() && lockLayouts(db, &error)
            && SqlRun::scalar(db, kLayoutFormRows, {key, 0}).isValid() == false
            && insertLayout(db, key, 0, FormLayouts::current(form, includeHidden), &error))
            t.commit();
        // Finding that another workstation was first leaves the error empty and logs nothing. A
        // failed recording is only logged, and the user's own layout is still applied below.
        if (!error.isEmpty())
            writeTextLog(QStringLiteral("form layout"), key + QStringLiteral(": ") + error);
    }
    // User 0 is the design itself, so there is nothing to put on top of it.
    if (user == 0)
        return;
    if (const auto layout = FormLayouts::stored(db, key, user)) {
        const QWidget *main = layoutMainWindow();
        FormLayouts::apply(form, *layout, main && main->isMaximized());
    }
}

// Writes the present columns of one grid of f_Setting under form and grid rows that already exist.
// It takes no lock and opens no transaction. True also when no grid has that name, with nothing
// written.
bool Add_col(QWidget *f_Setting, int ID_User, int id_form, int id_grid, int kind_grid, const QString &grid_name,
             QString *error)
{
    QSqlDatabase db = mainConnection();
    // The loop's reference to the grids member keeps the temporary Layout alive until the loop
    // ends, so its columns may be changed in place.
    for (FormLayouts::Grid &g : FormLayouts::current(f_Setting, true).grids) {
        if (g.name != grid_name)
            continue;
        // For kind 0 the columns are written unsorted and not calculated, whatever the grid shows
        // now.
        if (kind_grid == 0)
            for (FormLayouts::Column &c : g.columns) {
                c.sortType = 2;
                c.sortOrder = 0;
                c.calc = false;
            }
        return insertLayoutColumns(db, ID_User, id_form, id_grid, g.columns, error);
    }
    return true;
}

// Applies the current user's layout to the form, then reads it again to tell which columns of the
// grid it shows, by stored name. The answer comes from the stored rows, not from the view, so it
// can name columns the grid no longer has. It is empty when the user has no layout or the layout
// has no such grid.
QHash<QString, bool> RestoreLayoutShownColumns(QWidget *form, const QString &grid)
{
    QHash<QString, bool> shown;
    SaveRestoreGridLayout(form, CurrentUserCode);
    if (const auto layout = FormLayouts::stored(mainConnection(), FormLayouts::key(form), CurrentUserCode))
        for (const FormLayouts::Grid &g : layout->grids)
            if (g.name == grid)
                for (const FormLayouts::Column &c : g.columns)
                    shown.insert(c.name, c.visible);
    return shown;
}
