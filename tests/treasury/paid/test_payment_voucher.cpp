// The payment voucher: the editor without a window (payee, balances, the save's checks, the
// postings of savesanadpardakht, reopening), two workstations numbering, and its view.
#include "../received/ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "support/Builders.h"
#include "support/Documents.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"
#include "treasury/paid/vouchers/PaymentBalance.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/paid/vouchers/pard.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Describes one voucher as a test wants it typed. The defaults give person 40 paid from the cash
// box with no lines, so a case names only what differs, and the designated initialisers must
// follow the order of the fields here. Amounts are texts because the editor's own fields are.
struct Payment {
    int payee = 40;
    int kind = 0;          // 0 person, 1 expense
    const char *cash = "0";
    int source = 0;        // 0 cash box, 1 person, 2 bank
    QString from{};        // paying person or bank
    const char *fee = "0";
    bool shareholder = false;
    QList<PaymentLine> lines{};
};

}

// Shared ground for the voucher tests. A test describes a Payment, fill() puts it through the
// editor's fields and exit handlers as a user would, BitBtn2Click saves it, and rows(),
// unbalancedKinds() and plain queries read the result back from the database rather than from the
// editor.
class PaymentVoucherTest : public ReceivedChequeTest {
protected:
    // The base goes first, and the editor is built last so that it starts with both switches off.
    // A test that changes a setting the editor should start with builds a new one.
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        CurrentUser.DefCofferAccess = false;
        e = std::make_unique<Tpar_s>();
    }
    // The editor is released before the base tears down what it works on. The cheque model switch
    // sits in the session, which outlives a single test, so it is put back here even when a test
    // stopped at a failed assertion.
    void TearDown() override
    {
        e.reset();
        session().UseNewChequeModel = false;
        ReceivedChequeTest::TearDown();
    }
    // Fills the editor for a new voucher (or the opened one) from the entry.
    void fill(const Payment &p, bool fresh = true) const
    {
        if (fresh)
            e->cls();
        e->edit_date1 = QStringLiteral("1403/04/10");
        // The kind goes in before the payee's exit handler runs, because the same code field
        // serves both persons and expenses.
        e->cbdaryaft = p.kind;
        e->cod_n = QString::number(p.payee);
        e->cod_nExit();
        e->babat = QStringLiteral("اجاره");
        e->ParTYP_cmb = p.source;
        e->ParTYP_cmbChange();
        e->Edit1 = p.from;
        e->Edit1Exit();
        // Only a payment from the cash box names a box. The amount stays at zero while the box's
        // exit handler runs and gets its real value further down, so what that handler sees does
        // not depend on the entry's cash.
        e->Coffer_edt = p.source == 0 ? QStringLiteral("3") : QString();
        e->mab = QStringLiteral("0");
        e->Coffer_edtExit();
        e->karmozd_edt = QString::fromUtf8(p.fee);
        e->ch1 = p.shareholder;
        e->mab = QString::fromUtf8(p.cash);
        // A failed ASSERT leaves only fill(), not the test that called it. The failure is still
        // recorded, but the test goes on with the lines entered so far.
        for (const PaymentLine &l : p.lines)
            ASSERT_TRUE(paymentLine(l));
    }
    // "va noa codkol cod_n bed bes tafcode" of the ledger rows of the kinds a voucher writes.
    QStringList rows(const QString &where = QStringLiteral("va IN ('t', 'u', 'j', 'x', 'v', '1')")) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        // The casts to numeric(19,0) drop the decimals so that amounts compare as plain "1000",
        // and nulls become "-" or 0. Rows come sorted by va and then by num_kol, so expected lists
        // must be written in that order. A failed query is recorded as a failure and yields an
        // empty list.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT va, noa, COALESCE(codkol::text, '-'), cod_n, COALESCE(bed, 0)::numeric(19,0), "
                                          "COALESCE(bes, 0)::numeric(19,0), COALESCE(tafcode, 0) FROM kol WHERE ")
                           + where + QStringLiteral(" ORDER BY va, num_kol")));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i)
                cells << q.value(i).toString().trimmed();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    // Compares the sums of bed and bes within each va separately, so an excess in one kind cannot
    // hide a shortage in another. Kind '1' is left out on purpose: the shareholder case writes a
    // single '1' row with 300 in bes and nothing against it, which can never balance.
    int unbalancedKinds() const
    {
        return count(QStringLiteral("SELECT count(*) FROM (SELECT va FROM kol WHERE va IN ('t', 'u', 'j', 'x', 'v') GROUP BY va "
                                    "HAVING sum(COALESCE(bed, 0)) <> sum(COALESCE(bes, 0))) s"));
    }
    int saved() const { return e->voucherNumber(); }
    std::unique_ptr<Tpar_s> e;
};

