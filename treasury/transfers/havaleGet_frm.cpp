/*
 * Runs the editor of one accounting transfer, in which money leaves a payer and reaches a
 * receiver; a side is a person, a bank, a cash box or an income or expense account. A change of
 * kind goes through sideChanged(), which empties that side, and a typed code through sideExit() or
 * cashExit(), which check it and refresh name and balance. side() gathers the fields for the
 * balances and the save alike. With currency on, the amount is the sum of the arz rows, which
 * writeArz() stores before BitBtn4Click() saves. The openers fill the fields first and FormShow()
 * comes after them.
 */
#include "treasury/transfers/havaleGet_frm.h"

#include "core/db/AccountLookups.h"
#include "core/db/AccountServices.h"
#include "core/db/Balances.h"
#include "core/db/CurrencyPostings.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "core/ui/Pickers.h"
#include "core/values/AmountText.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "treasury/VoucherAccounts.h"
#include "treasury/banks/BankFees.h"
#include "treasury/expenses/PayerFields.h"
#include "treasury/received/ReceivedLookups.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

// A QPointer turns null by itself when the editor is destroyed, so code that reads it must test it
// first.
QPointer<ThavaleGet_frm> havaleGet_frm;

namespace havaleget_detail {


// Text that is no number gives zero instead of an error. The save therefore treats an unreadable
// amount like a missing one and refuses it with the same message.
Money transferAmount(const QString &text) { return Money::parse(amounttext::withoutGroups(text.trimmed())).value_or(Money()); }
QString transferGrouped(Money m) { return amounttext::groupAmount(m.toString()); }

// The kind of this voucher's own line on a side, and of the side's earlier transfers.
QString lineCondition(int kind, bool payer)
{
    switch (kind) {
    case TransferStore::Person: return QStringLiteral("noa = 'm'");
    case TransferStore::Bank: return QStringLiteral("noa = 'd'");
    // This condition brings a placeholder of its own. A caller has to bind the cash box's detail
    // code directly after codkol, as showBalance() and LastTransferText() do, or the values slip
    // against the question marks.
    case TransferStore::CashBox: return QStringLiteral("noa = 's' AND codkol = -55 AND COALESCE(tafcode, 0) = ?");
    default: return payer ? QStringLiteral("noa = 'e'") : QStringLiteral("noa = 'h'");
    }
}

// The balances are shown as absolute values, so this text alone carries their sign: above zero is
// debtor, below zero creditor, and zero settled.
QString balanceNature(Money m)
{
    return m > Money() ? QStringLiteral("بدهکار") : m < Money() ? QStringLiteral("(بستانکار)") : QStringLiteral("بی حساب");
}

// While this setting is on, shown() hides the currency checkbox, and FormShow() and
// ComboBox1Exit() then keep CheckBox2 off.
const int kSetting647 = 647;
const int kSetting1342 = 1342;   // no balance questions

}
using namespace havaleget_detail;

ThavaleGet_frm::ThavaleGet_frm(QObject *parent) : TDocumentController(parent)
{
    // Lists the setting numbers this class reads later through setting() and settingOn(); a new
    // one used below belongs here as well.
    takeSettings({308, kSetting647, 385, 407, 418, kSetting1342});
    canIncome_ = Permissions::allowed(40);
    canExpense_ = Permissions::allowed(44);
    canEdit_ = Permissions::allowed(403);
    CreateArz();
}

// Decides visibility by widget name. Fields and buttons inside a panel pass the question on to the
// panel's name, so a rule for a panel is changed in one place. A name without a rule counts as
// shown.
bool ThavaleGet_frm::shown(const QString &name) const
{
    // This compares text, not numbers: an empty setting and "0" are not greater than "0", while
    // "1" or "10" are. Only then does a cash box side offer a choice among several boxes.
    const bool several = setting(407).trimmed() > QLatin1String("0");
    if (name == QLatin1String("codp") || name == QLatin1String("BitBtn7"))
        return ComboBox1 != TransferStore::CashBox;
    if (name == QLatin1String("codd") || name == QLatin1String("BitBtn8"))
        return Daryaft_CMB != TransferStore::CashBox;
    if (name == QLatin1String("Coffer_edt") || name == QLatin1String("Coffer_btn"))
        return ComboBox1 == TransferStore::CashBox && several;
    if (name == QLatin1String("Coffer_edt1") || name == QLatin1String("Coffer_btn1"))
        return Daryaft_CMB == TransferStore::CashBox && several;
    static const QStringList payerAccount{QStringLiteral("edtKol"), QStringLiteral("edtMoein"), QStringLiteral("BitBtn1"),
                                          QStringLiteral("lbMoeinName")};
    static const QStringList receiverAccount{QStringLiteral("edtkolbed"), QStringLiteral("edtmoeinbed"), QStringLiteral("BitBtn2"),
                                             QStringLiteral("lbMoeinNamebed")};
    if (payerAccount.contains(name))
        return shown(QStringLiteral("pnl_hesabdari"));
    if (receiverAccount.contains(name))
        return shown(QStringLiteral("pnl_hesabdaribed"));
    if (name == QLatin1String("taf2Par_btn"))
        return shown(QStringLiteral("Taf2par_pnl"));
    if (name == QLatin1String("taf2hazen_btn"))
        return shown(QStringLiteral("Taf2dar_pnl"));
    if (name == QLatin1String("Panel2") || name == QLatin1String("cmb_az") || name == QLatin1String("cmb_b"))
        return conversionShown();
    if (name == QLatin1String("taf2daralbl_lbl"))
        return shown(QStringLiteral("taf2dara_edt"));
    if (name == QLatin1String("taf2hazenlbl_lbl"))
        return shown(QStringLiteral("taf2hazen_edt"));
    if (name == QLatin1String("pnl_hesabdari"))
        return settingOn(385) && ComboBox1 == TransferStore::Person;
    if (name == QLatin1String("pnl_hesabdaribed"))
        return settingOn(385) && Daryaft_CMB == TransferStore::Person;
    // The panel serves two kinds but holds a separate field for each: eptaf2 for a person,
    // taf2dara_edt for an account. The rules below show one of them at a time, and the two store
    // their ids in different members.
    if (name == QLatin1String("Taf2par_pnl"))
        return CurrentUser.Taf2Person && (ComboBox1 == TransferStore::Person || ComboBox1 == TransferStore::Account);
    if (name == QLatin1String("Taf2dar_pnl"))
        return CurrentUser.Taf2Person && (Daryaft_CMB == TransferStore::Person || Daryaft_CMB == TransferStore::Account);
    if (name == QLatin1String("eptaf2"))
        return shown(QStringLiteral("Taf2par_pnl")) && ComboBox1 == TransferStore::Person;
    if (name == QLatin1String("edtaf2"))
        return shown(QStringLiteral("Taf2dar_pnl")) && Daryaft_CMB == TransferStore::Person;
    if (name == QLatin1String("taf2dara_edt"))
        return shown(QStringLiteral("Taf2par_pnl")) && ComboBox1 == TransferStore::Account;
    if (name == QLatin1String("taf2hazen_edt"))
        return shown(QStringLiteral("Taf2dar_pnl")) && Daryaft_CMB == TransferStore::Account;
    if (name == QLatin1String("pnlKarmozd"))
        return ComboBox1 == TransferStore::Bank;
    if (name == QLatin1String("CheckBox2"))
        return settingOn(308) && !settingOn(kSetting647);
    if (name == QLatin1String("ArzList_dbg") || name == QLatin1String("ArzUpdate_btn"))
        return CheckBox2 && shown(QStringLiteral("CheckBox2"));
    if (name == QLatin1String("pnl_mandeh_par") || name == QLatin1String("pnl_mandeh_dar"))
        return Permissions::allowed(1476);
    if (name == QLatin1String("pnl_Num_Sanad_hesabdari_Havale"))
        return numtext::parseInteger(numsanad).value_or(0) != 0;
    if (name == QLatin1String("Contract_pnl") || name == QLatin1String("Num_Contract_EDT") || name == QLatin1String("Num_Contract_btn"))
        return session().SoftwareType == 11;
    if (name == QLatin1String("btnPicScan"))
        return Permissions::allowed(1305);
    return true;
}

