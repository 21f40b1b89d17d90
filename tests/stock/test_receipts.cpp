// Warehouse receipts: what each kind writes (header, lines, 'H' stock rows, audit), the edit that
// replaces only its own rows, the checks with their messages, a failure that leaves nothing, and
// two workstations on one proposed number.
#include "core/db/Globals.h"
#include "stock/receipts/TAnbarReceiptGet_FRMForm.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

using RLine = TAnbarReceiptGet_FRM::Line;

// Fixture for warehouse receipts. SetUp empties the tables a receipt reads or writes, then adds
// two warehouses, person 5, three goods and two foreign stock rows. The helpers join each saved
// row into one text with bars, so a single comparison covers the whole row, and a wrong column
// shows up beside its neighbours.
class Receipts : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here. Without the return, the deletes below would run on a fixture that is not
        // ready.
        if (HasFatalFailure())
            return;
        // The session outlives the test, so the old value is kept for TearDown. The two-unit test
        // changes it to 1 after this point.
        savedSoftwareType = session().SoftwareType;
        session().SoftwareType = 0;
        // DELETE empties the tables but leaves PostgreSQL's id sequences where they stand. For
        // that reason the tests take a receipt's id from FCode and do not assume it is 1.
        for (const char *t : {"kardex_an", "anbarreceipt", "anbarreceiptdetail", "kala", "anbar", "kharid_f", "list_kharid",
                              "residazkharid_avaldoreh", "pishf", "l_pishf", "barcodketab"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
        // Two of these values come back in results: geyk 1500 is the price the editor fills in for
        // goods 2, and joz 12 is the factor in the two-unit test, where 2 of Meg2 become 24.
        for (int code : {1, 2, 3})
            ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = 1,
                                  .more = {{"geyk", "1500"}, {"joz", 12}, {"active", 1}}}));
        // Another document's receipt rows, which no save here may touch.
        sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1) VALUES ('H', 900, 1, 1, 7, 0, '1402/01/01'), "
            "('h', 1, 1, 1, 3, 0, '1402/01/01')");
    }
    void TearDown() override
    {
        session().SoftwareType = savedSoftwareType;
        AccountsTest::TearDown();
    }
    // The receipt's stock rows as "goods|warehouse|in|geyv|mabv|row|sharh".
    QStringList stockRows(int id)
    {
        // The database joins the rows with line breaks, in radifkardex order, and trim_scale drops
        // trailing zeros so that prices compare as plain text. With no rows string_agg gives null,
        // which ends as an empty list because empty parts are skipped. The match on va is exact,
        // so rows of 'h' stay out.
        return value("SELECT string_agg(format('%s|%s|%s|%s|%s|%s|%s', codekala, codanbar, megv, trim_scale(geyv), trim_scale(mabv), "
                     "radifkardex, sharh), E'\\n' ORDER BY radifkardex) FROM kardex_an WHERE va = 'H' AND numfk = ?",
                     {id})
            .toString()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString header(int id)
    {
        // format() prints a null as nothing, so the two link columns are turned into '-' first. An
        // unset status can then be told from an empty text.
        return value("SELECT format('%s|%s|%s|%s|%s', idnumber, percode, date, COALESCE(sanadstatus::text, '-'), "
                     "COALESCE(sanadcode::text, '-')) FROM anbarreceipt WHERE id = ?", {id})
            .toString();
    }
    int count(const QString &sql, const QVariantList &v = {}) { return value(sql, v).toInt(); }
    // A new independent receipt of person 5 dated 1402/02/10 with the lines given.
    void fill(TAnbarReceiptGet_FRM &r, const QList<RLine> &lines)
    {
        // New comes first, since the later steps fill in the receipt it starts. PerCodeExit stands
        // for the user leaving the person field.
        r.New(arfmNew);
        r.PerCode = "5";
        r.PerCodeExit();
        r.Date = "1402/02/10";
        // An ASSERT here ends only fill(), not the test that called it. It also holds appendLine
        // to its promise of a positive line id.
        for (const RLine &l : lines)
            ASSERT_GT(r.appendLine(l), 0);
    }
    int savedSoftwareType = 0;
};

}

