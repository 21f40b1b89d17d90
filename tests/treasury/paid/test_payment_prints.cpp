// The payment voucher prints from the vouchers list: the print table of one voucher, the voucher
// and list reports' memos on prepared pages, the first print registering the design, the PDF's
// text and a rendered page, and the F6, F7 and F8 menus.
#include "../received/ReceivedChequeFixture.h"
#include "SavedPaymentVoucher.h"

#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/name_fosh.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "reports/TemplateStore.h"
#include "reports/frmReportPreview.h"
#include "reports/frmSelectPrint.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/vouchers/ParPrint.h"
#include "treasury/paid/vouchers/TpardForm.h"
#include "treasury/paid/vouchers/pard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_prints {

constexpr const char *kNoVoucher = "سندي ثبت نشده است";

// Every text printed under an item's name, page after page.
QStringList named(const report::PreparedReport &p, const QString &name)
{
    // One entry per printed occurrence, so a cell repeated for three vouchers gives three texts in
    // page order. An item that is hidden or absent gives an empty list, which the cases use to
    // check that it was not printed.
    QStringList out;
    for (const report::Page &page : p.pages)
        for (const report::Primitive &prim : page.primitives)
            if (prim.name.compare(name, Qt::CaseInsensitive) == 0)
                out << prim.text;
    return out;
}

// Sends printing to PDF files and ends dialogs through the modal hook, so the cases run the real
// menu handlers without a printer or a user. The cases insert a voucher, make it current with
// listAt, then print or preview it and read the prepared report.
class PaymentPrintsTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        onlyFlags({29, 30, 31, 32});
        // The branch name is part of the bank descriptions the print table is expected to hold, so
        // it is fixed here.
        run(QStringLiteral("UPDATE bank SET shobe = 'مرکزی' WHERE code = %1").arg(kBank));
        // Takes the place of the real printer for the whole case. The lambda holds this fixture's
        // pointer, so TearDown must remove it before the fixture is gone.
        report::store::printThrough = [this](report::Report &r, const QString &) {
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            // The counter is raised first, so files are numbered from 1 and printedPdf names the
            // latest one.
            printedPdf = QStringLiteral(KD_ARTIFACTS "/payment_voucher_%1.pdf").arg(++printed);
            p.setOutputFileName(printedPdf);
            return r.printTo(p, false);
        };
        // QPrinter writes the file but does not create its folder.
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    }
    void TearDown() override
    {
        report::store::printThrough = nullptr;
        clearModalHook();
        // The selection form may never have been made in a case; deleting a null pointer does
        // nothing.
        delete frmSelectPrint.data();
        ReceivedChequeTest::TearDown();
    }
    // A voucher row of its own, without lines.
    void voucher(int code, const char *mab, int payee = kPayer) const
    {
        // The voucher's rows by hand: the case starts from them as stored.
        run(QStringLiteral("INSERT INTO par (code, date1, cod_name, babat, mab, va, n_sanad) VALUES (%1, '1403/05/01', %2, 'اجاره انبار', %3, 'a', 0)")
                .arg(code)
                .arg(payee)
                .arg(QString::fromUtf8(mab)));
    }
    // The print table as "kind|number|cheque|date|description|amount" lines.
    QStringList printRows() const
    {
        // The temporary table exists only in the database session that made it, so this must run
        // on the connection print() used, and after it. format() turns a NULL into an empty field,
        // which is why a cash row reads "نقدي|11||...". trim_scale cuts 500.0000 to 500, and the
        // order by id keeps the order in which print() added the rows.
        return text("SELECT string_agg(format('%s|%s|%s|%s|%s|%s', sanadtype, numsanad, numcheck, trim(date), bank, trim_scale(cost)), "
                    "E'\\n' ORDER BY id) FROM pg_temp.tmp_tmpprint")
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The list shown with `code` current.
    std::unique_ptr<Tpard> listAt(int code) const
    {
        // A value is returned, so a fatal ASSERT can't be used here; if the voucher is not found
        // the case is marked failed and goes on.
        auto list = std::make_unique<Tpard>();
        list->FormShow();
        EXPECT_TRUE(list->locate(code));
        return list;
    }
    // Previews run by `act`, answered at once; the prepared report of the preview.
    void previewing(const std::function<void()> &act)
    {
        // Reset on each call, so previews counts only what this act opened, whereas printed keeps
        // adding up through the case.
        previews = 0;
        setModalHook([this](QDialog &d) {
            if (qobject_cast<report::TfrmReportPreview *>(&d))
                ++previews;
            return 0;
        });
        act();
        clearModalHook();
    }
    int previews = 0, printed = 0;
    QString printedPdf;
};

