// Production at sale through the classic invoice's save: the run, its stock rows and lines, the
// wage person's balance, re-saves that keep, add and drop runs, a failure after production, the
// delete, and two workstations saving producing invoices at once.
#include "SavedInvoiceFixture.h"
#include "core/db/Postings.h"
#include "production/RunStorage.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace {

// The product and the formula share the number 4 but live in different tables, kala and tol.
// Several queries below spell 3, 4 and 11 out as literals, so a changed constant has to be changed
// there as well.
constexpr int kMaterial = 3, kProduct = 4, kWorker = 11, kFormula = 4;

// One unit of the product takes 2 of the material at an average of 1,000 and a wage of 500, so it
// costs 2,500. The amounts expected in the tests follow from this.
class ProductionAtSale : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would go on without its database.
        if (HasFatalFailure())
            return;
        editingUser();
        // Emptied so that the tests can count whole tables without filtering. A table name cannot
        // be a bound value, hence the text substitution.
        for (const char *table : {"tol", "ktol", "ktol_sh", "tole", "kartex", "event"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        goods({.code = kMaterial, .name = QStringLiteral("ماده الف"), .gey = "1000"});
        goods({.code = kProduct, .name = QStringLiteral("محصول"), .gey = "5000"});
        person(kWorker, QStringLiteral("کارگر"));
        // A averages 1,000: 20 bought at 900 and 20 at 1,100.
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = kMaterial, .codanbar = 2, .megv = 20, .geyv = "900", .mabv = "18000",
                              .numfk = 901, .date1 = "1403/01/02"}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = kMaterial, .codanbar = 2, .megv = 20, .geyv = "1100", .mabv = "22000",
                              .numfk = 902, .date1 = "1403/01/03"}));
        // 20 + 20 from the two purchases. The tests read production and sales as the distance from
        // this 40.
        sql("UPDATE kala SET mogod = 40 WHERE code = ?", {kMaterial});
        sql("INSERT INTO tol (code, codk, sharh) VALUES (?, ?, 'فرمول')", {kFormula, kProduct});
        // 2 of the material per unit, taken from store 2, while the invoice lines sell the product
        // from store 1.
        sql("INSERT INTO ktol (codt, codk, meg, numanbar) VALUES (?, ?, 2, 2)", {kFormula, kMaterial});
        // The wage is per unit produced: a run of 3 credits the worker 1,500.
        sql("INSERT INTO ktol_sh (codt, codeshakhs, price, sharh) VALUES (?, ?, 500, 'مونتاژ')", {kFormula, kWorker});
    }

    // A producing line of `meg` units of the product.
    void producing(int id, double meg)
    {
        line({.id = id, .kalacode = kProduct, .comment = QStringLiteral("محصول"), .meg = meg, .gey = "5000", .anbar = 1});
        // The formula's code in tolidsanad is what makes the line a producing one. It is an
        // update, so the row has to be inserted first.
        sql("UPDATE tmp_factordtl SET tolidsanad = ? WHERE id = ?", {kFormula, id});
    }
    int saved(Tfactor &f)
    {
        // No answers are prepared, since a good save shows no box. Texts that do appear end up in
        // the failure message.
        MessageAnswers none;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
        return f.numfactor.toInt();
    }
    // One workstation's re-save of a stored invoice, as the save runs it: the cards locked, the
    // procedure, production at sale for its producing lines.
    struct Station {
        int number = 0;
        int goods = 0;
        double quantity = 0;
        bool produces = false;
        int other = 0;   // a second line of these goods, one unit, not produced
    };
    // Each station saves its invoice again `rounds` times, all starting together; their failures.
    QStringList saveAtOnce(const std::vector<Station> &stations, int rounds)
    {
        // Read here and handed over as text: a Qt connection may be used only in the thread that
        // made it. For the same reason the threads clone by connection name.
        const QString path = value("SELECT current_setting('search_path')").toString();
        const QString main = mainConnection().connectionName();
        std::atomic<int> ready = 0;
        // Sized before the threads start, so each writes only its own element and no lock is
        // needed.
        std::vector<QString> failures(stations.size());
        std::vector<std::thread> threads;
        // The index is captured by value because it changes while the threads start. The rest is
        // captured by reference, which holds because the threads are joined before this function
        // returns.
        for (size_t s = 0; s < stations.size(); ++s)
            threads.emplace_back([&, s] {
                const Station &st = stations[s];
                const QString name = QStringLiteral("production_station_%1").arg(s);
                {
                    // The handle and its query live in this inner block, so both are gone when
                    // removeDatabase runs. Qt warns and leaves the queries unusable if a
                    // connection is removed while still in use.
                    QSqlDatabase db = QSqlDatabase::cloneDatabase(main, name);
                    if (db.open()) {
                        // Comes before the inserts, which need this connection's own working
                        // tables.
                        saleWorkstation(db, path);
                        QSqlQuery q(db);
                        q.exec(QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode, comment, tolidsanad) "
                                              "VALUES (1, 1, %1, %2, 5000, %3, 1, '', %4)")
                                   .arg(st.goods)
                                   .arg(st.quantity)
                                   .arg(st.quantity * 5000)
                                   .arg(st.produces ? kFormula : 0));
                        if (st.other > 0)
                            q.exec(QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode, comment) "
                                                  "VALUES (2, 1, %1, 1, 5000, 5000, 1, '')").arg(st.other));
                        InvoicePosting::SaveCall call;
                        // The old and the new number are equal, so this is a re-save of the stored
                        // invoice and not a new one.
                        call.oldNumFact = call.numFact = QString::number(st.number);
                        call.codeName = 5;
                        call.date1 = QString::fromLatin1(kDate);
                        // Has to agree with the lines inserted above: 3 units give 15,000; one
                        // unit with a second line gives 5,000 + 5,000 = 10,000.
                        call.mabkol = Money::fromWhole(qint64(st.quantity * 5000) + (st.other > 0 ? 5000 : 0));
                        // Raised after connecting and filling the working table, so that the saves
                        // themselves overlap and not the preparation.
                        ++ready;
                        while (ready < int(stations.size()))
                            std::this_thread::yield();
                        // Stops at the station's first failure, which keeps the text that explains
                        // it.
                        for (int round = 0; round < rounds && failures[s].isEmpty(); ++round) {
                            q.exec(QStringLiteral("BEGIN"));
                            Postings::Scope scope(db);
                            QString error;
                            RunStorage::SaleRuns runs(db, scope, st.number, st.number, QString::fromLatin1(kDate), 0);
                            // Locked before the procedure writes anything. Taken later, a card
                            // could be wanted by one station while another holds it and waits for
                            // the first.
                            bool ok = InvoicePosting::lockCards(db, st.number, &error);
                            if (ok) {
                                const InvoicePosting::Outcome out = InvoicePosting::save(db, call);
                                // Either text being filled counts as a failure, whether it came
                                // from the server or from the save's own checks.
                                error = out.serverError + out.error;
                                ok = error.isEmpty();
                            }
                            // Each step runs only if the one before succeeded. A station that does
                            // not produce skips produce but still goes through begin and finish.
                            // The scope is committed before the SQL COMMIT, so its work belongs to
                            // the same transaction.
                            ok = ok && runs.begin(&error) && (!st.produces || runs.produce(kFormula, st.goods, st.quantity, 1, &error) > 0)
                                 && runs.finish(&error) && scope.commit(&error) && q.exec(QStringLiteral("COMMIT"));
                            if (!ok) {
                                scope.rollback();
                                // When no step filled the error, as with a failed COMMIT, the
                                // query's own error is used.
                                failures[s] = (error.isEmpty() ? q.lastError().text() : error);
                                q.exec(QStringLiteral("ROLLBACK"));
                            }
                        }
                    } else {
                        failures[s] = db.lastError().text();
                    }
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
        // Joining also makes the threads' writes to failures visible here, so the list is read
        // only afterwards.
        for (std::thread &t : threads)
            t.join();
        QStringList out;
        for (const QString &f : failures)
            if (!f.isEmpty())
                out << f;
        return out;
    }
    // The va column of tole holds the invoice's number. Codes come lowest first, and an invoice
    // without runs gives an empty text.
    QString runs(int n) { return value("SELECT string_agg(code::text, ',' ORDER BY code) FROM tole WHERE va = ?", {n}).toString(); }
    // Everything production writes, as one comparable text.
    QString produced()
    {
        // The COALESCE and the cast make a missing balance and a zero one read alike, so the state
        // before a first run can equal the state after its removal. Stock is listed for all goods,
        // not just the two used here.
        return value("SELECT concat_ws('|', (SELECT string_agg(concat_ws(':', code, va, tedad, gey), ',' ORDER BY code) FROM tole), "
                     "(SELECT count(*) FROM kardex_an WHERE va IN ('T', 't')), (SELECT count(*) FROM kol WHERE va = 'T'), "
                     "(SELECT string_agg(code || ':' || COALESCE(mogod, 0), ',' ORDER BY code) FROM kala), "
                     "(SELECT COALESCE(sumbes, 0)::numeric(19,4) FROM name_mo WHERE code = 11))")
            .toString();
    }
};

}

