// Datasets from SQL on the main connection (bound values, working tables, exact amounts), the
// company dataset offered to every report, and list reports from SQL and from a table view.
#include "ReportFixture.h"
#include "reports/ListReport.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/values/SolarCalendar.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

// GoogleTest builds a new fixture for each test, so each one gets a TestDatabase object of its own
// with the same rows. The company table holds two rows, code 4 with act '0' and code 5 with act
// '1', and the tests expect the company dataset to come from code 5.
class ReportData : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db_.connect(kMainConnection);
        ASSERT_TRUE(main_.isOpen());
        db_.exec("CREATE SCHEMA hesab1");
        db_.exec("CREATE TABLE hesab1.fo (code integer, sharh varchar(50), act varchar(1), tel varchar(15), addres varchar(150), "
                 "codeeconomic varchar(15), nameadmin varchar(30), typeactive varchar(50), sharh2 varchar(200), startdate varchar(10), "
                 "enddate varchar(10), ostan integer, shahr integer, codep varchar(10), shsabt varchar(50), shenasemeli varchar(25))");
        // The company row by hand, as the company register stores it.
        db_.exec("INSERT INTO hesab1.fo (code, sharh, act, tel, addres, codep, shenasemeli, ostan, shahr) VALUES "
                 "(4, 'شرکت قدیم', '0', '1', 'x', '1', '1', NULL, NULL), "
                 "(5, 'بازرگانی کاور', '1', '021-88776655', 'تهران، خیابان آزادی', '1234567890', '10101234567', 3, 3)");
        // The open company's lists: province 3 and city 3 are different rows of one code.
        db_.exec("CREATE SCHEMA hesab5");
        // Code 3 occurs twice and only va tells the rows apart: '9' holds the name expected for
        // the province, 'S' the one expected for the city.
        db_.exec("CREATE TABLE hesab5.tabaghehbandi (code integer, va char(1), sharh varchar(500))");
        // By hand: rows of another module's tables, only the columns the case reads.
        db_.exec("INSERT INTO hesab5.tabaghehbandi VALUES (3, '9', 'تهران'), (3, 'S', 'شمیران'), (4, 's', 'کرج')");
        // The session is shared by the whole process. Its DbName is kept here and put back in
        // TearDown, so that later tests do not go on reading the hesab5 schema.
        savedDbName_ = session().DbName;
        session().DbName = "hesab5";
    }
    void TearDown() override { session().DbName = savedDbName_; }

    TestDatabase db_;
    QSqlDatabase main_;
    QString savedDbName_;
};

// Runs one statement through the path from bound values to printed text. The amount
// 12345678901234.5678 has 18 significant digits, more than a double can hold, so a detour through
// double anywhere on the way would show in the printed fourth decimal.
TEST_F(ReportData, SqlWithBoundValuesSeesTheWorkingTablesAndKeepsAmountsExact)
{
    QSqlQuery q(main_);
    // A temporary table is visible only to the session that created it, so the report can read
    // these rows only through this same connection. PostgreSQL folds the unquoted name to lower
    // case, which is why the later query finds it as tmp_factordtl.
    ASSERT_TRUE(q.exec("CREATE TEMP TABLE tmp_FactorDTL (num integer, sharh varchar(100), mab numeric(19,4))"));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    ASSERT_TRUE(q.exec("INSERT INTO tmp_FactorDTL VALUES (1, 'O''Reilly کتاب', 12345678901234.5678), (1, 'قلم', 0.0001), (2, 'دیگر', 5)"));
    Item line = fieldItem("Line", 0, 0, 60, 6, "lines.\"شرح\"");
    Item mab = fieldItem("Mab", 60, 0, 60, 6, "lines.mab");
    mab.format = "#,##0.0000";
    Item plus = textItem("Plus", 0, 0, 60, 6, "[lines.mab + 1]");
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "lines", 6, {line, mab, plus}),
                                band(BandKind::Summary, "S", 6, {textItem("Sum", 0, 0, 120, 6, "[format(sum(lines.mab), \"#,##0.0000\")]")})}));
    // The second bound value contains a quote and a whole statement, yet it is compared with sharh
    // as plain text, so both rows with num 1 remain and the row with num 2 drops out. The alias
    // lets the Line item address the column sharh by its Persian name. Sorting by mab descending
    // puts the large amount first.
    ASSERT_TRUE(r.setDatasetFromSql("lines", "SELECT sharh, mab FROM tmp_factordtl WHERE num = ? AND sharh <> ? ORDER BY mab DESC",
                                    {1, "'; DROP TABLE tmp_factordtl; --"}, {{"sharh", "شرح"}}));
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "Line"), (QStringList{"O'Reilly کتاب", "قلم"}));
    EXPECT_EQ(textsNamed(p, 0, "Mab"), (QStringList{"12,345,678,901,234.5678", "0.0001"}));
    // Without a format the result has no thousands separators, and all four decimals survive the
    // addition.
    EXPECT_EQ(textsNamed(p, 0, "Plus"), (QStringList{"12345678901235.5678", "1.0001"}));
    // 12345678901234.5678 + 0.0001 = 12345678901234.5679. Doubles of this size lie about 0.002
    // apart, so in binary arithmetic the small amount would vanish.
    EXPECT_EQ(textsNamed(p, 0, "Sum"), QStringList{"12,345,678,901,234.5679"});
    // A failing statement leaves an empty dataset: the band prints nothing.
    EXPECT_FALSE(r.setDatasetFromSql("lines", "SELECT nosuchcolumn FROM tmp_factordtl"));
    // prepare still returns true after the failed statement, and the two rows loaded earlier must
    // be gone, not printed again.
    ASSERT_TRUE(r.prepare());
    EXPECT_TRUE(textsNamed(r.prepared(), 0, "Line").isEmpty());
}

