// The settlement grid edit_p: one row per document that settles a sales invoice, 13 text cells
// each, the kind told by column 2 (see kinds below; any other text is a received cheque and
// column 2 its account number). Columns 0 to 7 are shown; 8 to 12 carry data. Amounts carry ","
// between groups. The dialog edits it; the invoice that owns the dialog fills it from its stored
// documents and reads it back when it saves. As a table model it is what the dialog's grid shows.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class TParGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 13;

    // Column 2 of the kinds other than cheques.
    static QString transferKind();   // "حوالــــه بانكـــي"
    static QString cardKind();       // "کارت خوان بانک"
    static QString cashKind();       // "پرداخت نقدي"
    static QString couponKind();     // "بن کارمندي"
    // Column 6 of a row the host has not stored yet.
    static QString notStored();      // "ثبت نشده"
    enum class Kind { Cheque, Transfer, Card, Cash, Coupon };
    static Kind kindOf(const QStringList &row);

    explicit TParGrid(QObject *parent = nullptr);

    // The data rows, in order; each of 13 cells.
    const QList<QStringList> &rows() const { return rows_; }
    int size() const { return int(rows_.size()); }
    // No data row, or a first row without a date.
    bool isEmpty() const;
    const QStringList &operator[](int row) const { return rows_[row]; }
    const QStringList &at(int row) const { return rows_.at(row); }
    QList<QStringList>::const_iterator begin() const { return rows_.cbegin(); }
    QList<QStringList>::const_iterator end() const { return rows_.cend(); }
    QString cell(int row, int column) const;
    Kind kind(int row) const { return row >= 0 && row < size() ? kindOf(rows_[row]) : Kind::Cheque; }

    void setCell(int row, int column, const QString &text);
    // A row written whole (short rows are padded, longer ones cut to 13 cells).
    void setRow(int row, const QStringList &cells);
    // A new last row; its position.
    int append(const QStringList &cells);
    TParGrid &operator<<(const QStringList &cells)
    {
        append(cells);
        return *this;
    }
    void insert(int row, const QStringList &cells);
    // Every later row moves up one.
    void removeAt(int row);
    void removeLast() { removeAt(size() - 1); }
    void clear();
    // The rows a host writes at once (its stored documents).
    TParGrid &operator=(const QList<QStringList> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static QStringList padded(const QStringList &cells);
    QList<QStringList> rows_;
};
