// The settings form's option rules, driven unseen: a table of (control, action) to the shown,
// enabled and ticked states afterwards; the handlers that read or change data; the load running
// the rules; label clicks and copies edits; and the window driven by keys offscreen.
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"
#include "settings/options/CodeFields.h"
#include "settings/options/SettingRules.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace kdtest;

namespace {

// Fixture that owns one settings form over the company database that CompanyTest prepares. Tests
// act on the form through f, or write to the setting table with store() and call open() to have
// the load pick the values up.
class SettingRulesTest : public CompanyTest {
protected:
    // The base class goes first because the inserts need its database. The rows must be in place
    // before open(), so that the form loads over a database that already holds them.
    void SetUp() override
    {
        CompanyTest::SetUp();
        // OVERRIDING SYSTEM VALUE lets an identity column take a chosen number, so tests can name
        // the rows by fixed codes. Warehouse 91 is typed into AnbarFact_EDT by a table case, and
        // barcode set 11 is what the data test stores as setting 420 to see its name appear.
        for (const char *statement : {
                 "INSERT INTO anbar (code, name) OVERRIDING SYSTEM VALUE VALUES (91, 'مرکزی')",
                 "INSERT INTO tbl_master (id, kind, name) VALUES (11, 1, 'بارکد ساده')",
             })
            sql(QString::fromUtf8(statement));
        open();
    }
    // Reverse order of SetUp: the form goes while the database it works on is still there, and
    // only then does the base class take that down.
    void TearDown() override
    {
        f.reset();
        CompanyTest::TearDown();
    }
    // Builds a new form from what is stored now. The old form is destroyed first, and the settings
    // cache is reopened before the new one loads, because store() writes straight to the table
    // behind the cache's back. Anything set on the old form by hand is not carried over by this
    // function.
    void open()
    {
        f.reset();
        TSettings::reopenSettingsCache();
        f = std::make_unique<TSoftWareSetting_FRM>();
        f->CallForm(3);
        f->FormShow();
    }
    // ASSERT_TRUE returns from this helper only: a failing statement marks the test as failed and
    // prints the database error with the statement, but the caller goes on with its next line.
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    // Writes one option as the load will find it. An existing code only has its name replaced and
    // keeps its share; a new code gets an empty share. The form does not change by itself: call
    // open() to run the load over the new value.
    void store(int code, const QString &value)
    {
        QSqlQuery q(mainConnection());
        q.prepare("INSERT INTO setting (code, name, share) VALUES (?, ?, '') ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name");
        q.addBindValue(code);
        q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Replaced by every open(), so a reference or pointer to the previous form is dangling after
    // that call.
    std::unique_ptr<TSoftWareSetting_FRM> f;
};

// "1" ticks, "0" clears, "#n" chooses item n, "=text" types the text.
struct Step {
    // Both point at string literals. The control is read as Latin-1 and the action as UTF-8, since
    // a typed text can be Persian.
    const char *control, *action;
};
// Carries out one step through the form's own setters, so that the rules run as they do for a
// change made by the user. Only the first character selects the kind of step; without '#' or '='
// the action is a tick state, where "1" ticks and any other text clears.
void perform(TSoftWareSetting_FRM &f, const Step &s)
{
    const QString control = QString::fromLatin1(s.control), action = QString::fromUtf8(s.action);
    // "#7" leaves "7" and chooses item 7, while "#-1" gives -1, which stands for no chosen item.
    // An unreadable number would become 0 and choose the first item, since toInt() returns 0 on
    // failure.
    if (action.startsWith(QLatin1Char('#')))
        f.setIndex(control, action.mid(1).toInt());
    else if (action.startsWith(QLatin1Char('=')))
        f.setText(control, action.mid(1));
    else
        f.setTicked(control, action == QLatin1String("1"));
}

// The system's default printer as a slot's printer list shows it (none listed: empty).
QString defaultPrinterShown(const TSoftWareSetting_FRM &f, const QString &printer)
{
    // The list is taken from the control itself, so the expected text has exactly the form the
    // control offers.
    const QStringList printers = f.items(printer);
    // indexOf() gives -1 when the default printer is not in the list, and value() answers an
    // out-of-range index with an empty string. The expectation therefore holds on a machine
    // without printers too.
    return printers.value(printers.indexOf(QPrinterInfo::defaultPrinterName()));
}

// One table row, filled by position: title, steps, then shown, hidden, enabled, disabled, ticked,
// clear and texts. The initializer_list members only refer to arrays that live as long as the
// object they were written in, so loops take rows by reference and a copy must not outlive its
// original.
struct RuleCase {
    const char *what;
    std::initializer_list<Step> steps;
    // An empty list checks nothing. A control can stand in several lists, as PrintFact_CHX does in
    // the first case: still enabled, but no longer ticked.
    std::initializer_list<const char *> shown, hidden, enabled, disabled, ticked, clear;
    // Only the loop over kCases translates "@printer"; expectCase() compares the text as it is
    // written.
    std::initializer_list<std::pair<const char *, const char *>> texts;   // "@printer": the default printer
};

// These cases run in order on one form, so each starts from what the previous ones left. That is
// why many steps first set a known state: the first case ticks three slots and types "old" into
// three printers, so that unticking PrintFact_CHX has something to clear, and then expects three
// clear boxes and three default printers. A case added or moved must set whatever it relies on.
const RuleCase kCases[] = {
    {"unticking the first print slot clears and disables all three",
     {{"PrintFact_CHX", "1"}, {"Print2Fact_CHX", "1"}, {"p3_chb", "1"}, {"Printer1Name_EDT", "=old"}, {"Printer2Name_EDT", "=old"},
      {"Printer3Name_EDT", "=old"}, {"PrintFact_CHX", "0"}},
     {}, {},
     {"PrintFact_CHX"},
     {"PrintFact_CMB", "Printer1Name_EDT", "Print1Count_EDT", "fact_multi1", "Print2Fact_CHX", "Print2Fact_CMB", "Printer2Name_EDT",
      "p3_chb", "p3_cmb", "Printer3Name_EDT", "p3_edt", "fact_multi3"},
     {}, {"PrintFact_CHX", "Print2Fact_CHX", "p3_chb"},
     {{"Printer1Name_EDT", "@printer"}, {"Printer2Name_EDT", "@printer"}, {"Printer3Name_EDT", "@printer"}}},
    {"ticking a slot enables it and the next slot's box, and resets its printer",
     {{"PrintFact_fast_CHX", "0"}, {"PrintFact_fast_CHX", "1"}, {"Printer1Name_fast_EDT", "=old"}, {"Print2Fact_fast_CHX", "1"}},
     {}, {},
     {"PrintFact_fast_CMB", "Printer1Name_fast_EDT", "Print2Fact_fast_CHX", "Print2Fact_fast_CMB", "p3_fast_chb"},
     {"p3_fast_cmb", "p3_fast_edt"},
     {"Print2Fact_fast_CHX"}, {"p3_fast_chb"},
     {{"Printer1Name_fast_EDT", "old"}, {"Printer2Name_fast_EDT", "@printer"}}},
    {"unticking the default warehouse empties its code and hides the group",
     {{"IsDefaultAnbar_CHX", "1"}, {"IsMojudiAnbar_RDB", "0"}, {"IsDefaultAnbar_RDB", "1"}, {"AnbarFact_EDT", "=91"}, {"AnbrFact_LBL", "=مرکزی"},
      {"IsDefaultAnbar_CHX", "0"}},
     {}, {"IsDefaultAnbar_RDB", "IsMojudiAnbar_RDB", "Label7", "AnbarFact_BTN", "AnbarFact_EDT", "AnbrFact_LBL"},
     {}, {}, {}, {"IsDefaultAnbar_CHX"}, {{"AnbarFact_EDT", ""}, {"AnbrFact_LBL", ""}}},
    {"the stock warehouse hides the code group",
     {{"IsDefaultAnbar_CHX", "1"}, {"IsDefaultAnbar_RDB", "0"}, {"IsMojudiAnbar_RDB", "1"}},
     {"IsDefaultAnbar_RDB", "IsMojudiAnbar_RDB"}, {"AnbarFact_EDT", "Label7"}, {}, {}, {}, {}, {}},
    {"per-line additions show only their own all-invoices box",
     {{"EzafatPishfarz_CHX", "1"}, {"DefultEzafat_CHX", "0"}, {"CalEzafatSatri_RAD", "1"}},
     {"CalEzafatSatri_ch", "CalEzafatSatri_RAD", "DefultEzafat_CHX", "DefultEzafat_BTN"}, {"AutoEzafat_CHX"}, {}, {}, {}, {}, {}},
    {"whole additions show only theirs",
     {{"EzafatPishfarz_CHX", "1"}, {"CalEzafatSatri_RAD", "0"}, {"DefultEzafat_CHX", "1"}},
     {"AutoEzafat_CHX"}, {"CalEzafatSatri_ch"}, {}, {}, {}, {}, {}},
    {"the visitor percentage box runs the additions rule of its neighbour",
     {{"EzafatPishfarz_CHX", "0"}, {"chxVisitorPercent", "1"}},
     {}, {"CalEzafatSatri_RAD", "DefultEzafat_CHX", "AutoEzafat_CHX", "CalEzafatSatri_ch"}, {}, {}, {}, {}, {}},
    {"the visitors of one invoice allow one per goods",
     {{"VisitorFact_CHX", "1"}, {"Vizitor_RDB", "#1"}}, {}, {}, {"Vizitor_RDB", "ch_date_vizitor"}, {"KalaVizitor_CHX"}, {}, {}, {}},
    {"a single visitor allows one per goods",
     {{"Vizitor_RDB", "#1"}, {"Vizitor_RDB", "#0"}, {"VisitorFact_CHX", "1"}, {"VisitorFact_CHX", "0"}},
     {}, {}, {"KalaVizitor_CHX"}, {"Vizitor_RDB", "ch_date_vizitor"}, {}, {}, {}},
    {"goods exit: hidden edit emptied",
     {{"KalaExit_chb", "1"}, {"KalaExit_edt", "=5"}, {"KalaExit_lbl", "=x"}, {"KalaExit_chb", "0"}},
     {}, {"KalaExit_edt", "KalaExit_lbl", "KalaExit_btn"}, {}, {}, {}, {}, {{"KalaExit_edt", ""}, {"KalaExit_lbl", ""}}},
    {"barcode settings untick the combined box every time",
     {{"C419", "1"}, {"C423", "1"}, {"C419", "0"}, {"C419", "1"}},
     {"C420", "C420_btn", "C423", "tedad_cmb"}, {}, {}, {}, {}, {"C423"}, {}},
    {"invoice series off clears its view box and default",
     {{"ChBox2", "1"}, {"chveiw", "1"}, {"edtdef1", "=3"}, {"ChBox2", "0"}},
     {}, {"chveiw", "edtdef1", "cmbtedad"}, {}, {}, {}, {"chveiw"}, {{"edtdef1", ""}, {"lblname1", ""}}},
    {"companions ticked, never cleared",
     {{"kala_tajmi_ch", "0"}, {"c75", "1"}, {"ch_norepeat", "0"}, {"ser_ch", "1"}, {"ser_ch", "0"}},
     {}, {}, {}, {}, {"kala_tajmi_ch", "ch_norepeat"}, {}, {}},
    {"the F10 bank and the fast bank empty their codes",
     {{"bank1_ch", "1"}, {"bank1_edt", "=4"}, {"bank1_ch", "0"}, {"bank_ch", "1"}, {"bank_edt", "=4"}, {"bank_ch", "0"}},
     {}, {"bank1_edt", "bank1_btn", "bank_edt", "bank_lbl"}, {}, {}, {}, {}, {{"bank1_edt", ""}, {"bank_edt", ""}}},
    {"fast invoice and touch menu",
     {{"ch_fast", "1"}, {"ch_menu", "0"}}, {"tavasot_edt"}, {"Db_grid_Group_kala_lamsi"}, {}, {}, {}, {}, {}},
    {"purchase additions and levies",
     {{"DefultEzafatKharid_CHX", "1"}, {"DefultAvarezKharid_CHX", "0"}, {"Anbar_Kh_CHX", "1"}},
     {"DefultEzafatKharid_BTN", "AutoEzafatKharid_CHX", "EDTAnbarKH_EDT", "BitBtn3"}, {"DefultAvarezKharid_BTN", "AutoAvarezKharid_CHX"},
     {}, {}, {}, {}, {}},
    {"order off: optional chosen and both hidden",
     {{"Order_CHX", "1"}, {"Mandatory_RDB", "1"}, {"Free_RDB", "0"}, {"Order_CHX", "0"}},
     {}, {"Free_RDB", "Mandatory_RDB"}, {}, {}, {"Free_RDB"}, {"Mandatory_RDB"}, {}},
    {"several cash boxes off: optional chosen",
     {{"Ch407", "1"}, {"ch4081", "1"}, {"ch4080", "0"}, {"Ch407", "0"}}, {}, {"ch408"}, {}, {}, {"ch4080"}, {"ch4081"}, {}},
    {"detail 2 off: optional chosen",
     {{"ch409", "1"}, {"RadioButton1", "1"}, {"RadioButton2", "0"}, {"ch409", "0"}},
     {}, {"Panel4", "RadioButton1", "C446Taf2_edt"}, {}, {}, {"RadioButton2"}, {"RadioButton1"}, {}},
    {"the buyer's debit: detail 2 edit while both boxes are ticked",
     {{"ch409", "1"}, {"c444", "1"}}, {"C445_edt", "C446Taf2_edt", "Panel4"}, {}, {}, {}, {}, {}, {}},
    {"the buyer's debit off empties both edits",
     {{"ch409", "1"}, {"c444", "1"}, {"C445_edt", "=9"}, {"C446Taf2_edt", "=2"}, {"c444", "0"}},
     {}, {"C445_edt", "C446Taf2_edt"}, {}, {}, {}, {}, {{"C445_edt", ""}, {"C446Taf2_edt", ""}}},
    {"cost centres with mandatory entry check the limit",
     {{"Rad1", "0"}, {"Rad2", "1"}, {"SaghfEmtiaz_CHX", "0"}, {"NamayeshMarkazH_CHX", "1"}},
     {"Rad1", "Rad2", "SaghfEmtiaz_CHX"}, {}, {}, {}, {"SaghfEmtiaz_CHX"}, {}, {}},
    {"cost centres off clear the limit check",
     {{"Rad2", "1"}, {"NamayeshMarkazH_CHX", "1"}, {"NamayeshMarkazH_CHX", "0"}},
     {}, {"SaghfEmtiaz_CHX", "Rad1"}, {}, {}, {}, {"SaghfEmtiaz_CHX"}, {}},
    {"optional entry hides the limit check",
     {{"NamayeshMarkazH_CHX", "1"}, {"Rad2", "0"}, {"Rad1", "1"}}, {}, {"SaghfEmtiaz_CHX"}, {}, {}, {}, {}, {}},
    {"the second number ticked for the first time",
     {{"C465", "0"}, {"C466", "1"}, {"C464", "1"}},
     {"Pnl465", "C466"}, {"Pnl467"}, {}, {}, {"C465", "C467"}, {"C466"}, {}},
    {"the receipt's second number checked",
     {{"C468", "1"}, {"C470", "1"}}, {"PnlC469", "C470", "Pnl471"}, {}, {}, {}, {"C469", "C471"}, {}, {}},
    {"the sales invoice details off clear their boxes",
     {{"ch_fact", "1"}, {"fact_dar_ch", "1"}, {"new_f12_ch", "1"}, {"print_f12_ch", "1"}, {"ch_fact", "0"}},
     {}, {"fact_panel", "fact_GB", "fact_dar_pnl"}, {}, {}, {}, {"fact_dar_ch", "new_f12_ch", "print_f12_ch", "dar_f12_ch"}, {}},
    {"received documents off",
     {{"C448", "1"}, {"C441", "1"}, {"C447", "1"}, {"C463", "1"}, {"C448", "0"}},
     {}, {"C441", "Panel2", "Takhfif_dbg"}, {}, {}, {"C447_0"}, {"C441", "C447", "C463"}, {}},
    {"the currency display off",
     {{"Arz_CHX", "1"}, {"Arz_CHX_Factor_forosh", "1"}, {"C462", "1"}, {"GardeArz_ch", "1"}, {"Arz_CHX", "0"}},
     {}, {"ch_roundPriceArzi", "C462", "group_arzi"}, {}, {}, {}, {"C462", "GardeArz_ch"}, {}},
    {"the currency display on with the sales invoice",
     {{"Arz_CHX", "1"}, {"Arz_CHX_Factor_forosh", "1"}}, {"ch_roundPriceArzi", "C462", "Arz_CHX_Factor_forosh"}, {}, {}, {}, {}, {}, {}},
    {"repairs give the goods group their state",
     {{"ch_tamir", "1"}}, {"ch_tamir_kala", "edt_tamir_kala", "cod_k"}, {}, {}, {}, {"ch_tamir_kala"}, {}, {}},
    {"repairs off empty both codes",
     {{"ch_tamir", "1"}, {"cod_k", "=0"}, {"edt_tamir_kala", "=0"}, {"ch_tamir", "0"}},
     {}, {"ch_tamir_kala", "edt_tamir_kala", "cod_k"}, {}, {}, {}, {"ch_tamir_kala"}, {{"cod_k", ""}, {"edt_tamir_kala", ""}}},
    {"cost centres of projects off",
     {{"hazine_ch", "1"}, {"hazine_rd2", "1"}, {"hazine_ch", "0"}}, {}, {"hazine_rd1", "hazine_rd2"}, {}, {}, {}, {"hazine_rd1", "hazine_rd2"}, {}},
    {"returns and pro-forma per-line boxes",
     {{"ch_ezafat_satri_barg_forosh", "1"}, {"ch_avarez_satri_pishf_kharid", "0"}, {"visitor_pish_ch", "0"}, {"ch_CodeDatabase", "1"}},
     {"ch_ezafat_satri_auto_barg_forosh", "month_panel"}, {"ch_avarez_satri_auto_pishf_kharid"}, {"CodeDatabase_edt", "instance_edt"},
     {"visitor_rdb_pishf"}, {}, {}, {}},
};

}

// Runs the table on the single form from SetUp. Expectations rather than assertions are used, so
// one wrong follower does not hide the remaining ones or the later cases.
TEST_F(SettingRulesTest, EachControlsChangeShowsEnablesAndTicksItsFollowers)
{
    for (const RuleCase &c : kCases) {
        // Adds the case's title to failures in this round; without it a control name alone would
        // not tell which case failed, since the same controls return in several.
        SCOPED_TRACE(c.what);
        // The steps run to the end before anything is checked, so a case describes the final state
        // and not what happens in between.
        for (const Step &s : c.steps)
            perform(*f, s);
        for (const char *n : c.shown)
            EXPECT_TRUE(f->shown(QString::fromLatin1(n))) << n;
        for (const char *n : c.hidden)
            EXPECT_FALSE(f->shown(QString::fromLatin1(n))) << n;
        for (const char *n : c.enabled)
            EXPECT_TRUE(f->enabled(QString::fromLatin1(n))) << n;
        for (const char *n : c.disabled)
            EXPECT_FALSE(f->enabled(QString::fromLatin1(n))) << n;
        for (const char *n : c.ticked)
            EXPECT_TRUE(f->ticked(QString::fromLatin1(n))) << n;
        for (const char *n : c.clear)
            EXPECT_FALSE(f->ticked(QString::fromLatin1(n))) << n;
        for (const auto &[control, text] : c.texts) {
            const QString name = QString::fromLatin1(control);
            // The default printer is looked up per control, after the steps. In the fast-slot case
            // Printer2Name_fast_EDT expects it, because its slot was just ticked, while
            // Printer1Name_fast_EDT expects the literal "old", which was typed after its own slot
            // was ticked and must survive the ticking of the second.
            const QString expected = QString::fromUtf8(text) == QLatin1String("@printer") ? defaultPrinterShown(*f, name) : QString::fromUtf8(text);
            EXPECT_EQ(f->text(name), expected) << control;
        }
    }
}

namespace {

// The scale, shop and text-message pages, each case on a form of its own.
const char *const kScaleKindParts[] = {"Btn_Setting_Port", "KarinBox", "lbl_tarazoo_ratio", "edt_Tarazoo_ratio", "BitBtn8",
                                       "Ch_prefix_Sufix", "pnl_prefix_sufix", "Ch_date_current", "ch_read_archive", "Ch_Read_Gey",
                                       "grpRadinSCalese", "dbgScaleRadin"};
// Each case gets a fresh form, so its steps state everything it needs beyond the load. Order
// within a case matters: choosing item 5, ticking Ch_prefix_Sufix and then choosing item 8 leaves
// pnl_prefix_sufix shown although its box is hidden, while going on from item 9 to item 0 hides
// the panel. Enabled and disabled stay empty here because expectCase() does not read those two
// lists.
const RuleCase kDeviceCases[] = {
    {"a port scale shows the port button alone",
     {{"chxBalance", "1"}, {"bascul_cmb", "#7"}}, {"bascul_cmb", "Btn_Setting_Port"},
     {"KarinBox", "edt_Tarazoo_ratio", "BitBtn8", "Ch_prefix_Sufix", "pnl_prefix_sufix", "Ch_date_current", "grpRadinSCalese"}, {}, {}, {}, {}, {}},
    {"Karin shows its box and the price ratio",
     {{"chxBalance", "1"}, {"bascul_cmb", "#3"}}, {"KarinBox", "lbl_tarazoo_ratio", "edt_Tarazoo_ratio"},
     {"Btn_Setting_Port", "BitBtn8", "Ch_prefix_Sufix", "grpRadinSCalese"}, {}, {}, {}, {}, {}},
    {"Dibal shows its database button and barcode options",
     {{"chxBalance", "1"}, {"bascul_cmb", "#5"}}, {"BitBtn8", "Ch_prefix_Sufix", "Ch_date_current", "ch_read_archive", "Ch_Read_Gey"},
     {"Btn_Setting_Port", "KarinBox", "lbl_tarazoo_ratio", "grpRadinSCalese", "dbgScaleRadin", "pnl_prefix_sufix"}, {}, {}, {}, {},
     {{"BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي ديبال"}}},
    {"the prefix panel follows its box while the box is shown",
     {{"chxBalance", "1"}, {"bascul_cmb", "#5"}, {"Ch_prefix_Sufix", "1"}}, {"pnl_prefix_sufix", "edt_Prefix", "edt_sufix"}, {}, {}, {},
     {}, {}, {}},
    {"Radin hides the barcode box and keeps the prefix panel",
     {{"chxBalance", "1"}, {"bascul_cmb", "#5"}, {"Ch_prefix_Sufix", "1"}, {"bascul_cmb", "#8"}},
     {"BitBtn8", "grpRadinSCalese", "dbgScaleRadin", "pnl_prefix_sufix"}, {"Ch_prefix_Sufix", "Ch_date_current", "Btn_Setting_Port", "KarinBox"},
     {}, {}, {}, {}, {{"BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي رادین"}}},
    {"a kept prefix panel goes with the first kind",
     {{"chxBalance", "1"}, {"bascul_cmb", "#5"}, {"Ch_prefix_Sufix", "1"}, {"bascul_cmb", "#9"}, {"bascul_cmb", "#0"}},
     {"Btn_Setting_Port"}, {"Ch_prefix_Sufix", "pnl_prefix_sufix", "edt_Prefix", "BitBtn8"}, {}, {}, {}, {}, {}},
    {"Sadr and Mahak Net 4 name their database",
     {{"chxBalance", "1"}, {"bascul_cmb", "#9"}}, {"BitBtn8"}, {"grpRadinSCalese", "Ch_prefix_Sufix"}, {}, {}, {}, {},
     {{"BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي صدر"}}},
    {"Mahak Net 4", {{"chxBalance", "1"}, {"bascul_cmb", "#10"}}, {"BitBtn8"}, {"grpRadinSCalese"}, {}, {}, {}, {},
     {{"BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي محک نت 4"}}},
    {"no chosen kind shows nothing", {{"chxBalance", "1"}, {"bascul_cmb", "#-1"}}, {"bascul_cmb"}, {"Btn_Setting_Port", "BitBtn8", "KarinBox"},
     {}, {}, {}, {}, {}},
    {"the second scale with no kind leaves its button hidden",
     {{"CMB_ScaleSelectTwo", "#-1"}, {"chb_Scale_Second", "1"}}, {"CMB_ScaleSelectTwo"}, {"btnConnectToSecondScale"}, {}, {}, {}, {}, {}},
    {"the second scale's kinds name its database",
     {{"chb_Scale_Second", "1"}, {"CMB_ScaleSelectTwo", "#1"}}, {"CMB_ScaleSelectTwo", "btnConnectToSecondScale"}, {}, {}, {}, {}, {},
     {{"btnConnectToSecondScale", "تنظيمات اتصال به ديتابيس ترازوي محک نت 4"}}},
    {"the second scale off hides its kind and button",
     {{"chb_Scale_Second", "1"}, {"CMB_ScaleSelectTwo", "#0"}, {"chb_Scale_Second", "0"}}, {}, {"CMB_ScaleSelectTwo", "btnConnectToSecondScale"},
     {}, {}, {}, {}, {{"btnConnectToSecondScale", "تنظيمات اتصال به ديتابيس ترازوي صدر"}}},
    {"Shetabit updates names but has no authentication choice",
     {{"cmb_type_connect_site", "#3"}}, {"chUpdateNameKala_api", "ch_send_all_kala_to_site"},
     {"cmb_type_auth", "lbl_type_auth", "ch_notSend_mojodi_inSite", "ch_sendAllLevelsPrice", "ch_notSend_Price_inSite"}, {}, {}, {}, {},
     {{"lbl_user_name", "نام کاربری:"}, {"lbl_pass_site", "رمز عبور:"}}},
    {"WooCommerce shows its authentication, stock and price options",
     {{"cmb_type_connect_site", "#3"}, {"cmb_type_connect_site", "#0"}},
     {"chUpdateNameKala_api", "cmb_type_auth", "lbl_type_auth", "ch_notSend_mojodi_inSite", "ch_sendAllLevelsPrice", "ch_notSend_Price_inSite",
      "ch_send_all_kala_to_site"},
     {}, {}, {}, {}, {}, {{"lbl_user_name", "کلید مصرف کننده:"}, {"lbl_pass_site", "رمز مصرف کننده:"}}},
    {"the portal and faratech show neither",
     {{"cmb_type_connect_site", "#1"}}, {"ch_send_all_kala_to_site"}, {"chUpdateNameKala_api", "cmb_type_auth", "ch_notSend_Price_inSite"},
     {}, {}, {}, {}, {{"lbl_user_name", "نام کاربری:"}}},
    {"the site stock shows its warehouses",
     {{"ch_send_all_stock_kala_to_site", "1"}}, {"DBgAnbarSite"}, {}, {}, {}, {}, {}, {}},
    {"the site stock off hides them",
     {{"ch_send_all_stock_kala_to_site", "1"}, {"ch_send_all_stock_kala_to_site", "0"}}, {}, {"DBgAnbarSite"}, {}, {}, {}, {}, {}},
};

// Checks the shown, hidden, ticked, clear and text lists of a row. It runs no steps and does not
// use the title, so callers perform the steps first and add their own trace where several rows are
// checked in a loop.
void expectCase(const TSoftWareSetting_FRM &f, const RuleCase &c)
{
    for (const char *n : c.shown)
        EXPECT_TRUE(f.shown(QString::fromLatin1(n))) << n;
    for (const char *n : c.hidden)
        EXPECT_FALSE(f.shown(QString::fromLatin1(n))) << n;
    for (const char *n : c.ticked)
        EXPECT_TRUE(f.ticked(QString::fromLatin1(n))) << n;
    for (const char *n : c.clear)
        EXPECT_FALSE(f.ticked(QString::fromLatin1(n))) << n;
    for (const auto &[control, text] : c.texts)
        EXPECT_EQ(f.text(QString::fromLatin1(control)), QString::fromUtf8(text)) << control;
}

}

// Three parts: the table of kinds, the scale switched off from each kind, and the message boxes
// with their companions.
TEST_F(SettingRulesTest, TheScaleShopAndMessagePagesFollowTheirBoxesAndKinds)
{
    for (const RuleCase &c : kDeviceCases) {
        SCOPED_TRACE(c.what);
        // Reloading per case keeps one kind's leftovers, such as a prefix panel that stays shown,
        // from reaching the next case.
        open();
        for (const Step &s : c.steps)
            perform(*f, s);
        expectCase(*f, c);
    }
    // The scale off hides every part of every kind.
    for (int kind = -1; kind <= 10; ++kind) {
        // The form is not reopened in this loop, so each kind also starts from the hidden state
        // the previous round ended in. The range covers no chosen kind (-1) and items 0 to 10.
        SCOPED_TRACE(kind);
        // The order puts as much as possible on screen before the box goes off: scale on, kind
        // chosen, prefix box ticked so that its panel is up for the kinds that offer it. Only then
        // does unticking show that nothing stays behind.
        f->setTicked(QStringLiteral("chxBalance"), true);
        f->setIndex(QStringLiteral("bascul_cmb"), kind);
        f->setTicked(QStringLiteral("Ch_prefix_Sufix"), true);
        f->setTicked(QStringLiteral("chxBalance"), false);
        EXPECT_FALSE(f->shown(QStringLiteral("bascul_cmb")));
        // Checks the parts of all kinds and not just the chosen one, so a part left over from an
        // earlier round would be noticed as well.
        for (const char *n : kScaleKindParts)
            EXPECT_FALSE(f->shown(QString::fromLatin1(n))) << n;
    }
    // Each event's box shows its templates button and gives its companions its own state.
    struct Event {
        // The box is what the test ticks, the button is shown or hidden by it, and the companions
        // are boxes that take over its tick state.
        const char *box, *button;
        std::initializer_list<const char *> companions;
    };
    const Event events[] = {
        {"tamir_ch", "tamir_btn", {"ch_sms_tamirat"}},          {"fact_ch", "fact_btn", {"fact_smsp_ch", "ch_sms_print"}},
        {"order_ch", "order_btn", {"msgorder_ch"}},             {"emdad_moshtarak", "emdad_mosh_btn", {"tik_moshtarak"}},
        {"emdad_emdadgar", "emdad_emdadgar_btn", {"tik_emdadgar"}}, {"ch_amani_sms", "btn_amani_sms", {"tik_amani_sms"}},
        {"kharid_ch", "kharid_btn", {"kharid_ch_lbl"}},
    };
    // The scale loop has changed the form, and the first expectation per event is about the state
    // straight after a load.
    open();
    for (const Event &e : events) {
        SCOPED_TRACE(e.box);
        const QString box = QString::fromLatin1(e.box), button = QString::fromLatin1(e.button);
        EXPECT_FALSE(f->shown(button)) << "hidden as loaded";
        // On comes before off, so the button is seen both to appear and to go again on the same
        // form.
        for (bool on : {true, false}) {
            // The companions are first set to the opposite state, so that a match afterwards can
            // only come from the box's rule. For tamir_ch with on = true, ch_sms_tamirat is
            // cleared, tamir_ch is ticked, and ch_sms_tamirat must then be ticked.
            for (const char *c : e.companions)
                f->setTicked(QString::fromLatin1(c), !on);
            f->setTicked(box, on);
            EXPECT_EQ(f->shown(button), on);
            for (const char *c : e.companions)
                EXPECT_EQ(f->ticked(QString::fromLatin1(c)), on) << c;
        }
    }
}

// The load must give the same shapes as changes made by hand, with one difference: companion boxes
// have stored values of their own, and these must win over the copying that a tick by hand does.
TEST_F(SettingRulesTest, TheLoadShapesTheDevicePagesAndKeepsTheStoredCompanions)
{
    for (const auto &[code, value] : std::initializer_list<std::pair<int, const char *>>{
             {371, "1"}, {380, "8"}, {685, "1"}, {686, "1"}, {658, "2"}, {682, "1"}, {531, "1"}, {317, "0"}, {532, "1"}, {695, "1"}})
        store(code, QString::fromLatin1(value));
    // The stored values reach the form only through this reload.
    open();
    // fact_btn is shown, so its box's rule has run, yet fact_smsp_ch is ticked and ch_sms_print is
    // clear. Ticking fact_ch by hand would have given both the same state, so the difference shows
    // that the stored values were kept. The button texts match those of items 8 and 1 in
    // kDeviceCases.
    expectCase(*f, {"loaded",
                    {},
                    {"bascul_cmb", "BitBtn8", "grpRadinSCalese", "CMB_ScaleSelectTwo", "btnConnectToSecondScale", "DBgAnbarSite", "fact_btn"},
                    {"Btn_Setting_Port", "Ch_prefix_Sufix", "cmb_type_auth", "chUpdateNameKala_api"},
                    {}, {}, {"fact_smsp_ch"}, {"ch_sms_print"},
                    {{"BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي رادین"},
                     {"btnConnectToSecondScale", "تنظيمات اتصال به ديتابيس ترازوي محک نت 4"},
                     {"lbl_user_name", "نام کاربری:"}}});
    // Stored as designed, the rules still give the designed shapes.
    for (int code : {371, 380, 685, 686, 658, 682, 531, 317, 532})
        store(code, QStringLiteral("0"));
    // The zeros are stored over the earlier values, so this load has to bring every part shown
    // before back to hidden by reading them, not by finding the rows absent.
    open();
    // The site labels are again those of item 0 in the WooCommerce case, which shows that the
    // rules also run for a stored zero and do not leave the controls as they happen to be.
    expectCase(*f, {"designed",
                    {},
                    {"cmb_type_auth", "chUpdateNameKala_api", "ch_notSend_Price_inSite"},
                    {"bascul_cmb", "BitBtn8", "Btn_Setting_Port", "grpRadinSCalese", "CMB_ScaleSelectTwo", "btnConnectToSecondScale", "DBgAnbarSite",
                     "fact_btn", "tamir_btn"},
                    {}, {}, {}, {},
                    {{"lbl_user_name", "کلید مصرف کننده:"}, {"lbl_pass_site", "رمز مصرف کننده:"}}});
    // A ticked prefix box, loaded before the scale kind shows it, shows its panel after the load.
    for (const auto &[code, value] : std::initializer_list<std::pair<int, const char *>>{{371, "1"}, {380, "5"}, {64, "1"}})
        store(code, QString::fromLatin1(value));
    open();
    // The panel depends on two things, the ticked box and a kind that shows the box. Both must
    // have been taken into account by the end of the load, whichever of the two is loaded first.
    expectCase(*f, {"prefix", {}, {"Ch_prefix_Sufix", "pnl_prefix_sufix", "edt_Prefix", "edt_sufix"}, {}, {}, {}, {"Ch_prefix_Sufix"}, {}, {}});
}

// Checks the starting state, that the handler list and run() agree, and that purchase boxes with
// names close to those of the sales page do not touch its controls.
TEST_F(SettingRulesTest, TheDesignedStatesAndAPurchaseBoxLeaveTheSalesPageAlone)
{
    // A fresh form over settings that tick nothing: the followers start hidden or disabled.
    for (const char *n : {"C420", "Panel11", "KalaExit_edt", "com_out_btn", "Pnl465", "Takhfif_dbg", "ch_roundPriceArzi"})
        EXPECT_FALSE(f->shown(QString::fromLatin1(n))) << n;
    // Every handler runs by its name.
    for (const QString &h : SettingRules::handlers())
        EXPECT_TRUE(SettingRules::run(*f, h)) << h.toStdString();
    // An unknown name is answered with false, which gives the true results above their meaning.
    EXPECT_FALSE(SettingRules::run(*f, QStringLiteral("noSuchClick")));

    const QStringList sales = {"IsDefaultAnbar_RDB", "AnbarFact_EDT", "AutoEzafat_CHX", "CalEzafatSatri_ch", "DefultEzafat_BTN",
                               "KalaVizitor_CHX", "C420", "com_out_btn", "Print2Fact_CHX", "p3_cmb"};
    // Shown and enabled state per control, in the order of sales, so the same index serves both
    // lists. It is taken after the handlers have run; the comparison is with that state and not
    // with the freshly loaded one.
    QList<std::pair<bool, bool>> before;
    for (const QString &n : sales)
        before.append({f->shown(n), f->enabled(n)});
    f->setTicked(QStringLiteral("DefultEzafatKharid_CHX"), true);
    // Set to the opposite of its present state, because the handlers above may have left it either
    // way and setting the same state would change nothing.
    f->setTicked(QStringLiteral("AutoEzafatKharid_CHX"), !f->ticked(QStringLiteral("AutoEzafatKharid_CHX")));
    for (int i = 0; i < sales.size(); ++i) {
        EXPECT_EQ(f->shown(sales[i]), before[i].first) << sales[i].toStdString();
        EXPECT_EQ(f->enabled(sales[i]), before[i].second) << sales[i].toStdString();
    }
}

// These rules reach beyond the form's controls: they look up a stored set, ask the database
// whether a change is allowed, or alter the form's working tables.
TEST_F(SettingRulesTest, TheHandlersThatReadOrChangeData)
{
    // The barcode set stored as 420 fills the edit and its name; absent, the edit keeps its text.
    store(420, QStringLiteral("11"));
    // No open() is needed after store() here: ticking the box fetches the stored code 11 at that
    // moment, and its name comes from the tbl_master row added in SetUp.
    f->setTicked(QStringLiteral("C419"), true);
    EXPECT_EQ(f->text(QStringLiteral("C420")), "11");
    EXPECT_EQ(f->text(QStringLiteral("C420_lbl")), "بارکد ساده");
    f->setTicked(QStringLiteral("C419"), false);
    EXPECT_EQ(f->text(QStringLiteral("C420")), "");
    // Without a stored row there is nothing to fetch. The 27 is typed while the box is off, and
    // ticking it must not overwrite that text with an empty one.
    sql(QStringLiteral("DELETE FROM setting WHERE code = 420"));
    f->setText(QStringLiteral("C420"), QStringLiteral("27"));
    f->setTicked(QStringLiteral("C419"), true);
    EXPECT_EQ(f->text(QStringLiteral("C420")), "27");

    // The old goods: unticking is refused while a row exists.
    f->setTicked(QStringLiteral("chxOldObjectSell"), true);
    {
        // Collects the messages raised within this block. With no row in oldobject, the box goes
        // off without a message; the block ends before the next collector is made.
        MessageAnswers none;
        f->setTicked(QStringLiteral("chxOldObjectSell"), false);
        EXPECT_EQ(none.texts(), QStringList{});
        EXPECT_FALSE(f->ticked(QStringLiteral("chxOldObjectSell")));
    }
    // Ticked again before the row is added, so that the next unticking is a real change and has to
    // ask the database.
    f->setTicked(QStringLiteral("chxOldObjectSell"), true);
    sql(QStringLiteral("INSERT INTO oldobject (comment) VALUES ('x')"));
    {
        MessageAnswers answers({1});
        f->setTicked(QStringLiteral("chxOldObjectSell"), false);
        EXPECT_EQ(answers.texts(),
                  MessageAnswers::asShown(QStringList{"کاربر گرامي ، در کالاهاي داغي اطلاعات ثبت شده است . ابتدا اطلاعات بخش کالاهاي داغي را حذف کنيد "}));
        // The rule puts the tick back after the message, so the box agrees with the data that
        // still exists.
        EXPECT_TRUE(f->ticked(QStringLiteral("chxOldObjectSell")));
    }

    // The order information loses its fields while its grid is hidden; the price changes go.
    const WorkingTable *info = f->existingTable(QStringLiteral("KalaOrder_DetailInfo"));
    // An assertion, because the statements below take the table's name from this pointer.
    ASSERT_TRUE(info);
    // A table name cannot be a bound parameter in SQL, so it is put into the text with arg().
    // Exactly the columns named here get values, among them the four that are counted below.
    sql(QStringLiteral("INSERT INTO %1 (name_, typ, ejbar, formshow, statusshow, fact, kala) VALUES ('رنگ', 'متني', 1, 1, 2, 1, 1)")
            .arg(info->table()));
    QSqlDatabase db = mainConnection();
    // Counted after the insert, so at least one filled row is there; with an empty table the
    // column checks below would prove nothing.
    const int rows = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(info->table())).toInt();
    // Ticked first so that the second call is a change from on to off, the one that blanks the
    // fields.
    f->setTicked(QStringLiteral("DetailInfo_chb"), true);
    f->setTicked(QStringLiteral("DetailInfo_chb"), false);
    QSqlQuery q(mainConnection());
    // count(*) counts rows, while count(column) skips nulls. The same total as before together
    // with zeros for the four columns means that the rows stayed and those fields became null.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*), count(name_), count(typ), count(ejbar), count(kala) FROM %1").arg(info->table())));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), rows);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(q.value(i).toInt(), 0) << i;

