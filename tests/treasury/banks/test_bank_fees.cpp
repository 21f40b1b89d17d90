// Bank fee documents: the row and its two lines, an edit moving the fee to another bank, the
// refusals of fees other documents wrote, the voucher lock, the amount's rounding on edit, the
// permissions, the filter and its range check, a failure that leaves everything, a second
// workstation acting during the delete question, and the window by keys.
#include "TreasuryFixture.h"
#include "support/OtherWorkstation.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/values/SolarCalendar.h"
#include "core/ui/ModalHook.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/WidgetInput.h"
#include "treasury/banks/TkarmfForm.h"

#include <QImage>
#include <QSqlQuery>
#include <QTableView>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

// Fixture with two saved banks and the fee permissions. Its count and text hide those of
// TreasuryTest and read on the program's connection, so the queries here can say karmoz or kol
// without a schema. The inherited events() still calls the base count, which is why that query
// spells out hesab1.event.
class BankFeesTest : public TreasuryTest {
protected:
    // Read on the program's connection, which names the company's tables unqualified.
    int count(const QString &sql) const { return mainScalar(sql).toInt(); }
    QString text(const QString &sql) const { return mainScalar(sql).toString(); }
    static QVariant mainScalar(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        // High precision fetches numeric columns as strings, so an amount does not pass through a
        // double on its way to a comparison.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        // No row gives an invalid value, which count turns into 0 and text into an empty string.
        return q.next() ? q.value(0) : QVariant();
    }
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // Replaces the flag list set by the base SetUp instead of adding to it, so the flags
        // allowed there are refused from here on unless listed again.
        onlyFlags({126, 127, 128, 620});
        bank3 = saveBank(bankEntry(QStringLiteral("1003")));
        bank5 = saveBank(bankEntry(QStringLiteral("1005")));
        TAccountServices::hesab_kol_bank();
    }
    QString lines(int fee) const
    {
        // Puts the fee's ledger lines into one string, in num_kol order and parted by ' | ', so
        // that one comparison covers their number, order and content. A line reads codkol, noa,
        // bed/bes, cod_n, tafcode, sharh. COALESCE is needed because joining a NULL makes the
        // whole line NULL, and string_agg would then silently leave it out.
        return text(QStringLiteral("SELECT string_agg(codkol || ' ' || noa || ' ' || bed::text || '/' || bes::text || ' ' || cod_n || ' ' "
                                   "|| COALESCE(tafcode::text, 'null') || ' ' || sharh, ' | ' ORDER BY num_kol) FROM kol WHERE va = 'j' "
                                   "AND n_sanad = %1")
                        .arg(fee));
    }
    // The cast to text keeps the column's decimals, so a balance compares as '-150000.0000' and
    // not as a number.
    QString balance(int bank) const { return text(QStringLiteral("SELECT mog_n::text FROM bank WHERE code = %1").arg(bank)); }
    // A new fee through the window.
    int enter(Tkarmf &w, int bank, const QString &amount, const QString &sharh = QStringLiteral("ماهانه"))
    {
        // Follows the order of a user's entry: open the panel, give the bank, leave its field,
        // fill in the rest, save. The leave handler is called by hand because assigning cod_b does
        // not run it. The result is the code of the window's current row after the save, so
        // callers check it or the row before relying on it.
        w.BitBtn1Click();
        w.cod_b = QString::number(bank);
        w.cod_bExit();
        w.edit_date1 = QStringLiteral("1403/03/10");
        w.mab = amount;
        w.sharh = sharh;
        w.BitBtn5Click();
        return w.currentCode();
    }
    // Codes returned by the store, which need not be 3 and 5; the names come from the account
    // numbers 1003 and 1005.
    int bank3 = 0, bank5 = 0;
};

