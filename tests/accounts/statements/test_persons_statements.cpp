// The persons' statements list: balances recomputed when it shows, the filter in memory (tabs,
// search fields, ranges, groups, picked rows), the period view and the phone search on the
// server, a person's statement and its second-detail breakdown, and the window by keys.
#include "accounts/statements/Detail2Print.h"
#include "accounts/statements/TgardeForm.h"
#include "accounts/statements/TkolForm.h"
#include "accounts/statements/garde.h"
#include "accounts/statements/kol.h"
#include "core/db/CurrentUser.h"
#include "core/db/SettingCodes.h"
#include "core/ui/ModalHook.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/PdfText.h"
#include "support/ZipEntries.h"
#include "StatementsFixture.h"
#include "support/FormStandIns.h"
#include "support/WidgetInput.h"

#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QScrollArea>

using namespace kdtest;

namespace {

constexpr int kPersonGroupsRestricted = 314;

// The shared scenario. Person 11 stands at 1000 - 1000 + 1000 = 1000 debtor, person 12 at 500 -
// 200 = 300 creditor, and 13 and 14 have no postings and stand at zero. The expected lists and
// sums in the tests come from these figures, so a changed amount, date, group or code here shows
// up as failures far away.
class PersonsStatements : public StatementsTest {
protected:
    void SetUp() override
    {
        StatementsTest::SetUp();
        // A fatal assertion in the base only leaves the base's SetUp, so it has to be asked for
        // here before the tables are touched.
        if (HasFatalFailure())
            return;
        allow(kPersonGroupsRestricted, false);
        // Rows with code zero or below stay in both tables.
        sql("DELETE FROM name_mo WHERE code > 0");
        sql("DELETE FROM gsh WHERE code > 0");
        // Group 4 is the only one nested, under group 3, which gives the sub-group setting
        // something to change.
        for (auto [code, parent, name] : {std::tuple{3, 0, "مشتريان"}, {4, 3, "مشتريان تهران"}, {5, 0, "همكاران"}})
            ASSERT_TRUE(add(PersonGroup{.code = code, .name = QString::fromUtf8(name), .parent = parent}));
        // Returns the result of add() instead of asserting inside, because ASSERT_TRUE needs a
        // function returning void; a failure is then reported at the line of the person concerned.
        // The more list passes further columns by name.
        const auto person = [](int code, const char *fname, const char *name, int group, More more) {
            return add(Person{.code = code, .name = QString::fromUtf8(name), .fname = QString::fromUtf8(fname), .gcod = group, .more = more});
        };
        // Person 11 carries a distinct value for many of the search kinds, so a search that looks
        // in the wrong column finds nobody. His t_vizitor of 14 makes person 14 his visitor.
        ASSERT_TRUE(person(11, "رضا", "احمدي", 3,
                           {{"addres", "تهران ولنجک"}, {"cherk", "آريا"}, {"zamin", "عمده"}, {"moaref", "كريم"}, {"secondcode", 77},
                            {"l_gey", 2}, {"t_vizitor", 14}}));
        // The description holds apostrophes and a percent sign, which have a special meaning in an
        // SQL pattern and must be matched here as plain characters. Group 4 places this person
        // below group 3.
        ASSERT_TRUE(person(12, "مريم", "كاظمي", 4, {{"addres2", "شيراز"}, {"zamin", "قيمت 'ويژه' 50%"}}));
        ASSERT_TRUE(person(13, "علي", "رستمي", 5, {{"cherk", "پارس"}}));
        ASSERT_TRUE(person(14, "حسن", "ويزيتوري", 5, {}));
        // The dates matter as much as the amounts. In the period 1402/04/01 to 1402/06/31 person
        // 11 has a credit and a debit of 1000 that cancel out, while both postings of person 12
        // lie before it.
        line(Kol{.noa = "m", .codkol = 11, .bed = 1000, .va = "s", .n_sanad = 1, .date1 = "1402/02/01"});
        line(Kol{.noa = "m", .codkol = 12, .bes = 500, .va = "o", .n_sanad = 2, .date1 = "1402/03/01"});
        line(Kol{.noa = "m", .codkol = 12, .bed = 200, .va = "s", .n_sanad = 3, .date1 = "1402/01/10"});
        line(Kol{.noa = "m", .codkol = 11, .bes = 1000, .va = "o", .n_sanad = 4, .date1 = "1402/05/01"});
        line(Kol{.noa = "m", .codkol = 11, .bed = 1000, .va = "s", .n_sanad = 5, .date1 = "1402/05/02"});
        sql("INSERT INTO detailtbl (idmaster, va, comment) VALUES (11, 0, '09121234567'), (12, 0, '0711-222333')");
    }
    // The codes of the rows that pass the current filter, read through listedRow() and sorted, so
    // that expected lists don't depend on the order of the list.
    QList<int> codes(const Tgarde &g) const
    {
        QList<int> out;
        for (int i = 0; i < g.listed.size(); ++i)
            out << g.listedRow(i).code();
        std::sort(out.begin(), out.end());
        return out;
    }
};

}

