// The receipt voucher editor without a window, in the order its callers drive it: the header's
// payer, balances before and after, totals and days, amount keys, leaving, and its view.
#include "ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/ui/Pickers.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Drives the receipt editor behind dar_s by hand: a test empties it with cls(), assigns fields as
// text, calls the Change, Exit or Click handler a user's action would run, then reads the results
// from the same object. The list has to exist first, because dar_s is set once it is built.
// Balances come from account rows the tests insert, and ReceiptBalance is also called directly
// where exact sums or rounding matter. MessageAnswers queues the replies to message boxes before
// the call that shows them.
class ReceiptEditorTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        list = std::make_unique<Tdar>();
        // A fatal failure here makes gtest skip the test body, which would otherwise dereference a
        // null dar_s.
        ASSERT_TRUE(dar_s);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the list goes while what the base fixture prepared is still there.
        // Resetting twice does no harm, so a test may drop the list itself.
        list.reset();
        ReceivedChequeTest::TearDown();
    }
    // The payer owes 1,000 before any voucher.
    void payerOwes() const { ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPayer, .bed = "1000", .va = "f", .n_sanad = 1})); }
    std::unique_ptr<Tdar> list;
};

TEST_F(ReceiptEditorTest, BalanceAfterTheVoucher)
{
    payerOwes();
    struct Case {
        const char *name, *cash, *discount, *kind, *amount;
        // Expected mah_status after the voucher: 1 for a debtor, 2 for a creditor, 0 when nothing
        // is left.
        int status;
    } cases[] = {
        {"cash 600, discount 100", "600", "100", "بدهكار", "300", 1},
        {"cash 1,000", "1000", "0", "بي حساب", "0", 0},
        {"cash 1,500", "1500", "0", "بستانكار", "500", 2},
    };
    Tdar_s &e = *dar_s;
    e.cls();
    e.cod_n = QString::number(kPayer);
    // The payer's exit looks up his name and the balance before the voucher; it runs before the
    // loop because every case is worked out from that 1,000.
    e.cod_nExit();
    EXPECT_EQ(e.n_dar, "علی رضايي");
    EXPECT_EQ(e.mah, "بدهكار");
    EXPECT_EQ(e.man, "1,000");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one editor, so each sets both cash and discount; otherwise the discount
        // of 100 would carry over into the second case. The first gives 1,000 - 600 - 100 = 300
        // still owed, the third 1,000 - 1,500 = -500, shown as 500 with the creditor's word.
        e.mab = c.cash;
        e.mabChange();
        e.mabExit();
        e.takhfif = c.discount;
        e.takhfifExit();
        EXPECT_EQ(e.manh, c.kind);
        EXPECT_EQ(e.mand, c.amount);
        EXPECT_EQ(e.mah_status, c.status);
    }
}

TEST_F(ReceiptEditorTest, TotalsAndAverageDays)
{
    Tdar_s &e = *dar_s;
    e.cls();
    // Days are counted from the voucher's date, so cash counts as 0 days.
    e.edit_date1 = "1403/03/01";
    e.mab = "1000";
    e.mabExit();
    EXPECT_EQ(e.gamp, "1,000");
    EXPECT_EQ(e.Panel26, "0");
    EXPECT_EQ(e.pnltedad, "");
    // Cells are addressed column first, then row, and row 1 is the first line. Column 0 is the due
    // date and column 5 the amount.
    e.edit_p.setCell(0, 1, "1403/03/31");
    e.edit_p.setCell(5, 1, "1,000");
    // Recomputes the totals and writes each line's days into column 7. Here the average is
    // weighted by amount: (1,000 x 0 + 1,000 x 30) / 2,000 = 15 days.
    e.gam_mab();
    EXPECT_EQ(e.gamp, "2,000");
    EXPECT_EQ(e.edit_p.cell(7, 1), "30");
    EXPECT_EQ(e.Panel26, "15");
    EXPECT_EQ(e.pnltedad, "تعداد = 1");
    EXPECT_FALSE(e.g_fa.isEmpty());
    // Halves go to the even day: 1 day over 2,000 in all is 0.5, shown 0; 3 days give 1.5, shown 2.
    EXPECT_EQ(ReceiptBalance::totals(Money::fromWhole(1000), "1403/03/01", {{"1403/03/02", Money::fromWhole(1000)}}).averageDays, 0);
    EXPECT_EQ(ReceiptBalance::totals(Money::fromWhole(1000), "1403/03/01", {{"1403/03/04", Money::fromWhole(1000)}}).averageDays, 2);
}

