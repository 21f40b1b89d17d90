// Collection of saved invoices into the e-invoice working list: which invoices are taken (new,
// corrections, re-submissions) and the tax-system amounts of their rows and headers.
#include "TaxFixture.h"
#include "links/moadian/TaxCollection.h"

using namespace kdtest;

namespace {

// The spelling decides which rate an addition joins. The step-by-step query sums a line's percents
// into vra where typ equals this exact text and into odr for the rest, so the same word typed with
// a Persian yeh would count as another levy. The additions' comment texts below use the Persian
// yeh, and they are not compared with the type.
const QString kTax = QStringLiteral("ماليات");   // Arabic yeh, as the invoice's additions store it

// Stored invoices are collected into the working list and read back as text. The inherited SetUp
// empties the invoice, payment and queue tables before each test and leaves buyers 10 and 11 and
// goods 1, so tests can reuse the same invoice numbers. Queue entries and the state flags on fact
// have to be written before collecting, because they decide what is taken.
class TaxCollectionTest : public TaxTest {
protected:
    // ASSERT_TRUE leaves this helper, not the test that called it, so after a failed collection
    // the caller still runs its comparisons and reports those failures too.
    void collectAll()
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collectAll(mainConnection(), &error)) << error.toStdString();
    }
    // Both ends belong to the range: 1 to 8 is expected to bring invoice 1, and 2 to 6 to bring
    // invoice 6. The numbers travel as text because the filter takes its bounds as strings.
    void collectByNumber(int from, int to)
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collect(mainConnection(), {TaxCollection::Filter::Number, QString::number(from), QString::number(to)},
                                           &error))
            << error.toStdString();
    }
    // Each case's invoice stored under the next number from `first`.
    template <class Cases>
    void storeNumbered(const Cases &cases, int first)
    {
        // The array's order fixes the numbers: with first = 101 the third case becomes invoice
        // 103. The checking loops count the same way from first - 1, so a case added anywhere
        // stays matched to its own expectations.
        for (const auto &c : cases) {
            // The cases are const, so the number is set on a copy; a numfact written in a case
            // would be overwritten.
            StoredInvoice f = c.invoice;
            f.numfact = first++;
            store(f);
        }
    }
};

}

