/*
 * Builds the connection dialog by binding line edits and buttons to the controller's members, then
 * adjusts single widgets that build has created, looked up by their object names.
 */
#include "settings/shared/OutsideConnectionForm.h"

#include <QLineEdit>

TOutsideConnection_FRMForm::TOutsideConnection_FRMForm(TOutsideConnection_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TOutsideConnection_FRM;
    setObjectName(QStringLiteral("OutsideConnection_FRM"));
    setWindowTitle(QStringLiteral("اتصال به ديتابيس"));
    build({
        edit("server_edt", &C::server, 100).caption(QStringLiteral("سرور (host:port):")).flags(bound::Highlight),
        edit("database_edt", &C::database, 100).caption(QStringLiteral("نام ديتابيس:")).flags(bound::Highlight),
        edit("user_edt", &C::user, 100).caption(QStringLiteral("نام کاربری:")).flags(bound::Highlight),
        edit("password_edt", &C::password, 100).caption(QStringLiteral("رمز عبور:")).flags(bound::Highlight),
        button("Ok_BTN", QStringLiteral("تایید  F2"), &C::OkClick).key(Qt::Key_F2).bar(),
        button("Cancel_BTN", QStringLiteral("انصراف  Esc"), &C::CancelClick).key(Qt::Key_Escape).bar(),
    });
    // Server, user and password read left to right in spite of the Persian window. These names
    // must match those given to edit above, because a lookup that yields no QLineEdit is passed
    // over in silence.
    for (const char *name : {"server_edt", "user_edt", "password_edt"})
        if (auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(name))))
            e->setLayoutDirection(Qt::LeftToRight);
    // The echo mode masks the display; the text of the edit stays the real password.
    if (auto *e = qobject_cast<QLineEdit *>(named(QStringLiteral("password_edt"))))
        e->setEchoMode(QLineEdit::Password);
    resize(420, 200);
    refresh();
}
