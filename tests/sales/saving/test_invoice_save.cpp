// Saving the sales invoice: the rows one save writes, an edit and a renumbering, a failure in the
// last write, the refusals, two workstations taking numbers at once, and the other modes of the
// posting procedure (read back, delete, restore).
#include "SavedInvoiceFixture.h"
#include "core/db/Balances.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/Companions.h"
#include "sales/saving/InvoicePayments.h"
#include "sales/saving/InvoicePosting.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

using InvoiceSave = SavedInvoiceTest;
}

// Saves one full invoice and then checks, table by table, that the document rows, the ledger, the
// payments and the stock tell the same story. The fixture sells 2 units of goods 1 at 1500 and 1
// unit of goods 2 at 400, with discount, additions, freight, marketer and mixed payments. Changing
// an amount in the fixture therefore shifts the expected rows here and in the tests below that
// reuse it.
TEST_F(InvoiceSave, FixtureInvoiceWritesItsRows)
{
    Tfactor &f = fixtureInvoice();
    // 2 × 1500 + 1 × 400 gives 3,400 before the discount. The form holds its totals as grouped
    // text, so the comparison is with a string.
    EXPECT_EQ(f.mabkol, "3,400");
    EXPECT_EQ(f.takhfif, "300");
    {
        // No answers are supplied, since a plain save should ask nothing. If it fails, the texts
        // that were shown are printed with the assertion.
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    EXPECT_FALSE(f.Error);
    // Read after the save, because posting may settle on a higher number than the form proposed.
    // The queries below use this final number.
    const int n = f.numfactor.toInt();
    // The two numbers being equal marks the form as holding a saved invoice. The edit test relies
    // on this: it changes numfactor alone, and the difference turns the next save into a
    // renumbering.
    EXPECT_EQ(f.numfactorold, f.numfactor);
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1 AND codename = 5 AND updateddate IS NOT NULL").arg(n)), 1);
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1").arg(n)), 2);

    // The buyer's side in 'f' nets to the goods lines' amount (the sales credit comes with the voucher).
    EXPECT_EQ(sum(QStringLiteral("(SELECT sum(bed) - sum(bes) FROM kol WHERE va = 'f' AND n_sanad = %1)").arg(n)),
              sum(QStringLiteral("(SELECT sum(mab) FROM facto WHERE numfact = %1 AND codekala > 0)").arg(n)));
    // One expected ledger row, matched on kind, account, party and both amounts. The amounts are
    // text that goes unquoted into the SQL, so the database compares them as numbers.
    struct Row {
        const char *noa;
        int codkol, cod_n;
        const char *bed, *bes;
    };
    // The buyer's 3250 is 3400 − 300 discount + 100 + 50 additions. Over the table bed adds up to
    // 4830 and bes to 1430, a difference of 3400, which is the goods lines' amount checked above.
    // A new row here has to keep that difference or come with its counterpart.
    const Row fRows[] = {{"m", 5, 5, "3250.0000", "0.0000"},     // buyer: lines − discount + additions
                         {"e", 3, -1005, "0.0000", "100.0000"},  // income addition
                         {"m", 8, -1003, "0.0000", "50.0000"},   // person addition
                         {"m", 7, -1001, "0.0000", "200.0000"},  // driver
                         {"m", 5, -1002, "200.0000", "0.0000"},  // freight on the buyer
                         {"s", -1, 5, "1000.0000", "0.0000"},    // cash into the box
                         {"m", 5, 5, "0.0000", "1000.0000"},     // cash from the buyer
                         {"h", -4, 6, "80.0000", "0.0000"},      // marketer's expense
                         {"m", 6, 5, "0.0000", "80.0000"},       // marketer
                         {"h", -1, 5, "300.0000", "0.0000"}};    // discount
    // The total is checked as well as the single rows below, because matching each expected row
    // once would not reveal an extra posting.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1").arg(n)), int(std::size(fRows)));
    for (const Row &r : fRows)
        EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 AND noa = '%2' AND codkol = %3 AND cod_n = %4 "
                                       "AND bed = %5 AND bes = %6")
                            .arg(n)
                            .arg(QString::fromLatin1(r.noa))
                            .arg(r.codkol)
                            .arg(r.cod_n)
                            .arg(QString::fromLatin1(r.bed), QString::fromLatin1(r.bes))),
                  1)
            << r.noa << " " << r.codkol << " " << r.cod_n;
    // Each paired posting balances alone.
    for (const char *kind : {"c", "ب", "پ"})
        EXPECT_EQ(sum(QStringLiteral("(SELECT sum(bed) - sum(bes) FROM kol WHERE va = '%1' AND n_sanad = %2)")
                          .arg(QString::fromUtf8(kind))
                          .arg(n)),
                  "0.0000")
            << kind;
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'c' AND n_sanad = %1").arg(n)), 2);
    // Rows of kind 'w' carry the invoice number in cod_n, while the other kinds here carry it in
    // n_sanad. A query that looks for an invoice's postings by n_sanad alone misses the transfer.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'w' AND cod_n = %1").arg(n)), 2);
    EXPECT_EQ(sum(QStringLiteral("(SELECT sum(bed) - sum(bes) FROM kol WHERE va = 'w' AND cod_n = %1)").arg(n)), "0.0000");
    EXPECT_EQ(count(QStringLiteral("chek WHERE noa_sa = 'f' AND n_sa = %1 AND num_chek = '123456' AND mab = 500").arg(n)), 1);
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND mab = 300 AND cod_b = 1").arg(n)), 1);
    // The coupon has no row of its own for the invoice: its status column takes the number of the
    // invoice that used it, and goes back to 0 when the invoice lets it go.
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), n);
    EXPECT_EQ(count(QStringLiteral("dara WHERE va = %1 AND hasel = 3 AND mab = 100").arg(n)), 1);
    // Stock leaves each warehouse by the line quantities.
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 's' AND numfk = %1").arg(n)), 2);
    // Both goods start at 10 units, so selling 2 and 1 leaves 8 and 9. This is the stored stock
    // figure; the movements are summed separately below, so that a stored figure drifting from its
    // movements shows up.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 8);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 2").toDouble(), 9);
    EXPECT_EQ(value("SELECT sum(megv) - sum(megs) FROM kardex_an WHERE codekala = 2 AND codanbar = 2").toDouble(), 9);
}

