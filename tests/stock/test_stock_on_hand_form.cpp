// The stock-on-hand list: its client filter over the loaded rows, its keys offscreen, the
// warehouse and date checks, and its prints (first print of type 60, the PDF, the count sheet).
#include "core/ui/ModalHook.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "reports/TemplateStore.h"
#include "reports/frmReportPreview.h"
#include "reports/frmSelectPrint.h"
#include "stock/onhand/OnHandPrint.h"
#include "stock/onhand/TmogodianbarfForm.h"
#include "core/ui/GridSort.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Collects the texts printed under one name, page by page in drawing order and without regard to
// case. The size of the list tells how often the item was printed, and a name that was not printed
// gives an empty list.
QStringList named(const report::PreparedReport &p, const QString &name)
{
    QStringList out;
    for (const report::Page &page : p.pages)
        for (const report::Primitive &prim : page.primitives)
            if (prim.name.compare(name, Qt::CaseInsensitive) == 0)
                out << prim.text;
    return out;
}

// Fixture for the stock list and its prints. Groups, names and quantities are chosen so that every
// filter picks a different set of goods. Printing is turned into PDF files and previews are only
// counted, which lets the tests follow both without a printer or a user.
class StockOnHandList : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM kardex_an");
        sql("DELETE FROM kala");
        sql("DELETE FROM anbar");
        sql("DELETE FROM gkala");
        // Stored designs are removed so that a print of type 60 is a first print, as one of the
        // tests requires.
        sql("DELETE FROM reportslist WHERE status IN (60, 253)");
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        // Groups: 5 with 7 below it and 9 below 7; 6 apart.
        for (auto [code, parent, name] : {std::tuple{5, 0, "ابزار"}, {7, 5, "پيچ"}, {9, 7, "پيچ ريز"}, {6, 0, "رنگ"}})
            sql("INSERT INTO gkala (code, g_kala, name) VALUES (?, ?, ?)", {code, parent, QString::fromUtf8(name)});
        struct G { int code, gcod; const char *name; double in; int warehouse; };
        // Goods 1, 2, 3 and 6 have the same word in their names and lie in or below group 5. Goods
        // 4 has the word but lies in group 6, and goods 5 lies in group 5 without the word.
        for (const G &g : {G{1, 5, "پيچ بلند", 10, 1}, G{2, 7, "پيچ کوتاه", 4, 1}, G{3, 9, "مهره پيچ", 2, 2},
                           G{4, 6, "پيچ رنگی", 8, 1}, G{5, 5, "واشر", 6, 1}, G{6, 9, "پيچ صفر", 0, 1}}) {
            ASSERT_TRUE(add(Goods{.code = g.code, .name = QString::fromUtf8(g.name), .gcod = g.gcod}));
            // Goods 6 gets no stock row at all, so it counts both as zero stock and as never
            // moved.
            if (g.in > 0) {
                ASSERT_TRUE(add(Stock{.va = "v", .codekala = g.code, .codanbar = g.warehouse, .megv = g.in, .numfk = 10 + g.code,
                                      .date1 = "1402/02/01"}));
            }
        }
        // The only issue in the data. The goods received add up to 10 + 4 + 2 + 8 + 6 = 30, and
        // with these 3 taken off 27 remain, the two sums the PDF is searched for.
        ASSERT_TRUE(add(Stock{.va = "s", .codekala = 1, .megs = 3, .numfk = 40, .date1 = "1402/03/01"}));
        // A global hook that takes the place of the printer. It holds a pointer to this fixture,
        // so TearDown has to clear it before the fixture is gone.
        report::store::printThrough = [this](report::Report &r, const QString &) {
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            // One file per test and print: tests of this suite run side by side.
            printedPdf = QStringLiteral(KD_ARTIFACTS "/stock_on_hand_%1_%2.pdf")
                             .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .arg(++printed);
            p.setOutputFileName(printedPdf);
            return r.printTo(p, false);
        };
        // The folder must exist before a PDF or picture is written into it.
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
        // Report previews are counted here, while other dialogs reach the hook without being
        // counted.
        setModalHook([this](QDialog &d) {
            if (qobject_cast<report::TfrmReportPreview *>(&d))
                ++previews;
            return 0;
        });
    }
    void TearDown() override
    {
        // Both hooks point into this fixture, so they are removed before the rest is taken down.
        clearModalHook();
        report::store::printThrough = nullptr;
        // Deleting a null pointer does nothing, so tests that never created this form need no
        // check of their own.
        delete frmSelectPrint.data();
        AccountsTest::TearDown();
    }
    // Reads the rows in the order and selection the user sees. The member rows, in contrast, holds
    // what was loaded before filtering.
    QList<int> listedCodes(const Tmogodianbarf &c) const
    {
        QList<int> out;
        for (int i = 0; i < c.listed.size(); ++i)
            out << c.listedRow(i).code();
        return out;
    }
    int previews = 0, printed = 0;
    QString printedPdf;
};

}