// Takes one cash voucher through its whole life: saved at 1000, opened in a second editor by
// another user, changed to 1200 and saved under the same number. The ledger must then hold two
// rows and not four.
TEST_F(PaymentVoucherTest, CashFromTheBoxSavesReopensAndSavesAgain)
{
    // The opening balance of the box is stored under va 'f', which rows() does not select, so it
    // stays out of the expected lists.
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "5000", .tafcode = kCashTaf2, .va = "f", .n_sanad = 1}));
    fill({.cash = "1000"});
    // A source document is kept only for the callers that pay one.
    e->ParSourceKind = QStringLiteral("g");
    e->ParSourceNumber = 9;
    EXPECT_EQ(e->n_dar, "علی رضايي");
    EXPECT_EQ(e->Coffer_edt, "3");
    e->BitBtn2Click();
    ASSERT_FALSE(e->Error);
    const int n = saved();
    ASSERT_GT(n, 0);
    // The box's row carries the 1000 in bes and the payee's row the same 1000 in bed, which is how
    // a payment raises what the payee owes.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("t s - 40 0 1000 901"), QStringLiteral("t m 40 40 1000 0 0")}));
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM kol WHERE va = 't' AND bes > 0")), QStringLiteral("سندپرداخت(%1) علی رضايي اجاره").arg(n));
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) || ' ' || cod_name || ' ' || va || ' ' || usercode FROM par")),
              QStringLiteral("1000 40 a %1").arg(CurrentUserCode));
    // Event 8 goes with the first save of a voucher and event 9 with a later save of the same one,
    // as the last check of this test shows.
    EXPECT_EQ(events(8), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT man_n::numeric(19,0) || ' ' || mah_n FROM name_mo WHERE code = 40")), "1000 بدهكار");

    // Reopened by another user: read back, saved again, the rows replaced and the creator kept.
    Tpar_s again;
    // The creator's code is kept for two uses: to set the global back after the second save, and
    // to check that par still names the creator although another user saved last.
    const int creator = CurrentUserCode;
    CurrentUserCode = creator + 1;
    ASSERT_TRUE(again.gotopar(n));
    EXPECT_EQ(again.cod_n, "40");
    EXPECT_EQ(again.mab, "1,000");
    EXPECT_EQ(again.babat, "اجاره");
    EXPECT_EQ(again.Coffer_edt, "3");
    EXPECT_EQ(again.ParTYP_cmb, 0);
    EXPECT_EQ(again.mah, "بي حساب");   // its own rows left out
    again.mab = QStringLiteral("1200");
    // This is what makes the source stick. The first save had the same source kind and number but
    // no caller kind, and par got 'a'; with -100 here it ends up with "g9".
    again.ParCallerKind = -100;
    again.ParSourceKind = QStringLiteral("g");
    again.ParSourceNumber = 9;
    again.BitBtn2Click();
    CurrentUserCode = creator;
    ASSERT_FALSE(again.Error);
    EXPECT_EQ(again.voucherNumber(), n);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("t s - 40 0 1200 901"), QStringLiteral("t m 40 40 1200 0 0")}));
    EXPECT_EQ(count(QStringLiteral("SELECT usercode FROM par")), creator);
    EXPECT_EQ(text(QStringLiteral("SELECT va || n_sanad FROM par")), "g9");
    EXPECT_EQ(events(9), 1);
}