// Runs four saves on one form: new, edited, renumbered and refused at the end, then a retry. Each
// stage starts from the state the one before left, so their order matters. The ids gathered after
// the first save are the yardstick: an edit must update the payment rows in place and not delete
// and insert them.
TEST_F(InvoiceSave, EditReusesPaymentRowsAndRenumberingMovesLinks)
{
    setFlag(392);   // saved invoices stay editable
    Tfactor &f = fixtureInvoice();
    ASSERT_TRUE(f.save_fact());
    const int n = f.numfactor.toInt();
    // The cheque's own id, the transfer's code and the ledger row ids are kept as text. Comparing
    // ids, not just amounts, tells a reused row from a new one with the same content.
    const QString chequeId = value(QStringLiteral("SELECT num_ch FROM chek WHERE n_sa = %1").arg(n)).toString();
    const QString transferCode = value(QStringLiteral("SELECT code FROM hav_d WHERE n_sanad = %1").arg(n)).toString();
    const QString chequeLines = value(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol "
                                                     "WHERE va = 'c' AND n_sanad = %1").arg(n)).toString();
    const QString transferLines = value(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol "
                                                       "WHERE va = 'w' AND cod_n = %1").arg(n)).toString();
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO bargf (num, numfact) VALUES (1, ?)", {n});

    // Re-save with a smaller cheque, the coupon and cash paid out gone.
    f.settlement()->edit_p.setCell(0, 5, QStringLiteral("450"));
    // Rows go from the end of the settlement grid, so the cheque stays at row 0, where its amount
    // was just changed in column 5.
    f.settlement()->edit_p.removeLast();
    f.settlement()->edit_p.removeLast();
    // The grid does not carry its sums to the invoice by itself here: gam_mab() adds the rows up
    // again, and the cheque total is then copied to the form. Without both steps the save would
    // work with the old cheque total of 500.
    f.settlement()->gam_mab();
    f.m_chek = f.settlement()->m_chek;
    ASSERT_TRUE(f.save_fact());
    EXPECT_EQ(f.numfactor.toInt(), n);
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 1);
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1").arg(n)), 2);
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 's' AND numfk = %1").arg(n)), 2);
    // Still 10 rows, because neither the cheque, the coupon nor the cash paid out posts under 'f'.
    // A save that added its rows to the earlier ones would give 20.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1").arg(n)), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT num_ch FROM chek WHERE n_sa = %1").arg(n)).toString(), chequeId);
    EXPECT_EQ(value(QStringLiteral("SELECT mab::int FROM chek WHERE n_sa = %1").arg(n)).toInt(), 450);
    EXPECT_EQ(value(QStringLiteral("SELECT code FROM hav_d WHERE n_sanad = %1").arg(n)).toString(), transferCode);
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol "
                                   "WHERE va = 'c' AND n_sanad = %1").arg(n)).toString(),
              chequeLines);
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol "
                                   "WHERE va = 'w' AND cod_n = %1").arg(n)).toString(),
              transferLines);
    // The payments taken off the grid must lose their ledger rows too, and the coupon below must
    // be free again with status 0.
    EXPECT_EQ(count(QStringLiteral("kol WHERE va IN ('ب', 'پ') AND n_sanad = %1").arg(n)), 0);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), 0);
    // Stock stays at 8 after the second save. Were the first movement left in place and the line
    // deducted again, it would be 6.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 8);

    // Renumbered: the header, the payment rows, the returns move; ids stay.
    f.numfactor = QStringLiteral("50");
    ASSERT_TRUE(f.save_fact());
    EXPECT_EQ(f.numfactor, "50");
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 0);
    EXPECT_EQ(count("fact WHERE numfact = 50"), 1);
    // Nothing may stay under the old number. The condition names both link columns, since 'w' rows
    // are tied through cod_n and the rest through n_sanad.
    EXPECT_EQ(count(QStringLiteral("kol WHERE (va IN ('f', 'c', 'ب', 'پ') AND n_sanad = %1) OR (va = 'w' AND cod_n = %1)")
                        .arg(n)),
              0);
    EXPECT_EQ(value("SELECT num_ch FROM chek WHERE n_sa = 50").toString(), chequeId);
    EXPECT_EQ(value("SELECT code FROM hav_d WHERE n_sanad = 50").toString(), transferCode);
    EXPECT_EQ(value("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE va = 'w' AND cod_n = 50")
                  .toString(),
              transferLines);
    // The return inserted by hand above points at the sale by number, so renumbering has to carry
    // it along or it would refer to an invoice that is gone.
    EXPECT_EQ(value("SELECT numfact FROM bargf WHERE num = 1").toInt(), 50);
    EXPECT_EQ(count("kardex_an WHERE va = 's' AND numfk = 50"), 2);

    // A failure in the last write (the buyer's stored balance, at the commit) leaves every table as it was.
    const QString before = snapshot();
    // The trigger makes a late step fail on purpose. Its function lives in pg_temp, so it belongs
    // to this session, but the trigger sits on name_mo and has to be dropped before the retry. It
    // fires on updates that name sumbed or sumbes, so other updates of the buyer's row pass.
    QSqlQuery ddl(mainConnection());
    ASSERT_TRUE(ddl.exec("CREATE FUNCTION pg_temp.refuse_balance() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'balance refused'; END $$"));
    ASSERT_TRUE(ddl.exec("CREATE TRIGGER refuse_balance BEFORE UPDATE OF sumbed, sumbes ON name_mo FOR EACH ROW "
                         "EXECUTE FUNCTION pg_temp.refuse_balance()"));
    f.settlement()->edit_p.setCell(0, 5, QStringLiteral("400"));
    f.settlement()->gam_mab();
    f.m_chek = f.settlement()->m_chek;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_fact());
        // Exactly one message is expected, and it must hold both the program's heading and the
        // server's own text, so that the user sees the cause.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("خطا در اجرای ثبت فاکتور")));
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("balance refused")));
    }
    EXPECT_TRUE(f.Error);
    // The snapshot was taken after the renumbering, so equality means the cheque is still 450 in
    // the database although the form already says 400.
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(ddl.exec("DROP TRIGGER refuse_balance ON name_mo"));
    // A retry saves once.
    ASSERT_TRUE(f.save_fact());
    EXPECT_EQ(count("fact WHERE numfact = 50"), 1);
    // The 400 was entered before the failed attempt and is not entered again: the form keeps its
    // input through a failure, and the retry posts it.
    EXPECT_EQ(value("SELECT mab::int FROM chek WHERE n_sa = 50").toInt(), 400);
}

