// Typing voucher lines: code resolution as the cursor moves, the line checks when a line is posted,
// the editing helpers (insert above, delete, copy from the last line, descriptions), the chart
// window's pick, the nature warning, and the lines grid driven by keys.
#include "VoucherFixture.h"
#include "support/Builders.h"
#include "accounts/chart/tar.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "accounts/vouchers/VoucherLineEntry.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/F_Set_Form.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

using namespace kdtest;
using namespace vouchers;

namespace {

// Keeps one Tsan, w, for the whole test and drives it either through w.entry directly or through
// the keys of a TsanForm built on it. Posted lines land in tmp_tempsanad, so the tests compare the
// entry's state with what that table holds.
class LineEntry : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        exec("DELETE FROM form_log_user");
        const int group = add(DetailGroup{.nam_gtaf = "گروه", .va = 0});
        // Person 9001 and cash 9007 join the group allowed under subsidiary 1. Bank 9002 keeps
        // group 0, and the table of codes below expects it to be refused.
        exec(QStringLiteral("UPDATE taf SET codgtaf = %1 WHERE code IN (%2, %3)").arg(group).arg(personTaf).arg(cashTaf));
        ASSERT_TRUE(allowDetailGroup(subsidiary, group));
        subsidiary2 = add(Moe{.coko = general, .como = 2, .sharh = "معين دو"});
        setFlag(1546, false);
        ASSERT_TRUE(w.newVoucher());
    }
    // Types a whole line through the columns as the cursor would move; the column the cursor
    // stands on after the codes (ColNumber when every code resolved).
    int typeCodes(const QStringList &codes)
    {
        int at = w.entry.enterColumn(ColGeneral);
        // Each code is set, its column left and the next one entered, since it is entering that
        // reports a refusal: for 9101 then 9, enterColumn(ColDetail) answers ColSubsidiary and the
        // loop ends there. The columns must be consecutive, with ColNumber right after the four
        // code levels.
        for (int level = 0; level < codes.size(); ++level) {
            w.entry.setText(ColGeneral + level, codes.at(level));
            w.entry.leaveColumn(ColGeneral + level);
            at = w.entry.enterColumn(ColGeneral + level + 1);
            if (at != ColGeneral + level + 1)
                return at;
        }
        return at;
    }
    int typeLine(const QStringList &codes, const QString &bed, const QString &bes)
    {
        // The column reached is not looked at, so a line with missing or refused codes still gets
        // its amounts and goes to post(). This is how the posting cases reach the checks on an
        // absent general or subsidiary code.
        typeCodes(codes);
        w.entry.setText(ColBed, bed);
        w.entry.setText(ColBes, bes);
        return w.entry.post();
    }
    // Shows the window, opens the first listed voucher for edit and focuses its lines grid.
    VoucherLinesGrid *openFirstForEdit(TsanForm &view)
    {
        view.show();
        view.list()->selectRow(0);
        QTest::keyClick(view.list(), Qt::Key_F4);
        EXPECT_TRUE(w.editorOpen);
        VoucherLinesGrid *grid = view.lines();
        // A widget gets real focus only in an active window, so the wait has to come before
        // setFocus(); the line is expected to be in edit once the grid has focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        grid->setFocus();
        EXPECT_TRUE(w.entry.editing());
        return grid;
    }
    // Types into the grid's current cell editor as a user would and presses Enter there.
    static void typeCell(VoucherLinesGrid *grid, const QString &text)
    {
        // The index is kept from before the edit, because Enter moves the current cell on. The
        // text replaces what the cell held, so an empty string clears it. Enter is sent to the
        // cell's editor, not to the grid, as it would be for a user typing there.
        const QModelIndex at = grid->currentIndex();
        grid->edit(at);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(at));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QString lines()
    {
        // A null description shows as "-", since joining a null with || would make the whole item
        // null and string_agg would drop the line. The line code is printed too, so gaps in the
        // numbering show.
        return scalar("SELECT string_agg(code || ':' || coalesce(sharh, '-'), ',' ORDER BY code) FROM tmp_tempsanad").toString();
    }
    Tsan w;
    int subsidiary2 = 0;
};

}

