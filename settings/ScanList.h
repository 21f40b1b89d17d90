// The scanned-documents list of one record (TScan_List_FRM, global Scan_List_FRM), as its callers
// open it: the document kind, the record, the caption and whether its add, change, delete and
// print buttons are enabled. Until the list of pictures is built it records what it was opened
// with and its window only shows that.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>
#include <QString>

class QLabel;

class TScan_List_FRM : public TFirstForm {
    Q_OBJECT
public:
    explicit TScan_List_FRM(QWidget *parent = nullptr);

    int kind = 0;          // 300 sales invoice, 302 voucher, 303 payment, 304 receipt, 305 transfer
    int number = 0;        // the record
    QString caption;
    bool buttons = false;  // BitBtn1, BitBtn2, BitBtn3 and Print_BTN enabled

    // Records what the caller opens the list with, and shows it.
    void open(int documentKind, int record, const QString &title, bool buttonsEnabled);

private:
    QLabel *fields_ = nullptr;
};

extern QPointer<TScan_List_FRM> Scan_List_FRM;

// Registers the list with the settings forms.
void registerScanList();