// No dataset is set here, so the company fields have to come from the report itself. The keys are
// quoted because they contain spaces. Their spelling matters: the postal code key ends in an
// Arabic yeh, the national id key in a Persian one.
TEST_F(ReportData, CompanyDatasetIsOfferedToEveryReport)
{
    Report r;
    r.setTemplate(pageTemplate({band(BandKind::Title, "T", 30, {
        textItem("Name", 0, 0, 128, 6, "[مشخصات شرکت.\"نام شرکت\"]"),
        textItem("Tel", 0, 6, 128, 6, "تلفن: [مشخصات شرکت.\"تلفن\"]"),
        textItem("Address", 0, 12, 128, 6, "[مشخصات شرکت.\"آدرس\"] - [مشخصات شرکت.\"کد پستي\"]"),
        textItem("Id", 0, 18, 128, 6, "[مشخصات شرکت.\"شناسه ملی\"]"),
        textItem("Today", 0, 24, 128, 6, "[مشخصات شرکت.\"تاریخ امروز شمسی\"]"),
        textItem("Place", 0, 30, 128, 6, "[مشخصات شرکت.\"نام استان\"] - [مشخصات شرکت.\"نام شهر\"]")})}));
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    // Both names hang on code 3, so a lookup that left out va could print the same name twice or
    // swap the two.
    EXPECT_EQ(textsNamed(p, 0, "Place"), QStringList{"تهران - شمیران"});
    EXPECT_EQ(textsNamed(p, 0, "Name"), QStringList{"بازرگانی کاور"});
    EXPECT_EQ(textsNamed(p, 0, "Tel"), QStringList{"تلفن: 021-88776655"});
    EXPECT_EQ(textsNamed(p, 0, "Address"), QStringList{"تهران، خیابان آزادی - 1234567890"});
    EXPECT_EQ(textsNamed(p, 0, "Id"), QStringList{"10101234567"});
    EXPECT_EQ(textsNamed(p, 0, "Today"), QStringList{solar::today()});
}

// Turns the result of a form's query model into a Dataset and then prints from it. Each column
// gets an alias equal to its own name, so templates can use the names given in the SQL, Persian
// ones included.
TEST_F(ReportData, AFormsQueryBoundUnderItsFieldNames)
{
    QSqlQueryModel query;
    query.setQuery("SELECT code, sharh AS \"نام\", CAST(12.3456 AS numeric(19,4)) AS mab FROM hesab1.fo ORDER BY code", main_);
    const Dataset d = BindFrxDataset("frxList", query);
    EXPECT_EQ(d.name, "frxList");
    EXPECT_EQ(d.columns, (QStringList{"code", "نام", "mab"}));
    ASSERT_EQ(d.aliases.size(), 3);
    for (const FieldAlias &a : d.aliases)
        EXPECT_EQ(a.alias, a.field);
    ASSERT_EQ(d.rowCount(), 2);
    // ORDER BY code puts company 4 in row 0 and company 5 in row 1.
    EXPECT_EQ(d.rows[1][d.fieldIndex("نام")].toString(), "بازرگانی کاور");
    // The column is called mab, so finding it as MAB shows that the lookup ignores case. The
    // numeric value keeps its four decimals.
    EXPECT_EQ(d.rows[0][d.fieldIndex("MAB")].toString(), "12.3456");

    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "frxList", 6, {fieldItem("Name", 0, 0, 60, 6, "frxList.\"نام\"")})}));
    r.setDataset(d);
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(textsNamed(r.prepared(), 0, "Name"), (QStringList{"شرکت قدیم", "بازرگانی کاور"}));
}

