// The follow-up book unseen: its tabs and filters over one set of follow-ups, its state changes
// and delete with the rows they leave, the same changes made by a second workstation between the
// book's check and its write, and the text message to the follow-up's person.
#include "FollowUpFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/GsmModem.h"
#include "core/db/SmsSender.h"
#include "../ModemPeer.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/Frm_EditPaygiri.h"
#include "messaging/followup/peykheru.h"
#include "messaging/sms/SendSms_FRM.h"
#include "settings/Frm_TabGhBandy.h"
#include "reports/Report.h"
#include "reports/ReportDataset.h"
#include "reports/ReportPainter.h"
#include "support/HeldWork.h"
#include "support/PdfText.h"
#include "support/MessageAnswers.h"

#include <QSqlError>

using namespace kdtest;

namespace {

// The solar date so many days from today. It goes through the Gregorian calendar and back, so
// month ends and leap years need no arithmetic here.
QString shift(int days) { return solar::fromGregorian(solar::toGregorian(solar::today()).addDays(days)); }

// Eight follow-ups that differ in state, due date, receiver and group. Tests name them by their
// number from 1 to 8, and codes_ maps that number to the code the database gave.
class BookTest : public FollowUpTest {
protected:
    void SetUp() override
    {
        FollowUpTest::SetUp();
        // The chain below runs from left to right, so the codes rise with the numbers and
        // follow-up 8 has the highest one; the delete test builds on that.
        today_ = solar::today();
        // 1 due yesterday, 2 due today, 3 due tomorrow (all open, to user 1); 4 done; 5 cancelled;
        // 6 open to user 2; 7 an inconsistent chain (its newest step not current); 8 in group 0.
        codes_ << followUp(1, {{.receiver = 2, .erja = shift(-5), .status = 1}, {.receiver = 1, .erja = shift(-1)}})
               << followUp(1, {{.receiver = 1, .erja = today_, .sharh = "تماس با مشتري"}})
               << followUp(1, {{.receiver = 1, .erja = shift(1)}})
               << followUp(0, {{.receiver = 1, .erja = shift(-2)}})
               << followUp(2, {{.receiver = 1, .erja = shift(-3)}})
               << followUp(1, {{.receiver = 2, .erja = shift(-1)}})
               << followUp(1, {{.receiver = 1, .erja = shift(-1), .status = 0}, {.receiver = 1, .erja = shift(-1), .status = 1}})
               << followUp(1, {{.receiver = 1, .erja = shift(-4), .sabt = "1403/02/01"}}, 0, 0, "بدون شخص");
    }
    // Runs the form's show handler directly, without a window on screen.
    void show(Tfpeykher &book) const
    {
        book.FormShow();
    }
    // The book on the tab "كليه " with follow-up `follow` (its index) current.
    void showOn(Tfpeykher &book, int follow) const
    {
        // FormShow comes first, so the tab set next replaces the opening one. FilterStr then reads
        // the rows, and only after that is there a row to move to. Follow-up 6 would not be listed
        // here, as it goes to user 2.
        show(book);
        book.tab = FollowUpQuery::kAll;
        book.FilterStr();
        book.GoToPeygereNumberForce(QString::number(codes_.at(follow - 1)));
    }
    // The codes in row order, so a comparison checks the sorting as well as the selection.
    static QString listed(const Tfpeykher &book)
    {
        QStringList out;
        for (const BookRow &r : book.rows)
            out << QString::number(r.codePeygiri);
        return out.join(',');
    }
    // The same form as listed(), from follow-up numbers: {8, 1} becomes the codes at positions 7
    // and 0, joined by a comma.
    QString codes(std::initializer_list<int> indexes) const
    {
        QStringList out;
        for (int i : indexes)
            out << QString::number(codes_.at(i - 1));
        return out.join(',');
    }
    QString today_;
    QList<int> codes_;
};

}

