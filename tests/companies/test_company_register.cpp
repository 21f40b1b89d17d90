// The register of companies driven with no window: making, editing, activating and deleting
// companies, with the refusals of the editor and of two workstations.
#include "CompaniesFixture.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/data.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Version.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>

using namespace kdtest;
using Field = Tforosh1::Field;

// Makes company 2, deletes it and makes another, checking the register in hesab1 and the new
// company's own schema at each stage. The steps build on each other: the last one needs the code
// freed by the delete.
TEST_F(CompaniesTest, ANewCompanyIsItsRowAndItsSchemaAndTheHighestDeletedCodeComesBack)
{
    Tforosh1 c;
    c.FormShow();
    ASSERT_EQ(c.rows().size(), 1);
    EXPECT_EQ(c.headerText(), "شرکت فعال :كد : 1 ، شرکت 1 سال مالي :  " + c.rows()[0].sal);

    ASSERT_TRUE(c.newCompany());
    EXPECT_EQ(c.editorTitle(), "ايجاد فروشگاه جديد");
    EXPECT_EQ(c.codeLabel(), "ثبت نشده");
    EXPECT_EQ(c.editor.startdate, solar::today());
    // The proposed end is a plain 365 days on, not the same date a year later. From 1403/01/01, in
    // a leap year of 366 days, it would be 1403/12/30.
    EXPECT_EQ(c.editor.enddate, solar::fromGregorian(Clock::today().addDays(365)));
    EXPECT_FALSE(c.canEdit());   // the list keys rest while the editor is open
    // fillNewCompany opens the editor itself, so the one opened to look at its defaults is closed
    // first.
    c.cancelEditor();
    fillNewCompany(c, "شرکت دوم");
    c.editor.ostan = 0;
    c.editor.shSabt = "12345";
    {
        // Answers are used in order, one for each box expected: 1 is yes or OK, 2 is no.
        MessageAnswers answers({1});
        ASSERT_TRUE(c.saveEditor());
        EXPECT_EQ(answers.texts(), QStringList{shown("عمليات با موفقيت انجام شد")});
    }
    EXPECT_FALSE(c.editorOpen());
    ASSERT_EQ(c.rows().size(), 2);
    EXPECT_EQ(c.current()->code, 2);
    // Joining with || gives NULL as soon as one column is NULL, so this match also proves that
    // none of the five was left unset.
    EXPECT_EQ(scalar("SELECT sharh || '|' || act || '|' || temp02 || '|' || readonly || '|' || shsabt FROM hesab1.fo WHERE code = 2"),
              "شرکت دوم|0|0|0|12345");
    EXPECT_EQ(scalar("SELECT name FROM hesab2.setting WHERE code = 54"), kProgramVersion);
    // The company's own copy of its row, and the audit row of a new company.
    EXPECT_EQ(scalar("SELECT sharh || '|' || act || '|' || startdate FROM hesab2.fo WHERE code = 2"), "شرکت دوم|0|1404/01/01");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.event WHERE eventcode = 42 AND numsanad = 2"), 1);

    // Deleting the highest company: backed up, dropped, its row gone, company 1 opened again.
    c.setCurrentRow(1);
    {
        // Row 1 is company 2, as rows count from 0. The four answers go to the question, the
        // delete notice, the notice about company 1 and the switch notice.
        MessageAnswers answers({1, 1, 1, 1});
        ASSERT_TRUE(c.deleteCompany());
        EXPECT_EQ(answers.texts(), (QStringList{shown("عمليات حذف شرکت غير قابل بازگشت است . آيا مايل به ادامه هستيد ؟"),
                                                shown("عملیات حذف با موفقیت انجام شد"),
                                                shown("کاربر گرامي براي اعمال تغييرات فروشگاه 1 شما فعال خواهد شد"),
                                                shown("فروشگاه شما تغيير يافت")}));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_namespace WHERE nspname = 'hesab2'"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo WHERE code = 2"), 0);
    EXPECT_EQ(scalar("SELECT act FROM hesab1.fo WHERE code = 1"), "1");
    EXPECT_EQ(switches, 1);
    // The count below is exact, so the folder must hold no earlier archive of company 2.
    const QStringList zips = QDir(baseDirectory() + "DeletedDatabase").entryList({"Kavordusem2_*.zip"}, QDir::Files);
    EXPECT_EQ(zips.size(), 1) << zips.join(' ').toStdString();
    // This wider pattern also matches a plain backup lying beside the zip, so a count of 1 leaves
    // room for the zip alone.
    EXPECT_TRUE(QDir(baseDirectory() + "DeletedDatabase").entryList({"Kavordusem2_*"}, QDir::Files).size() == 1)
        << "the plain backup is removed once zipped";

    // The next company takes the deleted code again.
    Tforosh1 again;
    // A fresh register object is used, so the reuse of code 2 does not rest on fields left in the
    // first one.
    again.FormShow();
    fillNewCompany(again, "شرکت سوم");
    MessageAnswers answers({1});
    ASSERT_TRUE(again.saveEditor());
    EXPECT_EQ(again.current()->code, 2);
    EXPECT_EQ(scalar("SELECT sharh FROM hesab2.fo WHERE code = 2"), "شرکت سوم");
}

