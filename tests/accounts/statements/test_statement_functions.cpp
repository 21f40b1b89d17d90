// The summary and detailed movement functions of an account, and the persons' balances and period
// sums, over ledgers written through the builders.
#include "support/Builders.h"
#include "support/StatementFixture.h"

#include <QCryptographicHash>
#include <QSqlQuery>

using namespace kdtest;

namespace {

// Raw SQL in this file writes the same person as a literal 5 (for example fact.codename and most
// direct fnkarkard calls), so changing this constant alone would split the ledger lines from the
// rows and queries meant to match them.
constexpr int kPerson = 5;

// Each test seeds document tables through sql(), posts ledger lines through line(), then reads the
// database functions back. summary() and detail() flatten each result row to one string, so a
// single list comparison checks amounts, running balance and row order together. Persons 5 and 6
// exist beforehand; person 6 mainly serves to show that one person's lines don't leak into
// another's figures.
class StatementFunctions : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the inserts below would still run against a database that was never prepared.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(add(Person{.code = kPerson, .name = QStringLiteral("رضايي")}));
        ASSERT_TRUE(add(Person{.code = 6, .name = QStringLiteral("احمدي")}));
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves line() but not the calling
    // test. The test then goes on with a ledger line missing, so when several expectations fail
    // together, look for a failed insert first.
    void line(const Kol &k) { ASSERT_TRUE(add(k)); }
    // The summary as "va:bed:bes:mandeh:tashkhis" rows in code order.
    QStringList summary(const QString &noa = QStringLiteral("m"), int codkol = kPerson, int mode = 0, int taf = -1,
                        const QVariant &settle = QVariant())
    {
        // An unset settlement date is bound as a null of string type, so the parameter keeps a
        // text type. concat_ws skips null columns without leaving a separator, so a column that
        // turned null would show up as a row with fewer fields. The default taf of -1 applies no
        // detail code filter, while 0 takes the lines without one.
        QStringList out;
        for (const auto &r : rowsOf(QStringLiteral("SELECT concat_ws(':', va, bed::numeric(19,0), bes::numeric(19,0), "
                                                   "mandeh::numeric(19,0), tashkhis) FROM fnkarkard(?, ?, ?, ?, ?) ORDER BY code"),
                                    {noa, codkol, mode, taf, settle.isValid() ? settle : QVariant(QMetaType(QMetaType::QString))}))
            out << r.value(0).toString();
        return out;
    }
    // The detailed statement as "sharh|bed|bes|mandeh" rows in radif order.
    QStringList detail(const QString &start = QStringLiteral("-1111"), int taf = -1)
    {
        // The kind is fixed to "m" and the settlement date to NULL; tests that need another date
        // query the function directly. The default start "-1111" gives the whole history, whereas
        // a real date starts there and brings the earlier balance forward. btrim matters because
        // several expected texts begin or end with the description itself.
        QStringList out;
        for (const auto &r : rowsOf(QStringLiteral("SELECT concat_ws('|', btrim(sharh), bed::numeric(19,0), bes::numeric(19,0), "
                                                   "mandeh::numeric(19,0)) FROM fnkarkardtarafhesab('m', ?, ?, ?, NULL) ORDER BY radif"),
                                    {kPerson, start, taf}))
            out << r.value(0).toString();
        return out;
    }
    // A sales invoice 101 of two goods lines (2 x 1000, 3 x 500), a discount of 1000, an addition of
    // 200 and freight of 300: the buyer owes 3000.
    void invoice()
    {
        sql("INSERT INTO vahed (code, name) VALUES (1, 'عدد')");
        sql("INSERT INTO kala (code, name, v1) VALUES (7, 'پيچ', 1), (8, 'مهره', 1)");
        // The goods come to 2 x 1000 + 3 x 500 = 3500. The discount of 1000 is held here on the
        // invoice header, not on a goods line and not as a ledger line of its own.
        sql("INSERT INTO fact (numfact, codename, date1, takh) VALUES (101, 5, '1402/01/05', 1000)");
        sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, sharh) VALUES (101, 1, 7, 2, 1000, ''), (101, 2, 8, 3, 500, '')");
        // The buyer's main line already holds goods, discount and addition: 3500 - 1000 + 200 =
        // 2700. Freight is posted apart with cod_n -12345, which brings the account to 3000.
        line(Kol{.noa = "m", .codkol = kPerson, .bed = 2700, .sharh = "فاکتور", .va = "f", .n_sanad = 101, .date1 = "1402/01/05"});
        line(Kol{.noa = "m", .codkol = kPerson, .bed = 300, .sharh = "کرايه", .cod_n = -12345, .va = "f", .n_sanad = 101, .date1 = "1402/01/05"});
        // The addition is not on the buyer's account: it is a line of kind "e" on code 1, tied to
        // the buyer through ezafat. The summary therefore sees its 200 only inside the 2700, while
        // the detailed statement shows it as a separate row.
        line(Kol{.noa = "e", .codkol = 1, .bes = 200, .sharh = "عوارض", .cod_n = -1003, .va = "f", .n_sanad = 101, .date1 = "1402/01/05", .more = {{"ezafat", kPerson}}});
    }
};

