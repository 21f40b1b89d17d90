// The business tables: the base-table inventory, older layouts brought to the current one with
// their rows, rows that a change does not fit, and what the defaults and widths give new rows.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "core/values/Version.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"
#include "support/MessageAnswers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// One documented column. The type is held in PostgreSQL's long spelling, so that a plain string
// comparison with the catalogue's answer is enough.
struct InventoryColumn {
    QString table;
    QString column;
    QString type;   // as format_type() writes it
};

// The columns that docs/base-tables.md lists, table by table.
QList<InventoryColumn> inventory()
{
    // KD_SOURCE_DIR must be a string literal macro, since it is joined to the path at compile
    // time. If the file does not open, the failed expectation does not stop the function: it goes
    // on with empty text and returns an empty list, which the caller's size check then catches.
    QFile f(QStringLiteral(KD_SOURCE_DIR "/docs/base-tables.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The heading pattern sets the table for the rows that follow it. A heading in another form
    // does not match and leaves the previous table in force.
    static const QRegularExpression heading(QStringLiteral("^## `([a-z0-9_]+)`"));
    // A row counts only when its first cell is a lower-case name in backticks, so a separator line
    // such as |---|---| is passed over. The second capture is the whole type cell, still with its
    // flags.
    static const QRegularExpression row(QStringLiteral("^\\| `([a-z0-9_]+)` \\| ([^|]+) \\|"));
    // The type cell: the type, then "identity", "not null" or "default ..." as they apply.
    static const QRegularExpression flags(QStringLiteral(" (identity|not null|default) .*$| (identity|not null)$"));
    // The current table name is carried from line to line. It starts empty, and rows met before
    // the first table heading are dropped because of that.
    QList<InventoryColumn> out;
    QString table;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (const auto m = heading.match(line); m.hasMatch()) {
            table = m.captured(1);
        } else if (const auto r = row.match(line); r.hasMatch() && !table.isEmpty()) {
            // The flags are cut before the type is respelled: "varchar(50) not null" becomes
            // "varchar(50)", and "integer identity not null" loses everything from " identity" on
            // and becomes "integer".
            QString type = r.captured(2).trimmed();
            type.remove(flags);
            // The document uses the short SQL names while format_type() answers with the long
            // ones, so varchar(50) becomes character varying(50) and char(10) becomes
            // character(10). Without this step matching columns would be reported as different.
            type.replace(QRegularExpression(QStringLiteral("^varchar")), QStringLiteral("character varying"));
            type.replace(QRegularExpression(QStringLiteral("^char\\(")), QStringLiteral("character("));
            // Only this exact spelling is expanded. A timestamp of another precision would be
            // compared as the document writes it, so it needs its own case here if one is added.
            if (type == QStringLiteral("timestamp(3)"))
                type = QStringLiteral("timestamp(3) without time zone");
            out << InventoryColumn{table, r.captured(1), type};
        }
    }
    return out;
}

}

// The fixture's helpers turn each answer into text, so that the tests can hold their checks as
// tables of SQL and expected strings.
class BaseTablesTest : public SchemaTest {
protected:
    // The type of schema.table.column as format_type() writes it; empty when missing.
    QString columnType(const QString &schema, const QString &table, const QString &column) const
    {
        // to_regclass() gives null for a missing table instead of an error, so a missing table and
        // a missing column both end as no row. The conditions on attnum and attisdropped leave out
        // system columns and the remains of dropped ones. The names are bound as values, so a
        // reserved word such as order needs no quotes, but to_regclass() folds unquoted capitals
        // to lower case.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                 "WHERE attrelid = to_regclass(CAST(? AS text)) AND attname = CAST(? AS text) "
                                 "AND attnum > 0 AND NOT attisdropped"));
        q.addBindValue(schema + QLatin1Char('.') + table);
        q.addBindValue(column);
        // A failed query is reported here with the server's text; otherwise it would look the same
        // as a missing column, since both return an empty string.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Runs one statement on the main connection; the error text, empty on success.
    QString tryExec(const QString &sql) const
    {
        // Callers take an empty result as success, so a refusal shows only through the text that
        // the server sends with the error.
        QSqlQuery q(db);
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    // A boolean comes out as "true" or "false" and a null as an empty string, which is how the
    // expected values in the tests are written.
    QString text(const QString &sql) const { return database.scalar(sql).toString(); }
};

