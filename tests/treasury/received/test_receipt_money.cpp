// The receipt voucher's transfer lines, cash destination, foreign currency, card-reader payments
// and the invoices it settles, unseen; the held invoices' conversion on two connections.
#include "ReceivedChequeFixture.h"

#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

// Drives the voucher editor without its window: a test puts text into the fields as a user would
// type it, calls the handler for leaving or clicking, and compares grid cells, totals and
// messages. The grid edit_p collects transfer and card lines alike, and gamp holds their total.
// SettlementTest builds on this with stored invoices, which set the voucher's cash, payer and
// description, and ends with held invoices being turned into sales invoices.
class ReceiptMoneyTest : public ReceivedChequeTest {
protected:
    void TearDown() override
    {
        // The hook is global, so it is cleared before anything else; left in place it would answer
        // dialogs in later tests.
        clearModalHook();
        list.reset();
        ReceivedChequeTest::TearDown();
    }
    // dar_s is dereferenced only after a Tdar has been built, and the member keeps that list
    // alive. The returned reference therefore holds until TearDown or the next call. The date is
    // typed after cls, so that clearing the form cannot undo it.
    Tdar_s &editor()
    {
        list = std::make_unique<Tdar>();
        Tdar_s &e = *dar_s;
        e.FormShow();
        e.cls();
        e.edit_date1 = "1403/02/01";
        return e;
    }
    // Opens the transfer panel first and then fills it, leaving it open: the caller confirms with
    // BitBtn10Click or gives up with BitBtn9Click. The amount is 5000 each time, so the grid total
    // tells how many lines were accepted.
    static void typeTransfer(Tdar_s &e, const QString &number, int bank)
    {
        e.BitBtn8Click();
        e.num = number;
        e.cod_b = QString::number(bank);
        e.mab1 = "5000";
        e.sharhd = "واریز";
    }
    std::unique_ptr<Tdar> list;
};

TEST_F(ReceiptMoneyTest, TransferLines)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_d (code, cod_b, num, noa, n_sanad, mab) VALUES (50, 6, 'N1', 'o', 3, 700)");
    Tdar_s &e = editor();
    // A number stored on another voucher asks first; "no" keeps the panel.
    typeTransfer(e, "N1", kBank);
    // The line's date follows the voucher's date and is locked.
    EXPECT_EQ(e.edit_date3, "1403/02/01");
    EXPECT_FALSE(e.enabled("edit_date3"));
    {
        // Answer 2 is "no" and 1 is "yes". The question looks at the number alone: N1 is stored on
        // bank 6, while this line is on bank 5.
        MessageAnswers answers({2});
        e.BitBtn10Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" حواله اي با شماره 50 و مبلغ 700 قبلا ثبت شده است . آيا مايل به ادامه هستيد ؟ ")});
        EXPECT_EQ(e.focused, "num");
    }
    {
        MessageAnswers answers({1});
        e.BitBtn10Click();
    }
    // Cells are addressed column first, and the first line is row 1.
    EXPECT_EQ(e.edit_p.cell(1, 1), "N1");
    EXPECT_EQ(e.edit_p.cell(2, 1), Tdar_s::transferMark());
    EXPECT_EQ(e.edit_p.cell(4, 1), "ملت ،  ، ");
    EXPECT_EQ(e.edit_p.cell(10, 1), "5");
    EXPECT_EQ(e.edit_p.cell(25, 1), "واریز");
    // With flag 883 a transfer counts as a duplicate when bank and number both match, in the grid
    // or in stored vouchers. T2 is therefore refused a second time on kBank and accepted on
    // kBank2, and N1 is refused on kBank2, where voucher 50 holds it.
    struct Case {
        bool flag;
        const char *number;
        int bank;
        bool accepted;
    } cases[] = {
        {true, "T2", kBank, true},
        {true, "T2", kBank, false},    // the same bank and number on another line
        {true, "T2", kBank2, true},    // another bank
        {false, "T2", kBank, true},    // without the flag
        {true, "N1", kBank2, false},   // a stored transfer on that bank
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + std::to_string(c.bank) + (c.flag ? "+" : "-"));
        onlyFlags(c.flag ? QList<int>{883} : QList<int>{});
        const int rows = e.edit_p.RowCount();
        typeTransfer(e, c.number, c.bank);
        MessageAnswers answers(c.accepted ? QList<int>{} : QList<int>{1});
        // N1 first raises the question about the stored number and then the refusal, so this case
        // needs a second answer.
        if (QString(c.number) == "N1")
            answers.push(1);
        e.BitBtn10Click();
        if (!c.accepted) {
            EXPECT_TRUE(answers.texts().contains(MessageAnswers::asShown("شماره حواله تکراري است ")));
            // A refused line leaves the panel open, so it is cancelled before the next case opens
            // it again.
            e.BitBtn9Click();
        }
        EXPECT_EQ(e.edit_p.RowCount(), c.accepted ? rows + 1 : rows);
    }
    // Editing a line and confirming it unchanged passes with the flag.
    onlyFlags({883});
    // Row 3 is T2 on kBank2. The duplicate check has to leave out the line being edited, or
    // confirming it unchanged would find itself.
    e.edit_p_row = 3;
    e.BitBtn12Click();
    EXPECT_EQ(e.num, "T2");
    // The grid is locked while a line is being edited, so the current row cannot move under the
    // panel.
    EXPECT_FALSE(e.enabled("edit_p"));
    e.BitBtn10Click();
    EXPECT_TRUE(e.enabled("edit_p"));
    // Bad bank codes.
    for (const char *bank : {"0", "99"}) {
        typeTransfer(e, "T9", 0);
        e.cod_b = bank;
        // A code of 0 is emptied and then missing; an unknown one stops at once.
        const bool zero = QString(bank) == "0";
        MessageAnswers answers(zero ? QList<int>{1, 1} : QList<int>{1});
        e.BitBtn10Click();
        EXPECT_EQ(answers.texts(), zero ? (QStringList{MessageAnswers::asShown("كد بانك اشتباه است"), MessageAnswers::asShown("بانك مشخص نشده است")})
                                        : QStringList{MessageAnswers::asShown("بانكي با اين كد وجود ندارد")});
        e.BitBtn9Click();
    }
    // Four lines of 5000 were accepted: N1, T2 on each bank, and T2 again without the flag.
    // Refused, cancelled and merely edited lines add nothing.
    EXPECT_EQ(e.gamp, "20,000");
}

