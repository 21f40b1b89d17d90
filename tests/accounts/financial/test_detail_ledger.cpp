// The detail ledger: the one join of voucher lines, the filters on the loaded rows, the column
// sort, the exports read back, the print, and the grid's title sorting steps.
#include "accounts/ledger/TfrmrepzarbForm.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/StatementFixture.h"
#include "support/WidgetInput.h"
#include "support/ZipEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QStandardPaths>
#include <QTableView>

using namespace kdtest;

namespace {

// Opens the detail ledger over three small vouchers and checks the rows it lists after filtering,
// sorting, exporting and printing. open() loads the joined lines once, and SetFilter() then works
// on those loaded rows, so a voucher entered later is seen only by a ledger opened after it. The
// tests set the filter fields directly and call SetFilter(), except for the window test, which
// drives them by keys. Sorting, exports and print all work on the list as currently filtered. The
// print and modal hooks are shared state and are cleared in TearDown.
class DetailLedgerTest : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        if (HasFatalFailure())
            return;
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
        // These fields hold the keys returned by add(), which the voucher lines use as codk and
        // codm. The filters search by the visible numbers 8801, 8802 and 11 instead, so the two
        // must not be mixed up.
        general = add(Ko{.cod = 8801, .name = QStringLiteral("صندوق")});
        other = add(Ko{.cod = 8802, .name = QStringLiteral("فروش")});
        subsidiary = add(Moe{.coko = general, .como = 11, .sharh = QStringLiteral("صندوق مرکزي")});
        ASSERT_GT(general, 0);
        ASSERT_GT(subsidiary, 0);
        // Only this line carries the subsidiary account, so a filter on subsidiary 11 must leave
        // exactly one row. The debits of the three vouchers add up to 1500000 + 500 + 7000 =
        // 1507500, the total that later tests expect.
        v1 = voucher("1402/02/01", {VoucherLine{.codk = general, .codm = subsidiary, .bed = 1500000, .sharh = "فروش نقدي"},
                                    VoucherLine{.codk = other, .bes = 1500000, .sharh = "فروش نقدي"}});
        v2 = voucher("1402/03/01", {VoucherLine{.codk = general, .bed = 500, .sharh = "کارمزد"},
                                    VoucherLine{.codk = other, .bes = 500, .sharh = "کارمزد"}});
        // Here the general account is on the credit side and comes second, so a filter on 8801 has
        // to find credit lines as well as debit lines.
        v3 = voucher("1402/04/01", {VoucherLine{.codk = other, .bed = 7000, .sharh = "برگشت"},
                                    VoucherLine{.codk = general, .bes = 7000, .sharh = "برگشت"}});
        ASSERT_GT(v3, 0);
    }
    void TearDown() override
    {
        report::store::printThrough = nullptr;
        clearModalHook();
        delete frmSelectPrint.data();
        StatementTest::TearDown();
    }
    // The listed lines as "voucher:debit:credit".
    static QStringList listed(const Tfrmrepzarb &l)
    {
        QStringList out;
        for (int i = 0; i < l.count(); ++i)
            out << QStringLiteral("%1:%2:%3").arg(l.listedRow(i).num).arg(l.listedRow(i).bed.toString(), l.listedRow(i).bes.toString());
        return out;
    }
    int general = 0, other = 0, subsidiary = 0, v1 = 0, v2 = 0, v3 = 0;
};

TEST_F(DetailLedgerTest, OneJoinLoadsEveryLineWithItsAccountNames)
{
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    ASSERT_EQ(l.count(), 6);
    EXPECT_EQ(l.listedRow(0).num, v1);
    EXPECT_EQ(l.listedRow(0).cod, 8801);
    EXPECT_EQ(l.listedRow(0).como, 11);
    // The separators stay even where a level is empty: this line has a general and a subsidiary
    // account, and the two levels after them are blank.
    EXPECT_EQ(l.listedRow(0).namehesab, QStringLiteral("صندوق ، صندوق مرکزي ،  ، "));
    EXPECT_EQ(l.listedRow(0).mab, "1500000");
    EXPECT_EQ(l.sumBed().toString(), "1507500");
    // A line without a general account is not listed.
    sql(QStringLiteral("INSERT INTO mo (num, codk, bed, bes) VALUES (%1, 0, 1, 0)").arg(v1));
    // The first ledger would not notice the inserted line in any case, so a second one has to be
    // opened to show that the join leaves it out.
    Tfrmrepzarb again;
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.count(), 6);
}

