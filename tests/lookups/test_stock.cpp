// Stock card valuation, the goods table's stock copies, the goods checks and the level prices.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/StockServices.h"
#include "core/db/Permissions.h"
#include "core/db/StockValuation.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;

// Checks how an item's stock card is valued and the goods services around it. Most card tests add
// rows with card, re-value the item with TStockServices::mogod1 and read the outcome back through
// row, so the number card returns must be kept to find a row again. One test compares columns
// written back by the database with a recount of the whole card, and another values rows in memory
// without the database. The remaining ones cover the stock copies in kala, the goods checks, the
// level prices and the serial guards.
class StockCard : public LookupsTest {
protected:
    // Adds the row and returns its number.
    int card(const kdtest::Stock &row)
    {
        // ASSERT_TRUE cannot stand here because it returns without a value, and this method
        // returns an int.
        EXPECT_TRUE(add(row));
        // Relies on the new row having the highest num, so it must run straight after the add with
        // no other writer in between.
        return scalar("SELECT max(num) FROM kardex_an").toInt();
    }
    QString row(int num)
    {
        // The order is quantity, price and amount of the balance, then price and amount out, then
        // price and amount in. A null in the last four shows as "-", but a null in the first three
        // makes the whole text null, and the method returns an empty string.
        return scalar("SELECT megb || '|' || geyb || '|' || mabb || '|' || COALESCE(geys::text, '-') || '|' "
                      "|| COALESCE(mabs::text, '-') || '|' || COALESCE(geyv::text, '-') || '|' || COALESCE(mabv::text, '-') "
                      "FROM kardex_an WHERE num = ?",
                      {num})
            .toString();
    }
};

TEST_F(StockCard, ShortagePricedByTheNextPurchase)
{
    const int sale = card(Stock{.va = "s", .codekala = 7, .megs = 2, .date1 = "1402/01/02"});
    const int purchase = card(Stock{.va = "v", .codekala = 7, .megv = 5, .geyv = "100", .mabv = "500", .date1 = "1402/01/03"});
    const int later = card(Stock{.va = "s", .codekala = 7, .megs = 1, .date1 = "1402/01/04"});
    const int after = card(Stock{.va = "v", .codekala = 7, .megv = 1, .geyv = "400", .mabv = "400", .date1 = "1402/02/01"});
    ASSERT_TRUE(TStockServices::mogod1(7, "1402/01/31"));
    // Two are sold before there is stock, so the balance is -2. It takes the price of the next
    // purchase, 100, giving -200. The purchase of 5 then brings 3 at 300, and the later sale
    // leaves 2 at 200.
    EXPECT_EQ(row(sale), "-2|100.0000|-200.0000|100.0000|200.0000|0.0000|0.0000");
    EXPECT_EQ(row(purchase), "3|100.0000|300.0000|0.0000|0.0000|100.0000|500.0000");
    EXPECT_EQ(row(later), "2|100.0000|200.0000|100.0000|100.0000|0.0000|0.0000");
    // Dated after the limit: not valued.
    EXPECT_EQ(scalar("SELECT megb IS NULL FROM kardex_an WHERE num = ?", {after}).toBool(), true);
}

