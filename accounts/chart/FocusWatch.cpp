/*
 * Reports a widget's focus changes to two callbacks through an event filter that is the widget's
 * own child, so it is destroyed with the widget.
 */
#include "accounts/chart/FocusWatch.h"

#include <QEvent>
#include <QWidget>

namespace {

class Watcher : public QObject {
public:
    Watcher(QWidget *w, std::function<void()> in, std::function<void()> out)
        : QObject(w), in_(std::move(in)), out_(std::move(out))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && in_)
            in_();
        else if (e->type() == QEvent::FocusOut && out_)
            out_();
        // False passes the event on, so the widget still does its own focus handling.
        return false;
    }

private:
    std::function<void()> in_, out_;
};

}

namespace focuswatch {
void onFocus(QWidget *widget, std::function<void()> entered, std::function<void()> left)
{
    new Watcher(widget, std::move(entered), std::move(left));
}
}
