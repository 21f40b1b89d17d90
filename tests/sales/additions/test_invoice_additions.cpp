// The invoice's additions: per-line and whole-invoice computations from the default set, the
// discount share of a line, unticking the box, the line tax columns, rounding of the payable,
// discount entries and the quick quantity change.
#include "../InvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/Globals.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>
#include "sales/additions/LineFigures.h"
#include "sales/additions/InvoicePanels.h"
#include "sales/invoice/TfactorForm.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// One default-set row as it lies in kol: bed holds the fixed amount and bes the percent, both as
// text that the insert casts to numeric. With bag 1 the addition ends up in a line's maliatcost,
// with bag 2 in maliatcosta.
struct DefaultRow {
    const char *sharh;
    const char *bed;
    const char *bes;
    int cod_n = 0;
    int codkol = 1001;
    int bag = 1;
};

}

class InvoiceAdditions : public InvoiceTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the inserts and settings below need its database. A
        // fatal failure there only returns from the base method, so it has to be checked here
        // before going on.
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM l_dar");
        person(1001, QStringLiteral("اداره ماليات"));
        // Two goods differing in name and the maliat flag: per-line additions fall on lines of
        // goods 1 and skip lines of goods 2.
        goods({.code = 1, .name = QStringLiteral("کالای مشمول"), .gey = "1000", .more = {{"maliat", 1}}});
        goods({.code = 2, .name = QStringLiteral("کالای معاف"), .gey = "1000", .more = {{"maliat", 0}}});
        setSetting(30, "1");
        // With setting 305 at 0 mohasebetakhfif leaves the additions alone, so each computing test
        // depends on this 1.
        setSetting(305, "1");
        setSetting(52, "1");
    }
    // Stores the rows as the sales set, letter ض with number 1. It has to run before invoice(),
    // which copies the set into the invoice's working table. The column noa stays NULL, because a
    // row with a noa belongs to a document and is not read as a default.
    void defaults(const QList<DefaultRow> &rows)
    {
        for (const DefaultRow &r : rows)
            sql("INSERT INTO kol (va, n_sanad, sharh, bed, bes, cod_n, codkol, tafcode, bag) "
                "VALUES ('ض', 1, ?, ?::numeric, ?::numeric, ?, ?, 0, ?)",
                {QString::fromUtf8(r.sharh), r.bed, r.bes, r.cod_n, r.codkol, r.bag});
    }
    // Gives the computed additions in the order they were made, each with the id of its line, or 0
    // for an addition on the whole invoice. Amounts pass through moneyOrZero so that they compare
    // as plain text such as 90000, whatever scale the column has.
    QList<std::pair<QString, int>> rows()
    {
        QList<std::pair<QString, int>> out;
        QSqlDatabase db = mainConnection();
        QSqlQuery q(db);
        q.exec("SELECT cost, COALESCE(id_radif, 0) FROM tmp_tmpezafat ORDER BY id");
        while (q.next())
            out.append({SqlValues::moneyOrZero(q.value(0)).toString(), q.value(1).toInt()});
        return out;
    }
};

