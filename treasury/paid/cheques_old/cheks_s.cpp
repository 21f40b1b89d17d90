/*
 * Drives the issue, change and viewing of one old-model cheque, from the typed boxes to one of
 * three targets: the cheque table through OldIssuedCheques::save, a line of a payment voucher, or
 * a row of the purchase payment's work table. An opening method clears the fields, sets
 * CheksOpenMode and FormCall, loads the data and calls FormShow; those two values then decide
 * which boxes show and which save runs. Label1 carries the code of the row to fill, and the exit
 * of the number box keeps it in step. Code and date exits report failure through the shared error
 * flag, which BitBtn1Click clears and reads.
 */
#include "treasury/paid/cheques_old/cheks_s.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/LookupServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/DocumentLocks.h"
#include "core/ui/Pickers.h"
#include "core/values/ConvertError.h"
#include "core/values/DataCalendar.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"
#include "core/ui/Lookups.h"
#include "treasury/paid/cheques_old/ChequeLeafPicker.h"
#include "treasury/paid/purchasepay/ParDetail.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/ReceivedLookups.h"

#include <QSqlQuery>

// The form created last: the constructor overwrites the pointer, and as a QPointer it turns null
// once that object is destroyed.
QPointer<Tcheks_s> cheks_s;

namespace cheks_s_detail {

// Tested by payeeKindClick before it offers the user's default cash box; a code typed by hand does
// not depend on it.
constexpr int kDefaultCashBoxPermission = 549;

// The lock is taken and released under this kind, and both calls must pass the same text to mean
// the same lock.
QString lockKind() { return QStringLiteral("check_pardakhti"); }
QString notBlankText() { return QStringLiteral("چک مورد نظر شما خام نيست . نمي توانيد از آن استفاده کنيد "); }

// Blanks at the ends are dropped and text that is no int gives 0, so " 12 " is 12 and "12a" is 0.
// A typed 0 gives 0 as well; pass ok where the two must be told apart, as the bank exits do.
int numberOf(const QString &text, bool *ok = nullptr)
{
    bool parsed = false;
    const int n = text.trimmed().toInt(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? n : 0;
}

// Work-table columns are NOT NULL: an empty box goes in as an empty text.
QString notNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Text that does not parse becomes a zero amount, not an error, so the amount must have been
// checked before, as BitBtn1Click does.
Money amountOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money{}); }

// In these modes the payee is a matter of the purchase or voucher, so the payee boxes are hidden
// and the payee checks are passed over.
bool documentPaysIt(quint8 mode)
{
    return mode == Tcheks_s::PurchasePay || mode == Tcheks_s::VoucherNew || mode == Tcheks_s::VoucherEdit;
}

}

namespace csd = cheks_s_detail;

// Stands in Label1 while no row is chosen. It is not a number, so recordCode gives 0 for it, and
// the save takes code 0 as a row to add.
QString Tcheks_s::notStoredText() { return QStringLiteral("ثبت نشده"); }

Tcheks_s::Tcheks_s(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting480ChequeBooks, kSetting407SeveralCashBoxes});
    cheks_s = this;
}

// Gives the statement lock back when FormClose has not done so; FormClose clears the flag, which
// keeps the lock from being released twice.
Tcheks_s::~Tcheks_s()
{
    if (lockedForStatement_)
        ReleaseDocumentLock(recordCode(), csd::lockKind());
}

int Tcheks_s::recordCode() const { return csd::numberOf(Label1); }

// A voucher set on this object goes before the global one. Either may be null, so callers test the
// result before using it.
Tpar_s *Tcheks_s::payingVoucher() const { return voucher ? voucher.data() : par_s.data(); }

// The result is false in every case, so a save step can tell the user and fail in one return
// statement, as stored does. An empty control name leaves the focus where it is.
bool Tcheks_s::refuse(const QString &text, int kind, const QString &control)
{
    tell(text, kind);
    if (!control.isEmpty())
        focus(control);
    return false;
}

// Every opening method calls this before it fills the boxes, because values left from an earlier
// cheque, such as Code_Repeat_check or openedPas_, would pass into the next save. It also empties
// shown_ and enabled_, so a setEnabled made by an opening method has to come after it.
// PurchaseNumber, PurchaseDate, location and voucher are not reset here.
void Tcheks_s::clearFields()
{
    for (QString *f : {&cod_b, &bank, &shobe, &n_h, &num_chek, &Label1, &edit_date2, &edit_date1, &cod_n, &n_dar, &etaf2, &codd, &nd,
                       &Coffer_edt, &Coffer_lbl, &Saiad_number, &sharh, &Numchek, &BankCode, &numsanad, &code_chek, &oldcode_chek,
                       &stsh, &sttaf, &CofferTaf2Text})
        f->clear();
    mab = QStringLiteral("0");
    payeeKind = PayeePerson;
    objTaf2 = CofferTaf2 = Codex = VoucherLine = Code_Repeat_check = 0;
    openedPas_.clear();
    error = false;
    saved = 0;
    closed = false;
    shown_.clear();
    enabled_.clear();
}

void Tcheks_s::newCheque(quint8 mode)
{
    clearFields();
    CheksOpenMode = mode;
    FormCall = Tmode_::InsertChek_p;
    Label1 = notStoredText();
    edit_date1 = edit_date2 = solar::today();
    FormShow();
}

