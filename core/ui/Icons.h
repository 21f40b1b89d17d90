// Pictures of the actions and of a few buttons of the main window, from the icon table compiled
// in under :/icons; a picture with a direction is mirrored while the program runs right to left.
#pragma once

#include <QIcon>
#include <QString>

namespace Icons {
// The picture the table gives `name` (an action's or a button's object name); a plain tile when
// the table has none.
QIcon forName(const QString &name);
// The table's icon path of `name` ("actions/32/financial-account"), empty when none.
QString iconPath(const QString &name);
// True when the table marks the picture of `name` as one with a direction.
bool mirrored(const QString &name);
}