// The material costs 3 × 2 × 1,000 = 6,000 and the wage 3 × 500 = 1,500. Together that is 7,500,
// or 2,500 a unit.
TEST_F(ProductionAtSale, ALineOfThreeProducesItsRunWithTheInvoice)
{
    Tfactor &f = headerOnly();
    producing(1, 3);
    const int n = saved(f);
    // No row reads as 0, which the next assertion stops before the number is used.
    const int run = value("SELECT code FROM tole WHERE va = ?", {n}).toInt();
    ASSERT_GT(run, 0);
    EXPECT_EQ(f.codetolid_, QString::number(run));
    EXPECT_EQ(value("SELECT concat_ws(':', date1, codk, tedad, gey, sharh) FROM tole WHERE code = ?", {run}).toString(),
              QStringLiteral("1403/02/01:4:3:2500.0000:ثبت شده در فاکتور فروش %1").arg(n));
    // T is the product coming in, t the material going out. Sorting by ascii puts T (84) before t
    // (116) whatever the database's collation.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', va, codekala, codename, megv, geyv, mabv, megs, geys, mabs, codanbar), ' ' "
                    "ORDER BY ascii(va)) FROM kardex_an WHERE va IN ('T', 't') AND numfk = ?",
                    {run})
                  .toString(),
              "T:4:-11:3:2500.0000:7500.0000:0:0.0000:0.0000:1 t:3:-11:0:0.0000:0.0000:6:1000.0000:6000.0000:2");
    // The product's debit is the material's credit and the wage.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', noa, codkol, cod_n, mah, bed, bes), ' ' ORDER BY num_kol) FROM kol "
                    "WHERE va = 'T' AND n_sanad = ?",
                    {run})
                  .toString(),
              "k:4:-11:~:7500.0000:0.0000 k:3:-11:~:0.0000:6000.0000 m:11:-11:~:0.0000:1500.0000");
    EXPECT_EQ(value("SELECT sharh FROM kol WHERE va = 'T' AND noa = 'm' AND n_sanad = ?", {run}).toString(),
              QStringLiteral("توليد %1_مونتاژ").arg(run));
    // The worker's stored balance holds the wage; the buyer's only the sale.
    EXPECT_EQ(value("SELECT concat_ws(':', sumbed, sumbes) FROM name_mo WHERE code = 11").toString(), "0.0000:1500.0000");
    // 3 units at the selling price of 5,000; the cost of production does not touch the buyer.
    EXPECT_EQ(value("SELECT concat_ws(':', sumbed, sumbes) FROM name_mo WHERE code = 5").toString(), "15000.0000:0.0000");
    // Produced 3 and sold 3; six of A gone.
    EXPECT_EQ(value("SELECT string_agg(code || ':' || mogod, ',' ORDER BY code) FROM kala WHERE code IN (3, 4)").toString(), "3:34,4:0");
}

