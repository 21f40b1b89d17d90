// The automatic voucher's form: boxes shown by module mark, car tab and cheque model, setting 384,
// select-all and the header boxes, the collector driven as a user does, and one user at a time.
#include "AutoFixture.h"
#include "accounts/auto/Tsanadauto.h"
#include "accounts/auto/TsanadautoForm.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace kdtest;

namespace {

class AutoForm : public AutoTest {
protected:
    void SetUp() override
    {
        AutoTest::SetUp();
        session().InstallationMode = 1;
        session().UseNewChequeModel = false;
        setSetting(384, "0");
    }
    void TearDown() override
    {
        session().InstallationMode = 1;
        session().UseNewChequeModel = false;
        AutoTest::TearDown();
    }
};

}

TEST_F(AutoForm, BoxesFollowModuleMarkChequeModelAndInventoryMethod)
{
    struct Case { int mark; bool newModel; const char *inventory; QStringList shown, hidden; bool transfers; };
    const Case cases[] = {
        {2, false, "0", {"Bime_CHX", "karmozd_bazaryab", "chAllBoxBime", "Chekdar", "chekp_barghashti_ch"},
         {"Ajans", "chproject", "Chekdar_new", "ChekPar_new_informal", "AnbarReceipt_CHX"}, true},
        {3, false, "1", {"Ajans", "ajans_hotel", "ajans_Belit"}, {"Bime_CHX", "chproject"}, false},
        {4, true, "0", {"chproject", "chsellproject", "Chekdar_new", "ch_Ft_SendResid", "ChekPar_new_informal"},
         {"Bime_CHX", "Ajans", "Chekdar", "kharjchek", "chekp_barghashti_ch"}, true},
        {5, true, "1", {"chproject", "chAllBoxProject"}, {"Bime_CHX", "AnbarReceiptSell_CHX"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mark);
        session().InstallationMode = c.mark;
        session().UseNewChequeModel = c.newModel;
        setSetting(384, c.inventory);
        Tsanadauto form;
        form.carTabShown = false;
        form.FormCreate();
        for (const QString &b : c.shown)
            EXPECT_TRUE(form.boxes.value(b).shown) << b.toStdString();
        for (const QString &b : c.hidden)
            EXPECT_FALSE(form.boxes.value(b).shown) << b.toStdString();
        EXPECT_FALSE(form.boxes.value("khodro_kharid").shown);
        EXPECT_EQ(form.boxes.value("enteghali_ch").enabled, c.transfers);
        EXPECT_EQ(form.boxes.value("tabdil_ch").enabled, c.transfers);
        EXPECT_EQ(form.boxes.value("chvosolchp").caption,
                  c.newModel ? QString("چک های پرداختی وصول شده") : QString("پاس شدن چک های پرداختی"));
    }
}

TEST_F(AutoForm, SelectAllAndHeaderBoxes)
{
    setSetting(384, "1");   // transfers and conversions disabled
    Tsanadauto form;
    form.carTabShown = false;
    form.FormCreate();
    form.CheckBox2Click();
    EXPECT_TRUE(form.checked("Chfroosh"));
    EXPECT_TRUE(form.checked("chAllBoxKhazanedari"));
    EXPECT_TRUE(form.checked("kharjchek"));
    EXPECT_FALSE(form.checked("enteghali_ch"));       // disabled
    EXPECT_FALSE(form.checked("Bime_CHX"));            // hidden group
    EXPECT_FALSE(form.checked("AnbarReceipt_CHX"));    // never shown
    EXPECT_FALSE(form.checked("Chekdar_new"));          // the other cheque panel
    form.CheckBox2Click();                               // Chfroosh ticked: everything off
    EXPECT_FALSE(form.checked("Chfroosh"));
    EXPECT_FALSE(form.checked("dar"));

    // A header sets its members; the car group's header ticks only shown members.
    form.setBox("chAllBoxBazargani", true);
    for (const char *b : {"Chfroosh", "Chkharid", "barf", "barg_kharid"})
        EXPECT_TRUE(form.checked(b)) << b;
    form.setBox("chAllBoxBongah", true);
    EXPECT_FALSE(form.checked("khodro_kharid"));
    form.setBox("chAllBoxCheckDardakhti", true);
    EXPECT_TRUE(form.checked("bargchek"));
    EXPECT_FALSE(form.checked("ch_Ft_SpendResid"));
}

TEST_F(AutoForm, TheCollectorListsTheTickedKindsAndCountsThem)
{
    completeRoles();
    exec("DELETE FROM fact");
    exec("DELETE FROM dar");
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 11}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "10"}}));
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 12}, {"date1", "1402/06/01"}, {"codename", 5}, {"mabkol", "10"}}));
    ASSERT_TRUE(insertRow(mainConnection(), "dar", {{"code", 3}, {"date1", "1402/02/01"}, {"cod_name", 5}, {"mab", "10"}}));
    for (const auto &[number, kind] : {std::pair{1, "فاکتور فروش"}, std::pair{2, "برگشت امانتی دریافتی"}})
        ASSERT_TRUE(insertRow(mainConnection(), "sabtasnad", {{"numsanad", number}, {"noesanad", kind}}));
    Tsanadauto form;
    form.FormCreate();
    form.setBox("Chfroosh", true);
    form.setBox("dar", true);
    ASSERT_TRUE(form.SpeedButton1Click());
    EXPECT_EQ(form.NumEdit1, 3);
    // The posting record keeps only the trust returns.
    EXPECT_EQ(scalar("SELECT count(*) FROM sabtasnad").toInt(), 1);
    form.setDateLimit(true);
    form.MaskEdit1 = "1402/01/01";
    form.MaskEdit2 = "1402/03/31";
    ASSERT_TRUE(form.SpeedButton1Click());
    EXPECT_EQ(form.NumEdit1, 2);
    EXPECT_EQ(listed("فاکتور فروش"), QList<int>{11});
    form.setNumberLimit(true);
    EXPECT_FALSE(form.RadioButton1);
    form.Edit3 = "۱۲";
    form.Edit4 = "20";
    ASSERT_TRUE(form.SpeedButton1Click());
    EXPECT_EQ(listed("فاکتور فروش"), QList<int>{12});
    EXPECT_EQ(listed("سند دريافت"), QList<int>{});

    // Incomplete roles: the sales invoices are listed, the next kind refuses and the count stays.
    exec("DELETE FROM coding_bazagani WHERE type = 11");
    form.setNumberLimit(false);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(form.SpeedButton1Click());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي لطفا تعاريف کدينگ را کامل نماييد")});
    }
    EXPECT_EQ(listed("فاکتور فروش"), (QList<int>{11, 12}));
    EXPECT_EQ(form.NumEdit1, 1);

    // An invalid date in the focused field lists nothing and empties nothing.
    form.setDateLimit(true);
    form.MaskEdit1 = "1402/13/01";
    form.focus = Tsanadauto::Focus::FromDate;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(form.SpeedButton1Click());
    }
    EXPECT_EQ(listed("فاکتور فروش"), (QList<int>{11, 12}));

    // Closing empties the list.
    form.close();
    EXPECT_EQ(listedRows(), 0);
}

