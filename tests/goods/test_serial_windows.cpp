// The serial windows driven unseen: the incoming window of a purchase and a production run
// (rows per unit, ranges, automatic numbering, Excel, removal, the count check, the save and the
// move to another goods item), the outgoing window of a sale (choosing, the count check, the save)
// and the Excel serial import with the workbooks the test writes.
#include "GoodsFixture.h"
#include "core/db/FlagCodes.h"
#include "goods/serials/Serial_detail.h"
#include "goods/serials/Serial_detailkharid.h"
#include "goods/serials/TSerial_detail_FrmForm.h"
#include "goods/serials/TSerial_detailkharid_FrmForm.h"
#include "goods/serials/Tfrm_inputSerialFromExcelForm.h"
#include "goods/serials/frm_inputSerialFromExcel.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace kdtest;

namespace {

// Drives the windows through their public fields and button handlers on a small set of
// hand-written documents. The texts built by serials and registered are what the tests compare:
// the first shows the rows in an open window, the second what a save left in the register.
class SerialWindows : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before more statements run on a broken fixture.
        if (HasFatalFailure())
            return;
        // The tests compare the whole serial register and count log entries by event code, so rows
        // left by the fixture would change the results.
        for (const char *table : {"serial_event", "serial_detail", "serial_master", "kharid_f", "facto", "tole", "tol", "event"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        goods({.code = 10, .name = QStringLiteral("گوشی")});
        goods({.code = 11, .name = QStringLiteral("گوشی نو")});
        sql("UPDATE kala SET ser = 1 WHERE code IN (10, 11)");
        // Off by default here, so that a missing serial leads to the count check; the test of the
        // stricter rule switches it on itself.
        setFlag(kFlag732SerialOperationsSaveRequiredSerial, false);
        // Purchase 5: one line of three units of goods 10 into warehouse 1 (rows by hand: the
        // window reads only these columns).
        sql("INSERT INTO kharid_f (num, numkh, radif, codekala, meg, codanbar) VALUES (1, 5, 1, 10, 3, 1)");
    }
    // Opens the purchase window, or with status 5 the production window, on the given document
    // number. Each call destroys the window before it, so a reference from an earlier call must
    // not be used any more.
    TSerial_detailkharid_Frm &incoming(int status = 1, qint64 number = 5)
    {
        in_ = std::make_unique<TSerial_detailkharid_Frm>();
        in_->status = status;
        in_->statusx = status == 5 ? QStringLiteral("t") : QStringLiteral("k");
        in_->numFact = number;
        in_->FormShow();
        return *in_;
    }
    // One text per row as position:serial; a row still waiting for its serial reads "2:".
    QStringList serials(const TSerial_detailkharid_Frm &w)
    {
        QStringList out;
        for (const auto &r : w.SerialList_DBG())
            out << QString::number(r.radif) + QLatin1Char(':') + r.ser;
        return out;
    }
    // Each serial reads goods:serial:status:document, so 10:1:1:k5 is serial 1 of goods 10, status
    // 1, from purchase 5. COALESCE turns the NULL of an empty table into an empty text. A row with
    // a NULL in one of these columns would drop out of the result silently.
    QString registered()
    {
        return value("SELECT COALESCE(string_agg(codk || ':' || ser || ':' || status || ':' || trim(va_detail) || fact_detail, ' ' "
                     "ORDER BY ser), '') FROM serial_detail")
            .toString();
    }
    std::unique_ptr<TSerial_detailkharid_Frm> in_;
};

// Writes each cell as text, so the import sees "9001" and not a number. An empty string without a
// format writes no cell, which gives the import a truly blank cell to deal with. The file is
// complete only after workbook_close.
QString writeBook(const QString &path, const QList<QStringList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    workbook_close(book);
    return path;
}

}