TEST_F(InvoiceAdditions, TableOfCases)
{
    struct Case {
        const char *name;
        bool perLine;
        QList<DefaultRow> set;
        QList<LineSpec> lines;
        const char *invoiceDiscount;
        bool ticked;
        QList<std::pair<QString, int>> expected;
        const char *avarez;
        QList<QString> tax;   // MaliatCost per line in line order
    };
    // Shared discount: 30000 over lines of 600000 and 300000 gives shares of 20000 and 10000, so 9
    // percent is taken of 580000 and 290000, making 52200 and 26100. Whole invoice: 1000000 less
    // 10 percent is 900000, less 50000 is 850000, and 9 percent of that is 76500. Warranty: 9
    // percent of 500000 is 45000, which stays out of avarez.
    const Case cases[] = {
        {"per-line 9 percent on two taxable lines", true, {{"ماليات", "0", "9"}},
         {{.id = 1, .kalacode = 1, .gey = "1000000"}, {.id = 2, .kalacode = 1, .gey = "500000"}}, "0", true,
         {{"90000", 1}, {"45000", 2}}, "135,000", {"90000", "45000"}},
        {"a fixed amount once per taxable line", true, {{"عوارض", "1000", "0", 0, 1001, 2}},
         {{.id = 1, .kalacode = 1, .gey = "100"}, {.id = 2, .kalacode = 1, .gey = "200"}, {.id = 3, .kalacode = 1, .gey = "300"},
          {.id = 4, .kalacode = 2, .gey = "400"}},
         "0", true, {{"1000", 1}, {"1000", 2}, {"1000", 3}}, "3,000", {"0", "0", "0", "0"}},
        {"the invoice discount shared over the lines", true, {{"ماليات", "0", "9"}},
         {{.id = 1, .kalacode = 1, .gey = "600000"}, {.id = 2, .kalacode = 1, .gey = "300000"}}, "30000", true,
         {{"52200", 1}, {"26100", 2}}, "78,300", {"52200", "26100"}},
        {"a warranty line: its additions apart, no line tax", true, {{"ماليات", "0", "9"}},
         {{.id = 1, .kalacode = 1, .gey = "0", .garanti = "500000"}}, "0", true, {{"45000", 1}}, "0", {"0"}},
        {"unticked: no additions and no line tax", true, {{"ماليات", "0", "9"}},
         {{.id = 1, .kalacode = 1, .gey = "1000000"}}, "0", false, {}, "0", {"0"}},
        {"whole invoice on the net after both discounts", false, {{"ماليات", "0", "9"}},
         {{.id = 1, .kalacode = 2, .gey = "1000000", .takhdar = 10}}, "50000", true, {{"76500", 0}}, "76,500", {"0"}},
        {"whole invoice, unticked", false, {{"ماليات", "0", "9"}}, {{.id = 1, .kalacode = 2, .gey = "1000000"}}, "0", false,
         {}, "0", {"0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the previous case's set must go or its rows would add
        // to this one's.
        sql("DELETE FROM kol");
        defaults(c.set);
        // Setting 306 turns on additions per line and setting 51 those on the whole invoice. They
        // are set opposite to each other so that only one way computes, and before invoice() opens
        // the form.
        setSetting(306, c.perLine ? "1" : "0");
        setSetting(51, c.perLine ? "0" : "1");
        Tfactor &f = invoice();
        ASSERT_TRUE(f.shown("ezafat_ch"));
        for (const LineSpec &l : c.lines)
            line(l);
        // The discount and the box must be in place before mohasebetakhfif, which reads both while
        // it computes the additions.
        f.TakhfifCost_edt = QString::fromLatin1(c.invoiceDiscount);
        f.ezafat_ch = c.ticked;
        f.mohasebetakhfif();
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(f.avarez, c.avarez);
        QList<QString> tax;
        QSqlQuery q(mainConnection());
        // A line that never got a tax has NULL here and counts as 0, so the list has one entry for
        // each line, exempt ones included.
        q.exec("SELECT COALESCE(maliatcost, 0) FROM tmp_factordtl ORDER BY id");
        while (q.next())
            tax << SqlValues::moneyOrZero(q.value(0)).toString();
        EXPECT_EQ(tax, c.tax);
        if (c.perLine) {
            // Additions on warranty lines are summed in ezafgaranti_edt, apart from avarez. Only
            // the ticked warranty case has any, 9 percent of 500000; the other per-line cases must
            // show 0.
            EXPECT_EQ(f.ezafgaranti_edt, c.lines.first().garanti.value.isZero() || !c.ticked ? "0" : "45,000");
        }
    }
}

TEST_F(InvoiceAdditions, UntickingZeroesWhatTheLinesCarried)
{
    // On a line of 1000000 the first row gives 90000 and the second 30000, together 120000. The
    // second has bag 2, so its share is looked for in maliatcosta.
    defaults({{"ماليات", "0", "9"}, {"عوارض", "0", "3", 0, 1001, 2}});
    setSetting(306, "1");
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 1, .gey = "1000000"});
    f.ezafat_ch = true;
    f.mohasebetakhfif();
    EXPECT_EQ(f.avarez, "120,000");
    EXPECT_EQ(value("SELECT maliatcosta FROM tmp_factordtl").toString().toDouble(), 30000);
    EXPECT_EQ(f.gabelpardakht, "1,120,000");
    // A changed net refreshes the percent rows in place.
    sql("UPDATE tmp_factordtl SET khales = 2000000, mabkol = 2000000");
    // Computing again must replace the earlier figures, not add to them: 12 percent of the new net
    // 2000000 is 240000, where adding up would give 360000.
    f.mohasebetakhfif();
    EXPECT_EQ(f.avarez, "240,000");
    f.ezafat_ch = false;
    // Assigning the box only changes its state, so the click handler is called by hand. It has to
    // empty the additions table and also reset both tax columns on the lines, or the old amounts
    // would remain in the line totals.
    f.ezafat_chClick();
    EXPECT_EQ(f.avarez, "0");
    EXPECT_EQ(f.ezafgaranti_edt, "0");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpezafat").toInt(), 0);
    EXPECT_EQ(value("SELECT sum(maliatcost) + sum(maliatcosta) FROM tmp_factordtl").toString().toDouble(), 0);
}

