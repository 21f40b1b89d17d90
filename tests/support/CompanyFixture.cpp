#include "support/CompanyFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/Fmain.h"
#include "core/db/Permissions.h"
#include "app/Startup.h"
#include "settings/UserStore.h"
#include "settings/pas.h"

#include <QSqlQuery>

namespace kdtest {

bool logInWithoutForm(int code)
{
    if (!pas)
        return false;
    QSqlQuery q(registryConnection());
    // loginSchema() is a checked "hesab<n>" name.
    q.prepare(QStringLiteral("SELECT nameuser, semat, vauser, days, found FROM %1.userk WHERE codeuser = ?")
                  .arg(UserStore::loginSchema()));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return false;
    // What the login sets once the name and password matched (Tpas::test_pas).
    CurrentUser = us();
    CurrentUser.name = q.value(0).toString().left(20);
    CurrentUser.se = q.value(1).toString().left(20);
    CurrentUser.Code = code;
    CurrentUser.RememberDays = q.value(3).toInt();
    CurrentUserCode = code;
    CurrentUserName = CurrentUser.name;
    UserDefaultCoffer = q.value(4).toInt();
    CurrentUserFlags = Permissions::normalised(q.value(2).toString());
    pas->taf2set();
    CurrentUser.DefCoffer = UserDefaultCoffer;
    return pas->AfterCheckPass(code);
}

void CompanyTest::SetUp()
{
    inst_ = std::make_unique<TestInstallation>(&db_);
    ASSERT_TRUE(startKavorDusem());
    // The desktop's grid follows the window: the fixtures give it the usual first size, whatever
    // the size of the test screen (the window opens maximised).
    if (Fmain) {
        mainOpenedMaximized_ = Fmain->isMaximized();
        Fmain->showNormal();
        Fmain->resize(1100, 720);
    }
    ASSERT_TRUE(logInWithoutForm(1));
    ASSERT_TRUE(Fmain && Fmain->isEnabled());
}

}
