// The invoice that owns a settlement dialog: the dialog reads its header and remainder, hands it
// the settlement total and keeps its class-model cheques in the invoice's own list. The host is
// the invoice that created the dialog, given at creation, so the dialog never reaches another.
#pragma once

#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QString>

class TparHost {
public:
    virtual ~TparHost() = default;
    virtual QString invoiceDate() const = 0;     // edit_date
    virtual QString invoiceNumber() const = 0;   // numfactor
    virtual QString buyerName() const = 0;       // n_dar
    virtual QString buyerCode() const = 0;       // cod_n
    // What the invoice still asks of the buyer: a new transfer's amount.
    virtual QString remainder() const = 0;       // This_edt of the classic invoice, mand of the fast one
    // The settlement total into the invoice's m_chek (its change handler runs).
    virtual void takeSettlementTotal(const QString &total) = 0;
    // The invoice's totals again (man_man).
    virtual void recomputeTotals() = 0;
    // The invoice's class-model received cheques (Checkque_daryaftiObjectList); null for a host
    // that keeps none, whose dialog then takes no class-model cheques.
    virtual TCheckque_daryafti_List *chequeObjects() = 0;
    // The fast invoice's totals (gam_mab1: no interest, no mande_lbl) instead of the classic's.
    virtual bool fastTotals() const = 0;
};