// Runs each way of paying through one new voucher and compares the complete set of ledger rows, so
// an extra row fails the case just as a missing one does.
TEST_F(PaymentVoucherTest, PostingsByTable)
{
    setSetting(480, QStringLiteral("0"));
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO chek (num_ch, num_chek, datch, mab, pas, code_p) VALUES (70, '555', '1403/06/01', 250, 'm', 41)"));
    // The expected rows hold placeholders for codes known only after the save: %n is the voucher's
    // number, %h the code of its transfer in hav_p and %c the code of its cheque in chek_p.
    struct Case {
        const char *name;
        Payment p;
        QStringList rows;
        QString par;   // cod_name mab saha
    } cases[] = {
        {"from a person", {.cash = "1000", .source = 1, .from = "41"}, {"t m 41 -100 0 1000 0", "t m 40 40 1000 0 0"}, "40 1000 0"},
        {"from a bank with its fee",
         {.cash = "1000", .source = 2, .from = "5", .fee = "50"},
         {"j h -3 %n 50 0 0", "j d 5 %n 0 50 0", "t d 5 1 0 1000 0", "t m 40 40 1000 0 0"},
         "40 1000 0"},
        {"an expense", {.payee = kExpense, .kind = 1, .cash = "700", .source = 2, .from = "5"}, {"t d 5 1 0 700 0", "t h 7 -7 700 0 0"}, "-7 700 0"},
        {"a shareholder", {.cash = "300", .source = 1, .from = "41", .shareholder = true},
         {"1 m 40 40 0 300 0", "t m 41 -100 0 300 0", "t m 40 40 300 0 0"}, "40 300 1"},
        {"a transfer with its fee",
         {.lines = {PaymentLine{.kind = "حواله", .number = "T1", .bank = 5, .price = "400", .noa = "d", .fee = "10"}}},
         {"j h -3 %h 10 0 0", "j d 5 %h 0 10 0", "u d 5 %n 0 400 0", "u m 40 %n 400 0 0"},
         "40 400 0"},
        {"an issued cheque", {.lines = {PaymentLine{.kind = "صادره", .number = "888", .bank = 5, .price = "600"}}},
         {"v d 5 %c 0 600 0", "v m 40 %c 600 0 0"}, "40 600 0"},
        {"a received cheque passed on", {.lines = {PaymentLine{.kind = "وارده", .code = "70", .number = "555", .price = "250"}}},
         {"x b 2 70 0 250 0", "x m 40 70 250 0 0"}, "40 250 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start with none of these rows, since the checks read whole tables. The
        // table chek is not emptied: cheque 70 is used by the last case alone, and its final state
        // is checked after the loop.
        run(QStringLiteral("DELETE FROM kol WHERE va IN ('t', 'u', 'j', 'x', 'v', '1'); DELETE FROM par; DELETE FROM hav_p; "
                           "DELETE FROM karmoz; DELETE FROM chek_p"));
        fill(c.p);
        e->BitBtn2Click();
        ASSERT_FALSE(e->Error);
        const int n = saved();
        // The codes are joined into one text, so a second, unexpected transfer would give
        // something like "5,6" and break the match instead of going unnoticed.
        const QString transfer = text(QStringLiteral("SELECT string_agg(code::text, ',') FROM hav_p"));
        const QString cheque = text(QStringLiteral("SELECT string_agg(code::text, ',') FROM chek_p"));
        QStringList expected;
        // Each template is copied before its placeholders are filled, because replace() changes
        // the string in place. With voucher 12, "u d 5 %n 0 400 0" becomes "u d 5 12 0 400 0".
        for (const QString &r : c.rows)
            expected << QString(r).replace(QStringLiteral("%n"), QString::number(n)).replace(QStringLiteral("%h"), transfer)
                            .replace(QStringLiteral("%c"), cheque);
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(unbalancedKinds(), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT cod_name || ' ' || mab::numeric(19,0) || ' ' || saha FROM par WHERE code = %1").arg(n)), c.par);
        // Looks for ledger rows of this voucher whose mah is something other than '~'. Selecting
        // their numbers instead of a count lets a failure name the rows at fault.
        EXPECT_EQ(text(QStringLiteral("SELECT string_agg(k.num_kol::text, ',') FROM kol k WHERE k.mah <> '~' AND k.n_sanad = %1").arg(n)), "");
    }
    // The transfer keeps its code across a save and posts on the voucher's date; the cheque is
    // in the issued state, the received one spent to the payee.
    EXPECT_EQ(text(QStringLiteral("SELECT pas || ' ' || karg FROM chek WHERE num_ch = 70")), "k 40");
}

// Saves a voucher with one line of each sort, reopens it, takes the two cheques off and saves
// again. The transfer has to keep its code, while each cheque has to go back to the state it had
// before the voucher.
TEST_F(PaymentVoucherTest, ResavingReplacesLinesKeepsTransfersAndReturnsWhatLeft)
{
    // Setting 480 decides what becomes of an issued cheque that leaves the voucher: with 0 its
    // chek_p row is deleted, with 1 the row stays and is reset.
    struct Case {
        const char *name;
        const char *setting480;
    } cases[] = {{"leaves deleted", "0"}, {"leaves kept", "1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM kol WHERE va IN ('t', 'u', 'j', 'x', 'v'); DELETE FROM par; DELETE FROM hav_p; DELETE FROM chek_p; "
                           "DELETE FROM chek"));
        setSetting(480, QString::fromUtf8(c.setting480));
        // A new editor is built under this case's value of the setting and carries nothing over
        // from the voucher of the previous round.
        e = std::make_unique<Tpar_s>();
        // The cheque rows by hand, in the state the case starts from.
        run(QStringLiteral("INSERT INTO chek (num_ch, num_chek, datch, mab, pas, code_p) VALUES (71, '556', '1403/06/01', 90, 'm', 41)"));
        run(QStringLiteral("INSERT INTO chek_p (code, codbank, nchek, pas, noa) VALUES (500, 5, '900', 'a', 'a')"));
        // When leaves are kept, the issued line names the existing leaf 500. Otherwise it carries
        // the text for a line not yet stored, and the save has to create a chek_p row of its own.
        const bool keep = QByteArray(c.setting480) == "1";
        fill({.lines = {PaymentLine{.kind = "حواله", .number = "T1", .bank = 5, .price = "400", .noa = "d"},
                        PaymentLine{.kind = "صادره", .code = keep ? QStringLiteral("500") : QStringLiteral("ثبت نشده"), .number = "900",
                                 .bank = 5, .price = "600"},
                        PaymentLine{.kind = "وارده", .code = "71", .number = "556", .price = "90"}}});
        e->BitBtn2Click();
        ASSERT_FALSE(e->Error);
        const int n = saved();
        const int transfer = count(QStringLiteral("SELECT code FROM hav_p"));
        // The filter on pas is needed because in the first case chek_p holds two rows: the
        // untouched leaf 500, still at 'a', and the newly issued one at 'd'.
        const int cheque = count(QStringLiteral("SELECT code FROM chek_p WHERE pas = 'd'"));
        EXPECT_EQ(text(QStringLiteral("SELECT pas FROM chek WHERE num_ch = 71")), "k");

        // Reopened: the lines come back; the transfer is kept, the two cheques dropped.
        Tpar_s again;
        ASSERT_TRUE(again.gotopar(n));
        // The working table belongs to the database connection and not to one editor, so the
        // reopened lines must replace those the first editor left there: 3 rows, not 6. The total
        // shown is 400 + 600 + 90 = 1,090.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_tmppardakhati")), 3);
        EXPECT_EQ(again.gamp, "1,090");
        // Taking rows out of the working table is enough to drop the lines, because the save reads
        // them from there.
        run(QStringLiteral("DELETE FROM pg_temp.tmp_tmppardakhati WHERE noesanad <> 'حواله'"));
        again.babat = QStringLiteral("اجاره دوم");
        again.BitBtn2Click();
        ASSERT_FALSE(again.Error);
        EXPECT_EQ(count(QStringLiteral("SELECT code FROM hav_p")), transfer);
        EXPECT_EQ(rows(QStringLiteral("va IN ('u', 'v', 'x')")),
                  (QStringList{QStringLiteral("u d 5 %1 0 400 0").arg(n), QStringLiteral("u m 40 %1 400 0 0").arg(n)}));
        // The received cheque is back at 'm' with no karg, as it was before it was passed on. The
        // text after the dash is empty because karg is null again.
        EXPECT_EQ(text(QStringLiteral("SELECT pas || '-' || COALESCE(karg::text, '') FROM chek WHERE num_ch = 71")), "m-");
        // Here the code is 500. The leaf survives with pas and noa both back at 'a' and no amount,
        // which joins to "aa".
        if (keep)
            EXPECT_EQ(text(QStringLiteral("SELECT pas || noa || COALESCE(mab::text, '') FROM chek_p WHERE code = %1").arg(cheque)), "aa");
        else
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chek_p WHERE code = %1").arg(cheque)), 0);
    }
}

// Each case must be refused with its exact messages in their exact order, and must leave the
// database as it was.
TEST_F(PaymentVoucherTest, RefusalsWriteNothing)
{
    setSetting(464, QStringLiteral("1"));
    setSetting(466, QStringLiteral("1"));
    setSetting(467, QStringLiteral("1"));
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO par (code, num, cod_name, mab) VALUES (900, 12, 40, 1)"));
    struct Case {
        const char *name;
        Payment p;
        // Spoils a valid entry after fill() has run the exit handlers, so the save's own checks
        // have to catch it. It stays empty where the entry itself is already wrong.
        std::function<void(Tpar_s &)> change;
        QStringList messages;
    } cases[] = {
        {"no payee", {.cash = "100", .source = 1, .from = "41"}, [](Tpar_s &t) { t.cod_n.clear(); }, {"نام دريافت كننده را مشخص نكرده ايد"}},
        {"unknown payee", {.cash = "100", .source = 1, .from = "41"}, [](Tpar_s &t) { t.cod_n = "99"; }, {"شخصي با اين كد وجود ندارد"}},
        {"no description", {.cash = "100", .source = 1, .from = "41"}, [](Tpar_s &t) { t.babat.clear(); }, {"سند پرداخت بابت چه چيزي است"}},
        {"nothing paid", {.source = 1, .from = "41"}, {}, {"چك يا مبلغي ثبت نشده است"}},
        {"no paying person", {.cash = "100", .source = 1}, {}, {"نام پرداخت كننده مشخص نشده است"}},
        {"unknown bank", {.cash = "100", .source = 2}, [](Tpar_s &t) { t.Edit1 = "77"; },
         {"بانكي با اين كد وجود ندارد", "نام بانک مشخص نشده است"}},
        {"a cheque twice",
         {.source = 1, .from = "41",
          .lines = {PaymentLine{.kind = "صادره", .number = "1", .bank = 5, .price = "10"},
                    PaymentLine{.kind = "صادره", .number = "1", .bank = 5, .price = "20"}}},
         {}, {"کاربر گرامي در ليست،شماره چک تکراري وجود دارد"}},
        {"a used second number", {.cash = "100", .source = 1, .from = "41"}, [](Tpar_s &t) { t.Num_edt = "12"; },
         {"کاربر گرامي! شماره وارد شده در سند پرداخت 900 ثبت شده است "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e = std::make_unique<Tpar_s>();
        e->showproc();
        fill(c.p);
        // An empty std::function throws when called, so the cases without a change must skip it.
        if (c.change)
            c.change(*e);
        // Set up only after fill(), so that it collects the messages of the save alone. It gets
        // one answer per expected message: the unknown bank brings two, so its list is {1, 1}.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        e->BitBtn2Click(true);
        EXPECT_TRUE(e->Error);
        QStringList shown;
        for (const QString &m : c.messages)
            shown << MessageAnswers::asShown(m);
        EXPECT_EQ(answers.texts(), shown);
        // The one row is voucher 900, entered by hand before the loop. A refused save must add
        // nothing to it.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va IN ('t', 'u', 'v', 'x')")), 0);
        EXPECT_EQ(e->Label1, Tpar_s::notStoredText());
    }
}

// The box holds 500 and the entry pays 800. The button, F2 and leaving with Esc must all reach the
// same check and refuse.
TEST_F(PaymentVoucherTest, CashBoxCheckOnButtonKeyAndExitQuestion)
{
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "500", .tafcode = kCashTaf2, .va = "f", .n_sanad = 1}));
    const QString shortOfCash = MessageAnswers::asShown(QStringLiteral("موجودي صندوق 500 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"));
    struct Case {
        const char *name;
        std::function<void(Tpar_s &)> save;
        // One answer for each message in turn. Esc first asks whether to save, where 6 means yes,
        // and the 1 then closes the warning about the box.
        QList<int> answers;
        QStringList messages;
    } cases[] = {
        {"button", [](Tpar_s &t) { t.BitBtn2Click(true); }, {1}, {shortOfCash}},
        {"F2", [](Tpar_s &t) { t.FormKeyDown(Qt::Key_F2); }, {1}, {shortOfCash}},
        {"Esc, then yes", [](Tpar_s &t) { t.FormKeyDown(Qt::Key_Escape); }, {6, 1},
         {MessageAnswers::asShown(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟")), shortOfCash}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill({.cash = "800"});
        e->test_save = false;
        MessageAnswers answers(c.answers);
        c.save(*e);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 0);
    }
    // A caller without a sender is not asked; with flag 146 the warning lets the payment through.
    fill({.cash = "800"});
    e->BitBtn2Click();
    EXPECT_FALSE(e->Error);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 1);
    onlyFlags({146});
    fill({.cash = "800"});
    MessageAnswers answers({1});
    e->BitBtn2Click(true);
    EXPECT_FALSE(e->Error);
    // The box now holds 500 less the 800 paid above.
    EXPECT_EQ(answers.texts(),
              QStringList{MessageAnswers::asShown(QStringLiteral("موجودي صندوق -300 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"))});
    // One voucher comes from the call without a sender and one from the save under flag 146. The
    // three refused tries before them left none.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 2);
}

// Lets the last step of a save fail and checks that everything written before it is undone, the
// logged event included, while the user's entry stays ready for another try.
TEST_F(PaymentVoucherTest, AFailureInTheSaveLeavesNothingAndKeepsTheLines)
{
    fill({.source = 1, .from = "41", .lines = {PaymentLine{.kind = "حواله", .number = "T1", .bank = 5, .price = "400", .noa = "d"}}});
    // This hook runs inside the save, and its false makes the save fail. The text it puts in error
    // is shown after the save's own message.
    e->callerUpdates = [](QSqlDatabase &, int, QString *error) {
        *error = QStringLiteral("نمونه");
        return false;
    };
    MessageAnswers answers({1});
    e->BitBtn2Click();
    EXPECT_TRUE(e->Error);
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("خطا در ثبت سند پرداخت. نمونه"))});
    // Counts cannot be negative, so a sum of zero proves that each of the four is zero.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")) + count(QStringLiteral("SELECT count(*) FROM hav_p"))
                  + count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'u'")) + events(8),
              0);
    // The line must not keep the code it got during the failed save, since the transfer row with
    // that code was rolled back.
    EXPECT_EQ(text(QStringLiteral("SELECT codesanad FROM pg_temp.tmp_tmppardakhati")), Tpar_s::notStoredText());
    EXPECT_EQ(e->Label1, Tpar_s::notStoredText());
    // A read-only year: nothing, silently.
    e->callerUpdates = {};
    // The failing hook is cleared first, so an empty par now comes from the read-only year alone.
    // The switch is set back straight after the save because the session is shared with other
    // tests.
    session().FiscalYearReadOnly = true;
    e->BitBtn2Click(true);
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 0);
}