// The check goes one way: each documented column must exist with its documented type, but a column
// that is in the database and not in the document goes unnoticed.
TEST_F(BaseTablesTest, EveryInventoryTableHasItsListedColumns)
{
    buildCurrent(QStringLiteral("hesab2"));
    const QList<InventoryColumn> columns = inventory();
    // Without this floor an unreadable or reshaped document would give few columns or none, and
    // the loop below would pass without having compared anything. It is an ASSERT because going on
    // would be pointless.
    ASSERT_GT(columns.size(), 500);
    QStringList tables;
    for (const InventoryColumn &c : columns) {
        // The comparison prints only the two types, so the trace adds which table and column they
        // belong to.
        SCOPED_TRACE((c.table + QLatin1Char('.') + c.column).toStdString());
        EXPECT_EQ(columnType(QStringLiteral("hesab2"), c.table, c.column), c.type);
        if (!tables.contains(c.table))
            tables << c.table;
    }
    // This list is held against the document, not the database: it catches a table dropped from
    // the inventory. The loop above has already compared the columns of the tables that the
    // document does list.
    for (const char *named : {"kol", "kardex_an", "anbar", "ko", "moe", "sanad", "sabtasnad", "tala", "aman",
                              "amanat", "sete", "name_mo", "kala", "fact", "facto", "temp", "temps", "temp3", "tempfact"})
        EXPECT_TRUE(tables.contains(QString::fromUtf8(named))) << named;
}

