// Grids saved as workbooks (read back from the zip), the save dialog's names, and the column
// routines on real tables of a company schema.
#include "core/DataColumns.h"
#include "core/FmainReports.h"
#include "core/GridWorkbook.h"
#include "core/db/Connections.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Cells of the first sheet by reference ("A1"), shared strings resolved; numbers keep a "#" mark.
QMap<QString, QString> sheetCells(const QString &path)
{
    // An xlsx file keeps texts in one list and a cell holds the position in it, so the order of
    // this list matters.
    QStringList shared;
    const QString strings = QString::fromUtf8(zipEntry(path, "xl/sharedStrings.xml"));
    // The lazy group ends at the nearest closing tag; a greedy one would run several strings
    // together. Texts in several formatted runs are not matched, nor are XML entities decoded.
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    QMap<QString, QString> cells;
    const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    // Captures the reference, the remaining attributes and the value. A cell without a value does
    // not match and is missing from the map.
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>"));
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        // With t="s" the value is a position in the shared list, otherwise the number itself. The
        // mark keeps the two apart: "#7" was written as a number, "7" would be a text.
        cells[m.captured(1)] = m.captured(2).contains(QStringLiteral("t=\"s\"")) ? shared.value(m.captured(3).toInt())
                                                                                : QStringLiteral("#") + m.captured(3);
    }
    return cells;
}

// A small grid in which the shown order differs from the model's and one column is hidden; its
// three rows each bring a different kind of number or text that looks like one.
struct Grid {
    // Declared before the view so that it is destroyed after it.
    QStandardItemModel model{0, 4};
    QTableView view;
    Grid()
    {
        model.setHorizontalHeaderLabels({"کد", "نام", "پنهان", "مبلغ"});
        // The hidden column holds "x" in each row, so it would show up among the cells if it were
        // exported.
        auto row = [&](QVariant code, QString name, QVariant amount) {
            QList<QStandardItem *> items;
            for (const QVariant &v : {code, QVariant(name), QVariant("x"), amount}) {
                auto *i = new QStandardItem;
                // Setting the variant keeps its type, number or text; an item made from a string
                // would lose that difference.
                i->setData(v, Qt::DisplayRole);
                items << i;
            }
            model.appendRow(items);
        };
        row(7, "علی رضايي", QVariant(1250.5));
        row(QVariant(QStringLiteral("0021")), "کاوه", QVariant(QStringLiteral("98000")));
        row(QVariant(qlonglong(1234567890123456789LL)), "بزرگ", QVariant(QStringLiteral("12,000")));
        view.setModel(&model);
        view.setColumnHidden(2, true);
        // The shown order becomes amount, code, name, with the hidden column last.
        view.horizontalHeader()->moveSection(3, 0);   // amount shown first
    }
};

}

TEST(GridWorkbook, SheetIsRightToLeftWithVisibleColumnsInVisualOrderAndNumbers)
{
    QTemporaryDir dir;
    Grid g;
    const QString path = dir.filePath("grid.xlsx");
    ASSERT_TRUE(GridWorkbook::write(g.view, path).ok);
    EXPECT_TRUE(QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml")).contains(QStringLiteral("rightToLeft=\"1\"")));
    const QMap<QString, QString> cells = sheetCells(path);
    // "98000" is a text in the model but is written as a number. "0021" stays a text, as a number
    // would lose its zeros; so does the 19-digit code, which a double cannot hold exactly, and
    // "12,000" with its comma.
    const QMap<QString, QString> expected{
        {"A1", "مبلغ"}, {"B1", "کد"}, {"C1", "نام"},
        {"A2", "#1250.5"}, {"B2", "#7"}, {"C2", "علی رضايي"},
        {"A3", "#98000"}, {"B3", "0021"}, {"C3", "کاوه"},
        {"A4", "12,000"}, {"B4", "1234567890123456789"}, {"C4", "بزرگ"}};
    // Comparing whole maps also catches cells too many, such as the hidden column's.
    EXPECT_EQ(cells, expected);
}

