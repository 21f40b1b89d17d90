/*
 * Drives the form that records a received cheque, corrects one, or takes a returned one in again.
 * FormShow chooses the cheque object and showCheque copies it into the boxes; the exit handlers
 * then resolve typed codes and write account ids straight into the cheque. On save,
 * validateAndFill checks the boxes and copies the remaining fields, after which btn_saveClick
 * stores the cheque or leaves it to the form that opened this one. Checkque_daryaftiObject points
 * either to own_ or to a cheque of that other form. The opening ids and mode flags must be set
 * before FormShow runs.
 */
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"

#include "core/db/AccountServices.h"
#include "core/db/AccountLookups.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "treasury/VoucherAccounts.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SettingCodes.h"
#include "treasury/received/ReceivedLookups.h"

#include <QDialog>
#include <QSqlQuery>
#include <optional>

namespace {

// The visibility of these panels also steers the logic: a hidden payer panel, for instance, means
// that validateAndFill does not demand a payer.
const QString kPayerPanel = QStringLiteral("pnl_top");
const QString kStatusPanel = QStringLiteral("pnl_coding_status");
const QString kCounterpartPanel = QStringLiteral("pnl_select_Status_Code");

// "fname name" of a person, or nothing when there is no such person (code above 0).
std::optional<QString> personName(QSqlDatabase db, const QString &code)
{
    QSqlQuery q(db);
    // coalesce keeps a missing first or last name from turning the whole result into null. A code
    // that is no number becomes 0 and is shut out by "code > 0". A failed query and an unknown
    // person look the same to the caller.
    if (!SqlRun::exec(q, QStringLiteral("SELECT trim(coalesce(fname::text, '')) || ' ' || trim(coalesce(name::text, '')) FROM name_mo "
                                        "WHERE code = ? AND code > 0"),
                      {code.trimmed().toInt()})
        || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

}

// A QPointer turns null by itself when the form is destroyed, so holders of this global can test
// it.
QPointer<Tfrm_sabtCheckDaryafti> frm_sabtCheckDaryafti;

Tfrm_sabtCheckDaryafti::Tfrm_sabtCheckDaryafti(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting385AccountPanels});
    Caption = QStringLiteral("ثبت چک دریافتی ");
    // A starting list until the form is shown; fillLists then replaces it with the stored names.
    bankItems = {"سپه", "صادرات", "ملي", "تجارت", "ملت", "رفاه كارگران", "مسكن", "كشاورزي", "مولي الموحدين", "پارسيان", "سامان",
                 "بنياد", "بسيجيان", "فرشتگان", "صنعت و معدن"};
}

Tfrm_sabtCheckDaryafti::~Tfrm_sabtCheckDaryafti() = default;

bool Tfrm_sabtCheckDaryafti::refuse(const QString &message, const QString &control)
{
    tell(message, 1);
    if (!control.isEmpty())
        focused = control;
    // The result is false in every case, so a check can refuse and leave with one return
    // statement. With an empty control name the focus stays where it was.
    return false;
}

void Tfrm_sabtCheckDaryafti::fillLists()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Emptied before the queries, so a failed query leaves its list empty rather than doubled or
    // outdated.
    bankItems.clear();
    branchItems.clear();
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = 'b' ORDER BY code")))
        while (q.next())
            bankItems << q.value(0).toString().trimmed();
    // The branch list's letter matches in either case.
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE lower(va) = 'o' ORDER BY code")))
        while (q.next())
            branchItems << q.value(0).toString().trimmed();
}

