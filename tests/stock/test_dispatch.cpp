// Dispatch notes: what each kind writes (header, lines, 'A' stock rows at the average cost, the
// expense row, the pro-forma's dispatched quantities, audit), the edit that replaces only its own
// rows, the checks with their messages, the stock checks over the flags and the setting, with a
// second workstation taking stock between the check and the save, and a failure that leaves nothing.
#include "core/db/Globals.h"
#include "stock/dispatch/TAnbarReceiptForushGet_FRMForm.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"
#include "core/ui/Pickers.h"
#include "stock/receipts/AnbarReceiptGet_FRM.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

using DLine = TAnbarReceiptForushGet_FRM::Line;
using Note = TAnbarReceiptForushGet_FRM;

// Runs dispatch notes against the test database and reads back the rows they leave. SetUp lays
// down the same small stock for each test; fill then builds a note, Check_Save and Save (or F2,
// which does both) write it, and stockRows, header and details turn the stored rows into text to
// compare. Flags 763 and 764, setting 699 and the session's software type change what a save does,
// so SetUp fixes them and TearDown resets them. A MessageAnswers must exist before the call that
// asks, since it both answers and records the questions.
class Dispatch : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is tested here
        // before the statements below rely on what the base prepared.
        if (HasFatalFailure())
            return;
        savedSoftwareType = session().SoftwareType;
        session().SoftwareType = 0;
        // Emptying the tables lets the tests expect exact counts and a first note number of 1.
        for (const char *t : {"kardex_an", "anbarreceiptsell", "anbarreceiptdetailsell", "kala", "anbar", "fact", "facto", "hazen",
                              "havaleazforosh_avaldoreh", "pishf", "l_pishf", "barcodketab"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // The ledger loses just its 'h' rows, the kind an expense note posts and the tests count.
        sql("DELETE FROM kol WHERE noa = 'h'");
        // With both flags and the setting off a note saves without a stock check; tests that need
        // the check switch it on themselves.
        setFlags({763, 764}, false);
        setSetting(699, "0");
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
        sql("INSERT INTO hazen (code, sharh) VALUES (7, 'هزينه حمل')");
        // The pack size of 12 matters in the two-unit test, where 3 packs must come out as 36
        // pieces.
        for (int code : {1, 2, 3})
            ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = 1,
                                  .more = {{"joz", 12}, {"active", 1}}}));
        // Stock bought before: 10 of goods 1 at 1,000.4 and 8 of goods 2 at 250 in warehouse 1; another
        // note's 'A' row and an 'a' row of another document, which no save here may touch.
        sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, geyv, mabv, megs, date1) VALUES "
            "('v', 1, 1, 1, 10, 1000.4, 10004, 0, '1402/01/01'), ('v', 1, 2, 1, 8, 250, 2000, 0, '1402/01/01'), "
            "('A', 900, 1, 1, 0, 0, 0, 2, '1402/01/02'), ('a', 1, 1, 1, 0, 0, 0, 1, '1402/01/02')");
    }
    void TearDown() override
    {
        // The shared state is put back while the base fixture is still up, in the reverse order of
        // SetUp.
        session().SoftwareType = savedSoftwareType;
        setFlags({763, 764}, false);
        setSetting(699, "0");
        AccountsTest::TearDown();
    }
    // The note's stock rows as "goods|warehouse|out|geys|mabs|row|sharh".
    QStringList stockRows(int id)
    {
        // trim_scale drops trailing zeros, so 1000.00 reads as 1000. With no rows string_agg gives
        // NULL, which becomes an empty string and, through SkipEmptyParts, an empty list rather
        // than a list of one blank.
        return value("SELECT string_agg(format('%s|%s|%s|%s|%s|%s|%s', codekala, codanbar, megs, trim_scale(geys), trim_scale(mabs), "
                     "radifkardex, sharh), E'\\n' ORDER BY radifkardex) FROM kardex_an WHERE va = 'A' AND numfk = ?",
                     {id})
            .toString()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString header(int id)
    {
        // A null status or document code reads as '-', so a note tied to no other document ends in
        // "-|-".
        return value("SELECT format('%s|%s|%s|%s|%s', idnumber, percode, date, COALESCE(sanadstatus::text, '-'), "
                     "COALESCE(sanadcode::text, '-')) FROM anbarreceiptsell WHERE id = ?", {id})
            .toString();
    }
    QString details(int id)
    {
        // Lines follow each other in id order; "1|4|1201|4802|0" is goods 1, quantity 4, price
        // 1201, amount 4802 and no invoice row.
        return value("SELECT string_agg(format('%s|%s|%s|%s|%s', kalacode, meg1, trim_scale(cost1), trim_scale(cost2), idradiffactor), ',' "
                     "ORDER BY id) FROM anbarreceiptdetailsell WHERE anbarreceiptcode = ?", {id})
            .toString();
    }
    int count(const QString &sql, const QVariantList &v = {}) { return value(sql, v).toInt(); }
    // A new independent note to person 5 (or expense 7) dated 1402/02/10 with the lines given.
    void fill(Note &n, const QList<DLine> &lines, int kind = 0)
    {
        // The order counts: the kind has to be set before PerCodeExit, which looks the code up
        // among persons or expenses accordingly. An ASSERT that fails in here ends only this
        // helper, and the calling test goes on with the failure recorded.
        n.New(arfmNew);
        n.ReceiverKind = kind;
        n.PerCode = kind == 0 ? "5" : "7";
        n.PerCodeExit();
        n.Date = "1402/02/10";
        for (const DLine &l : lines)
            ASSERT_GT(n.appendLine(l), 0);
    }
    // TearDown runs even when SetUp returned early, so the field needs a value of its own for that
    // case.
    int savedSoftwareType = 0;
};

}