TEST_F(BankFeesTest, SaveEditAndDeleteKeepTwoLinesAndTheBanksBalances)
{
    Tkarmf w;
    w.FormShow();
    // Taken before the first fee, so that the end of the test can show both banks back at their
    // starting balance.
    const QString before3 = balance(bank3), before5 = balance(bank5);
    const int fee = enter(w, bank3, QStringLiteral("150000"));
    ASSERT_GT(fee, 0);
    EXPECT_FALSE(w.panelShown);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz WHERE code = %1 AND mab = 150000 AND va IS NULL").arg(fee)), 1);
    // The line text carries the fee's own number, so it can be built only after the save. This
    // local also hides the fixture's text() for the rest of the test.
    const QString text = QStringLiteral("برگه كارمزد بانك شماره سند%1 ماهانه").arg(fee);
    // A fee of 150000 makes two balancing lines: 150000 in bed on account -3 and the same amount
    // in bes on the bank's own code. The bank's balance falls by that amount.
    EXPECT_EQ(lines(fee), QStringLiteral("-3 h 150000.0000/0.0000 0 null %2 | %1 d 0.0000/150000.0000 0 null %2").arg(bank3).arg(text));
    EXPECT_EQ(balance(bank3), QStringLiteral("-150000.0000"));
    EXPECT_EQ(events(149), 1);

    // Edited to bank 5, then saved again unchanged: still two lines, on the new bank.
    for (int round = 0; round < 2; ++round) {
        // The second round saves without a change. It would expose a save that adds lines to the
        // old ones or books the amount twice, which would leave bank 5 at -300000 instead of
        // -150000.
        w.BitBtn2Click();
        ASSERT_TRUE(w.panelShown);
        w.cod_b = QString::number(bank5);
        w.cod_bExit();
        w.BitBtn5Click();
        ASSERT_FALSE(w.panelShown);
    }
    EXPECT_EQ(lines(fee), QStringLiteral("-3 h 150000.0000/0.0000 0 null %2 | %1 d 0.0000/150000.0000 0 null %2").arg(bank5).arg(text));
    EXPECT_EQ(balance(bank3), before3);
    EXPECT_EQ(balance(bank5), QStringLiteral("-150000.0000"));
    // One audit event for each save, the unchanged one included.
    EXPECT_EQ(events(150), 2);

    {
        MessageAnswers answers({2, 1});   // no, then yes
        w.BitBtn3Click();
        // After the first answer the row must still be there; the second click asks the same
        // question again and deletes.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 1);
        w.BitBtn3Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{BankFees::kDeleteQuestion, BankFees::kDeleteQuestion}));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 0);
    // string_agg over no rows is NULL, which reads back as an empty string.
    EXPECT_EQ(lines(fee), QString());
    EXPECT_EQ(balance(bank5), before5);
    EXPECT_EQ(events(151), 1);
}

TEST_F(BankFeesTest, BadInputIsRefusedAndNothingWritten)
{
    Tkarmf w;
    w.FormShow();
    struct Case {
        const char *name;
        QString bank, amount, message, focus;
    };
    // "B" stands for the code of bank 3, which the loop fills in. Each case has one thing wrong,
    // so the message and the focused field can be tied to it.
    const Case cases[] = {
        {"no bank", "", "1000", "لطفا بانك مورد نظر را مشخص كنيد", "cod_b"},
        {"amount 0", "B", "0", "لطفا مبلغ برگه كارمزد را وارد كنيد", "mab"},
        {"no amount", "B", "", "لطفا مبلغ برگه كارمزد را وارد كنيد", "mab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.BitBtn1Click();
        // The leave handler is not called here, so the save itself has to catch the missing bank.
        w.cod_b = c.bank == QLatin1String("B") ? QString::number(bank3) : c.bank;
        w.mab = c.amount;
        MessageAnswers answers({1});
        w.BitBtn5Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        EXPECT_TRUE(w.panelShown);
        EXPECT_EQ(w.focused, c.focus);
        // Closes the panel so that the next case starts again from a new entry.
        w.BitBtn6Click();
    }
    // Bank codes refused on leaving the field.
    for (const auto &[typed, message] : {std::pair{QStringLiteral("x"), QStringLiteral("كد بانك اشتباه است")},
                                         std::pair{QStringLiteral("987"), QStringLiteral("بانكي با اين كد وجود ندارد")}}) {
        // 'x' is not a number, while 987 is one that belongs to no bank. The messages differ, but
        // in both cases the field is emptied.
        w.BitBtn1Click();
        w.cod_b = typed;
        MessageAnswers answers({1});
        w.cod_bExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{message}));
        EXPECT_EQ(w.cod_b, QString());
        w.BitBtn6Click();
    }
    // A read-only year saves nothing and says nothing.
    w.BitBtn1Click();
    w.cod_b = QString::number(bank3);
    w.mab = QStringLiteral("500");
    // The year is locked after the entry is open, so the save has to check it. The session is
    // shared, hence the reset right after the click.
    session().FiscalYearReadOnly = true;
    w.BitBtn5Click();
    session().FiscalYearReadOnly = false;
    // Counts over the whole test, so this also proves that the refused cases above wrote nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'j'")), 0);
}

