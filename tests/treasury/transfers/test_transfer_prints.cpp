// The transfer voucher list's prints read back from PDF and looked at as PNG: one voucher with
// its currency table (108) and without it, the list as limited (107) with and without its
// currency column, and the refusal on an empty list.
#include "TransferFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "treasury/transfers/haval.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Prints vouchers through the list's preview methods and checks the words that come out. A preview
// fills a report owned by the list; printed writes it to a PDF, returns the text read from it and
// saves the first page as a picture, and expectAll looks for wanted and unwanted words in that
// text. Amounts are compared as printed, with separators, so the sums in the expectations can be
// worked out from the vouchers saved at the top of each test.
class TransferPrintsTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        onlyFlags({401, 402, 403, 404});
        session().FiscalStartDate = QStringLiteral("1403/01/01");
        session().FiscalEndDate = QStringLiteral("1403/12/30");
        // The hook answers a modal dialog at once with 0, so a preview cannot stop the run waiting
        // for somebody to close it. TearDown takes it away again, because it would otherwise stay
        // in force for later tests.
        setModalHook([](QDialog &) { return 0; });
    }
    void TearDown() override
    {
        clearModalHook();
        TransferTest::TearDown();
    }
    static QString printed(report::Report *r, const char *file, const char *png)
    {
        EXPECT_NE(r, nullptr);
        // ASSERT_NE cannot be used here, because its early return works only in functions
        // returning void. The null case is therefore reported above and left by hand with an empty
        // text, which expectAll then refuses.
        if (!r)
            return {};
        const QString text = printedText(*r, QStringLiteral(KD_ARTIFACTS "/") + QString::fromLatin1(file));
        report::renderPage(r->prepared(), 0, 110).save(QStringLiteral(KD_ARTIFACTS "/") + QString::fromLatin1(png));
        return text;
    }
    static void expectAll(const QString &text, const QStringList &expected, const QStringList &absent = {})
    {
        // An empty text contains nothing, so the checks for absent words would all pass on it.
        // This stops them first, though it leaves only this helper and not the calling test.
        ASSERT_FALSE(text.isEmpty());
        for (const QString &e : expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        for (const QString &a : absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
    }
};

}

// Previews a voucher with currencies, then a plain one from the same list, then the first one
// again with setting 647 on. The plain voucher follows on the same report object so that leftovers
// of the currency table would be seen.
TEST_F(TransferPrintsTest, OneVoucherWithAndWithoutItsCurrencyTable)
{
    setSetting(308, QStringLiteral("1"));
    // Each pair is a count and a rate: 10 x 500,000 is 5,000,000 and 20 x 300,000 is 6,000,000.
    // Together they make the voucher's 11,000,000, and all three figures are expected on the page.
    currencies({{"10", "500000"}, {"20", "300000"}});
    const int withArz = save({.date1 = QStringLiteral("1403/05/02"), .payer = person(12), .receiver = cash(kBox2), .sharh = QStringLiteral("خريد ارز"),
                              .amount = Money::fromWhole(11000000), .currency = true})
                            .number;
    const int plain = save({.date1 = QStringLiteral("1403/05/03"), .payer = person(15), .receiver = person(20), .amount = Money::fromWhole(4500)}).number;
    Thaval list;
    list.FormShow();
    ASSERT_TRUE(list.locate(withArz));
    list.previewVoucher();
    const QString currency = printed(list.havaletak_frx.get(), "transfer_voucher_108.pdf", "transfer_voucher_108.png");
    expectAll(currency, {QStringLiteral("حواله حسابداري"), QStringLiteral("نام شخص12"), QStringLiteral("صندوق دوم"), QStringLiteral("خريد ارز"),
                         QStringLiteral("11,000,000"), QStringLiteral("1403/05/02"), QStringLiteral("جمع تعداد"), QStringLiteral("جمع مبالغ"),
                         QStringLiteral("نرخ ارز به ريال"), QStringLiteral("5,000,000"), QStringLiteral("6,000,000"), CurrentUserName});
    // Listed once though it has two currency lines on each side.
    EXPECT_EQ(list.rows.rowCount(), 2);

    ASSERT_TRUE(list.locate(plain));
    list.previewVoucher();
    // The first voucher's total is among the absent words, so a value kept from the previous
    // preview would fail here.
    expectAll(printed(list.havaletak_frx.get(), "transfer_voucher_plain_108.pdf", "transfer_voucher_plain_108.png"),
              {QStringLiteral("نام شخص15"), QStringLiteral("نام شخص20"), QStringLiteral("4,500")},
              {QStringLiteral("جمع تعداد"), QStringLiteral("11,000,000")});
    // Currency amounts turned off for prints: the table stays hidden.
    setSetting(647, QStringLiteral("1"));
    // A new list is made after the setting is changed. The total must still be printed, which
    // shows that the setting hides the table and not the voucher's amount.
    Thaval off;
    off.FormShow();
    ASSERT_TRUE(off.locate(withArz));
    off.previewVoucher();
    expectAll(printed(off.havaletak_frx.get(), "transfer_voucher_647_108.pdf", "transfer_voucher_647_108.png"), {QStringLiteral("11,000,000")},
              {QStringLiteral("جمع تعداد")});
}

