/*
 * Builds the bank account form in code and moves one bank between its fields and BankStore.
 * loadNew or loadBank sets the mode in CodAppendEdit and remembers the loaded balances, against
 * which later edits of the opening balance are measured. FormShow rereads the account's number and
 * title from CodeMoin01, so that code has to be set before it runs. Saving gathers the fields into
 * a BankEntry, lets BankStore check it and then write it, and accepts the dialog only after the
 * write succeeded.
 */
#include "treasury/banks/n_bank.h"

#include "core/db/Connections.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "treasury/banks/bank_.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QLineEdit *limited(int length)
{
    auto *e = new QLineEdit;
    e->setMaxLength(length);
    return e;
}

// Text form of an amount for the two balance fields. showCloseBox compares that text with "0", so
// zero has to come out as a plain 0.
QString bankListGrouped(Money m)
{
    return TLookupServices::delv(m.toString());
}

// Empty and unreadable text both give zero. A caller that must tell them apart parses the field
// itself first, as save does for the opening balance.
Money amountOf(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? Money{} : Money::parse(t).value_or(Money{});
}

}

Tn_bank::Tn_bank(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("n_bank"));
    setWindowTitle(QStringLiteral("معرفي و تنظيم بانکها"));
    moeEdit = new QLineEdit;
    // Read-only, so the user can change the account only through the picker and the number shown
    // stays in step with CodeMoin01.
    moeEdit->setReadOnly(true);
    moeTitle = new QLabel;
    moeButton = new QPushButton(QStringLiteral("..."));
    detailGroup = new QComboBox;
    bankName = new QComboBox;
    bankName->setEditable(true);
    bankName->addItems({QStringLiteral("سپه"), QStringLiteral("صادرات"), QStringLiteral("ملي"), QStringLiteral("تجارت"),
                        QStringLiteral("ملت"), QStringLiteral("رفاه كارگران"), QStringLiteral("مسكن"), QStringLiteral("كشاورزي"),
                        QStringLiteral("مولي الموحدين"), QStringLiteral("پارسيان"), QStringLiteral("سامان"), QStringLiteral("بنياد"),
                        QStringLiteral("بسيجيان"), QStringLiteral("فرشتگان"), QStringLiteral("صنعت و معدن")});
    // lineEdit() is null until the combo box is editable, so the length limit has to come after
    // setEditable.
    bankName->lineEdit()->setMaxLength(20);
    accountKind = new QComboBox;
    accountKind->setEditable(true);
    accountKind->addItems({QStringLiteral("جاري"), QStringLiteral("كوتاه مدت"), QStringLiteral("بلند مدت"), QStringLiteral("قرض الحسنه")});
    accountKind->lineEdit()->setMaxLength(20);
    shobe = limited(20);
    shobeCode = limited(20);
    num_h = limited(20);
    n_sa = limited(50);
    kard = limited(20);
    shaba = limited(30);
    tel1 = limited(11);
    tel2 = limited(11);
    address = limited(50);
    sharh = limited(50);
    dateaval = new QLineEdit;
    dateaval->setInputMask(QStringLiteral("9999/99/99"));
    opening = limited(17);
    current = new QLineEdit;
    current->setReadOnly(true);
    closeAccount = new QCheckBox(QStringLiteral("بستن حساب"));
    codeLabel = new QLabel;
    btnSave = new QPushButton(QStringLiteral("ثبت  F2"));
    auto *btnExit = new QPushButton(QStringLiteral("خروج   Esc"));

    auto *moeRow = new QHBoxLayout;
    moeRow->addWidget(moeEdit);
    moeRow->addWidget(moeButton);
    moeRow->addWidget(moeTitle, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("کد بانک"), codeLabel);
    form->addRow(QStringLiteral("کد معين"), moeRow);
    form->addRow(QStringLiteral("گروه تفصيلي"), detailGroup);
    form->addRow(QStringLiteral("نام بانك"), bankName);
    form->addRow(QStringLiteral("نوع حساب"), accountKind);
    form->addRow(QStringLiteral("نام شعبه"), shobe);
    form->addRow(QStringLiteral("کد شعبه"), shobeCode);
    form->addRow(QStringLiteral("شماره حساب"), num_h);
    form->addRow(QStringLiteral("نام صاحب حساب"), n_sa);
    form->addRow(QStringLiteral("شماره کارت"), kard);
    form->addRow(QStringLiteral("شماره شبا"), shaba);
    form->addRow(QStringLiteral("شماره تلفن"), tel1);
    form->addRow(QStringLiteral("شماره فاكس"), tel2);
    form->addRow(QStringLiteral("آدرس"), address);
    form->addRow(QStringLiteral("توضيحات"), sharh);
    form->addRow(QStringLiteral("تاريخ اول دوره"), dateaval);
    form->addRow(QStringLiteral("موجودي اول دوره"), opening);
    form->addRow(QStringLiteral("موجودي فعلي"), current);
    form->addRow(QString(), closeAccount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    // The widgets were created without a parent; installing the layouts on the dialog makes it
    // their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(moeButton, &QPushButton::clicked, this, [this] { pickAccount(); });
    // editingFinished comes from Enter or from leaving the field, not from setText, so filling the
    // form in loadNew or loadBank sets off neither the recalculation nor the date check.
    connect(opening, &QLineEdit::editingFinished, this, [this] { openingLeft(); });
    connect(dateaval, &QLineEdit::editingFinished, this, [this] { dateLeft(); });
    bindKey(Qt::Key_F2, [this] { save(); });
    bindWidgetKey(moeEdit, Qt::Key_Plus, [this] { pickAccount(); });
    fillGroups();
    loadNew();
}