// Rights are applied by kind: the code field is locked for an income or expense account when the
// user lacks the matching right, and stays open for a person or a bank.
bool ThavaleGet_frm::enabled(const QString &name) const
{
    if (name == QLatin1String("BitBtn4"))
        return saveEnabled;
    if (name == QLatin1String("codp") || name == QLatin1String("BitBtn7"))
        return ComboBox1 != TransferStore::Account || canIncome_;
    if (name == QLatin1String("codd") || name == QLatin1String("BitBtn8"))
        return Daryaft_CMB != TransferStore::Account || canExpense_;
    if (name == QLatin1String("Daryaft_CMB"))
        return !contractLocked;
    if (name == QLatin1String("CheckBox2"))
        return currencyAllowed();
    // With currency on, the amount is worked out by setArzCount() from the rows. A typed value
    // would be overwritten at the next change of a count or a rate.
    if (name == QLatin1String("mab"))
        return !CheckBox2;
    if (name == QLatin1String("edit_date1"))
        return Permissions::allowed(1477);
    // The scanned documents archive is not part of this program yet.
    if (name == QLatin1String("btnPicScan"))
        return false;
    return true;
}

void ThavaleGet_frm::FormShow()
{
    if (!ISNew) {
        // The editing right is tested for a stored voucher and not for a new one. It can only take
        // saving away, so this must run after loadStored(), which sets saveEnabled to true.
        saveEnabled = saveEnabled && canEdit_;
        lbl_Code_havale = QString::number(code);
    }
    if (!shown(QStringLiteral("CheckBox2")))
        CheckBox2 = false;
    // DefArz has to take over the corrected tick before the next call, because ComboBox1Exit()
    // works CheckBox2 out again from DefArz. With an old DefArz the tick could come back
    // different.
    DefArz = CheckBox2;
    ComboBox1Exit();
    SharhUpdate();
    showBalance(true);
    showBalance(false);
    focused = QStringLiteral("edit_date1");
}

// ---- sides

TransferStore::Side ThavaleGet_frm::side(bool payer) const
{
    // Collects one side from the fields that belong to its kind. A code that is not a number
    // becomes 0, which showBalance() reads as no side chosen. Detail comes from a different member
    // for person, cash box and account; the subsidiary account is filled for a person and left at
    // its default for the others.
    const int kind = payer ? ComboBox1 : Daryaft_CMB;
    TransferStore::Side s{.kind = kind, .code = numtext::parseInt32((payer ? codp : codd).trimmed()).value_or(0)};
    switch (kind) {
    case TransferStore::Person: s.detail = payer ? objTaf2p : objTaf2d, s.moein = payer ? idmoein : idmoeinbed; break;
    case TransferStore::CashBox: s.detail = payer ? CofferTaf2 : CofferTaf21; break;
    case TransferStore::Account: s.detail = payer ? cotaf2dara : cotaf2hazn; break;
    default: break;
    }
    return s;
}

void ThavaleGet_frm::sideChanged(bool payer)
{
    QString &kol = payer ? edtKol : edtkolbed, &moein = payer ? edtMoein : edtmoeinbed, &moeinName = payer ? lbMoeinName : lbMoeinNamebed;
    (payer ? idkol : idkolbed) = 0, (payer ? idmoein : idmoeinbed) = 0;
    // "0" in the account boxes means no account; sideExit() treats it like an empty box.
    // Everything of the former kind is emptied here, because a code of a person would otherwise be
    // read as a bank or an account. Callers must therefore set their values after sideChanged(),
    // not before.
    kol = moein = QStringLiteral("0"), moeinName.clear();
    (payer ? codp : codd).clear();
    (payer ? eptaf2 : edtaf2).clear(), (payer ? objTaf2p : objTaf2d) = 0;
    (payer ? taf2dara_edt : taf2hazen_edt).clear(), (payer ? cotaf2dara : cotaf2hazn) = 0;
    (payer ? taf2daralbl_lbl : taf2hazenlbl_lbl).clear();
    const int kind = payer ? ComboBox1 : Daryaft_CMB;
    QString &cash = payer ? Coffer_edt : Coffer_edt1;
    int &cashId = payer ? CofferTaf2 : CofferTaf21;
    cash.clear(), cashId = 0;
    (payer ? name_Par_lbl : name_Dar_lbl).clear();
    if (kind == TransferStore::CashBox) {
        // The user's default box is filled in when several boxes are in use, the right 549 is held
        // and a default exists. If one of these is lacking, the side stays empty and waits for a
        // typed box.
        if (setting(407).trimmed() > QLatin1String("0") && Permissions::allowed(549) && TAccountServices::CofferDefTaf2) {
            cashId = TAccountServices::CofferDefTaf2;
            QString name;
            const int display = TAccountServices::CofferExchenge(cashId, 0, name, false);
            cash = display ? QString::number(display) : QString();
            (payer ? name_Par_lbl : name_Dar_lbl) = name;
        } else if (setting(407).trimmed() <= QLatin1String("0")) {
            (payer ? name_Par_lbl : name_Dar_lbl) = TransferStore::nameText(connection(), side(payer), payer).trimmed();
        }
    } else {
        // The code was emptied above, so this takes the short way through sideExit(): the name and
        // the last transfer are cleared and nothing is looked up.
        sideExit(payer);
    }
    // Currency and conversion depend on the kinds of both sides, so a change of one side has to
    // settle them again.
    ComboBox1Exit();
    showBalance(payer);
}

void ThavaleGet_frm::ComboBox1Change() { sideChanged(true); }
void ThavaleGet_frm::Daryaft_CMBChange() { sideChanged(false); }

