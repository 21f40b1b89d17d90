// The income line editor driven through the invoice's income-line command: bands and price
// sources, currency, guarantee, confirm and the save, cancel, technicians and per-line additions.
#include "../saving/SavedInvoiceFixture.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Pickers.h"
#include "sales/lines/income/TFactDARA_frmForm.h"
#include "sales/lines/income/factdara.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>

namespace kdtest {
namespace {

// Drives the income line editor the way an invoice does and reads the outcome back as text. onLine
// sets the invoice's current line, runs its command and hands the editor to the test's script,
// which fills it, mostly through enter, and confirms with BitBtn1Click or leaves with
// BitBtn2Click. The string helpers then flatten the temporary tables, so one comparison covers the
// rows, their order and their number.
class IncomeLine : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the statements below would run on a fixture that was not built.
        if (HasFatalFailure())
            return;
        session().FiscalYearReadOnly = false;
        // Emptied so that the rows inserted here and by the tests are the only ones, and the fixed
        // keys below meet no existing row.
        for (const char *table : {"level_daramad_define", "hazen", "definearz"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Two different prices let a test tell which price level was used. Income 3 has maliat 0
        // and income 4 has 1; the tests of per-line additions use 4 to get the percent row.
        sql("UPDATE l_dar SET gey1 = 500, gey2 = 700, maliat = 0 WHERE code = 3");
        sql("INSERT INTO l_dar (code, sharh, gey1, maliat) VALUES (4, 'نصب', 1000, 1)");
        sql("INSERT INTO hazen (code, sharh) VALUES (20, 'دستمزد')");
        // The order matters to the currency test: currencyIndex 0 picks id 1 and index 1 picks id
        // 2.
        sql("INSERT INTO definearz (id, namearz, gheymat) VALUES (1, 'دلار', '500000'), (2, 'یورو', '600000')");
        person(11, QStringLiteral("تکنسین یک"));
        person(12, QStringLiteral("تکنسین دو"));
    }
    void TearDown() override
    {
        // Pickers are registered through static calls and outlive a test object, so they are
        // removed here, where it also happens after a failed assertion.
        Pickers::removePicker(PickKind::Person);
        Pickers::removePicker(PickKind::Expense);
        SavedInvoiceTest::TearDown();
    }
    // A band holds for quantities from `from` to `to`. With wholeLine the price is for the line as
    // a whole and is spread over the quantity; otherwise it is the price of one unit. `percent` is
    // the share of the line amount that each technician gets.
    void band(int income, double from, double to, const char *price, bool wholeLine, double percent = 0)
    {
        sql("INSERT INTO level_daramad_define (codedaramad, min_value, max_value, sharh, price_level, ispriceconst, "
            "percent_level) VALUES (?, ?, ?, 'سطح', ?, ?, ?)",
            {income, from, to, QString::fromLatin1(price).toDouble(), wholeLine ? 1 : 0, percent});
    }
    // The income-line command on the invoice's current line; `script` works the editor.
    void onLine(Tfactor &f, int line, const std::function<void(TFactDARA_frm &)> &script)
    {
        // 0 means a new line; another number is the id of the line to open. It must be set before
        // N2Click, which works on the current line.
        f.currentLine = line;
        f.answerSubs([&](const QString &className, QObject &sub) {
            EXPECT_EQ(className, "TFactDARA_frm");
            script(static_cast<TFactDARA_frm &>(sub));
            return true;
        });
        f.N2Click();
        // The handler holds `script` by reference, often a temporary of the caller, so it must be
        // gone before this function returns.
        f.answerSubs({});
    }
    // An invoice taking additions per line, with these default rows (comment, bed, bes, codkol, cod_n, typ).
    Tfactor &withAdditions(const char *defaults)
    {
        setSetting(305, "1");
        setSetting(306, "1");
        Tfactor &f = headerOnly();
        f.ezafat_ch = true;
        // Replaces whatever defaults are there once the invoice exists, so additions come from the
        // given rows alone.
        sql("DELETE FROM tmp_tmpdefultezafat");
        // `defaults` is pasted in as SQL, so it must be whole parenthesised rows in this column
        // order. It is read as UTF-8 because the rows hold Persian text.
        sql(QStringLiteral("INSERT INTO tmp_tmpdefultezafat (comment, bed, bes, codkol, cod_n, typ) VALUES ")
            + QString::fromUtf8(defaults));
        return f;
    }
    // Assigning a field does not run its exit, so each exit is called by hand. The code goes
    // first: the quantity's exit needs an income to price.
    static void enter(TFactDARA_frm &e, const char *code, const char *quantity)
    {
        e.cod_h = QString::fromUtf8(code);
        e.cod_hExit();
        e.Edit4 = QString::fromUtf8(quantity);
        e.Edit4Exit();
    }
    // A person or expense picker that chooses `code`.
    void choosing(int kind, int code)
    {
        // `code` is captured by value because the picker is called after this function has
        // returned. Choosing again for the same kind replaces the earlier choice, which the test
        // with two technicians relies on.
        Pickers::registerPicker(kind, [code](const PickRequest &) {
            return PickedRow{.chosen = true, .code = QString::number(code), .name = QString()};
        });
    }
    QString lines()
    {
        // Reads as id:iskala:kalacode:meg:gey:mabkol:khales:garanti:kalacomment, lines joined by
        // "|". concat_ws skips a NULL, which shifts the later parts to the left; garanti is
        // coalesced so that it shows as 0. With no lines the result is an empty string.
        return value("SELECT string_agg(concat_ws(':', id, iskala, kalacode, meg, round(gey)::text, round(mabkol)::text, "
                     "round(khales)::text, round(COALESCE(garanti, 0))::text, kalacomment), '|' ORDER BY id) FROM tmp_factordtl")
            .toString();
    }
    QString technicians(int line = 0)
    {
        return value("SELECT string_agg(concat_ws(':', id_radif, personcode, hazinecode, round(cost)::text, comment), '|' "
                     "ORDER BY id_radif, ctid) FROM tmp_tmpteknesain WHERE ? = 0 OR id_radif = ?",
                     {line, line})
            .toString();
    }
    QString additionRows()
    {
        return value("SELECT string_agg(concat_ws(':', id_radif, comment, round(cost)::text, COALESCE(percent, 0)::numeric(9,2)), "
                     "'|' ORDER BY id_radif, id) FROM tmp_tmpezafat")
            .toString();
    }
};

// The whole-line price of 1,000 over 3 is 333.33 and goes up to 334. For 0.5 it stays 1,000 rather
// than doubling, so a quantity below 1 does not divide it. 20 lies outside both bands, which gives
// price 0 and a message, while an income without bands keeps its 500 silently.
TEST_F(IncomeLine, BandsSetThePriceByTheQuantity)
{
    struct Case {
        const char *name;
        bool bands;
        const char *quantity;
        const char *price;
        bool message;
    } cases[] = {
        {"whole-line band over 3 goes up to 334", true, "3", "334", false},
        {"whole-line band for 1", true, "1", "1,000", false},
        {"whole-line band for half", true, "0.5", "1,000", false},
        {"a quantity in no band", true, "20", "0", true},
        {"no bands at all keeps the income's price", false, "20", "500", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM level_daramad_define");
        if (c.bands) {
            band(3, 0.1, 5, "1000", true);
            band(3, 6, 10, "800", false);
        }
        Tfactor &f = headerOnly();
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        QString price;
        // Starts as true, the opposite of what is expected, so the check below also fails if the
        // script never ran.
        bool readOnly = true;
        onLine(f, 0, [&](TFactDARA_frm &e) {
            enter(e, "3", c.quantity);
            price = e.edit2;
            readOnly = e.techCostReadOnly;
            e.BitBtn2Click();
        });
        EXPECT_EQ(price, c.price);
        EXPECT_FALSE(readOnly);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{MessageAnswers::asShown(
                                                   QStringLiteral("مقدار مورد نظر در سطوح مورد نظر وجود ندارد."))}
                                             : QStringList{});
    }
}

// The cases add one source at a time. Number 9 matches no stored invoice, so the level's price
// stands. Number 1 finds the stored 650; with flag 147 the invoice's own number is passed over and
// invoice 2 gives 620. In the last case every source has a price and the band's 900 wins.
TEST_F(IncomeLine, PriceSourcesOverrideInOrder)
{
    // A stored invoice of buyer 5 with income 3 at 650 (the same number as the new one) and an
    // older one at 620; a band for 3 to 4 at 900.
    sql("INSERT INTO fact (numfact, codename, date1) VALUES (1, 5, '1403/01/10'), (2, 5, '1403/01/20')");
    sql("INSERT INTO dara (code, hasel, mab) VALUES (71, 3, 650), (72, 3, 620)");
    // An income is stored in facto as a negative codekala that points to dara: -71 leads to code
    // 71, whose hasel is income 3.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, mab) VALUES (1, 1, -71, 1, 650, 650), (2, 1, -72, 1, 620, 620)");
    struct Case {
        const char *name;
        int level;
        const char *number;
        bool flag147, band;
        const char *quantity;
        const char *price;
    } cases[] = {
        {"price level 1 takes gey1", 1, "9", false, false, "1", "500"},
        {"price level 2 takes gey2", 2, "9", false, false, "1", "700"},
        {"the stored invoice of this number and buyer", 1, "1", false, false, "1", "650"},
        {"flag 147: the buyer's latest other invoice", 1, "1", true, false, "1", "620"},
        {"a band overrides them all", 2, "1", true, true, "3", "900"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFlag(147, c.flag147);
        sql("DELETE FROM level_daramad_define");
        // The case asks for quantity 3, the lower edge of the band, so this also shows that the
        // edge belongs to it.
        if (c.band)
            band(3, 3, 4, "900", false);
        Tfactor &f = headerOnly();
        f.BuyerPriceLevel = c.level;
        f.numfactor = QString::fromLatin1(c.number);
        QString price;
        onLine(f, 0, [&](TFactDARA_frm &e) {
            enter(e, "3", c.quantity);
            price = e.edit2;
            e.BitBtn2Click();
        });
        EXPECT_EQ(price, c.price);
    }
}

TEST_F(IncomeLine, ConfirmRefusesBadInputAndWritesNothing)
{
    struct Case {
        const char *name;
        const char *code, *quantity, *price;
        QStringList messages;
        const char *focus;
    } cases[] = {
        {"no income code", "", "1", "100", {QStringLiteral("كد درآمد مشخص نشده است")}, "cod_h"},
        {"quantity 0", "3", "0", "100", {QStringLiteral("مقدار درآمد مشخص نشده است")}, "Edit4"},
        {"price 0", "3", "1", "0", {QStringLiteral("قيمت درآمد ثبت نشده است")}, "edit2"},
        // Confirmed while in the code: its exit runs first, and empties the unknown code.
        {"an unknown income", "99", "1", "100",
         {QStringLiteral("درآمدي با اين وجود ندارد"), QStringLiteral("كد درآمد مشخص نشده است")}, "cod_h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfactor &f = headerOnly();
        // One answer for each expected message, so a case with two messages gets two.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        QString focus;
        onLine(f, 0, [&](TFactDARA_frm &e) {
            // The fields are set without their exits, unlike in enter, so that the bad values
            // reach the confirm unchanged.
            e.cod_h = QString::fromLatin1(c.code);
            e.Edit4 = QString::fromLatin1(c.quantity);
            e.edit2 = QString::fromLatin1(c.price);
            // The confirm first runs the exit of the field that has the focus. Only the unknown
            // income needs that; the other cases stand in the comment, so their codes are not
            // looked up.
            e.focused = c.messages.size() > 1 ? QStringLiteral("cod_h") : QStringLiteral("Edit1");
            e.BitBtn1Click();
            focus = e.focused;
            EXPECT_FALSE(e.closed);
            e.BitBtn2Click();
        });
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    }
}

TEST_F(IncomeLine, OneCurrencyPerInvoiceAndARateOfZero)
{
    Tfactor &f = headerOnly();
    f.CheckBox1 = true;
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, khales, arzcode) VALUES (1, 1, 1, 1, 10, 10, 10, 2)");
    {
        // Another line in euro: a line in dollars is refused; nothing written.
        MessageAnswers answers({1});
        onLine(f, 0, [&](TFactDARA_frm &e) {
            enter(e, "3", "2");
            e.currencyIndex = 0;
            e.Arz_CMBChange();
            e.Dolar_Gey_EDT = QStringLiteral("1");
            e.Dolar_Gey_EDTExit();
            e.BitBtn1Click();
            EXPECT_FALSE(e.closed);
            e.BitBtn2Click();
        });
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("در يک فاکتور قادريد فقط يک ارز انتخاب کنيد"))});
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 1);
    }
    {
        // The line itself in euro is not another currency; the price follows the rate.
        MessageAnswers answers;
        onLine(f, 0, [&](TFactDARA_frm &e) {
            enter(e, "3", "2");
            e.currencyIndex = 1;
            e.Arz_CMBChange();
            e.Dolar_Gey_EDT = QStringLiteral("1.5");
            e.Dolar_Gey_EDTExit();
            // 1.5 euro at 600,000 is 900,000 a unit. For a quantity of 2 the saved line then holds
            // 3.00 in currency and 1,800,000 in total.
            EXPECT_EQ(e.edit2, "900,000");
            e.BitBtn1Click();
            EXPECT_TRUE(e.accepted);
        });
        EXPECT_EQ(value("SELECT concat_ws(':', arzcode, arzmeg::numeric(9,2), mabarz::numeric(9,2), round(mabkol)) "
                        "FROM tmp_factordtl WHERE id = 2")
                      .toString(),
                  "2:1.50:3.00:1800000");
        EXPECT_EQ(f.Codearz1, "2");
    }
    {
        // A rate of 0 written to the currency has relative price "0", not a division by zero.
        MessageAnswers answers({1});
        onLine(f, 0, [&](TFactDARA_frm &e) {
            e.currencyIndex = 1;
            e.Arz_CMBChange();
            e.ArzToRial = QStringLiteral("0");
            e.ArzToRialExit();
            e.BitBtn2Click();
        });
        EXPECT_EQ(value("SELECT gheymat || ':' || relative_price FROM definearz WHERE id = 2").toString(), "0:0");
    }
}

