// The follow-up editor unseen: new, edit, event and review against the rows they leave, the day
// count across the year's end, referring to every user, names shared by two users, the refusals
// before anything is written, and a failure in the middle of a save that leaves nothing.
#include "FollowUpFixture.h"
#include "core/FormHooks.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormRegistry.h"
#include "support/Builders.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/Frm_EditPaygiri.h"
#include "messaging/followup/frmGroupPeygiri.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

namespace {

// The tests fill the form's fields and call its handlers directly, then judge a save by the rows
// it left. steps() and audits() flatten those rows into one string each, so a single comparison
// covers their number, order and content.
class EditorTest : public FollowUpTest {
protected:
    // An editor of `mode` set up as the book sets it, shown.
    static void open(TFrm_EditPaygiri &e, const QString &mode, int code = 0)
    {
        // Mode, status and Code have to be in place before FormShow, which loads the form from
        // them. A code of 0 leaves Code untouched, as for a new follow-up.
        e.Mode = mode;
        e.status = QStringLiteral("peigiri");
        if (code)
            e.Code = QString::number(code);
        // The two Paygiri values are not members of the editor, so a value left by earlier work
        // would carry over. They are reset here before cls() and FormShow run.
        if (mode == QLatin1String("New")) {
            PaygiriNoaSanad = QStringLiteral("a");
            PaygiriNSanad = 0;
            e.cls();
        }
        e.FormShow();
    }
    // Writes each step as usercode>status:sharh in id order, so "2>1:تماس,1>0:تماس" is a finished
    // step of user 2 followed by the current one of user 1. The COALESCE calls matter: joining a
    // NULL with || gives NULL, and string_agg would then drop the whole step without a trace.
    static QString steps(int code)
    {
        return text(QStringLiteral("SELECT string_agg(usercode || '>' || COALESCE(status::text, '-') || ':' || COALESCE(sharh, ''), ',' ORDER BY id) "
                                   "FROM paygere_detial WHERE code_pagery = %1").arg(code));
    }
    static QString audits()
    {
        return text("SELECT string_agg(eventcode::text, ',' ORDER BY ctid) FROM event WHERE eventcode IN (37, 38, 171)");
    }
};

}