TEST_F(PaymentPrintsTest, PrintTableRowsByKindInOrder)
{
    const QString d = QStringLiteral("1403/05/01");
    // The voucher made, and the cheque ids its rows name ("%1", "%2").
    struct Made {
        // Cheque ids are known only once saved, so the expected rows hold "%1" and "%2" and are
        // completed after make() has run.
        int code;
        QStringList ids{};
    };
    const struct Case {
        const char *name;
        // Run inside the loop and not while the table is built, so each case's rows are added just
        // before its own print. Earlier cases' rows stay in the database, which is why each
        // voucher has its own number, 11 to 14.
        std::function<Made()> make;
        QStringList rows;
        const char *sum;
    } cases[] = {
        {"cash and an old-model cheque",
         [&] {
             // In each case the voucher's amount equals the total of its parts, here 500 in cash
             // and a cheque of 500. Keep them equal when changing one, since SumCost is checked
             // against the same figure.
             voucher(11, "1000");
             // Ledger rows by hand, exactly the columns the case sets.
             run("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, bed, bes) VALUES (NULL, 's', 't', 11, 40, '1403/05/01', 0, 500), "
                 "(40, 'm', 't', 11, 40, '1403/05/01', 500, 0)");
             // The cheque is tied to the voucher by nsanad 11. Its own numsanad 0 is what comes
             // out in the number field, and its date1 is the printed date, not the voucher's.
             run(QStringLiteral("INSERT INTO chek_p (code, noa, nsanad, pas, codbank, nchek, date1, mab, numsanad) "
                                "VALUES (70, 'v', 11, 'v', %1, '123', '1403/06/01', 500, 0)")
                     .arg(kBank));
             return Made{11};
         },
         {"نقدي|11||" + d + "|صندوق|500", "چک پرداختي|0|123|1403/06/01|ملت مرکزی به شماره 123 به تاريخ 1403/06/01|500"},
         "1000"},
        {"two class-model cheques",
         [&] {
             voucher(12, "700");
             TCheckque_PardakhtiList list;
             for (const char *number : {"345", "346"})
                 list.push_back(issuedCheque({.bank = kBank, .number = number, .amount = 350, .payee = kPayer, .due = "1403/07/01"}));
             QString error;
             // The cheques are linked to the voucher through the document number 12. Their ids are
             // read from the list objects afterwards, so this call has to come before Made is
             // returned.
             EXPECT_TRUE(saveDocumentCheques({.number = 12, .date = "1403/05/01", .description = "سند پرداخت", .payeePerson = kPayer}, list, &error))
                 << error.toStdString();
             return Made{12, {QString::number(list[0]->id), QString::number(list[1]->id)}};
         },
         {"چک پرداختي|%1|12/345|1403/07/01|ملت مرکزی به شماره 12/345 به تاريخ 1403/07/01|350",
          "چک پرداختي|%2|12/346|1403/07/01|ملت مرکزی به شماره 12/346 به تاريخ 1403/07/01|350"},
         "700"},
        {"transfers from a bank and a cash box",
         [&] {
             // The text after a star is what follows the bank's name, so 'abc*def' prints as
             // "def"; a text without a star is printed whole.
             voucher(13, "500");
             // The transfer rows by hand, in the state the case starts from.
             run("INSERT INTO hav_p (code, noa, n_sanad, num, date1, sharh, mab) VALUES (90, 'u', 13, '55', '1403/05/01', 'abc*def', 300), "
                 "(91, 'u', 13, '56', '1403/05/01', 'بی ستاره', 200)");
             // Here the ledger rows name the transfer in n_sanad (90, 91) and the voucher in cod_n
             // (13), unlike the cash rows of the first case, where n_sanad is the voucher. Each
             // transfer credits its bank or cash box and debits person 40 with the same amount.
             run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (%1, 'd', 'u', 90, 13, 0, 300), "
                                "(40, 'm', 'u', 90, 13, 300, 0), (3, 's', 'u', 91, 13, 0, 200), (40, 'm', 'u', 91, 13, 200, 0)")
                     .arg(kBank));
             return Made{13};
         },
         {"حواله پرداختي|0|55|" + d + "| بانک ملت شعبه مرکزیdef|300", "حواله پرداختي|0|56|" + d + "| صندوق بی ستاره|200"},
         "500"},
        {"a bank's cash part and received cheques spent, class model before old",
         [&] {
             // 400 from the bank, 250 by the class-model cheque and 500 by the old one. The old
             // cheque is stored first but expected last, so the order printed follows the kind and
             // not the time of entry.
             voucher(14, "1150");
             // Ledger rows by hand, exactly the columns the case sets.
             run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, bed, bes) VALUES (%1, 'd', 't', 14, 1, '1403/05/01', 0, 400), "
                                "(40, 'm', 'x', 14, 801, '1403/05/01', 500, 0), (3, 'b', 'x', 14, 801, '1403/05/01', 0, 500)")
                     .arg(kBank));
             // num_ch 801 is the number the two 'x' ledger rows carry in cod_n, which is how this
             // cheque is reached from the voucher.
             run("INSERT INTO chek (num_ch, numsanad, num_chek, datch, bank_n, shobe, mab, pas) VALUES (801, 0, '777', '1403/08/01', 'ملی', 'بازار', 500, 'k')");
             QString error;
             const qint64 cheque = addCheque({.number = "900", .series = "B", .amount = "250"}, &error);
             EXPECT_GT(cheque, 0) << error.toStdString();
             auto receipt = receiptOf({.kind = TResidCeckque_daryafti::Ft_SanadPardakhtResid, .cheques = {cheque}, .person = kOther, .date = d});
             // Ties the receipt to voucher 14 and has to be set before the save, or the cheque
             // would not be stored as spent by this voucher.
             receipt->idSanadForeignKey = 14;
             EXPECT_TRUE(receipt->SaveResidCheck()) << receipt->ErrorMessage.toStdString();
             return Made{14, {QString::number(cheque)}};
         },
         {"پرداخت از بانک|5||" + d + "| بانک ملت شعبه مرکزی|400", "خرج چک |%1|B/900|1403/05/01|ملی مرکزی به شماره B/900 به تاريخ 1403/05/01|250",
          "چک |0|777|1403/08/01|ملی بازار به شماره 777 به تاريخ 1403/08/01|500"},
         "1150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = c.make();
        QStringList expected;
        // arg() fills the lowest marker present, so a row with only "%2" still takes one argument,
        // the second id. Rows without a marker are left alone, since arg() on them would print a
        // warning.
        for (const QString &row : c.rows)
            expected << (row.contains(QLatin1String("%2")) ? row.arg(made.ids.value(1)) : row.contains(QLatin1String("%1")) ? row.arg(made.ids.value(0)) : row);
        auto list = listAt(made.code);
        // Fills the temporary table that printRows() reads, so a failure here ends the test before
        // old rows can be compared.
        ASSERT_TRUE(list->print());
        EXPECT_EQ(printRows(), expected);
        EXPECT_EQ(list->SumCost, *Money::parse(QString::fromUtf8(c.sum)));
    }
    // The editor's own lines: paid through person 41.
    const int saved = savedPaymentVoucher("1000");
    auto list = listAt(saved);
    ASSERT_TRUE(list->print());
    EXPECT_EQ(printRows(), QStringList{QStringLiteral("پرداخت از شخص|41||%1|کريمي |1000").arg(text(QStringLiteral("SELECT date1 FROM par WHERE code = %1").arg(saved)))});
}

