// Each subsystem registers its forms and its hooks into the core through one function of its own;
// the start-up calls them all, before the main window is created.
#pragma once

void registerSubsystems();
