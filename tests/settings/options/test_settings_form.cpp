// The settings form: every catalogue row loaded and saved, the rules beyond one row, one
// transaction around the save, two workstations, the protected passwords, and the window's keys.
#include "core/db/Connections.h"
#include "core/db/OutsideDatabase.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SettingsSecretKey.h"
#include "core/db/SmsSettings.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/FormRegistry.h"
#include "sales/invoice/factor.h"
#include "settings/options/CodeFields.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingsCatalogue.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <optional>
#include <chrono>
#include <functional>
#include <thread>

using namespace kdtest;
using SettingsCatalogue::Form;
using SettingsCatalogue::Option;
namespace When = SettingsCatalogue::When;

namespace {

// One row of `setting` as read back from the table. `exists` tells a missing row from a row whose
// name is empty, which the text alone cannot do. The status stays a QVariant because a null status
// must not stop the read; `toInt` turns it into 0.
struct Row {
    bool exists = false;
    QString name, share;
    QVariant status;
};

// Fixture of the settings tests. The helpers write and read through the main connection, so a test
// can prepare rows, drive the form and then compare with what the table holds, without asking the
// form about its own result.
class SettingsForm : public CompanyTest {
protected:
    // The assertion needs a void function, and a failing one leaves only this helper: the calling
    // test is marked failed but runs on with its next line.
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    // Gives the first column of the first row. A statement that fails or finds no row gives a null
    // QVariant, which reads as 0 through `toInt` and as empty through `toString`, so callers that
    // expect 0 or empty cannot tell these apart.
    QVariant value(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        return q.exec(statement) && q.next() ? q.value(0) : QVariant();
    }
    Row row(int code)
    {
        QSqlQuery q(mainConnection());
        q.prepare("SELECT name, share, status FROM setting WHERE code = ?");
        q.addBindValue(code);
        Row r;
        if (q.exec() && q.next())
            r = {true, q.value(0).toString(), q.value(1).toString(), q.value(2)};
        return r;
    }
    // Empty both for a missing row and for a row with an empty name. Where the difference matters,
    // use `row(code).exists`.
    QString stored(int code) { return row(code).name; }
    // Writes a row as another program would: inserted when missing.
    void store(int code, const QString &text)
    {
        QSqlQuery q(mainConnection());
        // The upsert replaces the name only: an existing row keeps its share and status, and a new
        // row starts with an empty share.
        q.prepare("INSERT INTO setting (code, name, share) VALUES (?, ?, '') ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name");
        q.addBindValue(code);
        q.addBindValue(text);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // The row was written past TSettings, so its cache is reopened here. Without this the form
        // opened next could still load the value from before.
        TSettings::reopenSettingsCache();
    }
    // Removes the row and reopens the cache, so that the next form meets a code that has no row,
    // not a remembered value.
    void drop(int code)
    {
        sql(QStringLiteral("DELETE FROM setting WHERE code = %1").arg(code));
        TSettings::reopenSettingsCache();
    }
    // Another workstation runs `held` in a transaction it keeps open while `save` runs here, and
    // commits once this workstation waits on a lock it holds (`waiting`: a condition on pg_locks).
    void whileAnotherHolds(const QStringList &held, const char *waiting, const std::function<void()> &save)
    {
        // A new connection does not share this session's search path. It is read here and set on
        // the other station, so that the unqualified table names in `held` reach the same
        // company's tables.
        const QString path = value("SELECT current_setting('search_path')").toString();
        // Two signals between three threads: `holding` is raised by the station once its
        // statements have run, `release` by the releaser to let the station commit. They are
        // atomic because they are polled without a mutex.
        std::atomic<bool> holding = false, release = false;
        std::thread station([&] {
            // Qt allows a database connection to be used only in the thread that created it, so
            // each thread opens its own under its own name.
            QSqlDatabase b = db_.connect(QStringLiteral("settings_holding_station"));
            QSqlQuery q(b);
            q.exec(QStringLiteral("SET search_path TO %1").arg(path));
            q.exec("BEGIN");
            for (const QString &statement : held)
                q.exec(statement);
            // Raised after the held statements, while their transaction is still open. The save
            // below must not start earlier, or it could take the locks first and meet no other
            // station at all.
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            q.exec("COMMIT");
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The watcher needs a thread of its own, since `save` blocks this one while it waits for
        // the station's lock. It looks up to 500 times, 20 ms apart, and then releases in any
        // case, so a save that never waits ends after about ten seconds and does not hang the run.
        std::thread releaser([&] {
            QSqlDatabase watch = db_.connect(QStringLiteral("settings_watch"));
            QSqlQuery q(watch);
            for (int i = 0; i < 500; ++i) {
                // An ungranted entry in pg_locks is a session waiting for a lock. `waiting` is
                // joined with AND, so "true" accepts a wait of whatever kind, while "locktype =
                // 'advisory'" accepts only a wait for an advisory lock.
                if (q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND ") + QString::fromUtf8(waiting)) && q.next()
                    && q.value(0).toInt() > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            release = true;
        });
        save();
        // The releaser ends first because it is what lets the station commit and finish. Both
        // threads must have ended, and with them their local connection and query objects, before
        // the connection names can be removed.
        releaser.join();
        station.join();
        QSqlDatabase::removeDatabase(QStringLiteral("settings_holding_station"));
        QSqlDatabase::removeDatabase(QStringLiteral("settings_watch"));
    }
    // A form opened as the settings action opens it.
    std::unique_ptr<TSoftWareSetting_FRM> opened()
    {
        auto f = std::make_unique<TSoftWareSetting_FRM>();
        f->CallForm(3);
        f->FormShow();
        return f;
    }
    // The log is never emptied by these tests, so callers take the count before a save and compare
    // it with the count after.
    int events436() { return value("SELECT count(*) FROM event WHERE eventcode = 436").toInt(); }
    // What the checks before saving look for, given to a form whose options are all turned on: a
    // currency, print layouts, barcode set, detail fields and information, a price-change row, the
    // debtor's detail-2 account and a marked site warehouse. Its default-addition boxes stay off (no sets here).
    void passChecks(TSoftWareSetting_FRM &f)
    {
        sql("INSERT INTO definearz (namearz) VALUES ('دلار')");
        // Only a list that shows nothing gets a layout, so a choice loaded from the stored rows is
        // kept.
        for (const char *list : {"PrintFact_CMB", "Print2Fact_CMB", "PrintFact_fast_CMB", "Print2Fact_fast_CMB"})
            if (f.text(QString::fromUtf8(list)).isEmpty())
                f.setText(QString::fromUtf8(list), QStringLiteral("فاکتور A4"));
        for (const char *box : {"EzafatPishfarz_CHX", "DefultEzafatKharid_CHX", "DefultAvarezKharid_CHX"})
            f.setTicked(QString::fromUtf8(box), false);
        // The inserts that skip conflicts let this helper run again for the next form of the same
        // test, when the record is already there. The record must exist before its code is typed
        // into the field.
        sql("INSERT INTO tbl_master (id, name, kind) VALUES (4190, 'برچسب', 1) ON CONFLICT DO NOTHING");
        f.setText(QStringLiteral("C420"), QStringLiteral("4190"));
        for (auto list : {SettingLists::Details::General, SettingLists::Details::Order})
            SettingLists::appendDetailField(f, list, {0, QStringLiteral("رنگ"), QStringLiteral("رشته"), true});
        sql("INSERT INTO tabaghehbandi (code, va, sharh) VALUES (4291, '1', 'تحويل') ON CONFLICT DO NOTHING");
        SettingLists::postOrderInformation(f, {.name = QStringLiteral("وزن"), .type = QStringLiteral("عددي"), .step = 4291});
        sql("INSERT INTO kala (code, name) VALUES (4411, 'چاي') ON CONFLICT DO NOTHING");
        SettingLists::postPriceChange(f, {.goods = 4411, .fromDay = 1, .toDay = 2, .level = QStringLiteral("1")});
        f.C446Taf2p = 1;
        f.setText(QStringLiteral("cod_k"), QStringLiteral("1"));
        // An empty or non-numeric field reads as 0 and then no warehouse is needed. Otherwise the
        // record is inserted first and the list loaded after it, so the warehouse is in the list
        // by the time it is marked.
        const int site = f.text(QStringLiteral("edt_anbar_prishfarz_portal")).toInt();
        if (site > 0) {
            sql(QStringLiteral("INSERT INTO anbar (code, name) VALUES (%1, 'انبار سايت') ON CONFLICT DO NOTHING").arg(site));
            SettingLists::loadSiteWarehouses(f);
            SettingLists::markSiteWarehouse(f, site, true);
        }
    }
};

// Picks the rows whose stored text follows from their value form alone, so that one loop can
// predict it. Rule rows, connection texts, secrets and rows that are only written are left out, as
// they need expectations of their own.
bool generic(const Option &o)
{
    return o.form != Form::Rule && o.form != Form::Connection && !o.has(When::WrittenOnly) && !o.has(When::Secret);
}

// The text a row is stored with before the form opens, and what its control then shows.
QString storedSample(const Option &o)
{
    // Chosen so that the control moves away from its empty state. "1" ticks a flag and "0" ticks
    // an inverted one; an index of 1 is the second item, and falls back to 0 for a list with fewer
    // than two items; "2" in an index-plus-1 row is also the second item. A text is the code plus
    // 7, so code 85 holds "92" and a value loaded into the wrong control shows up.
    switch (o.form) {
    case Form::Flag: case Form::FlagExact: return QStringLiteral("1");
    case Form::Inverted: return QStringLiteral("0");
    case Form::Index: return QString::number(o.itemTexts().size() > 1 ? 1 : 0);
    case Form::IndexPlus1: return QStringLiteral("2");
    default: return QStringLiteral("%1").arg(o.code + 7);
    }
}

}

// Every generic row of the catalogue: the stored value loads into its control as its value form
// says; changed controls save the right text and description; immediate rows that were missing
// are appended, batched ones stay missing.
TEST_F(SettingsForm, CatalogueRoundTrip)
{
    const QList<const Option *> all = SettingsCatalogue::options();
    // The loops below check only what the catalogue lists, so a catalogue that came back short
    // would pass unnoticed without this lower limit.
    ASSERT_GT(all.size(), 380);
    // Rows that start missing: a batched flag, text and integer, and two immediate flags.
    const QList<int> missingBatched = {73, 461, 639}, missingImmediate = {691, 614, 301};
    // The samples would name no records: the code fields are stored empty here (their checks have
    // tests of their own).
    for (const Option *o : all)
        if (generic(*o))
            store(o->code, CodeFields::find(o->name()) ? QString() : storedSample(*o));
    // Must follow the loop above, which stores a sample for generic rows and would put these back.
    for (int code : missingBatched + missingImmediate)
        drop(code);

    auto f = opened();
    for (const Option *o : all) {
        // Left out are controls the form does not show, rows loaded only while shown, and the code
        // fields, which were stored empty and so do not hold their sample.
        if (!generic(*o) || !f->shown(o->name()) || o->has(When::LoadWhileShown) || CodeFields::find(o->name()))
            continue;
        const QString name = o->name();
        const bool missing = missingBatched.contains(o->code) || missingImmediate.contains(o->code);
        SCOPED_TRACE(QStringLiteral("code %1 %2").arg(o->code).arg(name).toStdString());
        switch (o->form) {
        // A missing row must load like a stored "0", that is, as a clear box.
        case Form::Flag: case Form::FlagExact: EXPECT_EQ(f->ticked(name), !missing); break;
        case Form::Inverted: EXPECT_TRUE(f->ticked(name)); break;
        case Form::Index: EXPECT_EQ(f->index(name), o->itemTexts().size() > 1 ? 1 : 0); break;
        case Form::IndexPlus1: EXPECT_EQ(f->index(name), 1); break;
        default:
            if (name == QLatin1String("CB_Style"))
                break;
            // A missing text or number shows "0", or nothing where the option blanks a zero. A row
            // that exists shows its sample unchanged.
            EXPECT_EQ(f->text(name), missing ? (o->has(When::BlankZero) ? QString() : QStringLiteral("0")) : storedSample(*o));
        }
    }

    // Every box turned, every list moved to its first item, every text changed; parents ticked.
    for (const Option *o : all) {
        if (!generic(*o))
            continue;
        const QString name = o->name();
        // Each control is moved off what it loaded, so that a save which wrote the old value back
        // would be noticed. Texts go from code plus 7 to code plus 100: code 85 changes from "92"
        // to "185".
        if (o->isCheck())
            f->setTicked(name, !f->ticked(name));
        else if (o->isChoice())
            f->setIndex(name, 0);
        else
            f->setText(name, QStringLiteral("%1").arg(o->code + 100));
    }
    // The parents are gathered first because the next two loops treat them in opposite ways:
    // ordinary boxes are set to their off value, parents are ticked.
    QSet<QString> parents;
    for (const Option *o : all)
        if (!o->parentName().isEmpty())
            parents.insert(o->parentName());
    // Puts each remaining box in the state that stores its off value: clear for a flag, ticked for
    // an inverted one. The boxes whose rows were missing are skipped, so they keep the turn given
    // above, from clear to ticked.
    for (const Option *o : all)
        if (o->isCheck() && !parents.contains(o->name()) && !missingBatched.contains(o->code) && !missingImmediate.contains(o->code))
            f->setTicked(o->name(), o->form == Form::Inverted);
    for (const QString &parent : std::as_const(parents))
        f->setTicked(parent, true);
    // Runs after the boxes have been set, since it looks at which lists are empty and must have
    // the last word on the boxes that have to stay clear.
    passChecks(*f);
    MessageAnswers answers;
    f->save_BTNClick();
    ASSERT_FALSE(f->Error);
    EXPECT_EQ(f->modalResult, 1);

    // The default-addition boxes stay off for the checks before saving (no sets in this company).
    const QStringList offBoxes = {"EzafatPishfarz_CHX", "DefultEzafatKharid_CHX", "DefultAvarezKharid_CHX"};
    // Collects the codes of the three boxes and of the options below them. `passChecks` cleared
    // these after the parents had been ticked, so the general expectation does not fit them.
    QList<int> keptOff;
    for (const Option *o : all)
        if (offBoxes.contains(o->name()) || offBoxes.contains(o->parentName()))
            keptOff << o->code;
    for (const Option *o : all) {
        if (!generic(*o) || o->code == 401 || keptOff.contains(o->code))
            continue;
        const QString name = o->name();
        SCOPED_TRACE(QStringLiteral("code %1 %2").arg(o->code).arg(name).toStdString());
        const Row r = row(o->code);
        // A batched write is an update: with no row to change it must leave the table without one.
        if (missingBatched.contains(o->code)) {
            EXPECT_FALSE(r.exists);
            continue;
        }
        ASSERT_TRUE(r.exists);
        QString expected;
        switch (o->form) {
        case Form::Flag: case Form::FlagExact: case Form::Inverted:
            // Comparing the tick with "is inverted" gives the stored sense for the three forms at
            // once. A ticked flag is true != false, so "1"; a ticked inverted box is true != true,
            // so its off value, which is "0", or empty for an option that stores nothing when off.
            expected = f->ticked(name) != (o->form == Form::Inverted) ? QStringLiteral("1")
                       : o->has(When::EmptyWhenOff)                   ? QString() : QStringLiteral("0");
            // These loaded clear because their row was missing, were turned once and then left
            // alone, so the appended row must hold "1".
            if (missingImmediate.contains(o->code))
                expected = QStringLiteral("1");
            break;
        // Both kinds of list were moved to item 0, which an index row stores as "0" and an
        // index-plus-1 row as "1".
        case Form::Index: case Form::IndexPlus1: expected = o->form == Form::Index ? QStringLiteral("0") : QStringLiteral("1"); break;
        default: expected = QString::number(o->code + 100); break;
        }
        // Being hidden outranks the control's own value, so these two come after the switch; for
        // an option with both marks the empty text would win.
        if (o->has(When::ZeroWhileHidden) && !f->shown(name))
            expected = QStringLiteral("0");
        if (o->has(When::EmptyWhileHidden) && !f->shown(name))
            expected.clear();
        EXPECT_EQ(r.name, expected);
        // A share of "@item" is not a literal description, so it cannot be compared with the
        // stored text.
        if (o->shareText() != QLatin1String("@item"))
            EXPECT_EQ(r.share, o->shareText());
        if (o->mode == SettingsCatalogue::Mode::Batched)
            EXPECT_EQ(r.status.toInt(), 0);
    }
}

// Rules of more than one row: a table of cases each, set on a form and saved.
TEST_F(SettingsForm, RulesBeyondOneRow)
{
    // Leaves exactly two layouts of status 17 with known ids, so that a saved layout can be
    // recognised: "فاکتور A4" is 9001 and "فاکتور A5" is 9002.
    sql("DELETE FROM reportslist WHERE status = 17");
    sql("INSERT INTO reportslist (id, status, reptype) VALUES (9001, 17, 'فاکتور A4'), (9002, 17, 'فاکتور A5')");
    // "old" is a value the form would not write by itself. A print row that still holds it after
    // the save was left alone, which several cases below expect.
    for (int code : {37, 45, 58, 59, 60, 50, 319, 320, 438, 439, 537, 538, 540, 541, 543, 544, 545, 546, 61, 62, 63})
        store(code, QStringLiteral("old"));
    // `set` changes an otherwise valid form just before the save; `stored` lists the codes to look
    // at afterwards with the text each must hold.
    struct Case {
        const char *what;
        std::function<void(TSoftWareSetting_FRM &)> set;
        QList<std::pair<int, QString>> stored;
    };
    // Read the cases in groups, as neighbours differ in one condition. An empty decimals field,
    // for example, is stored as "3" with the currency box ticked and as "0" without it, while a
    // typed "2" is stored as it is.
    const QList<Case> cases = {
        {"decimals typed", [](auto &f) { f.setText("point_edt", "2"); }, {{563, "2"}}},
        {"decimals empty with currency", [](auto &f) { f.setText("point_edt", ""); f.setTicked("Arz_CHX", true); }, {{563, "3"}}},
        {"decimals empty", [](auto &f) { f.setText("point_edt", ""); f.setTicked("Arz_CHX", false); }, {{563, "0"}}},
        {"integer edits that are not numbers", [](auto &f) { f.setText("edt_round_factor", "دو"); f.setText("smsBetweenTime", "x");
                                                             f.setText("C460", "0"); },
         {{639, "0"}, {635, "5"}, {460, "1"}}},
        {"membership ceiling with separators", [](auto &f) { f.setText("E85", "1,250,000"); }, {{85, "1250000"}}},
        {"currency unit empty", [](auto &f) { f.setText("arz_edt", ""); }, {{418, "ريال"}}},
        {"currency unit typed", [](auto &f) { f.setText("arz_edt", "دلار"); }, {{418, "دلار"}}},
        {"detail-2 mandatory", [](auto &f) { f.setTicked("ch409", true); f.choose("RadioButton1", "RadioButton2"); }, {{369, "1"}}},
        {"detail-2 cleared", [](auto &f) { f.setTicked("ch409", false); f.choose("RadioButton1", "RadioButton2"); }, {{369, "0"}}},
        {"cash boxes optional", [](auto &f) { f.setTicked("Ch407", true); f.choose("ch4080", "ch4081"); }, {{408, "0"}}},
        {"orders mandatory", [](auto &f) { f.setTicked("Order_CHX", true); f.choose("Mandatory_RDB", "Free_RDB"); }, {{415, "1"}}},
        {"line discount percent", [](auto &f) { f.choose("PercentTakhfif_RDB", "CostTakhfif_RDB"); }, {{323, "1"}}},
        {"line discount amount", [](auto &f) { f.choose("CostTakhfif_RDB", "PercentTakhfif_RDB"); }, {{323, "2"}}},
        {"currency off", [](auto &f) { f.setTicked("Arz_CHX", false); f.setTicked("Arz_CHX_Factor_forosh", false); },
         {{641, "0"}, {642, "0"}, {647, "0"}}},
        {"currency on, sales unticked", [](auto &f) { f.setTicked("Arz_CHX", true); f.setTicked("Arz_CHX_Factor_forosh", false);
                                                       f.setTicked("Arz_CHX_Factor_kharid", true); },
         {{641, "1"}, {642, "0"}}},
        {"per-line autos under clear boxes", [](auto &f) {
             // All four automatic boxes are ticked, but each counts only while its own per-line
             // box is ticked. Three of those are clear, so 671, 673 and 675 become "0"; only 677,
             // whose box is ticked, is stored as "1".
             for (const char *auto_ : {"ch_avarez_satri_auto_barg_kharid", "ch_ezafat_satri_auto_barg_forosh",
                                       "ch_avarez_satri_auto_pishf_kharid", "ch_ezafat_satri_auto_pishf_forosh"})
                 f.setTicked(auto_, true);
             for (const char *box : {"ch_avarez_satri_barg_kharid", "ch_ezafat_satri_barg_forosh", "ch_avarez_satri_pishf_kharid"})
                 f.setTicked(box, false);
             f.setTicked("ch_ezafat_satri_pishf_forosh", true);
         },
         {{671, "0"}, {673, "0"}, {675, "0"}, {677, "1"}}},
        {"car autos", [](auto &f) { f.setTicked("EzafatForosh_khodro", false); f.setTicked("AutoEzafatFo_khodro", true);
                                    f.setTicked("Ezafat_kharidKhodro", true); f.setTicked("AutoEzafatKh_khodro", true); },
         {{337, "0"}, {338, "0"}, {339, "1"}, {340, "1"}}},
        {"first print found", [](auto &f) { f.setTicked("PrintFact_CHX", true); f.setText("PrintFact_CMB", "فاکتور A5");
                                            // With a layout that is found, 37 takes its id, here
                                            // 9002, along with the count and the multiple flag.
                                            // With an unknown layout name none of the three rows
                                            // is written, and with the box clear only 37 is set to
                                            // "0" while 319 keeps "old".
                                            f.setText("Print1Count_EDT", "2"); f.setTicked("fact_multi1", true); },
         {{37, "9002"}, {319, "2"}, {58, "1"}}},
        {"first print not found", [](auto &f) { f.setTicked("PrintFact_CHX", true); f.setText("PrintFact_CMB", "گمشده"); },
         {{37, "old"}, {319, "old"}, {58, "old"}}},
        {"first print clear", [](auto &f) { f.setTicked("PrintFact_CHX", false); }, {{37, "0"}, {319, "old"}}},
        {"third print not found", [](auto &f) { f.setTicked("PrintFact_CHX", true); f.setTicked("Print2Fact_CHX", true);
                                               // Unlike the first print, an unknown layout here
                                               // sets the rows to "0"; they do not keep what they
                                               // held.
                                               f.setTicked("p3_chb", true); f.setText("p3_cmb", "گمشده"); },
         {{50, "0"}, {438, "0"}, {439, "0"}, {60, "0"}}},
        {"fast third print both codes", [](auto &f) { f.setTicked("p3_fast_chb", true); f.setText("p3_fast_cmb", "فاکتور A4");
                                                      // A ticked box writes the layout's id to both 543
                                                      // and 545. The case after it clears the box and
                                                      // expects only 543 to become "0", with 545 left as
                                                      // it was.
                                                      f.setText("p3_fast_edt", "3"); },
         {{543, "9001"}, {545, "9001"}, {546, "3"}}},
        {"fast third print clear", [](auto &f) { f.setTicked("p3_fast_chb", false); }, {{543, "0"}, {545, "old"}}},
        {"agency income code", [](auto &f) { f.setText("daramadAjansGhadimi_edt", "12"); f.setText("ExEdit3", "-4"); },
         {{631, "12"}, {637, "0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case because the save of the case before has overwritten some of these
        // rows, and "old" must again mean "not written".
        for (int code : {37, 45, 58, 59, 60, 50, 319, 320, 438, 439, 537, 538, 540, 541, 543, 544, 545, 546, 61, 62, 63})
            store(code, QStringLiteral("old"));
        // Batched writes change existing rows only: every row the case reads exists.
        for (const auto &[code, text] : c.stored)
            if (!row(code).exists)
                store(code, QStringLiteral("old"));
        auto f = opened();
        // Comes before the case's own changes, so that they are applied over the prepared values
        // and are not replaced by them.
        passChecks(*f);
        c.set(*f);
        MessageAnswers answers;
        f->save_BTNClick();
        ASSERT_FALSE(f->Error);
        for (const auto &[code, text] : c.stored)
            EXPECT_EQ(stored(code), text) << "code " << code;
    }
}

// Loading by the rules: what a stored value shows.
TEST_F(SettingsForm, RulesLoad)
{
    sql("DELETE FROM reportslist WHERE status = 17");
    sql("INSERT INTO reportslist (id, status, reptype) VALUES (9001, 17, 'فاکتور A4'), (9002, 17, 'فاکتور A5')");
    // Here the direction is turned round: `rows` are stored first, and `check` looks at a form
    // that was only opened, not saved.
    struct Case {
        QList<std::pair<int, QString>> rows;
        std::function<void(const TSoftWareSetting_FRM &)> check;
    };
    // Warehouse 5 is needed by the case that stores it in 33. The insert may give its own code
    // even if the column generates it, and a warehouse that already has this code is kept.
    sql("INSERT INTO anbar (code, name) OVERRIDING SYSTEM VALUE SELECT 5, 'پنجم' WHERE NOT EXISTS (SELECT 1 FROM anbar WHERE code = 5)");
    // A level row stores the item's position plus one, so 622 = "4" shows index 3. A zero or empty
    // row shows the list's own place instead: index 0 for `cmbLevel1`, index 5 for `cmbLevel6`.
    const QList<Case> cases = {
        {{{369, "1"}}, [](auto &f) { EXPECT_TRUE(f.ticked("RadioButton1")); EXPECT_FALSE(f.ticked("RadioButton2")); }},
        {{{369, "0"}}, [](auto &f) { EXPECT_TRUE(f.ticked("RadioButton2")); }},
        {{{622, "0"}, {627, ""}}, [](auto &f) { EXPECT_EQ(f.index("cmbLevel1"), 0); EXPECT_EQ(f.index("cmbLevel6"), 5); }},
        {{{622, "4"}}, [](auto &f) { EXPECT_EQ(f.index("cmbLevel1"), 3); }},
        {{{36, "1"}, {37, "9002"}, {319, "3"}, {58, "1"}}, [](auto &f) {
             // 37 stores an id and the list shows the layout's name. The case that follows has 36
             // at "0" and expects an empty list although 37 still holds the id.
             EXPECT_EQ(f.text("PrintFact_CMB"), "فاکتور A5");
             EXPECT_EQ(f.text("Print1Count_EDT"), "3");
             EXPECT_TRUE(f.ticked("fact_multi1"));
         }},
        {{{36, "0"}, {37, "9002"}}, [](auto &f) { EXPECT_EQ(f.text("PrintFact_CMB"), ""); }},
        {{{542, "1"}, {543, "9001"}, {545, "9002"}}, [](auto &f) { EXPECT_EQ(f.text("p3_fast_cmb"), "فاکتور A4"); }},
        {{{641, "0"}, {642, "1"}}, [](auto &f) { EXPECT_TRUE(f.ticked("Arz_CHX_Factor_forosh")); EXPECT_FALSE(f.ticked("Arz_CHX_Factor_kharid")); }},
        {{{670, "0"}, {671, "1"}}, [](auto &f) { EXPECT_FALSE(f.ticked("ch_avarez_satri_auto_barg_kharid")); }},
        {{{670, "1"}, {671, "1"}}, [](auto &f) { EXPECT_TRUE(f.ticked("ch_avarez_satri_auto_barg_kharid")); }},
        {{{33, "5"}}, [](auto &f) { EXPECT_TRUE(f.ticked("IsDefaultAnbar_RDB")); EXPECT_EQ(f.text("AnbarFact_EDT"), "5"); }},
        {{{33, "0"}}, [](auto &f) { EXPECT_TRUE(f.ticked("IsMojudiAnbar_RDB")); }},
        {{{10, "0"}, {582, "0"}}, [](auto &f) { EXPECT_EQ(f.text("cart_edt"), ""); EXPECT_EQ(f.text("masir_edt"), ""); }},
    };
    // Rows stored by one case stay in the table for the next, so a new case has to store whatever
    // its check depends on.
    for (const Case &c : cases) {
        for (const auto &[code, text] : c.rows)
            store(code, text);
        auto f = opened();
        c.check(*f);
    }
}

// Day percentages and times of the pro-forma pricing: refusals write nothing and keep the form
// open; event 436 is logged either way.
TEST_F(SettingsForm, ProformaPricingChecks)
{
    sql("DELETE FROM tbl_day");
    sql("DELETE FROM tbl_month");
    sql("INSERT INTO tbl_month (id, currency) VALUES (1, 1)");
    struct Case {
        // One entry per day, all in month 1. An empty `refusal` marks a case that must be saved;
        // otherwise it is the message the form must show.
        QList<double> percents;
        QString start;
        QString refusal;
    };
    // Days that add up to 118 are accepted, and so are days that are all 0. 50 + 50 + 17 is 117
    // and is refused for the sum; 50 + 50 + 18 is 118, so the last two cases can fail only on
    // their start time. The first case needs a comparison that tolerates rounding.
    const QList<Case> cases = {
        {{48.8, 44.9, 24.3}, "08:00", {}},   // 117.99999999999999 in floating point
        {{0, 0, 0}, "08:00", {}},
        {{50, 50, 17}, "08:00", QStringLiteral("در قسمت پيش فاکتور مجموع درصد روزهاي هر ماه بايد 118 درصد باشد")},
        {{50, 50, 18}, ":", QStringLiteral("ساعت هاي روز در پيش فاکتور صحيح وارد نشده اند")},
        {{50, 50, 18}, " ", QStringLiteral("ساعت هاي روز در پيش فاکتور صحيح وارد نشده اند")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        sql("DELETE FROM tbl_day");
        // The real rows start with 1 percent, a value no case uses, so finding 1 after a refusal
        // shows that nothing was written.
        for (int i = 0; i < c.percents.size(); ++i)
            sql(QStringLiteral("INSERT INTO tbl_day (id, day, idmonth, perc, starttime, endtime) VALUES (%1, %1, 1, 1, '07:00', '09:00')").arg(i + 1));
        store(592, "old-db");
        auto f = opened();
        f->setTicked("ch_CodeDatabase", true);
        // The spaces around the text are intended: the stored value is expected without them.
        f->setText("CodeDatabase_edt", " new-db ");
        // The form edits a working table of its own. Changing that table stands for typing in the
        // grid, and only a successful save carries the values to `tbl_day`.
        const QString day = f->existingTable("TMPday")->table();
        // Seventeen significant digits carry a double to the database and back unchanged. The
        // default of six would be enough for these numbers but not for every double, and the sum
        // under test depends on the exact values.
        for (int i = 0; i < c.percents.size(); ++i)
            sql(QStringLiteral("UPDATE %1 SET perc = %2, starttime = '%3' WHERE id = %4").arg(day).arg(c.percents[i], 0, 'g', 17).arg(c.start).arg(i + 1));
        const int before = events436();
        // One answer is prepared for a refusal, since one message is expected; an accepted save
        // gets none.
        MessageAnswers answers(c.refusal.isEmpty() ? QList<int>{} : QList<int>{1});
        f->save_BTNClick();
        EXPECT_EQ(events436(), before + 1);
        EXPECT_EQ(f->Error, !c.refusal.isEmpty());
        EXPECT_EQ(f->closed, c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(stored(592), "new-db");
            EXPECT_DOUBLE_EQ(value("SELECT perc FROM tbl_day WHERE id = 1").toDouble(), c.percents[0]);
        } else {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.refusal)});
            EXPECT_EQ(stored(592), "old-db");
            EXPECT_DOUBLE_EQ(value("SELECT perc FROM tbl_day WHERE id = 1").toDouble(), 1);
        }
    }
    // With "کد" clear the tables are neither checked nor written and the codes become empty.
    auto f = opened();
    f->setTicked("ch_CodeDatabase", false);
    // Three days of 7 add up to 21, which the sum check would refuse if it ran. The save must
    // succeed all the same, and 7 must not reach `tbl_day`.
    sql(QStringLiteral("UPDATE %1 SET perc = 7").arg(f->existingTable("TMPday")->table()));
    MessageAnswers answers;
    f->save_BTNClick();
    EXPECT_FALSE(f->Error);
    EXPECT_EQ(stored(592), "");
    EXPECT_EQ(stored(593), "");
    EXPECT_NE(value("SELECT perc FROM tbl_day WHERE id = 1").toDouble(), 7.0);
}

// A failure in the last write leaves setting, kol, tbl_month and tbl_Day as they were; a retry
// saves once.
TEST_F(SettingsForm, OneTransaction)
{
    sql("DELETE FROM tbl_day");
    sql("DELETE FROM tbl_month");
    sql("INSERT INTO tbl_month (id, currency) VALUES (1, 1)");
    // A single day of 118 percent meets the sum rule by itself, so the save gets past the checks
    // and reaches its writes.
    sql("INSERT INTO tbl_day (id, day, idmonth, perc, starttime, endtime) VALUES (1, 1, 1, 118, '07:00', '09:00')");
    sql("DELETE FROM kol WHERE va = 'ض'");
    // A row of the sales set, there to be deleted when the box is cleared, so that the rollback
    // has a deletion to undo as well as updates and an append.
    sql("INSERT INTO kol (va, n_sanad, cod_n, bed, bes, sharh) VALUES ('ض', 1, 0, 0, 0, 'ماليات پيش فرض')");
    store(691, "0");
    drop(614);
    store(25, "0");
    // Raising an exception in a trigger makes the database itself refuse the update of 401. The
    // error comes from inside the save, after the earlier writes have already been made in its
    // transaction.
    sql("CREATE FUNCTION test_refuse_401() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.code = 401 THEN RAISE EXCEPTION 'آزمون: ذخيره 401 رد شد'; END IF; RETURN NEW; END $$");
    sql("CREATE TRIGGER test_refuse_401 BEFORE UPDATE ON setting FOR EACH ROW EXECUTE FUNCTION test_refuse_401()");
    // In SQL a null joined with `||` makes the whole text null, and `string_agg` skips nulls. The
    // '~' keeps rows with a null name or share in the snapshot and also tells null from empty.
    const QString settingsBefore = value("SELECT string_agg(code || '=' || COALESCE(name, '~') || '/' || COALESCE(share, '~'), ';' ORDER BY code) FROM setting").toString();
    const QString kolBefore = value("SELECT string_agg(va || n_sanad || sharh, ';') FROM kol").toString();

    auto f = opened();
    f->setTicked("ch_CodeDatabase", true);
    f->setText("CodeDatabase_edt", "db2");
    // The month and day changes are made in the form's working tables, so the real tables can
    // change only through the save.
    sql(QStringLiteral("UPDATE %1 SET currency = 9").arg(f->existingTable("TMPmonth")->table()));
    sql(QStringLiteral("UPDATE %1 SET starttime = '06:30'").arg(f->existingTable("TMPday")->table()));
    f->setTicked("ch_SecondCodePerson", true);   // 691, immediate
    f->setTicked("VisitorFact_CHX", true);       // 25, batched
    f->setTicked("EzafatPishfarz_CHX", false);   // the sales set's rows would go
    MessageAnswers answers({1});
    f->save_BTNClick();
    EXPECT_TRUE(f->Error);
    EXPECT_FALSE(f->closed);
    ASSERT_EQ(answers.texts().size(), 1);
    // The code in the message shows that the save failed at the trigger's refusal and not at an
    // earlier check.
    EXPECT_TRUE(answers.texts().first().contains("401")) << answers.texts().first().toStdString();
    EXPECT_EQ(value("SELECT string_agg(code || '=' || COALESCE(name, '~') || '/' || COALESCE(share, '~'), ';' ORDER BY code) FROM setting").toString(), settingsBefore);
    EXPECT_EQ(value("SELECT string_agg(va || n_sanad || sharh, ';') FROM kol").toString(), kolBefore);
    EXPECT_DOUBLE_EQ(value("SELECT currency FROM tbl_month WHERE id = 1").toDouble(), 1);
    EXPECT_EQ(value("SELECT starttime FROM tbl_day WHERE id = 1").toString(), "07:00");
    EXPECT_FALSE(TSettings::LoadSettings(25));   // the cache holds what is stored
    // The form kept its values: the retry, with the fault gone, saves them once.
    sql("DROP TRIGGER test_refuse_401 ON setting");
    // The same form is saved again without being filled in anew, so a failed save must leave its
    // controls and working tables as they were.
    f->save_BTNClick();
    EXPECT_FALSE(f->Error);
    EXPECT_TRUE(f->closed);
    EXPECT_EQ(stored(691), "1");
    EXPECT_EQ(stored(25), "1");
    EXPECT_EQ(stored(592), "db2");
    // The row was appended and rolled back in the first attempt. One row now shows that the retry
    // appended it again, and only once.
    EXPECT_EQ(value("SELECT count(*) FROM setting WHERE code = 614").toInt(), 1);
    EXPECT_DOUBLE_EQ(value("SELECT currency FROM tbl_month WHERE id = 1").toDouble(), 9);
    EXPECT_EQ(value("SELECT starttime FROM tbl_day WHERE id = 1").toString(), "06:30");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'ض'").toInt(), 0);
}

// Another workstation's value is seen by a new sales invoice and by the form opened again; of two
// saves at once the later one's values stand.
TEST_F(SettingsForm, TwoWorkstations)
{
    store(25, "0");
    auto first = opened();
    EXPECT_FALSE(first->ticked("VisitorFact_CHX"));
    const QString path = value("SELECT current_setting('search_path')").toString();
    {
        // The inner block ends the life of the query and the connection object before
        // `removeDatabase`, which must not be called while they are in use.
        QSqlDatabase other = db_.connect(QStringLiteral("settings_second_station"));
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        // Written straight to the table by another session and with no cache reopened here, unlike
        // `store`. The invoice and the new form must find the change themselves.
        ASSERT_TRUE(q.exec("UPDATE setting SET name = '1' WHERE code = 25"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settings_second_station"));
    {
        Tfactor invoice;
        EXPECT_EQ(invoice.setting(25), "1");
    }
    EXPECT_TRUE(opened()->ticked("VisitorFact_CHX"));

    // The second workstation's save holds its rows while this one saves: this one runs later and
    // its values stand.
    store(26, "0");
    auto mine = opened();
    mine->setTicked("TavasotFact_CHX", true);
    MessageAnswers answers;
    // The uncommitted update locks rows 26 and 401, and this save has to wait when it reaches one
    // of them. Writing "other" to the share too lets the last check show that the description was
    // replaced along with the value.
    whileAnotherHolds({"UPDATE setting SET name = 'other', share = 'other' WHERE code IN (26, 401)"}, "true",
                      [&] { mine->save_BTNClick(); });
    EXPECT_FALSE(mine->Error);
    EXPECT_EQ(stored(26), "1");
    EXPECT_EQ(row(26).share, "نمايش توسط فاکتور فروش");
}

// Another workstation writing the sales set holds its lock: this save, its box off, waits for the
// lock, then sees the row the other wrote and empties the set.
TEST_F(SettingsForm, TheDefaultSetsAreReadAfterAnotherWorkstationsLock)
{
    // The set starts empty, so a row in it can only have come from the other station.
    sql("DELETE FROM kol WHERE va = 'ض'");
    auto f = opened();
    f->setTicked("EzafatPishfarz_CHX", false);
    MessageAnswers answers;
    // The two hash keys must be the very ones the save uses, or the sessions would lock different
    // things and not wait. The lock lasts until the station commits, so by the time the save gets
    // it the inserted row is visible and can be deleted.
    whileAnotherHolds({"SELECT pg_advisory_xact_lock(hashtext('kol default set'), hashtext('ض'::bpchar || 1::text))",
                       "INSERT INTO kol (va, n_sanad, cod_n, bed, bes, sharh) VALUES ('ض', 1, 0, 0, 0, 'ماليات پيش فرض')"},
                      "locktype = 'advisory'", [&] { f->save_BTNClick(); });
    EXPECT_FALSE(f->Error);
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'ض' AND n_sanad = 1").toInt(), 0);
}

// The price changes, the order costs and setting 51 (the sales set not ticked) are written with
// the rest of the save: another workstation sees all of them after the commit, and none of them
// when the save fails at its last write; the other kinds of DetailTBL stay.
TEST_F(SettingsForm, DetailTablesAndTheSalesSetSwitchGoWithTheSave)
{
    sql("DELETE FROM detailtbl WHERE va IN (4, 5, 6)");
    sql("INSERT INTO kala (code, name) VALUES (4411, 'چاي'), (4412, 'قند') ON CONFLICT DO NOTHING");
    sql("INSERT INTO hazen (code, sharh) VALUES (4421, 'حمل') ON CONFLICT DO NOTHING");
    sql("INSERT INTO tabaghehbandi (code, va, sharh) VALUES (4291, '1', 'تحويل') ON CONFLICT DO NOTHING");
    // Kind 5 is a price change and kind 6 an order cost, both rewritten by the save; the row of
    // kind 4 belongs to neither and must survive.
    sql("INSERT INTO detailtbl (idmaster, tabaghehbandiid, darfn, darfm, va) VALUES (4411, 2, 3, 4, 5)");
    sql("INSERT INTO detailtbl (idmaster, tabaghehbandiid, darfn, darfm, comment, va) VALUES (4421, 4291, 0, 10.5, '0', 6), (77, NULL, 1, 2, 'x', 4)");
    store(448, "1");
    store(441, "1");
    store(51, "1");
    const QString path = value("SELECT current_setting('search_path')").toString();
    // Reads through a connection of its own, which sees committed data only. Asking the main
    // connection would not prove this, as a session also sees its own uncommitted writes.
    const auto seen = [&](const char *statement) {
        QSqlDatabase other = db_.connect(QStringLiteral("settings_detail_station"));
        QSqlQuery q(other);
        QString text;
        if (q.exec(QStringLiteral("SET search_path TO %1").arg(path)) && q.exec(QString::fromUtf8(statement)) && q.next())
            text = q.value(0).toString();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("settings_detail_station"));
        return text;
    };
    // '~' stands for null, so that a row with a null column stays in the text. Ordering by id
    // shows the rows in the order they were inserted, which matters for the expected result
    // further down.
    const char *kinds = "SELECT string_agg(va || ':' || idmaster || ':' || COALESCE(tabaghehbandiid::text, '~') || ':' || darfn || ':' || darfm "
                        "|| ':' || COALESCE(comment, '~'), ',' ORDER BY id) FROM detailtbl";
    const char *switch51 = "SELECT name || '/' || share FROM setting WHERE code = 51";
    const QString kindsBefore = seen(kinds);

    auto f = opened();
    ASSERT_TRUE(f->ticked("C448"));
    // The stored rows must have been loaded before new ones are added, since the save writes the
    // lists back as a whole.
    ASSERT_EQ(SettingLists::priceChanges(*f).size(), 1);
    ASSERT_EQ(SettingLists::orderCosts(*f).size(), 1);
    ASSERT_TRUE(SettingLists::postPriceChange(*f, {.goods = 4412, .fromDay = 1, .toDay = 9, .level = QStringLiteral("3")}));
    ASSERT_TRUE(SettingLists::postOrderCost(*f, {.expense = 4421, .step = 4291, .amount = QStringLiteral("7.25"), .mandatory = true}));
    f->setTicked("EzafatPishfarz_CHX", false);
    sql("CREATE FUNCTION test_refuse_401() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.code = 401 THEN RAISE EXCEPTION 'آزمون: ذخيره 401 رد شد'; END IF; RETURN NEW; END $$");
    sql("CREATE TRIGGER test_refuse_401 BEFORE UPDATE ON setting FOR EACH ROW EXECUTE FUNCTION test_refuse_401()");
    {
        // The block limits the prepared answer to the failing save; the retry starts with a new
        // MessageAnswers that has none.
        MessageAnswers answers({1});
        f->save_BTNClick();
        ASSERT_TRUE(f->Error);
    }
    EXPECT_EQ(seen(kinds), kindsBefore);
    EXPECT_EQ(seen(switch51).section('/', 0, 0), "1");
    // The trigger goes first because it depends on the function, which PostgreSQL would otherwise
    // refuse to drop.
    sql("DROP TRIGGER test_refuse_401 ON setting");
    sql("DROP FUNCTION test_refuse_401()");
    {
        MessageAnswers answers;
        f->save_BTNClick();
        ASSERT_TRUE(f->closed) << answers.texts().join('|').toStdString();
    }
    // The row of kind 4 was inserted last but now comes first: it kept its id, while kinds 5 and 6
    // were deleted and inserted again with higher ones. The new price change has level 3 and days
    // 1 to 9, giving 5:4412:3:1:9, and the mandatory cost ends in 1.
    EXPECT_EQ(seen(kinds), "4:77:~:1:2:x,5:4411:2:3:4:~,5:4412:3:1:9:~,6:4421:4291:0:10.5:0,6:4421:4291:0:7.25:1");
    EXPECT_EQ(seen(switch51), QStringLiteral("0/") + SettingsCatalogue::find(51)->shareText());
    EXPECT_FALSE(TSettings::LoadSettings(51));
}

// Another workstation saves its settings at the same moment: this save waits for it, then empties
// and fills the side tables over what the other wrote, so DetailTBL holds the price change once.
TEST_F(SettingsForm, TwoSavesAtOnceLeaveTheSideTablesOfOne)
{
    sql("DELETE FROM detailtbl WHERE va IN (4, 5, 6)");
    sql("INSERT INTO kala (code, name) VALUES (4411, 'چاي') ON CONFLICT DO NOTHING");
    sql("INSERT INTO detailtbl (idmaster, tabaghehbandiid, darfn, darfm, va) VALUES (4411, 2, 3, 4, 5)");
    store(448, "1");
    store(441, "1");
    auto f = opened();
    ASSERT_EQ(SettingLists::priceChanges(*f).size(), 1);
    f->setTicked("EzafatPishfarz_CHX", false);
    MessageAnswers answers;
    // The station holds the lock of the whole save for this schema and puts back the same price
    // change inside its open transaction. If this save did not wait, its delete could not see that
    // uncommitted row, and the change would be in the table twice.
    whileAnotherHolds({"SELECT pg_advisory_xact_lock(hashtext('settings save'), hashtext(current_schema()))",
                       "DELETE FROM detailtbl WHERE va IN (5, 6)",
                       "INSERT INTO detailtbl (idmaster, tabaghehbandiid, darfn, darfm, va) VALUES (4411, 2, 3, 4, 5)"},
                      "true", [&] { f->save_BTNClick(); });
    ASSERT_TRUE(f->closed) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("SELECT string_agg(va || ':' || idmaster || ':' || darfn || ':' || darfm, ',') FROM detailtbl WHERE va IN (5, 6)")
                  .toString(),
              "5:4411:3:4");
}

// The save leaves the cache as the table is without reading it again: every catalogue code and
// every stored row, a batched option with no row staying missing.
TEST_F(SettingsForm, TheCacheAfterASaveIsTheTable)
{
    // Looks for a batched flag without a parent and without a visibility condition, so that
    // ticking it is enough to have it written.
    const Option *missing = nullptr;
    for (const Option *o : SettingsCatalogue::options())
        if (o->mode == SettingsCatalogue::Mode::Batched && o->form == Form::Flag && !o->has(When::WhileVisible) && o->parentName().isEmpty()) {
            missing = o;
            break;
        }
    ASSERT_NE(missing, nullptr);
    drop(missing->code);
    auto f = opened();
    // The save now has a "1" to write for a code without a row. The update changes nothing, so a
    // cache filled from the written values and not from the stored ones would wrongly hold "1".
    f->setTicked(missing->name(), true);
    f->setTicked("VisitorFact_CHX", !f->ticked("VisitorFact_CHX"));
    MessageAnswers answers;
    f->save_BTNClick();
    ASSERT_FALSE(f->Error);
    // The catalogue and the table are joined because neither covers the other: a catalogue code
    // may have no row, and a row may belong to no option.
    QSet<int> codes;
    for (const Option *o : SettingsCatalogue::options())
        codes.insert(o->code);
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT code FROM setting"));
    while (q.next())
        codes.insert(q.value(0).toInt());
    for (int code : std::as_const(codes)) {
        const Row r = row(code);
        QString cached;
        TSettings::LoadSettings(code, cached);
        // A code without a row is expected to read as "0" from the cache, which differs from a row
        // whose name is empty.
        EXPECT_EQ(cached, r.exists ? r.name : QStringLiteral("0")) << code;
    }
    EXPECT_FALSE(row(missing->code).exists);
}

// Passwords of connection texts, the transfer database and the shop: stored protected, shown in
// clear on the form, read back by the program; a value stored in clear still loads; the text log
// never holds them.
TEST_F(SettingsForm, SecretsStoredProtected)
{
    // The fields are separated by `*@~!` and the password is the fifth, filled in by `arg`. Each
    // password carries its row's code, so a value that ended up in another row would be
    // recognised.
    const QString connection = QStringLiteral("PostgreSQL*@~!127.0.0.1:1*@~!scale*@~!u*@~!%1*@~!");
    struct Case { int code; QString control, clear; };
    const QList<Case> cases = {
        {57, "DibalConnection", connection.arg("pw-57-secret")},
        {684, "LogConnection", connection.arg("pw-684-secret")},
        {687, "SecondScale_connection", connection.arg("pw-687-secret")},
        {621, "edtPasswordDestination", "pw-621-secret"},
        {648, "password_portal", "pw-648-secret"},
    };
    for (const Case &c : cases)
        store(c.code, c.clear);
    auto f = opened();
    for (const Case &c : cases)
        EXPECT_EQ(f->text(c.control), c.clear) << c.code;
    MessageAnswers answers;
    f->save_BTNClick();
    ASSERT_FALSE(f->Error);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString kept = stored(c.code);
        const QString secret = QStringLiteral("pw-%1-secret").arg(c.code);
        EXPECT_FALSE(kept.contains(secret)) << kept.toStdString();
        EXPECT_FALSE(kept.isEmpty());
        // In a connection text only the password is protected: the fields before it stay readable,
        // and `OutsideDatabase::clear` gives the full text back. The other two rows are a bare
        // password, protected as a whole.
        if (c.code == 57 || c.code == 684 || c.code == 687) {
            EXPECT_TRUE(kept.startsWith("PostgreSQL*@~!127.0.0.1:1*@~!scale*@~!u*@~!"));
            EXPECT_EQ(OutsideDatabase::clear(mainConnection(), kept), c.clear);
        } else {
            EXPECT_EQ(TSmsSettings::unprotectSecret(mainConnection(), kept), c.clear);
        }
    }
    // Opened again: the protected values load in clear and stay protected after another save.
    auto again = opened();
    for (const Case &c : cases)
        EXPECT_EQ(again->text(c.control), c.clear) << c.code;
    QFile log(textLogPath());
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    for (const Case &c : cases)
        EXPECT_FALSE(logged.contains(QStringLiteral("pw-%1-secret").arg(c.code)));
}

// The installation's key is read once in a save's scope and kept only there: with the key's row
// gone in between, a second secret is still protected with the key read first; outside a scope a
// secret reads the registry again (here making a new key), and the save leaves nothing kept.
TEST_F(SettingsForm, InstallationKeyKeptForOneSave)
{
    QSqlDatabase db = mainConnection();
    // Protecting a secret makes the installation's key if there is none yet, so the row read next
    // is sure to exist.
    ASSERT_FALSE(TSmsSettings::protectSecret(db, "make the key").isEmpty());
    const QString keyRow = value("SELECT value FROM hesab1.installation_setting WHERE name = 'sms_secret_key'").toString();
    ASSERT_FALSE(keyRow.isEmpty());
    // Deletes before inserting, because the case without a scope leaves a newly made key in the
    // row, which has to give way to the first one.
    const auto restoreKey = [&] {
        sql("DELETE FROM hesab1.installation_setting WHERE name = 'sms_secret_key'");
        sql(QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES ('sms_secret_key', '%1')").arg(keyRow));
    };
    struct Case { bool scoped; bool opensWithFirstKey; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.scoped);
        QString second;
        {
            // The optional lets one block run with or without a scope. The scope ends with the
            // block, so the check right after it sees what remains once the scope is gone.
            std::optional<SettingsSecretKey::Scope> scope;
            if (c.scoped)
                scope.emplace();
            ASSERT_FALSE(TSmsSettings::protectSecret(db, "first").isEmpty());
            // With the row gone, the key used for the second secret tells where it came from: the
            // scope still has the first key, while without a scope the registry is read again and
            // a new one is made.
            sql("DELETE FROM hesab1.installation_setting WHERE name = 'sms_secret_key'");
            second = TSmsSettings::protectSecret(db, "second");
        }
        EXPECT_TRUE(SettingsSecretKey::find(db.connectionName()).isEmpty());
        restoreKey();
        bool opened = false;
        // Opening is tried with the first key back in place. A secret protected with another key
        // gives an empty text and sets `opened` to false.
        EXPECT_EQ(TSmsSettings::unprotectSecret(db, second, &opened), c.opensWithFirstKey ? "second" : "");
        EXPECT_EQ(opened, c.opensWithFirstKey);
    }
    // A save protecting two changed secrets: both open with the installation's key, none kept after.
    auto f = opened();
    f->setText("edtPasswordDestination", "pw-621-changed");
    f->setText("password_portal", "pw-648-changed");
    MessageAnswers answers;
    f->save_BTNClick();
    ASSERT_FALSE(f->Error);
    EXPECT_EQ(TSmsSettings::unprotectSecret(db, stored(621)), "pw-621-changed");
    EXPECT_EQ(TSmsSettings::unprotectSecret(db, stored(648)), "pw-648-changed");
    EXPECT_TRUE(SettingsSecretKey::find(db.connectionName()).isEmpty());
}

// The window by keys: F2 saves and closes with 1, Esc closes with 2, a read-only year's F2 does
// nothing; pages rendered right to left.
TEST_F(SettingsForm, WindowKeysAndPages)
{
    store(25, "0");
    // `result` is the window's modal result; 0 means that the key did nothing and the window is
    // still open.
    struct Case { Qt::Key key; bool readOnly; int result; QString stored25; };
    const QList<Case> cases = {
        {Qt::Key_F2, false, 1, "1"},
        {Qt::Key_Escape, false, 2, "0"},
        {Qt::Key_F2, true, 0, "0"},
    };
    for (const Case &c : cases) {
        store(25, "0");
        session().FiscalYearReadOnly = c.readOnly;
        const int before = events436();
        TSoftWareSetting_FRM form;
        form.CallForm(3);
        TSoftWareSetting_FRMForm view(form);
        view.show();
        // The key press goes to the active window, so this has to come before it.
        activate(view);
        // The tick is set on the form object, and `refresh` brings it to the window. Each case
        // thus has an unsaved change, and only the first may store it.
        form.setTicked("VisitorFact_CHX", true);
        view.refresh();
        MessageAnswers answers;
        press(c.key);
        QApplication::processEvents();
        EXPECT_EQ(form.modalResult, c.result);
        EXPECT_EQ(view.isVisible(), c.result == 0);
        EXPECT_EQ(stored(25), c.stored25);
        EXPECT_EQ(events436(), before + (c.result == 1 ? 1 : 0));
        // The session outlives the case, so the flag is put back; otherwise the following forms
        // would also open in a read-only year.
        session().FiscalYearReadOnly = false;
    }

    TSoftWareSetting_FRM form;
    TSoftWareSetting_FRMForm view(form);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // The window has to fit a screen of 1366 by 768, frame included.
    EXPECT_LE(view.frameGeometry().width(), 1366);
    EXPECT_LE(view.frameGeometry().height(), 768);
    for (const auto &[index, file] : {std::pair{0, "settings_general_page.png"}, std::pair{1, "settings_sales_page.png"}}) {
        view.pages()->setCurrentIndex(index);
        QApplication::processEvents();
        // Keeps a picture of each of the two pages. KD_ARTIFACTS has to be a string literal, since
        // it is joined with "/" when the file is compiled.
        EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/") + QString::fromLatin1(file)));
    }
}

// The form's writes of codes in one statement: a batched write changes an existing row only, an
// appended one adds its missing row and moves the identity past it, a code written both ways ends
// with its batched write; inside a transaction the cache is read again when asked, alone at once.
TEST_F(SettingsForm, TheBatchAndTheAppendedRowsRunAsOneStatement)
{
    for (const bool insideTransaction : {true, false}) {
        SCOPED_TRACE(insideTransaction);
        const int top = value("SELECT max(code) FROM setting").toInt();
        // The codes lie above the highest one in use. If the top is 700, then 703 is appended and
        // 704 stays missing. In the second round the top is the 703 of the first, so the new codes
        // are free again.
        const int kept = top, appended = top + 3, missing = top + 4;
        store(kept, "a");
        QSqlDatabase db = mainConnection();
        // Without a transaction the pointer stays null and the commit is skipped, so the same
        // calls run once inside a transaction and once on their own.
        auto work = insideTransaction ? std::make_unique<Transaction>(db) : nullptr;
        TSettings::SaveSettings(kept, "b", "batched", QString(), true, false);
        TSettings::SaveSettings(missing, "x", "", QString(), true, false);
        // `kept` is given here with "first" although a batched "b" is already waiting for it. The
        // result must be "b" with the batched description, whichever order the writes were asked
        // for.
        TSettings::runSettingsBatch({{appended, "c", "appended", 4}, {kept, "first", "", {}}});
        if (work)
            ASSERT_TRUE(work->commit());
        const Row k = row(kept), a = row(appended);
        EXPECT_EQ(k.name, "b");
        EXPECT_EQ(k.share, "batched");
        EXPECT_EQ(k.status.toInt(), 0);
        EXPECT_TRUE(a.exists);
        EXPECT_EQ(a.name, "c");
        EXPECT_EQ(a.share, "appended");
        EXPECT_EQ(a.status.toInt(), 4);
        EXPECT_FALSE(row(missing).exists) << "a batched write appends nothing";
        // Reads the sequence's last value without advancing it, as `nextval` would. It must equal
        // the appended code, so that the next generated code does not collide with it.
        EXPECT_EQ(value("SELECT pg_sequence_last_value(pg_get_serial_sequence('setting', 'code')::regclass)").toInt(), appended);
        // Only the round inside a transaction asks for the cache to be read again; the other must
        // find the appended value without that.
        if (insideTransaction)
            TSettings::reopenSettingsCache();
        QString cached;
        EXPECT_TRUE(TSettings::LoadSettings(appended, cached));
        EXPECT_EQ(cached, "c");
    }
}

// The shop's authentication choice (695) is shown, and so kept by a save, for WooCommerce only;
// another platform hides it and stores "0".
TEST_F(SettingsForm, TheShopAuthenticationChoiceIsKeptForWooCommerceOnly)
{
    // 695 is stored as "1" before each round. Platform "0" shows the choice and the save keeps
    // "1"; platform "3" hides it and the same save stores "0".
    for (const auto &[platform, expected] : {std::pair{"0", "1"}, std::pair{"3", "0"}}) {
        SCOPED_TRACE(platform);
        store(658, QString::fromLatin1(platform));
        store(695, "1");
        auto f = opened();
        EXPECT_EQ(f->shown("cmb_type_auth"), QLatin1String(platform) == QLatin1String("0"));
        // The save is called directly and not through the button, so this test prepares nothing
        // with `passChecks`.
        f->SaveFormToSettings();
        ASSERT_FALSE(f->Error);
        EXPECT_EQ(stored(695), QString::fromLatin1(expected));
    }
}
