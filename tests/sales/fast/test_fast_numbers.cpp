// The fast invoice's numbers: the proposal plain and by series, the prefix, counter and number
// boxes, the deleted numbers, the neighbours and the activation's second look.
#include "FastFixture.h"

using namespace kdtest;

namespace {
using FastNumbers = FastTest;
}

TEST_F(FastNumbers, Proposals)
{
    struct Case {
        const char *name;
        std::function<void(FastNumbers &)> prepare;
        QString numfactor, seri_edt;
        bool numberShown;
    };
    const Case cases[] = {
        {"empty, plain", [](FastNumbers &) {}, QStringLiteral("1"), QString(), true},
        {"plain after the largest plain, past series numbers",
         [](FastNumbers &t) {
             t.stored(41);
             t.stored(12000007);
         },
         QStringLiteral("42"), QString(), true},
        {"a series with no invoice yet",
         [](FastNumbers &t) {
             setSetting(473, "1");
             setSetting(474, "7");
             setSetting(476, "1");
             t.sql("INSERT INTO tbl_master (id, name, kind, number) VALUES (7, 'شعبه', 2, '12')");
             t.stored(41);
         },
         QStringLiteral("12000001"), QStringLiteral("1"), false},
        {"a series after its largest",
         [](FastNumbers &t) {
             setSetting(473, "1");
             setSetting(474, "7");
             t.sql("INSERT INTO tbl_master (id, name, kind, number) VALUES (7, 'شعبه', 2, '12')");
             t.stored(12000009);
             t.stored(13000050);
         },
         QStringLiteral("12000010"), QStringLiteral("10"), false},
        {"series on with an empty prefix: 000001 becomes 1",
         [](FastNumbers &t) {
             setSetting(473, "1");
             setSetting(474, "0");
             t.stored(41);
         },
         QStringLiteral("1"), QStringLiteral("1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM fact");
        sql("DELETE FROM tbl_master");
        setSetting(473, "0");
        c.prepare(*this);
        Tfactor_fast &f = shownFast();
        EXPECT_EQ(f.numfactor, c.numfactor);
        if (!c.seri_edt.isNull())
            EXPECT_EQ(f.seri_edt, c.seri_edt);
        EXPECT_EQ(f.shown(QStringLiteral("numfactor")), c.numberShown);
        EXPECT_EQ(f.numfactorold, "ثبت نشده");
    }
}

TEST_F(FastNumbers, PrefixAndCounterBoxes)
{
    setSetting(473, "1");
    setSetting(476, "1");
    sql("INSERT INTO tbl_master (id, name, kind, number) VALUES (7, 'شعبه', 2, '12'), (8, 'دوم', 2, '13')");
    stored(13000004);
    Tfactor_fast &f = shownFast();
    // Another series: its next counter.
    f.Shseri_edt = QStringLiteral("13");
    f.Shseri_edtExit();
    EXPECT_EQ(f.numfactor, "13000005");
    EXPECT_EQ(f.seri_edt, "5");
    // The series of the invoice last loaded leaves the number as it is.
    f.seri_name = QStringLiteral("12");
    f.numfactor = QStringLiteral("12000033");
    f.Shseri_edt = QStringLiteral("12");
    f.Shseri_edtExit();
    EXPECT_EQ(f.numfactor, "12000033");
    // A series that does not exist: refused, emptied, focused.
    {
        MessageAnswers answers({1});
        f.Shseri_edt = QStringLiteral("99");
        f.Shseri_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي شماره سري مورد نظر موجود نمي باشد"))});
        EXPECT_TRUE(f.Shseri_edt.isEmpty());
        EXPECT_EQ(f.focused, "Shseri_edt");
    }
    // A counter: padded under its prefix; a stored one asks to open it.
    f.Shseri_edt = QStringLiteral("13");
    f.seri_edt = QStringLiteral("7");
    f.seri_edtExit();
    EXPECT_EQ(f.numfactor, "13000007");
    {
        MessageAnswers answers({2});
        f.seri_edt = QStringLiteral("4");
        f.seri_edtExit();
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown(QStringLiteral("قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود"))});
        EXPECT_EQ(f.numfactor, "13000007");
    }
}

