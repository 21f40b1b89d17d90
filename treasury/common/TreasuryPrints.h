// What the treasury windows' built-in print designs share: an A4 portrait page with the company
// over the title and the print date, time and page at the left (memo1, memo2, time), the phone
// and address under a line at the foot (memo23, memo22); a one-record layout of captions and
// fields with two signature boxes; a list layout of numbered columns with a summary line and two
// pairs of range memos under the title (memo310-memo340, memo350-memo380). And the way a window
// shows its report: the first print of a type registers the window's design, later ones go
// through the type's chosen template.
#pragma once

#include "reports/FormPrintMarks.h"
#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>
#include <utility>

namespace report { class Report; }
class TDocumentController;

namespace treasuryprints {

inline constexpr double kWidth = 190;   // A4 portrait inside 10 mm margins

report::Item text(const QString &name, double x, double y, double w, const QString &content, double size = 9, bool bold = false,
                  report::HAlign align = report::HAlign::Right);
report::Item rule(const QString &name, double y);
// "dataset."alias"", as a field of an item.
QString field(const QString &dataset, const QString &alias);
// The company, the title and the date, time and page memos of a page header.
QList<report::Item> header(const QString &title);
report::Band footer();
QList<report::Item> signatures(double y, const QString &right, const QString &left);
report::Template page(const QString &name, const QList<report::FieldAlias> &aliases, const QString &dataset);

// A one-record print: header, one line per caption and field, signatures, footer.
report::Template oneRecord(const QString &name, const QString &title, const QString &dataset, const QList<report::FieldAlias> &aliases,
                           const QList<std::pair<QString, QString>> &captionsAndFields);

struct ListDesign {
    QString name, title, dataset;
    QList<report::FieldAlias> aliases;
    QList<report::PrintColumn> columns;
    QString sumLabel, sumExpression;
    double sumX = 0;                 // the sum's box from here, its label to its right
    bool signatures = false;
    bool rangesSideBySide = false;   // the second range pair beside the first, not in its place
};
// A list: header with its two range pairs (captions "از تاريخ :" and "تا تاريخ :" in the first,
// set by the window in the second), the columns, the row count and the sum, footer.
report::Template list(const ListDesign &d);

// The memos every design here fills: the company's name, phone and address, the time and today.
struct Stamp {
    QString company, phone, address, time, today;
};
Stamp stampNow();
void fillStamp(report::Report &r, const Stamp &s);

// Prints (va other than 0) or previews `r` of `type`: the first time registers its design under
// `name` in `folder`; once the type has templates, through the print choice.
void showThroughChoice(report::Report &r, quint8 va, int type, const QString &name, const QString &folder, const QString &title);
// The print choice of `type` over `r`, shown modally as `asker`'s sub-document.
void openTemplates(TDocumentController &asker, report::Report &r, int type);

}
