/*
 * Drives the entry, correction, viewing and reissue of one paid cheque, either on its own or
 * inside a payment or purchase document. The caller sets ids and flags, from which mode derives a
 * row of kModes; FormShow then creates, clones or loads the working cheque own_ and fills the text
 * fields from it. Exit and Click handlers keep codes, names and account ids in step, writing some
 * ids straight into own_. btn_saveClick validates, copies the fields into own_, and then either
 * saves in one transaction or, for a document, just reports success so that takeCheque can hand
 * the object over. Checkque_pardakhtiObject mirrors own_ once FormShow has run and must be set
 * again whenever own_ is replaced.
 */
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/AccountLookups.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SettingCodes.h"
#include "treasury/VoucherAccounts.h"

#include <QDialog>
#include <QSqlQuery>
#include <array>
#include <limits>

// A QPointer turns null when its object is destroyed, so this global does not dangle after the
// editor is gone.
QPointer<TCheckque_Pardakhti_SetUpdate_frm> Checkque_Pardakhti_SetUpdate_frm;

namespace paid_cheque_editor_detail {

const QString kRecipientPanel = QStringLiteral("pnl_top");
const QString kAccountPanel = QStringLiteral("pnl_hesabdari");
const QString kStatusPanel = QStringLiteral("pnl_coding_status");
const QString kDetail2 = QStringLiteral("edt_taf2_Pardakht");
const QString kChequeBookList = QStringLiteral("TCheckque_Pardakhti_Checkbook_list_Frm");

// The embedded modes have writes off because the changed cheque goes back to the document that
// asked for it. New must stay the first row, as modeRow falls back to it.
const std::array<PaidChequeEditorModeRow, 7> kModes{{
    // mode, name, caption, loads by id, writes, show only, recipient panel, guarantee box, issue date open
    {PaidChequeEditorMode::New, "new", "ثبت چک پرداختی", false, true, false, true, true, true},
    {PaidChequeEditorMode::Opening, "opening", "ثبت چک پرداختی اول دوره", false, true, false, true, true, true},
    {PaidChequeEditorMode::Edit, "edit", "اصلاح چک پرداختی", true, true, false, true, true, true},
    {PaidChequeEditorMode::View, "view", "اصلاح چک پرداختی", true, true, true, true, true, true},
    {PaidChequeEditorMode::Reissue, "reissue", "صدور مجدد چک", true, true, false, true, true, true},
    {PaidChequeEditorMode::EmbeddedNew, "embedded new", "ثبت چک پرداختی", false, false, false, false, false, false},
    {PaidChequeEditorMode::EmbeddedEdit, "embedded edit", "اصلاح چک پرداختی", false, false, false, false, false, false},
}};

// A whole number typed in a box (Persian digits read as Latin); 0 when it is none.
qint64 numberIn(const QString &text) { return numtext::parseInteger(numtext::normalize(text.trimmed())).value_or(0); }

// Digits only, after the Persian ones are read as Latin; an empty text passes.
bool digitsOnly(const QString &text)
{
    // isDigit accepts the digits of many scripts, so the limit of 127 turns away those that
    // normalize did not convert to Latin.
    for (const QChar ch : numtext::normalize(text.trimmed()))
        if (!ch.isDigit() || ch.unicode() > 127)
            return false;
    return true;
}

// Zero gives an empty text, so a new cheque shows a blank amount box and not a 0.
QString amountText(const Money &m) { return m.isZero() ? QString() : TAmounts::vel1(m.toString()); }

}

namespace pced = paid_cheque_editor_detail;

TCheckque_Pardakhti_SetUpdate_frm::TCheckque_Pardakhti_SetUpdate_frm(QObject *parent) : TDocumentController(parent)
{
    // FormShow reads this setting to decide whether the account and status panels appear.
    takeSettings({kSetting385AccountPanels});
    Caption = QStringLiteral("ثبت چک پرداختی");
}

TCheckque_Pardakhti_SetUpdate_frm::~TCheckque_Pardakhti_SetUpdate_frm() = default;

// Returns a reference into the static table, so the result stays valid after the mode changes.
const PaidChequeEditorModeRow &TCheckque_Pardakhti_SetUpdate_frm::modeRow(PaidChequeEditorMode mode)
{
    for (const PaidChequeEditorModeRow &row : pced::kModes)
        if (row.mode == mode)
            return row;
    return pced::kModes[0];
}

// The order of the tests sets the precedence: a document flag beats the ids, and a reissue beats
// an edit. With Id_CheckAgain 12 and Id_Check 0 the result is Reissue; with Id_Check 12 alone it
// is Edit, or View when IsForView is set. It is worked out afresh on each call, so a changed flag
// or id can change the answer.
PaidChequeEditorMode TCheckque_Pardakhti_SetUpdate_frm::mode() const
{
    if (IsFromPardakht || isFromFactoKharid)
        return Id_Check > 0 ? PaidChequeEditorMode::EmbeddedEdit : PaidChequeEditorMode::EmbeddedNew;
    if (Id_CheckAgain > 0)
        return PaidChequeEditorMode::Reissue;
    if (Id_Check > 0)
        return IsForView ? PaidChequeEditorMode::View : PaidChequeEditorMode::Edit;
    return IsAvalDoreh ? PaidChequeEditorMode::Opening : PaidChequeEditorMode::New;
}

// Ownership passes to the caller only after a successful close. The raw pointer is cleared because
// it refers to the same object, and a second call returns null, since own_ has been moved from.
std::unique_ptr<TCheckque_Pardakhti> TCheckque_Pardakhti_SetUpdate_frm::takeCheque()
{
    if (ModalResult != 1)
        return nullptr;
    Checkque_pardakhtiObject = nullptr;
    return std::move(own_);
}

// Returns false in every case, so a check can tell the user, request the focus and fail in one
// return statement. An empty control name leaves an earlier focus request in place.
bool TCheckque_Pardakhti_SetUpdate_frm::refuse(const QString &message, const QString &control)
{
    tell(message, 1);
    if (!control.isEmpty())
        focused = control;
    return false;
}

