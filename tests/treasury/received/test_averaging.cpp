// The due-date averaging: the weighted average of days, profit and remainder, the modes, the
// entry panel and the print through the print choice (type 137), read back from its PDF.
#include "ReceivedChequeFixture.h"

#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/values/DataCalendar.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"
#include "reports/ReportExport.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "settings/mash.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "treasury/received/averaging/TfrmrasForm.h"
#include "treasury/received/averaging/frmras.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// A filled averaging: rows of (amount, days from the base date), shown (days recomputed).
void fill(Tfrmras &f, const QList<QPair<QString, int>> &rows)
{
    // The dates are laid out from today, so the day counts hold whenever the test runs.
    const QString today = solar::today();
    int n = 0;
    for (const auto &r : rows)
        f.StringGrid1.append({QString::number(++n), TdataCalendar::date_add(today, r.second), r.first, QString::number(r.second)});
    // FormShow works out the days again from the dates and does the averaging, so whatever affects
    // the result, such as the percent, must be set before fill().
    f.FormShow();
}

}

class AveragingTest : public ReceivedChequeTest {};

TEST_F(AveragingTest, WeightedDaysProfitAndRemainder)
{
    // Weighted: (100×10 + 300×30) / 400 = 25. An average halfway between two days goes to the even
    // one, so 1.5 and 2.5 both give 2. Profit is the percent per 30 days: 1,000,000 × 3% × 45/30 =
    // 45,000, which leaves 955,000. Dates in the past count as 0 days and bring no profit, and an
    // empty grid gives zeros rather than a division by a zero total.
    struct Case {
        const char *name;
        QList<QPair<QString, int>> rows;
        QString percent;
        QString ras, total, profit, remainder;
    } cases[] = {
        {"weighted", {{"100", 10}, {"300", 30}}, "0", "25", "400", "0", "400"},
        {"1.5 to even", {{"1", 1}, {"1", 2}}, "0", "2", "2", "0", "2"},
        {"2.5 to even", {{"1", 2}, {"1", 3}}, "0", "2", "2", "0", "2"},
        {"profit", {{"1,000,000", 45}}, "3", "45", "1,000,000", "45,000", "955,000"},
        {"past dates", {{"500", -10}, {"700", -3}}, "3", "0", "1,200", "0", "1,200"},
        {"empty", {}, "3", "0", "0", "0", "0"},
    };
    for (const Case &c : cases) {
        Tfrmras f;
        f.Edit_Darsad = c.percent;
        fill(f, c.rows);
        EXPECT_EQ(f.lblRas, c.ras) << c.name;
        EXPECT_EQ(f.lblTotal, c.total) << c.name;
        EXPECT_EQ(f.lblProfit, c.profit) << c.name;
        EXPECT_EQ(f.lblRemainder, c.remainder) << c.name;
    }
}

TEST_F(AveragingTest, ReverseModeAndGridWithoutTitles)
{
    Tfrmras f;
    fill(f, {{"500", -10}, {"500", -30}});
    EXPECT_EQ(f.StringGrid1[1][Tfrmras::ColDays], "0");
    // Reverse mode counts the days back from the base date: the dates that gave 0 now give 10 and
    // 30, which average to 20 for equal amounts.
    f.RadioGroupClick(true);
    EXPECT_EQ(f.StringGrid1[1][Tfrmras::ColDays], "10");
    EXPECT_EQ(f.StringGrid1[2][Tfrmras::ColDays], "30");
    EXPECT_EQ(f.lblRas, "20");
    EXPECT_EQ(f.StringGrid1[0], Tfrmras::titleRow());

    // A caller that writes no title row is averaged from its first row.
    Tfrmras bare;
    // Replaces the whole grid, including the title row it starts with. Were the first row taken
    // for a title, the average would be 30 and not 25.
    bare.StringGrid1 = {{"1", "1403/01/01", "100", "10"}, {"2", "1403/01/01", "300", "30"}};
    bare.ras();
    EXPECT_EQ(bare.lblRas, "25");
    EXPECT_EQ(bare.dataRows(), 2);
}

