/*
 * Lays out the dialog for one card-reader bank account: the bank's details, the terminal it
 * belongs to, three accounting code groups and the save and cancel buttons. The controls are
 * collected in one list and handed to build() in a single call, each bound to a string or method
 * of the controller, which does all the work behind them.
 */
#include "treasury/settlement/Tfrm_DefineBankKartKhanForm.h"

Tfrm_DefineBankKartKhanForm::Tfrm_DefineBankKartKhanForm(Tfrm_DefineBankKartKhan &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_DefineBankKartKhan;
    setObjectName(QStringLiteral("frm_DefineBankKartKhan"));
    setWindowTitle(QStringLiteral("بانک کارت خوان"));
    const unsigned box = bound::Highlight;
    // One coding group: four read-only numbers, its description and the chart button.
    const auto coding = [&](const char *group, const char *title, QString C::*kol, QString C::*moein, QString C::*taf, QString C::*taf2,
                            QString C::*description, void (C::*pick)(), const char *button) {
        // The group name is both the panel's name and the prefix of its controls: "KartKhan" gives
        // KartKhan_kol, KartKhan_moein, KartKhan_taf, KartKhan_taf2 and KartKhan_des. It has to
        // differ between groups, and the width loop at the end relies on the _des names.
        const QString p = QString::fromLatin1(group);
        const QString name = p;
        // The four numbers are read-only, so the user changes them only through pick, which the
        // boxes and the dots button share. Boxes stand at columns 0, 2, 4 and 6 because each
        // caption takes a cell too; the button follows at 8 and the description at 9.
        return QList<bound::Control<C>>{
            panel(p, QString::fromUtf8(title)).span(4),
            edit(name + QStringLiteral("_kol"), kol).flags(bound::ReadOnly).caption(QStringLiteral("کل")).in(p).at(0, 0).pick(pick),
            edit(name + QStringLiteral("_moein"), moein).flags(bound::ReadOnly).caption(QStringLiteral("معین")).in(p).at(0, 2).pick(pick),
            edit(name + QStringLiteral("_taf"), taf).flags(bound::ReadOnly).caption(QStringLiteral("تفصیلی")).in(p).at(0, 4).pick(pick),
            edit(name + QStringLiteral("_taf2"), taf2).flags(bound::ReadOnly).caption(QStringLiteral("تفصیلی 2")).in(p).at(0, 6).pick(pick),
            dots(QString::fromLatin1(button), pick).in(p).at(0, 8),
            // On the numbers' row, so that the three groups and the buttons fit a 768-pixel screen.
            label(name + QStringLiteral("_des"), description).caption(QStringLiteral("شرح کدینگ")).in(p).at(0, 9).wide(1),
        };
    };
    // The two combos accept typed text besides their lists. They keep Enter for themselves and
    // send Return to a handler of their own in the controller, so where the focus goes next is
    // decided there.
    QList<bound::Control<C>> rows{
        panel("bank", QStringLiteral("مشخصات بانک")).span(4),
        edit("edt_codeBank", &C::edt_codeBank, 10).flags(bound::ReadOnly).caption(QStringLiteral("کد")).in("bank").at(0, 0),
        combo("edt_Namebank", &C::edt_Namebank).items(&C::bankNames).flags(bound::Editable | bound::KeepEnter | box).length(20)
            .caption(QStringLiteral("نام بانک")).in("bank").at(0, 2).on(Qt::Key_Return, &C::edt_NamebankEnter),
        combo("edt_noehesab", &C::edt_noehesab).items(&C::accountKinds).flags(bound::Editable | bound::KeepEnter | box).length(20)
            .caption(QStringLiteral("نوع حساب")).in("bank").at(1, 0).on(Qt::Key_Return, &C::edt_noehesabEnter),
        edit("edt_ShobeCode", &C::edt_ShobeCode, 20).flags(box).caption(QStringLiteral("کد شعبه")).in("bank").at(1, 2),
        edit("edt_Nameshobe", &C::edt_Nameshobe, 20).flags(box).caption(QStringLiteral("نام شعبه")).in("bank").at(2, 0),
        edit("edt_num_h", &C::edt_num_h, 20).flags(box).caption(QStringLiteral("شماره حساب")).in("bank").at(2, 2),
        edit("edt_ShabaNumber", &C::edt_ShabaNumber, 30).flags(box).caption(QStringLiteral("شماره شبا")).in("bank").at(3, 0),
        edit("edt_KardNumber", &C::edt_KardNumber, 20).flags(box).caption(QStringLiteral("شماره کارت")).in("bank").at(3, 2),
        panel("terminal", QStringLiteral("دستگاه کارت خوان")).span(4),
        edit("cart_edt", &C::cart_edt, 4).flags(bound::Digits | box).caption(QStringLiteral("کد")).in("terminal").at(0, 0)
            .exit(&C::cart_edtExit).pick(&C::cart_btnClick),
        dots("cart_btn", &C::cart_btnClick).beside("cart_edt"),
        label("cart_lbl", &C::cart_lbl).in("terminal").at(0, 2).wide(1),
    };
    // The member pointers of a group all have the same type, so swapping two of them still
    // compiles and would show a number in the wrong box. Keep the order kol, moein, taf, taf2,
    // description.
    rows << coding("KartKhan", "کدینگ بانک کارت خوان", &C::edtKolKartKhan, &C::edtMoeinKartKhan, &C::edtTafKartKhan, &C::edtTaf2KartKhan,
                   &C::lbl_des_KartKhan, &C::btnCodingBankKardKhanClick, "btnCodingKartKhan")
         << coding("Karmozd", "کدینگ کارمزد", &C::edtKolKarmozd, &C::edtMoeinKarmozd, &C::edtTafKarmozd, &C::edtTaf2Karmozd,
                   &C::lbl_des_Karmozd, &C::btnCodingKarmozdClick, "btnCodingKarmozd")
         << coding("BankMain", "کدینگ بانک", &C::edtKolBankMain, &C::edtMoeinBankMain, &C::edtTafBankMain, &C::edtTaf2BankMain,
                   &C::lbl_des_BankMain, &C::btnCodingBankMainClick, "btnCodingBankMain");
    // F2 and Esc are attached to the buttons themselves, so this form needs no separate key
    // bindings.
    rows << button("btn_save", QStringLiteral("ذخيره    F2"), &C::btn_saveClick).key(Qt::Key_F2).bar()
         << button("btn_cancel", QStringLiteral("انصراف   Esc"), &C::btn_cancelClick).key(Qt::Key_Escape).bar();
    // The list has to be complete by now, and the widgets exist only after this call, which is why
    // the minimum widths are set below it.
    build(rows);
    // A description has room of its own however short the one shown first.
    for (const char *des : {"KartKhan_des", "Karmozd_des", "BankMain_des"})
        named(QString::fromLatin1(des))->setMinimumWidth(220);
}
