// The fast invoice's payment panel by card: this computer's terminal offers the choice, the card
// amount is refused above the remainder, a payment enters the settlement rows as a transfer
// numbered with the trace and leaves the rest on the panel, and the invoice is saved once nothing
// remains. The terminal is a loopback peer of the fast invoice's local card service.
#include "FastFixture.h"
#include "core/ui/WaitingForms.h"
#include "sales/fast/Tfactor_fastForm.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "core/db/SqlRun.h"
#include "platform/NetInfo.h"
#include "support/PeerHarness.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/cardpos/NetworkKinds.h"
#include "treasury/settlement/par.h"

using namespace kdtest;

namespace test_fast_card_payment {

// Shared ground for the payment panel tests. A test adds the terminals it needs, opens the panel
// with owed() and picks the card with chooseCard(). Tests that talk to a terminal also start a
// loopback peer and point fastMellatPort at it.
class FastCardPayment : public FastTest {
protected:
    void SetUp() override
    {
        FastTest::SetUp();
        // A fatal failure in the base SetUp ends that function but not this one, so it has to be
        // checked before going on.
        if (HasFatalFailure())
            return;
        // With setting 597 on, BitBtn2Click opens the payment panel; with it off, the invoice is
        // saved straight away, as the test of the cash buyer uses it.
        setSetting(597, "1");
        CardDrivers::registerDefaults();
        // A day of the open fiscal year, once the program has started: the card payment's row
        // is dated today.
        clock_.emplace(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The port is static and would otherwise still point at a closed loopback peer in the next
        // test.
        CardDrivers::fastMellatPort = 1024;
        FastTest::TearDown();
        // The clock goes last, so the base class is still torn down under the fixed time.
        clock_.reset();
    }
    // A terminal of this computer paying into bank 1; its mid.
    int terminal(int gate, bool active = true, const QString &computer = NetInfo::localComputerName(), int port = 3) const
    {
        QSqlDatabase db = mainConnection();
        // RETURNING mid makes the insert yield one value, so the new row's key is read without a
        // second query. The bound values follow the question marks: port, computer, bank, active,
        // gate.
        return SqlRun::scalar(db,
                              QStringLiteral("INSERT INTO postb (namecpos, teminalno, portno, namesystem, idbank, act, timeout, gate, speed) "
                                             "VALUES ('POS', '7', ?, ?, ?, ?, 60, ?, 9600) RETURNING mid"),
                              {port, computer, kBank, active ? 1 : 0, gate})
            .toInt();
    }
    // An invoice of 3,000 owed by the buyer, its payment panel shown.
    Tfactor_fast &owed()
    {
        Tfactor_fast &f = withBuyer();
        // 2 pieces at 1,500 make the 3,000 that the tests below count with.
        quickLine(f, 1, QStringLiteral("2"), QStringLiteral("1500"));
        f.man_man();
        f.BitBtn2Click();
        EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
        return f;
    }
    void chooseCard(Tfactor_fast &f, int mid)
    {
        // Setting the members does not untick the other choices as clicking a radio button would,
        // so this is done by hand before the click handler runs.
        f.rbsandog = false, f.rbpeyk = false, f.cart_ch = true;
        f.cart_chClick();
        f.cart_edt = QString::number(mid);
        // The exit handler is what looks the terminal up; assigning cart_edt alone would leave the
        // code unchecked.
        f.cart_edtExit();
    }
    // Optional because it is created after the base SetUp and dropped after the base TearDown.
    // Peers hold on to it, and being locals of the tests they are gone by then.
    std::optional<PeerClock> clock_;
};

// The local service answers each request with the next trace.
PeerMachine service(QList<QByteArray> *requests)
{
    // The counter lives in the lambda, so traces run 901, 902 and so on for one peer. The list is
    // held by pointer and has to outlive the peer, which is why the tests declare it first.
    return [requests, n = 0](PeerLink &link) mutable {
        // A request is complete once it ends in " }". take() is evaluated after that check, so a
        // request that has arrived in part is left alone until the rest comes in.
        if (link.received().endsWith(" }") && link.take().size() > 0) {
            requests->append(link.received());
            link.send("{\"TraceNumber\": \"90" + QByteArray::number(++n) + "\", \"ReasonCode\": \"0\", \"ReturnCode\": 100, \"E\": \"\"}");
        }
    };
}

// The choice depends on a terminal being registered for this computer and active; the panel is
// opened once without and once with such a row.
TEST_F(FastCardPayment, TheComputersTerminalOffersTheChoice)
{
    {
        Tfactor_fast &f = owed();
        EXPECT_FALSE(f.enabled(QStringLiteral("cart_ch")));
        EXPECT_FALSE(f.shown(QStringLiteral("cart_edt")));
    }
    // Two rows that must be passed over come first: an inactive terminal and one of another
    // computer. Of the two that fit, the earlier one, on port 5, has to win over port 6.
    terminal(4, false);
    terminal(4, true, QStringLiteral("another-desk"));
    const int first = terminal(4, true, NetInfo::localComputerName(), 5);
    terminal(4, true, NetInfo::localComputerName(), 6);
    // The panel is opened afresh because the terminals were added after the first one had been
    // shown.
    Tfactor_fast &f = owed();
    EXPECT_TRUE(f.enabled(QStringLiteral("cart_ch")));
    EXPECT_EQ(f.port, 5);
    EXPECT_EQ(f.bankid, kBank);
    chooseCard(f, first);
    for (const char *c : {"cart_edt", "cart_btn", "cart_lbl", "mab_kart_khan_lbl", "edt_mab_kart_khan"})
        EXPECT_TRUE(f.shown(QString::fromLatin1(c))) << c;
    // The remainder is the card amount, each time the choice is made; without flag 1351 it is read only.
    EXPECT_EQ(f.edt_mab_kart_khan, QStringLiteral("3,000"));
    EXPECT_TRUE(f.readOnly(QStringLiteral("edt_mab_kart_khan")));
    EXPECT_EQ(f.cart_lbl, QStringLiteral("ملت"));
    // An unknown terminal is refused where it is typed; 0 empties the box without a word.
    {
        MessageAnswers answers({1});
        f.cart_edt = QStringLiteral("999");
        f.cart_edtExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{CardTexts::unknownTerminal()}));
        EXPECT_EQ(f.cart_edt, QString());
        EXPECT_EQ(f.focused, QStringLiteral("cart_edt"));
    }
    // No answer is prepared here: 0 counts as no terminal and must not raise the message that 999
    // does.
    f.cart_edt = QStringLiteral("0");
    f.cart_edtExit();
    EXPECT_EQ(f.cart_edt, QString());
}