    const WorkingTable *prices = f->existingTable(QStringLiteral("TakhfifList"));
    ASSERT_TRUE(prices);
    sql(QStringLiteral("INSERT INTO %1 (kalacode, kalaname, fromday, today, costlevel) VALUES (1, 'x', 1, 2, '1')").arg(prices->table()));
    // C448 comes first because C441 belongs to the controls that disappear while it is off, as the
    // received documents case in kCases shows.
    f->setTicked(QStringLiteral("C448"), true);
    f->setTicked(QStringLiteral("C441"), true);
    EXPECT_TRUE(f->shown(QStringLiteral("Takhfif_dbg")));
    // Here the rows themselves are deleted, unlike the order information, whose rows stay with
    // blanked fields.
    f->setTicked(QStringLiteral("C441"), false);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(prices->table())));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Covers the entry points other than a box's own change: the load, a click on a label, and leaving
// a copies edit.
TEST_F(SettingRulesTest, TheLoadRunsTheRulesLabelsToggleAndCopiesFallBackToOne)
{
    // Stored options reach their followers through the load, in the catalogue's order.
    store(419, QStringLiteral("1"));
    store(423, QStringLiteral("1"));
    store(468, QStringLiteral("1"));
    store(409, QStringLiteral("1"));
    store(444, QStringLiteral("1"));
    open();
    EXPECT_TRUE(f->shown(QStringLiteral("C423")));
    // Ticking C419 by hand clears C423, as a case in kCases shows. The stored tick survives here
    // because the load sets 419, with its rule, before it sets 423; in the opposite order C423
    // would end up clear.
    EXPECT_TRUE(f->ticked(QStringLiteral("C423")));
    EXPECT_TRUE(f->shown(QStringLiteral("PnlC469")));
    EXPECT_TRUE(f->shown(QStringLiteral("C470")));
    // This edit needs two options at once, ch409 and c444, so it shows that the later of the two
    // rules sees the earlier one's loaded state.
    EXPECT_TRUE(f->shown(QStringLiteral("C446Taf2_edt")));
    EXPECT_TRUE(f->shown(QStringLiteral("Panel4")));

    // Labels that caption a box toggle it; the purchase warehouse's label runs its rule alone.
    const bool port = f->ticked(QStringLiteral("CheckBox1"));
    // The state was read beforehand, so the test holds whichever way the box was loaded.
    // com_out_btn following it shows that the click ran the box's rule and did not just change the
    // tick.
    EXPECT_TRUE(SettingRules::labelClick(*f, QStringLiteral("Label15")));
    EXPECT_EQ(f->ticked(QStringLiteral("CheckBox1")), !port);
    EXPECT_EQ(f->shown(QStringLiteral("com_out_btn")), !port);
    f->setTicked(QStringLiteral("Anbar_Kh_CHX"), false);
    // Shown by force while its box is clear, a state the rule would not leave. The edit being
    // hidden afterwards proves that the label ran the rule, and the box still being clear proves
    // that it was not toggled.
    f->show(QStringLiteral("EDTAnbarKH_EDT"), true);
    EXPECT_TRUE(SettingRules::labelClick(*f, QStringLiteral("Label55")));
    EXPECT_FALSE(f->ticked(QStringLiteral("Anbar_Kh_CHX")));
    EXPECT_FALSE(f->shown(QStringLiteral("EDTAnbarKH_EDT")));
    // A label without a rule is reported with false.
    EXPECT_FALSE(SettingRules::labelClick(*f, QStringLiteral("Label99")));

    struct Copies {
        // What is typed into the edit, and what must be left in it once leave() has run.
        const char *edit, *typed, *left;
    };
    // Empty, "0", "x" and " 0 " all become "1", so blanks around a number are ignored and text
    // that is no number counts like zero. "3" and "2" stay as typed.
    for (const Copies &c : {Copies{"Print1Count_fast_EDT", "", "1"}, Copies{"Print1Count_EDT", "0", "1"}, Copies{"Print2Count_EDT", "3", "3"},
                            Copies{"p3_fast_edt", "0", "1"}, Copies{"p3_edt", "x", "1"}, Copies{"p3_edt", "2", "2"},
                            Copies{"Print2Count_fast_EDT", " 0 ", "1"}}) {
        f->setText(QString::fromLatin1(c.edit), QString::fromLatin1(c.typed));
        // Calls the leave rule directly, without a window; the window test below reaches the same
        // rule with the Tab key.
        EXPECT_TRUE(SettingRules::leave(*f, QString::fromLatin1(c.edit)));
        EXPECT_EQ(f->text(QString::fromLatin1(c.edit)), QString::fromLatin1(c.left)) << c.edit << " " << c.typed;
    }
}

