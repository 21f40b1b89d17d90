// The document forms' shared lookups over the ledger: cash-box, bank and person remainders, the
// numbers of a subsidiary's accounts and the typed detail-2 code.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Lookups.h"

#include <QLineEdit>

using namespace kdtest;

// Compares the shared lookups with rows that each test seeds for itself, since the fixture adds
// none of its own. The remainder and number lookups take a code and return a value, with zero or
// empty text when nothing fits. CheckDetail2Code returns whether a typed code passes and also
// rewrites the id, the name and, on most refusals, the text. Its answer depends on the global
// CurrentUser rights, so a test sets those before calling, and scripts a MessageAnswers reply for
// a refusal that shows its message.
class SharedLookups : public LookupsTest {};

TEST_F(SharedLookups, RemaindersOfCashBoxesBanksAndPersons)
{
    // Cash box 3 posts under detail-2 id 9; box 4 has no detail-2 id.
    ASSERT_TRUE(add(CashBox{.code = 1, .cod = 3, .sharh = "صندوق اصلي", .tafcode = 9}));
    ASSERT_TRUE(add(CashBox{.code = 2, .cod = 4, .sharh = "صندوق فرعي", .more = {{"tafcode", QVariant()}}}));
    // Box 3 is debit less credit, 4000 - 1000.5 = 2999.5. The 70 under noa "d" has the same
    // tafcode but is not part of it.
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "4000", .tafcode = 9}));
    ASSERT_TRUE(add(Kol{.noa = "s", .bes = "1000.5", .tafcode = 9}));
    ASSERT_TRUE(add(Kol{.noa = "d", .bed = "70", .tafcode = 9}));
    // This row has a null tafcode like box 4. The two nulls must not be taken for a match, or box
    // 4 would show 800 instead of zero.
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "800", .more = {{"tafcode", QVariant()}}}));
    EXPECT_EQ(CashBoxRemainder(3), *Money::parse(u"2999.5"));
    EXPECT_EQ(CashBoxRemainder(4), Money());
    EXPECT_EQ(CashBoxRemainder(99), Money());

    // The bank rule of the stored balances: the opening and linked-document rows are left out.
    ASSERT_TRUE(add(Bank{.code = 5, .name = "ملت"}));
    // The two plain rows give 1000 - 250 = 750. The rows of 9 that follow must stay out, so a
    // wrongly counted one shows up as 759 or more.
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 5, .bed = "1000"}));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 5, .bes = "250"}));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 5, .bed = "9", .va = "b", .n_sanad = 0}));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 5, .bed = "9", .cod_n = 4, .va = "p", .n_sanad = 1}));
    // The same account number 5 under another noa: codkol alone does not identify a bank's rows.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "9"}));
    EXPECT_EQ(BankRemainder(5), Money::fromWhole(750));
    EXPECT_EQ(BankRemainder(6), Money());

    struct Case { int code; const char *mah; const char *man; Money remainder; };
    // The stored amount has no sign; the word in mah_n supplies it, so 80 with the creditor word
    // becomes -80.
    const Case persons[] = {{40, "بدهكار", "120.25", *Money::parse(u"120.25")},
                            {41, "بستانكار", "80", Money::fromWhole(-80)},
                            {42, "بي حساب", "0", Money()}};
    for (const Case &c : persons)
        ASSERT_TRUE(add(Person{.code = c.code, .name = "رضايي", .more = {{"mah_n", c.mah}, {"man_n", c.man}}}));
    for (const Case &c : persons)
        EXPECT_EQ(PersonOpeningRemainder(c.code), c.remainder) << c.code;
    EXPECT_EQ(PersonOpeningRemainder(43), Money());
}

TEST_F(SharedLookups, NumbersOfASubsidiarysAccounts)
{
    ASSERT_TRUE(add(Ko{.code = 10, .cod = 1, .name = "دارايي"}));
    ASSERT_TRUE(add(Moe{.code = 20, .coko = 10, .como = 2, .sharh = "بانک"}));
    // General account 99 does not exist. Both lookups then return empty text, although this row
    // has a number of its own, 3.
    ASSERT_TRUE(add(Moe{.code = 21, .coko = 99, .como = 3, .sharh = "بي کل"}));
    EXPECT_EQ(GeneralCodeOfMoein(20), "1");
    EXPECT_EQ(MoeinCodeOf(20), "2");
    for (int id : {0, 21, 22}) {
        EXPECT_EQ(GeneralCodeOfMoein(id), "") << id;
        EXPECT_EQ(MoeinCodeOf(id), "") << id;
    }
}

