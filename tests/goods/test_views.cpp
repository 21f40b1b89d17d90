// The goods windows driven offscreen by keys.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "goods/TForm3Form.h"
#include "goods/TnkalaForm.h"
#include "goods/TvahedForm.h"
#include "core/ui/ModalHook.h"
#include "core/ui/GridSort.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// Each test builds the logic object first and then the window over it. The window works on that
// same object, so the object must outlive it, and results can be checked on either side: in the
// object's fields or in the widgets.
class Views : public GoodsTest {};
// Types any letters key by key (QTest's key clicks take Latin letters only).
void typeInto(QWidget *w, const QString &text)
{
    // Each event has key code 0 and carries only its text, which is what a line edit inserts.
    // sendEvent delivers at once, so the text is in place when the function returns. It goes by
    // QChar, which suits Persian letters, as each is a single unit.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}
void grab(QWidget &w, const char *name)
{
    // The pictures are for looking at; no check depends on them.
    w.grab().save(QStringLiteral(KD_ARTIFACTS "/%1.png").arg(QString::fromLatin1(name)));
}
// The goods record the list opened, a window of its own.
TnkalaForm *openedRecord()
{
    // Stays null when no record is open, so callers check it before use. With several open, the
    // last one found is returned.
    TnkalaForm *record = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TnkalaForm *>(w))
            record = r;
    return record;
}
}

TEST_F(Views, UnitsFormNewSaveByKeys)
{
    Tvahed c;
    c.vahed_show_test = 1;
    TvahedForm view(c);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // F2 has two meanings here: the first press opens the entry panel, the second saves and closes
    // it.
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_TRUE(view.Panel3->isVisible());
    typeInto(view.ngkala, "لیتر");
    grab(view, "goods-units-new");
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_FALSE(view.Panel3->isVisible());
    // The fixture's units are 1 to 3, so the new one gets code 4 and the grid grows to four rows.
    EXPECT_EQ(value("SELECT name FROM vahed WHERE code = 4").toString(), "لیتر");
    EXPECT_EQ(view.DBGrid1->rowCount(), 4);
    grab(view, "goods-units");
}

TEST_F(Views, GoodsRecordSavedWithF2FromTheListsNewButton)
{
    goods({.code = 1, .name = "چای سبز", .gcod = 1});
    TForm3 c;
    c.GoodsPickMode = 1;
    TForm3Form list(c);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    c.nserach = 1;
    typeInto(list.listbox, "چای");
    EXPECT_EQ(c.sql1.rowCount(), 1);
    grab(list, "goods-list");
    QTest::keyClick(&list, Qt::Key_F2);
    // c.record is set while the record window is open; it is checked again at the end, once the
    // window is gone.
    ASSERT_TRUE(c.record);
    TnkalaForm *record = openedRecord();
    ASSERT_NE(record, nullptr);
    QLineEdit *name = record->edits.value("name");
    // Emptied first, so that the name holds only what is typed next.
    name->clear();
    typeInto(name, "چای سیاه");
    // Column 0 is the quantity and column 1 the warehouse code: 2 pieces in warehouse 1.
    record->DBGridEh1->setItem(0, 0, new QTableWidgetItem("2"));
    record->DBGridEh1->setItem(0, 1, new QTableWidgetItem("1"));
    QLineEdit *geya = record->edits.value("geya");
    geya->clear();
    typeInto(geya, "1500");
    // Thousands are grouped while typing, so the field shows 1,500 although only digits were
    // typed.
    EXPECT_EQ(geya->text(), "1,500");
    grab(*record, "goods-record");
    QTest::keyClick(record, Qt::Key_F2);
    EXPECT_EQ(value("SELECT name FROM kala WHERE code = 2").toString(), "چای سیاه");
    // The opening stock's value is quantity times price, 2 x 1500 = 3000, and the text shows the
    // column's four decimals. The grouping comma must not reach the calculation.
    EXPECT_EQ(value("SELECT mabv::text FROM kardex_an WHERE codekala = 2").toString(), "3000.0000");
    // The closed record is removed by a deferred delete, which plain event processing in a test
    // doesn't carry out. It is delivered by hand here, so that c.record is empty and the list
    // enabled when they are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c.record);
    EXPECT_TRUE(c.listEnabled);
}

