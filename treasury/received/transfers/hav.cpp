/*
 * Holds one transfer's fields as text, fills them from blanks or from a hav_d row, checks them and
 * hands them to ReceivedTransfers::save. The opening methods set hav_caller, va and the state of
 * BitBtn1, which together decide whether a click may store anything. BitBtn1Click validates and
 * then calls save_file, which turns the texts into an Entry and the Outcome into messages. The
 * opener learns the end from closed and from saved, which is above 0 after a successful save.
 */
#include "treasury/received/transfers/hav.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/received/transfers/TransferStore.h"

#include <QSqlQuery>

// Set by the constructor to the newest editor; as a QPointer it turns null by itself when that
// object is destroyed.
QPointer<Thav> hav;

namespace {
// The same code must be used when registering a target and when delivering a choice, or the picked
// row does not reach its handler.
constexpr int kHavBankCaller = 6;
constexpr int kHavPersonsCaller = 17;
}

// The picker handlers capture this, which is why the destructor removes both targets.
Thav::Thav(QObject *parent) : TTransferEditor(parent)
{
    hav = this;
    setShown(QStringLiteral("Taf2_edt"), CurrentUser.Taf2Person);
    Pickers::registerTarget(kHavBankCaller,
                            {.onExit = [this] { focus(QStringLiteral("cod_b")); },
                             .onRow =
                                 [this](const PickedRow &r) {
                                     cod_b = r.code;
                                     bank = r.row.value(QStringLiteral("name")).toString();
                                     shobe = r.row.value(QStringLiteral("shobe")).toString();
                                     n_h = r.row.value(QStringLiteral("num_h")).toString();
                                 }},
                            this);
    Pickers::registerTarget(kHavPersonsCaller,
                            {.onRow =
                                 [this](const PickedRow &r) {
                                     cod_n = r.code;
                                     n_dar = r.name;
                                 }},
                            this);
}

Thav::~Thav()
{
    Pickers::removeTarget(kHavBankCaller);
    Pickers::removeTarget(kHavPersonsCaller);
}

// Every field is reset because one editor object can be opened repeatedly; a leftover Taf2x would
// otherwise be stored with the next transfer. The code text set here is what save_file recognises
// as a new row.
void Thav::newTransfer()
{
    hav_caller = 1;
    va = true;
    code = notStoredText();
    edit_date1 = solar::today();
    mab = QStringLiteral("0");
    cod_b.clear();
    clearBank();
    num.clear();
    cod_n.clear();
    n_dar.clear();
    Taf2_edt.clear();
    sharh.clear();
    stsh.clear();
    sttaf.clear();
    Taf2x = 0;
    EditName.clear();
    saved = 0;
    closed = false;
    setEnabled(QStringLiteral("BitBtn1"), true);
}

// Returns false before touching a field when the row is missing or the query fails. va and
// hav_caller are left to the opening methods.
bool Thav::load(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(cod_b, 0), date1, num, mab::text, coalesce(cod_p, 0), coalesce(sharh, ''), "
                                        "coalesce(taf2, 0) FROM hav_d WHERE code = ?"),
                      {number}) ||
        !q.next())
        return false;
    saved = 0;
    closed = false;
    code = QString::number(number);
    cod_b = QString::number(q.value(0).toInt());
    clearBank();
    // A second query object is needed because the columns of q are still read further down.
    QSqlQuery b(db);
    // When the bank has no row, its code stays in cod_b and the three descriptive fields stay
    // blank.
    if (SqlRun::exec(b, QStringLiteral("SELECT coalesce(name, ''), coalesce(shobe, ''), coalesce(num_h, '') FROM bank WHERE code = ?"),
                     {cod_b.toInt()}) &&
        b.next()) {
        bank = b.value(0).toString().trimmed();
        shobe = b.value(1).toString().trimmed();
        n_h = b.value(2).toString().trimmed();
    }
    edit_date1 = q.value(1).toString();
    num = q.value(2).toString();
    EditName = num;
    // The amount is read as text and shown without decimals; one that cannot be parsed is shown as
    // zero.
    mab = TAmounts::vel(Money::parse(q.value(3).toString()).value_or(Money{}).toString(0));
    cod_n = QString::number(q.value(4).toInt());
    sharh = q.value(5).toString();
    // Without a permitted person the name is blank while the code stays in cod_n.
    stsh = ReceivedLookups::permittedPerson(db, cod_n.toInt()).value_or(QString());
    Taf2x = q.value(6).toInt();
    // Cleared first so that n_dar, joined from stsh and sttaf below, does not keep the previous
    // transfer's ending when this one has no taf2.
    sttaf.clear();
    Taf2_edt.clear();
    // Two codes are in play: Taf2x keeps the stored one, which save_file sends, and Taf2_edt shows
    // the one returned by the exchange, or nothing when that is not positive.
    if (Taf2x > 0) {
        const int shownCode = TAccountServices::Taf2Exchenge(Taf2x, 0, cod_n, sttaf, QStringLiteral(" - "), false, false);
        Taf2_edt = shownCode > 0 ? QString::number(shownCode) : QString();
    }
    n_dar = stsh + sttaf;
    return true;
}

bool Thav::editTransfer(int number)
{
    hav_caller = 1;
    va = false;
    if (!load(number))
        return false;
    setEnabled(QStringLiteral("BitBtn1"), true);
    return true;
}

// Differs from editTransfer just in the disabled BitBtn1, which both the click and the F2 key test
// before storing.
bool Thav::reviewTransfer(int number)
{
    hav_caller = 1;
    va = false;
    if (!load(number))
        return false;
    setEnabled(QStringLiteral("BitBtn1"), false);
    return true;
}

