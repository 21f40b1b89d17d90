/*
 * Puts persons, their groups and the current user's rights into the company that CompanyTest sets
 * up, and gives tests plain SQL on it. The add helpers check their inserts themselves, so a test
 * can state its data without checking it. run and value go through the main connection, while
 * other lends a second one with the same search path, which TearDown drops before the base's own
 * tear-down.
 */
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"
#include "core/db/Settings.h"
#include "core/db/Settings.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace kdtest {


void typePersian(QWidget *widget, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void PartiesTest::SetUp()
{
    CompanyTest::SetUp();
    onlyFlags({});
}

void PartiesTest::addGroups(const QList<GroupSpec> &groups) const
{
    for (const GroupSpec &g : groups)
        EXPECT_EQ(add(PersonGroup{.code = g.code, .name = g.name, .moe = g.moe, .codegtaf = g.codegtaf, .parent = g.parent}), g.code);
}

void PartiesTest::addPersons(const QList<PersonSpec> &persons) const
{
    for (const PersonSpec &p : persons) {
        More more{{"codemelli", p.codemelli}, {"man_n", p.balance}, {"mah_n", QStringLiteral("بي حساب")}};
        // A second code of 0 means none: the column is then left out of the insert instead of
        // storing 0.
        if (p.secondCode)
            more.insert("secondcode", p.secondCode);
        ASSERT_TRUE(add(Person{.code = p.code, .name = p.name, .fname = p.fname, .gcod = p.group, .cherk = p.cherk, .more = more}));
    }
}

void PartiesTest::addPhone(int person, const QString &number) const
{
    ASSERT_TRUE(add(PersonDetail{.idmaster = person, .va = 0, .tabaghehbandiid = 0, .comment = number, .darfn = 0}));
}

void PartiesTest::onlyFlags(const QList<int> &flags)
{
    QByteArray f(Permissions::kFlagCount, '0');
    // Flags count from 1 and sit at n - 1. An inverted flag is stored the other way round: left
    // out of the list it gets '1', listed it gets '0'.
    for (int n = 1; n <= Permissions::kFlagCount; ++n)
        f[n - 1] = (flags.contains(n) != Permissions::inverted(n)) ? '1' : '0';
    CurrentUserFlags = f;
}

void PartiesTest::setSetting(int code, const QString &value, const QString &share) const
{
    kdtest::setSetting(code, value, share.isEmpty() ? QString() : share);
    if (share.isEmpty())
        db_.exec(QStringLiteral("UPDATE hesab1.setting SET share = NULL WHERE code = %1").arg(code));
}

void PartiesTest::permitGroups(const QList<int> &groups) const
{
    for (int g : groups)
        ASSERT_TRUE(insertRow(mainConnection(), "permission",
                              {{"usercode", CurrentUserCode}, {"operationtype", 1}, {"operationcode", g}, {"status", 1}}));
}

}

namespace kdtest {

void PartiesTest::TearDown()
{
    // removeDatabase needs the connection's handles gone, so the member is emptied first.
    if (other_.isValid()) {
        other_.close();
        other_ = {};
        QSqlDatabase::removeDatabase(QStringLiteral("second_parties_station"));
    }
    CompanyTest::TearDown();
}

void PartiesTest::run(const QString &sql)
{
    QSqlQuery q(mainConnection());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant PartiesTest::value(const QString &sql)
{
    QSqlQuery q(mainConnection());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.value(0);
}

QSqlDatabase PartiesTest::other()
{
    if (!other_.isValid()) {
        other_ = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_parties_station"));
        EXPECT_TRUE(other_.open());
        QSqlQuery q(other_);
        // A clone copies the connection's parameters, not its session, so the search path has to
        // be set again for the company's tables to be found.
        EXPECT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
    }
    return other_;
}

}
