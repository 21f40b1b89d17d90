// A new fiscal year from the register: the carry boxes and their rules, the run over a small
// company with one document of each kind (every opening checked), a failure in its last step
// leaving nothing, and the refresh of the openings.
#include "CompaniesFixture.h"
#include "companies/NewYear.h"
#include "companies/Update_FRM.h"
#include "core/db/SqlRun.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "core/db/Globals.h"
#include "schema/CompanySchemas.h"
#include "support/MessageAnswers.h"

#include <gtest/gtest.h>

using namespace kdtest;
using NewYear::Box;

namespace {

// Button numbers handed to MessageAnswers, in the order the messages appear. A plain notice takes
// the first button too, so the pair yes, no after a save means the success notice acknowledged and
// the activation declined.
constexpr int kYesAnswer = 1, kNoAnswer = 2;
// Start date that the tests of this file give the new year. Openings written by the run are
// expected on exactly this day, so changing it means changing the literal dates in the
// expectations as well.
const QString kStart = QStringLiteral("1404/01/01");

// The company of the old year: a person owing 500, goods with 8 in stock at 100, goods with two
// serials in stock, a bank with 7,000 and one overdrawn by 2,500, 1,000 in the main cash box and
// a box 100 short, cheques received in hand, at a bank and collected, an issued cheque, open and
// paid instalments, cheques on trust, an open and an invoiced order, consignment goods, a unit
// of measure, an expense code and an invoice levy.
void oldYear(const std::function<void(const QString &)> &exec)
{
    // The table names are bare, so the rows land in hesab1 through the search path the fixture
    // sets. The figures are chosen so that netting shows: goods 801 are 10 in and 2 out, the box
    // with tafcode 5 is 300 in and 400 out, giving -100, person 701 still has 3 of 5 consigned
    // pieces while person 702 has returned 5 of 5. Every expense code is set to 999 so that its
    // reset to 0 in the new year can be seen.
    for (const char *sql : {
             "INSERT INTO name_mo (code, name) VALUES (701, 'بدهكار'), (702, 'امانت دهنده')",
             "INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
             "(701, 'm', 'f', 1, 1, '1403/02/01', 'فاکتور', 500, 0)",
             "SELECT spname_mo_update()",
             "INSERT INTO anbar (code, name) OVERRIDING SYSTEM VALUE VALUES (1, 'مرکزي')",
             "INSERT INTO kala (code, name, joz, ser) VALUES (801, 'پيچ', 0, 0), (802, 'گوشي', 0, 1)",
             "INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, geyv, mabv, megs, radifkardex) VALUES "
             "('v', 91, 801, 1, '1403/02/01', 10, 100, 1000, 0, 1), ('s', 93, 801, 1, '1403/03/01', 0, 0, 0, 2, 1)",
             "INSERT INTO serial_detail (codk, ser, status, sharh, anbarcode) VALUES "
             "(802, 'S1', 1, 'آبي', 1), (802, 'S2', 1, '', 1), (802, 'S3', 0, 'فروخته', 1)",
             "INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (0, 'صندوق', 0, 0), (601, 'ملت', 0, 0), "
             "(602, 'سپه', 0, 0)",
             "INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode) VALUES "
             "(601, 'd', 'v', 5, 0, '1403/04/01', 'واريز', 7000, 0, 0), (602, 'd', 'p', 6, 0, '1403/04/01', 'برداشت', 0, 2500, 0), "
             "(0, 's', 'v', 7, 0, '1403/04/01', 'دريافت', 1000, 0, 0), (0, 's', 'v', 8, 0, '1403/04/02', 'دريافت', 300, 0, 5), "
             "(0, 's', 'p', 9, 0, '1403/04/03', 'پرداخت', 0, 400, 5)",
             "INSERT INTO sandogh (code, cod, sharh, mog_f, tafcode) OVERRIDING SYSTEM VALUE VALUES (1, 1, 'صندوق فروشگاه', 0, 5)",
             "INSERT INTO chek (datch, num_chek, mab, code_p, pas, date_d, karg, sharh) VALUES "
             "('1404/02/01', '111', 1000, 701, 'm', '1403/11/01', 0, 'نزد صندوق'), "
             "('1404/03/01', '222', 2000, 701, 'v', '1403/11/02', 601, 'در بانک'), "
             "('1403/09/01', '333', 500, 701, 'p', '1403/08/01', 0, 'وصول شده')",
             "INSERT INTO chek_p (date1, codbank, nchek, mab, codname, noa, pas, date2, sharh) VALUES "
             "('1404/01/20', 601, '5001', 700, 701, 'd', 'd', '1403/12/01', 'اجاره')",
             "INSERT INTO gest (date1, codp, sharh, mab, va) VALUES ('1404/02/01', 701, 'قسط', 300, '1'), "
             "('1403/02/01', 701, 'دريافت شده', 999, '2')",
             "INSERT INTO chek_aman (num_ch, mab, codp, va) VALUES ('9', 50, 701, '1'), ('10', 60, 701, '2')",
             "INSERT INTO kalaorder (codlp, codnlp, datelp, mablp) VALUES (901, 701, '1403/10/01', 300), (902, 701, '1403/10/02', 100)",
             "INSERT INTO kalaorderdetail (codlp_, codekala, meg, gey) VALUES (901, 801, 3, 100), (902, 801, 1, 100)",
             "INSERT INTO facto (numfact, codekala, meg, ordercode) VALUES (40, 801, 1, 902)",
             "INSERT INTO am (date1, codk, codn, sharh, meg, va, codeanbar) VALUES "
             "('1403/05/01', 801, 701, 'دريافت', 5, 1, 1), ('1403/06/01', 801, 701, 'برگشت', 2, 0, 1), "
             "('1403/05/01', 801, 702, 'دريافت', 5, 1, 1), ('1403/06/01', 801, 702, 'برگشت', 5, 0, 1)",
             "INSERT INTO vahed (code, name) VALUES (3, 'کارتن')",
             "UPDATE hazen SET mab = 999",
             "INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, bag) VALUES "
             "(4, 'x', 'خ', 0, 0, '1403/01/01', 'ماليات', 0, 0, 9)",
         })
        exec(QString::fromUtf8(sql));
}

// Fixture for a run started from company 1. It points bare table names at the old year and swaps
// the program's restart for a counter, so a finished run can be observed without restarting the
// test process.
class NewYearTest : public CompaniesTest {
protected:
    void SetUp() override
    {
        CompaniesTest::SetUp();
        // The last argument, false, makes the setting hold for the session and not just the
        // current transaction. Later checks compare with this same text to show that a run put the
        // path back.
        exec("SELECT set_config('search_path', 'hesab1, public', false)");
        savedRestart_ = Tforosh1::restartProgram;
        // restartProgram is a static shared by all Tforosh1 objects, and the lambda holds this
        // fixture's address. It may therefore not outlive the fixture.
        Tforosh1::restartProgram = [this] { ++restarts; };
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so that no later code can call a lambda that
        // points to a destroyed fixture.
        Tforosh1::restartProgram = savedRestart_;
        CompaniesTest::TearDown();
    }
    // F6 on company 1, the editor filled for 1404.
    void startNewYear(Tforosh1 &c)
    {
        // FormShow comes first because the rows read further down, and the current company the new
        // year is made from, come from the loaded register.
        c.FormShow();
        MessageAnswers answers({kYesAnswer});
        // A failed ASSERT only returns from this helper, not from the test that called it, so a
        // test may continue with an editor that never opened and fail again further on.
        ASSERT_TRUE(c.newFiscalYear());
        EXPECT_EQ(answers.texts(), QStringList{shown("کاربر گرامي عمليات انتقال حساب ها از کد 1 شرکت شرکت 1 سال مالي " + c.rows()[0].sal
                                                     + " انجام مي شود . آيا از انجام عمليات مطمئن هستيد ؟ ")});
        // The fields are written straight into the editor's record, as if typed. This also
        // replaces the dates the editor opened with, so the expected openings can be fixed texts.
        c.editor.sharh = QStringLiteral("سال 1404");
        c.editor.sal = QStringLiteral("1404");
        c.editor.startdate = kStart;
        c.editor.enddate = QStringLiteral("1404/12/29");
    }
    // Reads one text value. The queries fold several rows into one string with string_agg, which
    // gives NULL over no rows, and that arrives here as an empty string; a missing row therefore
    // shows as a difference and not as an error.
    QString rows(const QString &sql) const { return scalar(sql).toString(); }