// Each refusal has to come before the terminal is contacted. The peer would accept a payment, so a
// check made too late would show up in the requests list.
TEST_F(FastCardPayment, RefusalsBeforeAnyContact)
{
    QList<QByteArray> requests;
    LoopbackPeer peer(*clock_, service(&requests));
    CardDrivers::fastMellatPort = peer.port();
    const int mid = terminal(4);
    Tfactor_fast &f = owed();
    chooseCard(f, mid);
    struct Case {
        // The terminal's key is known only at run time, so "T" in code stands for it. The amount
        // 3,001 is one above the remainder of 3,000, the smallest excess.
        const char *name, *code, *amount, *told;
    } cases[] = {
        {"no terminal", "", "1000", "کاربر گرامي لطفا کد کارت خوان را وارد نماييد"},
        {"above the remainder", "T", "3,001", "مبلغ ارسال به کارت خوان بیشتر از مانده فاکتور می باشد"},
    };
    // The same form serves both cases: a refusal leaves the panel open and adds no settlement row,
    // so the next case starts from the same state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.cart_edt = QString::fromLatin1(c.code) == QLatin1String("T") ? QString::number(mid) : QString::fromLatin1(c.code);
        f.edt_mab_kart_khan = QString::fromLatin1(c.amount);
        MessageAnswers answers({1});
        f.sabtClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.told)}));
        EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
        EXPECT_TRUE(f.settlement()->edit_p.isEmpty());
        EXPECT_FALSE(f.isStored());
    }
    // A day outside the open fiscal year: its row would be refused, so the terminal is not asked
    // to take money that could not be recorded.
    session().FiscalStartDate = QStringLiteral("1403/01/01");
    session().FiscalEndDate = QStringLiteral("1403/12/30");
    // 1 May 2030 lies well after the end of the Jalali year 1403, which closes in March 2025.
    clock_->set(QDateTime(QDate(2030, 5, 1), QTime(10, 0)));
    // Terminal and amount are valid this time, so the date is the one thing left to refuse.
    f.cart_edt = QString::number(mid);
    f.edt_mab_kart_khan = QStringLiteral("1000");
    {
        MessageAnswers answers({1});
        f.sabtClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("تاريخ در فروشگاه معتبر نمي باشد.")}));
    }
    EXPECT_TRUE(f.settlement()->edit_p.isEmpty());
    // Checked at the end, so it covers the three refusals together.
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(FastCardPayment, HalfByCardLeavesTheOtherHalfThenTheRestSaves)
{
    QList<QByteArray> requests;
    LoopbackPeer peer(*clock_, service(&requests));
    CardDrivers::fastMellatPort = peer.port();
    // Flag 1351 is the one that makes the card amount editable; without it the amount is read only
    // and half could not be typed.
    setFlags({17, 19, 392, 1351});
    const int mid = terminal(4);
    Tfactor_fast &f = owed();
    chooseCard(f, mid);
    EXPECT_FALSE(f.readOnly(QStringLiteral("edt_mab_kart_khan")));
    f.edt_mab_kart_khan = QStringLiteral("1,500");
    f.sabtClick();
    ASSERT_EQ(requests.size(), 1);
    // The amount goes out without its separator: "1,500" on the panel, "1500" in the request.
    EXPECT_EQ(requests[0], MellatJson::request(MellatJson::Variant::Fast, QStringLiteral("1500")));
    // Fatal on purpose: the row is read by position next and must exist.
    ASSERT_EQ(f.settlement()->edit_p.size(), 1);
    const QStringList row = f.settlement()->edit_p.at(0);
    // In a settlement row, position 1 holds the transfer number, here the first trace; position 5
    // holds the amount and position 8 the bank.
    EXPECT_EQ(row.value(1), QStringLiteral("901"));
    EXPECT_EQ(row.value(5), QStringLiteral("1,500"));
    EXPECT_EQ(row.value(8), QString::number(kBank));
    EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
    // The panel offers the rest by itself, 3,000 − 1,500, so the second payment below needs no
    // typing.
    EXPECT_EQ(f.edt_mab_kart_khan, QStringLiteral("1,500"));
    EXPECT_FALSE(f.isStored());
    // The rest by card: nothing remains and the invoice is saved with both transfers.
    {
        // Answer 2 is a "no" that keeps the saved invoice on the form, so numfactorold can be read
        // afterwards.
        MessageAnswers keep({2});
        f.sabtClick();
    }
    EXPECT_EQ(requests.size(), 2);
    EXPECT_FALSE(f.shown(QStringLiteral("pnlpar")));
    EXPECT_FALSE(f.Error);
    const int n = f.numfactorold.toInt();
    ASSERT_GT(n, 0);
    // Two rows of 1,500 under different traces show that the second payment was added to the first
    // and did not replace it.
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND cod_b = %2 AND num IN ('901', '902') AND mab = 1500").arg(n).arg(kBank)), 2);
}