// The amount, 2 × 500 = 1,000, moves to garanti, and both mabkol and khales become 0, so the line
// adds nothing to the invoice's total. The unit price of 500 stays on the line.
TEST_F(IncomeLine, GuaranteeLineTakesTheAmountAsGuarantee)
{
    session().SoftwareType = 9;
    Tfactor &f = headerOnly();
    onLine(f, 0, [&](TFactDARA_frm &e) {
        EXPECT_TRUE(e.shown(QStringLiteral("garanti")));
        enter(e, "3", "2");
        e.garanti = true;
        e.moshtari = false;
        e.customerClick();
        e.BitBtn1Click();
    });
    EXPECT_EQ(lines(), "1:0:3:2:500:0:0:1000:خدمات - ");
    EXPECT_EQ(value("SELECT round(COALESCE(customer, 0))::text FROM tmp_factordtl").toString(), "0");
}

TEST_F(IncomeLine, ConfirmedLineWithTechniciansIsSavedWithTheInvoice)
{
    // The price is per unit here, so a quantity of 2 makes 2,000, and 10 % of that is 200 for each
    // technician.
    band(3, 1, 10, "1000", false, 10);
    Tfactor &f = headerOnly();
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 1, .gey = "1500", .anbar = 1});
    onLine(f, 0, [&](TFactDARA_frm &e) {
        enter(e, "3", "2");
        e.Edit1 = QStringLiteral("سرويس");
        for (int person : {11, 12}) {
            choosing(PickKind::Person, person);
            // Row 0 stands for the new row: picking a person there creates it and leaves techRow
            // on it, which is where the expense then goes.
            e.techPickPerson(0);
            choosing(PickKind::Expense, 20);
            e.techPickExpense(e.techRow);
        }
        // A band with a percent sets the costs itself, so they cannot be typed; with a percent of
        // 0 they stay open, as the band test checks.
        EXPECT_TRUE(e.techCostReadOnly);
        e.BitBtn1Click();
        EXPECT_TRUE(e.accepted);
    });
    // Each technician takes 10 % of the whole line, not a part of 10 % shared between them.
    EXPECT_EQ(lines(), "1:1:1:1:1500:1500:1500:0:کالا یک|2:0:3:2:1000:2000:2000:0:خدمات - سرويس");
    EXPECT_EQ(technicians(), "2:11:20:200|2:12:20:200");
    editingUser();
    f.idmoein = 1;
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    const int n = f.numfactor.toInt();
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', id_radif, personcode, hazinecode, round(cost)::text), '|' "
                    "ORDER BY personcode) FROM facto_teknesiandaramad WHERE id_factor = ?",
                    {n})
                  .toString(),
              "2:11:20:200|2:12:20:200");
    // Each share is posted twice: 200 debit to expense 20 under H and 200 credit to the technician
    // under M. The two debits stay separate rows, so every technician's pair balances.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', noa, codkol, round(COALESCE(bed, 0))::text, round(COALESCE(bes, 0))::text), "
                    "'|' ORDER BY noa, codkol) FROM kol WHERE va = 'f' AND n_sanad = ? AND noa IN ('H', 'M')",
                    {n})
                  .toString(),
              "H:20:200:0|H:20:200:0|M:11:0:200|M:12:0:200");
}