TEST_F(StatementFunctions, SummaryOrdersOneDateByKindAndKeepsZeroLinesOutOrIn)
{
    // The place of an "s" line within a day depends on the va of its voucher here. Voucher 40 with
    // "e" comes before the invoice, voucher 41 with "a" after it, which gives the expected order
    // a, s(40), f, s(41).
    sql("INSERT INTO sa (code, date1, va) VALUES (40, '1402/01/01', 'e'), (41, '1402/01/01', 'a')");
    // Written in the reverse of the statement's order.
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 50, .va = "f", .n_sanad = 9, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 20, .va = "s", .n_sanad = 41, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 70, .va = "s", .n_sanad = 40, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 100, .va = "a", .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .va = "a", .date1 = "1402/01/01"});                       // no amount: out
    line(Kol{.noa = "m", .codkol = kPerson, .va = "o", .date1 = "1402/01/02", .more = {{"codearz", 3}}}); // currency, no amount: out
    line(Kol{.noa = "m", .codkol = kPerson, .va = "o", .date1 = "1402/01/02"});                       // no amount: in
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 400, .va = "o", .date1 = "1402/01/03"});
    // Another person's 999 on the same day; if the code filter slipped, the balances below would
    // be off by this easily spotted amount.
    line(Kol{.noa = "m", .codkol = 6, .bed = 999, .va = "f", .date1 = "1402/01/01"});
    // Kind "غ" is not excluded as such: with cod_n 1 it counts towards the balance in
    // DetailOfPurchasesReturnsObjectsAndCheques. Here it is the combination with cod_n -1003 that
    // keeps the line out.
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 1, .cod_n = -1003, .va = "غ", .date1 = "1402/01/01"}); // never counted

    const QString d = QStringLiteral("بدهکار"), c = QStringLiteral("بستانکار");
    // The balance column is unsigned and the last field tells the side. It runs 100, 170, 220,
    // 200, stays at 200 over the zero line that is kept, and the credit of 400 turns it into -200,
    // shown as 200 on the creditor side.
    EXPECT_EQ(summary(), (QStringList{"a:100:0:100:" + d, "s:70:0:170:" + d, "f:50:0:220:" + d, "s:0:20:200:" + d,
                                      "o:0:0:200:" + d, "o:0:400:200:" + c}));
    // The last balance is the sum of the rows, its nature the sum's sign.
    EXPECT_EQ(value("SELECT sum(bed - bes)::numeric(19,0) FROM fnkarkard('m', 5, 0, -1, NULL)").toString(), "-200");
    // Lines dropped for having no amount take no number, so the codes run on without a gap. An
    // invoice removed by the settlement date behaves differently and does leave one.
    EXPECT_EQ(value("SELECT string_agg(code::text, ',' ORDER BY code) FROM fnkarkard('m', 5, 0, -1, NULL)").toString(), "1,2,3,4,5,6");
}

TEST_F(StatementFunctions, DescriptionsCarryTheDriverTextAndTheChassis)
{
    sql("INSERT INTO kala (code, name) VALUES (7, 'پيچ')");
    sql("INSERT INTO facto (numfact, radif, num, codekala, meg, gey) VALUES (101, 1, 1, 7, 2, 100)");
    // The line with cod_n -1001 points at invoice 101 through n_sanad. That is how the goods of
    // the invoice, 2 of item 7, can be added to the driver's text once the setting is on.
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 200, .sharh = "راننده", .cod_n = -1001, .va = "f", .n_sanad = 101, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 900, .sharh = "خودرو", .cod_n = 1, .va = "%", .n_sanad = 33, .date1 = "1402/01/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 800, .sharh = "خودرو", .cod_n = 2, .va = "%", .n_sanad = 34, .date1 = "1402/01/03"});
    const QString summaryTexts = QStringLiteral("SELECT string_agg(btrim(sharh), ' / ' ORDER BY code) FROM fnkarkard('m', 5, 0, -1, NULL)");
    // Read before setting 406 is written, this fixes the baseline in which the descriptions come
    // out as posted. The query text is kept in a variable so the same read can be repeated after
    // the change.
    EXPECT_EQ(value(summaryTexts).toString(), QStringLiteral("راننده / خودرو / خودرو"));
    setting(406, QStringLiteral("1"));
    // The ledger lines reach these rows by n_sanad 33 and 34. The person stands in codeforush on
    // the first car and in codekharid on the second, so both sides of a car deal are covered.
    sql("INSERT INTO bongkah_car (codekhodro, codeforush, codekharid, numsahsee) VALUES (33, 5, 0, 'ABC123'), (34, 0, 5, '')");
    EXPECT_EQ(value(summaryTexts).toString(), QStringLiteral("راننده , پيچ - مقدار: 2 / خودروش.شاسيABC123 / خودروش.شاسي0"));
    // The detailed statement extends the driver's text in the same way as the summary but leaves
    // the two car descriptions as posted, so the two functions are not expected to agree on texts
    // here.
    EXPECT_EQ(value("SELECT string_agg(btrim(sharh), ' / ' ORDER BY radif) FROM fnkarkardtarafhesab('m', 5, '-1111', -1, NULL)").toString(),
              QStringLiteral("راننده , پيچ - مقدار: 2 / خودرو / خودرو"));
}

TEST_F(StatementFunctions, BankModesLeaveOutOpeningAndLinkedLines)
{
    // The five lines differ in just the features the modes look at: this one is the opening line
    // "b", the next two carry a nonzero cod_n as their link, the fourth has neither, and the fifth
    // has detail code 2.
    line(Kol{.noa = "d", .codkol = 3, .bed = 1000, .va = "b", .n_sanad = 0, .date1 = "1402/01/01"});
    line(Kol{.noa = "d", .codkol = 3, .bed = 200, .cod_n = 8, .va = "p", .n_sanad = 4, .date1 = "1402/01/02"});
    line(Kol{.noa = "d", .codkol = 3, .bes = 50, .cod_n = 9, .va = "v", .n_sanad = 4, .date1 = "1402/01/03"});
    line(Kol{.noa = "d", .codkol = 3, .bes = 30, .cod_n = 0, .va = "d", .n_sanad = 5, .date1 = "1402/01/04"});
    line(Kol{.noa = "d", .codkol = 3, .bes = 10, .tafcode = 2, .va = "d", .n_sanad = 6, .date1 = "1402/01/04"});
    const struct {
        int mode;
        // Mode 1 keeps the four lines without a detail code, mode 2 drops the opening line, mode 3
        // drops the linked ones, and mode 4 drops both, leaving "d". Modes 0 and 5 give no rows
        // for this kind of account, although 0 is the mode the persons' tests use for kind "m".
        QString vas;
    } cases[] = {{1, "b,p,v,d"}, {2, "p,v,d"}, {3, "b,d"}, {4, "d"}, {0, ""}, {5, ""}};
    // string_agg over no rows yields null, so COALESCE turns it into an empty text that can be
    // compared for modes 0 and 5. The mode is added to the failure message because the loop shares
    // one expectation.
    for (const auto &c : cases)
        EXPECT_EQ(value("SELECT COALESCE(string_agg(va, ',' ORDER BY code), '') FROM fnkarkard('d', 3, ?, 0, NULL)", {c.mode}).toString(),
                  c.vas)
            << "mode " << c.mode;
    // With -1 in place of 0 the detail code no longer filters, so the line with detail code 2
    // comes back as the second "d".
    EXPECT_EQ(value("SELECT string_agg(va, ',' ORDER BY code) FROM fnkarkard('d', 3, 1, -1, NULL)").toString(), "b,p,v,d,d");
}

