/*
 * Lays out the cheque issue window as one list that ties boxes, labels and buttons to text members
 * of the controller and to the controller methods run on leaving, picking, changing or clicking.
 * Apart from box lengths and digit flags, the checks are made in the controller, which also
 * decides what is shown, enabled and saved. The control names given here are the same strings the
 * controller uses to focus, show and enable, so a rename has to be made on both sides.
 */
#include "treasury/paid/cheques_old/Tcheks_sForm.h"

#include "core/ui/Pickers.h"

Tcheks_sForm::Tcheks_sForm(Tcheks_s &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tcheks_s;
    setObjectName(QStringLiteral("cheks_s"));
    setWindowTitle(QStringLiteral("ثبت چك صادره"));
    // The controller's save starts from the control that had the focus and runs its exit check, so
    // it depends on the focus being tracked.
    focusMode_ = bound::Focus::Tracked;
    const QString list = QStringLiteral("كليد + نمايش ليست");
    // The member is passed as a pointer, so one helper serves the bank, person, detail and cash
    // box codes; the caller adds the exit and the picker.
    const auto code = [&](const char *name, QString C::*field, int length) {
        return edit(QString::fromLatin1(name), field, length).flags(bound::Digits).tip(list);
    };
    const auto value = [&](const char *name, QString C::*field) { return label(QString::fromLatin1(name), field).flags(bound::ValuesRight); };
    // An empty handler for Return on the cash box code and on Saiad_number; no other box here is
    // given one for that key.
    const auto noEnter = [](C &) {};
    // "+" or a typed letter in a code box opens its picker; the chosen code is then left.
    build({
        value("Label1", &C::Label1).caption(QStringLiteral("شماره سند")),
        code("cod_b", &C::cod_b, 9).caption(QStringLiteral("كد بانك")).exit(&C::cod_bExit).picker(PickKind::Bank, &C::cod_bExit),
        button("cod_bPick", QStringLiteral("..."), &C::cod_bPick).beside("cod_b"),
        value("bank", &C::bank).caption(QStringLiteral("نام بانك")),
        value("shobe", &C::shobe).caption(QStringLiteral("نام شعبه")),
        value("n_h", &C::n_h).caption(QStringLiteral("شماره حساب")),
        edit("num_chek", &C::num_chek, 16).caption(QStringLiteral("شماره چك")).exit(&C::num_chekExit).change(&C::num_chekChange)
            .plus(&C::chekBandClick),
        button("chekBand", QStringLiteral("دسته چک"), &C::chekBandClick).beside("num_chek"),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تاريخ چك")).exit([](C &c) { c.dateExit(QStringLiteral("edit_date2")); }),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ صدور چك"), QStringLiteral("lbIssueDate"))
            .exit([](C &c) { c.dateExit(QStringLiteral("edit_date1")); }),

        panel("lbPayee", QStringLiteral("دريافت كننده")).at(-1, 0, 1, 2),
        radio("rbPerson", QStringLiteral("شخص"), &C::payeeKind, 0).click([](C &c) { c.payeeKindClick(0); }).in("lbPayee"),
        radio("rbBank", QStringLiteral("بانك"), &C::payeeKind, 1).click([](C &c) { c.payeeKindClick(1); }).beside("rbPerson"),
        radio("rbCashBox", QStringLiteral("صندوق"), &C::payeeKind, 2).click([](C &c) { c.payeeKindClick(2); }).beside("rbPerson"),
        code("cod_n", &C::cod_n, 10).in("lbPayee").exit(&C::cod_nExit).picker(PickKind::Person, &C::cod_nExit),
        button("cod_nPick", QStringLiteral("..."), &C::cod_nPick).beside("cod_n"),
        code("etaf2", &C::etaf2, 10).beside("cod_n").exit(&C::etaf2Exit).plus(&C::etaf2Pick),
        code("codd", &C::codd, 9).in("lbPayee").exit(&C::coddExit).picker(PickKind::Bank, &C::coddExit),
        button("coddPick", QStringLiteral("..."), &C::coddPick).beside("codd"),
        code("Coffer_edt", &C::Coffer_edt, 10).in("lbPayee").exit(&C::Coffer_edtExit).plus(&C::CofferPick).on(Qt::Key_Return, noEnter),
        button("CofferPick", QStringLiteral("..."), &C::CofferPick).beside("Coffer_edt"),
        value("Coffer_lbl", &C::Coffer_lbl).beside("Coffer_edt"),
        value("n_dar", &C::n_dar).in("lbPayee"),
        value("nd", &C::nd).in("lbPayee"),

        edit("mab", &C::mab, 17).caption(QStringLiteral("مبلغ چك")).change(&C::mabChange)
            .on(Qt::Key_Plus, [](C &c) { c.mabKey(true); }).on(Qt::Key_Minus, [](C &c) { c.mabKey(false); }),
        edit("Saiad_number", &C::Saiad_number, 16).flags(bound::Digits).caption(QStringLiteral("شناسه صیاد")).on(Qt::Key_Return, noEnter),
        edit("sharh", &C::sharh, 200).caption(QStringLiteral("شرح"), QStringLiteral("lbSharh")),
        button("BitBtn1", QStringLiteral("ثبت   F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("خروج  Esc "), &C::FormClose).key(Qt::Key_Escape).bar(),
    });
    // The controller's opening methods call FormShow themselves, so it can run again for the same
    // cheque through this hook. It must stay repeatable and must not undo what was loaded.
    onShow_ = [this] { controller.FormShow(); };
}
