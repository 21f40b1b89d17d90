// The stock card's recount read from the stored running columns (updatekardex over every
// warehouse, stock_average_costs) against the walk of the whole card, on random cards of every
// kind: saves that write the running columns back, writers that do not, deletes, changed rows and
// the in-place recomputations with their own rules in between.
#include "LookupsFixture.h"
#include "core/db/StockValuation.h"
#include "support/HeldWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <random>

using namespace kdtest;

namespace {

class RunningReads : public LookupsTest {
protected:
    QStringList rows(const QString &sql)
    {
        QSqlQuery q(main_);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Card rows as text, numbers at a fixed scale: the walk and the stored columns write the same
    // values at different scales.
    static QString cardRow(const QString &alias, const QString &num)
    {
        return QStringLiteral("concat_ws(':', %2, %1.va, %1.megv, %1.megs, %1.geyv::numeric(19,4), %1.mabv::numeric(19,4), "
                              "%1.geys::numeric(19,4), %1.mabs::numeric(19,4), %1.megb, %1.geyb::numeric(19,4), "
                              "%1.mabb::numeric(19,4), %1.codanbar, %1.codekala)")
            .arg(alias, num);
    }
    // A long card of goods 7, its running columns written: purchases of 3 and sales of 2 in turn,
    // `perMonth` rows a month of 1402.
    void history(int rows, int perMonth)
    {
        exec(QStringLiteral("INSERT INTO kala (code, name) VALUES (7, 'کالا 7')"));
        exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, numfk, date1, codanbar) "
                            "SELECT 7, CASE WHEN i % 2 = 1 THEN 'v' ELSE 's' END, CASE WHEN i % 2 = 1 THEN 3 ELSE 0 END, "
                            "CASE WHEN i % 2 = 1 THEN 0 ELSE 2 END, CASE WHEN i % 2 = 1 THEN 100 + i END, NULL, i, "
                            "'1402/' || lpad((1 + i / %2)::text, 2, '0') || '/01', 1 FROM generate_series(1, %1) i")
                 .arg(rows)
                 .arg(perMonth));
        ASSERT_TRUE(main_.transaction());
        exec(QStringLiteral("SELECT kardex_write_running(ARRAY[7])"));
        ASSERT_TRUE(main_.commit());
    }
    // The whole card's walk up to the date (NULL: no end), the reference.
    QStringList walked(const QString &goods, const QString &date)
    {
        exec(QStringLiteral("SELECT stock_cost_walk(%1, %2, NULL, 'u')").arg(goods, date));
        return rows(QStringLiteral("SELECT %1 FROM tmp_stock_walk w ORDER BY w.keyfield").arg(cardRow("w", "w.num")));
    }
};

