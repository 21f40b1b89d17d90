// The runs window: a run entered, reviewed and edited through the controller, the save's refusals,
// runs of a sales invoice or a voucher kept, the list's filters, the prints read back from PDF,
// and the view driven by keys offscreen.
#include "ProductionFixture.h"
#include "core/db/Session.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/ui/ScreenFit.h"
#include "production/RunPrints.h"
#include "production/TtoliForm.h"
#include "production/toli.h"
#include "reports/Report.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Drives the controller Ttoli, and in the later tests its view TtoliForm, against the fixture's
// database, then compares the controller's fields with the rows left in tole, kardex_an and kol.
// Most tests start from fill(), which sets a new run on the controller, and end it with stored(),
// which saves, accepts no message and hands back the run's code. Where a message is expected, a
// MessageAnswers object must be alive around the call: it supplies the replies and keeps the texts
// for the assertions. The view tests share one controller with the form, so a field set directly
// on the controller needs view.refresh() before keys are sent.
class RunsWindow : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on working with a half-made fixture.
        if (HasFatalFailure())
            return;
        for (int flag : {342, 343, 344, 573})
            allow(flag);
        // The run date and the later date used in TheListFilters both lie inside this fiscal year,
        // so a test that needs another date has to stay within it or set its own year.
        session().FiscalStartDate = QStringLiteral("1403/01/01");
        session().FiscalEndDate = QStringLiteral("1403/12/29");
    }
    // A new run of formula 4: `q` units into warehouse 2 on the run date.
    static void fill(Ttoli &t, const QString &q)
    {
        // Fields are plain text on the controller, so no widget fires the exit handlers and they
        // are called by hand: formulaExit is what brings the product's name. The materials are not
        // computed here. A caller runs computeClick itself or leaves the empty list to the save.
        t.newClick();
        t.date = QString::fromLatin1(kRunDate);
        t.formula = QStringLiteral("4");
        t.formulaExit();
        t.quantity = q;
        t.quantityExit();
        t.productWarehouse = QStringLiteral("2");
    }
    // The view shown and active, a run of 3 filled and computed by F9.
    static void computedOnScreen(TtoliForm &view, Ttoli &t)
    {
        // An ASSERT in here returns only from this helper, and it can be used at all only because
        // the helper returns void. Callers therefore check the size of the materials or wages
        // themselves before they index row 0.
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        activate(view);
        fill(t, QStringLiteral("3"));
        // fill() wrote to the controller behind the view's back. The refresh brings the widgets
        // level with it before F9 reaches the form.
        view.refresh();
        QTest::keyClick(&view, Qt::Key_F9);
    }
    // Any message during the save fails the test and prints its text. The result is the code label
    // read as a number: a label that still holds the word for a new run gives 0, which is why
    // callers test for a code above 0.
    int stored(Ttoli &t)
    {
        MessageAnswers answers;
        t.saveClick();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        return t.codeLabel.toInt();
    }
};

