// Cash boxes: the opening balance in rials and currencies, the detail-2 account, renames, the list
// with its balances, the refusals of delete and of setting 407, flag 521 and the picker.
#include "TreasuryFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"
#include "treasury/banks/CashBoxStore.h"
#include "treasury/banks/Frm_ListSandogh.h"
#include "treasury/banks/Frm_SabtSandogh.h"
#include "treasury/banks/TFrm_ListSandoghForm.h"
#include "treasury/banks/TFrm_SabtSandoghForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Works the cash-box editor TFrm_SabtSandogh and the list TFrm_ListSandogh directly as
// controllers, and through their Form windows where keys, clicks or shown texts matter. newBox
// saves a box through the editor, and list() hands out one list controller per test. Saved boxes
// are then read back from sandogh (the box), taf2 (its detail account) and kol (its opening rows),
// which are tied together by tafcode. A box has two numbers: code is the row's key, which newBox
// returns, and cod is the number the user gives, which moveTo expects. The default box, cod 0, is
// already there at the start, so row counts include it.
class CashBoxTest : public TreasuryTest {
protected:
    void TearDown() override
    {
        // A hook left in place would go on answering dialogs after its test is over.
        clearModalHook();
        TreasuryTest::TearDown();
    }
    // A new box through the editor: number, name, rial part and currency rows (nature, id, amount).
    int newBox(const QString &cod, const QString &name, const QString &rial,
               const QList<std::tuple<QString, int, QString>> &currencies = {}) const
    {
        TFrm_SabtSandogh f;
        f.FormState = "New";
        f.cod = cod;
        f.name = name;
        f.FormShow();
        for (const auto &[nature, currency, amount] : currencies) {
            CashBoxCurrencyRow r{.sharh = CashBoxStore::currencyCaption(), .nature = nature, .codeArz = currency, .amount = amount};
            // chooseCurrency may change the row it is given, and storeRow must then get that same
            // row, so the two run in this order on one object.
            EXPECT_TRUE(f.chooseCurrency(r));
            EXPECT_TRUE(f.storeRow(r));
        }
        f.opening = rial;
        EXPECT_TRUE(f.save());
        return f.savedCode();
    }
    // FormShow runs only on the first call. Flags or boxes changed later are not seen until a test
    // calls FormShow itself, while those set before the first call are.
    TFrm_ListSandogh &list()
    {
        if (!list_) {
            list_ = std::make_unique<TFrm_ListSandogh>();
            list_->FormShow();
        }
        return *list_;
    }
    std::unique_ptr<TFrm_ListSandogh> list_;
    // The cast is not checked, so name must belong to a QLineEdit in the view.
    static QLineEdit *box(TFrm_SabtSandoghForm &view, const char *name)
    {
        return static_cast<QLineEdit *>(view.named(QString::fromLatin1(name)));
    }
};