// The voucher belongs to another user, so the flag closes it to this one, while number 31 does not
// exist and gets a different message. Without the flag the same voucher opens.
TEST_F(PaymentVoucherTest, OnlyTheCreatorOpensUnderFlag1339)
{
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO par (code, date1, cod_name, babat, mab, usercode) VALUES (30, '1403/04/01', 40, 'x', 5, %1)")
            .arg(CurrentUserCode + 1));
    onlyFlags({1339});
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(e->gotopar(30));
    EXPECT_FALSE(e->gotopar(31));
    EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("شما به این سند دسترسی ندارید")),
                                            MessageAnswers::asShown(QStringLiteral("سندي ثبت نشده است"))}));
    onlyFlags({});
    EXPECT_TRUE(e->gotopar(30));
    EXPECT_EQ(e->Label1, "30");
}

// Follows the payee's balance through a payment: 1000 owed before, 600 paid, 1600 owed after.
TEST_F(PaymentVoucherTest, BalanceBeforeAndAfterTheVoucher)
{
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 40, .bed = "1000", .va = "f", .n_sanad = 1}));
    fill({.cash = "600", .source = 1, .from = "41"});
    EXPECT_EQ(e->mah, "بدهكار");
    EXPECT_EQ(e->man, "1,000");
    e->mabExit();
    EXPECT_EQ(e->manh, "بدهكار");
    EXPECT_EQ(e->mand, "1,600");
    EXPECT_EQ(e->BalanceState, 1);
    // A positive amount given to before() stands for credit, money due to the payee. Paying 300
    // out of 500 leaves 200 and the payee still a creditor; paying the full 500 leaves him
    // settled.
    EXPECT_EQ(PaymentBalance::after(Money::fromWhole(300), PaymentBalance::before(Money::fromWhole(500))).kind, "بستانكار");
    EXPECT_EQ(PaymentBalance::after(Money::fromWhole(500), PaymentBalance::before(Money::fromWhole(500))).kind, "بي حساب");
    e->BitBtn2Click();
    ASSERT_FALSE(e->Error);
    Tpar_s again;
    ASSERT_TRUE(again.gotopar(e->voucherNumber()));
    // The ledger already holds the 600 of this voucher, so its own rows must be left out before
    // the amount is added again. Counting them would show 1,600 and 2,200.
    EXPECT_EQ(again.man, "1,000");
    EXPECT_EQ(again.mand, "1,600");
    // An expense payee is settled.
    again.cbdaryaft = 1;
    again.cod_n = QString::number(kExpense);
    again.cod_nExit();
    EXPECT_EQ(again.mah, "بي حساب");
    EXPECT_EQ(again.man, "0");
    EXPECT_EQ(again.n_dar, "کارمزد");
}

