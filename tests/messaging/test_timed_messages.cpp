// The timed run: which queued rows are due today, the credit it asks for, one batch call, the
// log rows and deletions in one transaction, and two runs at once sending each row once.
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/TimedMessages.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Checks the timed run over the message queue in tblsentmessagesz, with a scripted provider
// answering first the account query and then the batch call. Rows are queued with dueRow, the
// panel is pointed at the peer, and the run goes either directly on the main connection or in two
// real threads. A successful run moves its rows from the queue to tblsentmessages, so the tests
// count both tables as well as the requests. The two reply builders give the balance and the batch
// status that decide how a run ends.
HttpReply accountInfo(int balance)
{
    return HttpReply::xml(soapEnvelope(QStringLiteral("<accountInfoResponse><status>0</status><balance>%1</balance>"
                                                      "<sms_number>5000</sms_number></accountInfoResponse>")
                                           .arg(balance)
                                           .toUtf8()));
}
// Status 0 is an accepted batch. The failure test passes 21 to have it refused.
HttpReply multiSent(int status = 0)
{
    return HttpReply::xml(soapEnvelope(QStringLiteral("<multiSendResponse><status>%1</status></multiSendResponse>").arg(status).toUtf8()));
}

class TimedMessagesTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        ASSERT_TRUE(add(Person{.code = 41, .name = "احمدي", .fname = "مريم"}));
        db_.exec("DELETE FROM hesab1.tblsentmessagesz; DELETE FROM hesab1.tblsmszsetting");
        today = solar::today();
        // The day is taken off in the Gregorian calendar and then converted, so the first day of a
        // solar month or year needs no special care.
        yesterday = solar::fromGregorian(Clock::today().addDays(-1));
    }
    void upToToday(bool on) const
    {
        // Deleting first keeps a single row in the table, however often a test switches the
        // setting.
        db_.exec(QStringLiteral("DELETE FROM hesab1.tblsmszsetting; INSERT INTO hesab1.tblsmszsetting (id, azbefordate) VALUES (1, %1)").arg(on ? 1 : 0));
    }
    // Calls SendDue in the test's own thread, on the main connection, without starting the thread
    // object. The pointer may be null when the number sent doesn't matter.
    MyThread::Ended run(int *sent) const
    {
        MyThread t(session().DbName);
        return t.SendDue(mainConnection(), sent);
    }
    QString today, yesterday;
};

}

TEST_F(TimedMessagesTest, DueRowsCreditAndTheBatch)
{
    struct Case {
        const char *name;
        bool upToToday;
        int balance;
        MyThread::Ended ended;
        int sent;
        QStringList numbers;   // in the batch call, in row order
    };
    // A message needs a credit of 250: three due rows take 750, so 700 is refused and 750 is just
    // enough, and four rows take exactly 1000.
    const Case cases[] = {
        {"three due rows and a credit of 700", false, 700, MyThread::Ended::NotSent, 0, {}},
        {"three due rows and a credit of 750", false, 750, MyThread::Ended::Sent, 3, {"09120000001", "09120000003", "09120000004"}},
        {"up to today: yesterday's row too", true, 1000, MyThread::Ended::Sent, 4, {"09120000001", "09120000002", "09120000003", "09120000004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("DELETE FROM hesab1.tblsentmessagesz; DELETE FROM hesab1.tblsentmessages");
        account(0);
        upToToday(c.upToToday);
        dueRow("09120000001", "امروز", 40, 0, today);
        dueRow("09120000002", "ديروز", 40, 0, yesterday);
        // Yearly: a birthday of 1350 on today's month and day; another day's is not due.
        dueRow("09120000003", "تولد", 41, 1, "1350/" + today.right(5));
        // The last five characters are month and day, so "1403/02/10" gives "02/10" and the year
        // 1390 plays no part in the match.
        dueRow("09120000004", "سالگرد", 41, 2, "1390/" + today.right(5));
        // Stays in the queue in the third case too: looking back to yesterday brings in the dated
        // row of yesterday but not this yearly one.
        dueRow("09120000005", "سالگرد ديگر", 41, 2, "1390/" + yesterday.right(5));
        // A row of no person is never sent.
        dueRow("09120000006", "بي شخص", 0, 0, today);
        // A run without enough credit ends after the account query, so the batch reply is added
        // only where a sending is expected.
        QList<HttpReply> replies{accountInfo(c.balance)};
        if (c.sent)
            replies << multiSent();
        HttpPeer peer(replies);
        panelAt(0, peer, "/webservice/server.php");
        // Starts at a number that no run reports, so the 0 of the refused case must have been
        // written by the run.
        int sent = -1;
        EXPECT_EQ(run(&sent), c.ended);
        EXPECT_EQ(sent, c.sent);
        const QList<SeenRequest> seen = peer.finish();
        // Also guards seen[1] below, which exists only if the batch call was made.
        ASSERT_EQ(seen.size(), replies.size());
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), c.sent);
        // Six rows were queued, so three remain after a batch of three and two after a batch of
        // four.
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 6 - c.sent);
        if (c.sent) {
            QStringList numbers;
            // The numbers are searched for one by one in this fixed order, so the comparison tells
            // which rows are in the batch.
            for (const QString &n : {"09120000001", "09120000002", "09120000003", "09120000004", "09120000005", "09120000006"})
                if (seen[1].body.contains(n.toLatin1()))
                    numbers << n;
            EXPECT_EQ(numbers, c.numbers);
            EXPECT_TRUE(seen[1].body.contains(">5000<"));
            // The person's first name is the log row's comment.
            EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages WHERE telno = '09120000003' AND comment = 'مريم' AND smstext = 'تولد'"), 1);
        }
    }
}

