// The receipt vouchers list on the real database: restriction and search, the range check, flags
// 1341 and 1348, the edit refusals, review and edit through the editor, and its window.
#include "ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/values/SolarCalendar.h"
#include "support/MessageAnswers.h"
#include "treasury/received/darlist/TdarForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QSqlRecord>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_receipt_list {

// Stores four receipts, opens the list's controller over them without a window, and lets each test
// set a filter, flag or user before calling a handler and reading back the rows or message texts.
// The editor is reached through dar_s, which the list's edit and review buttons fill. Flags 1341
// and 1348 take effect at the next filter or click, but the button states need FormShow to run
// again.
class ReceiptListTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the first row is written, and TearDown takes the two
        // apart in reverse order.
        ReceivedChequeTest::SetUp();
        // The flags go in ahead of FormShow, which turns them into button states.
        onlyFlags({35, 36, 37, 39});
        // The values are spread so that filters pick different subsets: payers and users
        // alternate, the amounts are 1000, 2500, 4000 and 800, and row 2's text carries a percent
        // sign. The letter in va and the number in n_sanad decide which edit refusal a row meets.
        struct Row {
            int code;
            const char *date;
            int payer;
            const char *babat, *mab;
            int user, num;
            const char *va;
            int n_sanad;
        } rows[] = {
            {1, "1403/02/01", kPayer, "اجاره مغازه", "1000", 1, 5, "a", 0},
            {2, "1403/02/10", kOther, "فروش 50%", "2500", 2, 6, "o", 31},
            {3, "1403/03/01", kPayer, "تعمیر", "4000", 1, 0, "t", 12},
            {4, "1403/04/01", kOther, "قسط", "800", 2, 0, "q", 0},
        };
        // A num of 0 is stored as NULL, so vouchers 3 and 4 have no second number. Chained arg
        // calls scan text already put in: a babat with a percent sign before a digit would be
        // taken for a placeholder, while in "50%" a quote follows.
        for (const Row &r : rows)
            run(QStringLiteral("INSERT INTO dar (code, date1, cod_name, babat, mab, usercode, num, va, n_sanad, codemd) "
                               "VALUES (%1, '%2', %3, '%4', %5, %6, %7, '%8', %9, 71)")
                    .arg(r.code).arg(QLatin1String(r.date)).arg(r.payer).arg(QString::fromUtf8(r.babat)).arg(QLatin1String(r.mab))
                    .arg(r.user).arg(r.num ? QString::number(r.num) : QStringLiteral("NULL")).arg(QString::fromUtf8(r.va)).arg(r.n_sanad));
        list = std::make_unique<Tdar>();
        list->FormShow();
    }
    void TearDown() override
    {
        // The list goes first, so that the results it holds on the database are released before
        // the base fixture closes down.
        list.reset();
        ReceivedChequeTest::TearDown();
    }
    // Codes come back in row order, so comparing with a list checks the sorting as well as the
    // selection.
    QList<int> listed() const
    {
        QList<int> codes;
        for (int r = 0; r < list->sql1.rowCount(); ++r)
            codes << list->sql1.record(r).value(QStringLiteral("codesanad")).toInt();
        return codes;
    }
    // ApplyFilter rereads the table and makes the given voucher current, so it also picks up rows
    // inserted or changed since. A failed ASSERT here leaves only this helper, and the calling
    // test goes on.
    void select(int code)
    {
        list->ApplyFilter(code);
        ASSERT_EQ(list->currentCode(), code);
    }
    std::unique_ptr<Tdar> list;
};

