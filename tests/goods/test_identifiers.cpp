// The goods record's identifier page: identifier kinds as boxes, the opening quantity split by
// identifier value per warehouse, the post checks, and the save through the stock-card trigger.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "goods/TnkalaForm.h"
#include "goods/nkala.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Defines two identifier kinds, a text with id 1 and an expiry date with id 2. Kind and id
// together form the column names string1_sh_ and dateexpire2_sh_ used below, so changing an id
// means changing those names as well.
class Identifiers : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A text kind (batch) and a solar expiry date shown also in Gregorian.
        ASSERT_TRUE(add(IdentifierKind{.id = 1, .name = "سری ساخت", .typeshenase = "String"}));
        ASSERT_TRUE(add(IdentifierKind{.id = 2, .name = "انقضا", .typeshenase = "DateExpire"}));
        ASSERT_TRUE(add(IdentifierSetting{.idshenase = 1, .namsesetting = "MinLength_String", .valuesetting = "2"}));
        ASSERT_TRUE(add(IdentifierSetting{.idshenase = 1, .namsesetting = "MaxLength_String", .valuesetting = "6"}));
        ASSERT_TRUE(add(IdentifierSetting{.idshenase = 2, .namsesetting = "allowShowDateExchangeDateExpire", .valuesetting = "1"}));
        // The kinds were inserted directly and not through the definition dialog, which is what
        // normally adds their columns, so the columns are added here. IF NOT EXISTS lets this run
        // where they are already present.
        sql("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string1_sh_ varchar(500), "
            "ADD COLUMN IF NOT EXISTS dateexpire2_sh_ varchar(10)");
    }
    // Gives an unsaved item with code 10 and two opening rows: 8 in warehouse 1 and 3 in warehouse
    // 2. The tests split these two quantities by identifier. gridRow is the position of the
    // current opening row, so 0 stands for warehouse 1.
    std::unique_ptr<Tnkala> newItem()
    {
        auto f = std::make_unique<Tnkala>();
        f->FormCreate();
        f->Edit4 = "10";
        f->codk = Tnkala::kUnsaved;
        f->FormShow();
        // These fields are filled after FormShow, once the form has set itself up for a new
        // record.
        f->gcod = 1;
        f->name = "دارو";
        f->cod_v1 = "1";
        f->geya = "100";
        f->mogoodi = {{"1", "8"}, {"2", "3"}};
        f->gridRow = 0;
        return f;
    }
    // The warehouse is left at 0 because posting the row fills it from the current opening row.
    static Tnkala::IdentifierRow row(const char *megv, const QString &batch, const QString &expiry = {})
    {
        return {.megv = megv, .codanbar = 0, .values = {{"string1_sh_", batch}, {"dateexpire2_sh_", expiry}}};
    }
    // Writes each saved row as warehouse/quantity/batch/expiry. A solar date brings its own
    // slashes, as in "1/5/A1/1402/05/01", and a missing one leaves a trailing slash. Ordering by
    // warehouse and then by falling quantity keeps the result the same from run to run.
    QStringList stored(int code)
    {
        QStringList out;
        for (const QVariantList &r : rowsOf("SELECT k.codanbar, s.meg, s.string1_sh_, s.dateexpire2_sh_ FROM kardex_an_shenasekala s "
                                            "JOIN kardex_an k ON k.num = s.numkardex_an WHERE k.codekala = ? "
                                            "ORDER BY k.codanbar, s.meg DESC",
                                            {code}))
            out << QStringLiteral("%1/%2/%3/%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
};

}

