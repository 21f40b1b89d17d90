/*
 * Builds the right-to-left bank dialog and publishes it through the global bank_ pointer.
 */
#include "treasury/bank_.h"

QPointer<Tbank_> bank_;

Tbank_::Tbank_(QWidget *parent) : QDialog(parent)
{
    bank_ = this;
    setObjectName(QStringLiteral("bank_"));
    setWindowTitle(QStringLiteral("معرفي بانک"));
    setLayoutDirection(Qt::RightToLeft);
}
