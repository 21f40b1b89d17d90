// The fast invoice's browser and the loading of a saved invoice: a loaded invoice saved again
// writes what it wrote, the loading's rules on hand-made invoices, the browser's conditions with
// the totals of its worker thread, and the window by keys.
#include "FastFixture.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "sales/fast/Tser_facfastForm.h"
#include "sales/fast/ser_facfast.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

using namespace kdtest;

namespace {

class FastBrowser : public FastTest {
public:
    // The invoice's own rows, as comparable text: its ledger lines, lines and income rows, and
    // the counts and sums of its cheques, transfers and cash paid out.
    QString invoiceRows(int n)
    {
        return value(QStringLiteral(
                         "SELECT concat_ws(' | ', "
                         "(SELECT string_agg(concat_ws(',', codkol, noa, cod_n, bed, bes, sharh, tafcode), ';' ORDER BY cod_n, codkol, noa, bed, bes) "
                         "  FROM kol WHERE va = 'f' AND n_sanad = %1), "
                         "(SELECT string_agg(concat_ws(',', radif, sign(codekala), meg, gey, mab, sharh, codanbar, tol, arz), ';' ORDER BY radif) "
                         "  FROM facto WHERE numfact = %1), "
                         "(SELECT string_agg(concat_ws(',', hasel, mab, sharh, n_sanad), ';' ORDER BY hasel, sharh) FROM dara WHERE va = %1), "
                         "(SELECT count(*) || ':' || COALESCE(sum(mab), 0) FROM chek WHERE noa_sa = 'f' AND n_sa = %1), "
                         "(SELECT count(*) || ':' || COALESCE(sum(mab), 0) FROM hav_d WHERE noa = 'f' AND n_sanad = %1), "
                         "(SELECT count(*) || ':' || COALESCE(sum(bed), 0) || ':' || COALESCE(sum(bes), 0) FROM kol WHERE va = 'پ' AND n_sanad = %1), "
                         "(SELECT string_agg(status::text, ',' ORDER BY id) FROM bondetail), "
                         "(SELECT concat_ws(',', codename, mabkol, takh, par, tava, sharh) FROM fact WHERE numfact = %1))")
                         .arg(n))
            .toString();
    }
    // An invoice written by hand: its header and goods lines (goods 1 at warehouse 1).
    void handInvoice(qint64 n, const char *takh, const QList<std::pair<double, double>> &lineDiscounts = {{0, 0}},
                     int countprn = 0, const char *tava = "")
    {
        sql(QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par, tava, countprn, usercode) "
                           "VALUES (%1, %2, '%3', 1000, %4, 1000 - %4, '%5', %6, 1)")
                .arg(n)
                .arg(kBuyer)
                .arg(QString::fromLatin1(kFastDate), QString::fromLatin1(takh), QString::fromUtf8(tava))
                .arg(countprn));
        int radif = 0;
        for (const auto &[percent, amount] : lineDiscounts)
            sql(QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, codanbar, tol, arz) "
                               "VALUES (%1, %2, 1, 1, 1000, 1000, 1, %3, %4)")
                    .arg(n)
                    .arg(++radif)
                    .arg(percent)
                    .arg(amount));
    }
    bool waitForTotals(Tser_facfast &b)
    {
        QSignalSpy shown(&b, &Tser_facfast::totalsShown);
        return !b.computing || shown.wait(10000);
    }
};

}

