/*
 * Holds the fields and rules of the transfer editor, which serves stand-alone transfers, lines of
 * a payment voucher, rows of a purchase and plain viewing, depending on HavpOpenMode. Exit
 * handlers resolve typed codes into ids and names, and Coffer_rbtClick keeps the cash and bank
 * fields exclusive. On OK, BitBtn1Click resolves the codes again, checks the fields in turn, tests
 * the number, and lets checkByMode judge the balance or ask the owning document. Nothing is stored
 * here: accepted and closed tell the opener what happened. The mode must be set before CLSform and
 * FormShown, since both depend on it.
 */
#include "treasury/paid/transfers/havp.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "treasury/paid/purchasepay/p_chek.h"
#include "treasury/paid/transfers/PaidTransferStore.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/ReceivedLookups.h"

#include <QSqlQuery>

QPointer<Thavp> havp;

namespace paid_transfer_editor_detail {

// An amount box's text regrouped as it is typed; letters are dropped.
QString regrouped(const QString &text)
{
    // Text that parses is just regrouped. Otherwise digits, points and a leading minus are kept
    // and tried again, so "12a50" becomes 1250; what still doesn't parse empties the box.
    QString plain = TAmounts::ada2(text);
    if (plain.isEmpty())
        return plain;
    if (!Money::parse(plain)) {
        QString digits;
        for (QChar c : std::as_const(plain))
            if (c.isDigit() || c == QLatin1Char('.') || (c == QLatin1Char('-') && digits.isEmpty()))
                digits += c;
        plain = digits;
        if (!Money::parse(plain))
            return {};
    }
    return TAmounts::vel1(plain);
}

// Text that isn't an amount counts as zero, so a test for zero covers both an empty and an
// unreadable box.
Money amountOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money{}); }

QString grouped(Money m) { return TAmounts::vel1(m.toString()); }

}

namespace ped = paid_transfer_editor_detail;

Thavp::Thavp(QObject *parent) : TTransferEditor(parent)
{
    havp = this;
    CLSform();
}

Thavp::~Thavp() = default;

Money Thavp::amount() const { return ped::amountOf(mab); }

Money Thavp::fee() const { return ped::amountOf(karmozd_edt); }

// A transfer not yet stored shows a text in place of its number; that text becomes 0, which the
// repeat and credit checks read as no row of its own.
int Thavp::storedCode() const { return code == notStoredText() ? 0 : code.trimmed().toInt(); }

bool Thavp::stop(const QString &text, int kind, const QString &control)
{
    // The result is false whatever happens, so a check can tell, move the focus and refuse in one
    // return statement.
    tell(text, kind);
    if (!control.isEmpty())
        focus(control);
    return false;
}

void Thavp::clearCoffer()
{
    // Code, id and both names are cleared together; an id left behind would still be used by the
    // balance check and the save.
    Coffer_edt.clear();
    Coffer_lbl.clear();
    CofferTaf2 = 0;
    CofferTaf2Text.clear();
}

// Brings the editor to its blank state for the current mode. It is also run by the constructor,
// before an opener has set the mode, so openers that depend on the mode must call it again.
void Thavp::CLSform()
{
    code = notStoredText();
    clearCoffer();
    bank.clear();
    bankP_edt.clear();
    bankPName_lbl.clear();
    bankPHesab_lbl.clear();
    karmozd_edt = QStringLiteral("0");
    edit_date1 = solar::today();
    setEnabled(QStringLiteral("edit_date1"), true);
    // A new voucher line takes the voucher's date and can't change it, while a purchase row starts
    // with the purchase's date but leaves it open. The box was enabled just above because an
    // earlier use may have locked it.
    if (HavpOpenMode == 2 && voucher) {
        edit_date1 = voucher->edit_date1;
        setEnabled(QStringLiteral("edit_date1"), false);
    } else if (HavpOpenMode == 3 && purchase) {
        edit_date1 = purchase->PurchaseDate;
    }
    num.clear();
    cod_n.clear();
    Taf2_edt.clear();
    bank1.clear();
    sharh.clear();
    mab = QStringLiteral("0");
    Taf2x = 0;
    sttaf.clear();
    stsh.clear();
    n_dar.clear();
    haz_lbl.clear();
    setShown(QStringLiteral("haz_lbl"), false);
    error = false;
    accepted = closed = false;
    // A bank is the default source. The click handler is called by hand so that the visible fields
    // agree with the radio buttons.
    Bank_rbt = true;
    Coffer_rbt = false;
    Coffer_rbtClick();
}