// With setting 305 off an amount typed into avarez is kept, even though per-line additions are on,
// and it still counts in the payable: 1000 plus 500 is 1500.
TEST_F(InvoiceAdditions, NothingWithoutTheDefaultSetting)
{
    setSetting(305, "0");
    setSetting(306, "1");
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 1, .gey = "1000"});
    f.avarez = QStringLiteral("500");
    f.mohasebetakhfif();
    EXPECT_EQ(f.avarez, "500");
    EXPECT_EQ(f.gabelpardakht, "1,500");
}

TEST_F(InvoiceAdditions, DiscountShareWithNothingToShareOver)
{
    // Line discounts as large as the lines: no share, no division fault.
    defaults({{"ماليات", "0", "10"}});
    setSetting(306, "1");
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 1, .gey = "1000", .takhdar = 100});
    // The line discount of 100 percent leaves nothing to divide the invoice discount by, so a net
    // of 500 is written in by hand to give the percent a base. The result of 50 is 10 percent of
    // the full 500; had the discount of 100 been taken off, it would be 40.
    sql("UPDATE tmp_factordtl SET khales = 500");
    f.TakhfifCost_edt = QStringLiteral("100");
    f.ezafat_ch = true;
    f.mohasebetakhfif();
    EXPECT_EQ(f.avarez, "50");
}