TEST(GridWorkbook, DialogProposesTheHintAndAddsTheSuffixOnce)
{
    QTemporaryDir dir;
    struct Case { const char *hint; const char *typed; const char *proposed; const char *written; };
    // The tooltip is the proposed name, with "file1" when it is empty. The suffix is added unless
    // .xlsx is already there in either case, so "d.xls" becomes "d.xls.xlsx".
    const Case cases[] = {{"گردش حساب", "a", "گردش حساب", "a.xlsx"},
                          {"", "b.xlsx", "file1", "b.xlsx"},
                          {"", "c.XLSX", "file1", "c.XLSX"},
                          {"x", "d.xls", "x", "d.xls.xlsx"}};
    for (const Case &c : cases) {
        Grid g;
        g.view.setToolTip(QString::fromUtf8(c.hint));
        QString proposed;
        setModalHook([&](QDialog &d) {
            auto &f = dynamic_cast<QFileDialog &>(d);
            // The proposal must be read before selectFile below replaces it.
            proposed = QFileInfo(f.selectedFiles().value(0)).fileName();
            f.selectFile(dir.filePath(QString::fromUtf8(c.typed)));
            return int(QDialog::Accepted);
        });
        TFmainReports::ExportExcel(&g.view);
        clearModalHook();
        EXPECT_EQ(proposed, QString::fromUtf8(c.proposed)) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromUtf8(c.written)))) << c.written;
    }
    // One file for each of the four cases, so no second file was left under the name as typed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(GridWorkbook, FailedWriteTellsAndSavesNothing)
{
    QTemporaryDir dir;
    Grid g;
    // The name already ends in .xlsx, so the export aims at exactly this folder and cannot create
    // its file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.xlsx"));   // a folder where the file should go
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath("taken.xlsx"));
        return int(QDialog::Accepted);
    });
    MessageAnswers answers({1});
    TFmainReports::ExportExcel(&g.view);
    clearModalHook();
    // Exactly one message is expected, and its text is read next.
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_TRUE(answers.texts().value(0).startsWith("کاربر گرامي ذخيره فايل اکسل با خطا مواجه شد"));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.xlsx")).isDir());

    setModalHook([](QDialog &) { return int(QDialog::Rejected); });
    TFmainReports::ExportExcel(&g.view);   // cancelled: no message
    clearModalHook();
}

namespace {

// Each test gets its own database object and tables, so columns added by one do not reach the
// next.
class ColumnRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary table is visible only to the session that made it, so the checks must use
        // this same connection.
        main_ = db.connect(kMainConnection);
        QSqlQuery q(main_);
        // Tables named without a schema are looked up and created in hesab1 first.
        q.exec("SET search_path TO hesab1, public");
        q.exec("CREATE TABLE kardex_an_shenasekala_probe (id integer)");
        // PostgreSQL folds unquoted names to lower case, so the all-lower-case INSERT below
        // reaches this table.
        q.exec("CREATE TEMP TABLE tmp_ShenaseKalaKharidCreate (id integer)");
        // A row in the probe table this test made itself.
        q.exec("INSERT INTO tmp_shenasekalakharidcreate VALUES (1)");
    }
    bool has(const QString &table, const QString &column, bool temp) { return TableColumns::hasColumn(main_, column, table, temp); }
    // Gives the column's value in the one row, not its declared default: "null" for SQL NULL, "?"
    // when the query fails, as for a missing column. The column must be a text type, because
    // coalesce mixes it with the text 'null'.
    QString defaultOf(const QString &column)
    {
        QSqlQuery q(main_);
        q.exec(QStringLiteral("SELECT coalesce(%1, 'null') FROM tmp_shenasekalakharidcreate").arg(column));
        return q.next() ? q.value(0).toString() : QStringLiteral("?");
    }
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
};

}

