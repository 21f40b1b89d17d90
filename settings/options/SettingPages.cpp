/*
 * Decides, from a snapshot of the running installation, which controls and pages of the settings
 * form are shown. current() builds the snapshot from the session, setting 615 and the main
 * window's action flags, then lets the hook adjust it. apply() runs a fixed table of rules over
 * that snapshot and the form, setting each listed control either shown or hidden, so controls
 * outside the table are left alone.
 */
#include "settings/options/SettingPages.h"

#include "core/ActionTable.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "settings/options/SoftWareSetting.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace SettingPages {

// Unset by default; without it clubPage keeps its default false and the customer club page is
// hidden.
std::function<void(Installation &)> fromMainWindow;

namespace {

using Rule = bool (*)(const Installation &, const TSoftWareSetting_FRM &);

// The rule is a plain function pointer, so a row's lambda cannot capture: what it needs must come
// from the Installation or the form.
struct Row {
    const char *control;
    Rule shown;
};

bool trade(const Installation &i, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), i.softwareType) != kinds.end();
}
// Trade 9 gets the car page only with the merge setting on, while the tarkib_bongah_khodro row
// shows for trade 9 either way.
bool carPage(const Installation &i) { return i.softwareType == 15 || (i.carDealerMerge && i.softwareType == 9); }

// In the order the form applies them.
const Row kRows[] = {
    {"Panel7", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 7 || i.menuKind == 5; }},
    {"C442", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 7; }},
    {"C443", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 7; }},
    {"C419", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.barcodeAction; }},
    {"page:خريدوفروش خودرو", [](const Installation &i, const TSoftWareSetting_FRM &) { return carPage(i); }},
    {"tarkib_bongah_khodro", [](const Installation &i, const TSoftWareSetting_FRM &) { return carPage(i) || i.softwareType == 9; }},
    {"garanti_lbl", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 9; }},
    {"garanti_edt", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 9; }},
    {"garanti_btn", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 9; }},
    {"Project_CHX", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.menuKind == 5; }},
    {"page:نمايشگر شماره تلفن", [](const Installation &, const TSoftWareSetting_FRM &) { return false; }},
    {"page:پروژه", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.menuKind == 5; }},
    {"C462", [](const Installation &, const TSoftWareSetting_FRM &f) { return f.ticked(QStringLiteral("Arz_CHX")); }},
    {"ch_group", [](const Installation &, const TSoftWareSetting_FRM &) { return true; }},
    {"panel_2v", [](const Installation &i, const TSoftWareSetting_FRM &) { return trade(i, {1, 3, 4, 8}); }},
    {"panel_kh", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 1; }},
    {"ch_meg3", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 1; }},
    {"ch_vahediV2", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.softwareType == 1; }},
    {"tabadol_gb", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.exchangeAction; }},
    {"page:باشگاه مشتريان", [](const Installation &i, const TSoftWareSetting_FRM &) { return i.clubPage; }},
};

// An action of the main window is seen when its flag is set, unless it is always hidden.
bool actionSeen(const char *name)
{
    // This list is searched first, so a name found here is hidden even if its flag is set.
    for (const char *hidden : ActionTable::alwaysHidden())
        if (std::strcmp(hidden, name) == 0)
            return false;
    for (const ActionFlag &f : ActionTable::visibleByFlag())
        if (std::strcmp(f.name, name) == 0)
            return Permissions::flag(f.flag);
    // A name in neither list counts as seen, so a misspelled one would too.
    return true;
}

}

Installation current()
{
    Installation i;
    i.softwareType = session().SoftwareType;
    // Mode 3 gives menu kind 1, mode 4 and above give 5, which shows Panel7 whatever the trade.
    i.menuKind = session().InstallationMode >= 4 ? 5 : 1;
    i.carDealerMerge = TSettings::LoadSettings(615);
    i.barcodeAction = actionSeen("tanzimat_barkod");
    i.exchangeAction = actionSeen("tabadol_etelaat");
    // Runs last, so the hook can override any field filled above; the test is needed because
    // calling an empty std::function throws.
    if (fromMainWindow)
        fromMainWindow(i);
    return i;
}

// The C462 rule reads the Arz_CHX tick at the time of the call, so that tick must be loaded before
// this runs.
void apply(TSoftWareSetting_FRM &form, const Installation &installation)
{
    for (const Row &r : kRows) {
        const QString control = QString::fromUtf8(r.control);
        const bool on = r.shown(installation, form);
        form.show(control, on);
        // A hidden project option is also cleared, so it is saved off.
        if (!on && control == QLatin1String("Project_CHX"))
            form.setTicked(control, false);
    }
}

}
