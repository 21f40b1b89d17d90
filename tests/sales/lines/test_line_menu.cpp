// The invoice's line menu: deleting one line or several with their side-table rows following the
// line numbers, the per-line guards of the bulk delete, copying and pasting lines between
// invoices (setting 514), and the grid's double click and menu in the view.
#include "../InvoiceFixture.h"
#include "support/Builders.h"
#include "core/ui/ModalHook.h"
#include "sales/invoice/TfactorForm.h"
#include "support/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include "core/db/Connections.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

class LineMenu : public InvoiceTest {
protected:
    // Lines 1..n of goods 10, 20, 30 ... with an addition, a technician and an identifier row each.
    Tfactor &withLines(int n)
    {
        Tfactor &f = invoice();
        for (int i = 1; i <= n; ++i) {
            goods({.code = i * 10, .name = QStringLiteral("کالا %1").arg(i), .gey = Amount("100")});
            line({.id = i, .kalacode = i * 10, .comment = QStringLiteral("کالا %1").arg(i), .gey = Amount("100")});
            // The working table's rows by hand, as its editor leaves them before the step under test.
            sql("INSERT INTO tmp_tmpezafat (comment, cost, id_radif) VALUES (?, 5, ?)", {QStringLiteral("e%1").arg(i), i});
            sql("INSERT INTO tmp_tmpteknesain (comment, cost, id_radif) VALUES (?, 5, ?)", {QStringLiteral("t%1").arg(i), i});
            sql("INSERT INTO tmp_shenasekalaforoshcreate (id_radif, comment, meg) VALUES (?, ?, 1)", {i, QStringLiteral("s%1").arg(i)});
        }
        f.test_save = true;
        return f;
    }
    // "id:goods" of the lines, and "key:text" of a side table.
    QString lines() { return value("SELECT string_agg(COALESCE(id::text, '-') || ':' || kalacode, ' ' ORDER BY idkey) FROM tmp_factordtl").toString(); }
    QString side(const char *table, const char *key = "id_radif")
    {
        return value(QStringLiteral("SELECT string_agg(%2 || ':' || comment, ' ' ORDER BY %2) FROM %1")
                         .arg(QLatin1String(table), QLatin1String(key)))
            .toString();
    }
};

TEST_F(LineMenu, DeletingOneLineMovesTheLaterLinesAndTheirSideRows)
{
    Tfactor &f = withLines(4);
    MessageAnswers answers({1});
    f.currentLine = 2;
    f.N3Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن سطر جاري مطمئن هستيد ؟")});
    EXPECT_EQ(lines(), "1:10 2:30 3:40");
    EXPECT_EQ(side("tmp_tmpezafat"), "1:e1 2:e3 3:e4");
    EXPECT_EQ(side("tmp_tmpteknesain"), "1:t1 2:t3 3:t4");
    EXPECT_EQ(side("tmp_shenasekalaforoshcreate"), "1:s1 2:s3 3:s4");
    EXPECT_FALSE(f.test_save);
}

TEST_F(LineMenu, DeletingTwoAndFourOfFiveTogether)
{
    Tfactor &f = withLines(5);
    MessageAnswers answers({1});
    f.selectedLines = {4, 2};
    f.SpeedButton3Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن سطرهای انتخابی مطمئن هستيد ؟")});
    EXPECT_EQ(lines(), "1:10 2:30 3:50");
    EXPECT_EQ(side("tmp_tmpezafat"), "1:e1 2:e3 3:e5");
    EXPECT_EQ(side("tmp_tmpteknesain"), "1:t1 2:t3 3:t5");
    EXPECT_EQ(side("tmp_shenasekalaforoshcreate"), "1:s1 2:s3 3:s5");
}

TEST_F(LineMenu, AnsweringNoDeletesNothing)
{
    Tfactor &f = withLines(3);
    MessageAnswers answers({2, 2});
    f.currentLine = 2;
    f.N3Click();
    f.selectedLines = {1, 3};
    f.NDelete_Selected_recordsClick();
    EXPECT_EQ(lines(), "1:10 2:20 3:30");
    EXPECT_EQ(side("tmp_tmpezafat"), "1:e1 2:e2 3:e3");
}

