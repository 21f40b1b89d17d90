// The turnover's and the trial balance's prints: tmp_printreport filled from the page shown with
// exact amounts, and the page, two- and ten-column prints read back from their PDFs.
#include "TurnoverFixture.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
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

// The chosen accounts as print sets: a row per chosen account of each restriction table (none
// before the restriction is on), the four headings in one row; a layout a user designs over
// them prints the chosen accounts, for the pages and for the tree.
TEST_F(TurnoverTest, TheChosenAccountsArePrintSetsOfEveryPrint)
{
    fixture();
    auto w = open(false);
    const auto rows = [](report::Report &r, const char *set) {
        report::Dataset *d = r.dataset(QString::fromLatin1(set));
        return d ? d->rowCount() : -1;
    };
    report::Report &before = w->printReport();
    for (const char *set : {"FilterKol", "FilterMoe", "FilterTaf", "FilterTaf2", "FilterAllHesab"})
        EXPECT_EQ(rows(before, set), QByteArray(set) == "FilterAllHesab" ? 1 : 0) << set;
    EXPECT_GE(before.dataset(QStringLiteral("FilterKol"))->fieldIndex(QStringLiteral("codeShow")), 0);
    EXPECT_EQ(before.dataset(QStringLiteral("FilterAllHesab"))->rows[0][0].toString(), QString());

    w->chFilterKol = true;
    w->chFilterKolClick();
    sql("UPDATE tmp_ko SET has = CASE WHEN code IN (?, ?) THEN 1 ELSE 0 END", {k1, k3});
    sql("UPDATE tmp_moe SET has = CASE WHEN code = ? THEN 1 ELSE 0 END", {m1});
    w->RefreshTurnover();
    const QString k1Shown = value("SELECT cod || ' ' || name || ', ' FROM ko WHERE code = ?", {k1}).toString();
    const QString k3Name = value("SELECT name FROM ko WHERE code = ?", {k3}).toString();
    const QString m1Name = value("SELECT sharh FROM moe WHERE code = ?", {m1}).toString();
    for (int page = General; page <= SecondDetail; ++page) {
        w->page = page;
        report::Report &r = w->printReport();
        EXPECT_EQ(rows(r, "FilterKol"), 2) << page;
        EXPECT_EQ(rows(r, "FilterMoe"), 1) << page;
        EXPECT_EQ(rows(r, "FilterTaf"), 0) << page;
        report::Dataset *all = r.dataset(QStringLiteral("FilterAllHesab"));
        ASSERT_TRUE(all);
        EXPECT_TRUE(all->rows[0][all->fieldIndex(QStringLiteral("nameKol"))].toString().startsWith(k1Shown)) << page;
        EXPECT_EQ(all->rows[0][all->fieldIndex(QStringLiteral("nameTaf"))].toString(), QString()) << page;
    }
    // A user's layout: the chosen general accounts, a row each.
    report::Template design;
    design.name = QStringLiteral("chosen");
    report::addColumnBands(design, QStringLiteral("FilterKol"),
                           {{QStringLiteral("کد"), QStringLiteral("codeShow"), 30}, {QStringLiteral("نام"), QStringLiteral("name"), 0}}, 190);
    report::Report &r = w->printReport();
    r.setTemplate(design);
    ASSERT_TRUE(r.prepare());
    QStringList printed;
    for (const report::Page &p : r.prepared().pages)
        for (const report::Primitive &item : p.primitives)
            printed << item.text;
    EXPECT_TRUE(printed.contains(k3Name)) << printed.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(printed.contains(m1Name));
    report::renderPage(r.prepared(), 0, 110).save(QStringLiteral(KD_ARTIFACTS "/turnover_chosen_accounts.png"));

    // The tree's prints carry the same sets.
    w.reset();
    auto trial = open(true);
    trial->chFilterKol = true;
    trial->chFilterKolClick();
    sql("UPDATE tmp_ko SET has = CASE WHEN code = ? THEN 1 ELSE 0 END", {k1});
    EXPECT_EQ(rows(trial->treeReport(), "FilterKol"), 1);
}
