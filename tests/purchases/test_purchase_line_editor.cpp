// The purchase goods-line editor unseen: units and quantities by trade, the price kinds, the
// discount share, the term price, the confirm's checks and the row it writes.
#include "PurchaseFixture.h"
#include "core/db/Globals.h"
#include "purchases/lines/LineMath.h"
#include "purchases/lines/list_kalak.h"

#include <gtest/gtest.h>

using namespace kdtest;

// The tests type into the editor's text fields, call the exit handler a user would trigger by
// leaving the field, and read back the recalculated fields. Entering goods through cod_k and
// cod_kExit comes first, since that brings in the price and pack sizes the other handlers work
// with. taeedClick then runs the checks and writes one row to tmp_khariddtl, or shows a message
// and keeps the editor open. Settings, flags and the trade are set before the editor is made.
class PurchaseLineEditor : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // Unit 1 whole numbers, unit 2 decimals.
        goods({.code = 7, .name = QStringLiteral("پيچ"), .geyk = 5000, .geyck = 4800, .more = {{"joz", 12}, {"v2", 1}}});
        // The invoice whose working table the editor writes.
        invoice();
    }
    void TearDown() override
    {
        // The editor goes before the base class takes down what it works on. The trade is
        // session-wide, so it is put back to 0 or a later test would inherit the last one used.
        editor_.reset();
        session().SoftwareType = 0;
        PurchaseTest::TearDown();
    }
    // A new editor over the line `id` (0: a new line), shown as the invoice opens it.
    Tlist_kalak &editor(int id = 0, const PurchaseLineInvoice &i = {})
    {
        // The previous editor is destroyed by this assignment, so a reference returned by an
        // earlier call must not be used afterwards.
        editor_ = std::make_unique<Tlist_kalak>();
        // The invoice and the row ID must be in place before FormShow, which loads the line being
        // edited from them.
        editor_->invoice = i;
        editor_->rowId = id;
        editor_->FormShow();
        return *editor_;
    }
    // What the invoice hands over: its number and totals.
    static PurchaseLineInvoice totals(Money finalDiscount, Money gross, const QString &number = {})
    {
        // The gross is that of the other lines, without the one being edited.
        PurchaseLineInvoice i;
        i.numfactor = number;
        i.finalDiscount = finalDiscount;
        i.gross = gross;
        return i;
    }
    std::unique_ptr<Tlist_kalak> editor_;
};