// Drives Tgarde without its window, by setting fields and calling the handlers directly. One
// object serves the whole test and its conditions add up, so a block has to lift its limit before
// the next one starts.
TEST_F(PersonsStatements, TabsSearchFieldsAndRanges)
{
    Tgarde g;
    g.FormShow();
    // Opening: every person, the balances agreeing with the postings.
    EXPECT_EQ(codes(g), (QList<int>{11, 12, 13, 14}));
    // Read from the table and not from the window: opening must have left the recomputed balance
    // in name_mo. The cast drops the decimals so that the text compares exactly.
    EXPECT_EQ(value("SELECT man_n::numeric(19,0) || ' ' || mah_n FROM name_mo WHERE code = 11").toString(), "1000 بدهكار");
    struct Case {
        const char *what;
        int tab, search;
        const char *text;
        QList<int> expected;
    };
    using namespace personslist;
    // Tab and search text apply together: the last case searches the debtors for the surname of
    // 12, who is a creditor, and finds nobody. With the code, name and company search both parts
    // must belong to the same person; one part from 11 and one from 13 match no row. The referrer
    // is typed with a Persian kaf while the stored name has the Arabic one, and still matches.
    const QList<Case> cases = {
        {"debtors", Debtors, ByName, "", {11}},
        {"creditors", Creditors, ByName, "", {12}},
        {"settled: a zero balance", Settled, ByName, "", {13, 14}},
        {"0 surname contains", Everyone, ByName, "رستم", {13}},
        {"0 with Arabic yeh and kaf typed", Everyone, ByName, "كاظمي", {12}},
        {"1 first name", Everyone, ByFirstName, "رضا", {11}},
        {"2 code equals", Everyone, ByCode, "12", {12}},
        {"2 a code that is not a number finds nobody", Everyone, ByCode, "ab", {}},
        {"3 amount without separators", Everyone, ByAmount, "1,000", {11}},
        {"4 address", Everyone, ByAddress, "ولنجک", {11}},
        {"5 home address", Everyone, ByHomeAddress, "شيراز", {12}},
        {"6 company", Everyone, ByCompany, "پارس", {13}},
        {"7 description with a quote finds itself", Everyone, ByDescription, "'ويژه'", {12}},
        {"7 a percent sign finds itself", Everyone, ByDescription, "50%", {12}},
        {"8 every part of code+name+company", Everyone, ByCodeNameCompany, "احمدي/آريا", {11}},
        {"8 a part that is not there", Everyone, ByCodeNameCompany, "احمدي/پارس", {}},
        {"8 a lone slash is no search", Everyone, ByCodeNameCompany, "/", {11, 12, 13, 14}},
        {"9 price level", Everyone, ByPriceLevel, "2", {11}},
        {"12 referrer", Everyone, ByReferrer, "کريم", {11}},
        {"13 second code", Everyone, BySecondCode, "77", {11}},
        {"debtors with a name search", Debtors, ByName, "كاظمي", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The tab is set without tabChange(), so the handlers below must take it into account. The
        // text of the previous case may still be in edit1 when nserachChange() runs, so the codes
        // are compared only after the new text is in.
        g.tab = k.tab;
        g.nserach = k.search;
        g.nserachChange();
        g.edit1 = QString::fromUtf8(k.text);
        g.edit1Change();
        EXPECT_EQ(codes(g), k.expected);
    }
    // Visitor 14's persons.
    g.tab = Everyone;
    g.nserach = ByVisitor;
    g.nserachChange();
    // This search reads cod_n instead of edit1 and acts on leaving the field. The visitor is a
    // person too, which is where the name shown beside the code comes from.
    g.cod_n = "14";
    g.cod_nExit();
    EXPECT_EQ(g.visitorName, "حسن ويزيتوري");
    EXPECT_EQ(codes(g), QList<int>{11});
    {
        // Supplies the answer to the message box for this block and records its text. An unknown
        // visitor code is refused with one message and the field is emptied.
        MessageAnswers answers({1});
        g.cod_n = "99";
        g.cod_nExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخصي با اين كد وجود ندارد")});
        EXPECT_TRUE(g.cod_n.isEmpty());
    }
    // Without "جستجو كلمه خاص" the list keeps every row and moves to the first match.
    g.nserach = ByName;
    g.nserachChange();
    g.ch = false;
    g.edit1 = "كاظ";
    g.edit1Change();
    EXPECT_EQ(codes(g).size(), 4);
    ASSERT_TRUE(g.currentPerson());
    EXPECT_EQ(g.currentPerson()->code(), 12);
    g.ch = true;
    g.edit1.clear();
    g.edit1Change();
    // Ranges: amounts 0 to 0 keep the zero balances; a reversed code range resets both.
    g.ChMAB = false;
    g.ChMABClick();
    g.TAMABExit();
    EXPECT_EQ(codes(g), (QList<int>{13, 14}));
    // The range is now 0 to 600. The 300 of person 12 falls inside it although it is a credit, so
    // the amount is compared without regard to its side; the 1000 of person 11 drops out.
    g.TAMAB = "600";
    g.TAMABChange();
    g.TAMABExit();
    EXPECT_EQ(codes(g), (QList<int>{12, 13, 14}));
    g.ChMAB = true;
    g.ChMABClick();
    g.chcod = false;
    g.azcod = "10";
    g.tacod = "9";
    {
        MessageAnswers answers({1});
        g.tacodExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي بازه ي محدوديت صحيح نميباشد")});
    }
    EXPECT_EQ(g.azcod, "0");
    EXPECT_EQ(g.focused, "azcod");
    // Both ends are given again because the refusal reset them. The upper end belongs to the
    // range, so 12 is listed.
    g.azcod = "9";
    g.tacod = "12";
    g.tacodExit();
    EXPECT_EQ(codes(g), (QList<int>{11, 12}));
    g.chcod = true;
    g.chcodClick();
    // The date of the last debt.
    g.chdatebedehe = false;
    g.datebedehe1 = "1402/05/01";
    g.datebedehe2 = "1402/12/29";
    g.datebedehe2Exit();
    EXPECT_EQ(codes(g), QList<int>{11});
}

TEST_F(PersonsStatements, GroupsPickedRowsPhonesAndThePeriodView)
{
    {
        // Group 3 alone, then (setting 662) with its sub-group.
        Tgarde alone;
        // A window of its own, opened before the setting is written, shows the plain behaviour to
        // compare with.
        alone.FormShow();
        alone.groupChange(3);
        EXPECT_EQ(codes(alone), QList<int>{11});
    }
    // Written before the second window is made, so that it holds from the opening on. Group 4 has
    // 3 as its parent, which brings in person 12.
    setting(kSetting662PersonSubgroups, "1");
    Tgarde g;
    g.FormShow();
    g.groupChange(3);
    EXPECT_EQ(codes(g), (QList<int>{11, 12}));
    // Part of a group's name is enough: the text is the beginning of the name of group 5, which
    // becomes the current group and filters the list.
    g.groupSearch = "همكار";
    g.groupSearchChange();
    EXPECT_EQ(g.groupCode, 5);
    EXPECT_EQ(codes(g), (QList<int>{13, 14}));
    g.groupSearch.clear();
    // Group 0 stands for no group limit, as the four rows below show.
    g.groupChange(0);
    // Picked rows alone; with none picked every row.
    g.ch_filter_entekhab = true;
    g.ch_filter_entekhabClick();
    EXPECT_EQ(codes(g).size(), 4);
    // Setting picked doesn't filter by itself; the click handler is called again to apply it. The
    // set holds person codes, not row positions.
    g.picked = {12, 14};
    g.ch_filter_entekhabClick();
    EXPECT_EQ(codes(g), (QList<int>{12, 14}));
    g.ch_filter_entekhab = false;
    g.ch_filter_entekhabClick();
    EXPECT_EQ(codes(g).size(), 4);
    // Phones: the server's search on leaving the box, no client condition.
    g.nserach = personslist::ByPhones;
    g.nserachChange();
    g.edit1 = "0711";
    g.edit1Change();
    EXPECT_EQ(codes(g).size(), 4);
    g.edit1Exit();
    EXPECT_EQ(codes(g), QList<int>{12});
    g.edit1.clear();
    // Emptying the box lifts the phone search at once, without leaving the field.
    g.edit1Change();
    EXPECT_EQ(codes(g).size(), 4);
    g.nserach = personslist::ByName;
    g.nserachChange();
    // The period view: the second quarter's turnover; off again, the stored balances.
    g.ch1 = false;
    // Here too false turns the limit on. The dates are filled in after this call, so the figures
    // checked below depend on chLimitBedBesClick() further down.
    g.ch1Click();
    g.edit_date1 = "1402/04/01";
    g.edit_date2 = "1402/06/31";
    g.chLimitBedBes = true;
    g.chLimitBedBesClick();
    // Searches the loaded rows and not the listed ones, so a person hidden by the tab is still
    // found. The pointer leads into g.rows and is asked for again after each change instead of
    // being kept, since a reload may replace the rows.
    const auto of = [&g](int code) -> const personslist::Row * {
        for (const auto &r : g.rows)
            if (r.code() == code)
                return &r;
        return nullptr;
    };
    ASSERT_TRUE(of(11));
    // Both debits of person 11 lie before 1402/06/31, giving 2000, and less the credit of 1000 a
    // balance of 1000 remains. The start date has no effect yet: person 12 keeps 500 - 200 = 300
    // although neither posting falls in the quarter.
    EXPECT_EQ(of(11)->money("sumbed").toString(), "2000");   // everything up to the end counts
    EXPECT_EQ(of(11)->money("man_n").toString(), "1000");
    EXPECT_EQ(of(12)->money("man_n").toString(), "300");
    EXPECT_EQ(of(12)->text("mah_n"), "بستانكار");
    // With Mande_CHX only postings inside the period count. Person 11 keeps the debit of
    // 1402/05/02 and the credit of 1402/05/01, and person 12 keeps nothing and so has no balance.
    g.Mande_CHX = true;
    g.Mande_CHXClick();
    EXPECT_EQ(of(11)->money("sumbed").toString(), "1000");
    EXPECT_EQ(of(12)->text("mah_n"), "بي حساب");
    g.tab = personslist::Settled;
    g.tabChange();
    EXPECT_EQ(codes(g), (QList<int>{11, 12, 13, 14}));   // 11 paid and owed 1,000 in the period
    g.chLimitBedBes = false;
    g.chLimitBedBesClick();
    EXPECT_EQ(codes(g), (QList<int>{13, 14}));
    // Person 11 is not on the settled tab any more but is still among the loaded rows, now with
    // the total of both debits.
    EXPECT_EQ(of(11)->money("sumbed").toString(), "2000");
    // F10: a new posting appears.
    line(Kol{.noa = "m", .codkol = 13, .bed = 5, .va = "s", .n_sanad = 9, .date1 = "1402/07/01"});
    // The settled tab stays chosen over the reload. Person 13 now owes 5 and leaves it, so 14
    // remains alone.
    g.Refresh();
    EXPECT_EQ(codes(g), QList<int>{14});
}

TEST_F(PersonsStatements, APersonsStatementFromTheList)
{
    Tgarde g;
    g.FormShow();
    QStringList opened;
    QString title;
    int rowsShown = 0;
    // Takes the place of showing the statement: the handler gets the Tkol already filled, notes
    // what it would show and returns. The length of opened therefore counts the statements opened
    // so far.
    g.answerSubs([&](const QString &cls, QObject &sub) {
        auto &k = static_cast<Tkol &>(sub);
        opened << cls;
        title = k.NAME1;
        rowsShown = int(k.sql1.size());
        EXPECT_EQ(k.GardeshCaller, Tkol::kPerson);
        EXPECT_EQ(k.ShowGoTo, 0);
        return true;
    });
    g.nserach = personslist::ByCode;
    g.edit1 = "11";
    g.edit1Change();
    g.BitBtn2Click();
    EXPECT_EQ(opened, QStringList{"Tkol"});
    EXPECT_EQ(rowsShown, 3);
    // The title joins the person's code and his second code, 11 and 77.
    EXPECT_TRUE(title.startsWith(QStringLiteral("رضا احمدي  كد : 11-77")));
    // A date limit: the balance brought forward leads; a reversed range is refused.
    g.ch1 = false;
    g.edit_date1 = "1402/05/01";
    g.edit_date2 = "1402/12/29";
    g.BitBtn2Click();
    // Three again, but not the same rows: the posting of 1402/02/01 is now the balance brought
    // forward, followed by those of 1402/05/01 and 1402/05/02.
    EXPECT_EQ(rowsShown, 3);
    EXPECT_TRUE(title.contains(QStringLiteral("از تاريخ :1402/05/01")));
    g.edit_date1 = "1402/06/01";
    g.edit_date2 = "1402/05/01";
    {
        MessageAnswers answers({1});
        g.BitBtn2Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("بازه تاريخ داده شده اشتباه است")});
        EXPECT_EQ(g.focused, "edit_date1");
    }
    EXPECT_EQ(opened.size(), 2);
    // A person without postings: the message and no window.
    g.ch1 = true;
    g.edit1 = "13";
    g.edit1Change();
    {
        MessageAnswers answers({1});
        g.BitBtn2Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين شخص كاركردي نداشته است ")});
    }
    EXPECT_EQ(opened.size(), 2);
    // A posting saved while the statement was open: the list's balance follows it afterwards.
    g.edit1 = "12";
    g.edit1Change();
    // Replaces the earlier handler, so opened no longer grows. The credit of 100 is saved while
    // the statement counts as open, and the list must then show 300 + 100 = 400 without a call to
    // Refresh().
    g.answerSubs([&](const QString &, QObject &) {
        line(Kol{.noa = "m", .codkol = 12, .bes = 100, .va = "o", .n_sanad = 20, .date1 = "1402/07/01"});
        return true;
    });
    g.BitBtn2Click();
    ASSERT_TRUE(g.currentPerson());
    EXPECT_EQ(g.currentPerson()->code(), 12);
    EXPECT_EQ(g.currentPerson()->money("man_n").toString(), "400");
}

