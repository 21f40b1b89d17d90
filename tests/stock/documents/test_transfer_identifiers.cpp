// Goods identifiers of warehouse documents: a transfer of 10 refused with rows of 9 and carried
// on both of its stock rows with 10 (and kept by a second save), the pick's rules (repeats,
// expired batches, what remains, movements after the document's date), the dialog that may not
// close unsaved, the dispatch and receipt modes over their stock rows with the text and date
// rules of typed identifiers, and the receipt and dispatch editors opening the dialog after a save.
#include "TransferFixture.h"
#include "stock/dispatch/AnbarReceiptForushGet_FRM.h"
#include "stock/documents/Frm_EnteghaleBeeinAnbar_shenaseKala.h"
#include "stock/documents/TFrm_EnteghaleBeeinAnbar_shenaseKalaForm.h"
#include "support/WidgetInput.h"
#include "stock/documents/haventegal.h"
#include "stock/receipts/AnbarReceiptGet_FRM.h"

#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

using Dialog = TFrm_EnteghaleBeeinAnbar_shenaseKala;

class TransferIdentifiers : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(add(IdentifierKind{.id = 1, .name = "انقضا", .typeshenase = "DateExpire"}));
        ASSERT_TRUE(add(IdentifierKind{.id = 2, .name = "بچ", .typeshenase = "String"}));
        sql("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS dateexpire1_sh_ varchar(10), "
            "ADD COLUMN IF NOT EXISTS string2_sh_ varchar(500)");
        sql("UPDATE kala SET isshenasekala = 1 WHERE code = 3");
        sql("INSERT INTO kala_shenase_related (codekala, shenaseid) VALUES (3, 1), (3, 2)");
        // Goods 3 came into warehouse 1 by receipt 99: 6 of batch L1 and 4 of L2.
        received(99, "1402/01/05", {{6, "1403/05/01", "L1"}, {4, "1403/08/01", "L2"}});
    }
    struct Batch {
        double quantity;
        QString expiry, batch;
    };
    // A receipt's stock row of goods 3 in warehouse 1 with its identifier rows.
    void received(int number, const QString &date, const QList<Batch> &batches, int warehouse = 1)
    {
        double total = 0;
        for (const Batch &b : batches)
            total += b.quantity;
        const int num = value("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1, radifkardex) "
                              "VALUES ('H', ?, 3, ?, ?, 0, ?, 1) RETURNING num",
                              {number, warehouse, total, date})
                            .toInt();
        for (const Batch &b : batches)
            sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, dateexpire1_sh_, string2_sh_) VALUES (?, ?, ?, ?)",
                {num, b.quantity, b.expiry, b.batch});
    }
    // The identifier rows of the note's stock rows as "kind|warehouse|quantity|expiry|batch".
    QStringList identifiersOf(int note, const QString &kinds = QStringLiteral("'E', 'e'"))
    {
        return value(QStringLiteral("SELECT string_agg(format('%s|%s|%s|%s|%s', k.va, k.codanbar, s.meg, s.dateexpire1_sh_, s.string2_sh_), "
                                    "',' ORDER BY k.num, s.string2_sh_) FROM kardex_an k JOIN kardex_an_shenasekala s "
                                    "ON s.numkardex_an = k.num WHERE k.numfk = ? AND k.va IN (%1)").arg(kinds),
                     {note})
            .toString()
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // Stock of each batch of goods 3 in the warehouse, over every stock row.
    QString batchesIn(int warehouse)
    {
        return value("SELECT string_agg(b || ':' || q, ',' ORDER BY b) FROM (SELECT s.string2_sh_ AS b, "
                     "sum(CASE WHEN k.megv > 0 THEN s.meg ELSE -s.meg END) AS q FROM kardex_an_shenasekala s "
                     "JOIN kardex_an k ON k.num = s.numkardex_an WHERE k.codekala = 3 AND k.codanbar = ? GROUP BY 1) t",
                     {warehouse})
            .toString();
    }
    // The pick answered with the row of `batch` and a quantity.
    static void answerPick(Dialog &d, const QString &batch, const QString &quantity)
    {
        d.answerSubs([batch, quantity](const QString &className, QObject &sub) {
            EXPECT_EQ(className, "TFrm_mojodi_shenaseKala");
            auto &pick = static_cast<IdentifierStockPick &>(sub);
            for (int i = 0; i < pick.rows.size(); ++i)
                if (pick.rows[i].values.value("string2_sh_") == batch)
                    pick.current = i;
            pick.edtMeghdar = quantity;
            pick.select_btnClick();
            return pick.accepted;
        });
    }
    // A saved note of goods 3 from warehouse 1 to 2 (the dialog after its save left unsaved).
    int savedNote(double quantity)
    {
        Note n;
        fill(n);
        enter(n, 3, quantity, 1, 2);
        n.answerSubs([](const QString &, QObject &) { return false; });
        n.BitBtn2Click();
        EXPECT_TRUE(n.closed);
        return n.lblcode.toInt();
    }
    void open(Dialog &d, int number, char kind = 'E')
    {
        d.CodehaveleEnteghaliAnbar = number;
        d.DateEnterAnabar = QStringLiteral("1402/02/10");
        d.isHavaleAnbar = kind == 'A';
        d.isResidAnbar = kind == 'H';
        d.FormShow();
        ASSERT_FALSE(d.closed);
    }
};

}

