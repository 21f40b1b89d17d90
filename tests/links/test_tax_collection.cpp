// Collection of saved invoices into the e-invoice working list: which invoices are taken (new,
// corrections, re-submissions) and the tax-system amounts of their rows and headers.
#include "TaxFixture.h"
#include "links/moadian/TaxCollection.h"

using namespace kdtest;

namespace {

const QString kTax = QStringLiteral("ماليات");   // Arabic yeh, as the invoice's additions store it

class TaxCollectionTest : public TaxTest {
protected:
    void collectAll()
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collectAll(mainConnection(), &error)) << error.toStdString();
    }
    void collectByNumber(int from, int to)
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collect(mainConnection(), {TaxCollection::Filter::Number, QString::number(from), QString::number(to)},
                                           &error))
            << error.toStdString();
    }
};

}

TEST_F(TaxCollectionTest, AmountsOfRowsAndHeaders)
{
    struct Case {
        const char *name;
        StoredInvoice invoice;
        const char *bodyColumns;
        const char *expectedBody;
        const char *headerColumns;
        const char *expectedHeader;
    };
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
    int n = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoredInvoice f = c.invoice;
        f.numfact = ++n;
        store(f);
    }
    collectAll();
    n = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        EXPECT_EQ(body(n, QString::fromLatin1(c.bodyColumns)), QString::fromUtf8(c.expectedBody));
        // The routine that names a line's other additions gives what the row holds.
        EXPECT_EQ(text("SELECT getcommentezafatnotmaliat(?, 1)", {n}), body(n, QStringLiteral("b.odt")).section(QStringLiteral(" | "), 0, 0));
        EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(' ', %1) FROM tmp_tax_invoiceheader WHERE id_factor = ?").arg(QString::fromLatin1(c.headerColumns)),
                       {n}),
                  QString::fromUtf8(c.expectedHeader));
    }
}

TEST_F(TaxCollectionTest, HeaderFieldsOfTheBuyerAndTheSeller)
{
    store({.numfact = 1, .buyer = 10, .lines = {{.gey = "100"}}});
    store({.numfact = 2, .buyer = 11, .lines = {{.gey = "100"}}});
    collectAll();
    EXPECT_EQ(rows("id_factor, ins, inty, inp, tins, tob, bid, bpc, coalesce(tinb, '-'), customername, indatim_date, indatim_date_persian, sbc"),
              QStringLiteral("1 1 1 1 41114111411 1 0012345678 1234567890  علی رضایی 2024/04/20 1403/02/01 0000 | "
                             "2 1 1 1 41114111411 2 10101234567  10101234567  شرکت نمونه 2024/04/20 1403/02/01 0000"));
}

TEST_F(TaxCollectionTest, WhichInvoicesAreTaken)
{
    // 1 new; 2 accepted and unchanged; 3 accepted and changed; 4 changed but its correction is
    // queued; 5 changed but processing; 6 cancelled (accepted); 7 cancelled and changed; 8 its
    // cancellation still processing.
    for (int n = 1; n <= 8; ++n)
        store({.numfact = n, .lines = {{.gey = "100"}}});
    for (int n = 2; n <= 8; ++n)
        entry(n, 1, 1, QStringLiteral("TAX%1").arg(n));
    entry(4, 2, 0);
    entry(5, 2, 3);
    entry(6, 3, 1, QStringLiteral("CANCEL6"));
    entry(7, 3, 1, QStringLiteral("CANCEL7"));
    entry(8, 3, 3);
    sql("UPDATE fact SET statemoadian = 1 WHERE numfact > 1");
    sql("UPDATE fact SET stateupdatedmoadian = 1 WHERE numfact IN (3, 4, 5, 7)");

    collectAll();
    EXPECT_EQ(rows("id_factor, ins, coalesce(irtaxid, '')"), QStringLiteral("1 1  | 3 2 TAX3"));
    collectByNumber(1, 8);
    EXPECT_EQ(rows("id_factor, ins, coalesce(irtaxid, '')"), QStringLiteral("1 1  | 3 2 TAX3 | 6 1  | 7 1 "));
    collectByNumber(2, 6);
    EXPECT_EQ(rows("id_factor, ins"), QStringLiteral("3 2 | 6 1"));
}

TEST_F(TaxCollectionTest, ACorrectionKeepsTheTypeAndPatternOfTheLatestEntry)
{
    store({.numfact = 1, .lines = {{.gey = "100"}}});
    const int first = entry(1, 1, 1, QStringLiteral("FIRST"));
    sql("UPDATE tax_invoiceheader SET inty = 2, inp = 1 WHERE id = ?", {first});
    const int second = entry(1, 2, 1, QStringLiteral("SECOND"));
    sql("UPDATE tax_invoiceheader SET inty = 1, inp = 4 WHERE id = ?", {second});
    sql("UPDATE fact SET statemoadian = 1, stateupdatedmoadian = 1, updateddate = '1403/03/05', updatedtime = '12:30:00' WHERE numfact = 1");
    collectAll();
    EXPECT_EQ(rows("ins, inty, inp, irtaxid, indatim_date_persian, indatim_time, indatim_date"),
              QStringLiteral("2 1 4 SECOND 1403/03/05 12:30:00 2024/05/25"));
}
