// The chart window's commands on its detail and second-level lists: the editors they open (answered
// unseen), the links a new account's group gets, and the removals' refusals in their order.
#include "accounts/chart/ChartOfAccounts.h"
#include "TreeFixture.h"
#include "accounts/chart/tar.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/Registration.h"
#include "core/db/Globals.h"
#include "support/Builders.h"

using namespace kdtest;

namespace {

// Runs the commands of the Ttar window against a small chart seeded in SetUp: one general account,
// one subsidiary, two detail groups, three detail accounts and one second-level account. A test
// calls open() to show the window and select the general account and then the subsidiary, and
// after that runs commands, code lists or reports. Editors are played through the answerSubs
// callback and message boxes through MessageAnswers, so nothing waits for a user. Results are read
// from the window's current rows, from the database and from the text of the printed PDF.
class ChartDetailCommands : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // tested here before any row is added.
        if (HasFatalFailure())
            return;
        ko = general(30, 11, "صندوق");
        moe = subsidiary(ko, 1, "اصلي");
        group = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "پروژه ها", .va = 0});
        other = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "شعب", .va = 0});
        // Only group is linked to the subsidiary. The other group stays unlinked, so a link found
        // later must come from the command under test.
        EXPECT_TRUE(allowDetailGroup(moe, group));
        plain = add(kdtest::Taf{.cota = 1, .sharh = "ساده", .como = 0, .codgtaf = group});
        // The nonzero va makes this an owned account: the window refuses to edit or remove it,
        // whereas plain, with no va, can be changed.
        owned = add(kdtest::Taf{.cota = 2, .sharh = "بانک", .como = 0, .codgtaf = group, .va = 2});
        withSecond = add(kdtest::Taf{.cota = 3, .sharh = "با دوم", .como = 0, .codgtaf = group});
        // This single child is what blocks the removal of withSecond, and its number 1 makes 2 the
        // next one proposed.
        second = add(Taf2{.cotaf2 = 1, .sharh = "فاز", .codtaf = withSecond});
    }
    void open(Ttar &t)
    {
        // The form is shown before any row is located, and the general account is chosen before
        // its subsidiary. An ASSERT in here ends only this helper, not the calling test.
        t.FormShow();
        ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
        ASSERT_TRUE(t.locate(Ttar::Subsidiary, "code", moe));
    }
    // Expected texts go through the same conversion as the recorded ones, so the two can be
    // compared directly.
    static QStringList shown(const QStringList &messages) { return MessageAnswers::asShown(messages); }
    int ko = 0, moe = 0, group = 0, other = 0, plain = 0, owned = 0, withSecond = 0, second = 0;
};

