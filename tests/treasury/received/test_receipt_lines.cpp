// The receipt voucher's lines unseen: old-model cheques in the editor's panel, class-model cheques
// through the dialog (modal hook), transfers, card-reader payments, deleting and reloading lines,
// the class-model checks and save, the foreign-currency amount and the cash destination.
#include "ReceivedChequeFixture.h"

#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

// Exercises the editor's lines grid, edit_p, from entry to storage. BitBtn3Click starts a cheque,
// BitBtn5Click and BitBtn6Click confirm or cancel the old-model panel, BitBtn12Click edits and
// BitBtn4Click deletes the line at edit_p_row, and open_chek loads a stored voucher's lines. The
// session's UseNewChequeModel decides whether a cheque is typed into the panel or comes from a
// modal dialog that also fills Checkque_daryaftiObjectList. Grid row 0 is not a line, so RowCount
// is one more than the lines, and an empty grid still has a blank row 1.
class ReceiptLinesTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        // The session outlives a single test, so the model chosen here is put back in TearDown.
        session().UseNewChequeModel = false;
    }
    void TearDown() override
    {
        // Cleared first: a hook may capture a test's local variables by reference, and those are
        // gone once the body has ended.
        clearModalHook();
        list.reset();
        session().UseNewChequeModel = true;
        ReceivedChequeTest::TearDown();
    }
    // A new voucher of the payer dated 1403/02/01.
    Tdar_s &editor()
    {
        // The list is built before dar_s is dereferenced, and cls() runs before the date and payer
        // are set, so its reset cannot touch them.
        list = std::make_unique<Tdar>();
        Tdar_s &e = *dar_s;
        e.FormShow();
        e.cls();
        e.edit_date1 = "1403/02/01";
        e.cod_n = QString::number(kPayer);
        e.cod_nExit();
        return e;
    }
    // Only opens the panel and fills it; the caller then confirms or cancels. The Sayad id is not
    // touched here, so a case that depends on it sets it afterwards.
    static void typeOldCheque(Tdar_s &e, const QString &number, const QString &amount = QStringLiteral("1000"))
    {
        e.BitBtn3Click();
        e.edit_date2 = "1403/03/01";
        e.num_chek = number;
        e.num_h = "77";
        e.bank = "ملی";
        e.SHOBE = "مرکزی";
        e.mab_1 = amount;
    }
    // Joins the chosen columns of one line with "|", so a single comparison covers the whole line
    // and a failure shows all its cells.
    static QString row(const Tdar_s &e, int r, const QList<int> &cells)
    {
        QStringList out;
        for (int c : cells)
            out << e.edit_p.cell(c, r);
        return out.join(QLatin1Char('|'));
    }
    std::unique_ptr<Tdar> list;
};

