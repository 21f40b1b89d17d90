// The follow-up groups: group 0 kept, names blank or repeated in any letter case refused, a group
// in use kept (also when another workstation files a follow-up under it meanwhile), the audit
// rows outside the support desk, and the picker's answers.
#include "FollowUpFixture.h"
#include "core/db/Session.h"
#include "messaging/followup/frmGroupPeygiri.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

namespace {

// Both helpers go by the group's id: goTo() picks the row a user would click, and names() reads
// the table itself, so a change that stayed in the form would not pass.
class GroupsTest : public FollowUpTest {
protected:
    // Call it after FormShow has filled groups. An id that is not listed leaves row at -1, meaning
    // nothing is selected.
    static void goTo(TfrmGroupPeygiri &form, int id)
    {
        form.row = -1;
        for (int i = 0; i < form.groups.size(); ++i)
            if (form.groups.at(i).id == id)
                form.row = i;
    }
    static QString names() { return text("SELECT string_agg(id || ':' || groupname, ',' ORDER BY id) FROM grouppeygiri"); }
};

}

TEST_F(GroupsTest, TheEdgeCases)
{
    struct Case {
        const char *name;
        std::function<void(TfrmGroupPeygiri &)> run;
        QList<int> answers;
        QStringList shown;
        QString after;
    };
    // The cases build on one another: group 2 is added, refused a repeated name, renamed and
    // finally deleted, so they cannot be reordered. Empty answers and shown mean that no message
    // may appear. The names keep their outer spaces, as "2: Sales " shows.
    const QList<Case> cases{
        {"group 0 is not edited", [](TfrmGroupPeygiri &f) { goTo(f, 0), f.EditClick(); }, {1}, {"اين گروه را نمي توانيد اصلاح كنيد"}, "0:پيگيري,1:فروش"},
        {"group 0 is not deleted", [](TfrmGroupPeygiri &f) { goTo(f, 0), f.DeleteClick(); }, {1}, {"اين گروه را نمي توانيد حذف كنيد"}, "0:پيگيري,1:فروش"},
        {"a blank name", [](TfrmGroupPeygiri &f) { f.NewClick(), f.GroupName = "   ", f.SaveClick(); }, {1}, {"نام گروه را وارد نکرده ايد"}, "0:پيگيري,1:فروش"},
        // The first new group takes the number after the seeded 0 and the one made by the fixture.
        {"a new group", [](TfrmGroupPeygiri &f) { f.NewClick(), f.GroupName = " Sales ", f.SaveClick(); }, {}, {}, "0:پيگيري,1:فروش,2: Sales "},
        {"a repeated name in other letters", [](TfrmGroupPeygiri &f) { f.NewClick(), f.GroupName = " SALES ", f.SaveClick(); }, {1},
         {"نام گروه  وارد شده تکراري است"}, "0:پيگيري,1:فروش,2: Sales "},
        {"renamed to its own name in other letters", [](TfrmGroupPeygiri &f) { goTo(f, 2), f.EditClick(), f.GroupName = " sales ", f.SaveClick(); }, {1},
         {"نام گروه  وارد شده تکراري است"}, "0:پيگيري,1:فروش,2: Sales "},
        {"renamed", [](TfrmGroupPeygiri &f) { goTo(f, 2), f.EditClick(), f.GroupName = "خريد", f.SaveClick(); }, {}, {}, "0:پيگيري,1:فروش,2:خريد"},
        {"a group in use", [](TfrmGroupPeygiri &f) { goTo(f, 1), f.DeleteClick(); }, {1},
         {"براي اين گروه پيگيري ، پيگيري ثبت شده و نمي توانيد آن را حذف کنيد"}, "0:پيگيري,1:فروش,2:خريد"},
        {"deleted", [](TfrmGroupPeygiri &f) { goTo(f, 2), f.DeleteClick(); }, {1}, {"آيا از حذف اين رکورد مطمئن هستيد؟"}, "0:پيگيري,1:فروش"},
    };
    followUp(2, {{.receiver = 1, .erja = "1403/01/01"}}, 1);   // group 1 used by a cancelled follow-up
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form each time loads the groups as the previous case left them, which is how
        // goTo() can find group 2.
        TfrmGroupPeygiri form;
        form.FormShow();
        MessageAnswers answers(c.answers);
        c.run(form);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.shown));
        EXPECT_EQ(names(), c.after);
    }
    // One row each for the new group, the rename and the deletion, all for group 2. The refused
    // attempts must have left none.
    EXPECT_EQ(text("SELECT string_agg(eventcode || ':' || numsanad, ',' ORDER BY ctid) FROM event WHERE eventcode IN (379, 380, 381)"), "379:2,380:2,381:2");
    // The support desk writes no audit rows.
    session().SoftwareType = 99;
    TfrmGroupPeygiri form;
    form.FormShow();
    form.NewClick(), form.GroupName = "پشتيباني", form.SaveClick();
    // Still the single row from the loop above, so the group just saved added nothing.
    EXPECT_EQ(number("SELECT count(*) FROM event WHERE eventcode = 379"), 1);
    // The session is shared beyond this test, so the setting is put back.
    session().SoftwareType = 0;
}

TEST_F(GroupsTest, AFollowUpFiledUnderItMeanwhile)
{
    TfrmGroupPeygiri form;
    form.FormShow();
    goTo(form, 1);
    // The first answer agrees to the deletion, the second closes the refusal that follows.
    MessageAnswers answers({1, 1});
    // The question is the moment between the check and the delete: another station files a follow-up.
    std::unique_ptr<HeldWork> other;
    answers.whileAsked([&](const FarsiMessageHook::Request &) {
        // The refusal is a message too and would bring the callback here again; the check keeps
        // the insert to the first one. The pointer lives outside the callback so that the other
        // station's work outlasts it.
        if (!other) {
            other = std::make_unique<HeldWork>(db_, [](QSqlDatabase &db, QString *error) {
                QSqlQuery q(db);
                if (!q.exec("INSERT INTO paygere (va, gcode) VALUES (1, 1)"))
                    *error = q.lastError().text();
                // An empty error text is what reports success.
                return error->isEmpty();
            });
            ASSERT_TRUE(other->ready()) << other->error().toStdString();
        }
    });
    form.DeleteClick();
    other->finish();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown({"آيا از حذف اين رکورد مطمئن هستيد؟", "براي اين گروه پيگيري ، پيگيري ثبت شده و نمي توانيد آن را حذف کنيد"}));
    EXPECT_EQ(names(), "0:پيگيري,1:فروش");
}

TEST_F(GroupsTest, ThePickersAnswers)
{
    TfrmGroupPeygiri picker;
    // Select has to be set before FormShow, which decides from it whether choosing is offered.
    picker.Select = 111;
    picker.FormShow();
    EXPECT_TRUE(picker.enabled("choose_btn"));
    EXPECT_EQ(picker.row, 1);
    picker.ChooseClick();
    EXPECT_EQ(picker.Gid, 1);
    EXPECT_TRUE(picker.accepted && picker.closed);
    TfrmGroupPeygiri upkeep;
    upkeep.FormShow();
    EXPECT_FALSE(upkeep.enabled("choose_btn"));
    // Called in spite of the disabled button: without Select, choosing must leave the form open.
    upkeep.ChooseClick();
    EXPECT_FALSE(upkeep.closed);
    upkeep.keyEscape();
    EXPECT_TRUE(upkeep.closed && !upkeep.accepted);
    // Gid is 0 here, which is also the id of a real group, so a caller has to look at accepted
    // before using it.
    EXPECT_EQ(upkeep.Gid, 0);
}