TEST_F(ReceiptListTest, RestrictionAndSearch)
{
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
    // After opening, the last row is the current one, not the first.
    EXPECT_EQ(list->currentCode(), 4);
    using R = darlist::Restriction;
    using S = darlist::Search;
    struct Case {
        const char *name;
        std::function<void(darlist::Filter &)> set;
        QList<int> codes;
    };
    // Bounds are inclusive and may carry thousands separators: "1,000" to "2,500" keeps 1000 and
    // 2500 and drops 800 and 4000. Second numbers 6 to 9 leave out voucher 1 with its 5 and the
    // two NULLs. As an SQL wildcard "_" would match every description, so its empty result shows
    // that it is taken literally.
    const Case cases[] = {
        {"dates", [](darlist::Filter &f) { f.restricted = true; f.kind = R::Date; f.fromDate = "1403/02/01"; f.toDate = "1403/03/01"; }, {1, 2, 3}},
        {"amounts", [](darlist::Filter &f) { f.restricted = true; f.kind = R::Amount; f.fromAmount = "1,000"; f.toAmount = "2,500"; }, {1, 2}},
        {"amount bound 0 applies none", [](darlist::Filter &f) { f.restricted = true; f.kind = R::Amount; f.fromAmount = "0"; f.toAmount = "2,500"; },
         {1, 2, 3, 4}},
        {"numbers", [](darlist::Filter &f) { f.restricted = true; f.kind = R::Number; f.fromNumber = "2"; f.toNumber = "3"; }, {2, 3}},
        {"second numbers", [](darlist::Filter &f) { f.restricted = true; f.kind = R::SecondNumber; f.fromNumber = "6"; f.toNumber = "9"; }, {2}},
        {"payer", [](darlist::Filter &f) { f.search = S::Payer; f.text = "رضايي"; }, {1, 3}},
        {"description", [](darlist::Filter &f) { f.search = S::Babat; f.text = "اجاره"; }, {1}},
        {"a percent sign is a letter", [](darlist::Filter &f) { f.search = S::Babat; f.text = "50%"; }, {2}},
        {"an underscore is a letter", [](darlist::Filter &f) { f.search = S::Babat; f.text = "_"; }, {}},
        {"voucher number", [](darlist::Filter &f) { f.search = S::Number; f.text = "3"; }, {3}},
        {"pasted text in the number kind", [](darlist::Filter &f) { f.search = S::Number; f.text = "3'; drop"; }, {}},
        {"amount", [](darlist::Filter &f) { f.search = S::Amount; f.text = "800"; }, {4}},
        {"combined", [](darlist::Filter &f) { f.search = S::Combined; f.text = "کريمي"; }, {2, 4}},
        {"second number", [](darlist::Filter &f) { f.search = S::SecondNumber; f.text = "5"; }, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh filter per case keeps the previous case's restriction or search text from
        // narrowing this one.
        list->filter = darlist::Filter{};
        c.set(list->filter);
        list->ApplyFilter();
        EXPECT_EQ(listed(), c.codes);
    }
    // Ticking the box with both dates today lists today's vouchers only; unticking lists all.
    list->filter = darlist::Filter{};
    list->filter.fromDate = list->filter.toDate = solar::today();
    list->filter.restricted = true;
    // The kind starts as Amount so that the check below shows the tick itself switching it to
    // Date. The seeded dates lie in 1403, so the restriction to today comes out empty.
    list->filter.kind = R::Amount;
    list->CheckBox1Click();
    EXPECT_EQ(list->filter.kind, R::Date);
    EXPECT_EQ(listed(), QList<int>{});
    list->filter.restricted = false;
    list->CheckBox1Click();
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
    // The search kind change empties the text; number and amount take digits only.
    list->filter.text = "x";
    list->filter.search = S::Number;
    list->searchKindChange();
    EXPECT_TRUE(list->filter.text.isEmpty());
    EXPECT_FALSE(list->searchAccepts(QChar(u'a')));
    EXPECT_TRUE(list->searchAccepts(QChar(u'7')));
}

TEST_F(ReceiptListTest, WrongRangePutsTheBoundsBack)
{
    struct Case {
        darlist::Restriction kind;
        Tdar::Bound bound;
    } cases[] = {{darlist::Restriction::Number, Tdar::Bound::ToNumber},
                 {darlist::Restriction::SecondNumber, Tdar::Bound::ToNumber},
                 {darlist::Restriction::Amount, Tdar::Bound::ToAmount}};
    // Each round has a lower bound above the upper one, 9 over 0 or 5,000 over 1,000. Leaving the
    // field must give the message, return true and set both bounds to 0.
    for (const Case &c : cases) {
        list->filter = darlist::Filter{};
        list->filter.fromDate = list->filter.toDate = "1403/02/01";
        list->filter.fromAmount = list->filter.toAmount = "0";
        list->filter.restricted = true;
        list->filter.kind = c.kind;
        list->filter.fromNumber = "9";
        list->filter.toNumber = "0";
        // For amounts the number bounds are made equal, so the amounts are the only wrong range.
        if (c.kind == darlist::Restriction::Amount) {
            list->filter.fromNumber = "0";
            list->filter.fromAmount = "5,000";
            list->filter.toAmount = "1,000";
        }
        MessageAnswers answers({1});
        EXPECT_TRUE(list->boundExit(c.bound));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي بازه ي محدوديت صحيح نميباشد")});
        // Number and amount are joined so that one check covers both fields: "0" and "0" give "00"
        // whichever kind was wrong.
        EXPECT_EQ(list->filter.fromNumber + list->filter.fromAmount, "00");
        EXPECT_EQ(list->filter.toNumber + list->filter.toAmount, "00");
    }
    // A blank bound is 0 on leaving.
    list->filter.fromNumber.clear();
    list->boundExit(Tdar::Bound::FromNumber);
    EXPECT_EQ(list->filter.fromNumber, "0");
}

TEST_F(ReceiptListTest, OnlyTheUsersOwnUnderFlag1341)
{
    onlyFlags({35, 36, 37, 39, 1341});
    // CurrentUser is global and outlives the test, so its code is put back at the end. The checks
    // in between are EXPECTs, which do not leave the function early.
    const int saved = CurrentUser.Code;
    CurrentUser.Code = 2;
    list->ApplyFilter();
    EXPECT_EQ(listed(), (QList<int>{2, 4}));
    // The payer searched for has vouchers 1 and 3, both of user 1. The Combined search must stay
    // inside the user condition, so user 2 gets nothing.
    list->filter.search = darlist::Search::Combined;
    list->filter.text = "رضايي";
    list->ApplyFilter();
    EXPECT_EQ(listed(), QList<int>{});
    // The editor refuses another user's voucher too.
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(dar_s->gotodar(1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شما به این سند دسترسی ندارید")});
    }
    CurrentUser.Code = saved;
}

TEST_F(ReceiptListTest, EditRefusals)
{
    // The voucher's rows by hand: the case starts from them as stored.
    run("INSERT INTO dar (code, date1, cod_name, babat, mab, usercode, va, n_sanad, numsanad) VALUES "
        "(5, '1403/02/01', 40, 'پیش', 10, 1, 'i', 9, NULL), (6, '1403/02/01', 40, 'بیمه', 10, 1, 'b', 8, NULL), "
        "(7, '1403/02/01', 40, 'پروژه', 10, 1, 'p', 4, NULL), (8, '1403/02/01', 40, 'قولنامه', 10, 1, 'ق', 2, NULL), "
        "(9, '1403/02/01', 40, 'سند', 10, 1, 'a', 0, 55)");
    // The va letter picks the message and n_sanad fills in its number: voucher 2 has "o" and 31,
    // so it names order 31. Voucher 4 has "q" and 0, and its message shows no number.
    struct Case {
        int code;
        QString message;
    } cases[] = {
        {2, "کاربر گرامي! اين سند در سفارش شماره 31 ثبت شده است "},
        {3, "کاربر گرامي! اين سند در سند تعمیر شماره12 ثبت شده است "},
        {4, "کاربر گرامي! اين سند در قسط  ثبت شده است ،براي اصلاح آن سند دریافت را حذف کنید."},
        {8, " اين سند در قولنامه شماره2 ثبت شده است ،براي اصلاح آن به قولنامه موردنظر مراجعه شود"},
        {6, "کاربر گرامي براي اصلاح اين سند به بيمه نامه شماره 8مراجعه نماييد"},
        {5, "کاربر گرامي براي اصلاح اين سند به پيش فاکتور شماره 9مراجعه نماييد"},
        {7, "اين سند از طریقه فروش پروژه شماره 4 ثبت شده است . جهت اصلاح به سند فروش پروژه مربوطه مراجعه شود "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        select(c.code);
        MessageAnswers answers({1});
        // The label is set to the not-stored text first, so finding it unchanged afterwards proves
        // that the refusal came before the editor loaded anything.
        dar_s->Label2 = Tdar_s::notStoredText();
        list->BitBtn2Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(dar_s->Label2, Tdar_s::notStoredText());
    }
    // In an accounting voucher: its own message, nothing loaded.
    select(9);
    {
        MessageAnswers answers({1});
        list->BitBtn2Click();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("55"));
    }
    // Flag 1348: only today's vouchers.
    onlyFlags({35, 36, 37, 39, 1348});
    // Voucher 1 passes the earlier checks, with no source document and no accounting voucher, so
    // its old date is the one reason left to refuse it.
    select(1);
    {
        MessageAnswers answers({1});
        list->BitBtn2Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("عدم دسترسی به اصلاح این دریافت")});
    }
    run(QStringLiteral("UPDATE dar SET date1 = '%1' WHERE code = 1").arg(solar::today()));
    select(1);
    {
        // No answer is queued because no message is expected once the voucher carries today's
        // date.
        MessageAnswers answers;
        list->BitBtn2Click();
    }
    EXPECT_EQ(dar_s->Label2, "1");
    EXPECT_TRUE(dar_s->enabled("BitBtn2"));
    // Review: loaded, every line button off.
    select(2);
    // Voucher 2 was refused for editing above because of its order, yet review opens it, since
    // nothing can be changed there.
    list->BitBtn4Click();
    EXPECT_EQ(dar_s->Label2, "2");
    EXPECT_FALSE(dar_s->enabled("BitBtn2"));
    EXPECT_EQ(dar_s->babat, "فروش 50%");
    // The editor's arrows step back through the list, reviewing while saving is off.
    dar_s->UpDown1UpClick();
    EXPECT_EQ(dar_s->Label2, "1");
}