TEST_F(Views, EscapeCancelsAModalPick)
{
    goods({.code = 1, .name = "چای سبز", .gcod = 1});
    TForm3 c;
    c.GoodsPickMode = 11111;
    TForm3Form list(c);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::keyClick(&list, Qt::Key_Escape);
    // The caller reads the outcome from modalResult: 2 for a cancelled pick, 10 for a chosen row.
    EXPECT_EQ(list.modalResult, 2);
    EXPECT_FALSE(list.isVisible());
    // Shown again, Enter on the grid chooses with 10.
    list.show();
    list.DBGrid3->setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.modalResult, 10);
}

TEST_F(Views, PlusInTheBaseUnitPicksFromTheUnitsForm)
{
    Tnkala c;
    c.FormCreate();
    c.Edit4 = "1";
    c.FormShow();
    TnkalaForm view(c);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The hook is handed the dialog that the plus key opens and plays the user: it chooses unit 3
    // and returns the dialog's result.
    setModalHook([](QDialog &d) {
        auto *units = qobject_cast<TvahedForm *>(&d);
        EXPECT_NE(units, nullptr);
        // ASSERT_NE can't be used here, as it returns without a value and this lambda returns int.
        // The test therefore records the failure and leaves by hand before the pointer is used.
        if (!units)
            return 0;
        units->c.FormShow();
        units->c.selectCode(3);
        EXPECT_TRUE(units->c.BitBtn4Click());
        return 1;
    });
    QLineEdit *unit = view.edits.value("cod_v1");
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Plus);
    // Puts the guard back in place of the hook, so that a further dialog counts as unexpected.
    installUnexpectedModalGuard();
    EXPECT_EQ(c.cod_v1, "3");
    EXPECT_EQ(c.Label1, "بسته");
    // The plus only opens the pick; it must not stay in the field beside the chosen code.
    EXPECT_EQ(unit->text(), "3");
    EXPECT_FALSE(vahed);
}

TEST_F(Views, TitleClickSortsAndTheSortIsKeptOnClose)
{
    goods({.code = 1, .name = "ب", .gcod = 1});
    goods({.code = 2, .name = "الف", .gcod = 1});
    goods({.code = 3, .name = "پ", .gcod = 1});
    TForm3 c;
    c.GoodsPickMode = 0;
    TForm3Form list(c);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Puts the current row on goods 3, to follow it through both sorts.
    c.findcode(3);
    const int nameColumn = c.rows.column(QStringLiteral("name"));
    const int codeColumn = c.rows.column(QStringLiteral("code"));
    QHeaderView *header = list.DBGrid3->horizontalHeader();
    auto clickTitle = [&] {
        // The section's position is relative to the header's viewport, so the click goes there,
        // five pixels into the title.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(nameColumn) + 5, 5));
    };
    auto codes = [&] {
        QStringList out;
        for (int r = 0; r < c.sql1.rowCount(); ++r)
            out << c.sql1.data(c.sql1.index(r, codeColumn)).toString();
        return out.join(',');
    };
    clickTitle();
    // By name the order is الف, ب, پ, which are codes 2, 1, 3; the second click turns it round to
    // 3, 1, 2.
    EXPECT_EQ(codes(), "2,1,3");
    // The current row follows the goods item and not the row number: goods 3 is last after the
    // first sort and in row 0 after the second.
    EXPECT_EQ(c.sql1.data(c.sql1.index(c.current, codeColumn)).toInt(), 3);
    clickTitle();
    EXPECT_EQ(codes(), "3,1,2");
    EXPECT_EQ(c.current, 0);
    // Closing the list is what writes the sort to setting 18, so the setting is read only after
    // this key.
    QTest::keyClick(&list, Qt::Key_Escape);
    // The name is the grid's column 2; the second click sorted descending.
    EXPECT_EQ(value("SELECT name FROM setting WHERE code = 18").toString(), "2;2");
}

