/*
 * Builds the payment panel's widgets and keeps them in step with Tfactor, which holds the real
 * state. A user action copies all inputs into the controller, runs one of its handlers and then
 * redraws the widgets from the result; the controller's changed signal redraws them too. Object
 * names tie the two sides together, since visibility and enabled state are looked up by name. The
 * controller is held by reference, so it must outlive the form.
 */
#include "sales/saving/TpnlparForm.h"
#include "sales/invoice/factor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TpnlparForm::TpnlparForm(Tfactor &c, QWidget *parent) : QWidget(parent), controller(c)
{
    setObjectName(QStringLiteral("pnlpar"));
    setLayoutDirection(Qt::RightToLeft);
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("نحوه پرداخت"), this);
    grid->addWidget(title, 0, 0, 1, 4);
    // The name given here must be the one Tfactor uses in setShown and setEnabled, otherwise
    // refresh asks about the wrong field.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    rbsandog = new QRadioButton(QStringLiteral("دريافت صندوق"), this);
    bank_ch = new QRadioButton(QStringLiteral("بانک "), this);
    cart_ch = new QRadioButton(QStringLiteral("کارت خوان"), this);
    rbmoshtari = new QRadioButton(QStringLiteral("ثبت در حساب مشتري"), this);
    rbsandog->setObjectName(QStringLiteral("rbsandog"));
    bank_ch->setObjectName(QStringLiteral("bank_ch"));
    cart_ch->setObjectName(QStringLiteral("cart_ch"));
    rbmoshtari->setObjectName(QStringLiteral("rbmoshtari"));
    edt_Coffer = edit("edt_Coffer");
    edt_Coffer->setToolTip(QStringLiteral("كليد + نمايش ليست صندوق ها"));
    bank_edt = edit("bank_edt");
    // The limit also cuts text set by refresh, so a bank code has to fit in four characters.
    bank_edt->setMaxLength(4);
    cart_edt = edit("cart_edt");
    edt_mab_kart_khan = edit("edt_mab_kart_khan");
    Label_Sandogh = label("Label_Sandogh");
    bank_lbl = label("bank_lbl");
    cart_lbl = label("cart_lbl");
    cofer_btn = button("cofer_btn", QStringLiteral("..."));
    bank_btn = button("bank_btn", QStringLiteral("..."));
    auto *cart_btn = button("cart_btn", QStringLiteral("..."));
    cart_edt->setToolTip(QStringLiteral("كليد + نمايش ليست کارت خوان ها"));
    sabt = button("sabt", QStringLiteral("ثبت F2"));
    exitpnl = button("exitpnl", QStringLiteral("انصراف Esc"));
    grid->addWidget(rbsandog, 1, 0);
    grid->addWidget(edt_Coffer, 1, 1);
    grid->addWidget(cofer_btn, 1, 2);
    grid->addWidget(Label_Sandogh, 1, 3);
    grid->addWidget(bank_ch, 2, 0);
    grid->addWidget(bank_edt, 2, 1);
    grid->addWidget(bank_btn, 2, 2);
    grid->addWidget(bank_lbl, 2, 3);
    grid->addWidget(cart_ch, 3, 0);
    grid->addWidget(cart_edt, 3, 1);
    grid->addWidget(cart_btn, 3, 2);
    grid->addWidget(cart_lbl, 3, 3);
    // Named, unlike the title, so that rbsandogClick can show and hide it with the card fields.
    auto *amountCaption = label("mab_kart_khan_lbl");
    amountCaption->setText(QStringLiteral("مبلغ کارت خوان"));
    grid->addWidget(amountCaption, 4, 2);
    grid->addWidget(edt_mab_kart_khan, 4, 3);
    grid->addWidget(rbmoshtari, 5, 0, 1, 2);
    grid->addWidget(sabt, 6, 0, 1, 2);
    grid->addWidget(exitpnl, 6, 2, 1, 2);

    // Wraps a Tfactor handler for use as a slot. gather has to run first because handlers read the
    // controller's fields, not the widgets: a typed 12 must be in bank_edt before bank_edtExit
    // checks it.
    const auto choice = [this](void (Tfactor::*handler)()) {
        return [this, handler] {
            gather();
            (controller.*handler)();
            refresh();
        };
    };
    // clicked fires for the user's action but not for setChecked, so refresh can set the buttons
    // without running the handlers again.
    connect(rbsandog, &QRadioButton::clicked, this, choice(&Tfactor::rbsandogClick));
    connect(bank_ch, &QRadioButton::clicked, this, choice(&Tfactor::bank_chClick));
    connect(rbmoshtari, &QRadioButton::clicked, this, choice(&Tfactor::rbmoshtariClick));
    connect(cart_ch, &QRadioButton::clicked, this, choice(&Tfactor::cart_chClick));
    // editingFinished comes on Enter or when the box loses focus, so a typed code is normally
    // checked before a click on another control is handled.
    connect(cart_edt, &QLineEdit::editingFinished, this, choice(&Tfactor::cart_edtExit));
    connect(cart_btn, &QPushButton::clicked, this, choice(&Tfactor::cart_btnClick));
    connect(edt_mab_kart_khan, &QLineEdit::editingFinished, this, choice(&Tfactor::edt_mab_kart_khanChange));
    connect(edt_Coffer, &QLineEdit::editingFinished, this, choice(&Tfactor::edt_CofferExit));
    connect(bank_edt, &QLineEdit::editingFinished, this, choice(&Tfactor::bank_edtExit));
    connect(cofer_btn, &QPushButton::clicked, this, choice(&Tfactor::cofer_btnClick));
    connect(bank_btn, &QPushButton::clicked, this, choice(&Tfactor::bank_btnClick));
    connect(sabt, &QPushButton::clicked, this, choice(&Tfactor::sabtClick));
    connect(exitpnl, &QPushButton::clicked, this, choice(&Tfactor::exitpnlClick));
    connect(&controller, &Tfactor::changed, this, &TpnlparForm::refresh);
    refresh();
}