TEST_F(IncomeLine, CancelLeavesAdditionsAndSharesAsTheyWere)
{
    Tfactor &f = withAdditions("('ماليات', 0, 9, 3, 1, 'ماليات')");
    // An existing line of income 4 (taxable) with its additions and a technician.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, khales, comment, barcode) "
        "VALUES (1, 0, 4, 1, 1000, 1000, 1000, 'قديم', '  (درآمد)')");
    sql("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, typ, percent, id_radif) "
        "VALUES ('ماليات', 90, 'درآمد', 3, 'ماليات', 9, 1), ('ثابت', 40, 'درآمد', 3, 'عوارض', NULL, 1)");
    sql("INSERT INTO tmp_tmpteknesain (personcode, hazinecode, cost, comment, id_radif) VALUES (11, 20, 100, 'الف', 1)");
    const QString additionsBefore = additionRows(), techniciansBefore = technicians();
    // Checks the starting rows themselves; otherwise two empty strings could compare equal at the
    // end and prove nothing.
    ASSERT_EQ(additionsBefore, "1:ماليات:90:9.00|1:ثابت:40:0.00");
    // The single answer is for the question that techDelete asks.
    MessageAnswers answers({1});
    onLine(f, 1, [&](TFactDARA_frm &e) {
        // 3 × 1,000 at 9 % makes 270, and the fixed 40 does not move. These rows change in the
        // invoice's own table at once, so the cancel has to put them back.
        e.Edit4 = QStringLiteral("3");
        e.Edit4Exit();
        // Percent rows follow the amount, fixed ones stay, while the editor is open.
        EXPECT_EQ(additionRows(), "1:ماليات:270:9.00|1:ثابت:40:0.00");
        e.techCostExit(1, QStringLiteral("555"));
        e.techDelete(1);
        e.BitBtn2Click();
    });
    EXPECT_EQ(additionRows(), additionsBefore);
    EXPECT_EQ(technicians(), techniciansBefore);
    // A new line cancelled after its additions were made leaves none of its number.
    onLine(f, 0, [&](TFactDARA_frm &e) {
        enter(e, "4", "2");
        EXPECT_EQ(additionRows(), "1:ماليات:90:9.00|1:ثابت:40:0.00|2:ماليات:180:9.00");
        choosing(PickKind::Person, 12);
        e.techPickPerson(0);
        e.BitBtn2Click();
    });
    EXPECT_EQ(additionRows(), additionsBefore);
    EXPECT_EQ(technicians(), techniciansBefore);
}

