// The message templates form unseen: the tabs of an installation, the active template of a kind
// and of a repair stage, placeholders inserted by the caret rule and kept whole, a saved template
// filled, the settings panel it opens, and the support desk's queued message.
#include "FollowUpFixture.h"
#include "core/db/Session.h"
#include "core/db/SmsTexts.h"
#include "messaging/sms/SendSms_FRM.h"
#include "messaging/sms/SmsPlaceholders.h"
#include "messaging/sms/SmsServiceSettings.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

namespace {

// Drives the form through its own handlers, so the templates these tests save pass the same rules
// as a user's, such as which one becomes active.
class TemplatesTest : public FollowUpTest {
protected:
    // The mode must be in place before FormShow, which opens the form on the matching tab: 1 gives
    // kind 8, 3 gives kind 9 and 72 the follow-up book, kind 2.
    static void opened(TSendSms_FRM &form, int mode)
    {
        form.show_test = mode;
        form.FormShow();
    }
    // A new template of the form's current kind with its text (and stage).
    static void saveNew(TSendSms_FRM &form, const QString &text, int stage = 0)
    {
        // The editor is opened first; text and stage then go into the new template that SaveClick
        // writes.
        form.NewClick();
        form.Title = text;
        form.stage = stage;
        form.SaveClick();
    }
    // Puts a kind's templates into one string in the order they were saved, each as stage:active
    // with "-" for no stage. "0:1,1:0" is an active one of stage 0 and an inactive one of stage 1.
    static QString actives(int kind)
    {
        return text(QStringLiteral("SELECT string_agg(COALESCE(location::text, '-') || ':' || is_active, ',' ORDER BY id) FROM smstext WHERE kind = %1").arg(kind));
    }
};

}

