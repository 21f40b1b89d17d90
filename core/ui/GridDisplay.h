// How grids and number boxes show values, for every view of the program: numbers in Latin digits
// (as the forms' own fields type them), codes without group separators, quantities without an
// exponent, and stored amounts (numeric(19,4), read as exact text) grouped by three without their
// zero decimals.
#pragma once

class QApplication;
class QString;
class QTableWidget;
class QVariant;
class QWidget;

namespace GridDisplay {
// The text a grid cell shows for a value it holds.
QString cellText(const QVariant &value);
// An amount's cell text: grouped by three, the fraction only as long as it has digits.
QString amountText(const QVariant &value);
// A one-row footer table for `grid`, named after it with "_footer": it follows the grid's column
// widths and horizontal scroll, takes no focus and is not edited.
QTableWidget *footerFor(QTableWidget *grid, QWidget *parent);
// From now on each item view and spin box is set up on its first polish (views inside the
// calendar keep its own Persian look).
void install(QApplication &app);
}