TEST_F(IncomeLine, TechniciansGridRulesOnItsRows)
{
    Tfactor &f = headerOnly();
    onLine(f, 0, [&](TFactDARA_frm &e) {
        enter(e, "3", "2");
        // A comment entered in row 0 appends a row, so this makes rows 1 to 4.
        for (int i = 1; i <= 4; ++i)
            e.techCommentExit(0, QStringLiteral("r%1").arg(i));
        const auto rows = [&] {
            return value("SELECT string_agg(row || '=' || comment, ',' ORDER BY row) FROM tmp_savedtmpteknesain").toString();
        };
        ASSERT_EQ(rows(), "1=r1,2=r2,3=r3,4=r4");
        {
            MessageAnswers answers({1});
            e.techDelete(2);
        }
        // The rows after the deleted one move up, so the numbers stay without gaps: r3 becomes row
        // 2 and r4 row 3.
        EXPECT_EQ(rows(), "1=r1,2=r3,3=r4");
        {
            // Declined: nothing goes.
            MessageAnswers answers({2});
            e.techDelete(1);
        }
        EXPECT_EQ(rows(), "1=r1,2=r3,3=r4");
        // The check stops on the first incomplete row, at the field it lacks.
        struct Case {
            const char *name;
            const char *fill;
            const char *column;
        } cases[] = {
            {"no technician", "UPDATE tmp_savedtmpteknesain SET personcode = NULL, hazinecode = 20, cost = 5", "PersonName"},
            {"no expense", "UPDATE tmp_savedtmpteknesain SET personcode = 11, hazinecode = NULL, cost = 5", "HazineName"},
            {"no amount", "UPDATE tmp_savedtmpteknesain SET personcode = 11, hazinecode = 20, cost = 0", "Cost"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            sql(QString::fromLatin1(c.fill));
            // The statement before spoils every row; repairing row 1 makes row 2 the first
            // incomplete one, so the check has to pass a good row before it stops.
            sql("UPDATE tmp_savedtmpteknesain SET personcode = 11, hazinecode = 20, cost = 5 WHERE row = 1");
            MessageAnswers answers({1});
            EXPECT_FALSE(e.TechCheck());
            EXPECT_EQ(e.techRow, 2);
            EXPECT_EQ(e.techColumn, c.column);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("لطفا اطلاعات تکنسین را تکیمل نمایید"))});
        }
        // Amounts: 0 or less refused, F9 a percent of the line (1,000), outside 0-100 refused.
        {
            MessageAnswers answers({1});
            e.techCostExit(1, QStringLiteral("-5"));
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("مبلغ را به درستی وارد کنید"))});
        }
        // 12.5 % of 1,000 is 125. The refused 101 that follows must leave this amount in place.
        e.techPercent(1, QStringLiteral("12.5"));
        EXPECT_EQ(value("SELECT round(cost)::text FROM tmp_savedtmpteknesain WHERE row = 1").toString(), "125");
        {
            MessageAnswers answers({1});
            e.techPercent(1, QStringLiteral("101"));
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("درصد صحيح نمي باشد"))});
        }
        EXPECT_EQ(value("SELECT round(cost)::text FROM tmp_savedtmpteknesain WHERE row = 1").toString(), "125");
        e.BitBtn2Click();
    });
}

