/*
 * Runs test SQL on the main connection and turns errors into failures of the running test. Both
 * reading helpers, and sql() when it has values, go through run(), which prepares and binds; after
 * an error the readers return a null or an empty list.
 */
#include "support/StatementFixture.h"
#include "core/db/Connections.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kdtest {

namespace {

// Prepared with its values bound; false (and the test failed) on an error.
bool run(QSqlQuery &q, const QString &statement, const QVariantList &values)
{
    q.prepare(statement);
    // Bound by position, so values must follow the order of the placeholders.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
    return false;
}

}

void StatementTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    if (values.isEmpty()) {
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return;
    }
    // A failed ASSERT leaves only sql(); the calling test body carries on.
    ASSERT_TRUE(run(q, statement, values));
}

QVariant StatementTest::value(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    if (!run(q, statement, values))
        return {};
    // A NULL cell and a missing row both answer isNull(), so this cannot tell them apart.
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantList> StatementTest::rowsOf(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> out;
    QSqlQuery q(mainConnection());
    if (!run(q, statement, values))
        return out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

void StatementTest::allow(int n, bool on) { setFlag(n, on); }

void StatementTest::setting(int code, const QString &text) { setSetting(code, text); }

}