// The decision rests on the code stored in the cheque, not on the box, because the box holds
// person and expense codes alike.
bool TCheckque_Pardakhti_SetUpdate_frm::isExpenseCheque() const { return own_ && own_->CodeRecipientHazen > 0; }

// On failure the message is told before the reset, since it lives inside the object being freed.
// Clearing open marks the editor as closed, and FormShow stops at once because own_ is null.
bool TCheckque_Pardakhti_SetUpdate_frm::loadStored(qint64 id)
{
    own_ = std::make_unique<TCheckque_Pardakhti>(id, connection());
    if (!own_->IsError)
        return true;
    tell(own_->ErrorMessage, 2);
    own_.reset();
    open = false;
    return false;
}

// The mode row is taken once at the start, because the filling below can overwrite IsAvalDoreh and
// IsForView, on which mode depends. Panels are shown or hidden before any filling, since the Exit
// handlers test shown to decide what to look up.
void TCheckque_Pardakhti_SetUpdate_frm::FormShow()
{
    const PaidChequeEditorModeRow &row = modeRow(mode());
    const bool coding = settingOn(kSetting385AccountPanels);
    isFromAnotherForm = IsFromPardakht || isFromFactoKharid;
    // The recipient's own accounts and detail-2 code sit on the recipient panel.
    setShown(pced::kRecipientPanel, row.recipientPanel);
    setShown(pced::kAccountPanel, coding && row.recipientPanel);
    setShown(pced::kStatusPanel, coding);
    setShown(pced::kDetail2, CurrentUser.Taf2Person && row.recipientPanel);
    setShown(QStringLiteral("btn_taf2"), CurrentUser.Taf2Person && row.recipientPanel);
    // These are defaults; fillFromCheque replaces them where the cheque has dates of its own.
    edt_Due_Date = edt_Issue_Date = solar::today();
    if (IsAvalDoreh)
        edt_Issue_Date = session().FiscalStartDate;
    Caption = QString::fromUtf8(row.caption);

    switch (row.mode) {
    case PaidChequeEditorMode::New:
    case PaidChequeEditorMode::Opening:
        own_ = std::make_unique<TCheckque_Pardakhti>();
        own_->setDatabase(connection());
        break;
    case PaidChequeEditorMode::EmbeddedNew:
    case PaidChequeEditorMode::EmbeddedEdit:
        // A copy: a cancelled or refused edit leaves the document's cheque as it was.
        own_ = Checkque_pardakhtiObject ? Checkque_pardakhtiObject->clone() : std::make_unique<TCheckque_Pardakhti>();
        break;
    case PaidChequeEditorMode::Edit:
    case PaidChequeEditorMode::View:
        if (!loadStored(Id_Check))
            return;
        if (own_->idCheckAgian > 0)
            Caption = QStringLiteral("اصلاح صدور مجدد چک");
        break;
    case PaidChequeEditorMode::Reissue: {
        if (!loadStored(Id_CheckAgain))
            return;
        // Turns the loaded original into a new cheque: its own id goes, idCheckAgian keeps the
        // link to the original, and bank, number and amount carry over. Clearing id and numsanad
        // also matters to fillFromCheque, which would otherwise switch to view only for a cheque
        // with a voucher number.
        TCheckque_Pardakhti &c = *own_;
        c.id = 0;
        c.idSanadForeignKey = 0;
        c.idCheckAgian = Id_CheckAgain;
        c.isAvalDoreh = false;
        c.isInformal = false;
        c.numsanad = 0;
        c.statusCurrentCheckque = FTCheckPar_Issued;
        c.statusCurrentCheckqueString = currentStatusText(FTCheckPar_Issued);
        break;
    }
    }
    // In the embedded modes this moves the pointer from the document's cheque to the working copy.
    Checkque_pardakhtiObject = own_.get();
    TCheckque_Pardakhti &c = *own_;
    if (row.mode == PaidChequeEditorMode::EmbeddedEdit && c.idCheckAgian > 0)
        Caption = QStringLiteral("اصلاح صدور مجدد چک");
    // New and Opening match neither branch, so they keep the default dates and the caller's
    // IsAvalDoreh; an embedded new cheque is filled from the object the document passed in.
    if (row.mode == PaidChequeEditorMode::EmbeddedNew) {
        fillFromCheque();
    } else if (row.mode != PaidChequeEditorMode::New && row.mode != PaidChequeEditorMode::Opening) {
        // A reissued cheque keeps the original's leaf. This list also locks edt_SaiadNumber, which
        // lockLeafControls leaves open.
        if (c.idCheckAgian > 0)
            for (const char *control : {"edt_checkNumber", "edt_SeriesNumber", "edt_SaiadNumber", "edt_CodeBank",
                                        "btn_select_bank", "btn_CheckBook", "IsFromCheckBook"})
                setEnabled(QString::fromLatin1(control), false);
        fillFromCheque();
        if (row.mode == PaidChequeEditorMode::Reissue) {
            // Must follow fillFromCheque, which has just put the original's issue date in the box.
            cmb_status_check = 0;
            edt_Issue_Date = solar::today();
        }
        // A document's cheque is changed through its document.
        if (!isFromAnotherForm && c.idSanadForeignKey > 0)
            IsForView = true;
        // IsAvalDoreh now holds the cheque's own flag, because fillFromCheque has replaced the
        // caller's value.
        if (IsAvalDoreh && row.mode != PaidChequeEditorMode::Reissue)
            Caption = QStringLiteral("اصلاح چک پرداختی اول دوره");
    }
    if (row.showOnly)
        IsForView = true;
    // Comes after the steps that can set IsForView, so the button reflects the final decision.
    setEnabled(QStringLiteral("btn_save"), !IsForView);
    // Combined with the present state so that a date box closed by fillFromCheque is not opened
    // again.
    setEnabled(QStringLiteral("edt_Issue_Date"), row.issueDateOpen && enabled(QStringLiteral("edt_Issue_Date")));
    setEnabled(QStringLiteral("cmb_status_check"), IsAvalDoreh && !Ch_isInformal);
    // The person picker writes person codes; an expense recipient keeps its code.
    setEnabled(QStringLiteral("btn_Person"), !isExpenseCheque());
    setShown(QStringLiteral("Ch_isInformal"), row.guaranteeBox);
    setEnabled(QStringLiteral("Ch_isInformal"), row.guaranteeBox);
    refreshStatusPanel();
}

