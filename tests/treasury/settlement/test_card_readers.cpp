// Card readers: the fee bands, the card payment entry, the card readers' bank accounts and the
// terminals of the workstations, each on the real company database.
#include "SettlementFixture.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/ui/ModalHook.h"
#include "treasury/settlement/CardPayment.h"
#include "treasury/settlement/CardReaderAccounts.h"
#include "treasury/settlement/PosUn.h"
#include "treasury/settlement/TPosfrmForm.h"
#include "treasury/settlement/Tfrm_DefineBankKartKhanForm.h"
#include "treasury/settlement/Terminals.h"
#include "treasury/settlement/frm_DefineBankKartKhan.h"
#include "treasury/settlement/frm_InsertToBankKartKhan.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Sets up the rights for the card reader forms and gives short ways to store a terminal or an
// account. onWindow lets a test operate a dialog that the code under test opens modally. The tests
// drive the controllers directly where the rules matter, and the real windows where keys and
// layout do.
class CardReaderTest : public SettlementTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because it creates bank 1, which the terminals below pay
        // into.
        SettlementTest::SetUp();
        onlyFlags({887, 888, 889});
    }
    // A terminal of kind `gate` paying into bank 1; its mid.
    int terminal(int gate = 0, bool active = true, const QString &title = QStringLiteral("POS1")) const
    {
        Terminals::Terminal t;
        t.namecpos = title;
        t.namesystem = QStringLiteral("desk1");
        t.teminalNo = QStringLiteral("77");
        t.portno = 3;
        t.idbank = 1;
        t.gate = gate;
        t.act = active;
        // Saved through Terminals::save rather than plain SQL, so the row has the form the program
        // itself writes. A failed save is reported with its error text, and the mid is returned
        // either way.
        const Terminals::Outcome out = Terminals::save(mainConnection(), t);
        EXPECT_GT(out.mid, 0) << out.error.toStdString();
        return out.mid;
    }
    // A window of kind View shown modally: shown, made active and driven by `drive`, whose answer
    // is the window's result.
    template <class View>
    static void onWindow(std::function<int(View &)> drive)
    {
        // drive is copied into the hook, because the hook is called later, when this function has
        // already returned.
        setModalHook([drive](QDialog &d) {
            // A dialog of another kind is answered with 0, the value of QDialog::Rejected, without
            // being driven.
            auto *view = qobject_cast<View *>(&d);
            if (!view)
                return 0;
            view->show();
            activate(*view);
            // The dialog is operated inside the hook, so the code that opened it goes on with this
            // result as if a user had closed the window.
            return drive(*view);
        });
    }
    // A complete account with name, branch and number. terminal is the mid of the terminal it
    // names, and 0 means none.
    static CardReaderAccounts::Account account(int terminal = 0)
    {
        CardReaderAccounts::Account a;
        a.name = QStringLiteral("ملت");
        a.shobe = QStringLiteral("مرکزی");
        a.num_h = QStringLiteral("5001");
        a.codeKartKhan = terminal;
        return a;
    }
    // The connection is a parameter so that the same save can also be made as another workstation.
    static CardReaderAccounts::Outcome save(const CardReaderAccounts::Account &a, QSqlDatabase db = mainConnection())
    {
        return CardReaderAccounts::save(db, a);
    }
};

}

TEST_F(CardReaderTest, FeeBands)
{
    // The schema's three default bands, then bands of other shapes.
    struct Case {
        const char *amount, *fee;
    };
    // Up to 6,000,000 the fee is a flat 1200. In the middle band it is a share of 0.02 percent:
    // 12,345,678 gives 2469.1356, stored as 2469. At 300,000,000 that share would be 60,000, but
    // the top band's flat 40,000 applies. Zero and negative amounts cost nothing.
    for (const Case &c : {Case{"5000000", "1200"}, {"6000000.5", "1200"}, {"6000001", "1200"}, {"10000000", "2000"},
                          {"12345678", "2469"}, {"300000000", "40000"}, {"0", "0"}, {"-5", "0"}})
        EXPECT_EQ(CardFees::fee(mainConnection(), *Money::parse(QString::fromLatin1(c.amount))).toString(), QString::fromLatin1(c.fee))
            << c.amount;
    run("UPDATE levelpricecartkhan SET typekarmozd = 2");
    // With typekarmozd 2 on the bands the fee is 0, though their amounts are still filled in.
    EXPECT_EQ(CardFees::fee(mainConnection(), Money::fromWhole(5000000)).toString(), "0");
    run("DELETE FROM levelpricecartkhan");
    // No bands at all is not an error; the fee is simply 0.
    EXPECT_EQ(CardFees::fee(mainConnection(), Money::fromWhole(5000000)).toString(), "0");
    // A band starting at 0 still takes nothing from an amount of 0.
    run("INSERT INTO levelpricecartkhan (min_price, max_price, fee_amount, typekarmozd) VALUES (0, 100, 7, 0)");
    EXPECT_EQ(CardFees::fee(mainConnection(), Money()).toString(), "0");
    // 1000 lies above the band's upper limit of 100 and still pays its 7: an amount beyond the
    // last band falls under that band.
    EXPECT_EQ(CardFees::fee(mainConnection(), Money::fromWhole(1000)).toString(), "7");
}

