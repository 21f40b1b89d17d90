/*
 * Lists the banks and serves both as the place to maintain them and as a picker for other windows.
 * BankCallerCode steers it: it decides whether selecting is possible, how the bank's name is
 * written and how the dialog ends. Every show sets the buttons from the permissions and reloads
 * the list, and the reload restores a row and refills the details below. Adding, editing and
 * deleting go through the editor or BankStore and end in another reload, so the grid always shows
 * rows read from the database.
 */
#include "treasury/banks/bank_.h"

#include "core/db/AccountServices.h"
#include "core/db/LookupServices.h"
#include "core/db/Settings.h"
#include "core/ui/AmountColumns.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "treasury/banks/BankStore.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/banks/n_bank.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, so users of this global must test
// it first.
QPointer<Tbank_> bank_;
namespace {

const QString kCashRow = QStringLiteral("صندوق جزء بانكها محسوب نمي شود ");
// For this caller select() ends the dialog with result 10 and delivers no row.
constexpr int kLookup = 11111;

// What selecting writes into the caller's name: the bank's name, with its branch after " ، " or " ".
QString shownName(int callerCode, const QString &name, const QString &branch)
{
    // For name X and branch Y, callers 4 and 5 get "X ، Y", callers 15 and 20 to 23 get "X Y", and
    // the others X alone.
    switch (callerCode) {
    case 4: case 5:
        return name + QStringLiteral(" ، ") + branch;
    case 15: case 20: case 21: case 22: case 23:
        return name + QLatin1Char(' ') + branch;
    default:
        return name;
    }
}

}

