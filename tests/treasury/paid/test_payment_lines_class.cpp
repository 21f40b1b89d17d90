// Class-model lines of the payment voucher: issued cheques through the embedded cheque editor and
// received cheques spent through the received-cheques list, saved as the voucher's two receipts,
// removed with their slots kept, refused when repeated or moved on, and read back on opening.
#include "../received/ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frmForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/lists/ReceivedListsRegistration.h"
#include "treasury/received/lists/Tcheckque_daryafti_TeyDoreh_frmForm.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_lines_class {

// The leading spaces are part of the text. The tests pass this text and kRepeated through
// MessageAnswers::asShown before comparing, while the two moved-cheque texts are compared as they
// stand.
constexpr const char *kSure = "                    آيا اطمينان داريد ؟";
constexpr const char *kRepeated = "شماره چک تکراری است و در همین سند وجود دارد.";
constexpr const char *kMovedRemoval = "وضعیت چک تغییر کرده است و قابل حذف نیست.";
constexpr const char *kMovedEdit = "وضعیت چک تغییر کرده است و قابل اصلاح نیست.";

// What the user types into the paid-cheque editor.
struct Typed {
    // Without a default, so a case has to name it; the voucher refuses the same number twice
    // within one series.
    QString number;
    // Cases that leave the amount out count on this value in their totals, so changing it breaks
    // sums such as the 3,000 in the removal test.
    QString amount = QStringLiteral("1,000");
    QString due = QStringLiteral("1403/05/01");
    QString description = QStringLiteral("قسط");
    QString series = QStringLiteral("1");
};

// What the editor showed when it opened.
struct Shown {
    // Read before the helper types anything, so these are the editor's own starting values and not
    // those of Typed.
    QString due, description, amount;
};