// Loads a chek_p row into the boxes and leaves CheksOpenMode and FormCall to the callers. False
// means that the query failed or no row has this code; nothing has been put in the boxes then.
bool Tcheks_s::fill(int code)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT coalesce(date1, ''), coalesce(codbank, 0), coalesce(nchek, ''), mab, coalesce(date2, ''), "
                                     "coalesce(codname, 0), coalesce(pas, ''), coalesce(sharh, ''), coalesce(taf2, 0), saiad_number, "
                                     "code_repeat, coalesce(noa, '') FROM chek_p WHERE code = ?"),
                      {code}) ||
        !q.next())
        return false;
    Label1 = QString::number(code);
    // The numbering crosses over: edit_date2 shows column date1, the cheque's own date, and
    // edit_date1 shows date2, the issue date. entry() crosses them back, so the two places must be
    // changed together.
    edit_date2 = q.value(0).toString();
    cod_b = QString::number(q.value(1).toInt());
    showBank(q.value(1).toInt());
    num_chek = q.value(2).toString();
    mab = TAmounts::vel1(SqlValues::moneyOrZero(q.value(3)).toString());
    edit_date1 = q.value(4).toString();
    openedPas_ = q.value(6).toString().trimmed();
    sharh = q.value(7).toString();
    // An opening cheque, marked "x" in noa, has a fixed prefix in its stored description. It is
    // cut off here so that the box holds the user's own text.
    if (q.value(11).toString().trimmed() == QStringLiteral("x") && sharh.startsWith(OldIssuedCheques::openingPrefix()))
        sharh = sharh.mid(OldIssuedCheques::openingPrefix().size());
    Saiad_number = q.value(9).toString();
    const int codname = q.value(5).toInt();
    const int taf2 = q.value(8).toInt();
    const int repeat = q.value(10).toInt();
    // codname also tells the kind of payee: -3 is a cash box, -2 a bank, and a positive value is
    // the code of a person. With 0 the kind stays at the person set by clearFields and no payee is
    // filled in.
    if (codname == -3) {
        payeeKind = PayeeCashBox;
        CofferTaf2 = taf2;
        if (taf2 > 0) {
            // The exchange works both ways: given an id and code 0 it returns the code to show,
            // and given id 0 and a code, as in Coffer_edtExit, it returns the id. The boxes hold
            // codes; the save gets ids.
            const int shownCode = TAccountServices::CofferExchenge(taf2, 0, CofferTaf2Text, false);
            Coffer_edt = shownCode > 0 ? QString::number(shownCode) : QString();
            Coffer_lbl = CofferTaf2Text;
        }
    } else if (codname == -2) {
        payeeKind = PayeeBank;
        n_dar = QStringLiteral("بانك");
        // With codname taken up by the -2 marker, the receiving bank is read from the cheque's
        // ledger lines; if several match, the lowest num_kol decides. coddExit then fills in the
        // name.
        const int payeeBank = SqlRun::scalar(db,
                                             QStringLiteral("SELECT codkol FROM kol WHERE va = 'P' AND noa = 'd' AND n_sanad = 0 AND cod_n = ? "
                                                            "ORDER BY num_kol LIMIT 1"),
                                             {code})
                                  .toInt();
        codd = payeeBank > 0 ? QString::number(payeeBank) : QString();
        coddExit();
    } else if (codname > 0) {
        payeeKind = PayeePerson;
        cod_n = QString::number(codname);
        // A person who is not found for this user leaves an empty name without a message at this
        // point. The message comes from cod_nExit, which FormShow reaches through applyPayeeKind.
        stsh = ReceivedLookups::permittedPerson(db, codname).value_or(QString());
        objTaf2 = taf2;
        if (taf2 > 0) {
            const int shownCode = TAccountServices::Taf2Exchenge(taf2, 0, cod_n, sttaf, QString(), false, false);
            etaf2 = shownCode > 0 ? QString::number(shownCode) : QString();
        }
        n_dar = sttaf.isEmpty() ? stsh : stsh + QStringLiteral(" ") + sttaf;
    }
    Code_Repeat_check = repeat;
    return true;
}

// Opens a stored cheque for change, or for viewing in Review mode, where FormCall is not an update
// and the save button is disabled by FormShow.
bool Tcheks_s::editCheque(int code, quint8 mode)
{
    clearFields();
    CheksOpenMode = mode;
    if (!fill(code))
        return false;
    FormCall = mode == Review ? Tmode_::other : Tmode_::UpdateChek_p;
    // The state as opened. Numchek and numsanad reach the save through entry(), and Numchek with
    // BankCode lets PickNextBlankLeaf recognise the cheque's own leaf.
    Numchek = num_chek;
    BankCode = cod_b;
    numsanad = QString::number(code);
    // A stored cheque keeps its leaf while cheque books are on; a re-registration keeps its number.
    if (mode != Review && (settingOn(kSetting480ChequeBooks) || Code_Repeat_check != 0))
        for (const char *c : {"cod_b", "cod_bPick", "num_chek", "chekBand"})
            setEnabled(QString::fromLatin1(c), false);
    FormShow();
    return true;
}

// Starts a new cheque prefilled from a stored one. It is an insert without a row code, joined to
// the old cheque by Code_Repeat_check. A non-zero value there also switches off the look-up in
// num_chekExit and the duplicate test in BitBtn1Click, since the same number is meant to be stored
// again.
bool Tcheks_s::reRegister(int code, quint8 mode)
{
    clearFields();
    CheksOpenMode = mode;
    if (!fill(code))
        return false;
    FormCall = Tmode_::InsertChek_p;
    Label1 = notStoredText();
    // Must come after fill, which has put the old cheque's own code_repeat here. The state read by
    // fill belongs to the old cheque too and is dropped.
    Code_Repeat_check = code;
    openedPas_.clear();
    for (const char *c : {"cod_b", "cod_bPick", "num_chek", "chekBand"})
        setEnabled(QString::fromLatin1(c), false);
    FormShow();
    return true;
}

// Opens a row of the purchase work table for change. The bank code comes from Description, the
// column save_form writes it to. The row is read before the fields are cleared, so an unknown id
// leaves the form as it was.
bool Tcheks_s::editParDetail(int id)
{
    const std::optional<ParDetailRow> row = ParDetail::read(id);
    if (!row)
        return false;
    clearFields();
    CheksOpenMode = PurchasePay;
    FormCall = Tmode_::UpdateChek_p;
    Codex = id;
    Label1 = row->Code_ > 0 ? QString::number(row->Code_) : notStoredText();
    edit_date2 = row->Date_;
    // The row gives no issue date, and the box is hidden in the document modes, so it just gets
    // today's date.
    edit_date1 = solar::today();
    num_chek = row->Nchek;
    n_h = row->Num_h;
    bank = row->BankName;
    shobe = row->Shobe;
    mab = TAmounts::vel1(row->Mab.toString());
    cod_b = row->Description;
    Saiad_number = row->saiad_number;
    Numchek = num_chek;
    BankCode = cod_b;
    FormShow();
    return true;
}