// Runs all filters on one list object, one after the other. Each case sets the tab, search kind,
// text, group and subgroups anew, so nothing from the case before decides its result.
TEST_F(StockOnHandList, TabsSearchAndGroups)
{
    Tmogodianbarf c;
    c.FormShow();
    struct Case {
        const char *what;
        int tab;
        int kind;
        const char *text;
        int group;
        bool subgroups;
        QList<int> expected;
    };
    // Group 5 alone gives goods 1, the only one directly in it with the word. With its subgroups
    // goods 2 and 3 join, while goods 6 stays out because it has no stock. A slash separates words
    // that must both occur. Goods 4 is stored with a Persian yeh at the end and is found with the
    // Arabic one.
    const QList<Case> cases = {
        {"in stock", onhand::InStock, onhand::ByCode, "", 0, false, {1, 2, 3, 4, 5}},
        {"zero", onhand::Zero, onhand::ByCode, "", 0, false, {6}},
        {"never moved", onhand::NoMovement, onhand::ByCode, "", 0, false, {6}},
        {"every goods item", onhand::All, onhand::ByCode, "", 0, false, {1, 2, 3, 4, 5, 6}},
        {"by code", onhand::All, onhand::ByCode, "4", 0, false, {4}},
        {"name in group 5 alone", onhand::InStock, onhand::ByName, "پيچ", 5, false, {1}},
        {"name in group 5 with 7 and 9", onhand::InStock, onhand::ByName, "پيچ", 5, true, {1, 2, 3}},
        {"both words", onhand::All, onhand::ByName, "پيچ/بلند", 0, false, {1}},
        {"Arabic yeh typed", onhand::All, onhand::ByName, "پيچ رنگي", 0, false, {4}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        c.tab1 = k.tab;
        c.tab1Change();
        c.nserach = k.kind;
        c.listbox = QString::fromUtf8(k.text);
        // Group 0 means no limit by group.
        c.groupChange(k.group);
        c.chxGroupFilter = k.subgroups;
        c.chxGroupFilterClick();
        EXPECT_EQ(listedCodes(c), k.expected);
    }
    // A minimum that is set puts the goods on the short tab; the calculated columns follow.
    sql("UPDATE kala SET hadeaghalmogodi = 10 WHERE code = 5");
    // The last case left a search text that does not match goods 5, so it has to go before the
    // next tab is judged.
    c.listbox.clear();
    c.groupChange(0);
    c.tab1 = onhand::Short;
    c.tab1Change();
    // The minimum was written to the database after the list was first loaded, so the rows must
    // have been read again by now.
    ASSERT_EQ(listedCodes(c), QList<int>{5});
    // The shortfall is the minimum less the stock, 10 - 6 = 4. Where nothing is short the column
    // shows 0, as checked below.
    EXPECT_EQ(c.listedRow(0).value("calckasri").toString(), "4");
    c.tab1 = onhand::All;
    c.tab1Change();
    EXPECT_EQ(c.rows[0].value("calckasri").toString(), "0");
}

// Walks through the warehouse and date fields in the order a user would, calling the exit method
// after each value, since that is where the value is checked.
TEST_F(StockOnHandList, WarehouseAndRangeChecks)
{
    Tmogodianbarf c;
    c.FormShow();
    c.chcodanbar = true;
    // Ticking the box with no code entered sends the user to the code field.
    c.chcodanbarClick();
    EXPECT_EQ(c.focused, "edtcodanbar");
    {
        MessageAnswers answers({1});
        c.edtcodanbar = "77";
        c.edtcodanbarExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("انباري با اين كد وجود ندارد")}));
        // An unknown code is wiped after the message, so the list is never narrowed to a warehouse
        // that does not exist.
        EXPECT_TRUE(c.edtcodanbar.isEmpty());
    }
    c.edtcodanbar = "2";
    c.edtcodanbarExit();
    EXPECT_EQ(c.nameanbar, "انبار شمال");
    // Goods 3 is the only one received in warehouse 2.
    EXPECT_EQ(listedCodes(c), QList<int>{3});
    // The reversed range is refused and both dates go back to today.
    c.chbFDate = true;
    c.chbFDateClick();
    // Ticking the date box fills in today. The value is read from the form, so the test needs no
    // calendar of its own.
    const QString today = c.meFDate;
    c.meFDate = "1402/05/01";
    // The first date is accepted without a message here. Only the earlier end date, entered next,
    // makes the range wrong.
    c.meFDateExit();
    c.meTDate = "1402/04/01";
    {
        MessageAnswers answers({1});
        c.meTDateExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد")}));
    }
    EXPECT_EQ(c.meFDate, today);
    EXPECT_EQ(c.meTDate, today);
    EXPECT_EQ(c.focused, "meFDate");
    // Unticking the warehouse lists every goods item again.
    c.chbFDate = false;
    c.chbFDateClick();
    c.chcodanbar = false;
    c.chcodanbarClick();
    // Goods 6 is still missing because it has no stock.
    EXPECT_EQ(listedCodes(c), (QList<int>{1, 2, 3, 4, 5}));
}

