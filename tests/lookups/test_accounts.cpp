// Account, detail-2, person and cash-box lookups and the direct ledger posting.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/DataLookups.h"
#include "core/db/AccountServices.h"
#include "core/db/DataLookups.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

// Each test fills its tables, through chart() or by hand, then checks what the lookups return, the
// text they write into their output argument and the messages they show. Ids (code, codetaf2)
// differ from numbers (cod, como, cotaf2), so a lookup that mixes them up fails.
class Accounts : public LookupsTest {
protected:
    // General accounts 10 (number 1) and 11 (number 2); subsidiaries 20 (1-01), 21 (1-02), 22 (2-05);
    // detail group 5 linked to 20 and 22; person 40 of group 3 (subsidiary 21) with detail account 60.
    void chart()
    {
        // A failed ASSERT_TRUE here leaves chart() only; the calling test goes on with a partly
        // filled chart and is still reported as failed.
        ASSERT_TRUE(add(Ko{.code = 10, .cod = 1, .name = "دارايي"}));
        ASSERT_TRUE(add(Ko{.code = 11, .cod = 2, .name = "بدهي"}));
        ASSERT_TRUE(add(Moe{.code = 20, .coko = 10, .como = 1, .sharh = "صندوق"}));
        ASSERT_TRUE(add(Moe{.code = 21, .coko = 10, .como = 2, .sharh = "بانک"}));
        ASSERT_TRUE(add(Moe{.code = 22, .coko = 11, .como = 5, .sharh = "پرداختني"}));
        ASSERT_TRUE(add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1}));
        ASSERT_TRUE(add(Taf{.code = 61, .sharh = "صندوقها", .como = 0, .codgtaf = 6, .va = 7}));
        // Detail account 60 is in group 5, so person 40 reaches 20 and 22 through it, but not 21,
        // the subsidiary of the person's own group. The two ways to a subsidiary therefore give
        // different answers.
        ASSERT_TRUE(allowDetailGroup(20, 5) && allowDetailGroup(22, 5));
        ASSERT_TRUE(add(PersonGroup{.code = 3, .name = "مشتريان", .moe = 21}));
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .fname = "علي", .gcod = 3, .cherk = "مدير", .more = {{"codetaf", 60}}}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 101, .cotaf2 = 8, .sharh = "", .codtaf = 60}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "پروژه ب"}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 103, .cotaf2 = 1, .sharh = "صندوق اصلي", .codtaf = 61}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 104, .cotaf2 = 2, .sharh = "صندوق فرعي", .codtaf = 61}));
    }
};

TEST_F(Accounts, SubsidiaryOfAPerson)
{
    chart();
    // Default mode: the subsidiary of the person's group.
    TTMoein m = TAccountServices::GetCodeMoein("40", 0, 0);
    // The bracket holds the general and subsidiary numbers run together, 1 and 2, not the ids 10
    // and 21; exist stays false in this mode although an account is found.
    EXPECT_EQ(m.name, "(12) دارايي - بانک");
    EXPECT_EQ(std::tuple(m.idkol, m.idMoein, m.codekol, m.CodeMoein, m.exist), std::tuple(10, 21, QString("1"), QString("2"), false));
    // Check mode: the given account when it is linked to the person's detail group...
    m = TAccountServices::GetCodeMoein("40", 20, 10);
    EXPECT_TRUE(m.exist);
    EXPECT_EQ(std::tuple(m.idkol, m.idMoein, m.name), std::tuple(10, 20, QString("(11) دارايي - صندوق")));
    // ... else the last linked one, without exist.
    m = TAccountServices::GetCodeMoein("40", 21, 10);
    EXPECT_FALSE(m.exist);
    // 21 is not linked to group 5, so the fallback is 22, under general account 11.
    EXPECT_EQ(std::tuple(m.idkol, m.idMoein, m.codekol, m.CodeMoein), std::tuple(11, 22, QString("2"), QString("5")));
    m = TAccountServices::GetCodeMoein("", 21, 10);
    EXPECT_EQ(std::tuple(m.name, m.idkol, m.codekol, m.CodeMoein), std::tuple(QString(), 0, QString("0"), QString("0")));

    // Goes from numbers to ids: 2 and 5 lead to 11 and 22. A blank subsidiary leaves just a dash
    // and zero ids.
    m = TAccountServices::GetNameMoein("2", "5");
    EXPECT_EQ(std::tuple(m.name, m.idkol, m.idMoein), std::tuple(QString("(25) بدهي - پرداختني"), 11, 22));
    m = TAccountServices::GetNameMoein("2", "");
    EXPECT_EQ(std::tuple(m.name, m.idkol, m.idMoein), std::tuple(QString("-"), 0, 0));

    // The subsidiary comes by id: 22 passes through group 5, 21 has no such link, person 41 is not
    // in the chart and x is no number.
    EXPECT_TRUE(TAccountServices::checkMoein("22", "40"));
    EXPECT_FALSE(TAccountServices::checkMoein("21", "40"));
    EXPECT_FALSE(TAccountServices::checkMoein("22", "41"));
    EXPECT_FALSE(TAccountServices::checkMoein("x", "40"));
}

