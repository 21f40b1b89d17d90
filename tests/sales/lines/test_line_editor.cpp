// The goods line editor opened from the invoice: numbering of new and edited lines, the typed
// letter, amounts by rule, cancel and the additions snapshot, the line checks under the
// permission flags that switch and soften them, and the read-only fiscal year.
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/lines/Tlist_kalaForm.h"
#include "sales/lines/list_kala.h"
#include "sales/lines/income/factdara.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// A Persian letter typed into the widget (QTest types ASCII only).
void typeLetter(QWidget *w, const QString &letter)
{
    // The key code is 0 and the letter travels only in the event's text. sendEvent delivers before
    // it returns, so the event can live on the stack, and an editor opened by the letter has
    // already run its modal hook when the caller goes on.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(w, &press);
}

// What the user types into the editor before pressing F2 (or Esc).
struct Typed {
    // A null string leaves the goods code the editor loaded, as an edited line needs. An empty
    // string is typed in and clears it, which is how the "no goods" case is made.
    QString goods;
    QString quantity = QStringLiteral("1");
    QString price{};          // empty: keep the price the goods item brought
    QString warehouse{};
    QString percent{};
    QString amountDiscount{};
    bool guarantee = false;
    bool cancel = false;
};

// Types in the order a user would. Goods come first because leaving that input brings the item's
// own price, which a typed price must then replace. setText does not emit editingFinished, so it
// is emitted by hand where leaving the input matters. The last step clicks confirm or cancel.
void typeInto(Tlist_kalaForm &form, const Typed &t)
{
    if (!t.goods.isNull()) {
        form.cod_k->setText(t.goods);
        emit form.cod_k->editingFinished();
    }
    form.meg->setText(t.quantity);
    emit form.meg->editingFinished();
    if (!t.price.isNull())
        form.gey_->setEditText(t.price);
    if (!t.warehouse.isNull()) {
        form.edtcodanbar->setText(t.warehouse);
        emit form.edtcodanbar->editingFinished();
    }
    if (!t.percent.isNull())
        form.Edttakhfifforosh->setText(t.percent);
    if (!t.amountDiscount.isNull())
        form.Edttakhfifforosh_->setText(t.amountDiscount);
    form.chgarante->setChecked(t.guarantee);
    (t.cancel ? form.BitBtn1 : form.taeed)->click();
}

}

// Fixture for the editor run through the invoice's N1Click, with a modal hook in place of the
// user. Goods 10 sells at 1000 with 100 in stock. Goods 11 has 1 in warehouse 1 and 5 in warehouse
// 2, so 6 over all. Goods 15 sells at 500 against a purchase price of 800, to set off the purchase
// price check.
class LineEditor : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before more data is added.
        if (HasFatalFailure())
            return;
        freshLineEditor();
        setFlag(256);   // prices may be typed
        person(5, QStringLiteral("رضايي"));
        goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000", .geyk = "800"});
        goods({.code = 11, .name = QStringLiteral("پنير"), .gey = "2000"});
        goods({.code = 15, .name = QStringLiteral("ارزان"), .gey = "500", .geyk = "800"});
        stock(10, 1, 100);
        stock(11, 1, 1);
        stock(11, 2, 5);
    }
    void TearDown() override
    {
        // Hooks set by the tests hold references to locals of functions that have returned by now,
        // so the hook goes first, then the editor, then the base fixture.
        clearModalHook();
        delete list_kala;
        InvoiceTest::TearDown();
    }

    Tfactor &buyerInvoice()
    {
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        // Assigning cod_n runs no handler, so the exit step is called by hand, as when the user
        // leaves the buyer input.
        f.cod_nExit();
        return f;
    }

    // Opens the editor on `row` (0 for a new line) and types `t`; returns the modal result.
    int enter(Tfactor &f, int row, const Typed &t, std::function<void(Tlist_kalaForm &)> before = {})
    {
        // Stays -1 if no dialog opened, which differs from every result the hook can give.
        int result = -1;
        // The hook refers to this call's locals and stays installed after it returns. Set another
        // hook or clear it before opening a dialog by any way other than enter().
        setModalHook([&](QDialog &d) {
            // The cast is to a reference, so any other kind of dialog throws std::bad_cast instead
            // of being typed into.
            auto &form = dynamic_cast<Tlist_kalaForm &>(d);
            // Runs before any typing, so it sees the values the editor loaded. Slots run in the
            // order they were connected, so a handler added here to the confirm button runs after
            // the form's own.
            if (before)
                before(form);
            typeInto(form, t);
            // 1 means the line was accepted, 2 that the editor was cancelled, and 0 that the click
            // left it open, as a refusal does.
            result = form.result() == QDialog::Accepted ? 1 : (form.controller.ModalResult == 2 ? 2 : 0);
            editor = form.controller.focused;
            return result;
        });
        f.currentLine = row;
        f.N1Click();
        return result;
    }

    int lines() { return value("SELECT count(*) FROM tmp_factordtl").toInt(); }
    QString column(int id, const char *name)
    {
        // A column name cannot be a bound value, so it is put into the text and only the ID is
        // bound. The cast keeps the column's scale, as in 2000.0000, and a NULL reads as an empty
        // string.
        return value(QStringLiteral("SELECT %1::text FROM tmp_factordtl WHERE id = ?").arg(QString::fromLatin1(name)), {id})
            .toString();
    }
    QString editor;   // the editor's focused input when its hook returned
};