TEST_F(AveragingTest, EntryPanelAddsEditsAndDeletes)
{
    Tfrmras f;
    fill(f, {{"100", 1}, {"100", 2}, {"100", 3}, {"100", 4}, {"100", 5}});
    f.newClick();
    EXPECT_TRUE(f.panelShown);
    f.panelDate = TdataCalendar::date_add(solar::today(), 6);
    f.panelAmount = QStringLiteral("1,000");
    f.confirmClick();
    // One title row, the five rows from fill() and the new one.
    ASSERT_EQ(f.StringGrid1.size(), 7);
    EXPECT_EQ(f.StringGrid1[6], (QStringList{"6", f.panelDate, "1,000", "6"}));
    EXPECT_EQ(f.lblRows, "6");
    EXPECT_FALSE(f.panelShown);

    // Cancel removes the row it appended.
    f.newClick();
    f.cancelClick();
    EXPECT_EQ(f.StringGrid1.size(), 7);

    // A refused date keeps the panel open and the row unchanged, at every attempt.
    f.Row = 2;
    f.editClick();
    f.panelDate = QStringLiteral("1403/13/01");
    // Tried twice, because a first refusal must not leave a state in which the second attempt
    // passes. Month 13 does not exist, and each attempt raises its own message box.
    for (int attempt = 0; attempt < 2; ++attempt) {
        MessageAnswers answers({1});
        f.confirmClick();
        EXPECT_TRUE(f.panelShown);
        EXPECT_TRUE(f.panelDateError);
    }
    f.panelDate = TdataCalendar::date_add(solar::today(), 20);
    f.confirmClick();
    EXPECT_EQ(f.StringGrid1[2][Tfrmras::ColDays], "20");
    EXPECT_EQ(f.StringGrid1[2][Tfrmras::ColRow], "2");

    // Delete removes one row and renumbers the rows below it.
    f.Row = 1;
    f.deleteClick();
    ASSERT_EQ(f.StringGrid1.size(), 6);
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ(f.StringGrid1[r][Tfrmras::ColRow], QString::number(r));
    EXPECT_EQ(f.lblRows, "5");
}

TEST_F(AveragingTest, OnlyRowDeletedThenPrintRefused)
{
    Tfrmras f;
    fill(f, {{"100", 1}});
    f.Row = 1;
    f.deleteClick();
    EXPECT_EQ(f.lblRows, "0");
    // The answer must be in place before printClick, which shows the message at once.
    MessageAnswers answers({1});
    f.printClick();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("هیچ اطلاعاتی وارد نشده است")});
}

TEST_F(AveragingTest, PrintGoesThroughTheChoiceAndReadsBack)
{
    Tfrmras f;
    fill(f, {{"100", 10}, {"300", 30}});
    const QString pdf = QStringLiteral(KD_ARTIFACTS "/averaging.pdf");
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    int status = 0;
    // The report is prepared and written to PDF inside the hook, while the choice dialog that
    // holds it is still open. Returning 0 then closes the dialog without a choice.
    setModalHook([&](QDialog &d) {
        auto *choice = qobject_cast<TfrmSelectPrint *>(&d);
        if (!choice)
            return 0;
        status = choice->Status;
        EXPECT_TRUE(choice->PrintFrx->prepare());
        EXPECT_TRUE(report::writePdf(choice->PrintFrx->prepared(), pdf));
        return 0;
    });
    f.printClick();
    // Replaces the hook above, which refers to locals of this case, and makes a later unplanned
    // dialog count as an error.
    installUnexpectedModalGuard();
    EXPECT_EQ(status, 137);
    // A temporary table belongs to one database session, so it can be read here because count()
    // uses the same connection as the print. It holds one row for each of the two amounts.
    EXPECT_EQ(count("SELECT count(*) FROM pg_temp.tmp_tbl_print"), 2);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("راس\\s+25")))) << text.toStdString();
    // In the text read from the PDF the total comes before its label, unlike the average above.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("400\\s+جمع مبالغ")))) << text.toStdString();
    EXPECT_TRUE(text.contains("300")) << text.toStdString();
}

TEST_F(AveragingTest, ViewKeysActOnce)
{
    Tfrmras f;
    fill(f, {{"100", 1}, {"200", 2}, {"300", 3}});
    TfrmrasForm view(f);
    view.show();
    view.refresh();
    // Selects the second data row. F4 must then remove a single row, 3 to 2; a key handled by both
    // the grid and the form would remove two.
    view.StringGrid1->setCurrentCell(2, 0);
    QTest::keyClick(view.StringGrid1, Qt::Key_F4);
    EXPECT_EQ(f.dataRows(), 2);
    QTest::keyClick(view.StringGrid1, Qt::Key_F2);
    EXPECT_TRUE(view.panel->isVisible());
    // Escape inside the panel closes the panel and leaves the view open with its two rows; the
    // later Escape, on the grid, closes the view itself.
    QTest::keyClick(view.panelDate, Qt::Key_Escape);
    EXPECT_FALSE(view.panel->isVisible());
    EXPECT_EQ(f.dataRows(), 2);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/averaging.png"));
    QTest::keyClick(view.StringGrid1, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(AveragingTest, CalculatorOpensItWithoutWaiting)
{
    Tmash calculator;
    // The call returns while the averaging is still open, so the case can look at the live view; a
    // modal form would have held it here.
    calculator.openAveraging();
    ASSERT_TRUE(frmras);
    const FormRegistry::Entry *entry = FormRegistry::byClass(QStringLiteral("Tfrmras"));
    ASSERT_NE(entry, nullptr);
    QWidget *view = FormRegistry::currentView(*entry);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(frmras->edit_date, solar::today());
    // Releasing the view through the registry also ends the form behind it, which is why the
    // global frmras must be null afterwards.
    FormRegistry::release(*entry, view);
    EXPECT_FALSE(frmras);
}
