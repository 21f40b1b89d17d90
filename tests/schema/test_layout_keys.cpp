// The keys of the form and grid layouts and their routines, as the upgrade brings them to a
// database made before them.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

TEST_F(BuiltSchemaTest, LayoutTablesGetTheirKeysAndRoutinesOnUpgradeUnlessStoredKeysRepeat)
{
    const QString keys = QStringLiteral(
        "SELECT string_agg(conname, ',' ORDER BY conname) FROM pg_constraint WHERE connamespace = 'hesab1'::regnamespace "
        "AND conname IN ('tbl_form_user_id_form_key', 'tbl_grid_user_id_grid_key', 'tbl_grid_col_user_id_col_key')");
    const QString all = QStringLiteral("tbl_form_user_id_form_key,tbl_grid_col_user_id_col_key,tbl_grid_user_id_grid_key");
    EXPECT_EQ(database.scalar(keys).toString(), all);

    // An older database: no keys, no routines, and two grid rows sharing a key.
    database.exec("ALTER TABLE hesab1.tbl_form_user DROP CONSTRAINT tbl_form_user_id_form_key; "
                  "ALTER TABLE hesab1.tbl_grid_user DROP CONSTRAINT tbl_grid_user_id_grid_key; "
                  "ALTER TABLE hesab1.tbl_grid_col_user DROP CONSTRAINT tbl_grid_col_user_id_col_key; "
                  "DROP FUNCTION hesab1.tbl_form_user_insert; DROP FUNCTION hesab1.tbl_grid_col_user_browse; "
                  "INSERT INTO hesab1.tbl_grid_user (id_user, id_grid, id_form, n_grid) VALUES (0, 4, 1, 'a'), (3, 4, 2, 'b')");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(keys).toString(), QStringLiteral("tbl_form_user_id_form_key,tbl_grid_col_user_id_col_key"));
    EXPECT_EQ(database.scalar("SELECT count(*) FROM hesab1.tbl_grid_user WHERE id_grid = 4").toInt(), 2);
    EXPECT_EQ(database.scalar("SELECT first_value FROM hesab1.schema_misfit WHERE table_name = 'tbl_grid_user'").toString(), "4");
    EXPECT_EQ(database.scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = 'hesab1'::regnamespace "
                              "AND proname IN ('tbl_form_user_insert', 'tbl_grid_col_user_browse')").toInt(), 2);
    // Once the repeat is mended, the next upgrade adds the key.
    database.exec("UPDATE hesab1.tbl_grid_user SET id_grid = 5 WHERE n_grid = 'b'");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(keys).toString(), all);
}