TEST_F(StatementFunctions, MergedVouchersStandAsOneRowEach)
{
    sql("INSERT INTO dar (code, babat) VALUES (12, ' نقد'), (13, ' چک')");
    sql("INSERT INTO par (code, babat) VALUES (20, ' الف'), (21, ' ب')");
    // The cheque receipt line carries number 77, which is not a receipt voucher number. This row
    // maps 77 to receipt 13, and through it the 50 joins the 100 of the "q" line in one row of
    // 150.
    sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (77, 14, 13)");
    // receipt 12 with a row "n", receipt 13 without one (a "q" and a cheque receipt "س")
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 300, .sharh = "نقد", .cod_n = 12, .va = "o", .date1 = "1402/02/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 200, .sharh = "چک", .va = "n", .n_sanad = 12, .date1 = "1402/02/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 100, .va = "q", .n_sanad = 13, .date1 = "1402/02/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 50, .va = "س", .n_sanad = 77, .date1 = "1402/02/02"});
    // payment 20 with a row "t", payment 21 without one
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 400, .cod_n = 20, .va = "u", .date1 = "1402/02/03"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 600, .sharh = "حواله", .va = "t", .n_sanad = 20, .date1 = "1402/02/03"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 90, .cod_n = 21, .va = "u", .date1 = "1402/02/04"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 10, .va = "v", .n_sanad = 21, .date1 = "1402/02/04"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 5, .va = "f", .n_sanad = 3, .date1 = "1402/02/04"});

    const QString rows = QStringLiteral("SELECT string_agg(concat_ws(':', va, btrim(sharh), bed::numeric(19,0), bes::numeric(19,0), cod_n, n_sanad), ' / ' ORDER BY code) "
                                        "FROM fnkarkard('m', 5, 0, -1, NULL)");
    // Unmerged, the nine ledger lines give nine rows, and nine rows joined by " / " contain eight
    // slashes. This works as long as no description used here contains a slash.
    EXPECT_EQ(value(rows).toString().count(QLatin1Char('/')), 8);
    // The presence of this temporary table switches merging on; it is left without rows.
    sql("CREATE TEMP TABLE tmp_tmpshowalltogether (id integer)");
    // A voucher with its own "n" or "t" line keeps that line's text and cod_n 0: 300 + 200 = 500
    // and 400 + 600 = 1000. One without it gets a text built from its number and babat, and cod_n
    // -1: 100 + 50 = 150 and 90 + 10 = 100. The unrelated invoice line passes through unchanged.
    EXPECT_EQ(value(rows).toString(),
              QStringLiteral("n:چک:0:500:0:12 / q:سند دریافت (13) چک:0:150:-1:13 / t:حواله:1000:0:0:20 / "
                             "t:سند پرداخت (21) ب:100:0:-1:21 / f::5:0:0:3"));
    // Merging must not move the balance: debits of 400 + 600 + 90 + 10 + 5 = 1105 less credits of
    // 300 + 200 + 100 + 50 = 650 leave 455 on the debtor side.
    EXPECT_EQ(value("SELECT mandeh::numeric(19,0) || tashkhis FROM fnkarkard('m', 5, 0, -1, NULL) ORDER BY code DESC LIMIT 1").toString(),
              QStringLiteral("455بدهکار"));
    // A temporary table lives as long as its session, so it would keep merging switched on for
    // later reads over the same connection.
    sql("DROP TABLE tmp_tmpshowalltogether");
}

TEST_F(StatementFunctions, AccountingVoucherChoiceAndSettlementDate)
{
    // Invoice 101 has a settlement date and invoice 102 is stored without one, so the date
    // argument can remove the first and must leave the second in place.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, datetasvie) VALUES (101, 1, 7, 1, 100, '1402/03/01')");
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey) VALUES (102, 1, 7, 1, 100)");
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 100, .va = "f", .n_sanad = 101, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 100, .va = "f", .n_sanad = 102, .date1 = "1402/01/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 30, .va = "s", .n_sanad = 1, .date1 = "1402/01/03"});

    const QString codes = QStringLiteral("SELECT string_agg(code || va || mandeh::numeric(19,0), ',' ORDER BY code) FROM fnkarkard('m', 5, 0, -1, ?)");
    const QVariant none(QMetaType(QMetaType::QString));
    EXPECT_EQ(value(codes, {none}).toString(), "1f100,2f200,3s170");
    // Text that is not a date has no filtering effect and gives the same result as null.
    EXPECT_EQ(value(codes, {"123"}).toString(), "1f100,2f200,3s170");
    // The settlement date 1402/03/01 lies before the date given, so invoice 101 stays. The next
    // check uses 1402/02/01, which lies before the settlement, and there the balance loses its
    // 100.
    EXPECT_EQ(value(codes, {"1402/04/01"}).toString(), "1f100,2f200,3s170");
    // Settled after the date given: the invoice leaves, its number leaves a gap.
    EXPECT_EQ(value(codes, {"1402/02/01"}).toString(), "2f100,3s70");
    EXPECT_EQ(value("SELECT string_agg(btrim(sharh), ',' ORDER BY radif) FROM fnkarkardtarafhesab('m', 5, '-1111', -1, '1402/02/01')").toString()
                  .count(QStringLiteral("(101)")),
              0);

    // This table's existence leaves only the accounting vouchers, the "s" lines. The remaining row
    // is numbered 1 and its balance starts from zero, so the lines left out count neither for
    // numbering nor for the balance, unlike the gap left by the settlement date.
    sql("CREATE TEMP TABLE tmp_tmpshowjustasnadhesabdari (id integer)");
    EXPECT_EQ(value(codes, {none}).toString(), "1s30");
    sql("DROP TABLE tmp_tmpshowjustasnadhesabdari");
    // The opposite choice: the "s" line goes and the invoices stay. The two tables are tested one
    // at a time, each dropped before the next is created.
    sql("CREATE TEMP TABLE tmp_nottmpshowjustasnadhesabdari (id integer)");
    EXPECT_EQ(value(codes, {none}).toString(), "1f100,2f200");
    sql("DROP TABLE tmp_nottmpshowjustasnadhesabdari");
}

