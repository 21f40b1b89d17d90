// Saving the fast invoice: the driving order, the rows the fixture invoice writes, a second save,
// a cheque that moved on, a renumbering, a failure in the last statement, the refusals, and two
// workstations taking one proposed number.
#include "FastFixture.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "sales/fast/FastPosting.h"
#include "sales/fast/FastTables.h"
#include "sales/invoice/FactorTables.h"
#include "support/OtherWorkstation.h"

#include <QElapsedTimer>

using namespace kdtest;

namespace {

// The tests fill the form through its handlers, save it, and compare the database with figures
// worked out by hand. They share the fixture's goods, persons and payments. Where a save must
// fail, they compare a snapshot taken just before it with one taken after. expectRow is the common
// check on the ledger: it wants exactly one match, so a missing row and a doubled one both fail.
class FastSave : public FastTest {
public:
    // A kol row of the invoice exists once with these values.
    void expectRow(const char *va, int n, const char *noa, int codkol, int cod_n, const char *bed, const char *bes)
    {
        // The amounts go into the SQL unquoted and are compared as numbers, so the four decimals
        // are only a way of writing. The kind is read as UTF-8 because some kinds are Persian
        // letters.
        EXPECT_EQ(count(QStringLiteral("kol WHERE va = '%1' AND n_sanad = %2 AND noa = '%3' AND codkol = %4 AND cod_n = %5 "
                                       "AND bed = %6 AND bes = %7")
                            .arg(QString::fromUtf8(va))
                            .arg(n)
                            .arg(QString::fromLatin1(noa))
                            .arg(codkol)
                            .arg(cod_n)
                            .arg(QString::fromLatin1(bed), QString::fromLatin1(bes))),
                  1)
            << va << " " << noa << " " << codkol << " " << cod_n << " " << bed << "/" << bes;
    }
};

}