TEST_F(PurchaseLineEditor, UnitsByTrade)
{
    struct Case {
        const char *name;
        // The trade goes to SoftwareType and strcd to setting 578; together with the goods' own
        // columns they choose the unit rule.
        int trade;
        const char *strcd;
        More goods;
        std::function<void(Tlist_kalak &)> type;
        // A null pointer means the field is not compared in that case; meg is always given.
        const char *meg, *meg2, *gey2, *gey, *full;
    };
    // Packs are rounded half to even and the remainder may be negative: 30 / 12 = 2.5 gives 2
    // packs and 6 over, 18 / 12 = 1.5 gives 2 packs and -6. With a third unit, 2 x 6 x 10 = 120,
    // and 90 is 9 packs or 1.5 of the larger unit. A package price of 48,000 over 24 is 2,000
    // each. Stone is 2.5 x 1.2 x 4 = 12. Concrete is full less empty, 12,500 - 4,000, or the full
    // weight worked back as 4,000 + 9,000. A line total of 1,000,000 over 3 gives a whole 333,333.
    const Case cases[] = {
        {"two units, 30 of 12", 1, "0", {{"joz", 12}}, [](Tlist_kalak &e) { e.meg = "30"; e.megExit(); }, "30", "2", "6", nullptr, nullptr},
        {"two units, 18 of 12", 1, "0", {{"joz", 12}}, [](Tlist_kalak &e) { e.meg = "18"; e.megExit(); }, "18", "2", "-6", nullptr, nullptr},
        {"two units, 2 and 5", 1, "0", {{"joz", 12}},
         [](Tlist_kalak &e) { e.Meg2_edt = "2"; e.Gey2_edt = "5"; e.Gey2_edtExit(); }, "29", "2", "5", nullptr, nullptr},
        {"third unit, 2 of 6 of 10", 1, "1", {{"joz", 10}, {"asswsunit", 6}},
         [](Tlist_kalak &e) { e.Meg2_edt = "2"; e.Meg2_edtExit(); }, "120", "2", "12", nullptr, nullptr},
        {"third unit, 90", 1, "1", {{"joz", 10}, {"asswsunit", 6}}, [](Tlist_kalak &e) { e.meg = "90"; e.megExit(); }, "90", "1.5", "9",
         nullptr, nullptr},
        {"packages, price", 2, "0", {{"joz", 24}},
         [](Tlist_kalak &e) { e.Gey2_edt = "48,000"; e.meg = "48"; e.megExit(); }, "48", "2", "48,000", "2,000", nullptr},
        {"packages, 1.5", 2, "0", {{"joz", 24}}, [](Tlist_kalak &e) { e.Meg2_edt = "1.5"; e.Meg2_edtExit(); }, "36", "1.5", nullptr,
         nullptr, nullptr},
        {"stone", 3, "0", {{"v1", 1}},
         [](Tlist_kalak &e) { e.Height_edt = "2.5"; e.Width_edt = "1.2"; e.Gey2_edt = "4"; e.Height_edtExit(); }, "12", nullptr, "4",
         nullptr, nullptr},
        {"concrete, weights", 7, "0", {}, [](Tlist_kalak &e) { e.full_W = "12,500"; e.empty_W = "4,000"; e.empty_WExit(); }, "8500",
         nullptr, nullptr, nullptr, "12,500"},
        {"concrete, quantity", 7, "0", {}, [](Tlist_kalak &e) { e.empty_W = "4000"; e.meg = "9000"; e.megExit(); }, "9000", nullptr,
         nullptr, nullptr, "13000"},
        {"line total", 14, "0", {}, [](Tlist_kalak &e) { e.mabkol_edt = "1,000,000"; e.meg = "3"; e.mabkol_edtExit(); }, "3", nullptr,
         nullptr, "333,333", nullptr},
    };
    int code = 100;
    for (const Case &c : cases) {
        session().SoftwareType = c.trade;
        setSetting(578, QString::fromLatin1(c.strcd));
        setSetting(72, QStringLiteral("1"));
        More g = c.goods;
        g.insert("v2", 1);
        // Each case gets goods of its own under a new code, so pack sizes of an earlier case
        // cannot carry over.
        goods({.code = ++code, .name = QStringLiteral("کالا"), .geyk = 100, .more = g});
        Tlist_kalak &e = editor();
        e.cod_k = QString::number(code);
        e.cod_kExit();
        // The handler under test runs after the goods are loaded; before that there would be no
        // pack size to divide by.
        c.type(e);
        EXPECT_EQ(e.meg, c.meg) << c.name;
        if (c.meg2)
            EXPECT_EQ(e.Meg2_edt, c.meg2) << c.name;
        if (c.gey2)
            EXPECT_EQ(e.Gey2_edt, c.gey2) << c.name;
        if (c.gey)
            EXPECT_EQ(e.gey_, c.gey) << c.name;
        if (c.full)
            EXPECT_EQ(e.full_W, c.full) << c.name;
    }
}

TEST_F(PurchaseLineEditor, F3SwitchesThePriceKind)
{
    // Goods 7 have two prices, geyk 5,000 and geyck 4,800. F3 moves between them and changes the
    // caption with the price, so two presses return to the start.
    Tlist_kalak &e = editor();
    e.cod_k = QStringLiteral("7");
    e.cod_kExit();
    EXPECT_EQ(e.caption("Gey_lbl"), "F3 قيمت جزئي");
    EXPECT_EQ(e.gey_, "5,000");
    e.F3();
    EXPECT_EQ(e.caption("Gey_lbl"), "F3 قيمت كلي");
    EXPECT_EQ(e.gey_, "4,800");
    e.F3();
    EXPECT_EQ(e.caption("Gey_lbl"), "F3 قيمت جزئي");
    EXPECT_EQ(e.gey_, "5,000");
    // Without goods only the caption switches.
    Tlist_kalak &empty = editor();
    empty.F3();
    EXPECT_EQ(empty.caption("Gey_lbl"), "F3 قيمت كلي");
    EXPECT_EQ(empty.gey_, "0");
}

