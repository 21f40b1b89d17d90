// The settings form's detail-field lists: rows kept within their limits, the row checks, and each
// list saved through the form's save and read back from `setting`.
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/values/Money.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingsCatalogue.h"
#include "settings/options/SoftWareSetting.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;
using SettingLists::DetailField;
using SettingLists::Details;

namespace {

// The tests seed rows by SQL, edit the lists through the `SettingLists` functions on a prepared
// form, save with `save_BTNClick`, and then query the tables directly or show a second form to see
// what was kept. Order matters throughout: seeding comes before the form is shown, and the lists
// are edited after it.
class SettingListsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, before the statement below uses the database.
        CompanyTest::SetUp();
        // Five codes for the general list and eight for the order list, the same numbers as the
        // limits checked below. Blanking them makes both lists start empty.
        sql("UPDATE setting SET name = '', share = '', status = 0 WHERE code BETWEEN 374 AND 378 OR code BETWEEN 386 AND 393");
        TSettings::reopenSettingsCache();
    }
    void sql(const QString &statement)
    {
        // A failing statement ends only this helper, not the test that called it; the failure is
        // still recorded with the statement.
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    // code: name|share|status
    QString stored(int code)
    {
        // Each column is coalesced since one NULL would make the whole joined text NULL. NULL and
        // empty therefore read alike: a blank position with status 0 gives "||0".
        return db_.scalar(QStringLiteral("SELECT COALESCE(name, '') || '|' || COALESCE(share, '') || '|' || COALESCE(status::text, '') "
                                         "FROM hesab1.setting WHERE code = %1").arg(code)).toString();
    }
    // `Detailedinfo_CH` and `Detailedinfo_CHX` are deliberately not touched here, because the
    // tests set them or rely on what showing the form made of them.
    void prepare(TSoftWareSetting_FRM &f)
    {
        f.FormShow();
        // Options unrelated to the lists that would stop the save.
        for (const char *box : {"Arz_CHX", "ChBox2", "PrintFact_CHX", "Print2Fact_CHX", "PrintFact_fast_CHX", "Print2Fact_fast_CHX",
                                "EzafatPishfarz_CHX", "DefultEzafatKharid_CHX", "DefultAvarezKharid_CHX", "C419", "DetailInfo_chb",
                                "c444", "ch_tamir", "ch_send_all_stock_kala_to_site"})
            f.setTicked(QString::fromUtf8(box), false);
        // Left on so that the save does not stop to ask about blank cheques.
        f.setTicked(QStringLiteral("C480_chb"), true);
    }
};

}

// Nothing is saved here; all of it concerns the rows held by the form.
TEST_F(SettingListsTest, EachListKeepsToItsLimitAndChecksItsRows)
{
    struct Case {
        Details list;
        int limit;
    };
    for (const Case &c : {Case{Details::General, 5}, Case{Details::Order, 8}}) {
        TSoftWareSetting_FRM f;
        prepare(f);
        // Rows are passed with id 0 and the list numbers them itself: after five general rows the
        // next id is 6, after eight order rows it is 9.
        for (int i = 1; i <= c.limit; ++i)
            ASSERT_TRUE(SettingLists::appendDetailField(f, c.list, {0, QStringLiteral("فيلد %1").arg(i), QStringLiteral("عدد"), true}));
        EXPECT_FALSE(SettingLists::appendDetailField(f, c.list, {0, QStringLiteral("اضافه"), QStringLiteral("عدد"), true}))
            << "row " << c.limit + 1 << " is refused";
        EXPECT_EQ(SettingLists::detailFields(f, c.list).size(), c.limit);
        // Still limit plus one after the refused row, so the refusal used up no number.
        EXPECT_EQ(SettingLists::NextDetailFieldId(f, c.list), c.limit + 1);
    }
    TSoftWareSetting_FRM f;
    prepare(f);
    struct Refused {
        DetailField row;
        QString message;
    };
    // The first row's name is two spaces, which must count as no name at all; the second has a
    // name but no type. Each breaks one rule, so the message tells which check spoke.
    const QList<Refused> refused{{{1, QStringLiteral("  "), QStringLiteral("عدد"), true}, QStringLiteral("نام فيلد را وارد نکرد ه ايد")},
                                 {{1, QStringLiteral("رنگ"), QString(), true}, QStringLiteral("نوع فيلد راوارد نکرد ه ايد")}};
    for (const Refused &r : refused) {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingLists::postDetailField(f, Details::General, r.row));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{r.message}));
        EXPECT_EQ(f.focused, QStringLiteral("DBGridEh4"));
    }
    // A refused row must not stay behind in the list.
    EXPECT_TRUE(SettingLists::detailFields(f, Details::General).isEmpty());
}

