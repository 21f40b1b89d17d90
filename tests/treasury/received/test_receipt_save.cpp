// The receipt voucher's save and load on the real database, driven as its callers drive it: the
// rows a full voucher writes and their balance, edits in place, refusals, a failure at the last
// write, the callers' orders without a window, and two workstations at once.
#include "ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "support/Builders.h"
#include "support/Documents.h"
#include "support/MessageAnswers.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <iostream>

using namespace kdtest;

namespace test_receipt_save {

constexpr int kReader = 9;   // bank_kardkhan.code of the card reader (terminal 55)

class ReceiptSaveTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        CurrentUser.DefCofferAccess = false;
        payersOnTheirAccount();
        // Card-reader rows by hand: the reader's own forms are not what is tested.
        run(QStringLiteral("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (1, %1, 'ملت', 'شعبه', 55)").arg(kReader));
        setSetting(68, "1");
        // Invoice rows by hand: the step reads only these columns of a saved invoice.
        run("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) VALUES (101, 40, '1403/02/01', 600000, 0, 600000), "
            "(102, 40, '1403/02/02', 400000, 0, 400000)");
        list = std::make_unique<Tdar>();
    }
    void TearDown() override
    {
        list.reset();
        session().UseNewChequeModel = false;
        ReceivedChequeTest::TearDown();
    }
    // A new voucher from the list: payer 40, its account, date and description.
    Tdar_s &fresh()
    {
        list->BitBtn1Click();
        Tdar_s &e = *dar_s;
        e.FormShow();
        e.edit_date1 = "1403/03/01";
        payer(e);
        e.babat = "فروش";
        return e;
    }
    void payer(Tdar_s &e) const
    {
        e.cod_n = QString::number(kPayer);
        e.cod_nExit();
        e.edtKol = text("SELECT cod::text FROM ko WHERE code = 1");
        e.edtMoein = "7001";
        e.edtKolExit();
        e.edtMoeinExit();
        ASSERT_EQ(e.idmoein, kMoe);
    }
    static void oldCheque(Tdar_s &e, const QString &number, const QString &amount)
    {
        addReceivedCheque(e, {.number = number, .amount = Amount(amount.toUtf8().constData())});
    }
    // A class-model cheque as the cheque dialog adds it: in the editor's list and on a grid line.
    void classCheque(Tdar_s &e, const QString &number, const char *amount) const
    {
        ChequeEntry s;
        s.number = number;
        s.amount = amount;
        auto c = chequeOf(s);
        const int r = e.edit_p.appendLine();
        e.edit_p.setCell(0, r, c->dueDate);
        e.edit_p.setCell(1, r, c->seriesNumber + "/" + c->checkNumber);
        e.edit_p.setCell(5, r, ReceiptBalance::grouped(QString::fromLatin1(amount)));
        e.edit_p.setCell(6, r, Tdar_s::notStoredText());
        e.edit_p.setCell(10, r, QString::number(e.Checkque_daryaftiObjectList.size()));
        e.Checkque_daryaftiObjectList.push_back(std::move(c));
        e.gam_mab();
    }
    static void transfer(Tdar_s &e, const QString &number, const QString &amount)
    {
        addReceivedTransfer(e, {.number = number, .amount = Amount(amount.toUtf8().constData()), .bank = kBank});
    }
    // Saves with no message expected.
    void save(Tdar_s &e) const
    {
        MessageAnswers answers;
        e.BitBtn2Click();
        EXPECT_FALSE(e.Error) << answers.texts().join(" | ").toStdString();
        EXPECT_EQ(answers.texts(), QStringList{});
    }
    // "va noa codkol tafcode n_sanad cod_n bed bes" of the voucher's kol rows in id order.
    QStringList rows(int code) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        q.prepare("SELECT va || ' ' || noa || ' ' || codkol || ' ' || coalesce(tafcode, 0) || ' ' || n_sanad || ' ' || cod_n || ' ' "
                  "|| bed::numeric(19,0) || ' ' || bes::numeric(19,0) FROM kol "
                  "WHERE (va IN ('n', 'q', '6') AND n_sanad = ?) OR (va = 'o' AND cod_n = ?) ORDER BY num_kol");
        q.addBindValue(code);
        q.addBindValue(code);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString ids(int code) const
    {
        return text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE (va IN ('n', 'q') AND n_sanad = %1) "
                                   "OR (va = 'o' AND cod_n = %1)").arg(code));
    }
    // Every table the voucher writes, as text.
    QString snapshot() const
    {
        QString s;
        for (const char *t : {"dar", "kol", "chek", "hav_d", "bank_kardkhan_report", "gest", "tbl_fact_dar", "checkque_daryafti",
                              "checkque_daryafti_resid", "checkque_daryafti_action", "event"})
            s += text(QStringLiteral("SELECT coalesce(string_agg(x::text, ';' ORDER BY x::text), '') FROM %1 x").arg(QLatin1String(t))) + "\n";
        return s;
    }
    Tdar_s &reopen(int code)
    {
        list->ApplyFilter(code);
        list->BitBtn2Click();
        return *dar_s;
    }
    std::unique_ptr<Tdar> list;
};

