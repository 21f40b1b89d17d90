// Field definitions a form gives its query model at run time (name as display label, kind,
// read-only flag, size, edit mask), kept by the model, and the grid columns shown for fields.
#pragma once

#include <QList>
#include <QString>

class QSqlQueryModel;
class QTableView;

enum class FieldKind { Date, Integer, String, Float, Variant };

struct QueryField {
    QString name;
    FieldKind kind = FieldKind::Variant;
    bool readOnly = false;
    int size = 0;          // strings: the size, also the display width
    QString editMask;      // dates: "!9999/99/99;1;"
    bool required = false; // dates
};

// Each adds nothing when the model already defines a field of that name; the name becomes the
// column's header text.
void AddDateFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly);
void AddIntegerFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly);
void AddStringFieldToQuery(QSqlQueryModel *query, const QString &name, int size, bool readOnly);
void AddFloatFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly);
void AddVariantFieldToQuery(QSqlQueryModel *query, const QString &name, bool readOnly);
void RemoveQueryField(QSqlQueryModel *query, const QString &name);
void RemoveAllQueryFields(QSqlQueryModel *query);
// The model's field definitions in the order they were added.
QList<QueryField> QueryFields(const QSqlQueryModel *query);

// Shows the column of a field that has none in the grid: the caption, title and cells centred,
// width 120, no editing when read-only; footer kind "fvtsum" sums the column.
void AddGridColumn(QTableView *grid, const QString &field, const QString &caption, bool readOnly,
                   const QString &footerKind = QString());
// Hides the field's column; nothing when it has none.
void RemoveGridColumn(QTableView *grid, const QString &field);
// Whether the grid shows a column added for the field.
bool HasGridColumn(const QTableView *grid, const QString &field);
// The footer text of the field's column: the exact sum of its rows for "fvtsum", else empty.
QString GridColumnFooter(const QTableView *grid, const QString &field);