// Makes the server refuse a save at two different points and checks after each that the register
// and the schemas are as before. A last save without any trigger shows that code 2 was not used
// up.
TEST_F(CompaniesTest, ACreationThatFailsPartWayLeavesNoRowAndNoSchema)
{
    // Real failures of the server: one refuses a table of the new schema while it is built, the
    // other the audit row that is written last.
    exec("CREATE FUNCTION public.refuse_ddl() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = 'hesab2.kala') THEN "
         "RAISE EXCEPTION 'refused by the test'; END IF; END $$");
    // This function refuses whatever row reaches it; the WHEN clause of the trigger picks the row.
    // Both functions do nothing until a case attaches them, and they live in public, outside the
    // company schemas counted below.
    exec("CREATE FUNCTION public.refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "RAISE EXCEPTION 'refused by the test'; END $$");
    struct Case {
        const char *where;
        const char *inject;
        const char *remove;
    };
    // The first trigger lets other tables through and stops at hesab2.kala, so the schema is
    // already begun when the error comes. The second lets the whole schema be built and refuses
    // only the audit row with eventcode 42.
    const Case cases[] = {
        {"while the schema is built", "CREATE EVENT TRIGGER refuse_kala ON ddl_command_end WHEN TAG IN ('CREATE TABLE') "
                                      "EXECUTE FUNCTION public.refuse_ddl()",
         "DROP EVENT TRIGGER refuse_kala"},
        {"after the schema was built", "CREATE TRIGGER refuse_audit BEFORE INSERT ON hesab1.event FOR EACH ROW "
                                       "WHEN (NEW.eventcode = 42) EXECUTE FUNCTION public.refuse_row()",
         "DROP TRIGGER refuse_audit ON hesab1.event"},
    };
    // One register object serves both cases and the final save, so a failed save must also leave
    // it usable.
    Tforosh1 c;
    c.FormShow();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.where);
        exec(k.inject);
        fillNewCompany(c, "نيمه کاره");
        {
            MessageAnswers answers({1});
            EXPECT_FALSE(c.saveEditor());
            ASSERT_EQ(answers.seen().size(), 1);
            EXPECT_EQ(answers.seen()[0].kind, 1);
        }
        // The trigger has to go before the next case. Left in place, the first one would stop the
        // second case while its schema is built, and the later failure would never be reached.
        exec(k.remove);
        EXPECT_TRUE(c.editorOpen()) << "the entries stay for another try";
        EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo"), 1);
        // The pattern finds a leftover schema under any company number, not just hesab2; the one
        // match is hesab1.
        EXPECT_EQ(scalar("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'hesab%'"), 1);
        // A failed save leaves the editor open, so it is closed before the next round opens it for
        // a new company.
        c.cancelEditor();
    }
    // The counter went back: the next company is company 2.
    fillNewCompany(c, "شرکت دوم");
    MessageAnswers answers({1});
    ASSERT_TRUE(c.saveEditor());
    EXPECT_EQ(c.current()->code, 2);
}

