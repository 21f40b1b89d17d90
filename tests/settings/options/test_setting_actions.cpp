// The settings form's actions: the two re-codings of the persons' accounts on fixture persons and
// documents (each refused by its guard, each undone whole by a failure injected before its
// commit), the deletion of a goods identifier, and the scale adapters' tools started from the
// program's folder.
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kdtest;

namespace {

// Both texts are compared whole with what the message boxes showed, after MessageAnswers::asShown.
// Their Persian and Arabic forms of the same letters differ, so retyping one with another keyboard
// can break the match.
const QString kDone = QStringLiteral("عملیات با موفقیت انجام شد");
const QString kGoOn = QStringLiteral("کاربر گرامي! آيا مايل به ادامه مي باشيد؟");

class SettingActionsTest : public CompanyTest {
protected:
    // The hook is shared by the whole program, so one left set when an ASSERT ends a test early
    // would make the next test's re-coding fail too.
    void TearDown() override { SettingActions::beforeCommit = nullptr; }
    // ASSERT_TRUE leaves only this helper, not the calling test, so a failed statement is recorded
    // and the test goes on. Table names without a schema are found through the connection's search
    // path.
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    // Counts and booleans come back as text too, which is why the tests compare with "0" or
    // "true".
    QString text(const QString &statement) { return db_.scalar(statement).toString(); }
    // Two groups and three persons; one detail account of another kind that must stay.
    void persons()
    {
        // The moe and codegtaf of each group differ, so the new accounts show which group they
        // were built from: 2101 and 7 for group 61, 3101 and 8 for group 62.
        ASSERT_GT(add(PersonGroup{.code = 61, .name = "مشتريان", .moe = 2101, .codegtaf = 7}), 0);
        ASSERT_GT(add(PersonGroup{.code = 62, .name = "فروشندگان", .moe = 3101, .codegtaf = 8}), 0);
        for (const Person &p : {Person{.code = 901, .name = "رضايي", .fname = "علي", .gcod = 61},
                                Person{.code = 902, .name = "کريمي", .gcod = 62}, Person{.code = 903, .name = "نادري", .gcod = 61}})
            ASSERT_TRUE(add(p));
        // Code 500 serves two checks: this row must survive the re-coding, and the new accounts
        // must be numbered above it.
        ASSERT_GT(add(Taf{.code = 500, .cota = 1, .sharh = "صندوق", .va = 2}), 0);
    }
    // Gives one entry per person account in the order of person codes; the last part tells whether
    // the person's codetaf points back at that account. A NULL in any part makes the entry NULL,
    // and string_agg drops it, so a half-filled account shows up as a missing entry.
    QString accounts()
    {
        return text("SELECT string_agg(t.cota || ':' || t.como || ':' || t.codgtaf || ':' || t.sharh || ':' || (n.codetaf = t.code), ',' "
                    "ORDER BY t.cota) FROM hesab1.taf t JOIN hesab1.name_mo n ON n.code = t.cota WHERE t.va = 1 AND t.cota >= 901");
    }
};

// The action catches this exception and shows its text, so "injected" is expected as the second
// message after the question.
void injectFailure() { throw std::runtime_error("injected"); }

}

TEST_F(SettingActionsTest, RecodingPersonsGivesEachANewAccountAfterTheLargestOrNothing)
{
    persons();
    TSoftWareSetting_FRM f;
    // A failure before the commit: no account deleted, none made.
    const QString before = text("SELECT md5(string_agg(code || ':' || COALESCE(cota, 0) || ':' || COALESCE(va, 0), ',' ORDER BY code)) FROM hesab1.taf");
    SettingActions::beforeCommit = injectFailure;
    {
        // The first 1 agrees to go on, the second closes the error message.
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(SettingActions::recodePersonsAccounts(f));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kGoOn, QStringLiteral("injected")}));
    }
    // The digest covers every row's code, cota and va, so a deleted, added or renumbered account
    // changes it. COALESCE matters because a row with a NULL would otherwise drop out of the
    // aggregate unseen.
    EXPECT_EQ(text("SELECT md5(string_agg(code || ':' || COALESCE(cota, 0) || ':' || COALESCE(va, 0), ',' ORDER BY code)) FROM hesab1.taf"),
              before);
    SettingActions::beforeCommit = nullptr;
    {
        MessageAnswers answers({1, 1});
        EXPECT_TRUE(SettingActions::recodePersonsAccounts(f));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kGoOn, kDone}));
    }
    // Person 901 is in group 61, hence 2101 and 7, and its title joins name and first name.
    // Persons 902 and 903 have no first name, so their titles end in the joining space.
    EXPECT_EQ(accounts(), "901:2101:7:رضايي علي:true,902:3101:8:کريمي :true,903:2101:7:نادري :true");
    EXPECT_EQ(text("SELECT count(*) FROM hesab1.taf WHERE code = 500 AND va = 2"), "1");
    // The smallest new code is above 500, so all of them are.
    EXPECT_GT(text("SELECT min(code) FROM hesab1.taf WHERE va = 1 AND cota >= 901").toInt(), 500);

    // A voucher line on a person's detail account refuses it.
    sql("INSERT INTO mo (cod) SELECT codetaf FROM name_mo WHERE code = 902");
    // One answer is enough because the guard refuses before the question is asked.
    MessageAnswers answers({1});
    EXPECT_FALSE(SettingActions::recodePersonsAccounts(f));
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("تفصیلی شخص در اسناد استفاده شده است.")}));
}

