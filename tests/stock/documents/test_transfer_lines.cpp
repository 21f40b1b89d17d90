// Transfer lines as the grid enters them: Enter from cell to cell, the barcode scans with and
// without gathering, a code too long for a goods code, the second unit, deleting and renumbering
// (the identifier rows follow their line), all goods in stock, the warehouse and goods checks with
// their messages, and the pickers a typed letter or "+" opens.
#include "TransferFixture.h"
#include "core/ui/Pickers.h"
#include "core/db/WorkingTable.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class TransferLines : public TransferTest {
protected:
    void type(Note &n, const QString &text)
    {
        for (const QChar ch : text)
            n.typeChar(ch);
    }
    // Types into the current cell and presses Enter there.
    void typeEnter(Note &n, const QString &text)
    {
        type(n, text);
        n.DBGridEh1KeyDown(Qt::Key_Return);
    }
    Note::Line onlyLine(const Note &n)
    {
        const QList<Note::Line> all = n.lines();
        return all.isEmpty() ? Note::Line{} : all.first();
    }
};

}

TEST_F(TransferLines, EnterMovesFromCellToCellAndCompletesEachCellLeft)
{
    Note n;
    fill(n);
    n.DBGridEh1Enter();
    ASSERT_EQ(n.curLine, 1);
    EXPECT_EQ(n.curCol, Note::ColCodekala);
    typeEnter(n, "1");
    EXPECT_EQ(n.curCol, Note::ColMeg);
    Note::Line l = onlyLine(n);
    EXPECT_EQ(l.namekala, "کالا 1");
    EXPECT_EQ(l.nameekhtesar, "ک1");
    EXPECT_EQ(l.v1title, "عدد");
    EXPECT_EQ(l.v2title, "کارتن");
    typeEnter(n, "2.5");
    EXPECT_EQ(n.curCol, Note::ColFAnbar);
    typeEnter(n, "1");
    EXPECT_EQ(n.curCol, Note::ColLAnbar);
    EXPECT_EQ(onlyLine(n).mogod_fanbar, 10);
    typeEnter(n, "2");
    // The next line's goods cell; the first line is whole.
    EXPECT_EQ(n.curLine, 2);
    EXPECT_EQ(n.curCol, Note::ColCodekala);
    EXPECT_EQ(linesOf(n).value(0), "1|2.5|1|2|انبار مرکزی|انبار شمال");
    // Backspace rubs out what was typed; a cell entered again is typed afresh.
    type(n, "34");
    n.typeChar(QLatin1Char('\b'));
    EXPECT_EQ(n.line(2).Codekala, "3");
    n.goTo(1, Note::ColMeg);
    type(n, "7");
    EXPECT_EQ(n.line(1).Meg, "7");
    // Entering a unit or a warehouse name goes back to its quantity or code.
    n.goTo(1, Note::ColV1Title);
    EXPECT_EQ(n.curCol, Note::ColMeg);
    n.goTo(1, Note::ColLAnbarName);
    EXPECT_EQ(n.curCol, Note::ColLAnbar);
    // Left goes on to the next input cell, Right back (right to left).
    n.goTo(1, Note::ColMeg);
    n.DBGridEh1KeyDown(Qt::Key_Left);
    EXPECT_EQ(n.curCol, Note::ColFAnbar);
    n.DBGridEh1KeyDown(Qt::Key_Right);
    EXPECT_EQ(n.curCol, Note::ColMeg);
    // Down does nothing on an empty line, so no empty line is appended.
    const int blank = n.appendLine();
    const int before = int(n.lines().size());
    n.goTo(blank, Note::ColCodekala);
    n.DBGridEh1KeyDown(Qt::Key_Down);
    EXPECT_EQ(int(n.lines().size()), before);
}

