// The seventeen panels: their captions in the settings' panel list, the run rule each list send
// follows when the provider refuses a row, and their clients, registered into the core's panel
// registry by number.
#pragma once

#include "core/db/SmsPanels.h"

#include <QStringList>
#include <memory>

namespace PanelCatalogue {

// The panel list's items in their index order (setting 500 is the index).
const QStringList &captions();

enum class Rule {
    None,        // not a panel number: nothing is sent
    Batch,       // 0, 1, 2: one provider call for the whole list
    AllLogged,   // 4, 15: every row logged, the answer not examined, the rows removed at the end
    Stop,        // 5, 8, 9, 11, 16: the failure shown and the run ends
    Stay,        // 3, 6, 10, 13, 14: the failure shown and the same row is tried at the next turn
    Ask,         // 7, 12: asked whether the row leaves the list
};
Rule ruleOf(int panel);
// A failed exchange shows "خطا در ارتباط" and then the error's own text, except on 5 and 8.
bool showsErrorTextToo(int panel);
// The panels whose password box holds an API key ("apikey: ").
bool usesApiKey(int panel);

std::unique_ptr<SmsPanelClient> make(int panel);
// Every panel's client into SmsPanels (called from app/).
void registerPanels();

}