TEST_F(ReceiptMoneyTest, CashDestination)
{
    setSetting(407, "1");
    CurrentUser.DefCofferAccess = false;
    // A second cash box with code 4 is stored so that the refusal of code 4 at the end can come
    // only from the user's binding, not from a missing box.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 902, .cotaf2 = 4, .sharh = "صندوق دوم", .codtaf = 900}));
    Tdar_s &e = editor();
    // The same code field is looked up by the chosen kind: 0 is a cash box, 1 a person and 2 a
    // bank. A refused code leaves the label empty, and a bank code of 0 has a message of its own.
    struct Case {
        int item;
        const char *code;
        QString label, message;
    } cases[] = {
        {0, "3", "صندوق", {}},
        {0, "8", "", "کد صندوق وارد شده وجود ندارد"},
        {1, "41", " کريمي", {}},
        {1, "999", "", "شخصي با اين كد وجود ندارد"},
        {2, "5", "ملت  ", {}},
        {2, "77", "", "بانكي با اين كد وجود ندارد"},
        {2, "0", "", "كد اشتباه است"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + c.code);
        e.DarTYP_cmb = c.item;
        // The kind change runs before the code is typed, in the order a user would do it.
        e.DarTYP_cmbChange();
        e.Coffer_edt = c.code;
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        e.Coffer_edtExit();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(e.Coffer_lbl, c.label);
    }
    EXPECT_EQ(e.sandogh_lbl, "    بانک :");
    // A user bound to his own cash box gets no other one.
    CurrentUser.DefCofferAccess = true;
    CurrentUser.DefCoffer = kCashTaf2;
    e.DarTYP_cmb = 0;
    e.DarTYP_cmbChange();
    e.Coffer_edt = "4";
    {
        MessageAnswers answers({1});
        e.Coffer_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد صندوق وارد شده وجود ندارد")});
    }
    // CurrentUser is global, so the binding is lifted again for the tests that follow.
    CurrentUser.DefCofferAccess = false;
    CurrentUser.DefCoffer = 0;
}