TEST_F(EditorTest, ModesAndTheRowsTheyLeave)
{
    // User 2's step is done (status 1) and user 1's is current (status 0). The edit and event
    // cases both work on this one follow-up.
    const int existing = followUp(0, {{.receiver = 2, .erja = "1403/01/05", .status = 1}, {.receiver = 1, .erja = "1403/01/08", .status = 0}});
    struct Case {
        const char *name;
        QString mode;
        int code;
        std::function<void(TFrm_EditPaygiri &)> fill;
        QString header;      // va|sarh|gcode|codesh|date1
        QString stepsAfter;
        QString audit;
        QString shown;
    };
    // The order of the cases matters: the event starts from the steps the edit left. User_CMB is a
    // position counted from 0, not a user code, so 1 means user 2 and 2 means user 3. The edit
    // leaves it alone, and its message names the receiver of the last step. Its date also stays at
    // that step's 1403/01/08, while a new follow-up and an event take today's.
    const QList<Case> cases{
        {"new to another user", "New", 0,
         [](TFrm_EditPaygiri &e) {
             e.edtGroup = "1", e.edtGroupExit();
             e.name = "40", e.nameExit();
             e.Edit1 = "پيگيري فاکتور", e.User_CMB = 1;
         },
         "1|پيگيري فاکتور|1|40|" + solar::today(), "2>0:پيگيري فاکتور", "37", "کاربر گرامي ارسال پيام به کاربر \"مريم\" با موفقيت انجام شد"},
        // An edit rewrites the header only: open again, the steps as they were but the last current.
        {"edit of a done follow-up", "Edit", existing, [](TFrm_EditPaygiri &e) { e.Edit1 = "شرح تازه"; },
         "1|شرح تازه|1|40|1403/01/08", "2>1:تماس,1>0:تماس", "38", "کاربر گرامي ارسال پيام به کاربر \"کاربر 1\" با موفقيت انجام شد"},
        {"event referred to user 3", "ثبت رويداد", existing,
         [](TFrm_EditPaygiri &e) {
             e.Edit1 = "تماس دوم";
             e.User_CMB = 2;
         },
         "1|تماس دوم|1|40|" + solar::today(), "2>1:تماس,1>1:تماس,3>0:تماس دوم", "171",
         "کاربر گرامي ارسال پيام به کاربر \"رضا\" با موفقيت انجام شد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the audit rows for each round lets the checks below see only what this save
        // wrote.
        sql("DELETE FROM event");
        TFrm_EditPaygiri e;
        open(e, c.mode, c.code);
        c.fill(e);
        MessageAnswers answers({1});
        e.Save_BTNClick();
        EXPECT_FALSE(e.error);
        EXPECT_TRUE(e.accepted && e.closed);
        EXPECT_EQ(answers.texts(), QStringList{c.shown});
        // Read after the save, because a new editor was opened without a code and must have
        // received one from saving.
        const int code = e.Code.toInt();
        EXPECT_EQ(text(QStringLiteral("SELECT va || '|' || sarh || '|' || gcode || '|' || codesh || '|' || date1 FROM paygere WHERE code = %1").arg(code)),
                  c.header);
        EXPECT_EQ(steps(code), c.stepsAfter);
        EXPECT_EQ(audits(), c.audit);
        // Looks at every event row, whatever its code. DISTINCT reduces them to one number only if
        // all of them carry this follow-up's code.
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(DISTINCT numsanad::text, ',') FROM event")), QString::number(code));
    }
    // A review loads the follow-up and saves nothing.
    TFrm_EditPaygiri review;
    // The button is switched off before the form is shown, and FormShow must leave it so.
    review.Save_BTN = false;
    open(review, "بازبيني", existing);
    EXPECT_EQ(review.Edit1, "تماس دوم");
    EXPECT_EQ(review.steps.size(), 3);
    // Positions count from 0, so of the three steps left by the event case the form opens on the
    // last.
    EXPECT_EQ(review.step, 2);
    EXPECT_FALSE(review.enabled("Save_BTN"));
    // The handler is called directly, past the disabled button, so the refusal to save has to come
    // from the handler itself.
    review.Edit1 = "تغيير";
    review.Save_BTNClick();
    EXPECT_EQ(text(QStringLiteral("SELECT sarh FROM paygere WHERE code = %1").arg(existing)), "تماس دوم");
}

TEST_F(EditorTest, TheDayCountCrossesTheYearsEnd)
{
    ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));   // 1402/12/25
    // The clock must be in place before the editor opens, since opening sets date1 to today.
    Clock::install(&clock);
    TFrm_EditPaygiri e;
    open(e, "New");
    EXPECT_EQ(e.date1, "1402/12/25");
    // The last month of 1402 has 29 days: day 25 plus 10 is 35, and 35 less 29 gives day 6 of the
    // first month of 1403.
    e.EDTROZ = "10";
    e.EDTROZExit();
    EXPECT_EQ(e.date1, "1403/01/06");
    // An empty count becomes 0, and the date returns to today. The days are therefore counted from
    // today and not from the date last shown.
    e.EDTROZ = "";
    e.EDTROZExit();
    EXPECT_EQ(e.EDTROZ, "0");
    EXPECT_EQ(e.date1, "1402/12/25");
    // The clock is a local of this test, so it has to be taken out before it goes out of scope, or
    // later code would read through a dangling pointer.
    Clock::install(nullptr);
}