TEST_F(TransferLines, CellChecksTellAndEmptyWhatTheyRefuse)
{
    sql("UPDATE kala SET ismotor = 1 WHERE code = 3");
    struct Case {
        const char *what;
        int column;
        QString text;
        QString message;
        QString left;        // the cell's text afterwards
        int selected;        // the cell the cursor stays on
    };
    const QList<Case> cases = {
        {"unknown goods", Note::ColCodekala, "77", QStringLiteral("کالايي با اين کد وجود ندارد"), "", Note::ColCodekala},
        {"quantity 0", Note::ColMeg, "0", QStringLiteral("لطفا مقدار را به درستی وارد کنید"), "", Note::ColMeg},
        {"quantity not a number", Note::ColMeg, "x", QStringLiteral("لطفا مقدار را به درستی وارد کنید"), "", Note::ColMeg},
        {"unknown source", Note::ColFAnbar, "9", QStringLiteral("انباري با اين كد وجود ندارد"), "", Note::ColFAnbar},
        {"empty destination", Note::ColLAnbar, "", QStringLiteral("انباري با اين كد وجود ندارد"), "", Note::ColLAnbar},
        {"barcode outside barcode mode", Note::ColBarcode, "111",
         QStringLiteral("براي ثبت از طريق بارکد، تيک بارکد و انبار را انتخاب نماييد. "), "", Note::ColBarcode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Note n;
        fill(n);
        n.DBGridEh1Enter();
        n.setCell(n.curLine, Note::ColCodekala, "1");
        n.curCol = Note::ColCodekala;
        n.DBGridEh1ColExit();
        n.curCol = c.column;
        n.setCell(n.curLine, c.column, c.text);
        MessageAnswers answers({1});
        n.goTo(n.curLine, Note::ColNamekala);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        EXPECT_EQ(n.cell(onlyLine(n), c.column), c.left);
        EXPECT_EQ(n.curCol, c.selected);
    }
    {
        // The motorcycle trade keeps motorcycles to their own notes.
        session().SoftwareCode = "1484";
        Note n;
        n.DBGridEh1Enter();
        MessageAnswers answers({1});
        type(n, "3");
        n.goTo(n.curLine, Note::ColMeg);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral(
                                       "کالای انتخاب موتور است. لطفا از قسمت حواله انتقالی موتور اقدام کنید.")}));
        EXPECT_TRUE(onlyLine(n).Codekala.isEmpty());
        session().SoftwareCode.clear();
    }
    {
        // A source typed before the goods; a code of ten digits is no goods code: the line goes.
        Note n;
        n.DBGridEh1Enter();
        n.goTo(1, Note::ColFAnbar);
        type(n, "1");
        MessageAnswers answers({1});
        n.goTo(1, Note::ColLAnbar);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کالا را مشخص نماييد")}));
        EXPECT_EQ(n.curCol, Note::ColCodekala);
        type(n, "1234567890");
        EXPECT_TRUE(n.lines().isEmpty());
    }
}

TEST_F(TransferLines, BarcodeScansWithDefaultWarehousesMakeOneLineEachOrGatherIntoOne)
{
    sql("INSERT INTO barcodketab (barcod, codkala) VALUES ('111', 1), ('222', 2)");
    struct Case {
        const char *what;
        bool gather;
        QStringList scans;
        QStringList lines;
        QStringList messages;
    };
    const QList<Case> cases = {
        {"three scans gathered", true, {"111", "111", "111"}, {"1|3|1|2|انبار مرکزی|انبار شمال"}, {}},
        {"two goods", false, {"111", "222"}, {"1|1|1|2|انبار مرکزی|انبار شمال", "2|1|1|2|انبار مرکزی|انبار شمال"}, {}},
        {"a repeat without gathering", false, {"111", "111"}, {"1|1|1|2|انبار مرکزی|انبار شمال"},
         {QStringLiteral("کاربر گرامي امکان ثبت تکراري کالا با  بارکد 111 وجود ندارد")}},
        {"an unknown barcode", false, {"999", "222"}, {"2|1|1|2|انبار مرکزی|انبار شمال"}, {QStringLiteral("کالايي با اين بارکد وجود ندارد")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Note n;
        fill(n);
        n.ch_anbar = n.ch_barcode = true;
        n.Ch_Tajmi = c.gather;
        n.anbar1_edt = "1";
        n.anbar1_edtExit();
        n.anbar2_edt = "2";
        n.anbar2_edtExit();
        EXPECT_EQ(n.anbar2_name, "انبار شمال");
        n.DBGridEh1Enter();
        EXPECT_EQ(n.curCol, Note::ColBarcode);
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        for (const QString &scan : c.scans) {
            typeEnter(n, scan);
            EXPECT_EQ(n.curCol, Note::ColBarcode);
        }
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        // The cursor waits in the barcode cell of an empty line, which the save passes over.
        QStringList shown = linesOf(n);
        EXPECT_EQ(shown.takeLast(), "|||||");
        EXPECT_EQ(shown, c.lines);
        n.BitBtn2Click();
        EXPECT_TRUE(n.closed);
        EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va = 'E' AND numfk = ?", {n.lblcode.toInt()}), int(c.lines.size()));
    }
    // Default warehouses missing: the goods cell sends the user to them.
    Note n;
    n.ch_anbar = true;
    n.DBGridEh1Enter();
    type(n, "1");
    MessageAnswers answers({1});
    n.goTo(1, Note::ColMeg);
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("انبار مبدا را مشخص نماييد")}));
    EXPECT_EQ(n.focused, "anbar1_edt");
}