// A random card's rows: kinds of every rule, a few dates (same-date order classes meet), some
// undated rows, fractional and missing quantities and prices, returns that name a sale, a
// purchase, none or the running average.
struct CardMaker {
    std::mt19937 random;
    explicit CardMaker(unsigned seed) : random(seed) {}
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QString quantity()
    {
        static const char *q[] = {"1", "2", "3", "4", "5", "1", "2", "0.5", "1.25", "2.0000004", "7"};
        return QString::fromLatin1(q[pick(int(std::size(q)))]);
    }
    QString price()
    {
        switch (pick(8)) {
        case 0: return QStringLiteral("NULL");
        case 1: return QStringLiteral("0");
        case 2: return QStringLiteral("333.3333");
        default: return QString::number(50 + 10 * pick(40));
        }
    }
    // One row of goods `goods` as a VALUES tuple (va, megv, megs, geyv, mabv, numfk, date1, codanbar).
    QString row(int goods, QStringList &extra)
    {
        static const char *kinds[] = {"v", "v", "v", "s", "s", "s", "s", "b", "k", "d", "c", "e", "E", "T", "t", "A",
                                      "H", "S", "V", "%", "ر", "1", "2", "x"};
        const QString va = QString::fromUtf8(kinds[pick(int(std::size(kinds)))]);
        const bool in = QStringLiteral("vbdeTHV%1").contains(va) || (va == QStringLiteral("ر") && pick(2)) || va == QStringLiteral("x");
        const QString q = pick(25) == 0 ? QStringLiteral("0") : quantity();
        const QString p = price();
        const int numfk = 1 + pick(6);
        const QString date = pick(12) == 0 ? QStringLiteral("NULL") : QStringLiteral("'1403/01/0%1'").arg(1 + pick(6));
        if (va == QStringLiteral("b") || va == QStringLiteral("k")) {
            static const int named[] = {1, 2, 3, 0, -8877};
            extra << QStringLiteral("INSERT INTO %1 (codbr_, codekala, meg, %2) VALUES (%3, %4, 1, %5)")
                         .arg(va == QStringLiteral("b") ? QStringLiteral("bargf") : QStringLiteral("bargkh"),
                              va == QStringLiteral("b") ? QStringLiteral("numfact") : QStringLiteral("numkh"))
                         .arg(numfk)
                         .arg(goods)
                         .arg(named[pick(5)]);
        }
        const QString mab = p == QStringLiteral("NULL") || pick(4) == 0 ? QStringLiteral("NULL")
                                                                         : QStringLiteral("round(%1 * %2, 4)").arg(q, p);
        return QStringLiteral("('%1', %2::float8, %3::float8, %4::numeric, %5::numeric, %6, %7::varchar, %8)")
            .arg(va, in ? q : QStringLiteral("0"), in ? QStringLiteral("0") : q, in ? p : QStringLiteral("NULL"),
                 in ? mab : QStringLiteral("NULL"))
            .arg(numfk)
            .arg(date)
            .arg(1 + pick(2));
    }
};

}

