// The store of print templates: rows of ReportsList, the template files under DefaultReports/
// of the base folder and their copies in the table; a stored path re-rooted under the base
// folder; the registration of a form's built-in design; the print counter (setting 271).
#pragma once

#include "core/values/ServiceOutcome.h"
#include "reports/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace report::store {

// The template files' extension.
inline const QString kTemplateExtension = QStringLiteral(".kdr");

struct TemplateRow {
    int id = 0;
    QString filePath;
    qint64 status2 = 0;
    bool active = false;
    QString title;
};

// The rows of a report type, by id.
QList<TemplateRow> rowsOf(QSqlDatabase db, int type);
std::optional<TemplateRow> row(QSqlDatabase db, int id);

// BaseDir + "DefaultReports/" + folder + "/" + name (+ "DefaultDesign") + extension.
QString templatePath(const QString &folder, const QString &name, bool defaultDesign);

// A stored path as this workstation finds it: unchanged when its file exists or it lies under
// the base folder; a path of another workstation (backslashes and drive included) moves under
// the base folder from its DefaultReports part on, else by the folder walk (drivePrint).
QString changeDrivePrint(const QString &filePath);
// The folder walk: the path's folders after those it shares with the base folder, under the
// base folder; existing folders matched regardless of case; the folders are created.
QString drivePrint(const QString &filePath);
// Whether a path lies inside the base folder: no "..", no symbolic link leading out.
bool underBaseDir(const QString &path);

// The file of row id into its Report_Stream; false when the row, its path or its file is
// missing (a stored copy is never replaced by nothing) or the file is not a template.
bool saveFileToDb(QSqlDatabase db, int id);
// The row's copy back to its re-rooted file (folders created); true also when there is no copy;
// false when the path leaves the base folder or the write fails.
bool saveDbToFile(QSqlDatabase db, int id);

// Setting 271 plus one (1 when blank), in one statement.
bool bumpPrintCounter(QSqlDatabase db);

// Registers a built-in design as a template of the type under a lock of the type. With no row of
// the type: the default design (active, status2 1) and the working copy (status2 0). With rows: the
// design's own default-design row (status2 1, active only when no row of the type is) unless a
// row names its default file already or the design was installed before (its mark; a row the
// user deleted stays deleted). Then the files of the rows inserted (a working copy's file only
// when it is missing or its row is new) and their copies; the design is marked installed. Rows,
// files, copies and mark succeed together or nothing stays; the other rows and their files are
// left as they are. With onlyWhenEmpty, a type that has rows (another workstation got there
// first) is left alone: registered stays false. Without honourMarks only a row naming the
// design's file counts (the type's installation began on a type without rows).
struct Registration {
    bool registered = false;
    ServiceOutcome outcome;
};
Registration registerDesign(QSqlDatabase db, const Report &design, int type, const QString &name, const QString &folder,
                            const QString &title, bool onlyWhenEmpty, bool honourMarks = true);
// The names among `names` to hand to registerDesign: all of them for a type without rows, else
// those not marked installed (one named by a row gets its mark there).
QStringList designsToInstall(QSqlDatabase db, int type, const QStringList &names);

// How a report reaches the printer without a dialog: Report::print unless replaced (the
// tests print to a file printer).
inline std::function<PrintOutcome(Report &, const QString &printerName)> printThrough;
PrintOutcome printDirect(Report &report, const QString &printerName);

}