TEST_F(ReceiptMoneyTest, ForeignCurrency)
{
    Tdar_s &e = editor();
    e.CheckBox1 = true;
    // Ticking the box fills the currency list and brings in the stored rate of the first currency.
    e.CheckBox1Click();
    EXPECT_EQ(e.arzItems, (QStringList{"دلار", "یورو"}));
    EXPECT_EQ(e.ArzToRial, "500000");
    EXPECT_EQ(e.Label140, "500,000");
    // Leaving either field recomputes the other: 2.5 at 500,000 gives 1,250,000 in cash, and then
    // 1,000,000 in cash gives back 2 units.
    e.Dolar_Gey_EDT = "2.5";
    e.Dolar_Gey_EDTExit();
    EXPECT_EQ(e.mab, "1,250,000");
    e.mab = "1,000,000";
    e.mabExit();
    EXPECT_EQ(e.Dolar_Gey_EDT, "2");
    // A new rate stores 1/rate to ten decimals and recomputes the cash.
    e.ArzToRial = "400000";
    {
        MessageAnswers answers({1});
        e.ArzToRialExit();
    }
    // Read from the table, to show that "yes" changed the stored rate: 1/400000 is 0.0000025, and
    // the 2 units are now worth 800,000.
    EXPECT_EQ(text("SELECT gheymat || '|' || relative_price FROM definearz WHERE id = 1"), "400000|0.0000025000");
    EXPECT_EQ(e.mab, "800,000");
    // "No" stores nothing; a rate of 0 is refused.
    e.ArzToRial = "300000";
    {
        MessageAnswers answers({2});
        e.ArzToRialExit();
    }
    e.ArzToRial = "0";
    {
        MessageAnswers answers({1});
        e.ArzToRialExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("قيمت ارز بايد بيشتر از صفر باشد")});
    }
    EXPECT_EQ(text("SELECT gheymat FROM definearz WHERE id = 1"), "400000");
    // The refused 0 is still in the field, and the button brings back the stored 400000.
    e.Button1Click();
    EXPECT_EQ(e.ArzToRial, "400000");
    EXPECT_EQ(e.mab, "800,000");
    e.Arz_CMB = "ین";
    {
        MessageAnswers answers({1});
        e.Arz_CMBExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("ارزي با اين نام وجود ندارد")});
    }
    // An unknown currency has no rate, so the field drops to 0 and does not keep the previous
    // currency's rate.
    EXPECT_EQ(e.ArzToRial, "0");
}

TEST_F(ReceiptMoneyTest, CardReaderPayments)
{
    // Existing fee brackets are removed so that just the two below decide the fees.
    run("DELETE FROM levelpricecartkhan");
    // Card-reader rows by hand: the reader's own forms are not what is tested.
    run("INSERT INTO levelpricecartkhan (min_price, max_price, fee_amount, typekarmozd) VALUES (1000000, 10000000, 1, 1), (100, 999999, 5000, 0)");
    run("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (1, 9, 'ملت', 'شعبه', 55)");
    // Type 1 is a percentage and type 0 a fixed sum. 1% of 2000000 is 20000, and for 2000050 the
    // 20000.5 comes out as 20000. 500 falls in the fixed bracket and costs 5000, while 50 and 0
    // lie below both brackets and cost nothing.
    struct Case {
        const char *amount, *fee;
    } fees[] = {{"2000000", "20000"}, {"2000050", "20000"}, {"500", "5000"}, {"50", "0"}, {"0", "0"}};
    for (const Case &c : fees)
        EXPECT_EQ(CardFees::fee(mainConnection(), *Money::parse(QString::fromLatin1(c.amount))).toString(), QString::fromLatin1(c.fee)) << c.amount;

    // As the card panel drives it: the receipt, then the totals.
    Tdar_s &e = editor();
    // The receipt names the reader by its codekartkhan, 55. The bank name, branch and bank code 9
    // in the cells come from that reader's row.
    e.AddCardKhanReceipt("R1", "55", Money::fromWhole(2000000));
    e.gam_mab();
    EXPECT_EQ(e.edit_p.cell(1, 1), "R1");
    EXPECT_EQ(e.edit_p.cell(2, 1), Tdar_s::cardMark());
    EXPECT_EQ(e.edit_p.cell(3, 1) + "|" + e.edit_p.cell(4, 1) + "|" + e.edit_p.cell(10, 1), "ملت|شعبه|9");
    EXPECT_EQ(e.edit_p.cell(24, 1), "20,000");
    EXPECT_EQ(e.gamp, "2,000,000");
    // By hand through the dialog, then edited.
    setModalHook([](QDialog &d) {
        // The cast is unchecked, so it holds only while this form is the one dialog opened under
        // the hook.
        Tfrm_InsertToBankKartKhan &dialog = static_cast<Tfrm_InsertToBankKartKhanForm &>(d).controller;
        dialog.cart_edt = "9";
        dialog.cart_edtExit();
        dialog.edt_num = "R2";
        // One hook serves both openings: a new payment has an empty amount and gets 3000000, while
        // an edited one arrives filled and gets 4000000.
        dialog.edt_mab = dialog.edt_mab.isEmpty() ? "3000000" : "4000000";
        dialog.edt_mabChange();
        d.show();
        QApplication::processEvents();
        d.grab().save(QStringLiteral(KD_ARTIFACTS "/card_payment_dialog.png"));
        dialog.btnSaveClick();
        // The returned value stands in for the dialog's result, so the editor takes over the
        // payment only when saving was accepted.
        return dialog.accepted ? 1 : 0;
    });
    e.NFromBankKartKhanClick();
    EXPECT_EQ(e.edit_p.cell(5, 2), "3,000,000");
    EXPECT_EQ(e.edit_p.cell(24, 2), "30,000");
    e.edit_p_row = 2;
    // On a card line the edit button opens the card dialog again instead of the transfer panel,
    // and the line is changed in place. The total becomes 2,000,000 + 4,000,000.
    e.BitBtn12Click();
    EXPECT_EQ(e.edit_p.cell(5, 2), "4,000,000");
    EXPECT_EQ(e.edit_p.cell(6, 2), "ثبت نشده");
    EXPECT_EQ(e.gamp, "6,000,000");
    EXPECT_TRUE(e.enabled("NFromDeviceKartKhan"));
}