// Expected amounts are written out as literals here, so this test does not depend on the
// step-by-step query that the last test compares with.
TEST_F(TaxCollectionTest, AmountsOfRowsAndHeaders)
{
    struct Case {
        const char *name;
        StoredInvoice invoice;
        // Body columns need the alias b, because body() joins the rows to their headers. Header
        // columns are read from one table and go without an alias.
        const char *bodyColumns;
        const char *expectedBody;
        const char *headerColumns;
        const char *expectedHeader;
    };
    // First case: 100 x 12345.5 = 1234550; 10 percent is 123455, plus 500 gives 123955 of discount
    // and leaves 1110595. Second: 1000 is shared 30000 to 70000, so 300 and 700. Third: 9 and 1
    // percent of 10000 give 900 and 100, total 11000; the 11000 received covers it, so cap is
    // 10000 and insp 0. The additions' stored cost of 1 does not enter these figures. Last: 1000 -
    // 1000 leaves 0, so the invoice discount has nothing to be shared over and dis stays 1000.
    const Case cases[] = {
        {"a fractional price times a quantity, a percent and an amount of discount",
         {.lines = {{.meg = 100, .gey = "12345.5", .tol = 10, .arz = 500}}},
         "b.prdis, b.dis, b.adis",
         "1234550 123955 1110595",
         "tprdis, tdis, tadis",
         "1234550 123955 1110595"},
        {"an invoice discount spread by share of the after-discount amounts",
         {.lines = {{.meg = 1, .gey = "30000"}, {.meg = 1, .gey = "70000"}}, .takh = 1000},
         "b.dis, b.adis",
         "300 29700 | 700 69300",
         "tdis, tadis, tbill",
         "1000 99000 99000"},
        {"paid in full, with value-added tax and another levy at their rates",
         {.lines = {{.meg = 1, .gey = "10000", .additions = {{kTax, "9", "1", "مالیات"}, {QStringLiteral("عوارض"), "1", "1", "عوارض شهرداری"}}}},
          .cash = "6000", .cheques = "4000", .transfers = "1000"},
         "b.vra, b.vam, b.odt, b.odr, b.odam, b.tsstam, b.cop, b.vop",
         "9.00 900 عوارض شهرداری 1.00 100 11000 11000 1000",
         "tbill, sumdaryafti, cap, insp, tvop, setm",
         "11000 11000 10000 0 1000 1"},
        {"nothing received",
         {.lines = {{.meg = 2, .gey = "5000", .additions = {{kTax, "10", "0"}}}}},
         "b.vam, b.tsstam, b.cop",
         "1000 11000 0",
         "tbill, cap, insp, setm",
         "11000 0 10000 2"},
        {"received in part",
         {.lines = {{.meg = 1, .gey = "10000"}}, .cash = "2500"},
         "b.cop",
         "2500",
         "cap, insp, setm",
         "2500 7500 3"},
        {"a line discounted to nothing: no share divides by zero",
         {.lines = {{.meg = 1, .gey = "1000", .arz = 1000}}, .takh = 1500, .cash = "0"},
         "b.dis, b.adis, b.cop",
         "1000 0 0",
         "tadis, tbill, cap, insp, setm",
         "0 0 0 0 1"},
    };
    // The six cases become invoices 101 to 106 and are collected in one go, so an amount leaking
    // from one invoice into another would show up as well.
    storeNumbered(cases, 101);
    collectAll();
    // One below the first stored number, since the loop raises n before using it.
    int n = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Rows come back joined by ' | ' in id order, so a missing, extra or swapped goods row
        // changes the text just as a wrong amount does.
        EXPECT_EQ(body(n, QString::fromLatin1(c.bodyColumns)), QString::fromUtf8(c.expectedBody));
        // The routine that names a line's other additions gives what the row holds.
        EXPECT_EQ(text("SELECT getcommentezafatnotmaliat(?, 1)", {n}), body(n, QStringLiteral("b.odt")).section(QStringLiteral(" | "), 0, 0));
        // concat_ws leaves out nulls, so a header column that came back null would shorten the
        // text and fail the comparison instead of appearing as a gap.
        EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(' ', %1) FROM tmp_tax_invoiceheader WHERE id_factor = ?").arg(QString::fromLatin1(c.headerColumns)),
                       {n}),
                  QString::fromUtf8(c.expectedHeader));
    }
}

// Two buyers cover both kinds of identity. Buyer 10 has a first name, a codemelli and a postal
// code; buyer 11 has an empty first name, a shenasemeli and no postal code.
TEST_F(TaxCollectionTest, HeaderFieldsOfTheBuyerAndTheSeller)
{
    store({.numfact = 1, .buyer = 10, .lines = {{.gey = "100"}}});
    store({.numfact = 2, .buyer = 11, .lines = {{.gey = "100"}}});
    collectAll();
    // Double spaces in the expected text are meaningful. For buyer 10 tinb is an empty text, not
    // null, which would print '-'. For buyer 11 bpc is empty, and customername starts with the
    // space that follows the empty first name. The invoice date 1403/02/01 must appear as
    // 2024/04/20 in the Gregorian column.
    EXPECT_EQ(rows("id_factor, ins, inty, inp, tins, tob, bid, bpc, coalesce(tinb, '-'), customername, indatim_date, indatim_date_persian, sbc"),
              QStringLiteral("1 1 1 1 41114111411 1 0012345678 1234567890  علی رضایی 2024/04/20 1403/02/01 0000 | "
                             "2 1 1 1 41114111411 2 10101234567  10101234567  شرکت نمونه 2024/04/20 1403/02/01 0000"));
}

