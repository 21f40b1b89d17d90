// Issued cheques of the class model: validation, saving with the first receipt, receipts that move
// them and post their lines, undo, deletes, and changes made on another workstation.
#include "../banks/TreasuryFixture.h"
#include "core/db/Connections.h"
#include "support/Builders.h"
#include "treasury/paid/IssuedChequeReceipt.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Inputs for one cheque. Cases name only the fields that differ from a usual cheque, through
// designated initialisers, which C++ accepts only in the order of declaration, so moving a field
// here breaks the calls below.
struct IssuedCheque {
    // 1 is a marker, not a bank code: make() swaps it for the bank saved in SetUp. Other values
    // pass through as given, so 0 builds a cheque with no bank.
    int bank = 1;
    QString series{};
    QString number{};
    Money amount{};
    QString sayad{};
    int person = 40;
    // Id of the cheque this one replaces, or 0. A reissue may repeat the number and Sayad id of
    // the cheque named here, while other cheques may not.
    qint64 again = 0;
    // 0 makes a loose cheque, whose row goes when it is deleted. With a book number the row is a
    // leaf, and deleting it only turns it blank again.
    int book = 0;
    // Leaves the three status members as the constructor set them, which is how a leaf not yet
    // issued is stored.
    bool blank = false;
};

}

// Fixture with one payee and one bank. make() builds a cheque in memory, saved() stores it, and
// receipt() moves stored cheques on. state() and lines() then read the tables by SQL, so what a
// test expects is compared with the stored rows and not with what an object in memory believes.
class IssuedChequeTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // The default payee of IssuedCheque and the account in the expected "m 40 ..." lines. If
        // this fails, the test body does not run.
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي"}));
        bank = saveBank(bankEntry());
    }
    // Stores nothing, so a test can still change members, hand the cheque to a voucher's list or
    // expect its save to fail.
    std::unique_ptr<TCheckque_Pardakhti> make(IssuedCheque f) const
    {
        auto c = std::make_unique<TCheckque_Pardakhti>();
        c->idBank = f.bank == 1 ? bank : f.bank;
        c->seriesNumber = f.series;
        c->checkNumber = f.number;
        c->MabCheck = f.amount;
        c->saiadNumber = f.sayad;
        c->codeRecipientPerson = f.person;
        c->idCheckAgian = f.again;
        c->idCheckBook = f.book;
        // The two dates differ so that a text can show which one it used: the ledger description
        // checked below carries the due date 1403/03/01.
        c->issueDate = QStringLiteral("1403/02/01");
        c->dueDate = QStringLiteral("1403/03/01");
        // Initial state, current state and its text are set together, so an issued cheque does not
        // carry a text that disagrees with its state.
        if (!f.blank) {
            c->StatusInitailCheckque = FTCheckPar_Issued_Initail;
            c->statusCurrentCheckque = FTCheckPar_Issued;
            c->statusCurrentCheckqueString = currentStatusText(FTCheckPar_Issued);
        }
        return c;
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed save the test therefore goes on with whatever id the cheque holds.
    qint64 saved(IssuedCheque f) const
    {
        auto c = make(f);
        EXPECT_TRUE(c->SaveCheck()) << c->ErrorMessage.toStdString();
        return c->id;
    }
    // Stores one receipt over the given cheques and returns the outcome without asserting, so
    // refusals can be tested too. The target state comes from issuedReceiptKind(), the same table
    // the tests compare with.
    bool receipt(TResidCeckque_Pardakhti kind, const QList<qint64> &ids, QString *error = nullptr) const
    {
        TCheckque_Pardakhti_Resid r;
        r.typeResid = kind;
        r.statusCheck = issuedReceiptKind(kind).to;
        r.DateResid = QStringLiteral("1403/04/01");
        for (qint64 id : ids)
            r.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(id));
        // The message is copied after the save whatever its outcome, so a caller that passes error
        // gets the text belonging to this attempt.
        const bool ok = r.SaveResidCheck();
        if (error)
            *error = r.ErrorMessage;
        return ok;
    }
    int state(qint64 id) const
    {
        return count(QStringLiteral("SELECT statuscurrentcheckque FROM hesab1.checkque_pardakhti WHERE id = %1").arg(id));
    }
    // Joins the cheque's ledger lines in num_kol order as "noa codkol bed/bes". A cleared cheque
    // of 500000 on bank 3 would read "m 40 500000/0; d 3 0/500000". With no lines string_agg
    // yields NULL, which compares equal to an empty string.
    QString lines(qint64 id) const
    {
        return text(QStringLiteral("SELECT string_agg(noa || ' ' || codkol || ' ' || bed::numeric(19,0) || '/' || bes::numeric(19,0), "
                                   "'; ' ORDER BY num_kol) FROM hesab1.kol WHERE va = 'ش' AND cod_n = %1").arg(id));
    }
    // Code of the saved bank, set in SetUp. It is also the ledger account of the bank line once a
    // cheque clears.
    int bank = 0;
};

