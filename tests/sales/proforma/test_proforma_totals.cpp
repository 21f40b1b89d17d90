// The pro-forma's money and its goods line editor driven with no window: the totals panel, the
// document discount spread over the taxable lines' per-line rows, the boxes' F9, the line
// editor's levels, sizes, units, share, levies, write-back, currency and refusals.
#include "ProformaFixture.h"
#include "core/db/Globals.h"
#include "core/ui/Lookups.h"

#include <functional>

using namespace kdtest;

// Checks how a document discount lowers the base of the per-line levies. The discount is shared
// out by line worth, so 1,000 over lines of 3,000 and 1,000 takes 750 and 250 off them, and 10 %
// of what remains gives 225 and 75. The net is then 4,000 - 1,000 + 300 = 3,300.
TEST_F(ProformaTest, TheDocumentDiscountIsSpreadOverTheTaxableLines)
{
    setSetting(676, "1");
    struct Case {
        const char *what;
        DefaultRow row;
        Amount discount;
        QString rows, lineLevies, net;
    };
    const Case cases[] = {
        // G - P = 4,000: the bases 3,000 and 1,000 become 2,250 and 750.
        {"10 % with a discount of 1,000", {.sale = true, .sharh = "ماليات", .percent = 10}, 1000, "1:225|2:75", "300", "3,300"},
        {"10 % without a discount", {.sale = true, .sharh = "ماليات", .percent = 10}, 0, "1:300|2:100", "400", "4,400"},
        // A fixed default adds its hundredth part to each taxable line.
        {"a fixed 5,000", {.sale = true, .sharh = "ثابت", .amount = 5000}, 1000, "1:50|2:50", "100", "3,100"},
    };
    for (const Case &c : cases) {
        // Clears the default of the case before; left in place, its levy would be added to this
        // case's rows and spoil the expected figures.
        sql("DELETE FROM kol WHERE va = 'ض'");
        defaults({c.row});
        Tpishfa &f = form();
        f.BitBtn6Click();
        f.cod_n = "10";
        f.ch_avarez_satri = true;
        // The box holds grouped text as a person would see it, "1,000" and not "1000", so the form
        // has to read the separators back.
        f.TakhfifCost_edt = Tpishfa::grouped(c.discount.value);
        // Two taxable lines and one that is not.
        work({{.kalacode = 7, .meg1 = 3, .gey = 1000}, {.kalacode = 7, .meg1 = 1, .gey = 1000}, {.kalacode = 8, .meg1 = 0, .gey = 500}});
        EXPECT_EQ(lineRows(), c.rows) << c.what;
        EXPECT_EQ(f.edt_avarez_satri, c.lineLevies) << c.what;
        EXPECT_EQ(f.Label7, c.net) << c.what;
        // The working line table carries its own levy sum beside the detail rows, and the two must
        // agree. The expected text is cut from the same case string: "1:225|2:75" is split at the
        // bar and then at the colon, giving "1:225,2:75,3:0", with 0 for the untaxed line.
        EXPECT_EQ(value("SELECT string_agg(id || ':' || avarez_ezafat_satri::numeric(19,0), ',' ORDER BY id) FROM tmp_pishlist"),
                  QStringLiteral("1:%1,2:%2,3:0").arg(c.rows.section('|', 0, 0).section(':', 1), c.rows.section('|', 1, 1).section(':', 1)))
            << c.what;
    }
}

