// The received cheques of the period (tabs, filters, the menu by state, the cheque actions and
// select mode) and the receipt form (each kind, date rules, bank fees), unseen, on real tables.
#include "ReceivedChequeFixture.h"

#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/ui/ModalHook.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "support/Builders.h"
#include "treasury/received/averaging/TfrmrasForm.h"
#include "treasury/received/averaging/frmras.h"
#include "support/MessageAnswers.h"
#include "treasury/received/lists/Tcheckque_daryafti_TeyDoreh_frmForm.h"
#include "support/WidgetInput.h"
#include "core/ui/WaitingForms.h"
#include "core/ui/GridSort.h"
#include "treasury/received/lists/ReceivedChequeListSql.h"
#include "treasury/received/lists/Tfrm_sabt_resid_check_daryaftiForm.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"

#include <QHeaderView>
#include <QSqlRecord>
#include <QTableView>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kdtest;
using K = TResidCeckque_daryafti;
using S = TCheckqueStatus;

// Shared base for the list and receipt form tests. It adds helpers that bring a cheque to a wanted
// state through stored receipts, then read or select it in the list, so that a test checks what
// the form reloads from the tables.
class ReceivedListsTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        QList<int> allowed{9, 10, 11, 12, 199, 600, 601, 602, 603, 604, 1544};
        // Both ends are included, so this adds the 17 flags 1481 to 1497. The tests of the
        // operations menu and of the history (1544) depend on this exact list.
        for (int n = 1481; n <= 1497; ++n)
            allowed << n;
        onlyFlags(allowed);
        CurrentUser.DefCofferAccess = false;
        // A fatal failure here ends SetUp and GoogleTest then skips the test body, so no test runs
        // without the third person.
        ASSERT_TRUE(add(Person{.code = kThird, .name = "احمدي"}));
    }

    // A cheque moved through receipts of these kinds (dated in order); its id.
    qint64 chequeThrough(const QString &number, QList<ReceiptEntry> steps, bool informal = false)
    {
        // With an empty list of steps the cheque stays as addCheque leaves it, which is how the
        // tests get one that has not moved yet.
        const qint64 id = addCheque({.number = number, .informal = informal});
        int day = 1;
        for (ReceiptEntry &s : steps) {
            s.cheques = {id};
            // Overwrites any date given in the step: the first receipt is dated 1403/03/01, the
            // second 1403/03/02. The day is padded to two digits to keep the yyyy/mm/dd form.
            // Tests that add a further receipt or check date rules count on these dates.
            s.date = QStringLiteral("1403/03/%1").arg(day++, 2, 10, QLatin1Char('0'));
            QString error;
            // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used
            // in a function that returns one. A refused receipt is reported and the remaining
            // steps still run.
            EXPECT_GT(addReceipt(s, &error), 0) << error.toStdString();
        }
        return id;
    }

    // The ids of the listed cheques in ascending order, whatever order the list shows. Expected
    // lists are therefore written in the order the cheques were created.
    static QList<qint64> ids(Tcheckque_daryafti_TeyDoreh_frm &l)
    {
        QList<qint64> out;
        for (int r = 0; r < l.list().rowCount(); ++r)
            out << l.list().record(r).value(QStringLiteral("idcheck")).toLongLong();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Makes the cheque's row the current one. If the cheque is not listed, the current row stays
    // where it was and the test would act on another cheque, so first switch to a tab that lists
    // it.
    static void goTo(Tcheckque_daryafti_TeyDoreh_frm &l, qint64 id)
    {
        for (int r = 0; r < l.list().rowCount(); ++r)
            if (l.list().record(r).value(QStringLiteral("idcheck")).toLongLong() == id)
                l.setCurrentRow(r);
    }

    // Added in SetUp. It gives the recipient filter a second person to tell apart from kOther.
    static constexpr int kThird = 42;
};

