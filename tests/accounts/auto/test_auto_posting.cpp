// Darg's posting mode on the real database: each kind it posts gives a balanced voucher whose
// lines all name a general and a subsidiary account, every source stamped and recorded, nothing
// left to collect; refusals write nothing; a document posted meanwhile refuses the second call.
#include "AutoFixture.h"
#include "accounts/auto/Tsanadauto.h"
#include "core/db/Connections.h"
#include "support/MessageAnswers.h"

#include <QSqlError>

using namespace kdtest;

namespace {

// One answer of darg's posting mode. An empty error means the voucher was written and code is its
// number; a refusal carries the message shown to the user and leaves code at 0.
struct Posted {
    QString error;
    int code = 0;
};

// Seeds one company with accounts and ten kinds of document, then posts by calling the database
// function directly, without the form. The tests go through post, or through choose and postChosen
// separately when something must change between collecting and posting.
class Posting : public AutoTest {
protected:
    // The base fixture and the roles come first, then the accounts, then the documents that name
    // them. Each document gets its own amount (100, 5, 6, 50, 30, 40, 15, 12, 20, 8, 70), so a
    // later query can find a voucher line by amount and side alone; keep a new document's amount
    // different from these.
    void SetUp() override
    {
        AutoTest::SetUp();
        completeRoles();
        for (const char *t : {"fishn", "karmoz", "dara", "mo", "tmpsabtsanadinserted", "fact"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("DELETE FROM bank WHERE code = 3");
        exec("DELETE FROM hazen WHERE code = -3");
        exec("DELETE FROM l_dar WHERE code IN (31, 32)");
        exec("DELETE FROM name_mo WHERE code = 5");
        const auto detail = [&](int va, int group) { return detailAccount(va, group); };
        cashTaf = detail(7, 6);
        // Leaves cashTaf with the lowest code among the details matching this filter. The cash
        // lines are expected on the first cash box's detail, so a lower one left in the table
        // would be picked instead and break the comparison with cashTaf.
        exec("DELETE FROM taf WHERE va = 7 AND codgtaf = 6 AND cota = 1 AND como = 0 AND code < " + QString::number(cashTaf));
        const int bankTaf = detail(2, 0), feeTaf = detail(3, 0), incomeTaf = detail(4, 0);
        ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت", .more = {{"moe", subsidiary}, {"codtaf", bankTaf}, {"num_h", "77"}}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", -3}, {"sharh", "کارمزد"}, {"codtaf", feeTaf}, {"moe", subsidiary}}));
        // Income type 31 has both a detail and a subsidiary account and posts normally. Type 32
        // below has no moe on purpose: the tests of an unbalanced voucher point an income document
        // at it.
        ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", 31}, {"sharh", "خدمات"}, {"codtaf", incomeTaf}, {"moe", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", 32}, {"sharh", "بي حساب"}, {"codtaf", incomeTaf}}));
        // One document of each kind posted here, as their writers write them.
        ASSERT_TRUE(insertRow(mainConnection(), "fishn", {{"code", 1}, {"num", 55}, {"codbank", 3}, {"mab", "100"}, {"date1", "1402/02/01"}, {"sharh", "واريز"}}));
        // The cash side of the deposit. It belongs to the document through va "i" and n_sanad 1,
        // the code of the fishn row, and its tafcode 9 is looked for later as taf2 of the cash
        // line.
        ASSERT_TRUE(add(Kol{.noa = "s", .bes = "100", .sharh = "واريز", .tafcode = 9, .va = "i", .n_sanad = 1, .date1 = "1402/02/01"}));
        ASSERT_TRUE(insertRow(mainConnection(), "karmoz", {{"code", 2}, {"codbank", 3}, {"mab", "5"}, {"date1", "1402/02/02"}, {"sharh", "بانک"}}));
        // The fee with codbank 0 is paid from the cash box and so has a cash row in kol, while the
        // fee of bank 3 above has none. Together the two cover both ways of paying a fee and give
        // four voucher lines.
        ASSERT_TRUE(insertRow(mainConnection(), "karmoz", {{"code", 3}, {"codbank", 0}, {"mab", "6"}, {"date1", "1402/02/03"}, {"sharh", "صندوق"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bes = "6", .tafcode = 9, .va = "j", .n_sanad = 3, .date1 = "1402/02/03"}));
        ASSERT_TRUE(insertRow(mainConnection(), "dara", {{"code", 4}, {"hasel", 31}, {"mab", "50"}, {"date1", "1402/02/04"}, {"sharh", "خدمت"},
                                                         {"va", 0}, {"type", "a"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = "50", .tafcode = 9, .va = "e", .n_sanad = 4, .date1 = "1402/02/04"}));
        // A person with a group subsidiary: a cheque and transfers of his.
        exec("DELETE FROM gsh WHERE code = 71");
        ASSERT_TRUE(add(PersonGroup{.code = 71, .name = "مشتريان", .moe = subsidiary}));
        // The first name and the name appear joined as "علي رضايي" in the expected descriptions,
        // so changing either here changes those texts too.
        ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي", .fname = "علي", .gcod = 71, .more = {{"codetaf", detail(1, 0)}}}));
        for (const char *t : {"chek", "hav_d", "hav_p"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 21}, {"code_p", 5}, {"mab", "30"}, {"noa_sa", "b"}, {"n_sa", 0},
                                                         {"date_d", "1402/02/05"}, {"datch", "1402/04/01"}, {"bank_n", "ملي"},
                                                         {"shobe", "بازار"}, {"num_chek", "901"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_d", {{"code", 22}, {"cod_p", 5}, {"cod_b", 3}, {"mab", "40"}, {"noa", "g"}, {"n_sanad", 0},
                                                          {"num", 7}, {"date1", "1402/02/06"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_p", {{"code", 23}, {"cod_p", 5}, {"mab", "15"}, {"noa", "l"}, {"n_sanad", 0},
                                                          {"num", 8}, {"date1", "1402/02/07"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -9, .bes = "15", .tafcode = 9, .va = "l", .n_sanad = 23, .date1 = "1402/02/07"}));
        // An expense paid from the cash box (the expense row names the paying row), two instalments.
        exec("DELETE FROM hazen WHERE code = 21");
        ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", 21}, {"sharh", "اجاره"}, {"codtaf", feeTaf}, {"moe", subsidiary}}));
        // The two rows point at each other: n_sanad of the expense row is 900062, the num_kol of
        // the paying row, and n_sanad of the paying row is 900061, the num_kol of the expense. The
        // stamp is checked on the expense row, 900061.
        ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 21, .bed = "12", .sharh = "اجاره", .cod_n = -1, .va = "h", .n_sanad = 900062,
                            .date1 = "1402/02/08", .more = {{"num_kol", 900061}}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .bes = "12", .sharh = "اجاره", .tafcode = 9, .va = "h", .n_sanad = 900061, .date1 = "1402/02/08",
                            .more = {{"num_kol", 900062}}}));
        for (const char *t : {"gest", "gestp"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        ASSERT_TRUE(insertRow(mainConnection(), "gest", {{"code", 41}, {"codp", 5}, {"mab", "20"}, {"va", "2"}, {"date1", "1402/02/09"}}));
        // A received instalment is a debit in the cash row (bed, va "6"), while the paid one below
        // is a credit (bes, va "*"). Both are tied to their document by n_sanad.
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -20, .bed = "20", .tafcode = 9, .va = "6", .n_sanad = 41, .date1 = "1402/02/09"}));
        ASSERT_TRUE(insertRow(mainConnection(), "gestp", {{"code", 42}, {"codp", 5}, {"mab", "8"}, {"va", "2"}, {"date1", "1402/02/10"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -20, .bes = "8", .tafcode = 9, .va = "*", .n_sanad = 42, .date1 = "1402/02/10"}));
        // An accounting transfer from bank 3 to the person.
        exec("DELETE FROM havale");
        // The bank side is stored as a negated code: codp -3 stands for bank 3, whose own kol row
        // below carries codkol 3. The positive codd 5 is the person.
        ASSERT_TRUE(insertRow(mainConnection(), "havale", {{"code", 24}, {"codd", 5}, {"codp", -3}, {"mab", "70"}, {"date1", "1402/02/11"},
                                                           {"sharh", "انتقال"}, {"codemh", subsidiary}, {"codemhbed", subsidiary}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "70", .va = "8", .n_sanad = 24, .date1 = "1402/02/11"}));
        ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 3, .bes = "70", .va = "8", .n_sanad = 24, .date1 = "1402/02/11"}));
    }
    // Collects the kinds, chooses the listed rows of `kinds` and posts them as one voucher.
    Posted post(const QStringList &kinds)
    {
        // A failed check in choose does not stop the posting that follows, so look at the first
        // failure reported when a test goes wrong here.
        choose(kinds);
        return postChosen();
    }
    // Runs the collector for all ten codes whatever kinds are asked for, then copies just the rows
    // of the wanted kinds into tmpsabtsanadinserted. The rest stay in tmpsabtsanad, which shows
    // that posting takes its documents from the choice and not from the whole list.
    void choose(const QStringList &kinds)
    {
        for (int code : kCodes)
            EXPECT_EQ(darg(code), "");
        QSqlQuery q(mainConnection());
        // The collected rows marked as posted, as the form's save copies them.
        q.prepare("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
                  "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad "
                  "WHERE noesanad = ANY(string_to_array(?, '|'))");
        // The kinds travel as one parameter joined by '|' and are split again in SQL, so a kind's
        // name must not contain that character. The names are compared exactly, including Arabic
        // or Persian forms of the same letter.
        q.addBindValue(kinds.join('|'));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Mode 8 posts what is in tmpsabtsanadinserted at this moment. The function reports a refusal
    // as a row with an error text rather than as an SQL error, so the query itself must succeed
    // even when a test expects a refusal.
    Posted postChosen()
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec("SELECT error, code FROM darg(8, '1402/03/01', '2', 'اتومات', 0, 0, 0)") && q.next())
            << q.lastError().text().toStdString();
        return {q.value(0).toString(), q.value(1).toInt()};
    }
    // Checks the voucher's lines and its header against each other. The test for a sum above zero
    // matters because a voucher without lines would otherwise pass the first check: it has no line
    // lacking an account.
    void expectBalanced(int code)
    {
        // An account left NULL and one set to 0 both count as missing, hence the coalesce.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (coalesce(codk, 0) = 0 OR coalesce(codm, 0) = 0)").arg(code)).toInt(), 0);
        EXPECT_GT(scalar(QStringLiteral("SELECT sum(bed) FROM mo WHERE num = %1").arg(code)).toDouble(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bed) = sum(bes) FROM mo WHERE num = %1").arg(code)).toBool(), true);
        // The header's amount has to equal the debit total of its lines, and an automatic voucher
        // is marked by va 'B' with num still 0.
        EXPECT_EQ(scalar(QStringLiteral("SELECT s.mab = (SELECT sum(bed) FROM mo WHERE num = s.code) AND s.va = 'B' AND s.num = 0 "
                                        "FROM sa s WHERE s.code = %1").arg(code)).toBool(), true);
    }
    // Detail account of the cash box, found in SetUp and compared with cod of the cash line.
    int cashTaf = 0;
    const QStringList all{"فيش نقدي", "كارمزد بانكي", "ساير درآمدها", "چک دريافتي", "حواله دريافتي", "حواله پرداختي",
                          "هزينه", "اقساط دريافتي", "اقساط پرداختي", "حواله حسابداري"};
    // The collecting modes that choose runs. A kind added to the list above also needs its code
    // here, otherwise its documents are not collected and the choice for it stays empty.
    static constexpr int kCodes[] = {37, 34, 31, 11, 22, 25, 42, 93, 96, 19};
};

}

