#include "treasury/paid/transfers/ThavpForm.h"

#include "core/ui/Pickers.h"
#include "treasury/paid/transfers/havp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace paid_transfer_view_detail {
// The edit boxes, with their captions and lengths.
const struct {
    const char *name, *caption;
    QString Thavp::*field;
    int length;
} kHavpBoxes[] = {
    {"edit_date1", "تاريخ", &Thavp::edit_date1, 10},
    {"num", "شماره حواله", &Thavp::num, 50},
    {"mab", "مبلغ", &Thavp::mab, 20},
    {"cod_n", "دريافت کننده", &Thavp::cod_n, 10},
    {"Taf2_edt", "کد تفصيلي", &Thavp::Taf2_edt, 10},
    {"Coffer_edt", "کد صندوق", &Thavp::Coffer_edt, 10},
    {"bank", "بانک فرستنده", &Thavp::bank, 50},
    {"bankP_edt", "کد بانک", &Thavp::bankP_edt, 10},
    {"karmozd_edt", "مبلغ کارمزد", &Thavp::karmozd_edt, 15},
    {"bank1", "بانک گيرنده", &Thavp::bank1, 50},
    {"sharh", "توضيحات", &Thavp::sharh, 100},
};
// The read-only texts, each beside its box (or on a row of its own).
const struct {
    const char *name, *beside;
    QString Thavp::*field;
} kHavpLabels[] = {
    {"code", nullptr, &Thavp::code},
    {"n_dar", "cod_n", &Thavp::n_dar},
    {"haz_lbl", nullptr, &Thavp::haz_lbl},
    {"Coffer_lbl", "Coffer_edt", &Thavp::Coffer_lbl},
    {"bankPName_lbl", "bankP_edt", &Thavp::bankPName_lbl},
    {"bankPHesab_lbl", "bankP_edt", &Thavp::bankPHesab_lbl},
};
// The pickers' buttons, beside their boxes.
const struct {
    const char *name, *beside;
    void (Thavp::*click)();
} kHavpPickers[] = {
    {"BitBtn5", "cod_n", &Thavp::BitBtn5Click},
    {"Coffer_btn", "Coffer_edt", &Thavp::Coffer_btnClick},
    {"bankP_btn", "bankP_edt", &Thavp::bankP_btnClick},
};
}

namespace pvd = paid_transfer_view_detail;

