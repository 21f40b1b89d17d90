// TFmainActions::set_enable: the states of the trade-line tabs and of the actions after a login.
#include "core/ActionTable.h"
#include "core/DesktopPages.h"
#include "core/Fmain.h"
#include "core/FmainActions.h"
#include "core/db/Globals.h"
#include "core/MenuRows.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/ui/Ribbon.h"

#include <QAction>
#include <functional>

namespace {

using Rule = std::function<bool()>;

// The visibility rules name the stored flags and spell out their own polarity.
bool flag(int n) { return Permissions::flag(n); }
// Reads a numbered setting as a yes or no.
bool setting(int n) { return TSettings::LoadSettings(n); }
// Software type 15 passes by itself, type 9 only with setting 615 on.
bool carDealer() { return session().SoftwareType == 15 || (session().SoftwareType == 9 && setting(615)); }
int code() { return TFmainActions::tradeCode(); }

// The condition is a function and not a stored value, so it is worked out afresh at each
// set_enable, with the session and flags of the user who has just logged in.
struct TabRule {
    int tab;  // 1-based, as in main_menu
    Rule visible;
};

// Tabs of the trade lines; the others keep what the ribbon build gives them.
const TabRule kTabRules[] = {
    {6, [] { return true; }},
    {13, [] { return flag(1435) || flag(831); }},
    {19, [] { return true; }},
    {20, [] { return session().SoftwareType == 16; }},
    {21, [] { return flag(979); }},
    {23, [] { return code() == 15 || setting(615); }},
    {24, [] { return session().SoftwareType == 22; }},
    {25, [] { return code() == 13; }},
    {26, [] { return true; }},
    {27, [] { return session().SoftwareType == 19 && flag(774); }},
    {28, [] { return code() == 11; }},
    {29, [] { return flag(1375); }},
    {30, [] { return true; }},
};

struct ActionRule {
    const char *name;
    Rule visible;
    // In another mode the rule is skipped, not taken as false: the action keeps the visibility
    // that the earlier passes gave it.
    bool modeThreeOnly = false;  // assigned only in installation mode 3
};

// Polarity differs from rule to rule, so check it before copying one. For daryafti_avaldore under
// the new cheque model a set flag 1505 hides the action, while under the old model a set flag 13
// shows it. List_DasteChek needs setting 480 as well in both models.
const ActionRule kActionRules[] = {
    {"List_DasteChek", [] { return setting(480) && ((!session().UseNewChequeModel && flag(606)) || (session().UseNewChequeModel && !flag(1528))); }},
    {"daryafti_avaldore", [] { return (session().UseNewChequeModel && !flag(1505)) || (!session().UseNewChequeModel && flag(13)); }},
    {"pardakhti_avaldore", [] { return (session().UseNewChequeModel && !flag(1507)) || (!session().UseNewChequeModel && flag(14)); }},
    {"chekhaie_pardakhti", [] { return (session().UseNewChequeModel && !flag(1506)) || (!session().UseNewChequeModel && flag(58)); }},
    {"chekhaie_daryafti", [] { return (session().UseNewChequeModel && !flag(1480)) || (!session().UseNewChequeModel && flag(47)); }},
    {"darkhast_bilit", [] { return flag(413); }, true},
    {"darkhast_hotel", [] { return flag(420); }, true},
    {"registeri", [] { return flag(408); }, true},
    {"anbar_bilit", [] { return flag(427); }, true},
    {"rezerv", [] { return flag(433); }, true},
    {"sabt_sherkathaye_bime", [] { return flag(491) && code() == 52; }},
    {"Karmozd_Bime", [] { return session().InstallationMode == 2 && flag(987); }},
    {"Azhans", [] { return session().SoftwareType == 17; }},
    {"morattab_sazi", [] { return session().SoftwareType == 0 && flag(1248); }},
    {"act_Connect_clients", [] { return Fmain && Fmain->is_Sserver; }},
    {"mogodi_anbar_arzi", [] { return !flag(1369); }},
    {"Ezafat_khodro_list", [] { return flag(1437) && carDealer(); }},
    {"sahamdaran_report_khodro", [] { return flag(1441) && carDealer(); }},
    {"Gardesh_Chek_daryafity", [] { return !session().UseNewChequeModel && flag(1454); }},
    {"Gardesh_Chek_ParDakhti", [] { return !session().UseNewChequeModel && flag(1455); }},
    {"karshenas_khodro_report", [] { return !flag(1563) && carDealer(); }},
    {"Checkque_dar_Resids", [] { return session().UseNewChequeModel && !flag(1498); }},
    {"Checkque_Pardakhti_Resids", [] { return session().UseNewChequeModel && !flag(1521); }},
    {"HavaleAzForosh_avalDorh", [] { return session().SoftwareType == 0 && !flag(1559) && setting(699); }},
    {"ResidAzKharid_avalDorh", [] { return session().SoftwareType == 0 && !flag(1561) && setting(702); }},
    // Travel-agency reports keep their own flag (see docs/porting/).
    {"gozareshat", [] { return flag(440); }, true},
    {"havale_kharid", [] { return true; }},
};

// Cement-agency actions: enabled only with installation code 13 and their flag.
const ActionFlag kCementActions[] = {{"havale_kharid", 187}, {"elam_bar", 369}, {"forush_siman", 368}};

}

