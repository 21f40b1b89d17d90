// The user reports' data dictionary: the tables offered to the report builder under their Persian
// captions and, of each, the columns offered under theirs (the resources tables.tsv and
// fields.tsv). A table is offered when the company schema has it; a column when its table has it.
// A table's Id is its fixed place in the dictionary, so stored designs find their tables again
// whatever tables this database lacks and whatever an upgrade adds to the end of the dictionary.
#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct TTable {
    int Id = 0;
    QString EnglishName;   // the name as the catalogue lists it; the table order is "order" quoted
    QString PersianName;
};

class TArrTables : public QObject {
public:
    QList<TTable> x;
    const TTable *byId(int id) const;
};

// Built once per run by BuildReportTablesList; null before.
extern TArrTables *ReportTables;

namespace report::dictionary {

struct TableEntry {
    int id = 0;            // the place in the dictionary, from 0
    QString name;          // as the dictionary writes it ("Sa", "Order")
    QString caption;
};
struct FieldEntry {
    QString column;        // as the dictionary writes it ("Code")
    QString caption;
};

// The dictionary as shipped.
const QList<TableEntry> &tables();
// The columns of a table (matched without regard to case), in dictionary order.
QList<FieldEntry> fieldsOf(const QString &table);
// The table's entry by name: "am" only as written, every other name whatever its case.
std::optional<TableEntry> entryOf(const QString &catalogueName);

// The schema's tables and views the builder may offer (never definevent, fo, setting, userk),
// in lower case, by name.
QStringList catalogue(QSqlDatabase db);
// The table's columns in lower case, in their order; empty when the table is not in the schema.
QStringList columnsOf(QSqlDatabase db, const QString &table);
// A name as the catalogue holds it (the quotes of "order" removed, lower case).
QString catalogueName(const QString &englishName);
// The working tables of the builder, tmp_ on the main connection.
QString tablesTable();        // #Tables
QString fieldsTable();        // #FieldsTables
// Makes #FieldsTables (with #SelectedTables and #JoinsTables) empty; false on a server error.
bool createDesignTables(QSqlDatabase db);

}

// Builds ReportTables and #Tables once per run (again when the first build failed). False with
// the server's error when the catalogue cannot be read.
bool BuildReportTablesList(QString *error = nullptr);
// Appends the dictionary's columns of the table with that Id that the table has to
// #FieldsTables; false on a server error (the rows added before it stay).
bool AddReportTableFields(int index);
bool AddReportField(const QString &field, const QString &caption, int index);
