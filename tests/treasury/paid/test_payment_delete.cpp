// Deleting a payment voucher from its list: the refusals and questions, the rows it removes in
// both cheque models, the number given again, and a failure that leaves every table as it was.
#include "../received/ReceivedChequeFixture.h"
#include "SavedPaymentVoucher.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/paid/vouchers/TpardForm.h"
#include "treasury/paid/vouchers/pard.h"

#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_delete {

// The confirmation question for a voucher of the default kind. Three cases compare against it
// through MessageAnswers::asShown, so the stored spelling is converted the same way as the
// displayed text before they are compared.
constexpr const char *kSure = "از حذف كردن سند انتخاب شده مطمئن هستيد ؟";

// Each case saves a voucher, adds the related rows by hand, scripts the answers, calls remove()
// and then reads the tables back. The scripted answers have to exist before the delete runs,
// because the delete asks its question while it is running.
class PaymentDeleteTest : public ReceivedChequeTest {
protected:
    // The base set-up runs first, and the session and flags are adjusted on top of it. Flag 33
    // belongs in the set because the list's delete button is disabled without it, as the last case
    // shows.
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        onlyFlags({29, 30, 31, 33});
    }
    void TearDown() override
    {
        clearModalHook();
        ReceivedChequeTest::TearDown();
    }
    // Everything a delete may touch, as one comparable text.
    QString snapshot() const
    {
        // The rows are sorted inside each aggregate, so two snapshots are equal whatever physical
        // order the database returns. concat_ws skips NULL, so an empty table adds nothing to the
        // text. Events are only counted, and only those with code 10, the one a delete writes.
        return text("SELECT concat_ws('|', (SELECT string_agg(concat_ws(',', num_kol, codkol, noa, va, n_sanad, cod_n, bed, bes, bag), ';' ORDER BY num_kol) FROM kol), "
                    "(SELECT string_agg(concat_ws(',', code, va, id_par), ';' ORDER BY code) FROM gestp), "
                    "(SELECT string_agg(concat_ws(',', code, noa, nsanad, pas), ';' ORDER BY code) FROM chek_p), "
                    "(SELECT string_agg(code::text, ';' ORDER BY code) FROM par), (SELECT count(*) FROM event WHERE eventcode = 10))");
    }
    // The defaults stand for an ordinary voucher with no source document. The refusal cases pass
    // another va, and a source number that appears in some of the messages.
    static pardelete::Outcome remove(int code, const QString &va = QStringLiteral("a"), int source = 0)
    {
        return deletedFromTheList(code, va, source);
    }
};

TEST_F(PaymentDeleteTest, APlainVoucherGoesWithItsLinesAndInstalmentsAndItsNumberIsGivenAgain)
{
    const int code = savedPaymentVoucher();
    ASSERT_GT(code, 0);
    // Proves that the voucher has lines to lose; otherwise the zero count after the delete would
    // pass without testing anything.
    ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM kol WHERE n_sanad = %1 AND va = 't'").arg(code)), 0);
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gestp (va, id_par) VALUES ('2', %1), ('2', %1)").arg(code));
    // Answer 1 accepts the question and lets the delete go on; answer 2, used in the refusal
    // table, declines it.
    MessageAnswers answers({1});
    EXPECT_EQ(remove(code), pardelete::Outcome::Deleted);
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure))});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par WHERE code = %1").arg(code)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE n_sanad = %1 AND va IN ('t', '1')").arg(code)), 0);
    // Instalments are released, not deleted: both rows inserted with va '2' must still exist, now
    // with va '1' and no voucher id.
    EXPECT_EQ(count("SELECT count(*) FROM gestp WHERE va = '1' AND id_par IS NULL"), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = 10 AND numsanad = %1").arg(code)), 1);
    // The next voucher saved receives the number just freed.
    EXPECT_EQ(savedPaymentVoucher(), code);
}

