// The marketers' report: its nine pages' statements built once from the window's filters (the
// marketer M, the dates D1-D2, the due dates D3-D4 and the receipt vouchers in scope R), every
// value a bound parameter; the pages' rows, the sales footers and the totals box; the commission
// rules and the percentages it writes.
#pragma once

#include "core/values/Money.h"
#include "parties/PersonsQuery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace marketers {

enum Page : int { Receipts, Cheques, Cash, Discounts, Transfers, Projects, Sales, Goods, Returns, kPages };

struct Filters {
    std::optional<int> marketer{};                  // M
    std::optional<std::pair<QString, QString>> dates{};     // D1 to D2, both included
    std::optional<std::pair<QString, QString>> dueDates{};  // D3 to D4, cheques only
    bool aggregated = false;                        // "تجمیع": the sales page one row per marketer
    QString today{};                                // for the uncleared cheques
};

// A page's columns: the field, its title, and whether its footer counts rows or sums amounts.
struct Column {
    QString field, title;
    enum Footer { None, Count, Sum } footer = None;
    bool amount = false;                            // an exact amount (grouped when shown)
};
const QList<Column> &columns(int page);
QString pageCaption(int page);
int columnOf(int page, const QString &field);

// The nine statements of one refresh, in page order.
QList<BoundCondition> statements(const Filters &f);

struct PageRows {
    QList<QVariantList> rows{};                     // in columns(page) order, then the row's key
};

// Sales footers: the counted invoices' gross and discount, and the settlement of those counted
// through a marketer's share row.
struct SalesTotals {
    Money gross, discount, transfers, cheques, cash;
};
BoundCondition salesTotalsStatement(const Filters &f);
// The two cheque totals of the totals box (the uncleared, and the bounced of receipts in scope).
BoundCondition chequeTotalsStatement(const Filters &f);

struct Report {
    QList<PageRows> pages{};                        // kPages of them
    SalesTotals sales{};
    Money uncleared, bounced;
    QString error{};
    bool ok() const { return error.isEmpty(); }
};
// RefreshReport's reading: every page, the sales footers and the cheque totals.
Report load(QSqlDatabase db, const Filters &f);

// The cheque state letter of a tab of the cheques page; empty for "كليه چكها".
QString tabState(int tab);
QStringList tabCaptions();

// Commissions: a cheque's is not rounded; a cash line's and a transfer's are rounded to a whole
// number, halves to the even neighbour. Zero when the amount or the percentage is empty.
Money chequeCommission(const QVariant &amount, const QVariant &percent);
Money wholeCommission(const QVariant &amount, const QVariant &percent);

// A typed percentage: empty (none) or a number from 0 to 100; nothing for any other text.
std::optional<std::optional<double>> parsePercent(const QString &text);
// The percentage edits' cap: a text above 100 loses its last character.
QString capPercent(const QString &text);

// Writes the percentage of one row (a cheque by num_ch, a cash line by num_kol, a transfer by its
// code); an empty percentage empties it. False with the server's text on a failure.
bool savePercent(QSqlDatabase db, int page, int key, std::optional<double> percent, QString *error);
// The percentage on every cheque, cash line and transfer of every receipt voucher, in one
// transaction.
bool applyToAll(QSqlDatabase db, double percent, QString *error);

}