// Fills the boxes and runs the Exit handlers to look up the names behind the codes. Those handlers
// overwrite other fields, so the order of the assignments matters.
void TCheckque_Pardakhti_SetUpdate_frm::fillFromCheque()
{
    TCheckque_Pardakhti &c = *own_;
    IsAvalDoreh = c.isAvalDoreh;
    edt_CodeBank = c.idBank > 0 ? QString::number(c.idBank) : QString();
    // This call may propose another leaf and change IsFromCheckBook, the number and the series, so
    // the cheque's own values are assigned after it.
    edt_CodeBankExit();
    IsFromCheckBook = c.idCheckBook > 0;
    edt_checkNumber = c.checkNumber;
    Ch_isInformal = c.isInformal;
    edt_SeriesNumber = c.seriesNumber;
    if (!c.dueDate.isEmpty())
        edt_Due_Date = c.dueDate;
    if (!c.issueDate.isEmpty())
        edt_Issue_Date = c.issueDate;
    edt_checkMab = pced::amountText(c.MabCheck);
    edt_SaiadNumber = c.saiadNumber;
    edt_description = c.description;
    edt_BackNumber = c.backNumber;
    // The recipient check empties the detail-2 box; the cheque's own detail-2 account is shown after it.
    const int taf = c.tafRecipientPerson;
    // A person code is preferred; failing that, the expense code is shown. With person 0 and
    // expense 7 the box gets "7", which the Exit handler reads as an expense, because
    // CodeRecipientHazen is above zero.
    edt_Code_pardakht = c.codeRecipientPerson >= 1 ? QString::number(c.codeRecipientPerson)
        : c.CodeRecipientHazen > 0                 ? QString::number(c.CodeRecipientHazen)
                                                   : QString();
    edt_Code_pardakhtExit();
    c.tafRecipientPerson = taf;
    if (shown(pced::kDetail2)) {
        // The cheque stores an id while the box shows a code; the Exit handler turns that code
        // back into an id and a name.
        const int code = taf > 0 ? TAccountServices::GetTaf2CodeForShow(taf) : 0;
        edt_taf2_Pardakht = code > 0 ? QString::number(code) : QString();
        edt_taf2_PardakhtExit();
    }
    if (shown(pced::kAccountPanel)) {
        // Set after the recipient check, which may have put the person's default accounts into the
        // same two boxes.
        edtKol_pardakht = c.GetIdkolPersonCodeForShow();
        edtMoeinPardakht = c.GetIdMoeenPersonCodeForShow();
        edtMoeinPardakhtExit();
    }
    // Index 1 stands for returned and 0 for issued; validateAndFill maps the index back in the
    // same way.
    cmb_status_check = c.StatusInitailCheckque == FTCheckPar_Returned_Initail ? 1 : 0;
    // The id test keeps this question to stored cheques; a reissue has had its id set to 0.
    if (c.id > 0 && c.IsChanageStateCheckFromInitial())
        IsForView = true;
    // An accounting voucher holds the cheque's latest receipt: nothing may change under it.
    if (c.numsanad > 0)
        IsForView = true;
    if (isFromAnotherForm)
        setEnabled(QStringLiteral("edt_Issue_Date"), false);
    // Once a cheque has a bank, its leaf is fixed: bank, number and series can no longer be
    // changed from here.
    if (c.idBank > 0)
        lockLeafControls();
}

void TCheckque_Pardakhti_SetUpdate_frm::lockLeafControls()
{
    for (const char *control : {"edt_CodeBank", "btn_select_bank", "edt_checkNumber", "edt_SeriesNumber", "btn_CheckBook",
                                "IsFromCheckBook"})
        setEnabled(QString::fromLatin1(control), false);
}