// Opens a cheque line of the voucher for change. The line is in a temporary table, which
// PostgreSQL shows only to the session that made it, so the query must run on that same
// connection. The noesanad condition keeps a line of another kind from being opened as a cheque.
bool Tcheks_s::editVoucherLine(int lineId)
{
    Tpar_s *v = payingVoucher();
    if (!v)
        return false;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, coalesce(codebank, 0), "
                                     "coalesce(sharhsanad, ''), coalesce(saiad_number, '') FROM pg_temp.%1 WHERE id = ? AND noesanad = ?")
                          .arg(v->workTable()),
                      {lineId, ParLineKind::IssuedOld}) ||
        !q.next())
        return false;
    clearFields();
    CheksOpenMode = VoucherEdit;
    FormCall = Tmode_::UpdateChek_p;
    VoucherLine = lineId;
    Label1 = q.value(0).toString();
    edit_date2 = q.value(1).toString();
    edit_date1 = solar::today();
    num_chek = q.value(2).toString();
    n_h = q.value(3).toString();
    bank = q.value(4).toString();
    shobe = q.value(5).toString();
    mab = TAmounts::vel1(SqlValues::moneyOrZero(q.value(6)).toString());
    cod_b = QString::number(q.value(7).toInt());
    sharh = q.value(8).toString();
    Saiad_number = q.value(9).toString();
    Numchek = num_chek;
    BankCode = cod_b;
    FormShow();
    return true;
}

// Shows a cheque for a statement under a "view" lock, which FormClose or the destructor gives
// back. If the row cannot be read, no lock is taken. The form is shown whether or not the lock was
// obtained; the flag remembers if there is one to release.
void Tcheks_s::open_chek(int code)
{
    clearFields();
    CheksOpenMode = Statement;
    FormCall = Tmode_::other;
    if (!fill(code))
        return;
    lockedForStatement_ = AcquireDocumentLock(code, csd::lockKind(), QStringLiteral("view"), CurrentUser.Code);
    FormShow();
}

// Brings the controls in line with CheksOpenMode and FormCall. The order counts: the payee group
// is hidden or shown as a whole, the voucher modes get the description back, and applyPayeeKind
// comes last because it narrows the payee boxes down to the chosen kind.
void Tcheks_s::FormShow()
{
    // A new cheque starts with a person; a loaded one keeps its payee.
    if (FormCall == Tmode_::InsertChek_p && Code_Repeat_check == 0 && recordCode() == 0)
        payeeKind = PayeePerson;
    setEnabled(QStringLiteral("BitBtn1"), CheksOpenMode != Review && CheksOpenMode != Statement);
    const bool byDocument = csd::documentPaysIt(CheksOpenMode);
    for (const char *c : {"lbPayee", "cod_n", "cod_nPick", "n_dar", "etaf2", "rbPerson", "rbBank", "rbCashBox", "lbIssueDate",
                          "edit_date1", "lbSharh", "sharh"})
        setShown(QString::fromLatin1(c), !byDocument);
    if (CheksOpenMode == VoucherNew || CheksOpenMode == VoucherEdit) {
        setShown(QStringLiteral("sharh"), true);
        setShown(QStringLiteral("lbSharh"), true);
    }
    if (CheksOpenMode == Standalone && FormCall == Tmode_::InsertChek_p && Code_Repeat_check == 0) {
        CofferTaf2 = 0;
        Coffer_edt.clear();
        Coffer_lbl.clear();
        if (CurrentUser.Taf2coffer && Permissions::allowed(csd::kDefaultCashBoxPermission) && TAccountServices::CofferDefTaf2 > 0) {
            CofferTaf2 = TAccountServices::CofferExchenge(0, TAccountServices::CofferDefTaf2, CofferTaf2Text, false);
            Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
            Coffer_lbl = CofferTaf2Text;
        }
    }
    setShown(QStringLiteral("chekBand"), settingOn(kSetting480ChequeBooks) && Code_Repeat_check == 0);
    if (CheksOpenMode == Opening)
        for (const char *c : {"rbBank", "rbCashBox", "chekBand"})
            setShown(QString::fromLatin1(c), false);
    // The code that Label1 falls back to when a picked leaf is let go. For a new cheque it is
    // empty, and the fallback is the "not stored" text.
    oldcode_chek = FormCall == Tmode_::UpdateChek_p ? Label1 : QString();
    applyPayeeKind();
}

// Shows the boxes of the chosen payee kind and clears those of the others, so that the entry for
// the save carries no leftovers. Going from person to bank, for example, empties cod_n, stsh,
// etaf2 and objTaf2, shows codd and runs coddExit. In the document modes no kind applies and all
// three sets are cleared.
void Tcheks_s::applyPayeeKind()
{
    const bool byDocument = csd::documentPaysIt(CheksOpenMode);
    const bool person = payeeKind == PayeePerson && !byDocument;
    const bool toBank = payeeKind == PayeeBank && !byDocument;
    const bool toCash = payeeKind == PayeeCashBox && !byDocument && settingOn(kSetting407SeveralCashBoxes);
    for (const char *c : {"cod_n", "cod_nPick", "n_dar"})
        setShown(QString::fromLatin1(c), person);
    setShown(QStringLiteral("etaf2"), person && CurrentUser.Taf2Person);
    for (const char *c : {"codd", "coddPick", "nd"})
        setShown(QString::fromLatin1(c), toBank);
    for (const char *c : {"Coffer_edt", "CofferPick", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), toCash);
    if (!person) {
        cod_n.clear();
        stsh.clear();
        // For a bank payee n_dar holds the word for bank, set by payeeKindClick or fill, and has
        // to survive this clearing.
        if (payeeKind != PayeeBank)
            n_dar.clear();
    }
    if (!person || !CurrentUser.Taf2Person) {
        etaf2.clear();
        sttaf.clear();
        objTaf2 = 0;
    }
    if (!toBank) {
        codd.clear();
        nd.clear();
    }
    if (!toCash) {
        Coffer_edt.clear();
        Coffer_lbl.clear();
        CofferTaf2 = 0;
    }
    // The exit of the visible kind runs after the clearing, to renew the name and the ids from the
    // code still in its box.
    if (person)
        cod_nExit();
    if (toBank)
        coddExit();
    if (toCash)
        Coffer_edtExit();
}