// Runs one filter at a time on a fresh book and compares the listed codes in order, then checks
// what remains visible without the permission to see other receivers.
TEST_F(BookTest, TabsAndFilters)
{
    struct Case {
        const char *name;
        std::function<void(Tfpeykher &)> set;
        std::initializer_list<int> expected;
    };
    // The expected order is by due date: 8 is due four days ago, 5 three, 4 two, 1 yesterday, 2
    // today and 3 tomorrow. Follow-up 1 counts by its newest step, not by its first one of five
    // days ago. Follow-up 6 is missing until receiver 2 is chosen or the receiver filter is off,
    // and 8 drops out of the cases for group 1 and person 40 because it has neither.
    const QList<Case> cases{
        // The opening tab: open and due by today, by due date; tomorrow's and the broken chain are not there.
        {"due by today", [](Tfpeykher &) {}, {8, 1, 2}},
        {"open", [](Tfpeykher &b) { b.tab = FollowUpQuery::kOpen; }, {8, 1, 2, 3}},
        {"done", [](Tfpeykher &b) { b.tab = FollowUpQuery::kDone; }, {4}},
        {"due today", [](Tfpeykher &b) { b.tab = FollowUpQuery::kDueToday; }, {2}},
        {"overdue", [](Tfpeykher &b) { b.tab = FollowUpQuery::kOverdue; }, {8, 1}},
        {"due later", [](Tfpeykher &b) { b.tab = FollowUpQuery::kDueLater; }, {3}},
        {"cancelled", [](Tfpeykher &b) { b.tab = FollowUpQuery::kCancelled; }, {5}},
        {"all", [](Tfpeykher &b) { b.tab = FollowUpQuery::kAll; }, {8, 5, 4, 1, 2, 3}},
        {"another receiver", [](Tfpeykher &b) { b.tab = FollowUpQuery::kAll, b.User_CMB = 1; }, {6}},
        {"every receiver", [](Tfpeykher &b) { b.tab = FollowUpQuery::kAll, b.User_CHX = false; }, {8, 5, 4, 1, 6, 2, 3}},
        {"group 1", [](Tfpeykher &b) { b.tab = FollowUpQuery::kAll, b.group = 1; }, {5, 4, 1, 2, 3}},
        {"text", [](Tfpeykher &b) { b.edtSearch = "مشتري"; }, {2}},
        {"a letter that is a pattern elsewhere", [](Tfpeykher &b) { b.edtSearch = "%"; }, {}},
        {"contact name", [](Tfpeykher &b) { b.Person_CHX = true, b.Person_EDT = "بدون"; }, {8}},
        {"registration dates", [](Tfpeykher &b) { b.chSabt = true, b.sabt1 = "1403/02/01", b.sabt2 = "1403/02/30"; }, {8}},
        {"a reversed range", [](Tfpeykher &b) { b.chSabt = true, b.sabt1 = "1403/02/30", b.sabt2 = "1403/02/01"; }, {}},
        {"person", [](Tfpeykher &b) { b.tab = FollowUpQuery::kAll, b.chname = true, b.cod_n = "40"; }, {5, 4, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, so no filter carries over from the one before.
        Tfpeykher book;
        show(book);
        // Applied after the show handler, so a case changes only what it names and keeps the
        // opening state for the rest.
        c.set(book);
        book.FilterStr();
        EXPECT_EQ(listed(book), codes(c.expected));
    }
    // Without flag 447 the user sees only what he receives, whoever is chosen.
    setFlag(447, false);
    Tfpeykher book;
    show(book);
    EXPECT_FALSE(book.enabled("User_CHX"));
    book.tab = FollowUpQuery::kAll;
    // Position 1 in the list of users is user 2, as the filter text below shows.
    book.User_CMB = 1;
    book.FilterStr();
    EXPECT_EQ(listed(book), "");
    // The chosen receiver and the user's own code are joined with "and". No step has both 2 and 1
    // as its receiver, hence the empty list above.
    EXPECT_EQ(book.QryListPeygiriFiletr, "(usercode = 2) and (usercode = 1)");
}

// With software type 99 the users come from userksupport, cut down to those that access_user
// grants to the current user.
TEST_F(BookTest, TheSupportDesksUsers)
{
    session().SoftwareType = 99;
    sql("CREATE TABLE IF NOT EXISTS userksupport (codeuser integer, nameuser varchar(25), enable smallint)");
    sql("INSERT INTO userksupport (codeuser, nameuser, enable) VALUES (1, 'پشتيبان 1', 0), (2, 'پشتيبان 2', 0), (3, 'پشتيبان 3', 0)");
    sql("CREATE TABLE IF NOT EXISTS access_user (id_user integer, access_user integer)");
    // User 1 may see users 1 and 2. User 3 exists but is not granted, so his name is not offered.
    sql("INSERT INTO access_user VALUES (1, 1), (1, 2)");
    setFlag(63);
    Tfpeykher book;
    show(book);
    EXPECT_EQ(book.userNames, (QStringList{"پشتيبان 1", "پشتيبان 2"}));
    book.tab = FollowUpQuery::kAll;
    book.User_CHX = false;
    book.FilterStr();
    EXPECT_EQ(listed(book), codes({8, 5, 4, 1, 6, 2, 3}));
    // With the receiver filter off, the list is still bounded by the granted users, one "or" term
    // for each.
    EXPECT_EQ(book.QryListPeygiriFiletr, "(paygere_detial.usercode = 1 or paygere_detial.usercode = 2)");
    // "کليه پيگيريهاي کاربر": every follow-up the user took part in, the broken chain too.
    book.User_CHX = true;
    book.allOfUser = true;
    book.FilterStr();
    // Follow-up 6 is here although user 2 receives it: the fixture's default sender is user 1, so
    // he took part. 7 is here because this list does not ask for a current newest step.
    EXPECT_EQ(listed(book), codes({8, 5, 4, 1, 6, 7, 2, 3}));
    // The session is reached through a global accessor and is no member of the fixture, so the
    // test sets the type back itself.
    session().SoftwareType = 0;
}

// Runs the commands done, return and cancel and compares the state, the steps and the audit rows
// each leaves, then deletes two follow-ups and checks the cursor. In va, 1 is open, 0 done and 2
// cancelled.
TEST_F(BookTest, StateChangesAndDelete)
{
    struct Case {
        const char *name;
        int tab;
        int follow;          // index of the follow-up
        // A pointer to the command's handler, so one loop can drive the three commands.
        void (Tfpeykher::*command)();
        QList<int> answers;
        QStringList shown;
        // The state expected afterwards; a refused command has to leave it as it was.
        int vaAfter;
        int stepsAdded;
        // The event codes written, joined by commas; empty when the command must leave no trace.
        QString audit;
    };
    // The order of the cases matters, as they work on the same rows. Follow-up 2 is done by the
    // first case, and the refused cancel further down relies on finding it on the done tab.
    const QList<Case> cases{
        {"done", FollowUpQuery::kAll, 2, &Tfpeykher::DoneClick, {}, {}, 0, 1, "41"},
        {"done of a cancelled one", FollowUpQuery::kCancelled, 5, &Tfpeykher::DoneClick, {}, {}, 0, 1, "41"},
        {"done again", FollowUpQuery::kDone, 4, &Tfpeykher::DoneClick, {1}, {"اين كار قبلا انجام گرديده است"}, 0, 0, ""},
        {"return", FollowUpQuery::kDone, 4, &Tfpeykher::ReturnClick, {1}, {"از برگشت دادن به کارهاي انجام نشده مطمئن هستيد ؟ "}, 1, 1, "382"},
        {"cancel", FollowUpQuery::kAll, 3, &Tfpeykher::CancelClick, {1}, {"آيا مايل به لغو ركورد هستيد ؟"}, 2, 1, "40"},
        {"cancel of a done one", FollowUpQuery::kDone, 2, &Tfpeykher::CancelClick, {1},
         {"شما فقط ميتوانيد پيگيري هاي انجام نشده را لغو نماييد"}, 0, 0, ""},
        {"done by another receiver", FollowUpQuery::kAll, 6, &Tfpeykher::DoneClick, {1}, {"کاربر گرامي شما مجاز به انجام کار نمي باشيد"}, 1, 0, ""},
        {"cancel by another receiver", FollowUpQuery::kAll, 6, &Tfpeykher::CancelClick, {1}, {"کاربر گرامي شما مجاز به لغو کار نمي باشيد"}, 1, 0, ""},
        // Return is offered on the tabs of done and cancelled follow-ups only.
        {"return off those tabs", FollowUpQuery::kAll, 6, &Tfpeykher::ReturnClick, {}, {}, 1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the audit text below holds this command's events alone.
        sql("DELETE FROM event");
        const int code = codes_.at(c.follow - 1);
        const int before = number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(code));
        Tfpeykher book;
        show(book);
        book.tab = c.tab;
        // Follow-up 6 goes to user 2 and is listed only with the receiver filter off.
        book.User_CHX = c.follow != 6;
        book.FilterStr();
        book.GoToPeygereNumberForce(QString::number(code));
        book.chname = false;
        // Stops here if the cursor is elsewhere: the command would change another follow-up and
        // the checks below would mislead.
        ASSERT_TRUE(book.row >= 0 && book.rows.at(book.row).codePeygiri == code) << listed(book).toStdString();
        // Has to exist before the command runs, since it answers the messages the command shows.
        MessageAnswers answers(c.answers);
        (book.*c.command)();
        // An accepted command opens the note and writes nothing until noteOk(). A refused one
        // shows its message and opens no note, so there is nothing to confirm.
        if (book.notePanel) {
            book.memo += "پيگيري شد";
            book.noteOk();
        }
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.shown));
        EXPECT_FALSE(book.notePanel);
        EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), c.vaAfter);
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(code)), before + c.stepsAdded);
        EXPECT_EQ(text("SELECT COALESCE(string_agg(eventcode::text, ','), '') FROM event"), c.audit);
        // For a step added, the newest row has to read: today, receiver 1, sender 1, status 0, and
        // a time of five characters.
        if (c.stepsAdded) {
            // The new step is the current one, due today, the user's own.
            EXPECT_EQ(text(QStringLiteral("SELECT erja_date || ' ' || usercode || '>' || send_usercode || ' ' || status || ' ' || length(erja_time) "
                                          "FROM paygere_detial WHERE code_pagery = %1 ORDER BY id DESC LIMIT 1").arg(code)),
                      today_ + " 1>1 0 5");
            // Exactly one current step may remain, so the command has to retire the former one
            // when it adds its own.
            EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1 AND status = 0").arg(code)), 1);
        }
    }
    // Deleting the listed follow-up of the highest code leaves the cursor on the first row.
    Tfpeykher book;
    show(book);
    book.tab = FollowUpQuery::kAll;
    book.FilterStr();
    const int highest = codes_.at(7);
    // Found by its code, because the rows are ordered by due date and the highest code can be
    // anywhere.
    for (int i = 0; i < book.rows.size(); ++i)
        if (book.rows.at(i).codePeygiri == highest)
            book.row = i;
    {
        MessageAnswers answers({1});
        book.DeleteClick();
        EXPECT_EQ(answers.texts(), QStringList{"آيا مايل به حذف اطلاعات هستيد ؟"});
    }
    // The header, its steps and one audit event under code 39 are checked separately, so neither
    // orphaned steps nor a silent delete would pass.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere WHERE code = %1").arg(highest)), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(highest)), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = 39 AND numsanad = %1").arg(highest)), 1);
    EXPECT_EQ(book.row, 0);
    // A delete in the middle goes to the next code.
    const int middle = book.rows.at(0).codePeygiri;
    {
        MessageAnswers answers({1});
        book.DeleteClick();
    }
    // Compared by code and not by row number, since the row now under the cursor need not hold the
    // next code.
    EXPECT_GT(book.rows.at(book.row).codePeygiri, middle);
}