TEST_F(Views, BarcodesTypedIntoTheRecordAndRemoved)
{
    ASSERT_TRUE(add(Person{.code = 7, .name = "احمدی", .fname = "علی", .gcod = 1}));
    Tnkala c;
    c.FormCreate();
    c.Edit4 = "1";
    c.FormShow();
    TnkalaForm view(c);
    view.resize(900, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    // The owner's name is looked up when the focus leaves the code field, so the window has to be
    // active before the focus is moved about.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.BarcodeCode->setFocus();
    QTest::keyClicks(view.BarcodeCode, "7x");
    // The code field takes digits only, so the x is dropped.
    EXPECT_EQ(view.BarcodeCode->text(), "7");
    view.barCod->setFocus();
    // This field shows the name before the fname, the other way round from the owner's label on
    // the details page.
    EXPECT_EQ(view.n_dar->text(), "احمدی علی");
    QTest::keyClicks(view.barCod, "6260001");
    QTest::keyClick(view.barCod, Qt::Key_Return);
    QTest::keyClicks(view.barCod, "6260002");
    QTest::keyClick(view.barCod, Qt::Key_Return);
    ASSERT_EQ(view.DBG_BArCod->rowCount(), 2);
    // The two cells are joined for one comparison: barcode 6260001 and owner 7 give 62600017.
    EXPECT_EQ(view.DBG_BArCod->item(0, 0)->text() + view.DBG_BArCod->item(0, 1)->text(), "62600017");
    // The owner code is used up by the first barcode; the second was entered without one, so its
    // owner cell is empty.
    EXPECT_EQ(view.DBG_BArCod->item(1, 1)->text(), "");
    EXPECT_EQ(view.barCod->text(), "");
    grab(view, "goods-record-barcodes");
    // Sorted descending by its title, the first row shown is the second barcode: it is the one removed.
    QTest::keyClicks(view.barCod, "6260003");
    QTest::keyClick(view.barCod, Qt::Key_Return);
    // Shown descending, the rows are now 6260003, 6260002, 6260001, while they were entered in the
    // opposite order.
    setSortKeys(*view.DBG_BArCod, {{0, Qt::DescendingOrder}});
    ASSERT_EQ(view.DBG_BArCod->item(0, 0)->text(), "6260003");
    // Row 1 as shown is 6260002, so 6260003 and 6260001 must be left.
    view.DBG_BArCod->setCurrentCell(1, 0);
    view.Sp_Del->click();
    ASSERT_EQ(view.DBG_BArCod->rowCount(), 2);
    EXPECT_EQ(view.DBG_BArCod->item(0, 0)->text(), "6260003");
    EXPECT_EQ(view.DBG_BArCod->item(1, 0)->text(), "6260001");
    // This delete tells the shown order from the entered one. Row 1 is 6260001 as shown, but
    // counted in the order of entry it would be 6260003. The barcode under the cursor must go, so
    // 6260003 stays.
    view.DBG_BArCod->setCurrentCell(1, 0);
    view.Sp_Del->click();
    ASSERT_EQ(view.DBG_BArCod->rowCount(), 1);
    EXPECT_EQ(view.DBG_BArCod->item(0, 0)->text(), "6260003");
}

TEST_F(Views, PictureChosenAndItsDisplayCleared)
{
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::red);
    const QString picture = QStringLiteral(KD_ARTIFACTS "/goods_record_picture.png");
    ASSERT_TRUE(pixmap.save(picture));
    Tnkala c;
    c.FormCreate();
    c.Edit4 = "1";
    c.FormShow();
    TnkalaForm view(c);
    view.show();
    setModalHook([&](QDialog &d) {
        // The cast to a reference throws if another kind of dialog comes up, so the test can't go
        // on with the wrong one.
        dynamic_cast<QFileDialog &>(d).selectFile(picture);
        return int(QDialog::Accepted);
    });
    view.SpeedButton1->click();
    clearModalHook();
    EXPECT_EQ(c.Path, picture);
    EXPECT_FALSE(view.Image1->pixmap().isNull());
    // "حذف" clears the display only.
    view.SpeedButton2->click();
    EXPECT_TRUE(view.Image1->pixmap().isNull());
    // The path outlives the cleared display, so code that reads c.Path still gets the chosen file.
    EXPECT_EQ(c.Path, picture);
}

