// Tfrm_InsertToBankKartKhan ("ثبت بانک کارت خوان"): one card payment entered or edited by hand
// against a card-reader bank account, its fee from the bands. The controller works with no
// window; Execute opens its view as the caller's sub-document and hands back the record.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/settlement/CardPayment.h"

#include <QString>
#include <optional>

class Tfrm_InsertToBankKartKhan : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tfrm_InsertToBankKartKhan(QObject *parent = nullptr);

    // With `inputParam` the dialog shows that payment (an edit, its stored fee kept until the
    // amount changes); without it the date is `factorDate` and the time the current one. The
    // filled record when the user saved, none when he cancelled; a new record also for an edit.
    static std::optional<TRecordSabt> Execute(TDocumentController &asker, const TRecordSabt *inputParam, const QString &factorDate);

    // Fills the controls: from the record, or the date and the current time.
    void fill(const TRecordSabt *inputParam, const QString &factorDate);
    // The account code looked up in bank_kardKhan (Code); not found: emptied, told when positive.
    void cart_edtExit();
    // The card-reader accounts, chosen in the terminals form.
    void cart_btnClick();
    // Every change of the amount shows the fee of the new amount.
    void edt_mabChange();
    void btnSaveClick();
    void btnCancelClick();

    // The record being filled: the account's fields when its code is looked up, the rest on save.
    TRecordSabt ValueItem{};

    // Controls.
    QString cart_edt{}, cart_lbl{}, edit_date{}, edt_enterTime{}, edt_mab{}, edt_karmozd = QStringLiteral("0"), edt_num{};

    QString focused{};
    bool closed = false, accepted = false;
};