// Drives a voucher without a visible window: a modal hook stands in for the user whenever an
// editor or list opens, and the results are read from the voucher's temporary line table, its two
// cheque lists and the saved tables.
class PaymentLinesClassTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        // The flag sits in the session and not in the voucher, so it outlives a test; TearDown has
        // to switch it off again for tests that run afterwards.
        session().UseNewChequeModel = true;
        CurrentUser.DefCofferAccess = false;
        registerReceivedChequeLists();
        e = std::make_unique<Tpar_s>();
        header(*e);
    }
    void TearDown() override
    {
        // The hook goes first so that nothing opened during teardown can reach it; the voucher is
        // then released while the base fixture is still set up.
        clearModalHook();
        e.reset();
        session().UseNewChequeModel = false;
        ReceivedChequeTest::TearDown();
    }
    // Payee 40, paid in part from person 41's account.
    static void header(Tpar_s &v, const char *cash = "0")
    {
        // Clears the voucher first, so a test can call header again to start over with another
        // cash amount, as the first test does after SetUp.
        v.cls();
        v.edit_date1 = QStringLiteral("1403/04/10");
        v.cod_n = QString::number(kPayer);
        // Setting the field runs no handler, so the exit handler is called by hand, as leaving the
        // field would do. The same holds for ParTYP_cmbChange and Edit1Exit below.
        v.cod_nExit();
        v.babat = QStringLiteral("اجاره");
        v.ParTYP_cmb = 1;
        v.ParTYP_cmbChange();
        v.Edit1 = QString::number(kOther);
        v.Edit1Exit();
        // The cash part counts towards the voucher total; with the default "0" the total is the
        // sum of the lines alone.
        v.mab = QString::fromUtf8(cash);
    }
    // F8 (index -1) or F4 on a line through the editor's window, driven as the user would.
    Shown issue(Tpar_s &v, const Typed &t, int index = -1) const
    {
        Shown seen;
        int opened = 0;
        // The hook captures locals by reference, which is sound because it is cleared before this
        // method returns. The cast relies on the cheque editor being the dialog that opens while
        // the hook is set.
        setModalHook([&](QDialog &dialog) {
            auto &d = static_cast<TCheckque_Pardakhti_SetUpdate_frmForm &>(dialog).controller;
            ++opened;
            // Has to come before the assignments below, which overwrite the proposed values.
            seen = {d.edt_Due_Date, d.edt_description, d.edt_checkMab};
            d.edt_CodeBank = QString::number(kBank);
            d.edt_CodeBankExit();
            d.edt_checkNumber = t.number;
            d.edt_SeriesNumber = t.series;
            d.edt_checkMab = t.amount;
            d.edt_Due_Date = t.due;
            d.edt_description = t.description;
            d.btn_saveClick();
            // Hands back whatever result the save click left, so an input the editor does not
            // accept reaches the voucher just as it would from a user.
            return d.ModalResult;
        });
        v.EditIssuedChequeClass(index);
        clearModalHook();
        // Without this count a voucher that never opened the editor would go unnoticed, since the
        // checks inside the hook would not run. It also shows that a refused number does not open
        // the editor a second time.
        EXPECT_EQ(opened, 1) << t.number.toStdString();
        return seen;
    }
    // F9: the received cheque chosen in the list of the period.
    static void pick(Tpar_s &v, qint64 cheque)
    {
        // The cheque id is captured by value; the hook selects the matching row and returns the
        // list's own result to the voucher.
        setModalHook([cheque](QDialog &dialog) {
            auto &l = static_cast<Tcheckque_daryafti_TeyDoreh_frmForm &>(dialog).controller;
            EXPECT_TRUE(l.isForSelect);
            l.FormShow();
            // The cheque has to be in the list: with no match the current row stays where FormShow
            // left it.
            for (int r = 0; r < l.list().rowCount(); ++r)
                if (l.list().record(r).value(QStringLiteral("idcheck")).toLongLong() == cheque)
                    l.setCurrentRow(r);
            l.selectClick();
            return l.ModalResult;
        });
        v.PickSpentChequesClass();
        clearModalHook();
    }
    // A transfer line from bank 5 with a fee, as the transfer editor leaves it.
    void transferLine(const Tpar_s &v) const
    {
        // The line table lives in pg_temp, which PostgreSQL keeps per connection, so it can be
        // reached only through the connection that created it. The row leaves coderadif unset,
        // because a transfer has no slot in the cheque lists; workLines shows it as -1.
        QSqlQuery q(mainConnection());
        // By hand: rows of another module's tables, only the columns the case reads.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO pg_temp.%1 (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, "
                                          "price, modat, modathav, codebank, noa, sharhsanad, codesandogh, sharhav, namebank2, karmozdbank, "
                                          "changed) VALUES ('حواله', 'ثبت نشده', '1403/04/10', '777', '**********', 'ملت', 'ملی', 300, 0, 0, "
                                          "%2, 'd', '0', 0, 'حواله', '', 20, 0)")
                               .arg(v.workTable())
                               .arg(kBank)))
            << q.lastError().text().toStdString();
    }
    // "kind code index amount" of each line, in order.
    static QStringList workLines(const Tpar_s &v)
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        // Ordering by id gives the order in which lines were added. An edited line keeps its
        // place, and the cast to numeric(19,0) drops the decimals so that amounts compare as plain
        // whole numbers.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT noesanad, codesanad, COALESCE(coderadif, -1), price::numeric(19,0) FROM pg_temp.%1 "
                                          "ORDER BY id")
                               .arg(v.workTable())));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString());
        return out;
    }
    int lineId(const Tpar_s &v, const QString &kind, int index) const
    {
        // The index counts separately for each kind, so an issued and a spent line can both have
        // index 0 and the kind must be part of the search. The removal methods take this row id,
        // not the index.
        return count(QStringLiteral("SELECT id FROM pg_temp.%1 WHERE noesanad = '%2' AND coderadif = %3").arg(v.workTable(), kind).arg(index));
    }
    static QList<qint64> issuedIds(const Tpar_s &v)
    {
        QList<qint64> ids;
        // A removed line leaves an empty slot, reported as -1, which differs from the 0 of a
        // cheque that has not been saved yet.
        for (const auto &c : v.Checkque_PardakhtiObjectList)
            ids << (c ? c->id : -1);
        return ids;
    }
    qint64 issuedReceipt(int voucher) const
    {
        // Gives 0 when the voucher has no such receipt, so callers can assert a value above 0
        // before using it as a key.
        return value(QStringLiteral("SELECT COALESCE(max(idresid), 0) FROM checkque_pardakhti_resid WHERE idsanadforeignkey = %1 AND typeresid = 7")
                         .arg(voucher))
            .toLongLong();
    }
    qint64 spentReceipt(int voucher) const
    {
        return value(QStringLiteral("SELECT COALESCE(max(idresid), 0) FROM checkque_daryafti_resid WHERE idsanadforeignkey = %1 AND typeresid = 15")
                         .arg(voucher))
            .toLongLong();
    }
    // Passes an issued cheque elsewhere (a bank clearing receipt).
    static void clear(qint64 cheque)
    {
        TCheckque_Pardakhti_Resid passes;
        passes.typeResid = Ft_Resid_Passes;
        // The target status comes from the receipt kind's own table entry, so the cheque moves by
        // the same rule as the program's and not by a value repeated here.
        passes.statusCheck = issuedReceiptKind(Ft_Resid_Passes).to;
        passes.DateResid = QStringLiteral("1403/06/01");
        // The receipt's list owns the cheque object, which is separate from the one the voucher
        // holds; the voucher learns of the change through the database.
        passes.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(cheque));
        ASSERT_TRUE(passes.SaveResidCheck()) << passes.ErrorMessage.toStdString();
    }
    void save(Tpar_s &v) const
    {
        v.BitBtn2Click();
        // A fatal assertion in a helper leaves only the helper. The test is marked as failed, but
        // its body carries on after the call.
        ASSERT_FALSE(v.Error);
    }

    // Built anew for each test. Tests that reopen a voucher use a second Tpar_s, so what they
    // check comes from the database and not from this object's memory.
    std::unique_ptr<Tpar_s> e;
};

