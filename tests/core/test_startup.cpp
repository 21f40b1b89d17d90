// Start-up against real PostgreSQL: first start, second copy, connection faults, keep-alive, close.
#include "core/db/Connections.h"
#include "core/Fmain.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/UserMarks.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "app/Startup.h"
#include "core/values/Version.h"
#include "core/db/data.h"
#include "core/ui/options_frm.h"
#include "parties/list_name.h"
#include "core/db/PgCluster.h"
#include "platform/NetInfo.h"
#include "platform/SingleInstance.h"
#include "settings/pas.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QScreen>
#include <QTableView>
#include <QDir>
#include <optional>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void login() { kdtest::loginFirstUser(); }

QVariant scalarOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// The connection settings of the test server's database.
ConnectionSettings settingsOf(const kdtest::TestDatabase &db)
{
    const kdtest::Server &s = kdtest::server();
    ConnectionSettings settings;
    settings.serverText = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    settings.host = s.host;
    settings.port = s.port;
    settings.user = s.user;
    settings.database = db.name();
    return settings;
}

const QString kUpgradeDone = QStringLiteral(" عمليات بروزرساني اطلاعات با موفقيت انجام شد ");
const QString kUpgradeFailed = QStringLiteral(
    "عمليات بروزرساني اطلاعات با خطا مواجه شد. شرح خطا در فايل log_Error_kavordusem.txt ثبت شد");

}

TEST(Startup, FirstStartOnTheEmbeddedDefault)
{
    kdtest::TestInstallation inst(nullptr);
    {
        // The first start builds the schema and says so once it ran without a failure.
        kdtest::MessageAnswers answers({1});
        ASSERT_TRUE(startKavorDusem());
        EXPECT_EQ(answers.texts(), QStringList{kdtest::MessageAnswers::asShown(kUpgradeDone)});
    }
    EXPECT_FALSE(inst.exitCode().has_value());

    EXPECT_TRUE(QFile::exists(inst.base() + "data1/Options.ini"));
    EXPECT_TRUE(QDir(inst.base() + "Tools/OCX").exists());
    QFile flags(inst.base() + "data1/setting.dat");
    ASSERT_TRUE(flags.open(QIODevice::ReadOnly));
    EXPECT_EQ(flags.readAll(), QByteArray(20, '\0'));
    ASSERT_TRUE(::data && ::data->cluster());
    EXPECT_TRUE(::data->cluster()->isRunning());

    EXPECT_EQ(scalarOn(mainConnection(), "SELECT current_schema()::text").toString(), "hesab1");
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT count(*) FROM setting").toInt(), 400);
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT count(*) FROM backup_auto_detail WHERE type_back_time = 2 AND in_time = 0").toInt(), 1);
    EXPECT_TRUE(scalarOn(mainConnection(), "SELECT current_setting('application_name')").toString().startsWith("kavordusem|hesab1|0|"));
    EXPECT_EQ(session().DbName, "hesab1");

    ASSERT_TRUE(Fmain->isVisible());
    EXPECT_FALSE(Fmain->isEnabled());
    EXPECT_EQ(Fmain->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QFontInfo(Fmain->font()).family(), "Noto Sans Arabic");
    EXPECT_EQ(Fmain->n_fo->text(), "شرکت 1");
    // The seeded first fiscal year is the current one: the first login says nothing of its end.
    EXPECT_EQ(session().FiscalStartDate, solar::today().left(4) + "/01/01");
    login();
    EXPECT_TRUE(Fmain->isEnabled());
    EXPECT_FALSE(pas->isVisible());
    QApplication::processEvents();
    Fmain->grab().save(QStringLiteral(KD_ARTIFACTS "/main_window.png"));
    // The desktop calendar marks today's solar day.
    auto *calendar = Fmain->findChild<QCalendarWidget *>("SolarMonthCalendar1");
    ASSERT_TRUE(calendar);
    auto *days = calendar->findChild<QTableView *>();
    ASSERT_TRUE(days);
    EXPECT_EQ(days->model()->data(days->currentIndex()).toInt(), solar::today().mid(8, 2).toInt());

    // Closing through the handler stops the embedded server and ends with 0.
    PgCluster cluster(inst.base() + "data1");
    Fmain->show_test1 = 506;
    Fmain->close();
    EXPECT_EQ(inst.exitCode(), 0);
    EXPECT_FALSE(cluster.isRunning());
}