TEST_F(AutoForm, ASecondUserIsRefusedWhileTheFormIsOpen)
{
    QSqlDatabase other = db_.connect("second");
    ASSERT_TRUE(QSqlQuery(other).exec("SET search_path TO hesab1, public"));
    const QString tryLock = "SELECT pg_try_advisory_lock(hashtext('sanadauto'), hashtext(current_schema()))";
    {
        Tsanadauto mine;
        ASSERT_TRUE(mine.locked());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(tryLock) && q.next());
        EXPECT_FALSE(q.value(0).toBool());
    }
    // Given back when the first closes; now the other user holds it.
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(tryLock) && q.next());
    ASSERT_TRUE(q.value(0).toBool());
    Tsanadauto refused;
    EXPECT_FALSE(refused.locked());
    TsanadautoForm view(refused);
    MessageAnswers answers({1});
    EXPECT_EQ(view.exec(), int(QDialog::Rejected));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(Tsanadauto::busyText())});
    EXPECT_FALSE(view.isVisible());
    // Nor can it collect.
    MessageAnswers more({1});
    EXPECT_FALSE(refused.SpeedButton1Click(false));
}

TEST_F(AutoForm, TheViewShowsTheListedRows)
{
    completeRoles();
    exec("DELETE FROM fact");
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 21}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "1250000"},
                                                     {"sharh", "فروش نقدی"}}));
    Tsanadauto c;
    TsanadautoForm view(c);
    view.box("Chfroosh")->click();
    EXPECT_TRUE(c.checked("Chfroosh"));
    view.box("chAllBoxKhazanedari")->click();
    EXPECT_TRUE(view.box("dar")->isChecked());
    view.collect();
    EXPECT_EQ(view.grid()->model()->rowCount(), 1);
    auto *d = qobject_cast<QStyledItemDelegate *>(view.grid()->itemDelegateForColumn(4));
    ASSERT_TRUE(d);
    const QVariant amount = view.grid()->model()->index(0, 4).data();
    EXPECT_EQ(d->displayText(amount, QLocale()), "1,250,000") << amount.toString().toStdString() << amount.typeName();
    view.show();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/automatic_voucher.png")));
    view.reject();
    EXPECT_EQ(listedRows(), 0);
}

