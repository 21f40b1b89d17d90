// Line entry on the purchase invoice: barcode lines, expense lines, the edit right of stored lines,
// deleting a line with what hangs on it, and the quick quantity change.
#include "PurchaseFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Drives the purchase form the way its screen would: a test takes a form from invoice(), fills
// public fields such as Barcode or Gey_edt, calls a handler, then compares the outcome. Results
// are read from the tmp_khariddtl working table, mostly through lines(), whose strings read
// id:code:quantity:gross:net, and from the form's totals, focus and panels. MessageAnswers holds
// the button codes that reply to message boxes and records their texts. Settings, flags, the
// session and CurrentUser live outside the form, so a test that loops over cases sets them again
// for each case before the handler runs.
class PurchaseLines : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // Goods 7 at price 1000 without discount is the base of the expected amounts in the tests
        // below, so changing it here changes their numbers.
        goods({.code = 7, .name = QStringLiteral("پيچ"), .geyk = 1000, .dartakhk = 0, .barcode = QStringLiteral("6260001")});
        sql("INSERT INTO hazen (code, sharh, maliat) VALUES (3, 'حمل', 0)");
    }
};

TEST_F(PurchaseLines, ABarcodeScannedTwice)
{
    struct Case {
        const char *s638, *s87;
        QStringList lines;
        QStringList messages;
        const char *gross;
    };
    // The same barcode is scanned twice. With 638 at 0 the second scan raises the first line to
    // quantity 2, 2 x 1000 = 2000. With 638 at 1 it adds a second line, unless 87 is also 1: then
    // it is refused and the gross stays at 1,000.
    const Case cases[] = {
        {"0", "0", {"1:7:2:2000:2000"}, {}, "2,000"},
        {"1", "0", {"1:7:1:1000:1000", "2:7:1:1000:1000"}, {}, "2,000"},
        {"1", "1", {"1:7:1:1000:1000"}, {"کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"}, "1,000"},
    };
    for (const Case &c : cases) {
        setSetting(638, QString::fromLatin1(c.s638));
        setSetting(87, QString::fromLatin1(c.s87));
        // Taken anew for each case, because the expected line ids start from 1 again.
        Tkharid_f &f = invoice();
        // Supplies one reply of 1 for each expected message, and none where no message may appear.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        for (int scan = 0; scan < 2; ++scan) {
            f.Barcode = QStringLiteral("6260001");
            f.sabtbarcode();
        }
        EXPECT_EQ(lines(), c.lines) << c.s638 << c.s87;
        EXPECT_EQ(answers.texts(), c.messages) << c.s638 << c.s87;
        // An accepted scan empties the field for the next one; a refused scan leaves the typed
        // barcode in place.
        EXPECT_EQ(f.Barcode, c.messages.isEmpty() ? "" : "6260001");
        EXPECT_EQ(f.MABKOL, c.gross);
    }
}

TEST_F(PurchaseLines, BarcodeSearchAndRefusals)
{
    // A second goods without a price, for the cases of flag 1230. Its barcode does not contain
    // 0001, so the partial search can only find goods 7.
    goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 0, .barcode = QStringLiteral("7770002")});
    struct Case {
        const char *name;
        QList<int> flags;
        const char *typed;
        QStringList lines;
        QStringList messages;
    };
    // 0001 is the tail of 6260001 and is found only under flag 278, while the whole barcode needs
    // no flag. Flag 1230 decides whether goods with price 0 are refused or entered with amount 0.
    const Case cases[] = {
        {"a part without 278", {}, "0001", {}, {"كالاي با اين باركد ثبت نشده است !!!"}},
        {"a part with 278", {278}, "0001", {"1:7:1:1000:1000"}, {}},
        {"the whole barcode", {}, "6260001", {"1:7:1:1000:1000"}, {}},
        {"unknown", {278}, "999", {}, {"كالاي با اين باركد ثبت نشده است !!!"}},
        {"no price with 1230", {1230}, "7770002", {}, {"کاربر گرامي قيمت کالا مشخص نشده است"}},
        {"no price without 1230", {}, "7770002", {"1:8:1:0:0"}, {}},
    };
    for (const Case &c : cases) {
        // Both flags are cleared first, so that a flag set by the previous case does not carry
        // over.
        setFlags({278, 1230}, false);
        setFlags(c.flags);
        Tkharid_f &f = invoice();
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        f.Barcode = QString::fromLatin1(c.typed);
        f.sabtbarcode();
        EXPECT_EQ(lines(), c.lines) << c.name;
        EXPECT_EQ(answers.texts(), c.messages) << c.name;
    }
}

