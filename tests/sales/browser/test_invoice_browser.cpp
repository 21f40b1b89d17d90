// The sales invoice browser over saved invoices: searches by each column, series bound to a user,
// goods-exit kind, the dispatch note's restriction, pages, positioning, sorting and the totals.
#include "../InvoiceFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/FooterWorkers.h"
#include "core/db/Session.h"
#include "sales/invoice/browser/Tser_facForm.h"
#include "sales/invoice/browser/ser_fac.h"
#include "core/db/Connections.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "support/WidgetInput.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QSignalSpy>
#include <QLineEdit>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace kdtest {
namespace {

// Runs the sales invoice browser Tser_fac, and in two tests its window Tser_facForm, against a
// database seeded with five invoices of two buyers. A test sets the public fields of a browser,
// calls the event handlers a user would trigger, and then reads the loaded rows and the footer
// texts back. Rows come in pages, so the helper that lists numbers first fetches to the end, while
// the totals come from a worker started by the second timer tick and arrive through a signal.
// Settings, flags and the fields of CurrentUser are read from outside the browser, so tests set
// them before FormShow.
class InvoiceBrowser : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here or the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Clears the code first, so that a row left under 901 cannot stand beside the one inserted
        // next.
        sql("DELETE FROM taf2 WHERE codetaf2 = 901");
        sql("INSERT INTO taf2 (codetaf2, cotaf2, sharh) VALUES (901, 901, 'شعبه شمال')");
        person(5, QStringLiteral("رضايي"));
        person(6, QStringLiteral("احمدي"), 1, {{"fname", QStringLiteral("مریم")}});
        // number, buyer, date, tava, gross, discount, exit kind, second number, buyer's detail-2
        invoiceRow(101, 5, "1403/01/10", "O'Brien 50%", "1000", "100", 1, 7, 0);
        // The one invoice with detail-2 code 901, which is why the search for شمال in the buyer
        // column finds 102 and not the other invoice of buyer 6.
        invoiceRow(102, 6, "1403/02/11", "فروشگاه", "2500", "0", 2, 8, 901);
        // Numbers such as 123000045 carry their series in the leading digits; the two that start
        // with 123 are the whole of that series in the restriction test.
        invoiceRow(123000045, 5, "1403/03/12", "سري", "300", "0", 1, 0, 0);
        invoiceRow(123000046, 6, "1403/03/13", "سري", "400", "50", 0, 0, 0);
        invoiceRow(456000001, 5, "1403/04/01", "ديگر", "700", "0", 0, 0, 0);
        // A stock movement of kind s for 102 marks that invoice as already out of stock. Only the
        // list opened for the dispatch note looks different because of it.
        sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megs, date1) VALUES ('s', 102, 1, 1, 1, '1403/02/11')");
        // Starts with the series setting off; the restriction test turns it on for itself.
        setSetting(473, "0");
        // With this flag on the amount footers are in use, and totals() compares them; two tests
        // turn it off to see them hidden.
        setFlag(716, true);
    }
    // Inserts one invoice. The net amount is not passed in: the statement computes it as gross
    // minus discount, so 1000 and 100 store 900.
    void invoiceRow(int n, int buyer, const char *date, const char *tava, const char *gross, const char *discount, int exit,
                    int second, int detail2)
    {
        // Gross and discount are bound twice, once for their own columns and once for the
        // subtraction. They arrive as text, so the casts to numeric are what make the arithmetic
        // possible.
        sql("INSERT INTO fact (numfact, codename, date1, tava, mabkol, takh, par, kalaexit, numfact2, khtaf2, sharh, countprn, "
            "timesabt) VALUES (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric - ?::numeric, ?, ?, ?, ?, 0, '10:00:00')",
            {n, buyer, QString::fromUtf8(date), QString::fromUtf8(tava), gross, discount, gross, discount, exit, second,
             detail2, QStringLiteral("شرح %1").arg(n)});
    }
    // The listed numbers, in the list's order, and the totals after the second tick.
    QString listed(Tser_fac &b)
    {
        // Pages are fetched until none is left, so the result does not depend on the page size.
        // Only later pages are read; rows before the first loaded one are not.
        QStringList n;
        while (b.rows.canFetchMore({}))
            b.rows.fetchMore({});
        for (int i = 0; i < b.rows.rowCount(); ++i)
            n << b.rows.value(i, QStringLiteral("numfact")).toString();
        return n.join(',');
    }
    // Gives count, gross, discount and net joined by slashes, for example 2/700/50/650. It expects
    // a browser whose timer has not ticked since its list last changed, because the first tick
    // must still leave the count at 0.
    QString totals(Tser_fac &b)
    {
        b.Timer1Timer();
        EXPECT_EQ(b.footCount, "0");   // nothing before the second tick
        // The spy is connected before the tick that starts the worker, so the signal cannot be
        // missed.
        QSignalSpy shown(&b, &Tser_fac::totalsShown);
        b.Timer1Timer();
        EXPECT_TRUE(b.computing);
        EXPECT_EQ(b.footCount, "0");   // counted on the worker, not here
        // Waiting runs the event loop, which lets the worker's result reach the browser; the
        // footers hold the new figures only after this.
        EXPECT_TRUE(shown.wait(10000));
        return QStringList{b.footCount, b.footMabkol, b.footTakh, b.footPar}.join('/');
    }
};

