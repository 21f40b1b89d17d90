// The production windows' reports as built-in list designs: the run's materials and wages (119),
// the list of runs (120), the second print with second quantities (121), the run's document (122),
// and the formulas' list and the current formula (116, 117). Each design reads dataset "rows".
#pragma once

#include "reports/ListReport.h"

namespace runprints {

inline constexpr int kMaterials = 119, kList = 120, kSecond = 121, kDocument = 122;
inline constexpr int kFormulaList = 116, kFormula = 117;

// The type's list layout (title and columns over the fields below); `second` adds the
// second-quantity columns.
report::ListReport layout(int type, bool second);
// The fields of the rows a type's list reads, in order.
QStringList fields(int type);
// The type's template name and title.
QString name(int type);
QString title(int type);
QString folder(int type);

void registerDesigns();

// The first use of a type registers the window's design and prints (print) or previews it; later
// uses go through the print choice.
void throughChoice(report::Report &r, int type, const QString &name, const QString &title, const QString &folder, bool print);
inline void throughChoice(report::Report &r, int type, bool print) { throughChoice(r, type, name(type), title(type), folder(type), print); }

}
