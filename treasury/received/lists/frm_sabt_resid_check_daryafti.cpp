/*
 * Runs one receipt over a set of received cheques: opening, editing, checking and saving it.
 * FormShow loads or starts the receipt, moves its cheques and fees into the form's own lists, and
 * sets up the controls by receipt kind. Every change to the cheques ends in RefreshResidCheckList,
 * which rebuilds the id list, the average due date and both grids. The code field is resolved by
 * edt_CodeBesExit, whichever way it was filled. btn_saveClick checks the dates, lends the lists to
 * the receipt object for the save and takes them back afterwards.
 */
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Clock.h"
#include "core/db/SettingCodes.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

// Set by openReceipt to the form it runs; as a QPointer it turns null by itself when that form is
// deleted.
QPointer<Tfrm_sabt_resid_check_daryafti> frm_sabt_resid_check_daryafti;

namespace {

using RK = TResidCeckque_daryafti;

// Control names serve as the keys of setShown, setEnabled and shown, so a changed spelling here
// would silently address another control.
constexpr const char *kTargetPanel = "pbl_ToBankAndCash";
constexpr const char *kAccountPanel = "pnl_hesabdari";
constexpr const char *kFeeGrid = "DBGridkarmozd";
// Label for a cash receipt with no box code: FormShow and edt_CodeBesExit put it in name_Bes_lbl
// when the code counts as 0.
const QString kDefaultCash = QStringLiteral("صندوق پیش فرض");

// The kinds are compared by their integer value, the same numbers the switch statements below use.
// Renumbering the enum would therefore change which branch a receipt takes.
bool isKind(RK k, std::initializer_list<int> kinds)
{
    for (int n : kinds)
        if (int(k) == n)
            return true;
    return false;
}

}

// Both settings are taken here because FormShow and applyAccountPanelRule read them later to
// decide what is shown and enabled.
Tfrm_sabt_resid_check_daryafti::Tfrm_sabt_resid_check_daryafti(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting385AccountPanels, kSetting407SeveralCashBoxes});
}

Tfrm_sabt_resid_check_daryafti::~Tfrm_sabt_resid_check_daryafti() = default;

// The result is false in every case, so a check can end with "return refuse(...)". The focus moves
// only when a control is named; otherwise it stays where the caller put it.
bool Tfrm_sabt_resid_check_daryafti::refuse(const QString &message, const QString &control)
{
    // A read-only year refuses with no text: nothing to show.
    if (!message.isEmpty())
        tell(message, 1);
    if (!control.isEmpty())
        focused = control;
    return false;
}