// A command checks the state when it is clicked and again when its note is confirmed. Here a
// second connection changes the follow-up between the two, so the second check has to refuse and
// write nothing.
TEST_F(BookTest, AnotherWorkstationBetweenTheCheckAndTheWrite)
{
    struct Case {
        const char *name;
        int follow;
        int tab;
        void (Tfpeykher::*command)();
        // One answer for the refusal; cancel and return need another one before it, for their
        // confirming question.
        QList<int> answers;
        QString other;       // what the second workstation commits meanwhile
        QString refusal;
        // -1 means the follow-up itself is gone and there is no state left to compare.
        int vaAfter;
    };
    const QString done = "UPDATE paygere SET va = 0 WHERE code = %1";
    // Each case takes a different follow-up, so the change committed in one does not disturb the
    // next.
    const QList<Case> cases{
        {"done twice", 2, FollowUpQuery::kAll, &Tfpeykher::DoneClick, {1}, done, "اين كار قبلا انجام گرديده است", 0},
        {"cancel of one just done", 3, FollowUpQuery::kAll, &Tfpeykher::CancelClick, {1, 1}, done,
         "شما فقط ميتوانيد پيگيري هاي انجام نشده را لغو نماييد", 0},
        {"return of one just returned", 4, FollowUpQuery::kDone, &Tfpeykher::ReturnClick, {1, 1}, "UPDATE paygere SET va = 1 WHERE code = %1",
         "اين پيگيري در ايستگاه ديگري به کارهاي انجام نشده برگشت داده شده است", 1},
        {"referred meanwhile to another user", 1, FollowUpQuery::kAll, &Tfpeykher::DoneClick, {1},
         "UPDATE paygere SET sarh = 'ارجاع' WHERE code = %1; INSERT INTO paygere_detial (code_pagery, erja_date, usercode, send_usercode, status) "
         "VALUES (%1, '1403/01/01', 2, 1, 0)",
         "کاربر گرامي شما مجاز به انجام کار نمي باشيد", 1},
        {"deleted meanwhile", 5, FollowUpQuery::kCancelled, &Tfpeykher::DoneClick, {1},
         "DELETE FROM paygere_detial WHERE code_pagery = %1; DELETE FROM paygere WHERE code = %1", "اين پيگيري در ايستگاه ديگري حذف شده است", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int code = codes_.at(c.follow - 1);
        const int before = number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(code));
        Tfpeykher book;
        show(book);
        book.tab = c.tab;
        book.FilterStr();
        book.GoToPeygereNumberForce(QString::number(code));
        ASSERT_TRUE(book.row >= 0 && book.rows.at(book.row).codePeygiri == code) << listed(book).toStdString();
        MessageAnswers answers(c.answers);
        (book.*c.command)();
        // An open note shows that the first check passed, so a later refusal can only come from
        // the second.
        ASSERT_TRUE(book.notePanel);
        // The second workstation's change, held open until the book waits on its lock.
        const QString statement = QString(c.other).arg(code);
        // The statements are split at semicolons and run one by one, so no text in them may
        // contain a semicolon. The string is captured by value, which keeps the lambda independent
        // of this scope. The first failure is handed back as the error and ends the work.
        HeldWork other(db_, [statement](QSqlDatabase &db, QString *error) {
            for (const QString &s : statement.split(';', Qt::SkipEmptyParts)) {
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    *error = q.lastError().text();
                    return false;
                }
            }
            return true;
        });
        ASSERT_TRUE(other.ready()) << other.error().toStdString();
        // The referral inserts a step of its own, so one more row is expected there although the
        // book wrote none.
        const int stepsMeanwhile = c.other.contains("INSERT") ? 1 : 0;
        book.memo += "ثبت";
        // Runs into the lock held by the other connection, so the book decides on the state that
        // connection commits.
        book.noteOk();
        other.finish();
        ASSERT_FALSE(answers.texts().isEmpty());
        // Only the last message is compared, because cancel and return have asked their question
        // before it.
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(c.refusal));
        // Nothing of the book's is written; its note stays open so nothing typed is lost.
        EXPECT_TRUE(book.notePanel);
        EXPECT_EQ(book.memo.endsWith("ثبت"), true);
        if (c.vaAfter >= 0) {
            EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), c.vaAfter);
            EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(code)), before + stepsMeanwhile);
        } else {
            EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM paygere_detial WHERE code_pagery = %1").arg(code)), 0);
        }
        // None of the three audit codes for cancel, done and return may appear, which shows that
        // the refusal came before the event was written too.
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM event WHERE numsanad = %1 AND eventcode IN (40, 41, 382)").arg(code)), 0);
    }
}

