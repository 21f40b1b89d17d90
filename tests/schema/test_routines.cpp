// The routines of a company schema: the catalogue, step upgrades, seeding routines, the stock cost
// walk and the triggers.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// One catalogue line split into its fields. `line` is the line's number in the file, so a failure
// can point at it. A line that does not split into exactly five fields keeps its number but leaves
// every text empty, and EveryRowNamesItsStateAndNoRoutineTwice reports it through the empty name.
struct CatalogueRow {
    int line = 0;
    QString name, arguments, result, callers, state;
};

// Reads the catalogue from the source tree, not from the built database, so the tests compare two
// separate accounts of the routines. A file that cannot be opened gives an empty list, which the
// size check in EveryRowNamesItsStateAndNoRoutineTwice turns into a failure.
QList<CatalogueRow> catalogueRows()
{
    QFile f(QStringLiteral(KD_SOURCE_DIR "/schema/routine_catalogue.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<CatalogueRow> rows;
    int line = 0;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Counted before blank lines and remarks are skipped, so the number is the one an editor
        // shows.
        ++line;
        const QString text = QString::fromUtf8(raw);
        // A remark has its # in the very first column, since the text is not trimmed for this
        // test. An indented # would be taken as a row.
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = text.split(QLatin1Char('|'));
        CatalogueRow row;
        row.line = line;
        // Five fields mean exactly four bars. A missing or an extra bar is not repaired: the row
        // goes on with empty texts so the tests can name its line. Trimming each field also takes
        // off the carriage return a Windows line ending leaves on the last one.
        if (f.size() == 5) {
            row.name = f[0].trimmed();
            row.arguments = f[1].trimmed();
            row.result = f[2].trimmed();
            row.callers = f[3].trimmed();
            row.state = f[4].trimmed();
        }
        rows << row;
    }
    return rows;
}

}

// The built company 1, worked in through the main connection with hesab1 first in the path.
class RoutinesTest : public BuiltSchemaTest {
protected:
    // search_path belongs to a session, so it is set both through database.exec and on db. The
    // tests below name tables and routines without their schema and depend on it, and it can be
    // set only after the base SetUp has built the schema.
    void SetUp() override
    {
        BuiltSchemaTest::SetUp();
        database.exec(QStringLiteral("SET search_path TO hesab1, public"));
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO hesab1, public"));
    }
    // Runs on the main connection (the session whose work tables the triggers read), one
    // statement at a time.
    void run(const QString &sql)
    {
        // Splitting lets a failure name the one statement that caused it. A failing ASSERT leaves
        // run and skips the statements after it, but the calling test goes on, so a later mismatch
        // may be just the consequence of an earlier message here.
        for (const QString &statement : SchemaBuilder::splitStatements(sql)) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(statement)) << q.lastError().databaseText().toStdString() << " | "
                                           << statement.toStdString();
        }
    }
    // The first column of the first row as the server writes it (amounts exact), "null" for none.
    QString text(const QString &sql)
    {
        QSqlQuery q(db);
        // With high precision the driver hands numeric values over as strings, so 400.0000 keeps
        // its four decimals; as a double it would come back as 400 and the comparisons below would
        // miss.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A refused statement, or a query without a row, gives the server's message between angle
        // brackets. That makes a comparison fail with the reason in view, and lets a test ask for
        // a refusal by looking for a leading '<'. A row holding NULL is told apart from this as
        // "null".
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<%1>").arg(q.lastError().databaseText());
        return q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString();
    }
};

TEST(RoutineCatalogue, EveryRowNamesItsStateAndNoRoutineTwice)
{
    const QList<CatalogueRow> rows = catalogueRows();
    // Guards the loops over the catalogue: with an unread or cut-off file they would pass without
    // checking anything.
    ASSERT_GT(rows.size(), 200);
    // The whole state must match, so a subsystem's row needs its number: "owned by subsystem 4"
    // passes, "owned by subsystem" does not.
    static const QRegularExpression state(QStringLiteral("^(installed|not shipped|owned by subsystem \\d+)$"));
    QSet<QString> names;
    for (const CatalogueRow &row : rows) {
        EXPECT_FALSE(row.name.isEmpty()) << "line " << row.line << ": five fields separated by |";
        EXPECT_TRUE(state.match(row.state).hasMatch()) << "line " << row.line << ": " << row.state.toStdString();
        // Compared in lower case because PostgreSQL folds unquoted names, so two spellings that
        // differ in case are one routine. It also means a routine has one signature here, which
        // the next test relies on when it expects a single match.
        EXPECT_FALSE(names.contains(row.name.toLower())) << "line " << row.line << ": " << row.name.toStdString();
        names.insert(row.name.toLower());
        if (row.state == QLatin1String("installed")) {
            // Empty arguments are allowed, as a routine may take none, but the result may not be
            // empty: one that returns nothing still has to say void. A question mark in the
            // arguments is accepted only for rows in another state.
            EXPECT_FALSE(row.arguments.contains(QLatin1Char('?')) || row.result.isEmpty())
                << "line " << row.line << ": an installed routine gives its exact arguments and result";
        }
    }
}

TEST_F(RoutinesTest, EveryInstalledRoutineHasExactlyItsArgumentsAndResult)
{
    for (const CatalogueRow &row : catalogueRows()) {
        if (row.state != QLatin1String("installed"))
            continue;
        QSqlQuery q(db);
        // pg_proc holds one row for each overload, so the query may bring several. The identity
        // form of the arguments leaves out default values, so the catalogue must be written
        // without them.
        q.prepare(QStringLiteral("SELECT pg_get_function_identity_arguments(p.oid), pg_get_function_result(p.oid) "
                                 "FROM pg_proc p WHERE p.pronamespace = 'hesab1'::regnamespace AND p.proname = ?"));
        q.addBindValue(row.name.toLower());
        ASSERT_TRUE(q.exec());
        QStringList found;
        while (q.next())
            found << q.value(0).toString() + QStringLiteral(" | ") + q.value(1).toString();
        // Comparing with a list of one entry catches three cases at once: a missing routine gives
        // an empty list, a leftover overload gives two entries, and a changed argument or result
        // gives one that differs.
        EXPECT_EQ(found, QStringList{row.arguments + QStringLiteral(" | ") + row.result})
            << row.name.toStdString() << " (line " << row.line << ")";
    }
}