// No peer is started, because a terminal with gate 6 is not contacted: the full 3,000 is recorded
// as a transfer at once. COALESCE accepts the missing number stored as null or as an empty text.
TEST_F(FastCardPayment, AKindWithoutAnExchangeRecordsAnEmptyNumber)
{
    const int mid = terminal(6);
    Tfactor_fast &f = owed();
    chooseCard(f, mid);
    {
        MessageAnswers keep({2});
        f.sabtClick();
    }
    EXPECT_FALSE(f.Error);
    const int n = f.numfactorold.toInt();
    ASSERT_GT(n, 0);
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND COALESCE(num, '') = '' AND mab = 3000").arg(n)), 1);
}

TEST_F(FastCardPayment, AStoppedPaymentLeavesThePanelAndTheRows)
{
    PeerClock &clock = *clock_;
    // This peer answers with an empty trace and return code 114 instead of the 100 of service(),
    // which the form has to report as a cancelled payment.
    LoopbackPeer peer(clock, [](PeerLink &link) {
        if (link.received().endsWith(" }") && link.take().size() > 0)
            link.send("{\"TraceNumber\": \"\", \"ReturnCode\": 114, \"E\": \"\"}");
    });
    CardDrivers::fastMellatPort = peer.port();
    const int mid = terminal(4);
    Tfactor_fast &f = owed();
    chooseCard(f, mid);
    MessageAnswers answers({1});
    f.sabtClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{CardTexts::cancelled1()}));
    EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
    // No row may remain, or the invoice would count 3,000 as paid that the terminal did not
    // confirm.
    EXPECT_TRUE(f.settlement()->edit_p.isEmpty());
    EXPECT_FALSE(f.isStored());
}