// The two ways of collecting differ on cancelled invoices: collecting all passes them by, while
// asking by number submits them anew.
TEST_F(TaxCollectionTest, WhichInvoicesAreTaken)
{
    // 1 new; 2 accepted and unchanged; 3 accepted and changed; 4 changed but its correction is
    // queued; 5 changed but processing; 6 cancelled (accepted); 7 cancelled and changed; 8 its
    // cancellation still processing.
    for (int n = 1; n <= 8; ++n)
        store({.numfact = n, .lines = {{.gey = "100"}}});
    // Starts at 2 so that invoice 1 has no queue entry and counts as new. The others get an
    // accepted first submission whose taxid names the invoice, which lets irtaxid show which entry
    // a correction refers to.
    for (int n = 2; n <= 8; ++n)
        entry(n, 1, 1, QStringLiteral("TAX%1").arg(n));
    // In entry() the second argument is ins (1 a submission, 2 a correction, 3 a cancellation) and
    // the third is status (0 queued, 1 accepted, 3 processing). A correction that is waiting or
    // processing keeps invoices 4 and 5 from being taken a second time.
    entry(4, 2, 0);
    entry(5, 2, 3);
    // An accepted cancellation for 6 and 7; the one for 8 below is still processing, so 8 is
    // expected in none of the three lists.
    entry(6, 3, 1, QStringLiteral("CANCEL6"));
    entry(7, 3, 1, QStringLiteral("CANCEL7"));
    entry(8, 3, 3);
    // The flags are set by hand because the queue entries are inserted directly here. Without the
    // second update invoice 3 would look like invoice 2, accepted and unchanged.
    sql("UPDATE fact SET statemoadian = 1 WHERE numfact > 1");
    sql("UPDATE fact SET stateupdatedmoadian = 1 WHERE numfact IN (3, 4, 5, 7)");

    collectAll();
    // The correction of invoice 3 carries TAX3, the taxid of its accepted entry. Invoice 1 has no
    // earlier entry, so its irtaxid is read as empty text, hence the space before the separator.
    EXPECT_EQ(rows("id_factor, ins, coalesce(irtaxid, '')"), QStringLiteral("1 1  | 3 2 TAX3"));
    collectByNumber(1, 8);
    // 6 and 7 come back with ins 1 and an empty irtaxid: after a cancellation the invoice is a
    // fresh submission, not a correction. That holds for 7 although it is also marked as changed.
    EXPECT_EQ(rows("id_factor, ins, coalesce(irtaxid, '')"), QStringLiteral("1 1  | 3 2 TAX3 | 6 1  | 7 1 "));
    collectByNumber(2, 6);
    // Invoices 1 and 7 from the previous collection are gone, so collecting replaces the working
    // list and does not add to it.
    EXPECT_EQ(rows("id_factor, ins"), QStringLiteral("3 2 | 6 1"));
}

TEST_F(TaxCollectionTest, TheListsOrderWithEachGoodsRowUnderItsHeader)
{
    // 1 accepted and changed (a correction), 2 and 4 new, 3 cancelled (a re-submission): the new
    // ones first, then the re-submission, then the correction; each header's goods rows in that
    // order, in line order.
    store({.numfact = 1, .lines = {{.gey = "101"}, {.gey = "102"}}});
    store({.numfact = 2, .lines = {{.gey = "201"}, {.gey = "202"}}});
    store({.numfact = 3, .lines = {{.gey = "301"}, {.gey = "302"}}});
    store({.numfact = 4, .lines = {{.gey = "401"}, {.gey = "402"}}});
    entry(1, 1, 1, QStringLiteral("TAX1"));
    entry(3, 1, 1, QStringLiteral("TAX3"));
    // The cancellation is added after the accepted submission of the same invoice; with both
    // accepted, 3 becomes a re-submission.
    entry(3, 3, 1, QStringLiteral("CANCEL3"));
    sql("UPDATE fact SET statemoadian = 1 WHERE numfact IN (1, 3)");
    sql("UPDATE fact SET stateupdatedmoadian = 1 WHERE numfact = 1");
    // Collected by number because collecting all would leave out the cancelled invoice 3.
    collectByNumber(1, 4);
    // Sorted by the list's own id. The rows() helper sorts by invoice number first and would hide
    // the order under test.
    EXPECT_EQ(text("SELECT string_agg(concat_ws(' ', id_factor, ins), ' | ' ORDER BY id) FROM tmp_tax_invoiceheader"),
              QStringLiteral("2 1 | 4 1 | 3 1 | 1 2"));
    // The goods rows are sorted by their own id alone, not by header, so a row stored out of its
    // header's turn would show. The cast drops the fee's decimals, so 201 reads as "201".
    EXPECT_EQ(text("SELECT string_agg(concat_ws(' ', h.id_factor, b.fee::numeric(18,0)), ' | ' ORDER BY b.id) "
                   "FROM tmp_tax_body b JOIN tmp_tax_invoiceheader h ON h.id = b.header_id"),
              QStringLiteral("2 201 | 2 202 | 4 401 | 4 402 | 3 301 | 3 302 | 1 101 | 1 102"));
}

