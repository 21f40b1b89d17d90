// The additions editors driven as the grid drives them: cell checks, F9, pickers' absence, row
// checks at closing, deletes, the per-line levies editor and its calling protocol, and the
// window itself.
#include "../InvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/ModalHook.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/AdditionsEditorForm.h"

#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

// Seeds one account of each kind: income account 7 in l_dar and person 1001. The codes do not
// overlap, so a code looked up under the wrong kind is not found. One description is put in the
// list under 'u', and a row using another one counts as new.
class AdditionsEditor : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM l_dar");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh) VALUES (7, 'کرایه حمل')");
        sql("DELETE FROM tabaghehbandi WHERE va = 'u'");
        EXPECT_TRUE(add(ListEntry{.va = "u", .sharh = "ماليات بر ارزش افزوده"}));
        person(1001, QStringLiteral("اداره ماليات"));
    }
    // A sales editor over the invoice's additions table.
    TEzafat_FRM &sales()
    {
        // The new controller frees the previous one, and each call starts with an empty additions
        // table, so a test must not go on using an editor from an earlier call. CreateEzafat has
        // to run before Ezafat_FRM is used.
        Tfactor &f = invoice();
        f.CreateEzafat();
        Ezafat_FRM->FormShow();
        return *Ezafat_FRM;
    }
    // Fills a row without posting it and without any check; the checks run when a test calls
    // ColExit or closes the editor. The kind, "شخص" for a person or "درآمد" for income, decides
    // where the code is looked up. Returns the row index the other calls take.
    int row(TEzafat_FRM &e, const QString &comment, const QString &cost, const QString &kind, const QString &code)
    {
        const int r = e.append();
        e.setCell(r, "comment", comment);
        e.setCell(r, "cost", cost);
        e.setCell(r, "hesabtype", kind);
        e.setCell(r, "hesabcode", code);
        return r;
    }
};

TEST_F(AdditionsEditor, PercentWithF9ThenWholeOnLeaving)
{
    TEzafat_FRM &e = sales();
    // The base F9 computes from: 9 percent of 1,234,567 is 111,111.03. F9 writes that exact amount
    // over the typed 9, and leaving the cell then cuts it to 111,111.
    e.MabKol = Money::fromWhole(1234567);
    const int r = row(e, "ماليات بر ارزش افزوده", "9", "شخص", "1001");
    e.F9(r, "cost");
    EXPECT_EQ(e.cell(r, "cost"), "111111.03");
    e.ColExit(r, "cost");
    EXPECT_EQ(e.cell(r, "cost"), "111111");
    EXPECT_EQ(SqlValues::moneyOrZero(value("SELECT cost FROM tmp_tmpezafat")).toString(), "111111");
    // This row belongs to no invoice line, so the typed percent is used up by F9 and not stored.
    EXPECT_TRUE(value("SELECT percent FROM tmp_tmpezafat").isNull());
    // F9 on another column, or without a base, only posts.
    e.setCell(r, "cost", "9");
    // The cell holds 9 again, and because F9 is pressed on the description it has to stay 9 and
    // not turn into an amount.
    e.F9(r, "comment");
    EXPECT_EQ(e.cell(r, "cost"), "9");
    // A line's row keeps its percent.
    e.id_Radif = 2;
    e.F9(r, "cost");
    EXPECT_EQ(e.cell(r, "percent"), "9");
    EXPECT_EQ(SqlValues::moneyOrZero(value("SELECT percent FROM tmp_tmpezafat")).toString(), "9");
    // The title of a person is the name followed by the fname the fixture gives every person.
    EXPECT_EQ(e.GetHesabTitle(r), "اداره ماليات آقای");
}