// Checks the typed code against the table of the side's kind and fills in what hangs on it: the
// name, a person's account, the second detail code, the last transfer and the balance. It also
// runs again from the save, so it must give the same outcome when repeated on unchanged fields.
void ThavaleGet_frm::sideExit(bool payer)
{
    QString &typed = payer ? codp : codd;
    QString &name = payer ? name_Par_lbl : name_Dar_lbl;
    const int kind = payer ? ComboBox1 : Daryaft_CMB;
    // A cash box has no code in this field; cashExit() does its checking.
    if (kind == TransferStore::CashBox)
        return;
    (payer ? Last_record_par_lbl : Last_record_dar_lbl).clear();
    if (typed.trimmed().isEmpty()) {
        name.clear();
        showBalance(payer);
        return;
    }
    QSqlDatabase db = connection();
    const int value = numtext::parseInt32(typed.trimmed()).value_or(0);
    const QString field = payer ? QStringLiteral("codp") : QStringLiteral("codd");
    // A refused code is emptied along with its name. That is what lets the save, which calls the
    // exits first, recognise the side as missing and stop.
    const auto refuse = [&](const QString &text) {
        typed.clear(), name.clear();
        tell(text, mtError);
        focused = field;
    };
    switch (kind) {
    case TransferStore::Person: {
        if (auto refused = PayerFields::person(db, typed, name)) {
            refuse(*refused);
            return;
        }
        int &id = payer ? idmoein : idmoeinbed, &general = payer ? idkol : idkolbed;
        QString &moein = payer ? edtMoein : edtmoeinbed;
        // From here the person's account is settled. An account counts as typed when its box holds
        // something other than blank or "0"; the stored id is then offered for checking, otherwise
        // zeros ask the lookup to find one itself.
        const bool typedAccount = !(moein.trimmed().isEmpty() || moein.trimmed() == QLatin1String("0"));
        const TTMoein checked = AccountLookups::moeinOfPerson(db, typed.trimmed(), typedAccount ? id : 0, typedAccount ? general : 0);
        const bool valid = typedAccount && (checked.exist || checked.idMoein == id);
        // A typed account the person cannot take gives way to one he can: among his linked
        // accounts, else his group's.
        const TTMoein account = !typedAccount || checked.idMoein > 0 ? checked : AccountLookups::moeinOfPerson(db, typed.trimmed(), 0, 0);
        // Three outcomes: with no typed account, whatever was found is filled in, even nothing; a
        // typed one that fits stays; one that does not fit is replaced if another was found. For
        // example, typed id 12 is turned down, the second lookup gives 15, and 15 is stored. If
        // that lookup gives 0, the typed account is left as it is.
        if (!valid && (!typedAccount || (account.idMoein > 0 && account.idMoein != id))) {
            if (typedAccount && shown(payer ? QStringLiteral("pnl_hesabdari") : QStringLiteral("pnl_hesabdaribed")))
                tell(payer ? QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد")
                           : QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کل و معين با اطلاعات صحيح جايگزين شد"),
                     mtInformation);
            id = account.idMoein, general = account.idkol;
            (payer ? edtKol : edtkolbed) = account.codekol.isEmpty() ? QStringLiteral("0") : account.codekol;
            moein = account.CodeMoein.isEmpty() ? QStringLiteral("0") : account.CodeMoein;
            (payer ? lbMoeinName : lbMoeinNamebed) = account.name;
        }
        personDetailExit(payer);
        break;
    }
    case TransferStore::Bank: {
        const auto bank = ReceivedLookups::validBank(db, value);
        if (!bank) {
            refuse(QStringLiteral("بانكي با اين كد وجود ندارد"));
            return;
        }
        name = bank->name + QLatin1Char(' ') + bank->shobe + QStringLiteral(" ش حساب ") + bank->num_h;
        break;
    }
    default: {
        const QString table = payer ? QStringLiteral("l_dar") : QStringLiteral("hazen");
        // The table name is one of two fixed words, so putting it in with arg() brings no typed
        // text into the statement; the code itself is bound. COALESCE makes a row without a
        // description return empty text, which keeps it apart from no row, where the result is
        // invalid.
        const QVariant found = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sharh, '') FROM %1 WHERE code = ?").arg(table), {value});
        if (!found.isValid()) {
            refuse(payer ? QStringLiteral("درآمدي با اين وجود ندارد") : QStringLiteral("هزينه اي با اين كد وجود ندارد"));
            return;
        }
        name = found.toString().trimmed();
        codeDetailExit(payer);
        break;
    }
    }
    (payer ? Last_record_par_lbl : Last_record_dar_lbl) = LastTransferText(payer);
    showBalance(payer);
}

void ThavaleGet_frm::codpExit() { sideExit(true); }
void ThavaleGet_frm::coddExit() { sideExit(false); }

void ThavaleGet_frm::personDetailExit(bool payer)
{
    // A hidden field is not checked, so sideExit() can call this for a person without first asking
    // whether second detail codes are in use.
    if (!shown(payer ? QStringLiteral("eptaf2") : QStringLiteral("edtaf2")))
        return;
    QString detailName;
    if (auto refused = PayerFields::personDetail2(payer ? eptaf2 : edtaf2, payer ? codp : codd, payer ? objTaf2p : objTaf2d, detailName)) {
        tell(*refused, mtError);
        focused = payer ? QStringLiteral("eptaf2") : QStringLiteral("edtaf2");
    }
}

void ThavaleGet_frm::eptaf2Exit() { personDetailExit(true); }
void ThavaleGet_frm::edtaf2Exit() { personDetailExit(false); }

// The cash box counterpart of sideExit(). The typed text and the side's id go by reference to
// PayerFields::cashBox(); the balance follows in both outcomes, because side() reads that id as
// the detail code.
void ThavaleGet_frm::cashExit(bool payer)
{
    QString &edit = payer ? Coffer_edt : Coffer_edt1;
    QString name;
    if (auto refused = PayerFields::cashBox(edit, payer ? CofferTaf2 : CofferTaf21, name)) {
        tell(*refused, mtError);
        focused = payer ? QStringLiteral("Coffer_edt") : QStringLiteral("Coffer_edt1");
    }
    (payer ? name_Par_lbl : name_Dar_lbl) = name;
    showBalance(payer);
}

void ThavaleGet_frm::Coffer_edtExit() { cashExit(true); }
void ThavaleGet_frm::Coffer_edt1Exit() { cashExit(false); }

void ThavaleGet_frm::Coffer_btnClick()
{
    // A picked box runs through the same exit as a typed one, so name and balance are renewed in
    // one way. A cancelled picker changes nothing.
    if (PayerFields::pickCashBox(Coffer_edt, CofferTaf2))
        cashExit(true);
}

void ThavaleGet_frm::Coffer_btn1Click()
{
    if (PayerFields::pickCashBox(Coffer_edt1, CofferTaf21))
        cashExit(false);
}

namespace {
// Whatever is neither person nor bank is taken as an income or expense account. A cash box would
// land there too, so codpPick() and coddPick() turn it away before they call.
int transferPickKind(int kind, bool payer)
{
    return kind == TransferStore::Person ? PickKind::Person : kind == TransferStore::Bank ? PickKind::Bank : payer ? PickKind::Income : PickKind::Expense;
}
}

void ThavaleGet_frm::codpPick()
{
    if (ComboBox1 == TransferStore::CashBox || !enabled(QStringLiteral("codp")))
        return;
    const PickedRow picked = Pickers::choose({.kind = transferPickKind(ComboBox1, true), .search = codp, .callerCode = 11111});
    if (!picked.chosen)
        return;
    codp = picked.code;
    codpExit();
    focused = QStringLiteral("codp");
}

void ThavaleGet_frm::coddPick()
{
    if (Daryaft_CMB == TransferStore::CashBox || !enabled(QStringLiteral("codd")))
        return;
    const PickedRow picked = Pickers::choose({.kind = transferPickKind(Daryaft_CMB, false), .search = codd, .callerCode = 11111});
    if (!picked.chosen)
        return;
    codd = picked.code;
    coddExit();
    focused = QStringLiteral("codd");
}

// ---- amounts and balances

void ThavaleGet_frm::mabChange()
{
    // A plain amount is rounded to whole units, halves up, while it is typed: 1250.5 becomes 1251.
    // With currency on the text is left alone, since the sum of the rows may have decimals. Empty
    // text stays empty, so the field can be cleared and retyped. The balances follow because their
    // second figure includes the amount.
    const QString text = mab.trimmed();
    if (!CheckBox2 && !text.isEmpty())
        mab = transferGrouped(transferAmount(text).roundHalfUp(0));
    Label1 = text.isEmpty() ? QString() : amounttext::words(transferAmount(mab).roundHalfEven(2).toString());
    showBalance(true);
    showBalance(false);
}

void ThavaleGet_frm::mabExit()
{
    // An emptied amount becomes "0" here on leaving the field and not in mabChange(), which would
    // put the zero back while the user is still typing.
    if (mab.trimmed().isEmpty())
        mab = QStringLiteral("0");
}

void ThavaleGet_frm::KarmozdChange()
{
    if (Karmozd.trimmed().isEmpty())
        return;
    // The fee keeps two decimals with halves to even, so 2.345 becomes 2.34, whereas the amount
    // itself is rounded to whole units.
    Karmozd = transferGrouped(transferAmount(Karmozd).roundHalfEven(2));
}

bool ThavaleGet_frm::edit_date1Exit()
{
    // The answer tells the caller whether the date holds; a refused date keeps the focus. The save
    // tests the date again, as it can be started without leaving this field.
    if (TDateChecks::test_date(edit_date1, 1, true)) {
        focused = QStringLiteral("ComboBox1");
        return true;
    }
    focused = QStringLiteral("edit_date1");
    return false;
}

