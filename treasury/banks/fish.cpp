/*
 * Keeps the list of cash deposits and takes one deposit at a time through entry, review, edit or
 * delete, holding the window's state in plain fields that a view can read. New fills the entry
 * fields with defaults, while edit and review fill them from the current row; the exit handlers
 * check and complete what was typed. Saving tests the fields in turn, hands a Deposit to
 * CashDeposits, then closes the panel and reloads the list on the saved number. The panelShown
 * flag separates the two modes: the list commands refuse while it is set, and saving refuses while
 * it is not.
 */
#include "treasury/banks/fish.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "core/values/AmountText.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "treasury/banks/CashDeposits.h"
#include "treasury/expenses/PayerFields.h"

#include <QSqlQuery>
#include <algorithm>

QPointer<Tfish> fish;

namespace fish_detail {
// The order must match the SELECT in reload, since cells are read by position. DepColBankCode is
// the ninth column and has no title below.
enum Column { DepColCode, DepColDate, DepColBank, DepColBranch, DepColNum, DepColMab, DepColSharh, DepColVoucher, DepColBankCode };
const char *const kDepositTitles[] = {"ش سند", "تاريخ", "نام بانك", "شعبه", "شماره فيش", "مبلغ", "توضيحات", "ش.سند اتومات"};

// Text that does not parse counts as zero, so the test for a positive amount on saving refuses it
// together with a real zero.
Money depositAmount(const QString &text) { return Money::parse(amounttext::withoutGroups(text.trimmed())).value_or(Money()); }
}
using namespace fish_detail;

Tfish::Tfish(QObject *parent) : TDocumentController(parent)
{
    takeSettings({407, 408, 418});
}

QString Tfish::unit() const { return TAmounts::vahed_pool().trimmed(); }

bool Tfish::shown(const QString &name) const
{
    if (name == QLatin1String("Panel1"))
        return panelShown;
    // Setting 407 decides over the cash box controls. Coffer_edtExit and BitBtn5Click ask this
    // same method, so a hidden cash box is neither checked nor required.
    if (name == QLatin1String("Coffer_edt") || name == QLatin1String("Coffer_btn") || name == QLatin1String("CofferTaf2Text"))
        return settingOn(407);
    return true;
}

bool Tfish::enabled(const QString &name) const
{
    // An open panel locks these whatever the permissions say; otherwise the current row could
    // change, or a second command start, during an entry.
    static const QStringList bars{QStringLiteral("BitBtn1"), QStringLiteral("SpeedButton1"), QStringLiteral("BitBtn2"),
                                  QStringLiteral("BitBtn3"), QStringLiteral("DBGrid1"), QStringLiteral("BitBtn7")};
    if (panelShown && bars.contains(name))
        return false;
    if (name == QLatin1String("BitBtn1"))
        return canNew_;
    if (name == QLatin1String("BitBtn2"))
        return canEdit_;
    if (name == QLatin1String("BitBtn3"))
        return canDelete_;
    if (name == QLatin1String("SpeedButton1"))
        return canReview_;
    if (name == QLatin1String("BitBtn5"))
        return saveEnabled;
    // The deposit list's prints wait for their templates.
    if (name == QLatin1String("BitBtn4") || name == QLatin1String("BitBtn8"))
        return false;
    return true;
}

int Tfish::currentCode() const { return cell(DepColCode).toInt(); }

QString Tfish::cell(int column) const
{
    // An out-of-range row gives an empty string, which makes currentCode return 0 on an empty
    // list.
    if (row < 0 || row >= rows.rowCount())
        return {};
    return rows.index(row, column).data().toString();
}

// Row -1 stands for an empty list. That case must be split off first, because clamp needs its
// lower bound not to exceed the upper one. With 5 rows, a request for 9 gives 4.
void Tfish::setRow(int r) { row = rows.rowCount() ? std::clamp(r, 0, rows.rowCount() - 1) : -1; }

void Tfish::reload(int keep)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Fetches numerics as strings, so amounts do not pass through a double and lose digits. It has
    // to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The LEFT JOIN keeps a deposit in the list even when its bank row is missing; the name and
    // branch are then empty.
    SqlRun::exec(q, QStringLiteral("SELECT f.code, f.date1, b.name, b.shobe, f.num, f.mab, f.sharh, f.numsanad, f.codbank "
                                   "FROM fishn f LEFT JOIN bank b ON b.code = f.codbank ORDER BY f.code"));
    rows.setQuery(std::move(q));
    // The model may load rows in batches, and rowCount counts just those loaded. Without this loop
    // the search below and the choice of the last row could miss deposits.
    while (rows.canFetchMore())
        rows.fetchMore();
    for (int c = 0; c < 8; ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kDepositTitles[c]));
    // Starts from the last row, which stays the choice when keep is 0 or its deposit is not found.
    // On an empty list this is -1.
    int at = rows.rowCount() - 1;
    for (int r = 0; keep && r < rows.rowCount(); ++r)
        if (rows.index(r, DepColCode).data().toInt() == keep)
            at = r;
    setRow(at);
}

