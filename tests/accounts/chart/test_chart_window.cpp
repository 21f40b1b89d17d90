// The chart window: lists that follow one another, search, the select operation by caller mode
// and picker code (with the writes into a caller's target), the voucher line by the focused list,
// free-standing second-level accounts, and the ribbon entries the forms enable.
#include "ChartFixture.h"
#include "support/Builders.h"
#include "accounts/chart/tar.h"
#include "core/ActionTable.h"
#include "core/FmainActions.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Sets up a small chart and drives the window's controller over it, mostly without a view. The
// lists hang on one another from groups through general, subsidiary and detail to second-level
// accounts, so a test positions them in that order before it searches or selects. What a selection
// does depends on the caller mode and the picker code, both set before FormShow. Results are read
// from the controller's fields, from its finished signal or from a registered target that stands
// in for the calling form.
class ChartWindow : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // A fatal failure in the base only returns from the base, so it has to be checked here
        // before the rows are added.
        if (HasFatalFailure())
            return;
        const int g1 = value("SELECT id_ghesab FROM g_hesab WHERE code_ghesab = 1").toInt();
        g2_ = value("SELECT id_ghesab FROM g_hesab WHERE code_ghesab = 2").toInt();
        ASSERT_TRUE(add(Ko{.code = 20, .cod = 11, .name = "صندوق", .gko = g1, .noa = "0", .mah = 0}));
        ASSERT_TRUE(add(Ko{.code = 21, .cod = 12, .name = "بانک", .gko = g2_, .noa = "0", .mah = 0}));
        // The percent sign in this name, like the underscore in a detail account's name below, is
        // there for the search test: both are wildcards in SQL and must be found as plain
        // characters.
        ASSERT_TRUE(add(Ko{.code = 22, .cod = 13, .name = "فروش 50%", .gko = g1, .noa = "0", .mah = 0}));
        cashMoe_ = add(Moe{.coko = 20, .como = 2, .sharh = "صندوق مرکزي"});
        ASSERT_TRUE(add(Moe{.coko = 20, .como = 3, .sharh = "تنخواه"}));
        ASSERT_TRUE(add(Moe{.coko = 21, .como = 1, .sharh = "ملت"}));
        const int group = add(DetailGroup{.nam_gtaf = "اشخاص آزمون", .va = 0});
        // Only the central cash account may take this detail group, which is why the detail list
        // is empty under the bank.
        ASSERT_TRUE(allowDetailGroup(cashMoe_, group));
        ali_ = add(Taf{.cota = 5, .sharh = "علي", .como = 1, .codgtaf = group, .va = 0});
        reza_ = add(Taf{.cota = 6, .sharh = "رضا_ي", .como = 1, .codgtaf = group, .va = 0});
        boxes_ = add(Taf{.cota = 7, .sharh = "صندوق ها", .como = 0, .codgtaf = group, .va = 7});
        ASSERT_TRUE(add(Taf2{.cotaf2 = 1, .sharh = "دوم علي", .codtaf = ali_}));
        // Belongs to no detail account: 0 makes it free-standing, to be listed only when the
        // setting for such accounts is on.
        ASSERT_TRUE(add(Taf2{.cotaf2 = 9, .sharh = "آزاد", .codtaf = 0}));
        ASSERT_TRUE(add(Taf2{.cotaf2 = 3, .sharh = "صندوق 1", .codtaf = boxes_}));
        group_ = group;
    }
    void TearDown() override
    {
        // The registered callbacks refer to local variables of a test, so no target may stay
        // behind for the next one.
        for (int code : {tarTarget(4), tarTarget(7), kTarVoucherLineTarget})
            Pickers::removeTarget(code);
        ChartTest::TearDown();
    }
    // A window shown as its caller would, on general 11, subsidiary 2 and detail 5.
    std::unique_ptr<Ttar> window(int mode, int pickerCode, bool details)
    {
        auto t = std::make_unique<Ttar>();
        EXPECT_EQ(t->TarCallerMode, 0);
        // The mode, the picker code and the hidden details are set before FormShow, as a caller
        // would do it.
        t->TarCallerMode = quint8(mode);
        t->show_test1 = quint8(pickerCode);
        if (!details)
            t->hideDetails();
        t->FormShow();
        // From left to right, since moving in one list reloads those that depend on it.
        EXPECT_TRUE(t->locate(Ttar::General, "cod", 11));
        EXPECT_TRUE(t->locate(Ttar::Subsidiary, "como", 2));
        EXPECT_TRUE(t->locate(Ttar::Detail, "cota", 5));
        return t;
    }
    static QStringList column(const Ttar &t, Ttar::List list, const char *name)
    {
        QStringList out;
        for (const QVariantMap &m : t.rows(list))
            out << m.value(name).toString().trimmed();
        return out;
    }
    int g2_ = 0, cashMoe_ = 0, group_ = 0, ali_ = 0, reza_ = 0, boxes_ = 0;
};

}