void ThavaleGet_frm::showBalance(bool payer)
{
    QString &before = payer ? man_pay_lbl : man_dar_lbl, &beforeNature = payer ? mah_pay_lbl : mah_dar_lbl;
    QString &with = payer ? man_pay_with_current_lbl : man_Dar_with_current_lbl,
            &withNature = payer ? mah_pay_with_current_lbl : mah_Dar_with_current_lbl;
    // Cleared before the early return below, so that a side with no code, an account or a user
    // without the right shows blanks instead of the former side's figures.
    before.clear(), beforeNature.clear(), with.clear(), withNature.clear();
    const TransferStore::Side s = side(payer);
    if (!Permissions::allowed(1476) || s.kind == TransferStore::Account || (s.kind != TransferStore::CashBox && s.code == 0))
        return;
    QSqlDatabase db = connection();
    Money current;
    if (s.kind == TransferStore::Person)
        current = Balances::personOpeningRemainder(db, s.code);
    else if (s.kind == TransferStore::Bank)
        current = Balances::bankRemainder(db, s.code);
    else
        current = Balances::cashRemainder(db, s.detail);
    const TransferStore::SideKind &k = TransferStore::sideKind(s.kind);
    Money own;
    // A stored voucher is already part of the current balance, so its own lines are summed to be
    // taken out again. A new voucher has code 0 and nothing to remove. The values are bound in the
    // order voucher, codkol, then the cash box's detail code.
    if (code) {
        QVariantList binds{code, k.codkol(s.code)};
        if (s.kind == TransferStore::CashBox)
            binds << s.detail;
        own = SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT COALESCE(sum(%1), 0) FROM kol WHERE va = '8' AND n_sanad = ? AND codkol = ? AND %2 AND %1 > 0")
                .arg(payer ? QStringLiteral("bes") : QStringLiteral("bed"), lineCondition(s.kind, payer)),
            binds));
    }
    // Paying is booked as credit and lowers the balance, receiving as debit and raises it, so
    // undoing goes the opposite way. With a balance of 700 and a stored transfer of 300, the payer
    // stood at 1000 before it and the receiver at 400. If the amount is now changed to 400, they
    // end at 600 and 800.
    const Money previous = payer ? current + own : current - own;
    const Money amount = transferAmount(mab);
    const Money after = payer ? previous - amount : previous + amount;
    before = transferGrouped(previous.abs()), beforeNature = balanceNature(previous);
    with = transferGrouped(after.abs()), withNature = balanceNature(after);
}

void ThavaleGet_frm::ShowPayerBalance() { showBalance(true); }
void ThavaleGet_frm::ShowReceiverBalance() { showBalance(false); }

// Describes the newest earlier transfer of the side, by date and then by voucher number. Without
// the right to see balances, or when no line is found, the text is empty and the label stays
// blank.
QString ThavaleGet_frm::LastTransferText(bool payer) const
{
    if (!Permissions::allowed(1476))
        return {};
    const TransferStore::Side s = side(payer);
    QSqlDatabase db = connection();
    QVariantList binds{TransferStore::sideKind(s.kind).codkol(s.code)};
    if (s.kind == TransferStore::CashBox)
        binds << s.detail;
    QString before;
    if (code) {
        // For a stored voucher the search is kept to lower numbers: voucher 120 looks at 119 and
        // below, so it cannot present itself as the side's last transfer.
        before = QStringLiteral(" AND n_sanad < ?");
        binds << code;
    }
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT bed, bes, date1, n_sanad, sharh FROM kol WHERE va = '8' AND codkol = ? AND %1%2 "
                                     "ORDER BY date1 DESC, n_sanad DESC LIMIT 1")
                          .arg(lineCondition(s.kind, payer), before),
                      binds)
        || !q.next())
        return {};
    const Money bed = SqlValues::moneyOrZero(q.value(0)), bes = SqlValues::moneyOrZero(q.value(1));
    const QString unit = TAmounts::vahed_pool().trimmed();
    // A line carries its amount as debit or as credit, so the debit is taken when it is above zero
    // and the credit otherwise.
    QString text = QStringLiteral("مبلغ ") + transferGrouped(bed > Money() ? bed : bes) + QLatin1Char(' ') + unit + QLatin1Char(' ')
        + q.value(2).toString();
    if (payer && s.kind == TransferStore::Account)
        text += QStringLiteral("حواله ") + q.value(3).toString();
    return text + QLatin1Char(' ') + q.value(4).toString().trimmed();
}

// ---- currency rows

QString ThavaleGet_frm::relativePrice(const QString &rate)
{
    // Gives 1 ÷ rate as text. A zero, negative or unreadable rate returns "0" here, which also
    // keeps the division below from dividing by zero.
    const Money r = transferAmount(rate);
    if (r <= Money())
        return QStringLiteral("0");
    // Ten decimals: 1 ÷ rate on whole units of 10^-10, halves to even.
    const __int128 scale = 10000000000LL;
    // The rate's raw value already contains kScale, so the numerator carries it too and it cancels
    // out, leaving 10^10 ÷ rate. A rate of 3 gives 3333333333 and a remainder under one half,
    // hence 0.3333333333.
    const __int128 num = __int128(Money::kScale) * scale, den = r.raw();
    __int128 q = num / den, rem = num % den;
    if (2 * rem > den || (2 * rem == den && (q & 1)))
        ++q;
    const qint64 whole = qint64(q / scale), frac = qint64(q % scale);
    // The fraction is padded to ten digits because its leading zeros count. A rate of 50 gives the
    // fraction 200000000, nine digits long; padded it reads 0.0200000000, without padding it would
    // read as 0.2.
    return QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(frac, 10, 10, QLatin1Char('0'));
}

void ThavaleGet_frm::CreateArz()
{
    // Fills the working table with one row per defined currency and a count of 0, then reads the
    // rows back instead of taking them from definearz. writeArz() needs the id each row has in the
    // working table, which differs from the currency's own id_arz.
    WorkingTable *t = workingTable(QStringLiteral("ArzList"), TCurrencyPostings::arzListColumns());
    arz.clear();
    if (t)
        t->insert(QStringLiteral("(id_arz, namearz, count_arz, price, relative_price) SELECT id, namearz, 0, gheymat, relative_price "
                                 "FROM definearz ORDER BY id"));
    QList<QSqlRecord> rows;
    SqlRun::records(connection(), QStringLiteral("SELECT id, id_arz, COALESCE(namearz, ''), count_arz::text, COALESCE(price, ''), "
                                                 "COALESCE(relative_price, '') FROM tmp_arzlist ORDER BY id"),
                    {}, &rows);
    for (const QSqlRecord &r : rows)
        arz << ArzRow{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), transferAmount(r.value(3).toString()).toString(),
                      r.value(4).toString().trimmed(), r.value(5).toString().trimmed()};
    CheckBox2 = false;
}

// Copies counts and rates from memory to the working table. It stops at the first failed update
// and answers false, upon which the save ends with a message before TransferStore is called.
bool ThavaleGet_frm::writeArz()
{
    QSqlDatabase db = connection();
    for (const ArzRow &r : arz)
        if (!SqlRun::exec(db, QStringLiteral("UPDATE tmp_arzlist SET count_arz = ?::numeric, price = ?, relative_price = ? WHERE id = ?"),
                          {transferAmount(r.count).toString(), r.price, r.relative, r.id}))
            return false;
    return true;
}

