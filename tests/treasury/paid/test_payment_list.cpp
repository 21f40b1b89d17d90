// The payment vouchers list offscreen: its restrictions and searches, the edit guards by the
// voucher's source, the returned-cheque lock, the re-save pass and the workbook.
#include "../received/ReceivedChequeFixture.h"
#include "SavedPaymentVoucher.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "support/MessageAnswers.h"
#include "support/ZipEntries.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/paid/vouchers/TpardForm.h"
#include "treasury/paid/vouchers/pard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_list {

// Defaults for one hand-made row of par. Cases name just the fields they change with designated
// initializers, which C++ requires in declaration order, so moving a field here stops calls such
// as {.code, .babat, .user} from compiling.
struct Voucher {
    int code;
    QString babat = QStringLiteral("اجاره");
    // Goes into the INSERT unquoted, so it must be a plain SQL number: "1000" works, "1,000" would
    // be read as two values.
    const char *mab = "1000";
    QString va = QStringLiteral("a");
    int source = 0;
    QString date = QStringLiteral("1403/04/10");
    int user = 0;   // 0: the logged-in user
    // 0 is stored as NULL, a voucher with no cost centre at all.
    int centre = 0;
    int payee = 40;
};

class PaymentListTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        // The base SetUp has to run first, so that the values set here and the flags below are the
        // ones the cases see.
        session().UseNewChequeModel = false;
        onlyFlags({29, 30, 31});
    }
    void TearDown() override
    {
        // Hooks capture the locals of a test by reference. A case that ends early on an ASSERT, or
        // just never clears its hook, would otherwise leave one pointing at dead variables.
        clearModalHook();
        ReceivedChequeTest::TearDown();
    }
    // Each arg() fills the lowest numbered marker left in the text, values already inserted
    // included. A babat with "%" followed by a digit would therefore swallow a later value; "50%"
    // is fine because a quote follows it. Quotes inside values are not escaped.
    void add(const Voucher &v) const
    {
        // The voucher's rows by hand: the case starts from them as stored.
        run(QStringLiteral("INSERT INTO par (code, date1, cod_name, babat, mab, usercode, va, n_sanad, markazhazinecode) "
                           "VALUES (%1, '%2', %3, '%4', %5, %6, '%7', %8, %9)")
                .arg(v.code)
                .arg(v.date)
                .arg(v.payee)
                .arg(v.babat)
                .arg(QString::fromUtf8(v.mab))
                .arg(v.user ? v.user : CurrentUserCode)
                .arg(v.va)
                .arg(v.source)
                .arg(v.centre ? QString::number(v.centre) : QStringLiteral("NULL")));
    }
    // Reads column 0 through the sorted model, so the expected lists check the order on screen as
    // well as which vouchers are there.
    static QList<int> codes(const Tpard &list)
    {
        QList<int> out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.sorted.index(r, 0).data().toInt();
        return out;
    }
};

TEST_F(PaymentListTest, Flag1339ListsOnlyTheUsersOwnWhateverTheSearch)
{
    add({.code = 1, .babat = QStringLiteral("قسط")});
    // This voucher has the searched text but another user's code, so it alone shows whether the
    // search gets past the restriction.
    add({.code = 2, .babat = QStringLiteral("قسط"), .user = CurrentUserCode + 1});
    add({.code = 3, .babat = QStringLiteral("اجاره")});
    onlyFlags({29, 30, 31, 1339});
    Tpard list;
    list.FormShow();
    EXPECT_EQ(codes(list), (QList<int>{1, 3}));
    EXPECT_EQ(list.BaseSql.values, QVariantList{CurrentUserCode});
    // No form is attached here, so assigning the field triggers nothing; the change handler has to
    // be called by hand to run the query again.
    list.Edit1 = QStringLiteral("قسط");
    list.Edit1Change();
    EXPECT_EQ(codes(list), QList<int>{1});
    // The search must join the existing WHERE inside brackets. AND binds tighter than OR in SQL,
    // so a search made of several OR terms without brackets would let voucher 2 back in.
    EXPECT_EQ(list.lastStatement.sql.count(QStringLiteral(" WHERE ")), 1);
    EXPECT_TRUE(list.lastStatement.sql.contains(QStringLiteral("par.usercode = ? AND (")));
}

