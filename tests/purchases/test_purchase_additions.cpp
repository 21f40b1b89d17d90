// Discounts, additions and levies of a purchase: the final discount's percent key and its spread
// over the lines, the default additions and levies, the additions editor, and the line levies
// computed from their defaults with their roundings, as tables of cases where they are alike.
#include "SavedPurchaseFixture.h"
#include "core/ui/ModalHook.h"
#include "sales/additions/AdditionsEditor.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class PurchaseAdditions : public PurchaseSave {
protected:
    void SetUp() override
    {
        PurchaseSave::SetUp();
        sql("DELETE FROM kol WHERE va = 'خ'");
    }
    void TearDown() override
    {
        clearModalHook();
        PurchaseSave::TearDown();
    }
    // A default row of a set: 2 additions, 3 invoice levies, 4 line levies.
    void defaultRow(int set, int kind, int account, const char *fixed, const char *percent, int bag = 1)
    {
        ASSERT_TRUE(add(Kol{.codkol = account, .bed = Amount(fixed), .bes = Amount(percent), .sharh = QStringLiteral("پيش فرض"), .cod_n = kind,
                            .va = QStringLiteral("خ"), .n_sanad = set, .more = {{"bag", bag}}}));
    }
    QString column(const QString &sql) { return value(sql).toString(); }
};

}

TEST_F(PurchaseAdditions, TheFinalDiscountAsAPercentAndSpreadOverTheLines)
{
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "50000"});
    line({.id = 2, .kalacode = 8, .meg = 1, .gey = "450000"});
    totals(f);
    ASSERT_EQ(f.MABKOL, "950,000");
    // F9 reads the typed number as a percent of the gross less the line discounts.
    f.takh = QStringLiteral("10");
    f.takhF9();
    EXPECT_EQ(f.takh, "95,000");
    f.takhExit();
    EXPECT_EQ(f.gab, "855,000");
    // "...": every line loses a tenth, the final discount goes into the prices.
    f.SpeedButton1Click();
    EXPECT_EQ(f.takh, "0");
    EXPECT_EQ(lines(), (QStringList{"1:7:10:450000:450000", "2:8:1:405000:405000"}));
    EXPECT_EQ(column("SELECT string_agg(gey::numeric(19,0)::text, ',' ORDER BY id) FROM tmp_khariddtl"), "45000,405000");
    EXPECT_EQ(f.gab, "855,000");
}

TEST_F(PurchaseAdditions, TheDefaultAdditionsAndLevies)
{
    setSetting(310, "1");
    setSetting(313, "1");
    // Additions: 2 percent to person 9, a fixed 300 to the cash box; a levy of 1 percent to person 11.
    defaultRow(2, 1, 9, "0", "2");
    defaultRow(2, 0, 0, "300", "0");
    defaultRow(3, 1, 11, "0", "1");
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 8, .meg = 1, .gey = "500000"});
    totals(f);
    // An addition the user gave the same account is replaced by the default.
    sql("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode) VALUES ('دستي', 55, 'شخص', 9), ('ديگري', 7, 'شخص', 12)");
    f.Panel12 = QStringLiteral("62");
    {
        // Asked at the save, before it writes: additions yes, levies no.
        MessageAnswers answers({1, 2});
        ASSERT_TRUE(f.save_kharid());
        EXPECT_EQ(answers.texts(), (QStringList{"آيا اضافات پيش فرض اعمال شود ؟", "آيا عوارض پيش فرض اعمال شود ؟"}));
    }
    // Fixed amounts first, then percents of the net before levies.
    EXPECT_EQ(column("SELECT string_agg(hesabtype || ':' || hesabcode || ':' || cost::numeric(19,0), ',' ORDER BY id) FROM tmp_tmpezafat1"),
              "شخص:12:7,صندوق:0:300,شخص:9:10000");
    EXPECT_EQ(f.Panel12, "10,307");
    EXPECT_EQ(f.Panel15, "0");
    // Applied without a question under settings 55 and 314.
    setSetting(55, "1");
    setSetting(314, "1");
    Tkharid_f &g = fresh();
    line({.id = 1, .kalacode = 8, .meg = 1, .gey = "500000"});
    totals(g);
    {
        MessageAnswers none;
        ASSERT_TRUE(g.save_kharid());
    }
    EXPECT_EQ(g.Panel15, "5,000");
    EXPECT_EQ(column("SELECT string_agg(noa || ':' || codkol || ':' || bed::numeric(19,0) || ':' || bes::numeric(19,0), ',' ORDER BY num_kol) "
                     "FROM kol WHERE va = 'k' AND n_sanad = 2"),
              "m:9:0:10000,s:0:0:300,m:11:5000:0");
}