// The button proposes the discount that makes the payable end in as many zeros as setting 639
// says, and saving the proposal applies it.
TEST_F(InvoiceAdditions, RoundingThePayable)
{
    struct Case {
        const char *name;
        const char *digits;
        const char *gross;
        bool withSet;
        const char *proposal;   // empty: nothing proposed
        const char *payableAfter;
    };
    // Three digits of 1234567 leave 567 to take off, one digit leaves 7. With 9 percent additions
    // the payable of 1000500 is 1090545, yet the proposal is 500 and not 545: a net lower by 500
    // also lowers the additions by 45, which gives 1090000.
    const Case cases[] = {
        {"no additions", "3", "1234567", false, "567", "1,234,000"},
        {"percent additions lower with the net", "3", "1000500", true, "500", ""},
        {"one digit rounds to tens", "1", "1234567", false, "7", "1,234,560"},
        {"already round", "3", "1234000", false, "", ""},
        {"setting 0 is off", "0", "1234567", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM kol");
        if (c.withSet)
            defaults({{"ماليات", "0", "9"}});
        setSetting(306, c.withSet ? "1" : "0");
        setSetting(51, "0");
        setSetting(639, c.digits);
        Tfactor &f = invoice();
        line({.id = 1, .kalacode = 1, .gey = c.gross});
        f.ezafat_ch = c.withSet;
        f.mohasebetakhfif();
        if (c.withSet) {
            EXPECT_EQ(f.gabelpardakht, "1,090,545");
        }
        // Emptied first, so that in the cases with nothing to propose an empty field can only mean
        // that the click wrote nothing.
        f.edt_mab_round.clear();
        f.btn_round_factor_base_ezafatClick();
        EXPECT_EQ(f.edt_mab_round, c.proposal);
        // The panel opens only when there is a proposal; the comparison looks at the first
        // character, which is the end mark for an empty text.
        EXPECT_EQ(f.shown("pnl_round_factor"), *c.proposal != 0);
        if (*c.payableAfter) {
            // Raised by hand so that the check below sees the save lower it again.
            f.test_save = true;
            f.btn_save_roundClick(false);
            EXPECT_EQ(f.gabelpardakht, c.payableAfter);
            EXPECT_FALSE(f.test_save);
            EXPECT_FALSE(f.shown("pnl_round_factor"));
        }
    }
}

TEST_F(InvoiceAdditions, RoundingFollowUpBothWays)
{
    setSetting(306, "0");
    setSetting(639, "3");
    // From 1234567 a proposal of 566 leaves 1234001 and one of 568 leaves 1233999. Either is one
    // unit off the round amount, and the follow-up, switched on by the argument true, corrects the
    // discount so that both end at 1234000.
    for (const auto &[proposal, after] : {std::pair{"566", "1,234,000"}, std::pair{"568", "1,234,000"}}) {
        SCOPED_TRACE(proposal);
        Tfactor &f = invoice();
        line({.id = 1, .kalacode = 2, .gey = "1234567"});
        f.mohasebetakhfif();
        f.btn_round_factor_base_ezafatClick();
        // The user changes the proposal; the click's follow-up adds or takes back one unit.
        f.edt_mab_round = QString::fromLatin1(proposal);
        f.btn_save_roundClick(true);
        EXPECT_EQ(f.gabelpardakht, after);
    }
    // F2 applies without the follow-up.
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 2, .gey = "1234567"});
    f.mohasebetakhfif();
    f.btn_round_factor_base_ezafatClick();
    f.edt_mab_round = QStringLiteral("566");
    f.btn_save_roundClick(false);
    EXPECT_EQ(f.gabelpardakht, "1,234,001");
}

TEST_F(InvoiceAdditions, DiscountEntries)
{
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 2, .gey = "1500000"});
    line({.id = 2, .kalacode = 2, .gey = "500000"});
    f.TakhfifCost_edt = QStringLiteral("15000");
    // The change handler groups the digits in the field itself and lowers test_save, as an invoice
    // with a changed discount no longer counts as saved.
    f.TakhfifCost_edtChange();
    EXPECT_EQ(f.TakhfifCost_edt, "15,000");
    EXPECT_FALSE(f.test_save);
    f.TakhfifCost_edt.clear();
    // Leaving the field empty puts a 0 back, so later sums find a number there.
    f.TakhfifCost_edtExit();
    EXPECT_EQ(f.TakhfifCost_edt, "0");
    f.TakhfifCost_edt = QStringLiteral("12.5");
    // F9 takes the typed number as a percent of the invoice total and replaces it with the amount:
    // 12.5 percent of 2000000 is 250000.
    f.TakhfifCost_edtF9();
    EXPECT_EQ(f.TakhfifCost_edt, "250,000");
    {
        // Two answers for the two messages expected. A percent above 100 is refused both times: F9
        // empties the field, while CheckDarsad called with false leaves the text as it was.
        MessageAnswers answers({1, 1});
        f.TakhfifCost_edt = QStringLiteral("120");
        f.TakhfifCost_edtF9();
        EXPECT_TRUE(f.TakhfifCost_edt.isEmpty());
        f.Edit6 = QStringLiteral("120");
        EXPECT_FALSE(f.CheckDarsad(QStringLiteral("Edit6"), false));
        EXPECT_EQ(f.Edit6, "120");
        EXPECT_EQ(answers.texts(), QStringList({MessageAnswers::asShown("درصد صحيح نمي باشد"),
                                                MessageAnswers::asShown("درصد صحيح نمي باشد")}));
    }
    // This field takes whole percents only, so digits pass and the point and letters are turned
    // away.
    EXPECT_TRUE(Tfactor::EdttakhfifforoshKeyPress(QLatin1Char('3')));
    EXPECT_FALSE(Tfactor::EdttakhfifforoshKeyPress(QLatin1Char('.')));
    EXPECT_FALSE(Tfactor::EdttakhfifforoshKeyPress(QChar(u'ب')));
    {
        // A single answer, because only 150 brings up a message and is cleared; 35 is within range
        // and stays.
        MessageAnswers answers({1});
        f.Edttakhfifforosh = QStringLiteral("150");
        f.EdttakhfifforoshExit();
        EXPECT_TRUE(f.Edttakhfifforosh.isEmpty());
        f.Edttakhfifforosh = QStringLiteral("35");
        f.EdttakhfifforoshExit();
        EXPECT_EQ(f.Edttakhfifforosh, "35");
    }
    {
        MessageAnswers answers({1});
        f.mabkol = QStringLiteral("-10");
        // A hidden field is not checked, so the negative Edit6 passes. The negative mabkol is
        // refused with the one message and gets the focus.
        f.setShown(QStringLiteral("Edit6"), false);
        f.Edit6 = QStringLiteral("-5");
        EXPECT_TRUE(f.CheckNegativeAmount(QStringLiteral("Edit6")));
        EXPECT_FALSE(f.CheckNegativeAmount(QStringLiteral("mabkol")));
        EXPECT_EQ(f.focused, "mabkol");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مبلغ کل نمي تواند منفي باشد")});
    }
}

