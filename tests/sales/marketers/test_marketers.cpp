// Marketers of a sales document: the shares editor over tmp_TmpVisitors (loading, percent entry,
// checks, delete), the invoice's one-marketer commission (percent panel, recomputation, the
// buyer's own percent) and several marketers saved with the invoice.
#include "../InvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlValues.h"
#include "core/ui/ModalHook.h"
#include "sales/marketers/Visitors.h"
#include "sales/marketers/VisitorsForm.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the marketers' shares from the editor and from the invoice form, which meet in the
// working table tmp_tmpvisitors. Opening a document fills that table from visitors, the editor and
// the recomputation change it, and saving the invoice writes it back to visitors along with ledger
// pairs in kol. With a single marketer the commission sits in the form's Edit6 field instead. Most
// cases start from headerOnly, which picks the one-marketer or the several-marketers form by a
// setting. Session flags and CurrentUser switches are global, so a test that changes them puts
// them back at its end.
const char *kMarketerDate = "1403/02/01";

class Marketers : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tfactor::NewInvoicePauseMs = 0;
        session().UseNewChequeModel = false;
        // Shares and documents left by another test would upset the row counts below and the
        // loading of document 0, which expects an empty visitors table.
        for (const char *table : {"facto", "dara", "visitors", "facto_ezafatsatri", "l_dar"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        person(5, QStringLiteral("رضايي"));
        person(12, QStringLiteral("ويزيتور يك"));
        person(13, QStringLiteral("ويزيتور دو"));
        goods({.code = 1, .name = QStringLiteral("کالا یک"), .gey = "1000"});
        stock(1, 1, 100);
        setFlag(453, true);
    }
    // The argument is all that follows FROM: a table name alone, or a table name with its own
    // WHERE clause.
    int count(const QString &where) { return value("SELECT count(*) FROM " + where).toInt(); }
    QString text(const QString &statement) { return value(statement).toString(); }
    // string_agg over no rows gives NULL, hence the outer COALESCE. The inner one keeps a missing
    // date visible as '-', since concat_ws would drop it, and the cast fixes the cost at four
    // decimals.
    QString rows()
    {
        return text("SELECT COALESCE(string_agg(concat_ws(':', status, mastercode, percode, cost::numeric(19,4), "
                    "COALESCE(date1, '-')), ',' ORDER BY id), '') FROM tmp_tmpvisitors");
    }
    // Builds an invoice with a buyer and no lines. The settings are written before the form is
    // made, and setting 324 decides whether MarketersSetUp shows the editor's button or the single
    // marketer's box. The buyer's change and exit handlers are called by hand, as typing a code
    // would call them.
    Tfactor &headerOnly(bool several)
    {
        setSetting(25, "1");
        setSetting(324, several ? "2" : "0");
        Tfactor &f = invoice();
        f.idmoein = 1;
        f.edit_date = QString::fromLatin1(kMarketerDate);
        f.cod_n = QStringLiteral("5");
        f.cod_nChange();
        f.cod_nExit();
        f.MarketersSetUp();
        f.idmoein = 1;
        return f;
    }
    // Recomputes the invoice after its lines were put straight into the working table. Without it
    // gabelpardakht would not yet reflect them, and the editor takes its percent base from the
    // payable.
    void totals(Tfactor &f)
    {
        f.SetSeprator();
        f.test_save = false;
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
    }
};

}

