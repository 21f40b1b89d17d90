#include "treasury/bank_.h"

Tbank_ *bank_ = nullptr;

Tbank_::Tbank_(QWidget *parent) : QDialog(parent)
{
    bank_ = this;
    setObjectName(QStringLiteral("bank_"));
    setWindowTitle(QStringLiteral("معرفي بانک"));
    setLayoutDirection(Qt::RightToLeft);
}