// A table of invoices that must be refused. For each one the loop clears leftovers, builds the
// fixture invoice, spoils one thing, takes a snapshot and tries to save. The preparation runs
// before the snapshot, so rows it inserts count as the starting state and not as something the
// save wrote.
TEST_F(InvoiceSave, RefusalsWriteNothing)
{
    // The error field is the value expected in f.Error afterwards; some refusals leave it false,
    // so it cannot serve alone as the sign of a failed save. With viaButton the case goes through
    // the save button's handler instead of calling save_fact() directly.
    struct Case {
        const char *name;
        std::function<void(InvoiceSave &, Tfactor &)> prepare;
        const char *message;   // empty: none
        bool error;
        bool viaButton = false;
    };
    const Case cases[] = {
        {"no lines", [](InvoiceSave &t, Tfactor &) { t.sql("DELETE FROM tmp_factordtl"); },
         "کاربر گرامي مشخصات کالا مشخص نشده است", true},
        {"zero quantity", [](InvoiceSave &t, Tfactor &) { t.sql("UPDATE tmp_factordtl SET meg = 0 WHERE id = 2"); },
         "کاربر گرامي مقدار کالا صفر نمي تواند باشد", true},
        {"negative net", [](InvoiceSave &, Tfactor &f) { f.gabelpardakht = QStringLiteral("-5"); },
         "کاربر گرامی مبلغ خالص نمیتواند منفی باشد! ", true, true},
        {"no subsidiary account", [](InvoiceSave &, Tfactor &f) { f.idmoein = 0; }, "کد معين را انتخاب نکرده ايد", false},
        {"deleted number",
         [](InvoiceSave &t, Tfactor &f) {
             // Invoice rows by hand: the step reads only these columns of a saved invoice.
             t.sql("INSERT INTO del_fac (numfact) VALUES (?)", {f.numfactor.toInt()});
             setSetting(74, "0");
         },
         "", false, true},
        {"repeated cheque",
         [](InvoiceSave &t, Tfactor &) {
             // The cheque rows by hand, in the state the case starts from.
             t.sql("INSERT INTO chek (num_chek, noa_sa, n_sa, mab) VALUES ('123456', 'r', 3, 10)");
         },
         "شماره چك تكراري است   ", false, true},
        {"date outside the year", [](InvoiceSave &, Tfactor &f) { f.edit_date = QStringLiteral("1390/01/01"); }, "", false},
        {"short stock",
         [](InvoiceSave &t, Tfactor &) {
             // With this flag off the save refuses to sell more than is in stock: 20 units are
             // asked for and the message names the 10 available. The loop switches the flag on
             // again before each case, so the other cases do not depend on stock.
             setFlag(144, false);
             t.sql("UPDATE tmp_factordtl SET meg = 20 WHERE id = 2");
         },
         "موجودي     کالا دو   در انبار   انبار دوم      10 است ", false},
        {"driver missing for freight", [](InvoiceSave &, Tfactor &f) { f.edtcodranande.clear(); },
         "کاربر گرامي نام راننده مشخص نشده است", true},
        {"dated after its dispatch note",
         [](InvoiceSave &t, Tfactor &f) {
             // Invoice rows by hand: the step reads only these columns of a saved invoice.
             t.sql("INSERT INTO fact (numfact) VALUES (78)");
             // Invoice 78 is made to look saved, with a line and a dispatch note tied to it
             // through sanadcode. Both form numbers are then set to 78, so the save is an edit of
             // that invoice and compares its date with the note's 1403/01/15.
             t.sql("INSERT INTO facto (numfact, radif, codekala, meg) VALUES (78, 1, 1, 1)");
             t.sql("INSERT INTO anbarreceiptsell (id, date, sanadstatus, sanadcode) VALUES (1, '1403/01/15', 3, 78)");
             f.numfactorold = QStringLiteral("78");
             f.numfactor = QStringLiteral("78");
         },
         "تاریخ فاکتور از حواله به تاریخ 1403/01/15 نمی تواند بیشتر باید.", true},
        {"order taken by another invoice",
         [](InvoiceSave &t, Tfactor &f) {
             // The form acts as if opened from an order, and its lines point to order 31. Both
             // rows of that order already carry a useuser of 4, which is what makes the order
             // count as taken.
             f.FactorCallerCode = 5;
             t.sql("UPDATE tmp_factordtl SET orderid = 31");
             // By hand: rows of another module's tables, only the columns the case reads.
             t.sql("INSERT INTO kalaorder (codlp, useuser) VALUES (31, 4), (31, 4)");
         },
         "کاربر گرامي! فاکتور انتخاب شدهمورد استفاده قرار گرفته است و شما نمي توانيد آن را انتخاب کنيد ", false},
        {"pre-purchase conversion", [](InvoiceSave &, Tfactor &f) { f.chktabdeilpishkharid = true; },
         "تبديل فاکتور فروش به پيش خريد شرکت ديگر هنوز ممکن نيست؛ علامت «تبدیل به پیش خرید» را برداريد.", false},
        {"weighbridge", [](InvoiceSave &, Tfactor &f) { f.setShown(QStringLiteral("BaskolV2Panel"), true); },
         "وزن باسکول اين فاکتور در دسترس نيست؛ ذخيره فاکتور باسکول هنوز ممکن نيست.", true},
    };
    // The cases share one database, so rows that a preparation inserts are removed first. A cheque
    // left from an earlier case, for example, would make a later one fail as repeated before it
    // reached its own check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM del_fac");
        sql("DELETE FROM chek");
        sql("DELETE FROM fact");
        sql("DELETE FROM facto");
        sql("DELETE FROM anbarreceiptsell");
        sql("DELETE FROM kalaorder");
        sql("UPDATE kala SET ser = 0");
        ddl("DROP TABLE IF EXISTS pg_temp.tmp_shenasekalaforoshcreate");
        setFlag(144, true);
        Tfactor &f = fixtureInvoice();
        c.prepare(*this, f);
        const QString before = snapshot();
        MessageAnswers answers({1});
        // The button's handler is not used for a result, so success is read from numfactorold,
        // which keeps its "not registered" text until a save goes through. Cases that set
        // numfactorold themselves must therefore call save_fact() directly.
        const bool saved = c.viaButton ? (f.BitBtn2Click(), f.numfactorold != QStringLiteral("ثبت نشده")) : f.save_fact();
        EXPECT_FALSE(saved);
        EXPECT_EQ(f.Error, c.error);
        // A given text must match the first message exactly, after the same conversion the message
        // box applies. The deleted number is matched on a part of its text, and for a case without
        // a text it is enough that some message appeared.
        if (*c.message) {
            ASSERT_FALSE(answers.texts().isEmpty());
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(QString::fromUtf8(c.message)));
        } else if (std::string(c.name) == "deleted number") {
            ASSERT_FALSE(answers.texts().isEmpty());
            EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("جزو شماره فاکتور های حذف شده")));
        } else {
            EXPECT_FALSE(answers.texts().isEmpty());
        }
        EXPECT_EQ(snapshot(), before);
        // The form keeps its lines.
        EXPECT_GT(value("SELECT count(*) FROM tmp_factordtl").toInt(), c.name == std::string("no lines") ? -1 : 0);
    }
}