TEST_F(PaymentPrintsTest, BalanceBroughtForward)
{
    // man_f wins whenever it is not zero, even when negative: 1200 beats 5000, and -300 is printed
    // as it is. Otherwise man_n is used, but only when positive, so -5000 gives a bare "0". A null
    // counts as zero, and "5000.0000" loses its decimals.
    const struct {
        QVariant man_f, man_n;
        const char *expected;
    } cases[] = {
        {QStringLiteral("1200.0000"), QStringLiteral("5000"), "1200 بد"},
        {QStringLiteral("0"), QStringLiteral("5000.0000"), "5000 بس"},
        {QVariant(), QStringLiteral("5000"), "5000 بس"},
        {QStringLiteral("-300"), QStringLiteral("0"), "-300 بد"},
        {QStringLiteral("0"), QStringLiteral("-5000"), "0"},
        {QVariant(), QVariant(), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parprint::balanceBroughtForward(c.man_f, QStringLiteral("بد"), c.man_n, QStringLiteral("بس")), QString::fromUtf8(c.expected))
            << c.expected;
}

TEST_F(PaymentPrintsTest, VoucherPreviewFillsItsMemosOnTheDefaultAndTheStoredDesign)
{
    // The new form makes itself known through the global name_fosh, which the next lines fill and
    // the print reads for the company's name, telephone and address.
    new Tname_fosh;
    name_fosh->Edit1->setText(QStringLiteral("شرکت نمونه"));
    name_fosh->Edit2->setText(QStringLiteral("021-5555"));
    name_fosh->Edit3->setText(QStringLiteral("تهران، خیابان آزادی"));
    // With man_f at 0 the balance comes from man_n and its word from mah_n, which gives the "5000
    // بدهکار" looked for in memo35 below.
    run("UPDATE name_mo SET man_f = 0, man_n = 5000, mah_n = 'بدهکار' WHERE code = 40");
    voucher(21, "1500");
    // Ledger rows by hand, exactly the columns the case sets.
    run("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, bed, bes) VALUES (NULL, 's', 't', 21, 40, '1403/05/01', 0, 1500)");
    auto list = listAt(21);
    const report::Report &r = *list->SanadePardakht_FRX;
    // The same report object is previewed twice. The first round finds no stored design and
    // registers the default one; the second loads what was stored. Equal memos in both rounds show
    // that nothing is lost in storing the design.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first: registers the default design" : "later: the stored template");
        previewing([&] { list->N3Click(); });
        EXPECT_EQ(previews, 1);
        const report::PreparedReport &p = r.prepared();
        // Fatal, because page 0 is indexed directly further down.
        ASSERT_FALSE(p.isEmpty());
        const struct {
            const char *memo;
            QString text;
        } memos[] = {
            {"memo27", QStringLiteral("21")},
            {"memo28", QStringLiteral("علی رضايي")},
            {"memo29", QStringLiteral("اجاره انبار")},
            {"memo5", QStringLiteral("1403/05/01")},
            {"memo18", QStringLiteral("يك هزار و پانصد  ريال ")},
            {"memo19", solar::today()},
            {"memo21", QStringLiteral("شرکت نمونه")},
            {"memo24", QStringLiteral("تهران، خیابان آزادی")},
            {"memo25", QStringLiteral("021-5555")},
            {"SumCost", QStringLiteral("1,500")},
            {"Cell5", QStringLiteral("1,500")},
            {"Cell2", QStringLiteral("نقدي")},
            {"PageNumber", QStringLiteral("صفحه 1 از 1")},
            {"KavorCaption", QStringLiteral("نرم افزار کاور دوسم")},
        };
        for (const auto &m : memos)
            EXPECT_EQ(named(p, QString::fromLatin1(m.memo)), QStringList{m.text}) << m.memo;
        // Eight characters as in "12:34:56", since the time itself changes from run to run.
        // value(0) gives an empty text when nothing was printed, so the check fails without
        // reading out of range.
        EXPECT_EQ(named(p, QStringLiteral("Time")).value(0).size(), 8);
        // The caption turned up the header's side, whole.
        for (const report::Primitive &prim : p.pages[0].primitives)
            if (prim.name == QLatin1String("KavorCaption")) {
                // The length of 100 pixels at 96 per inch, in millimetres: 100 * 25.4 / 96 is
                // about 26.46. A cut caption would be shorter.
                EXPECT_NEAR(prim.rect.height(), 100 * 25.4 / 96, 0.01);
                EXPECT_LT(prim.rect.left(), 10);
                EXPECT_EQ(p.styles[prim.style].rotation, 90);
            }
        // The balance brought forward is filled, and hidden in the default design.
        EXPECT_TRUE(named(p, QStringLiteral("memo35")).isEmpty());
        // A hidden item leaves nothing on the prepared page, so its text is read from the
        // template. The casts are needed because r is a const reference.
        EXPECT_EQ(const_cast<report::Report &>(r).templ().findItem(QStringLiteral("memo35"))->text, QStringLiteral("5000 بدهکار"));
        // Still two after the second round, so a later preview does not register the designs
        // again.
        EXPECT_EQ(count("SELECT count(*) FROM reportslist WHERE status = 12"), 2);
        report::renderPage(p, 0, 100).save(QStringLiteral(KD_ARTIFACTS "/payment_voucher_preview.png"));
    }
    // The Gregorian date of the voucher reaches the list query's field.
    EXPECT_EQ(const_cast<report::Report &>(r).dataset(parprint::kListRows)->rows.value(0).value(
                  const_cast<report::Report &>(r).dataset(parprint::kListRows)->fieldIndex(QStringLiteral("تاريخ ميلادي"))),
              QStringLiteral("2024/07/22"));
    // The form is reached through a global, so left alive it would carry this company's name into
    // later tests.
    delete name_fosh.data();
}

