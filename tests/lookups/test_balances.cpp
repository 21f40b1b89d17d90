// Stored balances from the ledger: persons, banks, the cash box, incomes, expenses and gold.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/AccountServices.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <optional>

using namespace kdtest;

class Balances : public LookupsTest {};

TEST_F(Balances, PersonSumsNatureAndLastDebit)
{
    ASSERT_TRUE(add(Person{.code = 12, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 13, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 14, .name = "رضايي"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bed = "1500", .va = "f", .date1 = "1402/01/05"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bes = "500", .va = "q", .date1 = "1402/01/07"}));
    // Left out of the sums (and, as kind "غ", of the last debit).
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bed = "100", .cod_n = -1003, .va = "غ", .date1 = "1402/02/01"}));
    // Counts in the sums, never as the last debit.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bed = "200", .cod_n = 5, .va = "غ", .date1 = "1402/03/01"}));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 12, .bed = "999", .va = "f", .date1 = "1402/04/01"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 13, .bes = "70", .va = "q"}));
    for (int code : {12, 13, 14})
        ASSERT_TRUE(TAccountServices::hesab_kol(code));
    const QString cols = "SELECT sumbed || '|' || sumbes || '|' || man_n || '|' || mah_n || '|' || COALESCE(datebedehe, 'null') "
                         "|| '|' || mabbedehe FROM name_mo WHERE code = ?";
    EXPECT_EQ(scalar(cols, {12}).toString(), "1700.0000|500.0000|1200.0000|بدهكار|1402/01/05|1500.0000");
    EXPECT_EQ(scalar(cols, {13}).toString(), "0.0000|70.0000|70.0000|بستانكار|null|0.0000");
    EXPECT_EQ(scalar(cols, {14}).toString(), "0.0000|0.0000|0.0000|بي حساب|null|0.0000");
}

TEST_F(Balances, BankLeavesOutOpeningAndLinkedRows)
{
    struct Case { const char *va; int n_sanad; int cod_n; bool counts; };
    const Case cases[] = {
        {"b", 0, 0, false}, {"b", 5, 0, true},  {"p", 1, 3, false}, {"P", 1, 3, true},  {"X", 1, 3, false},
        {"x", 1, 3, true},  {"d", 1, 3, false}, {"D", 1, 3, false}, {"v", 1, 3, false}, {"V", 1, 3, false},
        {"p", 1, 0, true},  {"v", 1, -2, true}, {"f", 1, 3, true},
    };
    // Banks by hand, closeaccount null as older rows keep it (the builder writes 0).
    exec("INSERT INTO bank (code, name, mog_n) VALUES (0, 'صندوق', 77)");
    int code = 1;
    for (const Case &c : cases) {
        // By hand: rows of another module's tables, only the columns the case reads.
        exec("INSERT INTO bank (code, name) VALUES (?, 'بانک')", {code});
        ASSERT_TRUE(add(Kol{.noa = "d", .codkol = code, .bed = "1000"}));
        ASSERT_TRUE(add(
            Kol{.noa = "d", .codkol = code, .bed = "30", .bes = "5", .cod_n = c.cod_n, .va = c.va, .n_sanad = c.n_sanad}));
        ++code;
    }
    // By hand: rows of another module's tables, only the columns the case reads.
    exec("INSERT INTO bank (code, name, mog_n) VALUES (?, 'بي گردش', 55)", {code});
    ASSERT_TRUE(TAccountServices::hesab_kol_bank(1));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(std::string(cases[i].va) + " " + std::to_string(cases[i].n_sanad) + " " + std::to_string(cases[i].cod_n));
        EXPECT_EQ(scalar("SELECT mog_n FROM bank WHERE code = ?", {i + 1}).toString(),
                  cases[i].counts ? "1025.0000" : "1000.0000");
    }
    EXPECT_EQ(scalar("SELECT mog_n FROM bank WHERE code = ?", {code}).toString(), "0.0000");
    EXPECT_EQ(scalar("SELECT mog_n FROM bank WHERE code = 0").toString(), "77.0000");
}

TEST_F(Balances, CashBoxAndCashRemainders)
{
    exec("INSERT INTO bank (code, name, closeaccount) VALUES (0, 'صندوق', NULL), (1, 'ملت', 1), (2, 'ملي', NULL)");   // null: older rows
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bed = "800", .more = {{"tafcode", QVariant()}}}));
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bes = "300", .tafcode = 0}));
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bed = "4000", .tafcode = 9}));
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bes = "1000.5", .tafcode = 9}));
    EXPECT_EQ(TAccountServices::Sand_Mog(0), Money());
    ASSERT_TRUE(TAccountServices::hesab_sandog());
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || COALESCE(mog_n::text, '-') || ':' || closeaccount, ' ' ORDER BY code) FROM bank")
                  .toString(),
              "0:500.0000:0 1:-:1 2:-:0");
    EXPECT_EQ(TAccountServices::Sand_Mog(0), Money::fromWhole(500));
    EXPECT_EQ(TAccountServices::Sand_Mog(9), *Money::parse(u"2999.5"));
    EXPECT_EQ(TAccountServices::Sand_Mog(10), Money());
}

