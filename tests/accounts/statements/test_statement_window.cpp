// The statement window: a person's statement with and without a date limit, ticks kept in the
// ledger, prints of the visible and the picked rows, the day-weighted average, the drill-down into
// the documents by kind, the caller's switch that turns it off, and the window by keys.
#include "accounts/statements/KolPrint.h"
#include "accounts/statements/PersonStatement.h"
#include "accounts/statements/StatementAverage.h"
#include "accounts/statements/TkolForm.h"
#include "core/db/FlagCodes.h"
#include "core/db/SettingCodes.h"
#include "core/ui/ModalHook.h"
#include "treasury/received/transfers/ThavForm.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "reports/frmReportPreview.h"
#include "reports/frmSelectPrint.h"
#include "StatementsFixture.h"
#include "support/FormStandIns.h"
#include "support/PdfPrints.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

// Tests also spell this code as the literal 5 in setup maps, in the title check and in SQL, so
// changing it means changing those too.
constexpr int kHolder = 5;

// Shared ground for the window tests: one person, permission 268, no stored print designs of the
// four cleared types, and dialogs answered by a hook instead of a user. Tests post ledger lines,
// open a Tkol on them and read its fields, and some drive the real form.
class StatementWindow : public StatementsTest {
protected:
    void SetUp() override
    {
        StatementsTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function only, so without this
        // check the setup would go on with a half-prepared database.
        if (HasFatalFailure())
            return;
        // The print tests expect a count above zero for types 101 and 44 after printing. Rows left
        // from earlier would satisfy that without the print having registered anything.
        sql("DELETE FROM reportslist WHERE status IN (43, 44, 101, 102)");
        ASSERT_TRUE(add(Person{.code = kHolder, .name = QStringLiteral("رضايي"), .fname = QStringLiteral("علي")}));
        // go_to opens nothing without this permission, as the end of the drill-down test shows, so
        // it is granted to all tests here.
        allow(kFlag268PersonTurnoverInfoMore);
        // Dialogs get result 0 at once, so no test waits for a user. Previews are counted on the
        // way. A test that must look inside a dialog sets a hook of its own.
        setModalHook([this](QDialog &d) {
            if (qobject_cast<report::TfrmReportPreview *>(&d))
                ++previews;
            return 0;
        });
    }
    // Four movements: 1,000 owed on 01/10, 400 paid on 02/05, 250 owed on 02/20, 100 paid on 03/01
    // (accounting vouchers and receipts: lines the detailed statement shows as they stand).
    void movements()
    {
        // Entered in date order with running balances 1000, 600, 850 and 750. Tests address these
        // lines as rows 0 to 3, with 0 and 2 the debits and 1 and 3 the credits, so a change here
        // shifts their indexes and sums.
        line(Kol{.noa = "m", .codkol = kHolder, .bed = 1000, .sharh = "فاکتور 1", .va = "s", .n_sanad = 1, .date1 = "1402/01/10"});
        line(Kol{.noa = "m", .codkol = kHolder, .bes = 400, .sharh = "دريافت", .va = "o", .n_sanad = 2, .date1 = "1402/02/05"});
        line(Kol{.noa = "m", .codkol = kHolder, .bed = 250, .sharh = "فاکتور 2", .va = "s", .n_sanad = 3, .date1 = "1402/02/20"});
        line(Kol{.noa = "m", .codkol = kHolder, .bes = 100, .sharh = "دريافت", .va = "o", .n_sanad = 4, .date1 = "1402/03/01"});
    }
    // Flattens each row to date:debit:credit:balance:nature so that a whole statement compares as
    // one list, for example "1402/02/05:0:400:600:" followed by the nature. A row without a date
    // starts with a colon.
    QStringList summary(const Tkol &k) const
    {
        QStringList out;
        for (const auto &r : k.sql1)
            out << QStringLiteral("%1:%2:%3:%4:%5").arg(r.date1, r.bed.toString(), r.bes.toString(), r.mandeh.toString(), r.tashkhis);
        return out;
    }
    PdfPrints pdf{QStringLiteral("statement")};
    int previews = 0;
};

}