TEST_F(InvoiceAdditions, BookTradeDiscountKindIsRemembered)
{
    session().SoftwareType = 6;
    Tfactor &f = invoice();
    f.bookDiscountKind = 2;   // rb2, credit
    // Called with 2 the method stores the choice, called with 1 it reads it back. Kind 2 is
    // written to setting 331 as 3, and the second invoice gets 2 again although it was set to 1
    // just before.
    f.BookDiscountKind(2);
    EXPECT_EQ(value("SELECT name FROM setting WHERE code = 331").toString(), "3");
    Tfactor &g = invoice();
    g.bookDiscountKind = 1;
    g.BookDiscountKind(1);
    EXPECT_EQ(g.bookDiscountKind, 2);
    // Kind 3 is the one that shows takhsabet. Going to another kind hides the field and empties it
    // too, so no forgotten value stays behind.
    g.bookDiscountKind = 3;
    g.takhsabet = QStringLiteral("7");
    g.rb3Click();
    EXPECT_TRUE(g.shown("takhsabet"));
    g.bookDiscountKind = 0;
    g.rb3Click();
    EXPECT_FALSE(g.shown("takhsabet"));
    EXPECT_TRUE(g.takhsabet.isEmpty());
}

TEST_F(InvoiceAdditions, QuickQuantityChange)
{
    // Three pieces at 120000 make 360000, and 10 percent off leaves 324000. With setting 342 at 1
    // the line's fixed discount of 5000 comes off as well, leaving 319000.
    for (const auto &[s342, net] : {std::pair{"0", "324000"}, std::pair{"1", "319000"}}) {
        SCOPED_TRACE(s342);
        setSetting(342, s342);
        Tfactor &f = invoice();
        line({.id = 1, .kalacode = 2, .gey = "120000", .takhdar = 10, .takhmab = "5000"});
        // While the small panel is open the rest of the form is disabled; a successful change
        // enables it again.
        f.ChangeValueOpen(1);
        EXPECT_FALSE(f.enabled("Form_pnl"));
        EXPECT_EQ(f.Value_EDT, "1");
        {
            // A quantity of 0 is refused with a message and the panel stays open, so the same
            // panel can take the valid 3 afterwards.
            MessageAnswers answers({1});
            f.Value_EDT = QStringLiteral("0");
            f.BitBtn14Click();
            EXPECT_TRUE(f.shown("ChangeValue_PNL"));
        }
        f.Value_EDT = QStringLiteral("3");
        f.BitBtn14Click();
        EXPECT_EQ(SqlValues::moneyOrZero(value("SELECT mabkol FROM tmp_factordtl")).toString(), "360000");
        EXPECT_EQ(SqlValues::moneyOrZero(value("SELECT khales FROM tmp_factordtl")).toString(), net);
        EXPECT_TRUE(f.enabled("Form_pnl"));
        EXPECT_FALSE(f.shown("ChangeValue_PNL"));
        EXPECT_FALSE(f.test_save);
    }
}

