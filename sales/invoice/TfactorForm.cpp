#include "sales/invoice/TfactorForm.h"
#include "sales/saving/TpnlparForm.h"
#include "sales/additions/InvoicePanels.h"
#include "sales/additions/LineFigures.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/Pickers.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/factor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QStringList kAmountColumns = {QStringLiteral("gey"),        QStringLiteral("mabkol"),      QStringLiteral("khales"),
                                    QStringLiteral("takhmab"),    QStringLiteral("maliatcost"), QStringLiteral("maliatcosta"),
                                    QStringLiteral("mab_total")};

// The lines and, after them, the new-line row on which a new line is entered (the grid's appended
// empty record). Its cells are empty and it reads as line 0, the controller's "new line".
class InvoiceLinesModel final : public LineFiguresModel {
public:
    using LineFiguresModel::LineFiguresModel;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : LineFiguresModel::rowCount(parent) + 1;
    }
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override
    {
        if (item.isValid() && item.row() == newLineRow())
            return {};
        return LineFiguresModel::data(item, role);
    }
    int newLineRow() const { return LineFiguresModel::rowCount(); }
};

}

TfactorForm::TfactorForm(Tfactor &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("factor"));
    CtrlSOpensLayoutSettings = true;
    setWindowTitle(QStringLiteral("فاکتور فروش"));
    setLayoutDirection(Qt::RightToLeft);
    setMinimumSize(1024, 724);
    auto *root = new QVBoxLayout(this);
    auto *Form_pnl = new QWidget(this);
    named_.insert(QStringLiteral("Form_pnl"), Form_pnl);
    root->addWidget(Form_pnl);
    auto *main = new QVBoxLayout(Form_pnl);
    root->setContentsMargins(6, 6, 6, 6);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(4);

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), e);
        return e;
    };
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), l);
        return l;
    };

    auto *header = new QGroupBox(this);
    auto *grid = new QGridLayout(header);
    Label3 = label("Label3");
    Nuser_lbl = label("Nuser_lbl");
    numfactor = edit("numfactor");
    Shseri_edt = edit("Shseri_edt");
    seri_edt = edit("seri_edt");
    numfactorold = label("numfactorold");
    edit_date = edit("edit_date");
    edit_date->setInputMask(QStringLiteral("9999/99/99"));
    cod_n = edit("cod_n");
    n_dar = label("n_dar");
    lblakhrainfactor = label("lblakhrainfactor");
    sath_lbl = label("sath_lbl");
    clubMember_lbl = label("clubMember_lbl");
    etebar = label("etebar");
    CH1 = new QCheckBox(QStringLiteral("مانده بدون احتساب این فاکتور"), this);
    named_.insert(QStringLiteral("CH1"), CH1);
    mah = label("mah");
    man = label("man");
    ManCHECK_lbl = label("ManCHECK_lbl");
    Barcode = edit("Barcode");
    // Three rows of fields, six places to a row. The buyer's level, club and credit carry their
    // own captions in their texts.
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(4);
    auto *balance = new QWidget(this);
    auto *balanceRow = new QHBoxLayout(balance);
    balanceRow->setContentsMargins(0, 0, 0, 0);
    balanceRow->addWidget(man);
    balanceRow->addWidget(mah);
    balanceRow->addSpacing(12);
    balanceRow->addWidget(CH1);
    const struct {
        const char *caption;
        QWidget *w;
        int row, column, span;
        QWidget *shownBy = nullptr;
    } fields[] = {{"شماره فاکتور", numfactor, 0, 0, 1}, {"سري", Shseri_edt, 0, 1, 1},
                  {"شمارنده", seri_edt, 0, 2, 1},      {"تاريخ", edit_date, 0, 3, 1},
                  {"وضعيت", numfactorold, 0, 4, 1},    {"کاربر", Nuser_lbl, 0, 5, 1},
                  {"کد خريدار", cod_n, 1, 0, 1},       {"نام خريدار", n_dar, 1, 1, 2},
                  {"آخرين فاکتور", lblakhrainfactor, 1, 3, 1}, {"", sath_lbl, 1, 4, 1},
                  {"", clubMember_lbl, 1, 5, 1}, {"بارکد", Barcode, 2, 0, 2},
                  {"مانده", balance, 2, 2, 2, man},   {"چک", ManCHECK_lbl, 2, 4, 1},
                  {"", etebar, 2, 5, 1}};
    for (const auto &f : fields)
        grid->addWidget(captioned(QString::fromUtf8(f.caption), f.w, f.shownBy), f.row, f.column, 1, f.span);
    for (int column = 0; column < 6; ++column)
        grid->setColumnStretch(column, 1);
    main->addWidget(header);

    // The book trade's discount kind for new lines (shown in that trade only).
    bookDiscount = new QWidget(this);
    bookDiscount->setObjectName(QStringLiteral("bookDiscount"));
    auto *bookRow = new QHBoxLayout(bookDiscount);
    bookRow->setContentsMargins(0, 0, 0, 0);
    bookRow->addWidget(new QLabel(QStringLiteral("درصد تخفيف"), this));
    rb4 = new QRadioButton(QStringLiteral("بدون تخفيف"), this);
    rb1 = new QRadioButton(QStringLiteral("نقدي"), this);
    rb2 = new QRadioButton(QStringLiteral("مدت دار"), this);
    rb3 = new QRadioButton(QStringLiteral("ثابت"), this);
    takhsabet = edit("takhsabet");
    takhsabet->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), takhsabet));
    const QPair<QRadioButton *, int> kinds[] = {{rb4, 0}, {rb1, 1}, {rb2, 2}, {rb3, 3}};
    for (const auto &[button, kind] : kinds) {
        button->setObjectName(QStringLiteral("rb%1").arg(kind == 0 ? 4 : kind));
        bookRow->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] {
            gather();
            controller.bookDiscountKind = kind;
            controller.rb3Click();
            refresh();
        });
    }
    bookRow->addWidget(takhsabet);
    bookRow->addStretch(1);
    main->addWidget(bookDiscount);

    FactorDTL_qry = new InvoiceLinesModel(this);
    FactorDTL_dbg = new QTableView(this);
    FactorDTL_dbg->setObjectName(QStringLiteral("FactorDTL_dbg"));
    named_.insert(FactorDTL_dbg->objectName(), FactorDTL_dbg);
    FactorDTL_dbg->setModel(FactorDTL_qry);
    FactorDTL_dbg->verticalHeader()->hide();
    // The header's own floor is the font's widest glyph, which the Persian face makes 90 pixels
    // and more: every column would be that wide.
    FactorDTL_dbg->horizontalHeader()->setMinimumSectionSize(40);
    // The line buttons stand beside the grid, so the grid keeps the height for its lines.
    auto *linesRow = new QHBoxLayout;
    auto *beside = new QVBoxLayout;
    linesRow->addWidget(FactorDTL_dbg, 1);
    linesRow->addLayout(beside);
    main->addLayout(linesRow, 1);
    bindLineMenu(main, beside);

    auto *totals = new QGroupBox(this);
    auto *tgrid = new QGridLayout(totals);
    tedad = label("tedad");
    mabkol = label("mabkol");
    takhfif = label("takhfif");
    TakhfifCost_edt = edit("TakhfifCost_edt");
    avarez = label("avarez");
    edtkeraye = edit("edtkeraye");
    gabelpardakht = label("gabelpardakht");
    dar_n = edit("dar_n");
    mand = label("mand");
    manh = label("manh");
    mah_g = label("mah_g");
    This_edt = label("This_edt");
    lbl_mah_mandeh_fact = label("lbl_mah_mandeh_fact");
    g_d = label("g_d");
    // The additions total with the automatic-additions box (no caption) and the editor's button.
    auto *additions = new QWidget(this);
    auto *additionsRow = new QHBoxLayout(additions);
    additionsRow->setContentsMargins(0, 0, 0, 0);
    ezafat_ch = new QCheckBox(this);
    ezafat_ch->setObjectName(QStringLiteral("ezafat_ch"));
    ezafat_ch->setToolTip(QStringLiteral("ثبت اتومات اضافات بدون  نمايش پيغام"));
    avarez_btn = new QPushButton(QStringLiteral("..."), this);
    avarez_btn->setObjectName(QStringLiteral("avarez_btn"));
    for (QWidget *w : {static_cast<QWidget *>(ezafat_ch), static_cast<QWidget *>(avarez_btn)})
        named_.insert(w->objectName(), w);
    additionsRow->addWidget(avarez);
    additionsRow->addWidget(ezafat_ch);
    additionsRow->addWidget(avarez_btn);
    modat_edt = edit("modat_edt");
    auto *thisInvoice = new QWidget(this);
    auto *thisRow = new QHBoxLayout(thisInvoice);
    thisRow->setContentsMargins(0, 0, 0, 0);
    thisRow->addWidget(This_edt);
    thisRow->addWidget(lbl_mah_mandeh_fact);
    // Amounts, then what is paid, then the balances; each figure right beside its caption.
    const struct {
        const char *caption;
        QWidget *w;
        QWidget *shownBy = nullptr;
    } cells[] = {{"تعداد", tedad},         {"جمع کل", mabkol},       {"تخفيف", takhfif},
                 {"تخفيف / F9 درصد", TakhfifCost_edt}, {"اضافات", additions, avarez},
                 {"کرايه حمل", edtkeraye}, {"قابل پرداخت", gabelpardakht}, {"دریافت نقدی", dar_n},
                 {"دريافتي", g_d},         {"مدت", modat_edt},       {"مانده", mand},
                 {"وضعيت مانده", manh},    {"وضعيت کل", mah_g},      {"مانده این فاکتور", thisInvoice, This_edt}};
    tgrid->setContentsMargins(6, 4, 6, 4);
    tgrid->setVerticalSpacing(2);
    int i = 0;
    for (const auto &cell : cells) {
        if (auto *box = qobject_cast<QLineEdit *>(cell.w))
            box->setMaximumWidth(140);
        tgrid->addWidget(captioned(QString::fromUtf8(cell.caption), cell.w, cell.shownBy), i / 5, i % 5);
        ++i;
    }
    main->addWidget(totals);

    auto *buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("F2  ذخيره"), this);
    BitBtn1 = new QPushButton(QStringLiteral("F4  جــديد"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F3  بازبيني"), this);
    BitBtn5 = new QPushButton(QStringLiteral("خروج Esc"), this);
    const QPair<const char *, QPushButton *> named[] = {{"BitBtn2", BitBtn2}, {"BitBtn1", BitBtn1},
                                                         {"BitBtn3", BitBtn3}, {"BitBtn5", BitBtn5}};
    for (const auto &[name, b] : named) {
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), b);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    // Delete (F6).
    Button1 = new QPushButton(QStringLiteral("حــذف  F6"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    named_.insert(QStringLiteral("Button1"), Button1);
    buttons->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { gather(); controller.Button1Click(); refresh(); });
    bindKey(Qt::Key_F6, [this] { gather(); controller.Button1Click(); refresh(); });
    // The tax system's state, then the company, close the row.
    lbl_moadian_desc = new QLabel(this);
    lbl_moadian_desc->setObjectName(QStringLiteral("lbl_moadian_desc"));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { controller.BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { controller.BitBtn3Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { gather(); controller.BitBtn5Click(); });
    // The payment panel over the main panel; F2 and Esc act on it while it is shown.
    auto *payment = new TpnlparForm(controller, this);
    root->addWidget(payment);
    named_.insert(QStringLiteral("pnlpar"), payment);
    // The rounding and quick quantity panels; F2 and Esc reach their buttons while shown.
    roundPanel = new RoundPanel(controller, this);
    changeValuePanel = new ChangeValuePanel(controller, this);
    root->addWidget(roundPanel);
    root->addWidget(changeValuePanel);
    named_.insert(roundPanel->objectName(), roundPanel);
    named_.insert(changeValuePanel->objectName(), changeValuePanel);
    named_.insert(QStringLiteral("edt_mab_round"), roundPanel->edt_mab_round);
    named_.insert(QStringLiteral("Value_EDT"), changeValuePanel->Value_EDT);
    btn_round_factor_base_ezafat = new QPushButton(QStringLiteral("رند فاکتور"), this);
    btn_round_factor_base_ezafat->setObjectName(QStringLiteral("btn_round_factor_base_ezafat"));
    named_.insert(btn_round_factor_base_ezafat->objectName(), btn_round_factor_base_ezafat);
    buttons->addWidget(btn_round_factor_base_ezafat);
    connect(btn_round_factor_base_ezafat, &QPushButton::clicked, this, [this] {
        gather();
        controller.btn_round_factor_base_ezafatClick();
        refresh();
    });
    // The profit dialog (F8) and the marketers editor.
    for (const auto &[name, caption] : {std::pair{"BitBtn9", "سود  F8"}, std::pair{"Visitors_BTN", "ويزيتورها"}}) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(b->objectName(), b);
        buttons->addWidget(b);
        const bool profit = QByteArray(name) == "BitBtn9";
        connect(b, &QPushButton::clicked, this, [this, profit] {
            gather();
            if (profit)
                controller.BitBtn9Click();
            else
                controller.Visitors_BTNClick();
            refresh();
        });
    }
    buttons->addStretch(1);
    buttons->addWidget(lbl_moadian_desc);
    buttons->addWidget(Label3);
    bindKey(Qt::Key_F8, [this] {
        gather();
        controller.BitBtn9Click();
        refresh();
    });
    const auto panelKey = [this](int key) { return roundPanel->key(key) || changeValuePanel->key(key); };
    const auto panelOpen = [this] { return controller.shown(QStringLiteral("pnlpar")); };
    connect(BitBtn2, &QPushButton::clicked, this, [this] { gather(); controller.BitBtn2Click(); });
    bindKey(Qt::Key_F2, [this, payment, panelOpen, panelKey] {
        gather();
        if (panelKey(Qt::Key_F2))
            return;
        if (panelOpen()) {
            payment->gather();
            controller.sabtClick();
        } else {
            controller.BitBtn2Click();
        }
    });
    bindKey(Qt::Key_F4, [this] { gather(); controller.BitBtn1Click(); });
    bindKey(Qt::Key_F3, [this] { gather(); controller.BitBtn3Click(); });
    bindKey(Qt::Key_Escape, [this, panelOpen, panelKey] {
        gather();
        if (panelKey(Qt::Key_Escape))
            return;
        if (panelOpen())
            controller.exitpnlClick();
        else
            controller.BitBtn5Click();
    });
    bindWidgetKey(TakhfifCost_edt, Qt::Key_F9, [this] {
        gather();
        controller.TakhfifCost_edtF9();
        refresh();
    });
    bindEnter(Barcode, [this] {
        gather();
        controller.BarcodeKeyEnter();
    });
    // F12 in the barcode box: the quick quantity change of the current line.
    bindWidgetKey(Barcode, Qt::Key_F12, [this] {
        gather();
        const QModelIndex at = FactorDTL_dbg->currentIndex();
        controller.BarcodeF12(at.isValid() ? FactorDTL_qry->record(at.row()).value(QStringLiteral("id")).toInt() : 0);
        refresh();
    });
    bindPicker(cod_n, PickKind::Person, n_dar, [this] {
        gather();
        controller.cod_nChange();
        controller.cod_nExit();
    });
    connect(cod_n, &QLineEdit::textEdited, this, [this] { controller.cod_nChange(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == cod_n) {
            gather();
            controller.cod_nEnter();
        }
        // The line grid: pale yellow (DFFBFF, blue-green-red) while it has the focus, white after.
        if (now == FactorDTL_dbg && old != FactorDTL_dbg) {
            controller.FactorDTL_dbgEnter();
            FactorDTL_dbg->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 251, 223); }"));
        } else if (old == FactorDTL_dbg && now != FactorDTL_dbg) {
            controller.FactorDTL_dbgExit();
            FactorDTL_dbg->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
        }
    });
    connect(cod_n, &QLineEdit::editingFinished, this, [this] { gather(); controller.cod_nExit(); });
    connect(numfactor, &QLineEdit::editingFinished, this, [this] { gather(); controller.numfactorExit(); });
    connect(Shseri_edt, &QLineEdit::editingFinished, this, [this] { gather(); controller.Shseri_edtExit(); });
    connect(seri_edt, &QLineEdit::textEdited, this, [this] { controller.seri_edtChange(); });
    connect(seri_edt, &QLineEdit::editingFinished, this, [this] { gather(); controller.seri_edtExit(); });
    connect(edit_date, &QLineEdit::textEdited, this, [this] { controller.edit_dateChange(); });
    connect(edit_date, &QLineEdit::editingFinished, this, [this] { gather(); controller.edit_dateExit(); });
    for (QLineEdit *amount : {edtkeraye, dar_n})
        connect(amount, &QLineEdit::editingFinished, this, [this] { gather(); controller.man_man(); refresh(); });
    connect(TakhfifCost_edt, &QLineEdit::textEdited, this, [this] { gather(); controller.TakhfifCost_edtChange(); refresh(); });
    connect(TakhfifCost_edt, &QLineEdit::editingFinished, this, [this] { gather(); controller.TakhfifCost_edtExit(); refresh(); });
    connect(CH1, &QCheckBox::clicked, this, [this] { gather(); controller.CH1Click(); });
    connect(ezafat_ch, &QCheckBox::clicked, this, [this] {
        gather();
        controller.ezafat_chClick();
        refresh();
    });
    connect(avarez_btn, &QPushButton::clicked, this, [this] {
        gather();
        controller.avarez_btnClick();
        refresh();
    });
    connect(FactorDTL_dbg, &QTableView::doubleClicked, this, [this](const QModelIndex &at) {
        gather();
        controller.currentLine = FactorDTL_qry->record(at.row()).value(QStringLiteral("id")).toInt();
        controller.FactorDTL_dbgDblClick();
    });
    connect(&controller, &Tfactor::changed, this, &TfactorForm::refresh);
    connect(&controller, &Tfactor::finished, this, [this] { closing_ = true; close(); });
    refresh();
}

