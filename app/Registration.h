// Each subsystem registers its forms and its hooks into the core through one function of its own;
// the start-up calls them all, before the main window is created.
#pragma once

void registerSubsystems();
// What the outside commands of the main window do with the subsystems' forms.
void registerCommandTargets();
// The main window's action handlers of every subsystem (registerSubsystems calls it; the tests too).
void registerActionHandlers();
// The settings form's links to subsystems that include it: the shops' HTTP exchange and the
// message-templates form (registerSubsystems calls it; the tests too).
void registerSettingLinks();