// Cash in dollars into the cash box, a discount, two old-model cheques, a transfer, a card-reader
// receipt and two settled invoices.
TEST_F(ReceiptSaveTest, FullVoucherWritesItsRowsAndBalances)
{
    setSetting(308, "1");
    dar_s->takeSettings({308});
    Tdar_s &e = fresh();
    for (const char *n : {"101", "102"}) {
        e.numfact_edt = n;
        e.numfact_edtChange();
        e.numfact_edtExit();
    }
    EXPECT_EQ(e.mab, "1,000,000");
    e.CheckBox1 = true;
    e.CheckBox1Click();
    e.Dolar_Gey_EDT = "2";
    e.Dolar_Gey_EDTExit();
    e.DarTYP_cmb = 0;
    e.DarTYP_cmbChange();
    e.Coffer_edt = QString::number(kCash);
    e.Coffer_edtExit();
    EXPECT_EQ(e.CofferTaf2, kCashTaf2);
    e.takhfif = "50000";
    e.sharhtakhfif = "نقدی";
    e.takhfifExit();
    oldCheque(e, "C1", "100000");
    oldCheque(e, "C2", "150000");
    transfer(e, "T1", "300000");
    e.AddCardKhanReceipt("R1", "55", Money::fromWhole(200000));
    save(e);
    ASSERT_EQ(e.ModalResult, 1);
    const int code = e.Label2.toInt();
    ASSERT_GT(code, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) || '|' || va || '|' || n_sanad || '|' || arz || '|' || codearz || '|' || arztorial "
                                  "|| '|' || usercode || '|' || babat FROM dar WHERE code = %1").arg(code)),
              QStringLiteral("1750000|F|0|2|1|500000|%1|شماره فاکتور ها(101,102)").arg(CurrentUser.Code));
    const int ch1 = count(QStringLiteral("SELECT num_ch FROM chek WHERE num_chek = 'C1'"));
    const int ch2 = count(QStringLiteral("SELECT num_ch FROM chek WHERE num_chek = 'C2'"));
    const int hav = count(QStringLiteral("SELECT code FROM hav_d WHERE n_sanad = %1").arg(code));
    const QString N = QString::number(code);
    EXPECT_EQ(rows(code), (QStringList{
                              "n s 1 901 " + N + " 40 1000000 0",
                              "n m 40 0 " + N + " 40 0 1000000",
                              "n h -1 0 " + N + " -2 50000 0",
                              "n m 40 0 " + N + " -2 0 50000",
                              QStringLiteral("q b 1 0 %1 %2 100000 0").arg(code).arg(ch1),
                              QStringLiteral("q m 40 0 %1 %2 0 100000").arg(code).arg(ch1),
                              QStringLiteral("q b 1 0 %1 %2 150000 0").arg(code).arg(ch2),
                              QStringLiteral("q m 40 0 %1 %2 0 150000").arg(code).arg(ch2),
                              QStringLiteral("o d %1 0 %2 %3 300000 0").arg(kBank).arg(hav).arg(code),
                              QStringLiteral("o m 40 0 %1 %2 0 300000").arg(hav).arg(code),
                              QStringLiteral("o m 40 0 %1 %2 0 200000").arg(-kReader).arg(code),
                          }));
    // The cash lines carry the dollars; every line is marked "~".
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(coalesce(bedarz, 0) || '/' || coalesce(besarz, 0) || '/' || coalesce(codearz, 0), ',' "
                                  "ORDER BY num_kol) FROM kol WHERE va = 'n' AND n_sanad = %1").arg(code)),
              "2/0/1,0/2/1,0/0/0,0/0/0");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE ((va IN ('n', 'q') AND n_sanad = %1) OR (va = 'o' AND cod_n = %1)) "
                                   "AND mah <> '~'").arg(code)),
              0);
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM kol WHERE va = 'n' AND n_sanad = %1 AND noa = 's'").arg(code)),
              "سنددريافت(" + N + ") از علی رضايي شماره فاکتور ها(101,102)-2دلار- في دلار500000");
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM kol WHERE va = 'n' AND n_sanad = %1 AND noa = 'h'").arg(code)),
              "تخفيف سنددريافت(" + N + ") از علی رضايي نقدی شماره فاکتور ها(101,102)");
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(pas || '|' || sharh || '|' || date_d || '|' || code_p, ',' ORDER BY num_ch) FROM chek "
                                  "WHERE noa_sa = 'q' AND n_sa = %1").arg(code)),
              "m|سنددريافت(" + N + ")چک|1403/03/01|40,m|سنددريافت(" + N + ")چک|1403/03/01|40");
    EXPECT_EQ(text(QStringLiteral("SELECT sharh || '|' || num || '|' || cod_b || '|' || cod_p FROM hav_d WHERE code = %1").arg(hav)),
              "سنددريافت(" + N + ")شماره فاکتور ها(101,102)*واریز|T1|5|40");
    EXPECT_EQ(text(QStringLiteral("SELECT num_resid || '|' || bed || '|' || typesanad || '|' || sharh FROM bank_kardkhan_report "
                                  "WHERE sanadcode = %1").arg(code)),
              "R1|200000|daryaft|واریز به کارت خوان، شماره پیگیری R1 سند دریافت " + N);
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(numfact::text, ',' ORDER BY numfact) FROM tbl_fact_dar WHERE code_dar = %1").arg(code)),
              "101,102");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = 11 AND numsanad = %1").arg(code)), 1);
    // Balanced: credits minus debits are the card receipts (no class-model cheques); the payer's
    // credits are the total and the discount.
    EXPECT_EQ(text(QStringLiteral("SELECT (sum(bes) - sum(bed))::numeric(19,0) FROM kol WHERE (va IN ('n', 'q') AND n_sanad = %1) "
                                  "OR (va = 'o' AND cod_n = %1)").arg(code)),
              "200000");
    EXPECT_EQ(text(QStringLiteral("SELECT sum(bes)::numeric(19,0) FROM kol WHERE noa = 'm' AND codkol = 40 AND ((va IN ('n', 'q') AND n_sanad = %1) "
                                  "OR (va = 'o' AND cod_n = %1))").arg(code)),
              "1800000");

    // Opened again for editing: the header, cash, discount and lines come back; an unchanged
    // re-save keeps every row's identity.
    const QString before = ids(code);
    Tdar_s &again = reopen(code);
    EXPECT_EQ(again.Label2, N);
    EXPECT_EQ(again.mab, "1,000,000");
    EXPECT_EQ(again.takhfif, "50,000");
    EXPECT_EQ(again.sharhtakhfif, "نقدی");
    EXPECT_EQ(again.DarTYP_cmb, 0);
    EXPECT_EQ(again.Coffer_edt, QString::number(kCash));
    EXPECT_EQ(again.Dolar_Gey_EDT, "2");
    EXPECT_EQ(again.edit_p.cell(1, 1) + "|" + again.edit_p.cell(1, 2) + "|" + again.edit_p.cell(1, 3) + "|" + again.edit_p.cell(1, 4), "C1|C2|T1|R1");
    again.CheckBox1Click();
    save(again);
    EXPECT_EQ(ids(code), before);
    EXPECT_EQ(count(QStringLiteral("SELECT num_ch FROM chek WHERE num_chek = 'C1'")), ch1);
    EXPECT_EQ(count(QStringLiteral("SELECT code FROM hav_d WHERE n_sanad = %1").arg(code)), hav);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) || '|' || va FROM dar WHERE code = %1").arg(code)), "1750000|F");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = 12 AND numsanad = %1").arg(code)), 1);
}