// Space on a box, as a person toggles it from the keyboard.
void toggle(QAbstractButton *box)
{
    box->setFocus();
    // keyClick sends a press and a release, and Qt's buttons toggle on the release. This flips the
    // box and does not set it, so callers that need a certain state check isChecked() first.
    QTest::keyClick(box, Qt::Key_Space);
}

// The window: boxes toggled run the rules and show what they changed; the option pages' keys.
TEST_F(SettingRulesTest, TheWindowFollowsTheRulesAndTheKeys)
{
    // The window works on the fixture's form by reference. As a local it is destroyed at the end
    // of the test body, before TearDown releases the form.
    TSoftWareSetting_FRMForm view(*f);
    view.resize(1340, 700);
    view.show();
    // press() and focused() are given no widget and go by the keyboard focus, which needs an
    // active window.
    activate(view);
    auto *pages = view.pages();
    // Selects a tab by its exact title; if none matches, the current page stays. The events are
    // processed so that the new page is really shown before a control on it is given the focus.
    auto page = [&](const QString &title) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == title)
                pages->setCurrentIndex(i);
        QApplication::processEvents();
    };
    page(QStringLiteral("فروش > ساده"));
    auto *first = qobject_cast<QCheckBox *>(view.named("PrintFact_CHX"));
    auto *second = qobject_cast<QCheckBox *>(view.named("Print2Fact_CHX"));
    auto *third = qobject_cast<QCheckBox *>(view.named("p3_chb"));
    // named() looks a widget up by its control name, and the cast gives null if it is absent or of
    // another type. The assertion stops the test before the pointers are used.
    ASSERT_TRUE(first && second && third);
    // The load decides how the box starts, so it is toggled only if clear; a blind toggle could
    // untick it.
    if (!first->isChecked())
        toggle(first);
    ASSERT_TRUE(first->isChecked());
    EXPECT_TRUE(second->isEnabled());
    toggle(second);
    EXPECT_TRUE(third->isEnabled());
    // Unticking the first box unticks the chain.
    toggle(first);
    EXPECT_FALSE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(third->isEnabled());
    EXPECT_FALSE(view.named("PrintFact_CMB")->isEnabled());

    // The barcode box shows its set's edit and button; the edit's button follows it.
    auto *barcode = qobject_cast<QCheckBox *>(view.named("C419"));
    ASSERT_TRUE(barcode);
    if (barcode->isChecked())
        toggle(barcode);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // widget that is merely on a tab not in front, and so could not tell the rule's work from the
    // page's.
    EXPECT_TRUE(view.named("C420")->isHidden());
    EXPECT_TRUE(view.named("btn_C420")->isHidden());
    toggle(barcode);
    EXPECT_FALSE(view.named("C420")->isHidden());
    EXPECT_FALSE(view.named("btn_C420")->isHidden());
    // Enter in an option box moves on.
    barcode->setFocus();
    press(Qt::Key_Return);
    // Only that the focus has left the box is checked, not where it went, so the order of the
    // page's controls can change freely.
    EXPECT_NE(focused(), barcode);

    // The default additions' button goes with its box.
    auto *additions = qobject_cast<QCheckBox *>(view.named("EzafatPishfarz_CHX"));
    ASSERT_TRUE(additions);
    ASSERT_TRUE(view.named("DefultEzafat_BTN"));
    // Two rounds see the box both ticked and clear, whichever state it was loaded in, and leave it
    // as it was.
    for (int i = 0; i < 2; ++i) {
        toggle(additions);
        EXPECT_EQ(view.named("DefultEzafat_BTN")->isHidden(), !additions->isChecked());
    }
    // The default warehouse's group goes with its box.
    auto *warehouse = qobject_cast<QCheckBox *>(view.named("IsDefaultAnbar_CHX"));
    ASSERT_TRUE(warehouse);
    if (!warehouse->isChecked())
        toggle(warehouse);
    // The radio buttons' frame has a name of its own, "group:" followed by the first button's
    // control name.
    EXPECT_FALSE(view.named("group:IsDefaultAnbar_RDB")->isHidden());
    // Lets pending layout and paint work finish, so that the picture shows the group just brought
    // up.
    QApplication::processEvents();
    // KD_ARTIFACTS is a string literal that the compiler joins with the file name. The result of
    // save() is not checked, so a folder that cannot be written to does not fail the test.
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_sales_rules.png"));
    toggle(warehouse);
    EXPECT_TRUE(view.named("group:IsDefaultAnbar_RDB")->isHidden());

    // The copies of the fast page's third slot: "0" left becomes "1".
    page(QStringLiteral("فروش > سريع"));
    auto *fastThird = qobject_cast<QCheckBox *>(view.named("p3_fast_chb"));
    auto *fastFirst = qobject_cast<QCheckBox *>(view.named("PrintFact_fast_CHX"));
    auto *fastSecond = qobject_cast<QCheckBox *>(view.named("Print2Fact_fast_CHX"));
    ASSERT_TRUE(fastThird && fastFirst && fastSecond);
    // The order first, second, third is needed: a slot's box is enabled only once the one before
    // it is ticked, and a disabled box does not react to the key.
    for (QCheckBox *box : {fastFirst, fastSecond, fastThird})
        if (!box->isChecked())
            toggle(box);
    auto *copies = qobject_cast<QLineEdit *>(view.named("p3_fast_edt"));
    ASSERT_TRUE(copies);
    // A disabled edit would take neither the focus nor the keys, and the checks below would then
    // fail for a misleading reason.
    ASSERT_TRUE(copies->isEnabled());
    copies->setFocus();
    // With the old text selected, the typed 0 replaces it; otherwise a loaded "1" could become
    // "10", which is a valid number and would be left alone.
    copies->selectAll();
    QTest::keyClicks(copies, "0");
    // Tab moves the focus away, which is what runs the copies rule in the window.
    press(Qt::Key_Tab);
    EXPECT_EQ(copies->text(), "1");
    // The corrected value must be in the form as well as in the widget, since the two hold the
    // text separately.
    EXPECT_EQ(f->text(QStringLiteral("p3_fast_edt")), "1");

    // The currency's name takes no digits, the decimals nothing else.
    page(QStringLiteral("عمومي"));
    auto *currency = qobject_cast<QLineEdit *>(view.named("arz_edt"));
    auto *decimals = qobject_cast<QLineEdit *>(view.named("point_edt"));
    ASSERT_TRUE(currency && decimals);
    currency->setFocus();
    // Emptied first so that the loaded name does not mix with the typed characters in the
    // comparison.
    currency->clear();
    // The keys arrive one by one and the digits are refused one by one: of "ab12c" the 1 and the 2
    // are dropped and typing goes on, which leaves "abc".
    QTest::keyClicks(currency, "ab12c");
    EXPECT_EQ(currency->text(), "abc");
    decimals->setFocus();
    decimals->clear();
    // The reverse filter: the x is dropped between the two digits, which leaves "23".
    QTest::keyClicks(decimals, "2x3");
    EXPECT_EQ(decimals->text(), "23");

    // Purchase-price radios: Down moves on, Up back.
    page(QStringLiteral("خريد"));
    auto *net = qobject_cast<QRadioButton *>(view.named("KhalesCost_RDB"));
    ASSERT_TRUE(net);
    net->setFocus();
    press(Qt::Key_Down);
    // The widget that Down reaches is kept only to see that the focus has moved. Up must then
    // return to the very button the walk began from.
    QWidget *next = focused();
    EXPECT_NE(next, net);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), net);
}