void Thavp::Frm_Show()
{
    // In the other modes the transfer belongs to a voucher or a purchase, so the payee isn't asked
    // for here.
    const bool payee = HavpOpenMode == 1 || HavpOpenMode == 5 || HavpOpenMode == 20 || HavpOpenMode == 0;
    // When the expense label is showing, the payee is an expense rather than a person, and the
    // person's controls stay hidden.
    for (const char *c : {"cod_n", "cod_nCaption", "BitBtn5", "n_dar"})
        setShown(QString::fromLatin1(c), payee && !shown(QStringLiteral("haz_lbl")));
    // This must follow the loop above, because it reads whether cod_n has just been shown.
    setShown(QStringLiteral("Taf2_edt"), CurrentUser.Taf2Person && shown(QStringLiteral("cod_n")));
    setShown(QStringLiteral("sharh"), true);
    const bool box = Coffer_rbt && CurrentUser.Taf2coffer;
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), box);
    // An empty box gets the user's default: the id comes from CurrentUser.DefCoffer, the code and
    // name to display from TAccountServices.
    if (Coffer_edt.trimmed().isEmpty() && TAccountServices::CofferDefTaf2 > 0) {
        CofferTaf2 = CurrentUser.DefCoffer;
        Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
        Coffer_lbl = CofferTaf2Text = TAccountServices::CofferDefTaf2Text;
    }
    // The button's present state is part of the condition, so this can switch it off but not back
    // on; a review's disabling survives the show.
    setEnabled(QStringLiteral("BitBtn1"), HavpOpenMode != 20 && HavpOpenMode != 5 && enabled(QStringLiteral("BitBtn1")));
    setEnabled(QStringLiteral("BitBtn4"), true);
    focus(enabled(QStringLiteral("edit_date1")) ? QStringLiteral("edit_date1") : QStringLiteral("num"));
}

// Expects Coffer_rbt to hold the new choice. It clears what belongs to the other source, so code
// that loads a transfer calls it first and fills the fields after.
void Thavp::Coffer_rbtClick()
{
    Bank_rbt = !Coffer_rbt;
    const bool box = Coffer_rbt;
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), box && CurrentUser.Taf2coffer);
    setShown(QStringLiteral("bank"), box);
    for (const char *c : {"bankP_edt", "bankP_btn", "bankPName_lbl", "bankPHesab_lbl", "karmozd_edt", "karmozd_lbl"})
        setShown(QString::fromLatin1(c), !box);
    // A hidden cash box must not keep a value. The exit handler is used because it also clears the
    // id and the names.
    if (!shown(QStringLiteral("Coffer_edt"))) {
        Coffer_edt.clear();
        Coffer_edtExit();
    }
    // With a bank source, only the typed sender's name is left to clear; the bank fields stay as
    // they are.
    if (!box) {
        bank.clear();
        return;
    }
    bankP_edt.clear();
    bankP_edtExit();
    // No fee without a bank: a fee typed before the cash box was chosen goes with the bank.
    karmozd_edt = QStringLiteral("0");
}

