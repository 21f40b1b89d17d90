/*
 * Puts users straight into hesab1.userk and drives the login with key events, so that a test can
 * sign in as them. A test adds its users, constructs a RunningProgram to start the program, then
 * calls typeLogin, which needs the global pas form to be visible.
 */
#include "SettingsFixture.h"
#include "app/Startup.h"
#include "schema/SchemaUpgrade.h"
#include "core/db/PasswordHash.h"
#include "settings/pas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace kdtest {

QList<int> addUsers(const TestDatabase &db, const QList<UserSpec> &users)
{
    QSqlDatabase c = db.connect("prebuild");
    if (!c.isOpen())
        c.open();
    SchemaUpgrade::runIfNeeded(c, "hesab1");
    SchemaUpgrade::stampVersion(c, "hesab1");
    QList<int> codes;
    QSqlQuery q(c);
    for (const UserSpec &u : users) {
        // The user row by hand: the users form is not what is tested.
        q.prepare("INSERT INTO hesab1.userk (nameuser, semat, pass, vauser, days, found, enable, iplimited) "
                  "VALUES (?, 'سمت', ?, ?, 0, 0, ?, ?) RETURNING codeuser");
        // A stored password wins over a plain one; with both empty the string stays null and is
        // bound below as a typed NULL.
        const QString pass = !u.storedPass.isEmpty() ? u.storedPass
                             : u.password.isEmpty()  ? QString()
                                                     : PasswordHash::hash(u.password);
        q.addBindValue(u.name);
        q.addBindValue(pass.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(pass));
        q.addBindValue(u.flags);
        q.addBindValue(u.enable);
        q.addBindValue(u.ipLimited);
        // next() steps onto the row from RETURNING, without which value(0) has no code to read.
        EXPECT_TRUE(q.exec() && q.next()) << u.name.toStdString();
        codes << q.value(0).toInt();
    }
    return codes;
}

RunningProgram::RunningProgram(const TestDatabase &db) : inst(std::make_unique<TestInstallation>(&db))
{
    // The installation already exists here, because the initializer list runs before the body.
    started = startKavorDusem();
}

void typeText(QWidget *widget, const QString &text)
{
    // QTest::keyClicks takes Latin letters only; Persian letters go as key events with their text.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void typeLogin(const QString &name, const QString &password)
{
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(pas && pas->isVisible());
    pas->User_EDT->clear();
    typeText(pas->User_EDT, name);
    pas->Pass_EDT->clear();
    typeText(pas->Pass_EDT, password);
    QTest::keyClick(pas->Pass_EDT, Qt::Key_Return);
}

}
