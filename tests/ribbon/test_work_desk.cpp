// The work-desk template written at login, and the side bar's dashboard.
#include "RibbonFixture.h"
#include "support/Builders.h"

#include "core/ActionTable.h"
#include "core/db/Session.h"
#include "core/SidePanels.h"
#include "core/ui/ModalHook.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace kdtest;

namespace {

// Each row becomes one "code name share" string, so a whole desk can be compared as a list. The
// range ends at 222 and rows with a null share are skipped: a cleared row does not count, while a
// leftover one shows up as an extra entry.
QStringList deskRows()
{
    QSqlQuery q(mainConnection());
    q.exec("SELECT code, name, share FROM setting WHERE code BETWEEN 100 AND 222 AND share IS NOT NULL ORDER BY code");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
    return rows;
}

// Builds the strings deskRows returns for consecutive codes: numbered(100, {"103-1 a", "104-1 b"})
// gives "100 103-1 a" and "101 104-1 b". An entry holds the name and the share, parted by the
// first space.
QStringList numbered(int from, const QStringList &entries)
{
    QStringList rows;
    for (const QString &e : entries)
        rows << QString::number(from++) + " " + e;
    return rows;
}

class WorkDeskTest : public RibbonTest {
protected:
    // The hook of the function key test captures a local list by reference, so it must not outlive
    // the test. Clearing it here also covers a body left early by a failed ASSERT.
    void TearDown() override { clearModalHook(); }
};

}

