// The goods identifier dialog: the save's refusals as one table, the columns a saved identifier
// gets, a failed column retried, rules fixed once values are recorded, the settings list's
// buttons, and the view by keys.
#include "GoodsFixture.h"
#include "core/db/Settings.h"
#include "goods/identifiers/IdentifiersSection.h"
#include "goods/identifiers/Tfrm_DetailShenaseForm.h"
#include "goods/identifiers/frm_DetailShenase.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Starts without definitions or rules, so counts and stored texts in these tests reflect only what
// a test adds. Deleting rows does not rewind the id sequence; a test that depends on the next id
// sets the sequence itself.
class IdentifierDefinitions : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        sql("DELETE FROM shenasekala_define");
        sql("DELETE FROM shenasekala_setting");
    }
    // The definitions and rules as stored, one text.
    QString stored()
    {
        // Gives for example "1:Expiry:DateExpire|1formatDateExpire=1": the definitions, a bar,
        // then each rule led by its identifier's id. Both parts are ordered so that equal content
        // gives equal text. string_agg over no rows is null, and null joined to text is null, so
        // without coalesce an empty table would blank the whole result.
        return value("SELECT coalesce(string_agg(d.id || ':' || d.name || ':' || d.typeshenase, ' ' ORDER BY d.id), '') || '|' || "
                     "coalesce((SELECT string_agg(s.idshenase || s.namsesetting || '=' || s.valuesetting, ' ' "
                     "ORDER BY s.idshenase, s.namsesetting) FROM shenasekala_setting s), '') FROM shenasekala_define d")
            .toString();
    }
    bool column(const char *table, const char *name)
    {
        // to_regclass gives null for a table that does not exist, so the answer is false rather
        // than an error. PostgreSQL keeps dropped columns in pg_attribute, hence the last
        // condition.
        return value("SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass(?) AND attname = ? AND NOT attisdropped",
                     {QString::fromLatin1(table), QString::fromLatin1(name)})
                   .toInt()
               == 1;
    }
    // A saved text identifier with lengths 2 to 8, digits only, and one recorded value.
    int textWithValues()
    {
        // The definition is made through the dialog, not by a plain insert, because the save also
        // adds the column that the insert below fills. The dialog receives its new id in
        // IdShenase, and the column's name is built from it. The recorded 55 is what makes the
        // identifier count as used.
        Tfrm_DetailShenase d;
        d.FormShow();
        d.edt_name = "سری";
        d.cmb_Type = 1;
        d.edt_MinLength = "2";
        d.edt_MaxLength = "8";
        d.chk_JustNumber = true;
        d.btnSaveClick();
        EXPECT_TRUE(d.accepted);
        sql(QStringLiteral("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string%1_sh_) VALUES (1, 1, '55')").arg(d.IdShenase));
        return d.IdShenase;
    }
};