TEST_F(ChartDetailCommands, EditorsOpenedFromTheWindowSaveAndTheListsFollow)
{
    Ttar t;
    open(t);
    QStringList opened;
    // The callback runs inside the click command and does the user's part: it shows the editor,
    // types and saves. By the time the click returns, the database and the lists can be checked.
    t.answerSubs([&](const QString &className, QObject &sub) {
        opened << className;
        // Lives only for this one editor and gives the answer 1 to the message that its save
        // shows.
        MessageAnswers answers({1});
        if (auto *d = qobject_cast<TFrm_SabtTaf *>(&sub)) {
            EXPECT_EQ(d->Kodva, 2);
            d->FormShow();
            if (d->isNew()) {
                // For a new account Label_ID carries the detail group it will belong to, which is
                // why assigning it below moves the account to another group.
                EXPECT_EQ(d->Label_ID, group);
                // The group already holds numbers 1, 2 and 3, so 4 is proposed.
                EXPECT_EQ(d->E_Cod_Taf, "4");
                // Another group chosen: it is linked to the window's subsidiary account.
                d->Label_ID = other;
                d->ENam_taf = "شعبه يک";
            } else {
                EXPECT_EQ(d->E_Cod_Taf, "1");
                d->ENam_taf = "ساده تر";
            }
            d->taeedClick();
        } else if (auto *s = qobject_cast<TFrm_SabtTaf2 *>(&sub)) {
            s->FormShow();
            if (s->isNew()) {
                EXPECT_EQ(s->Label_ID, withSecond);
                // The account has one second-level account, number 1, so the next is 2.
                EXPECT_EQ(s->E_Cod_Taf2, "2");
                s->ENam_taf2 = "فاز دو";
            } else {
                s->ENam_taf2 = "فاز اول";
            }
            s->SabtClick();
        }
        return true;
    });
    t.SpeedButton7Click();
    // SetUp made no such link, so the count goes from 0 to 1 by saving the new account in the
    // other group.
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_moin = ? AND id_gtaf = ?", {moe, other}).toInt(), 1);
    ASSERT_TRUE(t.current(Ttar::Detail));
    EXPECT_EQ(t.current(Ttar::Detail)->value("sharh").toString(), "شعبه يک");
    // After the add, the list stands on the new account, so the one to edit must be selected
    // again.
    ASSERT_TRUE(t.locate(Ttar::Detail, "code", plain));
    t.SpeedButton8Click();
    EXPECT_EQ(value("SELECT sharh FROM taf WHERE code = ?", {plain}).toString(), "ساده تر");
    ASSERT_TRUE(t.locate(Ttar::Detail, "code", withSecond));
    t.SpeedButton10Click();
    // The second-level list shows the children of the selected detail account and stands on the
    // one just added, so the older one is located before it is edited.
    ASSERT_TRUE(t.current(Ttar::SecondLevel));
    EXPECT_EQ(t.current(Ttar::SecondLevel)->value("sharh").toString(), "فاز دو");
    ASSERT_TRUE(t.locate(Ttar::SecondLevel, "codetaf2", second));
    t.SpeedButton11Click();
    EXPECT_EQ(value("SELECT sharh FROM taf2 WHERE codetaf2 = ?", {second}).toString(), "فاز اول");
    EXPECT_EQ(opened, (QStringList{"TFrm_SabtTaf", "TFrm_SabtTaf", "TFrm_SabtTaf2", "TFrm_SabtTaf2"}));
    // Two adds and two edits were saved, and each of these four event codes must have been logged
    // exactly once.
    for (int event : {99, 100, 163, 164})
        EXPECT_EQ(events(event), 1) << event;
}