TEST(Startup, SecondCopyRefusedOnlyWhenSettingSays)
{
    for (const char *value : {"1", "0"}) {
        kdtest::TestDatabase db(kdtest::Contents::Company);
        // By hand: the program has not started, so there is no main connection for the builders.
        db.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name) VALUES (503, '%1') "
                               "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name").arg(value));
        kdtest::TestInstallation inst(&db);
        SingleInstance firstCopy(inst.base() + "kavordusem.lock");
        ASSERT_TRUE(firstCopy.tryTake());
        if (QByteArray(value) == "1") {
            kdtest::MessageAnswers answers({1});
            EXPECT_FALSE(startKavorDusem());
            EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي نرم افزاردر حال اجرا مي باشد"});
            EXPECT_EQ(inst.exitCode(), 0);
        } else {
            EXPECT_TRUE(startKavorDusem());
            EXPECT_FALSE(inst.exitCode().has_value());
        }
    }
}

TEST(Startup, ConnectionFaultsOpenTheOptionsForm)
{
    struct Case { const char *server; const char *user; const char *lock; const char *line; bool startEnabled; };
    const Case cases[] = {
        {"127.0.0.1:1", nullptr, "", "کاربر گرامی سرویس دهنده ی بانک اطلاعاتی متوقف شده و یا وجود ندارد، روی گزینه \"راه اندازی\" کلیک کنید", true},
        {nullptr, "nosuchrole", "", "کاربر گرامی رمز عبور بانک اطلاعاتی صحیح نیست ، لطفا رمز صحیح را وارد کنید", false},
        {"127.0.0.1:1", nullptr, "10.20.30.40", "کاربر گرامی تنظیمات را بررسی کنید،در صورتی که سرویس دهنده ی بانک اطلاعاتی شما متوقف شده است باید روی سرور آنرا راه اندازی کنید", true},
    };
    kdtest::TestDatabase db;
    for (const Case &c : cases) {
        kdtest::TestInstallation inst(&db);
        if (c.server) inst.writeOption("Server/DataBaseServer", c.server);
        if (c.user) inst.writeOption("Server/DataBaseUser", c.user);
        inst.writeOption("Server/LockServer", c.lock);
        QString memo;
        bool startEnabled = false;
        setModalHook([&](QDialog &d) {
            auto *form = qobject_cast<Toptions_frm *>(&d);
            EXPECT_TRUE(form);
            if (form) {
                memo = form->MemoError->toPlainText();
                startEnabled = form->BtnStartEngine->isEnabled();
            }
            return 0;
        });
        // A workstation first offers to ask its server machine; "سرور هستم" leads to the form.
        std::optional<kdtest::MessageAnswers> asked;
        if (*c.lock)
            asked.emplace(QList<int>{2});
        EXPECT_FALSE(startKavorDusem());
        if (asked)
            EXPECT_EQ(asked->texts(), QStringList{"آیا کلاینت هستید؟"});
        EXPECT_EQ(memo, QString::fromUtf8(c.line)) << c.line;
        EXPECT_EQ(startEnabled, c.startEnabled) << c.line;
        EXPECT_EQ(inst.exitCode(), 0);
    }
}