TEST_F(IncomeLine, PerLineAdditionsFollowTheLineLessItsDiscountShare)
{
    // The row with cod_n 1 takes its 10 as a percent of the line; the one with cod_n 0 is a fixed
    // 25.
    Tfactor &f = withAdditions("('ماليات', 0, 10, 3, 1, 'ماليات'), ('ثابت', 25, 0, 8, 0, 'عوارض')");
    // The rest of the invoice is 900 and its final discount 100: a line of 100 takes 10.
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 1, .gey = "900", .anbar = 1});
    // The totals are set by hand, as the share is worked out from them: 100 × 100 / (900 + 100) =
    // 10, which leaves 90 to take the percent of.
    f.mabkol = QStringLiteral("900");
    f.TakhfifCost_edt = QStringLiteral("100");
    onLine(f, 0, [&](TFactDARA_frm &e) {
        enter(e, "4", "1");
        e.edit2 = QStringLiteral("100");
        e.edit2Exit();
        EXPECT_EQ(e.LineAmountForEzafat().toString(), "90");
        EXPECT_EQ(e.lbl_takhfifKolToRow, QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 10"));
        // Person fixed row, then the income percent row over 90.
        EXPECT_EQ(additionRows(), "2:ثابت:25:0.00|2:ماليات:9:10.00");
        // The fixed 25 and the 9 from the percent.
        EXPECT_EQ(e.avarez, "34");
        // Fixed rows stay, percent rows follow the amount (500 less its share 36 of the
        // discount); an amount of 0 clears them.
        e.Edit4 = QStringLiteral("5");
        e.Edit4Exit();
        EXPECT_EQ(additionRows(), "2:ثابت:25:0.00|2:ماليات:46:10.00");
        e.edit2 = QStringLiteral("0");
        e.edit2Exit();
        EXPECT_EQ(additionRows(), "");
        EXPECT_EQ(e.avarez, "0");
        e.BitBtn2Click();
    });
}

