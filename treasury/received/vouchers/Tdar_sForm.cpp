#include "treasury/received/vouchers/Tdar_sForm.h"

#include "core/db/CurrentUser.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/SpinArrows.h"
#include "treasury/WaitingForms.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QHBoxLayout>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace receipt_editor_view {

using Editor = Tdar_s;

// The text boxes: field, length and the step run on leaving.
struct Box {
    const char *name;
    QString Editor::*field;
    int length;
    std::function<void(Editor &)> onExit;
};

const Box kBoxes[] = {
    {"edit_date1", &Editor::edit_date1, 10, [](Editor &e) { e.edit_date1Exit(); }},
    {"Num_edt", &Editor::Num_edt, 20, {}},
    {"cod_n", &Editor::cod_n, 10, [](Editor &e) { e.cod_nExit(); }},
    {"etaf2", &Editor::etaf2, 10, [](Editor &e) { e.etaf2Exit(); }},
    {"edtKol", &Editor::edtKol, 10, [](Editor &e) { e.edtKolExit(); }},
    {"edtMoein", &Editor::edtMoein, 10, [](Editor &e) { e.edtMoeinExit(); }},
    {"Percode_EDT", &Editor::Percode_EDT, 10, [](Editor &e) { e.Percode_EDTExit(); }},
    {"mab", &Editor::mab, 19, [](Editor &e) { e.mabExit(); }},
    {"takhfif", &Editor::takhfif, 19, [](Editor &e) { e.takhfifExit(); }},
    {"sharhtakhfif", &Editor::sharhtakhfif, 200, {}},
    {"Coffer_edt", &Editor::Coffer_edt, 10, [](Editor &e) { e.Coffer_edtExit(); }},
    {"etaf2d", &Editor::etaf2d, 10, [](Editor &e) { e.etaf2dExit(); }},
    {"ArzToRial", &Editor::ArzToRial, 25, [](Editor &e) { e.ArzToRialExit(); }},
    {"Dolar_Gey_EDT", &Editor::Dolar_Gey_EDT, 25, [](Editor &e) { e.Dolar_Gey_EDTExit(); }},
    {"numfact_edt", &Editor::numfact_edt, 15, [](Editor &e) { e.numfact_edtExit(); }},
    // The old-model cheque panel.
    {"edit_date2", &Editor::edit_date2, 10, [](Editor &e) { e.edit_date2Exit(); }},
    {"num_chek", &Editor::num_chek, 20, {}},
    {"num_h", &Editor::num_h, 25, {}},
    {"mab_1", &Editor::mab_1, 15, {}},
    {"sharh", &Editor::sharh, 200, {}},
    {"saiad_number", &Editor::saiad_number, 16, {}},
    {"keeping_Storage", &Editor::keeping_Storage, 100, {}},
    // The transfer panel.
    {"edit_date3", &Editor::edit_date3, 10, {}},
    {"num", &Editor::num, 50, {}},
    {"cod_b", &Editor::cod_b, 20, [](Editor &e) { e.cod_bExit(); }},
    {"mab1", &Editor::mab1, 15, {}},
};

const struct {
    const char *name;
    QString Editor::*field;
} kLabels[] = {
    {"Label2", &Editor::Label2},
    {"n_dar", &Editor::n_dar},
    {"lbMoeinName", &Editor::lbMoeinName},
    {"PerCode_LBL", &Editor::PerCode_LBL},
    {"Label3", &Editor::Label3},
    {"sandogh_lbl", &Editor::sandogh_lbl},
    {"Coffer_lbl", &Editor::Coffer_lbl},
    {"Label140", &Editor::Label140},
    {"Label90", &Editor::Label90},
    {"kharidarN_lbl", &Editor::kharidarN_lbl},
    {"dateN_lbl", &Editor::dateN_lbl},
    {"mabN_lbl", &Editor::mabN_lbl},
    {"takhn_lbl", &Editor::takhn_lbl},
    {"khalesN_lbl", &Editor::khalesN_lbl},
    {"ezafatN_lbl", &Editor::ezafatN_lbl},
    {"Label4", &Editor::Label4},
    {"nchek", &Editor::nchek},
    {"ns", &Editor::ns},
    {"sh", &Editor::sh},
    {"gamp", &Editor::gamp},
    {"g_fa", &Editor::g_fa},
    {"mah", &Editor::mah},
    {"man", &Editor::man},
    {"manh", &Editor::manh},
    {"mand", &Editor::mand},
    {"Panel26", &Editor::Panel26},
    {"pnltedad", &Editor::pnltedad},
};