TEST_F(LineEditor, NewLinesTakeTheNextIdAndAnEditedLineKeepsItsOwn)
{
    Tfactor &f = buyerInvoice();
    EXPECT_EQ(enter(f, 0, {.goods = "10", .quantity = "2"}), 1);
    EXPECT_EQ(enter(f, 0, {.goods = "11", .quantity = "1"}), 1);
    EXPECT_EQ(column(1, "kalacode"), "10");
    EXPECT_EQ(column(2, "kalacode"), "11");
    EXPECT_EQ(column(1, "mabkol"), "2000.0000");
    EXPECT_EQ(column(1, "kalacomment"), QStringLiteral("شير"));
    EXPECT_FALSE(f.test_save);

    // Editing line 1: the editor loads it and confirming rewrites the same ID.
    QString loadedQuantity, loadedPrice;
    // The null goods code keeps the loaded item. The callback reads quantity and price before
    // typeInto replaces the quantity with 3, so it proves what was loaded from the row.
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "3"},
                    [&](Tlist_kalaForm &form) {
                        loadedQuantity = form.meg->text();
                        loadedPrice = form.gey_->currentText();
                    }),
              1);
    EXPECT_EQ(loadedQuantity, "2");
    EXPECT_EQ(loadedPrice, "1,000");
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(column(1, "meg"), "3");
    // The amount is worked out again from the new quantity: 3 x 1000. The line count above stays
    // 2, so the row was rewritten and not added.
    EXPECT_EQ(column(1, "mabkol"), "3000.0000");
    EXPECT_EQ(f.currentLine, 2);   // the grid moves on to the next row
}

TEST_F(LineEditor, ALetterTypedInTheGridOpensTheGoodsSearchSeededWithIt)
{
    QString searched;
    // Stands in for the search window: it notes the search text and answers with goods 11, so the
    // test can tell the picked code from the typed letter.
    Pickers::registerPicker(PickKind::Goods, [&](const PickRequest &r) {
        searched = r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("11"), .name = QStringLiteral("پنير")};
    });
    Tfactor &f = buyerInvoice();
    int result = -1;
    QString goodsShown;
    setModalHook([&](QDialog &d) {
        auto &form = dynamic_cast<Tlist_kalaForm &>(d);
        // Read before the hook types anything, so a code here can only have come from the picker,
        // which must therefore have answered before the dialog ran.
        goodsShown = form.cod_k->text();
        form.taeed->click();
        return result = form.result() == QDialog::Accepted ? 1 : 0;
    });
    f.KalaNamexTyped(QStringLiteral("پ"));
    EXPECT_EQ(searched, QStringLiteral("پ"));
    EXPECT_EQ(goodsShown, "11");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(column(1, "kalacode"), "11");
    EXPECT_TRUE(list_kala && list_kala->KalaNamex.isEmpty());   // a fresh editor
}