TEST_F(TransferIdentifiers, NineOfTenAreRefusedAndTenFollowBothStockRowsAndASecondSave)
{
    Note n;
    fill(n);
    enter(n, 3, 10, 1, 2);
    int shown = 0;
    n.answerSubs([&](const QString &className, QObject &sub) {
        ++shown;
        EXPECT_EQ(className, "TFrm_EnteghaleBeeinAnbar_shenaseKala");
        auto &d = static_cast<Dialog &>(sub);
        EXPECT_EQ(d.VAStr, "E");
        EXPECT_EQ(d.caption, "شناسه کالا حواله انتقالی بین انبار");
        EXPECT_EQ(d.DateEnterAnabar, "1402/02/10");
        EXPECT_FALSE(d.IsMustBeInsert);
        EXPECT_EQ(d.kalaList.size(), 1);
        EXPECT_EQ(d.tiedColumns, (QStringList{"dateexpire1_sh_shamsi", "string2_sh_"}));
        answerPick(d, "L1", "6");
        d.addClick();
        answerPick(d, "L2", "3");
        d.addClick();
        MessageAnswers answers({1});
        d.save_btnClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("مقدار وارده شده با مجموع مقدار 3  برابر نیست.")}));
        EXPECT_FALSE(d.closed);
        d.removeClick();
        answerPick(d, "L2", "4");
        d.addClick();
        const QList<Dialog::Row> rows = d.rows();
        EXPECT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.value(1).Mogodi, 4);
        EXPECT_EQ(rows.value(1).Mandeh, 0);
        d.save_btnClick();
        return d.accepted;
    });
    n.BitBtn2Click();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(n.closed);
    const int code = n.lblcode.toInt();
    // Both rows of the line carry the same identifier rows, expiry included.
    EXPECT_EQ(identifiersOf(code), (QStringList{"e|2|6|1403/05/01|L1", "e|2|4|1403/08/01|L2", "E|1|6|1403/05/01|L1", "E|1|4|1403/08/01|L2"}));
    EXPECT_EQ(batchesIn(1), "L1:0,L2:0");
    EXPECT_EQ(batchesIn(2), "L1:6,L2:4");
    // Saved again from the list (a quantity changed on no line), the rows stay on the new stock rows.
    Thaventegal list;
    list.FormShow();
    Note e;
    ASSERT_TRUE(list.LoadNote(e, code));
    e.FormShow();
    EXPECT_EQ(value("SELECT string_agg(id_radif || '/' || megdar || '/' || string2_sh_ || '/' || dateexpire1_sh_shamsi, ',' "
                    "ORDER BY string2_sh_) FROM tmp_tmpenteghalebeinanbarsheansekala").toString(),
              "1/6/L1/1403/05/01,1/4/L2/1403/08/01");
    e.answerSubs([](const QString &, QObject &sub) {
        auto &d = static_cast<Dialog &>(sub);
        EXPECT_EQ(d.rows().size(), 2);
        return false;
    });
    e.BitBtn2Click();
    ASSERT_TRUE(e.closed);
    EXPECT_EQ(identifiersOf(code), (QStringList{"e|2|6|1403/05/01|L1", "e|2|4|1403/08/01|L2", "E|1|6|1403/05/01|L1", "E|1|4|1403/08/01|L2"}));
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an_shenasekala"), 2 + 4);
}