// Follows one receipt through its first save and an edit. The edit is made in a second object, so
// it works from what Open reads back and not from values the first object still holds.
TEST_F(Receipts, AnIndependentReceiptWritesItsRowsAndAnEditReplacesOnlyThem)
{
    TAnbarReceiptGet_FRM r;
    fill(r, {RLine{.KalaCode = 1, .Meg1 = 4, .Comment = "جعبه", .AnbarCode = 1, .Cost1 = "1500"},
             RLine{.KalaCode = 2, .Meg1 = 2.5, .AnbarCode = 2, .Cost1 = "200.5"}});
    // SetUp left the receipt table empty, so the proposed number is 1.
    EXPECT_EQ(r.IDNumber, "1");
    ASSERT_TRUE(r.Check_Save());
    ASSERT_TRUE(r.Save());
    // Taken after Save, because every lookup below searches by the id under which the rows were
    // stored.
    const int id = r.FCode;
    EXPECT_EQ(header(id), "1|5|1402/02/10|-|-");
    // The second cost is quantity times price: 4 * 1500 = 6000 and 2.5 * 200.5 = 501.25.
    EXPECT_EQ(value("SELECT string_agg(format('%s|%s|%s|%s', kalacode, meg1, trim_scale(cost1), trim_scale(cost2)), ',' ORDER BY id) "
                    "FROM anbarreceiptdetail WHERE anbarreceiptcode = ?", {id}).toString(),
              "1|4|1500|6000,2|2.5|200.5|501.25");
    // The last part is the line's own comment followed by a space, the receipt text and the id.
    // The second line has no comment, so its text begins with that space.
    EXPECT_EQ(stockRows(id), (QStringList{QStringLiteral("1|1|4|1500|6000|1|جعبه رسيد انبار (%1)").arg(id),
                                          QStringLiteral("2|2|2.5|200.5|501.25|2| رسيد انبار (%1)").arg(id)}));
    // A first save is audited under event 298, the edit further down under 299.
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 298 AND numsanad = ?", {id}), 1);

    // The edit: one line changed, one removed, one added.
    TAnbarReceiptGet_FRM e;
    e.Open(id);
    // This list is the test's own. A change to an element reaches the receipt only when updateLine
    // is given the line back.
    QList<RLine> lines = e.lines();
    ASSERT_EQ(lines.size(), 2);
    lines[0].Meg1 = 6;
    ASSERT_TRUE(e.updateLine(lines[0]));
    ASSERT_TRUE(e.deleteLine(lines[1].id));
    ASSERT_GT(e.appendLine(RLine{.KalaCode = 3, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "10"}), 0);
    ASSERT_TRUE(e.Check_Save());
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(e.FCode, id);
    // Row numbers close up after the edit: goods 2 held row 2 and is gone, so the new line for
    // goods 3 takes 2. The changed line is reckoned again as 6 * 1500 = 9000, and its comment is
    // kept.
    EXPECT_EQ(stockRows(id), (QStringList{QStringLiteral("1|1|6|1500|9000|1|جعبه رسيد انبار (%1)").arg(id),
                                          QStringLiteral("3|1|1|10|10|2| رسيد انبار (%1)").arg(id)}));
    // One line kept and one added. The removed line must be gone from the detail table as well as
    // from the stock rows.
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptdetail WHERE anbarreceiptcode = ?", {id}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 299 AND numsanad = ?", {id}), 1);
    // The other documents' rows are as they were, 'h' included.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE (va = 'H' AND numfk = 900) OR (va = 'h' AND numfk = 1)"), 2);
    // The stock copy follows after the commit.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 6 + 7 + 3);
}

