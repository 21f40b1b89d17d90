// The receipt voucher's card panel: a terminal picked by its code, the amount sent to it, the
// trace entered as a card-reader line (the terminal has an account) or a transfer line (it has
// none). Unseen through drivers that record what they were given, one payment over a loopback
// terminal, and the window offscreen by keys.
#include "../received/ReceivedChequeFixture.h"

#include "support/MessageAnswers.h"
#include "support/PeerHarness.h"

#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"
#include "treasury/settlement/CardPayment.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_receipt_card_panel {

// What the recording driver was given in its latest call. The values are overwritten by each call,
// while `calls` keeps counting through the whole test.
struct Seen {
    CardTerminalSettings terminal;
    QString amount, reference;
    int calls = 0;
};

class CardPanelTest : public ReceivedChequeTest {
protected:
    // The base fixture goes first, as the session is changed only after it. The default drivers
    // are registered so that each test starts from the real ones and replaces only the kind it
    // needs.
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        CardDrivers::registerDefaults();
    }
    void TearDown() override
    {
        // A recording driver holds a pointer to this fixture, so it has to be replaced before the
        // fixture goes. The window refers to the editor and is therefore closed before the list,
        // and the session flag is put back before the base cleans up.
        CardDrivers::registerDefaults();
        view.reset();
        list.reset();
        session().UseNewChequeModel = true;
        ReceivedChequeTest::TearDown();
    }
    // A terminal paying into bank 5; its mid.
    int terminal(int gate, int timeout = 60, bool active = true, int port_network = 0) const
    {
        QSqlDatabase db = mainConnection();
        // `gate` is the terminal's kind: it comes back as TypeBank and decides which driver is
        // called. `port_network` matters only to tests that reach a terminal over the network,
        // with the address fixed to this machine.
        return SqlRun::scalar(db,
                              QStringLiteral("INSERT INTO postb (namecpos, teminalno, portno, namesystem, idbank, act, version, timeout, gate, "
                                             "speed, ip, port_network) VALUES ('POS', '7', 3, 'desk1', ?, ?, 'v1', ?, ?, 9600, '127.0.0.1', ?) "
                                             "RETURNING mid"),
                              {kBank, active ? 1 : 0, timeout, gate, port_network})
            .toInt();
    }
    void accountFor(int mid) const
    {
        // The row is tied to the terminal by codekartkhan. Its id is the mid plus 10, so a test
        // can tell from the stored number whether the account or the terminal was written.
        run(QStringLiteral("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (%1, %1, 'ملت', 'پاسداران', %2)").arg(mid + 10).arg(mid));
    }
    // The kind's driver replaced by one that records its call and answers `trace` (none: stopped).
    void recording(int kind, std::optional<QString> trace = QStringLiteral("654321"))
    {
        // Adding a driver for a kind replaces the one already there, so a test can call this again
        // to change the answer. The trace is captured by value, because the argument is gone by
        // the time the driver runs.
        CardDrivers::add(kind, [this, trace](CardPaymentCall &call) {
            seen.terminal = call.terminal;
            seen.amount = call.amountText();
            seen.reference = call.reference;
            ++seen.calls;
            return trace ? CardPaymentResult::traced(*trace) : CardPaymentResult::stop();
        });
    }
    Tdar_s &editor()
    {
        // Creating the list comes first because the editor is reached through dar_s. The voucher
        // date is set after cls and is a fixed day, from which the days in a transfer line are
        // counted.
        list = std::make_unique<Tdar>();
        Tdar_s &e = *dar_s;
        e.FormShow();
        e.cls();
        e.edit_date1 = "1403/02/01";
        return e;
    }
    static void pay(Tdar_s &e, int mid, const QString &amount)
    {
        // The steps follow the user's order: open the panel, enter the code, leave the field so
        // that the terminal is loaded, enter the amount, let it be grouped, then save. Opening
        // comes first because it resets the code and the amount.
        e.NFromDeviceKartKhanClick();
        e.edt_cardKhan = QString::number(mid);
        e.edt_cardKhanExit();
        e.edt_mab_kart_khan = amount;
        e.edt_mab_kart_khanChange();
        e.btn_SavePanelCardKhanClick();
    }
    static QString row(const Tdar_s &e, int r, const QList<int> &cells)
    {
        QStringList out;
        // The grid is addressed by column first, then row, and its lines start at row 1.
        for (int c : cells)
            out << e.edit_p.cell(c, r);
        return out.join(QLatin1Char('|'));
    }
    Seen seen;
    std::unique_ptr<Tdar> list;
    std::unique_ptr<Tdar_sForm> view;
};


