// Cash deposits: the row and its two lines, the cash check with the deposit's own earlier credit,
// flag 388, the compulsory cash box, a duplicate paying-in number, a bank change moving the
// debit, lines of kind "I" left alone, the voucher lock, a second workstation's deposit taken
// while the duplicate question is read, and the window by keys.
#include "TreasuryFixture.h"
#include "support/OtherWorkstation.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"
#include "treasury/banks/CashDeposits.h"
#include "treasury/banks/TfishForm.h"

#include <QTableView>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

// Drives the window class Tfish by setting its public fields and calling its button handlers, then
// reads the stored rows back through the program's own connection. The fixture prepares two banks
// and a second cash box holding 100,000, so each expected balance follows from that sum and the
// deposits before it. enter() plays one complete new deposit, and lines() turns its ledger lines
// into a single string to compare. Message boxes are answered by a MessageAnswers object, which
// has to exist before the click that raises the question.
class CashDepositTest : public TreasuryTest {
protected:
    // Read on the program's connection, which names the company's tables unqualified.
    int count(const QString &sql) const { return mainScalar(sql).toInt(); }
    QString text(const QString &sql) const { return mainScalar(sql).toString(); }
    // A query that fails is recorded as a test failure with its SQL but does not stop the case. It
    // then yields an invalid QVariant, as does a result with no row, so count() gives 0 and text()
    // an empty string.
    static QVariant mainScalar(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        // Has to be set before exec, so that numeric columns are not rounded through a double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    void SetUp() override
    {
        TreasuryTest::SetUp();
        onlyFlags({122, 123, 124, 570});
        // This is a process-wide value, kept here so that TearDown can put it back for the tests
        // that follow.
        defCofferAccess = CurrentUser.DefCofferAccess;
        CurrentUser.DefCofferAccess = false;
        session().FiscalStartDate = QStringLiteral("1403/01/01");
        session().FiscalEndDate = QStringLiteral("1403/12/30");
        bank3 = saveBank(bankEntry(QStringLiteral("1003")));
        bank5 = saveBank(bankEntry(QStringLiteral("1005")));
        setSetting(407, QStringLiteral("1"));
        // The parent row 90 goes in first, because the cash box below names it in codtaf.
        ASSERT_TRUE(add(Taf{.code = 90, .cota = 90, .sharh = QStringLiteral("صندوق ها"), .como = 0, .va = 7}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = kBox, .cotaf2 = 2, .sharh = QStringLiteral("صندوق دوم"), .codtaf = 90}));
        // The default cash box's balance row, open: deposits are checked against the cash.
        run(QStringLiteral("INSERT INTO bank (code, name, closeaccount) SELECT 0, 'صندوق', 0 WHERE NOT EXISTS (SELECT 1 FROM bank WHERE code = 0)"));
        // The insert above does nothing when row 0 already exists, so the update is what
        // guarantees closeaccount = 0 in both cases.
        run(QStringLiteral("UPDATE bank SET closeaccount = 0 WHERE code = 0"));
        // 100,000 in the second cash box.
        run(QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, bed, bes, tafcode) VALUES ('a', 0, 's', 0, 100000, 0, %1)").arg(kBox));
    }
    // Joins the lines of one deposit in num_kol order as account, noa, debit/credit, cod_n,
    // tafcode and description. COALESCE is needed because a null tafcode would turn the whole
    // concatenation null, and string_agg would then drop that line. The match on 'i' is
    // case-sensitive, so lines of kind "I" stay out, and a deposit without lines gives an empty
    // string.
    QString lines(int deposit) const
    {
        return text(QStringLiteral("SELECT string_agg(codkol || ' ' || noa || ' ' || bed::text || '/' || bes::text || ' ' || cod_n || ' ' || "
                                   "COALESCE(tafcode::text, 'null') || ' ' || sharh, ' | ' ORDER BY num_kol) FROM kol WHERE va = 'i' "
                                   "AND n_sanad = %1").arg(deposit));
    }
    // Returns the code of the saved deposit, or 0 when the panel is still open because the save
    // did not go through. After a 0 the caller has to close the panel with BitBtn6Click before it
    // goes on. Box "2" is the cotaf2 of the row kBox, not its code 301.
    int enter(Tfish &w, int bank, const QString &amount, const QString &num = QStringLiteral("5501"))
    {
        w.BitBtn1Click();
        w.edit_date1 = QStringLiteral("1403/03/10");
        w.cod_b = QString::number(bank);
        // Assigning cod_b runs no handler, so leaving the field is played by hand.
        w.cod_bExit();
        w.num = num;
        w.mab = amount;
        w.Coffer_edt = QStringLiteral("2");
        w.sharh = QStringLiteral("فروش");
        w.BitBtn5Click();
        return w.panelShown ? 0 : w.currentCode();
    }
    void TearDown() override
    {
        // Restored before the base class takes its own set-up down.
        CurrentUser.DefCofferAccess = defCofferAccess;
        TreasuryTest::TearDown();
    }
    int bank3 = 0, bank5 = 0;
    bool defCofferAccess = false;
    static constexpr int kBox = 301;
};

