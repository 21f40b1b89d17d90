// The save button and the payment panel, offscreen: the panel opens for a debt when setting 597
// asks, each way of payment saves, the bank refusals keep the panel open, Esc closes it.
#include "../InvoiceFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/saving/TpnlparForm.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Each test builds a shown invoice with owedInvoice, presses BitBtn2 and, where the panel opens,
// picks a way of payment and presses sabt. The dialogs are answered by MessageAnswers, and the
// results are read from the Tfactor fields and the posted rows. The view and its panel are rebuilt
// for each invoice, so a panel reference is good only until the next owedInvoice call.
class PaymentPanel : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tfactor::NewInvoicePauseMs = 0;
        session().UseNewChequeModel = false;
        sql("DELETE FROM hav_d");
        sql("DELETE FROM facto");
        // On for the whole fixture; the test without the question turns it off again before
        // building its invoice.
        setSetting(597, "1");
        person(5, QStringLiteral("رضايي"));
        goods({.code = 1, .name = QStringLiteral("کالا یک"), .gey = "1500"});
        ASSERT_TRUE(add(Bank{.code = 1, .name = QStringLiteral("ملت")}));
    }
    void TearDown() override
    {
        clearModalHook();
        // The view is built over the Tfactor by reference, so it goes before the base class tears
        // the invoice down.
        view_.reset();
        InvoiceTest::TearDown();
    }

    // A shown invoice of 3,000 owed by the buyer.
    TpnlparForm &owedInvoice()
    {
        // The old view refers to the previous invoice, so it is dropped before the next one is set
        // up.
        view_.reset();
        Tfactor &f = invoice();
        f.edit_date = QStringLiteral("1403/02/01");
        f.cod_n = QStringLiteral("5");
        f.cod_nChange();
        f.cod_nExit();
        f.idmoein = 1;   // the account chosen after the buyer
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500"});
        // The line was put in directly, so the totals are worked out by these calls: 2 at 1,500
        // gives the 3,000 that This_edt shows.
        f.SetSeprator();
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
        view_ = std::make_unique<TfactorForm>(f);
        view_->show();
        // The panel is a child of the view and is destroyed with it.
        return *view_->findChild<TpnlparForm *>();
    }
    // Asks the invoice's own state, not the widget; the test checks isVisible separately so that
    // the two are seen to agree.
    bool panelOpen() { return invoice_->shown(QStringLiteral("pnlpar")); }
    std::unique_ptr<TfactorForm> view_;
};

}