    // Calls of the replaced restart: 1 after a save that succeeded, 0 after one that failed.
    int restarts = 0;

private:
    std::function<void()> savedRestart_;
};

// Pure rules without a database, hence TEST and not the fixture. Each case clicks a sequence of
// boxes on a fresh panel and then checks the boxes it names; boxes not named are not checked, so a
// new dependency has to be added to a case to be covered.
TEST(NewYearChoices, TheBoxRulesAsOneTable)
{
    const std::vector<Box> coding{Box::Coding, Box::AccountGroups, Box::GeneralAccounts, Box::SubsidiaryAccounts,
                                  Box::DetailGroups, Box::Detail1, Box::Detail2, Box::Links};
    // Ticked and locked are independent: a box can be ticked by a rule yet free to be unticked, as
    // the persons are after their groups, or ticked and locked, as the coding is after the banks.
    struct Expect { Box box; bool ticked; bool locked; };
    // The clicks run in the order given, each with the state the user asks for. The order matters,
    // since a click on a box that an earlier click locked has no effect.
    struct Case {
        const char *name;
        std::vector<std::pair<Box, bool>> clicks;
        std::vector<Expect> expect;
    };
    // Unticking a master does not always undo the whole of what it ticked. After received cheques
    // go on and off, the persons are unticked and free, while the banks stay ticked but are free
    // again; the second click releases the locks and clears just part of the dependents.
    const Case cases[] = {
        {"a fresh panel: the coding's dependents wait for it", {},
         {{Box::Coding, false, false}, {Box::Links, false, true}, {Box::TrustReceived, false, true}, {Box::Banks, false, false}}},
        {"banks tick and lock the coding and its seven", {{Box::Banks, true}},
         {{Box::Coding, true, true}, {Box::AccountGroups, true, true}, {Box::Links, true, true}, {Box::Detail2, true, true}}},
        {"banks unticked again free and untick them", {{Box::Banks, true}, {Box::Banks, false}},
         {{Box::Coding, false, false}, {Box::GeneralAccounts, false, true}}},
        {"income codes apply the rule without being one of it", {{Box::IncomeCodes, true}}, {{Box::Coding, false, false}}},
        {"the coding ticks its seven and frees them", {{Box::Coding, true}},
         {{Box::Detail1, true, false}, {Box::Links, true, false}, {Box::Coding, true, false}}},
        {"the coding unticked locks its seven", {{Box::Coding, true}, {Box::Coding, false}}, {{Box::Detail1, false, true}}},
        {"person groups: persons follow, free while ticked", {{Box::PersonGroups, true}},
         {{Box::Persons, true, false}, {Box::Coding, true, true}}},
        {"person groups unticked: persons unticked and locked", {{Box::PersonGroups, true}, {Box::PersonGroups, false}},
         {{Box::Persons, false, true}, {Box::Coding, false, false}}},
        {"goods: groups follow, units and warehouses locked", {{Box::Goods, true}},
         {{Box::GoodsGroups, true, false}, {Box::Units, true, true}, {Box::Warehouses, true, true}}},
        {"formulas lock goods, their groups, persons and warehouses", {{Box::Formulas, true}},
         {{Box::Goods, true, true}, {Box::GoodsGroups, true, true}, {Box::Persons, true, true}, {Box::Warehouses, true, true},
          {Box::Coding, true, true}}},
        {"issued cheques lock banks, cash boxes and expense codes", {{Box::IssuedCheques, true}},
         {{Box::Banks, true, true}, {Box::CashBoxes, true, true}, {Box::ExpenseCodes, true, true}, {Box::PersonGroups, true, true}}},
        {"received cheques unticked free the persons again", {{Box::ReceivedCheques, true}, {Box::ReceivedCheques, false}},
         {{Box::Persons, false, false}, {Box::Banks, true, false}}},
        {"follow-ups lock users and their groups", {{Box::FollowUps, true}},
         {{Box::Users, true, true}, {Box::FollowUpGroups, true, true}, {Box::Persons, true, true}}},
        {"cheques on trust free their two", {{Box::Trust, true}}, {{Box::TrustReceived, true, false}, {Box::TrustPaid, true, false}}},
        {"a locked box does not take a click", {{Box::Banks, true}, {Box::Coding, false}}, {{Box::Coding, true, true}}},
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure, which otherwise shows just the box's number.
        SCOPED_TRACE(c.name);
        // A new object for each case, so ticks and locks cannot leak from one row of the table
        // into the next.
        NewYear::Choices choices;
        for (const auto &[box, on] : c.clicks)
            choices.click(box, on);
        for (const Expect &e : c.expect) {
            EXPECT_EQ(choices.ticked(e.box), e.ticked) << int(e.box);
            EXPECT_EQ(choices.locked(e.box), e.locked) << int(e.box);
        }
    }
    // What the run carries: everything unless the panel was confirmed; then the ticked boxes, and
    // the cheques on trust only while their master leaves them free.
    NewYear::Choices choices;
    // No box is ticked yet, but a fresh object has its everything flag set, and that flag outranks
    // the boxes. The balance of each list likewise starts as wanted.
    EXPECT_TRUE(choices.carries(Box::InvoiceSeries));
    EXPECT_TRUE(choices.withBalance(Box::Goods));
    // From here the boxes decide. Invoice series, never clicked, stops being carried at once,
    // while the paid cheques on trust are carried because the click on their master ticked them.
    choices.everything = false;
    choices.click(Box::Trust, true);
    choices.setBalance(Box::Goods, false);
    EXPECT_FALSE(choices.carries(Box::InvoiceSeries));
    EXPECT_TRUE(choices.carries(Box::TrustPaid));
    EXPECT_FALSE(choices.withBalance(Box::Goods));
    // Unticking the master must withdraw its two dependents as well; otherwise the run would carry
    // cheques on trust that the panel shows as locked out.
    choices.click(Box::Trust, false);
    EXPECT_FALSE(choices.carries(Box::TrustPaid));
}

// One save over the whole old year, after which each opening is read back. The queries name hesab2
// explicitly because the search path still points to the old year, and a bare name would silently
// read the source rows.
TEST_F(NewYearTest, TheRunCarriesEveryOpeningIntoTheNewCompanyInOneTransaction)
{
    // oldYear is a free function and cannot reach the fixture's exec, so it gets it through a
    // lambda.
    oldYear([this](const QString &sql) { exec(sql); });
    Tforosh1 c;
    startNewYear(c);
    EXPECT_EQ(c.editorTitle(), "سال مالي جديد");
    {
        // Two messages and no more: the success notice and the question whether to activate the
        // new company. Declining is what leaves the act column at 0 in the register row checked
        // below.
        MessageAnswers answers({kYesAnswer, kNoAnswer});
        ASSERT_TRUE(c.saveEditor());
        EXPECT_EQ(answers.texts(), (QStringList{shown("عمليات با موفقيت انجام شد"), shown("شرکت جدید فعال شود؟")}));
    }
    // The restart happens once even though the new company was not activated.
    EXPECT_EQ(restarts, 1);
    // temp02 holds the code of the company this one was made from, here 1. The refresh later finds
    // its source schema through it.
    EXPECT_EQ(rows("SELECT concat_ws('|', sharh, temp02, act) FROM hesab1.fo WHERE code = 2"), "سال 1404|1|0");
    EXPECT_EQ(rows("SELECT current_setting('search_path')"), "hesab1, public");

    // Persons and their opening.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, bed::int, bes::int, date1), ' ') FROM hesab2.kol WHERE noa = 'm'"),
              "701:500:0:1404/01/01");
    // Goods: 8 at 100 in warehouse 1, its ledger opening of 800; the two serials in stock.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codekala, codanbar, megv, round(geyv)), ' ') FROM hesab2.kardex_an WHERE va = 'v'"),
              "801:1:8:100");
    // The ledger amount is quantity times price, 8 x 100 = 800, and must agree with the stock row
    // above it.
    EXPECT_EQ(rows("SELECT string_agg(codkol || ':' || bed::int, ' ') FROM hesab2.kol WHERE noa = 'k'"), "801:800");
    // S3 has status 0 in the old year and must not appear. The two carried serials get the opening
    // mark in va_detail.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codk, ser, status, anbarcode, btrim(va_detail)), ' ' ORDER BY ser) FROM hesab2.serial_detail"),
              "802:S1:1:1:a 802:S2:1:1:a");
    // The two serials of goods 802 share a single heading, numbered with the goods' own code and
    // dated at the new start.
    EXPECT_EQ(rows("SELECT concat_ws(':', datec, numfact, va_fact) FROM hesab2.serial_master"), "1404/01/01:802:a");
    // One event per carried serial, reached through the heading, so a missing link between the
    // tables would lower the count.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.serial_event e JOIN hesab2.serial_master m ON m.id = e.idmaster").toInt(), 2);
    // Banks: 7,000 opened, the overdrawn one at 0; the counter line balances the openings.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || mog_f::int, ' ' ORDER BY code) FROM hesab2.bank"), "0:1000 601:7000 602:0");
    // The overdrawn bank 602 opens at 0 and gets no ledger row, so the counter line on account -3
    // is 7000 and not 4500. The sum of the openings must equal this counter line or the new ledger
    // starts unbalanced.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, noa, bed::int, bes::int), ' ' ORDER BY codkol DESC) FROM hesab2.kol "
                   "WHERE va = 'a' AND noa IN ('d', 'c')"),
              "601:d:7000:0 -3:c:0:7000");
    // Cash: the main box 1,000; the short box at its deficit with a zero entry.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, mog_f::int, tafcode), ' ' ORDER BY code) FROM hesab2.sandogh"),
              "0:1000:0 1:-100:5");
    // The two tables differ on purpose for the short box: its balance reads -100 in sandogh, while
    // its ledger entry has a debit of 0.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', tafcode, bed::int, sharh), ' ' ORDER BY tafcode) FROM hesab2.kol WHERE noa = 's'"),
              "0:1000:حساب اول دوره صندوق 5:0:حساب اول دوره صندوق");
    // Received cheques in hand and at a bank into the cheque model, as opening cheques whose first
    // receipt is dated the new year's start; the collected one stays.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', checknumber, mabcheck::int, statusinitialcheck, statuscurrentcheck, isavaldoreh, "
                   "getdate, duedate), ' ' ORDER BY checknumber) FROM hesab2.checkque_daryafti"),
              "111:1000:0:0:1:1403/11/01:1404/02/01 222:2000:1:1:1:1403/11/02:1404/03/01");
    // The first receipt tells where the cheque is: type 0 without a bank for the one in hand, type
    // 11 with bank 601 for the one at the bank. The inner joins also prove that each cheque has
    // its action and receipt.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', r.dateresid, r.typeresid, coalesce(r.idbank, 0)), ' ' ORDER BY c.checknumber) "
                   "FROM hesab2.checkque_daryafti c JOIN hesab2.checkque_daryafti_action a ON a.idcheck = c.idcheck "
                   "JOIN hesab2.checkque_daryafti_resid r ON r.idresid = a.idresid"),
              "1404/01/01:0:0 1404/01/01:11:601");
    // With the new cheque model the old table stays empty; a row here would mean that a cheque had
    // been carried twice.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.chek").toInt(), 0);
    // The issued cheque into the cheque model of the new year.
    EXPECT_EQ(rows("SELECT concat_ws(':', checknumber, mabcheck::int, idbank, coderecipientperson, isavaldoreh) FROM hesab2.checkque_pardakhti"),
              "5001:700:601:701:1");
    // Open instalments and cheques on trust; the open order re-dated with its line; the consignment pair still open.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', date1, codp, mab::int, va), ' ') FROM hesab2.gest"), "1404/02/01:701:300:1");
    // Cheque 9 has va 1 and is carried; cheque 10 has va 2 and stays behind.
    EXPECT_EQ(rows("SELECT string_agg(num_ch || ':' || mab::int, ' ') FROM hesab2.chek_aman"), "9:50");
    // Order 902 is missing because an invoice line of the old year refers to it through ordercode.
    EXPECT_EQ(rows("SELECT string_agg(codlp || ':' || datelp, ' ') FROM hesab2.kalaorder"), "901:1404/01/01");
    EXPECT_EQ(rows("SELECT string_agg(codlp_ || ':' || meg, ' ') FROM hesab2.kalaorderdetail"), "901:3");
    // Both movements of person 701 are carried as they were, 5 in and 2 back, and not netted to 3.
    // The 5 and 5 of person 702 cancel out, so neither is carried.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codn, meg, va), ' ' ORDER BY va DESC) FROM hesab2.am"), "701:5:1 701:2:0");
    // The consignment codes are given by the database, so the expected text is built from the am
    // rows instead of being written out. A receipt of 5 gives a stock row of kind 1 with 5 in and
    // 0 out, a return of 2 one of kind 2 with 0 in and 2 out, each naming its consignment code in
    // the text.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', k.va, k.megv, k.megs, k.date1, k.sharh), ' ' ORDER BY k.va) FROM hesab2.kardex_an k "
                   "JOIN hesab2.am a ON a.code = k.numfk WHERE k.va IN ('1', '2')"),
              rows("SELECT string_agg(concat_ws(':', CASE WHEN va = 1 THEN '1:5:0' ELSE '2:0:2' END, '1404/01/01', "
                   "'اول دوره اماني (' || code || ')' || sharh), ' ' ORDER BY va DESC) FROM hesab2.am"));
    // The table list: the unit, the expense code at 0, the invoice levy.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || name, ' ') FROM hesab2.vahed"), "3:کارتن");
    // The old year has 999 on all its expense codes, so any amount left here was copied without
    // being reset.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.hazen WHERE coalesce(mab, 0) <> 0").toInt(), 0);
    EXPECT_EQ(rows("SELECT concat_ws(':', codkol, va, bag::int, sharh) FROM hesab2.kol WHERE va = 'خ'"), "4:خ:9:ماليات");
    // The settings brought the old year's version: the next opening upgrades the new schema.
    EXPECT_EQ(rows("SELECT name FROM hesab2.setting WHERE code = 54"), "14000101");
    // The old year keeps its own rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.kol WHERE va = 'a'").toInt(), 0);
}

