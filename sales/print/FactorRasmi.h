// The sales invoice's print: the datasets' field aliases that stored layouts rely on, the print
// rows' statement, the official invoice design of type 17 and the filling of a layout's named
// objects from the print form's options and the invoice (FactorRasmi_FRXPreview).
#pragma once

#include "reports/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class Tprint_facto;

namespace printfacto {

// sp_printfacto with its 13 arguments bound in order.
QString printRowsSql();

QList<report::FieldAlias> rowAliases();       // "FactorRasmi_DB"
QList<report::FieldAlias> captionAliases();   // "جدول چاپ رسمي 1"
QList<report::FieldAlias> chequeAliases();
QList<report::FieldAlias> transferAliases();
QList<report::FieldAlias> receivedAliases();
QList<report::FieldAlias> oldGoodsAliases();
QList<report::FieldAlias> motorAliases();

// The official invoice (landscape A4) as a template.
report::Template officialTemplate();
// Registers the official invoice as the type's default design and working copy (type 17 has no
// row yet); false when the registration failed.
bool registerOfficialLayout(QSqlDatabase db);
// A layout row whose file is missing leaves the report empty: it then holds the embedded design.
void useOfficialWhenEmpty(report::Report &report);
// The built-in designs under their source names, from the subsystem's registration.
void registerDesigns();

// "پرداخت نقدي ..." of an invoice request: the cash, the transfer and cheque rows of the
// settlement grid (column 2 the kind, column 5 the amount), the total received.
QString settlementText(const QString &cash, const QString &cheques, const QList<QStringList> &rows,
                       const QString &received, const QString &unit);
// 1.5 per cent of the payable amount, grouped.
QString avarez(const QString &payable);

// Fills the report's named objects, each alone; logs invoice event 12.
void fill(report::Report &report, const Tprint_facto &form);

}
