// The purchase invoice's header: loading the supplier within the user's groups with its accounts
// and previous purchase, the account boxes, the cash paid against the cash box, the cash-box box
// of a user tied to his default box, the payment documents' button, and the cheque guards of the
// save, one of them with a second workstation moving the cheque while the user answers.
#include "SavedPurchaseFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "purchases/opening/open_kh.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class PurchaseSupplier : public PurchaseSave {
protected:
    void TearDown() override
    {
        CurrentUser.Taf2coffer = CurrentUser.DefCofferAccess = false;
        CurrentUser.DefCoffer = 0;
        PurchaseSave::TearDown();
    }
    // A received cheque of the cheque classes in the cash box, from person 9.
    qint64 receivedCheque(const QString &number, const char *amount)
    {
        TCheckque_daryafti c;
        c.checkNumber = number;
        c.seriesNumber = QStringLiteral("A");
        c.dueDate = QStringLiteral("1403/05/01");
        c.getDate = QStringLiteral("1403/02/01");
        c.bankName = QStringLiteral("ملی");
        c.shobeName = QStringLiteral("مرکزی");
        c.mabCheck = *Money::parse(QString::fromLatin1(amount));
        c.codePayingPerson = 9;
        c.idkolStatusCheck = general;
        c.idMoeenStatusCheck = subsidiary;
        EXPECT_TRUE(c.Savecheck()) << c.ErrorMessage.toStdString();
        return c.idCheck;
    }
};

}

TEST_F(PurchaseSupplier, LoadingTheSupplier)
{
    sql("UPDATE name_mo SET secondcode = 77, cherk = 'بازرگاني' WHERE code = 5");
    stored(2, 5, "1403/01/02");
    stored(3, 5, "1403/01/05");
    Tkharid_f &f = invoice();
    // The invoice shown as number 3 is not its own previous purchase.
    f.numfactor = QStringLiteral("3");
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.n_dar, "آقای رضايي-77    بازرگاني");
    EXPECT_EQ(f.lblakhrainfactor, "2  -  1403/01/02");
    // The accounts of the supplier's group, into empty boxes.
    EXPECT_EQ(f.idmoein, subsidiary);
    EXPECT_EQ(f.edtKol, "9301");
    EXPECT_EQ(f.edtMoein, "1");
    // A pair the supplier may not post to is replaced by his own, with a warning where the boxes show.
    const int other = add(Moe{.coko = general, .como = 2, .sharh = QStringLiteral("ديگر")});
    f.setShown("pnl_hesabdari", true);
    f.idmoein = other;
    f.edtMoein = QStringLiteral("2");
    {
        MessageAnswers answers({1});
        f.cod_nExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"}));
    }
    EXPECT_EQ(f.idmoein, subsidiary);
    // A first purchase; a supplier outside the user's groups is one that does not exist.
    f.numfactor = QStringLiteral("1");
    f.cod_n = QStringLiteral("9");
    f.cod_nExit();
    EXPECT_EQ(f.lblakhrainfactor, "اولين فاكتور");
    setFlag(314);
    sql("INSERT INTO gsh (code, name) VALUES (2, 'ديگران')");
    sql("INSERT INTO permission (operationtype, operationcode, usercode, status) VALUES (1, 1, ?, 1)", {CurrentUserCode});
    sql("UPDATE name_mo SET gcod = 2 WHERE code = 9");
    {
        MessageAnswers answers({1});
        f.cod_nExit();
        EXPECT_EQ(answers.texts(), QStringList{"شخصي با اين كد وجود ندارد"});
    }
    EXPECT_TRUE(f.error);
    EXPECT_EQ(f.cod_n, "");
    EXPECT_EQ(f.n_dar, "");
    EXPECT_EQ(f.focused, "cod_n");
    setFlag(314, false);
}

TEST_F(PurchaseSupplier, TheAccountBoxes)
{
    Tkharid_f &f = invoice();
    // No subsidiary digits before a general account; a new general account empties the subsidiary.
    EXPECT_FALSE(Tkharid_f::edtMoeinKeyPress(QChar('1'), QStringLiteral("0")));
    EXPECT_TRUE(Tkharid_f::edtMoeinKeyPress(QChar('1'), QStringLiteral("9301")));
    f.edtMoein = QStringLiteral("1");
    f.edtKolChange();
    EXPECT_EQ(f.edtMoein, "");
    struct Case {
        const char *kol, *moein;
        bool leaveGeneral;
        QStringList messages;
        const char *focus;
        bool found;
    };
    const Case cases[] = {
        {"9301", "1", true, {}, "", true},
        {"9399", "", true, {"کد کل اشتباه است"}, "edtKol", false},
        {"9301", "9", false, {"کد معين اشتباه است"}, "edtMoein", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kol + std::string("/") + c.moein);
        f.focused.clear();
        f.idmoein = 0;
        f.edtKol = QString::fromLatin1(c.kol);
        f.edtMoein = QString::fromLatin1(c.moein);
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        if (c.leaveGeneral)
            f.edtKolExit();
        if (f.focused.isEmpty())
            f.edtMoeinExit();
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(f.focused, c.focus);
        EXPECT_EQ(f.idmoein == subsidiary, c.found);
    }
}

