// The purchase invoice driven with no window in the order other modules follow: its working
// tables, the number of a new invoice, the supplier balance and the footer totals.
#include "PurchaseFixture.h"
#include "core/db/Globals.h"
#include "treasury/paid/purchasepay/p_chek.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kdtest;

// The tests call the form's handlers directly, then compare the texts they leave in its public
// fields, thousands separators included, and the rows they leave in the database. Assigning a
// field runs nothing by itself, so an exit or calculation method is called after it. Lines go into
// the working table through line() without the goods editor, and the totals are then worked out
// from there. A form comes either from invoice() or from a unique_ptr where the test must control
// its lifetime.
class PurchaseDriving : public PurchaseTest {};

TEST_F(PurchaseDriving, UnseenInTheDriversOrder)
{
    // One credit of 1,000 gives the supplier an opening balance, and stored invoice 3 makes 4 the
    // next number. The posting has no opposite side, hence Balance::Unchecked.
    supplier(5, QStringLiteral("رضايي"));
    ASSERT_TRUE(document("n", 7, "1403/01/05", {Kol{.noa = "m", .codkol = 5, .bes = "1000"}}, Balance::Unchecked));
    stored(3, 5);
    // Counted before the form exists, so that a window left on screen by creating, filling or
    // saving it shows up in the second count.
    const auto windows = QApplication::topLevelWidgets().size();

    auto f = std::make_unique<Tkharid_f>();
    ASSERT_TRUE(f->created()) << f->createError.toStdString();
    f->show_test = 41;
    f->ShowProc();
    EXPECT_FALSE(p_chek.isNull());
    f->cod_n = QStringLiteral("5");
    f->cod_nExit();
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا"), .meg = 2, .gey = "1500", .takhmab = "300"});
    line({.id = 2, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "400"});
    f->SetSeprator();
    f->mohasebetakhfif();
    f->man_mah();
    f->man_man();

    EXPECT_EQ(f->numfactor, "4");
    EXPECT_EQ(f->numfactorold, "ثبت نشده");
    EXPECT_EQ(f->n_dar, "آقای رضايي");
    EXPECT_EQ(f->mah, "بستانكار");
    EXPECT_EQ(f->man, "1,000");
    EXPECT_EQ(f->tedad, "3");
    EXPECT_EQ(f->MABKOL, "3,400");
    EXPECT_EQ(f->takh1, "300");
    EXPECT_EQ(f->gab, "3,100");
    EXPECT_EQ(f->mah_g, "بستانكار");
    EXPECT_EQ(f->mand, "4,100");
    EXPECT_EQ(f->manh, "بستانكار");
    EXPECT_EQ(f->footers.value("MABKol"), "3,400");
    {
        // No answer is queued, because this save is expected to ask nothing.
        MessageAnswers none;
        EXPECT_TRUE(f->save_kharid());
        EXPECT_FALSE(f->error);
    }
    // numfactorold holds the "not saved" text until the save succeeds, then the stored number.
    EXPECT_EQ(f->numfactorold, "4");
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 2);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    // The first form is destroyed here so that the next one meets the working tables it left on
    // the connection.
    f.reset();

    // A second invoice on the same connection starts with empty working tables of the same shape.
    Tkharid_f &g = invoice();
    ASSERT_TRUE(g.created());
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl").toInt(), 0);
    // Pins the number of columns; a column added to the working table needs this figure changed as
    // well.
    EXPECT_EQ(value("SELECT count(*) FROM information_schema.columns WHERE table_name = 'tmp_khariddtl'").toInt(), 65);
    for (const char *table : {"tmp_tmpezafat1", "tmp_tmpavarez", "tmp_tmpavarez_satri_kharid", "tmp_shenasekalakharidcreate",
                              "tmp_tmpdefultavarez_satri"})
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0) << table;
    // Amounts are kept as exact numeric, while the discount percentage below is a floating-point
    // column.
    EXPECT_EQ(value("SELECT data_type FROM information_schema.columns WHERE table_name = 'tmp_khariddtl' AND column_name = 'khales'")
                  .toString(),
              "numeric");
    EXPECT_EQ(value("SELECT data_type FROM information_schema.columns WHERE table_name = 'tmp_khariddtl' AND column_name = 'takhdar'")
                  .toString(),
              "double precision");
    EXPECT_EQ(g.mah, "بي حساب");
}