TEST_F(PaymentLinesClassTest, AVoucherWithEveryKindOfLinePostsBothReceiptsAndReopensAsSaved)
{
    const qint64 received = addCheque({.number = "500", .amount = "700"});
    header(*e, "1000");
    const Shown first = issue(*e, {.number = "101", .amount = "2,000", .due = "1403/05/20", .description = "قسط اول"});
    // With no earlier cheque in the voucher the due date falls back to today and the description
    // is blank.
    EXPECT_EQ(first.due, solar::today());
    EXPECT_EQ(first.description, "");
    // A new cheque starts from the last one's due date, description and amount.
    const Shown second = issue(*e, {.number = "102", .amount = "3,000"});
    EXPECT_EQ(second.due, "1403/05/20");
    EXPECT_EQ(second.description, "قسط اول");
    EXPECT_EQ(second.amount, "2,000");
    pick(*e, received);
    EXPECT_EQ(e->idChecksListDaryaftiInResid, QString::number(received));
    transferLine(*e);
    // Issued cheques have no id before the save and show the unsaved mark, while a spent cheque
    // already exists and shows its id at once. Both kinds start at index 0.
    EXPECT_EQ(workLines(*e), (QStringList{"چک صادره ثبت نشده 0 2000", "چک صادره ثبت نشده 1 3000",
                                       QStringLiteral("خرج چک وارده %1 0 700").arg(received), "حواله ثبت نشده -1 300"}));
    // Days from the voucher date to the due date: 1403/04/10 to 1403/05/10 is 31 days, as the
    // fourth solar month has 31, and 10 more reach 1403/05/20, giving 41.
    EXPECT_EQ(count(QStringLiteral("SELECT modat FROM pg_temp.%1 WHERE codechorhav = '1/101'").arg(e->workTable())), 41);
    save(*e);
    const int n = e->voucherNumber();
    ASSERT_GT(n, 0);
    // Cash 1000, cheques 2000 and 3000, spent cheque 700 and transfer 300 make 7000; the
    // transfer's fee of 20 stays outside the total.
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par WHERE code = %1").arg(n)), "7000");

    // One issued-cheque receipt (7) and one spending receipt (15), each cheque with its one line.
    const qint64 r7 = issuedReceipt(n), r15 = spentReceipt(n);
    ASSERT_GT(r7, 0);
    ASSERT_GT(r15, 0);
    const QList<qint64> ids = issuedIds(*e);
    ASSERT_EQ(ids.size(), 2);
    // Each issued cheque has one row carrying its own id in cod_n and payee 40 in codkol, so the
    // ledger can be followed back to the single cheque.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(concat_ws(' ', cod_n, codkol, noa, bed::numeric(19,0), bes::numeric(19,0)), ';' "
                                  "ORDER BY cod_n) FROM kol WHERE va = 'ش' AND n_sanad = %1").arg(r7)),
              QStringLiteral("%1 40 m 2000 0;%2 40 m 3000 0").arg(ids[0]).arg(ids[1]));
    EXPECT_EQ(lines(r15), QStringList{"m 40 700/0 0"});
    EXPECT_EQ(state(received), int(TCheckqueStatus::FTSpendedCheckqueStatus));
    EXPECT_EQ(text(QStringLiteral("SELECT description FROM checkque_daryafti_resid WHERE idresid = %1").arg(r15)),
              QStringLiteral("سند پرداخت (%1) بابت اجاره").arg(n));
    // Cash, transfer and fee each post a balanced pair.
    EXPECT_EQ(text("SELECT string_agg(va || ':' || n, ',' ORDER BY va) FROM (SELECT va, count(*) n FROM kol WHERE va IN ('t', 'u', 'j') "
                   "GROUP BY va HAVING sum(COALESCE(bed, 0)) = sum(COALESCE(bes, 0))) s"),
              "j:2,t:2,u:2");
    // The saved lines now name their cheques.
    EXPECT_EQ(workLines(*e).mid(0, 2),
              (QStringList{QStringLiteral("چک صادره %1 0 2000").arg(ids[0]), QStringLiteral("چک صادره %1 1 3000").arg(ids[1])}));

    Tpar_s again;
    // Everything checked on this object was rebuilt from the saved rows: line order, indices, both
    // cheque lists and the total.
    ASSERT_TRUE(again.gotopar(n));
    EXPECT_EQ(workLines(again).mid(0, 3), (QStringList{QStringLiteral("چک صادره %1 0 2000").arg(ids[0]),
                                                    QStringLiteral("چک صادره %1 1 3000").arg(ids[1]),
                                                    QStringLiteral("خرج چک وارده %1 0 700").arg(received)}));
    EXPECT_EQ(issuedIds(again), ids);
    ASSERT_EQ(again.Checkque_daryaftiObjectList.size(), 1u);
    EXPECT_EQ(again.Checkque_daryaftiObjectList.front()->idCheck, received);
    EXPECT_EQ(again.idChecksListDaryaftiInResid, QString::number(received));
    EXPECT_EQ(again.gamp, "7,000");
    // Saved again unchanged, nothing moves.
    const QString kol = text("SELECT string_agg(concat_ws(',', va, codkol, cod_n, bed, bes), ';' ORDER BY va, cod_n, bed) FROM kol "
                             "WHERE va IN ('ش', 'س', 't', 'u', 'j')");
    save(again);
    EXPECT_EQ(again.voucherNumber(), n);
    EXPECT_EQ(text("SELECT string_agg(concat_ws(',', va, codkol, cod_n, bed, bes), ';' ORDER BY va, cod_n, bed) FROM kol "
                   "WHERE va IN ('ش', 'س', 't', 'u', 'j')"),
              kol);
    EXPECT_EQ(issuedReceipt(n), r7);
    EXPECT_EQ(spentReceipt(n), r15);
}