TEST_F(TimedMessagesTest, FailuresLeaveTheQueueAsItWas)
{
    struct Case {
        const char *name;
        int panel;
        QList<HttpReply> replies;
        MyThread::Ended ended;
    };
    // The credit of 5000 is far above the 500 that two rows need, so the second case fails by its
    // batch status and not by the balance. The first has no replies, because no request may be
    // made for that panel.
    const QList<Case> cases{
        {"another panel than 0 and 2", 6, {}, MyThread::Ended::NotSent},
        {"a refused batch", 2, {accountInfo(5000), multiSent(21)}, MyThread::Ended::NotSent},
        {"an account query that is no envelope", 2, {HttpReply::xml("<html/>")}, MyThread::Ended::NotSent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("DELETE FROM hesab1.tblsentmessagesz; DELETE FROM hesab1.tblsentmessages");
        account(c.panel);
        dueRow("09120000001", "امروز", 40);
        dueRow("09120000002", "امروز هم", 41);
        HttpPeer peer(c.replies);
        panelAt(c.panel, peer, "/webservice/server.php");
        EXPECT_EQ(run(nullptr), c.ended);
        EXPECT_EQ(peer.finish().size(), c.replies.size());
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 0);
    }
    // Incomplete settings end at once: the timer asks again.
    setSetting(kSetting498SmsUser, "0");
    EXPECT_EQ(run(nullptr), MyThread::Ended::Incomplete);
}

// Two workstations started the same day: each run on its own connection; the slow provider keeps
// the first run's rows claimed while the second looks, so each row goes out once.
TEST_F(TimedMessagesTest, TwoRunsAtOnceSendEachRowOnce)
{
    account(0);
    for (int i = 1; i <= 3; ++i)
        dueRow(QStringLiteral("0912000000%1").arg(i), QStringLiteral("پيام %1").arg(i), 40);
    // The delay holds back the first account answer so that the two runs overlap. The second batch
    // reply should stay unused: it is there so that a double sending would be answered and show in
    // the counts below.
    HttpPeer peer({accountInfo(5000).after(600), multiSent(), accountInfo(5000), multiSent()});
    MyThread a(session().DbName), b(session().DbName);
    QList<std::pair<MyThread::Ended, int>> ends;
    // The handler runs in whichever thread has ended, and both add to the same list.
    std::mutex m;
    // A direct connection is needed because this thread is blocked in wait and runs no event loop:
    // a queued call would not have arrived when the list is checked.
    for (MyThread *t : {&a, &b})
        QObject::connect(t, &MyThread::ended, t, [&](MyThread::Ended how, int sent) {
            std::lock_guard lock(m);
            ends << std::pair{how, sent};
        }, Qt::DirectConnection);
    panelAt(0, peer, "/webservice/server.php");
    a.start();
    b.start();
    // Both threads must have ended before the list is read without the lock.
    ASSERT_TRUE(a.wait(30000) && b.wait(30000));
    ASSERT_EQ(ends.size(), 2);
    int total = 0;
    for (const auto &[how, sent] : ends)
        total += sent;
    // Which run takes the rows is left open; only the sum is fixed.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessages"), 3);
    // Three rows and three different numbers together mean that no number was logged twice.
    EXPECT_EQ(count("SELECT count(DISTINCT telno) FROM hesab1.tblsentmessages"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.tblsentmessagesz"), 0);
    int batches = 0;
    for (const SeenRequest &r : peer.seen())
        batches += r.body.contains("multiSend") ? 1 : 0;
    // One batch carries all three rows, and the other run must end without a batch call of its
    // own.
    EXPECT_EQ(batches, 1);
}