TEST_F(PurchaseLines, BarcodeLineTakesTheWarehouseAndDiscountOfTheGoods)
{
    sql("UPDATE kala SET dartakhk = 5 WHERE code = 7");
    setSetting(341, QStringLiteral("2"));
    Tkharid_f &f = invoice();
    f.Barcode = QStringLiteral("6260001");
    f.sabtbarcode();
    // The discount percent of the goods becomes an amount on the line: 5 percent of 1000 is 50.
    // The cast to numeric(19,0) drops the decimals, so the text compares exactly.
    EXPECT_EQ(value("SELECT anbarcode || ':' || takhdar || ':' || takhmab::numeric(19,0) || ':' || kalacomment FROM tmp_khariddtl").toString(),
              "2:5:50:پيچ");
    EXPECT_EQ(f.takh1, "50");
    // Entering a line marks the invoice as having unsaved changes.
    EXPECT_FALSE(f.test_save);
}

TEST_F(PurchaseLines, ExpenseLines)
{
    struct Case {
        const char *name;
        const char *code, *comment, *price, *quantity;
        QStringList lines;
        QStringList messages;
        const char *focus;
    };
    // Quantity 0 is a valid entry and gives a line of amount 0; only an empty quantity is refused.
    // Otherwise the amount is price times quantity, 5,000 x 2 = 10000. A description of blanks
    // counts as missing.
    const Case cases[] = {
        {"quantity 0", "3", "کرايه", "5,000", "0", {"1:3:0:0:0"}, {}, "FactorDTL_dbg"},
        {"quantity 2", "3", "کرايه", "5,000", "2", {"1:3:2:10000:10000"}, {}, "FactorDTL_dbg"},
        {"empty quantity", "3", "کرايه", "5,000", "", {}, {"مقدار هزينه ثبت نشده است"}, "Meg_edt"},
        {"no description", "3", " ", "5,000", "1", {}, {"شرح هزينه ثبت نشده است"}, "Comment_edt"},
        {"no price", "3", "کرايه", "0", "1", {}, {"قيمت هزينه ثبت نشده است"}, "Gey_edt"},
        {"no code", "", "کرايه", "5,000", "1", {}, {"كد هزينه مشخص نشده است"}, "cod_h"},
        {"unknown code", "4", "کرايه", "5,000", "1", {}, {"هزينه اي با اين كد وجود ندارد"}, "cod_h"},
    };
    for (const Case &c : cases) {
        Tkharid_f &f = invoice();
        f.spbhazClick();
        ASSERT_TRUE(f.shown("Hazine_pnl"));
        EXPECT_FALSE(f.enabled("Form_pnl"));
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        // The code is set without calling cod_hExit, so BitBtn6Click itself has to find out that
        // code 4 does not exist.
        f.cod_h = QString::fromLatin1(c.code);
        f.Comment_edt = QString::fromUtf8(c.comment);
        f.Gey_edt = QString::fromLatin1(c.price);
        f.Meg_edt = QString::fromLatin1(c.quantity);
        f.BitBtn6Click();
        EXPECT_EQ(lines(), c.lines) << c.name;
        EXPECT_EQ(answers.texts(), c.messages) << c.name;
        // A refusal puts the focus on the field to correct and keeps the panel open with what was
        // typed; success closes the panel and moves to the grid.
        EXPECT_EQ(f.focused, c.focus) << c.name;
        EXPECT_EQ(f.shown("Hazine_pnl"), !c.messages.isEmpty()) << c.name;
    }
    // The expense line's text and kind.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl").toInt(), 0);
    Tkharid_f &f = invoice();
    f.spbhazClick();
    f.cod_h = QStringLiteral("3");
    f.cod_hExit();
    f.Comment_edt = QStringLiteral("کرايه");
    f.Gey_edt = QStringLiteral("5,000");
    f.Meg_edt = QStringLiteral("1");
    f.BitBtn6Click();
    // iskala 0 marks the line as an expense. kalacomment joins the expense's name from hazen with
    // the typed text, while comment keeps the typed text alone. A null warehouse reads as 0 here.
    EXPECT_EQ(value("SELECT iskala || ':' || kalacomment || ':' || comment || ':' || COALESCE(anbarcode, 0) FROM tmp_khariddtl").toString(),
              "0:حمل ـ کرايه:کرايه:0");
    EXPECT_EQ(f.gab, "5,000");
}