void Tcheks_s::payeeKindClick(int kind)
{
    payeeKind = kind;
    if (kind == PayeeCashBox && settingOn(kSetting407SeveralCashBoxes)) {
        Coffer_edt.clear();
        Coffer_lbl.clear();
        CofferTaf2 = 0;
        // Just the code is filled in; Coffer_edtExit, run through applyPayeeKind, checks it and
        // sets the id and the name.
        if (Permissions::allowed(csd::kDefaultCashBoxPermission) && TAccountServices::CofferDefTaf2 > 0)
            Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
    }
    if (kind == PayeeBank)
        n_dar = QStringLiteral("بانك");
    applyPayeeKind();
}

// An unknown bank leaves the three texts as they were, with no message and no error set, unlike
// cod_bExit.
void Tcheks_s::showBank(int code)
{
    if (const auto b = ReceivedLookups::validBank(connection(), code)) {
        bank = b->name;
        shobe = b->shobe;
        n_h = b->num_h;
    }
}

void Tcheks_s::emptyBankFields()
{
    cod_b.clear();
    bank.clear();
    shobe.clear();
    n_h.clear();
}

// An empty box passes silently, because the save button tests for it. A bad or unknown code
// empties the bank fields, sets error and brings the focus back. With cheque books on, a valid
// bank leads straight to a leaf, which may replace num_chek and Label1.
void Tcheks_s::cod_bExit()
{
    if (cod_b.trimmed().isEmpty())
        return;
    bool ok = false;
    const int code = csd::numberOf(cod_b, &ok);
    std::optional<ReceivedLookups::BankRow> found;
    if (!ok || code == 0) {
        tell(QStringLiteral("كد بانك اشتباه است"), 1);
    } else if (!(found = ReceivedLookups::validBank(connection(), code))) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
        num_chek.clear();
    }
    if (!found) {
        emptyBankFields();
        error = true;
        focus(QStringLiteral("cod_b"));
        return;
    }
    bank = found->name;
    shobe = found->shobe;
    n_h = found->num_h;
    if (settingOn(kSetting480ChequeBooks))
        PickNextBlankLeaf();
}

// A leaf already on a line of the open document can still be blank in chek_p, so its number is
// left out when the next leaf is looked for. Modes other than a new voucher line and a purchase
// payment give an empty list.
QStringList Tcheks_s::numbersOnCallerLines() const
{
    QStringList numbers;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (CheksOpenMode == VoucherNew) {
        if (Tpar_s *v = payingVoucher();
            v && SqlRun::exec(q, QStringLiteral("SELECT codechorhav FROM pg_temp.%1 WHERE noesanad = ?").arg(v->workTable()), {ParLineKind::IssuedOld}))
            while (q.next())
                numbers << q.value(0).toString();
    } else if (CheksOpenMode == PurchasePay) {
        // The description column holds the bank code as trimmed text, as save_form writes it, so
        // the comparison is made with the trimmed box.
        if (SqlRun::exec(q, QStringLiteral("SELECT nchek FROM pg_temp.%1 WHERE va = 0 AND description = ?").arg(ParDetail::table()),
                         {cod_b.trimmed()}))
            while (q.next())
                numbers << q.value(0).toString();
    }
    return numbers;
}

// Takes the bank's blank leaf with the lowest code that is not on the caller's lines; if a number
// is typed, just a leaf with that number will do. With blank leaves 31, 32 and 33 and the number
// of 31 on a line, 32 is taken. If none is found, the number and Label1 are emptied, except in a
// voucher line's change, which keeps what it has.
void Tcheks_s::PickNextBlankLeaf()
{
    if (CheksOpenMode == Opening)
        return;
    // The leaf of a cheque under change need not be blank any more, so a search could find nothing
    // and wipe its number. Unchanged bank and number are therefore left alone.
    if (FormCall == Tmode_::UpdateChek_p && cod_b.trimmed() == BankCode.trimmed() && num_chek == Numchek)
        return;
    const QList<OldIssuedCheques::Row> leaves =
        OldIssuedCheques::blankLeaves(connection(), csd::numberOf(cod_b), num_chek, numbersOnCallerLines());
    if (!leaves.isEmpty()) {
        num_chek = leaves.first().nchek;
        Label1 = QString::number(leaves.first().code);
        focus(QStringLiteral("edit_date2"));
        return;
    }
    if (CheksOpenMode == VoucherEdit)
        return;
    num_chek.clear();
    Label1.clear();
    focus(QStringLiteral("num_chek"));
}

void Tcheks_s::num_chekChange() { code_chek.clear(); }

