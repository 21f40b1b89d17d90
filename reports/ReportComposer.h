// The report text of a user report composed from its design: the chosen tables, the field rows
// (shown, alias, sort, grouping, conditions) and the joins. Tables and columns come only from the
// data dictionary and must exist in the schema; they are written quoted ("t"."f"), an alias as a
// quoted identifier. A condition is the user's own text after the field's reference: the text
// runs only through the report reader (reports/ReportReader.h), never on the main connection.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace report::composer {

struct FieldRow {
    int id = 0;
    int order = 0;                 // tblFieldOrder
    bool selected = false;
    QString table;                 // the table's caption
    QString field;                 // the field's caption (tblField)
    bool repeated = false;         // a copy the user made of a dictionary row
    QString alias;
    QString sortType;              // "صعودي", "نزولي", "هيچکدام" or empty
    std::optional<int> sortOrder;
    QString groupBy;               // the grouping vocabulary or empty
    QStringList conditions;        // Certria, OR1 to OR4 as stored (blank ones are skipped)
    QString tableEn;               // TableNameEN
    QString fieldEn;               // tblFieldEN
};

struct JoinRow {
    QString joinType;
    QString table1En, table2En;
    QString field1En, field2En;    // empty for a cross join
};

struct Design {
    QStringList chosen;            // captions of #SelectedTables
    QList<FieldRow> fields;
    QList<JoinRow> joins;          // in the order added
};

struct Composed {
    QString text;
    QString message;               // empty when the text was composed
    int kind = 0;                  // the message's kind
    bool ok() const { return message.isEmpty(); }
};

// The grouping role's function ("Sum", "Avg", "Min", "Max", "Count"), empty for none.
QString functionOf(const QString &groupBy);
// The five join types, "inner join" the one preselected.
const QStringList &joinTypes();
// A name written as a quoted identifier, quotes inside doubled.
QString quoted(const QString &name);

// The design in the connection's working tables (#FieldsTables, #SelectedTables, #JoinsTables).
Design readDesign(QSqlDatabase db);
// The text; names are checked against the dictionary and db's schema.
Composed compose(const Design &design, QSqlDatabase db);

// The message for a failed run, by the server's SQLSTATE; its kind in `kind`.
QString runFailureMessage(const QString &sqlState, int *kind = nullptr);

}