// Opens the editor in its three modes through a handler that plays the user, and checks that the
// list is read again after a delay and not at once.
TEST_F(BookTest, TheEditorCommandsAndTheRefreshAfterThem)
{
    ManualClock clock(Clock::currentDateTime());
    // Installed before the book exists, so that the delayed refresh runs on this clock and
    // advance() can trigger it without waiting.
    Clock::install(&clock);
    Tfpeykher book;
    show(book);
    QStringList opened;
    // Called with the name and the form whenever the book opens a sub-form. The cast holds because
    // the commands used here open this editor alone.
    book.answerSubs([&](const QString &name, QObject &sub) {
        auto &e = static_cast<TFrm_EditPaygiri &>(sub);
        // Recorded before FormShow, so it shows what the book passed in: "New" has an empty code,
        // and the last mode arrives with saving switched off.
        opened << name + ":" + e.Mode + ":" + e.Code + ":" + (e.Save_BTN ? "1" : "0");
        e.FormShow();
        if (e.Mode == QLatin1String("New")) {
            // The exit handler is called by hand, as leaving the field would do on screen.
            e.edtGroup = "1", e.edtGroupExit();
            e.Edit1 = "تازه";
        }
        // Skipped in the review mode, where the form cannot be saved.
        if (e.Save_BTN) {
            MessageAnswers answers({1});
            e.Save_BTNClick();
        }
        return true;
    });
    book.NewClick();
    // Still follow-ups 8, 1 and 2 of the opening tab.
    EXPECT_EQ(book.rows.size(), 3);   // read again one second later
    clock.advance(1000);
    // The new follow-up makes four, so it was saved as open and due by today.
    EXPECT_EQ(book.rows.size(), 4);
    book.row = 0;
    const int first = book.rows.first().codePeygiri;
    book.EditClick();
    book.ReviewClick();
    EXPECT_EQ(opened, (QStringList{"TFrm_EditPaygiri:New::1", "TFrm_EditPaygiri:Edit:" + QString::number(first) + ":1",
                                   "TFrm_EditPaygiri:بازبيني:" + QString::number(first) + ":0"}));
    // The handler holds a reference to `opened`, so it is taken off the book before that list goes
    // away.
    book.answerSubs({});
    // The clock is a local object; left installed, it would be read after its destruction.
    Clock::install(nullptr);
}

