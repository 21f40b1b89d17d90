// Lines of the open voucher: a line inserted above line 3 becomes line 3 after the re-sort, and
// the chart window's pick of caller code 2 fills the current line's account at the level in focus.
#include "VoucherFixture.h"
#include "support/Builders.h"
#include "accounts/vouchers/VoucherLines.h"
#include "accounts/vouchers/VoucherModel.h"
#include "core/db/Connections.h"
#include "core/db/WorkingTable.h"
#include "core/ui/Pickers.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>

using namespace kdtest;
using namespace vouchers;

namespace {

// Checks what the voucher line functions leave behind. The two database tests create the tempsanad
// working table, seed it by hand, run the line operations on it and read the rows back with SQL,
// so they judge the stored result as well as the return values. order() flattens the table into
// one string so that numbering and content are compared together. The export test needs no working
// table and checks file names and the written file.
class VoucherLines : public VoucherTest {
protected:
    QString order()
    {
        // A null sharh is shown as '-', because joining text with null gives null and string_agg
        // would then leave the row out.
        return scalar("SELECT string_agg(code || ':' || coalesce(sharh, '-'), ',' ORDER BY code) FROM tmp_tempsanad").toString();
    }
};

}

TEST_F(VoucherLines, ALineInsertedAboveLineThreeBecomesLineThree)
{
    WorkingTable lines("tempsanad");
    ASSERT_TRUE(createTempSanad(lines, LineWidth::Opened));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    exec("INSERT INTO tmp_tempsanad (codradif, sharh) VALUES (300001, 'a'), (300002, 'b'), (300003, 'c'), (300004, 'd')");
    // The new row first takes the next code, 5 after the four seeded rows. That number only
    // identifies it for the update below; resort then moves it to 3 and shifts c and d to 4 and 5.
    const int added = insertAbove(mainConnection(), 3);
    ASSERT_EQ(added, 5);
    exec(QStringLiteral("UPDATE tmp_tempsanad SET sharh = 'new' WHERE code = %1").arg(added));
    ASSERT_TRUE(resort(mainConnection()));
    EXPECT_EQ(order(), "1:a,2:b,3:new,4:c,5:d");
    // The working table's rows by hand, as its editor leaves them before the step under test.
    exec("INSERT INTO tmp_tempsanad (codradif, sharh) VALUES (100006, 'e')");
    // Numbering must carry on from the re-sorted rows: codes 1 to 5 are taken, so this insert gets
    // 6.
    EXPECT_EQ(scalar("SELECT max(code) FROM tmp_tempsanad").toInt(), 6);
}

TEST_F(VoucherLines, TheChartPickFillsTheCurrentLineAtTheLevelInFocus)
{
    WorkingTable lines("tempsanad");
    ASSERT_TRUE(createTempSanad(lines, LineWidth::New));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    exec("INSERT INTO tmp_tempsanad (codradif) VALUES (100001), (100002)");
    const int group = add(DetailGroup{.nam_gtaf = "گروه", .va = 0});
    exec(QStringLiteral("UPDATE taf SET codgtaf = %1 WHERE code = %2").arg(group).arg(personTaf));
    ASSERT_TRUE(allowDetailGroup(subsidiary, group));

    vouchers::Level level = vouchers::Level::General;
    QObject owner;
    // level is captured by reference, so the loop below moves the focus without building a new
    // target.
    auto *target = new VoucherLineTarget([] { return 2; }, [&] { return level; }, &owner);
    QList<bool> filled;
    target->lineFilled = [&](int line, bool found) {
        EXPECT_EQ(line, 2);
        filled << found;
    };
    struct Case {
        vouchers::Level level;
        const char *code;
        bool found;
    };
    // The failed picks come last, so the final row also proves that a code that isn't found
    // overwrites nothing.
    for (const Case &c : {Case{vouchers::Level::General, "9101", true}, Case{vouchers::Level::Subsidiary, "1", true}, Case{vouchers::Level::Detail, "9001", true},
                          Case{vouchers::Level::Detail, "9002", false}, Case{vouchers::Level::General, "777777", false}}) {
        SCOPED_TRACE(c.code);
        level = c.level;
        ASSERT_TRUE(Pickers::deliver(VoucherLineTarget::kCallerCode, {.chosen = true, .code = c.code, .name = "x"}));
        // takeLast needs a non-empty list. Taking the entry out also makes the next pass depend on
        // a fresh callback.
        ASSERT_FALSE(filled.isEmpty());
        EXPECT_EQ(filled.takeLast(), c.found);
    }
    // A single null column would make the whole string null and fail the comparison. The stored
    // name is not the "x" that the picks carried.
    EXPECT_EQ(scalar("SELECT maincodekol || '/' || codekol || '/' || namekol || '|' || maincodemoin || '/' || codemoe || '|' || "
                     "maincodetafzele || '/' || codetafzele || '/' || va FROM tmp_tempsanad WHERE code = 2").toString(),
              QStringLiteral("%1/9101/کل|%2/1|%3/9001/1").arg(general).arg(subsidiary).arg(personTaf));
    EXPECT_EQ(scalar("SELECT count(*) FROM tmp_tempsanad WHERE code = 1 AND maincodekol IS NULL").toInt(), 1);
    delete target;
    EXPECT_FALSE(Pickers::hasTarget(VoucherLineTarget::kCallerCode));
}

TEST_F(VoucherLines, TheExportIsAnXlsxWorkbookNamedSo)
{
    struct Case {
        const char *chosen, *written;
    };
    // An empty choice gets a default name, another extension is replaced, an existing one keeps
    // its case, and a dot in the folder name is not taken for an extension.
    for (const Case &c : {Case{"", "file1.xlsx"}, Case{"lines.xls", "lines.xlsx"}, Case{"lines.csv", "lines.xlsx"},
                          Case{"lines", "lines.xlsx"}, Case{"lines.XLSX", "lines.XLSX"}, Case{"a.b/c.rtf", "a.b/c.xlsx"}})
        EXPECT_EQ(exportName(c.chosen), c.written) << c.chosen;

    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("1"));
    QTableView grid;
    grid.setModel(&model);
    const QString path = QStringLiteral(KD_ARTIFACTS "/voucher_lines.xls");
    // A workbook left by an earlier run would satisfy the exists check below.
    QFile::remove(QStringLiteral(KD_ARTIFACTS "/voucher_lines.xlsx"));
    EXPECT_TRUE(exportLines(grid, path).ok);
    EXPECT_TRUE(QFile::exists(QStringLiteral(KD_ARTIFACTS "/voucher_lines.xlsx")));
    const ServiceOutcome failed = exportLines(grid, QStringLiteral("/nonexistent-folder/x.xls"));
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(failed.notices.value(0).text, "خطا در نوع انتخاب ! لطفا انتخاب خود را اصلاح كنيد");
}
