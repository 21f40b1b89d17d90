// The register window as a person meets it: by keys, offscreen, from the ribbon's deferral after
// the end of the fiscal year was told.
#include "CompaniesFixture.h"
#include "support/Builders.h"
#include "companies/Salemali_Help_frm.h"
#include "companies/forosh1Form.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/QExMaskEdit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "companies/CompanyDatabases.h"
#include "settings/Frm_TabGhBandy.h"
#include "settings/pas.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTest>

using namespace kdtest;
using Field = Tforosh1::Field;

namespace {


// Types a text the way a keyboard sends it, one character at a time.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types a date into a masked date field, from its start.
void typeDate(QLineEdit *edit, const QString &digits)
{
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, digits);
}

void expectFitsTheScreen(const QWidget &w)
{
    const QSize least = w.minimumSizeHint();
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
}

}

TEST_F(CompaniesTest, TheWindowByKeys)
{
    exec("UPDATE hesab1.fo SET startdate = '1390/01/01', enddate = '1391/01/01' WHERE code = 1");
    Tforosh1 c;
    Tforosh1Form view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_EQ(view.grid->rowCount(), 1);
    EXPECT_EQ(view.grid->item(0, 1)->text(), "شرکت 1");
    EXPECT_EQ(view.grid->item(0, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(view.rowCount->text(), "تعداد : 1");
    EXPECT_TRUE(view.header->text().startsWith("شرکت فعال :كد : 1 ، شرکت 1"));
    EXPECT_TRUE(view.btnNewYear->isEnabled());
    // Company 1 was not made from an earlier year: nothing to refresh.
    EXPECT_FALSE(view.btnUpdate->isEnabled());
    EXPECT_FALSE(view.btnChoose->isVisible());
    expectFitsTheScreen(view);
    // As on a 1366x768 screen, maximised.
    view.resize(1360, 700);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_register.png"));

    // F3 opens the row's editor over the grid, the cursor in the name.
    QTest::keyClick(view.grid, Qt::Key_F3);
    ASSERT_TRUE(c.editorOpen());
    EXPECT_EQ(view.pages->currentIndex(), 1);
    EXPECT_EQ(view.focusWidget(), view.field(Field::Name));
    EXPECT_FALSE(view.btnEdit->isEnabled());
    EXPECT_TRUE(view.readOnly->isVisible());
    QTest::keyClick(view.field(Field::Name), Qt::Key_End);
    typeText(view.field(Field::Name), " نمونه");
    // A province code that is not in the list is told and cleared.
    {
        MessageAnswers answers({1});
        view.field(Field::Province)->setFocus();
        QTest::keyClicks(view.field(Field::Province), "77");
        QTest::keyClick(view.field(Field::Province), Qt::Key_Return);
        EXPECT_EQ(answers.texts(), QStringList{shown("کاربر گرامي اطلاعات وارد شده صحيح نميباشد")});
        EXPECT_TRUE(view.field(Field::Province)->text().isEmpty());
    }
    // "+" in the city opens the cities' list; the chosen city's name shows beside its code.
    EXPECT_TRUE(add(ListEntry{.va = "s", .sharh = "کاشان", .code = 9001, .parent = -1}));
    setModalHook([](QDialog &d) {
        auto *list = qobject_cast<TFrm_TabGhBandyForm *>(&d);
        EXPECT_TRUE(list);
        if (list) {
            list->show();
            QTest::keyClick(list->grid, Qt::Key_Return);
        }
        return d.result();
    });
    view.field(Field::City)->setFocus();
    QTest::keyClick(view.field(Field::City), Qt::Key_Plus);
    installUnexpectedModalGuard();
    EXPECT_EQ(view.field(Field::City)->text(), "9001");
    EXPECT_EQ(view.cityName->text(), "کاشان");
    // Leaving the start date gives the end date one year on.
    typeDate(view.field(Field::StartDate), "14040101");
    QTest::keyClick(view.field(Field::StartDate), Qt::Key_Return);
    EXPECT_EQ(view.field(Field::EndDate)->text(), "1405/01/01");
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/companies_register_editor.png"));
    expectFitsTheScreen(view);

    // F2 saves: the openings question (no), done, the notice and the activation's question (no).
    {
        MessageAnswers answers({2, 1, 1, 2});
        QTest::keyClick(view.field(Field::EndDate), Qt::Key_F2);
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_FALSE(c.editorOpen());
    EXPECT_EQ(view.pages->currentIndex(), 0);
    EXPECT_EQ(scalar("SELECT sharh || '|' || startdate || '|' || enddate || '|' || shahr FROM hesab1.fo WHERE code = 1"),
              "شرکت 1 نمونه|1404/01/01|1405/01/01|9001");
    EXPECT_EQ(view.grid->item(0, 1)->text(), "شرکت 1 نمونه");

    // F2 in the list: a new company's editor; Esc leaves it, and Esc again closes the window.
    QTest::keyClick(view.grid, Qt::Key_F2);
    EXPECT_EQ(view.editorTitle->text(), "ايجاد فروشگاه جديد");
    EXPECT_EQ(view.editorCode->text(), "كد : ثبت نشده");
    EXPECT_FALSE(view.readOnly->isVisible());
    QTest::keyClick(view.field(Field::Name), Qt::Key_Escape);
    EXPECT_FALSE(c.editorOpen());
    QTest::keyClick(view.grid, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST_F(CompaniesTest, TheEndedYearsWarningOpensTheEditorOnTheEndDate)
{
    exec("UPDATE hesab1.fo SET startdate = '1400/01/01', enddate = '1400/12/29', show_message_end_time = 0 WHERE code = 1");
    Fmain->setfodate();
    ManualClock clock(Clock::currentDateTime());
    Clock::install(&clock);
    int opened = 0;
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tforosh1Form *>(&d);
        EXPECT_TRUE(view) << d.objectName().toStdString();
        if (!view)
            return int(QDialog::Rejected);
        ++opened;
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        EXPECT_TRUE(view->controller.editorOpen());
        EXPECT_EQ(view->focusWidget(), view->field(Field::EndDate));
        EXPECT_TRUE(view->grab().save(KD_ARTIFACTS "/companies_register_ended_year.png"));
        expectFitsTheScreen(*view);
        // The user sets the year's dates and saves; the company in use is then activated again.
        typeDate(view->field(Field::StartDate), "14040101");
        QTest::keyClick(view->field(Field::StartDate), Qt::Key_Return);
        MessageAnswers answers({2, 1, 1, 1, 1});
        QTest::keyClick(view->field(Field::EndDate), Qt::Key_F2);
        EXPECT_EQ(answers.texts().last(), shown("فروشگاه شما تغيير يافت"));
        return d.result();
    });
    {
        MessageAnswers answers({7});   // "اصلاح اطلاعات"
        TFmain::CheckDateSaleMali(mainConnection());
    }
    EXPECT_EQ(opened, 0) << "opened by the deferral timer, after the warning's handler";
    clock.advance(150);
    clearModalHook();
    installUnexpectedModalGuard();
    Clock::install(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(scalar("SELECT startdate || '|' || enddate FROM hesab1.fo WHERE code = 1"), "1404/01/01|1405/01/01");
}

TEST_F(CompaniesTest, ActivatingACompanyOpensItAndTheLoginShowsAgain)
{
    CompanyRow second;
    second.sharh = "شرکت دوم";
    second.sal = "1404";
    second.startdate = "1404/01/01";
    second.enddate = "1405/01/01";
    ASSERT_TRUE(CompanyDatabases::create(mainConnection(), "hesab1", second));
    ASSERT_EQ(second.code, 2);
    Tforosh1::afterSwitch = savedSwitch_;
    Tforosh1 c;
    c.FormShow();
    c.setCurrentRow(1);
    MessageAnswers answers({1, 1});
    ASSERT_TRUE(c.activateCompany());
    EXPECT_EQ(session().DbName, "hesab2");
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT current_schema()") && q.next());
    EXPECT_EQ(q.value(0).toString(), "hesab2");
    EXPECT_EQ(Fmain->n_fo->text(), "شرکت دوم");
    EXPECT_EQ(session().FiscalStartDate, "1404/01/01");
    ASSERT_TRUE(pas);
    EXPECT_TRUE(pas->isVisible());
}

namespace {

// The main window's fiscal-year label "سال مالي" opens the new fiscal year's guide without
// waiting, one window however often it is clicked.
TEST_F(CompaniesTest, TheFiscalYearLabelShowsTheNewYearGuide)
{
    ASSERT_TRUE(Fmain);
    auto *label = Fmain->findChild<QLabel *>(QStringLiteral("Label1110"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "سال مالي");
    QTest::mouseClick(label, Qt::LeftButton);
    QPointer<TSalemali_Help_frm> help = Salemali_Help_frm;
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(help.data(), Salemali_Help_frm.data());
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(help);
}

}
