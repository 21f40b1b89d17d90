// The keys on person-group and goods-group codes and the root of the goods-group tree, as the
// upgrade brings them to a database made before them.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

TEST_F(BuiltSchemaTest, GroupCodesGetTheirKeysOnUpgradeUnlessStoredCodesRepeat)
{
    const QString keys = QStringLiteral("SELECT string_agg(conname, ',' ORDER BY conname) FROM pg_constraint "
                                        "WHERE conname IN ('pk_gsh', 'pk_gkala') AND connamespace = 'hesab1'::regnamespace");
    EXPECT_EQ(database.scalar(keys).toString(), QStringLiteral("pk_gkala,pk_gsh"));
    EXPECT_EQ(database.scalar("SELECT name || '|' || g_kala FROM hesab1.gkala WHERE code = 0").toString(),
              QStringLiteral("كليه كالاها|-1"));

    // A database of an older release: no keys, no root, and two person groups of one code.
    database.exec("ALTER TABLE hesab1.gsh DROP CONSTRAINT pk_gsh; ALTER TABLE hesab1.gkala DROP CONSTRAINT pk_gkala; "
                  "DELETE FROM hesab1.gkala; INSERT INTO hesab1.gkala (code, name, g_kala) VALUES (1, 'خوراکی', 0); "
                  "INSERT INTO hesab1.gsh (code, name) VALUES (3, 'مشتريان'), (3, 'فروشندگان')");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    // The goods groups get their key and root; the person groups keep their rows, without the key
    // until the repeat is mended, and the repeat is recorded.
    EXPECT_EQ(database.scalar(keys).toString(), QStringLiteral("pk_gkala"));
    EXPECT_EQ(database.scalar("SELECT string_agg(code::text, ',' ORDER BY code) FROM hesab1.gkala").toString(), "0,1");
    EXPECT_EQ(database.scalar("SELECT count(*) FROM hesab1.gsh WHERE code = 3").toInt(), 2);
    EXPECT_EQ(database.scalar("SELECT first_value FROM hesab1.schema_misfit WHERE table_name = 'gsh'").toString(), "3");
    database.exec("UPDATE hesab1.gsh SET code = 4 WHERE name = 'فروشندگان'");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(keys).toString(), QStringLiteral("pk_gkala,pk_gsh"));
}