// Takes a receipt through three sources: a purchase invoice, a person's opening balance and a
// pro-forma. The blocks share one database and build on each other, so their order matters: the
// second needs the first to have used up invoice 30.
TEST_F(Receipts, KindsWriteTheirStatusAndLinks)
{
    // Purchase invoice 30 saved without stock rows: 10 of goods 1, 4 of goods 2 (3 received already).
    sql("INSERT INTO list_kharid (numkh, codename, date1) VALUES (30, 5, '1402/02/01')");
    // Invoice 30 offers 10 of goods 1 and 4 of goods 2. With the earlier receipt counted, 10 and 4
    // - 3 = 1 remain.
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, codanbar, geykardex, sharh) VALUES (30, 1, 1, 10, 1, 1200, 'خط اول'), "
        "(30, 2, 2, 4, 2, 300, '')");
    // Status 4 with code 30 is what ties this earlier receipt to the invoice, the same pair the
    // new receipt is expected to store.
    sql("INSERT INTO anbarreceipt (id, idnumber, percode, date, sanadstatus, sanadcode) VALUES (40, 40, 5, '1402/02/02', 4, 30)");
    // The last value, 2, points at row 2 of the invoice, so these 3 reduce goods 2 and leave goods
    // 1 alone.
    sql("INSERT INTO anbarreceiptdetail (kalacode, meg1, anbarcode, anbarreceiptcode, radifkharidid) VALUES (2, 3, 2, 40, 2)");
    // Rows inserted with an explicit id do not move the sequence. Setting it to 40 makes the next
    // id 41, so the save below cannot run into receipt 40.
    sql("SELECT setval(pg_get_serial_sequence('anbarreceipt', 'id'), 40)");
    {
        TAnbarReceiptGet_FRM r;
        r.New(arfmNewFromFactor);
        r.NumFactor = "30";
        // Leaving the invoice field loads the person, the date and one line for each invoice row.
        r.NumFactorExit();
        EXPECT_EQ(r.PerCode, "5");
        EXPECT_EQ(r.Date, "1402/02/01");
        QList<RLine> lines = r.lines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1].Meg1Mandekharid, 1);
        // The date is moved away from the invoice's, so the header check below shows that the
        // receipt's own date is stored.
        r.Date = "1402/02/05";
        // The first line takes its full remainder, which is allowed, so only the second can cause
        // the refusal.
        lines[0].Meg1 = 10;
        lines[1].Meg1 = 2;   // more than the 1 that remains
        r.updateLine(lines[0]);
        r.updateLine(lines[1]);
        {
            // MessageAnswers holds the replies to give, in order, and records the texts shown. The
            // inner block ends its life before the save that should raise no message.
            MessageAnswers answers({1});
            EXPECT_FALSE(r.Check_Save());
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("مقدار رسید از مقدار مانده فاکتور بیشتر است.")}));
        }
        // Exactly the remainder must pass: the limit is 1 and 1 is still allowed, while 2 was
        // refused.
        lines[1].Meg1 = 1;
        r.updateLine(lines[1]);
        ASSERT_TRUE(r.Check_Save());
        ASSERT_TRUE(r.Save());
        EXPECT_EQ(header(r.FCode), QStringLiteral("41|5|1402/02/05|4|30"));
        EXPECT_EQ(stockRows(r.FCode).size(), 2);
        // Each line stores the number of its invoice row, which is how a later receipt can work
        // out what is left.
        EXPECT_EQ(value("SELECT string_agg(radifkharidid::text, ',' ORDER BY id) FROM anbarreceiptdetail WHERE anbarreceiptcode = ?",
                        {r.FCode}).toString(), "1,2");
    }
    {
        // Nothing left of the invoice now; an invoice that moved stock itself is refused.
        TAnbarReceiptGet_FRM r;
        r.New(arfmNewFromFactor);
        // One reply for each of the two refused invoices.
        MessageAnswers answers({1, 1});
        r.NumFactor = "30";
        r.NumFactorExit();
        // A refused invoice must leave nothing half loaded: no person and no invoice number held.
        EXPECT_TRUE(r.PerCode.isEmpty());
        EXPECT_EQ(r.Numfact_factor, 0);
        sql("INSERT INTO list_kharid (numkh, codename, date1) VALUES (31, 5, '1402/02/01')");
        // A stock row of kind 'v' under number 31 marks the invoice as one that moved stock
        // itself. Invoice 31 has no rows in kharid_f, yet the message expected is the one about
        // stock, not the one about an empty remainder.
        sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1) VALUES ('v', 31, 1, 1, 1, 0, '1402/02/01')");
        r.NumFactor = "31";
        r.NumFactorExit();
        EXPECT_TRUE(r.NumFactor.isEmpty());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("فاکتور دارای مانده نیست. "),
                                                                        QStringLiteral("فاکتور از روش خرید ثبت شده است. ")}));
    }
    {
        // The opening balance of person 5: 6 of goods 3 in warehouse 2.
        sql("INSERT INTO residazkharid_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh, geyavaldoreh) VALUES (5, 3, 2, 6, 90)");
        TAnbarReceiptGet_FRM r;
        // This kind starts from the person: there is no invoice number to enter, and PerCodeExit
        // loads the lines.
        r.New(arfmNewFromFactorAvaldoreh);
        r.PerCode = "5";
        r.PerCodeExit();
        QList<RLine> lines = r.lines();
        ASSERT_EQ(lines.size(), 1);
        // Lines from the opening balance carry this fixed number in the field where invoice lines
        // carry their row number.
        EXPECT_EQ(lines[0].RadifKharidId, 9999999);
        lines[0].Meg1 = 6;
        r.updateLine(lines[0]);
        ASSERT_TRUE(r.Check_Save());
        ASSERT_TRUE(r.Save());
        // section('|', 3) keeps everything from the fourth part on, here the status and the code.
        // The status is 5 and no document code is stored.
        EXPECT_EQ(header(r.FCode).section('|', 3), "5|-");
        // The price comes from the opening balance, not from the goods record: 6 * 90 = 540, where
        // the goods record says 1500.
        EXPECT_EQ(stockRows(r.FCode), QStringList{QStringLiteral("3|2|6|90|540|1| رسيد انبار (%1)").arg(r.FCode)});
        // All of it received: the person has nothing left.
        TAnbarReceiptGet_FRM again;
        again.New(arfmNewFromFactorAvaldoreh);
        MessageAnswers answers({1});
        again.PerCode = "5";
        again.PerCodeExit();
        EXPECT_TRUE(again.PerCode.isEmpty());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("شخص  دارای مانده نیست. ")}));
    }
    {
        // A pro-forma of 5 of goods 2, 2 of it received before.
        sql("INSERT INTO l_pishf (codlp, codnlp) VALUES (70, 5)");
        sql("INSERT INTO pishf (codlp_, radif, codekala, meg, gey, codeanbar, sharh) VALUES (70, 1, 2, 5, 100, 1, 'پيش فاکتور')");
        // Receipt 999 has no header, and its 2 are still counted. What was received is summed from
        // the detail lines that name pro-forma 70, row 1.
        sql("INSERT INTO anbarreceiptdetail (kalacode, meg1, anbarcode, anbarreceiptcode, pishkhid, pishkhradif) VALUES (2, 2, 1, 999, 70, 1)");
        TAnbarReceiptGet_FRM r;
        // One call opens the new receipt and loads it. The quantity arrives as the remainder, 5 -
        // 2 = 3, so the test saves without touching the lines.
        r.Open_pishfactor(70);
        EXPECT_EQ(r.PerCode, "5");
        // The pro-forma header was inserted without a text, so the comment can only come from its
        // row.
        EXPECT_EQ(r.Comment, "پيش فاکتور");
        ASSERT_EQ(r.lines().size(), 1);
        EXPECT_EQ(r.lines()[0].Meg1, 3);
        ASSERT_TRUE(r.Check_Save());
        ASSERT_TRUE(r.Save());
        // The header gets neither status nor code. The link to the pro-forma lives on the line
        // alone, as the next check shows.
        EXPECT_EQ(header(r.FCode).section('|', 3), "-|-");
        EXPECT_EQ(value("SELECT format('%s|%s|%s', meg1, pishkhid, pishkhradif) FROM anbarreceiptdetail WHERE anbarreceiptcode = ?",
                        {r.FCode}).toString(), "3|70|1");
    }
}

