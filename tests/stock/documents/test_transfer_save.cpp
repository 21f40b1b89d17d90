// Transfer notes saved: the header and the pairs of stock rows a note stores, what a second save
// of it leaves, the second-unit pairs, a failure in the last statement, the checks of a note with
// their messages, the stock checks over the rights (what the lines of one goods and warehouse take
// together), and a second workstation acting between the checks and the save.
#include "TransferFixture.h"
#include "stock/documents/haventegal.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The tests fill an editor, save it and then read the tables back by SQL, so what is stored is
// judged apart from what the editor shows. Most press the save button; where something has to
// happen between the checks and the writing, Check_Save() and Store() are called one after the
// other instead. A refused save is judged by its messages, by closed staying false and by the rows
// that must not be there.
class TransferSave : public TransferTest {};

const QString kNegative = QStringLiteral("اجازه ثبت موجودی منفی وجود ندارد");

}

TEST_F(TransferSave, ANewNoteStoresOneHeaderAndItsPairsAndASecondSaveReplacesThem)
{
    Note n;
    fill(n);
    enter(n, 1, 5, 1, 2);
    // The second line goes to another warehouse than the first. The header has room for one
    // destination and is expected to hold 2, while warehouse 3 is found in the second line's own
    // incoming row.
    enter(n, 2, 3, 1, 3);
    EXPECT_EQ(linesOf(n), (QStringList{"1|5|1|2|انبار مرکزی|انبار شمال", "2|3|1|3|انبار مرکزی|انبار جنوب"}));
    n.BitBtn2Click();
    ASSERT_TRUE(n.closed);
    const int code = n.lblcode.toInt();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(value("SELECT format('%s|%s|%s|%s|%s', codanbars, codanbarv, date1, sharh, COALESCE(numsanad::text, '-')) FROM entegalanbar")
                  .toString(),
              "1|2|1402/02/10|انتقال|-");
    // Incoming rows first, then outgoing, each in line order; no party, no amounts.
    EXPECT_EQ(stockRows(code), (QStringList{"e|1|2|5|0|-12|1|حواله انتقالي (1)از انبار مرکزی",
                                            "e|2|3|3|0|-12|2|حواله انتقالي (1)از انبار مرکزی",
                                            "E|1|1|0|5|-12|1|0*حواله انتقالي (1) به انبار شمال _2",
                                            "E|2|1|0|3|-12|2|0*حواله انتقالي (1) به انبار جنوب _3"}));
    // The count is of rows that break the rule, so 0 covers all four rows at once: no amount in
    // any of the four columns, and the note's date on each.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = 1 AND va IN ('E', 'e') AND (geyv <> 0 OR mabv <> 0 OR geys <> 0 "
                    "OR mabs <> 0 OR date1 <> '1402/02/10')"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 66 AND numsanad = 1"), 1);

    // Opened again from the list, one line changed and one added: twice the line count remain.
    Thaventegal list;
    list.FormShow();
    Note e;
    ASSERT_TRUE(list.LoadNote(e, code));
    e.va = false;
    EXPECT_EQ(linesOf(e), (QStringList{"1|5|1|2|انبار مرکزی|انبار شمال", "2|3|1|3|انبار مرکزی|انبار جنوب"}));
    // The first line goes from 5 to 4 and a third is added. Three lines make six stock rows; had
    // the four old ones stayed beside them there would be ten.
    e.setCell(1, Note::ColMeg, "4");
    enter(e, 3, 1, 2, 3);
    e.BitBtn2Click();
    ASSERT_TRUE(e.closed);
    EXPECT_EQ(e.lblcode, "1");
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = 1 AND va IN ('E', 'e')"), 6);
    EXPECT_EQ(stockRows(code).first(), "e|1|2|4|0|-12|1|حواله انتقالي (1)از انبار مرکزی");
    // The second save is recorded as event 67, the first was 66, and the header count of 1 shows
    // that the stored note was changed and not copied under a new number.
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 67 AND numsanad = 1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
    // A second note takes the next number.
    Note m;
    fill(m);
    enter(m, 1, 1, 1, 2);
    m.BitBtn2Click();
    EXPECT_EQ(m.lblcode, "2");
}

