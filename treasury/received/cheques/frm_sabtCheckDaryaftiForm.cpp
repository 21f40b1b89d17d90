#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"

#include "core/ui/EditKeys.h"
#include "treasury/received/cheques/ChequeKinds.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace cheque_dialog_view {

using Dialog = Tfrm_sabtCheckDaryafti;

// The text boxes with their fields, lengths, read-only state and exit steps.
struct ChequeBox {
    const char *name;
    QString Dialog::*field;
    int length;
    bool readOnly;
    std::function<void(Dialog &)> onExit;
};

const ChequeBox kChequeBoxes[] = {
    {"edt_Code_pardakht", &Dialog::edt_Code_pardakht, 10, false, [](Dialog &d) { d.edt_Code_pardakhtExit(); }},
    {"edt_taf2_Pardakht", &Dialog::edt_taf2_Pardakht, 10, false, [](Dialog &d) { d.edt_taf2_PardakhtExit(); }},
    {"edtKol_pardakht", &Dialog::edtKol_pardakht, 10, false, {}},
    {"edtMoeinPardakht", &Dialog::edtMoeinPardakht, 10, false, [](Dialog &d) { d.edtMoeinPardakhtExit(); }},
    {"edt_Due_Date", &Dialog::edt_Due_Date, 10, false, [](Dialog &d) { d.edt_Due_DateExit(); }},
    {"edt_checkNumber", &Dialog::edt_checkNumber, 10, false, {}},
    {"edt_SeriesNumber", &Dialog::edt_SeriesNumber, 10, false, {}},
    {"edt_AccountNumber", &Dialog::edt_AccountNumber, 20, false, {}},
    {"edt_checkMab", &Dialog::edt_checkMab, 19, false, {}},
    {"edt_Get_Date", &Dialog::edt_Get_Date, 10, false, [](Dialog &d) { d.edt_Get_DateExit(); }},
    {"edt_SaiadNumber", &Dialog::edt_SaiadNumber, 16, false, {}},
    {"edt_BackNumber", &Dialog::edt_BackNumber, 10, false, {}},
    {"edt_description", &Dialog::edt_description, 500, false, {}},
    {"edt_keeping_Storage", &Dialog::edt_keeping_Storage, 200, false, {}},
    {"edt_kol_status_check", &Dialog::edt_kol_status_check, 10, true, {}},
    {"edt_Moeen_status_check", &Dialog::edt_Moeen_status_check, 10, true, {}},
    {"edt_Taf1_status_check", &Dialog::edt_Taf1_status_check, 10, true, {}},
    {"edt_Taf2_status_check", &Dialog::edt_Taf2_status_check, 10, true, {}},
    {"edt_CodeBes", &Dialog::edt_CodeBes, 10, false, [](Dialog &d) { d.edt_CodeBesExit(); }},
    {"edt_taf2", &Dialog::edt_taf2, 10, false, [](Dialog &d) { d.edt_taf2Exit(); }},
    {"edtKol_Spend_person", &Dialog::edtKol_Spend_person, 10, false, {}},
    {"edt_moeen_personSpend", &Dialog::edt_moeen_personSpend, 10, false, [](Dialog &d) { d.edt_moeen_personSpendExit(); }},
};

const struct {
    const char *name;
    QString Dialog::*field;
} kChequeLabels[] = {
    {"lbl_name_pardakhti", &Dialog::lbl_name_pardakhti},
    {"lbMoeinName", &Dialog::lbMoeinName},
    {"lbl_des_coding_status_check", &Dialog::lbl_des_coding_status_check},
    {"lbl_name_Codei", &Dialog::lbl_name_Codei},
    {"lbl_name_CodeStatuse", &Dialog::lbl_name_CodeStatuse},
    {"lbMoeinName_spendPerson", &Dialog::lbMoeinName_spendPerson},
};