TEST_F(CardReaderTest, CardEntryChecksInOrderAndKeepsAnEditedFee)
{
    // The code is asserted because the cases below type "1" as the account.
    ASSERT_EQ(save(account()).code, 1);
    // One payment with a single fault in it, the message expected and the box that gets the focus.
    struct Case {
        const char *what, *code, *date, *time, *num, *amount;
        QString message;
        const char *focus;
    };
    const QString dateFault = QStringLiteral("*");   // the date check's own message
    const Case cases[] = {
        {"no account", "", "1403/02/01", "10:30", "55", "5000000", QStringLiteral("بانک کارت خوان را انتخاب کنید."), "cart_edt"},
        {"date outside the year", "1", "1402/02/01", "10:30", "55", "5000000", dateFault, "edit_date"},
        {"hour 24", "1", "1403/02/01", "24:00", "55", "5000000", QStringLiteral("ساعت را به درستی وارد کنید"), "edt_enterTime"},
        {"blank time", "1", "1403/02/01", "  :  ", "55", "5000000", QStringLiteral("ساعت را به درستی وارد کنید"), "edt_enterTime"},
        {"receipt of spaces", "1", "1403/02/01", "10:30", "   ", "5000000", QStringLiteral("شماره رسید را وارد کنید"), "edt_num"},
        {"amount 0", "1", "1403/02/01", "10:30", "55", "0", QStringLiteral("مبلغ را وارد کنید"), "edt_mab"},
    };
    for (const Case &c : cases) {
        Tfrm_InsertToBankKartKhan d;
        d.fill(nullptr, "1403/02/01");
        d.cart_edt = QString::fromLatin1(c.code);
        // Setting the field does not run its handler, so the exit is called by hand. It comes
        // before any answer is prepared, since an empty code must pass silently here and be
        // refused only by the save.
        d.cart_edtExit();
        d.edit_date = QString::fromLatin1(c.date);
        d.edt_enterTime = QString::fromLatin1(c.time);
        d.edt_num = QString::fromLatin1(c.num);
        d.edt_mab = QString::fromLatin1(c.amount);
        // Runs the fee calculation that typing in the amount box would start.
        d.edt_mabChange();
        MessageAnswers answers({1});
        d.btnSaveClick();
        EXPECT_FALSE(d.accepted) << c.what;
        EXPECT_EQ(d.focused, QString::fromLatin1(c.focus)) << c.what;
        // Exactly one message: the save stops at the first check that fails.
        ASSERT_EQ(answers.seen().size(), 1) << c.what;
        if (c.message != dateFault)
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(c.message)) << c.what;
    }
    // An unknown account is told, emptied and focused.
    {
        Tfrm_InsertToBankKartKhan d;
        d.cart_edt = "9";
        MessageAnswers answers({1});
        d.cart_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("بانک کارت خواني با اين كد وجود ندارد")});
        EXPECT_EQ(d.cart_edt, "");
        EXPECT_EQ(d.focused, "cart_edt");
    }
    // A new payment: the account's bank and branch, the band's fee.
    Tfrm_InsertToBankKartKhan d;
    // A null record means a new payment, which starts from the date given.
    d.fill(nullptr, "1403/02/01");
    EXPECT_EQ(d.edit_date, "1403/02/01");
    // The time is preset in the five-character form, as in "09:05".
    EXPECT_EQ(d.edt_enterTime.size(), 5);
    d.cart_edt = "1";
    d.cart_edtExit();
    EXPECT_EQ(d.cart_lbl, "ملت-مرکزی");
    d.edt_enterTime = "09:05";
    d.edt_num = " 4411 ";
    d.edt_mab = "10,000,000";
    d.edt_mabChange();
    // The amount is read with its separators: 0.02 percent of 10,000,000 is 2,000.
    EXPECT_EQ(d.edt_karmozd, "2,000");
    d.btnSaveClick();
    ASSERT_TRUE(d.accepted);
    EXPECT_EQ(d.ValueItem.codeBank, 1);
    // The receipt number was typed as " 4411 " and is kept without the spaces.
    EXPECT_EQ(d.ValueItem.bank + "|" + d.ValueItem.shobe + "|" + d.ValueItem.num + "|" + d.ValueItem.time, "ملت|مرکزی|4411|09:05");
    EXPECT_EQ(d.ValueItem.mab.toString() + "|" + d.ValueItem.karmozd.toString(), "10000000|2000");

    // An edit keeps the stored fee though the bands changed, until the amount changes.
    run("UPDATE levelpricecartkhan SET fee_amount = 0.5 WHERE typekarmozd = 1");
    TRecordSabt stored = d.ValueItem;
    // The bands would give 2000 before the change above and 50,000 after it, so 1999 can only be
    // the stored fee.
    stored.karmozd = Money::fromWhole(1999);
    Tfrm_InsertToBankKartKhan e;
    e.fill(&stored, "1403/09/09");
    // For a stored payment its own date wins over the date passed to fill.
    EXPECT_EQ(e.edit_date, "1403/02/01");
    EXPECT_EQ(e.cart_edt + "|" + e.edt_mab + "|" + e.edt_karmozd, "1|10,000,000|1,999");
    e.btnSaveClick();
    ASSERT_TRUE(e.accepted);
    // Saving without touching the amount does not calculate the fee again.
    EXPECT_EQ(e.ValueItem.karmozd.toString(), "1999");
    e.edt_mab = "10,000,001";
    e.edt_mabChange();
    // The changed amount brings in the new band: 0.5 percent of 10,000,001 is 50,000.005, shown as
    // 50,000.
    EXPECT_EQ(e.edt_karmozd, "50,000");
}