TEST_F(PaymentListTest, SearchesRestrictionsAndTheCostCentrePrefix)
{
    setSetting(301, QStringLiteral("1"));
    // The rows are picked to tell near matches apart: 12 and 112 for whole against partial
    // numbers, "50%" and "500" for a literal percent sign, and centres 12, 120, 1234 and 21 for
    // the prefix.
    add({.code = 12, .babat = QStringLiteral("اجاره"), .centre = 12});
    add({.code = 30, .babat = QStringLiteral("قسط 12"), .centre = 120});
    add({.code = 31, .babat = QStringLiteral("تخفيف 50%"), .centre = 1234});
    add({.code = 32, .babat = QStringLiteral("تخفيف 500"), .centre = 21});
    add({.code = 112, .babat = QStringLiteral("اجاره")});
    Tpard list;
    list.FormShow();
    EXPECT_EQ(list.ComboBox1, 4);
    EXPECT_EQ(codes(list), (QList<int>{12, 30, 31, 32, 112}));
    // Field 4 looks in several columns: "12" finds voucher 12 and 112 by number and 30 by its
    // babat, but not 31, whose only "12" is in its centre 1234. Field 2 wants the whole number, so
    // 112 drops out. "50%" must not find "500", and "_" must find nothing, which holds only if
    // LIKE wildcards are taken literally.
    const struct {
        int field;
        const char *text;
        QList<int> found;
    } searches[] = {{4, "12", {12, 30, 112}}, {4, "50%", {31}}, {1, "_", {}}, {2, "12", {12}}, {3, "1000", {12, 30, 31, 32, 112}},
                    {0, "رضايي", {12, 30, 31, 32, 112}}};
    for (const auto &s : searches) {
        list.ComboBox1 = s.field;
        list.ComboBox1Change();
        list.Edit1 = QString::fromUtf8(s.text);
        list.Edit1Change();
        EXPECT_EQ(codes(list), s.found) << s.field << " " << s.text;
    }
    // The last search is taken away first, so that the centre is tested by itself.
    list.Edit1.clear();
    list.Edit1Change();
    // The cost centre: a prefix of the code.
    list.MarkazHazine_CHX = true;
    list.MarkazHazine_CHXClick();
    // "12" keeps centres 12, 120 and 1234. Centre 21 has the digits in another order, and voucher
    // 112 has a NULL centre, which matches no prefix.
    list.MarkazHazineCode_EDT = QStringLiteral("12");
    list.FilterList();
    EXPECT_EQ(codes(list), (QList<int>{12, 30, 31}));
    // With a restriction and a search too: one " WHERE ", the rest joined by " AND ".
    list.CheckBox1 = true;
    list.CheckBox1Click();
    list.ComboBox2 = 2;
    list.ComboBox2Change();
    // Three conditions now meet, and each removes something different: the range 13 to 40 drops
    // voucher 12, the search for "تخفيف" drops 30, and the centre prefix drops 32, which has the
    // searched text too. Only 31 passes them all. The bounds take effect when Edit1Change below
    // runs the query.
    list.numsanad = QStringLiteral("13");
    list.numsanad2 = QStringLiteral("40");
    list.ComboBox1 = 1;
    list.ComboBox1Change();
    list.Edit1 = QStringLiteral("تخفيف");
    list.Edit1Change();
    EXPECT_EQ(codes(list), QList<int>{31});
    EXPECT_EQ(list.lastStatement.sql.count(QStringLiteral(" WHERE ")), 1);

    // Reversed amounts: the message, both back to "0".
    list.ComboBox2 = 1;
    list.ComboBox2Change();
    // As numbers 1000 is above 500, but as text "1,000" sorts before "500". The message therefore
    // appears only if the bounds are compared as amounts with the grouping comma removed.
    list.g1 = QStringLiteral("1,000");
    list.g2 = QStringLiteral("500");
    MessageAnswers answers({1});
    list.secondBoundExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"))});
    EXPECT_EQ(list.g1, "0");
    EXPECT_EQ(list.g2, "0");
}