// Runs one ledger through several date limits, then adds an earlier credit to turn the
// brought-forward balance round. The order matters: the table's figures hold only before that
// extra line is posted.
TEST_F(StatementWindow, DateLimitBringsTheBalanceForwardInOneRow)
{
    movements();
    struct Case {
        const char *what;
        personstatement::Options options;
        QStringList rows;
    };
    using O = personstatement::Options;
    const QString d = QStringLiteral("بدهکار"), c = QStringLiteral("بستانکار");
    // What the movements before 02/20 add up to: 1000 debit and 400 credit leave 600 owed. The
    // leading colon is the empty date of the brought-forward row.
    const QString forward = QStringLiteral(":1000:400:600:") + d;
    // Both limits are inclusive: with from and to both on 02/20 that day's line still shows as its
    // own row, while the brought-forward row takes just the days before it. Dropping the balance
    // before restarts the running balance, so the rows read 250, then 250 - 100 = 150.
    const QList<Case> cases = {
        {"no date limit: no brought-forward row", O{},
         {"1402/01/10:1000:0:1000:" + d, "1402/02/05:0:400:600:" + d, "1402/02/20:250:0:850:" + d, "1402/03/01:0:100:750:" + d}},
        {"from 02/20: the earlier movements in one row", O{.dateLimit = true, .from = "1402/02/20", .to = "1402/12/29"},
         {forward, "1402/02/20:250:0:850:" + d, "1402/03/01:0:100:750:" + d}},
        {"to 02/20: the later ones left out", O{.dateLimit = true, .from = "1402/02/20", .to = "1402/02/20"},
         {forward, "1402/02/20:250:0:850:" + d}},
        {"without the balance before: starts from nothing", O{.dateLimit = true, .from = "1402/02/20", .to = "1402/12/29", .withoutBefore = true},
         {"1402/02/20:250:0:250:" + d, "1402/03/01:0:100:150:" + d}},
        {"nothing before the first date: a row of no sums and no nature", O{.dateLimit = true, .from = "1401/01/01", .to = "1402/01/31"},
         {":0:0:0:", "1402/01/10:1000:0:1000:" + d}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A new window for each case, so no rows or limits carry over from the previous one.
        Tkol w;
        ASSERT_TRUE(personstatement::open(w, kHolder, k.options));
        EXPECT_EQ(summary(w), k.rows);
        // The detailed statement starts with the same row and ends on the same balance.
        ASSERT_TRUE(w.openDetail());
        // Stops the case here if there are no rows, because first() and last() must not be called
        // on an empty list.
        ASSERT_FALSE(w.sql3.isEmpty());
        EXPECT_EQ(w.sql3.first().opening, w.sql1.first().opening);
        EXPECT_EQ(w.sql3.last().mandeh, w.sql1.last().mandeh);
    }
    // A credit balance brought forward, and the title with the dates.
    line(Kol{.noa = "m", .codkol = kHolder, .bes = 2000, .va = "o", .n_sanad = 9, .date1 = "1402/01/01"});
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, O{.dateLimit = true, .from = "1402/02/20", .to = "1402/12/29"}));
    // The new 2000 joins the earlier 400, giving 2400 credit against 1000 debit. The balance is
    // written as a positive 1400 and the nature, not a sign, tells that it is now a credit.
    EXPECT_EQ(summary(w).value(0), QStringLiteral(":1000:2400:1400:") + c);
    EXPECT_EQ(w.sql1[0].sharh, statement::openingDescription());
    EXPECT_TRUE(w.NAME1.contains(QStringLiteral("از تاريخ :1402/02/20 تا تاريخ : 1402/12/29")));
    EXPECT_TRUE(w.NAME1.startsWith(QStringLiteral("علي رضايي  كد : 5")));
    // The detailed rows arrive as the function returns them: in date and radif order, the line
    // entered last but dated first leading.
    Tkol all;
    ASSERT_TRUE(personstatement::open(all, kHolder, O{}));
    ASSERT_TRUE(all.openDetail());
    QStringList dates;
    QList<int> radifs;
    for (const auto &r : all.sql3) {
        dates << r.tarikh;
        radifs << r.radif;
    }
    EXPECT_EQ(dates, (QStringList{"1402/01/01", "1402/01/10", "1402/02/05", "1402/02/20", "1402/03/01"}));
    EXPECT_EQ(radifs, (QList<int>{1, 2, 3, 4, 5}));
}