// A stored voucher must not count its own rows as earlier debt or credit. Kinds "n" and "q" are
// matched by n_sanad, while "o" is matched by cod_n, as its n_sanad of 77 shows.
TEST_F(ReceiptEditorTest, OwnRowsLeftOutOfTheBalanceBefore)
{
    // Voucher 5: its cash, old-model cheques, transfers and class-model receipt; upper case apart.
    const Kol rows[] = {
        {.noa = "m", .codkol = kPayer, .bes = "100", .va = "n", .n_sanad = 5},
        {.noa = "m", .codkol = kPayer, .bes = "200", .va = "q", .n_sanad = 5},
        {.noa = "m", .codkol = kPayer, .bes = "300", .cod_n = 5, .va = "o", .n_sanad = 77},
        {.noa = "m", .codkol = kPayer, .bes = "7", .va = "N", .n_sanad = 5},
        {.noa = "m", .codkol = kPayer, .bes = "20", .va = "n", .n_sanad = 6},
    };
    for (const Kol &k : rows)
        ASSERT_TRUE(add(k));
    const qint64 cheque = addCheque({.number = "9"});
    // The same cheque goes into the voucher's receipt at 400, so that share can be told apart from
    // the 1,000 of its first receipt.
    auto c = std::make_unique<TCheckque_daryafti>(cheque);
    c->mabCheck = Money::fromWhole(400);
    ASSERT_GT(addVoucherReceipt(5, std::move(c)), 0);
    QSqlDatabase db = mainConnection();
    // Everything: 100 + 200 + 300 + 7 + 20, the cheque's first receipt 1,000 and the voucher's 400.
    EXPECT_EQ(ReceiptBalance::remainderBefore(db, kPayer, 0), Money::fromWhole(2027));
    // Leaving out voucher 5 removes 100 + 200 + 300 + 400 from 2,027. The 7 under "N", the 20 of
    // voucher 6 and the first receipt's 1,000 stay.
    EXPECT_EQ(ReceiptBalance::remainderBefore(db, kPayer, 5), Money::fromWhole(1027));
    Tdar_s &e = *dar_s;
    e.cls();
    // Label2 carries the voucher's number and must be set before the payer's exit, which leaves
    // that voucher's rows out of the balance.
    e.Label2 = "5";
    e.cod_n = QString::number(kPayer);
    e.cod_nExit();
    EXPECT_EQ(e.mah, "بستانكار");
    EXPECT_EQ(e.man, "1,027");
}

TEST_F(ReceiptEditorTest, AmountKeysAndPayerChecks)
{
    Tdar_s &e = *dar_s;
    e.cls();
    e.mab = "12";
    // The flag chooses how many zeros are appended: three when true, two when false. The commas
    // are regrouped each time, so 12 becomes 12,000 and then 1,200,000.
    e.amountKey(e.mab, true);
    EXPECT_EQ(e.mab, "12,000");
    e.amountKey(e.mab, false);
    EXPECT_EQ(e.mab, "1,200,000");
    {
        MessageAnswers answers({1});
        e.cod_n = "999";
        e.cod_nExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخصي با اين كد وجود ندارد")});
    }
    // After the message an unknown code is emptied, Error is raised and the focus is sent back to
    // the payer's box.
    EXPECT_TRUE(e.cod_n.isEmpty());
    EXPECT_TRUE(e.Error);
    EXPECT_EQ(e.focused, "cod_n");
    // The persons list writes into the payer's and the visitor's targets and runs their exits.
    ASSERT_TRUE(Pickers::deliver(10, PickedRow{.chosen = true, .code = QString::number(kOther)}));
    EXPECT_EQ(e.n_dar, " کريمي");
    ASSERT_TRUE(Pickers::deliver(111141, PickedRow{.chosen = true, .code = QString::number(kPayer)}));
    EXPECT_EQ(e.Percode_EDT, QString::number(kPayer));
    EXPECT_FALSE(e.PerCode_LBL.isEmpty());
    {
        // One reply for each click: the statement needs a payer, the scans a stored voucher.
        MessageAnswers answers({1, 1});
        e.cod_n.clear();
        e.Gardesh_BTNClick();
        e.btnPicScanClick();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("شخص را وارد کنيد"),
                                                MessageAnswers::asShown("      سند ثبت نشده است")}));
    }
}