// Ties Label1 to the typed number. A blank leaf of the bank is adopted by its code, a number in
// use is refused for a new cheque, and an unknown number is refused if cheque books are on and
// otherwise accepted without a leaf. Each refusal empties num_chek and leaves error untouched;
// BitBtn1Click relies on that empty text.
void Tcheks_s::num_chekExit()
{
    if (Code_Repeat_check != 0)
        return;
    if (cod_b.trimmed().isEmpty()) {
        num_chek.clear();
        focus(QStringLiteral("cod_b"));
        return;
    }
    if (num_chek.trimmed().isEmpty())
        return;
    if (code_chek.isEmpty())
        code_chek = Label1;
    QSqlDatabase db = connection();
    const int bankCode = csd::numberOf(cod_b);
    if (CheksOpenMode == Opening) {
        // The cheque's own row is left out by its code, so a change does not clash with itself.
        if (OldIssuedCheques::otherOfBank(db, bankCode, num_chek, recordCode())) {
            tell(QStringLiteral("شماره چک تکراري مي باشد"), 1);
            num_chek.clear();
            focus(QStringLiteral("num_chek"));
        }
        return;
    }
    const std::optional<OldIssuedCheques::Row> row = OldIssuedCheques::rowOf(db, bankCode, num_chek);
    if (row && row->pas == QStringLiteral("a") && row->noa == QStringLiteral("a")) {
        cod_b = QString::number(row->codbank);
        showBank(row->codbank);
        Label1 = QString::number(row->code);
        return;
    }
    // A leaf taken before that no longer carries this bank and number is let go, so that the
    // save never writes another number or bank over it.
    const auto letLeafGo = [this] {
        // If cheque 40 is under change and leaf 55 was picked up, Label1 goes back to 40. A new
        // cheque goes back to the "not stored" text, and so to code 0.
        if (recordCode() > 0 && Label1 != oldcode_chek)
            Label1 = oldcode_chek.isEmpty() ? notStoredText() : oldcode_chek;
    };
    if (row) {
        if (FormCall == Tmode_::InsertChek_p) {
            if (settingOn(kSetting480ChequeBooks))
                tell(csd::notBlankText(), 2);
            else
                tell(QStringLiteral("کاربر گرامي اين شماره چک قبلا ثبت شده است،امکان ثبت مجدد آن وجود ندارد"), 1);
            num_chek.clear();
            focus(QStringLiteral("num_chek"));
        }
        // In a change the row found may be the cheque itself, and then Label1 is already right. If
        // it is another row, the leaf held no longer fits the number.
        if (row->code != recordCode())
            letLeafGo();
        return;
    }
    if (settingOn(kSetting480ChequeBooks)) {
        tell(QStringLiteral("چکي با اين شماره وجود ندارد"), 1);
        emptyBankFields();
        num_chek.clear();
        Label1.clear();
        focus(QStringLiteral("cod_b"));
        return;
    }
    letLeafGo();
}

// Looks up the person and puts the name in stsh, then ends in etaf2Exit, which checks the detail
// code against this person and adds its name to n_dar. An empty box or "0" gives no message here;
// BitBtn1Click refuses it.
void Tcheks_s::cod_nExit()
{
    stsh.clear();
    const int code = csd::numberOf(cod_n);
    if (code != 0) {
        const std::optional<QString> person = code > 0 ? ReceivedLookups::permittedPerson(connection(), code) : std::nullopt;
        if (!person) {
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
            cod_n.clear();
            n_dar.clear();
            error = true;
            focus(QStringLiteral("cod_n"));
            return;
        }
        stsh = *person;
        n_dar = stsh;
    } else if (!cod_n.trimmed().isEmpty() && cod_n.trimmed() != QStringLiteral("0")) {
        // Letters in the code: no such person.
        tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
        cod_n.clear();
        n_dar.clear();
        error = true;
        focus(QStringLiteral("cod_n"));
        return;
    }
    etaf2Exit();
}

// The detail code is checked together with the person in cod_n, so it has to be run again whenever
// the person changes.
void Tcheks_s::etaf2Exit()
{
    if (!CheckDetail2Code(etaf2, cod_n.trimmed(), objTaf2, sttaf, {.needsRight = true, .blank = Detail2Blank::Empty, .prefix = {}})) {
        error = true;
        focus(QStringLiteral("etaf2"));
    }
    if (payeeKind == PayeePerson)
        n_dar = sttaf.isEmpty() ? stsh : stsh + QStringLiteral(" ") + sttaf;
}

// An empty code passes and is refused later by BitBtn1Click. On a failure the box itself is
// emptied, so no unknown bank code is left for the save.
void Tcheks_s::coddExit()
{
    if (codd.trimmed().isEmpty())
        return;
    bool ok = false;
    const int code = csd::numberOf(codd, &ok);
    std::optional<ReceivedLookups::BankRow> found;
    if (!ok || code == 0)
        tell(QStringLiteral("كد بانك اشتباه است"), 1);
    else if (!(found = ReceivedLookups::validBank(connection(), code)))
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
    if (!found) {
        codd.clear();
        nd.clear();
        error = true;
        focus(QStringLiteral("codd"));
        return;
    }
    nd = found->name + QStringLiteral(" ") + found->shobe + QStringLiteral(" ") + found->num_h;
}

// Turns the typed code into the id that is saved. Id and label are dropped first, so that a blank
// box or a failed look-up cannot leave the former cash box behind. Blank and "0" both mean no cash
// box and are no error.
void Tcheks_s::Coffer_edtExit()
{
    if (Coffer_edt.trimmed() == QStringLiteral("0"))
        Coffer_edt.clear();
    CofferTaf2 = 0;
    Coffer_lbl.clear();
    const QString text = Coffer_edt.trimmed();
    if (text.isEmpty())
        return;
    const int code = csd::numberOf(text);
    QString name;
    int id = code > 0 ? TAccountServices::CofferExchenge(0, code, name, false) : 0;
    // A user bound to his default cash box sees no other.
    if (id > 0 && CurrentUser.DefCofferAccess && id != CurrentUser.DefCoffer)
        id = 0;
    if (id == 0) {
        tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        Coffer_edt.clear();
        error = true;
        focus(QStringLiteral("Coffer_edt"));
        return;
    }
    CofferTaf2 = id;
    CofferTaf2Text = name;
    Coffer_lbl = name;
}

// Any name other than edit_date1 is taken as edit_date2. A failure sets error for the exits and
// also returns false, which BitBtn1Click uses when it checks both dates in a loop.
bool Tcheks_s::dateExit(const QString &control)
{
    const QString &date = control == QStringLiteral("edit_date1") ? edit_date1 : edit_date2;
    if (TDateChecks::test_date(date, 0, true))
        return true;
    error = true;
    focus(control);
    return false;
}