// Runs the number and Sayad rules over a table of unsaved cheques, then follows a reissue from its
// save to its deletion.
TEST_F(IssuedChequeTest, ValidationByTable)
{
    // The id is kept because the refusal of a used pair names the cheque that holds it.
    const qint64 first = saved({.series = "12", .number = "345", .amount = Money::fromWhole(500000)});
    // An unissued leaf occupies its number as well; the last case of the table runs into this one.
    saved({.series = "12", .number = "900", .book = 1, .blank = true});
    // Series 12 with number 3 and series 1 with number 23 both read "123" when joined. The case
    // "1/23 beside 12/3" passes only if the two parts are compared separately.
    const qint64 three = saved({.series = "12", .number = "3", .amount = Money::fromWhole(10)});
    struct Case {
        const char *name;
        IssuedCheque cheque;
        // Expected start of the error; empty means that the cheque must pass.
        QString message;
    } cases[] = {
        {"blank leaf with a used number", {.series = "12", .number = "345", .book = 1, .blank = true}, ""},
        {"no bank", {.bank = 0, .series = "1", .number = "5"}, "بانک مشخص نشده است."},
        {"no number", {.series = "1", .number = "  "}, "شماره چک وارد نشده است."},
        {"Sayad of 15", {.series = "1", .number = "6", .sayad = "123456789012345"},
         "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."},
        {"Sayad of 15 padded", {.series = "1", .number = "6", .sayad = "  123456789012345 "},
         "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."},
        {"Sayad of 16", {.series = "1", .number = "6", .sayad = "1234567890123456"}, ""},
        {"1/23 beside 12/3", {.series = "1", .number = "23"}, ""},
        {"used pair", {.series = " 12", .number = "345 "}, QStringLiteral("شماره چك تكراري است ، با چك شماره سند  %1").arg(first)},
        {"used pair of a blank leaf", {.series = "12", .number = "900"}, "شماره چك تكراري است ، با چك شماره سند  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only validated and not saved, so no case takes a number that a later one uses.
        auto cheque = make(c.cheque);
        EXPECT_EQ(cheque->IsCheckIsValid(), c.message.isEmpty());
        // A prefix is enough because the last case does not know the id of the blank leaf. The
        // empty case needs its own check, since any text starts with an empty string.
        EXPECT_TRUE(c.message.isEmpty() ? cheque->ErrorMessage.isEmpty() : cheque->ErrorMessage.startsWith(c.message))
            << cheque->ErrorMessage.toStdString();
    }
    EXPECT_GT(three, 0);
    // A Sayad id in use, then a reissue carrying the replaced cheque's number and Sayad id.
    const qint64 withSayad = saved({.series = "7", .number = "1", .amount = Money::fromWhole(5), .sayad = "1111222233334444"});
    // Same Sayad id under a free number and with no replaced cheque named, so the Sayad rule alone
    // can refuse it.
    auto dup = make({.series = "7", .number = "2", .sayad = "1111222233334444"});
    EXPECT_FALSE(dup->SaveCheck());
    EXPECT_EQ(dup->ErrorMessage, QStringLiteral("شناسه صیادی تكراري است ، با چك شماره سند  %1").arg(withSayad));
    // Repeats both the number and the Sayad id and is still accepted, because again names the
    // cheque that holds them.
    const qint64 reissue = saved({.series = "7", .number = "1", .amount = Money::fromWhole(5), .sayad = "1111222233334444",
                                  .again = withSayad});
    EXPECT_GT(reissue, 0);
    // Saving the reissue also moves the replaced cheque to its own state; the deletion below has
    // to reverse that.
    EXPECT_EQ(state(withSayad), FTCheckPar_SetAgain);
    auto third = make({.series = "7", .number = "1"});
    EXPECT_FALSE(third->SaveCheck());
    // Two rows now carry 7/1, and the message names the replaced cheque, not the reissue.
    EXPECT_EQ(third->ErrorMessage, QStringLiteral("شماره چك تكراري است ، با چك شماره سند  %1").arg(withSayad));
    // Deleting the reissue gives the replaced cheque its state back.
    TCheckque_Pardakhti loaded(reissue);
    ASSERT_TRUE(loaded.DeleteCheck()) << loaded.ErrorMessage.toStdString();
    EXPECT_EQ(state(withSayad), FTCheckPar_Issued);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE id = %1").arg(reissue)), 0);
}

// Follows one cheque through issue, clearing, undo and deletion, checking its ledger lines at each
// stage, then deletes a book leaf for contrast.
TEST_F(IssuedChequeTest, SavedWithItsFirstReceiptAndDeletedUnderItsRules)
{
    const qint64 id = saved({.series = "12", .number = "345", .amount = Money::fromWhole(500000)});
    TCheckque_Pardakhti c(id);
    ASSERT_FALSE(c.IsError) << c.ErrorMessage.toStdString();
    EXPECT_EQ(c.bankName, "ملت");
    EXPECT_EQ(c.MabCheck, Money::fromWhole(500000));
    // Issuing debits the payee alone. The bank gets its line only when the cheque clears.
    EXPECT_EQ(lines(id), QStringLiteral("m 40 500000/0"));
    // The description is compared whole, down to its closing space. It holds the cheque's id, its
    // due date and the number written as series/number.
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM hesab1.kol WHERE va = 'ش' AND cod_n = %1").arg(id)),
              QStringLiteral("چک صادره (%1)1403/03/01ش 12/345بانک: ملت مرکزی ").arg(id));
    EXPECT_EQ(TCheckque_Pardakhti::GetMabCheckForTaranameDoreAmalKard(), Money::fromWhole(500000));
    // A second receipt bars edits and deletes.
    ASSERT_TRUE(receipt(Ft_Resid_Passes, {id}));
    EXPECT_EQ(lines(id), QStringLiteral("m 40 500000/0; d %1 0/500000").arg(bank));
    // Loaded after the clearing, so its data is current and the refusals come from the cheque's
    // state, not from a stale copy.
    TCheckque_Pardakhti moved(id);
    EXPECT_FALSE(moved.SaveCheck());
    EXPECT_EQ(moved.ErrorMessage, "وضعیت چک تغییر کرده است و قابل اصلاح نیست.");
    EXPECT_FALSE(moved.DeleteCheck());
    EXPECT_EQ(moved.ErrorMessage, "وضعیت چک تغییر کرده است.");
    // Undoing the clearing takes the bank line away.
    ASSERT_TRUE(moved.setBackTolastState()) << moved.ErrorMessage.toStdString();
    EXPECT_EQ(state(id), FTCheckPar_Issued);
    EXPECT_EQ(lines(id), QStringLiteral("m 40 500000/0"));
    EXPECT_EQ(events(446), 1);
    // Loaded again after the undo. Only the first receipt is left, and that one cannot be undone;
    // removing the cheque is what takes it away.
    TCheckque_Pardakhti back(id);
    EXPECT_FALSE(back.setBackTolastState());
    EXPECT_EQ(back.ErrorMessage, "وضعیت چک تغییر نکرده است.");
    // A loose cheque goes; a leaf of a book turns blank again.
    ASSERT_TRUE(back.DeleteCheck()) << back.ErrorMessage.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE id = %1").arg(id)), 0);
    EXPECT_EQ(lines(id), QString());
    const qint64 leaf = saved({.series = "12", .number = "346", .amount = Money::fromWhole(70), .book = 3});
    TCheckque_Pardakhti l(leaf);
    ASSERT_TRUE(l.DeleteCheck()) << l.ErrorMessage.toStdString();
    // State and amount return to 0 while the number 346 stays, so the leaf can be issued again.
    EXPECT_EQ(text(QStringLiteral("SELECT statuscurrentcheckque || ' ' || checknumber || ' ' || mabcheck::numeric(19,0) "
                                  "FROM hesab1.checkque_pardakhti WHERE id = %1").arg(leaf)),
              "0 346 0");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti_action WHERE idcheck = %1").arg(leaf)), 0);
    // The loose cheque and the leaf each logged one deletion. The refused attempt on the cleared
    // cheque logged none.
    EXPECT_EQ(events(444), 2);
}