bool ThavaleGet_frm::ArzList_edit(int voucher)
{
    QList<QSqlRecord> lines;
    // The foreign amount stands in the credit or the debit column depending on the side, so adding
    // the two picks up whichever is filled. The join keeps to lines whose codkol is the voucher's
    // own payer or receiver code.
    SqlRun::records(connection(),
                    QStringLiteral("SELECT k.codearz, COALESCE(k.besarz, 0) + COALESCE(k.bedarz, 0), COALESCE(k.currencyprice, '') FROM kol k "
                                   "JOIN havale h ON h.code = k.n_sanad WHERE k.va = '8' AND k.n_sanad = ? AND k.noa IN ('m', 's') "
                                   "AND k.codkol IN (h.codp, h.codd) AND k.codearz IS NOT NULL ORDER BY k.noa, k.num_kol"),
                    {voucher}, &lines);
    bool counted = false;
    for (const QSqlRecord &l : lines)
        for (ArzRow &r : arz)
            if (r.idArz == l.value(0).toInt()) {
                // The count is assigned and not added: if payer and receiver lines both hold 100
                // of a currency, the row shows 100, not 200. Fifteen digits are asked for because
                // the default of six would turn 1234567.5 into 1.23457e+06.
                r.count = transferAmount(QString::number(l.value(1).toDouble(), 'g', 15)).toString();
                r.price = l.value(2).toString().trimmed();
                counted = counted || transferAmount(r.count) > Money();
            }
    for (ArzRow &r : arz)
        r.relative = relativePrice(r.price);
    writeArz();
    // Currency is switched on when at least one count is above zero and is not switched off here.
    // The result merely says whether currencies are defined, which is why loadStored() looks at
    // CheckBox2 as well.
    if (counted)
        CheckBox2 = true, DefArz = true;
    return !arz.isEmpty();
}

void ThavaleGet_frm::CheckBox2Click()
{
    if (CheckBox2 && shown(QStringLiteral("CheckBox2"))) {
        // Switching to currency discards the typed amount, so one above zero needs the user's
        // consent. An answer other than 1 takes the tick back and leaves the amount and DefArz
        // untouched.
        if (transferAmount(mab) > Money()
            && ask(QStringLiteral("کاربر گرامي! با انتخاب مبالغ ارزي مبلغ نقدي تغيير خواهد کرد . آيا ادامه مي دهيد؟"), mtConfirmation, 2, 1) != 1) {
            CheckBox2 = false;
            return;
        }
        mab.clear();
        focused = QStringLiteral("ArzList_dbg");
    }
    if (!shown(QStringLiteral("CheckBox2")))
        CheckBox2 = false;
    // DefArz remembers the user's choice apart from the tick itself, so that ComboBox1Exit() can
    // restore it after a change of kind.
    DefArz = CheckBox2;
    if (conversionShown())
        fillConversion();
    else
        conversionFiltered_ = false;
}

// Both sides must be a person or a cash box; one bank or account on either side rules currency
// out.
bool ThavaleGet_frm::currencyAllowed() const
{
    const auto plain = [](int kind) { return kind == TransferStore::Person || kind == TransferStore::CashBox; };
    return plain(ComboBox1) && plain(Daryaft_CMB);
}

void ThavaleGet_frm::ComboBox1Exit()
{
    // The tick is worked out anew while DefArz stays. If currency is on and the payer changes to a
    // bank, the tick goes off; changing back to a person switches it on again.
    CheckBox2 = currencyAllowed() && shown(QStringLiteral("CheckBox2")) && DefArz;
    if (show_test == 1 || show_test == 2 || !conversionShown()) {
        conversionFiltered_ = false;
        return;
    }
    fillConversion();
}

// A conversion is a transfer between two cash boxes with currency on, several boxes in use and no
// invoice behind the editor. CheckBox2 is part of the test, so it must be settled before this is
// asked.
bool ThavaleGet_frm::conversionShown() const
{
    return show_test != 1 && show_test != 2 && setting(308).trimmed() > QLatin1String("0") && !settingOn(kSetting647)
           && ComboBox1 == TransferStore::CashBox && Daryaft_CMB == TransferStore::CashBox && setting(407).trimmed() > QLatin1String("0")
           && CheckBox2;
}

void ThavaleGet_frm::fillConversion()
{
    const QString unit = setting(418).trimmed();
    // Position 0 in both lists is the local unit and position n is arz[n - 1]. The order of the
    // items must follow arz, since the positions are turned back into currency ids by that rule.
    convertItems = {unit.isEmpty() || unit == QLatin1String("0") ? QStringLiteral("ريال") : unit};
    QList<int> ids;
    for (const ArzRow &r : arz)
        convertItems << r.name, ids << r.idArz;
    if (ids.isEmpty()) {
        tell(QStringLiteral("کاربر گرامي هيچ ارزي تعريف نشده است"), mtError);
        cmb_az = cmb_b = 0;
        return;
    }
    if (ISNew) {
        // A new conversion starts from the local unit to the first currency. For a stored one
        // indexOf() gives -1 when the id is not among the currencies, and adding 1 turns that into
        // position 0, the local unit.
        cmb_az = 0, cmb_b = 1;
    } else {
        cmb_az = int(ids.indexOf(loadedAz)) + 1;
        cmb_b = int(ids.indexOf(loadedB)) + 1;
    }
    // The local unit has no currency id, so position 0 gives empty text, as does a position beyond
    // the list. arzRowShown() relies on this.
    const auto idAt = [this](int at) { return at <= 0 || at > arz.size() ? QString() : QString::number(arz[at - 1].idArz); };
    nameaz = idAt(cmb_az), nameb = idAt(cmb_b);
    conversionFiltered_ = true;
}

void ThavaleGet_frm::conversionExit(bool from)
{
    const int chosen = from ? cmb_az : cmb_b;
    // Tested first because a box with no selection or a position outside the list must not be used
    // as an index. Such a choice leaves the row filter as it was.
    if (chosen < 0 || chosen >= convertItems.size()) {
        tell(QStringLiteral("کاربر گرامي واحد ارزي تعريف نشده است"), mtError);
        return;
    }
    if (cmb_az == cmb_b) {
        tell(QStringLiteral("کاربر گرامي واحدهاي ارزي نبايد يکسان باشند"), mtError);
        focused = from ? QStringLiteral("cmb_b") : QStringLiteral("cmb_az");
    }
    (from ? nameaz : nameb) = chosen == 0 || chosen > arz.size() ? QString() : QString::number(arz[chosen - 1].idArz);
    conversionFiltered_ = true;
}

bool ThavaleGet_frm::arzRowShown(int r) const
{
    if (r < 0 || r >= arz.size())
        return false;
    // With the filter on, rows of the two chosen currencies remain. An empty id matches no row:
    // from the local unit to currency 7, just row 7 is shown. When both are empty, all rows are.
    if (!conversionFiltered_ || !conversionShown() || (nameaz.isEmpty() && nameb.isEmpty()))
        return true;
    const QString id = QString::number(arz[r].idArz);
    return id == nameaz || id == nameb;
}

// Stores one count and works the amount out again from all rows, hidden ones included, so repeated
// calls cannot let it drift.
void ThavaleGet_frm::setArzCount(int r, const QString &text)
{
    if (r < 0 || r >= arz.size())
        return;
    arz[r].count = transferAmount(text).toString();
    Money sum;
    // mulDiv() multiplies count and rate and divides by one whole unit, which takes out the extra
    // scale. Counts of 100 at 42000 and 50 at 45000 give 4200000 + 2250000 = 6450000. A product
    // that cannot be represented adds zero.
    for (const ArzRow &row : arz)
        sum += transferAmount(row.count).mulDiv(transferAmount(row.price), Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money());
    mab = transferGrouped(sum);
    Label1 = amounttext::words(sum.roundHalfEven(2).toString());
}

void ThavaleGet_frm::setArzPrice(int r, const QString &text)
{
    if (r < 0 || r >= arz.size())
        return;
    ArzRow &row = arz[r];
    const Money rate = transferAmount(text);
    // A rate that is zero, negative or unreadable is kept as "0", and its inverse becomes "0" too,
    // so the row adds nothing to the amount.
    row.price = rate > Money() ? rate.toString() : QStringLiteral("0");
    row.relative = relativePrice(row.price);
    QSqlDatabase db = connection();
    const QString stored = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(gheymat, '') FROM definearz WHERE id = ?"), {row.idArz}).toString();
    // The rates are compared as amounts, not as text, so a different spelling of the same number
    // raises no question. Consent also changes the currency's general rate in definearz; without
    // it the new rate applies to this voucher's row alone.
    if (transferAmount(stored) != rate
        && ask(QStringLiteral("کاربر گرامي! آيا مايل به تغيير نرخ در جدول ارز مي باشيد ؟"), mtConfirmation, 2, 1) == 1)
        SqlRun::exec(db, QStringLiteral("UPDATE definearz SET gheymat = ?, relative_price = ? WHERE id = ?"), {row.price, row.relative, row.idArz});
    setArzCount(r, row.count);
}

