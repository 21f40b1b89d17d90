// The goods-identifier trigger of an older database brought to the current one by the upgrade:
// identifier columns are taken from the first work column whose name contains theirs, so the
// expiry columns the documents name by their calendar ("..._miladi", "..._shamsi") reach the
// stored ones, and a text identifier's own column still does.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The trigger function as databases made before the change hold it: like-named columns only.
const char *const kOlderTrigger = R"sql(
CREATE OR REPLACE FUNCTION hesab1.updatekardexshenasetigger() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    -- work table, how its rows meet a stock row, its quantity column
    works text[] := CASE WHEN TG_OP = 'UPDATE' THEN
        ARRAY[['tmp_savetmpenteghalebeinanbarsheansekala', 'line', 'megdar']]
    ELSE ARRAY[['tmp_savetmpmogoodisheanse', 'warehouse', 'megv'],
               ['tmp_saveshenasekalakharid', 'line', 'meg'],
               ['tmp_saveshenasekalaforosh', 'line', 'meg'],
               ['tmp_saveshenasebargkalaforoshcreate', 'line', 'meg'],
               ['tmp_saveshenasebargkalakharidcreate', 'line', 'meg'],
               ['tmp_savetmpenteghalebeinanbarsheansekala', 'line', 'megdar']] END;
    k integer;
    work regclass;
    shared text;
    has_comment boolean;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM shenasekala_define) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        DELETE FROM kardex_an_shenasekala s USING deleted d WHERE s.numkardex_an = d.num;
        RETURN NULL;
    END IF;
    FOR k IN 1 .. array_length(works, 1) LOOP
        work := to_regclass('pg_temp.' || works[k][1]);
        CONTINUE WHEN work IS NULL;
        IF TG_OP = 'UPDATE' THEN
            DELETE FROM kardex_an_shenasekala s USING inserted i WHERE s.numkardex_an = i.num;
        END IF;
        SELECT string_agg(format('%I', a.attname), ',' ORDER BY a.attnum) INTO shared
        FROM pg_attribute a
        WHERE a.attrelid = 'kardex_an_shenasekala'::regclass AND a.attnum > 0 AND NOT a.attisdropped
          AND a.attname NOT IN ('numkardex_an', 'meg', 'comment')
          AND EXISTS (SELECT 1 FROM pg_attribute b WHERE b.attrelid = work AND b.attname = a.attname
                      AND b.attnum > 0 AND NOT b.attisdropped);
        has_comment := EXISTS (SELECT 1 FROM pg_attribute b WHERE b.attrelid = work AND b.attname = 'comment'
                               AND b.attnum > 0 AND NOT b.attisdropped);
        EXECUTE format('INSERT INTO kardex_an_shenasekala (numkardex_an, meg, comment%s) '
                       'SELECT i.num, w.%I, %s%s FROM inserted i JOIN %s w ON %s',
                       CASE WHEN shared IS NULL THEN '' ELSE ',' || shared END,
                       works[k][3],
                       CASE WHEN has_comment THEN 'w.comment' ELSE 'NULL' END,
                       CASE WHEN shared IS NULL THEN '' ELSE ',w.' || replace(shared, ',', ',w.') END,
                       work,
                       CASE works[k][2] WHEN 'warehouse' THEN 'w.codanbar = i.codanbar'
                                        ELSE 'w.id_radif = i.radifkardex' END);
        EXECUTE format('DROP TABLE %s', work);
    END LOOP;
    RETURN NULL;
END
$$;
)sql";

}

TEST_F(BuiltSchemaTest, TheUpgradePairsIdentifierColumnsByTheStoredNameTheyContain)
{
    QSqlQuery q(db);
    const auto run = [&](const QString &sql) { ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " | " << sql.toStdString(); };
    const auto stored = [&] {
        EXPECT_TRUE(q.exec("SELECT string_agg(format('%s|%s|%s', meg, COALESCE(dateexpire1_sh_, '-'), COALESCE(string2_sh_, '-')), ',' "
                           "ORDER BY meg) FROM hesab1.kardex_an_shenasekala"));
        return q.next() ? q.value(0).toString() : QString();
    };
    // A transfer's work copy: the expiry in its calendar's column, then the other calendar beside it.
    const auto insertWithCopy = [&](int line) {
        run("CREATE TEMP TABLE tmp_savetmpenteghalebeinanbarsheansekala (id_radif integer, megdar double precision, comment varchar(50), "
            "dateexpire1_sh_miladi varchar(10), dateexpire1_sh_miladishow varchar(10), string2_sh_ varchar(500))");
        run(QStringLiteral("INSERT INTO tmp_savetmpenteghalebeinanbarsheansekala VALUES (%1, %1, 'c', '2024/01/31', '1402/11/11', 'L%1')")
                .arg(line));
        run(QStringLiteral("INSERT INTO hesab1.kardex_an (va, numfk, codekala, megs, radifkardex) VALUES ('E', 1, 1, %1, %1)").arg(line));
    };
    run("SET search_path TO hesab1, public");
    run("INSERT INTO hesab1.shenasekala_define (name, typeshenase) VALUES ('انقضا', 'DateExpire'), ('بچ', 'String')");
    run("ALTER TABLE hesab1.kardex_an_shenasekala ADD COLUMN dateexpire1_sh_ varchar(10), ADD COLUMN string2_sh_ varchar(500)");
    run("DELETE FROM hesab1.kardex_an_shenasekala");

    // The older database: its trigger takes the text identifier and leaves the expiry out.
    run("DROP FUNCTION hesab1.shenase_work_columns(regclass)");
    run(QString::fromUtf8(kOlderTrigger));
    insertWithCopy(1);
    EXPECT_EQ(stored(), "1|-|L1");

    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    run("SET search_path TO hesab1, public");
    insertWithCopy(2);
    // The stored expiry is the Gregorian work column's (the first holding the name), not the shown one.
    EXPECT_EQ(stored(), "1|-|L1,2|2024/01/31|L2");
    EXPECT_TRUE(q.exec("SELECT to_regclass('pg_temp.tmp_savetmpenteghalebeinanbarsheansekala') IS NULL") && q.next() && q.value(0).toBool());
}