TEST_F(TransferIdentifiers, ThePickRefusesRepeatsExpiredBatchesAndMoreThanRemains)
{
    // More batches: expired the day before the note, expiring on its day, with no expiry, and one
    // received after the note's date.
    received(98, "1402/01/06", {{1, "1402/02/09", "L3"}, {1, "1402/02/10", "L4"}, {1, "", "L5"}});
    received(97, "1402/03/01", {{5, "1404/01/01", "L6"}});
    sql("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) VALUES (1, 'allowHavaleEntghaliExitDateExpire', '0')");
    const int code = savedNote(8);
    Dialog d;
    open(d, code);
    // Movements after the note's date are no stock of it.
    QStringList batches;
    for (const IdentifierStockPick::Row &r : d.stockRows(3, 1))
        batches << r.values.value("string2_sh_") + QLatin1Char(':') + QString::number(r.Mogodi);
    EXPECT_EQ(batches, (QStringList{"L5:1", "L3:1", "L4:1", "L1:6", "L2:4"}));
    struct Case {
        const char *batch;
        const char *quantity;
        QStringList messages;
        int rows;
        int current;   // the row the grid stands on afterwards
    };
    const QList<Case> cases = {
        {"L1", "x", {QStringLiteral("تعداد را وارد کنید")}, 0, -1},
        {"L1", "9", {QStringLiteral("تعداد از تعداد حداکثر ورودی نمی تواند بیشتر باشد.")}, 0, -1},
        {"L1", "7", {QStringLiteral("موجودی کافی نمی باشد.")}, 0, -1},
        {"L3", "1", {QStringLiteral("اجازه ثبت کالای تاریخ گذشته وجود ندارد.")}, 0, -1},
        {"L5", "1", {QStringLiteral("اجازه ثبت کالای تاریخ گذشته وجود ندارد.")}, 0, -1},
        {"L4", "1", {}, 1, 0},
        {"L1", "5", {}, 2, 1},
        // A repeat selects the batch's row.
        {"L4", "1", {QStringLiteral("شناسه کالا تکراری است.")}, 2, 0},
        {"L2", "2", {}, 3, 2},
        {"L2", "1", {QStringLiteral("تعداد کامل می باشد.")}, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.batch) + " " + c.quantity);
        // The pick's own refusals keep it open; it is then given up.
        answerPick(d, QString::fromLatin1(c.batch), QString::fromLatin1(c.quantity));
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        d.addClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(d.rows().size(), c.rows);
        if (c.current >= 0)
            EXPECT_EQ(d.currentRow, d.rows().value(c.current).ID);
    }
    d.save_btnClick();
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(identifiersOf(code).size(), 6);

    // While the rows are compulsory the dialog does not close unsaved.
    Dialog must;
    must.IsMustBeInsert = true;
    open(must, code);
    MessageAnswers answers({1});
    must.btnCloseFormClick();
    EXPECT_FALSE(must.closed);
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("ثبت شناسه کالا اجباری می باشد.")}));
    // A document number of 0 closes it at once.
    Dialog none;
    none.FormShow();
    EXPECT_TRUE(none.closed);
}

