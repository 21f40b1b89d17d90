// The goods list's picture panel: shown on F8 at its kept place, following the current row with
// automatic display, an unreachable picture host asked once, and the place kept in settings.
#include "GoodsFixture.h"
#include "goods/Form3.h"
#include "goods/TForm3Form.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Four goods cover the picture cases: two readable files, a path whose file SetUp does not write,
// and a path on a network host. Settings 5, 6 and 7 start as 40, 30 and 1, which the tests read
// back as top, left and automatic display.
class ListPictures : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        QDir().mkpath(folder);
        for (const auto &[name, colour] : {std::pair{"a.png", Qt::red}, std::pair{"b.png", Qt::blue}}) {
            QPixmap p(40, 40);
            p.fill(colour);
            ASSERT_TRUE(p.save(folder + "/" + name));
        }
        goods({.code = 3, .name = "چای سبز"});
        goods({.code = 7, .name = "آب معدنی"});
        goods({.code = 12, .name = "سیب قرمز"});
        goods({.code = 20, .name = "انار"});
        sql("UPDATE kala SET pic = ? WHERE code = 3", {folder + "/a.png"});
        sql("UPDATE kala SET pic = ? WHERE code = 7", {folder + "/b.png"});
        sql("UPDATE kala SET pic = ? WHERE code = 12", {folder + "/missing.png"});
        // After C++ unescaping the stored path is \\farhost\share\x.png, so the host part to be
        // asked about is farhost.
        sql("UPDATE kala SET pic = '\\\\farhost\\share\\x.png' WHERE code = 20");
        setting(5, "40");
        setting(6, "30");
        setting(7, "1");
    }
    void TearDown() override
    {
        // The hook is static and outlives the form, while the test's lambda captures a local
        // counter by reference. Left set, it could be called in a later test after that counter is
        // gone.
        TForm3::pictureHostAnswers = nullptr;
        GoodsTest::TearDown();
    }
    const QString folder = QStringLiteral(KD_ARTIFACTS "/goods-pictures");
};

}

TEST_F(ListPictures, ThePanelFollowsTheRowAndKeepsItsPlace)
{
    int asked = 0;
    // Must be set before the rows are scrolled. It answers for the host without touching the
    // network and counts the calls.
    TForm3::pictureHostAnswers = [&](const QString &host) {
        EXPECT_EQ(host, "farhost");
        ++asked;
        return false;
    };
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    ASSERT_EQ(f.sql1.rowCount(), 4);
    f.current = 0;
    f.BitBtn11Click();
    EXPECT_TRUE(f.picturePanelShown);
    EXPECT_EQ(std::pair(f.picturePanelTop, f.picturePanelLeft), std::pair(40, 30));
    EXPECT_TRUE(f.CheckBox1);
    EXPECT_EQ(f.shownPicture, folder + "/a.png");
    // Rows in code order: 3, 7, 12 (file missing), 20 (host not answering, asked once).
    const QString expected[] = {folder + "/b.png", QString(), QString(), QString()};
    // Row 3 comes twice in a row, so a second question to the host would raise the count to 2.
    const int rows[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        f.current = rows[i];
        f.sql1AfterScroll();
        EXPECT_EQ(f.shownPicture, expected[i]) << i;
    }
    EXPECT_EQ(asked, 1);
    // Without automatic display the panel keeps its picture.
    f.CheckBox1 = false;
    f.picturePanelTop = 70;
    // Row 1 has a readable b.png, so the picture staying empty shows that the scroll loaded
    // nothing.
    f.current = 1;
    f.sql1AfterScroll();
    EXPECT_EQ(f.shownPicture, QString());
    // Stores the panel's present state: top moved from 40 to 70, left still 30, automatic display
    // off, giving 70,30,0.
    f.BitBtn12Click();
    EXPECT_EQ(value("SELECT string_agg(name, ',' ORDER BY code) FROM setting WHERE code IN (5, 6, 7)").toString(), "70,30,0");
    f.BitBtn10Click();
    EXPECT_FALSE(f.picturePanelShown);
}

TEST_F(ListPictures, NoRowNoPanel)
{
    sql("DELETE FROM kala");
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    // The answer is queued before the click, because the click itself raises the message.
    MessageAnswers answers({1});
    f.BitBtn11Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("كالايي ثبت نشده است")});
    EXPECT_FALSE(f.picturePanelShown);
}

TEST_F(ListPictures, F8ShowsThePanelOverTheListAndEscHidesIt)
{
    TForm3 c;
    c.GoodsPickMode = 1;
    TForm3Form list(c);
    list.resize(900, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.DBGrid3->setFocus();
    list.DBGrid3->setCurrentIndex(c.sql1.index(0, 0));
    QTest::keyClick(&list, Qt::Key_F8);
    ASSERT_TRUE(list.Panel5->isVisible());
    // QPoint takes x first, so setting 6 (left, 30) comes before setting 5 (top, 40).
    EXPECT_EQ(list.Panel5->pos(), QPoint(30, 40));
    EXPECT_TRUE(list.CheckBox1->isChecked());
    EXPECT_FALSE(list.Image1->pixmap().isNull());
    // Row 2 is code 12, whose file is missing, so the image is cleared; going on to row 1 must
    // bring a picture back.
    list.DBGrid3->setCurrentIndex(c.sql1.index(2, 0));
    EXPECT_TRUE(list.Image1->pixmap().isNull());
    list.DBGrid3->setCurrentIndex(c.sql1.index(1, 0));
    EXPECT_FALSE(list.Image1->pixmap().isNull());
    list.grab().save(QStringLiteral(KD_ARTIFACTS "/goods-list-picture.png"));
    // Escape closes the panel alone; the list window has to stay open.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(list.Panel5->isVisible());
    EXPECT_TRUE(list.isVisible());
}
