// Stock on hand per goods item: the procedure's rows over warehouses, ranges and the documents
// that still wait for a dispatch or a receipt.
#include "support/AccountsFixture.h"
#include "support/Builders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The arguments that vary between calls of the procedure. The defaults ask for all dates and all
// warehouses. A range goes with sw 2 and two dates, and mandeh 1 also counts what moved before the
// range began.
struct Call {
    int sw = 1;
    QString from = QStringLiteral("%");
    QString to = QStringLiteral("%");
    int anbar = 0;
    int mandeh = 0;
};

// Seeds seven goods, most with a situation of its own, such as never moved, below the minimum or
// sold without stock, so each expected figure can be traced to a few rows. rows() runs the
// procedure and moves() shortens a row to in, out and stock.
class StockOnHand : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM kardex_an");
        sql("DELETE FROM kala");
        sql("DELETE FROM anbar");
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        for (int code = 1; code <= 7; ++code)
            ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = 1}));
        // Goods 4 has 3.5 in stock, so this minimum gives the shortfall column 3.5 - 10 = -6.5.
        sql("UPDATE kala SET hadeaghalmogodi = 10 WHERE code = 4");
        // 1: opening 6 and 10 bought in 1, 4 sold, 3 bought in 2.
        stock({.va = "v", .codekala = 1, .megv = 6, .numfk = 0, .date1 = "1402/01/01"});
        // Only the row before this one has document number 0, and that is what makes it an opening
        // row. Over all warehouses goods 1 comes to 6 + 10 + 3 = 19 in and 4 out, leaving 15.
        stock({.va = "v", .codekala = 1, .megv = 10, .numfk = 11, .date1 = "1402/01/05"});
        stock({.va = "s", .codekala = 1, .megs = 4, .numfk = 21, .date1 = "1402/02/10"});
        stock({.va = "v", .codekala = 1, .codanbar = 2, .megv = 3, .numfk = 12, .date1 = "1402/03/01"});
        // 2 never moved. 3: bought 5, 2 moved to the damaged party.
        stock({.va = "v", .codekala = 3, .megv = 5, .numfk = 13, .date1 = "1402/01/02"});
        stock({.va = "A", .codekala = 3, .megs = 2, .codename = -20, .numfk = 1, .date1 = "1402/01/03"});
        // 4: 3.5 in stock under a minimum of 10. 7: 2 sold from warehouse 2 with nothing in it.
        stock({.va = "v", .codekala = 4, .megv = 3.5, .numfk = 14, .date1 = "1402/02/01"});
        // The result is -2: stock below zero is reported as it is, not raised to 0.
        stock({.va = "s", .codekala = 7, .codanbar = 2, .megs = 2, .numfk = 22, .date1 = "1402/02/02"});
        // 5: an invoice of 5 that moved no stock, 3 of it dispatched by a note; 1 more sold at the
        // opening. 6: consignment received 7 and returned 2 in 1, received 4 in 2.
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"numfact", 900}, {"radif", 1}, {"codekala", 5}, {"meg", 5}}));
        ASSERT_TRUE(insertRow(mainConnection(), "havaleazforosh_avaldoreh", {{"codeperson", 1}, {"codekala", 5}, {"codeanbar", 1}, {"megavaldoreh", 1}}));
        // Status 3 with code 900 ties the note to the invoice, and idradiffactor 1 on its line
        // names the invoice row.
        ASSERT_TRUE(insertRow(mainConnection(), "anbarreceiptsell", {{"id", 70}, {"idnumber", 1}, {"sanadstatus", 3}, {"sanadcode", 900}}));
        ASSERT_TRUE(insertRow(mainConnection(), "anbarreceiptdetailsell",
                              {{"kalacode", 5}, {"meg1", 3}, {"anbarcode", 1}, {"anbarreceiptcode", 70}, {"idradiffactor", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "am", {{"codk", 6}, {"meg", 7}, {"va", 1}, {"codeanbar", 1}}));
        // In this table va 1 is goods received and 0 goods returned. Warehouse 1 is left with 7 -
        // 2 = 5, and both warehouses together with 9.
        ASSERT_TRUE(insertRow(mainConnection(), "am", {{"codk", 6}, {"meg", 2}, {"va", 0}, {"codeanbar", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "am", {{"codk", 6}, {"meg", 4}, {"va", 1}, {"codeanbar", 2}}));
    }
    // A failed insert ends only this helper, but the failure is recorded as fatal, so the test
    // body does not run after SetUp.
    void stock(const Stock &row) { ASSERT_TRUE(add(row)); }

    // code -> "in/out/stock" and the named further columns.
    QMap<int, QVariantMap> rows(const Call &c)
    {
        QSqlQuery q(mainConnection());
        q.prepare(QStringLiteral("SELECT * FROM spanbarmojoodi(?, ?, ?, ?, 0, ?, 0)"));
        q.addBindValue(c.sw);
        q.addBindValue(c.from);
        q.addBindValue(c.to);
        q.addBindValue(c.anbar);
        q.addBindValue(c.mandeh);
        // EXPECT is used because an ASSERT cannot return from a function that has a result. After
        // a failed query the loop finds no rows and the map stays empty.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QMap<int, QVariantMap> out;
        while (q.next()) {
            QVariantMap r;
            for (const char *name : {"sumvadere", "sumsadere", "mog", "mog_online", "sum1", "megv1", "amani", "meghavaleshode",
                                     "megforoshhavale", "bag", "codanbar"})
                r[name] = q.value(name);
            // The map sorts by goods code, so the comparisons do not depend on the order in which
            // the procedure returns its rows.
            out.insert(q.value("code").toInt(), r);
        }
        return out;
    }
    static QString moves(const QVariantMap &r)
    {
        // Numbers are written without trailing zeros, so 3.50 reads "3.5". An empty row gives
        // "0/0/0".
        return QStringLiteral("%1/%2/%3").arg(r["sumvadere"].toDouble()).arg(r["sumsadere"].toDouble()).arg(r["mog"].toDouble());
    }
};

}

TEST_F(StockOnHand, WarehousesAndRanges)
{
    struct Case {
        const char *what;
        Call call;
        QMap<int, QString> expected;   // code -> in/out/stock; goods not named are not listed
    };
    // Both ends of a range count: from 01/04 to 02/10 goods 1 has the 10 bought on 01/05 and the 4
    // sold on 02/10, but neither the opening 6 nor the 3 of 03/01. With mandeh 1 the opening comes
    // back in, 16 - 4 = 12 in warehouse 1. Without a warehouse, goods with no movement are listed
    // with zeros; with one they are left out.
    const QList<Case> cases = {
        {"all warehouses, all dates",
         {},
         {{1, "19/4/15"}, {2, "0/0/0"}, {3, "5/2/3"}, {4, "3.5/0/3.5"}, {5, "0/0/0"}, {6, "0/0/0"}, {7, "0/2/-2"}}},
        {"warehouse 2 lists only what moved there", {.anbar = 2}, {{1, "3/0/3"}, {7, "0/2/-2"}}},
        {"a range", {.sw = 2, .from = "1402/01/04", .to = "1402/02/10"},
         {{1, "10/4/6"}, {2, "0/0/0"}, {3, "0/0/0"}, {4, "3.5/0/3.5"}, {5, "0/0/0"}, {6, "0/0/0"}, {7, "0/2/-2"}}},
        {"a range in warehouse 1", {.sw = 2, .from = "1402/01/04", .to = "1402/02/10", .anbar = 1}, {{1, "10/4/6"}, {4, "3.5/0/3.5"}}},
        {"the stock before the range's end", {.sw = 2, .from = "1402/01/04", .to = "1402/02/10", .anbar = 1, .mandeh = 1},
         {{1, "16/4/12"}, {3, "5/2/3"}, {4, "3.5/0/3.5"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QMap<int, QVariantMap> got = rows(c.call);
        // The keys have to be compared first. Goods missing from the result would read "0/0/0"
        // below, just like goods that never moved.
        EXPECT_EQ(got.keys(), c.expected.keys());
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(moves(got.value(it.key())), it.value()) << "goods " << it.key();
        // The column repeats the warehouse asked for, 0 when it was all of them.
        for (const QVariantMap &r : got)
            EXPECT_EQ(r["codanbar"].toInt(), c.call.anbar);
    }
}

TEST_F(StockOnHand, FurtherColumns)
{
    const QMap<int, QVariantMap> all = rows({});
    // Current stock of the warehouse over every date, whatever the range.
    const QMap<int, QVariantMap> ranged = rows({.sw = 2, .from = "1402/03/01", .to = "1402/03/30", .anbar = 1});
    // The only movement in this range is in warehouse 2, so warehouse 1 lists nothing, although it
    // does hold stock.
    EXPECT_TRUE(ranged.isEmpty());
    const QMap<int, QVariantMap> one = rows({.sw = 2, .from = "1402/01/05", .to = "1402/01/05", .anbar = 1});
    ASSERT_TRUE(one.contains(1));
    EXPECT_DOUBLE_EQ(one[1]["mog"].toDouble(), 10);
    // Within the one day the stock is 10, while this column covers all dates of warehouse 1: 6 +
    // 10 - 4 = 12. Over both warehouses it is 15.
    EXPECT_DOUBLE_EQ(one[1]["mog_online"].toDouble(), 12);
    EXPECT_DOUBLE_EQ(all[1]["mog_online"].toDouble(), 15);
    // Opening rows (document 0) of the warehouse.
    EXPECT_DOUBLE_EQ(all[1]["megv1"].toDouble(), 6);
    // Warehouse 2 received 3, but under document 12, so they are no opening stock.
    EXPECT_DOUBLE_EQ(rows({.anbar = 2})[1]["megv1"].toDouble(), 0);
    // Damaged stock: out less in of the damaged party's rows.
    EXPECT_DOUBLE_EQ(all[3]["sum1"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(all[1]["sum1"].toDouble(), 0);
    // Under the minimum.
    EXPECT_DOUBLE_EQ(all[4]["bag"].toDouble(), -6.5);
    // Sold 5 plus 1 at the opening, 3 dispatched.
    EXPECT_DOUBLE_EQ(all[5]["megforoshhavale"].toDouble(), 6);
    // Only the note's 3 count here. The 1 sold at the opening adds to the column before, 5 + 1 =
    // 6.
    EXPECT_DOUBLE_EQ(all[5]["meghavaleshode"].toDouble(), 3);
    // Consignment: received less returned, per warehouse.
    EXPECT_DOUBLE_EQ(all[6]["amani"].toDouble(), 9);
    // A movement in warehouse 1 lists the goods there.
    sql("INSERT INTO kardex_an (va, codekala, codanbar, megv, megs, numfk, date1) VALUES ('1', 6, 1, 5, 0, 5, '1402/01/01')");
    EXPECT_DOUBLE_EQ(rows({.anbar = 1})[6]["amani"].toDouble(), 5);
}

// With this setting, mandeh 1 leaves the consignment and dispatch columns at 0. The second call
// differs only in mandeh and shows them filled, so the zeros do not come from missing data.
TEST_F(StockOnHand, StoneTradeBeforeTheRangeHasNoDocumentColumns)
{
    setting(412, "3");
    // The measures given to goods 1 must not change its quantities, which stay 19, 4 and 15.
    sql("UPDATE kala SET tol = 2.5, arz = 1.5, ghotr = 0.02 WHERE code = 1");
    const QMap<int, QVariantMap> before = rows({.sw = 2, .from = "1402/01/01", .to = "1402/12/29", .mandeh = 1});
    EXPECT_EQ(moves(before[1]), "19/4/15");
    EXPECT_DOUBLE_EQ(before[6]["amani"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(before[5]["megforoshhavale"].toDouble(), 0);
    const QMap<int, QVariantMap> within = rows({.sw = 2, .from = "1402/01/01", .to = "1402/12/29"});
    EXPECT_DOUBLE_EQ(within[6]["amani"].toDouble(), 9);
    EXPECT_DOUBLE_EQ(within[5]["meghavaleshode"].toDouble(), 3);
}