TEST_F(RunningReads, RandomCardsReadFromTheStoredColumnsEqualTheWholeWalk)
{
    CardMaker make(5101);
    const QStringList dates = {QStringLiteral("'1403/01/01'"), QStringLiteral("'1403/01/03'"), QStringLiteral("'1403/01/05'"),
                               QStringLiteral("'1403/01/06'"), QStringLiteral("NULL")};
    exec(QStringLiteral("INSERT INTO kala (code, name, geya) SELECT g, 'کالا ' || g, 40 FROM generate_series(101, 125) g"));
    for (int goods = 101; goods <= 125; ++goods) {
        for (int step = 1; step <= 7; ++step) {
            const int action = make.pick(10);
            const QString where = QStringLiteral("step %1 of goods %2, action %3").arg(step).arg(goods).arg(action);
            ASSERT_TRUE(main_.transaction());
            exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[%1])").arg(goods));
            bool recount = true;
            if (action <= 5 || step == 1) {
                // A document's rows; a writer that does not recount now and then.
                QStringList values, extra;
                const int count = 1 + make.pick(6);
                for (int i = 0; i < count; ++i)
                    values << make.row(goods, extra);
                for (const QString &e : extra)
                    exec(e);
                exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, numfk, date1, codanbar) "
                                    "SELECT %1, v.* FROM (VALUES %2) AS v (va, megv, megs, geyv, mabv, numfk, date1, codanbar)")
                         .arg(goods)
                         .arg(values.join(QStringLiteral(", "))));
                recount = action != 5;
            } else if (action == 6) {
                exec(QStringLiteral("DELETE FROM kardex_an WHERE num = (SELECT num FROM kardex_an WHERE codekala = %1 "
                                    "ORDER BY md5(num::text) LIMIT 1)").arg(goods));
                recount = make.pick(2) == 0;
            } else if (action == 7) {
                // A document changed in place by a writer that does not recount (its price and date).
                exec(QStringLiteral("UPDATE kardex_an SET geyv = COALESCE(geyv, 0) + 7, mabv = NULL, date1 = '1403/01/02' "
                                    "WHERE num = (SELECT num FROM kardex_an WHERE codekala = %1 AND megv > 0 "
                                    "ORDER BY md5(num::text) LIMIT 1)").arg(goods));
                recount = false;
            } else {
                // The in-place recomputation by the stock card's own rules.
                QSqlDatabase db = main_;
                ASSERT_TRUE(StockValuation::revalue(db, goods, StockValuation::kRefreRules));
                recount = action == 8;
            }
            if (recount)
                exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(goods));
            ASSERT_TRUE(main_.commit());
            const QString one = QStringLiteral("ARRAY[%1]").arg(goods);
            if (recount) {
                // The written columns are the whole card's recount.
                const QStringList stored = rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                                               "FROM kardex_an WHERE codekala = %1 AND va NOT IN ('1', '2') ORDER BY num").arg(goods));
                exec(QStringLiteral("SELECT stock_cost_walk(%1, NULL, NULL, 'u')").arg(one));
                EXPECT_EQ(stored, rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                                      "FROM tmp_stock_walk ORDER BY num")))
                    << where.toStdString();
            }
            for (const QString &date : dates) {
                const QString end = date == QStringLiteral("NULL") ? QStringLiteral("'-1111'") : date;
                const QStringList card = rows(QStringLiteral("SELECT %1 FROM updatekardex(%2, %3, '3') u ORDER BY u.keyfield")
                                                  .arg(cardRow("u", "u.keyf"))
                                                  .arg(goods)
                                                  .arg(end));
                const QString average = scalar(QStringLiteral("SELECT gey::numeric(19,4)::text FROM stock_average_costs(%1, %2)")
                                                   .arg(one, date == QStringLiteral("NULL") ? QStringLiteral("NULL") : date))
                                            .toString();
                const QString last = scalar(QStringLiteral("SELECT concat_ws(':', meg, gey, mab) FROM updatekardex(%1, %2, '4')")
                                                .arg(goods)
                                                .arg(end))
                                         .toString();
                const QStringList reference = walked(one, date);
                EXPECT_EQ(card, reference) << where.toStdString() << " up to " << date.toStdString();
                EXPECT_EQ(average, scalar(QStringLiteral("SELECT geyb::numeric(19,4)::text FROM tmp_stock_walk "
                                                         "ORDER BY keyfield DESC LIMIT 1"))
                                       .toString())
                    << where.toStdString() << " up to " << date.toStdString();
                EXPECT_EQ(last, scalar(QStringLiteral("SELECT concat_ws(':', megb, round(geyb, 0), round(mabb, 0)) FROM tmp_stock_walk "
                                                      "ORDER BY keyfield DESC LIMIT 1"))
                                    .toString())
                    << where.toStdString() << " up to " << date.toStdString();
            }
        }
    }
    // Every goods item at once, as the card shows them all.
    const QStringList all = rows(QStringLiteral("SELECT %1 FROM updatekardex(-1111, '1403/01/04', '3') u ORDER BY u.keyfield")
                                     .arg(cardRow("u", "u.keyf")));
    EXPECT_EQ(all, walked(QStringLiteral("NULL"), QStringLiteral("'1403/01/04'")));
    EXPECT_GT(all.size(), 200);
}