TEST_F(ReceivedListsTest, TabsAndTheMenuByState)
{
    // One cheque for each state under test. The last receipt decides the state; the guarantee
    // cheque has no receipt and differs by its informal mark alone.
    const qint64 cash = chequeThrough("1", {});
    const qint64 bank = chequeThrough("2", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    const qint64 bounced = chequeThrough("3", {{.kind = K::Ft_BounchedResid}});
    const qint64 spent = chequeThrough("4", {{.kind = K::Ft_SpendResid, .person = kOther}});
    const qint64 returned = chequeThrough("5", {{.kind = K::Ft_ReturnedResid}});
    const qint64 collected = chequeThrough("6", {{.kind = K::Ft_PasWithCashResid}});
    const qint64 guarantee = chequeThrough("7", {}, true);

    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    // The window opens on tab 1, the cash box, so just the cheque that never moved is listed.
    EXPECT_EQ(l.PageIndex, 1);
    EXPECT_EQ(ids(l), QList<qint64>{cash});
    // Tab 0 lists all seven whatever their state, the guarantee cheque included. Tab 3 is for
    // cheques collected through a bank; none was made here, so it must be empty.
    const struct {
        int tab;
        QList<qint64> listed;
    } tabs[] = {{0, {cash, bank, bounced, spent, returned, collected, guarantee}}, {2, {bank}}, {4, {collected}},
                {5, {spent}}, {6, {bounced}}, {7, {returned}}, {10, {guarantee}}, {3, {}}};
    for (const auto &t : tabs) {
        l.tabChange(t.tab);
        EXPECT_EQ(ids(l), t.listed) << t.tab;
    }
    // The loop ended on tab 3, where the recipient column is hidden. Tab 5, the spent cheques,
    // turns it on.
    EXPECT_FALSE(l.NameDaryaftShown);
    l.tabChange(5);
    EXPECT_TRUE(l.NameDaryaftShown);
    // The name is compared exactly, leading space included.
    EXPECT_EQ(l.currentValue(QStringLiteral("namedaryaft")).toString(), QStringLiteral(" کريمي"));

    // Captions are compared in order and to the letter, so the space at the start of the spend
    // caption counts. A bounced cheque has the same menu as one in the cash box, except that the
    // transfer entry takes the place of the bounce entry.
    const struct {
        qint64 id;
        QStringList menu;
    } menus[] = {
        {cash, {"واگذاری به بانک", "وصول نقدی", "برگشت چک", " خرج چک", "عودت چک"}},
        {bounced, {"واگذاری به بانک", "وصول نقدی", "انتقال چک", " خرج چک", "عودت چک"}},
        {bank, {"وصول بانکی", "برگشت چک", "انتقال چک"}},
        {spent, {"استرداد چک"}},
        {guarantee, {"عودت انتظامی"}},
        {returned, {"دریافت مجدد چک"}},
        {collected, {}},
    };
    // Tab 0 holds cheques of all these states, so goTo can find each one without changing tabs.
    l.tabChange(0);
    for (const auto &m : menus) {
        goTo(l, m.id);
        QStringList captions;
        for (const auto &op : l.operationsMenu())
            captions << op.caption;
        EXPECT_EQ(captions, m.menu) << m.id;
    }
    // The collected tabs offer nothing.
    l.tabChange(4);
    EXPECT_TRUE(l.operationsMenu().isEmpty());

    // A mixed choice offers nothing; a set flag withholds its operation.
    l.tabChange(0);
    // Ticked cheques take the place of the current row when the menu is built, and these two are
    // in different states.
    l.ticked = {cash, bank};
    {
        // The list holds the replies to the message boxes in the order they appear, here a single
        // one. texts() returns what the boxes said.
        MessageAnswers answers({1});
        EXPECT_TRUE(l.operationsMenu().isEmpty());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا چکهایی رو انتخاب کنید که وضعیت های مشابه دارند.")});
    }
    // Without this the ticked pair would still decide the menu and the current row would not be
    // looked at.
    l.ticked.clear();
    // Flag n is kept at index n - 1, so flag 1488 is at index 1487. The cash cheque had five
    // operations above and is left with four.
    CurrentUserFlags[1488 - 1] = '1';
    goTo(l, cash);
    EXPECT_EQ(l.operationsMenu().size(), 4);
}

TEST_F(ReceivedListsTest, GuaranteeReturnTakesOneCheque)
{
    const qint64 a = chequeThrough("11", {}, true);
    const qint64 b = chequeThrough("12", {}, true);
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    l.tabChange(10);
    l.ticked = {a, b};
    // Both cheques share a state, so the menu is offered for the pair. The limit of one cheque is
    // applied later, when the operation is chosen.
    const auto ops = l.operationsMenu();
    ASSERT_EQ(ops.size(), 1);
    MessageAnswers answers({1});
    l.operationChosen(ops.first());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا فقط یک چک انتخاب کنید.")});
}

TEST_F(ReceivedListsTest, LastRecipientAndBankFilters)
{
    // Spent to kOther, taken back, then spent to kThird. Both people are in its history but kThird
    // is the latest recipient.
    const qint64 moved = chequeThrough("21", {{.kind = K::Ft_SpendResid, .person = kOther},
                                              {.kind = K::Ft_ReturedSpendedResid},
                                              {.kind = K::Ft_SpendResid, .person = kThird}});
    // Its first bank is kBank and its latest kBank2, with a return to the cash box in between.
    const qint64 atSecondBank = chequeThrough("22", {{.kind = K::Ft_SendToBankResid, .bank = kBank},
                                                     {.kind = K::Ft_SendResid},
                                                     {.kind = K::Ft_SendToBankResid, .bank = kBank2}});
    const qint64 collected = chequeThrough("23", {{.kind = K::Ft_SendToBankResid, .bank = kBank},
                                                  {.kind = K::Ft_PasWithBankResid}});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    // Sets the tab without calling tabChange; the exit handlers below reload the list. Tab 0 is
    // needed because these cheques have left the cash box.
    l.PageIndex = 0;
    // Without the "last" mark any past recipient matches, so kOther finds the cheque. With it the
    // latest one counts, so kOther finds nothing and kThird still does.
    const struct {
        int recipient;
        bool last;
        QList<qint64> listed;
    } recipients[] = {{kOther, false, {moved}}, {kOther, true, {}}, {kThird, true, {moved}}, {kThird, false, {moved}}};
    for (const auto &r : recipients) {
        l.chk_recipient = true;
        l.edt_recipient = QString::number(r.recipient);
        l.chk_lastRecipient = r.last;
        l.edt_recipientExit();
        EXPECT_EQ(ids(l), r.listed) << r.recipient << r.last;
    }
    // Switches the recipient filter off and reloads, or it would go on narrowing the bank results
    // below.
    l.chk_recipient = false;
    l.chk_recipientClick();
    // The bank filter goes by the latest bank. Cheque 22 is found under kBank2 and not under
    // kBank, while cheque 23, already collected, is still found under the bank that collected it.
    const struct {
        int bank;
        QList<qint64> listed;
    } banks[] = {{kBank, {collected}}, {kBank2, {atSecondBank}}};
    for (const auto &b : banks) {
        l.chk_bank = true;
        l.edt_bank = QString::number(b.bank);
        l.edt_bankExit();
        EXPECT_EQ(ids(l), b.listed) << b.bank;
    }
}

TEST_F(ReceivedListsTest, SearchPayerAndDateFilters)
{
    const qint64 a = chequeThrough("31", {});
    const qint64 b = chequeThrough("32", {});
    // Gives the second cheque a description with a quote and a percent sign (the doubled quote is
    // SQL for a single one) and a later due date, so that the searches and the date range can tell
    // the two cheques apart.
    run(QStringLiteral("UPDATE checkque_daryafti SET description = 'O''Brien 50%%', duedate = '1403/07/01' WHERE idcheck = %1").arg(b));
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    // Quote, percent and underscore are searched as plain characters: "5_" finds nothing, though
    // as an SQL wildcard it would match the "50" in the description. Letters in field 0 give an
    // empty list instead of an error, "/31" matches across the separator before the cheque number,
    // and an amount may be typed with its thousands comma.
    const struct {
        int field;
        const char *text;
        QList<qint64> listed;
    } searches[] = {{8, "O'B", {b}}, {8, "50%", {b}}, {8, "5_", {}}, {0, "abc", {}}, {1, "/31", {a}}, {3, "1,000", {a, b}}};
    for (const auto &s : searches) {
        l.cmb_Search = s.field;
        l.edt_search = QString::fromUtf8(s.text);
        l.edt_searchChange();
        EXPECT_EQ(ids(l), s.listed) << s.text;
    }
    // Choosing another search field empties the search text, so the date filter below starts from
    // the full list.
    l.cmb_SearchChange();
    EXPECT_TRUE(l.edt_search.isEmpty());
    // The range includes its last day: the second cheque is due on 1403/07/01 itself. The first
    // keeps the default due date 1403/05/01, before the range begins.
    l.chk_date = true;
    l.edt_fromDate = QStringLiteral("1403/06/01");
    l.edt_toDate = QStringLiteral("1403/07/01");
    EXPECT_TRUE(l.edt_toDateExit());
    EXPECT_EQ(ids(l), QList<qint64>{b});
    // The range is lifted by the next reload, in edt_payerExit; otherwise the first cheque could
    // not come back for kPayer.
    l.chk_date = false;
    l.chk_payer = true;
    l.edt_payer = QString::number(kOther);
    l.edt_payerExit();
    EXPECT_EQ(ids(l), QList<qint64>{});
    l.edt_payer = QString::number(kPayer);
    l.edt_payerExit();
    EXPECT_EQ(ids(l), (QList<qint64>{a, b}));
    MessageAnswers answers({1});
    // An unknown code is reported and cleared, so the filter is not left holding a person who does
    // not exist.
    l.edt_payer = QStringLiteral("999");
    l.edt_payerExit();
    EXPECT_TRUE(l.edt_payer.isEmpty());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخصي با اين كد وجود ندارد")});
}

TEST_F(ReceivedListsTest, SelectModeLimits)
{
    const qint64 a = chequeThrough("41", {});
    const qint64 b = chequeThrough("42", {});
    const qint64 atBank = chequeThrough("43", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    Tcheckque_daryafti_TeyDoreh_frm l;
    // The select mode fields are filled before FormShow, which uses them to choose the visible
    // tabs, the starting tab and the listed cheques.
    l.isForSelect = true;
    l.ResidcheckquStatusSelected = K::Ft_SendToBankResid;
    // The states a cheque may be in to go on a receipt of this kind. For sending to a bank they
    // include the cash box and bounced states, whose tabs 1 and 6 stay visible, and leave out the
    // bank state.
    l.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(K::Ft_SendToBankResid);
    // Ids that must not be offered, as text. The receipt form uses this kind of limit for cheques
    // it already holds.
    l.Checkque_daryaftiObjectListNotSelected = QString::number(a);
    l.FormShow();
    EXPECT_TRUE(l.tabShown(1));
    EXPECT_FALSE(l.tabShown(2));
    EXPECT_FALSE(l.tabShown(3));
    EXPECT_TRUE(l.tabShown(6));
    EXPECT_EQ(ids(l), QList<qint64>{b});
    // Even the tab for all states stays within the allowed set: the cheque at the bank is missing
    // here, and so is the excluded one.
    l.tabChange(0);
    EXPECT_EQ(ids(l), QList<qint64>{b});
    // Nothing is ticked, so the current row is taken.
    l.selectClick();
    EXPECT_EQ(l.ModalResult, 1);
    ASSERT_EQ(l.Checkque_daryaftiObjectListSelected.size(), 1u);
    EXPECT_EQ(l.Checkque_daryaftiObjectListSelected.front()->idCheck, b);

    // A choice for a bank collection starts on the bank tab, the cash box tab being hidden.
    Tcheckque_daryafti_TeyDoreh_frm forBank;
    forBank.isForSelect = true;
    forBank.ResidcheckquStatusSelected = K::Ft_PasWithBankResid;
    forBank.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(K::Ft_PasWithBankResid);
    forBank.FormShow();
    EXPECT_EQ(forBank.PageIndex, 2);
    EXPECT_EQ(ids(forBank), QList<qint64>{atBank});

    // An empty set of allowed states lists every cheque and accepts none.
    Tcheckque_daryafti_TeyDoreh_frm none;
    // Ceckque_daryaftiRangeObj is left unset, which is the empty set this case is about.
    none.isForSelect = true;
    none.ResidcheckquStatusSelected = K::Ft_ReturedInformalResid;
    none.FormShow();
    none.tabChange(0);
    EXPECT_EQ(ids(none), (QList<qint64>{a, b, atBank}));
    MessageAnswers answers({1});
    none.selectClick();
    // A refused choice leaves the result at 0, so the window stays open for another try.
    EXPECT_EQ(none.ModalResult, 0);
    EXPECT_EQ(answers.texts(),
              QStringList{MessageAnswers::asShown(QStringLiteral("برای رسید \"%1\" لطفا چکهایی رو انتخاب کنید که وضعیت های هستند.")
                                                      .arg(ChequeKinds::kindText(K::Ft_ReturedInformalResid)))});
}

TEST_F(ReceivedListsTest, UndoRefusalsAndUndo)
{
    const qint64 fresh = chequeThrough("51", {});
    const qint64 byPayment = chequeThrough("52", {{.kind = K::Ft_SanadPardakhtResid, .person = kOther}});
    const qint64 byPurchase = chequeThrough("53", {{.kind = K::Ft_FactorkharidResid, .person = kOther}});
    const qint64 stamped = chequeThrough("54", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    // Puts a voucher number on all the cheque's action rows, the latest included. That is what
    // blocks the undo, not the cheque's state.
    run(QStringLiteral("UPDATE checkque_daryafti_action SET numsanad = 9 WHERE idcheck = %1").arg(stamped));
    const qint64 undone = chequeThrough("55", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    const qint64 movedElsewhere = chequeThrough("56", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});

    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    l.tabChange(0);
    // The state alone does not decide: a cheque passed on through a payment voucher or a purchase
    // invoice has to be undone there, and the message names the place.
    const struct {
        qint64 id;
        const char *message;
    } refusals[] = {
        {fresh, "وضعیت چک تغییر نکرده است."},
        {byPayment, "آخرین عملیات چک از طریق سند پرداخت ثبت شده است. لطفا از آن طریق اقدام به حذف نمایید."},
        {byPurchase, "آخرین عملیات چک از طریق فاکتور خرید ثبت شده است. لطفا از آن طریق اقدام به حذف نمایید."},
        {stamped, "برای آخرین عملیات چک سند ثبت شده است. لطفا ابتدا سند را حذف کنید."},
    };
    for (const auto &r : refusals) {
        goTo(l, r.id);
        // The first reply accepts the undo question, the second closes the refusal. The refusal is
        // therefore text 1, and the ASSERT below guards that index.
        MessageAnswers answers({1, 1});
        l.undoClick();
        ASSERT_EQ(answers.texts().size(), 2) << r.message;
        EXPECT_EQ(answers.texts()[1], MessageAnswers::asShown(QString::fromUtf8(r.message)));
    }
    goTo(l, movedElsewhere);
    // Moves the cheque on without telling the list, whose row still shows it at the bank. The undo
    // has to compare with the stored state, or it would take back a receipt the user has not seen.
    ASSERT_GT(addReceipt({.kind = K::Ft_PasWithBankResid, .cheques = {movedElsewhere}, .date = "1403/03/05"}), 0);
    {
        MessageAnswers answers({1, 1});
        l.undoClick();
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown("وضعیت چک تغییر کرده است."));
        EXPECT_EQ(l.currentId(), movedElsewhere);
    }
    goTo(l, undone);
    {
        // One reply is enough: the question is accepted and no refusal follows.
        MessageAnswers answers({1});
        l.undoClick();
    }
    // The bank receipt was the cheque's single move, so undoing it leads back to the cash box.
    EXPECT_EQ(state(undone), int(S::FtAtTheCashCheckqueStatus));
    // The list has been reloaded, and the same cheque is current again with its new state.
    EXPECT_EQ(l.currentId(), undone);
    EXPECT_EQ(l.currentValue(QStringLiteral("statuscurrentcheck")).toInt(), 0);
}

TEST_F(ReceivedListsTest, EditAndDeleteRefusals)
{
    const qint64 moved = chequeThrough("61", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    const qint64 opening = addCheque({.number = "62", .opening = true});
    const qint64 stamped = chequeThrough("63", {});
    run(QStringLiteral("UPDATE checkque_daryafti_action SET numsanad = 4 WHERE idcheck = %1").arg(stamped));
    const qint64 loose = chequeThrough("64", {});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    l.tabChange(0);
    // Three separate grounds for refusal: a later move, an opening balance cheque, which is
    // handled in its own section, and a voucher number on the action rows. Edit and delete word
    // the first and third differently.
    const struct {
        qint64 id;
        const char *edit, *remove;
    } cases[] = {
        {moved, "وضعیت چک تغییر کرده است و قابل اصلاح نیست.", "وضعیت چک تغییر کرده است و قابل حذف نیست."},
        {opening, "چک دریافتی اول دوره است. لطفا از بخش چک های دریافتی اول دوره اقدام نمایید",
         "چک دریافتی اول دوره است. لطفا از بخش چک های دریافتی اول دوره اقدام نمایید"},
        {stamped, "برای چک سند ثبت شده است و قابل اصلاح نیست.", "برای چک سند ثبت شده است و قابل حذف نیست."},
    };
    for (const auto &c : cases) {
        goTo(l, c.id);
        // One reply for edit and one for delete. The refusal comes at once, with no question
        // before it as there is for undo.
        MessageAnswers answers({1, 1});
        l.editClick();
        l.deleteClick();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QString::fromUtf8(c.edit)),
                                                MessageAnswers::asShown(QString::fromUtf8(c.remove))}));
    }
    goTo(l, loose);
    {
        // Reply 2 declines the question, so the cheque must still be in the table. Reply 1 further
        // down accepts it.
        MessageAnswers answers({2});
        l.deleteClick();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(loose)), 1);
    {
        MessageAnswers answers({1});
        l.deleteClick();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(loose)), 0);
    EXPECT_FALSE(ids(l).contains(loose));

    // An empty list ignores the row actions.
    l.tabChange(3);
    l.editClick();
    l.deleteClick();
    l.undoClick();
    EXPECT_TRUE(l.operationsMenu().isEmpty());
}