TEST_F(ChartWindow, ListsFollowAndSearchLiterally)
{
    Ttar t;
    t.FormShow();
    EXPECT_EQ(t.rows(Ttar::Groups).value(0).value("nam_ghesab").toString(), "کليه حسابها");
    EXPECT_EQ(column(t, Ttar::General, "cod"), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(column(t, Ttar::Subsidiary, "como"), (QStringList{"2", "3"}));
    EXPECT_EQ(column(t, Ttar::Detail, "cota"), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(column(t, Ttar::SecondLevel, "cotaf2"), QStringList{"1"});
    // The whole chain follows: group 2 leaves general account 12, its subsidiary account 1, and no
    // detail accounts, so the second level is empty as well.
    ASSERT_TRUE(t.locate(Ttar::Groups, "id_ghesab", g2_));
    EXPECT_EQ(column(t, Ttar::General, "cod"), QStringList{"12"});
    EXPECT_EQ(column(t, Ttar::Subsidiary, "como"), QStringList{"1"});
    EXPECT_TRUE(t.rows(Ttar::Detail).isEmpty());
    EXPECT_TRUE(t.rows(Ttar::SecondLevel).isEmpty());
    t.setCurrentRow(Ttar::Groups, 0);

    struct Case {
        Ttar::List list;
        int kind;
        const char *text;
        const char *column;
        QStringList rows;
        const char *current;
    };
    // A search by name narrows the list, while a search by code keeps the rows and only moves the
    // current one; an empty code leaves it at 12. The order counts: the code 7 makes that detail
    // account current, and its only second-level account, 3, is what the last two cases then find.
    const Case cases[] = {
        {Ttar::General, Ttar::ByName, "50%", "cod", {"13"}, "13"},
        {Ttar::General, Ttar::ByName, "5_%", "cod", {}, ""},
        {Ttar::General, Ttar::ByCode, "12", "cod", {"11", "12", "13"}, "12"},
        {Ttar::General, Ttar::ByCode, "", "cod", {"11", "12", "13"}, "12"},
        {Ttar::Detail, Ttar::ByName, "_", "cota", {"6"}, "6"},
        {Ttar::Detail, Ttar::ByName, "'", "cota", {}, ""},
        {Ttar::Detail, Ttar::ByName, "علی", "cota", {"5"}, "5"},   // Persian yeh finds the Arabic one
        {Ttar::Detail, Ttar::ByCode, "7", "cota", {"5", "6", "7"}, "7"},
        {Ttar::SecondLevel, Ttar::ByCode, "3", "cotaf2", {"3"}, "3"},
        {Ttar::SecondLevel, Ttar::ByName, "صندوق", "cotaf2", {"3"}, "3"},
    };
    t.setSearchText(Ttar::General, "");
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in list " + std::to_string(c.list));
        // The search by code left general account 12 current, which has no detail accounts, so the
        // detail cases first go back to 11.
        if (c.list == Ttar::Detail && t.current(Ttar::General)->value("cod").toInt() != 11)
            ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
        if (t.searchKind(c.list) != c.kind)
            t.setSearchKind(c.list, c.kind);
        t.setSearchText(c.list, QString::fromUtf8(c.text));
        EXPECT_EQ(column(t, c.list, c.column), c.rows);
        // No current row is expected as an empty text when the search finds nothing.
        const QVariantMap *row = t.current(c.list);
        EXPECT_EQ(row ? row->value(c.column).toString().trimmed() : QString(), c.current);
    }
    // Sorting by a column title: descending, ascending, then the list's own order.
    t.setSearchKind(Ttar::General, Ttar::ByName);
    t.sortBy(Ttar::General, 0);
    EXPECT_EQ(column(t, Ttar::General, "cod"), (QStringList{"13", "12", "11"}));
    t.sortBy(Ttar::General, 0);
    EXPECT_EQ(column(t, Ttar::General, "cod"), (QStringList{"11", "12", "13"}));
}

TEST_F(ChartWindow, SelectByModeAndPickerCode)
{
    QLineEdit code;
    QLabel label;
    int key = 0, exits = 0;
    auto owner = std::make_unique<QObject>();
    // Both picker codes write into the same fields, so the cases differ only in the text they put
    // there.
    for (int c : {4, 7})
        Pickers::registerTarget(tarTarget(c),
                                {.code = &code, .name = &label, .onExit = [&] { ++exits; },
                                 .onRow = [&](const PickedRow &r) { key = r.row.value("code").toInt(); }},
                                owner.get());
    struct Case {
        int mode, pickerCode;
        int result;           // -2: the window stays
        const char *label;    // written into the caller's target
        const char *codemoein;
    };
    // Code 4 writes the subsidiary name alone. Code 7 puts both numbers and both names together:
    // 11 and 2 give 112, followed by the general and the subsidiary name. Code 10 fills the
    // window's own fields instead, and in mode 1 a selection does nothing and the window stays.
    const Case cases[] = {
        {0, 0, 1, "", ""},
        {0, 4, 1, "صندوق مرکزي", ""},
        {0, 7, 1, "(112) صندوق - صندوق مرکزي", ""},
        {0, 10, 1, "", "2"},
        {1, 0, -2, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pickerCode + 100 * c.mode);
        code.clear();
        label.clear();
        key = 0;
        exits = 0;
        auto t = window(c.mode, c.pickerCode, false);
        // Not a dialog result, so it remains only if the window never finished.
        int result = -2;
        QObject::connect(t.get(), &Ttar::finished, [&](int r) { result = r; });
        t->taeedClick();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(label.text(), c.label);
        EXPECT_EQ(t->codemoein, c.codemoein);
        // Only the cases with a label write into the target; there its exit callback must run
        // exactly once.
        if (*c.label) {
            EXPECT_EQ(code.text(), "2");
            EXPECT_EQ(key, cashMoe_);
            EXPECT_EQ(exits, 1);
        }
        if (c.pickerCode == 10) {
            EXPECT_EQ(t->codekol, "11");
            EXPECT_EQ(t->nameKol, "صندوق");
            EXPECT_EQ(t->Namemoein, "صندوق مرکزي");
            EXPECT_EQ(t->idmoein, cashMoe_);
            EXPECT_EQ(t->idkol, 20);
        }
    }
    // Mode 6: the keys by the focused list.
    struct Keys {
        Ttar::List focused;
        // The key of the second-level account is not known when the table is written, so -1 stands
        // for it and is replaced by the key looked up below.
        int taf1, taf2;
    };
    for (const Keys k : {Keys{Ttar::General, 0, 0}, Keys{Ttar::Detail, ali_, 0}, Keys{Ttar::SecondLevel, ali_, -1}}) {
        SCOPED_TRACE(k.focused);
        auto t = window(6, 0, true);
        // A leftover from an earlier pick. With the general list focused it must be overwritten
        // with 0, not handed back as if chosen.
        t->codeTaf1Bazargani = 77;
        t->focused = k.focused;
        t->taeedClick();
        EXPECT_EQ(t->codeKolBazargani, 20);
        EXPECT_EQ(t->CodemoinBazargani, cashMoe_);
        EXPECT_EQ(t->codeTaf1Bazargani, k.taf1);
        const int second = value("SELECT codetaf2 FROM taf2 WHERE cotaf2 = 1").toInt();
        EXPECT_EQ(t->CodeTaf2Bazargani, k.taf2 < 0 ? second : 0);
    }
    // Mode 6 positions the lists by the keys it is given.
    Ttar six;
    six.TarCallerMode = 6;
    // Given before FormShow, which looks the key up and moves to general account 12 instead of the
    // first one, 11.
    six.codeKolBazargani = 21;
    six.FormShow();
    EXPECT_EQ(six.current(Ttar::General)->value("cod").toInt(), 12);
    EXPECT_TRUE(six.taeedVisible);
    // The messages: no general account, then (mode 6) no subsidiary account.
    sql("DELETE FROM moe WHERE coko = 21");
    six.FormShow();
    ASSERT_TRUE(six.locate(Ttar::General, "cod", 12));
    {
        MessageAnswers answers({1});
        six.taeedClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("معین مشخص نشده است")});
    }
    // A search without a match leaves no current general account, and that is reported before the
    // subsidiary account is looked at.
    six.setSearchText(Ttar::General, "هيچ");
    {
        MessageAnswers answers({1});
        six.taeedClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سرفصل كل مشخص نشده است")});
    }
}

