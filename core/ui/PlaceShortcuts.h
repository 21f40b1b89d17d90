// Letter shortcuts of actions by the key's place: under a Persian layout Ctrl and the key of C
// type "ز", which no Ctrl+C key sequence matches. The action then runs as its own key sequence
// would run it; a Latin layout's key goes the ordinary way and is not run twice.
#pragma once

class QAction;
class QWidget;

namespace PlaceShortcuts {

// From now on, while `scope` lives, a key at the place of the action's shortcut runs the action
// when the shortcut's context would let it (the widget itself, its children, or its window).
void follow(QAction *action, QWidget *scope);

}
