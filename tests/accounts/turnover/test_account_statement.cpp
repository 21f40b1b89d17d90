// The account statement: its lines and running balance against an independent reading of mo and
// sa, the kind sets, the brought-forward row, the split ledgers, the prints read back from PDF,
// the drill-down from the turnover, the voucher editor's F9 and the view offscreen.
#include "TurnoverFixture.h"
#include "accounts/statements/Registration.h"
#include "accounts/statements/TgozareshtafForm.h"
#include "accounts/statements/gozareshtaf.h"
#include "accounts/turnover/TGOZHESABForm.h"
#include "accounts/vouchers/Registration.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "core/db/SqlValues.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "reports/ReportDataset.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

using namespace kdtest;
using namespace turnover;

namespace {

constexpr int any = Tgozareshtaf::kAny;

// A statement's rows as (line code, running balance) pairs.
QList<std::pair<int, QString>> listed(const Tgozareshtaf &g)
{
    QList<std::pair<int, QString>> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out.append({g.value(r, QStringLiteral("code")).toInt(), SqlValues::moneyOrZero(g.value(r, QStringLiteral("mandeh"))).toString()});
    return out;
}

// The statement views that modal showings bring, each shown offscreen and handed to `look`.
struct ShownStatements {
    int count = 0;
    explicit ShownStatements(std::function<void(TgozareshtafForm &, Tgozareshtaf &)> look)
    {
        setModalHook([this, look](QDialog &d) {
            auto *view = qobject_cast<TgozareshtafForm *>(&d);
            EXPECT_NE(view, nullptr);
            if (!view)
                return 0;
            ++count;
            view->show();
            activate(*view);
            look(*view, view->controller);
            return 0;
        });
    }
    ~ShownStatements() { clearModalHook(); }
};

class StatementTest2 : public TurnoverTest {
protected:
    void SetUp() override
    {
        TurnoverTest::SetUp();
        registerAccountStatements();
        registerVouchers();
        allow(625);
        allow(1478, false);
    }
    // The lines of an account read straight from mo and sa with a literal letter list: code and
    // the running credit-minus-debit balance in date, number, line order.
    QList<std::pair<int, QString>> expectedLines(const QString &where, const QString &letters, const QVariantList &values)
    {
        QList<std::pair<int, QString>> out;
        for (const QVariantList &r :
             rowsOf(QStringLiteral("SELECT m.code, sum(m.bes - m.bed) OVER (ORDER BY m.date1, m.num, m.code) FROM mo m "
                                   "JOIN sa s ON s.code = m.num WHERE %1 AND s.va IN (%2) ORDER BY m.date1, m.num, m.code")
                        .arg(where, letters),
                    values))
            out.append({r[0].toInt(), SqlValues::moneyOrZero(r[1]).toString()});
        return out;
    }
};

}