TEST_F(SerialWindows, APurchaseLineGetsOneRowPerUnitAndRanges)
{
    // Occupies one number in the middle of the first range, under the other goods item.
    sql("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail) VALUES (11, '121001', 1, 'k', 2)");
    // The texts are joined as prefix, number, suffix: 12 and 1000 give 121000, and 700 with -B
    // counts up as 700-B, 701-B, 702-B. The quantity of three limits how many numbers are tried,
    // whatever the count says.
    struct Case {
        const char *name;
        const char *prefix, *number, *suffix, *count;
        QStringList rows;
        QStringList messages;
    } cases[] = {
        // 121001 is held by another goods: skipped, the row waits for 121002; three numbers tried.
        {"prefix 12, number 1000", "12", "1000", "", "0", {"1:121000", "2:121002", "3:"},
         {MessageAnswers::asShown("کاربر گرامي! شماره سريال '121001' تكراري مي باشد ")}},
        {"a count above the quantity places three", "", "700", "-B", "5", {"1:700-B", "2:701-B", "3:702-B"}, {}},
        {"an empty number places nothing", "", " ", "", "0", {"1:", "2:", "3:"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSerial_detailkharid_Frm &w = incoming();
        EXPECT_EQ(serials(w), (QStringList{"1:", "2:", "3:"}));
        w.Pserx_edt = QString::fromLatin1(c.prefix);
        w.Ser_edt = QString::fromLatin1(c.number);
        w.SerX_edt = QString::fromLatin1(c.suffix);
        w.azser = QString::fromLatin1(c.count);
        // Queues exactly as many answers as messages are expected, none for the cases that pass
        // quietly.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        w.ok_btnClick();
        EXPECT_EQ(serials(w), c.rows);
        EXPECT_EQ(answers.texts(), c.messages);
    }
    // The register holds 121001 for another goods: a range skips it (the case above); without it
    // the range fills all three rows.
    sql("DELETE FROM serial_detail");
    TSerial_detailkharid_Frm &w = incoming();
    w.Pserx_edt = QStringLiteral("12");
    w.Ser_edt = QStringLiteral("1000");
    w.ok_btnClick();
    EXPECT_EQ(serials(w), (QStringList{"1:121000", "2:121001", "3:121002"}));
}

TEST_F(SerialWindows, AutomaticNumberingTypingAndTheExcelImport)
{
    {
        // An empty register starts at 2.
        TSerial_detailkharid_Frm &w = incoming();
        w.auto_btnClick();
        EXPECT_EQ(serials(w), (QStringList{"1:2", "2:3", "3:4"}));
    }
    // Three kinds of registered serial: the number 100, from which automatic numbering continues,
    // the text A7, which it passes over, and RET, whose status 0 with document kind b lets it come
    // in again.
    sql("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail) VALUES (11, '100', 1, 'k', 2), (11, 'A7', 1, 'k', 2), "
        "(11, 'RET', 0, 'b', 4)");
    TSerial_detailkharid_Frm &w = incoming();
    // Typing: a serial of another goods refused and the cell emptied; one last returned to the
    // supplier accepted; the description runs down.
    {
        MessageAnswers answers({1});
        // Typed in small letters, yet it meets the registered A7: the comparison ignores case, and
        // the message shows the text as typed.
        w.SerialList_Post(0, QStringLiteral("a7"), QString());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! شماره سريال 'a7' تكراري مي باشد ")});
    }
    w.SerialList_Post(0, QStringLiteral("RET"), QStringLiteral("کارتن"));
    EXPECT_EQ(serials(w), (QStringList{"1:RET", "2:", "3:"}));
    EXPECT_EQ(w.SerialList_DBG().at(2).sharh, QStringLiteral("کارتن"));
    // Automatic numbering leaves the filled first row alone and gives the two open rows 101 and
    // 102, following the 100 in the register.
    w.auto_btnClick();
    EXPECT_EQ(serials(w), (QStringList{"1:RET", "2:101", "3:102"}));

    // Excel into a fresh window: numbers placed with their description; a text serial ends the import.
    TSerial_detailkharid_Frm &x = incoming();
    // Stands in for the user in the import window: the handler receives the window object, fills
    // its result fields and returns true, so no workbook is read here.
    x.answerSubs([](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "Tfrm_inputSerialFromExcel");
        auto &excel = static_cast<Tfrm_inputSerialFromExcel &>(sub);
        // The first list holds the serials, the second their descriptions. The blanks around 5001
        // are cut off, and X9 ends the import, so the 5002 after it is never placed.
        excel.Datas = {{" 5001 ", "", "X9", "5002"}, {"یک", "", "", ""}};
        excel.lenData = 4;
        excel.accepted = true;
        return true;
    });
    MessageAnswers answers({1});
    x.excel_btnClick();
    EXPECT_EQ(serials(x), (QStringList{"1:5001", "2:", "3:"}));
    EXPECT_EQ(x.SerialList_DBG().at(0).sharh, QStringLiteral("یک"));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("X9")));
    EXPECT_TRUE(x.Ser_edt.isEmpty());
}