TEST_F(LineEditor, ALetterTypedInTheInvoiceWindowsGridOpensTheEditorWithIt)
{
    QString searched;
    Pickers::registerPicker(PickKind::Goods, [&](const PickRequest &r) {
        searched = r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("10"), .name = QStringLiteral("شير")};
    });
    Tfactor &f = buyerInvoice();
    TfactorForm view(f);
    view.FormShow();
    int opened = 0;
    setModalHook([&](QDialog &d) {
        auto &form = dynamic_cast<Tlist_kalaForm &>(d);
        ++opened;
        form.taeed->click();
        return form.result() == QDialog::Accepted ? 1 : 0;
    });
    // A digit or a key with Ctrl is no letter; a Persian letter opens the editor seeded with it.
    QTest::keyClick(view.FactorDTL_dbg, Qt::Key_5);
    // Both key presses must leave the count at 0 before the letter is sent, otherwise the later
    // count of 1 would not prove that the letter opened the editor.
    QTest::keyClick(view.FactorDTL_dbg, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(opened, 0);
    typeLetter(view.FactorDTL_dbg, QStringLiteral("ش"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(searched, QStringLiteral("ش"));
    EXPECT_EQ(column(1, "kalacode"), "10");
}

TEST_F(LineEditor, ANewLineTakesTheInvoicesTerm)
{
    setFlag(243);
    // The picker answers with an empty row, so the letter only opens the editor and the hook
    // enters goods 10 itself.
    Pickers::registerPicker(PickKind::Goods, [](const PickRequest &) { return PickedRow{}; });
    Tfactor &f = buyerInvoice();
    TfactorForm view(f);
    view.FormShow();
    ASSERT_TRUE(f.shown("modat_edt"));
    view.modat_edt->setText(QStringLiteral("45"));
    QString term;
    setModalHook([&](QDialog &d) {
        auto &form = dynamic_cast<Tlist_kalaForm &>(d);
        // The term is read before any goods are entered, so 45 can only come from the invoice and
        // not from the item. The stored length then shows that choosing the item did not replace
        // it.
        term = form.edtmodat->text();
        form.cod_k->setText(QStringLiteral("10"));
        emit form.cod_k->editingFinished();
        form.taeed->click();
        return form.result() == QDialog::Accepted ? 1 : 0;
    });
    typeLetter(view.FactorDTL_dbg, QStringLiteral("ش"));
    EXPECT_EQ(term, "45");
    EXPECT_EQ(column(1, "length"), "45");
    // An edited line keeps its own term.
    view.modat_edt->setText(QStringLiteral("60"));
    // The invoice's term is 60 by now, so reading 45 shows that the editor took the term from the
    // row.
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "2"}, [&](Tlist_kalaForm &form) { term = form.edtmodat->text(); }), 1);
    EXPECT_EQ(term, "45");
}

TEST_F(LineEditor, AnIncomeRowGoesToTheIncomeLineEditor)
{
    Tfactor &f = buyerInvoice();
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, khales) "
        "VALUES (1, 0, 3, 'خدمات', 1, 100, 100, 100)");
    // Any row already holding code 3 is removed first, so the income row finds exactly the
    // description inserted next.
    sql("DELETE FROM l_dar WHERE code = 3");
    sql("INSERT INTO l_dar (code, sharh) VALUES (3, 'خدمات')");
    // The income line editor, not the goods line editor, on the income row; its commands are on.
    {
        TfactorForm view(f);
        for (const char *name : {"SpeedButton2", "N2"}) {
            QObject *command = view.findChild<QObject *>(QString::fromLatin1(name));
            ASSERT_TRUE(command) << name;
            EXPECT_TRUE(command->property("enabled").toBool()) << name;
        }
    }
    QStringList opened;
    int rowId = -1;
    // The income editor is reported to this handler and not to the modal hook. rowId stays -1
    // unless the opened object really is the income form, so the check on it also covers the type.
    f.answerSubs([&](const QString &className, QObject &sub) {
        opened << className;
        if (auto *income = qobject_cast<TFactDARA_frm *>(&sub)) {
            rowId = income->rowId;
            income->BitBtn2Click();
        }
        return true;
    });
    f.currentLine = 1;
    f.N1Click();
    // Takes the handler away again, because it refers to locals of this test.
    f.answerSubs({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("TFactDARA_frm")});
    EXPECT_EQ(rowId, 1);
    EXPECT_EQ(column(1, "kalacode"), "3");
}

