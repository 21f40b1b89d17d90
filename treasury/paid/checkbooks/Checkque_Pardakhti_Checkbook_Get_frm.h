// TCheckque_Pardakhti_Checkbook_Get_frm: the editor of one cheque book of the class model
// (caption "ثبت دسته چک"): receipt date, bank account, series, first number, number of leaves and
// description. The controller holds the edits' texts as fields and works with no window.
#pragma once

#include "core/ui/DocumentController.h"

#include <QHash>
#include <QString>

class TCheckque_Pardakhti_Checkbook_Get_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_Checkbook_Get_frm(QObject *parent = nullptr);

    int idCheckBook = 0;   // 0 or less: a new book; after a save the saved book's id
    bool isForView = false;

    QString Caption{};
    QString edt_Get_Date{};
    QString edt_CodeBank{};
    QString lbl_Bank{};
    QString edt_seriNumber{};
    QString edt_CheckNumberStart{};
    QString edt_CheckNumberEnd{};
    QString edt_CountCheck{};
    QString edt_description{};
    QString focused{};
    int ModalResult = 0;

    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }

    void FormShow();
    // The bank check: the bank's name in the label, or the code refused and emptied.
    void edt_CodeBankExit();
    void btn_select_bankClick();
    // The last number from the first number and the count.
    void edt_CheckNumberStartExit();
    void edt_CountCheckExit();
    bool edt_Get_DateExit();
    void btn_saveClick();

signals:
    void changed();

private:
    bool refuse(const QString &message, const QString &control);
    // A whole number typed into a field, read in 32 bits: 0 when it is no number; false (after
    // the message, focus on the field) when it lies past the 32-bit range.
    bool readInt32(const QString &text, const QString &control, int *value);
    void showLastNumber();

    QHash<QString, bool> enabled_;
};
