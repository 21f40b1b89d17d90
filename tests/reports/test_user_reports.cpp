// The user reports' data dictionary against a fresh company schema, the composed report text, and
// the reader that runs it: its own login role, read-only, one statement, a time limit, the
// dictionary's tables only.
#include "ReportFixture.h"
#include "core/db/Connections.h"
#include "core/db/SmsSettings.h"
#include "reports/ReportComposer.h"
#include "reports/ReportReader.h"
#include "reports/UntArray.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

// Gives each test a fresh company database, a main connection for the dictionary and the composer,
// and a reader connection that opens on its first run. Tests turn rows built by field() into a
// composer::Design, let compose() write the SQL on the main connection's knowledge of the tables,
// and pass the text to reader::run(), which executes it under its own login. The reader keeps its
// connection between runs, so it is closed on both sides of a test.
class UserReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db.connect(kMainConnection);
        QSqlQuery(main_).exec("SET search_path TO hesab1, public");
        // A connection left open would still point to another test's database, so the reader is
        // made to log in again here.
        reader::closeConnection();
    }
    // Lets go of this test's database before db is destroyed.
    void TearDown() override { reader::closeConnection(); }

    // Builds one row of a design. An order of 0 gives a hidden field, which is not shown but can
    // still carry conditions; a positive order gives a shown one.
    static composer::FieldRow field(const QString &table, const QString &tableEn, const QString &fieldEn, int order,
                                    const QString &alias = {}, const QString &groupBy = {}, QStringList conditions = {},
                                    const QString &sortType = {}, std::optional<int> sortOrder = {})
    {
        // Counts on across tests, so no two rows built here share an id.
        static int ids = 0;
        composer::FieldRow r;
        r.id = ++ids;
        r.order = order;
        r.selected = order > 0;
        r.table = table;
        r.tableEn = tableEn;
        r.fieldEn = fieldEn;
        r.alias = alias;
        r.groupBy = groupBy;
        r.conditions = conditions;
        r.sortType = sortType;
        r.sortOrder = sortOrder;
        return r;
    }

    // Declared before main_ and so destroyed after it, when the connection handle is already gone.
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
};

// Designs choose their tables by these Persian captions, while each field row carries the English
// name that goes into the SQL.
const QString kSa = QStringLiteral("سند حسابداري");
const QString kMo = QStringLiteral("گردش حسابهاي معين");
const QString kKo = QStringLiteral("کدهاي کل حسابداري");

}