TEST_F(CashBoxTest, RialAndCurrencyOpeningAndItsReopening)
{
    // Currency 1 is priced at 500,000: 100 units make 50,000,000, and with 1,000,000 in rials the
    // box opens with 51,000,000.
    const int code = newBox("1", "صندوق فروشگاه", "1,000,000", {{CashBoxStore::debtor(), 1, "100"}});
    ASSERT_GT(code, 0);
    const int taf = count(QStringLiteral("SELECT tafcode FROM hesab1.sandogh WHERE code = %1").arg(code));
    ASSERT_GT(taf, 0) << "the inserted detail-2 row's key";
    EXPECT_EQ(text(QStringLiteral("SELECT mog_f::text FROM hesab1.sandogh WHERE code = %1").arg(code)), "51000000.0000");
    // concat_ws skips nulls, so the rial row shows no currency columns at all. That row carries
    // the whole 51,000,000, while the currency row has zero in bed and bes and only its 100 units
    // and price, so the sum of bed does not count the currency twice.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(concat_ws('|', sharh, bed, bes, bedarz, besarz, codearz, currencyprice, date1), ';' "
                                  "ORDER BY num_kol) FROM hesab1.kol WHERE noa = 's' AND va = 'a' AND tafcode = %1").arg(taf)),
              "حساب اول دوره صندوق|51000000.0000|0.0000| اول دوره;"
              "مانده حساب اول دوره با فی 500000|0.0000|0.0000|100|0|1|500000| اول دوره");
    EXPECT_EQ(events(108), 1);

    // Reopened from the list: the rial part alone, and the currency total.
    setModalHook([](QDialog &d) {
        auto &f = static_cast<TFrm_SabtSandoghForm &>(d);
        // The editor has to split the stored 51,000,000 again: less the currency total of
        // 50,000,000 it leaves 1,000,000. Saving the full sum as the rial part would add the
        // currency once more.
        EXPECT_EQ(box(f, "opening")->text(), "1,000,000");
        EXPECT_EQ(box(f, "total")->text(), "50,000,000");
        EXPECT_EQ(f.controller.currencyRows().size(), 1);
        d.grab().save(QStringLiteral(KD_ARTIFACTS "/cash_box_editor.png"));
        return 0;
    });
    ASSERT_TRUE(list().moveTo(1));
    list().editBox();
    // Only the first eight characters are compared, which leaves the decimals out.
    EXPECT_EQ(list_->field("moj").toString().left(8), "51000000");
}

TEST_F(CashBoxTest, CreditCurrencyRowsMakeANegativeOpening)
{
    // One unit of currency 2 on the credit side outweighs the 100,000 in rials: 100,000 - 600,000
    // = -500,000.
    const int code = newBox("2", "صندوق ارزی", "100,000", {{CashBoxStore::creditor(), 2, "1"}});
    EXPECT_EQ(text(QStringLiteral("SELECT mog_f::text FROM hesab1.sandogh WHERE code = %1").arg(code)), "-500000.0000");
    // The negative opening stays in bed with a minus sign instead of moving to bes. The null
    // codearz picks the rial row.
    EXPECT_EQ(text(QStringLiteral("SELECT bed::text FROM hesab1.kol k JOIN hesab1.sandogh s ON s.tafcode = k.tafcode "
                                  "WHERE s.code = %1 AND k.codearz IS NULL").arg(code)), "-500000.0000");
}

TEST_F(CashBoxTest, CurrencyRowChecks)
{
    TFrm_SabtSandogh f;
    f.FormShow();
    struct Case {
        const char *what;
        CashBoxCurrencyRow row;
        const char *message;
    };
    // Fields left out of a row keep their defaults, and those count as not chosen. "1e5" must be
    // refused although a floating-point parser would read it as 100000.
    const QList<Case> cases{
        {"no nature", {.sharh = "x", .codeArz = 1, .amount = "5"}, "ماهیت را انتخاب کنید"},
        {"no currency", {.sharh = "x", .nature = "بدهکار", .amount = "5"}, "ارز را انتخاب کنید"},
        {"zero", {.sharh = "x", .nature = "بدهکار", .codeArz = 1, .amount = "0"}, "مبلغ صفر براي مانده غير بي حساب امکان ندارد"},
        {"exponent", {.sharh = "x", .nature = "بدهکار", .codeArz = 1, .amount = "1e5"}, "مبلغ وارد شده معتبر نمي باشد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // value_or turns a missing refusal into an empty string, so a row wrongly accepted shows
        // up as a mismatch.
        EXPECT_EQ(CashBoxStore::rowRefusal(c.row).value_or(QString()), QString::fromUtf8(c.message));
    }
    // The amount is a Persian 5; at 500,000 a unit it gives the total of 2,500,000 checked at the
    // end.
    CashBoxCurrencyRow first{.sharh = "x", .nature = "بدهکار", .codeArz = 1, .amount = "۵"};
    ASSERT_TRUE(f.chooseCurrency(first));
    ASSERT_TRUE(f.storeRow(first));
    CashBoxCurrencyRow repeated{.sharh = "x", .nature = "بدهکار", .codeArz = 1};
    CashBoxCurrencyRow unknown{.sharh = "x", .nature = "بدهکار", .codeArz = 77};
    // One answer for each refused row, in the order of the two calls.
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(f.chooseCurrency(repeated));
    EXPECT_FALSE(f.chooseCurrency(unknown));
    EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("کد ارز تکراری می باشد"),
                                            MessageAnswers::asShown("ارزی با این کد یافت نشد")}));
    // The refusal clears the currency in the caller's row, and neither refused row changes the
    // total.
    EXPECT_EQ(repeated.codeArz, 0);
    EXPECT_EQ(f.total, "2,500,000");
}

