// The manual backup: archives of the company in use and of every company, read back with a zip
// reader of the tests' own and restored into a fresh schema; its refusals, a second F2, the
// silent call and a failing backup tool; the window by keys.
#include "CompaniesFixture.h"
#include "companies/ArchiveBackup.h"
#include "companies/TfrmbackupForm.h"
#include "companies/frmbackup.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "core/values/Clock.h"
#include "schema/CompanySchemas.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kdtest;

namespace {

// 1403/05/12 at 09:07:05.
const QDateTime kAt(QDate(2024, 8, 2), QTime(9, 7, 5));

// A clock that stands at one time while the backup tool runs: the tool is waited for in real
// time, so the archive's names are known.
class StandingClock : public ManualClock {
public:
    using ManualClock::ManualClock;
    void block(const std::function<bool(int ms)> &wait, int ms) override { wait(ms); }
};

class BackupTest : public CompaniesTest {
protected:
    void SetUp() override
    {
        CompaniesTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        clock = std::make_unique<StandingClock>(kAt);
        Clock::install(clock.get());
    }
    void TearDown() override
    {
        Clock::install(nullptr);
        CompaniesTest::TearDown();
    }
    // A second company with rows of its own in a few tables, in the register as code 2; code 5
    // is in the register without a schema.
    void makeSecondCompany()
    {
        // Built on a connection of its own: the program's keeps its company.
        QSqlDatabase builder = db_.connect(QStringLiteral("backup_builder"));
        ASSERT_TRUE(CompanySchemas::Create_new_Database(builder, QStringLiteral("hesab2")));
        exec("INSERT INTO hesab1.fo (code, sharh, sal, act) VALUES (2, 'شرکت دوم', '1403', '0'), (5, 'شرکت پنجم', '1403', '0')");
        exec("INSERT INTO hesab2.name_mo (code, name, fname, gcod) VALUES (10, 'رضايي', 'علي', 0), (11, 'احمدي', NULL, 0)");
        exec("INSERT INTO hesab2.kala (code, name, gey, maliat) VALUES (7, 'پيچ', 1250.5, 1)");
        // The ledger's triggers run in the company's own schema.
        exec("SET search_path TO hesab2, public");
        exec("INSERT INTO kol (va, n_sanad, date1, noa, codkol, bed, bes, sharh) VALUES "
             "('f', 3, '1403/05/01', 'm', 10, 1500, 0, 'فاکتور'), ('f', 3, '1403/05/01', 's', 1, 0, 1500, NULL)");
        exec("RESET search_path");
        exec("INSERT INTO hesab2.l_pishf (codnlp, datelp, mablp, sharhlp, va, factid) VALUES (10, '1403/05/02', 2501, 'پيش', 0, 0)");
    }
    Tfrmbackup &form(bool allCompanies = false)
    {
        backup = std::make_unique<Tfrmbackup>();
        backup->FormShow();
        backup->Edit1 = folder.path();
        backup->chAllDb = allCompanies;
        return *backup;
    }
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
    std::unique_ptr<StandingClock> clock;
    std::unique_ptr<Tfrmbackup> backup;
};

// Rows of `a` missing from `b`, over every table of `a`, as "table: count" texts.
QStringList rowsMissing(const QString &a, const QString &b)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery tables(db);
    EXPECT_TRUE(tables.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1' "
                                           "AND table_type = 'BASE TABLE' ORDER BY table_name").arg(a)));
    QStringList missing;
    int count = 0;
    while (tables.next()) {
        ++count;
        const QString t = tables.value(0).toString();
        QSqlQuery q(db);
        // Whole rows as text: every column type compares, nulls included.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM (SELECT r::text FROM %1.%3 r EXCEPT ALL SELECT r::text FROM %2.%3 r) x")
                        .arg(a, b, t))
            || !q.next())
            missing << t + QStringLiteral(": missing table");
        else if (q.value(0).toInt() != 0)
            missing << t + QStringLiteral(": ") + q.value(0).toString();
    }
    EXPECT_GT(count, 100) << "the company's tables";
    return missing;
}

}