TEST_F(UserReports, TheDictionaryMatchesAFreshSchema)
{
    const QList<dictionary::TableEntry> &tables = dictionary::tables();
    ASSERT_EQ(tables.size(), 165);
    QSet<QString> names, captions;
    for (const dictionary::TableEntry &t : tables) {
        // The id must equal the entry's place, found by subtracting addresses. The loop therefore
        // has to take entries by reference; a copy would have an address outside the list.
        EXPECT_EQ(t.id, int(&t - tables.data())) << t.name.toStdString();
        // Names are gathered in lower case, so two that differ only in case would count as one and
        // make the size check below fail.
        names.insert(t.name.toLower());
        captions.insert(t.caption);
        EXPECT_LE(t.caption.size(), 69);
    }
    // Sets drop duplicates, so 165 distinct entries mean that no name and no caption occurs twice.
    EXPECT_EQ(names.size(), 165);
    EXPECT_EQ(captions.size(), 165);
    // Ids are the dictionary's places: Sa stays 121 whatever tables this schema has.
    const struct { QString name; int id; QString caption; } fixed[] = {
        {"am", 0, "کالاي امانتي"}, {"Sa", 121, kSa}, {"mo", 90, kMo}, {"Order", 95, "ليست سفارش"}, {"p_sanad", 100, "چاپ سند"}};
    for (const auto &f : fixed) {
        // Looks the names up in capitals to show that case does not matter for them. am is the
        // exception: it is found in lower case, while the lookup of "AM" below must find nothing.
        const auto e = dictionary::entryOf(f.name.toLower() == "am" ? "am" : f.name.toUpper());
        ASSERT_TRUE(e.has_value()) << f.name.toStdString();
        EXPECT_EQ(e->id, f.id) << f.name.toStdString();
        EXPECT_EQ(e->caption, f.caption);
    }
    EXPECT_FALSE(dictionary::entryOf("AM").has_value());

    QString error;
    // Fills the global ReportTables and also tmp_tables on the main connection; the checks below
    // read both.
    ASSERT_TRUE(BuildReportTablesList(&error)) << error.toStdString();
    ASSERT_NE(ReportTables, nullptr);
    const QStringList catalogue = dictionary::catalogue(main_);
    // These names must not even appear in the catalogue, so a table list built from it cannot
    // offer them.
    for (const char *never : {"definevent", "fo", "setting", "userk"})
        EXPECT_FALSE(catalogue.contains(QString::fromLatin1(never))) << never;
    QStringList offered;
    for (const TTable &t : ReportTables->x) {
        // Every offered table exists and every dictionary column of it that it has is offered.
        EXPECT_TRUE(catalogue.contains(dictionary::catalogueName(t.EnglishName))) << t.EnglishName.toStdString();
        // A table's Id is its place in the dictionary, so it can be used directly as an index into
        // tables.
        EXPECT_EQ(tables[t.Id].caption, t.PersianName);
        offered << t.EnglishName;
    }
    // ORDER is a reserved word in SQL, so this name carries its quotes; catalogueName() gives the
    // bare form for comparing with the server's names.
    EXPECT_TRUE(offered.contains("\"order\""));
    EXPECT_TRUE(offered.contains("sa"));
    // #Tables holds the list under the same ids.
    QSqlQuery q(main_);
    ASSERT_TRUE(q.exec("SELECT id, tablename FROM tmp_tables ORDER BY id"));
    int rows = 0;
    while (q.next()) {
        // Looks up each stored row in the list. Together with the equal counts below, this shows
        // that neither side has a table the other lacks.
        const TTable *t = ReportTables->byId(q.value(0).toInt());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->PersianName, q.value(1).toString());
        ++rows;
    }
    EXPECT_EQ(rows, ReportTables->x.size());

    // Every column the field dictionary names exists in its table (a fresh build has them all).
    for (const TTable &t : ReportTables->x)
        for (const dictionary::FieldEntry &f : dictionary::fieldsOf(t.EnglishName))
            EXPECT_TRUE(dictionary::columnsOf(main_, t.EnglishName).contains(f.column.toLower()))
                << t.EnglishName.toStdString() << "." << f.column.toStdString();
    // And every offered table but the voucher print offers its columns, each under a caption.
    for (const TTable &t : ReportTables->x) {
        const QList<dictionary::FieldEntry> fields = dictionary::fieldsOf(t.EnglishName);
        // The voucher print is the one offered table allowed to have no fields in the dictionary.
        if (dictionary::catalogueName(t.EnglishName) != QLatin1String("p_sanad"))
            EXPECT_FALSE(fields.isEmpty()) << t.EnglishName.toStdString();
        QSet<QString> columns;
        for (const dictionary::FieldEntry &f : fields) {
            EXPECT_FALSE(f.caption.trimmed().isEmpty()) << t.EnglishName.toStdString() << "." << f.column.toStdString();
            // Compared in lower case, as the column would otherwise be offered twice under two
            // spellings.
            EXPECT_FALSE(columns.contains(f.column.toLower())) << t.EnglishName.toStdString() << "." << f.column.toStdString();
            columns.insert(f.column.toLower());
        }
    }

    // The reader may read exactly the offered tables of the schema.
    QSqlQuery grants(main_);
    // Asks the server about the reader's actual rights on ordinary tables (r) and views (v) of the
    // schema, so both a missing grant and one too many show up.
    ASSERT_TRUE(grants.exec("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'hesab1'::regnamespace AND c.relkind IN ('r', 'v') "
                            "AND has_table_privilege('kavordusem_report_reader', c.oid, 'SELECT') ORDER BY 1"));
    QStringList granted;
    while (grants.next())
        granted << grants.value(0).toString();
    QStringList expected;
    for (const TTable &t : ReportTables->x)
        expected << dictionary::catalogueName(t.EnglishName);
    // ReportTables follows the dictionary's order, so the names are sorted to match the query.
    // relname sorts by bytes on the server, which agrees with this sort for plain ASCII names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(granted, expected);
}