TEST_F(BankFeesTest, FeesOfOtherDocumentsAndOfVouchersAreRefused)
{
    struct Case {
        QString va, edit, remove;
        int editKind;
    };
    const QString head = QStringLiteral("کاربر گرامي رکورد مورد نظر جهت ");
    // The va value of a fee tells which kind of document wrote it, and n_sanad holds that
    // document's number, the 77 in the messages. The two first values share their texts. editKind
    // is the kind of message box expected on edit.
    const Case cases[] = {
        {"س", head + "کارمزد هزينه چک دريافتي شماره 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد",
         head + "کارمزد هزينه چک دريافتي شماره 77  ثبت شده است . براي حذف آن بايد چک دريافتي ذکر شده را حذف کنيد ", 1},
        {"b", head + "کارمزد هزينه چک دريافتي شماره 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد",
         head + "کارمزد هزينه چک دريافتي شماره 77  ثبت شده است . براي حذف آن بايد چک دريافتي ذکر شده را حذف کنيد ", 1},
        {"h", head + "کارمزد هزينه حواله پرداختي شماره 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد. ",
         head + "کارمزد هزينه حواله پرداختي شماره 77  ثبت شده است . براي حذف آن بايد حواله ذکر شده را حذف کنيد ", 2},
        {"p", head + "کارمزد هزينه سند پرداختي شماره 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد. ",
         head + "کارمزد هزينه سند پرداختي شماره 77  ثبت شده است . براي حذف آن بايد سند ذکر شده را حذف کنيد ", 2},
        {"8", head + "کارمزد هزينه حواله حسابداری 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد. ",
         head + "کارمزد هزينه حواله حسابداری 77  ثبت شده است . براي حذف آن بايد سند ذکر شده را حذف کنيد ", 2},
        {"k", head + "کارمزد فاکترو خرید به شماره 77  ثبت شده است . نمي توانيد آن را اصلاح کنيد. ",
         head + "کارمزد فاکترو خرید به شماره 77   ثبت شده است . براي حذف آن بايد سند ذکر شده را حذف کنيد ", 2},
    };
    Tkarmf w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.va.toStdString());
        run(QStringLiteral("DELETE FROM karmoz"));
        // Written by SQL because a fee entered in the window has a NULL va. It needs a real bank,
        // since the list leaves out fees whose bank does not exist.
        run(QStringLiteral("INSERT INTO karmoz (codbank, date1, mab, va, n_sanad) VALUES (%1, '1403/03/01', 900, '%2', 77)").arg(bank3).arg(c.va));
        // Loads the list again so that the window stands on the row just inserted.
        w.FormShow();
        MessageAnswers answers({1, 1, 1});
        w.BitBtn2Click();
        w.SpeedButton1Click();
        w.BitBtn3Click();
        // Edit and review are refused with the same text and delete with its own, three messages
        // in that order.
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.edit, c.edit, c.remove}));
        EXPECT_EQ(answers.seen().value(0).kind, c.editKind);
        EXPECT_EQ(answers.seen().value(2).kind, 2);
        EXPECT_FALSE(w.panelShown);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 1);
    }
    // In an accounting voucher: neither edited, reviewed nor deleted.
    run(QStringLiteral("UPDATE karmoz SET va = NULL, numsanad = 12"));
    w.FormShow();
    MessageAnswers answers({1, 1, 1});
    w.BitBtn2Click();
    w.SpeedButton1Click();
    w.BitBtn3Click();
    // The placeholder takes the word for edit or delete; review shows the one for edit.
    const QString voucher = QStringLiteral("اين کارمزد بانک داراي سند حسابداري به شماره 12 مي باشد براي %1 ، ابتدا سند مربوطه را حذف کنيد !!!");
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{voucher.arg("اصلاح"), voucher.arg("اصلاح"), voucher.arg("حذف")}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 1);
}