// Rereads the groups and restores the selection by its stored id, not by its position, since rows
// may have been added or removed in between.
void Tn_bank::fillGroups()
{
    const QVariant kept = detailGroup->currentData();
    detailGroup->clear();
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT id_gtaf, coalesce(nam_gtaf, '') FROM g_taf ORDER BY id_gtaf")))
        while (q.next())
            detailGroup->addItem(q.value(1).toString(), q.value(0).toInt());
    // The first addItem on an empty combo box selects that item by itself, so "nothing chosen" has
    // to be set again. A group that no longer exists also ends at -1, because findData does not
    // find it.
    detailGroup->setCurrentIndex(kept.isValid() ? detailGroup->findData(kept) : -1);
}

// Starts from "0" and an empty title, so a zero CodeMoin01 or a code with no row in moe never
// leaves the previous bank's account on show.
void Tn_bank::FormShow()
{
    fillGroups();
    moeEdit->setText(QStringLiteral("0"));
    moeTitle->clear();
    if (CodeMoin01 != 0) {
        QSqlQuery q(mainConnection());
        q.prepare(QStringLiteral("SELECT como, coalesce(sharh, '') FROM moe WHERE code = ?"));
        q.addBindValue(CodeMoin01);
        if (q.exec() && q.next()) {
            moeEdit->setText(q.value(0).toString());
            moeTitle->setText(q.value(1).toString());
        }
    }
}

void Tn_bank::loadNew()
{
    // The mode and the zero account code go first: FormShow below reads CodeMoin01, and entry()
    // later takes the mode to decide whether a code is sent.
    CodAppendEdit = 0;
    CodeMoin01 = 0;
    code_ = 0;
    codeLabel->setText(QStringLiteral("ثبت نشده"));
    for (QLineEdit *e : {shobe, shobeCode, num_h, n_sa, kard, shaba, tel1, tel2, address, sharh})
        e->clear();
    bankName->setEditText(QString());
    accountKind->setCurrentIndex(0);
    opening->setText(QStringLiteral("0"));
    current->setText(QStringLiteral("0"));
    dateaval->setText(solar::today());
    // With both remembered balances at zero, the formula in openingLeft makes the current balance
    // of a new bank equal to whatever opening balance is typed.
    OldOpeningBalance = Money{};
    storedCurrent_ = Money{};
    mab_f_for_update = Money{};
    closeAccount->setChecked(false);
    moeButton->setEnabled(true);
    btnSave->setEnabled(true);
    FormShow();
    showCloseBox();
}