// Calls the amount rules directly, without a window. 5 x 0.5 = 2.5 gives 3 on an ordinary sale but
// 2 in guarantee mode, which rounds a half to the even number; 3.5 gives 4 in both. With currency,
// 1.111 x 3 = 3.333, 10 percent of it is 0.333, and the net is 3.
TEST_F(LineEditor, AmountsRoundByTheRuleOfTheSale)
{
    struct Case {
        const char *name;
        const char *price, *quantity, *percent;
        bool currency, guaranteeMode, guaranteeChosen;
        const char *mabkol, *khales, *takhmab;
        // nullptr means that no guarantee amount may be set. When the guarantee is chosen, the
        // rounded 2 goes here and the other three amounts become 0.
        const char *garanti;
    } cases[] = {
        {"ordinary half goes up", "5", "0.5", "0", false, false, false, "3", "3", "0", nullptr},
        {"ordinary 3.5 goes up", "7", "0.5", "0", false, false, false, "4", "4", "0", nullptr},
        {"guarantee customer half to even", "5", "0.5", "0", false, true, false, "2", "2", "0", nullptr},
        {"guarantee customer 3.5 to even", "7", "0.5", "0", false, true, false, "4", "4", "0", nullptr},
        {"guarantee chosen", "5", "0.5", "0", false, true, true, "0", "0", "0", "2"},
        {"currency keeps three decimals", "1.2345", "1", "0", true, false, false, "1.235", "1.235", "0", nullptr},
        {"currency net not whole", "1.111", "3", "10", true, false, false, "3.333", "3", "0.333", nullptr},
        {"percent on whole units", "1000", "3", "12.5", false, false, false, "3000", "2625", "375", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineAmounts::In in;
        in.price = *Money::parse(QString::fromLatin1(c.price));
        in.quantity = *Money::parse(QString::fromLatin1(c.quantity));
        in.percent = *Money::parse(QString::fromLatin1(c.percent));
        in.percentGiven = true;
        in.withCurrency = c.currency;
        in.guaranteeMode = c.guaranteeMode;
        in.guaranteeChosen = c.guaranteeChosen;
        const LineAmounts a = LineAmounts::of(in);
        // The three amounts are dereferenced without a test, so every case in the table must
        // produce them. Only Garanti may be absent, and it then compares as an empty string.
        EXPECT_EQ(a.MABKol->toString(), QString::fromLatin1(c.mabkol));
        EXPECT_EQ(a.Khales->toString(), QString::fromLatin1(c.khales));
        EXPECT_EQ(a.TAkhMab->toString(), QString::fromLatin1(c.takhmab));
        EXPECT_EQ(a.Garanti ? a.Garanti->toString() : QString(), c.garanti ? QString::fromLatin1(c.garanti) : QString());
    }
}

TEST_F(LineEditor, AGuaranteeLineWritesTheGuaranteeAmount)
{
    setSetting(615, "1");
    Tfactor &f = buyerInvoice();
    // 0.5 x 5 = 2.5 rounds to the even 2 and lands in garanti, while mabkol is 0. An ordinary line
    // would have 3 in mabkol.
    EXPECT_EQ(enter(f, 0, {.goods = "11", .quantity = "0.5", .price = "5", .guarantee = true}), 1);
    EXPECT_EQ(column(1, "garanti"), "2.0000");
    EXPECT_EQ(column(1, "mabkol"), "0.0000");
    EXPECT_EQ(column(1, "customer"), "");
}

TEST_F(LineEditor, ACurrencyLineKeepsThreeDecimalsAndOneCurrencyPerInvoice)
{
    // The table is emptied so that only currencies 3 and 4 exist. The first line chooses none and
    // is stored with 3.
    sql("DELETE FROM definearz");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO definearz (id, namearz, gheymat) VALUES (3, 'دلار', '50000'), (4, 'یورو', '60000')");
    setSetting(698, "1");   // prices keep four decimals
    Tfactor &f = buyerInvoice();
    f.CheckBox1 = true;
    {
        MessageAnswers answers({1});   // the currency price left empty only warns
        EXPECT_EQ(enter(f, 0, {.goods = "11", .quantity = "1", .price = "1.2345"}), 1);
        // Comparing the whole list also proves that no other message was shown.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("مقدار ارز مشخص نشده است"))});
    }
    // The price 1.2345 is rounded to three decimals, 1.235; the last 0 comes from the column's
    // scale of four.
    EXPECT_EQ(column(1, "mabkol"), "1.2350");
    EXPECT_EQ(column(1, "khales"), "1.2350");
    EXPECT_EQ(column(1, "arzcode"), "3");
    // The first currency line fixes the currency of the invoice, which is what the second line,
    // with currency 4, runs up against.
    EXPECT_EQ(f.Codearz1, "3");

    MessageAnswers answers({1, 1});
    EXPECT_EQ(enter(f, 0, {.goods = "10", .quantity = "1", .price = "2"},
                    [](Tlist_kalaForm &form) {
                        form.Arz_CMB->setCurrentIndex(form.Arz_CMB->findData(4));
                        // This runs after the form's own confirm handler. A refusal leaves
                        // ModalResult at 0, and only then is the editor cancelled, so enter()
                        // returns 2 for a refused line and 1 for an accepted one.
                        QObject::connect(form.taeed, &QPushButton::clicked, &form, [&form] {
                            if (form.controller.ModalResult == 0)
                                form.controller.BitBtn1Click();
                        });
                    }),
              2);
    EXPECT_EQ(answers.texts().last(),
              MessageAnswers::asShown(QStringLiteral("در يک فاکتور قادريد فقط يک ارز انتخاب کنيد")));
    EXPECT_EQ(editor, "Arz_CMB");
    EXPECT_EQ(lines(), 1);
}

TEST_F(LineEditor, CancelRestoresTheAdditionsTheLineHadAndLeavesTheRow)
{
    Tfactor &f = buyerInvoice();
    line({.id = 1, .kalacode = 10, .comment = QStringLiteral("شير"), .meg = 2, .gey = "1000"});
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpezafat (comment, cost, typ, id_radif) VALUES ('ماليات', 90, 'ماليات', 1), "
        "('عوارض', 60, 'عوارض', 1), ('ديگر', 5, 'ماليات', 2)");
    // Sorted by comment and not by position, so a restore that deletes and inserts the rows again
    // still compares equal.
    const auto additions = [this] {
        return value("SELECT string_agg(comment || ':' || cost::text || ':' || id_radif::text, ',' ORDER BY comment) "
                     "FROM tmp_tmpezafat")
            .toString();
    };
    const QString before = additions();
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "7", .cancel = true},
                    [this](Tlist_kalaForm &) {
                        // The user changes the line's additions while the editor is open.
                        sql("DELETE FROM tmp_tmpezafat WHERE comment = 'عوارض'");
                        sql("UPDATE tmp_tmpezafat SET cost = 1 WHERE id_radif = 1");
                    }),
              2);
    EXPECT_EQ(additions(), before);
    EXPECT_EQ(column(1, "meg"), "2");

    // A new line's additions go with it.
    EXPECT_EQ(enter(f, 0, {.goods = "11", .cancel = true},
                    [this](Tlist_kalaForm &) { sql("INSERT INTO tmp_tmpezafat (comment, cost, id_radif) VALUES ('x', 1, 2)"); }),
              2);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpezafat WHERE id_radif = 2").toInt(), 0);
    EXPECT_EQ(lines(), 1);
}