// What a step upgrade must bring back: every routine's arguments and body, every trigger, every
// view's text.
static QStringList routinesTriggersViews(kdtest::TestDatabase &database, const QString &schema)
{
    // Each object becomes one sorted line, so two schemas' lists can be compared entry by entry.
    // Bodies and view texts go in as md5 because they hold line breaks, which would upset the
    // split below. Internal triggers, such as those of foreign keys, are left out. pg_get_viewdef
    // qualifies names according to the session's search_path, so two lists compare properly only
    // when both are taken under the same path.
    const QString rows = database.scalar(QStringLiteral(
        "SELECT string_agg(x, E'\\n' ORDER BY x) FROM ("
        " SELECT 'routine ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') '"
        "        || pg_get_function_result(p.oid) || ' ' || md5(p.prosrc) AS x"
        " FROM pg_proc p WHERE p.pronamespace = '%1'::regnamespace"
        " UNION ALL SELECT 'trigger ' || c.relname || ' ' || pg_get_triggerdef(t.oid) FROM pg_trigger t"
        " JOIN pg_class c ON c.oid = t.tgrelid WHERE c.relnamespace = '%1'::regnamespace AND NOT t.tgisinternal"
        " UNION ALL SELECT 'view ' || c.relname || ' ' || md5(pg_get_viewdef(c.oid)) FROM pg_class c"
        " WHERE c.relnamespace = '%1'::regnamespace AND c.relkind = 'v') s").arg(schema)).toString();
    return rows.split(QLatin1Char('\n'));
}

// The reference is hesab2 as the current build makes it. The same schema is then set back to an
// older state and built again, so both lists name the same schema and need no renaming before they
// are compared. The check for one full trigger text shows that the list really holds triggers
// before it is trusted as the yardstick.
TEST_F(RoutinesTest, AStepUpgradeEndsWithTheFreshRoutinesTriggersAndViews)
{
    buildCurrent(QStringLiteral("hesab2"));
    const QStringList fresh = routinesTriggersViews(database, QStringLiteral("hesab2"));
    ASSERT_TRUE(fresh.contains(QStringLiteral("trigger chek_p CREATE TRIGGER chek_pardakhti_trigger_update AFTER UPDATE ON "
                                              "hesab2.chek_p REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE "
                                              "FUNCTION hesab2.chek_pardakhti_trigger()")));

    // What an older release left: routines with other arguments or results, an older view body
    // (over a column whose type then changes), a trigger nothing makes any more, one missing.
    database.exec(QStringLiteral(
        "SET search_path TO hesab2, public;"
        "CREATE FUNCTION updatekardex(ckala integer, dateend varchar, vaziyat varchar) RETURNS void LANGUAGE sql AS 'SELECT';"
        "DROP FUNCTION setcodingnew(integer, integer);"
        "CREATE FUNCTION setcodingnew(p_index integer, p_code integer) RETURNS text LANGUAGE sql AS 'SELECT ''x''';"
        "CREATE OR REPLACE FUNCTION spsetting() RETURNS void LANGUAGE sql AS 'SELECT';"
        "DROP VIEW view_sefaresh; CREATE VIEW view_sefaresh AS SELECT * FROM kalaorder;"
        "ALTER TABLE kalaorder ALTER COLUMN tavasot TYPE varchar(20);"
        "CREATE FUNCTION trg_deleterow_d() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NULL; END';"
        "CREATE TRIGGER trg_deleterow_d AFTER DELETE ON kol FOR EACH ROW EXECUTE FUNCTION trg_deleterow_d();"
        "DROP TRIGGER tr_deleteserialevent ON serial_detail;"
        "SET search_path TO hesab1, public"));
    // CREATE OR REPLACE cannot get the schema back by itself: other argument types make a second
    // updatekardex beside the current one, and a changed result type, as in setcodingnew, is
    // refused. The build has to drop such routines first to end with the fresh list.
    const SchemaRunResult run = SchemaBuilder::build(db, QStringLiteral("hesab2"));
    EXPECT_TRUE(run.ok()) << errorLog().toStdString();

    QStringList after = routinesTriggersViews(database, QStringLiteral("hesab2"));
    // The older release's own trigger function is no routine of today's; only it may stay.
    after.removeIf([](const QString &l) { return l.startsWith(QLatin1String("routine trg_deleterow_d()")); });
    // Only the old function's own line was taken out above. Its trigger on kol would still appear
    // as a "trigger kol" entry, so the empty difference also proves that the build dropped it and
    // put tr_deleteserialevent back.
    EXPECT_EQ(catalogueDifference(fresh, after), QString());
}

