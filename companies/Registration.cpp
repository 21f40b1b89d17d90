#include "companies/Registration.h"
#include "companies/ArchiveBackup.h"
#include "companies/frmbackup.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"

void registerCompanies()
{
    FormRegistry::registerForm<Tfrmbackup>(QStringLiteral("Tfrmbackup"), QStringLiteral("frmbackup"), frmbackup,
                                           [](Tfrmbackup &f, const FormRegistry::Setup &s) {
                                               if (s.value(QStringLiteral("objHasMsg")) == QLatin1String("True"))
                                                   f.objHasMsg = true;
                                           });
    formHooks.backupBeforeExit = [] {
        auto *backup = new Tfrmbackup(Fmain);
        backup->objHasMsg = true;
        runModal(*backup);
        delete backup;
    };
    TFmainLookupHelpers::archiveBackup = [](const QString &schema, const QString &file, bool keepBackup) {
        QSqlDatabase db = mainConnection();
        return ArchiveBackup::archive(db, schema, file, keepBackup);
    };
}