// Posts each kind alone and then all of them in one voucher, so a rule that works only in the
// company of another kind, or is disturbed by one, shows up.
TEST_F(Posting, EveryKindBalancesAloneAndTogether)
{
    // Each entry of stamped is a table name with its condition, pasted after FROM. The last case
    // expects 22 lines: nine kinds with 2 lines each and the two bank fees with 4.
    struct Case { QStringList kinds; QStringList stamped; int lines; };
    const Case cases[] = {
        {{"فيش نقدي"}, {"fishn WHERE code = 1"}, 2},
        {{"كارمزد بانكي"}, {"karmoz WHERE code IN (2, 3)"}, 4},
        {{"ساير درآمدها"}, {"dara WHERE code = 4"}, 2},
        {{"چک دريافتي"}, {"chek WHERE num_ch = 21"}, 2},
        {{"حواله دريافتي"}, {"hav_d WHERE code = 22"}, 2},
        {{"حواله پرداختي"}, {"hav_p WHERE code = 23"}, 2},
        {{"هزينه"}, {"kol WHERE num_kol = 900061"}, 2},
        {{"اقساط دريافتي"}, {"gest WHERE code = 41"}, 2},
        {{"اقساط پرداختي"}, {"gestp WHERE code = 42"}, 2},
        {{"حواله حسابداري"}, {"havale WHERE code = 24"}, 2},
        {all, {"fishn WHERE code = 1", "karmoz WHERE code IN (2, 3)", "dara WHERE code = 4", "chek WHERE num_ch = 21",
               "hav_d WHERE code = 22", "hav_p WHERE code = 23", "kol WHERE num_kol = 900061", "gest WHERE code = 41",
               "gestp WHERE code = 42", "havale WHERE code = 24"}, 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kinds.join(',').toStdString());
        for (const char *t : {"sa", "mo", "sabtasnad", "tmpsabtsanad"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // Posting stamps the voucher's number on its source, and a stamped document is not listed
        // again. Clearing the stamps, along with the vouchers and records above, makes the
        // documents collectable for the next case.
        for (const char *t : {"fishn", "karmoz", "dara", "chek", "hav_d", "hav_p", "kol", "gest", "gestp", "havale"})
            exec(QStringLiteral("UPDATE %1 SET numsanad = NULL").arg(QString::fromLatin1(t)));
        const Posted p = post(c.kinds);
        ASSERT_EQ(p.error, "");
        ASSERT_GT(p.code, 0);
        expectBalanced(p.code);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1").arg(p.code)).toInt(), c.lines);
        // bool_and over no rows gives NULL, which reads as false, so a source row that has
        // disappeared fails the check just as an unstamped one does.
        for (const QString &where : c.stamped)
            EXPECT_EQ(scalar("SELECT bool_and(numsanad = " + QString::number(p.code) + ") FROM " + where).toBool(), true) << where.toStdString();
        // One record is kept per document and each document here makes two lines, so the combined
        // case must leave 11 records for its 22 lines.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sabtasnad WHERE num = %1").arg(p.code)).toInt(),
                  scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1").arg(p.code)).toInt() / 2);
        EXPECT_EQ(scalar("SELECT count(*) FROM tmpsabtsanadinserted").toInt(), 0);
        // The posted rows left the list, and a new collection lists nothing of them.
        exec("DELETE FROM tmpsabtsanad");
        for (int code : kCodes)
            EXPECT_EQ(darg(code), "");
        // Just the kinds of this case are checked, since in the single cases the other nine are
        // still unposted and are rightly listed again.
        for (const QString &k : c.kinds)
            EXPECT_EQ(listed(k), QList<int>{}) << k.toStdString();
    }
    // Descriptions as the rules write them, cash lines on the first cash box's detail.
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bed = 100").toString(), "فيش نقدي واريز نقدي( 1) شماره 55 واريز");
    // These checks read the voucher of the last case, which holds every kind, so that case must
    // stay last. The text is put together from the document's code 1, its number 55, the bank's
    // name and account number (ملت, 77) and its own description.
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bes = 100").toString(), "فيش نقدي واريز به بانك( 1) شماره 55 بانك ملت 77 واريز");
    EXPECT_EQ(scalar("SELECT cod FROM mo WHERE bes = 100").toInt(), cashTaf);
    // The cash line carries the tafcode of the document's cash row as its second detail.
    EXPECT_EQ(scalar("SELECT taf2 FROM mo WHERE bes = 100").toInt(), 9);
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bed = 50").toString(), "پرداخت نقدي - ساير درآمدها (4) خدمت");
    // The date in the text is the cheque's own datch, 1402/04/01, and not the day it was received,
    // 1402/02/05.
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bed = 30").toString(), "چک دريافتي (21) ملي بازار شماره 901 1402/04/01 از : علي رضايي");
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bes = 40").toString(), "حواله دريافتي (22) شماره 7");
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bed = 20").toString(), "دريافت نقدي طبق قسط دريافتي  41 از : علي رضايي");
    EXPECT_EQ(scalar("SELECT taf2 FROM mo WHERE bes = 12").toInt(), 9);
    // Both lines of an accounting transfer carry the same text, so the order in which string_agg
    // meets them does not matter.
    EXPECT_EQ(scalar("SELECT string_agg(sharh, '|') FROM mo WHERE bed = 70 OR bes = 70").toString(), "حواله (24) انتقال|حواله (24) انتقال");
    // The transfer's number and date are joined by an underscore: 8 and 1402/02/07.
    EXPECT_EQ(scalar("SELECT sharh FROM mo WHERE bes = 15").toString(), "حواله پرداختي (23) به علي رضايي شماره حواله 8_1402/02/07");
}

// Takes the refusals one after another, each step changing the choice just enough to get past the
// previous one. The counts at the end cover the whole series, so a write by any of the calls would
// be noticed.
TEST_F(Posting, RefusalsWriteNothing)
{
    // An empty choice.
    EXPECT_EQ(postChosen().error, "هيچ سندي براي ثبت انتخاب نشده است");
    // A sales invoice row with a party but no subsidiary.
    ASSERT_TRUE(insertRow(mainConnection(), "tmpsabtsanadinserted", {{"r", 1}, {"codeshakhs", 5}, {"numsanad", 9}, {"noesanad", "فاکتور فروش"}}));
    // The row names person 5 but neither codemo nor codemoe. Setting codemo below gets past this
    // refusal and lets the kind itself be refused.
    EXPECT_EQ(postChosen().error, "کاربر گرامي لطفا کد حساب کل و معين اسناد را کامل نماييد");
    // A kind whose rules are not built yet (a trade module's).
    exec("UPDATE tmpsabtsanadinserted SET codemo = 4, noesanad = 'بيمه'");
    EXPECT_EQ(postChosen().error, "ثبت اتومات اسناد از نوع بيمه در اين نسخه امکان پذير نيست");
    // Incomplete roles.
    exec("DELETE FROM tmpsabtsanadinserted");
    // The rows have to be collected before the role is deleted, because the collector refuses
    // incomplete roles as well and the choice would then be empty.
    choose(all);
    exec("DELETE FROM coding_bazagani WHERE type = 44");
    EXPECT_EQ(postChosen().error, "کاربر گرامي لطفا تعاريف کدينگ را کامل نماييد");
    EXPECT_EQ(scalar("SELECT count(*) FROM sa").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM mo").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM sabtasnad").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM fishn WHERE numsanad IS NOT NULL").toInt(), 0);
}

// Posts a deposit, then puts the same document into the choice by hand, which the collector would
// no longer do. The stamp on the source has to stop the second voucher.
TEST_F(Posting, ADocumentPostedMeanwhileRefusesTheSecondCall)
{
    ASSERT_TRUE(post({"فيش نقدي"}).error.isEmpty());
    const int vouchers = scalar("SELECT count(*) FROM sa").toInt();
    // The same document chosen again (another workstation's stale choice).
    ASSERT_TRUE(insertRow(mainConnection(), "tmpsabtsanadinserted", {{"r", 99}, {"codeshakhs", 3}, {"numsanad", 1}, {"noesanad", "فيش نقدي"},
                                                                      {"mablagh", "100"}, {"date1", "1402/02/01"}}));
    // The choice holds nothing but the stale document, numsanad 1, which the first call has
    // already stamped. The call must refuse, return code 0 and leave the number of vouchers
    // unchanged.
    const Posted again = postChosen();
    EXPECT_EQ(again.error, "اسناد انتخاب شده در اين فاصله در سند ديگري ثبت شده اند");
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM sa").toInt(), vouchers);
    EXPECT_EQ(scalar("SELECT count(*) FROM tmpsabtsanadinserted").toInt(), 1);   // the choice is kept
}

// An income type without a subsidiary account is no refusal: the call succeeds and keeps the
// voucher with one line instead of two. expectBalanced would fail on such a voucher, so the line
// count and the header's amount are checked directly.
TEST_F(Posting, AMissingIncomeAccountKeepsAnUnbalancedVoucher)
{
    exec("UPDATE dara SET hasel = 32");
    const Posted p = post({"ساير درآمدها"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1").arg(p.code)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT mab FROM sa WHERE code = %1").arg(p.code)).toString(), "50.0000");
}

// The lock belongs to the second connection's session and is held while this one posts. Collecting
// is still expected to work meanwhile; posting is what refuses.
TEST_F(Posting, AnotherUsersAutomaticVoucherRefusesPosting)
{
    QSqlDatabase other = db_.connect("second");
    // The second half of the lock's key is the current schema, so the other connection needs the
    // same search path, or it would lock a different company and hinder nobody.
    ASSERT_TRUE(QSqlQuery(other).exec("SET search_path TO hesab1, public"));
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("SELECT pg_advisory_lock(hashtext('sanadauto'), hashtext(current_schema()))"));
    EXPECT_EQ(post({"فيش نقدي"}).error, "سند حسابداری اتومات در حال حاضر توسط کاربر دیگری در حال انجام است");
    EXPECT_EQ(scalar("SELECT count(*) FROM sa").toInt(), 0);
}