TEST_F(TransferSave, TheTwoUnitTradeStoresSecondUnitPairsAndAFailureInTheLastStatementStoresNothing)
{
    // The second-unit quantities are stored for this software type, so it is set before the note
    // is filled and saved.
    session().SoftwareType = 1;
    Note n;
    fill(n);
    const int id = enter(n, 1, 24, 1, 2);
    // enter() returns the id of the line it made, and the second quantity is written to that line
    // afterwards. The other line gets none, so the table is expected to hold a single pair, b
    // coming in and B going out, both with quantity 2 and line number 1.
    n.setCell(id, Note::ColMeg2, "2");
    enter(n, 2, 1, 1, 2);   // no second quantity: no pair
    n.BitBtn2Click();
    ASSERT_TRUE(n.closed);
    const int code = n.lblcode.toInt();
    EXPECT_EQ(value("SELECT string_agg(format('%s|%s|%s|%s|%s|%s', noesanad, codekala, megv, megs, radifkardex, date1), ',' ORDER BY id) "
                    "FROM kartex WHERE numsanad = ?", {code}).toString(),
              "b|1|2.0000|0.0000|1|1402/02/10,B|1|0.0000|2.0000|1|1402/02/10");

    // The pairs are the last statement of the save: refused there, nothing of the note stays.
    sql("CREATE FUNCTION refuse_pair() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'pair refused'; END $$");
    // The trigger refuses the insert inside the database, after the header, the stock rows and the
    // event have been written. What the counts below find is therefore the result of the rollback
    // and not of a check made beforehand.
    sql("CREATE TRIGGER refuse_pair BEFORE INSERT ON kartex FOR EACH ROW EXECUTE FUNCTION refuse_pair()");
    Note f;
    fill(f);
    const int line = enter(f, 1, 12, 1, 3);
    f.setCell(line, Note::ColMeg2, "1");
    MessageAnswers answers({1});
    f.BitBtn2Click();
    EXPECT_FALSE(f.closed);
    // The failed save must not leave a number in the editor: nothing is stored under it, and the
    // note still counts as a new one.
    EXPECT_EQ(f.lblcode, Note::kUnsaved);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("چيزي ذخيره نشد")));
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
    // The first note was saved before the trigger existed and stays. Leaving its number out of the
    // counts means that any row found belongs to the refused note, whatever number it had been
    // given.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va IN ('E', 'e') AND numfk <> ?", {code}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM kartex WHERE numsanad <> ?", {code}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 66 AND numsanad <> ?", {code}), 0);
}

