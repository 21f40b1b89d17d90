/*
 * Gives a test its own program folder and afterwards undoes the global state a start-up leaves
 * behind. The constructor points the base directory at a temporary folder, writes the test server
 * into its options when a database is given, and swaps the process exit for a recorder. The
 * destructor takes this apart in a fixed order. The login helper needs a start-up that has already
 * shown the login form.
 */
#include "support/TestInstallation.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/ui/ModalHook.h"
#include "app/Startup.h"
#include "core/db/data.h"
#include "platform/ProcessExit.h"
#include "settings/pas.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include "support/MessageAnswers.h"

#include <QDir>
#include <QSettings>
#include <unistd.h>

namespace kdtest {

void loginFirstUser(const QString &password)
{
    // A failed assertion returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(pas && pas->isVisible());
    pas->User_EDT->setText(QStringLiteral("کاربر 1"));
    pas->Pass_EDT->clear();
    pas->BitBtn1->click();
    // The first user has no password yet: the login asks for the first one.
    if (pas->isVisible() && pas->NewPass_EDT->isVisible()) {
        pas->NewPass_EDT->setText(password);
        pas->RepeatPass_EDT->setText(password);
        pas->BitBtn1->click();
    }
}

TestInstallation::TestInstallation(const TestDatabase *database) : dir_(QDir::tempPath() + "/kd-inst-XXXXXX")
{
    // The embedded server runs as postgres when the tests run as root: it must reach the folder.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir(dir_.path()).mkpath("data1");
    setBaseDirectoryForTests(dir_.path());
    BaseDir = base();
    if (database) {
        const Server &s = server();
        writeOption("Server/DataBaseServer", QStringLiteral("%1:%2").arg(s.host).arg(s.port));
        writeOption("Server/DataBaseUser", s.user);
        writeOption("Server/DataBasePassword", QString());
        writeOption("Server/DataBaseName", database->name());
        writeOption("Server/LockServer", QString());
        writeOption("Default/DefaultDataBase", QString());
    }
    // The hook captures this, so the destructor has to clear it before the object is gone.
    ProcessExit::setHook([this](int code) { exitCode_ = code; });
}

TestInstallation::~TestInstallation()
{
    ProcessExit::runCleanups();
    // The main window goes first, while ::data still exists, and the pointers are nulled so that
    // the next test finds no stale ones.
    if (Fmain) {
        delete Fmain;
        Fmain = nullptr;
    }
    if (::data) {
        ::data->stopEmbeddedServer();
        delete ::data;
        ::data = nullptr;
    }
    ProcessExit::clearHook();
    TSettings::resetSettingsCache();
    installUnexpectedModalGuard();
}

void TestInstallation::writeOption(const QString &key, const QString &value) const
{
    QSettings s(base() + "data1/Options.ini", QSettings::IniFormat);
    // The part of the key before the slash becomes the INI section, and sync puts the value on
    // disk at once for the next reader of the file.
    s.setValue(key, value);
    s.sync();
}

}