// Each case starts from valid entries and spoils them in one way, then expects a single message,
// the focus on the field at fault and the editor still open.
TEST_F(CompaniesTest, TheEditorsRefusals)
{
    struct Case {
        const char *what;
        std::function<void(CompanyRow &)> change;
        QString message;
        int kind;
        Field field;
    };
    // An empty date comes in two forms, the blank mask and an empty string. In the last case
    // 1403/12/31 does not exist, as Esfand has at most 30 days, and it also lies before the start
    // 1404/01/01. The expected message is the one for a wrong date, so validity must be checked
    // before order.
    const Case cases[] = {
        {"no name", [](CompanyRow &r) { r.sharh = "  "; }, "لطفا نام فروشگاه را تعيين نماييد", 0, Field::Name},
        {"no year", [](CompanyRow &r) { r.sal.clear(); }, "سال مالی را تعيين نماييد", 0, Field::Year},
        {"no start", [](CompanyRow &r) { r.startdate = "    /  /  "; }, "تاريخ شروع را وارد کنيد", 0, Field::StartDate},
        {"no end", [](CompanyRow &r) { r.enddate.clear(); }, "تاريخ پايان را وارد کنيد", 0, Field::EndDate},
        {"start after end", [](CompanyRow &r) { r.startdate = "1403/01/02"; r.enddate = "1403/01/01"; },
         "تاريخ شروع بزرگتر از تاريخ پايان است", 1, Field::StartDate},
        {"no such date", [](CompanyRow &r) { r.enddate = "1403/12/31"; }, "تاريخ اشتباه است لطفا دوباره تايپ كنيد", 1, Field::EndDate},
    };
    Tforosh1 c;
    c.FormShow();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fillNewCompany(c, "شرکت");
        k.change(c.editor);
        // The spy is created after the editor is filled and anew for each case, so it counts only
        // the focus requests of this save.
        QSignalSpy focus(&c, &Tforosh1::focusField);
        MessageAnswers answers({1});
        EXPECT_FALSE(c.saveEditor());
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_EQ(answers.seen()[0].text, shown(k.message));
        EXPECT_EQ(answers.seen()[0].kind, k.kind);
        ASSERT_EQ(focus.size(), 1);
        EXPECT_EQ(focus[0][0].value<Field>(), k.field);
        EXPECT_TRUE(c.editorOpen());
        c.cancelEditor();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo"), 1);
}

