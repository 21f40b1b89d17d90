// The conversions window: a document entered, edited and deleted through the controller, its
// refusals, documents of a sales invoice or a voucher kept, the filters, the list's print read
// back, and the view by keys.
#include "ProductionFixture.h"
#include "core/db/Session.h"
#include "production/TtabdelkalaForm.h"
#include "production/tabdelkala.h"
#include "reports/Report.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Each test drives a Ttabdelkala controller and reads the database afterwards, so what is checked
// is what was stored and not only what the window shows. The helpers fill one valid document and
// fetch its kardex rows as text.
class ConversionsWindow : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this test the
        // code below would go on with a half-prepared fixture.
        if (HasFatalFailure())
            return;
        for (int flag : {339, 340, 341})
            allow(flag);
        // The fiscal year must span the documents' dates; the rows inserted by SQL below are dated
        // 1403/02/01, inside it.
        session().FiscalStartDate = QStringLiteral("1403/01/01");
        session().FiscalEndDate = QStringLiteral("1403/12/29");
    }
    // 2 of the product from 4 of A (average 1,000): U = 2,000.
    static void fill(Ttabdelkala &t)
    {
        // Opens the editor, and does nothing when it is open already, so fill works in both
        // states.
        t.newClick();
        t.edit_date = QString::fromLatin1(kRunDate);
        t.cod_k = QStringLiteral("10");
        // The codes are set straight on the controller, so the exit handlers are called by hand,
        // as leaving the field would do; they look up the name and unit of the goods.
        t.producedExit();
        t.cod_k2 = QStringLiteral("1");
        t.consumedExit();
        t.edtcodanbar = QStringLiteral("2");
        t.edtcodanbar2 = QStringLiteral("1");
        t.meg1 = QStringLiteral("2");
        t.meg2 = QStringLiteral("4");
        t.sharh = QStringLiteral("بسته بندي");
    }
    // Gives the produced row ('d') before the consumed one ('c'), thanks to the descending order.
    // concat_ws skips nulls, so a null column would shorten a row's text and fail the comparison.
    QString conversionRows(int code)
    {
        return text(QStringLiteral("string_agg(concat_ws(':', va, codekala, megv, geyv, mabv, megs, geys, mabs, codanbar), ' ' "
                                   "ORDER BY va DESC) FROM kardex_an WHERE va IN ('c', 'd') AND numfk = %1")
                        .arg(code));
    }
};