TEST_F(PaymentLinesClassTest, RemovingALineKeepsTheOtherLinesIndices)
{
    const qint64 a = addCheque({.number = "501"}), b = addCheque({.number = "502"});
    for (const char *number : {"201", "202", "203"})
        issue(*e, {.number = number});
    pick(*e, a);
    pick(*e, b);
    // "خير" keeps the line.
    {
        // Answer 2 is the refusal and 1 the consent. The line and its slot must both survive the
        // refusal, as the next block removes the same line.
        MessageAnswers answers({2});
        EXPECT_FALSE(e->RemoveIssuedChequeClassLine(lineId(*e, "چک صادره", 1)));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure))});
    }
    MessageAnswers answers({1, 1});
    EXPECT_TRUE(e->RemoveIssuedChequeClassLine(lineId(*e, "چک صادره", 1)));
    EXPECT_TRUE(e->RemoveSpentChequeClassLine(lineId(*e, "خرج چک وارده", 0)));
    // Both answers being used up proves that each removal asked its own question.
    EXPECT_EQ(answers.remaining(), 0);
    // Removal empties the slot and does not shrink the list. Erasing it would shift the cheque at
    // index 2 to 1, while its line would still say 2.
    ASSERT_EQ(e->Checkque_PardakhtiObjectList.size(), 3u);
    EXPECT_FALSE(e->Checkque_PardakhtiObjectList[1]);
    EXPECT_FALSE(e->Checkque_daryaftiObjectList[0]);
    EXPECT_EQ(e->idChecksListDaryaftiInResid, QString::number(b));
    // Cheques 201 and 203 and the received cheque 502 are left, at 1,000 each.
    EXPECT_EQ(e->gamp, "3,000");
    // The remaining lines still point to their own cheques: F4 on the third edits the third.
    issue(*e, {.number = "203", .amount = "4,500"}, 2);
    EXPECT_EQ(e->Checkque_PardakhtiObjectList[2]->MabCheck, Money::fromWhole(4500));
    EXPECT_EQ(e->Checkque_PardakhtiObjectList[0]->MabCheck, Money::fromWhole(1000));
    // A new cheque takes the next index; the last filled slot gives its amount.
    const Shown next = issue(*e, {.number = "204", .amount = "5,000"});
    EXPECT_EQ(next.amount, "4,500");
    // The edited line stays ahead of the spent one, the remaining spent cheque keeps index 1
    // although it is now alone, and the new cheque gets 3, not the freed 1.
    EXPECT_EQ(workLines(*e), (QStringList{"چک صادره ثبت نشده 0 1000", "چک صادره ثبت نشده 2 4500",
                                       QStringLiteral("خرج چک وارده %1 1 1000").arg(b), "چک صادره ثبت نشده 3 5000"}));
    save(*e);
    const int n = e->voucherNumber();
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(c.checknumber || ':' || c.mabcheck::numeric(19,0), ',' ORDER BY c.checknumber) "
                                  "FROM checkque_pardakhti c JOIN checkque_pardakhti_action a ON a.idcheck = c.id WHERE a.idresid = %1")
                        .arg(issuedReceipt(n))),
              "201:1000,203:4500,204:5000");
    // Its line went before any save, so the cheque was never spent and is still at the cash box.
    EXPECT_EQ(state(a), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    EXPECT_EQ(state(b), int(TCheckqueStatus::FTSpendedCheckqueStatus));
    EXPECT_EQ(e->idChecksListDaryaftiInResid, QString::number(b));
}