TEST_F(CardReaderTest, AccountCodesAndTheirTerminals)
{
    const int pos1 = terminal(), pos2 = terminal(0, true, "POS2");
    // Codes 1, 2, 3; after deleting 2 and 3 the next is the largest plus 1 again.
    int codes[3];
    for (int &c : codes)
        c = save(account()).code;
    EXPECT_EQ(QString("%1 %2 %3").arg(codes[0]).arg(codes[1]).arg(codes[2]), "1 2 3");
    run("DELETE FROM bank_kardkhan WHERE code = 2");
    // Codes 1 and 3 remain, so the proposal is 3 + 1 = 4. The gap left by 2 is not filled.
    EXPECT_EQ(CardReaderAccounts::proposedCode(mainConnection()), 4);
    EXPECT_EQ(save(account()).code, 4);
    run("DELETE FROM bank_kardkhan WHERE code IN (3, 4)");
    // Only code 1 is left, so the next is 2. From here the table holds codes 1 and 2, which is why
    // the dialogs below propose 3.
    EXPECT_EQ(save(account()).code, 2);

    // Through the dialog: its save checks in order, each a warning on its field.
    struct Check {
        const char *name, *shobe, *num_h, *message, *focus;
    } checks[] = {
        {"", "مرکزی", "1", "نام بانك وارد نشده است", "edt_Namebank"},
        {"ملت", " ", "1", "نام شعبه وارد نشده است", "edt_Nameshobe"},
        {"ملت", "مرکزی", "", "شماره حساب وارد نشده است", "edt_num_h"},
    };
    for (const Check &c : checks) {
        Tfrm_DefineBankKartKhan d;
        d.NewBankKardKhanCode();
        // The proposed code stays 3 in each round, because the refused dialogs before it stored
        // nothing.
        EXPECT_EQ(d.edt_codeBank, "3");
        d.edt_Namebank = QString::fromUtf8(c.name);
        d.edt_Nameshobe = QString::fromUtf8(c.shobe);
        d.edt_num_h = QString::fromUtf8(c.num_h);
        MessageAnswers answers({1});
        d.btn_saveClick();
        EXPECT_FALSE(d.saved) << c.message;
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        // The message is also checked for its kind, which is 0 for these warnings.
        EXPECT_EQ(answers.seen().first().kind, 0) << c.message;
        EXPECT_EQ(d.focused, QString::fromLatin1(c.focus));
    }
    // A terminal: unknown numbers are told; a known one shows its bank; a reused one is refused.
    Tfrm_DefineBankKartKhan d;
    d.NewBankKardKhanCode();
    d.edt_Namebank = "سامان";
    d.edt_Nameshobe = "ونک";
    d.edt_num_h = "7007";
    d.cart_edt = "99";
    {
        MessageAnswers answers({1});
        d.cart_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کارت خواني با اين كد وجود ندارد")});
        // An unknown terminal number is removed from the box, so it cannot be saved by mistake.
        EXPECT_EQ(d.cart_edt, "");
    }
    d.cart_edt = QString::number(pos1);
    d.cart_edtExit();
    // The label shows the bank the terminal pays into, here bank 1.
    EXPECT_EQ(d.cart_lbl, "ملت");
    d.btn_saveClick();
    ASSERT_TRUE(d.saved);
    EXPECT_EQ(d.edt_codeBank, "3");
    // The row is read by the id the dialog got back. No account group was chosen, so the fee's
    // ledger code is stored as 0.
    EXPECT_EQ(text(QStringLiteral("SELECT code || '|' || codekartkhan || '|' || codekolkarmozd FROM bank_kardkhan WHERE id = %1").arg(d.idBank)),
              QStringLiteral("3|%1|0").arg(pos1));
    Tfrm_DefineBankKartKhan second;
    second.NewBankKardKhanCode();
    second.edt_Namebank = "ملي";
    second.edt_Nameshobe = "بازار";
    second.edt_num_h = "8";
    // The exit handler is not run for this number, so the refusal has to come from the save
    // itself.
    second.cart_edt = QString::number(pos1);
    {
        MessageAnswers answers({1});
        second.btn_saveClick();
        EXPECT_FALSE(second.saved);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(CardReaderAccounts::terminalTakenText())});
    }
    second.cart_edt = QString::number(pos2);
    // The refused dialog stays usable: with another terminal in the box the same object saves.
    second.btn_saveClick();
    EXPECT_TRUE(second.saved);
    // Saved again unchanged: its own row is no duplicate; several accounts without a terminal.
    Tfrm_DefineBankKartKhan again;
    // The dialog finds its row by idBank, not by the code, so the id has to be set before loading.
    again.idBank = d.idBank;
    again.LoadBankKardKhan();
    EXPECT_EQ(again.edt_codeBank + "|" + again.edt_Namebank + "|" + again.cart_edt, QStringLiteral("3|سامان|%1").arg(pos1));
    // The row already holds this code and this terminal, so both uniqueness checks have to leave
    // it out.
    again.btn_saveClick();
    EXPECT_TRUE(again.saved);
    // These are codes 1 and 2. Terminal 0 means none, and the rule of one account per terminal
    // does not apply to it.
    EXPECT_EQ(count("SELECT count(*) FROM bank_kardkhan WHERE COALESCE(codekartkhan, 0) = 0"), 2);
    // An edited code another account holds is refused.
    CardReaderAccounts::Account clash = *CardReaderAccounts::load(mainConnection(), d.idBank);
    clash.code = 1;
    EXPECT_EQ(save(clash).result, CardReaderAccounts::Result::DuplicateCode);
}