// Runs the handlers one after another as a window would, then makes a second form on the same
// connection to see that nothing of the first remains in the working tables.
TEST_F(FastSave, DrivingOrderWithoutAWindow)
{
    Tfactor_fast &f = fast();
    ASSERT_TRUE(f.created()) << f.createError.toStdString();
    f.FormShow();
    f.edit_date = QString::fromLatin1(kFastDate);
    f.cod_n = QString::number(kBuyer);
    // Assigning the box runs no handler, so leaving it has to be called explicitly.
    f.cod_nExit();
    quickLine(f, 1, QStringLiteral("2"));
    f.man_man();
    // Two units at 1,500.
    EXPECT_EQ(f.mabkol, "3,000");
    {
        // No answer is queued, and any message that appears is printed if the save fails.
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(f.numfactor, "1");
    // numfactorold changes from the unsaved text to the number; later saves of this form then
    // treat the invoice as stored.
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_TRUE(f.test_save);
    EXPECT_EQ(count("fact WHERE numfact = 1 AND codename = 5 AND mabkol = 3000"), 1);
    EXPECT_EQ(count("event WHERE eventcode = 21 AND numsanad = 1"), 1);
    // A second creation finds its tables empty; no table is shared between workstations.
    Tfactor_fast &g = fast();
    ASSERT_TRUE(g.created());
    for (const char *table : {"tmp_fast_fact_dtl", "tmp_tmpchek", "tmp_tmphav_d", "tmp_tmpkol_naghdi", "tmp_fast_delkey",
                              "tmp_fast_tmpezafat"})
        EXPECT_EQ(count(QStringLiteral("pg_temp.%1").arg(QLatin1String(table))), 0) << table;
    // to_regclass gives NULL for a name it cannot find, and an unqualified name is also looked up
    // among the temporary tables, so this rules out a table called result in either place.
    EXPECT_FALSE(value("SELECT to_regclass('result') IS NOT NULL").toBool());
    EXPECT_TRUE(value("SELECT to_regclass('pg_temp.tmp_kardex_result') IS NOT NULL").toBool());
    // Its first line gets key 1 again after a new invoice.
    g.FormShow();
    g.cod_n = QString::number(kBuyer);
    g.cod_nExit();
    quickLine(g, 2, QStringLiteral("1"));
    MessageAnswers answers({7});   // the unsaved line: not saved
    g.BitBtn1Click();
    EXPECT_EQ(g.lineCount(), 0);
    quickLine(g, 2, QStringLiteral("1"));
    // The lines were emptied and the key counter went back as well; deleting rows alone would let
    // the keys run on.
    EXPECT_EQ(value("SELECT min(idkey) FROM tmp_fast_fact_dtl").toInt(), 1);
}

// Follows one invoice with goods, an income line, freight, a marketer and several kinds of payment
// into each table it touches.
TEST_F(FastSave, FixtureInvoiceWritesItsRows)
{
    Tfactor_fast &f = fixtureInvoice();
    // 3,600 less the whole discount of 400, checked below as takh, leaves 3,200. takhfif_dar shows
    // 300 and is not that whole discount.
    EXPECT_EQ(std::tuple(f.mabkol, f.takhfif_dar, f.khales), std::tuple(QString("3,600"), QString("300"), QString("3,200")));
    // Cheque 500, transfer 300 and coupon 60 make 860; the 1,000 in cash and the 40 paid out are
    // not part of it.
    EXPECT_EQ(f.m_chek, "860");
    // Production stock rows: one of a run still recorded, one whose run is gone.
    sql("INSERT INTO tole (code, date1, codk, tedad) VALUES (900, '1403/01/10', 3, 1)");
    // The save is expected to drop the row of run 901, which has no tole row, and to keep that of
    // run 900; the check for T900 below relies on this pair.
    sql("INSERT INTO kardex_an (va, numfk, codekala, date1, megv, codanbar) VALUES ('T', 900, 3, '1403/01/10', 1, 1), "
        "('t', 901, 3, '1403/01/10', 1, 1)");
    int n = 0;
    {
        MessageAnswers none;
        n = saveWithCourier(f);
        ASSERT_GT(n, 0) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1 AND codename = 5 AND vizitor = 6 AND mabkol = 3600 AND takh = 400").arg(n)), 1);
    // The lines: the income line with its income row, then the goods.
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1").arg(n)), 3);
    // An income line stores the negative code of its dara row in codekala, hence the join on the
    // changed sign. The dara row in turn names the invoice in va.
    EXPECT_EQ(count(QStringLiteral("facto f JOIN dara d ON d.code = -f.codekala WHERE f.numfact = %1 AND d.hasel = 3 AND d.mab = 200 "
                                   "AND d.va = %1 AND d.type = 'f' AND f.sharh = 'خدمات نصب'")
                        .arg(n)),
              1);
    // tol is the line's discount in percent.
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1 AND codekala = 1 AND tol = 10 AND codanbar = 1").arg(n)), 1);
    expectRow("f", n, "m", 5, 5, "3200.0000", "0.0000");      // buyer: amount − discount + additions
    expectRow("f", n, "m", 7, 5, "3400.0000", "0.0000");      // the courier takes the debt, with the freight
    expectRow("f", n, "m", 5, 5, "0.0000", "3400.0000");      // ... off the buyer
    expectRow("f", n, "m", 7, -1001, "0.0000", "200.0000");   // freight owed to the courier
    expectRow("f", n, "m", 5, -1002, "200.0000", "0.0000");   // ... charged to the buyer
    expectRow("f", n, "s", -1, 5, "1000.0000", "0.0000");     // cash into the box
    expectRow("f", n, "m", 5, 5, "0.0000", "1000.0000");      // ... from the buyer
    expectRow("f", n, "h", -4, 6, "80.0000", "0.0000");       // the marketer's expense
    expectRow("f", n, "m", 6, 5, "0.0000", "80.0000");        // ... his share
    expectRow("f", n, "h", -1, 5, "400.0000", "0.0000");      // discount
    // The ten rows listed above are the full set, so an extra posting fails here even if it
    // balances.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1").arg(n)), 10);
    // The cash row's account is the general -1; the box itself is named in tafcode.
    EXPECT_EQ(value(QStringLiteral("SELECT tafcode FROM kol WHERE va = 'f' AND n_sanad = %1 AND noa = 's'").arg(n)).toInt(), kCashBox);
    // Each pair balances.
    for (const auto &[where, what] :
         {std::pair{"va = 'f' AND ((codkol = 7 AND cod_n = 5) OR (codkol = 5 AND bes = 3400))", "courier"}, std::pair{"va = 'f' AND cod_n IN (-1001, -1002)", "freight"},
          std::pair{"va = 'f' AND (noa = 's' OR (codkol = 5 AND bes = 1000))", "cash"},
          std::pair{"va = 'f' AND (codkol = -4 OR codkol = 6)", "marketer"}, std::pair{"va = 'c'", "cheque"},
          std::pair{"va = 'پ'", "cash paid out"}, std::pair{"va = 'ب'", "coupon"}})
        EXPECT_EQ(sum(QStringLiteral("(SELECT sum(bed) - sum(bes) FROM kol WHERE n_sanad = %1 AND %2)").arg(n).arg(QString::fromUtf8(where))),
                  "0.0000")
            << what;
    // Transfer rows keep the invoice number in cod_n, not in n_sanad like the kinds in the loop
    // above, so they need a query of their own.
    EXPECT_EQ(sum(QStringLiteral("(SELECT sum(bed) - sum(bes) FROM kol WHERE va = 'w' AND cod_n = %1)").arg(n)), "0.0000");
    // num_chek is the number printed on the cheque, num_ch the key it got when stored. The ledger
    // rows refer to the key.
    const int cheque = value(QStringLiteral("SELECT num_ch FROM chek WHERE noa_sa = 'f' AND n_sa = %1 AND num_chek = '123456' AND mab = 500 "
                                            "AND pas = 'm' AND code_p = 5")
                                 .arg(n))
                           .toInt();
    ASSERT_GT(cheque, 0);
    expectRow("c", n, "b", 1, cheque, "500.0000", "0.0000");
    expectRow("c", n, "m", 5, cheque, "0.0000", "500.0000");
    // For a transfer the ledger has the references the other way round from a cheque: n_sanad is
    // the transfer's code and cod_n the invoice.
    const int transfer = value(QStringLiteral("SELECT code FROM hav_d WHERE noa = 'f' AND n_sanad = %1 AND mab = 300 AND cod_b = 1 AND num = '777'").arg(n)).toInt();
    ASSERT_GT(transfer, 0);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'w' AND n_sanad = %1 AND cod_n = %2 AND ((noa = 'd' AND codkol = 1 AND bed = 300) "
                                   "OR (noa = 'm' AND codkol = 5 AND bes = 300))")
                        .arg(transfer)
                        .arg(n)),
              2);
    expectRow("پ", n, "m", 5, 0, "40.0000", "0.0000");
    expectRow("پ", n, "s", 1, 0, "0.0000", "40.0000");
    // A used coupon holds the number of the invoice that took it in status; 0 means it is free.
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), n);
    expectRow("ب", n, "m", 5, kCoupon, "0.0000", "60.0000");
    // The texts as the ledger shows them.
    EXPECT_EQ(value(QStringLiteral("SELECT sharh FROM kol WHERE va = 'f' AND n_sanad = %1 AND noa = 'm' AND codkol = 5 AND bed = 3200").arg(n)).toString(),
              QStringLiteral("فاکتور(%1) ").arg(n));
    // DISTINCT because the buyer's row and the issuer's row are expected to carry the same text.
    EXPECT_EQ(value(QStringLiteral("SELECT DISTINCT sharh FROM kol WHERE va = 'ب' AND n_sanad = %1").arg(n)).toString(),
              QStringLiteral("بن شماره(7001 : ) تاريخ بن 1403/01/20"));
    EXPECT_EQ(value(QStringLiteral("SELECT sharh FROM kol WHERE va = 'c' AND n_sanad = %1 AND noa = 'b'").arg(n)).toString(),
              QStringLiteral("چک وارده(%1)%2 ش 123456 ف %3").arg(cheque).arg(QString::fromLatin1(kFastDate)).arg(n));
    // The issuer owes what the coupon took off the buyer's debt above.
    expectRow("ب", n, "m", kIssuer, kCoupon, "60.0000", "0.0000");
    // Stock leaves each warehouse by the goods lines.
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 's' AND numfk = %1 AND codename = 5").arg(n)), 2);
    // Goods 1 and 2 are left with 8 and 9, the quantities after this one sale; a line posted twice
    // would lower them further.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 8);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 2").toDouble(), 9);
    // Only the stock row whose run still exists is left.
    EXPECT_EQ(value("SELECT string_agg(va || numfk, ',') FROM kardex_an WHERE va IN ('T', 't')").toString(), "T900");
    // The stored sums took the invoice's rows with the commit: the buyer's and the coupon issuer's.
    for (int person : {kBuyer, kIssuer, kCourier, kMarketer})
        EXPECT_EQ(value("SELECT COALESCE(sumbed, 0) - COALESCE(sumbes, 0) FROM name_mo WHERE code = ?", {person}).toString(),
                  value("SELECT sum(bed) - sum(bes) FROM kol WHERE noa = 'm' AND codkol = ?", {person}).toString())
            << person;
    // The loop compares two figures that could be wrong together, so one of them is also fixed as
    // a number.
    EXPECT_EQ(value("SELECT sumbed FROM name_mo WHERE code = ?", {kIssuer}).toString(), "60.0000");
    // The settlement rows now name the stored cheque.
    EXPECT_EQ(f.settlement()->edit_p.at(0).value(6), QString::number(cheque));
}

