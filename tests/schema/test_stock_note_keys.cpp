// The keys of the warehouse receipts and dispatch notes, as the upgrade brings them to a
// database made before them.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

TEST_F(BuiltSchemaTest, WarehouseNotesGetTheirKeysOnUpgradeUnlessStoredNumbersRepeat)
{
    const QString keys = QStringLiteral(
        "SELECT string_agg(conname, ',' ORDER BY conname) FROM pg_constraint WHERE connamespace = 'hesab1'::regnamespace "
        "AND conname IN ('pk_anbarreceipt', 'pk_anbarreceiptdetail', 'pk_anbarreceiptsell', 'pk_anbarreceiptdetailsell', "
        "'anbarreceipt_idnumber_key', 'anbarreceiptsell_idnumber_key')");
    const QString all = QStringLiteral("anbarreceipt_idnumber_key,anbarreceiptsell_idnumber_key,pk_anbarreceipt,"
                                       "pk_anbarreceiptdetail,pk_anbarreceiptdetailsell,pk_anbarreceiptsell");
    EXPECT_EQ(database.scalar(keys).toString(), all);

    // An older database: no keys, and two dispatch notes that share a number.
    database.exec("ALTER TABLE hesab1.anbarreceipt DROP CONSTRAINT pk_anbarreceipt, DROP CONSTRAINT anbarreceipt_idnumber_key; "
                  "ALTER TABLE hesab1.anbarreceiptdetail DROP CONSTRAINT pk_anbarreceiptdetail; "
                  "ALTER TABLE hesab1.anbarreceiptsell DROP CONSTRAINT pk_anbarreceiptsell, DROP CONSTRAINT anbarreceiptsell_idnumber_key; "
                  "ALTER TABLE hesab1.anbarreceiptdetailsell DROP CONSTRAINT pk_anbarreceiptdetailsell; "
                  "INSERT INTO hesab1.anbarreceipt (id, idnumber) VALUES (1, 1), (2, 2); "
                  "INSERT INTO hesab1.anbarreceiptsell (id, idnumber) VALUES (1, 7), (2, 7)");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    // Everything but the repeated number gets its key; the notes keep their rows and the repeat is recorded.
    EXPECT_EQ(database.scalar(keys).toString(), QStringLiteral("anbarreceipt_idnumber_key,pk_anbarreceipt,pk_anbarreceiptdetail,"
                                                               "pk_anbarreceiptdetailsell,pk_anbarreceiptsell"));
    EXPECT_EQ(database.scalar("SELECT count(*) FROM hesab1.anbarreceiptsell WHERE idnumber = 7").toInt(), 2);
    EXPECT_EQ(database.scalar("SELECT first_value FROM hesab1.schema_misfit WHERE table_name = 'anbarreceiptsell'").toString(), "7");
    database.exec("UPDATE hesab1.anbarreceiptsell SET idnumber = 8 WHERE id = 2");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(keys).toString(), all);
    // A second receipt of a stored number is refused by the key.
    database.exec("DO $$ BEGIN INSERT INTO hesab1.anbarreceipt (id, idnumber) VALUES (50, 2); RAISE EXCEPTION 'no key on idnumber'; "
                  "EXCEPTION WHEN unique_violation THEN NULL; END $$");
}
