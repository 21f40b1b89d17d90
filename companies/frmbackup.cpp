/*
 * Makes a backup archive in a chosen folder. FormShow proposes the folder, BitBtn1Click checks it
 * and hands it to bayegane, which dumps each schema to a loose .bak file, zips these and then
 * deletes them. The outcome travels back as notices, which BitBtn1Click shows before it sets the
 * form's state. CountBackup and running_ together decide whether another run may start, so
 * FormShow must reset the count before a form is used again.
 */
#include "companies/frmbackup.h"
#include "companies/ArchiveBackup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "schema/CompanySchemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

QPointer<Tfrmbackup> frmbackup;

const QString Tfrmbackup::kWaitingHeader = QStringLiteral("   لطفا مسير ذخيره فايل پشتيبان را تعيين نمائيد .");

namespace {

const QString kRunningHeader = QStringLiteral("سيستم در حال پشتيبان گيري مي باشد، لطفا كمي صبر كنيد...");
const QString kNoFolder = QStringLiteral("لطفا مسير ذخيره فايل پشتيبان را تعيين نماييد");
const QString kFolderMissing = QStringLiteral("کاربر گرامي مسير تعيين شده وجود ندارد");
const QString kFailed = QStringLiteral("کاربر گرامي بايگاني اطلاعات با خطا مواجه شد");
const QString kDone = QStringLiteral("اطلاعات با موفقيت بايگاني شد");
constexpr int kSetting582BackupFolder = 582;
constexpr int kSetting4LastBackupFolder = 4;


// Drops the five letters of "hesab": hesab12 gives 12. The schema names must carry that prefix.
QString codeOf(const QString &schema) { return schema.mid(5); }

}

Tfrmbackup::Tfrmbackup(QObject *parent) : TDocumentController(parent) { frmbackup = this; }

Tfrmbackup::~Tfrmbackup()
{
    // A newer form may have taken the global in its constructor; destroying an older one must not
    // clear it.
    if (frmbackup == this)
        frmbackup = nullptr;
}

// Gives a path without extension, to which bayegane adds .bak. Code 12 at 09:05:07 gives a name
// that starts with Kavor12_ and ends with _09_05_07.
QString Tfrmbackup::companyBase(const QString &folder, const QString &code, const QDateTime &at)
{
    const QString name = QStringLiteral("Kavor") + code + QLatin1Char('_') + TDates::datetoshams(false, at.date())
                         + QLatin1Char('_') + at.time().toString(QStringLiteral("HH_mm_ss"));
    // The date's "/" would make folders of the name.
    return QDir(folder).filePath(QString(name).remove(QLatin1Char('/')).trimmed());
}

QString Tfrmbackup::allCompaniesArchive(const QString &folder, const QDateTime &at)
{
    return QDir(folder).filePath(QStringLiteral("kavordusem_") + TDates::datetoshams(false, at.date()).remove(QLatin1Char('/'))
                                 + QLatin1Char('_') + at.time().toString(QStringLiteral("HHmmss")) + QStringLiteral("_All_DB.zip"));
}

void Tfrmbackup::FormShow()
{
    // Reset even for a silent caller, whose Edit1 is then left untouched by the early return
    // below.
    CountBackup = 0;
    if (show_test == 10)
        return;
    QString proposal;
    TSettings::LoadSettings(kSetting582BackupFolder, proposal);
    proposal = proposal.trimmed();
    // A stored "0" counts as no folder, just like an empty value, and the data_save folder is
    // proposed instead.
    if (proposal.isEmpty() || proposal == QLatin1String("0"))
        proposal = baseDirectory() + QStringLiteral("data_save");
    Edit1 = proposal;
    focused = QStringLiteral("Edit1");
}

Tfrmbackup::Outcome Tfrmbackup::BitBtn1Click()
{
    // running_ turns away a second click that arrives during a run, for example while refreshView
    // is working; CountBackup allows one successful backup per showing.
    if (CountBackup >= 1 || running_)
        return Outcome::NotRun;
    const QString folder = Edit1.trimmed();
    if (folder.isEmpty()) {
        tell(kNoFolder, 0);
        focused = QStringLiteral("Edit1");
        return Outcome::NoFolder;
    }
    // False for a missing path and also for a plain file; the folder is not created here.
    if (!QFileInfo(folder).isDir()) {
        tell(kFolderMissing, 1);
        focused = QStringLiteral("Edit1");
        return Outcome::NoFolder;
    }
    running_ = true;
    Panel1 = kRunningHeader;
    // Called once running_ and the header are set and before the long work begins, so the view can
    // draw the busy state.
    if (refreshView)
        refreshView();
    const ServiceOutcome made = bayegane(folder);
    // Cleared before the outcome is looked at, so that success and failure both leave the controls
    // enabled by this flag.
    running_ = false;
    Panel1 = kWaitingHeader;
    if (!made) {
        // The form stays usable for another try; the caller hears of the failure.
        for (const Notice &n : made.notices)
            tell(n.text, int(n.kind));
        focused = QStringLiteral("Edit1");
        return Outcome::Failed;
    }
    // Counted on success alone; after a failure it stays 0 and BitBtn1 can be used again.
    ++CountBackup;
    for (const Notice &n : made.notices)
        tell(n.text, int(n.kind));
    closed = accepted = true;
    return Outcome::Made;
}