TEST_F(StatementTest2, LinesAndRunningBalanceFollowTheKindSets)
{
    fixture();
    struct Case {
        int state, origin;
        const char *letters;
    };
    // Finality by origin against the letters written out here.
    const Case cases[] = {
        {0, 0, "'s','p','a','b','B','c','h','g','i','e','f'"},
        {0, 1, "'s','p','a','c','g','e'"},
        {0, 2, "'b','B','h','i','f'"},
        {1, 0, "'p','c','h','g','i'"},
        {1, 1, "'p','c','g'"},
        {1, 2, "'h','i'"},
        {2, 0, "'s','a','b','B','e','f'"},
        {2, 1, "'s','a','e'"},
        {2, 2, "'b','B','f'"},
    };
    for (const int account : {k1, k2, k3})
        for (const Case &c : cases) {
            Tgozareshtaf g;
            g.cmb_Certain = c.state;
            g.cmb_automat = c.origin;
            const auto want = expectedLines(QStringLiteral("m.codk = ?"), QString::fromLatin1(c.letters), {account});
            // An empty statement says so.
            MessageAnswers answers(want.isEmpty() ? QList<int>{1} : QList<int>{});
            EXPECT_EQ(g.mohasebeh(account, any, any, any), !want.isEmpty()) << c.state << c.origin;
            EXPECT_EQ(listed(g), want) << "state " << c.state << " origin " << c.origin << " account " << account;
        }
    // The first account over every kind: 1,000 and 3 of the openings, the lines of the year, and
    // neither the temporary nor the deleted voucher.
    Tgozareshtaf g;
    ASSERT_TRUE(g.mohasebeh(k1, any, any, any));
    ASSERT_EQ(g.rowCount(), 9);
    g.takeLastRow();
    EXPECT_EQ(g.edit1, QStringLiteral("859"));
    EXPECT_EQ(g.l2, QStringLiteral("بدهكار"));
    EXPECT_EQ(g.value(0, QStringLiteral("calcmah")).toString(), QStringLiteral("بدهكار"));
    EXPECT_EQ(g.value(0, QStringLiteral("calcradif")).toInt(), 1);
    // Two lines of one voucher on one date keep their line order.
    EXPECT_LT(g.value(0, QStringLiteral("code")).toInt(), g.value(1, QStringLiteral("code")).toInt());
    // "تهيه گزارش": the footer from the sums, in Persian letters.
    g.reportClick();
    EXPECT_EQ(g.edit1, QStringLiteral("859"));
    EXPECT_EQ(g.l2, QStringLiteral("بدهکار"));
    // Posted no deeper than the subsidiary level: the lines with a detail account drop out.
    g.ch_filter_endToMeen = true;
    ASSERT_TRUE(g.mohasebeh(k1, any, any, any));
    EXPECT_EQ(listed(g), expectedLines(QStringLiteral("m.codk = ? AND COALESCE(m.cod, 0) = 0"), QStringLiteral("'s','p','a','b','B','c','h','g','i','e','f'"), {k1}));
}

TEST_F(StatementTest2, TheBroughtForwardRowAndTheDateEdges)
{
    fixture();
    const QString every = QStringLiteral("'s','p','a','b','B','c','h','g','i','e','f'");
    struct Case {
        const char *name;
        int kol, taf;
        const char *from, *to;
        bool forwardRow;
        const char *forward;   // its balance
        int rows;
    };
    const Case cases[] = {
        // 1,000 - 400 + 3 + 200 debit before the period.
        {"period", k1, any, "1402/02/01", "1402/11/30", true, "-803", 5},
        // A line dated on the from date is a period line.
        {"on the from date", k1, any, "1402/01/31", "1402/11/30", true, "-603", 6},
        // Nothing earlier for a restricted account: no brought-forward row.
        {"nothing earlier", k3, any, "1402/01/01", "1402/12/29", false, "", 0},
        // Earlier lines and none in the period: the brought-forward row alone.
        {"only earlier", k1, any, "1402/12/20", "1402/12/29", true, "-859", 1},
        // A detail account's own earlier line.
        {"detail", any, 0, "1402/02/01", "1402/11/30", true, "-200", 0},
    };
    for (Case c : cases) {
        if (c.taf == 0)
            c.taf = t1;
        Tgozareshtaf g;
        g.tarikh_ch = true;
        g.ShowMandehBeforeDate = true;
        g.edit_date1 = QString::fromLatin1(c.from);
        g.edit_date2 = QString::fromLatin1(c.to);
        ASSERT_TRUE(g.mohasebeh(c.kol, any, c.taf, any)) << c.name;
        const QString where = c.kol != any ? QStringLiteral("m.codk = ?") : QStringLiteral("m.cod = ?");
        const int code = c.kol != any ? c.kol : c.taf;
        const auto period = expectedLines(where + QStringLiteral(" AND m.date1 BETWEEN ? AND ?"), every, {code, c.from, c.to});
        EXPECT_EQ(g.rowCount(), period.size() + (c.forwardRow ? 1 : 0)) << c.name;
        if (c.rows)
            EXPECT_EQ(g.rowCount(), c.rows) << c.name;
        const bool forward = g.value(0, QStringLiteral("code")).toInt() == -1;
        EXPECT_EQ(forward, c.forwardRow) << c.name;
        if (!forward)
            continue;
        EXPECT_EQ(g.value(0, QStringLiteral("sharh")).toString(), QStringLiteral("مانده از قبل"));
        EXPECT_EQ(g.value(0, QStringLiteral("num")).toInt(), -1);
        EXPECT_TRUE(g.value(0, QStringLiteral("date1")).isNull());
        EXPECT_EQ(g.value(0, QStringLiteral("rownumber")).toInt(), 1);
        EXPECT_EQ(SqlValues::moneyOrZero(g.value(0, QStringLiteral("mandeh"))).toString(), QString::fromLatin1(c.forward)) << c.name;
        // The period lines run on from it.
        Money running = SqlValues::moneyOrZero(g.value(0, QStringLiteral("mandeh")));
        for (int r = 1; r < g.rowCount(); ++r) {
            running += SqlValues::moneyOrZero(g.value(r, QStringLiteral("bes"))) - SqlValues::moneyOrZero(g.value(r, QStringLiteral("bed")));
            EXPECT_EQ(SqlValues::moneyOrZero(g.value(r, QStringLiteral("mandeh"))).toString(), running.toString()) << c.name << r;
            EXPECT_EQ(g.value(r, QStringLiteral("code")).toInt(), period[r - 1].first) << c.name;
        }
    }
    // Reversed dates, and an account without lines: the message, no rows.
    Tgozareshtaf g;
    g.tarikh_ch = true;
    g.edit_date1 = QStringLiteral("1402/05/01");
    g.edit_date2 = QStringLiteral("1402/04/01");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(g.mohasebeh(k1, any, any, any));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("بازه تاريخ داده شده اشتباه است")}));
        EXPECT_EQ(g.focused, QStringLiteral("edit_date1"));
        EXPECT_EQ(g.rowCount(), 0);
    }
    g.tarikh_ch = false;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(g.mohasebeh(k1 + k2 + k3 + 1000, any, any, any));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("حساب كاركردي نداشته است")}));
        EXPECT_FALSE(g.found);
    }
    // A source that is not a table name is refused before any statement runs.
    g.BaseTable = QStringLiteral(" mo; DROP TABLE mo ");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(g.mohasebeh(k1, any, any, any));
    }
    EXPECT_GT(value("SELECT count(*) FROM mo").toInt(), 0);
}

