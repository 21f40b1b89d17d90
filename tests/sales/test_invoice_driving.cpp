// The invoice driven with no window in the order other modules follow, and its life: working
// tables, asking to save, the arrows and closing.
#include "InvoiceFixture.h"
#include "core/ui/ModalHook.h"
#include "core/values/Clock.h"
#include "sales/invoice/Companions.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceDriving : public InvoiceTest {};

TEST_F(InvoiceDriving, UnseenInTheDriversOrder)
{
    person(5, QStringLiteral("رضايي"));
    ASSERT_TRUE(document("f", 7, "1403/01/05", {Kol{.noa = "m", .codkol = 5, .bed = "1000"}}, Balance::Unchecked));
    stored(7, 5);
    const auto windows = QApplication::topLevelWidgets().size();

    Tfactor &f = invoice();
    ASSERT_TRUE(f.created()) << f.createError.toStdString();
    f.FactorCallerCode = 40;
    f.showproc();
    f.cod_n = QStringLiteral("5");
    f.cod_nChange();
    f.edit_date = QStringLiteral("1403/02/01");
    f.cod_nExit();
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا"), .meg = 2, .gey = "1500", .takhdar = 10});
    line({.id = 2, .kalacode = 2, .comment = QStringLiteral("کالا ۲"), .meg = 1, .gey = "400"});
    f.SetSeprator();
    f.test_save = false;
    f.mohasebetakhfif();
    f.man_mah();
    f.man_man();

    EXPECT_EQ(f.numfactor, "8");
    EXPECT_EQ(f.n_dar, "آقای رضايي");
    EXPECT_EQ(f.mah, "بدهكار");
    EXPECT_EQ(f.man, "1,000");
    EXPECT_EQ(f.lblakhrainfactor, "7  -  1403/01/10");
    EXPECT_EQ(f.tedad, "3");
    EXPECT_EQ(f.mabkol, "3,400");
    EXPECT_EQ(f.takhfif, "300");
    EXPECT_EQ(f.gabelpardakht, "3,100");
    EXPECT_EQ(f.mah_g, "بدهكار");
    EXPECT_EQ(f.mand, "4,100");
    EXPECT_EQ(f.This_edt, "3,100");
    EXPECT_EQ(f.footers.value("MABKol_TEXT"), "3,400");
    f.idmoein = 1;
    Tfactor::NewInvoicePauseMs = 0;
    {
        MessageAnswers none;
        EXPECT_TRUE(f.save_fact());
        EXPECT_FALSE(f.Error);
    }
    EXPECT_EQ(f.numfactorold, "8");
    EXPECT_EQ(value("SELECT count(*) FROM facto WHERE numfact = 8").toInt(), 2);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    invoice_.reset();

    // A second invoice on the same connection starts with empty working tables.
    Tfactor &g = invoice();
    ASSERT_TRUE(g.created());
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM information_schema.columns WHERE table_name = 'tmp_factordtl'").toInt(), 75);
    // No table shared by the workstations: the stock card rows are per connection.
    EXPECT_TRUE(value("SELECT to_regclass(current_schema() || '.result')").isNull());
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_kardex_result')").isNull());
}

TEST_F(InvoiceDriving, AskingToSaveBeforeLeavingTheInvoice)
{
    stored(3);
    stored(5);
    Tfactor &f = invoice();
    std::vector<qint64> opened;
    Tfactor::openInvoice = [&](Tfactor &inv, qint64 n) {
        opened.push_back(n);
        inv.numfactor = QString::number(n);
        return true;
    };
    f.numfactor = QStringLiteral("4");
    f.test_save = false;
    {
        // Cancel leaves everything as it was; the arrows ask too.
        MessageAnswers answers({2});
        f.SpinButton1UpClick();
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(f.test_save);
    }
    {
        MessageAnswers answers({7});
        f.SpinButton1DownClick();
        EXPECT_EQ(opened, std::vector<qint64>{3});
        EXPECT_TRUE(f.test_save);
    }
    // The smallest number has no previous one: only marked as saved.
    f.test_save = false;
    {
        MessageAnswers answers({7});
        f.SpinButton1DownClick();
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_TRUE(f.test_save);
    }
    // Without the save permission the stored invoice comes back.
    f.test_save = false;
    f.setEnabled(QStringLiteral("BitBtn2"), false);
    {
        MessageAnswers answers({1});
        EXPECT_EQ(f.AskSaveInvoice(), 6);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"))});
        EXPECT_TRUE(f.Errors);
        EXPECT_TRUE(f.test_save);
    }
    // Closing from the sales invoices report never asks.
    f.test_save = false;
    f.FactorCallerCode = 3;
    EXPECT_TRUE(f.FormCloseQuery());
    f.FactorCallerCode = 1;
    f.setEnabled(QStringLiteral("BitBtn2"), true);
    {
        MessageAnswers answers({6, 1});
        EXPECT_FALSE(f.FormCloseQuery());
    }
    Tfactor::openInvoice = {};
}

TEST_F(InvoiceDriving, NewInvoiceAndReview)
{
    stored(1);
    Tfactor &f = invoice();
    EXPECT_EQ(f.numfactor, "2");
    EXPECT_EQ(f.numfactorold, "ثبت نشده");
    EXPECT_TRUE(f.test_save);
    line({.id = 1, .kalacode = 1, .meg = 1, .gey = "10"});
    f.test_save = false;
    {
        MessageAnswers answers({7});
        f.BitBtn1Click();
    }
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    EXPECT_EQ(f.numfactor, "2");
    // The new invoice is dated by the program's clock.
    {
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
        Clock::install(&clock);
        MessageAnswers none;
        f.BitBtn1Click();
        EXPECT_EQ(f.edit_date, "1403/02/12");
    }
    Tser_fac::choose = [] { return qint64(0); };
    f.BitBtn3Click();
    EXPECT_TRUE(f.test_save);
    EXPECT_FALSE(f.va);
    Tser_fac::choose = {};
}
