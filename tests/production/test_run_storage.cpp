// The run writer: a run's rows and costs, storing it again, removing it, the second-unit card of a
// transfer of the same number, four-decimal quantities, materials never bought, the runs it must
// refuse, a shortage, and another workstation selling a material between the editor's check and
// the store.
#include "ProductionFixture.h"
#include "core/db/Postings.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "production/RunStorage.h"
#include "support/HeldWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

class RunStore : public ProductionTest {
protected:
    RunStorage::Run run(double quantity, int formula = 4)
    {
        RunStorage::Run r;
        r.date = QString::fromLatin1(kRunDate);
        r.formula = formula;
        r.quantity = quantity;
        r.quantity2 = quantity;
        r.sharh = QStringLiteral("توليد روز");
        r.productWarehouse = 2;
        QString error;
        EXPECT_TRUE(RunStorage::compute(mainConnection(), r, &error)) << error.toStdString();
        return r;
    }
    int stored(RunStorage::Run &r, bool refuseShortage = false)
    {
        const RunStorage::Outcome out = RunStorage::store(mainConnection(), r, refuseShortage);
        EXPECT_TRUE(out.ok()) << int(out.result) << out.error.toStdString();
        return out.code;
    }
    // Stock columns of goods 1 and 10, their second unit and person 5's stored balance.
    QString figures()
    {
        return text("concat_ws('|', (SELECT string_agg(code || ':' || mogod || ':' || COALESCE(mogod1, 0), ',' ORDER BY code) "
                    "FROM kala WHERE code IN (1, 10)), (SELECT COALESCE(sumbes, 0)::numeric(19,4) || ':' || "
                    "COALESCE(sumbed, 0)::numeric(19,4) FROM name_mo WHERE code = 5))");
    }
};

TEST_F(RunStore, ARunPostsItsCostedRowsOnceHoweverOftenItIsStored)
{
    RunStorage::Run r = run(3);
    ASSERT_EQ(r.materials.size(), 1);
    EXPECT_EQ(r.materials[0].quantity, 6);
    EXPECT_EQ(r.materials[0].unitCost, Money::fromWhole(1000));
    EXPECT_EQ(r.materials[0].amount, Money::fromWhole(6000));
    EXPECT_EQ(r.materials[0].stockBefore, 10);
    EXPECT_EQ(r.materials[0].stockAfter, 4);
    ASSERT_EQ(r.wages.size(), 1);
    EXPECT_EQ(r.wages[0].amount, Money::fromWhole(1500));
    EXPECT_EQ(r.wages[0].comment, QStringLiteral("مونتاژ -  تعداد : 3عدد"));
    EXPECT_EQ(RunStorage::unitCost(r), Money::fromWhole(2500));

    const QString before = figures();
    const int code = stored(r);
    ASSERT_GT(code, 0);
    EXPECT_EQ(text(QStringLiteral("concat_ws(':', date1, codk, tedad, gey, va) FROM tole WHERE code = %1").arg(code)),
              "1403/02/01:4:3:2500.0000:0");
    const QString rows = QStringLiteral("T:10:3:2500.0000:7500.0000:0:0.0000:0.0000:2 t:1:0:0.0000:0.0000:6:1000.0000:6000.0000:1");
    const QString ledger = QStringLiteral("k:10:7500.0000:0.0000 k:1:0.0000:6000.0000 m:5:0.0000:1500.0000");
    EXPECT_EQ(stockRows(code), rows);
    EXPECT_EQ(lines(code), ledger);
    EXPECT_EQ(text(QStringLiteral("string_agg(sharh, '|' ORDER BY num_kol) FROM kol WHERE va = 'T' AND n_sanad = %1").arg(code)),
              QStringLiteral("توليد كالا،شماره %1|توليد كالا شماره %1|توليد %1_مونتاژ -  تعداد : 3عدد").arg(code));
    EXPECT_EQ(text(QStringLiteral("string_agg(concat_ws(':', noesanad, codekala, megv, megs), ' ' ORDER BY noesanad DESC) "
                                  "FROM kartex WHERE numsanad = %1").arg(code)),
              "T:1:0.0000:6.0000 A:10:3.0000:0.0000");
    EXPECT_EQ(figures(), "1:4:-6,10:3:3|1500.0000:0.0000");
    EXPECT_EQ(count("event WHERE eventcode = 78"), 1);

    // Stored again as it is, then with the quantity changed: one row and one line each.
    ASSERT_EQ(stored(r), code);
    EXPECT_EQ(stockRows(code), rows);
    EXPECT_EQ(lines(code), ledger);
    r.quantity = 2;
    ASSERT_TRUE(RunStorage::compute(mainConnection(), r));
    EXPECT_EQ(r.materials[0].stockBefore, 10) << "the run's own consumption counts as on hand";
    ASSERT_EQ(stored(r), code);
    EXPECT_EQ(stockRows(code), "T:10:2:2500.0000:5000.0000:0:0.0000:0.0000:2 t:1:0:0.0000:0.0000:4:1000.0000:4000.0000:1");
    EXPECT_EQ(lines(code), "k:10:5000.0000:0.0000 k:1:0.0000:4000.0000 m:5:0.0000:1000.0000");
    EXPECT_EQ(count(QStringLiteral("kartex WHERE numsanad = %1").arg(code)), 2);
    EXPECT_EQ(count("event WHERE eventcode = 79"), 2);

    // The debits of the run's lines equal its credits.
    EXPECT_EQ(text(QStringLiteral("(sum(bed) - sum(bes))::text FROM kol WHERE va = 'T' AND n_sanad = %1").arg(code)), "0.0000");

    // The material rows as the stored run holds them.
    QList<RunStorage::MaterialRow> loaded;
    ASSERT_TRUE(RunStorage::loadRunMaterials(mainConnection(), code, loaded));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].goods, 1);
    EXPECT_EQ(loaded[0].quantity, 4);
    EXPECT_EQ(loaded[0].quantity2, 4);
    EXPECT_EQ(loaded[0].unitCost, Money::fromWhole(1000));
    EXPECT_EQ(loaded[0].amount, Money::fromWhole(4000));
    EXPECT_EQ(loaded[0].stockBefore, 10);
    EXPECT_EQ(loaded[0].stockAfter, 6);

    // Removed: the stock in both units and the person's balance are what they were.
    ASSERT_TRUE(RunStorage::remove(mainConnection(), code).ok());
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE numfk = %1 AND va IN ('T', 't')").arg(code)), 0);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'T' AND n_sanad = %1").arg(code)), 0);
    EXPECT_EQ(count(QStringLiteral("tole WHERE code = %1").arg(code)), 0);
    EXPECT_EQ(count("event WHERE eventcode = 80"), 1);
}