bool Tn_bank::loadBank(int code, bool review)
{
    const auto e = BankStore::load(mainConnection(), code);
    // Nothing has been touched yet, so a code that cannot be loaded leaves the form and its mode
    // as they were.
    if (!e)
        return false;
    CodAppendEdit = 1;
    code_ = code;
    codeLabel->setText(QString::number(code));
    bankName->setEditText(e->name);
    accountKind->setEditText(e->noehesab);
    shobe->setText(e->shobe);
    shobeCode->setText(e->shobeCode);
    num_h->setText(e->num_h);
    n_sa->setText(e->n_sa);
    kard->setText(e->kardNumber);
    shaba->setText(e->shabaNumber);
    tel1->setText(e->tel1);
    tel2->setText(e->tel2);
    address->setText(e->bankAddress);
    sharh->setText(e->sharh);
    dateaval->setText(e->dateaval);
    opening->setText(bankListGrouped(e->mog_f));
    current->setText(bankListGrouped(e->mog_n));
    // The same old opening balance is kept twice: OldOpeningBalance serves the balance shown on
    // the form, mab_f_for_update is handed to BankStore::save.
    mab_f_for_update = OldOpeningBalance = e->mog_f;
    storedCurrent_ = e->mog_n;
    CodeMoin01 = e->moe;
    closeAccount->setChecked(e->closeAccount);
    FormShow();
    // Has to follow FormShow, whose fillGroups restores the group that was selected before this
    // bank was loaded and would otherwise overwrite this one.
    detailGroup->setCurrentIndex(detailGroup->findData(e->detailGroup));
    QSqlDatabase db = mainConnection();
    const int codtaf = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(codtaf, 0) FROM bank WHERE code = ?"), {code}).toInt();
    // Once the bank's detail code has voucher lines, its account can no longer be picked anew.
    // pickAccount tests this same enabled state.
    moeButton->setEnabled(!BankStore::detailHasVoucherLines(db, codtaf));
    btnSave->setEnabled(!review);
    showCloseBox();
    return true;
}

// Closing is offered only at a zero current balance. The test reads the text shown, so this has to
// be called after each change of the current field.
void Tn_bank::showCloseBox()
{
    closeAccount->setVisible(current->text().trimmed() == QLatin1String("0"));
}

void Tn_bank::pickAccount()
{
    // The plus key on moeEdit also leads here and does not pass through the button, so the
    // button's state is checked by hand.
    if (!moeButton->isEnabled())
        return;
    const PickedRow r = Pickers::choose({.kind = PickKind::Account, .options = {{QStringLiteral("mode"), 4}}, .parent = this});
    if (!r.chosen)
        return;
    // The code is the key that is stored, como the number the user sees; both are set together. A
    // column absent from the picked row falls back to the picker's general code or name.
    CodeMoin01 = r.row.value(QStringLiteral("code"), r.code).toInt();
    moeEdit->setText(r.row.value(QStringLiteral("como"), r.code).toString());
    moeTitle->setText(r.row.value(QStringLiteral("sharh"), r.name).toString());
    moeEdit->setFocus();
}

void Tn_bank::openingLeft()
{
    if (opening->text().trimmed().isEmpty())
        opening->setText(QStringLiteral("0"));
    const auto typed = Money::parse(opening->text().trimmed());
    if (!typed)
        return;
    try {
        // Computed from the loaded values and not from the balance on show, so leaving the field
        // twice does not add the difference twice. Loaded with opening 1000 and current 5000, a
        // typed 1500 gives 1500 - 1000 + 5000 = 5500. On overflow the balance shown stays as it
        // was.
        current->setText(bankListGrouped(*typed - OldOpeningBalance + storedCurrent_));
    } catch (const std::overflow_error &) {
    }
    showCloseBox();
}

bool Tn_bank::dateLeft()
{
    if (TDateChecks::test_date(dateaval->text(), 1, true))
        return true;
    dateaval->setFocus();
    return false;
}