TEST_F(TransferIdentifiers, DispatchAndReceiptModesWriteOnlyTheirRowsAndCheckTypedIdentifiers)
{
    // Dispatch note 50 takes 5 of goods 3 from warehouse 1; receipt 60 brings 4 into warehouse 2.
    sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1, radifkardex) VALUES "
        "('A', 50, 3, 1, 0, 5, '1402/02/10', 1), ('H', 60, 3, 2, 4, 0, '1402/02/10', 1), ('h', 50, 3, 2, 3, 0, '1402/02/10', 1)");
    {
        Dialog d;
        open(d, 50, 'A');
        EXPECT_EQ(d.VAStr, "A");
        EXPECT_EQ(d.caption, "شناسه کالا حواله انبار");
        answerPick(d, "L1", "5");
        d.addClick();
        d.save_btnClick();
        EXPECT_TRUE(d.accepted);
        EXPECT_EQ(identifiersOf(50, "'A', 'a', 'h'"), QStringList{"A|1|5|1403/05/01|L1"});
    }
    for (const auto &[name, value] : {std::pair{"MinLength_String", "2"}, {"MaxLength_String", "4"}, {"Just_number_String", "1"},
                                      {"is_uniqe_String", "1"}})
        sql("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) VALUES (2, ?, ?)",
            {QString::fromLatin1(name), QString::fromLatin1(value)});
    // Batch 1234 stored only on this receipt's own row of goods 3: it may be typed again.
    const int own = value("SELECT num FROM kardex_an WHERE va = 'H' AND numfk = 60").toInt();
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string2_sh_) VALUES (?, 4, '1234')", {own});
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string2_sh_) VALUES ((SELECT num FROM kardex_an WHERE numfk = 99), 0, '5555')");
    Dialog d;
    open(d, 60, 'H');
    EXPECT_EQ(d.caption, "شناسه کالا رسید انبار");
    EXPECT_FALSE(d.shown("btnAdd"));
    ASSERT_EQ(d.rows().size(), 1);
    const int id = d.rows()[0].ID;
    // What remains after a receipt is what it brings (its own rows are no stock before it).
    EXPECT_EQ(d.rows()[0].Mandeh, 4);
    struct Case {
        const char *column;
        const char *text;
        const char *message;
    };
    for (const Case &c : {Case{"string2_sh_", "1", "حداقل طول رشته بچ 2 است."}, Case{"string2_sh_", "12345", "حداکثر طول رشته بچ 4 است."},
                          Case{"string2_sh_", "12a", "برای بچ فقط عدد می توانید وارد کنید"},
                          Case{"string2_sh_", "5555", "بچ تکراری است. "}, Case{"dateexpire1_sh_shamsi", "", "تاریخ را وارد کنید"},
                          Case{"dateexpire1_sh_shamsi", "1402/13/01", "تاریخ را به درستی وارد کنید"}}) {
        SCOPED_TRACE(c.text);
        MessageAnswers answers({1});
        EXPECT_FALSE(d.editCell(id, QString::fromLatin1(c.column), QString::fromUtf8(c.text)));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        EXPECT_EQ(d.rows()[0].values.value("string2_sh_"), "1234");
    }
    EXPECT_TRUE(d.editCell(id, "string2_sh_", " 1234 "));
    EXPECT_TRUE(d.editCell(id, "dateexpire1_sh_shamsi", "1404/02/01"));
    // A new row takes its quantity first.
    EXPECT_FALSE(d.editCell(0, "string2_sh_", "7777"));
    EXPECT_EQ(d.rows().size(), 1);
    d.save_btnClick();
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(identifiersOf(60, "'H'"), QStringList{"H|2|4|1404/02/01|1234"});
    // The dispatch note's rows and the other document's rows are untouched.
    EXPECT_EQ(identifiersOf(50, "'A', 'h'"), QStringList{"A|1|5|1403/05/01|L1"});
}