TEST_F(PurchaseDriving, NumberingTakesTheFirstFreeNumber)
{
    Tkharid_f &f = invoice();
    EXPECT_EQ(f.numfactor, "1");
    for (int n : {1, 2, 5})
        stored(n);
    struct Case {
        qint64 from;
        const char *number;
    };
    // With 1, 2 and 5 taken, a start of 0 goes past the highest number and gives 6, ignoring the
    // gap. Any other start is the first number tried: 3 is free and kept, 5 moves on to 6, and 1
    // passes 1 and 2 to reach 3.
    for (const Case &c : {Case{0, "6"}, Case{3, "3"}, Case{5, "6"}, Case{1, "3"}}) {
        f.addnumkharid(c.from);
        EXPECT_EQ(f.numfactor, c.number) << c.from;
    }
}

TEST_F(PurchaseDriving, FormShowWithANumberThatDoesNotOpenSetsError)
{
    auto f = std::make_unique<Tkharid_f>();
    f->show_test = 1;
    // Nothing is stored, so 9 cannot be opened. It still serves as the start for the new number,
    // which is why 9 and not 1 is expected below.
    f->OpenFactNo = QStringLiteral("9");
    f->FormShow();
    EXPECT_TRUE(f->error);
    EXPECT_TRUE(f->OpenFactNo.isEmpty());
    // The form stays usable: a new invoice was prepared.
    EXPECT_EQ(f->numfactor, "9");
    EXPECT_EQ(f->focused, "cod_n");

    // The 9 shown by the first form was never stored, so it reserves nothing and this form gets 1.
    auto g = std::make_unique<Tkharid_f>();
    g->show_test = 1;
    g->FormShow();
    EXPECT_FALSE(g->error);
    EXPECT_EQ(g->numfactor, "1");
}