TEST_F(AdditionsEditor, CellAndRowChecks)
{
    TEzafat_FRM &e = sales();
    {
        // Esc on an empty table closes at once.
        MessageAnswers none;
        EXPECT_TRUE(e.close_BTNClick());
    }
    struct Case {
        const char *name;
        const char *comment, *cost, *kind, *code;
        const char *message;
        const char *field;
    };
    // Each case breaks one field and fills the others, so the message and the focused field point
    // to one check. A single space counts as no description, and code 0 counts as no account on a
    // person row.
    const Case cases[] = {
        {"no description", " ", "10", "شخص", "1001", "لطفا شرح را وارد نماييد", "comment"},
        {"no amount", "a", "", "شخص", "1001", "لطفا مبلغ را وارد نماييد", "cost"},
        {"no kind", "a", "10", "", "1001", "لطفا نوع حساب را وارد نماييد", "hesabtype"},
        {"a person row without an account", "a", "10", "شخص", "0", "لطفا کد حساب را وارد نماييد", "hesabcode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so the bad row of the case before cannot be the one refused.
        TEzafat_FRM &ed = sales();
        const int r = row(ed, c.comment, c.cost, c.kind, c.code);
        MessageAnswers answers({1});
        EXPECT_FALSE(ed.close_BTNClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        EXPECT_EQ(ed.focusRow, r);
        EXPECT_EQ(ed.focusField, c.field);
    }
    TEzafat_FRM &ed = sales();
    // An income code that does not exist is refused and cleared.
    int r = row(ed, "ماليات بر ارزش افزوده", "100", "درآمد", "99");
    {
        MessageAnswers answers({1});
        ed.ColExit(r, "hesabcode");
        // A refused code does three things: it raises the Error flag, empties the cell and shows
        // one message.
        EXPECT_TRUE(ed.Error);
        EXPECT_TRUE(ed.cell(r, "hesabcode").isEmpty());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("درآمدي با اين کد وجود ندارد")});
    }
    // A missing person, reported by the person lookup.
    ed.kindChanged(r, "شخص");
    ed.setCell(r, "hesabcode", "555");
    {
        MessageAnswers answers({1});
        ed.ColExit(r, "hesabcode");
        EXPECT_TRUE(ed.cell(r, "hesabcode").isEmpty());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخصي با اين کد وجود ندارد")});
    }
    // Changing the kind keeps the code only when the new kind has it.
    ed.setCell(r, "hesabcode", "1001");
    ed.kindChanged(r, "درآمد");
    EXPECT_TRUE(ed.cell(r, "hesabcode").isEmpty());
    // 7 exists only as income and 1001 only as a person, so each change of kind in this stretch
    // has to empty the cell.
    ed.setCell(r, "hesabcode", "7");
    ed.kindChanged(r, "شخص");
    EXPECT_TRUE(ed.cell(r, "hesabcode").isEmpty());
    ed.kindChanged(r, "درآمد");
    ed.setCell(r, "hesabcode", "7");
    EXPECT_EQ(ed.GetHesabTitle(r), "کرایه حمل");
    // A new description is offered to the list.
    const int r2 = row(ed, "بسته بندی", "50", "درآمد", "7");
    {
        // The answer 1 accepts the offer, after which the description must be both in the database
        // table and in the list the editor already holds.
        MessageAnswers answers({1});
        ed.ColExit(r2, "comment");
        EXPECT_EQ(value("SELECT count(*) FROM tabaghehbandi WHERE va = 'u' AND sharh = 'بسته بندی'").toInt(), 1);
        EXPECT_TRUE(ed.sharhList.contains("بسته بندی"));
    }
    // A last income row without an account is dropped when the check passes.
    row(ed, "ماليات بر ارزش افزوده", "30", "درآمد", "");
    {
        MessageAnswers none;
        ed.focusField.clear();
        EXPECT_TRUE(ed.close_BTNClick());
    }
    EXPECT_EQ(ed.rowCount(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpezafat").toInt(), 2);
    // 100 + 50 = 150; the 30 of the dropped row must not be left in the sum.
    EXPECT_EQ(ed.footerSum().toString(), "150");
}

// Ids continue from the rows that remain, not from the highest id ever given. Of ids 1, 2 and 3
// the last two are deleted, so the next post gets 2, not 4; once the table is empty the next post
// gets 1. BitBtn1Click takes a row index from 0, and deleting from the bottom keeps the remaining
// indexes valid.
TEST_F(AdditionsEditor, DeleteReseedsTheRowNumbers)
{
    TEzafat_FRM &e = sales();
    for (int i = 0; i < 3; ++i)
        e.post(row(e, "ماليات بر ارزش افزوده", "10", "درآمد", "7"));
    e.BitBtn1Click(2);
    e.BitBtn1Click(1);
    e.post(row(e, "ماليات بر ارزش افزوده", "10", "درآمد", "7"));
    EXPECT_EQ(value("SELECT max(id) FROM tmp_tmpezafat").toInt(), 2);
    e.BitBtn1Click(1);
    e.BitBtn1Click(0);
    e.post(row(e, "ماليات بر ارزش افزوده", "10", "درآمد", "7"));
    EXPECT_EQ(value("SELECT max(id) FROM tmp_tmpezafat").toInt(), 1);
}

TEST_F(AdditionsEditor, LineLevies)
{
    WorkingTable levies(QStringLiteral("TmpAvarez_satri_Kharid"));
    ASSERT_TRUE(levies.create(LineLevies::columns()));
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, type) "
        "VALUES (5, 'دیگر', 10, 0, 1001, 'عوارض')");
    TEzafat_FRM e(AdditionsMembers::lineLevies());
    e.MabKol = Money::fromWhole(2500000);
    e.id_Radif = 3;
    e.setQuery("select * from tmp_tmpavarez_satri_kharid where id_radif = 3");
    e.FormShow();
    EXPECT_EQ(e.rowCount(), 0);
    const int r = e.append();
    e.setCell(r, "percent", "9");
    e.ColExit(r, "percent");
    // 9 percent of 2,500,000 is 225,000. Here the percent has its own column, so it stays while
    // the amount is filled in; F9 recomputes in the same way, 3 percent giving 75,000.
    EXPECT_EQ(e.cell(r, "cost"), "225000");
    e.setCell(r, "percent", "3");
    e.F9(r, "percent");
    EXPECT_EQ(e.cell(r, "cost"), "75000");
    struct Refusal {
        const char *field, *typed, *message;
    };
    // A negative entry is set to 0 with a message of its own, not just reported.
    for (const Refusal &c : {Refusal{"percent", "-1", "درصد نمی تواند منفی باشد "},
                             Refusal{"cost", "-500", "مبلغ نمی تواند منفی باشد"}}) {
        SCOPED_TRACE(c.field);
        MessageAnswers answers({1});
        e.setCell(r, c.field, c.typed);
        e.ColExit(r, c.field);
        EXPECT_EQ(e.cell(r, c.field), "0");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        // The refused cell keeps the focus.
        e.ColEnter(r, "hesabcode");
        EXPECT_EQ(e.focusField, c.field);
    }
    e.setCell(r, "cost", "1,234.5");
    e.ColExit(r, "cost");
    // The cell keeps the text as typed, with its separator, while the sum below reads it as
    // 1234.5.
    EXPECT_EQ(e.cell(r, "cost"), "1,234.5");
    EXPECT_EQ(e.footerSum().toString(), "1234.5");

    // With no line to compute from, a percent leaves the amount at 0 and both are refused.
    TEzafat_FRM d(AdditionsMembers::lineLevies());
    d.setQuery("select * from tmp_tmpavarez_satri_kharid where id_radif = 4");
    d.FormShow();
    const int s = d.append();
    d.setCell(s, "comment", "ماليات بر ارزش افزوده");
    d.setCell(s, "hesabcode", "1001");
    d.setCell(s, "percent", "5");
    d.ColExit(s, "percent");
    EXPECT_EQ(d.cell(s, "cost"), "0");
    d.setCell(s, "cost", "1000");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(d.close_BTNClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شما نمي توانيد هم مبلغ و هم درصد را مقداردهي کنيد")});
    }

    // The calling protocol: rows added for line 3 get the line; line 5's row is untouched.
    sql("DELETE FROM tmp_tmpavarez_satri_kharid WHERE id_radif IS NULL");
    setSetting(563, "x");
    // Runs while editLine has its dialog open. The pointer to the editor is valid only during that
    // time: it is null again once the call has returned, as the last check shows.
    setModalHook([](QDialog &dialog) {
        TEzafat_FRM *ed = frm_avarez_satri_kharid.data();
        const int n = ed->append();
        ed->setCell(n, "comment", "ماليات بر ارزش افزوده");
        ed->setCell(n, "hesabcode", "1001");
        ed->setCell(n, "percent", "9");
        ed->ColExit(n, "percent");
        ed->setCell(n, "type", "سایر");
        // Percent and computed amount are both filled here and closing still has to pass, unlike
        // in the editor without a base.
        EXPECT_TRUE(ed->close_BTNClick());
        return int(QDialog::Accepted);
    });
    TDocumentController asker;
    // 9 percent of 1,000,001 is 90,000.09. The stored row keeps the fraction, while the sum handed
    // back to the caller is the whole 90,000.
    const Money sum = LineLevies::editLine(asker, "tmp_tmpavarez_satri_kharid", 3, Money::fromWhole(1000001));
    clearModalHook();
    EXPECT_EQ(sum.toString(), "90000");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpavarez_satri_kharid WHERE id_radif = 3").toInt(), 1);
    EXPECT_EQ(SqlValues::moneyOrZero(value("SELECT cost FROM tmp_tmpavarez_satri_kharid WHERE id_radif = 3")).toString(),
              "90000.09");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpavarez_satri_kharid WHERE id_radif = 5").toInt(), 1);
    EXPECT_TRUE(frm_avarez_satri_kharid.isNull());
}

