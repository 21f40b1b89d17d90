/*
 * Lays out the received transfer editor as a list of rows, each tying a caption to a member of
 * Thav. Text typed in the edits and the leave, change and "+" events go to that controller's
 * members, so the form itself holds no field values or rules. F2 runs BitBtn1Click and Esc runs
 * BitBtn2Click.
 */
#include "treasury/received/transfers/ThavForm.h"

// The controller comes in by reference from the caller; this constructor neither creates nor
// deletes it.
ThavForm::ThavForm(Thav &c, QWidget *parent) : TBoundForm(c, parent)
{
    // Qt style sheet selectors and findChild match on this exact string, so it must change
    // together with whatever looks it up.
    setObjectName(QStringLiteral("hav"));
    setWindowTitle(QStringLiteral("حواله هاي دريافتي بانكها"));
    // The keypad's "+": a list in the code boxes, the amount times 1,000 in the number and amount.
    build({
        label("code", &Thav::code).caption(QStringLiteral("شماره سند")),
        edit("cod_b", &Thav::cod_b, 10).caption(QStringLiteral("كد بانك")).exit(&Thav::cod_bExit).plus(&Thav::bankPick),
        label("bank", &Thav::bank).caption(QStringLiteral("نام بانك")),
        label("shobe", &Thav::shobe).caption(QStringLiteral("شعبه")),
        label("n_h", &Thav::n_h).caption(QStringLiteral("شماره حساب")),
        edit("edit_date1", &Thav::edit_date1, 10).caption(QStringLiteral("تاريخ حواله")).exit(&Thav::edit_date1Exit),
        edit("num", &Thav::num, 50).caption(QStringLiteral("شماره حواله")).plus(&Thav::thousands),
        edit("mab", &Thav::mab, 20).caption(QStringLiteral("مبلغ")).change(&Thav::mabChange).plus(&Thav::thousands),
        edit("cod_n", &Thav::cod_n, 10).caption(QStringLiteral("كد پرداخت كننده")).exit(&Thav::cod_nExit).plus(&Thav::personPick),
        label("n_dar", &Thav::n_dar).caption(QStringLiteral("نام پرداخت كننده")),
        edit("Taf2_edt", &Thav::Taf2_edt, 10).caption(QStringLiteral("كد تفصيلي")).exit(&Thav::Taf2_edtExit).plus(&Thav::Taf2FormShow),
        edit("sharh", &Thav::sharh, 100).caption(QStringLiteral("شرح")),
        button("BitBtn1", QStringLiteral("ثبت حواله F2"), &Thav::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("انصراف Esc"), &Thav::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
}
