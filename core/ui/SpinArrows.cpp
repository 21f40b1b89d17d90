/*
 * Builds a small widget holding an up and a down tool button, each click running the matching
 * callback.
 */
#include "core/ui/SpinArrows.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

QWidget *makeSpinArrows(QWidget *parent, const QString &name, std::function<void()> up, std::function<void()> down)
{
    auto *spin = new QWidget(parent);
    spin->setObjectName(name);
    auto *rows = new QVBoxLayout(spin);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Both pairs must have the same type to form one list. The list's elements are const, so
    // connect copies each step.
    for (auto &[type, step] : {std::pair{Qt::UpArrow, std::move(up)}, std::pair{Qt::DownArrow, std::move(down)}}) {
        auto *b = new QToolButton(spin);
        b->setObjectName(name + (type == Qt::UpArrow ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(type);
        b->setFixedSize(22, 12);
        // Arrows for the mouse: Enter and Tab go from field to field past them.
        b->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(b);
        // With `spin` as context, the connection ends when the widget is destroyed.
        QObject::connect(b, &QToolButton::clicked, spin, step);
    }
    return spin;
}
