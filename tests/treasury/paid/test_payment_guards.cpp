// The payment side's guards against another workstation and a read-only year: a voucher delete
// while a colleague moves one of its cheques, the issued cheques' class operations under their
// row locks, a receipt saved again in place, a changed cheque on a voucher, and a voucher an
// accounting voucher took in.
#include "support/OtherWorkstation.h"
#include "../received/ReceivedChequeFixture.h"
#include "SavedPaymentVoucher.h"

#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SoftLocks.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/received/cheques_old/chek_d.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/par_s.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_guards {

constexpr const char *kSure = "از حذف كردن سند انتخاب شده مطمئن هستيد ؟";

class PaymentGuardsTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        onlyFlags({29, 30, 31, 33});
    }
    void TearDown() override
    {
        session().FiscalYearReadOnly = false;
        ReceivedChequeTest::TearDown();
    }
    // The rows a voucher delete or a cheque operation may touch, as one comparable text.
    QString snapshot() const
    {
        return text("SELECT concat_ws('|', "
                    "(SELECT string_agg(concat_ws(',', num_kol, codkol, noa, va, n_sanad, cod_n, bed, bes), ';' ORDER BY num_kol) FROM kol), "
                    "(SELECT string_agg(code::text, ';' ORDER BY code) FROM par), "
                    "(SELECT string_agg(concat_ws(',', id, statuscurrentcheckque, issuedate, backnumber), ';' ORDER BY id) FROM checkque_pardakhti), "
                    "(SELECT string_agg(concat_ws(',', idresid, idcheck, dateinsert, timeinsert), ';' ORDER BY idresid, idcheck) "
                    "FROM checkque_pardakhti_action), "
                    "(SELECT string_agg(concat_ws(',', idcheck, statuscurrentcheck), ';' ORDER BY idcheck) FROM checkque_daryafti), "
                    "(SELECT string_agg(concat_ws(',', idresid, idcheck), ';' ORDER BY idresid, idcheck) FROM checkque_daryafti_action))");
    }
    // Issued cheques of voucher `code`; their ids.
    static QList<qint64> issuedOn(int code, QList<const char *> numbers) { return issuedOnVoucher(code, kBank, kPayer, numbers); }
    // An issued cheque of no document (payee 40), saved with its first receipt; its id.
    static qint64 loose(const char *number)
    {
        auto c = issuedCheque({.bank = kBank, .number = number, .amount = 500, .payee = kPayer});
        EXPECT_TRUE(c->SaveCheck()) << c->ErrorMessage.toStdString();
        return c->id;
    }
    // A receipt of `kind` on issued cheques, saved on `db`; its id (0 when refused).
    static qint64 issuedReceipt(TResidCeckque_Pardakhti kind, const QList<qint64> &ids, QSqlDatabase db = mainConnection())
    {
        TCheckque_Pardakhti_Resid r;
        r.setDatabase(db);
        r.typeResid = kind;
        r.statusCheck = issuedReceiptKind(kind).to;
        r.DateResid = QStringLiteral("1403/06/01");
        for (qint64 id : ids)
            r.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(id, db));
        EXPECT_TRUE(r.SaveResidCheck()) << r.ErrorMessage.toStdString();
        return r.idResid;
    }
    int issuedState(qint64 id) const
    {
        return count(QStringLiteral("SELECT statuscurrentcheckque FROM checkque_pardakhti WHERE id = %1").arg(id));
    }
};

// The delete's guards ran before its question; while the user reads it a colleague clears the
// voucher's issued cheque, or takes back the received cheque it spent. The delete is refused
// and the colleague's receipt stays.
TEST_F(PaymentGuardsTest, AChequeMovedWhileTheDeleteIsAskedKeepsTheVoucher)
{
    enum class Moved { Issued, Spent };
    for (const Moved moved : {Moved::Issued, Moved::Spent}) {
        SCOPED_TRACE(int(moved));
        const int code = savedPaymentVoucher();
        qint64 cheque = 0;
        if (moved == Moved::Issued) {
            cheque = issuedOn(code, {"345"}).first();
        } else {
            cheque = addCheque({.number = "R-7"});
            auto spent = receiptOf({.kind = TResidCeckque_daryafti::Ft_SanadPardakhtResid, .cheques = {cheque}, .person = kPayer});
            spent->idSanadForeignKey = code;
            ASSERT_TRUE(spent->SaveResidCheck()) << spent->ErrorMessage.toStdString();
        }
        OtherWorkstation other;
        QString afterColleague;
        const QString message = moved == Moved::Issued
                                    ? QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(cheque)
                                    : QStringLiteral("وضعیت چک خرج شده تغییر کرده است و قابل حذف نیست.");
        {
            ActingAnswers answers({1, 1}, MessageAnswers::asShown(QString::fromUtf8(kSure)), [&] {
                if (moved == Moved::Issued) {
                    EXPECT_GT(issuedReceipt(Ft_Resid_Passes, {cheque}, other.db()), 0);
                } else {
                    auto back = receiptOf({.kind = TResidCeckque_daryafti::Ft_ReturedSpendedResid, .cheques = {cheque}}, other.db());
                    EXPECT_TRUE(back->SaveResidCheck()) << back->ErrorMessage.toStdString();
                }
                afterColleague = snapshot();
            });
            EXPECT_EQ(deletedFromTheList(code), pardelete::Outcome::Refused);
            EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure)), MessageAnswers::asShown(message)}));
        }
        EXPECT_EQ(snapshot(), afterColleague);
        if (moved == Moved::Issued)
            EXPECT_EQ(issuedState(cheque), FTCheckPar_Passes);
        else
            EXPECT_EQ(state(cheque), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    }
}