TEST_F(TransferSave, ChecksOfTheNoteRefuseWithTheirMessagesAndStoreNothing)
{
    // Goods 3 now need serials, which the case without serials relies on: it enters 2 of them and
    // gives no serial at all.
    sql("UPDATE kala SET ser = 1 WHERE code = 3");
    struct Case {
        const char *what;
        std::function<void(Note &)> lines;
        QStringList messages;
    };
    const QList<Case> cases = {
        {"no lines", [](Note &) {}, {QStringLiteral("اطلاعات سطر  كامل مشخص نشده است")}},
        {"no destination",
         [](Note &n) {
             // The line is built by hand because its destination must stay empty. DBGridEh1ColExit
             // works on the current cell, so curLine and curCol are set before each call, as
             // leaving the cell in the grid would do.
             const int id = n.appendLine();
             n.setCell(id, Note::ColCodekala, "1");
             n.curLine = id;
             n.curCol = Note::ColCodekala;
             n.DBGridEh1ColExit();
             n.setCell(id, Note::ColMeg, "2");
             n.setCell(id, Note::ColFAnbar, "1");
             n.curCol = Note::ColFAnbar;
             n.DBGridEh1ColExit();
         },
         {QStringLiteral("اطلاعات سطر 1 كامل مشخص نشده است")}},
        {"quantity 0",
         [this](Note &n) {
             enter(n, 2, 1, 1, 2);
             const int id = enter(n, 1, 1, 1, 2);
             // The 0 is written after the line was entered and its cell is not left again, so it
             // is the save that has to find it.
             n.setCell(id, Note::ColMeg, "0");
         },
         {QStringLiteral("مقدار اطلاعات سطر 2 نمی تواند صفر یا منفی باشد. ")}},
        {"repeated goods",
         [this](Note &n) {
             enter(n, 1, 1, 1, 2);
             const int id = n.appendLine();
             n.setCell(id, Note::ColCodekala, "1");   // written by a driver, never left
             for (const auto &[c, v] : {std::pair{Note::ColMeg, "1"}, {Note::ColFAnbar, "1"}, {Note::ColLAnbar, "3"}})
                 n.setCell(id, c, QString::fromLatin1(v));
             // No cell was left on the second line, so its names are filled in here. With them the
             // line is complete, and the save gets as far as the test for repeated goods instead
             // of stopping at an incomplete line.
             sql("UPDATE tmp_tmp_tmpente SET namekala = 'کالا 1', fanbarname = 'م', lanbarname = 'ج' WHERE id = 2");
         },
         {QStringLiteral("امکان ثبت کالای تکراری وجود ندارد.")}},
        {"serial goods without serials", [this](Note &n) { enter(n, 3, 2, 1, 2); },
         {QStringLiteral("کاربر گرامي! تعداد سريال ها کمتر از مقدار کالا است امکان  ثبت سريال نيست ")}},
        {"weighbridge, merged with one line",
         [this](Note &n) {
             enter(n, 1, 2, 1, 2);
             // The receipt is marked as merged goods while the note has one line, and it is this
             // pairing that is refused.
             n.BaskolV2PanelShown = n.mergProduct = true;
         },
         {QStringLiteral("فاکتور توزین ترکیبی است. کالاهای دیگر را انتخاب کنید")}},
        {"weighbridge heavier than the lines",
         [this](Note &n) {
             enter(n, 1, 2, 1, 2);
             n.BaskolV2PanelShown = n.chkForoshShown = true;
             // The receipt weighs 3 and the single line carries 2, so the lines do not cover the
             // weight.
             n.BaskolV2Vaznkol = "3";
         },
         {QStringLiteral("مجموع وزن کلاها از وزن باسکول کمتر است..")}},
        {"a date outside the year", [this](Note &n) {
             enter(n, 1, 2, 1, 2);
             n.edit_date = "1402/13/01";
         },
         {QStringLiteral("تاريخ اشتباه است لطفا دوباره تايپ كنيد")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Note n;
        fill(n);
        c.lines(n);
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        n.BitBtn2Click();
        EXPECT_FALSE(n.closed);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va IN ('E', 'e')"), 0);
    }
    // Repeats: with the right a plain goods item may repeat, one with serials or identifiers not.
    setFlag(1557, true);
    for (const bool identifiers : {false, true}) {
        SCOPED_TRACE(identifiers ? "identifier goods" : "plain goods");
        sql(QStringLiteral("UPDATE kala SET isshenasekala = %1 WHERE code = 2").arg(identifiers ? 1 : 0));
        Note n;
        fill(n);
        enter(n, 2, 1, 1, 2);
        // Plain goods get no answers, as no message is expected for them. Identifier goods are
        // refused while the second line is being entered, before any save.
        MessageAnswers answers(identifiers ? QList<int>{1, 1} : QList<int>{});
        enter(n, 2, 1, 1, 3);
        // The refused line is not taken out of the editor: there are two lines in both rounds.
        EXPECT_EQ(int(n.lines().size()), 2);
        if (identifiers)
            EXPECT_EQ(answers.texts().value(0), MessageAnswers::asShown(QStringLiteral("کاربر گرامي امکان ثبت تکراري کالاي شماره2وجود ندارد")));
        else
            n.BitBtn2Click();
        // For identifier goods the save is not pressed, so closed is false there. The plain goods'
        // note is stored and is the one header counted at the end of the test.
        EXPECT_EQ(n.closed, !identifiers);
    }
    // A read-only year saves nothing, and a review (save disabled) neither.
    session().FiscalYearReadOnly = true;
    Note r;
    fill(r);
    enter(r, 1, 1, 1, 2);
    r.BitBtn2Click();
    // The read-only year is lifted before the second press, so that press can be stopped by the
    // disabled button alone. Each of the two guards is tested without the other's help.
    session().FiscalYearReadOnly = false;
    r.BitBtn2Enabled = false;
    r.BitBtn2Click();
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
}

TEST_F(TransferSave, StockChecksCountWhatTheLinesOfOneGoodsAndWarehouseTakeTogether)
{
    const QString goesNegative = QStringLiteral("موجودي کالا منفي می شود");
    struct Case {
        const char *what;
        // 924 turns the stock check on, 925 lets a shortage pass with a warning, and 1557 lets the
        // same goods stand on more than one line.
        bool check924, negative925, repeat1557;
        QList<std::pair<int, double>> lines;   // goods, quantity from warehouse 1
        QStringList messages;
        bool saved;
    };
    // Goods 1 have 10 in warehouse 1. Taking 11 gives two messages, one as the line is entered and
    // one at the save; with 925 there are also two, but with warning texts, and the note is
    // stored. For two lines the sum counts: 6 and 5 make 11 and are refused, 6 and 4 make exactly
    // 10 and pass.
    const QList<Case> cases = {
        {"no check", false, false, false, {{1, 11}}, {}, true},
        {"within stock", true, false, false, {{1, 10}}, {}, true},
        {"short", true, false, false, {{1, 11}}, {kNegative, kNegative}, false},
        {"short, may go negative", true, true, false, {{1, 11}}, {QStringLiteral("موجودي کالا منفي است"), goesNegative}, true},
        {"never in that warehouse", true, false, false, {{3, 1}}, {kNegative, kNegative}, false},
        // 6 and 5 of goods 1 are each within its 10, together not.
        {"two lines of one goods", true, false, true, {{1, 6}, {1, 5}}, {kNegative, kNegative}, false},
        {"two lines within stock", true, false, true, {{1, 6}, {1, 4}}, {}, true},
        {"two goods, each within", true, false, false, {{1, 10}, {2, 8}}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Just the rows of transfer notes are removed. The opening stock has other va values and
        // stays, so every case starts from the same quantities.
        sql("DELETE FROM kardex_an WHERE va IN ('E', 'e')");
        sql("DELETE FROM entegalanbar");
        setFlag(924, c.check924);
        setFlag(925, c.negative925);
        setFlag(1557, c.repeat1557);
        Note n;
        fill(n);
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        // The line whose cell refuses is left as it is; the save then refuses the note.
        for (const auto &[goods, quantity] : c.lines)
            enter(n, goods, quantity, 1, 2);
        n.BitBtn2Click();
        EXPECT_EQ(n.closed, c.saved);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), c.saved ? 1 : 0);
    }
    // A stored note's own rows are no stock of its own: saved again unchanged, nothing is short.
    sql("DELETE FROM kardex_an WHERE va IN ('E', 'e')");
    sql("DELETE FROM entegalanbar");
    setFlag(924, true);
    setFlag(925, false);
    Note n;
    fill(n);
    // The note takes the whole stock of 10, leaving 0 in the warehouse. If its own row counted,
    // the reopened note would find 0 available and be refused; with that row left out it finds 10
    // again and can be saved unchanged.
    enter(n, 1, 10, 1, 2);
    n.BitBtn2Click();
    ASSERT_TRUE(n.closed);
    Thaventegal list;
    list.FormShow();
    Note e;
    ASSERT_TRUE(list.LoadNote(e, n.lblcode.toInt()));
    EXPECT_EQ(e.lines().value(0).mogod_fanbar, 10);
    e.BitBtn2Click();
    EXPECT_TRUE(e.closed);
}

TEST_F(TransferSave, ASecondWorkstationBetweenTheChecksAndTheSave)
{
    const QString schema = value("SELECT current_schema()").toString();
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    ASSERT_TRUE(other.isOpen());
    QSqlQuery o(other);
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)));
    setFlag(924, true);
    setFlag(925, false);
    {
        // Stock taken meanwhile, under the goods' lock: the save tests again and stores nothing.
        Note n;
        fill(n);
        enter(n, 1, 8, 1, 2);
        // The check passes here, with 8 wanted and 10 in stock. Calling it apart from Store()
        // opens the gap in which the other connection can act.
        ASSERT_TRUE(n.Check_Save());
        ASSERT_TRUE(o.exec("BEGIN"));
        ASSERT_TRUE(o.exec("SELECT lock_stock_cards(ARRAY[1])"));
        // Taking 3 leaves 7, less than the 8 the note wants. It is committed before Store() runs,
        // so the save sees the new stock and does not wait for the lock.
        ASSERT_TRUE(o.exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1) VALUES ('A', 901, 1, 1, 0, 3, '1402/02/09')"));
        ASSERT_TRUE(o.exec("COMMIT"));
        MessageAnswers answers({1});
        EXPECT_FALSE(n.Store());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kNegative}));
        EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va IN ('E', 'e')"), 0);
    }
    // With the stock check off, a refusal in the cases below can come from the state of the header
    // alone.
    setFlag(924, false);
    Note n;
    fill(n);
    enter(n, 2, 2, 1, 2);
    n.BitBtn2Click();
    ASSERT_TRUE(n.closed);
    const int code = n.lblcode.toInt();
    Thaventegal list;
    list.FormShow();
    struct Case {
        const char *what;
        const char *meanwhile;
        const char *message;
    };
    // The order matters: the voucher number can be taken off again for the next round, but after
    // the delete there is no header left for LoadNote to find.
    for (const Case &c : {Case{"taken into a voucher", "UPDATE entegalanbar SET numsanad = 7 WHERE code = %1", "حواله سند دارد. قابل اصلاح نیست"},
                          Case{"deleted", "DELETE FROM entegalanbar WHERE code = %1", "سندي براي اصلاح وجود ندارد"}}) {
        SCOPED_TRACE(c.what);
        Note e;
        ASSERT_TRUE(list.LoadNote(e, code));
        // The stored quantity is 2 and the edit makes it 1, so the two old rows are told from
        // rewritten ones by their quantity.
        e.setCell(1, Note::ColMeg, "1");
        ASSERT_TRUE(e.Check_Save());
        ASSERT_TRUE(o.exec(QString::fromLatin1(c.meanwhile).arg(code)));
        MessageAnswers answers({1});
        EXPECT_FALSE(e.Store());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        // The stock rows are as the other workstation left them: the old pair, unchanged.
        EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = ? AND va IN ('E', 'e') AND megv + megs = 2", {code}), 2);
        // After the delete this update matches no row and still succeeds, so both rounds can share
        // it.
        ASSERT_TRUE(o.exec(QStringLiteral("UPDATE entegalanbar SET numsanad = NULL WHERE code = %1").arg(code)));
    }
    // The refused save must not bring back the header that the other workstation deleted.
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 0);
}