// The number in the box is already taken when the save starts, and the save itself has to find a
// free one of the same form.
TEST_F(FastSave, FreshNumbersFollowTheNumberForms)
{
    stored(7);
    // A series number is the prefix followed by six digits: 12 and 000005.
    stored(12000005);
    struct Case {
        const char *name;
        QString series;   // setting 473
        QString prefix, number;
        int saved;
    };
    // The cases build on each other's invoices. The first must give 8 and not 12000006, since
    // series numbers do not count among plain ones; were 40 saved before it, the next plain number
    // would be 41.
    const Case cases[] = {
        {"a plain number taken: the next plain one", QStringLiteral("0"), QString(), QStringLiteral("7"), 8},
        {"a series number taken: the series' next", QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("12000005"), 12000006},
        {"a free number stays", QStringLiteral("0"), QString(), QStringLiteral("40"), 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before withBuyer, so the new form works with this numbering from the start.
        setSetting(473, c.series);
        Tfactor_fast &f = withBuyer();
        quickLine(f, 1, QStringLiteral("1"));
        f.Shseri_edt = c.prefix;
        // The number is put in without leaving the box, so the box's own check on taken numbers
        // does not come first.
        f.numfactor = c.number;
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact());
        EXPECT_EQ(f.numfactor.toInt(), c.saved);
        EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1 AND mabkol = 1500").arg(c.saved)), 1);
    }
}

