#include "settings/pas.h"
#include "core/Connections.h"
#include "core/CurrentUser.h"
#include "core/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/data.h"
#include "settings/PasswordHash.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

Tpas *pas = nullptr;

Tpas::Tpas(QWidget *parent) : QDialog(parent)
{
    pas = this;
    setObjectName(QStringLiteral("pas"));
    setWindowTitle(QStringLiteral("ورود به سيستم"));
    setLayoutDirection(Qt::RightToLeft);
    User_EDT = new QLineEdit(this);
    User_EDT->setObjectName(QStringLiteral("User_EDT"));
    Pass_EDT = new QLineEdit(this);
    Pass_EDT->setObjectName(QStringLiteral("Pass_EDT"));
    Pass_EDT->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("ورود"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tpas::BitBtn1Click);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام کاربر"), User_EDT);
    form->addRow(QStringLiteral("رمز عبور"), Pass_EDT);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BitBtn1);
}

void Tpas::showOverMain()
{
    if (Fmain)
        Fmain->setEnabled(false);
    setEnabled(true);
    Pass_EDT->clear();
    show();
    raise();
    activateWindow();
    User_EDT->setFocus();
}

void Tpas::showEvent(QShowEvent *event)
{
    ishowing = true;
    QDialog::showEvent(event);
}

void Tpas::hideEvent(QHideEvent *event)
{
    ishowing = false;
    QDialog::hideEvent(event);
}

// Closing the login without logging in leaves the program: the main window closes.
void Tpas::reject()
{
    QDialog::reject();
    if (Fmain && !Fmain->isEnabled()) {
        Fmain->show_test1 = 506;
        Fmain->FormClose();
    }
}

bool Tpas::test_pas(const QString &userName, const QString &password, int *userCode)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT codeuser, pass FROM hesab1.userk WHERE lower(trim(nameuser)) = lower(trim(?)) ORDER BY codeuser"));
    q.addBindValue(userName);
    if (!q.exec())
        return false;
    while (q.next()) {
        const QVariant stored = q.value(1);
        // A user seeded without a password logs in with an empty one.
        const bool ok = stored.isNull() || stored.toString().isEmpty() ? password.isEmpty()
                                                                         : PasswordHash::verify(stored.toString(), password);
        if (ok) {
            *userCode = q.value(0).toInt();
            return true;
        }
    }
    return false;
}

void Tpas::BitBtn1Click()
{
    int code = 0;
    if (!test_pas(User_EDT->text(), Pass_EDT->text(), &code)) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي نام کاربر يا رمز عبور صحيح نمي باشد"), 1);
        Pass_EDT->clear();
        Pass_EDT->setFocus();
        return;
    }
    CurrentUserCode = code;
    if (::data)
        ::data->updateApplicationName();
    hide();
    if (Fmain) {
        Fmain->setEnabled(true);
        Fmain->activateWindow();
    }
    if (TFmain::onLoginRestart)
        TFmain::onLoginRestart();
}
