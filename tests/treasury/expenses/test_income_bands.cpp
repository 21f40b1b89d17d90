// Value bands of an income code: the save's checks in order (the edge cases as one table), the
// proposal of a new band, the search, the delete with the numbering moved back, the reader the
// income-line editor calls, and the window driven by its keys.
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "treasury/expenses/IncomeBands.h"
#include "treasury/expenses/Tlevel_daramad_list_define_frmForm.h"
#include "treasury/expenses/level_daramad_list_define.h"
#include "support/AccountsFixture.h"
#include "support/WidgetInput.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Each test starts with no bands, two income codes and a form opened on income 3. `band` writes
// rows behind the form's back and `save` goes through its checks, so a test can set up any state,
// even one the form would refuse, and then watch how the form deals with it.
class IncomeBandsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal failure in the base class does not stop this function by itself.
        if (HasFatalFailure())
            return;
        for (int flag : {1538, 1539, 1540})
            allow(flag);
        sql("DELETE FROM level_daramad_define");
        sql("DELETE FROM l_dar WHERE code <> 0");
        // By hand: two income codes, only the columns the bands read.
        sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (3, 'نصب', 0, 9002), (5, 'تعمير', 0, 9002)");
        // With `false` as the last argument the sequence hands out 1 itself next, so the bands of
        // each test are numbered 1, 2, 3 and so on. The search and delete tests rely on these
        // numbers.
        sql("SELECT setval(pg_get_serial_sequence('level_daramad_define', 'code'), 1, false)");
        // The income has to be set before FormShow, which loads the bands of that code.
        form.CodeDaramad = 3;
        form.FormShow();
    }
    // A band saved straight into the table (an earlier session's), its number from the identity.
    int band(int income, double from, double to, const char *title = "سطح", const char *price = "1000", bool fixed = false,
             double percent = 0)
    {
        // The insert skips the overlap check, and a form already open does not see the row until
        // FormShow runs again. The price is passed as text and cast to numeric, so it does not go
        // through a double.
        return value("INSERT INTO level_daramad_define (codedaramad, min_value, max_value, sharh, price_level, ispriceconst, "
                     "percent_level) VALUES (?, ?, ?, ?, ?::numeric, ?, ?) RETURNING code",
                     {income, from, to, QString::fromUtf8(title), QString::fromLatin1(price), fixed ? 1 : 0, percent})
            .toInt();
    }
    // The panel filled as a user types it, then saved; the messages shown.
    QStringList save(const QString &title, const QString &from, const QString &to, const QString &percent, const QString &price,
                     int answers = 1)
    {
        form.sharh = title;
        form.min_Value_edt = from;
        form.max_Value_edt = to;
        form.Percent_level_edt = percent;
        form.Price_level_edt = price;
        // The parentheses matter: they build a list of `answers` elements, each 1. Braces would
        // give a list of the two numbers themselves.
        MessageAnswers a(QList<int>(answers, 1));
        form.saveClick();
        return a.texts();
    }
    int bands() { return value("SELECT count(*) FROM level_daramad_define").toInt(); }
    Tlevel_daramad_list_define_frm form;
};

}