// One controller takes a run through its whole life: entered, listed, reviewed, edited, deleted.
// The figures come from formula 4, where a unit takes 2 of material A at 1,000 and 500 of wages: 3
// units cost 6,000 + 1,500 = 7,500, which is 2,500 each.
TEST_F(RunsWindow, ARunIsEnteredReviewedAndEdited)
{
    Ttoli t;
    EXPECT_EQ(t.rowCount(), 0);
    fill(t, QStringLiteral("3"));
    EXPECT_EQ(t.codeLabel, QStringLiteral("جديد"));
    EXPECT_EQ(t.productName, QStringLiteral("محصول"));
    // An empty material list is computed by the save itself.
    const int code = stored(t);
    ASSERT_GT(code, 0);
    EXPECT_FALSE(t.editing);
    EXPECT_EQ(text(QStringLiteral("concat_ws(':', codk, tedad, gey, va) FROM tole WHERE code = %1").arg(code)), "4:3:2500.0000:0");
    ASSERT_EQ(t.rowCount(), 1);
    // t.row is read without a setCurrentRow before it, so the save itself must leave the new run
    // as the list's current row.
    EXPECT_EQ(t.rows.data(t.rows.index(t.row, Ttoli::cWarehouseName)).toString(), QStringLiteral("انبار دوم"));
    EXPECT_EQ(t.rows.data(t.rows.index(t.row, Ttoli::cUsed)).toDouble(), 6);
    EXPECT_EQ(t.rows.data(t.rows.index(t.row, Ttoli::cName)).toString(), QStringLiteral("محصول"));

    // Review: the stored run, save disabled.
    t.reviewClick();
    ASSERT_TRUE(t.editing);
    EXPECT_FALSE(t.saveEnabled);
    EXPECT_EQ(t.codeLabel, QString::number(code));
    EXPECT_EQ(t.productWarehouse, "2");
    ASSERT_EQ(t.materials.size(), 1);
    EXPECT_EQ(t.materials[0].row.quantity, 6);
    EXPECT_EQ(t.materials[0].row.amount, Money::fromWhole(6000));
    // fill() never sets this field. The value agrees with warehouse 1 of the formula's one
    // material line, while the product's own warehouse above is 2.
    EXPECT_EQ(t.materialsWarehouse, "1");
    ASSERT_EQ(t.wages.size(), 1);
    EXPECT_EQ(t.wages[0].amount, Money::fromWhole(1500));
    EXPECT_EQ(t.wages[0].comment, QStringLiteral("مونتاژ -  تعداد : 3عدد"));
    EXPECT_EQ(t.unitCostText, "2,500.00");
    t.saveClick();   // disabled: nothing
    t.cancelClick();
    EXPECT_FALSE(t.editing);

    // Edit: 4 units, computed again; the run keeps its code.
    t.editClick();
    ASSERT_TRUE(t.saveEnabled);
    // testsave is true just after a stored run is opened for edit and turns false once
    // quantityExit sees 4 in place of 3. Typing in the materials grid leaves it false too, as
    // MaterialRowsAreTypedInTheGrid checks.
    EXPECT_TRUE(t.testsave);
    t.quantity = QStringLiteral("4");
    t.quantityExit();
    EXPECT_FALSE(t.testsave);
    t.computeClick();
    EXPECT_EQ(t.materials[0].row.quantity, 8);
    EXPECT_EQ(stored(t), code);
    EXPECT_EQ(count("tole"), 1);
    // For 4 units: 8 of A at 1,000 is 8,000 and the wage is 4 × 500 = 2,000, so the product is
    // debited 10,000 against the same sum of credits. Lines left over from the first save, with
    // 7,500, would show up in this text.
    EXPECT_EQ(lines(code), "k:10:10000.0000:0.0000 k:1:0.0000:8000.0000 m:5:0.0000:2000.0000");

    // Delete: asked, then removed with its rows.
    {
        // Reply 1 confirms the question here; TheViewByKeys gives 2 to the same question and the
        // run stays.
        MessageAnswers answers({1});
        t.deleteClick();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(count("tole"), 0);
    EXPECT_EQ(count("kardex_an WHERE va IN ('T', 't')"), 0);
    EXPECT_EQ(t.rowCount(), 0);
}

TEST_F(RunsWindow, TheSaveRefusesAndWritesNothing)
{
    sql("UPDATE kala SET name = '' WHERE code = 2");
    // Formula 7 takes 8 of A a unit, so one unit fits the stock of 10 and two units, 16, do not.
    // The last case and the save after the loop both rest on this.
    formula(7, 10, {{1, 8, 1}}, {{5, "100", nullptr}});
    // Each change is applied to a run of 3 already computed and valid, so that one fault alone
    // causes the refusal. The first case empties the materials as well, since an empty list is
    // what sends the save back to the formula. `shortage` is the state of flag 1554, `message` a
    // part of the expected text, and `focus` the name of the field the controller must point the
    // user to.
    const struct Case {
        const char *what;
        std::function<void(Ttoli &)> change;
        bool shortage;
        const char *message, *focus;
    } cases[] = {
        {"no formula", [](Ttoli &t) { t.formula.clear(); t.materials.clear(); }, false, "كد توليد مشخص نشده است", "formula"},
        {"no quantity", [](Ttoli &t) { t.quantity = "0"; }, false, "مقدار كالا مشخص نشده است", "quantity"},
        {"no product warehouse", [](Ttoli &t) { t.productWarehouse.clear(); }, false, "كد انبار مشخص نشده است", "productWarehouse"},
        {"materials' warehouse ticked empty", [](Ttoli &t) { t.chMaterialsWarehouse = true; }, false, "كد انبار مشخص نشده است",
         "materialsWarehouse"},
        {"a material without quantity", [](Ttoli &t) { t.materials[0].row.quantity = 0; }, false, "مقدار كالاي رديف 1 مشخص نشده است",
         "materialsGrid"},
        {"a material without warehouse", [](Ttoli &t) { t.materials[0].row.warehouse = 0; }, false, "انبار رديف 1 مشخص نشده است",
         "materialsGrid"},
        {"a material without name", [](Ttoli &t) { t.materials[0].name.clear(); }, false, "نام كالاي رديف 1 مشخص نشده است",
         "materialsGrid"},
        {"a wage without a person", [](Ttoli &t) { t.wages[0].name.clear(); }, false, "نام شخص رديف 1 مشخص نشده است", "wagesGrid"},
        {"a wage of zero", [](Ttoli &t) { t.setWage(0, "amount", "0"); }, false, "مبلغ جزء رديف 1 مشخص نشده است", "wagesGrid"},
        // 2 units of formula 7 take 16 of A's 10: refused with flag 1554 only.
        {"below zero with 1554", [](Ttoli &t) { t.formula = "7"; t.formulaExit(); t.quantity = "2"; t.computeClick(); }, true,
         "موجودی کالای  ماده الف منفی می شود. ", "materialsGrid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is set on every pass, on or off, because a value left by an earlier case would
        // otherwise carry over.
        allow(1554, c.shortage);
        // A fresh controller for each case keeps one case's damage out of the next. The database
        // is shared by them all, so the zero counts below also cover the cases that ran before.
        Ttoli t;
        fill(t, QStringLiteral("3"));
        t.computeClick();
        c.change(t);
        {
            MessageAnswers answers({1});
            t.saveClick();
            // Exactly one text: the save stops at the first thing it refuses and asks nothing
            // further. The expected text is trimmed because some entries in the table carry spaces
            // at their ends.
            ASSERT_EQ(answers.texts().size(), 1);
            EXPECT_TRUE(answers.texts().first().contains(QString::fromUtf8(c.message).trimmed())) << answers.texts().first().toStdString();
        }
        EXPECT_TRUE(t.editing);
        EXPECT_EQ(t.focused, c.focus);
        EXPECT_EQ(count("tole"), 0);
        EXPECT_EQ(count("kardex_an WHERE va IN ('T', 't')"), 0);
    }
    // Without the flag the same run goes below zero.
    allow(1554, false);
    Ttoli t;
    // No computeClick follows the change of formula, so the materials are still empty and the save
    // computes them from formula 7: 2 × 8 = 16 taken from 10 leaves -6.
    fill(t, QStringLiteral("2"));
    t.formula = QStringLiteral("7");
    t.formulaExit();
    EXPECT_GT(stored(t), 0);
    EXPECT_EQ(text("mogod FROM kala WHERE code = 1"), "-6");
}

TEST_F(RunsWindow, RunsOfAnInvoiceOrAVoucherAreKept)
{
    // The rows go straight into tole, without stock or ledger rows, since only the columns va
    // (invoice 77) and numsanad (voucher 12) matter for the refusal. The controller is made after
    // them because it reads its list on construction.
    sql("INSERT INTO tole (date1, codk, tedad, va) VALUES ('1403/02/01', 4, 1, 77)");
    sql("INSERT INTO tole (date1, codk, tedad, va, numsanad) VALUES ('1403/02/01', 4, 1, 0, 12)");
    Ttoli t;
    ASSERT_EQ(t.rowCount(), 2);
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        const QString expected = r == 0 ? QStringLiteral("اين سند در فاكتور فروش 77 ثبت شده است") : QStringLiteral("12");
        t.setCurrentRow(r);
        {
            MessageAnswers answers({1});
            t.editClick();
            ASSERT_EQ(answers.texts().size(), 1);
            EXPECT_TRUE(answers.texts().first().contains(expected)) << answers.texts().first().toStdString();
        }
        EXPECT_FALSE(t.editing);
        {
            MessageAnswers answers({1});
            t.deleteClick();
            // One message, and it already names the invoice or voucher: the refusal comes in place
            // of the delete question, not after it.
            ASSERT_EQ(answers.texts().size(), 1);
            EXPECT_TRUE(answers.texts().first().contains(expected));
        }
        // Review still opens it.
        t.reviewClick();
        EXPECT_TRUE(t.editing);
        EXPECT_FALSE(t.saveEnabled);
        t.cancelClick();
    }
    EXPECT_EQ(count("tole"), 2);
    // A run with serial numbers is not deleted.
    sql("INSERT INTO tole (date1, codk, tedad, va) VALUES ('1403/02/01', 4, 1, 0)");
    // The run was inserted last, so the highest code is its own. The serial row is tied to it by
    // that number together with the letter 't'.
    const int plain = value("SELECT max(code) FROM tole").toInt();
    sql("INSERT INTO serial_master (va_fact, numfact) VALUES ('t', ?)", {plain});
    // The list was read before this run existed. Without a re-read there would be no row 2 to
    // select.
    t.ApplyRunFilter();
    t.setCurrentRow(2);
    {
        MessageAnswers answers({1, 1});
        t.deleteClick();
        // Two texts here against one above: the delete is confirmed first and the serial numbers
        // are found only afterwards, so the refusal is the last text.
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("داراي سريال")));
    }
    EXPECT_EQ(count("tole"), 3);
}