// Sends from the book over different channels and compares the messages shown and the rows queued
// for another station.
TEST_F(BookTest, TheTextMessageToTheFollowUpsPerson)
{
    sql("INSERT INTO smstext (title, kind, is_active, status) VALUES ('پيگيري <کد> <نام شخص> <وضعيت>', 2, 1, 1)");
    struct Case {
        const char *name;
        QString channel;
        int softwareType;
        // The beginnings of the expected messages, in order; their number also says how many
        // messages may appear.
        QStringList shown;
        int queued;
    };
    const QList<Case> cases{
        {"no channel: nothing", "0", 0, {}, 0},
        // Outside the support desk the modem is driven by the sender (here without its port settings).
        {"the modem", "2", 0, {"آيا پيامک با متن", "تنظيمات را تکميل کنيد"}, 0},
        {"the support desk's modem queues", "2", 99, {"آيا پيامک با متن", "ارسال پيام با موفقيت انجام شد"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(kSetting383SmsChannel, c.channel);
        session().SoftwareType = c.softwareType;
        if (c.softwareType == 99) {
            sql("CREATE TABLE IF NOT EXISTS userksupport (codeuser integer, nameuser varchar(25), enable smallint)");
            sql("CREATE TABLE IF NOT EXISTS access_user (id_user integer, access_user integer)");
            sql("INSERT INTO userksupport (codeuser, nameuser, enable) VALUES (1, 'پشتيبان 1', 0)");
            sql("INSERT INTO access_user VALUES (1, 1)");
        }
        Tfpeykher book;
        showOn(book, 2);
        // One answer of 1 for each expected message.
        MessageAnswers answers(QList<int>(c.shown.size(), 1));
        book.smsSend();
        const QStringList seen = answers.texts();
        // An ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(seen.size(), c.shown.size()) << seen.join(" | ").toStdString();
        // Blanks and line breaks are removed and only the beginning is compared, since the
        // question goes on with the text to be sent.
        for (int i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(squeezed(seen[i]).startsWith(squeezed(c.shown[i]))) << seen[i].toStdString();
        // The placeholders have to be filled: the code of follow-up 2, the person with the first
        // name in front, and the wording for an open state.
        if (!seen.isEmpty())
            EXPECT_TRUE(seen.first().contains(QStringLiteral("پيگيري %1 علي رضايي انجام نشده").arg(codes_.at(1)))) << seen.first().toStdString();
        EXPECT_EQ(number("SELECT count(*) FROM tblsentmessages_co"), c.queued);
    }
    session().SoftwareType = 0;
}

// Prints the list with a group and a date range, then without either, and at last with nothing to
// print.
TEST_F(BookTest, TheDailyReportPrintedAndRendered)
{
    Tfpeykher book;
    show(book);
    book.tab = FollowUpQuery::kAll;
    book.group = 1;
    book.chSabt = true;
    book.sabt1 = "1403/01/01", book.sabt2 = "1403/01/30";
    book.FilterStr();
    // The five are 5, 4, 1, 2 and 3: registered on 1403/01/10, in group 1 and to user 1. 8 fails
    // on group and date, 6 on the receiver, and 7 on its broken chain.
    ASSERT_EQ(book.rows.size(), 5);
    book.preparePrint(true);
    const QString pdf = QStringLiteral(KD_ARTIFACTS "/followup_book_188.pdf");
    const QString text = printedText(*book.Peygiry_FRX, pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const char *seen : {"پيگيري روزانه", "تماس با مشتري", "رضايي علي", "انجام نشده", "فروش", "1403/01/01", "1403/01/30", "تاريخ چاپ",
                             "کاور دوسم"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(seen))) << seen << "\n" << text.left(1500).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("کليه")));
    // The steps for designs that list them.
    const report::Dataset *steps = book.Peygiry_FRX->dataset(QStringLiteral("detail_db"));
    ASSERT_TRUE(steps);
    // The dataset holds the steps of all follow-ups, not just of the five listed: the fixture
    // inserted ten, two each for 1 and 7 and one for each of the others.
    EXPECT_EQ(steps->rowCount(), number("SELECT count(*) FROM paygere_detial"));
    const QImage page = report::renderPage(book.Peygiry_FRX->prepared(), 0, 110);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(QStringLiteral(KD_ARTIFACTS "/followup_book_188.png")));
    // Group 0 prints "کليه" and no range.
    book.group = 0;
    book.chSabt = false;
    book.FilterStr();
    // The argument decides on the extra heading: it is expected in the first print, made with
    // true, and must be missing here.
    book.preparePrint(false);
    const QString all = printedText(*book.Peygiry_FRX, QStringLiteral(KD_ARTIFACTS "/followup_book_188_all.pdf"));
    EXPECT_TRUE(all.contains(QStringLiteral("کليه")));
    EXPECT_FALSE(all.contains(QStringLiteral("1403/01/30")));
    EXPECT_FALSE(all.contains(QStringLiteral("کاور دوسم")));
    // Nothing listed: told, nothing previewed.
    book.tab = FollowUpQuery::kCancelled;
    // A search text that none of the follow-ups contains, so the list is empty.
    book.edtSearch = "هيچ";
    book.FilterStr();
    MessageAnswers answers({1});
    book.PreviewClick();
    EXPECT_EQ(answers.texts(), QStringList{"اطلاعاتي براي چاپ وجود ندارد"});
}