TEST_F(Accounts, NamesOfTheFourLevels)
{
    chart();
    QString text;
    TAccountServices::FindKolMeinTafTaf2(10, 20, 60, 100, text);
    EXPECT_EQ(text, "دارايي-صندوق-علي-پروژه الف");
    TAccountServices::FindKolMeinTafTaf2(99, 22, 0, 0, text);
    // The unknown general account 99 gives an empty name but keeps its dash, while a zero detail
    // adds neither name nor dash.
    EXPECT_EQ(text, "-پرداختني");
    EXPECT_EQ(TAccountServices::GetTaf2CodeForShow(100), 7);
    EXPECT_EQ(TAccountServices::GetTaf2CodeForShow(0), 0);
    EXPECT_EQ(TAccountServices::GetTaf2CodeForShow(999), 0);
    TAccountServices::find_nametaf2(100, text);
    EXPECT_EQ(text, "_پروژه الف");
    TAccountServices::find_nametaf2(101, text);
    EXPECT_EQ(text, "");
    TAccountServices::find_nametaf2(0, text);
    EXPECT_EQ(text, "");
}

TEST_F(Accounts, DetailTwoByIdOrCode)
{
    chart();
    CurrentUser.Taf2Person = true;
    CurrentUser.Taf2coffer = true;
    QString name;
    // A nonzero id returns the row's number, and a zero id with a number returns the id. The
    // prefix is written only when a row is found.
    EXPECT_EQ(TAccountServices::Taf2Exchenge(100, 0, "40", name, " - ", true, true), 7);
    EXPECT_EQ(name, " - پروژه الف");
    EXPECT_EQ(TAccountServices::Taf2Exchenge(0, 7, "40", name, " - ", true, true), 100);
    // Not under the person's detail account, and a cash box: neither is found.
    EXPECT_EQ(TAccountServices::Taf2Exchenge(102, 0, "40", name, " - ", true, true), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(TAccountServices::Taf2Exchenge(103, 0, "40", name, " - ", true, true), 0);
    CurrentUser.Taf2float = true;
    // With Taf2float on, row 102 is found although chart() ties it to no detail account.
    EXPECT_EQ(TAccountServices::Taf2Exchenge(102, 0, "40", name, "", true, true), 9);
    EXPECT_EQ(TAccountServices::Taf2Exchenge(0, 0, "40", name, "", true, true), 0);

    // Number 2 is looked up among the rows of detail account 61, so 104 comes back; 100 belongs to
    // 60 and counts as no cash box.
    EXPECT_EQ(TAccountServices::CofferExchenge(0, 2, name, true), 104);
    EXPECT_EQ(name, "صندوق فرعي");
    EXPECT_EQ(TAccountServices::CofferExchenge(100, 0, name, true), 0);

    // Without the permissions: the refusal only when a message is asked for.
    CurrentUser.Taf2Person = false;
    CurrentUser.Taf2coffer = false;
    // Taf2float is still on and does not stand in for Taf2Person. The last argument decides
    // whether the missing permission blocks the lookup: true gives 0, false gives 7 as before.
    EXPECT_EQ(TAccountServices::Taf2Exchenge(100, 0, "40", name, "", false, true), 0);
    EXPECT_EQ(TAccountServices::Taf2Exchenge(100, 0, "40", name, "", false, false), 7);
    // With no message asked for, the box's number 1 comes back even with Taf2coffer off; the same
    // call with true gives 0.
    EXPECT_EQ(TAccountServices::CofferExchenge(103, 0, name, false), 1);
    MessageAnswers answers({1, 1});
    EXPECT_EQ(TAccountServices::Taf2Exchenge(100, 0, "40", name, "", true, true), 0);
    EXPECT_EQ(TAccountServices::CofferExchenge(103, 0, name, true), 0);
    EXPECT_EQ(answers.texts(), QStringList(2, MessageAnswers::asShown(TAccountServices::detail2Refusal())));
}

TEST_F(Accounts, DefaultAccountsOfARole)
{
    ASSERT_TRUE(add(Ko{.code = 10, .cod = 1, .name = "دارايي"}));
    ASSERT_TRUE(add(Moe{.code = 20, .coko = 10, .como = 1, .sharh = "صندوق"}));
    ASSERT_TRUE(add(Moe{.code = 21, .coko = 10, .como = 2, .sharh = "بانک"}));
    exec("DELETE FROM coding_bazagani WHERE type = 901");
    ASSERT_TRUE(add(AccountRole{.type = 901, .isdefault = 0, .moien = 20, .taf1 = 1, .taf2 = 2}));
    ASSERT_TRUE(add(AccountRole{.type = 901, .isdefault = 1, .moien = 21, .taf1 = 3, .taf2 = 4}));
    // The type's first row (lowest id), default or not.
    const TTHesabBazargani h = TAccountServices::GetCodeHesabdariWithTypeCode(901);
    EXPECT_EQ(std::tuple(h.idkol, h.idMoein, h.idTaf, h.idTaf2), std::tuple(10, 20, 1, 2));
    const TTHesabBazargani none = TAccountServices::GetCodeHesabdariWithTypeCode(902);
    EXPECT_EQ(std::tuple(none.idkol, none.idMoein, none.idTaf, none.idTaf2), std::tuple(0, 0, 0, 0));
}

TEST_F(Accounts, PersonNamesWithinTheUsersGroups)
{
    chart();
    ASSERT_TRUE(add(Person{.code = 41, .name = "شرکت", .gcod = 4}));   // no first name: null
    QString text;
    TAccountServices::FindName("40", text);
    EXPECT_EQ(text, "علي رضايي");
    TAccountServices::FindName("x", text);
    EXPECT_EQ(text, "");
    TdataLookups::SERACH_NAME("40", true, text);
    EXPECT_EQ(text, "علي رضايي  مدير");
    TdataLookups::SERACH_NAME("41", false, text);
    EXPECT_EQ(text, " شرکت");
    EXPECT_FALSE(TdataLookups::SERACH_NAME2("41", text, false));
    // Person groups restricted (flag 314) to group 3.
    QString flags(2000, '0');
    // Flags count from 1, so flag 314 sits at index 313.
    flags[314 - 1] = '1';
    CurrentUserFlags = Permissions::normalised(flags);
    EXPECT_TRUE(add(UserRight{.usercode = 1, .operationtype = 1, .operationcode = 3, .status = 1}));
    EXPECT_TRUE(add(UserRight{.usercode = 1, .operationtype = 1, .operationcode = 4, .status = 0}));
    TdataLookups::SERACH_NAME("40", false, text);
    EXPECT_EQ(text, "علي رضايي");
    MessageAnswers answers({1, 1});
    TdataLookups::SERACH_NAME("41", false, text);
    EXPECT_EQ(text, "");
    // True means the person exists but lies outside the user's groups: 41 of group 4 qualifies, 40
    // of group 3 and the unknown 99 do not. The name SERACH_NAME held back is filled in.
    EXPECT_TRUE(TdataLookups::SERACH_NAME2("41", text, false));
    EXPECT_EQ(text, " شرکت");
    EXPECT_FALSE(TdataLookups::SERACH_NAME2("40", text, false));
    EXPECT_FALSE(TdataLookups::SERACH_NAME2("99", text, false));
    EXPECT_EQ(answers.texts(), QStringList(2, "شخصي با اين کد وجود ندارد"));
}

TEST_F(Accounts, CashBoxesAndDetailTwoUnderADetailAccount)
{
    chart();
    exec("DELETE FROM sandogh");   // the seeded cash box
    ASSERT_TRUE(add(CashBox{.cod = 4, .sharh = "فرعي", .more = {{"va", 0}}}));
    ASSERT_TRUE(add(CashBox{.cod = 2, .sharh = "دوم", .more = {{"va", 0}}}));
    ASSERT_TRUE(add(CashBox{.cod = 6, .more = {{"va", 0}}}));   // no description: null
    // With va 0 everywhere the lowest code wins, 2, although 4 was added first; once box 4 has va
    // 1 it is chosen over the lower 2.
    EXPECT_EQ(TdataLookups::Search_SandoghPishfars(), 2);
    EXPECT_EQ(TdataLookups::Sandogh_PishFars, 2);
    exec("UPDATE sandogh SET va = 1 WHERE cod = 4");
    EXPECT_EQ(TdataLookups::Search_SandoghPishfars(), 4);
    QString text = "x";
    TdataLookups::Search_Sandogh("4", text);
    EXPECT_EQ(text, "فرعي");
    TdataLookups::Search_Sandogh("6", text);
    EXPECT_EQ(text, "");
    {
        // The block ends this recorder before the next one is made, so the last list holds the
        // SearchTafzili2 message alone.
        MessageAnswers answers({1, 1, 1});
        for (const char *code : {"0", "x", "9"})
            TdataLookups::Search_Sandogh(code, text);
        EXPECT_EQ(answers.texts(), QStringList(3, MessageAnswers::asShown(" صندوقي با اين کد وجود ندارد ")));
        EXPECT_EQ(text, "");
    }
    TdataLookups::SearchTafzili2("60", "7", text);
    EXPECT_EQ(text, "پروژه الف");
    TdataLookups::SearchTafzili2("60", "", text);
    EXPECT_EQ(text, "");
    MessageAnswers answers({1});
    // Number 7 exists under account 60 only; 61 has 1 and 2, so the number is matched within the
    // given account.
    TdataLookups::SearchTafzili2("61", "7", text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(answers.texts(), QStringList{"کد تفصيلي 2 را اشتباه وارد کرد"});
}

TEST_F(Accounts, DirectLedgerPosting)
{
    // The amount arrives as text and is stored with four decimals, so 1500.25 reads back as
    // 1500.2500. A non-numeric account or amount is refused and leaves no row.
    EXPECT_TRUE(TAccountServices::InsertKOL("12", "~", "m", "f", "101", "0", "1402/01/05", "فاکتور", "1500.25", "0", "0"));
    EXPECT_FALSE(TAccountServices::InsertKOL("x", "~", "m", "f", "101", "0", "1402/01/05", "فاکتور", "1", "0", "0"));
    EXPECT_FALSE(TAccountServices::InsertKOL("12", "~", "m", "f", "101", "0", "1402/01/05", "فاکتور", "يک", "0", "0"));
    EXPECT_EQ(scalar("SELECT string_agg(codkol || noa || va || n_sanad || ':' || bed || ':' || sharh, ' ') FROM kol").toString(),
              "12mf101:1500.2500:فاکتور");
    // A read-only year posts nothing.
    session().FiscalYearReadOnly = true;
    EXPECT_FALSE(TAccountServices::InsertKOL("12", "~", "m", "f", "102", "0", "1402/01/05", "فاکتور", "1", "0", "0"));
    // The fixture does not reset the session, so the flag must be put back here; EXPECT_FALSE
    // above does not leave the test on failure, so this line is still reached.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(scalar("SELECT count(*) FROM kol").toInt(), 1);
}
