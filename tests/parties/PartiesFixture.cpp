#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/db/Settings.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"

#include <QTest>

namespace kdtest {

namespace {
QString quoted(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
}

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
        db_.exec(QStringLiteral("INSERT INTO hesab1.gsh (code, name, parent, moe, codegtaf) VALUES (%1, %2, %3, %4, %5)")
                     .arg(g.code).arg(quoted(g.name)).arg(g.parent).arg(g.moe).arg(g.codegtaf));
}

void PartiesTest::addPersons(const QList<PersonSpec> &persons) const
{
    for (const PersonSpec &p : persons) {
        More more{{"codemelli", p.codemelli}, {"man_n", p.balance}, {"mah_n", QStringLiteral("بي حساب")}};
        if (p.secondCode)
            more.insert("secondcode", p.secondCode);
        ASSERT_TRUE(add(Person{.code = p.code, .name = p.name, .fname = p.fname, .gcod = p.group, .cherk = p.cherk, .more = more}));
    }
}

void PartiesTest::addPhone(int person, const QString &number) const
{
    db_.exec(QStringLiteral("INSERT INTO hesab1.detailtbl (idmaster, tabaghehbandiid, comment, va, darfn) VALUES (%1, 0, %2, 0, 0)")
                 .arg(person).arg(quoted(number)));
}

void PartiesTest::onlyFlags(const QList<int> &flags)
{
    QByteArray f(Permissions::kFlagCount, '0');
    for (int n = 1; n <= Permissions::kFlagCount; ++n)
        f[n - 1] = (flags.contains(n) != Permissions::inverted(n)) ? '1' : '0';
    CurrentUserFlags = f;
}

void PartiesTest::setSetting(int code, const QString &value, const QString &share) const
{
    db_.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name, share) VALUES (%1, %2, %3)"
                            " ON CONFLICT (code) DO UPDATE SET name = excluded.name, share = excluded.share")
                 .arg(code).arg(quoted(value)).arg(share.isEmpty() ? QStringLiteral("NULL") : quoted(share)));
    TSettings::resetSettingsCache();
}

void PartiesTest::permitGroups(const QList<int> &groups) const
{
    for (int g : groups)
        db_.exec(QStringLiteral("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) VALUES (%1, 1, %2, 1)")
                     .arg(CurrentUserCode).arg(g));
}

}