// Another workstation writes a row of the item's card while this one re-values it: the
// re-valuation waits for that writer's card lock and values its row too.
TEST_F(StockCard, ARevaluationWaitsForAnotherWriterOfTheCard)
{
    const int purchase = card(Stock{.va = "v", .codekala = 7, .megv = 5, .geyv = "100", .mabv = "500", .date1 = "1402/01/03"});
    HeldWork other(db_, [](QSqlDatabase &db, QString *error) {
        QString failed;
        // Copies of a QSqlDatabase refer to the same connection, so the lock and the added row
        // belong to one session.
        QSqlDatabase d = db;
        // The lock comes before the row is written; that is what the re-valuation on the main
        // connection has to wait for.
        if (!StockValuation::lockCards(d, {7}, &failed)) {
            *error = failed;
            return false;
        }
        // numfk 90 marks this row, because the test finds it again by that value and not by a
        // returned num.
        return add(Stock{.va = "s", .codekala = 7, .megs = 2, .numfk = 90, .date1 = "1402/01/04"}, db);
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    ASSERT_TRUE(TStockServices::mogod1(7));
    other.finish();
    EXPECT_EQ(row(purchase), "5|100.0000|500.0000|0.0000|0.0000|100.0000|500.0000");
    // 5 - 2 = 3 left and 2 x 100 = 200 out. An unvalued row would have nulls here, which would
    // make the text empty.
    EXPECT_EQ(scalar("SELECT megb || '|' || geys || '|' || mabs FROM kardex_an WHERE numfk = 90").toString(),
              "3|100.0000|200.0000");
}

TEST_F(StockCard, RunningAverageAndThreeDecimals)
{
    // Quantities count to three decimals, so 1.00049 is held as 1, while the amount keeps 10.0049.
    // The balance price therefore becomes 10.0049 and not 10.
    const int a = card(Stock{.va = "v", .codekala = 7, .megv = 1.00049, .geyv = "10", .mabv = "10.0049", .date1 = "1402/01/01"});
    const int b = card(Stock{.va = "v", .codekala = 7, .megv = 3, .geyv = "30", .mabv = "90", .date1 = "1402/01/02"});
    const int c = card(Stock{.va = "2", .codekala = 7, .megs = 2, .date1 = "1402/01/03"});
    const int d = card(Stock{.va = "e", .codekala = 7, .megv = 1, .date1 = "1402/01/04"});
    ASSERT_TRUE(TStockServices::mogod1(7));
    EXPECT_EQ(row(a), "1|10.0049|10.0049|0.0000|0.0000|10.0000|10.0049");
    // 10.0049 + 90 = 100.0049 over 4 pieces gives an average of 25.0012.
    EXPECT_EQ(row(b), "4|25.0012|100.0049|0.0000|0.0000|30.0000|90.0000");
    // Priced out at the running average; priced in ("e") at the average too.
    EXPECT_EQ(row(c), "2|25.0012|50.0025|25.0012|50.0024|0.0000|0.0000");
    EXPECT_EQ(row(d), "3|25.0012|75.0037|0.0000|0.0000|25.0012|25.0012");
}

// A transaction that writes card rows and writes the running columns back (as a save does) walks
// from a row before its first written row; the stored columns then equal the whole card's
// recount, whatever stands before and after: shortages a later receipt prices again, rows of the
// same date in other classes, backdated rows, returns, deletes and undated rows. Each step is one
// transaction; the columns are compared after every step.
TEST_F(StockCard, RunningColumnsFromAStartEqualTheWholeRecount)
{
    // A row: kind, in, out, price (in rows), date (empty: undated).
    const auto r = [](const char *va, double in, double out, int price, const char *date) {
        // The casts give the columns a type even when a step holds nothing but NULL in one of
        // them, which PostgreSQL would otherwise read as text. Price 0 stands for no price; 5 in
        // at price 100 yields geyv 100 and mabv 500.
        return QStringLiteral("('%1', %2::float8, %3::float8, %4::numeric, %5::numeric, %6::varchar)")
            .arg(QLatin1String(va))
            .arg(in)
            .arg(out)
            .arg(price ? QString::number(price) : QStringLiteral("NULL"))
            .arg(price ? QString::number(price * in) : QStringLiteral("NULL"))
            .arg(*date ? QStringLiteral("'%1'").arg(QLatin1String(date)) : QStringLiteral("NULL"));
    };
    struct Case {
        const char *name;
        std::vector<QStringList> steps; // rows to add (after "NO RECOUNT": not recounted), or one "DELETE ..." condition
    };
    const std::vector<Case> cases = {
        {"sales and no receipt, one date",
         {{r("s", 0, 1, 0, "1403/01/05")}, {r("s", 0, 1, 0, "1403/01/05")}, {r("s", 0, 2, 0, "1403/01/05"), r("s", 0, 1, 0, "1403/01/05")}}},
        {"a shortage priced by a receipt of the same date",
         {{r("s", 0, 2, 0, "1403/01/05")}, {r("s", 0, 1, 0, "1403/01/05")}, {r("v", 5, 0, 100, "1403/01/05")}, {r("s", 0, 1, 0, "1403/01/05")}}},
        {"a later receipt after a shortage",
         {{r("v", 2, 0, 100, "1403/01/01")}, {r("s", 0, 3, 0, "1403/01/02")}, {r("s", 0, 1, 0, "1403/01/03")},
          {r("v", 4, 0, 200, "1403/01/04")}, {r("s", 0, 1, 0, "1403/01/04")}}},
        {"backdated rows",
         {{r("v", 5, 0, 100, "1403/01/03"), r("s", 0, 2, 0, "1403/01/05")}, {r("s", 0, 1, 0, "1403/01/04")},
          {r("v", 2, 0, 400, "1403/01/02")}, {r("s", 0, 1, 0, "1403/01/01")}, {r("s", 0, 1, 0, "1403/01/06")}}},
        {"a return, then a delete of an earlier sale",
         {{r("v", 5, 0, 100, "1403/01/01"), r("s", 0, 2, 0, "1403/01/02")}, {r("b", 1, 0, 0, "1403/01/03")},
          {r("s", 0, 1, 0, "1403/01/04")}, {QStringLiteral("DELETE va = 's' AND date1 = '1403/01/02'")}, {r("s", 0, 1, 0, "1403/01/05")}}},
        {"undated rows",
         {{r("v", 3, 0, 100, "1403/01/01")}, {r("s", 0, 1, 0, "")}, {r("s", 0, 1, 0, "1403/01/02")}, {r("s", 0, 1, 0, "1403/01/03")}}},
        // A writer that does not recount leaves its rows unvalued; the next walk starts before them.
        {"rows of a writer that does not recount",
         {{r("s", 0, 1, 0, "1403/01/01"), r("s", 0, 1, 0, "1403/01/03")}, {QStringLiteral("NO RECOUNT"), r("s", 0, 2, 0, "1403/01/02")},
          {r("s", 0, 1, 0, "1403/01/04")}, {QStringLiteral("NO RECOUNT"), r("v", 3, 0, 300, "1403/01/02")},
          {r("s", 0, 1, 0, "1403/01/05")}}},
        {"a transfer in and a conversion out",
         {{r("v", 3, 0, 100, "1403/01/01")}, {r("T", 2, 0, 300, "1403/01/02")}, {r("c", 0, 4, 0, "1403/01/02")},
          {r("s", 0, 2, 0, "1403/01/03")}, {r("d", 1, 0, 50, "1403/01/03")}}},
    };
    // Builds one text from a card, either from its stored columns or from updatekardex, which
    // recounts the card. Both sides are cut to the same decimals and ordered by row number, so
    // equal cards give equal texts. The stored side leaves out kinds "1" and "2", and none of the
    // cases uses them.
    const auto columns = [this](int goods, bool stored) {
        const QString rows = stored ? QStringLiteral("SELECT num AS keyf, megb, geyb, mabb FROM kardex_an WHERE codekala = %1 "
                                                     "AND va NOT IN ('1', '2')")
                                    : QStringLiteral("SELECT * FROM updatekardex(%1, '-1111', '3')");
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', keyf, megb, geyb::numeric(19,3), mabb::numeric(19,2)), ',' "
                                     "ORDER BY keyf) FROM (%1) r")
                          .arg(rows.arg(goods)))
            .toString();
    };
    int goods = 40;
    for (const Case &c : cases) {
        // A fresh item for each case, from 41 upwards, keeps the cards apart without clearing the
        // table.
        ++goods;
        int step = 0;
        // Taken by value, because the marker at the front may be removed below.
        for (QStringList rows : c.steps) {
            ++step;
            const bool recount = rows.first() != QLatin1String("NO RECOUNT");
            if (!recount)
                rows.removeFirst();
            // Lock, write and recount share one transaction, as in a save; the lock is taken
            // before the card is touched.
            ASSERT_TRUE(main_.transaction());
            exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[%1])").arg(goods));
            // The prefix is 7 characters long, so mid(7) leaves the bare condition. The item
            // number is added to it, which keeps the delete inside this case's card.
            if (rows.first().startsWith(QLatin1String("DELETE ")))
                exec(QStringLiteral("DELETE FROM kardex_an WHERE codekala = %1 AND %2").arg(goods).arg(rows.first().mid(7)));
            else
                exec(QStringLiteral("INSERT INTO kardex_an (codekala, codanbar, numfk, va, megv, megs, geyv, mabv, date1) "
                                    "SELECT %1, 1, 70 + row_number() OVER (), v.* FROM (VALUES %2) "
                                    "AS v (va, megv, megs, geyv, mabv, date1)")
                         .arg(goods)
                         .arg(rows.join(QLatin1String(", "))));
            // Has to run before the commit, since it works on the rows this transaction has
            // written. A step without it leaves its rows unvalued for the next recount to pick up.
            if (recount)
                exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(goods));
            ASSERT_TRUE(main_.commit());
            // A step that was not recounted is skipped here: its stored columns are not yet meant
            // to agree with the whole recount.
            if (recount)
                EXPECT_EQ(columns(goods, true), columns(goods, false)) << c.name << ", step " << step;
        }
    }
}