// The run is open for edit when another workstation's voucher takes it: the save waits for that
// workstation's row lock, sees the voucher and writes nothing.
TEST_F(RunsWindow, AVoucherTakingTheRunWhileItIsEditedStopsTheSave)
{
    Ttoli t;
    fill(t, QStringLiteral("3"));
    const int code = stored(t);
    // The edit opens because the run has no voucher yet. The check made at this moment is out of
    // date by the time of the save, which has to look again.
    t.editClick();
    ASSERT_TRUE(t.saveEnabled);
    t.quantity = QStringLiteral("5");
    t.computeClick();
    HeldWork other(db_, [code](QSqlDatabase &db, QString *error) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE tole SET numsanad = 20 WHERE code = ?"));
        q.addBindValue(code);
        if (!q.exec())
            *error = q.lastError().text();
        // Success is read from the error text, so it must stay empty on the good path; a failed
        // update fills it and ready() is then expected to be false.
        return error->isEmpty();
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    {
        MessageAnswers answers({1});
        // finish() comes only after the save returns. Since the save waits on the row, the other
        // connection has to let go without help from this thread; moving finish() above the save
        // would take the waiting out of the test.
        t.saveClick();
        other.finish();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("20")));
    }
    // The editor stays open with the unsaved 5, while the table and the ledger still hold the run
    // of 3: 7,500 against 6,000 and 1,500.
    EXPECT_TRUE(t.editing);
    EXPECT_EQ(text(QStringLiteral("tedad::text FROM tole WHERE code = %1").arg(code)), "3");
    EXPECT_EQ(lines(code), "k:10:7500.0000:0.0000 k:1:0.0000:6000.0000 m:5:0.0000:1500.0000");
}