// The cases run in order on the same tables, and the accepted ones change what later ones meet.
// The repeated name has to come before the expiry date is renamed, and the third text is refused
// only because the case before it added a second one. Reordering the table changes its results.
TEST_F(IdentifierDefinitions, RefusalsWriteNothing)
{
    ASSERT_TRUE(add(IdentifierKind{.id = 1, .name = "Expiry", .typeshenase = "DateExpire"}));
    ASSERT_TRUE(add(IdentifierKind{.id = 2, .name = "بچ", .typeshenase = "String"}));
    sql("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) VALUES "
        "(2, 'MinLength_String', '3'), (2, 'MaxLength_String', '10')");
    // The two rows above were given their ids by hand, which does not advance the sequence.
    // Setting it to 2 makes the next new identifier 3 instead of colliding with an existing one.
    sql("SELECT setval(pg_get_serial_sequence('shenasekala_define', 'id'), 2)");
    struct Case {
        const char *name;
        int id;                 // 0 a new identifier
        bool canChange;
        QString title;
        int kind;
        QString least, most;
        QString message;        // empty: accepted
        QString focus;
    };
    // Kind 0 is the expiry date, 1 a text and -1 no choice. Once values are recorded, the allowed
    // lengths may only widen: from 3 to 10, a least of 4 or a greatest of 9 is refused, while 1 to
    // 20 is accepted. For a new text both lengths must lie within 0 to 500, with the greatest not
    // below the least; 0 and 0 passes.
    const Case cases[] = {
        {"blank name", 0, true, "  ", 1, "", "", "نام وارد نشده است", "edt_name"},
        {"no kind", 0, true, "رنگ", -1, "", "", "نوع انتخاب نشده است", "cmb_Type"},
        {"repeated name in another case", 0, true, "expiry", 1, "", "", "نام شناسه تکراری می باشد", "edt_name"},
        {"second expiry date", 0, true, "انقضا دوم", 0, "", "", "تاریخ انقضا تعریف شده است و قابل انتخاب نیست.", "cmb_Type"},
        {"least below zero", 0, true, "رنگ", 1, "-1", "5", "حداقل طول رشته کمتر از صفر نمی تواند باشد.", "edt_MinLength"},
        {"least above 500", 0, true, "رنگ", 1, "501", "5", "حداقل طول رشته بیشتر از 500 کاراکتر نمی تواند باشد.", "edt_MinLength"},
        {"greatest below zero", 0, true, "رنگ", 1, "0", "-2", "حداکثر طول رشته کمتر از صفر نمی تواند باشد.", "edt_MaxLength"},
        {"greatest 600", 0, true, "رنگ", 1, "0", "600", "حداکثر طول رشته بیشتر از 500 کاراکتر نمی تواند باشد.", "edt_MaxLength"},
        {"least raised on used values", 2, false, "بچ", 1, "4", "10", "حداقل طول رشته بیشتر از مقدار قبلی (3) نمی تواند باشد.",
         "edt_MinLength"},
        {"greatest lowered on used values", 2, false, "بچ", 1, "3", "9", "حداکثر طول رشته کمتر از مقدار قبلی (10) نمی تواند باشد.",
         "edt_MaxLength"},
        {"greatest below least", 0, true, "رنگ", 1, "6", "5", "حداکثر از حداقل باید بزرگتر باشد.", "edt_MaxLength"},
        {"used values: least lowered, greatest raised", 2, false, "بچ", 1, "1", "20", "", ""},
        {"renaming the expiry date", 1, true, "تاریخ مصرف", 0, "", "", "", ""},
        {"least 0 and greatest 0", 0, true, "رنگ", 1, "0", "0", "", ""},
        {"third text", 0, true, "سوم", 1, "0", "5", "نوع رشته ای 2 تا تعریف شده است و قابل تعریف مجدد نیست. ", "cmb_Type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the save, so a refusal can be shown to leave both definitions and rules
        // untouched and an acceptance to change them.
        const QString before = stored();
        Tfrm_DetailShenase d;
        // The id and CanChange go in before FormShow, which loads an existing identifier by its
        // id. The edited values follow it, or loading would overwrite them.
        d.IdShenase = c.id;
        d.CanChange = c.canChange;
        d.FormShow();
        d.edt_name = c.title;
        d.cmb_Type = c.kind;
        d.edt_MinLength = c.least;
        d.edt_MaxLength = c.most;
        // An accepted case prepares no answer, since no message should appear.
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        d.btnSaveClick();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(d.accepted);
            EXPECT_NE(stored(), before);
        } else {
            // After a refusal the dialog stays open with the focus on the control to correct.
            EXPECT_FALSE(d.closed);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
            EXPECT_EQ(d.focused, c.focus);
            EXPECT_EQ(stored(), before);
        }
    }
    EXPECT_EQ(value("SELECT name FROM shenasekala_define WHERE id = 1").toString(), "تاریخ مصرف");
    // The rows inserted at the start had only the two lengths. The digits-only rule appears as 0
    // because a save writes the unticked box too.
    EXPECT_EQ(value("SELECT string_agg(namsesetting || '=' || valuesetting, ' ' ORDER BY namsesetting) FROM shenasekala_setting "
                    "WHERE idshenase = 2")
                  .toString(),
              "Just_number_String=0 MaxLength_String=20 MinLength_String=1");
}

