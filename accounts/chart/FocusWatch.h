// Runs a handler when a widget takes or loses the focus (the rate edits pair on leaving).
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace focuswatch {
void onFocus(QWidget *widget, std::function<void()> entered, std::function<void()> left);
}