TEST_F(CardReaderTest, TwoWorkstationsSavingNewAccountsGetTwoCodes)
{
    // The other workstation stores code 1 and commits only once this one waits on it.
    HeldWork other(db_, [](QSqlDatabase &db, QString *error) {
        // Runs on the other workstation's connection, where the table is still empty, so the code
        // must be 1.
        const CardReaderAccounts::Outcome out = CardReaderAccounts::save(db, account());
        // A text in error makes the work count as failed, and the test then stops at ready() with
        // that text.
        if (out.result != CardReaderAccounts::Result::Saved || out.code != 1)
            *error = QStringLiteral("other workstation: %1 %2").arg(out.code).arg(out.error);
        return error->isEmpty();
    });
    // The first account must be stored, still uncommitted, before this side saves. Otherwise the
    // two would not compete for a code.
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    const CardReaderAccounts::Outcome mine = save(account());
    other.finish();
    EXPECT_EQ(mine.result, CardReaderAccounts::Result::Saved) << mine.error.toStdString();
    // Without the wait both sides would see an empty table and choose code 1. Having waited, this
    // one sees the committed row and takes 2.
    EXPECT_EQ(mine.code, 2);
    EXPECT_EQ(text("SELECT string_agg(code::text, ',' ORDER BY code) FROM bank_kardkhan"), "1,2");
}

TEST_F(CardReaderTest, ProviderRules)
{
    TPosfrm f;
    // For one provider kind: whether it uses merchant labels, its default network port, and
    // whether the address boxes are open.
    struct Kind {
        int gate;
        bool merchant;
        int port;        // the network port's default; 0: no network port
        bool address;
    } kinds[] = {{0, false, 0, false},    {1, false, 0, false}, {2, false, 0, false},     {3, false, 0, true},
                 {4, false, 0, true},     {5, false, 17000, true}, {6, false, 0, true},  {7, false, 1362, true},
                 {8, true, 0, true},      {9, false, 0, true},  {10, false, 1197, true}};
    // The table above has a row for each of the 11 entries, with gate as the position in the list.
    ASSERT_EQ(f.gateItems.size(), 11);
    EXPECT_EQ(f.gateItems.first(), "سامان کیش");
    EXPECT_EQ(f.gateItems.last(), "(سامان (شبکه");
    for (const Kind &k : kinds) {
        // Emptied for each kind, because a port already in the box is kept and would hide the next
        // default.
        f.edt_port_network.clear();
        f.cmb_gate = k.gate;
        // Assigning cmb_gate does not run the change handler, so it is called as the combo box
        // would.
        f.cmb_gateChange();
        EXPECT_EQ(f.lbl_namesystem, k.merchant ? "شماره پذیرنده" : "نام کامپيوتر") << k.gate;
        EXPECT_EQ(f.lbl_namecpos, k.merchant ? "سریال دستگاه" : "عنوان دستگاه Pos") << k.gate;
        // Kind 8 puts the merchant number in the computer name's box, so the button that fills in
        // the computer name is hidden.
        EXPECT_EQ(f.shown("btnComputerName"), !k.merchant) << k.gate;
        EXPECT_EQ(f.shown("edt_port_network"), k.port > 0) << k.gate;
        // Kind 5 fills in 17000 and names it in the hint. For kinds without a default port the box
        // is hidden and stays empty.
        EXPECT_EQ(f.edt_port_network, k.port > 0 ? QString::number(k.port) : QString()) << k.gate;
        EXPECT_EQ(f.portNetworkHint, k.port > 0 ? QStringLiteral("پیش فرض: %1").arg(k.port) : QString()) << k.gate;
        // The first and the last part stand for the four address boxes.
        for (const char *ip : {"edt_ip1", "edt_ip4"})
            EXPECT_EQ(f.enabled(ip), k.address) << k.gate;
    }
    // A port already typed stays; kind 2 presets its speed and port 1.
    f.edt_port_network = "5000";
    f.cmb_gate = 7;
    f.cmb_gateChange();
    EXPECT_EQ(f.edt_port_network, "5000");
    f.cmb_gate = 2;
    f.cmb_gateChange();
    // cmb_speed is a position in speedItems, so the speed is read through the list.
    EXPECT_EQ(f.speedItems.value(f.cmb_speed) + "|" + f.edt_portno, "19200|1");
}