// Follows the cash box through four steps. 100,000 less the first deposit of 60,000 leaves 40,000,
// so 50,000 is refused. The edit may reach 40,000 + 60,000 = 100,000, which empties the box, and
// the last deposit of 500 passes only because of flag 388.
TEST_F(CashDepositTest, TwoLinesTheCashCheckAndABankChange)
{
    Tfish w;
    w.FormShow();
    int n = 0;
    {
        MessageAnswers answers({1});   // the bank's new balance
        n = enter(w, bank3, QStringLiteral("60,000"));
        ASSERT_GT(n, 0);
        EXPECT_TRUE(answers.texts().value(0).startsWith(QStringLiteral("موجودي جديد بانك ملت شعبه  مرکزی  ")));
    }
    // The credit stands on account -5 with the cash box as its tafcode, the debit on the bank's
    // own code with none. The first arg() fills every %1 with the deposit's code, and the second
    // then fills %2 with the bank.
    EXPECT_EQ(lines(n), QStringLiteral("-5 s 0.0000/60000.0000 -2 301 واريزپول،فيش نقدي شماره %1 فروش | "
                                       "%2 d 60000.0000/0.0000 -2 null فيش نقدي ش 5501 ش.سند %1 فروش")
                            .arg(n)
                            .arg(bank3));
    EXPECT_EQ(events(59), 1);
    // More than the cash box holds is refused with its balance ...
    {
        MessageAnswers answers({1});
        EXPECT_EQ(enter(w, bank3, QStringLiteral("50,000"), QStringLiteral("5502")), 0);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("موجودي صندوق 40,000 ريال است مبلغ فيش نقدي بيشتر از موجودي صندوق است")}));
        // The refused save left the panel open, and it has to be closed before the saved deposit
        // can be edited.
        w.BitBtn6Click();
    }
    // ... while an edit may keep up to the balance plus its own earlier credit, and moves the debit to the new bank.
    run(QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, bed) VALUES ('I', %1, 'd', %2, 5)").arg(n).arg(bank3));
    w.BitBtn2Click();
    ASSERT_TRUE(w.panelShown);
    // The edit panel finds the box again from the stored credit line.
    EXPECT_EQ(w.CofferTaf2, kBox);
    EXPECT_EQ(w.mab, QStringLiteral("60,000"));
    w.cod_b = QString::number(bank5);
    w.mab = QStringLiteral("100,000");
    {
        MessageAnswers answers({1});
        w.BitBtn5Click();
    }
    EXPECT_FALSE(w.panelShown);
    EXPECT_EQ(lines(n), QStringLiteral("-5 s 0.0000/100000.0000 -2 301 واريزپول،فيش نقدي شماره %1 فروش | "
                                       "%2 d 100000.0000/0.0000 -2 null فيش نقدي ش 5501 ش.سند %1 فروش")
                            .arg(n)
                            .arg(bank5));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'I'")), 1);
    // Flag 388 lets a deposit take more than the cash box holds.
    onlyFlags({122, 123, 124, 570, 388});
    {
        MessageAnswers answers({1});
        EXPECT_GT(enter(w, bank3, QStringLiteral("500"), QStringLiteral("5503")), 0);
    }
    // Deleted after its question: its lines go, those of kind "I" stay.
    MessageAnswers answers({1});
    w.BitBtn3Click();
    // enter() left the new deposit current, so the first delete concerned that one. Row 0 is now
    // the edited deposit n, and with it event 61 reaches two.
    w.setRow(0);
    MessageAnswers again({1});
    w.BitBtn3Click();
    EXPECT_EQ(lines(n), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'I'")), 1);
    EXPECT_EQ(events(61), 2);
}

