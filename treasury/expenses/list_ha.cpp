/*
 * Drives the expense codes list, its editor panel and its use as a picker. As the text or picker
 * filter demands, applyFilter fills shown with positions in rows, and current is a position in
 * shown. Handlers that change data go through ExpenseStore, then reload and emit changed.
 * ExpensePickerMode has to be set before FormShow, since it decides there whether the list opens
 * narrowed to positive codes, and in BitBtn4Click how the chosen row reaches the caller.
 */
#include "treasury/expenses/list_ha.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ShowNotices.h"
#include "core/ui/Pickers.h"
#include "core/ui/SubsidiaryPick.h"
#include "core/values/NumberText.h"

QPointer<Tlist_ha> list_ha;

namespace {

// An empty text counts as digits, which lets the code filter be cleared. A sign or a space inside
// the text fails unless normalize has removed it.
bool digitsOnly(const QString &text)
{
    for (QChar ch : numtext::normalize(text))
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}
}

Tlist_ha::Tlist_ha(QObject *parent) : TDocumentController(parent) {}

// Both indexes are needed: current selects in shown, and shown selects in rows. The pointer dies
// with the next reload.
const ExpenseRow *Tlist_ha::currentRow() const
{
    return current >= 0 && current < shown.size() ? &rows[shown[current]] : nullptr;
}

int Tlist_ha::hazeCode() const
{
    const ExpenseRow *r = currentRow();
    return r ? r->code : 0;
}

QString Tlist_ha::hazeSharh() const
{
    const ExpenseRow *r = currentRow();
    return r ? r->sharh : QString();
}

// A code hidden by the filter is not found and leaves the selection as it was.
void Tlist_ha::selectCode(int code)
{
    for (int i = 0; i < shown.size(); ++i)
        if (rows[shown[i]].code == code)
            current = i;
    emit changed();
}

void Tlist_ha::reload()
{
    QString error;
    rows = ExpenseStore::list(connection(), &error);
    if (!error.isEmpty())
        tell(error, mtError);
    // shown still refers to the former rows at this point and has to be rebuilt at once.
    applyFilter();
}

void Tlist_ha::applyFilter()
{
    // The digits of the text joined in order; -20 when it holds none.
    QString digits;
    for (QChar ch : numtext::normalize(edt_filter))
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    // Nine digits always fit an int, while ten may not, so 1234567890 is looked up as 123456789.
    const int byDigits = digits.isEmpty() ? -20 : digits.left(9).toInt();
    shown.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const ExpenseRow &r = rows[i];
        bool keep = true;
        if (!edt_filter.isEmpty()) {
            const bool inSharh = r.sharh.contains(edt_filter, Qt::CaseInsensitive);
            // Either match is enough here. The text 12 keeps code 12 and any description
            // containing 12, but not code 120 on its code alone; a text such as "a1b2" also looks
            // for code 12.
            if (cb_filter == CodeAndSharh)
                keep = r.code == byDigits || inSharh;
            else if (cb_filter == ByCode)
                keep = QString::number(r.code) == numtext::normalize(edt_filter);
            else
                keep = inSharh;
        } else if (pickerFilter_) {
            // The picker condition holds only while no text is typed, and hides the rows with code
            // 0 or below.
            keep = r.code > 0;
        }
        if (keep)
            shown << i;
    }
    // An out-of-range position goes back to the first row, or to -1 when nothing is shown.
    if (current < 0 || current >= shown.size())
        current = shown.isEmpty() ? -1 : 0;
}

void Tlist_ha::FormShow()
{
    modalResult = 0;
    groups = CodeDetailAccount::groups(connection());
    // The second group is preset when there is one: three groups give 1, a single group gives 0,
    // none gives -1, which BitBtn3Click refuses.
    ComboBox1 = groups.size() > 1 ? 1 : int(groups.size()) - 1;
    canNew = Permissions::allowed(1234);
    canEdit = Permissions::allowed(1235);
    canDelete = Permissions::allowed(1236);
    // This flag works in reverse: a user who is allowed 1237 does not get the total.
    showTotal = !Permissions::allowed(1237);
    static const QList<int> picking{11111, 2, 5, 7, 8};
    // Only these callers start with the positive codes. It must be set before reload, which
    // applies it.
    pickerFilter_ = picking.contains(ExpensePickerMode);
    if (pickerFilter_)
        BitBtn4Enabled = true;
    panelShown = false;
    edt_filter.clear();
    // Clearing the position makes each show start on the first row.
    current = -1;
    reload();
    emit changed();
}

void Tlist_ha::setFilterField(int field)
{
    cb_filter = field;
    // A text typed for one field may not be valid for the next, such as letters under ByCode.
    edt_filter.clear();
    applyFilter();
    emit changed();
}

bool Tlist_ha::setFilterText(const QString &text)
{
    if (cb_filter == ByCode && !digitsOnly(text))
        return false;
    edt_filter = text;
    // Typing ends the picker condition for good: even after the text is emptied again, codes of 0
    // and below stay listed until the next FormShow. setFilterField does not touch it.
    pickerFilter_ = false;
    current = -1;
    applyFilter();
    emit changed();
    return true;
}

// code_edt, CodeMoin01 and accountLocked are not reset here; both callers set them after this
// call.
void Tlist_ha::openPanel()
{
    panelShown = true;
    Edit1.clear();
    edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    maliat_ch = false;
}

void Tlist_ha::new_1Click()
{
    if (!canNew || panelShown)
        return;
    va = 1;
    openPanel();
    // The next code is only a proposal in the panel; the save uses whatever code_edt holds by
    // then.
    code_edt = QString::number(ExpenseStore::nextCode(connection()));
    CodeMoin01 = 0;
    accountLocked = false;
    emit changed();
}