TEST_F(RunsWindow, TheListFilters)
{
    // Goods 11 differs from goods 10 in everything the filters look at: its group is 3, and the
    // searched word stands in both its name and its short name `ekh`.
    ASSERT_TRUE(add(Goods{.code = 11, .name = QStringLiteral("کالاي دوم"), .gcod = 3, .more = {{"v1", 1}, {"ekh", QStringLiteral("دوم")}}}));
    sql("INSERT INTO gkala (code, name) VALUES (3, 'گروه سه')");
    formula(8, 11, {{1, 1, 1}}, {});
    Ttoli t;
    // The three runs make goods 10 into warehouse 1, goods 10 into warehouse 2 and goods 11 into
    // warehouse 2. That gives the expected counts: warehouse 2 finds two, goods 10 finds two,
    // group 3 finds one. A changed or added run here shifts the row counts in the table below.
    for (const auto &[f, q, w] : {std::tuple{"4", "1", "1"}, std::tuple{"4", "1", "2"}, std::tuple{"8", "1", "2"}}) {
        fill(t, QString::fromLatin1(q));
        t.formula = QString::fromLatin1(f);
        t.formulaExit();
        t.productWarehouse = QString::fromLatin1(w);
        stored(t);
    }
    // The date is moved by SQL after the save, so the third run alone falls in the range of the
    // date case.
    sql("UPDATE tole SET date1 = '1403/03/05' WHERE code = (SELECT max(code) FROM tole)");
    // The number case asks for this code and the one after it and expects two rows, so it relies
    // on the three runs having consecutive codes.
    const int first = value("SELECT min(code) FROM tole").toInt();
    // A null message means the filter must run silently. Where a message is given the filter is
    // refused and the list keeps its 3 rows. The search for "%" expects 0, so the sign is matched
    // as a character; as a wildcard it would find runs. Group 3 with warehouse 1 also expects 0,
    // because conditions narrow each other: joined by "or" they would find two.
    const struct Case {
        const char *what;
        std::function<void(Ttoli &)> set;
        int rows;
        const char *message;
    } cases[] = {
        {"nothing", [](Ttoli &) {}, 3, nullptr},
        {"numbers", [first](Ttoli &t) { t.chNumber = true; t.number1 = QString::number(first); t.number2 = QString::number(first + 1); }, 2,
         nullptr},
        {"a number missing", [](Ttoli &t) { t.chNumber = true; t.number1 = "1"; }, 3, "شماره وارد نشده است"},
        {"dates", [](Ttoli &t) { t.chDate = true; t.date1 = "1403/03/01"; t.date2 = "1403/03/31"; }, 1, nullptr},
        {"a date missing", [](Ttoli &t) { t.chDate = true; t.date1 = "1403/03/01"; t.date2.clear(); }, 3, "بازه  تاريخ درست وارد نشده است"},
        {"goods", [](Ttoli &t) { t.chGoods = true; t.goods1 = "10"; t.goods2 = "10"; }, 2, nullptr},
        {"a goods code missing", [](Ttoli &t) { t.chGoods = true; t.goods1 = "10"; }, 3, " کد کالا را وارد کنيد "},
        {"warehouse", [](Ttoli &t) { t.chWarehouse = true; t.warehouse = "2"; }, 2, nullptr},
        {"product name", [](Ttoli &t) { t.SearchText = "دوم"; }, 1, nullptr},
        {"short name", [](Ttoli &t) { t.SearchKind = t.SearchKindItems[1]; t.SearchText = "دوم"; }, 1, nullptr},
        {"a short name that matches nothing", [](Ttoli &t) { t.SearchKind = t.SearchKindItems[1]; t.SearchText = "%"; }, 0, nullptr},
        {"goods group", [](Ttoli &t) { t.chGroup = true; t.group = "3"; }, 1, nullptr},
        {"group and warehouse together", [](Ttoli &t) { t.chGroup = true; t.group = "3"; t.chWarehouse = true; t.warehouse = "1"; }, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ttoli list;
        // Every case starts from a new controller with the whole list, which shows that the count
        // after the filter is the filter's own doing.
        ASSERT_EQ(list.rowCount(), 3);
        c.set(list);
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        list.ApplyRunFilter();
        EXPECT_EQ(list.rowCount(), c.rows);
        if (c.message) {
            ASSERT_EQ(answers.texts().size(), 1);
            EXPECT_TRUE(answers.texts().first().contains(QString::fromUtf8(c.message).trimmed()));
        } else {
            EXPECT_TRUE(answers.texts().isEmpty());
        }
    }
}

TEST_F(RunsWindow, PrintsReadBack)
{
    // With 3 units, A goes from 10 to -2 and B from 0 to -3, so both belong in the shortage print.
    // B has no purchase cost and there are no wages, so the whole run costs 12 × 1,000, the 12,000
    // looked for in the later prints.
    formula(7, 10, {{1, 4, 1}, {2, 1, 1}}, {});
    Ttoli t;
    fill(t, QStringLiteral("3"));
    t.formula = QStringLiteral("7");
    t.formulaExit();
    t.computeClick();
    ASSERT_EQ(t.materials.size(), 2);
    // A takes 12 of 10: below zero; B takes 3 of none.
    ASSERT_TRUE(t.prepareReport(runprints::kMaterials, true));
    QString shortage = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_shortage.pdf"));
    EXPECT_TRUE(shortage.contains(QStringLiteral("ماده الف")));
    EXPECT_TRUE(shortage.contains(QStringLiteral("ماده ب")));
    // Zero is the edge: a material used up exactly is not short, so B must drop out of the print
    // although the run still takes 3 of it.
    t.materials[1].row.stockAfter = 0;
    ASSERT_TRUE(t.prepareReport(runprints::kMaterials, true));
    shortage = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_shortage2.pdf"));
    EXPECT_FALSE(shortage.contains(QStringLiteral("ماده ب")));
    // A ends at -2, so the save would be refused with this flag on.
    allow(1554, false);
    stored(t);
    ASSERT_TRUE(t.prepareReport(runprints::kList));
    const QString list = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_runs.pdf"));
    EXPECT_TRUE(list.contains(QStringLiteral("توليد ليست")));
    EXPECT_TRUE(list.contains(QStringLiteral("محصول")));
    EXPECT_TRUE(list.contains(QStringLiteral("12,000")));
    ASSERT_TRUE(t.prepareReport(runprints::kDocument));
    const QString document = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_run_document.pdf"));
    EXPECT_TRUE(document.contains(QStringLiteral("سند توليد")));
    EXPECT_TRUE(document.contains(QStringLiteral("ماده الف")));
    EXPECT_TRUE(document.contains(QStringLiteral("12,000")));
    // Nothing to print is told.
    Ttoli empty;
    sql("DELETE FROM tole");
    // This controller read its list before the DELETE. The re-read empties it, so that printList
    // meets a list with no runs.
    empty.ApplyRunFilter();
    MessageAnswers answers({1});
    empty.printList();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("توليدي ثبت نشده است")));
}