// Separates two questions: whether the per-line box is shown, which follows setting 676 for a new
// sale pro-forma, and whether rows are made, which needs the box offered, ticked and a taxable
// line. Goods 7 are taxable here and goods 8 are not.
TEST_F(ProformaTest, ThePerLineBoxAndItsShowing)
{
    defaults({{.sale = true, .sharh = "ماليات", .percent = 10}});
    struct Case {
        const char *what;
        bool offered, ticked;
        int kalacode;
        QString rows, levies;
        bool shown;
    };
    const Case cases[] = {
        {"no taxable line, box ticked", true, true, 8, "", "0", true},
        {"taxable, box not ticked", true, false, 7, "", "0", true},
        {"taxable, ticked", true, true, 7, "1:100", "100", true},
        {"not offered: hidden, unticked, no rows", false, true, 7, "", "0", false},
    };
    for (const Case &c : cases) {
        setSetting(676, c.offered ? "1" : "0");
        Tpishfa &f = form();
        f.BitBtn6Click();
        f.cod_n = "10";
        // The last case ticks the box although it is not offered, so a tick left in the field must
        // not be enough to make rows.
        f.ch_avarez_satri = c.ticked;
        work({{.kalacode = c.kalacode, .meg1 = 1, .gey = 1000}});
        EXPECT_EQ(lineRows(), c.rows) << c.what;
        EXPECT_EQ(f.edt_avarez_satri, c.levies) << c.what;
        EXPECT_EQ(f.shown("edt_avarez_satri"), c.shown) << c.what;
        EXPECT_EQ(f.lineColumnShown("Avarez_Ezafat_satri"), c.shown) << c.what;
        EXPECT_EQ(f.caption("ch_avarez_satri"), "اضافات سطری");
    }
    // Unticking drops every row; ticking again makes the defaults anew.
    setSetting(676, "1");
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.ch_avarez_satri = true;
    // The first line gives no quantity; its levy of 100 on a price of 1,000 at 10 % rests on the
    // helper's default quantity of 1.
    work({{.kalacode = 7, .gey = 1000}, {.kalacode = 7, .meg1 = 2, .gey = 1000}});
    EXPECT_EQ(lineRows(), "1:100|2:200");
    // Setting the field alone stands for the changed tick; the click handler called next is what
    // drops or rebuilds the rows, so the two go in this order.
    f.ch_avarez_satri = false;
    f.ch_avarez_satriClick();
    EXPECT_EQ(lineRows(), "");
    EXPECT_EQ(f.Label7, "3,000");
    f.ch_avarez_satri = true;
    f.ch_avarez_satriClick();
    EXPECT_EQ(lineRows(), "1:100|2:200");
    EXPECT_EQ(f.Label7, "3,300");
    // Stored with rows, it opens with the box ticked and shown though nothing is offered.
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    // The setting goes off after the save and before the stored pro-forma is opened, so the box
    // can be shown again only because of the stored rows.
    setSetting(676, "0");
    Tpishfa &again = form();
    again.BitBtn7Click();
    EXPECT_TRUE(again.ch_avarez_satri);
    EXPECT_TRUE(again.shown("ch_avarez_satri"));
    EXPECT_EQ(again.edt_avarez_satri, "300");
    EXPECT_EQ(lineRows(), "1:100|2:200");
}

// The purchase side has its own settings, its own default (sale is false) and its own captions.
// The test does not tick the box itself: a new purchase pro-forma must start ticked. 4 x 1,000 at
// 9 % gives 360.
TEST_F(ProformaTest, PurchaseLevies)
{
    setSetting(674, "1");
    setSetting(675, "1");
    defaults({{.sale = false, .sharh = "عوارض", .percent = 9}});
    Tpishfa &f = form(1);
    f.BitBtn6Click();
    EXPECT_TRUE(f.ch_avarez_satri) << "674 and 675";
    f.cod_n = "10";
    work({{.kalacode = 7, .meg1 = 4, .gey = 1000}});
    EXPECT_EQ(lineRows(), "1:360");
    EXPECT_EQ(f.caption("ch_avarez_satri"), "عوارض سطری");
    EXPECT_EQ(f.caption("Avarez_Ezafat_satri"), "عوارض");
}