TEST_F(ReceiptLinesTest, OldModelChequePanel)
{
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO chek (num_ch, num_chek, pas, noa_sa, n_sa, mab) VALUES (70, 'ABC', 'm', 'b', 0, 10)");
    Tdar_s &e = editor();
    // A transfer line numbered 100 is there already.
    e.edit_p.setCell(0, 1, "1403/02/01");
    e.edit_p.setCell(1, 1, "100");
    // Column 2 tells the kinds of line apart: a transfer or card line has its mark there, a cheque
    // its account number.
    e.edit_p.setCell(2, 1, Tdar_s::transferMark());
    e.edit_p.setCell(5, 1, "500");
    typeOldCheque(e, "200");
    // The new entry takes the row after the transfer, and the grid stays disabled until the panel
    // closes, so the current line cannot change under it.
    EXPECT_EQ(e.dar_entry_row, 2);
    EXPECT_FALSE(e.enabled("edit_p"));
    EXPECT_EQ(e.nchek, "ثبت نشده");
    e.BitBtn5Click();
    // Column 7 is the days from the voucher's date: 1403/02/01 to 1403/03/01 is 31, the length of
    // that month. Column 6 says the cheque is not stored yet, and column 10 is -1 for a new
    // old-model cheque.
    EXPECT_EQ(row(e, 2, {0, 1, 2, 3, 4, 5, 6, 7, 10}), "1403/03/01|200|77|ملی|مرکزی|1,000|ثبت نشده|31|-1");
    EXPECT_TRUE(e.enabled("edit_p"));
    EXPECT_EQ(e.gamp, "1,500");

    struct Case {
        const char *name;
        QString number, sayad, message;
        bool accepted;
    } cases[] = {
        {"a cheque line's number", "200", {}, "شماره چك تكراري است", false},
        {"a stored cheque's number, case ignored", "abc", {}, "شماره چك تكراري است ، با چك شماره سند  70", false},
        {"a Sayad id of 15 digits", "300", "123456789012345", "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", false},
        {"a transfer's number", "100", {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the panel opens, so it is also the index of the row the entry will use. In
        // the first case it is 3: row 0, the transfer and cheque 200.
        const int rows = e.edit_p.RowCount();
        typeOldCheque(e, c.number);
        // The account, bank and branch of the previous entry stay.
        EXPECT_EQ(e.num_h, "77");
        // Set in every case, also to empty, so the 15-digit id of the third case does not get the
        // fourth refused. An empty id is accepted.
        e.saiad_number = c.sayad;
        MessageAnswers answers(c.accepted ? QList<int>{} : QList<int>{1});
        e.BitBtn5Click();
        EXPECT_EQ(answers.texts(), c.accepted ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
        if (!c.accepted) {
            // A refused entry leaves its row blank and the panel open; it is the cancel that
            // removes the row and brings the count back.
            EXPECT_EQ(e.edit_p.cell(0, rows), "");
            e.BitBtn6Click();
        }
        EXPECT_EQ(e.edit_p.RowCount(), c.accepted ? rows + 1 : rows);
    }
    // Cancel on an empty grid keeps its blank row 1.
    e.cls();
    e.BitBtn3Click();
    e.BitBtn6Click();
    EXPECT_EQ(e.edit_p.RowCount(), 2);
    // Editing an unsaved cheque reopens the panel with its values; a stored one is refused.
    typeOldCheque(e, "400", "2500");
    e.keeping_Storage = "گاوصندوق";
    e.BitBtn5Click();
    e.edit_p_row = 1;
    // Emptied so that the "400" checked below can only have come from the line being edited.
    e.num_chek.clear();
    e.BitBtn12Click();
    EXPECT_EQ(e.num_chek, "400");
    EXPECT_EQ(e.keeping_Storage, "گاوصندوق");
    e.mab_1 = "3000";
    // Confirming an edit writes back to the same row, so the count stays at 2 and only the amount
    // changes.
    e.BitBtn5Click();
    EXPECT_EQ(e.edit_p.RowCount(), 2);
    EXPECT_EQ(e.edit_p.cell(5, 1), "3,000");
    // A number in column 6 in place of the "not stored" text makes this a stored cheque, which may
    // be deleted and entered again but not edited.
    e.edit_p.setCell(6, 1, "70");
    MessageAnswers answers({1});
    e.BitBtn12Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي امکان اصلاح چک وجود ندارد،چک مربوطه را حذف نماييد و دوباره ثبت کنيد")});
}

TEST_F(ReceiptLinesTest, DeletingALineKeepsEveryCellWithItsLine)
{
    Tdar_s &e = editor();
    const QStringList rows[] = {
        {"1403/03/01", "1", "77", "ملی", "مرکزی", "1,000", "ثبت نشده"},
        {"1403/02/01", "T1", Tdar_s::transferMark(), "ملت", "ملت ، مرکزی", "2,000", "ثبت نشده"},
        {"1403/02/01", "R1", Tdar_s::cardMark(), "ملت", "شعبه", "3,000", "ثبت نشده"},
        {"1403/04/01", "2", "88", "ملی", "بازار", "4,000", "ثبت نشده"},
    };
    for (int r = 1; r <= 4; ++r) {
        for (int c = 0; c < 7; ++c)
            e.edit_p.setCell(c, r, rows[r - 1][c]);
        // These further columns end in the number of their line, so a cell left behind when the
        // rows move up shows at once.
        e.edit_p.setCell(9, r, QStringLiteral("sayad%1").arg(r));
        e.edit_p.setCell(11, r, QStringLiteral("keep%1").arg(r));
        e.edit_p.setCell(23, r, QStringLiteral("time%1").arg(r));
        e.edit_p.setCell(24, r, QStringLiteral("fee%1").arg(r));
        e.edit_p.setCell(25, r, QStringLiteral("note%1").arg(r));
    }
    e.edit_p_row = 2;
    {
        // The reply 2 declines the question, and all four lines must still be there.
        MessageAnswers no({2});
        e.BitBtn4Click();
    }
    EXPECT_EQ(e.edit_p.RowCount(), 5);
    {
        MessageAnswers yes({1});
        e.BitBtn4Click();
    }
    ASSERT_EQ(e.edit_p.RowCount(), 4);
    for (int r = 1; r <= 3; ++r) {
        // Where each remaining line stood before: row 1 is unmoved, rows 2 and 3 were 3 and 4.
        const int was = r == 1 ? 1 : r + 1;
        SCOPED_TRACE(r);
        EXPECT_EQ(e.edit_p.cell(1, r), rows[was - 1][1]);
        for (int c : {9, 11, 23, 24, 25})
            EXPECT_TRUE(e.edit_p.cell(c, r).endsWith(QString::number(was)));
    }
    // 1,000 + 3,000 + 4,000, without the deleted transfer's 2,000.
    EXPECT_EQ(e.gamp, "8,000");
    // The last line leaves a blank row 1.
    for (int i = 0; i < 3; ++i) {
        // Always row 1, as the remaining lines move up after each deletion.
        e.edit_p_row = 1;
        MessageAnswers yes({1});
        e.BitBtn4Click();
    }
    EXPECT_EQ(e.edit_p.RowCount(), 2);
    EXPECT_EQ(e.edit_p.cell(0, 1), "");
    EXPECT_EQ(e.gamp, "0");
}

TEST_F(ReceiptLinesTest, StoredOldModelChequesOnDelete)
{
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO chek (num_ch, num_chek, pas, noa_sa, n_sa, mab, karg) VALUES "
        "(81, '1', 'v', 'q', 9, 10, 5), (82, '2', 'k', 'q', 9, 10, 41), (83, '3', 'm', 'q', 9, 10, 0), (84, '4', 'h', 'q', 9, 10, 5)");
    // Account rows that name the document a cheque was spent in: cod_n is the cheque, n_sanad the
    // number shown in the message. Kind "x" leads to payment voucher 12 and "k" to purchase
    // invoice 13.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kOther, .bed = "10", .cod_n = 82, .va = "x", .n_sanad = 12, .date1 = "1403/02/01"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kOther, .bed = "10", .cod_n = 84, .va = "k", .n_sanad = 13, .date1 = "1403/02/01"}));
    Tdar_s &e = editor();
    struct Case {
        int num_ch;
        QList<int> answers;
        QStringList messages;
        bool removed;
    } cases[] = {
        {81, {1, 1}, {"از حذف كردن سطر جاري مطمئن هستيد ؟", "اين چك به حساب بانك 5:ملت گذاشته شده است و آن را نميتوانيد حذف كنيد"}, false},
        {82, {1, 1}, {"از حذف كردن سطر جاري مطمئن هستيد ؟", "اين چك به شخص 41:کريمي در سند پرداخت به شماره 12 خرج شده است،امکان حذف سند وجود ندارد "}, false},
        {84, {1, 1}, {"از حذف كردن سطر جاري مطمئن هستيد ؟", "اين چك  در فاکتور خريد به شماره 13 خرج شده است،امکان حذف سند وجود ندارد "}, false},
        {83, {1, 1, 2}, {}, false},
        {83, {1, 1, 1}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.num_ch);
        // The cases share the editor, so the grid is emptied and one cheque line is rebuilt; the
        // 77 in column 2 keeps it from reading as a transfer or card line, and column 6 points at
        // the stored row.
        e.edit_p.clear();
        e.edit_p.setCell(0, 1, "1403/03/01");
        e.edit_p.setCell(5, 1, "10");
        e.edit_p.setCell(2, 1, "77");
        e.edit_p.setCell(6, 1, QString::number(c.num_ch));
        e.edit_p_row = 1;
        // A cheque already used elsewhere takes two replies, the question and the refusal. Cheque
        // 83 is free and takes three, the last of which decides: 2 keeps the line, 1 removes it.
        MessageAnswers answers(c.answers);
        e.BitBtn4Click();
        if (!c.messages.isEmpty()) {
            QStringList shown;
            for (const QString &m : c.messages)
                shown << MessageAnswers::asShown(m);
            EXPECT_EQ(answers.texts(), shown);
        }
        EXPECT_EQ(e.edit_p.cell(0, 1).isEmpty(), c.removed);
    }
    // Only the deletion that went through is noted, neither the refused ones nor the one declined
    // at the last question. pg_temp belongs to one database connection.
    EXPECT_EQ(count("SELECT count(*) FROM pg_temp.tmp_deletedchek"), 1);
    EXPECT_EQ(count("SELECT num_ch FROM pg_temp.tmp_deletedchek"), 83);
}

TEST_F(ReceiptLinesTest, StoredLinesReadBackWithTotals)
{
    // The voucher's rows by hand: the case starts from them as stored.
    run("INSERT INTO dar (code, date1, cod_name, mab) VALUES (90, '1403/02/01', 40, 0)");
    run("INSERT INTO chek (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, noa_sa, n_sa, pas, sharh, saiad_number, keeping_storage) "
        "VALUES (91, '1403/03/01', 'ملی', 'مرکزی', 'C1', 1000, '77', 'q', 90, 'v', 'شرح', '1234567890123456', 'کشو')");
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPayer, .bed = "1000", .cod_n = 91, .va = "z", .n_sanad = -8, .date1 = "1403/02/05"}));
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_d (code, date1, cod_b, num, mab, noa, n_sanad, sharh) VALUES (92, '1403/02/01', 5, 'T9', 2000, 'o', 90, 'سند*واریز')");
    run("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (1, 9, 'ملت', 'شعبه', 55)");
    run("INSERT INTO bank_kardkhan_report (id, idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) "
        "VALUES (93, 1, '1403/02/01', '10:30', 'R7', 3000, 0, 30, '', 90, 'daryaft')");
    Tdar_s &e = editor();
    // The header must stand on voucher 90 first, since open_chek loads the lines of the voucher it
    // is on.
    ASSERT_TRUE(e.dar.Locate(mainConnection(), 90));
    e.open_chek();
    ASSERT_EQ(e.edit_p.RowCount(), 4);
    // A stored old-model cheque has its id, 91, in both column 6 and column 10.
    EXPECT_EQ(row(e, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), "1403/03/01|C1|77|ملی|مرکزی|1,000|91|31|شرح|1234567890123456|91|کشو");
    // For a transfer column 10 is the bank's code, and column 25 takes only the part of the stored
    // text after the "*".
    EXPECT_EQ(row(e, 2, {0, 1, 2, 3, 5, 6, 10, 25}), "1403/02/01|T9|" + Tdar_s::transferMark() + "|ملت|2,000|92|5|واریز");
    // For a card line column 10 is the account code, 9, and columns 23 and 24 hold the time and
    // the fee.
    EXPECT_EQ(row(e, 3, {0, 1, 2, 3, 4, 5, 6, 10, 23, 24, 25}), "1403/02/01|R7|" + Tdar_s::cardMark() + "|ملت|شعبه|3,000|93|9|10:30|30|ثبت از کارت خوان");
    // cnt counts the cheque alone, though three lines were loaded.
    EXPECT_EQ(e.cnt, 1);
    EXPECT_EQ(e.gamp, "6,000");
    // The cheque's 1,000 and the card's 3,000; the transfer's 2,000 is not part of this sum, while
    // gamp has all three.
    EXPECT_EQ(e.sum_lines_chek().toString(), "4000");
    {
        Tdar_sForm view(e);
        view.FormShow();
        view.show();
        QApplication::processEvents();
        // The widget has one row fewer than the editor's grid because row 0 is not shown as a
        // line.
        EXPECT_EQ(view.findChild<QTableWidget *>("edit_p")->rowCount(), 3);
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/receipt_voucher_lines.png"));
    }
    // A settled card line cannot be deleted or edited.
    run("UPDATE bank_kardkhan_report SET n_sanad = 44 WHERE id = 93");
    e.edit_p_row = 3;
    {
        MessageAnswers answers({1, 1});
        e.BitBtn4Click();
        // The second text is the refusal; the first is the question whether to delete. Editing
        // asks nothing beforehand, so it shows one message.
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان حذف وجود ندارد. سند شماره 44"));
    }
    {
        MessageAnswers answers({1});
        e.BitBtn12Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان اصلاح وجود ندارد. سند شماره 44")});
    }
    EXPECT_EQ(e.edit_p.RowCount(), 4);
}