TEST_F(InvoiceBrowser, SearchesByEachColumnLiterally)
{
    // One search: the index in the column combo, the text typed, the numbers expected in list
    // order and the totals in the form totals() gives. With nothing typed the gross is 1000 + 2500
    // + 300 + 400 + 700 = 4,900, and the discounts 100 + 50 leave 4,750 net.
    struct Case {
        const char *name;
        int column;
        QString text;
        const char *numbers, *totals;
    } cases[] = {
        {"nothing typed", 0, QString(), "101,102,123000045,123000046,456000001", "5/4,900/150/4,750"},
        {"number", 0, QStringLiteral("102"), "102", "1/2,500/0/2,500"},
        {"date", 1, QStringLiteral("/03/"), "123000045,123000046", "2/700/50/650"},
        {"first name", 2, QStringLiteral("مریم"), "102,123000046", "2/2,900/50/2,850"},
        {"last name with the buyer's detail-2", 3, QStringLiteral("شمال"), "102", "1/2,500/0/2,500"},
        {"by, a quote and a percent sign", 4, QStringLiteral("O'Brien 50%"), "101", "1/1,000/100/900"},
        {"a percent sign is no pattern", 4, QStringLiteral("%"), "101", "1/1,000/100/900"},
        {"gross", 5, QStringLiteral("700"), "456000001", "1/700/0/700"},
        {"second number", 6, QStringLiteral("8"), "102", "1/2,500/0/2,500"},
    };
    // Each case gets a new browser, so no column, text or timer state carries over from the one
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tser_fac b;
        b.FormShow();
        b.ComboBox1 = c.column;
        // The column is changed before the text, since the text is judged by the chosen column:
        // letters are taken for a name and refused for a number.
        b.ComboBox1Change();
        // The first case types nothing and so checks the unfiltered list.
        if (!c.text.isEmpty())
            EXPECT_TRUE(b.sernChange(c.text));
        EXPECT_EQ(listed(b), c.numbers);
        EXPECT_EQ(totals(b), c.totals);
    }
    // A letter in a numeric search is refused and changes nothing.
    Tser_fac b;
    b.FormShow();
    // No column is chosen here, so this rests on a new browser starting with a numeric search.
    EXPECT_TRUE(b.sernChange(QStringLiteral("10")));
    EXPECT_FALSE(b.sernChange(QStringLiteral("10a")));
    EXPECT_EQ(b.sern, "10");
}