void Thavp::Coffer_edtExit()
{
    const QString text = Coffer_edt.trimmed();
    // A typed 0 means the general cash box and is treated like an empty field: id 0 and no name.
    if (text == QStringLiteral("0"))
        Coffer_edt.clear();
    if (Coffer_edt.trimmed().isEmpty()) {
        CofferTaf2 = 0;
        Coffer_lbl.clear();
        CofferTaf2Text.clear();
        return;
    }
    QString name;
    // The reverse of the lookup used when loading: id 0 with a typed code asks for the id.
    int id = TAccountServices::CofferExchenge(0, text.toInt(), name, false);
    // A user limited to the default cash box gets any other one refused as if it didn't exist.
    if (CurrentUser.DefCofferAccess && id != CurrentUser.DefCoffer)
        id = 0;
    if (id == 0) {
        // Only a positive number is worth a message; letters read as 0 and are simply cleared.
        if (text.toInt() > 0) {
            tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), mtError);
            focus(QStringLiteral("Coffer_edt"));
        }
        clearCoffer();
        return;
    }
    CofferTaf2 = id;
    Coffer_lbl = CofferTaf2Text = name;
}

void Thavp::bankP_edtExit()
{
    const QString text = bankP_edt.trimmed();
    const int value = text.toInt();
    // A valid bank leaves the code and fills the name and account number. Everything else falls
    // through and clears all three, with a message only if a positive number was typed.
    if (!text.isEmpty() && text != QStringLiteral("0")) {
        if (const auto row = ReceivedLookups::validBank(connection(), value)) {
            bankPName_lbl = row->name;
            bankPHesab_lbl = row->num_h;
            return;
        }
    }
    if (value > 0) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), mtError);
        focus(QStringLiteral("bankP_edt"));
    }
    bankP_edt.clear();
    bankPName_lbl.clear();
    bankPHesab_lbl.clear();
}

void Thavp::cod_nExit() { personExit({.emptyStands = true, .negativeCode = true, .focusOnRefusal = true}); }

void Thavp::mabChange()
{
    mab = ped::regrouped(mab);
}

void Thavp::mabExit()
{
    // An emptied amount becomes "0" on leaving, the same value a cleared form starts with.
    if (mab.trimmed().isEmpty())
        mab = QStringLiteral("0");
}

void Thavp::karmozd_edtChange() { karmozd_edt = ped::regrouped(karmozd_edt).left(15); }

void Thavp::showPayee(int cod_p)
{
    // The sign carries the kind of payee: above 0 a person, 0 none, below 0 an expense, so -12 is
    // shown as hazen code 12.
    if (cod_p >= 0) {
        cod_n = cod_p > 0 ? QString::number(cod_p) : QString();
        setShown(QStringLiteral("haz_lbl"), false);
        // An expense shown earlier may have disabled these controls, so they are enabled again
        // before the person's code is resolved.
        for (const char *c : {"cod_n", "cod_nCaption", "BitBtn5", "Taf2_edt"})
            setEnabled(QString::fromLatin1(c), true);
        cod_nExit();
        return;
    }
    QSqlDatabase db = connection();
    const QString expense = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(sharh, '') FROM hazen WHERE code = ?"), {-cod_p}).toString();
    cod_n.clear();
    haz_lbl = QStringLiteral("کد هزينه") + QString::number(-cod_p) + QStringLiteral(":") + expense;
    // The expense can't be changed here: the person's controls are disabled as well as hidden, and
    // the label shown below keeps Frm_Show from bringing them back.
    for (const char *c : {"cod_n", "cod_nCaption", "BitBtn5", "Taf2_edt", "n_dar"}) {
        setEnabled(QString::fromLatin1(c), false);
        setShown(QString::fromLatin1(c), false);
    }
    setShown(QStringLiteral("haz_lbl"), true);
}