// Buttons with their captions and steps.
const struct {
    const char *name, *caption;
    void (Editor::*click)();
} kButtons[] = {
    {"BitBtn1", "...", &Editor::BitBtn1Click},
    {"BitBtn13", "...", &Editor::BitBtn13Click},
    {"BitBtn16", "...", &Editor::BitBtn16Click},
    {"BitBtn15", "...", &Editor::BitBtn15Click},
    {"btnSaveSharh", "ذخيره شرح", &Editor::btnSaveSharhClick},
    {"Coffer_btn", "...", &Editor::Coffer_btnClick},
    {"Button1", "بازخوانی قیمت ارز", &Editor::Button1Click},
    {"Btn_Select", "حذف از ليست", &Editor::Btn_SelectClick},
    {"insbank", "...", &Editor::insbankClick},
    {"insshobe", "...", &Editor::insshobeClick},
    {"BitBtn5", "ثبت F2", &Editor::BitBtn5Click},
    {"BitBtn6", "انصراف Esc", &Editor::BitBtn6Click},
    {"BitBtn11", "...", &Editor::BitBtn11Click},
    {"BitBtn14", "...", &Editor::BitBtn14Click},
    {"BitBtn10", "ثبت  F2", &Editor::BitBtn10Click},
    {"BitBtn9", "انصراف  Esc", &Editor::BitBtn9Click},
    {"BitBtn3", "ثبت چك وارده    F8", &Editor::BitBtn3Click},
    {"BitBtn8", "ثبت حواله دريافتي F10", &Editor::BitBtn8Click},
    {"BitBtn12", "اصلاح سطرجاري F4", &Editor::BitBtn12Click},
    {"BitBtn4", "حذف سطر جاري   F5", &Editor::BitBtn4Click},
    {"BitBtn2", "ثبت سند  F2 ", &Editor::BitBtn2Click},
    {"Gardesh_BTN", "صورت حساب", &Editor::Gardesh_BTNClick},
    {"btnPicScan", "بایگانی اسناد", &Editor::btnPicScanClick},
};

// Code boxes whose Ctrl+= or keypad + opens a picker.
const struct {
    const char *box;
    void (Editor::*open)();
} kPickKeys[] = {
    {"cod_n", &Editor::BitBtn1Click},         {"Percode_EDT", &Editor::BitBtn13Click}, {"edtKol", &Editor::BitBtn16Click},
    {"edtMoein", &Editor::BitBtn16Click},     {"Coffer_edt", &Editor::Coffer_btnClick}, {"cod_b", &Editor::BitBtn11Click},
};

// Captions shown and hidden with their controls by the controller's map.
const struct {
    const char *name, *text;
} kCaptions[] = {
    {"Num_lbl", "شماره دوم :"}, {"label150", "پول ارزي:"}, {"Label50", "قيمت ارز :"}, {"Label9", "مبلغ ارزي"},
};

constexpr int kLineColumns = 8;

}

using namespace receipt_editor_view;