namespace {

// Drives the form's save commands instead of the bare function. It keeps the accounts, bank and
// person of Posting but starts without deposits, fees, income or cash rows, so each test knows
// exactly what its form will collect.
class Saving : public Posting {
protected:
    void SetUp() override
    {
        Posting::SetUp();
        exec("DELETE FROM karmoz");
        exec("DELETE FROM dara");
        exec("DELETE FROM fishn");
        exec("DELETE FROM kol");
    }
    // Writes a deposit and its cash row, linked by n_sanad, with the code serving as the number
    // too. A failed assertion here leaves this helper only, not the test that called it.
    void deposit(int code, const QString &date)
    {
        ASSERT_TRUE(insertRow(mainConnection(), "fishn", {{"code", code}, {"num", code}, {"codbank", 3}, {"mab", "10"}, {"date1", date}, {"sharh", "و"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .bes = "10", .va = "i", .n_sanad = code, .date1 = date}));
    }
    // The form with the cash deposits (and bank fees) collected.
    void collect(Tsanadauto &form)
    {
        form.FormCreate();
        // The voucher date is later than the documents' dates, so a voucher dated 1402/06/15 shows
        // that the form's date was used and not a document's.
        form.MaskEdit3 = "1402/06/15";
        form.Edit2 = "شرح";
        for (const char *b : {"fish", "karmozd", "sayerdar"})
            form.setBox(b, true);
        ASSERT_TRUE(form.SpeedButton1Click());
    }
    // Each voucher as "date|attachments|description" in the order of their numbers, which lets a
    // test compare a whole batch with one list.
    QStringList vouchers()
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec("SELECT date1 || '|' || barg || '|' || sharh FROM sa ORDER BY code"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

}

// The first six solar months have 31 days and the next five 30. The twelfth has 29, or 30 in a
// leap year: 1399 and 1403 are leap years, 1400 and 1402 are not. A month number outside the year
// gives an empty name.
TEST_F(Saving, MonthEndsAndMonthNames)
{
    struct Case { const char *date, *last; };
    for (const Case &c : {Case{"1399/12/10", "1399/12/30"}, Case{"1400/12/05", "1400/12/29"}, Case{"1402/01/09", "1402/01/31"},
                          Case{"1402/07/01", "1402/07/30"}, Case{"1403/12/01", "1403/12/30"}, Case{"1402/12/01", "1402/12/29"}})
        EXPECT_EQ(Tsanadauto::LastDayOfSolarMonth(c.date), c.last) << c.date;
    EXPECT_EQ(Tsanadauto::SolarMonthName(1), "فروردين");
    EXPECT_EQ(Tsanadauto::SolarMonthName(12), "اسفند");
    EXPECT_EQ(Tsanadauto::SolarMonthName(13), "");
}

TEST_F(Saving, PerDayPerMonthAndPerTitle)
{
    struct Case {
        const char *name;
        // The save command under test, as a pointer to a member, so the three commands share one
        // loop.
        bool (Tsanadauto::*run)();
        QList<std::pair<int, QString>> deposits;
        bool withFee;
        QStringList expected;   // date|attachments|description of each voucher
    };
    // By day, the two deposits of 1402/02/01 share a voucher with 2 attachments and the other
    // dates get one each. By month, the year counts too: 1399/12 and 1400/12 stay apart although
    // both are named اسفند, and each voucher is dated on its month's last day. By title, the
    // vouchers take the form's date.
    const Case cases[] = {
        {"day", &Tsanadauto::btnSaveWithDayClick, {{1, "1402/02/01"}, {2, "1402/02/01"}, {3, "1402/02/05"}, {4, "1402/03/09"}}, false,
         {"1402/02/01|2|سند حسابداری اتومات مورخ 1402/02/01 - شرح", "1402/02/05|1|سند حسابداری اتومات مورخ 1402/02/05 - شرح",
          "1402/03/09|1|سند حسابداری اتومات مورخ 1402/03/09 - شرح"}},
        // A row whose date is not a valid solar date takes the voucher date.
        {"invalid day", &Tsanadauto::btnSaveWithDayClick, {{1, "1402/13/01"}}, false,
         {"1402/06/15|1|سند حسابداری اتومات مورخ 1402/06/15 - شرح"}},
        {"month", &Tsanadauto::BtnSavelWithMonthClick, {{1, "1399/12/10"}, {2, "1400/12/05"}, {3, "1400/12/07"}}, false,
         {"1399/12/30|1|سند حسابداری اتومات اسفند ماه- شرح", "1400/12/29|2|سند حسابداری اتومات اسفند ماه- شرح"}},
        {"title", &Tsanadauto::btnSaveWithTypeClick, {{1, "1402/02/01"}}, true,
         {"1402/06/15|1|سند حسابداری اتومات فيش نقدي - شرح", "1402/06/15|1|سند حسابداری اتومات كارمزد بانكي - شرح"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The documents go along with the vouchers, since the cases use the same codes again.
        for (const char *t : {"sa", "mo", "sabtasnad", "tmpsabtsanad", "fishn", "karmoz", "kol"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        for (const auto &[code, date] : c.deposits)
            deposit(code, date);
        if (c.withFee)
            ASSERT_TRUE(insertRow(mainConnection(), "karmoz", {{"code", 2}, {"codbank", 3}, {"mab", "5"}, {"date1", "1402/02/02"}, {"sharh", "ب"}}));
        Tsanadauto form;
        collect(form);
        // The answers must be in place before the command runs, because it reports through a
        // message box. The single text expected below also shows that a batch gives one message in
        // total, not one per voucher.
        MessageAnswers answers({1});
        ASSERT_TRUE((form.*c.run)());
        QStringList got = vouchers();
        // The order in which the titles are posted is not part of the check, so the result is
        // sorted; the expected list must therefore be written in sorted order.
        if (c.withFee)
            got.sort();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("تعداد   %1 سند حسابداری  باموفقيت ثبت گرديد")
                                                                          .arg(c.expected.size()))});
        for (int code : form.madeVouchers)
            expectBalanced(code);
        // A successful save empties both the list and the description, so another save on the same
        // form has to collect and fill in the description again.
        EXPECT_EQ(listedRows(), 0);
        EXPECT_TRUE(form.Edit2.isEmpty());
    }
}

// Follows one form through several saves, each step starting from what the last one left: the
// documents already posted, the cleared description and the rows still listed.
TEST_F(Saving, OneVoucherReportsItsOutcome)
{
    deposit(1, "1402/02/01");
    ASSERT_TRUE(insertRow(mainConnection(), "dara", {{"code", 4}, {"hasel", 32}, {"mab", "50"}, {"date1", "1402/02/04"}, {"sharh", "خدمت"},
                                                     {"va", 0}, {"type", "a"}}));
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "50", .va = "e", .n_sanad = 4, .date1 = "1402/02/04"}));
    Tsanadauto form;
    collect(form);
    // The income document has no income account: the voucher is kept and reported.
    {
        MessageAnswers answers({1});
        // The command returns true although the voucher does not balance, because it was saved;
        // the message is what tells the user that something is wrong.
        ASSERT_TRUE(form.BitBtn1Click());
        ASSERT_EQ(form.madeVouchers.size(), 1);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       QStringLiteral("ثبت سند اتومات به شماره %1 با خطا مواجه شد !").arg(form.madeVouchers.first()))});
    }
    // A single voucher takes the form's date and the bare description, without the added title of
    // the batch commands. The 2 attachments are the deposit and the income document.
    EXPECT_EQ(vouchers(), QStringList{"1402/06/15|2|شرح"});

    // A balanced one.
    deposit(2, "1402/02/02");
    form.Edit2 = "دوم";
    ASSERT_TRUE(form.SpeedButton1Click());
    {
        MessageAnswers answers({1});
        ASSERT_TRUE(form.BitBtn1Click());
        // The first entry has to be the new voucher's number, so the list of made vouchers must
        // start afresh with each save.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       QStringLiteral("اين اسناد در سند حسابداري شماره %1  باموفقيت ثبت گرديد").arg(form.madeVouchers.first()))});
    }

    // "خير" to an empty description posts nothing and puts the focus into it.
    deposit(3, "1402/02/03");
    ASSERT_TRUE(form.SpeedButton1Click());
    form.Edit2.clear();
    {
        // The second answer is the "no" to the question about the empty description.
        MessageAnswers answers({2});
        EXPECT_FALSE(form.BitBtn1Click());
    }
    EXPECT_EQ(form.focus, Tsanadauto::Focus::Description);
    EXPECT_EQ(listedRows(), 1);

    // A refusal leaves the command enabled and the list as it was: an invoice without accounts.
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 8}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "10"}}));
    form.setBox("Chfroosh", true);
    // The list now holds the deposit left from the previous step and the invoice. The invoice
    // alone causes the refusal, yet the deposit is not posted either, as the two rows counted
    // below show.
    ASSERT_TRUE(form.SpeedButton1Click());
    form.Edit2 = "x";
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(form.BitBtn1Click());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي لطفا کد حساب کل و معين اسناد را کامل نماييد")});
    }
    EXPECT_TRUE(form.savingEnabled);
    EXPECT_EQ(listedRows(), 2);

    // F5 removes the marked rows, F8 the rest; an empty list refuses saving.
    form.ChAllRowselectClick(false);
    // Rows are marked by their r value, not by their position in the list. Removing this one takes
    // the count from 2 to 1.
    form.markedRows = {scalar("SELECT min(r) FROM tmpsabtsanad").toInt()};
    form.SpeedButton2Click();
    EXPECT_EQ(form.NumEdit1, 1);
    form.SpeedButton6Click();
    EXPECT_EQ(form.NumEdit1, 0);
    MessageAnswers answers({1});
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سندي تنظيم نشده است")});
}
