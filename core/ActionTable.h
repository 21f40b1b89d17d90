// The main window's 275 actions as data: caption, target form, opening style, and the tables
// that decide after login which of them a user sees and may run.
#pragma once

#include <span>

struct ActionRow {
    int index;              // 1-based position in ActionList1 (btn_menu.action_index)
    const char *name;       // component name of the action
    const char *caption;
    const char *formClass;  // class of the target form; empty when none
    const char *instance;   // global instance of the target form; empty when none
    int subsystem;          // subsystem that owns the target form (0 none, 1 core)
    char style;             // M, K, S, L, X, W, E (see FmainActions.h)
    const char *flags;      // f free_f first, d disable main window, p free previous instance,
                            // w waiting form, r reuse existing instance, n modeless, m modal
    const char *setup;      // "key=value;..." handed to the form's preparation hook
    bool hidden;            // invisible at design time
};

// Action, then a permission flag.
struct ActionFlag {
    const char *name;
    int flag;
};

namespace ActionTable {
std::span<const ActionRow> rows();          // in ActionList1 order
const ActionRow *find(const char *name);
std::span<const ActionFlag> visibleByFlag();    // visible exactly when the flag is set
std::span<const ActionFlag> enabledByFlag();    // enabled exactly when the flag is set
std::span<const ActionFlag> tradeActions();     // hidden for SoftwareType 18, else by flag
std::span<const char *const> alwaysHidden();    // hidden after every login
}