TEST_F(PurchaseLines, AnExpenseLineTakesItsShareOfTheFinalDiscount)
{
    // Gross 1,000,000, line discounts 50,000, final discount 95,000: a new expense of 100,000 takes 9,048.
    Tkharid_f &f = invoice();
    f.MABKOL = QStringLiteral("1,000,000");
    f.takh1 = QStringLiteral("50,000");
    f.takh = QStringLiteral("95,000");
    f.Gey_edt = QStringLiteral("100,000");
    f.Meg_edt = QStringLiteral("1");
    // The base is gross less line discounts plus the new expense: 1,000,000 - 50,000 + 100,000 =
    // 1,050,000. The share is 95,000 x 100,000 / 1,050,000 = 9,047.6, rounded to 9,048, and the
    // method returns what is left of the expense, 90,952.
    EXPECT_EQ(f.TakhfifKolToRow(), Money::fromWhole(90952));
    EXPECT_TRUE(f.shown("lbl_takhfifKolToRow"));
    EXPECT_EQ(f.lbl_takhfifKolToRow, "تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 9,048");
    // Lines of negative amount can bring the base to nothing: then no share.
    f.MABKOL = QStringLiteral("-200,000");
    f.takh1 = QStringLiteral("0");
    // Here the base is -200,000 + 100,000 = -100,000, so the expense comes back whole and the
    // label is hidden.
    EXPECT_EQ(f.TakhfifKolToRow(), Money::fromWhole(100000));
    EXPECT_FALSE(f.shown("lbl_takhfifKolToRow"));
}

TEST_F(PurchaseLines, StoredLinesUnderFlag1550)
{
    stored(12);
    sql("INSERT INTO kharid_f (numkh, radif, codekala) VALUES (12, 1, -3)");
    Tkharid_f &f = invoice();
    // Both numbers are set to 12 so that the form stands on the stored invoice and its working
    // lines can be matched with the stored rows.
    f.numfactor = f.numfactorold = QStringLiteral("12");
    line({.id = 1, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "400"});
    line({.id = 2, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "600"});
    struct Case {
        bool flag;
        int line;
        bool changeable;
    };
    for (const Case &c : {Case{false, 1, true}, Case{true, 1, false}, Case{true, 2, true}, Case{true, 0, true}}) {
        setFlag(1550, c.flag);
        f.currentLine = c.line;
        MessageAnswers answers(QList<int>(c.changeable ? 0 : 1, 1));
        EXPECT_EQ(f.CanUserDeleteOrUpdateRow(true), c.changeable) << c.flag << c.line;
        EXPECT_EQ(answers.texts(), c.changeable ? QStringList{} : QStringList{"شما مجاز به حذف/ویرایش سطر نیستید."});
    }
    setFlag(1550, true);
    f.currentLine = 1;
    f.spbhazClick();
    EXPECT_FALSE(f.enabled("BitBtn6"));
    // Called directly although the button is disabled: the handler must hold to the edit right by
    // itself, and lines() below still shows 400.
    f.BitBtn6Click();
    f.BitBtn7Click();
    {
        MessageAnswers answers({1});
        f.currentLine = 1;
        f.spbdelClick();
        // The right is checked before the confirmation, so the refusal is the only message.
        EXPECT_EQ(answers.texts(), QStringList{"شما مجاز به حذف/ویرایش سطر نیستید."});
    }
    EXPECT_EQ(lines(), (QStringList{"1:3:1:400:400", "2:3:1:600:600"}));
    {
        MessageAnswers answers({1});
        f.currentLine = 2;
        f.spbdelClick();
        EXPECT_EQ(answers.texts(), QStringList{"از حذف كردن سطر جاري مطمئن هستيد ؟"});
    }
    EXPECT_EQ(lines(), QStringList{"1:3:1:400:400"});
}

