// The main window's report entry as the report subsystem does it (TFmain::show_report and
// save_report reach these through their hooks).
#pragma once

#include <QString>

namespace report {

class Report;

// First use of a type: registers the design, then prints (va other than 0) or previews it;
// true. False when the type has rows, also when another workstation registered it meanwhile.
bool showReport(quint8 va, const QString &name, Report *namereport, int status, const QString &nameform,
                const QString &typerep);
// Registers the design (rows as needed, both files, the copies) without printing.
void saveReport(const QString &name, Report *namereport, int status, const QString &nameform, const QString &typerep);

}