TEST_F(Marketers, EditorLoadsChecksAndDeletes)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO visitors (comment, mastercode, status, percode, cost, taf2, date1) VALUES "
        "('اول', 7, 'pf', 12, 1000, 0, NULL), ('دوم', 7, 'pf', 13, 500, 0, '1403/01/20'), ('ديگر', 8, 'pf', 12, 1, 0, NULL)");
    TVizitors_FRM e;
    ASSERT_TRUE(e.CreateTmpVisitors(7, "pf", "1403/01/15"));
    // Document 8 stays out, and both rows take the date passed in: the missing one and 1403/01/20
    // alike become 1403/01/15.
    EXPECT_EQ(rows(), "pf:7:12:1000.0000:1403/01/15,pf:7:13:500.0000:1403/01/20");
    // A pro-forma turned into an invoice: its rows become the invoice's.
    ASSERT_TRUE(e.CreateTmpVisitorsforTabdil(7, "pf", "1403/01/15"));
    // There are still two rows, so each load replaces the working table's contents instead of
    // adding to them. The document number stays 7; only the status changes.
    EXPECT_EQ(rows(), "f:7:12:1000.0000:1403/01/15,f:7:13:500.0000:1403/01/20");
    EXPECT_EQ(e.VisitorDisplayName(0), "آقای ويزيتور يك");
    EXPECT_EQ(e.footerSum().toString(), "1500");

    // F9: the typed value is a percent of MabKol, 0 to 100.
    e.MabKol = Money::fromWhole(1000000);
    struct Case {
        const char *typed, *cell;
        bool refused;
    } cases[] = {{"2.5", "25000", false}, {"100", "1000000", false}, {"100.01", "100.01", true}, {"-1", "-1", true}};
    // Column 5 is the cost. An accepted percent is overwritten by its amount, 2.5 % of 1,000,000
    // being 25000, while a refused one stays in the cell as typed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        e.setCell(0, 5, c.typed);
        MessageAnswers answers(c.refused ? QList<int>{1} : QList<int>{});
        e.F9(0, 5);
        EXPECT_EQ(e.cell(0, 5), c.cell);
        EXPECT_EQ(answers.texts(), c.refused ? QStringList{MessageAnswers::asShown("درصد صحيح نمي باشد")} : QStringList{});
    }
    // The last refused case left -1 in this cell, so a proper amount is put back before the
    // closing checks.
    e.setCell(0, 5, "25000");

    // Incomplete rows keep the dialog open on the cell to mend.
    const int added = e.append();
    // Text alone makes a row incomplete. The marketer's code is asked for first, and the amount
    // only once a code is there, which is why the two refusals come in this order.
    e.setCell(added, 4, "بي ويزيتور");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(e.close_BTNClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا کد ويزيتور را وارد نماييد")});
        EXPECT_EQ(e.focusRow, added);
    }
    e.setCell(added, 1, "12");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(e.close_BTNClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا مبلغ ویزیتور را وارد نمایید")});
    }
    // Deleting the last row moves the identity back: the next row takes its number again.
    const int id = e.cell(added, 0).toInt();
    e.BitBtn1Click(added);
    const int again = e.append();
    e.setCell(again, 1, "13");
    e.setCell(again, 5, "10");
    // The row has to be posted before its number in column 0 is compared with the deleted row's.
    ASSERT_TRUE(e.post(again));
    EXPECT_EQ(e.cell(again, 0).toInt(), id);
    {
        MessageAnswers none;
        EXPECT_TRUE(e.close_BTNClick());
    }

    // An empty document closes at once.
    ASSERT_TRUE(e.CreateTmpVisitors(99, "f", "1403/01/15"));
    EXPECT_EQ(e.rowCount(), 0);
    EXPECT_TRUE(e.close_BTNClick());
}

