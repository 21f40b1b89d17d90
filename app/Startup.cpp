#include "app/Startup.h"
#include "links/moadian/SenderAutostart.h"
#include "app/Registration.h"
#include "core/db/Settings.h"
#include "core/ui/AppStyle.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/ui/Loading.h"
#include "core/values/SettingHooks.h"
#include "core/db/data.h"
#include "core/ui/name_fosh.h"
#include "messaging/yad.h"
#include "parties/list_name.h"
#include "platform/ProcessExit.h"
#include "platform/SingleInstance.h"
#include "platform/TermSignal.h"
#include "core/ui/frmWaiting.h"
#include "settings/mash.h"
#include "settings/pas.h"
#include "treasury/banks/bank_.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <memory>

namespace {
std::unique_ptr<SingleInstance> g_oneCopy;

// Logout, shutdown and kill end the program the way its close handler does, from the first step
// of the start on: a first start waits in the schema build's closing message before the main
// window exists, and the embedded server it started must not outlive it.
void endOnTermination()
{
    if (Fmain) {
        Fmain->show_test1 = 506;
        Fmain->FormClose();
        return;
    }
    // The clean-ups stop the embedded server and release the running-copy mark.
    ProcessExit::endProcess(0);
}

}

bool startKavorDusem()
{
    if (!TermSignal::instance()) {
        auto *term = new TermSignal(qApp);
        QObject::connect(term, &TermSignal::terminateRequested, term, endOnTermination);
    }
    BaseDir = baseDirectory();
    // Every subsystem's forms and hooks, before the main window looks for them.
    registerSubsystems();
    // The scale driver of the original installation needs no registration here; its folder stays.
    QDir().mkpath(BaseDir + QStringLiteral("Tools/OCX"));

    // The calendar and amount services read their settings through the main window's cache.
    SettingHooks::settingOn = [](int code) { return TSettings::LoadSettings(code); };
    SettingHooks::settingText = [](int code) {
        QString value;
        TSettings::LoadSettings(code, value);
        return value;
    };

    ProcessExit::addCleanup([] {
        if (data)
            data->stopEmbeddedServer();
        g_oneCopy.reset();
    });

    Loading = new TLoading;
    Loading->show();
    Loading->statusConnect->clear();
    advanceLoading(10);

    auto *main = new TFmain;
    if (!main->created())
        return false;
    QApplication::setApplicationDisplayName(QStringLiteral("کاور دوسم"));

    g_oneCopy = std::make_unique<SingleInstance>(BaseDir + QStringLiteral("kavordusem.lock"));
    QString oneCopy;
    TSettings::LoadSettings(503, oneCopy);
    if (!g_oneCopy->tryTake() && oneCopy == QLatin1String("1")) {
        PersianMessageDlg(QStringLiteral("کاربر گرامي نرم افزاردر حال اجرا مي باشد"), QStringLiteral("اخطار"),
                          QMessageBox::Critical, QMessageBox::Ok, 2);
        main->show_test1 = 506;
        main->FormClose();
        return false;
    }

    new TfrmWaiting;
    advanceLoading(10);
    new Tlist_name;
    advanceLoading(10);
    advanceLoading(10);
    new Tbank_;
    advanceLoading(10);
    new Tname_fosh;
    advanceLoading(10);
    new Tpas;
    advanceLoading(10);
    new Tmash;
    advanceLoading(10);
    new Tyad;
    advanceLoading(10);

    main->showMaximized();
    // The e-invoice sender serves every workstation from the computer that holds the database.
    SenderAutostart::atProgramStart(BaseDir);
    return true;
}

int runKavorDusem(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyApplicationLook(app);
    if (!startKavorDusem())
        return 0;
    return app.exec();
}