TEST_F(CardPanelTest, OpeningAndLoadingTheTerminal)
{
    // Both oddities at once: a time-out above the limit and a terminal marked inactive.
    const int slow = terminal(5, 90, false);
    Tdar_s &e = editor();
    e.NFromDeviceKartKhanClick();
    EXPECT_TRUE(e.shown("pnl_card_khan"));
    EXPECT_EQ(e.edt_cardKhan, QString());
    EXPECT_EQ(e.edt_mab_kart_khan, "0");
    // The rest of the voucher is locked while the panel is open, so the grid can't change under a
    // running payment.
    for (const char *p : {"Panel4", "edit_p", "Panel2", "Panel10"})
        EXPECT_FALSE(e.enabled(p)) << p;
    EXPECT_EQ(e.focused, "edt_cardKhan");
    // A stored time-out of 90 is used as 60; an inactive terminal is used all the same.
    e.edt_cardKhan = QString::number(slow);
    EXPECT_TRUE(e.edt_cardKhanExit());
    EXPECT_EQ(e.cardTerminal.TimeOutPos, 60);
    EXPECT_EQ(e.cardTerminal.TypeBank, 5);
    EXPECT_EQ(e.cardTerminal.bankPos, kBank);
    EXPECT_EQ(e.cart_lbl, "ملت");
    EXPECT_TRUE(e.cart_shobe_lbl.startsWith("ملت ، "));
    EXPECT_EQ(e.focused, "edt_mab_kart_khan");
    e.edt_mab_kart_khan = "150000";
    e.edt_mab_kart_khanChange();
    EXPECT_EQ(e.edt_mab_kart_khan, "150,000");
    EXPECT_FALSE(e.edt_mab_kart_khanMouseMove().isEmpty());
    // Registered only now, after the terminal was loaded, which works because the driver is looked
    // up when the payment is saved.
    recording(5);
    e.btn_SavePanelCardKhanClick();
    EXPECT_EQ(seen.terminal.TimeOutPos, 60);
    // The field shows 150,000, but the driver gets the digits without the comma.
    EXPECT_EQ(seen.amount, "150000");
}

TEST_F(CardPanelTest, RefusalsLeaveThePanelOpenAndRecordNothing)
{
    const int mid = terminal(7);
    recording(7);
    // `told` lists the messages in order. An unknown code gives two: first that the terminal was
    // not found, then that there is no terminal code.
    struct Case {
        const char *name;
        QString code, amount;
        QStringList told;
        const char *focus;
    } cases[] = {
        {"no code", "", "1000", {CardTexts::noTerminalCode()}, "edt_cardKhan"},
        {"code 0", "0", "1000", {CardTexts::noTerminalCode()}, "edt_cardKhan"},
        {"unknown code", "999", "1000", {CardTexts::unknownTerminal(), CardTexts::noTerminalCode()}, "edt_cardKhan"},
        {"no amount", QString::number(mid), "", {CardTexts::noAmount()}, "edt_mab_kart_khan"},
        {"amount 0", QString::number(mid), "0", {CardTexts::noAmount()}, "edt_mab_kart_khan"},
        {"amount below 0", QString::number(mid), "-5", {CardTexts::noAmount()}, "edt_mab_kart_khan"},
        {"amount with a fraction", QString::number(mid), "100.5", {CardTexts::badAmount()}, "edt_mab_kart_khan"},
    };
    Tdar_s &e = editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e.NFromDeviceKartKhanClick();
        // The exit and change handlers are not called here, so saving has to load the terminal and
        // check the raw amount by itself.
        e.edt_cardKhan = c.code;
        e.edt_mab_kart_khan = c.amount;
        // One prepared answer for each expected message; the texts are then compared as a whole
        // list, so a missing or extra message fails the row.
        MessageAnswers answers(QList<int>(c.told.size(), 1));
        e.btn_SavePanelCardKhanClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.told));
        EXPECT_TRUE(e.shown("pnl_card_khan"));
        EXPECT_EQ(e.edit_p.cell(0, 1), QString());
        if (QString::fromLatin1(c.name) != QLatin1String("amount with a fraction")) {
            EXPECT_EQ(e.focused, c.focus);
        }
    }
    // The refusals all come before the driver is called, so nothing was sent to a terminal.
    EXPECT_EQ(seen.calls, 0);
    // A stopped payment records nothing and keeps the panel.
    recording(7, std::nullopt);
    pay(e, mid, "1000");
    // Here the driver was called and answered with a stop, which leaves the same state behind as a
    // refusal: an open panel and no line.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(e.shown("pnl_card_khan"));
    EXPECT_EQ(e.edit_p.cell(0, 1), QString());
}