TEST_F(PaymentDeleteTest, RefusalsAndNoChangeNothing)
{
    // One row per outcome: the va passed in, the flags held, the scripted answer and the exact
    // messages expected. The two "ق" rows differ only in flag 1292: without it the delete is
    // refused outright, with it the user is asked and answers 2. The 7 in both texts is the source
    // number passed to remove().
    const struct {
        const char *va;
        QList<int> flags;
        QList<int> answers;
        QStringList messages;
    } cases[] = {
        {"v", {33}, {1}, {QStringLiteral("اين سند در وام ثبت شده است. امکان حذف وجود ندارد")}},
        {"ق", {33}, {1}, {QStringLiteral(" اين سند در قولنامه شماره 7 ثبت شده است ،براي حذف آن به قولنامه موردنظر مراجعه شود ")}},
        {"ق", {33, 1292}, {2}, {QStringLiteral("این سند در قونامه شماره 7 ثبت شده است آیا مطمئن به حذف آن می باشید؟ ")}},
        {"b", {33}, {2}, {QStringLiteral("اين سند در بيمه ثبت شده است آيا مطمئن به حذف ان مي باشيد؟")}},
        {"a", {33}, {2}, {QString::fromUtf8(kSure)}},
    };
    const int code = savedPaymentVoucher();
    const QString before = snapshot();
    for (const auto &c : cases) {
        // Replaces the whole flag set, so 1292 from one row does not carry over into the next.
        onlyFlags(c.flags);
        MessageAnswers answers(c.answers);
        EXPECT_EQ(remove(code, QString::fromUtf8(c.va), 7), pardelete::Outcome::Refused) << c.va;
        QStringList shown;
        for (const QString &m : c.messages)
            shown << MessageAnswers::asShown(m);
        EXPECT_EQ(answers.texts(), shown) << c.va;
        // A single snapshot taken before the loop serves every row, since no refusal may write
        // anything.
        EXPECT_EQ(snapshot(), before) << c.va;
    }
    MessageAnswers none({1});
    // Code 0 means no voucher is selected. It is refused with its own message, and the
    // confirmation question is not asked.
    EXPECT_EQ(remove(0), pardelete::Outcome::Refused);
    EXPECT_EQ(none.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("سندي ثبت نشده است"))});
}

TEST_F(PaymentDeleteTest, AFailureMidDeleteChangesNothing)
{
    const int code = savedPaymentVoucher();
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gestp (va, id_par) VALUES ('2', %1)").arg(code));
    run(QStringLiteral("INSERT INTO chek_p (code, noa, nsanad, pas, codbank, nchek) VALUES (70, 'v', %1, 'v', 5, '123')").arg(code));
    run("CREATE FUNCTION test_payment_delete_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no hav_p delete'; END $$");
    // A statement-level trigger fires even when the DELETE matches no rows, so the failure happens
    // without any hav_p rows being set up.
    run("CREATE TRIGGER no_delete BEFORE DELETE ON hav_p FOR EACH STATEMENT EXECUTE FUNCTION test_payment_delete_fail()");
    const QString before = snapshot();
    // Two answers are needed: one for the confirmation and one to close the failure message.
    MessageAnswers answers({1, 1});
    EXPECT_EQ(remove(code), pardelete::Outcome::Failed);
    // An ASSERT, because the next lines read the second text by index.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts().at(1).contains(QStringLiteral("حذف سند پرداخت انجام نشد")));
    EXPECT_TRUE(answers.texts().at(1).contains(QStringLiteral("no hav_p delete")));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PaymentDeleteTest, OldModelChequesByTheChequeBookSettingAndTheirFollowUpLines)
{
    for (const bool books : {true, false}) {
        const int code = savedPaymentVoucher();
        // Each pass has its own cheque code, because the first pass leaves cheque 70 in chek_p.
        const int cheque = books ? 70 : 80;
        // The cheque rows by hand, in the state the case starts from.
        run(QStringLiteral("INSERT INTO chek_p (code, noa, nsanad, pas, codbank, nchek, codname, mab) VALUES (%2, 'v', %1, 'v', 5, '123', 40, 500)")
                .arg(code)
                .arg(cheque));
        // For cheque 70, five lines carry cod_n 70 or -70, some on the voucher and some follow-ups
        // with n_sanad 0, and all must go. The sixth gets 970, computed in SQL, and belongs to
        // another voucher, so it must stay.
        run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (40, 'm', 'v', %1, %2, 500, 0), (5, 'd', 'v', %1, %2, 0, 500), "
                           "(40, 'm', '9', 0, %2, 0, 500), (5, 'd', 'p', 0, -%2, 500, 0), (40, 'm', 'p', 0, %2, 0, 1), (40, 'm', 'v', 99, %2 + 900, 1, 0)")
                .arg(code)
                .arg(cheque));
        setSetting(480, books ? QStringLiteral("1") : QStringLiteral("0"));
        MessageAnswers answers({1});
        ASSERT_EQ(remove(code), pardelete::Outcome::Deleted) << books;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE cod_n IN (%1, -%1)").arg(cheque)), 0) << books;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE cod_n = %1").arg(cheque + 900)), 1) << books;
        // With setting 480 on, the cheque row survives as a blank leaf. Seven columns are read but
        // only four values appear, because concat_ws drops the NULLs: nsanad, codname and mab have
        // been cleared, while the cheque number 123 and bank 5 remain.
        if (books)
            EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(',', pas, noa, nsanad, codname, mab, nchek, codbank) FROM chek_p WHERE code = %1").arg(cheque)),
                      QStringLiteral("a,a,123,5"));
        else
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chek_p WHERE code = %1").arg(cheque)), 0);
    }
}