TEST_F(PurchaseLineEditor, TheLineTakesItsShareOfTheFinalDiscount)
{
    // Setting 323 and flag 150 go together: the tests that type a discount percentage turn on
    // both.
    setSetting(323, QStringLiteral("1"));
    setFlag(150);
    Tlist_kalak &e = editor(0, totals(Money::fromWhole(1000), Money::fromWhole(100000)));
    e.cod_k = QStringLiteral("7");
    e.cod_kExit();
    e.meg = QStringLiteral("10");
    e.gey_ = QStringLiteral("1,000");
    e.dartakhfif = QStringLiteral("5");
    EXPECT_EQ(e.LineAmount(), Money::fromWhole(10000));
    EXPECT_EQ(e.LineDiscount(), Money::fromWhole(500));
    // The base is the gross of the other lines plus this line's net: 100,000 + 9,500 = 109,500.
    // The share is 1,000 x 9,500 / 109,500 = 86.76, rounded to 87, and 9,500 - 87 = 9,413.
    EXPECT_EQ(e.TakhfifKolToRow(), Money::fromWhole(9413));
    EXPECT_EQ(e.lbl_takhfifKolToRow, "تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 87");
    // No final discount: the net is the amount less the line discount.
    e.invoice.finalDiscount = Money();
    EXPECT_EQ(e.TakhfifKolToRow(), Money::fromWhole(9500));
    EXPECT_FALSE(e.shown("lbl_takhfifKolToRow"));
    // A base of 0 or less (lines of negative amount): no share.
    e.invoice.finalDiscount = Money::fromWhole(1000);
    // A gross of -9,500 plus this line's 9,500 makes the base exactly 0, the value that would
    // otherwise be divided by.
    e.invoice.gross = Money::fromWhole(-9500);
    EXPECT_EQ(e.TakhfifKolToRow(), Money::fromWhole(9500));
}

TEST_F(PurchaseLineEditor, ThePriceOnATerm)
{
    using PurchaseLine::PriceFromTerm;
    const Money base = Money::fromWhole(100000);
    // The rate is a percentage per unit of the term and is not compounded: 30 x 0.1 = 3 percent,
    // so 100,000 becomes 103,000. A term of 0 leaves the price as it is, and a base of 0 gives no
    // price at all rather than 0.
    EXPECT_EQ(PriceFromTerm(base, Money::fromWhole(30), *Money::parse(u"0.1")), Money::fromWhole(103000));
    EXPECT_EQ(PriceFromTerm(base, Money(), *Money::parse(u"0.1")), base);
    EXPECT_EQ(PriceFromTerm(Money(), Money::fromWhole(30), *Money::parse(u"0.1")), std::nullopt);
    Tlist_kalak &e = editor();
    e.soodPrice = QStringLiteral("100,000");
    e.edtmodat = QStringLiteral("30");
    e.sood_edt = QStringLiteral("0.1");
    // The member reads its three inputs as typed, separators included, and puts the result in the
    // price field.
    e.PriceFromTerm();
    EXPECT_EQ(e.gey_, "103,000");
}