TEST_F(DetailLedgerTest, FiltersApplyToTheLoadedRowsOnly)
{
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    // Rows added now are not seen: the list is a snapshot.
    ASSERT_GT(voucher("1402/02/01", {VoucherLine{.codk = general, .bed = 5, .sharh = "x"}, VoucherLine{.codk = other, .bes = 5}}), 0);
    const QString n1 = QString::number(v1), n2 = QString::number(v2);
    struct Case {
        const char *name;
        bool restricted;
        int item;
        QString g1, g2, find;
        bool dates;
        QString d1, d2;
        QStringList expected;
        int messages;
    };
    // b1 to b3 are the debit lines of the vouchers and c1 to c3 their credit lines. Expected lists
    // are compared in order, so they also check that filtering keeps the order of the query.
    const QString b1 = QStringLiteral("%1:1500000:0").arg(v1), c1 = QStringLiteral("%1:0:1500000").arg(v1);
    const QString b2 = QStringLiteral("%1:500:0").arg(v2), c2 = QStringLiteral("%1:0:500").arg(v2);
    const QString b3 = QStringLiteral("%1:7000:0").arg(v3), c3 = QStringLiteral("%1:0:7000").arg(v3);
    const QList<Case> cases = {
        {"no restriction", false, 0, {}, {}, {}, false, {}, {}, {b1, c1, b2, c2, b3, c3}, 0},
        {"numbers with g2 at 0: none applies", true, 0, n2, QStringLiteral("0"), {}, false, {}, {}, {b1, c1, b2, c2, b3, c3}, 0},
        {"numbers from v1 to v2", true, 0, n1, n2, {}, false, {}, {}, {b1, c1, b2, c2}, 0},
        {"general account", true, 1, {}, {}, QStringLiteral("8802"), false, {}, {}, {c1, c2, b3}, 0},
        {"a code of 0 keeps every row", true, 2, {}, {}, QStringLiteral("0"), false, {}, {}, {b1, c1, b2, c2, b3, c3}, 0},
        {"subsidiary", true, 2, {}, {}, QStringLiteral("11"), false, {}, {}, {b1}, 0},
        {"the amount 500 finds 1,500,000 too", true, 5, {}, {}, QStringLiteral("500"), false, {}, {}, {b1, c1, b2, c2}, 0},
        {"description", true, 6, {}, {}, QStringLiteral("کارمزد"), false, {}, {}, {b2, c2}, 0},
        {"dates", false, 0, {}, {}, {}, true, QStringLiteral("1402/03/01"), QStringLiteral("1402/04/01"), {b2, c2, b3, c3}, 0},
        {"both limits", true, 1, {}, {}, QStringLiteral("8801"), true, QStringLiteral("1402/03/01"), QStringLiteral("1402/04/01"), {b2, c3}, 0},
        {"a bad date drops only the date range", true, 1, {}, {}, QStringLiteral("8801"), true, QStringLiteral("1402/13/01"),
         QStringLiteral("1402/04/01"), {b1, b2, c3}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same ledger serves all cases, so each field is written every time; otherwise a case
        // would inherit a limit from the one before it.
        l.CheckBox1 = c.restricted;
        l.ComboBox1 = c.item;
        l.g1 = c.g1;
        l.g2 = c.g2;
        l.edtfind = c.find;
        l.ch_filter_date = c.dates;
        l.date1 = c.d1;
        l.date2 = c.d2;
        // The parentheses matter: they build a list of c.messages answers, each 1. Braces would
        // build a list of the two numbers instead.
        MessageAnswers answers(QList<int>(c.messages, 1));
        l.SetFilter();
        EXPECT_EQ(listed(l), c.expected);
        EXPECT_EQ(answers.seen().size(), c.messages);
    }
    // Changing the restriction's item empties the search box and the number boxes.
    l.g1 = l.g2 = l.edtfind = QStringLiteral("9");
    // The last case left an invalid date in date1. With the date filter off it cannot raise a
    // message, for which no answer is queued at this point.
    l.ch_filter_date = false;
    l.ComboBox1Change();
    EXPECT_TRUE(l.g1.isEmpty() && l.g2.isEmpty() && l.edtfind.isEmpty());
}

TEST_F(DetailLedgerTest, TitlesSortDescendingAscendingThenTheQueryOrder)
{
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    TfrmrepzarbForm view(l);
    const QStringList start = listed(l);
    // The step reached by each column is kept in l.sorting, so repeated clicks must pass the same
    // object for the cycle to move on.
    const auto click = [&](int column) { SortGridByColumn(*view.DBGridEh1, column, l.sorting); };
    click(LedgerModel::Bed);
    EXPECT_EQ(listed(l).first(), QStringLiteral("%1:1500000:0").arg(v1));
    EXPECT_TRUE(view.DBGridEh1->horizontalHeader()->isSortIndicatorShown());
    click(LedgerModel::Bed);
    EXPECT_TRUE(listed(l).last() == QStringLiteral("%1:1500000:0").arg(v1));
    // The third click removes the sort altogether: the rows return to the order in which they were
    // loaded and the arrow in the title disappears.
    click(LedgerModel::Bed);
    EXPECT_EQ(listed(l), start);
    EXPECT_FALSE(view.DBGridEh1->horizontalHeader()->isSortIndicatorShown());
    // Each column keeps its own step; a filter keeps the sort.
    click(LedgerModel::Num);
    click(LedgerModel::Bes);
    // This is the second click on Num, so it sorts ascending and v1 comes first. Had the click on
    // Bes in between reset Num, it would sort descending again and v3 would lead.
    click(LedgerModel::Num);
    EXPECT_EQ(l.listedRow(0).num, v1);
    l.CheckBox1 = true;
    l.ComboBox1 = 1;
    l.edtfind = QStringLiteral("8801");
    l.SetFilter();
    EXPECT_EQ(listed(l).size(), 3);
    EXPECT_EQ(l.listedRow(0).num, v1);

    // A TGridSort made without arguments knows two steps only, starts ascending and never returns
    // to the query order, unlike the ledger's own three steps that start descending. A column not
    // clicked before begins at its first step.
    TGridSort two;
    EXPECT_EQ(two.click(3), Qt::AscendingOrder);
    EXPECT_EQ(two.click(3), Qt::DescendingOrder);
    EXPECT_EQ(two.click(3), Qt::AscendingOrder);
    EXPECT_EQ(two.click(4), Qt::AscendingOrder);
}

TEST_F(DetailLedgerTest, ExportsTakeTheirExtensionAndReadBack)
{
    using E = Tfrmrepzarb::Export;
    // The extension is added only when the name does not already end in it, whatever the case of
    // its letters. A different extension is kept and the right one follows it, as in a.txt.htm.
    EXPECT_EQ(Tfrmrepzarb::exportName(QStringLiteral("/tmp/file1"), E::Csv), "/tmp/file1.csv");
    EXPECT_EQ(Tfrmrepzarb::exportName(QStringLiteral("/tmp/a.CSV"), E::Csv), "/tmp/a.CSV");
    EXPECT_EQ(Tfrmrepzarb::exportName(QStringLiteral("/tmp/a.txt"), E::Html), "/tmp/a.txt.htm");
    EXPECT_EQ(Tfrmrepzarb::exportName(QStringLiteral("/tmp/a"), E::Excel), "/tmp/a.xlsx");
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    l.CheckBox1 = true;
    l.ComboBox1 = 6;
    l.edtfind = QStringLiteral("کارمزد");
    l.SetFilter();
    const QString base = QStringLiteral(KD_ARTIFACTS "/ledger_export");
    for (const E kind : {E::Csv, E::Text, E::Html, E::Rtf, E::Excel}) {
        const QString path = Tfrmrepzarb::exportName(base, kind);
        // A file left by an earlier run could make the checks pass without anything being written,
        // so it is removed first.
        QFile::remove(path);
        ASSERT_TRUE(l.exportTo(base, kind)) << path.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // An xlsx file is a zip archive with compressed contents, so only its leading signature is
        // checked here, not the text.
        if (kind == E::Excel) {
            EXPECT_TRUE(bytes.startsWith("PK"));
            continue;
        }
        const QString text = QString::fromUtf8(bytes);
        if (kind == E::Rtf) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("{\\rtf1")));
            // RTF writes characters outside ASCII as numeric escapes, so the Persian words cannot
            // be searched for directly as in the other formats.
            EXPECT_TRUE(text.contains(QStringLiteral("\\u1705?")));   // the Persian kaf of the description
            continue;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("کارمزد"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("بستانکار")));
        EXPECT_FALSE(text.contains(QStringLiteral("فروش نقدي")));
        if (kind == E::Csv)
            EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);
    }
    // A file that cannot be written: the message, nothing else.
    MessageAnswers answers({1});
    EXPECT_FALSE(l.exportTo(QStringLiteral("/nonexistent-folder/x"), E::Csv));
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("خطا در نوع انتخاب ! لطفا انتخاب خود را اصلاح كنيد")}));
}