void Tfrm_sabtCheckDaryafti::FormShow()
{
    const bool coding = settingOn(kSetting385AccountPanels);
    setShown(QStringLiteral("pnl_hesabdari"), coding);
    setShown(kStatusPanel, coding);
    edt_Due_Date = edt_Get_Date = solar::today();
    // A cheque of the opening period is dated to the first day of the fiscal year by default, not
    // to today.
    if (IsAvalDoreh)
        edt_Get_Date = session().FiscalStartDate;
    fillLists();
    isFromAnotherForm = IsFromDaryaft || IsFromFactor;
    if (Id_Check == 0 && Id_CheckAgain == 0) {
        // A form that opened this one may have supplied its own cheque, which is then filled in
        // place. Stand-alone use starts from a fresh object even if the pointer was set before.
        if (!isFromAnotherForm || !Checkque_daryaftiObject) {
            own_ = std::make_unique<TCheckque_daryafti>(connection());
            // Replacing own_ destroys the cheque it held, so the raw pointer has to be set again
            // each time.
            Checkque_daryaftiObject = own_.get();
        }
        Caption = IsAvalDoreh ? QStringLiteral("ثبت چک دریافتی اول دوره") : QStringLiteral("ثبت چک دریافتی");
    }
    setShown(kPayerPanel, !isFromAnotherForm);
    setShown(QStringLiteral("edt_taf2_Pardakht"), CurrentUser.Taf2Person);
    if (Id_Check > 0) {
        own_ = std::make_unique<TCheckque_daryafti>(Id_Check, connection());
        // A cheque that could not be loaded closes the form at once; the code below would
        // otherwise show and save an incomplete object.
        if (own_->IsError) {
            tell(own_->ErrorMessage, 1);
            open = false;
            return;
        }
        Checkque_daryaftiObject = own_.get();
        Caption = own_->idCheckGetAgain > 0 ? QStringLiteral("اصلاح دریافت مجدد چک") : QStringLiteral("اصلاح چک دریافتی");
    }
    if (Id_CheckAgain > 0) {
        own_ = std::make_unique<TCheckque_daryafti>(Id_CheckAgain, connection());
        if (own_->IsError) {
            tell(own_->ErrorMessage, 1);
            open = false;
            return;
        }
        // The returned cheque becomes a new one that replaces it.
        TCheckque_daryafti &c = *own_;
        // An id of 0 marks the cheque as not stored yet, while idCheckGetAgain keeps the link to
        // the returned one. Opening-period, guarantee and document data belong to the old record
        // and are dropped; payer, number, bank and amount stay as loaded.
        c.idCheck = 0;
        c.idCheckGetAgain = Id_CheckAgain;
        c.isAvalDoreh = false;
        c.isInformal = false;
        c.statusInitialCheck = TInitailCheckque::FTAtTheCash;
        c.idSanadForeignKey = 0;
        Checkque_daryaftiObject = own_.get();
        Caption = QStringLiteral("دریافت مجدد چک");
    }
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    // A cheque taken in again is the same piece of paper, so what identifies it and its payer are
    // locked, also when such a record is corrected later. Due date and amount are not in this
    // list.
    if (c.idCheckGetAgain > 0)
        for (const char *control : {"edt_checkNumber", "edt_SeriesNumber", "edt_bank", "insbank", "edt_SHOBE", "insshobe",
                                    "edt_AccountNumber", "edt_SaiadNumber", "edt_Code_pardakht", "btn_Pardakht"})
            setEnabled(QString::fromLatin1(control), false);
    showCheque();
    // Must follow showCheque, which has just copied the receipt date of the old cheque into the
    // box.
    if (Id_CheckAgain > 0) {
        cmb_status_check = 0;
        edt_Get_Date = solar::today();
    }
    // Tested after showCheque, because that call switches IsAvalDoreh on for a loaded
    // opening-period cheque.
    if (IsAvalDoreh && Id_Check > 0)
        Caption = QStringLiteral("اصلاح چک دریافتی اول دوره");
    refreshStatusDisplay();
    // A cheque that belongs to a voucher or an invoice can only be viewed when opened by itself;
    // changing it goes through the form of that document.
    if (!isFromAnotherForm && c.idSanadForeignKey > 0)
        IsForView = true;
    setEnabled(QStringLiteral("btn_save"), !IsForView);
    // With the payer panel hidden the receipt date is fixed as well, and validateAndFill skips its
    // date test for a disabled box.
    if (!shown(kPayerPanel))
        setEnabled(QStringLiteral("edt_Get_Date"), false);
    setEnabled(QStringLiteral("cmb_status_check"), IsAvalDoreh && !Ch_isInformal);
    // Covers both a new cheque and one taken in again: sets the panels and default accounts of the
    // initial state.
    if (Id_Check == 0)
        cmb_status_checkChange();
    if (isFromAnotherForm) {
        setShown(QStringLiteral("Ch_isInformal"), false);
        setEnabled(QStringLiteral("Ch_isInformal"), false);
    }
}

// Fills the boxes from the cheque. The order matters, because the exit handlers called on the way
// clear or overwrite some boxes: each box they touch is set after the call if the stored value is
// to win.
void Tfrm_sabtCheckDaryafti::showCheque()
{
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    // An empty date keeps the default that FormShow has put in the box.
    if (!c.dueDate.isEmpty())
        edt_Due_Date = c.dueDate;
    if (!c.getDate.isEmpty())
        edt_Get_Date = c.getDate;
    edt_checkNumber = c.checkNumber;
    edt_SeriesNumber = c.seriesNumber;
    edt_bank = c.bankName;
    edt_SHOBE = c.shobeName;
    edt_AccountNumber = c.accountNumber;
    // A zero amount is shown as an empty box, which validateAndFill refuses just like a typed 0.
    edt_checkMab = c.mabCheck.isZero() ? QString() : c.mabCheck.toString();
    edt_SaiadNumber = c.saiadNumber;
    edt_BackNumber = c.backNumber;
    edt_description = c.description;
    edt_keeping_Storage = c.keeping_Storage;
    cmb_status_check = int(c.statusInitialCheck);
    Ch_isInformal = c.isInformal;
    if (Ch_isInformal)
        Ch_isInformalClick();
    edt_Code_pardakht = c.codePayingPerson > 0 ? QString::number(c.codePayingPerson) : QString();
    if (c.codePayingPerson > 0)
        edt_Code_pardakhtExit();
    // Set after edt_Code_pardakhtExit, which empties this box when it is enabled.
    if (CurrentUser.Taf2Person)
        edt_taf2_Pardakht = c.GetTaf2PersonCodeForShow();
    // These come after the payer's exit handler too, so the cheque's codes replace whatever the
    // handler put in the boxes.
    if (shown(QStringLiteral("pnl_hesabdari"))) {
        edtKol_pardakht = c.GetIdkolPersonCodeForShow();
        edtMoeinPardakht = c.GetIdMoeenPersonCodeForShow();
    }
    // The stored flag can switch the form into opening-period mode, but never out of it.
    if (c.isAvalDoreh)
        IsAvalDoreh = true;
    // The same box holds a bank code for state 1 and a person code for state 3, so it is filled
    // from the field that fits the state.
    if (c.isAvalDoreh && c.statusInitialCheck == TInitailCheckque::FTAtTheBank)
        edt_CodeBes = QString::number(c.idBankAvaDoreh);
    if (c.isAvalDoreh && c.statusInitialCheck == TInitailCheckque::FTSpendLastyear)
        edt_CodeBes = QString::number(c.idPersonAvalDoreh);
}