TEST_F(SerialWindows, TheCountCheckTheSaveRemovalAndReopening)
{
    // Fewer serials than units on a new purchase: refused, nothing written, audit 305 still.
    {
        // Two serials for three units.
        TSerial_detailkharid_Frm &w = incoming();
        w.SerialList_Post(0, QStringLiteral("S1"), QString());
        w.SerialList_Post(1, QStringLiteral("S2"), QString());
        MessageAnswers answers({1});
        w.save_btnClick();
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،اين فاکتور ثبت نهايي نميشود"));
        EXPECT_FALSE(w.closed);
        EXPECT_EQ(registered(), "");
        EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 305").toInt(), 1);
    }
    // Under flag 732 a row without serial stops the save with its own message.
    setFlag(kFlag732SerialOperationsSaveRequiredSerial, true);
    {
        // Under the flag the exit button is disabled as soon as the window opens, so it offers no
        // way past the missing serials.
        TSerial_detailkharid_Frm &w = incoming();
        EXPECT_FALSE(w.enabled(QStringLiteral("exit_btn")));
        MessageAnswers answers({1});
        w.save_btnClick();
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown("تمامي سريال ها را وارد نماييد و  اگر با موجودي مغايرت دارد سريال را حذف نماييد"));
    }
    setFlag(kFlag732SerialOperationsSaveRequiredSerial, false);
    // All three: saved, events 0, the window closes.
    TSerial_detailkharid_Frm &w = incoming();
    // Starting at 1 with no count fills all three rows with 1, 2 and 3.
    w.Ser_edt = QStringLiteral("1");
    w.ok_btnClick();
    {
        // An empty queue is used to show that a complete set saves without any message.
        MessageAnswers none;
        w.save_btnClick();
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
    }
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(registered(), "10:1:1:k5 10:2:1:k5 10:3:1:k5");
    EXPECT_EQ(value("SELECT string_agg(statusevent::text, ',') FROM serial_event").toString(), "0,0,0");

    // Reopened: the stored three; "2" sold meanwhile cannot be removed; "3" removed, the
    // difference asked and "yes" saves, audit 309.
    sql("UPDATE serial_detail SET status = 0, va_detail = 'f', fact_detail = 900 WHERE ser = '2'");
    TSerial_detailkharid_Frm &r = incoming();
    EXPECT_EQ(serials(r), (QStringList{"1:1", "2:2", "3:3"}));
    {
        MessageAnswers answers({1});
        // serialRow counts from 0, so 1 points at serial 2 and the later 2 at serial 3.
        r.serialRow = 1;
        r.delete_btnClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! از اين سريال استفاده شده است ")});
    }
    r.serialRow = 2;
    r.delete_btnClick();
    EXPECT_EQ(serials(r), (QStringList{"1:1", "2:2"}));
    {
        // On the new purchase the wrong count was refused outright; on one already saved it is a
        // question, and the answer 1 lets the two remaining serials be saved.
        MessageAnswers answers({1});
        r.save_btnClick();
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،آيا اطلاعات ذخيره شود؟"));
    }
    EXPECT_TRUE(r.IsSave);
    // The removed serial 3 stays in the register with status 2 instead of being deleted, and the
    // sold serial 2 keeps its invoice although it is still in the list.
    EXPECT_EQ(registered(), "10:1:1:k5 10:2:0:f900 10:3:2:k5");
    // The second save reuses the header row of the first.
    EXPECT_EQ(value("SELECT count(*) FROM serial_master").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 309").toInt(), 1);
}