TEST_F(ProductionAtSale, ResavesKeepAddAndDropRuns)
{
    Tfactor &f = headerOnly();
    producing(1, 3);
    const int n = saved(f);
    const QString first = runs(n);
    // Saved again as it is: the same run.
    saved(f);
    EXPECT_EQ(runs(n), first);
    // One T row and one t row. A second run made by the re-save would show as 4.
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va IN ('T', 't')").toInt(), 2);
    // Two producing lines: the first keeps its run, the second gets one of its own.
    producing(2, 1);
    saved(f);
    const QStringList two = runs(n).split(QLatin1Char(','));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.first(), first);
    EXPECT_EQ(f.codetolid_, two.join(QLatin1Char(',')));
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va = 't' AND numfk = ?", {two.last().toInt()}).toInt(), 1);
    // (3 + 1) units × 500.
    EXPECT_EQ(value("SELECT COALESCE(sumbes, 0)::numeric(19,4) FROM name_mo WHERE code = 11").toString(), "2000.0000");
    // One producing line fewer: the run left over goes with its rows.
    sql("DELETE FROM tmp_factordtl WHERE id = 1");
    saved(f);
    // The deleted line was the one that made the first run, yet that run stays: the remaining line
    // takes over the lowest run and the later one is dropped. Runs are therefore not tied to a
    // line's id.
    EXPECT_EQ(runs(n), first);
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va IN ('T', 't')").toInt(), 2);
    // One posting each for the product, the material and the wage.
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'T'").toInt(), 3);
    // The kept run is rewritten to the remaining line's quantity, 1 instead of 3, so the wage
    // falls to 500 and the material used to 2.
    EXPECT_EQ(value("SELECT tedad FROM tole WHERE va = ?", {n}).toDouble(), 1);
    EXPECT_EQ(value("SELECT COALESCE(sumbes, 0)::numeric(19,4) FROM name_mo WHERE code = 11").toString(), "500.0000");
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 3").toDouble(), 38);
}

