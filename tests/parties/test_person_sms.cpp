// The person's text message after his save: asked with flag 1543, sent to his marked phone with
// the person template through the panel of the settings, logged once accepted.
#include "PartiesFixture.h"
#include "core/db/Connections.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSettings.h"
#include "parties/Form2.h"
#include "support/Builders.h"
#include "support/HttpPeer.h"
#include "support/MessageAnswers.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Saves a stored person through TForm2 and checks the question shown, the HTTP request sent and
// the row logged. SetUp stores the template, the sender settings and the panel number; each case
// then points that panel's address at a local HttpPeer, so these must be in place before
// SavePerson runs. The message boxes are answered from a prepared list.
class PersonSmsTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان", -1, 55, 21}});
        addPersons({{1, 3, "احمدی", "علی"}});
        // The phone kind's code is generated, so it is kept for the phone row that each case adds.
        mobile = db_.scalar("INSERT INTO hesab1.tabaghehbandi (va, sharh) VALUES ('0', 'همراه') RETURNING code").toInt();
        db_.exec("INSERT INTO hesab1.smstext (title, kind, is_active) VALUES ('<نام> <نام خانوادگي> عزيز، به باشگاه ما خوش آمديد', 6, 1)");
        setSetting(kSetting497SmsSenderNumber, "30001234");
        setSetting(kSetting498SmsUser, "shop");
        ASSERT_TRUE(TSmsSettings::savePassword("p@ss"));
        setSetting(kSetting500SmsPanel, "6");
        setSetting(kSetting383SmsChannel, "1");
        session().FiscalStartDate = "1403/01/01";
        session().FiscalYearReadOnly = false;
        // The save checks the opening and birth dates, so the person gets valid ones.
        db_.exec("UPDATE hesab1.name_mo SET datestart = '1403/01/10', tartavalod = '1360/05/05' WHERE code = 1");
    }
    int mobile = 0;
    int logged() const { return count("SELECT count(*) FROM hesab1.tblsentmessages"); }
};

}

TEST_F(PersonSmsTest, AskedAfterTheSaveWithFlag1543)
{
    // Answer 1 accepts and 2 declines. The yes case needs two answers, one for the question and
    // one for the success message.
    struct Case { const char *name; bool flag; QList<int> answers; QStringList shown; int requests; };
    const Case cases[] = {
        {"flag on, answered yes", true, {1, 1}, {"آيا پيامک ارسال شود؟", "ارسال پيام با موفقيت انجام شد"}, 1},
        {"flag on, answered no", true, {2}, {"آيا پيامک ارسال شود؟"}, 0},
        {"flag off: not asked", false, {}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("DELETE FROM hesab1.tblsentmessages; DELETE FROM hesab1.detailtbl WHERE idmaster = 1");
        // The person as first stored: his mobile marked for messages.
        ASSERT_TRUE(add(PersonDetail{.idmaster = 1, .va = 0, .tabaghehbandiid = mobile, .comment = "09127770001", .darfn = 1}));
        onlyFlags(c.flag ? QList<int>{kFlag1543PersonsSendSms} : QList<int>{});
        HttpPeer peer(c.requests ? QList<HttpReply>{HttpReply::json(R"({"status":1})")} : QList<HttpReply>{});
        // Panel6 matches the 6 stored in setting 500.
        IniDetails::write("SmsPanels", "Panel6", peer.base());
        TForm2 person;
        // The group list as the persons list hands it.
        person.groupItems = {"3 - مشتريان"};
        // Runs parallel to groupItems: the same position means the same group.
        person.groupCodes = {3};
        person.loadPerson(1);
        {
            MessageAnswers answers(c.answers);
            EXPECT_TRUE(person.SavePerson());
            EXPECT_EQ(answers.texts(), c.shown);
        }
        const QList<SeenRequest> seen = peer.finish();
        ASSERT_EQ(seen.size(), c.requests);
        // Without an expected request the list is empty and seen[0] would not exist.
        if (c.requests) {
            // Both placeholders are filled, first name then last name, and the only recipient is
            // the marked phone.
            EXPECT_TRUE(seen[0].body.contains(R"("messageTexts":["علی احمدی عزيز، به باشگاه ما خوش آمديد"],"mobiles":["09127770001"])"))
                << seen[0].body.toStdString();
            EXPECT_EQ(db_.scalar("SELECT comment FROM hesab1.tblsentmessages").toString(), "1");
        }
        EXPECT_EQ(logged(), c.requests);
    }
}
