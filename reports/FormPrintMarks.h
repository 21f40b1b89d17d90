// What every form's print carries besides its rows: the company's name, address and phone as
// the company details form holds them, and the product's name turned up the page header's side
// of a preview.
#pragma once

#include "core/db/Connections.h"
#include "reports/ReportTemplate.h"

#include <QSqlDatabase>
#include <QString>

namespace report {

class Report;

struct CompanyLines {
    QString name, address, phone;
};
// From the company details form; without it, the name of the run and the register's details.
CompanyLines companyLines(QSqlDatabase db = mainConnection());

// A one-line text of a form's design at x, y (mm), w by h, unwrapped.
Item textItem(const QString &name, double x, double y, double w, double h, const QString &content, double size,
              bool bold = false, HAlign align = HAlign::Right);

// A thin horizontal line of a form's design at height y (mm), w long from the left edge.
Item ruleItem(const QString &name, double y, double w);
// The item with a thin frame on all four sides.
Item boxedItem(Item item);
// A band of a form's design with its items.
Band bandOf(BandKind kind, const QString &name, double height, const QList<Item> &items);

// One column of a list design: its caption, the dataset alias it shows (empty: the row number),
// its width in mm (0: what the fixed columns leave) and alignment, amounts grouped by thousands.
struct PrintColumn {
    QString caption;
    QString alias;
    double width = 0;
    HAlign align = HAlign::Right;
    bool amount = false;
};
// A column-caption band and a data band over `dataset`, the columns laid from the right edge of
// a band `width` mm wide: framed captions on grey, framed cells that grow with their text.
void addColumnBands(Template &t, const QString &dataset, const QList<PrintColumn> &columns, double width);

// The text "نرم افزار کاور دوسم" in "B Badr" 7, turned 90 degrees, in the band (once per report);
// nothing when the report has no such band.
void addPreviewCaption(Report &report, const QString &band = QStringLiteral("pageheader1"));

}