// An invoice with two accepted entries that differ in type and pattern must take both values, and
// its irtaxid, from the second.
TEST_F(TaxCollectionTest, ACorrectionKeepsTheTypeAndPatternOfTheLatestEntry)
{
    store({.numfact = 1, .lines = {{.gey = "100"}}});
    const int first = entry(1, 1, 1, QStringLiteral("FIRST"));
    // entry() writes inty 1 and inp 1, so the entries are altered to be told apart: 2 and 1 here,
    // 1 and 4 below. The expected "1 4" fits neither the first entry nor a mixture of the two.
    sql("UPDATE tax_invoiceheader SET inty = 2, inp = 1 WHERE id = ?", {first});
    const int second = entry(1, 2, 1, QStringLiteral("SECOND"));
    sql("UPDATE tax_invoiceheader SET inty = 1, inp = 4 WHERE id = ?", {second});
    // The change gets a date and time unlike the invoice's own 1403/02/01 and 10:00:00, so the
    // result shows which pair was used.
    sql("UPDATE fact SET statemoadian = 1, stateupdatedmoadian = 1, updateddate = '1403/03/05', updatedtime = '12:30:00' WHERE numfact = 1");
    collectAll();
    // The correction is dated by the change, not by the invoice: 1403/03/05 at 12:30:00, which is
    // 2024/05/25.
    EXPECT_EQ(rows("ins, inty, inp, irtaxid, indatim_date_persian, indatim_time, indatim_date"),
              QStringLiteral("2 1 4 SECOND 1403/03/05 12:30:00 2024/05/25"));
}