TEST_F(SharedLookups, TypedDetailTwoCode)
{
    ASSERT_TRUE(add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1}));
    ASSERT_TRUE(add(Taf{.code = 61, .sharh = "صندوقها", .como = 0, .codgtaf = 6, .va = 7}));
    ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .more = {{"codetaf", 60}}}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "پروژه ب"}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 103, .cotaf2 = 1, .sharh = "صندوق اصلي", .codtaf = 61}));
    CurrentUser.Taf2float = false;
    QLineEdit code, person;
    // The person leads to the allowed codes: person 40 has codetaf 60, and code 7 is a detail-2
    // row whose codtaf is 60.
    person.setText("40");
    int id = -1;
    QString name = "x";

    code.setText("0");
    // Zero means no detail-2 account. It passes, but the id and name left from an earlier code
    // must still be reset.
    EXPECT_TRUE(CheckDetail2Code(&code, &person, id, name));
    EXPECT_EQ(std::tuple(id, name, code.text()), std::tuple(0, QString(), QString("0")));

    code.setText("7");
    EXPECT_TRUE(CheckDetail2Code(&code, &person, id, name));
    EXPECT_EQ(std::tuple(id, name), std::tuple(100, QString(" - پروژه الف")));

    // Not under the person's detail account, and a cash box: refused and cleared.
    for (const char *typed : {"9", "1", "55"}) {
        // Code 9 has no detail account while floating is off, 1 is a cash box and 55 is not in the
        // table; the user is told the same in the three cases.
        MessageAnswers answers({1});
        code.setText(typed);
        EXPECT_FALSE(CheckDetail2Code(&code, &person, id, name)) << typed;
        EXPECT_EQ(answers.texts(), QStringList{"کد تفصيلي وارد شده وجود ندارد"});
        EXPECT_EQ(std::tuple(id, name, code.text()), std::tuple(0, QString(), QString()));
    }
    // Floating codes are now allowed, so 9 passes for person 40 although its row names no detail
    // account.
    CurrentUser.Taf2float = true;
    code.setText("9");
    EXPECT_TRUE(CheckDetail2Code(&code, &person, id, name));
    EXPECT_EQ(std::tuple(id, name), std::tuple(102, QString(" - پروژه ب")));
    CurrentUser.Taf2float = false;

    // Where the exit asks for the user's detail-2 right, a user without it finds no code.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        CurrentUser.Taf2Person = right;
        MessageAnswers answers(right ? QList<int>{} : QList<int>{1});
        QString typed = "7";
        EXPECT_EQ(CheckDetail2Code(typed, "40", id, name, {.needsRight = true}), right);
        EXPECT_EQ(std::tuple(id, typed), right ? std::tuple(100, QString("7")) : std::tuple(0, QString()));
        EXPECT_EQ(answers.texts(), right ? QStringList{} : QStringList{"کد تفصيلي وارد شده وجود ندارد"});
        // The refusal in the first round emptied typed, so it is set again. Without needsRight the
        // code passes in both rounds, whatever Taf2Person says.
        typed = "7";
        EXPECT_TRUE(CheckDetail2Code(typed, "40", id, name));
    }
    CurrentUser.Taf2Person = false;
}

// Which typed texts pass as no code, the prefix of the name, and a grid cell's own shape: the code
// kept when refused, no message while its row names no person.
TEST_F(SharedLookups, TypedDetailTwoCodeByTheBoxesShape)
{
    ASSERT_TRUE(add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1}));
    ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .more = {{"codetaf", 60}}}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
    CurrentUser.Taf2float = false;
    const Detail2Check empty{.blank = Detail2Blank::Empty}, zero{.blank = Detail2Blank::Zero}, grid{.gridCell = true};
    // passes is the return value and told says whether the message must show. With the default
    // check -3 counts as no code; under Zero it is refused, while "x" reads as 0 and passes with
    // its text kept. A refused box is emptied, but a refused grid cell keeps "55".
    const struct Case {
        const char *what;
        Detail2Check check;
        const char *typed, *person;
        bool passes, told;
        const char *codeAfter, *nameAfter;
        int id;
    } cases[] = {
        {"below one passes", {}, "-3", "40", true, false, "-3", "", 0},
        {"empty passes", empty, "", "40", true, false, "", "", 0},
        {"only empty passes: 0 refused", empty, "0", "40", false, true, "", "", 0},
        {"only empty passes: letters refused", empty, "x", "40", false, true, "", "", 0},
        {"zero passes", zero, "0", "40", true, false, "0", "", 0},
        {"letters read as zero pass", zero, "x", "40", true, false, "x", "", 0},
        {"zero passes, a negative is refused", zero, "-3", "40", false, true, "", "", 0},
        {"found, without a prefix", {.prefix = {}}, "7", "40", true, false, "7", "پروژه الف", 100},
        {"grid cell refused keeps its code", grid, "55", "40", false, true, "55", "", 0},
        {"grid cell without a person passes", grid, "55", "0", true, false, "55", "", 0},
        {"a box without a person is refused", {}, "55", "0", false, true, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers(c.told ? QList<int>{1} : QList<int>{});
        // name and id start with values that no case expects, so a call that forgot to write them
        // would fail.
        QString code = QString::fromUtf8(c.typed), name = QStringLiteral("x");
        int id = -1;
        EXPECT_EQ(CheckDetail2Code(code, QString::fromUtf8(c.person), id, name, c.check), c.passes);
        EXPECT_EQ(std::tuple(id, name, code), std::tuple(c.id, QString::fromUtf8(c.nameAfter), QString::fromUtf8(c.codeAfter)));
        EXPECT_EQ(answers.texts(), c.told ? QStringList{"کد تفصيلي وارد شده وجود ندارد"} : QStringList{});
    }
}
