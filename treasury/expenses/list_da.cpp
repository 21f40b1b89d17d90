/*
 * Drives the income codes list, its editor panel and its use as a picker for other forms. The
 * store's records sit in rows, shown holds the positions in rows that pass the search, and current
 * is a position in shown, so a selection is resolved in two steps. reload refills rows and
 * applySearch rebuilds the other two, while changed tells the view to redraw. show_test and codex
 * have to be set before FormShow, which derives the button states and the first search from them.
 */
#include "treasury/expenses/list_da.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ShowNotices.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/ui/SubsidiaryPick.h"
#include "core/values/NumberText.h"
#include "core/db/SettingCodes.h"
#include "core/db/FlagCodes.h"

#include <QDialog>

QPointer<Tlist_da> list_da;

Tlist_da::Tlist_da(QObject *parent) : TDocumentController(parent) {}

// With shown = {2, 5} and current = 1 this gives rows[5]. The pointer is good only until the next
// reload, so handlers copy what they need beyond that.
const IncomeRow *Tlist_da::currentRow() const
{
    return current >= 0 && current < shown.size() ? &rows[shown[current]] : nullptr;
}

// The result is 0 when nothing is selected, but a row may itself carry code 0, so test currentRow
// to tell the two apart.
int Tlist_da::l_darCode() const
{
    const IncomeRow *r = currentRow();
    return r ? r->code : 0;
}

QString Tlist_da::l_darSharh() const
{
    const IncomeRow *r = currentRow();
    return r ? r->sharh : QString();
}

// Only rows that pass the search can be found; for a hidden code the selection stays where it was.
// The signal goes out in both cases, so callers need not emit it again.
void Tlist_da::selectCode(int code)
{
    for (int i = 0; i < shown.size(); ++i)
        if (rows[shown[i]].code == code)
            current = i;
    emit changed();
}

void Tlist_da::reload()
{
    QString error;
    rows = IncomeStore::list(connection(), &error);
    if (!error.isEmpty())
        tell(error, mtError);
    // The positions in shown belong to the previous rows, so they must be rebuilt before anyone
    // reads a row through them.
    applySearch();
}

void Tlist_da::applySearch()
{
    shown.clear();
    // A search by code hides nothing: the full list stays and only the selection moves, further
    // down.
    const bool filtering = !Edit6.isEmpty() && ComboBox1 != ByCode;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &field = ComboBox1 == ByAbbreviation ? rows[i].ektesar : rows[i].sharh;
        if (!filtering || field.contains(Edit6, Qt::CaseInsensitive))
            shown << i;
    }
    // A position is kept here, not a code, so after a reload it may point at another record.
    // Callers that need the same record follow up with selectCode.
    if (current < 0 || current >= shown.size())
        current = shown.isEmpty() ? -1 : 0;
    // The whole code must match. With codes 0, 12, 15 and the text 15, three rows stay shown and
    // current becomes 2; the text 1 matches none and leaves the selection alone.
    if (ComboBox1 == ByCode && !Edit6.isEmpty())
        if (const auto code = numtext::parseInt32(Edit6))
            for (int i = 0; i < shown.size(); ++i)
                if (rows[shown[i]].code == *code)
                    current = i;
}

void Tlist_da::FormShow()
{
    modalResult = 0;
    groups = CodeDetailAccount::groups(connection());
    // The preset group is the fifth, or the last one if there are fewer: six groups give 4, three
    // give 2, none gives -1, which BitBtn3Click refuses.
    ComboBox2 = std::min(4, int(groups.size()) - 1);
    canNew = Permissions::allowed(kFlag1241IncomeListNew);
    canEdit = Permissions::allowed(kFlag1232IncomeListEdit);
    canDelete = Permissions::allowed(kFlag1233IncomeListDelete);
    takeSettings({kSetting693IncomeLevels});
    levelButtonShown = settingOn(kSetting693IncomeLevels) && Permissions::allowed(kFlag1536IncomeListShowLevelsComputed) && FormRegistry::isRegistered(kValueBandForm);
    showTax = Permissions::allowed(kFlag1442ToolsSystemTaxpayers);
    // Callers 0 and 1 only browse, so selecting is off for them.
    BitBtn4Enabled = show_test != 0 && show_test != 1;
    panelShown = false;
    current = -1;
    Edit6.clear();
    reload();
    // The initial text takes the normal route, so it is ignored if the search is by code and the
    // text is not a whole number.
    if (!codex.isEmpty())
        setSearchText(codex);
    emit changed();
}