TEST_F(Dispatch, AnIndependentNoteWritesItsRowsAtTheAverageCostAndAnEditReplacesOnlyThem)
{
    Note n;
    fill(n, {DLine{.KalaCode = 1, .Meg1 = 4, .Comment = "جعبه", .AnbarCode = 1, .Cost1 = "1200.5"},
             DLine{.KalaCode = 2, .Meg1 = 2, .AnbarCode = 1}});
    EXPECT_EQ(n.PerName.trimmed(), "رضايي");
    EXPECT_EQ(n.IDNumber, "1");
    ASSERT_TRUE(n.Check_Save());
    ASSERT_TRUE(n.Save());
    // The number is read after Save because the one a new note holds before it is provisional.
    const int id = n.FCode;
    EXPECT_EQ(header(id), "1|5|1402/02/10|-|-");
    // A typed price is kept to a whole rial; a line without one takes the average cost, with no amount.
    EXPECT_EQ(details(id), "1|4|1201|4802|0,2|2|250|0|0");
    // Stock leaves at the average cost, not the typed price: 1000.4 is rounded to 1000, so 4
    // pieces make 4000 although the line itself says 4802. The description is the line's comment,
    // a space and the note's id, hence the leading space when the comment is blank.
    EXPECT_EQ(stockRows(id), (QStringList{QStringLiteral("1|1|4|1000|4000|1|جعبه حواله انبار (%1)").arg(id),
                                          QStringLiteral("2|1|2|250|500|2| حواله انبار (%1)").arg(id)}));
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 301 AND numsanad = ?", {id}), 1);
    // A note to a person posts no expense row.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE noa = 'h'"), 0);
    // The notes' average costs in one walk are the recount's mode 5 of each item.
    for (const int goods : {1, 2, 3})
        EXPECT_EQ(value("SELECT COALESCE(gey, -1)::text FROM stock_average_costs(ARRAY[1, 2, 3], '1402/02/10') WHERE code = ?", {goods}),
                  value("SELECT COALESCE(gey, -1)::text FROM updatekardex(?, '1402/02/10', '5')", {goods}))
            << goods;
    // Of the 10 bought, 2 went with note 900, 1 with the 'a' document and 4 with this note, which
    // leaves 3 in the goods' own stock field.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 10 - 2 - 1 - 4);

    // A second controller opens the note, so the edit starts from what was stored and not from
    // what the first one still holds. It changes one line, deletes one and adds one.
    Note e;
    e.Open(id);
    EXPECT_EQ(e.PerName.trimmed(), "رضايي");
    QList<DLine> lines = e.lines();
    ASSERT_EQ(lines.size(), 2);
    lines[0].Meg1 = 6;
    ASSERT_TRUE(e.updateLine(lines[0]));
    ASSERT_TRUE(e.deleteLine(lines[1].id));
    ASSERT_GT(e.appendLine(DLine{.KalaCode = 3, .Meg1 = 1, .AnbarCode = 2, .Cost1 = "10"}), 0);
    ASSERT_TRUE(e.Check_Save());
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(e.FCode, id);
    // The added line takes row 2, freed by the deleted one. Goods 3 was never bought, so its cost
    // and amount are 0 despite the typed price of 10; goods 1 keeps its average, 6 x 1000 = 6000.
    EXPECT_EQ(stockRows(id), (QStringList{QStringLiteral("1|1|6|1000|6000|1|جعبه حواله انبار (%1)").arg(id),
                                          QStringLiteral("3|2|1|0|0|2| حواله انبار (%1)").arg(id)}));
    // Two lines and not four: the edit replaces the stored lines instead of adding to them.
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptdetailsell WHERE anbarreceiptcode = ?", {id}), 2);
    // A first save is logged as event 301, an edit as 302.
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 302 AND numsanad = ?", {id}), 1);
    // The rows of note 900 and of the 'a' document share goods and warehouse with this note, so a
    // delete with too wide a condition would show here.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE (va = 'A' AND numfk = 900) OR (va = 'a' AND numfk = 1)"), 2);
}

