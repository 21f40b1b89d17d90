// The pro-forma's lines driven with no window: the rule on stored lines, a line's deletion with
// the renumbering of the later lines and of their additions, goods by barcode, and the income and
// expense panels with their refusals.
#include "ProformaFixture.h"
#include "core/db/Globals.h"

using namespace kdtest;

TEST_F(ProformaTest, StoredLinesUnderFlag1553)
{
    income(5, "نصب", 300);
    Tpishfa &f = form();
    // In a sale a negative kalacode is an income: -5 points at income 5 made above, while 7 is a
    // goods code.
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}, {.kalacode = -5, .gey = 300, .comment = "نصب"}}), 1);
    // Restricted: the stored lines stay; a line added since the open may change and go.
    setFlag(1553, false);
    f.BitBtn7Click();
    f.currentLine = 1;
    {
        // The inner braces end this recorder before the next one is made, so each comparison of
        // texts covers its own click only.
        MessageAnswers answers({1});
        f.SpeedButton3Click();
        EXPECT_EQ(answers.texts(), shownAll({"شما مجاز به حذف/ویرایش سطر نیستید."}));
    }
    f.currentLine = 2;
    // A locked income line still opens its panel with its price of 300. Only the panel's save
    // button is off.
    f.SpeedButton4Click();
    EXPECT_TRUE(f.shown("Panel21"));
    EXPECT_FALSE(f.enabled("BitBtn4")) << "its save waits";
    EXPECT_EQ(f.Edit3, "300");
    f.BitBtn8Click();
    work({{.kalacode = 8, .gey = 500}});
    f.currentLine = 3;
    EXPECT_TRUE(f.CanUserDeleteOrUpdateRow(false));
    {
        // Here the message is a question, and the answer 1 accepts it: the three lines become two.
        MessageAnswers answers({1});
        f.SpeedButton3Click();
        EXPECT_EQ(answers.texts(), shownAll({"از حذف كردن سطر جاري مطمئن هستيد ؟"}));
    }
    EXPECT_EQ(f.List_qry().size(), 2);
    // Unrestricted: every line.
    setFlag(1553, true);
    f.currentLine = 1;
    EXPECT_TRUE(f.CanUserDeleteOrUpdateRow(true));
    // A new pro-forma's lines are never stored ones.
    setFlag(1553, false);
    {
        MessageAnswers answers({7});   // not saved
        f.BitBtn5Click();
    }
    f.BitBtn6Click();
    f.cod_n = "10";
    // This line also has number 1, like the stored line refused above, yet it is free. The lock
    // follows whether the line was stored, not its number.
    work({{.kalacode = 7, .gey = 1000}});
    f.currentLine = 1;
    EXPECT_TRUE(f.CanUserDeleteOrUpdateRow(true));
}

