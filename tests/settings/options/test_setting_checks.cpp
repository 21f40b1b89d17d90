// The settings form's checks before saving and its pages by installation: each refused step with
// its message, page and field, nothing written on a refusal; the blank cheques that step 1 removes
// going only with a save that passes; the table of pages over installations.
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingPages.h"
#include "settings/options/SoftWareSetting.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;

namespace {

// Each save test starts from a form that `prepare` has brought to a passing state, changes the few
// controls its case is about, queues answers for the expected messages and calls `save_BTNClick`.
// The outcome is then read from the form (`closed`, `activePage`, `focused`), from the message
// texts, and from the tables themselves. The page table at the end calls `SettingPages::apply`
// directly and needs neither `prepare` nor a save.
class SettingChecksTest : public CompanyTest {
protected:
    // Returns void because gtest's ASSERT macros need that. A failed statement is reported with
    // its text, but the assertion leaves just this helper, so the calling test carries on with its
    // next line.
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    int count(const QString &statement) { return db_.scalar(statement).toInt(); }
    // Every stored setting and site warehouse, to see that a refusal wrote nothing.
    QString written()
    {
        // Aggregating no rows gives NULL, and NULL joined to text is NULL, so each part is
        // coalesced; otherwise an empty warehouse table would blank out the whole digest. Ordering
        // by code keeps the digest independent of the order in which rows are stored.
        return db_.scalar("SELECT md5(COALESCE((SELECT string_agg(code || '|' || COALESCE(name, '') || '|' || COALESCE(share, ''), ',' "
                          "ORDER BY code) FROM hesab1.setting), '') || COALESCE((SELECT string_agg(code::text, ',' ORDER BY code) "
                          "FROM hesab1.anbarsiteselected), ''))")
            .toString();
    }
    // A shown form with the options that pass every step.
    void prepare(TSoftWareSetting_FRM &f)
    {
        // Showing the form comes first because it fills the controls from what is stored; the
        // values set below must come after it to stay in force.
        f.FormShow();
        // These options have conditions of their own at saving. With them all off, a case that
        // ticks one back on meets the refusal it is about and not an earlier one.
        for (const char *box : {"Arz_CHX", "ChBox2", "PrintFact_CHX", "Print2Fact_CHX", "PrintFact_fast_CHX", "Print2Fact_fast_CHX",
                                "EzafatPishfarz_CHX", "DefultEzafatKharid_CHX", "DefultAvarezKharid_CHX", "Detailedinfo_CH",
                                "Detailedinfo_CHX", "C419", "DetailInfo_chb", "c444", "ch_tamir", "ch_send_all_stock_kala_to_site",
                                "Ezafat_kharidKhodro", "EzafatForosh_khodro"})
            f.setTicked(QString::fromUtf8(box), false);
        // With this box off and blank cheques present, the save asks a question first. Ticking it
        // keeps that question out of the cases that do not concern cheques.
        f.setTicked(QStringLiteral("C480_chb"), true);
        // Zero in both fields passes although the two are equal, whereas 3 and 3 is refused in the
        // cases below, so the rule of a later step applies to steps that are really chosen.
        f.setText(QStringLiteral("KalaOrderDef_edt"), QStringLiteral("0"));
        f.setText(QStringLiteral("KalaOrderPas_edt"), QStringLiteral("0"));
    }
};

// The cases fill this by position, so the order of the members matters. `set` spoils or adjusts a
// prepared form; the three strings are left empty where the save is expected to pass, since
// nothing compares them there.
struct Case {
    const char *what;
    std::function<void(SettingChecksTest &, TSoftWareSetting_FRM &)> set;
    QString message, page, focus;
};

void tick(TSoftWareSetting_FRM &f, const char *box) { f.setTicked(QString::fromUtf8(box), true); }
void put(TSoftWareSetting_FRM &f, const char *box, const char *text) { f.setText(QString::fromUtf8(box), QString::fromUtf8(text)); }

}