TEST_F(Views, KeptSortIsPutBackOnTheFirstShowAndCtrlSOnlyInTheGoodsList)
{
    goods({.code = 1, .name = "ب", .gcod = 1});
    goods({.code = 2, .name = "الف", .gcod = 1});
    goods({.code = 3, .name = "پ", .gcod = 1});
    const struct {
        const char *kept;
        // The kept text is the column, a semicolon and the direction, 1 for ascending and 2 for
        // descending. A column that is no number (x) or lies beyond the grid (99) leaves the goods
        // in code order.
        const char *codes;
    } cases[] = {{"2;2", "3,1,2"}, {"2;1", "2,1,3"}, {"x;1", "1,2,3"}, {"99;1", "1,2,3"}};
    for (const auto &k : cases) {
        // Written before the list is built, since the sort is taken up on the first show. Each
        // round therefore also needs a new TForm3 and a new window.
        setting(18, QString::fromLatin1(k.kept));
        TForm3 c;
        c.GoodsPickMode = 0;
        TForm3Form list(c);
        list.show();
        const int codeColumn = c.rows.column(QStringLiteral("code"));
        QStringList codes;
        for (int r = 0; r < c.sql1.rowCount(); ++r)
            codes << c.sql1.data(c.sql1.index(r, codeColumn)).toString();
        EXPECT_EQ(codes.join(','), QString::fromLatin1(k.codes)) << k.kept;
        // Outside the goods list itself Ctrl+S opens nothing (an unexpected dialog fails the test).
        QTest::keyClick(list.DBGrid3, Qt::Key_S, Qt::ControlModifier);
        list.hide();
    }
    TForm3 c;
    c.GoodsPickMode = 1;
    TForm3Form list(c);
    list.show();
    QString opened;
    setModalHook([&](QDialog &d) {
        // Only the dialog's name is noted; returning 0 ends it without accepting anything.
        opened = d.objectName();
        return 0;
    });
    QTest::keyClick(list.DBGrid3, Qt::Key_S, Qt::ControlModifier);
    clearModalHook();
    EXPECT_EQ(opened, "F_Set_Form");
}

TEST_F(Views, ScrapGoodsOwnerAndColourShowTheirNamesOrAreRefused)
{
    ASSERT_TRUE(add(Person{.code = 7, .name = "احمدی", .fname = "علی", .gcod = 1}));
    sql("INSERT INTO rang_kala (id, name) VALUES (4, 'قرمز')");   // one colour, as the colour list stores it
    goods({.code = 2, .name = "پیچ", .gcod = 1});
    // Both settings are in place before FormCreate and FormShow, so the record opens with the
    // fields they govern.
    setting(372, "1");
    setting(576, "1");
    Tnkala c;
    c.FormCreate();
    c.Edit4 = "1";
    c.FormShow();
    TnkalaForm view(c);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    c.page = 1;   // the details page holds them
    // The window refreshes from the object on this signal; setting page alone would not turn the
    // page on screen.
    emit c.changed();
    const struct {
        // Each field takes a code and shows the name behind it: goods for amper_edt, a person for
        // bar_edt, a colour for rang_edt. An unknown code gives a message, but colour 0 means no
        // colour, so it gives neither a name nor a message.
        const char *edit, *typed, *name, *message;
    } cases[] = {{"amper_edt", "2", "پیچ", nullptr},
                 {"amper_edt", "99", "", "كالايي با اين كد وجود ندارد"},
                 {"bar_edt", "7", "علی احمدی", nullptr},
                 {"bar_edt", "8", "", "شخصي با اين كد وجود ندارد"},
                 {"rang_edt", "4", "قرمز", nullptr},
                 {"rang_edt", "5", "", "رنگي با اين كد وجود ندارد"},
                 {"rang_edt", "0", "", nullptr}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.edit) + " " + k.typed);
        QLineEdit *e = view.edits[QLatin1String(k.edit)];
        ASSERT_TRUE(e->isVisibleTo(&view));
        // Where no message is expected the list of answers is empty, so there is none ready for a
        // message that comes up after all.
        MessageAnswers answers(k.message ? QList<int>{1} : QList<int>{});
        e->setFocus();
        e->setText(QString::fromLatin1(k.typed));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(view.namedLabels.value(e).first->text(), QString::fromUtf8(k.name));
        if (k.message) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(k.message))});
            // A refused code is also taken out of the field, so it can't be saved with the record.
            EXPECT_TRUE(e->text().isEmpty());
        }
    }
    // Without setting 576 the owner is not offered.
    setting(576, "0");
    c.FormShow();
    // The details page is turned to again, so that the owner field is hidden because of the
    // setting and not because another page is showing.
    c.page = 1;
    emit c.changed();
    EXPECT_FALSE(view.edits[QStringLiteral("bar_edt")]->isVisibleTo(&view));
}