ServiceOutcome Tfrmbackup::bayegane(const QString &folder)
{
    // Emptied first, so a failed run does not leave the archive of the run before it on show.
    archivePath.clear();
    archivedFiles.clear();
    QSqlDatabase db = mainConnection();
    QStringList schemas;
    if (chAllDb) {
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM %1.fo ORDER BY code ASC").arg(kRegistrySchema)))
            return ServiceOutcome::failed(kFailed);
        // A register code 12 becomes the schema name hesab12, which codeOf later takes apart
        // again.
        while (q.next())
            schemas << QStringLiteral("hesab") + q.value(0).toString().trimmed();
    } else {
        schemas << session().DbName;
    }
    QStringList written;
    const auto dropWritten = [&written] {
        for (const QString &f : written)
            QFile::remove(f);
    };
    for (const QString &schema : schemas) {
        const QString base = companyBase(folder, codeOf(schema), Clock::currentDateTime());
        // The folder of the last backup, for the restores' safety backups; a missing row is made.
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO setting (code, name) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name"),
                          {kSetting4LastBackupFolder, folder}))
            return ServiceOutcome::failed(kFailed);
        // The row was written by plain SQL, past TSettings, so a cached value could otherwise
        // still be read.
        TSettings::resetSettingsCache();
        const QString file = base + QStringLiteral(".bak");
        // A company of the register without its schema is passed over.
        if (!CompanySchemas::exists(db, schema))
            continue;
        const ServiceOutcome dumped = CompanySchemas::backupSchema(db, schema, file);
        // The file of the failed dump is not yet in written and is removed by itself. One failing
        // company ends the whole run, and the dumps already made go too.
        if (!dumped) {
            QFile::remove(file);
            dropWritten();
            return ServiceOutcome::failed(dumped.notices.isEmpty() ? kFailed : dumped.notices.first().text);
        }
        written << file;
    }
    // When every schema was passed over there is nothing to zip, and the run counts as failed.
    if (written.isEmpty())
        return ServiceOutcome::failed(kFailed);
    // For one company the four characters of .bak are cut off and .zip is put on, so archive and
    // dump share their base name.
    const QString zip = chAllDb ? allCompaniesArchive(folder, Clock::currentDateTime())
                                : written.first().chopped(4) + QStringLiteral(".zip");
    // Until the archive is closed the loose files are the only copies: they stay on a failure.
    if (!ArchiveBackup::zipFiles(written, zip))
        return ServiceOutcome::failed(kFailed);
    // Only the files go; the list written is still needed for the entry names below.
    dropWritten();
    archivePath = zip;
    for (const QString &f : written)
        archivedFiles << QFileInfo(f).fileName();
    ServiceOutcome done;
    if (objHasMsg)
        done.tell(kDone, NoticeKind::Information);
    return done;
}

void Tfrmbackup::SpeedButton1Click()
{
    folderPanel = true;
    dirlist = Edit1;
    focused = QStringLiteral("dirlist");
}

void Tfrmbackup::SpeedButton2Click()
{
    // A blank choice keeps the folder already in Edit1, and the panel closes either way.
    if (!dirlist.trimmed().isEmpty())
        Edit1 = dirlist;
    SpeedButton3Click();
}

void Tfrmbackup::SpeedButton3Click()
{
    folderPanel = false;
    focused = QStringLiteral("Edit1");
}

bool Tfrmbackup::shown(const QString &name) const
{
    if (name == QLatin1String("Panel4"))
        return folderPanel;
    return true;
}

bool Tfrmbackup::enabled(const QString &name) const
{
    // Comes before the test by name, so a run disables all controls, not just BitBtn1.
    if (running_)
        return false;
    if (name == QLatin1String("BitBtn1"))
        return CountBackup == 0;
    return true;
}