TEST_F(PaymentListTest, EditGuardsAndTiesByTheVouchersSource)
{
    // Six letters refuse the edit with a message of their own, and two of these messages quote the
    // source number 44. Five letters open the editor with the tie -100 and hand over letter and
    // number; "a" opens it with tie 0.
    const struct {
        const char *va;
        const char *message;   // empty: the editor opens
        int kind;              // the tie the editor gets
    } cases[] = {
        {"q", "کاربر گرامي اين سند از طريق وام حقوق دستمزد ثبت شده است ، امکان اصلاح وجود ندارد", 0},
        {"m", "کاربر گرامي اين سند از طريق مساعده حقوق دستمزد ثبت شده است ، امکان اصلاح وجود ندارد", 0},
        {"ق", " اين سند در قولنامه شماره44 ثبت شده است ،براي اصلاح آن به قولنامه موردنظر مراجعه شود", 0},
        {"v", "اين سند در وام ثبت شده است براي اصلاح آن به وام مراجعه کنيد", 0},
        {"p", " کاربر گرامی این سند در پیش فاکتور شماره 44 ثبت شده است ، امکان اصلاح وجود ندارد ", 0},
        {">", "اين سند از طريق هزينه پروژه شماره 44 ثبت شده است . جهت اصلاح به سند هزينه پروژه مربوطه مراجعه شود ", 0},
        {"s", "", -100}, {"b", "", -100}, {"$", "", -100}, {"r", "", -100}, {"f", "", -100}, {"a", "", 0},
    };
    int code = 0;
    for (const auto &c : cases) {
        // Leaves one voucher per round, so the F4 below can only act on the row of this case.
        run(QStringLiteral("DELETE FROM par"));
        add({.code = ++code, .va = QString::fromUtf8(c.va), .source = 44});
        Tpard list;
        TpardForm listView(list);
        listView.FormShow();
        // 99 is a kind no case expects, so an editor that never reports its tie can't pass as the
        // untied 0.
        int opened = 0, kind = 99, source = 0, mode = 0;
        QString letter;
        // The controller is read while the editor is up, and so is the disabled state of the list,
        // which must be over again once the key press returns. The 0 returned is
        // QDialog::Rejected, so the editor ends without being accepted.
        setModalHook([&](QDialog &d) {
            auto *view = qobject_cast<Tpar_sForm *>(&d);
            if (!view)
                return 0;
            ++opened;
            kind = view->controller.ParCallerKind;
            letter = view->controller.ParSourceKind;
            source = view->controller.ParSourceNumber;
            mode = view->controller.ParCallerMode;
            EXPECT_FALSE(listView.isEnabled());
            EXPECT_FALSE(listView.named("Panel40")->isEnabled());
            return 0;
        });
        // One answer is queued just for the cases that expect a message.
        MessageAnswers answers(QString::fromUtf8(c.message).isEmpty() ? QList<int>{} : QList<int>{1});
        QTest::keyClick(listView.DBGrid1, Qt::Key_F4);
        clearModalHook();
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_EQ(opened, 1) << c.va;
            EXPECT_EQ(kind, c.kind) << c.va;
            EXPECT_EQ(mode, 1) << c.va;
            if (c.kind == -100) {
                EXPECT_EQ(letter, QString::fromUtf8(c.va));
                EXPECT_EQ(source, 44);
            }
        } else {
            EXPECT_EQ(opened, 0) << c.va;
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))}) << c.va;
        }
        EXPECT_TRUE(listView.isEnabled());
        EXPECT_TRUE(listView.named("Panel40")->isEnabled());
    }
}