// Prints three vouchers under three limits and checks the total as well as the rows: 1,000 +
// 250,000 + 3,000 is 254,000 for everything, and 1,000 + 3,000 is 4,000 for payer 12. The date
// range from 06/01 to 06/30 holds just the voucher of 06/05.
TEST_F(TransferPrintsTest, TheListAsLimitedWithItsCurrencyColumnWhenShown)
{
    save({.date1 = QStringLiteral("1403/05/02"), .payer = person(12), .receiver = person(15), .sharh = QStringLiteral("اول"), .amount = Money::fromWhole(1000)});
    save({.date1 = QStringLiteral("1403/06/05"), .payer = bank(bank3), .receiver = cash(kBox2), .sharh = QStringLiteral("دوم"), .amount = Money::fromWhole(250000)});
    save({.date1 = QStringLiteral("1403/07/05"), .payer = person(12), .receiver = person(20), .sharh = QStringLiteral("سوم"), .amount = Money::fromWhole(3000)});
    struct Case {
        const char *name;
        bool currency;
        std::function<void(Thaval &)> limit;
        QStringList expected, absent;
    };
    const Case cases[] = {
        {"everything, currency column", true, [](Thaval &) {},
         {"حواله هاي حسابداري", "اول", "دوم", "سوم", "254,000", "ارزي"}, {"پرداخت کننده:"}},
        {"payer 12, no currency column", false,
         [](Thaval &l) { l.CheckBox1 = true, l.ComboBox2 = 3, l.personCode = QStringLiteral("12"); },
         {"پرداخت کننده:", "نام شخص12", "اول", "سوم", "4,000"}, {"دوم", "ارزي"}},
        {"dates", false,
         [](Thaval &l) { l.CheckBox1 = true, l.ComboBox2 = 0, l.edit_date2 = QStringLiteral("1403/06/01"), l.edit_date3 = QStringLiteral("1403/06/30"); },
         {"ار تاريخ :", "1403/06/01", "1403/06/30", "دوم", "250,000"}, {"اول", "سوم"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the list is made, so that the list and its report start with the currency
        // column already decided.
        setSetting(308, c.currency ? QStringLiteral("1") : QStringLiteral("0"));
        Thaval list;
        list.FormShow();
        c.limit(list);
        // The limit's fields do nothing by themselves. The rows are narrowed by filter, and the
        // preview then prints what is left.
        list.filter();
        list.previewList();
        // The running number gives each case its own files, so one does not overwrite another's.
        const QString file = QStringLiteral("transfer_list_107_%1").arg(++n);
        // The temporary byte arrays live until the end of the whole statement, so their pointers
        // stay valid during the call to printed.
        const QString text = printed(list.HavaleHesabdar_FRX.get(), (file + QStringLiteral(".pdf")).toUtf8().constData(),
                                     (file + QStringLiteral(".png")).toUtf8().constData());
        expectAll(text, c.expected, c.absent);
    }
}

// Both print buttons are tried on a list without vouchers, and each must give the same message and
// drop no menu. Two replies are queued, one for each message.
TEST_F(TransferPrintsTest, AnEmptyListHasNothingToPrint)
{
    Thaval list;
    list.FormShow();
    MessageAnswers answers({1, 1});
    list.BitBtn4Click();
    list.BitBtn5Click();
    EXPECT_TRUE(list.droppedMenu.isEmpty());
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList(2, QStringLiteral("سندي براي چاپ وجود ندارد"))));
    // F8 drops its menu all the same.
    list.BitBtn8Click();
    EXPECT_EQ(list.droppedMenu, QStringLiteral("Reporter"));
}