TEST_F(BankFeesTest, EditRoundsTheAmountUnlessDecimalsAreKept)
{
    struct Case {
        const char *stored, *setting308, *shown;
    };
    // Halves go to the even neighbour: 1250.5 becomes 1,250 and 1251.5 becomes 1,252, where
    // rounding half up would give 1,251 for the first. With setting 308 at 1 the amount stays
    // 1250.5 and is shown without a thousands separator.
    const Case cases[] = {{"1250.5", "0", "1,250"}, {"1251.5", "0", "1,252"}, {"1250.5", "1", "1250.5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Set before the window is built, and through the fixture's helper, which also drops the
        // cached settings of the previous case.
        setSetting(308, QString::fromLatin1(c.setting308));
        run(QStringLiteral("DELETE FROM karmoz"));
        run(QStringLiteral("INSERT INTO karmoz (codbank, date1, mab) VALUES (%1, '1403/03/01', %2)").arg(bank3).arg(c.stored));
        Tkarmf w;
        w.FormShow();
        w.BitBtn2Click();
        EXPECT_EQ(w.mab, QString::fromLatin1(c.shown));
    }
}

TEST_F(BankFeesTest, ReviewWithoutTheEditRight)
{
    // Takes away 126, 127 and 128, which SetUp had allowed, and keeps 620.
    onlyFlags({620});
    run(QStringLiteral("INSERT INTO karmoz (codbank, date1, mab, sharh) VALUES (%1, '1403/03/01', 700, 'سالانه')").arg(bank3));
    Tkarmf w;
    w.FormShow();
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn1")));
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn2")));
    // Calling the handler directly goes round the disabled button, so this shows that the handler
    // checks the right itself. The same holds for BitBtn5Click below.
    w.BitBtn2Click();
    EXPECT_FALSE(w.panelShown);
    w.SpeedButton1Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_EQ(w.sharh, QStringLiteral("سالانه"));
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn5")));
    w.BitBtn5Click();
    // 150 is the event an edit writes, so a count of 0 means that the save did not go through.
    EXPECT_EQ(events(150), 0);
}

TEST_F(BankFeesTest, FilterByBankDateAndNumber)
{
    // Fees 1 and 3 belong to bank 3 and fee 2 to bank 5. Bank 999 does not exist, which makes fee
    // 4 the one that must stay out of the list and the sum.
    run(QStringLiteral("INSERT INTO karmoz (code, codbank, date1, mab) VALUES (1, %1, '1403/01/05', 10), (2, %2, '1403/01/08', 20), "
                       "(3, %1, '1403/02/01', 30), (4, 999, '1403/02/01', 40)")
            .arg(bank3)
            .arg(bank5));
    Tkarmf w;
    w.FormShow();
    const auto codes = [&w] {
        QList<int> out;
        for (int r = 0; r < w.rows.rowCount(); ++r)
            out << w.rows.index(r, 0).data().toInt();
        return out;
    };
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));   // a fee of no bank does not show
    // The window stands on the last row after loading, counted from 0.
    EXPECT_EQ(w.row, 2);
    // 10 + 20 + 30; the 40 of fee 4 is not in it.
    EXPECT_EQ(w.footerSum, QStringLiteral("60"));
    w.CheckBox1 = false;
    // With CheckBox1 off the list is limited to the chosen bank. Row 1 is the second bank, so fee
    // 2 alone remains.
    w.setBankRow(1);
    EXPECT_EQ(codes(), (QList<int>{2}));
    // CheckBox1 brings back both banks, and the date range then drops fee 3, dated 1403/02/01.
    w.CheckBox1 = true, w.CheckBox2 = true, w.edit_date2 = QStringLiteral("1403/01/01"), w.edit_date3 = QStringLiteral("1403/01/31");
    w.find();
    EXPECT_EQ(codes(), (QList<int>{1, 2}));
    w.CheckBox2 = false, w.CheckBox3 = true, w.Edit1 = QStringLiteral("2"), w.Edit2 = QStringLiteral("0");
    // Leaving the second number applies the filter without a call to find().
    w.Edit2Exit();
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));   // a second number 0 filters nothing
    w.Edit2 = QStringLiteral("3");
    w.Edit2Exit();
    EXPECT_EQ(codes(), (QList<int>{2, 3}));

    // A range the wrong way round resets its bounds.
    w.CheckBox3 = false, w.CheckBox2 = true;
    // The start lies after the end. Leaving the field gives one message, sets both dates to today
    // and sends the focus back to the first.
    w.edit_date2 = QStringLiteral("1403/01/10"), w.edit_date3 = QStringLiteral("1403/01/05");
    MessageAnswers answers({1});
    w.edit_date3Exit();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد")}));
    EXPECT_EQ(w.edit_date2, solar::today());
    EXPECT_EQ(w.edit_date3, solar::today());
    EXPECT_EQ(w.focused, QStringLiteral("edit_date2"));
}