TEST_F(StatementFunctions, DetailExpandsAnInvoiceAndEndsOnTheSummaryBalance)
{
    invoice();
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 500, .va = "o", .date1 = "1402/01/06"});
    const QStringList rows = detail();
    // The invoice's 2700 is replaced by the rows it is made of: 2000 + 1500 - 1000 + 200, then
    // freight of 300 gives 3000. The payment of 500 has nothing to expand and is shown as posted,
    // ending at 2500, the same figure the summary reaches from the ledger lines alone.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("ف(101)پيچ|2000|0|2000"),
                        QStringLiteral("ف(101)مهره|1500|0|3500"),
                        QStringLiteral("تخفيف فاکتور  فروش شماره  101|0|1000|2500"),
                        QStringLiteral("عوارض|200|0|2700"),
                        QStringLiteral("کرايه حمل فاکتور فروش شماره 101|300|0|3000"),
                        QStringLiteral("|0|500|2500"),
                    }));
    EXPECT_EQ(value("SELECT mandeh::numeric(19,0) || tashkhis FROM fnkarkard('m', 5, 0, -1, NULL) ORDER BY code DESC LIMIT 1").toString(),
              QStringLiteral("2500بدهکار"));
    // The detailed statement returns the side with a trailing blank and the summary returns it
    // without one, so the two columns can't be compared as they stand.
    EXPECT_EQ(value("SELECT tashkhis FROM fnkarkardtarafhesab('m', 5, '-1111', -1, NULL) ORDER BY radif DESC LIMIT 1").toString(),
              QStringLiteral("بدهکار "));
    // Every produced row carries its ledger line; the ledger line of the invoice itself is not shown.
    EXPECT_EQ(value("SELECT count(DISTINCT num_kol) FROM fnkarkardtarafhesab('m', 5, '-1111', -1, NULL) WHERE va = 'f'").toInt(), 1);
}

TEST_F(StatementFunctions, DetailShowsAnInvoicesPumpingAndItsCharges)
{
    invoice();
    // A service line of income 4 on the invoice, pumping of 50 on the buyer, and the buyer's charge
    // line (kind "M") against the invoice's first charge; another invoice's charge stays out.
    sql("INSERT INTO l_dar (code, sharh) VALUES (4, 'نصب')");
    sql("INSERT INTO dara (code, hasel, va) VALUES (4, 4, 101), (6, 4, 102)");
    // A negative codekala marks a service line: -4 refers to l_dar code 4, whose sharh supplies
    // the text, and not to an article in kala.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, sharh) VALUES (101, 3, -4, 1, 100, '')");
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 50, .sharh = "پمپاژ", .cod_n = -33333, .va = "f", .n_sanad = 101, .date1 = "1402/01/05"});
    // This line is of kind "M", not "m", and still belongs in the buyer's detail. Its cod_n -4
    // leads to dara 4, which is tied to invoice 101.
    line(Kol{.noa = "M", .codkol = kPerson, .bes = 100, .cod_n = -4, .va = "f", .n_sanad = 101, .date1 = "1402/01/05"});
    // The line itself names invoice 101, but its charge, dara 6, belongs to invoice 102. The
    // charge's own invoice decides, so the 70 must not appear below.
    line(Kol{.noa = "M", .codkol = kPerson, .bes = 70, .cod_n = -6, .va = "f", .n_sanad = 101, .date1 = "1402/01/05"});
    // The service of 100 and the charge of 100 cancel out, so the last balance of 3050 equals the
    // buyer's posted "m" lines, 2700 + 300 + 50. A new row kind that breaks this would part the
    // detail from the summary.
    EXPECT_EQ(detail(), (QStringList{
                            QStringLiteral("ف(101)پيچ|2000|0|2000"),
                            QStringLiteral("ف(101)مهره|1500|0|3500"),
                            QStringLiteral("ف101)نصب|100|0|3600"),
                            QStringLiteral("تخفيف فاکتور  فروش شماره  101|0|1000|2600"),
                            QStringLiteral("عوارض|200|0|2800"),
                            QStringLiteral("کرايه حمل فاکتور فروش شماره 101|300|0|3100"),
                            QStringLiteral("هزينه پمپاژ فاکتور فروش شماره  101|50|0|3150"),
                            QStringLiteral("هزينه فاکتور فروش101|0|100|3050"),
                        }));
}

