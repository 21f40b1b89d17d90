// The desktop's keyboard layout (layouts "00000429" legacy Persian, "00050429" standard Persian,
// English 1033, Persian 1065). A Linux program cannot switch the desktop's layout for itself
// (the input method belongs to the session), so this layer knows no active layout and every
// request does nothing and reports false.
#pragma once

#include <QString>

namespace KeyboardLayout {
// The active layout's name; empty when unknown.
QString activeLayout();
// Activates the layout of a language (1033, 1065); false when it could not.
bool activateLanguage(int language);
// Loads and activates a layout by name; false when it could not.
bool activateLayout(const QString &name);
// The language the program last asked for (1033, 1065; 0 before any request).
int requestedLanguage();
}
