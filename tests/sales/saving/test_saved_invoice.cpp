// A saved invoice opened again: what it carries, held against another workstation, the save
// button's rule, the tax system's state and the guards of stored lines and sent invoices.
#include "SavedInvoiceFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/RecordMarks.h"
#include "core/values/SolarCalendar.h"
#include "core/ui/ModalHook.h"
#include "platform/KeyboardLayout.h"
#include "sales/invoice/FactorGuards.h"
#include "sales/invoice/TfactorForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// These tests save an invoice, open it again and compare the form, the working tables and the
// stored rows with what was there before. State passes through the database: savedFixture() yields
// a stored number, a test edits rows or flags, and opened(n) loads the result into a form. Edits
// to stored rows and flags must therefore come before the open, and edits to the working tables
// after it, since opening fills those. SaveButtonRule is the exception: it calls the rule directly
// with made-up inputs.
class SavedInvoice : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so without this
        // check the statements below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        editingUser();
        // With no tax entries at the start, the tax state a test sees comes from the rows it
        // inserts itself.
        sql("DELETE FROM tax_invoiceheader");
    }

    QString lines()
    {
        // Ordering by id and casting to two decimals make equal contents give equal text, whatever
        // the row order or scale. concat_ws leaves out NULL columns, so a value lost on reopening
        // shortens the text and the comparison fails.
        return value("SELECT string_agg(concat_ws(':', id, iskala, kalacode, meg, gey::numeric(19,2), takhdar, "
                     "mabkol::numeric(19,2), anbarcode), ',' ORDER BY id) FROM tmp_factordtl")
            .toString();
    }
    QString additions()
    {
        // Sorted by account rather than by id, so rows that come back in another insertion order
        // still compare equal.
        return value("SELECT string_agg(concat_ws(':', comment, cost::numeric(19,2), hesabtype, hesabcode), ',' "
                     "ORDER BY hesabtype, hesabcode) FROM tmp_tmpezafat")
            .toString();
    }
    // Reads the settlement's in-memory rows, not a table. Thousands separators are removed from
    // the amount because the comma also joins the rows: "1,000" becomes "1000".
    static QString payments(const Tfactor &f)
    {
        QStringList out;
        for (const QStringList &row : f.settlement()->edit_p)
            out << row.value(2) + QLatin1Char(':') + row.value(5).remove(QLatin1Char(','));
        return out.join(QLatin1Char(','));
    }
    // Counts the user's marks for every form name, so a result of 1 also rules out a second, stale
    // mark.
    int marks(int user) { return value("SELECT count(*) FROM hesab1.form_log_user WHERE id_user = ?", {user}).toInt(); }
};

}

TEST_F(SavedInvoice, ReopensWhatItSavedAndSavesItAgainUnchanged)
{
    Tfactor &before = fixtureInvoice();
    // Taken before saving and reopening, because opening refills the same working tables; read
    // later, they would be compared with themselves.
    const QString savedLines = lines(), savedAdditions = additions(), savedPayments = payments(before);
    // Copied by value, since the form behind `before` is not to be relied on once opened(n) has
    // made another.
    const QString payable = before.gabelpardakht, received = before.g_d;
    ASSERT_TRUE(before.save_fact());
    const int n = before.numfactor.toInt();
    // Taken after the first save, so the comparison at the end shows that a second save of the
    // untouched invoice changes no row.
    const QString stored = snapshot();

    Tfactor &f = opened(n);
    EXPECT_EQ(f.numfactor.toInt(), n);
    EXPECT_EQ(f.numfactorold, QString::number(n));
    EXPECT_EQ(f.cod_n, "5");
    EXPECT_EQ(f.edit_date, QString::fromLatin1(kDate));
    EXPECT_EQ(lines(), savedLines);
    EXPECT_EQ(value("SELECT string_agg(kalacomment, ',' ORDER BY id) FROM tmp_factordtl").toString(),
              QStringLiteral("کالا یک,کالا دو"));
    EXPECT_EQ(additions(), savedAdditions);
    EXPECT_EQ(payments(f), savedPayments);
    // The literals from here down repeat what the fixture invoice enters; a change there has to be
    // made here too.
    EXPECT_EQ(f.edtkeraye, "200");
    EXPECT_EQ(f.edtcodranande, "7");
    EXPECT_EQ(f.dar_n, "1000");
    EXPECT_TRUE(f.ch2);
    EXPECT_EQ(f.Edit5, "6");
    EXPECT_EQ(f.Edit6, "80");
    EXPECT_EQ(f.avarez, "150");
    EXPECT_EQ(f.gabelpardakht, payable);
    EXPECT_EQ(f.g_d, received);
    EXPECT_TRUE(f.test_save);
    EXPECT_TRUE(f.enabled(QStringLiteral("BitBtn2")));

    // Saved again as opened: every table as it was.
    f.test_save = false;
    ASSERT_TRUE(f.save_fact());
    EXPECT_EQ(f.numfactor.toInt(), n);
    EXPECT_EQ(snapshot(), stored);
}