TEST_F(StockCard, RowsWithoutGoodsOrQuantityAreRemoved)
{
    // Rows without an item belong to no card, yet re-valuing item 7 must remove them as well.
    card(Stock{.va = "v", .megv = 1, .more = {{"codekala", QVariant()}}});
    card(Stock{.va = "v", .megv = 2, .more = {{"codekala", QVariant()}}});
    const int noQuantity = card(Stock{.va = "s", .codekala = 7, .date1 = "1402/01/02", .more = {{"megs", QVariant()}}});
    // The row has a quantity out, but "V" is an incoming kind and needs megv, so it is removed all
    // the same.
    const int noIn = card(Stock{.va = "V", .codekala = 7, .megs = 1, .date1 = "1402/01/02", .more = {{"megv", QVariant()}}});
    const int kept = card(Stock{.va = "v", .codekala = 7, .megv = 4, .geyv = "5", .mabv = "20", .date1 = "1402/01/03"});
    // A row of another item: the clean-up for item 7 must leave it in place.
    card(Stock{.va = "s", .codekala = 8, .megs = 1});
    ASSERT_TRUE(TStockServices::mogod1(7));
    EXPECT_EQ(scalar("SELECT string_agg(num::text, ',' ORDER BY num) FROM kardex_an WHERE codekala = 7 OR codekala IS NULL")
                  .toString(),
              QString::number(kept));
    EXPECT_EQ(row(kept), "4|5.0000|20.0000|0.0000|0.0000|5.0000|20.0000");
    EXPECT_EQ(scalar("SELECT count(*) FROM kardex_an WHERE num IN (?, ?)", {noQuantity, noIn}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kardex_an WHERE codekala = 8").toInt(), 1);
}

TEST_F(StockCard, KindsCompareExactly)
{
    using StockValuation::CardRow;
    // "S" is an out kind needing its quantity like "s"; "x" is no kind of the valuation.
    QVector<CardRow> rows(3);
    // megs is not set, so this outgoing row lacks the quantity its kind requires and gets marked
    // as removed.
    rows[0].va = u'S';
    rows[0].codekala = 1;
    rows[1].va = u'x';
    // The unknown kind is still counted: its 2 pieces enter the balance at their own price of 3,
    // and the row is not removed.
    rows[1].codekala = 1;
    rows[1].megv = 2;
    rows[1].geyv = Money::fromWhole(3);
    rows[1].mabv = Money::fromWhole(6);
    // Capital "E" is an outgoing kind, whereas "e" is an incoming one in the running average test.
    // One piece leaves at 3, so 1 remains.
    rows[2].va = u'E';
    rows[2].codekala = 1;
    rows[2].megs = 1;
    // Works in place on the vector, so the results are read from the same rows afterwards.
    StockValuation::value(rows);
    EXPECT_TRUE(rows[0].removed);
    EXPECT_FALSE(rows[1].removed);
    EXPECT_EQ(rows[1].geyv, Money::fromWhole(3));
    EXPECT_EQ(rows[1].megb, 2);
    EXPECT_EQ(rows[2].geys, Money::fromWhole(3));
    EXPECT_EQ(rows[2].megb, 1);
}

TEST_F(StockCard, StockCopiesOfTheGoodsTable)
{
    // The unit's type decides the rounding: type 1 counts whole pieces, type 0 keeps fractions.
    ASSERT_TRUE(add(Unit{.code = 1, .name = "عدد", .type = 1}) && add(Unit{.code = 2, .name = "کيلو", .type = 0}));
    const struct { int code; const char *name; int unit, joz, mogod1; } goods[] = {
        {7, "پيچ", 1, 0, 9}, {8, "برنج", 2, 4, 9}, {9, "بي گردش", 2, 0, -3}, {10, "شکر", 2, 0, 2}};
    for (const auto &g : goods)
        ASSERT_TRUE(add(Goods{.code = g.code, .name = g.name, .more = {{"v1", g.unit}, {"joz", g.joz}, {"mogod", 9}, {"mogod1", g.mogod1}}}));
    card(Stock{.va = "v", .codekala = 7, .megv = 10.6});
    card(Stock{.va = "s", .codekala = 7, .megs = 3});
    card(Stock{.va = "v", .codekala = 8, .megv = 10.00004});
    card(Stock{.va = "s", .codekala = 10, .megs = 1.5});
    ASSERT_TRUE(TStockServices::kalakol());
    // Item 7 has 10.6 - 3 = 7.6, rounded to 8 for its whole unit. Item 8 has 10.00004, held as 10,
    // and its joz of 4 gives mogod1 = 10 / 4 = 2.5. Item 9 has no card rows and drops to zero in
    // both columns. Item 10 may go negative, to -1.5, and with joz 0 its mogod1 stays 2.
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mogod || ':' || mogod1, ' ' ORDER BY code) FROM kala").toString(),
              "7:8:9 8:10:2.5 9:0:0 10:-1.5:2");
    // Sets a value that fits no item's card, so an item the single refresh did not touch can be
    // recognised: 8 and 10 keep their 5.
    exec("UPDATE kala SET mogod = 5, mogod1 = 5");
    ASSERT_TRUE(TStockServices::kala(9));
    ASSERT_TRUE(TStockServices::kala(7));
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mogod, ' ' ORDER BY code) FROM kala").toString(),
              "7:8 8:5 9:0 10:5");
}