TEST_F(PurchaseAdditions, TheAdditionsEditorGivesItsTotal)
{
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 8, .meg = 1, .gey = "1000"});
    totals(f);
    setModalHook([](QDialog &) {
        TEzafat_FRM &e = *EzafatKharid_FRM;
        const int row = e.append();
        e.setCell(row, "comment", QStringLiteral("باربري"));
        e.setCell(row, "hesabcode", "9");
        e.setCell(row, "cost", "120");
        e.post(row);
        return 1;
    });
    MessageAnswers none;
    f.BitBtn8Click();
    EXPECT_EQ(f.Panel12, "120");
    EXPECT_EQ(column("SELECT hesabtype || ':' || hesabcode || ':' || cost::numeric(19,0) FROM tmp_tmpezafat1"), "شخص:9:120");
    // With the default additions in use the editor is not offered.
    setSetting(310, "1");
    Tkharid_f &g = fresh();
    clearModalHook();
    g.BitBtn8Click();
    EXPECT_EQ(g.Panel12, "0");
}

// Line levies from the defaults: a percent of the line's base, a fixed default stored a hundred
// times its amount, the decimals of setting 563, truncation under 678, and none for untaxed lines.
TEST_F(PurchaseAdditions, LineLeviesFromTheDefaults)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, QString>> settings;
        const char *fixed, *percent;   // the default; none: a fixed row of 12.345 typed on the line
        const char *lineLevy;   // tmp_khariddtl.avarez_satri of the taxable line
        const char *total;
    };
    const Case cases[] = {
        {"a percent of the net less its discount share", {}, "0", "5", "43", "43"},
        {"a fixed default stored as 5,000", {}, "5000", "0", "50", "50"},
        {"two decimals", {{563, "2"}}, nullptr, nullptr, "12.35", "12.35"},
        {"two decimals, truncated", {{563, "2"}, {678, "1"}}, nullptr, nullptr, "12.34", "12.34"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM kol WHERE va = 'خ'");
        setSetting(563, "0");
        setSetting(678, "0");
        for (const auto &[code, v] : c.settings)
            setSetting(code, v);
        if (c.fixed)
            defaultRow(4, 1, 11, c.fixed, c.percent);
        Tkharid_f &f = fresh();
        if (!c.fixed)
            sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode) VALUES (1, 'دستي', 12.345, 0, 11)");
        line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100", .takhdar = 10, .takhmab = "100"});
        line({.id = 2, .kalacode = 8, .meg = 5, .gey = "600"});
        line({.id = 3, .kalacode = 3, .goods = false, .meg = 1, .gey = "400"});
        f.takh = QStringLiteral("200");
        f.ch_avarez_satri = true;
        totals(f);
        // Goods 7 is taxable, goods 8 and the expense are not.
        EXPECT_EQ(column("SELECT string_agg(id || '=' || COALESCE(avarez_satri, 0)::numeric(19,2), ',' ORDER BY id) FROM tmp_khariddtl"),
                  QStringLiteral("1=%1,2=0.00,3=0.00").arg(QString::number(QString::fromLatin1(c.lineLevy).toDouble(), 'f', 2)));
        EXPECT_EQ(f.edt_avarez_satri, c.total);
        EXPECT_TRUE(f.shown("edt_avarez_satri"));
    }
    setSetting(563, "0");
    setSetting(678, "0");
}

TEST_F(PurchaseAdditions, ANewInvoiceWithoutLineLeviesOfferedKeepsNone)
{
    setSetting(668, "0");
    defaultRow(4, 1, 11, "0", "5");
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
    sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode) VALUES (1, 'دستي', 30, 0, 11)");
    f.ch_avarez_satri = true;
    totals(f);
    EXPECT_EQ(f.edt_avarez_satri, "0");
    EXPECT_FALSE(f.shown("edt_avarez_satri"));
    EXPECT_FALSE(f.ch_avarez_satri);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpavarez_satri_kharid").toInt(), 0);
}

TEST_F(PurchaseAdditions, TheBookTradesLineDiscounts)
{
    session().SoftwareType = 6;
    Tkharid_f &f = fresh();
    // 10 percent of 1,000 and 5 a unit on 10 units: 150; elsewhere only the lines' discount amounts.
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100", .takhdar = 10, .takhmab = "5"});
    // An expense's discount counts only outside the book trade.
    line({.id = 2, .kalacode = 3, .goods = false, .meg = 1, .gey = "400", .takhmab = "7"});
    // The totals read the same sums in their own statement.
    for (void (Tkharid_f::*sum)() : {&Tkharid_f::mohasebetakhfif, &Tkharid_f::man_man}) {
        session().SoftwareType = 6;
        f.takh1.clear();
        (f.*sum)();
        EXPECT_EQ(f.takh1, "150");
        session().SoftwareType = 0;
        (f.*sum)();
        EXPECT_EQ(f.takh1, "12");
    }
}

// A line's levy left on the working line with nothing to take it any more is cleared.
TEST_F(PurchaseAdditions, ALineLevyWithNothingTaxableIsCleared)
{
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 8, .meg = 5, .gey = "600"});
    line({.id = 2, .kalacode = 8, .meg = 1, .gey = "600"});
    sql("UPDATE tmp_khariddtl SET avarez_satri = 30 WHERE id = 2");
    totals(f);
    EXPECT_EQ(column("SELECT string_agg(id || '=' || COALESCE(avarez_satri, 0)::numeric(19,2), ',' ORDER BY id) FROM tmp_khariddtl"),
              "1=0.00,2=0.00");
    EXPECT_EQ(f.edt_avarez_satri, "0");
}