// Follows two lists through a full round: labels on the form, type names in `setting`, labels
// again on the next form, and finally blanks once the list is switched off.
TEST_F(SettingListsTest, ListsAreSavedThroughTheFormAndReadBack)
{
    {
        TSoftWareSetting_FRM f;
        prepare(f);
        // `Detailedinfo_CHX` switches the general list and `Detailedinfo_CH` the order list.
        f.setTicked(QStringLiteral("Detailedinfo_CHX"), true);
        f.setTicked(QStringLiteral("Detailedinfo_CH"), true);
        ASSERT_TRUE(SettingLists::appendDetailField(f, Details::General, {0, QStringLiteral("رنگ"), QStringLiteral("رشته"), true}));
        // Hidden, but the list still has a shown row, so the save is allowed. With no shown row at
        // all it is refused, as the next test checks.
        ASSERT_TRUE(SettingLists::appendDetailField(f, Details::General, {0, QStringLiteral("وزن"), QStringLiteral("اعشار"), false}));
        ASSERT_TRUE(SettingLists::appendDetailField(f, Details::Order, {0, QStringLiteral("قيمت"), QStringLiteral("پول"), true}));
        MessageAnswers answers;
        f.save_BTNClick();
        ASSERT_TRUE(f.closed) << answers.texts().join('|').toStdString();
    }
    // Name, type and visibility go to name, share and status. The first row takes the first code
    // of its list, the second the one after it: 374 and 375 here, with status 0 for the hidden
    // field.
    EXPECT_EQ(stored(374), QStringLiteral("رنگ|nvarchar|1"));
    EXPECT_EQ(stored(375), QStringLiteral("وزن|float|0"));
    // The rest of the general list, and the second and last positions of the order list.
    for (int code : {376, 377, 378, 387, 393})
        EXPECT_EQ(stored(code), QStringLiteral("||0")) << "a position with no row is written empty: " << code;
    EXPECT_EQ(stored(386), QStringLiteral("قيمت|money|1"));

    // Shown again: the rows with their labels; the general list's switch follows its shown rows.
    TSoftWareSetting_FRM again;
    prepare(again);
    // Both rows come back, the hidden one included, and the stored "float" is turned back into the
    // label it was entered with.
    const QList<DetailField> rows = SettingLists::detailFields(again, Details::General);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).type, QStringLiteral("اعشار"));
    EXPECT_EQ(rows.at(1).id, 2);

    // Switched off: five empty positions.
    again.setTicked(QStringLiteral("Detailedinfo_CHX"), false);
    MessageAnswers answers;
    again.save_BTNClick();
    ASSERT_TRUE(again.closed);
    for (int code = 374; code <= 378; ++code)
        EXPECT_EQ(stored(code), QStringLiteral("||0")) << code;
}

