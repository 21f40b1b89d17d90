// The voucher list: its state tabs, search and range filter as one condition with bound values
// (also the condition of the list's print), its query, and a model that colours unbalanced
// vouchers and keeps the rows ticked for multi-selection.
#pragma once

#include <QSet>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

namespace vouchers {

struct VoucherListFilter {
    int tab = 0;                         // 0 to 8, as the tabs stand
    enum Search { ByNumber, BySharh, ByAtf };
    Search searchKind = ByNumber;
    QString search{};
    bool range = false;                  // "محدوديت"
    enum Range { ByDate, ByAmount, ByNumberRange };
    Range rangeKind = ByDate;
    QString from{}, to{};
};

// The tabs' captions in order.
const QStringList &voucherListTabs();

struct SqlCondition {
    QString where;                       // "TRUE" when nothing narrows the list
    QVariantList values;
};
// The condition over sa (alias s) of a filter; the number search narrows nothing (it locates).
SqlCondition voucherListCondition(const VoucherListFilter &filter);

// The list's statement: code, date1, barg, mab, sharh, vaziat, numberatf, diff; sorted by a list
// column (0 to 6) descending or ascending, or by number.
enum class SortOrder { None, Descending, Ascending };
QString voucherListSql(const SqlCondition &condition, int sortColumn = -1, SortOrder order = SortOrder::None);
// The next sort of a column title click: descending, ascending, none.
SortOrder nextSort(SortOrder order);

class VoucherListModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    static constexpr int kAmountColumn = 3, kDiffColumn = 7;
    // Runs the list's statement for the filter on the main connection; ticks of vouchers that
    // are no longer listed are dropped.
    bool load(const VoucherListFilter &filter, int sortColumn = -1, SortOrder order = SortOrder::None);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The row whose number starts with the typed digits, -1 when none.
    int locate(const QString &digits) const;
    int numberAt(int row) const;
    // Ticks every listed voucher; false (nothing ticked) on an empty list.
    bool tickAll(bool on);
    QList<int> ticked() const;

private:
    QSet<int> ticked_;
};

}