TEST_F(Marketers, PercentPanels)
{
    // Goods net 1,234,567 and income net 100,000 at 2 %: 24,691 + 2,000.
    Tfactor &f = headerOnly(false);
    line({.id = 1, .kalacode = 1, .meg = 1, .gey = "1234567"});
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacomment, meg, gey, mabkol, khales) VALUES "
        "(2, 0, 'خدمات', 1, 100000, 100000, 100000)");
    // Ticking the box and calling its handler turns on the single marketer's commission, as a
    // click would.
    f.ch2 = true;
    f.ch2Click();
    struct Case {
        bool goods, income;
        const char *commission;
    } cases[] = {{true, true, "26,691"}, {true, false, "24,691"}, {false, true, "2,000"}, {false, false, "0"}};
    for (const Case &c : cases) {
        f.ch_darsad_kala = c.goods;
        f.ch_darsad_daramad = c.income;
        // Edit6 is reset so that no case can pass on the commission left by the one before it.
        f.Edit6 = QStringLiteral("0");
        f.L_DARSADClick();
        EXPECT_TRUE(f.shown("pnldarsad"));
        EXPECT_FALSE(f.enabled("Form_pnl"));
        f.edtdarsad = QStringLiteral("2");
        f.BitBtn8Click();
        // Goods give 1,234,567 x 2 % = 24,691.34, shown as 24,691, and income gives 2,000. While
        // the percent panel is open the rest of the form is disabled, and applying the percent
        // enables it again.
        EXPECT_EQ(f.Edit6, c.commission);
        EXPECT_FALSE(f.shown("pnldarsad"));
        EXPECT_TRUE(f.enabled("Form_pnl"));
    }
    {
        MessageAnswers answers({1});
        f.edtdarsad = QStringLiteral("0");
        f.BitBtn8Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي لطفا درصد را وارد نماييد")});
    }
    // F9 in the commission: a percent of the payable.
    f.gabelpardakht = QStringLiteral("2,000,000");
    f.Edit6 = QStringLiteral("12.5");
    f.Edit6F9();
    // The typed percent is replaced by its amount in the same field: 12.5 % of 2,000,000 is
    // 250,000.
    EXPECT_EQ(f.Edit6, "250,000");

    // The editor's panel takes the lines' amounts the same way.
    TVizitors_FRM e;
    // Document 0 has no stored shares, so the editor starts empty. Its percent panel still finds
    // the lines, as they lie in the shared tmp_factordtl.
    ASSERT_TRUE(e.CreateTmpVisitors(0, "f", kMarketerDate));
    const int r = e.append();
    e.setCell(r, 1, "12");
    e.openPercentPanel(r);
    e.edtdarsad = QStringLiteral("2");
    e.BitBtn8Click();
    EXPECT_EQ(e.cell(r, 5), "26691");
    EXPECT_FALSE(e.pnldarsadShown);
    // The editor has its own pair of boxes, apart from the invoice's. With both off the counted
    // amount is 0, and the 26691 in the cell is overwritten, not kept.
    e.ch_darsad_kala = e.ch_darsad_daramad = false;
    e.openPercentPanel(r);
    e.edtdarsad = QStringLiteral("2");
    e.BitBtn8Click();
    EXPECT_EQ(e.cell(r, 5), "0");
}