Tdar_sForm::Tdar_sForm(Tdar_s &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("dar_s"));
    setWindowTitle(QStringLiteral("            صدور سند دريافتي       "));
    setLayoutDirection(Qt::RightToLeft);
    resize(1022, 720);
    for (const Box &b : kBoxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setMaxLength(b.length);
        named_.insert(e->objectName(), e);
    }
    for (const auto &l : kLabels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        named_.insert(label->objectName(), label);
    }
    for (const auto &l : kCaptions) {
        auto *label = new QLabel(QString::fromUtf8(l.text), this);
        label->setObjectName(QString::fromLatin1(l.name));
        named_.insert(label->objectName(), label);
    }
    for (const auto &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        if (qstrcmp(b.caption, "...") == 0)
            button->setFocusPolicy(Qt::NoFocus);
        named_.insert(button->objectName(), button);
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this, [this, click] { act([this, click] { (controller.*click)(); }); });
    }
    const auto combo = [this](const char *name, bool editable) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(editable);
        if (editable)
            box->setInsertPolicy(QComboBox::NoInsert);
        named_.insert(box->objectName(), box);
        return box;
    };
    babat = combo("babat", true);
    babat->lineEdit()->setMaxLength(500);
    bank = combo("bank", true);
    bank->lineEdit()->setMaxLength(20);
    SHOBE = combo("SHOBE", true);
    sharhd = combo("sharhd", true);
    sharhd->lineEdit()->setMaxLength(500);
    DarTYP_cmb = combo("DarTYP_cmb", false);
    DarTYP_cmb->addItems({QStringLiteral("به صندوق"), QStringLiteral("به شخص"), QStringLiteral("به بانک ")});
    Arz_CMB = combo("Arz_CMB", false);
    auto *currency = new QCheckBox(QStringLiteral("ارزي"), this);
    currency->setObjectName(QStringLiteral("CheckBox1"));
    named_.insert(currency->objectName(), currency);

    const auto w = [this](const char *n) { return named(QString::fromLatin1(n)); };
    const auto row = [&](std::initializer_list<const char *> names) {
        auto *h = new QHBoxLayout;
        for (const char *n : names)
            h->addWidget(w(n), qobject_cast<QPushButton *>(w(n)) ? 0 : 1);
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
    auto *top = new QHBoxLayout;
    root->addLayout(top);

    // Header: payer, accounts, date, visitor, description, cash, discount, cash destination, currency.
    auto *g = new QGridLayout;
    const auto caption = [&](const char *text, int r, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), this), r, col); };
    caption("تاريخ :", 0, 0);
    g->addWidget(w("edit_date1"), 0, 1);
    caption("شماره سند :", 0, 2);
    auto *voucherNo = new QHBoxLayout;
    voucherNo->addWidget(w("Label2"));
    // The previous/next voucher of the list.
    QWidget *spin = makeSpinArrows(this, QStringLiteral("UpDown1"), [this] { act([this] { controller.UpDown1UpClick(); }); },
                                   [this] { act([this] { controller.UpDown1DownClick(); }); });
    named_.insert(spin->objectName(), spin);
    voucherNo->addWidget(spin);
    voucherNo->addStretch(1);
    g->addLayout(voucherNo, 0, 3);
    g->addWidget(w("Num_lbl"), 0, 4);
    g->addWidget(w("Num_edt"), 0, 5);
    caption("کد پرداخت کننده :", 1, 0);
    g->addLayout(row({"cod_n", "BitBtn1"}), 1, 1);
    g->addWidget(w("etaf2"), 1, 2);
    g->addWidget(w("n_dar"), 1, 3, 1, 3);
    auto *accounts = new QHBoxLayout;
    accounts->addWidget(new QLabel(QStringLiteral("کل / معين :"), this));
    accounts->addLayout(row({"edtKol", "edtMoein", "BitBtn16", "lbMoeinName"}));
    auto *coding = new QWidget(this);
    coding->setObjectName(QStringLiteral("pnl_hesabdari"));
    coding->setLayout(accounts);
    accounts->setContentsMargins(0, 0, 0, 0);
    named_.insert(coding->objectName(), coding);
    g->addWidget(coding, 2, 0, 1, 6);
    caption("ويزيتور :", 3, 0);
    g->addLayout(row({"Percode_EDT", "BitBtn13"}), 3, 1);
    g->addWidget(w("PerCode_LBL"), 3, 2, 1, 4);
    caption("بابت :", 4, 0);
    g->addLayout(row({"babat", "BitBtn15", "btnSaveSharh"}), 4, 1, 1, 5);
    caption("مبلغ نقدي :", 5, 0);
    g->addWidget(w("mab"), 5, 1);
    g->addWidget(w("Label3"), 5, 2, 1, 4);
    caption("تخفيف :", 6, 0);
    g->addWidget(w("takhfif"), 6, 1);
    g->addWidget(w("sharhtakhfif"), 6, 2, 1, 4);
    caption("دريافت :", 7, 0);
    g->addWidget(w("DarTYP_cmb"), 7, 1);
    g->addWidget(w("sandogh_lbl"), 7, 2);
    g->addLayout(row({"Coffer_edt", "Coffer_btn", "etaf2d"}), 7, 3);
    g->addWidget(w("Coffer_lbl"), 7, 4, 1, 2);
    g->addWidget(w("CheckBox1"), 8, 0);
    g->addLayout(row({"label150", "Arz_CMB"}), 8, 1);
    g->addLayout(row({"Label50", "ArzToRial", "Label140"}), 8, 2, 1, 2);
    g->addLayout(row({"Label9", "Dolar_Gey_EDT", "Label90", "Button1"}), 8, 4, 1, 2);
    top->addWidget(panel("Panel4", g), 3);

    // Invoices the voucher settles.
    auto *invoices = new QVBoxLayout;
    auto *number = new QFormLayout;
    number->addRow(QStringLiteral("شماره فاکتور فروش :"), w("numfact_edt"));
    for (const char *n : {"kharidarN_lbl", "dateN_lbl", "mabN_lbl", "takhn_lbl", "khalesN_lbl", "ezafatN_lbl"})
        number->addRow(w(n));
    invoices->addLayout(number);
    DBGridEh1 = new QTableWidget(0, 8, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("شماره فاکتور"), QStringLiteral("خريدار"), QStringLiteral("خريدار"),
                                          QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("تخفيف"),
                                          QStringLiteral("اضافات"), QStringLiteral("خالص")});
    DBGridEh1->setColumnHidden(1, true);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    named_.insert(DBGridEh1->objectName(), DBGridEh1);
    invoiceFooter = new QLabel(this);
    invoiceFooter->setObjectName(QStringLiteral("DBGridEh1_footer"));
    named_.insert(invoiceFooter->objectName(), invoiceFooter);
    auto *held = new QVBoxLayout;
    held->addWidget(DBGridEh1, 1);
    held->addWidget(invoiceFooter);
    held->addWidget(w("Btn_Select"));
    auto *heldPanel = panel("fact_temp_pnl", held);
    invoices->addWidget(heldPanel, 1);
    top->addWidget(panel("fact_pnl", invoices), 2);

    // Old-model cheque entry.
    auto *cheque = new QGridLayout;
    const auto at = [&](QGridLayout *grid, const char *text, int r, int col, QLayout *field) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), r, col);
        grid->addLayout(field, r, col + 1);
    };
    at(cheque, "تاريخ چك  ", 0, 0, row({"edit_date2"}));
    at(cheque, "شماره چك ", 0, 2, row({"num_chek"}));
    at(cheque, "شماره حساب ", 0, 4, row({"num_h"}));
    at(cheque, "نام بانك ", 1, 0, row({"bank", "insbank"}));
    at(cheque, "نام شعبه  ", 1, 2, row({"SHOBE", "insshobe"}));
    at(cheque, "مبلغ چك  ", 1, 4, row({"mab_1"}));
    at(cheque, "شرح چك ", 2, 0, row({"sharh"}));
    at(cheque, "شناسه صیاد", 2, 2, row({"saiad_number"}));
    at(cheque, "محل نگهداری", 2, 4, row({"keeping_Storage"}));
    cheque->addWidget(w("Label4"), 3, 0, 1, 3);
    cheque->addWidget(w("nchek"), 3, 3);
    cheque->addLayout(row({"BitBtn5", "BitBtn6"}), 3, 4, 1, 2);
    root->addWidget(panel("Panel1", cheque));

    // Transfer entry.
    auto *transfer = new QGridLayout;
    at(transfer, "تاريخ حواله", 0, 0, row({"edit_date3"}));
    at(transfer, "شماره حواله", 0, 2, row({"num"}));
    at(transfer, "كد بانك گيرنده", 0, 4, row({"cod_b", "BitBtn11"}));
    transfer->addWidget(w("ns"), 1, 0, 1, 2);
    transfer->addWidget(w("sh"), 1, 2, 1, 4);
    at(transfer, "مبلغ", 2, 0, row({"mab1"}));
    at(transfer, "توضيحات", 2, 2, row({"sharhd", "BitBtn14"}));
    transfer->addLayout(row({"BitBtn10", "BitBtn9"}), 2, 4, 1, 2);
    root->addWidget(panel("Panel01", transfer));

    edit_p = new QTableWidget(1, kLineColumns, this);
    edit_p->setObjectName(QStringLiteral("edit_p"));
    edit_p->verticalHeader()->hide();
    edit_p->setSelectionBehavior(QAbstractItemView::SelectRows);
    edit_p->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edit_p->horizontalHeader()->setStretchLastSection(true);
    for (int col = 0; const int width : {92, 104, 105, 151, 127, 97, 57, 43})
        edit_p->setColumnWidth(col++, width);
    named_.insert(edit_p->objectName(), edit_p);
    root->addWidget(edit_p, 1);

    // The line buttons.
    auto *cardButton = new QPushButton(QStringLiteral("ثبت  کارت خوان"), this);
    cardButton->setObjectName(QStringLiteral("btn_showPanelCardKhan"));
    named_.insert(cardButton->objectName(), cardButton);
    cardMenu_ = new QMenu(cardButton);
    QAction *device = cardMenu_->addAction(QStringLiteral("دستگاه کارت خوان"));
    device->setObjectName(QStringLiteral("NFromDeviceKartKhan"));
    QAction *byHand = cardMenu_->addAction(QStringLiteral("بانک کارت خوان"));
    byHand->setObjectName(QStringLiteral("NFromBankKartKhan"));
    cardButton->setMenu(cardMenu_);
    connect(device, &QAction::triggered, this, [this] { act([this] { controller.NFromDeviceKartKhanClick(); }); });
    connect(byHand, &QAction::triggered, this, [this] { act([this] { controller.NFromBankKartKhanClick(); }); });
    auto *lineButtons = new QHBoxLayout;
    for (const char *n : {"BitBtn3", "BitBtn8"})
        lineButtons->addWidget(w(n));
    lineButtons->addWidget(cardButton);
    for (const char *n : {"BitBtn12", "BitBtn4"})
        lineButtons->addWidget(w(n));
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setLayout(lineButtons);
    named_.insert(bar->objectName(), bar);
    root->addWidget(bar);

    auto *t = new QGridLayout;
    t->addWidget(new QLabel(QStringLiteral("جمع پرداختي"), this), 0, 0);
    t->addWidget(w("gamp"), 0, 1);
    t->addWidget(w("g_fa"), 0, 2, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("مانده ازقبل"), this), 1, 0);
    t->addWidget(w("mah"), 1, 1);
    t->addWidget(w("man"), 1, 2);
    t->addWidget(new QLabel(QStringLiteral("مانده فعلي"), this), 1, 3);
    t->addWidget(w("manh"), 1, 4);
    t->addWidget(w("mand"), 1, 5);
    t->addWidget(new QLabel(QStringLiteral("  راس گيري سند                  روز"), this), 2, 0);
    t->addWidget(w("Panel26"), 2, 1);
    t->addWidget(w("pnltedad"), 2, 2);
    root->addWidget(panel("Panel10", t));

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    for (const char *n : {"BitBtn2", "Gardesh_BTN", "btnPicScan"})
        buttons->addWidget(w(n));
    auto *exit = new QPushButton(QStringLiteral("خروج       Esc"), this);
    exit->setObjectName(QStringLiteral("BitBtn7"));
    named_.insert(exit->objectName(), exit);
    buttons->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });

    // Typing goes into the fields at once; leaving a box runs its step.
    for (const Box &b : kBoxes) {
        auto *e = qobject_cast<QLineEdit *>(w(b.name));
        const auto field = b.field;
        connect(e, &QLineEdit::textEdited, this, [this, e, field] { controller.*field = e->text(); });
        if (b.onExit) {
            const auto step = b.onExit;
            connect(e, &QLineEdit::editingFinished, this, [this, step] { act([this, step] { step(controller); }); });
        }
        e->installEventFilter(this);
    }
    connect(qobject_cast<QLineEdit *>(w("numfact_edt")), &QLineEdit::textEdited, this, [this] { controller.numfact_edtChange(); });
    // These boxes take Enter themselves: it ends their editing (running their step) and the focus
    // stays, so the next sales invoice can be typed and a scanner's Enter after a Sayad id is harmless.
    for (const char *box : {"Coffer_edt", "ArzToRial", "Dolar_Gey_EDT", "numfact_edt", "saiad_number", "keeping_Storage"})
        keepEnter(w(box));
    connect(babat, &QComboBox::currentTextChanged, this, [this](const QString &text) { controller.babat = text; });
    connect(bank->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.bankExit(); }); });
    connect(SHOBE->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.SHOBEExit(); }); });
    connect(sharhd->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { controller.sharhdExit(); }); });
    connect(DarTYP_cmb, &QComboBox::activated, this, [this](int i) {
        act([this, i] {
            controller.DarTYP_cmb = i;
            controller.DarTYP_cmbChange();
        });
    });
    connect(Arz_CMB, &QComboBox::activated, this, [this](int) {
        act([this] {
            controller.Arz_CMB = Arz_CMB->currentText();
            controller.Arz_CMBChange();
            controller.Arz_CMBExit();
        });
    });
    connect(currency, &QCheckBox::clicked, this, [this](bool on) {
        act([this, on] {
            controller.CheckBox1 = on;
            controller.CheckBox1Click();
        });
    });
    connect(edit_p, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0)
            controller.edit_p_row = r + 1;
    });
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0)
            controller.Qry_Fact_row = r;
    });
    for (const auto &p : kPickKeys) {
        const auto open = p.open;
        pickKeys_.insert(w(p.box), [this, open] { act([this, open] { (controller.*open)(); }); });
    }
    const auto list = [this](QComboBox *box, void (Tdar_s::*open)()) {
        pickKeys_.insert(box->lineEdit(), [this, open] { act([this, open] { (controller.*open)(); }); });
        box->lineEdit()->installEventFilter(this);
    };
    list(bank, &Tdar_s::insbankClick);
    list(SHOBE, &Tdar_s::insshobeClick);
    list(sharhd, &Tdar_s::BitBtn14Click);
    list(babat, &Tdar_s::BitBtn15Click);

    // The form's keys: F2 and Esc go to the open panel first.
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
        bindKey(key, [this, key] { act([this, key] { controller.FormKeyDown(key); }); });
    bindKey(Qt::Key_Escape, [this] {
        if (controller.shown(QStringLiteral("Panel1")) || controller.shown(QStringLiteral("Panel01")))
            act([this] { controller.FormKeyDown(Qt::Key_Escape); });
        else
            leave();
    });
    // Up and Down move between the boxes; the grids and the drop-down lists keep their own arrows.
    CtrlSOpensLayoutSettings = true;
    for (QWidget *box : std::as_const(named_))
        if (qobject_cast<QLineEdit *>(box)) {
            bindWidgetKey(box, Qt::Key_Down, [this] { focusNextPrevChild(true); });
            bindWidgetKey(box, Qt::Key_Up, [this] { focusNextPrevChild(false); });
        }
    // The entry panels wait until a line is entered.
    controller.setShown(QStringLiteral("Panel1"), false);
    controller.setShown(QStringLiteral("Panel01"), false);
    controller.refreshView = [this] { refresh(); };
}