// Adds two stored invoices for different buyers, with nets of 1000 (1100 less 100) and 500. The
// highest number is 102, so the first converted invoice gets 103.
class SettlementTest : public ReceiptMoneyTest {
protected:
    void SetUp() override
    {
        ReceiptMoneyTest::SetUp();
        setSetting(68, "1");
        // Invoice rows by hand: the step reads only these columns of a saved invoice.
        run("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) VALUES (101, 40, '1403/02/01', 1100, 100, 1000), "
            "(102, 41, '1403/02/02', 500, 0, 500)");
    }
    // Change has to come before Exit, because leaving an unchanged box adds nothing. The name
    // hides the builder function, which is why tests below write kdtest::add for goods and stock.
    static void add(Tdar_s &e, const QString &number)
    {
        e.numfact_edt = number;
        e.numfact_edtChange();
        e.numfact_edtExit();
    }
};

TEST_F(SettlementTest, ListedInvoicesSetCashPayerAndDescription)
{
    Tdar_s &e = editor();
    add(e, "101");
    add(e, "102");
    // The cash is the sum of the nets, 1000 + 500. The payer is 40, from the first invoice,
    // although 102 belongs to buyer 41.
    EXPECT_EQ(e.mab, "1,500");
    EXPECT_EQ(e.cod_n, "40");
    EXPECT_EQ(e.babat, "شماره فاکتور ها(101,102)");
    EXPECT_EQ(e.dar_fact_list, "*101,*102,");
    EXPECT_TRUE(e.isfact);
    EXPECT_EQ(e.dar_link_kind, "F");
    ASSERT_EQ(e.Qry_Fact().size(), 2);
    EXPECT_EQ(e.Qry_Fact()[0].name_m, "علی رضايي");
    // Leaving the box unchanged does nothing; a number listed twice is refused.
    e.numfact_edt = "101";
    e.numfact_edtExit();
    EXPECT_EQ(e.Qry_Fact().size(), 2);
    {
        MessageAnswers answers({1});
        add(e, "101");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره فاکتور در ليست اضافه شده است")});
    }
    // Removing 101 leaves 102; removing the last empties the payer.
    e.Qry_Fact_row = 0;
    // The button takes the current row out of the list and works out cash and description again
    // from what is left.
    e.Btn_SelectClick();
    EXPECT_EQ(e.mab, "500");
    EXPECT_EQ(e.babat, "شماره فاکتور ها(102)");
    e.Btn_SelectClick();
    EXPECT_TRUE(e.Qry_Fact().isEmpty());
    EXPECT_EQ(e.cod_n, "");
    {
        MessageAnswers answers({1});
        add(e, "999");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي شماره فاکتور صحيح نمي باشد")});
        EXPECT_EQ(e.babat, "");
    }
    // An invoice settled before is refused with flag 984.
    add(e, "101");
    // Links the listed invoice to voucher 5, so that 101 counts as settled in the steps below.
    ASSERT_TRUE(e.insert_tbl_fact_dar(5, false));
    EXPECT_EQ(count("SELECT count(*) FROM tbl_fact_dar WHERE numfact = 101 AND code_dar = 5"), 1);
    onlyFlags({984});
    // Reopening starts with an empty list, so the refusal comes from the stored link and not from
    // 101 still being listed.
    e.open_qry_fact();
    {
        MessageAnswers answers({1});
        add(e, "101");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين فاکتور ثبت شده است")});
    }
}

