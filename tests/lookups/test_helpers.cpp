// Phone lookups, voucher refusals, repeated values, linked documents and digit grouping.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/DataLookups.h"
#include "core/db/LookupServices.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

// Checks the text helpers and the database lookups that the document forms share. The HelpersText
// cases work on plain strings and need no fixture, while the Helpers cases seed rows through
// LookupsTest, call one lookup and compare its return value or its result parameter. Where a
// helper shows a message, a MessageAnswers object must exist before the call, as it supplies the
// answer and records the text and kind.
class Helpers : public LookupsTest {
protected:
    void phone(int person, const QString &number, int kind)
    {
        ASSERT_TRUE(add(PersonDetail{.idmaster = person, .va = 0, .tabaghehbandiid = kind, .comment = number}));
    }
};

TEST(HelpersText, DigitGroups)
{
    // Commas go into the whole part alone, so "100000.25" becomes "100,000.25". Negative numbers,
    // text and values that already hold commas come back unchanged.
    const char *cases[][2] = {{"98765.4", "98,765.4"}, {"1000", "1,000"}, {"999", "999"},       {"-5000", "-5000"},
                              {"", ""},                {"1234567", "1,234,567"}, {"100000.25", "100,000.25"},
                              {"12,345", "12,345"},    {"abc", "abc"}};
    for (const auto &c : cases)
        EXPECT_EQ(TLookupServices::delv(c[0]), c[1]) << c[0];
}

TEST(HelpersText, VoucherRefusals)
{
    const QString edit = "اين فاکتور داراي سند حسابداري به شماره 12 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!";
    const QString del0 = "اين فاکتور داراي سند حسابداري به شماره 0 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!";
    // An edit is free when the voucher number is 0, empty or not a number. A delete differs: empty
    // is free, but "0" is refused below with 0 in its message.
    EXPECT_FALSE(TLookupServices::CheckEditSanad("0", "فاکتور"));
    EXPECT_FALSE(TLookupServices::CheckEditSanad("", "فاکتور"));
    EXPECT_FALSE(TLookupServices::CheckEditSanad("x", "فاکتور"));
    EXPECT_FALSE(TLookupServices::CheckDeleteSanad("", "فاکتور"));
    MessageAnswers answers({1, 1});
    EXPECT_TRUE(TLookupServices::CheckEditSanad("12", "فاکتور"));
    EXPECT_TRUE(TLookupServices::CheckDeleteSanad("0", "فاکتور"));
    EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(edit), MessageAnswers::asShown(del0)}));
    EXPECT_EQ(answers.seen()[0].kind, mtWarning);
}

TEST(HelpersText, OwnerKindMessages)
{
    // The comparison is exact, so the outer blanks, the double blank and the joined words belong
    // to the expected text.
    EXPECT_EQ(TLookupServices::ownerKindMessage(2),
              " شما اين حساب را در اطلاعات بانکهاايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ");
    EXPECT_EQ(TLookupServices::ownerKindMessage(7),
              " شما اين حساب را درصندوق ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ");
    EXPECT_EQ(TLookupServices::ownerKindMessage(0), TLookupServices::ownerKindMessage(9));
    MessageAnswers answers({1});
    TLookupServices::ShowTheEroor_In_Va(1);
    EXPECT_EQ(answers.seen()[0].kind, mtError);
}