TEST_F(PurchaseLines, DeletingLineTwoOfFourMovesWhatHangsOnTheLaterLines)
{
    // Taxable goods with line levies offered: the totals keep the fixed levies of the lines.
    setSetting(668, "1");
    sql("UPDATE kala SET maliat = 1 WHERE code = 7");
    Tkharid_f &f = invoice();
    for (int id = 1; id <= 4; ++id) {
        // Quantities 1 to 4 give amounts 100 to 400, and the levy and identifier texts carry the
        // id, so it shows which row ended up under which number.
        line({.id = id, .kalacode = 7, .meg = double(id), .gey = "100"});
        sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost) VALUES (?, ?, 10)", {id, QStringLiteral("عوارض %1").arg(id)});
        sql("INSERT INTO tmp_shenasekalakharidcreate (id_radif, comment, meg) VALUES (?, ?, 1)", {id, QStringLiteral("شناسه %1").arg(id)});
    }
    f.man_man();
    {
        // Answer 2 declines the confirmation and all four lines remain; answer 1 in the next block
        // deletes.
        MessageAnswers answers({2});
        f.currentLine = 2;
        f.spbdelClick();
        EXPECT_EQ(lines().size(), 4);
    }
    {
        MessageAnswers answers({1});
        f.currentLine = 2;
        f.spbdelClick();
    }
    EXPECT_EQ(lines(), (QStringList{"1:7:1:100:100", "2:7:3:300:300", "3:7:4:400:400"}));
    EXPECT_EQ(value("SELECT string_agg(id_radif || '=' || comment, ',' ORDER BY id_radif) FROM tmp_tmpavarez_satri_kharid").toString(),
              "1=عوارض 1,2=عوارض 3,3=عوارض 4");
    EXPECT_EQ(value("SELECT string_agg(id_radif || '=' || comment, ',' ORDER BY id_radif) FROM tmp_shenasekalakharidcreate").toString(),
              "1=شناسه 1,2=شناسه 3,3=شناسه 4");
    // What remains is 100 + 300 + 400 = 800.
    EXPECT_EQ(f.MABKOL, "800");
    EXPECT_FALSE(f.test_save);
    EXPECT_EQ(f.currentLine, 2);
}

