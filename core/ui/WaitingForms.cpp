/*
 * Disables a button while its form class is unregistered, and removes the hint after registration.
 */
#include "core/ui/WaitingForms.h"

#include "core/ui/FormRegistry.h"

#include <QWidget>

namespace WaitingForms {

QString hint() { return QStringLiteral("فرم اين دکمه هنوز در برنامه ساخته نشده است"); }

void hold(QWidget *button, const QString &className)
{
    if (!button)
        return;
    if (FormRegistry::isRegistered(className)) {
        // Another tooltip stays, and the enabled state is left to the caller.
        if (button->toolTip() == hint())
            button->setToolTip({});
        return;
    }
    button->setEnabled(false);
    button->setToolTip(hint());
}

}
