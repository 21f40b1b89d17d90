// The turnover's and the trial balance's prints: tmp_printreport filled from the page shown with
// exact amounts, and the page, two- and ten-column prints read back from their PDFs.
#include "TurnoverFixture.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/PdfText.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

using namespace kdtest;
using namespace turnover;

namespace {

// Every print goes to the PDF file `pdf` names at the time, counted in `prints`.
void printInto(const QString &pdf, int *prints = nullptr)
{
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    report::store::printThrough = [&pdf, prints](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        if (prints)
            ++*prints;
        return r.printTo(p, false);
    };
}

}

TEST_F(TurnoverTest, PrintsReadBackFromTheirPdfs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QString pdf;
    printInto(pdf);
    struct Case {
        bool trial;
        int item, type;
        QStringList seen;
    };
    const Case cases[] = {
        {false, 0, 88, {QStringLiteral("صندوق"), QStringLiteral("سرمايه"), QStringLiteral("ماهيت"), QStringLiteral("1,342"), QStringLiteral("1,771")}},
        {true, 0, 300, {QStringLiteral("صندوق"), QStringLiteral("تراز آزمایشی حسابداری"), QStringLiteral("859")}},
        {true, 4, 309, {QStringLiteral("سرمايه"), QStringLiteral("603"), QStringLiteral("1,371")}},
    };
    for (const Case &c : cases) {
        auto w = open(c.trial);
        w->rd_showColumn_tarazAmayeshi = c.item;
        EXPECT_EQ(w->printType(), c.type);
        pdf = QStringLiteral(KD_ARTIFACTS "/turnover_%1.pdf").arg(c.type);
        QFile::remove(pdf);
        ASSERT_TRUE(w->print()) << c.type;
        // One printed row per row shown, amounts exact.
        EXPECT_EQ(value("SELECT count(*) FROM tmp_printreport").toInt(), w->rowCount(General));
        EXPECT_EQ(value("SELECT pg_typeof(mandeh_bed)::text FROM tmp_printreport LIMIT 1").toString(), QStringLiteral("numeric"));
        EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = ?", {c.type}).toInt(), 0) << c.type;
        const QString text = pdfText(pdf);
        for (const QString &seen : c.seen)
            EXPECT_TRUE(text.contains(seen)) << c.type << " " << seen.toStdString() << "\n" << text.toStdString();
    }
    report::store::printThrough = nullptr;
    delete frmSelectPrint.data();
}

// With the account restriction on, each page prints its restriction layout (287 to 290): the
// opening balance in place of the turnover up to the start, the chosen upper-level accounts at
// the head; the first use registers the page's own layout (88 to 91) and prints nothing of it.
TEST_F(TurnoverTest, RestrictedPagesPrintTheirRestrictionLayouts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QString pdf;
    int printedRows = 0;
    printInto(pdf, &printedRows);
    auto w = open(false);
    w->chFilterKol = true;
    w->chFilterKolClick();
    sql("UPDATE tmp_ko SET has = CASE WHEN code = ? THEN 1 ELSE 0 END", {k1});
    sql("UPDATE tmp_moe SET has = CASE WHEN code = ? THEN 1 ELSE 0 END", {m1});
    w->RefreshTurnover();
    struct Case {
        turnover::Level page;
        int type, registered;
        QStringList seen, unseen;
    };
    // The general account: 1,000 and 3 of opening debit less 400 of opening credit.
    const Case cases[] = {
        {General, 287, 88, {QStringLiteral("مانده اول دوره"), QStringLiteral("صندوق"), QStringLiteral("603")},
         {QStringLiteral("تا ابتدای دوره"), QStringLiteral("سرفصل کل")}},
        {Subsidiary, 288, 89, {QStringLiteral("مانده اول دوره"), QStringLiteral("سرفصل کل :"), QStringLiteral("صندوق,"),
                               QStringLiteral("صندوق ريالي"), QStringLiteral("603")},
         {QStringLiteral("تا ابتدای دوره"), QStringLiteral("سرفصل معین")}},
    };
    for (const Case &c : cases) {
        w->page = c.page;
        EXPECT_EQ(w->printType(), c.type);
        pdf = QStringLiteral(KD_ARTIFACTS "/turnover_restricted_%1.pdf").arg(c.type);
        QFile::remove(pdf);
        printedRows = 0;
        ASSERT_TRUE(w->print()) << c.type;
        EXPECT_EQ(printedRows, 1) << c.type;
        EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = ?", {c.registered}).toInt(), 0) << c.type;
        EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = ?", {c.type}).toInt(), 0) << c.type;
        const QString text = pdfText(pdf);
        for (const QString &seen : c.seen)
            EXPECT_TRUE(text.contains(seen)) << c.type << " " << seen.toStdString() << "\n" << text.toStdString();
        for (const QString &unseen : c.unseen)
            EXPECT_FALSE(text.contains(unseen)) << c.type << " " << unseen.toStdString() << "\n" << text.toStdString();
    }
    delete frmSelectPrint.data();
    report::store::printThrough = nullptr;
}