TEST_F(PaymentPrintsTest, ListRangeMemosFollowTheRestriction)
{
    // The amounts 400, 800 and 2000 lie below, inside and above the range 500 to 1,000, so only
    // voucher 32 may stay under the restriction.
    voucher(31, "400");
    voucher(32, "800");
    voucher(33, "2000");
    auto list = listAt(33);
    const struct {
        // Without the restriction the range memos must not be printed at all, not merely be blank,
        // hence the empty lists.
        bool restricted;
        QStringList caption, from, to, codes;
    } cases[] = {
        {false, {}, {}, {}, {"31", "32", "33"}},
        {true, {"مبلغ"}, {"500"}, {"1,000"}, {"32"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.restricted);
        list->CheckBox1 = c.restricted;
        list->CheckBox1Click();
        if (c.restricted) {
            list->ComboBox2 = 1;
            list->ComboBox2Change();
            list->g1 = QStringLiteral("500");
            list->g2 = QStringLiteral("1,000");
            // The bounds were assigned directly, so the list has to be read again before the
            // report is made from it. Voucher 33, current until now, drops out of it.
            list->FilterList();
        }
        previewing([&] { list->N4Click(); });
        const report::PreparedReport &p = list->Pardakht_FRX->prepared();
        EXPECT_EQ(named(p, QStringLiteral("memo32")), c.caption);
        EXPECT_EQ(named(p, QStringLiteral("memo33")), c.from);
        EXPECT_EQ(named(p, QStringLiteral("memo34")), c.to);
        EXPECT_EQ(named(p, QStringLiteral("FromLabel")).size(), c.restricted ? 1 : 0);
        EXPECT_EQ(named(p, QStringLiteral("Cell5")), c.codes);
        EXPECT_EQ(named(p, QStringLiteral("memo19")), QStringList{solar::today()});
        report::renderPage(p, 0, 100).save(QStringLiteral(KD_ARTIFACTS "/payment_list.png"));
    }
}

TEST_F(PaymentPrintsTest, FirstPrintRegistersTheVoucherTypeThenPrintsThroughItsTemplate)
{
    // Without this tool the PDF's text can't be read, so the test is skipped before it touches the
    // database.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    voucher(41, "1234567");
    // Ledger rows by hand, exactly the columns the case sets.
    run("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, bed, bes) VALUES (NULL, 's', 't', 41, 40, '1403/05/01', 0, 1234567)");
    auto list = listAt(41);
    // Makes sure the print below really is the first, with no design of this type registered yet.
    ASSERT_EQ(count("SELECT count(*) FROM reportslist WHERE status = 12"), 0);
    list->N5Click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(count("SELECT count(*) FROM reportslist WHERE status = 12"), 2);
    // Once the type is registered this call answers false. It prints nothing itself: the counter
    // goes from 1 to 2 only with the next N5Click.
    EXPECT_FALSE(TFmain::show_report(1, parprint::kVoucherName, list->SanadePardakht_FRX.get(), parprint::kVoucherType, parprint::kFolder,
                                     parprint::kVoucherTitle));
    list->N5Click();
    EXPECT_EQ(printed, 2);
    // printedPdf now names the second file, so the text examined comes from the print made with
    // the stored template.
    const QString text = pdfText(printedPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("سندهاي پرداخت"))) << text.toStdString();
    // Once in the voucher's single row and once as its total.
    EXPECT_EQ(text.count(QStringLiteral("1,234,567")), 2) << text.toStdString();
    // The text tool may add or drop spaces around the digits, so the gaps are left open.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("صفحه\\s*1\\s*از\\s*1")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("امضاي دريافت کننده"))) << text.toStdString();
    // Printed, not previewed: no caption.
    EXPECT_TRUE(named(list->SanadePardakht_FRX->prepared(), QStringLiteral("KavorCaption")).isEmpty());
    report::renderPage(list->SanadePardakht_FRX->prepared(), 0, 100).save(QStringLiteral(KD_ARTIFACTS "/payment_voucher.png"));
}