// The class operations test their guards on the locked row, on the cheque as it is now: a
// colleague's receipt made after this workstation loaded the cheque or receipt is seen.
TEST_F(PaymentGuardsTest, IssuedChequeOperationsSeeAColleaguesLaterReceipt)
{
    OtherWorkstation other;
    const qint64 deleted = loose("401");
    const qint64 undone = loose("402");
    const qint64 receipted = loose("403");
    const qint64 undoneReturn = issuedReceipt(Ft_Resid_Returned, {undone});
    const qint64 receiptReturn = issuedReceipt(Ft_Resid_Returned, {receipted});
    TCheckque_Pardakhti toDelete(deleted), toUndo(undone);
    TCheckque_Pardakhti_Resid toRemove(receiptReturn);
    ASSERT_FALSE(toDelete.IsError || toUndo.IsError || toRemove.IsError);
    // The colleague moves each one on.
    issuedReceipt(Ft_Resid_Passes, {deleted}, other.db());
    issuedReceipt(Ft_Resid_Canceled, {undone}, other.db());
    issuedReceipt(Ft_Resid_Canceled, {receipted}, other.db());
    const QString before = snapshot();
    const struct {
        const char *what;
        std::function<bool()> operation;
        QString *error;
        QString message;
    } cases[] = {
        {"delete", [&] { return toDelete.DeleteCheck(); }, &toDelete.ErrorMessage, QStringLiteral("وضعیت چک تغییر کرده است.")},
        {"undo of the return", [&] { return toUndo.setBackTolastState(undoneReturn); }, &toUndo.ErrorMessage,
         QStringLiteral("وضعیت چک تغییر کرده است.")},
        {"receipt delete", [&] { return toRemove.DeleteResid(); }, &toRemove.ErrorMessage,
         QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(receipted)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.operation());
        EXPECT_EQ(*c.error, c.message);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(issuedState(undone), FTCheckPar_Canceled);
}

// A read-only year refuses every write of the class operations, and the receipt helpers fail
// when their posting is refused instead of dropping a receipt while its lines stay.
TEST_F(PaymentGuardsTest, AReadOnlyYearRefusesTheWritesAndTheirPostings)
{
    const qint64 id = loose("501");
    const qint64 passes = issuedReceipt(Ft_Resid_Passes, {id});
    const QString before = snapshot();
    session().FiscalYearReadOnly = true;
    TCheckque_Pardakhti cheque(id);
    TCheckque_Pardakhti_Resid receipt(passes);
    const struct {
        const char *what;
        std::function<bool()> operation;
    } cases[] = {
        {"save", [&] { return cheque.SaveCheck(); }},
        {"delete", [&] { return cheque.DeleteCheck(); }},
        {"undo", [&] { return cheque.setBackTolastState(passes); }},
        {"receipt delete", [&] { return receipt.DeleteResid(); }},
        {"receipt save", [&] { return receipt.SaveResidCheck(); }},
        {"receipt's rows", [&] { return TCheckque_Pardakhti_Action::DeleteCheckResid(passes); }},
        {"one cheque's rows", [&] { return TCheckque_Pardakhti_Action::DeleteCheckInResid(passes, cheque); }},
        {"rows of cheques left out", [&] { return TCheckque_Pardakhti_Action::DeleteCheckNotInResid(passes, {}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.operation());
        EXPECT_EQ(snapshot(), before);
    }
}

// A receipt saved again keeps its action rows' date and time: it stays where it was in each
// cheque's history, and the cheque's latest receipt is still the later one.
TEST_F(PaymentGuardsTest, AReceiptSavedAgainKeepsItsPlaceInTheHistory)
{
    const qint64 id = loose("601");
    const qint64 returned = issuedReceipt(Ft_Resid_Returned, {id});
    const qint64 canceled = issuedReceipt(Ft_Resid_Canceled, {id});
    const QString stamp = QStringLiteral("SELECT dateinsert || ' ' || timeinsert FROM checkque_pardakhti_action WHERE idresid = %1").arg(returned);
    run(QStringLiteral("UPDATE checkque_pardakhti_action SET dateinsert = '1403/01/05', timeinsert = '08:00:00.000' WHERE idresid = %1")
            .arg(returned));
    TCheckque_Pardakhti_Resid again(returned);
    again.description = QStringLiteral("شرح تازه");
    ASSERT_TRUE(again.SaveResidCheck()) << again.ErrorMessage.toStdString();
    EXPECT_EQ(text(stamp), "1403/01/05 08:00:00.000");
    EXPECT_EQ(TCheckque_Pardakhti(id).GetLastResidIdCheck(), canceled);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti_action WHERE idcheck = %1").arg(id)), 3);
}

// A voucher's cheque that another workstation changed after this one loaded it is refused with
// the cheque's message instead of being left out of the save, and nothing is written.
TEST_F(PaymentGuardsTest, AChequeChangedElsewhereRefusesTheVouchersSave)
{
    const int code = savedPaymentVoucher();
    const qint64 id = issuedOn(code, {"701"}).first();
    TCheckque_PardakhtiList list;
    list.push_back(std::make_unique<TCheckque_Pardakhti>(id));
    OtherWorkstation other;
    other.run(QStringLiteral("UPDATE checkque_pardakhti SET backnumber = '99' WHERE id = %1").arg(id));
    const QString before = snapshot();
    const IssuedChequeDocument doc{.number = code, .date = "1403/05/02", .description = "سند پرداخت", .payeePerson = kPayer};
    QString error;
    EXPECT_FALSE(saveDocumentCheques(doc, list, &error));
    EXPECT_EQ(error, QStringLiteral("اطلاعات چک تغییر کرده است."));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(text(QStringLiteral("SELECT issuedate FROM checkque_pardakhti WHERE id = %1").arg(id)), "1403/05/01");
}

// An accounting voucher took the payment voucher in while it was open again: saving it is
// refused by the save itself, with the accounting voucher's warning, and its lines stay.
TEST_F(PaymentGuardsTest, AVoucherTakenIntoAnAccountingVoucherIsNotSavedAgain)
{
    const int code = savedPaymentVoucher();
    Tpar_s again;
    ASSERT_TRUE(again.gotopar(code));
    run(QStringLiteral("UPDATE par SET numsanad = 88 WHERE code = %1").arg(code));
    const QString before = snapshot();
    again.mab = QStringLiteral("1500");
    MessageAnswers answers({1});
    again.BitBtn2Click();
    EXPECT_TRUE(again.Error);
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                   QStringLiteral("اين سند حسابداري داراي سند حسابداري به شماره 88 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!"))});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par WHERE code = %1").arg(code)), "1000");
}