TEST_F(TransferIdentifiers, AGregorianExpiryShownInBothCalendarsFillsTheOtherAsItIsTyped)
{
    for (const char *setting : {"formatDateExpire", "allowShowDateExchangeDateExpire"})
        sql("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) VALUES (1, ?, '1')", {QString::fromLatin1(setting)});
    sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1, radifkardex) VALUES ('H', 61, 3, 2, 2, 0, '1402/02/10', 1)");
    Dialog d;
    open(d, 61, 'H');
    EXPECT_EQ(d.tiedColumns, (QStringList{"dateexpire1_sh_miladi", "string2_sh_"}));
    ASSERT_TRUE(d.editCell(0, "megdar", "2"));
    const int id = d.rows().value(0).ID;
    ASSERT_TRUE(d.editCell(id, "dateexpire1_sh_miladi", "2023/07/23"));
    EXPECT_EQ(d.rows()[0].values.value("dateexpire1_sh_miladishow"), "1402/05/01");
    ASSERT_TRUE(d.editCell(id, "dateexpire1_sh_miladishow", "1402/05/02"));
    EXPECT_EQ(d.rows()[0].values.value("dateexpire1_sh_miladi"), "2023/07/24");
    d.save_btnClick();
    // The stored column takes the work column whose name holds it: the Gregorian one, not the shown.
    EXPECT_EQ(identifiersOf(61, "'H'"), QStringList{"H|2|2|2023/07/24|"});
}

TEST_F(TransferIdentifiers, ReceiptsAndDispatchNotesOpenTheDialogAfterTheirSave)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
    setFlags({1470, 1471}, true);
    QStringList opened;
    const auto answer = [&opened](const QString &className, QObject &sub) {
        auto &d = static_cast<Dialog &>(sub);
        opened << className + QLatin1Char('/') + d.VAStr + QLatin1Char('/') + (d.IsMustBeInsert ? "must" : "may")
                      + QLatin1Char('/') + QString::number(d.kalaList.size());
        return false;
    };
    TAnbarReceiptGet_FRM receipt;
    receipt.New(arfmNew);
    receipt.PerCode = "5";
    receipt.PerCodeExit();
    receipt.Date = "1402/02/10";
    receipt.appendLine({.KalaCode = 3, .Meg1 = 2, .AnbarCode = 1, .Cost1 = "10"});
    receipt.answerSubs(answer);
    receipt.F2();
    EXPECT_FALSE(receipt.closed);   // the identifiers were not saved
    TAnbarReceiptForushGet_FRM dispatch;
    dispatch.New(arfmNew);
    dispatch.PerCode = "5";
    dispatch.PerCodeExit();
    dispatch.Date = "1402/02/10";
    dispatch.appendLine({.KalaCode = 3, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "10"});
    dispatch.answerSubs(answer);
    dispatch.F2();
    setFlags({1470, 1471}, false);
    EXPECT_EQ(opened, (QStringList{"TFrm_EnteghaleBeeinAnbar_shenaseKala/H/must/1", "TFrm_EnteghaleBeeinAnbar_shenaseKala/A/must/1"}));
}

TEST_F(TransferIdentifiers, TheDialogsWindowTakesAReceiptsRowsByKeysAndSavesWithF2)
{
    sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1, radifkardex) VALUES ('H', 62, 3, 2, 3, 0, '1402/02/10', 1)");
    Dialog d;
    open(d, 62, 'H');
    TFrm_EnteghaleBeeinAnbar_shenaseKalaForm view(d);
    view.show();
    activate(view);
    EXPECT_EQ(view.windowTitle(), "شناسه کالا رسید انبار");
    EXPECT_FALSE(view.named("btnAdd")->isVisible());
    QTableWidget *rows = view.rowsGrid();
    ASSERT_EQ(rows->rowCount(), 1);   // the new row of the line
    // A key typed on a cell opens its editor with that key; Tab leaves it and the row is posted.
    const auto typeInto = [&](int row, const QString &column, const QString &text) {
        rows->setFocus();
        rows->setCurrentCell(row, int(view.columns().indexOf(column)));
        QTest::keyClicks(rows, text.left(1));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, rows);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Tab);
    };
    typeInto(0, "megdar", "3");
    ASSERT_EQ(d.rows().size(), 1);
    EXPECT_EQ(rows->rowCount(), 2);
    typeInto(0, "string2_sh_", "B7");
    typeInto(0, "dateexpire1_sh_shamsi", "1404/01/01");
    EXPECT_EQ(d.rows()[0].values.value("string2_sh_"), "B7");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/identifier_dialog.png"));
    QTest::keyClick(rows, Qt::Key_F2);
    EXPECT_TRUE(d.accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(identifiersOf(62, "'H'"), QStringList{"H|2|3|1404/01/01|B7"});
}
