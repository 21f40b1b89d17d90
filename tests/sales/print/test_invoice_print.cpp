// The sales invoice's print: the print rows (sp_printfacto) by flag set, the print form's options,
// layouts, copies and page count, the filling of the layout's named objects for both kinds of
// request, the quick-print slots and the invoice's print commands, the official layout in a PDF.
#include "../InvoiceFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/TextLog.h"
#include "core/ui/ModalHook.h"
#include "core/values/Amounts.h"
#include "reports/FormPrintMarks.h"
#include "reports/TemplateStore.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/saving/TpnlparForm.h"
#include "sales/print/FactorRasmi.h"
#include "sales/print/Tprint_factoForm.h"
#include "sales/print/print_facto.h"
#include "settings/shared/ScanListForm.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// SetUp stores the invoice, its facto lines and print_numfact under this one number, so a test
// that renumbers the invoice has to change all three, as SerialFormRequest does.
constexpr int kInvoice = 501;
constexpr int kBuyer = 5;

// The text of the first laid-out object of that name, or "<none>" when none was drawn.
QString drawn(const report::PreparedReport &p, const QString &name)
{
    // Pages and their primitives are walked in layout order, so a name repeated on several rows or
    // pages gives the text of its first drawing. The match ignores case.
    for (const report::Page &page : p.pages)
        for (const report::Primitive &prim : page.primitives)
            if (prim.name.compare(name, Qt::CaseInsensitive) == 0)
                return prim.text;
    // An object drawn with no text returns an empty string, so this marker lets a test tell an
    // object that was left out from one that is merely empty.
    return QStringLiteral("<none>");
}

