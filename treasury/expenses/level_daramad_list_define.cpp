/*
 * Keeps the value bands of one income code as plain state that a view can read: the loaded rows,
 * the selected position, the texts of the edit panel and the name of the control to focus.
 * CodeDaramad has to be set before FormShow, which reads the permissions and loads the rows. New,
 * edit and review go through openPanel, which fills the panel from a band or blanks it. Save and
 * delete hand the work to IncomeBands, then reload the rows and report the outcome.
 */
#include "treasury/expenses/level_daramad_list_define.h"

#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"

QPointer<Tlevel_daramad_list_define_frm> level_daramad_list_define_frm;

Tlevel_daramad_list_define_frm::Tlevel_daramad_list_define_frm(QObject *parent) : TDocumentController(parent) {}

// The pointer leads into rows, so it must not be kept across LoadIncomeBands, which replaces that
// list. Null means nothing is selected.
const IncomeBand *Tlevel_daramad_list_define_frm::currentBand() const
{
    return current >= 0 && current < rows.size() ? &rows[current] : nullptr;
}

bool Tlevel_daramad_list_define_frm::searchAccepts(const QString &text) const
{
    // Only the code search restricts typing. An empty text passes, since the loop then has nothing
    // to reject, so the box can be cleared.
    if (searchBy != int(IncomeBands::SearchBy::Code))
        return true;
    for (QChar ch : numtext::normalize(text))
        if (!ch.isDigit())
            return false;
    return true;
}

bool Tlevel_daramad_list_define_frm::shown(const QString &name) const
{
    if (name == QLatin1String("Panel_new"))
        return panelShown;
    return true;
}

bool Tlevel_daramad_list_define_frm::enabled(const QString &name) const
{
    // Search and list are locked while the panel is open, so the selected band cannot change under
    // an edit.
    static const QStringList browsing{"searchBy", "searchText", "jadval", "btnReview", "btnExit"};
    if (browsing.contains(name))
        return !panelShown;
    if (name == QLatin1String("btnNew"))
        return !panelShown && canNew;
    if (name == QLatin1String("btnEdit"))
        return !panelShown && canEdit;
    if (name == QLatin1String("btnDelete"))
        return !panelShown && canDelete;
    // This looks at reviewing alone; saveClick checks for itself that the panel is open.
    if (name == QLatin1String("btnSave"))
        return !reviewing;
    return true;
}

void Tlevel_daramad_list_define_frm::FormShow()
{
    // The permissions are read once per show, and both enabled and the click handlers rely on
    // these copies.
    canNew = Permissions::allowed(kFlag1538IncomeListDefineLevelComputedNew);
    canEdit = Permissions::allowed(kFlag1539IncomeListEditLevelComputed);
    canDelete = Permissions::allowed(kFlag1540IncomeListDeleteLevelComputed);
    panelShown = false;
    LoadIncomeBands();
    focused = QStringLiteral("jadval");
}

void Tlevel_daramad_list_define_frm::LoadIncomeBands()
{
    // The code is copied out before rows is replaced, because currentBand points into the old
    // list.
    const int keep = currentBand() ? currentBand()->code : 0;
    QString error;
    rows = IncomeBands::load(connection(), CodeDaramad, IncomeBands::SearchBy(searchBy), searchText, &error);
    if (!error.isEmpty())
        tell(error, mtError);
    // The first row is the fallback, and locate then moves to the kept band if it is still listed.
    // With codes 4, 7, 9 and 7 kept, current becomes 1; if the search has dropped 7, it stays 0.
    current = rows.isEmpty() ? -1 : 0;
    locate(keep);
}

// Without a match current keeps its value, which LoadIncomeBands relies on for its fallback.
void Tlevel_daramad_list_define_frm::locate(int bandCode)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].code == bandCode)
            current = i;
}

void Tlevel_daramad_list_define_frm::searchChange() { LoadIncomeBands(); }

void Tlevel_daramad_list_define_frm::searchByChange()
{
    // The text goes because what was typed as a description may break the digits rule of the code
    // search.
    searchText.clear();
    LoadIncomeBands();
    focused = QStringLiteral("searchText");
}

void Tlevel_daramad_list_define_frm::priceKindClick()
{
    Price_caption = priceKind == 1 ? QStringLiteral("مبلغ ثابت:") : QStringLiteral("قیمت:");
}