TEST_F(ReceivedListsTest, HistoryOfACheque)
{
    const qint64 id = chequeThrough("71", {{.kind = K::Ft_SendToBankResid, .bank = kBank}, {.kind = K::Ft_PasWithBankResid}});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    // A cheque collected through its bank is listed on tab 3, not on the cash box tab the window
    // opens on.
    l.tabChange(3);
    goTo(l, id);
    // Three rows for two receipts, because taking the cheque in counts as a movement too. The
    // newest comes first: row 0 is the collection, row 1 the sending to the bank.
    ASSERT_EQ(l.history().rowCount(), 3) << l.history().lastError().text().toStdString();
    EXPECT_EQ(l.history().record(0).value(QStringLiteral("rownumber")).toInt(), 1);
    EXPECT_EQ(l.history().record(0).value(QStringLiteral("typeresid")).toInt(), int(K::Ft_PasWithBankResid));
    // Just the first three letters are compared, which are the bank's name; what follows in the
    // column is left open.
    EXPECT_EQ(l.history().record(1).value(QStringLiteral("tarafhesabname")).toString().left(3), QStringLiteral("ملت"));

    // Without flag 1544 there is no history.
    onlyFlags({});
    Tcheckque_daryafti_TeyDoreh_frm hidden;
    hidden.FormShow();
    hidden.tabChange(3);
    EXPECT_FALSE(hidden.historyShown);
    // The cheque is still listed on this tab, so the empty history comes from the missing flag and
    // not from an empty list.
    EXPECT_EQ(hidden.history().rowCount(), 0);
    EXPECT_FALSE(hidden.enabled(QStringLiteral("btn_new")));
}