TEST_F(PaymentLinesClassTest, AFailedSaveRollsBothReceiptsBackAndTheNextTrySaves)
{
    const qint64 received = addCheque({.number = "701"});
    issue(*e, {.number = "801"});
    issue(*e, {.number = "802"});
    pick(*e, received);
    MessageAnswers answers({1, 1});
    // Leaves an empty slot at index 0, so both the failing save and the retry have to step over
    // it.
    ASSERT_TRUE(e->RemoveIssuedChequeClassLine(lineId(*e, "چک صادره", 0)));
    // A failure after both receipts were written takes them back with the voucher.
    e->callerUpdates = [](QSqlDatabase &, int, QString *) { return false; };
    e->BitBtn2Click();
    ASSERT_TRUE(e->Error);
    // Counts cannot be negative, so a sum of 0 means that the voucher, its cheques, their ledger
    // rows and the spending receipt are all gone.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM par) + (SELECT count(*) FROM checkque_pardakhti) + (SELECT count(*) FROM kol WHERE va = 'ش') "
                    "+ (SELECT count(*) FROM checkque_daryafti_resid WHERE typeresid = 15)"),
              0);
    EXPECT_EQ(state(received), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    // The rollback has to reach the objects in memory too: the surviving cheque is back to id 0,
    // since an id kept from the failed try would name a row that no longer exists.
    ASSERT_EQ(issuedIds(*e), (QList<qint64>{-1, 0}));
    // Likewise the spent cheque's status in memory must match the database again, or the retry
    // would start from a cheque that looks already spent.
    EXPECT_EQ(e->Checkque_daryaftiObjectList.front()->statusCurrentCheck, TCheckqueStatus::FtAtTheCashCheckqueStatus);
    e->callerUpdates = {};
    save(*e);
    EXPECT_EQ(state(received), int(TCheckqueStatus::FTSpendedCheckqueStatus));
    // One row shows both that the removed cheque was not posted and that the two tries did not
    // post the other one twice.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'ش' AND n_sanad = %1").arg(issuedReceipt(e->voucherNumber()))), 1);
}

