// The collection window's working list: tmp_tax_invoiceheader (the queue header's columns, with
// idsended and without sendedtime), tmp_tax_body, tmp_tax_payment and the error list's
// tmp_errors_moadian. Connection-local, so two workstations never see each other's lists.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace TaxWorkingTables {

// The columns of the queue header that the working list and the queue share, in the queue's order
// after "id" and before "sendedtime" (without "status", "taxid" and "idsended").
extern const char *const kSharedHeaderColumns;
// The goods rows' columns after id and header_id.
extern const char *const kBodyColumns;

// Drops (ignoring a failure) and creates the three working tables of the list, empty.
bool recreate(QSqlDatabase db, QString *error = nullptr);
// The goods rows' index by header, dropped before a whole list is inserted and built after it.
bool dropBodyIndex(QSqlDatabase db, QString *error = nullptr);
bool createBodyIndex(QSqlDatabase db, QString *error = nullptr);
// The same for the error list's table; drop() removes it.
bool recreateErrors(QSqlDatabase db, QString *error = nullptr);
void dropErrors(QSqlDatabase db);

}