// After a save that writes the running columns, a read at the card's last date walks none of
// its rows, however long the card's history.
TEST_F(RunningReads, AReadAfterASaveWalksNoneOfTheHistory)
{
    history(1000, 100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kardex_running_stale WHERE codekala = 7")).toInt(), 0);
    const QString average = scalar(QStringLiteral("SELECT gey::text FROM stock_average_costs(ARRAY[7], '1402/11/01')")).toString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tmp_stock_walk")).toInt(), 0);
    // A sale added by a save: the next read walks from the row before it.
    ASSERT_TRUE(main_.transaction());
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megs, numfk, date1, codanbar) VALUES (7, 's', 1, 2000, '1402/11/01', 1)"));
    exec(QStringLiteral("SELECT kardex_write_running(ARRAY[7])"));
    ASSERT_TRUE(main_.commit());
    exec(QStringLiteral("SELECT * FROM stock_average_costs(ARRAY[7], '1402/11/01')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tmp_stock_walk")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gey::text FROM stock_average_costs(ARRAY[7], '1402/11/01')")).toString(), average);
    // The same sale written by a writer that does not recount: walked from the row before it only.
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megs, numfk, date1, codanbar) VALUES (7, 's', 1, 2001, '1402/11/01', 1)"));
    exec(QStringLiteral("SELECT * FROM stock_average_costs(ARRAY[7], '1402/11/01')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tmp_stock_walk")).toInt(), 1);
}

// Another workstation writes a backdated row without recounting while this one saves: this save's
// write-back waits for the card and walks from before that row, and the reads after it equal the
// whole walk.
TEST_F(RunningReads, AnotherWorkstationsBackdatedRowIsWalkedByTheNextSave)
{
    history(200, 20);
    HeldWork other(db_, [](QSqlDatabase &db, QString *error) {
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[7])"))
                        && q.exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megs, numfk, date1, codanbar) "
                                                 "VALUES (7, 's', 25, 999, '1402/02/15', 1)"));
        if (!ok)
            *error = q.lastError().text();
        return ok;
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    ASSERT_TRUE(main_.transaction());
    exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[7])"));   // waits for the other workstation
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megs, numfk, date1, codanbar) VALUES (7, 's', 1, 1000, '1402/11/05', 1)"));
    exec(QStringLiteral("SELECT kardex_write_running(ARRAY[7])"));
    ASSERT_TRUE(main_.commit());
    other.finish();
    const QStringList stored = rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                                   "FROM kardex_an WHERE codekala = 7 ORDER BY num"));
    const QStringList card = rows(QStringLiteral("SELECT %1 FROM updatekardex(7, '-1111', '3') u ORDER BY u.keyfield")
                                      .arg(cardRow("u", "u.keyf")));
    const QString average = scalar(QStringLiteral("SELECT gey::numeric(19,4)::text FROM stock_average_costs(ARRAY[7], '1402/06/01')"))
                                .toString();
    EXPECT_EQ(card, walked(QStringLiteral("ARRAY[7]"), QStringLiteral("NULL")));
    EXPECT_EQ(stored, rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                          "FROM tmp_stock_walk ORDER BY num")));
    walked(QStringLiteral("ARRAY[7]"), QStringLiteral("'1402/06/01'"));
    EXPECT_EQ(average, scalar(QStringLiteral("SELECT geyb::numeric(19,4)::text FROM tmp_stock_walk ORDER BY keyfield DESC LIMIT 1"))
                           .toString());
}