void Tlist_da::setSearchField(int field)
{
    ComboBox1 = field;
    Edit6.clear();
    applySearch();
    emit changed();
}

bool Tlist_da::setSearchText(const QString &text)
{
    // Refusing leaves Edit6 and the selection untouched.
    if (ComboBox1 == ByCode && !IncomeStore::wholeNumber(text))
        return false;
    Edit6 = text;
    // Dropping the old position makes a new search start at its first row.
    current = -1;
    applySearch();
    emit changed();
    return true;
}

// Besides blanking the texts this opens the panel. CodeMoin01, editedCode and accountLocked are
// left to the callers.
void Tlist_da::clearPanel()
{
    edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    Edit1.clear();
    Edit2.clear();
    Edit3.clear();
    Edit4.clear();
    Edit5.clear();
    sstid_moadain.clear();
    sstt_moadain.clear();
    mu_moadain.clear();
    panelShown = true;
}

void Tlist_da::NEW_1Click()
{
    if (!canNew || panelShown)
        return;
    // va tells BitBtn3Click which kind of save this is: 1 for a new record, 0 for an edit.
    va = 1;
    editedCode = 0;
    accountLocked = false;
    CodeMoin01 = 0;
    clearPanel();
    emit changed();
}

void Tlist_da::BitBtn1Click()
{
    if (!canEdit || panelShown)
        return;
    const IncomeRow *r = currentRow();
    if (!r)
        return;
    va = 0;
    if (r->code == 0 || r->code == -1 || r->code == -3) {
        tell(IncomeStore::kSystemEdit, mtError);
        return;
    }
    const IncomeRow row = *r;
    // Once vouchers use the detail account, btnMoeinClick refuses to change the subsidiary
    // account.
    accountLocked = CodeDetailAccount::usedInVouchers(connection(), row.codtaf);
    clearPanel();
    Edit1 = row.sharh;
    Edit2 = QString::number(row.time);
    Edit3 = row.ektesar;
    Edit4 = row.gey1;
    Edit5 = row.gey2;
    maliat_ch = row.maliat;
    editedCode = row.code;
    CodeMoin01 = row.moe;
    // CodeMoin01 holds the account's id while the panel shows its number. If the lookup finds
    // nothing, edtMoein keeps the 0 from clearPanel, which BitBtn3Click rejects.
    if (CodeMoin01 != 0)
        if (const auto account = subsidiaryById(connection(), CodeMoin01)) {
            edtMoein = QString::number(account->number);
            lbMoeinName = account->name;
        }
    const int group = CodeDetailAccount::groupOf(connection(), 4, row.code);
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].id == group)
            ComboBox2 = i;
    if (showTax) {
        sstid_moadain = row.sstid_moadain;
        sstt_moadain = row.sstt_moadain;
        mu_moadain = row.mu_moadain;
    }
    emit changed();
}

void Tlist_da::btnMoeinClick()
{
    if (!panelShown || accountLocked)
        return;
    // If nothing is picked, the previous account stays in the panel.
    if (const auto account = pickSubsidiary(6)) {
        edtMoein = QString::number(account->number);
        lbMoeinName = account->name;
        CodeMoin01 = account->id;
        emit changed();
    }
}

