// The settings subsystem's forms (users, calculator) and its hooks into the core: the login that
// the main window shows, the screen lock's password check, the desk calculator of F1.
#pragma once

void registerSettings();