TEST_F(AdditionsEditor, ButtonOfTheInvoiceAndTheWindow)
{
    setSetting(30, "1");
    Tfactor &f = invoice();
    f.CreateEzafat();
    f.setShown("avarez", true);
    f.setShown("avarez_btn", true);
    line({.id = 1, .kalacode = 0, .gey = "1234567"});
    // The invoice total has to be computed before the button is clicked, as the percent is taken
    // from it: one line of quantity 1 at 1,234,567.
    f.mohasebetakhfif();
    ASSERT_EQ(f.mabkol, "1,234,567");
    // Two rows are entered while the dialog is open: 9 percent, which becomes 111,111, on a
    // person, and 25,000 on income account 7. The first row leaves the kind unset and still has to
    // pass the closing check with person 1001.
    setModalHook([](QDialog &dialog) {
        // The cast is unchecked, so the hook must be in place only while the additions window is
        // the dialog being opened; it is cleared right after the click.
        auto &form = static_cast<AdditionsEditorForm &>(dialog);
        TEzafat_FRM *e = Ezafat_FRM.data();
        const int r = e->append();
        e->setCell(r, "comment", "ماليات بر ارزش افزوده");
        e->setCell(r, "hesabcode", "1001");
        e->setCell(r, "cost", "9");
        e->F9(r, "cost");
        e->ColExit(r, "cost");
        e->setCell(r, "typ", "ماليات");
        e->post(r);
        const int s = e->append();
        e->setCell(s, "comment", "کرایه");
        e->setCell(s, "hesabtype", "درآمد");
        e->setCell(s, "hesabcode", "7");
        e->setCell(s, "cost", "25000");
        e->post(s);
        MessageAnswers answers({2});
        form.refresh();
        form.resize(820, 260);
        // Lets the resize and the repaint finish before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_additions_editor.png")));
        EXPECT_EQ(form.grid()->horizontalHeaderItem(2)->text(), "مبلغ/F9درصد");
        EXPECT_TRUE(e->close_BTNClick());
        return int(QDialog::Accepted);
    });
    f.avarez_btnClick();
    clearModalHook();
    // 111,111 + 25,000 = 136,111, and with the goods, 1,234,567 + 136,111 = 1,370,678 to pay.
    EXPECT_EQ(f.avarez, "136,111");
    EXPECT_EQ(f.gabelpardakht, "1,370,678");
}

