// The other-incomes window: an entry entered, edited into a person's, refused when another module
// made it, deleted after its question; the list's filter from the codes grid; the window by keys.
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/values/SolarCalendar.h"
#include "treasury/expenses/Tdara1Form.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QTableView>
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "support/PdfText.h"
#include "support/MessageAnswers.h"
#include "core/ui/Pickers.h"
#include "core/db/AccountServices.h"
#include "reports/frmSelectPrint.h"
#include "treasury/expenses/list_da.h"

#include <QHeaderView>
#include <QTest>
#include <QMenu>

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the window's logic object w directly, by setting its fields and calling its click
// handlers, and puts a Tdara1Form over it only where keys, titles or menus matter. SetUp empties
// the incomes, restarts their numbering and shows the window once. Rows that a test inserts by SQL
// afterwards are seen by w only after another FormShow or once a view over it is shown.
class IncomeWindowTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int flag : {41, 42, 43, 569, 217})
            allow(flag);
        // CurrentUser is global and outlives the test, so the value is kept here for TearDown to
        // put back.
        defCofferAccess = CurrentUser.DefCofferAccess;
        CurrentUser.DefCofferAccess = CurrentUser.Taf2coffer = CurrentUser.Taf2Person = false;
        sql("DELETE FROM l_dar WHERE code <> 0");
        sql("DELETE FROM dara");
        // With false as the last argument the next number drawn is 1 itself, not 2. The tests rely
        // on this when they name entries 1, 2 and 3 without reading the numbers back.
        sql("SELECT setval(pg_get_serial_sequence('dara', 'code'), 1, false)");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (3, 'خدمات', 0, 9002), (5, 'تعمير', 0, 9002)");
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .fname = "علي"}));
        // w is built with the fixture, before any of these rows exist, so the codes grid has to be
        // loaded here, after the inserts.
        w.FormShow();
    }
    void TearDown() override
    {
        CurrentUser.DefCofferAccess = defCofferAccess;
        AccountsTest::TearDown();
    }
    // The shown incomes' numbers in the list's order.
    QList<int> numbers() const
    {
        QList<int> out;
        for (int i : w.shownLines)
            out << w.lines[i].codedara;
        return out;
    }
    // Goes through setCodeRow, as moving in the codes grid does, so the list is filtered too. A
    // code that is not in the grid leaves the selection as it was.
    void selectCode(int code)
    {
        for (int i = 0; i < w.codes.size(); ++i)
            if (w.codes[i].code == code)
                w.setCodeRow(i);
    }
    Tdara1 w;
    bool defCofferAccess = false;
};

}

