// The invoice's payment panel with a card terminal, driven unseen: the terminal found for this
// computer, the exchange through a stand-in driver (approve, refuse), the row recorded in the
// settlement dialog (card-reader account or bank transfer), a payment that leaves a remainder,
// and the kinds this system cannot drive.
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "platform/NetInfo.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/settlement/par.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Pays an invoice by card without hardware and checks what the form sends and records. A test
// stores a terminal row, registers a driver lambda of the same kind, then has owing() build an
// invoice of 3,000 with the panel open on the card. The lambda logs the amount and timeout it was
// handed, and rows() reads the settlement back for comparison. The terminal has to be stored
// before owing(), because entering the panel is what looks it up. The driver registry is static,
// so it is reset before and after each test.
class InvoiceCard : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        CardDrivers::registerDefaults();
        person(5, QStringLiteral("رضايي"));
        goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000"});
        // terminal() writes this bank's code 3 into idbank and the card-reader account row names
        // it too, so the three must change together.
        ASSERT_TRUE(add(Bank{.code = 3, .name = QStringLiteral("ملت")}));
        sql("DELETE FROM postb");
        sql("DELETE FROM bank_kardkhan");
    }
    void TearDown() override
    {
        // The lambdas added by driver() capture this fixture, so the registry is reset while the
        // fixture still exists.
        CardDrivers::registerDefaults();
        InvoiceTest::TearDown();
    }
    int terminal(int gate, bool here = true)
    {
        // The generated key is returned because tests type it as the terminal code. The computer
        // name on the row decides whether the panel offers the card.
        return value("INSERT INTO postb (namecpos, teminalno, portno, namesystem, idbank, act, timeout, gate, speed, ip) "
                     "VALUES ('POS', '7', 3, ?, 3, 1, 30, ?, 9600, '127.0.0.1') RETURNING mid",
                     {here ? NetInfo::localComputerName() : QStringLiteral("elsewhere"), gate})
            .toInt();
    }
    // The driver of `kind` answers `trace` (none: it stopped after telling why).
    void driver(int kind, std::optional<QString> trace)
    {
        // The call is logged before it is answered, so the log shows what was sent even when the
        // terminal refuses. The trace is captured by value because the lambda runs later, inside
        // the payment.
        CardDrivers::add(kind, [this, trace](CardPaymentCall &call) {
            amounts << call.amountText();
            timeouts << call.terminal.TimeOutPos;
            return trace ? CardPaymentResult::traced(*trace) : CardPaymentResult::stop();
        });
    }
    // An invoice of 3,000 for buyer 5 with the payment panel open on the card.
    Tfactor &owing()
    {
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        line({.id = 1, .kalacode = 10, .meg = 3, .gey = "1000"});
        f.SetSeprator();
        f.mohasebetakhfif();
        f.man_man();
        f.setShown(QStringLiteral("pnlpar"), true);
        f.pnlparEnter();
        f.rbsandog = false;
        f.cart_ch = true;
        f.cart_chClick();
        return f;
    }
    QStringList rows(Tfactor &f)
    {
        // A row becomes trace, kind and amount, from columns 1, 2 and 5. Only the kind is trimmed,
        // so stray characters in the trace would show up in a comparison.
        QStringList out;
        for (const QStringList &r : f.settlement()->edit_p)
            out << r.value(1) + QLatin1Char('|') + r.value(2).trimmed() + QLatin1Char('|') + r.value(5);
        return out;
    }
    QStringList amounts;
    QList<int> timeouts;
};

TEST_F(InvoiceCard, TheChoiceFollowsThisComputersTerminal)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    f.pnlparEnter();
    EXPECT_FALSE(f.enabled(QStringLiteral("cart_ch")));
    // A terminal stored under another computer's name leaves the choice disabled; the next one,
    // under this computer's name, enables it.
    terminal(1, false);
    f.pnlparEnter();
    EXPECT_FALSE(f.enabled(QStringLiteral("cart_ch")));
    terminal(1);
    f.pnlparEnter();
    EXPECT_TRUE(f.enabled(QStringLiteral("cart_ch")));
}