TEST_F(PersonsStatements, WindowsOfOtherUnitsOpenWithTheirFields)
{
    FormStandIns standIns({QStringLiteral("TCreatePic_FRM"), QStringLiteral("Tgar_vaz"), QStringLiteral("Tgozsaveprint")});
    Tgarde g;
    g.FormShow();
    // Leaves person 11 as the only listed row, so he is both the whole code list and the current
    // person in the checks below.
    g.tab = personslist::Debtors;
    g.tabChange();
    g.Button4Click();
    g.tala_gardClick();
    g.Button3Click();
    // Fatal, because the recorded calls are indexed right after it.
    ASSERT_EQ(standIns.classesOpened(), (QStringList{"TCreatePic_FRM", "Tgar_vaz", "Tgozsaveprint"}));
    // The listed persons' codes, not a query text; the current person for the weight turnover.
    EXPECT_EQ(standIns.calls()[0].setup.value("codes"), "11");
    EXPECT_EQ(standIns.calls()[0].setup.value("PicField"), "pic");
    EXPECT_EQ(standIns.calls()[1].setup.value("Codeperson"), "11");
    // What waits for a unit not built stays disabled; the list's prints work.
    EXPECT_FALSE(g.enabled(QStringLiteral("Dollar_BTN")));
    for (const char *name : {"BitBtn5", "BitBtn9", "BitBtn10", "BitBtn8", "CpnvertToExcel_BTN"})
        EXPECT_TRUE(g.enabled(QString::fromLatin1(name))) << name;
}