TEST_F(EditorTest, ReferredToEveryUser)
{
    struct Case {
        const char *name;
        // A statement run before the case; empty leaves the users as they are. Its effect lasts
        // for the rest of the test, so the case that deletes users comes last.
        QString users;      // extra active users
        bool includeSelf;
        int headers;
    };
    // Users 2, 3 and 4 are the other active users; 5 is not active.
    const Case cases[] = {
        {"three other users", "", false, 3},
        {"and the referrer", "", true, 4},
        {"no other user", "DELETE FROM userk WHERE codeuser > 1", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.users.isEmpty())
            sql(c.users);
        sql("DELETE FROM paygere; DELETE FROM paygere_detial; DELETE FROM event");
        TFrm_EditPaygiri e;
        open(e, "New");
        EXPECT_TRUE(e.enabled("chxSendToAll"));
        e.edtGroup = "1", e.edtGroupExit();
        e.Edit1 = "جلسه";
        e.chxSendToAll = true;
        e.AllIncludeSelf = c.includeSelf;
        EXPECT_FALSE(e.enabled("User_CMB"));
        MessageAnswers answers({1});
        e.Save_BTNClick();
        EXPECT_EQ(answers.texts(), QStringList{"پيگيري ثبت شد"});
        EXPECT_EQ(number("SELECT count(*) FROM paygere"), c.headers);
        // Each receiver gets a follow-up of their own with one current step and one audit row, so
        // three receivers make 3, 3 and 3. With nobody to refer to, the same message is shown and
        // all three counts are 0.
        EXPECT_EQ(number("SELECT count(*) FROM paygere_detial WHERE status = 0"), c.headers);
        EXPECT_EQ(number("SELECT count(*) FROM event WHERE eventcode = 37"), c.headers);
        EXPECT_EQ(number("SELECT count(*) FROM paygere WHERE COALESCE(time1, '') <> ''"), 0);
        // User 1 is the referrer, who gets a step only when AllIncludeSelf is set.
        EXPECT_EQ(number("SELECT count(*) FROM paygere_detial WHERE usercode = 1"), c.includeSelf ? 1 : 0);
    }
    // Without flag 1333 the box is not offered.
    setFlag(1333, false);
    TFrm_EditPaygiri e;
    open(e, "New");
    EXPECT_FALSE(e.enabled("chxSendToAll"));
}

TEST_F(EditorTest, TwoUsersOfOneNameAndTheRefusals)
{
    TFrm_EditPaygiri e;
    open(e, "New");
    // Four active users give four entries, the repeated name included; user 5 is not active and is
    // left out.
    EXPECT_EQ(e.userNames, (QStringList{"کاربر 1", "مريم", "رضا", "رضا"}));
    EXPECT_EQ(e.User_CMB, 0);
    e.edtGroup = "1", e.edtGroupExit();
    // Choosing the second "رضا" refers to the first.
    e.User_CMB = 3;
    {
        MessageAnswers answers({1});
        e.Save_BTNClick();
    }
    EXPECT_EQ(number(QStringLiteral("SELECT usercode FROM paygere_detial WHERE code_pagery = %1").arg(e.Code)), 3);

    struct Refusal {
        const char *name;
        std::function<void(TFrm_EditPaygiri &)> arrange;
        QStringList shown;
        QList<int> answers;
    };
    const QList<Refusal> refusals{
        {"no group", [](TFrm_EditPaygiri &f) { f.edtGroup.clear(); }, {"گروه مشخص نشده است"}, {1}},
        {"group 0", [](TFrm_EditPaygiri &f) { f.edtGroup = "0"; }, {"گروه مشخص نشده است"}, {1}},
        {"no receiver", [](TFrm_EditPaygiri &f) { f.User_CMB = -1; }, {"کاربر  مشخص نشده است"}, {1}},
        {"himself with flag 864 answered no",
         [](TFrm_EditPaygiri &f) {
             setFlag(864);
             f.User_CMB = 0;
         },
         {"کاربر گرامي ، کاربر فعال و کاربر گيرنده يکسان هستند . آيا مايل به ادامه هستيد ؟"}, {2}},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        // The save above has already left a follow-up, so the count is compared with its earlier
        // value and not with 0.
        const int before = number("SELECT count(*) FROM paygere");
        TFrm_EditPaygiri f;
        open(f, "New");
        // The form is first made fit to save, and arrange then spoils one thing, so the refusal
        // can only come from that.
        f.edtGroup = "1";
        f.User_CMB = 1;
        r.arrange(f);
        MessageAnswers answers(r.answers);
        f.Save_BTNClick();
        EXPECT_TRUE(f.error);
        EXPECT_FALSE(f.closed);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(r.shown));
        EXPECT_EQ(number("SELECT count(*) FROM paygere"), before);
    }
    // Unknown person and group: told, emptied; a person 0 or a text is emptied silently.
    TFrm_EditPaygiri g;
    open(g, "New");
    {
        // One answer for each of the two messages, which must come in the order the fields are
        // left.
        MessageAnswers answers({1, 1});
        g.name = "999", g.nameExit();
        g.edtGroup = "77", g.edtGroupExit();
        EXPECT_EQ(answers.texts(), (QStringList{"شخصي با اين كد وجود ندارد", "گروهي با اين کد وجود ندارد"}));
    }
    EXPECT_TRUE(g.name.isEmpty() && g.edtGroup.isEmpty() && g.lbGroup.isEmpty());
    g.name = "0", g.nameExit();
    EXPECT_TRUE(g.name.isEmpty());
    g.name = "40", g.nameExit();
    EXPECT_EQ(g.Label12, "رضايي");
}