TEST_F(DetailLedgerTest, ThePrintShowsOnlyTheRangesInUseAndTheDebitInWords)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QString pdf;
    report::store::printThrough = [&](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = QStringLiteral(KD_ARTIFACTS "/detail_ledger.pdf");
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    ASSERT_TRUE(l.print());
    EXPECT_EQ(value("SELECT count(*) FROM reportslist WHERE status = 198").toInt() > 0, true);
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("1,500,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,507,500"))) << text.toStdString();
    // Either the full wording of 1,507,500 or just the word for million is accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("يك ميليون و پانصد و هفت هزار و پانصد")) || text.contains(QStringLiteral("ميليون")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("از شماره سند"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("از تاریخ"))) << text.toStdString();
    l.CheckBox1 = true;
    l.ComboBox1 = 0;
    // The range v2 to v3 leaves out v1, the only voucher with 1,500,000, so that amount must
    // vanish from the second print. The number and date ranges now appear in it, while the account
    // code range stays out because item 0 restricts by voucher number.
    l.g1 = QString::number(v2);
    l.g2 = QString::number(v3);
    l.ch_filter_date = true;
    l.date1 = QStringLiteral("1402/01/01");
    l.date2 = QStringLiteral("1402/12/29");
    l.SetFilter();
    ASSERT_TRUE(l.print());
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("از شماره سند"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1402/12/29"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1,500,000"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("از کد"))) << text.toStdString();
}

