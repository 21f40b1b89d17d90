#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"

#include "treasury/received/cheques/ChequeKinds.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The text fields of the dialog in the order they are shown, with their captions.
const struct {
    const char *name, *caption;
    QString Tfrm_sabtCheckDaryafti::*field;
} kBoxes[] = {
    {"edt_Code_pardakht", "پرداخت کننده :", &Tfrm_sabtCheckDaryafti::edt_Code_pardakht},
    {"edt_Due_Date", "تاریخ سررسید :", &Tfrm_sabtCheckDaryafti::edt_Due_Date},
    {"edt_checkNumber", "شماره چک :", &Tfrm_sabtCheckDaryafti::edt_checkNumber},
    {"edt_SeriesNumber", "سری :", &Tfrm_sabtCheckDaryafti::edt_SeriesNumber},
    {"edt_AccountNumber", "شماره حساب :", &Tfrm_sabtCheckDaryafti::edt_AccountNumber},
    {"edt_checkMab", "مبلغ :", &Tfrm_sabtCheckDaryafti::edt_checkMab},
    {"edt_Get_Date", "تاریخ دریافت :", &Tfrm_sabtCheckDaryafti::edt_Get_Date},
    {"edt_SaiadNumber", "شناسه صیاد :", &Tfrm_sabtCheckDaryafti::edt_SaiadNumber},
    {"edt_BackNumber", "پشت نمره :", &Tfrm_sabtCheckDaryafti::edt_BackNumber},
    {"edt_description", "توضیحات :", &Tfrm_sabtCheckDaryafti::edt_description},
    {"edt_keeping_Storage", "محل نگهداری :", &Tfrm_sabtCheckDaryafti::edt_keeping_Storage},
    {"edt_CodeBes", "کد :", &Tfrm_sabtCheckDaryafti::edt_CodeBes},
};
}

Tfrm_sabtCheckDaryaftiForm::Tfrm_sabtCheckDaryaftiForm(Tfrm_sabtCheckDaryafti &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("frm_sabtCheckDaryafti"));
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    for (const auto &b : kBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        named_.insert(e->objectName(), e);
        form->addRow(QString::fromUtf8(b.caption), e);
    }
    auto *payerName = new QLabel(this);
    payerName->setObjectName(QStringLiteral("lbl_name_pardakhti"));
    named_.insert(payerName->objectName(), payerName);
    form->insertRow(1, QString(), payerName);
    edt_bank = new QComboBox(this);
    edt_bank->setEditable(true);
    edt_SHOBE = new QComboBox(this);
    edt_SHOBE->setEditable(true);
    named_.insert(QStringLiteral("edt_bank"), edt_bank);
    named_.insert(QStringLiteral("edt_SHOBE"), edt_SHOBE);
    form->addRow(QStringLiteral("بانک :"), edt_bank);
    form->addRow(QStringLiteral("شعبه :"), edt_SHOBE);
    cmb_status_check = new QComboBox(this);
    cmb_status_check->addItems(ChequeKinds::initialTexts());
    named_.insert(QStringLiteral("cmb_status_check"), cmb_status_check);
    form->addRow(QStringLiteral("وضعیت اولیه :"), cmb_status_check);
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    named_.insert(save->objectName(), save);
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc "), this);
    Ch_isInformal = new QCheckBox(QStringLiteral("چک انتظامی"), this);
    named_.insert(QStringLiteral("Ch_isInformal"), Ch_isInformal);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(Ch_isInformal);

    const auto saveNow = [this] {
        takeInput();
        controller.btn_saveClick();
        if (controller.ModalResult == 1)
            accept();
        refresh();
    };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(cancel, &QPushButton::clicked, this, [this] {
        controller.btn_closeClick();
        reject();
    });
    connect(Ch_isInformal, &QCheckBox::clicked, this, [this](bool on) {
        controller.Ch_isInformal = on;
        controller.Ch_isInformalClick();
        refresh();
    });
    connect(cmb_status_check, &QComboBox::activated, this, [this](int index) {
        controller.cmb_status_check = index;
        controller.cmb_status_checkChange(true);
        refresh();
    });
    bindKey(Qt::Key_F2, saveNow);
}

Tfrm_sabtCheckDaryaftiForm::~Tfrm_sabtCheckDaryaftiForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
}

void Tfrm_sabtCheckDaryaftiForm::takeInput()
{
    for (const auto &b : kBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    controller.edt_bank = edt_bank->currentText();
    controller.edt_SHOBE = edt_SHOBE->currentText();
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
    for (const auto &b : kBoxes)
        qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->setText(controller.*b.field);
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_name_pardakhti")))->setText(controller.lbl_name_pardakhti);
    edt_bank->clear();
    edt_bank->addItems(controller.bankItems);
    edt_bank->setEditText(controller.edt_bank);
    edt_SHOBE->clear();
    edt_SHOBE->addItems(controller.branchItems);
    edt_SHOBE->setEditText(controller.edt_SHOBE);
    cmb_status_check->setCurrentIndex(controller.cmb_status_check);
    Ch_isInformal->setChecked(controller.Ch_isInformal);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    // The counterpart code lives on its panel.
    named(QStringLiteral("edt_CodeBes"))->setVisible(controller.shown(QStringLiteral("pnl_select_Status_Code")));
}
