// The settings form's buttons that open other forms or act on the installation: the goods
// identifiers' page, the outside databases' connection dialog (the log table made there), the
// network and Radin scale lists, the pro-forma months and days, the backup and price-level forms,
// the schema reset, the backup folder panel, the message templates and the car additions.
#include "app/Registration.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "goods/identifiers/IdentifiersSection.h"
#include "goods/identifiers/frm_DetailShenase.h"
#include "messaging/sms/SendSms_FRM.h"
#include "sales/additions/DefaultSetsSection.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SettingTables.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/OutsideConnection.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;

namespace {

class SettingButtonsTest : public CompanyTest {
protected:
    void TearDown() override
    {
        // These connections lead to the test's own database, and an open session can keep
        // PostgreSQL from dropping it. The false argument looks a connection up without opening it
        // again.
        for (const char *name : {"LogConnection", "DibalConnection", "SecondScale_connection"})
            if (QSqlDatabase::contains(QString::fromLatin1(name)))
                QSqlDatabase::database(QString::fromLatin1(name), false).close();
        // The restart and modal hooks are shared by all tests and may hold references to a
        // finished test's local variables, so both are cleared here.
        SettingActions::restartProgram = nullptr;
        clearModalHook();
    }
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    QString text(const QString &statement) { return db_.scalar(statement).toString(); }
    // The fixture's own database as an outside connection's fields.
    void fillDialog(TOutsideConnection_FRM &d, int port = 0)
    {
        // The port travels inside the server text, as host:port. Port 0 means the test server's
        // own; another number, such as 1, aims the dialog at a place where no server is expected
        // to answer.
        d.server = QStringLiteral("%1:%2").arg(server().host).arg(port ? port : server().port);
        d.database = db_.name();
        d.user = server().user;
        d.password.clear();
    }
};

}

TEST_F(SettingButtonsTest, TheIdentifierPageAddsAndDeletesThroughItsList)
{
    TSoftWareSetting_FRM f;
    TSoftWareSettingIdentifiers &list = SettingActions::identifiers(f);
    EXPECT_TRUE(list.rows.isEmpty());
    // The list is empty, so there is no current row to edit and the call returns false without
    // opening a form.
    EXPECT_FALSE(SettingActions::editIdentifier(f)) << "no current row";
    // The handler takes the place of the user in the form opened from the list: it receives the
    // form, fills it, presses save and returns whether it was accepted.
    list.answerSubs([](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "Tfrm_DetailShenase");
        auto &d = static_cast<Tfrm_DetailShenase &>(sub);
        d.edt_name = "سري ساخت";
        d.cmb_Type = 1;
        d.btnSaveClick();
        return d.accepted;
    });
    EXPECT_TRUE(SettingActions::newIdentifier(f));
    ASSERT_EQ(list.rows.size(), 1);
    // The id is given on saving, so it is read from the list and used to build the column name
    // below.
    const int id = list.rows[0].id;
    EXPECT_EQ(&SettingActions::identifiers(f), &list) << "one list per form";
    // This insert also proves that saving the identifier made its column, since the statement
    // fails without it.
    sql(QStringLiteral("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string%1_sh_) VALUES (1, 1, 'A7')").arg(id));
    {
        MessageAnswers answers({1});
        // No row is chosen by the test, so this relies on the new identifier having become the
        // current row.
        EXPECT_FALSE(SettingActions::deleteCurrentIdentifier(f));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برای این شناسه مقدار وارد شده است و قابل حذف نیست.")}));
    }
    EXPECT_EQ(list.rows.size(), 1);
    // NULL counts as no value, so the guard lets the deletion reach its question.
    sql(QStringLiteral("UPDATE kardex_an_shenasekala SET string%1_sh_ = NULL").arg(id));
    {
        MessageAnswers answers({2});
        EXPECT_FALSE(SettingActions::deleteCurrentIdentifier(f)) << "\"خير\" keeps it";
    }
    MessageAnswers answers({1});
    EXPECT_TRUE(SettingActions::deleteCurrentIdentifier(f));
    EXPECT_TRUE(list.rows.isEmpty()) << "the list is read again";
    // The search covers every table of the schema, so a column left behind in any one of them is
    // found.
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'hesab1' "
                                  "AND column_name = 'string%1_sh_'").arg(id)),
              "0");
}