TEST_F(LineEntry, CodesResolveAsTheCursorMovesAndAFailureKeepsItsColumn)
{
    struct Case {
        QStringList codes;
        bool setting504;
        int stopsAt;           // the column the cursor stays on
        const char *message;   // empty: none
    };
    // With setting 504 on, an empty subsidiary passes and the cursor runs through to ColNumber;
    // with it off, the same empty code holds the cursor. 9007 is the cash account, whose box has
    // second-level code 1, so 5 is not found.
    const QList<Case> cases{
        {{"9101", "1", "9001", "0"}, false, ColNumber, ""},
        {{"777"}, false, ColGeneral, "کد کل وارد شده صحيح نمي باشد."},
        {{""}, false, ColGeneral, "لطفا کد کل را وارد نماييد"},
        {{"9101", "9"}, false, ColSubsidiary, "کد معين وارد شده صحيح نمي باشد."},
        {{"9101", ""}, false, ColSubsidiary, "لطفا کد معين را وارد نماييد"},
        {{"9101", "", "0", "0"}, true, ColNumber, ""},
        {{"9101", "1", "9002"}, false, ColDetail, "کد تفضيلي وارد شده صحيح نمي باشد."},
        {{"9101", "1", "9007", "5"}, false, ColDetail2, "کد تفضيلي 2 وارد شده صحيح نمي باشد."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes.join('/').toStdString());
        setting504(c.setting504);
        ASSERT_TRUE(w.newVoucher());
        w.entry.edit(1);
        MessageAnswers answers(QString(c.message).isEmpty() ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(typeCodes(c.codes), c.stopsAt);
        EXPECT_EQ(answers.texts(), QString(c.message).isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
    }
}

TEST_F(LineEntry, PostingChecksTheLineAndNamesTheColumn)
{
    struct Case {
        QStringList codes;
        const char *bed, *bes;
        bool setting504, temporary;
        int result;            // -1 posted, else the column
        const char *message;
    };
    // Just one of debit and credit has to hold an amount: 500 with 300, and two empty amounts,
    // both stop on ColBed. A temporary voucher may post with neither. With 504 on, a line without
    // a subsidiary posts on the general account alone.
    const QList<Case> cases{
        {{"9101", "1", "9001"}, "500", "", false, false, -1, ""},
        {{"9101", "", "0"}, "500", "", true, false, -1, ""},
        {{"9101"}, "500", "", false, false, ColSubsidiary, "سرفصل معين مشخص نشده است !!!"},
        {{}, "500", "", false, false, ColGeneral, "سرفصل كل مشخص نشده است !!!"},
        {{"9101", "1", "9001"}, "500", "300", false, false, ColBed, "يكي از مقادير بدهكار و بستانكار بايد مبلغ داشته باشد"},
        {{"9101", "1", "9001"}, "", "", false, false, ColBed, "يكي از مقادير بدهكار و بستانكار بايد مبلغ داشته باشد"},
        {{"9101", "1", "9001"}, "", "", false, true, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes.join('/').toStdString() + c.bed + "/" + c.bes);
        setting504(c.setting504);
        ASSERT_TRUE(w.newVoucher());
        w.header.temporary = c.temporary;
        w.entry.edit(1);
        MessageAnswers answers(QString(c.message).isEmpty() ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(typeLine(c.codes, c.bed, c.bes), c.result);
        EXPECT_EQ(answers.texts(), QString(c.message).isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(w.entry.editing(), c.result >= 0);   // a refused line stays in edit
    }
    // A posted line carries the ids the writer saves, and zeros for what was left empty.
    setting504(false);
    ASSERT_TRUE(w.newVoucher());
    w.entry.edit(1);
    // Persian digits and the group comma are read as 12500, the empty credit becomes 0.0000, and
    // va 1 is the kind personTaf was created with.
    ASSERT_EQ(typeLine({"9101", "1", "9001"}, "۱۲,۵۰۰", ""), -1);
    // A null in one of these columns would make the joined text null, so the comparison also shows
    // that none is left.
    EXPECT_EQ(scalar("SELECT codekol_ || '/' || codemoen_ || '/' || codetafzele_ || '/' || codetafzele2_ || '/' || va || '/' "
                     "|| bed || '/' || bes || '/' || codetafzele2 FROM tmp_tempsanad WHERE code = 1").toString(),
              QStringLiteral("%1/%2/%3/0/1/12500.0000/0.0000/0").arg(general).arg(subsidiary).arg(personTaf));
}

TEST_F(LineEntry, TypedTextTakesDigitsOnly)
{
    w.entry.edit(1);
    EXPECT_FALSE(w.entry.setText(ColGeneral, "91a"));
    EXPECT_FALSE(w.entry.setText(ColBed, "12.5x"));
    // numeric(19,4) leaves 15 digits before the point, and this number has 16.
    EXPECT_FALSE(w.entry.setText(ColBed, "1234567890123456"));   // beyond numeric(19,4)
    EXPECT_TRUE(w.entry.setText(ColGeneral, "۹۱۰۱"));
    EXPECT_EQ(w.entry.text(ColGeneral), "9101");
    EXPECT_TRUE(w.entry.setText(ColSharh, "it's 100% a_b"));
    EXPECT_EQ(w.entry.text(ColSharh), "it's 100% a_b");
}

TEST_F(LineEntry, AChangedGeneralCodeClearsOnlyTheSubsidiary)
{
    w.entry.edit(1);
    ASSERT_EQ(typeLine({"9101", "1", "9001"}, "100", ""), -1);
    // 9102 gets no subsidiary, so code 1, valid under 9101, must fail once the general code is
    // changed.
    ASSERT_TRUE(add(Ko{.cod = 9102, .name = "کل دو", .gko = 1, .noa = "0", .mah = 0}));
    w.entry.edit(1);
    EXPECT_EQ(w.entry.enterColumn(ColGeneral), ColGeneral);
    w.entry.setText(ColGeneral, "9102");
    w.entry.leaveColumn(ColGeneral);
    EXPECT_EQ(w.entry.enterColumn(ColSubsidiary), ColSubsidiary);
    EXPECT_EQ(w.entry.line().codes[1], "0");
    EXPECT_EQ(w.entry.line().codes[2], "9001");   // its own parent has not changed yet
    w.entry.setText(ColSubsidiary, "1");
    w.entry.leaveColumn(ColSubsidiary);
    MessageAnswers answers({1});   // subsidiary 1 is not under 9102
    EXPECT_EQ(w.entry.enterColumn(ColDetail), ColSubsidiary);
}

TEST_F(LineEntry, ALineInsertedAboveLineThreeBecomesLineThreeAndCopyingTakesTheLastLine)
{
    w.entry.edit(1);
    ASSERT_EQ(typeLine({"9101", "1"}, "", "500"), -1);
    for (const char *text : {"b", "c", "d"}) {
        w.entry.append();
        w.entry.setText(ColSharh, text);
        ASSERT_EQ(typeLine({"9101", "1"}, "10", ""), -1);
    }
    // Copying from line 1 (credit 500) into the debit of a new line 2 gives 500.
    w.entry.edit(1);
    w.entry.append();
    ASSERT_TRUE(w.entry.copyFromPrevious(ColBed));
    EXPECT_EQ(w.entry.text(ColBed), "500");
    ASSERT_TRUE(w.entry.copyFromPrevious(ColGeneral));
    EXPECT_EQ(w.entry.text(ColGeneral), "9101");
    w.entry.cancel();
    w.entry.edit(1);
    EXPECT_FALSE(w.entry.copyFromPrevious(ColBed));   // not on the first line

    ASSERT_TRUE(w.entry.insertAbove(3));
    EXPECT_EQ(w.entry.editRow(), 2);
    w.entry.setText(ColSharh, "new");
    ASSERT_EQ(typeLine({"9101", "1"}, "5", ""), -1);
    EXPECT_EQ(lines(), "1:-,2:b,3:new,4:c,5:d");
    EXPECT_EQ(w.entry.returnRow(), 2);

    // Deleting asks; the answer yes deletes.
    {
        MessageAnswers answers({7, 6});
        EXPECT_FALSE(w.entry.deleteLine(3));
        EXPECT_TRUE(w.entry.deleteLine(3));
    }
    // Deleting leaves the other line numbers as they are, so 3 is missing here.
    EXPECT_EQ(lines(), "1:-,2:b,4:c,5:d");
    MessageAnswers none({1});
    EXPECT_FALSE(w.entry.deleteLine(0));
    EXPECT_EQ(none.texts(), QStringList{MessageAnswers::asShown("در سند سطري ثبت نشده است !!!")});
}

TEST_F(LineEntry, TheNatureWarningHasOneContinueButtonAndThePostGoesOn)
{
    setFlag(1546);
    w.entry.edit(1);
    MessageAnswers answers({1});
    // The account has no earlier lines, so 100 credited leaves it in credit, against mah 0. The
    // warning only informs: post() still returns -1 and the line is kept.
    ASSERT_EQ(typeLine({"9101", "1", "9001"}, "", "100"), -1);   // mah 0 credited
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_EQ(answers.seen().first().captions, QStringList{"ادامه"});
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مانده حساب با ماهيت حساب مغايرت دارد")});
    // A debit that brings the balance back agrees.
    w.entry.append();
    // 100 credited and 300 debited leave 200 on the debit side, so the nature agrees again.
    EXPECT_EQ(typeLine({"9101", "1", "9001"}, "300", ""), -1);
    setFlag(1546, false);
}

TEST_F(LineEntry, TheChartPickFillsTheLineAndDescriptionsComeFromTheirList)
{
    QVariantMap asked;
    Pickers::registerPicker(PickKind::Account, [&](const PickRequest &r) {
        asked = r.options;
        Pickers::deliver(kTarVoucherLineTarget,
                         {.chosen = true, .code = "9001",
                          .row = {{"codekol", "9101"}, {"maincodekol", general}, {"namekol", "کل"}, {"codemoe", "1"},
                                  {"maincodemoin", subsidiary}, {"namemoin", "معين"}, {"codetafzele", "9001"},
                                  {"maincodetafzele", personTaf}, {"nametafzele", "تفصيلي"}, {"lastkol", general},
                                  {"lasttaf", personTaf}, {"ishazine", 4}}});
        return PickedRow{};
    });
    w.entry.edit(1);
    w.entry.openChart();
    Pickers::removePicker(PickKind::Account);
    EXPECT_EQ(asked.value("mode").toInt(), 2);
    // The target has to exist only while the chart is open; one left behind could receive a later
    // pick.
    EXPECT_FALSE(Pickers::hasTarget(kTarVoucherLineTarget));
    EXPECT_EQ(w.entry.line().codes[2], "9001");
    // The delivered row has no va; 1 is the kind personTaf was created with.
    EXPECT_EQ(w.entry.line().va, 1);
    EXPECT_EQ(w.entry.chartPosition()[0], general);
    // An expense item credited is warned about.
    w.entry.setText(ColBes, "40");
    {
        MessageAnswers answers({1});
        EXPECT_EQ(w.entry.post(), -1);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("!کاربر گرامي حساب اين هزينه در اين سطر بستانکار شده است")});
    }

    QVariantMap descriptionAsked;
    Pickers::registerPicker(PickKind::Classification, [&](const PickRequest &r) {
        descriptionAsked = r.options;
        return PickedRow{.chosen = true, .code = "1", .name = "اجاره ماه"};
    });
    w.entry.edit(1);
    ASSERT_TRUE(w.entry.pickDescription());
    Pickers::removePicker(PickKind::Classification);
    EXPECT_EQ(descriptionAsked.value("tab").toInt(), 27);
    EXPECT_EQ(descriptionAsked.value("caption").toString(), "طبقه بندي شرح سند حسابداري");
    EXPECT_EQ(w.entry.text(ColSharh), "اجاره ماه");
    exec("DELETE FROM tabaghehbandi WHERE va = '>'");
    // The description picked above goes into the emptied list. The second call finds the same text
    // there, tells the user and returns false instead of adding it twice.
    EXPECT_TRUE(w.entry.addDescription());
    EXPECT_EQ(w.entry.descriptions(), QStringList{"اجاره ماه"});
    MessageAnswers again({1});
    EXPECT_FALSE(w.entry.addDescription());
    EXPECT_EQ(again.texts(), QStringList{MessageAnswers::asShown("شرح مورد نظر در طبقه بندي وجود دارد")});
}

TEST_F(LineEntry, TheGridIsTypedByKeysAndShowsGroupedAmounts)
{
    setFlag(203);
    TsanForm view(w);
    view.show();
    QTest::keyClick(view.list(), Qt::Key_F2);
    ASSERT_TRUE(w.editorOpen);
    VoucherLinesGrid *grid = view.lines();
    // Keyboard focus needs an active window, so the grid is focused only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_TRUE(w.entry.editing());
    EXPECT_TRUE(w.change);
    EXPECT_EQ(grid->currentIndex().column(), ColGeneral);
    const auto typeCell = [&](const QString &text) { LineEntry::typeCell(grid, text); };
    // An unknown general code keeps the cursor on the general column.
    {
        MessageAnswers answers({1});
        typeCell("777");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد کل وارد شده صحيح نمي باشد.")});
    }
    EXPECT_EQ(grid->currentIndex().column(), ColGeneral);
    typeCell("9101");
    EXPECT_EQ(grid->currentIndex().column(), ColSubsidiary);
    typeCell("1");
    typeCell("9001");
    EXPECT_EQ(grid->currentIndex().column(), ColDetail2);
    typeCell("0");
    typeCell("");                   // line number
    typeCell("اجاره");              // description, then the debit
    EXPECT_EQ(grid->currentIndex().column(), ColBed);
    typeCell("12500");
    typeCell("");                   // credit: Enter goes to the next line
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), ColGeneral);
    EXPECT_EQ(count("tmp_tempsanad"), 1);
    EXPECT_EQ(scalar("SELECT bed::text || sharh FROM tmp_tempsanad WHERE code = 1").toString(), "12500.0000اجاره");
    // The amount columns show digit groups.
    const QModelIndex amount = grid->model()->index(0, ColBed);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(amount));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(amount.data(), QLocale()), "12,500");
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_lines.png")));
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Escape);   // drops the empty new line
    EXPECT_FALSE(w.entry.editing());
    EXPECT_EQ(grid->model()->rowCount(), 1);
    setFlag(203, false);
}