// Every case starts from a fresh, valid receipt and spoils one thing, so the single message can
// only belong to that change. F2 must then leave the form open, name the field to go to and write
// no header.
TEST_F(Receipts, ChecksRefuseWithTheirMessagesAndWriteNothing)
{
    // An empty focus means that no field is named, as when the receipt has no lines at all.
    struct Case {
        const char *what;
        std::function<void(TAnbarReceiptGet_FRM &)> change;
        const char *message;
        const char *focus;
    };
    // The bad lines are appended after a good one, so the check has to go past the first line to
    // find them. Fields an initializer does not name keep their defaults, which is how "no goods"
    // or "no warehouse" comes about.
    const QList<Case> cases = {
        {"no number", [](auto &r) { r.IDNumber.clear(); }, "لطفا شماره را وارد کنيد", "IDNumber"},
        {"number 0", [](auto &r) { r.IDNumber = "0"; }, "لطفا شماره را وارد کنيد", "IDNumber"},
        {"no person", [](auto &r) { r.PerCode.clear(); }, "لطفا شخص را وارد کنيد", "PerCode"},
        {"no lines", [](auto &r) { for (const RLine &l : r.lines()) r.deleteLine(l.id); }, "کاربر گرامي کالايي انتخاب نشده است", ""},
        {"no goods", [](auto &r) { r.appendLine(RLine{.Meg1 = 1, .AnbarCode = 1}); }, "لطفا کد کالا را وارد نماييد", "KalaCode"},
        {"no quantity", [](auto &r) { r.appendLine(RLine{.KalaCode = 2, .AnbarCode = 1}); }, "لطفا مقدار را وارد نماييد", "Meg1"},
        {"no warehouse", [](auto &r) { r.appendLine(RLine{.KalaCode = 2, .Meg1 = 1}); }, "لطفا  کد انبار را وارد نماييد", "AnbarCode"},
        {"unknown goods", [](auto &r) { r.appendLine(RLine{.KalaCode = 77, .Meg1 = 1, .AnbarCode = 1}); }, "کالايي با اين کد وجود ندارد", "KalaCode"},
        {"unknown warehouse", [](auto &r) { r.appendLine(RLine{.KalaCode = 2, .Meg1 = 1, .AnbarCode = 9}); }, "انباري با اين كد وجود ندارد",
         "AnbarCode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAnbarReceiptGet_FRM r;
        fill(r, {RLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "5"}});
        c.change(r);
        MessageAnswers answers({1});
        r.F2();
        EXPECT_FALSE(r.closed);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        EXPECT_EQ(r.focused, QString::fromUtf8(c.focus));
        // The table was empty at the start and no case may write, so a header left by one case
        // would fail the later ones too.
        EXPECT_EQ(count("SELECT count(*) FROM anbarreceipt"), 0);
    }
    // A barcode that is not found leaves no line behind.
    TAnbarReceiptGet_FRM r;
    // A receipt with person and date but no line, so any line found later came from the barcode.
    fill(r, {});
    MessageAnswers answers({1});
    r.Barcode = "123";
    r.sabtbarcode();
    EXPECT_TRUE(r.lines().isEmpty());
    // The same barcode is tried again on the same receipt, now that it is known, so the earlier
    // refusal must not get in the way.
    sql("INSERT INTO barcodketab (barcod, codkala) VALUES ('123', 2)");
    r.Barcode = "123";
    r.sabtbarcode();
    ASSERT_EQ(r.lines().size(), 1);
    EXPECT_EQ(r.lines()[0].KalaCode, 2);
    // A read-only year: F2 does nothing.
    session().FiscalYearReadOnly = true;
    r.F2();
    // Set back before the checks, because the session is shared and this fixture's TearDown
    // restores only SoftwareType.
    session().FiscalYearReadOnly = false;
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceipt"), 0);
}

