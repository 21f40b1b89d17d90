/*
 * Collects the mail server, port, addresses, subject and text for one message and hands them out
 * as a MailSettings value. Accepting reads the form through settings() and keeps the dialog open
 * until a server, a sender and at least one receiver are there. A caller reads settings() again
 * once the dialog is accepted, so the checked and the used values come from the same parsing.
 */
#include "reports/frmMailReport.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace report {

TfrmMailReport::TfrmMailReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailReport"));
    setWindowTitle(QStringLiteral("ارسال گزارش با ايميل"));
    auto *form = new QFormLayout(this);
    Server_EDT = new QLineEdit(this);
    Port_EDT = new QSpinBox(this);
    // The range keeps port 0 out, so settings() needs no check of its own.
    Port_EDT->setRange(1, 65535);
    Port_EDT->setValue(25);
    From_EDT = new QLineEdit(this);
    To_EDT = new QLineEdit(this);
    Subject_EDT = new QLineEdit(this);
    Body_EDT = new QLineEdit(this);
    for (QLineEdit *e : {Server_EDT, From_EDT, To_EDT})
        e->setLayoutDirection(Qt::LeftToRight);
    form->addRow(QStringLiteral("سرور ايميل"), Server_EDT);
    form->addRow(QStringLiteral("پورت"), Port_EDT);
    form->addRow(QStringLiteral("فرستنده"), From_EDT);
    form->addRow(QStringLiteral("گيرنده"), To_EDT);
    form->addRow(QStringLiteral("موضوع"), Subject_EDT);
    form->addRow(QStringLiteral("متن"), Body_EDT);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ارسال"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("انصراف"), QDialogButtonBox::RejectRole);
    // The accept button goes to the override, so its checks run before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmMailReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TfrmMailReport::setSubject(const QString &subject) { Subject_EDT->setText(subject); }

MailSettings TfrmMailReport::settings() const
{
    MailSettings m;
    m.server = Server_EDT->text().trimmed();
    m.port = Port_EDT->value();
    m.from = From_EDT->text().trimmed();
    // Empty parts are skipped by the split, but blank ones only after trimming: "a; ,b" splits
    // into "a", " " and "b" and gives two receivers.
    for (const QString &a : To_EDT->text().split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            m.to << a.trimmed();
    m.subject = Subject_EDT->text();
    m.body = Body_EDT->text();
    return m;
}

void TfrmMailReport::accept()
{
    const MailSettings m = settings();
    if (m.server.isEmpty()) {
        MsgPleaseEnter(QStringLiteral("سرور ايميل"));
        Server_EDT->setFocus();
        return;
    }
    if (m.from.isEmpty() || m.to.isEmpty()) {
        MsgPleaseEnter(QStringLiteral("آدرس فرستنده و گيرنده"));
        (m.from.isEmpty() ? From_EDT : To_EDT)->setFocus();
        return;
    }
    QDialog::accept();
}

}
