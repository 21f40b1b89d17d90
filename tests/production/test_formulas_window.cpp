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
#include "core/ui/Pickers.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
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

// The list grids fill their width at the first showing; a wider window shares each grid's gain
// evenly over its columns.
TEST_F(FormulasWindow, AResizeSharesTheListGridsWidths)
{
    Ttolid t;
    TtolidForm view(t);
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    auto *grid = view.findChild<QTableView *>(QStringLiteral("grid"));
    ASSERT_TRUE(grid);
    QHeaderView *header = grid->horizontalHeader();
    ASSERT_GT(header->count(), 1);
    const int shown = header->count() - header->hiddenSectionCount();
    EXPECT_NEAR(header->length(), grid->viewport()->width(), shown);
    QList<int> before;
    for (int c = 0; c < header->count(); ++c)
        before << header->sectionSize(c);
    const int width = grid->width();
    view.resize(1300, 640);
    QApplication::processEvents();
    const int share = qRound(double(grid->width() - width) / shown);
    ASSERT_GT(share, 0);
    for (int c = 0; c < header->count(); ++c)
        EXPECT_EQ(header->sectionSize(c), header->isSectionHidden(c) ? 0 : before[c] + share) << c;
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/production_formulas_resized.png")));
}

// The editor's grids by keys: Insert, "+", a letter or a double-click open the goods, warehouse
// and persons pickers of the cell (caller 11111), a typed code is looked up and one that names
// nothing is refused with the row kept, code and quantity cells take only what they hold, Enter
// past an empty row leaves its grid; and no cell editor is closed under a refill.
TEST_F(FormulasWindow, TheEditorGridsPickAndCheckCodesByKeys)
{
    QList<PickRequest> asked;
    QString answer;
    for (int kind : {int(PickKind::Goods), int(PickKind::Warehouse), int(PickKind::Person)})
        Pickers::registerPicker(kind, [&asked, &answer](const PickRequest &r) {
            asked << r;
            return PickedRow{.chosen = !answer.isEmpty(), .code = answer};
        });
    QtWarnings warnings;
    Ttolid t;
    TtolidForm view(t);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    activate(view);
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_TRUE(t.editing);
    t.productCode = QStringLiteral("10");
    t.productExit();
    view.refresh();
    auto *materials = qobject_cast<QTableWidget *>(view.named(QStringLiteral("materialsGrid")));
    auto *people = qobject_cast<QTableWidget *>(view.named(QStringLiteral("personsGrid")));
    ASSERT_TRUE(materials && people);
    auto pickedBy = [&](QTableWidget *grid, int row, int col, const QString &code, const std::function<void()> &keys) {
        asked.clear();
        answer = code;
        grid->setFocus();
        if (row >= 0)
            grid->setCurrentCell(row, col);
        keys();
        QApplication::processEvents();
        return asked.size() == 1 ? asked.first() : PickRequest{};
    };
    auto typed = [&](QTableWidget *grid, int row, int col, const QString &text) {
        grid->setFocus();
        grid->setCurrentCell(row, col);
        // The first key opens the cell's editor, which takes the others.
        for (const QChar ch : text)
            type(QString(ch));
        press(Qt::Key_Return);
        // The editor commits, then the grid hands the cell on.
        QApplication::processEvents();
        QApplication::processEvents();
    };

    // Insert starts a material row at its goods code; a letter there searches the goods from it.
    materials->setFocus();
    press(Qt::Key_Insert);
    ASSERT_EQ(t.materials.size(), 1);
    EXPECT_EQ(materials->currentColumn(), 1);
    PickRequest r = pickedBy(materials, 0, 1, QStringLiteral("2"), [&] { typeLetters(materials, QStringLiteral("م")); });
    EXPECT_EQ(r.kind, PickKind::Goods);
    EXPECT_EQ(r.search, QStringLiteral("م"));
    EXPECT_EQ(r.callerCode, 11111);
    EXPECT_EQ(t.materials[0].goods, 2);
    EXPECT_EQ(materials->item(0, 2)->text(), QStringLiteral("ماده ب"));
    // "+" opens it with no search and is typed nowhere; a cancelled picker changes nothing.
    r = pickedBy(materials, 0, 1, QString(), [&] { QTest::keyClick(materials, Qt::Key_Plus); });
    EXPECT_EQ(r.kind, PickKind::Goods);
    EXPECT_EQ(r.search, QString());
    EXPECT_EQ(materials->item(0, 1)->text(), "2");
    // A double-click on the goods code, and "+" on the warehouse code, open their pickers.
    // (The view's handler of a double-click: offscreen views do not take QTest's on their cells.)
    r = pickedBy(materials, 0, 1, QStringLiteral("1"), [&] { emit materials->cellDoubleClicked(0, 1); });
    EXPECT_EQ(r.kind, PickKind::Goods);
    EXPECT_EQ(t.materials[0].name, QStringLiteral("ماده الف"));
    r = pickedBy(materials, 0, 7, QStringLiteral("2"), [&] { QTest::keyClick(materials, Qt::Key_Plus); });
    EXPECT_EQ(r.kind, PickKind::Warehouse);
    EXPECT_EQ(r.callerCode, 11111);
    EXPECT_EQ(materials->item(0, 8)->text(), QStringLiteral("انبار دوم"));

    // Typed codes are looked up: a known one names its row, one that names nothing is refused.
    const struct {
        int col;
        const char *text;
        const char *refusal;   // nullptr: taken
        int goods, warehouse;
    } cases[] = {{1, "99", "كالايي با اين كد وجود ندارد", 1, 2}, {1, "2", nullptr, 2, 2},
                 {7, "8", "انباري با اين كد وجود ندارد", 2, 2}, {7, "1", nullptr, 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MessageAnswers answers(c.refusal ? QList<int>{1} : QList<int>{});
        typed(materials, 0, c.col, QString::fromLatin1(c.text));
        ASSERT_EQ(answers.texts().size(), c.refusal ? 1 : 0);
        if (c.refusal) {
            EXPECT_TRUE(answers.texts().first().contains(QString::fromUtf8(c.refusal)));
        }
        EXPECT_EQ(t.materials[0].goods, c.goods);
        EXPECT_EQ(t.materials[0].warehouse, c.warehouse);
        EXPECT_EQ(materials->item(0, 1)->text(), QString::number(c.goods));
        EXPECT_EQ(materials->item(0, 7)->text(), QString::number(c.warehouse));
    }
    EXPECT_EQ(materials->item(0, 2)->text(), QStringLiteral("ماده ب"));
    EXPECT_EQ(materials->item(0, 8)->text(), QStringLiteral("انبار مرکزی"));
    // A quantity takes digits and "."; a letter there types nothing.
    typed(materials, 0, 3, QStringLiteral("x2y.5"));
    EXPECT_EQ(t.materials[0].meg, 2.5);
    asked.clear();
    materials->setFocus();
    materials->setCurrentCell(0, 3);
    typeLetters(materials, QStringLiteral("م"));
    QApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(t.materials[0].meg, 2.5);
    // Enter on the warehouse of a row without goods goes on to the persons.
    materials->setFocus();
    press(Qt::Key_Insert);
    ASSERT_EQ(t.materials.size(), 2);
    materials->setCurrentCell(1, 7);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), people);

    // Insert in the persons grid chooses a person; a letter in the person cell searches from it.
    r = pickedBy(people, -1, 1, QStringLiteral("5"), [&] { press(Qt::Key_Insert); });
    EXPECT_EQ(r.kind, PickKind::Person);
    EXPECT_EQ(r.options.value(QStringLiteral("test_show")).toInt(), 11111);
    ASSERT_EQ(t.people.size(), 1);
    EXPECT_EQ(people->item(0, 2)->text(), QStringLiteral("علي کارگر"));
    r = pickedBy(people, 0, 1, QString(), [&] { typeLetters(people, QStringLiteral("ع")); });
    EXPECT_EQ(r.search, QStringLiteral("ع"));
    {
        MessageAnswers answers({1});
        typed(people, 0, 1, QStringLiteral("77"));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("شخصي با اين کد وجود ندارد")));
    }
    EXPECT_EQ(t.people[0].person, 5);
    typed(people, 0, 3, QStringLiteral("300"));
    EXPECT_EQ(t.people[0].price.toString(), "300");
    for (int kind : {int(PickKind::Goods), int(PickKind::Warehouse), int(PickKind::Person)})
        Pickers::removePicker(kind);

    // The empty second row refused at the save, the first stored as typed.
    {
        MessageAnswers answers({1});
        QTest::keyClick(&view, Qt::Key_F2);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("نام كالاي رديف 2 مشخص نشده است")));
    }
    t.removeMaterial(-1);
    {
        MessageAnswers answers({1});
        t.removeMaterial(1);
    }
    {
        MessageAnswers answers({1});   // formula 4 makes the product already: go on
        QTest::keyClick(&view, Qt::Key_F2);
    }
    ASSERT_FALSE(t.editing);
    EXPECT_EQ(text("string_agg(concat_ws(':', k.codk, k.meg, k.numanbar, s.codeshakhs, s.price::numeric::text), ' ') "
                   "FROM ktol k JOIN ktol_sh s ON s.codt = k.codt WHERE k.codt = 5"),
              "2:2.5:1:5:300.0000");
    EXPECT_EQ(warnings.texts().filter(QStringLiteral("closeEditor")), QStringList());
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