TEST_F(BankFeesTest, TheListPrintsAsFilteredWithItsRanges)
{
    run(QStringLiteral("INSERT INTO karmoz (code, codbank, date1, mab, sharh) VALUES (1, %1, '1403/01/05', 150000, 'ماهانه'), "
                       "(2, %2, '1403/01/08', 20000, 'پيامک'), (3, %1, '1403/02/01', 1250, 'دسته چک')")
            .arg(bank3)
            .arg(bank5));
    Tkarmf w;
    w.FormShow();
    // Answers a dialog opened by the print with 0 at once, so that the test does not wait for a
    // user.
    setModalHook([](QDialog &) { return 0; });
    struct Case {
        const char *name;
        std::function<void()> filter;
        QStringList expected, absent;
    };
    // The cases share one window and run in order, the second filter building on the state left by
    // the first. Unfiltered, the sum is 150000 + 20000 + 1250 = 171,250 and no range headings
    // appear. In the second case the dates leave fees 1 and 2 and the numbers fees 2 and 3, so
    // just fee 2 with its 20,000 is printed.
    const Case cases[] = {
        {"every fee", [] {}, {"برگه هاي کارمزد بانک", "ماهانه", "پيامک", "دسته چک", "171,250", "مرکزی"}, {"از تاريخ :", "ازشماره :"}},
        {"dates and numbers",
         [&] {
             w.CheckBox2 = true, w.edit_date2 = QStringLiteral("1403/01/01"), w.edit_date3 = QStringLiteral("1403/01/31");
             w.CheckBox3 = true, w.Edit1 = QStringLiteral("2"), w.Edit2 = QStringLiteral("3");
             w.find();
         },
         {"از تاريخ :", "1403/01/31", "ازشماره :", "تا شماره :", "پيامک", "20,000"}, {"ماهانه", "دسته چک"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.filter();
        w.BitBtn4Click();
        ASSERT_NE(w.karmozd_frx, nullptr);
        const QString file = QStringLiteral(KD_ARTIFACTS "/bank_fees_142_%1").arg(++n);
        // The checks read the text back from the PDF; the picture of the first page is saved
        // beside it and not compared.
        const QString text = printedText(*w.karmozd_frx, file + QStringLiteral(".pdf"));
        report::renderPage(w.karmozd_frx->prepared(), 0, 110).save(file + QStringLiteral(".png"));
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
    }
    clearModalHook();
    // Nothing listed: nothing to print.
    w.CheckBox3 = true, w.Edit1 = QStringLiteral("50"), w.Edit2 = QStringLiteral("60");
    w.find();
    MessageAnswers answers({1});
    w.BitBtn4Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("سندي ثبت نشده است")}));
}