TEST_F(LineEntry, GridKeysInsertAboveDeleteAndCopy)
{
    setFlag(204);
    const WriteOutcome saved = write({line(personTaf, 0, 500, "a"), line(plainTaf, 250, 0, "b"), line(plainTaf, 250, 0, "c")});
    ASSERT_TRUE(saved.ok());
    TsanForm view(w);
    view.show();
    view.list()->selectRow(0);
    QTest::keyClick(view.list(), Qt::Key_F4);
    ASSERT_TRUE(w.editorOpen);
    VoucherLinesGrid *grid = view.lines();
    grid->reload(2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    grid->setFocus();
    ASSERT_TRUE(w.entry.editing());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Insert: a new line above the third, in edit; Esc drops it.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(w.entry.inserting());
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // F4 on the debit of a line copies the last line left (line 1, credit 500 minus debit 0).
    grid->setCurrentIndex(grid->model()->index(0, ColBed));
    grid->setCurrentIndex(grid->model()->index(1, ColBed));
    EXPECT_TRUE(w.entry.editing());
    EXPECT_EQ(w.entry.editRow(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), ColBed);
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_EQ(w.entry.text(ColBed), "500");
    EXPECT_EQ(grid->model()->index(1, ColBed).data().toString(), "500");
    // F3 deletes the current line after the question (an edit is cancelled first).
    MessageAnswers answers({6});
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(scalar("SELECT string_agg(sharh, ',' ORDER BY code) FROM tmp_tempsanad").toString(), "a,c");
    setFlag(204, false);
}

TEST_F(LineEntry, AFreeSecondLevelCodeFoundPostsTheLineAtOnce)
{
    setFlag(204);
    setSetting(333, "1");
    ASSERT_TRUE(write({line(personTaf, 0, 500, "a")}).ok());
    TsanForm view(w);
    VoucherLinesGrid *grid = openFirstForEdit(view);
    ASSERT_TRUE(w.entry.editing());
    grid->setCurrentIndex(grid->model()->index(0, ColDetail2));
    const auto typeCell = [&](const QString &text) { LineEntry::typeCell(grid, text); };
    const auto stored = [&] {
        return scalar("SELECT coalesce(codetafzele2, 0) || '/' || coalesce(codetafzele2_, 0) || '/' || coalesce(nametafzele2, '') "
                      "FROM tmp_tempsanad WHERE code = 1").toString();
    };
    // A code not found is not posted, and the cursor stays on its column.
    {
        MessageAnswers answers({1});
        typeCell("5");
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد تفضيلي 2 وارد شده صحيح نمي باشد.")});
    }
    EXPECT_EQ(grid->currentIndex().column(), ColDetail2);
    EXPECT_EQ(stored(), "0/0/");
    // Found: written at once, the line stays in edit and the cursor goes on.
    typeCell("1");
    // The code, its id and its name are all in the table although the line was not left; setting
    // 333 is what brings this early post.
    EXPECT_EQ(stored(), QStringLiteral("1/%1/صندوق").arg(cashBox));
    EXPECT_TRUE(w.entry.editing());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), ColNumber);
    // A new line posted at once is checked as any post: no amount yet puts the cursor on the debit.
    grid->setCurrentIndex(grid->model()->index(0, ColBes));
    typeCell("500");                // Enter on the credit: a new line
    ASSERT_TRUE(w.entry.inserting());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    {
        MessageAnswers answers({1});
        // The fourth code is what triggers the post. The new line has no debit or credit at that
        // moment, so the check refuses it and the cursor jumps to ColBed rather than to ColNumber.
        for (const char *code : {"9101", "1", "9001", "1"})
            typeCell(QString::fromUtf8(code));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("يكي از مقادير بدهكار و بستانكار بايد مبلغ داشته باشد")});
    }
    EXPECT_EQ(grid->currentIndex().column(), ColBed);
    EXPECT_TRUE(w.entry.inserting());
    setSetting(333, "0");
    setFlag(204, false);
}