// A second connection holds a voucher in an open transaction while the counter is moved back to
// that voucher's number. The next save must still find a free number and not collide with it.
TEST_F(PaymentVoucherTest, TwoConnectionsGetDistinctNumbersAlsoAfterAReseed)
{
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("par_other"));
    ASSERT_TRUE(other.open());
    {
        // The block ends the query's life before the connection is removed at the end, as Qt
        // requires. The search path and the temporary table belong to a single database session,
        // so the second connection needs its own.
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO hesab1, public")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TEMP TABLE tmp_tmppardakhati (id integer, noesanad varchar(100), codesanad varchar(100), "
                                          "date1 varchar(20), codechorhav varchar(100), price numeric(19,4), codebank integer, "
                                          "noa varchar(10), sharhsanad varchar(1000), sharhav varchar(1000), namebank2 varchar(500), "
                                          "lbankname varchar(500), karmozdbank numeric(19,4), saiad_number varchar(50))")));
        // The open transaction keeps the first voucher invisible to the main connection until the
        // COMMIT below. Moving the counter is not bound to a transaction and takes effect at once.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT returncode FROM savesanadpardakht(-1, 41, '1403/04/01', 'x', NULL, NULL, 0, 100, 0, 1, "
                                          "0, 'a', NULL, NULL, NULL, 0, 'n', NULL, 'a', 'b', 1, NULL, NULL, 41, NULL, 0)")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        const int first = q.value(0).toInt();
        // The counter is moved back below the uncommitted voucher, which then commits.
        run(QStringLiteral("SELECT setval(pg_get_serial_sequence('par', 'code'), %1, false)").arg(first));
        ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
        fill({.cash = "100", .source = 1, .from = "41"});
        e->BitBtn2Click();
        ASSERT_FALSE(e->Error);
        // With false as its last argument, setval makes the counter hand out exactly that number
        // next. If the first voucher got 12, the counter offers 12 again, and the save has to move
        // on to 13.
        EXPECT_EQ(e->voucherNumber(), first + 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT code) FROM par")), 2);
    }
    // The order matters to Qt: close the connection, drop the last handle to it, and only then
    // remove it by name.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("par_other"));
}