// Blank, non-numeric and "0" all give 0, which the callers take as "no code entered". For example
// " 15 " gives 15 and "15a" gives 0.
qint64 Tfrm_sabt_resid_check_daryafti::codeValue() const
{
    bool ok = false;
    const qint64 v = edt_CodeBes.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Gives an empty name until FormShow has made the working table, which it does for one receipt
// kind. The callers test for the empty name before they build SQL with it.
QString Tfrm_sabt_resid_check_daryafti::karmozdTable() const
{
    const WorkingTable *t = existingTable(QStringLiteral("karmozdResid"));
    return t ? t->table() : QString();
}

// At opening, kinds 6 and 13 follow the setting alone and other kinds keep the panel as FormShow
// left it, hidden. Later calls are stricter: the setting must be on, the recipient must be a
// person (cbdaryaft 0) and the kind must be Ft_SpendResid, so switching to an expense hides the
// panel.
void Tfrm_sabt_resid_check_daryafti::applyAccountPanelRule(bool atOpening)
{
    if (atOpening) {
        if (isKind(ResidcheckquStatus, {6, 13}))
            setShown(kAccountPanel, settingOn(kSetting385AccountPanels));
        return;
    }
    setShown(kAccountPanel, settingOn(kSetting385AccountPanels) && cbdaryaft == 0 && ResidcheckquStatus == RK::Ft_SpendResid);
}

// The order matters: hide the optional controls, load the receipt, make the fee table, set the
// controls by kind, then refresh. RefreshResidCheckList comes last because it needs the date, the
// cheque list and the fee grid's visibility to be settled.
void Tfrm_sabt_resid_check_daryafti::FormShow()
{
    setShown(kAccountPanel, false);
    setShown(QStringLiteral("cbdaryaft"), false);
    setShown(QStringLiteral("edt_taf2"), false);
    // Does nothing while the account panel is hidden, so applyAccountPanelRule has to run before
    // it. The two codes must be filled before edtMoeinExit, since that call zeroes both ids and
    // finds them again from the codes.
    const auto showAccounts = [this](const TCheckque_daryafti_Resid &r) {
        if (!shown(kAccountPanel))
            return;
        idKolPerson = r.idKolPerson;
        idMoeinPerson = r.idmoeinPerson;
        edtKol = GeneralCodeOfMoein(idMoeinPerson);
        edtMoein = MoeinCodeOf(idMoeinPerson);
        edtMoeinExit();
    };
    if (Id_Resid != 0) {
        Checkque_daryafti_ResidObject = std::make_unique<TCheckque_daryafti_Resid>(Id_Resid, connection());
        TCheckque_daryafti_Resid &r = *Checkque_daryafti_ResidObject;
        if (r.IsError) {
            tell(r.ErrorMessage, 1);
            return;
        }
        ResidcheckquStatus = r.typeResid;
        // The form owns the cheques and fees while it is open. They are moved out of the receipt
        // and its emptied lists are reset, so no moved-from pointers stay behind; btn_saveClick
        // fills the lists again for the save.
        Checkque_daryaftiObjectResidList.clear();
        if (r.ListOfCheckques)
            for (auto &c : *r.ListOfCheckques)
                Checkque_daryaftiObjectResidList.push_back(std::move(c));
        karmozd_daryaftiObjectResidList.clear();
        if (r.ListOdkarmozd)
            for (auto &f : *r.ListOdkarmozd)
                karmozd_daryaftiObjectResidList.push_back(std::move(f));
        r.ListOfCheckques.reset();
        r.ListOdkarmozd.reset();
        edt_residNumber = QString::number(r.idResid);
        edt_Resid_Date = r.DateResid;
        edt_description = r.description;
        // A saved receipt of these kinds opens read-only even if the opener asked for editing.
        if (!IsForView && isKind(ResidcheckquStatus, {0, 1, 9, 11, 12, 13, 14}))
            IsForView = true;
        if (ResidcheckquStatus == RK::Ft_SendToBankResid)
            edt_CodeBes = QString::number(r.idBank);
        // cbdaryaft 0 means a person and 1 an expense. A person takes precedence if both ids are
        // set; with neither, the current choice stays.
        if (r.idPerson > 0)
            cbdaryaft = 0;
        else if (r.idHazen > 0)
            cbdaryaft = 1;
        if (ResidcheckquStatus == RK::Ft_SpendResid) {
            if (r.idPerson > 0) {
                edt_CodeBes = QString::number(r.idPerson);
                applyAccountPanelRule(true);
                showAccounts(r);
            }
            if (r.idHazen > 0)
                edt_CodeBes = QString::number(r.idHazen);
        }
        // One field shows whichever target the receipt has, and the later assignment wins. With
        // idPerson 12 and idBank 5 the field ends as "5"; an idCash of 3 would then replace it
        // with "3".
        if (isKind(ResidcheckquStatus, {0, 11, 12, 13}) && r.idPerson > 0) {
            if (ResidcheckquStatus == RK::Ft_AvalDoreh_SpendResid)
                applyAccountPanelRule(true);
            showAccounts(r);
            edt_CodeBes = QString::number(r.idPerson);
            if (r.idBank > 0)
                edt_CodeBes = QString::number(r.idBank);
        }
        if (r.idCash > 0)
            edt_CodeBes = QString::number(r.idCash);
        // The field shows the code meant for display, while objTaf2 keeps the id that fillByKind
        // writes back to the receipt.
        if (r.idTaf2 > 0) {
            edt_taf2 = QString::number(TAccountServices::GetTaf2CodeForShow(r.idTaf2));
            objTaf2 = r.idTaf2;
        }
    } else {
        Checkque_daryafti_ResidObject = std::make_unique<TCheckque_daryafti_Resid>(connection());
        edt_Resid_Date = solar::today();
        edt_residNumber = QStringLiteral("ثبت نشده");
    }

    // The fee table has to exist before the refresh at the end, because AddKarmozdRowOfCheck fills
    // it and returns at once without it.
    const bool fees = ResidcheckquStatus == RK::Ft_PasWithBankResid;
    setShown(kFeeGrid, fees);
    if (fees)
        workingTable(QStringLiteral("karmozdResid"),
                     QStringLiteral("idcheck bigint, namebanksandogh varchar(500), mabkarmozd numeric(19,4)"));
    setEnabled(kFeeGrid, !IsForView);
    for (const char *b : {"btn_AddCheck", "btn_save", "btn_RemoveCheck"})
        setEnabled(QString::fromLatin1(b), !IsForView);

    setShown(kTargetPanel, isKind(ResidcheckquStatus, {2, 3, 6}));
    name_Bes_lbl.clear();
    // When the setting is "0" the box cannot be chosen: the panel, its button and its field are
    // disabled and the default name is shown. Other values, a blank one included, leave them
    // enabled.
    if (ResidcheckquStatus == RK::Ft_PasWithCashResid) {
        const bool boxes = setting(kSetting407SeveralCashBoxes).trimmed() != QLatin1String("0");
        for (const char *c : {kTargetPanel, "btn_select_bank", "edt_CodeBes"})
            setEnabled(QString::fromLatin1(c), boxes);
        name_Bes_lbl = kDefaultCash;
    }
    applyAccountPanelRule(true);
    Caption = ChequeKinds::kindText(ResidcheckquStatus);

    // The target's caption, visibility and focus depend on the kind. edt_CodeBesExit is called so
    // that a loaded code gets its name through the same lookup as a typed one.
    switch (int(ResidcheckquStatus)) {
    case 2:
        setShown(kTargetPanel, true);
        lbl_name_Bestankari = QStringLiteral("کد بانک:");
        if (codeValue() > 0)
            edt_CodeBesExit();
        focused = QStringLiteral("edt_CodeBes");
        break;
    case 3:
        if (shown(kTargetPanel)) {
            lbl_name_Bestankari = QStringLiteral("کد صندوق:");
            if (codeValue() > 0)
                edt_CodeBesExit();
            if (enabled(QStringLiteral("edt_CodeBes")))
                focused = QStringLiteral("edt_CodeBes");
        }
        break;
    case 6:
        setShown(QStringLiteral("cbdaryaft"), true);
        applyAccountPanelRule(true);
        lbl_name_Bestankari.clear();
        if (codeValue() > 0)
            edt_CodeBesExit();
        // The second-level code appears only for users who have this kind of account switched on
        // for persons.
        if (CurrentUser.Taf2Person)
            setShown(QStringLiteral("edt_taf2"), true);
        if (edt_taf2.trimmed().toLongLong() > 0)
            edt_taf2Exit();
        focused = QStringLiteral("edt_CodeBes");
        break;
    // Kinds 11 and 13 show the target panel only when the loaded receipt names a bank or a person;
    // a new receipt has neither id to show.
    case 11:
        if (Checkque_daryafti_ResidObject->idBank > 0) {
            setShown(kTargetPanel, true);
            lbl_name_Bestankari = QStringLiteral("کد بانک:");
            edt_CodeBesExit();
        }
        break;
    case 13:
        if (Checkque_daryafti_ResidObject->idPerson > 0) {
            setShown(kTargetPanel, true);
            setShown(QStringLiteral("cbdaryaft"), true);
            applyAccountPanelRule(true);
            edt_CodeBesExit();
        }
        break;
    // No cheque can be added to this kind, so the receipt works with the cheques its opener handed
    // over.
    case 19:
        setShown(QStringLiteral("btn_AddCheck"), false);
        setEnabled(QStringLiteral("btn_AddCheck"), false);
        break;
    default: break;
    }
    setEnabled(QStringLiteral("edt_Resid_Date"), !IsForView);
    // Has to follow the switch, since kinds 11 and 13 show the panel there.
    if (IsForView && shown(kTargetPanel))
        setEnabled(kTargetPanel, false);
    RefreshResidCheckList();
}

// Everything derived from the cheque list and the receipt date is rebuilt here, so callers change
// the list or the date first and then call this. An empty list leaves the grid cleared and the
// average at 0.
void Tfrm_sabt_resid_check_daryafti::RefreshResidCheckList()
{
    lbl_rass_checkha = QStringLiteral("0");
    idChecksListInResid.clear();
    cheques_.clear();
    Money weighted, total;
    for (auto &c : Checkque_daryaftiObjectResidList) {
        idChecksListInResid += QString::number(c->idCheck) + QLatin1Char(',');
        // Each amount is weighted by the days between the receipt date and its due date. Cheques
        // of 100 at 10 days and 200 at 30 days give 7000 / 300 = 23.33, shown as 23 days.
        const int days = TdataCalendar::rozeOrZero(edt_Resid_Date, c->dueDate);
        weighted += c->mabCheck * days;
        total += c->mabCheck;
        AddKarmozdRowOfCheck(*c);
    }
    // With a total of zero the average stays 0 and the division is skipped. Otherwise the quotient
    // is rounded half up to a whole day.
    qint64 average = 0;
    if (total > Money())
        average = weighted.mulDiv(Money::fromWhole(1), total, Money::Rounding::HalfUp, 0).value_or(Money()).whole();
    QString equal = edt_Resid_Date;
    // If the date arithmetic throws, the text falls back to the receipt date itself, so a date
    // still being typed does not stop the refresh.
    try {
        equal = TdataCalendar::date_add(edt_Resid_Date, int(average));
    } catch (...) {
    }
    lbl_rass_checkha = QString::number(average) + QStringLiteral(" روز ") + QStringLiteral(" معادل با تاریخ ") + equal;
    // Cutting the last comma makes the text usable inside an array literal: "7,9," becomes "7,9"
    // and is passed as "{7,9}". The same text goes to the picker in btn_AddCheckClick.
    if (idChecksListInResid.endsWith(QLatin1Char(',')))
        idChecksListInResid.chop(1);
    // array_position keeps the rows in the order the cheques were added rather than in table
    // order, and the left join keeps a cheque whose payer is not found. The guard avoids a query
    // for an empty list.
    if (!idChecksListInResid.isEmpty()) {
        QSqlQuery q(connection());
        if (SqlRun::exec(q,
                         QStringLiteral("SELECT c.idcheck, coalesce(c.seriesnumber, '') || '/' || coalesce(c.checknumber, '') AS checkserinumber, "
                                        "c.duedate, coalesce(p.fname, '') || ' ' || coalesce(p.name, '') AS namepayingperson, c.mabcheck, "
                                        "c.bankname, c.shobename, c.accountnumber, c.getdate, c.saiadnumber, c.description, c.backnumber, "
                                        "coalesce(c.isavaldoreh, 0) AS isavaldoreh, c.statusinitialcheck, c.statusinitialstring, "
                                        "c.codepayingperson, c.tafpayingperson FROM checkque_daryafti c "
                                        "LEFT JOIN name_mo p ON p.code = c.codepayingperson "
                                        "WHERE c.idcheck = ANY (?::bigint[]) ORDER BY array_position(?::bigint[], c.idcheck)"),
                         {QLatin1Char('{') + idChecksListInResid + QLatin1Char('}'), QLatin1Char('{') + idChecksListInResid + QLatin1Char('}')}))
            cheques_.setQuery(std::move(q));
    }
    if (shown(kFeeGrid) && !karmozdTable().isEmpty()) {
        QSqlQuery q(connection());
        if (SqlRun::exec(q, QStringLiteral("SELECT idcheck, mabkarmozd, namebanksandogh FROM pg_temp.%1 ORDER BY idcheck").arg(karmozdTable())))
            fees_.setQuery(std::move(q));
    }
    emit rowsChanged();
}

// Called for each cheque on every refresh, so it must be repeatable. It gives a cheque its fee row
// once: from the form's fee list if an entry exists, otherwise as a zero fee at the bank of the
// cheque's preceding receipt.
void Tfrm_sabt_resid_check_daryafti::AddKarmozdRowOfCheck(const TCheckque_daryafti &cheque)
{
    if (!shown(kFeeGrid) || karmozdTable().isEmpty())
        return;
    const QString table = QStringLiteral("pg_temp.") + karmozdTable();
    TCheckque_daryafti_karmozd *fee = nullptr;
    for (auto &f : karmozd_daryaftiObjectResidList)
        if (f->idCheck == cheque.idCheck)
            fee = f.get();
    // An existing row is left alone; without this test each refresh would insert the cheque's fee
    // again.
    QSqlQuery q(connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT 1 FROM %1 WHERE idcheck = ?").arg(table), {cheque.idCheck}) && q.next())
        return;
    const auto insertRow = [&](const QString &bank, const Money &amount) {
        SqlRun::exec(q, QStringLiteral("INSERT INTO %1 (idcheck, namebanksandogh, mabkarmozd) VALUES (?, ?, ?::numeric)").arg(table),
                     {cheque.idCheck, bank, amount.toString()});
    };
    if (!fee) {
        TCheckque_daryafti lookup(cheque.idCheck, connection());
        // For a saved receipt the search starts before this very receipt, because the cheque's
        // last receipt could be this one. For a new receipt the cheque's last receipt is the
        // preceding one.
        const qint64 previous = Id_Resid != 0 ? TCheckque_daryafti_Resid::GetPreviousResidOfCheck(Id_Resid, cheque.idCheck, connection())
                                              : lookup.GetLastResidIdCheck();
        const auto before = TCheckque_daryafti_Resid::FindResid(previous, connection());
        // Without a preceding receipt that names a bank, no fee row is made. When there is one,
        // the grid row and the list entry are added together, since the grid reads the table and
        // the save uses the list.
        if (before && before->idBank > 0) {
            insertRow(before->GetNameBank(), Money());
            auto f = std::make_unique<TCheckque_daryafti_karmozd>(connection());
            f->idCheck = cheque.idCheck;
            f->idBank = before->idBank;
            karmozd_daryaftiObjectResidList.push_back(std::move(f));
        }
        return;
    }
    insertRow(fee->GetNameBank(), fee->mabKarmozd);
}

// Takes an amount typed in the fee grid. Commas are dropped, blank counts as 0 and halves go to
// the even number: "1,250.5" is stored as 1250 and "1,251.5" as 1252. Text that is no number
// returns false and changes nothing.
bool Tfrm_sabt_resid_check_daryafti::karmozdRowPosted(qint64 idCheck, const QString &amount)
{
    QString t = amount;
    t.remove(QLatin1Char(','));
    const auto parsed = Money::parse(t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed());
    if (!parsed)
        return false;
    const Money whole = parsed->roundHalfEven(0);
    for (auto &f : karmozd_daryaftiObjectResidList)
        if (f->idCheck == idCheck)
            f->mabKarmozd = whole;
    // The table is updated as well as the list entry, because the refresh does not rewrite a row
    // that already exists and the grid would go on showing the old fee.
    if (!karmozdTable().isEmpty()) {
        QSqlQuery q(connection());
        SqlRun::exec(q, QStringLiteral("UPDATE pg_temp.%1 SET mabkarmozd = ?::numeric WHERE idcheck = ?").arg(karmozdTable()),
                     {whole.toString(), idCheck});
    }
    RefreshResidCheckList();
    return true;
}

// The grid row and the list entry go together; an entry left in the list would be saved with the
// receipt for a cheque no longer on it.
void Tfrm_sabt_resid_check_daryafti::RemoveKarmozdOfCheck(qint64 idCheck)
{
    if (!shown(kFeeGrid) || karmozdTable().isEmpty())
        return;
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("DELETE FROM pg_temp.%1 WHERE idcheck = ?").arg(karmozdTable()), {idCheck});
    std::erase_if(karmozd_daryaftiObjectResidList, [idCheck](const auto &f) { return f->idCheck == idCheck; });
}

// The picker receives the ids already on the receipt and the set of cheque states that suits this
// kind. Its chosen cheques are moved into the form's list only when it closes with 1.
void Tfrm_sabt_resid_check_daryafti::btn_AddCheckClick()
{
    if (IsForView || !enabled(QStringLiteral("btn_AddCheck")))
        return;
    Tcheckque_daryafti_TeyDoreh_frm picker;
    picker.isForSelect = true;
    picker.ResidcheckquStatusSelected = ResidcheckquStatus;
    picker.Checkque_daryaftiObjectListNotSelected = idChecksListInResid;
    picker.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(ResidcheckquStatus);
    openSub(QStringLiteral("Tcheckque_daryafti_TeyDoreh_frm"), picker);
    if (picker.ModalResult != 1)
        return;
    for (auto &c : picker.Checkque_daryaftiObjectListSelected)
        Checkque_daryaftiObjectResidList.push_back(std::move(c));
    // The list now holds only moved-from pointers, so it is emptied before the picker goes out of
    // scope.
    picker.Checkque_daryaftiObjectListSelected.clear();
    RefreshResidCheckList();
}

// The selected row gives the cheque id, and the id finds the cheque in the form's list, so the two
// need not share positions. Any answer but 1 keeps the cheque.
void Tfrm_sabt_resid_check_daryafti::btn_RemoveCheckClick()
{
    if (IsForView || cheques_.rowCount() == 0 || selectedRow < 0 || selectedRow >= cheques_.rowCount())
        return;
    if (ask(QStringLiteral("از حذف كردن چک انتخاب شده مطمئن هستيد ؟"), 0, 2) != 1)
        return;
    const qint64 id = cheques_.record(selectedRow).value(QStringLiteral("idcheck")).toLongLong();
    auto it = std::find_if(Checkque_daryaftiObjectResidList.begin(), Checkque_daryaftiObjectResidList.end(),
                           [id](const auto &c) { return c->idCheck == id; });
    if (it == Checkque_daryaftiObjectResidList.end())
        return;
    // On a saved receipt a cheque may be taken off only while this receipt is its latest one. If
    // another operation followed, removing it would break the chain of the cheque's receipts.
    if (Id_Resid != 0 && (*it)->GetLastResidIdCheck() != Id_Resid) {
        refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."));
        return;
    }
    RemoveKarmozdOfCheck(id);
    Checkque_daryaftiObjectResidList.erase(it);
    selectedRow = 0;
    RefreshResidCheckList();
}

// Resolves the typed, picked or loaded code to a name by receipt kind. A code that is not found is
// refused and cleared, so a wrong one does not reach the save.
void Tfrm_sabt_resid_check_daryafti::edt_CodeBesExit()
{
    applyAccountPanelRule(false);
    name_Bes_lbl.clear();
    const qint64 code = codeValue();
    // A code of 0 is no error here: a cash receipt falls back to the default box name and the
    // other kinds keep an empty label. Where a target is required, fillByKind refuses it at save.
    if (code == 0) {
        if (ResidcheckquStatus == RK::Ft_PasWithCashResid)
            name_Bes_lbl = kDefaultCash;
        return;
    }
    QSqlQuery q(connection());
    switch (int(ResidcheckquStatus)) {
    case 2:
    case 11: {
        // The row must exist and the code must also pass BankCodeValid; failing either gives the
        // same refusal.
        if (SqlRun::exec(q, QStringLiteral("SELECT name, shobe, num_h FROM bank WHERE code = ?"), {code}) && q.next()
            && BankCodeValid(int(code))) {
            name_Bes_lbl = q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed() + QStringLiteral(" ش حساب ")
                           + q.value(2).toString().trimmed();
            return;
        }
        refuse(QStringLiteral("بانكي با اين كد وجود ندارد"), QStringLiteral("edt_CodeBes"));
        edt_CodeBes.clear();
        name_Bes_lbl.clear();
        return;
    }
    case 3: {
        QString name;
        int detail2 = TAccountServices::CofferExchenge(0, int(code), name, false);
        // A user bound to one cash box gets any other box treated as nonexistent. With DefCoffer
        // 4, a code that resolves to 6 is reset to 0 and refused below.
        if (CurrentUser.DefCofferAccess && detail2 != CurrentUser.DefCoffer) {
            detail2 = 0;
            name.clear();
        }
        if (detail2 == 0 && !edt_CodeBes.trimmed().isEmpty()) {
            refuse(QStringLiteral("کد صندوق وارد شده وجود ندارد"), QStringLiteral("edt_CodeBes"));
            edt_CodeBes.clear();
        }
        name_Bes_lbl = name;
        return;
    }
    case 6:
    case 13: {
        // Runs first so that TafPerson is up to date when the label is put together from
        // NamePerson and TafPerson below.
        edt_taf2Exit();
        if (cbdaryaft == 0) {
            if (!(SqlRun::exec(q, QStringLiteral("SELECT coalesce(fname, '') || ' ' || coalesce(name, '') FROM name_mo WHERE code = ?"), {code})
                  && q.next())) {
                refuse(QStringLiteral("شخصي با اين كد وجود ندارد"), QStringLiteral("edt_CodeBes"));
                NamePerson.clear();
                edt_CodeBes.clear();
                return;
            }
            NamePerson = q.value(0).toString();
            name_Bes_lbl = NamePerson + TafPerson;
            const QString person = QString::number(code);
            // With no account entered, the one found for this person fills both the visible codes
            // and the ids that are saved.
            if (edtMoein.trimmed().isEmpty() || edtMoein.trimmed() == QLatin1String("0")) {
                const TTMoein m = TAccountServices::GetCodeMoein(person, 0, 0);
                lbMoeinName = m.name;
                edtKol = m.codekol;
                edtMoein = m.CodeMoein;
                idMoeinPerson = m.idMoein;
                idKolPerson = m.idkol;
            } else {
                const TTMoein m = TAccountServices::GetCodeMoein(person, idMoeinPerson, idKolPerson);
                // An account already entered is replaced only when it does not exist for this
                // person and a different, nonzero one is offered. The user is told only if the
                // panel is visible; the ids are replaced in either case.
                if (!m.exist && m.idMoein != idMoeinPerson && m.idMoein != 0) {
                    if (shown(kAccountPanel))
                        tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
                    lbMoeinName = m.name;
                    edtKol = m.codekol;
                    edtMoein = m.CodeMoein;
                    idMoeinPerson = m.idMoein;
                    idKolPerson = m.idkol;
                }
            }
            return;
        }
        if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM hazen WHERE code = ?"), {code}) && q.next()) {
            NamePerson = q.value(0).toString().trimmed();
            name_Bes_lbl = NamePerson + TafPerson;
            return;
        }
        if (!edt_CodeBes.trimmed().isEmpty())
            refuse(QStringLiteral("هزينه اي با اين كد وجود ندارد"), QStringLiteral("edt_CodeBes"));
        edt_CodeBes.clear();
        NamePerson.clear();
        return;
    }
    default: return;
    }
}

