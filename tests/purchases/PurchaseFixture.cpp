/*
 * Prepares a company database for purchase tests and gives them short helpers that write and read
 * rows directly over the main connection. SetUp empties the purchase tables, then seeds units,
 * warehouses and the account chain that supplier() later depends on, so the helpers are for use
 * after it. invoice() owns the controller through invoice_ and also publishes it in the global
 * kharid_f. A failed ASSERT in a helper leaves only that helper; the calling test goes on unless
 * it checks for fatal failures.
 */
#include "PurchaseFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace kdtest {

void PurchaseTest::SetUp()
{
    CompanyTest::SetUp();
    // A fatal failure in the base setup returns only from that function, so without this check the
    // deletes below would still run.
    if (HasFatalFailure())
        return;
    session().SoftwareType = 0;
    session().FiscalYearReadOnly = false;
    for (const char *table : {"kol", "kardex_an", "list_kharid", "kharid_f", "barcodketab", "kala", "name_mo", "chek",
                              "checkque_daryafti_resid", "checkque_pardakhti_resid", "hazen"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    sql("DELETE FROM vahed");
    sql("INSERT INTO vahed (code, name, type) VALUES (1, 'عدد', 1), (2, 'کیلو', 0)");
    sql("DELETE FROM anbar");
    sql("INSERT INTO anbar (code, name) VALUES (1, 'انبار مرکزی'), (2, 'انبار دوم')");
    // The suppliers' group posts to its own subsidiary account, as the save requires one.
    general = add(Ko{.cod = 9301, .name = QStringLiteral("بدهکاران"), .gko = 1, .noa = "0", .mah = 0});
    // The key returned for the general account goes in here, and this one's key goes into the
    // person group and the allowed detail group, so the order is fixed.
    subsidiary = add(Moe{.coko = general, .como = 1, .sharh = QStringLiteral("فروشندگان")});
    sql("DELETE FROM gsh WHERE code = 1");
    ASSERT_TRUE(add(PersonGroup{.code = 1, .name = QStringLiteral("فروشندگان"), .moe = subsidiary}));
    // Their detail account's group is allowed under it, so a chosen pair is found the person's.
    sql("DELETE FROM taf WHERE code = 960");
    ASSERT_TRUE(add(Taf{.code = 960, .cota = 960, .sharh = QStringLiteral("فروشندگان"), .como = 1, .codgtaf = 96, .va = 1}));
    ASSERT_TRUE(allowDetailGroup(subsidiary, 96));
    // Clears flags left by earlier setup, so that just the ones listed next are on.
    CurrentUserFlags.fill('0');
    // Save, print, new, review, delete, barcode box, date, payment documents, cash.
    setFlags({23, 24, 25, 26, 27, 151, 259, 311, 312});
}

void PurchaseTest::TearDown()
{
    invoice_.reset();
    CompanyTest::TearDown();
}

Tkharid_f &PurchaseTest::invoice(int showTest)
{
    // Frees the old controller before the new one is constructed, so the two never overlap; a
    // reference from an earlier call is invalid from here on.
    invoice_.reset();
    invoice_ = std::make_unique<Tkharid_f>();
    kharid_f = invoice_.get();
    invoice_->show_test = showTest;
    invoice_->ShowProc();
    return *invoice_;
}

void PurchaseTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = mainConnection();
    QString error;
    ASSERT_TRUE(SqlRun::exec(db, statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
}

void PurchaseTest::ddl(const QString &statement)
{
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
}

QVariant PurchaseTest::value(const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = mainConnection();
    return SqlRun::scalar(db, statement, values);
}

void PurchaseTest::line(const PurchaseLineSpec &l) { ASSERT_TRUE(purchaseLine(mainConnection(), l)); }

void PurchaseTest::goods(const PurchaseGoods &g)
{
    More row = g.more;
    row.insert("code", g.code);
    row.insert("name", g.name);
    // Only v1 keeps a value given in more; the other keys set here overwrite it.
    row.insert("v1", row.value("v1", 1));
    row.insert("geyk", g.geyk.value.toString());
    row.insert("geyck", g.geyck.value.toString());
    row.insert("dartakhk", g.dartakhk);
    row.insert("active", 1);
    row.insert("gcod", 1);
    ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("kala"), row));
    if (!g.barcode.isEmpty())
        sql("INSERT INTO barcodketab (barcod, codkala, codeshakhs) VALUES (?, ?, 0)", {g.barcode, g.code});
}

void PurchaseTest::supplier(int code, const QString &name)
{
    // Group 1 and detail account 960 are the rows SetUp seeded.
    ASSERT_TRUE(add(Person{.code = code, .name = name, .fname = QStringLiteral("آقای"), .gcod = 1, .more = {{"codetaf", 960}}}));
}

void PurchaseTest::stored(int numkh, int codename, const QString &date)
{
    sql("INSERT INTO list_kharid (numkh, codename, date1) VALUES (?, ?, ?)", {numkh, codename, date});
}

QStringList PurchaseTest::lines()
{
    QSqlQuery q(mainConnection());
    // Numeric columns arrive as text, so money is not rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(QStringLiteral("SELECT id, kalacode, meg, mabkol, khales FROM tmp_khariddtl ORDER BY id"));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toDouble())
                   .arg(SqlValues::moneyOrZero(q.value(3)).toString(), SqlValues::moneyOrZero(q.value(4)).toString());
    return out;
}

}