// Changes the fiscal year of the active company and follows the new start date into the ledger,
// the stock rows, the session and the audit. A second edit then leaves the start alone.
TEST_F(CompaniesTest, EditingTheYearsDatesMovesTheOpeningsWhenAsked)
{
    ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت"}));
    // Openings of a person, a cash box, a bank and of stock, and two postings that are not.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = 100, .va = "a", .date1 = "1392/01/01"}));
    ASSERT_TRUE(add(Kol{.noa = "k", .codkol = 0, .bed = 100, .va = "a", .date1 = "1392/01/01"}));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 3, .bed = 100, .va = "a", .date1 = "1392/01/01"}));
    // This row differs from the one above only in cod_n, and that alone must keep it at its old
    // date.
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 3, .bed = 100, .cod_n = 8, .va = "a", .date1 = "1392/01/01"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = 100, .va = "f", .n_sanad = 7, .date1 = "1392/02/01"}));
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .megv = 2, .date1 = "1392/01/01"}));

    Tforosh1 c;
    c.FormShow();
    ASSERT_TRUE(c.editCompany());
    EXPECT_EQ(c.editorTitle(), "اصلاح نام فروشگاه");
    EXPECT_EQ(c.codeLabel(), "1");
    // Leaving the start date puts the end date a year on; 30 Esfand of a leap year ends on the
    // next year's last day.
    const std::pair<const char *, const char *> later[] = {{"1402/07/01", "1403/07/01"}, {"1403/12/30", "1404/12/29"},
                                                           {"1404/01/01", "1405/01/01"}};
    // The pair 1404/01/01 and 1405/01/01 must stay last, because it leaves in the editor the dates
    // that the save below is checked against. In the middle pair, 1404 is no leap year, so its
    // Esfand ends on the 29th.
    for (const auto &[start, end] : later) {
        c.editor.startdate = start;
        EXPECT_TRUE(c.dateExit(Field::StartDate));
        EXPECT_EQ(c.editor.enddate, end);
    }
    {
        MessageAnswers answers({1});
        // There is no month 13, so leaving the field is refused with a message. The valid end date
        // is then put back by hand for the save.
        c.editor.enddate = "1404/13/01";
        EXPECT_FALSE(c.dateExit(Field::EndDate));
        c.editor.enddate = "1405/01/01";
    }
    // Company 1 is the active one: the openings question, the notice, then the activation's own
    // question, answered "no" here.
    {
        // The fourth answer declines only the activation. The save itself still returns true, and
        // no switch is counted further down.
        MessageAnswers answers({1, 1, 1, 2});
        ASSERT_TRUE(c.saveEditor());
        EXPECT_EQ(answers.texts(),
                  (QStringList{shown("تاریخ شروع سال مالی تغییر کرده است. آیا مایل هستید تغییر در حساب های اول دوره اعمال شود؟"),
                               shown("عمليات با موفقيت انجام شد"),
                               shown("کاربر گرامي جهت اعمال  تغييرات انجام شده ، شرکت مورد نظر بايد فعال گردد"),
                               shown("از فعال كردن فروشگاه انتخاب شده مطمئن هستيد ؟")}));
    }
    EXPECT_EQ(scalar("SELECT startdate || '-' || enddate FROM hesab1.fo WHERE code = 1"), "1404/01/01-1405/01/01");
    // The session takes the new dates although the activation was declined, because the edited
    // company is the one in use.
    EXPECT_EQ(session().FiscalStartDate, "1404/01/01");
    EXPECT_EQ(session().FiscalEndDate, "1405/01/01");
    // This is the day before the new start: 1403 is a leap year, so the day before 1404/01/01 is
    // 1403/12/30.
    EXPECT_EQ(Fmain->date_aval, "1403/12/30");
    // Each item reads noa, cod_n, then the date, in the order the rows were added. The first three
    // moved to 1404/01/01; d8 and the posting of 1392/02/01 kept their dates.
    EXPECT_EQ(scalar("SELECT string_agg(noa || cod_n || ':' || date1, ' ' ORDER BY num_kol) FROM hesab1.kol"),
              "m0:1404/01/01 k0:1404/01/01 d0:1404/01/01 d8:1392/01/01 m0:1392/02/01");
    EXPECT_EQ(scalar("SELECT date1 FROM hesab1.kardex_an WHERE va = 'v'"), "1404/01/01");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.event WHERE eventcode = 43 AND numsanad = 1"), 1);
    EXPECT_EQ(switches, 0);

    // One day is a year too; the start unchanged asks nothing about the openings.
    ASSERT_TRUE(c.editCompany());
    // Start and end may be equal, since only a start later than the end is refused.
    c.editor.enddate = c.editor.startdate;
    c.editor.readOnly = true;
    // Three boxes come instead of four: the notice, the activation notice and its question,
    // answered no. The missing one is the question about the openings.
    MessageAnswers answers({1, 1, 2});
    ASSERT_TRUE(c.saveEditor());
    EXPECT_EQ(answers.seen().size(), 3);
    EXPECT_EQ(scalar("SELECT enddate || '|' || readonly FROM hesab1.fo WHERE code = 1"), "1404/01/01|1");
}