// Nothing is tested until both the main code and a nonzero second-level number are present,
// because the number is checked against the chosen person or expense.
void Tfrm_sabt_resid_check_daryafti::edt_taf2Exit()
{
    bool ok = false;
    const qint64 code = edt_taf2.trimmed().toLongLong(&ok);
    if (edt_CodeBes.trimmed().isEmpty() || !ok || code == 0)
        return;
    TafPerson.clear();
    if (cbdaryaft == 0) {
        int id = 0;
        if (CheckDetail2Code(edt_taf2, edt_CodeBes, id, TafPerson)) {
            objTaf2 = id;
            name_Bes_lbl = NamePerson + TafPerson;
        } else {
            focused = QStringLiteral("edt_taf2");
        }
        return;
    }
    QSqlQuery q(connection());
    QString sql = QStringLiteral("SELECT t.codetaf2, t.sharh FROM taf2 t WHERE t.cotaf2 = ? AND t.codtaf NOT IN "
                                 "(SELECT code FROM taf WHERE como = 0 AND va = 7)");
    QVariantList values{code};
    // Unless the user may use second-level accounts freely (Taf2float), the number must also
    // belong to the expense's own codtaf.
    if (!CurrentUser.Taf2float) {
        sql += QStringLiteral(" AND t.codtaf = (SELECT codtaf FROM hazen WHERE code = ?)");
        values << codeValue();
    }
    const bool found = SqlRun::exec(q, sql, values) && q.next() && q.value(0).toInt() != 0;
    if (!found && !edt_taf2.trimmed().isEmpty()) {
        refuse(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), QStringLiteral("edt_taf2"));
        edt_taf2.clear();
    }
    // A number that is not found clears both the name and the id, so the save does not keep the
    // account of an earlier entry.
    TafPerson = found ? QStringLiteral(" ") + q.value(1).toString().trimmed() : QString();
    objTaf2 = found ? q.value(0).toInt() : 0;
    name_Bes_lbl = NamePerson + TafPerson;
}

