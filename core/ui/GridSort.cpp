#include "core/ui/GridSort.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSqlTableModel>
#include <QTableView>
#include <algorithm>

std::optional<Qt::SortOrder> TGridSort::click(int column)
{
    if (steps_ == Steps::AscendingDescending) {
        order_ = column == column_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        column_ = column;
    } else {
        const int step = (stepOf_.value(column, 0) + 1) % 3;
        stepOf_[column] = step;
        column_ = column;
        order_ = step == 1 ? std::optional(Qt::DescendingOrder) : step == 2 ? std::optional(Qt::AscendingOrder) : std::nullopt;
    }
    keys_.clear();
    if (order_)
        keys_ << TSortKey{column, *order_};
    return order_;
}

void TGridSort::ctrlClick(int column)
{
    const auto it = std::find_if(keys_.begin(), keys_.end(), [column](const TSortKey &k) { return k.column == column; });
    if (it == keys_.end())
        keys_ << TSortKey{column, Qt::DescendingOrder};
    else if (it->order == Qt::DescendingOrder)
        it->order = Qt::AscendingOrder;
    else
        keys_.erase(it);
    column_ = column;
    order_.reset();
    for (const TSortKey &k : keys_)
        if (k.column == column)
            order_ = k.order;
    // A plain click after this starts the column again from its own step.
    stepOf_[column] = !order_ ? 0 : *order_ == Qt::DescendingOrder ? 1 : 2;
}

void TGridSort::setKeys(const QList<TSortKey> &keys)
{
    keys_ = keys;
    column_ = keys.isEmpty() ? -1 : keys.first().column;
    order_ = keys.isEmpty() ? std::nullopt : std::optional(keys.first().order);
    stepOf_.clear();
    for (const TSortKey &k : keys)
        stepOf_[k.column] = k.order == Qt::DescendingOrder ? 1 : 2;
}

void TSortKeysProxy::setKeys(const QList<TSortKey> &keys)
{
    keys_ = keys;
    // Column 0 only switches the proxy's sorting on; lessThan reads the keys.
    QSortFilterProxyModel::sort(keys_.isEmpty() ? -1 : 0, Qt::AscendingOrder);
    invalidate();
}

void TSortKeysProxy::sort(int column, Qt::SortOrder order)
{
    setKeys(column < 0 ? QList<TSortKey>{} : QList<TSortKey>{{column, order}});
}

bool TSortKeysProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QAbstractItemModel *source = sourceModel();
    for (const TSortKey &k : keys_) {
        const QModelIndex a = source->index(left.row(), k.column, left.parent());
        const QModelIndex b = source->index(right.row(), k.column, right.parent());
        if (keyLess(a, b))
            return k.order == Qt::AscendingOrder;
        if (keyLess(b, a))
            return k.order == Qt::DescendingOrder;
    }
    // Equal by every key: the source's order.
    return left.row() < right.row();
}

bool TSortKeysProxy::keyLess(const QModelIndex &left, const QModelIndex &right) const
{
    return QSortFilterProxyModel::lessThan(left, right);
}