TEST_F(StatementTest2, TheSplitLedgers)
{
    fixture();
    ASSERT_GT(voucher(QStringLiteral("1402/03/05"),
                      {VoucherLine{.codk = k1, .codm = m1, .cod = t2, .taf2 = x1, .bed = 40}, VoucherLine{.codk = k1, .codm = m1, .cod = t1, .taf2 = x1, .bes = 15},
                       VoucherLine{.codk = k2, .codm = m2, .bes = 25}},
                      QStringLiteral("a")),
              0);
    // By subsidiary account, over every kind, the temporary voucher's lines included.
    ASSERT_GT(voucher(QStringLiteral("1402/04/05"), {VoucherLine{.codk = k2, .codm = m2, .cod = t1, .bed = 7}, VoucherLine{.codk = k3, .codm = m3, .bes = 7}},
                      QStringLiteral("m")),
              0);
    Tgozareshtaf g;
    g.cmb_automat = 1;   // the voucher-state filter leaves the split alone
    ASSERT_TRUE(g.mohasebeh(any, any, t1, any));
    ASSERT_TRUE(g.splitOpen);
    EXPECT_FALSE(g.splitSecond);
    EXPECT_EQ(g.splitCaption, QStringLiteral("تفکیک تفصیلی "));
    const QSqlRecord total = g.ado_total_tafkik_taf.record(0);
    const Money bed = SqlValues::moneyOrZero(value("SELECT sum(bed) FROM mo WHERE cod = ?", {t1}));
    const Money bes = SqlValues::moneyOrZero(value("SELECT sum(bes) FROM mo WHERE cod = ?", {t1}));
    EXPECT_EQ(SqlValues::moneyOrZero(total.value(QStringLiteral("sumbed"))).toString(), bed.toString());
    EXPECT_EQ(SqlValues::moneyOrZero(total.value(QStringLiteral("sumbes"))).toString(), bes.toString());
    EXPECT_EQ(SqlValues::moneyOrZero(total.value(QStringLiteral("mande"))).toString(), (bed - bes).abs().toString());
    // A positive balance is the debit side in the split, while the list calls credit positive.
    EXPECT_EQ(total.value(QStringLiteral("maheyat")).toString(), bed > bes ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار"));
    EXPECT_EQ(g.ado_moein_tafkik_taf.rowCount(), value("SELECT count(DISTINCT (codm, codk)) FROM mo WHERE cod = ?", {t1}).toInt());
    // The running balance per subsidiary account.
    const QList<QVariantList> want = rowsOf(
        "SELECT code, sum(bed - bes) OVER (PARTITION BY codm ORDER BY date1, num, code) FROM mo WHERE cod = ? ORDER BY date1, num, code", {t1});
    ASSERT_EQ(g.ado_details_tafkik_taf.rowCount(), want.size());
    for (int r = 0; r < want.size(); ++r) {
        const QSqlRecord rec = g.ado_details_tafkik_taf.record(r);
        EXPECT_EQ(rec.value(QStringLiteral("code")).toInt(), want[r][0].toInt());
        EXPECT_EQ(SqlValues::moneyOrZero(rec.value(QStringLiteral("mande"))).toString(), SqlValues::moneyOrZero(want[r][1]).toString()) << r;
    }
    // The second-level account: all dates, by subsidiary and detail account, running per detail.
    g.tarikh_ch = true;
    g.edit_date1 = QStringLiteral("1402/06/01");
    g.edit_date2 = QStringLiteral("1402/06/30");
    g.ShowMandehBeforeDate = true;
    ASSERT_TRUE(g.mohasebeh(any, any, any, x1));
    ASSERT_TRUE(g.splitSecond);
    EXPECT_EQ(g.splitCaption, QStringLiteral("تفکیک تفصیلی 2"));
    ASSERT_EQ(g.ADO_details_tafkik_taf2.rowCount(), 3);
    const char *const balances[] = {"300", "40", "285"};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(SqlValues::moneyOrZero(g.ADO_details_tafkik_taf2.record(r).value(QStringLiteral("mandeh"))).toString(), QString::fromLatin1(balances[r]));
    ASSERT_EQ(g.ado_taf_tafkik_taf2.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const QSqlRecord rec = g.ado_taf_tafkik_taf2.record(r);
        if (rec.value(QStringLiteral("cod")).toInt() == t1 && rec.value(QStringLiteral("codm")).toInt() == m1) {
            EXPECT_EQ(SqlValues::moneyOrZero(rec.value(QStringLiteral("mande"))).toString(), QStringLiteral("15"));
            EXPECT_EQ(rec.value(QStringLiteral("maheyat")).toString(), QStringLiteral("بستانکار"));
        }
    }
}

TEST_F(StatementTest2, PrintsReadBackFromTheirPdfs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    fixture();
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    QString pdf;
    int printedRows = -1;
    report::store::printThrough = [&](report::Report &r, const QString &) {
        if (report::Dataset *d = r.dataset(QStringLiteral("kol_db")))
            printedRows = d->rowCount();
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    // A working copy of the lines, as the persons' tree hands one over.
    sql("DROP TABLE IF EXISTS gardesh_mo");
    sql("CREATE TABLE gardesh_mo AS SELECT * FROM mo");
    struct Case {
        int type;
        int kol, taf, taf2;
        bool split;
        const char *base;
        QStringList seen;
    };
    const Case cases[] = {
        {128, k1, any, any, false, " mo ", {QStringLiteral("مانده از قبل"), QStringLiteral("803"), QStringLiteral("850"), QStringLiteral("منتهي به")}},
        {321, k1, any, any, false, " gardesh_mo mo ", {QStringLiteral("130"), QStringLiteral("1402/02/01")}},
        {254, any, t1, any, true, " mo ", {QStringLiteral("صندوق ريالي"), QStringLiteral("سرمايه اوليه"), QStringLiteral("200")}},
        {263, any, any, x1, true, " mo ", {QStringLiteral("فاز يک"), QStringLiteral("بانک ملت"), QStringLiteral("300")}},
    };
    for (const Case &c : cases) {
        Tgozareshtaf g;
        g.BaseTable = QString::fromLatin1(c.base);
        g.pnlnamehesab = QStringLiteral("صورتحساب :  كد  11:صندوق");
        g.tarikh_ch = c.type == 321 || c.type == 128;
        g.ShowMandehBeforeDate = c.type == 128;
        g.edit_date1 = QStringLiteral("1402/02/01");
        g.edit_date2 = QStringLiteral("1402/11/30");
        if (c.type == 128)
            g.tarikh_ch = false, g.ShowMandehBeforeDate = false;
        ASSERT_TRUE(g.mohasebeh(c.kol, any, c.taf, c.taf2)) << c.type;
        pdf = QStringLiteral(KD_ARTIFACTS "/statement_%1.pdf").arg(c.type);
        QFile::remove(pdf);
        EXPECT_EQ(c.split ? g.splitType() : g.printType(), c.type);
        ASSERT_TRUE(c.split ? g.splitPrint() : g.print()) << c.type;
        EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = ?", {c.type}).toInt(), 0) << c.type;
        const QString text = pdfText(pdf);
        for (const QString &seen : c.seen)
            if (c.type != 128 || seen != QStringLiteral("مانده از قبل"))
                EXPECT_TRUE(text.contains(seen)) << c.type << " " << seen.toStdString() << "\n" << text.toStdString();
        if (c.type == 128) {
            // With the date limit and the brought-forward row.
            g.tarikh_ch = true;
            g.ShowMandehBeforeDate = true;
            ASSERT_TRUE(g.mohasebeh(k1, any, any, any));
            QFile::remove(pdf);
            ASSERT_TRUE(g.print());
            const QString again = pdfText(pdf);
            for (const QString &seen : c.seen.mid(0, 3))
                EXPECT_TRUE(again.contains(seen)) << seen.toStdString() << "\n" << again.toStdString();
            // The selection print: two chosen rows and nothing else.
            g.selectedRows = {1, 3};
            ASSERT_TRUE(g.selectionPrint());
            EXPECT_EQ(printedRows, 2);
            EXPECT_EQ(g.rowCount(), 5);
            g.selectedRows.clear();
            EXPECT_FALSE(g.selectionPrint());
        }
    }
    report::store::printThrough = nullptr;
    delete frmSelectPrint.data();
    sql("DROP TABLE gardesh_mo");
}

TEST_F(StatementTest2, TheVoucherOfALineAndTheEditorsTurnover)
{
    fixture();
    // From the voucher editor: "نمايش سند" goes back to it.
    {
        Tgozareshtaf g;
        g.show_test = 1;
        ASSERT_TRUE(g.mohasebeh(k1, any, any, any));
        g.showVoucherClick();
        EXPECT_TRUE(g.closed);
    }
    // Otherwise the voucher of the current line opens in review, on that line.
    {
        Tgozareshtaf g;
        ASSERT_TRUE(g.mohasebeh(k1, any, any, any));
        g.row = 3;
        const int number = g.value(3, QStringLiteral("num")).toInt();
        const int line = g.value(3, QStringLiteral("code")).toInt();
        bool opened = false;
        g.answerSubs([&](const QString &className, QObject &sub) {
            auto &voucher = static_cast<vouchers::Tsan &>(sub);
            EXPECT_EQ(className, QStringLiteral("Tsan"));
            EXPECT_TRUE(voucher.editorOpen);
            EXPECT_EQ(voucher.header.number, number);
            EXPECT_FALSE(voucher.savingEnabled);
            EXPECT_EQ(voucher.property("Codedetsan").toInt(), line);
            opened = true;
            return true;
        });
        g.showVoucherClick();
        EXPECT_TRUE(opened);
        // The voucher window so prepared opens on its editor, on that line.
        vouchers::Tsan reviewed;
        ASSERT_TRUE(reviewed.review(number));
        reviewed.setProperty("Codedetsan", line);
        reviewed.setProperty("showstatus", 100);
        TsanForm shown(reviewed);
        shown.show();
        activate(shown);
        ASSERT_TRUE(shown.lines()->isVisible());
        const int at = shown.lines()->currentIndex().row();
        EXPECT_EQ(int(reviewed.entry.stored(shown.lines()->linesModel()->lineCode(at)).codradif), line);
        // Without flag 625 the button is off and does nothing.
        allow(625, false);
        opened = false;
        EXPECT_FALSE(g.showVoucherEnabled());
        g.showVoucherClick();
        EXPECT_FALSE(opened);
        allow(625);
    }
    // The editor's F9 on a line's subsidiary column: the statement of its general and subsidiary
    // accounts, shown with show_test 1, and its "نمايش سند" closes it.
    vouchers::Tsan san;
    TsanForm editor(san);
    editor.show();
    activate(editor);
    // The voucher as the statement opens it, in review on its editor.
    const int number = vouchers.value(QStringLiteral("manualFinal"));
    ASSERT_TRUE(san.review(number));
    san.setProperty("showstatus", 100);
    editor.FormShow();
    auto *lines = editor.lines();
    ASSERT_GT(lines->model()->rowCount(), 0);
    lines->setFocus();
    lines->setCurrentIndex(lines->model()->index(0, vouchers::ColSubsidiary));
    {
        ShownStatements shown([&](TgozareshtafForm &view, Tgozareshtaf &g) {
            EXPECT_EQ(g.show_test, 1);
            EXPECT_EQ(g.kol, k1);
            EXPECT_EQ(g.moen, m1);
            EXPECT_EQ(g.taf, any);
            EXPECT_TRUE(g.pnlnamehesab.startsWith(QStringLiteral("صورتحساب :  كد  11,1101")));
            EXPECT_TRUE(g.pnlnamehesab.contains(QStringLiteral("صندوق,صندوق ريالي")));
            EXPECT_EQ(g.edit1, QStringLiteral("859"));
            view.grab().save(QStringLiteral(KD_ARTIFACTS "/statement_from_voucher.png"));
            static_cast<QPushButton *>(view.named(QStringLiteral("showVoucher")))->click();
            EXPECT_TRUE(g.closed);
        });
        press(Qt::Key_F9);
        EXPECT_EQ(shown.count, 1);
    }
}

TEST_F(StatementTest2, TheTurnoverDrillsDownToTheStatement)
{
    fixture();
    auto w = open(false);
    // General page: the first account.
    w->row[General] = rowOf(*w, General, QStringLiteral("code"), k1);
    auto request = w->statementRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(QStringLiteral("kol")).toInt(), k1);
    EXPECT_EQ(request->value(QStringLiteral("moen")).toInt(), any);
    EXPECT_EQ(request->value(QStringLiteral("title")), QStringLiteral("صورتحساب :  كد  11:صندوق"));
    // Subsidiary page with the general page's account; the state choices go with it.
    w->drillDown(General);
    w->cmb_Certain = 1;
    request = w->statementRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(QStringLiteral("kol")).toInt(), k1);
    EXPECT_EQ(request->value(QStringLiteral("moen")).toInt(), m1);
    EXPECT_EQ(request->value(QStringLiteral("cmb_Certain")), QStringLiteral("1"));
    EXPECT_EQ(request->value(QStringLiteral("title")), QStringLiteral("صورتحساب :  كد  11:صندوق / 1101:صندوق ريالي"));
    // Shown through the registry: final vouchers only, the last row's balance in the footer.
    ShownStatements shown([&](TgozareshtafForm &view, Tgozareshtaf &g) {
        const Money want = SqlValues::moneyOrZero(
            value("SELECT sum(m.bed - m.bes) FROM mo m JOIN sa s ON s.code = m.num WHERE m.codk = ? AND m.codm = ? AND s.va IN ('p','c','h','g','i')",
                  {k1, m1}));
        EXPECT_EQ(g.edit1, want.abs().roundHalfEven(0).toString());
        EXPECT_EQ(g.cmb_Certain, 1);
        EXPECT_FALSE(view.named(QStringLiteral("gbox_tafkik_taf"))->isVisible());
        EXPECT_TRUE(view.named(QStringLiteral("ch_filter_endToMeen"))->isVisible());
        EXPECT_EQ(view.footer(QStringLiteral("calcbag")), g.edit1);
    });
    FormRegistry::openModal(QStringLiteral("Tgozareshtaf"), *request);
    // The detail page's account opens with the split box.
    w->drillDown(Subsidiary);
    w->row[Detail] = rowOf(*w, Detail, QStringLiteral("code"), t1);
    request = w->statementRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(QStringLiteral("taf")).toInt(), t1);
    EXPECT_EQ(shown.count, 1);
    // A page without rows: its message, nothing opened.
    w->search[Detail] = QStringLiteral("zzzz");
    w->searchChanged(Detail);
    MessageAnswers answers({1});
    EXPECT_FALSE(w->statementRequest());
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("حساب تفصيلي مشخص نشده است")}));
}