// The three bank texts are cleared before the lookup, so a code that fails leaves no details of
// the previous bank behind.
void TCheckque_Pardakhti_SetUpdate_frm::edt_CodeBankExit()
{
    edt_BankName.clear();
    edt_ShobeName.clear();
    edt_AccountNumber.clear();
    const qint64 code = pced::numberIn(edt_CodeBank);
    if (code == 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The range is tested before the code is narrowed to int. A typed 3000000000 is above the int
    // maximum, so it goes to the refusal below instead of wrapping to some other bank code.
    if (code > 0 && code <= std::numeric_limits<int>::max() && BankCodeValid(int(code))
        && SqlRun::exec(q, QStringLiteral("SELECT name, shobe, num_h FROM bank WHERE code = ? LIMIT 1"), {code}) && q.next()) {
        edt_BankName = q.value(0).toString().trimmed();
        edt_ShobeName = q.value(1).toString().trimmed();
        edt_AccountNumber = q.value(2).toString().trimmed();
        // If a leaf comes back, its number and series replace what the boxes held; if none does,
        // the boxes keep their text and IsFromCheckBook turns false.
        const auto leaf = TCheckque_Pardakhti::getFirstCheckFromBankWhereNotIssued(
            int(code), Checkque_PardakhtiObjectListForCheckRepeated, db);
        IsFromCheckBook = leaf != nullptr;
        if (leaf) {
            edt_checkNumber = leaf->checkNumber;
            edt_SeriesNumber = leaf->seriesNumber;
        }
        return;
    }
    // Zero has already returned, so a positive code is reported as unknown, while a negative one
    // is just cleared.
    if (code > 0)
        refuse(QStringLiteral("بانكي با اين كد وجود ندارد"), QStringLiteral("edt_CodeBank"));
    edt_CodeBank.clear();
}

// Takes the accounts found for the recipient's code alone. The boxes get the codes to show and the
// cheque gets the ids, both from one lookup, so the two stay matched.
void TCheckque_Pardakhti_SetUpdate_frm::takePersonAccounts()
{
    TCheckque_Pardakhti &c = *own_;
    const TTMoein d = TAccountServices::GetCodeMoein(edt_Code_pardakht.trimmed(), 0, 0);
    edtKol_pardakht = d.codekol;
    edtMoeinPardakht = d.CodeMoein;
    lbMoeinName = d.name;
    c.idKolRecipientPerson = d.idkol;
    c.idMoeinRecipientPerson = d.idMoein;
}

// Resolves the recipient as a person or as an expense, depending on the cheque, and drops the
// detail-2 code because it belonged to the previous recipient. A code that is not found empties
// the box, which btn_PersonClick uses as its sign of failure.
void TCheckque_Pardakhti_SetUpdate_frm::edt_Code_pardakhtExit()
{
    lbl_name_pardakht.clear();
    if (edt_Code_pardakht.trimmed().isEmpty() || !shown(pced::kRecipientPanel))
        return;
    // Detail-2 is cleared just when the user can reach it. Running its Exit handler also sets
    // tafRecipientPerson to 0 on the cheque, which emptying the box alone would not do.
    const bool detail2Open = enabled(pced::kDetail2) && shown(pced::kDetail2);
    const auto clearDetail2 = [&] {
        if (detail2Open) {
            edt_taf2_Pardakht.clear();
            edt_taf2_PardakhtExit();
        }
    };
    const qint64 code = pced::numberIn(edt_Code_pardakht);
    if (code == 0) {
        edt_Code_pardakht.clear();
        clearDetail2();
        return;
    }
    TCheckque_Pardakhti &c = *own_;
    QSqlDatabase db = connection();
    if (!isExpenseCheque()) {
        const PersonNames p = code > 0 ? AccountLookups::personNames(db, QString::number(code), QString()) : PersonNames{};
        clearDetail2();
        if (!p.found) {
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
            NamePerson.clear();
            edt_Code_pardakht.clear();
            return;
        }
        NamePerson = p.name;
        lbl_name_pardakht = NamePerson;
        // A cheque without a subsidiary account takes the person's default one. Accounts already
        // on the cheque are tested against the person and replaced when the lookup reports no
        // match but offers an account; the user hears of it if the account panel is visible.
        if (c.idMoeinRecipientPerson == 0) {
            takePersonAccounts();
        } else if (!edtMoeinPardakht.trimmed().isEmpty()) {
            const TTMoein m = TAccountServices::GetCodeMoein(edt_Code_pardakht.trimmed(), c.idMoeinRecipientPerson,
                                                           c.idKolRecipientPerson);
            if (!m.exist && m.idMoein > 0) {
                takePersonAccounts();
                if (shown(pced::kAccountPanel))
                    tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
            }
        }
        // The recipient decides which detail accounts the status panel shows, so the panel is
        // worked out again.
        refreshStatusPanel();
        return;
    }
    // A cheque issued to an expense: the code is an expense code.
    const QVariant sharh = SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM hazen WHERE code = ? AND code <> 0 LIMIT 1"), {code});
    // Runs before NamePerson is set, because the detail-2 handler rewrites the recipient label
    // from the old name.
    clearDetail2();
    if (!sharh.isValid()) {
        tell(QStringLiteral("هزينه اي با اين كد وجود ندارد"), 1);
        edt_Code_pardakht.clear();
        NamePerson.clear();
        return;
    }
    NamePerson = sharh.toString().trimmed();
    lbl_name_pardakht = NamePerson;
}

// Resolves the detail-2 code under the current recipient and rebuilds the label as NamePerson
// followed by TafPerson. A code typed without a recipient is not looked up and leaves the stored
// id alone.
void TCheckque_Pardakhti_SetUpdate_frm::edt_taf2_PardakhtExit()
{
    TCheckque_Pardakhti &c = *own_;
    TafPerson.clear();
    if (pced::numberIn(edt_taf2_Pardakht) == 0) {
        // An emptied detail-2 box takes the detail-2 account off the cheque.
        edt_taf2_Pardakht.clear();
        c.tafRecipientPerson = 0;
        lbl_name_pardakht = NamePerson;
    } else if (!edt_Code_pardakht.trimmed().isEmpty()) {
        // Starts at 0, so a lookup that sets no id takes the previous detail-2 account off the
        // cheque.
        int id = 0;
        QString name;
        const bool found = CheckDetail2Code(edt_taf2_Pardakht, edt_Code_pardakht.trimmed(), id, name);
        c.tafRecipientPerson = id;
        TafPerson = name;
        lbl_name_pardakht = NamePerson + TafPerson;
        if (!found && enabled(pced::kDetail2))
            focused = pced::kDetail2;
    }
    refreshStatusPanel();
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_taf2Click()
{
    if (!enabled(QStringLiteral("btn_taf2")) || !shown(pced::kDetail2))
        return;
    // Without a recipient the picker opens only for users who have Taf2float.
    if (edt_Code_pardakht.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return;
    QString name, code = edt_taf2_Pardakht;
    int id = 0;
    TDetail2Pickers::Taf2FormShow(edt_Code_pardakht.trimmed(), edt_taf2_Pardakht, name, id, QStringLiteral(" - "), true,
                                 QString(), code);
    // The code starts as the box text, so an unchanged code with id 0 means nothing was picked.
    if (code == edt_taf2_Pardakht && id == 0)
        return;
    edt_taf2_Pardakht = code;
    // Stored before the Exit handler because that handler looks the code up only when a recipient
    // is entered; without one, the picked id stays.
    own_->tafRecipientPerson = id;
    TafPerson = name;
    edt_taf2_PardakhtExit();
}

void TCheckque_Pardakhti_SetUpdate_frm::edtMoeinPardakhtExit()
{
    TCheckque_Pardakhti &c = *own_;
    // The answer is the name of the box that needs attention, or empty when there is none; if it
    // is the recipient box, the recipient's name is cleared too.
    const QString box = VoucherAccounts::chequeSubsidiaryExit(*this, c.idKolRecipientPerson, c.idMoeinRecipientPerson, true);
    if (box == QStringLiteral("edt_Code_pardakht"))
        lbl_name_pardakht.clear();
    if (!box.isEmpty())
        focused = box;
}

// The outcome is returned as well as acted on, so validateAndFill can run the same test again when
// saving.
bool TCheckque_Pardakhti_SetUpdate_frm::edt_Issue_DateExit()
{
    if (TDateChecks::test_date(edt_Issue_Date, IsAvalDoreh ? 0 : 1, true))
        return true;
    focused = QStringLiteral("edt_Issue_Date");
    return false;
}

bool TCheckque_Pardakhti_SetUpdate_frm::edt_Due_DateExit()
{
    if (TDateChecks::test_date(edt_Due_Date, 0, true))
        return true;
    focused = QStringLiteral("edt_Due_Date");
    return false;
}

// A text that is no amount stays as typed for the user to correct; validateAndFill reads it as
// zero and refuses it.
void TCheckque_Pardakhti_SetUpdate_frm::edt_checkMabExit()
{
    if (const auto m = Money::parse(edt_checkMab.trimmed()))
        edt_checkMab = pced::amountText(*m);
}

// An informal cheque cannot be entered as returned, so the choice goes back to issued and its box
// is closed. The flag also selects the status accounts, hence the refresh.
void TCheckque_Pardakhti_SetUpdate_frm::Ch_isInformalClick()
{
    if (Ch_isInformal)
        cmb_status_check = 0;
    setEnabled(QStringLiteral("cmb_status_check"), IsAvalDoreh && !Ch_isInformal);
    refreshStatusPanel();
}

void TCheckque_Pardakhti_SetUpdate_frm::cmb_status_checkChange() { refreshStatusPanel(); }

// Compares with the idMoeenStatusCheck left by the last refreshStatusPanel, so that method must
// have set the id before this answer means anything.
bool TCheckque_Pardakhti_SetUpdate_frm::recipientLinkedToStatus() const
{
    QSqlDatabase db = connection();
    return AccountLookups::personGroupAdmitsMoein(db, int(pced::numberIn(edt_Code_pardakht)), idMoeenStatusCheck);
}

// Works out the accounts tied to the cheque's status and writes them to the panel and to own_.
// With the panel hidden or no cheque loaded it returns early and leaves the ids as they were.
void TCheckque_Pardakhti_SetUpdate_frm::refreshStatusPanel()
{
    if (!shown(pced::kStatusPanel) || !own_)
        return;
    TCheckque_Pardakhti &c = *own_;
    const TTHesabBazargani h = TAccountServices::GetCodeHesabdariWithTypeCode(Ch_isInformal ? 42 : 17);
    idkolStatusCheck = c.idkolStatusCheck = h.idkol;
    idMoeenStatusCheck = c.idMoeenStatusCheck = h.idMoein;
    QSqlDatabase db = connection();
    // The ids are internal keys; the user is shown the codes that these two tables hold for them.
    edt_kol_status_check = SqlRun::scalar(db, QStringLiteral("SELECT cod FROM ko WHERE code = ?"), {idkolStatusCheck}).toString();
    edt_Moeen_status_check = SqlRun::scalar(db, QStringLiteral("SELECT como FROM moe WHERE code = ?"), {idMoeenStatusCheck}).toString();
    edt_Taf1_status_check.clear();
    edt_Taf2_status_check.clear();
    int detailId = 0, detail2Id = 0;
    const qint64 recipient = pced::numberIn(edt_Code_pardakht);
    // Detail accounts apply to a person whose group is linked to the status account; an expense or
    // an unlinked person gets none.
    if (recipient != 0 && shown(pced::kRecipientPanel) && !isExpenseCheque() && recipientLinkedToStatus()) {
        // The box shows the person's code while the cheque stores codetaf: for recipient 120 with
        // codetaf 305 the user sees 120 and idTafStatusCheck becomes 305.
        edt_Taf1_status_check = QString::number(recipient);
        detailId = SqlRun::scalar(db, QStringLiteral("SELECT codetaf FROM name_mo WHERE code = ?"), {recipient}).toInt();
        if (pced::numberIn(edt_taf2_Pardakht) != 0) {
            edt_Taf2_status_check = edt_taf2_Pardakht.trimmed();
            detail2Id = c.tafRecipientPerson;
        }
    }
    // Written even when 0, so that changing to an unlinked recipient removes the earlier one's
    // detail ids.
    c.idTafStatusCheck = detailId;
    c.idTaf2StatusCheck = detail2Id;
    QString text;
    TAccountServices::FindKolMeinTafTaf2(idkolStatusCheck, idMoeenStatusCheck, detailId, detail2Id, text);
    lbl_des_coding_status_check = text;
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_PersonClick()
{
    if (!enabled(QStringLiteral("btn_Person")) || !shown(pced::kRecipientPanel))
        return;
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::Person, .search = edt_Code_pardakht, .options = {{QStringLiteral("test_show"), 11111}}});
    if (!row.chosen || row.code.toInt() < 1)
        return;
    edt_Code_pardakht = row.code;
    // The picked code goes through the same check as a typed one. If the box is empty afterwards,
    // the code was refused and the picker's name is not shown.
    edt_Code_pardakhtExit();
    if (!edt_Code_pardakht.isEmpty())
        lbl_name_pardakht = row.name;
    focused = shown(pced::kDetail2) ? pced::kDetail2 : QStringLiteral("edt_CodeBank");
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_select_bankClick()
{
    if (!enabled(QStringLiteral("btn_select_bank")))
        return;
    const PickedRow row = Pickers::choose({.kind = PickKind::Bank, .callerCode = 11111});
    if (row.chosen) {
        // Also replaces the cheque number and series when the bank lookup finds a leaf to propose.
        edt_CodeBank = row.code;
        edt_CodeBankExit();
    }
    focused = QStringLiteral("edt_CodeBank");
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_CheckBookClick()
{
    if (!enabled(QStringLiteral("btn_CheckBook")) || !IsFromCheckBook)
        return;
    // The cheque-book list in pick mode, as registered; without it there is nothing to pick from.
    // The outputs are properties of the list (of its controller when it is a document).
    int bank = 0;
    QString number, series;
    // The outputs are copied into locals inside the callback, where the list object is at hand. A
    // negative bank code is passed as 0.
    const int result = FormRegistry::runRegistered(
        pced::kChequeBookList,
        {{QStringLiteral("isForSelect"), QStringLiteral("1")},
         {QStringLiteral("idBankForSelect"), QString::number(qMax<qint64>(0, pced::numberIn(edt_CodeBank)))},
         {QStringLiteral("CheckNumberForSelect"), edt_checkNumber.trimmed()}},
        [&](QObject &list) {
            bank = list.property("idBankForSelect").toInt();
            number = list.property("CheckNumberForSelect").toString();
            series = list.property("SerinumberForSelect").toString();
        });
    // A pick counts only with result 1, a bank and a number; otherwise the boxes stay as they are.
    if (result != 1 || bank <= 0 || number.isEmpty())
        return;
    edt_CodeBank = QString::number(bank);
    // Called before the number and series are set, because it may put the bank's proposed leaf in
    // those boxes and would overwrite the user's pick.
    edt_CodeBankExit();
    edt_checkNumber = number;
    edt_SeriesNumber = series;
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_select_CodeHesabClick()
{
    // Requested before the picker opens, so focus comes back here after a cancel too; the check at
    // the end can still send it elsewhere.
    focused = QStringLiteral("edtKol_pardakht");
    const PickedRow row = Pickers::choose({.kind = PickKind::Account,
                                           .callerCode = 10,
                                           .options = {{QStringLiteral("show_test1"), 10},
                                                       {QStringLiteral("LocateCodeKol"), int(pced::numberIn(edtKol_pardakht))},
                                                       {QStringLiteral("details"), false}}});
    if (!row.chosen || row.row.value(QStringLiteral("codemoein")).toString().isEmpty())
        return;
    edtKol_pardakht = row.row.value(QStringLiteral("codekol")).toString();
    edtMoeinPardakht = row.row.value(QStringLiteral("codemoein")).toString();
    lbMoeinName = row.row.value(QStringLiteral("namemoein")).toString();
    // The ids go onto the cheque before the Exit handler, which takes them as its input.
    own_->idMoeinRecipientPerson = row.row.value(QStringLiteral("idmoein")).toInt();
    own_->idKolRecipientPerson = row.row.value(QStringLiteral("idkol")).toInt();
    edtMoeinPardakhtExit();
}

// Looks up the typed number, series and bank among the stored cheques and decides whether the
// cheque may use that leaf. When a blank leaf or the original of a reissue is accepted, own_ is
// replaced by the found object, so references to the old *own_ become invalid.
bool TCheckque_Pardakhti_SetUpdate_frm::checkLeaf()
{
    TCheckque_Pardakhti &c = *own_;
    QSqlDatabase db = connection();
    auto found = TCheckque_Pardakhti::FindCheckWithChecknumberAndSeriCheck(
        numtext::normalize(edt_checkNumber.trimmed()), numtext::normalize(edt_SeriesNumber.trimmed()), int(pced::numberIn(edt_CodeBank)), Id_Check > 0 ? c.idCheckAgian : 0, db);
    if (!found) {
        // With no stored leaf, a cheque marked as coming from a cheque book is refused, unless it
        // already held a leaf that is now being given up.
        if (IsFromCheckBook && c.idCheckBook == 0)
            return refuse(QStringLiteral("چک در دسته چک بانک قرار ندارد. "), QStringLiteral("edt_checkNumber"));
        // A leaf taken in an earlier attempt, its number since changed: a cheque of its own.
        if (c.idCheckBook > 0) {
            c.id = 0;
            c.idCheckBook = 0;
        }
        return true;
    }
    if (found->IsError)
        return refuse(found->ErrorMessage, QStringLiteral("edt_checkNumber"));
    // Finding the very cheque being edited changes nothing, so own_ is kept.
    const bool edited = Id_Check > 0 && found->id == Id_Check;
    const bool reissued = Id_CheckAgain > 0 && found->id == Id_CheckAgain;
    if (edited)
        return true;
    // A leaf must still be blank, except for the original of a reissue, which has naturally been
    // issued already.
    if (!reissued && found->statusCurrentCheckque != FTCheckPar_NotIssued)
        return refuse(QStringLiteral("چک خام نیست."), QStringLiteral("edt_checkNumber"));
    // The reverse mismatch: the number lies in a cheque book although the user did not mark it so.
    if (!IsFromCheckBook && !reissued)
        return refuse(QStringLiteral("چک در دسته چک بانک قرار دارد. "), QStringLiteral("edt_checkNumber"));
    // The found original replaces own_ below, so it needs the same change into a new cheque that
    // FormShow made on the loaded one.
    if (Id_CheckAgain > 0 && Id_Check == 0) {
        found->id = 0;
        found->idCheckAgian = Id_CheckAgain;
        found->idSanadForeignKey = 0;
    }
    // The handlers write these ids straight into own_, so they must be carried across; the fields
    // kept in boxes are copied later by validateAndFill. CodeRecipientHazen matters at once, since
    // isExpenseCheque reads it from the new object.
    found->idMoeinRecipientPerson = c.idMoeinRecipientPerson;
    found->idKolRecipientPerson = c.idKolRecipientPerson;
    found->tafRecipientPerson = c.tafRecipientPerson;
    found->CodeRecipientHazen = c.CodeRecipientHazen;
    found->idkolStatusCheck = c.idkolStatusCheck;
    found->idMoeenStatusCheck = c.idMoeenStatusCheck;
    found->idTafStatusCheck = c.idTafStatusCheck;
    found->idTaf2StatusCheck = c.idTaf2StatusCheck;
    // Frees the object behind c, so c must not be used from here on.
    own_.reset(found.release());
    Checkque_pardakhtiObject = own_.get();
    return true;
}

// Checks the boxes in turn and stops at the first refusal, then settles the leaf, and only after
// that copies the boxes into own_. The cheque's own check comes last because it needs the finished
// object.
bool TCheckque_Pardakhti_SetUpdate_frm::validateAndFill()
{
    const bool recipientPanel = shown(pced::kRecipientPanel);
    const qint64 recipient = pced::numberIn(edt_Code_pardakht);
    if (recipientPanel && recipient == 0)
        return refuse(QStringLiteral("دریافت کننده را مشخص کنید"), QStringLiteral("edt_Code_pardakht"));
    if (!edt_Issue_DateExit() || !edt_Due_DateExit())
        return false;
    const qint64 bank = pced::numberIn(edt_CodeBank);
    // The upper limit protects the int conversions of the bank code that follow.
    if (bank <= 0 || bank > std::numeric_limits<int>::max())
        return refuse(QStringLiteral("بانک را مشخص کنید"), QStringLiteral("edt_CodeBank"));
    if (!BankCodeValid(int(bank)))
        return refuse(QStringLiteral("بانكي با اين كد وجود ندارد"), QStringLiteral("edt_CodeBank"));
    // A number with letters in it is no number.
    if (edt_checkNumber.trimmed().isEmpty() || !pced::digitsOnly(edt_checkNumber))
        return refuse(QStringLiteral("شماره چک را مشخص کنید"), QStringLiteral("edt_checkNumber"));
    // The series is demanded only while its box is open; a locked one may be empty, since the user
    // could not fill it.
    if (enabled(QStringLiteral("edt_SeriesNumber")) && (edt_SeriesNumber.trimmed().isEmpty() || !pced::digitsOnly(edt_SeriesNumber)))
        return refuse(QStringLiteral("شماره سری چک را مشخص کنید"), QStringLiteral("edt_SeriesNumber"));
    // An unreadable amount counts as zero, so it gets the same refusal as a missing or negative
    // one.
    const Money amount = Money::parse(edt_checkMab.trimmed()).value_or(Money{});
    if (amount <= Money{})
        return refuse(QStringLiteral("مبلغ چک را مشخص کنید"), QStringLiteral("edt_checkMab"));
    // An empty number passes, because digitsOnly accepts empty text; only other characters are
    // refused.
    if (!pced::digitsOnly(edt_SaiadNumber))
        return refuse(QStringLiteral("لطفا شناسه صیاد را وارد کنيد"), QStringLiteral("edt_SaiadNumber"));
    if (!pced::digitsOnly(edt_BackNumber))
        return refuse(QStringLiteral("لطفا پشت نمره را وارد کنيد"), QStringLiteral("edt_BackNumber"));
    // The dates are compared as text, which follows the calendar as long as both are zero-padded
    // year/month/day: "1402/12/29" sorts before "1403/01/01". An issue date equal to the fiscal
    // start is accepted.
    if (IsAvalDoreh && edt_Issue_Date.trimmed() > session().FiscalStartDate)
        return refuse(QStringLiteral("ثبت تاریخ صدور بزرگتر از تاریخ شروع سال مالی مجاز نمی باشد."), QStringLiteral("edt_Issue_Date"));
    if (shown(pced::kStatusPanel) && recipientPanel && recipient > 0 && !isExpenseCheque() && !recipientLinkedToStatus()) {
        tell(QStringLiteral("ارتباط بین معین و گروه شخص وجود ندارد."), 1);
        // With no status account set there is nothing to link the person's group to, so the links
        // editor is not offered.
        if (idkolStatusCheck <= 0) {
            tell(QStringLiteral("ابتدا کدینگ پیش فرض را انتخاب کنید"), 2);
            return false;
        }
        // The links editor, once registered, lets the user add the missing link and save again.
        if (FormRegistry::openModal(QStringLiteral("TFrm_Rtion_Gtaf_Moe"), {{QStringLiteral("CodeFromMoin"), QString::number(idMoeenStatusCheck)}}) >= 0)
            refreshStatusPanel();
        return false;
    }
    if (!checkLeaf())
        return false;
    // Taken only now, because checkLeaf may have replaced the object behind own_.
    TCheckque_Pardakhti &c = *own_;
    c.isAvalDoreh = IsAvalDoreh;
    c.checkNumber = numtext::normalize(edt_checkNumber.trimmed());
    c.isInformal = Ch_isInformal;
    c.seriesNumber = numtext::normalize(edt_SeriesNumber.trimmed());
    c.dueDate = edt_Due_Date.trimmed();
    c.issueDate = edt_Issue_Date.trimmed();
    c.idBank = int(bank);
    c.bankName = edt_BankName;
    c.shobeName = edt_ShobeName;
    c.accountNumber = edt_AccountNumber;
    c.MabCheck = amount;
    c.saiadNumber = numtext::normalize(edt_SaiadNumber.trimmed());
    c.description = edt_description.trimmed();
    c.backNumber = numtext::normalize(edt_BackNumber.trimmed());
    // An expense recipient stays an expense: its code is never taken for a person's.
    if (isExpenseCheque()) {
        c.CodeRecipientHazen = int(recipient);
        c.codeRecipientPerson = 0;
    } else {
        c.codeRecipientPerson = int(recipient);
    }
    // Only an opening cheque can start as returned: IsAvalDoreh with index 1 gives the returned
    // pair, and anything else gives the issued pair.
    const bool returned = IsAvalDoreh && cmb_status_check == 1;
    c.statusCurrentCheckque = returned ? FTCheckPar_Returned : FTCheckPar_Issued;
    c.StatusInitailCheckque = returned ? FTCheckPar_Returned_Initail : FTCheckPar_Issued_Initail;
    // Overrides the current status and leaves the initial one. It precedes the status texts, so
    // they describe the final values.
    if (Ch_isInformal)
        c.statusCurrentCheckque = FTCheckPar_Issued_InFormalCheckqueStatus;
    c.statusCurrentCheckqueString = currentStatusText(c.statusCurrentCheckque);
    c.StatusInitailCheckqueString = initialStatusText(c.StatusInitailCheckque);
    if (!c.IsCheckIsValid())
        return refuse(c.ErrorMessage, QString());
    return true;
}

// Saves the cheque, its audit entry and, if the leaf was changed, the removal of the old cheque as
// one unit. On failure own_ returns to its state before the attempt and the editor stays open.
bool TCheckque_Pardakhti_SetUpdate_frm::saveStandalone()
{
    QSqlDatabase db = connection();
    const bool editing = Id_Check > 0;
    // checkLeaf may have put another object in own_. Editing cheque 40 and choosing blank leaf 57
    // leaves own_->id at 57, so 40 is deleted and 57 saved.
    const bool swapped = editing && own_->id != Id_Check;
    // What to go back to when the unit fails: the save may have given the object an id.
    std::unique_ptr<TCheckque_Pardakhti> before = own_->clone();
    QString failure;
    {
        // The block ends the transaction before the failure is told to the user.
        Transaction work(db);
        if (!work.began()) {
            failure = QStringLiteral("ثبت اطلاعات انجام نشد");
        } else if (swapped) {
            // The edited cheque gives way to the leaf that replaces it, in the same unit as its save.
            TCheckque_Pardakhti replaced(Id_Check, db);
            if (replaced.IsError || !replaced.DeleteCheck())
                failure = replaced.ErrorMessage.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : replaced.ErrorMessage;
        }
        // Later steps run only while failure is empty, so the message kept is that of the first
        // step that failed.
        if (failure.isEmpty() && !own_->SaveCheck())
            failure = own_->ErrorMessage.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : own_->ErrorMessage;
        if (failure.isEmpty()) {
            // The audit entry is made inside the transaction, so it is undone together with the
            // cheque. It comes after SaveCheck because it needs the saved id; its text has the
            // form status-series/number, for example with series 12 and number 345 ending in
            // "-12/345".
            TCheckque_Pardakhti &c = *own_;
            const QString text = (editing ? c.statusCurrentCheckqueString : c.StatusInitailCheckqueString) + QStringLiteral("-")
                + c.seriesNumber + QStringLiteral("/") + c.checkNumber;
            if (!TdataAudit::DaysEventOn(db, editing ? 443 : 442, int(c.id), text) || !work.commit())
                failure = QStringLiteral("ثبت اطلاعات انجام نشد");
        }
        if (!failure.isEmpty())
            work.rollback();
    }
    if (!failure.isEmpty()) {
        // Puts the copy back and renews the raw pointer, which would otherwise refer to the freed
        // object.
        own_ = std::move(before);
        Checkque_pardakhtiObject = own_.get();
        tell(failure, 1);
        return false;
    }
    // Done only for a swap, the case in which a row was deleted, and only after the commit has
    // succeeded.
    if (swapped) {
        Identity::moveBackToMaximum(db, QStringLiteral("checkque_pardakhti_resid"), QStringLiteral("idresid"));
        Identity::moveBackToMaximum(db, QStringLiteral("checkque_pardakhti"), QStringLiteral("id"));
    }
    // From now on a further save of this editor counts as an edit of the stored cheque.
    Id_Check = own_->id;
    return true;
}

void TCheckque_Pardakhti_SetUpdate_frm::btn_saveClick()
{
    // The state is tested here too, so a call that does not come from the button cannot save a
    // cheque open for viewing.
    if (IsForView || !enabled(QStringLiteral("btn_save")) || !own_)
        return;
    const bool writes = modeRow(mode()).writes;
    // A read-only fiscal year blocks just the modes that write; an embedded editor stores nothing
    // itself.
    if (writes && session().FiscalYearReadOnly)
        return;
    if (!validateAndFill())
        return;
    // The filled cheque stays in own_, and result 1 lets takeCheque release it to the document.
    if (!writes) {
        ModalResult = 1;
        return;
    }
    if (saveStandalone())
        ModalResult = 1;
}

// Any result other than 1 counts as a cancel for takeCheque and EditDocumentCheque.
void TCheckque_Pardakhti_SetUpdate_frm::btn_closeClick() { ModalResult = 2; }

// Returns 1 when the caller's cheque was replaced by the edited one, and 0 when the editor was
// left without saving. In the latter case an existing cheque is unchanged, since the editor works
// on a clone, but a null pointer will have become a blank cheque.
int EditDocumentCheque(TDocumentController &asker, std::unique_ptr<TCheckque_Pardakhti> &cheque,
                       const TCheckque_PardakhtiList *documentCheques, ChequeEditorHost host)
{
    if (!cheque)
        cheque = std::make_unique<TCheckque_Pardakhti>();
    TCheckque_Pardakhti_SetUpdate_frm editor;
    editor.IsFromPardakht = host == ChequeEditorHost::PaymentVoucher;
    editor.isFromFactoKharid = host == ChequeEditorHost::PurchasePayment;
    // Lent, not handed over: the caller's unique_ptr keeps ownership while FormShow clones the
    // object.
    editor.Checkque_pardakhtiObject = cheque.get();
    // An id above 0 selects the embedded edit mode; 0 selects embedded new.
    editor.Id_Check = cheque->id;
    editor.Checkque_PardakhtiObjectListForCheckRepeated = documentCheques;
    // The view prepares the editor as it is made; one that closed then is not shown.
    asker.openSub(QStringLiteral("TCheckque_Pardakhti_SetUpdate_frm"), editor);
    if (editor.ModalResult != 1)
        return 0;
    // Assigning the edited copy frees the cheque the caller had, so earlier raw pointers to it are
    // no longer valid.
    cheque = editor.takeCheque();
    return 1;
}