TEST_F(IncomeWindowTest, EnterEditRefuseAndDelete)
{
    // The chosen code starts the entry; code 0 is refused.
    selectCode(3);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_EQ(w.cod_h, "3");
    w.mab = QStringLiteral("2500");
    // The handler regroups the typed digits; assigning mab alone would leave "2500".
    w.mabChange();
    EXPECT_EQ(w.mab, "2,500");
    w.sharh = QStringLiteral("نصب");
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    ASSERT_NE(w.current(), nullptr);
    EXPECT_EQ(w.current()->codedara, 1);
    EXPECT_EQ(w.footerSum, "2,500");
    // With code 0 selected the new entry starts with an empty code instead of "0". The 0 is then
    // typed in, and the save is what refuses it: the single expected message shows that opening
    // the panel raised none. The panel stays open after the refusal and is closed by BitBtn6Click.
    selectCode(0);
    {
        MessageAnswers a({1});
        w.BitBtn1Click();
        EXPECT_EQ(w.cod_h, QString());
        w.cod_h = QStringLiteral("0");
        w.mab = QStringLiteral("5");
        w.BitBtn5Click();
        EXPECT_EQ(a.texts(), shown({QStringLiteral("در كد ( كليه درآمدها ) نميتوان درآمدي ثبت كرد")}));
        w.BitBtn6Click();
    }
    // Edited into a person's entry of another code.
    ASSERT_TRUE(w.locate(1));
    w.BitBtn2Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_EQ(w.payerKind, 0);
    w.ch2Click();
    w.cod_n = QStringLiteral("40");
    w.cod_h = QStringLiteral("5");
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    // The saved entry 1 has two rows in kol: its income code 5 under 'e' and person 40 under 'm'.
    // No row of the former code 3 is left, so the edit replaced the postings and did not add to
    // them. In PostgreSQL false sorts before true, so noa <> 'e' puts the 'e' row first.
    EXPECT_EQ(rowsOf("SELECT codkol, noa, cod_n FROM kol WHERE va = 'e' AND n_sanad = 1 ORDER BY noa <> 'e'"),
              (QList<QVariantList>{{5, "e", 0}, {40, "m", 0}}));
    EXPECT_EQ(w.current()->sharh_b, QStringLiteral("تعمير"));
    // Review shows the person; the save is disabled.
    w.SpeedButton1Click();
    EXPECT_EQ(w.cod_n, "40");
    EXPECT_EQ(w.n_dar, QStringLiteral("علي رضايي"));
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn5")));
    w.BitBtn6Click();
    // Sales invoice 25's entry is refused with its number.
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'فاکتور', 100, 25, 'f', 0)");
    w.FormShow();
    ASSERT_TRUE(w.locate(2));
    {
        MessageAnswers a({1});
        w.BitBtn2Click();
        EXPECT_EQ(a.texts(), shown({QStringLiteral("اين سند از طريق فاكتور فروش شماره 25 ثبت شده است براي اصلاح آن به فاكتور مربوطه مراجعه شود")}));
        EXPECT_FALSE(w.panelShown);
    }
    // The codes grid narrows the list; code 0 shows every entry again.
    selectCode(3);
    EXPECT_EQ(w.footerCount, "1");
    selectCode(0);
    EXPECT_EQ(w.footerCount, "2");
    // The entry made here asks; "خير" keeps it.
    ASSERT_TRUE(w.locate(1));
    {
        MessageAnswers a({2});
        w.BitBtn3Click();
    }
    EXPECT_EQ(w.footerCount, "2");
    {
        // Answer 1 confirms the question that answer 2 declined. The entry goes together with both
        // of its kol rows, while the invoice's entry stays in the list.
        MessageAnswers a({1});
        w.BitBtn3Click();
        EXPECT_EQ(a.texts(), shown({IncomeEntry::kDeleteQuestion}));
    }
    EXPECT_EQ(w.footerCount, "1");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'e'").toInt(), 0);
}