TEST_F(ProformaTest, TheTotalsAndTheirBoxes)
{
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    // 12,345 less no percent discount.
    work({{.kalacode = 8, .meg1 = 1, .gey = 12345}});
    EXPECT_EQ(f.Label1, "12,345");
    f.TakhfifCost_edt = "10";
    // F9 reads the focused box as a percent and replaces it with the amount, so the focus must be
    // set before the key. 10 % of 12,345 is 1,234.5, which leaves 11,110.5.
    f.focused = "TakhfifCost_edt";
    f.FormKeyDown(Qt::Key_F9);
    EXPECT_EQ(f.TakhfifCost_edt, "1,234.5");
    EXPECT_EQ(f.Label7, "11,110.5");
    // A levy of 10 % of G - P - D.
    f.edtavarez = "10";
    // The discount is already converted at this point, and the levy's base depends on it: 10 % of
    // 11,110.5 is 1,111.05, where the gross would have given 1,234.5.
    f.focused = "edtavarez";
    f.FormKeyDown(Qt::Key_F9);
    EXPECT_EQ(f.edtavarez, "1,111.05");
    // 0 or less does nothing.
    f.TakhfifCost_edt = "0";
    f.focused = "TakhfifCost_edt";
    f.FormKeyDown(Qt::Key_F9);
    EXPECT_EQ(f.TakhfifCost_edt, "0");
    // Typing: digits and one "."; grouped unless a fraction is being typed.
    const std::pair<const char *, const char *> typing[] = {
        {"1500.", "1500."}, {"15001", "15,001"}, {"1500.5", "1,500.5"}, {"12a3.4.5", "123.45"}, {"۱۲۳۴", "1,234"}};
    // Covers the filter and the grouping together: "12a3.4.5" loses the letter and the second
    // point and becomes 123.45, Persian digits come out as Latin ones, and "1500." stays ungrouped
    // because its fraction has just been started.
    for (const auto &[typed, shown] : typing)
        EXPECT_EQ(Tpishfa::regroup(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
    // Percent discounts and the gross are whole without setting 308.
    f.TakhfifCost_edt = "0";
    f.edtavarez = "0";
    // The old line has to go first, or its 12,345 would stay in the gross. The new line alone
    // gives 1,001 x 2.5 % = 25.025, kept as 25, and 1,001 - 25 = 976.
    sql("DELETE FROM tmp_pishlist");
    work({{.kalacode = 8, .meg1 = 1, .gey = 1001, .takh = 2.5}});   // 25.025 discount
    EXPECT_EQ(f.takhfif, "25");
    EXPECT_EQ(f.Label7, "976");
    EXPECT_FALSE(f.Label3.isEmpty());
}

// F2 stores the totals of what the working tables and boxes hold when it runs, whether they
// changed after the last computation (which then runs again) or not.
TEST_F(ProformaTest, TheSaveStoresTheTotalsOfWhatTheFormHoldsAtF2)
{
    setSetting(676, "1");
    defaults({{.sale = true, .sharh = "ماليات", .percent = 10}});
    // Each change runs after the totals were computed and just before the save; gross, discount
    // and rows are what must then be in the database.
    struct Case {
        const char *what;
        std::function<void(Tpishfa &)> change;
        const char *gross, *discount, *rows;
    };
    // The starting line is 3 x 1,000 with a levy of 300. Changes to the lines or the discount must
    // reach the stored figures: a price of 2,000 gives 6,000 and 600, and a discount of 1,000
    // leaves 2,000 and so 200. Changes to derived values, such as a row's cost or the gross box,
    // must be replaced by computed ones.
    const Case cases[] = {
        {"nothing", [](Tpishfa &) {}, "3000", "0", "1:300"},
        {"a line added", [&](Tpishfa &) {
             sql("INSERT INTO tmp_pishlist (kalacode, meg1, meg2, gey, takhfif_dar, tol, arz, anbarcode) VALUES (7, 1, 0, 1000, 0, 0, 0, 1)");
         }, "4000", "0", "1:300|2:100"},
        {"a price changed", [&](Tpishfa &) { sql("UPDATE tmp_pishlist SET gey = 2000"); }, "6000", "0", "1:600"},
        {"a line's row changed", [&](Tpishfa &) { sql("UPDATE tmp_tmpavarez_satri_pishf SET cost = 1"); }, "3000", "0", "1:300"},
        {"a change rolled back", [&](Tpishfa &) {
             // The update is undone before the save, so the price is 1,000 again and the stored
             // totals must be those of the unchanged line.
             sql("BEGIN");
             sql("UPDATE tmp_pishlist SET gey = 2000");
             sql("ROLLBACK");
         }, "3000", "0", "1:300"},
        {"the gross box overwritten", [](Tpishfa &f) { f.Label1 = "1"; }, "3000", "0", "1:300"},
        {"a discount typed", [](Tpishfa &f) { f.TakhfifCost_edt = "1,000"; }, "3000", "1000", "1:200"},
    };
    Tpishfa &f = form();
    // One form serves all the cases, so each round starts a new pro-forma and empties the working
    // lines before it adds its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.BitBtn6Click();
        f.cod_n = "10";
        f.cod_nExit();
        f.ch_avarez_satri = true;
        f.resetPISHlist();
        work({{.kalacode = 7, .meg1 = 3, .gey = 1000}});
        c.change(f);
        f.BitBtn2Click();
        ASSERT_TRUE(f.listShown);
        // After the save Label2 holds the number the pro-forma was given, which is the key of both
        // the header and its levy rows in the queries below.
        const int saved = f.Label2.toInt();
        EXPECT_EQ(value("SELECT mablp::numeric(19,0)::text || '|' || takhfif::numeric(19,0) FROM l_pishf WHERE codlp = ?", {saved}).toString(),
                  QStringLiteral("%1|%2").arg(c.gross, c.discount));
        EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || cost::numeric(19,0), '|' ORDER BY id_radif) FROM pishf_ezafatsatri "
                        "WHERE id_pishf = ?", {saved}).toString(),
                  QString::fromUtf8(c.rows));
    }
}