TEST_F(ReceiptLinesTest, ClassModelChequesThroughTheDialog)
{
    session().UseNewChequeModel = true;
    EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "ملت"}));
    EXPECT_TRUE(add(ListEntry{.va = "O", .sharh = "مرکزی"}));
    Tdar_s &e = editor();
    // The hook captures these by reference, so changing them later steers the next dialog without
    // setting a new hook.
    QString number = "601";
    bool confirm = true;
    QStringList seen;
    setModalHook([&](QDialog &dialog) {
        Tfrm_sabtCheckDaryafti &d = static_cast<Tfrm_sabtCheckDaryaftiForm &>(dialog).controller;
        d.FormShow();
        // Recorded before anything is typed, so it holds what the dialog was opened with.
        seen << d.edt_Due_Date + "|" + d.edt_SeriesNumber + "|" + d.edt_bank + "|" + d.edt_checkMab;
        d.edt_Code_pardakht = QString::number(kPayer);
        d.edt_Code_pardakhtExit();
        d.edt_checkNumber = number;
        d.edt_SeriesNumber = "12";
        d.edt_bank = "ملت";
        d.edt_SHOBE = "مرکزی";
        // Typed only when the dialog brings no amount, so the amount taken over from the previous
        // cheque stays as it came.
        if (d.edt_checkMab.isEmpty() || d.edt_checkMab == "0")
            d.edt_checkMab = "2500";
        d.edt_Due_Date = "1403/06/01";
        d.edt_Get_Date = "1403/02/01";
        if (confirm)
            d.btn_saveClick();
        else
            d.btn_closeClick();
        // The editor sees only this return value, so the controller's ModalResult is translated
        // into the dialog's accepted or rejected code.
        return d.ModalResult == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    e.BitBtn3Click();
    ASSERT_EQ(e.Checkque_daryaftiObjectList.size(), 1u);
    // Column 1 joins series and number, and column 10 is the cheque's index in
    // Checkque_daryaftiObjectList, here 0.
    EXPECT_EQ(row(e, 1, {0, 1, 3, 5, 6, 10}), "1403/06/01|12/601|ملت|2,500|ثبت نشده|0");
    // The next one starts from the previous cheque.
    number = "602";
    e.BitBtn3Click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], "1403/06/01|12|ملت|2500");
    EXPECT_EQ(e.edit_p.cell(10, 2), "1");
    // Cancelled: nothing changes; the same series and number: refused.
    confirm = false;
    e.BitBtn3Click();
    EXPECT_EQ(e.edit_p.RowCount(), 3);
    confirm = true;
    {
        MessageAnswers answers({1});
        e.BitBtn3Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چک تکراری است و در همین سند دریافت وجود دارد.")});
    }
    EXPECT_EQ(e.Checkque_daryaftiObjectList.size(), 2u);
    EXPECT_EQ(e.sum_chek_new().toString(), "5000");
    // Deleting line 1 takes its cheque out of the list; the next line's index moves down.
    e.edit_p_row = 1;
    {
        MessageAnswers yes({1});
        e.BitBtn4Click();
    }
    ASSERT_EQ(e.Checkque_daryaftiObjectList.size(), 1u);
    EXPECT_EQ(e.Checkque_daryaftiObjectList[0]->checkNumber, "602");
    // Were the index left at 1, the line would point past the end of a list that now holds one
    // cheque.
    EXPECT_EQ(e.edit_p.cell(10, 1), "0");
}