TEST_F(EditorTest, AFailureAfterTheHeaderLeavesNothing)
{
    // The step's insert fails after the header was written.
    sql("CREATE FUNCTION refuse_step() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
    sql("CREATE TRIGGER refuse_step BEFORE INSERT ON paygere_detial FOR EACH ROW EXECUTE FUNCTION refuse_step()");
    // Saving for one user and for all users must both undo the header already inserted when the
    // step is refused.
    for (bool toAll : {false, true}) {
        SCOPED_TRACE(toAll);
        TFrm_EditPaygiri e;
        open(e, "New");
        e.edtGroup = "1";
        e.User_CMB = 1;
        e.chxSendToAll = toAll;
        MessageAnswers answers({1});
        e.Save_BTNClick();
        EXPECT_TRUE(e.error);
        EXPECT_FALSE(e.closed);
        // An ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("disk full")) << answers.texts().first().toStdString();
        EXPECT_EQ(number("SELECT count(*) FROM paygere"), 0);
        EXPECT_EQ(number("SELECT count(*) FROM event WHERE eventcode = 37"), 0);
    }
}

TEST_F(EditorTest, TheGroupPicker)
{
    TFrm_EditPaygiri e;
    open(e, "New");
    // The answer is set before groupPick() because it is used while the picker is open. The cast
    // relies on the name checked just above it.
    e.answerSubs([](const QString &name, QObject &sub) {
        EXPECT_EQ(name, "TfrmGroupPeygiri");
        auto &groups = static_cast<TfrmGroupPeygiri &>(sub);
        EXPECT_EQ(groups.Select, 1);
        EXPECT_EQ(groups.row, 1);   // the last group
        groups.ChooseClick();
        return true;
    });
    e.groupPick();
    EXPECT_EQ(e.edtGroup, "1");
    EXPECT_EQ(e.lbGroup, "فروش");
}

TEST_F(EditorTest, TheSabtPaygereCommand)
{
    ASSERT_TRUE(formHooks.sabtPaygere);
    ASSERT_TRUE(formHooks.sabtPaygere(QStringLiteral("40")));
    ASSERT_TRUE(Frm_EditPaygiri);
    EXPECT_EQ(Frm_EditPaygiri->Mode, "New");
    EXPECT_EQ(Frm_EditPaygiri->name, "40");
    EXPECT_EQ(Frm_EditPaygiri->Label12, "رضايي");
    EXPECT_TRUE(Frm_EditPaygiri->stayOpen);
    // Shown already: only its person is replaced.
    add(Person{.code = 41, .name = "کريمي", .fname = "سارا"});
    // Kept to prove that the second call reuses the same form and does not build another.
    TFrm_EditPaygiri *shown = Frm_EditPaygiri;
    ASSERT_TRUE(formHooks.sabtPaygere(QStringLiteral("41")));
    EXPECT_EQ(Frm_EditPaygiri.data(), shown);
    EXPECT_EQ(Frm_EditPaygiri->Label12, "کريمي");
    // A save keeps it open.
    Frm_EditPaygiri->edtGroup = "1";
    Frm_EditPaygiri->User_CMB = 1;
    {
        MessageAnswers answers({1});
        Frm_EditPaygiri->Save_BTNClick();
    }
    EXPECT_FALSE(Frm_EditPaygiri->closed);
    EXPECT_EQ(number("SELECT codesh FROM paygere"), 41);
    // This form is not a local of the test, and a save leaves it open. Unless it is freed here, a
    // later test would find it already shown.
    FormRegistry::freeInstance(QStringLiteral("Frm_EditPaygiri"));
}