TEST_F(UserReports, ColumnsOfATableFollowOneAnotherInDictionaryOrder)
{
    ASSERT_TRUE(BuildReportTablesList());
    ASSERT_TRUE(dictionary::createDesignTables(main_));
    const auto sa = dictionary::entryOf("sa");
    const auto ko = dictionary::entryOf("ko");
    // Both lookups return optionals, and their ids are used below without a further check.
    ASSERT_TRUE(sa && ko);
    // A column the dictionary names that the table lacks leaves no gap.
    QSqlQuery(main_).exec("ALTER TABLE hesab1.sa DROP COLUMN barg");
    // The order of the two calls decides the numbering: sa's columns are placed first and ko's
    // carry on after them.
    ASSERT_TRUE(AddReportTableFields(sa->id));
    ASSERT_TRUE(AddReportTableFields(ko->id));
    QSqlQuery q(main_);
    ASSERT_TRUE(q.exec("SELECT id, tblfieldorder, selected, repeated, tablename, tblfield, alias, tablenameen, tblfielden "
                       "FROM tmp_fieldstables ORDER BY id"));
    QStringList got;
    while (q.next()) {
        // Id and order start out equal, each new row is selected and not repeated, and its alias
        // begins as the column's caption.
        EXPECT_EQ(q.value(0).toInt(), q.value(1).toInt());
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(5).toString(), q.value(6).toString());
        got << QStringLiteral("%1 %2 %3.%4").arg(q.value(0).toString(), q.value(4).toString(), q.value(7).toString(), q.value(8).toString());
    }
    // barg was dropped, so sa gives six rows, 1 to 6, and ko continues at 7. A number kept back
    // for the missing column would start ko at 8.
    const QStringList expected{"1 " + kSa + " sa.Code", "2 " + kSa + " sa.Date1", "3 " + kSa + " sa.Sharh", "4 " + kSa + " sa.Mab",
                               "5 " + kSa + " sa.Va", "6 " + kSa + " sa.Num", "7 " + kKo + " ko.Code", "8 " + kKo + " ko.Cod",
                               "9 " + kKo + " ko.Name", "10 " + kKo + " ko.Gko", "11 " + kKo + " ko.Noa", "12 " + kKo + " ko.Mah"};
    EXPECT_EQ(got, expected);
    // After the row with the largest id goes, the next column takes that id again.
    QSqlQuery(main_).exec("DELETE FROM tmp_fieldstables WHERE id = 12");
    // The new id is one more than the largest present: with row 12 deleted the largest is 11, so
    // this column gets 12 again.
    ASSERT_TRUE(AddReportField("Mah", "ماهيت", ko->id));
    QSqlQuery last(main_);
    ASSERT_TRUE(last.exec("SELECT id, tblfieldorder FROM tmp_fieldstables WHERE tblfielden = 'Mah'") && last.next());
    EXPECT_EQ(last.value(0).toInt(), 12);
}

