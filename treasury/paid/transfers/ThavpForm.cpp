/*
 * Lays out the paid-transfer editor as a table of controls, each bound to a field of the
 * controller and, where needed, to its exit, change or click handler. The form holds no rules:
 * checks and lookups run in the controller, which also decides what is shown or enabled. Captions
 * that change with the payment source are copied from the controller after each refresh.
 */
#include "treasury/paid/transfers/ThavpForm.h"

#include "core/ui/Pickers.h"

#include <QLabel>

// Both radio buttons are bound to the one field Coffer_rbt, one for true and one for false, and
// share a click handler, so the source can't be both or neither. A handler added to a control here
// must exist on the controller, since the table takes member pointers.
ThavpForm::ThavpForm(Thavp &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Thavp;
    setObjectName(QStringLiteral("havp"));
    setWindowTitle(QStringLiteral("حواله پرداختي"));
    // "+" opens the box's list; a letter or "+" in the payee code opens the persons picker with it.
    build({
        label("code", &C::code).caption(QStringLiteral("شماره سند")),
        radio("Coffer_rbt", QStringLiteral("پرداخت از صندوق"), &C::Coffer_rbt, true).click(&C::Coffer_rbtClick).at(1, 0, 1, 4),
        radio("Bank_rbt", QStringLiteral("پرداخت از بانک"), &C::Coffer_rbt, false).click(&C::Coffer_rbtClick).beside("Coffer_rbt"),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ")).exit(&C::edit_date1Exit),
        edit("num", &C::num, 50).caption(QStringLiteral("شماره حواله")),
        edit("mab", &C::mab, 20).caption(QStringLiteral("مبلغ")).exit(&C::mabExit).change(&C::mabChange),
        edit("cod_n", &C::cod_n, 10).caption(QStringLiteral("دريافت کننده")).exit(&C::cod_nExit)
            .picker(PickKind::Person, &C::cod_nExit, QStringLiteral("n_dar")),
        button("BitBtn5", QStringLiteral("..."), &C::BitBtn5Click).beside("cod_n"),
        label("n_dar", &C::n_dar).beside("cod_n"),
        label("haz_lbl", &C::haz_lbl).at(-1, 1),
        edit("Taf2_edt", &C::Taf2_edt, 10).caption(QStringLiteral("کد تفصيلي")).exit(&C::Taf2_edtExit).plus(&C::Taf2FormShow),
        edit("Coffer_edt", &C::Coffer_edt, 10).caption(QStringLiteral("کد صندوق")).exit(&C::Coffer_edtExit).plus(&C::Coffer_btnClick),
        button("Coffer_btn", QStringLiteral("..."), &C::Coffer_btnClick).beside("Coffer_edt"),
        label("Coffer_lbl", &C::Coffer_lbl).beside("Coffer_edt"),
        edit("bank", &C::bank, 50).caption(QStringLiteral("بانک فرستنده")),
        edit("bankP_edt", &C::bankP_edt, 10).caption(QStringLiteral("کد بانک")).exit(&C::bankP_edtExit).plus(&C::bankP_btnClick),
        button("bankP_btn", QStringLiteral("..."), &C::bankP_btnClick).beside("bankP_edt"),
        label("bankPName_lbl", &C::bankPName_lbl).beside("bankP_edt"),
        label("bankPHesab_lbl", &C::bankPHesab_lbl).beside("bankP_edt"),
        edit("karmozd_edt", &C::karmozd_edt, 15).caption(QStringLiteral("مبلغ کارمزد")).change(&C::karmozd_edtChange),
        edit("bank1", &C::bank1, 50).caption(QStringLiteral("بانک گيرنده")),
        edit("sharh", &C::sharh, 100).caption(QStringLiteral("توضيحات")),
        button("BitBtn1", QStringLiteral("ثبت حواله F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn4", QStringLiteral("انصراف Esc"), &C::BitBtn4Click).bar(),
    });
    // Esc only closes.
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // The controller's own show step runs here, because what is visible depends on the open mode
    // set after the controller was made.
    onShow_ = [this] { controller.FormShown(); };
    // The payee's caption and the fee's caption follow the source of the payment.
    afterRefresh_ << [this] {
        // The cast is unchecked, so captionOf must return a QLabel for these two names; both
        // controls need their caption in the table above.
        static_cast<QLabel *>(captionOf(QStringLiteral("cod_n")))->setText(controller.cod_nCaption);
        static_cast<QLabel *>(captionOf(QStringLiteral("karmozd_edt")))->setText(controller.karmozd_lbl);
    };
}
