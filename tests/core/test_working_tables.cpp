// Working tables on the main connection, and the ledger and stock builders of the tests.
#include "core/db/Connections.h"
#include "core/db/WorkingTable.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QSqlQuery>
#include <QThread>

using namespace kdtest;

namespace {

// A statement that fails and one that returns no row both give an invalid QVariant, which reads as
// 0 through toInt() and as null through isNull().
QVariant firstValue(const QString &sql)
{
    QSqlQuery q(mainConnection());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

class WorkingTables : public CompanyTest {};

}

TEST_F(WorkingTables, RemadeInAnotherShapeAndReadByAFunctionOnTheConnection)
{
    QSqlQuery q(mainConnection());
    // PostgreSQL does not look up the tables named in a plpgsql body until it runs, so the
    // function can be made before tmp_factordtl exists. The unqualified name then finds the
    // temporary table of the session that calls it.
    ASSERT_TRUE(q.exec("CREATE FUNCTION kdt_lines() RETURNS bigint LANGUAGE plpgsql AS "
                       "$$BEGIN RETURN (SELECT count(*) FROM tmp_factordtl); END$$"));
    WorkingTable lines("FactorDTL");
    EXPECT_EQ(lines.table(), "tmp_factordtl");
    ASSERT_TRUE(lines.create("codekala integer, meg double precision"));
    // By hand: the working table made just above has only these two columns.
    ASSERT_TRUE(q.exec("INSERT INTO tmp_factordtl VALUES (7, 2), (8, 1)"));
    EXPECT_EQ(firstValue("SELECT kdt_lines()").toInt(), 2);

    // Made again in another shape: the old rows and columns are gone.
    ASSERT_TRUE(lines.createAs("SELECT code, name FROM kala WITH NO DATA"));
    // WITH NO DATA copies the columns alone, so the count falls from 2 to 0, read by the function
    // that was made before either table.
    EXPECT_EQ(firstValue("SELECT kdt_lines()").toInt(), 0);
    ASSERT_TRUE(add(Goods{.code = 7, .name = "دوغ"}));
    // The 5 is bound to the placeholder: goods 7 passes code > 5 and becomes the one row.
    ASSERT_TRUE(lines.insert("SELECT code, name FROM kala WHERE code > ?", {5}));
    EXPECT_EQ(firstValue("SELECT kdt_lines()").toInt(), 1);
    EXPECT_TRUE(q.exec("SELECT name FROM tmp_factordtl"));
    EXPECT_FALSE(q.exec("SELECT meg FROM tmp_factordtl"));
}

TEST_F(WorkingTables, DroppedWithTheirOwnerAndNeverOnAPermanentTable)
{
    {
        WorkingTable t("Owned");
        ASSERT_TRUE(t.create("a integer"));
        EXPECT_TRUE(t.exists());
    }
    // to_regclass gives null for an unknown name instead of an error, and pg_temp limits the
    // lookup to this session's temporary tables.
    EXPECT_TRUE(firstValue("SELECT to_regclass('pg_temp.tmp_owned')").isNull());

    // A permanent table of the same name survives a working table's drop.
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("CREATE TABLE tmp_shared (a integer)"));
    WorkingTable shared("Shared");
    EXPECT_TRUE(shared.drop());
    EXPECT_FALSE(firstValue("SELECT to_regclass('tmp_shared')").isNull());
}

TEST_F(WorkingTables, NamesAreCheckedAndWorkerThreadsRefused)
{
    // A refused name leaves table() empty and create() failing. A leading digit is refused too,
    // although the tmp_ prefix would stand before it.
    for (const char *name : {"a; DROP TABLE kol", "x y", "", "1abc", "quote\"d"}) {
        SCOPED_TRACE(name);
        WorkingTable t(name);
        EXPECT_TRUE(t.table().isEmpty());
        EXPECT_FALSE(t.create("a integer"));
    }
    // Starts true so that only a refused create() in the worker can make it false. The lambda
    // writes it by reference, so it is read only after wait().
    bool made = true;
    QThread *worker = QThread::create([&made] {
        WorkingTable t("FromWorker");
        made = t.create("a integer");
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(made);
    EXPECT_TRUE(firstValue("SELECT to_regclass('pg_temp.tmp_fromworker')").isNull());
}

TEST_F(WorkingTables, BuildersWriteADocumentInALineEachAndRefuseAnUnbalancedOne)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي", .fname = "علي"}));
    // bed is 1500 and bes is 1000 + 500.25 = 1500.25, so the document is off by 0.25 and needs
    // Balance::Unchecked to be written.
    ASSERT_TRUE(document("f", 101, "1402/01/05", {Kol{.noa = "m", .codkol = 5, .bed = "1500"},
                                                  Kol{.noa = "s", .codkol = 1, .bes = "1000"},
                                                  Kol{.noa = "d", .codkol = 2, .bes = "500.25", .more = {{"bag", "0.25"}}}},
                         Balance::Unchecked));
    EXPECT_EQ(firstValue("SELECT count(*) || ':' || sum(bed) || ':' || sum(bes) FROM kol WHERE va = 'f' AND n_sanad = 101 "
                  "AND date1 = '1402/01/05'").toString(),
              "3:1500.0000:1500.2500");

    // Told nothing, the builder refuses the same document: nothing is written.
    EXPECT_FALSE(document("f", 102, "1402/01/05", {Kol{.noa = "m", .codkol = 5, .bed = "1500"},
                                                   Kol{.noa = "s", .codkol = 1, .bes = "1000"}}));
    EXPECT_EQ(firstValue("SELECT count(*) FROM kol WHERE n_sanad = 102").toInt(), 0);

    ASSERT_TRUE(add(Warehouse{.code = 3, .name = "مرکزي"}));
    // Without Balance::Unchecked the Kol lines have to agree, here 40 against 40. The Stock line
    // lands in kardex_an under the same va and number.
    ASSERT_TRUE(document("s", 7, "1402/02/01", {Stock{.codekala = 7, .codanbar = 3, .megs = 2, .mabs = "40"},
                                               Kol{.noa = "m", .codkol = 5, .bed = "40"},
                                               Kol{.noa = "s", .codkol = 1, .bes = "40"}}));
    EXPECT_EQ(firstValue("SELECT megs || ':' || mabs || ':' || va || numfk FROM kardex_an WHERE codanbar = 3").toString(),
              "2:40.0000:s7");
    // An identity moved past the codes written by hand.
    EXPECT_GE(firstValue("SELECT nextval(pg_get_serial_sequence('anbar', 'code'))").toInt(), 4);
}
