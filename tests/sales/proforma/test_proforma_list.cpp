// The pro-forma list: status tabs by conversion or, in note mode, by what was dispatched and
// invoiced; the search, the range and its check as a table of cases; the buttons that follow the
// tab; and the list opened at a person's pro-forma.
// Pro-formas go in by hand: the list reads only these columns.
#include "ProformaFixture.h"
#include "core/db/FlagCodes.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class ProformaList : public ProformaTest {
protected:
    void SetUp() override
    {
        ProformaTest::SetUp();
        if (HasFatalFailure())
            return;
        setFlag(kFlag1430ProformasConvertToTransferStore, false);
        setFlag(kFlag1548ProformasConvertToReceiptStore, false);
        setFlags({346});
        sql("INSERT INTO l_pishf (codlp, codnlp, datelp, mablp, sharhlp, tavasot, va, factid) VALUES "
            "(1, 10, '1403/01/05', 1000, 'سيمان', 'علي', 0, 0), (2, 11, '1403/01/10', 5000, 'آهن', 'رضا', 0, 0), "
            "(3, 12, '1403/02/01', 9000, 'سيمان سفيد', 'علي', 0, 44), (4, 10, '1403/02/02', 700, 'خريد', '', 1, 0), "
            "(12, 99, '1403/03/01', 300, 'بی شخص', '', 0, 0)");
        // Lines of the note mode: 1 left to dispatch, 2 dispatched not invoiced, 3 dispatched and invoiced.
        sql("INSERT INTO pishf (codlp_, codekala, meg, havale_meg, factor_meg) VALUES (1, 7, 2, 0, 0), (2, 7, 2, 2, 0), "
            "(3, 7, 1, 1, 1)");
    }
    QString listed(Tpishfa &f)
    {
        QStringList n;
        for (const auto &r : f.rows)
            n << QString::number(r.Codlp);
        return n.join(QLatin1Char(','));
    }
};

}

TEST_F(ProformaList, StatusTabsSearchAndRange)
{
    Tpishfa &f = form(0);
    EXPECT_EQ(f.FactID_TabItems, (QStringList{"ثبت شده", "تبديل شده", "کليه"}));
    struct Case {
        const char *name;
        int tab;
        bool search;
        int field;
        const char *text;
        bool range;
        int rangeKind;
        const char *from, *to;
        const char *rows;
        bool wrongRange;
    } cases[] = {
        {"not converted", 0, false, 0, "", false, 0, "", "", "1,2,12", false},
        {"converted", 1, false, 0, "", false, 0, "", "", "3", false},
        {"all", 2, false, 0, "", false, 0, "", "", "1,2,3,12", false},
        {"by number", 2, true, 0, "12", false, 0, "", "", "12", false},
        {"a number never matches by part", 2, true, 0, "1", false, 0, "", "", "1", false},
        {"by person name", 2, true, 1, "رضايي", false, 0, "", "", "1", false},
        {"by description, quotes are text", 2, true, 2, "سيمان' OR '1'='1", false, 0, "", "", "", false},
        {"by description", 2, true, 2, "سيمان", false, 0, "", "", "1,3", false},
        {"by the via field", 2, true, 3, "علي", false, 0, "", "", "1,3", false},
        {"dates", 2, false, 0, "", true, 0, "1403/01/06", "1403/02/01", "2,3", false},
        {"amounts", 2, false, 0, "", true, 1, "1,000", "5,000", "1,2", false},
        {"numbers", 2, false, 0, "", true, 2, "2", "3", "2,3", false},
        {"a wrong range is left out", 2, false, 0, "", true, 2, "100", "50", "1,2,3,12", true},
        {"person group", 2, false, 0, "", true, 3, "1", "", "1,2,3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.FactID_Tab = c.tab;
        f.CheckBox2 = c.search;
        f.ComboBox1 = c.field;
        f.Edit1 = QString::fromUtf8(c.text);
        f.CheckBox1 = c.range;
        f.ComboBox2 = c.rangeKind;
        f.d1 = f.d2 = QStringLiteral("1403/01/01");
        f.g1 = f.g2 = f.numsanad = f.numsanad2 = QStringLiteral("0");
        f.ExEdit1.clear();
        const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
        switch (c.rangeKind) {
        case 0: f.d1 = from, f.d2 = to; break;
        case 1: f.g1 = from, f.g2 = to; break;
        case 2: f.numsanad = from, f.numsanad2 = to; break;
        case 3: f.ExEdit1 = from; break;
        }
        MessageAnswers answers(c.wrongRange ? QList<int>{1} : QList<int>{});
        f.SetListFilter();
        EXPECT_EQ(listed(f), QString::fromLatin1(c.rows));
        if (c.wrongRange) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي بازه ي محدوديت صحيح نميباشد")});
            EXPECT_EQ(f.focused, "numsanad2");
        }
        // Edit, delete and conversion only on the first tab.
        EXPECT_EQ(f.enabled(QStringLiteral("BitBtn7")), c.tab == 0);
        EXPECT_EQ(f.enabled(QStringLiteral("BitBtn10")), c.tab == 0);
        EXPECT_EQ(f.enabled(QStringLiteral("BitBtn3")), c.tab == 0);
    }
    // A pro-forma without its person is listed with an empty name.
    f.FactID_Tab = 2;
    f.CheckBox1 = false;
    f.Edit1.clear();
    f.SetListFilter();
    ASSERT_EQ(f.rows.last().Codlp, 12);
    EXPECT_TRUE(f.rows.last().name.isEmpty());
}

TEST_F(ProformaList, NoteModeTabsAndOpeningAtAPersonsProforma)
{
    setFlag(kFlag1430ProformasConvertToTransferStore, true);
    Tpishfa &f = form(0);
    EXPECT_EQ(f.FactID_TabItems, (QStringList{"ثبت شده", "ثبت حواله شده", "تبديل فاکتور شده", "کليه"}));
    EXPECT_TRUE(f.shown(QStringLiteral("btnConvertTohavale")));
    const char *expected[] = {"1", "2", "3", "1,2,3,12"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        f.FactID_Tab = tab;
        f.SetListFilter();
        EXPECT_EQ(listed(f), QString::fromLatin1(expected[tab]));
    }
    // In note mode pro-formas become invoices through their notes.
    f.FactID_Tab = 0;
    f.SetListFilter();
    EXPECT_FALSE(f.enabled(QStringLiteral("BitBtn3")));

    // "show_Pishf": the person's pro-formas under every status, positioned on the number.
    f.FactID_Tab = 0;
    f.GoPishFactFororshNumberForce(QStringLiteral("1"));
    EXPECT_EQ(f.FactID_Tab, 3);
    EXPECT_EQ(f.ComboBox1, 1);
    EXPECT_EQ(f.Edit1, QStringLiteral("آقای رضايي"));
    EXPECT_EQ(listed(f), "1");
    ASSERT_NE(f.currentRow(), nullptr);
    EXPECT_EQ(f.currentRow()->Codlp, 1);
    // Its lines under the list.
    const auto lines = f.DBGrid2();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].namekala.contains(QStringLiteral("پيچ")));
    EXPECT_EQ(lines[0].meg, 2);
    EXPECT_EQ(lines[0].havale_meg, 0);
    // A purchase pro-forma: its own kind.
    f.GoPishFactFororshNumberForce(QStringLiteral("4"));
    EXPECT_EQ(f.TabControl1, 1);
    EXPECT_EQ(f.currentRow()->Codlp, 4);
}