// Each check: its message, its field focused, nothing written.
TEST_F(PurchaseLineEditor, ConfirmChecksTable)
{
    goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 0});
    struct Case {
        const char *name;
        // setUp prepares the database and flags before the editor opens; type spoils the filled-in
        // form afterwards. Either may be empty.
        std::function<void(PurchaseLineEditor &)> setUp;
        std::function<void(Tlist_kalak &)> type;
        const char *message;
        const char *focus;
    };
    // The form starts out acceptable, so each case breaks one thing. Repeated goods are refused in
    // two ways: for any goods under setting 87, or with that setting off when the goods carry
    // serials (ser = 1). The percentage must lie within 0 to 100. The waybill number is compared
    // with stored purchases, here number 3, under flag 762.
    const Case cases[] = {
        {"no goods", {}, [](Tlist_kalak &e) { e.cod_k.clear(); }, "نام كالا مشخص نشده است", "cod_k"},
        {"repeated goods", [](PurchaseLineEditor &t) { setSetting(87, "1"); t.line({.id = 1, .kalacode = 7, .meg = 1, .gey = "10"}); }, {},
         "کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد", "cod_k"},
        {"repeated serial goods", [](PurchaseLineEditor &t) {
             t.sql("UPDATE kala SET ser = 1 WHERE code = 7");
             t.line({.id = 1, .kalacode = 7, .meg = 1, .gey = "10"});
         },
         {}, "کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد", "cod_k"},
        {"no quantity", {}, [](Tlist_kalak &e) { e.meg = "0"; }, "مقدار كالا مشخص نشده است", "meg"},
        {"no price with 1230", [](PurchaseLineEditor &) { setFlag(1230); }, [](Tlist_kalak &e) { e.gey_ = "0"; },
         "کاربر گرامي قيمت کالا مشخص نشده است", "gey_"},
        {"discount above 100", [](PurchaseLineEditor &) { setSetting(323, "1"); setFlag(150); },
         [](Tlist_kalak &e) { e.dartakhfif = "100.5"; }, "درصد تخفيف مجاز نمي باشد", "dartakhfif"},
        {"discount below 0", [](PurchaseLineEditor &) { setSetting(323, "1"); setFlag(150); },
         [](Tlist_kalak &e) { e.dartakhfif = "-1"; }, "درصد تخفيف مجاز نمي باشد", "dartakhfif"},
        {"no warehouse", {}, [](Tlist_kalak &e) { e.edtcodanbar.clear(); }, "انبار مشخص نشده است", "edtcodanbar"},
        {"unknown warehouse", {}, [](Tlist_kalak &e) { e.edtcodanbar = "9"; }, "انباري با اين كد وجود ندارد", "edtcodanbar"},
        {"repeated waybill", [](PurchaseLineEditor &t) {
             setFlag(762);
             t.sql("INSERT INTO kharid_f (numkh, radif, codekala, n_ba) VALUES (3, 1, 7, 'B-1')");
         },
         [](Tlist_kalak &e) { e.BarnameID_edt = "B-1"; }, "کاربر گرامي شماره بارنامه تکراري مي باشد", "BarnameID_edt"},
        {"freight to no person", {}, [](Tlist_kalak &e) { e.HamlCost_edt = "500"; e.Hamltyp0_chb = false; e.Hamltyp1_chb = true; },
         "شخص را انتخاب کنيد", "cod_n"},
        {"term required", [](PurchaseLineEditor &) { setFlags({1443, 1444}); }, {}, "مدت تسویه را وارد کنید", "edtmodat"},
    };
    for (const Case &c : cases) {
        // Lines, the serial mark, settings and flags are reset so that no case trips an earlier
        // one's check. The stored row of the waybill case remains, but has no effect once flag 762
        // is off.
        sql("DELETE FROM tmp_khariddtl");
        sql("UPDATE kala SET ser = 0");
        setSetting(87, "0");
        setSetting(323, "0");
        setFlags({150, 762, 1230, 1443, 1444}, false);
        if (c.setUp)
            c.setUp(*this);
        // Taken after setUp, so the line a case puts in itself does not count as a change.
        const QStringList before = lines();
        Tlist_kalak &e = editor();
        // Goods, quantity and warehouse are enough for a line that would be accepted.
        e.cod_k = QStringLiteral("7");
        e.cod_kExit();
        e.meg = QStringLiteral("2");
        e.edtcodanbar = QStringLiteral("1");
        if (c.type)
            c.type(e);
        MessageAnswers answers({1});
        e.taeedClick();
        // The whole list is compared, so a check that fails must also stop the ones after it from
        // showing their messages.
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(e.focused, c.focus) << c.name;
        EXPECT_FALSE(e.accepted) << c.name;
        EXPECT_EQ(lines(), before) << c.name;
    }
}