// Limits the statement to account 31 while account 32 of the same person also has a posting before
// the range. If the limit were missed in the brought-forward sum, row 0 would show 5700 instead of
// 700.
TEST_F(StatementWindow, SecondDetailStatementBringsForwardOnlyItsAccount)
{
    line(Kol{.noa = "m", .codkol = kHolder, .bed = 700, .tafcode = 31, .va = "f", .n_sanad = 1, .date1 = "1402/01/05"});
    line(Kol{.noa = "m", .codkol = kHolder, .bed = 5000, .tafcode = 32, .va = "f", .n_sanad = 2, .date1 = "1402/01/06"});
    line(Kol{.noa = "m", .codkol = kHolder, .bes = 200, .tafcode = 31, .va = "o", .n_sanad = 3, .date1 = "1402/02/10"});
    Tkol w;
    personstatement::Options o{.dateLimit = true, .from = "1402/02/01", .to = "1402/12/29", .secondDetail = true, .detail2 = 31,
                               .detail2Name = QStringLiteral("شعبه شمال")};
    ASSERT_TRUE(personstatement::open(w, kHolder, o));
    // The brought-forward row and the one line of account 31 inside the range, dated 02/10.
    ASSERT_EQ(w.sql1.size(), 2);
    // Account 31 alone: 700 owed before the range, as a signed credit balance with no nature.
    EXPECT_EQ(w.sql1[0].bed.toString(), "700");
    EXPECT_EQ(w.sql1[0].mandeh.toString(), "-700");
    EXPECT_TRUE(w.sql1[0].tashkhis.isEmpty());
    // 700 owed less the 200 paid gives 500. Unlike the row above, this one holds a positive amount
    // and takes its nature from tashkhis, which mah_f must repeat.
    EXPECT_EQ(w.sql1[1].mandeh.toString(), "500");
    EXPECT_EQ(w.mah_f, w.sql1[1].tashkhis);
    EXPECT_TRUE(w.NAME1.contains(QStringLiteral("   نام تفصيلي 2:  شعبه شمال")));
}

// Checks the refusal on both ways in: a direct open, which returns false after one message, and
// the registry, where no dialog may reach the hook.
TEST_F(StatementWindow, APersonWithoutPostingsGetsTheMessageAndNoWindow)
{
    {
        Tkol w;
        MessageAnswers answers({1});
        EXPECT_FALSE(personstatement::open(w, kHolder, {}));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين شخص كاركردي نداشته است ")});
    }
    // The same through the registry, as the invoice and the receipt voucher open it.
    int shown = 0;
    // The comma expression counts the dialog and then returns 0 as its result, so a window that
    // did open would show up in the count.
    setModalHook([&](QDialog &) { return ++shown, 0; });
    MessageAnswers answers({1});
    EXPECT_EQ(FormRegistry::runRegistered(QStringLiteral("Tkol"), {{QStringLiteral("person"), QStringLiteral("5")}}), 0);
    EXPECT_EQ(shown, 0);
    // The global window pointer must be null after a refused opening, so that later code does not
    // find a statement that was never shown.
    EXPECT_FALSE(kol);
}

// Follows ticks through the database: one window saves them, a second window on the same account
// reads them back, then frees some and replaces the rest.
TEST_F(StatementWindow, TicksStayInTheLedgerAndComeBackSelected)
{
    movements();
    QList<int> keys;
    {
        Tkol w;
        ASSERT_TRUE(personstatement::open(w, kHolder, {}));
        w.FormShow();
        EXPECT_TRUE(w.summarySelection.isEmpty());
        // The current row is set on each pass because toggling moves it down: after row 0 it
        // stands on row 1, which is to stay unticked. The ledger keys are kept to compare with the
        // table afterwards.
        for (int row : {0, 2, 3}) {
            w.currentSummary = row;
            w.toggleCurrent();
            keys << w.sql1[row].num_kol;
        }
        EXPECT_EQ(w.currentSummary, 3);   // Space moves down, and stays on the last row
        w.Tik_btnClick();
        EXPECT_EQ(w.summarySelection, (QSet<int>{0, 2, 3}));
    }
    // The query sorts by key while the expected text is in row order. The two agree because
    // movements() enters its lines in date order.
    EXPECT_EQ(value("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE tik = 1").toString(),
              QStringLiteral("%1,%2,%3").arg(keys[0]).arg(keys[1]).arg(keys[2]));
    // The first window has gone out of scope, so a selection found in this one can only have come
    // from the ledger.
    Tkol again;
    ASSERT_TRUE(personstatement::open(again, kHolder, {}));
    again.FormShow();
    EXPECT_EQ(again.summarySelection, (QSet<int>{0, 2, 3}));
    // Freeing two of them clears their ticks only.
    again.summarySelection = {0, 2};
    again.freeSelect_btnClick();
    // Rows 0 and 2 are freed, which leaves the key of row 3, the last one collected.
    EXPECT_EQ(value("SELECT string_agg(num_kol::text, ',') FROM kol WHERE tik = 1").toString(), QString::number(keys[2]));
    // A new save of ticks replaces the account's earlier ones.
    again.summarySelection = {1};
    again.Tik_btnClick();
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE tik = 1").toInt(), 1);
}