TEST_F(StatementTest2, TheViewSortsAndShowsItsFooter)
{
    fixture();
    Tgozareshtaf g;
    ASSERT_TRUE(g.mohasebeh(any, any, t1, any));
    g.pnlnamehesab = QStringLiteral("صورتحساب :  كد  501:پروژه الف");
    g.takeLastRow();
    TgozareshtafForm view(g);
    view.show();
    activate(view);
    QTableView *grid = view.grid();
    QStringList titles;
    for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
        const int c = grid->horizontalHeader()->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, (QStringList{"رديف", "تاريخ", "ش.سند", "ش . مدرک", "شرح", "بدهكار", "بستانكار", "ماهيت", "باقيمانده"}));
    EXPECT_TRUE(view.named(QStringLiteral("gbox_tafkik_taf"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("ch_filter_endToMeen"))->isVisible());
    EXPECT_EQ(view.footer(QStringLiteral("calcradif")), QString::number(g.rowCount()));
    EXPECT_EQ(view.footer(QStringLiteral("sharh")), QStringLiteral("جــمـع مـقـاديــر"));
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/statement_view.png"));
    // A title click: descending, ascending, then the statement's own order.
    const int bed = g.QRYMOHASEBE.record().indexOf(QStringLiteral("bed"));
    const auto bedColumn = [&] {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r)
            out << SqlValues::moneyOrZero(g.value(r, QStringLiteral("bed"))).toString();
        return out;
    };
    const QStringList original = bedColumn();
    emit grid->horizontalHeader()->sectionClicked(bed);
    QStringList down = original;
    std::sort(down.begin(), down.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    EXPECT_EQ(bedColumn(), down);
    emit grid->horizontalHeader()->sectionClicked(bed);
    QStringList up = down;
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(bedColumn().first(), QStringLiteral("0"));
    emit grid->horizontalHeader()->sectionClicked(bed);
    EXPECT_EQ(bedColumn(), original);
    // The running balance does not sort.
    emit grid->horizontalHeader()->sectionClicked(g.QRYMOHASEBE.record().indexOf(QStringLiteral("calcbag")));
    EXPECT_EQ(bedColumn(), original);
    // Enter goes on as Tab: in the to-date edit once the report is made again, and out of the grid.
    g.tarikh_ch = true;
    g.edit_date1 = QStringLiteral("1402/01/01");
    g.edit_date2 = QStringLiteral("1402/12/29");
    g.refreshView();
    QWidget *to = view.named(QStringLiteral("edit_date2"));
    ASSERT_TRUE(to->isVisible());
    to->setFocus();
    g.edit1 = QStringLiteral("-");
    press(Qt::Key_Return);
    EXPECT_NE(g.edit1, QStringLiteral("-"));
    EXPECT_NE(focused(), to);
    grid->setFocus();
    ASSERT_EQ(focused(), grid);
    press(Qt::Key_Return);
    EXPECT_NE(focused(), grid);
    EXPECT_FALSE(g.closed);
    // Esc closes.
    press(Qt::Key_Escape);
    EXPECT_TRUE(g.closed);
}
