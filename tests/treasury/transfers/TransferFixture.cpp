/*
 * Builds a small company's data for transfer vouchers and reads the stored result back as short
 * strings, so a case can compare a whole voucher at once. SetUp() lays down the rows and the
 * currency list; a case may then give counts with currencies(), stores through save(), and checks
 * with lines(), record(), fee() or personBalance(). Those readers all go through text(), which
 * reports SQL errors and sets the number format.
 */
#include "TransferFixture.h"

#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/CurrencyPostings.h"
#include "core/db/WorkingTable.h"
#include "support/Builders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kdtest {

void TransferTest::SetUp()
{
    TreasuryTest::SetUp();
    // The flag is global, so its old value is kept for TearDown() to put back.
    defCofferAccess_ = CurrentUser.DefCofferAccess;
    CurrentUser.DefCofferAccess = false;
    // The persons' group gives them their subsidiary account.
    run(QStringLiteral("DELETE FROM gsh WHERE code = 3"));
    // The group goes in before the persons, who refer to it by gcod; the delete above keeps this
    // insert from colliding with an existing code 3.
    ASSERT_TRUE(add(PersonGroup{.code = 3, .name = QStringLiteral("مشتريان"), .moe = kMoe}));
    for (int code : {12, 15, 20})
        ASSERT_TRUE(add(Person{.code = code, .name = QStringLiteral("شخص%1").arg(code), .fname = QStringLiteral("نام"), .gcod = 3}));
    bank3 = saveBank(bankEntry(QStringLiteral("1003")));
    bank5 = saveBank(bankEntry(QStringLiteral("1005")));
    run(QStringLiteral("UPDATE bank SET mog_f = 50000000 WHERE code IN (%1, %2)").arg(bank3).arg(bank5));
    TAccountServices::hesab_kol_bank();
    // By hand: rows of other modules' tables, only the columns the cases read.
    // Cash boxes are detail-2 accounts under the cash boxes' detail account.
    ASSERT_TRUE(add(Taf{.code = 90, .cota = 90, .sharh = QStringLiteral("صندوق ها"), .como = 0, .va = 7}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = kBox2, .cotaf2 = 2, .sharh = QStringLiteral("صندوق دوم"), .codtaf = 90}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = kBox3, .cotaf2 = 3, .sharh = QStringLiteral("صندوق سوم"), .codtaf = 90}));
    // A box's own number (2, 3) differs from its detail account (301, 302); tafcode links the two,
    // and cash() takes the detail one.
    run(QStringLiteral("INSERT INTO sandogh (cod, sharh, tafcode) VALUES (2, 'صندوق دوم', %1), (3, 'صندوق سوم', %2)").arg(kBox2).arg(kBox3));
    run(QStringLiteral("INSERT INTO l_dar (code, sharh, mab) VALUES (%1, 'اجاره', 0)").arg(kIncome));
    run(QStringLiteral("INSERT INTO hazen (code, sharh, mab) VALUES (%1, 'حمل', 0) ON CONFLICT DO NOTHING").arg(kExpense));
    run(QStringLiteral("DROP TABLE IF EXISTS tmp_arzlist"));
    run(QStringLiteral("CREATE TEMP TABLE tmp_arzlist (") + TCurrencyPostings::arzListColumns() + QLatin1Char(')'));
    run(QStringLiteral("INSERT INTO tmp_arzlist (id_arz, namearz, price) SELECT id, namearz, gheymat FROM definearz ORDER BY id"));
}

int TransferTest::count(const QString &sql) const { return text(sql).toInt(); }

QString TransferTest::text(const QString &sql) const
{
    QSqlQuery q(mainConnection());
    // Numerics arrive as text instead of doubles, so amounts compare digit for digit.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    // No row, a NULL and a failed query all give an empty string, which count() turns into 0.
    return q.next() ? q.value(0).toString() : QString();
}

void TransferTest::TearDown()
{
    CurrentUser.DefCofferAccess = defCofferAccess_;
    TreasuryTest::TearDown();
}

QStringList TransferTest::lines(int voucher) const
{
    // One NULL part makes a whole || chain NULL, and string_agg skips NULLs, so without COALESCE a
    // line lacking a tafcode or currency count would vanish from the result.
    const QString rows = text(QStringLiteral(
        "SELECT string_agg(noa || ' ' || codkol || ' ' || cod_n || ' ' || COALESCE(tafcode::text, 'null') || ' ' || bed::text || '/' || "
        "bes::text || ' ' || COALESCE(bedarz::text, '-') || '/' || COALESCE(besarz::text, '-') || ' | ' || sharh, E'\\n' ORDER BY num_kol) "
        "FROM kol WHERE va = '8' AND n_sanad = %1").arg(voucher));
    // Splitting an empty string would give one empty entry instead of an empty list.
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

QString TransferTest::record(int voucher) const
{
    return text(QStringLiteral("SELECT concat_ws(' ', codp, codd, taf2p, taf2d, mab::text, COALESCE(dolar::text, 'null'), "
                               "COALESCE(arztorial, 'null'), COALESCE(codearz::text, 'null')) FROM havale WHERE code = %1")
                    .arg(voucher));
}

QString TransferTest::fee(int voucher) const
{
    // A fee row without kol lines makes the whole expression NULL, so it reads as empty too.
    return text(QStringLiteral(
                    "SELECT k.mab::text || ' ' || k.codbank || ' ' || k.va || ' | ' || (SELECT string_agg(codkol || ' ' || noa || ' ' || bed::text "
                    "|| '/' || bes::text || ' ' || bag::int || ' ' || cod_n || ' ' || sharh, ' | ' ORDER BY num_kol) FROM kol WHERE va = 'j' "
                    "AND n_sanad = k.code) FROM karmoz k WHERE k.va = '8' AND k.n_sanad = %1")
                    .arg(voucher));
}

QString TransferTest::personBalance(int person) const
{
    return text(QStringLiteral("SELECT COALESCE(man_n, 0)::text || ' ' || COALESCE(trim(mah_n), '') FROM name_mo WHERE code = %1").arg(person));
}

void TransferTest::currencies(const QList<std::pair<QString, QString>> &countAndRate) const
{
    // Clears counts from an earlier call but leaves prices as they were. A pair's position, from
    // 1, is its id_arz, so the second pair goes to currency 2.
    run(QStringLiteral("UPDATE tmp_arzlist SET count_arz = 0"));
    int id = 1;
    for (const auto &[count, rate] : countAndRate)
        run(QStringLiteral("UPDATE tmp_arzlist SET count_arz = %1, price = '%2' WHERE id_arz = %3").arg(count, rate).arg(id++));
}

TransferStore::SaveResult TransferTest::save(const TransferStore::Transfer &t) const
{
    // The callback answers true to every text it is given. A refusal fails the test here, so a
    // case that expects one has to call TransferStore::save() itself.
    const TransferStore::SaveResult r = TransferStore::save(mainConnection(), t, [](const QString &) { return true; });
    EXPECT_TRUE(r.ok()) << r.error.toStdString() << (r.refused ? r.refused->text.toStdString() : std::string());
    return r;
}

}