TEST_F(ProformaTest, DeletingLine2Of4RenumbersTheLinesAndTheirAdditions)
{
    setSetting(676, "1");
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.cod_nExit();
    // The quantities 1 to 4 serve as marks: all four lines have the same goods and price, so only
    // Meg1 tells which original line sits under which number after the deletion.
    work({{.kalacode = 7, .meg1 = 1, .gey = 1000}, {.kalacode = 7, .meg1 = 2, .gey = 1000},
          {.kalacode = 7, .meg1 = 3, .gey = 1000}, {.kalacode = 7, .meg1 = 4, .gey = 1000}});
    // The additions get costs 11, 22, 33 and 44, so a cost also names the line it was made for,
    // whatever number it carries later.
    for (int line = 1; line <= 4; ++line)
        sql(QStringLiteral("INSERT INTO ") + ProformaStore::kLineAdditions
                + " (id_radif, comment, cost, percent, type) VALUES (?, 'ثابت', ?, 0, 'سایر')",
            {line, line * 11});
    f.currentLine = 2;
    {
        MessageAnswers answers({1});
        f.SpeedButton3Click();
    }
    QStringList lines;
    for (const Tpishfa::Line &l : f.List_qry())
        lines << QString::number(l.ID) + ":" + QString::number(l.Meg1);
    EXPECT_EQ(lines, (QStringList{"1:1", "2:3", "3:4"}));
    EXPECT_EQ(lineRows(), "1:11|2:33|3:44");
    EXPECT_EQ(f.currentLine, 2) << "the row position kept";
    EXPECT_FALSE(f.test_save);
    // 1,000 × (1 + 3 + 4) = 8,000. The additions, 88 in all, are not part of this total.
    EXPECT_EQ(f.Label1, "8,000");
    // The next line takes number 4.
    work({{.kalacode = 8, .gey = 500}});
    // Numbering goes on from the three lines left, so the new line is 4 and not 5.
    EXPECT_EQ(f.List_qry().last().ID, 4);
    // "No line": the empty row after the last.
    f.currentLine = 0;
    MessageAnswers answers({1});
    f.SpeedButton3Click();
    EXPECT_EQ(answers.texts(), shownAll({"کاربر گرامي! سطري جهت حذف وجود ندارد"}));
    EXPECT_EQ(answers.seen()[0].kind, 0);
}

TEST_F(ProformaTest, GoodsByBarcode)
{
    Tpishfa &f = form();
    f.BitBtn6Click();
    // No person yet.
    f.Barcode = "6260001";
    {
        MessageAnswers answers({1});
        f.AddBarcodeLine();
        EXPECT_EQ(answers.texts(), shownAll({"کاربر گرامي کد شخص را مشخص نماييد"}));
    }
    f.cod_n = "11";   // level 3
    f.cod_nExit();
    // The price and percent of level 3 are set to values of their own, so the 520 and the 2
    // expected on the line below show that the person's level chose them.
    sql("UPDATE kala SET gey3 = 520, darsad3 = 2 WHERE code = 8");
    // Three scans of one barcode must gather on a single line with quantity 3. The box is emptied
    // by each scan, so it is filled again every time round.
    for (int scan = 0; scan < 3; ++scan) {
        f.Barcode = "6260001";
        f.AddBarcodeLine();
        EXPECT_EQ(f.Barcode, "");
    }
    ASSERT_EQ(f.List_qry().size(), 1);
    const Tpishfa::Line line = f.List_qry().first();
    EXPECT_EQ(line.ID, 1);
    EXPECT_EQ(line.Meg1, 3);
    EXPECT_EQ(line.gey, Money::fromWhole(520));
    EXPECT_EQ(line.TakhFif_Dar, 2);
    EXPECT_EQ(line.Comment, "ثبت با بارکد");
    EXPECT_EQ(line.anbarcode, 1);
    // A barcode no goods item has.
    f.Barcode = "999";
    {
        MessageAnswers answers({1});
        f.AddBarcodeLine();
        EXPECT_EQ(answers.texts(), shownAll({"!!! كالاي با اين باركد ثبت نشده است"}));
        EXPECT_EQ(f.Barcode, "");
    }
    // Part of a barcode finds it with setting 515.
    setSetting(515, "1");
    Tpishfa &g = form();
    g.BitBtn6Click();
    g.cod_n = "10";
    // "6000" is the third to sixth digit of 6260001, so neither a match at the start nor one at
    // the end would find goods 8.
    g.Barcode = "6000";
    g.AddBarcodeLine();
    ASSERT_EQ(g.List_qry().size(), 1);
    EXPECT_EQ(g.List_qry().first().KalaCode, 8);
}