TEST_F(PaymentVoucherTest, TheViewOpensThePickerOnALetterAndGroupsTheKeypadPlus)
{
    e->cls();
    Tpar_sForm view(*e);
    view.show();
    view.FormShow();
    QString searched;
    // Stands in for the picker window and answers at once, noting the search text it was given. It
    // refers to a local variable and sits in a shared registry, so it is removed as soon as the
    // key has been sent.
    Pickers::registerPicker(PickKind::Person, [&](const PickRequest &r) {
        searched = r.search;
        return PickedRow{.chosen = true, .code = QString::number(kPayer), .name = QStringLiteral("علی رضايي")};
    });
    auto *code = qobject_cast<QLineEdit *>(view.named(QStringLiteral("cod_n")));
    ASSERT_TRUE(code);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_A, Qt::NoModifier);
    Pickers::removePicker(PickKind::Person);
    EXPECT_EQ(searched, "a");
    EXPECT_EQ(e->cod_n, "40");
    EXPECT_EQ(code->text(), "40");
    auto *cash = qobject_cast<QLineEdit *>(view.named(QStringLiteral("mab")));
    cash->setFocus();
    // Setting text from code is not typing and emits no textEdited, so the editor's field is given
    // the same 25 by hand.
    cash->setText(QStringLiteral("25"));
    e->mab = QStringLiteral("25");
    // The keypad modifier is what tells this key from an ordinary plus. It appends three zeros to
    // the amount and groups it, so 25 becomes 25,000 in both the editor and the widget.
    QTest::keyClick(cash, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(e->mab, "25,000");
    EXPECT_EQ(cash->text(), "25,000");
    e->babat = QStringLiteral("اجاره دفتر");
    e->mabExit();
    view.refresh();
    // Checks only that the picture could be written. How the window looks is left to whoever opens
    // the file.
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/payment_voucher.png")));
}