// Runs two posting calls in overlapping transactions on separate connections, both proposing the
// same number. The second cannot see the first's uncommitted invoice, yet must neither take its
// number nor wait for it. With plain numbers the calls get 1, 2 and 3; with series 12 they get
// 12000001, 12000002 and 12000003.
TEST_F(InvoiceSave, TwoWorkstationsNeverShareANumber)
{
    invoice();
    // The second workstation: its own connection and working tables.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_invoice_station"));
    ASSERT_TRUE(other.open());
    {
        // The query lives in its own block so that it is gone before the connection is removed at
        // the end. The clone copies the connection settings but no session state, so the search
        // path and the temporary working tables have to be set up again.
        QSqlQuery q(other);
        const QString path = value("SELECT current_setting('search_path')").toString();
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + path)) << q.lastError().text().toStdString();
        // The column lists come from FactorTables, so the second station's tables follow the
        // definitions the program keeps there and need no second copy here.
        const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                       {"tmp_tmpezafat", FactorTables::ezafat()},
                                                       {"tmp_result", FactorTables::result()},
                                                       {"tmp_delkey", FactorTables::delKey()}};
        for (const auto &[name, columns] : tables)
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns)))
                << q.lastError().text().toStdString();
        // The working table's rows by hand, as its editor leaves them before the step under test.
        ASSERT_TRUE(q.exec("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode) "
                           "VALUES (1, 1, 2, 1, 400, 400, 2)"));
        // Waiting for the first workstation would end in this time-out.
        ASSERT_TRUE(q.exec("SET lock_timeout = '3s'"));
    }
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode) VALUES (1, 1, 1, 1, 1500, 1500, 1)");
    // Plain numbers go first and the series second. The check after the loop depends on this
    // order: it expects the plain sequence to go on from 3 as if the series had not run.
    for (int series : {0, 12}) {
        SCOPED_TRACE(series);
        const QString proposed = series ? QStringLiteral("12000001") : QStringLiteral("1");
        InvoicePosting::SaveCall call;
        // This text in place of an old number marks the call as a new invoice. The number in
        // numFact is then a proposal, and the one granted comes back in oldNumFactt.
        call.oldNumFact = QStringLiteral("ثبت نشده");
        call.numFact = proposed;
        call.codeName = 5;
        call.date1 = QString::fromLatin1(kDate);
        call.mabkol = Money::fromWhole(1500);
        call.seriNumber = series;
        QSqlDatabase main = mainConnection();
        // The test opens the transaction itself, which lets it hold the first save uncommitted
        // while the second runs.
        ASSERT_TRUE(QSqlQuery(main).exec("BEGIN"));
        const auto first = InvoicePosting::save(main, call);
        ASSERT_TRUE(first.ran) << first.serverError.toStdString();
        // The first has not committed: the second proposes the same number and does not wait.
        ASSERT_TRUE(QSqlQuery(other).exec("BEGIN"));
        QElapsedTimer clock;
        clock.start();
        const auto second = InvoicePosting::save(other, call);
        ASSERT_TRUE(second.ran) << second.serverError.toStdString();
        // The limit lies below the 3 second lock time-out, so a wait that ends just before the
        // time-out is caught too.
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(first.oldNumFactt, proposed);
        EXPECT_EQ(second.oldNumFactt.toLongLong(), proposed.toLongLong() + 1);
        // The second station commits before the first, so the numbers must hold whichever of them
        // finishes earlier.
        ASSERT_TRUE(QSqlQuery(other).exec("COMMIT"));
        ASSERT_TRUE(QSqlQuery(main).exec("COMMIT"));
        // The next proposal of the same number goes past both.
        ASSERT_TRUE(QSqlQuery(main).exec("BEGIN"));
        const auto third = InvoicePosting::save(main, call);
        ASSERT_TRUE(QSqlQuery(main).exec("COMMIT"));
        EXPECT_EQ(third.oldNumFactt.toLongLong(), proposed.toLongLong() + 2);
    }
    // Series numbers never move the plain numbers on.
    {
        InvoicePosting::SaveCall call;
        call.oldNumFact = QStringLiteral("ثبت نشده");
        call.numFact = QStringLiteral("1");
        call.codeName = 5;
        call.date1 = QString::fromLatin1(kDate);
        QSqlDatabase main = mainConnection();
        ASSERT_TRUE(QSqlQuery(main).exec("BEGIN"));
        // The loop used plain numbers 1 to 3, so proposing 1 again gives 4. A shared highest
        // number would have given 12000004.
        EXPECT_EQ(InvoicePosting::save(main, call).oldNumFactt, "4");
        ASSERT_TRUE(QSqlQuery(main).exec("COMMIT"));
    }
    EXPECT_EQ(value("SELECT count(*) - count(DISTINCT numfact) FROM fact").toInt(), 0);
    other.close();
    // Qt wants no handle on a connection when it is removed by name, so the variable is emptied
    // first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second_invoice_station"));
}