// Text that does not parse stays as typed, so an unfinished amount is not wiped; the save refuses
// it later.
void Tcheks_s::mabChange()
{
    const QString plain = TAmounts::ada2(mab);
    if (Money::parse(plain))
        mab = TAmounts::vel1(plain);
}

// The exit is called by hand, because a box filled by the picker would otherwise keep the name and
// id of the former code. Nothing chosen means that neither the box nor its exit is touched.
void Tcheks_s::pickInto(int kind, QString &box, void (Tcheks_s::*exit)())
{
    const PickedRow row = Pickers::choose({.kind = kind, .search = box});
    if (!row.chosen)
        return;
    box = row.code;
    (this->*exit)();
}

// The plus key appends three zeros and the minus key two, so 25 becomes 25000 or 2500. The text is
// made plain first so that the zeros join the bare digits, and mabChange formats it again.
void Tcheks_s::mabKey(bool plus)
{
    mab = TAmounts::ada2(mab) + (plus ? QStringLiteral("000") : QStringLiteral("00"));
    mabChange();
}

void Tcheks_s::cod_bPick() { pickInto(PickKind::Bank, cod_b, &Tcheks_s::cod_bExit); }

void Tcheks_s::cod_nPick() { pickInto(PickKind::Person, cod_n, &Tcheks_s::cod_nExit); }

void Tcheks_s::coddPick() { pickInto(PickKind::Bank, codd, &Tcheks_s::coddExit); }

// Only the code is taken from the picker. The id stays in a local, because Coffer_edtExit finds it
// again and applies the rule on the user's default cash box.
void Tcheks_s::CofferPick()
{
    QString name, code;
    int id = CofferTaf2;
    TDetail2Pickers::CofferFormShow(Coffer_edt, name, id, code);
    if (code.isEmpty() || code == Coffer_edt)
        return;
    Coffer_edt = code;
    Coffer_edtExit();
}

// As with the cash box, the picked code goes through the exit, so a picked detail meets the same
// check as a typed one.
void Tcheks_s::etaf2Pick()
{
    QString name, code;
    int id = objTaf2;
    TDetail2Pickers::Taf2FormShow(cod_n, etaf2, name, id, QString(), true, QString(), code);
    if (code.isEmpty() || code == etaf2)
        return;
    etaf2 = code;
    etaf2Exit();
}

// The plus key in num_chek comes here too, so the state of the button is tested first. Otherwise
// the key could change the leaf of a cheque whose number is fixed.
void Tcheks_s::chekBandClick()
{
    if (!shown(QStringLiteral("chekBand")) || !enabled(QStringLiteral("chekBand")))
        return;
    const std::optional<OldIssuedCheques::Row> leaf = TChequeLeafPicker::pick(*this, csd::numberOf(cod_b), num_chek);
    if (!leaf)
        return;
    Label1 = QString::number(leaf->code);
    num_chek = leaf->nchek;
    cod_b = QString::number(leaf->codbank);
    showBank(leaf->codbank);
    // The picked leaf goes through the same look-up as a typed number, which shows whether it is
    // still blank.
    num_chekExit();
    focus(shown(QStringLiteral("rbPerson")) ? QStringLiteral("rbPerson") : QStringLiteral("mab"));
}

// Runs the exit of a code box by its control name; error must have been cleared before. Controls
// not listed, such as num_chek and the dates, pass here because BitBtn1Click checks them further
// on.
bool Tcheks_s::runExitOf(const QString &control)
{
    if (control == QStringLiteral("cod_b"))
        cod_bExit();
    else if (control == QStringLiteral("cod_n"))
        cod_nExit();
    else if (control == QStringLiteral("etaf2"))
        etaf2Exit();
    else if (control == QStringLiteral("codd"))
        coddExit();
    else if (control == QStringLiteral("Coffer_edt"))
        Coffer_edtExit();
    return !error;
}

// Tells whether another line of the same document already has this cheque number. For a voucher
// line under change, currentLine is set first to name the line being changed.
bool Tcheks_s::issuedLinesRepeat() const
{
    QSqlDatabase db = connection();
    if (CheksOpenMode == VoucherNew || CheksOpenMode == VoucherEdit) {
        Tpar_s *v = payingVoucher();
        if (!v)
            return false;
        if (CheksOpenMode == VoucherEdit)
            v->currentLine = VoucherLine;
        return v->numCheckIsRepeat(ParLineKind::IssuedOld, num_chek, CheksOpenMode == VoucherEdit);
    }
    // The row under change is left out by its id; Codex is 0 for a new row. Letter case and
    // trailing blanks do not count, so "A12 " repeats "a12".
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT count(*) FROM pg_temp.%1 WHERE va = 0 AND id <> ? AND description = ? "
                                         "AND lower(rtrim(nchek)) = lower(rtrim(?))")
                              .arg(ParDetail::table()),
                          {Codex, cod_b.trimmed(), num_chek})
               .toInt() > 0;
}