// The window opens with the keys on the date; Enter goes to the payee's kind and its code (not
// to the number's arrows), and Enter after a typed code takes the payee and goes on.
TEST_F(PaymentVoucherTest, TheViewStartsOnTheDateAndEnterTakesATypedPayee)
{
    setFlag(kFlag260PaymentsCanChangeDate);
    e->cls();
    Tpar_sForm view(*e);
    view.show();
    activate(view);
    EXPECT_EQ(focused(), view.named(QStringLiteral("edit_date1")));
    // A date of the test company's year.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    // The date already in the field was selected by the key before this, so the typed one replaces
    // it instead of being added to it.
    type(QStringLiteral("1403/04/10"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view.named(QStringLiteral("cbdaryaft")));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), view.named(QStringLiteral("cod_n")));
    type(QString::number(kPayer));
    press(Qt::Key_Return);
    EXPECT_EQ(e->cod_n, QString::number(kPayer));
    EXPECT_FALSE(e->n_dar.isEmpty());
    // Only leaving the code field is required here; which field comes next is not fixed by this
    // test.
    EXPECT_NE(focused(), view.named(QStringLiteral("cod_n")));
}

TEST_F(PaymentVoucherTest, CurrencyRateIsWrittenOnlyAfterItsQuestion)
{
    // Set before the new editor is built, so that it opens in currency mode with the stored rate
    // of 500000. Two units then make 1,000,000.
    setSetting(308, QStringLiteral("1"));
    e = std::make_unique<Tpar_s>();
    e->cls();
    e->showproc();
    ASSERT_TRUE(e->CheckBox1);
    EXPECT_EQ(e->Arz_CMB, "دلار");
    EXPECT_EQ(e->ArzToRial, "500000");
    e->Dolar_Gey_EDT = QStringLiteral("2");
    e->Dolar_Gey_EDTExit();
    EXPECT_EQ(e->mab, "1,000,000");
    // The order of the cases matters, since "yes" changes the stored rate. "No" leaves 500000 and
    // the amount alone. "Yes" stores 520000, makes the amount 2 x 520000 = 1,040,000 and keeps 1 /
    // 520000 to ten decimals, 0.0000019231.
    struct Case {
        const char *name;
        int answer;
        const char *cash, *stored, *relative;
    } cases[] = {{"no", 2, "1,000,000", "500000", ""}, {"yes", 1, "1,040,000", "520000", "0.0000019231"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e->ArzToRial = QStringLiteral("520000");
        MessageAnswers answers({c.answer});
        e->ArzToRialExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("آيا ميخواهيد مبلغ ارز تغيير کند؟"))});
        EXPECT_EQ(e->mab, c.cash);
        EXPECT_EQ(text(QStringLiteral("SELECT gheymat || '|' || COALESCE(relative_price, '') FROM hesab1.definearz WHERE id = 1")),
                  QString::fromUtf8(c.stored) + QStringLiteral("|") + QString::fromUtf8(c.relative));
    }
}

// Sets the box directly instead of using fill(), which would run the box's exit handler before the
// message could be answered. The refused code is cleared and leaves no box behind, yet err stays
// false.
TEST_F(PaymentVoucherTest, AUserBoundToHisCashBoxHasNoOther)
{
    CurrentUser.DefCofferAccess = true;
    e->cls();
    e->Coffer_edt = QStringLiteral("3");
    MessageAnswers answers({1});
    e->Coffer_edtExit();
    CurrentUser.DefCofferAccess = false;
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کد صندوق وارد شده وجود ندارد"))});
    EXPECT_EQ(e->CofferTaf2, 0);
    EXPECT_FALSE(e->err);
    EXPECT_EQ(e->Coffer_edt, "");
}

