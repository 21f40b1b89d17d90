// The formulas window: a formula entered, edited and copied through the controller, the save's
// refusals and question told, the search kinds, a used formula kept, and the view driven by keys
// offscreen.
#include "ProductionFixture.h"
#include "production/FormulaStore.h"
#include "production/RunPrints.h"
#include "reports/Report.h"
#include "support/PdfText.h"
#include "production/TtolidForm.h"
#include "production/tolid.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

class FormulasWindow : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int flag : {336, 337, 338})
            allow(flag);
    }
    // The editor holding product 10 from 3 of B (goods 2) in warehouse 2, person 5 paid 250.
    static void fill(Ttolid &t)
    {
        t.productCode = QStringLiteral("10");
        t.productExit();
        t.addMaterial();
        t.setMaterial(0, QStringLiteral("goods"), QStringLiteral("2"));
        t.setMaterial(0, QStringLiteral("meg"), QStringLiteral("3"));
        t.setMaterial(0, QStringLiteral("warehouse"), QStringLiteral("2"));
        t.addPerson();
        t.setPerson(0, QStringLiteral("person"), QStringLiteral("5"));
        t.setPerson(0, QStringLiteral("price"), QStringLiteral("250"));
        t.setPerson(0, QStringLiteral("sharh"), QStringLiteral("بسته بندي"));
    }
};

TEST_F(FormulasWindow, AFormulaIsEnteredEditedAndCopied)
{
    Ttolid t;
    t.FormShow();
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.lines.rowCount(), 1);
    t.newClick();
    ASSERT_TRUE(t.editing);
    EXPECT_EQ(t.codeLabel, QStringLiteral("جديد"));
    fill(t);
    EXPECT_EQ(t.productName, QStringLiteral("محصول"));
    EXPECT_EQ(t.materials[0].name, QStringLiteral("ماده ب"));
    EXPECT_EQ(t.materials[0].warehouseName, QStringLiteral("انبار دوم"));
    EXPECT_EQ(t.people[0].name, QStringLiteral("علي کارگر"));
    {
        // Formula 4 makes the product already: "خير" keeps the editor open.
        MessageAnswers answers({2});
        t.saveClick();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("فرمول ديگري")));
    }
    EXPECT_TRUE(t.editing);
    EXPECT_EQ(t.focused, "productCode");
    {
        MessageAnswers answers({1});
        t.saveClick();
    }
    ASSERT_FALSE(t.editing);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.rows.data(t.rows.index(t.row, 0)).toInt(), 5);
    EXPECT_EQ(t.lines.rowCount(), 1);
    EXPECT_EQ(text("string_agg(concat_ws(':', codk, meg, numanbar), ' ') FROM ktol WHERE codt = 5"), "2:3:2");

    // Edited: the stored lines come back; a row is added.
    t.editClick();
    ASSERT_TRUE(t.editing);
    EXPECT_EQ(t.codeLabel, "5");
    ASSERT_EQ(t.materials.size(), 1);
    EXPECT_EQ(t.materials[0].meg, 3);
    t.addMaterial();
    t.setMaterial(1, QStringLiteral("goods"), QStringLiteral("1"));
    t.setMaterial(1, QStringLiteral("meg"), QStringLiteral("0.5"));
    t.setMaterial(1, QStringLiteral("warehouse"), QStringLiteral("1"));
    {
        MessageAnswers answers({1});
        t.saveClick();
    }
    EXPECT_EQ(text("string_agg(concat_ws(':', codk, meg), ' ' ORDER BY code) FROM ktol WHERE codt = 5"), "2:3 1:0.5");
    // Copied: a new formula with the same lines.
    t.copyClick();
    EXPECT_EQ(t.codeLabel, QStringLiteral("جديد"));
    {
        MessageAnswers answers({1});
        t.saveClick();
    }
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(count("ktol WHERE codt = 6"), 2);
    EXPECT_EQ(count("event WHERE eventcode = 353 AND numsanad = 6"), 1);
}

