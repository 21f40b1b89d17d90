// Keys by their place on the keyboard, whatever the layout: a Persian layout types other letters
// on the same keys, and the program's letter keys mean the keys, not the letters.
#pragma once

class QKeyEvent;

namespace PhysicalKeys {
// The Latin key (Qt::Key_A to Qt::Key_Z, the digits, ; ' ` \ , . / [ ]) at the place of the
// pressed key, found from the key's scan code; the event's own key when the scan code is unknown.
int latinKey(const QKeyEvent *event);
}
