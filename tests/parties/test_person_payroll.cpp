// A person's payroll columns: the save's checks in their order, the store and the clear inside
// the save, the record's load, and a bulk re-save that stops when the columns cannot be read.
#include "PartiesFixture.h"
#include "core/db/Globals.h"
#include "core/db/Session.h"
#include "parties/Form2.h"
#include "parties/TForm2Form.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonPayroll.h"
#include "parties/PersonSave.h"
#include "parties/list_name.h"
#include "support/MessageAnswers.h"

#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kdtest;

// Saves a person's payroll data through PersonSave::SavePerson and then reads the result back,
// both with SQL on name_mo and through a fresh TForm2. Each test starts from the valid payroll of
// employee(), wraps it in a PersonEntry with entryOf() and saves it on the main connection, with
// yes() agreeing to whatever the save asks. The tests rely on persons 1 and 2 of group 3 and on an
// open fiscal year starting 1402/01/01, which SetUp puts in place.
class PersonPayrollTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "کارکنان"}});
        addPersons({{1, 3, "احمدی", "علی"}, {2, 3, "کریمی", "مینا"}});
        session().FiscalStartDate = "1402/01/01";
        session().FiscalYearReadOnly = false;
    }
    // A payroll that passes the checks as it stands, so a test that spoils one field knows which
    // check must answer. The empty children text is deliberate: it has to arrive in the database
    // as 0.
    static PersonPayroll employee()
    {
        PersonPayroll p;
        p.gender = "زن";
        p.personnelCode = "77";
        p.typeBime = 1;
        p.married = 1;
        p.startWork = "1402/02/01";
        p.bank = "ملت";
        p.bimeNumber = "123";
        p.children = "";
        return p;
    }
    // Builds an update of an existing person: isNew is false and code equals oldcode, so no
    // renumbering is involved. The detail rows are set up first, on the same connection the save
    // uses. The names are those of person 2 whatever code is passed.
    PersonEntry entryOf(int code, bool payroll, const PersonPayroll &pay) const
    {
        PersonDetailRows::CreateDetailTBL(mainConnection(), QString::number(code), {});
        PersonEntry e;
        e.isNew = false;
        e.code = e.oldcode = QString::number(code);
        e.gcod = 3;
        e.name = "کریمی";
        e.fname = "مینا";
        e.datestart = "1402/05/01";
        e.payroll = payroll;
        e.pay = pay;
        return e;
    }
    static PersonSave::Ask yes() { return [](const QString &) { return true; }; }
};

