/*
 * Builds the dialog for one purchase line and binds its controls to the members and methods of
 * Tlist_kalak, which holds the values and the rules. Leaving a field runs the controller's exit
 * method given for it, while the plus, F3, F2 and Escape keys reach other controller methods. The
 * controller answers by changing its members and emitting changed; the form then refreshes, and a
 * step after each refresh copies the captions that vary.
 */
#include "purchases/lines/Tlist_kalakForm.h"

Tlist_kalakForm::Tlist_kalakForm(Tlist_kalak &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("list_kalak"));
    setWindowTitle(QStringLiteral("كالاي خريد"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The control names are the strings the controller passes to setShown, setEnabled and focus,
    // so a name changed here has to change there too. Height_edt and Width_edt share one exit
    // method, as both feed the same area.
    build({
        panel("Panel2", QString()),
        edit("cod_k", &Tlist_kalak::cod_k, 10).caption(QStringLiteral("كد كالا")).in("Panel2").at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست کالا")).exit(&Tlist_kalak::cod_kExit).plus(&Tlist_kalak::l_kClick),
        label("n_k", &Tlist_kalak::n_k).in("Panel2").at(0, 2).span(3),
        edit("meg", &Tlist_kalak::meg, 10).caption(QStringLiteral("مقدار")).in("Panel2").at(1, 0).exit(&Tlist_kalak::megExit),
        label("V1_lbl", &Tlist_kalak::V1_lbl).in("Panel2").at(1, 2),
        edit("Meg2_edt", &Tlist_kalak::Meg2_edt, 10).caption(QStringLiteral("مقدار")).in("Panel2").at(1, 3)
            .exit(&Tlist_kalak::Meg2_edtExit),
        edit("Gey2_edt", &Tlist_kalak::Gey2_edt, 10).caption(QStringLiteral("تعداد")).in("Panel2").at(1, 5)
            .exit(&Tlist_kalak::Gey2_edtExit),
        edit("Height_edt", &Tlist_kalak::Height_edt, 10).caption(QStringLiteral("طول")).in("Panel2").at(2, 0).exit(&Tlist_kalak::Height_edtExit),
        edit("Width_edt", &Tlist_kalak::Width_edt, 10).caption(QStringLiteral("عرض")).in("Panel2").at(2, 2).exit(&Tlist_kalak::Height_edtExit),
        edit("full_W", &Tlist_kalak::full_W, 10).caption(QStringLiteral("وزن پر")).in("Panel2").at(2, 4).exit(&Tlist_kalak::full_WExit),
        edit("empty_W", &Tlist_kalak::empty_W, 10).caption(QStringLiteral("وزن خالي")).in("Panel2").at(2, 6).exit(&Tlist_kalak::empty_WExit),
        edit("gey_", &Tlist_kalak::gey_, 15).caption(QStringLiteral("F3 قيمت جزئي")).in("Panel2").at(3, 0)
            .exit(&Tlist_kalak::gey_Exit).on(Qt::Key_F3, &Tlist_kalak::F3),
        edit("mabkol_edt", &Tlist_kalak::mabkol_edt, 15).caption(QStringLiteral("مبلغ کل")).in("Panel2").at(3, 2)
            .exit(&Tlist_kalak::mabkol_edtExit),
        edit("dartakhfif", &Tlist_kalak::dartakhfif, 10).caption(QStringLiteral("% تخفيف")).in("Panel2").at(3, 4)
            .exit(&Tlist_kalak::dartakhfifExit),
        edit("TakhMab_edt", &Tlist_kalak::TakhMab_edt, 15).caption(QStringLiteral("تخفيف مبلغي")).in("Panel2").at(3, 6)
            .exit(&Tlist_kalak::TakhMab_edtExit),
        edit("edtcodanbar", &Tlist_kalak::edtcodanbar, 5).caption(QStringLiteral("به انبار")).in("Panel2").at(4, 0)
            .tip(QStringLiteral("انبارهاي تعريف شده")).exit(&Tlist_kalak::edtcodanbarExit).plus(&Tlist_kalak::anClick),
        label("nameanbar", &Tlist_kalak::nameanbar).in("Panel2").at(4, 2),
        combo("edtsharh", &Tlist_kalak::edtsharh).items(&Tlist_kalak::edtsharhItems).caption(QStringLiteral("شــرح")).in("Panel2").at(5, 0).span(3),
        edit("HamlCost_edt", &Tlist_kalak::HamlCost_edt, 15).caption(QStringLiteral("كرايه")).in("Panel2").at(6, 0),
        edit("CarID_edt", &Tlist_kalak::CarID_edt, 10).caption(QStringLiteral("شماره ماشين")).in("Panel2").at(6, 2),
        edit("BarnameID_edt", &Tlist_kalak::BarnameID_edt, 10).caption(QStringLiteral("شماره بارنامه")).in("Panel2").at(6, 4),
        label("Panel13", &Tlist_kalak::Panel13).in("Panel2").at(7, 0).span(5),
        label("lbl_takhfifKolToRow", &Tlist_kalak::lbl_takhfifKolToRow).in("Panel2").at(8, 0).span(5),
        button("taeed", QStringLiteral("ثبت  F2"), &Tlist_kalak::taeedClick).key(Qt::Key_F2).bar(),
        button("BitBtn1", QStringLiteral("خروج    Esc"), &Tlist_kalak::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    // The captions the controller changes (price kind, discount kind, the units' roles), by control.
    afterRefresh_ << [this] {
        // The left name is the key the controller gives to setCaption, the right one the control
        // whose caption takes the text. A key missing from this table does not reach the screen
        // through this step.
        const std::pair<const char *, const char *> captions[] = {
            {"Gey_lbl", "gey_"}, {"Panel14", "dartakhfif"}, {"Meg2_lbl", "Meg2_edt"}, {"Gey2_lbl", "Gey2_edt"}};
        // An empty text leaves the caption given in build as it is, and a control without a
        // caption widget is passed over.
        for (const auto &[caption, control] : captions)
            if (const QString text = controller.caption(QString::fromLatin1(caption)); !text.isEmpty())
                if (QWidget *label = captionOf(QString::fromLatin1(control)))
                    label->setProperty("text", text);
    };
    // The controller's members are plain values, so this signal is what brings changes made in its
    // methods to the screen.
    connect(&c, &Tlist_kalak::changed, this, [this] { refresh(); });
}

void Tlist_kalakForm::FormShow()
{
    // The controller goes first, so the line is reset or loaded and its fields are enabled or
    // hidden before the base class does its own showing.
    controller.FormShow();
    TBoundForm::FormShow();
}
