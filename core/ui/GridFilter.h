// A grid's filter row: under each column's title a box; the rows shown are those whose every
// filled box's text stands in that column's cell, letters of either case alike. The boxes follow
// their columns' widths, order and scroll, right to left as the grid is. A box applies its text
// when Enter is pressed in it or the focus leaves it changed.
#pragma once

#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <functional>

class QLineEdit;
class QTableView;

class TFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TFilterHeader(QTableView *grid);
    // The boxes' texts, one per column; an empty text asks nothing.
    QStringList texts() const;
    // The box of a column, named after the grid with "_filter" and the column.
    QLineEdit *box(int column) const;
    void clear();
    QSize sizeHint() const override;

signals:
    void applied();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeBoxes();
    void placeBoxes();
    QList<QLineEdit *> boxes_;
    QStringList applied_;
};

namespace GridFilter {
// Gives `grid` a filter row (its horizontal header).
TFilterHeader *install(QTableView *grid);
// Whether a row passes `filters`: `cell` gives the row's text of a column.
bool keeps(const QStringList &filters, const std::function<QString(int)> &cell);
}
