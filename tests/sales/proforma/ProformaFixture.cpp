/*
 * Prepares known people, goods and an empty set of proforma tables, and gives proforma tests short
 * ways to fill and save one. A test calls form() first, since work() and saveNew() act on the form
 * it creates. Lines are written straight into the working table and then recalculated, while
 * saving goes through the form's own handlers. The write hook of ProformaStore is static, so it is
 * cleared both before and after a test.
 */
#include "ProformaFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "sales/proforma/Registration.h"

#include <QSqlQuery>

namespace kdtest {

void ProformaTest::SetUp()
{
    InvoiceTest::SetUp();
    if (HasFatalFailure())
        return;
    for (const char *table : {"l_pishf", "pishf", "pishf_ezafatsatri", "visitors", "l_dar", "hazen", "dar", "par", "facto"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // Only the two kinds that defaults() writes are removed, so other ledger rows stay.
    sql("DELETE FROM kol WHERE va IN ('خ', 'ض')");
    // With false as the last argument the next value is 1 itself, so proforma codes start at 1 in
    // each test.
    sql("SELECT setval(pg_get_serial_sequence('l_pishf', 'codlp'), 1, false)");
    person(10, "رضايي");
    person(11, "احمدي", 1, {{"l_gey", 3}});
    person(12, "کريمي");
    goods({.code = 7, .name = "پيچ", .gey = 1000, .geyk = 800,
           .more = {{"maliat", 1}, {"geycf", 1100}, {"gey3", 1200}, {"gey4", 1300}, {"gey5", 1400}, {"darsad3", 5}}});
    goods({.code = 8, .name = "مهره", .gey = 500, .geyk = 400, .barcode = "6260001"});
    // New, edit, delete, the second number; the rest a case turns on.
    setFlags({333, 334, 335, 744});
    registerProformaSubViews();
    ProformaStore::beforeWrite = nullptr;
}

void ProformaTest::TearDown()
{
    ProformaStore::beforeWrite = nullptr;
    // The form is destroyed while the base fixture is still up, as TearDown of the base comes
    // after it.
    form_.reset();
    InvoiceTest::TearDown();
}

Tpishfa &ProformaTest::form(int kind)
{
    // Destroys the old form before the new one is built, so that two never exist together.
    form_.reset();
    form_ = std::make_unique<Tpishfa>();
    form_->TabControl1 = kind;
    form_->FormShow();
    return *form_;
}

void ProformaTest::work(std::initializer_list<WorkLine> lines)
{
    for (const WorkLine &l : lines)
        sql(QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                + " (kalacode, meg1, meg2, gey, takhfif_dar, tol, arz, comment, anbarcode) VALUES (?, ?, 0, ?, ?, 0, 0, ?, ?)",
            {l.kalacode, l.meg1, l.gey.value.toString(), l.takh, l.comment.isEmpty() ? QVariant() : QVariant(l.comment), l.anbar});
    // The inserts bypass the form, so its totals are stale until this call.
    form_->mohasebetakhfif();
}

// Returns the new code, or 0 when the form did not return to its list with a current row, as after
// a refused save.
int ProformaTest::saveNew(int person, std::initializer_list<WorkLine> lines, const QString &second)
{
    Tpishfa &f = *form_;
    f.BitBtn6Click();
    f.cod_n = QString::number(person);
    f.cod_nExit();
    // A null text leaves the second number as the form set it; an empty one that is not null
    // overwrites it.
    if (!second.isNull())
        f.num2_edt = second;
    work(lines);
    f.BitBtn2Click();
    return f.listShown && f.currentRow() ? f.currentRow()->Codlp : 0;
}

void ProformaTest::defaults(std::initializer_list<DefaultRow> rows)
{
    // The amount goes into bed and the percent into bes, so these rows are not a debit and a
    // credit.
    for (const DefaultRow &r : rows)
        sql("INSERT INTO kol (va, n_sanad, cod_n, sharh, bed, bes, codkol, bag) VALUES (?, ?, ?, ?, ?, ?, 0, 2)",
            {r.sale ? "ض" : "خ", r.sale ? 1 : 4, r.sale ? 0 : 1, r.sharh, r.amount.value.toString(), r.percent.value.toString()});
}

void ProformaTest::income(int code, const QString &sharh, const Amount &price, int maliat)
{
    sql("INSERT INTO l_dar (code, sharh, gey1, maliat) VALUES (?, ?, ?, ?)", {code, sharh, price.value.toString(), maliat});
}

void ProformaTest::expense(int code, const QString &sharh, int maliat)
{
    sql("INSERT INTO hazen (code, sharh, maliat) VALUES (?, ?, ?)", {code, sharh, maliat});
}

QString ProformaTest::lineRows()
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // Sorted by line and then id, so the joined "line:cost" text is stable enough to compare
    // whole.
    EXPECT_TRUE(SqlRun::exec(q, QStringLiteral("SELECT id_radif, cost FROM ") + ProformaStore::kLineAdditions + " ORDER BY id_radif, id"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + ":" + SqlValues::moneyOrZero(q.value(1)).toString();
    return out.join('|');
}

int ProformaTest::count(const QString &table, const QString &where)
{
    return value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

}