TEST_F(SerialWindows, AProductionRunAndAMoveToAnotherGoods)
{
    // Run 7 produces two units of goods 10 into warehouse 2 (rows by hand).
    sql("INSERT INTO tol (code, codk) VALUES (1, 10)");
    // Run 7 points to row 1 of tol, which names goods 10, and its two units give the window two
    // rows.
    sql("INSERT INTO tole (code, codk, tedad) VALUES (7, 1, 2)");
    sql("INSERT INTO kardex_an (codekala, codanbar, megv, va, numfk) VALUES (10, 2, 2, 'T', 7)");
    TSerial_detailkharid_Frm &t = incoming(5, 7);
    // Moving serials to another goods item is offered for purchases only, so the panel is hidden
    // here.
    EXPECT_FALSE(t.shown(QStringLiteral("transfer_pnl")));
    EXPECT_EQ(serials(t), (QStringList{"1:", "2:"}));
    t.Ser_edt = QStringLiteral("70");
    t.ok_btnClick();
    t.save_btnClick();
    // The document kind is t with the run's number, where a purchase writes k5.
    EXPECT_EQ(registered(), "10:70:1:t7 10:71:1:t7");
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 351").toInt(), 1);

    // Purchase 5's serials moved to goods 11: the serials and the invoice line follow.
    TSerial_detailkharid_Frm &w = incoming();
    w.Ser_edt = QStringLiteral("500");
    w.ok_btnClick();
    w.save_btnClick();
    TSerial_detailkharid_Frm &m = incoming();
    bool reloaded = false;
    // The window calls this after a move so that the caller can read its changed invoice line
    // again.
    m.purchaseReload = [&] { reloaded = true; };
    m.cod_k = QStringLiteral("99");
    {
        MessageAnswers answers({1});
        m.cod_kExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("كالايي با اين كد وجود ندارد")});
        EXPECT_TRUE(m.cod_k.isEmpty());
    }
    m.cod_k = QStringLiteral("11");
    m.cod_kExit();
    EXPECT_EQ(m.n_k, QStringLiteral("گوشی نو"));
    // The first answer confirms the move, the second closes the notice that it was done.
    MessageAnswers answers({1, 1});
    m.transfer_btnClick();
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown("تغييرات اعمال شد"));
    EXPECT_EQ(answers.texts().value(0), MessageAnswers::asShown("از انتقال سريالهاي کالا گوشی به کالا گوشی نو اطمينان داريد "));
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(m.TransferKala);
    EXPECT_EQ(value("SELECT string_agg(codk || ':' || ser, ' ' ORDER BY ser) FROM serial_detail WHERE va_detail = 'k'").toString(),
              "11:500 11:501 11:502");
    EXPECT_EQ(value("SELECT codekala FROM kharid_f WHERE numkh = 5").toInt(), 11);
    // The move is logged under the new goods code, 11.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 312 AND numsanad = 11").toInt(), 1);
}