// With the expense box ticked, the freight is still owed to the courier, but the business bears it
// instead of the buyer.
TEST_F(FastSave, FreightToExpensesWithoutTheCourierAccount)
{
    Tfactor_fast &f = withBuyer();
    quickLine(f, 1, QStringLiteral("2"));
    f.edtkeraye = QStringLiteral("200");
    f.edtkerayeExit();
    f.edtcodranande = QString::number(kCourier);
    f.chhazenekeraye = true;
    // Ticking the box and running its click handler are separate steps here.
    f.chhazenekerayeClick();
    // The 200 of freight is not added to what the buyer pays.
    EXPECT_EQ(f.gabelpardakht, "3,000");
    // The saved invoice stays in the form: no new one.
    MessageAnswers keep({2});
    f.BitBtn2Click();
    const int n = f.numfactorold.toInt();
    ASSERT_GT(n, 0);
    expectRow("f", n, "m", 5, 5, "3000.0000", "0.0000");
    expectRow("f", n, "m", 7, -1001, "0.0000", "200.0000");
    // The other side of the courier's 200 is the expense account -2; in the fixture invoice it is
    // the buyer.
    expectRow("f", n, "h", -2, -1002, "200.0000", "0.0000");
    // Three rows and no more: the pair that moves the buyer's debt to the courier is absent.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1").arg(n)), 3);
}