// With SoftwareType 1 the stock quantity is Meg1 plus Meg2 times the goods' joz of 12. The first
// line gives 0 + 2 * 12 = 24, the second 3 + 1 * 12 = 15.
TEST_F(Receipts, TwoUnitsAndALongDescription)
{
    session().SoftwareType = 1;
    TAnbarReceiptGet_FRM r;
    // Longer than the stored description may be, so something has to be cut.
    const QString longComment(200, QChar(0x0628));
    fill(r, {RLine{.KalaCode = 1, .Meg1 = 0, .Meg2 = 2, .Comment = longComment, .AnbarCode = 1, .Cost1 = "10"},
             RLine{.KalaCode = 2, .Meg1 = 3, .Meg2 = 1, .AnbarCode = 1, .Cost1 = "10"}});
    ASSERT_TRUE(r.Check_Save());
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(value("SELECT string_agg(megv::text, ',' ORDER BY radifkardex) FROM kardex_an WHERE va = 'H' AND numfk = ?", {r.FCode})
                  .toString(),
              "24,15");
    const QString sharh = value("SELECT sharh FROM kardex_an WHERE va = 'H' AND numfk = ? AND radifkardex = 1", {r.FCode}).toString();
    // The text stops at 150 characters and the receipt part at its end survives, so the cut falls
    // on the comment. With a one-digit id that part takes 15 characters, leaving 135 of the 200
    // letters.
    EXPECT_EQ(sharh.size(), 150);
    EXPECT_TRUE(sharh.endsWith(QStringLiteral(" رسيد انبار (%1)").arg(r.FCode)));
}