Tbank_::Tbank_(QWidget *parent) : TFirstForm(parent)
{
    bank_ = this;
    setObjectName(QStringLiteral("bank_"));
    setWindowTitle(QStringLiteral("معرفي بانک"));
    model_ = new QSqlQueryModel(this);
    // The widgets are made without a parent; the layout set on this window adopts them, and the
    // window then deletes them.
    grid = new QTableView;
    grid->setModel(model_);
    showAmountColumns(grid, {5});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    btnNew = new QPushButton(QStringLiteral(" جديد   F2"));
    btnReview = new QPushButton(QStringLiteral("بازبيني  F3"));
    btnEdit = new QPushButton(QStringLiteral("اصلاح  F4"));
    btnDelete = new QPushButton(QStringLiteral("حذف   F5"));
    btnCheque = new QPushButton(QStringLiteral("دسته چک  F9"));
    btnSelect = new QPushButton(QStringLiteral("انتخاب Enter"));
    btnExit = new QPushButton(QStringLiteral("خروج   Esc"));
    shaba_ = new QLabel;
    address_ = new QLabel;
    card_ = new QLabel;
    branchCode_ = new QLabel;
    count_ = new QLabel;
    sum_ = new QLabel;

    auto *details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("شماره شبا :")), 0, 0);
    details->addWidget(shaba_, 0, 1);
    details->addWidget(new QLabel(QStringLiteral("آدرس بانک :")), 0, 2);
    details->addWidget(address_, 0, 3);
    details->addWidget(new QLabel(QStringLiteral("شماره کارت :")), 1, 0);
    details->addWidget(card_, 1, 1);
    details->addWidget(new QLabel(QStringLiteral("کد شعبه :")), 1, 2);
    details->addWidget(branchCode_, 1, 3);
    auto *footer = new QHBoxLayout;
    footer->addWidget(count_);
    footer->addStretch();
    footer->addWidget(sum_);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnCheque, btnSelect, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(footer);
    layout->addLayout(details);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(btnNew, &QPushButton::clicked, this, [this] { newBank(); });
    connect(btnReview, &QPushButton::clicked, this, [this] { reviewBank(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { editBank(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteBank(); });
    connect(btnCheque, &QPushButton::clicked, this, [this] { chequeBooks(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { select(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableView::doubleClicked, this, [this] { select(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetails(); });
    bindEnter(grid, [this] { select(); });
    // Wraps a command so that its key does nothing while the button is disabled or hidden. Without
    // it the keys would get past the permissions set in FormShow().
    const auto when = [](QPushButton *b, auto run) {
        return [b, run] {
            if (b->isEnabled() && b->isVisible())
                run();
        };
    };
    bindKey(Qt::Key_F2, when(btnNew, [this] { newBank(); }));
    bindKey(Qt::Key_F3, when(btnReview, [this] { reviewBank(); }));
    bindKey(Qt::Key_F4, when(btnEdit, [this] { editBank(); }));
    bindKey(Qt::Key_F5, when(btnDelete, [this] { deleteBank(); }));
    bindKey(Qt::Key_F9, when(btnCheque, [this] { chequeBooks(); }));
}

void Tbank_::showEvent(QShowEvent *event)
{
    TFirstForm::showEvent(event);
    FormShow();
}

std::optional<QList<int>> Tbank_::permittedBanks()
{
    // No value means the user isn't restricted, while an empty list means restricted with no bank
    // permitted. The two must stay distinct. A failed query also gives the empty list, so it shows
    // no banks rather than all of them.
    if (!Permissions::flag(1298))
        return std::nullopt;
    QList<int> codes;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT operationcode FROM permission WHERE status = 1 AND operationtype = 3 AND usercode = ?"));
    q.addBindValue(CurrentUserCode);
    if (q.exec())
        while (q.next())
            codes << q.value(0).toInt();
    return codes;
}

// Caller 3 alone opens the list without picking from it. Both the select button and the closed
// account filter depend on this.
bool Tbank_::picksFor(int callerCode)
{
    return callerCode != 3;
}

// Setting 480 must be on as well as the permission, which is number 1528 under the new cheque
// model and 606 otherwise.
bool Tbank_::chequeBooksAllowed()
{
    // The new cheque model's flags deny when set: allowed() reads each through the catalogue.
    return TSettings::LoadSettings(480) && Permissions::allowed(session().UseNewChequeModel ? 1528 : 606);
}

void Tbank_::FormShow()
{
    btnSelect->setEnabled(picksFor(BankCallerCode));
    setEnabled(true);
    QSqlDatabase db = mainConnection();
    TAccountServices::hesab_sandog();
    TAccountServices::hesab_kol_bank();
    btnNew->setEnabled(Permissions::allowed(9));
    btnReview->setEnabled(Permissions::allowed(11));
    btnEdit->setEnabled(Permissions::allowed(10));
    btnDelete->setEnabled(Permissions::allowed(12));
    btnCheque->setEnabled(chequeBooksAllowed());
    // Caller 2 starts on the bank last used in chek_b(). The others pass 0, which matches no row,
    // and so start on the first.
    reload(BankCallerCode == 2 ? codebank : 0);
    // The balance column and the total share permission 199, since the total alone would still
    // give balances away. This follows reload() because the model has no columns to hide before
    // its first query.
    grid->setColumnHidden(5, !Permissions::allowed(199));
    sum_->setVisible(Permissions::allowed(199));
    grid->setFocus();
}

void Tbank_::reload(int keepCode)
{
    // The column order is relied on by position: 0 is the code, 1 and 2 the name and branch, 5 the
    // balance, and 6 to 9 the details below the grid. A new column belongs at the end.
    QString sql = QStringLiteral("SELECT code, name, shobe, num_h, noehesab, mog_n, shabanumber, bankaddress, kardnumber, "
                                 "shobecode FROM bank WHERE code > 0");
    // The permitted banks as a bound list; picker modes also leave closed accounts out.
    const auto permitted = permittedBanks();
    QSqlQuery q(mainConnection());
    // Numbers come back as text instead of doubles, so balances keep every digit. The policy takes
    // effect at prepare(), so it must be set before it.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (permitted) {
        sql += QStringLiteral(" AND code = ANY(?::integer[])");
        if (picksFor(BankCallerCode))
            sql += QStringLiteral(" AND coalesce(closeaccount, 0) = 0");
    }
    q.prepare(sql + QStringLiteral(" ORDER BY code"));
    if (permitted) {
        // The codes become one PostgreSQL array literal: 3 and 7 give "{3,7}". An empty list gives
        // "{}", which matches no bank.
        QStringList codes;
        for (int c : *permitted)
            codes << QString::number(c);
        q.addBindValue(QStringLiteral("{") + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
    }
    q.exec();
    model_->setQuery(std::move(q));
    // Titles can be set only on columns the model already has, so this comes after setQuery().
    const QStringList titles{QStringLiteral("كد بانك"), QStringLiteral("نام بانك"), QStringLiteral("شعبه"),
                             QStringLiteral("شماره حساب"), QStringLiteral("نوع حساب"), QStringLiteral("موجودي فعلي")};
    for (int i = 0; i < titles.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, titles.at(i));
    // These four columns are still read by showDetails(); only the grid leaves them out.
    for (int i = 6; i < 10; ++i)
        grid->setColumnHidden(i, true);
    Money sum;
    // The PostgreSQL driver reports the size of a result, so rowCount() covers the whole list and
    // the total isn't limited to rows fetched so far.
    for (int r = 0; r < model_->rowCount(); ++r)
        sum += SqlValues::moneyOrZero(model_->record(r).value(5));
    count_->setText(QString::number(model_->rowCount()));
    sum_->setText(TLookupServices::delv(sum.toString()));
    // When the wanted bank is gone or none was asked for, the first row becomes current.
    if (!moveTo(keepCode) && model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(0, 0));
    // Called directly because an empty list raises no row change, and the labels would keep the
    // earlier bank's details.
    showDetails();
}

void Tbank_::showDetails()
{
    const int r = grid->currentIndex().row();
    // Without a current row the record is empty, its values are invalid and the labels turn blank.
    const QSqlRecord rec = r >= 0 ? model_->record(r) : QSqlRecord();
    shaba_->setText(rec.value(6).toString());
    address_->setText(rec.value(7).toString());
    card_->setText(rec.value(8).toString());
    branchCode_->setText(rec.value(9).toString());
}

int Tbank_::rowCount() const
{
    return model_->rowCount();
}

int Tbank_::currentCode() const
{
    // The result 0 stands for no current row as well as for the cash row, so callers that need a
    // bank must refuse it.
    const int r = grid->currentIndex().row();
    return r >= 0 ? model_->record(r).value(0).toInt() : 0;
}

bool Tbank_::moveTo(int code)
{
    // Code 0 never matches, which lets reload(0) mean that no row is to be kept.
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->record(r).value(0).toInt() == code && code != 0) {
            grid->setCurrentIndex(model_->index(r, 0));
            return true;
        }
    return false;
}

PickedRow Tbank_::currentRow() const
{
    const int r = grid->currentIndex().row();
    if (r < 0)
        return {};
    const QSqlRecord rec = model_->record(r);
    PickedRow row{.chosen = true, .code = rec.value(0).toString(),
                  .name = shownName(BankCallerCode, rec.value(1).toString(), rec.value(2).toString())};
    // The whole record goes along under lower case field names, so receivers must look fields up
    // in lower case.
    for (int i = 0; i < rec.count(); ++i)
        row.row.insert(rec.fieldName(i).toLower(), rec.value(i));
    return row;
}

bool Tbank_::refuseCashRow()
{
    // An empty list is refused without a message. A true result tells the caller to stop,
    // whichever reason applied.
    if (rowCount() == 0)
        return true;
    if (currentCode() == 0) {
        FarsiShowMessage(kCashRow, mtError);
        return true;
    }
    return false;
}

void Tbank_::select()
{
    // Enter and a double click reach this method without going through the button, so its state
    // has to be tested here too.
    if (!btnSelect->isEnabled())
        return;
    if (rowCount() == 0 || grid->currentIndex().row() < 0) {
        FarsiShowMessage(QStringLiteral("بانكي تعريف نشده است"), mtError);
        return;
    }
    if (currentCode() == 0) {
        FarsiShowMessage(kCashRow, mtError);
        return;
    }
    // This caller and caller 2 are dealt with before the general delivery, because each ends the
    // dialog in its own way.
    if (BankCallerCode == kLookup) {
        done(10);
        return;
    }
    if (BankCallerCode == 2) {
        chek_b(depositCheque, depositChequePas, currentCode());
        return;
    }
    // The dialog closes only if the row was delivered; otherwise the list stays open.
    if (Pickers::deliver(BankCallerCode, currentRow()))
        accept();
}

bool Tbank_::chek_b(int num_ch, const QString &shownPas, int bankCode)
{
    QSqlDatabase db = mainConnection();
    const ChequeDeposit::Outcome unchanged = ChequeDeposit::checkUnchanged(db, num_ch, shownPas);
    // Here the Deposited result only means that the check passed; nothing has been deposited yet.
    // On any other result the user gets the message and the list closes.
    if (unchanged.result != ChequeDeposit::Result::Deposited) {
        FarsiShowMessage(unchanged.message, mtError);
        reject();
        return false;
    }
    // Any answer but 1 leaves the cheque alone and the list open.
    if (FarsiMessageDlg(ChequeDeposit::question(), mtConfirmation, 2, 2) != 1)
        return false;
    // The state the user saw is passed again, because the cheque may have changed while the
    // question was open.
    const ChequeDeposit::Outcome done = ChequeDeposit::deposit(db, num_ch, shownPas, bankCode);
    if (done.result != ChequeDeposit::Result::Deposited)
        FarsiShowMessage(done.message, mtError);
    codebank = bankCode;
    accept();
    return done.result == ChequeDeposit::Result::Deposited;
}

void Tbank_::openEditor(int code, bool review)
{
    Tn_bank editor(this);
    if (code == 0)
        editor.loadNew();
    else if (!editor.loadBank(code, review))
        return;
    // The modal editor keeps the list from input (disabling the list would disable its child too).
    runModal(editor);
    // savedCode() is 0 when nothing was stored. The list then returns to the bank that was opened,
    // or goes to the last row if a new one was given up: with five rows, that is index 4.
    const int saved = editor.savedCode();
    reload(saved != 0 ? saved : code);
    if (code == 0 && saved == 0 && rowCount() > 0)
        grid->setCurrentIndex(model_->index(rowCount() - 1, 0));
    grid->setFocus();
}

void Tbank_::newBank()
{
    if (session().FiscalYearReadOnly)
        return;
    openEditor(0, false);
}

// Review opens the editor in its review mode, so neither the read-only year nor a voucher stops
// it, as they do editBank().
void Tbank_::reviewBank()
{
    if (refuseCashRow())
        return;
    openEditor(currentCode(), true);
}

void Tbank_::editBank()
{
    // The year is tested first, so in a read-only year the command ends without the cash row
    // message.
    if (session().FiscalYearReadOnly || refuseCashRow())
        return;
    // A true answer means that the bank's voucher prevents editing, and the editor isn't opened.
    if (TLookupServices::CheckEditSanad(BankStore::voucherOf(mainConnection(), currentCode()), QStringLiteral("بانک")))
        return;
    openEditor(currentCode(), false);
}

void Tbank_::deleteBank()
{
    if (session().FiscalYearReadOnly || rowCount() == 0)
        return;
    QSqlDatabase db = mainConnection();
    const int code = currentCode();
    // A refusal that names a voucher is reported by the voucher service; others bring their own
    // message. Both the check before the question and the removal itself use this.
    const auto tell = [](const BankRefusal &refusal) {
        if (!refusal.voucher.isEmpty())
            TLookupServices::CheckDeleteSanad(refusal.voucher, QStringLiteral("بانک"));
        else
            FarsiShowMessage(refusal.message, mtWarning);
    };
    // Asked before the confirmation, so the user isn't asked to confirm a deletion that is already
    // refused.
    if (const auto refusal = BankStore::deleteRefusal(db, code)) {
        tell(*refusal);
        return;
    }
    if (FarsiMessageDlg(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    if (code == 0) {
        FarsiShowMessage(kCashRow, mtError);
        return;
    }
    // The removal can be refused as well, so its result is read in order: refusal, then failure,
    // then a notice that may come with success. The list is reloaded after each of them.
    const BankRemoved r = BankStore::remove(db, code);
    if (r.refusal)
        tell(*r.refusal);
    else if (!r.ok)
        FarsiShowMessage(r.error, mtError);
    else if (!r.notice.isEmpty())
        FarsiShowMessage(r.notice, mtError);
    reload(0);
}

// The bank goes to the cheque book list in a setup string: for bank 12 it reads
// "FormType=0;bank=12".
void Tbank_::chequeBooks()
{
    if (refuseCashRow())
        return;
    // The cheque-book lists open through the registry once their forms are registered.
    FormRegistry::openModal(QStringLiteral("TChekBandList_FRM"),
                            FormRegistry::parseSetup(QStringLiteral("FormType=0;bank=%1").arg(currentCode())));
}
