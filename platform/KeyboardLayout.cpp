/*
 * Keeps only the last language asked for; the other calls hold no state and answer at once.
 */
#include "platform/KeyboardLayout.h"

namespace KeyboardLayout {

namespace {
int requested = 0;
}

QString activeLayout() { return QString(); }
bool activateLanguage(int language)
{
    requested = language;
    return false;
}
int requestedLanguage() { return requested; }
bool activateLayout(const QString &) { return false; }

}