TEST_F(UserReports, ComposeTheWorkedExampleAndATableOfDesigns)
{
    using composer::Design;
    using composer::FieldRow;
    using composer::JoinRow;
    // sa joined to mo by the voucher number; sa.code shown as A, grouped, ascending; the sum of
    // mo.bed above 100; sa.sharh hidden with two alternatives.
    Design example;
    // Field rows take part only if their table is listed here.
    example.chosen = {kSa, kMo};
    // The grouping word puts Code into Group By, and the sum word wraps Bed in Sum(), which sends
    // its condition to HAVING instead of Where. Sharh has order 0, so it is absent from the select
    // list but its two alternatives are joined with "or" in Where.
    example.fields = {field(kSa, "sa", "Code", 1, "A", "گروه بندي", {}, "صعودي", 1),
                      field(kMo, "mo", "Bed", 2, "", "مجموع", {">100"}),
                      field(kSa, "sa", "Sharh", 0, "", "", {"='X'", "='Y'"})};
    // Join type, the two tables, then the column of each: sa.code is matched with mo.num.
    example.joins = {JoinRow{"inner join", "sa", "mo", "Code", "Num"}};
    // The line ends and spaces are part of the expected text, since the comparison below is exact.
    const QString worked = "SELECT \"sa\".\"code\" AS \"A\" , Sum(\"mo\".\"bed\") \r\n"
                           "FROM   \r\n"
                           "\"sa\" inner join \"mo\"\r\n"
                           "      ON \"sa\".\"code\" = \"mo\".\"num\"\r\n"
                           "Where \"sa\".\"sharh\"='X' or \"sa\".\"sharh\"='Y'\r\n"
                           "Group By \"sa\".\"code\"\r\n"
                           "HAVING Sum(\"mo\".\"bed\") >100\r\n"
                           "ORDER By \"sa\".\"code\" ASC";
    // Compared as std::string so that a difference is printed as readable text.
    EXPECT_EQ(composer::compose(example, main_).text.toStdString(), worked.toStdString());

    Design cross;
    cross.chosen = {kSa, kMo, kKo};
    // The base for the designs below: three tables, no join, one counted column and an alias with
    // both kinds of quote. Within a quoted name a double quote must be doubled, so it's "x"
    // becomes "it's ""x""".
    cross.fields = {field(kSa, "sa", "Num", 1), field(kMo, "mo", "Num", 2, "", "تعداد"), field(kKo, "ko", "Name", 3, "it's \"x\"")};
    Design twoCross = cross;
    // The inner join stands second in this list but has to come first in the text. ko is joined
    // twice, which composes without complaint and is refused by the server further down.
    twoCross.joins = {JoinRow{"cross join", "sa", "ko", "", ""}, JoinRow{"inner join", "sa", "mo", "Num", "Num"},
                      JoinRow{"cross join", "mo", "ko", "", ""}};
    Design noJoin = cross;
    Design hiddenTable = cross;
    // Only sa is chosen, so the mo and ko rows must disappear from the text without a message.
    hiddenTable.chosen = {kSa};
    Design badColumn = cross;
    // The field name is looked up in the dictionary and matches nothing there, so no text may be
    // built from it.
    badColumn.fields.append(field(kSa, "sa", "code\"; drop table sa; --", 4));
    Design badTable = cross;
    // The row claims the caption of a chosen table but names userk, so a check of the caption
    // alone would let it through.
    badTable.fields.append(field(kSa, "userk", "nameuser", 4));
    Design badJoin = twoCross;
    badJoin.joins.first().joinType = "natural join";
    Design nothingShown = cross;
    // Taken by reference, as the rows of the design itself have to change.
    for (FieldRow &r : nothingShown.fields)
        r.selected = false;
    Design noTables;

    // The cases refer to the designs above and do not copy them. An empty message means that the
    // text is expected to match.
    const struct { const char *name; const Design &design; QString text; QString message; } cases[] = {
        {"two tables no join: a cross product", noJoin,
         "SELECT \"sa\".\"num\" , Count(\"mo\".\"num\") , \"ko\".\"name\" AS \"it's \"\"x\"\"\" \r\nFROM   \r\n      \"sa\",\"mo\",\"ko\"", ""},
        {"an inner join then two cross joins", twoCross,
         "SELECT \"sa\".\"num\" , Count(\"mo\".\"num\") , \"ko\".\"name\" AS \"it's \"\"x\"\"\" \r\nFROM   \r\n"
         "\"sa\" inner join \"mo\"\r\n      ON \"sa\".\"num\" = \"mo\".\"num\"\r\n cross join \"ko\"\r\n\r\n cross join \"ko\"\r\n",
         ""},
        {"rows of a table not chosen take no part", hiddenTable, "SELECT \"sa\".\"num\" \r\nFROM   \r\n      \"sa\"", ""},
        {"a column outside the dictionary", badColumn, "", "کاربر گرامي لطفا جداول را به صورت صحيح انتخاب نماييد"},
        {"a table outside the dictionary", badTable, "", "کاربر گرامي لطفا جداول را به صورت صحيح انتخاب نماييد"},
        {"a join type outside the vocabulary", badJoin, "", "کاربر گرامي لطفا جداول را به صورت صحيح انتخاب نماييد"},
        {"no shown field", nothingShown, "", "کاربر گرامي حداقل يکي از فيلدها را براي نمايش انتخاب نماييد ."},
        {"no chosen table", noTables, "", "کاربر گرامي لطفا از ليست جداول اصلي ، جدول مورد نظر را انتخاب کنيد ."},
    };
    for (const auto &c : cases) {
        const composer::Composed got = composer::compose(c.design, main_);
        EXPECT_EQ(got.message, c.message) << c.name;
        // A refused design gives no text, except that the refusal for having no shown field may
        // come with one; the word "حداقل" picks out that message.
        if (c.message.isEmpty())
            EXPECT_EQ(got.text.toStdString(), c.text.toStdString()) << c.name;
        else
            EXPECT_TRUE(got.text.isEmpty() || c.message.contains("حداقل")) << c.name;
    }
    // The composed texts run through the reader; a table joined twice is told by its code.
    for (const Design *d : {&example, &hiddenTable}) {
        // Text that equals the expected string could still be invalid SQL, so two of the designs
        // are really run.
        const reader::Result r = reader::run(composer::compose(*d, main_).text);
        EXPECT_TRUE(r.ok) << r.detail.toStdString();
    }
    const reader::Result twice = reader::run(composer::compose(twoCross, main_).text);
    EXPECT_FALSE(twice.ok);
    // PostgreSQL refuses a table name given twice with code 42712. The composer turns the code
    // into the message, so it does not depend on the wording or language of the server's error.
    EXPECT_EQ(composer::runFailureMessage(twice.sqlState), "کاربر گرامي لطفا جداول را به صورت صحيح انتخاب نماييد") << twice.sqlState.toStdString();
    Design mismatch = hiddenTable;
    mismatch.chosen = {kSa, kMo};
    mismatch.fields.append(field(kMo, "mo", "Sharh", 2));
    // Matches a numeric column with a text column. The composer accepts the pair, and the server
    // finds no operator for it, which must lead to the message about join fields that do not fit
    // together.
    mismatch.joins = {JoinRow{"inner join", "sa", "mo", "Code", "Sharh"}};
    const reader::Result types = reader::run(composer::compose(mismatch, main_).text);
    EXPECT_FALSE(types.ok);
    EXPECT_EQ(composer::runFailureMessage(types.sqlState), "کاربر گرامي فيلدهايي که براي الحاق استفاده نموده ايد ناهمگون هستند ")
        << types.sqlState.toStdString();
}