TEST_F(SerialWindows, ASaleChoosesRegisteredSerials)
{
    // Invoice 900: two units of goods 10 from warehouse 1; four serials in stock there, one in 2.
    sql("INSERT INTO facto (num, numfact, radif, codekala, meg, codanbar) VALUES (1, 900, 1, 10, 2, 1)");
    // D lies in warehouse 2 while the invoice line takes from warehouse 1, so it must not be
    // offered.
    sql("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail, anbarcode) VALUES "
        "(10, 'A', 1, 'k', 5, 1), (10, 'B', 1, 'k', 5, 1), (10, 'C', 1, 'k', 5, 1), (10, 'D', 1, 'k', 5, 2)");
    // Switched off because this test enters no recipient and the save should get as far as the
    // count check.
    setFlag(kFlag734SerialOperationsSaveRequiredDeliverRecipient, false);
    TSerial_detail_Frm w;
    w.status = 0;
    w.numFact = 900;
    w.FormShow();
    const auto texts = [](const QList<TSerial_detail_Frm::SerialRow> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r.ser;
        return out;
    };
    EXPECT_EQ(texts(w.choosable()), (QStringList{"A", "B", "C"}));
    // Three serials may be chosen for a line of two units; the excess is noticed only when saving.
    for (const char *s : {"A", "B", "C"}) {
        w.Ser_edt = QString::fromLatin1(s);
        w.Ser_edtEnter();
    }
    EXPECT_EQ(texts(w.chosen()), (QStringList{"A", "B", "C"}));
    {
        MessageAnswers answers({1});
        w.save_btnClick();
        EXPECT_EQ(answers.texts().value(0), MessageAnswers::asShown("کاربر گرامي! تعداد سريال هاي انتخابي بيشتر از مقدار کالا است"));
    }
    // Taken back from the end, because removing a row shortens the list and index 2 would no
    // longer exist after index 1 had gone.
    w.unchoose(w.chosen().at(2).id);
    w.unchoose(w.chosen().at(1).id);
    {
        // One of two without flag 732: asked, and "yes" saves.
        MessageAnswers answers({1});
        w.save_btnClick();
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،آيا اطلاعات ذخيره شود؟"));
    }
    EXPECT_TRUE(w.closed);
    // Only A carries the sale; B and C, chosen for a while, and D are unchanged.
    EXPECT_EQ(value("SELECT string_agg(ser || ':' || status || trim(va_detail) || fact_detail, ' ' ORDER BY ser) FROM serial_detail")
                  .toString(),
              "A:0f900 B:1k5 C:1k5 D:1k5");
    // Every press that passed the date and receiver checks: the refused one too.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 304").toInt(), 2);
    // The caller finds the saved choice.
    EXPECT_EQ(value("SELECT string_agg(ser, ' ') FROM tmp_tmpserial").toString(), "A");
}

TEST_F(SerialWindows, TheExcelImportReadsTheChosenColumns)
{
    QTemporaryDir dir;
    // The first row holds headings and is not imported, which is why two rows of data come out.
    const QString path = writeBook(dir.filePath("serials.xlsx"), {{"سریال", "شرح", "کالا"}, {"9001", "جعبه", "10"}, {"9002", "", "11"}});
    struct Case {
        const char *name;
        quint8 kind;
        // Positions in the column list, whose entry 0 means nothing chosen: 1 is column A, 2 is B
        // and 3 is C.
        int serial, comment, warehouse;
        QString message;
        QList<QStringList> datas;
    } cases[] = {
        {"no serial column", 0, 0, 2, 0, QStringLiteral("ستون سریال را مشخص کنید"), {}},
        {"serials and descriptions", 0, 1, 2, 0, {}, {{"9001", "9002"}, {"جعبه", ""}}},
        {"no description column", 0, 1, 0, 0, {}, {{"9001", "9002"}, {"", ""}}},
        {"opening stock without goods", 1, 1, 0, 0, QStringLiteral("ستون کد کالا را مشخص کنید"), {}},
        {"opening stock, warehouse 1 by default", 1, 1, 3, 0, {}, {{"9001", "9002"}, {"10", "11"}, {"1", "1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfrm_inputSerialFromExcel f;
        f.TypeInputExcel = c.kind;
        // F2 before a workbook is open does nothing.
        {
            MessageAnswers none;
            f.btn_chanegFeeWithExcelClick();
            EXPECT_TRUE(none.texts().isEmpty());
        }
        f.GetExcelTabs(path);
        EXPECT_EQ(f.columns(), (QStringList{QStringLiteral("انتخاب نشده"), "A", "B", "C"}));
        EXPECT_EQ(f.shown(QStringLiteral("cmb_list_serial_CodeAnbar")), c.kind == 1);
        f.cmb_list_execel_Serial = c.serial;
        f.cmb_list_execel_Comment = c.comment;
        f.cmb_list_serial_CodeAnbar = c.warehouse;
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        f.btn_chanegFeeWithExcelClick();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
            // A refused import keeps the window open, so the user can choose the missing column.
            EXPECT_FALSE(f.closed);
            continue;
        }
        EXPECT_TRUE(f.accepted);
        EXPECT_EQ(f.lenData, 2);
        EXPECT_EQ(f.Datas, c.datas);
    }
    Tfrm_inputSerialFromExcel bad;
    MessageAnswers answers({1});
    bad.GetExcelTabs(dir.filePath("data.csv"));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("برنامه قادر به خواندن داده ها نمي باشد")});
}