TEST_F(CashBoxTest, DefaultBoxRenameAndDuplicates)
{
    // The default box keeps detail code 0 and gets no detail-2 row.
    setModalHook([](QDialog &d) {
        auto &f = static_cast<TFrm_SabtSandoghForm &>(d);
        EXPECT_TRUE(box(f, "cod")->isReadOnly());
        box(f, "opening")->setText("7000");
        // F2 saves from the keyboard, so this goes through the window's own key handling and not a
        // direct call to save.
        QTest::keyClick(&f, Qt::Key_F2);
        return d.result();
    });
    // Taken before the edit, because an opening on the default box must reach kol under tafcode 0
    // without adding a taf2 row.
    const int detail2 = count("SELECT count(*) FROM hesab1.taf2");
    ASSERT_TRUE(list().moveTo(0));
    list().editBox();
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE noa = 's' AND va = 'a' AND tafcode = 0 AND bed = 7000"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.taf2"), detail2);
    // This one edit writes both events, 315 and 316.
    EXPECT_EQ(events(315), 1);
    EXPECT_EQ(events(316), 1);

    const int a = newBox("1", "صندوق یک", "0");
    newBox("2", "صندوق دو", "10");
    // An opening of "0" leaves no ledger rows behind for the box.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.kol k JOIN hesab1.sandogh s ON s.tafcode = k.tafcode WHERE s.code = %1").arg(a)), 0);
    const int taf = count(QStringLiteral("SELECT tafcode FROM hesab1.sandogh WHERE code = %1").arg(a));

    struct Case {
        const char *what;
        const char *cod;
        const char *name;
        const char *message;
    };
    // A null message means the save must succeed. That case stands last because it really renames
    // the box, while the refused ones leave it as it was. It also shows that a box's own number is
    // no duplicate.
    const QList<Case> cases{
        {"another box's number", "2", "صندوق یک", "کد صندوق تکراري است"},
        {"no number", " ", "صندوق یک", "کد صندوق را وارد نکرده ايد"},
        {"no name", "1", " ", "نام صندوق را وارد نکرده ايد"},
        {"own number, new name", "1", "صندوق مرکزی", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFrm_SabtSandogh f;
        f.FormState = "Edit";
        f.FormCode = a;
        f.tafcode = taf;
        f.cod = "1";
        f.FormShow();
        // The box is first shown with its stored number, and the case's values then replace it as
        // typing would.
        f.cod = QString::fromUtf8(c.cod);
        f.name = QString::fromUtf8(c.name);
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(f.save(), c.message == nullptr);
        if (c.message)
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
    }
    // A rename changes the text of the existing detail account; its key and its number 1 stay, so
    // ledger rows that carry this tafcode still belong to the box.
    EXPECT_EQ(text(QStringLiteral("SELECT sharh || '|' || cotaf2 FROM hesab1.taf2 WHERE codetaf2 = %1").arg(taf)), "صندوق مرکزی|1");
    EXPECT_EQ(count(QStringLiteral("SELECT tafcode FROM hesab1.sandogh WHERE code = %1").arg(a)), taf);

    TFrm_SabtSandogh f;
    // Number 3 is free, so only the name already used by box 2 can stop this save.
    f.cod = "3";
    f.name = "صندوق دو";
    f.FormShow();
    MessageAnswers answers({1});
    EXPECT_FALSE(f.save());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" کاربر گرامي نام صندوق تکراري است")});
}