TEST_F(InvoiceBrowser, SeriesGoodsExitAndDispatchRestrictions)
{
    // On for the two series blocks and off again before the dispatch block, whose expected list
    // includes numbers outside series 123.
    setSetting(473, "1");
    sql("DELETE FROM tbl_master");
    // A user's seri holds the id of such a row, not its number: the value 1 set below leads to
    // series 123.
    sql("INSERT INTO tbl_master (id, kind, number) VALUES (1, 2, '123'), (2, 2, '456')");
    {
        // A user bound to series 123 sees that series only and cannot change it.
        sql("UPDATE userk SET seri = 1 WHERE codeuser = ?", {CurrentUser.Code});
        Tser_fac b;
        // The user's row is changed before this call, because the expected box state and list are
        // checked right after it.
        b.FormShow();
        EXPECT_TRUE(b.seriChecked);
        EXPECT_FALSE(b.enabled(QStringLiteral("seriChecked")));
        EXPECT_FALSE(b.enabled(QStringLiteral("seri_cmb")));
        EXPECT_EQ(listed(b), "123000045,123000046");
        EXPECT_EQ(totals(b), "2/700/50/650");
        // Unbinds the user, otherwise the next block's browser would open locked to the series and
        // could not test a free choice.
        sql("UPDATE userk SET seri = NULL WHERE codeuser = ?", {CurrentUser.Code});
    }
    {
        // A chosen series; the goods-exit kind on top; an unknown kind refused.
        CurrentUser.KalaExit = true;
        // The goods-exit kinds are the rows with va x; codes 1 and 2 become the only known ones,
        // so 9 is sure to be unknown.
        sql("DELETE FROM tabaghehbandi WHERE va = 'x'");
        sql("INSERT INTO tabaghehbandi (code, sharh, va) VALUES (1, 'حضوری', 'x'), (2, 'پیک', 'x')");
        Tser_fac b;
        b.FormShow();
        EXPECT_TRUE(b.shown(QStringLiteral("exitChecked")));
        b.seriChecked = true;
        // Index 0 is the first series offered, 123; the handler called next applies it to the
        // list.
        b.seriIndex = 0;
        b.seriChange();
        EXPECT_EQ(listed(b), "123000045,123000046");
        b.exitChecked = true;
        // The handlers are called in the order a user causes them: the box is ticked, a code is
        // entered, and leaving the field looks up the name and filters.
        b.exitCheckClick();
        b.exitCode = QStringLiteral("1");
        b.exitCodeExit();
        EXPECT_EQ(b.exitName, QStringLiteral("حضوری"));
        // Both restrictions hold together: 123000046 is in the series but has exit kind 0, so it
        // drops out.
        EXPECT_EQ(listed(b), "123000045");
        EXPECT_EQ(totals(b), "1/300/0/300");
        // The prepared answer has to be in place before the handler that raises the message.
        MessageAnswers answers({1});
        b.exitCode = QStringLiteral("9");
        b.exitCodeExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي ! کد وارد شده صحيح نمي باشد"))});
        // The refused code does not widen or empty the list; it still shows kind 1.
        EXPECT_EQ(listed(b), "123000045");
        // CurrentUser outlives this block, so the right is taken back by hand for the browsers
        // opened later.
        CurrentUser.KalaExit = false;
    }
    {
        // For the dispatch note: invoices already out of stock are left out, from the totals too.
        setSetting(473, "0");
        Tser_fac b;
        // Set before FormShow, so the first list read is already the restricted one.
        b.openFromHavele = true;
        b.FormShow();
        EXPECT_EQ(listed(b), "101,123000045,123000046,456000001");
        // Without 102 the gross falls from 4,900 to 2,400; its discount was zero, so 150 stays and
        // the net is 2,250.
        EXPECT_EQ(totals(b), "4/2,400/150/2,250");
    }
}