TEST_F(CardPanelTest, WithAnAccountACardLineWithFeeAndThePanelStays)
{
    const int mid = terminal(7);
    accountFor(mid);
    // The blanks and the line end around the trace must be gone by the time it reaches the grid.
    recording(7, QStringLiteral(" 445566\r\n"));
    Tdar_s &e = editor();
    pay(e, mid, "150000");
    // The expected fee comes from the same function the program offers for it, so this test checks
    // that the fee reaches column 24, not how it is worked out.
    const TRecordSabt expected = CardFees::terminalPayment(mainConnection(), "445566", mid, Money::fromWhole(150000));
    // Column 10 holds the account's id, mid + 10, not the terminal's. The amount in column 5 is
    // grouped here, while a transfer line holds it without commas.
    EXPECT_EQ(row(e, 1, {0, 1, 2, 3, 4, 5, 6, 10, 25}),
              solar::today() + "|445566|" + Tdar_s::cardMark() + "|ملت|پاسداران|150,000|ثبت نشده|" + QString::number(mid + 10) + "|ثبت از کارت خوان");
    EXPECT_EQ(e.edit_p.cell(24, 1), ReceiptBalance::grouped(expected.karmozd.toString()));
    EXPECT_TRUE(e.shown("pnl_card_khan"));
    EXPECT_EQ(e.gamp, "150,000");
    // A second payment, then the panel closed: both lines stay.
    pay(e, mid, "1000");
    e.btn_hidePanelCardKhanClick();
    EXPECT_FALSE(e.shown("pnl_card_khan"));
    EXPECT_TRUE(e.enabled("edit_p"));
    EXPECT_EQ(e.edit_p.cell(5, 2), "1,000");
    EXPECT_EQ(e.gamp, "151,000");
}

TEST_F(CardPanelTest, WithoutAnAccountATransferLineAndThePanelCloses)
{
    const int mid = terminal(7);
    recording(7);
    Tdar_s &e = editor();
    pay(e, mid, "150,000");
    // Without an account, column 10 holds the bank's own number. The amount is stored as 150000
    // although it was entered with a comma, yet the total below is grouped.
    EXPECT_EQ(row(e, 1, {0, 1, 2, 3, 5, 6, 10, 25}),
              solar::today() + "|654321|" + Tdar_s::transferMark() + "|ملت|150000|ثبت نشده|" + QString::number(kBank) + "|ثبت از کارت خوان");
    EXPECT_TRUE(e.edit_p.cell(4, 1).startsWith("ملت ، "));
    // The days from the voucher date to today, computed here in the same way so that the test
    // holds on whatever day it runs.
    EXPECT_EQ(e.edit_p.cell(7, 1), QString::number(TdataCalendar::roze("1403/02/01", solar::today())));
    EXPECT_FALSE(e.shown("pnl_card_khan"));
    EXPECT_TRUE(e.enabled("Panel4"));
    EXPECT_EQ(e.gamp, "150,000");
    // Opening and cancelling the panel keeps the filled row.
    e.NFromDeviceKartKhanClick();
    e.btn_hidePanelCardKhanClick();
    EXPECT_EQ(e.edit_p.cell(1, 1), "654321");
}

TEST_F(CardPanelTest, Kind5TakesTheVoucherNumberOrARandomOne)
{
    const int mid = terminal(5, 60, true, 17000);
    recording(5);
    Tdar_s &e = editor();
    // The random reference is used only while the voucher has no number yet, so that state is
    // checked before paying.
    ASSERT_EQ(e.Label2, Tdar_s::notStoredText());
    pay(e, mid, "1000");
    bool number = false;
    // toInt also reports whether the text was a number, since a text that is none would give 0 and
    // pass the range check.
    const int random = seen.reference.toInt(&number);
    EXPECT_TRUE(number) << seen.reference.toStdString();
    EXPECT_GE(random, 0);
    EXPECT_LT(random, 1000);
    // With a number in Label2 the reference is that number, unchanged.
    e.Label2 = "90";
    pay(e, mid, "1000");
    EXPECT_EQ(seen.reference, "90");
}