// Saves one form four times: new, unchanged, after its cheque was deposited, and under another
// number.
TEST_F(FastSave, SecondSaveReplacesAndAMovedOnChequeKeepsItsRows)
{
    Tfactor_fast &f = fixtureInvoice();
    int n = 0;
    {
        MessageAnswers none;
        n = saveWithCourier(f);
    }
    ASSERT_GT(n, 0);
    // Row counts before the second save. kol is searched by n_sanad and by cod_n because transfers
    // keep the invoice in the latter; chek, hav_d and dara are counted whole, so a row left behind
    // without its invoice shows too.
    const QString once = value(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) FROM kol WHERE n_sanad = %1 OR cod_n = %1), "
                                              "(SELECT count(*) FROM facto WHERE numfact = %1), (SELECT count(*) FROM kardex_an WHERE numfk = %1), "
                                              "(SELECT count(*) FROM chek), (SELECT count(*) FROM hav_d), (SELECT count(*) FROM dara))")
                                   .arg(n))
                             .toString();
    {
        MessageAnswers none;
        EXPECT_EQ(saveWithCourier(f), n);
    }
    // This must stay the same query as the one above, or the comparison with once means nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) FROM kol WHERE n_sanad = %1 OR cod_n = %1), "
                                   "(SELECT count(*) FROM facto WHERE numfact = %1), (SELECT count(*) FROM kardex_an WHERE numfk = %1), "
                                   "(SELECT count(*) FROM chek), (SELECT count(*) FROM hav_d), (SELECT count(*) FROM dara))")
                        .arg(n))
                  .toString(),
              once);
    // The first save's stock has to come back before the lines leave again; otherwise 6 would
    // remain.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 8);
    // The cheque is deposited: it moved on, with a posting of its own.
    const int cheque = value(QStringLiteral("SELECT num_ch FROM chek WHERE n_sa = %1").arg(n)).toInt();
    // The stored cheque had pas 'm'; any other state is what marks it as moved on in this test.
    sql("UPDATE chek SET pas = 'x' WHERE num_ch = ?", {cheque});
    // The deposit's row is tied to the cheque only by cod_n, so the cheque must keep its key
    // through later saves.
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 1, .bed = "500", .cod_n = cheque, .va = "x", .n_sanad = 900, .date1 = "1403/02/05"}));
    // A second save neither removes it nor posts it again.
    {
        MessageAnswers none;
        EXPECT_EQ(saveWithCourier(f), n);
    }
    EXPECT_EQ(count(QStringLiteral("chek WHERE n_sa = %1").arg(n)), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT pas FROM chek WHERE num_ch = %1").arg(cheque)).toString(), "x");
    // The two original rows, bank and buyer, are neither lost nor doubled.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'c' AND n_sanad = %1 AND cod_n = %2").arg(n).arg(cheque)), 2);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'x' AND cod_n = %1").arg(cheque)), 1);
    // Renumbered to a free number: everything follows, no header stays behind.
    f.numfactor = QStringLiteral("500");
    {
        MessageAnswers none;
        // numfactorold still holds the earlier number at this point, which is how the save can
        // tell a renumbering from a new invoice.
        EXPECT_EQ(saveWithCourier(f), 500);
    }
    EXPECT_EQ(f.numfactorold, "500");
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 0);
    EXPECT_EQ(count("fact WHERE numfact = 500"), 1);
    // Again the transfers are looked up by cod_n and the other kinds by n_sanad.
    EXPECT_EQ(count(QStringLiteral("kol WHERE (n_sanad = %1 AND va IN ('f', 'c', 'ب', 'پ')) OR (va = 'w' AND cod_n = %1)").arg(n)), 0);
    // The cheque's receipt rows follow the new number although the cheque has moved on.
    EXPECT_EQ(count("kol WHERE va = 'c' AND n_sanad = 500"), 2);
    // Its state stays 'x' while n_sa changes, so renumbering does not set the cheque back.
    EXPECT_EQ(count("chek WHERE n_sa = 500 AND pas = 'x'"), 1);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), 500);
    EXPECT_EQ(count("facto WHERE numfact = 500"), 3);
    EXPECT_EQ(count("kardex_an WHERE va = 's' AND numfk = 500"), 2);
    // Stock rows left under the old number would make the goods leave twice.
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE numfk = %1").arg(n)), 0);
}

// The save has already done its other writes when the event row is refused, so this shows that
// they are undone together.
TEST_F(FastSave, FailureInTheLastStatementChangesNothing)
{
    ddl("CREATE FUNCTION fast_refuse_event() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'event refused'; END $$");
    // An exception raised in a BEFORE INSERT trigger aborts the statement and with it the
    // surrounding transaction.
    ddl("CREATE TRIGGER fast_refuse_event BEFORE INSERT ON event FOR EACH ROW EXECUTE FUNCTION fast_refuse_event()");
    Tfactor_fast &f = fixtureInvoice(false);
    const QString before = snapshot();
    // The working lines are compared in key order with their goods and quantities, so a lost,
    // added or renumbered line is noticed. The user needs them unchanged to try again.
    const QString lines = value("SELECT string_agg(idkey || ':' || codekala || ':' || meg, ',' ORDER BY idkey) FROM tmp_fast_fact_dtl").toString();
    MessageAnswers answers({1});
    f.BitBtn2Click();
    ASSERT_FALSE(answers.texts().isEmpty());
    // The expected opening ends in a blank, which is trimmed because the text that follows it is
    // not fixed here.
    EXPECT_TRUE(answers.texts().last().startsWith(MessageAnswers::asShown(QStringLiteral("خطا در اجرای ثبت فاکتور. ")).trimmed()));
    // The server's own words must reach the user, not just the general message.
    EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("event refused")));
    EXPECT_TRUE(f.Error);
    // The form must still count as unsaved, or the next try would be handled as a change to a
    // stored invoice.
    EXPECT_EQ(f.numfactorold, "ثبت نشده");
    EXPECT_FALSE(f.test_save);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(value("SELECT string_agg(idkey || ':' || codekala || ':' || meg, ',' ORDER BY idkey) FROM tmp_fast_fact_dtl").toString(), lines);
    // While the trigger stands, each save that logs an event fails.
    ddl("DROP TRIGGER fast_refuse_event ON event");
}