// Every table of the list that the program's schema has is copied whole when its filter is empty.
TEST_F(NewYearTest, TheTableListCopiesEveryTableTheSchemaHas)
{
    QSqlDatabase db = mainConnection();
    // Only the schema is created, without a run, so that InsertTBL is tested alone and each table
    // holds just what creation put into it.
    ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
    NewYear::Context context{.source = "hesab1", .target = "hesab2", .start = kStart};
    // Counts the tables that were really compared. Without it the test would also pass if the loop
    // skipped every one.
    int copied = 0;
    for (const NewYear::CopiedTable &t : NewYear::tableList()) {
        const QString table = QString::fromLatin1(t.table);
        SCOPED_TRACE(t.table);
        QString error;
        // True is also the answer for a table the new schema does not have, which is why the
        // existence is asked separately below.
        ASSERT_TRUE(NewYear::InsertTBL(db, context, table, QString::fromUtf8(t.filter), t.keep, QString::fromUtf8(t.values),
                                       QString::fromLatin1(t.columns), t.append, &error))
            << error.toStdString();
        // to_regclass gives NULL for an unknown name instead of raising an error. A table with a
        // filter may copy fewer rows and an appended one may end up with more, so the equal counts
        // are asked of the remaining tables alone.
        if (!scalar(QStringLiteral("SELECT to_regclass('hesab2.%1') IS NOT NULL").arg(table)).toBool() || *t.filter || t.append)
            continue;
        ++copied;
        // Equal counts also show that rows placed by the schema's creation were replaced and not
        // added to.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM hesab2.%1").arg(table)).toInt(),
                  scalar(QStringLiteral("SELECT count(*) FROM hesab1.%1").arg(table)).toInt());
    }
    EXPECT_GT(copied, 40);
    // A table the new schema lacks is passed over; one the old schema lacks is emptied by the filter.
    exec("CREATE TABLE hesab2.pposh_extra (a int)");
    // A row to lose: without it the emptying checked below could not be told from a table that was
    // empty from the start.
    exec("INSERT INTO hesab2.pposh_extra VALUES (1)");
    QString error;
    EXPECT_TRUE(NewYear::InsertTBL(db, context, "not_a_table", {}, true, "{}", {}, false, &error)) << error.toStdString();
    // hesab1 has no such table, so there is nothing to copy, but the call still succeeds and
    // clears the target.
    EXPECT_TRUE(NewYear::InsertTBL(db, context, "pposh_extra", {}, true, "{}", {}, false, &error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.pposh_extra").toInt(), 0);
    // Names are checked before they reach a statement.
    EXPECT_FALSE(NewYear::InsertTBL(db, context, "vahed; DROP SCHEMA hesab1", {}, true, "{}", {}, false, &error));
    // The schema names are checked as well as the table's. This copy changes just the target to a
    // schema that is no company's.
    NewYear::Context bad = context;
    bad.target = "public";
    EXPECT_FALSE(NewYear::InsertTBL(db, bad, "vahed", {}, true, "{}", {}, false, &error));
}

// The failure is provoked near the end, after the schema, the openings and the register row would
// exist, because that is where an incomplete rollback would show most.
TEST_F(NewYearTest, AFailureInTheLastStepLeavesNoSchemaNoRegisterRowAndTheOldYearUntouched)
{
    oldYear([this](const QString &sql) { exec(sql); });
    // The users' grid layouts cannot go into the new schema's integer column.
    exec("ALTER TABLE tbl_grid_user ALTER COLUMN id_user TYPE text");
    // The column was widened to text in the old year alone. The value x cannot become an integer,
    // so copying this table raises a database error in the middle of the save.
    exec("INSERT INTO tbl_grid_user (id_user, id_grid, id_form, n_grid) VALUES ('x', 1, 1, 'grid')");
    Tforosh1 c;
    startNewYear(c);
    // Bare names again mean hesab1. Row counts and the banks' turnover are taken once before and
    // once after the save, to show that the failed run left no trace in its source.
    const QString before = rows("SELECT concat_ws('|', (SELECT count(*) FROM kol), (SELECT sum(mog_n) FROM bank), "
                                "(SELECT count(*) FROM chek), (SELECT count(*) FROM am))");
    {
        // A single message is expected, the error; the activation question must not follow a
        // failed run.
        MessageAnswers answers({kYesAnswer});
        EXPECT_FALSE(c.saveEditor());
        ASSERT_EQ(answers.texts().size(), 1);
        // Only the first ten characters are compared, as the message goes on with details of the
        // failure. The next check asks that those details name the table.
        EXPECT_TRUE(answers.texts()[0].startsWith(shown("عدم ارتباط با ديتابيس").left(10))) << answers.texts()[0].toStdString();
        EXPECT_TRUE(answers.texts()[0].contains("tbl_grid_user"));
    }
    EXPECT_EQ(restarts, 0);
    // The editor stays open with what was entered, so the user can try again.
    EXPECT_TRUE(c.editorOpen());
    // PostgreSQL creates schemas inside the transaction, so rolling back removes hesab2 together
    // with its tables.
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_namespace WHERE nspname = 'hesab2'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo WHERE code <> 1").toInt(), 0);
    EXPECT_EQ(rows("SELECT concat_ws('|', (SELECT count(*) FROM kol), (SELECT sum(mog_n) FROM bank), "
                   "(SELECT count(*) FROM chek), (SELECT count(*) FROM am))"),
              before);
    // The path must be back even on the failing way out, or the following statements of the
    // program would use another schema.
    EXPECT_EQ(rows("SELECT current_setting('search_path')"), "hesab1, public");
}

// The same old year as before, now carried into the old cheque tables and narrowed by the advanced
// panel. It covers both that the chosen boxes pull in what they depend on and that boxes left
// clear are really left out.
TEST_F(NewYearTest, TheOldChequeMethodCarriesTheOldTablesAndTheChosenBoxesOnly)
{
    oldYear([this](const QString &sql) { exec(sql); });
    // The old method is offered only while the session does not use the new cheque model. The
    // session is global, so the flag is set again after the save for the tests that follow.
    session().UseNewChequeModel = false;
    Tforosh1 c;
    startNewYear(c);
    ASSERT_TRUE(c.oldChequeMethodAllowed());
    c.oldChequeMethod = true;
    // The panel confirmed with issued cheques only: banks, cash boxes, expense codes, persons and
    // the coding come along; goods and the units do not.
    ASSERT_TRUE(c.openAdvanced());
    c.choices.click(Box::IssuedCheques, true);
    // Both cheque boxes are clicked, so what comes along is the union of what the two depend on.
    c.choices.click(Box::ReceivedCheques, true);
    // The cash boxes are still carried, since the issued cheques need them, but without their
    // amounts. This ends in boxes at 0 and no cash rows in the ledger.
    c.choices.setBalance(Box::CashBoxes, false);
    // True confirms the panel and makes the ticked boxes count. Leaving it unconfirmed would go
    // back to carrying everything.
    c.closeAdvanced(true);
    {
        // The second yes activates the new company, which is why its act column reads 1 here and 0
        // in the test that declines.
        MessageAnswers answers({kYesAnswer, kYesAnswer});
        ASSERT_TRUE(c.saveEditor());
    }
    session().UseNewChequeModel = true;
    EXPECT_EQ(scalar("SELECT act FROM hesab1.fo WHERE code = 2").toString(), "1");
    // The cheque is marked as an opening by noa x and document number 0, and its own description
    // is kept behind the opening text.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', nchek, mab::int, noa, nsanad, pas, sharh), ' ') FROM hesab2.chek_p"),
              "5001:700:x:0:d:چك اول دوره،اجاره");
    // The ledger text contains the cheque's code, which the database assigns, so the expectation
    // is put together from the chek_p row.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', k.codkol, k.noa, k.va, k.bes::int, k.sharh), ' ') FROM hesab2.kol k WHERE k.va = 'p'"),
              rows("SELECT '601:d:p:700:چك صادره(' || code || ')1404/01/20ش5001' FROM hesab2.chek_p"));
    // Received cheques of the old tables in hand and at a bank, numbered anew, with their ledger
    // rows; the collected one stays.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', num_chek, mab::int, pas, noa_sa, n_sa, sharh), ' ' ORDER BY num_chek) FROM hesab2.chek"),
              "111:1000:m:z:0:چك اول دوره  ، نزد صندوق 222:2000:v:z:0:چك اول دوره  ، در بانک");
    // The cheque in hand gives one row, a debit of account 1 on the day it was received. The one
    // at the bank gives three: that same debit for 2000, and on its due date one row each on bank
    // 601 and account 3. The order by codkol descending therefore lists 601, 3, 1, 1.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', k.codkol, k.noa, k.va, k.n_sanad, k.date1, k.bed::int), ' ' ORDER BY k.codkol DESC, k.noa, k.date1) "
                   "FROM hesab2.kol k JOIN hesab2.chek c ON c.num_ch = k.cod_n WHERE k.va IN ('b', 'z')"),
              "601:d:b:0:1404/03/01:2000 3:b:b:601:1404/03/01:2000 1:b:z:0:1403/11/01:1000 1:b:z:0:1403/11/02:2000");
    // num_ch is assigned anew in the new year, so the number inside the text is read from the
    // cheque row and not fixed.
    EXPECT_EQ(rows("SELECT sharh FROM hesab2.kol WHERE codkol = 1 AND va = 'z' AND bed = 2000"),
              rows("SELECT 'چك وارده(' || num_ch || ')1404/03/01ش222' FROM hesab2.chek WHERE num_chek = '222'"));
    // Goods and units were neither ticked nor needed by a ticked box. The person below was not
    // ticked either, but the cheques require him.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kala").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.vahed").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.name_mo WHERE code = 701").toInt(), 1);
    // Cash boxes without balance: the boxes at 0 and no entries.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || mog_f::int, ' ' ORDER BY code) FROM hesab2.sandogh"), "0:0 1:0");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kol WHERE noa = 's'").toInt(), 0);
}

// The refresh of a new year's openings, category by category.
class RefreshTest : public NewYearTest {
protected:
    // Starts from a new year that has a schema but no openings, so each test places just the rows
    // its category needs. The base set-up runs first because it provides the old year and the
    // search path.
    void SetUp() override
    {
        NewYearTest::SetUp();
        QSqlDatabase db = mainConnection();
        ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
        // Clears whatever the schema's creation wrote to the ledger, so tests can compare the
        // whole table with a short text.
        exec("DELETE FROM hesab2.kol");
        refresh.h1 = "hesab1";
        refresh.h2 = "hesab2";
        // The schema names and the old company's code are passed separately, and as texts, the way
        // the register fills the window's fields.
        refresh.h1_code = "1";
        refresh.StartDate_EDT = kStart;
    }
    // Runs the refresh once. The default covers a run with a single message; stock checks need a
    // second answer. The messages are copied to told before the answering object goes out of
    // scope.
    TUpdate_FRM::Result run(QList<int> answers = {kYesAnswer})
    {
        MessageAnswers a(answers);
        const auto result = refresh.OK_btnClick();
        told = a.texts();
        return result;
    }
    // One controller serves all runs of a test, so a category switched on for one run stays on for
    // the next until it is switched off.
    TUpdate_FRM refresh;
    QStringList told;
};

// Runs the same refresh twice to show that it replaces its openings. If it added to them, the
// second pass would give bank 601 a balance of -2000 or double its ledger rows.
TEST_F(RefreshTest, BanksRefreshToTheOldRemainderAndStayBalancedAfterTwoRefreshes)
{
    exec("INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, -1000), (602, 'سپه', 0, 0)");
    // Three situations in one statement: 601 has no opening yet, 602 has an outdated one that must
    // fall to 0, and 603 exists just in the new year and must keep its 900.
    exec("INSERT INTO hesab2.bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 0), (602, 'سپه', 5, 5), "
         "(603, 'تجارت', 900, 900)");
    exec("INSERT INTO hesab2.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
         "(603, 'd', 'a', 0, 0, '1404/01/01', 'موجودي اول دوره', 900, 0), (-3, 'c', 'a', 0, 0, '1404/01/01', 'موجودي اول دوره', 0, 900)");
    refresh.chbank = true;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(), TUpdate_FRM::Result::Done);
        EXPECT_EQ(told, QStringList{shown("عمليات با موفقيت انجام شد")});
        EXPECT_EQ(rows("SELECT string_agg(code || ':' || mog_f::int, ' ' ORDER BY code) FROM hesab2.bank WHERE code > 0"),
                  "601:-1000 602:0 603:900");
        // Unlike the new-year run, the refresh keeps an overdrawn balance: 601 opens with a debit
        // of -1000, matched by a credit of -1000 on account -3. The existing counter line of 900
        // belongs to bank 603 and is left alone; 602 has nothing left and gets no row.
        EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, noa, bed::int, bes::int), ' ' ORDER BY noa DESC, codkol, bes) FROM hesab2.kol"),
                  "601:d:-1000:0 603:d:900:0 -3:c:0:-1000 -3:c:0:900");
        // Debits are -1000 + 900 and credits the same, so both sides are -100 and the difference
        // is 0 after either pass.
        EXPECT_EQ(scalar("SELECT sum(bed) - sum(bes) FROM hesab2.kol").toInt(), 0);
    }
    EXPECT_TRUE(refresh.closed);
    // Each refresh writes one event into the old year's log, so two passes leave two.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.event WHERE eventcode = 384 AND numsanad = 2").toInt(), 2);
    EXPECT_EQ(rows("SELECT current_setting('search_path')"), "hesab1, public");
}

// Two rules in one test: how persons are opened again, and that a refusal in the persons' step
// stops the categories after it.
TEST_F(RefreshTest, PersonsAndARefusalAfterTheirOpeningDocumentLeavesTheLaterCategories)
{
    exec("INSERT INTO name_mo (code, name) VALUES (701, 'بستانكار'), (702, 'ارزي'), (703, 'بي حساب')");
    exec("INSERT INTO hesab2.name_mo (code, name) VALUES (701, 'بستانكار'), (702, 'ارزي'), (703, 'بي حساب')");
    // Person 701 ends with a credit of 500. Person 702 has no amount in the main currency and
    // equal turnover of 10 and 10 in currency 2, so his remainder is zero on both counts. Person
    // 703 has no entry at all.
    exec("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, codearz, bedarz, besarz) VALUES "
         "(701, 'm', 'k', 2, 2, '1403/02/01', 'خريد', 0, 500, 0, 0, 0), (702, 'm', 'f', 3, 3, '1403/02/01', 'ارزي', 0, 0, 2, 10, 10)");
    // An outdated opening of 90 that the refresh must replace; 590 in the result would mean that
    // it was added to.
    exec("INSERT INTO hesab2.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
         "(701, 'm', 'a', 0, 701, '1404/01/01', 'مانده حساب اول دوره', 0, 90)");
    exec("INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 300)");
    exec("INSERT INTO hesab2.bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 0)");
    refresh.chshakhs = true;
    ASSERT_EQ(run(), TUpdate_FRM::Result::Done);
    // Person 702 still gets a row for currency 2 with zeros, because he had turnover in it, while
    // 703 gets none.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, bed::int, bes::int, coalesce(codearz, 0), coalesce(bedarz, 0), coalesce(besarz, 0)), ' ' "
                   "ORDER BY codkol) FROM hesab2.kol WHERE noa = 'm'"),
              "701:0:500:0:0:0 702:0:0:2:0:0");
    // The person's own record holds the remainder too, as a positive 500 with the side given in
    // words, so the refresh must update it along with the ledger.
    EXPECT_EQ(rows("SELECT concat_ws(':', man_n::int, btrim(mah_n)) FROM hesab2.name_mo WHERE code = 701"), "500:بستانكار");

    // One person with an opening document number is enough to refuse the persons' refresh, even
    // though this person has no account movement.
    exec("UPDATE hesab2.name_mo SET numsanad = 12 WHERE code = 703");
    refresh.chbank = true;
    // Both categories are on now. The persons are handled first and refuse, so the bank must have
    // no ledger row, which the count below checks.
    EXPECT_EQ(run(), TUpdate_FRM::Result::Refused);
    EXPECT_EQ(told, QStringList{shown("کاربر گرامي ! با توجه به ثبت سند اول دوره اشخاص، امکان به روز رسانی نمی باشد.")});
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kol WHERE noa = 'd'").toInt(), 0);
    // With the persons switched off, their opening document no longer stands in the way and the
    // same bank refreshes to 300.
    refresh.chshakhs = false;
    ASSERT_EQ(run(), TUpdate_FRM::Result::Done);
    EXPECT_EQ(rows("SELECT string_agg(codkol || ':' || bed::int, ' ') FROM hesab2.kol WHERE noa = 'd'"), "601:300");
}

