// The view of the voucher lines' Excel import: the workbook button, the sheet and column lists, the
// header switch, the rows read with their account names and errors, "ثبت F2" and "خروج  Esc".
#pragma once

#include "accounts/vouchers/VoucherExcelImport.h"
#include "core/ui/BoundForm.h"

class QTableWidget;

class Tfrm_input_sanadHesabdari_excel_previewForm : public TBoundForm<Tfrm_input_sanadHesabdari_excel_preview> {
    Q_OBJECT
public:
    explicit Tfrm_input_sanadHesabdari_excel_previewForm(Tfrm_input_sanadHesabdari_excel_preview &controller, QWidget *parent = nullptr);

    // "...": the file dialog, then the chosen workbook opened.
    void chooseWorkbook();

    QTableWidget *dbgConnectToExcel = nullptr;

private:
    void showLines();
};