TfactorForm::~TfactorForm()
{
    // Going away moves the focus out of a box: its exit must not refresh a window half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&controller, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void TfactorForm::FormShow()
{
    controller.FormShow();
    refresh();
    // The user's layout of the form and its lines grid.
    layoutShown_ = RestoreLayoutShownColumns(this, FactorDTL_dbg->objectName());
    refresh();
}

void TfactorForm::gather()
{
    Tfactor &c = controller;
    c.numfactor = numfactor->text();
    c.Shseri_edt = Shseri_edt->text();
    c.seri_edt = seri_edt->text();
    c.edit_date = edit_date->text();
    c.cod_n = cod_n->text();
    c.Barcode = Barcode->text();
    c.TakhfifCost_edt = TakhfifCost_edt->text();
    c.edtkeraye = edtkeraye->text();
    c.dar_n = dar_n->text();
    c.modat_edt = modat_edt->text();
    c.CH1 = CH1->isChecked();
    c.ezafat_ch = ezafat_ch->isChecked();
    c.takhsabet = takhsabet->text();
    gatherStrips();
}

void TfactorForm::refresh()
{
    const Tfactor &c = controller;
    const QPair<QLineEdit *, QString> edits[] = {{numfactor, c.numfactor}, {Shseri_edt, c.Shseri_edt},
                                                  {seri_edt, c.seri_edt},   {edit_date, c.edit_date},
                                                  {cod_n, c.cod_n},         {Barcode, c.Barcode},
                                                  {TakhfifCost_edt, c.TakhfifCost_edt}, {edtkeraye, c.edtkeraye},
                                                  {dar_n, c.dar_n},         {takhsabet, c.takhsabet},
                                                  {modat_edt, c.modat_edt}};
    for (const auto &[e, text] : edits)
        if (e->text() != text)
            e->setText(text);
    const QPair<QLabel *, QString> labels[] = {
        {n_dar, c.n_dar},     {mah, c.mah},         {man, c.man},         {ManCHECK_lbl, c.ManCHECK_lbl},
        {etebar, c.etebar},   {lblakhrainfactor, c.lblakhrainfactor}, {clubMember_lbl, c.clubMember_lbl},
        {sath_lbl, c.sath_lbl}, {tedad, c.tedad},   {mabkol, c.mabkol},   {takhfif, c.takhfif},
        {gabelpardakht, c.gabelpardakht}, {mand, c.mand}, {manh, c.manh}, {mah_g, c.mah_g},
        {This_edt, c.This_edt}, {lbl_mah_mandeh_fact, c.lbl_mah_mandeh_fact}, {numfactorold, c.numfactorold},
        {Label3, c.Label3},   {Nuser_lbl, c.Nuser_lbl}, {avarez, c.avarez}, {g_d, c.g_d}};
    for (const auto &[l, text] : labels)
        l->setText(text);
    CH1->setChecked(c.CH1);
    ezafat_ch->setChecked(c.ezafat_ch);
    bookDiscount->setVisible(session().SoftwareType == 6);
    for (QRadioButton *b : {rb4, rb1, rb2, rb3})
        b->setChecked(b == (c.bookDiscountKind == 0 ? rb4 : c.bookDiscountKind == 1 ? rb1 : c.bookDiscountKind == 2 ? rb2 : rb3));
    // Colour values are blue-green-red; a date fixed by a cheque that moved on takes C0DCC0.
    const auto rgbOf = [](int v) {
        return QStringLiteral("rgb(%1, %2, %3)").arg(v & 0xFF).arg((v >> 8) & 0xFF).arg((v >> 16) & 0xFF);
    };
    edit_date->setStyleSheet(c.edit_dateColor ? QStringLiteral("background-color: ") + rgbOf(c.edit_dateColor) : QString());
    lbl_moadian_desc->setText(c.lbl_moadian_desc);
    lbl_moadian_desc->setStyleSheet(QStringLiteral("color: ") + rgbOf(c.lbl_moadian_color));
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(c.shown(it.key()));
        it.value()->setEnabled(c.enabled(it.key()));
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            e->setReadOnly(c.readOnly(it.key()));
    }
    // A caption shows while its figure does.
    for (const auto &[pair, shownBy] : captionPairs_)
        pair->setVisible(!shownBy->isHidden());
    FactorDTL_qry->setQuery(FactorTables::linesQuery(), mainConnection());
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        static const QStringList visible = {QStringLiteral("id"), QStringLiteral("kalacode"), QStringLiteral("kalacomment"),
                                            QStringLiteral("meg"), QStringLiteral("gey"), QStringLiteral("takhdar"),
                                            QStringLiteral("mabkol"), QStringLiteral("khales"), QStringLiteral("anbarcode"),
                                            QStringLiteral("mab_total")};
        const bool taxColumn = name == QLatin1String("maliatcost") || name == QLatin1String("maliatcosta");
        // The user's saved layout shows or hides a column; else the design. The tax columns only with additions.
        FactorDTL_dbg->setColumnHidden(col, taxColumn ? !c.settingOn(30)
                                                      : layoutShown_.contains(name) ? !layoutShown_.value(name)
                                                                                    : !visible.contains(name));
    }
    // Numbers narrow, amounts wider, and the description takes the width the others leave.
    QHeaderView *header = FactorDTL_dbg->horizontalHeader();
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        if (name == QLatin1String("kalacomment"))
            header->setSectionResizeMode(col, QHeaderView::Stretch);
        else
            header->resizeSection(col, std::max(header->sectionSizeHint(col), kAmountColumns.contains(name) ? 100 : 64));
    }
    // Amounts in digit groups.
    QList<int> amounts;
    for (const QString &name : kAmountColumns)
        if (const int col = FactorDTL_qry->record().indexOf(name); col >= 0)
            amounts << col;
    showAmountColumns(FactorDTL_dbg, amounts);
    // The grid stands on the controller's current line; 0 is the new-line row below the others.
    const auto *linesModel = static_cast<const InvoiceLinesModel *>(FactorDTL_qry);
    int currentRow = linesModel->newLineRow();
    for (int row = 0; c.currentLine > 0 && row < linesModel->newLineRow(); ++row)
        if (FactorDTL_qry->record(row).value(QStringLiteral("id")).toInt() == c.currentLine) {
            currentRow = row;
            break;
        }
    FactorDTL_dbg->setCurrentIndex(FactorDTL_qry->index(currentRow, std::max(0, FactorDTL_qry->record().indexOf(QStringLiteral("id")))));
    static const QHash<QString, QString> titles = {
        {QStringLiteral("id"), QStringLiteral("رديف")},          {QStringLiteral("kalacode"), QStringLiteral("کد کالا")},
        {QStringLiteral("kalacomment"), QStringLiteral("شرح")},  {QStringLiteral("meg"), QStringLiteral("مقدار")},
        {QStringLiteral("gey"), QStringLiteral("قيمت")},         {QStringLiteral("takhdar"), QStringLiteral("درصد تخفيف")},
        {QStringLiteral("mabkol"), QStringLiteral("مبلغ کل")},   {QStringLiteral("khales"), QStringLiteral("خالص")},
        {QStringLiteral("anbarcode"), QStringLiteral("انبار")},  {QStringLiteral("maliatcost"), QStringLiteral("ماليات")},
        {QStringLiteral("maliatcosta"), QStringLiteral("عوارض")}, {QStringLiteral("mab_total"), QStringLiteral("مبلغ نهایی")}};
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        if (titles.contains(name))
            FactorDTL_qry->setHeaderData(col, Qt::Horizontal, titles.value(name));
    }
    refreshStrips();
    if (roundPanel)
        roundPanel->refresh();
    if (changeValuePanel)
        changeValuePanel->refresh();
    // The control the controller asked to focus takes the focus once; later refreshes leave the
    // focus where the person put it.
    if (!c.focused.isEmpty()) {
        if (QWidget *w = named_.value(c.focused); w && w->isVisible())
            w->setFocus();
        controller.focused.clear();
    }
}

