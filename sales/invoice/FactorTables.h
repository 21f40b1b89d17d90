// The column lists of the sales invoice's working tables (tmp_ tables of the main connection).
// Amounts are numeric(19,4) like Money; quantities, rates and percents double precision, cast to
// numeric before they multiply an amount.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace FactorTables {

QString factorDtl();          // tmp_FactorDTL, 75 columns in order
QString tmpSerial();          // tmp_TMPserial
QString result();             // tmp_Result
QString detailKetab();        // tmp_DetailTBLKetab
QString selectMotor();        // tmp_Select_motor
QString delKey();             // tmp_DelKey
QString ezafat();             // tmp_TmpEzafat
QString teknesain();          // tmp_TmpTeknesain
QString shenaseKala();        // tmp_ShenaseKalaForoshCreate (the fixed columns)
QString defultEzafat();       // tmp_TmpDefultEzafat
QString kardexResult();       // tmp_kardex_result, filled by updatekardex mode 6

// The lines in ID order with the computed columns ghotr, maliat and mohittypesharh.
QString linesQuery();
// Per edge kind: its text and the sum of mohit, kinds above 0 only.
QString mohitQuery();

// The id a new line of tmp_factordtl takes: one above the highest (the line `except` left out).
// nextLineIdSelect is that figure as a scalar subquery, for a statement that reads it beside others.
QString nextLineIdSelect();
int nextLineId(QSqlDatabase db, std::optional<int> except = std::nullopt);

}