ThavpForm::ThavpForm(Thavp &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("havp"));
    setWindowTitle(QStringLiteral("حواله پرداختي"));
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    int row = 0;
    const auto remember = [this](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        named_.insert(w->objectName(), w);
    };
    const auto label = [&](const auto &l, int r, int column) {
        auto *text = new QLabel(this);
        remember(text, l.name);
        grid->addWidget(text, r, column);
    };
    auto *codeCaption = new QLabel(QStringLiteral("شماره سند"), this);
    grid->addWidget(codeCaption, row, 0);
    label(pvd::kHavpLabels[0], row, 1);
    captions_.insert(named(QStringLiteral("code")), codeCaption);
    ++row;
    // The source of the payment.
    auto *sources = new QHBoxLayout;
    auto *fromCoffer = new QRadioButton(QStringLiteral("پرداخت از صندوق"), this);
    auto *fromBank = new QRadioButton(QStringLiteral("پرداخت از بانک"), this);
    remember(fromCoffer, "Coffer_rbt");
    remember(fromBank, "Bank_rbt");
    sources->addWidget(fromCoffer);
    sources->addWidget(fromBank);
    sources->addStretch();
    grid->addLayout(sources, row++, 0, 1, 4);
    for (const auto &b : pvd::kHavpBoxes) {
        auto *caption = new QLabel(QString::fromUtf8(b.caption), this);
        auto *e = new QLineEdit(this);
        remember(e, b.name);
        e->setMaxLength(b.length);
        captions_.insert(e, caption);
        grid->addWidget(caption, row, 0);
        grid->addWidget(e, row, 1);
        int column = 2;
        for (const auto &p : pvd::kHavpPickers)
            if (qstrcmp(p.beside, b.name) == 0) {
                auto *button = new QPushButton(QStringLiteral("..."), this);
                remember(button, p.name);
                button->setFixedWidth(32);
                grid->addWidget(button, row, column++);
                connect(button, &QPushButton::clicked, this, [this, click = p.click] { act([this, click] { (controller.*click)(); }); });
            }
        for (const auto &l : pvd::kHavpLabels)
            if (l.beside && qstrcmp(l.beside, b.name) == 0)
                label(l, row, column++);
        ++row;
        if (b.field == &Thavp::cod_n)
            label(pvd::kHavpLabels[2], row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    root->addStretch();
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ثبت حواله F2"), this);
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc"), this);
    remember(save, "BitBtn1");
    remember(cancel, "BitBtn4");
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    const auto saveNow = [this] { act([this] { controller.BitBtn1Click(); }); };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(cancel, &QPushButton::clicked, this, [this] { act([this] { controller.BitBtn4Click(); }); });
    bindKey(Qt::Key_F2, saveNow);
    // Esc only closes.
    bindKey(Qt::Key_Escape, [this] { reject(); });
    const auto source = [this](bool box) {
        act([this, box] {
            controller.Coffer_rbt = box;
            controller.Coffer_rbtClick();
        });
    };
    connect(fromCoffer, &QRadioButton::clicked, this, [source] { source(true); });
    connect(fromBank, &QRadioButton::clicked, this, [source] { source(false); });
    const auto box = [this](const char *n) { return qobject_cast<QLineEdit *>(named(QString::fromLatin1(n))); };
    const auto onExit = [&](const char *n, std::function<void()> step) {
        connect(box(n), &QLineEdit::editingFinished, this, [this, step] { act(step); });
    };
    onExit("edit_date1", [this] { controller.edit_date1Exit(); });
    onExit("cod_n", [this] { controller.cod_nExit(); });
    onExit("Taf2_edt", [this] { controller.Taf2_edtExit(); });
    onExit("Coffer_edt", [this] { controller.Coffer_edtExit(); });
    onExit("bankP_edt", [this] { controller.bankP_edtExit(); });
    onExit("mab", [this] { controller.mabExit(); });
    connect(box("mab"), &QLineEdit::textEdited, this, [this] { act([this] { controller.mabChange(); }); });
    connect(box("karmozd_edt"), &QLineEdit::textEdited, this, [this] { act([this] { controller.karmozd_edtChange(); }); });
    // The plus key opens the picker of the box.
    const auto onPlus = [&](const char *n, std::function<void()> step) {
        bindWidgetKey(box(n), Qt::Key_Plus, [this, step] { act(step); });
    };
    // A letter or the plus key in the payee code opens the persons picker with it.
    bindPicker(box("cod_n"), PickKind::Person, named(QStringLiteral("n_dar")), [this] { act([this] { controller.cod_nExit(); }); });
    onPlus("bankP_edt", [this] { controller.bankP_btnClick(); });
    onPlus("Coffer_edt", [this] { controller.Coffer_btnClick(); });
    onPlus("Taf2_edt", [this] { controller.Taf2FormShow(); });
}

ThavpForm::~ThavpForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
}

void ThavpForm::takeInput()
{
    for (const auto &b : pvd::kHavpBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
}

void ThavpForm::act(const std::function<void()> &step)
{
    // A refresh moving the focus ends another box's edit: that exit waits for the next action.
    if (busy_)
        return;
    const QScopedValueRollback guard(busy_, true);
    takeInput();
    step();
    if (controller.closed) {
        controller.accepted ? accept() : reject();
        return;
    }
    refresh();
}

void ThavpForm::FormShow()
{
    controller.FormShown();
    refresh();
}

void ThavpForm::refresh()
{
    for (const auto &b : pvd::kHavpBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : pvd::kHavpLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    qobject_cast<QRadioButton *>(named(QStringLiteral("Coffer_rbt")))->setChecked(controller.Coffer_rbt);
    qobject_cast<QRadioButton *>(named(QStringLiteral("Bank_rbt")))->setChecked(!controller.Coffer_rbt);
    if (auto *c = qobject_cast<QLabel *>(captions_.value(named(QStringLiteral("cod_n")))))
        c->setText(controller.cod_nCaption);
    if (auto *c = qobject_cast<QLabel *>(captions_.value(named(QStringLiteral("karmozd_edt")))))
        c->setText(controller.karmozd_lbl);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        const bool on = controller.shown(it.key());
        it.value()->setVisible(on);
        if (QWidget *caption = captions_.value(it.value()))
            caption->setVisible(on);
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    if (QWidget *w = named(controller.focused); w && w->isVisible())
        w->setFocus();
    controller.focused.clear();
}