// Takes one invoice through its life: saved, read back into the working table, deleted, and
// restored from the deleted store. A service line is added to the fixture's two goods lines so
// that both kinds make the trip.
TEST_F(InvoiceSave, ReadBackDeleteAndRestore)
{
    setFlag(392);
    Tfactor &f = fixtureInvoice();
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, anbarcode) "
        "VALUES (3, 0, 3, 'خدمات', 1, 250, 250, 0)");
    // The line was put straight into the table, so the form's totals do not know of its 250 until
    // they are worked out again here. This has to come before the save.
    f.man_man();
    // Condenses the working lines into one text for comparing before and after. The casts give
    // prices and amounts a fixed two decimals, so a different scale coming back from storage does
    // not look like a change.
    const QString lines = "SELECT string_agg(concat_ws(':', id, iskala, kalacode, meg, gey::numeric(19,2), "
                          "mabkol::numeric(19,2), anbarcode), ',' ORDER BY iskala, id) FROM tmp_factordtl";
    const QString saved = value(lines).toString();
    ASSERT_TRUE(f.save_fact());
    const int n = f.numfactor.toInt();
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 AND noa = 'e' AND codkol = 3 AND cod_n = 0 "
                                   "AND bes = 250").arg(n)),
              1);
    // A service line is stored in facto with a negative codekala. That is why sums over the goods
    // lines filter on codekala > 0.
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1 AND codekala < 0").arg(n)), 1);

    // Emptied first, so that what the comparison finds afterwards can only have come from reading
    // the invoice back.
    sql("DELETE FROM tmp_factordtl");
    sql("DELETE FROM tmp_tmpezafat");
    ASSERT_TRUE(f.readBackInvoice(n));
    EXPECT_EQ(value(lines).toString(), saved);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpezafat").toInt(), 0);   // no per-line additions

    ASSERT_TRUE(f.deleteInvoice(n, QStringLiteral("اشتباه")));
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("kol WHERE n_sanad = %1 OR (va = 'w' AND cod_n = %1)").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 's' AND numfk = %1").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("chek WHERE n_sa = %1").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE n_sanad = %1").arg(n)), 0);
    EXPECT_EQ(count(QStringLiteral("dara WHERE va = %1").arg(n)), 0);
    EXPECT_EQ(value("SELECT status FROM bondetail WHERE id = 41").toInt(), 0);
    // The deletion gives the 2 sold units back: 8 + 2 = 10.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 10);
    // The deleted copy has its own id. Its lines hang on that id, and the restore takes it instead
    // of the invoice number. Three lines are expected: two goods and one service.
    const int deleted = value(QStringLiteral("SELECT id FROM del_fac WHERE numfact = %1").arg(n)).toInt();
    EXPECT_EQ(count(QStringLiteral("del_facto WHERE iddelfact = %1").arg(deleted)), 3);

    sql("DELETE FROM tmp_factordtl");
    ASSERT_TRUE(f.restoreDeletedInvoice(deleted));
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', id, iskala, kalacode, meg), ',' ORDER BY iskala, id) "
                    "FROM tmp_factordtl")
                  .toString(),
              "3:0:3:1,1:1:1:2,2:1:2:1");
    // Restoring fills the working table only. The invoice stays out of fact until the user saves
    // it, so the restored lines are a draft.
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 0);
}