TEST_F(RefreshTest, GoodsWithoutSerialsAndConsignmentRefreshTheirOpenings)
{
    exec("INSERT INTO kala (code, name, joz, ser) VALUES (801, 'پيچ', 0, 0), (802, 'گوشي', 0, 1)");
    exec("INSERT INTO hesab2.kala (code, name, joz, ser) VALUES (801, 'پيچ', 0, 0), (802, 'گوشي', 0, 1)");
    // Goods 801 give 10 in warehouse 1 and -4 in warehouse 2. Goods 802 are kept by serial and
    // have 3 in the old year against 7 in the new, so a refresh that touched them would show.
    exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, geyv, mabv, megs, radifkardex) VALUES "
         "('v', 91, 801, 1, '1403/02/01', 10, 100, 1000, 0, 1), ('s', 92, 801, 2, '1403/03/01', 0, 0, 0, 4, 1), "
         "('v', 93, 802, 1, '1403/02/01', 3, 50, 150, 0, 1)");
    // The serial goods' own opening stays as it is.
    exec("INSERT INTO hesab2.kardex_an (va, numfk, codename, codekala, codanbar, date1, megv, geyv, mabv, megs) VALUES "
         "('v', 0, 0, 802, 1, '1404/01/01', 7, 50, 350, 0), ('v', 0, 0, 801, 1, '1404/01/01', 99, 1, 99, 0)");
    exec("INSERT INTO am (date1, codk, codn, sharh, meg, va, codeanbar) VALUES "
         "('1403/05/01', 801, 701, 'دريافت', 5, 1, 1), ('1403/06/01', 801, 701, 'برگشت', 2, 0, 1), "
         "('1403/05/01', 801, 702, 'دريافت', 5, 1, 1), ('1403/06/01', 801, 702, 'برگشت', 5, 0, 1)");
    refresh.chkala = true;
    refresh.chAmani = true;
    // Goods 801 is 10 in warehouse 1 and -4 in warehouse 2: the check asks, OK goes on.
    ASSERT_EQ(run({kYesAnswer, kYesAnswer}), TUpdate_FRM::Result::Done);
    // The goods' opening is dated one day before the year's start, unlike that of the new-year
    // run. The day is asked from the database, so month and leap-year lengths need no handling
    // here.
    const QString dayBefore = rows("SELECT fn_adddate('1404/01/01', -1)");
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codekala, codanbar, megv, date1), ' ' ORDER BY codekala) FROM hesab2.kardex_an "
                   "WHERE va = 'v'"),
              "801:1:10:" + dayBefore + " 802:1:7:1404/01/01");
    // The amount is 10 x 100 = 1000 from warehouse 1 alone; the negative 4 of warehouse 2 produces
    // no stock row and does not reduce the ledger.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, bed::int, date1), ' ') FROM hesab2.kol WHERE noa = 'k'"), "801:1000:" + dayBefore);
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codn, meg, va), ' ' ORDER BY va DESC) FROM hesab2.am"), "701:5:1 701:2:0");
    // Consignment rows, by contrast, are dated on the start day itself.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', va, megv, megs, date1), ' ' ORDER BY va) FROM hesab2.kardex_an WHERE va IN ('1', '2')"),
              "1:5:0:1404/01/01 2:0:2:1404/01/01");
    // A second refresh replaces what the first wrote.
    ASSERT_EQ(run({kYesAnswer, kYesAnswer}), TUpdate_FRM::Result::Done);
    // Two and not four: the second refresh removed the consignment rows of the first before
    // writing its own.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.am").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kol WHERE noa = 'k'").toInt(), 1);
    // Cancelled at the stock check: nothing runs.
    exec("DELETE FROM hesab2.am");
    // A no at the stock question ends the run with Stopped, and no further message appears, so one
    // answer is enough. The emptied consignment table staying empty shows that nothing was
    // written.
    EXPECT_EQ(run({kNoAnswer}), TUpdate_FRM::Result::Stopped);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.am").toInt(), 0);
}

// The refresh treats the cash boxes differently from the new-year run in two ways checked here: a
// short box gets its negative amount in the ledger, and currency remainders are not dated at the
// year's start.
TEST_F(RefreshTest, CashBoxesTakeTheirBalancesAndTheCurrencyOpeningsToday)
{
    exec("INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (0, 'صندوق', 0, 1000)");
    exec("INSERT INTO hesab2.bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (0, 'صندوق', 0, 0)");
    exec("INSERT INTO sandogh (code, cod, sharh, mog_f, tafcode) OVERRIDING SYSTEM VALUE VALUES (1, 1, 'فروشگاه', 0, 5)");
    // The box with tafcode 5 has 300 in and 400 out, giving -100, and besides that 20 paid out in
    // currency 3, which must stay apart from the main amount.
    exec("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, codearz, bedarz, besarz) VALUES "
         "(0, 's', 'v', 8, 0, '1403/04/02', 'دريافت', 300, 0, 5, 0, 0, 0), (0, 's', 'p', 9, 0, '1403/04/03', 'پرداخت', 0, 400, 5, 0, 0, 0), "
         "(0, 's', 'v', 10, 0, '1403/04/03', 'ارز', 0, 0, 5, 3, 0, 20)");
    refresh.chsandoq = true;
    ASSERT_EQ(run(), TUpdate_FRM::Result::Done);
    // The main cash box comes from bank row 0. Its 1000 appears in the ledger while its sandogh
    // balance reads 0.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || mog_f::int, ' ' ORDER BY code) FROM hesab2.sandogh"), "0:0 1:-100");
    // The date is compared inside the query and reported as true or false, because the currency
    // row carries the day of the run, which a fixed text could not contain. The ordering puts rows
    // without a currency first and the larger debit before the smaller.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', coalesce(tafcode, 0), bed::int, coalesce(codearz, 0), coalesce(besarz, 0), (date1 = '1404/01/01')::text), ' ' "
                   "ORDER BY codearz NULLS FIRST, bed DESC) FROM hesab2.kol WHERE noa = 's'"),
              "0:1000:0:0:true 5:-100:0:0:true 5:0:3:20:false");
}

}

#include "companies/Salemali_Help_frm.h"
#include "companies/forosh1Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// The register window shown at the size of the screen's work area and made active.
bool shownActive(Tforosh1Form &view)
{
    view.resize(1360, 700);
    view.show();
    view.activateWindow();
    // Keyboard focus needs an active window. Without this wait the key events and the focus checks
    // of the tests would depend on how fast the window system reacts.
    return QTest::qWaitForWindowActive(&view);
}

TEST_F(NewYearTest, TheNewYearEditorAndItsAdvancedPanelByKeys)
{
    Tforosh1 c;
    Tforosh1Form view(c);
    ASSERT_TRUE(shownActive(view));
    ASSERT_TRUE(view.btnNewYear->isEnabled());
    {
        // The answer is set up before the key is sent, since the question is asked and answered
        // within the handling of F6.
        MessageAnswers answers({kYesAnswer});
        QTest::keyClick(view.grid, Qt::Key_F6);
        // No answer left over proves that the question really appeared.
        EXPECT_EQ(answers.remaining(), 0);
    }
    ASSERT_EQ(c.mode(), Tforosh1::EditorMode::NewYear);
    EXPECT_EQ(view.pages->currentIndex(), 1);
    EXPECT_EQ(view.editorTitle->text(), "سال مالي جديد");
    EXPECT_TRUE(view.newYearPanel->isVisible());
    EXPECT_FALSE(view.readOnly->isVisible());
    // The session uses the new cheque model, so its button is chosen and the old method cannot be
    // selected.
    EXPECT_TRUE(view.chequeNew->isChecked());
    EXPECT_FALSE(view.chequeOld->isEnabled());
    EXPECT_FALSE(view.tradeInPanel->isVisible());
    EXPECT_TRUE(view.field(Tforosh1::Field::Year)->text().isEmpty());
    // The suggested year follows the current date, so it is read from the window and the other
    // expectations are derived from it.
    const QString year = view.field(Tforosh1::Field::StartDate)->text().left(4);
    EXPECT_EQ(view.field(Tforosh1::Field::StartDate)->text(), year + "/01/01");
    // For 1403 the difference is 20, divisible by 4, so the year ends on 30 Esfand; for 1404 it is
    // 21 and the year ends on the 29th.
    EXPECT_EQ(view.field(Tforosh1::Field::EndDate)->text(), year + ((year.toInt() - 1383) % 4 == 0 ? "/12/30" : "/12/29"));
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_new_year_editor.png"));

    // F12: the advanced panel, the cursor on the person groups.
    QTest::keyClick(view.field(Tforosh1::Field::Name), Qt::Key_F12);
    ASSERT_TRUE(c.advancedOpen());
    EXPECT_EQ(view.pages->currentIndex(), 2);
    EXPECT_EQ(view.focusWidget(), view.box(Box::PersonGroups));
    // The links wait for the coding and a balance list waits for its own box, so both are closed
    // on a fresh panel.
    EXPECT_FALSE(view.box(Box::Links)->isEnabled());
    EXPECT_FALSE(view.balanceList(Box::Banks)->isEnabled());
    // Space on the banks ticks and locks the coding and its seven; the banks' list opens.
    view.box(Box::Banks)->setFocus();
    QTest::keyClick(view.box(Box::Banks), Qt::Key_Space);
    for (Box b : {Box::Coding, Box::GeneralAccounts, Box::Links}) {
        EXPECT_TRUE(view.box(b)->isChecked()) << int(b);
        EXPECT_FALSE(view.box(b)->isEnabled()) << int(b);
    }
    EXPECT_TRUE(view.balanceList(Box::Banks)->isEnabled());
    // The second entry of the list means carrying the banks without their balances; the checks
    // after F2 rely on it.
    view.balanceList(Box::Banks)->setCurrentIndex(1);
    EXPECT_FALSE(c.choices.withBalance(Box::Banks) && !c.choices.everything);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_new_year_advanced.png"));
    EXPECT_LE(view.minimumSizeHint().width(), 1366);
    EXPECT_LE(view.minimumSizeHint().height(), 768);
    // F2 keeps the ticked boxes; the editor comes back.
    QTest::keyClick(view.box(Box::Banks), Qt::Key_F2);
    EXPECT_FALSE(c.advancedOpen());
    EXPECT_EQ(view.pages->currentIndex(), 1);
    // F2 is the confirmation: from now on only the ticked boxes are carried, so the banks are and
    // the goods are not.
    EXPECT_FALSE(c.choices.everything);
    EXPECT_TRUE(c.choices.carries(Box::Banks));
    EXPECT_FALSE(c.choices.withBalance(Box::Banks));
    EXPECT_FALSE(c.choices.carries(Box::Goods));
    // Opened again and left with Esc: everything is carried.
    QTest::keyClick(view.field(Tforosh1::Field::Name), Qt::Key_F12);
    QTest::keyClick(view.box(Box::PersonGroups), Qt::Key_Escape);
    // Esc does more than drop the latest changes: it also withdraws the selection confirmed
    // earlier with F2, and the run carries everything again.
    EXPECT_TRUE(c.choices.everything);
    EXPECT_TRUE(c.editorOpen());
    // Esc closes the editor; a second F6 starts with every box clear.
    QTest::keyClick(view.field(Tforosh1::Field::Name), Qt::Key_Escape);
    EXPECT_FALSE(c.editorOpen());
    {
        MessageAnswers answers({kYesAnswer});
        QTest::keyClick(view.grid, Qt::Key_F6);
    }
    // The choices belong to one editing session. Without the reset, the banks ticked before would
    // silently narrow the next new year.
    EXPECT_FALSE(c.choices.ticked(Box::Banks));
    c.cancelEditor();

    // The help: one window, not blocking; the arrow fades to the next picture; Esc closes it.
    QTest::mouseClick(view.btnYearHelp, Qt::LeftButton);
    // A QPointer turns null by itself when the window is deleted, which is what the last check of
    // this test depends on.
    QPointer<TSalemali_Help_frm> help = Salemali_Help_frm;
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "آموزش ایجاد سال مالی جدید");
    QTest::mouseClick(view.btnYearHelp, Qt::LeftButton);
    // The same object as before: the second click brings up the open window and does not create
    // another.
    EXPECT_EQ(help.data(), Salemali_Help_frm.data());
    const QImage first = help->picture->pixmap().toImage();
    // The pictures are the screens of the steps.
    for (int i = 1; i <= TSalemali_Help_frm::kPictures; ++i)
        EXPECT_FALSE(QPixmap(QStringLiteral(":/resources/companies/new_year_help/%1.png").arg(i, 2, 10, QLatin1Char('0'))).isNull()) << i;
    // QImage compares the pixel format too, so the file's picture is converted to the format of
    // the shown one before the two are compared.
    EXPECT_EQ(first, QImage(QStringLiteral(":/resources/companies/new_year_help/01.png")).convertToFormat(first.format()));
    QTest::mouseClick(help->findChild<QPushButton *>("btnNext"), Qt::LeftButton);
    // The index starts at 0, so 1 is the second picture.
    EXPECT_EQ(help->current(), 1);
    // The change of picture is a fade; half a second lets it finish, so that the comparison sees
    // another picture than the first.
    QTest::qWait(500);
    EXPECT_NE(help->picture->pixmap().toImage(), first);
    EXPECT_TRUE(help->grab().save(KD_ARTIFACTS "/companies_new_year_help.png"));
    help->activateWindow();
    QTest::keyClick(help, Qt::Key_Escape);
    QTest::qWait(50);
    // The closed window is deleted through deleteLater. Outside a running event loop that event
    // has to be delivered by hand, otherwise the pointer would still be set below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(help);
}

}