TEST_F(StatementFunctions, DetailStartDateBringsBalanceForwardUnlessMarked)
{
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 700, .va = "o", .date1 = "1401/12/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 100, .tafcode = 9, .va = "o", .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 50, .va = "o", .date1 = "1402/01/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 40, .tafcode = 9, .va = "o", .date1 = "1401/11/01"});
    // The lines before the start date, 700 + 40, give no row of their own; they appear only in the
    // first balance, 740 + 100 = 840. With detail code 9 the forward part is 40, so that call
    // gives 140.
    EXPECT_EQ(detail("1402/01/01"), (QStringList{"|100|0|840", "|0|50|790"}));
    // A detail code brings forward only that code's lines.
    EXPECT_EQ(detail("1402/01/01", 9), (QStringList{"|100|0|140"}));

    // While this table exists, even without rows, the detail starts from zero instead of 740. The
    // summary takes no start argument and reads its date from the row inserted further down.
    sql("CREATE TEMP TABLE tmp_mandehtemptable (date_start varchar(10), showmaned integer)");
    EXPECT_EQ(detail("1402/01/01"), (QStringList{"|100|0|100", "|0|50|50"}));
    // The summary starts at the marker's date with a balance of 0.
    sql("INSERT INTO tmp_mandehtemptable VALUES ('1402/01/01', 0)");
    EXPECT_EQ(summary(), (QStringList{QStringLiteral("o:100:0:100:بدهکار"), QStringLiteral("o:0:50:50:بدهکار")}));

    // Another workstation meanwhile sees the whole history.
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    // search_path belongs to a session, so this connection sets its own before calling the
    // functions. Temporary tables are private to a session as well, which is why the marker
    // created above must not affect what is read here.
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO hesab1, public")));
    // Count and final balance come from one call: the descending array_agg puts the last row's
    // balance first, and [1] picks it. The expected 790 is 700 + 100 - 50 + 40 over the full four
    // lines.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*), (array_agg(mandeh ORDER BY code DESC))[1]::numeric(19,0) FROM fnkarkard('m', 5, 0, -1, NULL)")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.value(1).toString(), "790");
    sql("DROP TABLE tmp_mandehtemptable");
    EXPECT_EQ(summary().size(), 4);
}

TEST_F(StatementFunctions, DetailOfPurchasesReturnsObjectsAndCheques)
{
    sql("INSERT INTO vahed (code, name) VALUES (1, 'عدد')");
    sql("INSERT INTO kala (code, name, v1) VALUES (7, 'پيچ', 1)");
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, sharh, n_ba, n_ma) VALUES (30, 1, 7, 4, 250, '', '', '')");
    sql("INSERT INTO l_bargf (codbr, codn, date1) VALUES (40, 5, '1402/01/03')");
    sql("INSERT INTO bargf (codbr_, codekala, meg, gey, comment) VALUES (40, 7, 1, 900, '')");
    // The returned goods are worth 2 x 250 = 500 and the header discount is 60, so the ledger line
    // further down posts 440. The detail shows the parts, 500 on the debit side and 60 on the
    // credit side.
    sql("INSERT INTO l_bargkh (codbr, codn, date1, mabtakh) VALUES (50, 5, '1402/01/04', 60)");
    sql("INSERT INTO bargkh (codbr_, codekala, meg, gey, comment) VALUES (50, 7, 2, 250, '')");
    sql("INSERT INTO oldobject (id, entervalue, price, status) VALUES (60, 3, 100, 2)");
    // OVERRIDING SYSTEM VALUE lets the test choose the identity value itself. It has to be 70
    // because the cheque's ledger line refers to it by cod_n.
    sql("INSERT INTO checkque_daryafti (idcheck, statuscurrentstring) OVERRIDING SYSTEM VALUE VALUES (70, 'وصول شده')");
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 1000, .sharh = "خريد", .cod_n = 1, .va = "r", .n_sanad = 30, .date1 = "1402/01/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 900, .sharh = "برگشت", .va = "Z", .n_sanad = 40, .date1 = "1402/01/03"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 440, .sharh = "برگشت خريد", .va = "^", .n_sanad = 50, .date1 = "1402/01/04"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 300, .sharh = "امانت", .cod_n = 1, .va = "غ", .n_sanad = 60, .date1 = "1402/01/05"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 80, .sharh = "چک", .cod_n = 70, .va = "س", .n_sanad = 71, .date1 = "1402/01/06"});
    // Balances here are on the creditor side although the strings don't show it, so credits raise
    // the figure and the return of 500 lowers it from 1900 to 1400.
    EXPECT_EQ(detail(), (QStringList{
                            QStringLiteral("خ(30)پيچ    _|0|1000|1000"),
                            QStringLiteral("برگشت از فروش ( 40) پيچ|0|900|1900"),
                            QStringLiteral("برگشت از خريد (50)پيچ|500|0|1400"),
                            QStringLiteral("تخفيف برگشت از خريد شماره  50|0|60|1460"),
                            QStringLiteral("امانت|0|300|1760"),
                            QStringLiteral("چک|0|80|1840"),
                        }));
    // Quantity and price of an object line come from oldobject, 3 at 100, which agrees with the
    // 300 posted on the ledger line.
    EXPECT_EQ(value("SELECT concat_ws(':', meghdar, gheymat::numeric(19,0), tedad) FROM fnkarkardtarafhesab('m', 5, '-1111', -1, NULL) WHERE va = 'غ'").toString(),
              "3:100:3");
    EXPECT_EQ(value("SELECT statuscheckdaryafti FROM fnkarkardtarafhesab('m', 5, '-1111', -1, NULL) WHERE va = 'س'").toString(),
              QStringLiteral("وصول شده"));
    // Without line discounts the detail and the summary end on one balance.
    EXPECT_EQ(value("SELECT mandeh::numeric(19,0) FROM fnkarkard('m', 5, 0, -1, NULL) ORDER BY code DESC LIMIT 1").toString(), "1840");
}

