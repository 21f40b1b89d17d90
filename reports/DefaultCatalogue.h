// The default designs of the report types: which built-in design each type registers on its
// first use (template names, titles, folders), the home folder of each type, and the types the
// template manager tests before a preview. A form's unit registers its built-in designs by source
// name ("Form.component") from its subsystem's registration; a design whose source is registered
// is seeded whenever its type has no row.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>
#include <functional>

namespace report::catalogue {

struct Design {
    QString templateName;
    QString title;
    QString source;   // "Form.component"; empty: the caller's ReportDefault
    bool fromCaller() const { return source.isEmpty(); }
};

// The catalogue folder of a type (under DefaultReports); empty for a type without an entry.
QString folderOf(int type);
// The designs a type registers, in order, for the installation's trade line.
QList<Design> designsOf(int type, int softwareType);
// Every type with an entry.
QList<int> types();
// The type's home folder name, or empty (FindReport adds the base folder).
QString homeFolderName(int type);
// Whether the manager's preview tests a template of the type first.
bool previewTests(int type);

// A form's built-in design under its source name: a resource holding a template, or a builder.
void registerBuiltInDesign(const QString &source, const QString &resource);
void registerBuiltInDesign(const QString &source, std::function<Template()> build);
// The registered design; false when the source has none (or its resource is missing or unreadable).
bool builtInDesign(const QString &source, Template &out);
// A design a printing form adds to its type's entry (types whose entry lists no design yet).
void addDesign(int type, const Design &design);

}