// Each refusal case breaks one rule and keeps the rest valid, so the message and the focused field
// point to that rule alone.
TEST_F(IncomeBandsTest, SaveChecksTheEntryInOrderAndWritesNothingOnARefusal)
{
    band(3, 1, 10);
    band(5, 100, 200);
    form.FormShow();
    struct Case {
        const char *what;
        QString title, from, to, percent, price;
        QString message;   // empty: saved
        QString field;
    };
    const QString none;
    // The two overlap cases touch the stored band 1 to 10 at its very ends, 10 and 1, which shows
    // that the ends belong to the band. An overlap names no field, so the focus is expected to
    // stay empty.
    const QList<Case> cases{
        {"no title", {}, "11", "20", "0", "10", IncomeBands::kNoTitle, "sharh"},
        {"no lower end", "x", {}, "20", "0", "10", IncomeBands::kNoQuantity, "min_Value_edt"},
        {"no upper end", "x", "11", {}, "0", "10", IncomeBands::kNoQuantity, "max_Value_edt"},
        {"no percent", "x", "11", "20", {}, "10", IncomeBands::kNoPercent, "Percent_level_edt"},
        {"a percent below 0", "x", "11", "20", "-1", "10", IncomeBands::kPercentRange, "Percent_level_edt"},
        {"a percent above 100", "x", "11", "20", "100.5", "10", IncomeBands::kPercentRange, "Percent_level_edt"},
        {"6 to 5.4: 5.4 rounds below 6", "x", "6", "5.4", "0", "10", IncomeBands::kReversed, "max_Value_edt"},
        {"no price", "x", "11", "20", "0", {}, IncomeBands::kNoPrice, "Price_level_edt"},
        {"10 lies inside 1 to 10", "x", "10", "20", "0", "10", IncomeBands::kOverlap, none},
        {"an upper end inside 1 to 10", "x", "0", "1", "0", "10", IncomeBands::kOverlap, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form.newClick();
        // newClick itself puts the focus on the title; without this reset that would be taken for
        // the refusal's own choice of field.
        form.focused.clear();
        EXPECT_EQ(save(c.title, c.from, c.to, c.percent, c.price), shown({c.message}));
        EXPECT_EQ(form.focused, c.field);
        EXPECT_TRUE(form.panelShown);
        // The two bands stored at the start are still the only ones, so the refusal came before
        // any write.
        EXPECT_EQ(bands(), 2);
        form.cancelClick();
    }
    // Accepted: a percent of 100; 5 to 4.6 (both round to 5); a range another income code holds;
    // a range around another band of the code (neither end lies inside it).
    const struct {
        const char *what;
        int income;
        QString from, to, percent;
    } accepted[] = {
        {"11 to 20 with 100 percent", 3, "11", "20", "100"},
        {"5 to 4.6", 3, "5", "4.6", "0"},
        {"code 3's range on code 5", 5, "1", "3", "0"},
        {"0 to 1000 around 100 to 200", 5, "0", "1000", "0"},
    };
    // The band 1 to 10 is replaced by 1 to 3, because the accepted case 5 to 4.6 would otherwise
    // lie inside it and be refused as an overlap.
    sql("DELETE FROM level_daramad_define WHERE codedaramad = 3 AND min_value = 1");
    band(3, 1, 3);
    for (const auto &a : accepted) {
        SCOPED_TRACE(a.what);
        form.CodeDaramad = a.income;
        form.FormShow();
        form.newClick();
        // The accepted bands stay in the table from case to case, so the count is compared with
        // the one just before each save.
        const int before = bands();
        EXPECT_EQ(save(QStringLiteral("سطح"), a.from, a.to, a.percent, QStringLiteral("12,500")), shown({IncomeBands::kSaved}));
        EXPECT_EQ(bands(), before + 1);
        EXPECT_FALSE(form.panelShown);
        // After a save no band is being edited, which the form marks with code 0.
        EXPECT_EQ(form.code, 0);
    }
    // The price went in without its digit groups.
    EXPECT_EQ(value("SELECT price_level FROM level_daramad_define WHERE min_value = 11").toDouble(), 12500.0);
    EXPECT_EQ(value("SELECT percent_level FROM level_daramad_define WHERE min_value = 11").toDouble(), 100.0);
}

TEST_F(IncomeBandsTest, NewProposesTheNextLowerEndAndEditKeepsItsOwnRange)
{
    form.newClick();
    // Without any band the proposal starts at 0; with one it is the upper end plus one, so after 1
    // to 10 it is 11.
    EXPECT_EQ(form.min_Value_edt, QStringLiteral("0"));
    EXPECT_EQ(form.focused, QStringLiteral("sharh"));
    form.cancelClick();
    const int first = band(3, 1, 10, "اول", "1000");
    form.FormShow();
    form.newClick();
    EXPECT_EQ(form.min_Value_edt, QStringLiteral("11"));
    EXPECT_EQ(save(QStringLiteral("دوم"), form.min_Value_edt, QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("2,000")),
              shown({IncomeBands::kSaved}));
    // Editing keeps the band's own range: only the other bands count for the overlap.
    form.current = 0;
    // Makes sure row 0 really is the first band before it is edited, because the checks below look
    // up the stored row by that number.
    ASSERT_EQ(form.currentBand()->code, first);
    form.editClick();
    // A code other than 0 turns the save into an update of that band.
    EXPECT_EQ(form.code, first);
    EXPECT_EQ(form.max_Value_edt, QStringLiteral("10"));
    form.priceKind = 1;
    // Setting the field does not run the handler, so it is called by hand, as a click on the
    // choice would do; it is what changes the caption of the price.
    form.priceKindClick();
    EXPECT_EQ(form.Price_caption, QStringLiteral("مبلغ ثابت:"));
    EXPECT_EQ(save(QStringLiteral("اول ثابت"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("50,000")),
              shown({IncomeBands::kSaved}));
    EXPECT_EQ(value("SELECT sharh || '|' || ispriceconst || '|' || price_level FROM level_daramad_define WHERE code = ?", {first}).toString(),
              QStringLiteral("اول ثابت|1|50000"));
    // Moved into the second band: refused.
    form.current = 0;
    form.editClick();
    // The new upper end 12 falls inside the second band, 11 to 20, and the edit is refused
    // although the lower end is unchanged.
    EXPECT_EQ(save(form.sharh, QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("0"), form.Price_level_edt),
              shown({IncomeBands::kOverlap}));
    form.cancelClick();
    // A review shows the band with its save disabled; saving does nothing.
    form.reviewClick();
    EXPECT_TRUE(form.panelShown);
    EXPECT_FALSE(form.enabled(QStringLiteral("btnSave")));
    // The title is changed so that a write during a review would show up in the table; the stored
    // title must stay as it was.
    form.sharh = QStringLiteral("دیگر");
    form.saveClick();
    EXPECT_EQ(value("SELECT sharh FROM level_daramad_define WHERE code = ?", {first}).toString(), QStringLiteral("اول ثابت"));
    form.cancelClick();
    // Cancelling must undo the review's disabled button, or the next edit could not be saved.
    EXPECT_TRUE(form.enabled(QStringLiteral("btnSave")));
}

TEST_F(IncomeBandsTest, SearchMatchesTheNumberAsAPatternAndTheTitleLiterally)
{
    // The numbers from the identity equal `i`, so the expected lists below can name bands 1 to 12
    // directly. The ranges leave gaps of five and do not overlap.
    for (int i = 1; i <= 12; ++i)
        band(3, i * 10, i * 10 + 5, i == 4 ? "نصب 50%" : "سطح");
    // Same title under another income code: it must not turn up when the title is searched on
    // income 3.
    band(5, 1, 2, "نصب 50%");
    form.FormShow();
    EXPECT_EQ(form.rows.size(), 12);
    const struct {
        int by;
        QString text;
        QList<int> codes;
    } cases[] = {
        {0, "1", {1}},
        {0, " 12 ", {12}},
        {0, "1_", {10, 11, 12}},   // the pattern as typed, no wildcard added
        {1, "50%", {4}},
        {1, "%", {4}},
    };
    // Searching by number, `1` finds band 1 alone and not 10 to 12, and the blanks around ` 12 `
    // are dropped. Searching by title, a lone percent sign finds just the band that contains one;
    // as a wildcard it would return all twelve.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        form.searchBy = c.by;
        form.searchText = c.text;
        form.searchChange();
        QList<int> codes;
        for (const IncomeBand &b : form.rows)
            codes << b.code;
        EXPECT_EQ(codes, c.codes);
    }
    form.searchBy = 0;
    EXPECT_FALSE(form.searchAccepts(QStringLiteral("1a")));
    // Persian digits are accepted like Latin ones, while a letter among the digits is turned down.
    EXPECT_TRUE(form.searchAccepts(QStringLiteral("۱۲")));
    // New clears the search.
    form.newClick();
    EXPECT_TRUE(form.searchText.isEmpty());
    EXPECT_EQ(form.rows.size(), 12);
}

TEST_F(IncomeBandsTest, DeleteAsksThenMovesTheNumberingBack)
{
    band(3, 1, 10);
    band(3, 11, 20);
    const int third = band(3, 21, 30);
    form.FormShow();
    // Row 2 is the third band, the one with the highest number. Removing it is what lets the
    // numbering step back.
    form.current = 2;
    {
        // The reply 2 declines the question, and no second message follows.
        MessageAnswers answers({2});
        form.deleteClick();
        EXPECT_EQ(answers.texts(), shown({IncomeBands::kDeleteQuestion}));
    }
    EXPECT_EQ(bands(), 3);
    {
        // Two replies are needed: one for the question and one for the notice after the delete.
        MessageAnswers answers({1, 1});
        form.deleteClick();
        EXPECT_EQ(answers.texts(), shown({IncomeBands::kDeleteQuestion, IncomeBands::kDeleted}));
    }
    EXPECT_EQ(bands(), 2);
    EXPECT_EQ(form.rows.size(), 2);
    // The next band takes the deleted one's number again.
    EXPECT_EQ(band(3, 21, 30), third);
    // Without the flags the toolbar does nothing; a read-only year neither saves nor deletes.
    allow(1540, false);
    form.FormShow();
    form.deleteClick();
    allow(1540);
    form.FormShow();
    session().FiscalYearReadOnly = true;
    form.deleteClick();
    form.newClick();
    form.saveClick();
    session().FiscalYearReadOnly = false;
    // Two bands left by the delete plus the one inserted again: neither the blocked delete nor the
    // read-only calls changed the count.
    EXPECT_EQ(bands(), 3);
}

TEST_F(IncomeBandsTest, ReaderGivesTheLowestBandHoldingTheQuantity)
{
    // An income without bands gives neither a band nor a message, which differs from a quantity
    // that lies outside existing bands.
    EXPECT_FALSE(IncomeBands::bandFor(3, 5).band);
    EXPECT_TRUE(IncomeBands::bandFor(3, 5).message.isEmpty());   // no bands: the editor prices as usual
    // Saved first, so the wide band has the lower number; the case of 25, which both bands hold,
    // depends on this.
    const int wide = band(3, 0, 100, "همه", "900", false, 10);
    const int inner = band(3, 20, 30, "میانه", "50000", true, 5);   // inside the wide one: saved by hand
    // This band of income 5 would hold 100.5, so the refusal for that quantity also shows that
    // bands of other codes are not considered.
    band(5, 1, 1000);
    const struct {
        const char *what;
        double q;
        int code;
        QString message;
    } cases[] = {
        {"inside the wide band only", 10, wide, {}},
        {"both bands hold it: the lowest number", 25, wide, {}},
        {"an end is included", 100, wide, {}},
        {"outside every band", 100.5, 0, IncomeBands::kNotHeld},
        {"no quantity", 0, 0, {}},
    };
    // A quantity of 0 gives no band and no message, although 0 is the lower end of the wide band.
    // 100.5 is not rounded down to 100 and so gets kNotHeld.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const IncomeBands::Pick p = IncomeBands::bandFor(3, c.q);
        EXPECT_EQ(p.band ? p.band->code : 0, c.code);
        EXPECT_EQ(p.message, c.message);
    }
    // With the wide band renumbered to 99, the inner one has the lowest number and wins for the
    // same 25. The choice depends on the number, not on the width of the range.
    sql("UPDATE level_daramad_define SET code = 99 WHERE code = ?", {wide});
    EXPECT_EQ(IncomeBands::bandFor(3, 25).band->code, inner);
    const IncomeBand b = *IncomeBands::bandFor(3, 25).band;
    EXPECT_TRUE(b.isPriceConst);
    EXPECT_EQ(b.price, Money::fromWhole(50000));
    EXPECT_EQ(IncomeBands::describe(b),
              QStringLiteral("سطح %1: میانه- از مقدار(20) تا مقدار (30)-5 درصد - مبلغ ثابت 50,000").arg(inner));
}

