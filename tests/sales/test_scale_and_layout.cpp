// The scale choice and the invoice's layout by trade, settings and flags, with the view shown
// right to left and kept as a picture.
#include "InvoiceFixture.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "platform/KeyboardLayout.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/entry/ScaleTickets.h"
#include "goods/SelectScale_unt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using namespace kdtest;

// Checks which scale an invoice works with and how its layout follows the trade, the settings and
// the user flags. Tests that need an invoice prepare their settings, flags and data first, because
// the invoice takes them up when it is created and shown. Some tests read the Tfactor object
// alone; others put a TfactorForm on it, send keys to its widgets and compare the two. Settings,
// flags, the trade in session() and the modal hook outlast one turn of a loop, so a loop sets or
// clears them anew for its next case.
class InvoiceScale : public InvoiceTest {};

// Scale 1 gives setting 380 as its type, scale 2 gives 9 plus setting 686. With both on, 380 at
// "5" and 686 at "0", the first row yields "5" and the second 9 + 0 = "9"; with scale 2 alone, 686
// at "1" yields "10". The dialog is expected only when 371 and 685 are both "1".
TEST_F(InvoiceScale, ChoiceOfScale)
{
    struct Case {
        const char *name;
        const char *s371, *s380, *s685, *s686;
        int dialogAnswer;   // -1: no dialog expected; else the row chosen (0 for Esc)
        // Stays true after Esc while the type is empty, so an active scale does not imply a chosen
        // one.
        bool active;
        const char *type;
    };
    const Case cases[] = {
        {"scale 1 of type 3, 686 unset", "1", "3", "0", "", -1, true, "3"},
        {"scale 1 of type 0, 686 at 2", "1", "0", "0", "2", -1, false, ""},
        {"scale 2 only", "0", "0", "1", "1", -1, true, "10"},
        {"both, first row", "1", "5", "1", "0", 1, true, "5"},
        {"both, second row", "1", "5", "1", "0", 2, true, "9"},
        {"both, closed with Esc", "1", "5", "1", "0", 0, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(371, c.s371);
        setSetting(380, c.s380);
        setSetting(685, c.s685);
        setSetting(686, c.s686);
        int dialogs = 0;
        setModalHook([&](QDialog &d) {
            ++dialogs;
            // The cast is to a reference, so any other dialog throws std::bad_cast instead of
            // being answered by mistake.
            auto &choice = dynamic_cast<TSelectScale_frm &>(d);
            EXPECT_EQ(choice.windowTitle(), "انتخاب ترازو");
            EXPECT_EQ(choice.DBGridEh1->item(1, 1)->text(), "ترازوی دوم");
            if (c.dialogAnswer == 0)
                return int(QDialog::Rejected);
            // Answers count rows from 1 to leave 0 free for Esc: answer 2 selects row index 1, the
            // second scale.
            choice.DBGridEh1->setCurrentCell(c.dialogAnswer - 1, 0);
            return int(QDialog::Accepted);
        });
        TTSelectedSavle s;
        TSelectScale_frm::GetScaleNumber(true, s);
        EXPECT_EQ(s.isactiveScale, c.active);
        EXPECT_EQ(s.idSacle, QString::fromLatin1(c.type));
        // The checks inside the hook run only if a dialog opens; the count proves that it opened
        // once, or not at all.
        EXPECT_EQ(dialogs, c.dialogAnswer < 0 ? 0 : 1);
        // Without the dialog both scales give no type.
        TSelectScale_frm::GetScaleNumber(false, s);
        // Looked at only where both scales are on, since that is where the type depends on asking.
        if (c.dialogAnswer >= 0) {
            EXPECT_TRUE(s.idSacle.isEmpty());
        }
        // The hook holds references to this turn's `dialogs` and `c`, so it must be gone before
        // they are.
        clearModalHook();
    }
    EXPECT_EQ(TSelectScale_frm::GetNameScale(8), "ترازوی رادین MKII");
    EXPECT_TRUE(TSelectScale_frm::GetNameScale(11).isEmpty());
}

// The same text is scanned twice, first with the reader already in place for type 5 and then with
// one registered by the test. Neither scan may add a line, although goods 10 carries exactly this
// barcode.
TEST_F(InvoiceScale, TicketScalesReadEveryText)
{
    person(5, QStringLiteral("رضايي"));
    goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000", .barcode = "111"});
    setSetting(371, "1");
    setSetting(380, "5");
    Tfactor &f = invoice();
    f.cod_n = QStringLiteral("5");
    {
        // The scale's reader takes every text: a goods barcode that is no ticket of it never
        // reaches the goods lookup, and nothing is asked.
        MessageAnswers answers;
        f.Barcode = QStringLiteral("111");
        f.BarcodeKeyEnter();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    }
    QString seen;
    // Readers are keyed by the type in setting 380, here 5, and receive the scanned text
    // unchanged.
    ScaleTickets::registerReader(5, [&](Tfactor &, const QString &text, const TTSelectedSavle &) { seen = text; });
    f.Barcode = QStringLiteral("111");
    f.BarcodeKeyEnter();
    EXPECT_EQ(seen, "111");
    // The global code is not the reader's key: type 5 leaves "6" here.
    EXPECT_EQ(SelectedScaleCode, "6");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    // The reader writes to the local `seen`; left registered, it would outlive that string.
    ScaleTickets::unregisterReader(5);
}

class InvoiceLayout : public InvoiceTest {};

TEST_F(InvoiceLayout, ByTradeSettingsAndFlags)
{
    struct Case {
        const char *name;
        int trade;
        QList<std::pair<int, const char *>> settings;
        QList<int> flags;
        QStringList shown, hidden;
        // Captions and focus have defaults, so a case names them only when it checks something
        // other than no captions and focus on the buyer code.
        QList<std::pair<const char *, const char *>> captions{};
        const char *focus = "cod_n";
    };
    const Case cases[] = {
        {"glass", 4, {}, {}, {"mohit", "mohittypesharh", "Height", "Width"}, {"TAkhDar", "BarCode"},
         {{"Meg", "مساحت"}, {"Height", "طول"}}},
        {"stone", 3, {}, {}, {"Height"}, {"TAkhDar", "TAkhMab", "mohit"}, {{"Height", "طول"}}},
        {"poultry", 16, {}, {}, {"WeightKol", "BoxCount"}, {"Height"}, {{"Meg", "وزن خالص"}}},
        {"book", 6, {}, {}, {"BarCode", "Ketab_pnl"}, {"AnbarName", "modat_edt"}},
        {"car agency", 9, {}, {}, {"Customer_TEXT", "Garanti_TEXT", "pnlTamir_Khodro", "EDTPAZIRESH"},
         {"MABKol_TEXT", "Khales_TEXT"}},
        {"additions off", 0, {{30, "0"}}, {}, {}, {"avarez", "avarez_btn", "ezafat_ch", "MaliatCost", "MaliatCosta"}},
        {"additions on", 0, {{30, "1"}, {51, "1"}}, {}, {"avarez", "ezafat_ch", "MaliatCost"}, {}},
        {"focus on the barcode", 0, {{41, "2"}}, {138}, {"Barcode"}, {}, {}, "Barcode"},
        {"focus on a hidden barcode", 0, {{41, "2"}}, {}, {}, {"Barcode"}, {}, "cod_n"},
        {"settlement term", 0, {{396, "1"}}, {1240, 243}, {"DateTasvie", "Length", "modat_edt"}, {}},
        {"currency", 0, {{308, "1"}}, {}, {"CheckBox1"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().SoftwareType = c.trade;
        // These are all the settings that the cases touch. Without the reset, "additions on" would
        // leave 30 and 51 at "1" for the cases after it.
        for (int code : {30, 41, 51, 308, 396})
            setSetting(code, "0");
        for (const auto &[code, v] : c.settings)
            setSetting(code, QString::fromLatin1(v));
        // Flags carry over too: 138 from "focus on the barcode" would show the box that the next
        // case needs hidden.
        CurrentUserFlags.fill('0');
        setFlags(c.flags);
        Tfactor &f = invoice();
        f.FormShow();
        for (const QString &s : c.shown)
            EXPECT_TRUE(f.shown(s)) << s.toStdString();
        for (const QString &h : c.hidden)
            EXPECT_FALSE(f.shown(h)) << h.toStdString();
        for (const auto &[control, caption] : c.captions)
            EXPECT_EQ(f.caption(QString::fromLatin1(control)), QString::fromUtf8(caption));
        // Setting 41 at "2" asks for the barcode, but the focus goes there only if the box is
        // shown; otherwise it falls back to the buyer code.
        EXPECT_EQ(f.focused, QString::fromLatin1(c.focus));
        // The currency box is ticked exactly when it is shown, so hiding it must also leave it
        // unticked.
        EXPECT_EQ(f.CheckBox1, f.shown("CheckBox1"));
    }
    // Flag 1475 is stored inverted: set, the statement is not shown.
    session().SoftwareType = 0;
    CurrentUserFlags.fill('0');
    EXPECT_TRUE(invoice().shown("Gardesh_BTN"));
    // setFlag takes the meaning, not the stored character: false withdraws the statement, while a
    // string of '0's leaves it shown.
    setFlag(1475, false);
    EXPECT_FALSE(invoice().shown("Gardesh_BTN"));
}

TEST_F(InvoiceLayout, DefaultBuyerOfSetting32)
{
    person(5, QStringLiteral("رضايي"));
    setSetting(32, "5");
    Tfactor &f = invoice();
    EXPECT_EQ(f.cod_n, "5");
    EXPECT_EQ(f.n_dar, "آقای رضايي");
    // Marked as saved so that the new invoice starts without the save question; no answer is
    // scripted here.
    f.test_save = true;
    f.BitBtn1Click();
    EXPECT_EQ(f.cod_n, "5");
}

TEST_F(InvoiceLayout, ViewDrivenByKeysRightToLeft)
{
    person(5, QStringLiteral("رضايي"));
    goods({.code = 10, .name = QStringLiteral("شير پاستوريزه"), .gey = "12500", .barcode = "111"});
    ASSERT_TRUE(document("f", 90, "1403/01/05", {Kol{.noa = "m", .codkol = 5, .bed = "250000"}}, Balance::Unchecked));
    stock(10, 1, 50);
    Tfactor &f = invoice();
    TfactorForm view(f);
    view.show();
    view.FormShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    view.cod_n->setFocus();
    QTest::keyClicks(view.cod_n, QStringLiteral("5"));
    QTest::keyClick(view.cod_n, Qt::Key_Return);
    EXPECT_EQ(view.n_dar->text(), "آقای رضايي");
    EXPECT_EQ(view.man->text(), "250,000");
    // The second scan merges into the first line: 2 × 12,500 = 25,000 on a single line.
    for (int i = 0; i < 2; ++i) {
        view.Barcode->setFocus();
        QTest::keyClicks(view.Barcode, QStringLiteral("111"));
        QTest::keyClick(view.Barcode, Qt::Key_Return);
    }
    EXPECT_EQ(view.gabelpardakht->text(), "25,000");
    EXPECT_EQ(view.mah_g->text(), "بدهكار");
    EXPECT_EQ(view.FactorDTL_dbg->model()->rowCount(), 2);   // the merged line and the new-line row
    EXPECT_TRUE(view.Barcode->text().isEmpty());
    // The lines grid's amount columns take the shared amount-column delegate (digit groups).
    for (const char *field : {"gey", "mabkol", "khales", "takhmab"})
        EXPECT_TRUE(view.FactorDTL_dbg->itemDelegateForColumn(view.FactorDTL_qry->record().indexOf(QLatin1String(field))))
            << field;
    EXPECT_FALSE(view.FactorDTL_dbg->itemDelegateForColumn(view.FactorDTL_qry->record().indexOf(QLatin1String("meg"))));
    const int price = view.FactorDTL_qry->record().indexOf(QLatin1String("gey"));
    auto *amounts = qobject_cast<QStyledItemDelegate *>(view.FactorDTL_dbg->itemDelegateForColumn(price));
    ASSERT_TRUE(amounts);
    // The model hands out the raw price; the digit groups appear only through the delegate's
    // displayText.
    EXPECT_EQ(amounts->displayText(view.FactorDTL_dbg->model()->index(0, price).data(), QLocale()), "12,500");
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice.png")));
    // Esc on a changed invoice asks to save; "no" closes.
    {
        // 7 is "no". Exactly one question may be asked before the window goes.
        MessageAnswers answers({7});
        QTest::keyClick(view.Barcode, Qt::Key_Escape);
        EXPECT_EQ(answers.seen().size(), 1);
    }
    EXPECT_FALSE(view.isVisible());
}

TEST_F(InvoiceLayout, NumberAndCounterAreReadOnlyWithoutFlag456)
{
    // Read-only follows flag 456 for both boxes, while enabled is a separate state that flag 20
    // governs; a change to one must not disturb the other.
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        CurrentUserFlags.fill('0');
        setFlags({20});
        setFlag(456, flag);
        Tfactor &f = invoice();
        TfactorForm view(f);
        view.show();
        view.FormShow();
        EXPECT_EQ(view.numfactor->isReadOnly(), !flag);
        EXPECT_EQ(view.seri_edt->isReadOnly(), !flag);
        // Flag 20 keeps the number enabled for review either way.
        EXPECT_TRUE(f.enabled("numfactor"));
        view.hide();
    }
}

TEST_F(InvoiceLayout, ATaxableScanTicksTheShownAdditionsBox)
{
    person(5, QStringLiteral("رضايي"));
    goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000", .barcode = "111", .more = {{"taxrtno", 9}}});
    goods({.code = 11, .name = QStringLiteral("نان"), .gey = "500", .barcode = "222"});
    stock(10, 1, 50);
    stock(11, 1, 50);
    // This flag and settings 306, 52 and 479 are the same in every case, so only setting 30 and
    // the scanned item make the difference.
    setFlag(144);
    struct Case {
        const char *name;
        const char *additionsShown;   // setting 30
        const char *scan;
        bool shown, ticked;
    };
    const Case cases[] = {
        {"a taxable item ticks the box", "1", "111", true, true},
        {"an item without a tax rate leaves it", "1", "222", true, false},
        {"a hidden box is left alone", "0", "111", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(30, QString::fromLatin1(c.additionsShown));
        setSetting(306, "1");
        setSetting(52, "0");
        setSetting(479, "0");
        Tfactor &f = invoice();
        TfactorForm view(f);
        view.show();
        view.FormShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.ezafat_ch->isVisible(), c.shown);
        EXPECT_FALSE(view.ezafat_ch->isChecked());
        view.cod_n->setText(QStringLiteral("5"));
        view.Barcode->setFocus();
        QTest::keyClicks(view.Barcode, QString::fromLatin1(c.scan));
        QTest::keyClick(view.Barcode, Qt::Key_Return);
        // Proves that the scan did add its line, so an unticked box is not merely the result of a
        // failed scan.
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 1);
        // The invoice's value and the widget are compared separately, because the tick has to
        // travel from the controller to the view.
        EXPECT_EQ(f.ezafat_ch, c.ticked);
        EXPECT_EQ(view.ezafat_ch->isChecked(), c.ticked);
        if (c.ticked) {
            QApplication::processEvents();
            ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_additions_box.png")));
        }
        // The scan changed the invoice and no answer is scripted; hide() sends no close event that
        // could bring up the save question.
        view.hide();
    }
}

TEST_F(InvoiceLayout, BookTradeDiscountKindInTheWindow)
{
    // Must be declared before the trade is changed, as it saves the value on construction. Its
    // destructor also runs when an ASSERT leaves the test early, so later tests do not inherit
    // trade 6.
    struct Restore {
        int was = session().SoftwareType;
        ~Restore() { session().SoftwareType = was; }
    } restore;
    session().SoftwareType = 0;
    {
        // The view works on this invoice, so the block ends the view's life before the next
        // invoice is made.
        Tfactor &f = invoice();
        TfactorForm view(f);
        view.show();
        view.FormShow();
        EXPECT_FALSE(view.bookDiscount->isVisible());
        view.hide();
    }
    session().SoftwareType = 6;
    setSetting(331, "4");
    Tfactor &f = invoice();
    TfactorForm view(f);
    view.show();
    view.FormShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The stored kind chooses "ثابت" and shows its percent.
    EXPECT_TRUE(view.bookDiscount->isVisible());
    EXPECT_TRUE(view.rb3->isChecked());
    EXPECT_TRUE(view.takhsabet->isVisible());
    // The letter is refused as it is typed, leaving "7".
    QTest::keyClicks(view.takhsabet, QStringLiteral("7x"));
    EXPECT_EQ(view.takhsabet->text(), "7");
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_book_discount.png")));
    // Choosing another kind hides the percent and also empties it, so no old value stays behind
    // the hidden box.
    QTest::mouseClick(view.rb1, Qt::LeftButton);
    EXPECT_EQ(f.bookDiscountKind, 1);
    EXPECT_FALSE(view.takhsabet->isVisible());
    EXPECT_TRUE(f.takhsabet.isEmpty());
    view.hide();
}

TEST_F(InvoiceLayout, KeyboardLanguageRequestsOfTheBuyerBoxAndClosing)
{
    person(5, QStringLiteral("رضايي"));
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        setFlag(406, english);
        Tfactor &f = invoice();
        TfactorForm view(f);
        view.show();
        view.FormShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The focus starts elsewhere because setFocus on a widget that already has it raises no
        // focus event, and so no language request.
        view.Barcode->setFocus();
        // Overwrites the last request with 0, which is neither expected value, so the next check
        // can pass only through a new request.
        KeyboardLayout::activateLanguage(0);
        view.cod_n->setFocus();
        EXPECT_EQ(KeyboardLayout::requestedLanguage(), english ? 1033 : 1065);
        // Cleared again to show that typing makes its own request, apart from the one made on
        // focus.
        KeyboardLayout::activateLanguage(0);
        QTest::keyClicks(view.cod_n, QStringLiteral("5"));
        EXPECT_EQ(KeyboardLayout::requestedLanguage(), english ? 1033 : 1065);
        // Closing requests 1065 whatever flag 406 says; with the flag set this switches back from
        // 1033.
        f.FormClose();
        EXPECT_EQ(KeyboardLayout::requestedLanguage(), 1065);
        view.hide();
    }
}