TEST_F(IncomeWindowTest, TheWindowByKeys)
{
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/02', 5, 'تعمير', 40000, 0, 'd', 0)");
    // The rows were inserted after SetUp had shown the window, and no FormShow is called here: the
    // two grid rows expected below show that opening the view loads the list. The view works on w
    // by reference and is destroyed before it.
    Tdara1Form view(w);
    view.show();
    // Key presses go to the active window, so the view has to be activated before the first one.
    activate(view);
    ASSERT_EQ(view.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(view.DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("(1,250,000)"));
    // A negative amount is marked twice, by parentheses in its text and by red, which the model
    // hands out through the foreground role.
    EXPECT_EQ(view.DBGrid1->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_list.png"));
    press(Qt::Key_F2);
    ASSERT_TRUE(w.panelShown);
    EXPECT_TRUE(view.named(QStringLiteral("Panel5"))->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_editor.png"));
    // Escape closes one level at a time: first the open entry panel, with the window still up,
    // then the window itself.
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.panelShown);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(IncomeWindowTest, TheVoucherAndTheListPrintToPdf)
{
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/02', 5, 'تعمير موتور', 40000, 0, 'd', 0)");
    w.FormShow();
    // The previews open modal dialogs, which would wait for a user; the hook answers each with 0
    // so that the calls return. The guard against unexpected dialogs is installed again once the
    // hook is cleared.
    setModalHook([](QDialog &) { return 0; });
    w.previewList();
    w.previewVoucher();
    clearModalHook();
    installUnexpectedModalGuard();
    // The report pointers are borrowed from w and are read after both previews have run. The list
    // is checked for words of both entries, the voucher for those of the second one.
    const struct {
        report::Report *r;
        const char *file;
        QStringList expected;
    } prints[] = {
        {w.daramd_frx.get(), "/income_list_143.pdf", {"خدمات", "تعمير موتور", "40,000", "برگشت"}},
        {w.sanad_darmad.get(), "/income_voucher_144.pdf", {"تعمير موتور", "40,000", "امضا دريافت کننده"}},
    };
    for (const auto &p : prints) {
        SCOPED_TRACE(p.file);
        ASSERT_NE(p.r, nullptr);
        const QString text = printedText(*p.r, QStringLiteral(KD_ARTIFACTS) + QString::fromLatin1(p.file));
        ASSERT_FALSE(text.isEmpty());
        for (const QString &e : p.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(IncomeWindowTest, TitleClicksSortTheListAndFiltersKeepTheOrder)
{
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/03', 5, 'تعمير', 900000, 0, 'd', 0), ('1403/02/05', 3, 'اجاره', 40000, 0, 'd', 0)");
    w.FormShow();
    // Unsorted, the list follows the entry numbers.
    ASSERT_EQ(numbers(), (QList<int>{1, 2, 3}));
    // Each column: descending, ascending, then the query's order; the amount by its value, not its text.
    const struct {
        int column;
        QList<int> descending, ascending;
    } cases[] = {{IncomeLines::ColMabShow, {2, 3, 1}, {1, 3, 2}},
                 {IncomeLines::ColDate1, {3, 2, 1}, {1, 2, 3}},
                 {IncomeLines::ColSharhd, {2, 1, 3}, {3, 1, 2}},
                 {IncomeLines::ColCodedara, {3, 2, 1}, {1, 2, 3}}};
    // The third click clears the sort and empties sort.order(), so each column starts from the
    // unsorted list. Stopping after two clicks would carry one column's state into the next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        w.DBGrid1TitleClick(c.column);
        EXPECT_EQ(numbers(), c.descending);
        EXPECT_EQ(w.sort.order(), Qt::DescendingOrder);
        w.DBGrid1TitleClick(c.column);
        EXPECT_EQ(numbers(), c.ascending);
        w.DBGrid1TitleClick(c.column);
        EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
        EXPECT_FALSE(w.sort.order());
    }
    // A filter keeps the order.
    w.DBGrid1TitleClick(IncomeLines::ColMabShow);
    selectCode(3);
    EXPECT_EQ(numbers(), (QList<int>{3, 1}));
    selectCode(0);
    EXPECT_EQ(numbers(), (QList<int>{2, 3, 1}));

    // The view: a click on a title sorts and marks it.
    Tdara1Form view(w);
    view.show();
    QHeaderView *titles = view.DBGrid1->horizontalHeader();
    // Emitting the signal tests the view's connection without depending on where the title is
    // drawn. The date replaces the amount as the sort key and starts descending again.
    emit titles->sectionClicked(IncomeLines::ColDate1);
    EXPECT_EQ(numbers(), (QList<int>{3, 2, 1}));
    EXPECT_TRUE(titles->isSortIndicatorShown());
    EXPECT_EQ(titles->sortIndicatorSection(), int(IncomeLines::ColDate1));
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(view.DBGrid1->model()->index(0, IncomeLines::ColSharhd).data().toString(), QStringLiteral("اجاره"));
}

// Several keys: a date, then the amount among the incomes of one date; by the grid's titles with
// Ctrl held, and put back from the grid's keys.
TEST_F(IncomeWindowTest, TitlesSortTheListBySeveralColumns)
{
    // Entries 2 and 4 share the date 1403/02/03, with 900000 and 5000, so only the second key can
    // decide their order. Entry 4 is also dated before entry 3, which tells the unsorted order by
    // number apart from an order by date.
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/03', 5, 'تعمير', 900000, 0, 'd', 0), ('1403/02/05', 3, 'اجاره', 40000, 0, 'd', 0), ('1403/02/03', 3, 'آب', 5000, 0, 'd', 0)");
    w.FormShow();
    const Qt::SortOrder asc = Qt::AscendingOrder, desc = Qt::DescendingOrder;
    w.sortBy({{IncomeLines::ColDate1, asc}, {IncomeLines::ColMabShow, desc}});
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 4, 3}));
    w.sortBy({{IncomeLines::ColDate1, asc}, {IncomeLines::ColMabShow, asc}});
    EXPECT_EQ(numbers(), (QList<int>{1, 4, 2, 3}));
    w.sortBy({});
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 4}));

    Tdara1Form view(w);
    view.show();
    QHeaderView *titles = view.DBGrid1->horizontalHeader();
    // A real mouse click needs a point inside the title, so the column is scrolled into view first
    // and its position is read afterwards. The click goes to the header's viewport, the widget
    // that receives mouse events in a Qt item view.
    const auto click = [&](int column, Qt::KeyboardModifiers mods) {
        view.DBGrid1->scrollTo(view.DBGrid1->model()->index(0, column));
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, mods, at);
    };
    click(IncomeLines::ColDate1, Qt::NoModifier);
    // Ctrl adds the amount behind the date; a plain click would make it the only key.
    click(IncomeLines::ColMabShow, Qt::ControlModifier);
    // Dates descending, then the amounts of one date descending.
    EXPECT_EQ(numbers(), (QList<int>{3, 2, 4, 1}));
    EXPECT_EQ(sortKeysOf(*view.DBGrid1), (QList<TSortKey>{{IncomeLines::ColDate1, desc}, {IncomeLines::ColMabShow, desc}}));
    // The header can mark one column only, and that is the first key; the full list of keys has to
    // be read with sortKeysOf.
    EXPECT_EQ(titles->sortIndicatorSection(), int(IncomeLines::ColDate1));
    EXPECT_EQ(view.DBGrid1->model()->index(1, IncomeLines::ColSharhd).data().toString(), QStringLiteral("تعمير"));
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_list_two_keys.png")));
    // A stored layout's keys put on the grid.
    setSortKeys(*view.DBGrid1, {{IncomeLines::ColMabShow, asc}});
    // Keys set on the grid reach the window's own list. The order also proves a comparison by
    // value: 5000 (entry 4) comes before 40000 (entry 3), while as text "40,000" would come before
    // "5,000".
    EXPECT_EQ(numbers(), (QList<int>{1, 4, 3, 2}));
}