TEST_F(SettingButtonsTest, TheLogDatabaseIsConnectedThenItsTableMade)
{
    TSoftWareSetting_FRM f;
    // A server that does not answer: the dialog tells it and stays open; cancelled, nothing changes.
    int tries = 0;
    f.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "TOutsideConnection_FRM");
        auto &d = static_cast<TOutsideConnection_FRM &>(sub);
        EXPECT_EQ(d.database, "hesab1") << "a new log connection names hesab1";
        // Port 1 makes the connection attempt fail while the other fields stay valid.
        fillDialog(d, 1);
        // The answers live only inside the handler, so the failure message must appear during
        // OkClick to be counted.
        MessageAnswers answers({1});
        d.OkClick();
        ++tries;
        EXPECT_FALSE(d.closed);
        EXPECT_EQ(answers.seen().size(), 1);
        d.CancelClick();
        return false;
    });
    EXPECT_FALSE(SettingActions::makeLogDatabase(f));
    // The expectations inside the handler are checked only if it runs; the counter proves that the
    // dialog was opened, and just once.
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(f.text(QStringLiteral("LogConnection")).isEmpty());
    // An empty server is refused with its focus.
    f.answerSubs([&](const QString &, QObject &sub) {
        // The same dialog goes through both attempts: the empty server is refused and leaves it
        // open, then the refilled fields are accepted.
        auto &d = static_cast<TOutsideConnection_FRM &>(sub);
        fillDialog(d);
        d.server.clear();
        d.OkClick();
        EXPECT_EQ(d.focused, "server_edt");
        EXPECT_FALSE(d.closed);
        fillDialog(d);
        d.OkClick();
        return d.accepted;
    });
    // to_regclass gives NULL for a missing table instead of an error, so the same query works
    // before and after. This check shows that the table is not there beforehand.
    EXPECT_EQ(text("SELECT to_regclass('public.factorevent') IS NULL"), "true");
    // Both messages come from one call of makeLogDatabase: the first from the empty server, the
    // second from the connection that succeeds.
    MessageAnswers answers({1, 1});
    EXPECT_TRUE(SettingActions::makeLogDatabase(f));
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("نام سرور را وارد کنید"), QStringLiteral("ارتباط برقرار شد")}));
    EXPECT_EQ(text("SELECT to_regclass('public.factorevent') IS NULL"), "false");
    EXPECT_TRUE(f.text(QStringLiteral("LogConnection")).contains(db_.name())) << "the form keeps the new text for its save";
}