// The balance before and after the invoice: the supplier's other postings, a net of 500 and what is paid.
TEST_F(PurchaseDriving, BalancesTable)
{
    supplier(5, QStringLiteral("رضايي"));
    struct Case {
        const char *name;
        Amount bed, bes;       // the supplier's other postings
        const char *paid;
        const char *additions;
        const char *man, *mah, *mah_g, *mand, *manh, *gab;
    };
    // Credit counts as positive: the balance after is the old balance plus 500 less what is paid,
    // so 1,000 + 500 - 300 = 1,200 and -200 + 500 - 400 = -100, shown as 100 on the debit side.
    // mah_g is the side after the invoice but before the payment: -500 + 500 = 0 reads "no
    // account" although manh ends in debit.
    const Case cases[] = {
        {"no lines", 0, 0, "0", "0", "0", "بي حساب", "بستانكار", "500", "بستانكار", "500"},
        {"owed 1,000, 300 paid", 0, 1000, "300", "0", "1,000", "بستانكار", "بستانكار", "1,200", "بستانكار", "500"},
        {"in debt 200", 200, 0, "0", "0", "200", "بدهكار", "بستانكار", "300", "بستانكار", "500"},
        {"in debt 200, 400 paid", 200, 0, "400", "0", "200", "بدهكار", "بستانكار", "100", "بدهكار", "500"},
        {"settled, 500 paid", 0, 0, "500", "0", "0", "بي حساب", "بستانكار", "0", "بي حساب", "500"},
        {"in debt 500, 100 paid", 500, 0, "100", "0", "500", "بدهكار", "بي حساب", "100", "بدهكار", "500"},
        {"additions are not in the net", 0, 0, "0", "1,000", "0", "بي حساب", "بستانكار", "500", "بستانكار", "500"},
    };
    for (const Case &c : cases) {
        sql("DELETE FROM kol");
        if (!c.bed.value.isZero() || !c.bes.value.isZero())
            ASSERT_TRUE(document("n", 70, "1403/01/05", {Kol{.noa = "m", .codkol = 5, .bed = c.bed, .bes = c.bes}}, Balance::Unchecked));
        // The invoice's own postings, which the balance leaves out: its lines, its bank transfer and
        // the lines of both its issued-cheque receipts and of its received-cheque receipt.
        sql("DELETE FROM checkque_pardakhti_resid");
        sql("DELETE FROM checkque_daryafti_resid");
        // Receipts 41 and 42 belong to invoice 1 through type 8. Receipt 43 carries the same key
        // under type 9, so its posting must stay in the balance.
        sql("INSERT INTO checkque_pardakhti_resid (idresid, typeresid, idsanadforeignkey) VALUES (41, 8, 1), (42, 8, 1), (43, 9, 1)");
        sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (51, 17, 1)");
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "700", .va = "r", .n_sanad = 1, .date1 = "1403/02/01"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "50", .va = "k", .n_sanad = 1, .date1 = "1403/02/01"}));
        // The transfer is tied to the invoice by cod_n, not by n_sanad, which is 99 here.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "80", .cod_n = 1, .va = "y", .n_sanad = 99, .date1 = "1403/02/01"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "90", .va = "ش", .n_sanad = 41, .date1 = "1403/02/01"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "95", .va = "ش", .n_sanad = 42, .date1 = "1403/02/01"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "60", .va = "س", .n_sanad = 51, .date1 = "1403/02/01"}));
        // Another invoice's postings stay in.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "7", .va = "r", .n_sanad = 2, .date1 = "1403/02/01"}));
        // This debit of 7 cancels the credit of 7 above, so the expected figures stay round;
        // dropping just one of them shifts the balance by 7.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "7", .va = "ش", .n_sanad = 43, .date1 = "1403/02/01"}));

        Tkharid_f &f = invoice();
        // The postings above are keyed to invoice 1, so the case means nothing under another
        // number.
        ASSERT_EQ(f.numfactor, "1");
        f.cod_n = QStringLiteral("5");
        line({.id = 1, .kalacode = 1, .meg = 1, .gey = "500"});
        f.dar_n = QString::fromUtf8(c.paid);
        f.Panel12 = QString::fromUtf8(c.additions);
        f.man_mah();
        f.man_man();
        EXPECT_EQ(f.man, c.man) << c.name;
        EXPECT_EQ(f.mah, c.mah) << c.name;
        EXPECT_EQ(f.mah_g, c.mah_g) << c.name;
        EXPECT_EQ(f.mand, c.mand) << c.name;
        EXPECT_EQ(f.manh, c.manh) << c.name;
        EXPECT_EQ(f.gab, c.gab) << c.name;
    }
}

TEST_F(PurchaseDriving, ANetOfZeroOrLessTakesTheSideAfterTheInvoice)
{
    supplier(5, QStringLiteral("رضايي"));
    ASSERT_TRUE(document("n", 70, "1403/01/05", {Kol{.noa = "m", .codkol = 5, .bes = "300"}}, Balance::Unchecked));
    Tkharid_f &f = invoice();
    f.cod_n = QStringLiteral("5");
    f.man_mah();
    f.man_man();
    EXPECT_EQ(f.gab, "0");
    EXPECT_EQ(f.mah_g, "بستانكار");
    // With no lines the net is 0 and the side comes from the 300 owed. The comparison is by
    // character: manh is expected with the Persian kaf here, mah_g with the Arabic one.
    EXPECT_EQ(f.manh, "بستانکار");
    EXPECT_EQ(f.mand, "300");
}