void Tfrm_sabtCheckDaryafti::Ch_isInformalClick()
{
    // A guarantee cheque starts at the cash box. The state is reset before the change handler
    // runs, so that the handler picks the guarantee account type.
    if (Ch_isInformal)
        cmb_status_check = 0;
    setEnabled(QStringLiteral("cmb_status_check"), !Ch_isInformal && IsAvalDoreh);
    cmb_status_checkChange();
}

// Adapts panels, labels and status account to the initial state. With account panels on, state 1
// shows the counterpart and status panels, labels the code as a bank and loads the default account
// of type 40. State 3 hides the status panel and loads nothing here, since its account comes from
// the person the cheque was spent on. With account panels off, no state loads a default.
void Tfrm_sabtCheckDaryafti::cmb_status_checkChange(bool byUser)
{
    const int s = cmb_status_check;
    const bool coding = settingOn(kSetting385AccountPanels);
    setShown(kCounterpartPanel, s == 1 || s == 3);
    setShown(QStringLiteral("edt_taf2"), false);
    setShown(QStringLiteral("pnl_hesabdari_SpendCheck"), coding && s == 3);
    // Has to be set before the tests below, which read the visibility of this panel.
    setShown(kStatusPanel, coding && s < 3);
    int type = 0;
    if (s == 0 && shown(kStatusPanel))
        type = Ch_isInformal ? 36 : 38;
    else if (s == 1) {
        type = 40;
        lbl_name_Codei = QStringLiteral("کد بانک:");
    } else if (s == 2)
        type = 41;
    else if (s == 3) {
        lbl_name_Codei = QStringLiteral("کد شخص:");
        setShown(QStringLiteral("edt_taf2"), CurrentUser.Taf2Person);
    }
    if (s < 3 && shown(kStatusPanel) && type != 0) {
        const TTHesabBazargani h = TAccountServices::GetCodeHesabdariWithTypeCode(type);
        // The ids are kept twice: the form's copy feeds the display and the link test, the
        // cheque's copy goes with the save. validateAndFill does not copy them, so both must be
        // written together wherever they change.
        idkolStatusCheck = h.idkol;
        idMoeenStatusCheck = h.idMoein;
        Checkque_daryaftiObject->idkolStatusCheck = h.idkol;
        Checkque_daryaftiObject->idMoeenStatusCheck = h.idMoein;
        refreshStatusDisplay();
    }
    // When the user changes the state, a code typed as a bank could be read as a person, so it is
    // cleared along with its name. Calls from code leave byUser off, which keeps a loaded value.
    if (byUser && shown(kCounterpartPanel) && !edt_CodeBes.isEmpty()) {
        edt_CodeBes.clear();
        edt_CodeBesExit();
    }
}

void Tfrm_sabtCheckDaryafti::refreshStatusDisplay()
{
    QSqlDatabase db = connection();
    edt_kol_status_check = SqlRun::scalar(db, QStringLiteral("SELECT cod FROM ko WHERE code = ?"), {idkolStatusCheck}).toString();
    edt_Moeen_status_check = SqlRun::scalar(db, QStringLiteral("SELECT como FROM moe WHERE code = ?"), {idMoeenStatusCheck}).toString();
    // The payer appears as detail of the status account when the person's group admits that
    // subsidiary account. Without a payer the query is skipped and both detail boxes stay empty.
    const bool linked = !edt_Code_pardakht.trimmed().isEmpty() && payerLinkedToStatus();
    edt_Taf1_status_check = linked ? edt_Code_pardakht.trimmed() : QString();
    edt_Taf2_status_check = linked ? edt_taf2_Pardakht : QString();
    QString text;
    TAccountServices::FindKolMeinTafTaf2(idkolStatusCheck, idMoeenStatusCheck, edt_Taf1_status_check.toInt(), 0, text);
    lbl_des_coding_status_check = text;
}

