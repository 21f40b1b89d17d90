// The follow-up history report: loaded a second after it opens, its opening tab and user, the
// steps of every referrer with flag 63 and only the user's own without it, and a reversed range.
#include "FollowUpFixture.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/frmPeygiriReport.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

namespace {

// The days are added in the Gregorian calendar and the result turned back, so a step over the end
// of a solar month or year comes out right.
QString dayAfter(int days) { return solar::fromGregorian(solar::toGregorian(solar::today()).addDays(days)); }

// Flattens the rows to "code:user" pairs in the report's own order, so one comparison checks which
// rows came and how they are sorted. No rows give an empty string.
QString listed(const TfrmPeygiriReport &r)
{
    QStringList out;
    for (const HistoryRow &h : r.rows)
        out << QString::number(h.codePeygiri) + ":" + QString::number(h.usercode);
    return out.join(',');
}

}

TEST_F(FollowUpTest, TheHistoryReport)
{
    const QString today = solar::today();
    // 1: user 1 to himself, due today; 2: user 1 to user 2; 3: user 2 to user 1; 4: tomorrow's, user 1 to himself.
    const int a = followUp(1, {{.receiver = 1, .erja = today, .sabt = today}});
    const int b = followUp(1, {{.receiver = 2, .erja = today, .sabt = today}});
    const int c = followUp(1, {{.receiver = 1, .erja = today, .sender = 2, .sabt = today}});
    const int d = followUp(1, {{.receiver = 1, .erja = dayAfter(1), .sabt = today}});
    struct Case {
        const char *name;
        bool flag63;
        std::function<void(TfrmPeygiriReport &)> set;
        QStringList expected;
    };
    // The second number is the receiver, not the referrer: c, sent by user 2 to user 1, is
    // expected with user 1.
    const auto row = [](int code, int user) { return QString::number(code) + ":" + QString::number(user); };
    // User_CHX and flag 63 cut on different sides: the switch keeps what the user received, the
    // missing flag keeps what he sent. With both in force only a is left; switching User_CHX off
    // adds b, having the flag adds c. d is due tomorrow, so the opening tab 3 leaves it out.
    const QList<Case> cases{
        {"opening, without flag 63: what he referred to himself", false, [](TfrmPeygiriReport &) {}, {row(a, 1)}},
        {"all his referrals", false, [](TfrmPeygiriReport &r) { r.User_CHX = false; }, {row(a, 1), row(b, 2)}},
        {"with flag 63 every referrer", true, [](TfrmPeygiriReport &) {}, {row(a, 1), row(c, 1)}},
        {"tomorrow's under due later", true, [](TfrmPeygiriReport &r) { r.tab = 5; }, {row(d, 1)}},
        {"a registration range", true, [today](TfrmPeygiriReport &r) { r.CheckBox1 = true, r.d1 = today, r.d2 = today; }, {row(a, 1), row(c, 1)}},
        {"a reversed range", true, [today](TfrmPeygiriReport &r) { r.CheckBox1 = true, r.d1 = dayAfter(1), r.d2 = today; }, {}},
        {"group 1", true, [](TfrmPeygiriReport &r) { r.group = 1; }, {row(a, 1), row(c, 1)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        setFlag(63, k.flag63);
        // Installed before the report opens, so that its one-second wait runs on this clock and
        // the test never sleeps.
        ManualClock clock(Clock::currentDateTime());
        Clock::install(&clock);
        TfrmPeygiriReport report;
        report.FormShow();
        EXPECT_TRUE(report.waiting);
        EXPECT_FALSE(report.enabled("grid"));
        EXPECT_EQ(report.d1, today);
        clock.advance(1000);
        // The clock is a local of this turn, so it is taken out again before it goes out of scope.
        Clock::install(nullptr);
        EXPECT_FALSE(report.waiting);
        EXPECT_TRUE(report.User_CHX);
        EXPECT_EQ(report.tab, 3);
        // The case sets plain fields after the load; the rows follow only when FilterStr runs.
        k.set(report);
        report.FilterStr();
        EXPECT_EQ(listed(report), k.expected.join(','));
    }
    // Titles sort, the registration date excepted, and the filter keeps the sort.
    {
        setFlag(63, true);
        ManualClock clock(Clock::currentDateTime());
        Clock::install(&clock);
        TfrmPeygiriReport sorted;
        sorted.FormShow();
        clock.advance(1000);
        Clock::install(nullptr);
        // With the switch off, the flag set and tab 7, all four follow-ups are listed, which gives
        // the sort something to reorder.
        sorted.User_CHX = false;
        sorted.tab = 7;
        sorted.FilterStr();
        sorted.titleClick(0);
        EXPECT_EQ(listed(sorted), QStringList({row(d, 1), row(c, 1), row(b, 2), row(a, 1)}).join(','));
        // Column 9 is the registration date: the click must leave the order by code alone, and d
        // must still come first after another FilterStr.
        sorted.titleClick(9);
        sorted.FilterStr();
        EXPECT_EQ(listed(sorted).section(',', 0, 0), row(d, 1));
    }
    // The person code: 0 emptied silently, an unknown one told.
    TfrmPeygiriReport report;
    report.cod_n = "0", report.cod_nExit();
    EXPECT_TRUE(report.cod_n.isEmpty());
    MessageAnswers answers({1});
    report.cod_n = "999", report.cod_nExit();
    EXPECT_EQ(answers.texts(), QStringList{"شخصي با اين كد وجود ندارد"});
}