TEST_F(PaymentLinesClassTest, ANumberRepeatedInTheVoucherIsRefused)
{
    issue(*e, {.number = "301"});
    issue(*e, {.number = "302"});
    // The cases share one voucher and build on each other, so their order matters: the second adds
    // a third cheque, and the last edits the first cheque after that.
    const struct {
        const char *name;
        int index;
        const char *number;
        const char *series;
        bool refused;
    } cases[] = {
        {"a new cheque with the first one's number", -1, "301", "1", true},
        {"the same number in another series", -1, "301", "2", false},
        {"the second edited to the first one's number", 1, "301", "1", true},
        {"the first edited keeping its own number", 0, "301", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = workLines(*e);
        // A refusal shows one message to answer; an accepted cheque is expected to show none.
        MessageAnswers answers(c.refused ? QList<int>{1} : QList<int>{});
        // The amount of 9,000 differs from the earlier 1,000 because workLines shows amounts but
        // not numbers; with the same amount an accepted edit would look like no change.
        issue(*e, {.number = c.number, .amount = "9,000", .series = c.series}, c.index);
        if (c.refused) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kRepeated))});
            EXPECT_EQ(workLines(*e), before);
        } else {
            EXPECT_NE(workLines(*e), before);
        }
    }
    // The two first cheques and the one in series 2: the refused new cheque must not leave a slot
    // behind.
    EXPECT_EQ(e->Checkque_PardakhtiObjectList.size(), 3u);
    // The refused edit must not have written the typed number into the cheque before the check
    // turned it down.
    EXPECT_EQ(e->Checkque_PardakhtiObjectList[1]->checkNumber, "302");
}

TEST_F(PaymentLinesClassTest, AChequeClearedElsewhereKeepsItsRowWhenTheVoucherIsSavedAgain)
{
    issue(*e, {.number = "401", .amount = "1,000"});
    issue(*e, {.number = "402", .amount = "2,000"});
    save(*e);
    const int n = e->voucherNumber();
    const QList<qint64> ids = issuedIds(*e);
    clear(ids[0]);
    // Taken after the clearing, so the comparison below shows whether saving the voucher writes
    // status, recipient, date or amount over what the clearing left.
    const QString clearedRow = text(QStringLiteral("SELECT concat_ws(',', statuscurrentcheckque, coderecipientperson, "
                                                   "issuedate, mabcheck) FROM checkque_pardakhti WHERE id = %1").arg(ids[0]));

    Tpar_s again;
    ASSERT_TRUE(again.gotopar(n));
    // The cleared cheque is neither edited nor removed here.
    {
        MessageAnswers answers({1, 1});
        // Called directly and not through issue, which expects the editor to open; here the
        // message comes in its place.
        again.EditIssuedChequeClass(0);
        EXPECT_FALSE(again.RemoveIssuedChequeClassLine(lineId(again, "چک صادره", 0)));
        // No confirmation question is among the texts: the moved state is checked before the user
        // is asked.
        EXPECT_EQ(answers.texts(), (QStringList{QString::fromUtf8(kMovedEdit), QString::fromUtf8(kMovedRemoval)}));
    }
    // The other one goes; the voucher is saved again with the cleared cheque untouched.
    MessageAnswers answers({1});
    ASSERT_TRUE(again.RemoveIssuedChequeClassLine(lineId(again, "چک صادره", 1)));
    again.babat = QStringLiteral("اجاره تير");
    save(again);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(',', statuscurrentcheckque, coderecipientperson, issuedate, mabcheck) "
                                  "FROM checkque_pardakhti WHERE id = %1").arg(ids[0])),
              clearedRow);
    // Removing the line alone touches the voucher in memory; by the end of the save the cheque's
    // own row is gone as well.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_pardakhti WHERE id = %1").arg(ids[1])), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(cod_n::text, ',') FROM kol WHERE va = 'ش' AND n_sanad = %1").arg(issuedReceipt(n))),
              QString::number(ids[0]));
    // 1,000 and 2,000 less the removed 2,000.
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par WHERE code = %1").arg(n)), "1000");
}