namespace {

// Every computed column of an invoice's goods rows and header as text, in the list's order; the
// values cast to the list's column types, so a scale differing shows.
const char *const kCollected =
    "SELECT concat_ws(' / ', "
    "  (SELECT string_agg(concat_ws(' ', quote_nullable(b.sstid), quote_nullable(b.sstt), quote_nullable(b.mu), quote_nullable(b.am), "
    "     quote_nullable(b.fee), quote_nullable(b.cfee), quote_nullable(b.cut), quote_nullable(b.exr), b.prdis, b.dis, b.adis, b.vra, b.vam, "
    "     quote_nullable(b.odt), b.odr, b.odam, b.tsstam, b.cop, b.vop), ' | ' ORDER BY b.id) FROM tmp_tax_body b WHERE b.header_id = h.id), "
    "  concat_ws(' ', h.tbill, h.takh, h.sumdaryafti, h.tadis, h.tdis, h.tprdis, h.tvam, h.todam, h.cap, h.insp, h.tvop, h.setm)) "
    "FROM tmp_tax_invoiceheader h WHERE h.id_factor = ?";

// The same figures step by step as the collection defines them, one invoice and one line at a
// time: each line's additions, texts, goods or income ids and unit looked up on their own, the
// doubles through their plain cast, the invoice's sums by grouping.
const char *const kStepByStep =
    "WITH l AS (SELECT d.numfact, d.radif, f.takh, floor(d.gey::numeric(26,8) * d.meg::numeric(21,8)) AS prdis, "
    "    floor(COALESCE(d.tol, 0)::numeric / 100 * floor(d.gey::numeric(26,8) * d.meg::numeric(21,8)) + COALESCE(d.arz, 0)::numeric) AS dis0, "
    "    COALESCE((SELECT sum(e.percent) FROM facto_ezafatsatri e WHERE e.id_factor = d.numfact AND e.id_radif = d.radif "
    "      AND e.typ = 'ماليات'), 0) AS vra, "
    "    COALESCE((SELECT sum(e.percent) FROM facto_ezafatsatri e WHERE e.id_factor = d.numfact AND e.id_radif = d.radif "
    "      AND e.typ IS DISTINCT FROM 'ماليات'), 0) AS odr, "
    "    getcommentezafatnotmaliat(d.numfact, d.radif) AS odt, "
    "    CASE WHEN d.codekala > 0 THEN (SELECT k.sstid_moadain FROM kala k WHERE k.code = d.codekala) "
    "      ELSE (SELECT i.sstid_moadain FROM l_dar i WHERE i.code = (SELECT r.hasel FROM dara r WHERE r.code = -d.codekala)) END AS sstid, "
    "    CASE WHEN d.codekala > 0 THEN (SELECT k.sstt_moadain FROM kala k WHERE k.code = d.codekala) "
    "      ELSE (SELECT i.sstt_moadain FROM l_dar i WHERE i.code = (SELECT r.hasel FROM dara r WHERE r.code = -d.codekala)) END AS sstt, "
    "    CASE WHEN d.codekala > 0 THEN (SELECT v.mu_moadain FROM kala k JOIN vahed v ON v.code = k.v1 WHERE k.code = d.codekala) "
    "      ELSE (SELECT i.mu_moadain FROM l_dar i WHERE i.code = (SELECT r.hasel FROM dara r WHERE r.code = -d.codekala)) END AS mutext, "
    "    d.meg::numeric(21,8) AS am, d.gey::numeric(26,8) AS fee, d.dolar::numeric(18,0) AS cfee, "
    "    (SELECT a.sign FROM definearz a WHERE a.id = d.codearz) AS cut, "
    "    CASE WHEN btrim(d.arztorial) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN btrim(d.arztorial)::numeric(18,0) END AS exr "
    "  FROM facto d JOIN fact f ON f.numfact = d.numfact WHERE d.numfact = ? AND d.codekala <> 0), "
    "i1 AS (SELECT numfact, sum(prdis - dis0) AS tadis0, sum(dis0) AS dis0sum FROM l GROUP BY numfact), "
    "l2 AS (SELECT l.*, CASE WHEN l.takh > 0 THEN l.takh - i1.dis0sum ELSE l.takh END AS takhleft, "
    "    l.dis0 + CASE WHEN i1.tadis0 = 0 THEN 0 ELSE floor(COALESCE(CASE WHEN l.takh > 0 THEN l.takh - i1.dis0sum ELSE l.takh END, 0) "
    "      * (l.prdis - l.dis0) / i1.tadis0) END AS dis FROM l JOIN i1 USING (numfact)), "
    "l3 AS (SELECT l2.*, l2.prdis - l2.dis AS adis, floor((l2.prdis - l2.dis) * l2.vra / 100) AS vam, "
    "    floor((l2.prdis - l2.dis) * l2.odr / 100) AS odam FROM l2), "
    "l4 AS (SELECT l3.*, l3.adis + l3.vam + l3.odam AS tsstam FROM l3), "
    "paid AS (SELECT f.numfact, f.takh, (COALESCE((SELECT sum(bed) FROM kol WHERE noa = 's' AND codkol = -1 AND va = 'f' AND n_sanad = f.numfact), 0) "
    "    + COALESCE((SELECT sum(mab) FROM chek WHERE noa_sa = 'f' AND n_sa = f.numfact), 0) "
    "    + COALESCE((SELECT sum(mab) FROM hav_d WHERE noa = 'f' AND n_sanad = f.numfact), 0))::numeric(18,0) AS sumdaryafti "
    "  FROM fact f WHERE f.numfact = ?), "
    "i2 AS (SELECT numfact, sum(adis) AS tadis, sum(dis) AS tdis, sum(prdis) AS tprdis, sum(vam) AS tvam, sum(odam) AS todam, "
    "    sum(tsstam) AS ttsstam, min(takhleft) AS takhleft FROM l4 GROUP BY numfact), "
    "i3 AS (SELECT p.*, i2.tadis, i2.tdis, i2.tprdis, i2.tvam, i2.todam, i2.ttsstam, i2.takhleft, i2.numfact IS NOT NULL AS lines, "
    "    CASE WHEN i2.ttsstam = 0 THEN 0 ELSE floor(p.sumdaryafti * i2.tadis / i2.ttsstam) END AS cap FROM paid p LEFT JOIN i2 USING (numfact)), "
    "l5 AS (SELECT l4.*, CASE WHEN i3.tadis = 0 THEN 0 ELSE floor(l4.tsstam * i3.cap / i3.tadis) END AS cop, "
    "    CASE WHEN i3.tadis = 0 THEN 0 ELSE floor((l4.vam + l4.odam) * i3.cap / i3.tadis) END AS vop FROM l4 JOIN i3 USING (numfact)) "
    "SELECT concat_ws(' / ', "
    "  (SELECT string_agg(concat_ws(' ', quote_nullable(l5.sstid), quote_nullable(l5.sstt), "
    "     quote_nullable(CASE WHEN btrim(l5.mutext) ~ '^[0-9]{1,9}$' THEN btrim(l5.mutext)::integer END), quote_nullable(l5.am), "
    "     quote_nullable(l5.fee), quote_nullable(l5.cfee), quote_nullable(l5.cut::varchar(500)), quote_nullable(l5.exr), "
    "     l5.prdis::numeric(18,0), l5.dis::numeric(18,0), l5.adis::numeric(18,0), l5.vra::numeric(5,2), l5.vam::numeric(18,0), "
    "     quote_nullable(l5.odt), l5.odr::numeric(5,2), l5.odam::numeric(18,0), l5.tsstam::numeric(18,0), l5.cop::numeric(18,0), "
    "     l5.vop::numeric(18,0)), ' | ' ORDER BY l5.radif) FROM l5), "
    "  concat_ws(' ', COALESCE(i3.ttsstam, 0)::numeric(18,0), (CASE WHEN i3.lines AND i3.takh > 0 THEN i3.takhleft ELSE i3.takh END)::numeric(19,4), "
    "    i3.sumdaryafti, COALESCE(i3.tadis, 0)::numeric(18,0), COALESCE(i3.tdis, 0)::numeric(18,0), COALESCE(i3.tprdis, 0)::numeric(18,0), "
    "    COALESCE(i3.tvam, 0)::numeric(18,0), COALESCE(i3.todam, 0)::numeric(18,0), COALESCE(i3.cap, 0)::numeric(18,0), "
    "    COALESCE(i3.ttsstam - i3.tvam - i3.todam - i3.cap, 0)::numeric(18,0), "
    "    COALESCE((SELECT sum(vop) FROM l5), 0)::numeric(18,0), "
    "    CASE WHEN COALESCE(i3.ttsstam, 0) = i3.sumdaryafti THEN 1 WHEN i3.sumdaryafti = 0 THEN 2 ELSE 3 END)) FROM i3";

}