// Goes through the list's own button, so it covers the list, the voucher window and the save
// together.
TEST_F(PaymentVoucherTest, TheListOpensANewVoucherAndSavesIt)
{
    Tpard list;
    list.FormShow();
    int shown = 0;
    // Takes the user's place while the voucher window is open. Any other dialog gets 0 and is not
    // counted. The return value follows the save: 1 for accepted, 0 when the editor reports an
    // error.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tpar_sForm *>(&d);
        if (!view)
            return 0;
        ++shown;
        view->FormShow();
        Tpar_s &c = view->controller;
        c.cod_n = QStringLiteral("40");
        c.cod_nExit();
        c.ParTYP_cmb = 1;
        // No exit handler runs for the paying person here, so the save itself has to make do with
        // the code alone.
        c.Edit1 = QStringLiteral("41");
        c.mab = QStringLiteral("100");
        c.babat = QStringLiteral("قسط");
        c.FormKeyDown(Qt::Key_F2);
        return c.Error ? 0 : 1;
    });
    list.BitBtn1Click();
    // The hook refers to local variables of this test, so it must not stay registered after them.
    clearModalHook();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT babat || ' ' || mab::numeric(19,0) FROM par")), "قسط 100");
}

// With the class model the issued cheque is an object held by the editor and stored through a
// receipt. Its amount must reach par and the ledger as the same 500000 that was typed.
TEST_F(PaymentVoucherTest, ClassModelChequesGoIntoTheVouchersReceiptInTheSameUnit)
{
    session().UseNewChequeModel = true;
    // Builds a fresh cheque for the editor's list, which takes ownership of it. Bank, number and
    // amount must match the line entered below, where "12/345" is the series and the number in one
    // text.
    const auto cheque = [] {
        auto c = std::make_unique<TCheckque_Pardakhti>();
        c->idBank = kBank;
        c->seriesNumber = QStringLiteral("12");
        c->checkNumber = QStringLiteral("345");
        c->MabCheck = Money::fromWhole(500000);
        c->issueDate = QStringLiteral("1403/04/10");
        c->dueDate = QStringLiteral("1403/05/01");
        c->StatusInitailCheckque = FTCheckPar_Issued_Initail;
        c->statusCurrentCheckque = FTCheckPar_Issued;
        c->statusCurrentCheckqueString = currentStatusText(FTCheckPar_Issued);
        return c;
    };
    fill({.lines = {PaymentLine{.kind = "چک صادره", .number = "12/345", .bank = kBank, .price = "500000"}}});
    e->Checkque_PardakhtiObjectList.push_back(cheque());
    // A failure after the receipt rolls the receipt back with the voucher.
    e->callerUpdates = [](QSqlDatabase &, int, QString *) { return false; };
    MessageAnswers answers({1});
    e->BitBtn2Click();
    ASSERT_TRUE(e->Error);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti")) + count(QStringLiteral("SELECT count(*) FROM par"))
                  + count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'ش'")),
              0);
    // The lines are kept as they were and saved on the next try.
    ASSERT_EQ(e->Checkque_PardakhtiObjectList.size(), 1u);
    // An id kept from the rolled back receipt would point to a row that does not exist.
    EXPECT_EQ(e->Checkque_PardakhtiObjectList.front()->id, 0);
    e->callerUpdates = {};
    e->BitBtn2Click();
    ASSERT_FALSE(e->Error);
    const int n = saved();
    EXPECT_EQ(text(QStringLiteral("SELECT typeresid || ' ' || description FROM checkque_pardakhti_resid WHERE idsanadforeignkey = %1 "
                                  "AND typeresid = 7").arg(n)),
              QStringLiteral("7 سند پرداخت(%1) بابت اجاره").arg(n));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'ش' AND noa = 'm' AND codkol = 40 AND bed = 500000")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par")), "500000");
    // Reopened, the payee's balance leaves the voucher's own receipt out.
    Tpar_s again;
    ASSERT_TRUE(again.gotopar(n));
    EXPECT_EQ(again.mah, "بي حساب");
}

// Editing a voucher must not count its own earlier cash against it. The box has 500, and paying
// 400 leaves 100, yet raising the payment to 450 is allowed because 100 + 400 covers it.
TEST_F(PaymentVoucherTest, ASavedVouchersOwnCashCountsAsAvailableWhenEdited)
{
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "500", .tafcode = kCashTaf2, .va = "f", .n_sanad = 1}));
    fill({.cash = "400"});
    e->BitBtn2Click(true);
    ASSERT_FALSE(e->Error);
    Tpar_s again;
    ASSERT_TRUE(again.gotopar(e->voucherNumber()));
    // Reopening must restore the box's ledger code by itself, since no exit handler is called here
    // before the save checks the box.
    EXPECT_EQ(again.CofferTaf2, kCashTaf2);
    again.mab = QStringLiteral("450");
    again.BitBtn2Click(true);
    EXPECT_FALSE(again.Error);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par")), "450");
    // More than the box held before the voucher is refused.
    again.mab = QStringLiteral("600");
    MessageAnswers answers({1});
    // After the second save the box holds 50, and with the voucher's own 450 there is 500 to
    // spend, so 600 is refused. The message names the 50 left in the box, not the 500.
    again.BitBtn2Click(true);
    EXPECT_TRUE(again.Error);
    EXPECT_EQ(answers.texts(),
              QStringList{MessageAnswers::asShown(QStringLiteral("موجودي صندوق 50 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"))});
}