// Looks first at what the build seeded, then damages some rows and sets others as a user would,
// and calls the seeding routines again. The point is the difference between a row that is missing
// or emptied, which is filled, and one with a text of its own, which stays.
TEST_F(RoutinesTest, SeedingRoutinesWriteOnlyWhatIsMissing)
{
    // Seeded by the build.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM definevent WHERE code BETWEEN 165 AND 312")), "148");
    struct Case { int code; const char *text; };
    // The texts are compared exactly, with their trailing and double blanks. Code 193 has an empty
    // text: the row must exist, because a missing row would come back from text() in angle
    // brackets and a NULL as "null".
    const Case kinds[] = {
        {165, "ثبت پشتيباني"}, {193, ""}, {222, "حذف کد صدور بيمه "}, {299, "اصلاح  رسيد انبار"},
        {312, "انتقال سريال به کالاي ديگر "},
    };
    for (const Case &c : kinds)
        EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM definevent WHERE code = %1").arg(c.code)), QString::fromUtf8(c.text))
            << c.code;
    // The brackets prove that both fields are empty strings. If either were NULL the whole
    // concatenation would be NULL and text() would answer "null".
    EXPECT_EQ(text(QStringLiteral("SELECT '[' || name || '|' || share || ']' FROM setting WHERE code = 412")), "[|]");
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM setting WHERE code = 358")), QStringLiteral("توس&ط "));
    EXPECT_EQ(text(QStringLiteral("SELECT name || share || status FROM setting WHERE code = 376")), QStringLiteral("فيلد3nvarchar0"));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id::text, ',') FROM grouppeygiri WHERE id = 0")), "0");
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM hazen WHERE code = 0")), QStringLiteral("کليه هزينه ها"));

    // A stored text, a set caption and a set value stay; an emptied caption and a missing row come back.
    run(QStringLiteral("UPDATE definevent SET sharh = 'x' WHERE code = 200; DELETE FROM definevent WHERE code = 201;"
                       "UPDATE setting SET name = 'خريدار مشتري' WHERE code = 355; UPDATE setting SET name = '' WHERE code = 356;"
                       "DELETE FROM setting WHERE code IN (357, 377, 412); UPDATE setting SET name = '5' WHERE code = 401;"
                       "UPDATE setting SET name = 'عنوان', share = 'int' WHERE code = 374"));
    // All six routines run in one statement, after the damage above and before any of it is read,
    // so an effect one routine has on another's rows shows up in the checks too.
    run(QStringLiteral("SELECT spdefinevent(), spfilllabelcaption(), spsetting(), spinsertsetting(), spinsertgroup(), codinginsert()"));
    // Codes 357, 377 and 412 were deleted and must return with their seeded content, 412 with an
    // empty name. Codes 355, 374 and 401 were set to other values and must keep them, including
    // the type "int" stored in share for 374.
    const std::pair<const char *, const char *> after[] = {
        {"SELECT sharh FROM definevent WHERE code = 200", "x"},
        {"SELECT sharh FROM definevent WHERE code = 201", "ايجاد گروه تفضيلي"},
        {"SELECT name FROM setting WHERE code = 355", "خريدار مشتري"},
        {"SELECT name FROM setting WHERE code = 356", "&شماره"},
        {"SELECT name FROM setting WHERE code = 357", "ش&ماره2"},
        {"SELECT name || share FROM setting WHERE code = 374", "عنوانint"},
        {"SELECT name || share FROM setting WHERE code = 377", "فيلد4nvarchar"},
        {"SELECT '[' || name || ']' FROM setting WHERE code = 412", "[]"},
        {"SELECT name FROM setting WHERE code = 401", "5"},
        {"SELECT count(*) FROM coding", "19"},
    };
    for (const auto &[sql, expected] : after)
        EXPECT_EQ(text(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

// setvauserk sets the one character that lies between its two positions: 3 and 5 set the fourth
// character of ten zeros, giving 0001000000. For 5 and 7 it is the sixth, so the text "00" is
// first filled with zeros to five characters and becomes 000001.
TEST_F(RoutinesTest, OnePermissionFlagIsSet)
{
    run(QStringLiteral("INSERT INTO userk (codeuser, nameuser, vauser) VALUES (50, 'a', repeat('0', 10)), (51, 'b', '00')"));
    struct Case { int user, fnum, lnum; const char *after50, *after51; };
    const Case cases[] = {
        {50, 3, 5, "0001000000", "00"},
        {51, 5, 7, "0001000000", "000001"},   // short text: padded to the position
        {99, 1, 3, "0001000000", "000001"},   // unknown user: nothing changes
    };
    // The cases build on one another, so their order matters. Both users are read after each call,
    // which shows that a call for one leaves the other's flags alone: 51 still holds "00" after
    // the first case.
    for (const Case &c : cases) {
        run(QStringLiteral("SELECT setvauserk(%1, %2, %3)").arg(c.user).arg(c.fnum).arg(c.lnum));
        EXPECT_EQ(text(QStringLiteral("SELECT vauser FROM userk WHERE codeuser = 50")), c.after50) << c.user;
        EXPECT_EQ(text(QStringLiteral("SELECT vauser FROM userk WHERE codeuser = 51")), c.after51) << c.user;
    }
}

// Each person starts with filler values in all four fields, so a field the routine failed to write
// would show.
TEST_F(RoutinesTest, APersonsBalanceFieldsFromTheLedger)
{
    run(QStringLiteral("INSERT INTO name_mo (code, name, mah_n, man_n, sumbed, sumbes) VALUES "
                       "(501, 'a', 'x', 1, 1, 1), (502, 'b', 'x', 1, 1, 1), (503, 'c', 'x', 1, 1, 1), (504, 'd', 'x', 1, 1, 1);"
                       "INSERT INTO kol (codkol, noa, bed, bes) VALUES (501, 'm', 100, 30), (501, 'm', 0, 20),"
                       "(502, 'm', 10, 60), (503, 'm', 40, 40), (504, 'k', 5, 0)"));
    // For 501 the debits are 100 and the credits 30 + 20 = 50, which leaves 50 owed by the person.
    // For 502 it is 10 against 60: the difference is stored as a positive 50 and the word in mah_n
    // tells the side. 504 has a ledger line of kind 'k' but none of kind 'm', and its fields do
    // not all stay filled, so the concatenation is NULL.
    const std::pair<int, const char *> cases[] = {
        {501, "بدهكار|50.0000|100.0000|50.0000"}, {502, "بستانكار|50.0000|10.0000|60.0000"},
        {503, "بي حساب|0.0000|40.0000|40.0000"}, {504, "null"},
    };
    for (const auto &[code, expected] : cases) {
        run(QStringLiteral("SELECT set_mah(%1)").arg(code));
        EXPECT_EQ(text(QStringLiteral("SELECT mah_n || '|' || man_n || '|' || sumbed || '|' || sumbes FROM name_mo "
                                      "WHERE code = %1").arg(code)),
                  QString::fromUtf8(expected))
            << code;
    }
}

// Goods 1: bought 10 at 100, sold 4 (invoice 20), sold 10 while 6 are left (invoice 21: priced
// again from the next receipt), bought 10 at 160, returns naming invoice 20, none (opening price
// 50) and -8877 (the running average). Warehouse 2 holds one receipt of goods 2.
class StockCostTest : public RoutinesTest {
protected:
    // The sales and returns go in with no price or amount, since finding those is the routines'
    // work. Each return's bargf row carries in numfact the invoice it names. The last two stock
    // rows, one without goods and one without any quantity, are there for the recount to remove.
    void SetUp() override
    {
        RoutinesTest::SetUp();
        run(QStringLiteral(
            "INSERT INTO kala (code, name, geya) VALUES (1, 'a', 50), (2, 'b', 0), (3, 'c', 0);"
            "INSERT INTO kardex_an (va, numfk, codekala, date1, megv, geyv, mabv, megs, geys, mabs, codanbar) VALUES"
            " ('v', 10, 1, '1402/01/01', 10, 100, 1000, 0, 0, 0, 1),"
            " ('s', 20, 1, '1402/01/02', 0, 0, 0, 4, 0, 0, 1),"
            " ('s', 21, 1, '1402/01/03', 0, 0, 0, 10, 0, 0, 1),"
            " ('v', 11, 1, '1402/01/04', 10, 160, 1600, 0, 0, 0, 1),"
            " ('b', 30, 1, '1402/01/05', 1, 0, 0, 0, 0, 0, 1),"
            " ('b', 31, 1, '1402/01/06', 1, 0, 0, 0, 0, 0, 1),"
            " ('b', 32, 1, '1402/01/07', 1, 0, 0, 0, 0, 0, 1),"
            " ('v', 12, 2, '1402/01/01', 5, 10, 50, 0, 0, 0, 2),"
            " (NULL, 99, NULL, '1402/01/01', 1, 1, 1, 0, 0, 0, 1),"
            " ('s', 98, 2, '1402/01/01', 0, 0, 0, 0, 0, 0, 2);"
            "INSERT INTO bargf (codbr_, codekala, meg, numfact, codeanbar) VALUES"
            " (30, 1, 1, 20, 1), (31, 1, 1, 0, 1), (32, 1, 1, -8877, 1)"));
    }
};

TEST_F(StockCostTest, DocumentCostsAtTheMovingAverage)
{
    struct Case { int document; int warehouse; const char *mode; const char *cost; };
    // Sale 21 shows that the whole quantity takes the later price, not just the four pieces short:
    // 10 × 160 = 1600. After receipt 11 there are 6 pieces left, worth 6 × 160 = 960, where return
    // 30 starts. It adds 100, and 1060 / 7 = 151.42857 is rounded to three decimals, hence
    // 151.4290. Return 31 adds 50: 1110 / 8 = 138.75.
    const Case cases[] = {
        {20, 1, "1", "400.0000"},       // 4 at 100
        {21, 1, "1", "1600.0000"},      // the shortage priced at the later receipt's 160
        {30, 1, "2", "151.4290"},       // naming invoice 20: back at 100, average then (960 + 100) / 7
        {31, 1, "2", "138.7500"},       // naming none: at the opening price 50, (1060 + 50) / 8
        {32, 1, "2", "138.7500"},       // -8877: at the running average, which stays
        {21, 2, "1", "0.0000"},         // nothing of it in that warehouse
        {77, 1, "1", "0.0000"},         // no such document
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(QStringLiteral("SELECT get_geyb_fromupdatekardex(%1, %2, '%3')").arg(c.document).arg(c.warehouse).arg(c.mode)),
                  c.cost)
            << c.document << " " << c.mode;
}

// Goods 1 ends with 10 - 4 - 10 + 10 + 3 = 9 pieces worth 1110 + 138.75 = 1248.75, which mode '4'
// gives in whole numbers as 139 and 1249. Passing -1111 for the goods covers goods 1 and 2
// together, and '-1111' for the date leaves no movement out.
TEST_F(StockCostTest, TheStockCardRecount)
{
    // The rows without goods or without their quantity are gone after any mode.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(code || ':' || meg || ':' || gey || ':' || mab, ',' ORDER BY code) "
                                  "FROM updatekardex(-1111, '-1111', '4')")),
              "1:9:139:1249,2:5:10:50");
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM kardex_an WHERE codekala IS NULL OR numfk = 98")), "0");
    // The date is an upper bound: up to the second day there is just the receipt at 100 and a sale
    // from it, so the later receipt at 160 must not touch the price.
    EXPECT_EQ(text(QStringLiteral("SELECT gey FROM updatekardex(1, '1402/01/02', '5')")), "100.000");
    // megb is the quantity left after each row: 10, then 10 - 4 = 6, then 6 - 10 = -4, then -4 +
    // 10 = 6. The row that goes below zero already carries 160, the price of the receipt that
    // comes after it.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(va || megb || '@' || geyb, ' ' ORDER BY keyfield) "
                                  "FROM updatekardex(1, '1402/01/04', '3')")),
              "v10@100.000 s6@100.000 s-4@160.000 v6@160.000");
    // The value of all goods together: 1248.75 for goods 1 plus 5 × 10 = 50 for goods 2. Had the
    // rounded amounts of mode '4' been added, it would be 1299.
    EXPECT_EQ(text(QStringLiteral("SELECT mabkol FROM updatekardex(-1111, '-1111', '1')")), "1298.750");
    // Mode '6' is called for what it leaves in tmp_kardex_result, which the next line reads over
    // the same connection. Goods 1 has seven movements, and 160 is the highest price among them.
    run(QStringLiteral("SELECT * FROM updatekardex(1, '-1111', '6')"));
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) || ':' || max(geyb) FROM tmp_kardex_result")), "7:160.0000");
    // Every geym is set to 7 first so that a value left untouched would show. Goods 3 has no
    // movements and must come down to 0, not keep the 7.
    run(QStringLiteral("UPDATE kala SET geym = 7; SELECT * FROM updatekardex(-1111, '-1111', '2')"));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(code || ':' || geym, ',' ORDER BY code) FROM kala")),
              "1:138.7500,2:10.0000,3:0.0000");
    // One warehouse: goods 2 has none of its rows in warehouse 1.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM updatekardex(2, '-1111', '3', 1)")), "0");
}