TEST_F(Balances, IncomesAndExpenses)
{
    exec("DELETE FROM l_dar");    // the seeded rows 0
    exec("DELETE FROM hazen");
    for (const auto &[code, name] : {std::pair{0, "همه"}, std::pair{3, "اجاره"}, std::pair{4, "بي گردش"}})
        ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", code}, {"sharh", name}}));
    for (const auto &[code, name] : {std::pair{0, "همه"}, std::pair{5, "آب"}, std::pair{6, "برق"}, std::pair{7, "گاز"}})
        ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", code}, {"sharh", name}, {"mab", 9}}));
    ASSERT_TRUE(add(Kol{.noa = "e", .codkol = 3, .bes = "900"}));
    ASSERT_TRUE(add(Kol{.noa = "e", .codkol = 3, .bed = "100"}));
    ASSERT_TRUE(add(Kol{.noa = "e", .codkol = 8, .bes = "50"}));
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 5, .bed = "120.5"}));
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 5, .bes = "1000"}));
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 6, .bes = "40"}));   // only credits
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 9, .bed = "10.4"}));
    for (int code : {0, 3, 4})
        ASSERT_TRUE(TAccountServices::hesab_kol_dar(code));
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mab, ' ' ORDER BY code) FROM l_dar").toString(),
              "0:850.0000 3:800.0000 4:0.0000");
    ASSERT_TRUE(TAccountServices::hesab_kol_haz());
    // Debits only, whole units (half away from zero); row 0 holds every expense.
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mab, ' ' ORDER BY code) FROM hazen").toString(),
              "0:131.0000 5:121.0000 6:0.0000 7:0.0000");
}

TEST_F(Balances, Gold)
{
    ASSERT_TRUE(add(Person{.code = 20, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 21, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 22, .name = "رضايي"}));
    const QString rows[][3] = {{"20", "0", "10.5"}, {"20", "41", "2"},  {"20", "2", "3"},  {"20", "9", "100"},
                               {"21", "-1", "4"},   {"21", "21", "1.25"}, {"21", "7", "0.25"}};
    for (const auto &r : rows)
        ASSERT_TRUE(insertRow(mainConnection(), "tala", {{"codn", r[0].toInt()}, {"va", r[1]}, {"aya", r[2].toDouble()}}));
    for (int code : {20, 21, 22})
        ASSERT_TRUE(TAccountServices::hesab_tala(code));
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mahtala || ':' || mantala, ' ' ORDER BY code) FROM name_mo").toString(),
              "20:بستانكار:9.5000 21:بدهكار:5.0000 22:بي حساب:0.0000");
}

TEST_F(Balances, ConsignmentCommissionLine)
{
    ASSERT_TRUE(add(Person{.code = 30, .name = "امين"}));
    // Consignment 7 of person 30: owner's price 120, 10 percent kept; two sold lines at 100.
    ASSERT_TRUE(insertRow(mainConnection(), "amanat",
                          {{"code", 7}, {"codk", 1}, {"codn", 30}, {"gey", 120}, {"dar", 10}, {"date1", "1402/05/01"}}));
    for (const auto &[line, quantity] : {std::pair{501, 2.0}, std::pair{502, 1.5}}) {
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"num", line}, {"meg", quantity}}));
        ASSERT_TRUE(insertRow(mainConnection(), "aman", {{"num", line}, {"coda", 7}, {"gey", 100}}));
    }
    const QString line = "SELECT string_agg(concat_ws('|', codkol, cod_n, mah, noa, va, n_sanad, date1, sharh, bed, bes), ' ') "
                         "FROM kol WHERE va = '7'";
    // (120 - 100) x 3.5 + 3.5 x 100 x 10 / 100 = 105
    ASSERT_TRUE(TAccountServices::hag_aman(7));
    EXPECT_EQ(scalar(line).toString(), "30|30|~|m|7|7|1402/05/01|حق العمل فاكتور اماني شماره 7|105.0000|0.0000");
    EXPECT_EQ(scalar("SELECT sumbed || '|' || mah_n FROM name_mo WHERE code = 30").toString(), "105.0000|بدهكار");

    // Run again after a change: the one row is edited, not doubled.
    exec("UPDATE facto SET meg = 1 WHERE num = 502");
    ASSERT_TRUE(TAccountServices::hag_aman(7));
    EXPECT_EQ(scalar(line).toString(), "30|30|~|m|7|7|1402/05/01|حق العمل فاكتور اماني شماره 7|90.0000|0.0000");

    // No sold lines left: the row goes and the balance follows.
    exec("DELETE FROM aman");
    ASSERT_TRUE(TAccountServices::hag_aman(7));
    EXPECT_EQ(scalar("SELECT count(*) FROM kol WHERE va = '7'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT sumbed || '|' || mah_n FROM name_mo WHERE code = 30").toString(), "0.0000|بي حساب");

    // An unknown consignment writes nothing.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = "5", .va = "7", .n_sanad = 8}));
    EXPECT_FALSE(TAccountServices::hag_aman(8));
    EXPECT_EQ(scalar("SELECT count(*) FROM kol WHERE va = '7' AND n_sanad = 8").toInt(), 1);
}