// The same key acts by the state of the window: F2 opens a new run from the list and saves when
// the editor is open, and Escape leaves the editor first and closes the window only from the list.
// The order of the keys below therefore matters. The controller is declared before the view that
// refers to it, so it is destroyed after it.
TEST_F(RunsWindow, TheViewByKeys)
{
    Ttoli t;
    TtoliForm view(t);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(view.named(QStringLiteral("Editor"))->isVisible());
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_TRUE(t.editing);
    EXPECT_TRUE(view.named(QStringLiteral("Editor"))->isVisible());
    // "+" in the formula code opens the formula picker; its choice fills the code.
    Pickers::registerPicker(PickKind::ProductionFormula, [](const PickRequest &) {
        return PickedRow{.chosen = true, .code = QStringLiteral("4"), .name = QStringLiteral("محصول")};
    });
    view.named(QStringLiteral("formula"))->setFocus();
    QTest::keyClick(view.named(QStringLiteral("formula")), Qt::Key_Plus);
    EXPECT_EQ(t.formula, "4");
    EXPECT_EQ(t.productName, QStringLiteral("محصول"));
    t.date = QString::fromLatin1(kRunDate);
    t.quantity = QStringLiteral("3");
    t.productWarehouse = QStringLiteral("2");
    view.refresh();
    QTest::keyClick(&view, Qt::Key_F9);
    ASSERT_EQ(t.materials.size(), 1);
    auto *grid = qobject_cast<QTableWidget *>(view.named(QStringLiteral("materialsGrid")));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("ماده الف"));
    // The serial button waits for the serial form.
    EXPECT_FALSE(view.named(QStringLiteral("btnSerial"))->isVisible());
    view.resize(1360, 700);
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/production_run_editor.png")));
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_FALSE(t.editing);
    EXPECT_EQ(count("tole"), 1);
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_TRUE(t.editing);
    EXPECT_FALSE(t.saveEnabled);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(t.editing);
    QTest::keyClick(&view, Qt::Key_F4);
    EXPECT_TRUE(t.saveEnabled);
    QTest::keyClick(&view, Qt::Key_Escape);
    {
        // Reply 2 declines, so the count after it must still be 1.
        MessageAnswers answers({2});
        QTest::keyClick(&view, Qt::Key_F5);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(count("tole"), 1);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(t.closed);
    // Pickers are registered statically and outlast the test, so this one is taken out before
    // another test opens the same kind.
    Pickers::removePicker(PickKind::ProductionFormula);
}