// Checks the calculation first on plain rows, then through the window's panel with the first
// case's balances a thousand times larger.
TEST_F(StatementWindow, AverageBalanceWeighsEachBalanceByItsDays)
{
    struct Case {
        const char *what;
        QList<statement::AverageRow> rows;
        QString until;
        std::optional<qint64> average;
    };
    const auto m = [](qint64 v) { return Money::fromWhole(v); };
    // The expected 65 equals (100 × 10 + 300 × 1) / 20: ten days at 100, the last balance counted
    // once, over the 20 days from the first date to the chosen one. Likewise 5 × 1 / 2 = 2.5 goes
    // to the even 2. On a repeated date the earlier 50 drops out, and the undated 999 is ignored.
    const QList<Case> cases = {
        {"two movements ten days apart", {{"1402/01/01", m(100)}, {"1402/01/11", m(300)}}, "1402/01/21", 65},
        {"a date's last balance stands for the day", {{"1402/01/01", m(50)}, {"1402/01/01", m(100)}, {"1402/01/11", m(300)}}, "1402/01/21", 65},
        {"the brought-forward row has no date", {{"", m(999)}, {"1402/01/01", m(100)}, {"1402/01/11", m(300)}}, "1402/01/21", 65},
        {"one row on the chosen day", {{"1402/01/01", m(7)}}, "1402/01/01", 7},
        {"nothing owed: nothing shown", {{"1402/01/01", m(0)}}, "1402/01/10", std::nullopt},
        {"no rows", {}, "1402/01/10", std::nullopt},
        {"halves to even", {{"1402/01/01", m(5)}}, "1402/01/03", 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const auto a = statement::averageBalance(k.rows, k.until);
        // Compared before either value is read: once both sides agree, a result present in one is
        // present in the other, so the dereferences below are valid.
        ASSERT_EQ(a.has_value(), k.average.has_value());
        if (a)
            EXPECT_EQ(a->toString(), QString::number(*k.average));
    }
    // In the window: F10's panel, a chosen date, the result with separators; Exit resets it.
    line(Kol{.noa = "m", .codkol = kHolder, .bed = 100000, .va = "f", .n_sanad = 1, .date1 = "1402/01/01"});
    // The second debit brings the balance to 300,000, so the window averages 100,000 and then
    // 300,000 and must show 65,000.
    line(Kol{.noa = "m", .codkol = kHolder, .bed = 200000, .va = "f", .n_sanad = 2, .date1 = "1402/01/11"});
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    w.averageClick();
    EXPECT_TRUE(w.Panel3);
    // The date has to be in place before averageCompute, which works up to it.
    w.edit_date2 = "1402/01/21";
    w.averageCompute();
    EXPECT_EQ(w.averageResult, "65,000");
    w.averageExit();
    EXPECT_FALSE(w.Panel3);
    EXPECT_EQ(w.averageResult, "0");
}

TEST_F(StatementWindow, DrillDownOpensEachKindThroughItsRegisteredForm)
{
    const QStringList forms{"Tfactor", "Tkharid_f", "Tchek_sa", "Tcheks_s", "Tcheckque_Pardakhti_View_frm",
                            "Tcheckque_darayafti_View_frm", "Thav", "Thavp", "Tbarf", "Thaval"};
    struct Case {
        const char *va;
        int n_sanad, cod_n;
        const char *form;      // empty: nothing opens
        const char *key;
        const char *value;
    };
    // Voucher kinds hand over n_sanad and the cheque kinds cod_n, whose sign is dropped: -72
    // arrives as 72. Kinds "^" and "Z" share a form and differ by the kind passed, 2 or 1. Kind
    // "z" passes 0 whatever its number, here 18. A "w" line with number 0 opens nothing, nor do
    // "s" and "a". Letter case matters in comparing kinds, so the table has both cases where they
    // occur.
    const Case cases[] = {
        {"f", 11, 0, "Tfactor", "Open", "11"},        {"r", 12, 3, "Tkharid_f", "Open", "12"},
        {"k", 13, 3, "Tkharid_f", "Open", "13"},      {"c", 0, 70, "Tchek_sa", "statement", "70"},
        {"K", 0, 71, "Tchek_sa", "statement", "71"},  {"p", 0, -72, "Tcheks_s", "statement", "72"},
        {"P", 0, 73, "Tcheks_s", "statement", "73"},  {"ش", 0, 74, "Tcheckque_Pardakhti_View_frm", "Id_Check", "74"},
        {"س", 0, 75, "Tcheckque_darayafti_View_frm", "Id_Check", "75"},
        {"w", 14, 0, "Thav", "statement", "14"},      {"w", 0, 0, "", "", ""},
        {"u", 15, 0, "Thavp", "statement", "15"},     {"^", 16, 0, "Tbarf", "kind", "2"},
        {"Z", 17, 0, "Tbarf", "kind", "1"},           {"z", 18, 0, "Tchek_sa", "statement", "0"},
        {"8", 19, 0, "Thaval", "Open", "19"},         {"s", 20, 0, "", "", ""},
        {"a", 0, 0, "", "", ""},
    };
    int day = 1;
    // Each line gets the next day, padded to two digits, so that the statement lists the lines in
    // table order and row i belongs to case i.
    for (const Case &c : cases)
        line(Kol{.noa = "m", .codkol = kHolder, .bed = 10, .cod_n = c.cod_n, .va = QString::fromUtf8(c.va), .n_sanad = c.n_sanad,
                 .date1 = QStringLiteral("1402/01/%1").arg(day++, 2, 10, QLatin1Char('0'))});
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    // Guards that pairing of rows and cases: a line merged or left out would shift the later rows
    // against the table.
    ASSERT_EQ(w.sql1.size(), int(std::size(cases)));
    {
        // No form registered yet: nothing opens and nothing is asked.
        MessageAnswers none;
        w.currentSummary = 0;
        w.go_to();
    }
    FormStandIns standIns(forms);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.va);
        // Drops the calls of the previous case, so that the checks below see just this row's.
        standIns.clear();
        w.currentSummary = i;
        w.go_to();
        // An empty form name marks a kind that must open nothing. The continue also keeps
        // calls()[0] from being read on an empty list.
        if (!*c.form) {
            EXPECT_TRUE(standIns.calls().isEmpty());
            continue;
        }
        ASSERT_EQ(standIns.classesOpened(), QStringList{QString::fromLatin1(c.form)});
        EXPECT_EQ(standIns.calls()[0].setup.value(QString::fromLatin1(c.key)), QString::fromLatin1(c.value));
    }
    // The invoice opens in caller code 2 with its statement button disabled.
    standIns.clear();
    w.currentSummary = 0;
    w.go_to();
    EXPECT_EQ(standIns.calls()[0].setup.value("caller"), "2");
    EXPECT_EQ(standIns.calls()[0].setup.value("disable"), "Gardesh_BTN");
    // With setting 484 the fast invoice opens instead; without permission 268 nothing does.
    setting(kSetting484FastInvoice, QStringLiteral("1"));
    FormStandIns fast({QStringLiteral("Tfactor_fast")});
    w.go_to();
    EXPECT_EQ(fast.classesOpened(), QStringList{"Tfactor_fast"});
    allow(kFlag268PersonTurnoverInfoMore, false);
    fast.clear();
    w.go_to();
    EXPECT_TRUE(fast.calls().isEmpty());
}