// A second connection plays the other workstation and deletes the row while this side still holds
// the loaded cheque.
TEST_F(IssuedChequeTest, ChangesMadeElsewhereAreSeen)
{
    const qint64 id = saved({.series = "12", .number = "345", .amount = Money::fromWhole(500000)});
    TCheckque_Pardakhti c(id);
    EXPECT_FALSE(c.IsChanageinformation());
    // cloneDatabase copies only the connection settings. The clone has to be opened, and
    // search_path set again, because PostgreSQL keeps that setting per session.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("issued_other"));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    QSqlQuery(other).exec(QStringLiteral("DELETE FROM checkque_pardakhti WHERE id = %1").arg(id));
    c.description = QStringLiteral("ویرایش");
    // The save finds its row gone and refuses, so a cheque deleted elsewhere is not quietly stored
    // again.
    EXPECT_FALSE(c.SaveCheck());
    EXPECT_EQ(c.ErrorMessage, "اطلاعات چک تغییر کرده است.");
    // Loading an id without a row reports through IsError and the message. With nothing loaded to
    // compare, such an object does not report a change either.
    TCheckque_Pardakhti missing(id);
    EXPECT_TRUE(missing.IsError);
    EXPECT_EQ(missing.ErrorMessage, "چک یافت نشد.");
    EXPECT_FALSE(missing.IsChanageinformation());
    // Qt wants no open handle left when a connection is removed by name: close it, overwrite the
    // handle, then remove it.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("issued_other"));
}

