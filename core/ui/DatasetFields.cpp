/*
 * Keeps field definitions on a query model and shows or hides grid columns for its fields. The
 * definitions sit in one named child object of the model, created by the first add and looked up
 * again by each later call. The grid side is separate: a ColumnDelegate installed on a column both
 * formats it and marks it as added, so adding, removing, testing and summing a column all start by
 * looking for that delegate. The grid's model has to be a QSqlQueryModel itself; with a proxy in
 * between no column is found.
 */
#include "core/ui/DatasetFields.h"
#include "core/values/Money.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The definitions live in a child of the model, so they go with it.
class FieldSet : public QObject {
public:
    explicit FieldSet(QObject *owner) : QObject(owner) { setObjectName(QStringLiteral("kd_query_fields")); }
    QList<QueryField> fields;
};

FieldSet *fieldSet(const QSqlQueryModel *query, bool create)
{
    // FieldSet has no Q_OBJECT, so findChild() cannot search for its type; the object name finds
    // it and dynamic_cast confirms it.
    auto *set = dynamic_cast<FieldSet *>(query->findChild<QObject *>(QStringLiteral("kd_query_fields"), Qt::FindDirectChildrenOnly));
    if (!set && create)
        set = new FieldSet(const_cast<QSqlQueryModel *>(query));
    return set;
}

void addField(QSqlQueryModel *query, QueryField field)
{
    FieldSet *set = fieldSet(query, true);
    for (const QueryField &f : set->fields)
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            return;
    // The record has no such column before a query has run; the definition is then stored all the
    // same, but no header text is set.
    const int column = query->record().indexOf(field.name);
    if (column >= 0)
        query->setHeaderData(column, Qt::Horizontal, field.name);
    // The move stays last because field.name is still read above.
    set->fields << std::move(field);
}

// Centred cells; no editor for a read-only column.
class ColumnDelegate : public QStyledItemDelegate {
public:
    ColumnDelegate(QObject *parent, QString field, bool readOnly, QString footer)
        : QStyledItemDelegate(parent), field(std::move(field)), readOnly(readOnly), footer(std::move(footer))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Without an editor widget the view does not start editing the cell.
        return readOnly ? nullptr : QStyledItemDelegate::createEditor(parent, option, index);
    }
    const QString field;
    const bool readOnly;
    const QString footer;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills displayAlignment from the model and would overwrite
        // it.
        option->displayAlignment = Qt::AlignCenter;
    }
};

int gridColumnOf(const QTableView *grid, const QString &field)
{
    const auto *model = grid ? qobject_cast<const QSqlQueryModel *>(grid->model()) : nullptr;
    return model ? model->record().indexOf(field) : -1;
}

ColumnDelegate *delegateOf(const QTableView *grid, int column)
{
    // A null grid arrives here as column -1 from gridColumnOf(), so testing the column also keeps
    // grid from being dereferenced.
    return column < 0 ? nullptr : dynamic_cast<ColumnDelegate *>(grid->itemDelegateForColumn(column));
}

}

void AddDateFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly)
{
    addField(query, {.name = name, .kind = FieldKind::Date, .readOnly = readOnly,
                     .editMask = QStringLiteral("!9999/99/99;1;"), .required = true});
}

void AddIntegerFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly)
{
    addField(query, {.name = name, .kind = FieldKind::Integer, .readOnly = readOnly});
}

void AddStringFieldToQuery(QSqlQueryModel *query, const QString &name, int size, bool readOnly)
{
    addField(query, {.name = name, .kind = FieldKind::String, .readOnly = readOnly, .size = size});
}

void AddFloatFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly)
{
    addField(query, {.name = name, .kind = FieldKind::Float, .readOnly = readOnly});
}

void AddVariantFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly)
{
    addField(query, {.name = name, .kind = FieldKind::Variant, .readOnly = readOnly});
}

void RemoveQueryField(QSqlQueryModel *query, const QString &name)
{
    // Names match without regard to case, as in addField(); header text set earlier stays.
    if (FieldSet *set = fieldSet(query, false))
        set->fields.removeIf([&](const QueryField &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void RemoveAllQueryFields(QSqlQueryModel *query)
{
    if (FieldSet *set = fieldSet(query, false))
        while (!set->fields.isEmpty())
            set->fields.removeLast();
}

QList<QueryField> QueryFields(const QSqlQueryModel *query)
{
    const FieldSet *set = fieldSet(query, false);
    return set ? set->fields : QList<QueryField>();
}

void AddGridColumn(QTableView *grid, const QString &field, const QString &caption, bool readOnly, const QString &footerKind)
{
    const int column = gridColumnOf(grid, field);
    // A column that already has its delegate keeps its first caption, read-only flag and footer.
    if (column < 0 || delegateOf(grid, column))
        return;
    QAbstractItemModel *model = grid->model();
    model->setHeaderData(column, Qt::Horizontal, caption);
    model->setHeaderData(column, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    // The view does not take ownership of a column delegate; the grid as parent does, until
    // RemoveGridColumn() deletes it.
    grid->setItemDelegateForColumn(column, new ColumnDelegate(grid, field, readOnly, footerKind));
    grid->setColumnHidden(column, false);
    grid->setColumnWidth(column, 120);
}

void RemoveGridColumn(QTableView *grid, const QString &field)
{
    const int column = gridColumnOf(grid, field);
    ColumnDelegate *delegate = delegateOf(grid, column);
    if (!delegate)
        return;
    // Detached before the delete, so that the view lets go of the delegate while it still exists.
    grid->setItemDelegateForColumn(column, nullptr);
    delete delegate;
    grid->setColumnHidden(column, true);
}

bool HasGridColumn(const QTableView *grid, const QString &field) { return delegateOf(grid, gridColumnOf(grid, field)); }

QString GridColumnFooter(const QTableView *grid, const QString &field)
{
    const int column = gridColumnOf(grid, field);
    const ColumnDelegate *delegate = delegateOf(grid, column);
    if (!delegate || delegate->footer != QLatin1String("fvtsum"))
        return QString();
    // Not null here: a delegate was found, so gridColumnOf() has already cast this model
    // successfully.
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    // QSqlQueryModel loads rows in batches and rowCount() counts only the loaded ones, so the rest
    // are fetched before summing.
    while (model->canFetchMore())
        model->fetchMore();
    Money sum;
    // Rows whose text does not parse as Money, such as empty cells, add nothing to the sum.
    for (int row = 0; row < model->rowCount(); ++row)
        if (const auto value = Money::parse(model->record(row).value(column).toString().trimmed()))
            sum += *value;
    return sum.toString();
}
