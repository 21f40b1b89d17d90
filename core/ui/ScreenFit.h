// Windows that fit the screen they open on: a form whose controls need more room than the screen
// gives shows its tab pages, or failing that its whole body, in scroll areas.
#pragma once

#include <QMargins>
#include <QSize>

class QApplication;
class QWidget;

namespace ScreenFit {
// What a window may take of its screen's free area: the area less the title bar and frame a
// window manager adds (1366x768 leaves 1350x728).
QSize room(const QWidget *window);
// The title bar and frame around `window`: the window manager's once it has framed the window,
// before that (a window not mapped yet) the room's allowance for them.
QMargins frameMargins(const QWidget *window);
// Makes `window` fit its room: pages, then the body, scroll where the controls do not fit; the
// window is then no larger than the room. A window that fits is only bounded; once scrolled, a
// part stays so.
void fit(QWidget *window);
// Scrolls the scroll areas around `widget`, inside its window, so that it is in view: a field
// reached by Enter or given the focus by the form is where the person types.
void showInView(QWidget *widget);
// From now on every dialog that is not a TFirstForm (which fits itself after its own show steps)
// is fitted as it is shown.
void install(QApplication &app);
}