bool Tfrm_sabtCheckDaryafti::payerLinkedToStatus() const
{
    QSqlDatabase db = connection();
    return AccountLookups::personGroupAdmitsMoein(db, edt_Code_pardakht.trimmed().toInt(), idMoeenStatusCheck);
}

// Resolves the typed payer code to a name and settles the payer's account. Everything that
// depended on the previous person is cleared or checked again, and the accounts found go into the
// boxes and the cheque alike.
void Tfrm_sabtCheckDaryafti::edt_Code_pardakhtExit()
{
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    // Text that is no number counts as 0 and empties the payer just like an empty box.
    if (edt_Code_pardakht.trimmed().isEmpty() || edt_Code_pardakht.trimmed().toInt() == 0) {
        edt_Code_pardakht.clear();
        edt_taf2_Pardakht.clear();
        lbl_name_pardakhti.clear();
        return;
    }
    // The detail-2 code belonged to the person entered before.
    if (enabled(QStringLiteral("edt_taf2_Pardakht")))
        edt_taf2_Pardakht.clear();
    const auto name = personName(connection(), edt_Code_pardakht);
    if (!name) {
        tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
        edt_Code_pardakht.clear();
        lbl_name_pardakhti.clear();
        return;
    }
    lbl_name_pardakhti = NamePerson = *name;
    TafPerson.clear();
    // The person's default general and subsidiary account.
    const auto takeDefault = [&] {
        const TTMoein d = TAccountServices::GetCodeMoein(edt_Code_pardakht.trimmed(), 0, 0);
        edtKol_pardakht = d.codekol;
        edtMoeinPardakht = d.CodeMoein;
        lbMoeinName = d.name;
        c.idKolPayingPerson = d.idkol;
        c.idMoeinPayingPerson = d.idMoein;
    };
    // Three cases: with no account yet, the default is taken; with an account and a filled box,
    // the account is tested against the person and replaced if it does not fit; with an empty box,
    // the cheque's account stays untested. The last case lets showCheque run this before it fills
    // the account boxes.
    if (c.idMoeinPayingPerson == 0) {
        takeDefault();
    } else if (!edtMoeinPardakht.isEmpty()) {
        const TTMoein m = TAccountServices::GetCodeMoein(edt_Code_pardakht.trimmed(), c.idMoeinPayingPerson, c.idKolPayingPerson);
        if (!m.exist) {
            takeDefault();
            // The replacement happens either way, but the message would puzzle a user who cannot
            // see the account boxes.
            if (shown(QStringLiteral("pnl_hesabdari")))
                tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
        }
    }
    // The payer's detail on the status account depends on the person, so that display is renewed.
    if (shown(kStatusPanel))
        cmb_status_checkChange();
}

// Resolves the counterpart code by the initial state: a bank for 1, a person for 3. An unknown
// code is reported and cleared, so it cannot stay in the box beside an old name.
void Tfrm_sabtCheckDaryafti::edt_CodeBesExit()
{
    const int code = edt_CodeBes.trimmed().toInt();
    if (code == 0) {
        lbl_name_CodeStatuse.clear();
        return;
    }
    QSqlDatabase db = connection();
    if (cmb_status_check == 1) {
        QSqlQuery q(db);
        // The bank must exist and also pass BankCodeValid; failing either gives the same message.
        if (SqlRun::exec(q, QStringLiteral("SELECT name, shobe, num_h FROM bank WHERE code = ?"), {code}) && q.next() && BankCodeValid(code)) {
            lbl_name_CodeStatuse = q.value(0).toString().trimmed() + QStringLiteral(" ") + q.value(1).toString().trimmed()
                + QStringLiteral(" ش حساب ") + q.value(2).toString().trimmed();
        } else {
            tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
            edt_CodeBes.clear();
            lbl_name_CodeStatuse.clear();
        }
    } else if (cmb_status_check == 3) {
        const auto name = personName(db, edt_CodeBes);
        if (!name) {
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
            edt_CodeBes.clear();
            lbl_name_CodeStatuse.clear();
            return;
        }
        lbl_name_CodeStatuse = NamePersonAvalDoreh = *name;
        TafPersonAvalDoreh.clear();
        // A detail-2 code typed earlier has to be tested again, now for the new person.
        if (shown(QStringLiteral("edt_taf2")) && !edt_taf2.trimmed().isEmpty())
            edt_taf2Exit();
        const QString spend = edt_moeen_personSpend.trimmed();
        // Empty and "0" both mean that no spend account has been chosen yet.
        if (spend.isEmpty() || spend == QStringLiteral("0"))
            takeSpendDefault();
        else if (!edtMoeinPardakht.trimmed().isEmpty())
            checkSpendFor(edt_CodeBes.trimmed(), shown(QStringLiteral("pnl_hesabdari_SpendCheck")));
    }
}