// One list that fails its check must hold back everything else on the form.
TEST_F(SettingListsTest, AListSwitchedOnWithEveryFieldHiddenRefusesTheWholeSave)
{
    TSoftWareSetting_FRM f;
    prepare(f);
    f.setTicked(QStringLiteral("Detailedinfo_CH"), true);
    // The list is not empty, so it gets past the check for defined fields and fails because its
    // one row is not shown.
    ASSERT_TRUE(SettingLists::appendDetailField(f, Details::Order, {0, QStringLiteral("قيمت"), QStringLiteral("پول"), false}));
    const QString before = db_.scalar("SELECT md5(string_agg(code || name || COALESCE(share, ''), ',' ORDER BY code)) FROM hesab1.setting").toString();
    // An unrelated change, so that a save which wrote ordinary options before checking the lists
    // would alter the digest.
    f.setText(QStringLiteral("Print1Count_EDT"), QStringLiteral("3"));
    MessageAnswers answers({1});
    f.save_BTNClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{
                                   QStringLiteral("کاربر گرامي ، در صورت انتخاب اطلاعات جزئي ، حداقل يک فيلد بايد نمايش يابد")}));
    EXPECT_FALSE(f.closed);
    EXPECT_EQ(f.focused, QStringLiteral("DBGridEh7"));
    EXPECT_EQ(db_.scalar("SELECT md5(string_agg(code || name || COALESCE(share, ''), ',' ORDER BY code)) FROM hesab1.setting").toString(),
              before);
}

// Both lists start with something stored, since what matters is how a save rewrites existing rows.
TEST_F(SettingListsTest, FontsCloseUpFromTheFirstCodeAndTouchGroupsAreStoredAsMarked)
{
    sql("DELETE FROM setting WHERE code BETWEEN 221 AND 270");
    // Code 222 is an empty gap between two fonts. Saving must move the second font down into it:
    // 221 keeps Tahoma, 222 receives Vazir, and 223 is left without a share.
    sql("INSERT INTO setting (code, name, share) VALUES (221, 'فونت فاکتور', 'Tahoma;9'), (222, '', ''), "
        "(223, 'فونت ليست', 'Vazir;10')");
    sql("DELETE FROM tbl_lamsi_group_show");
    sql("INSERT INTO gkala (code, name) VALUES (501, 'نوشيدني'), (502, 'غذا'), (503, 'دسر')");
    sql("INSERT INTO tbl_lamsi_group_show (idgroup) VALUES (502)");
    TSettings::reopenSettingsCache();
    {
        TSoftWareSetting_FRM f;
        prepare(f);
        // Starts false, so the check fails both when group 502 is not marked and when it is not in
        // the list at all.
        bool had502 = false;
        for (const SettingLists::Warehouse &g : SettingLists::touchGroups(f))
            if (g.code == 502)
                had502 = g.has;
        EXPECT_TRUE(had502);
        ASSERT_TRUE(SettingLists::markTouchGroup(f, 501, true));
        ASSERT_TRUE(SettingLists::markTouchGroup(f, 502, false));
        MessageAnswers answers;
        f.save_BTNClick();
        ASSERT_TRUE(f.closed) << answers.texts().join('|').toStdString();
    }
    EXPECT_EQ(db_.scalar("SELECT share FROM hesab1.setting WHERE code = 221").toString(), "Tahoma;9");
    EXPECT_EQ(db_.scalar("SELECT share FROM hesab1.setting WHERE code = 222").toString(), "Vazir;10");
    // The vacated code keeps its row, but its share becomes NULL and not an empty string.
    EXPECT_TRUE(db_.scalar("SELECT share IS NULL FROM hesab1.setting WHERE code = 223").toBool());
    // 502 was stored and is unmarked, 501 is newly marked and 503 was not touched, so 501 alone
    // remains.
    EXPECT_EQ(db_.scalar("SELECT string_agg(idgroup::text, ',' ORDER BY idgroup) FROM hesab1.tbl_lamsi_group_show").toString(), "501");
    // The fonts are written in the batch's statement: no option of the catalogue is one of them.
    for (const SettingsCatalogue::Option *o : SettingsCatalogue::options())
        EXPECT_FALSE(o->code >= 221 && o->code <= 270) << o->code;
}