TEST_F(ReceiptSaveTest, ClassModelChequesAreTheReceiptsAndCountInTheTotal)
{
    session().UseNewChequeModel = true;
    Tdar_s &e = fresh();
    e.mab = "1000";
    e.mabExit();
    for (const char *n : {"501", "502"})
        classCheque(e, QString::fromLatin1(n), "2000");
    e.AddCardKhanReceipt("R9", "55", Money::fromWhole(500));
    save(e);
    const int code = e.Label2.toInt();
    ASSERT_GT(code, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM dar WHERE code = %1").arg(code)), "5500");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chek")), 0);
    const qint64 receipt = count(QStringLiteral("SELECT idresid FROM checkque_daryafti_resid WHERE typeresid = 14 AND idsanadforeignkey = %1").arg(code));
    ASSERT_GT(receipt, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti_action WHERE idresid = %1").arg(receipt)), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT (sum(bes) - sum(bed))::numeric(19,0) FROM kol WHERE (va IN ('n', 'q') AND n_sanad = %1) "
                                  "OR (va = 'o' AND cod_n = %1)").arg(code)),
              "500");
    // Reloaded: the cheques come back from the receipt; re-saved unchanged they stay.
    Tdar_s &again = reopen(code);
    EXPECT_EQ(again.Checkque_daryaftiObjectList.size(), 2u);
    save(again);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti_action WHERE idresid = %1").arg(receipt)), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM dar WHERE code = %1").arg(code)), "5500");
}