// The ids are zeroed first and set again only for an account that is found, so after a blank or
// wrong code they stay 0. edt_CodeBesExit takes a blank or "0" code as the sign to fill in the
// person's account.
void Tfrm_sabt_resid_check_daryafti::edtMoeinExit()
{
    const TTMoein m = TAccountServices::GetNameMoein(edtKol, edtMoein);
    lbMoeinName = m.name;
    idMoeinPerson = idKolPerson = 0;
    if (edtMoein.trimmed().isEmpty() || edtMoein.trimmed() == QLatin1String("0"))
        return;
    if (m.idMoein == 0) {
        refuse(QStringLiteral("کد معين اشتباه است"), QStringLiteral("edtMoein"));
        return;
    }
    idMoeinPerson = m.idMoein;
    idKolPerson = m.idkol;
    // The account and the person are checked as a pair. When they do not go together, the account
    // stays and the person's code is cleared.
    if (!edt_CodeBes.trimmed().isEmpty() && idKolPerson > 0
        && !TAccountServices::checkMoein(QString::number(idMoeinPerson), edt_CodeBes.trimmed())) {
        refuse(QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست"), QStringLiteral("edt_CodeBes"));
        edt_CodeBes.clear();
    }
}

// Person and expense codes are separate number series, so a code typed for one must not carry over
// to the other. The account is cleared too, which lets the next person bring their own.
void Tfrm_sabt_resid_check_daryafti::cbdaryaftChange()
{
    applyAccountPanelRule(false);
    edtKol.clear();
    edtMoein.clear();
    idKolPerson = idMoeinPerson = 0;
    edt_CodeBes.clear();
    edt_CodeBesExit();
}

// The average in days and its equivalent date are counted from the receipt date, so both change
// with it. The date itself is tested at save.
void Tfrm_sabt_resid_check_daryafti::edt_Resid_DateExit() { RefreshResidCheckList(); }

// A picked code goes through edt_CodeBesExit like a typed one, so the same checks and label apply.
// The button works for kinds 2, 3 and 6 and does nothing in a receipt opened for viewing.
void Tfrm_sabt_resid_check_daryafti::btn_select_bankClick()
{
    if (IsForView)
        return;
    switch (int(ResidcheckquStatus)) {
    case 2: {
        const PickedRow picked = Pickers::choose({.kind = PickKind::Bank});
        if (picked.chosen) {
            edt_CodeBes = picked.code;
            edt_CodeBesExit();
            focused = QStringLiteral("edt_CodeBes");
        }
        return;
    }
    case 3: {
        QString name, code;
        int detail2 = 0;
        TDetail2Pickers::CofferFormShow(edt_CodeBes, name, detail2, code);
        edt_CodeBes = code;
        edt_CodeBesExit();
        return;
    }
    case 6: {
        // The picker works on line edits, so temporary ones carry the code in and out. The picked
        // name is dropped because edt_CodeBesExit looks it up again.
        QLineEdit code(edt_CodeBes);
        QLineEdit name;
        if (PickCodeWithLabel(cbdaryaft == 0 ? PickKind::Person : PickKind::Expense, &code, &name, QString())) {
            edt_CodeBes = code.text();
            edt_CodeBesExit();
        }
        return;
    }
    default: return;
    }
}

void Tfrm_sabt_resid_check_daryafti::btn_select_Taf2Click()
{
    if (!CurrentUser.Taf2Person) {
        tell(QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد"), 0);
        return;
    }
    // Without Taf2float the choice depends on the person or expense, so a blank code leaves
    // nothing to choose from.
    if (edt_CodeBes.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return;
    if (cbdaryaft == 0) {
        QString name, code;
        int id = objTaf2;
        TDetail2Pickers::Taf2FormShow(edt_CodeBes, edt_taf2, name, id, QStringLiteral(" - "), true, QString(), code);
        objTaf2 = id;
        TafPerson = name;
        edt_taf2 = code;
        edt_taf2Exit();
        return;
    }
    // The expense's own second-level accounts, as the typed number is tested.
    const PickedRow picked = Pickers::choose({.kind = PickKind::Detail2, .search = edt_taf2,
                                              .options = {{QStringLiteral("expense"), int(codeValue())},
                                                          {QStringLiteral("float"), CurrentUser.Taf2float}}});
    if (picked.chosen) {
        edt_taf2 = picked.code;
        edt_taf2Exit();
    }
}

// A row without a codemoein is ignored. edtMoeinExit then turns the two codes into ids and checks
// them against the person, as it does for typed codes.
void Tfrm_sabt_resid_check_daryafti::btn_select_moeenClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Account,
                                              .callerCode = 10,
                                              .options = {{QStringLiteral("show_test1"), 10},
                                                          {QStringLiteral("LocateCodeKol"), edtKol},
                                                          {QStringLiteral("details"), false}}});
    if (!picked.chosen || picked.row.value(QStringLiteral("codemoein")).toString().isEmpty())
        return;
    edtKol = picked.row.value(QStringLiteral("codekol")).toString();
    edtMoein = picked.row.value(QStringLiteral("codemoein")).toString();
    lbMoeinName = picked.row.value(QStringLiteral("namemoein")).toString();
    edtMoeinExit();
}