TEST_F(PaymentDeleteTest, ASpentReceivedChequeReturnsOnlyWhileThisVoucherMovedItLast)
{
    const int code = savedPaymentVoucher();
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO chek (num_ch, pas, karg) VALUES (801, 'k', 40), (802, 'k', 40)");
    // Both cheques were spent on this voucher, but 802 has a later 'k' line under voucher 555, so
    // this voucher was not the last to move it. The 'z' line on 801 is a follow-up and does not
    // count as a later move.
    run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (3, 'b', 'x', %1, 801, 0, 10), (40, 'm', 'x', %1, 801, 10, 0), "
                       "(3, 'b', 'x', %1, 802, 0, 20), (40, 'm', 'x', %1, 802, 20, 0), (3, 'b', 'k', 555, 802, 0, 20), "
                       "(40, 'm', 'z', 0, 801, 0, 10)")
            .arg(code));
    MessageAnswers answers({1});
    ASSERT_EQ(remove(code), pardelete::Outcome::Deleted);
    // 801 returns to state 'm' with karg cleared to NULL, which is why no comma follows; 802 keeps
    // 'k,40'.
    EXPECT_EQ(text("SELECT concat_ws(',', pas, karg) FROM chek WHERE num_ch = 801"), QStringLiteral("m"));
    EXPECT_EQ(text("SELECT concat_ws(',', pas, karg) FROM chek WHERE num_ch = 802"), QStringLiteral("k,40"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE n_sanad = %1 OR va = 'z'").arg(code)), 0);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE n_sanad = 555"), 1);
}

TEST_F(PaymentDeleteTest, ClassModelChequesGoWithTheVoucherUnlessOneHasMoved)
{
    const auto withCheques = [](int code, QList<const char *> numbers) { return issuedOnVoucher(code, kBank, kPayer, numbers); };
    const int moved = savedPaymentVoucher();
    const QList<qint64> movedIds = withCheques(moved, {"345"});
    // Moves the cheque on through a receipt of its own, so its state is no longer the one the
    // voucher gave it.
    TCheckque_Pardakhti_Resid passes;
    passes.typeResid = Ft_Resid_Passes;
    passes.statusCheck = issuedReceiptKind(Ft_Resid_Passes).to;
    passes.DateResid = QStringLiteral("1403/06/01");
    passes.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(movedIds.first()));
    ASSERT_TRUE(passes.SaveResidCheck()) << passes.ErrorMessage.toStdString();
    const QString before = snapshot();
    {
        MessageAnswers answers({1});
        EXPECT_EQ(remove(moved), pardelete::Outcome::Refused);
        // The refusal comes without a confirmation question first, and it names the cheque by its
        // id, not by its number 345.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("وضعیت چک ") + QString::number(movedIds.first())
                                                                       + QStringLiteral(" تغییر کرده است و قابل حذف نیست."))});
        EXPECT_EQ(snapshot(), before);
    }
    const int plain = savedPaymentVoucher();
    const QList<qint64> ids = withCheques(plain, {"346", "347"});
    MessageAnswers answers({1});
    ASSERT_EQ(remove(plain), pardelete::Outcome::Deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti WHERE id IN (%1, %2)").arg(ids[0]).arg(ids[1])), 0);
    // The receipt that put the cheques on the voucher is found by voucher number and receipt type,
    // and must go along with the cheques.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti_resid WHERE idsanadforeignkey = %1 AND typeresid = %2")
                        .arg(plain)
                        .arg(int(Ft_SanadPardakhtResid))),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'ش' AND cod_n IN (%1, %2)").arg(ids[0]).arg(ids[1])), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti WHERE id = %1").arg(movedIds.first())), 1);
}

TEST_F(PaymentDeleteTest, F5OnTheListDeletesTheCurrentVoucherByFlag33)
{
    const int first = savedPaymentVoucher(), second = savedPaymentVoucher("2000");
    onlyFlags({29, 30, 31});
    {
        // The first form lives in its own scope; a second one is built after flag 33 is granted to
        // show the button enabled.
        Tpard list;
        TpardForm view(list);
        view.FormShow();
        EXPECT_FALSE(view.named("BitBtn3")->isEnabled());
    }
    onlyFlags({29, 30, 31, 33});
    Tpard list;
    TpardForm view(list);
    view.FormShow();
    // Must hold before the click, since click() on a disabled Qt button does nothing.
    ASSERT_TRUE(view.named("BitBtn3")->isEnabled());
    ASSERT_EQ(list.current(), second);
    MessageAnswers answers({1});
    static_cast<QPushButton *>(view.named("BitBtn3"))->click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure))});
    EXPECT_EQ(count("SELECT count(*) FROM par"), 1);
    EXPECT_EQ(list.rowCount(), 1);
    // After the delete the list moves its current row to the voucher that is left.
    EXPECT_EQ(list.current(), first);
}

}
