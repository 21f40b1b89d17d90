// The other-incomes list: every dara entry whose income code exists, with the description of the
// accounting transfer that made it (one statement, sql2), the filter on the loaded entries (find)
// and the rows the income prints read.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <qnamespace.h>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

struct IncomeLine {
    int codedara = 0;
    QString date1{};
    int hasel = 0;
    QString sharh{};
    Money mabd{};
    int va = 0;
    QString type{};
    int n_sanad = 0;
    QString numsanad{};     // empty when null
    int moe = 0;
    Money mab_1{};
    QString sharhd{}, sharh_b{}, mabShow{};
    bool negative() const { return mabd.isNegative(); }
};

namespace IncomeLines {

QString statement();
bool load(QSqlDatabase db, QList<IncomeLine> &lines, QString *error = nullptr);

struct Filter {
    int field = 2;            // the search field: 0 "شماره " (positions only), 1 "تاريخ", 2 "شرح"
    QString text{};
    int code = 0;             // an income code other than 0
    bool limit = false;       // "محدوديت"
    int rangeKind = 0;        // 0 dates, 1 numbers, 2 amounts
    QString from{}, to{};     // numbers and amounts as typed ("," allowed); "0" is no bound
    int vouchers = 0;         // 0 all, 1 only type "s", 2 all but type "s"
};
bool passes(const IncomeLine &line, const Filter &filter);

// The list's columns: "شماره", "تاريخ", "شرح", "نوع درآمد", "مبلغ" (sorted by mabd), "ش سند".
enum Column { ColCodedara, ColDate1, ColSharhd, ColSharhB, ColMabShow, ColNumsanad, ColumnCount };
// The shown lines (indices into lines) in the column's order, stable among equal values.
void sort(const QList<IncomeLine> &lines, QList<int> &shown, int column, Qt::SortOrder order);

// The rows of daramad_db (entryprints::incomeColumns order) for the given lines.
QVector<QVector<QVariant>> printRows(const QList<const IncomeLine *> &lines);

}