// A receipt over several cheques is stored whole or not at all. One stale cheque among five must
// leave the other four untouched.
TEST_F(IssuedChequeTest, AFiveChequeClearingWithOneChangedStoresNothing)
{
    TCheckque_Pardakhti_Resid r;
    r.typeResid = Ft_Resid_Passes;
    r.statusCheck = FTCheckPar_Passes;
    r.DateResid = QStringLiteral("1403/04/01");
    QList<qint64> ids;
    for (int n = 0; n < 5; ++n) {
        ids << saved({.series = "5", .number = QString::number(100 + n), .amount = Money::fromWhole(1000)});
        // Each cheque is loaded into the receipt here, before the update below, so the receipt
        // holds the older version of the fourth one.
        r.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(ids.last()));
    }
    // The fourth of five, so a save that stored cheque by cheque would already have moved three
    // before it reached the mismatch.
    run(QStringLiteral("UPDATE checkque_pardakhti SET backnumber = 'x' WHERE id = %1").arg(ids[3]));
    // The five issues stored receipts of their own, so the count is compared with this value and
    // not with 0.
    const int receiptsBefore = count("SELECT count(*) FROM hesab1.checkque_pardakhti_resid");
    EXPECT_FALSE(r.SaveResidCheck());
    EXPECT_EQ(r.ErrorMessage, QStringLiteral("اطلاعات چک %1 تغییر کرده است").arg(ids[3]));
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.checkque_pardakhti_resid"), receiptsBefore);
    // Issuing writes only "m" lines, so a single "d" line here would be left over from the failed
    // clearing.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE va = 'ش' AND noa = 'd'"), 0);
    for (qint64 id : ids)
        EXPECT_EQ(state(id), FTCheckPar_Issued);
}