// Tries to activate companies that are declined, lack dates or lack a schema, then one that
// succeeds, and last compares this with going to a company without activating it.
TEST_F(CompaniesTest, ActivationGoToAndTheirRefusals)
{
    // The company row by hand, as the company register stores it.
    exec("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate) VALUES "
         "(2, 'دوم', '1404', '0', '1404/01/01', '1405/01/01'), (3, 'بي تاريخ', '1404', '0', '', NULL), "
         "(4, 'بي بانک', '1404', '0', '1404/01/01', '1405/01/01')");
    // Company 4 gets no schema, which is what makes it unavailable. Company 3 does get one, so its
    // refusal comes from the dates alone.
    exec("CREATE SCHEMA hesab2; CREATE SCHEMA hesab3");
    // Lists all active codes, so two active companies would show as 1,2 and none as an empty
    // result, instead of one hiding the other.
    auto active = [this] { return scalar("SELECT string_agg(code::text, ',' ORDER BY code) FROM hesab1.fo WHERE act = '1'").toString(); };
    struct Case {
        int code;
        QList<int> answers;
        QString told;            // the last message
        QString activeAfter;
        int switches;
        bool editorOpen;
    };
    // Order matters: the last case makes company 2 active for good, while the three before it
    // expect company 1 to be active still.
    const Case cases[] = {
        {2, {2}, "از فعال كردن فروشگاه انتخاب شده مطمئن هستيد ؟", "1", 0, false},
        {3, {1, 1}, "کاربر گرامي تاريخ شروع و پايان فروشگاه مورد نظر نامعتبر مي باشد . لطفا ابتدا تاريخ ها را تکميل کنيد ", "1", 0, true},
        {4, {1, 1}, "کاربر گرامي اين فروشگاه براي فعال شدن در دسترس نيست ", "1", 0, false},
        {2, {1, 1}, "فروشگاه شما تغيير يافت", "2", 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        Tforosh1 c;
        c.FormShow();
        QSignalSpy focus(&c, &Tforosh1::focusField);
        QSignalSpy finished(&c, &Tforosh1::finished);
        // The list is in code order and starts at 0, so company 2 is row 1.
        c.setCurrentRow(k.code - 1);
        MessageAnswers answers(k.answers);
        EXPECT_EQ(c.activateCompany(), k.switches == 1);
        EXPECT_EQ(answers.texts().last(), shown(k.told));
        EXPECT_EQ(active(), k.activeAfter);
        EXPECT_EQ(switches, k.switches);
        EXPECT_EQ(finished.size(), k.switches);
        EXPECT_EQ(c.editorOpen(), k.editorOpen);
        if (k.editorOpen)
            EXPECT_EQ(focus.last()[0].value<Field>(), Field::StartDate);
        // The counter belongs to the fixture and not to the register object, so it is cleared for
        // the next case.
        switches = 0;
    }
    EXPECT_FALSE(changed_db);

    // Go to opens company 1 until the next start and leaves the register as it is.
    Tforosh1 c;
    c.FormShow();
    c.setCurrentRow(0);
    {
        MessageAnswers answers({1, 1});
        ASSERT_TRUE(c.goToCompany());
        EXPECT_EQ(answers.texts()[0], shown("از رفتن به فروشگاه انتخاب شده مطمئن هستيد ؟"));
    }
    EXPECT_EQ(session().DbName, "hesab1");
    // The session is in hesab1 while the register still marks company 2 as active. changed_db
    // records that difference, and the fixture's teardown clears it.
    EXPECT_TRUE(changed_db);
    EXPECT_EQ(active(), "2");
}

// Removes the company from a second connection while the first box is waiting for its answer, so
// the activation has to look at the database again after the user says yes.
TEST_F(CompaniesTest, AnotherWorkstationDeletesTheCompanyWhileTheUserConfirms)
{
    // The company row by hand, as the company register stores it.
    exec("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate) VALUES (2, 'دوم', '1404', '0', '1404/01/01', '1405/01/01')");
    exec("CREATE SCHEMA hesab2");
    QSqlDatabase other = otherWorkstation();
    Tforosh1 c;
    c.FormShow();
    c.setCurrentRow(1);
    QStringList told;
    // The hook runs inside activateCompany, at the moment a box would be shown. Only the first box
    // triggers the removal; the refusal that follows is just recorded and answered.
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
        told << r.text;
        if (told.size() == 1) {
            // The other workstation removes the company between this one's question and its write.
            QSqlQuery q(other);
            // No transaction is open on this connection, so each statement is committed at once
            // and visible to the activation as soon as the hook returns.
            EXPECT_TRUE(q.exec("DELETE FROM hesab1.fo WHERE code = 2"));
            EXPECT_TRUE(q.exec("DROP SCHEMA hesab2"));
        }
        return 1;
    });
    EXPECT_FALSE(c.activateCompany());
    // The hook's lambda refers to locals of this test and must not outlive them, so the guard is
    // installed again before the checks, which may return early.
    installUnexpectedDialogGuard();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], shown("کاربر گرامي اين فروشگاه براي فعال شدن در دسترس نيست "));
    // Company 1 must still be marked active: a failed activation may not leave the register with
    // no active company.
    EXPECT_EQ(scalar("SELECT act FROM hesab1.fo WHERE code = 1"), "1");
    EXPECT_EQ(switches, 0);
}

