// Level prices derived from the purchase price: profit half to even, then the database rounding.
#include "GoodsFixture.h"
#include "core/db/StockServices.h"
#include "goods/PriceLevels.h"
#include "goods/nkala.h"

#include <gtest/gtest.h>

using namespace kdtest;

class LevelPrices : public GoodsTest {};

TEST_F(LevelPrices, ProfitIsExactAndHalvesGoToEven)
{
    struct Case {
        qint64 purchase;
        const char *percent, *expected;
    };
    // The sum is rounded, not the profit alone: 25 at 10 percent is 27.5 and gives 28, and 15 is
    // 16.5 and gives 16. Rounding the profits 2.5 and 1.5 to even first would give 27 and 17.
    const Case cases[] = {{123400, "20", "148080"}, {112400, "20", "134880"}, {132400, "0", "132400"},
                          {25, "10", "28"}, {15, "10", "16"}, {1005, "0.5", "1010"}, {1015, "0.5", "1020"},
                          // 1.49995 rounds once, to 1 (rounding to four decimals first would give 1.5 and then 2).
                          {1, "49.995", "1"}, {999999999999, "12.3457", "1123456999999"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchase);
        EXPECT_EQ(TStockServices::Getgeylevels(0, c.purchase, PriceLevels::amountOf(QString::fromLatin1(c.percent))),
                  *Money::parse(QString::fromLatin1(c.expected)));
    }
    EXPECT_EQ(PriceLevels::times(*Money::parse(u"2.25"), *Money::parse(u"1000")), *Money::parse(u"2250"));
}

TEST_F(LevelPrices, DerivedFromThePurchasePriceWhenItChanges)
{
    // Set before the record is created, because the profit fields must be showing for the rest of
    // the test.
    setting(603, "1");
    Tnkala f;
    f.Edit4 = "1";
    f.FormCreate();
    f.FormShow();
    ASSERT_TRUE(f.soodShown);
    struct Case {
        const char *purchase, *profit;
        bool round;
        const char *price;
    };
    // The rounded results agree with the nearest 5,000: 148,080 becomes 150,000, 134,880 becomes
    // 135,000 and 132,400 becomes 130,000.
    const Case cases[] = {{"123,400", "20", false, "148,080"}, {"123,400", "20", true, "150,000"},
                          {"112,400", "20", true, "135,000"}, {"132,400", "0", true, "130,000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.purchase) + (c.round ? " rounded" : ""));
        // Entering with "0" sets the value that geykExit compares with. Without it the second
        // case, which has the same 123,400 as the first, would count as unchanged and derive
        // nothing.
        f.geyk = "0";
        f.geykEnter();
        f.Edt_Sood[0] = QString::fromLatin1(c.profit);
        f.ch_Round[0] = c.round;
        f.geyk = QString::fromLatin1(c.purchase);
        f.geykExit();
        EXPECT_EQ(f.gey, QString::fromLatin1(c.price));
    }
    // Leaving the purchase price unchanged rederives nothing.
    f.gey = "1";
    f.geykEnter();
    f.geykExit();
    EXPECT_EQ(f.gey, "1");
    // A profit exit rederives its own level only.
    f.Edt_Sood[1] = "10";
    f.ch_Round[1] = false;
    f.Edt_SoodExit(2);
    EXPECT_EQ(f.Edit1, "145,640");
    EXPECT_EQ(f.gey, "1");
}

TEST_F(LevelPrices, PercentChecks)
{
    Tnkala f;
    struct Case {
        const char *text;
        bool accepted;
    };
    // ".5" is refused for its leading point although the value is in range, and an empty text is
    // accepted. A refusal also empties the field.
    const Case cases[] = {{"100", true}, {"100.5", false}, {".5", false}, {"", true}, {"12.5", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MessageAnswers answers(c.accepted ? QList<int>{} : QList<int>{1});
        f.df = QString::fromLatin1(c.text);
        EXPECT_EQ(f.dfExit(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("درصد وارد شده مجاز نمي باشد")});
            EXPECT_TRUE(f.df.isEmpty());
        }
    }
    // dv refuses only a value above 100.
    f.dv = ".5";
    EXPECT_TRUE(f.dvExit());
}