TEST_F(LineMenu, StoredLinesStayWhenTheUserMayNotChangeThem)
{
    // Flag 1549 withholds changing stored lines: line 2 is stored, line 4 was added since the open.
    setFlag(1549, false);
    Tfactor &f = withLines(4);
    f.numfactor = QStringLiteral("7");
    f.numfactorold = QStringLiteral("7");
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO facto (numfact, radif, codekala, meg) VALUES (7, 1, 10, 1), (7, 2, 20, 1), (7, 3, 30, 1)");
    {
        MessageAnswers answers({1});
        f.currentLine = 2;
        f.N3Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شما مجاز به حذف/ویرایش سطر نیستید.")});
    }
    // The bulk delete tests every selected line and skips those that fail, silently.
    MessageAnswers answers({1});
    f.selectedLines = {2, 4};
    f.NDelete_Selected_recordsClick();
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(lines(), "1:10 2:20 3:30");
    // With the flag the stored line goes too.
    setFlag(1549, true);
    answers.push(1);
    f.currentLine = 2;
    f.N3Click();
    EXPECT_EQ(lines(), "1:10 2:30");
}

TEST_F(LineMenu, DeletingAGoodsLineDeselectsItsSerials)
{
    Tfactor &f = withLines(2);
    sql("UPDATE tmp_factordtl SET ser = 1 WHERE id = 2");
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpserial (kalacode, ser, selected, code, tag) VALUES (20, 'a1', 1, 1, 0), (10, 'b1', 1, 2, 0)");
    MessageAnswers answers({1});
    f.currentLine = 2;
    f.N3Click();
    EXPECT_EQ(value("SELECT string_agg(ser || ':' || selected, ' ' ORDER BY ser) FROM tmp_tmpserial").toString(), "a1:0 b1:1");
}

TEST_F(LineMenu, CopiedLinesPasteIntoTheNextInvoiceWithoutTheirSideRows)
{
    Tfactor &f = withLines(3);
    f.selectedLines = {1, 3};
    f.NSave_selected_rowsClick();
    f.BitBtn1Click();   // a new invoice
    ASSERT_EQ(lines(), "");
    f.NAdd_saved_rowsClick();
    EXPECT_EQ(lines(), "1:10 2:30");
    EXPECT_EQ(value("SELECT string_agg(kalacomment || '=' || gey, ' ' ORDER BY id) FROM tmp_factordtl").toString(),
              "کالا 1=100.0000 کالا 3=100.0000");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpezafat").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_shenasekalaforoshcreate").toInt(), 0);
    EXPECT_FALSE(f.test_save);
    // The held lines outlive the invoice: a second paste appends them again after the lines.
    f.NAdd_saved_rowsClick();
    EXPECT_EQ(lines(), "1:10 2:30 3:10 4:30");
}

TEST_F(LineMenu, PasteWithSetting514SkipsGoodsAlreadyOnTheInvoice)
{
    setSetting(514, QStringLiteral("1"));
    Tfactor &f = withLines(2);
    f.selectedLines = {1, 2};
    f.NSave_selected_rowsClick();
    sql("DELETE FROM tmp_factordtl WHERE id = 2");
    f.NAdd_saved_rowsClick();
    EXPECT_EQ(lines(), "1:10 2:20");
}

TEST_F(LineMenu, PasteWithNothingHeldSaysSo)
{
    QSqlQuery(mainConnection()).exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_factordtl_saved"));
    Tfactor &f = withLines(1);
    MessageAnswers answers({1});
    f.NAdd_saved_rowsClick();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("هیچ سطری ذخیره نشده است")});
    EXPECT_EQ(lines(), "1:10");
    EXPECT_TRUE(f.test_save);
}