// Adds to InvoiceTest one stored invoice with three lines and a print hook that writes PDFs into a
// temporary folder. The hook notes each call in printers, pdfs and prepared, and the tests read
// those lists to learn how many copies went where and what was laid out.
class InvoicePrint : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A fatal assertion in the base ends only the base's SetUp, so without this check the rest
        // would run on a half-made setup.
        if (HasFatalFailure())
            return;
        // Rows left in these tables would change the line order, the options or the layout count.
        // With reportslist empty, the first form shown in a test has to register the official
        // layout itself.
        for (const char *table : {"facto", "l_dar", "serial_master", "serial_detail", "serial_event", "hav_d", "oldobject",
                                  "sete", "memo1", "hesab1.reportslist"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // BaseDir is a global, so its old value is kept here and put back in TearDown; the
        // temporary folder goes away with the fixture.
        savedBase_ = BaseDir;
        BaseDir = base_.path() + QLatin1Char('/');
        // The print joins fname and the name, so this buyer is expected as "علي رضايي", with the
        // code 5 behind it when the buyer code is asked for.
        person(kBuyer, QStringLiteral("رضايي"), 1, {{QStringLiteral("fname"), QStringLiteral("علي")},
                                                   {QStringLiteral("tel1"), QStringLiteral("021-555")},
                                                   {QStringLiteral("addres"), QStringLiteral("خيابان آزادي")},
                                                   {QStringLiteral("man_n"), 2500}});
        // The ekh value is the short code the rows may print in front of the name. Goods 2 gets
        // none, which shows that a line without one keeps its plain name.
        goods({.code = 1, .name = QStringLiteral("پيچ"), .gey = "1500", .more = {{QStringLiteral("ekh"), QStringLiteral("P1")}}});
        goods({.code = 2, .name = QStringLiteral("الف مهره"), .gey = "400"});
        // An income line points here with the sign turned: l_dar code 3 is stored as codekala -3
        // in facto. The ektesar text serves as the line's unit when short codes print.
        sql("INSERT INTO l_dar (code, sharh, ektesar) VALUES (3, 'نصب', 'خدمت')");
        stored(kInvoice, kBuyer, QStringLiteral("1403/02/01"));
        // The total is set by hand and is not the sum of the lines, which is 3000 + 2000 + 3000 =
        // 8000. That way a printed 1,000,000 can only come from the header. With countprn NULL,
        // the page counting also has to start from no value.
        sql("UPDATE fact SET mabkol = 1000000, takh = 0, miyangin = 0, countprn = NULL WHERE numfact = ?", {kInvoice});
        // Two goods lines and an income line; the second goods line is cheaper, larger and first by name.
        factoLine(1, 1, 2, "1500", 10, QStringLiteral("سفيد"));
        factoLine(2, 2, 5, "400", 0, {});
        factoLine(3, -3, 1, "3000", 0, {});
        // Options as the design leaves them, copies 1.
        for (const PrintOption &o : printOptions())
            sql("INSERT INTO sete (code, num) VALUES (?, 0)", {o.code});
        sql("INSERT INTO sete (code, num) VALUES (29, 1), (50, 20), (52, 0), (58, 1)");
        sql("INSERT INTO memo1 (code, memo1, toz) VALUES (1, '', ''), (2, '', ''), (9, '', '')");
        // Takes the place of the real printer for every copy. The lambda holds a pointer to this
        // fixture, so TearDown must clear it before the fixture is gone.
        report::store::printThrough = [this](report::Report &r, const QString &printer) {
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            // The number is taken before the call is added to the list, so the first copy goes to
            // print1.pdf. A test that clears printers starts again at print1.pdf and writes over
            // the earlier file.
            const QString file = base_.filePath(QStringLiteral("print%1.pdf").arg(printers.size() + 1));
            p.setOutputFileName(file);
            printers << printer;
            pdfs << file;
            prepared << r.prepared();
            // The call is already in the lists here, so failPrint counts from 1: with 2, the
            // second copy is refused but still recorded. Zero refuses nothing.
            if (failPrint && printers.size() == failPrint)
                return report::PrintOutcome{report::PrintOutcome::Refused, QStringLiteral("چاپگر در دسترس نيست")};
            return r.printTo(p, false);
        };
        // The request is passed through globals: 3 reads the stored invoice by number, while tests
        // of the open invoice set 1 and hand the form a Tfactor.
        print_noe = 3;
        print_numfact = kInvoice;
        print_codename = QString::number(kBuyer);
    }
    void TearDown() override
    {
        // Cleared ahead of the base's TearDown, so that nothing run there can call into a fixture
        // that is being taken apart.
        report::store::printThrough = nullptr;
        BaseDir = savedBase_;
        // Drops the cached settings, so values a test set do not reach the next one.
        TSettings::resetSettingsCache();
        InvoiceTest::TearDown();
    }
    void factoLine(int radif, int code, double meg, const char *gey, double tol, const QString &sharh)
    {
        // The price travels as text and is multiplied in the database as numeric, so mab is exact:
        // "1500" with meg 2 gives 3000. The discount percent goes into tol and is not taken off
        // mab.
        const Money price = Money::parse(QString::fromLatin1(gey)).value();
        sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, tol, sharh, codanbar, tedad) "
            "VALUES (?, ?, ?, ?, ?::numeric, ?::numeric * ?, ?, ?, 1, 0)",
            {kInvoice, radif, code, meg, price.toString(), price.toString(), meg, tol, sharh});
    }
    // A print form as the serial operations form asks for it.
    std::unique_ptr<Tprint_facto> form()
    {
        auto p = std::make_unique<Tprint_facto>();
        // The form picks up the stored options and layouts here, so tests change settings, option
        // rows and print_numfact before they ask for it.
        p->FormShow();
        return p;
    }
    QStringList column(const QString &select, const QVariantList &args)
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        q.prepare(select);
        for (const QVariant &v : args)
            q.addBindValue(v);
        // ASSERT_TRUE cannot be used in a function that returns a value. A failed query is
        // therefore reported here, and the caller goes on to compare an empty list.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString logText() const
    {
        QFile f(textLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir base_;
    QString savedBase_;
    // These lists grow together, one entry per call of the print hook, refused copies included. A
    // test that prints twice clears the ones it is about to count.
    QStringList printers, pdfs;
    QList<report::PreparedReport> prepared;
    int failPrint = 0;
};

// The 13 arguments, named.
struct Flags {
    int sharh = 0, serial = 0, front = 0, shortCode = 0, allowed = 0, order = 1, income = 0, goodsOnly = 0, buyerCode = 0,
        goodsCode = 0;
};

// The values are bound by position, so their order must follow the question marks of
// printRowsSql(). The leading 1 and the 0.0 stay fixed, as no case here varies them.
QVariantList args(const Flags &f)
{
    return {1, kInvoice, f.sharh, f.serial, f.front, f.shortCode, f.allowed, f.order, f.income, f.goodsOnly, f.buyerCode, 0.0,
            f.goodsCode};
}

// Runs the real row query as a subquery and reads one column at a time, so each case shows what a
// single flag, or a pair of flags that belong together, does to the rows.
TEST_F(InvoicePrint, PrintRowsByFlagSet)
{
    // Serials of goods 1 under the invoice's serial document.
    sql("INSERT INTO serial_master (id, numfact, va_fact) VALUES (70, ?, 'f')", {kInvoice});
    // Two serials of goods 1 are tied to document 70 by their events, which is enough to show how
    // several serials are joined. Goods 2 has none.
    sql("INSERT INTO serial_detail (id, codk, ser, sharh) VALUES (80, 1, 'S1', 'a'), (81, 1, 'S2', 'b')");
    sql("INSERT INTO serial_event (idser, idmaster, statusevent) VALUES (80, 70, 0), (81, 70, 0)");
    const QString rows = printfacto::printRowsSql();
    const QString tozih = QStringLiteral("SELECT tozih FROM (%1) x").arg(rows);
    // The rows are expected in invoice order with the income line last. The short code needs both
    // flags: shortCode alone leaves "پيچ", and with allowed it becomes "P1 : پيچ". Serials in
    // front are added to the name itself, which leaves a trailing space on goods 2, while serials
    // under leave this column unchanged. The two filters split the three rows into two goods and
    // one income line.
    const struct {
        const char *what;
        Flags flags;
        QStringList expected;
    } cases[] = {
        {"plain", {}, {"پيچ", "الف مهره", "نصب"}},
        {"line description", {.sharh = 1}, {"پيچ -؛-سفيد", "الف مهره", "نصب"}},
        {"goods code first", {.goodsCode = 1}, {"1 - پيچ", "2 - الف مهره", "نصب"}},
        {"short code, allowed", {.shortCode = 1, .allowed = 1}, {"P1 : پيچ", "الف مهره", "نصب"}},
        {"short code, not allowed", {.shortCode = 1}, {"پيچ", "الف مهره", "نصب"}},
        {"serials in front", {.serial = 1, .front = 1}, {"پيچسریال :S1 ¡ S2", "الف مهره ", "نصب"}},
        {"serials under", {.serial = 1}, {"پيچ", "الف مهره", "نصب"}},
        {"goods only", {.goodsOnly = 1}, {"پيچ", "الف مهره"}},
        {"income only", {.income = 1}, {"نصب"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(column(tozih, args(c.flags)), c.expected) << c.what;

    // Orders 1 to 7 over the goods lines; the income line always follows.
    const QString codes = QStringLiteral("SELECT codekala FROM (%1) x").arg(rows);
    // The entry at order - 1 is what that order must give. Goods 2 sorts first by name, costs 400
    // against 1500 and has quantity 5 against 2, so whichever key is used shows in the sequence.
    // Orders 3, 5, 6 and 7 expect it first.
    const QStringList byOrder[] = {{"1", "2"}, {"1", "2"}, {"2", "1"}, {"1", "2"}, {"2", "1"}, {"2", "1"}, {"2", "1"}};
    for (int order = 1; order <= 7; ++order)
        EXPECT_EQ(column(codes, args({.order = order})), byOrder[order - 1] + QStringList{"-3"}) << "order " << order;

    // Unit, buyer name (with the code when asked), line discount, net and the row number.
    const QString more = QStringLiteral("SELECT vahe || '|' || namekamel || '|' || takhfifcalc::numeric(19,0) || '|' || "
                                        "mabkhales::numeric(19,0) || '|' || row FROM (%1) x LIMIT 1").arg(rows);
    EXPECT_EQ(column(more, args({.buyerCode = 1})), QStringList{"عدد|علي رضايي 5|300|2700|1"});
    // The income line's unit is its abbreviation when short codes print.
    const QString unit = QStringLiteral("SELECT COALESCE(vahe, '-') FROM (%1) x WHERE codekala < 0").arg(rows);
    // The allowed flag is off here, so the income line's abbreviation depends on shortCode alone,
    // unlike the short code of goods.
    EXPECT_EQ(column(unit, args({.shortCode = 1})), QStringList{"خدمت"});
    EXPECT_EQ(column(unit, args({})), QStringList{"-"});
    // fn_serial: the document's serials as one text.
    EXPECT_EQ(column("SELECT fn_serial(?, 'f')", {kInvoice}), QStringList{"پيچ-S1, پيچ-S2"});
}

// The expected figure is credit less debit, so a buyer in debt comes out negative: 300 - 1000 =
// -700. If one of the invoice's own postings slipped in, the amounts differ enough to move the
// result.
TEST_F(InvoicePrint, BalanceWithoutThisInvoice)
{
    // Another invoice owes 1000, a receipt paid 300; every row of this invoice stays out: its
    // "f", "c" and "ب" rows, its "w" rows and its cheque receipt's postings (kind 16).
    ASSERT_TRUE(document("f", 400, "1403/01/01", {Kol{.noa = "m", .codkol = kBuyer, .bed = "1000"}}, Balance::Unchecked));
    ASSERT_TRUE(document("d", 12, "1403/01/05", {Kol{.noa = "m", .codkol = kBuyer, .bes = "300"}}, Balance::Unchecked));
    ASSERT_TRUE(document("f", kInvoice, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bed = "2700"}}, Balance::Unchecked));
    ASSERT_TRUE(document("c", kInvoice, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bes = "50"}}, Balance::Unchecked));
    ASSERT_TRUE(document("ب", kInvoice, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bes = "100"}}, Balance::Unchecked));
    // This row has a document number of its own, 77, and names the invoice in cod_n, so leaving it
    // out takes a test on cod_n and not on n_sanad.
    ASSERT_TRUE(document("w", 77, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bes = "60", .cod_n = kInvoice}}, Balance::Unchecked));
    // The cheque receipt is linked in two steps: the receipt row ties id 900 to the invoice, and
    // the "س" document numbered 900 carries the amount.
    sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (900, 16, ?)", {kInvoice});
    ASSERT_TRUE(document("س", 900, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bes = "500"}}, Balance::Unchecked));
    // DISTINCT folds the three print rows into one value, which also proves that every row carries
    // the same balance.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT mandeh::numeric(19,0) FROM (%1) x").arg(printfacto::printRowsSql()), args({})),
              QStringList{"-700"});

    // The serial form's balance sentence leaves out the same rows of the invoice (a "ب" row compared
    // as one letter); its cheque receipt's 500 counts there, as the stored balance counts it.
    auto p = form();
    ASSERT_TRUE(p->loadPrintData());
    // The order of these steps matters. The data is loaded first, the template is set next, the
    // preview handler then changes objects in that template, and prepare() lays out the result.
    p->FactorRasmi_FRX.setTemplate(printfacto::officialTemplate());
    p->FactorRasmi_FRXPreview(p->FactorRasmi_FRX);
    ASSERT_TRUE(p->FactorRasmi_FRX.prepare());
    EXPECT_EQ(drawn(p->FactorRasmi_FRX.prepared(), "memo18"), QStringLiteral("بدهكار"));
    // Here the receipt's 500 counts: 1000 - 300 - 500 leaves 200 owed. The debt is printed as a
    // positive amount, with its side given in memo18.
    EXPECT_EQ(drawn(p->FactorRasmi_FRX.prepared(), "memo11"), QStringLiteral("200"));
}