TEST_F(ConversionsWindow, ADocumentIsEnteredEditedAndDeleted)
{
    Ttabdelkala t;
    EXPECT_EQ(t.rowCount(), 0);
    fill(t);
    // Until the first save the number field holds a "not registered" text; after it, the
    // document's code, which is why toInt is used only further down.
    EXPECT_EQ(t.numsanad, QStringLiteral("ثبت نشده"));
    EXPECT_EQ(t.n_k, QStringLiteral("محصول"));
    EXPECT_EQ(t.lvahed2, QStringLiteral("عدد"));
    {
        MessageAnswers answers;
        t.saveClick();
    }
    ASSERT_FALSE(t.editing);
    ASSERT_EQ(t.rowCount(), 1);
    const int code = t.numsanad.toInt();
    // 4 of A at 1,000 cost 4,000, and 4,000 / 2 produced gives 2,000. Both rows carry that unit
    // price and the amount 4,000; the produced row fills the incoming columns in warehouse 2, the
    // consumed one the outgoing columns in warehouse 1.
    EXPECT_EQ(conversionRows(code), "d:10:2:2000.0000:4000.0000:0:0.0000:0.0000:2 c:1:0:0.0000:0.0000:4:2000.0000:4000.0000:1");
    EXPECT_EQ(t.rows.data(t.rows.index(0, Ttabdelkala::cWarehouseIn)).toString(), QStringLiteral("انبار دوم"));
    // Edited: 4 of the product now, costed again.
    t.editClick();
    ASSERT_TRUE(t.saveEnabled);
    EXPECT_EQ(t.meg2, "4");
    // Only the produced quantity changes: the cost stays 4,000, so the unit price falls to 4,000 /
    // 4 = 1,000 in both rows.
    t.meg1 = QStringLiteral("4");
    {
        MessageAnswers answers;
        t.saveClick();
    }
    EXPECT_EQ(conversionRows(code), "d:10:4:1000.0000:4000.0000:0:0.0000:0.0000:2 c:1:0:0.0000:0.0000:4:1000.0000:4000.0000:1");
    // An edit keeps the document's code and replaces its kardex rows, so there is still one
    // document.
    EXPECT_EQ(count("tabdilkala"), 1);
    {
        MessageAnswers answers({1});
        t.deleteClick();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(count("tabdilkala"), 0);
    EXPECT_EQ(count("kardex_an WHERE va IN ('c', 'd')"), 0);
    // With the document gone, the 4 units it consumed no longer count against A's stock.
    EXPECT_EQ(text("mogod FROM kala WHERE code = 1"), "10");
}

TEST_F(ConversionsWindow, RefusalsAndKeptDocuments)
{
    const struct Case {
        const char *what;
        // Spoils one field of an otherwise valid document. The exit handlers are not called again,
        // so the unknown code 999 has to be caught by the save itself.
        std::function<void(Ttabdelkala &)> change;
        const char *message, *focus;
    } cases[] = {
        {"no produced goods", [](Ttabdelkala &t) { t.cod_k.clear(); }, "كالاي توليدي مشخص نشده است", "cod_k"},
        {"no consumed goods", [](Ttabdelkala &t) { t.cod_k2.clear(); }, "كالاي مصرفي مشخص نشده است", "cod_k2"},
        {"unknown goods", [](Ttabdelkala &t) { t.cod_k = "999"; }, "كالايي با اين كد وجود ندارد", "cod_k"},
        {"no produced quantity", [](Ttabdelkala &t) { t.meg1.clear(); }, "مقدار كالاي توليدي مشخص نشده است", "meg1"},
        {"a produced quantity of 0", [](Ttabdelkala &t) { t.meg1 = "0"; }, "مقدار كالاي توليدي نمي تواند صفر باشد", "meg1"},
        {"no consumed quantity", [](Ttabdelkala &t) { t.meg2.clear(); }, "مقدار كالاي مصرفي مشخص نشده است", "meg2"},
        {"no warehouse", [](Ttabdelkala &t) { t.edtcodanbar.clear(); }, "لطفا کد انبار را تعيين نماييد", "edtcodanbar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller for each case, so that one case's change cannot reach the next.
        Ttabdelkala t;
        fill(t);
        c.change(t);
        MessageAnswers answers({1});
        t.saveClick();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QString::fromUtf8(c.message)));
        EXPECT_EQ(t.focused, c.focus);
        EXPECT_TRUE(t.editing);
        EXPECT_EQ(count("tabdilkala"), 0);
    }
    // A sales invoice's document opens in review only; a voucher's not at all.
    sql("INSERT INTO facto (num, numfact) VALUES (501, 88)");
    sql("INSERT INTO tabdilkala (date1, codkalat, codkalam, megt, megm, va) VALUES ('1403/02/01', 10, 1, 1, 1, 501)");
    sql("INSERT INTO tabdilkala (date1, codkalat, codkalam, megt, megm, va, numsanad) VALUES ('1403/02/01', 10, 1, 1, 1, 0, 14)");
    // Made after the inserts because the list is loaded on construction.
    Ttabdelkala t;
    ASSERT_EQ(t.rowCount(), 2);
    t.setCurrentRow(0);
    for (const auto step : {&Ttabdelkala::editClick, &Ttabdelkala::deleteClick}) {
        // Deleting asks for confirmation before it refuses, so it needs two answers where editing
        // needs one; the refusal is the last text in both cases.
        MessageAnswers answers(step == &Ttabdelkala::deleteClick ? QList<int>{1, 1} : QList<int>{1});
        (t.*step)();
        EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("فاکتور فروش با شماره 88")));
    }
    t.reviewClick();
    EXPECT_TRUE(t.editing);
    EXPECT_FALSE(t.saveEnabled);
    // The review has to be closed before moving on to the voucher's document in row 1.
    t.cancelClick();
    t.setCurrentRow(1);
    {
        MessageAnswers answers({1});
        t.reviewClick();
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("سند اتومات شماره 14")));
    }
    EXPECT_FALSE(t.editing);
    EXPECT_EQ(count("tabdilkala"), 2);
}

