// A list report in a few lines: title, columns, groups, company header, date, time and
// "page x of y", with rows from SQL or from a table view as it is shown on screen.
#pragma once

#include "reports/Report.h"

#include <QMap>

class QTableView;

namespace report {

struct ListColumn {
    enum Total { NoTotal, Sum, Count };
    ListColumn() = default;
    ListColumn(QString caption, QString field, QString expression = {}, double width = 0,
               HAlign align = HAlign::Right, QString format = {}, Total total = NoTotal)
        : caption(std::move(caption)), field(std::move(field)), expression(std::move(expression)), width(width),
          align(align), format(std::move(format)), total(total) {}
    QString caption;
    QString field;          // a column of the rows, or...
    QString expression;     // ...an expression over them ("[rows.a] * [rows.b]")
    double width = 0;       // mm; 0 shares what the fixed columns leave
    HAlign align = HAlign::Right;
    QString format;         // "#,##0" and the like
    Total total = NoTotal;
};

struct ListGroup {
    ListGroup() = default;
    ListGroup(QString field, QString caption, bool totals = true)
        : field(std::move(field)), caption(std::move(caption)), totals(totals) {}
    QString field;          // the rows are grouped while this column keeps its value
    QString caption;        // printed before the value in the group's header
    bool totals = true;     // a footer with the group's sums and counts
};

class ListReport {
public:
    // The dataset the list reads.
    static inline const QString kRows = QStringLiteral("rows");

    QString title;
    QList<ListColumn> columns;
    QList<ListGroup> groups;
    bool companyHeader = true;
    bool dateAndTime = true;
    bool landscape = false;
    double fontSize = 9;
    double rowHeight = 6;    // mm
    Digits digits = Digits::Latin;

    // Rows from a statement with bound values on the connection given (the main one by default).
    bool setRowsFromSql(const QString &sql, const QVariantList &params = {}, const QSqlDatabase &db = QSqlDatabase());
    void setRows(const QStringList &fields, const QVector<QVector<QVariant>> &rows);
    // The view as shown: its visible columns in their visual order with their titles and
    // widths, the texts as displayed, the cells' colours, and the footer texts by column.
    void setRowsFromView(const QTableView &view, const QMap<int, QString> &footers = {});

    // The template and rows, ready to prepare, preview, print or hand to the print choice.
    void buildInto(Report &report) const;
    Template buildTemplate() const;

private:
    Dataset rows_;
    QMap<int, QString> footerTexts_;   // by column index in `columns`
};

}
