// The serial count of a purchase invoice's goods, on a built company and after a step upgrade from
// a release that did not have it or had another body.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

#include <QSqlError>
#include <QSqlQuery>

class SerialCheckTest : public BuiltSchemaTest {
protected:
    QString text(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<%1>").arg(q.lastError().databaseText());
        return q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString();
    }
    void fill(const QString &schema)
    {
        database.exec(QStringLiteral(
            "SET search_path TO %1, public;"
            "INSERT INTO serial_master (id, numfact, va_fact) VALUES (900, 5, 'k'), (901, 5, 'f'), (902, 6, 'k');"
            "INSERT INTO serial_detail (id, codk, ser, status) VALUES (800, 1, 'S1', 1), (801, 1, 'S2', 2), (802, 1, 'S3', 0),"
            " (803, 2, 'S4', 1), (804, 1, 'S5', 1), (805, 1, 'S6', NULL);"
            "INSERT INTO serial_event (idser, idmaster) VALUES (800, 900), (800, 900), (801, 900), (802, 900), (803, 900),"
            " (804, 901), (805, 902)")
                          .arg(schema));
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    }
};

TEST_F(SerialCheckTest, CountsThePurchasesSerialsOfAGoodsNotInState2)
{
    fill(QStringLiteral("hesab1"));
    struct Case {
        int sw, invoice, goods;
        const char *count;
    };
    // Invoice 5, goods 1: S1 (twice in the events) and S3; S2 is in state 2, S5 belongs to a sale.
    for (const Case &c : {Case{1, 5, 1, "2"}, Case{1, 5, 2, "1"}, Case{1, 6, 1, "1"}, Case{1, 7, 1, "0"}, Case{2, 5, 1, "null"}})
        EXPECT_EQ(text(QStringLiteral("SELECT fn_serialcheck(%1::smallint, %2, %3)").arg(c.sw).arg(c.invoice).arg(c.goods)), c.count)
            << c.sw << " " << c.invoice << " " << c.goods;
    EXPECT_EQ(text(QStringLiteral("SELECT fn_serialcheck(1::smallint, 5)")), "0");
}

TEST_F(SerialCheckTest, AStepUpgradeInstallsIt)
{
    buildCurrent(QStringLiteral("hesab2"));
    // An older release: once without the function, once with a body that counted nothing.
    for (const char *older : {"DROP FUNCTION fn_serialcheck(smallint, integer, integer)",
                              "CREATE OR REPLACE FUNCTION fn_serialcheck(sw smallint, numfact integer, codk integer DEFAULT 0) "
                              "RETURNS integer LANGUAGE sql AS 'SELECT 0'"}) {
        database.exec(QStringLiteral("SET search_path TO hesab2, public; %1; SET search_path TO hesab1, public").arg(QString::fromLatin1(older)));
        const SchemaRunResult run = SchemaBuilder::build(db, QStringLiteral("hesab2"));
        EXPECT_TRUE(run.ok()) << errorLog().toStdString();
        database.exec(QStringLiteral("SET search_path TO hesab2, public; DELETE FROM serial_event; DELETE FROM serial_detail; "
                                     "DELETE FROM serial_master; SET search_path TO hesab1, public"));
        fill(QStringLiteral("hesab2"));
        EXPECT_EQ(text(QStringLiteral("SELECT fn_serialcheck(1::smallint, 5, 1)")), "2") << older;
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO hesab1, public"));
    }
}