namespace {
// A held invoice of buyer 40 with one line of goods `goods` and an income addition of 100.
void heldInvoice(QSqlDatabase db, int number, int goods, int user)
{
    QSqlQuery q(db);
    // An ASSERT inside the lambda leaves only the lambda, so a failed insert is reported and the
    // ones after it still run.
    const auto exec = [&q](const QString &sql) { ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString(); };
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    exec(QStringLiteral("INSERT INTO fact_temp (numfact, codename, date1, mabkol, takh, par, sharh, usercode) "
                        "VALUES (%1, 40, '1403/02/01', 1000, 50, 1050, 'نگه داشته', %2)").arg(number).arg(user));
    // 2 at 400 and 1 at 200 make the gross of 1000 and take 3 units from stock. With 50 discount
    // and 100 addition the net is 1000 - 50 + 100 = 1050.
    exec(QStringLiteral("INSERT INTO facto_temp (numfact, radif, codekala, meg, gey, mab, codanbar) VALUES (%1, 1, %2, 2, 400, 800, 1), "
                        "(%1, 2, %2, 1, 200, 200, 1)").arg(number).arg(goods));
    exec(QStringLiteral("INSERT INTO tmpezafat_factortemp (comment, cost, hesabtype, hesabcode, numfact_tmp) VALUES ('حمل', 100, 'درآمد', 3, %1)").arg(number));
    exec(QStringLiteral("INSERT INTO tmpchek_factortemp (num_ch, numfact_tmp) VALUES (1, %1)").arg(number));
}
}