// Drives the real window with key presses, from opening the panel to the save, where the other
// tests call the handlers directly.
TEST_F(FastCardPayment, ThePanelByKeys)
{
    QList<QByteArray> requests;
    LoopbackPeer peer(*clock_, service(&requests));
    CardDrivers::fastMellatPort = peer.port();
    const int mid = terminal(4);
    Tfactor_fast &f = fast();
    Tfactor_fastForm view(f);
    view.show();
    activate(view);
    // The buyer and the line as a driver gives them, once the window has shown its empty invoice.
    f.edit_date = QString::fromLatin1(kFastDate);
    f.cod_n = QString::number(kBuyer);
    f.cod_nExit();
    quickLine(f, 1, QStringLiteral("2"), QStringLiteral("1500"));
    f.man_man();
    // The invoice was changed behind the window's back, so the window has to be told to show it
    // before keys are sent.
    view.refresh();
    QApplication::processEvents();
    QTest::keyClick(&view, Qt::Key_F2);
    QApplication::processEvents();
    auto *panel = view.findChild<QWidget *>(QStringLiteral("pnlpar"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // The quick card payment is there with its hint; the bank choice needs setting 553.
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("bank_ch"))->isVisible());
    auto *quick = view.findChild<QWidget *>(QStringLiteral("BitBtn17"));
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->isEnabled());
    EXPECT_EQ(quick->toolTip(), QStringLiteral("پا کارتخوان F10  تنظيمات چاپ"));
    auto *card = view.findChild<QRadioButton *>(QStringLiteral("cart_ch"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isEnabled());
    auto *code = view.findChild<QLineEdit *>(QStringLiteral("cart_edt"));
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->isVisible());
    // Space ticks a focused radio button, so the choice goes through the widget's own signal.
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(code->isVisible());
    EXPECT_EQ(view.findChild<QLineEdit *>(QStringLiteral("edt_mab_kart_khan"))->text(), QStringLiteral("3,000"));
    code->setFocus();
    QTest::keyClicks(code, QString::number(mid));
    // Tab moves the focus away, which is what makes the form check the typed terminal.
    QTest::keyClick(code, Qt::Key_Tab);
    QApplication::processEvents();
    // Keeps a picture of the panel for viewing; no check depends on it.
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/fast_invoice_card_panel.png"));
    {
        MessageAnswers keep({2});
        // F2 goes to whichever widget has the focus after Tab, so the key must work from inside
        // the panel as well as from the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QApplication::processEvents();
    }
    EXPECT_EQ(requests.size(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(f.isStored());
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND num = '901' AND mab = 3000").arg(f.numfactorold.toInt())), 1);
}

// With setting 553 the panel opens with the bank already chosen instead of the cash box, and the
// remainder becomes one transfer to that bank.
TEST_F(FastCardPayment, TheBankChoiceTransfersTheRemainder)
{
    setSetting(553, "1");
    Tfactor_fast &f = owed();
    EXPECT_TRUE(f.bank_ch);
    EXPECT_FALSE(f.rbsandog);
    EXPECT_EQ(f.bank_edt, QStringLiteral("1"));
    EXPECT_TRUE(f.bank_lbl.startsWith(QStringLiteral("ملت"))) << f.bank_lbl.toStdString();
    EXPECT_TRUE(f.shown(QStringLiteral("bank_edt")));
    EXPECT_FALSE(f.shown(QStringLiteral("cart_edt")));
    EXPECT_EQ(f.focused, QStringLiteral("bank_ch"));
    {
        MessageAnswers answers({1});
        f.bank_edt = QStringLiteral("77");
        f.bank_edtExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("بانكي با اين كد وجود ندارد")}));
        EXPECT_EQ(f.bank_edt, QString());
    }
    // The refusal emptied the box, so the bank is typed again before saving.
    f.bank_edt = QStringLiteral("1");
    f.bank_edtExit();
    {
        MessageAnswers keep({2});
        f.sabtClick();
    }
    EXPECT_FALSE(f.Error);
    const int n = f.numfactorold.toInt();
    ASSERT_GT(n, 0);
    EXPECT_FALSE(f.shown(QStringLiteral("pnlpar")));
    // No trace exists for a bank transfer, so its number is the invoice's own: arg(n) fills both
    // places marked %1. The text after << is printed if the count is wrong.
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND cod_b = %2 AND num = '%1' AND mab = 3000").arg(n).arg(kBank)), 1)
        << value("SELECT string_agg(concat_ws('|', noa, n_sanad, cod_b, num, mab), ';') FROM hav_d").toString().toStdString() << " "
        << f.settlement()->edit_p.size();
}