// Each row of the table spoils one field and leaves the others usable, so the message and the
// focused field point to that check alone. The panel has to stay open after a refusal, and nothing
// may reach fishn.
TEST_F(CashDepositTest, BadInputIsRefused)
{
    setSetting(408, QStringLiteral("1"));
    Tfish w;
    w.FormShow();
    struct Case {
        const char *name;
        QString bank, num, amount, box, message, focus;
    };
    const Case cases[] = {
        {"no bank", "", "1", "100", "2", "لطفا بانك مورد نظر را مشخص كنيد", "cod_b"},
        {"no paying-in number", "B", "", "100", "2", "شماره فيش مشخص نشده است", "num"},
        {"amount 0", "B", "1", "0", "2", "مبلغ فيش را وارد نکرده ايد", "mab"},
        {"no cash box", "B", "1", "100", "", "کد صندوق را وارد نکرده ايد", "Coffer_edt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.BitBtn1Click();
        w.edit_date1 = QStringLiteral("1403/03/10");
        // "B" stands for the bank that SetUp saved, whose code is known only at run time.
        w.cod_b = c.bank == QLatin1String("B") ? QString::number(bank3) : c.bank;
        w.num = c.num, w.mab = c.amount, w.Coffer_edt = c.box;
        MessageAnswers answers({1});
        w.BitBtn5Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        EXPECT_EQ(w.focused, c.focus);
        EXPECT_TRUE(w.panelShown);
        w.BitBtn6Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM fishn")), 0);
}

// The first deposit of 1000 leaves 99,000 in the box, and the later ones repeat its number 5501 to
// raise the duplicate question.
TEST_F(CashDepositTest, ADuplicateNumberAsksAndAVoucherLocks)
{
    Tfish w;
    w.FormShow();
    int n = 0;
    {
        MessageAnswers answers({1});
        n = enter(w, bank3, QStringLiteral("1000"));
    }
    {
        MessageAnswers answers({2});   // "خير" to the duplicate
        EXPECT_EQ(enter(w, bank3, QStringLiteral("1000")), 0);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{CashDeposits::kDuplicateQuestion}));
        w.BitBtn6Click();
    }
    // While the question is read, the other desk empties the cash box: the check inside the save sees it.
    OtherWorkstation other;
    {
        // The action runs while the duplicate question is open. Until then the box holds 99,000,
        // enough for 1000. The other desk's credit of 99,000 brings it to 0, so only a balance
        // read after the question can refuse the deposit.
        ActingAnswers answers({1, 1}, QStringLiteral("شماره فيش تکراري است"), [&] {
            other.run(QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, bed, bes, tafcode) VALUES ('a', 0, 's', 0, 0, 99000, %1)").arg(kBox));
        });
        EXPECT_EQ(enter(w, bank3, QStringLiteral("1000")), 0);
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(QStringLiteral("موجودي صندوق 0 ريال است مبلغ فيش نقدي بيشتر از موجودي صندوق است")));
        w.BitBtn6Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM fishn")), 1);
    // In an accounting voucher: reviewed, but neither edited nor deleted.
    run(QStringLiteral("UPDATE fishn SET numsanad = 8 WHERE code = %1").arg(n));
    // numsanad was changed behind the window's back, so its rows have to be read again before the
    // lock can show.
    w.reload();
    MessageAnswers answers({1, 1});
    w.BitBtn2Click();
    EXPECT_FALSE(w.panelShown);
    w.BitBtn3Click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM fishn")), 1);
    w.SpeedButton1Click();
    EXPECT_TRUE(w.panelShown);
    // Viewing uses the same panel as editing, with saving disabled.
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn5")));
}

// The keys are sent to the real form, while the state is checked both on the widgets and on the
// Tfish behind them. The first Escape closes only the panel, the second the window.
TEST_F(CashDepositTest, TheWindowByKeys)
{
    Tfish w;
    TfishForm view(w);
    view.show();
    activate(view);
    press(Qt::Key_F2);
    ASSERT_TRUE(w.panelShown);
    EXPECT_TRUE(view.named(QStringLiteral("Panel1"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("BitBtn4"))->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/cash_deposit.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.panelShown);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

// Makes the audit insert fail on the server, for event 60 in the edit and 61 in the delete. The
// ledger lines, the fishn row and the bank's balance must all come out as they were, so they have
// to share one transaction with the audit row.
TEST_F(CashDepositTest, AFailureBeforeTheCommitLeavesEverything)
{
    Tfish w;
    w.FormShow();
    int n = 0;
    {
        MessageAnswers answers({1});
        n = enter(w, bank3, QStringLiteral("1000"));
    }
    ASSERT_GT(n, 0);
    const QString before = lines(n);
    const QString bank = text(QStringLiteral("SELECT mog_n::text FROM bank WHERE code = %1").arg(bank3));
    // The audit of an edit and of a delete fail on the server.
    run(QStringLiteral("CREATE FUNCTION refuse_event() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$"));
    // Limited to these two codes, so that the audit of a new deposit, event 59, is not affected.
    run(QStringLiteral("CREATE TRIGGER refuse_60 BEFORE INSERT ON hesab1.event FOR EACH ROW WHEN (NEW.eventcode IN (60, 61)) "
                       "EXECUTE FUNCTION refuse_event()"));
    w.BitBtn2Click();
    w.cod_b = QString::number(bank5);
    w.mab = QStringLiteral("2000");
    {
        MessageAnswers answers({1});
        w.BitBtn5Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{CashDeposits::kFailed}));
    }
    // The panel stays open after the failed edit, and BitBtn6Click discards the input before the
    // delete is tried.
    EXPECT_TRUE(w.panelShown);
    w.BitBtn6Click();
    {
        // One answer is for the delete question, the other for the failure message after it.
        MessageAnswers answers({1, 1});
        w.BitBtn3Click();
    }
    EXPECT_EQ(lines(n), before);
    EXPECT_EQ(text(QStringLiteral("SELECT codbank || ' ' || mab::text FROM fishn WHERE code = %1").arg(n)), QStringLiteral("%1 1000.0000").arg(bank3));
    EXPECT_EQ(text(QStringLiteral("SELECT mog_n::text FROM bank WHERE code = %1").arg(bank3)), bank);
}
