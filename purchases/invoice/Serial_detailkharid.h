// The purchase invoice's serial dialog: for now an empty form over the fields the invoice sets.
#pragma once

#include "core/ui/DocumentController.h"

#include <QString>

class TSerial_detailkharid_Frm : public TDocumentController {
    Q_OBJECT
public:
    using TDocumentController::TDocumentController;
    int status = 0;
    QString statusx;
    bool save_btnEnabled = false;
    QString numFact;
    bool isforosh = false;
};