// Follows an income line through its panel. The panel changes the working levy rows while it is
// open, before anything is confirmed, so cancel has to put the earlier rows back and not merely
// close the panel.
TEST_F(ProformaTest, AnIncomeLineUnderADiscountShowsItsShareAndCancelRestoresItsRows)
{
    setSetting(676, "1");
    defaults({{.sale = true, .sharh = "ماليات", .percent = 10}});
    income(5, "نصب", 1000, 1);
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.cod_nExit();
    f.ch_avarez_satri = true;
    // An income line is stored under its code negated, so -5 is income 5. The goods line of 6,000
    // makes no row itself but counts in the 10,000 over which the discount is shared.
    work({{.kalacode = 8, .meg1 = 6, .gey = 1000}, {.kalacode = -5, .meg1 = 4, .gey = 1000, .comment = "نصب"}});
    f.TakhfifCost_edt = "1,000";
    // The box's exit handler runs the totals again, so the row checked next already has the
    // discount in it: 10 % of 4,000 - 400 is 360.
    f.TakhfifCost_edtExit();
    // The income line's base 4,000 less its share of 1,000 over 10,000: 400.
    EXPECT_EQ(lineRows(), "2:360");
    f.currentLine = 2;
    f.SpeedButton4Click();
    ASSERT_TRUE(f.shown("Panel21"));
    EXPECT_EQ(f.lbl_takhfif_avarez_satri_daramad, "تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 400");
    EXPECT_EQ(f.edt_ezafat_satri_daramad, "360");
    // A changed quantity changes the rows; cancel brings them back.
    f.Edit4 = "8";
    f.incomeAmountsExit();
    EXPECT_NE(lineRows(), "2:360");
    f.BitBtn8Click();
    EXPECT_EQ(lineRows(), "2:360");
    EXPECT_FALSE(f.shown("Panel21"));
}

// ---- The goods line editor --------------------------------------------------------------------------