// The material rows are typed in the grid: a quantity recosts its row, a goods code that names
// nothing is told and the row stays, "+" or a letter in the goods cell opens the goods picker
// from that letter; a stored run in review takes nothing.
TEST_F(RunsWindow, MaterialRowsAreTypedInTheGrid)
{
    Ttoli t;
    TtoliForm view(t);
    computedOnScreen(view, t);
    ASSERT_EQ(t.materials.size(), 1);
    EXPECT_EQ(t.materials[0].row.amount.toString(), "6000");
    auto *grid = qobject_cast<QTableWidget *>(view.named(QStringLiteral("materialsGrid")));
    ASSERT_TRUE(grid);
    // Columns are found by their heading, so the test survives a change of their order. A heading
    // that is missing gives -1, which the assertions below stop before it is used as a column.
    auto column = [grid](const QString &title) {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == title)
                return c;
        return -1;
    };
    const int quantity = column(QStringLiteral("مقدار")), goods = column(QStringLiteral("کد کالا"));
    ASSERT_GE(quantity, 0);
    ASSERT_GE(goods, 0);
    auto typeInto = [&](int col, const QString &typed) {
        grid->setFocus();
        grid->setCurrentCell(0, col);
        QTest::keyClicks(grid, typed);
        press(Qt::Key_Return);
        QApplication::processEvents();
    };
    typeInto(quantity, QStringLiteral("9"));
    EXPECT_EQ(t.materials[0].row.quantity, 9);
    // The cost of A stays 1,000 and only the quantity changes: 9 × 1,000 = 9,000, in place of 6 ×
    // 1,000.
    EXPECT_EQ(t.materials[0].row.amount.toString(), "9000");
    EXPECT_EQ(grid->item(0, quantity)->text(), "9");
    EXPECT_FALSE(t.testsave);
    {
        MessageAnswers answers({1});
        typeInto(goods, QStringLiteral("99"));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("كالايي با اين كد وجود ندارد")));
    }
    // A refused code must leave no trace: the row keeps goods 1 and the cell goes back from the
    // typed 99 to 1.
    EXPECT_EQ(t.materials[0].row.goods, 1);
    EXPECT_EQ(grid->item(0, goods)->text(), "1");
    QString searched, picking = QStringLiteral("2");
    Pickers::registerPicker(PickKind::Goods, [&searched, &picking](const PickRequest &r) {
        // The picker notes the text it was asked to search and answers with whatever `picking`
        // holds at that moment, so the test can change the choice between two calls. Both are
        // captured by reference, and the picker has to be removed before they go out of scope.
        searched = r.search;
        return PickedRow{.chosen = true, .code = picking};
    });
    grid->setFocus();
    grid->setCurrentCell(0, goods);
    typeLetters(grid, QStringLiteral("م"));
    QApplication::processEvents();
    EXPECT_EQ(searched, QStringLiteral("م"));
    EXPECT_EQ(t.materials[0].row.goods, 2);
    EXPECT_EQ(t.materials[0].name, QStringLiteral("ماده ب"));
    // Material B was never bought: it costs nothing.
    EXPECT_TRUE(t.materials[0].row.amount.isZero());
    // The current cell stays on the goods code: "+" there brings material A back.
    picking = QStringLiteral("1");
    QTest::keyClick(grid, Qt::Key_Plus);
    QApplication::processEvents();
    EXPECT_EQ(searched, QString());
    EXPECT_EQ(t.materials[0].row.goods, 1);
    // The quantity of 9 outlived both changes of goods: B made the amount 0, and A's cost of 1,000
    // brings back 9,000.
    EXPECT_EQ(t.materials[0].row.amount.toString(), "9000");
    Pickers::removePicker(PickKind::Goods);
    // Saved and reviewed, the grid takes no typing.
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_FALSE(t.editing);
    QTest::keyClick(&view, Qt::Key_F3);
    ASSERT_TRUE(t.editing);
    ASSERT_EQ(t.materials.size(), 1);
    EXPECT_FALSE(grid->item(0, quantity)->flags() & Qt::ItemIsEditable);
    // Calls the controller directly, past the grid's read-only cells, to show that a run in review
    // refuses the change on its own account as well.
    t.setMaterial(0, QStringLiteral("quantity"), QStringLiteral("50"));
    EXPECT_EQ(t.materials[0].row.quantity, 9);
    QTest::keyClick(&view, Qt::Key_Escape);
}

