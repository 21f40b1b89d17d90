// A table view saved as text as it is shown, beside GridWorkbook: its visible columns in their
// visual order under their titles and its visible rows, as comma separated values, tab separated
// text, an HTML table (right to left) or a Rich Text table.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QString>

class QTableView;

namespace GridText {

enum class Format { Csv, Txt, Htm, Rtf };

// The chosen name with "." and the extension added unless its last three letters already are
// the extension (in any letter case).
QString targetName(const QString &chosen, const QString &extension);
// Writes the file (UTF-8; the RTF with its letters as \u escapes); a failed write comes back with
// the Persian message and the cause.
ServiceOutcome write(const QTableView &view, const QString &path, Format format);

}
