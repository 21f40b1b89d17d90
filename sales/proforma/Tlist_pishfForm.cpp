/*
 * Lays out the window in which one pro-forma line is entered and binds its fields to members of
 * the Tlist_pishf controller. The build list covers the plain fields, whose exit, pick and click
 * handlers call controller methods. The price and currency combos need more than that list gives,
 * so the constructor wires them by hand through act. A hook in afterRefresh_ copies controller
 * state back to those two combos and to the length caption.
 */
#include "sales/proforma/Tlist_pishfForm.h"

#include <QComboBox>
#include <QLineEdit>

Tlist_pishfForm::Tlist_pishfForm(Tlist_pishf &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tlist_pishf;
    setObjectName(QStringLiteral("list_pishf"));
    setWindowTitle(QStringLiteral("انتخاب کالا"));
    resize(760, 420);
    build({
        panel("Panel2").at(0, 0),
        edit("cod_k", &C::cod_k, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("كد كالا")).in("Panel2").at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست کالا")).exit([](C &c) { c.cod_kLeft(); }).pick(&C::l_kClick),
        dots("l_k", &C::l_kClick).in("Panel2").at(0, 2),
        label("n_k", &C::n_k).in("Panel2").at(0, 3, 1, 3),
        edit("edtSharh", &C::edtSharh, 200).caption(QStringLiteral("شرح")).in("Panel2").at(1, 0, 1, 5).flags(bound::Highlight),
        edit("Tul_EDT", &C::Tul_EDT, 10).caption(QStringLiteral("طول")).in("Panel2").at(2, 0).exit(&C::sizeExit),
        edit("Arz_EDT", &C::Arz_EDT, 10).caption(QStringLiteral("عرض")).in("Panel2").at(2, 2).exit(&C::sizeExit),
        edit("Ghotr_EDT", &C::Ghotr_EDT, 10).caption(QStringLiteral("قطر")).in("Panel2").at(2, 4).flags(bound::ReadOnly),
        edit("tedad", &C::tedad, 10).caption(QStringLiteral("تعداد")).in("Panel2").at(3, 0).exit(&C::tedadExit),
        label("tedadUnit", &C::tedadUnit).in("Panel2").at(3, 2),
        edit("meg", &C::meg, 12).caption(QStringLiteral("مقدار")).in("Panel2").at(4, 0).flags(bound::Highlight).exit(&C::megExit),
        label("megUnit", &C::megUnit).in("Panel2").at(4, 2),
        combo("gey_", &C::gey_).items(&C::gey_Items).flags(bound::Editable).caption(QStringLiteral("قيمت")).in("Panel2").at(5, 0)
            .exit(&C::gey_Exit),
        label("levelName", &C::levelName).in("Panel2").at(5, 2),
        edit("takhfif", &C::takhfif, 5).caption(QStringLiteral(" تخفيف درصدي ")).in("Panel2").at(5, 3).flags(bound::Highlight)
            .exit([](C &c) { c.takhfifExit(); }),
        edit("edtcodanbar", &C::edtcodanbar, 9).flags(bound::Digits).caption(QStringLiteral("انبار")).in("Panel2").at(6, 0)
            .tip(QStringLiteral("انبارهاي تعريف شده")).exit([](C &c) { c.edtcodanbarExit(); }).pick(&C::anClick),
        dots("an", &C::anClick).in("Panel2").at(6, 2).tip(QStringLiteral("انبارهاي تعريف شده")),
        label("nameanbar", &C::nameanbar).in("Panel2").at(6, 3, 1, 2),
        edit("gey_arzy", &C::gey_arzy, 18).caption(QStringLiteral("قیمت ارزی")).in("Panel2").at(7, 0).exit(&C::currencyPriceExit),
        combo("vahed_arz").caption(QStringLiteral("واحد ارزی")).in("Panel2").at(7, 2),
        edit("gey_arz", &C::gey_arz, 18).caption(QStringLiteral("نرخ")).in("Panel2").at(7, 4).exit(&C::currencyPriceExit),
        label("saleHistory", &C::saleHistory).caption(QStringLiteral("سابقه فروش")).in("Panel2").at(8, 0, 1, 3),
        panel("pnl_ezafat", QStringLiteral("عوارض")).at(1, 0),
        label("avarez", &C::avarez).in("pnl_ezafat").at(0, 0).flags(bound::ValuesRight),
        dots("avarez_btn", &C::avarez_btnClick).in("pnl_ezafat").at(0, 1),
        label("lbl_takhfifKolToRow", &C::lbl_takhfifKolToRow).at(2, 0),
        button("BitBtn1", QStringLiteral("ثبت   F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("انصراف  Esc"), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    // Both lookups depend on the names given in the build list above and must run after it; the
    // results are used unchecked.
    auto *price = qobject_cast<QComboBox *>(named(QStringLiteral("gey_")));
    auto *currency = qobject_cast<QComboBox *>(named(QStringLiteral("vahed_arz")));
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the refresh
    // hook below can set an item without calling back into the controller.
    connect(price, &QComboBox::activated, this, [this](int item) { act([this, item] { controller.gey_Select(item); }); });
    // textEdited likewise fires for typing and not for setText, so a price written by the program
    // does not reach gey_Change.
    connect(price->lineEdit(), &QLineEdit::textEdited, this, [this] { act(&C::gey_Change); });
    bindWidgetKey(price->lineEdit(), Qt::Key_Plus, [this] { act(&C::gey_Thousands); });
    connect(currency, &QComboBox::activated, this, [this, currency](int item) {
        act([this, item] {
            // Combo item i stands for currencies[i], because the refresh hook adds the names in
            // list order. An index outside the list gives a default id through value().
            controller.vahed_arz = controller.currencies.value(item).first;
            controller.vahed_arzChange();
        });
    });
    afterRefresh_ << [this, price, currency] {
        // Typing a price depends on enabled("gey_"), but the combo itself stays enabled, so its
        // list can still be opened and a price picked while the text is read-only.
        price->lineEdit()->setReadOnly(!controller.enabled(QStringLiteral("gey_")));
        price->setEnabled(true);
        if (currency->count() != controller.currencies.size()) {
            currency->clear();
            for (const auto &[id, name] : controller.currencies)
                currency->addItem(name);
        }
        // Selects by id, not by position. When no currency has the id in vahed_arz, the combo
        // keeps the item it had.
        for (int i = 0; i < controller.currencies.size(); ++i)
            if (controller.currencies[i].first == controller.vahed_arz)
                currency->setCurrentIndex(i);
        // An empty caption from the controller means that the one set in the build list stays.
        if (const QString t = controller.caption(QStringLiteral("Tul_EDT")); !t.isEmpty())
            if (QWidget *label = captionOf(QStringLiteral("Tul_EDT")))
                label->setProperty("text", t);
    };
}