TEST_F(AutoForm, FooterTitleSortFocusColoursAndMaximized)
{
    completeRoles();
    exec("DELETE FROM fact");
    for (const auto &[number, amount] : {std::pair{23, "40000"}, std::pair{21, "1250000"}, std::pair{22, "300000.5"}})
        ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", number}, {"date1", "1402/02/01"}, {"codename", 5},
                                                         {"mabkol", amount}, {"sharh", "فروش"}}));
    Tsanadauto c;
    TsanadautoForm view(c);
    view.box("Chfroosh")->click();
    view.collect();
    ASSERT_EQ(view.grid()->model()->rowCount(), 3);
    // Before a title is clicked the rows keep the list's order by document number.
    EXPECT_EQ(view.grid()->model()->index(0, 2).data().toInt(), 21);
    EXPECT_EQ(view.grid()->model()->index(2, 2).data().toInt(), 23);
    EXPECT_EQ(c.footerSum.toString(), "1590000.5");
    EXPECT_EQ(view.footer()->text(), QStringLiteral("تعداد: 3   جمع مبلغ: 1,590,000.5000"));
    // A click on a title sorts by it, amounts by value.
    view.grid()->sortByColumn(4, Qt::DescendingOrder);
    const auto amountAt = [&](int row) { return Money::parse(view.grid()->model()->index(row, 4).data().toString()); };
    EXPECT_EQ(amountAt(0), Money::parse(QStringLiteral("1250000")));
    EXPECT_EQ(amountAt(2), Money::parse(QStringLiteral("40000")));
    view.grid()->sortByColumn(4, Qt::AscendingOrder);
    EXPECT_EQ(amountAt(0), Money::parse(QStringLiteral("40000")));
    EXPECT_EQ(view.grid()->model()->index(0, 2).data().toInt(), 23);

    // Fields turn yellow while focused and go back to their own colour.
    auto *from = view.findChild<QLineEdit *>("MaskEdit1");
    auto *voucherDate = view.findChild<QLineEdit *>("MaskEdit3");
    const auto base = [](QWidget *w) { return w->palette().color(QPalette::Base); };
    EXPECT_EQ(base(from), QColor(Qt::white));
    EXPECT_EQ(base(voucherDate), QColor(0xFF, 0xFF, 0xE1));
    for (QLineEdit *e : {from, voucherDate}) {
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        const QColor own = base(e);
        QApplication::sendEvent(e, &in);
        EXPECT_EQ(base(e), QColor(0xFF, 0xFF, 0x00));
        QApplication::sendEvent(e, &out);
        EXPECT_EQ(base(e), own);
    }

    // Shown while the main window is maximized, the form is maximized too.
    view.show();
    EXPECT_FALSE(view.isMaximized());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/automatic_voucher_footer.png")));
    view.reject();
    QWidget main;
    main.setObjectName("Fmain");
    main.showMaximized();
    Tsanadauto again;
    TsanadautoForm maximized(again);
    maximized.show();
    EXPECT_TRUE(maximized.isMaximized());
    maximized.reject();
}

