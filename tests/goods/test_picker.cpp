// The goods list as picker: modal results by caller code, a registered line editor's write-back
// and enabling, the multi-selection texts, the motorcycle check and inactive goods.
#include "GoodsFixture.h"
#include "goods/Form3.h"
#include "goods/GoodsPick.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Registers four goods for each test: 3 and 12 are ordinary, 20 carries ismotor = 1 and 30 is
// inactive. The tests rely on these codes and on 3 and 12 being the first two rows of the list.
class Picker : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        goods({.code = 3, .name = "چای سبز"});
        goods({.code = 12, .name = "سیب قرمز"});
        goods({.code = 20, .name = "موتور", .ismotor = 1});
        goods({.code = 30, .name = "کهنه", .active = 0});
    }
    void TearDown() override
    {
        // The handlers registered under these modes capture locals of the test body by reference,
        // so they must be gone before the next test picks anything. A test that registers another
        // mode has to add it here.
        for (int mode : {2, 18, 1112})
            GoodsPick::unregisterTarget(mode);
        GoodsTest::TearDown();
    }
    void moveTo(TForm3 &f, int code)
    {
        f.findcode(code);
        // The assertion checks the row actually reached, but a failure leaves only this helper and
        // the calling test goes on.
        ASSERT_EQ(f.field("code").toInt(), code);
    }
};

}

TEST_F(Picker, ModalResultsByCallerCode)
{
    struct Case {
        int mode;
        int result;
    };
    // Modes 11111 and 11110 end with 10. Mode 999 ends with 1, and so does 4242, for which no
    // target is registered.
    for (const Case c : {Case{11111, 10}, Case{11110, 10}, Case{999, 1}, Case{4242, 1}}) {
        SCOPED_TRACE(c.mode);
        TForm3 f;
        f.GoodsPickMode = c.mode;
        f.FormShow();
        moveTo(f, 12);
        // Starting at -1 keeps a signal that never came apart from a real result of 0.
        int closed = -1;
        QObject::connect(&f, &TForm3::closeRequested, [&](int r) { closed = r; });
        EXPECT_EQ(f.BitBtn3Click(), c.result);
        EXPECT_EQ(closed, c.result);
        EXPECT_EQ(f.field("code").toInt(), 12);
        EXPECT_EQ(f.LastPickedGoodsCode, 12);
        if (c.mode == 999) {
            EXPECT_EQ(f.codeX, "12");
        }
    }
}

TEST_F(Picker, TheRegisterCannotChoose)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    EXPECT_FALSE(f.chooseEnabled);
}

TEST_F(Picker, ARegisteredLineEditorGetsCodeExitAndFocusAndIsEnabledOnClose)
{
    QStringList calls;
    // The three entries come from this callback, so the list proves that write ran once with code
    // 12; enable is recorded apart because it must run only at FormClose.
    GoodsPick::registerTarget(2, {.write = [&](int code, const QString &name) {
                                      calls << QStringLiteral("cod_k=%1").arg(code) << "cod_kExit" << "NextFocus";
                                  },
                                  .enable = [&] { calls << "enabled"; }});
    TForm3 f;
    f.GoodsPickMode = 2;
    f.FormShow();
    // The search text leaves سیب قرمز as the current row, so code 12 is picked without moveTo.
    f.nserach = 1;
    f.listbox = "سیب";
    f.setserachqry();
    int closed = -1;
    QObject::connect(&f, &TForm3::closeRequested, [&](int r) { closed = r; });
    // With a registered editor the click returns 0 while the signal carries 2, the mode; the
    // caller codes above give the same number both ways.
    EXPECT_EQ(f.BitBtn3Click(), 0);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(calls, (QStringList{"cod_k=12", "cod_kExit", "NextFocus"}));
    // The search is remembered and put back.
    EXPECT_EQ(f.itemx, 1);
    EXPECT_EQ(f.itemtext, "سیب");
    f.FormClose();
    EXPECT_EQ(calls.last(), "enabled");
}

TEST_F(Picker, MultiSelectionTexts)
{
    // The "x" start values show that the callback runs even with no row selected, when it passes
    // two empty texts.
    QString codes = "x", names = "x";
    GoodsPick::registerTarget(1112, {.multiSelection = [&](const QString &c, const QString &n) {
                                         codes = c;
                                         names = n;
                                     }});
    TForm3 f;
    f.GoodsPickMode = 1112;
    f.FormShow();
    f.BitBtn3Click();
    EXPECT_EQ(codes, QString());
    EXPECT_EQ(names, QString());
    // These are row positions, not goods codes: rows 0 and 1 give 3 and 12.
    f.selectedRows = {0, 1};
    f.BitBtn3Click();
    EXPECT_EQ(codes, "(kala = 3 )  or (kala = 12 )  ");
    EXPECT_EQ(names, "(چای سبز )  ____(سیب قرمز )  ");
}

TEST_F(Picker, MotorcycleTransferCheck)
{
    bool motorTransfer = false;
    int written = 0;
    // The check is asked again at each press, so changing the local variable is enough for the
    // second press to pass.
    GoodsPick::registerTarget(18, {.write = [&](int code, const QString &) { written = code; },
                                   .isMotorTransfer = [&] { return motorTransfer; }});
    TForm3 f;
    f.GoodsPickMode = 18;
    f.FormShow();
    moveTo(f, 20);
    {
        MessageAnswers answers({1});
        f.BitBtn3Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "کالای انتخاب موتور است. لطفا از قسمت حواله انتقالی موتور اقدام کنید.")});
        EXPECT_EQ(written, 0);
    }
    motorTransfer = true;
    f.BitBtn3Click();
    EXPECT_EQ(written, 20);
}

TEST_F(Picker, InactiveGoodsNeedFlag1371)
{
    TForm3 f;
    f.GoodsPickMode = 11111;
    f.FormShow();
    moveTo(f, 30);
    {
        MessageAnswers answers({1});
        EXPECT_EQ(f.BitBtn3Click(), 0);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("شما به کالای غیرفعال دسترسی ندارید.")});
    }
    // The right is looked up at the press: the same open window that returned 0 now returns 10.
    allow(1371, true);
    EXPECT_EQ(f.BitBtn3Click(), 10);
}

TEST_F(Picker, ATypedLetterIsNotCarriedIntoTheNextOpening)
{
    GoodsPickKeyMark = 100;
    TForm3 f;
    f.GoodsPickMode = 11111;
    // The letter is set before FormShow, which moves it into the search box and selects search 7.
    f.namex = "س";
    f.FormShow();
    EXPECT_EQ(f.listbox, "س");
    EXPECT_EQ(f.nserach, 7);
    f.FormClose();
    EXPECT_TRUE(f.namex.isEmpty());
}