TEST_F(PurchaseLines, ADeleteThatFailsPartWayChangesNothing)
{
    Tkharid_f &f = invoice();
    for (int id = 1; id <= 3; ++id) {
        line({.id = id, .kalacode = 7, .meg = 1, .gey = "100"});
        sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost) VALUES (?, 'ع', 10)", {id});
    }
    // The identifiers' statement fails after the lines and levies were changed.
    ddl("DROP TABLE tmp_shenasekalakharidcreate");
    {
        // The first reply confirms the delete, the second closes the error message.
        MessageAnswers answers({1, 1});
        f.currentLine = 1;
        f.spbdelClick();
        EXPECT_EQ(answers.texts(), (QStringList{"از حذف كردن سطر جاري مطمئن هستيد ؟", "خطا در حذف سطر فاکتور"}));
    }
    // The delete is all or nothing: had the earlier statements stayed in force, two lines would be
    // left and the levies would read 1,2.
    EXPECT_EQ(lines().size(), 3);
    EXPECT_EQ(value("SELECT string_agg(id_radif::text, ',' ORDER BY id_radif) FROM tmp_tmpavarez_satri_kharid").toString(), "1,2,3");
}

TEST_F(PurchaseLines, QuickQuantityChange)
{
    struct Case {
        int trade;
        const char *typed;
        QStringList lines;
        QStringList messages;
    };
    // For quantity 3 the gross is 3000. General trade takes off 10 percent and the fixed 50: 3000
    // - 300 - 50 = 2650. Trade 3 takes off only the 300, giving 2700. Zero and empty input are
    // refused and leave the line as it was.
    const Case cases[] = {
        // General trade: both discounts; stone trade: only the percent.
        {0, "3", {"1:7:3:3000:2650"}, {}},
        {3, "3", {"1:7:3:3000:2700"}, {}},
        {0, "0", {"1:7:1:1000:850"}, {"کاربر گرامي لطفا مقدار را وارد نماييد"}},
        {0, "", {"1:7:1:1000:850"}, {"کاربر گرامي لطفا مقدار را وارد نماييد"}},
    };
    for (const Case &c : cases) {
        session().SoftwareType = c.trade;
        Tkharid_f &f = invoice();
        line({.id = 1, .kalacode = 7, .meg = 1, .gey = "1000", .takhdar = 10, .takhmab = "50"});
        // Sets the starting net that the refused cases must leave alone: 1000 - 100 - 50 = 850.
        sql("UPDATE tmp_khariddtl SET khales = 850");
        // Even with no current line, the quick change reaches the one line in the table.
        f.currentLine = 0;
        f.BarcodeF12();
        EXPECT_TRUE(f.shown("ChangeValue_PNL"));
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        f.Value_EDT = QString::fromLatin1(c.typed);
        f.BitBtn14Click();
        EXPECT_EQ(lines(), c.lines) << c.trade << c.typed;
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(f.shown("ChangeValue_PNL"), !c.messages.isEmpty());
        EXPECT_EQ(f.focused, c.messages.isEmpty() ? "Barcode" : "Value_EDT");
    }
    // The session outlives this test, so the trade is put back to 0 whatever case ran last.
    session().SoftwareType = 0;
}

TEST_F(PurchaseLines, GetRowIdAndRepeatedGoods)
{
    Tkharid_f &f = invoice();
    EXPECT_EQ(f.GetRowId(), 1);
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    line({.id = 2, .kalacode = 7, .goods = false, .meg = 1, .gey = "100"});
    // With no current line the next free id is returned, one past the last; with a current line,
    // as below, the id of that line, since it is being edited.
    EXPECT_EQ(f.GetRowId(), 3);
    f.currentLine = 2;
    EXPECT_EQ(f.GetRowId(), 2);
    setSetting(87, QStringLiteral("0"));
    Tkharid_f &g = invoice();
    line({.id = 1, .kalacode = 7, .goods = false, .meg = 1, .gey = "100"});
    EXPECT_TRUE(g.KalaCodeNotInFactor(7));
    setSetting(87, QStringLiteral("1"));
    Tkharid_f &h = invoice();
    // An expense code equal to a goods code is no repeat of that goods.
    line({.id = 1, .kalacode = 7, .goods = false, .meg = 1, .gey = "100"});
    EXPECT_TRUE(h.KalaCodeNotInFactor(7));
    line({.id = 2, .kalacode = 7, .meg = 1, .gey = "100"});
    // Under setting 87 a goods line with code 7 does count as a repeat.
    EXPECT_FALSE(h.KalaCodeNotInFactor(7));
}