TEST_F(ReceiptEditorTest, OpenedLinkedThenOwnInstance)
{
    // A module's document: link fields, then cls, Append and the show, which fills them in.
    Tdar_s &e = *dar_s;
    e.va = true;
    e.dar_link = -100;
    e.ShowProc();
    e.cls();
    e.Label2 = Tdar_s::notStoredText();
    e.dar_link_kind = "t";
    e.dar_link_number = 12;
    e.dar_link_person = kPayer;
    e.dar_link_babat = "ثبت دریافتی تعمیرات به شماره سند 12";
    e.dar.Append();
    e.dar_mode = 2;
    // The show copies the linked person and description into the header and looks up the name, yet
    // must keep the header in the Insert state that Append gave it.
    e.FormShow();
    EXPECT_EQ(e.cod_n, QString::number(kPayer));
    EXPECT_EQ(e.n_dar, "علی رضايي");
    EXPECT_EQ(e.babat, "ثبت دریافتی تعمیرات به شماره سند 12");
    EXPECT_FALSE(e.enabled("UpDown1"));
    EXPECT_EQ(e.dar.state(), DarHeader::State::Insert);
    EXPECT_TRUE(e.test_save);
    // The list's new voucher drops the link.
    list->BitBtn1Click();
    // The editor object is reused, so link values left behind would put the module's payer into an
    // ordinary voucher.
    EXPECT_EQ(e.dar_link, 1);
    EXPECT_TRUE(e.dar_link_kind.isEmpty());
    EXPECT_EQ(e.dar_link_person, 0);
    EXPECT_TRUE(e.cod_n.isEmpty());
    EXPECT_FALSE(list->Enabled);

    // Staff-loan instalments keep an editor of their own.
    list.reset();
    // By hand: rows of another module's tables, only the columns the case reads.
    run("INSERT INTO ko (code, cod, name) SELECT 1, 1, 'دارايي' WHERE NOT EXISTS (SELECT 1 FROM ko WHERE code = 1)");
    auto own = std::make_unique<Tdar_s>();
    // dar_s is pointed at the new editor by hand. It does not own it, and it turns null by itself
    // once own is destroyed, as the last check shows.
    dar_s = own.get();
    own->va = true;
    own->dar_link = -100;
    own->IsProject = true;
    own->ShowProc();
    own->dar_mode = 3;
    own->cls();
    own->Label2 = Tdar_s::notStoredText();
    own->dar_link_kind = "q";
    own->dar_link_number = 3;
    own->CheckForPar = Money::fromWhole(500);
    own->dar_link_person = kOther;
    own->mab = "500";
    // The code is read back because the insert above adds the account only if it is absent; an
    // existing row may have another cod.
    own->edtKol = text("SELECT cod::text FROM ko WHERE code = 1");
    own->edtMoein = "7001";
    own->edtKolExit();
    own->edtMoeinExit();
    EXPECT_EQ(own->idmoein, 71);
    own->dar_link_babat = "دریافت قسط وام ";
    own->dar.Append();
    own->FormShow();
    EXPECT_EQ(own->cod_n, QString::number(kOther));
    EXPECT_EQ(own->babat, "دریافت قسط وام ");
    EXPECT_EQ(own->mab, "500");
    EXPECT_EQ(own->Label2, Tdar_s::notStoredText());
    own.reset();
    EXPECT_TRUE(dar_s.isNull());
}

TEST_F(ReceiptEditorTest, SaveNotYetAndLeaving)
{
    Tdar_s &e = *dar_s;
    e.cls();
    // With test_save false, leaving asks first. The disabled list shows whether the editor was
    // left, since only leaving enables it again.
    e.test_save = false;
    list->Enabled = false;
    {
        // Cancel stays; yes tries the save, which is refused, and stays; no leaves.
        MessageAnswers answers({2, 6, 1, 7});
        e.BitBtn7Click();
        EXPECT_FALSE(list->Enabled);
        // This click uses two replies: 6 to the question and 1 to the message of the refused save.
        e.BitBtn7Click();
        EXPECT_TRUE(e.Error);
        EXPECT_FALSE(list->Enabled);
        e.BitBtn7Click();
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_TRUE(e.test_save);
    EXPECT_TRUE(list->Enabled);
}

TEST_F(ReceiptEditorTest, ViewShowsTheHeader)
{
    payerOwes();
    Tdar_s &e = *dar_s;
    e.cls();
    e.edit_date1 = "1403/03/01";
    e.cod_n = QString::number(kPayer);
    e.cod_nExit();
    e.babat = "دریافت نقدی";
    e.mab = "600";
    e.mabChange();
    e.edit_p.setCell(0, 1, "1403/03/31");
    e.edit_p.setCell(1, 1, "A/100");
    e.edit_p.setCell(3, 1, "ملی");
    e.edit_p.setCell(4, 1, "مرکزی");
    e.edit_p.setCell(5, 1, "400");
    // Run after the cheque's cells are filled, so the balance takes in the 400 as well as the
    // cash.
    e.mabExit();
    e.takhfif = "100";
    e.takhfifExit();
    Tdar_sForm view(e);
    view.FormShow();
    view.show();
    QApplication::processEvents();
    // 1,000 owed - 600 cash - 400 cheque - 100 discount = -100, so the payer ends as a creditor of
    // 100.
    EXPECT_EQ(qobject_cast<QLabel *>(view.named("mand"))->text(), "100");
    EXPECT_EQ(qobject_cast<QLabel *>(view.named("manh"))->text(), "بستانكار");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/receipt_voucher_editor.png"));
}