// All cases share one database state. That works because each gets a new form and a refusal must
// leave the tables as they were.
TEST_F(SettingChecksTest, EachRefusedStepShowsItsMessagePageAndFieldAndWritesNothing)
{
    // Without any currency row, ticking `Arz_CHX` alone is enough to be refused.
    sql("DELETE FROM definearz");
    // Blanks the stored positions of the general detail fields (374 to 378), the order detail
    // fields (386 to 393) and the order information (429 to 433), so the cases that switch such a
    // list on find nothing defined in it.
    sql("UPDATE setting SET name = '', share = '', status = 0 "
        "WHERE code BETWEEN 374 AND 378 OR code BETWEEN 386 AND 393 OR code BETWEEN 429 AND 433");
    // Two warehouses are needed: 901 gets marked for the site, while 902 exists but stays
    // unmarked, which is what the last case turns on.
    sql("INSERT INTO anbar (code, name) VALUES (901, 'انبار سايت'), (902, 'انبار دوم')");
    sql("INSERT INTO tbl_master (name, kind) VALUES ('برچسب', 1)");
    // The rows above were changed by plain SQL, behind the back of `TSettings`, so its cache is
    // reopened before a form reads from it.
    TSettings::reopenSettingsCache();
    const QString sales = QStringLiteral("فروش > ساده"), orders = QStringLiteral("سفارش کالا"), site = QStringLiteral("ارتباط با سایت");
    const QList<Case> cases{
        {"currency without a currency", [](auto &, auto &f) { tick(f, "Arz_CHX"); },
         QStringLiteral("واحد ارز تعريف نشده است ابتدا واحد ارز را تعريف نماييد"), QStringLiteral("ارزی"), QStringLiteral("Arz_CHX")},
        {"series without a default", [](auto &, auto &f) { tick(f, "ChBox2"); put(f, "edtdef1", ""); },
         QStringLiteral("کاربر گرامي لطفا سري پيش فرض را انتخاب نماييد"), sales, QStringLiteral("edtdef1")},
        {"fast print without a layout", [](auto &, auto &f) { tick(f, "Print2Fact_fast_CHX"); put(f, "Print2Fact_fast_CMB", ""); },
         QStringLiteral("کاربر گرامي لطفا نوع چاپ را مشخص نماييد"), QStringLiteral("فروش > سريع"), QStringLiteral("Print2Fact_fast_CMB")},
        {"empty default additions", [](auto &, auto &f) { tick(f, "EzafatPishfarz_CHX"); },
         QStringLiteral("رکوردي براي اضافات پيش فرض ثبت نشده است"), sales, QStringLiteral("EzafatPishfarz_CHX")},
        {"empty purchase levies", [](auto &, auto &f) { tick(f, "DefultAvarezKharid_CHX"); },
         QStringLiteral("رکوردي براي عوارض پيش فرض ثبت نشده است"), QStringLiteral("خريد"), QStringLiteral("DefultAvarezKharid_CHX")},
        {"detail fields on, none defined", [](auto &, auto &f) { tick(f, "Detailedinfo_CHX"); },
         QStringLiteral("اطلاعات کالا جزء را وارد نکرد ه ايد"), QStringLiteral("عمومي"), QStringLiteral("DBGridEh4")},
        {"barcode set not chosen", [](auto &, auto &f) { tick(f, "C419"); put(f, "C420", ""); },
         QStringLiteral("کاربر گرامي لطفا تنظيمات بارکد را مشخص نماييد"), sales, QStringLiteral("C420")},
        {"barcode set unknown", [](auto &, auto &f) { tick(f, "C419"); put(f, "C420", "9999"); },
         QStringLiteral("تنظيمات بارکدي با اين كد وجود ندارد"), sales, QStringLiteral("C420")},
        {"delivery step missing", [](auto &, auto &f) { put(f, "KalaOrderDef_edt", "3"); put(f, "KalaOrderPas_edt", ""); },
         QStringLiteral("کاربر گرامي! برگه تحويل به فروش کالا را انتخاب نماييد"), orders, QStringLiteral("KalaOrderPas_edt")},
        {"delivery step equal to the prerequisite", [](auto &, auto &f) { put(f, "KalaOrderDef_edt", "3"); put(f, "KalaOrderPas_edt", "3"); },
         QStringLiteral("کاربر گرامي! برگه تحويل به فروش کالا بايد برگه اي بعد از برگه پيش نياز فروش باشد"), orders,
         QStringLiteral("KalaOrderPas_edt")},
        {"order detail information none", [](auto &, auto &f) { tick(f, "DetailInfo_chb"); },
         QStringLiteral("کاربر گرامي! اطلاعات جزئي سفارش کالا را ثبت نکرده ايد"), orders, QStringLiteral("KalaOrder_dbg")},
        {"debtor not chosen", [](auto &, auto &f) { tick(f, "c444"); put(f, "C445_edt", ""); },
         QStringLiteral("کاربر گرامي! شخص بدهکار را انتخاب نماييد"), orders, QStringLiteral("C445_edt")},
        {"repairs without goods", [](auto &, auto &f) { tick(f, "ch_tamir"); put(f, "cod_k", ""); },
         QStringLiteral("کاربر گرامي کالاي پيش فرض را انتخاب نماييد"), QStringLiteral("تعميرات"), QStringLiteral("cod_k")},
        {"site stock without warehouses", [](auto &, auto &f) { tick(f, "ch_send_all_stock_kala_to_site"); },
         QStringLiteral("انبار برای موجودی سایت مشخص نشده است"), site, QStringLiteral("DBgAnbarSite")},
        {"site default missing",
         [](auto &, auto &f) {
             // Marking 901 gets past the step that wants at least one site warehouse, so the blank
             // default is what stops the save.
             tick(f, "ch_send_all_stock_kala_to_site");
             SettingLists::markSiteWarehouse(f, 901, true);
             put(f, "edt_anbar_prishfarz_portal", "");
         },
         QStringLiteral("انبار پیش فرض سایت انتخاب نشده است."), site, QStringLiteral("edt_anbar_prishfarz_portal")},
        {"site default not marked",
         [](auto &, auto &f) {
             // Here a default is given and a warehouse is marked, but they differ: 901 is marked
             // and 902 is the default. Using the same code for both would pass, as the saving test
             // below shows.
             tick(f, "ch_send_all_stock_kala_to_site");
             SettingLists::markSiteWarehouse(f, 901, true);
             put(f, "edt_anbar_prishfarz_portal", "902");
         },
         QStringLiteral("انبار پیش فرض سایت به عنوان انبار موجودی سایت انتخاب نشده است."), site,
         QStringLiteral("edt_anbar_prishfarz_portal")},
    };
    // Taken once, after the setup statements and before the first case. A case that did write
    // would fail its own comparison and also those of the cases after it.
    const QString before = written();
    for (const Case &c : cases) {
        TSoftWareSetting_FRM f;
        prepare(f);
        c.set(*this, f);
        // Set up after the form is prepared, just ahead of the save, with one answer for one
        // message. The comparison is with the whole list of texts, so a second message would fail
        // it too.
        MessageAnswers answers({1});
        f.save_BTNClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message})) << c.what;
        EXPECT_EQ(f.activePage, c.page) << c.what;
        EXPECT_EQ(f.focused, c.focus) << c.what;
        EXPECT_FALSE(f.closed) << c.what;
        EXPECT_EQ(written(), before) << c.what;
    }
}