// For each kind of receipt, checks the state it starts from, the state it leads to and the ledger
// lines it adds.
TEST_F(IssuedChequeTest, ReceiptKindsAndTheirLines)
{
    struct Case {
        TResidCeckque_Pardakhti kind;
        int from;
        QString added;   // the lines the receipt adds after the issue line
    } cases[] = {
        {Ft_Resid_Passes, FTCheckPar_Issued, "d %1 0/900"},
        {Ft_Resid_Returned, FTCheckPar_Issued, "m 40 0/900%1"},
        {Ft_Resid_Canceled, FTCheckPar_Returned, ""},
        {Ft_Resid_SendToBank, FTCheckPar_Canceled, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        const qint64 id = saved({.series = "9", .number = QString::number(++n), .amount = Money::fromWhole(900)});
        // The starting state is set by SQL instead of by earlier receipts. The ledger then holds
        // only the issue line, and whatever follows it comes from the receipt under test.
        run(QStringLiteral("UPDATE checkque_pardakhti SET statuscurrentcheckque = %1 WHERE id = %2").arg(c.from).arg(id));
        ASSERT_TRUE(issuedReceiptKind(c.kind).from.contains(c.from));
        ASSERT_TRUE(receipt(c.kind, {id}));
        EXPECT_EQ(state(id), issuedReceiptKind(c.kind).to);
        const QString issue = QStringLiteral("m 40 900/0");
        // Clearing puts the bank code in place of %1. Returning puts nothing there, so "m 40
        // 0/900%1" becomes "m 40 0/900", the reverse of the issue line. Kinds with an empty text
        // must leave the issue line alone.
        EXPECT_EQ(lines(id), c.added.isEmpty() ? issue : issue + "; " + c.added.arg(c.kind == Ft_Resid_Passes ? QString::number(bank) : QString()));
    }
    // An empty set means that no state of an issued cheque lets this kind of receipt start.
    EXPECT_TRUE(TCheckque_Pardakhti_Resid::GetStatusSetBasedResidSatus(Ft_Resid_TeyDorehResid).isEmpty());
    EXPECT_EQ(TCheckque_Pardakhti_Resid::GetStatusSetBasedResidSatus(Ft_ReturedInformalResid),
              QSet<int>{FTCheckPar_Issued_InFormalCheckqueStatus});
    QString error;
    EXPECT_FALSE(receipt(Ft_Resid_Passes, {}, &error));
    EXPECT_EQ(error, "چکی در رسید انتخاب نشده است.");
}

// Cheques saved through payment voucher 57 belong to it: they cannot be deleted on their own, and
// saving the voucher again must keep what has happened to them since.
TEST_F(IssuedChequeTest, ChequesOfAPaymentVoucher)
{
    TCheckque_PardakhtiList cheques;
    cheques.push_back(make({.series = "12", .number = "345", .amount = Money::fromWhole(500000)}));
    cheques.push_back(make({.series = "12", .number = "346", .amount = Money::fromWhole(20000)}));
    const IssuedChequeDocument doc{.number = 57, .date = "1403/05/01", .description = "سند پرداخت(57) بابت اجاره",
                                   .payeePerson = 40};
    QString error;
    ASSERT_TRUE(saveDocumentCheques(doc, cheques, &error)) << error.toStdString();
    // The save writes the new ids back into the objects in the list.
    const qint64 id = cheques[0]->id;
    EXPECT_EQ(text("SELECT typeresidstring FROM hesab1.checkque_pardakhti_resid WHERE idsanadforeignkey = 57"), "سند پرداخت(57)");
    EXPECT_TRUE(text(QStringLiteral("SELECT sharh FROM hesab1.kol WHERE va = 'ش' AND cod_n = %1").arg(id))
                    .contains(" - سند پرداخت (57) "));
    TCheckque_Pardakhti loaded(id);
    EXPECT_EQ(loaded.idSanadForeignKey, 57);
    EXPECT_FALSE(loaded.DeleteCheck());
    EXPECT_EQ(loaded.ErrorMessage, "چک از طریق سند پرداخت(57) ثبت شده است و قابل حذف نیست. ");
    // The voucher's receipt is found by voucher number and kind. Its idResid picks out the action
    // row followed below.
    auto r = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(57, Ft_SanadPardakhtResid);
    EXPECT_FALSE(r->DeleteResid());
    EXPECT_TRUE(r->ErrorMessage.contains("سند پرداخت"));
    // The first cheque is cleared and booked; a re-save keeps its row and voucher number.
    ASSERT_TRUE(receipt(Ft_Resid_Passes, {id}));
    run(QStringLiteral("UPDATE checkque_pardakhti_action SET numsanad = 12 WHERE idcheck = %1 AND idresid = %2").arg(id).arg(r->idResid));
    // The insert time is the witness: had the second save deleted the row and written it anew, the
    // time would change and voucher number 12 would be lost.
    const QString before = text(QStringLiteral("SELECT timeinsert FROM hesab1.checkque_pardakhti_action WHERE idcheck = %1 "
                                               "AND idresid = %2").arg(id).arg(r->idResid));
    cheques.pop_back();
    // The clearing changed the row after the first object was saved, so the list needs a fresh
    // copy to match it.
    cheques[0] = std::make_unique<TCheckque_Pardakhti>(id);
    ASSERT_TRUE(saveDocumentCheques(doc, cheques, &error)) << error.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT timeinsert || ' ' || numsanad FROM hesab1.checkque_pardakhti_action WHERE idcheck = %1 "
                                  "AND idresid = %2").arg(id).arg(r->idResid)),
              before + " 12");
    // Saving the voucher again does not set the cheque back to issued.
    EXPECT_EQ(state(id), FTCheckPar_Passes);
    // The dropped cheque was loose: gone with its line.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE checknumber = '346'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE va = 'ش' AND sharh LIKE '%12/346%'"), 0);
}