TEST_F(CashBoxTest, DeleteRefusalsAndSetting407)
{
    newBox("1", "صندوق یک", "500");
    newBox("2", "صندوق دو", "0");
    struct Case {
        const char *what;
        int cod;
        bool taf2coffer;
        QList<int> answers;
        const char *message;
    };
    // Answer 1 agrees and 2 declines. The first two cases are refused with a single message before
    // any question; the third is asked, agreed to and then refused, hence two answers. The default
    // box is tried with the setting on, so its message cannot come from the setting.
    const QList<Case> cases{
        {"default box", 0, true, {1}, "کاربر گرامي امکان حذف صندوق پيش فرض وجود ندارد"},
        {"setting 407 off", 2, false, {1}, "کاربر گرامي شما مجاز به استفاده از اين امکان نمي باشيد"},
        {"opening balance is movement", 1, true, {1, 1}, "امکان حذف صندوق موردنظر وجود ندارد،اين صندوق داراي گردش مي باشد"},
        {"answered no", 2, true, {2}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentUser.Taf2coffer = c.taf2coffer;
        ASSERT_TRUE(list().moveTo(c.cod));
        MessageAnswers answers(c.answers);
        list().deleteBox();
        if (c.message)
            EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QString::fromUtf8(c.message)));
        // The default box and the two new ones, still all there after each refusal.
        EXPECT_EQ(list().rowCount(), 3);
    }
    CurrentUser.Taf2coffer = false;
    {
        MessageAnswers answers({1});
        list().newBox();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي شما مجاز به استفاده از اين امکان نمي باشيد")});
    }
    CurrentUser.Taf2coffer = true;
    // Read before the delete, since the box's row is gone afterwards and its tafcode with it.
    const int taf = count("SELECT tafcode FROM hesab1.sandogh WHERE cod = 2");
    ASSERT_TRUE(list().moveTo(2));
    {
        // A single answer is enough, for the question; a completed delete shows no further
        // message.
        MessageAnswers answers({1});
        list().deleteBox();
    }
    EXPECT_EQ(list().rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.taf2 WHERE codetaf2 = %1").arg(taf)), 0);
    EXPECT_EQ(events(317), 1);
    // The number of the deleted box is free again: boxes 0 and 1 remain, so the next is 2.
    EXPECT_EQ(CashBoxStore::nextNumber(mainConnection()), 2);
}