// Prints through the button's own path and reads the text back from the PDF file, so it covers the
// data, the layout and the text as written to the document. The prepared pages are then used to
// check single objects by name.
TEST_F(InvoicePrint, OfficialLayoutToPdf)
{
    auto p = form();
    // The official invoice registered on first use: its default design and the working copy.
    ASSERT_EQ(p->Print_qury.size(), 2);
    ASSERT_TRUE(p->selected() && p->selected()->active);
    p->Ch2 = p->ch1 = p->c21 = true;
    ASSERT_TRUE(p->Print_BTNClick());
    EXPECT_TRUE(p->FactorRasmi_FRX.messages().isEmpty()) << p->FactorRasmi_FRX.messages().join('\n').toStdString();
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs.first());
    for (const char *expected : {"مشخصات فروشنده", "مشخصات خريدار", "علي رضايي", "021-555", "خيابان آزادي", "پيچ", "الف مهره",
                                 "نصب", "2,700", "يك ميليون"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    const report::PreparedReport &page = prepared.first();
    EXPECT_TRUE(drawn(page, "Farsimab").startsWith(QStringLiteral("يك ميليون"))) << drawn(page, "Farsimab").toStdString();
    EXPECT_EQ(drawn(page, "memo43"), QStringLiteral("1,000,000"));
    // One copy was printed and countprn began as NULL, so the stored count must equal the pages of
    // that single copy.
    EXPECT_EQ(value("SELECT countprn FROM fact WHERE numfact = ?", {kInvoice}).toInt(), page.pageCount());
}

TEST_F(InvoicePrint, SerialFormRequest)
{
    // A three-digit series and a six-digit counter; settings 476 and 473 show them apart.
    const int number = 105000042;
    // The number splits as 105 × 1,000,000 + 42, so the series prints as "105" and the counter as
    // "42" without its leading zeros. Header and lines are renumbered together, or the print would
    // find no lines.
    sql("UPDATE fact SET numfact = ? WHERE numfact = ?", {number, kInvoice});
    sql("UPDATE facto SET numfact = ? WHERE numfact = ?", {number, kInvoice});
    print_numfact = number;
    setSetting(476, "1");
    setSetting(473, "1");
    ASSERT_TRUE(document("f", number, "1403/02/01", {Kol{.noa = "m", .codkol = kBuyer, .bed = "1000000", .cod_n = 1},
                          Kol{.noa = "s", .codkol = -1, .bed = "200000"},
                          Kol{.noa = "m", .codkol = 7, .bes = "0", .cod_n = -1001}}, Balance::Unchecked));
    // Two transfer rows give both the count of 2 and the sum 300,000 + 100,000 = 400,000 in the
    // payment sentence.
    sql("INSERT INTO hav_d (n_sanad, noa, mab) VALUES (?, 'f', 300000), (?, 'f', 100000)", {number, number});
    auto p = form();
    p->ch5 = true;
    ASSERT_TRUE(p->loadPrintData());
    p->FactorRasmi_FRX.setTemplate(printfacto::officialTemplate());
    p->FactorRasmi_FRXPreview(p->FactorRasmi_FRX);
    ASSERT_TRUE(p->FactorRasmi_FRX.prepare());
    const report::PreparedReport &r = p->FactorRasmi_FRX.prepared();
    EXPECT_EQ(drawn(r, "seri"), QStringLiteral("105"));
    EXPECT_EQ(drawn(r, "serinumber"), QStringLiteral("42"));
    EXPECT_EQ(drawn(r, "memo3"), QStringLiteral("<none>"));
    EXPECT_EQ(drawn(r, "memo41"), QStringLiteral("1,000,000"));
    EXPECT_EQ(drawn(r, "avarez_d"), QStringLiteral("15,000"));
    const QString unit = TAmounts::vahed_pool();
    // The cash of 200000 comes from the "s" posting and the transfers from hav_d, 600000 in all.
    // In this request the cash and the total print without separators; the open invoice's sentence
    // in InvoiceFormRequest has them.
    EXPECT_EQ(drawn(r, "memo49"), QStringLiteral("پرداخت نقدي  200000 ") + unit + QStringLiteral("   2 فقره حواله  400,000 ") + unit
                                      + QStringLiteral("  جمع پرداختي :  600000"));
    // What remains is 1,000,000 - 600,000.
    EXPECT_EQ(drawn(r, "mandeh"), QStringLiteral("400,000"));
    // No other rows of the buyer: settled.
    EXPECT_EQ(drawn(r, "memo18"), QStringLiteral("بي حساب"));
}

// The lines' goods identifiers of the open invoice: each definition's column as Shenase<n> under
// its header, an expiry date also in the other calendar when its setting asks, empty up to 10;
// no dataset without definitions.
TEST_F(InvoicePrint, GoodsIdentifiersDataset)
{
    print_noe = 1;
    Tfactor &f = invoice();
    f.numfactor = QString::number(kInvoice);
    f.cod_n = QString::number(kBuyer);
    // Builds a new form on each call, so definitions added between two calls are seen. Each line
    // becomes one text with its cells joined by "|"; Shenase10 stands for the unused end of the
    // columns.
    const auto identifiers = [&] {
        auto p = std::make_unique<Tprint_facto>();
        p->invoice = &f;
        p->FormShow();
        EXPECT_TRUE(p->loadPrintData());
        const report::Dataset *d = p->FactorRasmi_FRX.dataset(QStringLiteral("ShenaseKala_db"));
        QStringList out;
        if (!d)
            return QStringList{QStringLiteral("<none>")};
        for (const auto &row : d->rows) {
            QStringList cells;
            for (const char *field : {"id_radif", "Shenase1", "HeaderShenase1", "Shenase2", "HeaderShenase2", "Shenase3",
                                      "HeaderShenase3", "Shenase10"})
                cells << row[d->fieldIndex(QString::fromLatin1(field))].toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    EXPECT_EQ(identifiers(), QStringList{QStringLiteral("<none>")});
    sql("INSERT INTO shenasekala_define (id, name, typeshenase) VALUES (1, 'انقضا', 'DateExpire'), (2, 'رنگ', 'String')");
    sql("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) VALUES "
        "(1, 'formatDateExpire', '0'), (1, 'allowShowDateExchangeDateExpire', '1')");
    // The working table gets its columns from the definitions, such as dateexpire1_sh_shamsi from
    // type and id, so it is made after they are stored and before the lines go in.
    ASSERT_TRUE(f.CreateShenaseKalaTable());
    sql("INSERT INTO tmp_shenasekalaforoshcreate (id_radif, comment, meg, dateexpire1_sh_shamsi, string2_sh_) "
        "VALUES (1, '', 1, '1403/01/01', 'قرمز'), (2, '', 1, '', 'آبی')");
    EXPECT_EQ(identifiers(), (QStringList{QStringLiteral("1|1403/01/01|انقضا(شمسی)|2024/03/20|انقضا(میلادی)|قرمز|رنگ|"),
                                          QStringLiteral("2||انقضا(شمسی)||انقضا(میلادی)|آبی|رنگ|")}));
}

// The open invoice supplies the payments here. No ledger or transfer rows are stored, so the
// amounts in the payment sentence have to come from the fields of Tfactor.
TEST_F(InvoicePrint, InvoiceFormRequest)
{
    print_noe = 1;
    Tfactor &f = invoice();
    f.numfactor = QString::number(kInvoice);
    f.cod_n = QString::number(kBuyer);
    f.gabelpardakht = QStringLiteral("1,000,000");
    f.gabelpardakhtreal = Money::fromWhole(1000000);
    f.edtkeraye = QStringLiteral("0");
    f.dar_n = QStringLiteral("200,000");
    f.m_chek = QStringLiteral("400,000");
    f.g_d = QStringLiteral("600,000");
    f.takhfif = QStringLiteral("0");
    f.avarez = QStringLiteral("0");
    // The two transfers add up to the 400,000 in m_chek and give the sentence its count of 2; with
    // the 200,000 in dar_n they make the 600,000 in g_d.
    f.settlement()->edit_p = {{"1403/02/01", "T1", "حوالــــه بانكـــي", "ملت", "", "300,000"},
                              {"1403/02/01", "T2", "حوالــــه بانكـــي", "ملت", "", "100,000"}};
    const struct {
        const char *what;
        bool c21;
        bool namedObjects;
    } cases[] = {{"official, short codes", true, true}, {"official, no short codes", false, true}, {"a layout of its own", true, false}};
    for (const auto &c : cases) {
        // Each case gets its own form, because the preview handler changes the template and the
        // options differ from case to case.
        auto p = std::make_unique<Tprint_facto>();
        p->invoice = &f;
        p->FormShow();
        p->ch5 = true;
        p->c21 = c.c21;
        ASSERT_TRUE(p->loadPrintData()) << c.what;
        report::Template t = printfacto::officialTemplate();
        if (!c.namedObjects) {
            // A layout with one data band and one cell, holding none of the objects the preview
            // handler looks up by name. It shows that the handler copes with their absence and the
            // rows still print.
            t = report::Template();
            report::Band b;
            b.kind = report::BandKind::MasterData;
            b.name = QStringLiteral("Rows");
            b.dataset = QStringLiteral("FactorRasmi_DB");
            b.height = 6;
            report::Item it = report::textItem(QStringLiteral("Cell"), 0, 0, 100, 6, {}, 9);
            it.field = QStringLiteral("FactorRasmi_DB.\"Tozih\"");
            b.items << it;
            t.bands << b;
        }
        p->FactorRasmi_FRX.setTemplate(t);
        p->FactorRasmi_FRXPreview(p->FactorRasmi_FRX);
        ASSERT_TRUE(p->FactorRasmi_FRX.prepare()) << c.what;
        const report::PreparedReport &r = p->FactorRasmi_FRX.prepared();
        if (!c.namedObjects) {
            EXPECT_EQ(r.texts(0), (QStringList{"پيچ", "الف مهره", "نصب"})) << c.what;
            continue;
        }
        EXPECT_EQ(drawn(r, "avarez_d"), QStringLiteral("15,000")) << c.what;
        EXPECT_EQ(drawn(r, "memo49"), QStringLiteral("پرداخت نقدي 200,000 ") + TAmounts::vahed_pool() + QStringLiteral("   2 فقره حواله  400,000 ")
                                          + TAmounts::vahed_pool() + QStringLiteral(" جمع پرداختي : 600,000"))
            << c.what;
        // Freight "0": no freight, no driver.
        EXPECT_EQ(drawn(r, "ranande"), QStringLiteral("<none>")) << c.what;
        EXPECT_EQ(drawn(r, "memo25"), QStringLiteral("<none>")) << c.what;
        const report::Item *desc = p->FactorRasmi_FRX.templ().findItem(QStringLiteral("sharh_d2"));
        ASSERT_TRUE(desc);
        // The width is compared in millimetres: 365 × 25.4 / 96 is about 96.57. Without short
        // codes the kodekala_d column is not drawn and sharh_d2 takes this width; with them it
        // must have another one.
        EXPECT_EQ(std::abs(desc->width - 365 * 25.4 / 96) < 1e-9, !c.c21) << c.what;   // 365 layout pixels
        EXPECT_EQ(drawn(r, "kodekala_d") == QStringLiteral("<none>"), !c.c21) << c.what;
    }
}

TEST_F(InvoicePrint, CopiesCountPrintedPagesAndFailuresAreTold)
{
    setSetting(683, "1");
    auto p = form();
    p->Edit1 = QStringLiteral("3");
    ASSERT_TRUE(p->Print_BTNClick());
    ASSERT_EQ(prepared.size(), 3);
    const int pages = prepared.first().pageCount();
    // Pages are counted and not copies, so three copies of a layout with n pages add 3n both to
    // the form's counter and to the stored one.
    EXPECT_EQ(p->printedPages, 3 * pages);
    EXPECT_EQ(value("SELECT countprn FROM fact WHERE numfact = ?", {kInvoice}).toInt(), 3 * pages);
    const QString log = logText();
    // Each code is looked for between commas after the invoice number, as in ", 501,18,", so part
    // of a longer number cannot match.
    for (int code : {18, 19, 9, 12})
        EXPECT_TRUE(log.contains(QStringLiteral(", %1,%2,").arg(kInvoice).arg(code))) << code;

    // The second of three copies fails: the third is still printed, the user hears of copy 2 once,
    // and only printed pages count.
    MessageAnswers answers({1});
    // The refusal is compared with the length of printers, which is why that list is cleared
    // before the second run.
    failPrint = 2;
    printers.clear();
    prepared.clear();
    auto q = form();
    q->Edit1 = QStringLiteral("3");
    EXPECT_FALSE(q->Print_BTNClick());
    EXPECT_EQ(prepared.size(), 3);
    EXPECT_EQ(answers.texts(), QStringList{"چاپ نسخه 2 انجام نشد"});
    // The first run left 3 copies' worth of pages, and the second adds those of copies 1 and 3: 3
    // + 2 = 5 times the pages of one copy.
    EXPECT_EQ(value("SELECT countprn FROM fact WHERE numfact = ?", {kInvoice}).toInt(), 5 * pages);
}

TEST_F(InvoicePrint, BadInput)
{
    // A copy count that is not a whole number: nothing prints and F9 saves nothing.
    {
        // Two answers are queued because the print button and F9 each check the copy count and
        // each show the message.
        MessageAnswers answers({1, 1});
        auto p = form();
        p->Edit1 = QStringLiteral("2.5");
        p->ch1 = true;
        EXPECT_FALSE(p->Print_BTNClick());
        EXPECT_FALSE(p->BitBtn4Click());
        EXPECT_EQ(answers.texts(), (QStringList{"تعداد چاپ بايد عدد صحيح باشد", "تعداد چاپ بايد عدد صحيح باشد"}));
        EXPECT_TRUE(printers.isEmpty());
        // ch1 was switched on above, so an option row still at 0 shows that the refusal came
        // before anything was written.
        EXPECT_EQ(value("SELECT num FROM sete WHERE code = 11").toInt(), 0);
    }
    // No layout: the message and the invoice's failure flag.
    {
        print_noe = 1;
        Tfactor &f = invoice();
        f.numfactor = QString::number(kInvoice);
        MessageAnswers answers({1});
        // FormShow is left out on purpose: without it the form holds no layouts, which is the
        // state this block needs.
        auto p = std::make_unique<Tprint_facto>();
        p->invoice = &f;
        EXPECT_FALSE(p->Print_BTNClick());
        EXPECT_TRUE(f.Error);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"   موردي براي چاپ وجود ندارد"}));
    }
    // No lines: the same message, no print data.
    {
        sql("DELETE FROM facto");
        MessageAnswers answers({1});
        auto p = form();
        EXPECT_FALSE(p->loadPrintData());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"   موردي براي چاپ وجود ندارد"}));
    }
}