TEST_F(BackupTest, TheAllCompaniesArchiveRestoresIntoAFreshSchemaRowForRow)
{
    makeSecondCompany();
    setSetting(582, "");
    Tfrmbackup &f = form(true);
    {
        MessageAnswers answers;
        ASSERT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Made);
        EXPECT_EQ(answers.texts(), QStringList{});   // objHasMsg is off
    }
    EXPECT_TRUE(f.closed);
    // One archive, its entries the bare names of the two schemas that exist, deflated; hesab5 is
    // not in it, and no loose backup stays.
    EXPECT_EQ(filesInFolder(), QStringList{"kavordusem_14030512_090705_All_DB.zip"});
    const QString archive = folder.filePath("kavordusem_14030512_090705_All_DB.zip");
    const QList<ZipEntryInfo> entries = zipEntries(archive);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "Kavor1_14030512_09_07_05.bak");
    EXPECT_EQ(entries[1].name, "Kavor2_14030512_09_07_05.bak");
    for (const ZipEntryInfo &e : entries) {
        EXPECT_EQ(e.method, 8) << "deflate";
        EXPECT_GT(e.size, 1000);
    }
    EXPECT_EQ(scalar("SELECT name FROM hesab1.setting WHERE code = 4"), folder.path());
    EXPECT_EQ(scalar("SELECT COALESCE(name, '') FROM hesab1.setting WHERE code = 582"), "");

    // The second company's entry, restored after its schema was put aside, is the same company.
    const QByteArray dump = zipEntry(archive, entries[1].name.toUtf8().constData());
    ASSERT_FALSE(dump.isEmpty());
    QFile out(folder.filePath("restore.bak"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(dump);
    out.close();
    exec("ALTER SCHEMA hesab2 RENAME TO hesab2_before");
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(CompanySchemas::restoreSchema(db, out.fileName(), QStringLiteral("hesab2"), false)) << [] { QFile f(textLogPath()); f.open(QIODevice::ReadOnly); return f.readAll().right(3000).toStdString(); }();
    EXPECT_EQ(rowsMissing("hesab2_before", "hesab2"), QStringList{});
    EXPECT_EQ(rowsMissing("hesab2", "hesab2_before"), QStringList{});
    EXPECT_EQ(scalar("SELECT name || ' ' || fname FROM hesab2.name_mo WHERE code = 10"), "رضايي علي");
    EXPECT_EQ(scalar("SELECT gey::text FROM hesab2.kala WHERE code = 7"), "1250.5000");
}

TEST_F(BackupTest, TheCompanyInUseIsOneArchiveOfOneEntryAndASecondF2DoesNothing)
{
    makeSecondCompany();
    session().DbName = QStringLiteral("hesab2");
    Tfrmbackup &f = form();
    f.objHasMsg = true;
    {
        MessageAnswers answers({1});
        ASSERT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Made);
        EXPECT_EQ(answers.texts(), QStringList{shown("اطلاعات با موفقيت بايگاني شد")});
    }
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor2_14030512_09_07_05.zip"});
    const QList<ZipEntryInfo> entries = zipEntries(folder.filePath("Kavor2_14030512_09_07_05.zip"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "Kavor2_14030512_09_07_05.bak");
    EXPECT_EQ(entries[0].method, 8);
    EXPECT_EQ(f.CountBackup, 1);

    // A second F2 on the same form makes nothing, even a second later.
    clock->advance(1000);
    EXPECT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::NotRun);
    EXPECT_FALSE(f.enabled("BitBtn1"));
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor2_14030512_09_07_05.zip"});
}

TEST_F(BackupTest, AFolderMissingOrEmptyIsRefusedAndChangesNothing)
{
    setSetting(4, "/unchanged");
    struct Case {
        QString folder, message;
        int kind;
    };
    const Case cases[] = {
        {"", "لطفا مسير ذخيره فايل پشتيبان را تعيين نماييد", 0},
        {"   ", "لطفا مسير ذخيره فايل پشتيبان را تعيين نماييد", 0},
        {"/no/such/folder/here", "کاربر گرامي مسير تعيين شده وجود ندارد", 1},
    };
    for (const Case &c : cases) {
        Tfrmbackup &f = form();
        f.Edit1 = c.folder;
        MessageAnswers answers({1});
        EXPECT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::NoFolder) << c.folder.toStdString();
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_EQ(answers.texts(), QStringList{shown(c.message)});
        EXPECT_EQ(answers.seen()[0].kind, c.kind);
        EXPECT_EQ(f.focused, "Edit1");
        EXPECT_FALSE(f.closed);
        EXPECT_EQ(f.CountBackup, 0);
    }
    EXPECT_EQ(filesInFolder(), QStringList{});
    EXPECT_EQ(scalar("SELECT name FROM hesab1.setting WHERE code = 4"), "/unchanged");
}

TEST_F(BackupTest, TheFolderProposedIsSetting582OrTheProgramsOwn)
{
    const std::pair<QString, QString> cases[] = {
        {"", baseDirectory() + "data_save"},
        {"0", baseDirectory() + "data_save"},
        {"/srv/backups", "/srv/backups"},
    };
    for (const auto &[stored, proposed] : cases) {
        setSetting(582, stored);
        Tfrmbackup f;
        f.FormShow();
        EXPECT_EQ(f.Edit1, proposed) << stored.toStdString();
    }
    // Opened by code: nothing proposed.
    Tfrmbackup silent;
    silent.show_test = 10;
    silent.FormShow();
    EXPECT_EQ(silent.Edit1, "");
}