void Thavp::open_hav(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(date1, ''), coalesce(cod_p, 0), coalesce(bank, ''), coalesce(bank2, ''), "
                                        "coalesce(num, ''), coalesce(mab, 0)::text, coalesce(sharh, ''), coalesce(taf2, 0) "
                                        "FROM hav_p WHERE code = ?"),
                      {number})
        || !q.next())
        return;
    QSqlQuery k(db);
    // One query serves both sources: the first "s" or "d" line by num_kol tells which it was. If
    // there is none, the source set by CLSform stands.
    const bool line = SqlRun::exec(k, QStringLiteral("SELECT noa, coalesce(codkol, 0), coalesce(tafcode, 0) FROM kol WHERE noa IN ('s', 'd') "
                                                     "AND va IN ('y', 'Y', 'u', 'l') AND n_sanad = ? ORDER BY num_kol LIMIT 1"),
                                   {number})
                      && k.next();
    // As in loading from the list, the click comes before the values, since it clears the fields
    // of both sources as it switches.
    if (line && k.value(0).toString().trimmed() != QStringLiteral("s")) {
        Coffer_rbt = false;
        Coffer_rbtClick();
        bankP_edt = QString::number(k.value(1).toInt());
    } else if (line) {
        Coffer_rbt = true;
        Coffer_rbtClick();
        const int taf = k.value(2).toInt();
        // The box's id and name are filled only for a user who works with cash boxes; for others
        // those fields are hidden.
        if (CurrentUser.Taf2coffer && taf > 0) {
            QString name;
            const int shownCode = TAccountServices::CofferExchenge(taf, 0, name, false);
            CofferTaf2 = taf;
            Coffer_edt = shownCode > 0 ? QString::number(shownCode) : QString();
            Coffer_lbl = CofferTaf2Text = name;
        }
    }
    code = QString::number(number);
    num = q.value(4).toString();
    bank1 = q.value(3).toString();
    bank = q.value(2).toString();
    edit_date1 = q.value(0).toString();
    mab = ped::grouped(SqlValues::moneyOrZero(q.value(5)));
    const int taf2 = q.value(7).toInt();
    // Whether the detail field is shown was decided by Frm_Show, which therefore has to run before
    // this method.
    if (shown(QStringLiteral("Taf2_edt")) && taf2 > 0) {
        const int shownCode = TAccountServices::Taf2Exchenge(taf2, 0, QString::number(q.value(1).toInt()), sttaf, QStringLiteral(" - "), false, false);
        Taf2_edt = shownCode > 0 ? QString::number(shownCode) : QString();
    }
    showPayee(q.value(1).toInt());
    sharh = q.value(6).toString();
    // Fills the bank's name and account number from the code set above; with a cash source the
    // code is empty and the fields are just cleared.
    bankP_edtExit();
}

void Thavp::FormShown()
{
    // Comes first in every mode; for a statement view the form is then emptied and loaded, relying
    // on the visibility set here.
    Frm_Show();
    if (HavpOpenMode != 20)
        return;
    CLSform();
    open_hav(StatementCode);
}

void Thavp::showFromStatement(int number)
{
    HavpOpenMode = 20;
    StatementCode = number;
    FormShown();
}

bool Thavp::checkSource()
{
    // A cash box typed is resolved again; a mandatory one must be there.
    if (Coffer_edt.trimmed().toInt() > 0) {
        // The code may have been typed without leaving the field, so it is resolved again. A code
        // that fails has been told and cleared by then, which leaves the id 0.
        Coffer_edtExit();
        if (CofferTaf2 == 0)
            return false;
    }
    // The id is tested rather than the text, because the id is what gets stored.
    if (Coffer_rbt && shown(QStringLiteral("Coffer_edt")) && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0)
        return stop(QStringLiteral("کد صندوق را وارد نکرده ايد"), mtWarning, QStringLiteral("Coffer_edt"));
    return true;
}