// Works in passes over the same actions, where a later pass overrides an earlier one. Visibility
// goes from the design state through the flags, the rules and the hidden list to the trade
// actions; enabling has its own passes after that. Moving a pass changes the result for an action
// that stands in two tables.
void TFmainActions::set_enable()
{
    // The cast is not checked at run time: the object must really be a TFmain.
    auto *main = static_cast<TFmain *>(this);
    // A schema built without the upgrade steps (the registry's first build) has no menu rows yet.
    if (MenuRows::isEmpty())
        Insert_menu();
    // Puts the actions back to their design state, so that nothing set for a previous login
    // remains. The index counts from 1 and the list from 0: row 1 is element 0.
    for (const ActionRow &row : ActionTable::rows()) {
        QAction *a = ActionList1.at(row.index - 1);
        a->setVisible(!row.hidden);
        a->setEnabled(true);
    }
    if (main->Desktop)
        main->Desktop->prepareAtLogin();
    // The ribbon must be built before the tab rules run, because they correct the state the build
    // gives.
    if (main->Tool_Main_Menu)
        main->Tool_Main_Menu->Create_menu();

    // Tab numbers count from 1 and setTabShown from 0, so the rule for tab 6 sets index 5.
    if (main->Tool_Main_Menu)
        for (const TabRule &rule : kTabRules)
            main->Tool_Main_Menu->setTabShown(rule.tab - 1, rule.visible());

    // A name without an action is passed over silently, so a misspelt table entry shows no error.
    auto set = [this](const char *name, bool visible) {
        if (QAction *a = actionByName(QString::fromLatin1(name)))
            a->setVisible(visible);
    };
    for (const ActionFlag &f : ActionTable::visibleByFlag())
        set(f.name, flag(f.flag));
    for (const ActionRule &rule : kActionRules)
        if (!rule.modeThreeOnly || session().InstallationMode == 3)
            set(rule.name, rule.visible());
    // Runs after the flags and rules so that it overrides them.
    for (const char *name : ActionTable::alwaysHidden())
        set(name, false);
    // The last visibility pass in this function: an action that is also in the hidden list ends
    // with the state given here. Type 18 hides it whatever its flag says.
    for (const ActionFlag &f : ActionTable::tradeActions())
        set(f.name, session().SoftwareType != 18 && flag(f.flag));

    // Changes enabling only. Actions in neither this table nor kCementActions stay enabled from
    // the reset at the top.
    for (const ActionFlag &f : ActionTable::enabledByFlag())
        if (QAction *a = actionByName(QString::fromLatin1(f.name)))
            a->setEnabled(flag(f.flag));
    // havale_kharid shows the split: its rule makes it visible, yet it can be used only with code
    // 13 and flag 187 set.
    for (const ActionFlag &f : kCementActions)
        if (QAction *a = actionByName(QString::fromLatin1(f.name)))
            a->setEnabled(code() == 13 && flag(f.flag));

    // Both texts are assigned, so a login with another software type brings the usual caption
    // back.
    if (QAction *a = actionByName(QStringLiteral("havale_anbar")))
        a->setText(session().SoftwareType == 14 ? QStringLiteral("فاکتور ضايعات") : QStringLiteral("حواله انبار"));
    // Called last, when the visible and enabled states above are settled.
    applyAvailability();
}
