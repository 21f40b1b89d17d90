// What keeps a saved sales invoice from being changed behind the records tied to it: the save
// button's rule on opening and the invoice's state in the tax system's queue.
#pragma once

#include <QSqlDatabase>
#include <QString>

// The save button of an opened invoice.
struct SaveButtonInputs {
    bool mayEditSaved = false;          // flags 17 and 392
    bool fromDispatchNote = false;      // made from a dispatch note of sale (status 0)
    bool mayChangeDispatchNote = false; // flag 772
    bool inVoucher = false;             // NUMSANAD set
    bool printed = false;               // countprn above 0
    bool mayChangePrinted = false;      // flag 445
    bool sameDayOnly = false;           // flag 1343
    bool datedToday = false;
};
bool saveAllowedOnOpen(const SaveButtonInputs &in);

// The invoice's state in the tax queue and the fields it locks.
struct TaxSystemState {
    bool found = false;
    QString text;
    int color = 0;              // 255 red, 0x8000 green
    bool pending = false;       // being processed: lbl_moadianPending shown, save disabled
    bool lockBuyerAndNumber = false;
    bool lockDateAndDelete = false;
};
TaxSystemState taxSystemState(QSqlDatabase db, qint64 number);
