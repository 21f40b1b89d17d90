// Header helpers of the invoice: the description and via lists and their limits, a new
// description kept on "بله" and compared as text, the amount hints (the payable's exact amount
// rounded), the received total regrouped, the statement button's refusals and the quick quantity.
#include "InvoiceFixture.h"
#include "support/Builders.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"

#include <gtest/gtest.h>

using namespace kdtest;

class HeaderHelpers : public InvoiceTest {};

TEST_F(HeaderHelpers, ListsAndNewDescriptions)
{
    sql("DELETE FROM tabaghehbandi");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO tabaghehbandi (va, sharh) SELECT '\\', 'شرح ' || g FROM generate_series(1, 60) g");
    sql("INSERT INTO tabaghehbandi (va, sharh) SELECT '(', 'توسط ' || g FROM generate_series(1, 120) g");
    EXPECT_TRUE(add(ListEntry{.va = "\\", .sharh = "ab"}));
    Tfactor &f = invoice();
    EXPECT_EQ(f.sharhItems.size(), 50);
    EXPECT_EQ(f.tavasotItems.size(), 100);
    const struct {
        const char *text;
        QList<int> answers;   // empty: no question
        int rowsAfter;        // of kind '\' with that text
    } cases[] = {
        {"  ab ", {}, 1},        // known, trimmed
        {"a_", {1}, 1},          // "_" is no pattern: asked and kept
        {"%", {2}, 0},           // asked, "خير" keeps nothing
        {"   ", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MessageAnswers answers(c.answers);
        f.sharh = QString::fromUtf8(c.text);
        f.sharhExit();
        EXPECT_EQ(answers.seen().size(), c.answers.size());
        if (!c.answers.isEmpty())
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "));
        EXPECT_EQ(value("SELECT count(*) FROM tabaghehbandi WHERE va = '\\' AND sharh = ?", {f.sharh.trimmed()}).toInt(),
                  c.rowsAfter);
    }
}

TEST_F(HeaderHelpers, AmountHintsAndTheReceivedTotal)
{
    Tfactor &f = invoice();
    f.gabelpardakhtreal = *Money::parse(QStringLiteral("1234567.6"));
    const QString payable = TAmounts::farsi_ad(QStringLiteral("1234568"));
    for (const char *box : {"gabelpardakht", "garanti_edt", "ezafgaranti_edt"})
        EXPECT_EQ(f.amountHint(QString::fromLatin1(box)), payable) << box;
    f.mabkol = QStringLiteral("12,500");
    EXPECT_EQ(f.amountHint(QStringLiteral("tedad")), TAmounts::farsi_ad(QStringLiteral("12500")));
    f.takhfif = QStringLiteral("not a number");
    EXPECT_TRUE(f.amountHint(QStringLiteral("takhfif")).isEmpty());
    EXPECT_TRUE(f.amountHint(QStringLiteral("cod_n")).isEmpty());
    f.edit_date = QStringLiteral("1403/01/10");
    EXPECT_EQ(f.edit_dateHint(), TDates::datetofarsi(f.edit_date));
    f.test_save = true;
    f.g_d = QStringLiteral("1234567.5");
    f.g_dChange();
    EXPECT_EQ(f.g_d, "1,234,567.5");
    EXPECT_FALSE(f.test_save);
}

TEST_F(HeaderHelpers, StatementButtonRefusals)
{
    setFlag(1475);
    person(5, QStringLiteral("رضايي"));
    Tfactor &f = invoice();
    ASSERT_TRUE(f.shown("Gardesh_BTN"));
    {
        MessageAnswers answers({1});
        f.Gardesh_BTNClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخص را وارد کنيد")});
        EXPECT_EQ(f.focused, "cod_n");
    }
    f.cod_n = QStringLiteral("5");
    MessageAnswers answers({1});
    f.Gardesh_BTNClick();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين شخص كاركردي نداشته است ")});
}

TEST_F(HeaderHelpers, QuickQuantityOpensOnALineWithABarcode)
{
    Tfactor &f = invoice();
    {
        MessageAnswers answers({1});
        f.OpenQuickQuantity();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کالايي ثبت نشده است")});
    }
    line({.id = 1, .kalacode = 10, .meg = 2, .gey = Amount("100")});
    line({.id = 2, .kalacode = 20, .meg = 3, .gey = Amount("100")});
    // No current line: the last; without a barcode nothing opens.
    f.currentLine = 0;
    f.OpenQuickQuantity();
    EXPECT_EQ(f.currentLine, 2);
    EXPECT_FALSE(f.shown("ChangeValue_PNL"));
    sql("UPDATE tmp_factordtl SET barcode = '111' WHERE id = 2");
    f.OpenQuickQuantity();
    EXPECT_TRUE(f.shown("ChangeValue_PNL"));
    EXPECT_FALSE(f.enabled("Form_pnl"));
    EXPECT_EQ(f.Value_EDT, "3");
}