// A received cheque of the old model on the voucher: while it is there the voucher's user holds
// its mark, so another user cannot deposit it. The same user depositing it from another
// workstation meanwhile makes the picker refuse it and the voucher's save refuse it, under the
// cheque row's lock, with nothing written.
TEST_F(PaymentGuardsTest, AReceivedChequeDepositedMeanwhileIsNotSpent)
{
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO chek (num_ch, code_p, datch, bank_n, shobe, num_chek, num_he, mab, pas, noa_sa, n_sa) VALUES "
                       "(801, %1, '1403/05/20', 'ملی', 'بازار', 'R-1', '55', 200, 'm', 'b', 0), "
                       "(802, %1, '1403/05/21', 'ملی', 'بازار', 'R-2', '56', 300, 'm', 'b', 0)")
            .arg(kOther));
    Tpar_s e;
    e.cls();
    e.edit_date1 = QStringLiteral("1403/04/10");
    e.cod_n = QString::number(kPayer);
    e.cod_nExit();
    e.babat = QStringLiteral("اجاره");
    Tchek_d list;
    list.voucher = &e;
    list.ChekListMode = 3;
    list.FormShow();
    ASSERT_EQ(list.rows.size(), 2);
    list.current = 0;
    list.BitBtn5Click();
    ASSERT_EQ(count("SELECT count(*) FROM pg_temp.tmp_tmppardakhati"), 1);
    OtherWorkstation other;
    const int me = CurrentUserCode;
    CurrentUserCode = me + 1;
    EXPECT_EQ(ChequeDeposit::deposit(other.db(), 801, QStringLiteral("m"), kBank).result, ChequeDeposit::Result::Held);
    CurrentUserCode = me;
    ASSERT_EQ(ChequeDeposit::deposit(other.db(), 801, QStringLiteral("m"), kBank).result, ChequeDeposit::Result::Deposited);
    ASSERT_EQ(ChequeDeposit::deposit(other.db(), 802, QStringLiteral("m"), kBank).result, ChequeDeposit::Result::Deposited);
    const QString before = snapshot();
    {
        // The picker's cached row still shows 802 in hand.
        MessageAnswers answers({1});
        EXPECT_FALSE(list.savepar_s(1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("فقط چک های موجود را می توان خرج کرد."))});
        EXPECT_EQ(count("SELECT count(*) FROM current_transaction_user WHERE code_transaction = 802"), 0);
    }
    {
        MessageAnswers answers({1});
        e.BitBtn2Click();
        EXPECT_TRUE(e.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(ChequeDeposit::changedMessage())});
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(text("SELECT string_agg(pas, ',' ORDER BY num_ch) FROM chek"), "v,v");
}

}