// The focused list decides how much of the voucher line is written: the general account in each
// case, and the levels further right only when the focus has reached them.
TEST_F(ChartWindow, VoucherLineByTheFocusedList)
{
    QVariantMap line;
    int exits = 0;
    auto editor = std::make_unique<QObject>();
    Pickers::registerTarget(kTarVoucherLineTarget,
                            {.onExit = [&] { ++exits; }, .onRow = [&](const PickedRow &r) { line = r.row; }}, editor.get());
    const QString taf2 = value("SELECT codetaf2 FROM taf2 WHERE cotaf2 = 1").toString();
    struct Case {
        Ttar::List focused;
        QVariantMap expected;   // besides the general account, always written
        // Fields that must not be in the row at all. This differs from an expected empty text,
        // which overwrites what the line held before: a subsidiary pick blanks the detail code but
        // leaves lasttaf out.
        QStringList absent;
    };
    const Case cases[] = {
        {Ttar::General, {}, {"codemoe", "codetafzele", "codetafzele2"}},
        {Ttar::Subsidiary,
         {{"codemoe", "2"}, {"maincodemoin", QString::number(cashMoe_)}, {"namemoin", "صندوق مرکزي"},
          {"codetafzele", ""}, {"nametafzele2", ""}, {"maincodetafzele2", ""}},
         {"lasttaf"}},
        {Ttar::Detail,
         {{"codemoe", "2"}, {"codetafzele", "5"}, {"maincodetafzele", QString::number(ali_)}, {"nametafzele", "علي"},
          {"codetafzele2", "0"}, {"maincodetafzele2", "0"}, {"nametafzele2", ""}, {"nametaf2", ""}},
         {"lasttaf2"}},
        {Ttar::SecondLevel,
         {{"codetafzele", "5"}, {"codetafzele2", "1"}, {"maincodetafzele2", taf2}, {"nametafzele2", "دوم علي"},
          {"nametaf2", "دوم علي"}, {"lasttaf2", taf2}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focused);
        line.clear();
        exits = 0;
        // The pointer is released because a window in mode 2 is freed through its own closing, as
        // the end of this test shows; a unique_ptr would delete it a second time.
        Ttar *t = window(2, 0, true).release();
        tar = t;
        QPointer<Ttar> alive(t);
        t->focused = c.focused;
        t->taeedClick();
        // The window object still exists after the pick, with its mode changed to 3, but the
        // shared pointer to it is already cleared.
        EXPECT_EQ(alive->TarCallerMode, 3);
        EXPECT_TRUE(tar.isNull());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(line.value("codekol").toString(), "11");
        EXPECT_EQ(line.value("maincodekol").toString(), "20");
        EXPECT_EQ(line.value("column").toInt(), 5);
        EXPECT_EQ(line.value("ishazine").toString(), QString::number(group_));
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(line.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(line.contains(a)) << a.toStdString();
        // Ends this round's window at once. Deleting through the guarded pointer does no harm if
        // it is already gone.
        delete alive.data();
    }
    // Closing a mode-2 window without a pick frees it.
    Ttar *t = window(2, 0, true).release();
    tar = t;
    QPointer<Ttar> alive(t);
    t->closeWindow();
    EXPECT_TRUE(tar.isNull());
    // Closing only schedules the deletion, so the pending event is sent before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ChartWindow, FreeStandingSecondLevelAccounts)
{
    // The setting is stored before the window is created, so that the window starts with it.
    setting(333, "1");
    Ttar t;
    t.FormShow();
    EXPECT_TRUE(t.Taf2Shenavar);
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
    ASSERT_TRUE(t.locate(Ttar::Detail, "cota", 5));
    // Detail account 5 has a second-level account 1 of its own, yet the list shows the
    // free-standing 9. Account 7 below, set up with va 7, still shows its own account 3.
    EXPECT_EQ(column(t, Ttar::SecondLevel, "cotaf2"), QStringList{"9"});
    ASSERT_TRUE(t.locate(Ttar::Detail, "cota", 7));
    EXPECT_EQ(column(t, Ttar::SecondLevel, "cotaf2"), QStringList{"3"});
}

TEST_F(ChartWindow, TheMainWindowsEntryAndTheView)
{
    for (const char *action : {"codehaye_hesabdari", "tarif_arz"}) {
        SCOPED_TRACE(action);
        const ActionRow *row = ActionTable::find(action);
        ASSERT_TRUE(row);
        EXPECT_TRUE(TFmainActions::targetAvailable(*row));
    }
    // The right is withdrawn before the view is built and given back only after that view is gone,
    // so each view is built under a single setting.
    allow(180, false);
    {
        Ttar t;
        TtarForm view(t);
        EXPECT_FALSE(view.btnTurnover->isEnabled()) << "the turnover takes flag 180";
    }
    allow(180);
    Ttar t;
    t.TarCallerMode = 1;
    t.taeedEnabled = false;
    TtarForm view(t);
    view.resize(1290, 640);
    view.show();
    EXPECT_FALSE(view.taeed->isVisible());
    EXPECT_TRUE(view.lists[Ttar::Subsidiary].btnNew->isEnabled());
    EXPECT_TRUE(view.lists[Ttar::Detail].btnNew->isEnabled());
    EXPECT_TRUE(view.lists[Ttar::SecondLevel].btnDelete->isEnabled());
    EXPECT_TRUE(view.btnTurnover->isEnabled());
    view.lists[Ttar::General].grid->setFocus();
    EXPECT_EQ(view.windowTitle(), "       تعريف كدهاي حسابداري");
    grab(view, "chart-window");
    int finished = 0;
    QObject::connect(&t, &Ttar::finished, [&] { ++finished; });
    // In mode 1 the window is only for maintaining the chart, so the select operation must not
    // finish it even when called directly.
    t.taeedClick();
    EXPECT_EQ(finished, 0);
    view.reject();
    EXPECT_EQ(t.TarCallerMode, 0);
}

// What the account fields of other forms read from the picker: the subsidiary's key, whatever
// the picker code.
TEST_F(ChartWindow, TheAccountPickerHandsBackTheSubsidiarysKey)
{
    for (int pickerCode : {5, 6, 10}) {
        SCOPED_TRACE(pickerCode);
        // Takes the place of the modal loop: it receives the dialog the picker built, makes the
        // selection on its controller and returns the result as if a user had closed it. The
        // result starts at 0, so a selection that never finishes counts as no choice.
        setModalHook([](QDialog &d) {
            auto &view = static_cast<TtarForm &>(d);
            EXPECT_TRUE(view.controller.locate(Ttar::General, "cod", 11));
            int result = 0;
            QObject::connect(&view.controller, &Ttar::finished, [&](int r) { result = r; });
            view.controller.taeedClick();
            return result;
        });
        const PickedRow row = Pickers::choose({.kind = PickKind::Account, .options = {{"show_test1", pickerCode}}});
        // Cleared before the assertion, which leaves the test on failure and would otherwise leave
        // the hook in place for other tests.
        clearModalHook();
        ASSERT_TRUE(row.chosen);
        EXPECT_EQ(row.row.value("idmoein").toInt(), cashMoe_);
        EXPECT_EQ(row.code, "2");
        EXPECT_EQ(row.name, "صندوق مرکزي");
    }
}
