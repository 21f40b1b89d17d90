/*
 * Builds the cheque registration form from one table of descriptors, each tying a control name to
 * a Tchek_sa member and, where needed, to its exit, change or key handlers. No rule is checked
 * here: the handlers are controller methods, and the controller answers by changing its members or
 * by addressing a control by name.
 */
#include "treasury/received/cheques_old/Tchek_saForm.h"

// The names in the table are also the controller's keys: it passes strings such as "cod_n",
// "etaf2" and "BitBtn1" to focus, setShown and setEnabled, so a renamed control must be renamed
// there too. Both dates share dateExit, and a small lambda tells it which one was left.
Tchek_saForm::Tchek_saForm(Tchek_sa &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tchek_sa;
    setObjectName(QStringLiteral("chek_sa"));
    setWindowTitle(QStringLiteral("ثبت چكهاي دريافتي"));
    // F10 in the bank and branch lists adds a name, F11 removes one.
    build({
        label("Label1", &C::Label1).caption(QStringLiteral("شماره سند")),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ چك")).exit([](C &c) { c.dateExit(QStringLiteral("edit_date1")); }),
        combo("bank", &C::bank).flags(bound::Editable | bound::Sorted).items(&C::bankItems).caption(QStringLiteral("نام بانك"))
            .exit(&C::bankExit).on(Qt::Key_F10, &C::insbankClick).on(Qt::Key_F11, &C::bankRemoveClick),
        dots("insbank", &C::insbankClick).beside("bank"),
        combo("SHOBE", &C::SHOBE).flags(bound::Editable | bound::Sorted).items(&C::shobeItems).caption(QStringLiteral("نام شعبه"))
            .exit(&C::SHOBEExit).on(Qt::Key_F10, &C::insshobeClick).on(Qt::Key_F11, &C::SHOBERemoveClick),
        dots("insshobe", &C::insshobeClick).beside("SHOBE"),
        edit("num_chek", &C::num_chek, 100).caption(QStringLiteral("شماره چك")),
        edit("num_h", &C::num_h, 100).caption(QStringLiteral("شماره حساب")),
        edit("mab", &C::mab, 15).caption(QStringLiteral("مبلغ چك")).change(&C::mabChange),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تاريخ دريافت")).exit([](C &c) { c.dateExit(QStringLiteral("edit_date2")); }),
        edit("saiad_number", &C::saiad_number, 16).caption(QStringLiteral("شناسه صیاد")),
        edit("keeping_Storage", &C::keeping_Storage, 100).caption(QStringLiteral("محل نگهداری")),
        edit("sharh", &C::sharh, 200).caption(QStringLiteral("شرح")),
        edit("cod_n", &C::cod_n, 10).caption(QStringLiteral("كد پرداخت كننده")).exit(&C::cod_nExit).tip(QStringLiteral("كليد + نمايش ليست اشخاص")),
        dots("BitBtn3", &C::BitBtn3Click).beside("cod_n"),
        edit("etaf2", &C::etaf2, 10).beside("cod_n").exit(&C::etaf2Exit),
        label("name", &C::name).caption(QStringLiteral("نام پرداخت كننده")),
        label("vas", &C::vas).at(-1, 1),
        label("karg", &C::karg).at(-1, 1),
        button("BitBtn1", QStringLiteral("ذخيره  F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("انصراف Esc "), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    // FormShow reloads the bank and branch lists and sets the focus, but leaves the cheque's
    // fields alone, so it can run again after newCheque or editCheque has called it.
    onShow_ = [this] { controller.FormShow(); };
}