// Moves the grid selection to a cheque by its id; an id not in the grid leaves the selection
// unchanged.
void Tfrm_sabt_resid_check_daryafti::selectCheque(qint64 idCheck)
{
    for (int r = 0; r < cheques_.rowCount(); ++r)
        if (cheques_.record(r).value(QStringLiteral("idcheck")).toLongLong() == idCheck)
            selectedRow = r;
}

// Checks the receipt date against every cheque and stops at the first conflict, with that cheque
// selected. Dates are compared as text, which needs the year first and zero-padded parts:
// "1403/02/09" sorts before "1403/10/01", but "1403/2/9" would sort after it.
bool Tfrm_sabt_resid_check_daryafti::IsResidDateValid()
{
    const QString date = edt_Resid_Date.trimmed();
    for (auto &c : Checkque_daryaftiObjectResidList) {
        const auto fail = [&](const QString &message) {
            selectCheque(c->idCheck);
            return refuse(message);
        };
        if (c->getDate.trimmed() > date)
            return fail(QStringLiteral("ثبت تاریخ رسید کوچکتر از تاریخ دریافت مجاز نمی باشد.."));
        // For these kinds the receipt may fall on the due date or later, but not before it.
        if (isKind(ResidcheckquStatus, {3, 4, 5}) && c->dueDate.trimmed() > date)
            return fail(QStringLiteral("ثبت تاریخ رسید کوچکتر از تاریخ سررسید مجاز نمی باشد."));
        // A new receipt becomes the cheque's latest, so it may not be dated before the current
        // latest; the same day is accepted.
        if (Id_Resid == 0) {
            const auto latest = TCheckque_daryafti_Resid::FindResid(c->GetLastResidIdCheck(), connection());
            if (latest && latest->DateResid.trimmed() > date)
                return fail(QStringLiteral("تاریخ رسید با تاریخ عملیات های دیگر چک مغایرت دارد."));
        } else {
            // The neighbouring receipts are looked up with the stored date, since that marks the
            // receipt's present place in the cheque's history. The new date must stay between
            // them: with neighbours at 1403/02/01 and 1403/04/01, 1403/03/15 passes and 1403/04/02
            // is refused.
            const QString stored = Checkque_daryafti_ResidObject ? Checkque_daryafti_ResidObject->DateResid : date;
            const auto before = TCheckque_daryafti_Resid::FindResid(c->GetLastResidCheckBeforeResid(Id_Resid, stored), connection());
            const auto after = TCheckque_daryafti_Resid::FindResid(c->GetFirstResidCheckAfterResid(Id_Resid, stored), connection());
            if ((before && before->DateResid.trimmed() > date) || (after && after->DateResid.trimmed() < date))
                return fail(QStringLiteral("تاریخ رسید معتبر نمی باشد."));
        }
    }
    return true;
}