TEST_F(SettingButtonsTest, RadinScalesAreCheckedAndWrittenInTheScaleDatabase)
{
    // The test's own database also plays the scale database, so the table the Radin list works on
    // has to be made here first.
    db_.exec("CREATE SCHEMA IF NOT EXISTS mkii; CREATE TABLE mkii.scale (scaleid integer, ip varchar(15), description varchar(500))");
    TSoftWareSetting_FRM f;
    EXPECT_TRUE(SettingTables::radinRows().isEmpty()) << "no list before the scale database opens";
    f.answerSubs([&](const QString &, QObject &sub) {
        auto &d = static_cast<TOutsideConnection_FRM &>(sub);
        fillDialog(d);
        d.OkClick();
        return d.accepted;
    });
    // The list functions need the connection opened here; radinOpen() confirms it before any row
    // is posted.
    ASSERT_TRUE(SettingActions::scaleDatabase(f));
    ASSERT_TRUE(SettingTables::radinOpen());
    struct Case {
        const char *number, *address, *message;
    };
    // Each case breaks one rule: no number, number zero, and an address of one blank, which counts
    // as missing.
    for (const Case &c : {Case{"", "10.0.0.5", "شماره ترازو را وارد کنید"}, Case{"0", "10.0.0.5", "شماره ترازو را وارد کنید"},
                          Case{"3", " ", "IP ترازو را وارد کنید"}}) {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingTables::postRadinScale(f, {0, c.number, c.address, "x"}));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)})) << c.number;
        // A refused row puts the focus back on the list so that it can be corrected.
        EXPECT_EQ(f.focused, "dbgScaleRadin");
    }
    EXPECT_EQ(text("SELECT count(*) FROM mkii.scale"), "0");
    // The first field is the number the row had before editing. With 0 a row is added; with 3 the
    // row numbered 3 is rewritten as 4, so the table ends with one row and not two.
    ASSERT_TRUE(SettingTables::postRadinScale(f, {0, "3", "10.0.0.5", "انبار"}));
    ASSERT_TRUE(SettingTables::postRadinScale(f, {3, "4", "10.0.0.6", "انبار"}));
    EXPECT_EQ(text("SELECT string_agg(scaleid || ':' || ip || ':' || description, ',') FROM mkii.scale"), "4:10.0.0.6:انبار");
    {
        // Answer 2 declines the question, so the scale stays for the second call, which is
        // answered with 1 and removes it.
        MessageAnswers answers({2});
        EXPECT_FALSE(SettingTables::removeRadinScale(f, 4));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("آیا از حذف ترازو اطمینان دارید؟")}));
    }
    MessageAnswers answers({1});
    EXPECT_TRUE(SettingTables::removeRadinScale(f, 4));
    EXPECT_EQ(text("SELECT count(*) FROM mkii.scale"), "0");
}

TEST_F(SettingButtonsTest, NetworkScalesMonthsAndDaysAreEditedInPlace)
{
    TSoftWareSetting_FRM f;
    f.FormCreate();
    ASSERT_TRUE(SettingTables::postNetworkScale(f, {0, "2", "192.168.1.20"}));
    // The id is given by the database, so it is read back; posting with it changes the existing
    // row, while 0 added one.
    QList<SettingTables::Scale> scales = SettingTables::networkScales(f);
    ASSERT_EQ(scales.size(), 1);
    ASSERT_TRUE(SettingTables::postNetworkScale(f, {scales[0].id, "5", "192.168.1.21"}));
    EXPECT_EQ(text("SELECT string_agg(code_scale || '@' || ip, ',') FROM hesab1.scale"), "5@192.168.1.21");
    {
        MessageAnswers answers({1});
        // The scale code must be a number, so "x5" is refused.
        EXPECT_FALSE(SettingTables::postNetworkScale(f, {scales[0].id, "x5", "192.168.1.21"}));
    }
    EXPECT_TRUE(SettingTables::removeNetworkScale(f, scales[0].id));
    EXPECT_EQ(text("SELECT count(*) FROM hesab1.scale"), "0");

    // The months and days are the working copies; a month's days follow the month chosen.
    const QList<SettingTables::Month> months = SettingTables::months(f);
    ASSERT_FALSE(months.isEmpty()) << "the calendar's months are seeded";
    // A month without a currency reads as "-", so the comparison at the end also notices a NULL
    // that was replaced by a value.
    const QString monthBefore =
        text(QStringLiteral("SELECT COALESCE(currency::text, '-') FROM hesab1.tbl_month WHERE id = %1").arg(months.last().id));
    // days() returns the bands of the chosen month, so the choice has to come before the first
    // reading.
    SettingTables::chooseMonth(f, months.last().id);
    const QList<SettingTables::DayBand> days = SettingTables::days(f);
    ASSERT_FALSE(days.isEmpty());
    EXPECT_TRUE(SettingTables::setMonth(f, {months.last().id, "2500000"}));
    EXPECT_TRUE(SettingTables::setDay(f, {days[0].id, days[0].day, "48.8", "08:00", "12:30"}));
    EXPECT_EQ(SettingTables::months(f).last().currency, "2500000");
    EXPECT_EQ(SettingTables::days(f)[0].percent, "48.8");
    EXPECT_EQ(SettingTables::days(f)[0].end, "12:30");
    struct Bad {
        QString percent, start;
        const char *message;
    };
    // Each case spoils one field and leaves the rest valid: the percent is a word instead of
    // digits, then the start time is not written as hours:minutes. The message therefore shows
    // which check refused it.
    for (const Bad &b : {Bad{"چهل", "08:00", "درصد وارد شده معتبر نيست"}, Bad{"10", "8 و 30", "ساعت وارد شده معتبر نيست"}}) {
        MessageAnswers answers({1});
        EXPECT_FALSE(SettingTables::setDay(f, {days[0].id, days[0].day, b.percent, b.start, "12:30"}));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(b.message)}));
    }
    EXPECT_EQ(SettingTables::days(f)[0].percent, "48.8") << "a refused value changes nothing";
    // The form already reports 2500000 while the table still gives the earlier value, so the edits
    // have stayed in the working copy.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(currency::text, '-') FROM hesab1.tbl_month WHERE id = %1").arg(months.last().id)),
              monthBefore)
        << "the table itself waits for the save";
}

