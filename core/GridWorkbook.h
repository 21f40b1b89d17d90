// A table view saved as an .xlsx workbook as it is shown: right to left, its visible columns in
// their visual order under their titles, its visible rows, numbers as numbers.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QString>

class QTableView;

namespace GridWorkbook {

// The name the save dialog proposes: the grid's hint, or "file1".
QString proposedName(const QTableView &view);
// The chosen name with ".xlsx" added unless it already ends so (in any letter case).
QString targetName(const QString &chosen);
// Writes the workbook; a failed write comes back with the Persian message and the cause.
ServiceOutcome write(const QTableView &view, const QString &path);

// A cell's text that a workbook holds as a number: exact in a double (whole numbers and decimals
// of at most 15 significant digits, no leading zeros, which codes keep); with `grouped`, ","
// between groups of three digits too. *decimals: the digits after the point.
bool numberFromText(const QString &text, double &out, bool grouped = false, int *decimals = nullptr);

}
