// The party-postings catalogue: the program's letters and the company table kol_letters agree,
// letter tests match one case or both as the catalogue says, and default-set rows are no postings.
#include "core/db/Connections.h"
#include "core/db/PartyPostings.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QSqlQuery>

using namespace kdtest;
using namespace PartyPostings;

namespace {

class PartyPostingsTest : public CompanyTest {
protected:
    int count(const QString &where)
    {
        // The condition goes into the query as it stands, so the SQL text built by the catalogue
        // is really run. If it fails, the test is marked as failed and the count is 0.
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec("SELECT count(*) FROM kol WHERE " + where) && q.next()) << where.toStdString();
        return q.value(0).toInt();
    }
};

}

TEST_F(PartyPostingsTest, TheDatabaseHoldsTheSameLetters)
{
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT va, either_case FROM kol_letters ORDER BY va"));
    QMap<QString, bool> stored;
    while (q.next())
        stored.insert(q.value(0).toString(), q.value(1).toInt() == 1);
    QMap<QString, bool> mine;
    for (const Letter &l : letters())
        mine.insert(QString::fromUtf8(l.va), l.test == Match::EitherCase);
    // Comparing the maps checks both ways: a letter missing on either side fails, and so does one
    // whose case rule differs.
    EXPECT_EQ(stored, mine);
    EXPECT_EQ(mine.size(), letters().size());   // no letter twice
}

TEST_F(PartyPostingsTest, LetterTestsMatchOneCaseOrBoth)
{
    ASSERT_TRUE(QSqlQuery(mainConnection()).exec("DELETE FROM kol"));
    // Both cases of two letters, and one letter that has no case.
    for (const char *va : {"p", "P", "h", "H", "ژ"})
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 1, .bed = 1, .va = va, .n_sanad = 1, .date1 = "1402/01/01"}));
    struct Case { const char *letter; Match test; int rows; };
    // An either-case letter finds its small and capital rows, so PaidCheque counts 2, while an
    // exact one counts 1. AgencyHotel counts 1 although it matches either case, since its letter
    // has no second form.
    for (const Case &c : {Case{va::PaidCheque, Match::EitherCase, 2}, Case{va::PaidChequeToBank, Match::Exact, 1},
                          Case{va::Expense, Match::Exact, 1}, Case{va::AgencyHotel, Match::EitherCase, 1}}) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(testOf(QString::fromUtf8(c.letter)), c.test);
        EXPECT_EQ(count(letterTest("va", c.letter)), c.rows);
    }
    EXPECT_EQ(letterTest("k.va", va::PaidCheque), "k.va IN ('p', 'P')");
    // A rule passed by the caller is used in place of the catalogue's.
    EXPECT_EQ(letterTest("k.noa", noa::Person, Match::Exact), "k.noa = 'm'");
    // The list takes the letters just as given and adds no other case: three letters in, three
    // out.
    EXPECT_EQ(lettersIn("va", {va::SalesInvoice, va::ReceiptCheque, va::StaffCoupon}), "va IN ('f', 'q', 'ب')");
    // Letters only other readers use stay out of the automatic voucher's list.
    for (const char *other : {va::SalesCheque, va::ReceiptCheque, va::SalesBankTransfer, va::ReceivedChequeReceipt,
                              va::IssuedChequeReceipt})
        for (const Letter &l : letters())
            EXPECT_NE(QString::fromUtf8(l.va), QString::fromUtf8(other));
}

TEST_F(PartyPostingsTest, DefaultSetRowsAreNoPostings)
{
    ASSERT_TRUE(QSqlQuery(mainConnection()).exec("DELETE FROM kol"));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 1, .bed = 1, .va = va::SalesInvoice, .n_sanad = 4, .date1 = "1402/01/01"}));
    // This row and the next have no date, and their noa is left out or blank. Only the person row
    // above is a posting.
    ASSERT_TRUE(insertRow(mainConnection(), "kol", {{"va", va::DefaultSetSales}, {"n_sanad", 1}, {"bes", "3"}}));
    ASSERT_TRUE(insertRow(mainConnection(), "kol", {{"va", va::Car}, {"n_sanad", 0}, {"noa", " "}, {"bes", "3"}}));
    EXPECT_EQ(count(isPosting()), 1);
    EXPECT_EQ(count(isPosting("kol")), 1);
    // The C++ condition, with or without a table name, and the database function must pick the
    // same single row.
    EXPECT_EQ(count("kol_is_posting(noa, date1)"), 1);
}