Tdar_sForm::~Tdar_sForm()
{
    // Leaving a box while the window goes must not reach controls already gone.
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    for (QComboBox *box : {babat, bank, SHOBE, sharhd})
        disconnect(box->lineEdit(), nullptr, this, nullptr);
    controller.refreshView = nullptr;
}

bool Tdar_sForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !busy_) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        const bool pickKey = (keypad && key->key() == Qt::Key_Plus) || ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Equal);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (pickKey)
            if (auto it = pickKeys_.constFind(widget); it != pickKeys_.constEnd()) {
                const auto open = it.value();
                open();
                return true;
            }
        if (widget == named(QStringLiteral("mab")) && keypad && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            const bool plus = key->key() == Qt::Key_Plus;
            act([this, plus] {
                controller.amountKey(controller.mab, plus);
                controller.mabChange();
            });
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

void Tdar_sForm::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    if (linesWidth_ == 0)
        return;
    FormLayouts::shareWidthChange(edit_p, edit_p->width() - linesWidth_);
    linesWidth_ = edit_p->width();
}

void Tdar_sForm::takeInput()
{
    for (const Box &b : kBoxes)
        controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    controller.babat = babat->currentText();
    controller.bank = bank->currentText();
    controller.SHOBE = SHOBE->currentText();
    controller.sharhd = sharhd->currentText();
}

