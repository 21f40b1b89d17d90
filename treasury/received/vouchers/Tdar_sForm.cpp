#include "treasury/received/vouchers/Tdar_sForm.h"

#include "treasury/received/vouchers/dar_s.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tdar_sForm::Tdar_sForm(Tdar_s &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("dar_s"));
    setWindowTitle(QStringLiteral("            صدور سند دريافتي       "));
    setLayoutDirection(Qt::RightToLeft);
    resize(1022, 720);
    auto *root = new QVBoxLayout(this);
    auto *header = new QGroupBox(this);
    auto *grid = new QGridLayout(header);
    root->addWidget(header);
    const auto caption = [&](const char *text, int row, int col) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, col); };

    caption("تاريخ :", 0, 0);
    grid->addWidget(edit(QStringLiteral("edit_date1")), 0, 1);
    caption("شماره سند :", 0, 2);
    grid->addWidget(label(QStringLiteral("Label2")), 0, 3);
    caption("کد پرداخت کننده :", 1, 0);
    grid->addWidget(edit(QStringLiteral("cod_n")), 1, 1);
    grid->addWidget(label(QStringLiteral("n_dar")), 1, 2, 1, 2);
    caption("تفصيلي 2 :", 2, 0);
    grid->addWidget(edit(QStringLiteral("etaf2")), 2, 1);
    caption("کل / معين :", 2, 2);
    auto *accounts = new QHBoxLayout;
    accounts->addWidget(edit(QStringLiteral("edtKol")));
    accounts->addWidget(edit(QStringLiteral("edtMoein")));
    accounts->addWidget(label(QStringLiteral("lbMoeinName")));
    grid->addLayout(accounts, 2, 3);
    caption("ويزيتور :", 3, 0);
    grid->addWidget(edit(QStringLiteral("Percode_EDT")), 3, 1);
    grid->addWidget(label(QStringLiteral("PerCode_LBL")), 3, 2, 1, 2);
    caption("بابت :", 4, 0);
    babat = new QComboBox(this);
    babat->setEditable(true);
    named_.insert(QStringLiteral("babat"), babat);
    grid->addWidget(babat, 4, 1, 1, 3);
    caption("مبلغ نقدي :", 5, 0);
    grid->addWidget(edit(QStringLiteral("mab")), 5, 1);
    grid->addWidget(label(QStringLiteral("Label3")), 5, 2, 1, 2);
    caption("تخفيف :", 6, 0);
    grid->addWidget(edit(QStringLiteral("takhfif")), 6, 1);
    grid->addWidget(edit(QStringLiteral("sharhtakhfif")), 6, 2, 1, 2);

    edit_p = new QTableWidget(1, 8, this);
    edit_p->setObjectName(QStringLiteral("edit_p"));
    edit_p->verticalHeader()->hide();
    root->addWidget(edit_p, 1);

    auto *totals = new QGroupBox(this);
    auto *t = new QGridLayout(totals);
    root->addWidget(totals);
    t->addWidget(new QLabel(QStringLiteral("جمع پرداختي"), this), 0, 0);
    t->addWidget(label(QStringLiteral("gamp")), 0, 1);
    t->addWidget(label(QStringLiteral("g_fa")), 0, 2, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("مانده ازقبل"), this), 1, 0);
    t->addWidget(label(QStringLiteral("mah")), 1, 1);
    t->addWidget(label(QStringLiteral("man")), 1, 2);
    t->addWidget(new QLabel(QStringLiteral("مانده فعلي"), this), 1, 3);
    t->addWidget(label(QStringLiteral("manh")), 1, 4);
    t->addWidget(label(QStringLiteral("mand")), 1, 5);
    t->addWidget(new QLabel(QStringLiteral("  راس گيري سند                  روز"), this), 2, 0);
    t->addWidget(label(QStringLiteral("Panel26")), 2, 1);
    t->addWidget(label(QStringLiteral("pnltedad")), 2, 2);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    const auto button = [&](const char *name, const char *text, void (Tdar_s::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), b);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            (controller.*handler)();
            refresh();
        });
    };
    button("BitBtn2", "ثبت سند  F2 ", &Tdar_s::BitBtn2Click);
    button("Gardesh_BTN", "صورت حساب", &Tdar_s::Gardesh_BTNClick);
    button("btnPicScan", "بایگانی اسناد", &Tdar_s::btnPicScanClick);
    button("BitBtn7", "خروج       Esc", &Tdar_s::BitBtn7Click);

    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("cod_n"))), &Tdar_s::cod_n, &Tdar_s::cod_nExit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("etaf2"))), &Tdar_s::etaf2, &Tdar_s::etaf2Exit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("Percode_EDT"))), &Tdar_s::Percode_EDT, &Tdar_s::Percode_EDTExit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("edtKol"))), &Tdar_s::edtKol, &Tdar_s::edtKolExit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("edtMoein"))), &Tdar_s::edtMoein, &Tdar_s::edtMoeinExit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("mab"))), &Tdar_s::mab, &Tdar_s::mabExit);
    onLeave(qobject_cast<QLineEdit *>(named(QStringLiteral("takhfif"))), &Tdar_s::takhfif, &Tdar_s::takhfifExit);
    connect(babat, &QComboBox::currentTextChanged, this, [this](const QString &text) { controller.babat = text; });
    bindKey(Qt::Key_F2, [this] { controller.FormKeyDown(Qt::Key_F2); refresh(); });
    bindKey(Qt::Key_Escape, [this] {
        controller.FormKeyDown(Qt::Key_Escape);
        if (controller.test_save)
            close();
    });
    controller.refreshView = [this] { refresh(); };
}

