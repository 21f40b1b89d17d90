// Stock on hand rows: the procedure's run with bound values, the calculated columns of a row and
// the client-side filter (tab, search text, goods groups) over the rows loaded once.
#pragma once

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace onhand {

// The procedure's parameters; "%" dates while the range is off.
struct Query {
    int sw = 1;                    // 1 all dates, 2 the range
    QString dateFrom = QStringLiteral("%");
    QString dateTo = QStringLiteral("%");
    int anbar = 0;                 // 0 all warehouses
    int just = 0;                  // passed on, unused by the procedure
    int mandeh = 0;                // 1: from the first record to dateTo
    int withKharid = 0;
};

// The procedure's columns, in its order, then the calculated ones.
const QStringList &columns();
const QStringList &calculatedColumns();
// Index of a column (procedure or calculated, case-insensitive); -1 when unknown.
int columnIndex(const QString &name);

struct Row {
    QVector<QVariant> values;      // columns() then calculatedColumns()
    QVariant value(const QString &name) const;
    double number(const QString &name) const;
    int code() const;
};

// Runs the procedure; false with the server's text in *error.
bool load(QSqlDatabase db, const Query &q, QList<Row> &rows, QString *error = nullptr);

// Fills a row's calculated columns; softwareType 1 or 2 adds the second-unit figures.
void SPanbarMojoodiCalcFields(Row &row, int softwareType);

// The tabs of the list, in their order.
enum Tab { InStock = 0, Short, Zero, NoMovement, Negative, All };
enum SearchKind { ByCode = 0, ByName, ByShortName };

struct Filter {
    SearchKind kind = ByCode;
    QString text{};
    Tab tab = InStock;
    QSet<int> groups{};            // empty: every group
    bool matches(const Row &row) const;
    // The search text and the groups alone (the opening-stock list has no tabs).
    bool matchesSearch(int code, const QString &name, const QString &ekh, int gcod) const;
};

// Quantities at four decimals, as the list rounds them.
double round4(double v);
// A quantity as the grid and the reports write it: no trailing zeros.
QString quantityText(double v);

}