// Goods never bought: every sale waits for a receipt to be priced. A save that adds another sale
// walks only its own row; a receipt backdated among them prices the waiting sales again; each
// write equals the whole card's walk.
TEST_F(RunningReads, SalesWaitingForAReceiptAreNotWalkedAgainUntilOneComes)
{
    exec(QStringLiteral("INSERT INTO kala (code, name) VALUES (8, 'کالا 8')"));
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megs, numfk, date1, codanbar) "
                        "SELECT 8, 's', 1 + i % 3, i, '1402/' || lpad((1 + i / 20)::text, 2, '0') || '/01', 1 "
                        "FROM generate_series(1, 200) i"));
    const auto write = [&](const QString &row) {
        ASSERT_TRUE(main_.transaction());
        exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[8])"));
        exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, numfk, date1, codanbar) VALUES ") + row);
        exec(QStringLiteral("SELECT kardex_write_running(ARRAY[8])"));
        ASSERT_TRUE(main_.commit());
    };
    const auto stored = [&] {
        return rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                   "FROM kardex_an WHERE codekala = 8 ORDER BY num"));
    };
    const auto whole = [&] {
        exec(QStringLiteral("SELECT stock_cost_walk(ARRAY[8], NULL, NULL, 'u')"));
        return rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                   "FROM tmp_stock_walk ORDER BY num"));
    };
    write(QStringLiteral("(8, 's', 0, 2, NULL, 300, '1402/10/15', 1)"));
    EXPECT_EQ(stored(), whole());
    write(QStringLiteral("(8, 's', 0, 1, NULL, 301, '1402/11/01', 1)"));
    exec(QStringLiteral("DELETE FROM tmp_stock_walk"));
    write(QStringLiteral("(8, 's', 0, 1, NULL, 302, '1402/11/02', 1)"));
    // The write walked the new sale alone: an appended sale, without the general walk.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tmp_stock_walk")).toInt(), 0);
    EXPECT_EQ(stored(), whole());
    // A purchase among the sales: the waiting ones after it are priced from it.
    write(QStringLiteral("(8, 'v', 500, 0, 120, 400, '1402/05/10', 1)"));
    EXPECT_EQ(stored(), whole());
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM kardex_an WHERE codekala = 8 AND geyb > 0")).toInt(), 100);
    write(QStringLiteral("(8, 's', 0, 400, NULL, 303, '1402/11/03', 1), (8, 'v', 10, 0, 90, 401, '1402/11/04', 1)"));
    EXPECT_EQ(stored(), whole());
}