void ThavaleGet_frm::ArzUpdate_btnClick()
{
    QList<QSqlRecord> rows;
    SqlRun::records(connection(), QStringLiteral("SELECT id, COALESCE(gheymat, ''), COALESCE(relative_price, '') FROM definearz"), {}, &rows);
    for (ArzRow &r : arz)
        for (const QSqlRecord &d : rows)
            if (d.value(0).toInt() == r.idArz)
                r.price = d.value(1).toString().trimmed(), r.relative = d.value(2).toString().trimmed();
    // Passing the first row its own count changes nothing in it and serves to renew the total with
    // the new rates. With no currencies, setArzCount() returns at its range test.
    setArzCount(0, arz.isEmpty() ? QString() : arz[0].count);
}

// ---- openers

void ThavaleGet_frm::clearForNew()
{
    edit_date1 = solar::today();
    // The number has to be 0 before sideChanged() runs, because that shows the balances and
    // showBalance() would otherwise take the former voucher's lines out of them. ISNew is left to
    // the callers: loadStored() sets it to false, openFromInvoice() to true.
    code = 0, numsanad.clear();
    sharh.clear(), Label1.clear(), Num_Contract_EDT.clear();
    mab = QStringLiteral("0"), Karmozd = QStringLiteral("0");
    ComboBox1 = Daryaft_CMB = TransferStore::Person;
    sideChanged(true);
    sideChanged(false);
    saveEnabled = true;
}