TEST_F(CardReaderTest, TerminalSaveChecks)
{
    TPosfrm f;
    // One form serves all the cases, so each round has to leave the panel closed for the next.
    f.FormShow();
    // The boxes of the panel for one terminal, and the refusal expected. The faulty rows come
    // first, and the last two are saved and checked together after the loop.
    struct Case {
        const char *what;
        int gate;
        const char *title, *computer, *port, *terminalNo, *bank, *network;
        QStringList ip;
        const char *message;   // nullptr: saved
        const char *focus;
    };
    const QStringList ip{"192", "168", "1", "20"};
    const char *noPort = "کاربر گرامي شماره پورت مشخص نشده است";
    const Case cases[] = {
        {"no title", 0, "", "desk1", "3", "77", "1", "", {}, "کاربر گرامي نام دستگاه کارت خوان مشخص نشده است", "edt_namecpos"},
        {"no computer", 0, "POS", " ", "3", "77", "1", "", {}, "کاربر گرامي نام کامپيوتر مشخص نشده است", "edt_namesystem"},
        {"kind 1 without port", 1, "POS", "desk1", "", "77", "1", "", {}, noPort, "edt_portno"},
        {"kind 1 without terminal", 1, "POS", "desk1", "3", "", "1", "", {}, "کاربر گرامي شماره ترمينال مشخص نشده است", "edt_teminalNo"},
        {"kind 3 without terminal", 3, "POS", "desk1", "", "", "1", "", ip, "کاربر گرامي شماره ترمينال مشخص نشده است", "edt_teminalNo"},
        {"no bank", 0, "POS", "desk1", "3", "77", "", "", {}, "کاربر گرامي کد بانک مشخص نشده است", "edt_idbank"},
        {"kind 7 without network port", 7, "POS", "desk1", "", "77", "1", " ", ip, noPort, "edt_port_network"},
        {"address with an empty third part", 4, "POS", "desk1", "", "77", "1", "", {"10", "0", " ", "5"}, "کاربر گرامي اي پي را صحيح وارد نماييد", "edt_ip1"},
        {"kind 9 needs no port nor terminal", 9, "POS9", "desk1", "", "", "1", "", ip, nullptr, nullptr},
        {"kind 1 with both", 1, "POS1", "desk2", "4", "88", "1", "", {}, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        // With the panel closed this opens an empty one; the same call further down, with the
        // panel open, saves.
        f.btnNewClick();
        ASSERT_TRUE(f.shown("pnlEdit")) << c.what;
        EXPECT_FALSE(f.enabled("gridTerminals"));
        EXPECT_EQ(f.focused, "edt_version");
        f.cmb_gate = c.gate;
        // Has to run before the boxes are filled, because it presets ports. For kind 7 it puts in
        // 1362, which the case then overwrites with a blank to get the refusal.
        f.cmb_gateChange();
        f.edt_namecpos = QString::fromUtf8(c.title);
        f.edt_namesystem = QString::fromUtf8(c.computer);
        f.edt_portno = QString::fromLatin1(c.port);
        f.edt_teminalNo = QString::fromLatin1(c.terminalNo);
        f.edt_idbank = QString::fromLatin1(c.bank);
        f.edt_port_network = QString::fromLatin1(c.network);
        // Pointers to the four address fields, so that they can be filled in a loop.
        QString *parts[] = {&f.edt_ip1, &f.edt_ip2, &f.edt_ip3, &f.edt_ip4};
        for (int i = 0; i < 4; ++i)
            *parts[i] = c.ip.value(i);
        f.chk_act = true;
        // A case that saves prepares no answer, since no message is expected.
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        f.btnNewClick();   // F2 while the panel is open saves
        if (c.message) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))}) << c.what;
            EXPECT_EQ(f.focused, QString::fromLatin1(c.focus)) << c.what;
            EXPECT_TRUE(f.shown("pnlEdit")) << c.what;
            // Needed between the cases: with the panel still open, the next btnNewClick would save
            // instead of starting a new terminal.
            f.btnExitClick();   // Esc cancels the panel, the form stays
            EXPECT_FALSE(f.closed);
        } else {
            EXPECT_FALSE(f.shown("pnlEdit")) << c.what;
            EXPECT_TRUE(f.enabled("gridTerminals"));
        }
    }
    // The boxes left empty for POS9, port and terminal number, are stored as 0. POS1 has no
    // address and shows an empty part between two colons. Both got the speed 9600 without choosing
    // it.
    EXPECT_EQ(text("SELECT string_agg(namecpos || ':' || gate || ':' || trim(teminalno) || ':' || portno || ':' || COALESCE(ip, '') || ':' || port_network "
                   "|| ':' || speed, ',' ORDER BY mid) FROM postb"),
              "POS9:9:0:0:192.168.1.20:0:9600,POS1:1:88:4::0:9600");
    // The edit panel reads the row back, address parts included; a new row is the current one.
    EXPECT_EQ(f.terminals.record(f.terminalRow).value(1).toString(), "POS1");
    // Back to POS9, the row with an address, so that its parts can be checked in the panel.
    f.terminalRow = 0;
    f.btnEditClick();
    EXPECT_EQ(f.edt_namecpos + "|" + f.edt_ip1 + "|" + f.edt_ip4 + "|" + f.lbl_bank, "POS9|192|20|ملت مرکزی ش حساب 1001");
    f.edt_version = "v2";
    f.btnSaveClick();
    EXPECT_EQ(text("SELECT trim(version) FROM postb WHERE namecpos = 'POS9'"), "v2");
    // Still two rows, so the edit updated its own.
    EXPECT_EQ(count("SELECT count(*) FROM postb"), 2);
    // An unknown bank code is told and emptied.
    f.btnNewClick();
    f.edt_idbank = "5";
    MessageAnswers answers({1});
    f.edt_idbankExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("بانكي با اين كد وجود ندارد")});
    EXPECT_EQ(f.edt_idbank, "");
}