TEST_F(UserReports, APersianConditionFindsItsRowsAndAnInjectedOneDropsNothing)
{
    db.exec("INSERT INTO hesab1.sa (code, num, date1, sharh) VALUES (9001, 9001, '1405/01/01', 'فروش نقدي'), "
                        "(9002, 9002, '1405/01/02', 'خريد')");
    composer::Design d;
    d.chosen = {kSa};
    d.fields = {field(kSa, "sa", "Code", 1), field(kSa, "sa", "Sharh", 2, "شرح")};
    // The condition is written straight after the column name, so it brings its own operator and
    // leading space.
    d.fields[1].conditions = {" LIKE '%فروش%'"};
    const reader::Result found = reader::run(composer::compose(d, main_).text);
    ASSERT_TRUE(found.ok) << found.detail.toStdString();
    ASSERT_EQ(found.rows.size(), 1);
    // Without an alias the column is named code in lower case, as the composer writes it; with
    // one, the alias is the heading.
    EXPECT_EQ(found.columns, (QStringList{"code", "شرح"}));
    EXPECT_EQ(found.rows[0][1].toString(), "فروش نقدي");

    // A condition is free text, so a second statement can be put into it. The run must fail as a
    // whole, and the row count below shows that sa is still there with its rows.
    d.fields[1].conditions = {"=1; drop table sa"};
    const reader::Result refused = reader::run(composer::compose(d, main_).text);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "کاربر گرامي! اجراي گزارش با خطا مواجه شد");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.sa WHERE code IN (9001, 9002)").toInt(), 2);
}

