// The expense window's list: every ledger line of account kind "h" with its expense code and how
// it was paid (one statement, sql1), the filter on the loaded lines (find), their order by a
// column, and the grid's model over them.
#pragma once

#include "core/values/Money.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct ExpenseLine {
    int num_kol = 0;
    int codkol = 0;
    QString noa{}, va{};
    int n_sanad = 0, cod_n = 0;
    QString date1{}, sharh{};
    Money bed{}, bes{};
    QString numsanad{};       // empty when null
    int tafcode = 0;          // taf2Hazen
    double percent = 0;
    // The expense code's row.
    int code = 0;
    QString sharh_1{};
    int moe = 0, codtaf = 0;
    QString mabShow{};
    Money mabHazen{}, mabHazenFooter{};
    QString noa_pardakht{};
    // A credit line: its amount is drawn in red.
    bool credit() const { return !(Money() < bed); }
};

namespace ExpenseLines {

// sql1: with `negatives` every line of kind "h", else those of codes above 0; in date and
// num_kol order. One statement over the ledger with its lookups; false with the server's text.
QString statement();
bool load(QSqlDatabase db, bool negatives, QList<ExpenseLine> &lines, QString *error = nullptr);

// The list filter, its parts joined with "and".
struct Filter {
    int code = 0;            // a code of the codes grid other than 0
    int group = 0;           // else a subsidiary account (moe.code) of the groups grid other than 0
    bool dateLimit = false;
    QString from{}, to{};
    QString text{};
    int textField = 0;       // 0 "شرح" (sharhhazen), 1 "نحوه پرداخت"
    int vouchers = 0;        // 0 all, 1 only accounting vouchers ("S" either case), 2 all but them
};
bool passes(const ExpenseLine &line, const Filter &filter);

// The list's columns in order.
enum Column { ColDate = 0, ColSharh, ColSharh_1, ColNoaPardakht, ColMabShow, ColPercent, ColNumsanad, ColumnCount };
// Whether a title click sorts the column ("نوع هزينه" does not).
bool sorts(int column);
// The indices in `shown` ordered by the column (the amount by MabHazenFooter), stable.
void sort(const QList<ExpenseLine> &lines, QList<int> &shown, int column, Qt::SortOrder order);

// The grid's rows: the shown lines, the credit amounts in red.
class Model : public QAbstractTableModel {
public:
    Model(const QList<ExpenseLine> &lines, const QList<int> &shown) : lines_(lines), shown_(shown) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // After the lines or their order changed.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<ExpenseLine> &lines_;
    const QList<int> &shown_;
};

}