TEST_F(PaymentPrintsTest, MenusDropOnlyWithACurrentVoucher)
{
    Tpard empty;
    TpardForm emptyView(empty);
    emptyView.show();
    const struct {
        const char *button;
        // A pointer to member, so that one table serves both the empty view and the filled one.
        QMenu *TpardForm::*menu;
        int key;
    } buttons[] = {
        {"BitBtn7", &TpardForm::preview_pp, Qt::Key_F6},
        {"BitBtn5", &TpardForm::print_pp, Qt::Key_F7},
        {"SpeedButton1", &TpardForm::Reporter, Qt::Key_F8},
    };
    const auto button = [](TpardForm &view, const char *name) { return static_cast<QPushButton *>(view.named(QString::fromLatin1(name))); };
    for (const auto &b : buttons) {
        // The buttons stay enabled on an empty list; it is the click that is refused, with a
        // message and no menu.
        EXPECT_TRUE(button(emptyView, b.button)->isEnabled());
        MessageAnswers answers({1});
        button(emptyView, b.button)->click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kNoVoucher))});
        EXPECT_FALSE((emptyView.*b.menu)->isVisible());
    }
    {
        MessageAnswers answers({1});
        // print() has a check of its own and does not depend on the buttons having made theirs.
        EXPECT_FALSE(empty.print());
        EXPECT_EQ(answers.texts().size(), 1);
    }
    voucher(51, "100");
    Tpard list;
    TpardForm view(list);
    view.show();
    EXPECT_TRUE(list.locate(51));
    for (const auto &b : buttons) {
        button(view, b.button)->click();
        QMenu *menu = view.*b.menu;
        // The click has already returned while the menu is open, so the menu must be shown without
        // waiting for a choice. A blocking one would hang the test here.
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->actions().size(), 2);
        menu->grab().save(QStringLiteral(KD_ARTIFACTS "/payment_list_%1.png").arg(menu->objectName()));
        // Closed before the next button is clicked, since an open popup takes the mouse and
        // keyboard input.
        menu->close();
    }
    // The template manager of each type, with the report's rows.
    const struct {
        const char *item;
        int type;
        QString dataset;
        // Voucher 51 has no ledger rows, so its voucher table is empty, while the list's table
        // holds the voucher itself as one row.
        int rows;
    } templates[] = {{"N1", 12, parprint::kVoucherRows, 0}, {"N2", 7, parprint::kListRows, 1}};
    for (const auto &[item, type, dataset, rows] : templates) {
        // Starts at -1 because 0 rows is a valid result for N1; a chooser that never opened would
        // otherwise look the same.
        int shown = 0, datasetRows = -1;
        setModalHook([&](QDialog &d) {
            if (auto *choice = qobject_cast<TfrmSelectPrint *>(&d)) {
                shown = choice->Status;
                // The rows are counted inside the hook, while the form and the report it points to
                // are still there.
                datasetRows = choice->PrintFrx->dataset(dataset)->rowCount();
            }
            return 0;
        });
        view.Reporter->findChild<QAction *>(QString::fromLatin1(item))->trigger();
        clearModalHook();
        EXPECT_EQ(shown, type) << item;
        EXPECT_EQ(datasetRows, rows) << item;
    }
    onlyFlags({29});
    // Changing the flags alone does not touch the buttons; FormShow has to run again for the view
    // to take them up.
    view.FormShow();
    EXPECT_FALSE(button(view, "BitBtn7")->isEnabled());
}

}