TEST_F(ProductionAtSale, AFailureAfterProductionLeavesNoRunAndTheDeleteRemovesThem)
{
    Tfactor &f = headerOnly();
    producing(1, 3);
    // Taken before the first save; both the failed save and the later delete have to come back to
    // exactly this text.
    const QString nothing = produced();
    QSqlQuery ddl(mainConnection());
    ASSERT_TRUE(ddl.exec("CREATE FUNCTION pg_temp.refuse_balance() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'balance refused'; END $$"));
    // Refuses the update of a balance, a write that comes after the run has been made, so the save
    // fails with production already done.
    ASSERT_TRUE(ddl.exec("CREATE TRIGGER refuse_balance BEFORE UPDATE OF sumbed, sumbes ON name_mo FOR EACH ROW "
                         "EXECUTE FUNCTION pg_temp.refuse_balance()"));
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_fact());
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("balance refused")));
    }
    EXPECT_EQ(produced(), nothing);
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    // The trigger sits on the real table and would refuse the next save too.
    ASSERT_TRUE(ddl.exec("DROP TRIGGER refuse_balance ON name_mo"));

    const int n = saved(f);
    ASSERT_FALSE(runs(n).isEmpty());
    {
        MessageAnswers answers({1});
        // The reason typed for the delete, followed by the click that starts it.
        answers.pushText(QStringLiteral("اشتباه"));
        f.Button1Click();
    }
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    EXPECT_EQ(produced(), nothing);
}

