#include "messaging/yad.h"
#include "core/values/SolarCalendar.h"

#include <QFormLayout>
#include <QLineEdit>

QPointer<Tyad> yad;

Tyad::Tyad(QWidget *parent) : QDialog(parent)
{
    yad = this;
    setObjectName(QStringLiteral("yad"));
    setWindowTitle(QStringLiteral("يادآوري"));
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);
    edit_date3 = new QLineEdit(this);
    edit_date3->setInputMask(QStringLiteral("9999/99/99"));
    edit_date3->setText(solar::today());
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("تاريخ"), edit_date3);
}

Tyad::~Tyad()
{
    if (yad == this)
        yad = nullptr;
}