TEST_F(PersonsStatements, SecondDetailPanelAndItsStatement)
{
    CurrentUser.Taf2Person = true;
    CurrentUser.Taf2float = false;
    ASSERT_TRUE(add(Taf{.code = 60, .sharh = "احمدي", .como = 1, .va = 1}));
    ASSERT_TRUE(add(Taf{.code = 61, .sharh = "صندوق", .como = 0, .va = 7}));
    // Accounts 100 and 101 belong to detail account 60, 102 to 70 and 103 to 61. The panel shows
    // the cotaf2 numbers 7 to 10, while the postings refer to codetaf2.
    ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 101, .cotaf2 = 8, .sharh = "پروژه ب", .codtaf = 60}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "پروژه ديگر", .codtaf = 70}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 103, .cotaf2 = 10, .sharh = "صندوق اصلي", .codtaf = 61}));
    // This link narrows the panel to accounts 100 and 101 when person 11 is current. Person 12 is
    // left without one on purpose.
    sql("UPDATE name_mo SET codetaf = 60 WHERE code = 11");
    line(Kol{.noa = "m", .codkol = 11, .bed = 500, .tafcode = 100, .va = "s", .n_sanad = 30, .date1 = "1402/06/01"});
    line(Kol{.noa = "m", .codkol = 11, .bes = 200, .tafcode = 101, .va = "o", .n_sanad = 31, .date1 = "1402/06/02"});
    line(Kol{.noa = "m", .codkol = 12, .bes = 900, .tafcode = 102, .va = "o", .n_sanad = 32, .date1 = "1402/06/03"});
    Tgarde g;
    g.FormShow();
    EXPECT_TRUE(g.shown("taf2Panel"));
    // Writes each visible account as number, amount and side. taf2Listed holds positions in
    // taf2Rows, as filtered.
    const auto panel = [&g] {
        QStringList out;
        for (int i : g.taf2Listed)
            out << QStringLiteral("%1:%2:%3").arg(g.taf2Rows[i].cotaf2, g.taf2Rows[i].sumCost.toString(), g.taf2Rows[i].mah_n);
        return out;
    };
    // currentChange() takes a position in the filtered list and not a person's code, so the
    // position is looked up first.
    const auto goTo = [&g](int code) {
        for (int i = 0; i < g.listed.size(); ++i)
            if (g.listedRow(i).code() == code)
                g.currentChange(i);
    };
    goTo(11);
    // The person's own detail account's accounts; -500 shows 500 debtor; the cash box's are never listed.
    EXPECT_EQ(panel(), (QStringList{"7:500:بدهکار", "8:200:بستانکار"}));
    // 500 debtor less 200 creditor leaves 300 debtor.
    EXPECT_EQ(g.taf2Total, "300");
    EXPECT_EQ(g.taf2Nature, "بدهکار");
    // A person without a detail account keeps the filter; the balances are his.
    goTo(12);
    EXPECT_EQ(panel(), (QStringList{"7:0:بي حساب", "8:0:بي حساب"}));
    // The footer covers every account, those the filter hides too.
    EXPECT_EQ(g.taf2Total, "900");
    // The 900 comes from account 102, which the panel doesn't show at this point.
    EXPECT_EQ(g.taf2Nature, "بستانکار");
    g.ComboBox1 = 0;
    g.ComboBox1Change();
    // The text is matched against the account number here: 9 is account 102, which appears
    // although it belongs to detail account 70.
    g.TafSearch_edt = "9";
    g.TafSearch_edtChange();
    EXPECT_EQ(panel(), QStringList{"9:900:بستانکار"});
    g.TafSearch_edt.clear();
    g.TafSearch_edtChange();
    // The second-detail statement of account 100, from a date: only its postings brought forward.
    goTo(11);
    // Fatal, since the next step selects row 0, account 100, and would otherwise rest on an
    // unchecked list.
    ASSERT_EQ(g.taf2Listed.size(), 2);
    g.taf2Current = 0;
    QString title;
    QList<statement::SummaryRow> rows;
    g.answerSubs([&](const QString &, QObject &sub) {
        auto &k = static_cast<Tkol &>(sub);
        title = k.NAME1;
        rows = k.sql1;
        return true;
    });
    g.ch1 = false;
    g.edit_date1 = "1402/06/02";
    g.edit_date2 = "1402/12/29";
    g.btnTafziliClick();
    EXPECT_TRUE(title.contains(QStringLiteral("   نام تفصيلي 2:  پروژه الف")));
    // The debit of 500 dates from 1402/06/01, one day before the range, so it arrives as the line
    // brought forward. The posting of 1402/06/02 is in the range but belongs to account 101. The
    // running balance is credit less debit, hence -500 for a debtor.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].bed.toString(), "500");
    EXPECT_EQ(rows[0].mandeh.toString(), "-500");
    // The panel's print, type 228.
    int choices = 0;
    setModalHook([&](QDialog &d) {
        if (qobject_cast<TfrmSelectPrint *>(&d)) {
            ++choices;
            d.show();   // the manager registers the type's design as it shows
        }
        return 0;
    });
    ASSERT_TRUE(g.taf2_print_btnClick());
    EXPECT_EQ(choices, 1);
    ASSERT_TRUE(g.taf2Report->prepare());
    QStringList names;
    // Collects the name column in page order; the two accounts of detail account 60 are expected,
    // as in the panel.
    for (const report::Page &page : g.taf2Report->prepared().pages)
        for (const report::Primitive &p : page.primitives)
            if (p.name == QLatin1String("Cell2"))
                names << p.text;
    EXPECT_EQ(names, (QStringList{"پروژه الف", "پروژه ب"}));
    // Holds because the hook above showed the manager; without that call no design of this type
    // would have been registered by it.
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 228").toInt(), 0);
    CurrentUser.Taf2Person = false;
}