void Tdar_sForm::act(const std::function<void()> &step)
{
    // A refresh moving the focus ends another box's edit: that exit waits for the next action.
    if (busy_)
        return;
    const QScopedValueRollback guard(busy_, true);
    takeInput();
    // The controller knows where the focus is, and a step that moves it is followed.
    const QString before = focusedName();
    controller.focused = before;
    step();
    refresh();
    if (controller.focused != before)
        if (QWidget *f = named(controller.focused); f && f->isVisible() && f->isEnabled())
            f->setFocus();
}

QString Tdar_sForm::focusedName() const
{
    for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (named_.value(f->objectName()) == f)
            return f->objectName();
    return {};
}

void Tdar_sForm::leave()
{
    if (busy_)
        return;
    // The exit asks the save question only while something is unsaved; Cancel, or a refused
    // save, keeps the window.
    const bool asks = !controller.test_save && controller.enabled(QStringLiteral("BitBtn2"));
    act([this] { controller.BitBtn7Click(); });
    if (!asks || controller.test_save)
        close();
}

void Tdar_sForm::FormShow()
{
    // The user's saved layout of the window, once.
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    linesWidth_ = edit_p->width();
    controller.FormShow();
    refresh();
    if (QWidget *f = named(controller.focused); f && f->isVisible() && f->isEnabled())
        f->setFocus();
}