TEST_F(FormulasWindow, RefusalsAreToldAndFocusTheirRow)
{
    Ttolid t;
    t.FormShow();
    t.newClick();
    fill(t);
    t.setMaterial(0, QStringLiteral("meg"), QStringLiteral("0"));
    {
        MessageAnswers answers({1});
        t.saveClick();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("مقدار كالاي رديف 1 مشخص نشده است")));
    }
    EXPECT_TRUE(t.editing);
    EXPECT_EQ(t.focused, "materialsGrid");
    EXPECT_EQ(t.focusedRow, 0);
    EXPECT_EQ(count("tol"), 1);
    // Esc leaves the editor, a second Esc closes the window.
    t.cancelClick();
    EXPECT_FALSE(t.editing);
    EXPECT_FALSE(t.closed);
    t.cancelClick();
    EXPECT_TRUE(t.closed);
}

TEST_F(FormulasWindow, SearchKindsAndAUsedFormula)
{
    formula(7, 1, {{2, 1, 1}}, {});
    Ttolid t;
    t.FormShow();
    const struct {
        const char *kind, *text;
        int rows;
    } cases[] = {{"کد", "7", 1}, {"کد", "", 2}, {"نام کالا", "محصول", 1}, {"نام کالا", "ماده", 1}, {"نام کالای مصرفی", "ماده ب", 1},
                 {"نام کالای مصرفی", "ماده", 2}, {"واحد", "عدد", 2}, {"نام اختصاري", "%", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        t.SearchKind = QString::fromUtf8(c.kind);
        t.SearchText = QString::fromUtf8(c.text);
        t.search();
        EXPECT_EQ(t.rowCount(), c.rows);
    }
    t.SearchText.clear();
    t.GoodsLimit = true;
    t.GoodsCode = QStringLiteral("10");
    t.goodsLimitExit();
    EXPECT_EQ(t.rowCount(), 1);
    // Formula 4 has a run: it stays.
    sql("INSERT INTO tole (date1, codk, tedad, va) VALUES ('1403/02/01', 4, 1, 9)");
    t.setCurrentRow(0);
    {
        MessageAnswers answers({1, 1});
        t.deleteClick();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_TRUE(answers.texts().last().contains(FormulaStore::kUsedText));
    }
    EXPECT_EQ(count("tol WHERE code = 4"), 1);
}

TEST_F(FormulasWindow, TheViewByKeys)
{
    Ttolid t;
    TtolidForm view(t);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(view.named(QStringLiteral("Editor"))->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("btnPrint"))->isEnabled());
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_TRUE(t.editing);
    EXPECT_TRUE(view.named(QStringLiteral("Editor"))->isVisible());
    t.productCode = QStringLiteral("10");
    t.productExit();
    t.addMaterial();
    t.setMaterial(0, QStringLiteral("goods"), QStringLiteral("1"));
    t.setMaterial(0, QStringLiteral("meg"), QStringLiteral("2"));
    view.refresh();
    // As on a 1366x768 screen, maximised.
    view.resize(1360, 700);
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/production_formula_editor.png")));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(t.editing);
    QTest::keyClick(&view, Qt::Key_F4);
    EXPECT_TRUE(t.editing);
    EXPECT_EQ(t.codeLabel, "4");
    QTest::keyClick(&view, Qt::Key_Escape);
    {
        MessageAnswers answers({2});
        QTest::keyClick(&view, Qt::Key_F5);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(count("tol"), 1);
}

TEST_F(FormulasWindow, ReportsReadBack)
{
    formula(7, 1, {{2, 1, 1}}, {});
    Ttolid t;
    t.FormShow();
    ASSERT_TRUE(t.prepareReport(runprints::kFormulaList));
    const QString list = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_formula_list.pdf"));
    EXPECT_TRUE(list.contains(QStringLiteral("ليست فرمول توليد")));
    EXPECT_TRUE(list.contains(QStringLiteral("محصول")));
    EXPECT_TRUE(list.contains(QStringLiteral("ماده الف")));
    t.setCurrentRow(0);
    ASSERT_TRUE(t.prepareReport(runprints::kFormula));
    const QString one = printedText(*t.lastReport(), QStringLiteral(KD_ARTIFACTS "/production_formula.pdf"));
    EXPECT_TRUE(one.contains(QStringLiteral("ماده الف")));
    EXPECT_TRUE(one.contains(QStringLiteral("علي کارگر")));
    EXPECT_TRUE(one.contains(QStringLiteral("500")));
    // The buttons name their menus; with no formula they tell so.
    t.previewClick();
    EXPECT_EQ(t.droppedMenu, "previewMenu");
    sql("DELETE FROM tol");
    t.search();
    MessageAnswers answers({1});
    t.printClick();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("فرمول توليدي ثبت نشده است")));
}
