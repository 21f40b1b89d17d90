// New, edit and review of a goods item from the goods list.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "goods/Form3.h"
#include "goods/nkala.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// Adds no goods of its own: each test inserts the rows it needs, and two of them rely on an empty
// list.
class ListRecord : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
    }
};
}

TEST_F(ListRecord, NewProposesTheGroupsNextCodeAndCopiesTheName)
{
    goods({.code = 1, .name = "چای سبز", .gcod = 1});
    goods({.code = 4, .name = "قهوه", .gcod = 1});
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    // Group 2 is empty: its next code 1 is taken elsewhere, so the overall largest plus one.
    f.group = 2;
    // Makes code 4 the current row, whose name is copied. That row is in group 1, yet the new
    // record takes group 2, because a chosen group goes before the row's own.
    f.findcode(4);
    f.new_1Click();
    ASSERT_TRUE(f.record);
    EXPECT_EQ(f.record->Edit4, "5");
    EXPECT_EQ(f.record->name, "قهوه");
    EXPECT_EQ(f.record->codk, Tnkala::kUnsaved);
    EXPECT_EQ(f.record->gcod, 2);
    EXPECT_EQ(f.record->cod_v1, "1");
    EXPECT_EQ(f.record->Label1, "عدد");
    EXPECT_FALSE(f.listEnabled);
    // Destroying the record form is what enables the list again; f.record is not used after this
    // until the next click fills it.
    delete f.record.data();
    EXPECT_TRUE(f.listEnabled);
    // The root takes the current row's group; group 1's next code is 5.
    f.group = 0;
    f.new_1Click();
    EXPECT_EQ(f.record->gcod, 1);
    EXPECT_EQ(f.record->Edit4, "5");
}

TEST_F(ListRecord, NewInAnEmptyListProposesCodeOne)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    // With no current row there is no name or group to copy, so the name stays empty and the group
    // falls back to 1.
    f.new_1Click();
    ASSERT_TRUE(f.record);
    EXPECT_EQ(f.record->Edit4, "1");
    EXPECT_EQ(f.record->gcod, 1);
    EXPECT_TRUE(f.record->name.isEmpty());
}

TEST_F(ListRecord, EditCopiesTheRowAndLocksTheCodeOfAnItemWithStockRows)
{
    goods({.code = 8, .name = "عسل", .gcod = 2, .v1 = 2});
    goods({.code = 9, .name = "نان", .gcod = 1});
    // The values reappear in the record in other forms: gey as the text 12,500, mogod and mogod_f
    // as the old stock and old opening stock, and has_round2 as ch_Round[1], since that array
    // counts from 0.
    sql("UPDATE kala SET gey = 12500, geya = 1000, mogod = 5, mogod_f = 3, has_round2 = 1 WHERE code = 8");
    // This single stock row is what locks the code of item 8. Item 9 has none, so its code stays
    // editable at the end of the test.
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 8, .megv = 3}));
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    f.findcode(8);
    f.BitBtn1Click();
    ASSERT_TRUE(f.record);
    Tnkala &r = *f.record;
    EXPECT_EQ(r.Edit4, "8");
    EXPECT_FALSE(r.Edit4Enabled);
    EXPECT_EQ(r.isedit, 1);
    EXPECT_EQ(r.name, "عسل");
    EXPECT_EQ(r.gey, "12,500");
    EXPECT_EQ(r.Label1, "کیلو");
    EXPECT_TRUE(r.ch_Round[1]);
    EXPECT_FALSE(r.ch_Round[0]);
    ASSERT_EQ(r.mogoodi.size(), 1);
    EXPECT_EQ(r.mogoodi[0].codanbar, "1");
    EXPECT_EQ(r.OldStock, Money::fromWhole(5));
    EXPECT_EQ(r.OldOpeningStock, Money::fromWhole(3));
    delete f.record.data();
    f.findcode(9);
    f.BitBtn1Click();
    EXPECT_TRUE(f.record->Edit4Enabled);
}

TEST_F(ListRecord, ReviewCannotSaveAndTheEditButtonFollowsFlag6)
{
    goods({.code = 8, .name = "عسل"});
    allow(6, false);
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    EXPECT_FALSE(f.editEnabled);
    f.BitBtn6Click();
    ASSERT_TRUE(f.record);
    EXPECT_FALSE(f.record->saveEnabled);
    EXPECT_EQ(f.record->isedit, 0);
    // The save is called directly, past the disabled state, and must still return false and leave
    // no event with code 2.
    EXPECT_FALSE(f.record->BitBtn6Click());
    EXPECT_FALSE(f.editEnabled);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 2").toInt(), 0);
}

TEST_F(ListRecord, EditAndReviewNeedARow)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    // Two answers are queued because each of the two clicks raises its own message.
    MessageAnswers answers({1, 1});
    f.BitBtn1Click();
    f.BitBtn6Click();
    EXPECT_EQ(answers.texts(), (QStringList{TForm3::kNoGoods, TForm3::kNoGoods}));
    EXPECT_FALSE(f.record);
}
