// The payment vouchers list's rules that stand without the window: the list statement and its
// conditions (every typed value bound), the range check, and the edit guards by source kind.
#pragma once

#include "treasury/common/VoucherListSql.h"

#include <QString>
#include <QVariantList>

namespace parlist {

using Restriction = voucherlist::Restriction;
using Statement = voucherlist::Statement;
enum class Search { Payee = 0, Babat, Number, Amount, Combined, SecondNumber };

struct Filter {
    bool restricted = false;
    Restriction kind = Restriction::Date;
    QString fromDate{}, toDate{};
    QString fromAmount = QStringLiteral("0"), toAmount = QStringLiteral("0");   // with "," grouping
    QString fromNumber = QStringLiteral("0"), toNumber = QStringLiteral("0");
    Search search = Search::Combined;
    QString text{};
    bool centre = false;
    QString centreCode{};
};

// The grid's columns, in the statement's order; the fields after them are for the handlers.
enum Column {
    ColCode = 0, ColDate, ColPayee, ColBabat, ColMab, ColArz, ColNameArz, ColNumSanad, ColCentre, ColNum, ColUser,
    ColVa, ColSource, ColUserCode, ColCodeMarkaz, ColNameMarkaz, ColNameKamel, ColMiladi, ColumnCount
};

// The list statement without conditions or order: every voucher, or (onlyUser above 0) those the
// user recorded.
Statement base(int onlyUser);
// The base with the filter's conditions and the order by voucher number.
Statement filtered(const Statement &base, const Filter &f);
// True when a second bound is below its first: numbers, else amounts, else dates.
bool rangeWrong(const Filter &f);

// The refusal of editing a voucher made by another document: its text and message kind (0
// warning, 1 error); empty when it may be edited.
QString editRefusal(const QString &va, qint64 source, int *kind);
// A voucher made by another document stays tied to it when edited or re-saved.
inline bool staysTied(const QString &va) { return !va.trimmed().isEmpty() && va.trimmed() != QStringLiteral("a"); }

}