namespace {

// Received cheques into the cheque model of a new year: which are carried, and in what state.
TEST_F(NewYearTest, ReceivedChequesOfBothModelsOpenAtTheirLastPlace)
{
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
    // The two carry functions are called directly, without the run that would copy persons and
    // banks, so both schemas are given the rows the cheques refer to.
    for (const char *schema : {"hesab1", "hesab2"}) {
        exec(QStringLiteral("INSERT INTO %1.name_mo (code, name) VALUES (701, 'پرداخت کننده'), (702, 'گيرنده')").arg(QLatin1String(schema)));
        exec(QStringLiteral("INSERT INTO %1.bank (code, name) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت')").arg(QLatin1String(schema)));
    }
    // One cheque of the new model with the place its latest receipt put it. At most one of bank,
    // person and expense is set, the others are 0.
    struct Cheque {
        const char *number;
        int state;          // statuscurrentcheck
        const char *due;
        int kind;           // the latest receipt's typeresid, -1 for none
        int bank, person, expense;
    };
    // The name says what is special about each. Carried are A, C, E and F; B was spent and fell
    // due before the new year, D was spent on an expense and G is collected, so these three stay
    // in the old year.
    const Cheque cheques[] = {
        {"A-at-bank", 1, "1404/05/01", 2, 601, 0, 0},
        {"B-spent-due-before", 4, "1403/12/01", 6, 0, 702, 0},
        {"C-spent-due-after", 4, "1404/02/01", 6, 0, 702, 0},
        {"D-spent-to-expense", 4, "1404/02/01", 6, 0, 0, 5},
        {"E-bounced", 5, "1404/03/01", 5, 0, 0, 0},
        {"F-in-hand", 0, "1404/03/01", -1, 0, 0, 0},
        {"G-collected", 2, "1404/03/01", 4, 601, 0, 0},
    };
    int id = 0;
    for (const Cheque &c : cheques) {
        // The same number serves as cheque and receipt id, so the action row can link the two with
        // one value.
        ++id;
        exec(QStringLiteral("INSERT INTO checkque_daryafti (idcheck, checknumber, seriesnumber, duedate, getdate, mabcheck, "
                            "codepayingperson, statuscurrentcheck, statusinitialcheck, isavaldoreh, isinformal) OVERRIDING SYSTEM VALUE "
                            "VALUES (%1, '%2', '1', '%3', '1403/06/01', 100, 701, %4, 0, 0, 0)")
                 .arg(id).arg(QLatin1String(c.number), QLatin1String(c.due)).arg(c.state));
        // A cheque without a receipt has never left the hand. It still has to be carried, and it
        // gets its first receipt in the new year.
        if (c.kind < 0)
            continue;
        exec(QStringLiteral("INSERT INTO checkque_daryafti_resid (idresid, dateresid, typeresid, idbank, idperson, idhazen) "
                            "OVERRIDING SYSTEM VALUE VALUES (%1, '1403/07/01', %2, %3, %4, %5)")
                 .arg(id).arg(c.kind).arg(c.bank).arg(c.person).arg(c.expense));
        exec(QStringLiteral("INSERT INTO checkque_daryafti_action (idresid, idcheck, dateinsert, timeinsert) VALUES (%1, %1, '1403/07/01', '10:00')")
                 .arg(id));
    }
    // The old tables: in hand without a due date (stays), due before it was received, spent and still due.
    exec("INSERT INTO chek (num_chek, date_d, datch, mab, code_p, pas, karg, saiad_number) VALUES "
         "('H-no-due', '1403/05/10', '', 10, 701, 'm', 0, ''), ('I-due-early', '1403/05/10', '1403/04/01', 20, 701, 'm', 0, '123456789012'), "
         "('J-spent', '1403/05/10', '1404/02/01', 30, 701, 'k', 702, ''), ('K-spent-due', '1403/05/10', '1403/11/01', 40, 701, 'k', 702, '')");
    // The session's start date is set to the new year's for the two calls and then put back, as
    // the session is shared by all tests.
    const QString saved = session().FiscalStartDate;
    session().FiscalStartDate = kStart;
    // Both functions return the list of cheques that failed, so an empty list means success. Both
    // write to the same target tables, and the checks below look at the joint result.
    const QStringList failedOld = TCheckque_daryafti::SalmaliFromOldChecksTable(kStart, "hesab1", "hesab2", db);
    const QStringList failedNew = TCheckque_daryafti::SalmaliFromNewChecksTable(kStart, "hesab1", "hesab2", db);
    session().FiscalStartDate = saved;
    // Sets the path again, so the remaining queries do not depend on the path the two calls leave
    // behind.
    exec("SELECT set_config('search_path', 'hesab1, public', false)");
    EXPECT_TRUE(failedOld.isEmpty()) << failedOld.join('\n').toStdString();
    EXPECT_TRUE(failedNew.isEmpty()) << failedNew.join('\n').toStdString();
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', c.checknumber, c.statusinitialcheck, c.getdate, coalesce(c.saiadnumber, ''), r.dateresid, "
                   "coalesce(r.idbank, 0), coalesce(r.idperson, 0)), ' ' ORDER BY c.checknumber) FROM hesab2.checkque_daryafti c "
                   "JOIN hesab2.checkque_daryafti_action a ON a.idcheck = c.idcheck JOIN hesab2.checkque_daryafti_resid r ON r.idresid = a.idresid"),
              "A-at-bank:1:1403/06/01::1404/01/01:601:0 C-spent-due-after:3:1403/06/01::1404/01/01:0:702 "
              "E-bounced:2:1403/06/01::1404/01/01:0:0 F-in-hand:0:1403/06/01::1404/01/01:0:0 "
              "I-due-early:0:1403/04/01::1404/01/01:0:0 J-spent:3:1403/05/10::1404/01/01:0:702");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.checkque_daryafti WHERE isavaldoreh <> 1").toInt(), 0);
}

}

#include "companies/Update_FRMForm.h"
#include "core/ui/ModalHook.h"

namespace {

// F8 on a year made from another opens the refresh; its boxes by keys, F2 runs it and closes it.
TEST_F(RefreshTest, TheRefreshWindowByKeysFromTheRegister)
{
    // The 1 in temp02 marks company 2 as made from company 1. This is what enables the refresh
    // button and supplies the two schema names.
    exec("INSERT INTO hesab1.fo (code, sharh, sal, act, temp02, startdate, enddate) "
         "VALUES (2, 'سال 1404', '1404', '0', 1, '1404/01/01', '1404/12/29')");
    exec("INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 4000)");
    exec("INSERT INTO hesab2.bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 0)");
    Tforosh1 c;
    Tforosh1Form view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Company 1 has no source year, so the button must go off on its row and come on again when
    // the cursor moves to company 2.
    view.grid->setCurrentCell(0, 0);
    EXPECT_FALSE(view.btnUpdate->isEnabled());
    view.grid->setCurrentCell(1, 0);
    ASSERT_EQ(c.current()->code, 2);
    EXPECT_TRUE(view.btnUpdate->isEnabled());
    bool opened = false;
    // The hook takes the place of the blocking dialog loop: it gets the dialog, drives it by keys
    // and returns its result. It must be set before F8 is sent, because the key's handler does not
    // return until the dialog is finished.
    setModalHook([&](QDialog &d) {
        auto *form = qobject_cast<TUpdate_FRMForm *>(&d);
        EXPECT_TRUE(form);
        if (!form)
            return 0;
        opened = true;
        form->show();
        EXPECT_EQ(form->windowTitle(), "بروز رساني");
        EXPECT_EQ(form->controller.h1, "hesab1");
        EXPECT_EQ(form->controller.h2, "hesab2");
        EXPECT_EQ(form->controller.StartDate_EDT, "1404/01/01");
        QWidget *banks = form->named("chbank");
        banks->setFocus();
        QTest::keyClick(banks, Qt::Key_Space);
        EXPECT_TRUE(form->controller.chbank);
        EXPECT_TRUE(form->grab().save(KD_ARTIFACTS "/companies_refresh.png"));
        // Created inside the hook, as the message appears while the refresh window is still open.
        MessageAnswers answers({kYesAnswer});
        QTest::keyClick(banks, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{shown("عمليات با موفقيت انجام شد")});
        return form->result();
    });
    QTest::keyClick(view.grid, Qt::Key_F8);
    // Replaces the hook, whose references to local variables must not be used after the test, with
    // the guard against dialogs nobody expects.
    installUnexpectedModalGuard();
    // The checks inside the hook run only if the hook is called. Without this flag a dead F8 key
    // would show merely as missing ledger rows.
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codkol, noa, bed::int, bes::int), ' ' ORDER BY codkol DESC) FROM hesab2.kol"),
              "601:d:4000:0 -3:c:0:4000");
}

}

#include "support/SettingsAndFlags.h"

namespace {

// With trade-in goods (setting 372) the editor asks their person: refused without one, a code
// with no person cleared, and the new year opens the old year's remainder on that person.
TEST_F(NewYearTest, TradeInGoodsOpenOnThePersonTheEditorAsks)
{
    setSetting(372, "1");
    exec("INSERT INTO name_mo (code, name) VALUES (705, 'خريدار کالاي داغي')");
    // 12 came in and 5 went out, so the new year must open with 7.
    exec("INSERT INTO oldobject (date, comment, entervalue, exitvalue, typesanad, status, percode, price) VALUES "
         "('1403/02/01', 'ورود', 12, 0, 'B', 0, 705, 0), ('1403/03/01', 'خروج', 0, 5, 'S', 0, 705, 0)");
    Tforosh1 c;
    startNewYear(c);
    EXPECT_TRUE(c.tradeInShown());
    {
        MessageAnswers answers({kYesAnswer});
        EXPECT_FALSE(c.saveEditor());
        // The refusal comes after the fields are filled and before anything is created, as the
        // unchanged count of companies shows.
        EXPECT_EQ(answers.texts(), QStringList{shown("شخص برای سال مالی کالای داغی مشخص نشده است")});
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo").toInt(), 1);
    // A code that belongs to no person: leaving the field fails and sets it back to 0, so a wrong
    // code cannot reach the save.
    c.tradeInPerson = 999;
    EXPECT_FALSE(c.tradeInExit());
    EXPECT_EQ(c.tradeInPerson, 0);
    c.tradeInPerson = 705;
    EXPECT_TRUE(c.tradeInExit());
    EXPECT_EQ(c.tradeInName, "خريدار کالاي داغي");
    {
        MessageAnswers answers({kYesAnswer, kNoAnswer});
        ASSERT_TRUE(c.saveEditor());
    }
    // The remainder is one entry row of kind A, with 7 in and 0 out. Its date column holds the
    // opening text and not a date.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', btrim(date), comment, entervalue, exitvalue, typesanad, percode), ' ') FROM hesab2.oldobject"),
              "اول دوره:ورودی اول دوره:7:0:A:705");
}

}