TEST_F(ReceiptLinesTest, ClassModelChecksAndSaveOnAStoredVoucher)
{
    session().UseNewChequeModel = true;
    // The voucher's rows by hand: the case starts from them as stored.
    run("INSERT INTO dar (code, date1, cod_name, mab, babat) VALUES (77, '1403/02/01', 40, 0, 'بابت')");
    auto kept = chequeOf({.number = "701"});
    auto dropped = chequeOf({.number = "702"});
    kept->idSanadForeignKey = dropped->idSanadForeignKey = 77;
    ASSERT_TRUE(kept->Savecheck());
    ASSERT_TRUE(dropped->Savecheck());
    // The ids are read now because both pointers are moved into the receipt below and are null
    // afterwards.
    const qint64 keptId = kept->idCheck, droppedId = dropped->idCheck;
    {
        auto r = std::make_unique<TCheckque_daryafti_Resid>();
        r->typeResid = TResidCeckque_daryafti::Ft_SanadDaryaftResid;
        r->DateResid = "1403/02/01";
        r->idSanadForeignKey = 77;
        r->makeLists();
        // The receipt takes ownership of the cheques, which were saved first and so already have
        // their ids.
        r->ListOfCheckques->push_back(std::move(kept));
        r->ListOfCheckques->push_back(std::move(dropped));
        ASSERT_TRUE(r->SaveResidCheck()) << r->ErrorMessage.toStdString();
    }
    Tdar_s &e = editor();
    ASSERT_TRUE(e.dar.Locate(mainConnection(), 77));
    e.babat = "بابت";
    e.open_chek();
    ASSERT_EQ(e.Checkque_daryaftiObjectList.size(), 2u);
    EXPECT_EQ(e.edit_p.cell(6, 2), QString::number(droppedId));
    e.edit_p_row = 2;
    {
        MessageAnswers yes({1});
        e.BitBtn4Click();
    }
    // The checks run before the save, on the lines left after the deletion; the dropped cheque's
    // row is gone from the table once the save has run.
    EXPECT_TRUE(e.check_chek_new(77));
    EXPECT_TRUE(e.save_chek_new(77));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(droppedId)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(keptId)), 1);
    // The description is made from the voucher's number and its babat; the last word is the babat
    // set above.
    EXPECT_EQ(text("SELECT description FROM checkque_daryafti_resid WHERE typeresid = 14 AND idsanadforeignkey = 77"), "سند دریافت (77) بابت بابت");

    // The kept cheque moves on elsewhere: the voucher's checks refuse it.
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_SendToBankResid, .cheques = {keptId}, .bank = kBank}), 0);
    // Loaded again after the cheque went to the bank, and only the kept cheque comes back.
    e.open_chek();
    EXPECT_EQ(e.cnt, 1);
    // The amount is altered so that the voucher would have to change a cheque that has already
    // moved on, which the check refuses with one message.
    e.Checkque_daryaftiObjectList[0]->mabCheck = Money::fromWhole(9);
    MessageAnswers answers({1});
    EXPECT_FALSE(e.check_chek_new(77));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("وضعیت چک تغییر کرده است و قابل اصلاح نیست.")});
}