// Every column of the detailed statement over a ledger of every kind it expands, under each setting
// and argument that changes a row: the rows the statement gave before its lines were classified by
// code.
TEST_F(StatementFunctions, DetailRowsOfEveryKindUnderEachSetting)
{
    invoice();
    sql("INSERT INTO kala (code, name, v1, ekh, ghotr) VALUES (9, 'ميخ', 1, 'م', 2)");
    sql("INSERT INTO l_dar (code, sharh) VALUES (4, 'نصب')");
    sql("INSERT INTO dara (code, hasel, va) VALUES (4, 4, 101)");
    // For invoice 102, 1.5 x 333 is 499.5, but its row is expected as 500.00, the whole amount
    // that its ledger line posts.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, sharh, tol, tedad, carid, barnameid) "
        "VALUES (101, 3, -4, 1, 100, '', 0, 0, '', ''), (102, 1, 9, 1.5, 333, 'جعبه', 2, 4, '12ب', 'ب1')");
    // The tol of 10 on the first purchase line lowers its unit price from 250 to 225 in the
    // result, so the row shows 4 x 225 = 900. The negative codekala -3 refers to hazen here, where
    // on a sales invoice it refers to l_dar.
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, sharh, n_ba, n_ma, tol, tedad) "
        "VALUES (30, 1, 7, 4, 250, '', '', '', 10, 2), (30, 2, -3, 1, 75, 'حمل', '', '', 0, 0)");
    sql("INSERT INTO hazen (code, sharh) VALUES (3, 'باربري')");
    sql("INSERT INTO l_bargf (codbr, codn, date1, mabtakh) VALUES (40, 5, '1402/01/03', 20)");
    sql("INSERT INTO bargf (codbr_, codekala, meg, gey, comment) VALUES (40, 7, 1, 900, 'خراب')");
    sql("INSERT INTO l_bargkh (codbr, codn, date1, mabtakh) VALUES (50, 5, '1402/01/04', 60)");
    sql("INSERT INTO bargkh (codbr_, codekala, meg, gey, comment) VALUES (50, 7, 2, 250, '')");
    sql("INSERT INTO oldobject (id, entervalue, exitvalue, price, status) VALUES (60, 3, 0, 100, 2), (61, 0, 2, 40, 3)");
    sql("INSERT INTO checkque_daryafti (idcheck, statuscurrentstring) OVERRIDING SYSTEM VALUE VALUES (70, 'وصول شده')");
    sql("INSERT INTO checkque_pardakhti (id, statuscurrentcheckquestring) OVERRIDING SYSTEM VALUE VALUES (72, 'پاس شده')");
    sql("INSERT INTO fact (numfact, codename, date1, takh) VALUES (102, 5, '1402/01/06', 0)");
    sql("UPDATE facto SET datetasvie = '1402/02/10' WHERE numfact = 102");
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 500, .sharh = "فاکتور", .va = "f", .n_sanad = 102, .date1 = "1402/01/06"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 1100, .sharh = "خريد", .cod_n = 1, .va = "r", .n_sanad = 30, .date1 = "1402/01/02"});
    // This line of kind "E" is on code 0, not on the person, yet the detail shows its 25 as the
    // discount of purchase 30.
    line(Kol{.noa = "E", .codkol = 0, .bes = 25, .va = "r", .n_sanad = 30, .date1 = "1402/01/02"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 900, .sharh = "برگشت", .va = "Z", .n_sanad = 40, .date1 = "1402/01/03"});
    // The return's expense of 30 appears in the expected rows as a credit followed by a debit,
    // moving the balance from 1820 to 1850 and back.
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 30, .sharh = "هزينه برگشت", .cod_n = -1006, .va = "Z", .n_sanad = 40, .date1 = "1402/01/03"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 440, .sharh = "برگشت خريد", .va = "^", .n_sanad = 50, .date1 = "1402/01/04"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 300, .sharh = "امانت", .cod_n = 1, .va = "غ", .n_sanad = 60, .date1 = "1402/01/05"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 80, .sharh = "امانت داده", .cod_n = 1, .va = "غ", .n_sanad = 61, .date1 = "1402/01/05"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 80, .sharh = "چک", .cod_n = 70, .va = "س", .n_sanad = 71, .date1 = "1402/01/06"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 90, .sharh = "چک داده", .cod_n = 72, .va = "ش", .n_sanad = 73, .date1 = "1402/01/06"});
    // The percent of 4 is shown as the quantity, and the unit price follows from the amount: 600 /
    // 4 = 150.
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 600, .sharh = "هزينه", .cod_n = 3, .va = "h", .n_sanad = 80, .date1 = "1402/01/07",
             .more = {{"percent", 4}}});
    // Posted last but dated first, so it must become row 1. It is also the one line with a detail
    // code, which lets a taf of 2 return a single row and a taf of 0 return 21.
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 10, .sharh = "", .tafcode = 2, .va = "o", .n_sanad = 81, .date1 = "1402/01/01"});

    // The rows of the plain settings in full; under the others their count and digest.
    const QStringList plain = {
        QStringLiteral("o|1|1402/01/01||10.00|0.00|10.00|بدهکار |0|0|0|0||||"),
        QStringLiteral("r|2|1402/01/02|خ(30)پيچ    _|4|225.00|0.00|900.00|890.00|بستانکار  |عدد|0|0|0|0||||"),
        QStringLiteral("r|3|1402/01/02|خ(30)باربري  حمل|0.00|75.00|965.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("r|4|1402/01/02|تخفيف فاکتور خريد شماره 30|25.00|0.00|940.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("Z|5|1402/01/03|برگشت از فروش ( 40) پيچ  خراب|1|900.00|0.00|900.00|1840.00|بستانکار  |عدد|0|0|0|0||||"),
        QStringLiteral("Z|6|1402/01/03|تخفيف برگشت از فروش شماره  40|20.00|0.00|1820.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("Z|7|1402/01/03|هزينه برگشت|0.00|30.00|1850.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("Z|8|1402/01/03|هزينه برگشت|30.00|0.00|1820.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("^|9|1402/01/04|برگشت از خريد (50)پيچ|2|250.00|500.00|0.00|1320.00|بستانکار  |عدد|0|0|0|0||||"),
        QStringLiteral("^|10|1402/01/04|تخفيف برگشت از خريد شماره  50|0.00|60.00|1380.00|بستانکار  |0|0|0|0||||"),
        QStringLiteral("f|11|1402/01/05|ف(101)پيچ|2|1000.00|2000.00|0.00|620.00|بدهکار |عدد|0|0|0|0||||"),
        QStringLiteral("f|12|1402/01/05|ف(101)مهره|3|500.00|1500.00|0.00|2120.00|بدهکار |عدد|0|0|0|0||||"),
        QStringLiteral("f|13|1402/01/05|ف101)نصب|1|100.00|100.00|0.00|2220.00|بدهکار |0|0|0|0||||"),
        QStringLiteral("f|14|1402/01/05|تخفيف فاکتور  فروش شماره  101|0.00|1000.00|1220.00|بدهکار |0|0|0|0||||"),
        QStringLiteral("f|15|1402/01/05|عوارض|200.00|0.00|1420.00|بدهکار |0|0|0|0||||"),
        QStringLiteral("f|16|1402/01/05|کرايه حمل فاکتور فروش شماره 101|300.00|0.00|1720.00|بدهکار |0|0|0|0||||"),
        QStringLiteral("غ|17|1402/01/05|امانت|3|100.00|0.00|300.00|1420.00|بدهکار |0|0|0|3||||"),
        QStringLiteral("غ|18|1402/01/05|امانت داده|2|40.00|80.00|0.00|1500.00|بدهکار |0|0|0|2||||"),
        QStringLiteral("f|19|1402/01/06|ف(102)ميخ  جعبه شماره ماشين: 12ب ب1|1.5|333.00|500.00|0.00|2000.00|بدهکار |عدد|0|0|0|0|12ب|ب1||"),
        QStringLiteral("س|20|1402/01/06|چک|0.00|80.00|1920.00|بدهکار |0|0|0|0|||وصول شده|"),
        QStringLiteral("ش|21|1402/01/06|چک داده|90.00|0.00|2010.00|بدهکار |0|0|0|0||||پاس شده"),
        QStringLiteral("h|22|1402/01/07|هزينه|4|150.00|0.00|600.00|1410.00|بدهکار |0|0|0|0||||"),
    };
    // The counts follow from the plain rows: starting at 1402/01/04 leaves rows 9 to 22, which is
    // 14, and the settlement date 1402/02/01 removes invoice 102, settled on 1402/02/10, leaving
    // 21. A digest covers the joined row texts, so a change in column order, format or spelling
    // alters it too.
    const struct {
        QList<std::pair<int, QString>> settings;
        QString start;
        int taf;
        QString settle;
        int count;
        QString digest;
    } cases[] = {
        {{}, "-1111", -1, {}, 22, "93ad772720e84bfd4a762a22aaf3e296"},
        {{{616, "1"}, {330, "1"}, {406, "1"}}, "-1111", -1, {}, 22, "193f9c6d1a400f9c571ddd4abf6b22f2"},
        {{{412, "3"}}, "-1111", -1, {}, 22, "60040a951ef44b2069fe4f28a4557e97"},
        {{}, "1402/01/04", -1, {}, 14, "cf5bb1b39fe693284c246733537f5b6d"},
        {{}, "-1111", 2, {}, 1, "55b5a7b0525f4b9214637abe51008b4f"},
        {{}, "-1111", -1, "1402/02/01", 21, "65fc749b1bdf41a6e343716bb5879078"},
        {{{323, "2"}}, "-1111", 0, {}, 21, "cbc68c7c5482dd1404756169033d968a"},
    };
    for (const auto &c : cases) {
        for (const auto &s : c.settings)
            setting(s.first, s.second);
        // Null columns disappear from concat_ws together with their separator, so rows without
        // quantity, price or unit have fewer fields. Field positions can't be compared between
        // rows of different kinds.
        QStringList rows;
        for (const auto &r : rowsOf(QStringLiteral("SELECT concat_ws('|', va, radif, tarikh, btrim(sharh), meghdar, gheymat::numeric(19,2), "
                                                   "bed::numeric(19,2), bes::numeric(19,2), mandeh::numeric(19,2), tashkhis, vahed, tol, arz, "
                                                   "ghotr, tedad, carid, barnameid, statuscheckdaryafti, statuscheckpardakhti) "
                                                   "FROM fnkarkardtarafhesab('m', 5, ?, ?, ?) ORDER BY radif"),
                                    {c.start, c.taf, c.settle.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.settle)}))
            rows << r.value(0).toString();
        // The loop variable is a reference into the array, so comparing addresses identifies the
        // first case; with a copy this test would never hold and the full comparison would be
        // skipped.
        if (&c == &cases[0])
            EXPECT_EQ(rows, plain);
        EXPECT_EQ(rows.size(), c.count) << qPrintable(rows.join(QLatin1Char('\n')));
        // The digest alone can't tell what changed, so a failure prints the rows. When a row is
        // meant to change, compare that output first and then update the plain list, count and
        // digest together.
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Md5).toHex()),
                  c.digest)
            << qPrintable(rows.join(QLatin1Char('\n')));
        // Settings are cleared after each case, otherwise those of one case would carry over and
        // alter the digests of the following ones. The expectations above don't abort, so this
        // cleanup also runs when a case fails.
        for (const auto &s : c.settings)
            setting(s.first, QString());
    }
}