TEST_F(SettingActionsTest, RecodingDocumentsFollowsTheGroupsOrChangesNothing)
{
    persons();
    // The starting value 1 equals neither group's moe, so a re-coded row can be told from an
    // untouched one.
    sql("INSERT INTO fact (codename, codemf) VALUES (901, 1), (902, 1)");
    sql("INSERT INTO dar (cod_name, codemd) VALUES (903, 1)");
    // Person 0 belongs to no group; its row must keep 1 even when the re-coding succeeds.
    sql("INSERT INTO par (cod_name, codemp) VALUES (901, 1), (0, 1)");
    // Joins the three tables' rows with "|". If one subquery finds no row the whole text becomes
    // NULL, so a lost document cannot pass unnoticed.
    const auto documents = [&] {
        return text("SELECT (SELECT string_agg(codename || ':' || codemf, ',' ORDER BY codename) FROM hesab1.fact WHERE codename >= 901) || '|' || "
                    "(SELECT string_agg(cod_name || ':' || codemd, ',') FROM hesab1.dar WHERE cod_name >= 901) || '|' || "
                    "(SELECT string_agg(cod_name || ':' || codemp, ',' ORDER BY cod_name) FROM hesab1.par WHERE cod_name IN (0, 901))");
    };
    SettingActions::beforeCommit = injectFailure;
    TSoftWareSetting_FRM f;
    {
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(SettingActions::recodePersonsInDocuments(f));
    }
    EXPECT_EQ(documents(), "901:1,902:1|903:1|0:1,901:1");
    SettingActions::beforeCommit = nullptr;
    {
        MessageAnswers answers({1, 1});
        EXPECT_TRUE(SettingActions::recodePersonsInDocuments(f));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kGoOn, kDone}));
    }
    // Persons 901 and 903 take 2101 from group 61, and 902 takes 3101 from group 62.
    EXPECT_EQ(documents(), "901:2101,902:3101|903:2101|0:1,901:2101");
    // An automatic voucher, whichever the case of its letter, refuses it.
    sql("INSERT INTO sa (va) VALUES ('b')");
    // Again the refusal comes before the question. The blank at the end of the expected text
    // belongs to the message.
    MessageAnswers answers({1});
    EXPECT_FALSE(SettingActions::recodePersonsInDocuments(f));
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("سند اتومات ثبت شده است و قابل انجام نیست. ")}));
}