void Thavp::BitBtn1Click()
{
    // Modes 5 and 20 only display a transfer. They are refused here too, since F2 reaches this
    // method without the button.
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")) || HavpOpenMode == 5 || HavpOpenMode == 20)
        return;
    // The flag is cleared first so that the test below sees just what this payee check reports.
    error = false;
    cod_nExit();
    if (error || !checkSource() || !edit_date1Exit())
        return;
    if (num.trimmed().isEmpty())
        return void(stop(QStringLiteral("شماره حواله مشخص نشده است"), mtWarning, QStringLiteral("num")));
    if (amount().isZero())
        return void(stop(QStringLiteral("مبلغ حواله وارد نشده است"), mtWarning, QStringLiteral("mab")));
    const QString noSender = QStringLiteral("بانك فرستنده مشخص نشده است");
    // The sender is in a different field for each source: a free text for a cash payment, a bank
    // code for a bank payment.
    if (Coffer_rbt && bank.trimmed().isEmpty())
        return void(stop(noSender, mtWarning, QStringLiteral("bank")));
    if (!Coffer_rbt && bankP_edt.trimmed().isEmpty())
        return void(stop(noSender, mtWarning, QStringLiteral("bankP_edt")));
    if (HavpOpenMode == 1 && cod_n.trimmed().isEmpty())
        return void(stop(QStringLiteral("دريافت كننده حواله مشخص نشده است"), mtWarning, QStringLiteral("cod_n")));
    // A loaded transfer may have the detail's id without a code to show, so the id alone also
    // satisfies the rule.
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && shown(QStringLiteral("Taf2_edt")) && Taf2_edt.trimmed().isEmpty()
        && Taf2x == 0)
        return void(stop(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), mtWarning, QStringLiteral("Taf2_edt")));
    if (bank1.trimmed().isEmpty())
        return void(stop(QStringLiteral("بانك گيرنده مشخص نشده است"), mtWarning, QStringLiteral("bank1")));
    if (PaidTransferNumbers::controlled()) {
        // The transfer's own traces are left out of the search: its row for a stand-alone one, all
        // rows of the same voucher ("u") or purchase ("y") for the others. Repeats inside that
        // document are looked for by checkByMode.
        int except = 0, owner = 0;
        QString ownerKind;
        if (HavpOpenMode == 1)
            except = storedCode();
        else if (HavpOpenMode == 4 && voucher && voucher->voucherNumber() > 0)
            ownerKind = QStringLiteral("u"), owner = voucher->voucherNumber();
        else if (HavpOpenMode == 3 && purchase && purchase->PurchaseNumber > 0)
            ownerKind = QStringLiteral("y"), owner = purchase->PurchaseNumber;
        // An early answer while the editor is still open. For a stand-alone transfer the store
        // repeats the test under its lock, as another user may take the number in between.
        if (PaidTransferNumbers::taken(connection(), num, except, ownerKind, owner))
            return void(stop(PaidTransfers::duplicateText(), mtError, QStringLiteral("num")));
    }
    if (!checkByMode())
        return;
    // Set only after every check has passed; the opener stores the transfer on the strength of
    // accepted.
    accepted = closed = true;
}

bool Thavp::checkByMode()
{
    if (HavpOpenMode == 2 || HavpOpenMode == 4)
        return checkVoucherLine();
    if (HavpOpenMode == 3)
        return checkPurchaseRow();
    if (HavpOpenMode != 1)
        return true;
    QSqlDatabase db = connection();
    const int bankCode = bankP_edt.trimmed().toInt();
    // The stored balance already lacks this transfer's earlier payment, so that is added back.
    // With a balance of 100 and an earlier 500, an edit to 600 passes and 601 doesn't. A new
    // transfer adds 0.
    const Money earlier = PaidTransfers::ownCredit(db, storedCode(), Coffer_rbt, CofferTaf2, bankCode);
    if (Coffer_rbt) {
        TAccountServices::hesab_sandog();
        const Money balance = TAccountServices::Sand_Mog(CofferTaf2);
        if (amount() <= balance + earlier)
            return true;
        const QString text = QStringLiteral("موجودي صندوق ") + ped::grouped(balance);
        // Here the right 738 softens the rule: with it the user is asked, without it the overdraft
        // is refused.
        if (Permissions::allowed(738))
            return ask(text + QStringLiteral("  است ، مبلغ پرداخت نقدي بيشتر از صندوق است آيا مايليد ادامه دهيد؟"), mtWarning, 2) == 1;
        return stop(text + QStringLiteral(" است ، مبلغ پرداخت نقدي بيشتر از صندوق است"), mtError, QStringLiteral("mab"));
    }
    const Money balance = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT mog_n FROM bank WHERE code = ?"), {bankCode}));
    if (amount() <= balance + earlier)
        return true;
    const QString text = QStringLiteral("موجودي بانک") + ped::grouped(balance);
    // The bank rule runs the other way round: flag 1294 turns the question into a refusal.
    if (Permissions::allowed(1294))
        return stop(text + QStringLiteral(" است ، مبلغ پرداخت نقدي بيشتر از بانک است"), mtError, QStringLiteral("mab"));
    return ask(text + QStringLiteral("  است ، مبلغ پرداخت نقدي بيشتر از بانک است آيا مايليد ادامه دهيد؟"), mtWarning, 2) == 1;
}