namespace {

// Contractor parts, where the production share made their tables: each line's remainder after
// what the linked production runs took (stock rows "t", lower case only), the parts' transfer
// notes negated.
TEST_F(NewYearTest, ContractorPartsCarryWhatTheRunsHaveNotTaken)
{
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
    for (const char *schema : {"hesab1", "hesab2"}) {
        const QString s = QString::fromLatin1(schema);
        // These tables and the extra column are not part of a freshly created schema here, so the
        // test makes them in both years before it calls the carry function.
        exec(QStringLiteral("CREATE TABLE %1.tolid_part_detail (id serial, id_part int, id_kala int, id_anbar int, meg double precision)").arg(s));
        exec(QStringLiteral("CREATE TABLE %1.tolid_part_connecttotole (code_part int, code_tolid int)").arg(s));
        exec(QStringLiteral("ALTER TABLE %1.tolid_part_main ADD COLUMN code int").arg(s));
    }
    exec("INSERT INTO tolid_part_detail (id_part, id_kala, id_anbar, meg) VALUES (1, 801, 1, 10), (1, 802, 1, 3), (2, 803, 1, 5)");
    exec("INSERT INTO tolid_part_connecttotole VALUES (1, 55), (2, 56)");
    exec("INSERT INTO tolid_part_main (code, havaleenbarcode) VALUES (1, 77), (2, 78)");
    // Run 55 took 4 of the 10 pieces of goods 801, leaving 6. The row for 802 has a capital T and
    // does not count, so its 3 remain whole. Run 56 took all 5 of goods 803, leaving nothing.
    exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, megs) VALUES "
         "('t', 55, 801, 1, '1403/05/01', 0, 4), ('T', 55, 802, 1, '1403/05/01', 0, 3), ('t', 56, 803, 1, '1403/05/01', 0, 5)");
    QString error;
    // The database function is called by itself, so a failure points to it and not to some other
    // step of the save.
    ASSERT_TRUE(SqlRun::exec(db, QStringLiteral("SELECT year_open_contractor_parts('hesab1', 'hesab2')"), {}, &error)) << error.toStdString();
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', id_part, id_kala, meg), ' ' ORDER BY id_kala) FROM hesab2.tolid_part_detail"),
              "1:801:6 1:802:3");
    // Part 2 has no line left and its heading is not carried. The note number of part 1 becomes
    // -77, which keeps it apart from notes the new year will number itself.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || havaleenbarcode, ' ') FROM hesab2.tolid_part_main"), "1:-77");
}

}

namespace {

// The projects trade: the editor asks the projects' person; the open project and its costs per
// expense code open on that person, with their ledger rows; a project with its income closed stays.
TEST_F(NewYearTest, OpenProjectsCarryTheirCostsOnThePersonTheEditorAsks)
{
    const int mode = session().InstallationMode;
    // Mode 5 makes the editor show the projects' person. The former value is put back after the
    // save because the session is shared.
    session().InstallationMode = 5;
    exec("INSERT INTO name_mo (code, name) VALUES (706, 'پيمانکار')");
    exec("INSERT INTO project (id, projectname, daramadcode) OVERRIDING SYSTEM VALUE VALUES (31, 'ساختمان', 0), (32, 'بسته شده', 9)");
    // Expense 4 of project 31 has two costs, 100 and 50, that must come over as one row of 150.
    // Project 32 has an income code and must not come over, and its 70 with it.
    exec("INSERT INTO hazineproject (projectcode, hazinecode, percode, date, cost) VALUES "
         "(31, 4, 1, '1403/02/01', 100), (31, 4, 1, '1403/03/01', 50), (31, 6, 1, '1403/03/01', 20), (32, 4, 1, '1403/03/01', 70)");
    Tforosh1 c;
    startNewYear(c);
    ASSERT_TRUE(c.projectShown());
    {
        MessageAnswers answers({kYesAnswer});
        EXPECT_FALSE(c.saveEditor());
        // Without a person the save is refused, since the costs would have no account to be
        // credited to.
        EXPECT_EQ(answers.texts(), QStringList{shown("شخص برای سال مالی پروژه مشخص نشده است")});
    }
    c.projectPerson = 706;
    EXPECT_TRUE(c.projectExit());
    {
        MessageAnswers answers({kYesAnswer, kNoAnswer});
        ASSERT_TRUE(c.saveEditor());
    }
    session().InstallationMode = mode;
    EXPECT_EQ(rows("SELECT string_agg(id || ':' || projectname, ' ') FROM hesab2.project"), "31:ساختمان");
    // The sum is stored as cost and again as firstcost, and the person is the one asked for in the
    // editor, not person 1 of the old rows.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', projectcode, hazinecode, percode, btrim(date), cost::int, firstcost::int), ' ' "
                   "ORDER BY hazinecode) FROM hesab2.hazineproject"),
              "31:4:706:1404/01/01:150:150 31:6:706:1404/01/01:20:20");
    // Each cost is a balanced pair: the person credited and the project debited with 150, then the
    // same with 20. The join through num_sanad proves that the ledger and the cost share a
    // document number. The fixed text is on the person's row alone, hence true and false in turn.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', k.codkol, k.noa, k.cod_n, k.bed::int, k.bes::int, (k.sharh = 'سند پروژه(' || h.num_sanad "
                   "|| ')ساختمان انتقال مانده از سال قبل به سال جديد')::text), ' ' ORDER BY k.cod_n, k.codkol DESC) "
                   "FROM hesab2.kol k JOIN hesab2.hazineproject h ON h.num_sanad = k.n_sanad WHERE k.va = 'ه'"),
              "706:m:4:0:150:true 31:ه:4:150:0:false 706:m:6:0:20:true 31:ه:6:20:0:false");
}

}

namespace {

// Staff loans, the dealership's cars and the work calendar in the whole new-year save: the valid
// loans with an open instalment or none (a paid-out one opening on its first payment), the open
// instalments of those loans numbered anew; the cars in stock raised by their add-on costs with
// their shareholders and pictures, a sold car left; the new year's calendar from its true
// weekday, unless the old year's calendar already has that year.
TEST_F(NewYearTest, StaffLoansCarsAndTheWorkCalendarOfTheNewYear)
{
    const int type = session().SoftwareType;
    // The type under which this save also carries the cars; the former one returns after the save.
    session().SoftwareType = 15;
    // Six loans for six outcomes. Loans 1 and 3 have an open instalment and 2 and 4 have none at
    // all, so these four are carried. Loan 5 has just a settled instalment and loan 6 is not
    // valid, so both stay.
    exec("INSERT INTO salary_vamstaff (code, code_person, sharh, isvalid, mablagh, avaldorepardakhat) OVERRIDING SYSTEM VALUE VALUES "
         "(1, 701, 'باز پرداخت نشده', true, 100, 0), (2, 701, 'بي قسط', true, 200, 0), (3, 701, 'پرداخت شده باز', true, 300, 0), "
         "(4, 701, 'پرداخت شده بي قسط', true, 400, 0), (5, 701, 'تسويه', true, 500, 0), (6, 701, 'رد شده', false, 600, 0)");
    // An instalment counts as open when both idfish and iddaryaft are empty or 0; a value in
    // either one, such as 7 and 0 or 0 and 9, means it was settled. The open instalment of loan 6
    // must still be dropped, because its loan is.
    exec("INSERT INTO salary_installments (code_vam, date_due, idfish, iddaryaft, mablagh) VALUES "
         "(1, '1404/02/01', 0, NULL, 10), (1, '1403/10/01', 7, 0, 11), (3, '1404/03/01', NULL, 0, 30), (3, '1403/11/01', 0, 9, 31), "
         "(5, '1403/12/01', 8, 0, 50), (6, '1404/01/15', 0, 0, 60)");
    // Loan 3 was paid out in two payments and loan 4 in one. The payment of kind p must be
    // ignored, though its number equals the code of loan 1.
    exec("INSERT INTO par (va, n_sanad, date1) VALUES ('q', 3, '1403/02/01'), ('q', 3, '1403/03/01'), ('q', 4, '1403/02/05'), "
         "('p', 1, '1403/02/01')");
    // Car 11 is in stock, car 12 is sold, and car 13 is in stock without a price, which must open
    // as 0 and not as an empty value.
    exec("INSERT INTO bongkah_car (codekhodro, va, mablagh, chksabtkharid, isavaldoreh) OVERRIDING SYSTEM VALUE VALUES "
         "(11, '0', 1000, 1, 0), (12, '1', 900, 1, 0), (13, '0', NULL, 1, 0)");
    // Add-on costs are found by the car's code in n_sanad: car 11 opens at 1000 + 200 = 1200. The
    // 50 on car 12 goes nowhere, as that car is sold.
    exec("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
         "(701, 'm', '%', 11, -2003, '1403/05/01', 'هزينه', 0, 200), (701, 'm', '%', 12, -2003, '1403/05/01', 'هزينه', 0, 50)");
    exec("INSERT INTO sahamdaran_bongah (code_name, code_khodro, percent, sharh) VALUES (701, 11, 40, 'شريک'), (701, 12, 30, 'فروخته')");
    exec("INSERT INTO orderpic (status, orderid, image, comment) VALUES (15, 11, 'c:\\a.jpg', 'جلو'), (15, 12, 'c:\\b.jpg', 'فروخته')");
    // Builds the old year's calendar first, so the save has to copy one year and add another. 1403
    // is given its starting weekday 4 directly.
    exec("SELECT h_calendar_save(4, 1403)");
    ASSERT_EQ(scalar("SELECT count(*) FROM tb_taghvim").toInt(), 366);
    Tforosh1 c;
    startNewYear(c);
    {
        MessageAnswers answers({kYesAnswer, kNoAnswer});
        // If the save fails, the messages it showed are printed with the failure, since they
        // usually name the step.
        ASSERT_TRUE(c.saveEditor()) << answers.texts().join(QLatin1Char('|')).toStdString();
    }
    session().SoftwareType = type;
    // The codes of the payments are assigned by the database. The lowest code of a loan is its
    // first payment, and that is what the carried loan must refer to.
    const QString paidOut3 = rows("SELECT min(code) FROM hesab1.par WHERE va = 'q' AND n_sanad = 3");
    const QString paidOut4 = rows("SELECT min(code) FROM hesab1.par WHERE va = 'q' AND n_sanad = 4");
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, mablagh::int, avaldorepardakhat), ' ' ORDER BY code) FROM hesab2.salary_vamstaff"),
              "1:100:0 2:200:0 3:300:" + paidOut3 + " 4:400:" + paidOut4);
    // Only the two open instalments of carried loans arrive; their own codes are left out of the
    // comparison because they are numbered anew.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code_vam, date_due, mablagh::int), ' ' ORDER BY code_vam) FROM hesab2.salary_installments"),
              "1:1404/02/01:10 3:1404/03/01:30");
    // A new loan of the new year takes the next code.
    EXPECT_EQ(scalar("INSERT INTO hesab2.salary_vamstaff (code_person) VALUES (701) RETURNING code").toInt(), 5);

    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codekhodro, mablagh::int, chksabtkharid, isavaldoreh), ' ' ORDER BY codekhodro) "
                   "FROM hesab2.bongkah_car"),
              "11:1200:0:1 13:0:0:1");
    // Shareholders and pictures were entered for a carried and for a sold car, so one row each
    // proves that they follow their car.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code_khodro, percent, sharh), ' ') FROM hesab2.sahamdaran_bongah"), "11:40:شريک");
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', orderid, comment), ' ') FROM hesab2.orderpic"), "11:جلو");

    // 1 Farvardin 1404 is a Friday; 1404 has 365 days.
    EXPECT_EQ(rows("SELECT string_agg(sal, ' ' ORDER BY sal) FROM hesab2.tb_sal"), "1403 1404");
    // Together with the count for 1403 and the check that no other year exists, this shows that
    // the new year was added without disturbing the old one.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.tb_taghvim WHERE sal = 1404").toInt(), 365);
    // The old year's calendar came along and stays.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.tb_taghvim WHERE sal = 1403").toInt(), 366);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.tb_taghvim WHERE sal NOT IN (1403, 1404)").toInt(), 0);
    // The column n counts weekdays from Saturday 0 to Friday 6. Starting from 6, day 2 wraps to 0,
    // day 8 is 6 again, and 13 Farvardin is (6 + 12) mod 7 = 4, a Wednesday. The sampled days
    // cover a plain Friday, fixed holidays, an ordinary working day and the year's last day.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', mah, ruz, n, btrim(name), noe, coalesce(noe2::text, '-'), coalesce(monasebat, '')), ' ' "
                   "ORDER BY mah, ruz) FROM hesab2.tb_taghvim WHERE sal = 1404 AND (mah, ruz) IN ((1, 1), (1, 2), (1, 8), (1, 13), (3, 15), "
                   "(7, 30), (12, 29))"),
              "1:1:6:جمعه:1:1:نوروز 1:2:0:شنبه:1:1:نوروز 1:8:6:جمعه:1:1: 1:13:4:چهارشنبه:1:3:روز طبيعت "
              "3:15:5:پنجشنبه:1:2:سالروز قيام 15 خرداد 7:30:4:چهارشنبه:0:0: 12:29:6:جمعه:1:3:سالروز ملي شدن صنعت نفت");
    // Each Friday is a holiday, and one without an occasion has kind 1. The next check is its
    // counterpart: a holiday on another weekday must name its occasion.
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.tb_taghvim WHERE n = 6 AND (noe <> 1 OR (noe2 <> 1 AND coalesce(monasebat, '') = ''))").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.tb_taghvim WHERE n <> 6 AND noe = 1 AND coalesce(monasebat, '') = ''").toInt(), 0);

    // A calendar that already has the year is carried as it is.
    QSqlDatabase db = mainConnection();
    // A day changed by hand. Building the year again would wipe it, so its survival proves that
    // the function left the existing year alone.
    exec("UPDATE hesab2.tb_taghvim SET monasebat = 'تعطيل شرکت', noe = 1 WHERE mah = 2 AND ruz = 2");
    QString error;
    ASSERT_TRUE(SqlRun::exec(db, QStringLiteral("SELECT year_open_calendar('hesab2', 1404)"), {}, &error)) << error.toStdString();
    EXPECT_EQ(rows("SELECT monasebat FROM hesab2.tb_taghvim WHERE mah = 2 AND ruz = 2"), "تعطيل شرکت");
    EXPECT_EQ(rows("SELECT current_setting('search_path')"), "hesab1, public");
}

