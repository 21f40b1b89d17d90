// Small lookups many forms use: persons by phone number, a person's phone numbers (as text or as
// the working table tmp_TelList), whether a value is already stored, and the number of the
// warehouse document or waybill linked to an invoice.
#pragma once

#include <QSqlDatabase>
#include <QString>

class WorkingTable;

namespace LookupHelpers {

// The persons filter of those with that phone (exact for caller 500, contained otherwise):
// caller 901 " code in (...)", else one "((code = n)  and  filter)" clause per person joined by
// " or ". Phone "0" leaves `result` as it is; no person gives " code in (-999999999)" (901) or
// the filter itself.
void findTel(QSqlDatabase &db, const QString &personFilter, const QString &phone, int callerCode, QString &result);
// The person's numbers (phone kinds of list "!"), trimmed, joined by " - ".
QString tells(QSqlDatabase &db, const QString &personCode);
// The working table (tmp_TelList: Name_moCode, Tel, TelByName) made again on the main connection
// with one row per person that has numbers: " - " + number, and " - " + kind + ":" + number, for
// each of them.
bool buildTelList(WorkingTable &table);
// The value already stored in table.field, compared without regard to letter case (names typed
// by users; when editing, the new value also differs exactly from the old one).
// Table and field are names of program code; anything else is refused as not repeated.
bool isRepeated(QSqlDatabase &db, const QString &table, const QString &field, const QString &newValue,
                const QString &oldValue);
// FindName_fact: the linked document's number by case (0 receipt, 1 and 2 dispatch, 3 receipt
// of status 3, 5 waybill), or empty.
QString linkedDocument(QSqlDatabase &db, int caseNo, const QString &value, const QString &column);
// A plain SQL name (letters, digits, "_", not starting with a digit).
bool plainName(const QString &name);

}