TEST(Startup, MissingDataFolderEndsAfterItsMessages)
{
    kdtest::TestInstallation inst(nullptr);
    QDir(inst.base() + "data1").removeRecursively();
    kdtest::MessageAnswers answers({1, 2});
    EXPECT_FALSE(startKavorDusem());
    EXPECT_EQ(answers.texts(), (QStringList{"کد 1002 : کاربر گرامي مسير فايل صحيح نمي باشد!",
                                            "آيا مايليد مسير صحيح فايل را مشاهده نماييد؟"}));
    EXPECT_EQ(inst.exitCode(), 0);
}

TEST(Startup, MissingDatabaseIsCreated)
{
    kdtest::TestDatabase db;
    kdtest::TestInstallation inst(&db);
    const QString fresh = db.name() + "_new";
    inst.writeOption("Server/DataBaseName", fresh);
    {
        kdtest::MessageAnswers answers({1});
        EXPECT_TRUE(startKavorDusem());
        EXPECT_EQ(answers.texts(), QStringList{kdtest::MessageAnswers::asShown(kUpgradeDone)});
    }
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT current_database()").toString(), fresh);
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT name FROM setting WHERE code = 54").toString(), kProgramVersion);
    delete Fmain;
    ::data->closeConnections();
    db.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(fresh));
}