TEST_F(ReceiptSaveTest, EditsRewriteLinesInPlace)
{
    Tdar_s &e = fresh();
    e.mab = "1000";
    e.mabExit();
    save(e);
    const int code = e.Label2.toInt();
    const QString N = QString::number(code);
    const QStringList first = ids(code).split(',');
    ASSERT_EQ(first.size(), 2);
    // A discount added on edit appends two lines after the two cash lines.
    Tdar_s &a = reopen(code);
    a.takhfif = "100";
    a.takhfifExit();
    save(a);
    QStringList now = ids(code).split(',');
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now.mid(0, 2), first);
    // Cash removed: the discount lines go into the first two rows, the others are deleted.
    Tdar_s &b = reopen(code);
    EXPECT_EQ(b.takhfif, "100");
    b.mab = "0";
    b.mabExit();
    oldCheque(b, "C9", "700");
    save(b);
    EXPECT_EQ(ids(code).split(',').mid(0, 2), first);
    EXPECT_EQ(rows(code).mid(0, 2), (QStringList{"n h -1 0 " + N + " -2 100 0", "n m 40 0 " + N + " -2 0 100"}));
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM dar WHERE code = %1").arg(code)), "700");
    // The cheque removed with F5 goes with every line naming it.
    Tdar_s &c = reopen(code);
    const int cheque = c.edit_p.cell(6, 1).toInt();
    ASSERT_GT(cheque, 0);
    c.mab = "700";
    c.mabExit();
    c.edit_p_row = 1;
    {
        MessageAnswers answers({1, 1, 1});
        c.BitBtn4Click();
    }
    save(c);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chek WHERE num_ch = %1").arg(cheque)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE cod_n = %1 AND va = 'q'").arg(cheque)), 0);
    EXPECT_EQ(rows(code).size(), 4);
}

TEST_F(ReceiptSaveTest, ASettledCardRowStaysAnUnsettledOneIsWrittenAgain)
{
    Tdar_s &e = fresh();
    e.AddCardKhanReceipt("R1", "55", Money::fromWhole(300));
    e.AddCardKhanReceipt("R2", "55", Money::fromWhole(400));
    save(e);
    const int code = e.Label2.toInt();
    const qint64 settled = count(QStringLiteral("SELECT id FROM bank_kardkhan_report WHERE num_resid = 'R1'"));
    const qint64 open = count(QStringLiteral("SELECT id FROM bank_kardkhan_report WHERE num_resid = 'R2'"));
    run(QStringLiteral("UPDATE bank_kardkhan_report SET n_sanad = 88 WHERE id = %1").arg(settled));
    Tdar_s &again = reopen(code);
    save(again);
    EXPECT_EQ(count(QStringLiteral("SELECT id FROM bank_kardkhan_report WHERE num_resid = 'R1'")), settled);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bank_kardkhan_report WHERE sanadcode = %1").arg(code)), 2);
    EXPECT_NE(count(QStringLiteral("SELECT id FROM bank_kardkhan_report WHERE num_resid = 'R2'")), open);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM dar WHERE code = %1").arg(code)), "700");
}