TEST_F(PaymentListTest, Flag1347RefusesYesterdaysVoucherAndAnEmptyListHasNoneToOpen)
{
    {
        Tpard empty;
        empty.FormShow();
        // Two answers for two messages: BitBtn4Click and BitBtn2Click each find no voucher and say
        // so, while the export stays silent.
        MessageAnswers answers({1, 1});
        empty.BitBtn4Click();
        empty.BitBtn2Click();
        empty.excel_btnClick();   // nothing to export: no dialog
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("سندي ثبت نشده است")),
                                                MessageAnswers::asShown(QStringLiteral("سندي ثبت نشده است"))}));
    }
    const QString today = solar::today();
    // Goes back one through the day number and not by text, so the first day of a month or year
    // gives the last day of the one before.
    const QString yesterday = solar::format(solar::fromDayNumber(solar::dayNumber(*solar::parse(today)) - 1));
    add({.code = 1, .date = yesterday});
    add({.code = 2, .date = today});
    onlyFlags({29, 30, 31, 1347});
    Tpard list;
    list.FormShow();
    int opened = 0;
    setModalHook([&](QDialog &d) { return qobject_cast<Tpar_sForm *>(&d) ? ++opened, 0 : 0; });
    // Rows come by ascending code, so row 0 is yesterday's voucher 1 and row 1 is today's voucher
    // 2.
    list.setCurrentRow(0);
    MessageAnswers answers({1});
    list.BitBtn2Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("عدم دسترسی به اصلاح این پرداخت"))});
    EXPECT_EQ(opened, 0);
    list.setCurrentRow(1);
    list.BitBtn2Click();
    EXPECT_EQ(opened, 1);
}

TEST_F(PaymentListTest, AReturnedIssuedChequeLocksThePayee)
{
    // Both vouchers get a 'v' ledger row for a cheque. Cheque 555 of voucher 5 also has a '9' row
    // that credits the same person 40 with the 100 debited before, which marks it as returned;
    // cheque 556 of voucher 6 has none, so that payee stays editable.
    add({.code = 5});
    add({.code = 6});
    // Ledger rows by hand, exactly the columns the case sets.
    run(QStringLiteral("INSERT INTO kol (va, noa, n_sanad, cod_n, codkol, bed, bes) VALUES ('v', 'm', 5, 555, 40, 100, 0), "
                       "('9', 'm', 0, 555, 40, 0, 100), ('v', 'm', 6, 556, 40, 100, 0)"));
    Tpard list;
    list.FormShow();
    for (const int row : {0, 1}) {
        bool locked = false, warned = false;
        QString warning;
        setModalHook([&](QDialog &d) {
            auto *view = qobject_cast<Tpar_sForm *>(&d);
            if (!view)
                return 0;
            locked = !view->controller.enabled(QStringLiteral("cod_n"));
            warned = view->controller.shown(QStringLiteral("warning_lbl"));
            warning = view->controller.warning_lbl;
            return 0;
        });
        list.setCurrentRow(row);
        list.BitBtn2Click();
        clearModalHook();
        EXPECT_EQ(locked, row == 0);
        EXPECT_EQ(warned, row == 0);
        if (row == 0)
            EXPECT_EQ(warning, "کاربر گرامي اين سند داراي چک برگشتي مي باشد ، امکان اصلاح شخص وجود ندارد");
    }
}

TEST_F(PaymentListTest, CtrlROnTheThirdOfTenResavesThatToTheEndKeepingLinks)
{
    // The i-th voucher is saved with the source number 60 + i, so every link can be told from its
    // neighbours after the pass.
    const char *kinds[] = {"a", "r", "f", "$", "p", "s", "b", "a", "r", "f"};
    QList<int> made;
    for (int i = 0; i < 10; ++i)
        made << savedPaymentVoucher("100", QString::fromLatin1(kinds[i]), 60 + i);
    // Counted after the ten saves, so only what the key press logs is measured.
    const int before = events(9);
    Tpard list;
    TpardForm view(list);
    view.FormShow();
    ASSERT_EQ(list.rowCount(), 10);
    list.DBGrid1TitleClick(0);
    list.DBGrid1TitleClick(0);   // newest first: the sort stays through the pass
    // With the newest on top, rows 0 to 9 hold made[9] down to made[0], and row 7 is made[2]. The
    // pass runs from the current row down to the end as shown: rows 7, 8 and 9, hence three
    // events.
    list.setCurrentRow(7);       // the third oldest
    view.DBGrid1->setFocus();
    QTest::keyClick(view.DBGrid1, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(events(9) - before, 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 10);
    // A voucher of kind "a" holds source number 0 whatever it was saved with, and the others keep
    // theirs: made[0] gives "a0", made[1] "r61", made[2] "f62". These three are the ones saved
    // again, so a lost link would show here.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(text(QStringLiteral("SELECT va || n_sanad FROM par WHERE code = %1").arg(made[i])),
                  kinds[i] == QStringLiteral("a") ? QStringLiteral("a0") : QString::fromLatin1(kinds[i]) + QString::number(60 + i));
    EXPECT_EQ(view.DBGrid1->model()->index(0, 0).data().toInt(), made.last());
}