// A card changed only by rows after its last walked row that all go out at the average (sales
// appended, or dated before other sales only) is written back without the general walk; every
// other change goes through it. Either way the stored columns and the rows the write keeps are the
// whole card's walk, and no mark is left.
TEST_F(RunningReads, AppendedSalesAreWrittenAsTheWholeWalkWritesThem)
{
    struct Case {
        const char *name;
        const char *card;     // rows before the write-back, as (va, megv, megs, geyv, numfk, date1)
        const char *change;   // rows of the document saved afterwards
        bool appended;        // written without the general walk
    } cases[] = {
        {"bought, sold within stock", "('v', 10, 0, 100, 1, '1403/01/01'), ('s', 0, 3, NULL, 2, '1403/01/02')",
         "('s', 0, 2, NULL, 9, '1403/01/05'), ('s', 0, 1.25, NULL, 9, '1403/01/05')", true},
        {"sold past the stock", "('v', 2, 0, 333.3333, 1, '1403/01/01')",
         "('s', 0, 1, NULL, 9, '1403/01/03'), ('s', 0, 4, NULL, 9, '1403/01/03'), ('s', 0, 0.5, NULL, 9, '1403/01/04')", true},
        {"never bought", "('s', 0, 1, NULL, 1, '1403/01/01')", "('s', 0, 2, NULL, 9, '1403/01/02')", true},
        {"first row of the card", "", "('s', 0, 2, NULL, 9, '1403/01/02'), ('S', 0, 1, NULL, 9, '1403/01/02')", true},
        {"sold on the last row's date", "('v', 5, 0, 80, 1, '1403/01/02'), ('s', 0, 1, NULL, 2, '1403/01/02')",
         "('s', 0, 1, NULL, 9, '1403/01/02'), ('E', 0, 1, NULL, 9, '1403/01/02')", true},
        {"consignment rows between", "('v', 5, 0, 80, 1, '1403/01/01'), ('1', 3, 0, 50, 2, '1403/01/03')",
         "('s', 0, 2, NULL, 9, '1403/01/04')", true},
        {"backdated among sales", "('v', 5, 0, 80, 1, '1403/01/01'), ('s', 0, 1, NULL, 2, '1403/01/05')",
         "('s', 0, 2, NULL, 9, '1403/01/03')", true},
        {"backdated before a receipt", "('v', 5, 0, 80, 1, '1403/01/01'), ('v', 1, 0, 90, 2, '1403/01/05')",
         "('s', 0, 2, NULL, 9, '1403/01/03')", false},
        {"a receipt in the document", "('v', 5, 0, 80, 1, '1403/01/01')",
         "('s', 0, 9, NULL, 9, '1403/01/04'), ('v', 4, 0, 120, 9, '1403/01/04')", false},
        {"an undated row on the card", "('v', 5, 0, 80, 1, '1403/01/01'), ('s', 0, 1, NULL, 2, NULL)",
         "('s', 0, 2, NULL, 9, '1403/01/04')", false},
    };
    int goods = 300;
    for (const Case &c : cases) {
        ++goods;
        exec(QStringLiteral("INSERT INTO kala (code, name) VALUES (%1, 'کالا')").arg(goods));
        const auto write = [&](const char *rows) {
            ASSERT_TRUE(main_.transaction());
            exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[%1])").arg(goods));
            if (*rows)
                exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, numfk, date1, codanbar) "
                                    "SELECT %1, v.va, v.megv::float8, v.megs::float8, v.geyv::numeric, v.numfk, v.date1::varchar, 1 "
                                    "FROM (VALUES %2) AS v (va, megv, megs, geyv, numfk, date1)")
                         .arg(goods)
                         .arg(QString::fromUtf8(rows)));
            exec(QStringLiteral("DELETE FROM tmp_stock_walk"));
            exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(goods));
            ASSERT_TRUE(main_.commit());
        };
        exec(QStringLiteral("SELECT stock_walk_tables()"));
        write(c.card);
        write(c.change);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) = 0 FROM tmp_stock_walk")).toBool(), c.appended) << c.name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kardex_running_stale WHERE codekala = %1").arg(goods)).toInt(), 0)
            << c.name;
        const QStringList stored = rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                                       "FROM kardex_an WHERE codekala = %1 AND va NOT IN ('1', '2') ORDER BY num")
                                            .arg(goods));
        const QStringList kept = rows(QStringLiteral("SELECT %1 FROM kardex_walk_rows r WHERE r.codekala = %2 "
                                                 "ORDER BY r.date1 NULLS LAST, r.class, r.num")
                                          .arg(cardRow("r", "r.num"))
                                          .arg(goods));
        const QStringList whole = walked(QStringLiteral("ARRAY[%1]").arg(goods), QStringLiteral("NULL"));
        EXPECT_EQ(kept, whole) << c.name;
        EXPECT_EQ(stored, rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                              "FROM tmp_stock_walk ORDER BY num")))
            << c.name;
    }
}