TEST_F(SettingListsTest, OrderInformationRowsAreCheckedKeptToFiveAndSavedByType)
{
    sql("INSERT INTO tabaghehbandi (code, va, sharh) VALUES (7101, '1', 'ثبت سفارش'), (7102, '1', 'تحويل')");
    // Inserts the five codes or blanks them where they already exist, so the starting state is the
    // same either way.
    sql("INSERT INTO setting (code, name, share, status) SELECT g, '', '', 0 FROM generate_series(429, 433) g "
        "ON CONFLICT (code) DO UPDATE SET name = '', share = '', status = 0");
    TSettings::reopenSettingsCache();
    TSoftWareSetting_FRM f;
    prepare(f);
    using Row = SettingLists::OrderInformation;
    // The five stored positions are the list's rows, posted again by their ids.
    const QList<Row> loaded = SettingLists::orderInformation(f);
    // Unlike the detail fields, blank positions count as rows here: the list has five entries
    // before anything is filled in, so editing means posting a row with an existing id.
    ASSERT_EQ(loaded.size(), 5);
    // The refused rows all aim at the second position, which the accepted rows below leave blank.
    const int at = loaded.at(1).id;
    struct Refused {
        Row row;
        QString message;
    };
    // The first three each leave out one of name, type and step. The last has all three, but step
    // 9999 is not among the steps, which is a different message from having none.
    const QList<Refused> refused{
        {Row{.id = at, .type = QStringLiteral("عددي"), .step = 7101}, QStringLiteral("کاربر گرامي! نام فيلد را وارد نکرده ايد")},
        {Row{.id = at, .name = QStringLiteral("رنگ"), .step = 7101}, QStringLiteral("کاربر گرامي! نوع فيلد راوارد نکرده ايد")},
        {Row{.id = at, .name = QStringLiteral("رنگ"), .type = QStringLiteral("متني")}, QStringLiteral("کاربر گرامي! برگه راانتخاب بفرماييد")},
        {Row{.id = at, .name = QStringLiteral("رنگ"), .type = QStringLiteral("متني"), .step = 9999},
         QStringLiteral("کاربر گرامي! کد وارد شده صحيح نمي باشد")},
    };
    for (const Refused &r : refused) {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingLists::postOrderInformation(f, r.row)) << r.message.toStdString();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{r.message}));
    }
    // Copying the loaded row keeps its id, so the post replaces that position and does not add
    // one.
    Row first = loaded.at(0);
    first.name = QStringLiteral("رنگ"), first.type = QStringLiteral("متني"), first.mandatory = true, first.step = 7101;
    ASSERT_TRUE(SettingLists::postOrderInformation(f, first));
    // Filling the third position while the second stays blank leaves a gap for the save to deal
    // with.
    Row third = loaded.at(2);
    third.name = QStringLiteral("وزن"), third.type = QStringLiteral("عددي"), third.goodsText = true, third.step = 7102;
    ASSERT_TRUE(SettingLists::postOrderInformation(f, third));
    // This row carries no id and so asks for a new position, but all five exist already, blank or
    // not.
    EXPECT_FALSE(SettingLists::postOrderInformation(f, Row{.name = QStringLiteral("ششم"), .type = QStringLiteral("متني"), .step = 7101}))
        << "a sixth row is refused";
    f.setTicked(QStringLiteral("DetailInfo_chb"), true);
    MessageAnswers answers;
    f.save_BTNClick();
    ASSERT_TRUE(f.closed) << answers.texts().join('|').toStdString();
    // The step goes to status and the rest to a five-digit share: "01000" for the mandatory text
    // row, "10001" for the numeric row with `goodsText`.
    EXPECT_EQ(stored(429), QStringLiteral("رنگ|01000|7101"));
    // The row was edited in the third position but is stored under the second code, so blank rows
    // are closed up and 431 ends empty.
    EXPECT_EQ(stored(430), QStringLiteral("وزن|10001|7102"));
    EXPECT_EQ(stored(431), QStringLiteral("||0"));
}