TEST_F(StatementWindow, ARegisteredDocumentFormOpensWithTheRowsDocument)
{
    sql("INSERT INTO hav_d (code, cod_b, date1, num, mab, cod_p, sharh) VALUES (14, 0, '1402/01/05', '777', 2500, 5, 'حواله')");
    line(Kol{.noa = "m", .codkol = kHolder, .bes = 2500, .va = "w", .n_sanad = 14, .date1 = "1402/01/05"});
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    // Without a registered form go_to opens nothing, so the hook below would not run. This check
    // tells that cause apart from a document that loads wrongly.
    ASSERT_TRUE(FormRegistry::isRegistered(QStringLiteral("Thav")));
    QString shownCode, shownNumber;
    setModalHook([&](QDialog &d) {
        // The values are copied out and the button checked while the dialog is still at hand in
        // the hook. If no such form opens, both strings stay empty and the checks after go_to
        // fail.
        if (auto *view = qobject_cast<ThavForm *>(&d)) {
            shownCode = view->controller.code;
            shownNumber = view->controller.num;
            EXPECT_FALSE(view->controller.enabled(QStringLiteral("BitBtn1")));   // reviewed, not saved again
        }
        return 0;
    });
    w.currentSummary = 0;
    w.go_to();
    EXPECT_EQ(shownCode, "14");
    EXPECT_EQ(shownNumber, "777");
}

