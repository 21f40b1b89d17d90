/*
 * Keeps the state of the person-group tree and its edit panel and works without a window: the
 * click methods change the public fields and emit changed(), while finished() asks the view to
 * close. reload() fills qrygsh and sets the tree's position. New and edit fill the panel fields
 * and end in openPanel(); a save checks them in turn, stores them and reloads on the saved group.
 * va and EditGroupCode carry the choice between a new and an edited group from those openers to
 * the save.
 */
#include "parties/gnaf.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/SubsidiaryPick.h"
#include "parties/PersonGroupStore.h"
#include "parties/PersonsQuery.h"

#include <algorithm>

QPointer<Tgna> gna;

namespace {

// The chart window's picker code that writes into this form.
constexpr int kChartPicksForPersonGroup = 7;
// Flag 314: the user sees only the person groups granted to him.
constexpr int kPersonGroupsRestricted = 314;

void tellAll(const Tgna &form, const ServiceOutcome &outcome)
{
    for (const Notice &n : outcome.notices)
        form.tell(n.text, int(n.kind));
}

}

Tgna::Tgna(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("gna"));
}

QString Tgna::namek(const PersonGroupRow &group) { return group.name + QLatin1Char(':') + QString::number(group.code); }

const PersonGroupRow *Tgna::current() const
{
    return current_ >= 0 && current_ < qrygsh.size() ? &qrygsh[current_] : nullptr;
}

void Tgna::setCurrent(int groupCode)
{
    // A code that is not listed leaves current_ as it was; reload() counts on this to stay on the
    // first row.
    for (int i = 0; i < qrygsh.size(); ++i)
        if (qrygsh[i].code == groupCode)
            current_ = i;
}

void Tgna::reload(int standOn)
{
    QList<int> permitted;
    if (Permissions::flag(kPersonGroupsRestricted)) {
        QString filter;
        TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, filter);
        // With the flag off byCode() gets an empty list, so a filter that has text but yields no
        // codes must not end up as one; it becomes the single code -100.
        permitted = PersonsQuery::codesOfList(filter);
        if (!filter.isEmpty() && permitted.isEmpty())
            permitted = {-100};
    }
    qrygsh = PersonGroups::byCode(connection(), permitted);
    current_ = qrygsh.isEmpty() ? -1 : 0;
    setCurrent(standOn);
}

void Tgna::FormShow()
{
    chooseEnabled = show_test != 1;
    panelShown = false;
    reload(LocateGroup);
    focus = Field::Tree;
    emit changed();
}

void Tgna::BitBtn1Click()
{
    if (panelShown)
        return;
    qrygsh_drp = PersonGroupStore::parentChoices(connection(), 0);
    va = true;
    accountEnabled = true;
    ngkala.clear();
    EditGroupCode = 0;
    codekol = 0;
    CodeMoin01 = 0;
    edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    // dbcmbGroup is not reset for a new group: the main group of the last panel stays chosen if
    // openPanel() still finds it among the choices.
    openPanel();
    focus = Field::Moein;
    emit changed();
}

void Tgna::BitBtn2Click()
{
    va = false;
    const PersonGroupRow *g = current();
    if (!g) {
        tell(PersonGroupStore::kNoGroup, 1);
        return;
    }
    if (g->code == 0) {
        tell(PersonGroupStore::kNotEditable, 1);
        return;
    }
    const PersonGroupRow group = *g;
    accountEnabled = !PersonGroupStore::accountLocked(connection(), group.code);
    // Neither the group nor one of its subgroups can be its main group.
    qrygsh_drp = PersonGroupStore::parentChoices(connection(), group.code);
    dbcmbGroup = group.parent;
    // A group saved before every group had an account shows none; saving then asks for one.
    const std::optional<SubsidiaryAccount> account = subsidiaryById(connection(), group.moe);
    codekol = account ? account->generalNumber : 0;
    CodeMoin01 = account ? account->id : 0;
    edtMoein = QString::number(account ? account->number : 0);
    lbMoeinName = account ? account->display() : QString();
    code = group.code;
    EditGroupCode = group.code;
    ngkala = group.name;
    openPanel();
    focus = accountEnabled ? Field::Moein : Field::Name;
    emit changed();
}