void Tfish::FormShow()
{
    // Permissions are read when the form is shown and then kept; until that first time the flags
    // are false and the four commands do nothing.
    canNew_ = Permissions::allowed(122);
    canEdit_ = Permissions::allowed(123);
    canDelete_ = Permissions::allowed(124);
    canReview_ = Permissions::allowed(570);
    reload();
    focused = QStringLiteral("DBGrid1");
}

void Tfish::cod_bExit()
{
    const QString text = cod_b.trimmed();
    if (text.isEmpty())
        return;
    ns.clear();
    // Text that is not a number also becomes 0. It leaves the bank description empty without a
    // message, and saving later refuses a code that is not above zero.
    const int code = text.toInt();
    if (code == 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // A closed account is treated as not found, and so is a failed query: both end in the message
    // below with the field cleared.
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, ''), COALESCE(shobe, ''), COALESCE(num_h, '') FROM bank WHERE code = ? "
                                       "AND code > 0 AND COALESCE(closeaccount, 0) = 0"),
                     {code})
        && q.next()) {
        ns = q.value(0).toString().trimmed() + QStringLiteral(" ، ") + q.value(1).toString().trimmed() + QStringLiteral(" ، ")
            + q.value(2).toString().trimmed();
        return;
    }
    tell(QStringLiteral("بانكي با اين كد وجود ندارد"), mtError);
    cod_b.clear();
    focused = QStringLiteral("cod_b");
}

void Tfish::cod_bPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Bank, .search = cod_b, .callerCode = 4});
    if (!picked.chosen)
        return;
    cod_b = picked.code;
    // A picked code goes through the same lookup as a typed one, which also fills in the
    // description.
    cod_bExit();
}

void Tfish::Coffer_edtExit()
{
    if (!shown(QStringLiteral("Coffer_edt")))
        return;
    if (auto refused = PayerFields::cashBox(Coffer_edt, CofferTaf2, CofferTaf2Text)) {
        tell(*refused, mtError);
        focused = QStringLiteral("Coffer_edt");
    }
}

void Tfish::Coffer_btnClick()
{
    if (PayerFields::pickCashBox(Coffer_edt, CofferTaf2))
        Coffer_edtExit();
}

void Tfish::mabChange()
{
    // The text still carries the grouping from the previous change, so it is stripped first.
    // Adding a 5 to a grouped 1000 gives 10005, which is then grouped afresh and spelled out in
    // Label1.
    const QString text = amounttext::withoutGroups(mab.trimmed());
    mab = text.isEmpty() ? QString() : amounttext::groupAmount(text);
    Label1 = text.isEmpty() ? QString() : amounttext::words(text);
}

void Tfish::BitBtn1Click()
{
    if (panelShown || !canNew_)
        return;
    va = true, editedNumber = 0, panelShown = true;
    edit_date1 = solar::today();
    cod_b.clear(), ns.clear(), sharh.clear(), num.clear(), Coffer_edt.clear(), CofferTaf2Text.clear(), Label1.clear();
    CofferTaf2 = 0;
    mab = QStringLiteral("0");
    // Proposes the user's default cash box. CofferTaf2 is the value that gets saved, while
    // Coffer_edt shows the number CofferExchenge returns for it, or nothing when that is 0.
    if (settingOn(407) && Permissions::allowed(549) && TAccountServices::CofferDefTaf2) {
        CofferTaf2 = TAccountServices::CofferDefTaf2;
        const int display = TAccountServices::CofferExchenge(CofferTaf2, 0, CofferTaf2Text, false);
        Coffer_edt = display ? QString::number(display) : QString();
    }
    saveEnabled = true;
    focused = QStringLiteral("edit_date1");
}

void Tfish::closePanel()
{
    // The entry fields keep their old contents here; BitBtn1Click and load overwrite them before
    // the panel opens again.
    panelShown = false, saveEnabled = false;
    focused = QStringLiteral("DBGrid1");
}

void Tfish::BitBtn6Click() { closePanel(); }

