/*
 * Puts a company database into a known state for invoice tests and gives them short calls to seed
 * it. SetUp empties the tables first, then adds two units, two warehouses and a fixed set of user
 * flags. The seeding calls work on the main connection and assert inside: a failure marks the test
 * as failed but leaves only the helper, so the calling test runs on. The fixture owns a single
 * invoice controller, which the next call of invoice() replaces and TearDown frees.
 */
#include "InvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "sales/lines/list_kala.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdtest {

void InvoiceTest::SetUp()
{
    CompanyTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // deletes below would still run.
    if (HasFatalFailure())
        return;
    session().SoftwareType = 0;
    TradeMenuCode = 1;
    for (const char *table : {"kol", "kardex_an", "fact", "del_fac", "tbl_master", "barcodketab", "barcode_format",
                              "kala", "name_mo", "detailtbl", "chek", "checkque_daryafti_resid"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    sql("DELETE FROM vahed");
    EXPECT_TRUE(add(Unit{.code = 1, .name = "عدد", .type = 1}));
    EXPECT_TRUE(add(Unit{.code = 2, .name = "کیلو", .type = 0}));
    sql("DELETE FROM anbar");
    EXPECT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
    EXPECT_TRUE(add(Warehouse{.code = 2, .name = "انبار دوم"}));
    // Clearing comes before setting, so no flag of an earlier test stays on.
    CurrentUserFlags.fill('0');
    // Save, print, new, review, barcode box, balance, date.
    setFlags({17, 18, 19, 20, 138, 200, 255, 309, 310});
    // Selling below the stock is allowed unless a case says otherwise.
    setFlag(144, true);
}

void InvoiceTest::TearDown()
{
    // The controller goes first, while the company it was made in is still up.
    invoice_.reset();
    CompanyTest::TearDown();
}

// A reference from an earlier call dangles after the next one. The explicit reset matters:
// assigning alone would build the new controller while the old one is still alive. The factor
// pointer follows the new one.
Tfactor &InvoiceTest::invoice()
{
    invoice_.reset();
    invoice_ = std::make_unique<Tfactor>();
    invoice_->FactorCallerCode = 1;
    factor = invoice_.get();
    return *invoice_;
}

void InvoiceTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = mainConnection();
    QString error;
    ASSERT_TRUE(SqlRun::exec(db, statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
}

void InvoiceTest::ddl(const QString &statement)
{
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant InvoiceTest::value(const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = mainConnection();
    return SqlRun::scalar(db, statement, values);
}

void InvoiceTest::line(const LineSpec &l)
{
    ASSERT_TRUE(invoiceLine(mainConnection(), l));
}

void InvoiceTest::goods(const GoodsRow &g)
{
    More row = g.more;
    row.insert("code", g.code);
    row.insert("name", g.name);
    row.insert("v1", g.unit);
    row.insert("gey", g.gey.value.toString());
    row.insert("geyk", g.geyk.value.toString());
    row.insert("active", 1);
    row.insert("gcod", 1);
    ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("kala"), row));
    if (!g.barcode.isEmpty())
        sql("INSERT INTO barcodketab (barcod, codkala, codeshakhs) VALUES (?, ?, 0)", {g.barcode, g.code});
}

void InvoiceTest::person(int code, const QString &name, int gcod, const More &more)
{
    ASSERT_TRUE(add(Person{.code = code, .name = name, .fname = QStringLiteral("آقای"), .gcod = gcod, .more = more}));
}

void InvoiceTest::stored(int numfact, int codename, const QString &date)
{
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO fact (numfact, codename, date1) VALUES (?, ?, ?)", {numfact, codename, date});
}

void InvoiceTest::freshLineEditor()
{
    delete list_kala;
    // No controller exists when a test has not called invoice() yet; then there is nothing
    // remembered to clear.
    if (factor) {
        factor->LastLineGoodsCode.clear();
        factor->PriceListBuyer.clear();
    }
    session().FiscalYearReadOnly = false;
}

void InvoiceTest::stock(int goods, int warehouse, double quantity)
{
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = goods, .codanbar = warehouse, .megv = quantity, .numfk = 900,
                          .date1 = "1403/01/01"}));
}

}