// While a delete removes an invoice's runs, their material's card is held: another workstation
// selling the material waits for it.
TEST_F(ProductionAtSale, TheDeleteHoldsTheCardsOfItsRunsMaterials)
{
    Tfactor &f = headerOnly();
    producing(1, 3);
    const int n = saved(f);
    ASSERT_FALSE(runs(n).isEmpty());
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // Left open on purpose: the card locks last until the transaction ends, so the other
    // connection has to look before the ROLLBACK.
    ASSERT_TRUE(q.exec("BEGIN"));
    const InvoicePosting::Outcome out = InvoicePosting::remove(db, 0, n, QStringLiteral("خریدار"), QStringLiteral("کاربر"),
                                                               QStringLiteral("اشتباه"), QString::fromLatin1(kDate));
    EXPECT_TRUE(out.ran) << out.serverError.toStdString();
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db.connectionName(), QStringLiteral("delete_other"));
        ASSERT_TRUE(other.open());
        QSqlQuery o(other);
        // The try form answers false at once instead of waiting, so a held card shows as a result
        // and not as a hang. The second key is the goods' code.
        ASSERT_TRUE(o.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(73020, %1)").arg(kMaterial)) && o.next());
        EXPECT_FALSE(o.value(0).toBool());
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("delete_other"));
    ASSERT_TRUE(q.exec("ROLLBACK"));
    // The rollback undoes the delete, so the runs are there again.
    EXPECT_FALSE(runs(n).isEmpty());
}

// Two workstations save producing invoices at the same moment: each keeps its own run, and no
// save takes over the other's.
TEST_F(ProductionAtSale, TwoWorkstationsEachKeepTheirOwnRuns)
{
    Tfactor &f = headerOnly();
    producing(1, 3);
    const int first = saved(f);
    Tfactor &g = headerOnly();
    producing(1, 2);
    const int second = saved(g);
    const QString firstRun = runs(first), secondRun = runs(second);
    ASSERT_NE(firstRun, secondRun);

    // The quantities are those already stored, so three rounds have to leave every figure as it
    // was.
    const QStringList failures = saveAtOnce({{first, kProduct, 3, true}, {second, kProduct, 2, true}}, 3);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(runs(first), firstRun);
    EXPECT_EQ(runs(second), secondRun);
    EXPECT_EQ(value("SELECT count(*) FROM tole").toInt(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM tole WHERE va = -100").toInt(), 0);
    // 2 of the material per unit: 3 units take 6 and 2 units take 4, which leaves 30 of the 40.
    EXPECT_EQ(value("SELECT string_agg(numfk || ':' || megs, ',' ORDER BY numfk) FROM kardex_an WHERE va = 't'").toString(),
              QStringLiteral("%1:6,%2:4").arg(firstRun, secondRun));
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 3").toDouble(), 30);
}

// One workstation produces the product from the material while another sells the material and
// the product: the producing save takes the material's card with its own goods' before its procedure
// writes, so neither waits for the other in a cycle.
TEST_F(ProductionAtSale, AProducingSaveAndASaleOfItsMaterialNeverDeadlock)
{
    Tfactor &f = headerOnly();
    producing(1, 1);
    const int producer = saved(f);
    Tfactor &g = headerOnly();
    line({.id = 1, .kalacode = kMaterial, .comment = QStringLiteral("ماده الف"), .meg = 1, .gey = "5000", .anbar = 1});
    line({.id = 2, .kalacode = kProduct, .comment = QStringLiteral("محصول"), .meg = 1, .gey = "5000", .anbar = 1});
    const int seller = saved(g);
    // Both stations need the cards of goods 3 and 4: the producer sells 4 and uses up 3, the
    // seller has a line of each. Ten rounds give the two saves many chances to meet.
    const QStringList failures = saveAtOnce({{producer, kProduct, 1, true}, {seller, kMaterial, 1, false, kProduct}}, 10);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // 40, less 2 for the run and 1 sold.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 3").toDouble(), 37);
    // Ten re-saves keep the one run and do not add to it.
    EXPECT_EQ(value("SELECT count(*) FROM tole").toInt(), 1);
}