TEST_F(CompaniesTest, DeletesThatAreRefused)
{
    // The company row by hand, as the company register stores it.
    exec("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate) VALUES (2, 'دوم', '1404', '0', '1404/01/01', '1405/01/01')");
    // The table gives the schema some content whose survival can be checked at the end.
    exec("CREATE SCHEMA hesab2; CREATE TABLE hesab2.t (a int)");
    Tforosh1 c;
    c.FormShow();
    {
        // Company 1 stays.
        c.setCurrentRow(0);
        // One answer is enough, because company 1 is refused before the question about deleting is
        // asked.
        MessageAnswers answers({1});
        EXPECT_FALSE(c.deleteCompany());
        EXPECT_EQ(answers.texts(), QStringList{shown("اين شرکت را نمي توانيد حذف کنيد")});
    }
    {
        // A closed fiscal year in use refuses without a word.
        session().FiscalYearReadOnly = true;
        c.setCurrentRow(1);
        EXPECT_FALSE(c.deleteCompany());
        // The flag is lifted so that the next block gets as far as the check for a company in use.
        session().FiscalYearReadOnly = false;
    }
    {
        // Someone works in it: told, kept, and company 1 opened as after every delete.
        QSqlDatabase other = otherWorkstation("hesab2");
        // The four boxes are the question, the refusal, the notice about company 1 and the switch
        // notice. So the call returns false and still counts one switch.
        MessageAnswers answers({1, 1, 1, 1});
        c.setCurrentRow(1);
        EXPECT_FALSE(c.deleteCompany());
        ASSERT_EQ(answers.seen().size(), 4);
        EXPECT_EQ(answers.seen()[1].text,
                  shown("دیتابیس در حال استفاده می باشد. لطفا تمام برنامه های کاور دوسم را بسته و  دوباره اقدام نمایید"));
        EXPECT_EQ(answers.seen()[1].kind, 1);
        EXPECT_EQ(switches, 1);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo WHERE code = 2"), 1);
    // The count can be read only while the table exists, so the 0 shows that the schema was not
    // dropped.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.t"), 0);
}

// Compares the five keys of the register as a set under full rights, with one flag withheld at a
// time, with a restricted list and on a pinned workstation.
TEST_F(CompaniesTest, PinnedWorkstationPermissionsAndGrantedCompanies)
{
    // The company row by hand, as the company register stores it.
    exec("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate, temp02) VALUES "
         "(2, 'دوم', '1404', '0', '1404/01/01', '1405/01/01', 0), (3, 'سوم', '1404', '0', '1404/01/01', '1405/01/01', 0)");
    struct Keys { bool add, edit, del, activate, goTo; };
    auto keys = [](const Tforosh1 &c) { return Keys{c.canNew(), c.canEdit(), c.canDelete(), c.canActivate(), c.canGoTo()}; };
    auto same = [](const Keys &a, const Keys &b) {
        return a.add == b.add && a.edit == b.edit && a.del == b.del && a.activate == b.activate && a.goTo == b.goTo;
    };
    {
        Tforosh1 c;
        c.FormShow();
        EXPECT_EQ(c.rows().size(), 3);
        EXPECT_TRUE(same(keys(c), {true, true, true, true, true}));
        EXPECT_FALSE(c.canChoose());
        // Choosing is offered only once Show_Test is set. It hands back the code of the current
        // row, here row 2 and so company 3, and finishes the window.
        c.Show_Test = 1;
        EXPECT_TRUE(c.canChoose());
        c.setCurrentRow(2);
        QSignalSpy finished(&c, &Tforosh1::finished);
        ASSERT_TRUE(c.choose());
        EXPECT_EQ(c.ChosenCode, 3);
        EXPECT_EQ(finished.size(), 1);
    }
    // Without its flag a key does nothing.
    struct FlagCase { int flag; Keys keys; };
    // Each entry expects exactly one key to be off, so a flag that also disabled a neighbouring
    // key would be noticed.
    const FlagCase flags[] = {
        {1253, {false, true, true, true, true}}, {1254, {true, false, true, true, true}}, {1255, {true, true, false, true, true}},
        {1257, {true, true, true, false, true}}, {1465, {true, true, true, true, false}},
    };
    for (const FlagCase &f : flags) {
        SCOPED_TRACE(f.flag);
        const QByteArray saved = CurrentUserFlags;
        // Flags count from 1 and the array from 0, so flag 1253 is at index 1252. For an inverted
        // flag '1' is the value that withholds the right, hence the choice.
        CurrentUserFlags[f.flag - 1] = Permissions::inverted(f.flag) ? '1' : '0';
        Tforosh1 c;
        c.FormShow();
        EXPECT_TRUE(same(keys(c), f.keys));
        // Calling the method directly must be refused as well, not just reported as unavailable by
        // canEdit.
        if (f.flag == 1254)
            EXPECT_FALSE(c.editCompany());
        CurrentUserFlags = saved;
    }
    {
        // With 1340 only the companies granted to the user.
        exec(QString("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) VALUES (%1, 5, 3, 1)")
                 .arg(CurrentUserCode));
        const QByteArray saved = CurrentUserFlags;
        // Here the flag has to be in force, so the two values are the other way round from the
        // loop above. Of the three companies only 3, the operationcode granted above, is left;
        // even company 1 disappears.
        CurrentUserFlags[1340 - 1] = Permissions::inverted(1340) ? '0' : '1';
        Tforosh1 c;
        c.FormShow();
        ASSERT_EQ(c.rows().size(), 1);
        EXPECT_EQ(c.rows()[0].code, 3);
        CurrentUserFlags = saved;
    }
    {
        // A workstation pinned to a company sees that one alone and may only edit it.
        const ConnectionSettings saved = ::data->settings();
        ConnectionSettings pinned = saved;
        pinned.defaultDatabase = "hesab1";
        ::data->setSettings(pinned);
        Tforosh1 c;
        // The pin has to last through FormShow. The shared settings are put back before the
        // checks, so a failing one cannot leave later tests pinned, and the keys below must still
        // reflect the pin.
        c.FormShow();
        ::data->setSettings(saved);
        ASSERT_EQ(c.rows().size(), 1);
        EXPECT_EQ(c.rows()[0].code, 1);
        EXPECT_TRUE(same(keys(c), {false, true, false, false, false}));
    }
}