// Copies the target onto the receipt by kind and takes the cheques' new state from the table of
// kinds. Kinds 2 and 6 refuse a missing code, while 3, 5 and 7 accept 0.
bool Tfrm_sabt_resid_check_daryafti::fillByKind(TCheckque_daryafti_Resid &r)
{
    const int code = int(codeValue());
    r.typeResid = ResidcheckquStatus;
    r.statusCheck = ChequeKinds::kind(ResidcheckquStatus).stateAfter;
    switch (int(ResidcheckquStatus)) {
    case 2:
        if (code == 0)
            return refuse(QStringLiteral("بانک را مشخص کنید"), QStringLiteral("edt_CodeBes"));
        r.idBank = code;
        break;
    case 3:
    case 5:
    case 7: r.idCash = code; break;
    case 4:
        // The fees are moved, not copied, so the form's list is empty until btn_saveClick brings
        // them back.
        r.ListOdkarmozd.emplace();
        for (auto &f : karmozd_daryaftiObjectResidList)
            r.ListOdkarmozd->push_back(std::move(f));
        karmozd_daryaftiObjectResidList.clear();
        break;
    case 6:
        if (code == 0)
            return refuse(cbdaryaft == 0 ? QStringLiteral("شخص را مشخص کنید") : QStringLiteral("هزینه را مشخص کنید"),
                          QStringLiteral("edt_CodeBes"));
        // One of the two ids is set to 0, so changing a saved receipt from a person to an expense
        // does not leave the old person on it.
        r.idPerson = cbdaryaft == 0 ? code : 0;
        r.idHazen = cbdaryaft == 1 ? code : 0;
        r.idTaf2 = objTaf2;
        break;
    default: break;
    }
    return true;
}