TEST_F(Dispatch, AnExpenseNotePostsItsRowAndLosesItWhenTurnedToAPerson)
{
    Note n;
    fill(n, {DLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "1000"}, DLine{.KalaCode = 2, .Meg1 = 2, .AnbarCode = 1, .Cost1 = "1250"}},
         1);
    EXPECT_EQ(n.PerName.trimmed(), "هزينه حمل");
    n.Comment = "ارسال";
    ASSERT_TRUE(n.Check_Save());
    ASSERT_TRUE(n.Save());
    const int id = n.FCode;
    // An expense receiver is stored in percode as its negated code, which keeps expense 7 apart
    // from a person 7.
    EXPECT_EQ(header(id), "1|-7|1402/02/10|-|-");
    // The stock rows, unlike the header, carry the expense code without the minus.
    EXPECT_EQ(value("SELECT string_agg(codename::text, ',') FROM kardex_an WHERE va = 'A' AND numfk = ?", {id}).toString(), "7,7");
    // The ledger row takes the typed prices: 1 x 1000 + 2 x 1250 = 3500. At average cost it would
    // have been 1000 + 500 = 1500.
    EXPECT_EQ(value("SELECT string_agg(format('%s|%s|%s|%s|%s|%s|%s', va, codkol, trim_scale(bed), trim_scale(bes), sharh, date1, cod_n), ',') "
                    "FROM kol WHERE noa = 'h' AND n_sanad = ?", {id}).toString(),
              QStringLiteral("ح|7|3500|0|حواله انبار (%1)ارسال|1402/02/10|0").arg(id));

    Note e;
    e.Open(id);
    // Open turns the stored -7 back into kind 1 and code 7.
    EXPECT_EQ(e.ReceiverKind, 1);
    EXPECT_EQ(e.PerCode, "7");
    // The kind changes first, so that PerCodeExit looks for 5 among the persons.
    e.ReceiverKind = 0;
    e.PerCode = "5";
    e.PerCodeExit();
    ASSERT_TRUE(e.Check_Save());
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(header(id), "1|5|1402/02/10|-|-");
    // Saving the note for a person has to take away the expense row of the earlier save, or the
    // ledger would keep a cost that no note stands for.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE noa = 'h' AND n_sanad = ?", {id}), 0);
}