TEST_F(PaymentListTest, CtrlRUnderAPersianLayoutActsByTheKeysPlace)
{
    QList<int> made;
    for (int i = 0; i < 3; ++i)
        made << savedPaymentVoucher("100", QStringLiteral("f"), 80 + i);
    const int before = events(9);
    Tpard list;
    TpardForm view(list);
    view.FormShow();
    ASSERT_EQ(list.rowCount(), 3);
    // The second of three rows: the pass covers rows 1 and 2, which gives the two events expected
    // at the end.
    list.setCurrentRow(1);
    view.DBGrid1->setFocus();
    // The key of R types "ق" under the Persian layout; its scan code names the place. Ctrl with the
    // key of A ("ش") resaves nothing.
    auto press = [&](quint32 scanCode, char16_t letter) {
        // Built by hand because QTest::keyClick has no argument for a native scan code. 27 and 38
        // are the X11 codes for the places of R and A. The event can live on the stack, since
        // sendEvent delivers it before returning and takes no ownership.
        QKeyEvent down(QEvent::KeyPress, int(letter), Qt::ControlModifier, scanCode, 0, 0, QString());
        QApplication::sendEvent(view.DBGrid1, &down);
    };
    press(38, u'ش');
    EXPECT_EQ(events(9), before);
    press(27, u'ق');
    EXPECT_EQ(events(9) - before, 2);
}

TEST_F(PaymentListTest, TheGridGoesToAWorkbookAndTheSavedVoucherIsLocated)
{
    add({.code = 7, .babat = QStringLiteral("اجاره دفتر")});
    add({.code = 8, .babat = QStringLiteral("قبض")});
    Tpard list;
    TpardForm view(list);
    view.FormShow();
    QTemporaryDir dir;
    // The cast to a reference throws if a dialog other than the file dialog comes up, so a wrong
    // window can't pass unnoticed.
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath(QStringLiteral("par.xlsx")));
        return int(QDialog::Accepted);
    });
    static_cast<QPushButton *>(view.named("excel_btn"))->click();
    clearModalHook();
    // An xlsx file is a zip archive, and the texts of its cells are looked up in the shared
    // strings part. Writing them inline in the sheet would make this check fail.
    const QString strings = QString::fromUtf8(zipEntry(dir.filePath(QStringLiteral("par.xlsx")), "xl/sharedStrings.xml"));
    for (const char *t : {"شماره سند", "دريافت کننده", "اجاره دفتر", "قبض", "علی رضايي"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    // A save in the editor reads the list again and makes its voucher current.
    list.setCurrentRow(1);
    list.editorSaved(7);
    EXPECT_EQ(list.current(), 7);
}

TEST_F(PaymentListTest, ShownWithItsFooterAndRestriction)
{
    setSetting(301, QStringLiteral("1"));
    add({.code = 7, .babat = QStringLiteral("اجاره دفتر"), .mab = "1250000", .date = solar::today(), .centre = 12});
    // A negative payee stands for an expense, and the list must show its name in column 2 in place
    // of a person's.
    add({.code = 8, .babat = QStringLiteral("قبض برق"), .mab = "300000", .date = solar::today(), .payee = -kExpense});
    Tpard list;
    TpardForm view(list);
    view.resize(1100, 420);
    view.show();
    // Clicks the real check box, so the path from the form to the controller's field is tested
    // too.
    static_cast<QCheckBox *>(view.named("CheckBox1"))->click();
    EXPECT_TRUE(list.CheckBox1);
    EXPECT_EQ(view.DBGrid1->model()->index(1, 2).data().toString(), "هزينه - کارمزد");
    QApplication::processEvents();
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/payment_vouchers_list.png"));
}

TEST_F(PaymentListTest, WidthSpreadsHalvesToEven)
{
    Tpard list;
    TpardForm view(list);
    view.FormShow();
    view.show();
    QList<int> before;
    for (int c = 0; c < 11; ++c)
        before << view.DBGrid1->columnWidth(c);
    // The extra width is shared among visible columns only, so hidden ones are left out of the
    // count.
    int shown = 0;
    for (int c = 0; c < view.DBGrid1->model()->columnCount(); ++c)
        shown += view.DBGrid1->isColumnHidden(c) ? 0 : 1;
    // With 10 visible columns the list seems to have grown by 10 * 5 / 2 = 25 pixels, 2.5 each.
    // Rounding halves to even gives 2, where rounding them up would give 3.
    list.Size = view.DBGrid1->width() - shown * 5 / 2;   // 2.5 per column: rounds to 2
    const int size = view.DBGrid1->width();
    view.FormResize();
    EXPECT_EQ(list.Size, size);
    EXPECT_EQ(view.DBGrid1->columnWidth(0), before[0] + 2);
}

}