// Splits the opening quantities, has a wrong total refused, corrects it and saves, then opens the
// item again and saves it unchanged.
TEST_F(Identifiers, QuantitiesSplitPerWarehouseAreSavedAndLoadedAgain)
{
    auto f = newItem();
    ASSERT_TRUE(f->ch_isShenasekalaClick(true));
    ASSERT_EQ(f->identifierBoxes.size(), 2);
    // The box name is built from the kind and the id. The date kind also carries its calendar, in
    // the name and in the caption, because this kind can be shown in both calendars.
    EXPECT_EQ(f->identifierBoxes[0].boxName(), "ch_String1_SH_");
    EXPECT_EQ(f->identifierBoxes[1].boxName(), "ch_DateExpire2_SH_shamsi");
    EXPECT_EQ(f->identifierBoxes[1].caption(), "انقضا(شمسی)");
    EXPECT_FALSE(f->chserEnabled);
    f->identifierBoxClick(0, true);
    f->identifierBoxClick(1, true);
    // With kinds chosen, identifier tracking can no longer be switched off directly.
    EXPECT_FALSE(f->ch_isShenasekalaEnabled);

    f->gridRow = 0;
    // The first argument is the position of the edited row, with -1 for a new one; the last names
    // the edited column. Here a row is added with its batch and then edited to receive its date.
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, row("4", "A1"), "string1_sh_"));
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(0, row("4", "A1", "1402/05/01"), "dateexpire2_sh_"));
    EXPECT_EQ(f->identifierRows[0].codanbar, 1);   // the current opening row's warehouse
    // The Gregorian date is compared with the database's own conversion, so the test holds no
    // second copy of that rule.
    EXPECT_EQ(f->identifierRows[0].values.value("dateexpire2_sh_show"), value("SELECT shamsitomiladi_new('1402/05/01')").toString());
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, row("3", "A2"), "string1_sh_"));
    // Moving to the second opening row makes the next identifier row belong to warehouse 2. Only
    // position 2 is shown afterwards, since the first two rows belong to warehouse 1.
    f->gridRow = 1;
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, row("3", "B1"), "string1_sh_"));
    EXPECT_EQ(f->identifierRowsShown(), (QList<int>{2}));

    // 4 and 3 for an opening 8 stop the save; 5 and 3 pass.
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f->BitBtn6Click());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مقدار وارده شده با مجموع مقدار انبار 1  برابر نیست.")});
        // The refused save switches to the identifier page, where the quantities can be corrected,
        // and no goods row has been written.
        EXPECT_EQ(f->page, 2);
    }
    EXPECT_EQ(value("SELECT count(*) FROM kala").toInt(), 0);
    f->gridRow = 0;
    // Raising the first row to 5 makes 5 + 3 = 8 for warehouse 1; warehouse 2 already matches with
    // 3.
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(0, row("5", "A1", "1402/05/01"), "megv"));
    ASSERT_TRUE(f->BitBtn6Click());
    EXPECT_EQ(stored(10), (QStringList{"1/5/A1/1402/05/01", "1/3/A2/", "2/3/B1/"}));
    EXPECT_EQ(value("SELECT string_agg(shenaseid::text, ',' ORDER BY shenaseid) FROM kala_shenase_related WHERE codekala = 10")
                  .toString(),
              "1,2");
    EXPECT_EQ(value("SELECT isshenasekala FROM kala WHERE code = 10").toInt(), 1);

    // Shown again: the boxes checked and locked, the rows with their converted dates.
    auto e = std::make_unique<Tnkala>();
    e->FormCreate();
    e->Edit4 = "10";
    // An existing code together with isedit makes FormShow load the saved item.
    e->codk = "10";
    e->isedit = 1;
    e->ch_isShenasekala = true;
    e->FormShow();
    // Rows of both warehouses are loaded, not just those of the current one. The kinds in use come
    // back ticked and locked.
    ASSERT_EQ(e->identifierRows.size(), 3);
    EXPECT_TRUE(e->identifierBoxes[0].checked && !e->identifierBoxes[0].enabled);
    EXPECT_EQ(e->identifierRows[0].values.value("dateexpire2_sh_show"), value("SELECT shamsitomiladi_new('1402/05/01')").toString());
    // Saved unchanged, the identifier rows are the same.
    e->gcod = 1;
    e->name = "دارو";
    e->cod_v1 = "1";
    e->geya = "100";
    // Saving without a change must neither double the identifier rows nor lose them.
    ASSERT_TRUE(e->BitBtn6Click());
    EXPECT_EQ(stored(10), (QStringList{"1/5/A1/1402/05/01", "1/3/A2/", "2/3/B1/"}));
}