TEST_F(AdditionsEditor, PersonOutsideTheUsersGroupsIsRefused)
{
    person(2002, QStringLiteral("شرکت دیگر"), 2);
    // Flags are numbered from 1 while the array starts at 0. The flag and the permission row for
    // group 1 are in place before the editor is made; person 2002 is in group 2, person 1001 in
    // group 1.
    CurrentUserFlags[314 - 1] = '1';
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) VALUES (?, 1, 1, 1)",
        {CurrentUserCode});
    TEzafat_FRM &e = sales();
    const int r = row(e, "ماليات بر ارزش افزوده", "10", "شخص", "2002");
    {
        MessageAnswers answers({1});
        e.ColExit(r, "hesabcode");
        EXPECT_TRUE(e.cell(r, "hesabcode").isEmpty());
        EXPECT_TRUE(e.Error);
        // The message is the one for a code that does not exist, so the user is not told that the
        // person is there.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شخصي با اين کد وجود ندارد")});
    }
    // Reset by hand, so the last check shows that an accepted code does not raise the flag again.
    e.Error = false;
    e.setCell(r, "hesabcode", "1001");
    e.ColExit(r, "hesabcode");
    EXPECT_EQ(e.cell(r, "hesabcode"), "1001");
    EXPECT_FALSE(e.Error);
}