// Picker buttons, the code box whose Ctrl+= or keypad + opens them, and their steps.
const struct {
    const char *button, *box;
    void (Dialog::*click)();
} kPickers[] = {
    {"btn_Pardakht", "edt_Code_pardakht", &Dialog::btn_PardakhtClick},
    {"btn_select_Taf2_pardakht", "edt_taf2_Pardakht", &Dialog::btn_select_Taf2_pardakhtClick},
    {"btn_select_CodeHesabTafPardakht", "edtMoeinPardakht", &Dialog::btn_select_CodeHesabTafPardakhtClick},
    {"btn_select_bank", "edt_CodeBes", &Dialog::btn_select_bankClick},
    {"btn_select_Taf2", "edt_taf2", &Dialog::btn_select_Taf2Click},
    {"btn_select_CodeHesabSpend", "edt_moeen_personSpend", &Dialog::btn_select_CodeHesabSpendClick},
    {"insbank", nullptr, &Dialog::insbankClick},
    {"insshobe", nullptr, &Dialog::insshobeClick},
};

}

using namespace cheque_dialog_view;

Tfrm_sabtCheckDaryaftiForm::Tfrm_sabtCheckDaryaftiForm(Tfrm_sabtCheckDaryafti &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("frm_sabtCheckDaryafti"));
    setLayoutDirection(Qt::RightToLeft);
    for (const ChequeBox &b : kChequeBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setMaxLength(b.length);
        e->setReadOnly(b.readOnly);
        named_.insert(e->objectName(), e);
    }
    for (const auto &l : kChequeLabels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        named_.insert(label->objectName(), label);
    }
    for (const auto &p : kPickers) {
        auto *b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(p.button));
        b->setFocusPolicy(Qt::NoFocus);
        named_.insert(b->objectName(), b);
    }
    edt_bank = new QComboBox(this);
    edt_SHOBE = new QComboBox(this);
    for (QComboBox *box : {edt_bank, edt_SHOBE}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    edt_bank->setObjectName(QStringLiteral("edt_bank"));
    edt_bank->lineEdit()->setMaxLength(20);
    edt_SHOBE->setObjectName(QStringLiteral("edt_SHOBE"));
    named_.insert(QStringLiteral("edt_bank"), edt_bank);
    named_.insert(QStringLiteral("edt_SHOBE"), edt_SHOBE);
    cmb_status_check = new QComboBox(this);
    cmb_status_check->setObjectName(QStringLiteral("cmb_status_check"));
    cmb_status_check->addItems(ChequeKinds::initialTexts());
    named_.insert(QStringLiteral("cmb_status_check"), cmb_status_check);

    const auto w = [this](const char *n) { return named(QString::fromLatin1(n)); };
    const auto row = [&](std::initializer_list<const char *> names) {
        auto *h = new QHBoxLayout;
        for (const char *n : names)
            h->addWidget(w(n), qstrncmp(n, "btn", 3) == 0 || qstrncmp(n, "ins", 3) == 0 ? 0 : 1);
        return h;
    };
    const auto panel = [this](const char *name, QLayout *layout) {
        auto *g = new QGroupBox(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setLayout(layout);
        named_.insert(g->objectName(), g);
        return g;
    };
    auto *root = new QVBoxLayout(this);

    auto *accounts = new QFormLayout;
    accounts->addRow(QStringLiteral("کل / معین :"), row({"edtKol_pardakht", "edtMoeinPardakht", "btn_select_CodeHesabTafPardakht"}));
    accounts->addRow(QString(), w("lbMoeinName"));
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("پرداخت کننده :"), row({"edt_Code_pardakht", "btn_Pardakht", "edt_taf2_Pardakht", "btn_select_Taf2_pardakht"}));
    top->addRow(QString(), w("lbl_name_pardakhti"));
    top->addRow(panel("pnl_hesabdari", accounts));
    root->addWidget(panel("pnl_top", top));

    auto *center = new QFormLayout;
    center->addRow(QStringLiteral("تاریخ سررسید :"), w("edt_Due_Date"));
    center->addRow(QStringLiteral("شماره چک :"), row({"edt_checkNumber", "edt_SeriesNumber"}));
    center->addRow(QStringLiteral("بانک :"), row({"edt_bank", "insbank"}));
    center->addRow(QStringLiteral("شعبه :"), row({"edt_SHOBE", "insshobe"}));
    center->addRow(QStringLiteral("شماره حساب :"), w("edt_AccountNumber"));
    center->addRow(QStringLiteral("مبلغ :"), w("edt_checkMab"));
    center->addRow(QStringLiteral("تاریخ دریافت :"), w("edt_Get_Date"));
    center->addRow(QStringLiteral("شناسه صیاد :"), w("edt_SaiadNumber"));
    center->addRow(QStringLiteral("پشت نمره :"), w("edt_BackNumber"));
    center->addRow(QStringLiteral("توضیحات :"), w("edt_description"));
    center->addRow(QStringLiteral("محل نگهداری :"), w("edt_keeping_Storage"));
    root->addWidget(panel("pnl_center", center));

    auto *coding = new QFormLayout;
    coding->addRow(QStringLiteral("کدینگ :"),
                   row({"edt_kol_status_check", "edt_Moeen_status_check", "edt_Taf1_status_check", "edt_Taf2_status_check"}));
    coding->addRow(QString(), w("lbl_des_coding_status_check"));
    auto *spend = new QFormLayout;
    spend->addRow(QStringLiteral("کل / معین :"), row({"edtKol_Spend_person", "edt_moeen_personSpend", "btn_select_CodeHesabSpend"}));
    spend->addRow(QString(), w("lbMoeinName_spendPerson"));
    auto *counterpart = new QFormLayout;
    counterpart->addRow(w("lbl_name_Codei"), row({"edt_CodeBes", "btn_select_bank", "edt_taf2", "btn_select_Taf2"}));
    counterpart->addRow(QString(), w("lbl_name_CodeStatuse"));
    counterpart->addRow(panel("pnl_hesabdari_SpendCheck", spend));
    auto *status = new QFormLayout;
    status->addRow(QStringLiteral("وضعیت اولیه :"), w("cmb_status_check"));
    status->addRow(panel("pnl_coding_status", coding));
    status->addRow(panel("pnl_select_Status_Code", counterpart));
    root->addWidget(panel("pnl_Status", status));

    root->addStretch(1);
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    named_.insert(save->objectName(), save);
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc "), this);
    cancel->setObjectName(QStringLiteral("btn_close"));
    Ch_isInformal = new QCheckBox(QStringLiteral("چک انتظامی"), this);
    Ch_isInformal->setObjectName(QStringLiteral("Ch_isInformal"));
    named_.insert(QStringLiteral("Ch_isInformal"), Ch_isInformal);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(Ch_isInformal);

    const auto saveNow = [this] {
        act([this] { controller.btn_saveClick(); });
        if (controller.ModalResult == 1)
            accept();
    };
    const auto closeNow = [this] {
        controller.btn_closeClick();
        reject();
    };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(cancel, &QPushButton::clicked, this, closeNow);
    bindKey(Qt::Key_F2, saveNow);
    bindKey(Qt::Key_Escape, closeNow);
    connect(Ch_isInformal, &QCheckBox::clicked, this, [this](bool on) {
        act([this, on] {
            controller.Ch_isInformal = on;
            controller.Ch_isInformalClick();
        });
    });
    connect(cmb_status_check, &QComboBox::activated, this, [this](int index) {
        act([this, index] {
            controller.cmb_status_check = index;
            controller.cmb_status_checkChange(true);
        });
    });
    for (const ChequeBox &b : kChequeBoxes)
        if (b.onExit) {
            auto step = b.onExit;
            connect(qobject_cast<QLineEdit *>(w(b.name)), &QLineEdit::editingFinished, this,
                    [this, step] { act([this, step] { step(controller); }); });
        }
    for (const auto &p : kPickers) {
        const auto click = p.click;
        const auto open = [this, click] { act([this, click] { (controller.*click)(); }); };
        connect(qobject_cast<QPushButton *>(w(p.button)), &QPushButton::clicked, this, open);
        if (p.box) {
            pickKeys_.insert(w(p.box), open);
            w(p.box)->installEventFilter(this);
        }
    }
    connect(edt_bank->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.edt_bankExit(); }); });
    connect(edt_SHOBE->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.edt_SHOBEExit(); }); });
    const auto banks = [this] { act([this] { controller.insbankClick(); }); };
    const auto branches = [this] { act([this] { controller.insshobeClick(); }); };
    bindWidgetKey(edt_bank, Qt::Key_F10, banks);
    bindWidgetKey(edt_SHOBE, Qt::Key_F10, branches);
    for (QComboBox *box : {edt_bank, edt_SHOBE}) {
        pickKeys_.insert(box->lineEdit(), box == edt_bank ? std::function<void()>(banks) : std::function<void()>(branches));
        box->lineEdit()->installEventFilter(this);
    }
    bindWidgetKey(edt_bank, Qt::Key_F11, [this] { act([this] { controller.edt_bankRemoveClick(); }); });
    bindWidgetKey(edt_SHOBE, Qt::Key_F11, [this] { act([this] { controller.edt_SHOBERemoveClick(); }); });
}