TEST_F(FastBrowser, ALoadedInvoiceSavedAgainWritesWhatItWrote)
{
    Tfactor_fast &f = fixtureInvoice(false);
    // An addition to an income and one to a person.
    sql(QStringLiteral("INSERT INTO tmp_fast_tmpezafat (comment, cost, hesabtype, hesabcode) VALUES "
                       "('بسته بندي', 50, 'درآمد', %1), ('حمل ويژه', 30, 'شخص', %2)")
            .arg(kIncome)
            .arg(kCourier));
    f.man_man();
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactorold.toInt();
    const QString before = invoiceRows(n);
    ASSERT_FALSE(before.isEmpty());
    // The payable as the form shows it once its figures are read again (the buyer's earlier
    // balance without this invoice's own rows, the cash paid back included).
    f.man_mah();
    f.man_man();
    const QString shownBefore = f.gabelpardakht;
    const QString mabkol = f.mabkol, takhfif = f.takhfif, takhfif_dar = f.takhfif_dar;

    // A new form, as after the program started again (the one before is freed).
    Tfactor_fast &g = shownFast();
    ASSERT_TRUE(g.openStored(n));
    EXPECT_TRUE(g.va1);
    EXPECT_TRUE(g.test_save);
    EXPECT_EQ(g.numfactor, QString::number(n));
    EXPECT_EQ(g.numfactorold, QString::number(n));
    EXPECT_EQ(g.cod_n, QString::number(kBuyer));
    EXPECT_TRUE(g.n_dar.contains(QStringLiteral("رضايي")));
    EXPECT_EQ(g.edit_date, QString::fromLatin1(kFastDate));
    EXPECT_EQ(g.lineCount(), 3);
    EXPECT_EQ(g.mabkol, mabkol);
    EXPECT_EQ(g.takhfif, takhfif);
    EXPECT_EQ(g.takhfif_dar, takhfif_dar);
    EXPECT_EQ(g.edtkeraye, "200");
    EXPECT_EQ(g.edtcodranande, QString::number(kCourier));
    EXPECT_EQ(g.dar_n, "1,000");
    EXPECT_EQ(g.Coffer_edt, "1");
    EXPECT_EQ(g.CofferTaf2, kCashBox);
    EXPECT_TRUE(g.ch2);
    EXPECT_EQ(g.Edit5, QString::number(kMarketer));
    EXPECT_EQ(g.Edit6, "80");
    EXPECT_EQ(value("SELECT string_agg(comment || ':' || cost::bigint || ':' || hesabtype, ',' ORDER BY id) FROM tmp_fast_tmpezafat")
                  .toString(),
              QStringLiteral("بسته بندي:50:درآمد,حمل ويژه:30:شخص"));
    EXPECT_EQ(g.settlement()->edit_p.size(), 4);
    EXPECT_EQ(g.gabelpardakht, shownBefore);
    EXPECT_FALSE(g.Lbl_Last_mab.isEmpty());

    // Saved again unchanged: the same rows, under the same number.
    g.test_save = false;
    {
        MessageAnswers none;
        ASSERT_TRUE(g.save_fact()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(g.numfactorold, QString::number(n));
    EXPECT_EQ(invoiceRows(n), before);
    EXPECT_EQ(count(QStringLiteral("event WHERE eventcode = 20 AND numsanad = %1").arg(n)), 1);
}

TEST_F(FastBrowser, LoadingRulesOnHandMadeInvoices)
{
    // Discounts: the stored discount less the rows' ones; none stored shows "0".
    handInvoice(11, "1000", {{10, 100}, {0, 100}});
    handInvoice(12, "0", {{10, 0}});
    // A 9-digit number of a series; an addition of another document under the same number.
    setSetting(473, "1");
    setSetting(476, "0");
    handInvoice(123000045, "0");
    sql("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes, sharh) VALUES (3, 'e', 'x', 123000045, -1005, 0, 9, 'ديگر')");
    struct Case {
        qint64 number;
        const char *takhfif, *takhfif_dar, *shseri, *seri;
    } cases[] = {
        {11, "700", "300", "", "11"},
        {12, "0", "100", "", "12"},
        {123000045, "0", "0", "123", "45"},
    };
    for (const Case &c : cases) {
        Tfactor_fast &f = shownFast();
        ASSERT_TRUE(f.openStored(c.number)) << c.number;
        EXPECT_EQ(f.takhfif, c.takhfif) << c.number;
        EXPECT_EQ(f.takhfif_dar, c.takhfif_dar) << c.number;
        EXPECT_EQ(f.Shseri_edt, c.shseri) << c.number;
        EXPECT_EQ(f.seri_edt, c.seri) << c.number;
        EXPECT_FALSE(f.shown(QStringLiteral("Shseri_edt"))) << c.number;
        EXPECT_EQ(f.edtkeraye, "0");
        EXPECT_TRUE(f.edtcodranande.isEmpty());
        EXPECT_FALSE(f.ch2);
        EXPECT_EQ(value("SELECT count(*) FROM tmp_fast_tmpezafat").toInt(), 0) << c.number;
    }
    // A number with no invoice: told, and the form keeps what it holds.
    Tfactor_fast &f = shownFast();
    f.openStored(11);
    MessageAnswers told({1});
    EXPECT_FALSE(f.openStored(99));
    EXPECT_TRUE(told.texts().join(' ').contains(QStringLiteral("وجود ندارد")));
    EXPECT_EQ(f.numfactor, "11");
    EXPECT_EQ(f.lineCount(), 2);
}

TEST_F(FastBrowser, AFailureWhileLoadingLeavesAnEmptyFormThatCannotSaveOverTheInvoice)
{
    handInvoice(11, "0", {{0, 0}, {0, 0}});
    const QString before = invoiceRows(11);
    Tfactor_fast &f = shownFast();
    // The lines cannot be read into the form's table.
    sql("ALTER TABLE tmp_fast_fact_dtl DROP COLUMN zarf");
    {
        MessageAnswers told({1});
        EXPECT_FALSE(f.openStored(11));
        ASSERT_EQ(told.texts().size(), 1);
        EXPECT_TRUE(told.texts().first().contains(QStringLiteral("خواندن فاکتور انجام نشد")));
    }
    EXPECT_FALSE(f.va1);
    EXPECT_FALSE(f.isStored());
    EXPECT_TRUE(f.cod_n.isEmpty());
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_FALSE(value("SELECT pg_current_xact_id_if_assigned() IS NOT NULL").toBool());
    EXPECT_EQ(invoiceRows(11), before);
}

TEST_F(FastBrowser, ConditionsAndTheWorkersTotals)
{
    person(8, QStringLiteral("کريمي"));
    handInvoice(1, "0", {{0, 0}}, 0, "علي");
    handInvoice(2, "100", {{0, 0}}, 2, "حسن");
    handInvoice(3, "0", {{0, 0}}, 1, "علي");
    sql("UPDATE fact SET codename = 8, mabkol = 500, par = 500 WHERE numfact = 3");
    // An invoice without a buyer is never listed.
    sql("INSERT INTO fact (numfact, codename, mabkol, par) VALUES (4, 0, 9000, 9000)");
    setFlag(716, true);
    Tfactor_fast &f = shownFast();
    f.numfactor = QStringLiteral("2");
    Tser_facfast b(f);
    b.FormShow();
    EXPECT_EQ(b.rows.rowCount(), 3);
    EXPECT_EQ(b.row, 1);   // the invoice's own number
    ASSERT_TRUE(waitForTotals(b));
    EXPECT_EQ(b.footCount, "3");
    EXPECT_EQ(b.footMabkol, "2,500");
    EXPECT_EQ(b.footTakh, "100");
    EXPECT_EQ(b.footPar, "2,400");
    EXPECT_TRUE(b.shown(QStringLiteral("footSums")));

    struct Case {
        const char *sern, *sert;
        int tab;
        const char *count, *mabkol;
    } cases[] = {
        {"", "", 1, "2", "1,500"},          // printed only
        {"", "", 0, "1", "1,000"},          // not printed
        {"کريم", "", 2, "1", "500"},
        {"", "علي", 2, "2", "1,500"},
        {"%", "", 2, "0", "0"},             // typed text is literal
    };
    for (const Case &c : cases) {
        b.sern = QString::fromUtf8(c.sern);
        b.sert = QString::fromUtf8(c.sert);
        b.TabControl1 = c.tab;
        b.TabControl1Change();
        ASSERT_TRUE(waitForTotals(b));
        EXPECT_EQ(b.footCount, c.count) << c.sern << c.sert << c.tab;
        EXPECT_EQ(b.footMabkol, c.mabkol) << c.sern << c.sert << c.tab;
        EXPECT_EQ(b.rows.rowCount(), QString::fromLatin1(c.count).toInt());
    }
    // Letter by letter, each letter a computation of its own: the last one's totals stay.
    b.sert.clear();
    b.TabControl1 = 2;
    for (const QString &typed : {QStringLiteral("ر"), QStringLiteral("رض"), QStringLiteral("رضا")}) {
        b.sern = typed;
        b.sernChange();
    }
    ASSERT_TRUE(waitForTotals(b));
    QApplication::processEvents();
    EXPECT_EQ(b.footCount, "2");
    EXPECT_EQ(b.footMabkol, "2,000");

    // A browser closed while its worker runs drops the result; a worker reads on its own
    // connection while the main one holds a transaction open.
    {
        Tser_facfast gone(f);
        gone.FormShow();
        QSignalSpy shown(&gone, &Tser_facfast::totalsShown);
        gone.BitBtn3Click();
        gone.waitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.count(), 0);
        EXPECT_EQ(gone.footCount, "0");
    }
    sql("BEGIN");
    sql("LOCK TABLE fact IN ROW EXCLUSIVE MODE");
    b.applyConditions();
    ASSERT_TRUE(waitForTotals(b));
    sql("ROLLBACK");
    EXPECT_EQ(b.footCount, "2");

    // Without flag 716 the amount footers are not shown; a current number not listed makes the
    // last row current.
    setFlag(716, false);
    f.numfactor = QStringLiteral("77");
    Tser_facfast c(f);
    c.FormShow();
    EXPECT_FALSE(c.shown(QStringLiteral("footSums")));
    EXPECT_EQ(c.row, 2);
    // Opening the current row loads it into the invoice; the browser closes.
    c.BitBtn2Click();
    EXPECT_TRUE(c.closed);
    EXPECT_TRUE(f.selected);
    EXPECT_EQ(f.numfactor, "3");
    EXPECT_EQ(f.cod_n, "8");
}

TEST_F(FastBrowser, SeriesPrefixAndPages)
{
    setSetting(473, "1");
    sql("DELETE FROM tbl_master WHERE kind = 2");
    sql("INSERT INTO tbl_master (id, kind, number) VALUES (71, 2, '123'), (72, 2, '124')");
    // 250 invoices of series 124 and two of 123.
    sql(QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) "
                       "SELECT 124000000 + g, %1, '1403/02/01', 10, 0, 10 FROM generate_series(1, 250) g")
            .arg(kBuyer));
    handInvoice(123000001, "0");
    handInvoice(123000002, "0");
    setFlag(716, true);
    Tfactor_fast &f = shownFast();
    f.numfactor = QStringLiteral("124000120");
    Tser_facfast b(f);
    b.FormShow();
    EXPECT_TRUE(b.shown(QStringLiteral("seri_cmb")));
    // Read around the invoice: the page ending at it and the one after.
    EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toLongLong(), 124000120);
    EXPECT_EQ(b.rows.rowCount(), 200);
    EXPECT_TRUE(b.rows.earlier());
    // Reaching the top reads the rows before; the current invoice stays current.
    b.fetchEarlier();
    EXPECT_EQ(b.rows.rowCount(), 222);
    EXPECT_FALSE(b.rows.earlier());
    EXPECT_EQ(b.rows.value(b.row, QStringLiteral("numfact")).toLongLong(), 124000120);
    b.rows.fetchMore({});
    EXPECT_EQ(b.rows.rowCount(), 252);
    EXPECT_FALSE(b.rows.canFetchMore({}));
    ASSERT_TRUE(waitForTotals(b));
    EXPECT_EQ(b.footCount, "252");
    b.seriChecked = true;
    b.seriIndex = 0;
    b.seriChange();
    ASSERT_TRUE(waitForTotals(b));
    EXPECT_EQ(b.footCount, "2");
    EXPECT_EQ(b.footMabkol, "2,000");
    EXPECT_EQ(b.rows.rowCount(), 2);
    EXPECT_EQ(b.row, 1);
}

