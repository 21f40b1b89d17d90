#include "parties/Form2.h"
#include "core/db/Settings.h"
#include "core/ui/Captions.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Lookups.h"
#include "core/ui/PictureDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "parties/DetailGrid.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonSave.h"
#include "parties/list_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TForm2> Form2;

namespace {

const QString kNotSaved = QStringLiteral("ثبت نشده");
const QString kDetailRowsUnread = QStringLiteral(
    "کاربر گرامي تلفن ها، اعتبار و مانده اول دوره اين شخص خوانده نشد؛ براي اينکه اطلاعات ثبت شده از بين نرود ثبت انجام نمي شود");
namespace rowsOf = PersonDetailRows;

QLineEdit *form2Edit(QWidget *parent, QFormLayout *layout, const char *name, const QString &caption)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    layout->addRow(Captions::shown(caption), e);
    return e;
}

QComboBox *form2Combo(QWidget *parent, QFormLayout *layout, const char *name, const QString &caption, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    layout->addRow(Captions::shown(caption), c);
    return c;
}

// A field with a small picker button beside it, in one row.
QToolButton *withPickButton(QWidget *parent, QFormLayout *layout, QWidget *field, const char *buttonName, const QString &caption)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    field->setParent(box);
    auto *button = new QToolButton(box);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("+"));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(field, 1);
    row->addWidget(button);
    layout->addRow(Captions::shown(caption), box);
    return button;
}

QLineEdit *pickEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox *pickCombo(const char *name)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    return c;
}

QString formMoneyText(Money m) { return TAmounts::vel1(m.toString(m.hasFraction() ? 4 : 0)); }

}