// Opens the statement through the registry with ShowGoTo set to 10. The setup passes it as text
// and the controller must hold it as a number, with BitBtn5 disabled and go_to opening no form.
TEST_F(StatementWindow, AStatementOpenedFromADocumentFormDrillsIntoNothing)
{
    movements();
    FormStandIns standIns({QStringLiteral("Tfactor")});
    int shown = 0;
    setModalHook([&](QDialog &d) {
        // The cast is unchecked and relies on the statement window being the one dialog this test
        // brings up.
        auto &view = static_cast<TkolForm &>(d);
        ++shown;
        EXPECT_EQ(view.controller.ShowGoTo, 10);
        EXPECT_FALSE(view.controller.enabled("BitBtn5"));
        view.controller.currentSummary = 0;
        view.controller.go_to();
        return 0;
    });
    FormRegistry::runRegistered(QStringLiteral("Tkol"), {{QStringLiteral("person"), QStringLiteral("5")},
                                                         {QStringLiteral("ShowGoTo"), QStringLiteral("10")}});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(standIns.calls().isEmpty());
}

// Prints first the picked rows and then the debit filter, comparing the row numbers sent to the
// report with the statement, which must keep its four rows.
TEST_F(StatementWindow, PicksPrintAloneWithTheLaterRowsBalance)
{
    movements();
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    w.FormShow();
    // Picked as 3 and 1 but printed as 1 and 3: rows go out in statement order. The balance is the
    // one standing on the later row, 750, not the sum of the two credits.
    w.summarySelection = {3, 1};
    w.BitBtn7Click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(w.printedRows, (QList<int>{1, 3}));
    EXPECT_EQ(w.SelectedMandeh.toString(), "750");
    EXPECT_EQ(w.SelectedMaheyat, "بدهکار");
    // The mark for printing picks is off again after the print, so the next print is not confined
    // to them.
    EXPECT_FALSE(w.selectedprint);
    const report::Dataset *rows = w.summaryReport->dataset(kolprint::kSummaryRows);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.size(), 2);
    // The first use of type 101 registered its design.
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 101").toInt(), 0);
    // Only the debit rows print with "چاپ بدهکار"; the statement keeps every row.
    w.ch_print_bed = true;
    w.ch_print_bedClick();
    w.BitBtn4Click();
    EXPECT_EQ(w.printedRows, (QList<int>{0, 2}));
    EXPECT_EQ(w.sql1.size(), 4);
    // The two boxes never stay ticked together.
    w.ch_print_bes = true;
    w.ch_print_besClick();
    EXPECT_FALSE(w.ch_print_bed);
}