// Works the window by its keys, with the focus, the counters and the list object as evidence. The
// counters previews and printed run on through the whole test, so the numbers expected depend on
// the order of the keys.
TEST_F(StockOnHandList, KeysOffscreen)
{
    Tmogodianbarf c;
    TmogodianbarfForm view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // The test never calls FormShow itself, yet the rows are there once the window is shown.
    EXPECT_EQ(view.grid()->rowCount(), 5);
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    QTest::keyClick(&view, Qt::Key_F12);
    EXPECT_EQ(QApplication::focusWidget(), view.named("listbox"));
    QTest::keyClick(&view, Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), view.named("nserach"));
    // Group 5 with its subgroups, then a name typed into the search box.
    QTest::keyClick(view.named("nserach"), Qt::Key_Down);
    // One step down in the search kind goes from code to name.
    EXPECT_EQ(c.nserach, onhand::ByName);
    // The search covers the whole tree and wants the exact text, so the check for one hit makes
    // sure the right group is picked.
    const QList<QTreeWidgetItem *> five = view.groupTree()->findItems(QStringLiteral("ابزار"), Qt::MatchRecursive);
    ASSERT_EQ(five.size(), 1);
    view.groupTree()->setCurrentItem(five[0]);
    // The box for subgroups is on view once a group is chosen.
    EXPECT_TRUE(view.named("chxGroupFilter")->isVisible());
    qobject_cast<QCheckBox *>(view.named("chxGroupFilter"))->click();
    EXPECT_TRUE(c.chxGroupFilter);
    QTest::keyClick(&view, Qt::Key_F12);
    typeLetters(view.named("listbox"), QStringLiteral("پيچ"));
    EXPECT_EQ(listedCodes(c), (QList<int>{1, 2, 3}));
    EXPECT_EQ(view.grid()->rowCount(), 3);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/stock_on_hand_list.png"));
    // F6 previews, F7 prints, F9 previews the opening list, F8 drops the designer menu.
    QTest::keyClick(&view, Qt::Key_F6);
    EXPECT_EQ(previews, 1);
    QTest::keyClick(&view, Qt::Key_F7);
    EXPECT_EQ(printed, 1);
    // The opening list multiplies quantity by price: 5 * 1000 = 5000, checked below. The stock row
    // added next carries document number 0, as opening rows do.
    sql("UPDATE kala SET mogod_f = 5, geya = 1000 WHERE code = 1");
    sql("INSERT INTO kardex_an (va, codename, numfk, codekala, codanbar, megv, megs, date1) VALUES ('v', 0, 0, 1, 1, 5, 0, '1402/01/01')");
    QTest::keyClick(&view, Qt::Key_F9);
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(c.openingRows.size(), 1);
    EXPECT_EQ(c.openingRows[0].value("maba").toDouble(), 5000);
    QTest::keyClick(&view, Qt::Key_F8);
    EXPECT_TRUE(view.designMenu()->isVisible());
    // An open menu takes the keyboard, so it is closed before anything more is typed.
    view.designMenu()->close();
    // Nothing listed: the prints do nothing.
    typeLetters(view.named("listbox"), QStringLiteral("ناموجود"));
    EXPECT_TRUE(c.listed.isEmpty());
    QTest::keyClick(&view, Qt::Key_F7);
    // The count stays at 1 from the first F7, so no empty report was sent out.
    EXPECT_EQ(printed, 1);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