// Validation before saving cannot see a number that another user is about to take, so the save
// itself has to check again.
TEST_F(IssuedChequeTest, TwoConnectionsSavingOneNumber)
{
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("issued_second"));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    auto first = make({.series = "12", .number = "345", .amount = Money::fromWhole(5)});
    auto second = make({.series = "12", .number = "345", .amount = Money::fromWhole(5)});
    // From here this cheque reads and writes through the second connection, while first stays on
    // the main one.
    second->setDatabase(other);
    // Both pass the form's check before either saves.
    EXPECT_TRUE(first->IsCheckIsValid());
    EXPECT_TRUE(second->IsCheckIsValid());
    EXPECT_TRUE(first->SaveCheck()) << first->ErrorMessage.toStdString();
    EXPECT_FALSE(second->SaveCheck());
    EXPECT_TRUE(second->ErrorMessage.startsWith("شماره چك تكراري است"));
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE checknumber = '345'"), 1);
    // The cheque holds a copy of the connection and has to go before the connection is removed.
    second.reset();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("issued_second"));
}

// Two users load the same blank leaf, and only the first to issue it may fill the row.
TEST_F(IssuedChequeTest, TwoWorkstationsIssueOneBlankLeaf)
{
    const qint64 leaf = saved({.series = "12", .number = "345", .book = 2, .blank = true});
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("issued_leaf"));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    // Turns a loaded leaf into an issued cheque and saves it; the amount tells afterwards whose
    // save was stored.
    const auto issue = [](TCheckque_Pardakhti &c, int amount) {
        c.StatusInitailCheckque = FTCheckPar_Issued_Initail;
        c.statusCurrentCheckque = FTCheckPar_Issued;
        c.MabCheck = Money::fromWhole(amount);
        c.codeRecipientPerson = 40;
        c.issueDate = QStringLiteral("1403/02/01");
        return c.SaveCheck();
    };
    {
        // Both copies are loaded while the leaf is still blank. The inner block destroys them
        // before the second connection is removed.
        TCheckque_Pardakhti here(leaf);
        auto there = std::make_unique<TCheckque_Pardakhti>(leaf, other);
        ASSERT_TRUE(issue(here, 700)) << here.ErrorMessage.toStdString();
        EXPECT_FALSE(issue(*there, 800));
        EXPECT_EQ(there->ErrorMessage, "اطلاعات چک تغییر کرده است.");
    }
    EXPECT_EQ(text(QStringLiteral("SELECT mabcheck::numeric(19,0) FROM hesab1.checkque_pardakhti WHERE id = %1").arg(leaf)), "700");
    // One line of 700: the refused issue of 800 left nothing in the ledger either.
    EXPECT_EQ(lines(leaf), "m 40 700/0");
    // Issuing a blank leaf is not a state change of the log; clearing it is.
    EXPECT_EQ(events(445), 0);
    ASSERT_TRUE(receipt(Ft_Resid_Passes, {leaf}));
    EXPECT_EQ(events(445), 1);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("issued_leaf"));
}