TEST_F(ConversionsWindow, FiltersAndTheListPrint)
{
    Ttabdelkala t;
    for (int i = 0; i < 2; ++i) {
        fill(t);
        // The second document differs from the first only in its produced warehouse (1 instead of
        // 2) and its description, which is what lets some filters find one row and others both.
        if (i == 1)
            t.edtcodanbar = QStringLiteral("1"), t.sharh = QStringLiteral("دوم");
        MessageAnswers answers;
        t.saveClick();
    }
    ASSERT_EQ(t.rowCount(), 2);
    const int first = value("SELECT min(codetabdil) FROM tabdilkala").toInt();
    const struct Case {
        const char *what;
        // Sets the filter on a fresh controller. With no search kind chosen the text is taken as a
        // document number, and letters after the digits are ignored, so "1ab" finds document 1.
        std::function<void(Ttabdelkala &)> set;
        int rows;
    } cases[] = {
        {"number", [first](Ttabdelkala &k) { k.chSearch = true; k.SearchText = QString::number(first); }, 1},
        {"number with letters", [first](Ttabdelkala &k) { k.chSearch = true; k.SearchText = QString::number(first) + "ab"; }, 1},
        {"description", [](Ttabdelkala &k) { k.chSearch = true; k.SearchKind = k.SearchKindItems[3]; k.SearchText = "دوم"; }, 1},
        {"consumed name", [](Ttabdelkala &k) { k.chSearch = true; k.SearchKind = k.SearchKindItems[2]; k.SearchText = "الف"; }, 2},
        {"dates", [](Ttabdelkala &k) { k.chDate = true; k.date1 = "1403/03/01"; k.date2 = "1403/03/30"; }, 0},
        {"produced warehouse", [](Ttabdelkala &k) { k.chIn = true; k.limitIn = "2"; }, 1},
        {"consumed warehouse", [](Ttabdelkala &k) { k.chOut = true; k.limitOut = "1"; }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ttabdelkala k;
        c.set(k);
        k.applyFilter();
        EXPECT_EQ(k.rowCount(), c.rows);
    }
    // The report has to be prepared before lastReport is read. The filters were set on other
    // controllers, so this one still lists both documents.
    ASSERT_TRUE(t.prepareReport(115));
    const QString printed = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_conversions.pdf"));
    EXPECT_TRUE(printed.contains(QStringLiteral("ليست تبديل کالا")));
    EXPECT_TRUE(printed.contains(QStringLiteral("ماده الف")));
    // The whole warehouse name is sought, since the second document's description is its last word
    // alone.
    EXPECT_TRUE(printed.contains(QStringLiteral("انبار دوم")));
}

TEST_F(ConversionsWindow, TheViewByKeys)
{
    Ttabdelkala t;
    TtabdelkalaForm view(t);
    view.show();
    // The window must be on show before keys are sent to it or its panels' visibility is tested.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(view.named(QStringLiteral("Panel1"))->isVisible());
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_TRUE(t.editing);
    EXPECT_TRUE(view.named(QStringLiteral("Panel1"))->isVisible());
    fill(t);
    t.newClick();   // open already: nothing
    // The fields were set on the controller, so the view is refreshed, and the resize is
    // processed, before the picture is taken.
    view.refresh();
    view.resize(1360, 700);
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/production_conversion_editor.png")));
    // The same key that opened a new document now saves it, because the editor is open.
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_FALSE(t.editing);
    EXPECT_EQ(count("tabdilkala"), 1);
    // F3 opens the document for review with saving off, F4 for editing with saving on; Escape
    // between them closes the editor.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_TRUE(t.editing);
    EXPECT_FALSE(t.saveEnabled);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::keyClick(&view, Qt::Key_F4);
    EXPECT_TRUE(t.saveEnabled);
    QTest::keyClick(&view, Qt::Key_Escape);
    {
        // Answer 2 declines the deletion, so the document must still be there.
        MessageAnswers answers({2});
        QTest::keyClick(&view, Qt::Key_F5);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(count("tabdilkala"), 1);
    // With no editor open, Escape closes the window itself.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(t.closed);
}