TEST_F(CardReaderTest, PickersDeletesFlagsAndTheReadOnlyYear)
{
    // Stored in this order, they stand in rows 0 and 1 of the terminals list.
    const int active = terminal(), idle = terminal(0, false, "IDLE");
    // The two accounts block deletion in different ways: this one refers to a terminal, the next
    // has a receipt entered against it.
    const CardReaderAccounts::Outcome named = save(account(active));
    const CardReaderAccounts::Outcome withReceipt = save(account());
    run(QStringLiteral("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) "
                       "VALUES (%1, '1403/02/01', '10:00', '1', 100, 0, 0, '', 5, 'factor')")
            .arg(withReceipt.id));
    // Terminal picker: the accounts tab hidden; an inactive terminal refused, an active one chosen.
    {
        TPosfrm f;
        // Set before FormShow, which decides from it which tabs are shown.
        f.terminalPicker = true;
        f.FormShow();
        EXPECT_FALSE(f.shown("tsBanks"));
        f.terminalRow = 1;
        // Choosing the inactive terminal gives a message and leaves the form open, so a second
        // choice can follow in the same form.
        MessageAnswers answers({1});
        f.btnSelectClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کارت خوان فعال تيست")});
        EXPECT_FALSE(f.closed);
        f.terminalRow = 0;
        // Enter in the grid chooses just like the select button.
        f.gridEnter();
        EXPECT_TRUE(f.accepted);
        EXPECT_EQ(f.selectedMid, active);
    }
    // Account picker: only its tab, its code chosen by a double click.
    {
        TPosfrm f;
        f.IsSelectedBankKartKhan = true;
        f.FormShow();
        EXPECT_EQ(f.PageControl1, int(TPosfrm::Accounts));
        EXPECT_FALSE(f.shown("tsTerminals"));
        EXPECT_TRUE(f.enabled("btnSelectBank"));
        f.accountRow = 1;
        f.gridDoubleClick();
        EXPECT_TRUE(f.accepted);
        // The account picker hands back the account's code, whereas the terminal picker hands back
        // the mid.
        EXPECT_EQ(f.selectedCode, withReceipt.code);
    }
    // Deleting a terminal an account names, and an account with receipts: told, rows kept.
    TPosfrm f;
    // This form is used to the end of the test, so the tab and row set at one step still hold at
    // the next.
    f.FormShow();
    f.terminalRow = 0;
    {
        // 6 agrees to the deletion question and 1 closes the refusal that follows.
        MessageAnswers answers({6, 1});
        f.btnDeleteClick();
        // The second text is the refusal, after the question. value() gives an empty string if it
        // never came, so the check fails without a crash.
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(Terminals::referencedText()));
    }
    f.PageControl1 = TPosfrm::Accounts;
    f.accountRow = 1;
    {
        MessageAnswers answers({6, 1});
        f.btnDeleteClick();
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(Terminals::referencedText()));
    }
    // Both counts in one number: 2 terminals times 10 plus 2 accounts make 22.
    EXPECT_EQ(count("SELECT count(*) FROM postb") * 10 + count("SELECT count(*) FROM bank_kardkhan"), 22);
    // An account without receipts goes, then the terminal it named.
    f.accountRow = 0;
    {
        MessageAnswers answers({6});
        f.btnDeleteClick();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bank_kardkhan WHERE id = %1").arg(named.id)), 0);
    f.PageControl1 = TPosfrm::Terminals;
    f.terminalRow = 0;
    {
        MessageAnswers answers({6});
        f.btnDeleteClick();
    }
    EXPECT_EQ(text("SELECT string_agg(mid::text, ',') FROM postb"), QString::number(idle));

    // Flags 887 to 889 enable new, edit and delete on both tabs.
    for (int flag : {887, 888, 889}) {
        onlyFlags({flag});
        // The buttons follow the flags only after forminit has run again.
        f.forminit();
        // Each button must be on for its own flag and off for the other two. The three come from
        // both tabs, since btnEditBank belongs to the accounts.
        EXPECT_EQ(f.enabled("btnNew"), flag == 887) << flag;
        EXPECT_EQ(f.enabled("btnEditBank"), flag == 888) << flag;
        EXPECT_EQ(f.enabled("btnDelete"), flag == 889) << flag;
    }
    // A read-only year: save and delete do nothing (no question, no row).
    onlyFlags({887, 888, 889});
    // The rights are given back first, so that what is refused below is due to the read-only year
    // and not to a missing flag.
    f.forminit();
    session().FiscalYearReadOnly = true;
    f.btnDeleteClick();
    // The panel still opens in a read-only year; it is the save that does nothing.
    f.btnNewClick();
    f.edt_namecpos = "RO";
    f.edt_namesystem = "desk";
    f.edt_portno = "1";
    f.edt_teminalNo = "1";
    f.edt_idbank = "1";
    f.btnSaveClick();
    // The panel stays open because nothing was saved, and the one row counted next is the idle
    // terminal left from before.
    EXPECT_TRUE(f.shown("pnlEdit"));
    EXPECT_EQ(count("SELECT count(*) FROM postb"), 1);
}