TEST_F(SavedInvoice, TheMarkHoldsTheInvoiceAgainstAnotherWorkstation)
{
    // The opens below leave their marks under this code, which is why marks(3) is what gets
    // counted.
    CurrentUserCode = 3;
    const int n = savedFixture();
    // A mark is only a real obstacle when it comes from another session. The clone copies the
    // connection settings but starts closed, so it has to be opened separately.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_open_station"));
    ASSERT_TRUE(other.open());
    // search_path belongs to a session and is not carried over by the clone; without it the second
    // connection could resolve table names in a different schema.
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString());

    // B holds it: A is told and its form stays a new invoice.
    ASSERT_TRUE(RecordMarks::take(other, 4, QStringLiteral("factor"), n));
    Tfactor &f = invoice();
    // Kept to prove that the refused open leaves the new invoice's number alone.
    const QString shown = f.numfactor;
    {
        MessageAnswers answers({1});
        f.OpenFact(QString::number(n));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر دیگری در حال تغییر این فاکتور می باشد."))});
    }
    EXPECT_EQ(f.numfactor, shown);
    EXPECT_EQ(f.numfactorold, "ثبت نشده");
    // The refusal comes before any line is loaded.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    EXPECT_EQ(marks(3), 0);

    // B lets go: A opens it, its own row holds it, and B cannot take it.
    ASSERT_TRUE(RecordMarks::release(other, 4, QStringLiteral("factor")));
    f.OpenFact(QString::number(n));
    EXPECT_EQ(f.numfactorold, QString::number(n));
    EXPECT_EQ(value("SELECT id_in_form FROM hesab1.form_log_user WHERE id_user = 3 AND name_form = 'factor'").toInt(), n);
    EXPECT_FALSE(RecordMarks::take(other, 4, QStringLiteral("factor"), n));

    // A number with no invoice: told, A keeps the invoice and its mark.
    {
        MessageAnswers answers({1});
        f.OpenFact(QStringLiteral("999"));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("فاکتوری با شماره 999 ثبت نشده است"))});
    }
    EXPECT_EQ(f.numfactorold, QString::number(n));
    // Exactly one: the failed open neither drops the mark on n nor adds one for 999.
    EXPECT_EQ(marks(3), 1);

    // Clearing for a new invoice frees it; so does closing after another open.
    f.BitBtn1Click();
    EXPECT_EQ(marks(3), 0);
    // Opened once more so that FormClose has a mark to release; BitBtn1Click already removed the
    // earlier one.
    f.OpenFact(QString::number(n));
    EXPECT_EQ(marks(3), 1);
    f.FormClose();
    EXPECT_EQ(marks(3), 0);
    // Besides the count of zero, B's successful take shows that the number is really free for
    // others.
    EXPECT_TRUE(RecordMarks::take(other, 4, QStringLiteral("factor"), n));
    RecordMarks::release(other, 4, QStringLiteral("factor"));
    other.close();
}