// A save refused for want of a name puts the focus in the name; once typed, Enter goes on to the
// next field instead of being pulled back to the name by the record's next refresh.
TEST_F(Views, EnterLeavesTheNameARefusedSaveFocused)
{
    MessageAnswers answers({1});
    TForm3 c;
    TForm3Form list(c);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(c.record);
    TnkalaForm *record = openedRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(record));
    // Saves with the name still empty. The single answer above closes the refusal.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QLineEdit *name = record->edits.value("name");
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClicks(name, "daftar");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_NE(QApplication::focusWidget(), name);
    // The focus must have moved to another field of the same record, not back to the list.
    EXPECT_EQ(QApplication::focusWidget()->window(), record);
    EXPECT_EQ(name->text(), "daftar");
    record->close();
}

// Over the goods list shown modally (as the ribbon shows it), the new record is a child window of
// the list, which disables itself while the record is open: the record keeps its code field
// focused, and the code, the name and the opening stock go in by keys.
TEST_F(Views, ANewRecordOverTheModalListKeepsItsFocusedField)
{
    TForm3 c;
    TForm3Form list(c);
    list.setWindowModality(Qt::ApplicationModal);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    TnkalaForm *record = nullptr;
    // Searching the list's own children, and not the top-level windows, also shows that the record
    // belongs to the list.
    for (QWidget *w : list.findChildren<QWidget *>())
        if (auto *r = qobject_cast<TnkalaForm *>(w))
            record = r;
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(record));
    // Qt passes a parent's disabled state on to its child widgets but not to child windows, which
    // is why the record can still take keys.
    EXPECT_FALSE(list.isEnabled());
    // The field the window gives the keys to once the window manager activates it. Tab leaves it
    // for the name (under a window manager the record's opening request was still pending when
    // the code was left, and the keys came back to the code), Shift+Tab goes back.
    ASSERT_EQ(record->focusWidget(), record->edits.value("Edit4"));
    QTest::keyClick(record->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(record->focusWidget(), record->edits.value("name"));
    QTest::keyClick(record->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(record->focusWidget(), record->edits.value("Edit4"));
    // Selects the code already in the field, so that the 7 replaces it and isn't added to it.
    QTest::keyClick(record->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(record->focusWidget(), "7");
    QTest::keyClick(record->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(record->focusWidget(), record->edits.value("name"));
    typeInto(record->focusWidget(), "دفتر");
    QTest::keyClick(record->focusWidget(), Qt::Key_F2);
    EXPECT_EQ(value("SELECT name FROM kala WHERE code = 7").toString(), "دفتر");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isEnabled());
}


// The opening stock's grid by keys: a typed warehouse code shows the warehouse's name at once and
// a new row opens below; a second warehouse goes into it, and both rows are saved.
TEST_F(Views, OpeningStockRowsShowTheWarehouseAsTyped)
{
    TForm3 c;
    TForm3Form list(c);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QTest::keyClick(&list, Qt::Key_F2);
    TnkalaForm *record = openedRecord();
    ASSERT_NE(record, nullptr);
    QTableWidget *grid = record->DBGridEh1;
    grid->setFocus();
    const auto typeCell = [&](int row, int column, const QString &text) {
        grid->setCurrentCell(row, column);
        // The first character goes to the grid and opens the cell's editor, which then has the
        // focus and gets the rest; Return ends the edit. For a single character such as "5" the
        // rest is empty and only the Return follows.
        typeInto(grid, text.left(1));
        typeInto(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    typeCell(0, 0, "5");
    typeCell(0, 1, "1");
    ASSERT_TRUE(grid->item(0, 2));
    EXPECT_EQ(grid->item(0, 2)->text(), "انبار مرکزی");
    ASSERT_EQ(grid->rowCount(), 2);
    typeCell(1, 0, "3");
    // A Persian digit is accepted as the warehouse code: it finds the second warehouse and is
    // saved as 2.
    typeCell(1, 1, "۲");
    ASSERT_TRUE(grid->item(1, 2));
    EXPECT_EQ(grid->item(1, 2)->text(), "انبار دوم");
    EXPECT_EQ(grid->rowCount(), 3);
    typeInto(record->edits.value("name"), "دفتر");
    record->edits.value("geya")->clear();
    typeInto(record->edits.value("geya"), "1000");
    QTest::keyClick(record, Qt::Key_F2);
    // Three rows are showing but only two are saved, as the empty last row is left out. Each is
    // written as quantity@warehouse: 5@1 and 3@2.
    EXPECT_EQ(value("SELECT string_agg(megv || '@' || codanbar, ' ' ORDER BY codanbar) FROM kardex_an WHERE va = 'v'").toString(), "5@1 3@2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