TEST_F(Marketers, BuyersOwnPercentAndRecompute)
{
    // The buyer names marketer 12 at 3 %; the marketer's own percent is 5.
    sql("UPDATE name_mo SET t_vizitor = 12, visitorpercent = 3 WHERE code = 5");
    sql("UPDATE name_mo SET visitorpercent = 5 WHERE code = 12");
    Tfactor &f = headerOnly(false);
    f.ch2 = true;
    f.ch2Click();
    f.Edit5 = QStringLiteral("12");
    f.Edit5Exit();
    // The percent kept with the buyer wins over the marketer's own when the buyer names this
    // marketer.
    EXPECT_EQ(f.darsad_V_lbl, "3");
    EXPECT_EQ(f.Label1, "آقای ويزيتور يك");
    // Person 13 names no marketer, so leaving the field falls back to the 5 % of marketer 12.
    f.cod_n = QStringLiteral("13");
    f.Edit5Exit();
    EXPECT_EQ(f.darsad_V_lbl, "5");

    // A payable from 1,000,000 to 1,200,000 with one marketer at 30,000.
    struct Case {
        int answer;
        const char *commission;
        bool asksAgain;
    } cases[] = {{2, "30,000", true}, {1, "36,000", false}};
    // Answer 1 scales the commission with the payable, 30,000 x 1,200,000 / 1,000,000 = 36,000.
    // Answer 2 leaves it at 30,000.
    for (const Case &c : cases) {
        f.Edit6 = QStringLiteral("30,000");
        f.gabelpardakhtreal_old = Money::fromWhole(1000000);
        f.gabelpardakhtreal = Money::fromWhole(1200000);
        MessageAnswers answers({c.answer});
        f.ChangePriceVisitor();
        EXPECT_EQ(f.Edit6, c.commission);
        // gabelpardakhtreal_old is the payable the commission was last matched to. A refusal
        // leaves it at 1,000,000, so the difference is still there and the next call asks again.
        EXPECT_EQ(f.gabelpardakhtreal_old == Money::fromWhole(1000000), c.asksAgain);
    }
    // 2.5 % stays 2.5 %: 25,000 on 1,000,000 becomes 25,003 at 1,000,100.
    f.Edit6 = QStringLiteral("25,000");
    f.gabelpardakhtreal_old = Money::fromWhole(1000000);
    f.gabelpardakhtreal = Money::fromWhole(1000100);
    {
        MessageAnswers answers({1});
        f.ChangePriceVisitor();
    }
    // The exact amount is 25,002.5, and the half is rounded up.
    EXPECT_EQ(f.Edit6, "25,003");
    // No payable fixed yet: it is taken without a question.
    f.gabelpardakhtreal_old = Money();
    f.ChangePriceVisitor();
    EXPECT_EQ(f.gabelpardakhtreal_old, Money::fromWhole(1000100));

    // Two marketers at 20,000 and 10,000, the payable from 1,000,000 to 800,000.
    Tfactor &g = headerOnly(true);
    EXPECT_TRUE(g.shown("Visitors_BTN"));
    EXPECT_FALSE(g.shown("ch2"));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpvisitors (status, mastercode, percode, cost) VALUES ('f', 0, 12, 20000), ('f', 0, 13, 10000)");
    g.gabelpardakhtreal_old = Money::fromWhole(1000000);
    g.gabelpardakhtreal = Money::fromWhole(800000);
    {
        MessageAnswers answers({1});
        g.ChangePriceVisitor();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    // One question covers all the shares. Each is scaled by 800,000 / 1,000,000, so 20,000 becomes
    // 16,000 and 10,000 becomes 8,000.
    EXPECT_EQ(rows(), "f:0:12:16000.0000:-,f:0:13:8000.0000:-");
}

TEST_F(Marketers, SeveralMarketersSavedWithTheInvoice)
{
    Tfactor &f = headerOnly(true);
    line({.id = 1, .kalacode = 1, .meg = 2, .gey = "500000"});
    totals(f);
    ASSERT_EQ(f.gabelpardakht, "1,000,000");
    // The editor's window: two shares and a row of 0, the third by F9 percent.
    setModalHook([this](QDialog &dialog) {
        auto &form = static_cast<TVizitorsForm &>(dialog);
        TVizitors_FRM &e = *Vizitors_FRM;
        EXPECT_EQ(e.MabKol, Money::fromWhole(1000000));
        for (const auto &[code, cost] : {std::pair{"12", "20000"}, std::pair{"13", "1"}, std::pair{"12", "0"}}) {
            const int r = e.append();
            e.setCell(r, 1, code);
            e.setCell(r, 4, QStringLiteral("سهم"));
            e.setCell(r, 5, cost);
            e.post(r);
        }
        // Row 1, marketer 13, holds a typed 1, which F9 turns into 1 % of 1,000,000 = 10,000. The
        // 20000 and the 0 are left as amounts.
        e.F9(1, 5);
        form.refresh();
        form.resize(720, 300);
        EXPECT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_marketers_editor.png")));
        EXPECT_EQ(form.grid()->item(1, 5)->text(), "10,000");
        // A typed amount of 0 may be closed with, unlike the row in the editor test whose amount
        // was never entered.
        EXPECT_TRUE(e.close_BTNClick());
        return int(QDialog::Accepted);
    });
    f.Visitors_BTNClick();
    clearModalHook();
    // Using the editor marks the invoice as changed, so it has to be saved again.
    EXPECT_FALSE(f.test_save);

    // A failed save writes neither the invoice nor its shares.
    QSqlQuery ddl(mainConnection());
    // The trigger makes the database itself refuse each share, so the save breaks inside its own
    // writing and not at an earlier check. The function is in pg_temp and belongs to this session
    // only.
    ASSERT_TRUE(ddl.exec("CREATE FUNCTION pg_temp.refuse_share() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'share refused'; END $$"));
    ASSERT_TRUE(ddl.exec("CREATE TRIGGER refuse_share BEFORE INSERT ON visitors FOR EACH ROW "
                         "EXECUTE FUNCTION pg_temp.refuse_share()"));
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_fact());
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("share refused")));
    }
    // The invoice, its shares and its ledger rows stand or fall together. If one count were above
    // 0, a failed save would leave a half-written document behind.
    EXPECT_EQ(count("fact"), 0);
    EXPECT_EQ(count("visitors"), 0);
    EXPECT_EQ(count("kol WHERE va = 'f'"), 0);
    // The trigger must go before the next save, which uses the same form and shows that the
    // failure did not lose the entered shares.
    ASSERT_TRUE(ddl.exec("DROP TRIGGER refuse_share ON visitors"));

    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    ASSERT_GT(n, 0);
    // The share of 0 is stored too, and all three carry the new invoice number and the invoice's
    // date.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(concat_ws(':', status, mastercode, percode, cost::numeric(19,4), date1), "
                                  "',' ORDER BY id) FROM visitors")),
              QStringLiteral("f:%1:12:20000.0000:%2,f:%1:13:10000.0000:%2,f:%1:12:0.0000:%2").arg(n).arg(kMarketerDate));
    // Starts with the table name so that it fits count() and a FROM alike. The space at its end
    // separates it from the conditions added below.
    const QString inv = QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 ").arg(n);
    // A pair per share that is not 0.
    EXPECT_EQ(count(inv + "AND noa = 'h' AND codkol = -4"), 2);
    // One side debits account -4 and names the marketer in cod_n. The other side, kind 'm',
    // credits the marketer's own account and names the buyer, person 5.
    EXPECT_EQ(count(inv + "AND noa = 'h' AND codkol = -4 AND cod_n = 12 AND bed = 20000 AND bes = 0"), 1);
    EXPECT_EQ(count(inv + "AND noa = 'm' AND codkol = 13 AND cod_n = 5 AND bes = 10000 AND bed = 0"), 1);
    // The ledger text joins the marketer's display name, the invoice number and the comment typed
    // in the share.
    EXPECT_EQ(text("SELECT sharh FROM " + inv + "AND noa = 'h' AND codkol = -4 AND cod_n = 13"),
              QStringLiteral("ويزيتوري آقای ويزيتور دو ف %1 سهم").arg(n));
    // Each marketer's stored balance is its ledger's.
    for (int code : {12, 13})
        EXPECT_EQ(text(QStringLiteral("SELECT (COALESCE(n.sumbes, 0) - COALESCE(n.sumbed, 0) - "
                                      "(SELECT COALESCE(sum(bes), 0) - COALESCE(sum(bed), 0) FROM kol WHERE codkol = n.code "
                                      "AND noa = 'm'))::numeric(19,4)::text FROM name_mo n WHERE n.code = %1")
                           .arg(code)),
                  "0.0000")
            << code;
    // Two balances that both missed the share would also agree, so the amount itself is checked
    // here.
    EXPECT_EQ(text("SELECT sumbes::numeric(19,4)::text FROM name_mo WHERE code = 12"), "20000.0000");

    // Saved again: the shares and their pairs are replaced, not added.
    setFlag(392);
    f.setEnabled("BitBtn2", true);
    f.test_save = false;
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString() << " error " << f.Error << " focus "
                                   << f.focused.toStdString() << " " << mainConnection().lastError().text().toStdString();
    }
    // Adding instead of replacing would give 6 shares and 4 ledger rows here.
    EXPECT_EQ(count("visitors"), 3);
    EXPECT_EQ(count(inv + "AND noa = 'h' AND codkol = -4"), 2);
}

