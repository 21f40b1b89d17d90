#include "treasury/paid/cheques_old/Tcheks_sForm.h"

#include "core/ui/Pickers.h"
#include "treasury/paid/cheques_old/cheks_s.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace cheks_s_form_detail {
// The text boxes with their lengths; digits-only boxes take only digits.
const struct {
    const char *name;
    QString Tcheks_s::*field;
    int length;
    bool digits;
} kBoxes[] = {
    {"cod_b", &Tcheks_s::cod_b, 9, true},
    {"num_chek", &Tcheks_s::num_chek, 16, false},
    {"edit_date2", &Tcheks_s::edit_date2, 10, false},
    {"edit_date1", &Tcheks_s::edit_date1, 10, false},
    {"cod_n", &Tcheks_s::cod_n, 10, true},
    {"etaf2", &Tcheks_s::etaf2, 10, true},
    {"codd", &Tcheks_s::codd, 9, true},
    {"Coffer_edt", &Tcheks_s::Coffer_edt, 10, true},
    {"mab", &Tcheks_s::mab, 17, false},
    {"Saiad_number", &Tcheks_s::Saiad_number, 16, true},
    {"sharh", &Tcheks_s::sharh, 200, false},
};
const struct {
    const char *name;
    QString Tcheks_s::*field;
} kLabels[] = {
    {"Label1", &Tcheks_s::Label1}, {"bank", &Tcheks_s::bank}, {"shobe", &Tcheks_s::shobe}, {"n_h", &Tcheks_s::n_h},
    {"n_dar", &Tcheks_s::n_dar},   {"nd", &Tcheks_s::nd},     {"Coffer_lbl", &Tcheks_s::Coffer_lbl},
};
}

namespace csfd = cheks_s_form_detail;