TEST_F(LineEntry, ColumnTitlesSortTheLinesAndPostALineInEditFirst)
{
    setFlag(204);
    ASSERT_TRUE(write({line(personTaf, 0, 500, "b"), line(plainTaf, 250, 0, "a"), line(plainTaf, 250, 0, "c")}).ok());
    TsanForm view(w);
    VoucherLinesGrid *grid = openFirstForEdit(view);
    QHeaderView *header = grid->horizontalHeader();
    const auto clickTitle = [&](int column) {
        // Aims at the middle of the title, away from the section edges where a press would start a
        // column resize.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const auto shown = [&] {
        QStringList out;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << grid->model()->index(row, ColSharh).data().toString();
        return out.join(',');
    };
    // The first line is in edit with a new description: the click posts it, then sorts.
    grid->setCurrentIndex(grid->model()->index(0, ColSharh));
    ASSERT_TRUE(w.entry.editing());
    ASSERT_TRUE(w.entry.setText(ColSharh, "d"));
    clickTitle(ColSharh);
    EXPECT_EQ(scalar("SELECT sharh FROM tmp_tempsanad WHERE code = 1").toString(), "d");
    EXPECT_EQ(shown(), "d,c,a");
    EXPECT_EQ(grid->currentIndex().row(), 0);      // still on its line
    clickTitle(ColSharh);
    EXPECT_EQ(shown(), "a,c,d");
    // The cursor follows its line, not its row: ascending order puts d last, at row 2.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // The third click takes the sort off, and the lines return to their own order: d, a, c.
    clickTitle(ColSharh);
    EXPECT_EQ(shown(), "d,a,c");
    // Another column starts descending; equal values keep the lines' own order.
    clickTitle(ColBed);
    EXPECT_EQ(shown(), "a,c,d");
    // Ctrl on a second title orders the equal lines by it, descending, then ascending.
    const auto ctrlClickTitle = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x, header->height() / 2));
    };
    const QList<TSortKey> twoKeys{{ColBed, Qt::DescendingOrder}, {ColSharh, Qt::DescendingOrder}};
    ctrlClickTitle(ColSharh);
    // Only the tie at 250 is affected: c goes before a, while d with debit 0 stays last.
    EXPECT_EQ(shown(), "c,a,d");
    ctrlClickTitle(ColSharh);
    EXPECT_EQ(shown(), "a,c,d");
    ctrlClickTitle(ColSharh);   // taken off again
    // The third Ctrl click removes the second key alone; the debit key stays as the first.
    EXPECT_EQ(sortKeysOf(*grid), QList<TSortKey>{twoKeys.first()});
    ctrlClickTitle(ColSharh);
    EXPECT_EQ(shown(), "c,a,d");
    EXPECT_EQ(sortKeysOf(*grid), twoKeys);   // what the window's layout keeps
    // A line refused by its checks stays in edit and nothing is sorted.
    grid->setCurrentIndex(grid->model()->index(0, ColBed));
    ASSERT_TRUE(w.entry.editing());
    // Row 0 is c, whose credit is 0 already, so a debit of 0 leaves the line without an amount and
    // the post that precedes the sort is refused.
    ASSERT_TRUE(w.entry.setText(ColBed, "0"));
    {
        MessageAnswers answers({1});
        clickTitle(ColSharh);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("يكي از مقادير بدهكار و بستانكار بايد مبلغ داشته باشد")});
    }
    EXPECT_TRUE(w.entry.editing());
    EXPECT_EQ(shown(), "c,a,d");
    EXPECT_EQ(sortKeysOf(*grid), twoKeys);
    // A refused click must leave the arrow where it was, or the title would show an order the
    // lines are not in.
    EXPECT_EQ(header->sortIndicatorSection(), int(ColBed));
    // Keys put on the grid (a restored layout) sort the lines by both.
    grid->setCurrentIndex(grid->model()->index(0, ColBed));
    ASSERT_TRUE(w.entry.setText(ColBed, "250"));
    ASSERT_TRUE(grid->postLine());
    setSortKeys(*grid, {});
    // Debit 0 brings d to the front, then a and c, equal at 250, follow by description.
    setSortKeys(*grid, {{ColBed, Qt::AscendingOrder}, {ColSharh, Qt::AscendingOrder}});
    EXPECT_EQ(shown(), "d,a,c");
    setFlag(204, false);
}