// Guarantee and opening cheques get a first receipt of their own kind and no ledger lines, yet the
// opening one still counts in the totals.
TEST_F(IssuedChequeTest, GuaranteeAndOpeningChequesWriteNoLines)
{
    auto guarantee = make({.series = "3", .number = "1", .amount = Money::fromWhole(400)});
    guarantee->isInformal = true;
    // Set along with isInformal, since make() has already put the ordinary issued state here.
    guarantee->statusCurrentCheckque = FTCheckPar_Issued_InFormalCheckqueStatus;
    ASSERT_TRUE(guarantee->SaveCheck()) << guarantee->ErrorMessage.toStdString();
    auto opening = make({.series = "3", .number = "2", .amount = Money::fromWhole(600)});
    opening->isAvalDoreh = true;
    ASSERT_TRUE(opening->SaveCheck()) << opening->ErrorMessage.toStdString();
    // Kind of the cheque's receipt. The query expects a single action for the cheque, so it is
    // used before further receipts are added.
    const auto firstKind = [this](qint64 id) {
        return count(QStringLiteral("SELECT r.typeresid FROM hesab1.checkque_pardakhti_resid r JOIN hesab1.checkque_pardakhti_action a "
                                    "ON a.idresid = r.idresid WHERE a.idcheck = %1").arg(id));
    };
    EXPECT_EQ(firstKind(guarantee->id), Ft_InformalResid);
    EXPECT_EQ(firstKind(opening->id), Ft_Resid_AvalDoreh);
    // The opening receipt carries 1403/01/01 and not the cheque's own issue date, 1403/02/01.
    EXPECT_EQ(text(QStringLiteral("SELECT dateresid FROM hesab1.checkque_pardakhti_resid WHERE typeresid = 0")), "1403/01/01");
    ASSERT_TRUE(receipt(Ft_ReturedInformalResid, {guarantee->id}));
    EXPECT_EQ(state(guarantee->id), FTCheckPar_Returned_InformalCheckqueStatus);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE va = 'ش'"), 0);
    // Both totals give 600: the opening cheque is in each of them and the guarantee of 400 in
    // neither.
    EXPECT_EQ(TCheckque_Pardakhti::GetMabCheckForTaranameAvalDore(), Money::fromWhole(600));
    EXPECT_EQ(TCheckque_Pardakhti::GetMabCheckForTaranameDoreAmalKard(), Money::fromWhole(600));
    // A system receipt is not deleted from the receipts list; a receipt-form one is.
    TCheckque_Pardakhti_Resid first(count(QStringLiteral("SELECT min(idresid) FROM hesab1.checkque_pardakhti_action "
                                                         "WHERE idcheck = %1").arg(guarantee->id)));
    EXPECT_FALSE(first.DeleteResid());
    EXPECT_EQ(first.ErrorMessage, "رسید سیستمی قابل حذف نیست. لطفا از بخش پرداخت انتظامی اقدام نمایید.");
    // The highest receipt id is the return just stored, the lowest the one saved with the cheque.
    // Deleting the return puts the cheque back in its earlier state.
    TCheckque_Pardakhti_Resid last(count(QStringLiteral("SELECT max(idresid) FROM hesab1.checkque_pardakhti_action "
                                                        "WHERE idcheck = %1").arg(guarantee->id)));
    ASSERT_TRUE(last.DeleteResid()) << last.ErrorMessage.toStdString();
    EXPECT_EQ(state(guarantee->id), FTCheckPar_Issued_InFormalCheckqueStatus);
}