TEST_F(BackupTest, TheSilentCallTellsNothingOnSuccessAndLeavesTheGlobalEmpty)
{
    {
        Tfrmbackup f;
        f.show_test = 10;
        f.FormShow();
        f.Edit1 = folder.path();
        EXPECT_EQ(frmbackup.data(), &f);
        MessageAnswers answers;
        EXPECT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Made);
        EXPECT_EQ(answers.seen().size(), 0);
    }
    EXPECT_TRUE(frmbackup.isNull());
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor1_14030512_09_07_05.zip"});
}

TEST_F(BackupTest, AFailingBackupToolIsToldLeavesNoFileAndTheFormUsable)
{
    // The backup file's own name taken by a folder: the tool cannot write it.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Kavor1_14030512_09_07_05.bak"));
    Tfrmbackup &f = form();
    {
        MessageAnswers answers({1});
        EXPECT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Failed);
        EXPECT_EQ(answers.texts(), QStringList{shown("کاربر گرامي بايگاني اطلاعات با خطا مواجه شد")});
        EXPECT_EQ(answers.seen()[0].kind, 1);
    }
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor1_14030512_09_07_05.bak"}) << "only the folder put there";
    EXPECT_FALSE(f.closed);
    EXPECT_EQ(f.CountBackup, 0);
    EXPECT_TRUE(f.enabled("BitBtn1"));
    EXPECT_TRUE(f.enabled("Edit1"));
    EXPECT_EQ(f.Panel1, Tfrmbackup::kWaitingHeader);

    // The way cleared, the same form makes the archive.
    ASSERT_TRUE(QDir(folder.path()).rmdir("Kavor1_14030512_09_07_05.bak"));
    EXPECT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Made);
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor1_14030512_09_07_05.zip"});
}

TEST_F(BackupTest, AnArchiveOfTheSameNameIsUpdated)
{
    // An archive left under the same name keeps its other entries; the backup's entry joins it.
    const QString zip = folder.filePath("Kavor1_14030512_09_07_05.zip");
    QFile note(folder.filePath("note.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("earlier");
    note.close();
    ASSERT_TRUE(ArchiveBackup::zipFiles({note.fileName()}, zip));
    ASSERT_TRUE(note.remove());
    Tfrmbackup &f = form();
    ASSERT_EQ(f.BitBtn1Click(), Tfrmbackup::Outcome::Made);
    QStringList names;
    for (const ZipEntryInfo &e : zipEntries(zip))
        names << e.name;
    EXPECT_EQ(names, (QStringList{"note.txt", "Kavor1_14030512_09_07_05.bak"}));
    EXPECT_EQ(zipEntry(zip, "note.txt"), "earlier");
}

TEST_F(BackupTest, TheWindowByKeys)
{
    Tfrmbackup c;
    c.objHasMsg = true;
    TfrmbackupForm view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto *edit = qobject_cast<QLineEdit *>(view.named("Edit1"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(view.named("Panel4")->isVisible());
    // "+" opens the folder panel; a directory chosen there becomes the folder.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(view.named("Panel4")->isVisible());
    c.dirlist = folder.path();
    QTest::mouseClick(qobject_cast<QPushButton *>(view.named("SpeedButton2")), Qt::LeftButton);
    EXPECT_FALSE(view.named("Panel4")->isVisible());
    EXPECT_EQ(edit->text(), folder.path());
    EXPECT_LE(view.frameGeometry().height(), 768);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_backup.png"));
    // F2 makes the archive, tells it and closes the window.
    {
        MessageAnswers answers({1});
        QTest::keyClick(edit, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{shown("اطلاعات با موفقيت بايگاني شد")});
    }
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(filesInFolder(), QStringList{"Kavor1_14030512_09_07_05.zip"});
}

TEST_F(BackupTest, AnArchiveThatCannotBeWrittenKeepsThePlainBackup)
{
    // The archive's name taken by a folder: zipping fails, and the backup stays the only copy.
    const QString file = folder.filePath("Kavordusem1_14030512_090705");
    ASSERT_TRUE(QDir(folder.path()).mkdir("Kavordusem1_14030512_090705.zip"));
    QSqlDatabase db = mainConnection();
    EXPECT_EQ(ArchiveBackup::archive(db, QStringLiteral("hesab1"), file, false), "تهيه نسخه پشتيبان با خطا مواجه شد");
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_GT(QFileInfo(file).size(), 1000);
    // Written, it goes once the archive is closed.
    ASSERT_TRUE(QDir(folder.path()).rmdir("Kavordusem1_14030512_090705.zip"));
    EXPECT_EQ(ArchiveBackup::archive(db, QStringLiteral("hesab1"), file, false), "");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(zipEntries(file + ".zip").size(), 1);
}
