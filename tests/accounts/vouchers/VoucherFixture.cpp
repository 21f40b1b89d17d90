/*
 * Gives the voucher tests a known set of accounts and short ways to query, build and write. SetUp
 * clears the rows it reuses, then inserts the accounts first and their owners second, because the
 * owner rows carry the account ids those inserts return. line() reads the stored ids, and write()
 * stages such lines and saves them through one writer.
 */
#include "VoucherFixture.h"
#include "core/db/Globals.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>

namespace kdtest {

void VoucherTest::SetUp()
{
    CompanyTest::SetUp();
    session().FiscalStartDate = QStringLiteral("1402/01/01");
    session().FiscalEndDate = QStringLiteral("1402/12/29");
    for (const char *t : {"sa", "mo", "kol", "dara"})
        exec(QStringLiteral("DELETE FROM %1").arg(t));
    // These codes are the values of kPerson, kBank, kExpense, kIncome and kIncome2, so a changed
    // constant needs a change here too.
    exec("DELETE FROM name_mo WHERE code = 5");
    exec("DELETE FROM bank WHERE code = 3");
    exec("DELETE FROM hazen WHERE code = 21");
    exec("DELETE FROM l_dar WHERE code IN (31, 32)");
    setting504(false);
    general = add(Ko{.cod = 9101, .name = "کل", .gko = 1, .noa = "0", .mah = 0});
    subsidiary = add(Moe{.coko = general, .como = 1, .sharh = "معين"});
    const auto taf = [&](int cota, int va) {
        return add(Taf{.cota = cota, .sharh = "تفصيلي", .como = 0, .codgtaf = 0, .va = va});
    };
    personTaf = taf(9001, 1);
    bankTaf = taf(9002, 2);
    expenseTaf = taf(9003, 3);
    incomeTaf = taf(9004, 4);
    cashTaf = taf(9007, 7);
    plainTaf = taf(9000, 0);
    ASSERT_TRUE(add(Person{.code = kPerson, .name = "رضايي", .more = {{"codetaf", personTaf}}}));
    ASSERT_TRUE(add(Bank{.code = kBank, .name = "ملت", .more = {{"codtaf", bankTaf}}}));
    ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", kExpense}, {"sharh", "اجاره"}, {"codtaf", expenseTaf}}));
    ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", kIncome}, {"sharh", "خدمات"}, {"codtaf", incomeTaf}}));
    cashBox = add(Taf2{.cotaf2 = 1, .sharh = "صندوق", .codtaf = cashTaf, .va = 7});
}

void VoucherTest::exec(const QString &sql)
{
    QSqlQuery q(mainConnection());
    // A failed statement ends only this helper, as ASSERT returns from the function it stands in.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
}

QVariant VoucherTest::scalar(const QString &sql)
{
    QSqlQuery q(mainConnection());
    // A query without rows fails here too; the value returned is then invalid, and count() reads
    // it as 0.
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << " " << q.lastError().text().toStdString();
    return q.value(0);
}

void VoucherTest::setting504(bool on)
{
    setSetting(504, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Only the cash account gets a second-level id, the cash box; other details get 0.
vouchers::VoucherLine VoucherTest::line(int detail, int bed, int bes, const QString &sharh) const
{
    return {.codekol = 9101, .codemoe = 1, .generalId = general, .subsidiaryId = subsidiary, .detailId = detail,
            .detail2Id = detail == cashTaf ? cashBox : 0, .bed = Money::fromWhole(bed), .bes = Money::fromWhole(bes),
            .sharh = sharh};
}

vouchers::WriteOutcome VoucherTest::write(const QList<vouchers::VoucherLine> &lines, int code, int temp, const QString &sharh)
{
    vouchers::VoucherWriter writer;
    EXPECT_TRUE(writer.stage(lines)) << writer.lastError().toStdString();
    // The total is the credits alone: 500 credit against 250 and 250 debit gives 500.
    Money total;
    for (const auto &l : lines)
        total += l.bes;
    return writer.write({.code = code, .date1 = "1402/03/01", .barg = "0", .sharh = sharh, .mab = total, .temp = temp});
}

}