TEST_F(StatementFunctions, AllPersonsBalancesFollowTheOnePersonRule)
{
    invoice();
    line(Kol{.noa = "m", .codkol = 6, .bes = 75, .va = "o", .date1 = "1402/01/07"});
    line(Kol{.noa = "m", .codkol = 6, .bed = 15, .va = "غ", .date1 = "1402/01/08"});
    // Filling the columns with recognisable wrong values first makes a figure the function fails
    // to write stand out, instead of passing as a leftover that happens to be right. The same is
    // done again before the second method is run.
    sql("UPDATE name_mo SET sumbed = 1, sumbes = 2, man_n = 3, mah_n = 'x', datebedehe = 'y', mabbedehe = 4");
    sql("SELECT spname_mo_update()");
    const QString figures = QStringLiteral("SELECT string_agg(concat_ws(':', code, sumbed::numeric(19,0), sumbes::numeric(19,0), "
                                           "man_n::numeric(19,0), mah_n, datebedehe, mabbedehe::numeric(19,0)), ',' ORDER BY code) FROM name_mo WHERE code > 0");
    const QString all = value(figures).toString();
    sql("UPDATE name_mo SET sumbed = 1, sumbes = 2, man_n = 3, mah_n = 'x', datebedehe = 'y', mabbedehe = 4");
    // The function runs once for each person selected, and the outcome must equal that of the
    // single call for everybody, field by field.
    sql("SELECT spname_mo_update_one_person(code) FROM name_mo WHERE code > 0");
    EXPECT_EQ(value(figures).toString(), all);
    // The side is spelled with the Arabic kaf here, while the statement functions return it with
    // the Persian one. The words look alike but are different strings, so don't copy one from the
    // other.
    EXPECT_TRUE(all.contains(QStringLiteral("5:3000:0:3000:بدهكار:1402/01/05:")));
    EXPECT_TRUE(all.contains(QStringLiteral("6:15:75:60:بستانكار:0")));
}

