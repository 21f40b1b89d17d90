#include "core/ui/FormLayouts.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/ModalHook.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVariant>
#include <algorithm>

namespace {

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

int layoutColumnOf(const QTableView *view, const QString &field)
{
    const QAbstractItemModel *model = view->model();
    for (int c = 0; model && c < model->columnCount(); ++c)
        if (layoutColumnField(model, c) == field)
            return c;
    return -1;
}

bool layoutFontBold(const QFont &font) { return font.bold(); }

// One statement's rows as maps of lower-case column names.
QList<QVariantMap> layoutRows(QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QList<QVariantMap> out;
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, binds))
        return out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
        out << row;
    }
    return out;
}

int layoutInt(const QVariantMap &row, const char *name) { return row.value(QLatin1String(name)).toInt(); }
QString layoutText(const QVariantMap &row, const char *name) { return row.value(QLatin1String(name)).toString().trimmed(); }

// The next key of a layout table, taken under the transaction's lock.
int layoutNextKey(QSqlDatabase &db, const char *table, const char *column, QString *error)
{
    const QVariant v = SqlRun::scalar(
        db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(column), QLatin1String(table)), {},
        error);
    return v.isValid() ? v.toInt() : 0;
}

const QString kLayoutFormRows = QStringLiteral("SELECT id_form FROM tbl_form_user WHERE id_user = ? AND trim(n_form) = trim(?)");

bool removeLayoutRows(QSqlDatabase &db, const QString &key, int user, QString *error)
{
    for (const char *table : {"tbl_grid_col_user", "tbl_grid_user", "tbl_form_user"})
        if (!SqlRun::exec(db,
                          QStringLiteral("DELETE FROM %1 WHERE id_form IN (%2)").arg(QLatin1String(table), kLayoutFormRows),
                          {user, key}, error))
            return false;
    return true;
}

bool lockLayouts(QSqlDatabase &db, QString *error)
{
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_form_user'))"), {}, error);
}

bool insertLayout(QSqlDatabase &db, const QString &key, int user, const FormLayouts::Layout &l, QString *error)
{
    const int form = layoutNextKey(db, "tbl_form_user", "id_form", error);
    if (form == 0
        || !SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tbl_form_user (id_user, id_form, n_form, left_position, top_position, "
                                        "status, width, height, s_width, s_height) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {user, form, key, l.left, l.top, l.status, l.width, l.height, l.sWidth, l.sHeight}, error))
        return false;
    for (const FormLayouts::Grid &g : l.grids) {
        const int grid = layoutNextKey(db, "tbl_grid_user", "id_grid", error);
        if (grid == 0
            || !SqlRun::exec(db,
                             QStringLiteral("INSERT INTO tbl_grid_user (id_user, id_grid, id_form, n_grid, n_font_data, "
                                            "s_font_data, is_bold_data, n_font_title, s_font_title, is_bold_title, is_eh, "
                                            "hint_grid, first_last) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {user, grid, form, g.name, g.dataFont, g.dataSize, int(g.dataBold), g.titleFont, g.titleSize,
                              int(g.titleBold), int(g.sortable), g.hint.left(50), int(g.last)},
                             error))
            return false;
        QStringList names;
        for (const FormLayouts::Column &c : g.columns) {
            const int col = layoutNextKey(db, "tbl_grid_col_user", "id_col", error);
            // A second column of one name in a grid is stored with "_" in front.
            QString name = c.name;
            while (names.contains(name))
                name.prepend(QLatin1Char('_'));
            names << name;
            if (col == 0
                || !SqlRun::exec(db,
                                 QStringLiteral("INSERT INTO tbl_grid_col_user (id_user, id_form, id_col, id_grid, n_col, "
                                                "title_col_d, title_col, visible, align, sort_type, sort_order, seperator, "
                                                "col_width, col_order, is_calc) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {user, form, col, grid, name.left(50), c.designedTitle.left(50), c.title.left(50),
                                  int(c.visible), c.align, c.sortType, c.sortOrder, c.separator, c.width, c.order,
                                  int(c.calc)},
                                 error))
                return false;
        }
    }
    return true;
}

}

namespace FormLayouts {

QString key(const QWidget *form)
{
    static const QRegularExpression suffix(QStringLiteral("_[0-9]+$"));
    QString name = form->objectName();
    return name.remove(suffix);
}

QList<QTableView *> grids(const QWidget *form, bool includeHidden)
{
    QList<QTableView *> out;
    for (QTableView *v : form->findChildren<QTableView *>())
        if (!v->objectName().isEmpty() && v->model() && (includeHidden || !v->isHidden()))
            out << v;
    return out;
}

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
        g.dataSize = view->font().pointSize();
        g.dataBold = layoutFontBold(view->font());
        const QFont title = view->horizontalHeader()->font();
        g.titleFont = title.family();
        g.titleSize = title.pointSize();
        g.titleBold = layoutFontBold(title);
        g.sortable = view->isSortingEnabled();
        const QHeaderView *header = view->horizontalHeader();
        const QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            Column col;
            col.name = layoutColumnField(model, c);
            col.title = col.designedTitle = model->headerData(c, Qt::Horizontal).toString();
            col.visible = !view->isColumnHidden(c);
            col.width = header->sectionSize(c) > 0 ? header->sectionSize(c) : header->defaultSectionSize();
            col.order = header->visualIndex(c) + 1;
            // Only amount columns carry a column delegate of their own.
            col.separator = view->itemDelegateForColumn(c) ? 1 : 0;
            if (g.sortable && header->isSortIndicatorShown() && header->sortIndicatorSection() == c) {
                col.sortType = header->sortIndicatorOrder() == Qt::AscendingOrder ? 0 : 1;
                col.sortOrder = 1;
            }
            g.columns << col;
        }
        std::sort(g.columns.begin(), g.columns.end(), [](const Column &a, const Column &b) { return a.order < b.order; });
        l.grids << g;
    }
    return l;
}

