#include "core/ui/name_fosh.h"
#include "core/db/Globals.h"

#include <QFile>
#include <QFormLayout>
#include <QLineEdit>

QPointer<Tname_fosh> name_fosh;

namespace {
// data1/namefo.dat: four strings of one length byte and 200 bytes each; "1" means not set.
constexpr int kField = 201;

QString fieldAt(const QByteArray &record, int index)
{
    const QByteArray field = record.mid(index * kField, kField);
    if (field.isEmpty())
        return QStringLiteral("1");
    const int length = qMin(int(quint8(field[0])), int(field.size()) - 1);
    return QString::fromLocal8Bit(field.mid(1, length));
}

QByteArray notSetRecord()
{
    QByteArray record;
    for (int i = 0; i < 4; ++i) {
        QByteArray field(kField, '\0');
        field[0] = 1;
        field[1] = '1';
        record += field;
    }
    return record;
}
}

Tname_fosh::Tname_fosh(QWidget *parent) : QDialog(parent)
{
    name_fosh = this;
    setObjectName(QStringLiteral("name_fosh"));
    setWindowTitle(QStringLiteral("مشخصات شرکت"));
    setLayoutDirection(Qt::RightToLeft);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit5 = new QLineEdit(this);
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setMaxLength(100);
    Edit4->setMaxLength(45);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("نام شرکت"), Edit1);
    form->addRow(QStringLiteral("تلفن شرکت"), Edit2);
    form->addRow(QStringLiteral("آدرس شرکت"), Edit3);
    form->addRow(QStringLiteral("رنگ"), Edit4);
    form->addRow(QStringLiteral("شماره پورت مودم"), Edit5);
    readDetailsFile();
}

Tname_fosh::~Tname_fosh()
{
    if (name_fosh == this)
        name_fosh = nullptr;
}

void Tname_fosh::readDetailsFile()
{
    QFile f(BaseDir + QStringLiteral("data1/namefo.dat"));
    QByteArray record;
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        record = f.read(4 * kField);
    } else if (f.open(QIODevice::WriteOnly)) {
        record = notSetRecord();
        f.write(record);
    }
    const QString name = fieldAt(record, 0);
    Edit1->setText(name == QLatin1String("1") ? QString() : name);
    const QString phone = fieldAt(record, 1);
    const QString address = fieldAt(record, 2);
    Edit2->setText(phone == QLatin1String("1") ? QStringLiteral("شماره تماس") : phone);
    Edit3->setText(address == QLatin1String("1") ? QStringLiteral("آدرس") : address);
    Edit4->setText(fieldAt(record, 3));
}