// Follows a new expiry date from the empty dialog through the stored columns and rules to a second
// opening.
TEST_F(IdentifierDefinitions, ANewExpiryDateThreeGetsItsColumnInBothTablesAndItsRules)
{
    // Makes the next id 3, on which the column names checked below depend.
    sql("SELECT setval(pg_get_serial_sequence('shenasekala_define', 'id'), 2)");
    Tfrm_DetailShenase d;
    d.FormShow();
    // Until a kind is chosen neither group of rules is shown; choosing the date further down
    // brings up its panel.
    EXPECT_FALSE(d.shown("pnl_Date"));
    EXPECT_FALSE(d.shown("pnl_String"));
    d.edt_name = "انقضا";
    d.cmb_Type = 0;
    d.cmb_FormatDate = 1;
    d.chk_ShowExchange = true;
    d.edt_NumberDay = "15";
    d.chk_ForoshFactor = true;
    d.chk_HavaleAnbar = true;   // hidden, saved as it is
    EXPECT_TRUE(d.shown("pnl_Date"));
    EXPECT_FALSE(d.shown("chk_HavaleAnbar"));
    EXPECT_EQ(d.showExchangeCaption(), "نمایش ستون تاریخ شمسی براساس تاریخ میلادی");
    d.btnSaveClick();
    ASSERT_TRUE(d.accepted);
    EXPECT_EQ(d.IdShenase, 3);
    // The column has to exist in both the stock-card table and the temporary one.
    EXPECT_TRUE(column("kardex_an_shenasekala", "dateexpire3_sh_"));
    EXPECT_TRUE(column("shenasekala_tmp_table", "dateexpire3_sh_"));
    // Rules are written even when left alone in the dialog: allowKharidFactorDateExpire was never
    // touched and is read back as 0 below.
    EXPECT_EQ(value("SELECT count(*) FROM shenasekala_setting WHERE idshenase = 3").toInt(), 11);
    QString v;
    for (const auto &[rule, expected] : {std::pair{"formatDateExpire", "1"}, {"NumberDayToAllertDateExpire", "15"},
                                         {"allowForoshFactorDateExpire", "1"}, {"allowHavaleAnbarDateExpire", "1"},
                                         {"allowKharidFactorDateExpire", "0"}}) {
        // Asserted because v is shared between the rounds; after a failed load it could still hold
        // the previous rule's value.
        ASSERT_TRUE(TSettings::LoadSettingShenaseKala(3, QString::fromLatin1(rule), v)) << rule;
        EXPECT_EQ(v, QString::fromLatin1(expected)) << rule;
    }
    // Opened again: the kind and the format are fixed.
    Tfrm_DetailShenase again;
    // Setting the id before FormShow opens the saved identifier. The hidden tick returns with it,
    // which shows that hiding a box does not lose its value.
    again.IdShenase = 3;
    again.FormShow();
    EXPECT_EQ(again.cmb_FormatDate, 1);
    EXPECT_TRUE(again.chk_HavaleAnbar);
    EXPECT_FALSE(again.enabled("cmb_Type"));
    EXPECT_FALSE(again.enabled("cmb_FormatDate"));
}

// With the temporary table renamed away, adding its column fails after the definition has already
// been stored. The save must be repeatable from that half-finished state.
TEST_F(IdentifierDefinitions, AFailedColumnKeepsTheDefinitionAndTheSecondSaveAddsIt)
{
    sql("ALTER TABLE shenasekala_tmp_table RENAME TO shenasekala_tmp_table_away");
    Tfrm_DetailShenase d;
    d.FormShow();
    d.edt_name = "بچ";
    d.cmb_Type = 1;
    d.edt_MaxLength = "12";
    {
        // Two answers are prepared, but only the first message's text is pinned down.
        MessageAnswers answers({1, 1});
        d.btnSaveClick();
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown("افزودن ستون با خطا مواجه شد"));
    }
    EXPECT_FALSE(d.closed);
    // The id is filled in although the save did not finish. It is what lets the next save continue
    // with this definition, and the kind is locked from here on because the definition already
    // exists.
    const int id = d.IdShenase;
    ASSERT_GT(id, 0);
    EXPECT_EQ(value("SELECT count(*) FROM shenasekala_define").toInt(), 1);
    EXPECT_FALSE(d.enabled("cmb_Type"));
    sql("ALTER TABLE shenasekala_tmp_table_away RENAME TO shenasekala_tmp_table");
    // The same dialog saves again once the table is back. The id and the count of 1 show that it
    // completes the first definition instead of inserting another.
    d.btnSaveClick();
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(d.IdShenase, id);
    EXPECT_EQ(value("SELECT count(*) FROM shenasekala_define").toInt(), 1);
    EXPECT_TRUE(column("shenasekala_tmp_table", QStringLiteral("string%1_sh_").arg(id).toLatin1().constData()));
}

