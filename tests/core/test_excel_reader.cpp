// The one Excel reader: workbooks the test writes (xlsx) and a small committed .xls written by an
// independent writer (tools/make-xls-fixture.js), read by column letter with the header rule, and
// the messages of a file that cannot be read, an empty sheet and no sheet.
#include "core/ExcelWorkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// A sheet with an empty row list is still added to the book, which is how the tests get an empty
// sheet. Rows may differ in length.
struct SheetSpec {
    QString name;
    QList<QStringList> rows;   // a text that reads as a number is written as a number
};

// Sheets are added in list order, so a sheet's position in the list is the index the tests later
// pass to CB_SheetChange. The path comes back so that a caller can write a book and keep its path
// in one expression.
QString writeBook(const QString &path, const QList<SheetSpec> &sheets)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    for (const SheetSpec &s : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, s.name.toUtf8().constData());
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QString v = s.rows[r][c];
                bool number = false;
                const double d = v.toDouble(&number);
                // An empty text does not read as a number, so without this check it would be
                // written as an empty string; skipping it leaves the cell out of the sheet.
                if (v.isEmpty())
                    continue;
                if (number)
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), d, nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), nullptr);
            }
    }
    // libxlsxwriter writes the file and frees the book here; before this call there is nothing on
    // disk to read.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

}

TEST(ExcelReader, WorkbooksReadByColumnLetter)
{
    QTemporaryDir dir;
    QStringList wide;
    for (int c = 0; c < 30; ++c)
        wide << QStringLiteral("c%1").arg(c + 1);
    // 30 columns pass the 26 letters on offer, and two equal rows give a count of 2 when the first
    // is kept as data.
    writeBook(dir.filePath("wide.xlsx"), {{"Sheet1", {wide, wide}}});
    // The upper-case suffix must be accepted too. "121000" goes in as a number and must read back
    // as the same digits, with no decimals added.
    writeBook(dir.filePath("Book1.XLSX"), {{"سریال", {{"سریال", "شرح", "کد"}, {"121000", "کارتن", "7"}, {"A-7", "", "8"}}},
                                            {"دوم", {}}});
    QFile csv(dir.filePath("data.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("1,2,3\n");
    csv.close();

    struct Case {
        const char *name;
        QString path;
        bool firstRowIsData;
        QString message;
        QStringList columns;
        QStringList firstRow;   // the first data row, fields F1 to Fm
        int lenData;
    } cases[] = {
        {"30 columns offer A to Z", dir.filePath("wide.xlsx"), true, {}, {}, wide.mid(0, 26), 2},
        {"3 columns and a header row skipped", dir.filePath("Book1.XLSX"), false, {},
         {Excel::notChosen(), "A", "B", "C"}, {"121000", "کارتن", "7"}, 2},
        {"the header row kept as data", dir.filePath("Book1.XLSX"), true, {}, {}, {"سریال", "شرح", "کد"}, 3},
        {"the older format", QStringLiteral(KD_SOURCE_DIR "/tests/goods/data/serials.xls"), false, {},
         {Excel::notChosen(), "A", "B", "C"}, {"5001", "کارتن یک", "2"}, 3},
        {"a file not xls or xlsx", dir.filePath("data.csv"), true, Excel::unreadableMessage(), {}, {}, 0},
        {"a missing file", dir.filePath("gone.xlsx"), true, Excel::unreadableMessage(), {}, {}, 0},
        {"a damaged workbook", dir.filePath("data.csv") /* renamed below */, true, Excel::unreadableMessage(), {}, {}, 0},
    };
    QFile::copy(dir.filePath("data.csv"), dir.filePath("broken.xlsx"));
    // The index is the position of the damaged workbook in the table, so a case put in before it
    // moves the index. The copy has a good suffix but CSV text inside, so it is the content that
    // must be refused.
    cases[6].path = dir.filePath("broken.xlsx");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Excel::SheetChoice choice;
        EXPECT_EQ(choice.GetExcelTabs(c.path), c.message);
        // With a message expected nothing may be open, and the checks on columns and rows below
        // have nothing to work on.
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(choice.open());
            EXPECT_EQ(choice.pathLabel(), "...");
            continue;
        }
        EXPECT_EQ(choice.pathLabel(), c.path);
        EXPECT_EQ(choice.currentSheet(), 0);
        const QStringList entries = choice.columnEntries();
        // One entry for "not chosen" plus one for each letter: 3 columns give 4 entries, the wide
        // sheet gives 27.
        EXPECT_EQ(entries.size(), std::min(int(c.firstRow.size()), 26) + 1);
        if (!c.columns.isEmpty())
            EXPECT_EQ(entries, c.columns);
        // 'A' + 26 - 1 is Z for the wide sheet, 'A' + 3 - 1 is C for the others.
        EXPECT_EQ(entries.last(), QString(QChar(u'A' + int(c.firstRow.size()) - 1)));
        const QList<QStringList> rows = choice.dataRows(c.firstRowIsData);
        // Must stop the test on a wrong count, since rows.first() below needs at least one row.
        ASSERT_EQ(rows.size(), c.lenData);
        QStringList fields;
        for (int k = 1; k <= int(c.firstRow.size()); ++k)
            fields << Excel::SheetChoice::field(rows.first(), k);
        EXPECT_EQ(fields, c.firstRow);
        // Field numbers start at 1 and end at 26. Asking for 27 gives an empty text, even for the
        // wide sheet, whose file has a 27th column.
        EXPECT_TRUE(Excel::SheetChoice::field(rows.first(), 27).isEmpty());
    }
}