Tcheks_sForm::Tcheks_sForm(Tcheks_s &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("cheks_s"));
    setWindowTitle(QStringLiteral("ثبت چك صادره"));
    setLayoutDirection(Qt::RightToLeft);
    for (const auto &b : csfd::kBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setMaxLength(b.length);
        if (b.digits)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        named_.insert(e->objectName(), e);
    }
    for (const auto &l : csfd::kLabels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        // Numbers read left to right: keep every value on the right side all the same.
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        named_.insert(label->objectName(), label);
    }
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(b->objectName(), b);
        return b;
    };
    const auto caption = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        named_.insert(l->objectName(), l);
        return l;
    };
    const auto box = [this](const char *n) { return named(QString::fromLatin1(n)); };
    const auto row = [](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w, qobject_cast<QPushButton *>(w) ? 0 : 1);
        return h;
    };

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    form->addRow(QStringLiteral("شماره سند"), box("Label1"));
    form->addRow(QStringLiteral("كد بانك"), row({box("cod_b"), button("cod_bPick", QStringLiteral("..."))}));
    form->addRow(QStringLiteral("نام بانك"), box("bank"));
    form->addRow(QStringLiteral("نام شعبه"), box("shobe"));
    form->addRow(QStringLiteral("شماره حساب"), box("n_h"));
    form->addRow(QStringLiteral("شماره چك"), row({box("num_chek"), button("chekBand", QStringLiteral("دسته چک"))}));
    form->addRow(QStringLiteral("تاريخ چك"), box("edit_date2"));
    form->addRow(caption("lbIssueDate", QStringLiteral("تاريخ صدور چك")), box("edit_date1"));

    auto *payee = new QGroupBox(QStringLiteral("دريافت كننده"), this);
    payee->setObjectName(QStringLiteral("lbPayee"));
    named_.insert(payee->objectName(), payee);
    auto *payeeLayout = new QVBoxLayout(payee);
    auto *kinds = new QButtonGroup(this);
    auto *kindRow = new QHBoxLayout;
    const QList<QPair<const char *, QString>> kindNames{{"rbPerson", QStringLiteral("شخص")},
                                                        {"rbBank", QStringLiteral("بانك")},
                                                        {"rbCashBox", QStringLiteral("صندوق")}};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto *r = new QRadioButton(kindNames[i].second, payee);
        r->setObjectName(QString::fromLatin1(kindNames[i].first));
        named_.insert(r->objectName(), r);
        kinds->addButton(r, i);
        kindRow->addWidget(r);
    }
    payeeLayout->addLayout(kindRow);
    payeeLayout->addLayout(row({box("cod_n"), button("cod_nPick", QStringLiteral("...")), box("etaf2")}));
    payeeLayout->addLayout(row({box("codd"), button("coddPick", QStringLiteral("..."))}));
    payeeLayout->addLayout(row({box("Coffer_edt"), button("CofferPick", QStringLiteral("...")), box("Coffer_lbl")}));
    payeeLayout->addWidget(box("n_dar"));
    payeeLayout->addWidget(box("nd"));
    root->addWidget(payee);

    auto *rest = new QFormLayout;
    root->addLayout(rest);
    rest->addRow(QStringLiteral("مبلغ چك"), box("mab"));
    rest->addRow(QStringLiteral("شناسه صیاد"), box("Saiad_number"));
    rest->addRow(caption("lbSharh", QStringLiteral("شرح")), box("sharh"));
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    buttons->addWidget(button("BitBtn1", QStringLiteral("ثبت   F2")));
    buttons->addWidget(button("BitBtn2", QStringLiteral("خروج  Esc ")));
    for (const char *n : {"cod_b", "cod_n", "codd", "Coffer_edt", "etaf2"})
        qobject_cast<QLineEdit *>(box(n))->setToolTip(QStringLiteral("كليد + نمايش ليست"));

    const auto clicked = [this](const char *n, std::function<void()> step) {
        connect(qobject_cast<QPushButton *>(named(QString::fromLatin1(n))), &QPushButton::clicked, this, [this, step] { act(step); });
    };
    const auto saveNow = [this] { act([this] { controller.BitBtn1Click(); }); };
    const auto closeNow = [this] { act([this] { controller.FormClose(); }); };
    clicked("BitBtn1", [this] { controller.BitBtn1Click(); });
    clicked("BitBtn2", [this] { controller.FormClose(); });
    clicked("cod_bPick", [this] { controller.cod_bPick(); });
    clicked("chekBand", [this] { controller.chekBandClick(); });
    clicked("cod_nPick", [this] { controller.cod_nPick(); });
    clicked("coddPick", [this] { controller.coddPick(); });
    clicked("CofferPick", [this] { controller.CofferPick(); });
    bindKey(Qt::Key_F2, saveNow);
    bindKey(Qt::Key_Escape, closeNow);
    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) { act([this, id] { controller.payeeKindClick(id); }); });
    const auto onExit = [this](const char *n, std::function<void()> step) {
        connect(qobject_cast<QLineEdit *>(named(QString::fromLatin1(n))), &QLineEdit::editingFinished, this, [this, step] { act(step); });
    };
    onExit("cod_b", [this] { controller.cod_bExit(); });
    onExit("num_chek", [this] { controller.num_chekExit(); });
    onExit("cod_n", [this] { controller.cod_nExit(); });
    onExit("etaf2", [this] { controller.etaf2Exit(); });
    onExit("codd", [this] { controller.coddExit(); });
    onExit("Coffer_edt", [this] { controller.Coffer_edtExit(); });
    onExit("edit_date1", [this] { controller.dateExit(QStringLiteral("edit_date1")); });
    onExit("edit_date2", [this] { controller.dateExit(QStringLiteral("edit_date2")); });
    connect(qobject_cast<QLineEdit *>(box("mab")), &QLineEdit::textEdited, this, [this] { act([this] { controller.mabChange(); }); });
    connect(qobject_cast<QLineEdit *>(box("num_chek")), &QLineEdit::textEdited, this, [this] { controller.num_chekChange(); });
    // "+" or a typed letter in a code field opens its picker; the chosen code is then left.
    bindPicker(qobject_cast<QLineEdit *>(box("cod_b")), PickKind::Bank, nullptr, [this] { act([this] { controller.cod_bExit(); }); });
    bindPicker(qobject_cast<QLineEdit *>(box("cod_n")), PickKind::Person, nullptr, [this] { act([this] { controller.cod_nExit(); }); });
    bindPicker(qobject_cast<QLineEdit *>(box("codd")), PickKind::Bank, nullptr, [this] { act([this] { controller.coddExit(); }); });
    for (const auto &[n, step] : {std::pair<const char *, std::function<void()>>{"num_chek", [this] { controller.chekBandClick(); }},
                                  {"Coffer_edt", [this] { controller.CofferPick(); }},
                                  {"etaf2", [this] { controller.etaf2Pick(); }}})
        bindWidgetKey(box(n), Qt::Key_Plus, [this, step] { act(step); });
    bindWidgetKey(box("mab"), Qt::Key_Plus, [this] { act([this] { controller.mabKey(true); }); });
    bindWidgetKey(box("mab"), Qt::Key_Minus, [this] { act([this] { controller.mabKey(false); }); });
    // Enter stays in the cash-box code and in the Sayad id.
    bindEnter(box("Coffer_edt"), [] {});
    bindEnter(box("Saiad_number"), [] {});
    controller.refreshView = [this] { refresh(); };
}

Tcheks_sForm::~Tcheks_sForm()
{
    controller.refreshView = {};
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
}

void Tcheks_sForm::takeInput()
{
    for (const auto &b : csfd::kBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    if (QWidget *w = focusWidget(); w && named_.key(w).size() > 0)
        controller.focused = named_.key(w);
}

void Tcheks_sForm::act(const std::function<void()> &step)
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

void Tcheks_sForm::FormShow()
{
    controller.FormShow();
    refresh();
}

void Tcheks_sForm::refresh()
{
    for (const auto &b : csfd::kBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : csfd::kLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    const char *kinds[] = {"rbPerson", "rbBank", "rbCashBox"};
    if (auto *r = qobject_cast<QRadioButton *>(named(QString::fromLatin1(kinds[qBound(0, controller.payeeKind, 2)]))))
        r->setChecked(true);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    if (QWidget *w = named(controller.focused); w && w->isVisible())
        w->setFocus();
}