// Takes the default account of the person the cheque was spent on. For state 3 that account is the
// status account, hence the assignments to the status ids of form and cheque.
void Tfrm_sabtCheckDaryafti::takeSpendDefault()
{
    const TTMoein d = TAccountServices::GetCodeMoein(edt_CodeBes.trimmed(), 0, 0);
    edtKol_Spend_person = d.codekol;
    edt_moeen_personSpend = d.CodeMoein;
    lbMoeinName_spendPerson = d.name;
    idkolStatusCheck = Checkque_daryaftiObject->idkolStatusCheck = d.idkol;
    idMoeenStatusCheck = Checkque_daryaftiObject->idMoeenStatusCheck = d.idMoein;
}

// False when the spend account did not belong to the person and the default replaced it.
bool Tfrm_sabtCheckDaryafti::checkSpendFor(const QString &person, bool tellReplaced)
{
    // Tests the resolved ids, not the codes in the boxes, so those ids must be up to date before
    // the call.
    const TTMoein m = TAccountServices::GetCodeMoein(person, idMoeenStatusCheck, idkolStatusCheck);
    if (m.exist)
        return true;
    takeSpendDefault();
    if (tellReplaced)
        tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
    return false;
}

void Tfrm_sabtCheckDaryafti::btn_select_CodeHesabSpendClick()
{
    // The picker delivers codes; the exit handler turns them into the ids that are saved.
    if (pickAccount(edtKol_Spend_person, edt_moeen_personSpend, lbMoeinName_spendPerson))
        edt_moeen_personSpendExit();
}

// Turns the typed spend account into ids and checks it against the person. An empty or 0 code
// renews the name and leaves the ids alone.
void Tfrm_sabtCheckDaryafti::edt_moeen_personSpendExit()
{
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    const QString moein = edt_moeen_personSpend.trimmed();
    const TTMoein m = TAccountServices::GetNameMoein(edtKol_Spend_person.trimmed(), moein.isEmpty() ? QStringLiteral("0") : moein);
    lbMoeinName_spendPerson = m.name;
    if (moein.isEmpty() || moein == QStringLiteral("0"))
        return;
    if (m.idMoein == 0) {
        // All four copies are zeroed, so an unknown code does not leave the previous account on
        // the cheque.
        idkolStatusCheck = idMoeenStatusCheck = c.idkolStatusCheck = c.idMoeenStatusCheck = 0;
        refuse(QStringLiteral("کد معين اشتباه است"), QStringLiteral("edt_moeen_personSpend"));
        return;
    }
    idkolStatusCheck = c.idkolStatusCheck = m.idkol;
    idMoeenStatusCheck = c.idMoeenStatusCheck = m.idMoein;
    // When account and person do not fit, the person is cleared and the account just entered is
    // kept.
    if (!edt_CodeBes.trimmed().isEmpty() && !TAccountServices::checkMoein(QString::number(m.idMoein), edt_CodeBes.trimmed())) {
        edt_CodeBes.clear();
        lbl_name_CodeStatuse.clear();
        refuse(QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست"), QStringLiteral("edt_CodeBes"));
    }
}

// A detail-2 code typed for the person: its id and " - " + name, or the refusal with the box
// emptied and focused. An empty or 0 code passes with no id.
bool Tfrm_sabtCheckDaryafti::detail2Exit(const QString &codeBox, const QString &person, int &detail2Id, QString &suffix)
{
    // A reference to the box itself, so a change made by the check shows up in the form. Any name
    // other than "edt_taf2" selects the payer's box.
    QString &code = codeBox == QStringLiteral("edt_taf2") ? edt_taf2 : edt_taf2_Pardakht;
    if (CheckDetail2Code(code, person.trimmed(), detail2Id, suffix, {.needsRight = true}))
        return true;
    focused = codeBox;
    return false;
}

bool Tfrm_sabtCheckDaryafti::edt_taf2_PardakhtExit()
{
    int id = 0;
    const bool ok = detail2Exit(QStringLiteral("edt_taf2_Pardakht"), edt_Code_pardakht, id, TafPerson);
    // Assigned whether or not the code was accepted. The id starts at 0, so emptying the box also
    // removes an earlier detail from the cheque.
    Checkque_daryaftiObject->tafPayingPerson = id;
    // The label is rebuilt from the bare name each time; appending to the label itself would
    // repeat the suffix on every exit.
    lbl_name_pardakhti = NamePerson + TafPerson;
    return ok;
}

bool Tfrm_sabtCheckDaryafti::edt_taf2Exit()
{
    int id = 0;
    const bool ok = detail2Exit(QStringLiteral("edt_taf2"), edt_CodeBes, id, TafPersonAvalDoreh);
    Checkque_daryaftiObject->idTaf2AvalDoreh = id;
    lbl_name_CodeStatuse = NamePersonAvalDoreh + TafPersonAvalDoreh;
    return ok;
}

// Shared by both detail-2 buttons; onExit is the exit handler of the box given, which validates
// the choice and stores its id.
void Tfrm_sabtCheckDaryafti::pickDetail2(const QString &person, QString &codeBox, bool (Tfrm_sabtCheckDaryafti::*onExit)())
{
    if (!CurrentUser.Taf2Person) {
        tell(TAccountServices::detail2Refusal(), 0);
        return;
    }
    // Without a person the picker opens only for a user with the floating detail-2 right.
    if (person.trimmed().toInt() < 1 && !CurrentUser.Taf2float)
        return;
    QString name, code;
    int id = 0;
    TDetail2Pickers::Taf2FormShow(person.trimmed(), codeBox, name, id, QStringLiteral(" - "), true, QString(), code);
    codeBox = code;
    (this->*onExit)();
}

void Tfrm_sabtCheckDaryafti::btn_select_Taf2_pardakhtClick()
{
    pickDetail2(edt_Code_pardakht, edt_taf2_Pardakht, &Tfrm_sabtCheckDaryafti::edt_taf2_PardakhtExit);
}

void Tfrm_sabtCheckDaryafti::btn_select_Taf2Click() { pickDetail2(edt_CodeBes, edt_taf2, &Tfrm_sabtCheckDaryafti::edt_taf2Exit); }

void Tfrm_sabtCheckDaryafti::insbankClick()
{
    // The combo takes the chosen name on OK, else keeps its text.
    const std::optional<QString> picked = ReceivedLookups::pickClassification(5, 4, QStringLiteral("طبقه بندي بانک ها"));
    // Reloaded even when nothing was chosen, so that changes to the stored names show up in both
    // lists.
    fillLists();
    edt_bank = picked.value_or(edt_bank);
    focused = QStringLiteral("edt_bank");
}

void Tfrm_sabtCheckDaryafti::insshobeClick()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(6, 5, QStringLiteral("طبقه بندي شعبه ها"));
    fillLists();
    edt_SHOBE = picked.value_or(edt_SHOBE);
    focused = QStringLiteral("edt_SHOBE");
}