// The wage rows are typed in the grid: a double-click on the amount edits it, elsewhere it adds a
// person through the persons picker; no cell editor is closed under the grid's refill.
TEST_F(RunsWindow, WageRowsAreTypedInTheGrid)
{
    // Collects Qt's warnings from before the view exists, so that the check at the end covers each
    // edit made in the test.
    QtWarnings warnings;
    Ttoli t;
    TtoliForm view(t);
    computedOnScreen(view, t);
    ASSERT_EQ(t.wages.size(), 1);
    auto *wages = qobject_cast<QTableWidget *>(view.named(QStringLiteral("wagesGrid")));
    ASSERT_TRUE(wages);
    // Return goes through press() and not to the grid, since the cell's editor holds the typing by
    // then. The second processEvents gives work queued during the first its turn before the cells
    // are read.
    auto typeInto = [&](int col, const QString &text) {
        wages->setFocus();
        wages->setCurrentCell(0, col);
        // The first key opens the cell's editor, which takes the others.
        for (const QChar ch : text)
            type(QString(ch));
        press(Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    typeInto(3, QStringLiteral("700"));
    EXPECT_EQ(t.wages[0].amount.toString(), "700");
    EXPECT_EQ(wages->item(0, 3)->text(), "700");
    typeInto(4, QStringLiteral("bastebandi"));
    EXPECT_EQ(t.wages[0].comment, "bastebandi");
    // The unit cost follows: 6,000 of materials and 700 of wages over 3.
    EXPECT_TRUE(t.unitCostText.startsWith(QStringLiteral("2,233.33"))) << t.unitCostText.toStdString();
    int picked = 0;
    QString searched;
    Pickers::registerPicker(PickKind::Person, [&picked, &searched](const PickRequest &r) {
        ++picked;
        searched = r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("5")};
    });
    // A person code that names nothing is told; a letter there searches the persons from it.
    {
        MessageAnswers answers({1});
        typeInto(1, QStringLiteral("77"));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("شخصي با اين کد وجود ندارد")));
    }
    EXPECT_EQ(t.wages[0].person, 5);
    EXPECT_EQ(wages->item(0, 1)->text(), "5");
    wages->setFocus();
    wages->setCurrentCell(0, 1);
    typeLetters(wages, QStringLiteral("ع"));
    QApplication::processEvents();
    // A count of 1 after both entries: the digits 77 were taken as a code and never opened the
    // picker, only the letter did. The chosen person is 5 again, so the row is replaced in place
    // and there is still one wage.
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(searched, QStringLiteral("ع"));
    EXPECT_EQ(t.wages.size(), 1);
    picked = 0;
    // The view's handler of a double-click on a cell (offscreen views do not take QTest's
    // double-clicks on their cells).
    auto doubleClick = [wages](int col) {
        emit wages->cellDoubleClicked(0, col);
        QApplication::processEvents();
    };
    doubleClick(3);
    EXPECT_EQ(picked, 0);
    ASSERT_TRUE(focused());
    // Item views make a cell's editor a child of their viewport, so a focused widget with that
    // parent means that the amount is being edited.
    EXPECT_EQ(focused()->parentWidget(), wages->viewport()) << "the amount's editor";
    // Closes the amount's editor before the next double-click, which would otherwise arrive with
    // an edit still open.
    press(Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    doubleClick(2);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(t.wages.size(), 2);
    Pickers::removePicker(PickKind::Person);
    // Only warnings that mention closeEditor count; an unrelated Qt warning does not fail the
    // test.
    EXPECT_EQ(warnings.texts().filter(QStringLiteral("closeEditor")), QStringList());
}