bool ThavaleGet_frm::loadStored(int voucher)
{
    QSqlDatabase db = connection();
    QList<QSqlRecord> head;
    // The head is read before a field is touched, so a voucher that cannot be found leaves the
    // editor's contents as they were.
    if (!SqlRun::records(db, QStringLiteral("SELECT date1, COALESCE(sharh, ''), mab, COALESCE(codp, 0), COALESCE(codd, 0), COALESCE(taf2p, 0), "
                                            "COALESCE(taf2d, 0), COALESCE(codemh, 0), COALESCE(codemhbed, 0), numcontract, numsanad "
                                            "FROM havale WHERE code = ?"),
                         {voucher}, &head)
        || head.isEmpty()) {
        tell(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        return false;
    }
    const QSqlRecord &h = head.first();
    clearForNew();
    ISNew = false;
    code = voucher, n_sanad = 0;
    numsanad = h.value(10).isNull() ? QString() : h.value(10).toString();
    // The currency rows are loaded before the sides, since sideChanged() below settles the tick
    // from DefArz by way of ComboBox1Exit().
    if (ArzList_edit(voucher) && CheckBox2)
        DefArz = true;
    edit_date1 = h.value(0).toString();
    sharh = h.value(1).toString();
    const int codpStored = h.value(3).toInt(), coddStored = h.value(4).toInt();
    // The sides from the voucher's own lines: the cash box from its line's detail code, whatever its text.
    QList<QSqlRecord> lines;
    SqlRun::records(db, QStringLiteral("SELECT noa, codkol, bed, bes, COALESCE(tafcode, 0), COALESCE(codearz, 0) FROM kol WHERE va = '8' "
                                       "AND n_sanad = ? ORDER BY num_kol"),
                    {voucher}, &lines);
    // The conversion panel opens on the currencies of the first payer and receiver cash lines.
    loadedAz = loadedB = 0;
    for (const QSqlRecord &l : lines)
        if (l.value(0).toString().trimmed() == QLatin1String("s")) {
            // A cash line with no debit is the payer's, one with a debit the receiver's. The test
            // for zero keeps the first currency found and ignores later lines of that side.
            int &at = SqlValues::moneyOrZero(l.value(2)).isZero() ? loadedAz : loadedB;
            if (!at)
                at = l.value(5).toInt();
        }
    // Finds a side's kind in a fixed order. An income or expense line comes first, since a
    // positive stored code would otherwise be taken for a person straight away. Then a positive
    // code is a person and a negative one with a bank line is a bank, so -4 means bank 4. What is
    // left is a cash box, with detail 0 if it has no line.
    const auto sideOf = [&](bool payer) {
        const QString accountNoa = payer ? QStringLiteral("e") : QStringLiteral("h");
        for (const QSqlRecord &l : lines)
            if (l.value(0).toString().trimmed() == accountNoa && (payer ? SqlValues::moneyOrZero(l.value(2)).isZero() : SqlValues::moneyOrZero(l.value(3)).isZero()))
                return std::pair{int(TransferStore::Account), l.value(1).toInt()};
        const int stored = payer ? codpStored : coddStored;
        if (stored > 0)
            return std::pair{int(TransferStore::Person), stored};
        for (const QSqlRecord &l : lines) {
            const bool own = payer ? SqlValues::moneyOrZero(l.value(2)).isZero() : SqlValues::moneyOrZero(l.value(3)).isZero();
            if (!own)
                continue;
            if (l.value(0).toString().trimmed() == QLatin1String("d") && stored < 0)
                return std::pair{int(TransferStore::Bank), -stored};
            if (l.value(0).toString().trimmed() == QLatin1String("s"))
                return std::pair{int(TransferStore::CashBox), l.value(4).toInt()};
        }
        return std::pair{int(TransferStore::CashBox), 0};
    };
    for (const bool payer : {true, false}) {
        const auto [kind, value] = sideOf(payer);
        (payer ? ComboBox1 : Daryaft_CMB) = kind;
        // Empties the side, so the stored values have to be written after it. The kind must
        // already be set, because sideChanged() acts on it.
        sideChanged(payer);
        if (kind == TransferStore::CashBox) {
            (payer ? CofferTaf2 : CofferTaf21) = value;
            QString name;
            const int display = value ? TAccountServices::CofferExchenge(value, 0, name, false) : 0;
            (payer ? Coffer_edt : Coffer_edt1) = display ? QString::number(display) : QString();
            (payer ? name_Par_lbl : name_Dar_lbl) = value ? name : TransferStore::nameText(db, side(payer), payer).trimmed();
        } else {
            (payer ? codp : codd) = QString::number(value);
            const int moein = h.value(payer ? 7 : 8).toInt();
            // The stored account goes in before sideExit() runs. With edtMoein filled, the exit
            // checks this account and keeps it if it fits; with the box at "0" it would look for
            // another one.
            if (moein) {
                const QVariant general = SqlRun::scalar(db, QStringLiteral("SELECT coko FROM moe WHERE code = ?"), {moein});
                (payer ? idmoein : idmoeinbed) = moein, (payer ? idkol : idkolbed) = general.toInt();
                (payer ? edtMoein : edtmoeinbed) = SqlRun::scalar(db, QStringLiteral("SELECT como::text FROM moe WHERE code = ?"), {moein}).toString();
            }
            const int detail = h.value(payer ? 5 : 6).toInt();
            if (kind == TransferStore::Person)
                (payer ? objTaf2p : objTaf2d) = detail;
            else if (kind == TransferStore::Account)
                (payer ? cotaf2dara : cotaf2hazn) = detail;
            sideExit(payer);
        }
    }
    Num_Contract_EDT = h.value(9).isNull() || h.value(9).toInt() == 0 ? QString() : h.value(9).toString();
    const Money stored = SqlValues::moneyOrZero(h.value(2));
    mab = CheckBox2 ? stored.toString() : transferGrouped(stored);
    // Of the payer kinds, a bank alone carries a fee, and shown() offers its panel under the same
    // condition.
    Karmozd = ComboBox1 == TransferStore::Bank ? transferGrouped(BankFees::transferFee(db, voucher)) : QStringLiteral("0");
    // The calls inside the loop saw one side at a time, the receiver still being a plain person at
    // first. Now that both kinds are known, the tick and the conversion's currencies are settled
    // for good.
    ComboBox1Exit();
    showBalance(true);
    showBalance(false);
    saveEnabled = true;
    return true;
}

// ---- the save

bool ThavaleGet_frm::check(const QString &text, int kind, const QString &field)
{
    tell(text, kind);
    focused = field;
    return false;
}

void ThavaleGet_frm::BitBtn4Click()
{
    if (session().FiscalYearReadOnly || !saveEnabled)
        return;
    if (!TDateChecks::test_date(edit_date1, 1, true)) {
        focused = QStringLiteral("edit_date1");
        return;
    }
    // Counts entered before currency was switched off still stand in the rows. They are set to
    // zero so that writeArz() does not pass them on with a plain amount.
    if (!CheckBox2)
        for (ArzRow &r : arz)
            r.count = QStringLiteral("0");
    // Saving can start while a code field still has the focus, so both exits run here. A wrong
    // code is emptied by them and then caught by the tests for a missing payer or receiver.
    coddExit();
    codpExit();
    if (codp.trimmed().isEmpty() && ComboBox1 != TransferStore::CashBox) {
        check(QStringLiteral("لطفا پرداخت كننده را مشخص كنيد"), mtWarning, QStringLiteral("codp"));
        return;
    }
    if (codd.trimmed().isEmpty() && Daryaft_CMB != TransferStore::CashBox) {
        check(QStringLiteral("لطفا دريافت كننده را مشخص كنيد"), mtWarning, QStringLiteral("codd"));
        return;
    }
    const Money amount = transferAmount(mab);
    if (mab.trimmed().isEmpty() || amount.isZero()) {
        if (CheckBox2)
            check(QStringLiteral("لطفا تعداد ارز را مشخص نماييد"), mtWarning, QStringLiteral("ArzList_dbg"));
        else
            check(QStringLiteral("لطفا مبلغ را مشخص كنيد"), mtWarning, QStringLiteral("mab"));
        return;
    }
    // A second detail code is demanded when it is in use and also compulsory. Asking shown()
    // narrows this to a person's side, as eptaf2 and edtaf2 appear for no other kind.
    const bool detailRequired = CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar;
    if (detailRequired && shown(QStringLiteral("eptaf2")) && eptaf2.trimmed().isEmpty()) {
        check(QStringLiteral("کد تفصيلي پرداخت کننده را وارد نکرده ايد"), mtWarning, QStringLiteral("eptaf2"));
        return;
    }
    if (detailRequired && shown(QStringLiteral("edtaf2")) && edtaf2.trimmed().isEmpty()) {
        check(QStringLiteral("کد تفصيلي دريافت کننده را وارد نکرده ايد"), mtWarning, QStringLiteral("edtaf2"));
        return;
    }
    if (ComboBox1 == TransferStore::Person && idmoein < 1) {
        // The focus goes to the account box if its panel is visible, otherwise to the person's
        // code, as a hidden box cannot take it.
        check(QStringLiteral("کد معين را انتخاب نکرده ايد"), mtError, shown(QStringLiteral("pnl_hesabdari")) ? QStringLiteral("edtMoein") : QStringLiteral("codp"));
        return;
    }
    if (Daryaft_CMB == TransferStore::Person && idmoeinbed < 1) {
        check(QStringLiteral("کد معين را انتخاب نکرده ايد"), mtError,
              shown(QStringLiteral("pnl_hesabdaribed")) ? QStringLiteral("edtmoeinbed") : QStringLiteral("codd"));
        return;
    }
    const bool cashRequired = CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar;
    for (const bool payer : {true, false}) {
        if (!cashRequired || !shown(payer ? QStringLiteral("Coffer_edt") : QStringLiteral("Coffer_edt1")))
            continue;
        // Checks the typed box again before its id is judged, so text that was entered but not yet
        // left is counted.
        cashExit(payer);
        if ((payer ? CofferTaf2 : CofferTaf21) == 0) {
            check(QStringLiteral("کد صندوق را وارد نکرده ايد"), mtWarning, payer ? QStringLiteral("Coffer_edt") : QStringLiteral("Coffer_edt1"));
            return;
        }
    }
    if (!writeArz()) {
        tell(TransferStore::kFailed, mtError);
        return;
    }
    TransferStore::Transfer t{.date1 = edit_date1, .payer = side(true), .receiver = side(false), .sharh = sharh, .amount = amount,
               .currency = CheckBox2, .fee = transferAmount(Karmozd), .contract = Num_Contract_EDT, .showTest = show_test,
               .invoice = numfact, .userCode = CurrentUser.Code, .warnBalances = !settingOn(kSetting1342)};
    // The number is handed over for a stored voucher, or for one opened from an invoice that had
    // it already. For a new one it stays at its default, and the number is taken from the result
    // afterwards.
    if (!ISNew || (show_test != 0 && !status1 && code))
        t.number = code;
    // The credit check is requested when a person receives. For a new voucher its document number
    // is "0", as there is no number yet.
    if (Daryaft_CMB == TransferStore::Person)
        t.credit = CreditCheck::Request{.person = codd.trimmed(), .document = ISNew ? QStringLiteral("0") : QString::number(n_sanad),
                                        .cheque = Money(), .cash = Money(), .detail2 = QString::number(objTaf2d), .total = Money(),
                                        .nature = CreditCheck::Settled, .today = solar::today()};
    // The save can put questions to the user through this callback. An answer of 1 goes on;
    // another counts as a refusal.
    const TransferStore::SaveResult saved = TransferStore::save(connection(), t, [this](const QString &question) {
        return ask(question, mtWarning, 2, 2) == 1;
    });
    // The order matters: a save the user declined ends without a message, a refusal brings its own
    // text, and what remains is reported as a general failure. In all three the editor stays open
    // with its fields.
    if (saved.declined)
        return;
    if (saved.refused) {
        check(saved.refused->text, saved.refused->kind, QStringLiteral("mab"));
        return;
    }
    if (!saved.ok()) {
        tell(TransferStore::kFailed, mtError);
        return;
    }
    mab = transferGrouped(amount.roundHalfUp(0));
    code = saved.number;
    // From here the voucher counts as stored, so saving it again would hand over the same number.
    // accepted and closed are set on this path alone.
    ISNew = false;
    accepted = closed = true;
}

void ThavaleGet_frm::openFromInvoice(const QMap<QString, QString> &s)
{
    show_test = s.value(QStringLiteral("show_test")).toInt();
    numfact = s.value(QStringLiteral("numfact")).toInt();
    // The two invoice openings are 1 and 2; with another value the method ends here and fills no
    // field.
    if (show_test != 1 && show_test != 2)
        return;
    const int voucher = s.value(QStringLiteral("voucher")).toInt();
    if (voucher) {
        status1 = false;
        loadStored(voucher);
        // Set after loadStored(), which puts n_sanad to 0. The save passes this number to the
        // credit check as the document.
        n_sanad = voucher;
        FormShow();
        return;
    }
    clearForNew();
    ISNew = true, status1 = true;
    edit_date1 = s.value(QStringLiteral("date"), edit_date1);
    // For 1 the person pays into the cash box, for 2 the cash box pays the person. Both kinds are
    // set before the change handlers run, and the person's code comes after them, as they empty
    // the code fields.
    const bool sales = show_test == 1;
    ComboBox1 = sales ? TransferStore::Person : TransferStore::CashBox;
    Daryaft_CMB = sales ? TransferStore::CashBox : TransferStore::Person;
    ComboBox1Change();
    Daryaft_CMBChange();
    (sales ? codp : codd) = s.value(QStringLiteral("person"));
    sales ? codpExit() : coddExit();
    DefArz = CheckBox2 = shown(QStringLiteral("CheckBox2"));
    mabChange();
    FormShow();
}

namespace havaleget_detail {

// One side's account strip under the names the shared voucher steps read.
struct SideAccounts {
    // Lends one side's fields to the shared steps by reference, so what those write lands in the
    // editor directly. It must not outlive the editor or be kept beyond the call. It is filled by
    // position; idmoein and idkol have the same type, so swapping them would still compile.
    const ThavaleGet_frm &w;
    bool payer;
    QString &edtKol, &edtMoein, &lbMoeinName;
    int &idmoein, &idkol;
    QString &cod_n;
    void tell(const QString &text, int kind) const { w.tell(text, kind); }
    // The receiver's widgets carry the payer's names with "bed" added, so pnl_hesabdari becomes
    // pnl_hesabdaribed.
    bool shown(const QString &name) const { return w.shown(payer ? name : name + QStringLiteral("bed")); }
};

}

void ThavaleGet_frm::accountExit(bool payer, bool general)
{
    SideAccounts a{*this, payer, payer ? edtKol : edtkolbed, payer ? edtMoein : edtmoeinbed, payer ? lbMoeinName : lbMoeinNamebed,
                   payer ? idmoein : idmoeinbed, payer ? idkol : idkolbed, payer ? codp : codd};
    // The shared steps return the box that should take the focus, or empty text if there is none.
    // They know the payer's names, so the name is translated for a receiver: edtMoein becomes
    // edtmoeinbed and cod_n becomes codd. A name outside the table passes unchanged.
    const QString box = general ? VoucherAccounts::generalExit(a) : VoucherAccounts::subsidiaryExit(a);
    if (box.isEmpty())
        return;
    static const QHash<QString, QString> receiverBoxes{{QStringLiteral("edtKol"), QStringLiteral("edtkolbed")},
                                                       {QStringLiteral("edtMoein"), QStringLiteral("edtmoeinbed")},
                                                       {QStringLiteral("cod_n"), QStringLiteral("codd")}};
    focused = payer ? (box == QLatin1String("cod_n") ? QStringLiteral("codp") : box) : receiverBoxes.value(box, box);
}

void ThavaleGet_frm::accountPick(bool payer)
{
    SideAccounts a{*this, payer, payer ? edtKol : edtkolbed, payer ? edtMoein : edtmoeinbed, payer ? lbMoeinName : lbMoeinNamebed,
                   payer ? idmoein : idmoeinbed, payer ? idkol : idkolbed, payer ? codp : codd};
    // A picked account goes through the subsidiary account's exit, as if it had been typed.
    if (VoucherAccounts::pickAccount(a))
        accountExit(payer, false);
}

void ThavaleGet_frm::codeDetailExit(bool payer)
{
    QString &edit = payer ? taf2dara_edt : taf2hazen_edt;
    QString &name = payer ? taf2daralbl_lbl : taf2hazenlbl_lbl;
    int &id = payer ? cotaf2dara : cotaf2hazn;
    // This local code is the side's code and hides the member of the same name, which holds the
    // voucher's number.
    const QString code = (payer ? codp : codd).trimmed();
    name.clear(), id = 0;
    if (code.isEmpty() || edit.trimmed().isEmpty())
        return;
    // The test for null is needed next to NOT IN: in SQL a null compared with the list gives null,
    // not true, and a row without codtaf would drop out.
    QString where = QStringLiteral("cotaf2 = ? AND (codtaf IS NULL OR codtaf NOT IN (SELECT code FROM taf WHERE como = 0 AND va = 7))");
    QVariantList binds{edit.trimmed().toInt()};
    // Unless detail codes float freely, the code must belong to the same codtaf as the chosen
    // account. This adds a second placeholder, so the account's code is bound after the typed one.
    if (!CurrentUser.Taf2float) {
        where += QStringLiteral(" AND codtaf = (SELECT codtaf FROM %1 WHERE code = ?)").arg(payer ? QStringLiteral("l_dar") : QStringLiteral("hazen"));
        binds << code.toInt();
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Several rows can share a typed code. The order with LIMIT 1 picks the lowest codetaf2, so
    // the choice is the same each time.
    if (SqlRun::exec(q, QStringLiteral("SELECT codetaf2, COALESCE(sharh, '') FROM taf2 WHERE ") + where + QStringLiteral(" ORDER BY codetaf2 LIMIT 1"),
                     binds)
        && q.next()) {
        id = q.value(0).toInt();
        name = q.value(1).toString().trimmed();
        return;
    }
    edit.clear();
    tell(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), mtError);
    focused = payer ? QStringLiteral("taf2dara_edt") : QStringLiteral("taf2hazen_edt");
}

void ThavaleGet_frm::SharhUpdate() { sharhItems = VoucherAccounts::descriptions(connection(), QStringLiteral("-")); }

void ThavaleGet_frm::BitBtn10Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Classification,
                                              .callerCode = 26,
                                              .options = {{QStringLiteral("tab"), 26},
                                                          {QStringLiteral("caption"), QStringLiteral("طبقه بندي شرح حواله هاي حسابداري ")}}});
    // The descriptions are read again before the choice is looked at, so a picker closed without
    // choosing still refreshes the list.
    SharhUpdate();
    if (picked.chosen)
        sharh = picked.name;
}