// Saves through one form and reads through a second, so the values compared have passed through
// the database and are not left over in memory.
TEST_F(InvoicePrint, OptionsKeptAndActiveLayoutChosen)
{
    auto p = form();
    p->ch1 = p->chserial = p->rb2 = true;
    p->c13 = false;
    p->Edit1 = QStringLiteral("2");
    p->cmb_sort = 2;
    p->Memo1 = QStringLiteral("سربرگ ما");
    p->Memo3 = QStringLiteral("امضا");
    ASSERT_TRUE(p->BitBtn4Click());
    auto again = form();
    EXPECT_TRUE(again->ch1 && again->chserial && again->rb2);
    EXPECT_FALSE(again->c13);
    EXPECT_EQ(again->Edit1, QStringLiteral("2"));
    EXPECT_EQ(again->cmb_sort, 2);
    EXPECT_EQ(again->Memo1, QStringLiteral("سربرگ ما"));
    EXPECT_EQ(value("SELECT toz FROM memo1 WHERE code = 9").toString(), QStringLiteral("توضيحات امضاء "));
    EXPECT_FALSE(again->shown(QStringLiteral("rb1")) && !again->chserial);
    // The window as the user meets it: right to left, within 1366x768.
    {
        Tprint_factoForm view(*again);
        view.show();
        view.refresh();
        EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
        EXPECT_LE(view.frameGeometry().width(), 1366);
        EXPECT_LE(view.frameGeometry().height(), 768);
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/invoice_print_form.png"));
    }

    // Two layouts: the active one is chosen, and choosing the other prints the other.
    const int second = value("INSERT INTO hesab1.reportslist (status, reptype, filepath, active) "
                             "VALUES (17, 'دوم', 'none.kdr', 0) RETURNING id").toInt();
    // The comparison cast to int gives 1 for the new layout and 0 for the others, so one statement
    // leaves exactly one active.
    sql("UPDATE hesab1.reportslist SET active = (id = ?)::int WHERE status = 17", {second});
    auto chosen = form();
    // The two entries registered by the first form, plus the one added here.
    ASSERT_EQ(chosen->Print_qury.size(), 3);
    EXPECT_EQ(chosen->selected()->id, second);
}