TEST(ExcelReader, SheetsOfAWorkbook)
{
    QTemporaryDir dir;
    const QString path = writeBook(dir.filePath("book1.xlsx"), {{"یک", {{"1"}}}, {"خالی", {}}, {"سوم", {{"x", "y"}}}});
    // One choice object goes through all the steps up to the older format, and each step starts
    // from the state the one before it left.
    Excel::SheetChoice choice;
    EXPECT_TRUE(choice.GetExcelTabs(path).isEmpty());
    EXPECT_EQ(choice.sheetNames(), (QStringList{"یک", "خالی", "سوم"}));
    // An empty sheet: its message, no rows.
    EXPECT_EQ(choice.CB_SheetChange(1), Excel::noRowsMessage());
    // The empty sheet leaves nothing open, yet the sheet list stays usable: the change to sheet 2
    // below works without reading the file list again.
    EXPECT_FALSE(choice.open());
    EXPECT_EQ(choice.columnEntries(), QStringList{Excel::notChosen()});
    EXPECT_TRUE(choice.CB_SheetChange(2).isEmpty());
    EXPECT_EQ(choice.columnEntries(), (QStringList{Excel::notChosen(), "A", "B"}));
    // A header only, skipped: no data row.
    EXPECT_TRUE(choice.dataRows(false).isEmpty());
    // -1 is what a Qt combo box reports when no entry is selected.
    EXPECT_EQ(choice.CB_SheetChange(-1), Excel::noSheetMessage());
    // A blank path does nothing; a failed open keeps the open workbook's lists.
    EXPECT_TRUE(choice.GetExcelTabs(QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(choice.GetExcelTabs(dir.filePath("none.xls")), Excel::unreadableMessage());
    // The three names are still those of book1.xlsx, read before the failed open.
    EXPECT_EQ(choice.sheetNames().size(), 3);
    // The older format's second, empty sheet.
    Excel::SheetChoice older;
    EXPECT_TRUE(older.GetExcelTabs(QStringLiteral(KD_SOURCE_DIR "/tests/goods/data/serials.xls")).isEmpty());
    EXPECT_EQ(older.sheetNames(), (QStringList{"سریال ها", "خالی", "بسیار"}));
    EXPECT_EQ(older.CB_SheetChange(1), Excel::noRowsMessage());
}
