// The formula rules: the save's refusals in their order, the question about a second formula of
// a product, the stored lines (a second-unit fraction dropped), the delete of a used formula, and
// a freed top code taken again.
#include "ProductionFixture.h"
#include "production/FormulaStore.h"
#include "production/RunStorage.h"

#include <gtest/gtest.h>

using namespace kdtest;
using FormulaStore::Formula;
using FormulaStore::MaterialLine;
using FormulaStore::PersonLine;

// The tests start from one valid formula and change it, so a refusal or a stored difference can be
// traced to that change.
class FormulaRules : public ProductionTest {
protected:
    // Product 10 from 2 of A in warehouse 1, person 5 paid 500.
    static Formula good()
    {
        Formula f;
        f.product = 10;
        f.sharh = QStringLiteral("مونتاژ");
        // In order: goods, quantity, second-unit quantity, warehouse. The 2.5 has a fraction on
        // purpose, as it must be stored as 2.
        f.materials = {MaterialLine{1, 2, 2.5, 1}};
        f.persons = {PersonLine{5, Money::fromWhole(500), QStringLiteral("دستمزد")}};
        return f;
    }
};

TEST_F(FormulaRules, RefusalsComeInTheirOrder)
{
    const struct {
        const char *name;
        std::function<void(Formula &)> change;
        // Compared whole, not as a fragment, so even the trailing space of the warehouse message
        // counts.
        const char *message;
        const char *focus;
        // Counted from 1, to match the number in the message; 0 when the refusal concerns no
        // single row, as with a missing product or an empty list.
        int row;
    } cases[] = {
        {"no product", [](Formula &f) { f.product = 0; }, "نام كالاي توليدي مشخص نشده است", "product", 0},
        {"unknown product", [](Formula &f) { f.product = 99; }, "نام كالاي توليدي مشخص نشده است", "product", 0},
        {"no material", [](Formula &f) { f.materials.clear(); }, "کاربر گرامي ! ليست کالا را مشخص نماييد", "materials", 0},
        {"row without goods", [](Formula &f) { f.materials.append(MaterialLine{0, 1, 0, 1}); }, "نام كالاي رديف 2 مشخص نشده است", "materials", 2},
        {"row without quantity", [](Formula &f) { f.materials[0].meg = 0; }, "مقدار كالاي رديف 1 مشخص نشده است", "materials", 1},
        {"row without warehouse", [](Formula &f) { f.materials[0].warehouse = 7; }, "کد انبار رديف 1 به درستي مشخص نشده است ", "materials", 1},
        {"person without name", [](Formula &f) { f.persons[0].person = 0; }, "نام شخص رديف 1 مشخص نشده است", "persons", 1},
        {"person without amount", [](Formula &f) { f.persons[0].price = {}; }, "مبلغ جزء رديف 1 مشخص نشده است", "persons", 1},
        {"product among its materials", [](Formula &f) { f.materials.append(MaterialLine{10, 1, 0, 1}); },
         "کاربر گرامي کد کالاي توليدي و مصرفي نمي تواند يکسان باشد", "materials", 0},
        // The row checks come before the product test.
        {"both", [](Formula &f) { f.materials = {MaterialLine{10, 1, 0, 1}, MaterialLine{1, 0, 0, 1}}; }, "مقدار كالاي رديف 2 مشخص نشده است",
         "materials", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the valid formula, so each case carries only its own change.
        Formula f = good();
        c.change(f);
        const auto refusal = FormulaStore::check(mainConnection(), f);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(refusal->row, c.row);
    }
    // The unchanged formula passes, which shows that the refusals above came from the changes.
    // That formula 4 makes the same product is no refusal; anotherForProduct reports it
    // separately.
    EXPECT_FALSE(FormulaStore::check(mainConnection(), good()).has_value());
}

TEST_F(FormulaRules, StoresItsLinesAndAsksAboutASecondFormula)
{
    // Formula 4 of the fixture makes product 10 already.
    Formula f = good();
    EXPECT_TRUE(FormulaStore::anotherForProduct(mainConnection(), f));
    // The save writes the new code back into f, and the later steps rely on it: with a code set,
    // the next save is an edit.
    const FormulaStore::Outcome out = FormulaStore::save(mainConnection(), f);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // One above the highest code in use, 4 + 1.
    EXPECT_EQ(f.code, 5);
    EXPECT_EQ(text("concat_ws(':', codk, sharh) FROM tol WHERE code = 5"), QStringLiteral("10:مونتاژ"));
    // The second-unit quantity 2.5 has lost its fraction, while the main quantity is stored as
    // given.
    EXPECT_EQ(text("string_agg(concat_ws(':', codk, meg, meg2, numanbar), ' ') FROM ktol WHERE codt = 5"), "1:2:2:1");
    EXPECT_EQ(text("string_agg(concat_ws(':', codeshakhs, price, sharh), ' ') FROM ktol_sh WHERE codt = 5"),
              QStringLiteral("5:500.0000:دستمزد"));
    // The logged event tells the kinds of save apart: 109 for a new formula, 110 for an edit, 353
    // for a copy.
    EXPECT_EQ(count("event WHERE eventcode = 109 AND numsanad = 5"), 1);
    // Edited: its own code does not count, formula 4 does.
    f.materials = {MaterialLine{1, 3, 0, 2}, MaterialLine{2, 1, 0, 1}};
    EXPECT_TRUE(FormulaStore::anotherForProduct(mainConnection(), f));
    ASSERT_TRUE(FormulaStore::save(mainConnection(), f).ok);
    // The edit replaces the lines and does not add to them: the old line of 2 from warehouse 1 is
    // gone, and the new ones come in the order given.
    EXPECT_EQ(text("string_agg(concat_ws(':', codk, meg, numanbar), ' ' ORDER BY code) FROM ktol WHERE codt = 5"), "1:3:2 2:1:1");
    EXPECT_EQ(count("event WHERE eventcode = 110 AND numsanad = 5"), 1);
    // Formula 4 is taken out directly, leaving formula 5 alone with the product; its own code is
    // not counted, so the answer turns to false.
    sql("DELETE FROM tol WHERE code = 4");
    EXPECT_FALSE(FormulaStore::anotherForProduct(mainConnection(), f));
    // A copy is a new formula, and formula 5 makes the product.
    f.copy = true;
    EXPECT_TRUE(FormulaStore::anotherForProduct(mainConnection(), f));
    ASSERT_TRUE(FormulaStore::save(mainConnection(), f).ok);
    // The copy does not overwrite formula 5 although f still held that code; it takes the next
    // one, which is written back to f.
    EXPECT_EQ(f.code, 6);
    EXPECT_EQ(count("event WHERE eventcode = 353 AND numsanad = 6"), 1);
}

TEST_F(FormulaRules, AUsedFormulaStaysAndAFreedTopCodeIsTakenAgain)
{
    RunStorage::Run run;
    run.date = QString::fromLatin1(kRunDate);
    run.formula = 4;
    run.quantity = 1;
    run.productWarehouse = 1;
    // The run is computed before it is stored. Once stored, it is what makes formula 4 a used one.
    ASSERT_TRUE(RunStorage::compute(mainConnection(), run));
    ASSERT_TRUE(RunStorage::store(mainConnection(), run, false).ok());
    EXPECT_EQ(FormulaStore::remove(mainConnection(), 4), FormulaStore::Removal::Used);
    // One head and one material line, so the refused delete has touched neither table.
    EXPECT_EQ(count("tol WHERE code = 4") + count("ktol WHERE codt = 4"), 2);
    // A run produced at sale counts too.
    sql("UPDATE tole SET va = 12");
    EXPECT_EQ(FormulaStore::remove(mainConnection(), 4), FormulaStore::Removal::Used);
    // A code that does not exist is told apart from a used formula.
    EXPECT_EQ(FormulaStore::remove(mainConnection(), 40), FormulaStore::Removal::Missing);

    Formula f = good();
    ASSERT_TRUE(FormulaStore::save(mainConnection(), f).ok);
    ASSERT_EQ(f.code, 5);
    EXPECT_EQ(FormulaStore::remove(mainConnection(), 5), FormulaStore::Removal::Removed);
    // Counts cannot be negative, so a sum of 0 means that the head, the material lines and the
    // person lines are all gone.
    EXPECT_EQ(count("tol WHERE code = 5") + count("ktol WHERE codt = 5") + count("ktol_sh WHERE codt = 5"), 0);
    EXPECT_EQ(count("event WHERE eventcode = 111 AND numsanad = 5"), 1);
    // A fresh formula is needed because f still carries code 5 and would not be saved as a new
    // one. With 5 deleted the highest code is 4 again, so the new formula gets 5.
    Formula again = good();
    ASSERT_TRUE(FormulaStore::save(mainConnection(), again).ok);
    EXPECT_EQ(again.code, 5);
}