TEST_F(ReceiptSaveTest, AFailureAtTheLastWriteLeavesEveryTable)
{
    Tdar_s &e = fresh();
    e.mab = "1000";
    e.mabExit();
    oldCheque(e, "C5", "500");
    transfer(e, "T5", "200");
    e.AddCardKhanReceipt("R5", "55", Money::fromWhole(300));
    save(e);
    const int code = e.Label2.toInt();
    run("CREATE OR REPLACE FUNCTION test_receipt_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'نوشتن رویداد ممکن نیست'; END $$");
    run("CREATE TRIGGER test_receipt_fail BEFORE INSERT ON event FOR EACH ROW EXECUTE FUNCTION test_receipt_fail()");
    const QString before = snapshot();
    // An edit changing every kind of line.
    Tdar_s &a = reopen(code);
    a.mab = "0";
    a.mabExit();
    a.takhfif = "10";
    a.takhfifExit();
    oldCheque(a, "C6", "800");
    transfer(a, "T6", "900");
    {
        MessageAnswers answers({1});
        a.BitBtn2Click();
        EXPECT_TRUE(a.Error);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("ثبت سند دریافت انجام نشد"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(a.Label2, QString::number(code));
    EXPECT_EQ(a.edit_p.cell(1, a.edit_p.RowCount() - 1), "T6");
    // A new voucher: nothing written, no number.
    Tdar_s &b = fresh();
    b.mab = "500";
    b.mabExit();
    {
        MessageAnswers answers({1});
        b.BitBtn2Click();
        EXPECT_TRUE(b.Error);
    }
    EXPECT_EQ(b.Label2, Tdar_s::notStoredText());
    EXPECT_EQ(snapshot(), before);
    run("DROP TRIGGER test_receipt_fail ON event");
    run("DROP FUNCTION test_receipt_fail()");
}

TEST_F(ReceiptSaveTest, ChecksInOrder)
{
    struct Case {
        const char *name;
        std::function<void(Tdar_s &)> prepare;
        const char *message;
        const char *focus;
    };
    const Case cases[] = {
        {"no payer", [](Tdar_s &e) { e.cod_n.clear(); }, "نام پرداخت كننده را مشخص نكرده ايد", "cod_n"},
        {"nothing received", [](Tdar_s &e) { e.mab = "0"; }, "چك يا مبلغي ثبت نشده است", "mab"},
        {"no description", [](Tdar_s &e) { e.babat.clear(); }, "سند در يافت بابت چه چيزي است", "babat"},
        {"to a person without code",
         [](Tdar_s &e) {
             e.DarTYP_cmb = 1;
             e.DarTYP_cmbChange();
         },
         "کد شخص را وارد نکرده ايد", "Coffer_edt"},
        {"into a bank without code",
         [](Tdar_s &e) {
             e.DarTYP_cmb = 2;
             e.DarTYP_cmbChange();
         },
         "کد بانک را وارد نکرده ايد", "Coffer_edt"},
        {"no subsidiary account",
         [](Tdar_s &e) {
             e.edtKol = "0";
             e.edtMoein = "0";
             e.idmoein = 0;
         },
         "کد معين را انتخاب نکرده ايد", ""},
        {"staff loan total differs", [](Tdar_s &e) { e.CheckForPar = Money::fromWhole(900); }, "مبلغ نهایی دریافت با جمع مبالغ یکسان نیست.", ""},
    };
    const QString before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdar_s &e = fresh();
        e.mab = "1000";
        e.mabExit();
        e.CheckForPar = Money{};
        e.DarTYP_cmb = 0;
        e.DarTYP_cmbChange();
        c.prepare(e);
        e.focused.clear();
        MessageAnswers answers({1});
        e.BitBtn2Click();
        EXPECT_TRUE(e.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        if (*c.focus)
            EXPECT_EQ(e.focused, QString::fromLatin1(c.focus));
        EXPECT_EQ(snapshot(), before);
    }
}

// A rate of 0 refused on leaving the rate box stops the save (it is not saved at the rate shown
// before), and a card-reader receipt whose reader is no longer defined fails the save instead of
// leaving the receipt without its reader row.
TEST_F(ReceiptSaveTest, ARefusedRateOrAnUnknownCardReaderStopsTheSave)
{
    const struct {
        const char *name;
        bool currency;   // setting 308: the voucher in a currency
        std::function<void(Tdar_s &)> prepare;
        QString message;
    } cases[] = {
        {"reader gone", false,
         [this](Tdar_s &e) {
             e.AddCardKhanReceipt("R9", "55", Money::fromWhole(300));
             run("DELETE FROM bank_kardkhan");
         },
         QStringLiteral("ثبت سند دریافت انجام نشد\nبانک کارت خوان با کد %1 تعریف نشده است").arg(kReader)},
        {"rate of 0", true,
         [](Tdar_s &e) {
             e.mab = "1000";
             e.mabExit();
             e.ArzToRial = "0";
         },
         QStringLiteral("قيمت ارز بايد بيشتر از صفر باشد")},
    };
    const QString before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.currency) {
            // The editor reads its settings when it is made.
            setSetting(308, "1");
            list.reset();
            list = std::make_unique<Tdar>();
        }
        Tdar_s &e = fresh();
        ASSERT_EQ(e.CheckBox1, c.currency);
        c.prepare(e);
        MessageAnswers answers({1});
        e.BitBtn2Click();
        EXPECT_TRUE(e.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ReceiptSaveTest, SecondNumberRules)
{
    setSetting(468, "1");
    setSetting(470, "1");
    dar_s->takeSettings({468, 470});
    Tdar_s &e = fresh();
    e.mab = "100";
    e.mabExit();
    e.Num_edt = "7";
    save(e);
    const QString first = e.Label2;
    const QString before = snapshot();
    // Another voucher with 7: asked, "خير" stops; with 471 refused with the voucher's number.
    Tdar_s &f = fresh();
    f.mab = "200";
    f.mabExit();
    f.Num_edt = "7";
    {
        MessageAnswers answers({2});
        f.BitBtn2Click();
        EXPECT_TRUE(f.Error);
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown("کاربر گرامي! شماره وارد شده در سند دريافتي ثبت شده است. آيا تمايل به ثبت داريد؟")});
    }
    EXPECT_EQ(snapshot(), before);
    setSetting(471, "1");
    f.takeSettings({471});
    f.focused.clear();
    {
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_TRUE(f.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! شماره وارد شده در سند دريافت " + first + " ثبت شده است ")});
    }
    EXPECT_EQ(snapshot(), before);
}

// A goods order opens the editor linked, with its least amount (setting 463); the same order
// opened again loads its voucher.
TEST_F(ReceiptSaveTest, LinkedOrderUnseen)
{
    setSetting(463, "1");
    Tdar_s &e = *dar_s;
    e.dar_link = -100;
    e.dar_link_kind = "o";
    e.dar_link_number = 77;
    e.dar_link_person = kPayer;
    e.dar_link_babat = "دریافت سفارش 77";
    e.IsOrder = true;
    e.MinCost = Money::fromWhole(600);
    e.va = true;
    e.dar_mode = 3;
    e.dar.Append();
    e.cls();
    e.ShowProc();
    e.edit_date1 = "1403/03/01";
    payer(e);
    e.mab = "500";
    e.mabExit();
    {
        MessageAnswers answers({1});
        e.BitBtn2Click();
        EXPECT_TRUE(e.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! مبلغ سند دريافت نمي تواند کمتر از مبلغ سفارش باشد")});
    }
    EXPECT_EQ(count("SELECT count(*) FROM dar"), 0);
    e.mab = "650";
    e.mabExit();
    save(e);
    const int code = e.Label2.toInt();
    ASSERT_GT(code, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT va || '|' || n_sanad || '|' || babat FROM dar WHERE code = %1").arg(code)), "o|77|دریافت سفارش 77");
    // The order opens its voucher again, without the list.
    e.dar_mode = 3;
    e.Visible = true;
    ASSERT_TRUE(e.gotodar(code));
    EXPECT_FALSE(e.Visible);
    EXPECT_EQ(e.Label2, QString::number(code));
    EXPECT_EQ(e.mab, "650");
    EXPECT_EQ(e.dar_link_kind, "o");
    EXPECT_EQ(e.dar_link_number, 77);
    EXPECT_EQ(e.cod_n, QString::number(kPayer));
}

// Staff loans keep an editor of their own with the amount the instalments need.
TEST_F(ReceiptSaveTest, StaffLoanOwnInstance)
{
    list.reset();
    auto own = std::make_unique<Tdar_s>();
    dar_s = own.get();
    own->va = true;
    own->dar_link = -100;
    own->IsProject = true;
    own->ShowProc();
    own->dar_mode = 3;
    own->cls();
    own->dar_link_kind = "q";
    own->dar_link_number = 3;
    own->CheckForPar = Money::fromWhole(500);
    own->edit_date1 = "1403/03/01";
    payer(*own);
    own->babat = "دریافت قسط وام ";
    own->dar.Append();
    own->mab = "400";
    own->mabExit();
    {
        MessageAnswers answers({1});
        own->BitBtn2Click();
        EXPECT_TRUE(own->Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مبلغ نهایی دریافت با جمع مبالغ یکسان نیست.")});
    }
    own->mab = "500";
    own->mabExit();
    save(*own);
    EXPECT_EQ(text(QStringLiteral("SELECT va || '|' || n_sanad || '|' || mab::numeric(19,0) FROM dar WHERE code = %1").arg(own->Label2)), "q|3|500");
    own.reset();
}

// The instalments book's group receipt: kind "6" lines, the counter line's id in grouppas.
TEST_F(ReceiptSaveTest, GroupOfInstalments)
{
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gest (code, date1, codp, mab, va, taf2, sharh) VALUES (1, '1403/02/01', %1, 300, '1', 0, 'ق1'), "
                       "(2, '1403/03/01', %2, 200, '1', 0, 'ق2')").arg(kPayer).arg(kOther));
    Tdar_s &e = *dar_s;
    e.edit_date1 = "1403/03/01";
    list->GestD(QString::number(kPayer), QString(), true, "0", kPayer, "(code = 1 ) or (code = 2 )", "دریافت اقساط");
    EXPECT_TRUE(list->closed);
    EXPECT_EQ(e.mab, "500");
    EXPECT_EQ(e.gestGroup, "(code = 1 ) or (code = 2 )");
    e.edit_date1 = "1403/03/01";
    payer(e);
    e.ges = {.amountPanel = true, .date = "1403/03/05", .amount = "500"};
    save(e);
    const int code = e.Label2.toInt();
    const QString N = QString::number(code);
    const QStringList six = rows(code).filter(QRegularExpression("^6 "));
    EXPECT_EQ(six, (QStringList{"6 m 40 0 " + N + " 40 0 300", "6 m 41 0 " + N + " 41 0 200", "6 m 40 0 " + N + " -100 500 0"}));
    const int counter = count(QStringLiteral("SELECT num_kol FROM kol WHERE va = '6' AND n_sanad = %1 AND cod_n = -100").arg(code));
    EXPECT_EQ(text("SELECT string_agg(grouppas || '|' || id_dar || '|' || va || '|' || sharh, ',' ORDER BY code) FROM gest"),
              QStringLiteral("%1|%2|2|ق1 1403/03/05,%1|%2|2|ق2 1403/03/05").arg(counter).arg(code));
    EXPECT_EQ(text(QStringLiteral("SELECT sharh || '|' || date1 FROM kol WHERE num_kol = %1").arg(counter)), "500-1403/03/05|1403/03/05");
    // A condition that is not of the book's form selects nothing.
    EXPECT_TRUE(darlist::instalmentCodes("(code = 1) or true").isEmpty());
    EXPECT_EQ(darlist::instalmentCodes("(code = 4 )"), QList<int>{4});
}

// Two workstations: new vouchers at once get their own numbers and neither waits; two edits of
// one voucher run one after the other.
TEST_F(ReceiptSaveTest, TwoWorkstations)
{
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_receipt_station"));
    ASSERT_TRUE(other.open());
    QSqlQuery o(other);
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO ") + text("SELECT current_setting('search_path')")));
    // Waiting for the other workstation would end in this time-out (a failure, not a timing).
    run("SET lock_timeout = '3s'");
    ASSERT_TRUE(o.exec("BEGIN"));
    // The voucher's rows by hand: the case starts from them as stored.
    ASSERT_TRUE(o.exec("INSERT INTO dar (date1, cod_name, babat, mab) VALUES ('1403/03/01', 40, 'دیگری', 5) RETURNING code"));
    ASSERT_TRUE(o.next());
    const int theirs = o.value(0).toInt();
    o.finish();
    Tdar_s &e = fresh();
    e.mab = "100";
    e.mabExit();
    save(e);
    const int mine = e.Label2.toInt();
    EXPECT_NE(mine, theirs);
    ASSERT_TRUE(o.exec("COMMIT"));
    // The other workstation edits this voucher: its row is held, so this edit waits and, past the
    // time-out, is refused with nothing written.
    ASSERT_TRUE(o.exec("BEGIN"));
    ASSERT_TRUE(o.exec(QStringLiteral("SELECT code FROM dar WHERE code = %1 FOR UPDATE").arg(mine)));
    run("SET lock_timeout = '200ms'");
    const QString before = snapshot();
    Tdar_s &a = reopen(mine);
    a.mab = "300";
    a.mabExit();
    {
        MessageAnswers answers({1});
        a.BitBtn2Click();
        EXPECT_TRUE(a.Error);
    }
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(o.exec(QStringLiteral("UPDATE dar SET babat = 'اصلاح دیگری' WHERE code = %1").arg(mine)));
    ASSERT_TRUE(o.exec("COMMIT"));
    // After it, this edit runs whole.
    Tdar_s &b = reopen(mine);
    EXPECT_EQ(b.babat, "اصلاح دیگری");
    b.mab = "300";
    b.mabExit();
    save(b);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) || '|' || babat FROM dar WHERE code = %1").arg(mine)), "300|اصلاح دیگری");
    EXPECT_EQ(rows(mine).size(), 2);
    run("SET lock_timeout = 0");
    o.finish();
    other.close();
}

}

