/*
 * Connects each test to the company database under the main connection's name and puts the current
 * user's globals into a known state before the test body runs. exec and scalar run a test's own
 * SQL on that connection, filling placeholders in order; scalar records a failed query and returns
 * an empty QVariant.
 */
#include "LookupsFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdtest {

void LookupsTest::SetUp()
{
    main_ = db_.connect(kMainConnection);
    main_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A SET cannot be prepared.
    QSqlQuery path(main_);
    ASSERT_TRUE(path.exec(QStringLiteral("SET search_path TO hesab1, public"))) << path.lastError().text().toStdString();
    CurrentUser = us();
    CurrentUser.Code = CurrentUserCode = 1;
    CurrentUserFlags = Permissions::normalised(QString());
}

// CurrentUserFlags stays as the test left it until the next SetUp.
void LookupsTest::TearDown() { CurrentUser = us(); }

void LookupsTest::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(main_);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QVariant LookupsTest::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(main_);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

}