void Tlist_ha::BitBtn1Click()
{
    if (!canEdit || panelShown)
        return;
    const ExpenseRow *r = currentRow();
    if (!r)
        return;
    va = 0;
    if (r->code <= 0) {
        tell(ExpenseStore::kSystemEdit, mtError);
        return;
    }
    // The row is copied so that the panel is filled from stable values, whatever happens to rows.
    const ExpenseRow row = *r;
    accountLocked = CodeDetailAccount::usedInVouchers(connection(), row.codtaf);
    openPanel();
    // The old code is kept apart from code_edt, because the code itself may be changed in the
    // panel and the store must still know which record is meant.
    editedCode = row.code;
    Edit1 = row.sharh;
    code_edt = QString::number(row.code);
    CodeMoin01 = row.moe;
    maliat_ch = row.maliat;
    // If the account is not found, edtMoein keeps the 0 from openPanel and the save asks for an
    // account.
    if (CodeMoin01 != 0)
        if (const auto account = subsidiaryById(connection(), CodeMoin01)) {
            edtMoein = QString::number(account->number);
            lbMoeinName = account->name;
        }
    const int group = CodeDetailAccount::groupOf(connection(), 3, row.code);
    // A record with no group (0) falls back to the group with id 1. If that id is not in the list
    // either, the index stays -1 and the save is refused.
    ComboBox1 = -1;
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].id == (group != 0 ? group : 1))
            ComboBox1 = i;
    emit changed();
}

void Tlist_ha::btnMoeinClick()
{
    if (!panelShown || accountLocked)
        return;
    if (const auto account = pickSubsidiary(5)) {
        edtMoein = QString::number(account->number);
        lbMoeinName = account->name;
        // The id is what gets saved; the number and name above are for display.
        CodeMoin01 = account->id;
        emit changed();
    }
}

void Tlist_ha::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    if (edtMoein.trimmed().isEmpty() || edtMoein.trimmed() == QLatin1String("0")
        || lbMoeinName.trimmed() == QLatin1String("0") || CodeMoin01 < 1) {
        tell(ExpenseStore::kNoAccount, mtError);
        return;
    }
    // This also guards the groups index used for the save below.
    if (ComboBox1 < 0 || ComboBox1 >= groups.size()) {
        tell(ExpenseStore::kNoGroup, mtError);
        return;
    }
    if (Edit1.isEmpty()) {
        tell(ExpenseStore::kNoSharh, mtError);
        return;
    }
    // Testing the digits first keeps a minus sign out, so no negative code can be entered by hand.
    const std::optional<int> code = digitsOnly(code_edt) ? numtext::parseInt32(code_edt) : std::nullopt;
    if (!code) {
        tell(CodeDetailAccount::kWriteFailed, mtError);
        return;
    }
    const int group = CodeDetailAccount::groupByName(groups, groups[ComboBox1].name);
    // The last argument tells the store the kind of save: nothing for a new record, the former
    // code for an edit. An edit from 12 to 15 sends 15 in the entry and 12 here.
    const ServiceOutcome o = ExpenseStore::save(connection(), {*code, Edit1, maliat_ch, CodeMoin01, group},
                                                va == 1 ? std::nullopt : std::optional<int>(editedCode));
    showNotices(o);
    // On failure the panel stays open with the typed values.
    if (!o)
        return;
    // reload may send the selection back to the first row, so the position is saved and then
    // limited to the last row: position 5 with four rows left gives 3, and an empty list gives -1.
    const int position = current;
    panelShown = false;
    reload();
    current = std::min(position, int(shown.size()) - 1);
    BitBtn4Enabled = ExpensePickerMode != 8;
    emit changed();
}

void Tlist_ha::BitBtn2Click()
{
    panelShown = false;
    emit changed();
}

void Tlist_ha::del_1Click()
{
    if (session().FiscalYearReadOnly || !canDelete || panelShown)
        return;
    const ExpenseRow *r = currentRow();
    if (!r)
        return;
    // The code is taken out of the row before the question and the reload, after which the pointer
    // is no longer used.
    const int code = r->code;
    if (code <= 0) {
        tell(ExpenseStore::kSystemDelete, mtError);
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    showNotices(ExpenseStore::remove(connection(), code));
    // The list is read again whether or not the removal succeeded, so it shows what is stored.
    reload();
    emit changed();
}

bool Tlist_ha::BitBtn4Click()
{
    if (!BitBtn4Enabled || panelShown)
        return false;
    const ExpenseRow *r = currentRow();
    if (!r)
        return false;
    // Code 0 may be selected, though it can be neither edited nor deleted; only negative codes are
    // refused.
    if (r->code < 0) {
        tell(ExpenseStore::kNegative, mtWarning);
        return false;
    }
    const PickedRow row{.chosen = true, .code = QString::number(r->code), .name = r->sharh,
                        .row = {{QStringLiteral("code"), r->code}, {QStringLiteral("sharh"), r->sharh}}};
    modalResult = 1;
    // Mode 5 leaves the choice in codeh and nameh, mode 11111 reports 10 instead of 1, mode 1 just
    // closes, and the other modes receive the row through Pickers. finished comes last, so the
    // choice is in place when a listener runs.
    if (ExpensePickerMode == 5) {
        codeh = row.code;
        nameh = row.name;
        pickerFilter_ = false;
    } else if (ExpensePickerMode == 11111) {
        modalResult = 10;
    } else if (ExpensePickerMode != 1) {
        Pickers::deliver(ExpensePickerMode, row);
    }
    emit finished(modalResult);
    return true;
}

void Tlist_ha::FormClose()
{
    // An edit still open at this point is dropped unsaved.
    panelShown = false;
    if (ExpensePickerMode == 1)
        pickerFilter_ = false;
}