// Runs the list's edit and new buttons, with answerSubs standing in for the user inside the dialog
// they open.
TEST_F(IdentifierDefinitions, RecordedValuesKeepDigitsOnlyAndTheListTellsTheDialog)
{
    const int id = textWithValues();
    TSoftWareSettingIdentifiers list;
    list.reload();
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows[0].kind, "رشته");
    // Starts as true so that the later check also fails if the dialog was never opened.
    bool sawCanChange = true;
    list.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "Tfrm_DetailShenase");
        auto &d = static_cast<Tfrm_DetailShenase &>(sub);
        sawCanChange = d.CanChange;
        EXPECT_EQ(d.IdShenase, id);
        EXPECT_TRUE(d.chk_JustNumber);
        EXPECT_FALSE(d.enabled("chk_JustNumber"));
        // Code can still untick the disabled box, so this tests that the save itself keeps the
        // rule. The name is changed at the same time to prove that the save went through, while
        // the digits-only rule is read back as 1.
        d.chk_JustNumber = false;
        d.edt_name = "سری ساخت";
        d.btnSaveClick();
        return d.accepted;
    });
    list.btnEditShenaseClick();
    EXPECT_FALSE(sawCanChange);
    // After the edit the list has been read again and its current row is still the edited
    // identifier.
    EXPECT_EQ(list.rows[list.current].name, "سری ساخت");
    QString v;
    ASSERT_TRUE(TSettings::LoadSettingShenaseKala(id, QStringLiteral("Just_number_String"), v));
    EXPECT_EQ(v, "1");
    // A new one from the list: the dialog comes with no id.
    list.answerSubs([&](const QString &, QObject &sub) {
        auto &d = static_cast<Tfrm_DetailShenase &>(sub);
        EXPECT_EQ(d.IdShenase, 0);
        EXPECT_TRUE(d.CanChange);
        d.edt_name = "انقضا";
        d.cmb_Type = 0;
        d.btnSaveClick();
        return d.accepted;
    });
    list.btnNewShenaseClick();
    EXPECT_EQ(list.rows.size(), 2);
}

// Drives the window with keys alone and checks the values as they arrive in the dialog object d
// behind it.
TEST_F(IdentifierDefinitions, TheDialogByKeys)
{
    Tfrm_DetailShenase d;
    d.FormShow();
    Tfrm_DetailShenaseForm view(d);
    view.show();
    // Key presses go to the focused widget, and focus needs an active window.
    activate(view);
    auto *kind = qobject_cast<QComboBox *>(view.named("cmb_Type"));
    ASSERT_TRUE(kind);
    EXPECT_FALSE(view.named("pnl_String")->isVisible());
    view.named("edt_name")->setFocus();
    typeLetters(focused(), QStringLiteral("سری"));
    kind->setFocus();
    // No kind is selected at first, so the first Down reaches index 0, the expiry date, and the
    // second reaches 1, the text. The panels must follow the selection.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(d.cmb_Type, 1);
    EXPECT_TRUE(view.named("pnl_String")->isVisible());
    EXPECT_FALSE(view.named("pnl_Date")->isVisible());
    view.named("edt_MaxLength")->setFocus();
    type(QStringLiteral("9"));
    // F2 saves, so the typed length is not confirmed with Enter first and still has to be stored.
    press(Qt::Key_F2);
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(value("SELECT name FROM shenasekala_define").toString(), "سری");
    QString v;
    ASSERT_TRUE(TSettings::LoadSettingShenaseKala(d.IdShenase, QStringLiteral("MaxLength_String"), v));
    EXPECT_EQ(v, "9");
}

}