// The cash paid against what the cash box holds, what this invoice took from it before and the
// transfers the payment rows pay from it.
TEST_F(PurchaseSupplier, TheCashBoxCoversTheCash)
{
    struct Case {
        const char *name;
        const char *box, *cash, *posted, *transfer;
        bool mayExceed;
        QStringList messages;
        bool refused;
    };
    const Case cases[] = {
        {"within what was posted before", "5500000", "5,000,000", "2500000", nullptr, false, {}, false},
        {"a transfer from an empty box", "0", "0", nullptr, "1000000", false,
         {"موجودي صندوق 0 است ، مبلغ پرداخت نقدي و حواله پرداختي بيشتر از موجودي صندوق است"}, true},
        {"more cash than the box", "100", "500", nullptr, nullptr, false, {"موجودي صندوق 100 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"}, true},
        {"more cash, flag 145", "100", "500", nullptr, nullptr, true, {"موجودي صندوق 100 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM kol");
        sql("DELETE FROM list_kharid");
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = Amount(c.box), .va = "a", .n_sanad = 0}));
        setFlag(145, c.mayExceed);
        Tkharid_f &f = fresh();
        if (c.posted) {
            stored(1, 5);
            f.numfactorold = f.numfactor = QStringLiteral("1");
            ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -2, .bes = Amount(c.posted), .va = "r", .n_sanad = 1}));
        }
        if (c.transfer)
            ASSERT_TRUE(purchasePayment({.va = 2, .nchek = "T9", .mab = Amount(c.transfer), .coffer = 0}));
        f.dar_n = QString::fromLatin1(c.cash);
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        f.focused.clear();
        f.dar_nExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(f.checkmogod, c.refused);
        EXPECT_EQ(f.focused, c.refused ? "dar_n" : "");
        EXPECT_EQ(f.dar_n_status, 1);
    }
    setFlag(145, false);
}

TEST_F(PurchaseSupplier, AUserTiedToHisDefaultCashBox)
{
    ASSERT_TRUE(add(Taf{.code = 970, .cota = 970, .sharh = QStringLiteral("صندوقها"), .como = 0, .va = 7}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 31, .cotaf2 = 1, .sharh = QStringLiteral("صندوق اصلي"), .codtaf = 970}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 32, .cotaf2 = 2, .sharh = QStringLiteral("صندوق فرعي"), .codtaf = 970}));
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = 1000, .tafcode = 31, .va = "a", .n_sanad = 0}));
    CurrentUser.Taf2coffer = true;
    CurrentUser.DefCoffer = 31;
    CurrentUser.DefCofferAccess = true;
    TAccountServices::CofferDefTaf2 = 1;
    TAccountServices::CofferDefTaf2Text = QStringLiteral("صندوق اصلي");
    Tkharid_f &f = fresh();
    // Cash paid shows the cash box, filled with the user's own.
    f.dar_n = QStringLiteral("10");
    f.dar_nExit();
    EXPECT_TRUE(f.shown("Coffer_edt"));
    EXPECT_EQ(f.CofferTaf2, 31);
    EXPECT_EQ(f.Coffer_edt, "1");
    EXPECT_EQ(f.focused, "Coffer_edt");
    // Another box's code is one that does not exist for him: his own comes back.
    f.Coffer_edt = QStringLiteral("2");
    {
        MessageAnswers answers({1});
        f.Coffer_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{"کد صندوق وارد شده وجود ندارد"});
    }
    EXPECT_EQ(f.CofferTaf2, 31);
    EXPECT_EQ(f.Coffer_edt, "1");
    // Without cash the box goes.
    f.dar_n = QStringLiteral("0");
    f.dar_nExit();
    EXPECT_FALSE(f.shown("Coffer_edt"));
    EXPECT_EQ(f.CofferTaf2, 0);
    TAccountServices::CofferDefTaf2 = 0;
    TAccountServices::CofferDefTaf2Text.clear();
}

TEST_F(PurchaseSupplier, ThePaymentDocumentsButtonWantsASupplierAndGoods)
{
    Tkharid_f &f = invoice();
    {
        MessageAnswers answers({1});
        f.s_chekClick();
        EXPECT_EQ(answers.texts(), QStringList{"براي ثبت چك بايد نام فروشنده را مشخص كنيد"});
        EXPECT_EQ(f.focused, "cod_n");
    }
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    {
        MessageAnswers answers({1});
        f.s_chekClick();
        EXPECT_EQ(answers.texts(), QStringList{"كالايي خريداري نشده است"});
        EXPECT_EQ(f.focused, "FactorDTL_dbg");
    }
}