TEST_F(InvoiceBrowser, PagesPositionAndSort)
{
    // The five fixture invoices make way for 130, enough for more than two pages of 50.
    sql("DELETE FROM fact");
    // Gross is ten times the number, so sorting by gross gives the number order or its reverse,
    // and the expected ends of the list are simply 1 and 130.
    sql("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) "
        "SELECT n, 5, '1403/01/' || lpad((n % 28 + 1)::text, 2, '0'), n * 10, 0, n * 10 FROM generate_series(1, 130) n");
    {
        // At the invoice's own number: the page up to it and the page after.
        Tser_fac b;
        b.invoiceNumber = QStringLiteral("70");
        b.FormShow();
        // Fifty rows up to 70 (21 to 70) and fifty after it (71 to 120).
        EXPECT_EQ(b.rows.rowCount(), 100);
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 70);
        EXPECT_TRUE(b.rows.earlier());
        // Rows are put in front of the loaded ones, here 1 to 20, so the current row index has to
        // move with them; the next check fails if it still points at the old place.
        b.fetchEarlier();
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 70);
        EXPECT_EQ(b.rows.value(0, QStringLiteral("numfact")).toInt(), 1);
        // These invoices were inserted without a description, and the browser shows that as empty
        // text.
        EXPECT_EQ(b.sharh, "");
    }
    {
        // A new number not in the list: the last invoice, from the last page.
        Tser_fac b;
        b.invoiceNumber = QStringLiteral("999");
        b.FormShow();
        // One page only, 81 to 130, because nothing follows the last invoice.
        EXPECT_EQ(b.rows.rowCount(), 50);
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 130);
        EXPECT_EQ(b.rows.value(0, QStringLiteral("numfact")).toInt(), 81);
    }
    {
        // Gross descending, then ascending, then the number order again; pages follow the order,
        // and the list stays at the invoice shown.
        Tser_fac b;
        b.FormShow();
        // Columns are found by field name, so the test does not depend on their order in the
        // model.
        const int gross = int(InvoicePageModel::fields().indexOf(QStringLiteral("mabkol")));
        // The first click on a title sorts descending, which brings 130 with its gross of 1300 to
        // the top.
        b.DBGridEh1TitleClick(gross);
        EXPECT_EQ(b.rows.value(0, QStringLiteral("numfact")).toInt(), 130);
        while (b.rows.canFetchMore({}))
            b.rows.fetchMore({});
        EXPECT_EQ(b.rows.rowCount(), 130);
        EXPECT_EQ(b.rows.value(129, QStringLiteral("numfact")).toInt(), 1);
        // The second click turns the order round while 130 stays current. It is now the last row,
        // so the pages before it have to be read backward.
        b.DBGridEh1TitleClick(gross);
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 130);
        EXPECT_TRUE(b.rows.earlier());
        while (b.rows.earlier())
            b.fetchEarlier();
        EXPECT_EQ(b.rows.value(0, QStringLiteral("numfact")).toInt(), 1);
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 130);
        // The third click drops the sort key, and the current invoice is kept once more.
        b.DBGridEh1TitleClick(gross);
        EXPECT_EQ(b.sortKeys.size(), 0);
        EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toInt(), 130);
    }
}