// Prints twice. The first print finds no stored design and has to register both, and the second
// then goes through what was stored. The text is taken from the PDF files, so the check covers the
// page and not just the data.
TEST_F(StockOnHandList, FirstPrintRegistersBothDesignsAndThePdfShowsTheList)
{
    // The text can be read only with this outside tool, so the test is skipped where it is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Tmogodianbarf c;
    c.FormShow();
    ASSERT_EQ(value("SELECT count(*) FROM reportslist WHERE status = 60").toInt(), 0);
    ASSERT_TRUE(c.print());
    EXPECT_EQ(printed, 1);
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 60").toInt(), 0);
    // A design counts as stored if its folder holds either the JSON file of that name or any file
    // whose name begins with it.
    for (const QString &name : {onhandprint::kListName, onhandprint::kThermalName})
        EXPECT_TRUE(QFileInfo::exists(TfrmSelectPrint::FindReport(60) + QLatin1Char('/') + name + QStringLiteral(".json")) ||
                    !QDir(TfrmSelectPrint::FindReport(60)).entryList({name + QStringLiteral("*")}).isEmpty())
            << name.toStdString();
    QString text = pdfText(printedPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("اطلاعات کالا"))) << text.toStdString();
    // The warehouse line is printed only when one is chosen, and none is yet.
    EXPECT_FALSE(text.contains(QStringLiteral("نام انبار :"))) << text.toStdString();
    // In 27, out 3: the sums under the columns.
    EXPECT_TRUE(text.contains(QStringLiteral("30"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("27"))) << text.toStdString();
    // The second print goes through the stored design, with the warehouse named.
    c.chcodanbar = true;
    c.edtcodanbar = "1";
    c.edtcodanbarExit();
    ASSERT_TRUE(c.print());
    EXPECT_EQ(printed, 2);
    // Each print gets a file of its own through the counter, so the text has to be read again from
    // the new path.
    text = pdfText(printedPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("نام انبار :"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("انبار مرکزی"))) << text.toStdString();
    report::renderPage(c.MogoodiAnbar_FRX->prepared(), 0, 100).save(QStringLiteral(KD_ARTIFACTS "/stock_on_hand_print.png"));
}

