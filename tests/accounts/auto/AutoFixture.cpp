/*
 * Prepares the database for the automatic voucher tests and wraps the SQL they share. SetUp()
 * empties the pending list, the posting record and the role and ledger tables, then adds one
 * general and one subsidiary account; completeRoles() points its roles at that subsidiary, so it
 * works only after SetUp(). The query helpers run on mainConnection() and turn SQL errors into
 * test failures.
 */
#include "AutoFixture.h"
#include "core/db/Connections.h"

#include <QSqlError>

namespace kdtest {

void AutoTest::SetUp()
{
    CompanyTest::SetUp();
    for (const char *t : {"tmpsabtsanad", "sabtasnad", "coding_bazagani", "kol", "sa"})
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    general = add(Ko{.cod = 9201, .name = "کل", .gko = 1, .noa = "0", .mah = 0});
    subsidiary = add(Moe{.coko = general, .como = 1, .sharh = "معين"});
}

void AutoTest::exec(const QString &sql)
{
    QSqlQuery q(mainConnection());
    // ASSERT leaves only this function; the calling test goes on after the failure.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
}

QVariant AutoTest::scalar(const QString &sql)
{
    QSqlQuery q(mainConnection());
    // Only the first column of the first row is returned, so queries with several rows need a
    // cleared table or an aggregate.
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << " " << q.lastError().text().toStdString();
    return q.value(0);
}

QString AutoTest::darg(int code, const QString &d1, const QString &d2)
{
    QSqlQuery q(mainConnection());
    q.prepare("SELECT error FROM darg(?, ?, ?, '', 0, 0, 0)");
    q.addBindValue(code);
    q.addBindValue(d1);
    q.addBindValue(d2);
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        // Not empty, because an empty text means that the call succeeded.
        return QStringLiteral("failed");
    }
    return q.value(0).toString();
}

QList<int> AutoTest::listed(const QString &kind)
{
    QList<int> out;
    QSqlQuery q(mainConnection());
    // The fixed order lets tests compare whole lists, and duplicates stay visible.
    q.prepare("SELECT numsanad FROM tmpsabtsanad WHERE noesanad = ? ORDER BY numsanad, r");
    q.addBindValue(kind);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

void AutoTest::completeRoles()
{
    for (int role : {1, 2, 3, 4, 21, 11, 13, 16, 14, 28, 19, 23, 15, 17, 44, 12, 18, 29, 35, 36, 37, 38, 40, 41, 42})
        EXPECT_TRUE(add(AccountRole{.type = role, .isdefault = 1, .description = "نقش", .moien = subsidiary}));
}

int AutoTest::detailAccount(int va, int group)
{
    return add(Taf{.cota = 1, .sharh = "ت", .como = 0, .codgtaf = group, .va = va});
}

}