TEST_F(Dispatch, KindsWriteTheirStatusLinksAndRemainders)
{
    // Sales invoice 60 of person 5 dispatched by notes: 5 of goods 1 (3 dispatched already), 4 of goods 2.
    sql("INSERT INTO fact (numfact, codename, date1) VALUES (60, 5, '1402/02/01')");
    sql("INSERT INTO facto (numfact, radif, codekala, meg, codanbar, sharh) VALUES (60, 1, 1, 5, 1, 'خط اول'), (60, 2, 2, 4, 1, '')");
    // Note 40 is tied to the invoice by status 3 and document code 60, and its line to invoice row
    // 1 by idradiffactor; the remainder is worked out from these links.
    sql("INSERT INTO anbarreceiptsell (id, idnumber, percode, date, sanadstatus, sanadcode) VALUES (40, 40, 5, '1402/02/03', 3, 60)");
    sql("INSERT INTO anbarreceiptdetailsell (kalacode, meg1, anbarcode, anbarreceiptcode, idradiffactor) VALUES (1, 3, 1, 40, 1)");
    // Inserting an explicit id does not advance the sequence. Set to 40, it hands out 41 next and
    // cannot collide with the note above.
    sql("SELECT setval(pg_get_serial_sequence('anbarreceiptsell', 'id'), 40)");
    {
        Note n;
        n.New(arfmNewFromFactor);
        n.NumFactor = "60";
        // Leaving the number field loads the invoice: its person, its date and its rows as lines.
        n.NumFactorExit();
        EXPECT_EQ(n.PerCode, "5");
        EXPECT_EQ(n.Date, "1402/02/01");
        EXPECT_TRUE(n.linesLocked);
        QList<DLine> lines = n.lines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].Meg1InFactor, 5);
        // 5 on the invoice less the 3 sent with note 40.
        EXPECT_EQ(lines[0].Meg1MandeFactor, 2);
        lines[0].Meg1 = 3;   // more than the 2 that remain
        lines[1].Meg1 = 4;
        n.updateLine(lines[0]);
        n.updateLine(lines[1]);
        struct Case {
            const char *date;
            double meg1;
            const char *message;
        };
        // Each case breaks one rule alone. The first date is before the invoice; the second is
        // after it but before note 40; the third is late enough, and its quantity of 3 exceeds the
        // 2 that remain.
        for (const Case &c : {Case{"1402/01/30", 2, "تاریخ حواله از تاریخ فاکتور 1402/02/01 نمی تواند کمتر باشد. "},
                              Case{"1402/02/02", 2, "تاریخ حواله از تاریخ حواله ثبت شده 1402/02/03 نمی تواند کمتر باشد. "},
                              Case{"1402/02/05", 3, "مقدار حواله از مقدار مانده فاکتور بیشتر است."}}) {
            SCOPED_TRACE(c.message);
            n.Date = c.date;
            lines[0].Meg1 = c.meg1;
            n.updateLine(lines[0]);
            MessageAnswers answers({1});
            EXPECT_FALSE(n.Check_Save());
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        }
        lines[0].Meg1 = 2;
        n.updateLine(lines[0]);
        ASSERT_TRUE(n.Check_Save());
        ASSERT_TRUE(n.Save());
        // The number follows the 40 already there, and the header carries the same status 3 and
        // invoice 60 as the earlier note.
        EXPECT_EQ(header(n.FCode), QStringLiteral("41|5|1402/02/05|3|60"));
        // Each line keeps the number of its invoice row, without which later notes could not count
        // it against that row.
        EXPECT_EQ(value("SELECT string_agg(idradiffactor::text, ',' ORDER BY id) FROM anbarreceiptdetailsell WHERE anbarreceiptcode = ?",
                        {n.FCode}).toString(), "1,2");
        EXPECT_EQ(stockRows(n.FCode).size(), 2);
        // Opened again, its own quantities count as remaining.
        Note e;
        // The stored rows alone leave 5 - 3 - 2 = 0. The note's own 2 are added back, or saving it
        // unchanged would be refused.
        e.Open(n.FCode);
        EXPECT_EQ(e.Numfact_factor, 60);
        EXPECT_EQ(e.lines().value(0).Meg1MandeFactor, 2);
    }
    {
        // Nothing left of the invoice; an invoice that moved stock itself, and an unknown one, are refused.
        sql("INSERT INTO fact (numfact, codename, date1) VALUES (61, 5, '1402/02/01')");
        // The 's' row is stock moved by invoice 61 itself, so a note for it would take the goods
        // out twice.
        sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1) VALUES ('s', 61, 1, 1, 0, 1, '1402/02/01')");
        struct Case {
            const char *number;
            const char *message;
        };
        // Invoice 60 is used up by now: 5 - 3 - 2 = 0 of goods 1 and 4 - 4 = 0 of goods 2.
        for (const Case &c : {Case{"60", "فاکتور دارای مانده نیست. "}, Case{"61", "فاکتور از روش فروش خارج شده است. "},
                              Case{"62", "فاکتوری با اين کد وجود ندارد"}}) {
            SCOPED_TRACE(c.number);
            Note n;
            n.New(arfmNewFromFactor);
            MessageAnswers answers({1});
            n.NumFactor = c.number;
            n.NumFactorExit();
            // A refused number is cleared and leaves no receiver or invoice behind, so the note
            // cannot go on half filled.
            EXPECT_TRUE(n.NumFactor.isEmpty());
            EXPECT_TRUE(n.PerCode.isEmpty());
            EXPECT_EQ(n.Numfact_factor, 0);
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        }
    }
    {
        // Opening-period goods of person 5 sold but not dispatched: 6 of goods 2 in warehouse 1.
        sql("INSERT INTO havaleazforosh_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (5, 2, 1, 6)");
        Note n;
        n.New(arfmNewFromFactorAvaldoreh);
        n.PerCode = "5";
        n.PerCodeExit();
        QList<DLine> lines = n.lines();
        ASSERT_EQ(lines.size(), 1);
        // Opening-period goods have no invoice row; their lines carry this fixed number in its
        // place.
        EXPECT_EQ(lines[0].IdRadifFactor, 9999999);
        lines[0].Meg1 = 7;
        n.updateLine(lines[0]);
        {
            MessageAnswers answers({1});
            EXPECT_FALSE(n.Check_Save());
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("مقدار حواله از مقدار مانده اول دوره بیشتر است.")}));
        }
        lines[0].Meg1 = 6;
        n.updateLine(lines[0]);
        ASSERT_TRUE(n.Check_Save());
        ASSERT_TRUE(n.Save());
        // Section 3 onward is the status and the document code: status 4, with no document behind
        // it.
        EXPECT_EQ(header(n.FCode).section('|', 3), "4|-");
        // No price was typed, so the line shows the average cost of 250 with an amount of 0.
        EXPECT_EQ(details(n.FCode), "2|6|250|0|9999999");
        // All 6 pieces are dispatched, so a second note for the same person is refused as soon as
        // the code is left, and the code is cleared.
        Note again;
        again.New(arfmNewFromFactorAvaldoreh);
        MessageAnswers answers({1});
        again.PerCode = "5";
        again.PerCodeExit();
        EXPECT_TRUE(again.PerCode.isEmpty());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("شخص  دارای مانده نیست. ")}));
    }
    {
        // A pro-forma of 5 of goods 1, 1 dispatched before: the note proposes 4 and adds what it dispatches.
        sql("INSERT INTO l_pishf (codlp, codnlp, sharhlp) VALUES (70, 5, 'پيش فاکتور')");
        sql("INSERT INTO pishf (codlp_, radif, codekala, meg, havale_meg, gey, codeanbar, sharh) VALUES (70, 1, 1, 5, 1, 100, 1, 'خط')");
        Note n;
        n.Open_pishfactor(70);
        EXPECT_EQ(n.PerCode, "5");
        EXPECT_EQ(n.Comment, "پيش فاکتور");
        ASSERT_EQ(n.lines().size(), 1);
        EXPECT_EQ(n.lines()[0].Meg1, 4);
        ASSERT_TRUE(n.Check_Save());
        ASSERT_TRUE(n.Save());
        // The header holds no link to the pro-forma; what records the dispatch is the quantity on
        // its row.
        EXPECT_EQ(header(n.FCode).section('|', 3), "-|-");
        // The 1 dispatched before plus the 4 of this note.
        EXPECT_EQ(value("SELECT havale_meg FROM pishf WHERE codlp_ = 70").toDouble(), 5);
        // All of it dispatched: a new note from it has no lines and is refused.
        Note empty;
        empty.Open_pishfactor(70);
        MessageAnswers answers({1});
        EXPECT_FALSE(empty.Check_Save());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کاربر گرامي کالايي انتخاب نشده است")}));
    }
}

