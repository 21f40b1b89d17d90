// A window's print or preview of its report type: the first use registers the window's design as
// the type's template and prints or previews it; later uses go through the type's chosen template.
#pragma once

#include <QString>

namespace report {
class Report;
}

namespace financial {

void printThroughChoice(report::Report &report, bool printing, const QString &name, int type, const QString &folder,
                        const QString &title);
// A print of `type` through the choice alone (on first use the choice makes the type's catalogue
// designs), after the window's own design `own` is registered as `registeredType`'s template
// when that type has none yet.
void printRegisteringOwn(report::Report &report, bool printing, int type, const report::Report &own, const QString &name,
                         int registeredType, const QString &folder, const QString &title);

}