TEST_F(InvoiceCard, PaymentsAsTheTerminalAnswers)
{
    const struct {
        const char *name;
        int kind;
        bool account;                  // the terminal has a card-reader account
        std::optional<QString> trace;  // the driver's answer
        QString code, amount;
        QStringList said;
        QStringList rows;
    } cases[] = {
        {"approved into the card-reader account", 1, true, QStringLiteral("777\r\n"), "", "3000", {}, {"777|کارت خوان بانک|3,000"}},
        {"approved as a transfer to the bank", 1, false, QStringLiteral("778"), "", "3000", {}, {"778|حوالــــه بانكـــي|3,000"}},
        {"refused by the terminal", 1, true, std::nullopt, "", "3000", {}, {}},
        {"no terminal code", 1, true, QStringLiteral("1"), "-", "3000", {"کاربر گرامي لطفا کد کارت خوان را وارد نماييد"}, {}},
        {"more than the remainder", 1, true, QStringLiteral("1"), "", "3001", {"مبلغ ارسال به کارت خوان بیشتر از مانده فاکتور می باشد"}, {}},
        {"a kind without a driver", 12, true, QStringLiteral("1"), "", "3000",
         {"کاربر گرامي اين نوع کارت خوان در اين سيستم قابل استفاده نمي باشد"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM postb");
        sql("DELETE FROM bank_kardkhan");
        const int mid = terminal(c.kind);
        if (c.account)
            sql("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (1, 3, 'ملت', 'مرکزی', ?)", {mid});
        // Kind 12 gets no lambda, since registering one would hide the message that its case
        // expects.
        if (c.kind <= 10)
            driver(c.kind, c.trace);
        amounts.clear();
        MessageAnswers answers(QList<int>(c.said.size(), 1));
        Tfactor &f = owing();
        // The dash marks a case with no code typed. The other cases type the key of the terminal
        // just stored, which is generated and so cannot stand in the table.
        f.cart_edt = c.code == "-" ? QString() : QString::number(mid);
        f.cart_edtExit();
        f.edt_mab_kart_khan = c.amount;
        const bool paid = f.payByCard();
        EXPECT_EQ(paid, !c.rows.isEmpty());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.said));
        // The first trace is answered as 777 with a line end and expected as plain 777, so the
        // line end has to be gone before the row is recorded.
        EXPECT_EQ(rows(f), c.rows);
        if (paid) {
            EXPECT_EQ(amounts, QStringList{"3000"});
            EXPECT_EQ(timeouts.value(0), 60);   // a stored 30 seconds is too short
            EXPECT_EQ(f.m_chek, "3,000");
            EXPECT_EQ(f.This_edt, "0");
        }
    }
}

TEST_F(InvoiceCard, APaymentLeavingARemainderKeepsThePanelOpen)
{
    setFlags({1351});   // the amount may be changed
    const int mid = terminal(1);
    driver(1, QStringLiteral("501"));
    MessageAnswers answers;
    Tfactor &f = owing();
    EXPECT_EQ(f.edt_mab_kart_khan, "3,000");
    EXPECT_FALSE(f.readOnly(QStringLiteral("edt_mab_kart_khan")));
    f.cart_edt = QString::number(mid);
    f.edt_mab_kart_khan = QStringLiteral("1,000");
    // Paying 1,000 of 3,000 leaves 2,000, which the panel then proposes as the next amount. No
    // card-reader account is stored here, so the row is a bank transfer.
    f.sabtClick();
    EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
    EXPECT_EQ(f.edt_mab_kart_khan, "2,000");
    EXPECT_EQ(rows(f), QStringList{"501|حوالــــه بانكـــي|1,000"});
    // An amount with a fraction is never sent.
    answers.push(1);
    f.edt_mab_kart_khan = QStringLiteral("2,000.5");
    f.sabtClick();
    // The log still holds just the first payment, which shows that 2,000.5 was refused before the
    // driver was called.
    EXPECT_EQ(amounts, QStringList{"1000"});
    EXPECT_EQ(answers.texts().last(), "مبلغ ارسالي به کارت خوان معتبر نمي باشد");
}
