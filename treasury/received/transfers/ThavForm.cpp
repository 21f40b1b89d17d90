#include "treasury/received/transfers/ThavForm.h"

#include "treasury/received/transfers/hav.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
// The editor's boxes, in the order shown, with their captions and lengths.
const struct {
    const char *name, *caption;
    QString Thav::*field;
    int length;
} kHavBoxes[] = {
    {"cod_b", "كد بانك", &Thav::cod_b, 10},
    {"edit_date1", "تاريخ حواله", &Thav::edit_date1, 10},
    {"num", "شماره حواله", &Thav::num, 50},
    {"mab", "مبلغ", &Thav::mab, 20},
    {"cod_n", "كد پرداخت كننده", &Thav::cod_n, 10},
    {"Taf2_edt", "كد تفصيلي", &Thav::Taf2_edt, 10},
    {"sharh", "شرح", &Thav::sharh, 100},
};
// The read-only texts.
const struct {
    const char *name, *caption;
    QString Thav::*field;
} kHavLabels[] = {
    {"code", "شماره سند", &Thav::code},
    {"bank", "نام بانك", &Thav::bank},
    {"shobe", "شعبه", &Thav::shobe},
    {"n_h", "شماره حساب", &Thav::n_h},
    {"n_dar", "نام پرداخت كننده", &Thav::n_dar},
};
}

ThavForm::ThavForm(Thav &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("hav"));
    setWindowTitle(QStringLiteral("حواله هاي دريافتي بانكها"));
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);
    auto *form = form_ = new QFormLayout;
    root->addLayout(form);
    const auto addLabel = [&](const auto &l) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        named_.insert(label->objectName(), label);
        form->addRow(QString::fromUtf8(l.caption), label);
    };
    addLabel(kHavLabels[0]);
    for (const auto &b : kHavBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setMaxLength(b.length);
        named_.insert(e->objectName(), e);
        form->addRow(QString::fromUtf8(b.caption), e);
        if (b.field == &Thav::cod_b)
            for (int i = 1; i <= 3; ++i)
                addLabel(kHavLabels[i]);
        if (b.field == &Thav::cod_n)
            addLabel(kHavLabels[4]);
    }
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ثبت حواله F2"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc"), this);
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
    const auto box = [this](const char *n) { return qobject_cast<QLineEdit *>(named(QString::fromLatin1(n))); };
    const auto onExit = [&](const char *n, std::function<void()> step) {
        connect(box(n), &QLineEdit::editingFinished, this, [this, step] { act(step); });
    };
    onExit("cod_b", [this] { controller.cod_bExit(); });
    onExit("edit_date1", [this] { controller.edit_date1Exit(); });
    onExit("cod_n", [this] { controller.cod_nExit(); });
    onExit("Taf2_edt", [this] { controller.Taf2_edtExit(); });
    connect(box("mab"), &QLineEdit::textEdited, this, [this] { act([this] { controller.mabChange(); }); });
    // The keypad's "+": a list in the code boxes, the amount times 1,000 in the number and amount.
    const auto onPlus = [&](const char *n, std::function<void()> step) {
        bindWidgetKey(box(n), Qt::Key_Plus, [this, step] { act(step); });
    };
    onPlus("cod_b", [this] { controller.bankPick(); });
    onPlus("cod_n", [this] { controller.personPick(); });
    onPlus("Taf2_edt", [this] { controller.Taf2FormShow(); });
    onPlus("num", [this] { controller.thousands(); });
    onPlus("mab", [this] { controller.thousands(); });
}

ThavForm::~ThavForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
}

void ThavForm::takeInput()
{
    for (const auto &b : kHavBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
}

void ThavForm::act(const std::function<void()> &step)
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

void ThavForm::FormShow() { refresh(); }

void ThavForm::refresh()
{
    for (const auto &b : kHavBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : kHavLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        // A hidden box takes its caption with it.
        if (form_->indexOf(it.value()) >= 0)
            form_->setRowVisible(it.value(), controller.shown(it.key()));
        else
            it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    if (QWidget *w = named(controller.focused); w && w->isVisible())
        w->setFocus();
    controller.focused.clear();
}