// Sells goods that are produced from another item in the same save. The line names material 2 with
// quantity 3, so the save also records a conversion: 3 units of goods 2 go out under 'c' and 2
// units of goods 1 come in under 'd'. Deleting the invoice must undo the conversion along with the
// sale.
TEST_F(InvoiceSave, GoodsMadeFromAMaterialAtSale)
{
    Tfactor &f = invoice();
    f.edit_date = QString::fromLatin1(kDate);
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    f.idmoein = 1;   // the account chosen after the buyer
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .anbar = 1});
    sql("UPDATE tmp_factordtl SET kalacodem = 2, megm = 3 WHERE id = 1");
    f.man_man();
    ASSERT_TRUE(f.save_fact());
    const int n = f.numfactor.toInt();
    // The conversion's number is looked up by its content, and the stock rows below are tied to
    // this number, not to the invoice's. toInt() gives 0 when no row is found, which the next
    // check stops on.
    const int conversion = value("SELECT codetabdil FROM tabdilkala WHERE codkalat = 1 AND codkalam = 2 AND megt = 2 "
                                 "AND megm = 3").toInt();
    ASSERT_GT(conversion, 0);
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 'c' AND numfk = %1 AND codekala = 2 AND megs = 3 AND codename = -9")
                        .arg(conversion)),
              1);
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 'd' AND numfk = %1 AND codekala = 1 AND megv = 2").arg(conversion)), 1);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 2").toDouble(), 7);
    // Goods 1 ends where it began: 10 + 2 produced − 2 sold. Goods 2 goes from 10 to 7 by the 3
    // used.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 10);

    ASSERT_TRUE(f.readBackInvoice(n));
    // The line must come back with the conversion's number as well as the material, since that
    // number is the link to the rows the conversion wrote.
    EXPECT_EQ(value("SELECT concat_ws(':', kalacodem, megm, codetabdil) FROM tmp_factordtl").toString(),
              QStringLiteral("2:3:%1").arg(conversion));
    ASSERT_TRUE(f.deleteInvoice(n, QStringLiteral("اشتباه")));
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va IN ('c', 'd') AND numfk = %1").arg(conversion)), 0);
    EXPECT_EQ(count("tabdilkala"), 0);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 2").toDouble(), 10);
}

// With SoftwareType 9 one line is charged to two accounts: the price of 1000 to the buyer and the
// guarantee of 300 to the account entered in edtgaranti, here 8. The stored invoice line still
// holds the whole 1300.
TEST_F(InvoiceSave, CarAgencySplitsTheBuyerAndTheGuarantee)
{
    session().SoftwareType = 9;
    Tfactor &f = invoice();
    f.edit_date = QString::fromLatin1(kDate);
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    f.idmoein = 1;   // the account chosen after the buyer
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 1, .gey = "1000", .garanti = "300"});
    sql("UPDATE tmp_factordtl SET customer = 1000");
    f.edtgaranti = QStringLiteral("8");
    f.man_man();
    const bool saved = f.save_fact();
    // The session is shared with the other tests, so the type is put back before the assertion; a
    // failing ASSERT leaves the function at once and would skip it.
    session().SoftwareType = 0;
    ASSERT_TRUE(saved);
    const int n = f.numfactor.toInt();
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 AND codkol = 5 AND cod_n = 5 AND bed = 1000").arg(n)), 1);
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 AND codkol = 8 AND cod_n = -123456 AND bed = 300").arg(n)),
              1);
    EXPECT_EQ(count(QStringLiteral("facto WHERE numfact = %1 AND mab = 1300 AND garanti = 1").arg(n)), 1);
}

