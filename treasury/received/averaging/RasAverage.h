// The weighted average of days of a set of dated amounts ("راس"), with the profit of a monthly
// percentage and the remainder after it. Amounts are exact; the average rounds halves to even.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QString>

namespace ras {

struct Row {
    QString amount;   // text with "," grouping
    QString days;     // whole number text
};

struct Result {
    qint64 average = 0;   // R
    Money total{};        // S as shown (whole when there are no decimals)
    Money profit{};       // P as shown
    Money remainder{};    // S - P as shown
};

// 0 when amounts are whole, else 10 to the number of decimals of setting 563 (1 to 7).
qint64 decimalFactor();

// `factor` as decimalFactor() gives it; `percent` the monthly rate text.
Result compute(const QList<Row> &rows, const QString &percent, qint64 factor);

// An amount text read as the averaging reads it: "," and blanks removed, 0 when not a number.
Money amountOf(const QString &text);

}