namespace test_payment_list {

TEST_F(PaymentListTest, TheEditorsSpinButtonStepsThroughTheList)
{
    QList<int> made;
    for (int i = 0; i < 3; ++i)
        made << savedPaymentVoucher("100", QStringLiteral("a"), 0);
    Tpard list;
    list.FormShow();
    QStringList opened;
    int steps = 0;
    bool spinUp = true;
    // The hook sees each editor the list opens. The first one presses the spin button and ends,
    // after which the list opens a second editor on the neighbouring voucher.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tpar_sForm *>(&d);
        if (!view)
            return 0;
        // Called by hand so that the controller has filled Label1 before it is read.
        view->FormShow();
        opened << view->controller.Label1;
        // Only the first editor steps. Without the counter each new editor would press the button
        // again and the chain would run on.
        if (steps++ == 0) {
            if (spinUp)
                view->controller.SpinButton1UpClick();
            else
                view->controller.SpinButton1DownClick();
        }
        return 0;
    });
    list.setCurrentRow(1);
    list.BitBtn2Click();
    EXPECT_EQ(opened, (QStringList{QString::number(made[1]), QString::number(made[0])}));
    // Down from the last: a new voucher, F2 being allowed.
    opened.clear();
    // The installed hook holds these variables by reference, so resetting them is enough to run it
    // again in the other direction.
    steps = 0;
    spinUp = false;
    list.setCurrentRow(2);
    list.BitBtn2Click();
    clearModalHook();
    EXPECT_EQ(opened, (QStringList{QString::number(made[2]), Tpar_s::notStoredText()}));
}

TEST_F(PaymentListTest, TheEditorsBoxesTakeUpAndDownAndCtrlSOpensItsLayout)
{
    Tpar_s e;
    Tpar_sForm view(e);
    view.show();
    view.activateWindow();
    QWidget *payee = view.named(QStringLiteral("cod_n"));
    payee->setFocus();
    QTest::keyClick(payee, Qt::Key_Down);
    // The window's own focus widget is asked for, which is kept even when the platform never makes
    // the window active, as can happen offscreen.
    QWidget *next = view.focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, payee);
    QTest::keyClick(next, Qt::Key_Up);
    EXPECT_EQ(view.focusWidget(), payee);
    int layouts = 0;
    // Counts dialogs other than the voucher editor, so the one expected is the layout window.
    setModalHook([&](QDialog &d) { return qobject_cast<Tpar_sForm *>(&d) ? 0 : (++layouts, 0); });
    QTest::keyClick(payee, Qt::Key_S, Qt::ControlModifier);
    clearModalHook();
    EXPECT_EQ(layouts, 1);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/payment_voucher_spin.png"));
}

}