// Checks the second unit's stock, mogod1, which is gathered from several tables and kept apart
// from the first unit's mogod. Each source gets a different share for goods 1, so a source that is
// left out or counted with the wrong sign changes the total.
TEST_F(InvoiceSave, TwoUnitsKeepsTheSecondUnitFromEveryMovement)
{
    session().SoftwareType = 1;
    for (const char *table : {"kharid_f", "amanat", "kartex"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // The opening quantity in the second unit, the 5 in the sum at the end.
    sql("UPDATE kala SET mogodf1 = 5 WHERE code = 1");
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO kharid_f (codekala, tedad) VALUES (1, 20), (2, 99)");
    // The 99 for goods 2 in the purchases above must not reach goods 1. Of the two conversions
    // below, the first makes goods 1 and adds 2, while the second uses it as material and takes 1
    // away.
    sql("INSERT INTO amanat (codk, tedad) VALUES (1, 3)");
    sql("INSERT INTO bargf (num, codekala, tedad) VALUES (1, 1, 1)");
    sql("INSERT INTO tabdilkala (codkalat, codkalam, tedadt, tedadm) VALUES (1, 2, 2, 0), (2, 1, 0, 1)");
    sql("INSERT INTO kartex (codekala, megv, megs) VALUES (1, 4, 1)");
    Tfactor &f = headerOnly();
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .anbar = 1});
    sql("UPDATE tmp_factordtl SET tedad = 4.5");
    f.man_man();
    const bool saved = f.save_fact();
    session().SoftwareType = 0;
    ASSERT_TRUE(saved);
    // 20 + 3 + 1 + 5 − 4.5 + 2 − 1 + 3
    EXPECT_DOUBLE_EQ(value("SELECT mogod1 FROM kala WHERE code = 1").toDouble(), 28.5);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 8);
}

// Sells a service priced in a foreign currency and checks the description and the currency columns
// of the ledger rows. Setting 462 chooses the wording: with "0" the text gives the rate of 125,
// with "1" the relative price of 0.5.
TEST_F(InvoiceSave, CurrencyIncomeLinesNameTheirAmountAndRate)
{
    sql("DELETE FROM definearz");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO definearz (id, namearz, gheymat, relative_price) VALUES (1, 'دلار', '125', '0.5')");
    struct Case {
        const char *ratioSetting;
        const char *income, *expense;
    };
    // In the income text %1 is the dara row's code and %2 the invoice number. The expense text has
    // only %2; QString::arg fills the lowest marker present, so a single arg(n) is enough there.
    const Case cases[] = {
        {"0", "درآمد(%1)در آمد فاکتور(%2)-2دلار- في دلار125", "هزينه فاکتور(%2) خدمات 2دلار- في دلار125 آقای رضايي"},
        {"1", "درآمد(%1)در آمد فاکتور(%2)-2دلار- به نسبت 0.5", "هزينه فاکتور(%2) خدمات 2دلار- به نسبت 0.5 آقای رضايي"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratioSetting);
        setSetting(462, c.ratioSetting);
        Tfactor &f = headerOnly();
        f.CheckBox1 = true;
        f.setShown(QStringLiteral("CheckBox1"), true);
        f.Codearz1 = QStringLiteral("1");
        // The working table's rows by hand, as its editor leaves them before the step under test.
        sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, anbarcode, arzcode, arzmeg, "
            "arzgey, kalacodem, gey2) VALUES (1, 0, 3, 'خدمات', 1, 250, 250, 0, 1, 2, 125, 9, 40)");
        f.man_man();
        ASSERT_TRUE(f.save_fact());
        const int n = f.numfactor.toInt();
        // The income row's description quotes the code of the dara record that this same save
        // created, so it has to be read before the expected text can be built.
        const int dara = value(QStringLiteral("SELECT code FROM dara WHERE va = %1").arg(n)).toInt();
        EXPECT_EQ(value(QStringLiteral("SELECT concat_ws(':', sharh, bedarz, codearz) FROM kol "
                                       "WHERE va = 'f' AND n_sanad = %1 AND noa = 'e'").arg(n))
                      .toString(),
                  QString::fromUtf8(c.income).arg(dara).arg(n) + QStringLiteral(":2:1"));
        // The letters are capitals here, unlike the 'h' and 'm' of the fixture invoice's rows.
        // concat_ws leaves out NULLs, so the M row's shorter tail of 2:1 means that one of its two
        // currency amounts is not set, while the H row has both.
        EXPECT_EQ(value(QStringLiteral("SELECT string_agg(concat_ws(':', noa, sharh, bedarz, besarz, codearz), '|' "
                                       "ORDER BY noa) FROM kol WHERE va = 'f' AND n_sanad = %1 AND noa IN ('H', 'M')").arg(n))
                      .toString(),
                  QStringLiteral("H:%1:2:2:1|M:%1:2:1").arg(QString::fromUtf8(c.expense).arg(n)));
        // The next round inserts a line with id 1 again, so this one has to go first.
        sql("DELETE FROM tmp_factordtl");
    }
}