void Tdar_sForm::refreshLines()
{
    const DarLines &lines = controller.edit_p;
    const QSignalBlocker blocker(edit_p);
    edit_p->setRowCount(std::max(1, lines.RowCount() - 1));
    QStringList titles;
    for (int col = 0; col < kLineColumns; ++col)
        titles << lines.cell(col, 0);
    edit_p->setHorizontalHeaderLabels(titles);
    for (int r = 1; r < lines.RowCount(); ++r)
        for (int col = 0; col < kLineColumns; ++col)
            edit_p->setItem(r - 1, col, new QTableWidgetItem(lines.cell(col, r)));
    const int current = std::clamp(controller.edit_p_row, 1, std::max(1, lines.RowCount() - 1));
    edit_p->setCurrentCell(current - 1, 0);
}

void Tdar_sForm::refreshInvoices()
{
    const QList<Tdar_s::FactRow> rows = controller.Qry_Fact();
    const QSignalBlocker blocker(DBGridEh1);
    DBGridEh1->setRowCount(int(rows.size()));
    Money gross, discount, additions, net;
    for (int r = 0; r < rows.size(); ++r) {
        const Tdar_s::FactRow &f = rows[r];
        const QStringList cells{QString::number(f.numfact), QString::number(f.codename), f.name_m, f.date1, f.mabkol.toString(),
                                f.takh.toString(), f.ezaf.toString(), f.par.toString()};
        for (int col = 0; col < cells.size(); ++col)
            DBGridEh1->setItem(r, col, new QTableWidgetItem(cells[col]));
        gross += f.mabkol;
        discount += f.takh;
        additions += f.ezaf;
        net += f.par;
    }
    if (!rows.isEmpty())
        DBGridEh1->setCurrentCell(std::clamp(controller.Qry_Fact_row, 0, int(rows.size()) - 1), 0);
    invoiceFooter->setText(QStringLiteral("%1 فاکتور   مبلغ %2   تخفيف %3   اضافات %4   خالص %5")
                               .arg(rows.size())
                               .arg(gross.toString(), discount.toString(), additions.toString(), net.toString()));
}