TEST_F(PurchaseLineEditor, TheWrittenRow)
{
    setSetting(323, QStringLiteral("1"));
    setFlag(150);
    // A service line already holds ID 1, so the new line is expected under ID 2.
    line({.id = 1, .kalacode = 3, .goods = false, .meg = 1, .gey = "400"});
    Tlist_kalak &e = editor(0, totals(Money(), Money::fromWhole(400), QStringLiteral("1")));
    e.cod_k = QStringLiteral("7");
    e.cod_kExit();
    e.meg = QStringLiteral("3");
    e.gey_ = QStringLiteral("1,000");
    e.dartakhfif = QStringLiteral("10");
    e.edtcodanbar = QStringLiteral("2");
    e.edtsharh = QStringLiteral("قرمز");
    {
        MessageAnswers none;
        e.taeedClick();
    }
    EXPECT_TRUE(e.accepted);
    EXPECT_TRUE(e.closed);
    // Joining with || gives NULL as soon as one column is NULL, so this also requires each listed
    // column to be filled. The amounts are 3 x 1,000 = 3,000, 10 percent or 300 off, and 2,700
    // net; the remark is stored by itself and also appended to the goods name.
    EXPECT_EQ(value("SELECT id || '|' || iskala || '|' || kalacode || '|' || kalacomment || '|' || meg || '|' || gey::numeric(19,0) || '|' "
                    "|| anbarcode || '|' || takhdar || '|' || takhmab::numeric(19,0) || '|' || comment || '|' || "
                    "mabkol::numeric(19,0) || '|' || khales::numeric(19,0) || '|' || hamltyp FROM tmp_khariddtl WHERE id = 2")
                  .toString(),
              "2|1|7|پيچ _ قرمز|3|1000|2|10|300|قرمز|3000|2700|0");
    // A price of 0 warns and is written for a user without flag 1230.
    Tlist_kalak &z = editor();
    z.cod_k = QStringLiteral("7");
    z.cod_kExit();
    z.meg = QStringLiteral("1");
    z.gey_ = QStringLiteral("0");
    z.edtcodanbar = QStringLiteral("1");
    {
        MessageAnswers answers({1});
        z.taeedClick();
        // The same message refuses the line in the checks table, where flag 1230 is set; here it
        // only has to be acknowledged.
        EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي قيمت کالا مشخص نشده است"});
    }
    EXPECT_TRUE(z.accepted);
    EXPECT_EQ(value("SELECT max(id) FROM tmp_khariddtl").toInt(), 3);
    // Editing keeps the line's ID; a changed price is offered to the goods under flag 152.
    setFlag(152);
    // Only the quantity is changed below. The question still comes because the line's price of
    // 1,000 differs from the 5,000 held by the goods; the first save did not ask, as flag 152 was
    // off.
    Tlist_kalak &ed = editor(2);
    EXPECT_FALSE(ed.IsNew);
    EXPECT_EQ(ed.meg, "3");
    EXPECT_EQ(ed.gey_, "1,000");
    EXPECT_EQ(ed.dartakhfif, "10");
    ed.meg = QStringLiteral("4");
    {
        MessageAnswers answers({1});
        ed.taeedClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"قيمت خريد كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"}));
    }
    EXPECT_EQ(value("SELECT meg || ':' || mabkol::numeric(19,0) FROM tmp_khariddtl WHERE id = 2").toString(), "4:4000");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl").toInt(), 3);
    // The queued answer of 1 accepts the question, so the goods take over the line's price.
    EXPECT_EQ(value("SELECT geyk::numeric(19,0) FROM kala WHERE code = 7").toString(), "1000");
}