TEST_F(ProformaTest, ABarcodeOnShortStockIsToldAndTakenOnlyWithFlag982)
{
    setFlag(983, true);
    // The message is the same in both cases; flag 982 decides only whether the line is then taken.
    struct Case {
        bool mayGoBelow;
        int linesAfter;
    };
    for (const Case &c : {Case{false, 0}, Case{true, 1}}) {
        setFlag(982, c.mayGoBelow);
        Tpishfa &f = form();
        f.BitBtn6Click();
        f.cod_n = "10";
        f.Barcode = "6260001";
        MessageAnswers answers({1});
        f.AddBarcodeLine();
        // One piece scanned against a stock of none gives 0 - 1 = -1, the figure shown in the
        // text.
        EXPECT_EQ(answers.texts(), shownAll({"موجودي     «8»   در   « انبار1»   «-1»   می شود "}));
        EXPECT_EQ(answers.seen()[0].kind, 2);
        EXPECT_EQ(f.List_qry().size(), c.linesAfter);
    }
    // With stock there is nothing to tell; a purchase pro-forma never checks.
    stock(8, 1, 5);
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.Barcode = "6260001";
    // No answers are prepared because no message is expected here.
    MessageAnswers answers;
    f.AddBarcodeLine();
    EXPECT_EQ(f.List_qry().size(), 1);
}

TEST_F(ProformaTest, TheIncomePanel)
{
    income(5, "نصب", 300);
    income(6, "حمل", 700);
    Tpishfa &f = form();
    f.BitBtn6Click();
    // Without a person nothing opens.
    {
        MessageAnswers answers({1});
        f.SpeedButton4Click();
        EXPECT_EQ(answers.texts(), shownAll({"نام شخص مشخص نشده است"}));
        EXPECT_FALSE(f.shown("Panel21"));
    }
    f.cod_n = "10";
    f.cod_nExit();
    f.SpeedButton4Click();
    ASSERT_TRUE(f.shown("Panel21"));
    EXPECT_FALSE(f.enabled("Panel1")) << "the entry view waits";
    // The save's checks, in order, each on its box.
    struct Step {
        QString code, description, quantity, price;
        QString message, focus;
    };
    // Each row passes the checks before its own and fails at the next one. The third row has its
    // quantity empty too, yet the description is reported, which fixes the order of the two.
    const Step steps[] = {
        {"", "", "", "", "كد درآمد  مشخص نشده است", "cod_h"},
        {"9", "", "", "", "درآمدي با اين وجود ندارد", "cod_h"},
        {"5", "", "", "300", "شرح درآمد ثبت نشده است", "Edit2"},
        {"5", "نصب", "0", "300", "مقدار درآمد ثبت نشده است", "Edit4"},
        {"5", "نصب", "2", "0", "قيمت درآمد ثبت نشده است", "Edit3"},
    };
    for (const Step &s : steps) {
        // The boxes are set without calling cod_hExit, so the save itself must find that code 9
        // does not exist.
        f.cod_h = s.code;
        f.Edit2 = s.description;
        f.Edit4 = s.quantity;
        f.Edit3 = s.price;
        MessageAnswers answers({1});
        f.BitBtn4Click();
        EXPECT_EQ(answers.texts(), shownAll({s.message})) << s.message.toStdString();
        EXPECT_EQ(f.focused, s.focus) << s.message.toStdString();
    }
    EXPECT_TRUE(f.List_qry().isEmpty()) << "nothing written before every check passed";
    // The code brings its default price; a changed price is written.
    f.cod_h = "5";
    f.cod_hExit();
    EXPECT_EQ(f.h_dar, "نصب");
    EXPECT_EQ(f.Edit3, "300");
    f.Edit3 = "350";
    // The blanks around the description are there to be trimmed. The stored name is then built as
    // the code, a colon, the income's name and the description.
    f.Edit2 = " نصب درب ";
    f.Edit4 = "2";
    f.BitBtn4Click();
    EXPECT_FALSE(f.shown("Panel21"));
    ASSERT_EQ(f.List_qry().size(), 1);
    const Tpishfa::Line saved = f.List_qry().first();
    EXPECT_EQ(saved.KalaCode, -5);
    EXPECT_EQ(saved.Comment, "نصب درب");
    EXPECT_EQ(saved.KalaName, "5:نصب نصب درب");
    // 350 × 2 = 700; the default price of 300 would have given 600.
    EXPECT_EQ(f.Label1, "700");

    // Opened again it keeps its price; another code brings that code's price; leaving the same
    // code again keeps what was typed.
    f.currentLine = 1;
    f.SpeedButton4Click();
    EXPECT_EQ(f.Edit3, "350");
    f.cod_h = "6";
    // The code differs from the line's, so the default of income 6 replaces 350. On the second
    // exit the code is unchanged, and the typed 750 survives.
    f.cod_hExit();
    EXPECT_EQ(f.Edit3, "700");
    f.Edit3 = "750";
    f.cod_hExit();
    EXPECT_EQ(f.Edit3, "750");
    f.BitBtn4Click();
    EXPECT_EQ(f.List_qry().first().KalaCode, -6);
    EXPECT_EQ(f.List_qry().first().gey, Money::fromWhole(750));

    // Flag 1436: one line per income code.
    for (bool once : {true, false}) {
        setFlag(1436, once);
        f.currentLine = 0;
        f.SpeedButton4Click();
        f.cod_h = "6";
        f.cod_hExit();
        f.Edit2 = "حمل";
        f.Edit4 = "1";
        MessageAnswers answers(once ? QList<int>{1} : QList<int>{});
        f.BitBtn4Click();
        if (once) {
            EXPECT_EQ(answers.texts(), shownAll({"کاربر گرامي امکان ثبت درآمد تکراري وجود ندارد"}));
            // A refusal leaves the panel open, so it is closed here before the next round opens it
            // again.
            f.BitBtn8Click();
        }
    }
    EXPECT_EQ(f.List_qry().size(), 2);
}

