/*
 * Puts one application-wide event filter in place per action, which runs the action when the Latin
 * key at the pressed place matches its shortcut. The filter is a child of the scope widget and is
 * deleted with it. A handled press is swallowed; each other press goes on to its receiver.
 */
#include "core/ui/PlaceShortcuts.h"

#include "platform/PhysicalKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace {

class PlaceFilter : public QObject {
public:
    PlaceFilter(QAction *action, QWidget *scope) : QObject(scope), action_(action), scope_(scope) {}

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !action_ || !scope_)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int place = PhysicalKeys::latinKey(key);
        // The layout's own key is the shortcut's: the ordinary way runs it.
        if (place == key->key() || !reaches(receiver))
            return false;
        // The comparison is exact, so the keypad flag has to go. Ctrl with the key that types "ز"
        // becomes Ctrl+C here.
        const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(place));
        if (!action_->isEnabled() || action_->shortcut().isEmpty() || action_->shortcut()[0] != pressed)
            return false;
        action_->trigger();
        return true;
    }

private:
    bool reaches(QObject *receiver) const
    {
        auto *w = qobject_cast<QWidget *>(receiver);
        if (!w || !scope_->isVisible())
            return false;
        switch (action_->shortcutContext()) {
        case Qt::WidgetShortcut: return w == scope_;
        case Qt::WidgetWithChildrenShortcut: return w == scope_ || scope_->isAncestorOf(w);
        case Qt::WindowShortcut: return w->window() == scope_->window();
        case Qt::ApplicationShortcut: return true;
        }
        return false;
    }

    // Both pointers turn null when their object is deleted, which eventFilter tests before using
    // them.
    QPointer<QAction> action_;
    QPointer<QWidget> scope_;
};

}

namespace PlaceShortcuts {

void follow(QAction *action, QWidget *scope)
{
    if (action && scope && qApp)
        qApp->installEventFilter(new PlaceFilter(action, scope));
}

}
