// The serial import from Excel ("ورودی اکسل سریال"): a workbook and a sheet chosen, the columns of
// the serial and its companion values named by letter, the rows read into Datas. The serial
// windows (kind 0) and the goods import (kind 1) read lenData and Datas after an OK close. The
// controller works with no window; Tfrm_inputSerialFromExcelForm is its view.
#pragma once

#include "core/ExcelWorkbook.h"
#include "core/ui/DocumentController.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tfrm_inputSerialFromExcel : public TDocumentController {
    Q_OBJECT
public:
    enum TExcelInputType : quint8 { TTypeInputSerialKala = 0, TTypeInputSerialKalaAvalDoreh = 1 };

    explicit Tfrm_inputSerialFromExcel(QObject *parent = nullptr);

    // Set by the caller before showing.
    quint8 TypeInputExcel = TTypeInputSerialKala;
    // Read by the caller after an OK close: kind 0 columns serial, description; kind 1 serial,
    // goods code, warehouse code. Row i of every column is one sheet row.
    int lenData = 0;
    QList<QStringList> Datas{};

    // Controls: the sheet list and the column lists (index 0 "انتخاب نشده", k for letter k).
    int CB_Sheet = -1;
    bool ch_first_row_is_data = false;
    int cmb_list_execel_Serial = 0;
    int cmb_list_execel_Comment = 0;
    int cmb_list_serial_CodeAnbar = 0;
    QStringList sheetItems{};
    QStringList columnItems{Excel::notChosen()};
    QStringList sheets() const { return sheetItems; }
    QStringList columns() const { return columnItems; }
    QString pathLabelText = QStringLiteral("...");
    QString commentCaption() const;
    bool shown(const QString &name) const;

    // The file chosen in the view's dialog opened (Mosbat_BTNClick after the dialog).
    void GetExcelTabs(const QString &path);
    void CB_SheetChange();
    // F2: the rows read by the kind; closes with OK.
    void btn_chanegFeeWithExcelClick();
    // Esc.
    void btn_closeClick();

    bool closed = false;
    bool accepted = false;

private:
    void takeColumns();

    Excel::SheetChoice choice_;
};