TEST_F(IncomeBandsTest, WindowByKeys)
{
    band(3, 1, 10, "اول", "1000");
    Tlevel_daramad_list_define_frmForm view(form);
    view.show();
    // Key presses go to the active window, so the view is activated before the first one.
    activate(view);
    ASSERT_EQ(view.jadval->model()->rowCount(), 1);
    EXPECT_EQ(view.jadval->model()->index(0, 4).data().toString(), QStringLiteral("1,000"));
    // F2 has two roles: with the panel closed it starts a new band, and further down, with the
    // panel open, it saves.
    press(Qt::Key_F2);
    EXPECT_TRUE(view.named(QStringLiteral("Panel_new"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("jadval"))->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit *>(view.named(QStringLiteral("min_Value_edt")))->text(), QStringLiteral("11"));
    // The letters go to whatever has the focus, so the title is filled only if opening the panel
    // put the cursor there.
    typeLetters(focused(), QStringLiteral("دوم"));
    static_cast<QLineEdit *>(view.named(QStringLiteral("max_Value_edt")))->setText(QStringLiteral("20"));
    static_cast<QLineEdit *>(view.named(QStringLiteral("Percent_level_edt")))->setText(QStringLiteral("0"));
    auto *price = static_cast<QLineEdit *>(view.named(QStringLiteral("Price_level_edt")));
    price->setFocus();
    // The price is typed key by key and not set, because the digit groups are expected to appear
    // during input: 25000 becomes 25,000.
    type(QStringLiteral("25000"));
    EXPECT_EQ(price->text(), QStringLiteral("25,000"));
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), shown({IncomeBands::kSaved}));
    }
    EXPECT_EQ(view.jadval->model()->rowCount(), 2);
    EXPECT_FALSE(view.named(QStringLiteral("Panel_new"))->isVisible());
    // F4 opens the current band; Esc cancels the panel, a second Esc closes the window.
    press(Qt::Key_F4);
    EXPECT_TRUE(view.named(QStringLiteral("Panel_new"))->isVisible());
    // The same key acts on the innermost open part first: while the panel is visible, Escape must
    // not close the window.
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.named(QStringLiteral("Panel_new"))->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/income_bands.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
