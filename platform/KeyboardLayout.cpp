#include "platform/KeyboardLayout.h"

namespace KeyboardLayout {

QString activeLayout() { return QString(); }
bool activateLanguage(int) { return false; }
bool activateLayout(const QString &) { return false; }

}
