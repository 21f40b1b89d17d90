// Small builders for report tests: items, bands and templates in a line each, pages read back.
#pragma once

#include "reports/Report.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QString>
#include <QSqlDatabase>
#include <functional>
#include <thread>

namespace kdtest {

report::Item textItem(const QString &name, double x, double y, double w, double h, const QString &text);
report::Item fieldItem(const QString &name, double x, double y, double w, double h, const QString &field);
report::Band band(report::BandKind kind, const QString &name, double height, QList<report::Item> items = {});
report::Band dataBand(const QString &name, const QString &dataset, double height, QList<report::Item> items);
// An A5 portrait page with 10 mm margins.
report::Template pageTemplate(QList<report::Band> bands, double width = 148, double height = 210);

// Rows in a line: setRows(r, "ds", {"a", "b"}, {{1, "x"}, {2, "y"}}).
void setRows(report::Report &r, const QString &name, const QStringList &columns, const QList<QVariantList> &rows,
             const QList<report::FieldAlias> &aliases = {});

// The primitive of a page with that item name, or null; the n-th of them when there are several.
const report::Primitive *findPrimitive(const report::PreparedReport &p, int page, const QString &name, int nth = 0);
QStringList textsNamed(const report::PreparedReport &p, int page, const QString &name);
// Every text of every page, with pages separated by "|".
QString allTexts(const report::PreparedReport &p);

// Answers modal forms within one scope through the modal hook.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<int(QDialog &)> answer);
    ~ModalAnswers();
    QStringList shown;
};

// Another workstation: `work` runs in a thread of its own on its own connection to `database`
// (search path hesab1); join the thread to wait for it.
std::thread anotherWorkstation(const QString &database, std::function<void(QSqlDatabase &)> work);

// Path under the build's artifacts folder (kept after the run for a look).
QString artifact(const QString &name);

}