void Tfrm_sabtCheckDaryafti::edt_bankRemoveClick()
{
    // Answer 2 keeps the name and any other answer removes it. The change is made to the list in
    // memory; the stored row stays, so the next fillLists shows the name again.
    if (ask(QStringLiteral("از حذف كردن بانك مورد نظر از ليست مطمئن هستيد ؟"), 0, 2) != 2)
        bankItems.removeAll(edt_bank.trimmed());
}

void Tfrm_sabtCheckDaryafti::edt_SHOBERemoveClick()
{
    if (ask(QStringLiteral("از حذف كردن شعبه مورد نظر از ليست مطمئن هستيد ؟"), 0, 2) != 2)
        branchItems.removeAll(edt_SHOBE.trimmed());
}

namespace {
PickedRow pickPerson(const QString &code)
{
    return Pickers::choose({.kind = PickKind::Person,
                            .search = code,
                            .callerCode = 3,
                            .options = {{QStringLiteral("test_show"), 3}, {QStringLiteral("keyp"), 100}}});
}
}

void Tfrm_sabtCheckDaryafti::btn_PardakhtClick()
{
    // The handler can be called while the button is disabled, as it is for a cheque taken in
    // again, whose payer is locked.
    if (!enabled(QStringLiteral("btn_Pardakht")))
        return;
    const PickedRow row = pickPerson(edt_Code_pardakht);
    if (!row.chosen || row.code.toInt() < 1)
        return;
    edt_Code_pardakht = row.code;
    // Setting the box from code does not resolve it, so the exit handler is called for name and
    // account.
    edt_Code_pardakhtExit();
    focused = QStringLiteral("edt_taf2_Pardakht");
}

void Tfrm_sabtCheckDaryafti::btn_select_bankClick()
{
    PickedRow row;
    if (cmb_status_check == 1)
        row = Pickers::choose({.kind = PickKind::Bank, .callerCode = 11111});
    else if (cmb_status_check == 3)
        row = pickPerson(edt_CodeBes);
    // In states 0 and 2 no picker opens and the empty row ends the call here.
    if (!row.chosen)
        return;
    edt_CodeBes = row.code;
    edt_CodeBesExit();
}

// The chart (mode 10, at the typed general code): a chosen subsidiary fills the three boxes.
bool Tfrm_sabtCheckDaryafti::pickAccount(QString &general, QString &subsidiary, QString &name)
{
    const PickedRow row = Pickers::choose({.kind = PickKind::Account,
                                           .callerCode = 10,
                                           .options = {{QStringLiteral("show_test1"), 10},
                                                       {QStringLiteral("LocateCodeKol"), general},
                                                       {QStringLiteral("details"), false}}});
    // A general account chosen without a subsidiary counts as no choice, and the three boxes keep
    // their values.
    if (!row.chosen || row.row.value(QStringLiteral("codemoein")).toString().isEmpty())
        return false;
    general = row.row.value(QStringLiteral("codekol")).toString();
    subsidiary = row.row.value(QStringLiteral("codemoein")).toString();
    name = row.row.value(QStringLiteral("namemoein")).toString();
    return true;
}