// The count sheet is a form to be filled in by hand, so it has to show the goods and leave the
// count cells blank.
TEST_F(StockOnHandList, CountSheetIsLandscapeWithEmptyCountColumns)
{
    Tmogodianbarf c;
    c.FormShow();
    ASSERT_TRUE(c.countSheet());
    // The sheet goes to the preview, not straight to the printer.
    EXPECT_EQ(previews, 1);
    const report::PreparedReport &p = c.frx_list_shomarndeh->prepared();
    ASSERT_FALSE(p.pages.isEmpty());
    // Wider than high means the page lies on its side.
    EXPECT_GT(p.pages[0].width, p.pages[0].height);
    for (const char *cell : {"Cell7", "Cell8", "Cell9", "Cell10", "Cell11"})
        for (const QString &t : named(p, QString::fromLatin1(cell)))
            EXPECT_TRUE(t.trimmed().isEmpty()) << cell;
    // One cell for each listed goods item, 1 to 5. Goods 6 has no stock and is not on the sheet.
    EXPECT_EQ(named(p, QStringLiteral("Cell2")).size(), 5);
    EXPECT_EQ(named(p, QStringLiteral("CountCaption")), QStringList{QStringLiteral("شمارش")});
    EXPECT_EQ(named(p, QStringLiteral("Signature1")).value(0), QStringLiteral("نام و امضا شمارشگر :"));
    EXPECT_FALSE(named(p, QStringLiteral("KavorCaption")).isEmpty());
    report::renderPage(p, 0, 100).save(QStringLiteral(KD_ARTIFACTS "/stock_count_sheet.png"));
}

// Title clicks go through the shared sort: a plain click orders by one column, a Ctrl-click adds
// or turns a key after it.
TEST_F(StockOnHandList, TitleClicksSortByOneColumnOrSeveral)
{
    Tmogodianbarf c;
    TmogodianbarfForm view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTableWidget *grid = view.grid();
    QHeaderView *header = grid->horizontalHeader();
    const int code = 0, issued = 3;
    // A hidden column has no width to click on, so both must be on view before the mouse is used.
    ASSERT_FALSE(grid->isColumnHidden(code));
    ASSERT_FALSE(grid->isColumnHidden(issued));
    // The column is scrolled into view first, as its title may lie outside the window. The click
    // goes to the middle of the title, since near an edge the header would take it as a change of
    // width.
    const auto click = [&](int column, Qt::KeyboardModifiers mods) {
        grid->scrollTo(grid->model()->index(0, column));
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, mods, at);
    };
    // Reads the codes from the cells, so it is the order on screen that is compared.
    const auto codes = [&] {
        QList<int> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, code)->text().toInt();
        return out;
    };
    ASSERT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
    // Only goods 1 went out: issued ascending puts it last, descending first.
    click(issued, Qt::NoModifier);
    // Goods 2 to 5 all have nothing issued and keep their order by code.
    EXPECT_EQ(codes(), (QList<int>{2, 3, 4, 5, 1}));
    click(issued, Qt::NoModifier);
    // The equal rows still run from 2 to 5. Turning the whole list round would have given 1, 5, 4,
    // 3, 2 instead.
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
    // Ctrl adds the code, descending, after the issued quantity.
    click(code, Qt::ControlModifier);
    EXPECT_EQ(codes(), (QList<int>{1, 5, 4, 3, 2}));
    // The order of the keys matters: the issued quantity decides first, and the code only among
    // equals. Put the other way round, the code alone would settle everything.
    EXPECT_EQ(sortKeysOf(*grid), (QList<TSortKey>{{issued, Qt::DescendingOrder}, {code, Qt::DescendingOrder}}));
    // Ctrl on the code again turns it ascending in its place.
    click(code, Qt::ControlModifier);
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
}
