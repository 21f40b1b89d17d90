// Typing voucher lines: code resolution as the cursor moves, the line checks when a line is posted,
// the editing helpers (insert above, delete, copy from the last line, descriptions), the chart
// window's pick, the nature warning, and the lines grid driven by keys.
#include "VoucherFixture.h"
#include "accounts/chart/tar.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "accounts/vouchers/VoucherLineEntry.h"
#include "core/db/Connections.h"
#include "core/ui/Pickers.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

using namespace kdtest;
using namespace vouchers;

namespace {

class LineEntry : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        exec("DELETE FROM form_log_user");
        const int group = scalar("INSERT INTO g_taf (nam_gtaf, va) VALUES ('گروه', 0) RETURNING id_gtaf").toInt();
        exec(QStringLiteral("UPDATE taf SET codgtaf = %1 WHERE code IN (%2, %3)").arg(group).arg(personTaf).arg(cashTaf));
        exec(QStringLiteral("INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) VALUES (%1, %2)").arg(subsidiary).arg(group));
        subsidiary2 = scalar(QStringLiteral("INSERT INTO moe (coko, como, sharh) VALUES (%1, 2, 'معين دو') RETURNING code").arg(general)).toInt();
        setFlag(1546, false);
        ASSERT_TRUE(w.newVoucher());
    }
    // Types a whole line through the columns as the cursor would move; the column the cursor
    // stands on after the codes (ColNumber when every code resolved).
    int typeCodes(const QStringList &codes)
    {
        int at = w.entry.enterColumn(ColGeneral);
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
        typeCodes(codes);
        w.entry.setText(ColBed, bed);
        w.entry.setText(ColBes, bes);
        return w.entry.post();
    }
    QString lines()
    {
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
    ASSERT_EQ(typeLine({"9101", "1", "9001"}, "۱۲,۵۰۰", ""), -1);
    EXPECT_EQ(scalar("SELECT codekol_ || '/' || codemoen_ || '/' || codetafzele_ || '/' || codetafzele2_ || '/' || va || '/' "
                     "|| bed || '/' || bes || '/' || codetafzele2 FROM tmp_tempsanad WHERE code = 1").toString(),
              QStringLiteral("%1/%2/%3/0/1/12500.0000/0.0000/0").arg(general).arg(subsidiary).arg(personTaf));
}

TEST_F(LineEntry, TypedTextTakesDigitsOnly)
{
    w.entry.edit(1);
    EXPECT_FALSE(w.entry.setText(ColGeneral, "91a"));
    EXPECT_FALSE(w.entry.setText(ColBed, "12.5x"));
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
    exec("INSERT INTO ko (cod, name, gko, noa, mah) VALUES (9102, 'کل دو', 1, '0', 0)");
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
    ASSERT_EQ(typeLine({"9101", "1", "9001"}, "", "100"), -1);   // mah 0 credited
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_EQ(answers.seen().first().captions, QStringList{"ادامه"});
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مانده حساب با ماهيت حساب مغايرت دارد")});
    // A debit that brings the balance back agrees.
    w.entry.append();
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
    EXPECT_FALSE(Pickers::hasTarget(kTarVoucherLineTarget));
    EXPECT_EQ(w.entry.line().codes[2], "9001");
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_TRUE(w.entry.editing());
    EXPECT_TRUE(w.change);
    EXPECT_EQ(grid->currentIndex().column(), ColGeneral);
    // Types into the current cell's editor as a user would and presses Enter there.
    const auto typeCell = [&](const QString &text) {
        const QModelIndex at = grid->currentIndex();
        grid->edit(at);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(at));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    };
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