// The counterpart of the refusals: settings close to the refused ones that must go through without
// a word.
TEST_F(SettingChecksTest, CheckedFormsThatPassSave)
{
    sql("INSERT INTO anbar (code, name) VALUES (901, 'انبار سايت'), (77, 'انبار فروشگاه')");
    const QList<Case> cases{
        // The car page hidden: its empty additions do not count.
        {"car additions with the page hidden", [](auto &, auto &f) { tick(f, "Ezafat_kharidKhodro"); }, {}, {}, {}},
        // The site stock off: its warehouse (a warehouse, not one of the site's) is not looked at.
        {"site stock off", [](auto &, auto &f) { put(f, "edt_anbar_prishfarz_portal", "77"); }, {}, {}, {}},
        {"empty print counts", [](auto &, auto &f) { put(f, "Print1Count_EDT", ""); put(f, "Print2Count_EDT", "0"); }, {}, {}, {}},
        {"site stock with its default marked",
         [](auto &, auto &f) {
             // The same steps as the refused site cases, but the default is the marked warehouse
             // itself, 901 in both places.
             tick(f, "ch_send_all_stock_kala_to_site");
             SettingLists::markSiteWarehouse(f, 901, true);
             put(f, "edt_anbar_prishfarz_portal", "901");
         },
         {}, {}, {}},
    };
    for (const Case &c : cases) {
        TSoftWareSetting_FRM f;
        prepare(f);
        c.set(*this, f);
        // No answer is queued, as no message is expected; the texts are printed on failure to show
        // which step objected.
        MessageAnswers answers;
        f.save_BTNClick();
        EXPECT_TRUE(answers.texts().isEmpty()) << c.what << ": " << answers.texts().join('|').toStdString();
        EXPECT_TRUE(f.closed) << c.what;
        // Checked after every case, though only the one with empty print counts puts "0" there;
        // the save is expected to replace it in the form's own field.
        EXPECT_NE(f.text(QStringLiteral("Print2Count_EDT")), QStringLiteral("0")) << "an empty count is one copy";
    }
    // Only the last case marks 901, so the single row shows that its mark reached the table.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.anbarsiteselected WHERE code = 901"), 1);
}