TEST_F(ProformaTest, TheExpensePanelNeedsItsQuantityAndItsPrice)
{
    expense(20, "کرايه");
    // With kind 1 the button that opens Panel21 in a sale opens Panel25, and the line gets the
    // negative of an expense code.
    Tpishfa &f = form(1);
    EXPECT_EQ(f.SpeedButton4Tag, 1) << "set by new";
    f.BitBtn6Click();
    EXPECT_EQ(f.SpeedButton4Tag, 2);
    EXPECT_EQ(f.SpeedButton4Caption, "هزينه");
    f.cod_n = "10";
    f.cod_nExit();
    f.SpeedButton4Click();
    ASSERT_TRUE(f.shown("Panel25"));
    // A code that does not exist clears the code and the shown name.
    f.Edit7 = "21";
    f.Label11 = "قبلي";
    {
        MessageAnswers answers({1});
        f.Edit7Exit();
        EXPECT_EQ(answers.texts(), shownAll({"هزينه اي با اين كد وجود ندارد"}));
    }
    EXPECT_EQ(f.Edit7, "");
    EXPECT_EQ(f.Label11, "");
    struct Step {
        QString code, description, quantity, price;
        QString message, focus;
    };
    const Step steps[] = {
        {"", "", "", "", "كد هزينه مشخص نشده است", "Edit7"},
        {"20", "", "1", "100", "شرح هزينه ثبت نشده است", "Edit5"},
        {"20", "کرايه", "0", "100", "مقدار هزينه ثبت نشده است", "Edit8"},
        {"20", "کرايه", "2", "", "قيمت هزينه ثبت نشده است", "Edit6"},
    };
    // Refusals leave the boxes as they are. After the last step code 20, its description and
    // quantity 2 are still there, so only the price has to be filled in below.
    for (const Step &s : steps) {
        f.Edit7 = s.code;
        f.Edit5 = s.description;
        f.Edit8 = s.quantity;
        f.Edit6 = s.price;
        MessageAnswers answers({1});
        f.BitBtn13Click();
        EXPECT_EQ(answers.texts(), shownAll({s.message})) << s.message.toStdString();
        EXPECT_EQ(f.focused, s.focus);
    }
    // The price is typed with its thousands separator and must still be read as 1200: 2 × 1,200 =
    // 2,400.
    f.Edit6 = "1,200";
    f.BitBtn13Click();
    ASSERT_EQ(f.List_qry().size(), 1);
    EXPECT_EQ(f.List_qry().first().KalaCode, -20);
    EXPECT_EQ(f.Label1, "2,400");
    // An existing expense line changed through its panel.
    f.currentLine = 1;
    f.SpeedButton4Click();
    EXPECT_EQ(f.Edit7, "20");
    EXPECT_EQ(f.Label11, "کرايه");
    EXPECT_EQ(f.Edit8, "2");
    // Saving changes the line in place: the list stays at one line and the total becomes 3 × 1,200
    // = 3,600.
    f.Edit8 = "3";
    f.BitBtn13Click();
    ASSERT_EQ(f.List_qry().size(), 1);
    EXPECT_EQ(f.List_qry().first().Meg1, 3);
    EXPECT_EQ(f.Label1, "3,600");
    // A second line of the same expense: refused under flag 1436, taken without it.
    for (const bool once : {true, false}) {
        // The refusing round must come first, while the list has one line. The description differs
        // from the first line's, so it is the code alone that makes a duplicate.
        setFlag(1436, once);
        f.currentLine = 0;
        f.SpeedButton4Click();
        f.Edit7 = "20";
        f.Edit7Exit();
        f.Edit5 = "کرايه برگشت";
        f.Edit8 = "1";
        f.Edit6 = "500";
        MessageAnswers answers(once ? QList<int>{1} : QList<int>{});
        f.BitBtn13Click();
        EXPECT_EQ(answers.texts(), once ? shownAll({"کاربر گرامي امکان ثبت هزینه تکراري وجود ندارد"}) : QStringList());
        EXPECT_EQ(f.List_qry().size(), once ? 1 : 2);
        if (once) {
            EXPECT_EQ(f.focused, "Edit7");
            f.BitBtn11Click();
        }
    }
}