// A sale's rows inserted as the saves insert them, with the running columns of kardex_sale_running:
// where the forecast is the walk's, the insert leaves the card unmarked and keeps the rows itself,
// and the write-back after it walks nothing; elsewhere the card is marked and walked. Either way
// the stored and kept rows are the whole walk's.
TEST_F(RunningReads, SalesInsertedWithTheirForecastAreKeptAsTheWholeWalkKeepsThem)
{
    struct Case {
        const char *name;
        const char *card;        // rows before the sale, as (va, megv, megs, geyv, numfk, date1)
        const char *quantities;  // the sale's lines of the item, in order
        const char *date;
        bool keptRowAfter;       // the card's last row is removed unseen by the triggers, its kept row left
        bool taken;              // the insert keeps the rows itself, the card unmarked
    } cases[] = {
        {"bought, sold within stock", "('v', 10, 0, 100, 1, '1403/01/01'), ('s', 0, 3, NULL, 2, '1403/01/02')", "2, 1.25",
         "1403/01/05", false, true},
        {"sold past the stock", "('v', 2, 0, 333.3333, 1, '1403/01/01')", "1, 4, 0.5", "1403/01/03", false, true},
        {"never bought", "('s', 0, 1, NULL, 1, '1403/01/01')", "2", "1403/01/02", false, true},
        {"first row of the card", "", "2, 1", "1403/01/02", false, true},
        {"on the last row's date", "('v', 5, 0, 80, 1, '1403/01/02'), ('s', 0, 1, NULL, 2, '1403/01/02')", "1, 3",
         "1403/01/02", false, true},
        {"before a receipt", "('v', 5, 0, 80, 1, '1403/01/01'), ('v', 1, 0, 90, 2, '1403/01/05')", "2", "1403/01/03", false,
         false},
        {"a kept row after the card's last", "('v', 5, 0, 80, 1, '1403/01/01'), ('s', 0, 1, NULL, 2, '1403/01/02')", "2",
         "1403/01/04", true, false},
    };
    int goods = 400;
    for (const Case &c : cases) {
        ++goods;
        exec(QStringLiteral("INSERT INTO kala (code, name) VALUES (%1, 'کالا')").arg(goods));
        exec(QStringLiteral("SELECT stock_walk_tables()"));
        ASSERT_TRUE(main_.transaction());
        exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[%1])").arg(goods));
        if (*c.card)
            exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, numfk, date1, codanbar) "
                                "SELECT %1, v.va, v.megv::float8, v.megs::float8, v.geyv::numeric, v.numfk, v.date1::varchar, 1 "
                                "FROM (VALUES %2) AS v (va, megv, megs, geyv, numfk, date1)")
                     .arg(goods)
                     .arg(QString::fromUtf8(c.card)));
        exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(goods));
        ASSERT_TRUE(main_.commit());
        if (c.keptRowAfter) {
            exec(QStringLiteral("SELECT set_config('session_replication_role', 'replica', false)"));
            exec(QStringLiteral("DELETE FROM kardex_an WHERE num = (SELECT max(num) FROM kardex_an WHERE codekala = %1)").arg(goods));
            exec(QStringLiteral("SELECT set_config('session_replication_role', 'origin', false)"));
        }
        ASSERT_TRUE(main_.transaction());
        exec(QStringLiteral("SELECT lock_stock_cards(ARRAY[%1])").arg(goods));
        exec(QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs, "
                            "codanbar, radifkardex, megb, geyb, mabb) "
                            "SELECT 's', 9, 5, %1, '%3', 'x', 0, 0, 0, u.q, 0, 0, 1, u.i, p.megb, p.geyb, p.mabb "
                            "FROM unnest(ARRAY[%2]::float8[]) WITH ORDINALITY AS u(q, i) "
                            "LEFT JOIN kardex_sale_running(ARRAY(SELECT %1 FROM unnest(ARRAY[%2]::float8[])), ARRAY[%2]::float8[], '%3') p "
                            "ON p.i = u.i ORDER BY u.i")
                 .arg(goods)
                 .arg(QString::fromUtf8(c.quantities), QString::fromUtf8(c.date)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) = 0 FROM kardex_running_stale WHERE codekala = %1").arg(goods)).toBool(), c.taken)
            << c.name;
        exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(goods));
        ASSERT_TRUE(main_.commit());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kardex_running_stale WHERE codekala = %1").arg(goods)).toInt(), 0)
            << c.name;
        const QStringList kept = rows(QStringLiteral("SELECT %1 FROM kardex_walk_rows r WHERE r.codekala = %2 "
                                                 "ORDER BY r.date1 NULLS LAST, r.class, r.num")
                                          .arg(cardRow("r", "r.num"))
                                          .arg(goods));
        const QStringList stored = rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                                       "FROM kardex_an WHERE codekala = %1 ORDER BY num")
                                            .arg(goods));
        EXPECT_EQ(kept, walked(QStringLiteral("ARRAY[%1]").arg(goods), QStringLiteral("NULL"))) << c.name;
        EXPECT_EQ(stored, rows(QStringLiteral("SELECT concat_ws(':', num, megb, geyb::numeric(19,4), mabb::numeric(19,4)) "
                                              "FROM tmp_stock_walk ORDER BY num")))
            << c.name;
    }
}