TEST_F(RunStore, RunTwelveLeavesTheSecondUnitRowsOfTransferTwelve)
{
    sql("SELECT setval(pg_get_serial_sequence('tole', 'code'), 11)");
    sql("INSERT INTO kartex (date1, codekala, megv, megs, numsanad, noesanad) VALUES ('1403/01/05', 1, 0, 2, 12, 'E'), "
        "('1403/01/05', 1, 2, 0, 12, 'e')");
    RunStorage::Run r = run(1);
    ASSERT_EQ(stored(r), 12);
    ASSERT_EQ(stored(r), 12);
    EXPECT_EQ(count("kartex WHERE numsanad = 12"), 4);
    ASSERT_TRUE(RunStorage::remove(mainConnection(), 12).ok());
    EXPECT_EQ(text("string_agg(noesanad, ',' ORDER BY ascii(noesanad)) FROM kartex WHERE numsanad = 12"), "E,e");
}

// What one unit costs and consumes, by formula.
TEST_F(RunStore, QuantitiesAndCostsOfFormulas)
{
    formula(5, 10, {{1, 0.3333, 1}}, {});
    formula(6, 10, {{2, 4, 1}}, {{5, "700", nullptr}});
    formula(7, 10, {{1, 1, 0}, {2, 1, 1}}, {{5, "100.5", "بسته"}});
    const struct {
        int formula;
        double quantity;
        const char *rows;
        const char *unit;
    } cases[] = {
        // 0.3333 a unit three times is 0.9999, at 1,000.
        {5, 3, "t:1:0:0.0000:0.0000:0.9999:1000.0000:999.9000:1", "333.3000"},
        // Never bought: cost 0; the unit costs the wage alone.
        {6, 2, "t:2:0:0.0000:0.0000:8:0.0000:0.0000:1", "700.0000"},
        // A line without a warehouse, a wage with a fraction: (1,000 + 0 + 100.5) ÷ 1.
        {7, 1, "t:1:0:0.0000:0.0000:1:1000.0000:1000.0000:0 t:2:0:0.0000:0.0000:1:0.0000:0.0000:1", "1100.5000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        RunStorage::Run r = run(c.quantity, c.formula);
        const int code = stored(r);
        EXPECT_EQ(stockRows(code).section(QLatin1Char(' '), 1), QString::fromLatin1(c.rows));
        EXPECT_EQ(text(QStringLiteral("gey::text FROM tole WHERE code = %1").arg(code)), QString::fromLatin1(c.unit));
        EXPECT_EQ(text(QStringLiteral("(sum(bed) - sum(bes))::text FROM kol WHERE va = 'T' AND n_sanad = %1").arg(code)), "0.0000");
    }
    // A wage without a text of its own has no description in the editor.
    RunStorage::Run r = run(2, 6);
    EXPECT_TRUE(r.wages[0].comment.isEmpty());
}

// Runs of a sales invoice and runs in an accounting voucher are neither changed nor removed.
TEST_F(RunStore, SoldAndVoucheredRunsAreRefused)
{
    RunStorage::Run sold = run(1);
    const int soldCode = stored(sold);
    RunStorage::Run vouchered = run(1);
    const int voucheredCode = stored(vouchered);
    sql("UPDATE tole SET va = 77 WHERE code = ?", {soldCode});
    sql("UPDATE tole SET numsanad = 9 WHERE code = ?", {voucheredCode});
    const QString rows = stockRows(soldCode) + lines(soldCode) + stockRows(voucheredCode) + lines(voucheredCode);
    const struct {
        int code;
        RunStorage::Result result;
    } cases[] = {{soldCode, RunStorage::Result::Sold}, {voucheredCode, RunStorage::Result::Vouchered}};
    for (const auto &c : cases) {
        RunStorage::Run r = c.code == soldCode ? sold : vouchered;
        r.quantity = 5;
        for (const RunStorage::Outcome &out :
             {RunStorage::store(mainConnection(), r, false), RunStorage::remove(mainConnection(), c.code), RunStorage::editable(mainConnection(), c.code)}) {
            EXPECT_EQ(out.result, c.result);
            EXPECT_EQ(out.invoice, c.result == RunStorage::Result::Sold ? 77 : 0);
            EXPECT_EQ(out.voucher, c.result == RunStorage::Result::Vouchered ? 9 : 0);
        }
    }
    EXPECT_EQ(stockRows(soldCode) + lines(soldCode) + stockRows(voucheredCode) + lines(voucheredCode), rows);
    EXPECT_EQ(RunStorage::remove(mainConnection(), 9999).result, RunStorage::Result::Missing);
}

TEST_F(RunStore, AShortMaterialStopsTheStoreWhenBelowZeroIsRefused)
{
    RunStorage::Run r = run(6);
    EXPECT_EQ(r.materials[0].stockAfter, -2);
    const QString before = figures();
    const RunStorage::Outcome out = RunStorage::store(mainConnection(), r, true);
    EXPECT_EQ(out.result, RunStorage::Result::Short);
    EXPECT_EQ(out.goodsName, QStringLiteral("ماده الف"));
    EXPECT_EQ(count("tole"), 0);
    EXPECT_EQ(count("kardex_an WHERE va IN ('T', 't')") + count("kol") + count("kartex"), 0);
    EXPECT_EQ(figures(), before);
    // Without the refusal the run drives the stock below zero.
    EXPECT_GT(stored(r, false), 0);
    EXPECT_EQ(text("mogod::text FROM kala WHERE code = 1"), "-2");
}

// The editor saw enough of A; another workstation sells five of it before the store: the store
// waits for that sale's card lock, counts it, and refuses.
TEST_F(RunStore, AnotherWorkstationsSaleBetweenTheCheckAndTheStoreIsCounted)
{
    RunStorage::Run r = run(3);
    ASSERT_EQ(r.materials[0].stockAfter, 4);
    HeldWork other(db_, [](QSqlDatabase &db, QString *error) {
        QSqlDatabase d = db;
        return StockValuation::lockCards(d, {1}, error)
            && add(Stock{.va = "s", .codekala = 1, .codanbar = 1, .megs = 5, .numfk = 61, .date1 = "1403/01/20"}, db);
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    const RunStorage::Outcome out = RunStorage::store(mainConnection(), r, true);
    other.finish();
    EXPECT_EQ(out.result, RunStorage::Result::Short);
    EXPECT_EQ(count("tole"), 0);
    // With stock enough after the sale, the store costs the card as the sale left it.
    RunStorage::Run smaller = run(2);
    EXPECT_EQ(smaller.materials[0].stockBefore, 10) << "the goods' stock column is the editor's, not yet recounted";
    ASSERT_GT(stored(smaller, true), 0);
    EXPECT_EQ(smaller.materials[0].stockBefore, 5);
    EXPECT_EQ(smaller.materials[0].stockAfter, 1);
}

// A producing line of quantity 0 at sale writes no run; a line of the sale takes the material's
// cost from the whole card and its warehouse from the formula.
TEST_F(RunStore, ASaleLineOfNothingProducesNothing)
{
    QSqlDatabase db = mainConnection();
    Transaction work(db);
    Postings::Scope scope(db);
    RunStorage::SaleRuns runs(db, scope, 500, 0, QString::fromLatin1(kRunDate));
    QString error;
    ASSERT_TRUE(runs.begin(&error)) << error.toStdString();
    EXPECT_EQ(runs.produce(4, 10, 0, 2, &error), 0);
    const int code = runs.produce(4, 10, 1, 2, &error);
    ASSERT_GT(code, 0) << error.toStdString();
    ASSERT_TRUE(runs.finish(&error));
    EXPECT_EQ(runs.codes(), QString::number(code));
    ASSERT_TRUE(scope.commit(&error) && work.commit()) << error.toStdString();
    EXPECT_EQ(count("tole"), 1);
    EXPECT_EQ(stockRows(code), "T:10:1:2500.0000:2500.0000:0:0.0000:0.0000:2 t:1:0:0.0000:0.0000:2:1000.0000:2000.0000:1");
    EXPECT_EQ(text(QStringLiteral("concat_ws(':', va, gey) FROM tole WHERE code = %1").arg(code)), "500:2500.0000");
}