Tfrm_sabtCheckDaryaftiForm::~Tfrm_sabtCheckDaryaftiForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    disconnect(edt_bank->lineEdit(), nullptr, this, nullptr);
    disconnect(edt_SHOBE->lineEdit(), nullptr, this, nullptr);
}

bool Tfrm_sabtCheckDaryaftiForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool pickKey = ((key->modifiers() & Qt::KeypadModifier) && key->key() == Qt::Key_Plus)
                             || ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Equal);
        if (pickKey)
            if (auto it = pickKeys_.constFind(qobject_cast<QWidget *>(watched)); it != pickKeys_.constEnd()) {
                const auto open = it.value();
                open();
                return true;
            }
    }
    // Entering the bank or branch combo colours it light yellow.
    if (edt_bank && edt_SHOBE && (watched == edt_bank->lineEdit() || watched == edt_SHOBE->lineEdit())
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        static_cast<QWidget *>(watched)->setStyleSheet(event->type() == QEvent::FocusIn ? QStringLiteral("background-color: rgb(255, 255, 167);")
                                                                                         : QString());
    return TFirstForm::eventFilter(watched, event);
}

void Tfrm_sabtCheckDaryaftiForm::takeInput()
{
    for (const ChequeBox &b : kChequeBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    controller.edt_bank = edt_bank->currentText();
    controller.edt_SHOBE = edt_SHOBE->currentText();
}

void Tfrm_sabtCheckDaryaftiForm::act(const std::function<void()> &step)
{
    // A refresh moving the focus ends another box's edit: that exit waits for the next action.
    if (busy_)
        return;
    const QScopedValueRollback guard(busy_, true);
    takeInput();
    step();
    refresh();
}

void Tfrm_sabtCheckDaryaftiForm::FormShow()
{
    controller.FormShow();
    if (!controller.open) {
        reject();
        return;
    }
    refresh();
}

void Tfrm_sabtCheckDaryaftiForm::refresh()
{
    setWindowTitle(controller.Caption);
    for (const ChequeBox &b : kChequeBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : kChequeLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    editkeys::refill(edt_bank, controller.bankItems, controller.edt_bank);
    editkeys::refill(edt_SHOBE, controller.branchItems, controller.edt_SHOBE);
    {
        const QSignalBlocker blocker(cmb_status_check);
        cmb_status_check->setCurrentIndex(controller.cmb_status_check);
    }
    Ch_isInformal->setChecked(controller.Ch_isInformal);
    // Detail-2 boxes are there for users who may use detail-2 codes for persons.
    const bool detail2 = controller.shown(QStringLiteral("edt_taf2_Pardakht"));
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    named(QStringLiteral("btn_select_Taf2_pardakht"))->setVisible(detail2);
    named(QStringLiteral("btn_select_Taf2"))->setVisible(controller.shown(QStringLiteral("edt_taf2")));
    if (QWidget *f = named(controller.focused); f && f->isVisible())
        f->setFocus();
    controller.focused.clear();
}