std::optional<Layout> stored(QSqlDatabase db, const QString &key, int user)
{
    const QList<QVariantMap> forms = layoutRows(
        db,
        QStringLiteral("SELECT id_form, left_position, top_position, status, width, height, s_width, s_height "
                       "FROM tbl_form_user WHERE id_user = ? AND trim(n_form) = trim(?) ORDER BY id_form"),
        {user, key});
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
                                            QStringLiteral("SELECT * FROM tbl_grid_user WHERE id_form = ? ORDER BY id_grid"),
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
             layoutRows(db, QStringLiteral("SELECT * FROM tbl_grid_col_user WHERE id_grid = ? ORDER BY col_order, id_col"),
                        {gr.value(QStringLiteral("id_grid"))})) {
            Column c;
            c.name = layoutText(cr, "n_col");
            c.designedTitle = cr.value(QStringLiteral("title_col_d")).toString();
            c.title = cr.value(QStringLiteral("title_col")).toString();
            c.visible = layoutInt(cr, "visible") == 1;
            c.align = layoutInt(cr, "align");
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

bool store(QSqlDatabase db, const QString &key, int user, const Layout &layout, QString *error)
{
    Transaction t(db);
    if (!t.began() || !lockLayouts(db, error) || !removeLayoutRows(db, key, user, error)
        || !insertLayout(db, key, user, layout, error))
        return false;
    return t.commit();
}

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

void shareWidthChange(QTableView *grid, int change)
{
    QHeaderView *header = grid->horizontalHeader();
    if (change == 0 || header->count() == 0)
        return;
    const int share = qRound(double(change) / header->count());
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, std::max(20, header->sectionSize(c) + share));
}

void fitColumnsInto(QTableView *grid, int width)
{
    QHeaderView *header = grid->horizontalHeader();
    const int length = header->length();
    if (length <= width || length == 0)
        return;
    // Rounded down, so the columns always end inside the width.
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, std::max(1, int(qint64(header->sectionSize(c)) * width / length)));
}

void apply(QWidget *form, const Layout &l, bool mainMaximized)
{
    if (!mainMaximized) {
        if (l.status == 0) {
            form->showMaximized();
        } else {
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
        int place = 0;
        const Column *firstSort = nullptr;
        int firstSortColumn = -1;
        for (const Column &c : g.columns) {
            const int column = layoutColumnOf(view, c.name);
            if (column < 0)
                continue;   // a column the grid no longer has
            header->moveSection(header->visualIndex(column), std::min(place, model->columnCount() - 1));
            ++place;
            view->setColumnHidden(column, !c.visible);
            if (c.width > 0)
                header->resizeSection(column, c.width);
            // A title that is only the field's name (kept from a grid that showed no captions yet)
            // leaves the form's own caption.
            if (!c.title.isEmpty() && c.title != c.name)
                model->setHeaderData(column, Qt::Horizontal, c.title);
            if (c.separator == 1)
                showAmountColumns(view, {column});
            else if (c.separator == 2)
                view->setItemDelegateForColumn(column, nullptr);
            if (g.sortable && c.sortOrder > 0 && c.sortType != 2 && (!firstSort || c.sortOrder < firstSort->sortOrder)) {
                firstSort = &c;
                firstSortColumn = column;
            }
        }
        // Qt's grids sort by one column: the first sort key.
        if (firstSort && view->isSortingEnabled())
            view->sortByColumn(firstSortColumn, firstSort->sortType == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        if (const int rows = model->rowCount(); rows > 0)
            view->setCurrentIndex(model->index(g.last ? rows - 1 : 0, view->currentIndex().column() < 0
                                                                          ? header->logicalIndex(0)
                                                                          : view->currentIndex().column()));
    }
}

}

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
            && SqlRun::scalar(db, kLayoutFormRows, {0, key}).isValid() == false
            && insertLayout(db, key, 0, FormLayouts::current(form, includeHidden), &error))
            t.commit();
        if (!error.isEmpty())
            writeTextLog(QStringLiteral("form layout"), key + QStringLiteral(": ") + error);
    }
    if (user == 0)
        return;
    if (const auto layout = FormLayouts::stored(db, key, user)) {
        const QWidget *main = layoutMainWindow();
        FormLayouts::apply(form, *layout, main && main->isMaximized());
    }
}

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