// Null opens a blank panel for a new band. The caller's pointer into rows is read in full here,
// with no reload in between.
void Tlevel_daramad_list_define_frm::openPanel(const IncomeBand *b)
{
    sharh = b ? b->sharh : QString();
    max_Value_edt = b ? IncomeBands::plain(b->maxValue) : QString();
    Percent_level_edt = b ? IncomeBands::plain(b->percent) : QString();
    Price_level_edt = b ? TAmounts::vel1(b->price.toString()) : QString();
    priceKind = b && b->isPriceConst ? 1 : 0;
    // For a new band the lower bound is left alone, as newClick has already put its proposal
    // there.
    if (b)
        min_Value_edt = IncomeBands::plain(b->minValue);
    // Setting priceKind in code does not change the caption, so the click handler is run by hand.
    priceKindClick();
    code = b ? b->code : 0;
    panelShown = true;
    focused = QStringLiteral("sharh");
}

void Tlevel_daramad_list_define_frm::newClick()
{
    if (panelShown || !canNew)
        return;
    // The search is emptied first so that the proposal below is worked out from the unfiltered
    // bands of this income code.
    searchText.clear();
    LoadIncomeBands();
    // The next band starts after the last one's upper end.
    double highest = -1;
    int last = 0;
    // The last band is the one with the highest code, whatever the order of rows. Codes 3 (up to
    // 500) and 5 (up to 900) propose 901; with no band the proposal is 0.
    for (const IncomeBand &b : rows)
        if (b.code > last)
            last = b.code, highest = b.maxValue;
    min_Value_edt = last == 0 ? QStringLiteral("0") : IncomeBands::plain(highest + 1);
    reviewing = false;
    openPanel(nullptr);
}

void Tlevel_daramad_list_define_frm::editClick()
{
    if (panelShown || !canEdit || !currentBand())
        return;
    reviewing = false;
    openPanel(currentBand());
}

void Tlevel_daramad_list_define_frm::reviewClick()
{
    if (panelShown || !currentBand())
        return;
    // Review fills the same panel as edit; this flag is what makes saveClick return and disables
    // btnSave.
    reviewing = true;
    openPanel(currentBand());
}

void Tlevel_daramad_list_define_frm::saveClick()
{
    if (!panelShown || reviewing || session().FiscalYearReadOnly)
        return;
    // The texts go over as typed and IncomeBands::save judges them. A code of 0 marks a new band,
    // any other the band opened for editing.
    const IncomeBands::Entry entry{code, sharh, min_Value_edt, max_Value_edt, Percent_level_edt, Price_level_edt, priceKind == 1};
    const IncomeBands::SaveResult r = IncomeBands::save(connection(), CodeDaramad, entry);
    // A refusal concerns the entry: the panel stays open with its texts, and focus moves to the
    // field at fault if one is named.
    if (r.refused) {
        tell(r.refused->message, mtInformation);
        if (!r.refused->field.isEmpty())
            focused = r.refused->field;
        return;
    }
    if (!r.error.isEmpty()) {
        tell(QStringLiteral("خطا!اطلاعات ثبت نشد") + QLatin1Char('\n') + r.error, mtError);
        return;
    }
    LoadIncomeBands();
    // LoadIncomeBands alone would return to the row selected before, so a newly added band has to
    // be located by the code the save gave back.
    locate(r.code);
    tell(IncomeBands::kSaved, mtInformation);
    panelShown = false;
    code = 0;
    focused = QStringLiteral("jadval");
}

void Tlevel_daramad_list_define_frm::cancelClick()
{
    // The panel works on its own texts and never writes to rows, so cancelling needs no reload.
    panelShown = false;
    reviewing = false;
    code = 0;
    focused = QStringLiteral("jadval");
}

void Tlevel_daramad_list_define_frm::deleteClick()
{
    if (panelShown || !canDelete || !currentBand() || session().FiscalYearReadOnly)
        return;
    // Any answer but 1 leaves the band in place.
    if (ask(IncomeBands::kDeleteQuestion, mtConfirmation, 2, 2) != 1)
        return;
    const ServiceOutcome o = IncomeBands::remove(connection(), currentBand()->code);
    if (!o) {
        tell(o.notices.value(0).text, mtError);
        return;
    }
    // The removed band can no longer be located, so the selection falls to the first row, or to -1
    // when the list is empty.
    LoadIncomeBands();
    tell(IncomeBands::kDeleted, mtInformation);
}
