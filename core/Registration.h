// The core's own forms in the form registry (called from app/ with the other subsystems').
#pragma once

void registerCore();
// The main window's own action handlers: the calendar, the settings form, memory release, the
// window size and the companion programs (core/ActionHandlers.h).
void registerCoreActions();