TEST_F(LineMenu, GridDoubleClickAndMenuInTheView)
{
    // The serial box, the via box and both account strips shown.
    setFlags({578, 1317});
    setSetting(385, QStringLiteral("1"));
    setSetting(26, QStringLiteral("1"));
    EXPECT_TRUE(add(AccountRole{.type = 1, .isdefault = 1, .description = "فروش نقدی", .moien = 0}));
    Tfactor &f = withLines(2);
    TfactorForm form(f);
    form.resize(1100, 820);
    form.FormShow();
    form.show();
    EXPECT_TRUE(form.ser_edt->isVisibleTo(&form));
    EXPECT_TRUE(form.edtKol->isVisibleTo(&form));
    EXPECT_EQ(form.cmdCoding->currentText(), "فروش نقدی");
    // A double click on no line opens the goods line editor for a new line.
    QStringList opened;
    setModalHook([&](QDialog &d) {
        opened << d.windowTitle();
        return 0;
    });
    f.currentLine = 0;
    f.FactorDTL_dbgDblClick();
    clearModalHook();
    EXPECT_EQ(opened, QStringList{"كالاي فروش"});
    // Delete on the grid's current row runs the single-line deletion.
    const int idColumn = form.FactorDTL_qry->record().indexOf(QLatin1String("id"));
    form.FactorDTL_dbg->setCurrentIndex(form.FactorDTL_qry->index(1, idColumn));
    MessageAnswers answers({1});
    QAction *del = form.FactorDTL_dbg->findChild<QAction *>(QStringLiteral("N3"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
    del->trigger();
    EXPECT_EQ(lines(), "1:10");
    ASSERT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_line_menu.png")));
}

// Ctrl+C and Ctrl+V on the lines grid act by the keys' place: under a Persian layout the keys of
// C and V type "ز" and "ر" (scan codes 54 and 55); the key of B ("ذ", 56) does nothing, and a
// Latin layout's keys act once, through the ordinary shortcut.
TEST_F(LineMenu, CopyAndPasteKeysByTheirPlaceOnTheGrid)
{
    Tfactor &f = withLines(2);
    TfactorForm form(f);
    form.resize(1100, 820);
    form.FormShow();
    form.show();
    activate(form);
    form.FactorDTL_dbg->setFocus();
    const int idColumn = form.FactorDTL_qry->record().indexOf(QLatin1String("id"));
    struct Case {
        const char *name;
        int key;
        quint32 scanCode;
        bool latin;
        const char *lines;   // after copying line 2 and pasting
    } cases[] = {
        {"Persian layout", 0x0632, 54, false, "1:10 2:20 3:20"},
        {"Latin layout", Qt::Key_C, 54, true, "1:10 2:20 3:20"},
        {"another key's place", 0x0630, 56, false, "1:10 2:20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM tmp_factordtl WHERE id > 2");
        QSqlQuery(mainConnection()).exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_factordtl_saved"));
        form.refresh();
        // Line 2 made the grid's current row, which selects it.
        const QAbstractItemModel *shown = form.FactorDTL_dbg->model();
        int row = 0;
        while (row < shown->rowCount() && shown->index(row, idColumn).data().toInt() != 2)
            ++row;
        ASSERT_LT(row, shown->rowCount());
        form.FactorDTL_dbg->selectionModel()->setCurrentIndex(shown->index(row, idColumn),
                                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(f.currentLine, 2);
        MessageAnswers answers;
        const auto send = [&](int key, quint32 scanCode) {
            if (c.latin) {
                QTest::keyClick(form.FactorDTL_dbg, Qt::Key(key), Qt::ControlModifier);
                return;
            }
            QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier, scanCode, 0, 0, QString(QChar(key)));
            QApplication::sendEvent(form.FactorDTL_dbg, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier, scanCode, 0, 0, QString(QChar(key)));
            QApplication::sendEvent(form.FactorDTL_dbg, &up);
        };
        send(c.key, c.scanCode);
        // V is the next place along: "ر" under the Persian layout.
        send(c.latin ? int(Qt::Key_V) : (c.scanCode == 54 ? 0x0631 : 0x0630), c.scanCode == 54 ? 55 : 56);
        EXPECT_EQ(lines(), c.lines);
    }
}