// Order 31 of 100 units of goods 7: 60 received on stored purchase 3, 15 on another line of this one,
// 50 of another goods. Under flag 504 the remainder decides the confirm.
TEST_F(PurchaseLineEditor, TheOrderQuantityUnderFlag504)
{
    goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 10});
    setSetting(304, QStringLiteral("1"));
    setFlag(504);
    // Order 33 has va = 0, which makes it a sales order; a purchase line must treat it as not
    // existing even though it lists goods 7.
    sql("INSERT INTO kalaorder (codlp, va, datelp) VALUES (31, 1, '1403/01/02'), (32, 1, '1403/01/03'), (33, 0, '1403/01/04')");
    sql("INSERT INTO kalaorderdetail (codlp_, codekala, meg) VALUES (31, 7, 100), (31, 8, 40), (32, 8, 5), (33, 7, 500)");
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, ordercode) VALUES (3, 1, 7, 60, 31), (9, 1, 8, 1000, 32)");
    line({.id = 1, .kalacode = 7, .meg = 15, .gey = "10"});
    line({.id = 2, .kalacode = 8, .meg = 50, .gey = "10"});
    // Both lines are put on order 31, so the 50 of goods 8 would be counted too if the sum did not
    // also go by goods.
    sql("UPDATE tmp_khariddtl SET orderid = 31");
    struct Case {
        const char *name;
        const char *order;
        const char *quantity;
        QStringList messages;
        bool written;
        const char *remain;
    };
    // The remainder is ordered less already taken less this line: 100 - (60 + 15) - 25 = 0. Zero
    // gives a notice and is written, below zero refuses, above zero says nothing. Order 32 lacks
    // goods 7, so 0 - 1 = -1 refuses. An unknown order only warns: the line is written with a
    // remainder of 0.
    const Case cases[] = {
        {"exactly the remainder", "31", "25", {"مقدار سفارش با مقدار خريد برابر است"}, true, "0"},
        {"one more", "31", "26", {"مقدار سفارش کمتر از مقدار خريد مي باشد"}, false, "-1"},
        {"less", "31", "24", {}, true, "1"},
        {"goods not on the order", "32", "1", {"مقدار سفارش  صفر مي باشد"}, false, "-1"},
        {"a sales order", "33", "1", {"سفارشي با اين کد وجود ندارد"}, true, "0"},
    };
    for (const Case &c : cases) {
        // Removes the line written by the previous case, so the next one gets ID 3 again and is
        // not counted as already taken.
        sql("DELETE FROM tmp_khariddtl WHERE id > 2");
        Tlist_kalak &e = editor(0, totals(Money(), Money(), QStringLiteral("5")));
        e.cod_k = QStringLiteral("7");
        e.cod_kExit();
        e.meg = QString::fromUtf8(c.quantity);
        e.gey_ = QStringLiteral("10");
        e.edtcodanbar = QStringLiteral("1");
        // Parentheses matter: this is one answer of 1 for each expected message, while braces
        // would make a list of two numbers. It is set up before the order field is left, since
        // messages from that step and from the confirm are gathered together.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        e.order_edt = QString::fromUtf8(c.order);
        e.order_edtExit();
        e.taeedClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages)) << c.name;
        EXPECT_EQ(e.accepted, c.written) << c.name;
        EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl WHERE id = 3").toInt(), c.written ? 1 : 0) << c.name;
        EXPECT_EQ(e.remain, c.remain) << c.name;
        // Wrapped in QByteArray to compare the text; two plain char pointers would be compared by
        // address.
        if (QByteArray(c.order) == "31") {
            EXPECT_EQ(e.pre, "75") << c.name;
            EXPECT_EQ(e.megkolorder_LAB, "100") << c.name;
            EXPECT_EQ(e.order_lbl, "1403/01/02") << c.name;
        }
        if (QByteArray(c.order) == "32") {
            EXPECT_EQ(e.focused, "meg");
        }
    }
    // Without the flag the remainder is shown only.
    setFlag(504, false);
    sql("DELETE FROM tmp_khariddtl WHERE id > 2");
    Tlist_kalak &e = editor(0, totals(Money(), Money(), QStringLiteral("5")));
    e.cod_k = QStringLiteral("7");
    e.cod_kExit();
    e.meg = QStringLiteral("40");
    e.gey_ = QStringLiteral("10");
    e.edtcodanbar = QStringLiteral("1");
    // order_edtExit is not called this time, so the confirm itself has to work out the remainder:
    // 100 - 75 - 40 = -15, accepted without a message.
    e.order_edt = QStringLiteral("31");
    MessageAnswers none;
    e.taeedClick();
    EXPECT_TRUE(e.accepted);
    EXPECT_EQ(e.remain, "-15");
}

TEST_F(PurchaseLineEditor, CancelPutsTheLevySnapshotBack)
{
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "10"});
    sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost) VALUES (1, 'ع', 10)");
    Tlist_kalak &e = editor(1);
    // The table is changed while the editor is open, as editing the levies would do. Cancelling
    // must bring back the 10 that was there when the editor was shown, for the same line ID.
    sql("UPDATE tmp_tmpavarez_satri_kharid SET cost = 99");
    e.BitBtn1Click();
    EXPECT_TRUE(e.closed);
    EXPECT_FALSE(e.accepted);
    EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || cost::numeric(19,0), ',') FROM tmp_tmpavarez_satri_kharid").toString(), "1:10");
    // The goods line itself is also as it was before the editor opened.
    EXPECT_EQ(lines(), QStringList{"1:7:1:10:10"});
}
