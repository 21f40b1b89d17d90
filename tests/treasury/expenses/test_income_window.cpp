// The other-incomes window: an entry entered, edited into a person's, refused when another module
// made it, deleted after its question; the list's filter from the codes grid; the window by keys.
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/values/SolarCalendar.h"
#include "treasury/expenses/Tdara1Form.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QTableView>
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "support/PdfText.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class IncomeWindowTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int flag : {41, 42, 43, 569, 217})
            allow(flag);
        defCofferAccess = CurrentUser.DefCofferAccess;
        CurrentUser.DefCofferAccess = CurrentUser.Taf2coffer = CurrentUser.Taf2Person = false;
        sql("DELETE FROM l_dar WHERE code <> 0");
        sql("DELETE FROM dara");
        sql("SELECT setval(pg_get_serial_sequence('dara', 'code'), 1, false)");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (3, 'خدمات', 0, 9002), (5, 'تعمير', 0, 9002)");
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .fname = "علي"}));
        w.FormShow();
    }
    void TearDown() override
    {
        CurrentUser.DefCofferAccess = defCofferAccess;
        AccountsTest::TearDown();
    }
    void selectCode(int code)
    {
        for (int i = 0; i < w.codes.size(); ++i)
            if (w.codes[i].code == code)
                w.setCodeRow(i);
    }
    Tdara1 w;
    bool defCofferAccess = false;
};

}

TEST_F(IncomeWindowTest, EnterEditRefuseAndDelete)
{
    // The chosen code starts the entry; code 0 is refused.
    selectCode(3);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_EQ(w.cod_h, "3");
    w.mab = QStringLiteral("2500");
    w.mabChange();
    EXPECT_EQ(w.mab, "2,500");
    w.sharh = QStringLiteral("نصب");
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    ASSERT_NE(w.current(), nullptr);
    EXPECT_EQ(w.current()->codedara, 1);
    EXPECT_EQ(w.footerSum, "2,500");
    selectCode(0);
    {
        MessageAnswers a({1});
        w.BitBtn1Click();
        EXPECT_EQ(w.cod_h, QString());
        w.cod_h = QStringLiteral("0");
        w.mab = QStringLiteral("5");
        w.BitBtn5Click();
        EXPECT_EQ(a.texts(), shown({QStringLiteral("در كد ( كليه درآمدها ) نميتوان درآمدي ثبت كرد")}));
        w.BitBtn6Click();
    }
    // Edited into a person's entry of another code.
    ASSERT_TRUE(w.locate(1));
    w.BitBtn2Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_EQ(w.payerKind, 0);
    w.ch2Click();
    w.cod_n = QStringLiteral("40");
    w.cod_h = QStringLiteral("5");
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    EXPECT_EQ(rowsOf("SELECT codkol, noa, cod_n FROM kol WHERE va = 'e' AND n_sanad = 1 ORDER BY noa <> 'e'"),
              (QList<QVariantList>{{5, "e", 0}, {40, "m", 0}}));
    EXPECT_EQ(w.current()->sharh_b, QStringLiteral("تعمير"));
    // Review shows the person; the save is disabled.
    w.SpeedButton1Click();
    EXPECT_EQ(w.cod_n, "40");
    EXPECT_EQ(w.n_dar, QStringLiteral("علي رضايي"));
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn5")));
    w.BitBtn6Click();
    // Sales invoice 25's entry is refused with its number.
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'فاکتور', 100, 25, 'f', 0)");
    w.FormShow();
    ASSERT_TRUE(w.locate(2));
    {
        MessageAnswers a({1});
        w.BitBtn2Click();
        EXPECT_EQ(a.texts(), shown({QStringLiteral("اين سند از طريق فاكتور فروش شماره 25 ثبت شده است براي اصلاح آن به فاكتور مربوطه مراجعه شود")}));
        EXPECT_FALSE(w.panelShown);
    }
    // The codes grid narrows the list; code 0 shows every entry again.
    selectCode(3);
    EXPECT_EQ(w.footerCount, "1");
    selectCode(0);
    EXPECT_EQ(w.footerCount, "2");
    // The entry made here asks; "خير" keeps it.
    ASSERT_TRUE(w.locate(1));
    {
        MessageAnswers a({2});
        w.BitBtn3Click();
    }
    EXPECT_EQ(w.footerCount, "2");
    {
        MessageAnswers a({1});
        w.BitBtn3Click();
        EXPECT_EQ(a.texts(), shown({IncomeEntry::kDeleteQuestion}));
    }
    EXPECT_EQ(w.footerCount, "1");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'e'").toInt(), 0);
}

TEST_F(IncomeWindowTest, TheWindowByKeys)
{
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/02', 5, 'تعمير', 40000, 0, 'd', 0)");
    Tdara1Form view(w);
    view.show();
    activate(view);
    ASSERT_EQ(view.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(view.DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("(1,250,000)"));
    EXPECT_EQ(view.DBGrid1->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_list.png"));
    press(Qt::Key_F2);
    ASSERT_TRUE(w.panelShown);
    EXPECT_TRUE(view.named(QStringLiteral("Panel5"))->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_editor.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.panelShown);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(IncomeWindowTest, TheVoucherAndTheListPrintToPdf)
{
    sql("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad) VALUES ('1403/02/01', 3, 'برگشت', -1250000, 0, 'd', 0), "
        "('1403/02/02', 5, 'تعمير موتور', 40000, 0, 'd', 0)");
    w.FormShow();
    setModalHook([](QDialog &) { return 0; });
    w.previewList();
    w.previewVoucher();
    clearModalHook();
    installUnexpectedModalGuard();
    const struct {
        report::Report *r;
        const char *file;
        QStringList expected;
    } prints[] = {
        {w.daramd_frx.get(), "/income_list_143.pdf", {"خدمات", "تعمير موتور", "40,000", "برگشت"}},
        {w.sanad_darmad.get(), "/income_voucher_144.pdf", {"تعمير موتور", "40,000", "امضا دريافت کننده"}},
    };
    for (const auto &p : prints) {
        SCOPED_TRACE(p.file);
        ASSERT_NE(p.r, nullptr);
        const QString text = printedText(*p.r, QStringLiteral(KD_ARTIFACTS) + QString::fromLatin1(p.file));
        ASSERT_FALSE(text.isEmpty());
        for (const QString &e : p.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}