BankEntry Tn_bank::entry() const
{
    BankEntry e;
    // Code 0 marks a new bank; code_ counts only in edit mode.
    e.code = CodAppendEdit == 1 ? code_ : 0;
    e.name = bankName->currentText().trimmed();
    e.shobe = shobe->text().trimmed();
    e.num_h = num_h->text().trimmed();
    e.sharh = sharh->text();
    e.tel1 = tel1->text();
    e.tel2 = tel2->text();
    e.n_sa = n_sa->text().trimmed();
    e.noehesab = accountKind->currentText();
    e.dateaval = dateaval->text();
    e.bankAddress = address->text();
    e.shobeCode = shobeCode->text();
    e.kardNumber = kard->text();
    e.shabaNumber = shaba->text();
    e.mog_f = amountOf(opening);
    e.mog_n = amountOf(current);
    e.moe = CodeMoin01;
    e.moeNumber = moeEdit->text();
    e.moeTitle = moeTitle->text();
    e.detailGroup = detailGroup->currentIndex() >= 0 ? detailGroup->currentData().toInt() : 0;
    // A hidden box counts as unticked: a tick set while the balance was zero is dropped once the
    // balance moves away from it. isVisible is also false while the dialog itself is not on
    // screen.
    e.closeAccount = closeAccount->isVisible() && closeAccount->isChecked();
    return e;
}

// Maps the field name in a BankStore refusal to its widget. An unknown name gives null, and save
// then shows the message without moving the focus.
QWidget *Tn_bank::fieldOf(const QString &name) const
{
    if (name == QLatin1String("name")) return bankName;
    if (name == QLatin1String("shobe")) return shobe;
    if (name == QLatin1String("moe")) return moeEdit;
    if (name == QLatin1String("n_sa")) return n_sa;
    if (name == QLatin1String("num_h")) return num_h;
    if (name == QLatin1String("opening")) return opening;
    if (name == QLatin1String("detailGroup")) return detailGroup;
    return nullptr;
}

bool Tn_bank::save()
{
    // F2 calls save directly, so the disabled button has to be honoured here as well. Both this
    // case and a read-only fiscal year return without a message.
    if (!btnSave->isEnabled() || session().FiscalYearReadOnly)
        return false;
    KodEdit = 0;
    QSqlDatabase db = mainConnection();
    if (opening->text().trimmed().isEmpty())
        opening->setText(QStringLiteral("0"));
    // entry() would turn an unreadable opening balance into zero without a word, so it is refused
    // here before the fields are gathered.
    const auto typed = Money::parse(opening->text().trimmed());
    if (!typed) {
        FarsiShowMessage(QStringLiteral("مبلغ وارد شده معتبر نمي باشد"), mtError);
        opening->setFocus();
        return false;
    }
    const BankEntry e = entry();
    if (const auto refusal = BankStore::check(db, e)) {
        FarsiShowMessage(refusal->message, refusal->kind);
        if (QWidget *w = fieldOf(refusal->field))
            w->setFocus();
        return false;
    }
    const BankSaved s = BankStore::save(db, e, mab_f_for_update);
    if (!s.ok) {
        FarsiShowMessage(s.error, mtError);
        return false;
    }
    // Notices accompany a save that succeeded; they are shown and the method goes on.
    for (const QString &n : s.notices)
        FarsiShowMessage(n, mtError);
    KodEdit = s.KodEdit;
    StrEdit = s.StrEdit;
    savedCode_ = s.code;
    // The cheque-book question is asked only for a new bank whose kind is the first one in the
    // list and which has no row in chekband. bank_ may be null, hence the test before its field is
    // read. The query stands last, so it runs only when the other conditions hold.
    const bool offer = CodAppendEdit == 0 && !(bank_ && bank_->BankCallerCode == 11111) && Tbank_::chequeBooksAllowed()
                       && e.noehesab == accountKind->itemText(0)
                       && !SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM chekband WHERE bankcode = ?)"), {s.code}).toBool();
    if (offer && FarsiMessageDlg(QStringLiteral("کاربر گرامي ! آيا مايل به ثبت دسته چک هستيد ؟"), mtConfirmation, 2, 2) == 1) {
        FormRegistry::openModal(QStringLiteral("TChekBandList_FRM"),
                                FormRegistry::parseSetup(QStringLiteral("FormType=0;bank=%1").arg(s.code)));
    }
    accept();
    return true;
}