TEST_F(StockCostTest, StockOnHand)
{
    // Warehouse 0 asks for all warehouses: goods 2 lies in warehouse 2 and is still found with its
    // 5. Goods with no rows at all, or none in the warehouse asked for, give 0 and not NULL.
    const std::tuple<int, int, const char *> cases[] = {{1, 0, "9"}, {1, 1, "9"}, {1, 2, "0"}, {2, 0, "5"}, {3, 0, "0"}};
    for (const auto &[goods, warehouse, stock] : cases)
        EXPECT_EQ(text(QStringLiteral("SELECT get_mojoodi(%1, %2)").arg(goods).arg(warehouse)), stock) << goods << " " << warehouse;
}

TEST_F(RoutinesTest, PurchaseInvoiceSerials)
{
    // S3 is left out for its status 0 and S4 because its master row is of kind 'f', not 'k'.
    // Serial 801 has two events for the same master but may be listed once.
    run(QStringLiteral(
        "INSERT INTO kharid_f (numkh, codekala) VALUES (5, 1), (5, 2), (5, 1);"
        "INSERT INTO serial_master (id, numfact, va_fact) VALUES (900, 5, 'k'), (901, 5, 'f');"
        "INSERT INTO serial_detail (id, codk, ser, sharh, status) VALUES (800, 1, 'S2', 'دو', 1), (801, 1, 'S1', 'یک', 1),"
        " (802, 1, 'S3', 'sold', 0), (803, 1, 'S4', 'sale', 1);"
        "INSERT INTO serial_event (idser, idmaster) VALUES (800, 900), (801, 900), (801, 900), (802, 900), (803, 901)"));
    // Serials are joined in their own order, S1 before S2, although S2 has the lower id, and the
    // descriptions follow the same order. Both lines of goods 1 get the full list. Goods 2 has no
    // serials and must give empty strings: with a NULL, string_agg would silently skip its line.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id || ':' || codk || ':' || numfact || ':[' || ser || '|' || sharhser || ']', ',' "
                                  "ORDER BY id) FROM serialkharid(5)")),
              QStringLiteral("1:1:5:[S1 - S2|یک - دو],2:2:5:[|],3:1:5:[S1 - S2|یک - دو]"));
    // An invoice without lines gives no rows at all, not one empty row.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM serialkharid(6)")), "0");
}

TEST_F(RoutinesTest, CommercialCodingRoleAccount)
{
    run(QStringLiteral("INSERT INTO moe (code, coko, sharh) VALUES (7001, 31, 'x');"
                       "INSERT INTO coding_bazagani (type, isdefault, moien) VALUES (11, 0, 5), (11, 1, 7001)"));
    // Of the two rows for role 11, the one with isdefault 1 counts, so the 5 of the other never
    // appears. Index 2 gives that row's account 7001 itself, and index 1 the coko 31 of the moe
    // row it points to. An unknown role or index gives 0.
    const std::tuple<int, int, const char *> cases[] = {{1, 11, "31"}, {2, 11, "7001"}, {1, 12, "0"}, {3, 11, "0"}};
    for (const auto &[index, role, account] : cases)
        EXPECT_EQ(text(QStringLiteral("SELECT setcodingnew(%1, %2)").arg(index).arg(role)), account) << index << " " << role;
}

