// A spin button's two arrows, stacked: the previous/next steppers of the voucher windows.
#pragma once

#include <QString>
#include <functional>

class QWidget;

QWidget *makeSpinArrows(QWidget *parent, const QString &name, std::function<void()> up, std::function<void()> down);