TEST_F(ProformaTest, TheLineEditorByPriceLevelAndTheStoredPrice)
{
    setFlags({529, 618});
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "11";   // level 3
    f.cod_nExit();
    bool shownEditor = false;
    // SpeedButton1Click calls this in place of showing the editor's window, so the typing and the
    // confirmation happen inside that call. The flag proves that it ran; otherwise the checks in
    // it would be skipped without a failure. An ASSERT in here leaves the lambda, not the test.
    f.lineEditorShown = [&](Tlist_pishf &e) {
        shownEditor = true;
        EXPECT_TRUE(e.IsNew);
        EXPECT_EQ(e.meg, "1");
        e.cod_k = "7";
        ASSERT_TRUE(e.cod_kLeft());
        EXPECT_EQ(e.n_k, "پيچ");
        EXPECT_EQ(e.gey_Items, (QStringList{"1,000", "1,100", "1,200", "1,300", "1,400"}));
        // The index counts from 0, so level 3 is index 2 and picks 1,200 from the list.
        EXPECT_EQ(e.gey_ItemIndex, 2);
        EXPECT_EQ(e.gey_, "1,200");
        EXPECT_EQ(e.levelName, LevelName(3));
        EXPECT_EQ(e.takhfif, "5");
        e.meg = "2";
        e.BitBtn1Click();
        EXPECT_TRUE(e.accepted);
    };
    f.SpeedButton1Click();
    ASSERT_TRUE(shownEditor);
    ASSERT_EQ(f.List_qry().size(), 1);
    EXPECT_EQ(f.List_qry().first().gey, Money::fromWhole(1200));
    EXPECT_EQ(f.List_qry().first().TakhFif_Dar, 5);
    // 2 x 1,200 is 2,400, and the line's 5 % discount is 120.
    EXPECT_EQ(f.Label1, "2,400");
    EXPECT_EQ(f.takhfif, "120");
    EXPECT_FALSE(f.test_save);

    // An existing line keeps its stored price though the levels are filled again.
    sql("UPDATE tmp_pishlist SET gey = 1234");
    f.currentLine = 1;
    f.lineEditorShown = [&](Tlist_pishf &e) {
        EXPECT_FALSE(e.IsNew);
        EXPECT_EQ(e.gey_, "1,234");
        EXPECT_EQ(e.meg, "2");
        e.cod_kExit();
        EXPECT_EQ(e.gey_, "1,234");
        e.BitBtn2Click();
    };
    f.SpeedButton1Click();
    EXPECT_EQ(f.List_qry().first().gey, Money::fromWhole(1234));
}

// The quantity is worked out from the count box when that box is left. With trade 4 the size boxes
// are shown and 2 x 4 x 1.5 gives 12; otherwise 3 pieces of 12 units give 36.
TEST_F(ProformaTest, TheLineEditorsSizesUnitsAndQuantities)
{
    struct Case {
        const char *what;
        int trade;
        QString tol, arz, tedad;
        double joz;
        QString meg;
    };
    const Case cases[] = {
        {"glass: length x count x width", 4, "2", "1.5", "4", 0, "12"},
        {"two units: count x units per piece", 1, "", "", "3", 12, "36"},
    };
    for (const Case &c : cases) {
        session().SoftwareType = c.trade;
        sql("UPDATE kala SET joz = ? WHERE code = 7", {c.joz});
        Tpishfa &f = form();
        f.BitBtn6Click();
        f.cod_n = "10";
        f.lineEditorShown = [&](Tlist_pishf &e) {
            e.cod_k = "7";
            e.cod_kLeft();
            EXPECT_TRUE(e.shown("tedad")) << c.what;
            EXPECT_EQ(e.shown("Tul_EDT"), c.trade == 4) << c.what;
            e.Tul_EDT = c.tol;
            e.Arz_EDT = c.arz;
            e.tedad = c.tedad;
            e.tedadExit();
            EXPECT_EQ(e.meg, c.meg) << c.what;
            e.BitBtn2Click();
        };
        f.SpeedButton1Click();
        EXPECT_TRUE(f.List_qry().isEmpty()) << "cancelled";
    }
    // The session outlives the form, so the trade is put back for whatever runs next.
    session().SoftwareType = 0;
}

