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

TEST_F(TurnoverTest, PrintsReadBackFromTheirPdfs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    QString pdf;
    report::store::printThrough = [&](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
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
