// An invoice paid in part by a cheque and a bank transfer, a receipt of the rest against it, and a
// payment voucher passing the invoice's cheque on: each document saved by its own save, the
// ledger balanced after each, and the buyer's and the payee's accounts where the money went.
#include "ReceivedChequeFixture.h"

#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/SettingCodes.h"
#include "core/db/Globals.h"
#include "sales/invoice/factor.h"
#include "support/Documents.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class InvoiceReceiptPaymentTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        CurrentUser.DefCofferAccess = false;
        session().SoftwareType = 0;
        TradeMenuCode = 1;
        setFlags({kFlag17SalesKeep, kFlag19SalesNew, kFlag20SalesReview, kFlag144SalesAllowSaleNegativeStock});
        payersOnTheirAccount();
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Goods{.code = 1, .name = "کالا یک", .gcod = 1}));
        setSetting(kSetting68ReceiptTemporaryInvoice, QStringLiteral("1"));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .megv = 10, .geyv = "1000", .mabv = "10000", .numfk = 900, .date1 = "1403/01/01"}));
    }
    // The ledger's kinds whose debits and credits differ, but the invoice's own row: the buyer's
    // debit, whose other side is the sales voucher's.
    QString unbalanced() const
    {
        return text("SELECT COALESCE(string_agg(va, ',' ORDER BY va), '') FROM (SELECT va FROM kol WHERE va <> 'f' GROUP BY va "
                    "HAVING sum(COALESCE(bed, 0)) <> sum(COALESCE(bes, 0))) s");
    }
    QString ledger() const
    {
        return text("SELECT string_agg(va || ' ' || noa || ' ' || coalesce(codkol, 0) || ' ' || coalesce(n_sanad, 0) || ' ' || "
                    "coalesce(bed, 0)::numeric(19,0) || ' ' || coalesce(bes, 0)::numeric(19,0), ' | ' ORDER BY num_kol) FROM kol");
    }
    QString balance(int person) const
    {
        return text(QStringLiteral("SELECT COALESCE(sum(COALESCE(bed, 0) - COALESCE(bes, 0)), 0)::numeric(19,0) FROM kol "
                                   "WHERE noa = 'm' AND codkol = %1").arg(person));
    }
};

TEST_F(InvoiceReceiptPaymentTest, EachDocumentBalancesTheLedger)
{
    MessageAnswers answers;
    const int invoice = saveInvoice({.buyer = kPayer, .subsidiary = kMoe, .lines = {{.kalacode = 1, .meg = 2, .gey = "1500"}},
                                     .cheques = {{.number = "C1", .amount = "500"}},
                                     .transfers = {{.number = "T1", .amount = "300", .bank = kBank}}});
    ASSERT_GT(invoice, 0) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(unbalanced(), "") << ledger().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT noa || ' ' || codkol || ' ' || bed::numeric(19,0) FROM kol WHERE va = 'f' AND n_sanad = %1").arg(invoice)),
              QStringLiteral("m %1 3000").arg(kPayer));
    EXPECT_EQ(balance(kPayer), "2200");
    const int cheque = count(QStringLiteral("SELECT num_ch FROM chek WHERE noa_sa = 'f' AND n_sa = %1 AND num_chek = 'C1'").arg(invoice));
    ASSERT_GT(cheque, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hav_d WHERE num = 'T1' AND cod_b = %1").arg(kBank)), 1);

    const QString kol = text("SELECT cod::text FROM ko WHERE code = 1");
    const int receipt = saveReceipt({.payer = kPayer, .kol = kol, .moein = "7001", .cash = "2200", .cashBox = kCash, .invoices = {invoice}});
    ASSERT_GT(receipt, 0) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(unbalanced(), "") << ledger().toStdString();
    EXPECT_EQ(balance(kPayer), "0");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tbl_fact_dar WHERE code_dar = %1 AND numfact = %2").arg(receipt).arg(invoice)), 1);

    const int payment = savePaymentVoucher({.payee = kOther, .cashBox = kCash, .spent = {{.cheque = cheque, .number = "C1", .amount = "500"}}});
    ASSERT_GT(payment, 0) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(unbalanced(), "") << ledger().toStdString();
    EXPECT_EQ(balance(kOther), "500");
    EXPECT_EQ(text(QStringLiteral("SELECT pas || ' ' || karg FROM chek WHERE num_ch = %1").arg(cheque)), QStringLiteral("k %1").arg(kOther));
    EXPECT_EQ(answers.texts(), QStringList{});
}

}