// Sends through a web panel whose address points at a loopback peer, then looks at the request the
// peer received.
TEST_F(BookTest, TheTextMessageThroughThePanel)
{
    sql("INSERT INTO smstext (title, kind, is_active, status) VALUES ('پيگيري <کد> <وضعيت>', 2, 1, 1)");
    account(6, "1");
    HttpPeer peer({HttpReply::json(R"({"status":1})")});
    // After account() has chosen panel 6, its address is set to the peer, which has to be
    // listening already for base() to be known.
    panelAt(6, peer);
    Tfpeykher book;
    showOn(book, 2);
    {
        // The first answer accepts the question, the second closes the notice of the result.
        MessageAnswers answers({1, 1});
        book.smsSend();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts().last(), SmsNotices::kSent);
        // Checked while `answers` is still in scope, since it holds the texts that were shown.
        expectNoSecret(answers);
    }
    // Exactly one request, so nothing was sent twice; first() below depends on it as well.
    ASSERT_EQ(peer.seen().size(), 1);
    // The sender found the number and the text again itself, from the step's id.
    EXPECT_TRUE(peer.seen().first().body.contains(QStringLiteral("پيگيري %1 انجام نشده").arg(codes_.at(1)).toUtf8()))
        << peer.seen().first().body.toStdString();
    EXPECT_TRUE(peer.seen().first().body.contains("09125556677"));
    EXPECT_EQ(number("SELECT count(*) FROM tblsentmessages"), 1);
    // "خير" sends nothing.
    MessageAnswers no({2});
    book.smsSend();
    // Still the one request from before, so declining stopped the sending before the network.
    EXPECT_EQ(peer.seen().size(), 1);
}