// Each invoice is computed twice, by the collection and by the step-by-step query over the stored
// tables, and the two texts must agree. No amounts are written out, so a change to the rules has
// to be made in both places. The texts of the other additions come from getcommentezafatnotmaliat
// on the step side.
TEST_F(TaxCollectionTest, EveryRowAsTheStepsGiveIt)
{
    // Goods with units (a good one, one padded with spaces, one not a number), incomes through
    // their income entry, a currency.
    sql("INSERT INTO vahed (code, name, mu_moadain) VALUES (901, 'عدد', '1627'), (902, 'متر', ' 164 '), (903, 'بسته', 'x')");
    // Goods 2, 3 and 4 lead through v1 to the three units above. The step query trims ' 164 ' to
    // 164 and turns 'x' into null, since it accepts one to nine digits only.
    sql("INSERT INTO kala (code, name, v1, sstid_moadain, sstt_moadain) VALUES (2, 'کالا دو', 901, '2330000000002', 'کالای دو'), "
        "(3, 'کالا سه', 902, '2330000000003', 'کالای سه'), (4, 'کالا چهار', 903, NULL, NULL), (905, 'کالا نهصد و پنج', 902, '2330000000905', 'کالای ۹۰۵')");
    // OVERRIDING SYSTEM VALUE lets the insert choose the code of an identity column, so the rows
    // can refer to each other by fixed numbers.
    sql("INSERT INTO l_dar (code, sharh, sstid_moadain, sstt_moadain, mu_moadain) OVERRIDING SYSTEM VALUE "
        "VALUES (907, 'خدمات', '2720000000007', 'خدمت نصب', '1640')");
    // A negative codekala names an income: -905 leads to dara 905, whose hasel 907 is the l_dar
    // row holding the ids and unit. Goods 905 exists as well with other ids, so looking up the
    // number without its sign would show.
    sql("INSERT INTO dara (code, hasel) OVERRIDING SYSTEM VALUE VALUES (905, 907)");
    // The currency case also uses id 999, which is not inserted here, to cover a line whose
    // currency has no sign to look up.
    sql("INSERT INTO definearz (id, namearz, sign) OVERRIDING SYSTEM VALUE VALUES (906, 'دلار', 'USD')");
    // Two value-added taxes on one line add up: 9 and 1.5 give a vra of 10.50.
    const TaxAddition vat9{kTax, "9", "0", QStringLiteral("مالیات")};
    const TaxAddition vat1{kTax, "1.5", "0"};
    const TaxAddition levy{QStringLiteral("عوارض"), "1", "0", QStringLiteral(" عوارض شهرداری ")};
    const TaxAddition freight{QStringLiteral("حمل"), "2.25", "0", QStringLiteral("حمل")};
    // A comment of spaces alone, to cover an addition that has a rate but no readable text.
    const TaxAddition blank{QStringLiteral("بسته بندی"), "0.5", "0", QStringLiteral("  ")};
    // An addition with a null type. The step query uses IS DISTINCT FROM so that a null still
    // counts among the other additions; a plain <> would drop it. Its percent is 0, so it can
    // affect the text but not the amounts.
    const TaxAddition untyped{QString(), "0", "0", QStringLiteral("بدون نوع")};
    struct Case {
        const char *name;
        StoredInvoice invoice;
    };
    // Shares are rounded down: 1001 over 1000, 2000 and 3 gives 333, 666 and 1, one short of the
    // discount. An invoice discount of 100 below the lines' own 370 spreads -270 as -143 and -128,
    // floor moving away from zero. With 500 received on a total of 109, cap is floor(500 x 100 /
    // 109) = 458 and insp -358. A line with codekala 0 is no goods row, and an invoice holding
    // nothing else still gets a header, with its discount kept at 50.
    const Case cases[] = {
        {"fractional quantities and prices", {.lines = {{.meg = 2.5, .gey = "1234.5678"}, {.meg = 0.1, .gey = "3"}, {.meg = 0.001, .gey = "999"}}}},
        {"fractional percent and amount of discount",
         {.lines = {{.meg = 3, .gey = "1111", .tol = 12.5, .arz = 333.33}, {.meg = 7, .gey = "45", .tol = 0.3}}}},
        {"an invoice discount leaving remainders", {.lines = {{.meg = 1, .gey = "1000"}, {.meg = 1, .gey = "2000"}, {.meg = 3, .gey = "1"}}, .takh = 1001}},
        {"an invoice discount below the lines' own", {.lines = {{.meg = 2, .gey = "500", .arz = 300}, {.meg = 1, .gey = "700", .tol = 10}}, .takh = 100}},
        {"additions in their order, blank and untyped among them",
         {.lines = {{.meg = 4, .gey = "2500", .additions = {levy, vat9, freight, blank, untyped, vat1}}, {.meg = 1, .gey = "10", .additions = {freight}}},
          .cash = "5000"}},
        {"goods units and an income line",
         {.lines = {{.codekala = 2, .meg = 1, .gey = "100"}, {.codekala = 3, .meg = 2, .gey = "100"}, {.codekala = 4, .meg = 1, .gey = "1"},
                    {.codekala = -905, .meg = 1, .gey = "250000", .additions = {vat9}}}}},
        {"a currency, its rate as typed",
         {.lines = {{.meg = 1, .gey = "420000", .dolar = 1.5, .codearz = 906, .arztorial = QStringLiteral(" 280000 ")},
                    {.meg = 1, .gey = "840000", .dolar = 2, .codearz = 906, .arztorial = QStringLiteral("12.5")},
                    {.meg = 1, .gey = "1", .dolar = 7, .codearz = 999, .arztorial = QStringLiteral("نرخ")}}}},
        {"received in part by every means", {.lines = {{.meg = 3, .gey = "33333", .additions = {vat9, levy}}}, .cash = "10000", .cheques = "7000", .transfers = "1"}},
        {"received more than the total", {.lines = {{.meg = 1, .gey = "100", .additions = {vat9}}}, .cash = "500"}},
        {"large amounts", {.lines = {{.meg = 1234.5, .gey = "987654321.1234", .tol = 1, .additions = {vat9}}, {.meg = 1e6, .gey = "0.0001"}}, .takh = "123456789.5"}},
        {"every line discounted to nothing", {.lines = {{.meg = 1, .gey = "100", .arz = 100}, {.meg = 2, .gey = "50", .tol = 100}}, .takh = 10, .cash = "20"}},
        {"no goods line", {.lines = {{.codekala = 0, .meg = 1, .gey = "100"}}, .takh = 50, .cash = "100"}},
        {"an invoice discount over goods lines with a line that is not goods among them",
         {.lines = {{.meg = 2, .gey = "750", .tol = 4}, {.codekala = 0, .meg = 1, .gey = "5000"}, {.meg = 1, .gey = "333", .arz = 33}},
          .takh = 250, .cash = "1000"}},
        {"a negative invoice discount spread with tax and levy",
         {.lines = {{.meg = 1, .gey = "700", .additions = {vat9, levy}}, {.meg = 3, .gey = "100", .additions = {vat1}}}, .takh = -40, .cash = "300"}},
        {"an invoice discount with no line of its own discount, every line taxed",
         {.lines = {{.meg = 1, .gey = "100", .additions = {vat9}}, {.meg = 1, .gey = "200", .additions = {vat9}}, {.meg = 1, .gey = "300", .additions = {vat9}}},
          .takh = 7}},
        {"a goods line and an income line of the same number",
         {.lines = {{.codekala = 905, .meg = 1, .gey = "100"}, {.codekala = -905, .meg = 2, .gey = "100", .additions = {vat9}}}, .takh = 3,
          .cash = "50"}},
    };
    storeNumbered(cases, 201);
    collectAll();
    int n = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Looked up by invoice number, so the position of the invoice in the list does not matter.
        const QString collected = text(QString::fromLatin1(kCollected), {n});
        // text() gives an empty string when no row is found, so two empty results would compare
        // equal without this check.
        EXPECT_FALSE(collected.isEmpty());
        // The number is bound twice, once for the lines and once for the payments. The query holds
        // the tax type in Arabic script and has to be read as UTF-8; as Latin-1 the type would
        // match no addition.
        EXPECT_EQ(collected, text(QString::fromUtf8(kStepByStep), {n, n}));
    }
}