TEST_F(SerialWindows, TheWindowsByKeys)
{
    // The purchase's window: a range typed into the entry bar, F2 saves and closes.
    TSerial_detailkharid_Frm c;
    c.status = 1;
    c.numFact = 5;
    TSerial_detailkharid_FrmForm view(c);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The window has to fit a screen of 1366 by 768.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    auto *serials = view.findChild<QTableWidget *>(QStringLiteral("SerialList_DBG"));
    ASSERT_NE(serials, nullptr);
    EXPECT_EQ(serials->rowCount(), 3);
    auto *number = qobject_cast<QLineEdit *>(view.named(QStringLiteral("Ser_edt")));
    ASSERT_NE(number, nullptr);
    number->setFocus();
    QTest::keyClicks(number, "8000");
    QTest::mouseClick(qobject_cast<QWidget *>(view.named(QStringLiteral("ok_btn"))), Qt::LeftButton);
    // Table column 1 holds the serial and column 2 the description; the third row gets 8000 + 2.
    EXPECT_EQ(serials->item(2, 1)->text(), "8002");
    // A serial typed into a cell is stored by the window.
    serials->item(0, 2)->setText(QStringLiteral("کارتن"));
    // The text entered in the first row has reached the record and run down to its last row.
    EXPECT_EQ(c.SerialList_DBG().at(2).sharh, QStringLiteral("کارتن"));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/serials-purchase.png"));
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(registered(), "10:8000:1:k5 10:8001:1:k5 10:8002:1:k5");

    // The sale's window: Space chooses.
    setFlag(kFlag734SerialOperationsSaveRequiredDeliverRecipient, false);
    // One unit only, so the single serial chosen below matches the quantity and F2 saves without a
    // question.
    sql("INSERT INTO facto (num, numfact, radif, codekala, meg, codanbar) VALUES (1, 900, 1, 10, 1, 1)");
    // Puts the serials into the warehouse of the invoice line; otherwise the sale's window might
    // not offer them.
    sql("UPDATE serial_detail SET anbarcode = 1");
    TSerial_detail_Frm s;
    s.numFact = 900;
    TSerial_detail_FrmForm sale(s);
    sale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sale));
    auto *choosable = sale.findChild<QTableWidget *>(QStringLiteral("choosable"));
    auto *chosen = sale.findChild<QTableWidget *>(QStringLiteral("chosen"));
    ASSERT_EQ(choosable->rowCount(), 3);
    choosable->setFocus();
    // Row 1 is the second serial, 8001, which proves that Space takes the current row and not
    // simply the first.
    choosable->setCurrentCell(1, 0);
    QTest::keyClick(choosable, Qt::Key_Space);
    EXPECT_EQ(chosen->rowCount(), 1);
    EXPECT_EQ(chosen->item(0, 1)->text(), "8001");
    sale.grab().save(QStringLiteral(KD_ARTIFACTS "/serials-sale.png"));
    QTest::keyClick(&sale, Qt::Key_F2);
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(registered(), "10:8000:1:k5 10:8001:0:f900 10:8002:1:k5");

    // The import window: the comment list's caption follows the kind.
    Tfrm_inputSerialFromExcel x;
    x.TypeInputExcel = 1;
    Tfrm_inputSerialFromExcelForm excel(x);
    excel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&excel));
    EXPECT_TRUE(excel.named(QStringLiteral("cmb_list_serial_CodeAnbar"))->isVisible());
    excel.grab().save(QStringLiteral(KD_ARTIFACTS "/serials-excel.png"));
}
