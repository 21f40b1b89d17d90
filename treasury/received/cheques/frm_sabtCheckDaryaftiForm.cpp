/*
 * Builds the window of the received cheque dialog as a table of controls, each tied by a pointer
 * to member to a field of the controller and by handlers to its methods. Typed text and clicks go
 * to the controller, which holds the values and decides what is shown. After a refresh the form
 * adds what the table doesn't cover: the window title and the visibility of two picker buttons.
 * The dialog ends in one of three ways: the controller reports a finished save, the user cancels,
 * or the controller closes itself while opening.
 */
#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"

#include "treasury/received/cheques/ChequeKinds.h"

#include <QPushButton>

// The constructor only lays out and wires the controls. It loads no cheque: that waits for
// FormShow, because the caller still has to set the controller's flags and ids.
Tfrm_sabtCheckDaryaftiForm::Tfrm_sabtCheckDaryaftiForm(Tfrm_sabtCheckDaryafti &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_sabtCheckDaryafti;
    setObjectName(QStringLiteral("frm_sabtCheckDaryafti"));
    // The helpers take the field as a pointer to member, so a mistyped field fails to compile. The
    // control's name is plain text and isn't checked that way, yet the controller's shown state is
    // looked up by it, so a control must be renamed in both places.
    const auto box = [&](const char *name, QString C::*field, int length) { return edit(QString::fromLatin1(name), field, length); };
    // For the boxes of the state's account coding: they display what the controller worked out and
    // can't be typed in, so they have no exit handler.
    const auto shown = [&](const char *name, QString C::*field) { return edit(QString::fromLatin1(name), field, 10).flags(bound::ReadOnly); };
    // A list's button beside its code box; the keypad's "+" or Ctrl+"=" in the box opens it too.
    const auto list = [&](const char *name, void (C::*click)()) { return dots(QString::fromLatin1(name), click); };
    // F10 in the bank and branch boxes lists the names, F11 removes the typed one.
    const auto names = [&](const char *name, QString C::*field, QStringList C::*items, void (C::*exit)(), void (C::*add)(), void (C::*drop)()) {
        // The three handlers have the same pointer type, so swapping them in a call would still
        // compile. The order is exit, add, drop: exit handles a typed name that isn't in the list,
        // add serves both the picker and F10, and drop serves F11.
        return combo(QString::fromLatin1(name), field).flags(bound::Editable | bound::Highlight).items(items).exit(exit).pick(add)
            .on(Qt::Key_F10, add).on(Qt::Key_F11, drop);
    };
    // Each panel is listed before the controls that name it in in(), and each box before the
    // buttons placed beside it. Keep that order when adding a row. The state combo's change
    // handler passes true to mark a change made by the user, which clears the counterpart code;
    // calls from the controller itself use the default false and leave the code alone.
    build({
        panel("pnl_top"),
        box("edt_Code_pardakht", &C::edt_Code_pardakht, 10).in("pnl_top").caption(QStringLiteral("پرداخت کننده :"))
            .exit(&C::edt_Code_pardakhtExit).pick(&C::btn_PardakhtClick),
        list("btn_Pardakht", &C::btn_PardakhtClick).beside("edt_Code_pardakht"),
        box("edt_taf2_Pardakht", &C::edt_taf2_Pardakht, 10).beside("edt_Code_pardakht").exit(&C::edt_taf2_PardakhtExit)
            .pick(&C::btn_select_Taf2_pardakhtClick),
        list("btn_select_Taf2_pardakht", &C::btn_select_Taf2_pardakhtClick).beside("edt_Code_pardakht"),
        label("lbl_name_pardakhti", &C::lbl_name_pardakhti).in("pnl_top").at(-1, 1),
        panel("pnl_hesabdari").in("pnl_top").at(-1, 0, 1, 2),
        box("edtKol_pardakht", &C::edtKol_pardakht, 10).in("pnl_hesabdari").caption(QStringLiteral("کل / معین :")),
        box("edtMoeinPardakht", &C::edtMoeinPardakht, 10).beside("edtKol_pardakht").exit(&C::edtMoeinPardakhtExit)
            .pick(&C::btn_select_CodeHesabTafPardakhtClick),
        list("btn_select_CodeHesabTafPardakht", &C::btn_select_CodeHesabTafPardakhtClick).beside("edtKol_pardakht"),
        label("lbMoeinName", &C::lbMoeinName).in("pnl_hesabdari").at(-1, 1),

        panel("pnl_center"),
        box("edt_Due_Date", &C::edt_Due_Date, 10).in("pnl_center").caption(QStringLiteral("تاریخ سررسید :")).exit(&C::edt_Due_DateExit),
        box("edt_checkNumber", &C::edt_checkNumber, 10).in("pnl_center").caption(QStringLiteral("شماره چک :")),
        box("edt_SeriesNumber", &C::edt_SeriesNumber, 10).beside("edt_checkNumber"),
        names("edt_bank", &C::edt_bank, &C::bankItems, &C::edt_bankExit, &C::insbankClick, &C::edt_bankRemoveClick)
            .in("pnl_center").caption(QStringLiteral("بانک :")).length(20),
        list("insbank", &C::insbankClick).beside("edt_bank"),
        names("edt_SHOBE", &C::edt_SHOBE, &C::branchItems, &C::edt_SHOBEExit, &C::insshobeClick, &C::edt_SHOBERemoveClick)
            .in("pnl_center").caption(QStringLiteral("شعبه :")),
        list("insshobe", &C::insshobeClick).beside("edt_SHOBE"),
        box("edt_AccountNumber", &C::edt_AccountNumber, 20).in("pnl_center").caption(QStringLiteral("شماره حساب :")),
        box("edt_checkMab", &C::edt_checkMab, 19).in("pnl_center").caption(QStringLiteral("مبلغ :")),
        box("edt_Get_Date", &C::edt_Get_Date, 10).in("pnl_center").caption(QStringLiteral("تاریخ دریافت :")).exit(&C::edt_Get_DateExit),
        box("edt_SaiadNumber", &C::edt_SaiadNumber, 16).in("pnl_center").caption(QStringLiteral("شناسه صیاد :")),
        box("edt_BackNumber", &C::edt_BackNumber, 10).in("pnl_center").caption(QStringLiteral("پشت نمره :")),
        box("edt_description", &C::edt_description, 500).in("pnl_center").caption(QStringLiteral("توضیحات :")),
        box("edt_keeping_Storage", &C::edt_keeping_Storage, 200).in("pnl_center").caption(QStringLiteral("محل نگهداری :")),

        panel("pnl_Status"),
        combo("cmb_status_check").items(ChequeKinds::initialTexts()).index(&C::cmb_status_check)
            .change([](C &c) { c.cmb_status_checkChange(true); }).in("pnl_Status").caption(QStringLiteral("وضعیت اولیه :")),
        panel("pnl_coding_status").in("pnl_Status").at(-1, 0, 1, 2),
        shown("edt_kol_status_check", &C::edt_kol_status_check).in("pnl_coding_status").caption(QStringLiteral("کدینگ :")),
        shown("edt_Moeen_status_check", &C::edt_Moeen_status_check).beside("edt_kol_status_check"),
        shown("edt_Taf1_status_check", &C::edt_Taf1_status_check).beside("edt_kol_status_check"),
        shown("edt_Taf2_status_check", &C::edt_Taf2_status_check).beside("edt_kol_status_check"),
        label("lbl_des_coding_status_check", &C::lbl_des_coding_status_check).in("pnl_coding_status").at(-1, 1),
        panel("pnl_select_Status_Code").in("pnl_Status").at(-1, 0, 1, 2),
        label("lbl_name_Codei", &C::lbl_name_Codei).in("pnl_select_Status_Code").at(0, 0),
        box("edt_CodeBes", &C::edt_CodeBes, 10).in("pnl_select_Status_Code").at(0, 1).exit(&C::edt_CodeBesExit).pick(&C::btn_select_bankClick),
        list("btn_select_bank", &C::btn_select_bankClick).beside("edt_CodeBes"),
        box("edt_taf2", &C::edt_taf2, 10).beside("edt_CodeBes").exit(&C::edt_taf2Exit).pick(&C::btn_select_Taf2Click),
        list("btn_select_Taf2", &C::btn_select_Taf2Click).beside("edt_CodeBes"),
        label("lbl_name_CodeStatuse", &C::lbl_name_CodeStatuse).in("pnl_select_Status_Code").at(1, 1),
        panel("pnl_hesabdari_SpendCheck").in("pnl_select_Status_Code").at(2, 0, 1, 2),
        box("edtKol_Spend_person", &C::edtKol_Spend_person, 10).in("pnl_hesabdari_SpendCheck").caption(QStringLiteral("کل / معین :")),
        box("edt_moeen_personSpend", &C::edt_moeen_personSpend, 10).beside("edtKol_Spend_person").exit(&C::edt_moeen_personSpendExit)
            .pick(&C::btn_select_CodeHesabSpendClick),
        list("btn_select_CodeHesabSpend", &C::btn_select_CodeHesabSpendClick).beside("edtKol_Spend_person"),
        label("lbMoeinName_spendPerson", &C::lbMoeinName_spendPerson).in("pnl_hesabdari_SpendCheck").at(-1, 1),

        button("btn_save", QStringLiteral("ذخيره  F2"), &C::btn_saveClick).key(Qt::Key_F2).bar(),
        button("btn_close", QStringLiteral("انصراف Esc "), bound::Step<C>{}).bar(),
        check("Ch_isInformal", QStringLiteral("چک انتظامی"), &C::Ch_isInformal).click(&C::Ch_isInformalClick).bar(),
    });
    // Cancel closes at once.
    const auto leave = [this] {
        // The controller hears of the cancel before the dialog goes away, and reject() then gives
        // the caller the cancelled result.
        controller.btn_closeClick();
        reject();
    };
    // The button was built with an empty step, so this connection is what makes it work. Escape is
    // bound to the same lambda, so key and button can't drift apart. The cast relies on btn_close
    // having been built as a button above.
    connect(static_cast<QPushButton *>(named(QStringLiteral("btn_close"))), &QPushButton::clicked, this, leave);
    bindKey(Qt::Key_Escape, leave);
    afterRefresh_ << [this] {
        // The caption belongs to the window and not to a control of the table, so it is copied by
        // hand.
        setWindowTitle(controller.Caption);
        // Detail-2 boxes are there for users who may use detail-2 codes for persons.
        named(QStringLiteral("btn_select_Taf2_pardakht"))->setVisible(controller.shown(QStringLiteral("edt_taf2_Pardakht")));
        // The buttons have names of their own but take their visibility from the box they serve;
        // otherwise a picker could stay on screen beside a hidden box.
        named(QStringLiteral("btn_select_Taf2"))->setVisible(controller.shown(QStringLiteral("edt_taf2")));
    };
}

// Returns true only when ModalResult is 1. A save that was refused leaves it at 0, so the dialog
// stays open with the entries in place for correction.
bool Tfrm_sabtCheckDaryaftiForm::closeIfDone()
{
    // A save that went through closes the dialog accepted.
    if (controller.ModalResult != 1)
        return false;
    refresh();
    accept();
    return true;
}

// The controller has to run first, since it fills the fields that refresh() then brings to the
// screen.
void Tfrm_sabtCheckDaryaftiForm::FormShow()
{
    controller.FormShow();
    // With open false there is no cheque to display, so the form is rejected without a refresh and
    // the caller sees the same result as after a cancel.
    if (!controller.open) {
        reject();
        return;
    }
    refresh();
}
