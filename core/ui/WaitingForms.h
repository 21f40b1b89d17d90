// Buttons whose form belongs to a part of the program that is not built yet (the account
// statement, the scanned documents, the cheque print): disabled with a hint until a module
// registers that form, so the button never looks usable and does nothing.
#pragma once

#include <QString>

class QWidget;

namespace WaitingForms {

// "فرم اين دکمه هنوز در برنامه ساخته نشده است"
QString hint();
// After the view applied the controller's states: `button` is disabled with the hint when no
// form of `className` is registered, and loses the hint again once one is.
void hold(QWidget *button, const QString &className);

}
