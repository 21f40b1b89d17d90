// The price change of the listed goods (the first tab of the list's bulk panel): the tab's state
// as data, and the one statement that raises, lowers or replaces the chosen price columns of the
// goods the list shows, every target computed from the stored base and rounded in the database.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace PriceChange {

// The price columns, by their choice: sales levels 1 to 5, then the two purchase prices.
inline const QStringList kSalesColumns{QStringLiteral("gey"), QStringLiteral("geycf"), QStringLiteral("gey3"),
                                       QStringLiteral("gey4"), QStringLiteral("gey5")};
inline const QStringList kPurchaseColumns{QStringLiteral("geyk"), QStringLiteral("geyck")};

enum class Operation { Replace, Increase, Decrease };
enum class Side { None, Purchase, Sales };

// What the tab shows and holds. Combo indexes: purchase base "خريد جزئي", "خريد کلي"; sales base
// the five levels; purchase target those two and "کليه سطوح"; sales target the levels and "کليه سطح".
struct Tab {
    Operation operation = Operation::Increase;
    bool byPercent = true;          // "درصد" or "مبلغ"
    QString percent, amount, oldPrice, newPrice, rounding;
    Side base = Side::None, target = Side::None;
    int purchaseBase = 0, salesBase = 0, purchaseTarget = 0, salesTarget = 0;
    bool purchaseTargetEnabled = true, salesTargetEnabled = true;

    // The handlers of the tab's radio buttons and edits.
    void setOperation(Operation op);
    void setBase(Side side);
    void setTarget(Side side);
    void setByPercent(bool on);

    // Which controls show (derived from the state above, never stored).
    bool baseEnabled() const { return operation != Operation::Replace; }
    bool oldNewShown() const { return operation == Operation::Replace; }
    bool percentShown() const { return operation != Operation::Replace && byPercent; }
    bool amountShown() const { return operation != Operation::Replace && !byPercent; }
    bool purchaseBaseComboShown() const { return baseEnabled() && base == Side::Purchase; }
    bool salesBaseComboShown() const { return baseEnabled() && base == Side::Sales; }
    bool purchaseTargetComboShown() const { return target == Side::Purchase; }
    bool salesTargetComboShown() const { return target == Side::Sales; }
    QString purchaseTargetCaption() const;
    QString salesTargetCaption() const;

    // The base column, empty without a base; the target columns, none without a target.
    QString baseColumn() const;
    QStringList targetColumns() const;
};

// Only digits, Backspace and one "." in the edit being typed.
bool acceptsKey(const QString &text, QChar typed, bool backspace);
// The price edits' form while typed: separators out, "," between groups of three.
QString grouped(const QString &text);

struct Outcome {
    bool ok = false;
    std::optional<QString> refusal{};   // nothing was written
    QString error{};                    // the database's text; nothing was written
    int changed = 0;
};

// The change over `codes` in one transaction. Amounts and percents are bound values; the columns
// come only from the tables above.
Outcome apply(QSqlDatabase db, const Tab &tab, const QList<int> &codes);

inline const QString kPercentWrong = QStringLiteral("کاربر گرامي مقدار درصد را صحيح وارد کنيد");
inline const QString kNoBase = QStringLiteral("یکی از موارد خرید یا فروش را انتخاب کنید");
inline const QString kNoTarget = QStringLiteral("مقصد را انتخاب کنید");

}