// Each case is one confirmed line with the messages it must show and whether it is written. The
// figures in the messages follow from the fixture: 800 - 500 = 300 below purchase, 6 - 9 = -3 over
// all warehouses, and 1 - 2 = -1 in warehouse 1. A demand of 6 equals the stock and passes.
TEST_F(LineEditor, ChecksRefuseOrWarnByTheFlags)
{
    struct Case {
        const char *name;
        // A positive number switches the flag on, a negative one switches it off, so -144 means
        // that 144 is off.
        QList<int> flags;
        QList<QPair<int, const char *>> settings;
        Typed typed;
        QStringList messages;
        const char *focus;   // the focused input after a refusal (nullptr: not checked)
        bool written;
    } cases[] = {
        {"no goods", {}, {}, {.goods = ""}, {"لطفا كالا را مشخص كنيد"}, "cod_k", false},
        {"no quantity", {}, {}, {.goods = "10", .quantity = "0"}, {"مقدار كالا مشخص نشده است"}, "meg", false},
        {"zero price warns", {}, {}, {.goods = "11", .price = "0"}, {"کاربر گرامي قيمت کالا مشخص نشده است"}, "gey_", true},
        {"zero price stops with 735", {735}, {}, {.goods = "11", .price = "0"},
         {"کاربر گرامي قيمت کالا مشخص نشده است"}, "gey_", false},
        {"below purchase informs", {}, {}, {.goods = "15"},
         {"قيمت فروش كمتر از قيمت خريد مي باشد  « 300»  کمتر از قيمت خريد و قیمت خرید «800 » است."}, nullptr, true},
        {"below purchase stops with 1448", {1448}, {}, {.goods = "15"},
         {"قيمت فروش كمتر از قيمت خريد مي باشد  « 300»  کمتر از قيمت خريد و قیمت خرید «800 » است."}, nullptr, false},
        {"purchase check off by setting 49", {1448}, {{49, "7"}}, {.goods = "15"}, {}, nullptr, true},
        {"no stock check without 142", {}, {}, {.goods = "11", .quantity = "9"}, {}, nullptr, true},
        {"stock over all warehouses stops without 144", {142, -144}, {}, {.goods = "11", .quantity = "9"},
         {"موجودي پنير در انبار 3 - است "}, nullptr, false},
        {"stock equal to demand passes", {142, -144}, {}, {.goods = "11", .quantity = "6"}, {}, nullptr, true},
        {"stock short warns with 144", {142, 144}, {}, {.goods = "11", .quantity = "9"},
         {"موجودي پنير در انبار 3 - است "}, nullptr, true},
        {"stock per warehouse", {142, 246, -144}, {{31, "1"}}, {.goods = "11", .quantity = "2", .warehouse = "1"},
         {"موجودي     «پنير»   در   «انبار مرکزی»   «-1»   است "}, nullptr, false},
        {"stock per warehouse enough in the second", {142, 246, -144}, {{31, "1"}},
         {.goods = "11", .quantity = "2", .warehouse = "2"}, {}, nullptr, true},
        {"warehouse missing", {}, {{31, "1"}}, {.goods = "10", .warehouse = "0"}, {"انبار مشخص نشده است"}, "edtcodanbar",
         false},
        {"percent above 100", {139}, {}, {.goods = "10", .percent = "101"}, {"درصد تخفيف مجاز نمي باشد"}, nullptr, false},
        {"repeated goods by setting 514", {}, {{514, "1"}}, {.goods = "10"},
         {"کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"}, "cod_k", false},
        {"negative net per line", {567}, {{342, "1"}}, {.goods = "10", .amountDiscount = "1500"},
         {"کاربر گرامی مبلغ خالص نا معتبر می باشد!"}, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags live in a global, so each case starts from all off plus the base set below;
        // otherwise one case's flags would carry over into the next.
        CurrentUserFlags.fill('0');
        setFlags({17, 18, 19, 20, 138, 200, 255, 256, 309, 310});
        for (int flag : c.flags)
            setFlag(std::abs(flag), flag > 0);
        // These are all the settings the table changes. They go back to 0 before the case applies
        // its own.
        for (int code : {31, 49, 342, 514})
            setSetting(code, code == 49 ? "0" : "0");
        for (const auto &[code, text] : c.settings)
            setSetting(code, QString::fromUtf8(text));
        delete list_kala;   // the editor reads its settings when it is made
        Tfactor &f = buyerInvoice();
        // The set-up depends on the case's name: one starting with "repeated" gets a line of goods
        // 10 beforehand. Keep that word when renaming it.
        const bool repeated = QString::fromUtf8(c.name).startsWith(QStringLiteral("repeated"));
        if (repeated)
            line({.id = 1, .kalacode = 10, .meg = 1, .gey = "1000"});
        // Counted after the repeated line is added, so the final check measures only what the
        // editor wrote.
        const int before = lines();
        QList<int> answers;
        // One answer for each expected message, so the boxes can be answered in turn without a
        // user.
        for (int i = 0; i < c.messages.size(); ++i)
            answers << 1;
        {
            MessageAnswers box(answers);
            Typed t = c.typed;
            const int result = enter(f, 0, t, [&](Tlist_kalaForm &form) {
                if (!c.written) {
                    // A refusal keeps the editor open: the user then leaves with Esc.
                    QObject::connect(form.taeed, &QPushButton::clicked, &form, [&form] {
                        if (form.controller.ModalResult == 0)
                            form.controller.BitBtn1Click();
                    });
                }
            });
            QStringList shown;
            for (const QString &m : c.messages)
                shown << MessageAnswers::asShown(m);
            EXPECT_EQ(box.texts(), shown);
            EXPECT_EQ(result, c.written ? 1 : 2);
        }
        // This applies to warnings too: the zero price case without 735 is written and still
        // expects the focus on gey_.
        if (c.focus)
            EXPECT_EQ(editor, QString::fromLatin1(c.focus));
        EXPECT_EQ(lines(), before + (c.written ? 1 : 0));
    }
}

TEST_F(LineEditor, ARefusedNetLeavesTheEditedRowAsItWas)
{
    setFlag(567);
    setSetting(342, "1");
    Tfactor &f = buyerInvoice();
    line({.id = 1, .kalacode = 10, .comment = QStringLiteral("شير"), .meg = 2, .gey = "1000"});
    MessageAnswers box({1});
    bool refusedOpen = false;
    // 5 x 1000 - 9000 = -4000, a negative net, which flag 567 and setting 342 make the editor
    // refuse. The typed quantity 5 must not reach the row either.
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "5", .amountDiscount = "9000", .cancel = false},
                    [&](Tlist_kalaForm &form) {
                        QObject::connect(form.taeed, &QPushButton::clicked, &form, [&] {
                            // Noted before the cancel on the next line changes ModalResult. It
                            // proves that the refusal kept the editor open, which the final result
                            // of 2 alone would not show.
                            refusedOpen = form.controller.ModalResult == 0;
                            form.controller.BitBtn1Click();
                        });
                    }),
              2);
    EXPECT_TRUE(refusedOpen);
    EXPECT_EQ(column(1, "meg"), "2");
    EXPECT_EQ(column(1, "mabkol"), "2000.0000");
    EXPECT_EQ(column(1, "kalacomment"), QStringLiteral("شير"));
}