TEST_F(AdditionsEditor, DetailCodesOfAPersonRow)
{
    sql("DELETE FROM taf2");
    sql("DELETE FROM taf");
    EXPECT_TRUE(add(Taf{.code = 10, .sharh = "اشخاص", .como = 1, .va = 1}));
    EXPECT_TRUE(add(Taf{.code = 11, .sharh = "دیگران", .como = 1, .va = 1}));
    EXPECT_TRUE(add(Taf{.code = 20, .sharh = "صندوقها", .como = 0, .va = 7}));
    // cotaf2 is the code a user types and codetaf2 the key that ends up in the taf2 column: typing
    // 5 stores 100. codtaf ties the detail account to its group.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 5, .sharh = "حساب الف", .codtaf = 10}));
    EXPECT_TRUE(add(Taf2{.codetaf2 = 101, .cotaf2 = 6, .sharh = "صندوق", .codtaf = 20}));
    EXPECT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 7, .sharh = "گروه دیگر", .codtaf = 11}));
    sql("UPDATE name_mo SET codetaf = 10 WHERE code = 1001");
    WorkingTable levies(QStringLiteral("TmpAvarez"));
    ASSERT_TRUE(levies.create("id integer GENERATED BY DEFAULT AS IDENTITY (START 1) PRIMARY KEY, comment varchar(50), "
                              "cost numeric(19,4), hesabcode integer, tafcode integer, taf2 integer"));
    CurrentUser.Taf2Person = true;
    CurrentUser.Taf2float = false;
    struct Case {
        const char *name;
        bool floating;
        const char *code;
        const char *taf2;   // empty: refused
    };
    // Person 1001 is in group 10, so 5 is found, while 6 in group 20 and 7 in group 11 are
    // refused. With floating detail accounts the group no longer matters and 7 gives 102. No
    // detail account has the code 9.
    const Case cases[] = {
        {"in the person's group", false, "5", "100"},
        {"a cash box", false, "6", ""},
        {"another group", false, "7", ""},
        {"another group, detail accounts float", true, "7", "102"},
        {"missing", false, "9", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the editor is built, so each case gets an editor made under its own setting.
        CurrentUser.Taf2float = c.floating;
        TEzafat_FRM e(AdditionsMembers::purchaseLevies());
        e.FormShow();
        ASSERT_TRUE(e.detailShown());
        const int r = e.append();
        e.setCell(r, "comment", "عوارض");
        e.setCell(r, "cost", "10");
        e.setCell(r, "hesabcode", "1001");
        e.setCell(r, "tafcode", c.code);
        // A refused case has one message to answer, an accepted one has none.
        MessageAnswers answers(*c.taf2 ? QList<int>{} : QList<int>{1});
        e.ColExit(r, "tafcode");
        EXPECT_EQ(e.cell(r, "taf2"), c.taf2);
        if (!*c.taf2) {
            EXPECT_TRUE(e.cell(r, "tafcode").isEmpty());
            EXPECT_EQ(e.focusField, "tafcode");
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي کد تفصيلي موردنظر وجود ندارد")});
        } else if (!c.floating) {
            // The detail account's name is joined to the person's title with an underscore.
            EXPECT_EQ(e.GetHesabTitle(r), "اداره ماليات آقای_حساب الف");
        }
    }
    // These settings live outside the fixture, so they are switched off again for the tests that
    // follow.
    CurrentUser.Taf2Person = false;
    CurrentUser.Taf2float = false;
}