void Tfish::BitBtn5Click()
{
    // A review leaves saveEnabled false, so calling this handler directly cannot write a reviewed
    // deposit either.
    if (session().FiscalYearReadOnly || !panelShown || !saveEnabled)
        return;
    const auto refuse = [this](const QString &text, const QString &field) {
        tell(text, mtError);
        focused = field;
    };
    if (!TDateChecks::test_date(edit_date1, 1, true)) {
        focused = QStringLiteral("edit_date1");
        return;
    }
    if (cod_b.trimmed().toInt() <= 0)
        return refuse(QStringLiteral("لطفا بانك مورد نظر را مشخص كنيد"), QStringLiteral("cod_b"));
    if (num.trimmed().isEmpty())
        return refuse(QStringLiteral("شماره فيش مشخص نشده است"), QStringLiteral("num"));
    const Money amount = depositAmount(mab);
    if (amount <= Money())
        return refuse(QStringLiteral("مبلغ فيش را وارد نکرده ايد"), QStringLiteral("mab"));
    // Saving can start while the cursor is still in the cash box field, so its exit check runs
    // here before CofferTaf2 is tested.
    Coffer_edtExit();
    if (shown(QStringLiteral("Coffer_edt")) && settingOn(408) && CofferTaf2 == 0)
        return refuse(QStringLiteral("کد صندوق را وارد نکرده ايد"), QStringLiteral("Coffer_edt"));
    // A repeated number is a question rather than a refusal; an answer other than 1 stops the save
    // with the panel still open. An edit passes its own number, a new deposit 0.
    if (CashDeposits::duplicateNumber(connection(), num, va ? 0 : editedNumber)
        && ask(CashDeposits::kDuplicateQuestion, mtWarning, 2, 2) != 1)
        return;
    CashDeposits::Deposit d{.bank = cod_b.trimmed().toInt(), .date1 = edit_date1, .amount = amount, .sharh = sharh, .num = num.trimmed(),
                            .cashBox = CofferTaf2, .mayOverdraw = Permissions::allowed(388)};
    // A new deposit leaves the number at its default; the number to reload by comes back in
    // saved.number.
    if (!va)
        d.number = editedNumber;
    const CashDeposits::SaveResult saved = CashDeposits::save(connection(), d, unit());
    // A refusal carries its own text and is tested before the general failure. Both leave the
    // panel open with the typed values intact.
    if (saved.refused)
        return refuse(saved.refused->text, QStringLiteral("mab"));
    if (!saved.ok()) {
        tell(CashDeposits::kFailed, mtError);
        return;
    }
    closePanel();
    reload(saved.number);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The balance is read back after the save, so the message shows the stored figure, rounded to
    // whole units: 1250.5 is shown as 1251. If this query fails, the message is skipped but the
    // deposit stays saved.
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, ''), COALESCE(shobe, ''), mog_n FROM bank WHERE code = ?"), {d.bank}) && q.next())
        tell(QStringLiteral("موجودي جديد بانك ") + q.value(0).toString().trimmed() + QStringLiteral(" شعبه  ") + q.value(1).toString().trimmed()
                 + QStringLiteral("  ") + amounttext::groupAmount(SqlValues::moneyOrZero(q.value(2)).roundHalfAwayFromZero(0).toString())
                 + QStringLiteral("  ") + unit() + QStringLiteral(" است"),
             mtInformation);
}

bool Tfish::load(bool review)
{
    if (rows.rowCount() == 0 || row < 0) {
        tell(CashDeposits::kNone, mtError);
        return false;
    }
    QSqlDatabase db = connection();
    const int code = currentCode();
    // A true result means the voucher blocks the edit. Reviews skip the check because they cannot
    // be saved.
    if (!review && TLookupServices::CheckEditSanad(CashDeposits::numsanadOf(db, code), CashDeposits::kCaption))
        return false;
    va = false, editedNumber = code, panelShown = true;
    edit_date1 = cell(DepColDate);
    cod_b = cell(DepColBankCode);
    ns = cell(DepColBank).trimmed() + QStringLiteral(" ، ") + cell(DepColBranch).trimmed();
    num = cell(DepColNum);
    sharh = cell(DepColSharh);
    mab = amounttext::groupAmount(SqlValues::moneyOrZero(rows.index(row, DepColMab).data()).toString());
    Label1 = amounttext::words(amounttext::withoutGroups(mab));
    // The cash box is not among the list's columns, so it is read separately by the deposit's
    // code.
    CofferTaf2 = CashDeposits::cashBoxOf(db, code);
    const int display = CofferTaf2 ? TAccountServices::CofferExchenge(CofferTaf2, 0, CofferTaf2Text, false) : 0;
    Coffer_edt = display ? QString::number(display) : QString();
    // Without a cash box CofferExchenge is not called, so the text of the previously opened
    // deposit would otherwise remain.
    if (!CofferTaf2)
        CofferTaf2Text.clear();
    saveEnabled = !review;
    focused = QStringLiteral("edit_date1");
    return true;
}

void Tfish::BitBtn2Click()
{
    if (panelShown || !canEdit_)
        return;
    load(false);
}

void Tfish::SpeedButton1Click()
{
    if (panelShown || !canReview_)
        return;
    load(true);
}

void Tfish::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || panelShown || !canDelete_)
        return;
    if (rows.rowCount() == 0 || row < 0) {
        tell(CashDeposits::kNone, mtError);
        return;
    }
    const int code = currentCode();
    if (TLookupServices::CheckDeleteSanad(CashDeposits::numsanadOf(connection(), code), CashDeposits::kCaption))
        return;
    if (ask(CashDeposits::kDeleteQuestion, mtWarning, 2, 2) != 1)
        return;
    // Remembered because reload moves to the last row. Deleting the last of 5 rows keeps 4 here,
    // and setRow clamps it to 3, the new last row.
    const int at = row;
    const CashDeposits::SaveResult gone = CashDeposits::remove(connection(), code);
    if (gone.refused)
        tell(gone.refused->text, gone.refused->kind);
    else if (!gone.ok())
        tell(CashDeposits::kFailed, mtError);
    reload();
    setRow(at);
}