void Tgna::openPanel()
{
    panelShown = true;
    // A main group that is no longer offered is not kept.
    bool offered = false;
    for (const PersonGroupRow &g : qrygsh_drp)
        offered = offered || g.code == dbcmbGroup;
    if (!offered)
        dbcmbGroup = -1;
}

void Tgna::BitBtn6Click()
{
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    if (ngkala.trimmed().isEmpty()) {
        tell(PersonGroupStore::kNoName, 1);
        focus = Field::Name;
        emit changed();
        return;
    }
    // A new group passes 0 and an edited one its own code, so its present name can be told from
    // another group's.
    if (PersonGroupStore::nameTaken(connection(), ngkala, va ? 0 : EditGroupCode)) {
        tell(PersonGroupStore::kNameTaken, 1);
        focus = Field::Name;
        emit changed();
        return;
    }
    const QString moein = edtMoein.trimmed();
    // The number in the box is not what gets stored: the save takes CodeMoin01, so an id below 1
    // is refused even when the box shows a number.
    if (moein.isEmpty() || moein == QLatin1String("0") || CodeMoin01 < 1) {
        tell(PersonGroupStore::kNoAccount, 1);
        focus = Field::Moein;
        emit changed();
        return;
    }
    int saved = 0;
    const ServiceOutcome o = PersonGroupStore::save(connection(), {va ? 0 : EditGroupCode, ngkala, CodeMoin01, dbcmbGroup}, &saved);
    tellAll(*this, o);
    if (!o) {
        // A write that failed ends the form, as its message says; a refusal keeps the panel.
        if (!o.notices.isEmpty() && o.notices.first().text == PersonGroupStore::kUnexpected) {
            panelShown = false;
            emit finished(2);
            return;
        }
        focus = Field::Name;
        emit changed();
        return;
    }
    panelShown = false;
    reload(saved);
    focus = Field::Tree;
    emit changed();
}

void Tgna::BitBtn7Click()
{
    panelShown = false;
    focus = Field::Tree;
    emit changed();
}

void Tgna::BitBtn3Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const PersonGroupRow *g = current();
    if (!g)
        return;
    // The code is copied because g points into qrygsh, which reload() replaces.
    const int groupCode = g->code;
    const ServiceOutcome checked = PersonGroupStore::checkDelete(connection(), groupCode);
    if (!checked) {
        tellAll(*this, checked);
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), 0, 2, 2) != 1)
        return;
    // The row is kept for after the reload: with five groups and row 4 deleted, four are left and
    // min(4, 3) stands on row 3. If the group is still there, reload() finds it by code and the
    // row is not used.
    const int row = current_;
    tellAll(*this, PersonGroupStore::remove(connection(), groupCode));
    reload(groupCode);
    // After a delete the tree stands where the group stood.
    if (current() && current()->code != groupCode)
        current_ = std::min(row, int(qrygsh.size()) - 1);
    focus = Field::Tree;
    emit changed();
}

bool Tgna::BitBtn4Click()
{
    if (!chooseEnabled || panelShown || !current())
        return false;
    emit finished(kChosen);
    return true;
}

void Tgna::BitBtn8Click()
{
    if (!panelShown || !accountEnabled)
        return;
    // When the picker returns no account, the panel keeps the one it had.
    if (const std::optional<SubsidiaryAccount> account = pickSubsidiary(kChartPicksForPersonGroup, codekol))
        setAccount(*account);
    focus = Field::Moein;
    emit changed();
}

// The four fields describe one account and change together: the save tests the number and stores
// the id, and the next picker opens at generalNumber.
void Tgna::setAccount(const SubsidiaryAccount &account)
{
    edtMoein = QString::number(account.number);
    lbMoeinName = account.display();
    CodeMoin01 = account.id;
    codekol = account.generalNumber;
    emit changed();
}

// Lifts the lock for the open panel alone; the next edit sets accountEnabled again from
// accountLocked().
void Tgna::unlockAccount()
{
    if (!panelShown)
        return;
    accountEnabled = true;
    emit changed();
}
