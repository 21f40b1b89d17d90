// Production at sale through the fast invoice: the line editor's decision (flag 148), the run its
// save writes, a second save keeping the run, and the hint of the buyer's last purchase.
#include "FastFixture.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The tests seed one formula, sell its product through the form and read the written rows back
// with SQL. One unit of product 4 takes 2 units of material 3 at 1000 and a wage of 500 for person
// 11, so it costs 2500, and the expected figures rest on that. kFormula and kProduct are both 4
// but key different tables, so a 4 in an expectation has to be read by its column.
constexpr int kMaterial = 3, kProduct = 4, kWorker = 11, kFormula = 4;

// The helpers work on a form that already has its buyer: productLine adds the line, then saved
// stores the invoice and hands back its number.
class FastProduction : public FastTest {
protected:
    void SetUp() override
    {
        FastTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the seeding must stop
        // here by itself.
        if (HasFatalFailure())
            return;
        // The tests count tole and the T/t stock rows without naming an invoice, so rows left from
        // elsewhere would spoil their figures.
        for (const char *table : {"tol", "ktol", "ktol_sh", "tole", "kartex"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        setSetting(597, "0");
        goods({.code = kMaterial, .name = QStringLiteral("ماده الف"), .gey = "1000"});
        goods({.code = kProduct, .name = QStringLiteral("محصول"), .gey = "5000"});
        person(kWorker, QStringLiteral("کارگر"));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = kMaterial, .codanbar = 2, .megv = 20, .geyv = "1000", .mabv = "20000",
                              .numfk = 901, .date1 = "1403/01/02"}));
        // The stored quantity is set to match the stock row above, since the tests expect the sale
        // to lower it from 20.
        sql("UPDATE kala SET mogod = 20 WHERE code = ?", {kMaterial});
        sql("INSERT INTO tol (code, codk, sharh) VALUES (?, ?, 'فرمول')", {kFormula, kProduct});
        sql("INSERT INTO ktol (codt, codk, meg, numanbar) VALUES (?, ?, 2, 2)", {kFormula, kMaterial});
        sql("INSERT INTO ktol_sh (codt, codeshakhs, price, sharh) VALUES (?, ?, 500, 'مونتاژ')", {kFormula, kWorker});
    }
    // The product through the line editor: code, quantity, price, confirm.
    void productLine(Tfactor_fast &f, const QString &quantity)
    {
        f.openLineEditor(0);
        f.cod_k = QString::number(kProduct);
        f.cod_kExit();
        f.meg = quantity;
        f.gey_ = QStringLiteral("5,000");
        f.taeedClick();
    }
    // An unsaved form holds a text that is no number in numfactorold, so toInt gives 0 and callers
    // can test for a number above 0.
    int saved(Tfactor_fast &f)
    {
        // The saved invoice stays in the form: no new one.
        MessageAnswers keep({2});
        f.BitBtn2Click();
        EXPECT_FALSE(f.Error) << keep.texts().join('\n').toStdString();
        return f.numfactorold.toInt();
    }
};

}