TEST_F(Dispatch, ChecksRefuseWithTheirMessagesAndWriteNothing)
{
    // Each change is made to a note that would otherwise save, so the message and the focused
    // field belong to that one fault. An empty focus means the check moves to no field.
    struct Case {
        const char *what;
        std::function<void(Note &)> change;
        const char *message;
        const char *focus;
    };
    const QList<Case> cases = {
        {"no number", [](auto &n) { n.IDNumber.clear(); }, "لطفا شماره را وارد کنيد", "IDNumber"},
        {"number 0", [](auto &n) { n.IDNumber = "0"; }, "لطفا شماره را وارد کنيد", "IDNumber"},
        {"no receiver", [](auto &n) { n.PerCode.clear(); }, "لطفا شخص را وارد کنيد", "PerCode"},
        {"no lines", [](auto &n) { for (const DLine &l : n.lines()) n.deleteLine(l.id); }, "کاربر گرامي کالايي انتخاب نشده است", ""},
        {"no goods", [](auto &n) { n.appendLine(DLine{.Meg1 = 1, .AnbarCode = 1}); }, "لطفا کد کالا را وارد نماييد", "KalaCode"},
        {"no warehouse", [](auto &n) { n.appendLine(DLine{.KalaCode = 2, .Meg1 = 1}); }, "لطفا  کد انبار را وارد نماييد", "AnbarCode"},
        {"no quantity", [](auto &n) { n.appendLine(DLine{.KalaCode = 2, .AnbarCode = 1}); }, "لطفا مقدار   را وارد نماييد", "Meg1"},
        {"unknown goods", [](auto &n) { n.appendLine(DLine{.KalaCode = 77, .Meg1 = 1, .AnbarCode = 1}); }, "کالايي با اين کد وجود ندارد",
         "KalaCode"},
        {"unknown warehouse", [](auto &n) { n.appendLine(DLine{.KalaCode = 2, .Meg1 = 1, .AnbarCode = 9}); }, "انباري با اين کد وجود ندارد",
         "AnbarCode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Note n;
        fill(n, {DLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "5"}});
        c.change(n);
        // Created after the change, so that only what F2 asks is recorded.
        MessageAnswers answers({1});
        n.F2();
        EXPECT_FALSE(n.closed);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)}));
        EXPECT_EQ(n.focused, QString::fromUtf8(c.focus));
        // The refusal comes before the first write, so not even a header is left.
        EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptsell"), 0);
    }
    {
        // Receivers: an unknown expense; a goods cell typed before any receiver.
        Note n;
        n.New(arfmNew);
        // Two refusals are expected, one from the unknown expense and one from the goods cell, so
        // two answers are queued.
        MessageAnswers answers({1, 1});
        n.ReceiverKind = 1;
        n.PerCode = "8";
        n.PerCodeExit();
        EXPECT_TRUE(n.PerCode.isEmpty());
        DLine l{.KalaCode = 1};
        EXPECT_FALSE(n.goodsCellExit(l));
        // The refused cell goes back to 0 and the focus to the receiver, which has to be known
        // first.
        EXPECT_EQ(l.KalaCode, 0);
        EXPECT_EQ(n.focused, "PerCode");
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("هزينه اي با اين كد وجود ندارد"),
                                                                        QStringLiteral("لطفا دریافت کننده مشخص شود.")}));
    }
    // A barcode lands in warehouse 1 with quantity 1; one not found leaves nothing.
    Note n;
    // Fills in the receiver but no lines, so the lines seen below come from the barcode alone.
    fill(n, {});
    sql("INSERT INTO barcodketab (barcod, codkala) VALUES ('123', 2)");
    {
        MessageAnswers answers({1});
        n.Barcode = "999";
        n.sabtbarcode();
        EXPECT_TRUE(n.lines().isEmpty());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کالايي با اين بارکد وجود ندارد")}));
    }
    n.Barcode = "123";
    n.sabtbarcode();
    ASSERT_EQ(n.lines().size(), 1);
    EXPECT_EQ(n.lines()[0].AnbarCode, 1);
    EXPECT_EQ(n.lines()[0].Meg1, 1);
    // A read-only year: F2 does nothing.
    session().FiscalYearReadOnly = true;
    // The note now has a receiver and a complete line, so the read-only year is the one thing that
    // stops the save. The flag belongs to the whole session and is reset right after the call.
    n.F2();
    session().FiscalYearReadOnly = false;
    EXPECT_FALSE(n.closed);
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptsell"), 0);
}