// Repeated clicks on a title go through descending, ascending and back to the order as loaded.
TEST_F(BookTest, TitlesSortTheList)
{
    Tfpeykher book;
    show(book);
    book.tab = FollowUpQuery::kAll;
    book.FilterStr();
    const QString loaded = listed(book);
    EXPECT_EQ(loaded, codes({8, 5, 4, 1, 2, 3}));
    book.titleClick(0);
    // The first click sorts by code downwards. Only 3, 2 and 1 change places, because the due
    // dates already had 8, 5 and 4 in front.
    EXPECT_EQ(listed(book), codes({8, 5, 4, 3, 2, 1}));
    book.titleClick(0);
    EXPECT_EQ(listed(book), codes({1, 2, 3, 4, 5, 8}));
    book.titleClick(0);
    EXPECT_EQ(listed(book), loaded);
    // "تاريخ ثبت" does not sort.
    book.titleClick(9);
    EXPECT_EQ(listed(book), loaded);
    // 0 stands for no sort, so a title that cannot sort leaves no half-set state behind.
    EXPECT_EQ(book.sort.order, 0);
    // A sort holds over a reload.
    book.titleClick(11);
    book.FilterStr();
    EXPECT_EQ(book.rows.first().calcva, "انجام نشده");
    EXPECT_EQ(book.rows.last().calcva, " انجام شده");
}