// Storing is barred twice: the button is disabled, and BitBtn1Click calls save_file for hav_caller
// 1 alone.
void Thav::open_hav(int number)
{
    hav_caller = 20;
    va = false;
    load(number);
    setEnabled(QStringLiteral("BitBtn1"), false);
}

void Thav::clearBank()
{
    bank.clear();
    shobe.clear();
    n_h.clear();
}

// An empty box passes without a message, so the user can leave it; BitBtn1Click is where a missing
// bank is refused.
void Thav::cod_bExit()
{
    const QString text = cod_b.trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text such as "12a" fails the conversion and "0" converts but is no usable code; both clear
    // the box and the bank's details.
    if (!ok || value == 0) {
        tell(QStringLiteral("كد بانك اشتباه است"), 1);
        cod_b.clear();
        clearBank();
        return;
    }
    const std::optional<ReceivedLookups::BankRow> row = ReceivedLookups::validBank(connection(), value);
    if (!row) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
        cod_b.clear();
        clearBank();
        return;
    }
    bank = row->name;
    shobe = row->shobe;
    n_h = row->num_h;
}

void Thav::cod_nExit() { personExit({}); }

// Turns the shown text back to plain form and formats it again, so the box keeps its layout while
// the user types.
void Thav::mabChange() { mab = TAmounts::vel(TAmounts::ada(mab)); }

void Thav::thousands()
{
    // An amount that cannot be parsed counts as zero and stays zero; 25 becomes 25000.
    const Money m = Money::parse(TAmounts::ada(mab)).value_or(Money{});
    mab = TAmounts::vel((m * 1000).toString(0));
}

// The current text of the box is passed as the search. The choice goes through deliver, so the
// handler registered in the constructor fills the fields.
void Thav::bankPick()
{
    Pickers::deliver(kHavBankCaller, Pickers::choose({.kind = PickKind::Bank, .search = cod_b, .callerCode = kHavBankCaller}));
}

void Thav::personPick()
{
    Pickers::deliver(kHavPersonsCaller, Pickers::choose({.kind = PickKind::Person, .search = cod_n, .callerCode = kHavPersonsCaller}));
}

// Checks run in a fixed order and the first failure ends the click with the focus on its control,
// so one message appears at a time.
void Thav::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    // Cleared here because the person check below reports through this field; an old refusal would
    // otherwise block a corrected entry.
    error = false;
    if (!edit_date1Exit())
        return;
    const auto warn = [this](const QString &text, const QString &control) {
        tell(text, 0);
        focus(control);
    };
    if (cod_b.trimmed().isEmpty())
        return warn(QStringLiteral("بانك مشخص نشده است"), QStringLiteral("cod_b"));
    if (num.trimmed().isEmpty())
        return warn(QStringLiteral("شماره حواله مشخص نشده است"), QStringLiteral("num"));
    if (Money::parse(TAmounts::ada(mab)).value_or(Money{}).isZero())
        return warn(QStringLiteral("مبلغ حواله وارد نشده است"), QStringLiteral("mab"));
    // Runs the person check again, since the key F2 can start a save while the cursor is still in
    // the person box.
    cod_nExit();
    if (error)
        return;
    if (cod_n.trimmed().isEmpty())
        return warn(QStringLiteral("پرداخت كننده حواله مشخص نشده است"), QStringLiteral("cod_n"));
    // The detail code is compulsory only when both user settings are on; Taf2x is tested, not the
    // shown text.
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && Taf2x == 0)
        return warn(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), QStringLiteral("Taf2_edt"));
    if (hav_caller == 1)
        save_file();
}

// Expects the checks of BitBtn1Click to have passed: a text that is no number would become 0 here
// without a message.
void Thav::save_file()
{
    ReceivedTransfers::Entry e;
    e.code = code == notStoredText() ? 0 : code.toInt();
    e.date1 = edit_date1;
    e.cod_p = cod_n.trimmed().toInt();
    e.cod_b = cod_b.trimmed().toInt();
    e.mab = Money::parse(TAmounts::ada(mab)).value_or(Money{});
    e.sharh = sharh;
    // Trimmed because the duplicate test compares the trimmed number with the stored column.
    e.num = num.trimmed();
    e.taf2 = Taf2x;
    const ReceivedTransfers::Outcome out = ReceivedTransfers::save(connection(), e);
    // Every result but Saved returns with closed still false, so the editor stays open with its
    // contents and the user can correct and retry.
    switch (out.result) {
    case ReceivedTransfers::Result::ReadOnly:
        return;
    case ReceivedTransfers::Result::Duplicate:
        tell(ReceivedTransfers::duplicateText(), 1);
        focus(QStringLiteral("num"));
        return;
    case ReceivedTransfers::Result::Failed:
        tell(out.error, 1);
        return;
    case ReceivedTransfers::Result::Saved:
        break;
    }
    // For a new transfer this is the code the database assigned; the code field itself is not
    // updated.
    saved = out.code;
    closed = true;
}

// saved keeps the 0 set on opening, which tells the opener that nothing was stored.
void Thav::BitBtn2Click() { closed = true; }

bool Thav::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F2:
        // F2 counts as handled even when the button is disabled, so it is not passed on.
        if (enabled(QStringLiteral("BitBtn1")))
            BitBtn1Click();
        return true;
    case Qt::Key_Escape:
        BitBtn2Click();
        return true;
    default:
        return false;
    }
}