// A spent cheque of the stored invoice that moved on since: the invoice keeps its date, supplier
// and detail-2 account, or the save is refused.
TEST_F(PurchaseSupplier, ASpentChequeThatMovedOnKeepsTheInvoicesDateAndSupplier)
{
    session().UseNewChequeModel = true;
    const qint64 cheque = receivedCheque(QStringLiteral("7001"), "300");
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
    totals(f);
    f.Checkque_daryaftiObjectList.push_back(std::make_unique<TCheckque_daryafti>(cheque));
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    EXPECT_EQ(value("SELECT count(*) FROM checkque_daryafti_resid WHERE typeresid = 17 AND idsanadforeignkey = 1").toInt(), 1);
    // The cheque comes back from the supplier afterwards.
    {
        TCheckque_daryafti_Resid back;
        back.typeResid = TResidCeckque_daryafti::Ft_ReturedSpendedResid;
        back.statusCheck = ChequeKinds::kind(back.typeResid).stateAfter;
        back.DateResid = QStringLiteral("1403/06/01");
        back.makeLists();
        back.ListOfCheckques->push_back(std::make_unique<TCheckque_daryafti>(cheque));
        ASSERT_TRUE(back.SaveResidCheck()) << back.ErrorMessage.toStdString();
    }
    Tkharid_f *opened = nullptr;
    ASSERT_TRUE(reopened(1, opened));
    Tkharid_f &g = *opened;
    struct Case {
        const char *name;
        std::function<void(Tkharid_f &)> change;
        bool passes;
    };
    const Case cases[] = {
        {"unchanged", [](Tkharid_f &) {}, true},
        {"another date", [](Tkharid_f &x) { x.edit_date = QStringLiteral("1403/02/09"); }, false},
        {"another supplier", [](Tkharid_f &x) { x.cod_n = QStringLiteral("9"); }, false},
        {"another detail-2 account", [](Tkharid_f &x) { x.objTaf2 = 77; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString date = g.edit_date, supplier = g.cod_n;
        const int detail = g.objTaf2;
        c.change(g);
        MessageAnswers answers(c.passes ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(g.CheckChekDaryaftiState(1), c.passes);
        if (!c.passes)
            EXPECT_EQ(answers.texts(), QStringList{"وضعیت یکی از چک های خرج شده تغییر کرده است و شما نمی توانید اصلاح را انجام دهید."});
        g.edit_date = date, g.cod_n = supplier, g.objTaf2 = detail;
    }
}

// The issued cheque of a stored invoice, changed on the form while another workstation passes it
// at its bank: the guard passed before, the save's test on the locked row refuses, nothing changes.
TEST_F(PurchaseSupplier, AnIssuedChequePassedElsewhereMeanwhileRefusesTheSave)
{
    session().UseNewChequeModel = true;
    setSetting(310, "1");
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
    totals(f);
    f.Checkque_PardakhtiObjectList.push_back(issuedCheque({.bank = 2, .number = "601", .amount = 250}));
    {
        MessageAnswers answers({2});
        ASSERT_TRUE(f.save_kharid());
    }
    const QString before = everything();
    const qint64 id = f.Checkque_PardakhtiObjectList.front()->id;
    f.Checkque_PardakhtiObjectList.front()->MabCheck = Money::fromWhole(260);
    const QString path = value("SELECT current_setting('search_path')").toString();
    {
        QSqlDatabase other = db_.connect(QStringLiteral("purchase-cheque-workstation"));
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        MessageAnswers answers({2, 1});
        answers.whileAsked([&](const FarsiMessageHook::Request &r) {
            if (!r.text.contains("اضافات"))
                return;
            TCheckque_Pardakhti_Resid passed(0, other);
            passed.setDatabase(other);
            passed.typeResid = Ft_Resid_Passes;
            passed.statusCheck = FTCheckPar_Passes;
            passed.DateResid = QStringLiteral("1403/06/01");
            passed.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(id, other));
            ASSERT_TRUE(passed.SaveResidCheck()) << passed.ErrorMessage.toStdString();
        });
        EXPECT_FALSE(f.save_kharid());
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_TRUE(answers.texts().last().startsWith("خطا در اجرای ثبت فاکتور.")) << answers.texts().last().toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("purchase-cheque-workstation"));
    EXPECT_TRUE(f.error);
    // Only the other workstation's receipt came in.
    EXPECT_EQ(everything().section('|', 0, -2), before.section('|', 0, -2));
    EXPECT_EQ(value("SELECT string_agg(typeresid::text, ',' ORDER BY idresid) FROM checkque_pardakhti_resid").toString(), "8,2");
    EXPECT_EQ(value(QStringLiteral("SELECT mabcheck::numeric(19,0) FROM checkque_pardakhti WHERE id = %1").arg(id)).toString(), "250");
}