TEST_F(ReceivedListsTest, OperationOpensTheReceiptFormAndReloads)
{
    const qint64 a = chequeThrough("81", {});
    const qint64 b = chequeThrough("82", {});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    l.ticked = {a, b};
    const auto ops = l.operationsMenu();
    ASSERT_FALSE(ops.isEmpty());
    QString shownCaption;
    // The hook is called in place of the dialog's own loop and its return value serves as the
    // dialog's result. It plays the user: fills in the receipt, saves it and hands back the form's
    // result. Any other dialog gets 0, a cancel.
    setModalHook([&](QDialog &d) {
        auto *form = dynamic_cast<Tfrm_sabt_resid_check_daryaftiForm *>(&d);
        if (!form)
            return 0;
        form->FormShow();
        Tfrm_sabt_resid_check_daryafti &r = form->controller;
        shownCaption = r.Caption;
        r.edt_Resid_Date = QStringLiteral("1403/04/01");
        r.RefreshResidCheckList();
        // Leaving the field is what looks the code up, so the exit handler has to be called after
        // the text is set and before saving.
        r.edt_CodeBes = QString::number(kBank);
        r.edt_CodeBesExit();
        r.btn_saveClick();
        // The controller was changed directly, so the widgets have to be brought up to date before
        // the picture is taken.
        form->refresh();
        form->grab().save(QStringLiteral(KD_ARTIFACTS "/received_cheque_receipt.png"));
        return r.ModalResult;
    });
    l.operationChosen(ops.first());
    // The hook refers to local variables of this test, so it has to be replaced before they go out
    // of scope. From here on a dialog is again unexpected.
    installUnexpectedModalGuard();
    EXPECT_EQ(shownCaption, ChequeKinds::kindText(K::Ft_SendToBankResid));
    EXPECT_EQ(state(a), 1);
    EXPECT_EQ(state(b), 1);
    // Both cheques have left the cash box tab, which shows that the list reloaded itself after the
    // receipt was saved.
    EXPECT_TRUE(ids(l).isEmpty());
}

