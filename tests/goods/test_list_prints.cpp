// The goods list's prints: the three-per-row print table, the four layouts over the shown rows
// with their preview fields (read back from the PDF), the picture of setting 605, and the print
// menu of the window.
#include "GoodsFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "goods/Form3.h"
#include "goods/GoodsPrints.h"
#include "goods/TForm3Form.h"
#include "reports/FormPrintMarks.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "support/FormStandIns.h"
#include "support/PdfText.h"
#include "support/MessageAnswers.h"
#include "core/ExcelWorkbook.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"
#include "reports/frmSelectPrint.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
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

// The price list reads the goods of the chosen groups from the database, whatever the list
// shows: the tree's group alone, with its subgroups when "نمايش زير گروه ها" is ticked, or every
// group; grouped in group and code order, each group's rows under its name; a user kept to some
// groups (flag 1299) gets only those.
TEST_F(ListPrints, ThePriceListQueriesTheChosenGroupsGoods)
{
    ASSERT_TRUE(add(GoodsGroup{.code = 3, .name = "حبوبات", .g_kala = 1}));
    goods({.code = 8, .name = QStringLiteral("لوبیا"), .gcod = 3});
    goods({.code = 9, .name = QStringLiteral("بی گروه"), .gcod = 0});
    TForm3 f;
    show(f);
    const auto priceList = [&] {
        report::Report *r = f.prepareLayout(QStringLiteral("frx_list_ghaymat"));
        QList<int> codes;
        if (!r)
            return codes;
        const report::Dataset *d = r->dataset(goodsprints::kDataset);
        const int code = d->fieldIndex(QStringLiteral("code"));
        for (const auto &row : d->rows)
            codes << row[code].toInt();
        return codes;
    };
    const struct {
        int group;
        bool subgroups;
        const char *search;   // narrows what the list shows
        QList<int> codes;
    } cases[] = {
        {1, false, "برنج", {1, 2, 3, 4}},
        {1, true, "برنج", {1, 2, 3, 4, 8}},
        {3, false, "", {8}},
        {0, false, "عدس", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group * 10 + c.subgroups);
        f.group = c.group;
        f.dsqrygkalaDataChange();
        f.chxGroupFilter = c.subgroups;
        f.listbox = QString::fromUtf8(c.search);
        f.setserachqry();
        EXPECT_EQ(priceList(), c.codes);
    }
    // Rows alternate their colour over the grouped rows.
    report::Report *r = f.prepareLayout(QStringLiteral("frx_list_ghaymat"));
    const report::Dataset *d = r->dataset(goodsprints::kDataset);
    const int fill = d->fieldIndex(QStringLiteral("rowfill"));
    EXPECT_EQ(d->rows[0][fill].toString(), "#FFFFFF");
    EXPECT_EQ(d->rows[1][fill].toString(), "#EEF3FA");
    // Kept to group 2.
    allow(1299, true);
    sql("DELETE FROM permission WHERE usercode = ? AND operationtype = 4", {CurrentUserCode});
    sql("INSERT INTO permission (usercode, operationtype, operationcode, status) VALUES (?, 4, 2, 1)", {CurrentUserCode});
    EXPECT_EQ(priceList(), (QList<int>{5, 6, 7}));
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

// The three menus by their buttons: "ساير چاپ ها" previews "چاپ 1", "چاپ 2" and the price list
// through the print choice, "گزارش ساز" opens the template manager of each layout's type over
// the shown rows and clears the list's sort, "خروجي اکسل" shows by flag 1335. "چاپ 1" on an
// empty list is refused; "چاپ 2" previews it.
TEST_F(ListPrints, TheMenusPreviewDesignAndExportTheShownGoods)
{
    allow(1335, true);
    TForm3 f;
    show(f);
    TForm3Form view(f);
    view.show();
    const auto captions = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << a->objectName() + QLatin1Char(':') + a->text();
        return t;
    };
    view.BitBtn18->click();
    ASSERT_TRUE(view.Print_PPM->isVisible());
    EXPECT_EQ(captions(view.Print_PPM), (QStringList{"N11:چاپ 1", "N21:چاپ 2", "NPrintListGhaymat:لیست قیمت"}));
    view.Print_PPM->grab().save(QStringLiteral(KD_ARTIFACTS "/goods_print_menu.png"));
    view.Print_PPM->hide();
    view.Button1->click();
    ASSERT_TRUE(view.create_report->isVisible());
    EXPECT_EQ(captions(view.create_report), (QStringList{"N3:اطلاعات کالا", "NCreate_List_ghaymat:لیست قیمت",
                                                         "NCreate_report_chap_1:چاپ 1", "NCreate_report_chap_2:چاپ 2"}));
    view.create_report->hide();
    ASSERT_TRUE(view.BitBtn52->isVisible());
    view.BitBtn52->click();
    ASSERT_TRUE(view.Popup_Excel->isVisible());
    EXPECT_EQ(captions(view.Popup_Excel), (QStringList{"N1:خروجي Excel بدون بارکد", "N2:خروجي Excel به همراه بارکد"}));
    view.Popup_Excel->hide();

    // Each window the entries open, by its class and the report type it was given.
    QStringList opened;
    setModalHook([&](QDialog &d) {
        if (auto *choice = qobject_cast<TfrmSelectPrint *>(&d))
            opened << QStringLiteral("manager %1 rows %2").arg(choice->Status).arg(choice->PrintFrx->dataset(goodsprints::kDataset)->rowCount());
        else
            opened << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    f.sql1.sort(0, Qt::DescendingOrder);
    for (QAction *a : view.create_report->actions())
        a->trigger();
    EXPECT_EQ(opened, (QStringList{"manager 3 rows 7", "manager 258 rows 7", "manager 259 rows 7", "manager 260 rows 7"}));
    EXPECT_EQ(f.sql1.sortColumn(), -1);
    opened.clear();
    for (QAction *a : view.Print_PPM->actions())
        a->trigger();
    EXPECT_EQ(opened, (QStringList{"report::TfrmReportPreview", "report::TfrmReportPreview", "report::TfrmReportPreview"}));

    opened.clear();
    f.listbox = QStringLiteral("هيچ کالايي");
    f.setserachqry();
    ASSERT_EQ(f.sql1.rowCount(), 0);
    {
        MessageAnswers answers({1});
        view.Print_PPM->actions()[0]->trigger();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("موردی برای چاپ وجود ندارد")});
    }
    EXPECT_TRUE(opened.isEmpty());
    view.Print_PPM->actions()[1]->trigger();
    EXPECT_EQ(opened, QStringList{"report::TfrmReportPreview"});
    clearModalHook();

    allow(1335, false);
    f.FormShow();
    EXPECT_FALSE(view.BitBtn52->isVisible());
}