TEST_F(CardReaderTest, TerminalsWindowRightToLeft)
{
    terminal();
    // Kind 7 works over the network, so its address boxes are enabled, which the check of the four
    // parts needs.
    terminal(7, false, "NET");
    save(account(1));
    TPosfrm f;
    TPosfrmForm view(f);
    // The window is built on the controller first, and FormShow then fills the lists it shows.
    f.FormShow();
    view.show();
    activate(view);
    EXPECT_EQ(view.windowTitle(), "کارت خوان ها");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // The window has to fit a screen of 1366 by 768.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/card_terminals.png"));
    // F4 on the second row opens its panel: the four address parts side by side.
    view.gridTerminals->setCurrentIndex(f.terminals.index(1, 1));
    view.gridTerminals->setFocus();
    press(Qt::Key_F4);
    ASSERT_TRUE(f.shown("pnlEdit"));
    EXPECT_EQ(f.edt_namecpos, "NET");
    QList<QRect> parts;
    for (const char *ip : {"edt_ip1", "edt_ip2", "edt_ip3", "edt_ip4"}) {
        QWidget *w = view.named(QString::fromLatin1(ip));
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << ip;
        // Positions are converted to the window's coordinates, so boxes with different parents can
        // be compared.
        const QRect at(w->mapTo(&view, QPoint()), w->size());
        // Compares each box with those placed before it, which covers every pair of the four.
        for (const QRect &other : parts)
            EXPECT_FALSE(at.intersects(other)) << ip;
        parts << at;
    }
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/card_terminal_edit.png"));
    // The first Escape closes only the panel and the second closes the form, so a cancelled edit
    // does not lose the list.
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.shown("pnlEdit"));
    EXPECT_FALSE(f.closed);
    press(Qt::Key_Escape);
    EXPECT_TRUE(f.closed);
}

TEST_F(CardReaderTest, CodingGroupsThroughTheChart)
{
    // Builds a chain of four levels in which each account points to its parent by id. The ids
    // differ from the numbers people see, such as id 60 with number 6001, so mixing them up would
    // show in the checks.
    const int general = add(Ko{.cod = 9101, .name = "بانکها", .gko = 1, .noa = "0", .mah = 0});
    const int subsidiary = add(Moe{.coko = general, .como = 21, .sharh = "کارت خوان"});
    ASSERT_TRUE(add(Taf{.code = 60, .cota = 6001, .sharh = "پايانه یک", .como = subsidiary, .codgtaf = 3, .va = 1}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "شعبه", .codtaf = 60}));
    // The chart in its mode 6 gets the group's four ids and hands back the ones chosen.
    QVariantMap given;
    // The picker stands in for the chart: it records the request and answers with the ids of the
    // four levels.
    Pickers::registerPicker(PickKind::Account, [&](const PickRequest &r) {
        given = r.options;
        return PickedRow{.chosen = true, .row = {{"codekolbazargani", general}, {"codemoinbazargani", subsidiary},
                                                 {"codetaf1bazargani", 60}, {"codetaf2bazargani", 100}}};
    });
    Tfrm_DefineBankKartKhan d;
    d.NewBankKardKhanCode();
    d.btnCodingKarmozdClick();
    // Removed here because the later click needs to find no chart, and because the picker refers
    // to local variables of this test.
    Pickers::removePicker(PickKind::Account);
    EXPECT_EQ(given.value("mode").toInt(), 6);
    // No group was chosen yet, so the chart is asked with 0.
    EXPECT_EQ(given.value("codeKolBazargani").toInt(), 0);
    // The boxes show the account numbers 9101, 21, 6001 and 7, looked up from the ids.
    EXPECT_EQ(d.edtKolKarmozd + "|" + d.edtMoeinKarmozd + "|" + d.edtTafKarmozd + "|" + d.edtTaf2Karmozd, "9101|21|6001|7");
    EXPECT_FALSE(d.lbl_des_Karmozd.isEmpty());
    // The dialog has further account groups, and choosing for the fee must leave those empty.
    EXPECT_EQ(d.edtKolKartKhan + d.edtKolBankMain, "");
    // Without a chart to ask the ids stay as they are.
    d.btnCodingKarmozdClick();
    // The field holds the id, not the number 9101 shown in the box.
    EXPECT_EQ(d.codeKolKarmozd, general);
    d.edt_Namebank = "ملت";
    d.edt_Nameshobe = "مرکزی";
    d.edt_num_h = "1";
    d.btn_saveClick();
    ASSERT_TRUE(d.saved);
    // The row stores ids: 60 and 100, not 6001 and 7. Groups never chosen are stored as 0.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(',', codekolkarmozd, codemoeenkarmozd, codetafkarmozd, codetaf2karmozd, codekol, "
                                  "codekolbankmain) FROM bank_kardkhan WHERE id = %1")
                       .arg(d.idBank)),
              QStringLiteral("%1,%2,60,100,0,0").arg(general).arg(subsidiary));
    // Loaded again; a detail account since removed shows no number.
    run("DELETE FROM taf WHERE code = 60");
    Tfrm_DefineBankKartKhan again;
    again.idBank = d.idBank;
    again.LoadBankKardKhan();
    // Only the number of the deleted account is blank. The levels are looked up separately, so the
    // ones above and below still show theirs.
    EXPECT_EQ(again.edtKolKarmozd + "|" + again.edtTafKarmozd + "|" + again.edtTaf2Karmozd, "9101||7");
}