TEST_F(StockCard, ActiveAndMotorcycleChecks)
{
    ASSERT_TRUE(add(Goods{.code = 1, .name = "فعال", .more = {{"active", 1}, {"ismotor", 0}}}));
    ASSERT_TRUE(add(Goods{.code = 2, .name = "غيرفعال", .more = {{"active", 0}, {"ismotor", 0}}}));
    ASSERT_TRUE(add(Goods{.code = 3, .name = "موتور", .more = {{"active", 1}, {"ismotor", 1}}}));
    // Code 0 means no item has been chosen and passes, while the unknown code 99 is refused below
    // like an inactive item.
    EXPECT_TRUE(TStockServices::CheckActiveKala(0, true));
    EXPECT_TRUE(TStockServices::CheckActiveKala(1, true));
    {
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(TStockServices::CheckActiveKala(2, true));
        EXPECT_FALSE(TStockServices::CheckActiveKala(99, true));
        EXPECT_EQ(answers.texts(), QStringList(2, "شما به کالای غیرفعال دسترسی ندارید."));
    }
    // The second argument asks for the message; with false the refusal is silent, so no answer is
    // scripted.
    EXPECT_FALSE(TStockServices::CheckActiveKala(2, false));
    QString flags(2000, '0');
    // Flags are numbered from 1 and the string from 0, hence the subtraction. With flag 1371 set
    // the user may use inactive items.
    flags[1371 - 1] = '1';
    CurrentUserFlags = Permissions::normalised(flags);
    EXPECT_TRUE(TStockServices::CheckActiveKala(2, true));

    EXPECT_FALSE(TStockServices::CheckIsmotorKala(1, true));
    EXPECT_TRUE(TStockServices::CheckIsmotorKala(3, false));
    MessageAnswers answers({1});
    // True is the answer that the item is a motorcycle, not a permission; the message does not
    // change the result.
    EXPECT_TRUE(TStockServices::CheckIsmotorKala(3, true));
    EXPECT_EQ(answers.texts(), QStringList{"این کالا موتور است."});
}