TEST_F(LineEditor, AnUnchangedSavedLinePassesTheStockCheck)
{
    setFlags({142, 246});
    setFlag(144, false);
    setSetting(699, "1");
    setSetting(31, "1");
    stored(500, 5);
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO facto (numfact, radif, codekala, codanbar, meg) VALUES (500, 1, 10, 1, 100)");
    // The invoice's own sale took all the stock of warehouse 1.
    ASSERT_TRUE(add(Stock{.va = "s", .codekala = 10, .codanbar = 1, .megs = 100, .numfk = 500, .date1 = "1403/01/10"}));
    Tfactor &f = buyerInvoice();
    f.numfactor = QStringLiteral("500");
    line({.id = 1, .kalacode = 10, .comment = QStringLiteral("شير"), .meg = 100, .gey = "1000"});
    // Ties the working row to the saved row with radif 1, so the editor can tell that this line
    // was already sold.
    sql("UPDATE tmp_factordtl SET idradif_in_db = 1");
    // Warehouse 1 received 100 and sold 100, so nothing is left. The unchanged line still passes
    // because its own saved quantity is not held against it.
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "100", .warehouse = "1"}), 1);
    MessageAnswers box({1});
    EXPECT_EQ(enter(f, 1, {.goods = QString(), .quantity = "201", .warehouse = "1"},
                    [](Tlist_kalaForm &form) {
                        QObject::connect(form.taeed, &QPushButton::clicked, &form, [&form] {
                            if (form.controller.ModalResult == 0)
                                form.controller.BitBtn1Click();
                        });
                    }),
              2);
    EXPECT_EQ(box.texts(),
              QStringList{MessageAnswers::asShown(QStringLiteral("موجودي     «شير»   در   «انبار مرکزی»   «-1»   است "))});
}