// A plain TEST without the fixture: saveAllowedOnOpen gets all it needs in SaveButtonInputs, so
// the rule can be checked without a form or stored rows.
TEST(SaveButtonRule, OpenedInvoiceIsSavableOnlyWhenNothingHoldsIt)
{
    struct Case {
        const char *name;
        SaveButtonInputs in;
        bool allowed;
    };
    // The baseline that may be saved. Each case below differs from it only in the fields it sets,
    // so a failure points to those fields.
    const SaveButtonInputs ok{.mayEditSaved = true, .datedToday = true};
    // Works on a copy, so no case sees the change made by another.
    const auto with = [ok](auto change) {
        SaveButtonInputs in = ok;
        change(in);
        return in;
    };
    // Two of the blocks come in pairs, alone and with the right that lifts them: fromDispatchNote
    // with mayChangeDispatchNote, printed with mayChangePrinted. The date counts only together
    // with sameDayOnly: an invoice of another day stays savable without it and is refused with it.
    const Case cases[] = {
        {"plain", ok, true},
        {"no edit flags", with([](SaveButtonInputs &i) { i.mayEditSaved = false; }), false},
        {"from a dispatch note", with([](SaveButtonInputs &i) { i.fromDispatchNote = true; }), false},
        {"from a dispatch note with 772", with([](SaveButtonInputs &i) { i.fromDispatchNote = i.mayChangeDispatchNote = true; }), true},
        {"in a voucher", with([](SaveButtonInputs &i) { i.inVoucher = true; }), false},
        {"printed", with([](SaveButtonInputs &i) { i.printed = true; }), false},
        {"printed with 445", with([](SaveButtonInputs &i) { i.printed = i.mayChangePrinted = true; }), true},
        {"same day only, dated today", with([](SaveButtonInputs &i) { i.sameDayOnly = true; }), true},
        {"same day only, dated yesterday", with([](SaveButtonInputs &i) { i.sameDayOnly = true; i.datedToday = false; }), false},
        {"another day without 1343", with([](SaveButtonInputs &i) { i.datedToday = false; }), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saveAllowedOnOpen(c.in), c.allowed) << c.name;
}

TEST_F(SavedInvoice, OpeningAppliesTheSaveRuleFromTheStoredRow)
{
    const int n = savedFixture();
    struct Case {
        const char *name;
        const char *update;
        bool allowed;
    };
    // The updates run in order on the same row, so each must undo what the one before it left.
    // "printed" sets numsanad back to NULL because "in a voucher" left 12 there, which would block
    // saving by itself.
    const Case cases[] = {{"as saved", "UPDATE fact SET numsanad = NULL, countprn = 0", true},
                          {"in a voucher", "UPDATE fact SET numsanad = 12", false},
                          {"printed", "UPDATE fact SET numsanad = NULL, countprn = 1", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QString::fromUtf8(c.update));
        EXPECT_EQ(opened(n).enabled(QStringLiteral("BitBtn2")), c.allowed);
    }
    // Clears both earlier blocks, so the refusal below can come only from the dispatch note row.
    sql("UPDATE fact SET numsanad = NULL, countprn = 0");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO anbarreceiptsell (id, sanadstatus, sanadcode) VALUES (5, 0, ?)", {n});
    EXPECT_FALSE(opened(n).enabled(QStringLiteral("BitBtn2")));
    // Set after the refusal was checked, with the row still in place: the same invoice becomes
    // savable through the flag alone.
    setFlag(772);
    EXPECT_TRUE(opened(n).enabled(QStringLiteral("BitBtn2")));
}

TEST_F(SavedInvoice, TaxSystemStateAndItsLocks)
{
    const int n = savedFixture();
    // Stays 1 for all cases, "nothing sent" included, so the differences between them come from
    // the tax_invoiceheader rows.
    sql("UPDATE fact SET statemoadian = 1 WHERE numfact = ?", {n});
    struct Row {
        int ins, status;
        const char *taxid, *irtaxid;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        const char *text;
        int color;
        bool buyerLocked, dateLocked, saveLocked;
    };
    // Status decides the locks: 0 locks buyer and date, 3 locks saving as well, 1 only the buyer.
    // In "error skipped" the later entry has status 2 and is passed over, so the correction before
    // it gives the text. A cancellation counts against the entry its irtaxid names: X names Z, not
    // A, so the sent main entry A still shows and still locks the buyer.
    const Case cases[] = {
        {"nothing sent", {}, "", 0, false, false, false},
        {"queued", {{1, 0, "A", nullptr}}, "در صف ارسال مودیان", 255, true, true, false},
        {"being processed", {{1, 3, "A", nullptr}}, "ارسال شده (اصلی)", 0x8000, true, true, true},
        {"sent", {{1, 1, "A", nullptr}}, "ارسال شده (اصلی)", 0x8000, true, false, false},
        {"error skipped", {{2, 1, "B", "A"}, {1, 2, "C", nullptr}}, "ارسال شده (اصلاحی)", 0x8000, true, false, false},
        {"cancellation of another after a sent main", {{1, 1, "A", nullptr}, {3, 1, "X", "Z"}}, "ارسال شده (اصلی)", 0x8000,
         true, false, false},
        {"cancellation alone", {{3, 1, "X", "A"}}, "ارسال شده (ابطالی)", 255, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the invoice n, so entries of the case before would otherwise mix with
        // these.
        sql("DELETE FROM tax_invoiceheader");
        // Rows go in as listed, which matters where a later entry is to be skipped. A missing
        // irtaxid is bound as a typed NULL, not as empty text.
        for (const Row &r : c.rows)
            sql("INSERT INTO tax_invoiceheader (id_factor, ins, status, taxid, irtaxid) VALUES (?, ?, ?, ?, ?)",
                {n, r.ins, r.status, QString::fromLatin1(r.taxid),
                 r.irtaxid ? QVariant(QString::fromLatin1(r.irtaxid)) : QVariant(QMetaType(QMetaType::QString))});
        Tfactor &f = opened(n);
        EXPECT_EQ(f.lbl_moadian_desc, QString::fromUtf8(c.text));
        // The colour is compared only where there is a text; the 0 given for "nothing sent" is
        // never checked.
        if (*c.text)
            EXPECT_EQ(f.lbl_moadian_color, c.color);
        // Three columns cover six checks: the buyer lock also holds the number box, the date lock
        // also holds Button1, and the pending label shows exactly when saving is locked.
        EXPECT_EQ(!f.enabled(QStringLiteral("cod_n")), c.buyerLocked);
        EXPECT_EQ(!f.enabled(QStringLiteral("numfactor")), c.buyerLocked);
        EXPECT_EQ(!f.enabled(QStringLiteral("edit_date")), c.dateLocked);
        EXPECT_EQ(!f.enabled(QStringLiteral("Button1")), c.dateLocked);
        EXPECT_EQ(!f.enabled(QStringLiteral("BitBtn2")), c.saveLocked);
        EXPECT_EQ(f.shown(QStringLiteral("lbl_moadianPending")), c.saveLocked);
        // A new invoice gives the fields back.
        f.BitBtn1Click();
        EXPECT_TRUE(f.enabled(QStringLiteral("cod_n")));
        EXPECT_TRUE(f.enabled(QStringLiteral("Button1")));
        EXPECT_TRUE(f.lbl_moadian_desc.isEmpty());
    }
}

TEST_F(SavedInvoice, StoredLinesUnderFlag1549)
{
    const int n = savedFixture();
    struct Case {
        const char *name;
        bool flag, saved;
        int line;
        bool allowed;
    };
    const Case cases[] = {{"flag off", false, true, 1, true},       {"new invoice", true, false, 1, true},
                          {"stored line", true, true, 1, false},    {"line added since", true, true, 3, true},
                          {"no current line", true, true, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFlag(1549, !c.flag);   // the flag set withholds the right
        Tfactor &f = c.saved ? opened(n) : fixtureInvoice();
        // The working table's rows by hand, as its editor leaves them before the step under test.
        sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode) VALUES (3, 1, 2, 1, 400, 400, 1)");
        f.currentLine = c.line;
        // An answer is queued only where a refusal is expected, and the count of texts below
        // confirms that an allowed row shows no message.
        MessageAnswers answers(c.allowed ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(f.CanUserDeleteOrUpdateRow(true), c.allowed);
        EXPECT_EQ(answers.texts().size(), c.allowed ? 0 : 1);
        if (!c.allowed)
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(QStringLiteral("شما مجاز به حذف/ویرایش سطر نیستید.")));
        // The result has to be the same when called with false; no further answer is queued for
        // this call.
        EXPECT_EQ(f.CanUserDeleteOrUpdateRow(false), c.allowed);
    }
    // The last case leaves the flag at false, so it is put back.
    setFlag(1549, true);
}

TEST_F(SavedInvoice, SentInvoiceIsMarkedUpdatedOnlyWhenWhatItSentChanged)
{
    const int n = savedFixture();
    struct Case {
        const char *name;
        int state;
        std::function<void(SavedInvoice &, Tfactor &)> change;
        bool updated;
    };
    const Case cases[] = {
        // The coupon is part of what was received: unchanged, not marked.
        {"unchanged with a coupon", 1, [](SavedInvoice &, Tfactor &) {}, false},
        {"not sent", 0, [](SavedInvoice &, Tfactor &f) { f.gabelpardakht = QStringLiteral("1"); }, false},
        {"quantity moved between lines",
         1,
         [](SavedInvoice &t, Tfactor &) {
             t.sql("UPDATE tmp_factordtl SET meg = meg + 1 WHERE id = 2");
             t.sql("UPDATE tmp_factordtl SET meg = meg - 1 WHERE id = 1");
         },
         false},
        {"payable", 1, [](SavedInvoice &, Tfactor &f) { f.gabelpardakht = QStringLiteral("1"); }, true},
        {"received", 1, [](SavedInvoice &, Tfactor &f) { f.g_d = QStringLiteral("5"); }, true},
        {"quantity", 1, [](SavedInvoice &t, Tfactor &) { t.sql("UPDATE tmp_factordtl SET meg = 9 WHERE id = 2"); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE fact SET statemoadian = ? WHERE numfact = ?", {c.state, n});
        // Opened anew for each case, after the state is stored, so edits made by the previous case
        // are gone and the comparison starts from the saved values.
        Tfactor &f = opened(n);
        c.change(*this, f);
        EXPECT_EQ(f.CheckUpdatedMoadian(), c.updated);
    }
}

TEST_F(SavedInvoice, WindowOpensTheSentInvoiceAndF6DeletesIt)
{
    const int n = savedFixture();
    sql("UPDATE fact SET statemoadian = 1 WHERE numfact = ?", {n});
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO tax_invoiceheader (id_factor, ins, status, taxid) VALUES (?, 1, 1, 'A')", {n});
    Tfactor &f = invoice();
    // Only the number is handed over here; FormShow does the opening, so it has to be set before
    // that call.
    f.OpenFactNo = QString::number(n);
    TfactorForm view(f);
    view.show();
    view.FormShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.numfactorold->text(), QString::number(n));
    EXPECT_EQ(view.cod_n->text(), "5");
    EXPECT_EQ(view.lbl_moadian_desc->text(), "ارسال شده (اصلی)");
    // Status 1 locks the buyer but leaves the date button usable, the same result as the "sent"
    // case above.
    EXPECT_FALSE(view.cod_n->isEnabled());
    EXPECT_TRUE(view.Button1->isEnabled());
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_opened.png")));

    {
        MessageAnswers answers({1});
        // The deletion asks for a reason as well as a confirmation; this text is expected in
        // del_fac.sharh below.
        answers.pushText(QStringLiteral("تکراری"));
        // A disabled widget takes no key presses, and the buyer box of a sent invoice is disabled,
        // so F6 goes to the window instead.
        QTest::keyClick(view.cod_n->isEnabled() ? static_cast<QWidget *>(view.cod_n) : static_cast<QWidget *>(&view), Qt::Key_F6);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 0);
    EXPECT_EQ(value("SELECT sharh FROM del_fac WHERE numfact = ?", {n}).toString(), "تکراری");
    // After the deletion the form is a new invoice again, with the buyer unlocked and the tax text
    // gone.
    EXPECT_EQ(view.numfactorold->text(), "ثبت نشده");
    EXPECT_TRUE(view.cod_n->isEnabled());
    EXPECT_TRUE(view.lbl_moadian_desc->text().isEmpty());
}

TEST_F(SavedInvoice, TheLineGridEndsOnANewLineOrTheLastAndColoursItsFocus)
{
    const int n = savedFixture();
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last);
        // Setting 322 decides the line the grid ends on and flag 509 the keyboard; they are
        // switched together so that two rounds cover both.
        setSetting(322, last ? "1" : "0");
        setFlag(509, last);
        Tfactor &f = invoice();
        f.OpenFactNo = QString::number(n);
        TfactorForm view(f);
        view.show();
        view.FormShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const int lastLine = value("SELECT max(id) FROM tmp_factordtl").toInt();
        // With a single line the last row and the new-line row would be harder to tell apart, so
        // at least two are required.
        ASSERT_GT(lastLine, 1);
        // Grid rows count from 0 and line ids from 1. With two lines, ending on the last gives
        // currentLine 2 on row 1; otherwise currentLine is 0 on row 2.
        EXPECT_EQ(f.currentLine, last ? lastLine : 0);
        // Not on the last line, the grid stands on the new-line row after it.
        EXPECT_EQ(view.FactorDTL_dbg->currentIndex().row(), last ? lastLine - 1 : lastLine);
        // Entering the grid: English keyboard only with flag 509, pale yellow; leaving: Persian, white.
        view.Barcode->setFocus();
        view.FactorDTL_dbg->setFocus();
        EXPECT_EQ(KeyboardLayout::requestedLanguage(), last ? 1033 : 1065);
        EXPECT_TRUE(view.FactorDTL_dbg->styleSheet().contains(QStringLiteral("255, 251, 223")));
        view.Barcode->setFocus();
        EXPECT_EQ(KeyboardLayout::requestedLanguage(), 1065);
        EXPECT_TRUE(view.FactorDTL_dbg->styleSheet().contains(QStringLiteral("white")));
        // Closing releases the mark on n before the next round opens the same invoice.
        f.FormClose();
        view.hide();
    }
}

TEST_F(SavedInvoice, LineDescriptionsFollowTheFlags)
{
    const int n = savedFixture();
    // Only item 1 gets the extra texts. Item 2 shows that absent parts drop out together with
    // their separators, leaving just code and name. Descriptions are built on opening, so both the
    // update and the flags come first.
    sql("UPDATE kala SET ekh = 'ک1', tozihat = 'سفید' WHERE code = 1");
    setFlags({444, 265});
    opened(n);
    EXPECT_EQ(value("SELECT kalacomment FROM tmp_factordtl WHERE id = 1").toString(), QStringLiteral("کد کالا (1) ک1 : کالا یک _ سفید"));
    EXPECT_EQ(value("SELECT kalacomment FROM tmp_factordtl WHERE id = 2").toString(), QStringLiteral("کد کالا (2) کالا دو"));
}

TEST_F(SavedInvoice, SeveralMarketersModeKeepsTheHeadersMarketerAsARow)
{
    const int n = savedFixture();
    sql("UPDATE fact SET vizitor = 6 WHERE numfact = ?", {n});
    // With no marketer rows left, the one found after opening can only come from the header's
    // vizitor.
    sql("DELETE FROM visitors");
    setSetting(25, "1");
    setSetting(324, "1");
    Tfactor &f = opened(n);
    EXPECT_FALSE(f.ch2);
    EXPECT_FALSE(f.shown(QStringLiteral("ch2")));
    EXPECT_TRUE(f.shown(QStringLiteral("Visitors_BTN")));
    // Opening itself writes this row: the invoice number, a false status printed as f, marketer 6
    // from the header and the share of 80.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', mastercode, status, percode, cost::numeric(19,0)), ',') FROM visitors")
                  .toString(),
              QStringLiteral("%1:f:6:80").arg(n));
    // The marketers' working table holds the opened invoice's share, so a re-save keeps it.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', percode, cost::numeric(19,0)), ',') FROM tmp_tmpvisitors").toString(),
              QStringLiteral("6:80"));
    // Opened again: still one row.
    opened(n);
    EXPECT_EQ(value("SELECT count(*) FROM visitors").toInt(), 1);
}