TEST_F(IncomeWindowTest, TheEntrysPickersFillTheirFieldsThroughTheirChecks)
{
    // The flag and the cash box accounts are in place before FormShow, so the window is shown with
    // detail-2 accounts for cash boxes in use.
    CurrentUser.Taf2coffer = true;
    ASSERT_TRUE(add(Taf{.code = 61, .sharh = "صندوق", .como = 0, .va = 7}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 103, .cotaf2 = 10, .sharh = "صندوق اصلي", .codtaf = 61}));
    w.FormShow();
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    // The pickers' buttons work while the panel shows, each beside its own field.
    for (const char *name : {"l_h", "Coffer_btn", "l_n"})
        EXPECT_TRUE(w.enabled(QString::fromLatin1(name))) << name;
    // Enabled and shown are separate states: l_n is enabled above although it stays hidden until
    // the payer is a person.
    EXPECT_TRUE(w.shown(QStringLiteral("Coffer_btn")));
    EXPECT_FALSE(w.shown(QStringLiteral("l_n")));

    // The income code through the income list as caller 2: its choice passes the code's own check.
    int lists = 0;
    // The callback stands in for opening a sub-window and receives the object that would have been
    // shown. The class name is checked first because the static_cast below relies on it; returning
    // true reports a choice made, false leaves other windows unanswered.
    w.answerSubs([&](const QString &className, QObject &sub) {
        if (className != QLatin1String("Tlist_da"))
            return false;
        ++lists;
        auto &list = static_cast<Tlist_da &>(sub);
        EXPECT_EQ(list.show_test, 2);
        // The list has to load its codes before one can be selected.
        list.FormShow();
        list.selectCode(5);
        EXPECT_TRUE(list.BitBtn4Click());
        return true;
    });
    w.cod_hPick();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(w.cod_h, "5");
    EXPECT_EQ(w.h_dar, "تعمير");
    EXPECT_EQ(w.focused, "cod_h");

    // The cash box.
    Pickers::registerPicker(PickKind::CofferDetail2,
                            [](const PickRequest &) { return PickedRow{.chosen = true, .code = QStringLiteral("10"), .name = {}}; });
    w.Coffer_btnClick();
    // The picker returns 10, the account's cotaf2, and the window finds from it the codetaf2 103
    // and the description. The picked row's name is left empty, so the label cannot come from the
    // picker.
    EXPECT_EQ(w.Coffer_edt, "10");
    EXPECT_EQ(w.CofferTaf2, 103);
    EXPECT_TRUE(w.Coffer_lbl.contains(QStringLiteral("صندوق اصلي"))) << w.Coffer_lbl.toStdString();

    // A person, then the next field.
    QString searched = QStringLiteral("-");
    Pickers::registerPicker(PickKind::Person, [&](const PickRequest &r) {
        searched = r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("40"), .name = QStringLiteral("علي رضايي")};
    });
    w.payerKind = 1;
    // Setting payerKind alone does not switch the fields; the click handler shows the person's
    // button and hides the cash box's.
    w.ch2Click();
    EXPECT_TRUE(w.shown(QStringLiteral("l_n")));
    EXPECT_FALSE(w.shown(QStringLiteral("Coffer_btn")));
    w.cod_nPick();
    EXPECT_EQ(searched, "");
    EXPECT_EQ(w.cod_n, "40");
    EXPECT_TRUE(w.n_dar.contains(QStringLiteral("رضايي"))) << w.n_dar.toStdString();
    EXPECT_FALSE(w.error);
    EXPECT_EQ(w.focused, "sharh");

    // Without detail-2 accounts in use the income's detail-2 list says so and opens nothing.
    {
        MessageAnswers answers({1});
        w.taf2dara_edtPick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(TAccountServices::detail2Refusal())});
    }
    w.BitBtn6Click();
    // TearDown restores DefCofferAccess only, so the flag this test turned on is turned off here.
    CurrentUser.Taf2coffer = false;
}