bool Thavp::checkVoucherLine()
{
    // With no voucher attached there are no lines to compare with, so the check passes.
    if (!voucher)
        return true;
    // The number among the voucher's other transfer lines (an edited line leaves itself out).
    if (HavpOpenMode == 4 && Codex > 0)
        voucher->currentLine = Codex;
    if (voucher->numCheckIsRepeat(ParLineKind::Transfer, num.trimmed(), HavpOpenMode == 4))
        return stop(QStringLiteral("شماره حواله قبلا ثبت شده است"), mtError, QStringLiteral("num"));
    // The second argument says which cash line to allow for: -1 for a new line, the line's own
    // number for an edited one, -3 when an edited line has no number. A bank source isn't tested
    // against a balance here.
    if (Coffer_rbt && !voucher->isSandogheCanStore(CofferTaf2, HavpOpenMode == 2 ? -1 : (Codex > 0 ? Codex : -3), amount()))
        return false;
    return true;
}

bool Thavp::checkPurchaseRow()
{
    if (!purchase)
        return true;
    // An update passes its own row number so that the row isn't compared with itself; a new row
    // passes 0.
    const bool update = FormCall == Tmode_x::UpdateHAV;
    if (purchase->numberTaken(num.trimmed(), Tp_chek::sendingBankOf(*this), PaidTransferNumbers::controlled(), update ? Codex : 0))
        return stop(QStringLiteral("شماره حواله قبلا ثبت شده است"), mtError, QStringLiteral("num"));
    // The purchase does its own cash check and uses -3 for an updated row and -1 for a new one.
    if (Coffer_rbt && !purchase->isSandogheCanStore(CofferTaf2, update ? -3 : -1, amount()))
        return false;
    return true;
}

void Thavp::BitBtn4Click()
{
    // The opener sees a closed editor that wasn't accepted and stores nothing.
    accepted = false;
    closed = true;
}

bool Thavp::FormKeyDown(int key)
{
    // True tells the caller that the key has been dealt with; other keys are left to it.
    switch (key) {
    case Qt::Key_F2:
        BitBtn1Click();
        return true;
    case Qt::Key_Escape:
        BitBtn4Click();
        return true;
    default:
        return false;
    }
}

void Thavp::BitBtn5Click()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Person, .search = cod_n});
    // A picked person goes through the same exit handler as a typed code, so both are checked
    // alike.
    if (r.chosen) {
        cod_n = r.code;
        cod_nExit();
        focus(QStringLiteral("num"));
    }
    // Also reached when the picker is cancelled: a detail code makes no sense without a payee, so
    // it is cleared through its exit handler.
    if (cod_n.trimmed().isEmpty()) {
        Taf2_edt.clear();
        Taf2_edtExit();
    }
}

void Thavp::bankP_btnClick()
{
    // The picker opens on what was typed; if nothing is chosen, the code and the bank's name stay
    // as they were.
    const PickedRow r = Pickers::choose({.kind = PickKind::Bank, .search = bankP_edt});
    if (!r.chosen)
        return;
    bankP_edt = r.code;
    bankP_edtExit();
}

void Thavp::Coffer_btnClick()
{
    QString name, shownCode;
    int id = CofferTaf2;
    TDetail2Pickers::CofferFormShow(Coffer_edt, name, id, shownCode);
    // A changed code is resolved through the exit handler, which also applies the limit to the
    // default cash box; the id and name returned by the picker are not used directly.
    if (shownCode != Coffer_edt) {
        Coffer_edt = shownCode;
        Coffer_edtExit();
    }
}

