/*
 * Lets the user edit the company details and the modem dialling settings, kept in two places: the
 * CompanyDetails file under BaseDir and the main database connection. The constructor builds the
 * widgets and ends with readDetails, which fills them from both sources. From there Apply only
 * refreshes the main window, while Save validates, closes the form, writes the file, refreshes the
 * main window and then writes the dialling settings. Both reach the main window through the
 * applyToMainWindow hook, which may be unset.
 */
#include "core/ui/name_fosh.h"
#include "core/db/CompanyDetails.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QPointer<Tname_fosh> name_fosh;

namespace {
QString detailsPath() { return BaseDir + QStringLiteral("data1/namefo.dat"); }

// Accepts what a 32-bit int can hold after trimming: " 12 " passes, while an empty text, "1.5" and
// "3000000000" fail.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
}

Tname_fosh::Tname_fosh(QWidget *parent) : TFirstForm(parent)
{
    name_fosh = this;
    setObjectName(QStringLiteral("name_fosh"));
    setWindowTitle(QStringLiteral("مشخصات شرکت"));
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit5 = new QLineEdit(this);
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setMaxLength(100);
    Edit4->setMaxLength(45);
    rb1 = new QRadioButton(QStringLiteral("تون Tone"), this);
    rb2 = new QRadioButton(QStringLiteral("پالس Palse"), this);
    rb1->setChecked(true);
    BitBtn1 = new QPushButton(QStringLiteral("تائيد"), this);
    BitBtn2 = new QPushButton(QStringLiteral("ثبت F2"), this);
    BitBtn3 = new QPushButton(QStringLiteral("خروج Esc"), this);
    // In a QDialog a push button is auto-default, so Enter in a field would click one. Switching
    // that off leaves Enter free to move the focus as bound below.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("نام شرکت"), Edit1);
    form->addRow(QStringLiteral("تلفن شرکت"), Edit2);
    form->addRow(QStringLiteral("آدرس شرکت"), Edit3);
    form->addRow(QStringLiteral("رنگ"), Edit4);
    form->addRow(QStringLiteral("شماره پورت مودم"), Edit5);
    auto *dial = new QHBoxLayout;
    dial->addWidget(rb1);
    dial->addWidget(rb2);
    form->addRow(QStringLiteral("نوع شماره گيري :"), dial);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    form->addRow(buttons);
    resize(420, 260);

    // Enter and Down go on, Up goes back, each as the form lays its fields out.
    const struct {
        QLineEdit *from;
        QWidget *down;
        QWidget *up;
    } moves[] = {{Edit1, Edit2, BitBtn1}, {Edit2, Edit3, Edit1}, {Edit3, BitBtn1, Edit2}, {Edit4, BitBtn1, Edit2}};
    for (const auto &m : moves) {
        // The target is captured by value because the moves table is a local array that is gone
        // once the constructor returns.
        bindEnter(m.from, [down = m.down] { down->setFocus(); });
        bindWidgetKey(m.from, Qt::Key_Down, [down = m.down] { down->setFocus(); });
        bindWidgetKey(m.from, Qt::Key_Up, [up = m.up] { up->setFocus(); });
    }
    bindKey(Qt::Key_F2, [this] { Save(); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tname_fosh::Apply);
    connect(BitBtn2, &QPushButton::clicked, this, &Tname_fosh::Save);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    readDetails();
}

Tname_fosh::~Tname_fosh()
{
    // A newer form may have taken over the global pointer, so it is cleared only while it still
    // points here.
    if (name_fosh == this)
        name_fosh = nullptr;
}

// A failed read is reported, but filling goes on with the record as it stands. Fields marked
// kNotSet are replaced: the name by the main window's label, phone and address by the values
// fetched over the database connection.
void Tname_fosh::readDetails()
{
    CompanyDetails::Record r;
    QString error;
    if (!CompanyDetails::read(detailsPath(), r, &error))
        FarsiShowMessage(error, mtError);
    const QString label = mainCompanyLabel ? mainCompanyLabel() : QString();
    Edit1->setText(r.name == CompanyDetails::kNotSet ? label : r.name);
    QString phone, address;
    CompanyDetails::fallbacks(mainConnection(), phone, address);
    Edit2->setText(r.phone == CompanyDetails::kNotSet ? phone : r.phone);
    Edit3->setText(r.address == CompanyDetails::kNotSet ? address : r.address);
    Edit4->setText(r.colour);
    // Both radio buttons have the form as parent, so checking one unchecks the other.
    const CompanyDetails::Dialling d = CompanyDetails::dialling(mainConnection());
    (d.pulse ? rb2 : rb1)->setChecked(true);
    // An unknown port leaves the field empty, and numbersValid then refuses to save until a number
    // is typed.
    Edit5->setText(d.portKnown ? QString::number(d.port) : QString());
}

bool Tname_fosh::numbersValid()
{
    // Checked before anything is written, so a typing slip never leaves half a save behind.
    for (QLineEdit *e : {Edit4, Edit5})
        if (!isWholeNumber(e->text())) {
            FarsiShowMessage(QStringLiteral("لطفا عدد وارد کنيد"), mtError);
            e->setFocus();
            return false;
        }
    return true;
}

QString Tname_fosh::companyName() const { return Edit1 ? Edit1->text() : QString(); }

void Tname_fosh::Apply()
{
    // The port is not checked here because applying does not write the dialling settings.
    if (!isWholeNumber(Edit4->text())) {
        FarsiShowMessage(QStringLiteral("لطفا عدد وارد کنيد"), mtError);
        Edit4->setFocus();
        return;
    }
    if (applyToMainWindow)
        applyToMainWindow();
    close();
}

bool Tname_fosh::Save()
{
    if (session().FiscalYearReadOnly || !numbersValid())
        return false;
    close();
    CompanyDetails::Record r;
    // The stored record is read first so that the fields not assigned below are written back as
    // they were.
    CompanyDetails::read(detailsPath(), r);
    r.name = Edit1->text();
    r.phone = Edit2->text();
    r.address = Edit3->text();
    QString error;
    if (!CompanyDetails::write(detailsPath(), r, &error)) {
        FarsiShowMessage(error, mtError);
        return false;
    }
    if (applyToMainWindow)
        applyToMainWindow();
    // The file is already written at this point, so the result tells whether the dialling settings
    // were stored too. The port converts without a check because numbersValid has accepted the
    // same trimmed text.
    return CompanyDetails::saveDialling(mainConnection(), {.pulse = rb2->isChecked(), .port = Edit5->text().trimmed().toInt()});
}