TEST_F(IncomeWindowTest, TheTemplateMenuOpensThePrintChoiceOnEachType)
{
    // An empty list drops neither menu.
    {
        // Two answers are queued, one for each button's message.
        MessageAnswers answers({1, 1});
        w.BitBtn4Click();
        w.BitBtn8Click();
        EXPECT_EQ(answers.texts(), QStringList(2, MessageAnswers::asShown(QStringLiteral("درآمدي ثبت نشده است"))));
        EXPECT_TRUE(w.droppedMenu.isEmpty());
    }
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/02', 5, 'تعمير موتور', 40000, 0, 'd', 0)");
    w.FormShow();
    // The name of the dropped menu is recorded in droppedMenu, which is cleared afterwards by the
    // test itself.
    w.BitBtn8Click();
    EXPECT_EQ(w.droppedMenu, "Reporter");
    w.droppedMenu.clear();
    QList<int> types;
    // Inside this test the name hides the shown() helper that the other tests use for expected
    // messages.
    QList<report::Report *> shown;
    w.answerSubs([&](const QString &className, QObject &sub) {
        if (className != QLatin1String("TfrmSelectPrint"))
            return false;
        auto &t = static_cast<TPrintTemplates &>(sub);
        types << t.type;
        shown << t.shown;
        return true;
    });
    w.templatesVoucher();
    w.templatesList();
    EXPECT_EQ(types, (QList<int>{144, 143}));
    ASSERT_EQ(shown.size(), 2);
    // The print choice is given the window's own report objects, not copies, so the pointers must
    // be equal. The voucher's templates were opened first, hence the order 144, 143.
    EXPECT_EQ(shown[0], w.sanad_darmad.get());
    EXPECT_EQ(shown[1], w.daramd_frx.get());

    // F7 drops the menu under "گزارش ساز F8"; F6 the preview menu.
    Tdara1Form view(w);
    view.show();
    activate(view);
    auto *templatesMenu = view.findChild<QMenu *>(QStringLiteral("Reporter"));
    ASSERT_NE(templatesMenu, nullptr);
    QStringList entries;
    for (QAction *a : templatesMenu->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"سند", "ليست"}));
    press(Qt::Key_F7);
    EXPECT_TRUE(templatesMenu->isVisible());
    // An open popup menu takes the keyboard, so it is hidden and the view activated again before
    // F6 is pressed.
    templatesMenu->hide();
    activate(view);
    press(Qt::Key_F6);
    EXPECT_TRUE(view.preview_pp->isVisible());
    view.preview_pp->hide();
    EXPECT_TRUE(view.named(QStringLiteral("BitBtn8"))->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_list_menus.png"));
}