void Tfrm_sabtCheckDaryafti::btn_select_CodeHesabTafPardakhtClick()
{
    if (pickAccount(edtKol_pardakht, edtMoeinPardakht, lbMoeinName))
        edtMoeinPardakhtExit();
}

void Tfrm_sabtCheckDaryafti::edtMoeinPardakhtExit()
{
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    // The returned text names the box to go back to and is empty when there is none.
    const QString box = VoucherAccounts::chequeSubsidiaryExit(*this, c.idKolPayingPerson, c.idMoeinPayingPerson, false);
    if (!box.isEmpty())
        focused = box;
}

bool Tfrm_sabtCheckDaryafti::edt_Due_DateExit()
{
    // validateAndFill calls this as well, so the date is tested on save even if the box was never
    // left.
    if (TDateChecks::test_date(edt_Due_Date, 0, true))
        return true;
    focused = QStringLiteral("edt_Due_Date");
    return false;
}

bool Tfrm_sabtCheckDaryafti::edt_Get_DateExit()
{
    if (TDateChecks::test_date(edt_Get_Date, IsAvalDoreh ? 0 : 1, false))
        return true;
    return refuse(QStringLiteral("ثبت تاریخ دریافت در بازه تاریخ شروع و پایان سال مالی مجاز می باشد."), QStringLiteral("edt_Get_Date"));
}

// Offers to store a name missing from the list. True means that it was added; a known name, a
// refusal and a failed insert all give false. The box keeps its text in each case, so a cheque can
// carry a bank name that is not in the list.
bool Tfrm_sabtCheckDaryafti::addToList(const QString &text, const QString &letter, QStringList &items)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || items.contains(t))
        return false;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2) != 1)
        return false;
    QSqlDatabase db = connection();
    if (!SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, ?)"), {t, letter}))
        return false;
    // Added after the insert succeeded, so the list does not show a name the table lacks.
    items << t;
    return true;
}

void Tfrm_sabtCheckDaryafti::edt_bankExit() { addToList(edt_bank, QStringLiteral("b"), bankItems); }

// Stored with a capital "O"; fillLists finds it because it compares the letter in lower case.
void Tfrm_sabtCheckDaryafti::edt_SHOBEExit() { addToList(edt_SHOBE, QStringLiteral("O"), branchItems); }