TEST_F(SettingActionsTest, AnIdentifierIsDeletedWithItsColumnsOnlyWhileNoStockRowHoldsAValue)
{
    sql("INSERT INTO shenasekala_define (id, name, typeshenase) VALUES (71, 'سري ساخت', 'String'), (72, 'رنگ', 'Other')");
    sql("INSERT INTO shenasekala_setting (idshenase, namsesetting) VALUES (71, 'x')");
    sql("INSERT INTO kala_shenase_related (codekala, shenaseid) VALUES (1, 71)");
    // The value column's name is built from the type and the id, so String and 71 give
    // string71_sh_, and it exists in both tables.
    sql("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string71_sh_ varchar(100)");
    sql("ALTER TABLE shenasekala_tmp_table ADD COLUMN IF NOT EXISTS string71_sh_ varchar(100)");
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, string71_sh_) VALUES (1, 'A-1')");
    TSoftWareSetting_FRM f;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingActions::deleteIdentifier(f, 71));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برای این شناسه مقدار وارد شده است و قابل حذف نیست.")}));
    }
    EXPECT_FALSE(SettingActions::deleteIdentifier(f, 72)) << "another type is not deleted";
    // An empty string counts as no value, so the stock row may stay while its identifier goes.
    sql("UPDATE kardex_an_shenasekala SET string71_sh_ = ''");
    {
        // The guard now passes and the question is reached; 2 declines it.
        MessageAnswers answers({2});
        EXPECT_FALSE(SettingActions::deleteIdentifier(f, 71));
    }
    MessageAnswers answers({1});
    EXPECT_TRUE(SettingActions::deleteIdentifier(f, 71));
    // Counts cannot be negative, so a sum of 0 means each of the three tables is clear of
    // identifier 71.
    EXPECT_EQ(text("SELECT (SELECT count(*) FROM hesab1.shenasekala_define WHERE id = 71) + (SELECT count(*) FROM hesab1.shenasekala_setting "
                   "WHERE idshenase = 71) + (SELECT count(*) FROM hesab1.kala_shenase_related WHERE shenaseid = 71)"),
              "0");
    // PostgreSQL keeps a dropped column's entry in pg_attribute, hence the attisdropped test. The
    // regclass casts raise an error if either table is gone, so only the columns may have been
    // removed.
    EXPECT_EQ(text("SELECT count(*) FROM pg_attribute WHERE attname = 'string71_sh_' AND NOT attisdropped AND attrelid IN "
                   "('hesab1.kardex_an_shenasekala'::regclass, 'hesab1.shenasekala_tmp_table'::regclass)"),
              "0");
    EXPECT_EQ(text("SELECT count(*) FROM hesab1.shenasekala_define WHERE id = 72"), "1");
}

TEST_F(SettingActionsTest, TheScaleToolsStartFromTheProgramsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // BaseDir is global, so the old value is kept and put back at the end of the test.
    const QString saved = BaseDir;
    BaseDir = dir.path() + QLatin1Char('/');
    for (const char *tool : {"Serial2Net_CONFIG", "Serial2Net_Discover"}) {
        QFile stub(QDir(dir.path()).filePath(QString::fromLatin1(tool)));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // The script writes its mark under its own absolute path, so the check does not depend on
        // the working directory it is started in.
        stub.write(QStringLiteral("#!/bin/sh\necho started > \"%1.started\"\n").arg(stub.fileName()).toUtf8());
        // Closing writes out the buffered text and releases the file before it is executed.
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TSoftWareSetting_FRM f;
    EXPECT_TRUE(SettingActions::startScaleTool(f, QStringLiteral("Serial2Net_CONFIG")));
    EXPECT_TRUE(SettingActions::startScaleTool(f, QStringLiteral("Serial2Net_Discover")));
    // Each tool runs as a separate process and may write its mark after startScaleTool has
    // returned, so the wait polls for up to ten seconds and ends once the file exists.
    for (const char *tool : {"Serial2Net_CONFIG", "Serial2Net_Discover"}) {
        const QString mark = QDir(dir.path()).filePath(QString::fromLatin1(tool)) + QStringLiteral(".started");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 10000)) << tool;
    }
    MessageAnswers answers({1});
    EXPECT_FALSE(SettingActions::startScaleTool(f, QStringLiteral("Serial2Net_Missing")));
    BaseDir = saved;
}

TEST_F(SettingActionsTest, TheAccountingPageCarriesTheRecodingButtons)
{
    TSoftWareSetting_FRM form;
    TSoftWareSetting_FRMForm view(form);
    view.show();
    QApplication::processEvents();
    // The page is found by its title, so reordering the tabs does not matter. It must be current,
    // because a button on a hidden page reports isVisible() as false.
    for (int i = 0; i < view.pages()->count(); ++i)
        if (view.pages()->tabText(i) == QStringLiteral("حسابداري"))
            view.pages()->setCurrentIndex(i);
    QApplication::processEvents();
    auto *button = qobject_cast<QPushButton *>(view.named(QStringLiteral("btn_reset_Codeing_ashkhas")));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_accounting_page.png")));
    // "No" to the question: nothing changes.
    const QString before = text("SELECT count(*) FROM hesab1.taf");
    MessageAnswers answers({2});
    // click() runs the handler before returning, so the messages can be read on the next line.
    button->click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kGoOn}));
    EXPECT_EQ(text("SELECT count(*) FROM hesab1.taf"), before);
}