// The schema build's closing message follows only a run in which no statement failed.
TEST(Startup, TheUpgradeSaysItIsDoneOnlyAfterARunWithoutFailure)
{
    using kdtest::MessageAnswers;
    struct Case { const char *what; const char *sabotage; QStringList told; };
    const Case cases[] = {
        {"a fresh database", "", {MessageAnswers::asShown(kUpgradeDone)}},
        // memo1 taken by a sequence (views are remade by every run): the statements that alter
        // the table fail, in the registry's build and again in the company's (company 1 is the
        // registry schema).
        {"a failing statement", "CREATE SCHEMA hesab1; CREATE SEQUENCE hesab1.memo1",
         {MessageAnswers::asShown(kUpgradeFailed), MessageAnswers::asShown(kUpgradeFailed)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kdtest::TestDatabase db;
        if (*c.sabotage)
            db.exec(QString::fromUtf8(c.sabotage));
        kdtest::TestInstallation inst(&db);
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        EXPECT_TRUE(startKavorDusem());
        EXPECT_EQ(answers.texts(), c.told);
    }
}

TEST(Startup, DefaultDataBaseSetting)
{
    kdtest::TestDatabase db;
    kdtest::TestInstallation inst(&db);
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {{"Hesab7", "hesab7"}, {"abc7", ""}, {"hesab7;drop", ""}, {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(Tdata::set_ado(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(KeepAlive, LostConnectionAsksThenReconnects)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    kdtest::TestInstallation inst(&db);
    ASSERT_TRUE(startKavorDusem());
    ASSERT_TRUE(kdtest::logInWithoutForm());
    ASSERT_TRUE(Fmain->tmrClickSite->isActive());
    const QString killAll = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name LIKE 'kavordusem|%' AND datname = current_database()";

    // A healthy connection: nothing is asked.
    Fmain->tmrClickSiteTimer();

    // Lost, and the server is back: yes reconnects, restarts the login and the watch goes on.
    db.exec(killAll);
    {
        kdtest::MessageAnswers answers({1});
        Fmain->tmrClickSiteTimer();
        EXPECT_EQ(answers.texts(), QStringList{"ارتباط با ديتابيس قطع شد آيا مي خواهيد دوباره وصل شوبد؟"});
    }
    EXPECT_TRUE(mainConnection().isOpen());
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT 1").toInt(), 1);
    EXPECT_TRUE(pas->isVisible());
    EXPECT_TRUE(Fmain->tmrClickSite->isActive());
    EXPECT_FALSE(inst.exitCode().has_value());

    // Lost, and reconnecting fails: no settings form, no exit, the question comes back later.
    db.exec(killAll);
    const ConnectionSettings working = ::data->settings();
    ConnectionSettings broken = working;
    broken.database = "kd_no_such_database";
    ::data->setSettings(broken);
    {
        kdtest::MessageAnswers answers({1});
        Fmain->tmrClickSiteTimer();
    }
    EXPECT_TRUE(Fmain->tmrClickSite->isActive());
    EXPECT_FALSE(inst.exitCode().has_value());
    ::data->setSettings(working);

    // No ends the program.
    {
        kdtest::MessageAnswers answers({2});
        Fmain->tmrClickSiteTimer();
    }
    EXPECT_EQ(inst.exitCode(), 0);
}

TEST(Closing, QueryAsksAndCloseWritesGeometry)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    kdtest::TestInstallation inst(&db);
    ASSERT_TRUE(startKavorDusem());
    ASSERT_TRUE(kdtest::logInWithoutForm());

    Fmain->CntOpenFact = 1;
    EXPECT_FALSE(Fmain->FormCloseQuery()); // a fast invoice is open: no question
    Fmain->CntOpenFact = 0;

    int backups = 0;
    setModalHook([&](QDialog &d) { ++backups; EXPECT_EQ(d.objectName(), "frmbackup"); return 0; });
    {
        kdtest::MessageAnswers answers({2});
        Fmain->close();
        EXPECT_EQ(answers.texts(), QStringList{"آيا از برنامه خارج مي شويد ؟"});
    }
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(inst.exitCode().has_value());

    Fmain->setGeometry(40, 30, 900, 650);
    {
        kdtest::MessageAnswers answers({1});
        Fmain->close();
    }
    EXPECT_EQ(inst.exitCode(), 0);
    const int top = db.scalar("SELECT name FROM hesab1.setting WHERE code = 12").toInt();
    const int width = db.scalar("SELECT name FROM hesab1.setting WHERE code = 14").toInt();
    EXPECT_GT(top, 0);
    EXPECT_EQ(width, 900);
}

TEST(Startup, RecreateStaticFormsByTheCallersName)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    kdtest::TestInstallation inst(&db);
    ASSERT_TRUE(startKavorDusem());
    int goodsListBuilt = 0;
    TFmain::registerStaticForm("Form3", [&] { ++goodsListBuilt; });

    QWidget goodsSettings;
    goodsSettings.setObjectName("Form3Setting");
    list_name->test_show = 77; // marks the instance that exists now
    Fmain->Recreate_Static_Forms(&goodsSettings);
    EXPECT_EQ(goodsListBuilt, 1);
    EXPECT_EQ(list_name->test_show, 77);

    QWidget personsSettings;
    personsSettings.setObjectName("list_nameSetting");
    Fmain->Recreate_Static_Forms(&personsSettings);
    EXPECT_EQ(goodsListBuilt, 1);
    ASSERT_TRUE(list_name);
    EXPECT_EQ(list_name->test_show, 0);

    QWidget other;
    other.setObjectName("SoftWareSetting_FRM");
    Fmain->Recreate_Static_Forms(&other);
    EXPECT_EQ(goodsListBuilt, 1);
}

TEST(Closing, LeavingFromTheFiscalYearWarningGoesThroughTheCloseHandler)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    kdtest::TestInstallation inst(&db);
    ASSERT_TRUE(startKavorDusem());
    login();
    auto &h = TFmain::fiscalEndHooks;
    h = {};
    h.todayLabel = [] { return QStringLiteral("1500/01/01"); };
    h.companyDetailsAllowed = [] { return false; };
    const int exits = db.scalar("SELECT count(*) FROM hesab1.event WHERE eventcode = 160").toInt();
    {
        // Correct the dates, no permission, leave the program.
        kdtest::MessageAnswers answers({7, 1});
        TFmain::CheckDateSaleMali(mainConnection());
    }
    h = {};
    EXPECT_EQ(inst.exitCode(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.event WHERE eventcode = 160").toInt(), exits + 1);
}

TEST(DataModule, ComesBackWithItsOutcomeAndShowsNothing)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    db.exec("DELETE FROM hesab1.fo");
    kdtest::TestInstallation inst(&db);
    const ConnectionSettings settings = settingsOf(db);

    // No dialog may show (the test main fails any) and the process is not ended here.
    Tdata module;
    const DataOutcome none = module.DataModuleCreate(settings);
    EXPECT_EQ(none.next, DataOutcome::Next::EndProgram);
    EXPECT_EQ(none.notices, (QList<Notice>{{"کاربر گرامی هیچ شرکتی در بانک اطلاعاتی ثبت نشده است", NoticeKind::Error}}));
    EXPECT_FALSE(inst.exitCode().has_value());

    // By hand: the program has not started, so there is no main connection for the builders.
    db.exec("INSERT INTO hesab1.fo (code, sharh, sal, startdate, enddate, act) VALUES (1, 'شرکت آزمون', '1403', '', '1403/12/30', '1')");
    const DataOutcome opened = module.DataModuleCreate(settings);
    EXPECT_TRUE(opened.ok());
    EXPECT_EQ(opened.company.schema, "hesab1");
    EXPECT_EQ(opened.company.name, "شرکت آزمون");
    EXPECT_EQ(opened.company.yearLabel, "1403 : 1");
    // An empty opening date is told and replaced; the work goes on.
    EXPECT_EQ(opened.company.openingDate, "1300/01/01");
    EXPECT_EQ(opened.notices, (QList<Notice>{{"کاربر گرامی تاریخ افتتاح سال مالی معتبر نمیباشد", NoticeKind::Warning}}));
    module.closeConnections();
}

// Two companies opened one after the other, each module keeping its own session: schema, fiscal
// year, read-only flag and cheque model; the current session is the one opened last.
TEST(DataModule, TwoCompaniesKeepTheirOwnSessions)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    db.exec("DELETE FROM hesab1.fo");
    db.exec("INSERT INTO hesab1.fo (code, sharh, sal, startdate, enddate, act, readonly) VALUES "
            "(1, 'شرکت الف', '1403', '1403/01/01', '1403/12/30', '1', 0), "
            "(2, 'شرکت ب', '1404', '1404/01/01', '1404/12/29', '0', 1)");
    db.exec("INSERT INTO hesab1.setting (code, name) VALUES (692, '1') ON CONFLICT (code) DO UPDATE SET name = '1'");
    // The second company: its settings as company 1 has them (the same version), the old cheque model.
    db.exec("CREATE SCHEMA hesab2");
    db.exec("CREATE TABLE hesab2.setting (LIKE hesab1.setting INCLUDING ALL)");
    db.exec("INSERT INTO hesab2.setting SELECT * FROM hesab1.setting");
    db.exec("UPDATE hesab2.setting SET name = '0' WHERE code = 692");
    kdtest::TestInstallation inst(&db);
    const ConnectionSettings settings = settingsOf(db);

    Tdata first;
    ASSERT_TRUE(first.DataModuleCreate(settings).ok());
    first.loadFiscalDates();
    db.exec("UPDATE hesab1.fo SET act = CASE WHEN code = 2 THEN '1' ELSE '0' END");
    Tdata second;
    ASSERT_TRUE(second.DataModuleCreate(settings).ok());
    second.loadFiscalDates();

    struct Expected { const Session &seen; const char *schema, *start, *end; bool readOnly, newCheques; };
    for (const Expected &e : {Expected{first.companySession(), "hesab1", "1403/01/01", "1403/12/30", false, true},
                              Expected{second.companySession(), "hesab2", "1404/01/01", "1404/12/29", true, false}}) {
        EXPECT_EQ(e.seen.DbName, e.schema);
        EXPECT_EQ(e.seen.FiscalStartDate, e.start) << e.schema;
        EXPECT_EQ(e.seen.FiscalEndDate, e.end) << e.schema;
        EXPECT_EQ(e.seen.FiscalYearReadOnly, e.readOnly) << e.schema;
        EXPECT_EQ(e.seen.UseNewChequeModel, e.newCheques) << e.schema;
    }
    EXPECT_EQ(&session(), &second.companySession());
    EXPECT_EQ(scalarOn(mainConnection(), "SELECT current_schema()::text").toString(), "hesab2");
    second.closeConnections();
    first.closeConnections();
}

TEST(Closing, ThisUsersRecordMarksGoAtShowAndAtClose)
{
    kdtest::TestDatabase db(kdtest::Contents::Company);
    // By hand: the program has not started, so there is no main connection for the builders.
    db.exec("INSERT INTO hesab1.form_log_user (id_user, name_form, id_in_form) VALUES (0, 'san', 1), (7, 'san', 2)");
    db.exec("INSERT INTO hesab1.backup_auto_detail (dir_auto, job_name, type_back_time) VALUES ('old', 'old', 2), ('d', 'j', 1)");
    kdtest::TestInstallation inst(&db);
    CurrentUserCode = 0;   // as in a program just started (an earlier test may have logged in)
    ASSERT_TRUE(startKavorDusem());
    // The online-backup row is kept, not added again, and carries this installation.
    EXPECT_EQ(db.scalar("SELECT string_agg(dir_auto || '|' || job_name || '|' || type_back_time, ',' ORDER BY id) "
                        "FROM hesab1.backup_auto_detail").toString(),
              NetInfo::localComputerName() + "|" + Tdata::instanceId() + "|2,d|j|1");
    // At the first show nobody has logged in: the marks of user code 0 go, the others stay.
    EXPECT_EQ(db.scalar("SELECT string_agg(id_user::text, ',' ORDER BY id_user) FROM hesab1.form_log_user").toString(), "7");
    login();
    EXPECT_TRUE(TUserMarks::add_user_use("factor", 5));
    EXPECT_TRUE(TUserMarks::add_user_use("san", 3));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.form_log_user").toInt(), 3);
    Fmain->closeAtOnce();
    EXPECT_EQ(inst.exitCode(), 0);
    // Closing removes every mark of the user who was logged in, on every form.
    EXPECT_EQ(db.scalar("SELECT string_agg(id_user::text, ',' ORDER BY id_user) FROM hesab1.form_log_user").toString(), "7");
}

TEST(Geometry, AStoredPlaceIsFittedIntoTheScreen)
{
    const QRect area(0, 0, 1280, 800);
    struct Case { QRect wanted; QRect fitted; };
    const Case cases[] = {
        {QRect(40, 30, 900, 650), QRect(40, 30, 900, 650)},       // fits: kept
        {QRect(1500, 900, 900, 650), QRect(380, 150, 900, 650)},  // beyond the right and bottom
        {QRect(-300, -50, 900, 650), QRect(0, 0, 900, 650)},      // beyond the left and top
        {QRect(10, 10, 1920, 1080), QRect(0, 0, 1280, 800)},      // larger than the screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFmain::fittedGeometry(c.wanted, area), c.fitted);

    // A place another workstation stored, on a larger screen, and the first start's size.
    kdtest::TestDatabase db(kdtest::Contents::Company);
    kdtest::TestInstallation inst(&db);
    for (auto [code, value] : {std::pair{12, 1400}, {13, 2500}, {14, 2560}, {15, 1400}})
        // By hand: the program has not started, so there is no main connection for the builders.
        db.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name) VALUES (%1, '%2') "
                               "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name").arg(code).arg(value));
    ASSERT_TRUE(startKavorDusem());
    ASSERT_TRUE(kdtest::logInWithoutForm());
    // Inside the screen, and no larger than it unless the window's own minimum is.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Fmain->geometry().topLeft()));
    EXPECT_LE(Fmain->width(), qMax(screen.width(), Fmain->minimumSizeHint().width()));
    EXPECT_LE(Fmain->height(), qMax(screen.height(), Fmain->minimumSizeHint().height()));
    EXPECT_LT(Fmain->width(), 2560);
}
