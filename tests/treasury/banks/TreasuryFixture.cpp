/*
 * Prepares a company for treasury tests and offers short helpers for permissions, settings,
 * queries and bank entries. SetUp runs the base fixture first, then sets the session and user
 * globals and inserts the account and detail group that bankEntry names, with currencies beside
 * them. A test takes a bankEntry, changes it as needed and passes it to saveBank.
 */
#include "TreasuryFixture.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"

#include "core/db/Settings.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kdtest {

void TreasuryTest::SetUp()
{
    CompanyTest::SetUp();
    onlyFlags({9, 10, 11, 12, 199, 600, 601, 602, 603, 604});
    session().FiscalYearReadOnly = false;
    session().FiscalStartDate = QStringLiteral("1403/01/01");
    session().FiscalEndDate = QStringLiteral("1403/12/30");
    CurrentUser.Taf2coffer = true;
    EXPECT_TRUE(add(Moe{.code = 71, .coko = 1, .como = 7001, .sharh = "بانک ملت"}));
    // Groups 3 and 4 are removed first so that the inserts below cannot clash with rows the
    // company already has.
    db_.exec(QStringLiteral("DELETE FROM hesab1.g_taf WHERE id_gtaf IN (3, 4)"));
    EXPECT_TRUE(add(DetailGroup{.id_gtaf = 3, .nam_gtaf = "بانکها", .va = 2}));
    EXPECT_TRUE(add(DetailGroup{.id_gtaf = 4, .nam_gtaf = "بانکهای ارزی", .va = 2}));
    // By hand: rows of another module's tables, only the columns the case reads.
    db_.exec(QStringLiteral("INSERT INTO hesab1.definearz (id, namearz, gheymat) VALUES (1, 'دلار', '500000'), (2, 'یورو', '600000')"));
}

void TreasuryTest::TearDown()
{
    // CurrentUser is a global, so the flag set in SetUp is taken back for later tests.
    CurrentUser.Taf2coffer = false;
    CompanyTest::TearDown();
}

void TreasuryTest::onlyFlags(const QList<int> &allowed)
{
    QByteArray f(Permissions::kFlagCount, '0');
    // Flag n sits at index n - 1. For an inverted flag '0' means allowed, so it gets '0' when
    // listed and '1' when refused, the reverse of the normal ones.
    for (int n = 1; n <= Permissions::kFlagCount; ++n)
        f[n - 1] = (allowed.contains(n) != Permissions::inverted(n)) ? '1' : '0';
    CurrentUserFlags = f;
}

void TreasuryTest::setSetting(int code, const QString &value) const
{
    kdtest::setSetting(code, value);
    // The cache is dropped so that the next read takes the new value.
    TSettings::resetSettingsCache();
}

void TreasuryTest::run(const QString &sql) const
{
    QSqlQuery q(mainConnection());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

int TreasuryTest::events(int code) const
{
    return count(QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = %1").arg(code));
}

BankEntry TreasuryTest::bankEntry(const QString &number) const
{
    BankEntry e;
    e.name = QStringLiteral("ملت");
    e.shobe = QStringLiteral("مرکزی");
    e.num_h = number;
    e.n_sa = QStringLiteral("شرکت نمونه");
    e.noehesab = QStringLiteral("جاري");
    e.dateaval = QStringLiteral("1403/01/05");
    e.moe = kMoe;
    e.moeNumber = QStringLiteral("7001");
    e.moeTitle = QStringLiteral("بانک ملت");
    e.detailGroup = 3;
    return e;
}

int TreasuryTest::saveBank(const BankEntry &e, Money loaded) const
{
    const BankSaved s = BankStore::save(mainConnection(), e, loaded);
    // An ASSERT cannot stand in a function that returns a value, so after a failed save the test
    // goes on with whatever code came back.
    EXPECT_TRUE(s.ok) << s.error.toStdString();
    return s.code;
}

}