// In the car agency the prints carry the three-per-row data as the working table holds it.
TEST_F(ListPrints, TheCarAgencyPrintsReadTheThreePerRowTableBack)
{
    const int type = session().SoftwareType;
    session().SoftwareType = 9;
    TForm3 f;
    show(f);
    report::Report *r = f.designReport(QStringLiteral("frx_chap1"));
    session().SoftwareType = type;
    ASSERT_TRUE(r);
    const report::Dataset *d = r->dataset(goodsprints::kFourLevelDataset);
    ASSERT_TRUE(d);
    QStringList printed;
    for (const QVector<QVariant> &row : d->rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        printed << cells.join(QLatin1Char('/'));
    }
    EXPECT_EQ(printed.join(QLatin1Char(' ')),
              value("SELECT string_agg(concat_ws('/', code1, name1, ekh1, code2, name2, ekh2, code3, name3, ekh3), ' ' ORDER BY rowno) "
                    "FROM tmp_tempkala").toString());
    EXPECT_EQ(printed.value(2), "7/عدس/k7/7/عدس/k7/7/عدس/k7");
}

// The Excel export writes the grid as shown and leaves the list on the goods item current before;
// with barcodes each item's first barcode comes along and its column goes again afterwards.
TEST_F(ListPrints, TheExcelExportsWithAndWithoutBarcodes)
{
    allow(1335, true);
    sql("INSERT INTO barcodketab (barcod, codkala) VALUES ('6260000000031', 3), ('6260000000032', 3)");
    TForm3 f;
    show(f);
    TForm3Form view(f);
    view.show();
    for (const bool barcodes : {false, true}) {
        SCOPED_TRACE(barcodes);
        f.findcode(3);
        emit f.changed();
        const QString path = QStringLiteral(KD_ARTIFACTS "/goods_list_%1.xlsx").arg(barcodes ? "barcodes" : "plain");
        QFile::remove(path);
        setModalHook([&](QDialog &d) {
            dynamic_cast<QFileDialog &>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        view.Popup_Excel->actions()[barcodes ? 1 : 0]->trigger();
        clearModalHook();
        const auto book = Excel::Workbook::open(path);
        ASSERT_TRUE(book);
        const QList<QStringList> rows = book->rows(0);
        ASSERT_EQ(rows.size(), 8);
        const QString sheet = [&] {
            QStringList all;
            for (const QStringList &r : rows)
                all << r.join(QLatin1Char('|'));
            return all.join(QLatin1Char('\n'));
        }();
        EXPECT_TRUE(sheet.contains("نمک"));
        EXPECT_EQ(sheet.contains("6260000000031"), barcodes);
        EXPECT_FALSE(sheet.contains("6260000000032"));
        EXPECT_EQ(f.field("code").toInt(), 3);
        EXPECT_EQ(f.kindExcel, 0);
        EXPECT_TRUE(view.DBGrid3->isColumnHidden(f.rows.column("barcod")));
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
