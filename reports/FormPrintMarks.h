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

// The item with a thin frame on all four sides.
Item boxedItem(Item item);
// A band of a form's design with its items.
Band bandOf(BandKind kind, const QString &name, double height, const QList<Item> &items);

// The text "نرم افزار کاور دوسم" in "B Badr" 7, turned 90 degrees, in the band (once per report);
// nothing when the report has no such band.
void addPreviewCaption(Report &report, const QString &band = QStringLiteral("pageheader1"));

}