TEST_F(BankFeesTest, AFailureBeforeTheCommitLeavesEverything)
{
    Tkarmf w;
    w.FormShow();
    const int fee = enter(w, bank3, QStringLiteral("5000"));
    // The audit of an edit fails on the server: the row, its lines and the balance stay as they were.
    run(QStringLiteral("CREATE FUNCTION refuse_event()  RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$"));
    // The trigger raises an error just for event 150, the audit record of an edit, so the edit
    // fails on the server after the entry itself was accepted.
    run(QStringLiteral("CREATE TRIGGER refuse_150 BEFORE INSERT ON hesab1.event FOR EACH ROW WHEN (NEW.eventcode = 150) "
                       "EXECUTE FUNCTION refuse_event()"));
    // Taken right before the edit, as the state the failed save has to leave behind.
    const QString rows = lines(fee), bank = balance(bank3);
    w.BitBtn2Click();
    // Bank and amount both change, so a step that was kept despite the failure would show in the
    // lines, the row or the balance.
    w.cod_b = QString::number(bank5);
    w.mab = QStringLiteral("9000");
    MessageAnswers answers({1});
    w.BitBtn5Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{BankFees::kFailed}));
    // The panel stays open after the failure message.
    EXPECT_TRUE(w.panelShown);
    EXPECT_EQ(lines(fee), rows);
    EXPECT_EQ(text(QStringLiteral("SELECT codbank || ' ' || mab::text FROM karmoz WHERE code = %1").arg(fee)),
              QStringLiteral("%1 5000.0000").arg(bank3));
    EXPECT_EQ(balance(bank3), bank);
}

TEST_F(BankFeesTest, AVoucherTakenWhileTheDeleteIsAskedKeepsTheFee)
{
    Tkarmf w;
    w.FormShow();
    const int fee = enter(w, bank3, QStringLiteral("5000"));
    OtherWorkstation other;
    {
        // The update runs while the delete question is being asked, after the window has loaded
        // the fee without a voucher. The delete therefore has to look at the stored row again once
        // the answer is yes.
        ActingAnswers answers({1, 1}, BankFees::kDeleteQuestion,
                              [&] { other.run(QStringLiteral("UPDATE karmoz SET numsanad = 31 WHERE code = %1").arg(fee)); });
        w.BitBtn3Click();
        // The first message is the question itself, so the refusal is the second, at index 1.
        EXPECT_EQ(answers.texts().value(1),
                  MessageAnswers::asShown(QStringLiteral("اين کارمزد بانک داراي سند حسابداري به شماره 31 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!")));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 1);
    // Both ledger lines must survive along with the row; a delete stopped halfway would show here.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'j' AND n_sanad = %1").arg(fee)), 2);
}

TEST_F(BankFeesTest, TheWindowByKeys)
{
    Tkarmf w;
    TkarmfForm view(w);
    view.show();
    // Without an active window no widget has the focus, and press would fail.
    activate(view);
    // F2 opens a new entry while the panel is closed, and further down it saves while the panel is
    // open.
    press(Qt::Key_F2);
    ASSERT_TRUE(w.panelShown);
    EXPECT_TRUE(view.named(QStringLiteral("Panel3"))->isVisible());
    EXPECT_EQ(focused(), view.named(QStringLiteral("cod_b")));
    type(QString::number(bank3));
    // Return in the bank field looks the code up, which fills in the bank's name and branch.
    press(Qt::Key_Return);
    EXPECT_EQ(w.bankName, QStringLiteral("ملت ، مرکزی"));
    // The focus is set directly, so the test does not depend on the order of the fields between
    // bank and amount.
    static_cast<QWidget *>(view.named(QStringLiteral("mab")))->setFocus();
    type(QStringLiteral("25000"));
    press(Qt::Key_F2);
    EXPECT_FALSE(w.panelShown);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz WHERE mab = 25000 AND codbank = %1").arg(bank3)), 1);
    EXPECT_EQ(view.DBGrid1->model()->rowCount(), 1);
    EXPECT_TRUE(view.named(QStringLiteral("BitBtn4"))->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/bank_fees.png"));
    // With the panel already closed, Escape closes the window itself.
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