// The rows of a sorted list read a page at a time forward from the first, and backward and
// forward from an invoice in the middle and from the last one: each invoice once, in the order
// of a plain ORDER BY of the keys with the number breaking ties in the last key's direction.
TEST_F(InvoiceBrowser, SortedByManyKeysPagesEachRowOnceInOrder)
{
    sql("DELETE FROM fact");
    // Four dates, three amounts with a fraction, a driver's name empty on every fifth invoice.
    sql("INSERT INTO fact (numfact, codename, date1, tava, mabkol, takh, par) "
        "SELECT n, CASE WHEN n % 2 = 0 THEN 5 ELSE 6 END, '1403/01/0' || (n % 4 + 1), "
        "CASE WHEN n % 5 = 0 THEN NULL ELSE 'T' || (n % 2) END, (n % 3) * 10 + 0.5, 0, (n % 3) * 10 + 0.5 "
        "FROM generate_series(1, 130) n");
    // The sort keys name model columns by index, so the positions are looked up once here.
    const int date = int(InvoicePageModel::fields().indexOf(QStringLiteral("date1")));
    const int gross = int(InvoicePageModel::fields().indexOf(QStringLiteral("mabkol")));
    const int tava = int(InvoicePageModel::fields().indexOf(QStringLiteral("tava")));
    const int name = int(InvoicePageModel::fields().indexOf(QStringLiteral("lname")));
    // Each key is a column and a flag that is true for descending. The SQL text states the same
    // order with the number as tie-breaker, and reads an empty driver as empty text, so NULL sorts
    // with the blanks. In the last case the number is itself a key, so nothing is added. Date and
    // amount together have only twelve combinations, so about eleven invoices tie on both and page
    // borders fall inside ties.
    struct Case {
        const char *name;
        QList<std::pair<int, bool>> keys;
        const char *orderBy;
    } cases[] = {
        {"date down, gross up", {{date, true}, {gross, false}}, "f.date1 DESC, f.mabkol ASC, f.numfact ASC"},
        {"date up, gross up", {{date, false}, {gross, false}}, "f.date1 ASC, f.mabkol ASC, f.numfact ASC"},
        {"gross down, driver down", {{gross, true}, {tava, true}}, "f.mabkol DESC, COALESCE(f.tava, '') DESC, f.numfact DESC"},
        {"driver up, date down, gross up", {{tava, false}, {date, true}, {gross, false}},
         "COALESCE(f.tava, '') ASC, f.date1 DESC, f.mabkol ASC, f.numfact ASC"},
        {"buyer down, number up", {{name, true}, {0, false}}, "b.name DESC, f.numfact ASC"},
    };
    // Reads only what is loaded; the callers fetch the missing pages first.
    const auto numbers = [](Tser_fac &b) {
        QList<qint64> out;
        for (int i = 0; i < b.rows.rowCount(); ++i)
            out << b.rows.value(i, QStringLiteral("numfact")).toLongLong();
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> expected;
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT f.numfact FROM fact f JOIN name_mo b ON b.code = f.codename ORDER BY ")
                           + QString::fromLatin1(c.orderBy)));
        while (q.next())
            expected << q.value(0).toLongLong();
        // The join would lose invoices whose buyer is absent; this proves none is lost and that
        // the positions 77 and 129 used below exist.
        ASSERT_EQ(expected.size(), 130);
        {
            Tser_fac b;
            b.FormShow();
            // With no current row the sort has no invoice to stay at, so it starts from the first
            // page.
            b.row = -1;
            b.sortByColumns(c.keys);
            EXPECT_EQ(b.row, 0);
            EXPECT_EQ(b.rows.rowCount(), Tser_fac::kPageSize);
            EXPECT_FALSE(b.rows.earlier());
            while (b.rows.canFetchMore({}))
                b.rows.fetchMore({});
            EXPECT_EQ(numbers(b), expected);
        }
        // Position 77 has pages on both sides of it, and 129 is the last row, with nothing after
        // it.
        for (const int at : {77, 129}) {
            SCOPED_TRACE(at);
            Tser_fac b;
            b.invoiceNumber = QString::number(expected.at(at));
            b.FormShow();
            b.sortByColumns(c.keys);
            // Fatal, because the next line reads the model at this row.
            ASSERT_GE(b.row, 0);
            EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toLongLong(), expected.at(at));
            EXPECT_TRUE(b.rows.earlier());
            while (b.rows.earlier())
                b.fetchEarlier();
            while (b.rows.canFetchMore({}))
                b.rows.fetchMore({});
            EXPECT_EQ(numbers(b), expected);
            // Once every earlier page is in, the row index must equal the invoice's place in the
            // whole order, which proves that each backward fetch shifted it by the right amount.
            EXPECT_EQ(b.row, at);
        }
    }
}