TEST_F(WorkDeskTest, RowsByInstallationModeAndTradeLine)
{
    const QStringList treasury = {"35-1 عمليات دريافت", "34-1 عمليات پرداخت", "39-1 چکهای دريافتی", "38-1 چکهای پرداختی"};
    const QStringList general = {"72-1 گردش اشخاص", "74-1 گردش بانکها", "37-1 هزينه ها", "45-1 فيش نقدی",
                                 "36-1 حواله های حسبداری", "11-1 اطلاعات اشخاص"};
    // The stock list entry only where the ribbon has no car-showroom page.
    const QStringList stock = Fmain->Tool_Main_Menu->Menupage_visible(22) ? QStringList{} : QStringList{"64-1 موجودی انبار"};
    struct Case {
        int mode, type;
        QStringList rows;
    };
    // All cases run on one table, so the last desk, 13 rows from 100 to 112, also proves that rows
    // 113 and up of the longer desk before it are gone. The two trailing spaces in the last entry
    // count, as the strings are compared exactly.
    const Case cases[] = {
        {2, 0, numbered(100, QStringList{"103-1 ثبت بيمه نامه", "104-1 صدور کد بيمه"} + treasury + QStringList{"107-1 ثبت شرکت های بيمه"}
                                 + general + QStringList{"105-1 کارمزد بازارياب", "106-1 کارمزد", "73-1 گردش صندوق  "})},
        {1, 0, numbered(100, QStringList{"23-1 فاکتور فروش", "24-1 فاکتور خريد"} + treasury + QStringList{"13-1 اطلاعات کالاها"}
                                 + general + QStringList{"62-1 كارتكس انبار"} + stock + QStringList{"73-1 گردش صندوق  "})},
        {1, 22, numbered(100, QStringList{"103-1 انواع وام", "104-1 وام", "105-1 ضامنين"} + treasury
                                  + QStringList{"13-1 اطلاعات کالاها"} + general
                                  + QStringList{"62-1 كارتكس انبار"} + stock + QStringList{"73-1 گردش صندوق  "})},
        {4, 0, numbered(100, QStringList{"113-1 پروژه", "114-1 تعريف هزينه های پروژه"} + treasury + general
                                 + QStringList{"73-1 گردش صندوق  "})},
    };
    // A fresh company has none of these rows; a user's own rows above the template are cleared.
    execSql("DELETE FROM setting WHERE code BETWEEN 100 AND 300");
    // 222 is the last code deskRows reads, so a surviving user row would show there; 280 lies in
    // the 272 to 300 range that has to come out blank.
    execSql("INSERT INTO setting (code, name, share) VALUES (222, '99-1', 'کار خود کاربر'), (280, '5', 'چاپ')");
    for (const Case &c : cases) {
        session().InstallationMode = c.mode;
        session().SoftwareType = c.type;
        Fmain->FillMizekar();
        EXPECT_EQ(deskRows(), c.rows) << c.mode << " " << c.type;
        // In SQL a null on either side of || makes the whole result null, so this one comparison
        // fails if the name or the share is missing.
        EXPECT_EQ(scalar("SELECT name || '|' || share FROM setting WHERE code = 271").toString(), "1|ميز کار");
        // Rows may remain in this range as long as both columns are null, so only filled rows are
        // counted.
        EXPECT_EQ(scalar("SELECT count(*) FROM setting WHERE code BETWEEN 272 AND 300 AND (name IS NOT NULL OR share IS NOT NULL)").toInt(), 0);
    }
    // The insurance installation hides the trade actions and names its page.
    session().InstallationMode = 2;
    session().SoftwareType = 0;
    Fmain->FillMizekar();
    EXPECT_EQ(Fmain->Label3->text(), "بيمه");
    for (const char *hidden : {"foroosh_kala", "kharid_kala", "kardex_anbar", "resid_anbar"})
        EXPECT_FALSE(Fmain->actionByName(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(Fmain->actionByName("daryaft")->isVisible());
}

TEST_F(WorkDeskTest, FunctionKeysWorkAfterLoginInAFreshCompany)
{
    const ActionRow *sale = ActionTable::find("foroosh_kala");
    const ActionRow *purchase = ActionTable::find("kharid_kala");
    registerStandIn(QString::fromLatin1(sale->formClass), QString::fromLatin1(sale->instance));
    registerStandIn(QString::fromLatin1(purchase->formClass), QString::fromLatin1(purchase->instance));
    QStringList shown;
    // Notes which dialog was opened and answers it with Accepted. The list keeps the order of the
    // key presses.
    setModalHook([&](QDialog &d) {
        shown << d.objectName();
        return int(QDialog::Accepted);
    });
    execSql("DELETE FROM setting WHERE code BETWEEN 100 AND 300");
    // With mode 1 and type 0 the template starts with 23-1 and 24-1, the sales and purchase
    // invoices, at codes 100 and 101; F2 and F3 have to open these two.
    session().InstallationMode = 1;
    session().SoftwareType = 0;
    // Before the login writes the template, the function keys rest.
    QTest::keyClick(Fmain, Qt::Key_F2);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(logInWithoutForm(1));
    QTest::keyClick(Fmain, Qt::Key_F2);
    QTest::keyClick(Fmain, Qt::Key_F3);   // the second desk row: "فاکتور خريد"
    EXPECT_EQ(shown, QStringList({QString::fromLatin1(sale->instance), QString::fromLatin1(purchase->instance)}));
}

namespace {

// Starts with no cash boxes, banks or invoices, so totals and charts come from rows the test
// inserts. From kol only the 's' rows are deleted.
class DashboardTest : public RibbonTest {
protected:
    void SetUp() override
    {
        RibbonTest::SetUp();
        if (HasFatalFailure())
            return;
        side = Fmain->Side;
        execSql("DELETE FROM sandogh");
        execSql("DELETE FROM kol WHERE noa = 's'");
        execSql("DELETE FROM bank");
        execSql("DELETE FROM fact");
        execSql("DELETE FROM facto");
    }
    QStringList items(QComboBox *box)
    {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all << box->itemText(i);
        return all;
    }
    // The cast is unchecked, so every series of the chart has to be a QBarSeries. Labels come in
    // drawing order.
    QStringList bars(QChartView *view)
    {
        QStringList all;
        for (QAbstractSeries *s : view->chart()->series())
            for (QBarSet *set : static_cast<QBarSeries *>(s)->barSets())
                all << set->label();
        return all;
    }
    TSidePanels *side = nullptr;
};

}

TEST_F(DashboardTest, CashBoxesAndBanksTwoOfOneNameAndNone)
{
    // No cash box and no bank: empty lists and labels.
    side->Show_Mojudi();
    EXPECT_EQ(side->CB_Sandugh->count(), 0);
    EXPECT_EQ(side->Lbl_Sandugh1->text(), "");
    EXPECT_EQ(side->Lbl_Sandugh2->text(), "");
    EXPECT_EQ(side->Lbl_Bank2->text(), "");

    execSql("INSERT INTO sandogh (code, sharh, tafcode) VALUES (1, 'صندوق مرکزی', 901), (2, 'صندوق مرکزی', 902), (3, 'صندوق شعبه', 903)");
    // Box 901 holds 1,500,000, box 902 holds 2,250,000.5 - 250,000 = 2,000,000.5 and box 903 has
    // no entries. The sum is 3,500,000.5, shown without its fraction. The 'm' row must not count;
    // with it the first label would read 2,499,999.
    execSql("INSERT INTO kol (noa, tafcode, bed, bes, va, n_sanad) VALUES "
            "('s', 901, 1500000, 0, 'd', 1), ('s', 902, 2250000.5, 0, 'd', 2), ('s', 902, 0, 250000, 'p', 3), "
            "('m', 901, 999999, 0, 'd', 1)");
    // The bank with code 0 has to stay out of both the list and the total: 12,345,678 + 1,000 =
    // 12,346,678, without its 5.
    execSql("INSERT INTO bank (code, name, shobe, mog_n) VALUES (1, 'ملت', 'مرکزی', 12345678), (2, 'ملی', 'بازار', 1000), "
            "(0, 'بدون', 'کد', 5)");
    side->Show_Mojudi();
    EXPECT_EQ(items(side->CB_Sandugh), QStringList({"صندوق مرکزی", "صندوق مرکزی", "صندوق شعبه"}));
    EXPECT_EQ(side->Lbl_Sandugh1->text(), "1,500,000");
    EXPECT_EQ(side->Lbl_Sandugh2->text(), "3,500,000");
    // The second box of the same name shows its own balance, not the first's.
    side->CB_Sandugh->setCurrentIndex(1);
    side->CB_SandughChange(1);
    EXPECT_EQ(side->Lbl_Sandugh1->text(), "2,000,000");
    // The combo box still stands on index 1 here, so the handler has to go by its argument. Box
    // 903 has no entries and shows 0.
    side->CB_SandughChange(2);
    EXPECT_EQ(side->Lbl_Sandugh1->text(), "0");
    EXPECT_EQ(items(side->CB_Bank), QStringList({"ملت-مرکزی", "ملی-بازار"}));
    EXPECT_EQ(side->Lbl_Bank1->text(), "12,345,678");
    EXPECT_EQ(side->Lbl_Bank2->text(), "12,346,678");
    side->CB_Bank->setCurrentIndex(1);
    side->Qry_Mojudi_Bank_DSDataChange(1);
    EXPECT_EQ(side->Lbl_Bank1->text(), "1,000");
    EXPECT_EQ(side->CB_Bank->toolTip(), "ملی-بازار");
}

TEST_F(DashboardTest, TopTenChartsAndTheSideBarAsSeen)
{
    // Three customers: three bars, smallest first.
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(add(Person{.code = 700 + i, .name = QString("خريدار %1").arg(i), .fname = "آقای"}));
        ASSERT_TRUE(add(Goods{.code = 800 + i, .name = QString("کالای %1").arg(i)}));
    }
    // Customer 701 has two invoices, 5,000,000 + 1,000,000 = 6,000,000, which puts it between 703
    // with 250,000 and 702 with 7,000,000. The other nine persons have no invoice and get no bar.
    execSql("INSERT INTO fact (numfact, codename, mabkol) VALUES (1, 701, 5000000), (2, 702, 7000000), (3, 701, 1000000), (4, 703, 250000)");
    side->setting_chart1();
    ASSERT_EQ(side->qry_diagram_namemo.rows.size(), 3);
    EXPECT_EQ(bars(side->DBChart1), QStringList({"آقای خريدار 3", "آقای خريدار 1", "آقای خريدار 2"}));
    EXPECT_EQ(TSidePanels::barHint(side->qry_diagram_namemo.rows.at(1)), "آقای خريدار 1 : 6,000,000");

    // Twelve customers and goods: the ten largest, the two smallest left out.
    execSql("DELETE FROM fact");
    execSql("INSERT INTO fact (numfact, codename, mabkol) SELECT g, 700 + g, g * 100000 FROM generate_series(1, 12) g");
    execSql("INSERT INTO facto (codekala, mab) SELECT 800 + g, g * 1000 FROM generate_series(1, 12) g");
    // Lifts goods 801 from 1,000 to 51,000, above the 12,000 of 812, so it takes the last place
    // and 802 and 803 are the two left out.
    execSql("INSERT INTO facto (codekala, mab) VALUES (801, 50000)");
    Fmain->setting_chart1();
    ASSERT_EQ(side->qry_diagram_namemo.rows.size(), 10);
    EXPECT_EQ(side->qry_diagram_namemo.rows.first().nam, "آقای خريدار 3");
    EXPECT_EQ(side->qry_diagram_namemo.rows.last().nam, "آقای خريدار 12");
    ASSERT_EQ(side->Qry_Diagram_Kala.rows.size(), 10);
    EXPECT_EQ(side->Qry_Diagram_Kala.rows.last().nam, "کالای 1");
    EXPECT_EQ(side->Qry_Diagram_Kala.rows.last().su, Money::fromWhole(51000));
    EXPECT_EQ(bars(side->DBChart2).size(), 10);

    execSql("INSERT INTO sandogh (code, sharh, tafcode) VALUES (1, 'صندوق مرکزی', 901)");
    execSql("INSERT INTO kol (noa, tafcode, bed, bes, va, n_sanad) VALUES ('s', 901, 98765432, 0, 'd', 1)");
    execSql("INSERT INTO bank (code, name, shobe, mog_n) VALUES (1, 'ملت', 'مرکزی', 12345678)");
    side->Btn_Refresh->click();
    EXPECT_EQ(side->Lbl_Sandugh1->text(), "98,765,432");
    // What a person sees on the right of the window.
    Fmain->show();
    side->rightPanel->show();
    QApplication::processEvents();
    // Saving the picture does not create a missing folder, so the folder has to be there first.
    QDir().mkpath(KD_ARTIFACTS);
    EXPECT_TRUE(side->rightPanel->grab().save(QString(KD_ARTIFACTS) + "/dashboard_side_bar.png"));
    side->pages->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(side->rightPanel->grab().save(QString(KD_ARTIFACTS) + "/dashboard_goods.png"));
}