TEST_F(StockCard, LevelPrices)
{
    struct Case { int flag; qint64 base; qint64 percent; qint64 price; };
    // Flag 0 rounds to a whole number with halves going to the even side: 5 plus 10% is 5.5 and
    // becomes 6, but 16.5 becomes 16. Flag 1 rounds to the nearest 5000: 12345 plus 10% is 13579.5
    // and becomes 15000, while 1100 falls to 0.
    const Case cases[] = {{1, 12345, 10, 15000}, {0, 12345, 10, 13580}, {0, 5, 10, 6},  {0, 15, 10, 16},
                          {1, 1000, 10, 0},      {1, 22000, 0, 20000},  {1, 7400, 0, 5000}, {0, 200, -50, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.percent));
        EXPECT_EQ(TStockServices::Getgeylevels(c.flag, c.base, Money::fromWhole(c.percent)), Money::fromWhole(c.price));
    }
    ASSERT_TRUE(add(Goods{.code = 1, .name = "الف", .more = {{"gey", 100}, {"geycf", 200}}}));   // no third price: null
    ASSERT_TRUE(add(Person{.code = 5, .name = "سطح 2", .more = {{"l_gey", 2}}}));
    ASSERT_TRUE(add(Person{.code = 6, .name = "سطح 3", .more = {{"l_gey", 3}}}));
    ASSERT_TRUE(add(Person{.code = 7, .name = "بي سطح"}));   // no price level: null
    ASSERT_TRUE(add(Person{.code = 8, .name = "سطح 9", .more = {{"l_gey", 9}}}));
    struct PriceCase { int goods; int customer; qint64 price; };
    // Level 2 takes geycf, 200. Level 3 has a null price and yields 1. A customer without a level,
    // with the unknown level 9, or who does not exist gets the base price 100, and unknown goods
    // cost 0.
    const PriceCase prices[] = {{1, 5, 200}, {1, 6, 1}, {1, 7, 100}, {1, 8, 100}, {1, 0, 100}, {1, 99, 100}, {2, 5, 0}};
    for (const PriceCase &c : prices) {
        SCOPED_TRACE(std::to_string(c.goods) + " " + std::to_string(c.customer));
        EXPECT_EQ(TStockServices::GetKalaPriceByLevelMoshtari(c.goods, c.customer), Money::fromWhole(c.price));
    }
}