namespace test_receipt_save {

// A saved voucher is what the automatic voucher collects: one balanced accounting voucher, the
// receipt stamped.
TEST_F(ReceiptSaveTest, PostedByTheAutomaticVoucher)
{
    Tdar_s &e = fresh();
    e.mab = "1000";
    e.mabExit();
    e.DarTYP_cmb = 0;
    e.DarTYP_cmbChange();
    e.Coffer_edt = QString::number(kCash);
    e.Coffer_edtExit();
    e.takhfif = "100";
    e.sharhtakhfif = "نقدی";
    e.takhfifExit();
    oldCheque(e, "C7", "500");
    transfer(e, "T7", "300");
    e.AddCardKhanReceipt("R7", "55", Money::fromWhole(200));
    save(e);
    const int code = e.Label2.toInt();
    ASSERT_GT(code, 0);
    // Accounts of every role, the bank, the card reader and the payers' group.
    for (int role : {1, 2, 3, 4, 21, 11, 13, 16, 14, 28, 19, 23, 15, 17, 44, 12, 18, 29, 35, 36, 37, 38, 40, 41, 42})
        EXPECT_TRUE(add(AccountRole{.type = role, .isdefault = 1, .description = "نقش", .moien = kMoe}));
    run(QStringLiteral("UPDATE bank SET moe = %1 WHERE code = %2").arg(kMoe).arg(kBank));
    run(QStringLiteral("UPDATE bank_kardkhan SET codekol = 1, codemoeen = %1").arg(kMoe));
    EXPECT_TRUE(add(PersonGroup{.code = 71, .name = "مشتريان", .moe = kMoe}));
    run(QStringLiteral("UPDATE name_mo SET gcod = 71 WHERE code = %1").arg(kPayer));
    run("DELETE FROM tmpsabtsanad");
    run("DELETE FROM tmpsabtsanadinserted");
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT error FROM darg(15, '', '', '', 0, 0, 0)") && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), "");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tmpsabtsanad WHERE noesanad = 'سند دريافت' AND numsanad = %1").arg(code)), 1);
    // The working table's rows by hand, as its editor leaves them before the step under test.
    run("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
        "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad");
    ASSERT_TRUE(q.exec("SELECT error, code FROM darg(8, '1403/03/10', '1', 'اتومات', 0, 0, 0)") && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), "");
    const int voucher = q.value(1).toInt();
    ASSERT_GT(voucher, 0);
    q.finish();
    EXPECT_EQ(text(QStringLiteral("SELECT sum(bed)::numeric(19,0) || '|' || sum(bes)::numeric(19,0) FROM mo WHERE num = %1").arg(voucher)),
              "2100|2100");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (coalesce(codk, 0) = 0 OR coalesce(codm, 0) = 0)").arg(voucher)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT numsanad FROM dar WHERE code = %1").arg(code)), voucher);
}

}