// Copies every input, not just the one that changed. The radio buttons share a parent and are
// exclusive by Qt's default, so at most one of the four flags is true afterwards.
void TpnlparForm::gather()
{
    Tfactor &c = controller;
    c.rbsandog = rbsandog->isChecked();
    c.bank_ch = bank_ch->isChecked();
    c.cart_ch = cart_ch->isChecked();
    c.rbmoshtari = rbmoshtari->isChecked();
    c.edt_Coffer = edt_Coffer->text();
    c.bank_edt = bank_edt->text();
    c.cart_edt = cart_edt->text();
    c.edt_mab_kart_khan = edt_mab_kart_khan->text();
}

void TpnlparForm::refresh()
{
    const Tfactor &c = controller;
    // Qt ignores unchecking the checked button of an exclusive set. The switch happens when the
    // new choice is set to true, which clears the old one.
    rbsandog->setChecked(c.rbsandog);
    bank_ch->setChecked(c.bank_ch);
    cart_ch->setChecked(c.cart_ch);
    rbmoshtari->setChecked(c.rbmoshtari);
    const QPair<QLineEdit *, QString> edits[] = {{edt_Coffer, c.edt_Coffer}, {bank_edt, c.bank_edt},
                                                  {cart_edt, c.cart_edt}, {edt_mab_kart_khan, c.edt_mab_kart_khan}};
    // Unchanged boxes are left alone because setText moves the cursor to the end and drops the
    // selection.
    for (const auto &[e, text] : edits)
        if (e->text() != text)
            e->setText(text);
    Label_Sandogh->setText(c.Label_Sandogh);
    bank_lbl->setText(c.bank_lbl);
    cart_lbl->setText(c.cart_lbl);
    for (QWidget *w : findChildren<QWidget *>()) {
        // Unnamed children, such as the title, have no state in the controller and stay as they
        // are.
        if (w->objectName().isEmpty())
            continue;
        w->setVisible(c.shown(w->objectName()));
        w->setEnabled(c.enabled(w->objectName()));
    }
    rbmoshtari->setEnabled(c.enabled(QStringLiteral("rbmoshtari")));
    edt_mab_kart_khan->setReadOnly(c.readOnly(QStringLiteral("edt_mab_kart_khan")));
}
