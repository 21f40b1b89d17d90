// The settlement dialog as the classic invoice shows it ("اسناد دريافتيF7"): documents entered in
// the dialog's window are saved with the invoice and read back when it opens again.
#include "SavedInvoiceFixture.h"
#include "core/ui/ModalHook.h"
#include "support/WidgetInput.h"
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"
#include "treasury/settlement/TparForm.h"

#include <QApplication>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the settlement dialog as a user would, from an invoice in memory, then saves the invoice
// and opens it again to compare the documents. A modal hook receives each dialog as it is about to
// block and fills it in, so the test never waits for input. Entered rows live in the settlement's
// edit_p, go to one table per kind of document on saving, and are read back into a new form's
// settlement. Both sides are compared through rows().
class SettlementInInvoice : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        // The card terminal that the entry dialog picks later by its code, 3.
        sql("INSERT INTO bank_kardkhan (code, name, shobe, codekartkhan) VALUES (3, 'سامان', 'ونک', 0)");
    }
    void TearDown() override
    {
        // The hooks capture the test's locals by reference, and the second one is still installed
        // when the test ends, so it is removed before the base tears down.
        clearModalHook();
        SavedInvoiceTest::TearDown();
    }
    static QString rows(const Tpar &p)
    {
        // Picks five fields of each row and keeps empty ones as bare colons, so "C77:3300:1,000::"
        // is a cheque without the two card fields.
        QStringList out;
        for (const QStringList &r : p.edit_p)
            out << QStringList{r.value(1), r.value(2), r.value(5), r.value(9), r.value(10)}.join(':');
        return out.join(',');
    }
};

}

TEST_F(SettlementInInvoice, DocumentsEnteredInTheDialogAreSavedAndReadBack)
{
    Tfactor &f = headerOnly();
    // One line of 2 at 1500, so the invoice asks 3,000, the sum that the documents below are made
    // to cover.
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .anbar = 1});
    invoiceTotals(f, "0");
    ASSERT_EQ(f.This_edt, "3,000");
    // The dialog's window over the invoice: a cheque by its panel, a transfer of the remainder by
    // its keys, a card payment by the entry dialog and cash paid out.
    int shown = 0;
    // The same hook serves nested dialogs: F9 inside the settlement opens the card dialog, which
    // re-enters this function while the outer call is still running. The cast tells which one has
    // arrived, and the returned number is the dialog's result.
    setModalHook([&](QDialog &d) {
        if (auto *card = qobject_cast<Tfrm_InsertToBankKartKhanForm *>(&d)) {
            Tfrm_InsertToBankKartKhan &c = card->controller;
            EXPECT_EQ(c.edit_date, QString::fromLatin1(kDate));
            c.cart_edt = "3";
            // Values are put straight into the controller, so the handlers that leaving or editing
            // the boxes would run are called by hand.
            c.cart_edtExit();
            c.edt_num = "9001";
            c.edt_mab = "500";
            c.edt_mabChange();
            c.btnSaveClick();
            return c.accepted ? 1 : 0;
        }
        auto *view = qobject_cast<TparForm *>(&d);
        if (!view)
            return 0;
        ++shown;
        Tpar &p = view->controller;
        view->show();
        activate(*view);
        EXPECT_EQ(view->windowTitle(), "اسناد دريافتي");
        view->grid->setFocus();
        press(Qt::Key_F2);
        EXPECT_EQ(p.edit_date1, QString::fromLatin1(kDate));
        p.edit_date1 = "1403/02/11";
        p.num_chek = "C77";
        p.num_h = "3300";
        p.bank = "ملت";
        p.shobe = "بازار";
        p.mab = "1,000";
        // Brings the values set on the controller into the window before the second F2 files the
        // cheque.
        view->refresh();
        press(Qt::Key_F2);
        view->grid->setFocus();
        press(Qt::Key_F3);
        EXPECT_EQ(p.mab1, "2,000");   // what the invoice still asks after the cheque
        view->named("cod_b")->setFocus();
        type("1");
        view->named("num")->setFocus();
        type("T77");
        view->named("mab1")->setFocus();
        // The box already holds the suggested 2,000; selecting it all makes the typed 1500 replace
        // it rather than join it.
        press(Qt::Key_A, Qt::ControlModifier);
        type("1500");
        press(Qt::Key_F2);
        view->grid->setFocus();
        press(Qt::Key_F9);
        p.BitBtn17Click();
        p.MAB_NAGHDI = "40";
        p.SHARH_NAGHDI = "برگشت وجه";
        p.BitBtn18Click();
        view->refresh();
        QApplication::processEvents();
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/settlement_over_invoice.png"));
        view->grid->setFocus();
        press(Qt::Key_Escape);
        return 0;
    });
    f.s_chekClick();
    clearModalHook();
    // The counter proves that the settlement window came up once; without it, a button that opened
    // nothing would show only as missing rows.
    ASSERT_EQ(shown, 1);
    Tpar &p = *f.settlement();
    const QString entered = rows(p);
    // The three documents make 1,000 + 1,500 + 500 = 3,000. That total and the count of 3 leave
    // out the cash paid out, while mande_lbl carries its 40 on top: 3040.
    EXPECT_EQ(entered, "C77:3300:1,000::,T77:حوالــــه بانكـــي:1,500::,9001:کارت خوان بانک:500:3:1,200,:پرداخت نقدي:40::");
    EXPECT_EQ(f.m_chek, "3,000");
    EXPECT_EQ(p.Panel26, "3");
    EXPECT_EQ(p.mande_lbl, "3040");
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    // Joining with || gives NULL as soon as one part is NULL, so a column that was not stored
    // makes the whole text come back empty.
    EXPECT_EQ(value("SELECT num_chek || ':' || mab::int || ':' || datch FROM chek WHERE n_sa = ?", {n}).toString(), "C77:1000:1403/02/11");
    EXPECT_EQ(value("SELECT num || ':' || mab::int || ':' || cod_b FROM hav_d WHERE n_sanad = ?", {n}).toString(), "T77:1500:1");
    // The report row points to the terminal by id, so the join is needed to check code 3. The
    // 1,200 in the row's last field comes back as karmozd.
    EXPECT_EQ(value("SELECT r.num_resid || ':' || r.bed::int || ':' || r.karmozd::int || ':' || k.code FROM bank_kardkhan_report r "
                    "JOIN bank_kardkhan k ON k.id = r.idbankkardkhan WHERE r.typesanad = 'factor' AND r.sanadcode = ?",
                    {n})
                  .toString(),
              "9001:500:1200:3");

    // Opened again (a new form: the first one and its dialog are gone): the same documents,
    // marked stored, in the same order; the dialog shows them.
    Tfactor &again = opened(n);
    Tpar &q = *again.settlement();
    EXPECT_EQ(rows(q), entered);
    // Cash rows are left out of the check; it covers only the cheque, the transfer and the card
    // payment.
    for (const QStringList &r : q.edit_p)
        if (r.value(2) != TParGrid::cashKind())
            EXPECT_NE(r.value(6), TParGrid::notStored()) << r.value(1).toStdString();
    EXPECT_EQ(again.m_chek, "3,000");
    int reopened = 0;
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<TparForm *>(&d);
        if (!view)
            return 0;
        ++reopened;
        EXPECT_EQ(view->controller.edit_p.size(), 4);
        EXPECT_EQ(view->controller.gamp, "3,000");
        return 0;
    });
    again.s_chekClick();
    EXPECT_EQ(reopened, 1);
    // Showing and closing the dialog must neither add rows nor load the stored ones a second time.
    EXPECT_EQ(q.edit_p.size(), 4);
}