TEST_F(BaseTablesTest, KeysAndLookupIndexes)
{
    buildCurrent(QStringLiteral("hesab2"));
    const QStringList lines = catalogue(QStringLiteral("hesab2"));
    // The lines are compared whole, so a change in a key's name, the order of an index's columns
    // or its INCLUDE list fails the test. The name need not follow the table: the key of kind_debt
    // is pk_kind_vam. No schema name appears in these lines, which is what lets other tests
    // compare two schemas line by line.
    const QStringList expected = {
        "constraint kol pk_kol PRIMARY KEY (num_kol)",
        "constraint kardex_an pk_kardex_an PRIMARY KEY (num)",
        "constraint name_mo pk_name_mo PRIMARY KEY (code)",
        "constraint kala pk_kala PRIMARY KEY (code)",
        "constraint kind_debt pk_kind_vam PRIMARY KEY (srl_kind_debt)",
        "constraint sponser_debt pk_sponser_debt PRIMARY KEY (srl_sponser)",
        "constraint debt pk_debt PRIMARY KEY (srl_debt)",
        "constraint excel_rule pk_excel_rule PRIMARY KEY (srl_excel_rule)",
        "constraint excel_master pk_excel_master PRIMARY KEY (srl_excel_master)",
        "constraint excel_detail pk_excel_detail PRIMARY KEY (srl_excel_detail)",
        "index kol_account CREATE INDEX kol_account ON kol USING btree (noa, codkol) INCLUDE (bed, bes)",
        "index kol_document CREATE INDEX kol_document ON kol USING btree (va, n_sanad)",
        "index kardex_an_stock CREATE INDEX kardex_an_stock ON kardex_an USING btree (codekala, codanbar) INCLUDE (megv, megs)",
        "index kardex_an_document CREATE INDEX kardex_an_document ON kardex_an USING btree (va, numfk)",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The soft-lock table: its columns, the holder's session, and a row per holding workstation.
    EXPECT_TRUE(lines.contains("index current_transaction_user_key CREATE INDEX current_transaction_user_key "
                               "ON current_transaction_user USING btree (code_transaction, type_obj)"));
    // Joining the names by ordinal_position fixes the order of the columns as well as their
    // presence, so a new column has to be added to this string at its place.
    EXPECT_EQ(text("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                   "WHERE table_schema = 'hesab2' AND table_name = 'current_transaction_user'"),
              QStringLiteral("id,code_transaction,type_obj,job,id_user,time,holder_pid,holder_start"));

    struct Column { const char *table; const char *column; const char *type; };
    // Types where the exact width or kind matters. Several of them, such as barcode.barcode,
    // serial.vf, tb_mah.id and bargf.vizitor, are also the targets that the upgrade tests below
    // convert older columns to.
    const Column columns[] = {
        {"talarvisit", "dateceremony", "character(10)"},     // kept: the visits list filters on it
        {"talarvisit", "paygiridate", "character(10)"},      // kept: the text messages read it
        {"talarvisit", "moaref", "integer"},
        {"clubscore", "gkala", "integer"},
        {"fact_temp", "is_byselect", "integer"},
        {"tax_information", "private_key", "text"},           // the protected form is longer than the key
        {"tax_body", "am", "numeric(21,8)"},
        {"barcode", "barcode", "character varying(50)"},
        {"serial", "vf", "integer"},
        {"tb_mah", "id", "integer"},
        {"bargf", "vizitor", "integer"},
        {"order", "codemelli", "character varying(50)"},
        {"tblnote", "desc", "character varying(4000)"},
    };
    for (const Column &c : columns)
        EXPECT_EQ(columnType(QStringLiteral("hesab2"), QString::fromUtf8(c.table), QString::fromUtf8(c.column)),
                  QString::fromUtf8(c.type)) << c.table << "." << c.column;
}

TEST_F(BaseTablesTest, NewRowsGetTheDefaultsAndWidths)
{
    buildCurrent(QStringLiteral("hesab2"));
    struct Case { const char *name; const char *sql; const char *expected; };
    // The cases run in order on one schema and build on each other: the update of tax_information
    // needs the row inserted just before it, and person 10 is used again by the refusals. Where
    // parts are joined with ||, a single null makes the whole result null, so a missing default
    // shows as an empty string instead of the expected text.
    const Case cases[] = {
        {"goods get darsad1 0 and active 1",
         "INSERT INTO hesab2.kala (code, name) VALUES (1, 'پيچ') RETURNING darsad1 || '|' || darsad5 || '|' || active || '|' || isshenasekala", "0|0|1|0"},
        {"a sales line gets the time it was stored",
         "INSERT INTO hesab2.facto (numfact, codekala) VALUES (1, 1) RETURNING time_insert ~ '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'", "true"},
        // Group 0 is seeded: the first group a user makes comes after it, not as a second 0.
        {"the first new follow-up group follows the seeded group 0",
         "INSERT INTO hesab2.grouppeygiri (groupname) VALUES ('فروش') RETURNING id || '|' || (SELECT groupname FROM hesab2.grouppeygiri WHERE id = 0)",
         "1|پيگيري"},
        {"a serial of 30 characters is stored",
         "INSERT INTO hesab2.serial_detail (codk, ser) VALUES (1, repeat('7', 30)) RETURNING length(ser)", "30"},
        {"a note of 4,000 characters is stored whole",
         "INSERT INTO hesab2.tblnote (codeuser, \"desc\") VALUES (1, repeat('ن', 4000)) RETURNING length(\"desc\")", "4000"},
        {"a card-reader receipt is unposted",
         "INSERT INTO hesab2.bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad)"
         " VALUES (1, '1403/01/01', '10:00', '12', 1000, 0, 0, '', 5, 'factor') RETURNING n_sanad", "0"},
        {"a new person may use cheque credit unless told",
         "INSERT INTO hesab2.name_mo (code, name) VALUES (10, 'احمدي') RETURNING coalesce(ch_etebar_chek, -1) || '|' || isend_salary_work", "0|0"},
        {"a held invoice is numbered apart from the invoices",
         "INSERT INTO hesab2.fact_temp (codename) VALUES (10) RETURNING numfact", "1"},
        {"the tax settings take the installation's service address",
         "INSERT INTO hesab2.tax_information (client_id) VALUES ('c1') RETURNING apiaddress || '|' || type_key",
         "https://tp.tax.gov.ir/req/api/|softKey"},
        {"a protected key is stored",
         "UPDATE hesab2.tax_information SET private_key = 'dp1:c2VhbGVk' RETURNING private_key", "dp1:c2VhbGVk"},
        {"the fee levels are seeded", "SELECT count(*) || '|' || min(fee_amount) FROM hesab2.levelpricecartkhan", "3|0.0200"},
        {"the price level names live in the registry",
         "SELECT count(*) || '|' || min(selected_name) || '|' || (to_regclass('hesab2.levelsname') IS NULL) FROM hesab1.levelsname",
         "5|قیمت سطح 1|true"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.name;

    struct Refusal { const char *name; const char *sql; };
    // These need the rows left by the cases above. Without the tax_information row the two updates
    // would touch nothing and succeed, and without person 10 the last insert would be a first one.
    // The 31 characters stand one past the 30 that were accepted, so the two together fix the
    // limit.
    const Refusal refusals[] = {
        {"a serial of 31 characters", "INSERT INTO hesab2.serial_detail (codk, ser) VALUES (1, repeat('7', 31))"},
        {"a key in clear text", "UPDATE hesab2.tax_information SET private_key = 'MIIEvQIBADANBgkqhkiG9w0BAQEFAASC'"},
        {"a token in clear text", "UPDATE hesab2.tax_information SET passtoken = '1234'"},
        {"two persons with one code", "INSERT INTO hesab2.name_mo (code, name) VALUES (10, 'تکراري')"},
    };
    // Only the presence of an error is checked, not which rule raised it. Each statement must
    // therefore be valid in everything but the one thing it is meant to be refused for, or a
    // misspelt name would pass as a refusal.
    for (const Refusal &r : refusals)
        EXPECT_FALSE(tryExec(QString::fromUtf8(r.sql)).isEmpty()) << r.name;
}

// A company schema laid out by older releases, with rows: tables lacking columns or holding
// narrower types, goods with only the first of the stone columns, pro-forma lines numbered by a
// plain column, received cheques and the tax queue in their older layouts, one Excel key made.
TEST_F(BaseTablesTest, OlderLayoutEndsIdenticalToAFreshOneWithItsRows)
{
    // hesab2 is built from nothing and serves as the reference that the upgraded hesab3 is
    // compared with.
    buildCurrent(QStringLiteral("hesab2"));
    // Each table lacks something of the current layout and carries a row that shows whether data
    // came through. Explicit ids such as 5 and 8, and the null num in pishf, are there to test
    // where numbering goes on after the change.
    database.exec(QStringLiteral(R"(
        CREATE SCHEMA hesab3;
        CREATE TABLE hesab3.kol (codkol integer, noa char(1), va char(1), n_sanad integer, bed numeric(19,4),
            bes numeric(19,4), sharh varchar(100));
        INSERT INTO hesab3.kol VALUES (7, 'm', 'f', 12, 1500, 0, 'فاکتور 12'), (7, 'm', 'd', 3, 0, 500, 'دريافت 3');
        CREATE TABLE hesab3.name_mo (code integer NOT NULL, name varchar(100), addres varchar(100), fname varchar(50));
        INSERT INTO hesab3.name_mo VALUES (7, 'رضايي', 'تهران', 'علي');
        CREATE TABLE hesab3.kala (code integer NOT NULL, name varchar(100), typeboresh varchar(50));
        INSERT INTO hesab3.kala VALUES (3, 'انگشتر', 'ماشيني');
        CREATE TABLE hesab3.pishf (num integer, codlp_ integer, codekala integer, meg double precision);
        INSERT INTO hesab3.pishf VALUES (4, 1, 3, 2), (9, 1, 3, 1), (NULL, 2, 3, 5);
        CREATE TABLE hesab3.barcode (code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, barcode bigint, name varchar(100));
        INSERT INTO hesab3.barcode (barcode, name) VALUES (6260000000017, 'پيچ');
        CREATE TABLE hesab3.checkque_daryafti (idcheck bigint NOT NULL, checknumber varchar(100), mabcheck double precision,
            statusinitialcheck integer, oldnote varchar(20));
        INSERT INTO hesab3.checkque_daryafti VALUES (5, '112233', 2500000, 1, 'قديم');
        CREATE TABLE hesab3.tax_invoiceheader (id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, status integer, id_factor integer);
        INSERT INTO hesab3.tax_invoiceheader (id, status, id_factor) VALUES (8, 1, 40);
        CREATE TABLE hesab3.tax_body (id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, header_id integer, fee numeric(18,0));
        INSERT INTO hesab3.tax_body (header_id, fee) VALUES (8, 120000);
        CREATE TABLE hesab3.excel_rule (srl_excel_rule integer NOT NULL, kind integer NOT NULL, group_proces integer NOT NULL,
            count_field integer NOT NULL, CONSTRAINT pk_excel_rule PRIMARY KEY (srl_excel_rule));
        CREATE TABLE hesab3.excel_master (srl_excel_master integer NOT NULL, sharh varchar(50));
        INSERT INTO hesab3.excel_master VALUES (1, 'کالا');
    )"));
    buildCurrent(QStringLiteral("hesab3"));
    // The helper returns the differences as text, so comparing with an empty string both makes the
    // check and prints what differs when it fails.
    EXPECT_EQ(catalogueDifference(catalogue(QStringLiteral("hesab3")), catalogue(QStringLiteral("hesab2"))), QString());

    struct Case { const char *sql; const char *expected; };
    // Order matters, because the inserts change what a later select would see: the pishf list is
    // read before the row numbered 11 is added. The trailing zeros show that the type really
    // changed: 120000 stored as numeric(18,0) reads back as 120000.00000000 once the column has
    // eight decimals, and the cheque amount gains four. The cheque with id 5 is followed by a new
    // one with id 6.
    const Case cases[] = {
        {"SELECT string_agg(num_kol || ':' || sharh || ':' || bed, ',' ORDER BY num_kol) FROM hesab3.kol",
         "1:فاکتور 12:1500.0000,2:دريافت 3:0.0000"},
        {"SELECT fname || ' ' || name || '|' || addres FROM hesab3.name_mo", "علي رضايي|تهران"},
        {"SELECT typeboresh || '|' || (widthstone IS NULL) || '|' || (ayar IS NULL) || '|' || darsad3 FROM hesab3.kala", "ماشيني|true|true|0"},
        // The numbers are kept, the empty one follows the largest, and new lines go on from there.
        {"SELECT string_agg(num || ':' || codlp_, ',' ORDER BY num) FROM hesab3.pishf", "4:1,9:1,10:2"},
        {"INSERT INTO hesab3.pishf (codlp_) VALUES (3) RETURNING num", "11"},
        {"SELECT barcode FROM hesab3.barcode", "6260000000017"},
        {"SELECT idcheck || '|' || checknumber || '|' || mabcheck || '|' || statusinitialcheck FROM hesab3.checkque_daryafti",
         "5|112233|2500000.0000|1"},
        {"INSERT INTO hesab3.checkque_daryafti (checknumber) VALUES ('4') RETURNING idcheck", "6"},
        {"SELECT id || '|' || status || '|' || id_factor FROM hesab3.tax_invoiceheader", "8|1|40"},
        {"SELECT header_id || '|' || fee FROM hesab3.tax_body", "8|120000.00000000"},
        {"SELECT sharh FROM hesab3.excel_master", "کالا"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;

    // A second run finds everything current and changes nothing.
    const QString dump = dumpSchemaOnly(QStringLiteral("hesab3"));
    // The builder is called directly because runIfNeeded() passes over a schema whose version is
    // current, and then nothing would be tested.
    EXPECT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab3")).ok()) << errorLog().toStdString();
    // Comparing inside EXPECT_TRUE keeps two whole dumps out of the failure message.
    EXPECT_TRUE(dumpSchemaOnly(QStringLiteral("hesab3")) == dump);
    // Two rows are the original cheque 5 and the cheque 6 inserted by the cases above, so the
    // second run neither lost nor doubled any.
    EXPECT_EQ(text("SELECT count(*) FROM hesab3.checkque_daryafti"), QStringLiteral("2"));
}

// Rows that a new type does not fit: the column keeps its type and every row, the log names the
// table, the column and the first such value, the user hears of it once, and the run counts, so
// later starts neither build again nor warn.
TEST_F(BaseTablesTest, RowsThatDoNotFitKeepTheirColumnAndAreToldOnce)
{
    buildCurrent(QStringLiteral("hesab2"));
    // Each table breaks one rule: text in bargf.vizitor, serial.vf and tb_mah.id where integers
    // are wanted, a kol.sharh of 600 characters against a width of 500, and code 5 held twice in
    // name_mo, which blocks the primary key though the type is right. In bargf two values are
    // unfit, to show that the first one is the one logged.
    database.exec(QStringLiteral(R"(
        CREATE SCHEMA hesab3;
        CREATE TABLE hesab3.bargf (num integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, codbr_ integer, vizitor varchar(20));
        INSERT INTO hesab3.bargf (codbr_, vizitor) VALUES (1, '12'), (1, 'مهدوي'), (2, 'x');
        CREATE TABLE hesab3.serial (code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, ser varchar(500), vf varchar(1));
        INSERT INTO hesab3.serial (ser, vf) VALUES ('A1', '1'), ('A2', 'f');
        CREATE TABLE hesab3.tb_mah (id varchar(50), name varchar(50));
        INSERT INTO hesab3.tb_mah VALUES ('1', 'فروردين'), ('دوم', 'ارديبهشت');
        CREATE TABLE hesab3.kol (num_kol integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, sharh varchar(1000));
        INSERT INTO hesab3.kol (sharh) VALUES (repeat('ش', 600));
        CREATE TABLE hesab3.name_mo (code integer, name varchar(100));
        INSERT INTO hesab3.name_mo VALUES (5, 'اول'), (5, 'دوم'), (6, 'سوم');
    )"));
    {
        UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab3"));
        EXPECT_TRUE(outcome.ran);
        // Values that do not fit are not a failure: the outcome stays ok and carries a message
        // that points to the log.
        EXPECT_TRUE(outcome.ok) << errorLog().toStdString();
        // The test stamps the version itself, and the later expectation that a new start does not
        // run rests on it. It is an ASSERT because the rest would mean nothing without the stamp.
        ASSERT_TRUE(SchemaUpgrade::stampVersion(db, QStringLiteral("hesab3")));
        // Told once, through the outcome; the run still counts.
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("log_Error_kavordusem.txt")));
    }
    // The type is the one the column had before the run, and logged is the start or the whole of
    // its log entry. For kol the text stops before the value, which is 600 characters long.
    struct Misfit { const char *table; const char *column; const char *type; const char *logged; };
    const Misfit misfits[] = {
        {"bargf", "vizitor", "character varying(20)", "bargf.vizitor kept as it was: integer does not fit the stored value 'مهدوي'"},
        {"serial", "vf", "character varying(1)", "serial.vf kept as it was: integer does not fit the stored value 'f'"},
        {"tb_mah", "id", "character varying(50)", "tb_mah.id kept as it was: integer does not fit the stored value 'دوم'"},
        {"kol", "sharh", "character varying(1000)", "kol.sharh kept as it was: character varying(500) does not fit"},
        {"name_mo", "code", "integer", "name_mo.code kept as it was: primary key pk_name_mo does not fit the stored value '5'"},
    };
    // The log is kept in a variable because it is compared again after the second run, to show
    // that nothing was added.
    const QString log = errorLog();
    for (const Misfit &m : misfits) {
        SCOPED_TRACE(m.table);
        EXPECT_EQ(columnType(QStringLiteral("hesab3"), QString::fromUtf8(m.table), QString::fromUtf8(m.column)),
                  QString::fromUtf8(m.type));
        // Exactly one entry is wanted: zero would mean that the misfit went untold, and two that
        // it was reported twice in one run.
        EXPECT_EQ(log.count(QString::fromUtf8(m.logged)), 1) << log.toStdString();
    }
    EXPECT_EQ(text("SELECT string_agg(vizitor, ',' ORDER BY num) FROM hesab3.bargf"), QStringLiteral("12,مهدوي,x"));
    // Still 600, so the text was not cut to the new width of 500.
    EXPECT_EQ(text("SELECT length(sharh) FROM hesab3.kol"), QStringLiteral("600"));
    EXPECT_EQ(text("SELECT count(*) FROM hesab3.name_mo"), QStringLiteral("3"));
    // The duplicates of code 5 leave the table without any primary key, not with one under another
    // name. The cast to regclass raises an error if the table itself is gone, so a zero cannot
    // come from that.
    EXPECT_EQ(text("SELECT count(*) FROM pg_constraint WHERE conrelid = 'hesab3.name_mo'::regclass AND contype = 'p'"),
              QStringLiteral("0"));
    // The rest was built.
    EXPECT_EQ(text("SELECT count(*) FROM hesab3.kala"), QStringLiteral("0"));
    // A new column on the very table whose vizitor was kept shows that one misfit does not hold
    // back the other changes to its table.
    EXPECT_EQ(columnType(QStringLiteral("hesab3"), QStringLiteral("bargf"), QStringLiteral("bargashtcost")),
              QStringLiteral("numeric(19,4)"));

    // The next start finds the schema current; a later version builds again without a word.
    {
        // The object lives for this block only, and its list of seen messages is checked at the
        // end to show that neither call raised one.
        kdtest::MessageAnswers none;
        EXPECT_FALSE(SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab3")).ran);
        // Row 54 of setting holds the version that runIfNeeded() goes by. Putting '1' there makes
        // the schema look older than the program, so the next call runs although the layout is
        // unchanged.
        database.exec(QStringLiteral("UPDATE hesab3.setting SET name = '1' WHERE code = 54"));
        UpgradeOutcome again = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab3"));
        EXPECT_TRUE(again.ran);
        EXPECT_TRUE(again.ok);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // The unfit rows are still there during the second run, yet the whole log is the same as
    // before: known misfits are not written again.
    EXPECT_EQ(errorLog(), log);

    // Once the rows are put right, the next version's run makes the change.
    database.exec(QStringLiteral("UPDATE hesab3.bargf SET vizitor = NULL WHERE vizitor !~ '^[0-9]+$';"
                                 "UPDATE hesab3.setting SET name = '1' WHERE code = 54"));
    {
        kdtest::MessageAnswers none;
        // Only bargf has been mended; the other four misfits remain, and the run still counts as
        // ok.
        EXPECT_TRUE(SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab3")).ok);
    }
    // With the two text values set to null and '12' left, the column now converts to integer, so a
    // kept column is tried again on a later run and not given up for good.
    EXPECT_EQ(columnType(QStringLiteral("hesab3"), QStringLiteral("bargf"), QStringLiteral("vizitor")), QStringLiteral("integer"));
}

// Received cheques in the older layout whose rows do not fit the current one: the replacement
// fails as a whole and leaves the old table with its rows; the run says so.
TEST_F(BaseTablesTest, AFailedLayoutReplacementLeavesTheOldTableAsItWas)
{
    buildCurrent(QStringLiteral("hesab2"));
    // The first cheque number is short and the second has 250 characters, which the old width of
    // 300 holds. One unfit row among good ones is enough to show whether the replacement is all or
    // nothing.
    database.exec(QStringLiteral(R"(
        CREATE SCHEMA hesab3;
        CREATE TABLE hesab3.checkque_daryafti (idcheck bigint NOT NULL, checknumber varchar(300));
        INSERT INTO hesab3.checkque_daryafti VALUES (1, '11'), (2, repeat('9', 250));
    )"));
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab3"));
    // Here the outcome is a failure, unlike the single columns of the previous test, which are
    // kept with the run still ok.
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("build_table_layouts"))) << errorLog().toStdString();
    // statuscurrentcheck belongs to the current layout only. An empty type means that the column
    // is absent, so no part of the new layout was left behind.
    EXPECT_EQ(columnType(QStringLiteral("hesab3"), QStringLiteral("checkque_daryafti"), QStringLiteral("statuscurrentcheck")),
              QString());
    EXPECT_EQ(columnType(QStringLiteral("hesab3"), QStringLiteral("checkque_daryafti"), QStringLiteral("checknumber")),
              QStringLiteral("character varying(300)"));
    // Both rows are there and the longest number still has its 250 characters, so nothing was lost
    // or cut on the way.
    EXPECT_EQ(text("SELECT count(*) || '|' || max(length(checknumber)) FROM hesab3.checkque_daryafti"), QStringLiteral("2|250"));
    // A schema without a stamp reads as "0", so the failed run has not been counted and the next
    // start will try again.
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab3")), QStringLiteral("0"));
}