TForm2::TForm2(QWidget *parent) : TForm2Base(parent)
{
    Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("اطلاعات اشخاص"));
    auto *root = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    root->addWidget(tabs, 1);

    auto *first = new QWidget(tabs);
    tabs->addTab(first, QStringLiteral(" اطلاعات اشخاص F5"));
    auto *firstColumns = new QHBoxLayout(first);
    auto *f = new QFormLayout;
    firstColumns->addLayout(f, 1);
    code = new QLabel(kNotSaved, first);
    code->setObjectName(QStringLiteral("code"));
    f->addRow(QStringLiteral("کد ثبت شده"), code);
    edtcode = form2Edit(first, f, "edtcode", QStringLiteral("&کد شخص"));
    DBLookupListBox1 = form2Combo(first, f, "DBLookupListBox1", QStringLiteral("&گروه اشخاص"), false);
    edt_second_Code = form2Edit(first, f, "edt_second_Code", QStringLiteral("کد دوم شخص"));
    fname = form2Edit(first, f, "fname", QStringLiteral("نام"));
    editname = form2Edit(first, f, "editname", QStringLiteral("&نام خانوادگي"));
    dates = form2Edit(first, f, "dates", QStringLiteral("&تاريخ افتتاح حساب"));
    dates->setInputMask(QStringLiteral("9999/99/99"));
    Edit2 = form2Edit(first, f, "Edit2", QStringLiteral("نام شرکت"));
    Edit1 = form2Edit(first, f, "Edit1", QStringLiteral("&آدرس منزل"));
    adres = form2Edit(first, f, "adres", QStringLiteral("آدرس محل کار"));
    Edit3 = form2Edit(first, f, "Edit3", QStringLiteral("&شرح"));
    cod_n = pickEdit("cod_n");
    BitBtn5 = withPickButton(first, f, cod_n, "BitBtn5", QStringLiteral("&ويزيتور"));
    n_dar = new QLabel(first);
    n_dar->setObjectName(QStringLiteral("n_dar"));
    f->addRow(QString(), n_dar);
    edtVisitorPercent = form2Edit(first, f, "edtVisitorPercent", QStringLiteral("د&رصد ويزيتور"));
    Taf2V_edt = form2Edit(first, f, "Taf2V_edt", QStringLiteral("تفصيلي ويزيتور"));
    seriesBox = new QWidget(first);
    auto *series = new QHBoxLayout(seriesBox);
    series->setContentsMargins(0, 0, 0, 0);
    edtseri = new QLineEdit(seriesBox);
    edtseri->setObjectName(QStringLiteral("edtseri"));
    lblseri = new QLabel(seriesBox);
    lblseri->setObjectName(QStringLiteral("lblseri"));
    btnseri = new QToolButton(seriesBox);
    btnseri->setObjectName(QStringLiteral("btnseri"));
    btnseri->setText(QStringLiteral("+"));
    btnseri->setFocusPolicy(Qt::NoFocus);
    series->addWidget(edtseri);
    series->addWidget(btnseri);
    series->addWidget(lblseri);
    f->addRow(Captions::shown(QStringLiteral("&سري فاکتور")), seriesBox);
    cbgey = form2Combo(first, f, "cbgey", QStringLiteral("سطح قيمت فروش"), false);
    Memo1 = new QPlainTextEdit(first);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(60);
    f->addRow(QStringLiteral("يادداشت حساب"), Memo1);
    CHCODING = new QCheckBox(QStringLiteral("ثبت در کدينگ حسابداري"), first);
    CHCODING->setObjectName(QStringLiteral("CHCODING"));
    CHCODING->setChecked(true);
    pay_ch = new QCheckBox(QStringLiteral("ثبت در حقوق دستمزد"), first);
    pay_ch->setObjectName(QStringLiteral("pay_ch"));
    pay_ch->hide();
    f->addRow(CHCODING);
    mah_tafsili = new QLabel(rowsOf::kSettled, first);
    mah_tafsili->setObjectName(QStringLiteral("mah_tafsili"));
    mab_tafsili = new QLabel(QStringLiteral("0"), first);
    mab_tafsili->setObjectName(QStringLiteral("mab_tafsili"));
    mahn = new QLabel(rowsOf::kSettled, first);
    mahn->setObjectName(QStringLiteral("mahn"));
    mabn = new QLabel(QStringLiteral("0"), first);
    mabn->setObjectName(QStringLiteral("mabn"));
    f->addRow(QStringLiteral("ماهيت اول دوره"), mah_tafsili);
    f->addRow(QStringLiteral("مبلغ اول دوره"), mab_tafsili);
    f->addRow(QStringLiteral("ماهيت فعلي "), mahn);
    f->addRow(QStringLiteral("مبلغ مانده فعلي"), mabn);

    auto *grids = new QVBoxLayout;
    firstColumns->addLayout(grids, 1);
    using G = DetailGrid;
    Tel_DBG = new DetailGrid(rowsOf::kPhones, {G::Kind, G::Comment, G::Sms},
                             {QStringLiteral("نوع"), QStringLiteral("شرح"), QStringLiteral("ارسال پيامک")}, first);
    Tel_DBG->setObjectName(QStringLiteral("Tel_DBG"));
    Relation_DBG = new DetailGrid(rowsOf::kContacts, {G::Comment}, {QStringLiteral("نام شخص")}, first);
    Relation_DBG->setObjectName(QStringLiteral("Relation_DBG"));
    creditBox = new QWidget(first);
    auto *credit = new QVBoxLayout(creditBox);
    credit->setContentsMargins(0, 0, 0, 0);
    MaxCredit_dbg = new DetailGrid(rowsOf::kCredit, {G::Number, G::Kind, G::Cash, G::Cheque, G::Total},
                                   {QStringLiteral("کد"), QStringLiteral("شرح"), QStringLiteral("اعتبار نقدي"),
                                    QStringLiteral("اعتبار چکي"), QStringLiteral("اعتبار کلي")},
                                   creditBox);
    MaxCredit_dbg->setObjectName(QStringLiteral("MaxCredit_dbg"));
    credit->addWidget(new QLabel(QStringLiteral("سقف اعتبار"), creditBox));
    credit->addWidget(MaxCredit_dbg);
    tafsili_DBG = new DetailGrid(rowsOf::kOpening, {G::Number, G::Kind, G::Comment, G::Amount},
                                 {QStringLiteral("کد"), QStringLiteral("شرح"), QStringLiteral("ماهيت اول دوره"),
                                  QStringLiteral("مبلغ مانده اوليه")},
                                 first);
    tafsili_DBG->setObjectName(QStringLiteral("tafsili_DBG"));
    currencyBox = new QWidget(first);
    auto *currency = new QVBoxLayout(currencyBox);
    currency->setContentsMargins(0, 0, 0, 0);
    arzChk = new QCheckBox(QStringLiteral("مانده ارزی"), currencyBox);
    arzChk->setObjectName(QStringLiteral("arzChk"));
    dbg_mandeh_arzi = new DetailGrid(rowsOf::kCurrency, {G::Kind, G::Comment, G::CurrencyCode, G::CurrencyName, G::CurrencyAmount},
                                     {QStringLiteral("شرح"), QStringLiteral("ماهیت اول دوره"), QStringLiteral("کد ارز"),
                                      QStringLiteral("نام ارز"), QStringLiteral("مانده ارز")},
                                     currencyBox);
    dbg_mandeh_arzi->setObjectName(QStringLiteral("dbg_mandeh_arzi"));
    currency->addWidget(arzChk);
    currency->addWidget(dbg_mandeh_arzi);
    grids->addWidget(new QLabel(QStringLiteral("ليست تلفن ها"), first));
    grids->addWidget(Tel_DBG);
    grids->addWidget(new QLabel(QStringLiteral("ليست رابط ها"), first));
    grids->addWidget(Relation_DBG);
    grids->addWidget(creditBox);
    grids->addWidget(new QLabel(QStringLiteral("مانده حساب اول دوره"), first));
    grids->addWidget(tafsili_DBG);
    grids->addWidget(currencyBox);

    auto *second = new QWidget(tabs);
    tabs->addTab(second, QStringLiteral("اطلاعات جزئي اشخاص F6"));
    auto *secondColumns = new QHBoxLayout(second);
    auto *s = new QFormLayout;
    secondColumns->addLayout(s, 1);
    Mask_TarTavalod = form2Edit(second, s, "Mask_TarTavalod", QStringLiteral("تاريخ تولد"));
    Mask_TarTavalod->setInputMask(QStringLiteral("9999/99/99"));
    mary_edt = form2Edit(second, s, "mary_edt", QStringLiteral("تاريخ ازدواج"));
    Codemeli_EDT = form2Edit(second, s, "Codemeli_EDT", QStringLiteral("کد&ملی"));
    Codemeli_EDT->setMaxLength(20);
    Numbershenasname_EDT = form2Edit(second, s, "Numbershenasname_EDT", QStringLiteral("شماره شناسنامه"));
    Combo_shahr = pickCombo("Combo_shahr");
    BitBtn2 = withPickButton(second, s, Combo_shahr, "BitBtn2", QStringLiteral("&نام شهر"));
    Combo_shahr1 = pickCombo("Combo_shahr1");
    ostan_btn = withPickButton(second, s, Combo_shahr1, "ostan_btn", QStringLiteral("نام استان"));
    Combo_Shoghl = pickCombo("Combo_Shoghl");
    SpeedButton_shoghl = withPickButton(second, s, Combo_Shoghl, "SpeedButton_shoghl", QStringLiteral("شغل"));
    Moaref = form2Edit(second, s, "Moaref", QStringLiteral("معرف"));
    ShomareEghtesadi_EDT = form2Edit(second, s, "ShomareEghtesadi_EDT", QStringLiteral("ش ا&قتصادي"));
    CodePosti_EDT = form2Edit(second, s, "CodePosti_EDT", QStringLiteral("ک&د پستي"));
    edt_shomare_sabt = form2Edit(second, s, "edt_shomare_sabt", QStringLiteral("شماره ثبت"));
    edt_shenase_meli = form2Edit(second, s, "edt_shenase_meli", QStringLiteral("شناسه ملی"));
    NamePedar_EDT = form2Edit(second, s, "NamePedar_EDT", QStringLiteral("نام پدر"));
    AccountingNumber_EDT = form2Edit(second, s, "AccountingNumber_EDT", QStringLiteral("شماره حساب بانکي"));
    edtCodeEghtesadi = form2Edit(second, s, "edtCodeEghtesadi", session().SoftwareType == 7 ? QStringLiteral("شماره ماشين") : QStringLiteral("کد انحصاري"));
    clubBox = new QWidget(second);
    auto *club = new QFormLayout(clubBox);
    ch_ClubMember = new QCheckBox(QStringLiteral("عضويت در باشگاه مشتريان"), clubBox);
    ch_ClubMember->setObjectName(QStringLiteral("ch_ClubMember"));
    club->addRow(ch_ClubMember);
    codeMember = pickEdit("codeMember");
    BitBtn3 = withPickButton(clubBox, club, codeMember, "BitBtn3", QStringLiteral("معرف"));
    NameMember = new QLabel(clubBox);
    NameMember->setObjectName(QStringLiteral("NameMember"));
    club->addRow(QString(), NameMember);
    ClubScore_EDT = form2Edit(clubBox, club, "ClubScore_EDT", QStringLiteral("امتياز اوليه"));
    s->addRow(clubBox);
    auto *pictures = new QVBoxLayout;
    secondColumns->addLayout(pictures);
    Image1 = new QLabel(second);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(160, 160);
    Image1->setFrameShape(QFrame::Box);
    pictures->addWidget(new QLabel(QStringLiteral("عکس شخص"), second));
    pictures->addWidget(Image1);
    auto *pictureButtons = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("انتخاب عکس"), second);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("حذف عکس"), second);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *b : {SpeedButton1, SpeedButton2}) {
        b->setAutoDefault(false);
        pictureButtons->addWidget(b);
    }
    pictures->addLayout(pictureButtons);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm2::SpeedButton2Click);
    Saier_DBG = new DetailGrid(rowsOf::kOther, {G::Kind, G::Comment}, {QStringLiteral("نوع"), QStringLiteral("شرح")}, second);
    Saier_DBG->setObjectName(QStringLiteral("Saier_DBG"));
    pictures->addWidget(new QLabel(QStringLiteral("ساير اطلاعات"), second));
    pictures->addWidget(Saier_DBG);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    save_1 = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    save_1->setObjectName(QStringLiteral("save_1"));
    BitBtn1 = new QPushButton(QStringLiteral("ذخيره / جديد  F3"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    close_1 = new QPushButton(QStringLiteral("خروج  Esc"), this);
    close_1->setObjectName(QStringLiteral("close_1"));
    btnPrevious = new QPushButton(QStringLiteral("قبلی"), this);
    btnNext = new QPushButton(QStringLiteral("بعدی"), this);
    for (QPushButton *b : {save_1, BitBtn1, close_1, btnPrevious, btnNext}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(save_1, &QPushButton::clicked, this, &TForm2::save_1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    connect(close_1, &QPushButton::clicked, this, &TForm2::close_1Click);
    connect(btnPrevious, &QPushButton::clicked, this, [this] { UpDown1Click(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { UpDown1Click(1); });
    connect(cod_n, &QLineEdit::editingFinished, this, &TForm2::cod_nExit);
    connect(edtseri, &QLineEdit::editingFinished, this, &TForm2::edtseriExit);
    connect(btnseri, &QToolButton::clicked, this, &TForm2::btnseriClick);
    bindWidgetKey(edtseri, Qt::Key_Plus, [this] { btnseriClick(); });
    connect(edtCodeEghtesadi, &QLineEdit::editingFinished, this, &TForm2::edtCodeEghtesadiExit);
    connect(codeMember, &QLineEdit::editingFinished, this, &TForm2::codeMemberExit);
    connect(Taf2V_edt, &QLineEdit::editingFinished, this, &TForm2::Taf2V_edtExit);
    // Marketer and club introducer: a typed letter, "+" (also Ctrl+"=") or the button opens the
    // persons picker with addresses.
    bindPicker(cod_n, PickKind::PersonWithAddress, n_dar, [this] { marketerPicked(); });
    bindPicker(codeMember, PickKind::PersonWithAddress, NameMember, [this] { introducerPicked(); });
    auto marketer = [this] {
        if (pickPerson(cod_n, n_dar))
            marketerPicked();
    };
    auto introducer = [this] {
        if (pickPerson(codeMember, NameMember))
            introducerPicked();
    };
    bindWidgetKey(cod_n, Qt::Key_Plus, marketer);
    bindWidgetKey(codeMember, Qt::Key_Plus, introducer);
    connect(BitBtn5, &QToolButton::clicked, this, marketer);
    connect(BitBtn3, &QToolButton::clicked, this, introducer);
    bindWidgetKey(Taf2V_edt, Qt::Key_Plus, [this] { pickMarketerDetail2(); });
    // City, province and job from their classification lists.
    struct ListPicker {
        QComboBox *combo;
        QToolButton *button;
        int list;
        QString caption;
    };
    for (const ListPicker &p : {ListPicker{Combo_shahr, BitBtn2, 2, QStringLiteral("طبقه بندي شهر ها")},
                                ListPicker{Combo_shahr1, ostan_btn, 51, QStringLiteral("طبقه بندي شهر ها")},
                                ListPicker{Combo_Shoghl, SpeedButton_shoghl, 12, QStringLiteral("طبقه بندي شغل ")}}) {
        auto open = [this, p] { pickClassification(p.combo, p.list, p.caption); };
        bindWidgetKey(p.combo, Qt::Key_Plus, open);
        bindWidgetKey(p.combo->lineEdit(), Qt::Key_Plus, open);
        connect(p.button, &QToolButton::clicked, this, open);
    }
    connect(ch_ClubMember, &QCheckBox::toggled, ClubScore_EDT, &QWidget::setEnabled);

    // The grids' rules.
    Tel_DBG->rule = [](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Kind && !rowsOf::FillDetailKindList(mainConnection(), QStringLiteral("!")).contains(r.kindText))
            r.kindText = QStringLiteral("موبایل");
        if (field == DetailGrid::Comment && !r.comment.isEmpty()) {
            const QString problem = rowsOf::phoneProblem(mainConnection(), r.comment, Form2 ? Form2->edtcode->text() : QString(),
                                                         Permissions::allowed(1293));
            if (!problem.isEmpty())
                r.comment.clear();
            return problem;
        }
        return QString();
    };
    Saier_DBG->rule = [](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Kind && !r.kindText.isEmpty())
            r.tabaghehBandiId = rowsOf::ResolveDetailKind(mainConnection(), QStringLiteral("&"), r.kindText);
        return QString();
    };
    MaxCredit_dbg->rule = [this](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Number)
            return rowsOf::detail2Rule(r, MaxCredit_dbg->currentRow() == 0, edtcode->text(), false);
        if (r.darfn > Money() || r.darfm > Money())
            r.darAll = Money();
        return QString();
    };
    tafsili_DBG->rule = [this](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Number)
            return rowsOf::detail2Rule(r, true, edtcode->text(), true);
        return rowsOf::openingRowRule(r);
    };
    tafsili_DBG->afterStore = [this] { SumOpeningBalance(); };
    dbg_mandeh_arzi->rule = [](DetailRow &r, DetailGrid::Field) { return rowsOf::currencyRowRule(mainConnection(), r); };

    bindKey(Qt::Key_Escape, [this] { close_1Click(); });
    bindKey(Qt::Key_F2, [this] {
        if (save_1->isEnabled())
            save_1Click();
    });
    bindKey(Qt::Key_F3, [this] {
        if (BitBtn1->isEnabled())
            BitBtn1Click();
    });
    bindKey(Qt::Key_F5, [this] { tabs->setCurrentIndex(0); });
    bindKey(Qt::Key_F6, [this] {
        if (tabs->currentIndex() == 0) {
            tabs->setCurrentIndex(1);
            Mask_TarTavalod->setFocus();
        }
    });
    bindKey(Qt::Key_F7, [this] { SpeedButton1Click(); });
    bindKey(Qt::Key_F8, [this] { SpeedButton2Click(); });
    bindEnter(DBLookupListBox1, [this] { edtcode->setFocus(); });
    // The detail rows' table exists from the start.
    rowsOf::CreateDetailTBL(mainConnection(), QString(), {});
}

TForm2::~TForm2() = default;

void TForm2::showRow(QWidget *field, bool visible)
{
    shownRows_.insert(field, visible);
    for (QFormLayout *layout : findChildren<QFormLayout *>())
        if (layout->indexOf(field) >= 0) {
            layout->setRowVisible(field, visible);
            return;
        }
    field->setVisible(visible);
}

void TForm2::applyVisibility()
{
    using Permissions::allowed;
    const bool second = TSettings::LoadSettings(691);
    showRow(edt_second_Code, second);
    showRow(creditBox, allowed(197));
    MaxCredit_dbg->setEnabled(allowed(77));
    showRow(clubBox, allowed(971));
    showRow(currencyBox, allowed(822));
    DBLookupListBox1->setEnabled(KodEdit != -100 && !SaEdit);
    KodEdit = 0;
    StrEdit.clear();
    Memo1->setEnabled(allowed(279));
    ComboUpdate(0);
    QString value;
    TSettings::LoadSettings(473, value);
    showRow(seriesBox, value.trimmed() != QLatin1String("0") && !value.trimmed().isEmpty());
    showRow(Taf2V_edt, CurrentUser.Taf2Person);
    if (cbgey->count() == 0) {
        QSqlQuery q(mainConnection());
        for (int level = 1; level <= 5; ++level)
            cbgey->addItem(QStringLiteral("سطح ") + QString::number(level));
        if (q.exec(QStringLiteral("SELECT name FROM hesab1.levelsname ORDER BY id LIMIT 5")))
            for (int i = 0; q.next() && i < 5; ++i)
                if (!q.value(0).toString().isEmpty())
                    cbgey->setItemText(i, q.value(0).toString());
        cbgey->setCurrentIndex(0);
    }
}

void TForm2::prepareUnseen()
{
    if (DBLookupListBox1->count() == 0 && list_name)
        selectGroup(list_name->currentGroupCode());
    applyVisibility();
}

void TForm2::showEvent(QShowEvent *event)
{
    TForm2Base::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm2::FormShow()
{
    if (DBLookupListBox1->count() == 0 && list_name)
        selectGroup(list_name->currentGroupCode());
    applyVisibility();
    tabs->setCurrentIndex(0);
    if (code->text() == kNotSaved) {
        save_1->setEnabled(true);
        BitBtn1->setEnabled(true);
        oldcode = edtcode->text();
        fname->setFocus();
    }
    if (clubBox->isVisible())
        codeMemberExit();
    CreateDetailTBL();
    if (!tel.isEmpty()) {
        DetailRow r;
        r.va = rowsOf::kPhones;
        r.kindText = des;
        r.comment = tel;
        rowsOf::store(mainConnection(), r);
        Tel_DBG->reload();
    }
    ClubScore_EDT->setEnabled(ClubScore_EDT->text().toInt() < 1);
    newx = false;
}

void TForm2::selectGroup(int groupCode)
{
    if (DBLookupListBox1->count() == 0 && list_name)
        for (const PersonGroupRow &g : list_name->groups())
            DBLookupListBox1->addItem(QString::number(g.code) + QStringLiteral(" - ") + g.name, g.code);
    const int i = DBLookupListBox1->findData(groupCode);
    if (i >= 0)
        DBLookupListBox1->setCurrentIndex(i);
}

void TForm2::setOpeningEditable(bool editable) { tafsili_DBG->setEnabled(editable); }

void TForm2::setReviewOnly()
{
    edtcode->setReadOnly(true);
    save_1->setEnabled(false);
    BitBtn1->setEnabled(false);
}

void TForm2::CLS(int personCode)
{
    tabs->setCurrentIndex(0);
    edtcode->setReadOnly(false);
    edtcode->setText(QString::number(personCode));
    code->setText(kNotSaved);
    cod_n->clear();
    cod_nExit();
    for (QLineEdit *e : {edtVisitorPercent, editname, fname, edtseri, Edit1, Edit2, Edit3, adres, Codemeli_EDT, edt_shomare_sabt,
                         edt_shenase_meli, Numbershenasname_EDT, Moaref, ShomareEghtesadi_EDT, NamePedar_EDT, CodePosti_EDT,
                         AccountingNumber_EDT, mary_edt, codeMember, edtCodeEghtesadi, Taf2V_edt})
        e->clear();
    lblseri->clear();
    NameMember->clear();
    Memo1->clear();
    for (QComboBox *c : {Combo_shahr, Combo_shahr1, Combo_Shoghl})
        c->setCurrentText(QString());
    Image1->clear();
    path.clear();
    dates->setText(TDates::datetoshams(false, Clock::today()));
    Mask_TarTavalod->setText(QStringLiteral("1300/01/01"));
    mahn->setText(rowsOf::kSettled);
    mabn->setText(QStringLiteral("0"));
    ch_ClubMember->setChecked(false);
    arzChk->setChecked(false);
    ClubScore_EDT->setText(QStringLiteral("0"));
    arzBase = QStringLiteral("0");
    oldcode = edtcode->text();
    save_1->setEnabled(true);
    BitBtn1->setEnabled(true);
    fname->setFocus();
}

void TForm2::loadPerson(int personCode)
{
    QSqlQuery q(mainConnection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT * FROM name_mo WHERE code = ?"));
    q.addBindValue(personCode);
    if (!q.exec() || !q.next())
        return;
    auto v = [&](const char *field) { return q.value(QString::fromLatin1(field)); };
    auto t = [&](const char *field) { return v(field).toString(); };
    tabs->setCurrentIndex(0);
    edtcode->setText(QString::number(personCode));
    edtcode->setReadOnly(true);
    code->setText(QString::number(personCode));
    selectGroup(v("gcod").toInt());
    mary_edt->setText(t("mary_date"));
    edtseri->setText(v("serinumber").toInt() > 0 ? t("serinumber") : QString());
    edtVisitorPercent->setText(v("visitorpercent").isNull() || v("visitorpercent").toDouble() == 0 ? QString() : t("visitorpercent"));
    editname->setText(t("name"));
    fname->setText(t("fname"));
    adres->setText(t("addres"));
    Edit2->setText(t("cherk"));
    Edit3->setText(t("zamin"));
    Edit1->setText(t("addres2"));
    cod_n->setText(v("t_vizitor").isNull() ? QString() : t("t_vizitor"));
    Taf2V_edt->setText(CurrentUser.Taf2Person && v("codetafvizitor").toInt() > 0 ? t("codetafvizitor") : QString());
    cod_nExit();
    mahn->setText(t("mah_n"));
    mabn->setText(formMoneyText(SqlValues::moneyOrZero(v("man_n"))));
    cbgey->setCurrentIndex(qMax(0, v("l_gey").toInt() - 1));
    Memo1->setPlainText(t("memo1"));
    edtCodeEghtesadi->setText(v("codeeghtesadi").toInt() > 0 ? t("codeeghtesadi") : QString());
    path = t("pic");
    if (!path.isEmpty() && QFileInfo::exists(path))
        Image1->setPixmap(QPixmap(path).scaled(Image1->size(), Qt::KeepAspectRatio));
    else
        Image1->clear();
    dates->setText(t("datestart"));
    edt_second_Code->setText(t("secondcode"));
    Mask_TarTavalod->setText(t("tartavalod"));
    Codemeli_EDT->setText(t("codemelli"));
    edt_shomare_sabt->setText(t("shomaresabt"));
    edt_shenase_meli->setText(t("shenasemeli"));
    Numbershenasname_EDT->setText(t("numbershenasname"));
    auto caption = [&](const char *field, const QString &kind) {
        QSqlQuery c(mainConnection());
        c.prepare(QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ? AND va = ?"));
        c.addBindValue(v(field).toInt());
        c.addBindValue(kind);
        return v(field).toInt() >= 1 && c.exec() && c.next() ? c.value(0).toString() : QString();
    };
    ComboUpdate(0);
    Combo_shahr->setCurrentText(caption("mahalsodoor", QStringLiteral("s")));
    Combo_shahr1->setCurrentText(caption("ostan", QStringLiteral("9")));
    Combo_Shoghl->setCurrentText(caption("shoghl", QStringLiteral("j")));
    Moaref->setText(t("moaref"));
    CodePosti_EDT->setText(t("codeposti"));
    ShomareEghtesadi_EDT->setText(t("shomareeghtesadi"));
    NamePedar_EDT->setText(t("namepedar"));
    AccountingNumber_EDT->setText(t("accountingnumber"));
    ch_ClubMember->setChecked(v("clubmember").toInt() == 1);
    codeMember->setText(v("clubintroducer").toInt() > 0 ? t("clubintroducer") : QString());
    ClubScore_EDT->setText(QString::number(v("clubscore").toInt()));
    oldcode = edtcode->text();
    CreateDetailTBL();
}

void TForm2::CreateDetailTBL()
{
    const rowsOf::LoadResult r = rowsOf::CreateDetailTBL(mainConnection(), edtcode->text(),
                                                         {rowShown(currencyBox), CurrentUser.Taf2float});
    detailRowsLoaded_ = r.ok;
    arzChk->setChecked(r.currencyTicked);
    arzBase = r.arzBase;
    reloadGrids();
    SumOpeningBalance();
}

void TForm2::reloadGrids()
{
    for (DetailGrid *g : {Tel_DBG, Saier_DBG, Relation_DBG, MaxCredit_dbg, tafsili_DBG, dbg_mandeh_arzi})
        g->reload();
}

void TForm2::SumOpeningBalance()
{
    const rowsOf::OpeningSum s = rowsOf::SumOpeningBalance(mainConnection());
    mah_tafsili->setText(s.nature);
    mab_tafsili->setText(formMoneyText(s.amount));
}

PersonEntry TForm2::entry() const
{
    PersonEntry e;
    e.isNew = code->text() == kNotSaved;
    e.code = edtcode->text().trimmed();
    e.oldcode = oldcode;
    const int g = DBLookupListBox1->currentData().toInt();
    e.gcod = g;
    if (list_name)
        for (const PersonGroupRow &row : list_name->groups())
            if (row.code == g) {
                e.groupMoe = row.moe;
                e.groupCodegtaf = row.codegtaf;
            }
    e.fname = fname->text();
    e.name = editname->text();
    e.cherk = Edit2->text();
    e.zamin = Edit3->text();
    e.addres = adres->text();
    e.addres2 = Edit1->text();
    e.mah_n = mahn->text();
    e.man_n = TAmounts::ada2(mabn->text());
    e.pic = path;
    e.datestart = dates->text();
    e.l_gey = cbgey->currentIndex() + 1;
    e.memo1 = Memo1->toPlainText();
    e.marketer = cod_n->text();
    e.visitorPercent = edtVisitorPercent->text();
    e.marketerTaf2 = Taf2V_edt->text();
    e.seri = edtseri->text();
    e.codeEghtesadi = edtCodeEghtesadi->text();
    e.codemelli = Codemeli_EDT->text();
    e.numbershenasname = Numbershenasname_EDT->text();
    e.city = Combo_shahr->currentText();
    e.province = Combo_shahr1->currentText();
    e.job = Combo_Shoghl->currentText();
    e.moaref = Moaref->text();
    e.shomareEghtesadi = ShomareEghtesadi_EDT->text();
    e.codeposti = CodePosti_EDT->text();
    e.namepedar = NamePedar_EDT->text();
    e.tartavalod = Mask_TarTavalod->text();
    e.maryDate = mary_edt->text();
    e.accountingNumber = AccountingNumber_EDT->text();
    e.secondCode = edt_second_Code->text();
    e.shenaseMeli = edt_shenase_meli->text();
    e.shomareSabt = edt_shomare_sabt->text();
    e.clubMember = ch_ClubMember->isChecked();
    e.clubIntroducer = codeMember->text();
    e.clubScore = ClubScore_EDT->text();
    e.payroll = pay_ch->isChecked();
    e.coding = CHCODING->isChecked();
    e.codeGTaf = CodeGTaf;
    e.marketerVisible = rowShown(cod_n);
    e.marketerTaf2Visible = rowShown(Taf2V_edt);
    e.seriesVisible = rowShown(seriesBox);
    e.secondCodeVisible = rowShown(edt_second_Code);
    e.clubVisible = rowShown(clubBox);
    e.clubScoreEnabled = ClubScore_EDT->isEnabled();
    e.currencyVisible = rowShown(currencyBox);
    e.currencyTicked = arzChk->isChecked();
    e.arzBase = arzBase;
    return e;
}

bool TForm2::SavePerson()
{
    IsCorrect = false;
    KodEdit = 0;
    tabs->setCurrentIndex(0);
    // The save deletes the stored phones, limits and opening rows and writes back what the form
    // holds: after a failed load that would wipe them.
    if (!detailRowsLoaded_) {
        FarsiShowMessage(kDetailRowsUnread, mtError);
        return false;
    }
    PersonEntry e = entry();
    const PersonStored s = PersonSave::SavePerson(mainConnection(), e, [](const QString &question) {
        return FarsiMessageDlg(question, mtConfirmation, 2, 2) == 1;
    });
    edtVisitorPercent->setText(e.visitorPercent);
    if (e.marketer.isEmpty() && !cod_n->text().isEmpty()) {
        cod_n->clear();
        n_dar->clear();
    }
    if (!s.ok) {
        if (s.refusal) {
            if (!s.refusal->message.isEmpty())
                FarsiShowMessage(s.refusal->message, s.refusal->kind);
            tabs->setCurrentIndex(s.refusal->tab);
            if (QWidget *w = findChild<QWidget *>(s.refusal->focus))
                w->setFocus();
        } else if (!s.error.isEmpty()) {
            FarsiShowMessage(QStringLiteral("ثبت شخص با خطا مواجه شد و هيچ اطلاعاتي ذخيره نشد") + QLatin1Char('\n') + s.error, 1);
        }
        return false;
    }
    edtcode->setText(QString::number(s.code));
    KodEdit = s.KodEdit;
    StrEdit = s.StrEdit;
    IsCorrect = true;
    tabs->setCurrentIndex(0);
    if (!Updatex && list_name) {
        list_name->listboxChange();
        list_name->moveToCode(s.code);
    }
    // Flag 1543's question after the save ("آيا پيامک ارسال شود؟") is not asked: no text message
    // goes out from here yet, and its answer would be ignored.
    return true;
}

bool TForm2::saveAndRefresh(bool renew)
{
    if (session().FiscalYearReadOnly)
        return false;
    if (!SavePerson())
        return false;
    newx = renew;
    return true;
}

void TForm2::save_1Click()
{
    if (saveAndRefresh(false) && !Updatex)
        accept();
}

void TForm2::BitBtn1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (Updatex && list_name) {
        bool ok = SavePerson();
        while (ok && list_name->moveToNextRow(1)) {
            list_name->updateRecord(*this);
            ok = SavePerson();
        }
        Updatex = false;
        if (ok)
            newx = true;
        return;
    }
    if (saveAndRefresh(true))
        accept();
}

void TForm2::close_1Click()
{
    if (Updatex) {
        SavePerson();
        return;
    }
    IsCorrect = true;
    newx = false;
    reject();
}

void TForm2::done(int result)
{
    tel.clear();
    des.clear();
    TForm2Base::done(result);
}

void TForm2::UpDown1Click(int step)
{
    if (!list_name || !list_name->moveToNextRow(step))
        return;
    list_name->test_show = 4000;
    list_name->updateRecord(*this);
    edtcode->setReadOnly(true);
    list_name->test_show = 4001;
}

bool TForm2::pickPerson(QLineEdit *codeEdit, QLabel *label)
{
    if (codeEdit->isReadOnly() || !codeEdit->isEnabled())
        return false;
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::PersonWithAddress, .callerCode = PickCaller::Persons, .parent = this});
    if (!row.chosen || row.code.toInt() < 1)
        return false;
    Pickers::write(row, codeEdit, label);
    return true;
}

void TForm2::marketerPicked()
{
    cod_nExit();
    if (!cod_n->text().isEmpty()) {
        tabs->setCurrentIndex(0);
        edtVisitorPercent->setFocus();
    }
}

void TForm2::introducerPicked()
{
    codeMemberExit();
    if (!codeMember->text().isEmpty())
        ClubScore_EDT->setFocus();
}

void TForm2::pickClassification(QComboBox *combo, int list, const QString &caption)
{
    const QString old = combo->currentText();
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::Classification, .options = {{QStringLiteral("tab"), list}, {QStringLiteral("caption"), caption}},
         .parent = this});
    ComboUpdate(list == 12 ? 1 : list);
    combo->setCurrentText(row.chosen ? row.name : old);
    tabs->setCurrentIndex(1);
    combo->setFocus();
}