// Checks what the form reports to whoever opened it after a successful save, by caller code: it
// stays open, closes with 0 or closes with 1. Caller 5 appears twice because flag 975 decides its
// outcome.
TEST_F(InvoiceSave, ClosingGivesTheCallersTheirResult)
{
    struct Case {
        int caller;
        bool orderFlag;
        int closedWith;   // -1: stays open
    };
    const Case cases[] = {{1, false, -1}, {4, false, 0}, {6, false, 1}, {5, false, -1}, {5, true, 1},
                          {43, false, 1}, {250, false, 1}, {100, false, 1}, {2, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller);
        setFlag(975, c.orderFlag);
        Tfactor &f = headerOnly();
        f.FactorCallerCode = quint8(c.caller);
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 1, .gey = "1500", .anbar = 1});
        f.man_man();
        // −1 stands for "finished was not emitted". The signal is needed besides ModalResult,
        // which is 0 both for a form that stays open and for one that closes with 0.
        int closed = -1;
        QObject::connect(&f, &Tfactor::finished, [&closed](int result) { closed = result; });
        const bool saved = f.save_fact();
        ASSERT_TRUE(saved);
        EXPECT_EQ(closed, c.closedWith);
        EXPECT_EQ(f.ModalResult, c.closedWith == 1 ? 1 : 0);
        sql("DELETE FROM tmp_factordtl");
    }
}

// Another workstation's cash row comes into the box, with its stored balance, while this one's
// save waits on the credit question after its checks: the box's stored balance, moved by the new
// invoice's own cash rows inside its transaction, equals the recount; a re-save recounts.
TEST_F(InvoiceSave, CashBoxBalanceTakesAnotherWorkstationsRowDuringTheSave)
{
    QSqlDatabase db = mainConnection();
    sql("INSERT INTO bank (code, name) VALUES (0, 'صندوق')");
    // Recounts the box from its ledger rows and stores the result, so the starting value read next
    // is known to agree with them.
    ASSERT_TRUE(Balances::singleCashBox(db));
    const QString stored = QStringLiteral("SELECT mog_n::numeric(19,0)::text FROM bank WHERE code = 0");
    const long long before = value(stored).toLongLong();
    // Needed for the second connection, which does not share this session's search path and would
    // otherwise look for the tables elsewhere.
    const QString path = value("SELECT current_setting('search_path')").toString();
    setFlag(307, true);
    setFlag(392);   // saved invoices stay editable
    // A credit limit of 1000 for the buyer, far below the invoice, together with flag 307 makes
    // the save stop and ask. That pause is where the other workstation gets its turn.
    sql("INSERT INTO detailtbl (idmaster, va, tabaghehbandiid, comment, darfn, darfm) VALUES (5, 4, 0, '1000', 1000, 1000)");
    Tfactor &f = fixtureInvoice();
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db, QStringLiteral("cash-box-other"));
        ASSERT_TRUE(other.open());
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        // The credit refusal, the ceiling notice, then the question the other acts during.
        MessageAnswers answers({1, 1, 1});
        // The callback runs for each message shown, so this flag lets the other workstation act
        // once, at the question whose text asks whether to save. It is checked after the save to
        // prove that the overlap really took place.
        bool done = false;
        answers.whileAsked([&](const FarsiMessageHook::Request &r) {
            if (done || !r.text.contains(QStringLiteral("ثبت شود")))
                return;
            done = true;
            ASSERT_TRUE(b.exec("BEGIN"));
            ASSERT_TRUE(add(Kol{.noa = "s", .bed = 7000, .va = "a", .n_sanad = 0, .date1 = "1403/01/02"}, other));
            ASSERT_TRUE(b.exec("COMMIT"));
            // The other station stores its recount too, so the box now stands at the starting
            // value + 7000. A save that wrote back a balance read before the question would lose
            // those 7000.
            ASSERT_TRUE(Balances::singleCashBox(other));
        });
        ASSERT_TRUE(f.save_fact()) << answers.texts().join('\n').toStdString();
        EXPECT_TRUE(done);
        // The query and the connection are finished inside the block, and the name is removed
        // after it, once both objects are gone.
        b.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cash-box-other"));
    // The invoice's cash in and out of the box, without a detail-2 account: the box moved by both.
    const QString own = QStringLiteral("SELECT (sum(bed) - sum(bes))::numeric(19,0)::text FROM kol WHERE noa = 's' "
                                       "AND COALESCE(tafcode, 0) = 0 AND n_sanad = %1");
    // 1000 cash received less 40 paid out leaves 960.
    EXPECT_EQ(value(own.arg(f.numfactor)).toLongLong(), 960);
    EXPECT_EQ(value(stored).toLongLong(), before + 7000 + 960);
    const QString moved = value(stored).toString();
    ASSERT_TRUE(Balances::singleCashBox(db));
    // A full recount must not change the figure. This shows that the balance moved by the save
    // agrees with the ledger rows, and not merely with the sum worked out above.
    EXPECT_EQ(value(stored).toString(), moved);

    // A re-save with less cash: not every row is new, the box is recounted after the commit.
    invoiceTotals(f, "400");
    {
        MessageAnswers answers({1, 1, 1});
        ASSERT_TRUE(f.save_fact()) << answers.texts().join('\n').toStdString();
    }
    // 400 received less the same 40 paid out leaves 360. The balance must now hold 360 in place of
    // the earlier 960, not on top of it, with the other station's 7000 untouched.
    EXPECT_EQ(value(own.arg(f.numfactor)).toLongLong(), 360);
    EXPECT_EQ(value(stored).toLongLong(), before + 7000 + 360);
    const QString resaved = value(stored).toString();
    ASSERT_TRUE(Balances::singleCashBox(db));
    EXPECT_EQ(value(stored).toString(), resaved);
}