TEST_F(TemplatesTest, TheEdgeCases)
{
    struct Case {
        const char *name;
        std::function<void()> run;
    };
    // The cases share one database, so the rows of one are still there for the next. Those that
    // write use kinds of their own (9, 8 and 6), which keeps the expected strings independent.
    const QList<Case> cases{
        {"the first template of a kind is the active one",
         [] {
             TSendSms_FRM form;
             opened(form, 3);
             EXPECT_EQ(form.kind(), 9);
             saveNew(form, "اول");
             saveNew(form, "دوم");
             EXPECT_EQ(actives(9), "-:1,-:0");
             EXPECT_EQ(form.row, 1);
             form.activeClick(1);
             EXPECT_EQ(actives(9), "-:0,-:1");
             // Clicking the active template again does not switch it off; the kind keeps its
             // active one.
             form.activeClick(1);
             EXPECT_EQ(actives(9), "-:0,-:1");
         }},
        {"two repair stages are active at once",
         [] {
             TSendSms_FRM form;
             opened(form, 1);
             EXPECT_EQ(form.kind(), 8);
             EXPECT_TRUE(form.shown("stage") == false);
             // The stage belongs to the editor: it appears with a new template and is hidden while
             // only the list is shown.
             form.NewClick();
             EXPECT_TRUE(form.shown("stage"));
             form.CancelClick();
             saveNew(form, "پذيرش", 0);
             saveNew(form, "تعمير شد", 1);
             saveNew(form, "تعمير شد 2", 1);
             // The automatic activation goes by kind and not by stage: the first template of stage
             // 1 stays inactive because stage 0 already has an active one.
             EXPECT_EQ(actives(8), "0:1,1:0,1:0");
             // A click works within its stage. Row 1 becomes active without touching stage 0, and
             // the click on row 2 then takes the flag from row 1 alone.
             form.activeClick(1);
             EXPECT_EQ(actives(8), "0:1,1:1,1:0");
             form.activeClick(2);
             EXPECT_EQ(actives(8), "0:1,1:0,1:1");
         }},
        {"an unknown placeholder gives nothing between its blanks",
         [] {
             sql("INSERT INTO smstext (id, title, kind, is_active) VALUES (500, 'الف <ناشناخته> ب', 6, 1)");
             EXPECT_EQ(TSmsTexts::Create_text_Sms(500, 40, 6), "الف  ب");
         }},
        {"the caret inside a placeholder",
         [] {
             TSendSms_FRM form;
             opened(form, 3);
             form.NewClick();
             form.field = 0;   // "شماره"
             form.insertField();
             EXPECT_EQ(form.Title, " <شماره> ");
             // The caret lands behind the inserted piece, closing blank included: 9 characters, so
             // position 9.
             EXPECT_EQ(form.caret, 9);
             form.caret = 4;   // between "<" and ">"
             form.insertToday();
             EXPECT_EQ(form.Title, " <شماره> ");
             EXPECT_FALSE(form.typingAllowed(4));
             EXPECT_TRUE(form.typingAllowed(1));   // just before "<"
             EXPECT_TRUE(form.typingAllowed(8));   // just after ">"
             // Position 0 is outside the placeholder, so this insertion goes through. The piece is
             // 14 characters, ten between the brackets plus two brackets and two blanks, which
             // puts the caret at 14 and leaves two blanks between the placeholders.
             form.caret = 0;
             form.insertNow();
             EXPECT_EQ(form.Title, " <زمان کنوني>  <شماره> ");
             EXPECT_EQ(form.caret, 14);
         }},
        {"received cheques are the sixteenth tab, kind 24",
         [] {
             TSendSms_FRM form;
             opened(form, 0);
             ASSERT_EQ(form.tabs.size(), 16);
             EXPECT_EQ(form.tabs.at(15), "چک های دریافتی");
             // Setting the tab alone is not enough; TabControl1Change brings the kind and the
             // field list into line with it.
             form.tab = 15;
             form.TabControl1Change();
             EXPECT_EQ(form.kind(), 24);
             EXPECT_EQ(form.fields.first(), "شماره");
             EXPECT_EQ(TSendSms_FRM::getKayTabl("(دفترچه تلفن(تلفن هاي ثابت"), 4);
             EXPECT_EQ(TSendSms_FRM::getKayTabl("فاکتور فروش "), -1);
         }},
        {"the support desk and the hall have their tabs",
         [] {
             // The argument is the installation's software type; the form opened above had 16
             // tabs, these types have more.
             EXPECT_EQ(SmsPlaceholders::tabKinds(99).size(), 19);
             EXPECT_EQ(SmsPlaceholders::tabKinds(11).size(), 21);
             EXPECT_TRUE(SmsPlaceholders::tabKinds(52).contains(5));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_F(TemplatesTest, EditorRefusalsAndDelete)
{
    TSendSms_FRM form;
    opened(form, 72);
    EXPECT_EQ(form.tabs.value(form.tab), "دفتر پيگيري");
    {
        // One answer for each message expected: the empty text, then the mixed kinds.
        MessageAnswers answers({1, 1});
        form.NewClick();
        form.SaveClick();
        EXPECT_TRUE(form.editorOpen);
        form.field = 0;
        form.insertField();
        // The other kind's tab cannot be reached while the editor is open; a kind changed under
        // a text is refused.
        form.usedKind = 9;
        form.insertToday();
        EXPECT_EQ(answers.texts(), (QStringList{"کاربر گرامي لطفا متن را تعيين کنيد", "عوامل انتخابي نمي توانند از چند گروه مختلف باشند"}));
    }
    EXPECT_EQ(form.Title, " <کد> ");
    EXPECT_FALSE(form.enabled("new_btn"));
    // Back to the tab's own kind, so that the save is accepted. The refused insertion left the
    // text as it was.
    form.usedKind = 2;
    form.SaveClick();
    EXPECT_FALSE(form.editorOpen);
    EXPECT_EQ(number("SELECT count(*) FROM smstext WHERE kind = 2 AND status = 1"), 1);
    // Edit keeps the text's kind; delete asks first.
    form.EditClick();
    EXPECT_EQ(form.usedKind, 2);
    form.Title += "تمام";
    form.SaveClick();
    EXPECT_EQ(text("SELECT title FROM smstext WHERE kind = 2"), " <کد> تمام");
    {
        // Answer 2 declines and 1 agrees, so the row outlives the first click and goes with the
        // second. With the list empty the current row is -1.
        MessageAnswers answers({2, 1});
        form.DeleteClick();
        EXPECT_EQ(number("SELECT count(*) FROM smstext WHERE kind = 2"), 1);
        form.DeleteClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown({"                آيا رکورد جاري حذف شود؟", "                آيا رکورد جاري حذف شود؟"}));
    }
    EXPECT_EQ(number("SELECT count(*) FROM smstext WHERE kind = 2"), 0);
    EXPECT_EQ(form.row, -1);
}

TEST_F(TemplatesTest, ASavedFollowUpTemplateFilledAndTheSettingsPanel)
{
    // 31 is the follow-up and 51 its step. The ids differ so that the filled text shows which of
    // them is used where.
    sql("INSERT INTO paygere (code, va, codesh, gcode, namesh) VALUES (31, 1, 40, 1, 'علي')");
    sql("INSERT INTO paygere_detial (id, code_pagery, sharh, usercode) VALUES (51, 31, 'تماس گرفته شود', 1)");
    TSendSms_FRM form;
    opened(form, 72);
    form.NewClick();
    for (const QString &title : {QStringLiteral("کد"), QStringLiteral("گروه "), QStringLiteral("توضيحات")}) {
        // Fields are found by title, since their positions depend on the kind. A title that is not
        // there gives -1, which must not reach insertField.
        form.field = int(form.fields.indexOf(title));
        ASSERT_GE(form.field, 0) << title.toStdString();
        form.insertField();
    }
    form.SaveClick();
    const int id = number("SELECT id FROM smstext WHERE kind = 2");
    // The second argument is the step, 51; the code 31 and the group's name are reached through
    // its follow-up. Each placeholder brought a blank on both sides, hence two between the values,
    // while the blank at the very end is gone.
    EXPECT_EQ(TSmsTexts::Create_text_Sms(id, 51, 2), " 31  فروش  تماس گرفته شود");
    // F8: the landed settings panel, opened over the form.
    QString openedPanel;
    // Plays the user in the panel: it changes the settings and reports them saved. The form must
    // take creditButtons over from the panel once it returns.
    form.answerSubs([&](const QString &name, QObject &sub) {
        openedPanel = name;
        auto &panel = static_cast<TSmsServiceSettings &>(sub);
        panel.channel = 2;
        panel.saved = true;
        panel.creditButtons = false;
        return true;
    });
    form.SettingsClick();
    EXPECT_EQ(openedPanel, "TSmsServiceSettings");
    EXPECT_FALSE(form.creditButtons);
    // The credit and top-up pages wait for their own forms.
    EXPECT_FALSE(form.enabled("credit_btn"));
    EXPECT_FALSE(form.enabled("charge_btn"));
}

TEST_F(TemplatesTest, TheSupportDesksOneMessage)
{
    // The session outlives this test, so the type is set back to 0 at the end.
    session().SoftwareType = 99;
    sql("INSERT INTO paygere (code, va, codesh, gcode) VALUES (31, 1, 40, 1)");
    sql("INSERT INTO paygere_detial (id, code_pagery, sharh) VALUES (51, 31, 'تماس')");
    sql("INSERT INTO smstext (title, kind, is_active) VALUES ('پيگيري <کد>', 2, 1)");
    struct Case {
        QString tel;
        QString shown;
        int queued;
    };
    // The numbers fail for different reasons: none given, ten digits instead of eleven, and eleven
    // that differ from the good number only in the second digit.
    const Case cases[] = {
        {"", "کاربر گرامي گيرنده پيامک را مشخص نماييد", 0},
        {"0912555667", "کاربر گرامي شماره موبايل را صحيح وارد نماييد", 0},
        {"08125556677", "کاربر گرامي شماره موبايل را صحيح وارد نماييد", 0},
        {"09125556677", "ارسال پيام با موفقيت انجام شد", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tel.toStdString());
        TSendSms_FRM form;
        form.customer_id = "40";
        form.id_pey = "51";
        opened(form, 72);
        EXPECT_EQ(form.tel, "09125556677");
        EXPECT_TRUE(form.shown("send_pnl"));
        // Opening has just filled in the number of customer 40, so the case's number is set after
        // it.
        form.tel = c.tel;
        // A good number brings two messages, the question and then the success; a refused one
        // brings only its refusal.
        MessageAnswers answers(c.queued ? QList<int>{1, 1} : QList<int>{1});
        form.SendClick();
        EXPECT_EQ(answers.texts().last(), c.shown);
        if (c.queued)
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown("آيا پيامک با متن \"پيگيري 31\" به شماره \"09125556677\" ارسال شود؟ "));
        EXPECT_EQ(number("SELECT count(*) FROM tblsentmessages_co"), c.queued);
    }
    // The refused turns queued nothing, so the query finds the single row of the last case, its
    // placeholder already filled with 31.
    EXPECT_EQ(text("SELECT smstext || '|' || telno || '|' || location || '|' || send_status FROM tblsentmessages_co"), "پيگيري 31|09125556677|1|0");
    session().SoftwareType = 0;
}