Tdar_sForm::~Tdar_sForm()
{
    // Leaving a box while the window goes must not reach controls already gone.
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    controller.refreshView = nullptr;
}

QLineEdit *Tdar_sForm::edit(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    named_.insert(name, e);
    return e;
}

QLabel *Tdar_sForm::label(const QString &name)
{
    auto *l = new QLabel(this);
    l->setObjectName(name);
    named_.insert(name, l);
    return l;
}

void Tdar_sForm::onLeave(QLineEdit *e, QString Tdar_s::*field, void (Tdar_s::*handler)())
{
    connect(e, &QLineEdit::editingFinished, this, [this, e, field, handler] {
        controller.*field = e->text();
        (controller.*handler)();
        refresh();
    });
}

void Tdar_sForm::FormShow()
{
    controller.FormShow();
    refresh();
}

void Tdar_sForm::refresh()
{
    const auto setText = [this](const char *name, const QString &text) {
        QWidget *w = named(QString::fromLatin1(name));
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->text() != text)
                e->setText(text);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            l->setText(text);
        }
    };
    setText("edit_date1", controller.edit_date1);
    setText("Label2", controller.Label2);
    setText("cod_n", controller.cod_n);
    setText("n_dar", controller.n_dar);
    setText("etaf2", controller.etaf2);
    setText("edtKol", controller.edtKol);
    setText("edtMoein", controller.edtMoein);
    setText("lbMoeinName", controller.lbMoeinName);
    setText("Percode_EDT", controller.Percode_EDT);
    setText("PerCode_LBL", controller.PerCode_LBL);
    setText("mab", controller.mab);
    setText("Label3", controller.Label3);
    setText("takhfif", controller.takhfif);
    setText("sharhtakhfif", controller.sharhtakhfif);
    setText("gamp", controller.gamp);
    setText("g_fa", controller.g_fa);
    setText("mah", controller.mah);
    setText("man", controller.man);
    setText("manh", controller.manh);
    setText("mand", controller.mand);
    setText("Panel26", controller.Panel26);
    setText("pnltedad", controller.pnltedad);
    if (babat->count() != controller.babatItems.size()) {
        babat->clear();
        babat->addItems(controller.babatItems);
    }
    if (babat->currentText() != controller.babat)
        babat->setEditText(controller.babat);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    edit_p->setRowCount(std::max(1, controller.edit_p.RowCount() - 1));
    QStringList titles;
    for (int c = 0; c < 8; ++c)
        titles << controller.edit_p.cell(c, 0);
    edit_p->setHorizontalHeaderLabels(titles);
    for (int r = 1; r < controller.edit_p.RowCount(); ++r)
        for (int c = 0; c < 8; ++c)
            edit_p->setItem(r - 1, c, new QTableWidgetItem(controller.edit_p.cell(c, r)));
}