TEST_F(RoutinesTest, ChequeChangesAreLoggedRowByRow)
{
    // The two cheque tables differ in their log's name and in the key column, so these parts are
    // filled into the same statements for both.
    struct Case { const char *table, *log, *key, *amount, *insert; };
    const Case cases[] = {
        {"chek", "chek_daryafri_log", "num_ch", "mab", "INSERT INTO chek (num_ch, mab) VALUES (1, 10), (2, 20)"},
        {"chek_p", "chek_pardakhti_log", "code", "mab", "INSERT INTO chek_p (code, mab) VALUES (1, 10), (2, 20)"},
    };
    for (const Case &c : cases) {
        run(QString::fromUtf8(c.insert));
        run(QStringLiteral("UPDATE %1 SET %2 = %2 + 1").arg(c.table, c.amount));
        // An update that matches no row still fires a statement trigger, but with an empty set of
        // changed rows. It must add nothing to the log, so the expected text has no entry for it.
        run(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE false").arg(c.table, c.amount));
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = 2").arg(c.table, c.key));
        // The changes touch two rows at once and must be logged as two entries each. Updated and
        // Inserted entries hold the new amounts. The deleted row is logged with the amount it had
        // last, 20 + 1 = 21.
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(trim(operation) || %2 || ':' || %3::integer, ' ' ORDER BY "
                                      "array_position(ARRAY['Inserted', 'Updated', 'Deleted'], trim(operation)), %2) FROM %1").arg(c.log, c.key, c.amount)),
                  QStringLiteral("Inserted1:10 Inserted2:20 Updated1:11 Updated2:21 Deleted2:21"))
            << c.table;
    }
}

TEST_F(RoutinesTest, SerialEventsComeFromTheSessionsOwnMarker)
{
    // The marker table holds the master and status that the events take over, and tmp_tmpserial
    // gives the line number by serial. Inserting under status 1 writes two events. After the
    // marker moves to status 2, the update of serial 1 and the deletion of serial 2 write one
    // each.
    run(QStringLiteral("CREATE TEMP TABLE tmp_identitymaster (id_master integer, statusmaster smallint);"
                       "INSERT INTO tmp_identitymaster VALUES (7, 1);"
                       "CREATE TEMP TABLE tmp_tmpserial (ser varchar(50), radif integer);"
                       "INSERT INTO tmp_tmpserial VALUES ('A1', 3), ('B2', 4);"
                       "INSERT INTO serial_detail (id, codk, ser, status, anbarcode) VALUES (1, 1, 'A1', 1, 2), (2, 1, 'B2', 1, 2);"
                       "UPDATE tmp_identitymaster SET statusmaster = 2; UPDATE serial_detail SET status = 0 WHERE id = 1;"
                       "DELETE FROM serial_detail WHERE id = 2"));
    // A second workstation without the marker writes no events.
    QSqlDatabase other = database.connect(QStringLiteral("other"));
    // Temporary tables belong to the session that made them, so this connection sees neither the
    // marker nor the serial list. It also starts with its own search_path and must set it.
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO hesab1, public; "
                                      "INSERT INTO serial_detail (id, codk, ser, status, anbarcode) VALUES (3, 1, 'C3', 1, 5);"
                                      "UPDATE serial_detail SET status = 1")));
    // Marked -1: no events either.
    run(QStringLiteral("UPDATE tmp_identitymaster SET id_master = -1; INSERT INTO serial_detail (id, codk, ser) VALUES (4, 1, 'D4')"));
    // Each entry reads serial, master, status, warehouse, line. Four events in all show that the
    // other session and the marker of -1 added none. The deletion's event has no line number,
    // although B2 stands in the work table with 4.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(idser || '/' || idmaster || '/' || statusevent || '/' || anbar || '/' "
                                  "|| COALESCE(radif::text, '-'), ' ' ORDER BY id) FROM serial_event")),
              "1/7/1/2/3 2/7/1/2/4 1/7/2/2/3 2/7/2/2/-");
}

// The trigger reads its data from work tables of the session, so the order counts: a work table
// has to be filled before the stock rows are inserted, and is used up by that insert.
TEST_F(RoutinesTest, GoodsIdentifiersFollowTheStockRows)
{
    run(QStringLiteral("INSERT INTO shenasekala_define (name, typeshenase) VALUES ('lot', 'String');"
                       "ALTER TABLE kardex_an_shenasekala ADD COLUMN lot varchar(50), ADD COLUMN expire varchar(10)"));
    // No work table: no identifier rows.
    run(QStringLiteral("INSERT INTO kardex_an (va, codekala, megs, radifkardex) VALUES ('s', 1, 2, 1)"));
    // This row shares radifkardex 1 and quantity 2 with one inserted next. It must not pick up an
    // identifier then either, since only newly inserted rows are matched.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM kardex_an_shenasekala")), "0");
    // A sale's work table with a column the identifiers lack: only the like-named ones are copied.
    run(QStringLiteral("CREATE TEMP TABLE tmp_saveshenasekalaforosh (id_radif integer, meg double precision, comment varchar(50),"
                       " lot varchar(50), other integer);"
                       "INSERT INTO tmp_saveshenasekalaforosh VALUES (1, 2, 'c', 'L1', 9), (2, 3, 'd', 'L2', 9);"
                       "INSERT INTO kardex_an (va, codekala, megs, radifkardex) VALUES ('s', 1, 2, 1), ('s', 1, 3, 2)"));
    // Rows are paired by id_radif with radifkardex: "2cL1-" is quantity 2, comment c, lot L1 and
    // no expiry. The column named other has no counterpart and is dropped, and expire stays NULL
    // because the work table does not have it.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(meg || comment || lot || COALESCE(expire, '-'), ' ' ORDER BY meg) "
                                  "FROM kardex_an_shenasekala")),
              "2cL1- 3dL2-");
    // The trigger drops the work table once it has taken the rows; otherwise the next stock insert
    // of this session would copy them again. to_regclass answers NULL for a missing table where a
    // cast to regclass would raise an error.
    EXPECT_EQ(text(QStringLiteral("SELECT to_regclass('pg_temp.tmp_saveshenasekalaforosh') IS NULL")), "true");
    // Opening stock by warehouse; a deleted stock row takes its identifier rows with it.
    run(QStringLiteral("CREATE TEMP TABLE tmp_savetmpmogoodisheanse (codanbar integer, megv double precision, expire varchar(10));"
                       "INSERT INTO tmp_savetmpmogoodisheanse VALUES (4, 5, '1403/01/01');"
                       "INSERT INTO kardex_an (va, codekala, megv, codanbar) VALUES ('v', 1, 5, 4), ('v', 1, 5, 3);"
                       "DELETE FROM kardex_an WHERE radifkardex = 1 AND megs = 2"));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(meg || COALESCE(lot, '-') || COALESCE(expire, '-'), ' ' ORDER BY meg) "
                                  "FROM kardex_an_shenasekala")),
              "3L2- 5-1403/01/01");
}

