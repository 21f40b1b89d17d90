// Hands a widget's key presses to a handler (a grid's keys to its view): the handler returns
// true for a key it took, which the widget then does not see.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>

class KeyFilter : public QObject {
public:
    KeyFilter(QObject *parent, std::function<bool(QKeyEvent *)> handle) : QObject(parent), handle_(std::move(handle)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && handle_(static_cast<QKeyEvent *>(event));
    }

private:
    std::function<bool(QKeyEvent *)> handle_;
};