// The editor's share counts the line being typed as well as the stored ones: 4,000 of 10,000 takes
// 400 of the discount, leaving 3,600, and 9 % of that is 324.
TEST_F(ProformaTest, TheLineEditorsShareOfTheDiscountAndItsLevy)
{
    setSetting(676, "1");
    defaults({{.sale = true, .sharh = "عوارض", .percent = 9}});
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.ch_avarez_satri = true;
    f.TakhfifCost_edt = "1,000";
    work({{.kalacode = 8, .meg1 = 12, .gey = 500}});   // other lines worth 6,000
    f.lineEditorShown = [&](Tlist_pishf &e) {
        e.cod_k = "7";
        e.cod_kLeft();
        e.meg = "4";
        e.megExit();
        EXPECT_EQ(e.lineNet(), Money::fromWhole(3600));
        EXPECT_EQ(e.lbl_takhfifKolToRow, "تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 400");
        EXPECT_TRUE(e.shown("pnl_ezafat"));
        EXPECT_EQ(e.avarez, "324");
        e.BitBtn1Click();
    };
    f.SpeedButton1Click();
    EXPECT_EQ(lineRows(), "2:324");
    // Esc on a new line leaves none of its rows.
    f.currentLine = 0;
    f.lineEditorShown = [&](Tlist_pishf &e) {
        e.cod_k = "7";
        e.cod_kLeft();
        EXPECT_NE(lineRows(), "2:324");
        e.BitBtn2Click();
    };
    f.SpeedButton1Click();
    EXPECT_EQ(lineRows(), "2:324");
}

TEST_F(ProformaTest, TheLineEditorsRefusals)
{
    setFlags({618, 983, 1436});
    // No default warehouse: the one that holds the goods, none for goods in no warehouse.
    setSetting(33, "0");
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    // The fill steps set fields without calling their exit handlers, so the refusal has to come
    // from the confirmation itself.
    struct Case {
        const char *what;
        std::function<void(Tlist_pishf &)> fill;
        QStringList told;
    };
    // Goods 8 have no stock yet, so a quantity of 2 would leave -2, the figure in the last
    // message. A quantity of 1.5 is short as well, yet only the fraction is reported: confirmation
    // stops at its first refusal, and the stock is checked later than the unit.
    const Case cases[] = {
        {"an unknown goods item", [](Tlist_pishf &e) { e.cod_k = "99"; }, {"كالايي با اين كد وجود ندارد"}},
        {"no goods", [](Tlist_pishf &e) { e.cod_k = ""; }, {"نام كالا مشخص نشده است"}},
        {"a discount above 100", [](Tlist_pishf &e) { e.cod_k = "8"; e.takhfif = "150"; }, {"تخفيف نا معتبر است"}},
        {"a fraction of a whole unit", [](Tlist_pishf &e) { e.cod_k = "8"; e.meg = "1.5"; },
         {"کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"}},
        {"no quantity", [](Tlist_pishf &e) { e.cod_k = "8"; e.meg = "0"; }, {"مقدار كالا مشخص نشده است"}},
        {"no warehouse", [](Tlist_pishf &e) { e.cod_k = "8"; e.edtcodanbar = ""; }, {"انبار مشخص نشده است"}},
        {"short stock without flag 982", [](Tlist_pishf &e) { e.cod_k = "8"; e.meg = "2"; },
         {"موجودي     «مهره»   در   «انبار مرکزی»   «-2»   است "}},
    };
    for (const Case &c : cases) {
        f.currentLine = 0;
        f.lineEditorShown = [&](Tlist_pishf &e) {
            c.fill(e);
            MessageAnswers answers(QList<int>(c.told.size(), 1));
            e.BitBtn1Click();
            EXPECT_EQ(answers.texts(), shownAll(c.told)) << c.what;
            EXPECT_FALSE(e.accepted) << c.what;
            // A refused editor stays open with its line unconfirmed; cancelling it shows that the
            // refusal left nothing in the list.
            e.BitBtn2Click();
        };
        f.SpeedButton1Click();
        EXPECT_TRUE(f.List_qry().isEmpty()) << c.what;
    }
    // With stock, a line goes in; the same goods again is refused under flag 1436.
    stock(8, 1, 10);
    for (int attempt = 0; attempt < 2; ++attempt) {
        f.currentLine = 0;
        f.lineEditorShown = [&](Tlist_pishf &e) {
            e.cod_k = "8";
            // The first attempt expects no message and so has no answer ready; the second has one
            // for the duplicate refusal.
            MessageAnswers answers(attempt ? QList<int>{1} : QList<int>{});
            e.BitBtn1Click();
            if (attempt)
                EXPECT_EQ(answers.texts(), shownAll({"کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"}));
            if (!e.accepted)
                e.BitBtn2Click();
        };
        f.SpeedButton1Click();
    }
    EXPECT_EQ(f.List_qry().size(), 1);
}

