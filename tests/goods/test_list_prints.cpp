// The goods list's prints: the three-per-row print table, the four layouts over the shown rows
// with their preview fields (read back from the PDF), the picture of setting 605, and the print
// menu of the window.
#include "GoodsFixture.h"
#include "core/db/Connections.h"
#include "goods/Form3.h"
#include "goods/GoodsPrints.h"
#include "goods/TForm3Form.h"
#include "reports/FormPrintMarks.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "support/FormStandIns.h"
#include "support/PdfText.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class ListPrints : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        const char *names[] = {"برنج", "کنسرو", "نمک", "چای", "شکر", "روغن", "عدس"};
        for (int i = 0; i < 7; ++i)
            goods({.code = i + 1, .name = QString::fromUtf8(names[i]), .gcod = i < 4 ? 1 : 2, .ekh = QStringLiteral("k%1").arg(i + 1)});
        sql("UPDATE kala SET gey = 1000 * code, geycf = 900 * code, gey3 = 800 * code, geyk = 700 * code, mogod = code");
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
        QImage p(60, 40, QImage::Format_RGB32);
        p.fill(Qt::darkGreen);
        ASSERT_TRUE(p.save(picture));
        sql("UPDATE kala SET pic = ? WHERE code = 1", {picture});
    }
    void show(TForm3 &f)
    {
        f.GoodsPickMode = 1;
        f.FormShow();
        f.findcode(1);
    }
    const QString picture = QStringLiteral(KD_ARTIFACTS "/goods-print-picture.png");
};

}

TEST_F(ListPrints, SevenGoodsMakeThreeRowsTheLastRepeatingTheSeventh)
{
    TForm3 f;
    show(f);
    ASSERT_TRUE(f.TempKala());
    EXPECT_EQ(value("SELECT string_agg(concat_ws('/', code1, name1, ekh1, code2, code3), ' ' ORDER BY code1) FROM tmp_tempkala").toString(),
              "1/برنج/k1/2/3 4/چای/k4/5/6 7/عدس/k7/7/7");
    // Made anew each time.
    ASSERT_TRUE(f.TempKala());
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tempkala").toInt(), 3);
}

TEST_F(ListPrints, EachLayoutCarriesItsTitleCompanyAndGroup)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TForm3 f;
    show(f);
    f.group = 1;
    f.dsqrygkalaDataChange();
    ASSERT_EQ(f.shownCodes(), (QList<int>{1, 2, 3, 4}));
    const QString company = report::companyLines().name;
    ASSERT_FALSE(company.isEmpty());
    const struct {
        const char *component;
        QStringList present, absent;
    } cases[] = {
        {"Etelatekala_FRX", {"اطلاعات کالا", company, "خوراکی", "برنج", "k4", "4,000", "10,000"}, {"شکر"}},
        {"frx_chap1", {"اطلاعات کالا", company, "خوراکی", "3,200", "2,800"}, {"شکر"}},
        {"frx_chap2", {"لیست قیمت", company, "خوراکی", "3,600"}, {"شکر"}},
        {"frx_list_ghaymat", {"ليست قيمت", company, "خوراکی", "چای"}, {"گروه کالا", "شکر"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.component);
        report::Report *r = f.prepareLayout(QString::fromLatin1(c.component));
        ASSERT_TRUE(r);
        r->beforePreview(*r);
        const QString pdf = QStringLiteral(KD_ARTIFACTS "/goods_%1.pdf").arg(QLatin1String(c.component));
        const QString text = printedText(*r, pdf);
        ASSERT_FALSE(text.isEmpty());
        for (const QString &t : c.present)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
        report::renderPage(r->prepared(), 0, 100).save(QStringLiteral(KD_ARTIFACTS "/goods_%1.png").arg(QLatin1String(c.component)));
    }
    // The price list puts each real group under its name.
    f.group = 0;
    f.dsqrygkalaDataChange();
    report::Report *r = f.prepareLayout(QStringLiteral("frx_list_ghaymat"));
    r->beforePreview(*r);
    const QString text = printedText(*r, QStringLiteral(KD_ARTIFACTS "/goods_frx_list_ghaymat_all.pdf"));
    EXPECT_TRUE(text.contains("خوراکی") && text.contains("نوشیدنی")) << text.toStdString();
    EXPECT_LT(text.indexOf("خوراکی"), text.indexOf("نوشیدنی"));
    report::renderPage(r->prepared(), 0, 100).save(QStringLiteral(KD_ARTIFACTS "/goods_frx_list_ghaymat_all.png"));
}

TEST_F(ListPrints, Setting605PutsTheCurrentItemsPictureIntoThePrint)
{
    TForm3 f;
    show(f);
    for (const auto &[on, images] : {std::pair{"1", 1}, std::pair{"0", 0}}) {
        SCOPED_TRACE(on);
        setting(605, on);
        report::Report *r = f.prepareLayout(QStringLiteral("frx_chap2"));
        ASSERT_TRUE(r->prepare());
        EXPECT_EQ(r->prepared().images.size(), images);
    }
}

TEST_F(ListPrints, TheOtherPrintsMenuOffersTheFourLayouts)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    TForm3Form view(f);
    view.show();
    view.BitBtn18->click();
    ASSERT_TRUE(view.Print_PPM->isVisible());
    QStringList titles;
    for (QAction *a : view.Print_PPM->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"اطلاعات کالا", "اطلاعات کالا با سطوح قيمت", "لیست قیمت", "ليست قيمت گروهي"}));
    view.Print_PPM->grab().save(QStringLiteral(KD_ARTIFACTS "/goods_print_menu.png"));
    view.Print_PPM->hide();
    // The report maker's and the Excel menus wait for their entries.
    for (const char *name : {"Button1", "BitBtn52"}) {
        auto *b = view.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
}

// The gallery and the goods reports of other parts open by name with the shown codes or the
// current item; returning from the purchases report the list stands on that item again.
TEST_F(ListPrints, TheGalleryAndTheReportsOpenWithTheirItems)
{
    FormStandIns standIns({QStringLiteral("TCreatePic_FRM"), QStringLiteral("Tg_khk"), QStringLiteral("Tg_fo"), QStringLiteral("TKardex")});
    TForm3 f;
    show(f);
    f.group = 2;
    f.dsqrygkalaDataChange();
    f.Button4Click();
    f.findcode(6);
    f.SpeedButton1Click();
    f.SpeedButton2Click();
    f.SpeedButton3Click();
    ASSERT_EQ(standIns.classesOpened(), (QStringList{"TCreatePic_FRM", "Tg_khk", "Tg_fo", "TKardex"}));
    const auto &calls = standIns.calls();
    EXPECT_EQ(calls[0].setup.value("codes"), "5,6,7");
    EXPECT_EQ(calls[0].setup.value("PicField"), "pic");
    EXPECT_EQ(calls[1].setup.value("codekala"), "6");
    EXPECT_EQ(calls[2].setup.value("codeKalaInput"), "6");
    EXPECT_EQ(calls[3].setup.value("show_test"), "202");
    EXPECT_EQ(f.GoodsPickMode, 1234);
    EXPECT_TRUE(f.listEnabled);
    f.findcode(5);
    f.FormActivate();
    EXPECT_EQ(f.field("code").toInt(), 6);
}