// One hotel with two room types; room 1 (type 1, two beds) at 100; default income 40, marketer
// expense 50, service income 41; persons 1 (guest) and 2 (marketer).
class HotelTest : public RoutinesTest {
protected:
    // The settings are written with an upsert, so it does not matter whether the build has already
    // seeded these codes. The reception comes to 100 + 20 = 120 and its room is booked from the
    // 10th to the 15th, figures the tests below count on.
    void SetUp() override
    {
        RoutinesTest::SetUp();
        run(QStringLiteral(
            "INSERT INTO name_mo (code, name) VALUES (1, 'p'), (2, 'v');"
            "INSERT INTO setting (code, name) VALUES (583, '40'), (89, '50'), (584, '41') "
            " ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name;"
            "INSERT INTO hoteltb (mid, namehotel) VALUES (1, 'h');"
            "INSERT INTO typeroomtb (mid, hid, nameroom) VALUES (1, 1, 'a'), (2, 1, 'b');"
            "INSERT INTO roomtb (mid, trid, tedadbed, noroom, price) VALUES (1, 1, 2, '101', 100);"
            "INSERT INTO rectb (mid, hid, norec, datec, pid, price, addprice, tagc) VALUES (1, 1, '7', '1402/01/10', 1, 100, 20, 0);"
            "INSERT INTO rrectb (mid, recid, startdate, enddate, rid) VALUES (1, 1, '1402/01/10', '1402/01/15', 1)"));
    }
    // The refusal's message, or "ok"; a refused statement leaves nothing behind.
    QString attempt(const QString &sql)
    {
        // Stops at the first refusal; statements before it have already taken effect. The server's
        // text may go on with context lines, so only its first line is kept, and the eight
        // characters of "ERROR:  ", with its two blanks, are cut off to leave the message itself.
        for (const QString &statement : SchemaBuilder::splitStatements(sql)) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                QString message = q.lastError().databaseText();
                message = message.section(QLatin1Char('\n'), 0, 0);
                return message.startsWith(QLatin1String("ERROR:  ")) ? message.mid(8) : message;
            }
        }
        return QStringLiteral("ok");
    }
};

TEST_F(HotelTest, RoomsBookingsAndGuestsAreChecked)
{
    struct Case { const char *sql; const char *outcome; };
    // The cases run in order on the same rows. A room number may repeat under another room type. A
    // booking may begin on the 15th, the day the earlier one ends, but one from the 14th overlaps.
    // Two beds take two guest rows, even of the same person, and refuse a third. The last case
    // fails because reception 2 has a marketer while the case before it emptied the default
    // expense account.
    const Case cases[] = {
        {"INSERT INTO roomtb (mid, trid, tedadbed, noroom) VALUES (2, 1, 1, '101')", "اين عنوان براي اتاق وجود دارد "},
        {"INSERT INTO roomtb (mid, trid, tedadbed, noroom) VALUES (3, 2, 1, '101')", "ok"},
        {"INSERT INTO typeroomtb (mid, hid, nameroom) VALUES (3, 1, 'a')", "اين عنوان وجود دارد "},
        {"INSERT INTO rrectb (mid, recid, startdate, enddate, rid) VALUES (2, 1, '1402/01/15', '1402/01/18', 1)", "ok"},
        {"INSERT INTO rrectb (mid, recid, startdate, enddate, rid) VALUES (3, 1, '1402/01/14', '1402/01/16', 1)",
         "اين اتاق مشغول مي باشد ، قادر به رزرو نيستيد"},
        {"INSERT INTO grectb (recid, roomid, pid) VALUES (1, 1, 1), (1, 1, 1)", "ok"},
        {"INSERT INTO grectb (recid, roomid, pid) VALUES (1, 1, 1)", "ظرفيت اتاق تکميل است"},
        {"INSERT INTO rectb (mid, hid, norec, datec, pid) VALUES (2, 1, '7', '1402/01/11', 1)", "اين شماره پذيرش تکراري مي باشد "},
        {"INSERT INTO rectb (mid, hid, norec, datec, pid) VALUES (2, 1, '8', '1402/13/11', 1)", "تاريخ وارد شده اشتباه مي باشد "},
        {"INSERT INTO rectb (mid, hid, norec, datec, pid) VALUES (2, 1, '8', '1402/01/11', NULL)",
         " هيچ شخصي انتخاب نشده است  و يا کد شخص نامعتبر مي باشد"},
        {"INSERT INTO rectb (mid, hid, norec, datec, pid, visitorcode) VALUES (2, 1, '8', '1402/01/11', 1, 2);"
         "UPDATE setting SET name = '' WHERE code = 89", "ok"},
        {"UPDATE rectb SET note = 'x' WHERE mid = 2", " لطفا کد پيش فرض هزینه را در پيش فرض ها تعريف نماييد"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attempt(QString::fromUtf8(c.sql)), QString::fromUtf8(c.outcome)) << c.sql;
    // The refused inserts left nothing: one room, one booking and no guests from SetUp, plus the
    // one room, the one booking and the two guest rows that were accepted, make two of each.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM rrectb) || '/' || (SELECT count(*) FROM grectb) "
                                  "FROM roomtb")),
              "2/2/2");
}