TEST_F(Marketers, TypedMarketerCodeIsChecked)
{
    person(14, QStringLiteral("بيرون از گروه"), 2);
    // The one right of this type left to user 1 is for operationcode 1. Person 14 was created with
    // a 2, so that person falls outside it.
    sql("DELETE FROM permission WHERE usercode = 1 AND operationtype = 1");
    EXPECT_TRUE(add(UserRight{.usercode = 1, .operationtype = 1, .operationcode = 1, .status = 1}));
    // Flags are numbered from 1 but the string is indexed from 0, hence the - 1.
    CurrentUserFlags[314 - 1] = '1';   // the raw flag restricts person groups
    Tfactor &f = headerOnly(false);
    f.ch2 = true;
    f.ch2Click();
    // kept and name are what the field and its label hold after the exit: a refusal empties both.
    // A null message means that no question may appear.
    struct Case {
        const char *buyer, *code;
        bool enabled;
        const char *message, *kept, *name;
    } cases[] = {
        {"5", "14", true, "شما به این شخص دسترسی ندارید", "", ""},
        {"5", "77", true, "شخصي با اين کد وجود ندارد", "", ""},
        {"", "12", true, "کد شخص را وارد کنيد", "", ""},
        {"5", "12", true, nullptr, "12", "آقای ويزيتور يك"},
        // A stored marketer loaded with the fields disabled stays, without a question.
        {"5", "14", false, nullptr, "14", "آقای بيرون از گروه"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        f.cod_n = QString::fromLatin1(c.buyer);
        // The exit handler checks the code only while the field is enabled. That is why 14 is
        // refused in the first case and kept in the last.
        f.setEnabled("Edit5", c.enabled);
        f.Edit5 = QString::fromLatin1(c.code);
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        f.Edit5Exit();
        EXPECT_EQ(answers.texts(), c.message ? QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))} : QStringList{});
        EXPECT_EQ(f.Edit5, QString::fromLatin1(c.kept));
        EXPECT_EQ(f.Label1, QString::fromUtf8(c.name));
    }
    // The flags are global, and a restriction left on would reach the tests that follow.
    CurrentUserFlags[314 - 1] = '0';
}