// The window's titles: a click sorts by a column, a Ctrl-click adds the next; the layout keeps
// both keys and the browser opened again reads its pages in their order.
TEST_F(InvoiceBrowser, TitlesSortByTwoColumnsAndTheLayoutKeepsThem)
{
    // Eighty more invoices beside the five of the fixture make 85, so the sorted list needs more
    // than one page.
    sql("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) "
        "SELECT n, 5, '1403/05/0' || (n % 3 + 1), (n % 4) * 100, 0, (n % 4) * 100 FROM generate_series(200, 279) n");
    const int date = int(InvoicePageModel::fields().indexOf(QStringLiteral("date1")));
    const int gross = int(InvoicePageModel::fields().indexOf(QStringLiteral("mabkol")));
    // Scrolls the column into view and clicks the middle of its title, clear of the edges where a
    // press would resize the section.
    const auto click = [](QTableView *g, int column, Qt::KeyboardModifiers mods) {
        QHeaderView *h = g->horizontalHeader();
        g->scrollTo(g->model()->index(0, column));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods,
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    };
    QList<qint64> expected;
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT numfact FROM fact ORDER BY date1 DESC, mabkol DESC, numfact DESC")));
        while (q.next())
            expected << q.value(0).toLongLong();
    }
    // Every row, read back to the first and on to the last.
    const auto all = [](Tser_fac &b) {
        while (b.rows.earlier())
            b.fetchEarlier();
        while (b.rows.canFetchMore({}))
            b.rows.fetchMore({});
        QList<qint64> out;
        for (int i = 0; i < b.rows.rowCount(); ++i)
            out << b.rows.value(i, QStringLiteral("numfact")).toLongLong();
        return out;
    };
    const QList<std::pair<int, bool>> keys = {{date, true}, {gross, true}};
    // Declared outside the blocks because the layout is removed after the window it came from is
    // gone.
    QString layoutKey;
    {
        Tser_fac b;
        b.FormShow();
        Tser_facForm view(b);
        view.show();
        activate(view);
        click(view.grid(), date, Qt::NoModifier);
        // Ctrl adds gross behind the date; a plain click here would replace the date as the key.
        click(view.grid(), gross, Qt::ControlModifier);
        EXPECT_EQ(b.sortKeys, keys);
        // The browser's keys and those shown by the header are kept apart, so both are checked.
        EXPECT_EQ(sortKeysOf(*view.grid()), (QList<TSortKey>{{date, Qt::DescendingOrder}, {gross, Qt::DescendingOrder}}));
        EXPECT_EQ(all(b), expected);
        ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_browser_two_keys.png")));
        layoutKey = FormLayouts::key(&view);
        ASSERT_FALSE(layoutKey.isEmpty());
        ASSERT_TRUE(FormLayouts::store(mainConnection(), layoutKey, CurrentUserCode, FormLayouts::current(&view, false)));
    }
    {
        Tser_fac b;
        b.FormShow();
        Tser_facForm view(b);
        view.show();
        // The second browser has opened unsorted; restoring the layout has to hand both keys to it
        // and make it read its pages again.
        SaveRestoreGridLayout(&view, CurrentUserCode);
        EXPECT_EQ(b.sortKeys, keys);
        EXPECT_EQ(all(b), expected);
        EXPECT_EQ(view.grid()->horizontalHeader()->sortIndicatorSection(), date);
    }
    // Takes the stored layout away, so that other windows of this user do not open with it.
    ASSERT_TRUE(FormLayouts::remove(mainConnection(), layoutKey, CurrentUserCode));
}