void TForm2::Taf2V_edtExit()
{
    if (!rowShown(Taf2V_edt))
        return;
    int key = 0;
    if (!CheckDetail2Code(Taf2V_edt, cod_n, key, vtaf))
        vtaf.clear();
    n_dar->setText(vsh + vtaf);
}

void TForm2::pickMarketerDetail2()
{
    if (cod_n->text().trimmed().toInt() < 1)
        return;
    QString name;
    QString picked;
    int id = 0;
    TDetail2Pickers::Taf2FormShow(cod_n->text(), Taf2V_edt->text(), name, id, QStringLiteral(" - "), true, QString(), picked);
    Taf2V_edt->setText(picked);
    if (id > 0) {
        vtaf = name;
        n_dar->setText(vsh + vtaf);
    }
}

void TForm2::SpeedButton1Click()
{
    const std::optional<QString> chosen = ChoosePictureFile(this);
    if (!chosen)
        return;
    const QString file = *chosen;
    const QPixmap picture(file);
    // A file that is not a picture leaves the picture empty.
    if (file.isEmpty() || picture.isNull()) {
        SpeedButton2Click();
        return;
    }
    Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio));
    path = file;
}

void TForm2::SpeedButton2Click()
{
    Image1->clear();
    path.clear();
}

void TForm2::cod_nExit()
{
    const int marketer = cod_n->text().trimmed().toInt();
    if (marketer == 0)
        Taf2V_edt->clear();
    if (cod_n->text().trimmed().isEmpty() || marketer == 0) {
        cod_n->clear();
        n_dar->clear();
        vsh.clear();
        vtaf.clear();
        return;
    }
    if (const auto name = PersonSave::personName(mainConnection(), marketer)) {
        edtVisitorPercent->show();
        vsh = *name;
        n_dar->setText(vsh);
        if (rowShown(Taf2V_edt) && !Taf2V_edt->text().trimmed().isEmpty())
            Taf2V_edtExit();
        return;
    }
    FarsiShowMessage(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
    cod_n->clear();
    n_dar->clear();
    edtVisitorPercent->hide();
}

void TForm2::edtCodeEghtesadiExit()
{
    const int value = edtCodeEghtesadi->text().trimmed().toInt();
    if (value <= 0)
        return;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT 1 FROM name_mo WHERE codeeghtesadi = ? AND code <> ? LIMIT 1"));
    q.addBindValue(value);
    q.addBindValue(edtcode->text().trimmed().toInt());
    if (q.exec() && q.next()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي کد مورد نظر تکراري ميباشد"), 1);
        edtCodeEghtesadi->clear();
        edtCodeEghtesadi->setFocus();
    }
}

void TForm2::btnseriClick()
{
    if (!btnseri->isEnabled())
        return;
    PickRequest request;
    request.kind = PickKind::InvoiceSeries;
    request.callerCode = 1;
    request.parent = this;
    const PickedRow picked = Pickers::choose(request);
    if (picked.chosen) {
        edtseri->setText(picked.code);
        edtseriExit();
    }
    tabs->setCurrentIndex(0);
    edtseri->setFocus();
}

void TForm2::edtseriExit()
{
    const int series = edtseri->text().trimmed().toInt();
    if (series == 0) {
        edtseri->clear();
        lblseri->clear();
        return;
    }
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT name FROM tbl_master WHERE kind = 2 AND id = ?"));
    q.addBindValue(series);
    if (q.exec() && q.next()) {
        lblseri->setText(q.value(0).toString());
        return;
    }
    FarsiShowMessage(QStringLiteral("سري فاکتوري با اين شماره وجود ندارد"), 1);
    edtseri->clear();
    lblseri->clear();
    tabs->setCurrentIndex(0);
    edtseri->setFocus();
}

void TForm2::codeMemberExit()
{
    const int member = codeMember->text().trimmed().toInt();
    if (member == 0) {
        codeMember->clear();
        NameMember->clear();
        return;
    }
    if (const auto name = PersonSave::personName(mainConnection(), member)) {
        NameMember->setText(*name);
        return;
    }
    FarsiShowMessage(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
    codeMember->clear();
    NameMember->clear();
}

void TForm2::ComboUpdate(int which)
{
    auto fill = [](QComboBox *c, const QString &kind) {
        const QString text = c->currentText();
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(rowsOf::FillDetailKindList(mainConnection(), kind));
        c->setCurrentText(text);
    };
    if (which == 0 || which == 1)
        fill(Combo_Shoghl, QStringLiteral("j"));
    if (which == 0 || which == 2)
        fill(Combo_shahr, QStringLiteral("s"));
    if (which == 0 || which == 51)
        fill(Combo_shahr1, QStringLiteral("9"));
}

void TForm2::comboExit(QComboBox *combo, const QString &kindLetter)
{
    const QString text = combo->currentText().trimmed();
    if (text.isEmpty() || combo->findText(text) >= 0)
        return;
    if (FarsiMessageDlg(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), mtConfirmation, 2, 2) == 1) {
        rowsOf::ResolveDetailKind(mainConnection(), kindLetter, text);
        combo->addItem(text);
        combo->setCurrentText(text);
        return;
    }
    combo->setCurrentText(QString());
    tabs->setCurrentIndex(1);
    combo->setFocus();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // The base form filters the whole application: only this window's own widgets count here.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return TForm2Base::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == edtcode && !k->text().isEmpty() && k->text().at(0).isPrint() &&
            !(k->text().at(0) >= QLatin1Char('0') && k->text().at(0) <= QLatin1Char('9')))
            return true;
        // The marketer's detail-2 number takes digits, "+" and Backspace.
        if (watched == Taf2V_edt && !k->text().isEmpty() && k->text().at(0).isPrint() && k->key() != Qt::Key_Plus &&
            !(k->text().at(0) >= QLatin1Char('0') && k->text().at(0) <= QLatin1Char('9')))
            return true;
        // Ctrl+"=" opens the pickers "+" opens.
        if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_Equal) {
            for (QWidget *field : std::initializer_list<QWidget *>{cod_n, codeMember, Combo_shahr, Combo_shahr1, Combo_Shoghl,
                                                                  Combo_shahr->lineEdit(), Combo_shahr1->lineEdit(),
                                                                  Combo_Shoghl->lineEdit()})
                if (watched == field) {
                    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
                    return handleKey(field, &plus);
                }
        }
    }
    // A focused entry box turns light yellow.
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::FocusIn && box)
        box->setStyleSheet(QStringLiteral("background-color: #FFFFE0;"));
    if (event->type() == QEvent::FocusOut && box) {
        box->setStyleSheet(QString());
        for (auto [c, kind] : {std::pair{Combo_shahr, QStringLiteral("s")}, std::pair{Combo_shahr1, QStringLiteral("9")},
                               std::pair{Combo_Shoghl, QStringLiteral("j")}})
            if (watched == c->lineEdit())
                comboExit(c, kind);
    }
    return TForm2Base::eventFilter(watched, event);
}