TEST_F(Dispatch, StockChecksFollowTheFlagsAndTheSetting)
{
    // Goods 1 has 10 - 2 - 1 = 7 in warehouse 1; goods 3 never moved there.
    const QString shortOf1 = QStringLiteral("کالای کالا 1 در انبار انبار مرکزی مقدار -1 کسری دارد.");
    const QString mayNot = QStringLiteral("شما مجاز به منفی کردن انبار نیستید. ");
    const QString byNote = QStringLiteral(
        "کابر گرامی امکان ثبت حواله انبار به صورت منفی را ندارید. ابتدا باید فاکتور خرید یا رسید انبار را ثبت کنید.");
    // The messages are listed in the order they appear: the shortage first, then the refusal if
    // there is one.
    struct Case {
        const char *what;
        bool check763, negative764, setting699;
        QList<DLine> lines;
        QStringList messages;
        bool saved;
    };
    // Flag 763 turns the check on, and 764 lets a short note be saved once the shortage has been
    // shown. Setting 699 checks even with 763 off and refuses even with 764 on, then with a
    // message of its own.
    const QList<Case> cases = {
        {"no check", false, false, false, {DLine{.KalaCode = 1, .Meg1 = 8, .AnbarCode = 1}}, {}, true},
        {"checked, within stock", true, false, false, {DLine{.KalaCode = 1, .Meg1 = 7, .AnbarCode = 1}}, {}, true},
        {"checked, short", true, false, false, {DLine{.KalaCode = 1, .Meg1 = 8, .AnbarCode = 1}}, {shortOf1, mayNot}, false},
        {"checked, short, may go negative", true, true, false, {DLine{.KalaCode = 1, .Meg1 = 8, .AnbarCode = 1}}, {shortOf1}, true},
        {"setting on, may go negative", false, true, true, {DLine{.KalaCode = 1, .Meg1 = 8, .AnbarCode = 1}}, {shortOf1, byNote}, false},
        {"setting on alone", false, false, true, {DLine{.KalaCode = 1, .Meg1 = 8, .AnbarCode = 1}}, {shortOf1, mayNot}, false},
        {"never moved there", true, false, false, {DLine{.KalaCode = 3, .Meg1 = 1, .AnbarCode = 1}},
         {QStringLiteral("کالای کالا 3 در انبار انبار مرکزی مقدار -1 کسری دارد."), mayNot}, false},
        // Each line alone against the stored rows: two lines of 5 pass over a stock of 7.
        {"two lines, each alone", true, false, false,
         {DLine{.KalaCode = 1, .Meg1 = 5, .AnbarCode = 1}, DLine{.KalaCode = 1, .Meg1 = 5, .AnbarCode = 1}}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from 7 again, so the rows of the case before are removed. Note 900
        // stays because its 2 pieces are part of that sum.
        sql("DELETE FROM kardex_an WHERE va = 'A' AND numfk <> 900");
        sql("DELETE FROM anbarreceiptsell");
        setFlag(763, c.check763);
        setFlag(764, c.negative764);
        setSetting(699, c.setting699 ? "1" : "0");
        Note n;
        fill(n, c.lines);
        // One answer for each expected message. The parentheses matter: braces would make a list
        // of two numbers instead of size copies of 1.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        n.F2();
        EXPECT_EQ(n.closed, c.saved);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptsell"), c.saved ? 1 : 0);
    }
    // An edit is checked without its own old rows: raising 5 to 7 passes though the 5 drew stock down.
    setFlag(763, true);
    setFlag(764, false);
    setSetting(699, "0");
    sql("DELETE FROM kardex_an WHERE va = 'A' AND numfk <> 900");
    sql("DELETE FROM anbarreceiptsell");
    Note n;
    fill(n, {DLine{.KalaCode = 1, .Meg1 = 5, .AnbarCode = 1}});
    ASSERT_TRUE(n.Check_Save());
    ASSERT_TRUE(n.Save());
    Note e;
    // With its own row counted, the stock would be 7 - 5 = 2 and a quantity of 7 would fall short;
    // without it the 7 are just enough.
    e.Open(n.FCode);
    DLine l = e.lines().value(0);
    l.Meg1 = 7;
    e.updateLine(l);
    // Leaving the quantity cell runs a stock check of its own, which has to leave out the old rows
    // just as the save does.
    EXPECT_TRUE(e.quantityCellExit(l));
    EXPECT_TRUE(e.Check_Save());
    EXPECT_TRUE(e.Save());
}

TEST_F(Dispatch, ASecondWorkstationTakingStockBetweenTheCheckAndTheSave)
{
    const QString schema = value("SELECT current_schema()").toString();
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    ASSERT_TRUE(other.isOpen());
    QSqlQuery o(other);
    // The second connection opens with its own default search path and would not find the test's
    // tables, so it is pointed at the fixture's schema.
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)));
    setFlag(763, true);
    setFlag(764, false);
    Note n;
    fill(n, {DLine{.KalaCode = 1, .Meg1 = 6, .AnbarCode = 1}});
    ASSERT_TRUE(n.Check_Save());   // 7 in stock
    // The other workstation dispatches 3 of the 7 meanwhile, under the goods' lock.
    ASSERT_TRUE(o.exec("BEGIN"));
    ASSERT_TRUE(o.exec("SELECT lock_stock_cards(ARRAY[1])"));
    ASSERT_TRUE(o.exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, date1) VALUES ('A', 901, 1, 1, 0, 3, '1402/02/09')"))
        << o.lastError().text().toStdString();
    // Save runs on another connection and cannot see uncommitted rows, so the commit has to come
    // first for the 3 pieces to count.
    ASSERT_TRUE(o.exec("COMMIT"));
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(n.Save());
    // Save checks the stock again instead of relying on the earlier Check_Save: 7 - 3 - 6 = -2.
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کالای کالا 1 در انبار انبار مرکزی مقدار -2 کسری دارد."),
                                                                    QStringLiteral("شما مجاز به منفی کردن انبار نیستید. ")}));
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptsell"), 0);
    // Apart from the starting row and the other workstation's, no 'A' row remains from the refused
    // save.
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va = 'A' AND numfk NOT IN (900, 901)"), 0);

    // One proposed number saved by the other workstation first: the question, then the next number.
    Note m;
    fill(m, {DLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1}});
    const int proposed = m.IDNumber.toInt();
    // The check passes because the number is still free and 4 pieces are left; the clash arises
    // only afterwards and is met inside Save.
    ASSERT_TRUE(m.Check_Save());
    ASSERT_TRUE(o.exec(QStringLiteral("INSERT INTO anbarreceiptsell (idnumber, percode, date) VALUES (%1, 5, '1402/02/10')").arg(proposed)));
    MessageAnswers question({1});
    EXPECT_TRUE(m.Save());
    EXPECT_TRUE(question.texts().value(0).contains(QStringLiteral("شماره نمي تواند تکراري باشد")));
    // Once the question is answered the note is saved under the following number, and the other
    // workstation's note keeps the proposed one.
    EXPECT_EQ(value("SELECT idnumber FROM anbarreceiptsell WHERE id = ?", {m.FCode}).toInt(), proposed + 1);
}