TEST_F(ReceiptListTest, EmptyListAndRegistration)
{
    run("DELETE FROM dar");
    list->ApplyFilter();
    // Review and edit share the empty-list message, so both handlers run through a member pointer,
    // with one answer queued for each.
    for (auto handler : {&Tdar::BitBtn4Click, &Tdar::BitBtn2Click}) {
        MessageAnswers answers({1});
        (list.get()->*handler)();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سندي ثبت نشده است")});
    }
    EXPECT_FALSE(list->excel_btnClick());
    // Flags: new, review, edit and delete by 35, 36, 37 and 39; the prints stay off.
    onlyFlags({36});
    // FormShow has to run again, as the buttons still follow the flags from SetUp.
    list->FormShow();
    EXPECT_FALSE(list->enabled("BitBtn1"));
    EXPECT_TRUE(list->enabled("BitBtn4"));
    EXPECT_FALSE(list->enabled("BitBtn2"));
    EXPECT_FALSE(list->enabled("BitBtn3"));
    EXPECT_FALSE(list->enabled("BitBtn5"));
    {
        // F2 without its flag does nothing.
        MessageAnswers answers;
        EXPECT_TRUE(list->FormKeyDown(Qt::Key_F2));
        EXPECT_TRUE(list->Enabled);
    }
    const FormRegistry::Entry *entry = FormRegistry::byClass("Tdar");
    // This is an ASSERT because the lines below dereference the entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isDocument());
    EXPECT_EQ(entry->instanceName, "dar");
}

TEST_F(ReceiptListTest, WindowShowsTheList)
{
    onlyFlags({35, 36, 37, 38, 39});
    // The window works on the fixture's controller and does not own it. As a local it is destroyed
    // before TearDown resets the list.
    TdarForm view(*list);
    view.show();
    // Pending show and layout events are run here, so that the grab below catches a drawn window.
    QApplication::processEvents();
    EXPECT_EQ(view.DBGrid1->model()->rowCount(), 4);
    EXPECT_FALSE(view.findChild<QWidget *>("BitBtn7")->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/receipt_vouchers_list.png"));
    view.close();
}

}