// Quick-print slots: the user's own copies, layout and printer while the user holds the slot's
// flag, else the program's settings; the slot's printer is the invoice's only for that print.
TEST_F(InvoicePrint, QuickPrintSlots)
{
    auto seed = form();   // registers the official layout
    const int official = seed->Print_qury.first().id;
    seed.reset();
    setSetting(319, "1");
    setSetting(320, "2");
    setSetting(439, "1");
    // The three slots share one layout, so the cases can differ only in copies and printer.
    for (int code : {37, 45, 438})
        setSetting(code, QString::number(official));
    setSetting(46, "P-setting-1");
    setSetting(47, "P-setting-2");
    setSetting(50, "P-setting-3");
    // The printer list shows both choices at once, one entry per copy. With the flag, three copies
    // go to "P-user"; without it the same user values are passed over, and setting 320 gives two
    // copies on "P-setting-2". In the slot 1 case the flag is held, but 0 copies and an empty
    // printer fall back to the settings one by one.
    const struct {
        const char *what;
        int caller;
        bool flag;
        const char *count, *printer;
        QStringList expected;
    } cases[] = {
        {"slot 2, own settings", 3, true, "3", "P-user", {"P-user", "P-user", "P-user"}},
        {"slot 2 without the flag", 3, false, "3", "P-user", {"P-setting-2", "P-setting-2"}},
        {"slot 1, copies 0 counts as unset", 1, true, "0", "", {"P-setting-1"}},
        {"slot 3", 5, false, "", "", {"P-setting-3"}},
    };
    for (const auto &c : cases) {
        const int slot = c.caller == 1 ? 1 : c.caller == 3 ? 2 : 3;
        // Slots 1, 2 and 3 are tied to flags 1268, 1269 and 1270.
        setFlag(1267 + slot, c.flag);
        // The slot number completes all three column names. NULLIF turns the empty text into NULL
        // before the cast, since an empty string is not a valid smallint. The layout column is
        // NULL, so the layout comes from the settings.
        sql(QStringLiteral("UPDATE hesab1.userk SET f10_cnt%1 = NULLIF(?, '')::smallint, f10_printer%1 = ?, f10_noe%1 = NULL "
                           "WHERE codeuser = ?").arg(slot),
            {QString::fromLatin1(c.count), QString::fromLatin1(c.printer), CurrentUser.Code});
        printers.clear();
        Tfactor &f = invoice();
        f.numfactor = QString::number(kInvoice);
        f.cod_n = QString::number(kBuyer);
        f.test_save = true;
        f.Idx_printer = slot;
        f.QuickPrint(c.caller);
        EXPECT_EQ(printers, c.expected) << c.what;
        // Slot and printer must be cleared after the print, or a later ordinary print would still
        // go to the slot's printer.
        EXPECT_EQ(f.Idx_printer, 0) << c.what;
        EXPECT_TRUE(f.printerName.isEmpty()) << c.what;
        EXPECT_TRUE(f.enabled(QStringLiteral("Form_pnl"))) << c.what;
    }
}