// A save posts the direct line and the consignment commission in its own unit of work: when a
// later step fails, or the commission itself, none of them stays, inside a caller's transaction
// or without one.
TEST_F(Balances, AFailingSaveLeavesNoneOfItsLookupsPostings)
{
    ASSERT_TRUE(add(Person{.code = 30, .name = "امين"}));
    ASSERT_TRUE(insertRow(mainConnection(), "amanat",
                          {{"code", 7}, {"codk", 1}, {"codn", 30}, {"gey", 120}, {"dar", 10}, {"date1", "1402/05/01"}}));
    ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"num", 501}, {"meg", 2.0}}));
    ASSERT_TRUE(insertRow(mainConnection(), "aman", {{"num", 501}, {"coda", 7}, {"gey", 100}}));
    // A commission row of an earlier save, which the failed one must leave as it was.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = "50", .cod_n = 30, .va = "7", .n_sanad = 7, .date1 = "1402/05/01"}));
    ASSERT_TRUE(TAccountServices::hesab_kol(30));
    const QString ledger = "SELECT string_agg(va || ':' || n_sanad || ':' || bed, ' ' ORDER BY num_kol) FROM kol";
    const QString before = scalar(ledger).toString();
    const QString balance = "SELECT sumbed || '|' || mah_n FROM name_mo WHERE code = 30";
    ASSERT_EQ(scalar(balance).toString(), "50.0000|بدهكار");
    struct Case {
        const char *failing;
        int consignment;   // 8 does not exist
        bool laterStepFails;
        bool callersTransaction;
    };
    const Case cases[] = {{"a later step", 7, true, false},
                          {"a later step inside the caller's transaction", 7, true, true},
                          {"the commission", 8, false, false},
                          {"the commission inside the caller's transaction", 8, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        std::optional<Transaction> outer;
        if (c.callersTransaction)
            outer.emplace(mainConnection());
        {
            Postings::Scope work;
            ASSERT_TRUE(TAccountServices::InsertKOL("30", "~", "m", "f", "101", "0", "1402/05/02", "فاکتور", "1500", "0", "0", &work));
            const bool commission = TAccountServices::hag_aman(c.consignment, &work);
            ASSERT_EQ(commission, c.consignment == 7);
            if (c.laterStepFails) {
                QSqlDatabase db = mainConnection();
                EXPECT_FALSE(SqlRun::exec(db, QStringLiteral("SELECT 1 / 0")));
                EXPECT_FALSE(work.commit());
            }
            // A save that failed does not commit: the scope goes with its work.
        }
        if (outer)
            outer->rollback();
        EXPECT_FALSE(Transaction::inTransaction(mainConnection()));
        EXPECT_EQ(scalar(ledger).toString(), before);
        EXPECT_EQ(scalar(balance).toString(), "50.0000|بدهكار");
    }

    // The same steps committed keep both, the commission rewritten to (120 - 100) x 2 + 2 x 100 x 10 / 100,
    // and the balance follows.
    Postings::Scope work;
    ASSERT_TRUE(TAccountServices::InsertKOL("30", "~", "m", "f", "101", "0", "1402/05/02", "فاکتور", "1500", "0", "0", &work));
    ASSERT_TRUE(TAccountServices::hag_aman(7, &work));
    ASSERT_TRUE(work.commit());
    EXPECT_EQ(scalar(ledger).toString(), "7:7:60.0000 f:101:1500.0000");
    EXPECT_EQ(scalar(balance).toString(), "1560.0000|بدهكار");
}