TEST_F(InvoiceAdditions, LineFigures)
{
    EXPECT_EQ(LineFigures::megkol("2", "12", "20").toString(), "4");
    // A first value that is no number does not fail; the third value comes back unchanged.
    EXPECT_EQ(LineFigures::megkol("x", "12", "20").toString(), "20");
    // With no warranty amount the total is the net plus the additions, 1000000 plus 90000. A
    // warranty amount with nothing else gives just that amount.
    EXPECT_EQ(LineFigures::mabTotal(Money::fromWhole(0), Money::fromWhole(1000000), Money::fromWhole(90000), Money()).toString(),
              "1090000");
    EXPECT_EQ(LineFigures::mabTotal(Money::fromWhole(500000), Money(), Money(), Money()).toString(), "500000");
}

TEST_F(InvoiceAdditions, DiscountFieldInTheWindow)
{
    setSetting(29, "1");
    setFlag(567);
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 2, .gey = "2000000"});
    TfactorForm view(f);
    view.show();
    view.FormShow();
    // Focus and keys are only dependable once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.TakhfifCost_edt->setFocus();
    view.TakhfifCost_edt->clear();
    // The keys arrive one by one, so the field is regrouped while typing, and the separators put
    // in must not disturb the digits that follow.
    QTest::keyClicks(view.TakhfifCost_edt, QStringLiteral("15000"));
    EXPECT_EQ(view.TakhfifCost_edt->text(), "15,000");
    view.TakhfifCost_edt->clear();
    QTest::keyClicks(view.TakhfifCost_edt, QStringLiteral("12.5"));
    QTest::keyClick(view.TakhfifCost_edt, Qt::Key_F9);
    EXPECT_EQ(view.TakhfifCost_edt->text(), "250,000");
}

TEST_F(InvoiceAdditions, LinesGridShowsTaxAndFinalAmount)
{
    defaults({{"ماليات", "0", "9"}});
    setSetting(306, "1");
    Tfactor &f = invoice();
    line({.id = 1, .kalacode = 1, .gey = "1000000"});
    // The second line has only a warranty amount, so its tax is kept apart and its final amount
    // must stay 500000 without the 45000 of additions.
    line({.id = 2, .kalacode = 1, .gey = "0", .garanti = "500000"});
    f.ezafat_ch = true;
    f.mohasebetakhfif();
    TfactorForm view(f);
    view.show();
    view.FormShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QAbstractItemModel *m = view.FactorDTL_dbg->model();
    // Columns are found by caption, so the test does not depend on their order. A missing caption
    // gives -1, which the assertions below stop on before it is used as an index.
    const auto column = [m](const QString &caption) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    };
    const int tax = column(QStringLiteral("ماليات")), levy = column(QStringLiteral("عوارض")),
              total = column(QStringLiteral("مبلغ نهایی"));
    ASSERT_GE(tax, 0);
    ASSERT_GE(levy, 0);
    ASSERT_GE(total, 0);
    for (int c : {tax, levy, total})
        EXPECT_FALSE(view.FactorDTL_dbg->isColumnHidden(c)) << c;
    EXPECT_EQ(SqlValues::moneyOrZero(m->index(0, tax).data()).toString(), "90000");
    EXPECT_EQ(m->index(0, total).data().toString(), "1090000");
    EXPECT_EQ(m->index(1, total).data().toString(), "500000");
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_lines_tax.png")));
}