// The payment panel's "آيا فاكتور چاپ شود ؟" answered yes prints the invoice it saved at once,
// in quick-print slot 1 (copies, layout and printer of settings 319, 37 and 46).
TEST_F(InvoicePrint, PaymentPanelYesPrintsInSlotOne)
{
    auto seed = form();   // registers the official layout
    const int official = seed->Print_qury.first().id;
    seed.reset();
    setSetting(319, "1");
    setSetting(37, QString::number(official));
    setSetting(46, "P-slot-1");
    setSetting(597, "1");   // a debt opens the payment panel
    // The pause is a static member, set to zero so the test does not wait for it.
    Tfactor::NewInvoicePauseMs = 0;
    session().UseNewChequeModel = false;
    sql("DELETE FROM facto");
    Tfactor &f = invoice();
    f.edit_date = QStringLiteral("1403/02/01");
    // Setting the buyer in code raises no events, so the change and exit handlers are called by
    // hand in the order a user would cause them.
    f.cod_n = QString::number(kBuyer);
    f.cod_nChange();
    f.cod_nExit();
    f.idmoein = 1;
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("پيچ"), .meg = 2, .gey = "1500"});
    // The totals are worked out before the save button is pressed, because the debt they leave is
    // what opens the payment panel.
    f.SetSeprator();
    f.mohasebetakhfif();
    f.man_mah();
    f.man_man();
    TfactorForm view(f);
    view.show();
    auto *panel = view.findChild<TpnlparForm *>();
    ASSERT_TRUE(panel);
    view.BitBtn2->click();
    ASSERT_TRUE(f.shown(QStringLiteral("pnlpar")));
    panel->rbsandog->click();
    printers.clear();
    {
        // The answers are used in the order the questions come, so the print question must be
        // asked before the one about a new invoice.
        MessageAnswers answers({1, 2});   // print: yes; a new invoice: no
        panel->sabt->click();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("آيا فاكتور چاپ شود ؟")),
                                                MessageAnswers::asShown(QStringLiteral("آيا فاكتور جديد باز شود ؟"))}));
    }
    // The invoice gets its number on saving, so it is read back here and not assumed to be
    // kInvoice.
    const int saved = f.numfactorold.toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(printers, QStringList{QStringLiteral("P-slot-1")});
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_FALSE(prepared.first().pages.isEmpty());
    // The pages printed are counted on the invoice the panel saved.
    EXPECT_GT(value("SELECT COALESCE(countprn, 0) FROM fact WHERE numfact = ?", {saved}).toInt(), 0);
    EXPECT_EQ(f.Idx_printer, 0);
    EXPECT_TRUE(f.printerName.isEmpty());
}

