// The buyer's text message after the invoice's save: asked or not by the settings, sent through
// the panel of the settings with the invoice's template, logged once accepted.
#include "SavedInvoiceFixture.h"
#include "core/db/FlagCodes.h"
#include "core/db/IniDetails.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSettings.h"
#include "support/Builders.h"
#include "support/HttpPeer.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// An HttpPeer stands in for the message panel here. SetUp lays down the buyer's number, the
// template and the panel login. saveWith then varies three settings and the answers to the
// dialogs, saves the fixture invoice and hands back its number. The tests compare the texts shown,
// the requests the peer received and the rows of tblsentmessages.
class InvoiceSmsTest : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the rows below would go into a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(add(PersonDetail{.idmaster = 5, .va = 0, .tabaghehbandiid = 0, .comment = "09124443322", .darfn = 1}));
        sql("INSERT INTO smstext (title, kind, is_active) VALUES ('فاکتور <شماره> به مبلغ <مبلغ خالص> ثبت شد', 9, 1)");
        setSetting(kSetting497SmsSenderNumber, "30001234");
        setSetting(kSetting498SmsUser, "shop");
        ASSERT_TRUE(TSmsSettings::savePassword("p@ss"));
        setSetting(kSetting500SmsPanel, "6");
        setSetting(kSetting383SmsChannel, "1");
        setFlag(kFlag249SalesNotifyMessageSaveInvoice, false);
    }
    // Saves the fixture invoice with the message settings and answers; its number.
    int saveWith(const QString &afterPrint, const QString &send, const QString &ask, QList<int> answers, HttpPeer &peer,
                 QStringList *shown)
    {
        setSetting(kSetting317SmsAfterPrint, afterPrint);
        setSetting(kSetting531InvoiceSms, send);
        setSetting(kSetting532InvoiceSmsAsk, ask);
        // Panel6 goes with the "6" in the panel setting. It is written on every call because each
        // call brings its own peer.
        IniDetails::write("SmsPanels", "Panel6", peer.base());
        Tfactor &f = fixtureInvoice();
        MessageAnswers a(answers);
        // gtest's ASSERT macros need a void function, so a failed save is only recorded here and
        // the callers check the returned number with ASSERT_GT.
        EXPECT_TRUE(f.save_fact());
        *shown = a.texts();
        return f.numfactor.toInt();
    }
    int logged() { return value("SELECT count(*) FROM tblsentmessages").toInt(); }
};

}

TEST_F(InvoiceSmsTest, AskedThenSentAndLogged)
{
    HttpPeer peer({HttpReply::json(R"({"status":1})")});
    QStringList shown;
    // The first 1 says yes to the question, the second closes the success message.
    const int n = saveWith("0", "1", "1", {1, 1}, peer, &shown);
    ASSERT_GT(n, 0);
    EXPECT_EQ(shown, (QStringList{"آيا پيامک ارسال شود ؟", "ارسال پيام با موفقيت انجام شد"}));
    const QList<SeenRequest> seen = peer.finish();
    // Fatal, because the checks below index seen[0].
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].body.contains(QStringLiteral("\"messageTexts\":[\"فاکتور %1 به مبلغ ").arg(n).toUtf8())) << seen[0].body.toStdString();
    EXPECT_TRUE(seen[0].body.contains("\"mobiles\":[\"09124443322\"]"));
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(value("SELECT comment FROM tblsentmessages").toString(), "5");
}

TEST_F(InvoiceSmsTest, NotSentWhenRefusedOrAfterPrintOrOff)
{
    // In answers, 2 is no and 1 is yes or OK. requests is also the expected number of log rows,
    // since only an accepted message is logged.
    struct Case { const char *name; const char *afterPrint, *send, *ask; QList<int> answers; QStringList shown; int requests; };
    const Case cases[] = {
        {"answered no", "0", "1", "1", {2}, {"آيا پيامک ارسال شود ؟"}, 0},
        {"sent after the print instead", "1", "1", "1", {}, {}, 0},
        {"message off", "0", "0", "1", {}, {}, 0},
        {"not asked", "0", "1", "0", {1}, {"ارسال پيام با موفقيت انجام شد"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so a row left by an earlier case would count in the next
        // one.
        sql("DELETE FROM tblsentmessages");
        HttpPeer peer(c.requests ? QList<HttpReply>{HttpReply::json(R"({"status":1})")} : QList<HttpReply>{});
        QStringList shown;
        ASSERT_GT(saveWith(c.afterPrint, c.send, c.ask, c.answers, peer, &shown), 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(peer.finish().size(), c.requests);
        EXPECT_EQ(logged(), c.requests);
    }
}
