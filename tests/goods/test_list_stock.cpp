// The goods list's stock recount: F10 from the stock card, and the update button with the
// consignment stock, whole units, the second unit and the two-unit trade's document quantities.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "core/db/Globals.h"
#include "goods/Form3.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class ListStock : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        goods({.code = 3, .name = "برنج", .v1 = 2});
        goods({.code = 7, .name = "کنسرو", .v1 = 1});
        goods({.code = 12, .name = "نمک", .v1 = 2});
        sql("UPDATE kala SET mogod = 9, mojudi_amani = 4, joz = 0 WHERE code IN (7, 12)");
        sql("UPDATE kala SET joz = 2, mogod_f = 5 WHERE code = 3");
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 3, .megv = 5, .geyv = 10, .mabv = 50, .date1 = "1402/01/01"}));
        ASSERT_TRUE(add(Stock{.va = "s", .codekala = 3, .megs = 2, .geys = 10, .mabs = 20, .codename = 1, .numfk = 4, .date1 = "1402/02/01"}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 7, .megv = 2.5, .geyv = 10, .mabv = 25, .date1 = "1402/01/01"}));
        // Consignment rows by hand: the consignment book is not built; the list reads only these columns.
        sql("INSERT INTO am (codk, va, meg) VALUES (3, 1, 2.5), (3, 2, 1)");
    }
    QString stock()
    {
        QStringList out;
        for (const QVariantList &r : rowsOf("SELECT code, mogod, coalesce(mogod1, 0), coalesce(mojudi_amani, 0) FROM kala ORDER BY code"))
            out << QStringLiteral("%1:%2/%3/%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out.join(QLatin1Char(' '));
    }
};

}

TEST_F(ListStock, F10AndTheUpdateButtonRecountTheStockColumns)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    // An opening of 5 in and a sale of 2 out give 3; no rows give 0.
    ASSERT_TRUE(f.stockRecountF10());
    EXPECT_EQ(stock(), "3:3/0/0 7:2.5/0/4 12:0/0/4");
    ASSERT_TRUE(f.BtnUpdateClick());
    // Consignment 2.5 in and 1 out; a counted unit rounds 2.5 to 3; the second unit is mogod / joz.
    EXPECT_EQ(stock(), "3:3/1.5/1.5 7:3/0/4 12:0/0/4");

    // The two-unit trade by document quantities: 5 / 2 opening, a sale of 1, a purchase of 0.5
    // (document lines by hand: the list reads only their quantities).
    sql("INSERT INTO facto (codekala, tedad) VALUES (3, 1)");
    sql("INSERT INTO kharid_f (codekala, tedad) VALUES (3, 0.5)");
    setting(630, "1");
    session().SoftwareType = 1;
    ASSERT_TRUE(f.BtnUpdateClick());
    EXPECT_EQ(stock(), "3:3/2/1.5 7:3/0/4 12:0/0/4");
}