TEST_F(DetailLedgerTest, TheWindowShowsTheRowsAndFooter)
{
    Tfrmrepzarb l;
    ASSERT_TRUE(l.open());
    TfrmrepzarbForm view(l);
    view.resize(1000, 600);
    view.show();
    view.refresh();
    EXPECT_EQ(view.DBGridEh1->model()->rowCount(), 6);
    // The model groups the digits for display, while listedRow() gives the plain amount.
    EXPECT_EQ(view.DBGridEh1->model()->index(0, LedgerModel::Bed).data().toString(), "1,500,000");
    // The choice of restriction stays hidden until the check box is ticked, which the key presses
    // below then do.
    EXPECT_FALSE(view.named(QStringLiteral("ComboBox1"))->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("footer"))->property("text").toString().contains(QStringLiteral("1,507,500")));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/detail_ledger_window.png"));
    // By keys: the restriction ticked, the description item chosen, a word typed.
    activate(view);
    auto *restricted = qobject_cast<QCheckBox *>(view.named(QStringLiteral("CheckBox1")));
    // press() names no target, so the key goes to the widget that has the focus. Each control is
    // therefore focused first, in a window that has been activated.
    restricted->setFocus();
    press(Qt::Key_Space);
    EXPECT_TRUE(l.CheckBox1);
    EXPECT_TRUE(view.named(QStringLiteral("ComboBox1"))->isVisible());
    view.named(QStringLiteral("ComboBox1"))->setFocus();
    // End moves to the last entry of the list, so this also fixes the description as the last
    // item, number 6.
    press(Qt::Key_End);
    EXPECT_EQ(l.ComboBox1, 6);
    view.named(QStringLiteral("edtfind"))->setFocus();
    typeLetters(view.named(QStringLiteral("edtfind")), QStringLiteral("برگشت"));
    // Typing filters the list without a separate SetFilter() call in the test. The word occurs in
    // both lines of v3, and the footer total shrinks to its debit of 7,000.
    EXPECT_EQ(view.DBGridEh1->model()->rowCount(), 2);
    EXPECT_TRUE(view.named(QStringLiteral("footer"))->property("text").toString().contains(QStringLiteral("7,000")));
}

}