void Tlist_da::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    // Text and id are both tested, since the id is what gets stored and the text is what the user
    // sees.
    if (edtMoein.trimmed().isEmpty() || edtMoein.trimmed() == QLatin1String("0") || CodeMoin01 < 1) {
        tell(IncomeStore::kNoAccount, mtError);
        return;
    }
    if (Edit1.isEmpty()) {
        tell(IncomeStore::kNoSharh, mtError);
        return;
    }
    // Time and the two prices are typed as text and must convert before anything is written. The
    // range test on ComboBox2 also guards the groups index used below.
    const auto time = IncomeStore::wholeNumber(Edit2);
    const auto gey1 = IncomeStore::wholeAmount(Edit4);
    const auto gey2 = IncomeStore::wholeAmount(Edit5);
    if (!time || !gey1 || !gey2 || ComboBox2 < 0 || ComboBox2 >= groups.size()) {
        tell(IncomeStore::kBadEntry, mtError);
        reload();
        emit changed();
        return;
    }
    // A new record goes out with code 0. withTax follows showTax because the tax texts were not
    // loaded when that is false, and their blanks must be told apart from cleared values.
    IncomeStore::Entry e{.code = va == 1 ? 0 : editedCode, .sharh = Edit1, .maliat = maliat_ch, .time = *time,
                         .ektesar = Edit3, .gey1 = *gey1, .gey2 = *gey2, .moe = CodeMoin01,
                         .group = CodeDetailAccount::groupByName(groups, groups[ComboBox2].name),
                         .withTax = showTax, .sstid_moadain = sstid_moadain, .sstt_moadain = sstt_moadain,
                         .mu_moadain = mu_moadain};
    int saved = 0;
    const ServiceOutcome o = IncomeStore::save(connection(), e, &saved);
    showNotices(o);
    // On failure the list is refreshed but the panel stays open with the typed texts.
    if (!o) {
        reload();
        emit changed();
        return;
    }
    // The panel closes before selectCode emits changed, so the view redraws once in its final
    // state. The reload has to come first, or a new code would not be among the rows yet.
    panelShown = false;
    reload();
    selectCode(saved);
}

void Tlist_da::BitBtn2Click()
{
    panelShown = false;
    emit changed();
}

void Tlist_da::del_1Click()
{
    if (session().FiscalYearReadOnly || !canDelete || panelShown)
        return;
    const IncomeRow *r = currentRow();
    if (!r) {
        tell(IncomeStore::kNone, mtError);
        return;
    }
    const int code = r->code;
    // The check runs before the question, so the user is not asked to confirm a deletion that
    // would be refused.
    if (const ServiceOutcome refused = IncomeStore::checkDelete(connection(), code); !refused) {
        showNotices(refused);
        return;
    }
    if (ask(QStringLiteral("از حذف كردن درآمد جاري مطمئن هستيد"), mtWarning, 2, 2) != 1)
        return;
    showNotices(IncomeStore::remove(connection(), code));
    // The position is kept: deleting the third of five rows selects the one that followed it,
    // while deleting the fifth puts current out of range and returns it to the first. A code
    // search text may still move it.
    reload();
    emit changed();
}

// True is returned only after finished has been emitted; each refusal leaves the list open.
bool Tlist_da::BitBtn4Click()
{
    if (!BitBtn4Enabled || panelShown)
        return false;
    const IncomeRow *r = currentRow();
    if (!r)
        return false;
    if (r->code == 0) {
        tell(IncomeStore::kAllIncomes, mtWarning);
        return false;
    }
    const PickedRow row{.chosen = true, .code = QString::number(r->code), .name = r->sharh,
                        .row = {{QStringLiteral("code"), r->code}, {QStringLiteral("sharh"), r->sharh}}};
    // Caller 11111 gets result 10 and no delivery; the others get 1 and receive the row through
    // Pickers. Delivery precedes finished, so a listener finds it done.
    modalResult = show_test == 11111 ? 10 : 1;
    if (show_test != 11111)
        Pickers::deliver(show_test, row);
    emit finished(modalResult);
    return true;
}

void Tlist_da::btn_level_daramadClick()
{
    if (!levelButtonShown || panelShown)
        return;
    const IncomeRow *r = currentRow();
    if (!r)
        return;
    const int code = r->code;
    // Value bands can be opened only for codes above 0.
    if (code <= 0) {
        tell(IncomeStore::kSystem, mtError);
        return;
    }
    if (FormRegistry::runRegistered(kValueBandForm, {{QStringLiteral("CodeDaramad"), QString::number(code)}}) < 0)
        return;
    // The reload keeps only a position, so the code is selected again afterwards.
    reload();
    selectCode(code);
}

void Tlist_da::FormClose()
{
    panelShown = false;
    if (show_test == 1 && Fmain)
        Fmain->OpenFormCode = 42;
}
