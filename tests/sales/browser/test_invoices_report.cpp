// The sales-invoices report's form: filters refused as the user meets them, the local e-invoice
// filters, the settlement filter, footer sums, opening an invoice and the window by keys.
#include "../InvoiceFixture.h"
#include "core/db/Session.h"
#include "sales/report/Tgo_factForm.h"
#include "sales/report/go_fact.h"
#include "support/WidgetInput.h"

#include <QLabel>
#include <QTableView>

namespace kdtest {
namespace {

// Drives the invoices report form Tgo_fact over three invoices, one of them paid in cash and two
// with e-invoice queue rows. A test opens the form, sets filter fields or calls the handler for
// leaving a field, builds the report with make_report, and reads the rows and footers back.
// Refused input is checked by its message and the field that gets the focus. Opening an invoice
// goes through static hooks, which the test replaces and clears again.
class InvoicesReport : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Leftover payments, queue rows or groups would change what is owed or make a code known
        // that the tests expect to be unknown.
        for (const char *t : {"facto", "hav_d", "bank_kardkhan_report", "tax_invoiceheader", "gkala", "bank", "gsh"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        person(5, QStringLiteral("رضايي"));
        session().FiscalYearReadOnly = false;
        setFlag(1442, true);
        sql("INSERT INTO fact (numfact, codename, date1, mabkol, takh, tava, sharh, timesabt) VALUES "
            "(301, 5, '1403/01/05', 1000, 0, 'الف', 'اول', '09:00:00'), (302, 5, '1403/02/05', 600, 100, 'ب', 'دوم', '10:00:00'), "
            "(303, 5, '1403/03/05', 400, 0, 'ج', 'سوم', '11:00:00')");
        // A cash receipt of 1000 settles 301 in full, leaving 500 for 302 and 400 for 303.
        sql("INSERT INTO kol (va, noa, n_sanad, codkol, cod_n, bed, bes) VALUES ('f', 's', 301, -1, 5, 1000, 0)");
        // Status 1 counts as sent and status 2 as an error, so 302 is the only sent invoice.
        sql("INSERT INTO tax_invoiceheader (id, id_factor, ins, status, taxid, tprdis, tdis) VALUES "
            "(1, 302, 1, 1, 'T1', 500, 0), (2, 303, 1, 2, 'T2', 400, 0)");
    }
    // Finds the column by name in the query's record, so the order of the report's columns does
    // not matter.
    QString numbers(Tgo_fact &r)
    {
        QStringList n;
        const int column = r.sqlf.record().indexOf(QStringLiteral("numfact"));
        for (int i = 0; i < r.rows.rowCount(); ++i)
            n << r.rows.data(r.rows.index(i, column)).toString();
        return n.join(',');
    }
};

TEST_F(InvoicesReport, FiltersRefusedAndApplied)
{
    Tgo_fact r;
    r.FormShow();
    ASSERT_TRUE(r.make_report());
    EXPECT_EQ(numbers(r), "301,302,303");
    EXPECT_EQ(r.footer(QStringLiteral("numfact")), "3");
    // Net amounts: 1000 + (600 - 100) + 400 = 1,900, of which 900 is still owed after the cash for
    // 301.
    EXPECT_EQ(r.footer(QStringLiteral("aa")), "1,900");
    EXPECT_EQ(r.footer(QStringLiteral("mabmandeh")), "900");
    EXPECT_TRUE(r.enabled(QStringLiteral("BitBtn7")));
    // One wrong entry: the action that makes it, the message expected and the field that must get
    // the focus.
    struct Refused {
        const char *name;
        std::function<void(Tgo_fact &)> act;
        QString message;
        const char *focus;
    } refused[] = {
        {"reversed dates", [](Tgo_fact &x) { x.rad1 = true; x.edit_date1 = "1403/05/01"; x.edit_date2 = "1403/01/01"; x.make_report(); },
         QStringLiteral("بازه تاريخ شما اشتباه است"), "edit_date1"},
        {"a number that is not whole", [](Tgo_fact &x) { x.rad2 = true; x.Edit1 = "1.5"; x.make_report(); },
         QStringLiteral("شماره فاكتور داده شده اشتباه است"), "Edit1"},
        {"a reversed number range", [](Tgo_fact &x) { x.Edit1 = "303"; x.Edit2 = "301"; x.Edit2Exit(); },
         QStringLiteral("بازه شماره فاكتور داده شده اشتباه است"), "Edit1"},
        {"unknown person", [](Tgo_fact &x) { x.cod_n = "77"; x.cod_nExit(); }, QStringLiteral("شخصي با اين كد وجود ندارد"), "cod_n"},
        {"unknown group", [](Tgo_fact &x) { x.Edit3 = "77"; x.Edit3Exit(); }, QStringLiteral("گروهي با اين کد وجود ندارد"), "Edit3"},
        {"unknown goods group", [](Tgo_fact &x) { x.edtgkala = "77"; x.edtgkalaExit(); },
         QStringLiteral("گروه كالايي با اين كد وجود ندارد"), "edtgkala"},
        {"unknown warehouse", [](Tgo_fact &x) { x.edtcodanbar = "77"; x.edtcodanbarExit(); },
         QStringLiteral("انباري با اين كد وجود ندارد"), "edtcodanbar"},
        {"unknown user", [](Tgo_fact &x) { x.User_EDT = "77"; x.User_EDTExit(); }, QStringLiteral("کاربري با اين کد وجود ندارد"),
         "User_EDT"},
        {"a bank code that is no number", [](Tgo_fact &x) { x.codp = "1a"; x.codpExit(); }, QStringLiteral("كد بانك اشتباه است"), "codp"},
        {"unknown bank", [](Tgo_fact &x) { x.codp = "77"; x.codpExit(); }, QStringLiteral("بانكي با اين كد وجود ندارد"), "codp"},
        {"unknown cash box", [](Tgo_fact &x) { x.Coffer_edt = "77"; x.Coffer_edtExit(); },
         QStringLiteral("کد صندوق وارد شده وجود ندارد"), "Coffer_edt"},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        Tgo_fact x;
        x.FormShow();
        // A good report is built first, so the last check of the loop has a result that could have
        // been lost.
        x.make_report();
        MessageAnswers answers({1});
        c.act(x);
        // Comparing the whole list also proves that no second message followed.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(x.focused, c.focus);
        // A failed check leaves the previous result.
        EXPECT_EQ(numbers(x), "301,302,303");
    }
    // One filter that is accepted: it only sets fields, and the loop builds the report.
    struct Applied {
        const char *name;
        std::function<void(Tgo_fact &)> set;
        const char *numbers;
    } applied[] = {
        {"settled", [](Tgo_fact &x) { x.settled = 1; }, "301"},
        {"still owed", [](Tgo_fact &x) { x.settled = 2; }, "302,303"},
        {"e-invoice sent", [](Tgo_fact &x) { x.moadianState = 1; }, "302"},
        {"errors only count as not sent", [](Tgo_fact &x) { x.moadianState = 2; }, "301,303"},
        {"date and number together", [](Tgo_fact &x) { x.rad1 = x.rad2 = true; x.edit_date1 = "1403/02/01"; x.edit_date2 = "1403/12/29";
                                                        // The dates alone would give 302 and 303 and the
                                                        // numbers 301 and 302; only 302 meets both.
                                                        x.Edit1 = "301"; x.Edit2 = "302"; }, "302"},
        {"a search in the description", [](Tgo_fact &x) { x.find = "دو"; }, "302"},
        {"spring by the season", [](Tgo_fact &x) { x.season = 1; }, "301,302,303"},
        {"summer by the season", [](Tgo_fact &x) { x.season = 2; }, ""},
    };
    for (const Applied &c : applied) {
        SCOPED_TRACE(c.name);
        Tgo_fact x;
        // The form is opened before the filter is set, so the values are those in force when the
        // report is built.
        x.FormShow();
        c.set(x);
        // An empty result is still a success: the summer case returns true with no rows, as the
        // three dates lie in months 1 to 3.
        ASSERT_TRUE(x.make_report());
        EXPECT_EQ(numbers(x), c.numbers);
    }
}

TEST_F(InvoicesReport, OpensTheCurrentInvoice)
{
    qint64 opened = 0;
    // The hook is static and captures a local variable by reference, so it must be cleared before
    // the test ends.
    Tgo_fact::openInvoice = [&](qint64 n) { opened = n; };
    Tgo_fact r;
    r.FormShow();
    {
        MessageAnswers answers({1});
        // No report has been built yet, so there is no current row and the user gets a message.
        r.gotofactor();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("فاكتوري انتخاب نشده است"))});
    }
    r.make_report();
    // Rows count from 0, so this is the second invoice, 302.
    r.row = 1;
    r.gotofactor();
    EXPECT_EQ(opened, 302);
    // With setting 484 the fast invoice opens it instead.
    qint64 fast = 0;
    Tgo_fact::openFastInvoice = [&](qint64 n) { fast = n; };
    opened = 0;
    setSetting(484, "1");
    // A new form is opened after the setting is changed, so the choice does not rest on what the
    // first form had read.
    Tgo_fact s;
    s.FormShow();
    s.make_report();
    s.row = 1;
    s.gotofactor();
    EXPECT_EQ(fast, 302);
    EXPECT_EQ(opened, 0);
    // Both hooks point at variables of this test; left set, a later call would write to memory
    // that is gone.
    Tgo_fact::openInvoice = {};
    Tgo_fact::openFastInvoice = {};
}

TEST_F(InvoicesReport, WindowBuildsByF2)
{
    Tgo_fact r;
    r.FormShow();
    Tgo_factForm view(r);
    view.show();
    activate(view);
    // The key alone has to build the report: nothing here calls make_report, and the three rows
    // come from the default filters.
    press(Qt::Key_F2);
    EXPECT_EQ(view.grid()->model()->rowCount(), 3);
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoices_report.png")));
}

}
}