// The archive button: shown by flag 1300; on a saved invoice with lines it opens the scanned
// documents' list for kind 300 and the invoice, its buttons enabled as the save button is.
TEST_F(InvoicePrint, ArchiveButtonOpensTheScannedDocumentsList)
{
    setFlag(1300, true);
    Tfactor &f = invoice();
    ASSERT_TRUE(invoiceLine(mainConnection(), {.id = 1, .kalacode = 1, .meg = 1, .gey = "1500"}));
    f.numfactor = QString::number(kInvoice);
    f.cod_n = QString::number(kBuyer);
    f.test_save = true;
    f.applyShowRules();
    TfactorForm view(f);
    view.show();
    view.refresh();
    auto *archive = qobject_cast<QPushButton *>(view.named(QStringLiteral("picFactor")));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->isHidden());
    EXPECT_EQ(archive->text(), QStringLiteral("بایگانی اسناد"));
    QString title;
    int kind = 0, record = 0;
    bool buttons = false;
    // The hook sees the dialog while it is open and copies out what the checks need, then ends it
    // with Rejected. The values are taken here because the dialog may no longer exist once click()
    // returns.
    setModalHook([&](QDialog &d) {
        title = d.windowTitle();
        if (auto *list = qobject_cast<TScan_List_FRMForm *>(&d))
            kind = list->controller.ScanStatus, record = list->controller.ScanOrderID, buttons = list->controller.buttons;
        return int(QDialog::Rejected);
    });
    archive->click();
    // The hook refers to local variables of this test, so it must not outlive them.
    clearModalHook();
    EXPECT_EQ(title, QStringLiteral("بایگانی اسناد"));
    EXPECT_EQ(kind, 300);
    EXPECT_EQ(record, kInvoice);
    EXPECT_EQ(buttons, f.enabled(QStringLiteral("BitBtn2")));
    // Without the flag the button is not shown.
    setFlag(1300, false);
    // A changed flag reaches the widget in two steps: the rules are worked out again on the
    // invoice, then the view takes them over.
    f.applyShowRules();
    view.refresh();
    EXPECT_TRUE(archive->isHidden());
}