TEST_F(SettingButtonsTest, TheBackupFormsOkClosesTheSettingsUnsaved)
{
    // A plain dialog is registered under the backup form's class name, so onlineBackup opens it
    // without the real form. current() returns null, as no instance exists yet, and store ignores
    // the new one.
    FormRegistry::Entry e;
    e.className = QStringLiteral("Tfrm_backup_auto");
    e.instanceName = QStringLiteral("frm_backup_auto");
    e.create = [] { return new QDialog; };
    e.current = [] { return static_cast<QWidget *>(nullptr); };
    e.store = [](QWidget *) {};
    FormRegistry::add(e);
    int answer = 0;
    // The hook reads answer by reference, so changing the variable turns the same dialog from
    // cancelled (0) to confirmed (1).
    setModalHook([&](QDialog &) { return answer; });
    TSoftWareSetting_FRM f;
    EXPECT_FALSE(SettingActions::onlineBackup(f));
    EXPECT_FALSE(f.closed);
    answer = 1;
    EXPECT_TRUE(SettingActions::onlineBackup(f));
    EXPECT_TRUE(f.closed);
    // The settings form closes but is not accepted, which tells a caller that its values were not
    // confirmed.
    EXPECT_FALSE(f.accepted);
    EXPECT_EQ(f.modalResult, 6);
    // The registry is global, so the entry is removed lest later tests open this dialog.
    FormRegistry::remove(e.className);
}

TEST_F(SettingButtonsTest, TheSchemaResetStampsOneAndRestarts)
{
    int restarts = 0;
    // The counter replaces the real restart, which would otherwise act on the running test
    // program.
    SettingActions::restartProgram = [&] { ++restarts; };
    TSoftWareSetting_FRM f;
    EXPECT_TRUE(SettingActions::resetSchemaVersion(f));
    EXPECT_EQ(restarts, 1);
    // trim lets the comparison ignore blanks around the stored value.
    EXPECT_EQ(text("SELECT trim(name) FROM hesab1.setting WHERE code = 54"), "1");
}