TEST_F(HotelTest, AReceptionAndAServicePostBalancedLines)
{
    // Setting tagc to 1 asks for posting, and the row ends with tagc 2. The stay of 100 + 20 = 120
    // goes between person 1 and income 40, and the commission of 5 between expense 50 and marketer
    // 2, so both sides add up to 125.
    run(QStringLiteral("UPDATE rectb SET visitorcode = 2, visitorprice = 5, tagc = 1 WHERE mid = 1"));
    const QString posted = QStringLiteral(
        "SELECT count(*) || ':' || sum(bed) || ':' || sum(bes) || ':' || string_agg(noa || codkol, ',' ORDER BY num_kol) "
        "FROM kol WHERE n_sanad = 1 AND va = 'C'");
    EXPECT_EQ(text(posted), "4:125.0000:125.0000:m1,e40,m2,h50");
    EXPECT_EQ(text(QStringLiteral("SELECT tagc || ':' || (SELECT count(*) || ':' || sum(mab) FROM dara WHERE n_sanad = 1 AND type = 'f') "
                                  "FROM rectb WHERE mid = 1")),
              "2:1:120.0000");
    // Saving again with tagc 1 replaces the lines.
    run(QStringLiteral("UPDATE rectb SET tagc = 1, takhfif = 20 WHERE mid = 1"));
    // With a discount of 20 the stay is 100, and with the commission 105. Still four lines, not
    // eight, shows that the earlier posting was taken out before the new one went in.
    EXPECT_EQ(text(posted), "4:105.0000:105.0000:m1,e40,m2,h50");
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM dara WHERE n_sanad = 1 AND type = 'f'")), "1");

    // The service row is stored first without tagc and posted by the update that sets it to 1. The
    // upsert on hotelgrouptb allows for a group the build has already seeded.
    run(QStringLiteral("INSERT INTO hotelgrouptb (mid, title) VALUES (11, 'x') ON CONFLICT DO NOTHING;"
                       "INSERT INTO subhotelgrouptb (mid, grpc, title) VALUES (1, 5, 'شام');"
                       "INSERT INTO sabtservtb (mid, recid, datec, idserv, price) VALUES (9, 1, '1402/01/11', 1, 30);"
                       "UPDATE sabtservtb SET tagc = 1 WHERE mid = 9"));
    // The guest is debited 30 and the service income account 41 is credited with the same. The
    // subqueries on sabtservtb and dara must each find a single row: a second one would raise an
    // error, so a double posting to dara could not pass.
    EXPECT_EQ(text(QStringLiteral("SELECT (SELECT tagc FROM sabtservtb) || ':' || string_agg(noa || codkol || ':' || bed || '/' || bes, ',' "
                                  "ORDER BY num_kol) || ':' || (SELECT hasel || '/' || mab FROM dara WHERE type = 'B') "
                                  "FROM kol WHERE va = 'B'")),
              "2:m1:30.0000/0.0000,e41:0.0000/30.0000:41/30.0000");
}

TEST_F(HotelTest, ReceptionViewAndTotal)
{
    // The two added receptions have NULL in the discount, or in the price and the surcharge. The
    // view must count these as zero, 100 + 20 = 120 and 0 - 5 = -5, because one NULL would
    // otherwise wipe out the total. Neither has a booking, yet both must be listed, without a room
    // number.
    run(QStringLiteral("INSERT INTO rectb (mid, hid, norec, datec, pid, price, takhfif, addprice) VALUES "
                       "(2, 1, '8', '1402/01/11', 1, 100, NULL, 20), (3, 1, '9', '1402/01/11', 1, NULL, 5, NULL)"));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(mid || ':' || pricekol || ':' || COALESCE(noroom, '-'), ',' ORDER BY mid) FROM view_rectb")),
              "1:120:101,2:120:-,3:-5:-");
}

TEST_F(RoutinesTest, OneTimeFixesRunOnceWithTheirMarker)
{
    // An older database: no markers, default designs without any of the user's own, two returned
    // cheques of one payee of which the first is posted already, one cheque not returned.
    run(QStringLiteral(
        "DELETE FROM exeupdatesql WHERE id IN (9024, 9032);"
        "INSERT INTO reportslist (status, status2) VALUES (2, 0), (3, 0), (NULL, 0), (208, 0);"
        "INSERT INTO chek_p (code, codname, pas, mab, date1, taf2) VALUES (61, 7, 'g', 100, '1402/02/01', 0),"
        " (62, 7, 'g', 250, '1402/03/01', 0), (63, 7, 'p', 90, '1402/03/01', 0);"
        "INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bes) VALUES (7, 'm', '9', 0, 61, 100)"));
    // The first pass runs the fixes and writes their markers; the second finds the markers and
    // must leave everything as it is.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
        if (pass == 0)   // a design of the user's own, added after the fix, is never removed
            run(QStringLiteral("INSERT INTO reportslist (status, status2) VALUES (4, 0)"));
        // Designs 2 and 208 are removed and 3 stays. Design 4 is added after the first build, so
        // it would be at risk on the second pass if the marker were not honoured.
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(status::text, ',' ORDER BY status) FROM reportslist")),
                  "3,4");
        // Cheque 61 keeps its single line, without a description, so it was not posted twice.
        // Cheque 62 gets a line over its 250 with a generated description. Cheque 63 has another
        // state in pas and gets none.
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(cod_n || ':' || bes || ':' || COALESCE(sharh, '-'), ',' ORDER BY cod_n) "
                                      "FROM kol WHERE va = '9'")),
                  QStringLiteral("61:100.0000:-,62:250.0000:برگشت چك صادره شماره 62"))
            << pass;
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id || ':' || tik, ',' ORDER BY id) FROM exeupdatesql WHERE id > 9000")),
                  "9024:1,9032:1");
    }
}

TEST_F(RoutinesTest, AFailingOneTimeFixLeavesNoMarkerAndIsRetried)
{
    // The check constraint lets the line for account 7 through and refuses the one for account 8,
    // so the fix fails with part of its work possibly done.
    run(QStringLiteral("DELETE FROM exeupdatesql WHERE id = 9032;"
                       "INSERT INTO chek_p (code, codname, pas, mab) VALUES (71, 7, 'g', 100), (72, 8, 'g', 50);"
                       "ALTER TABLE kol ADD CONSTRAINT no_returns CHECK (NOT (va = '9' AND codkol = 8))"));
    EXPECT_FALSE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("no_returns"))) << errorLog().toStdString();
    // Zero lines shows that the acceptable posting of cheque 71 was undone together with the
    // refused one, and no marker was written. A marker left here would keep the next build from
    // trying again.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) || ':' || (SELECT count(*) FROM exeupdatesql WHERE id = 9032) "
                                  "FROM kol WHERE va = '9'")),
              "0:0");
    run(QStringLiteral("ALTER TABLE kol DROP CONSTRAINT no_returns"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    // With the constraint gone the same build posts both cheques and writes the marker with tik 1.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) || ':' || (SELECT count(*) FROM exeupdatesql WHERE id = 9032 AND tik = 1) "
                                  "FROM kol WHERE va = '9'")),
              "2:1");
}