TEST_F(InvoicePrint, InvoicePrintButton)
{
    // Unsaved and "خير": told, nothing opens.
    Tfactor &f = invoice();
    ASSERT_TRUE(invoiceLine(mainConnection(), {.id = 1, .kalacode = 1, .meg = 1, .gey = "1500"}));
    f.numfactor = QString::number(kInvoice);
    f.cod_n = QString::number(kBuyer);
    f.test_save = false;
    bool opened = false;
    // Answers the print form in place of its window. The cast relies on Tprint_facto being the one
    // sub-form this button opens, which the name check confirms.
    f.answerSubs([&](const QString &name, QObject &sub) {
        opened = true;
        auto &p = static_cast<Tprint_facto &>(sub);
        EXPECT_EQ(name, QStringLiteral("Tprint_facto"));
        // SetUp left print_noe at 3, so the value 1 shows that the button set the request before
        // opening the form.
        EXPECT_EQ(print_noe, 1);
        EXPECT_EQ(print_numfact, kInvoice);
        EXPECT_FALSE(f.enabled(QStringLiteral("Form_pnl")));
        EXPECT_TRUE(p.Print_BTNClick());
        return true;
    });
    {
        // The first answer declines the offer to save and the second closes the notice, which is
        // why only the last text is compared.
        MessageAnswers answers({7, 1});
        f.BitBtn4Click();
        EXPECT_FALSE(opened);
        EXPECT_EQ(answers.texts().last(), QStringLiteral("قبل از چاپ فاكتور بايد ذخيره شود"));
    }
    // Saved: the print form opens over the invoice and prints; the invoice is enabled again.
    f.test_save = true;
    f.BitBtn4Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(printers.size(), 1);
    EXPECT_TRUE(f.enabled(QStringLiteral("Form_pnl")));
    EXPECT_TRUE(f.test_save);
}

}