TEST_F(PersonsStatements, TheListByKeys)
{
    FormStandIns standIns({QStringLiteral("Tgar_vaz")});
    // The view is a local and goes at the end of the test, before TearDown deletes the garde it
    // works on.
    garde = new Tgarde;
    TgardeForm view(*garde);
    int statements = 0;
    // Dialogs that would block are handed to this hook. It counts the statement windows and shows
    // one just long enough to take its picture.
    setModalHook([&](QDialog &d) {
        if (auto *k = qobject_cast<TkolForm *>(&d)) {
            ++statements;
            k->show();
            k->grab().save(QStringLiteral(KD_ARTIFACTS "/persons_statement.png"));
        }
        return 0;
    });
    view.show();
    // Qt delivers shortcuts to the active window, so the key presses below need this first.
    activate(view);
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_LE(view.frameGeometry().width(), 1366);
    EXPECT_EQ(view.grid()->rowCount(), 4);
    EXPECT_EQ(view.tabs()->currentIndex(), personslist::Everyone);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/persons_statements_list.png"));
    // The window fits the screen without scrolling.
    EXPECT_TRUE(view.findChildren<QScrollArea *>().isEmpty());
    // F3 to F6 walk through the tabs: one debtor (11), one creditor (12), two settled persons and
    // then everyone.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(garde->tab, personslist::Debtors);
    EXPECT_EQ(view.grid()->rowCount(), 1);
    QTest::keyClick(&view, Qt::Key_F4);
    EXPECT_EQ(view.grid()->rowCount(), 1);
    QTest::keyClick(&view, Qt::Key_F5);
    EXPECT_EQ(view.grid()->rowCount(), 2);
    QTest::keyClick(&view, Qt::Key_F6);
    EXPECT_EQ(view.grid()->rowCount(), 4);
    // Typing in the search box narrows the list as it goes.
    QTest::keyClick(&view, Qt::Key_F12);
    typeLetters(view.named("edit1"), QStringLiteral("احمد"));
    EXPECT_EQ(view.grid()->rowCount(), 1);
    // F2 opens the statement; Space in the grid picks the row.
    view.grid()->setFocus();
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(statements, 1);
    QTest::keyClick(view.grid(), Qt::Key_Space);
    EXPECT_EQ(garde->picked, QSet<int>{11});
    // The chart over the grid.
    qobject_cast<QCheckBox *>(view.named("CheckBox1"))->click();
    EXPECT_TRUE(garde->CheckBox1);
    EXPECT_TRUE(view.chart()->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/persons_statements_chart.png"));
    // Buttons of windows not built wait with the hint; the registered one works.
    EXPECT_TRUE(view.named("BitBtn10")->isEnabled());
    EXPECT_FALSE(view.named("Button3")->isEnabled());
    EXPECT_TRUE(view.named("tala_gard")->isEnabled() || !view.named("tala_gard")->isVisible());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

namespace {

// The texts of the prepared report's objects of that name, in page order.
QStringList printedObjects(const report::Report &r, const QString &name)
{
    QStringList out;
    for (const report::Page &page : r.prepared().pages)
        for (const report::Primitive &p : page.primitives)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                out << p.text;
    return out;
}

// Reads the rows handed to the report instead of its printed text. Without the dataset the result
// is an empty list, so the comparison fails and nothing is dereferenced.
QList<int> printedCodes(report::Report &r)
{
    QList<int> out;
    const report::Dataset *d = r.dataset(personsprint::kRows);
    const int code = d ? d->fieldIndex(QStringLiteral("کد")) : -1;
    for (int i = 0; d && i < d->rowCount(); ++i)
        out << d->rows[i][code].toInt();
    std::sort(out.begin(), out.end());
    return out;
}

}

TEST_F(PersonsStatements, TheListPrintsTheRowsItShowsUnderItsFilter)
{
    // The printed text is checked through this external tool, so without it the test is skipped
    // instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    QString pdf;
    int printed = 0;
    // Sends each print to a numbered PDF in place of a printer. pdf keeps the path of the latest
    // one and printed counts them, which later shows that a refused print produced nothing.
    report::store::printThrough = [&](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = QStringLiteral(KD_ARTIFACTS "/persons_list_%1.pdf").arg(++printed);
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    // The phones a print shows are the person's current ones, not the list's stored text.
    sql("UPDATE name_mo SET telephons = 'قديمي' WHERE code = 11");
    Tgarde g;
    g.FormShow();
    // Makes sure no design of this type is stored yet; otherwise the first print wouldn't show
    // that it registers one.
    ASSERT_EQ(value("SELECT count(*) FROM reportslist WHERE status = 2").toInt(), 0);

    // The first print registers the built-in design and prints it; without limits no range object shows.
    ASSERT_TRUE(g.BitBtn10Click());
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 2").toInt(), 0);
    EXPECT_FALSE(g.ShowTells);
    QString text = pdfText(pdf);
    for (const char *t : {"مانده حساب اشخاص", "کليه اشخاص", "رضا احمدي", "مريم كاظمي", "1,000", "09121234567", "نرم افزار حسابداری کاور دوسم"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("قديمي")));
    EXPECT_EQ(printedCodes(*g.gardesh_FRX), (QList<int>{11, 12, 13, 14}));
    // These objects belong to the limits on debt date, amount and code, none of which is on for
    // the first print.
    for (const char *name : {"DateBedehi", "DateBede1", "Ta1", "Mablagh", "Mablagh1", "Ta2", "Code", "Code2", "Ta3"})
        EXPECT_TRUE(printedObjects(*g.gardesh_FRX, QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_EQ(printedObjects(*g.gardesh_FRX, QStringLiteral("NameTab")), QStringList{"کليه اشخاص"});
    report::renderPage(g.gardesh_FRX->prepared(), 0, 110).save(QStringLiteral(KD_ARTIFACTS "/persons_list_print.png"));

    // The debtors tab with amount and code limits, printed through the registered template.
    g.tab = personslist::Debtors;
    g.tabChange();
    g.ChMAB = false;
    g.AZMAB = QStringLiteral("500");
    g.TAMAB = QStringLiteral("2000");
    g.chcod = false;
    g.azcod = QStringLiteral("10");
    g.tacod = QStringLiteral("12");
    // The limits were set as plain fields without their handlers, so the list is filtered again
    // here. Person 11 passes with 1000 between 500 and 2000 and a code between 10 and 12; person
    // 12 is kept out by the tab.
    g.setjadval();
    ASSERT_TRUE(g.BitBtn10Click());
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(printedCodes(*g.gardesh_FRX), QList<int>{11});
    EXPECT_EQ(printedObjects(*g.gardesh_FRX, QStringLiteral("NameTab")), QStringList{"بدهکاران"});
    EXPECT_EQ(printedObjects(*g.gardesh_FRX, QStringLiteral("Mablagh1")) + printedObjects(*g.gardesh_FRX, QStringLiteral("Mablagh2")),
              (QStringList{"500", "2000"}));
    EXPECT_EQ(printedObjects(*g.gardesh_FRX, QStringLiteral("Code1")) + printedObjects(*g.gardesh_FRX, QStringLiteral("Code2")),
              (QStringList{"10", "12"}));
    EXPECT_TRUE(printedObjects(*g.gardesh_FRX, QStringLiteral("DateBede1")).isEmpty());
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("بدهکاران"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("مريم"))) << text.toStdString();
    report::renderPage(g.gardesh_FRX->prepared(), 0, 110).save(QStringLiteral(KD_ARTIFACTS "/persons_list_print_limited.png"));

    // The picked rows only; none picked: every row the list holds. Both previewed.
    g.tab = personslist::Everyone;
    // Lifts the amount and code limits before tabChange() filters the list again, so all four
    // persons are back for the previews.
    g.ChMAB = g.chcod = true;
    g.tabChange();
    int previews = 0;
    setModalHook([&](QDialog &d) {
        previews += d.inherits("report::TfrmReportPreview") ? 1 : 0;
        return 0;
    });
    // BitBtn5 prints the picked rows, and BitBtn9 below is tried with nothing picked.
    g.picked = {12, 14};
    ASSERT_TRUE(g.BitBtn5Click());
    EXPECT_EQ(printedCodes(*g.gardesh_FRX), (QList<int>{12, 14}));
    g.picked.clear();
    ASSERT_TRUE(g.BitBtn9Click());
    EXPECT_EQ(printedCodes(*g.gardesh_FRX), (QList<int>{11, 12, 13, 14}));
    clearModalHook();
    EXPECT_EQ(previews, 2);

    // The template manager of type 2 over the list's report.
    int managers = 0;
    g.answerSubs([&](const QString &className, QObject &sub) {
        // The class name is compared first, so the cast is evaluated only for the template
        // manager.
        managers += className == QLatin1String("TfrmSelectPrint") && static_cast<TPrintTemplates &>(sub).type == 2;
        return true;
    });
    ASSERT_TRUE(g.BitBtn8Click());
    EXPECT_EQ(managers, 1);

    // An empty list prints nothing and opens no manager.
    g.edit1 = QStringLiteral("هيچ کس");
    g.edit1Change();
    ASSERT_TRUE(g.listed.isEmpty());
    EXPECT_FALSE(g.BitBtn9Click());
    EXPECT_FALSE(g.BitBtn10Click());
    EXPECT_FALSE(g.BitBtn5Click());
    EXPECT_FALSE(g.BitBtn8Click());
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(printed, 2);
    // The hook holds references to pdf and printed, so it has to be dropped before they go out of
    // scope.
    report::store::printThrough = nullptr;
    delete frmSelectPrint.data();
}

TEST_F(PersonsStatements, TheExcelExportCarriesTheNationalCode)
{
    sql("UPDATE name_mo SET codemelli = '0071234567' WHERE code = 11");
    garde = new Tgarde;
    TgardeForm view(*garde);
    view.show();
    QTemporaryDir dir;
    // Plays the user in the save dialog: names a file in the temporary directory and accepts. The
    // cast to a reference throws if another kind of dialog turns up, so a wrong window can't pass
    // unnoticed.
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath(QStringLiteral("persons.xlsx")));
        return int(QDialog::Accepted);
    });
    static_cast<QPushButton *>(view.named("CpnvertToExcel_BTN"))->click();
    clearModalHook();
    // An xlsx file is a zip archive, and its shared strings part holds texts used by the cells, so
    // header and values can be searched without reading the sheet.
    const QString strings = QString::fromUtf8(zipEntry(dir.filePath(QStringLiteral("persons.xlsx")), "xl/sharedStrings.xml"));
    for (const char *t : {"کد ملی", "0071234567", "احمدي"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    // The grid still hides the column.
    for (int col = 0; col < view.grid()->columnCount(); ++col)
        if (view.grid()->horizontalHeaderItem(col)->text() == QStringLiteral("کد ملی"))
            EXPECT_TRUE(view.grid()->isColumnHidden(col));
    // Flag 1558 held: no export.
    allow(1558, false);
    // The permission changed while the window was open; the button is checked after this refresh.
    view.refresh();
    EXPECT_FALSE(view.named("CpnvertToExcel_BTN")->isEnabled());
    view.close();
    delete garde.data();
}