TEST_F(ReportData, ListReportFromSql)
{
    QSqlQuery q(main_);
    ASSERT_TRUE(q.exec("CREATE TEMP TABLE tmp_sandogh (cod integer, sharh varchar(50), mog numeric(19,4))"));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    ASSERT_TRUE(q.exec("INSERT INTO tmp_sandogh SELECT g, 'صندوق ' || g, g * 1000000 FROM generate_series(1, 5) g"));
    ListReport list;
    list.title = "ليست صندوق ها";
    // The first column is counted and the third summed. The second has no total of its own, and
    // its summary cell is where the grand total label is expected.
    list.columns = {{"کد صندوق", "cod", "", 25, HAlign::Center, "", ListColumn::Count},
                    {"نام صندوق", "sharh"},
                    {"موجودي", "mog", "", 40, HAlign::Left, "#,##0", ListColumn::Sum}};
    // Five rows exist, and the bound 4 leaves out the last: the count is 4 and the sum 1,000,000 +
    // 2,000,000 + 3,000,000 + 4,000,000 = 10,000,000.
    ASSERT_TRUE(list.setRowsFromSql("SELECT cod, sharh, mog FROM tmp_sandogh WHERE cod <= ? ORDER BY cod", {4}));
    Report r;
    list.buildInto(r);
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "Title"), QStringList{"ليست صندوق ها"});
    EXPECT_EQ(textsNamed(p, 0, "CompanyName"), QStringList{"بازرگانی کاور"});
    EXPECT_EQ(textsNamed(p, 0, "Cell3"), (QStringList{"1,000,000", "2,000,000", "3,000,000", "4,000,000"}));
    EXPECT_EQ(textsNamed(p, 0, "ReportSummary1Cell1"), QStringList{"4"});
    EXPECT_EQ(textsNamed(p, 0, "ReportSummary1Cell2"), QStringList{"جمع کل"});
    EXPECT_EQ(textsNamed(p, 0, "ReportSummary1Cell3"), QStringList{"10,000,000"});
    EXPECT_EQ(textsNamed(p, 0, "PageNumber"), QStringList{"صفحه 1 از 1"});
    // Columns from the right edge in their order: code, name, balance.
    EXPECT_GT(findPrimitive(p, 0, "Caption1")->rect.left(), findPrimitive(p, 0, "Caption2")->rect.left());
    EXPECT_GT(findPrimitive(p, 0, "Caption2")->rect.left(), findPrimitive(p, 0, "Caption3")->rect.left());
    EXPECT_DOUBLE_EQ(findPrimitive(p, 0, "Caption1")->rect.right(), 200);
}

// Prints a table view in the order the user sees. Hidden columns stay out, moved columns keep
// their moved place, and the colours of single cells carry over to the printed styles.
TEST(ListReportView, PrintsTheViewAsShown)
{
    QStandardItemModel model(3, 4);
    model.setHorizontalHeaderLabels({"کد صندوق", "نام صندوق", "پنهان", "موجودي فعلي"});
    const QStringList names = {"صندوق اصلي", "صندوق فروشگاه", "صندوق دفتر"};
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model.setItem(r, 1, new QStandardItem(names[r]));
        model.setItem(r, 2, new QStandardItem("secret"));
        model.setItem(r, 3, new QStandardItem(QString("%1,000").arg(r + 7)));
    }
    model.item(1, 1)->setBackground(QColor("#ffcc00"));
    model.item(2, 3)->setForeground(QColor("#cc0000"));
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(2, true);
    // Logical column 3 moves to visual place 1, so the view shows columns 0, 3 and 1, with 2
    // hidden. Hence Cell2 is the balance and Cell3 the name.
    view.horizontalHeader()->moveSection(3, 1);   // the balance shown second
    view.setColumnWidth(0, 60);
    ListReport list;
    list.title = "ليست صندوق ها";
    // The totals arrive as ready text keyed by the model's column, not by the shown place: key 3
    // ends up in the second summary cell. The text 24,000 matches 7,000 + 8,000 + 9,000.
    list.setRowsFromView(view, {{0, "3"}, {3, "24,000"}});
    Report r;
    list.buildInto(r);
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "Caption1"), QStringList{"کد صندوق"});
    EXPECT_EQ(textsNamed(p, 0, "Caption2"), QStringList{"موجودي فعلي"});
    EXPECT_EQ(textsNamed(p, 0, "Caption3"), QStringList{"نام صندوق"});
    EXPECT_TRUE(textsNamed(p, 0, "Caption4").isEmpty());
    EXPECT_FALSE(allTexts(p).contains("secret"));
    EXPECT_EQ(textsNamed(p, 0, "Cell3"), names);
    EXPECT_EQ(textsNamed(p, 0, "ReportSummary1Cell1"), QStringList{"3"});
    EXPECT_EQ(textsNamed(p, 0, "ReportSummary1Cell2"), QStringList{"24,000"});
    // Pixels become millimetres at 96 per inch, so a section of 60 pixels is 15.875 mm wide. The
    // size is read back from the header, which may have adjusted the width requested above.
    EXPECT_NEAR(findPrimitive(p, 0, "Caption1")->rect.width(), view.horizontalHeader()->sectionSize(0) * 25.4 / 96, 0.01);
    // Model cell (1, 1) is the second row of the name column, hence the second Cell3. The first
    // Cell3 below must have no fill, which shows that the colour belongs to one cell and not to
    // the column.
    EXPECT_EQ(p.styles[findPrimitive(p, 0, "Cell3", 1)->style].fill, QColor("#ffcc00"));
    EXPECT_FALSE(p.styles[findPrimitive(p, 0, "Cell3", 0)->style].fill.isValid());
    EXPECT_EQ(p.styles[findPrimitive(p, 0, "Cell2", 2)->style].color, QColor("#cc0000"));
}