// Checks the boxes in order, stopping at the first refusal, and copies them into the cheque once
// they pass. The payer, status and spend accounts are not copied, because the exit handlers have
// already written them there.
bool Tfrm_sabtCheckDaryafti::validateAndFill()
{
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    if (!edt_Due_DateExit())
        return false;
    if (shown(kPayerPanel) && edt_Code_pardakht.trimmed().toInt() < 1)
        return refuse(QStringLiteral("پرداخت کننده را مشخص کنید"), QStringLiteral("edt_Code_pardakht"));
    if (edt_checkNumber.trimmed().isEmpty())
        return refuse(QStringLiteral("شماره چک را مشخص کنید"), QStringLiteral("edt_checkNumber"));
    if (edt_bank.trimmed().isEmpty())
        return refuse(QStringLiteral("بانک را مشخص کنید"), QStringLiteral("edt_bank"));
    if (edt_SHOBE.trimmed().isEmpty())
        return refuse(QStringLiteral("شعبه را مشخص کنید"), QStringLiteral("edt_SHOBE"));
    // Text that cannot be parsed becomes zero and is refused together with zero and negative
    // amounts.
    const Money amount = Money::parse(edt_checkMab).value_or(Money{});
    if (amount <= Money{})
        return refuse(QStringLiteral("مبلغ چک را مشخص کنید"), QStringLiteral("edt_checkMab"));
    if (enabled(QStringLiteral("edt_Get_Date")) && !TDateChecks::test_date(edt_Get_Date, 0, true)) {
        focused = QStringLiteral("edt_Get_Date");
        return false;
    }
    const int s = cmb_status_check;
    if ((s == 1 || s == 3) && edt_CodeBes.trimmed().toInt() < 1)
        return refuse(lbl_name_Codei + QStringLiteral(" را مشخص کنید"), QStringLiteral("edt_CodeBes"));
    // Applies when both panels are shown, thus with account panels on and an initial state below
    // 3. The payer's group must admit the status account's subsidiary.
    if (shown(kStatusPanel) && shown(kPayerPanel) && edt_Code_pardakht.trimmed().toInt() >= 1 && !payerLinkedToStatus()) {
        tell(QStringLiteral("ارتباط بین معین و گروه شخص وجود ندارد."), 1);
        // With no status account there is nothing to link the person to, so the editor is not
        // offered.
        if (idkolStatusCheck == 0)
            return refuse(QStringLiteral("ابتدا کدینگ پیش فرض را انتخاب کنید"), QString());
        // The links editor, once registered, lets the user add the missing link and save again.
        if (FormRegistry::openModal(QStringLiteral("TFrm_Rtion_Gtaf_Moe"), {{QStringLiteral("CodeFromMoin"), QString::number(idMoeenStatusCheck)}}) >= 0)
            refreshStatusDisplay();
        // The save stops even if the link was just added; the next attempt tests it afresh.
        return false;
    }
    // A cheque of the opening period must have been received by the first day of the fiscal year.
    // The dates are compared as text, which orders them rightly as long as they are zero-padded
    // with the year first: "1403/01/02" is greater than "1403/01/01".
    if (IsAvalDoreh && edt_Get_Date > session().FiscalStartDate)
        return refuse(QStringLiteral("ثبت تاریخ دریافت بزرگتر از تاریخ شروع سال مالی مجاز نمی باشد."), QStringLiteral("edt_Get_Date"));
    // The code goes to the field of the chosen state and the other field becomes 0, so a change of
    // state leaves no old reference. Code 12 gives bank 12 and person 0 in state 1, but bank 0 and
    // person 12 in state 3.
    c.idBankAvaDoreh = s == 1 ? edt_CodeBes.trimmed().toInt() : 0;
    // With the payer panel hidden, the box still holds the code that showCheque took from the
    // cheque.
    c.codePayingPerson = edt_Code_pardakht.trimmed().toInt();
    c.idPersonAvalDoreh = s == 3 ? edt_CodeBes.trimmed().toInt() : 0;
    // The status account's detail is the person the cheque was spent on in state 3 and the payer
    // otherwise. If the detail-2 box is hidden, an id left from earlier is dropped first.
    if (s == 3) {
        if (!shown(QStringLiteral("edt_taf2")))
            c.idTaf2AvalDoreh = 0;
        c.idTafStatusCheck = c.idPersonAvalDoreh;
        c.idTaf2StatusCheck = c.idTaf2AvalDoreh;
    } else {
        c.idTafStatusCheck = c.codePayingPerson;
        c.idTaf2StatusCheck = c.tafPayingPerson;
    }
    c.isInformal = Ch_isInformal;
    c.checkNumber = edt_checkNumber.trimmed();
    c.seriesNumber = edt_SeriesNumber.trimmed();
    c.dueDate = edt_Due_Date.trimmed();
    c.bankName = edt_bank.trimmed();
    c.shobeName = edt_SHOBE.trimmed();
    c.accountNumber = edt_AccountNumber.trimmed();
    c.mabCheck = amount;
    c.getDate = edt_Get_Date.trimmed();
    c.saiadNumber = edt_SaiadNumber.trimmed();
    c.description = edt_description.trimmed();
    c.keeping_Storage = edt_keeping_Storage.trimmed();
    c.backNumber = edt_BackNumber.trimmed();
    // The combo's positions must match the values of TInitailCheckque, 0 to 3.
    c.statusInitialCheck = TInitailCheckque(s);
    c.isAvalDoreh = IsAvalDoreh;
    // Runs last because it judges the filled cheque; after a refusal here the cheque already holds
    // the new values.
    if (!c.IsCheckIsValid())
        return refuse(c.ErrorMessage, QString());
    return true;
}

void Tfrm_sabtCheckDaryafti::btn_saveClick()
{
    if (IsForView || !enabled(QStringLiteral("btn_save")) || !Checkque_daryaftiObject)
        return;
    if (!validateAndFill())
        return;
    // The cheque is filled but not stored: the form that opened this one saves it with its own
    // document, and ModalResult 1 tells it that the entry was accepted.
    if (isFromAnotherForm) {
        ModalResult = 1;
        return;
    }
    TCheckque_daryafti &c = *Checkque_daryaftiObject;
    QSqlDatabase db = connection();
    // Cheque and audit entry share one transaction, so neither is kept without the other.
    Transaction work(db);
    const bool editing = Id_Check > 0;
    if (!c.Savecheck()) {
        work.rollback();
        if (!c.ErrorMessage.isEmpty())
            tell(c.ErrorMessage, 1);
        return;
    }
    // The audit text names the current state for a correction and the initial one for a new
    // cheque, as in "state-A/123" for series A and number 123.
    const QString text = (editing ? c.statusCurrentString : c.statusInitialString) + QStringLiteral("-") + c.seriesNumber
        + QStringLiteral("/") + c.checkNumber;
    // The commit is tried only after the audit entry succeeded. If either fails, everything is
    // rolled back and the form stays open, since ModalResult is not set.
    if (!TdataAudit::DaysEventOn(db, editing ? 438 : 437, int(c.idCheck), text) || !work.commit()) {
        work.rollback();
        tell(QStringLiteral("ثبت اطلاعات انجام نشد"), 1);
        return;
    }
    // Taken over after the commit, so a failed save does not turn a new entry into a correction.
    Id_Check = c.idCheck;
    ModalResult = 1;
}

// 2 tells the opener that the form was closed without accepting the entry, as against 1 after a
// save.
void Tfrm_sabtCheckDaryafti::btn_closeClick() { ModalResult = 2; }