// A trigger on the detail table makes the save fail partway. It does not touch the header table,
// so an empty anbarreceipt afterwards shows that the save was undone as a whole.
TEST_F(Receipts, AFailureAfterTheHeaderLeavesNoRow)
{
    sql("CREATE FUNCTION refuse_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'line refused'; END $$");
    sql("CREATE TRIGGER refuse_line BEFORE INSERT ON anbarreceiptdetail FOR EACH ROW EXECUTE FUNCTION refuse_line()");
    TAnbarReceiptGet_FRM r;
    fill(r, {RLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "5"}});
    // Kept for comparison: a failed save must leave FCode as it was, or the next F2 would work on
    // a receipt that does not exist.
    const int provisional = r.FCode;
    MessageAnswers answers({1});
    r.F2();
    EXPECT_FALSE(r.closed);
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_TRUE(answers.texts().value(0).contains(QStringLiteral("چيزي ذخيره نشد")));
    EXPECT_EQ(r.FCode, provisional);
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceipt"), 0);
    // Row 900 is the foreign one from SetUp and has to be left out of the count.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va = 'H' AND numfk <> 900"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 298"), 0);
}

// A second connection takes the proposed number between the check and the save. Reply 1 lets Save
// go on with the next number, and reply 2 makes it return false.
TEST_F(Receipts, TwoWorkstationsOnOneProposedNumber)
{
    const QString schema = value("SELECT current_schema()").toString();
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    ASSERT_TRUE(other.isOpen());
    QSqlQuery o(other);
    // A new connection does not share the first one's search_path. Without this line the insert
    // would not be sure to reach the table the receipt uses.
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)));
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "takes the next number" : "keeps its number and saves nothing");
        TAnbarReceiptGet_FRM r;
        fill(r, {RLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "5"}});
        // Read from the receipt, since the second round starts with rows already stored. In the
        // first round it is 1: the other workstation stores 1 and this receipt ends up as 2.
        const int proposed = r.IDNumber.toInt();
        // The number is still free here, so the check has nothing to object to and the clash is
        // left for Save to find.
        ASSERT_TRUE(r.Check_Save());
        // The other workstation saves the same number between this one's check and its save.
        ASSERT_TRUE(o.exec(QStringLiteral("INSERT INTO anbarreceipt (idnumber, percode, date) VALUES (%1, 5, '1402/02/10')").arg(proposed)))
            << o.lastError().text().toStdString();
        MessageAnswers answers({answer});
        EXPECT_EQ(r.Save(), answer == 1);
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_TRUE(answers.texts().value(0).contains(QStringLiteral("شماره نمي تواند تکراري باشد")));
        // The one row is the other workstation's. Whichever reply is given, this receipt must not
        // store the number a second time.
        EXPECT_EQ(count("SELECT count(*) FROM anbarreceipt WHERE idnumber = ?", {proposed}), 1);
        if (answer == 1) {
            EXPECT_EQ(value("SELECT idnumber FROM anbarreceipt WHERE id = ?", {r.FCode}).toInt(), proposed + 1);
        }
    }
}

// Drives the editor through its widgets and reads the result from the receipt object and the
// database, so it covers the way from the cells to the stored row.
TEST_F(Receipts, TheEditorTakesItsLinesByKeysAndSavesWithF2)
{
    TAnbarReceiptGet_FRM c;
    c.New(arfmNew);
    // An empty line gives the grid one row to type into.
    c.appendLine({});
    TAnbarReceiptGet_FRMForm view(c);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.windowTitle(), "ثبت رسيد انبار");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // No purchase-invoice picker is installed: its button is not offered.
    EXPECT_FALSE(view.named("FactorPick")->isEnabled());
    view.named("PerCode")->setFocus();
    QTest::keyClicks(view.named("PerCode"), "5");
    // Tab takes the focus away from the field, and that looks up the name.
    QTest::keyClick(view.named("PerCode"), Qt::Key_Tab);
    EXPECT_EQ(c.PerName.trimmed(), "رضايي");
    QTableWidget *grid = view.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 1 is the warehouse, 2 the goods and 4 the quantity. The three values differ, so a
    // mix-up of columns would show in the stock row at the end.
    grid->item(0, 1)->setText("1");
    grid->item(0, 2)->setText("2");
    grid->item(0, 4)->setText("3");
    // No price was typed. It comes from the goods record once the goods code is entered, and
    // column 6 follows as 3 * 1500 = 4500.
    EXPECT_EQ(c.lines().value(0).Cost1, "1500");
    EXPECT_EQ(grid->item(0, 6)->text(), "4500");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/warehouse_receipt.png"));
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_TRUE(c.accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(stockRows(c.FCode), QStringList{QStringLiteral("2|1|3|1500|4500|1| رسيد انبار (%1)").arg(c.FCode)});
}