// Tries the row checks one at a time against a grid that already holds one good row. The two rules
// added first make the batch digits-only and unique, on top of the lengths 2 to 6 from the set-up.
TEST_F(Identifiers, ARowIsRefusedWithItsMessage)
{
    ASSERT_TRUE(add(IdentifierSetting{.idshenase = 1, .namsesetting = "Just_number_String", .valuesetting = "1"}));
    ASSERT_TRUE(add(IdentifierSetting{.idshenase = 1, .namsesetting = "is_uniqe_String", .valuesetting = "1"}));
    // Another item's stock row already carries batch 77.
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 99, .megv = 1, .numfk = 5, .more = {{"num", 900}}}));
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string1_sh_) VALUES (900, 1, '77')");   // as a saved document leaves it
    auto f = newItem();
    ASSERT_TRUE(f->ch_isShenasekalaClick(true));
    f->identifierBoxClick(0, true);
    f->identifierBoxClick(1, true);
    f->gridRow = 0;
    // Uses 2 of the opening 8 and takes batch 55; the cases below depend on both.
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, row("2", "55"), "string1_sh_"));
    struct Case {
        const char *megv;
        QString batch, expiry, edited, message;
    };
    // A quantity of 7 is refused because 2 + 7 = 9 exceeds 8. Batch 5 is one character and 1234567
    // is seven, outside 2 to 6. Batch 77 is taken by another item's stock and 55 by the row
    // already in this grid, so uniqueness is checked in both places. Month 13 and 30 February fail
    // as dates in their own calendars.
    const Case cases[] = {
        {"7", "56", "", "megv", "مقدار وارد شده از مقدار کل نمی تواند بزرگتر باشد"},
        {"1", "5", "", "string1_sh_", "حداقل طول رشته سری ساخت 2 است."},
        {"1", "1234567", "", "string1_sh_", "حداکثر طول رشته سری ساخت 6 است."},
        {"1", "12a", "", "string1_sh_", "برای سری ساخت فقط عدد می توانید وارد کنید"},
        {"1", "77", "", "string1_sh_", "سری ساخت تکراری است. "},
        {"1", "55", "", "string1_sh_", "سری ساخت تکراری است. "},
        {"1", "56", "", "dateexpire2_sh_", "تاریخ را وارد کنید"},
        {"1", "56", "1402/13/01", "dateexpire2_sh_", "تاریخ شمسی را به درستی وارد کنید"},
        {"1", "56", "2023/02/30", "dateexpire2_sh_show", "تاریخ میلادی را به درستی وارد کنید"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The date goes only into the column being edited, solar or Gregorian, so the message
        // shows which calendar was checked.
        Tnkala::IdentifierRow r = row(c.megv, c.batch, c.edited == "dateexpire2_sh_" ? c.expiry : QString());
        if (c.edited == "dateexpire2_sh_show")
            r.values.insert("dateexpire2_sh_show", c.expiry);
        MessageAnswers answers({1});
        EXPECT_FALSE(f->adoAvalDoreShanaseBeforePost(-1, r, c.edited));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        // A refused row must not be added, so only the first good one remains.
        EXPECT_EQ(f->identifierRows.size(), 1);
    }
    // A quantity of 0 is dropped without a word; the Gregorian column fills the solar one.
    EXPECT_FALSE(f->adoAvalDoreShanaseBeforePost(-1, row("0", "56"), "megv"));
    Tnkala::IdentifierRow r = row("1", "56");
    // Filled from the Gregorian side only; posting has to work out the solar value 1402/05/01 from
    // it.
    r.values.insert("dateexpire2_sh_show", "2023/07/23");
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, r, "dateexpire2_sh_show"));
    EXPECT_EQ(f->identifierRows[1].values.value("dateexpire2_sh_"), "1402/05/01");
    // Editing a row keeps its own value from counting as taken.
    EXPECT_TRUE(f->adoAvalDoreShanaseBeforePost(0, row("2", "55"), "string1_sh_"));
}

// An item can be tracked by serials or by identifiers, not both at once. Ticking one disables the
// others, and unticking it frees them again.
TEST_F(Identifiers, SerialsMotorcyclesAndIdentifiersExcludeOneAnother)
{
    auto f = newItem();
    f->chser = true;
    // Assigning the field does not run the handler, so the click is called separately, as a real
    // click would do.
    f->chserClick();
    EXPECT_FALSE(f->ch_isShenasekalaEnabled);
    // Even when called past the disabled box, the request is turned down and the flag stays off.
    EXPECT_FALSE(f->ch_isShenasekalaClick(true));
    EXPECT_FALSE(f->ch_isShenasekala);
    f->chser = false;
    f->chserClick();
    EXPECT_TRUE(f->ch_isShenasekalaEnabled);
    ASSERT_TRUE(f->ch_isShenasekalaClick(true));
    EXPECT_FALSE(f->chserEnabled);
    EXPECT_FALSE(f->chIsMotorKalaEnabled);
    // Identifier-tracked without a checked kind cannot be saved.
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f->BitBtn6Click());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("حداقل یک شناسه باید انتخاب شود.")});
    }
    // Switching tracking off also removes the boxes and the page. The same record then saves as an
    // ordinary item, with no identifier kinds attached to it.
    ASSERT_TRUE(f->ch_isShenasekalaClick(false));
    EXPECT_TRUE(f->chserEnabled && f->chIsMotorKalaEnabled && !f->shenasePageShown);
    EXPECT_TRUE(f->identifierBoxes.isEmpty());
    ASSERT_TRUE(f->BitBtn6Click());
    EXPECT_EQ(value("SELECT count(*) FROM kala_shenase_related").toInt(), 0);
}