TEST_F(PaymentPanel, EachWayOfPaymentAndItsRefusals)
{
    TpnlparForm &panel = owedInvoice();
    Tfactor &f = *invoice_;
    // The panel opens only for a debt, so a wrong balance stops the test here and not at a
    // confusing later check.
    ASSERT_EQ(f.lbl_mah_mandeh_fact, "بدهکار");
    ASSERT_EQ(f.This_edt, "3,000");
    ASSERT_FALSE(panel.isVisible());

    // F2 on a debt opens the panel over a disabled main panel; Esc closes it unsaved.
    view_->BitBtn2->click();
    ASSERT_TRUE(panelOpen());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(f.enabled(QStringLiteral("Form_pnl")));
    EXPECT_FALSE(panel.cart_ch->isEnabled());
    // QPixmap's save does not create folders, so the path has to exist first.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KD_ARTIFACTS)));
    ASSERT_TRUE(view_->grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_payment_panel.png")));
    panel.exitpnl->click();
    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(f.enabled(QStringLiteral("Form_pnl")));
    EXPECT_FALSE(f.test_save);
    // Closing the panel must leave neither the save flag nor an invoice row behind.
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);

    // Bank: a missing code and an unknown code keep the panel open; a transfer saves.
    view_->BitBtn2->click();
    panel.bank_ch->click();
    {
        // One answer for each refusal: first the bank code is empty, then it is 99, while SetUp
        // adds only bank 1.
        MessageAnswers answers({1, 1});
        panel.sabt->click();
        panel.bank_edt->setText(QStringLiteral("99"));
        panel.sabt->click();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي لطفا کد بانک را وارد نماييد")),
                                                MessageAnswers::asShown(QStringLiteral("بانكي با اين كد وجود ندارد"))}));
    }
    EXPECT_TRUE(panelOpen());
    // A cancelled transfer number adds nothing and saves nothing.
    panel.bank_edt->setText(QStringLiteral("1"));
    {
        MessageAnswers answers({1});
        // The prompt for the transfer number is cancelled; the queued 1 closes the message that
        // follows.
        answers.cancelText();
        panel.sabt->click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("شماره حواله وارد نشده است"))});
    }
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    {
        MessageAnswers answers({2, 2});   // no print, no new invoice
        // This number must come back as num in the hav_d row checked below.
        answers.pushText(QStringLiteral("555"));
        panel.sabt->click();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("آيا فاكتور چاپ شود ؟")),
                                                MessageAnswers::asShown(QStringLiteral("آيا فاكتور جديد باز شود ؟"))}));
    }
    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(f.test_save);
    // The number is read from numfactorold once the save is done; it ties the queries below to
    // this invoice.
    const int n = f.numfactorold.toInt();
    ASSERT_GT(n, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM hav_d WHERE n_sanad = %1 AND num = '555' AND mab = 3000").arg(n)).toInt(), 1);
    // The debit is summed, so the check holds however many rows carry it; codkol 1 is the code of
    // the bank chosen above.
    EXPECT_EQ(value(QStringLiteral("SELECT sum(bed)::int FROM kol WHERE va = 'w' AND cod_n = %1 AND noa = 'd' AND codkol = 1").arg(n))
                  .toInt(),
              3000);

    // Cash: an empty cash received takes the remainder and posts it to the cash box.
    TpnlparForm &cashPanel = owedInvoice();
    // From here on the first panel reference is dead, and the invoice is reached through invoice_
    // again.
    view_->BitBtn2->click();
    ASSERT_TRUE(panelOpen());
    cashPanel.rbsandog->click();
    {
        MessageAnswers answers({2, 2});
        cashPanel.sabt->click();
    }
    const int cash = invoice_->numfactorold.toInt();
    // A higher number shows that a new invoice was saved, not the transfer's number read back.
    ASSERT_GT(cash, n);
    // No amount was typed, so the whole 3,000 owed must be on the cash posting.
    EXPECT_EQ(value(QStringLiteral("SELECT bed::int FROM kol WHERE va = 'f' AND n_sanad = %1 AND noa = 's'").arg(cash)).toInt(), 3000);

    // The buyer's account: nothing more than the invoice's own postings.
    TpnlparForm &accountPanel = owedInvoice();
    // Qt ignores click() on a disabled button, so the choice is enabled by hand before it is
    // pressed.
    invoice_->setEnabled(QStringLiteral("rbmoshtari"), true);
    view_->BitBtn2->click();
    accountPanel.rbmoshtari->click();
    {
        MessageAnswers answers({2, 2});
        accountPanel.sabt->click();
    }
    const int account = invoice_->numfactorold.toInt();
    ASSERT_GT(account, cash);
    // A cash payment adds its own 'f' row with noa 's', as the round above checks; a count of 1
    // shows that no such row was added here.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'f' AND n_sanad = %1").arg(account)).toInt(), 1);
}

TEST_F(PaymentPanel, WithoutTheQuestionTheButtonSavesAtOnce)
{
    // Replaces the "1" from SetUp before the button is pressed.
    setSetting(597, "0");
    owedInvoice();
    {
        MessageAnswers none;
        view_->BitBtn2->click();
    }
    EXPECT_FALSE(panelOpen());
    // The text compared with is the one for an invoice not yet saved, so a different value means a
    // number was given.
    EXPECT_NE(invoice_->numfactorold, "ثبت نشده");
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 1);
}

TEST_F(PaymentPanel, AnUnknownCashBoxIsRefusedAndEmptied)
{
    // CurrentUser is global, so the old value is put back at the end. The checks between are all
    // EXPECT, which do not return early and skip that.
    const bool multi = CurrentUser.Taf2coffer;
    CurrentUser.Taf2coffer = true;
    owedInvoice();
    Tfactor &f = *invoice_;
    // Pairs of member pointers run the same steps on both cash box fields, each with its own exit
    // handler.
    for (auto [box, exit] : {std::pair{&Tfactor::Coffer_edt, &Tfactor::Coffer_edtExit},
                             std::pair{&Tfactor::edt_Coffer, &Tfactor::edt_CofferExit}}) {
        f.*box = QStringLiteral("99");
        MessageAnswers answers({1});
        (f.*exit)();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کد صندوق وارد شده وجود ندارد"))});
        EXPECT_TRUE((f.*box).isEmpty());
    }
    // A refused code must not stay behind in either of the stored cash box codes.
    EXPECT_EQ(f.CofferTaf2, 0);
    EXPECT_EQ(f.coffercode, 0);
    CurrentUser.Taf2coffer = multi;
}
