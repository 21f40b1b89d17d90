// The lines grid of the receipt voucher (edit_p) as a model: a title row and the line rows, each
// of 26 cells. Columns: 0 date, 1 number, 2 account number (or the transfer and card-reader
// marks), 3 bank, 4 branch, 5 amount, 6 stored number or "ثبت نشده", 7 days, 8 description,
// 9 Sayad id, 10 index or code, 11 keeping place, 23 time, 24 fee, 25 back number or remark.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DarLines {
public:
    static constexpr int kCells = 26;

    DarLines();
    // Row 0 the titles; an empty grid has one blank line.
    int RowCount() const { return int(rows_.size()); }
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Every line emptied and the grid cut back to one blank line.
    void clear();
    void setRowCount(int count);
    bool hasLines() const { return !cell(5, 1).trimmed().isEmpty(); }
    // A row for a new line: row 1 of an empty grid, else a row appended after the last when that
    // one has a date.
    int appendLine();
    // Every cell of the following rows moves up one row; the last line leaves a blank row 1.
    void removeRow(int row);

private:
    QList<QStringList> rows_;
};