// Repeats the entry through the real window, checking that what is typed in the table reaches the
// record behind it.
TEST_F(Identifiers, ThePageIsDrivenInTheRecordWindow)
{
    ASSERT_TRUE(add(IdentifierSetting{.idshenase = 1, .namsesetting = "Just_number_String", .valuesetting = "1"}));
    auto f = newItem();
    TnkalaForm view(*f);
    view.resize(900, 800);
    view.show();
    // The window must be exposed and active before the typing below, because the cell editor is
    // found through the application's focus widget, which is null without an active window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_FALSE(view.PageControl1->isTabVisible(2));
    view.ch_isShenasekala->click();
    ASSERT_TRUE(view.PageControl1->isTabVisible(2));
    ASSERT_EQ(view.identifierBoxes.size(), 2);
    EXPECT_FALSE(view.chser->isEnabled());
    view.identifierBoxes[0]->click();
    view.identifierBoxes[1]->click();
    view.PageControl1->setCurrentIndex(2);
    // Two ticked kinds give four columns: quantity, batch, solar date and Gregorian date. The last
    // is there because the set-up turned on showing the date in both calendars.
    ASSERT_EQ(view.dbgListShenase->columnCount(), 4);
    EXPECT_EQ(view.dbgListShenase->horizontalHeaderItem(3)->text(), "انقضا(میلادی)");
    view.dbgListShenase->item(0, 0)->setText("8");
    // Letters are not typed into a digits-only identifier.
    view.dbgListShenase->setFocus();
    view.dbgListShenase->setCurrentCell(0, 1);
    // Opens the cell's editor, which takes the focus; that is how the next line gets hold of it.
    view.dbgListShenase->editItem(view.dbgListShenase->item(0, 1));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "12a+");
    EXPECT_EQ(editor->text(), "12");
    QTest::keyClick(editor, Qt::Key_Return);
    // value(0) returns an empty row when nothing has been posted, so a missing row fails the
    // assertion instead of reading past the end of the list.
    ASSERT_EQ(f->identifierRows.value(0).values.value("string1_sh_"), "12");
    view.dbgListShenase->item(0, 2)->setText("1402/05/01");
    ASSERT_EQ(f->identifierRows.size(), 1);
    EXPECT_EQ(view.dbgListShenase->item(0, 3)->text(), value("SELECT shamsitomiladi_new('1402/05/01')").toString());
    // One row is the posted one and the other is the blank row for the next entry.
    EXPECT_EQ(view.dbgListShenase->rowCount(), 2);
    EXPECT_TRUE(view.identifierBoxes[0]->isVisible() && view.identifierBoxes[0]->isChecked());
    QApplication::processEvents();   // the new boxes are laid out
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/goods-record-identifiers.png"));
}

// An opening quantity that identifier rows or opening serials rest on must stay. The test takes
// both reasons in turn, and each time deletes the other warehouse's row, which has neither.
TEST_F(Identifiers, AnOpeningRowWithIdentifiersOrSerialsIsNotDeleted)
{
    auto f = newItem();
    ASSERT_TRUE(f->ch_isShenasekalaClick(true));
    f->identifierBoxClick(0, true);
    ASSERT_TRUE(f->adoAvalDoreShanaseBeforePost(-1, row("2", "A1"), "string1_sh_"));
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f->TMPMogood_QURBeforeDelete(0));
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown("کاربر گرامی کالا مورد نظر دارای شناسه کالا اول دوره است و امکان حذف وجود ندارد.")});
    }
    // Warehouse 2 has no identifier rows, so its opening row goes and the deletion is marked on
    // the record.
    EXPECT_TRUE(f->TMPMogood_QURBeforeDelete(1));
    EXPECT_EQ(f->mogoodi.size(), 1);
    EXPECT_TRUE(f->MogoodiDelete);

    // A saved serial item whose warehouse 1 still holds an opening serial.
    goods({.code = 11, .name = "گوشی"});
    sql("INSERT INTO serial_detail (codk, ser, status, anbarcode, va_detail) VALUES (11, 'S1', 1, 1, 'a')");   // as the record's opening serials store it
    Tnkala s;
    s.FormCreate();
    s.Edit4 = "11";
    s.codk = "11";
    s.isedit = 1;
    s.FormShow();
    s.chser = true;
    // The stored serial lies in warehouse 1, so only the first of these two opening rows is held
    // back.
    s.mogoodi = {{"1", "1"}, {"2", "1"}};
    MessageAnswers answers({1});
    EXPECT_FALSE(s.TMPMogood_QURBeforeDelete(0));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                   "کاربر گرامی کالا مورد نظر دارای سریال اول دوره می باشد امکان حذف موجودی اول دوره وجود ندارد")});
    EXPECT_TRUE(s.TMPMogood_QURBeforeDelete(1));
}