TEST_F(FastCardPayment, CashChoicesOfThePanel)
{
    // The invoice asks 3,000 of a buyer with no earlier balance: the cash received as each choice
    // and right settle it, stored as the cash line of the invoice.
    struct Case {
        const char *name;
        // onAccount is the choice on the panel, canLeaveOnAccount the right given by flag 1246,
        // and netRule is setting 534.
        bool onAccount, canLeaveOnAccount, netRule;
        const char *typed, *cash;
    } cases[] = {
        {"cash box, nothing typed: what the invoice asks", false, true, false, "0", "3000"},
        {"cash box, an amount typed, kept", false, true, false, "1,000", "1000"},
        {"cash box, setting 534: the net of a debtor", false, true, true, "1,000", "3000"},
        {"no right to leave it on account: the net", false, false, false, "1,000", "3000"},
        {"on the buyer's account: no cash", true, true, false, "1,000", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flag and setting are written in each pass, before the panel opens, so nothing carries
        // over from the case before.
        setFlag(1246, c.canLeaveOnAccount);
        setSetting(534, c.netRule ? "1" : "0");
        Tfactor_fast &f = owed();
        EXPECT_TRUE(f.shown(QStringLiteral("rbmoshtari")));
        f.rbmoshtari = c.onAccount;
        f.rbmoshtariClick();
        // The click handler has to keep the two choices opposite: cash box off when the buyer's
        // account is on, and the reverse.
        EXPECT_EQ(f.rbsandog, !c.onAccount);
        f.dar_n = QString::fromLatin1(c.typed);
        {
            MessageAnswers keep({2});
            f.sabtClick();
        }
        const int n = f.numfactorold.toInt();
        ASSERT_GT(n, 0);
        // The cash lines of the invoice are joined into one text, so a line posted twice would
        // read "3000,3000" and fail. Without a cash line COALESCE gives the empty text that the
        // on-account case expects.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(string_agg(bed::bigint::text, ','), '') FROM kol "
                                       "WHERE va = 'f' AND n_sanad = %1 AND noa = 's' AND codkol = -1").arg(n))
                      .toString(),
                  QString::fromLatin1(c.cash));
    }
}

TEST_F(FastCardPayment, ANewInvoiceAfterTheSaveKeepsTheCashBuyer)
{
    // Overrides the 1 from SetUp, so BitBtn2Click saves without opening the panel.
    setSetting(597, "0");
    person(1, QStringLiteral("نقدي"));
    Tfactor_fast &f = withBuyer(1);
    quickLine(f, 1, QStringLiteral("1"));
    f.man_man();
    {
        // Answer 1 accepts the new invoice, which is what replaces the saved one on the form.
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("آيا فاكتور جديد باز شود ؟")}));
    }
    // The saved one is stored; the form holds a new empty invoice for the same cash buyer.
    EXPECT_EQ(count("fact WHERE codename = 1"), 1);
    // This is about the new invoice, not the one just saved.
    EXPECT_FALSE(f.isStored());
    EXPECT_FALSE(f.va1);
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_EQ(f.cod_n, "1");
}

TEST_F(FastCardPayment, QuickCardPaymentOfTheRemainder)
{
    QList<QByteArray> requests;
    LoopbackPeer peer(*clock_, service(&requests));
    CardDrivers::fastMellatPort = peer.port();
    const int mid = terminal(4);
    // Setting 10 names the default terminal by its mid, so the quick payment needs no code typed
    // on the panel.
    setSetting(10, QString::number(mid));
    setSetting(535, "1");
    setSetting(547, "1");
    setSetting(548, "1");
    setSetting(549, "0");
    QList<std::pair<int, int>> printed;
    // printFast is a static hook. It records layout and printer here instead of printing.
    Tfactor_fast::printFast = [&](Tfactor_fast &, int layout, int printer) { printed.append({layout, printer}); };
    Tfactor_fast &f = owed();
    f.BitBtn17Click();
    // Cleared before the checks: the hook refers to the local list, and an ASSERT that fails would
    // leave the test with the hook still set.
    Tfactor_fast::printFast = nullptr;
    EXPECT_EQ(requests.size(), 1);
    ASSERT_TRUE(f.isStored());
    EXPECT_EQ(count(QStringLiteral("hav_d WHERE noa = 'f' AND n_sanad = %1 AND num = '901' AND mab = 3000").arg(f.numfactorold.toInt())), 1);
    // Layouts 1 and 3 on the printers their settings name, and 5 for the F10 buttons.
    EXPECT_EQ(printed, (QList<std::pair<int, int>>{{1, 1}, {3, 1}, {5, 2}}));
    EXPECT_TRUE(f.test_save);

    // Without a default terminal nothing is sent, and the invoice is still saved.
    setSetting(10, "0");
    setSetting(547, "0");
    Tfactor_fast &g = owed();
    g.CardPayAndFinish(false);
    // Still the one request from the first half, so this payment did not reach the terminal.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(g.isStored());
    EXPECT_TRUE(g.settlement()->edit_p.isEmpty());
}

}