TEST_F(LineEntry, TheWindowPutsOnEachUsersLayoutAndCtrlSOpensItsSettings)
{
    QSqlDatabase db = mainConnection();
    // Both layouts are removed first, since the design is kept at a first showing and a stored one
    // would hide the values checked below.
    ASSERT_TRUE(FormLayouts::remove(db, "san", 0));
    ASSERT_TRUE(FormLayouts::remove(db, "san", CurrentUserCode));
    // Returns a pointer into the layout passed in, so a width changed through it is part of what
    // is stored later; null when the layout has no grid named lines.
    const auto linesGrid = [](FormLayouts::Layout &l) -> FormLayouts::Grid * {
        for (FormLayouts::Grid &g : l.grids)
            if (g.name == "lines")
                return &g;
        return nullptr;
    };
    {
        TsanForm view(w);
        view.show();
    }
    // The first showing keeps the design under user 0, the lines grid's columns by field.
    std::optional<FormLayouts::Layout> layout = FormLayouts::stored(db, "san", 0);
    ASSERT_TRUE(layout);
    FormLayouts::Grid *lines = linesGrid(*layout);
    ASSERT_NE(lines, nullptr);
    bool found = false;
    for (FormLayouts::Column &c : lines->columns)
        if (c.name == "sharh") {
            // The design width is 220; storing 300 for the current user alone makes it plain which
            // layout the next window puts on.
            EXPECT_EQ(c.width, 220);
            c.width = 300;
            found = true;
        }
    ASSERT_TRUE(found);
    ASSERT_TRUE(FormLayouts::store(db, "san", CurrentUserCode, *layout));
    TsanForm view(w);
    view.show();
    EXPECT_EQ(view.lines()->columnWidth(ColSharh), 300);
    int opened = 0;
    setModalHook([&](QDialog &d) {
        opened += dynamic_cast<TF_Set_Form *>(&d) != nullptr;
        return 0;
    });
    QTest::keyClick(view.list(), Qt::Key_S, Qt::ControlModifier);
    clearModalHook();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(view.isMaximized());
    ASSERT_TRUE(FormLayouts::remove(db, "san", CurrentUserCode));
    // With the main window maximized the window opens maximized.
    QWidget main;
    // Nothing passes this widget to the window, so its name is what marks it as the main window. A
    // new TsanForm is then shown, since view was shown before this widget existed.
    main.setObjectName("Fmain");
    main.showMaximized();
    ASSERT_TRUE(main.isMaximized());
    TsanForm again(w);
    again.show();
    EXPECT_TRUE(again.isMaximized());
}