TEST_F(LineEditor, AReadOnlyFiscalYearMakesF2DoNothing)
{
    Tfactor &f = buyerInvoice();
    // The session is shared by the whole test program, so the flag is put back after the editor
    // closes. The checks in between are EXPECTs, which do not return early and skip that.
    session().FiscalYearReadOnly = true;
    EXPECT_EQ(enter(f, 0, {.goods = "10"},
                    [](Tlist_kalaForm &form) {
                        QObject::connect(form.taeed, &QPushButton::clicked, &form, [&form] {
                            // Runs after the form's own handler: confirming must have left the
                            // editor open. The cancel then closes it, which gives the result 2.
                            EXPECT_EQ(form.controller.ModalResult, 0);
                            form.controller.BitBtn1Click();
                        });
                    }),
              2);
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(lines(), 0);
}

TEST_F(LineEditor, TheWindowReadsRightToLeft)
{
    setSetting(31, "1");
    setFlags({139, 243});
    Tfactor &f = buyerInvoice();
    setModalHook([](QDialog &d) {
        auto &form = dynamic_cast<Tlist_kalaForm &>(d);
        form.cod_k->setText("10");
        emit form.cod_k->editingFinished();
        form.show();
        // Lets the pending layout and paint events run, so the picture shows the finished window.
        // The result of saving is not checked, so a picture that cannot be written does not fail
        // the test.
        QApplication::processEvents();
        form.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_line_editor.png"));
        EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("كالاي فروش"));
        form.BitBtn1->click();
        return 2;
    });
    f.currentLine = 0;
    f.N1Click();
}