// The flags in setting 478 and 483 are set back to 0 so that the build converts once more.
// Reminders hold user names in usercode, one spelled with the Persian kaf where userk has the
// Arabic one, and the column is made text again to hold them.
TEST_F(RoutinesTest, FlaggedConversionsRunOnceAndFindUsersByEitherKaf)
{
    run(QStringLiteral(
        "INSERT INTO setting (code, name) VALUES (478, '0'), (483, '0') ON CONFLICT (code) DO UPDATE SET name = '0';"
        "INSERT INTO userk (codeuser, nameuser) VALUES (60, 'كريم'), (61, 'سارا');"
        "ALTER TABLE paygere_detial ALTER COLUMN usercode TYPE varchar(50);"
        "INSERT INTO paygere_detial (id, code_pagery, usercode, send_usercode) VALUES (1, 5, 'کريم', 61), (2, 5, 'سارا', 60),"
        " (3, 6, 'ناشناس', 60);"
        "INSERT INTO name_mo (code, name, etebar, ch_etebar_chek, tel1, mobile) VALUES (81, 'a', 500, 0, '021-1', '0912'),"
        " (82, 'b', 700, 1, '021-1', NULL);"
        "INSERT INTO tbl_form_user (id_user, id_form, n_form) VALUES (1, 1, 'f')"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    // The names become user numbers: both spellings of the first name find user 60. A name no user
    // has becomes 0, and is written to the error log so that it is not lost without a trace.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id || ':' || usercode || '/' || send_usercode, ',' ORDER BY id) FROM paygere_detial")),
              "1:60/61,2:61/60,3:0/60");
    EXPECT_EQ(text(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                  "WHERE attrelid = 'hesab1.paygere_detial'::regclass AND attname = 'usercode'")),
              "integer");
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ناشناس"))) << errorLog().toStdString();
    // Each detail line is read as person, kind, comment and darfn. Person 81's credit of 500 goes
    // into darfn, while 82, with ch_etebar_chek 1, has 700 in the comment, padded on the left. 81
    // gets a line for each of two phone numbers; 82 gets none for the number 81 already has.
    const QString details = QStringLiteral(
        "SELECT string_agg(idmaster || ':' || va || ':' || COALESCE(comment, '') || ':' || COALESCE(darfn, 0), ',' "
        "ORDER BY idmaster, va, comment) FROM detailtbl WHERE idmaster IN (81, 82)");
    EXPECT_EQ(text(details), "81:0:021-1:0,81:0:0912:0,81:4:0:500,82:4:       700:0");
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM tbl_form_user")), "0");
    // The flags turn to 1 with the conversion, and that is what holds back the second run below.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(name, ',' ORDER BY code) FROM setting WHERE code IN (478, 483)")), "1,1");
    // Done once: a second run adds nothing.
    run(QStringLiteral("INSERT INTO tbl_form_user (id_user, id_form, n_form) VALUES (1, 1, 'f')"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(text(details), "81:0:021-1:0,81:0:0912:0,81:4:0:500,82:4:       700:0");
    // The row put in after the first build survives, where the first build had emptied the table.
    // This proves that the clearing hangs on the flag and is not part of every upgrade.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM tbl_form_user")), "1");
}

TEST_F(RoutinesTest, RepairsFillOnlyWhatIsMissing)
{
    run(QStringLiteral("UPDATE tb_mah SET name = 'x' WHERE id = 3; INSERT INTO tb_mah VALUES (13, 'y'), (4, 'تير');"
                       "DELETE FROM tbl_day WHERE idmonth = 12; INSERT INTO kol (codkol, noa) VALUES (5, 'm')"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    // Month 3 gets its proper name back, the second row for month 4 goes, and month 13 is removed,
    // so two rows are left of the three ids asked for.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) || ':' || string_agg(name, ',' ORDER BY id) FROM tb_mah WHERE id IN (3, 4, 13)")),
              "2:خرداد,تير");
    // Checked for the whole table as well, so that neither a lost month nor a leftover extra one
    // can hide outside the ids above.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM tb_mah")), "12");
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM tbl_day")), "341");   // not empty: left alone
    // The ledger row above was inserted without a tafcode, so this shows that the upgrade fills it
    // in for rows already stored.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM kol WHERE tafcode IS NULL")), "0");
}

TEST_F(RoutinesTest, TicketStockViewNamesTripsAndPersons)
{
    // The four tickets cover the ways registerycode is used: 5 names a trip, -91 names person 91
    // by the negated code, 0 keeps the ticket out of the view, and NULL keeps it in without a
    // title. Status 2 has no wording and gives NULL.
    run(QStringLiteral(
        "INSERT INTO name_mo (code, name, fname) VALUES (91, 'رضايي', 'علي');"
        "INSERT INTO registery (code, date, time, usercode, percode, percount, pername) VALUES (5, '1402/01/01', '10:00', 1, 91, 1, 'سفر علي');"
        "INSERT INTO ticket_anbar (id, registerycode, percode, status) VALUES (1, 5, 91, 0), (2, -91, NULL, 1), (3, 0, 91, 0),"
        " (4, NULL, NULL, 2)"));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id || ':' || COALESCE(registerytitle, '-') || ':' || COALESCE(pertitle, '-') || ':' "
                                  "|| COALESCE(statustitle, '-'), ',' ORDER BY id) FROM ticket_anbar_vw")),
              QStringLiteral("1:سفر علي:رضايي علي:موجود,2:رضايي علي:-:فروخته شده,4:-:-:-"));
}

// The unique index must go first, or the shared id 5 could not be stored. Invoice 10 has one
// detail line and invoice 11 two, so the test can tell whether each line followed its own invoice
// when the id was split.
TEST_F(RoutinesTest, DeletedInvoiceIdsOnceSharedAreSplitByTheirInvoice)
{
    // Two workstations once deleted invoices 10 and 11 under one id, and the identity lags behind.
    run(QStringLiteral("DROP INDEX IF EXISTS del_fac_id_key;"
                       "DELETE FROM del_fac; DELETE FROM del_facto;"
                       "INSERT INTO del_fac (id, numfact) VALUES (5, 10), (5, 11), (6, 12);"
                       "INSERT INTO del_facto (iddelfact, numfact, radif, codekala) VALUES (5, 10, 1, 1), (5, 11, 1, 2), (5, 11, 2, 3),"
                       " (6, 12, 1, 4)"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT count(DISTINCT id) FROM del_fac")), "3");
    // The join uses the id alone. Were the id still shared, each line of 10 and 11 would meet both
    // invoices and appear twice; were a line left behind, it would show the wrong invoice number.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(h.numfact || ':' || d.codekala, ',' ORDER BY d.codekala) FROM del_facto d "
                                  "JOIN del_fac h ON h.id = d.iddelfact")),
              "10:1,11:2,11:3,12:4");
    // The key holds, and a new deleted invoice takes an id past every one stored.
    EXPECT_TRUE(text(QStringLiteral("INSERT INTO del_fac (id, numfact) VALUES (6, 13) RETURNING id")).startsWith('<'));
    // The rows above were inserted with explicit ids, which do not move an identity on. The build
    // has to advance it, or this insert could draw an id that is already taken.
    EXPECT_EQ(text(QStringLiteral("WITH x AS (INSERT INTO del_fac (numfact) VALUES (14) RETURNING id) SELECT id > 6 FROM x")), "true");
}
