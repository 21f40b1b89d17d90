// The invoice's totals: line discounts by trade and setting 342, freight, received amounts, the
// buyer's position after the invoice, this invoice's remainder, the subtotal and the average term.
#include "InvoiceFixture.h"
#include "core/db/Globals.h"

#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceTotals : public InvoiceTest {};

// Each row of the table gives the inputs of one invoice and the nine results expected from it, so
// a new rule needs only a new row.
TEST_F(InvoiceTotals, TableOfCases)
{
    // Rows are filled by position, so a new field has to be added to each row at the same place.
    // The expected fields have no defaults: one left out would be a null pointer, which reads as
    // an empty text.
    struct Case {
        const char *name;
        QList<LineSpec> lines;
        int trade = 0;
        const char *s342 = "0";
        const char *freight = "0";
        bool freightIsExpense = false;
        const char *side = "بي حساب";
        const char *balance = "0";
        const char *cash = "0";
        // Expected.
        const char *tedad, *mabkol, *takhfif, *payable, *mah_g, *mand, *manh, *thisOne, *thisSide;
    };
    // Ten percent of 1,000 gives 100. The fixed 50 joins it only with setting 342 on and outside
    // trade 3, hence 150 or 100. Three percent of 1,015 is 30.45, rounded to 30, so 985 is
    // payable. Freight of 200 raises the payable to 1,200 unless booked as expense, and leaves the
    // gross at 1,000. In trade 9 the warranty of 300 enters the gross, but not the payable.
    const Case cases[] = {
        {"no lines", {}, 0, "0", "0", false, "بي حساب", "0", "0", "0", "0", "0", "0", "بي حساب", "0", "بي حساب", "0", ""},
        {"percent discount only", {{.id = 1, .meg = 1, .gey = "1000", .takhdar = 10, .takhmab = "50"}}, 0, "0", "0",
         false, "بي حساب", "0", "0", "1", "1,000", "100", "900", "بدهكار", "900", "بدهكار", "900", "بدهکار"},
        {"amount discount counts with 342", {{.id = 1, .meg = 1, .gey = "1000", .takhdar = 10, .takhmab = "50"}}, 0,
         "1", "0", false, "بي حساب", "0", "0", "1", "1,000", "150", "850", "بدهكار", "850", "بدهكار", "850", "بدهکار"},
        {"342 does not count in the stone trade", {{.id = 1, .meg = 1, .gey = "1000", .takhdar = 10, .takhmab = "50"}},
         3, "1", "0", false, "بي حساب", "0", "0", "1", "1,000", "100", "900", "بدهكار", "900", "بدهكار", "900", "بدهکار"},
        {"percent rounded per line with 342", {{.id = 1, .meg = 1, .gey = "1015", .takhdar = 3}}, 0, "1", "0", false,
         "بي حساب", "0", "0", "1", "1,015", "30", "985", "بدهكار", "985", "بدهكار", "985", "بدهکار"},
        {"freight booked as expense", {{.id = 1, .meg = 1, .gey = "1000"}}, 0, "0", "200", true, "بي حساب", "0", "0",
         "1", "1,000", "0", "1,000", "بدهكار", "1,000", "بدهكار", "1,000", "بدهکار"},
        {"freight on the buyer", {{.id = 1, .meg = 1, .gey = "1000"}}, 0, "0", "200", false, "بي حساب", "0", "0", "1",
         "1,000", "0", "1,200", "بدهكار", "1,200", "بدهكار", "1,200", "بدهکار"},
        {"debtor buyer, part received", {{.id = 1, .meg = 1, .gey = "500"}}, 0, "0", "0", false, "بدهكار", "1,000",
         "300", "1", "500", "0", "500", "بدهكار", "1,200", "بدهكار", "200", "بدهکار"},
        {"creditor buyer", {{.id = 1, .meg = 1, .gey = "500"}}, 0, "0", "0", false, "بستانكار", "2,000", "0", "1",
         "500", "0", "500", "بستانكار", "1,500", "بستانكار", "500", "بدهکار"},
        {"fully received", {{.id = 1, .meg = 2, .gey = "500"}}, 0, "0", "0", false, "بي حساب", "0", "1,000", "2",
         "1,000", "0", "1,000", "بدهكار", "0", "بي حساب", "0", ""},
        {"warranty in the car agency's gross", {{.id = 1, .meg = 1, .gey = "1000", .garanti = "300"}}, 9, "0", "0",
         false, "بي حساب", "0", "0", "1", "1,300", "0", "1,000", "بدهكار", "1,000", "بدهكار", "1,000", "بدهکار"},
    };
    // The trace puts the row's name into each failure, and EXPECT lets the remaining fields and
    // rows run after one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().SoftwareType = c.trade;
        setSetting(342, QString::fromLatin1(c.s342));
        Tfactor &f = invoice();
        for (const LineSpec &l : c.lines)
            line(l);
        f.edtkeraye = QString::fromLatin1(c.freight);
        f.chhazenekeraye = c.freightIsExpense;
        // The side texts are Persian and need the UTF-8 conversion; the Latin-1 one would turn
        // each byte into a character of its own. Digits are the same in both.
        f.mah = QString::fromUtf8(c.side);
        f.man = QString::fromLatin1(c.balance);
        f.dar_n = QString::fromLatin1(c.cash);
        // Runs last, once lines, freight, opening balance and cash are in place, since the results
        // below are read straight after it.
        f.mohasebetakhfif();
        EXPECT_EQ(f.tedad, QString::fromLatin1(c.tedad));
        EXPECT_EQ(f.mabkol, QString::fromLatin1(c.mabkol));
        EXPECT_EQ(f.takhfif, QString::fromLatin1(c.takhfif));
        EXPECT_EQ(f.gabelpardakht, QString::fromLatin1(c.payable));
        // This side is the one before the cash counts, the later one after it: with 1,000 bought
        // and 1,000 received, the first is still debtor while the last is settled.
        EXPECT_EQ(f.mah_g, QString::fromUtf8(c.mah_g));
        EXPECT_EQ(f.mand, QString::fromLatin1(c.mand));
        EXPECT_EQ(f.manh, QString::fromUtf8(c.manh));
        // The remainder leaves the earlier balance out: a debtor of 1,000 who buys for 500 and
        // pays 300 ends at 1,200, but this invoice leaves 200.
        EXPECT_EQ(f.This_edt, QString::fromLatin1(c.thisOne));
        // Spelled with another kaf than the two sides above, and the comparison is exact, so the
        // texts are not interchangeable.
        EXPECT_EQ(f.lbl_mah_mandeh_fact, QString::fromUtf8(c.thisSide));
    }
}

