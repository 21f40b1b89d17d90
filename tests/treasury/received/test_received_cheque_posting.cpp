// Received cheques of the class model posted by the automatic voucher: each kind of receipt that
// has a posting rule, saved through the cheque classes, collected and posted in one voucher that
// balances, with its action rows stamped with the voucher and the accounts of both lines.
#include "ReceivedChequeFixture.h"
#include "support/Builders.h"

#include "accounts/auto/Tsanadauto.h"
#include "core/db/Globals.h"
#include "support/MessageAnswers.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace test_received_cheque_posting {

class ChequePostingTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        for (const char *t : {"tmpsabtsanad", "sabtasnad", "coding_bazagani", "sa", "mo", "dar"})
            run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        general = add(Ko{.cod = 9301, .name = "کل", .gko = 1, .noa = "0", .mah = 0});
        subsidiary = add(Moe{.coko = general, .como = 1, .sharh = "معين"});
        // Every role the collector checks, on one subsidiary; the payers in a group on it.
        for (int role : {1, 2, 3, 4, 21, 11, 13, 16, 14, 28, 19, 23, 15, 17, 44, 12, 18, 29, 35, 36, 37, 38, 40, 41, 42})
            EXPECT_TRUE(add(AccountRole{.type = role, .isdefault = 1, .description = "نقش", .moien = subsidiary}));
        EXPECT_TRUE(add(PersonGroup{.code = 81, .name = "مشتريان", .moe = subsidiary}));
        EXPECT_TRUE(add(Taf{.code = 910, .sharh = "رضايي", .como = 0, .va = 1}));
        EXPECT_TRUE(add(Taf{.code = 911, .sharh = "کريمي", .como = 0, .va = 1}));
        run("UPDATE name_mo SET gcod = 81, codetaf = 910 WHERE code = 40");
        run("UPDATE name_mo SET gcod = 81, codetaf = 911 WHERE code = 41");
    }
    // Collects the ticked boxes and posts them in one voucher; its number (0 when refused).
    int post(const QStringList &boxes)
    {
        Tsanadauto form;
        EXPECT_TRUE(form.takeLock());
        form.FormCreate();
        for (const QString &b : boxes)
            form.setBox(b, true);
        if (!form.SpeedButton1Click())
            return 0;
        form.MaskEdit3 = QStringLiteral("1403/03/01");
        form.Edit2 = QStringLiteral("اتومات");
        // The outcome is told once.
        MessageAnswers answers({1});
        if (!form.BitBtn1Click() || form.madeVouchers.isEmpty()) {
            ADD_FAILURE() << answers.texts().join('|').toStdString();
            return 0;
        }
        EXPECT_EQ(answers.texts().value(0).contains(QString::number(form.madeVouchers.first())), true);
        form.close();
        return form.madeVouchers.first();
    }
    void expectBalanced(int voucher)
    {
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (coalesce(codk, 0) = 0 OR coalesce(codm, 0) = 0)").arg(voucher)), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT sum(bed)::numeric(19,0)::text || '|' || sum(bes)::numeric(19,0)::text FROM mo WHERE num = %1").arg(voucher)),
                  QStringLiteral("%1|%1").arg(expected));
    }
    // "numsanad idkol_bed idmoeen_bed idtaf_bed / idkol_bes idmoeen_bes idtaf_bes" of the cheque's actions in the receipt.
    QString stamp(qint64 receipt) const
    {
        return text(QStringLiteral("SELECT string_agg(concat_ws(' ', numsanad, idkol_bed, idmoeen_bed, idtaf_bed, '/', idkol_bes, idmoeen_bes, idtaf_bes), ';') "
                                   "FROM checkque_daryafti_action WHERE idresid = %1").arg(receipt));
    }
    int general = 0, subsidiary = 0;
    QString expected;
};

TEST_F(ChequePostingTest, EachKindWithARuleBalancesAndStampsItsActions)
{
    session().UseNewChequeModel = true;
    // Kind 1: a cheque registered by itself; kind 14: a cheque taken on receipt voucher 77.
    const qint64 alone = addCheque({.number = "701", .amount = "1000"});
    ASSERT_GT(alone, 0);
    const qint64 first = value(QStringLiteral("SELECT idresid FROM checkque_daryafti_action WHERE idcheck = %1").arg(alone)).toLongLong();
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO dar (code, date1, cod_name, mab, babat, codemd) VALUES (77, '1403/02/01', 40, 0, 'دریافت', %1)").arg(subsidiary));
    auto taken = chequeOf({.number = "702", .amount = "2500"});
    taken->idSanadForeignKey = 77;
    ASSERT_TRUE(taken->Savecheck()) << taken->ErrorMessage.toStdString();
    const qint64 onVoucher = addVoucherReceipt(77, taken->clone());
    ASSERT_GT(onVoucher, 0);

    struct Case {
        const char *name;
        QStringList boxes;
        QList<qint64> receipts;
        const char *total;
    } cases[] = {
        {"kind 1 alone", {"Chekdar_new"}, {first}, "1000"},
        {"kind 14 with its voucher", {"dar"}, {onVoucher}, "2500"},
        {"both in one voucher", {"Chekdar_new", "dar"}, {first, onVoucher}, "3500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"sa", "mo", "sabtasnad", "tmpsabtsanad"})
            run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        run("UPDATE checkque_daryafti_action SET numsanad = NULL, idkol_bed = 0, idmoeen_bed = 0, idtaf_bed = 0, "
            "idkol_bes = 0, idmoeen_bes = 0, idtaf_bes = 0");
        run("UPDATE dar SET numsanad = NULL");
        expected = QString::fromLatin1(c.total);
        const int voucher = post(c.boxes);
        ASSERT_GT(voucher, 0);
        expectBalanced(voucher);
        for (qint64 receipt : c.receipts)
            EXPECT_EQ(stamp(receipt), QStringLiteral("%1 %2 %3 910 / %2 %3 910").arg(voucher).arg(general).arg(subsidiary));
        // Posted once: nothing of them is collected again.
        Tsanadauto again;
        again.takeLock();
        again.FormCreate();
        for (const QString &b : c.boxes)
            again.setBox(b, true);
        again.SpeedButton1Click();
        EXPECT_EQ(again.NumEdit1, 0);
        again.close();
    }
}

}