TEST_F(Dispatch, TwoUnitsALongDescriptionAndAFailureAfterTheHeader)
{
    // With software type 1 a line counts in two units, Meg2 in packs and Meg1 in single pieces.
    session().SoftwareType = 1;
    {
        Note n;
        const QString longComment(200, QChar(0x0628));
        fill(n, {DLine{.KalaCode = 1, .Meg1 = 0, .Meg2 = 3, .Comment = longComment, .AnbarCode = 1, .Cost1 = "10"},
                 DLine{.KalaCode = 2, .Meg1 = 2, .Meg2 = 1, .AnbarCode = 1, .Cost1 = "10"}});
        ASSERT_TRUE(n.Check_Save());
        ASSERT_TRUE(n.Save());
        // Packs are turned into pieces by the pack size: 0 + 3 x 12 = 36 and 2 + 1 x 12 = 14.
        EXPECT_EQ(value("SELECT string_agg(megs::text, ',' ORDER BY radifkardex) FROM kardex_an WHERE va = 'A' AND numfk = ?", {n.FCode})
                      .toString(),
                  "36,14");
        // The amounts follow the total in pieces, 36 x 10 and 14 x 10.
        EXPECT_EQ(value("SELECT string_agg(trim_scale(cost2)::text, ',' ORDER BY id) FROM anbarreceiptdetailsell WHERE anbarreceiptcode = ?",
                        {n.FCode}).toString(),
                  "360,140");
        const QString sharh = value("SELECT sharh FROM kardex_an WHERE va = 'A' AND numfk = ? AND radifkardex = 1", {n.FCode}).toString();
        // The 200-letter comment is cut so that the whole description fits in 150 characters. The
        // note's reference at the end is kept in full.
        EXPECT_EQ(sharh.size(), 150);
        EXPECT_TRUE(sharh.endsWith(QStringLiteral(" حواله انبار (%1)").arg(n.FCode)));
    }
    session().SoftwareType = 0;
    // Clears what the first half wrote, so that the zero counts after the failure speak for the
    // failed save alone.
    sql("DELETE FROM anbarreceiptsell");
    sql("DELETE FROM kardex_an WHERE va = 'A' AND numfk <> 900");
    sql("DELETE FROM event WHERE eventcode = 301");
    sql("CREATE FUNCTION refuse_note_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'line refused'; END $$");
    // The trigger fails the save at its first line, when the header has already been inserted; an
    // empty header table afterwards shows that the whole save was rolled back.
    sql("CREATE TRIGGER refuse_note_line BEFORE INSERT ON anbarreceiptdetailsell FOR EACH ROW EXECUTE FUNCTION refuse_note_line()");
    Note n;
    // Sent to an expense, so that a ledger row would be due as well and its absence can be
    // checked.
    fill(n, {DLine{.KalaCode = 1, .Meg1 = 1, .AnbarCode = 1, .Cost1 = "5"}}, 1);
    const int provisional = n.FCode;
    MessageAnswers answers({1});
    n.F2();
    EXPECT_FALSE(n.closed);
    EXPECT_TRUE(answers.texts().value(0).contains(QStringLiteral("چيزي ذخيره نشد")));
    // The note keeps its provisional number after the failure and does not hold the id of a header
    // that was rolled back.
    EXPECT_EQ(n.FCode, provisional);
    EXPECT_EQ(count("SELECT count(*) FROM anbarreceiptsell"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE va = 'A' AND numfk <> 900"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE noa = 'h'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 301"), 0);
}