TEST_F(InvoiceTotals, SubtotalAverageTermAndFooters)
{
    Tfactor &f = invoice();
    f.edit_date = QStringLiteral("1403/01/01");
    f.cod_n = QStringLiteral("5");
    // Both lines come to 1,000, one with a term of 30 days and one without, which makes the
    // average 15 days.
    line({.id = 1, .meg = 1, .gey = "1000", .length = 30});
    line({.id = 2, .meg = 2, .gey = "500", .garanti = "20"});
    f.SetSeprator();
    f.mohasebetakhfif();
    // From line 1, the same sum at every recomputation.
    EXPECT_EQ(f.mabkol2, "1 = 2,000 ت: 3");
    // A second computation must start the subtotal afresh; adding to the old one would give 4,000
    // and 6 instead of 2,000 and 3.
    f.man_man();
    EXPECT_EQ(f.mabkol2, "1 = 2,000 ت: 3");
    // The settlement date is the invoice date plus the average: 1403/01/01 and 15 days give
    // 1403/01/16.
    EXPECT_EQ(f.lblmiyangin, "ميانگين مدت تسويه 15  روزه تاريخ1403/01/16");
    EXPECT_EQ(f.AverageSettlementDays, 15);
    // The warranty counts once for the line, not per unit: quantity 2 still gives 20, and the
    // amount footer stays at 2,000 without it.
    EXPECT_EQ(f.garanti_edt, "20");
    EXPECT_TRUE(f.shown("pnlgaranti"));
    EXPECT_EQ(f.footers.value("MABKol_TEXT"), "2,000");
    EXPECT_EQ(f.footers.value("Garanti_TEXT"), "20");
    EXPECT_EQ(f.BuyerBalanceSide, 1);
}
