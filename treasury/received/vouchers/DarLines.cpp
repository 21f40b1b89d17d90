/*
 * Keeps the grid as rows of text cells, with the titles in row 0 and at least one line row after
 * them. Reads outside the grid give empty text, while writes below its end make it grow.
 */
#include "treasury/received/vouchers/DarLines.h"

namespace {
const char *const kTitles[] = {"          تاريخ",   "     شماره چک", "     شماره حساب", "              نام بانك",
                               "            نام شعبه", "          مبلغ ", "ش . سند",         "مدت"};

QStringList blankRow() { return QStringList(DarLines::kCells, QString()); }
}

DarLines::DarLines()
{
    QStringList titles = blankRow();
    for (int i = 0; i < 8; ++i)
        titles[i] = QString::fromUtf8(kTitles[i]);
    rows_ << titles << blankRow();
}

QString DarLines::cell(int column, int row) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= kCells)
        return {};
    return rows_[row][column];
}

void DarLines::setCell(int column, int row, const QString &text)
{
    // Row 0 is refused so that the titles cannot be overwritten.
    if (row < 1 || column < 0 || column >= kCells)
        return;
    while (rows_.size() <= row)
        rows_ << blankRow();
    rows_[row][column] = text;
}

void DarLines::clear()
{
    rows_.resize(1);
    rows_ << blankRow();
}

void DarLines::setRowCount(int count)
{
    // Two rows are the least: the titles and one line.
    const int n = std::max(2, count);
    rows_.resize(std::min<qsizetype>(rows_.size(), n));
    while (rows_.size() < n)
        rows_ << blankRow();
}

int DarLines::appendLine()
{
    // The date decides whether the last row is in use; a row without one is offered again.
    if (!cell(0, RowCount() - 1).trimmed().isEmpty())
        rows_ << blankRow();
    return RowCount() - 1;
}

void DarLines::removeRow(int row)
{
    if (row < 1 || row >= rows_.size())
        return;
    // The sole line is blanked, not removed, to keep that minimum.
    if (rows_.size() <= 2) {
        rows_[1] = blankRow();
        return;
    }
    rows_.removeAt(row);
}