TEST_F(CardReaderTest, TheTerminalsFormPicksForTheDialogs)
{
    // The idle terminal is stored first to stand in row 0, with the active one in row 1.
    terminal(0, false, "IDLE");
    const int active = terminal(0, true, "POS2");
    const CardReaderAccounts::Outcome a = save(account());
    // The terminals form as the modal picker, shown and driven by `drive`; its result.
    int shown = 0;
    // Puts a new hook in place of the last one for each dialog. shown counts the openings, so a
    // button that opened no window would be noticed.
    const auto picker = [&shown](std::function<void(TPosfrmForm &)> drive) {
        onWindow<TPosfrmForm>([&shown, drive](TPosfrmForm &view) {
            ++shown;
            drive(view);
            // Read after the keys, when Enter has already closed the picker with its result.
            return view.result();
        });
    };
    // The account dialog's terminal button: the terminals tab alone; Enter chooses, an idle one is refused.
    picker([](TPosfrmForm &view) {
        // A picker for terminals must not offer the accounts tab.
        EXPECT_FALSE(view.PageControl1->isTabVisible(TPosfrm::Accounts));
        view.gridTerminals->setFocus();
        // Enter on the idle row gives the message and the picker stays open, so the active row can
        // be chosen in the same window.
        view.gridTerminals->setCurrentIndex(view.controller.terminals.index(0, 1));
        {
            MessageAnswers answers({1});
            press(Qt::Key_Return);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کارت خوان فعال تيست")});
        }
        view.gridTerminals->setCurrentIndex(view.controller.terminals.index(1, 1));
        press(Qt::Key_Return);
    });
    Tfrm_DefineBankKartKhan d;
    d.NewBankKardKhanCode();
    d.cart_btnClick();
    EXPECT_EQ(shown, 1);
    // The dialog takes over the mid and shows the terminal's bank, without the exit handler being
    // called here.
    EXPECT_EQ(d.cart_edt + "|" + d.cart_lbl, QStringLiteral("%1|ملت").arg(active));
    // The card entry's account button: the accounts tab alone; Enter chooses its code.
    picker([](TPosfrmForm &view) {
        EXPECT_FALSE(view.PageControl1->isTabVisible(TPosfrm::Terminals));
        // Hiding the terminals tab is not enough; the accounts tab also has to be the current one
        // for its grid to take the keys.
        EXPECT_EQ(view.PageControl1->currentIndex(), int(TPosfrm::Accounts));
        view.gridBanks->setFocus();
        view.gridBanks->setCurrentIndex(view.controller.accounts.index(0, 1));
        press(Qt::Key_Return);
    });
    Tfrm_InsertToBankKartKhan e;
    e.fill(nullptr, "1403/02/01");
    e.cart_btnClick();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(e.cart_edt + "|" + e.cart_lbl, QStringLiteral("%1|ملت-مرکزی").arg(a.code));
    // The chosen code is already in the record, before any save.
    EXPECT_EQ(e.ValueItem.codeBank, a.code);
}

TEST_F(CardReaderTest, AccountsTabOpensTheAccountDialog)
{
    // One account exists, so the dialog proposes code 2 and the new row becomes row 1.
    save(account());
    TPosfrm f;
    f.FormShow();
    // The current tab decides what the new and edit buttons work on. On this tab they open the
    // account dialog.
    f.PageControl1 = TPosfrm::Accounts;
    // New: typed in the dialog's window, F2 saves; the list goes to the new last row.
    onWindow<Tfrm_DefineBankKartKhanForm>([](Tfrm_DefineBankKartKhanForm &w) {
        auto *view = &w;
        EXPECT_EQ(view->windowTitle(), "بانک کارت خوان");
        EXPECT_EQ(view->controller.edt_codeBank, "2");
        // The whole dialog on a 1366x768 screen: its buttons are seen without scrolling.
        EXPECT_LE(view->frameGeometry().height(), 768);
        EXPECT_LE(view->frameGeometry().width(), 1366);
        // visibleRegion leaves out what is clipped by parent widgets, so a button that could be
        // reached only by scrolling would give an empty area.
        EXPECT_TRUE(view->named("btn_save")->visibleRegion().boundingRect().height() > 0);
        // Pairs of a box and the text typed into it, letter by letter, at whichever widget has the
        // focus.
        for (const auto &[box, typed] : {std::pair{"edt_Nameshobe", "ونک"}, {"edt_num_h", "9090"}, {"edt_KardNumber", "6037"}}) {
            view->named(QString::fromLatin1(box))->setFocus();
            typeLetters(focused(), QString::fromUtf8(typed));
        }
        view->controller.edt_Namebank = "سامان";
        // The bank name is set in the controller and not typed, so the window has to be refreshed
        // to show it.
        view->refresh();
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/card_reader_account.png"));
        press(Qt::Key_F2);
        // Returned after F2 has saved and closed the dialog; the form reads it as the answer of
        // its modal call.
        return view->result();
    });
    f.btnNewClick();
    // Drops the hook of the first dialog before another is set for the edit.
    clearModalHook();
    EXPECT_EQ(f.accountRow, 1);
    // The account type was never entered; the value at the end is what a new account gets by
    // itself.
    EXPECT_EQ(text("SELECT string_agg(code || ':' || name || ':' || shobe || ':' || num_h || ':' || kardnumber || ':' || noehesab, ',' "
                   "ORDER BY code) FROM bank_kardkhan WHERE code = 2"),
              "2:سامان:ونک:9090:6037:جاري");
    // Edit: Esc leaves the row as it was and the list where it was.
    onWindow<Tfrm_DefineBankKartKhanForm>([](Tfrm_DefineBankKartKhanForm &w) {
        auto *view = &w;
        // Shows that the dialog was loaded from the current list row, the account just added.
        EXPECT_EQ(view->controller.edt_Namebank, "سامان");
        view->named("edt_num_h")->setFocus();
        // Changes the number before Escape, so there is something to discard.
        type("1");
        press(Qt::Key_Escape);
        return view->result();
    });
    f.btnEditClick();
    // The typed digit is gone: the row still holds 9090.
    EXPECT_EQ(text("SELECT num_h FROM bank_kardkhan WHERE code = 2"), "9090");
    EXPECT_EQ(f.accountRow, 1);
}