// Each case spoils one thing in an otherwise complete invoice, so the first message shows which
// check refused it.
TEST_F(FastSave, RefusalsWriteNothing)
{
    struct Case {
        const char *name;
        std::function<void(FastSave &, Tfactor_fast &)> prepare;
        QString message;   // the first message; empty: any
        QString focus;     // empty: not checked
        // settings runs before the form is made and prepare after it is filled. An option the form
        // reads at its start therefore belongs here, a change to its boxes in prepare.
        std::function<void()> settings = [] {};   // before the form reads them
    };
    const Case cases[] = {
        {"no buyer", [](FastSave &, Tfactor_fast &f) { f.cod_n.clear(); }, QStringLiteral("مشخصات خريدار را وارد نكرده ايد"), QStringLiteral("cod_n")},
        {"no lines", [](FastSave &t, Tfactor_fast &) { t.sql("DELETE FROM tmp_fast_fact_dtl"); }, QStringLiteral("مشخصات كالاها مشخص نشده است"), {}},
        {"negative net",
         [](FastSave &, Tfactor_fast &f) {
             // A discount of 5,000 on goods of 3,600 takes the net below zero; man_man works the
             // totals out again before the save looks at them.
             f.takhfif = QStringLiteral("5,000");
             f.man_man();
         },
         QStringLiteral("کاربر گرامی مبلغ خالص نمیتواند منفی باشد! "), {}},
        {"freight without a courier", [](FastSave &, Tfactor_fast &f) { f.edtcodranande.clear(); },
         QStringLiteral("شما كرايه حمل را مشخص كرده ايد ولي نام راننده را مشخص نكرده ايد "), QStringLiteral("edtcodranande")},
        {"an unknown buyer", [](FastSave &, Tfactor_fast &f) { f.cod_n = QStringLiteral("88"); }, QStringLiteral("شخصي با اين كد وجود ندارد"), QStringLiteral("cod_n")},
        {"an unknown cash box", [](FastSave &, Tfactor_fast &f) { f.Coffer_edt = QStringLiteral("9"); }, QStringLiteral("کد صندوق وارد شده وجود ندارد"), {}},
        {"a deleted number",
         [](FastSave &t, Tfactor_fast &f) { t.sql("INSERT INTO del_fac (numfact) VALUES (?)", {f.numfactor.toInt()}); },
         QStringLiteral("اين شماره فاکتور حذف شده است قادر به ثبت نمي باشيد"), QStringLiteral("numfactor")},
        {"a bad date", [](FastSave &, Tfactor_fast &f) { f.edit_date = QStringLiteral("1403/13/40"); }, {}, QStringLiteral("edit_date")},
        {"a marketer without his share", [](FastSave &, Tfactor_fast &f) { f.Edit6 = QStringLiteral("0"); },
         QStringLiteral("ويزيتور يا مبلغ ويزيتوري مشخص نشده است "), QStringLiteral("Edit5")},
        {"beyond the credit limit",
         [](FastSave &t, Tfactor_fast &) {
             // The limit of 1000 lies below the invoice's net of 3,200.
             setFlag(307, false);
             t.sql("INSERT INTO detailtbl (idmaster, va, tabaghehbandiid, comment, darfn, darfm) VALUES (5, 4, 0, '1000', 1000, 1000)");
         },
         QStringLiteral("اعتبار کافي نمي باشد"), {}},
        {"without the save right", [](FastSave &, Tfactor_fast &f) { f.setEnabled(QStringLiteral("BitBtn2"), false); },
         QStringLiteral("کاربر گرامي امکان اصلاح نداريد"), {}},
        {"held instead of saved", [](FastSave &, Tfactor_fast &) { setFlag(985, true); },
         QStringLiteral("نگهداري فاکتور موقت در فاکتور فروش سريع هنوز ممکن نيست؛ فاکتور را ذخيره کنيد."), {},
         [] { setSetting(68, "1"); }},
        {"cash without a cash box that must be named",
         [](FastSave &, Tfactor_fast &f) {
             // The duty to name a box refuses nothing while one is given, so the two fields below
             // are emptied as well.
             CurrentUser.Taf2cofferEjbar = true;
             f.Coffer_edt.clear();
             f.CofferTaf2 = 0;
         },
         QStringLiteral("کد صندوق را وارد نکرده ايد"), QStringLiteral("Coffer_edt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back what earlier cases left. A remaining credit limit or deleted number could
        // refuse a later case first, with the wrong message.
        sql("DELETE FROM detailtbl");
        sql("DELETE FROM del_fac");
        setSetting(68, "0");
        // With this setting at 1 a deleted number is accepted, so it has to be off for that case.
        setSetting(74, "0");
        setFlag(985, false);
        CurrentUser.Taf2cofferEjbar = false;
        c.settings();
        Tfactor_fast &f = fixtureInvoice(false);
        c.prepare(*this, f);
        // Taken after prepare, because some cases write rows of their own; only what the save does
        // may count as a change.
        const QString before = snapshot();
        // Also after prepare: the case without lines empties the table, and both readings are then
        // an empty text.
        const QString lines = value("SELECT string_agg(idkey || ':' || codekala || ':' || meg, ',' ORDER BY idkey) FROM tmp_fast_fact_dtl").toString();
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_EQ(f.numfactorold, "ثبت نشده");
        EXPECT_TRUE(f.Error);
        // Fatal, since first() below may not be called on an empty list.
        ASSERT_FALSE(answers.texts().isEmpty());
        // The bad date has no text to compare; there it is enough that some message came and that
        // the focus is right.
        if (!c.message.isEmpty())
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(c.message));
        if (!c.focus.isEmpty())
            EXPECT_EQ(f.focused, c.focus);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(value("SELECT string_agg(idkey || ':' || codekala || ':' || meg, ',' ORDER BY idkey) FROM tmp_fast_fact_dtl").toString(), lines);
    }
}

// Plays both orders of two saves with one proposed number: the second arriving during the first's
// save, and the second finishing before it. Either way both invoices must be stored, each with its
// own number, coupon and cheque.
TEST_F(FastSave, TwoWorkstationsOneProposedNumber)
{
    // The second workstation: its own connection and working tables.
    OtherWorkstation station;
    QSqlDatabase other = station.db();
    {
        QSqlQuery q(other);
        // Temporary tables belong to one connection, so the second needs its own set, made from
        // the shared column definitions.
        const QPair<const char *, QString> tables[] = {{"tmp_fast_fact_dtl", FastTables::factDtl()}, {"tmp_tmpchek", FastTables::tmpChek()},
                                                       {"tmp_tmphav_d", FastTables::tmpHavD()},      {"tmp_tmpkol_naghdi", FastTables::tmpKolNaghdi()},
                                                       {"tmp_fast_delkey", FastTables::delKey()},   {"tmp_fast_tmpezafat", FactorTables::ezafat()}};
        for (const auto &[name, columns] : tables)
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns))) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("SELECT insert_fast_fact(1, 0, 1, 2, 400, 2, 0, '0', 0, 0, 0, 0, 0, 0)"));
        // Waiting for the first workstation would end in this time-out.
        ASSERT_TRUE(q.exec("SET lock_timeout = '3s'"));
    }
    // The second saves an invoice with coupon 42 and a cheque under the number it takes.
    const auto secondSaves = [&other](int proposed) {
        // Returns the proposal if it is free and otherwise the next free number. The unsaved text
        // as old number marks a new invoice.
        const int n = SqlRun::scalar(other, QStringLiteral("SELECT savesellfactor_fast_number('ثبت نشده', ?, 0)"), {proposed}).toInt();
        FastPosting::Receipts r{.number = n, .buyer = 5, .buyerName = QStringLiteral("رضايي"), .date = QString::fromLatin1(kFastDate),
                                .documents = true,
                                .rows = {{QString::fromLatin1(kFastDate), QStringLiteral("C2"), InvoicePayments::couponKind(), {}, {}, QStringLiteral("70"),
                                          QStringLiteral("42"), {}, QStringLiteral("9")},
                                         {QString::fromLatin1(kFastDate), QStringLiteral("222"), QStringLiteral("ح-2"), QStringLiteral("ملت"), {},
                                          QStringLiteral("90"), QStringLiteral("ثبت نشده")}}};
        QString error;
        // Must run before the save on the same connection: r is not passed to save, which gets
        // only the header.
        EXPECT_TRUE(FastPosting::fillReceipts(other, r, &error)) << error.toStdString();
        const auto out = FastPosting::save(other, {.oldNumFact = QStringLiteral("ثبت نشده"), .numFact = n, .codeName = 5,
                                                   .codeNameLbl = QStringLiteral("رضايي"), .date1 = QString::fromLatin1(kFastDate),
                                                   .mabkol = Money::fromWhole(400), .par = Money::fromWhole(400)});
        // Two separate outcomes: whether the statement ran on the server, and the refusal it may
        // return after running.
        EXPECT_TRUE(out.ran) << out.serverError.toStdString();
        EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        return out.oldNumFactt.toInt();
    };
    // Makes the first workstation's invoice with coupon 41 and cheque 111, so that its documents
    // can be told apart from the second's 42 and 222.
    const auto firstInvoice = [this] {
        Tfactor_fast &f = withBuyer();
        quickLine(f, 1, QStringLiteral("1"));
        const QString d = QString::fromLatin1(kFastDate);
        f.settlement()->edit_p = {{d, QStringLiteral("7001"), InvoicePayments::couponKind(), {}, {}, QStringLiteral("60"), QString::number(kCoupon), {},
                                   QString::number(kIssuer)},
                                  {d, QStringLiteral("111"), QStringLiteral("ح-1"), QStringLiteral("ملت"), {}, QStringLiteral("50"), QStringLiteral("ثبت نشده")}};
        f.settlement()->gam_mab1();
        return &f;
    };
    // The second acts between the first's taking of the number and its writes, and does not wait.
    Tfactor_fast *f = firstInvoice();
    const int proposed = f->numfactor.toInt();
    int second = 0;
    qint64 waited = 0;
    // save_fact calls this hook once it has its number, so the second workstation's whole save
    // happens inside the first's.
    Tfactor_fast::afterNumberTaken = [&](qint64 taken) {
        EXPECT_EQ(taken, proposed);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(QSqlQuery(other).exec("BEGIN"));
        // The second asks for the same number and has to be given the next one, although the first
        // has not finished.
        second = secondSaves(proposed);
        ASSERT_TRUE(QSqlQuery(other).exec("COMMIT"));
        waited = clock.elapsed();
    };
    {
        MessageAnswers none;
        ASSERT_TRUE(f->save_fact());
    }
    // The hook is static and its lambda refers to locals of this test, so it must not outlive
    // them; the save further down must also run without it.
    Tfactor_fast::afterNumberTaken = nullptr;
    // Below the lock time-out of 3 seconds, so a wait that ends just before the time-out is caught
    // as well.
    EXPECT_LT(waited, 2500);
    EXPECT_EQ(f->numfactorold.toInt(), proposed);
    EXPECT_EQ(second, proposed + 1);
    // Each coupon and cheque went to the invoice it was entered on, not to the one saved at the
    // same time.
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), proposed);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 42").toInt(), proposed + 1);
    EXPECT_EQ(value("SELECT n_sa FROM chek WHERE num_chek = '111'").toInt(), proposed);
    EXPECT_EQ(value("SELECT n_sa FROM chek WHERE num_chek = '222'").toInt(), proposed + 1);
    // Two rows for each coupon: the buyer's and the issuer's.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'ب' AND n_sanad = %1 AND cod_n = 41").arg(proposed)), 2);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'ب' AND n_sanad = %1 AND cod_n = 42").arg(proposed + 1)), 2);

    // The second saved the proposal first: the first takes the next, and the other invoice's
    // coupon keeps its number.
    sql("UPDATE bondetail SET status = 0, sanadtype = '0'");
    f = firstInvoice();
    const int next = f->numfactor.toInt();
    // The proposal is past the two numbers used in the first round.
    EXPECT_EQ(next, proposed + 2);
    // Here the second saves before the first starts its save, so the number is free and comes back
    // unchanged.
    EXPECT_EQ(secondSaves(next), next);
    {
        MessageAnswers none;
        ASSERT_TRUE(f->save_fact());
    }
    // The first form still showed next, found it taken while saving and moved on by one.
    EXPECT_EQ(f->numfactorold.toInt(), next + 1);
    EXPECT_EQ(f->numfactor.toInt(), next + 1);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 42").toInt(), next);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), next + 1);
    // Counted without naming the coupon: a row of the other invoice's coupon under this number
    // would make it more than two.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'ب' AND n_sanad = %1").arg(next)), 2);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'ب' AND n_sanad = %1").arg(next + 1)), 2);
    // The difference is 0 only if no number occurs twice in the whole table.
    EXPECT_EQ(value("SELECT count(*) - count(DISTINCT numfact) FROM fact").toInt(), 0);
}
