/*
 * Runs the units of measure list and its entry panel, which serves new, edit and review alike.
 * Opening the form reads the permissions and loads the rows; the buttons then set up the panel,
 * and saving or deleting goes through UnitStore and loads the rows again. The flag va and
 * editedCode, set when the panel opens, decide whether a save adds or changes a unit. The view
 * follows through the changed signal, and choosing a unit ends with closeRequested.
 */
#include "goods/vahed.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"

QPointer<Tvahed> vahed;

namespace {
void showUnitNotices(const ServiceOutcome &o)
{
    for (const Notice &n : o.notices)
        FarsiShowMessage(n.text, int(n.kind));
}
}

Tvahed::Tvahed(QObject *parent) : QObject(parent) {}

// The pointer leads into rows, so it must not be used after reload replaces the list. Null means
// that no row is current.
const UnitRow *Tvahed::currentRow() const
{
    return current >= 0 && current < rows.size() ? &rows[current] : nullptr;
}

void Tvahed::selectCode(int code)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].code == code)
            current = i;
    emit changed();
}

void Tvahed::reload()
{
    QString error;
    rows = UnitStore::list(mainConnection(), &error);
    if (!error.isEmpty())
        FarsiShowMessage(error, mtError);
    // Keeps the position valid when the list got shorter: with 5 rows and current 4, deleting one
    // leaves current 3. An empty list gives -1, and the next test moves -1 to 0 only when there
    // are rows.
    if (current >= rows.size())
        current = int(rows.size()) - 1;
    if (current < 0 && !rows.isEmpty())
        current = 0;
}

void Tvahed::FormShow()
{
    // Clears the choice of an earlier showing, so a close without choosing leaves -1 for the
    // caller.
    CodeSelect = -1;
    canNew = Permissions::allowed(562);
    canEdit = Permissions::allowed(563);
    canReview = Permissions::allowed(564);
    canDelete = Permissions::allowed(565);
    kindEnabled = Permissions::allowed(566);
    showMoadian = Permissions::allowed(1442);
    chooseEnabled = vahed_show_test != 1;
    reload();
    emit changed();
}

void Tvahed::BitBtn1Click()
{
    if (!canNew)
        return;
    va = true;
    editedCode = 0;
    panelShown = true;
    ngkala.clear();
    mu_moadain.clear();
    saveEnabled = true;
    emit changed();
}

// Edit and review share the panel: review only shows the unit (a kind of 1 and nothing else is
// taken, the taxpayers' code is not read, saving stays off).
void Tvahed::openPanel(bool review)
{
    va = false;
    const UnitRow *r = currentRow();
    if (!r) {
        FarsiShowMessage(UnitStore::kNoUnit, mtError);
        return;
    }
    editedCode = r->code;
    panelShown = true;
    ngkala = r->name;
    // A unit with no stored kind leaves typ1 as it was.
    if (r->type && (!review || *r->type == 1))
        typ1 = *r->type == 1;
    saveEnabled = !review;
    if (showMoadian && !review)
        mu_moadain = r->muMoadain;
    emit changed();
}

void Tvahed::BitBtn2Click()
{
    if (canEdit)
        openPanel(false);
}

void Tvahed::Review_btnClick()
{
    if (canReview)
        openPanel(true);
}

void Tvahed::BitBtn6Click()
{
    // saveEnabled is false in review and after cancel, so a save call from those states ends here.
    if (session().FiscalYearReadOnly || !saveEnabled || !panelShown)
        return;
    if (ngkala.trimmed().isEmpty()) {
        FarsiShowMessage(UnitStore::kNoName, mtError);
        return;
    }
    int saved = 0;
    // Code 0 stands for a new unit; an edit passes the code noted when the panel opened, not that
    // of the row now current. The code to select afterwards comes back in saved.
    const ServiceOutcome o = UnitStore::save(mainConnection(), {va ? 0 : editedCode, ngkala, typ1 ? 1 : 0, mu_moadain},
                                             showMoadian, &saved);
    // On failure the panel stays open with its text, so the user can correct it and save again.
    if (!o) {
        showUnitNotices(o);
        return;
    }
    panelShown = false;
    saveEnabled = false;
    reload();
    // This must follow reload, since it searches the fresh rows; it also emits changed for the
    // whole save.
    selectCode(saved);
}

void Tvahed::BitBtn7Click()
{
    panelShown = false;
    saveEnabled = false;
    emit changed();
}

void Tvahed::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !canDelete)
        return;
    const UnitRow *r = currentRow();
    if (!r) {
        FarsiShowMessage(UnitStore::kNoUnit, mtError);
        return;
    }
    if (FarsiMessageDlg(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    // The code is read from r before reload replaces the rows. The reload runs whether or not the
    // removal succeeded, so the list matches the database again.
    const ServiceOutcome o = UnitStore::remove(mainConnection(), r->code);
    showUnitNotices(o);
    reload();
    emit changed();
}

bool Tvahed::BitBtn4Click()
{
    // Choosing is blocked while the panel is open, so an unfinished entry is not dropped by
    // closing the form.
    if (!chooseEnabled || panelShown)
        return false;
    const UnitRow *r = currentRow();
    if (!r) {
        FarsiShowMessage(UnitStore::kNoUnit, mtError);
        return false;
    }
    // Mode 7 leaves the code in CodeSelect for the caller to read, while modes 2 to 6 get code and
    // name through onChosen. Other modes that reach this point just close.
    if (vahed_show_test == 7)
        CodeSelect = r->code;
    else if (vahed_show_test >= 2 && vahed_show_test <= 6 && onChosen)
        onChosen(r->code, r->name);
    emit closeRequested();
    return true;
}

void Tvahed::FormClose()
{
    // An entry still open is cancelled, so the next showing does not start with an old panel.
    if (panelShown)
        BitBtn7Click();
}