TEST_F(CardPanelTest, APaymentOverALoopbackTerminal)
{
    PeerClock clock;
    // The peer answers once a request has ended with a line end. take() empties what is waiting,
    // so the same request is not answered twice, while received() keeps the full text for the
    // check below.
    LoopbackPeer peer(clock, [](PeerLink &link) {
        if (link.received().endsWith("\r\n") && link.take().size() > 0)
            link.send("0029PR006000000RS00200TR006778899");
    });
    // No recording driver here: the real driver of kind 7 connects to the port the peer listens
    // on.
    const int mid = terminal(7, 60, true, peer.port());
    Tdar_s &e = editor();
    pay(e, mid, "25,000");
    EXPECT_EQ(e.edit_p.cell(1, 1), "778899");
    EXPECT_EQ(e.edit_p.cell(5, 1), "25000");
    ASSERT_EQ(peer.links().size(), 1);
    // The length of the amount goes before its digits: 25,000 is sent as 005 and 25000.
    EXPECT_TRUE(peer.links().first()->received().contains("AM00525000"));
    // The form's client stays connected until the next payment.
    EXPECT_EQ(e.IdTCPClient1.state(), QAbstractSocket::ConnectedState);
}

TEST_F(CardPanelTest, TheWindowByKeys)
{
    const int mid = terminal(7);
    recording(7, QStringLiteral("112233"));
    Tdar_s &e = editor();
    view = std::make_unique<Tdar_sForm>(e);
    view->show();
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this call.
    view->activateWindow();
    // The editor is changed directly, not through the window, so refresh has to follow to bring
    // the widgets into line.
    e.cls();
    e.edit_date1 = "1403/02/01";
    view->refresh();
    QApplication::processEvents();
    auto *panel = view->named(QStringLiteral("pnl_card_khan"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    auto *menuButton = qobject_cast<QPushButton *>(view->named(QStringLiteral("btn_showPanelCardKhan")));
    ASSERT_NE(menuButton, nullptr);
    QAction *device = nullptr;
    // The menu entry is found by its object name, which is also the first part of the editor's
    // click handler's name, so renaming it breaks this lookup.
    for (QAction *a : menuButton->menu()->actions())
        if (a->objectName() == QLatin1String("NFromDeviceKartKhan"))
            device = a;
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isEnabled());
    device->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    auto *code = qobject_cast<QLineEdit *>(view->named(QStringLiteral("edt_cardKhan")));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), code);
    QTest::keyClicks(code, QString::number(mid));
    // Return leaves the code field: the terminal is loaded, the bank's name appears and the focus
    // moves to the amount.
    QTest::keyClick(code, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLabel *>(view->named(QStringLiteral("cart_lbl")))->text(), "ملت");
    auto *amount = qobject_cast<QLineEdit *>(view->named(QStringLiteral("edt_mab_kart_khan")));
    EXPECT_EQ(QApplication::focusWidget(), amount);
    // The field opens with "0"; selecting it makes the typed digits replace it. The text is
    // regrouped while typing, and the digits must still end up in order.
    amount->selectAll();
    QTest::keyClicks(amount, "150000");
    QApplication::processEvents();
    EXPECT_EQ(amount->text(), "150,000");
    view->grab().save(QStringLiteral(KD_ARTIFACTS "/receipt_voucher_card_panel.png"));
    // F2 goes to whichever widget has the focus and saves the payment. As this terminal has no
    // account, the panel then closes by itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    auto *grid = qobject_cast<QTableWidget *>(view->named(QStringLiteral("edit_p")));
    ASSERT_NE(grid, nullptr);
    // The widget counts rows from 0 and takes the row first, so this is the cell the editor calls
    // cell(1, 1).
    EXPECT_EQ(grid->item(0, 1)->text(), "112233");
    EXPECT_EQ(seen.amount, "150000");
    // Esc in the open panel closes the panel, not the window.
    device->trigger();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(view->isVisible());
}

}