TEST_F(UserReports, TheReaderRunsOneReadingStatementWithinItsLimits)
{
    db.exec("INSERT INTO hesab1.sa (code, num, sharh) VALUES (9101, 9101, 'يک')");
    // Only the first case may succeed; it also shows that a value bound to $1 reaches the query.
    // The others try to write, to read tables outside the dictionary, to change role or settings,
    // or to pass more than one statement.
    const struct { const char *name; QString sql; QVariantList params; bool ok; } cases[] = {
        {"a query of a dictionary table", "SELECT code, sharh FROM sa WHERE code = $1", {9101}, true},
        {"a write", "DELETE FROM sa", {}, false},
        {"a write inside a query", "WITH d AS (DELETE FROM sa RETURNING code) SELECT * FROM d", {}, false},
        {"a table outside the dictionary", "SELECT * FROM userk", {}, false},
        {"another table outside it", "SELECT * FROM setting", {}, false},
        {"the kept secrets", "SELECT value FROM hesab1.installation_setting", {}, false},
        {"taking another role", "SET ROLE postgres", {}, false},
        {"two statements", "SELECT 1; DELETE FROM sa", {}, false},
        {"a commit between", "SELECT 1; COMMIT; SET default_transaction_read_only = off", {}, false},
        {"read-write by itself", "SELECT set_config('transaction_read_only', 'off', true)", {}, false},
        {"a command, not a query", "SET statement_timeout = 0", {}, false},
    };
    for (const auto &c : cases) {
        const reader::Result r = reader::run(c.sql, c.params);
        EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.detail.toStdString();
        // Every refusal shows the user the same general message; the server's own words stay in
        // detail, which is printed here when a case fails.
        if (!c.ok)
            EXPECT_EQ(r.message, "کاربر گرامي! اجراي گزارش با خطا مواجه شد") << c.name;
    }
    // The row must have survived each DELETE above, including those hidden in a WITH clause or
    // behind a semicolon.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.sa WHERE code = 9101").toInt(), 1);

    // A statement past the limit is stopped by the server (a limit of 1 s stands in for 30 s).
    QElapsedTimer t;
    t.start();
    // The third argument is the time limit in seconds. 57014 is PostgreSQL's code for a cancelled
    // query, and ending in under 30 seconds shows that the given limit was used and not the usual
    // one.
    const reader::Result slow = reader::run("SELECT pg_sleep(60)", {}, 1);
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.sqlState, "57014");
    EXPECT_LT(t.elapsed(), 30000);
    // The role's own defaults, for a session that sets nothing.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole "
                        "WHERE r.rolname = 'kavordusem_report_reader' AND 'default_transaction_read_only=on' = ANY (s.setconfig) "
                        "AND 'statement_timeout=30s' = ANY (s.setconfig)")
                  .toInt(),
              1);
    // True if the role had any one of these three rights, so false means it has none of them.
    EXPECT_FALSE(db.scalar("SELECT rolsuper OR rolcreaterole OR rolcreatedb FROM pg_roles WHERE rolname = 'kavordusem_report_reader'").toBool());
    // The connection is still usable after a refusal.
    EXPECT_TRUE(reader::run("SELECT 1 AS one").ok);
}