TEST_F(SettlementTest, HeldInvoicesBecomeSalesInvoices)
{
    onlyFlags({985});
    ASSERT_TRUE(kdtest::add(Goods{.code = 7, .name = "پيچ"}));
    ASSERT_TRUE(kdtest::add(Goods{.code = 8, .name = "مهره"}));
    // An opening stock of 10 lets the test see the sale move it: 3 units sold leave 7.
    ASSERT_TRUE(kdtest::add(Stock{.va = "k", .codekala = 7, .megv = 10, .numfk = 1, .date1 = "1403/01/01"}));
    heldInvoice(mainConnection(), 501, 7, 1);
    // The voucher's rows by hand: the case starts from them as stored.
    run("INSERT INTO dar (code, date1, cod_name, mab, babat, usercode) VALUES (30, '1403/02/01', 40, 1050, 'فاکتور هاي موقت', 1)");
    Tdar_s &e = editor();
    add(e, "501");
    EXPECT_EQ(e.babat, "فاکتور هاي موقت");
    EXPECT_EQ(e.mab, "1,050");
    EXPECT_EQ(e.Qry_Fact()[0].ezaf.toString(), "100");
    // The conversion runs first, because the new number 103 exists only after it; the second call
    // then links that number, not 501, to voucher 30.
    ASSERT_TRUE(e.insert_fact(30));
    ASSERT_TRUE(e.insert_tbl_fact_dar(30, true));
    const int n = count("SELECT max(numfact) FROM fact");
    EXPECT_EQ(n, 103);
    // The casts to numeric(19,0) drop the decimals, so the text does not depend on the scale of
    // the columns.
    EXPECT_EQ(text("SELECT concat_ws('|', codename, date1, mabkol::numeric(19,0), takh::numeric(19,0), par::numeric(19,0), sharh, usercode) "
                   "FROM fact WHERE numfact = 103"),
              "40|1403/02/01|1000|50|1050|نگه داشته|1");
    EXPECT_EQ(count("SELECT count(*) FROM facto WHERE numfact = 103"), 2);
    // The buyer's debit is the net the voucher credits.
    EXPECT_EQ(text("SELECT bed::numeric(19,0) || '|' || sharh FROM kol WHERE va = 'f' AND n_sanad = 103 AND noa = 'm'"), "1050|فروش شماره :103");
    EXPECT_EQ(text("SELECT bes::numeric(19,0) FROM kol WHERE va = 'f' AND n_sanad = 103 AND noa = 'e' AND cod_n = -1005"), "100");
    // Its discount goes to the discount expense, as a saved invoice posts it; like a saved invoice's,
    // the rows leave the gross of the goods for the sales side of the automatic voucher.
    EXPECT_EQ(text("SELECT codkol || '|' || bed::numeric(19,0) FROM kol WHERE va = 'f' AND n_sanad = 103 AND noa = 'h'"), "-1|50");
    // Debits are 1050 for the buyer and 50 for the discount, credits 100 for the addition: 1100 -
    // 100 = 1000, the gross of the goods.
    EXPECT_EQ(text("SELECT (sum(bed) - sum(bes))::numeric(19,0) FROM kol WHERE va = 'f' AND n_sanad = 103"), "1000");
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va = 's' AND numfk = 103"), 2);
    EXPECT_EQ(text("SELECT mogod::numeric(19,0) || '|' || gey::numeric(19,0) FROM kala WHERE code = 7"), "7|200");
    EXPECT_EQ(count("SELECT count(*) FROM tbl_fact_dar WHERE numfact = 103 AND code_dar = 30"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM pg_temp.tmp_numfact"), 0);
    EXPECT_EQ(text("SELECT babat FROM dar WHERE code = 30"), "فاکتور هاي موقت شماره فاکتور ها(103)");
    // Counts cannot be negative, so a sum of 0 means that the held invoice is gone from all four
    // tables.
    EXPECT_EQ(count("SELECT count(*) FROM fact_temp") + count("SELECT count(*) FROM facto_temp") +
                  count("SELECT count(*) FROM tmpezafat_factortemp") + count("SELECT count(*) FROM tmpchek_factortemp"),
              0);
}

TEST_F(SettlementTest, TwoConnectionsConvertAtOnceWithDistinctNumbers)
{
    // The held invoices are written before the transaction opens. Inside it, the second connection
    // could not see 602.
    heldInvoice(mainConnection(), 601, 7, 1);
    heldInvoice(mainConnection(), 602, 8, 1);
    ASSERT_TRUE(kdtest::add(Goods{.code = 7, .name = "پيچ"}));
    ASSERT_TRUE(kdtest::add(Goods{.code = 8, .name = "مهره"}));
    // Temporary tables belong to one session, so each connection has to create and fill its own
    // pair.
    const auto prepare = [](QSqlDatabase db, int held) {
        QSqlQuery q(db);
        q.exec("CREATE TEMP TABLE IF NOT EXISTS tmp_fact_dar (id_f integer GENERATED BY DEFAULT AS IDENTITY, numfact integer)");
        q.exec("CREATE TEMP TABLE IF NOT EXISTS tmp_numfact (numfact integer)");
        // The working table's rows by hand, as its editor leaves them before the step under test.
        q.exec(QStringLiteral("INSERT INTO tmp_fact_dar (numfact) VALUES (%1)").arg(held));
    };
    int otherNumber = 0;
    bool otherDone = false;
    {
        // This transaction stays open around the whole thread, so the second conversion runs while
        // the first one's invoice is still uncommitted.
        Transaction first(mainConnection());
        prepare(mainConnection(), 601);
        ASSERT_TRUE(QSqlQuery(mainConnection()).exec("SELECT sp_tempfact_to_fact(0)"));
        // The second converts and commits while the first still holds its number.
        std::thread other([&] {
            // A Qt database connection may be used only in the thread that created it, so the
            // thread opens its own.
            QSqlDatabase b = db_.connect(QStringLiteral("second_conversion"));
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            prepare(b, 602);
            QSqlQuery q(b);
            otherDone = q.exec("SELECT sp_tempfact_to_fact(0)") && q.exec("SELECT numfact FROM tmp_numfact") && q.next();
            otherNumber = otherDone ? q.value(0).toInt() : 0;
        });
        // Joining before the commit makes the second conversion finish while the first is open; if
        // it had to wait for the first to end, the test would hang here. The join also makes
        // otherDone and otherNumber ready to read.
        other.join();
        EXPECT_TRUE(otherDone);
        ASSERT_TRUE(first.commit());
    }
    QSqlQuery mine(mainConnection());
    ASSERT_TRUE(mine.exec("SELECT numfact FROM tmp_numfact") && mine.next());
    EXPECT_NE(mine.value(0).toInt(), otherNumber);
    // 102 was the highest number, so the two conversions must have taken 103 and 104 between them.
    EXPECT_EQ(count("SELECT count(*) FROM fact WHERE numfact IN (103, 104)"), 2);
    // Temporary tables last as long as their connection, and the main one may serve later tests,
    // so they are dropped by hand.
    QSqlQuery(mainConnection()).exec("DROP TABLE IF EXISTS tmp_fact_dar, tmp_numfact");
}
