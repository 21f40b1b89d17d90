#include "companies/Registration.h"
#include "companies/ArchiveBackup.h"
#include "companies/forosh1.h"
#include "companies/forosh1Form.h"
#include "companies/Salemali_Help_frm.h"
#include "companies/TfrmbackupForm.h"
#include "companies/frmbackup.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/db/Connections.h"
#include "core/db/LookupServices.h"
#include "core/db/Settings.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/name_fosh.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

void registerCompanyRegister()
{
    FormRegistry::registerDocument<Tforosh1, Tforosh1Form>(
        QStringLiteral("Tforosh1"), QStringLiteral("forosh1"), forosh1, [](Tforosh1 &f, const FormRegistry::Setup &s) {
            f.Show_Test = s.value(QStringLiteral("Show_Test")).toInt();
            f.show_pnl_edit = s.value(QStringLiteral("show_pnl_edit")) == QLatin1String("True");
        });
    // The main window's deferral timer, after the end of the fiscal year was told: the reminders
    // form closed, then the register with the current row's editor open.
    TFmain::onCompanySetup = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("yad") && w->isVisible())
                w->close();
        if (Fmain)
            Fmain->openForm("Tforosh1", "forosh1", 'M', "Show_Test=0;show_pnl_edit=True");
    };
    Tforosh1::setOpeningDate = [](const QString &date) {
        if (Fmain)
            Fmain->date_aval = date;
    };
    Tforosh1::reloadFiscalDates = [] {
        if (Fmain)
            Fmain->setfodate();
    };
    Tforosh1::showActivated = [](const CompanyRow &row) {
        if (name_fosh)
            name_fosh->Edit1->setText(row.sharh);
        if (Fmain && Fmain->Image2 && !row.arm.isEmpty() && QFileInfo::exists(row.arm)) {
            const QPixmap logo(row.arm);
            if (!logo.isNull())
                Fmain->Image2->setPixmap(logo.scaled(Fmain->Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    };
    // The company in use changed: the data module opens it, the persons list is made again, the
    // fiscal dates are read and the login shows again.
    Tforosh1::afterSwitch = [] {
        if (!Fmain)
            return;
        if (formHooks.clearPersonsSearch)
            formHooks.clearPersonsSearch();
        // The numbered settings read so far are the previous company's.
        TSettings::resetSettingsCache();
        if (!Fmain->runDataModule(true))
            return;
        if (formHooks.refitPersonsList)
            formHooks.refitPersonsList();
        Fmain->setfodate();
        Fmain->N36Click();
    };
}

}

void registerCompanies()
{
    registerCompanyRegister();
    Tforosh1::restartProgram = [] { TFmain::RestartThisApp(); };
    FormRegistry::registerDocument<Tfrmbackup, TfrmbackupForm>(QStringLiteral("Tfrmbackup"), QStringLiteral("frmbackup"), frmbackup,
                                                              [](Tfrmbackup &f, const FormRegistry::Setup &s) {
                                                                  if (s.value(QStringLiteral("objHasMsg")) == QLatin1String("True"))
                                                                      f.objHasMsg = true;
                                                              });
    formHooks.backupBeforeExit = [] {
        Tfrmbackup backup;
        backup.objHasMsg = true;
        FormRegistry::runView(QStringLiteral("Tfrmbackup"), backup);
    };
    // The main window's fiscal-year label: the guide to a new fiscal year, one window at a time.
    formHooks.fiscalYearHelp = [] { TSalemali_Help_frm::showShared(Fmain); };
    TLookupServices::archiveBackup = [](const QString &schema, const QString &file, bool keepBackup) {
        QSqlDatabase db = mainConnection();
        return ArchiveBackup::archive(db, schema, file, keepBackup);
    };
}