// The reader's login takes a password made on first use: random, kept only in its protected
// form, sent to the server only as its verifier; a second workstation's attempt takes the kept one.
TEST_F(UserReports, TheReaderLogsInWithAGeneratedPasswordKeptProtected)
{
    // A reader still logged in would not need a password, so it is closed before the kept one is
    // deleted; the run below then has to make a new one.
    reader::closeConnection();
    db.exec("DELETE FROM hesab1.installation_setting WHERE name = 'report_reader_password'");
    ASSERT_TRUE(reader::run("SELECT 1 AS one").ok);
    const QString stored = db.scalar("SELECT value FROM hesab1.installation_setting WHERE name = 'report_reader_password'").toString();
    ASSERT_TRUE(TSmsSettings::isProtected(stored)) << "kept in clear";
    bool opened = false;
    // opened reports whether the stored form could be turned back, which must hold before the
    // clear text is worth checking.
    const QString clear = TSmsSettings::unprotectSecret(main_, stored, &opened);
    ASSERT_TRUE(opened);
    EXPECT_GE(clear.size(), 40);
    EXPECT_FALSE(stored.contains(clear));
    // The password the connection logged in with must be the one that was kept, otherwise the next
    // login would fail.
    EXPECT_EQ(reader::connection().password(), clear);
    // The server holds a SCRAM verifier, from which the password cannot be read back.
    EXPECT_TRUE(db.scalar("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = 'kavordusem_report_reader'").toBool());
    // Opened again, the reader takes the kept password; another workstation's try keeps it too.
    reader::closeConnection();
    ASSERT_TRUE(reader::run("SELECT 1 AS one").ok);
    EXPECT_EQ(reader::connection().password(), clear);
    QString theirs;
    // With false, an existing password is taken over and not replaced. The thread is joined at
    // once, so theirs is filled before it is compared.
    anotherWorkstation(db.name(), [&theirs](QSqlDatabase &other) { theirs = reader::renewPassword(other, false); }).join();
    EXPECT_EQ(theirs, clear);
    EXPECT_EQ(db.scalar("SELECT value FROM hesab1.installation_setting WHERE name = 'report_reader_password'").toString(), stored);
    // Replaced, it is a new secret, kept protected again.
    const QString fresh = reader::renewPassword(main_, true);
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, clear);
    EXPECT_EQ(TSmsSettings::unprotectSecret(main_, db.scalar("SELECT value FROM hesab1.installation_setting WHERE name = 'report_reader_password'")
                                                       .toString()),
              fresh);
    reader::closeConnection();
}

TEST_F(UserReports, PlaceholdersBecomeBoundValues)
{
    // order gives the parameter number behind each $n. In the first case P2 appears first and
    // becomes $1, P1 becomes $2, and the second P2 uses $1 again, hence {2, 1}. Inside a quoted
    // text the literal is closed, the value joined on with || and the literal opened again, with a
    // doubled quote left as it is.
    const struct { QString text; QString bound; QList<int> order; } cases[] = {
        {"SELECT * FROM sa WHERE code = !P2! AND num > !P1! OR code = !P2!", "SELECT * FROM sa WHERE code = $1 AND num > $2 OR code = $1", {2, 1}},
        {"WHERE sharh LIKE '%!P1!%'", "WHERE sharh LIKE '%' || $1::text || '%'", {1}},
        {"WHERE a != 'it''s !P1!'", "WHERE a != 'it''s ' || $1::text || ''", {1}},
        {"WHERE a = '!P' || 'x!'", "WHERE a = '!P' || 'x!'", {}},
        {"WHERE a != 1 AND b != !P7! AND c = !P1!", "WHERE a != 1 AND b != !P7! AND c = $1", {1}},   // 7 is no parameter
    };
    for (const auto &c : cases) {
        QList<int> order;
        // {1, 2} are the numbers that exist, so !P7! stays in the text unchanged.
        EXPECT_EQ(reader::bindPlaceholders(c.text, {1, 2}, &order), c.bound) << c.text.toStdString();
        EXPECT_EQ(order, c.order) << c.text.toStdString();
    }
    db.exec("INSERT INTO hesab1.sa (code, num, sharh) VALUES (9201, 9201, 'اجاره دفتر')");
    QList<int> order;
    const QString sql = reader::bindPlaceholders("SELECT code FROM sa WHERE sharh LIKE '%!P1!%'", {1}, &order);
    // The value holds a quote and a statement of its own, but it is bound and so only compared as
    // text: the run succeeds and finds no row.
    const reader::Result r = reader::run(sql, {"اجاره'; drop table sa; --"});
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_TRUE(r.rows.isEmpty());
    // The same SQL with an ordinary value finds the row, so the empty result above came from the
    // value and not from the query.
    const reader::Result hit = reader::run(sql, {"اجاره"});
    ASSERT_TRUE(hit.ok);
    ASSERT_EQ(hit.rows.size(), 1);
    EXPECT_EQ(hit.rows[0][0].toInt(), 9201);
}