// The weekday of 1 Farvardin and the length of a year follow the program's own calendar: 1403
// began on a Wednesday and has 366 days, 1408 is leap and 1407 is not.
TEST_F(NewYearTest, TheWorkCalendarFollowsTheSolarCalendarOfTheProgram)
{
    // The years test each other: 1403 starts on 4 and has 366 days, so 1404 starts on (4 + 366)
    // mod 7 = 6; 1407 starts on 2 with 365 days, so 1408 starts on 3.
    struct Case { int year; int weekday; int days; };
    for (const Case &k : {Case{1403, 4, 366}, Case{1404, 6, 365}, Case{1407, 2, 365}, Case{1408, 3, 366}}) {
        SCOPED_TRACE(k.year);
        EXPECT_EQ(scalar(QStringLiteral("SELECT solar_new_year_weekday(%1)").arg(k.year)).toInt(), k.weekday);
        exec(QStringLiteral("SELECT h_calendar_save(solar_new_year_weekday(%1), %1)").arg(k.year));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tb_taghvim WHERE sal = %1").arg(k.year)).toInt(), k.days);
        // Recomputes the weekday of the last days from the first one. For 1403, day 29 is (4 +
        // 364) mod 7 = 4 and day 30 is (4 + 365) mod 7 = 5; for 1404, day 29 is (6 + 364) mod 7 =
        // 6 and no day 30 may exist.
        EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(ruz || '/' || n, ' ' ORDER BY ruz) FROM tb_taghvim WHERE mah = 12 AND ruz >= 29 "
                                      "AND sal = %1").arg(k.year)),
                  QStringLiteral("29/%1").arg((k.weekday + k.days - 1 - (k.days == 366 ? 1 : 0)) % 7)
                      + (k.days == 366 ? QStringLiteral(" 30/%1").arg((k.weekday + 365) % 7) : QString()));
    }
    // One row for each of the four years built in the loop.
    EXPECT_EQ(scalar("SELECT count(*) FROM tb_sal").toInt(), 4);
    // Each year keeps its days; building a year again rebuilds it alone, a hand-made occasion of
    // that year gone, another year's kept.
    EXPECT_EQ(scalar("SELECT count(*) FROM tb_taghvim").toInt(), 366 + 365 + 365 + 366);
    // The same change is made in two years, and just one of them is rebuilt below, so the result
    // shows how far a rebuild reaches.
    exec("UPDATE tb_taghvim SET monasebat = 'تعطيل شرکت', noe = 1 WHERE mah = 2 AND ruz = 2 AND sal IN (1403, 1404)");
    exec("SELECT h_calendar_save(solar_new_year_weekday(1404), 1404)");
    EXPECT_EQ(rows("SELECT string_agg(sal || ':' || coalesce(monasebat, ''), ' ' ORDER BY sal) FROM tb_taghvim "
                   "WHERE mah = 2 AND ruz = 2 AND sal IN (1403, 1404)"),
              "1403:تعطيل شرکت 1404:روز زمين پاک");
    // Building 1404 a second time must not list the year twice.
    EXPECT_EQ(scalar("SELECT count(*) FROM tb_sal WHERE sal = '1404'").toInt(), 1);
    QSqlDatabase db = mainConnection();
    // Weekdays run from 0 to 6, so 7 must be refused with a database error and not wrapped to 0.
    EXPECT_FALSE(SqlRun::exec(db, QStringLiteral("SELECT h_calendar_save(7, 1404)")));
}

// The fixed national and international days get their occasion and kind; the fixed holidays
// come last, over an occasion of the same day; the occasions change no holiday flag.
TEST_F(NewYearTest, TheWorkCalendarMarksTheFixedOccasions)
{
    exec("SELECT h_calendar_save(solar_new_year_weekday(1404), 1404)");
    EXPECT_EQ(scalar("SELECT count(*) FROM calendar_occasions").toInt(), 92);
    // Samples for the occasion's text and its kind, noe2. The last two are fixed holidays, whose
    // text must win over any occasion on the same day.
    const struct {
        int mah, ruz;
        const char *text;
        int noe2;
    } days[] = {
        {2, 12, "شهادت استاد مرتضي مطهري، روز معلم", 2},
        {3, 3, "فتح خرمشهر، روز مقاومت، ايثار و پيروزي", 1},
        {7, 20, "روز بزرگداشت حافظ", 3},
        {9, 30, "شب يلدا", 1},
        {1, 13, "روز طبيعت", 3},
        {3, 15, "سالروز قيام 15 خرداد", 2},
    };
    for (const auto &d : days) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(rows(QStringLiteral("SELECT monasebat || ':' || noe2 FROM tb_taghvim WHERE sal = 1404 AND mah = %1 AND ruz = %2")
                           .arg(d.mah)
                           .arg(d.ruz)),
                  QStringLiteral("%1:%2").arg(QString::fromUtf8(d.text)).arg(d.noe2));
    }
    // 20 Mehr 1404 is a Sunday: an occasion, a working day.
    EXPECT_EQ(rows("SELECT n || ':' || noe FROM tb_taghvim WHERE sal = 1404 AND mah = 7 AND ruz = 20"), "1:0");
    // The expected number is that of the distinct days in the occasions and the nine fixed
    // holidays. UNION drops a day found in both, which matters because such a day still has just
    // one text in the calendar.
    EXPECT_EQ(scalar("SELECT count(*) FROM tb_taghvim WHERE sal = 1404 AND coalesce(monasebat, '') <> ''").toInt(),
              scalar("SELECT count(*) FROM (SELECT mah, ruz FROM calendar_occasions UNION "
                     "SELECT * FROM (VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 12), (1, 13), (3, 15), (11, 22), (12, 29)) v) x").toInt());
}

}

#include "core/ui/FarsiMessageDialog.h"

#include <QPainter>

namespace {

// The help window's twelve pictures are the screens of these steps, made here from the real
// windows (saved as new_year_help_NN.png, kept under resources/companies/new_year_help): the
// register, F6 and its question, the editor empty and filled, the advanced panel clear and
// chosen, the stock question, the run under way, its two messages, the new year in the register
// and the refresh window.
TEST_F(NewYearTest, TheHelpPicturesAreTheScreensOfTheSteps)
{
    // Warehouse 2 gets 4 out with nothing in, which makes the stock negative and brings up the
    // question that one of the pictures has to show.
    exec("INSERT INTO anbar (code, name) OVERRIDING SYSTEM VALUE VALUES (1, 'مرکزي'), (2, 'فروشگاه')");
    exec("INSERT INTO kala (code, name) VALUES (801, 'پيچ')");
    exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, megs) VALUES "
         "('v', 1, 801, 1, '1403/02/01', 10, 0), ('s', 2, 801, 2, '1403/03/01', 0, 4)");
    // Number of the last picture saved. It names the files, so the order of the calls to save is
    // the order of the help's pages.
    int saved = 0;
    // Puts a window on a card of 720 x 420, scaled to fit without distortion and centred, so
    // pictures of large windows and of small message boxes have the same size.
    const auto save = [&saved](QWidget &w) {
        QImage card(720, 420, QImage::Format_RGB32);
        card.fill(QColor(0xF4, 0xF6, 0xFA));
        const QImage screen = w.grab().toImage().scaled(card.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The painter is a temporary that ends with this statement, so it has let go of the card
        // before the card is saved.
        QPainter(&card).drawImage((card.width() - screen.width()) / 2, (card.height() - screen.height()) / 2, screen);
        // The number is padded to two digits, giving 01 to 12.
        EXPECT_TRUE(card.save(QStringLiteral(KD_ARTIFACTS "/new_year_help_%1.png").arg(++saved, 2, 10, QLatin1Char('0'))));
    };
    // A question as its box shows it.
    const auto asked = [&save](const FarsiMessageHook::Request &r) {
        // Builds a message box from the request's text, kind and buttons only to take its picture;
        // the answer still comes from MessageAnswers.
        TfrmFarsiMessageDlg box;
        box.prepare(r.text, r.kind, r.buttonSet, r.defButton);
        box.show();
        save(box);
    };
    Tforosh1 c;
    Tforosh1Form view(c);
    ASSERT_TRUE(shownActive(view));
    view.grid->setCurrentCell(0, 0);
    save(view);
    {
        MessageAnswers answers({kYesAnswer});
        // Has the picture taken at the moment the question is put, before its answer is given.
        answers.whileAsked(asked);
        QTest::keyClick(view.grid, Qt::Key_F6);
    }
    save(view);
    c.editor.sharh = QStringLiteral("سال 1404");
    c.editor.sal = QStringLiteral("1404");
    c.editor.startdate = kStart;
    c.editor.enddate = QStringLiteral("1404/12/29");
    // The fields were set in the controller behind the window's back, so the signal has to be sent
    // by hand for the window to show them in the next picture.
    emit c.editorChanged();
    save(view);
    QTest::keyClick(view.field(Tforosh1::Field::Name), Qt::Key_F12);
    save(view);
    for (Box b : {Box::Persons, Box::Goods, Box::Banks, Box::CashBoxes}) {
        view.box(b)->setFocus();
        QTest::keyClick(view.box(b), Qt::Key_Space);
    }
    save(view);
    QTest::keyClick(view.box(Box::Banks), Qt::Key_F2);
    ASSERT_FALSE(c.advancedOpen());
    // The save: the negative stock question, the run under way, its two messages.
    QObject::connect(&c, &Tforosh1::progress, &view, [&](int value) {
        // The progress signal comes many times during a run. Picking one exact value gives a
        // single picture from the middle; if the run no longer reported this value, the final
        // count would be one short.
        if (value == 300000)
            save(view);
    });
    {
        // The answers are yes to going on despite the negative stock, the success notice, and no
        // to activation. The first and the last two each give a picture, with the running window
        // between them.
        MessageAnswers answers({kYesAnswer, kYesAnswer, kNoAnswer});
        answers.whileAsked(asked);
        QTest::keyClick(view.field(Tforosh1::Field::Name), Qt::Key_F2);
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab1.fo WHERE code = 2").toInt(), 1);
    // The register opened again on the new year, and its refresh.
    Tforosh1 again;
    // A second controller and window, so that the register is read anew and shows the company just
    // made.
    Tforosh1Form after(again);
    after.resize(1360, 700);
    after.show();
    after.grid->setCurrentCell(1, 0);
    save(after);
    // Takes the picture of the refresh window and closes it with 0, without running a refresh.
    setModalHook([&](QDialog &d) {
        d.show();
        save(d);
        return 0;
    });
    QTest::keyClick(after.grid, Qt::Key_F8);
    clearModalHook();
    // One register, one question, two editors, two panels, the stock question, the run, two
    // messages, the register again and the refresh window make twelve. A step that was skipped or
    // asked twice breaks the match with the help's pages.
    EXPECT_EQ(saved, TSalemali_Help_frm::kPictures);
}

}

