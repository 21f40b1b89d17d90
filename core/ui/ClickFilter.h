// Hands a press of the left mouse button on a widget itself (not on its children) to a handler:
// a click on a box outside its controls.
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <functional>

class ClickFilter : public QObject {
public:
    ClickFilter(QObject *watched, std::function<void()> handle) : QObject(watched), watched_(watched), handle_(std::move(handle))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched_ && event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            handle_();
        return false;
    }

private:
    QObject *watched_;
    std::function<void()> handle_;
};