TEST_F(Dispatch, TheEditorTakesItsLinesByKeysAndSavesWithF2)
{
    Note c;
    c.New(arfmNew);
    // The empty line gives the grid a row to type into.
    c.appendLine({});
    TAnbarReceiptForushGet_FRMForm view(c);
    view.show();
    view.activateWindow();
    // Focus changes reach the fields only in an active window, and the receiver's lookup hangs on
    // leaving its field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.windowTitle(), "ثبت حواله انبار");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // An independent note has no invoice, so the invoice picker is hidden.
    EXPECT_FALSE(view.named("FactorPick")->isVisible());
    view.named("PerCode")->setFocus();
    QTest::keyClicks(view.named("PerCode"), "5");
    // Tab leaves the field, which runs the receiver lookup as it would for a person typing.
    QTest::keyClick(view.named("PerCode"), Qt::Key_Tab);
    EXPECT_EQ(c.PerName.trimmed(), "رضايي");
    QTableWidget *grid = view.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 1 is the warehouse, column 2 the goods and column 4 the quantity, as the stock row at
    // the end shows: goods 2, warehouse 1, 3 pieces at 250 = 750.
    grid->item(0, 1)->setText("1");
    grid->item(0, 2)->setText("2");
    grid->item(0, 4)->setText("3");
    // Editing a cell updates the controller's line at once, before anything is saved.
    EXPECT_EQ(c.lines().value(0).Meg1, 3);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/dispatch_note.png"));
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_TRUE(c.accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(stockRows(c.FCode), QStringList{QStringLiteral("2|1|3|250|750|1| حواله انبار (%1)").arg(c.FCode)});
}

TEST_F(Dispatch, ReceiversArePickedByThePickerProtocol)
{
    // Each pick asks its kind with the caller code of its editor and takes the chosen code.
    QList<std::pair<int, int>> asked;
    for (const int kind : {int(PickKind::Person), int(PickKind::Expense)})
        Pickers::registerPicker(kind, [&asked, kind](const PickRequest &r) {
            asked << std::pair{kind, r.callerCode};
            return PickedRow{.chosen = true, .code = kind == PickKind::Person ? QStringLiteral("5") : QStringLiteral("7")};
        });
    Note person, expense;
    person.New(arfmNew);
    person.PerCodePick();
    expense.New(arfmNew);
    expense.ReceiverKind = 1;
    expense.PerCodePick();
    TAnbarReceiptGet_FRM receipt;
    receipt.New(arfmNew);
    receipt.PerCodePick();
    // The registry outlives this test while the pickers refer to a local list, so they have to be
    // removed before it goes out of scope.
    for (const int kind : {int(PickKind::Person), int(PickKind::Expense)})
        Pickers::removePicker(kind);
    // The same person picker is asked with 98 by the dispatch note and 99 by the receipt, so it
    // can tell its callers apart.
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{PickKind::Person, 98}, {PickKind::Expense, 11111}, {PickKind::Person, 99}}));
    // A picked code is looked up like a typed one, so the names are filled in without a separate
    // PerCodeExit.
    EXPECT_EQ(person.PerName.trimmed(), "رضايي");
    EXPECT_EQ(expense.PerName.trimmed(), "هزينه حمل");
    EXPECT_EQ(receipt.PerName.trimmed(), "رضايي");
}