// All checks come before the cheques are moved. fillByKind is the last of them because it may
// already move the fees: from there until the lists are handed back there must be no early return,
// or the form would lose them.
void Tfrm_sabt_resid_check_daryafti::btn_saveClick()
{
    if (IsForView || !enabled(QStringLiteral("btn_save")))
        return;
    if (!TDateChecks::test_date(edt_Resid_Date, 1, true)) {
        focused = QStringLiteral("edt_Resid_Date");
        return;
    }
    if (!IsResidDateValid())
        return;
    TCheckque_daryafti_Resid &r = *Checkque_daryafti_ResidObject;
    if (!fillByKind(r))
        return;
    r.DateResid = edt_Resid_Date.trimmed();
    r.userIdResid = CurrentUser.Code;
    r.timeResid = Clock::time().toString(QStringLiteral("hh:mm"));
    r.description = edt_description;
    r.idmoeinPerson = idMoeinPerson;
    r.idKolPerson = idKolPerson;
    r.ListOfCheckques.emplace();
    for (auto &c : Checkque_daryaftiObjectResidList)
        r.ListOfCheckques->push_back(std::move(c));
    Checkque_daryaftiObjectResidList.clear();
    // Kinds without fees get an empty list, because the loop after the save reads it whatever the
    // kind.
    if (!r.ListOdkarmozd)
        r.ListOdkarmozd.emplace();
    const bool saved = r.SaveResidCheck();
    // The lists come back to the form whatever the outcome.
    for (auto &c : *r.ListOfCheckques)
        Checkque_daryaftiObjectResidList.push_back(std::move(c));
    r.ListOfCheckques->clear();
    for (auto &f : *r.ListOdkarmozd)
        karmozd_daryaftiObjectResidList.push_back(std::move(f));
    r.ListOdkarmozd->clear();
    // On failure the form stays open with its cheques and fees in place and ModalResult is not
    // set, so the user can correct the entry and save again.
    if (!saved || r.IsError) {
        refuse(r.ErrorMessage);
        return;
    }
    // With the new number in place, the form treats the receipt as a saved one from here on.
    Id_Resid = r.idResid;
    ModalResult = 1;
}

