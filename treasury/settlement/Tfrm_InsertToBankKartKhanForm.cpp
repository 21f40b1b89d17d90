/*
 * Lays out the entry of one card payment: terminal, date, time, receipt number, amount and fee.
 * Each keystroke in the amount can reach the controller through its change handler, while the fee
 * box is read-only and just shows the controller's value. Input masks and the amount's validator
 * are added after build(), once the line edits can be found by name.
 */
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

Tfrm_InsertToBankKartKhanForm::Tfrm_InsertToBankKartKhanForm(Tfrm_InsertToBankKartKhan &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_InsertToBankKartKhan;
    setObjectName(QStringLiteral("frm_InsertToBankKartKhan"));
    setWindowTitle(QStringLiteral("ثبت بانک کارت خوان"));
    const unsigned box = bound::Highlight;
    build({
        panel("GroupBox1", QStringLiteral("بانک کارت خوان")).span(2),
        edit("cart_edt", &C::cart_edt, 4).flags(bound::Digits | box).caption(QStringLiteral("کد")).in("GroupBox1").at(0, 0)
            .exit(&C::cart_edtExit).pick(&C::cart_btnClick),
        dots("cart_btn", &C::cart_btnClick).beside("cart_edt"),
        label("cart_lbl", &C::cart_lbl).in("GroupBox1").at(0, 2).wide(1),
        edit("edit_date", &C::edit_date, 10).flags(box).caption(QStringLiteral("تاریخ")),
        edit("edt_enterTime", &C::edt_enterTime, 5).flags(box).caption(QStringLiteral("ساعت")),
        edit("edt_num", &C::edt_num, 50).flags(bound::Digits | box).caption(QStringLiteral("شماره رسید")),
        edit("edt_mab", &C::edt_mab, 20).flags(box).caption(QStringLiteral("مبلغ")).change(&C::edt_mabChange),
        edit("edt_karmozd", &C::edt_karmozd, 20).flags(bound::ReadOnly).caption(QStringLiteral("کارمزد")),
        button("btnSave", QStringLiteral("ذخيره    F2"), &C::btnSaveClick).key(Qt::Key_F2).bar(),
        button("btnCancel", QStringLiteral("انصراف   Esc"), &C::btnCancelClick).key(Qt::Key_Escape).bar(),
    });
    // A 9 in the mask demands a digit, so a partly filled date is not acceptable input. The
    // separators belong to the text: an empty box reads "//", not an empty string.
    static_cast<QLineEdit *>(named(QStringLiteral("edit_date")))->setInputMask(QStringLiteral("9999/99/99"));
    // A 0 in the mask allows a digit without demanding one, so only the first hour digit is
    // required.
    static_cast<QLineEdit *>(named(QStringLiteral("edt_enterTime")))->setInputMask(QStringLiteral("90:00"));
    // The amount takes digits, the group separators and one decimal point.
    static_cast<QLineEdit *>(named(QStringLiteral("edt_mab")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*\\.?[0-9]*")), this));
}