TEST_F(InvoiceAdditions, RoundingAndQuantityPanelsByKeys)
{
    setSetting(306, "0");
    setSetting(51, "0");
    setSetting(639, "3");
    // The same steps run twice: F2 must apply what each panel holds, and Escape must close it and
    // leave the invoice as it was.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        Tfactor &f = invoice();
        line({.id = 1, .kalacode = 2, .gey = "1234567"});
        f.mohasebetakhfif();
        TfactorForm view(f);
        view.show();
        view.FormShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(view.btn_round_factor_base_ezafat->isVisible());
        view.btn_round_factor_base_ezafat->click();
        ASSERT_TRUE(view.roundPanel->isVisible());
        EXPECT_EQ(view.roundPanel->edt_number_round->text(), "3");
        EXPECT_FALSE(view.roundPanel->edt_number_round->isEnabled());
        EXPECT_EQ(view.roundPanel->edt_mab_round->text(), "567");
        EXPECT_TRUE(view.roundPanel->edt_mab_round->hasFocus());
        if (confirm)
            EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_round_panel.png")));
        QTest::keyClick(view.roundPanel->edt_mab_round, confirm ? Qt::Key_F2 : Qt::Key_Escape);
        EXPECT_FALSE(view.roundPanel->isVisible());
        EXPECT_TRUE(f.enabled("Form_pnl"));
        // Rounding is done through the invoice discount: the accepted 567 appears in the discount
        // field, and the payable drops by as much.
        EXPECT_EQ(view.TakhfifCost_edt->text(), confirm ? "567" : "0");
        EXPECT_EQ(view.gabelpardakht->text(), confirm ? "1,234,000" : "1,234,567");

        f.ChangeValueOpen(1);
        // The panel was opened on the invoice object and not through a widget, so the window has
        // to be refreshed before it shows.
        view.refresh();
        ASSERT_TRUE(view.changeValuePanel->isVisible());
        EXPECT_EQ(view.changeValuePanel->Value_EDT->text(), "1");
        // Selecting first makes the typed 2 replace the 1; otherwise the quantity could become 12.
        view.changeValuePanel->Value_EDT->selectAll();
        QTest::keyClicks(view.changeValuePanel->Value_EDT, QStringLiteral("2"));
        QTest::keyClick(view.changeValuePanel->Value_EDT, confirm ? Qt::Key_F2 : Qt::Key_Escape);
        EXPECT_FALSE(view.changeValuePanel->isVisible());
        EXPECT_EQ(value("SELECT meg FROM tmp_factordtl").toDouble(), confirm ? 2 : 1);
        EXPECT_EQ(view.mabkol->text(), confirm ? "2,469,134" : "1,234,567");
    }
}

TEST_F(InvoiceAdditions, DetailCodesOfTheDefaultSet)
{
    sql("DELETE FROM taf2");
    sql("DELETE FROM taf");
    // Detail 100 has the short code 5 and belongs to group 10, which account 1001 is tied to
    // below. That link lets the stored tafcode 100 load as 5/100.
    EXPECT_TRUE(add(Taf{.code = 10, .sharh = "اشخاص", .como = 1, .va = 1}));
    EXPECT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 5, .sharh = "حساب الف", .codtaf = 10}));
    sql("UPDATE name_mo SET codetaf = 10 WHERE code = 1001");
    // Ledger rows by hand, exactly the columns the case sets.
    sql("INSERT INTO kol (va, n_sanad, sharh, bed, bes, cod_n, codkol, tafcode, bag) VALUES ('ض', 1, 'ماليات', 0, 9, 0, 1001, 100, 1)");
    // A ledger row of a document with the same letter is no default row.
    sql("INSERT INTO kol (va, n_sanad, noa, sharh, bed, bes, cod_n, codkol) VALUES ('ض', 1, 'm', 'سند', 5, 0, 0, 1001)");
    for (const bool detail : {true, false}) {
        SCOPED_TRACE(detail);
        // Set before invoice(), because the set is loaded, with or without its detail codes, when
        // the invoice is opened. With the switch off both codes load as 0.
        CurrentUser.Taf2Person = detail;
        invoice();
        EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpdefultezafat").toInt(), 1);
        EXPECT_EQ(value("SELECT cotafx || '/' || taf2x || '/' || typ FROM tmp_tmpdefultezafat").toString(),
                  detail ? "5/100/ماليات" : "0/0/ماليات");
    }
    // CurrentUser outlives the test, so the switch is put back for those that follow. The checks
    // above do not end the test when they fail, so this still runs.
    CurrentUser.Taf2Person = false;
}