TEST_F(ReceivedListsTest, ListWindow)
{
    chequeThrough("91", {});
    chequeThrough("92", {});
    Tcheckque_daryafti_TeyDoreh_frm l;
    // The window works on the list object declared above it and is destroyed first, so the order
    // of these two declarations matters.
    Tcheckque_daryafti_TeyDoreh_frmForm view(l);
    view.show();
    view.FormShow();
    EXPECT_EQ(view.DBGrid_ListCheck_TeyDoreh->model()->rowCount(), 2);
    // A column title sorts by it; a second click the other way.
    const int number = l.list().record().indexOf(QStringLiteral("checkserinumber"));
    // Emits the header's signal directly, so no mouse position is needed. The first click sorts
    // ascending, putting 91 first, and the second descending, putting 92 first.
    view.DBGrid_ListCheck_TeyDoreh->horizontalHeader()->sectionClicked(number);
    EXPECT_EQ(l.list().record(0).value(QStringLiteral("checknumber")).toString(), "91");
    view.DBGrid_ListCheck_TeyDoreh->horizontalHeader()->sectionClicked(number);
    EXPECT_EQ(l.list().record(0).value(QStringLiteral("checknumber")).toString(), "92");
    // Several keys: the amount ascending, then the number descending among equal amounts.
    addCheque({.number = "94", .amount = "500"});
    addCheque({.number = "95", .amount = "500"});
    const int amount = l.list().record().indexOf(QStringLiteral("mabcheck"));
    setSortKeys(*view.DBGrid_ListCheck_TeyDoreh, {{amount, Qt::AscendingOrder}, {number, Qt::DescendingOrder}});
    EXPECT_EQ(l.sortOrder, QStringLiteral("mabcheck, checkserinumber DESC"));
    QStringList numbers;
    for (int r = 0; r < l.list().rowCount(); ++r)
        numbers << l.list().record(r).value(QStringLiteral("checknumber")).toString();
    // The two cheques of 500 come before the two of 1,000, which holds for amounts compared as
    // numbers but not as text. Within equal amounts the higher number is first: 95, 94, then 92,
    // 91.
    EXPECT_EQ(numbers, (QStringList{"95", "94", "92", "91"}));
    // A column the list does not sort by is left out of the order.
    EXPECT_TRUE(receivedlist::listStatement({}, QStringLiteral("mabcheck DESC, idcheck; DROP TABLE x, bankname"))
                    .sql.endsWith(QLatin1String("ORDER BY q.mabcheck DESC, q.bankname, q.idcheck")));
    // "چاپ چک" opens the cheque print form, which is not built: disabled, and says so.
    auto *print = qobject_cast<QPushButton *>(view.named(QStringLiteral("btn_printCheque")));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), WaitingForms::hint());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/received_cheques_period.png"));
}

// Chosen from (a payment spending a cheque), the window starts on its list: Down moves to the
// second cheque and Enter takes it.
TEST_F(ReceivedListsTest, TheChoosingWindowTakesTheCurrentChequeWithEnter)
{
    chequeThrough("91", {});
    const qint64 second = chequeThrough("92", {});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.isForSelect = true;
    l.ResidcheckquStatusSelected = K::Ft_SpendResid;
    l.Ceckque_daryaftiRangeObj = TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(K::Ft_SpendResid);
    Tcheckque_daryafti_TeyDoreh_frmForm view(l);
    view.show();
    // The keys below go to the focused widget, so the window must be active and the grid focused
    // before any is sent.
    activate(view);
    ASSERT_EQ(focused(), view.DBGrid_ListCheck_TeyDoreh);
    ASSERT_EQ(l.list().rowCount(), 2);
    // The test does not rely on the order of the list. With two rows, Up ends on the first and
    // Down on the second, whichever was current.
    if (l.list().record(0).value(QStringLiteral("idcheck")).toLongLong() == second)
        press(Qt::Key_Up);
    else
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(l.ModalResult, 1);
    ASSERT_EQ(l.Checkque_daryaftiObjectListSelected.size(), 1u);
    EXPECT_EQ(l.Checkque_daryaftiObjectListSelected.front()->idCheck, second);
    // Taking a cheque also closes the window.
    EXPECT_FALSE(view.isVisible());
}

// The receipt form -----------------------------------------------------------------------------

