/*
 * Keeps the settlement rows as lists of text cells and offers them to Qt views as a table model.
 * Whole rows come in through padded, so a stored row has exactly kColumns cells and the bounds
 * tests in cell and setCell are enough to index it. Each change is announced to attached views by
 * the matching begin/end pair or dataChanged. The kind of a row is not stored but read from column
 * 2 whenever it is asked for.
 */
#include "treasury/settlement/ParGrid.h"

namespace {
const char *const kParGridTitles[] = {"  تاريخ", "شماره چك / حواله", " شماره حساب", "    نام بانك", "    نام شعبه", "مبلغ چك / حواله",
                               "شماره سند", "مدت"};
}

QString TParGrid::transferKind() { return QStringLiteral("حوالــــه بانكـــي"); }
QString TParGrid::cardKind() { return QStringLiteral("کارت خوان بانک"); }
QString TParGrid::cashKind() { return QStringLiteral("پرداخت نقدي"); }
QString TParGrid::couponKind() { return QStringLiteral("بن کارمندي"); }
QString TParGrid::notStored() { return QStringLiteral("ثبت نشده"); }

// Compares the whole trimmed text, so the stretched letters in transferKind count too, and any
// other spelling falls through to Cheque. A row with fewer than three cells yields an empty text
// here and is a Cheque as well.
TParGrid::Kind TParGrid::kindOf(const QStringList &row)
{
    const QString k = row.value(2).trimmed();
    if (k == transferKind())
        return Kind::Transfer;
    if (k == cardKind())
        return Kind::Card;
    if (k == cashKind())
        return Kind::Cash;
    if (k == couponKind())
        return Kind::Coupon;
    return Kind::Cheque;
}

TParGrid::TParGrid(QObject *parent) : QAbstractTableModel(parent) {}

bool TParGrid::isEmpty() const { return rows_.isEmpty() || rows_.first().value(0).trimmed().isEmpty(); }

QString TParGrid::cell(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= kColumns)
        return {};
    return rows_[row][column];
}

QStringList TParGrid::padded(const QStringList &cells)
{
    QStringList out = cells.mid(0, kColumns);
    while (out.size() < kColumns)
        out << QString();
    return out;
}

void TParGrid::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= size() || column < 0 || column >= kColumns)
        return;
    rows_[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void TParGrid::setRow(int row, const QStringList &cells)
{
    if (row < 0 || row >= size())
        return;
    rows_[row] = padded(cells);
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

int TParGrid::append(const QStringList &cells)
{
    const int row = size();
    beginInsertRows({}, row, row);
    rows_.append(padded(cells));
    endInsertRows();
    return row;
}

void TParGrid::insert(int row, const QStringList &cells)
{
    // With 3 rows, -1 becomes 0 and 10 becomes 3, so a position out of range inserts at the
    // nearest end.
    row = std::clamp(row, 0, size());
    beginInsertRows({}, row, row);
    rows_.insert(row, padded(cells));
    endInsertRows();
}

void TParGrid::removeAt(int row)
{
    // removeLast on an empty grid arrives here as -1 and changes nothing.
    if (row < 0 || row >= size())
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void TParGrid::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

TParGrid &TParGrid::operator=(const QList<QStringList> &rows)
{
    beginResetModel();
    rows_.clear();
    for (const QStringList &r : rows)
        rows_.append(padded(r));
    endResetModel();
    return *this;
}

int TParGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : size(); }
int TParGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TParGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant TParGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles go to the base class, which numbers rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // columnCount reports 13 columns but there are only 8 titles; columns 8 to 12 get an empty
    // text instead of a read past the array.
    return section >= 0 && section < 8 ? QString::fromUtf8(kParGridTitles[section]) : QString();
}