// The list's columns keep their widths through a re-read, and the window opens maximised with a
// maximised main window.
TEST_F(RunsWindow, ListColumnsAndMaximising)
{
    Ttoli t;
    fill(t, QStringLiteral("3"));
    stored(t);
    TtoliForm view(t);
    auto *list = qobject_cast<QTableView *>(view.named(QStringLiteral("grid")));
    ASSERT_TRUE(list);
    const int codeWidth = list->columnWidth(Ttoli::cCode);
    EXPECT_EQ(codeWidth, 55);
    EXPECT_EQ(list->columnWidth(Ttoli::cDate), 80);
    EXPECT_GT(list->columnWidth(Ttoli::cName), 150);
    // Stands in for a user dragging the column. The re-read must put back the starting width of
    // 55, so the 300 does not last.
    list->setColumnWidth(Ttoli::cCode, 300);
    t.ApplyRunFilter();
    EXPECT_EQ(list->columnWidth(Ttoli::cCode), codeWidth);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.isMaximized());
    // It takes the main window's size, inside a 1366x768 screen's room, its list's columns within it.
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain") && w->isVisible())
            main = w;
    ASSERT_TRUE(main);
    const QSize room = ScreenFit::room(&view);
    // boundedTo takes the smaller width and the smaller height separately: a main window of
    // 1400x700 in a room of 1366x720 would give 1366x700.
    EXPECT_EQ(view.size(), main->size().boundedTo(room));
    EXPECT_LE(view.width(), room.width());
    EXPECT_LE(view.height(), room.height());
    int columns = 0;
    // Adds up the columns before cSharh, which is itself left out. The one pixel allowed below
    // leaves room for rounding.
    for (int col = 0; col < Ttoli::cSharh; ++col)
        columns += list->columnWidth(col);
    EXPECT_LE(columns, list->viewport()->width() + 1);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/production_runs_list.png"));
    const QSize mainSize = main->size();
    // The main window is resized before a new form is made, since the size is checked on a form
    // shown afterwards; the view already open is not expected to follow.
    main->resize(1200, 660);
    {
        Ttoli other;
        TtoliForm sized(other);
        sized.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sized));
        EXPECT_EQ(sized.size(), QSize(1200, 660));
        EXPECT_FALSE(sized.isMaximized());
    }
    // With the main window maximised it opens maximised.
    main->showMaximized();
    {
        Ttoli second;
        TtoliForm maximised(second);
        maximised.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&maximised));
        EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
    }
    // The main window was found, not made, by this test, so its state and size are put back for
    // whatever uses it next. It leaves the maximised state first, so that the resize applies to a
    // normal window.
    main->showNormal();
    main->resize(mainSize);
}