// Here the real window is worked by keys, so the exits run because the focus moves and not because
// the test calls them.
TEST_F(IncomeLine, WindowTakesALineByKeys)
{
    Tfactor &f = headerOnly();
    TFactDARA_frm editor;
    // The editor is not opened by the invoice's command here, so the header values it needs are
    // copied by hand before FormShow.
    editor.invoice.edit_date = f.edit_date;
    editor.invoice.cod_n = f.cod_n;
    editor.FormShow();
    TFactDARA_frmForm view(editor);
    view.show();
    activate(view);
    view.named(QStringLiteral("cod_h"))->setFocus();
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    view.named(QStringLiteral("Edit4"))->setFocus();
    type(QStringLiteral("4"));
    press(Qt::Key_Tab);
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named(QStringLiteral("edit2")))->text(), "500");
    EXPECT_EQ(qobject_cast<QLabel *>(view.named(QStringLiteral("h_dar")))->text(), QStringLiteral("خدمات"));
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_line_editor.png")));
    // F2 confirms as BitBtn1Click does: the line is written with 4 × 500 = 2,000.
    press(Qt::Key_F2);
    EXPECT_TRUE(editor.accepted);
    EXPECT_EQ(lines(), "1:0:3:4:500:2000:2000:0:خدمات - ");
}

}
}
