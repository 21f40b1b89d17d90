#include "treasury/received/cheques_old/Tchek_saForm.h"

#include "treasury/received/cheques_old/chek_sa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
// The text boxes of the registration with their captions and lengths.
const struct {
    const char *name, *caption;
    QString Tchek_sa::*field;
    int length;
} kChekSaBoxes[] = {
    {"edit_date1", "تاريخ چك", &Tchek_sa::edit_date1, 10},
    {"num_chek", "شماره چك", &Tchek_sa::num_chek, 100},
    {"num_h", "شماره حساب", &Tchek_sa::num_h, 100},
    {"mab", "مبلغ چك", &Tchek_sa::mab, 15},
    {"edit_date2", "تاريخ دريافت", &Tchek_sa::edit_date2, 10},
    {"saiad_number", "شناسه صیاد", &Tchek_sa::saiad_number, 16},
    {"keeping_Storage", "محل نگهداری", &Tchek_sa::keeping_Storage, 100},
    {"sharh", "شرح", &Tchek_sa::sharh, 200},
    {"cod_n", "كد پرداخت كننده", &Tchek_sa::cod_n, 10},
    {"etaf2", "", &Tchek_sa::etaf2, 10},
};
// The display-only labels.
const struct {
    const char *name, *caption;
    QString Tchek_sa::*field;
} kChekSaLabels[] = {
    {"Label1", "شماره سند", &Tchek_sa::Label1},
    {"name", "نام پرداخت كننده", &Tchek_sa::name},
    {"vas", "", &Tchek_sa::vas},
    {"karg", "", &Tchek_sa::karg},
};
}