TEST_F(FastProduction, AProducingLineWritesItsRunWithTheSave)
{
    // The flags are set before withBuyer makes the form. The line is then filled by hand instead
    // of through productLine, so that chtolid can be checked between leaving the code box and
    // confirming.
    setFlags({17, 19, 392, 148});
    Tfactor_fast &f = withBuyer();
    f.openLineEditor(0);
    f.cod_k = QString::number(kProduct);
    f.cod_kExit();
    EXPECT_TRUE(f.shown(QStringLiteral("chtolid")));
    EXPECT_TRUE(f.chtolid);
    EXPECT_EQ(f.ProductionDocNo, kFormula);
    f.meg = QStringLiteral("3");
    f.gey_ = QStringLiteral("5,000");
    f.taeedClick();
    // The working line carries the formula's code in zarf; without production the column counts as
    // 0.
    EXPECT_EQ(value("SELECT zarf FROM tmp_fast_fact_dtl").toInt(), kFormula);
    const int n = saved(f);
    ASSERT_GT(n, 0);
    // The run points back to its invoice through va, which holds the invoice number here and not a
    // letter as in kardex_an.
    const int run = value("SELECT code FROM tole WHERE va = ?", {n}).toInt();
    ASSERT_GT(run, 0);
    // Unit cost 2 × 1000 + 500 = 2500, for 3 units.
    EXPECT_EQ(value("SELECT concat_ws(':', tedad, gey) FROM tole WHERE code = ?", {run}).toString(), "3:2500.0000");
    // Ordering by ascii puts T (84) before t (116) whatever the database's collation. The product
    // comes in with 3 × 2500 = 7500 to warehouse 1, the material goes out with 6 × 1000 = 6000
    // from warehouse 2.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', va, codekala, megv, geyv, mabv, megs, geys, mabs, codanbar), ' ' "
                    "ORDER BY ascii(va)) FROM kardex_an WHERE va IN ('T', 't') AND numfk = ?",
                    {run})
                  .toString(),
              "T:4:3:2500.0000:7500.0000:0:0.0000:0.0000:1 t:3:0:0.0000:0.0000:6:1000.0000:6000.0000:2");
    // The posting balances: the product's debit of 7500 equals the material's 6000 plus the
    // worker's 3 × 500 = 1500.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', noa, codkol, bed, bes), ' ' ORDER BY num_kol) FROM kol "
                    "WHERE va = 'T' AND n_sanad = ?",
                    {run})
                  .toString(),
              "k:4:7500.0000:0.0000 k:3:0.0000:6000.0000 m:11:0.0000:1500.0000");
    EXPECT_EQ(value("SELECT COALESCE(sumbes, 0)::numeric(19,4) FROM name_mo WHERE code = 11").toString(), "1500.0000");
    // 20 in stock less 3 × 2 used leaves 14.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 3").toDouble(), 14);
    // Saved again: the same run, once.
    saved(f);
    // The aggregate runs over the whole table, so a second run or a new code for the old one would
    // both show.
    EXPECT_EQ(value("SELECT string_agg(code::text, ',') FROM tole").toString(), QString::number(run));
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va IN ('T', 't')").toInt(), 2);
    // Still 14: a second withdrawal without giving back the first would leave 8.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 3").toDouble(), 14);
}

TEST_F(FastProduction, WithoutFlag148TheLineDoesNotProduce)
{
    Tfactor_fast &f = withBuyer();
    productLine(f, QStringLiteral("3"));
    EXPECT_FALSE(f.shown(QStringLiteral("chtolid")));
    EXPECT_EQ(value("SELECT COALESCE(zarf, 0) FROM tmp_fast_fact_dtl").toInt(), 0);
    ASSERT_GT(saved(f), 0);
    EXPECT_EQ(value("SELECT count(*) FROM tole").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va IN ('T', 't')").toInt(), 0);
}

// The hint: the buyer's last purchase of the goods on another invoice; with flag 147 its price.
TEST_F(FastProduction, TheBuyersLastPurchaseIsHinted)
{
    stored(70, kBuyer, QStringLiteral("1403/01/15"));
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, tol) VALUES (70, 1, ?, 1, 4800, 4800, 5)", {kProduct});
    // The third case keeps the flag on but takes a person without an earlier purchase, so neither
    // hint nor price may appear.
    const struct {
        bool flag147;
        int buyer;
        const char *hint, *price, *caption;
    } cases[] = {{false, kBuyer, "1403/01/15 4,800 ، تخفيف : 5%", "", ""},
                 {true, kBuyer, "1403/01/15 4,800 ، تخفيف : 5%", "4,800", "آخرين قيمت"},
                 {true, kMarketer, "", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buyer);
        setFlag(147, c.flag147);
        Tfactor_fast &f = withBuyer(c.buyer);
        f.openLineEditor(0);
        // Both boxes are emptied first, so what they hold afterwards was put there by sabt_kala.
        f.gey_.clear();
        f.Panel44.clear();
        f.cod_k = QString::number(kProduct);
        f.sabt_kala();
        EXPECT_EQ(f.Label16, QString::fromUtf8(c.hint));
        if (c.flag147 && c.buyer == kBuyer) {
            EXPECT_EQ(f.gey_, QString::fromUtf8(c.price));
            EXPECT_EQ(f.Panel44, QString::fromUtf8(c.caption));
        } else {
            EXPECT_NE(f.Panel44, QStringLiteral("آخرين قيمت"));
        }
    }
}
