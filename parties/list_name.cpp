#include "parties/list_name.h"
#include "core/Fmain.h"

#include <QLineEdit>
#include <QVBoxLayout>

QPointer<Tlist_name> list_name;

Tlist_name::Tlist_name(QWidget *parent) : QDialog(parent)
{
    list_name = this;
    setObjectName(QStringLiteral("list_name"));
    setWindowTitle(QStringLiteral("ليست اشخاص"));
    setLayoutDirection(Qt::RightToLeft);
    listbox = new QLineEdit(this);
    listbox->setObjectName(QStringLiteral("listbox"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listbox);
    layout->addStretch();
    FormCreate();
}

void Tlist_name::FormCreate()
{
    if (Fmain)
        resize(Fmain->size() * 9 / 10);
}
