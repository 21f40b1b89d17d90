// Column titles in the program's Persian face: a column can be made narrower than the face's
// widest glyph (Qt's own minimum), by the mouse's resize and by a restored layout, while a form's
// own minimum stays.
#include "core/ui/FormLayouts.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct TitledGrid : QWidget {
    explicit TitledGrid(int ownMinimum = -1)
    {
        setObjectName(QStringLiteral("titleprobe"));
        grid = new QTableWidget(3, 4, this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setHorizontalHeaderLabels({QStringLiteral("ر"), QStringLiteral("کد"), QStringLiteral("نام کالا"), QStringLiteral("مبلغ")});
        for (int r = 0; r < 3; ++r) {
            grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            grid->setItem(r, 1, new QTableWidgetItem(QString::number(100 + r)));
            grid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("چای سبز")));
            grid->setItem(r, 3, new QTableWidgetItem(QStringLiteral("1,250,000")));
        }
        if (ownMinimum > 0)
            grid->horizontalHeader()->setMinimumSectionSize(ownMinimum);
        (new QVBoxLayout(this))->addWidget(grid);
        resize(500, 200);
    }
    QTableWidget *grid = nullptr;
};

}

TEST(GridTitles, AColumnNarrowerThanTheWidestGlyphByHandAndByALayout)
{
    TitledGrid w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QHeaderView *h = w.grid->horizontalHeader();
    // The face's widest glyph with the title's margins: what Qt would hold every column to.
    ASSERT_GT(h->fontMetrics().maxWidth(), 60);
    EXPECT_LT(h->minimumSectionSize(), 40);
    h->resizeSection(0, 24);
    EXPECT_EQ(h->sectionSize(0), 24);
    // A short title sized to its contents is narrower than the old minimum, a long one keeps its text.
    w.grid->resizeColumnToContents(1);
    EXPECT_LT(h->sectionSize(1), 60);
    w.grid->resizeColumnToContents(2);
    EXPECT_GE(h->sectionSize(2), h->fontMetrics().horizontalAdvance(QStringLiteral("نام کالا")));

    // A layout stored with narrow columns restores them as stored.
    FormLayouts::Layout l = FormLayouts::current(&w, false);
    ASSERT_EQ(l.grids.size(), 1);
    for (FormLayouts::Column &c : l.grids[0].columns)
        if (c.order <= 2)
            c.width = 30;
    TitledGrid again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    FormLayouts::apply(&again, l, true);
    EXPECT_EQ(again.grid->horizontalHeader()->sectionSize(0), 30);
    EXPECT_EQ(again.grid->horizontalHeader()->sectionSize(1), 30);
    QApplication::processEvents();
    again.grab().save(QStringLiteral(KD_ARTIFACTS "/grid_narrow_titles.png"));
}

TEST(GridTitles, AFormsOwnMinimumStays)
{
    TitledGrid w(40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.grid->horizontalHeader()->minimumSectionSize(), 40);
    w.grid->horizontalHeader()->resizeSection(0, 24);
    EXPECT_EQ(w.grid->horizontalHeader()->sectionSize(0), 40);
}