namespace test_receipt_save {

// Deleted from the list: everything the save wrote goes; F12 saves and opens the next voucher.
TEST_F(ReceiptSaveTest, DeletedFromTheListAndTheF12Chain)
{
    setSetting(517, "1");
    setSetting(526, "1");
    dar_s->takeSettings({517, 526});
    Tdar_s &e = fresh();
    e.mab = "1000";
    e.mabExit();
    e.takhfif = "100";
    e.takhfifExit();
    oldCheque(e, "C8", "500");
    transfer(e, "T8", "300");
    e.AddCardKhanReceipt("R8", "55", Money::fromWhole(200));
    {
        MessageAnswers answers;
        EXPECT_TRUE(e.FormKeyDown(Qt::Key_F12));
        EXPECT_FALSE(e.Error);
    }
    const int code = count("SELECT max(code) FROM dar");
    ASSERT_GT(code, 0);
    // The next voucher is open, empty.
    EXPECT_EQ(e.Label2, Tdar_s::notStoredText());
    EXPECT_EQ(e.dar.state(), DarHeader::State::Insert);
    EXPECT_FALSE(list->Enabled);
    list->Enabled = true;
    list->ApplyFilter(code);
    {
        MessageAnswers answers({1});
        list->BitBtn3Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن سند انتخاب شده مطمئن هستيد ؟")});
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE (va IN ('n', 'q') AND n_sanad = %1) OR (va = 'o' AND cod_n = %1)").arg(code)), 0);
    for (const char *t : {"dar", "chek", "hav_d", "bank_kardkhan_report"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(list->sql1.rowCount(), 0);
}

}

namespace test_receipt_save {

// A class-model cheque that moved on after the voucher: the voucher opens with its payer and date
// locked, and a save that would change or drop the cheque is refused with nothing written.
TEST_F(ReceiptSaveTest, MovedChequesLockTheVoucher)
{
    session().UseNewChequeModel = true;
    Tdar_s &e = fresh();
    classCheque(e, "601", "1000");
    save(e);
    const int code = e.Label2.toInt();
    ASSERT_GT(code, 0);
    const qint64 cheque = e.Checkque_daryaftiObjectList.at(0)->idCheck;
    ASSERT_GT(cheque, 0);
    Tdar_s &a = reopen(code);
    // Deposited meanwhile by another receipt.
    QString error;
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_SendToBankResid, .cheques = {cheque}, .bank = kBank}, &error), 0)
        << error.toStdString();
    const QString before = snapshot();
    a.Checkque_daryaftiObjectList.clear();
    a.edit_p.clear();
    a.mab = "1000";
    a.mabExit();
    {
        MessageAnswers answers({1});
        a.BitBtn2Click();
        EXPECT_TRUE(a.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("وضعیت چک تغییر کرده است و قابل حذف نیست.")});
    }
    EXPECT_EQ(snapshot(), before);
    Tdar_s &b = reopen(code);
    EXPECT_GT(b.cnt, 0);
    EXPECT_FALSE(b.enabled("cod_n"));
    EXPECT_FALSE(b.enabled("edit_date1"));
}

}