// Runs the checks from plain field tests to database look-ups and then the save for the mode; a
// failed check returns before anything is stored. For cheques saved to chek_p the duplicate test
// here is an early answer, and the save repeats it under a lock.
void Tcheks_s::BitBtn1Click()
{
    if (!enabled(QStringLiteral("BitBtn1")))
        return;
    // 1. The field that had the focus is left first; its failed check stops the save silently.
    error = false;
    // Must be read before the focus moves to the button, or the box just left would be lost.
    const QString had = focused;
    focus(QStringLiteral("BitBtn1"));
    if (!runExitOf(had))
        return;
    if (session().FiscalYearReadOnly || CheksOpenMode == Review || CheksOpenMode == Statement)
        return;
    if (cod_b.trimmed().isEmpty()) {
        refuse(QStringLiteral("بانك مشخص نشده است"), 0, QStringLiteral("cod_b"));
        return;
    }
    if (payeeKind == PayeeBank && !csd::documentPaysIt(CheksOpenMode) && codd.trimmed().isEmpty()) {
        refuse(QStringLiteral("بانك مشخص نشده است"), 0, QStringLiteral("codd"));
        return;
    }
    if (num_chek.trimmed().isEmpty()) {
        refuse(QStringLiteral("شماره چك وارد نشده است"), 0, QStringLiteral("num_chek"));
        return;
    }
    const QString plain = TAmounts::ada2(mab);
    const std::optional<Money> amount = Money::parse(plain);
    // The comparison refuses zero and negative amounts as well as text that does not parse.
    if (plain.isEmpty() || !amount || !(*amount > Money{})) {
        refuse(QStringLiteral("مبلغ چك وارد نشده است"), 0, QStringLiteral("mab"));
        return;
    }
    const bool person = payeeKind == PayeePerson && !csd::documentPaysIt(CheksOpenMode);
    if (person && (cod_n.trimmed().isEmpty() || cod_n.trimmed() == QStringLiteral("0"))) {
        refuse(QStringLiteral("نام دريافت كننده چك مشخص نشده است"), 0, QStringLiteral("cod_n"));
        return;
    }
    // The payee as on leaving its code, so that an unseen driver cannot store an unknown one.
    error = false;
    if (person)
        cod_nExit();
    else if (payeeKind == PayeeBank && !csd::documentPaysIt(CheksOpenMode))
        coddExit();
    if (error)
        return;
    const QString sayad = Saiad_number.trimmed();
    // all_of is true for an empty text, so emptiness is tested on its own below: the number may be
    // left out, but a given one must be complete.
    const bool digits = std::all_of(sayad.cbegin(), sayad.cend(), [](QChar c) { return c.isDigit(); });
    if (!sayad.isEmpty() && (sayad.size() < 16 || !digits)) {
        refuse(QStringLiteral("شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."), 0, QStringLiteral("Saiad_number"));
        return;
    }
    // Both dates as on leaving them, so a driver that never left a date cannot store a bad one.
    for (const char *d : {"edit_date2", "edit_date1"})
        if (shown(QString::fromLatin1(d)) && !dateExit(QString::fromLatin1(d)))
            return;
    if (payeeKind == PayeeCashBox && shown(QStringLiteral("Coffer_edt"))) {
        error = false;
        Coffer_edtExit();
        if (error)
            return;
        // Coffer_edtExit lets an empty box pass. Whether a cash box is compulsory depends on the
        // user, so that is asked here.
        if (CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0) {
            refuse(QStringLiteral("کد صندوق را وارد نکرده ايد"), 0, QStringLiteral("Coffer_edt"));
            return;
        }
    }
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && person && objTaf2 == 0) {
        refuse(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), 0, QStringLiteral("etaf2"));
        return;
    }
    // Runs before the duplicate tests because it can change Label1, and duplicateOf leaves out the
    // row with that code. A refusal shows as an emptied number, not through error.
    num_chekExit();
    if (num_chek.trimmed().isEmpty())
        return;
    if (csd::documentPaysIt(CheksOpenMode) && issuedLinesRepeat()) {
        refuse(CheksOpenMode == PurchasePay ? QStringLiteral("شماره چك قبلا ثبت شده است") : QStringLiteral("شماره چك تكراري است"), 1,
               QStringLiteral("num_chek"));
        return;
    }
    if (Code_Repeat_check == 0) {
        // Rows of the voucher or purchase being worked on are left out of the table-wide test.
        // Repeats within the document's own lines have just been looked for by issuedLinesRepeat.
        std::optional<OldIssuedCheques::DocumentRows> document;
        Tpar_s *v = payingVoucher();
        if (CheksOpenMode == VoucherNew && v && v->voucherNumber() > 0)
            document = OldIssuedCheques::DocumentRows{QStringLiteral("v"), v->voucherNumber()};
        else if (CheksOpenMode == PurchasePay && recordCode() > 0 && PurchaseNumber > 0)
            document = OldIssuedCheques::DocumentRows{QStringLiteral("d"), PurchaseNumber};
        if (const int other = OldIssuedCheques::duplicateOf(connection(), num_chek, recordCode(), document)) {
            refuse(OldIssuedCheques::duplicateText(other), 1, QStringLiteral("num_chek"));
            return;
        }
    }
    if (person) {
        if (const QString refusal = OldIssuedCheques::ceilingRefusal(connection(), csd::numberOf(cod_n), *amount); !refusal.isEmpty()) {
            refuse(refusal, 1, QStringLiteral("mab"));
            return;
        }
    }
    bool done = false;
    switch (CheksOpenMode) {
    case PurchasePay:
        done = save_form();
        break;
    case Standalone:
        done = save_file();
        break;
    case VoucherNew:
    case VoucherEdit:
        done = save_form_par_s();
        break;
    case Opening:
        done = save_chekaval();
        break;
    default:
        break;
    }
    if (!done)
        return;
    // The document modes send no signal from here: save_form emits its own, and the voucher
    // receives its line directly. The second argument is true for a re-registration too, since
    // that is an insert.
    if (!location.isEmpty() && (CheksOpenMode == Standalone || CheksOpenMode == Opening))
        emit chequeSaved(saved, FormCall == Tmode_::InsertChek_p);
    FormClose();
}

// Takes the boxes as they stand, so the checks of BitBtn1Click must have run; a code that does not
// parse goes in as 0. In a change, code and openedCode can differ: moving cheque 40 to leaf 55
// gives code 55 and openedCode 40.
OldIssuedCheques::Entry Tcheks_s::entry() const
{
    OldIssuedCheques::Entry e;
    e.code = recordCode();
    e.change = FormCall == Tmode_::UpdateChek_p;
    e.openedCode = csd::numberOf(numsanad.isEmpty() ? oldcode_chek : numsanad);
    e.openedNumber = Numchek;
    e.openedPas = openedPas_;
    e.opening = CheksOpenMode == Opening;
    e.codbank = csd::numberOf(cod_b);
    e.bankName = bank.trimmed();
    e.nchek = num_chek;
    e.date1 = edit_date2;
    e.date2 = edit_date1;
    e.saiad = Saiad_number.trimmed();
    e.sharh = sharh;
    e.mab = csd::amountOf(mab);
    e.payee = payeeKind == PayeeBank ? OldIssuedCheques::Payee::Bank
              : payeeKind == PayeeCashBox ? OldIssuedCheques::Payee::CashBox
                                          : OldIssuedCheques::Payee::Person;
    e.person = csd::numberOf(cod_n);
    e.payeeBank = csd::numberOf(codd);
    e.taf2 = objTaf2;
    e.cofferTaf2 = CofferTaf2;
    e.codeRepeat = Code_Repeat_check;
    return e;
}

