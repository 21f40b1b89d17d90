// The purchase payment dialog's work table tmp_pardetail: one row per document the purchase is
// paid with: an issued cheque of the old model (va 0), a received cheque of the old model spent
// (va 1), a bank transfer (va 2), an issued cheque (va 3) or a spent received cheque (va 4) of the
// cheque classes, these two by their index in the invoice's cheque lists (CodeRadif). The cheque
// issue form and the paid-transfer editor write their row into it; the dialog reads it back; the
// purchase save posts kinds 0 to 2 and writes each row's stored document back into Code_.
#pragma once

#include "core/values/Money.h"

#include <QString>
#include <optional>

struct ParDetailRow {
    int ID = 0;                 // 0: a new row, given its id by write()
    int va = 0;                 // 0 to 4, as above
    int Code_ = 0;              // the stored document (chek_p.code, chek.num_ch, hav_p.code, the cheque's id); 0 new
    QString Date_;
    QString Nchek;
    QString Num_h;
    QString BankName;
    QString Shobe;
    Money Mab;
    int Days = 0;
    QString Description;        // the bank code, as text
    QString saiad_number;
    // A transfer's own: the cash box's detail-2 id it is paid from (-1: from a bank, 0 the
    // general cash box), its bank fee, receiving bank and description.
    int CofferTaf2 = -1;
    Money Karmozd;
    QString Bank2;
    QString Sharh;
    int CodeRadif = -1;         // kinds 3 and 4: the cheque's index in the invoice's list
};

namespace ParDetail {

// Working-table name (without the tmp_ prefix) and its columns, for WorkingTable::create.
inline constexpr const char *kName = "ParDetail";
QString columns();
// "tmp_pardetail".
QString table();

// Inserts a row with ID 0 (its new id written back into `row`) or rewrites the row of that ID.
bool write(ParDetailRow &row, QString *error = nullptr);
// The row of that id, or nullopt.
std::optional<ParDetailRow> read(int id);

}