TEST_F(InvoiceBrowser, ChoiceDetailsAndFooterByFlag)
{
    Tser_fac b;
    b.invoiceNumber = QStringLiteral("102");
    b.FormShow();
    EXPECT_EQ(b.sharh, QStringLiteral("شرح 102"));
    // Moving to the first row brings its description; the choice that follows takes this row, 101,
    // and not the invoice the browser was opened at.
    b.rowChanged(0);
    EXPECT_EQ(b.sharh, QStringLiteral("شرح 101"));
    b.BitBtn2Click();
    EXPECT_TRUE(b.accepted);
    EXPECT_EQ(b.numfact, 101);
    // Without flag 716 the amount footers stay hidden.
    setFlag(716, false);
    Tser_fac c;
    c.FormShow();
    EXPECT_FALSE(c.shown(QStringLiteral("footSums")));
    // An empty list closes with no choice.
    c.ComboBox1 = 0;
    // None of the five numbers contains 77, so the list is empty and there is no row to accept.
    c.sernChange(QStringLiteral("77"));
    c.BitBtn2Click();
    EXPECT_FALSE(c.accepted);
    EXPECT_EQ(c.numfact, 0);
}

// The totals' worker keeps one connection of its own: reused by the next list, opened anew when
// the server ended it (the row still comes), closed with the main connection.
TEST_F(InvoiceBrowser, TheTotalsWorkerKeepsOneConnection)
{
    // Sends one query through the worker and returns the process id of the server backend that
    // answered. Equal ids mean the same connection was used, different ids a new one.
    const auto backend = [](FooterWorkers &footers) {
        QVariantList got;
        bool arrived = false;
        QObject::connect(&footers, &FooterWorkers::arrived, [&](bool ok, const QVariantList &row) {
            arrived = true;
            got = ok ? row : QVariantList{};
        });
        footers.start(session().DbName, QStringLiteral("SELECT pg_backend_pid(), current_schema()"), {});
        footers.waitForAll();
        QCoreApplication::processEvents();   // the row comes queued
        // The handler writes to local variables by reference, so it must be cut off before they go
        // out of scope; the same object is used for further calls.
        footers.disconnect();
        EXPECT_TRUE(arrived);
        EXPECT_EQ(got.value(1).toString(), session().DbName);
        return got.value(0).toInt();
    };
    // The server may need a moment to end a backend, so this asks up to 500 times at 10 ms
    // intervals, about five seconds, before the final check.
    const auto gone = [this](int pid) {
        for (int i = 0; i < 500 && value("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0; ++i)
            QThread::msleep(10);
        return value("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() == 0;
    };
    int first = 0;
    {
        FooterWorkers one;
        first = backend(one);
        ASSERT_GT(first, 0);
        EXPECT_EQ(backend(one), first);
    }
    FooterWorkers other;
    // The first object has been destroyed by now, so the connection belongs to the worker thread's
    // side and not to a FooterWorkers object.
    EXPECT_EQ(backend(other), first);
    // The timeout makes the server wait for the backend to end, so the next query meets a
    // connection that is really dead.
    value("SELECT pg_terminate_backend(?, 5000)", {first});
    const int second = backend(other);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    MyThread_ForFooter::closeConnection();
    EXPECT_TRUE(gone(second));
    const int third = backend(other);
    EXPECT_GT(third, 0);
    EXPECT_NE(third, second);
}

TEST_F(InvoiceBrowser, WindowSearchesByKeysAndOpensByEnter)
{
    setFlag(716, false);
    Tser_fac b;
    b.FormShow();
    Tser_facForm view(b);
    view.show();
    activate(view);
    view.named(QStringLiteral("sern"))->setFocus();
    // The x is refused on the way, so the field ends as 102 and one row is left.
    type(QStringLiteral("10x2"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named(QStringLiteral("sern")))->text(), "102");
    EXPECT_EQ(view.grid()->model()->rowCount(), 1);
    EXPECT_FALSE(view.named(QStringLiteral("footMabkol"))->isVisible());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_browser.png")));
    press(Qt::Key_Down);
    // Return on the only row has the same outcome as the choose button: accepted, with its number.
    press(Qt::Key_Return);
    EXPECT_TRUE(b.accepted);
    EXPECT_EQ(b.numfact, 102);
}

}
}