TEST_F(AutoForm, TheKeysStartOnTheFirstKindShown)
{
    // The form is taller than the screen and goes into a scrolling page; the keys still start on
    // the first kind box, which Space ticks, and Tab goes on to the next one.
    Tsanadauto c;
    TsanadautoForm view(c);
    view.show();
    activate(view);
    auto *first = qobject_cast<QCheckBox *>(focused());
    ASSERT_TRUE(first);
    EXPECT_EQ(view.box(first->objectName()), first);
    EXPECT_TRUE(first->isVisible());
    press(Qt::Key_Space);
    EXPECT_TRUE(c.checked(first->objectName()));
    press(Qt::Key_Tab);
    auto *next = qobject_cast<QCheckBox *>(focused());
    ASSERT_TRUE(next);
    EXPECT_EQ(view.box(next->objectName()), next);
    view.reject();
}


// At 1366x768, maximised with the main window, the form fits the screen: only its kinds scroll,
// following the keys, while the list, the voucher's fields and the save commands stay in view.
// Tab goes from the list to the voucher's date, its description and the first save command.
TEST_F(AutoForm, TheListAndTheCommandsStayInViewBelowScrollingKinds)
{
    completeRoles();
    exec("DELETE FROM fact");
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 21}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "1250000"}}));
    QWidget main;
    main.setObjectName("Fmain");
    main.showMaximized();
    Tsanadauto c;
    TsanadautoForm view(c);
    view.show();
    activate(view);
    ASSERT_TRUE(view.isMaximized());
    const QList<QScrollArea *> areas = view.findChildren<QScrollArea *>();
    ASSERT_EQ(areas.size(), 1);
    QScrollArea *kinds = areas.front();
    const auto inWindow = [&](QWidget *w) {
        return w->isVisible() && view.rect().contains(QRect(w->mapTo(&view, QPoint()), w->size()));
    };
    // The last kind box is reached by Tab inside the kinds' own scrolling.
    QCheckBox *last = nullptr;
    for (QCheckBox *b : kinds->widget()->findChildren<QCheckBox *>())
        if (b->isVisible() && b->isEnabled())
            last = b;
    ASSERT_TRUE(last);
    last->setFocus();
    EXPECT_TRUE(kinds->viewport()->rect().contains(QRect(last->mapTo(kinds->viewport(), QPoint()), last->size())));
    view.box("Chfroosh")->click();
    view.collect();
    ASSERT_EQ(view.grid()->model()->rowCount(), 1);
    EXPECT_TRUE(inWindow(view.grid()));
    EXPECT_GE(view.grid()->height(), 4 * view.grid()->verticalHeader()->defaultSectionSize());
    view.grid()->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.findChild<QLineEdit *>("MaskEdit3"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.findChild<QLineEdit *>("Edit2"));
    press(Qt::Key_Tab);
    QWidget *save = focused();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->objectName(), "BitBtn1");
    EXPECT_TRUE(inWindow(save));
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/automatic_voucher_maximised.png")));
    view.reject();
}