TEST_F(StatementFunctions, AllPersonsBalancesStayTrueAcrossASaveOnAnotherWorkstation)
{
    invoice();
    QSqlDatabase other = db_.connect(QStringLiteral("saving-workstation"));
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO hesab1, public")));
    // The open transaction hides the two lines added below from the main connection until COMMIT.
    // Both connections are driven from one thread, so if the recount waited for a lock held here,
    // the COMMIT would never be reached and the test would hang.
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPerson, .bed = 450, .va = "f", .n_sanad = 102, .date1 = "1402/02/01"}, other));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bes = 450, .va = "f", .n_sanad = 102, .date1 = "1402/02/01"}, other));
    // The other save is still open: the recount neither waits for it nor loses its change.
    sql("SELECT spname_mo_update()");
    // Committing after the recount is the point of the test: had it come earlier, the recount
    // would simply have read the new lines.
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    const QString stored = QStringLiteral("SELECT string_agg(concat_ws(':', n.code, n.sumbed::numeric(19,2), n.sumbes::numeric(19,2), n.man_n::numeric(19,2), "
                                          "n.mah_n, n.datebedehe, n.mabbedehe::numeric(19,2)), ',' ORDER BY n.code) "
                                          "FROM name_mo n WHERE n.code > 0");
    // person_balances computes the figures afresh in the same format as the stored ones, so equal
    // strings mean no person's stored balance has drifted. The check on 3000 + 450 = 3450
    // afterwards rules out both sides being wrong in the same way.
    const QString counted = QStringLiteral("SELECT string_agg(concat_ws(':', b.code, b.sumbed::numeric(19,2), b.sumbes::numeric(19,2), b.man_n::numeric(19,2), "
                                          "b.mah_n, b.datebedehe, b.mabbedehe::numeric(19,2)), ',' ORDER BY b.code) "
                                           "FROM person_balances((SELECT array_agg(code) FROM name_mo WHERE code > 0)) b");
    EXPECT_EQ(value(stored).toString(), value(counted).toString());
    EXPECT_TRUE(value(stored).toString().contains(QStringLiteral("5:3450.00:0.00:3450.00:")));
}

TEST_F(StatementFunctions, PeriodSumsAndOpenDocumentsOfAPerson)
{
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 100, .va = "f", .date1 = "1401/12/01"});
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 30, .va = "s", .date1 = "1402/01/10"});
    line(Kol{.noa = "m", .codkol = kPerson, .bed = 20, .va = "f", .date1 = "1402/05/10"});
    line(Kol{.noa = "m", .codkol = 6, .va = "a", .date1 = "1402/01/10"});
    const QString sums = QStringLiteral("SELECT COALESCE(string_agg(concat_ws(':', codkol, sumbed::numeric(19,0), sumbes::numeric(19,0), "
                                        "mandehbed::numeric(19,0), mandehbes::numeric(19,0)), ','), '') FROM fnkarkard_all_name_mo(?, ?, ?)");
    // With the last argument 1, just the period's own movement counts, a credit of 30. With 0 the
    // earlier 100 joins in, giving 100 - 30 = 70 on the debit side. Person 6 has no amounts and
    // gets no row.
    EXPECT_EQ(value(sums, {"1402/01/01", "1402/03/31", 1}).toString(), "5:0:30:0:30");
    EXPECT_EQ(value(sums, {"1402/01/01", "1402/03/31", 0}).toString(), "5:100:30:70:0");
    // This table's existence takes the "s" line out of the sums, so the wider period gives 100 +
    // 20 = 120 with no credit.
    sql("CREATE TEMP TABLE tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari (id integer)");
    EXPECT_EQ(value(sums, {"1402/01/01", "1402/12/29", 0}).toString(), "5:120:0:120:0");
    sql("DROP TABLE tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari");

    // The two rows with va '1' make up the expected 150 and count of 2; the row of 70 with va '2'
    // enters neither.
    sql("INSERT INTO gest (codp, va, mab) VALUES (5, '1', 100), (5, '1', 50), (5, '2', 70)");
    // With the date 1402/06/01, the "v" cheque of 10 counts despite its earlier date, and of the
    // "K" cheques the later one of 20 counts while the earlier one of 40 doesn't. The "m" cheque
    // of 80 stays out.
    sql("INSERT INTO chek (num_ch, code_p, pas, mab, datch) VALUES (1, 5, 'v', 10, '1402/01/01'), (2, 5, 'K', 20, '1402/09/01'), "
        "(3, 5, 'K', 40, '1402/01/01'), (4, 5, 'm', 80, '1402/01/01')");
    line(Kol{.noa = "m", .codkol = kPerson, .bes = 80, .cod_n = 4, .va = "4", .date1 = "1402/01/01"});
    // The two due dates sit on either side of the limit: one falling on the given day still
    // counts, one a day earlier doesn't. That makes the cheque total 10 + 20 + 5 = 35 over three
    // cheques from two tables.
    sql("INSERT INTO checkque_daryafti (codepayingperson, duedate, mabcheck) VALUES (5, '1402/06/01', 5), (5, '1402/05/31', 7)");
    EXPECT_EQ(value("SELECT concat_ws(':', gest_mab::numeric(19,0), gest_tedad, gestp_tedad, chek_mab::numeric(19,0), chek_tedad, chekp_tedad) "
                    "FROM remain_person(5, '1402/06/01')")
                  .toString(),
              "150:2:0:35:3:0");
}

}