// Every accepted row becomes one the later rows are compared with, so the order of the cases is
// part of the test.
TEST_F(SettingListsTest, PriceChangeRowsAreCheckedAgainstTheirGoodsOtherRows)
{
    sql("INSERT INTO kala (code, name) VALUES (8101, 'چاي'), (8102, 'قند')");
    sql("DELETE FROM detailtbl WHERE va IN (5, 6)");
    TSoftWareSetting_FRM f;
    prepare(f);
    f.setTicked(QStringLiteral("C448"), true);
    SettingLists::loadPriceChanges(f);
    using Row = SettingLists::PriceChange;
    // The row the following cases collide with: goods 8101, days 1 to 10, level 1.
    ASSERT_TRUE(SettingLists::postPriceChange(f, Row{.goods = 8101, .fromDay = 1, .toDay = 10, .level = "1"}));
    struct Case {
        Row row;
        QString refusal;   // empty: accepted
    };
    // Each refused row breaks one rule. Days 12 to 14 are free for 8101, so level 1 fails purely
    // as a repeat; days 5 to 20 carry a new level but start inside 1 to 10. The same level and
    // days are fine for goods 8102, as the rules hold per goods.
    const QList<Case> cases{
        {Row{.goods = 0, .fromDay = 1, .toDay = 2, .level = "2"}, QStringLiteral("کاربر گرامي! لطفا کد کالا را مشخص بفرماييد")},
        {Row{.goods = 8999, .fromDay = 1, .toDay = 2, .level = "2"}, QStringLiteral("کاربر گرامي! کالايي با کد 8999 موجود نمي باشد")},
        {Row{.goods = 8101, .fromDay = 0, .toDay = 2, .level = "2"}, QStringLiteral("کاربر گرامي! لطفا روز شروع را مشخص بفرماييد")},
        {Row{.goods = 8101, .fromDay = 12, .toDay = 0, .level = "2"}, QStringLiteral("کاربر گرامي! لطفا روز پايان را مشخص بفرماييد")},
        {Row{.goods = 8101, .fromDay = 15, .toDay = 12, .level = "2"}, QStringLiteral("کاربر گرامي! روز پاياني بايد از روز شروع بزرگتر باشد")},
        {Row{.goods = 8101, .fromDay = 12, .toDay = 14, .level = ""}, QStringLiteral("کاربر گرامي! لطفا سطح قيمت تخفيف را مشخص بفرماييد")},
        {Row{.goods = 8101, .fromDay = 12, .toDay = 14, .level = "1"}, QStringLiteral("کاربر گرامي! امکان ثبت سطح قيمت تکراري نمي باشد")},
        {Row{.goods = 8101, .fromDay = 5, .toDay = 20, .level = "2"}, QStringLiteral("کاربر گرامي! روز شروع معتبر نمي باشد")},
        {Row{.goods = 8102, .fromDay = 5, .toDay = 5, .level = "1"}, {}},        // one day, another goods
        {Row{.goods = 8101, .fromDay = 11, .toDay = 20, .level = "2"}, {}},      // 1-10 and 11-20
        {Row{.goods = 8101, .fromDay = 21, .toDay = 25, .level = "3"}, {}},
    };
    for (const Case &c : cases) {
        MessageAnswers answers(c.refusal.isEmpty() ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(SettingLists::postPriceChange(f, c.row), c.refusal.isEmpty()) << c.refusal.toStdString();
        EXPECT_EQ(answers.texts(), c.refusal.isEmpty() ? QStringList{} : MessageAnswers::asShown(QStringList{c.refusal}));
        // `sw` is set by a refusal and must be cleared again by an accepted row, so it always
        // speaks for the latest post.
        EXPECT_EQ(f.sw, !c.refusal.isEmpty());
    }
    // A range that ends inside another row's range.
    {
        MessageAnswers answers({1});
        // Goods 8102 already has the single day 5. Day 1 is free but the range ends on 5, so
        // limits are inclusive and the end is checked apart from the start.
        EXPECT_FALSE(SettingLists::postPriceChange(f, Row{.goods = 8102, .fromDay = 1, .toDay = 5, .level = "2"}));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کاربر گرامي! روز پايان معتبر نمي باشد")}));
    }
    // The first row plus the three accepted cases; the refused ones left nothing.
    ASSERT_EQ(SettingLists::priceChanges(f).size(), 4);
    f.setTicked(QStringLiteral("C441"), true);
    {
        MessageAnswers answers;
        f.save_BTNClick();
        ASSERT_TRUE(f.closed) << answers.texts().join('|').toStdString();
    }
    // Goods, first day, last day and level are in `idmaster`, `darfn`, `darfm` and
    // `tabaghehbandiid`. Sorting by id shows the rows were written in the order they were entered.
    EXPECT_EQ(db_.scalar("SELECT string_agg(idmaster || ':' || darfn || '-' || darfm || '@' || tabaghehbandiid, ',' ORDER BY id) "
                         "FROM hesab1.detailtbl WHERE va = 5").toString(),
              "8101:1-10@1,8102:5-5@1,8101:11-20@2,8101:21-25@3");

    // Received documents switched off: the table goes.
    TSoftWareSetting_FRM again;
    prepare(again);
    // The rows are shown only where the option came back ticked, so the expected number follows
    // its state on the new form.
    EXPECT_EQ(SettingLists::priceChanges(again).size(), again.ticked(QStringLiteral("C448")) ? 4 : 0);
    again.setTicked(QStringLiteral("C448"), false);
    MessageAnswers answers;
    again.save_BTNClick();
    ASSERT_TRUE(again.closed);
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM hesab1.detailtbl WHERE va = 5").toInt(), 0);
}

TEST_F(SettingListsTest, OrderCostsAreCheckedAndAPersonNoOneHasIsDropped)
{
    sql("DELETE FROM detailtbl WHERE va IN (5, 6)");
    sql("INSERT INTO hazen (code, sharh) VALUES (8201, 'حمل')");
    sql("INSERT INTO tabaghehbandi (code, va, sharh) VALUES (8202, '1', 'تحويل')");
    TSoftWareSetting_FRM f;
    prepare(f);
    using Row = SettingLists::OrderCost;
    // Zero means nothing was chosen, 8999 a code that does not exist; expense and step each have a
    // separate message for the two.
    const QList<std::pair<Row, QString>> refused{
        {Row{.expense = 0, .step = 8202}, QStringLiteral("کاربر گرامي! کد هزينه را انتخاب نماييد")},
        {Row{.expense = 8201, .step = 0}, QStringLiteral("کاربر گرامي! برگه را انتخاب نماييد")},
        {Row{.expense = 8999, .step = 8202}, QStringLiteral("کاربر گرامي! کد هزينه صحيح نمي باشد")},
        {Row{.expense = 8201, .step = 8999}, QStringLiteral("کاربر گرامي! برگه صحيح نمي باشد")},
    };
    for (const auto &[row, message] : refused) {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingLists::postOrderCost(f, row));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{message}));
    }
    // No person 987654 is set up. The post accepts the row all the same, and the save below stores
    // 0 in the person's place.
    ASSERT_TRUE(SettingLists::postOrderCost(f, Row{.expense = 8201, .step = 8202, .person = 987654, .amount = "12500.75", .mandatory = true}));
    MessageAnswers answers;
    f.save_BTNClick();
    ASSERT_TRUE(f.closed) << answers.texts().join('|').toStdString();
    // Expense, step, person, amount and the mandatory mark, in that order; the amount keeps its
    // decimals.
    EXPECT_EQ(db_.scalar("SELECT idmaster || ':' || tabaghehbandiid || ':' || darfn || ':' || darfm || ':' || comment "
                         "FROM hesab1.detailtbl WHERE va = 6").toString(),
              "8201:8202:0:12500.75:1");
    TSoftWareSetting_FRM again;
    prepare(again);
    ASSERT_EQ(SettingLists::orderCosts(again).size(), 1);
    // Compared through `Money`, so the check is on the value in that type's own text form and not
    // on how it was typed.
    EXPECT_EQ(SettingLists::orderCosts(again).at(0).amount, Money::parse(u"12500.75")->toString());
    EXPECT_TRUE(SettingLists::orderCosts(again).at(0).mandatory);
}