namespace receivedforms {

// Takes over the cheques, runs the form until it closes and returns its ModalResult, which a
// successful save sets to 1. With a nonzero idResid, FormShow replaces the cheques handed in by
// those of the loaded receipt.
int openReceipt(TResidCeckque_daryafti kind, TCheckque_daryafti_List cheques, qint64 idResid, bool view)
{
    auto *form = new Tfrm_sabt_resid_check_daryafti;
    frm_sabt_resid_check_daryafti = form;
    form->ResidcheckquStatus = kind;
    form->Id_Resid = idResid;
    form->IsForView = view;
    form->Checkque_daryaftiObjectResidList = std::move(cheques);
    FormRegistry::runView(QStringLiteral("Tfrm_sabt_resid_check_daryafti"), *form);
    const int result = form->ModalResult;
    delete form;
    return result;
}

// Returns 1 only when the dialog closed with 1. savedId is written in either case, so the caller
// should look at the result before using the id; a null pointer is accepted.
int openChequeDialog(qint64 idCheck, qint64 idCheckAgain, qint64 *savedId)
{
    Tfrm_sabtCheckDaryafti dialog;
    dialog.Id_Check = idCheck;
    dialog.Id_CheckAgain = idCheckAgain;
    FormRegistry::runView(QStringLiteral("Tfrm_sabtCheckDaryafti"), dialog);
    if (savedId)
        *savedId = dialog.Id_Check;
    return dialog.ModalResult == 1 ? 1 : 0;
}

}