TEST_F(FastBrowser, TheWindowByKeys)
{
    FormRegistry::registerView<Tser_facfast, Tser_facfastForm>(QStringLiteral("Tser_facfast"));
    handInvoice(1, "0", {{0, 0}}, 0, "علي");
    handInvoice(2, "0", {{0, 0}}, 0, "حسن");
    setFlag(716, true);
    Tfactor_fast &f = shownFast();
    bool shownOver = false;
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tser_facfastForm *>(&d);
        if (!view)
            return 0;
        shownOver = true;
        d.show();
        activate(d);
        EXPECT_EQ(focused(), view->grid());
        // F11 to the issuer search, a name, Down to the grid, Enter opens the one listed.
        press(Qt::Key_F11);
        EXPECT_EQ(focused()->objectName(), "sert");
        typeLetters(focused(), QStringLiteral("حسن"));
        QApplication::processEvents();
        EXPECT_EQ(view->grid()->model()->rowCount(), 1);
        press(Qt::Key_Down);
        EXPECT_EQ(focused(), view->grid());
        EXPECT_TRUE(d.grab().save(QStringLiteral(KD_ARTIFACTS "/fast_invoice_browser.png")));
        press(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    f.BitBtn3Click();
    clearModalHook();
    EXPECT_TRUE(shownOver);
    EXPECT_EQ(f.numfactor, "2");
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_TRUE(f.selected);
}