namespace {
const char *const kSortKeysProperty = "kdSortKeys";

// What sortByTitles keeps on a grid: its sort and who orders its rows.
class TitleSort : public QObject {
public:
    TitleSort(QTableView &grid, TGridSort::Steps steps, SortRows order) : QObject(&grid), sort(steps), order(std::move(order))
    {
        setObjectName(QStringLiteral("kdTitleSort"));
    }
    TGridSort sort;
    SortRows order;
    std::function<void(int row)> moved;
};

TitleSort *titleSortObject(const QTableView &grid)
{
    return grid.findChild<TitleSort *>(QStringLiteral("kdTitleSort"), Qt::FindDirectChildrenOnly);
}

// The query's rows under a grid's model, through proxies that keep its rows where they are; null
// for a model that sorts itself or has no query.
QSqlQueryModel *queryRowsOf(QAbstractItemModel *model)
{
    while (auto *identity = qobject_cast<QIdentityProxyModel *>(model))
        model = identity->sourceModel();
    auto *rows = qobject_cast<QSqlQueryModel *>(model);
    return rows && !qobject_cast<QSqlTableModel *>(rows) ? rows : nullptr;
}

// What a query model sorted on the server keeps: its owner's last query and the ordered one it runs.
class QueryOrder : public QObject {
public:
    explicit QueryOrder(QSqlQueryModel &rows) : QObject(&rows) { setObjectName(QStringLiteral("kdQueryOrder")); }
    static QueryOrder &of(QSqlQueryModel &rows)
    {
        auto *o = rows.findChild<QueryOrder *>(QStringLiteral("kdQueryOrder"), Qt::FindDirectChildrenOnly);
        return o ? *o : *new QueryOrder(rows);
    }
    QString ownSql, sortedSql;
    QVariantList values;
    bool running = false;
};

// A record's values as one text, to find it again among the rows.
QString recordKey(const QSqlRecord &r)
{
    QString out;
    for (int i = 0; i < r.count(); ++i)
        out += (r.isNull(i) ? QStringLiteral("\x01") : r.value(i).toString()) + QChar(0x1f);
    return out;
}

// The owner's query run again into `q`, ordered by `orderBy` (none: as the owner ran it). A query
// run through SqlRun is "EXECUTE name(values)" of a statement its connection keeps prepared: the
// statement's text is read back from the server and prepared ordered under a name of its own for
// the one run, with the same values.
bool runOrdered(QSqlQuery &q, const QueryOrder &o, const QString &orderBy)
{
    const auto wrapped = [&orderBy](QString own) {
        own = own.trimmed();
        while (own.endsWith(QLatin1Char(';')))
            own = own.chopped(1).trimmed();
        return QStringLiteral("SELECT * FROM (\n") + own + QStringLiteral("\n) kd_sorted ORDER BY ") + orderBy;
    };
    static const QRegularExpression execute(QStringLiteral("^\\s*EXECUTE\\s+(\\w+)\\s*(\\(.*\\))?\\s*$"),
                                            QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = execute.match(o.ownSql);
    if (m.hasMatch() && orderBy.isEmpty())
        return q.exec(o.ownSql);
    if (!m.hasMatch()) {
        const QString sql = orderBy.isEmpty() ? o.ownSql : wrapped(o.ownSql);
        if (o.values.isEmpty())
            return q.exec(sql);
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : o.values)
            q.addBindValue(v);
        return q.exec();
    }
    QSqlQuery aux(q.driver()->createResult());
    aux.prepare(QStringLiteral("SELECT statement FROM pg_prepared_statements WHERE name = ?"));
    aux.addBindValue(m.captured(1));
    if (!aux.exec() || !aux.next())
        return false;   // the connection lost its statement: the rows stay as they are
    static const QRegularExpression prepared(QStringLiteral("^\\s*PREPARE\\s+\\w+\\s+AS\\s+"),
                                             QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString text = aux.value(0).toString();
    text.remove(prepared);
    static int next = 0;
    const QString name = QStringLiteral("kd_grid_sort_%1").arg(++next);
    if (!aux.exec(QStringLiteral("PREPARE ") + name + QStringLiteral(" AS ") + wrapped(text))) {
        qWarning("grid sort: %s", qPrintable(aux.lastError().text()));
        return false;
    }
    const bool ran = q.exec(QStringLiteral("EXECUTE ") + name + m.captured(2));
    aux.exec(QStringLiteral("DEALLOCATE ") + name);
    return ran;
}

// The owner's query run again ordered by `keys` (its own order for none); the grid's current row
// stays on the record it showed.
void orderQueryRows(QTableView &grid, QSqlQueryModel &rows, const QList<TSortKey> &keys, const std::function<void(int)> &moved)
{
    QueryOrder &o = QueryOrder::of(rows);
    if (o.running)
        return;
    const QSqlQuery &now = rows.query();
    if (now.lastQuery() != o.sortedSql || o.sortedSql.isEmpty()) {
        o.ownSql = now.lastQuery();
        o.values = now.boundValues();
        o.sortedSql.clear();
    }
    if (o.ownSql.trimmed().isEmpty() || !now.driver() || (keys.isEmpty() && o.sortedSql.isEmpty()))
        return;
    QString orderBy;
    if (!keys.isEmpty()) {
        QStringList by;
        for (const TSortKey &k : keys)
            if (k.column >= 0 && k.column < rows.record().count())
                by << QString::number(k.column + 1) + (k.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        if (by.isEmpty())
            return;
        // Rows equal by every key keep the order the owner's query gave them.
        by << QStringLiteral("row_number() OVER ()");
        orderBy = by.join(QStringLiteral(", "));
    }
    // The records shown current and selected, found again after the sort.
    const QModelIndex current = grid.currentIndex();
    const QString currentRecord = current.isValid() ? recordKey(rows.record(current.row())) : QString();
    QHash<QString, int> selected;   // record: how many rows of it are selected
    if (QItemSelectionModel *sel = grid.selectionModel())
        for (const QModelIndex &i : sel->selectedRows())
            ++selected[recordKey(rows.record(i.row()))];
    QSqlQuery q(now.driver()->createResult());
    q.setNumericalPrecisionPolicy(now.numericalPrecisionPolicy());
    if (!runOrdered(q, o, orderBy)) {
        qWarning("grid sort: %s", qPrintable(q.lastError().text()));
        return;
    }
    o.sortedSql = keys.isEmpty() ? QString() : q.lastQuery();
    o.running = true;
    rows.setQuery(std::move(q));
    o.running = false;
    QAbstractItemModel *shown = grid.model();
    QItemSelectionModel *sel = grid.selectionModel();
    int toFind = currentRecord.isEmpty() ? 0 : 1;
    for (const int n : std::as_const(selected))
        toFind += n;
    if (!toFind || !shown || !sel)
        return;
    QItemSelection chosen;
    int currentRow = -1;
    for (int r = 0; toFind > 0; ++r) {
        if (r >= rows.rowCount()) {
            if (!rows.canFetchMore())
                break;
            rows.fetchMore();
            if (r >= rows.rowCount())
                break;
        }
        const QString key = recordKey(rows.record(r));
        if (currentRow < 0 && key == currentRecord) {
            currentRow = r;
            --toFind;
        }
        if (auto it = selected.find(key); it != selected.end() && it.value() > 0) {
            --it.value();
            --toFind;
            chosen.select(shown->index(r, 0), shown->index(r, shown->columnCount() - 1));
        }
    }
    sel->select(chosen, QItemSelectionModel::ClearAndSelect);
    if (currentRow >= 0) {
        const QModelIndex at = shown->index(currentRow, current.column());
        sel->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        grid.scrollTo(at);
        if (moved)
            moved(currentRow);
    }
}
}

QList<TSortKey> sortKeysOf(const QTableView &grid)
{
    if (const auto *proxy = dynamic_cast<const TSortKeysProxy *>(grid.model()))
        return proxy->keys();
    QList<TSortKey> keys;
    for (const QVariant &v : grid.property(kSortKeysProperty).toList()) {
        const QList<QVariant> pair = v.toList();
        if (pair.size() == 2)
            keys << TSortKey{pair[0].toInt(), Qt::SortOrder(pair[1].toInt())};
    }
    return keys;
}

void setSortKeys(QTableView &grid, const QList<TSortKey> &keys)
{
    QAbstractItemModel *model = grid.model();
    TitleSort *titles = titleSortObject(grid);
    // Keys put on the grid from elsewhere (a restored layout) are where its next click starts.
    if (titles && titles->sort.keys() != keys)
        titles->sort.setKeys(keys);
    QVariantList stored;
    for (const TSortKey &k : keys)
        stored << QVariant(QVariantList{k.column, int(k.order)});
    // An owner's order comes first: it may sort a proxy of its own and keep its current row.
    if (titles && titles->order) {
        grid.setProperty(kSortKeysProperty, stored);
        titles->order(keys);
    } else if (auto *proxy = dynamic_cast<TSortKeysProxy *>(model)) {
        proxy->setKeys(keys);
    } else if (model) {
        grid.setProperty(kSortKeysProperty, stored);
        if (QSqlQueryModel *rows = queryRowsOf(model)) {
            orderQueryRows(grid, *rows, keys, titles ? titles->moved : nullptr);
        } else {
            if (keys.isEmpty())
                model->sort(-1, Qt::AscendingOrder);
            for (auto k = keys.crbegin(); k != keys.crend(); ++k)
                model->sort(k->column, k->order);
        }
    }
    // An owner that refused the keys put its own back from within `order`: the mark shows those.
    const QList<TSortKey> shown = titles && titles->order ? sortKeysOf(grid) : keys;
    QHeaderView *header = grid.horizontalHeader();
    header->setSortIndicatorShown(!shown.isEmpty());
    if (!shown.isEmpty())
        header->setSortIndicator(shown.first().column, shown.first().order);
}

void resortRows(QTableView &grid)
{
    if (const QList<TSortKey> keys = sortKeysOf(grid); !keys.isEmpty())
        setSortKeys(grid, keys);
}

namespace {
constexpr int kOwnerRowRole = Qt::UserRole + 91;
}

void markOwnerRows(QTableView &grid)
{
    if (QAbstractItemModel *m = grid.model())
        for (int r = 0; r < m->rowCount(); ++r)
            m->setData(m->index(r, 0), r, kOwnerRowRole);
}

int ownerRow(const QTableView &grid, int gridRow)
{
    const QAbstractItemModel *m = grid.model();
    if (!m || gridRow < 0 || gridRow >= m->rowCount())
        return -1;
    const QVariant marked = m->index(gridRow, 0).data(kOwnerRowRole);
    return marked.isValid() ? marked.toInt() : gridRow;
}

int gridRowOf(const QTableView &grid, int owner)
{
    const QAbstractItemModel *m = grid.model();
    for (int r = 0; m && owner >= 0 && r < m->rowCount(); ++r)
        if (ownerRow(grid, r) == owner)
            return r;
    return -1;
}

void SortGridByColumn(QTableView &grid, int column, TGridSort &sort, bool ctrl)
{
    // A sort kept apart from the grid starts from the grid's keys (a restored layout's).
    if (const QList<TSortKey> now = sortKeysOf(grid); sort.keys() != now)
        sort.setKeys(now);
    if (ctrl)
        sort.ctrlClick(column);
    else
        sort.click(column);
    setSortKeys(grid, sort.keys());
}

void SortGridByColumn(QTableView &grid, int column, TGridSort &sort)
{
    SortGridByColumn(grid, column, sort, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

namespace {
TitleSort &titleSort(QTableView &grid, TGridSort::Steps steps, SortRows order)
{
    delete titleSortObject(grid);
    auto *titles = new TitleSort(grid, steps, std::move(order));
    QHeaderView *header = grid.horizontalHeader();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, titles, [&grid, titles](int column) {
        if (column >= 0)
            SortGridByColumn(grid, column, titles->sort);
    });
    // The owner's next query comes back in the keys' order.
    if (QSqlQueryModel *rows = titles->order ? nullptr : queryRowsOf(grid.model()))
        QObject::connect(rows, &QAbstractItemModel::modelReset, titles, [&grid, rows] {
            if (!QueryOrder::of(*rows).running)
                if (const QList<TSortKey> keys = sortKeysOf(grid); !keys.isEmpty())
                    orderQueryRows(grid, *rows, keys, nullptr);
        });
    return *titles;
}
}

void sortByTitles(QTableView &grid, TGridSort::Steps steps, SortRows order)
{
    titleSort(grid, steps, std::move(order));
}

void sortQueryByTitles(QTableView &grid, TGridSort::Steps steps, std::function<void(int row)> moved)
{
    titleSort(grid, steps, {}).moved = std::move(moved);
}

TGridSort *titleSortOf(const QTableView &grid)
{
    TitleSort *titles = titleSortObject(grid);
    return titles ? &titles->sort : nullptr;
}

void AppendColumnSort(QTableView &grid, int column, int direction)
{
    QList<TSortKey> keys = sortKeysOf(grid);
    keys << TSortKey{column, direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder};
    setSortKeys(grid, keys);
}

void sortByEachKey(const QList<TSortKey> &keys, const std::function<void(int, Qt::SortOrder)> &sortOne)
{
    for (auto k = keys.crbegin(); k != keys.crend(); ++k)
        sortOne(k->column, k->order);
}

void sortShown(QList<int> &shown, Qt::SortOrder order, const std::function<bool(int, int)> &less)
{
    if (order == Qt::AscendingOrder)
        std::stable_sort(shown.begin(), shown.end(), less);
    else
        std::stable_sort(shown.begin(), shown.end(), [&less](int a, int b) { return less(b, a); });
}