TEST_F(Marketers, DetailAccountsOfTheShares)
{
    sql("DELETE FROM taf2");
    sql("DELETE FROM taf");
    EXPECT_TRUE(add(Taf{.code = 10, .sharh = "اشخاص", .como = 1, .va = 1}));
    // The id 100 and the typed code 5 differ on purpose of the checks below: the editor shows the
    // code, while the tables store the id.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 5, .sharh = "شعبه شمال", .codtaf = 10}));
    sql("UPDATE name_mo SET codetaf = 10 WHERE code IN (12, 13)");
    // A stored detail account that exists shows its code; one that is gone leaves the code empty.
    sql("INSERT INTO visitors (comment, mastercode, status, percode, cost, taf2, date1) VALUES "
        "('', 3, 'f', 12, 1000, 100, '1403/01/02'), ('', 3, 'f', 13, 500, 999, '1403/01/02')");
    // With these switches on, the editor shows the account column and insists on a code. They are
    // set before the editor is made and cleared at the end of the test.
    CurrentUser.Taf2Person = true;
    CurrentUser.Taf2PersonEjbar = true;
    TVizitors_FRM e;
    ASSERT_TRUE(e.CreateTmpVisitors(3, "f", kMarketerDate));
    EXPECT_TRUE(e.columnShown(2));
    EXPECT_EQ(e.cell(0, 2), "5");
    EXPECT_EQ(e.VisitorDisplayName(0), "آقای ويزيتور يك - شعبه شمال");
    // The stored id 999 has no row in taf2, so there is no code to show for it.
    EXPECT_TRUE(e.cell(1, 2).isEmpty());
    // Closing then asks for the code, as accounts are compulsory.
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(e.close_BTNClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا کد تفصيلي را وارد نماييد")});
        EXPECT_EQ(e.focusRow, 1);
        EXPECT_EQ(e.focusColumn, 2);
    }
    // A typed code that is no account of the marketer is refused.
    e.setCell(1, 2, "8");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(e.CheckVisitorDetailAccount(1, true));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد تفصيلي وارد شده وجود ندارد")});
    }
    e.setCell(1, 2, "5");
    EXPECT_TRUE(e.CheckVisitorDetailAccount(1, true));
    // A successful check also writes the account's id into taf2x, so the code 5 is resolved to 100
    // before the save.
    EXPECT_EQ(value("SELECT taf2x FROM tmp_tmpvisitors WHERE percode = 13").toInt(), 100);
    {
        MessageAnswers none;
        EXPECT_TRUE(e.close_BTNClick());
    }
    // The save writes the account's id.
    QString error;
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(VisitorShares::save(db, "f", 9, kMarketerDate, &error)) << error.toStdString();
    // The rows loaded from document 3 are saved under document 9. The second one now has 100 in
    // place of the 999 it was loaded with.
    EXPECT_EQ(value("SELECT string_agg(taf2::text, ',' ORDER BY id) FROM visitors WHERE mastercode = 9").toString(), "100,100");
    CurrentUser.Taf2Person = false;
    CurrentUser.Taf2PersonEjbar = false;
}