void ThavaleGet_frm::btnSaveSharhClick()
{
    const QString text = sharh.trimmed();
    // Blank text and text already in the list are passed over without a question. The comparison
    // is exact apart from spaces at the ends.
    if (text.isEmpty() || sharhItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), mtConfirmation, 2, 1) != 1)
        return;
    QSqlDatabase db = connection();
    // The list grows only after the insert succeeds. The '-' is the same mark SharhUpdate() reads
    // by, so the entry is found again at the next load.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, '-')"), {text}))
        sharhItems << text;
}

void ThavaleGet_frm::detail2Pick(bool payer)
{
    const int kind = payer ? ComboBox1 : Daryaft_CMB;
    // Banks and cash boxes have no second detail code here, so the request ends without a message.
    if (kind != TransferStore::Person && kind != TransferStore::Account)
        return;
    if (!CurrentUser.Taf2Person) {
        tell(TAccountServices::detail2Refusal(), mtWarning);
        return;
    }
    const QString code = (payer ? codp : codd).trimmed();
    if (code.isEmpty())
        return;
    if (kind == TransferStore::Person) {
        QString &edit = payer ? eptaf2 : edtaf2;
        QString name;
        PayerFields::pickPersonDetail2(code, edit, payer ? objTaf2p : objTaf2d, name);
        personDetailExit(payer);
        focused = payer ? QStringLiteral("eptaf2") : QStringLiteral("edtaf2");
        return;
    }
    // The picker answers in two ways: a refusal carries text to show, and an empty result means
    // nothing was picked and the field keeps its value. A picked code is still checked by
    // codeDetailExit(), which also sets the id.
    QString refusal;
    const std::optional<QString> picked = PayerFields::pickCodeDetail2(code, &refusal, payer ? QStringLiteral("income") : QStringLiteral("expense"));
    if (!refusal.isEmpty())
        tell(refusal, mtWarning);
    if (!picked)
        return;
    (payer ? taf2dara_edt : taf2hazen_edt) = *picked;
    codeDetailExit(payer);
    focused = payer ? QStringLiteral("taf2dara_edt") : QStringLiteral("taf2hazen_edt");
}

// Tells which kind a search by code may use. A bank, a cash box and an account the user has no
// right to give -1, meaning no search.
int ThavaleGet_frm::codeSearchKind(bool payer) const
{
    const int kind = payer ? ComboBox1 : Daryaft_CMB;
    if (kind == TransferStore::Person)
        return PickKind::Person;
    if (kind == TransferStore::Account && enabled(payer ? QStringLiteral("codp") : QStringLiteral("codd")))
        return payer ? PickKind::Income : PickKind::Expense;
    return -1;
}