// Turns the outcome of the save into messages, focus and Label1. Only Saved gives true and lets
// the form close; after the others the user can correct the entry and try again.
bool Tcheks_s::stored(const OldIssuedCheques::Outcome &out)
{
    using OldIssuedCheques::Result;
    switch (out.result) {
    case Result::Saved:
        saved = out.code;
        Label1 = QString::number(out.code);
        return true;
    case Result::Duplicate:
        return refuse(OldIssuedCheques::duplicateText(out.code), 1, QStringLiteral("num_chek"));
    case Result::LeafTaken:
        // The leaf was no longer blank when the save reached it. Its code is let go, so that the
        // next try does not aim at the same row.
        Label1 = oldcode_chek.isEmpty() ? notStoredText() : oldcode_chek;
        return refuse(csd::notBlankText(), 2, QStringLiteral("num_chek"));
    case Result::Changed:
        return refuse(out.error, 1, QString());
    case Result::Frozen:
        // For a frozen cheque out.code is the voucher's code, not the cheque's.
        TLookupServices::CheckEditSanad(QString::number(out.code), QStringLiteral("چک"));
        return false;
    case Result::ReadOnly:
        return false;
    case Result::Failed:
        return refuse(out.error, 1, QString());
    }
    return false;
}

// A cheque to another bank is stored as already passed, so the user has to agree first; only the
// answer 1 goes on to the save.
bool Tcheks_s::save_file()
{
    if (payeeKind == PayeeBank &&
        ask(QStringLiteral("کاربر گرامي! وضعيت چک انتقالي از بانک به بانک به صورت پاس شده ثبت مي شود . آيا مايل به ثبت چک مي باشيد ؟"), 0,
            2, 2) != 1) {
        // Declined: nothing is stored and the form closes.
        FormClose();
        return false;
    }
    return stored(OldIssuedCheques::save(connection(), entry()));
}

bool Tcheks_s::save_chekaval()
{
    return stored(OldIssuedCheques::save(connection(), entry()));
}

// Hands the cheque to the voucher as a line and writes nothing to chek_p itself. For a change,
// currentLine must name the opened line before the call. A result of 0 or less counts as a failure
// and keeps the form open.
bool Tcheks_s::save_form_par_s()
{
    Tpar_s *v = payingVoucher();
    if (!v)
        return false;
    ParLine line;
    line.noeSanad = ParLineKind::IssuedOld;
    line.CodeSanad = line.ShCeck = csd::notNull(Label1);
    line.date1 = csd::notNull(edit_date2);
    line.CodeChOrHav = csd::notNull(num_chek);
    line.CodeHesab = csd::notNull(n_h);
    line.FbankName = csd::notNull(bank);
    line.LbankName = csd::notNull(shobe);
    line.price = mab;
    // Worked out from the voucher's date and the cheque's own date; the issue date plays no part.
    line.modat = TdataCalendar::rozeOrZero(v->edit_date1, edit_date2);
    line.CodeBank = csd::numberOf(cod_b);
    line.sharhSanad = csd::notNull(sharh);
    line.Saiad_number = csd::notNull(Saiad_number.trimmed());
    const bool add = FormCall != Tmode_::UpdateChek_p;
    if (!add)
        v->currentLine = VoucherLine;
    saved = v->SaveFromchekPard(line, add);
    return saved > 0;
}

// Writes the cheque to the purchase work table. For a change the stored row is read again first,
// so the columns not assigned below keep their values; a row that has gone is reported as a failed
// save.
bool Tcheks_s::save_form()
{
    ParDetailRow row;
    if (FormCall == Tmode_::UpdateChek_p) {
        const std::optional<ParDetailRow> stored = ParDetail::read(Codex);
        if (!stored)
            return refuse(QStringLiteral("ثبت اطلاعات انجام نشد"), 1, QString());
        row = *stored;
    } else {
        row.va = 0;
        row.Code_ = recordCode();
    }
    row.Date_ = csd::notNull(edit_date2);
    row.Nchek = csd::notNull(num_chek);
    row.Num_h = csd::notNull(n_h);
    row.BankName = csd::notNull(bank);
    row.Shobe = csd::notNull(shobe);
    row.Mab = csd::amountOf(mab);
    row.Days = TdataCalendar::rozeOrZero(PurchaseDate, edit_date2);
    row.Description = csd::notNull(cod_b.trimmed());
    row.saiad_number = csd::notNull(Saiad_number.trimmed());
    // This local text hides the member flag of the same name for the rest of the method.
    QString error;
    if (!ParDetail::write(row, &error))
        return refuse(error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error, 1, QString());
    saved = row.ID;
    emit parDetailWritten(row.ID);
    return true;
}

// Marks the form closed without destroying it, so the boxes locked for a change or re-registration
// are enabled again for the next use. Clearing the lock flag keeps the destructor from releasing a
// second time.
void Tcheks_s::FormClose()
{
    for (const char *c : {"cod_b", "cod_bPick", "num_chek", "chekBand"})
        setEnabled(QString::fromLatin1(c), true);
    Code_Repeat_check = 0;
    if (CheksOpenMode == Statement && lockedForStatement_) {
        ReleaseDocumentLock(recordCode(), csd::lockKind());
        lockedForStatement_ = false;
    }
    closed = true;
}

// True tells the caller that the key was used. F2 takes the same path as the button, with the test
// that it is enabled.
bool Tcheks_s::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F2:
        BitBtn1Click();
        return true;
    case Qt::Key_Escape:
        FormClose();
        return true;
    default:
        return false;
    }
}
