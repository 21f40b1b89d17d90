// The trial balance tree's prints and workbook, the turnover's selection print, and its grids'
// sorting by a title click.
#include "TurnoverFixture.h"
#include "accounts/turnover/TGOZHESABForm.h"
#include "core/ExcelWorkbook.h"
#include "core/db/SqlValues.h"
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "reports/ReportDataset.h"
#include "reports/TemplateStore.h"
#include "reports/frmReportPreview.h"
#include "reports/frmSelectPrint.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

using namespace kdtest;
using namespace turnover;

// These tests drive the trial balance tree and the turnover grids through the fixture's window
// object or its form, then check what comes out. Output is read back from the product itself: PDF
// text through pdftotext, cells from a saved workbook, codes from the grid's model. Two hooks
// stand in for the user: printThrough sends a report to a PDF file, and the modal hook answers
// dialogs. Both capture test locals by reference, so each is set before the action that needs it
// and cleared before those locals go away.
TEST_F(TurnoverTest, TheTreePrintsReadBackFromTheirPdfs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    QString pdf;
    // No SQL count can equal -1, so the first print fails its check if the report lacks either
    // dataset.
    int generals = -1, subsidiaries = -1;
    // The path is read when a print happens, not when the hook is set, so assigning pdf before
    // each print picks that print's file.
    report::store::printThrough = [&](report::Report &r, const QString &) {
        if (report::Dataset *d = r.dataset(QStringLiteral("TreeViewHesab_kol_DB")))
            generals = d->rowCount();
        if (report::Dataset *d = r.dataset(QStringLiteral("TreeViewHesab_moeen_DB")))
            subsidiaries = d->rowCount();
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    auto w = open(true);
    w->treeShown = true;
    w->treeClick();
    ASSERT_GT(w->treeRows.rowCount(), 0);
    struct Case {
        int item, type;
        QStringList seen;
    };
    const Case cases[] = {
        {0, 301, {QStringLiteral("صندوق"), QStringLiteral("صندوق ريالي"), QStringLiteral("سرمايه اوليه"), QStringLiteral("859")}},
        {4, 308, {QStringLiteral("بانک ملت"), QStringLiteral("ده ستونی")}},
    };
    for (const Case &c : cases) {
        w->rd_showColumn_tarazAmayeshi = c.item;
        EXPECT_EQ(w->treePrintType(), c.type);
        pdf = QStringLiteral(KD_ARTIFACTS "/trial_tree_%1.pdf").arg(c.type);
        // With last run's file gone, the text read below can only come from this print.
        QFile::remove(pdf);
        ASSERT_TRUE(w->print()) << c.type;
        EXPECT_EQ(generals, value("SELECT count(DISTINCT codk) FROM tmp_treetempmo").toInt());
        // Counting pairs keeps the same codm under two different codk apart, as two subsidiary
        // rows.
        EXPECT_EQ(subsidiaries, value("SELECT count(DISTINCT (codk, codm)) FROM tmp_treetempmo").toInt());
        EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = ?", {c.type}).toInt(), 0) << c.type;
        const QString text = pdfText(pdf);
        for (const QString &seen : c.seen)
            EXPECT_TRUE(text.contains(seen)) << c.type << " " << seen.toStdString() << "\n" << text.toStdString();
    }
    // A changed filter and a rebuilt tree print the new figures.
    w->cmb_automat = 2;
    w->cmb_automatChange();
    pdf = QStringLiteral(KD_ARTIFACTS "/trial_tree_automatic.pdf");
    ASSERT_TRUE(w->print());
    EXPECT_EQ(generals, value("SELECT count(DISTINCT codk) FROM tmp_treetempmo").toInt());
    report::store::printThrough = nullptr;
    delete frmSelectPrint.data();
}

// Rows 0 and 2 are chosen and row 1 is left out, so the middle name shows whether the choice
// reached the print. An empty choice must then bring that name back.
TEST_F(TurnoverTest, TheSelectionPrintKeepsTheChosenRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    const QString pdf = QStringLiteral(KD_ARTIFACTS "/turnover_selection.pdf");
    auto w = open(false);
    ASSERT_GE(w->rowCount(General), 3);
    // The preview written to a PDF, read back.
    QString text;
    // Any dialog gets Accepted, but only the preview is exported, while it is still open.
    setModalHook([&](QDialog &d) {
        if (auto *p = qobject_cast<report::TfrmReportPreview *>(&d)) {
            QFile::remove(pdf);
            EXPECT_TRUE(p->exportTo(QStringLiteral("pdf"), pdf));
            text = pdfText(pdf);
        }
        return int(QDialog::Accepted);
    });
    const QString first = w->value(General, 0, QStringLiteral("name")).toString();
    const QString second = w->value(General, 1, QStringLiteral("name")).toString();
    const QString third = w->value(General, 2, QStringLiteral("name")).toString();
    ASSERT_TRUE(w->selectionPrint({0, 2}));
    EXPECT_TRUE(text.contains(first)) << text.toStdString();
    EXPECT_TRUE(text.contains(third)) << text.toStdString();
    EXPECT_FALSE(text.contains(second)) << text.toStdString();
    // Nothing chosen: every row.
    text.clear();
    ASSERT_TRUE(w->selectionPrint({}));
    EXPECT_TRUE(text.contains(second)) << text.toStdString();
    clearModalHook();
    delete frmSelectPrint.data();
}

TEST_F(TurnoverTest, GridsSortByTitleAndTheTreeGoesToAWorkbook)
{
    fixture();
    TGOZHESAB w;
    w.isTarazAmayeshi = true;
    TGOZHESABForm view(w);
    view.show();
    activate(view);
    QTableView *grid = view.grid(General);
    // Holds the position of the cod field, used below both as model column and as header section,
    // so the grid's columns must follow the record's order.
    const int name = w.levels[General].record().indexOf(QStringLiteral("cod"));
    const auto codes = [&] {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, name).data().toString();
        return out;
    };
    const QStringList before = codes();
    emit grid->horizontalHeader()->sectionClicked(name);
    QStringList up = before;
    // Codes are compared as numbers: 9 comes before 10, where a text sort would put 10 first.
    std::sort(up.begin(), up.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(codes(), up);
    emit grid->horizontalHeader()->sectionClicked(name);
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(codes(), down);
    // A click on the sorted grid names the row it shows.
    const QModelIndex first = grid->model()->index(0, name);
    emit grid->clicked(first);
    // After the descending sort the top row holds the largest code, so a click that still used the
    // unsorted row number would name another account.
    EXPECT_EQ(w.current(General, QStringLiteral("cod")).toString(), down.first());

    // The tree to a workbook: its nodes in tree order, subsidiary nodes under their general one.
    view.act([&] {
        w.treeShown = true;
        w.treeClick();
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.xlsx"));
    setModalHook([&](QDialog &d) {
        // The reference cast throws if the dialog is not a QFileDialog, so a different dialog
        // cannot pass unnoticed.
        dynamic_cast<QFileDialog &>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    static_cast<QPushButton *>(view.named(QStringLiteral("excel")))->click();
    clearModalHook();
    const auto book = Excel::Workbook::open(path);
    ASSERT_TRUE(book);
    const QList<QStringList> rows = book->rows(0);
    // The extra row is the heading at index 0, so tree node 0 is at rows[1] and its first
    // subsidiary at rows[2], indented by four spaces.
    ASSERT_EQ(rows.size(), w.treeRows.rowCount() + 1);
    EXPECT_TRUE(rows[1][0].contains(QStringLiteral("صندوق")));
    EXPECT_TRUE(rows[2][0].startsWith(QStringLiteral("    ")));
    EXPECT_TRUE(rows[2][0].contains(QStringLiteral("صندوق ريالي")));
}