// Reads the text back out of the produced PDF, so it covers the whole way from the row filter to
// the printed page, first for the summary and then for the detailed statement.
TEST_F(StatementWindow, SummaryAndDetailPrintTheirRowsAndTheAmountInWords)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    movements();
    // Row 11 of memo1 holds the footnote, the same row the footnote editor writes. Its text must
    // turn up on the printed page.
    sql("UPDATE memo1 SET memo1 = 'پرداخت تا پايان ماه' WHERE code = 11");
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    w.FormShow();
    w.ch_print_bed = true;
    w.BitBtn1Click();
    ASSERT_EQ(pdf.count(), 1);
    QString text = pdfText(pdf.last());
    // Debit rows only, and the debit sum 1,250 in words.
    EXPECT_TRUE(text.contains(QStringLiteral("فاکتور 1"))) << text.toStdString();
    // This word stands only in the descriptions of the two credit lines, so its absence shows that
    // they were filtered out.
    EXPECT_FALSE(text.contains(QStringLiteral("دريافت"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("هزار و دويست و پنجاه"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("پرداخت تا پايان ماه"))) << text.toStdString();
    EXPECT_EQ(w.sql1.size(), 4);
    // Saved as a picture for a person to look at; no check depends on it.
    report::renderPage(w.summaryReport->prepared(), 0, 100).save(QStringLiteral(KD_ARTIFACTS "/statement_summary_print.png"));
    // Type 44 in the detailed view: the balance 750 in words whatever the filter.
    w.ch_print_bed = false;
    // Switches to the detailed view, after which the same print button has to produce the detailed
    // report.
    w.BitBtn6Click();
    ASSERT_EQ(w.SelectDBGrid, 2);
    w.BitBtn1Click();
    ASSERT_EQ(pdf.count(), 2);
    text = pdfText(pdf.last());
    EXPECT_TRUE(text.contains(QStringLiteral("هفتصد و پنجاه"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("دريافت"))) << text.toStdString();
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 44").toInt(), 0);
}

// Stores three separate texts: the note under the person's code in name_mo, the print description
// in memo1 row 7 and the footnote in row 11.
TEST_F(StatementWindow, NotesDescriptionAndFootnoteAreStored)
{
    movements();
    int storedFor = 0;
    // The callback is a static member, so it outlives this window, and it refers to a local
    // variable. It is therefore cleared right after the save.
    Tkol::noteStored = [&](int code) { storedFor = code; };
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    EXPECT_FALSE(w.YADASHTRed);
    w.YADASHTClick();
    ASSERT_TRUE(w.pnlmemo);
    w.Memo1 = QStringLiteral("تماس گرفته شود");
    w.memoSave();
    Tkol::noteStored = nullptr;
    EXPECT_FALSE(w.pnlmemo);
    EXPECT_TRUE(w.YADASHTRed);
    EXPECT_EQ(storedFor, kHolder);
    EXPECT_EQ(value("SELECT memo1 FROM name_mo WHERE code = 5").toString(), "تماس گرفته شود");
    w.tozihprint = QStringLiteral("صورت حساب فصل اول");
    w.tozihprintSave();
    EXPECT_EQ(value("SELECT memo1 FROM memo1 WHERE code = 7").toString(), "صورت حساب فصل اول");
    w.footnoteClick();
    // The list is locked while the footnote is being edited and comes back once it is saved.
    EXPECT_FALSE(w.enabled("list_k"));
    w.footnote = QStringLiteral("با تشکر");
    {
        MessageAnswers answers({1});
        w.footnoteSave();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اطلاعات ثبت گرديد")});
    }
    EXPECT_TRUE(w.enabled("list_k"));
    EXPECT_EQ(value("SELECT memo1 || '|' || toz FROM memo1 WHERE code = 11").toString(), "با تشکر|پاورقي صورت حساب");
}

// Follows two filters from being switched on to the closing of the window, where their temporary
// tables must go.
TEST_F(StatementWindow, MergeAndVoucherKindFiltersAreTheConnectionsMarkers)
{
    sql("INSERT INTO dar (code, babat) VALUES (12, ' نقد')");
    // Two credits of different kinds that share voucher 12 and its date, so merging can join them.
    // The "s" line has another number and stays apart.
    line(Kol{.noa = "m", .codkol = kHolder, .bes = 100, .va = "n", .n_sanad = 12, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kHolder, .bes = 50, .va = "q", .n_sanad = 12, .date1 = "1402/01/01"});
    line(Kol{.noa = "m", .codkol = kHolder, .bed = 30, .va = "s", .n_sanad = 40, .date1 = "1402/01/02"});
    Tkol w;
    ASSERT_TRUE(personstatement::open(w, kHolder, {}));
    w.FormShow();
    EXPECT_EQ(w.sql1.size(), 3);
    EXPECT_TRUE(w.shown("ch_showAllTogether"));
    w.ch_showAllTogether = true;
    w.ch_showAllTogetherClick();
    EXPECT_EQ(w.sql1.size(), 2);
    // The merged row carries 100 + 50 = 150, and the statement goes from three rows to two.
    EXPECT_EQ(w.sql1[0].bes.toString(), "150");
    w.cmb_Just_sanad_hesabdari = 1;
    // The same handler applies both settings. Merging is still on here, and the voucher kind
    // filter leaves the "s" line alone.
    w.ch_showAllTogetherClick();
    ASSERT_EQ(w.sql1.size(), 1);
    EXPECT_EQ(w.sql1[0].va, "s");
    w.FormClose();
    // to_regclass gives NULL for a missing table. Temporary tables last as long as the connection,
    // so any that FormClose left behind would still be there for the next statement on it.
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_tmpshowalltogether') IS NOT NULL").toBool());
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_tmpshowjustasnadhesabdari') IS NOT NULL").toBool());
}

// Drives the real form with key presses and checks both sides: what the widgets show and what the
// controller behind them holds.
TEST_F(StatementWindow, TheWindowByKeys)
{
    movements();
    kol = new Tkol;
    ASSERT_TRUE(personstatement::open(*kol, kHolder, {}));
    TkolForm view(*kol);
    view.show();
    activate(view);
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(view.summaryGrid()->rowCount(), 4);
    EXPECT_TRUE(view.summaryGrid()->isVisible());
    EXPECT_FALSE(view.detailGrid()->isVisible());
    // The footer repeats the closing figures: column 5 the balance after the last movement, column
    // 4 its nature.
    EXPECT_EQ(view.summaryFooter()->item(0, 5)->text(), "750");
    EXPECT_EQ(view.summaryFooter()->item(0, 4)->text(), "بدهکار");
    EXPECT_LE(view.frameGeometry().width(), 1366);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/statement_window_summary.png"));
    // Space ticks the current row and moves down.
    view.summaryGrid()->setFocus();
    // NoUpdate moves the current cell without selecting it, so the one row selected afterwards is
    // the row that Space ticked.
    view.summaryGrid()->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(view.summaryGrid(), Qt::Key_Space);
    EXPECT_EQ(kol->summarySelection, QSet<int>{0});
    EXPECT_EQ(kol->currentSummary, 1);
    // F3: the detailed statement.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(kol->SelectDBGrid, 2);
    EXPECT_TRUE(view.detailGrid()->isVisible());
    EXPECT_FALSE(view.summaryGrid()->isVisible());
    // The button names the view it leads to, so in the detailed view it offers the summary.
    EXPECT_EQ(view.named("BitBtn6")->property("text").toString(), "خلاصه F3");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/statement_window_detail.png"));
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(kol->SelectDBGrid, 1);
    // F9: the notes; F2 stores them; Esc closes a panel before the window.
    QTest::keyClick(&view, Qt::Key_F9);
    ASSERT_TRUE(view.named("pnlmemo")->isVisible());
    auto *memo = view.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("بدهکار قديمي"));
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_FALSE(view.named("pnlmemo")->isVisible());
    EXPECT_EQ(value("SELECT memo1 FROM name_mo WHERE code = 5").toString(), "بدهکار قديمي");
    // The messenger's window, once registered, gets the person and the kind of statement.
    {
        FormStandIns messenger({QStringLiteral("Tfrm_send_to_whatsapp_file")});
        kol->messengerShown = true;
        // The button can be used once its form is registered and messengerShown is set. Both
        // change after the window was shown, so the view has to be refreshed before the click.
        view.refresh();
        auto *send = qobject_cast<QPushButton *>(view.named("btn_send_to_whatsapp"));
        ASSERT_TRUE(send && send->isEnabled());
        send->click();
        ASSERT_EQ(messenger.calls().size(), 1);
        EXPECT_EQ(messenger.calls()[0].setup.value("Codeperson"), "5");
        // The second F3 above went back to the summary, so the summary's name is the one sent.
        EXPECT_EQ(messenger.calls()[0].setup.value("name_type_sending"), "خلاصه گردش شخص");
    }
    QTest::keyClick(&view, Qt::Key_F10);
    EXPECT_TRUE(view.named("Panel3")->isVisible());
    // The first Escape closes just the open panel and leaves the window up; with no panel open,
    // the second closes the window.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.named("Panel3")->isVisible());
    EXPECT_TRUE(view.isVisible());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