// Sends through the serial modem path from the book down to the AT commands, with the peer on the
// other end of the terminal.
TEST_F(BookTest, TheTextMessageThroughTheModem)
{
    sql("INSERT INTO smstext (title, kind, is_active, status) VALUES ('پيگيري <کد>', 2, 1, 1)");
    ModemPeer peer;
    ASSERT_TRUE(peer.ready());
    // Maps COM3 to the peer's terminal and COM4 to a missing device; the port setting of 3 below
    // then picks the peer.
    modemPorts(peer.device(), 4);
    setSetting(kSetting381ModemPort, "3");
    setSetting(kSetting382ModemSpeed, "115200");
    setSetting(kSetting383SmsChannel, "2");
    Tfpeykher book;
    showOn(book, 2);
    {
        MessageAnswers answers({1, 1});
        book.smsSend();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts().last(), SmsNotices::kSent);
    }
    // Driven by the sender, not queued for another station.
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("text:پيگيري %1").arg(codes_.at(1)))) << peer.commands().join(" | ").toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM tblsentmessages_co"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM tblsentmessages WHERE telno = '09125556677'"), 1);
    // The modem object is reached through a static accessor and outlives the test, so its port is
    // closed while the peer still exists.
    TGsmModem::nrGsm1().close();
}

// Cancelling at the support desk demands a reason from the classification table. The test is
// refused without one, adds one through the editor, and then cancels.
TEST_F(BookTest, TheSupportDesksCancellationReasons)
{
    session().SoftwareType = 99;
    sql("INSERT INTO userksupport (codeuser, nameuser, enable) VALUES (1, 'پشتيبان 1', 0)");
    sql("CREATE TABLE IF NOT EXISTS access_user (id_user integer, access_user integer)");
    sql("INSERT INTO access_user VALUES (1, 1)");
    // Rows with the mark 'L' are the ones offered as reasons.
    sql("INSERT INTO tabaghehbandi (va, sharh) VALUES ('L', 'مشتري منصرف شد')");
    setFlags({47, 1307});
    Tfpeykher book;
    showOn(book, 2);
    const int code = codes_.at(1);
    {
        MessageAnswers answers({1, 1});
        book.CancelClick();
        ASSERT_TRUE(book.notePanel);
        EXPECT_TRUE(book.shown("reasons") && book.shown("reasons_btn"));
        EXPECT_EQ(book.reasons, QStringList{"مشتري منصرف شد"});
        // Confirmed with no reason chosen: the refusal leaves the note open, and the same note is
        // used again further down.
        book.noteOk();
        EXPECT_EQ(answers.texts().last(), "کاربر گرامي علت لغو را مشخص کنيد");
    }
    EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), 1);
    // A reason added in the classification editor comes back chosen.
    book.answerSubs([](const QString &name, QObject &sub) {
        EXPECT_EQ(name, "TFrm_TabGhBandy");
        sql("INSERT INTO tabaghehbandi (va, sharh) VALUES ('L', 'تکراري')");
        static_cast<TFrm_TabGhBandy &>(sub).String_Show = QStringLiteral("تکراري");
        return true;
    });
    book.reasonsEdit();
    EXPECT_EQ(book.reasons.size(), 2);
    // The list was read again and the choice moved to the reason just added, not to the first one.
    EXPECT_EQ(book.reasons.value(book.reason), "تکراري");
    book.memo += "دو بار ثبت شده";
    book.noteOk();
    EXPECT_FALSE(book.notePanel);
    EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), 2);
    // The stored note is the reason, a dash, the word for cancelling and then the typed text, so
    // the reason can be read from the step alone.
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM paygere_detial WHERE code_pagery = %1 ORDER BY id DESC LIMIT 1").arg(code)),
              "تکراري-لغو :دو بار ثبت شده");
    session().SoftwareType = 0;
}
