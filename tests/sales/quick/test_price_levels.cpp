// The price levels viewer: the levels listed (prices of 0 left out unless asked), the buyer's level
// highlighted, Enter and Esc, a goods code that does not exist; its view offscreen by keys.
#include "../InvoiceFixture.h"
#include "sales/invoice/entry/Frm_show_prices_kala.h"
#include "support/WidgetInput.h"

#include <QSqlQueryModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

// Lists the price levels of one goods item and returns the level chosen, first on the viewer
// object alone and then through its dialog with real key presses. The caller sets the goods code
// and the buyer's level before FormShow, which fills both the rows and a temporary table. The
// chosen level comes back in the same field, level_choices, that carried the buyer's level in.
class PriceLevelsViewer : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Levels 2 and 4 are priced 0, so the usual list is 1, 3, 5 and a row number can be told
        // apart from a level number.
        goods({.code = 10, .name = QStringLiteral("شير"), .gey = "100",
               .more = {{"geycf", "0"}, {"gey3", "300"}, {"gey4", "0"}, {"gey5", "500"}, {"darsad3", 4.5}}});
    }
    static QList<int> levels(const TFrm_show_prices_kala &v)
    {
        QList<int> out;
        for (const auto &l : v.rows)
            out << l.id;
        return out;
    }
};

TEST_F(PriceLevelsViewer, ListsChoosesAndLeaves)
{
    MessageAnswers answers;
    TFrm_show_prices_kala v;
    v.Codekala = 10;
    v.level_choices = 3;
    ASSERT_TRUE(v.FormShow());
    EXPECT_EQ(levels(v), (QList<int>{1, 3, 5}));
    EXPECT_EQ(value("SELECT string_agg(id || ':' || round(price) || ':' || darsad, ' ' ORDER BY id) FROM tmp_tmppricekala").toString(),
              "1:100:0 3:300:4.5 5:500:0");
    // The argument is a row and not a level: row 1 of 1, 3, 5 is level 3.
    v.choose(1);
    EXPECT_EQ(v.level_choices, 3);
    v.show_zero_prices = true;
    ASSERT_TRUE(v.FormShow());
    EXPECT_EQ(levels(v), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmppricekala").toInt(), 5);
    v.escape();
    // Leaving with Esc overwrites the buyer's level with -1, so a caller can tell it from a
    // choice.
    EXPECT_EQ(v.level_choices, -1);
    // An unknown goods item: told with its code, nothing listed.
    answers.push(1);
    TFrm_show_prices_kala none;
    none.Codekala = 77;
    EXPECT_FALSE(none.FormShow());
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامی کالایی با کد 77 یافت نشد"}));
}

TEST_F(PriceLevelsViewer, TheViewHighlightsTheBuyersLevelAndTakesEnter)
{
    MessageAnswers answers;
    TFrm_show_prices_kala v;
    v.Codekala = 10;
    v.level_choices = 3;
    TFrm_show_prices_kalaForm view(v);
    view.show();
    activate(view);
    ASSERT_EQ(view.model->rowCount(), 3);
    // The buyer's level 3 stands in row 1, which is coloured and current from the start. One step
    // down from there reaches level 5, which Enter takes.
    EXPECT_EQ(view.model->data(view.model->index(1, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_FALSE(view.model->data(view.model->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(view.grid->currentIndex().row(), 1);
    view.grid->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(v.level_choices, 5);
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_price_levels.png")));
}