void Tdar_sForm::refresh()
{
    for (const Box &b : kBoxes) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)));
        if (e->text() != controller.*b.field)
            e->setText(controller.*b.field);
    }
    for (const auto &l : kLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    editkeys::refill(babat, controller.babatItems, controller.babat);
    editkeys::refill(bank, controller.bankItems, controller.bank);
    editkeys::refill(SHOBE, controller.shobeItems, controller.SHOBE);
    editkeys::refill(sharhd, controller.sharhdItems, controller.sharhd);
    editkeys::refill(Arz_CMB, controller.arzItems, controller.Arz_CMB);
    {
        const QSignalBlocker blocker(DarTYP_cmb);
        DarTYP_cmb->setCurrentIndex(controller.DarTYP_cmb);
    }
    qobject_cast<QCheckBox *>(named(QStringLiteral("CheckBox1")))->setChecked(controller.CheckBox1);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    WaitingForms::hold(named(QStringLiteral("Gardesh_BTN")), QStringLiteral("Tkol"));
    WaitingForms::hold(named(QStringLiteral("btnPicScan")), QStringLiteral("TScan_List_FRM"));
    // The rate in figures goes with the rate box.
    named(QStringLiteral("Label140"))->setVisible(controller.shown(QStringLiteral("ArzToRial")));
    for (QAction *a : cardMenu_->actions()) {
        a->setVisible(controller.shown(a->objectName()));
        a->setEnabled(controller.enabled(a->objectName()));
    }
    named(QStringLiteral("fact_temp_pnl"))->setVisible(controller.shown(QStringLiteral("fact_pnl")));
    refreshLines();
    refreshInvoices();
}