// The three forms run in a fixed order on the same cheques: the first two must leave them in place
// for the third to remove.
TEST_F(SettingChecksTest, BlankChequesStayAfterALaterRefusalAndGoWithASavedForm)
{
    sql("INSERT INTO chekband (id, bankcode, fnum, lnum) VALUES (71, 1, 1, 2)");
    // Two cheques with 'a' in both columns count as blank; the one with 'b' in `noa` counts as
    // written and has to survive. All three belong to band 71.
    sql("INSERT INTO chek_p (noa, pas, chekid) VALUES ('a', 'a', 71), ('a', 'a', 71), ('b', 'a', 71)");
    const auto blank = [&] { return count("SELECT count(*) FROM hesab1.chek_p WHERE noa = 'a' AND pas = 'a'"); };
    const QString question = QStringLiteral("کاربر گرامي! چکهاي خام حذف خواهد شد. آيا مايل به ادامه مي باشيد؟");
    {
        // "No": nothing further is checked or said.
        TSoftWareSetting_FRM f;
        prepare(f);
        f.setTicked(QStringLiteral("C480_chb"), false);
        // Answer 2 is "No". The expected list holds the question alone, so any further check that
        // spoke up would be noticed.
        MessageAnswers answers({2});
        f.save_BTNClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{question}));
        EXPECT_FALSE(f.closed);
    }
    {
        // "Yes", then a later step refuses: the cheques stay.
        TSoftWareSetting_FRM f;
        prepare(f);
        f.setTicked(QStringLiteral("C480_chb"), false);
        f.setTicked(QStringLiteral("ch_tamir"), true);
        f.setText(QStringLiteral("cod_k"), QString());
        // The first answer agrees to the removal, the second acknowledges the refusal for repairs
        // without default goods.
        MessageAnswers answers({1, 1});
        f.save_BTNClick();
        EXPECT_EQ(answers.seen().size(), 2);
        EXPECT_FALSE(f.closed);
        // Agreeing is not enough: the removal has to hang on the outcome of the whole save, so
        // both blank cheques are still there after the later refusal.
        EXPECT_EQ(blank(), 2);
    }
    TSoftWareSetting_FRM f;
    prepare(f);
    f.setTicked(QStringLiteral("C480_chb"), false);
    MessageAnswers answers({1});
    f.save_BTNClick();
    EXPECT_TRUE(f.closed);
    EXPECT_EQ(blank(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.chek_p"), 1) << "a written cheque stays";
    // The band's own row goes with its blank cheques, even though the written cheque that refers
    // to it is kept.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.chekband WHERE id = 71"), 0);

    // With no blank cheques nothing is asked.
    TSoftWareSetting_FRM again;
    // Relies on the save just above having removed the last blank cheques; the box is off again,
    // which would otherwise bring up the question.
    prepare(again);
    again.setTicked(QStringLiteral("C480_chb"), false);
    MessageAnswers none;
    again.save_BTNClick();
    EXPECT_TRUE(again.closed);
}

TEST_F(SettingChecksTest, PagesByInstallationAsATable)
{
    using I = SettingPages::Installation;
    // Names starting with "page:" stand for a page by its title, the others for a single control.
    // A name left out of both lists is simply not checked for that installation.
    struct Row {
        I installation;
        QStringList shown, hidden;
    };
    // Fields not named in an installation keep their defaults. The two rows for type 9 differ just
    // in `carDealerMerge`, which turns the car page from hidden to shown while `garanti_edt` stays
    // visible in both.
    const QList<Row> rows{
        {I{.softwareType = 7}, {"Panel7", "C442", "C443", "ch_group"},
         {"page:خريدوفروش خودرو", "garanti_edt", "Project_CHX", "page:پروژه", "panel_2v", "C419", "tabadol_gb"}},
        {I{.softwareType = 1, .menuKind = 5, .barcodeAction = true, .exchangeAction = true, .clubPage = true},
         {"Panel7", "Project_CHX", "page:پروژه", "panel_2v", "panel_kh", "ch_meg3", "ch_vahediV2", "C419", "tabadol_gb",
          "page:باشگاه مشتريان"},
         {"C442", "page:نمايشگر شماره تلفن", "page:خريدوفروش خودرو"}},
        {I{.softwareType = 15}, {"page:خريدوفروش خودرو", "tarkib_bongah_khodro"}, {"garanti_edt", "panel_kh", "page:باشگاه مشتريان"}},
        {I{.softwareType = 9}, {"garanti_edt", "garanti_btn", "tarkib_bongah_khodro"}, {"page:خريدوفروش خودرو"}},
        {I{.softwareType = 9, .carDealerMerge = true}, {"page:خريدوفروش خودرو", "garanti_edt"}, {}},
        {I{.softwareType = 4}, {"panel_2v"}, {"panel_kh", "Panel7"}},
    };
    for (const Row &r : rows) {
        TSoftWareSetting_FRM f;
        // Ticked before the pages are applied, so that clearing it can be seen. Only the row with
        // menu kind 5 keeps the tick; in the other five it must be gone.
        f.setTicked(QStringLiteral("Project_CHX"), true);
        SettingPages::apply(f, r.installation);
        for (const QString &c : r.shown)
            EXPECT_TRUE(f.shown(c)) << r.installation.softwareType << " " << c.toStdString();
        for (const QString &c : r.hidden)
            EXPECT_FALSE(f.shown(c)) << r.installation.softwareType << " " << c.toStdString();
        // A hidden project option is cleared.
        EXPECT_EQ(f.ticked(QStringLiteral("Project_CHX")), r.installation.menuKind == 5);
    }
    // The currency ratio follows the currency option.
    TSoftWareSetting_FRM f;
    // The same form is used for both states, so the second call must hide what the first one
    // showed, not merely leave a default alone.
    f.setTicked(QStringLiteral("Arz_CHX"), true);
    SettingPages::apply(f, I{});
    EXPECT_TRUE(f.shown(QStringLiteral("C462")));
    f.setTicked(QStringLiteral("Arz_CHX"), false);
    SettingPages::apply(f, I{});
    EXPECT_FALSE(f.shown(QStringLiteral("C462")));
}