TEST_F(ProformaTest, TheLineEditorWritesAChangedPriceBack)
{
    setFlags({143, 529});
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    // The refusal, 2, comes first on purpose. Had it changed the goods' price to 1,150, the second
    // round would find the typed price unchanged and the question expected there would not be
    // asked.
    for (int answer : {2, 1}) {
        f.currentLine = 0;
        f.lineEditorShown = [&](Tlist_pishf &e) {
            e.cod_k = "7";
            e.cod_kLeft();
            e.gey_Select(1);   // level 2: 1,100
            e.gey_ = "1,150";
            e.gey_Change();
            MessageAnswers answers({answer});
            e.BitBtn1Click();
            EXPECT_EQ(answers.texts(), shownAll({"قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"}));
        };
        f.SpeedButton1Click();
    }
    // The new price goes to the level that was selected, level 2 in geycf; level 1 in gey keeps
    // its 1,000.
    EXPECT_EQ(value("SELECT geycf::numeric(19,0)::text FROM kala WHERE code = 7").toString(), "1150");
    EXPECT_EQ(value("SELECT gey::numeric(19,0)::text FROM kala WHERE code = 7").toString(), "1000");
}

// The first line's currency becomes that of the whole pro-forma. A price of 2 at a rate of 50,000
// gives 100,000 in the local price box, and a later line in currency 2 is refused.
TEST_F(ProformaTest, OneCurrencyAProforma)
{
    sql("DELETE FROM definearz");
    sql("INSERT INTO definearz (id, namearz, gheymat) VALUES (1, 'دلار', '50000'), (2, 'يورو', '60000')");
    setSetting(308, "1");
    Tpishfa &f = form();
    f.BitBtn6Click();
    EXPECT_TRUE(f.arzy);
    f.cod_n = "10";
    f.lineEditorShown = [&](Tlist_pishf &e) {
        e.cod_k = "8";
        e.cod_kLeft();
        EXPECT_EQ(e.vahed_arz, 1);
        EXPECT_EQ(e.gey_arz, "50,000");
        e.gey_arzy = "2";
        e.currencyPriceExit();
        EXPECT_EQ(e.gey_, "100,000");
        e.BitBtn1Click();
        EXPECT_TRUE(e.accepted);
    };
    f.SpeedButton1Click();
    // Arzy and arzy differ by more than case: arzy tells whether currency is in use, Arzy holds
    // the id of the currency taken from the line.
    EXPECT_EQ(f.Arzy, 1);
    // A second currency is refused at confirmation.
    f.currentLine = 0;
    f.lineEditorShown = [&](Tlist_pishf &e) {
        e.cod_k = "7";
        e.cod_kLeft();
        MessageAnswers answers({1});
        e.vahed_arz = 2;
        e.vahed_arzChange();
        e.gey_arzy = "1";
        e.currencyPriceExit();
        e.BitBtn1Click();
        EXPECT_FALSE(e.accepted);
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("در یک پیش فاکتور فقط یک نوع ارز مجاز به انتخاب هستید"));
        e.BitBtn2Click();
    };
    f.SpeedButton1Click();
    EXPECT_EQ(f.List_qry().size(), 1);
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    // The header and the line both store the currency id and the amount in that currency, 2,
    // rather than the converted 100,000.
    EXPECT_EQ(value("SELECT codearz || '|' || arzy FROM l_pishf"), "1|2");
    EXPECT_EQ(value("SELECT codearz || '|' || arzy FROM pishf"), "1|2");
}