TEST(HelpersText, OtherIncomesFilter)
{
    struct Case { const char *filter; int code; const char *result; };
    // The hasel term is replaced by the new code. Code 0 drops the term together with the "and"
    // before it, and a filter that held nothing else becomes empty.
    const Case cases[] = {{"", 5, "hasel=5"},
                          {"(date1>'1402') and (hasel=3)", 5, "(date1>'1402') and (hasel=5)"},
                          {"(date1>'1402') and hasel=3", 0, "(date1>'1402')"},
                          {"hasel=3", 0, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(TdataLookups::otherIncomesFilter(c.filter, c.code), c.result) << c.filter;
}

TEST_F(Helpers, FindTelByCallerCode)
{
    // Person 3's number merely begins with 0912111, while person 4 has exactly that number, stored
    // twice. This separates partial from exact matching and shows that a duplicate must not list
    // person 4 twice.
    phone(3, "09121111111", 0);
    phone(4, "0912111", 0);
    phone(4, "0912111", 0);
    QString result = "unchanged";
    TLookupServices::FindTel("gcod = 1", "0", result, 901);
    EXPECT_EQ(result, "unchanged");
    struct Case { int caller; const char *filter; const char *phone; const char *result; };
    // Caller 901 matches part of a number and gets an impossible code when nothing matches, so its
    // list turns out empty. Caller 500 takes the exact number alone. Caller 0 joins the old filter
    // to each matching person, and keeps that filter as it was when nobody matches.
    const Case cases[] = {
        {901, "", "0999", " code in (-999999999)"},
        {901, "", "0912111", " code in (3,4)"},
        {500, "", "0912111", "((code = 4))"},
        {0, "gcod = 1", "0912111", "((code = 3)  and  gcod = 1) or ((code = 4)  and  gcod = 1)"},
        {0, "gcod = 1", "0999", "gcod = 1"},
    };
    for (const Case &c : cases) {
        TLookupServices::FindTel(c.filter, c.phone, result, c.caller);
        EXPECT_EQ(result, c.result) << c.caller << " " << c.phone;
    }
}

TEST_F(Helpers, PhoneNumbersAsTextAndAsTable)
{
    // Entries under "!" name the phone kinds. Code 3 stands under "2", so person 3's detail of
    // kind 3 must not appear among the phone numbers.
    ASSERT_TRUE(add(ListEntry{.va = "!", .sharh = "همراه", .code = 1}) && add(ListEntry{.va = "!", .sharh = "منزل", .code = 2}) &&
                add(ListEntry{.va = "2", .sharh = "شهر", .code = 3}));
    ASSERT_TRUE(add(Person{.code = 3, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 4, .name = "رضايي"}));
    phone(3, " 0912 ", 1);
    phone(3, "021555", 2);
    phone(3, "کرج", 3);
    phone(4, "0935", 1);
    phone(99, "0911", 1);   // no such person
    QString text;
    TLookupServices::CalcTells("3", false, text);
    EXPECT_EQ(text, "0912 - 021555");
    // With true the text comes back empty and the numbers are read from tmp_tellist instead, where
    // person 4 appears too although 3 was asked for.
    TLookupServices::CalcTells("3", true, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(scalar("SELECT string_agg(name_mocode || '[' || tel || '][' || telbyname || ']', ' ' ORDER BY name_mocode) "
                     "FROM tmp_tellist")
                  .toString(),
              "3[ - 0912 - 021555][ - همراه: 0912  - منزل:021555] 4[ - 0935][ - همراه:0935]");
}

TEST_F(Helpers, RepeatedValues)
{
    ASSERT_TRUE(add(Person{.code = 3, .name = "احمدي", .fname = "علي"}));
    // The fourth argument is the value before the edit; an unchanged value is no repetition, even
    // though the table holds it.
    EXPECT_FALSE(TLookupServices::IsRepeatedField("name_mo", "name", "احمدي", "احمدي", "نام"));
    EXPECT_FALSE(TLookupServices::IsRepeatedField("name_mo", "name", "کريمي", "", "نام"));
    // The value exists in name_mo, yet a table argument that is more than a plain name gives false
    // and no message.
    EXPECT_FALSE(TLookupServices::IsRepeatedField("name_mo; drop table kol", "name", "احمدي", "", "نام"));
    MessageAnswers answers({1, 1});
    EXPECT_TRUE(TLookupServices::IsRepeatedField("name_mo", "name", "احمدي", "", "نام"));
    EXPECT_TRUE(TLookupServices::IsRepeatedField("name_mo", "code", "3", "5", "کد"));
    EXPECT_EQ(answers.texts(), (QStringList{"نام  وارد شده تکراري است", "کد  وارد شده تکراري است"}));
    EXPECT_EQ(answers.seen()[0].kind, mtInformation);
}

TEST_F(Helpers, LinkedWarehouseDocument)
{
    // Warehouse notes by hand: their editors are not built; the lookup reads only these columns.
    exec("INSERT INTO anbarreceipt (sanadcode, sanadstatus, numsanad) VALUES (71, 0, 5), (73, 3, 5)");
    exec("INSERT INTO anbarreceiptsell (sanadcode, sanadstatus, numsanad) VALUES (81, 0, 5), (82, 2, 5)");
    struct Case { quint8 caseNo; const char *result; };
    // The four notes share number 5, so table and status alone decide: cases 0 and 3 read
    // anbarreceipt, 1 and 2 read anbarreceiptsell. Other cases must empty the result, which starts
    // as "x".
    const Case cases[] = {{0, "71"}, {1, "81"}, {2, "82"}, {3, "73"}, {4, ""}, {5, ""}};
    for (const Case &c : cases) {
        QString result = "x";
        TLookupServices::FindName_fact(c.caseNo, "5", "numsanad", result);
        EXPECT_EQ(result, c.result) << int(c.caseNo);
    }
}

TEST_F(Helpers, IncomeLevels)
{
    ASSERT_TRUE(insertRow(mainConnection(), "level_daramad_define", {{"codedaramad", 4}, {"price_level", 1}, {"ispriceconst", 0}}));
    EXPECT_TRUE(TdataLookups::l_darCalcFields(4));
    EXPECT_FALSE(TdataLookups::l_darCalcFields(5));
    EXPECT_FALSE(TdataLookups::l_darCalcFields(0));
    int seen = -1;
    TdataLookups::otherIncomesScrolled = [&](int code) { seen = code; };
    // A null value, as from a list without a current row, must not reach the callback, so seen
    // keeps its -1.
    TdataLookups::l_darAfterScroll(QVariant());
    EXPECT_EQ(seen, -1);
    TdataLookups::l_darAfterScroll(7);
    EXPECT_EQ(seen, 7);
    // The callback is static and refers to the local seen, so it has to be cleared before the test
    // returns.
    TdataLookups::otherIncomesScrolled = nullptr;
}
