// The serial import's view: the workbook button, the sheet and the column lists, the header switch.
#pragma once

#include "core/ui/BoundForm.h"
#include "goods/serials/frm_inputSerialFromExcel.h"

class Tfrm_inputSerialFromExcelForm : public TBoundForm<Tfrm_inputSerialFromExcel> {
    Q_OBJECT
public:
    explicit Tfrm_inputSerialFromExcelForm(Tfrm_inputSerialFromExcel &controller, QWidget *parent = nullptr);

    // "...": the file dialog, then the chosen workbook opened.
    void Mosbat_BTNClick();
};