TEST_F(TransferLines, TheSecondUnitGivesTheQuantityAndDeletingRenumbersLinesAndTheirIdentifiers)
{
    session().SoftwareType = 1;
    {
        // 4 cartons of 12.
        Note n;
        n.DBGridEh1Enter();
        typeEnter(n, "1");
        EXPECT_EQ(n.curCol, Note::ColMeg2);
        typeEnter(n, "4");
        EXPECT_EQ(onlyLine(n).Meg, "48");
        EXPECT_EQ(n.curCol, Note::ColMeg);
        // Leaving the second quantity fills an empty quantity too.
        n.setCell(n.curLine, Note::ColMeg, "");
        n.goTo(n.curLine, Note::ColMeg2);
        n.setCell(n.curLine, Note::ColMeg2, "2");
        n.goTo(n.curLine, Note::ColNamekala);
        EXPECT_EQ(onlyLine(n).Meg, "24");
    }
    session().SoftwareType = 0;
    Note n;
    fill(n);
    for (int goods : {1, 2, 3})
        enter(n, goods, goods, 1, 2);
    setFlag(1557, true);
    enter(n, 1, 4, 1, 3);
    // Identifier rows of each line, as a stored note's are loaded.
    WorkingTable *ids = n.workingTable(QStringLiteral("TmpEnteghaleBeinAnbarSheanseKala"),
                                       QStringLiteral("id_radif integer, comment varchar(50), megdar double precision"));
    ASSERT_TRUE(ids);
    sql("INSERT INTO tmp_tmpenteghalebeinanbarsheansekala VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', 3), (4, 'd', 4)");
    n.curLine = 2;
    MessageAnswers answers({1});
    n.SpeedButton3Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟")}));
    EXPECT_EQ(answers.seen().value(0).defButton, 2);
    EXPECT_EQ(linesOf(n), (QStringList{"1|1|1|2|انبار مرکزی|انبار شمال", "3|3|1|2|انبار مرکزی|انبار شمال", "1|4|1|3|انبار مرکزی|انبار جنوب"}));
    EXPECT_EQ(value("SELECT string_agg(id::text, ',' ORDER BY id) FROM tmp_tmp_tmpente").toString(), "1,2,3");
    EXPECT_EQ(value("SELECT string_agg(id_radif || comment, ',' ORDER BY id_radif) FROM tmp_tmpenteghalebeinanbarsheansekala").toString(),
              "1a,2c,3d");
    // Cancelled: nothing goes; a new line follows the last.
    MessageAnswers cancelled({2});
    n.SpeedButton3Click();
    EXPECT_EQ(int(n.lines().size()), 3);
    EXPECT_EQ(n.appendLine(), 4);
    Note empty;
    MessageAnswers none({1});
    empty.SpeedButton3Click();
    EXPECT_EQ(none.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("اطلاعاتي وارد نشده است")}));
}

TEST_F(TransferLines, AllGoodsInStockAreAddedOnceAndPickersFillTheCurrentLine)
{
    ASSERT_TRUE(add(Stock{.va = "A", .codekala = 3, .codanbar = 1, .megs = 1, .numfk = 5, .date1 = "1402/01/02"}));
    Note n;
    fill(n);
    enter(n, 1, 2, 1, 2);
    n.ch_anbar = true;
    {
        MessageAnswers answers({1});
        n.btn_Add_Exists_in_anbarClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("انبار مبدا را مشخص نماييد")}));
    }
    n.anbar1_edt = "1";
    n.anbar1_edtExit();
    n.anbar2_edt = "3";
    n.anbar2_edtExit();
    n.btn_Add_Exists_in_anbarClick();
    // Goods 1 is on a line already, goods 3 is short: only goods 2, with all of its 8.
    EXPECT_EQ(linesOf(n), (QStringList{"1|2|1|2|انبار مرکزی|انبار شمال", "2|8|1|3|انبار مرکزی|انبار جنوب"}));
    EXPECT_EQ(n.line(2).namekala, "کالا 2");
    EXPECT_EQ(n.line(2).mogod_fanbar, 8);
    n.btn_Add_Exists_in_anbarClick();
    EXPECT_EQ(int(n.lines().size()), 2);

    // A letter typed on the goods cells searches the goods list (caller 18) for it; "+" on a
    // warehouse cell picks a warehouse of the transfer's operation.
    QList<PickRequest> asked;
    Pickers::registerPicker(PickKind::Goods, [&asked](const PickRequest &r) {
        asked << r;
        return PickedRow{.chosen = true, .code = QStringLiteral("3")};
    });
    Pickers::registerPicker(PickKind::Warehouse, [&asked](const PickRequest &r) {
        asked << r;
        return PickedRow{.chosen = true, .code = QStringLiteral("2")};
    });
    Note p;
    p.DBGridEh1Enter();
    p.goTo(1, Note::ColNamekala);
    EXPECT_FALSE(p.DBGridEh1KeyPress(QChar(0x06A9)));
    p.goTo(1, Note::ColLAnbar);
    p.DBGridEh1KeyDown(Qt::Key_Plus);
    Pickers::removePicker(PickKind::Goods);
    Pickers::removePicker(PickKind::Warehouse);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].callerCode, 18);
    EXPECT_EQ(asked[0].search, QString(QChar(0x06A9)));
    EXPECT_EQ(asked[1].operationType, 203);
    EXPECT_EQ(p.line(1).namekala, "کالا 3");
    EXPECT_EQ(p.line(1).lanbarname, "انبار شمال");
    // After a destination pick the cursor is on the next line.
    EXPECT_EQ(p.curLine, 2);
    // The goods and warehouse cells take digits only.
    p.goTo(2, Note::ColFAnbar);
    EXPECT_FALSE(p.DBGridEh1KeyPress(QLatin1Char('a')));
    EXPECT_TRUE(p.DBGridEh1KeyPress(QLatin1Char('5')));
}