Tchek_saForm::Tchek_saForm(Tchek_sa &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("chek_sa"));
    setWindowTitle(QStringLiteral("ثبت چكهاي دريافتي"));
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    for (const auto &l : kChekSaLabels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        named_.insert(label->objectName(), label);
    }
    form->addRow(QStringLiteral("شماره سند"), named(QStringLiteral("Label1")));
    const auto withButton = [this](QWidget *box, const QString &button, const QString &text) {
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        auto *b = new QPushButton(text, this);
        b->setObjectName(button);
        b->setFocusPolicy(Qt::NoFocus);
        named_.insert(button, b);
        row->addWidget(b);
        return row;
    };
    bank = new QComboBox(this);
    SHOBE = new QComboBox(this);
    for (QComboBox *box : {bank, SHOBE}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    bank->setObjectName(QStringLiteral("bank"));
    bank->lineEdit()->setMaxLength(20);
    SHOBE->setObjectName(QStringLiteral("SHOBE"));
    named_.insert(QStringLiteral("bank"), bank);
    named_.insert(QStringLiteral("SHOBE"), SHOBE);
    for (const auto &b : kChekSaBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setMaxLength(b.length);
        named_.insert(e->objectName(), e);
    }
    const auto box = [this](const char *n) { return named(QString::fromLatin1(n)); };
    form->addRow(QStringLiteral("تاريخ چك"), box("edit_date1"));
    form->addRow(QStringLiteral("نام بانك"), withButton(bank, QStringLiteral("insbank"), QStringLiteral("...")));
    form->addRow(QStringLiteral("نام شعبه"), withButton(SHOBE, QStringLiteral("insshobe"), QStringLiteral("...")));
    for (const char *n : {"num_chek", "num_h", "mab", "edit_date2", "saiad_number", "keeping_Storage", "sharh"})
        form->addRow(QString::fromUtf8(std::find_if(std::begin(kChekSaBoxes), std::end(kChekSaBoxes), [n](const auto &b) {
                                           return qstrcmp(b.name, n) == 0;
                                       })->caption),
                     box(n));
    auto *payer = withButton(box("cod_n"), QStringLiteral("BitBtn3"), QStringLiteral("..."));
    payer->addWidget(box("etaf2"));
    form->addRow(QStringLiteral("كد پرداخت كننده"), payer);
    qobject_cast<QLineEdit *>(box("cod_n"))->setToolTip(QStringLiteral("كليد + نمايش ليست اشخاص"));
    form->addRow(QStringLiteral("نام پرداخت كننده"), box("name"));
    form->addRow(QString(), box("vas"));
    form->addRow(QString(), box("karg"));

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc "), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {save, cancel}) {
        named_.insert(b->objectName(), b);
        buttons->addWidget(b);
    }

    const auto saveNow = [this] { act([this] { controller.BitBtn1Click(); }); };
    const auto cancelNow = [this] { act([this] { controller.BitBtn2Click(); }); };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(cancel, &QPushButton::clicked, this, cancelNow);
    bindKey(Qt::Key_F2, saveNow);
    bindKey(Qt::Key_Escape, cancelNow);
    connect(qobject_cast<QPushButton *>(named(QStringLiteral("insbank"))), &QPushButton::clicked, this,
            [this] { act([this] { controller.insbankClick(); }); });
    connect(qobject_cast<QPushButton *>(named(QStringLiteral("insshobe"))), &QPushButton::clicked, this,
            [this] { act([this] { controller.insshobeClick(); }); });
    connect(qobject_cast<QPushButton *>(named(QStringLiteral("BitBtn3"))), &QPushButton::clicked, this,
            [this] { act([this] { controller.BitBtn3Click(); }); });
    const auto onExit = [this](const char *n, std::function<void()> step) {
        connect(qobject_cast<QLineEdit *>(named(QString::fromLatin1(n))), &QLineEdit::editingFinished, this,
                [this, step] { act(step); });
    };
    onExit("cod_n", [this] { controller.cod_nExit(); });
    onExit("etaf2", [this] { controller.etaf2Exit(); });
    onExit("edit_date1", [this] { controller.dateExit(QStringLiteral("edit_date1")); });
    onExit("edit_date2", [this] { controller.dateExit(QStringLiteral("edit_date2")); });
    connect(qobject_cast<QLineEdit *>(named(QStringLiteral("mab"))), &QLineEdit::textEdited, this,
            [this] { act([this] { controller.mabChange(); }); });
    connect(bank->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.bankExit(); }); });
    connect(SHOBE->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.SHOBEExit(); }); });
    bindWidgetKey(bank, Qt::Key_F10, [this] { act([this] { controller.insbankClick(); }); });
    bindWidgetKey(SHOBE, Qt::Key_F10, [this] { act([this] { controller.insshobeClick(); }); });
    bindWidgetKey(bank, Qt::Key_F11, [this] { act([this] { controller.bankRemoveClick(); }); });
    bindWidgetKey(SHOBE, Qt::Key_F11, [this] { act([this] { controller.SHOBERemoveClick(); }); });
}

Tchek_saForm::~Tchek_saForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    disconnect(bank->lineEdit(), nullptr, this, nullptr);
    disconnect(SHOBE->lineEdit(), nullptr, this, nullptr);
}

void Tchek_saForm::takeInput()
{
    for (const auto &b : kChekSaBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    controller.bank = bank->currentText();
    controller.SHOBE = SHOBE->currentText();
}

void Tchek_saForm::act(const std::function<void()> &step)
{
    // A refresh moving the focus ends another box's edit: that exit waits for the next action.
    if (busy_)
        return;
    const QScopedValueRollback guard(busy_, true);
    takeInput();
    step();
    if (controller.closed) {
        controller.saved ? accept() : reject();
        return;
    }
    refresh();
}

void Tchek_saForm::FormShow()
{
    controller.FormShow();
    refresh();
}

void Tchek_saForm::refresh()
{
    for (const auto &b : kChekSaBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : kChekSaLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    const auto fillBox = [](QComboBox *box, const QStringList &items, const QString &text) {
        const QSignalBlocker blocker(box);
        QStringList sorted = items;
        sorted.sort();
        box->clear();
        box->addItems(sorted);
        box->setEditText(text);
    };
    fillBox(bank, controller.bankItems, controller.bank);
    fillBox(SHOBE, controller.shobeItems, controller.SHOBE);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    if (QWidget *w = named(controller.focused); w && w->isVisible())
        w->setFocus();
    controller.focused.clear();
}