TEST_F(SettingButtonsTest, TheFolderPanelFillsThePathOrLeavesIt)
{
    TSoftWareSetting_FRM f;
    // A known path is set first, so that closing without a choice can be seen to leave it alone.
    // The panel's open state is kept as a tick under its name.
    f.setText(QStringLiteral("masir_edt"), QStringLiteral("/old"));
    SettingActions::openFolderPanel(f);
    EXPECT_TRUE(f.ticked(QStringLiteral("FolderPanel")));
    EXPECT_EQ(f.focused, "FolderList");
    SettingActions::closeFolderPanel(f);
    EXPECT_FALSE(f.ticked(QStringLiteral("FolderPanel")));
    EXPECT_EQ(f.focused, "masir_edt");
    EXPECT_EQ(f.text(QStringLiteral("masir_edt")), "/old");
    SettingActions::openFolderPanel(f);
    // Choosing a folder both fills the path and closes the panel, so no separate close call
    // follows.
    SettingActions::chooseFolder(f, QStringLiteral("/var/backups"));
    EXPECT_EQ(f.text(QStringLiteral("masir_edt")), "/var/backups");
    EXPECT_FALSE(f.ticked(QStringLiteral("FolderPanel")));
}

TEST_F(SettingButtonsTest, TemplateButtonsOpenTheirEventsTabWhileItsBoxIsTicked)
{
    registerSettingLinks();
    TSoftWareSetting_FRM f;
    QList<int> opened;
    // Each opened form's show_test is recorded in order; it holds the event number, or 0 when the
    // box is not ticked.
    f.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "TSendSms_FRM");
        opened << static_cast<TSendSms_FRM &>(sub).show_test;
        return true;
    });
    struct Case {
        int event;
        const char *box;
    };
    const Case cases[] = {{1, "tamir_ch"}, {3, "fact_ch"}, {4, "order_ch"}, {5, "emdad_moshtarak"},
                          {6, "emdad_emdadgar"}, {7, "ch_amani_sms"}, {8, "kharid_ch"}};
    QList<int> expected;
    // Boxes stay ticked from one case to the next, so event 3 must still open with 0 while
    // tamir_ch is already ticked. This proves that each event looks at its own box. The expected
    // list begins 0, 1, 0, 3.
    for (const Case &c : cases) {
        // Unticked, the templates open with no event.
        EXPECT_TRUE(SettingActions::smsTemplates(f, c.event)) << c.box;
        f.setTicked(QString::fromLatin1(c.box), true);
        EXPECT_TRUE(SettingActions::smsTemplates(f, c.event)) << c.box;
        expected << 0 << c.event;
    }
    EXPECT_EQ(opened, expected);
    // Each event's button is one of the page's.
    QStringList buttons;
    // The names are gathered in the table's order and compared as a list, so a missing, additional
    // or moved button on this page fails the test.
    for (const SettingActions::Button &b : SettingActions::buttons())
        if (QString::fromUtf8(b.page) == QStringLiteral("پيامک"))
            buttons << QString::fromLatin1(b.name);
    EXPECT_EQ(buttons, (QStringList{"tamir_btn", "fact_btn", "order_btn", "emdad_mosh_btn", "emdad_emdadgar_btn", "btn_amani_sms", "kharid_btn"}));
}

TEST_F(SettingButtonsTest, TheCarButtonsOpenTheirAdditionsEditors)
{
    TSoftWareSetting_FRM f;
    f.FormShow();
    // The additions section must exist before its answers can be set, so the test stops here if
    // FormShow has not provided it.
    ASSERT_TRUE(f.defaultSets());
    QStringList opened;
    // The handler is set on the section and not on the form, because the editors are opened
    // through the section.
    f.defaultSets()->answerSubs([&](const QString &className, QObject &) {
        opened << className;
        return true;
    });
    // The buttons are run through the same table the page uses, so the check covers the link from
    // name to action. The expected order follows the table's order.
    for (const SettingActions::Button &b : SettingActions::buttons())
        if (QString::fromLatin1(b.name) == "BitBtn1" || QString::fromLatin1(b.name) == "BitBtn2")
            b.run(f);
    EXPECT_EQ(opened, (QStringList{"TDefaultEzafatKharid_Khodro", "TEzafat_Khodro_FRM"}));
}