TEST_F(StockCard, SerialsBlockChanges)
{
    // Serial rows by hand: the columns the change guards read, in states no single save leaves together.
    // One serial document per document (the register's key).
    exec("INSERT INTO serial_master (id, numfact, va_fact) VALUES (1, 40, 'f')");
    // The three serials differ in status and in va_detail, and the events below tie them to the
    // same document, so a differing answer comes from the serial's own state.
    exec("INSERT INTO serial_detail (id, codk, status, va_detail) VALUES (1, 7, 0, 'f'), (2, 8, 2, 'f'), (3, 9, 1, 'c')");
    exec("INSERT INTO serial_event (idser, idmaster, statusevent) VALUES (1, 1, 1), (2, 1, 1), (3, 1, 1)");
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(TStockServices::Noeditserial("", "40", "", u'f', 4, 7));
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown("کاربر گرامي براي اين کالا سريال ثبت شده است ، امکان حذف وجود ندارد")});
    }
    // The document kind is compared exactly, so "F" does not find the register of "f".
    EXPECT_FALSE(TStockServices::Noeditserial("", "40", "", u'F', 4, 7));
    // Case 5 blocks items 7 and 9, whose serials have status 0 and 1, and lets item 8 with status
    // 2 through. No message belongs to it.
    EXPECT_TRUE(TStockServices::Noeditserial("", "40", "", u'f', 5, 7));
    EXPECT_TRUE(TStockServices::Noeditserial("", "40", "", u'f', 5, 9));
    EXPECT_FALSE(TStockServices::Noeditserial("", "40", "", u'f', 5, 8));
    EXPECT_FALSE(TStockServices::Noeditserial("", "40", "", u'f', 6, 8));
    EXPECT_FALSE(TStockServices::Noeditserial("", "41", "", u'f', 6, 7));
    // Item 1 has no serial in this document, so case 1 lets it through. With item 0, as in the
    // loop below, the same case looks at the document as a whole and refuses.
    EXPECT_FALSE(TStockServices::Noeditserial("", "40", "", u'f', 1, 1));
    struct Case { quint8 caseNo; const char *message; };
    const Case cases[] = {{1, "کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان اصلاح فاکتور وجود ندارد "},
                          {0, "کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف فاکتور وجود ندارد"},
                          {3, "کاربر گرامي تمامي سريالهاي فاکتور را ثبت نماييد"}};
    for (const Case &c : cases) {
        MessageAnswers answers({1});
        EXPECT_TRUE(TStockServices::Noeditserial("", "40", "", u'f', c.caseNo, 0));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
    }
    // Case 2 gives the same answer for the whole document without a message, so the caller has to
    // act on the return value.
    EXPECT_TRUE(TStockServices::Noeditserial("", "40", "", u'f', 2, 0));
}