TEST_F(LineEditor, MovingTheInvoiceDateMovesTheLinesSettlementDates)
{
    setFlag(243);
    Tfactor &f = buyerInvoice();
    line({.id = 1, .kalacode = 10, .length = 30});
    line({.id = 2, .kalacode = 10, .length = 30});
    line({.id = 3, .kalacode = 10, .length = 0});
    sql("UPDATE tmp_factordtl SET datetasvie = CASE id WHEN 1 THEN '1403/02/09' WHEN 2 THEN '' ELSE '1403/05/05' END");
    const auto dates = [this] {
        return value("SELECT string_agg(COALESCE(datetasvie, '-'), '|' ORDER BY id) FROM tmp_factordtl").toString();
    };
    TfactorForm view(f);
    view.FormShow();
    ASSERT_TRUE(f.shown("modat_edt"));
    // Only a line with a settlement date and a term moves.
    view.edit_date->setText(QStringLiteral("1403/01/20"));
    emit view.edit_date->editingFinished();
    // 30 days after 1403/01/20 is 1403/02/19, since the first month has 31 days: 20 + 30 - 31 =
    // 19.
    EXPECT_EQ(dates(), "1403/02/19||1403/05/05");
    // With the term box hidden nothing moves.
    f.setShown(QStringLiteral("modat_edt"), false);
    // With the term box shown this date would give 1403/02/09, so the unchanged 1403/02/19 proves
    // that the step was skipped.
    view.edit_date->setText(QStringLiteral("1403/01/10"));
    emit view.edit_date->editingFinished();
    EXPECT_EQ(dates(), "1403/02/19||1403/05/05");
}