TEST_F(ChartDetailCommands, RemovalsRefuseInTheirOrder)
{
    const int cash = add(kdtest::Taf{.cota = 9, .sharh = "صندوق", .como = 0, .codgtaf = group, .va = 7});
    const int box = add(Taf2{.cotaf2 = 5, .sharh = "صندوق مرکزي", .codtaf = cash});
    // The sandogh row pointing at this second-level account is what ties it to a cash box and
    // makes both its edit and its removal refused.
    sql("INSERT INTO sandogh (tafcode) VALUES (?)", {box});
    const int posted = add(kdtest::Taf{.cota = 4, .sharh = "با سند", .como = 0, .codgtaf = group});
    sql("INSERT INTO mo (num, date1, codk, codm, cod, sharh, bed, bes) VALUES (1, '1403/01/10', ?, ?, ?, 'سند', 5, 0)", {ko, moe, posted});
    Ttar t;
    open(t);
    // Stays in force for the whole test: a refused edit must stop before its editor is created,
    // not after.
    t.answerSubs([](const QString &, QObject &) {
        ADD_FAILURE() << "an editor opened";
        return false;
    });
    const QString ask = QStringLiteral("از حذف كردن حساب تفصيلي جاري مطمئن هستيد ؟");
    struct Case {
        const char *what;
        Ttar::List list;
        const char *column;
        int key;
        void (Ttar::*command)();
        // One answer for each message expected, in order: 1 agrees or dismisses, 2 declines the
        // question.
        QList<int> answers;
        QStringList messages;
        bool removed;
    };
    // The rows share one window and one database, so order matters: plain is first kept by a
    // declined question and only later removed. Ownership is refused without asking. Children and
    // voucher lines are refused after a yes, so withSecond gives two messages, the question and
    // then the refusal, and its row stays.
    const Case cases[] = {
        {"an owned detail account changed", Ttar::Detail, "code", owned, &Ttar::SpeedButton8Click, {1},
         {" شما نميتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد ويرايش کنيد "}, false},
        {"an owned detail account removed", Ttar::Detail, "code", owned, &Ttar::SpeedButton9Click, {1},
         {" شما نيتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد حذف کنيد "}, false},
        {"the question answered no", Ttar::Detail, "code", plain, &Ttar::SpeedButton9Click, {2}, {ask}, false},
        {"second-level accounts under it", Ttar::Detail, "code", withSecond, &Ttar::SpeedButton9Click, {1, 1},
         {ask, " اين حساب داراي حساب تفصيلي دوم است و آنرا نمي توان حذف کرد"}, false},
        {"voucher lines on it", Ttar::Detail, "code", posted, &Ttar::SpeedButton9Click, {1, 1}, {ask, chart::kTurnoverMessage}, false},
        {"a plain detail account", Ttar::Detail, "code", plain, &Ttar::SpeedButton9Click, {1}, {ask}, true},
        {"a cash box's second-level account changed", Ttar::SecondLevel, "codetaf2", box, &Ttar::SpeedButton11Click, {1},
         {"حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل ویرایش نیست."}, false},
        {"a cash box's second-level account removed", Ttar::SecondLevel, "codetaf2", box, &Ttar::SpeedButton12Click, {1},
         {"حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل حذف نیست."}, false},
        {"a second-level account", Ttar::SecondLevel, "codetaf2", second, &Ttar::SpeedButton12Click, {1},
         {"از حذف کردن حساب انتخاب شده مطمئن هستيد ؟"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second-level list follows the selected detail account, so the parent comes first:
        // cash for box, withSecond for second. withSecond is still there because its removal was
        // refused.
        if (c.list == Ttar::SecondLevel)
            ASSERT_TRUE(t.locate(Ttar::Detail, "code", c.key == box ? cash : withSecond));
        ASSERT_TRUE(t.locate(c.list, QString::fromLatin1(c.column), c.key));
        MessageAnswers answers(c.answers);
        (t.*c.command)();
        EXPECT_EQ(answers.texts(), shown(c.messages));
        // Holds the table and its key column together; for a detail account the query becomes
        // "SELECT count(*) FROM taf WHERE code = ?".
        const QString table = c.list == Ttar::Detail ? QStringLiteral("taf WHERE code") : QStringLiteral("taf2 WHERE codetaf2");
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1 = ?").arg(table), {c.key}).toInt(), c.removed ? 0 : 1);
    }
    // Exactly one removal of each kind went through, so the single logged row must carry that
    // account's key.
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 101").toInt(), plain);
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 204").toInt(), second);
    // A read-only year: nothing, and nothing said.
    session().FiscalYearReadOnly = true;
    // No answers are prepared because no message may appear. The callback set above would also
    // fail the test if an editor opened.
    MessageAnswers none;
    for (auto command : {&Ttar::SpeedButton7Click, &Ttar::SpeedButton8Click, &Ttar::SpeedButton9Click, &Ttar::SpeedButton10Click,
                         &Ttar::SpeedButton11Click, &Ttar::SpeedButton12Click})
        (t.*command)();
    EXPECT_TRUE(none.texts().isEmpty());
}

}

#include "reports/ListReport.h"
#include "reports/Report.h"
#include "support/PdfText.h"

namespace {

// What a printed report holds and leaves out.
void expectTexts(const QString &text, const QStringList &present, const QStringList &absent)
{
    // A missing text prints the whole report text with the failure, so the cause can be seen
    // without opening the PDF.
    for (const QString &p : present)
        EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
    for (const QString &a : absent)
        EXPECT_FALSE(text.contains(a)) << a.toStdString();
}

TEST_F(ChartDetailCommands, CodeListsPrintTheListsAsShown)
{
    // Added before the window is shown, so that the general list holds two rows while open()
    // selects the first.
    general(31, 12, "بانک");
    Ttar t;
    open(t);
    struct Case {
        int item;
        QStringList present, absent;
    };
    // Item 1 prints only the subsidiaries of the selected general account, so the other general
    // account's name must be missing. Item 2 stops at the detail accounts and leaves out the
    // second level.
    const Case cases[] = {
        {0, {"حسابهاي كل", "11", "صندوق", "12", "بانک"}, {}},
        {1, {"حسابهاي معين", "صندوق", "اصلي"}, {"بانک"}},
        {2, {"کدينگ تفصيلي 1", "ساده", "با دوم"}, {"فاز"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        report::ListReport list;
        ASSERT_TRUE(t.codeList(c.item, list));
        report::Report r;
        list.buildInto(r);
        const QString text = printedText(r, QStringLiteral(KD_ARTIFACTS "/chart_code_list_%1.pdf").arg(c.item));
        expectTexts(text, c.present, c.absent);
    }
    // A name search narrows what is printed; an empty list and the banded reports print nothing.
    t.setSearchKind(Ttar::General, Ttar::ByName);
    // Matches the second general account's name and not the first.
    t.setSearchText(Ttar::General, QStringLiteral("بان"));
    report::ListReport narrowed;
    ASSERT_TRUE(t.codeList(0, narrowed));
    report::Report r;
    narrowed.buildInto(r);
    const QString text = printedText(r, QStringLiteral(KD_ARTIFACTS "/chart_code_list_search.pdf"));
    EXPECT_TRUE(text.contains("بانک"));
    EXPECT_FALSE(text.contains("صندوق"));
    report::ListReport none;
    // The search still shows one general account here, so the false result comes from the item and
    // not from an empty list.
    EXPECT_FALSE(t.codeList(4, none));
    t.setSearchText(Ttar::General, QStringLiteral("نيست"));
    EXPECT_FALSE(t.codeList(0, none));
    report::Report nothing;
    EXPECT_FALSE(t.chartReport(4, false, nothing)) << "no general account shown";
}

// The banded reports: each general account with the levels under it, as the lists follow.
TEST_F(ChartDetailCommands, ChartReportsNestTheLevelsUnderEachGeneralAccount)
{
    general(31, 12, "بانک");
    Ttar t;
    open(t);
    struct Case {
        int item;
        bool printed;
        QStringList present, absent;
    };
    // Items 4 and 7 go down to the second level, 5 stops at the subsidiaries and 6 at the detail
    // accounts. Item 4 is run twice because its printed form has headings of its own.
    const Case cases[] = {
        {4, false, {"کل", "صندوق", "معين", "اصلي", "شرح حسابهاي تفصيلي 1", "ساده", "با دوم", "شرح حسابهاي تفصيلي 2", "فاز", "صفحه :", "بانک"}, {}},
        {5, false, {"کد نامه حساب هاي معين", "حساب :", "صندوق", "کد معين", "عنوان", "اصلي"}, {"ساده", "فاز"}},
        {6, false, {"صندوق", "اصلي", "ساده"}, {"فاز", "شرح حسابهاي تفصيلي 2"}},
        {7, false, {"اصلي", "با دوم", "فاز"}, {}},
        {4, true, {"تاريخ :", "شرح حسابهاي کل", "30", "شرح حسابهاي معين", "تفصيلي", "فاز", "تلفن :", "آدرس :"}, {}},
    };
    for (const Case &c : cases) {
        // Joins both inputs in one number: item 4 gives 40 on screen and 41 printed.
        SCOPED_TRACE(c.item * 10 + c.printed);
        report::Report r;
        ASSERT_TRUE(t.chartReport(c.item, c.printed, r));
        const QString text =
            printedText(r, QStringLiteral(KD_ARTIFACTS "/chart_report_%1%2.pdf").arg(c.item).arg(c.printed ? "_printed" : ""));
        expectTexts(text, c.present, c.absent);
    }
    // The general list as shown: a search leaves the others out.
    t.setSearchKind(Ttar::General, Ttar::ByName);
    // Leaves only the second general account, which has no subsidiary, so the subsidiary of the
    // hidden one must vanish with it.
    t.setSearchText(Ttar::General, QStringLiteral("بان"));
    report::Report r;
    ASSERT_TRUE(t.chartReport(7, false, r));
    const QString text = printedText(r, QStringLiteral(KD_ARTIFACTS "/chart_report_search.pdf"));
    EXPECT_TRUE(text.contains("بانک"));
    EXPECT_FALSE(text.contains("اصلي"));
}

}