TEST_F(PaymentLinesClassTest, AMovedSpentChequeRefusesItsRemovalAndHoldsTheVouchersDateAndPayee)
{
    const qint64 moved = addCheque({.number = "601"}), kept = addCheque({.number = "602", .amount = "400"});
    const qint64 later = addCheque({.number = "603"});
    pick(*e, moved);
    pick(*e, kept);
    save(*e);
    const int n = e->voucherNumber();
    // Given back by the payee elsewhere: at the cash box again, through a later receipt.
    QString error;
    // The return leaves the cheque in the same state as one that was never spent. The voucher
    // still has to tell them apart: removing this one is refused, while the freshly picked 603 may
    // go.
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_ReturedSpendedResid, .cheques = {moved}, .date = "1403/04/20"}, &error), 0)
        << error.toStdString();

    Tpar_s again;
    ASSERT_TRUE(again.gotopar(n));
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(again.RemoveSpentChequeClassLine(lineId(again, "خرج چک وارده", 0)));
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(kMovedRemoval)});
    }
    // A cheque picked since the voucher was opened has moved nowhere: it goes after the question.
    pick(again, later);
    {
        MessageAnswers answers({1});
        // Index 2, because the picked cheque is appended after the two slots read back from the
        // database.
        EXPECT_TRUE(again.RemoveSpentChequeClassLine(lineId(again, "خرج چک وارده", 2)));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure))});
    }
    // Its spend keeps the voucher's date.
    {
        // One day's change is enough to be refused while a spent cheque of this voucher has moved
        // on.
        again.edit_date1 = QStringLiteral("1403/04/11");
        MessageAnswers answers({1});
        again.BitBtn2Click();
        EXPECT_TRUE(again.Error);
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("وضعیت یکی از چک های خرج شده تغییر کرده است و شما نمی توانید اصلاح را انجام دهید.")});
        // The old date has to be put back, or the save at the end of the test would be refused for
        // the same reason.
        again.edit_date1 = QStringLiteral("1403/04/10");
    }
    // The cheque that did not move goes back to the cash box with the voucher's save.
    MessageAnswers answers({1});
    ASSERT_TRUE(again.RemoveSpentChequeClassLine(lineId(again, "خرج چک وارده", 1)));
    save(again);
    EXPECT_EQ(state(kept), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    // The spending action is taken out again and not followed by a reversing one, so a single
    // action is left.
    EXPECT_EQ(actions(kept), 1);
    EXPECT_EQ(state(moved), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    // The receipt shrinks from 1,400 to the 1,000 of the moved cheque, whose line had to stay.
    EXPECT_EQ(lines(spentReceipt(n)), QStringList{"m 40 1000/0 0"});
    EXPECT_EQ(text(QStringLiteral("SELECT mab::numeric(19,0) FROM par WHERE code = %1").arg(n)), "1000");
}

TEST_F(PaymentLinesClassTest, ASpentChequeMovedElsewhereAfterItsLineWentIsNotSetBack)
{
    const qint64 cheque = addCheque({.number = "901"}), other = addCheque({.number = "902"});
    pick(*e, cheque);
    pick(*e, other);
    save(*e);
    const int n = e->voucherNumber();
    Tpar_s again;
    ASSERT_TRUE(again.gotopar(n));
    MessageAnswers answers({1, 1});
    // At this moment the cheque is still spent by this voucher, so the removal is allowed; it
    // takes effect in the database only with the save.
    ASSERT_TRUE(again.RemoveSpentChequeClassLine(lineId(again, "خرج چک وارده", 0)));
    // Another workstation takes the cheque back from the payee meanwhile.
    QString error;
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_ReturedSpendedResid, .cheques = {cheque}, .date = "1403/04/20"}, &error), 0)
        << error.toStdString();
    // Counted after the return receipt, so an equal count later means the refused save neither
    // added an action nor took one away.
    const int before = actions(cheque);
    again.BitBtn2Click();
    EXPECT_TRUE(again.Error);
    // The first text belongs to the removal, the second to the save, which checks the cheque again
    // because it may have moved since the line was removed.
    EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QString::fromUtf8(kSure)), QString::fromUtf8(kMovedRemoval)}));
    // The later receipt stays: the cheque keeps its history and the voucher its receipt.
    EXPECT_EQ(actions(cheque), before);
    EXPECT_EQ(state(cheque), int(TCheckqueStatus::FtAtTheCashCheckqueStatus));
    // Both cheques are still in the spending receipt: the save is refused as a whole, not just for
    // the cheque that moved.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti_action WHERE idresid = %1").arg(spentReceipt(n))), 2);
}

}