class ReceiptFormTest : public ReceivedListsTest {
protected:
    // Opens the form for a new receipt. The kind and the cheques are set before FormShow; the date
    // is set after it and followed by a refresh. The default date is later than the cheques' usual
    // due date, 1403/05/01, so collections and bounces are not refused for being too early.
    std::unique_ptr<Tfrm_sabt_resid_check_daryafti> formFor(K kind, const QList<qint64> &cheques, const QString &date = "1403/05/10")
    {
        auto f = std::make_unique<Tfrm_sabt_resid_check_daryafti>();
        f->ResidcheckquStatus = kind;
        for (qint64 id : cheques)
            f->Checkque_daryaftiObjectResidList.push_back(std::make_unique<TCheckque_daryafti>(id));
        f->FormShow();
        f->edt_Resid_Date = date;
        f->RefreshResidCheckList();
        return f;
    }
};

TEST_F(ReceiptFormTest, EachKindSavedWithItsState)
{
    // The receipts in "before" bring the cheque to a state from which the kind is possible, for
    // example at the bank before a bank collection. A code of 0 means that no bank, cash box or
    // person is entered.
    const struct {
        K kind;
        QList<ReceiptEntry> before;
        bool informal;
        int code;
        S after;
    } cases[] = {
        {K::Ft_SendToBankResid, {}, false, kBank, S::FtAtTheBankCheckqueStatus},
        {K::Ft_PasWithCashResid, {}, false, kCash, S::FTPasWithCashCheckqueStatus},
        {K::Ft_PasWithBankResid, {{.kind = K::Ft_SendToBankResid, .bank = kBank}}, false, 0, S::FTPasWithBankCheckqueStatus},
        {K::Ft_BounchedResid, {}, false, 0, S::FTBounchedCheckqueStatus},
        {K::Ft_SpendResid, {}, false, kOther, S::FTSpendedCheckqueStatus},
        {K::Ft_ReturnedResid, {}, false, 0, S::FTReturnedCheckqueStatus},
        {K::Ft_ReturedSpendedResid, {{.kind = K::Ft_SpendResid, .person = kOther}}, false, 0, S::FtAtTheCashCheckqueStatus},
        {K::ft_GetCheckAgainResid, {{.kind = K::Ft_ReturnedResid}}, false, 0, S::FTGetCheckAgain},
        {K::Ft_SendResid, {{.kind = K::Ft_BounchedResid}}, false, 0, S::FtAtTheCashCheckqueStatus},
        {K::Ft_ReturedInformalResid, {}, true, 0, S::FTReturnedInformalCheckqueStatus},
    };
    int n = 100;
    for (const auto &c : cases) {
        const qint64 id = chequeThrough(QString::number(++n), c.before, c.informal);
        auto f = formFor(c.kind, {id});
        if (c.code) {
            f->edt_CodeBes = QString::number(c.code);
            f->edt_CodeBesExit();
        }
        // No replies are prepared, as a valid save should ask nothing. If a message does appear,
        // its text is printed with the failure.
        MessageAnswers answers;
        f->btn_saveClick();
        EXPECT_EQ(f->ModalResult, 1) << int(c.kind) << " " << answers.texts().join(" ").toStdString();
        EXPECT_EQ(state(id), int(c.after)) << int(c.kind);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT max(idperson) FROM checkque_daryafti_resid WHERE typeresid = 6")), QString::number(kOther));
}

TEST_F(ReceiptFormTest, DateRulesAndMissingTargets)
{
    // The cheque ends in the cash box with receipts on 1403/03/01 and 1403/03/02 behind it.
    const qint64 id = chequeThrough("201", {{.kind = K::Ft_SendToBankResid, .bank = kBank}, {.kind = K::Ft_SendResid}});
    // Collection and bounce on 1403/04/01 come before the due date, 1403/05/01. Sending on
    // 1403/03/01 comes before the cheque's last movement, a day later. The two missing targets use
    // a date that is otherwise accepted. All cases share one cheque, so the one that saves has to
    // be last.
    const struct {
        K kind;
        const char *date;
        int code;
        const char *message;   // null: saved
    } cases[] = {
        {K::Ft_SendToBankResid, "1403/01/15", kBank, "ثبت تاریخ رسید کوچکتر از تاریخ دریافت مجاز نمی باشد.."},
        {K::Ft_PasWithCashResid, "1403/04/01", 0, "ثبت تاریخ رسید کوچکتر از تاریخ سررسید مجاز نمی باشد."},
        {K::Ft_BounchedResid, "1403/04/01", 0, "ثبت تاریخ رسید کوچکتر از تاریخ سررسید مجاز نمی باشد."},
        {K::Ft_SendToBankResid, "1403/03/01", kBank, "تاریخ رسید با تاریخ عملیات های دیگر چک مغایرت دارد."},
        {K::Ft_SendToBankResid, "1403/04/01", 0, "بانک را مشخص کنید"},
        {K::Ft_SpendResid, "1403/04/01", 0, "شخص را مشخص کنید"},
        {K::Ft_SendToBankResid, "1403/04/01", kBank, nullptr},
    };
    for (const auto &c : cases) {
        auto f = formFor(c.kind, {id}, QString::fromUtf8(c.date));
        if (c.code) {
            f->edt_CodeBes = QString::number(c.code);
            f->edt_CodeBesExit();
        }
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        f->btn_saveClick();
        if (c.message) {
            EXPECT_EQ(f->ModalResult, 0) << c.message;
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        } else {
            EXPECT_EQ(f->ModalResult, 1);
        }
    }
    EXPECT_EQ(state(id), 1);
}

// A save that fails part way (here a refusing trigger on the receipt's action rows) gives the
// cheques their loaded states back: once the fault is mended the same form saves.
TEST_F(ReceiptFormTest, ASaveTriedAgainAfterAFailureSucceeds)
{
    const qint64 id = chequeThrough("251", {});
    auto f = formFor(K::Ft_SendToBankResid, {id});
    f->edt_CodeBes = QString::number(kBank);
    f->edt_CodeBesExit();
    // A function in pg_temp belongs to this database session. The trigger is on the real table, so
    // it has to be dropped before the second save.
    run("CREATE FUNCTION pg_temp.refuse_action() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no action rows'; END $$");
    run("CREATE TRIGGER refuse_action BEFORE INSERT ON checkque_daryafti_action FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_action()");
    const int receipts = count("SELECT count(*) FROM checkque_daryafti_resid");
    {
        MessageAnswers answers({1});
        f->btn_saveClick();
        EXPECT_EQ(f->ModalResult, 0);
        ASSERT_EQ(answers.texts().size(), 1);
    }
    // No receipt row is left without its action rows: the failed save is undone as a whole.
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti_resid"), receipts);
    EXPECT_EQ(state(id), int(S::FtAtTheCashCheckqueStatus));
    run("DROP TRIGGER refuse_action ON checkque_daryafti_action");
    MessageAnswers none;
    f->btn_saveClick();
    EXPECT_EQ(f->ModalResult, 1) << none.texts().join(" ").toStdString();
    EXPECT_EQ(state(id), int(S::FtAtTheBankCheckqueStatus));
}

TEST_F(ReceiptFormTest, BankFeeRoundedToWholeAmount)
{
    const qint64 id = chequeThrough("301", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    auto f = formFor(K::Ft_PasWithBankResid, {id});
    EXPECT_TRUE(f->shown(QStringLiteral("DBGridkarmozd")));
    ASSERT_EQ(f->fees().rowCount(), 1);
    // A cheque with no fee entered yet still has a row in the fee grid, with an amount of zero.
    EXPECT_EQ(Money::parse(f->fees().record(0).value(QStringLiteral("mabkarmozd")).toString()), Money());
    // The typed fee may have a thousands comma and decimals: 1,234.6 is rounded to 1,235 in the
    // row already, before the receipt is saved.
    ASSERT_TRUE(f->karmozdRowPosted(id, QStringLiteral("1,234.6")));
    EXPECT_EQ(f->fees().record(0).value(QStringLiteral("mabkarmozd")).toString().toDouble(), 1235);
    MessageAnswers answers;
    f->btn_saveClick();
    EXPECT_EQ(f->ModalResult, 1) << answers.texts().join(" ").toStdString();
    // The cast gives a text without decimals to compare. The rounding itself is shown by the check
    // on the form's row above.
    EXPECT_EQ(text(QStringLiteral("SELECT mabkarmozd::numeric(19,0) FROM check_daryafti_karmozd WHERE idcheck = %1").arg(id)), "1235");
    EXPECT_EQ(state(id), 2);
}

TEST_F(ReceiptFormTest, EmptyReceiptKindNineteenAndRemoval)
{
    auto empty = formFor(K::Ft_SendToBankResid, {}, QStringLiteral("1403/04/01"));
    // With no cheques the average is 0 days and the equivalent date is the receipt's own date.
    EXPECT_EQ(empty->lbl_rass_checkha, QStringLiteral("0 روز  معادل با تاریخ 1403/04/01"));
    empty->edt_CodeBes = QString::number(kBank);
    empty->edt_CodeBesExit();
    {
        // The bank is filled in, so the missing cheques are the one reason left for a refusal.
        MessageAnswers answers({1});
        empty->btn_saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چکی در رسید انتخاب نشده است.")});
    }

    auto informal = formFor(K::Ft_ReturedInformalResid, {});
    EXPECT_FALSE(informal->shown(QStringLiteral("btn_AddCheck")));

    // On a stored receipt, a cheque that moved on since cannot be removed.
    const qint64 a = chequeThrough("401", {});
    const qint64 b = chequeThrough("402", {});
    const qint64 r = addReceipt({.kind = K::Ft_SendToBankResid, .cheques = {a, b}, .bank = kBank, .date = "1403/03/10"});
    ASSERT_GT(r, 0);
    // Collecting one of the two cheques makes the stored bank receipt an older movement for it,
    // while it is still the latest for the other.
    ASSERT_GT(addReceipt({.kind = K::Ft_PasWithBankResid, .cheques = {a}, .date = "1403/05/10"}), 0);
    Tfrm_sabt_resid_check_daryafti stored;
    // The id is set before FormShow, which then loads the stored receipt with its bank and cheques
    // instead of starting a new one.
    stored.Id_Resid = r;
    stored.FormShow();
    EXPECT_EQ(stored.edt_residNumber, QString::number(r));
    EXPECT_EQ(stored.edt_CodeBes, QString::number(kBank));
    ASSERT_EQ(stored.cheques().rowCount(), 2);
    // Days from the receipt date 1403/03/10 to the due date 1403/05/01: 21 left in month 3, 31 in
    // month 4 and 1 in month 5, together 53. Both cheques are due that day, so the average is the
    // same.
    EXPECT_EQ(stored.lbl_rass_checkha.section(u' ', 0, 0), "53");
    for (int row = 0; row < 2; ++row)
        if (stored.cheques().record(row).value(QStringLiteral("idcheck")).toLongLong() == a)
            stored.selectedRow = row;
    {
        // The first reply accepts the question about removing, the second closes the refusal.
        MessageAnswers answers({1, 1});
        stored.btn_RemoveCheckClick();
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown("وضعیت چک تغییر کرده است و قابل حذف نیست."));
    }
    EXPECT_EQ(stored.cheques().rowCount(), 2);
    // With two rows, 1 - selectedRow is the other one: 0 becomes 1 and 1 becomes 0. That cheque
    // has not moved since, so it can be removed.
    stored.selectedRow = 1 - stored.selectedRow;
    {
        MessageAnswers answers({1});
        stored.btn_RemoveCheckClick();
    }
    EXPECT_EQ(stored.cheques().rowCount(), 1);
}

TEST_F(ReceiptFormTest, ChequesAddedThroughThePeriodList)
{
    const qint64 a = chequeThrough("501", {});
    const qint64 b = chequeThrough("502", {});
    chequeThrough("503", {{.kind = K::Ft_SendToBankResid, .bank = kBank}});
    auto f = formFor(K::Ft_SendToBankResid, {a});
    QList<qint64> offered;
    // Plays the user in the period list opened by the add button. Tab 0 is chosen because it could
    // show all states, so what it offers is down to the limits the receipt form passed on.
    setModalHook([&](QDialog &d) {
        auto *view = dynamic_cast<Tcheckque_daryafti_TeyDoreh_frmForm *>(&d);
        if (!view)
            return 0;
        view->FormShow();
        Tcheckque_daryafti_TeyDoreh_frm &l = view->controller;
        l.tabChange(0);
        offered = ids(l);
        l.selectClick();
        return l.ModalResult;
    });
    f->btn_AddCheckClick();
    installUnexpectedModalGuard();
    // The first cheque is already on the receipt and the third is at the bank, which leaves the
    // second.
    EXPECT_EQ(offered, QList<qint64>{b});
    ASSERT_EQ(f->Checkque_daryaftiObjectResidList.size(), 2u);
    // The ids are joined by commas, the added cheque after the one already there.
    EXPECT_EQ(f->idChecksListInResid, QStringLiteral("%1,%2").arg(a).arg(b));
}

TEST_F(ReceivedListsTest, AveragingAndListPrintFromTheList)
{
    const qint64 a = chequeThrough("601", {});
    chequeThrough("602", {});
    Tcheckque_daryafti_TeyDoreh_frm l;
    l.FormShow();
    QList<QStringList> rows;
    // Starts at -1 so that a print window that never opened cannot be taken for an empty report.
    int printType = 0, printRows = -1;
    // The two windows are just looked at and then cancelled. What the checks need is copied out
    // while the dialog exists.
    setModalHook([&](QDialog &d) {
        if (auto *view = dynamic_cast<TfrmrasForm *>(&d))
            rows = view->controller.StringGrid1;
        if (auto *choice = qobject_cast<TfrmSelectPrint *>(&d)) {
            printType = choice->Status;
            printRows = choice->PrintFrx->dataset(report::ListReport::kRows)->rowCount();
        }
        return 0;
    });
    l.ticked = {a};
    l.averagingClick(true);
    // Row 0 is the heading, so one ticked cheque makes two rows. With false the whole list is
    // averaged, giving three rows although the tick is still set.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].mid(0, 3), (QStringList{"1", "1403/05/01", "1,000"}));
    l.averagingClick(false);
    EXPECT_EQ(rows.size(), 3);
    l.printListClick();
    installUnexpectedModalGuard();
    EXPECT_EQ(printType, 328);
    // The printed list has both cheques: the tick does not narrow it.
    EXPECT_EQ(printRows, 2);
}

TEST_F(ReceiptFormTest, CashBoxesOffAndSystemReceiptsShown)
{
    setSetting(407, "0");
    const qint64 id = chequeThrough("701", {});
    auto f = formFor(K::Ft_PasWithCashResid, {id});
    // With the setting at 0 the cash box cannot be entered. The form shows the default one and
    // saves with no code given.
    EXPECT_FALSE(f->enabled(QStringLiteral("edt_CodeBes")));
    EXPECT_EQ(f->name_Bes_lbl, QStringLiteral("صندوق پیش فرض"));
    f->btn_saveClick();
    ASSERT_EQ(f->ModalResult, 1);
    // Here count() reads a single number from the query, the stored cash box id, not a number of
    // rows.
    EXPECT_EQ(count(QStringLiteral("SELECT idcash FROM checkque_daryafti_resid WHERE idresid = %1").arg(f->Id_Resid)), 0);

    // A receipt voucher's receipt opens for view only.
    auto c = chequeOf({.number = "702"});
    // The same voucher number is given to the cheque and, below, to its receipt, which ties the
    // two to one receipt voucher.
    c->idSanadForeignKey = 66;
    ASSERT_TRUE(c->Savecheck());
    const qint64 receipt = addVoucherReceipt(66, c->clone());
    Tfrm_sabt_resid_check_daryafti shown;
    shown.Id_Resid = receipt;
    shown.FormShow();
    EXPECT_TRUE(shown.IsForView);
    EXPECT_EQ(shown.ResidcheckquStatus, K::Ft_SanadDaryaftResid);
    EXPECT_FALSE(shown.enabled(QStringLiteral("btn_save")));
    EXPECT_FALSE(shown.enabled(QStringLiteral("edt_Resid_Date")));
    EXPECT_EQ(shown.cheques().rowCount(), 1);
    // Calls the handler directly, past the disabled button: the form itself refuses to save a
    // receipt opened for view, and the result stays 0.
    shown.btn_saveClick();
    EXPECT_EQ(shown.ModalResult, 0);
}

TEST_F(ReceiptFormTest, SpendToAnExpense)
{
    const qint64 id = chequeThrough("801", {});
    auto f = formFor(K::Ft_SpendResid, {id});
    EXPECT_TRUE(f->shown(QStringLiteral("cbdaryaft")));
    // Switches the recipient from a person to an expense. From then on codes are looked up among
    // the expenses, and the messages speak of an expense.
    f->cbdaryaft = 1;
    f->cbdaryaftChange();
    f->edt_CodeBes = QString::number(kExpense);
    f->edt_CodeBesExit();
    EXPECT_EQ(f->name_Bes_lbl, QStringLiteral("کارمزد"));
    {
        MessageAnswers answers({1});
        // Replaces the valid code by an unknown one, which the form reports and clears. The next
        // block depends on the field being empty to get the refusal for a missing expense.
        f->edt_CodeBes = QStringLiteral("999");
        f->edt_CodeBesExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("هزينه اي با اين كد وجود ندارد")});
        EXPECT_TRUE(f->edt_CodeBes.isEmpty());
    }
    {
        MessageAnswers answers({1});
        f->btn_saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("هزینه را مشخص کنید")});
    }
    f->edt_CodeBes = QString::number(kExpense);
    f->edt_CodeBesExit();
    f->btn_saveClick();
    EXPECT_EQ(f->ModalResult, 1);
    EXPECT_EQ(state(id), int(S::FTSpendedCheckqueStatus));
    // The target is stored as an expense id on the receipt. The cheque's state is the same as when
    // it is spent to a person.
    EXPECT_EQ(count(QStringLiteral("SELECT idhazen FROM checkque_daryafti_resid WHERE idresid = %1").arg(f->Id_Resid)), kExpense);
}