namespace {

// The motorcycle trade of the older layout (software code "1484") in a whole new-year save with
// its price option: the units come with their codes (a sold one as the old year's sale,
// renumbered by the old company), the sales headers renumbered, the opening purchase marks, the
// person and mark of last year's units, their waybills; the motorcycle goods open at the price
// of their last bought unit, counting their units in stock per warehouse, and other goods keep
// their openings. Then the refresh: a unit sold since in the old year is sold in the new one, a
// new unit comes over with its waybill.
class MotorcycleYear : public RefreshTest {
protected:
    void SetUp() override
    {
        RefreshTest::SetUp();
        savedCode_ = session().SoftwareCode;
        // Set after the base set-up, and read by the program when an editor opens or a run starts.
        // The old value returns before the base tears down.
        session().SoftwareCode = QStringLiteral("1484");
    }
    void TearDown() override
    {
        session().SoftwareCode = savedCode_;
        RefreshTest::TearDown();
    }
    QString savedCode_;
};

TEST_F(MotorcycleYear, UnitsSalesAndOpeningsAtTheLastPurchasePriceThenTheRefresh)
{
    // The refresh fixture has already made hesab2, but here the new-year save must create that
    // schema itself.
    exec("DROP SCHEMA hesab2 CASCADE");
    exec("INSERT INTO name_mo (code, name, tartavalod) VALUES (701, 'خريدار', ''), (702, 'فروشنده', '1350/05/05')");
    exec("INSERT INTO kala (code, name, ismotor, joz) VALUES (501, 'موتور 125', 1, 0), (502, 'کلاه', 0, 0)");
    // The stock ledger of goods 501 gives 4 - 1 = 3 pieces at 100. The opening must take its price
    // and warehouses from the units instead, while goods 502 keep their 10 at 50.
    exec("INSERT INTO kardex_an (va, numfk, codename, codekala, codanbar, date1, sharh, megv, geyv, mabv, megs, geys, mabs) VALUES "
         "('v', 1, 702, 501, 1, '1403/02/01', 'خريد', 4, 100, 400, 0, 0, 0), ('s', 5, 701, 501, 1, '1403/03/01', 'فروش', 0, 0, 0, 1, 0, 0), "
         "('v', 2, 702, 502, 1, '1403/02/01', 'خريد', 10, 50, 500, 0, 0, 0)");
    // Units 1, 2 and 4 are in stock and unit 3 is sold, with sale 123. The highest purchase
    // number, 6, belongs to unit 2, which makes its 120 the last price. Unit 4 has leftover sale
    // values, 0 and 99, although it is not sold.
    exec("INSERT INTO motor (code, codk, coda, geyk, codkh, va, codf, geyf, bar, sharh, codavorod) OVERRIDING SYSTEM VALUE VALUES "
         "(1, 501, 1, 100, 5, 'b', NULL, NULL, 7, 'الف', 1), (2, 501, 0, 120, 6, 'a', NULL, NULL, 7, 'ب', 1), "
         "(3, 501, 2, 130, 4, 'c', 123, 150, 8, 'ج', 2), (4, 501, 2, 110, 3, 'b', 0, 99, 8, NULL, 2)");
    exec("INSERT INTO fmo (code, codn, date1, mab, sharh) VALUES (123, 701, '1403/03/01', 150, 'فروش'), (-5, 701, '1402/12/01', 10, 'قديمي')");
    // Headings with a code of 0 or below are carried with their amount cleared; purchase 9 of the
    // old year is not.
    exec("INSERT INTO kmo (code, codn, date1, mab, sharh, bar) VALUES (0, 0, '1403/01/01', 5, 'اول دوره', 0), "
         "(-3, 702, '1403/01/01', 7, 'منفي', 0), (9, 702, '1403/02/01', 400, 'خريد', 7)");
    // Waybills 7 and 8 have units and are carried. Waybill 9 has none yet and has to wait until a
    // unit refers to it.
    exec("INSERT INTO bar (code, date1, num, sharh, codkh) OVERRIDING SYSTEM VALUE VALUES (7, '1403/02/01', 'ب1', 'بارنامه', 9), "
         "(8, '1403/02/02', 'ب2', 'بارنامه', 9), (9, '1403/02/03', 'ب3', 'بي موتور', 9)");
    // The older layout's colour table.
    exec("CREATE TABLE hesab1.rang (code integer PRIMARY KEY, sharh varchar(50))");
    exec("INSERT INTO rang (code, sharh) VALUES (1, 'قرمز'), (2, 'مشکي')");
    // The colours of the new layout are emptied, so those found in the new year can only have come
    // from the older table.
    exec("DELETE FROM rang_kala");
    Tforosh1 c;
    startNewYear(c);
    EXPECT_TRUE(c.motorcyclePriceShown());
    c.motorcyclePrice = true;
    {
        MessageAnswers answers({kYesAnswer, kNoAnswer});
        ASSERT_TRUE(c.saveEditor()) << answers.texts().join(QLatin1Char('|')).toStdString();
    }
    // The sold unit gets purchase mark -10 and sale -1123, made from company 1 and sale 123. Units
    // in stock have their sale cleared, including the leftovers on unit 4. An empty description
    // ends up as just the added note.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, coda, codkh, coalesce(codf::text, '-'), va, coalesce(geyf::int::text, '-'), sharh), ' ' "
                   "ORDER BY code) FROM hesab2.motor"),
              "1:1:0:-:b:-:الف--انتقال ار سال قبل به سال جديد 2:1:0:-:a:-:ب--انتقال ار سال قبل به سال جديد "
              "3:2:-10:-1123:c:150:ج--انتقال ار سال قبل به سال جديد 4:2:0:-:b:-:--انتقال ار سال قبل به سال جديد");
    // Sale 123 turns into -1123, the number unit 3 now refers to. Sale -5 is already negative,
    // from an earlier change of year, and keeps its number.
    EXPECT_EQ(rows("SELECT string_agg(code::text, ' ' ORDER BY code) FROM hesab2.fmo"), "-1123 -5");
    // Heading -10 is made by the run; it is the purchase that the mark on last year's units points
    // to, with a person of the same code.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, codn, bar, date1, mab::int, sharh), ' ' ORDER BY code) FROM hesab2.kmo"),
              "-10:-10:-1:1404/01/01:0:انتقال از سال مالی قبل -3:702:0:1404/01/01:0:منفي 0:0:0:1404/01/01:0:اول دوره");
    EXPECT_EQ(rows("SELECT name FROM hesab2.name_mo WHERE code = -10"), "موتور سال قبل");
    // An empty birth date is filled with a fixed day, while one already present is left as it was.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || tartavalod, ' ' ORDER BY code) FROM hesab2.name_mo WHERE code IN (701, 702)"),
              "701:1360/01/01 702:1350/05/05");
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || codkh, ' ' ORDER BY code) FROM hesab2.bar"), "7:-10 8:-10");
    EXPECT_EQ(rows("SELECT string_agg(id || ':' || name, ' ' ORDER BY id) FROM hesab2.rang_kala"), "1:قرمز 2:مشکي");
    // Goods 501 at the price of its last bought unit (codkh 6: 120): units 1 and 2 in warehouse 1
    // at 120 (the largest code's), unit 4 in warehouse 2 at 110; goods 502 as the goods carried it.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', codekala, codanbar, megv, geyv::int, mabv::int), ' ' ORDER BY codekala, codanbar) "
                   "FROM hesab2.kardex_an WHERE va = 'v'"),
              "501:1:2:120:240 501:2:1:110:110 502:1:10:50:500");
    // The goods record takes the last purchase price, 120, and the count of units in stock, 3, in
    // both quantity columns; goods 502 keep 50 and 10.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, ismotor, geya::int, mogod, mogod_f), ' ' ORDER BY code) FROM hesab2.kala WHERE code IN (501, 502)"),
              "501:1:120:3:3 502:0:50:10:10");
    // The ledger values all 3 units at the last price, 3 x 120 = 360, while the two warehouse rows
    // use their own prices, 240 and 110.
    EXPECT_EQ(rows("SELECT string_agg(codkol || ':' || bed::int, ' ' ORDER BY codkol) FROM hesab2.kol WHERE noa = 'k' AND va = 'a' AND codkol IN (501, 502)"),
              "501:360 502:500");

    // The refresh: unit 1 sold since in the old year, unit 5 bought with waybill 9.
    exec("UPDATE motor SET va = 'c', codf = 124, geyf = 160 WHERE code = 1");
    // Sale 124 is made in the old year after the new one was opened, so the refresh has to bring
    // over the heading together with the state of the unit.
    exec("INSERT INTO fmo (code, codn, date1, mab, sharh) VALUES (124, 701, '1403/12/01', 160, 'فروش دوم')");
    exec("INSERT INTO motor (code, codk, coda, geyk, codkh, va, bar, sharh, codavorod) OVERRIDING SYSTEM VALUE VALUES "
         "(5, 501, 1, 140, 10, 'b', 9, 'نو', 0)");
    // Changed in the new year so that the refresh has something to correct.
    exec("UPDATE hesab2.motor SET codavorod = 0 WHERE code = 2");
    refresh.chkala = true;
    ASSERT_EQ(run(), TUpdate_FRM::Result::Done) << told.join(QLatin1Char('|')).toStdString();
    // Unit 1 now reads like one sold before the change of year: mark -10, sale -1124 and price
    // 160. Unit 5 arrives as unsold stock. The codavorod of 0 on units 2 and 5 comes out as 1.
    EXPECT_EQ(rows("SELECT string_agg(concat_ws(':', code, codkh, coalesce(codf::text, '-'), va, coalesce(geyf::int::text, '-'), codavorod), ' ' "
                   "ORDER BY code) FROM hesab2.motor"),
              "1:-10:-1124:c:160:1 2:0:-:a:-:1 3:-10:-1123:c:150:2 4:0:-:b:-:2 5:0:-:b:-:1");
    // The new sale joins the earlier ones. That -1123 appears once shows that the refresh does not
    // carry a sale twice.
    EXPECT_EQ(rows("SELECT string_agg(code::text, ' ' ORDER BY code) FROM hesab2.fmo"), "-1124 -1123 -5");
    // Waybill 9 comes over now because unit 5 refers to it.
    EXPECT_EQ(rows("SELECT string_agg(code || ':' || codkh, ' ' ORDER BY code) FROM hesab2.bar"), "7:-10 8:-10 9:-10");
    EXPECT_EQ(rows("SELECT current_setting('search_path')"), "hesab1, public");
}

// The price option shows in the new-year editor of the motorcycle trade only; a click sets it.
TEST_F(MotorcycleYear, ThePriceOptionShowsForTheMotorcycleTradeOnly)
{
    exec("DROP SCHEMA hesab2 CASCADE");
    // The same window is opened once under the motorcycle trade's code and once under another, so
    // both the shown and the hidden option are covered.
    for (const char *code : {"1484", ""}) {
        SCOPED_TRACE(code);
        Tforosh1 c;
        Tforosh1Form view(c);
        ASSERT_TRUE(shownActive(view));
        // Set after the window was built and before F6: the option's visibility has to be decided
        // when the editor opens, not when the window is created.
        session().SoftwareCode = QString::fromLatin1(code);
        {
            MessageAnswers answers({kYesAnswer});
            QTest::keyClick(view.grid, Qt::Key_F6);
        }
        ASSERT_EQ(c.mode(), Tforosh1::EditorMode::NewYear);
        auto *box = view.findChild<QCheckBox *>(QStringLiteral("motorPrice"));
        ASSERT_TRUE(box);
        // Visibility is compared with the code of this round, so the option must show in the first
        // and be hidden in the second.
        EXPECT_EQ(box->isVisible(), QLatin1String(code) == QLatin1String("1484"));
        EXPECT_EQ(box->text(), "سال مالی بر اساس آخرین قیمت خرید موتور-دیتابیس ورژن قدیمی)");
        // The option starts switched off. It changes the prices of the openings, so it may only
        // come on by the user's click.
        EXPECT_FALSE(c.motorcyclePrice);
        if (box->isVisible()) {
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_TRUE(c.motorcyclePrice);
            EXPECT_LE(view.sizeHint().width(), 1366);
            EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_new_year_motorcycle_option.png"));
        }
        c.cancelEditor();
    }
}

}