// The first three cases also spoil the field of the following check, so the expected message
// proves which check runs first. A code of one space counts as missing, -1 means nothing is chosen
// in a list, and month 13 makes the date invalid.
TEST_F(PersonPayrollTest, Step20InItsOrder)
{
    struct Case {
        const char *name;
        std::function<void(PersonPayroll &)> spoil;
        QString message, focus;
    } cases[] = {
        {"gender first", [](PersonPayroll &p) { p.gender.clear(); p.personnelCode.clear(); }, "جنسيت پرسنل وارد نشده است", "Gender_CMB"},
        {"personnel code", [](PersonPayroll &p) { p.personnelCode = " "; p.typeBime = -1; }, "کد پرسنلی را وارد کنید",
         "edt_code_personley_salary"},
        {"insurance", [](PersonPayroll &p) { p.typeBime = -1; p.married = -1; }, "نوع بيمه مشخص نشده است", "type_bime_CMB"},
        {"marital status", [](PersonPayroll &p) { p.married = -1; }, "وضعيت تاهل وارد نشده است", "IsMarried_CMB"},
        {"employment date", [](PersonPayroll &p) { p.startWork = "1402/13/01"; }, "تاریخ شروع کار اشتباه می باشد", "edt_start_work"},
        {"end date when ticked", [](PersonPayroll &p) { p.ended = true; p.endWork = "    /  /  "; }, "تاریخ پایان کار اشتباه می باشد",
         "edt_end_work"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PersonPayroll p = employee();
        c.spoil(p);
        PersonEntry e = entryOf(2, true, p);
        const PersonStored s = PersonSave::SavePerson(mainConnection(), e, yes());
        // The refusal is dereferenced below, so the test must stop here when there is none.
        ASSERT_TRUE(s.refusal);
        EXPECT_EQ(s.refusal->message, c.message);
        EXPECT_EQ(s.refusal->focus, c.focus);
        EXPECT_EQ(s.refusal->tab, 2);
        EXPECT_TRUE(s.refusal->platformBox);
        // A refused save must leave the row untouched, so the employee flag is still 0 after every
        // case.
        EXPECT_EQ(rows("SELECT is_salary FROM name_mo WHERE code = 2"), 0);
    }
    // Not an employee: nothing of the tab is checked.
    PersonEntry e = entryOf(2, false, {});
    EXPECT_TRUE(PersonSave::SavePerson(mainConnection(), e, yes()).ok);
}

TEST_F(PersonPayrollTest, StoreThenUntickClearsEveryColumn)
{
    // Both saves below use this same payroll; what differs between them is the payroll flag given
    // to entryOf().
    PersonPayroll p = employee();
    p.endWork = "1402/09/01";   // typed, but the box is not ticked
    PersonEntry e = entryOf(2, true, p);
    const PersonStored s = PersonSave::SavePerson(mainConnection(), e, yes());
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    // In SQL, joining with || gives NULL as soon as one part is NULL. Only the end date is wrapped
    // in coalesce, so the other seven columns must hold real values. The empty last part shows
    // that the typed 1402/09/01 was dropped.
    EXPECT_EQ(value("SELECT is_salary || '|' || jensiat_salary || '|' || code_personley_salary || '|' || typebime_salary || '|' ||"
                    " ismarried_salary || '|' || bankename_salary || '|' || number_children || '|' || coalesce(end_salary_work, '')"
                    " FROM name_mo WHERE code = 2").toString(),
              "1|زن|77|1|1|ملت|0|");
    // The record loads it back.
    {
        TForm2 form;
        form.loadPerson(2);
        EXPECT_TRUE(form.pay_ch);
        // Gender is loaded as a list position: the stored text زن becomes index 1.
        EXPECT_EQ(form.Gender_CMB, 1);
        EXPECT_EQ(form.IsMarried_CMB, 1);
        EXPECT_EQ(form.edt_code_personley_salary, "77");
        EXPECT_TRUE(form.shown("payrollTab"));
        // The tab as the person sees it.
        list_name->show();
        list_name->hide();
        TForm2Form view(form);
        view.resize(1100, 700);
        view.show();
        view.tabs->setCurrentIndex(2);
        EXPECT_TRUE(view.tabs->isTabVisible(2));
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/person_payroll_tab.png"));
        view.hide();
    }
    // Unticked: every payroll column emptied, those the tab does not show too.
    run("UPDATE name_mo SET servicetype_salary = 3, servicetitle_salary = 'خدمت', servicedate_salary = '1401/01/01' WHERE code = 2");
    // The entry still carries the full payroll p, so the emptying must follow from the flag and
    // not from empty fields in the entry.
    PersonEntry off = entryOf(2, false, p);
    ASSERT_TRUE(PersonSave::SavePerson(mainConnection(), off, yes()).ok);
    // Numeric columns go to 0 and text columns to an empty string, not to NULL, which would blank
    // the whole joined text. The three service columns were filled just before, so their 0 and
    // empty parts prove they were cleared.
    EXPECT_EQ(value("SELECT is_salary || '|' || jensiat_salary || '|' || code_personley_salary || '|' || typebime_salary || '|' ||"
                    " bankename_salary || '|' || servicetype_salary || '|' || servicetitle_salary || '|' || servicedate_salary"
                    " FROM name_mo WHERE code = 2").toString(),
              "0|||0||0||");
    // A person without a personnel code shows his own code.
    TForm2 form;
    form.loadPerson(1);
    EXPECT_FALSE(form.pay_ch);
    EXPECT_EQ(form.edt_code_personley_salary, "1");
    EXPECT_FALSE(form.shown("payrollTab"));
}

TEST_F(PersonPayrollTest, FailedLoadRefusesTheBulkResave)
{
    // Gives person 1 real payroll values first, so that a wrongly accepted save would have
    // something to lose.
    PersonEntry e = entryOf(1, true, employee());
    ASSERT_TRUE(PersonSave::SavePerson(mainConnection(), e, yes()).ok);
    // The columns cannot be read: the record's save is refused and the stored columns stay.
    run("ALTER TABLE name_mo RENAME COLUMN jensiat_salary TO jensiat_hidden");
    {
        ASSERT_TRUE(list_name);
        list_name->show();
        list_name->hide();
        TForm2 form;
        form.prepareUnseen();
        form.loadPerson(1);
        EXPECT_FALSE(form.payrollLoaded());
        // The column gets its name back before the save. The refusal can then come only from the
        // load failure the form remembers, not from a database error during saving.
        run("ALTER TABLE name_mo RENAME COLUMN jensiat_hidden TO jensiat_salary");
        MessageAnswers answers({1});
        EXPECT_FALSE(form.SavePerson());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"اطلاعات حقوق و دستمزد اين شخص خوانده نشد؛ ذخيره انجام نمي شود"}));
    }
    EXPECT_EQ(rows("SELECT is_salary FROM name_mo WHERE code = 1"), 1);
    EXPECT_EQ(value("SELECT jensiat_salary FROM name_mo WHERE code = 1").toString(), "زن");
}