TEST_F(ProformaTest, AFirstIncomeLineAfterAStoredProformaIsLine1WithItsAdditions)
{
    setSetting(676, "1");
    setSetting(677, "1");
    defaults({{.sale = true, .sharh = "عوارض", .percent = 10}});
    income(5, "نصب", 300, 1);
    Tpishfa &f = form();
    // Five stored lines are opened and left before the new pro-forma, so a line number carried
    // over from them would show as something other than 1.
    ASSERT_GT(saveNew(10, {{.kalacode = 8, .gey = 500}, {.kalacode = 8, .gey = 500}, {.kalacode = 8, .gey = 500},
                           {.kalacode = 8, .gey = 500}, {.kalacode = 8, .gey = 500}}),
              0);
    f.BitBtn7Click();
    EXPECT_EQ(f.List_qry().size(), 5);
    f.BitBtn5Click();
    f.BitBtn6Click();
    EXPECT_TRUE(f.ch_avarez_satri);
    f.cod_n = "10";
    f.cod_nExit();
    f.SpeedButton4Click();
    f.cod_h = "5";
    f.cod_hExit();
    EXPECT_TRUE(f.shown("pnl_ezafat_satri_daramad")) << "a taxable income with the box ticked";
    f.Edit2 = "نصب";
    f.Edit4 = "2";
    f.incomeAmountsExit();
    // 300 × 2 = 600, and 10 percent of it is 60.
    EXPECT_EQ(f.edt_ezafat_satri_daramad, "60");
    f.BitBtn4Click();
    ASSERT_EQ(f.List_qry().size(), 1);
    EXPECT_EQ(f.List_qry().first().ID, 1);
    EXPECT_EQ(lineRows(), "1:60");
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    // The addition is read back from the stored table after the save, still under line number 1
    // and with the same cost.
    EXPECT_EQ(value("SELECT id_radif || ':' || cost::numeric(19,0) FROM pishf_ezafatsatri"), "1:60");
}