bool TfactorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FactorDTL_dbg && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (gridKey(key->key(), key->modifiers()))
            return true;
        const QString typed = key->text();
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && typed.size() == 1 && typed.at(0).isLetter()) {
            gather();
            controller.KalaNamexTyped(typed);
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

QWidget *TfactorForm::captioned(const QString &caption, QWidget *w, QWidget *shownBy)
{
    auto *pair = new QWidget(this);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (!caption.isEmpty()) {
        auto *l = new QLabel(caption, pair);
        l->setBuddy(w);
        row->addWidget(l);
    }
    // A box without a width of its own widens with its place; a figure keeps its width beside
    // its caption (a number laid out left to right would otherwise drift to the far end).
    const bool widens = (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && w->maximumWidth() == QWIDGETSIZE_MAX;
    row->addWidget(w, widens ? 1 : 0);
    if (!widens)
        row->addStretch(1);
    captionPairs_.append(qMakePair(pair, shownBy ? shownBy : w));
    return pair;
}

bool TfactorForm::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int newLine = static_cast<const InvoiceLinesModel *>(FactorDTL_qry)->newLineRow();
    const int row = FactorDTL_dbg->currentIndex().row();
    const QSqlRecord line = FactorDTL_qry->record(row);
    const bool ctrl = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    // Numpad "+" or Ctrl with "=": the goods line editor on the current line (a new one on the
    // new-line row).
    if ((key == Qt::Key_Plus && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) || (key == Qt::Key_Equal && ctrl)) {
        gather();
        controller.currentLine = row >= 0 && row < newLine ? line.value(QStringLiteral("id")).toInt() : 0;
        controller.N1Click();
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on a goods or income line appends a line: the new-line row. Enter on a line without
    // goods and Down on the new-line row go on to the next field; Up on line 1 back.
    if ((enter && line.value(QStringLiteral("kalacode")).toInt() < 1) || (key == Qt::Key_Down && row >= newLine)) {
        focusNextChild();
        return true;
    }
    if (enter) {
        FactorDTL_dbg->setCurrentIndex(FactorDTL_qry->index(newLine, std::max(0, FactorDTL_dbg->currentIndex().column())));
        return true;
    }
    if (key == Qt::Key_Up && row == 0 && line.value(QStringLiteral("id")).toInt() == 1) {
        focusPreviousChild();
        return true;
    }
    return false;
}

void TfactorForm::closeEvent(QCloseEvent *event)
{
    if (!closing_) {
        gather();
        if (!controller.FormCloseQuery()) {
            event->ignore();
            return;
        }
        controller.FormClose();
    }
    TFirstForm::closeEvent(event);
}