TEST_F(PurchaseLines, SerialsWithoutSerialGoodsAndTheEmptyDialog)
{
    Tkharid_f &f = invoice();
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    {
        MessageAnswers answers({1});
        f.serial_btnClick();
        EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي کالاي سريال دار وجود ندارد"});
    }
    // Marks the line as goods with serials, which lets serial_btnClick go past the refusal above.
    sql("UPDATE tmp_khariddtl SET ser = 1");
    QString opened;
    // Stands in for the dialog and records its class and objectName. The lambda writes to opened
    // by reference, so opened must live as long as the form may call it.
    f.answerSubs([&](const QString &className, QObject &sub) {
        opened = className + QLatin1Char(':') + sub.property("objectName").toString();
        return true;
    });
    f.test_save = true;
    f.serial_btnClick();
    EXPECT_EQ(opened, "TSerial_detailkharid_Frm:");
    // Unsaved changes: "no" (7) and cancel (2) end before the dialog.
    opened.clear();
    f.test_save = false;
    for (int answer : {7, 2}) {
        MessageAnswers answers({answer});
        f.serial_btnClick();
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(PurchaseLines, TheExpenseLinesDetail2Account)
{
    sql("UPDATE hazen SET codtaf = 20 WHERE code = 3");
    // Cleared so that ids 1 to 3 are free and only the three accounts inserted below can be found.
    sql("DELETE FROM taf2");
    sql("DELETE FROM taf WHERE codtaf IN (10, 20, 30)");
    sql("INSERT INTO taf (codtaf, como, va) VALUES (10, 0, 7), (20, 1, 0), (30, 1, 0)");
    sql("INSERT INTO taf2 (codetaf2, cotaf2, codtaf, sharh) VALUES (1, 100, 20, 'پروژه'), (2, 200, 10, 'صندوق'), (3, 300, 30, 'ديگر')");
    struct Case {
        bool floating;
        const char *typed;
        const char *id;
        const char *name;
    };
    // Expense 3 belongs to codtaf 20. Account 100 lies under 20 and is always found; 300 lies
    // under 30 and is accepted only when Taf2float is on. Account 200 is refused either way: its
    // codtaf 10 has other como and va values than 20 and 30.
    const Case cases[] = {
        {false, "100", "1", "پروژه"}, {false, "200", "", ""}, {false, "300", "", ""}, {true, "300", "3", "ديگر"}, {true, "200", "", ""},
    };
    // CurrentUser is global, so its value is kept and put back at the end. The loop uses EXPECT
    // checks, which do not leave the test, so a failed check still reaches the restore.
    const bool floating = CurrentUser.Taf2float;
    for (const Case &c : cases) {
        CurrentUser.Taf2float = c.floating;
        Tkharid_f &f = invoice();
        f.cod_h = QStringLiteral("3");
        f.taf2hazen_edt = QString::fromLatin1(c.typed);
        MessageAnswers answers(QList<int>(QString::fromLatin1(c.id).isEmpty() ? 1 : 0, 1));
        f.taf2hazen_edtExit();
        // The label holds the account's key codetaf2, such as 1, not the typed number cotaf2, such
        // as 100.
        EXPECT_EQ(f.cotaf2hazen_lbl, c.id) << c.typed << c.floating;
        EXPECT_EQ(f.taf2hazenlbl_lbl, QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(answers.texts(), QString::fromLatin1(c.id).isEmpty() ? QStringList{"کد تفصيلي وارد شده وجود ندارد"} : QStringList{});
        // An unknown number is cleared from the field, while an accepted one stays as typed.
        EXPECT_EQ(f.taf2hazen_edt, QString::fromLatin1(c.id).isEmpty() ? QString() : QString::fromLatin1(c.typed));
    }
    CurrentUser.Taf2float = floating;
}