TEST_F(CashBoxTest, Flag521AndThePicker)
{
    newBox("1", "صندوق یک", "500");
    newBox("2", "صندوق دو", "900");
    // Under flag 521 the list shows only the box whose tafcode equals this global. Both are set
    // before list() is first called, so its first FormShow already applies them.
    UserDefaultCoffer = count("SELECT tafcode FROM hesab1.sandogh WHERE cod = 2");
    onlyFlags({521});
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().field("cod").toInt(), 2);
    EXPECT_EQ(list().field("moj").toString().left(3), "900");
    onlyFlags({});
    // The controller already exists, so the changed flags need this explicit reload.
    list().FormShow();
    EXPECT_EQ(list().rowCount(), 3);
    {
        TFrm_ListSandoghForm view(list());
        view.refresh();
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/cash_box_list.png"));
    }

    setModalHook([](QDialog &d) {
        auto &l = static_cast<TFrm_ListSandoghForm &>(d);
        l.FormShow();
        l.controller.moveTo(1);
        const QModelIndex cell = l.grid->model()->index(l.grid->currentIndex().row(), 2);
        QTest::mouseDClick(l.grid->viewport(), Qt::LeftButton, {}, l.grid->visualRect(cell).center());
        // test_show is 10 once the pick has been made, so the check keeps the handler from running
        // a second time after a click that did arrive.
        if (l.controller.test_show != 10)   // offscreen views may not take the click; the handler is the same
            emit l.grid->doubleClicked(cell);
        return d.result();
    });
    const PickedRow picked = Pickers::choose({.kind = PickKind::CashBox});
    EXPECT_TRUE(picked.chosen);
    EXPECT_EQ(picked.code, "1");
    // Escape must leave chosen false, so a caller can tell leaving the list from picking a box.
    setModalHook([](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(Pickers::choose({.kind = PickKind::CashBox}).chosen);
    // A global, so it is put back by hand; otherwise it would still name a box from this test.
    UserDefaultCoffer = 0;
}

TEST_F(CashBoxTest, ReadOnlyYearSavesNothingSilently)
{
    session().FiscalYearReadOnly = true;
    TFrm_SabtSandogh f;
    f.cod = "5";
    f.name = "صندوق";
    f.FormShow();
    // EXPECT lets the test go on after a failure. With ASSERT it would return before the line that
    // clears the read-only flag of the session.
    EXPECT_FALSE(f.save());
    list().newBox();
    session().FiscalYearReadOnly = false;
    // Only the default box: neither the editor's save nor the list's newBox added one.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.sandogh"), 1);
}

TEST_F(CashBoxTest, PastedLettersInTheOpeningAreRefused)
{
    TFrm_SabtSandogh f;
    f.cod = "4";
    f.name = "صندوق چهار";
    f.FormShow();
    // A Latin letter among Persian digits. The amount must be refused as a whole, not cut to the
    // digits before the letter.
    f.opening = "۱۲a۰";
    MessageAnswers answers({1});
    EXPECT_FALSE(f.save());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مبلغ وارد شده معتبر نمي باشد")});
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.sandogh"), 1);
    // Looks for the detail account by the box's number, as the sandogh count alone would miss one
    // left over without a box.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.taf2 WHERE cotaf2 = 4"), 0) << "nothing half-written";
}

// Another workstation saves an opening balance for the box while this one deletes it: the delete
// waits for that save and then finds the movement.
TEST_F(CashBoxTest, ADeleteMeetingAnOpeningSaveOnAnotherWorkstationRefuses)
{
    newBox("2", "صندوق دو", "0");
    CurrentUser.Taf2coffer = true;
    const int taf = count("SELECT tafcode FROM hesab1.sandogh WHERE cod = 2");
    ASSERT_GT(taf, 0);
    // The update and the ledger row belong to one save on the other connection. Table names have
    // no schema there, so hesab1 must be on that connection's search path.
    HeldWork other(db_, [taf](QSqlDatabase &db, QString *error) {
        QSqlQuery q(db);
        const bool ok = q.exec("UPDATE sandogh SET mog_f = 700 WHERE cod = 2")
                        && q.exec(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, tafcode, bed, bes) "
                                                 "VALUES (0, 's', 'a', 0, 0, %1, 700, 0)").arg(taf));
        if (!ok)
            *error = q.lastError().text();
        return ok;
    });
    // Both statements must have run before the delete starts, or there would be nothing for it to
    // wait for.
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    ASSERT_TRUE(list().moveTo(2));
    MessageAnswers answers({1, 1});
    // finish() is called only after deleteBox has returned, so the refusal expected below needs
    // the other save to be committed while the delete is still running.
    list().deleteBox();
    other.finish();
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(CashBoxStore::kHasMovement));
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.sandogh WHERE cod = 2"), 1);
    // The refused delete must leave the detail account as well as the box, since the other
    // workstation's ledger row carries its tafcode.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.taf2 WHERE codetaf2 = %1").arg(taf)), 1);
}