TEST_F(ColumnRoutines, AddAndDropOnlyWhenMissingOrPresent)
{
    using namespace TableColumns;
    // No answers are prepared, since none of the calls here may show a message; the last line
    // checks that.
    MessageAnswers none;
    // The leading # names a working table: this one is tmp_shenasekalakharidcreate in the
    // database, whatever the case of the letters.
    const QString temp = "#ShenaseKalaKharidCreate";
    EXPECT_TRUE(TdataColumns::AddNewColumnInTmpTable("Serial_1", temp, ColumnType::nvarchar(500), ColumnDefault::EmptyText, false));
    EXPECT_TRUE(has(temp, "serial_1", true));
    EXPECT_EQ(defaultOf("serial_1"), "");   // not null, default '' for the row already there
    // The column exists under another spelling of its case, so the call succeeds although it asks
    // for another type and default.
    EXPECT_TRUE(TdataColumns::AddNewColumnInTmpTable("SERIAL_1", temp, ColumnType::varchar(10), ColumnDefault::None, true));
    EXPECT_TRUE(TdataColumns::AddNewColumnInTmpTable("Note", temp, ColumnType::varchar(10), ColumnDefault::None, true));
    EXPECT_EQ(defaultOf("note"), "null");
    EXPECT_TRUE(TdataColumns::DeleteColumnInTMpTable("serial_1", temp));   // the default goes with it
    EXPECT_FALSE(has(temp, "serial_1", true));
    EXPECT_TRUE(TdataColumns::DeleteColumnInTMpTable("serial_1", temp));   // already gone: nothing to do

    const QString table = "Kardex_an_ShenaseKala_probe";
    EXPECT_TRUE(TdataColumns::AddNewColumnInTable("Rang", table, ColumnType::varchar(10)));
    EXPECT_TRUE(has(table, "rang", false));
    EXPECT_FALSE(has("kardex_an_shenasekala_probe", "rang", true));   // not a working table
    // Present already, so asking for an integer succeeds without a message.
    EXPECT_TRUE(TdataColumns::AddNewColumnInTable("rang", table, ColumnType::integer()));
    EXPECT_TRUE(TdataColumns::DeleteColumnInTable("RANG", table));
    EXPECT_FALSE(has(table, "rang", false));
    EXPECT_TRUE(none.seen().isEmpty());
}

TEST_F(ColumnRoutines, RefusedNamesAndFailuresTellTwice)
{
    using namespace TableColumns;
    struct Case { const char *column; const char *table; bool temp; bool add; };
    // The cases cover a space, a second statement, a quote, a leading digit, two missing tables
    // and a name of 64 letters; PostgreSQL keeps 63 bytes and would cut the last one silently.
    // Dropping from a missing table fails, unlike dropping a missing column.
    const Case cases[] = {{"a b", "kardex_an_shenasekala_probe", false, true},
                          {"x", "kardex_an_shenasekala_probe; DROP TABLE setting", false, true},
                          {"x\" text); --", "#ShenaseKalaKharidCreate", true, true},
                          {"1x", "kardex_an_shenasekala_probe", false, false},
                          {"x", "#no_such_table", true, false},
                          {"x", "no_such_table", false, true},
                          {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd", "#ShenaseKalaKharidCreate", true, true}};
    for (const Case &c : cases) {
        // Each failure shows two messages, a general one and then a second, so two answers are
        // needed.
        MessageAnswers answers({1, 1});
        // Starts as true so that the false expected below has to come from the routine.
        bool ok = true;
        if (c.temp)
            ok = c.add ? TdataColumns::AddNewColumnInTmpTable(c.column, c.table, ColumnType::integer(), ColumnDefault::Zero, false)
                       : TdataColumns::DeleteColumnInTMpTable(c.column, c.table);
        else
            ok = c.add ? TdataColumns::AddNewColumnInTable(c.column, c.table, ColumnType::integer())
                       : TdataColumns::DeleteColumnInTable(c.column, c.table);
        EXPECT_FALSE(ok) << c.column << " " << c.table;
        ASSERT_EQ(answers.seen().size(), 2) << c.column;
        EXPECT_EQ(answers.texts().value(0), c.add ? "افزودن ستون با خطا مواجه شد" : "حذف ستون با خطا مواجه شد");
        // The second text differs with the cause, so it only has to be there.
        EXPECT_FALSE(answers.texts().value(1).isEmpty());
    }
    // to_regclass gives NULL for a missing table, so this shows that the DROP inside the second
    // case's table name never ran.
    EXPECT_TRUE(db.scalar("SELECT to_regclass('hesab1.setting') IS NOT NULL").toBool());
}