TEST_F(FastNumbers, NumberBoxChecks)
{
    for (int n : {5, 6, 7, 9})
        stored(n);
    sql("INSERT INTO del_fac (numfact) VALUES (8), (12)");
    setSetting(74, "0");
    Tfactor_fast &f = shownFast();
    EXPECT_EQ(f.numfactor, "10");
    struct Case {
        const char *name;
        QString typed;
        QList<int> answers;
        QString message;   // empty: none
        QString after;
    };
    const QString openIt = QStringLiteral("قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود");
    const Case cases[] = {
        {"a deleted number: refused, plus one", QStringLiteral("12"), {1}, QStringLiteral("اين شماره فاکتور حذف شده است قادر به ثبت نمي باشيد"),
         QStringLiteral("13")},
        {"a free number", QStringLiteral("20"), {}, {}, QStringLiteral("20")},
        {"empty becomes 0", QString(), {}, {}, QStringLiteral("0")},
        // 6 and 7 stored, 8 deleted, 9 stored: the next that is neither is 10.
        {"stored, second button: the next neither stored nor deleted", QStringLiteral("5"), {2}, openIt, QStringLiteral("10")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageAnswers answers(c.answers);
        f.numfactor = c.typed;
        f.numfactorExit();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(f.numfactor, c.after);
    }
    // The shown invoice's own number is taken without a question.
    f.numfactorold = QStringLiteral("6");
    f.numfactor = QStringLiteral("6");
    MessageAnswers none;
    f.numfactorExit();
    EXPECT_EQ(f.numfactor, "6");
    // With setting 74 a deleted number may be typed.
    setSetting(74, "1");
    Tfactor_fast &g = shownFast();
    g.numfactor = QStringLiteral("8");
    g.numfactorExit();
    EXPECT_EQ(g.numfactor, "8");
}

TEST_F(FastNumbers, NeighboursAndActivation)
{
    for (int n : {3, 8, 15})
        stored(n);
    EXPECT_EQ(value("SELECT numfact FROM get_nextorpre_factor(0, 8)").toInt(), 3);
    EXPECT_EQ(value("SELECT numfact FROM get_nextorpre_factor(1, 8)").toInt(), 15);
    EXPECT_EQ(value("SELECT numfact FROM get_nextorpre_factor(0, 3)").toInt(), 3);
    EXPECT_EQ(value("SELECT numfact FROM get_nextorpre_factor(1, 15)").toInt(), 15);
    Tfactor_fast &f = shownFast();
    EXPECT_EQ(f.numfactor, "16");
    // Previous at the first invoice changes nothing; next at the last starts a new invoice.
    f.numfactor = QStringLiteral("3");
    f.SpinButton2DownClick();
    EXPECT_EQ(f.numfactor, "3");
    f.numfactor = QStringLiteral("15");
    f.SpinButton2UpClick();
    EXPECT_EQ(f.numfactor, "16");
    // Another workstation saved the proposal meanwhile: activation proposes the next.
    stored(16);
    f.FormActivate();
    EXPECT_EQ(f.numfactor, "17");
    // The buyer's series, only for an unsaved invoice under series numbering.
    setSetting(473, "1");
    setSetting(476, "1");
    sql("INSERT INTO tbl_master (id, name, kind, number) VALUES (7, 'شعبه', 2, '12')");
    sql("UPDATE name_mo SET serinumber = 7 WHERE code = 5");
    stored(12000002);
    Tfactor_fast &g = withBuyer();
    EXPECT_EQ(g.numfactor, "12000003");
    EXPECT_EQ(g.Shseri_edt, "12");
    g.numfactorold = QStringLiteral("12000002");
    g.numfactor = QStringLiteral("12000002");
    g.cod_nExit();
    EXPECT_EQ(g.numfactor, "12000002");
}

TEST_F(FastNumbers, TouchPanelPagesAndLastAmount)
{
    setSetting(556, "1");
    {
        Tfactor_fast &f = shownFast();
        EXPECT_TRUE(f.shown(QStringLiteral("Panel2")));
        EXPECT_TRUE(f.touchPages.isEmpty());
    }
    sql("DELETE FROM gkala");
    sql("INSERT INTO gkala (code, name) VALUES (1, 'لبنيات')");
    sql("INSERT INTO tbl_lamsi_group_show (idgroup) VALUES (1)");
    for (int code = 10; code < 17; ++code)
        goods({.code = code, .name = QStringLiteral("کالا %1").arg(code), .gey = "1200"});
    sql("INSERT INTO fact (numfact, codename, date1, mabkol) VALUES (3, 5, '1403/01/10', 12345.6)");
    Tfactor_fast &f = shownFast();
    ASSERT_EQ(f.touchPages.size(), 1);
    const Tfactor_fast::TouchPage &page = f.touchPages.first();
    EXPECT_EQ(page.name, "لبنيات");
    // The fixture's two goods and the seven added, six to a row.
    ASSERT_EQ(page.buttons.size(), 9);
    EXPECT_EQ(std::tuple(page.buttons[0].left, page.buttons[0].top), std::tuple(1, 20));
    EXPECT_EQ(std::tuple(page.buttons[5].left, page.buttons[5].top), std::tuple(551, 20));
    EXPECT_EQ(std::tuple(page.buttons[6].left, page.buttons[6].top), std::tuple(0, 114));
    EXPECT_TRUE(page.buttons[2].caption.endsWith(QStringLiteral("\n1,200")));
    // The amount of the last invoice, grouped and whole.
    EXPECT_EQ(f.Lbl_Last_mab, "12,346");
    // A touch button's goods goes into the quick line.
    f.cxButton1Click(12);
    EXPECT_EQ(std::tuple(f.EDTCOD, f.lblnamekala), std::tuple(QString("12"), QString("کالا 12")));
}
