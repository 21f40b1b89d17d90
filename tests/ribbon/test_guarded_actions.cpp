// The main window's actions whose handler departs from the common opening of a form: the sales
// invoice chosen by a setting, refusals, the calendar's year check, the settings form, memory
// release, renumbering, the documents archive and the car-dealer switch.
#include "RibbonFixture.h"

#include "core/ActionTable.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "settings/mash.h"
#include "settings/pas.h"
#include "support/MessageAnswers.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace kdtest;

namespace {

// Modal forms shown during one scope: their names and the answer each one returns.
class ShownForms {
public:
    // The hook stands in for the user: each modal form is recorded and answered with the given
    // result at once. It holds a pointer to this object, so the object must live as long as the
    // hook is installed.
    explicit ShownForms(int result = int(QDialog::Accepted))
    {
        setModalHook([this, result](QDialog &d) {
            names << d.objectName();
            // Read while the form is open, because an action may change the software type just for
            // the form it opens.
            softwareTypeWhileOpen = session().SoftwareType;
            if (auto *s = dynamic_cast<StandInForm *>(&d))
                setups << s->setup;
            return result;
        });
    }
    // Puts back the guard, not whatever hook was there before. Two of these scopes must therefore
    // not be nested, or the outer one stops recording.
    ~ShownForms() { installUnexpectedModalGuard(); }
    QStringList names;
    QList<FormRegistry::Setup> setups;
    // Stays -1 when no form was shown, which no software type used here can be mistaken for.
    int softwareTypeWhileOpen = -1;
};

void runNamed(const char *name)
{
    const ActionRow *row = ActionTable::find(name);
    // A failed assertion leaves only this helper. The calling test goes on and reports its own
    // failures as well.
    ASSERT_TRUE(row) << name;
    Fmain->runAction(row->index);
}

// Writes a numbered setting (a null text removes it) and drops the settings cache.
void putSetting(int code, const char *value)
{
    // Null and empty differ: null removes the row, while an empty text stores a row with an empty
    // name. A value goes between single quotes as it stands, so it must not contain one.
    if (!value)
        execSql(QStringLiteral("DELETE FROM setting WHERE code = %1").arg(code));
    else
        execSql(QStringLiteral("INSERT INTO setting (code, name, share) VALUES (%1, '%2', '') "
                               "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name")
                    .arg(code)
                    .arg(QString::fromUtf8(value)));
    TSettings::resetSettingsCache();
}

// Flags are numbered from one and the text is indexed from zero: flag 362 is the character at 361.
void setFlag(int flag, bool on) { CurrentUserFlags[flag - 1] = on ? '1' : '0'; }

}

TEST_F(RibbonTest, SalesOpensTheFastInvoiceOnlyWhenSetting484IsAboveZero)
{
    // The returned reference is the pointer the program itself uses for the form, so the test sees
    // it being set and cleared.
    QDialog *&classic = registerStandIn("Tfactor", "factor");
    QDialog *&fast = registerStandIn("Tfactor_fast", "factor_fast");
    struct Case {
        const char *setting484;  // null: no row
        bool carDealer;          // setting 615
        const char *opened;
        int addedOpenInvoices;
        int softwareTypeWhileOpen;
    };
    // A missing row, "0" and an empty text all mean the classic invoice. "00" opens the fast one
    // although its number is zero, so the setting must not be turned into a number before the
    // comparison. The car-dealer setting changes the software type for the classic invoice only,
    // as the last two cases show.
    const Case cases[] = {
        {nullptr, false, "factor", 0, 0},
        {"0", false, "factor", 0, 0},
        {"", false, "factor", 0, 0},
        {"1", false, "factor_fast", 1, 0},
        {"00", false, "factor_fast", 1, 0},
        {"1", true, "factor_fast", 1, 0},
        {nullptr, true, "factor", 0, 9},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.setting484 ? c.setting484 : "missing") + (c.carDealer ? " car dealer" : "");
        // Set again for each case, since a classic invoice under the car-dealer setting runs with
        // type 9.
        session().SoftwareType = 0;
        putSetting(484, c.setting484);
        putSetting(615, c.carDealer ? "1" : nullptr);
        // The counter is not reset between cases, so only its growth during this one action is
        // compared.
        const int before = Fmain->CntOpenFact;
        ShownForms shown;
        runNamed("foroosh_kala");
        EXPECT_EQ(shown.names, QStringList{QString::fromLatin1(c.opened)}) << what;
        EXPECT_EQ(Fmain->CntOpenFact - before, c.addedOpenInvoices) << what;
        EXPECT_EQ(shown.softwareTypeWhileOpen, c.softwareTypeWhileOpen) << what;
        // Both pointers are null after the action, whichever form was shown: the closed form is
        // freed and its pointer cleared.
        EXPECT_EQ(classic, nullptr) << what;
        EXPECT_EQ(fast, nullptr) << what;
        // The emptiness check keeps first() off an empty list when the form did not open; the
        // names compared above then report the failure.
        if (c.addedOpenInvoices == 0 && !shown.setups.isEmpty())
            EXPECT_EQ(shown.setups.first().value("caller"), "1") << what;
    }
    // The classic invoice's closing gives the software type back.
    Fmain->backfromKhodro();
    // Zero is the type each case started with, before the car-dealer case worked under 9.
    EXPECT_EQ(session().SoftwareType, 0);
}

TEST_F(RibbonTest, CarDealerSwitchFollowsSetting615)
{
    struct Case { bool carDealer; int during; };
    // Starting from 4, which is neither zero nor the dealer's 9, shows that the earlier type is
    // remembered: 4, 9, 4 with the setting on and 4, 4, 4 with it off.
    for (const Case &c : {Case{true, 9}, Case{false, 4}}) {
        putSetting(615, c.carDealer ? "1" : "0");
        session().SoftwareType = 4;
        Fmain->changeToKhodro();
        EXPECT_EQ(session().SoftwareType, c.during) << c.carDealer;
        Fmain->backfromKhodro();
        EXPECT_EQ(session().SoftwareType, 4) << c.carDealer;
    }
}

TEST_F(RibbonTest, VoucherActionsRefuseWhileClosingVouchersExist)
{
    registerStandIn("Tsanadauto", "sanadauto");
    registerStandIn("Tfsanad_eftetah", "fsanad_eftetah");
    registerStandIn("TMergAsnad_FRM", "MergAsnad_FRM");
    // The voucher subsystem's kind column, as far as these checks read it.
    execSql("ALTER TABLE sa ADD COLUMN IF NOT EXISTS va varchar(1)");
    struct Case { const char *action; const char *form; };
    const Case actions[] = {
        {"sanad_hesabdari_otumat", "sanadauto"},
        {"sanad_eftetahie", "fsanad_eftetah"},
        {"Edgham_Asnad_hesabdari", "MergAsnad_FRM"},
    };
    // The empty kind stands for a table without rows. Kind a is a row that does not block, so the
    // refusal depends on the kind and not on the mere presence of a voucher.
    for (const char *kind : {"", "a", "s", "p"}) {
        execSql("DELETE FROM sa");
        if (*kind)
            execSql(QStringLiteral("INSERT INTO sa (va) VALUES ('%1')").arg(QString::fromLatin1(kind)));
        // Wrapped in QByteArray because comparing two plain char pointers would compare addresses,
        // not letters.
        const bool refused = QByteArray(kind) == "s" || QByteArray(kind) == "p";
        for (const Case &c : actions) {
            ShownForms shown;
            // An answer is queued only where a warning is expected.
            MessageAnswers answers(refused ? QList<int>{1} : QList<int>{});
            runNamed(c.action);
            EXPECT_EQ(shown.names, refused ? QStringList{} : QStringList{QString::fromLatin1(c.form)}) << c.action << " " << kind;
            if (refused) {
                // Must hold before first() is used below, which needs a list with at least one
                // entry.
                ASSERT_EQ(answers.seen().size(), 1);
                // simplified() folds line breaks and runs of spaces, so the wording is checked and
                // not its layout.
                EXPECT_EQ(answers.seen().first().text.simplified(),
                          "به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد.");
                EXPECT_EQ(answers.seen().first().kind, int(mtWarning));
            }
        }
    }
}

TEST_F(RibbonTest, CalendarOpensForTheCurrentYearOrOffersToCreateIt)
{
    QDialog *&calendar = registerStandIn("Tcalendar1_frm", "calendar1_frm");
    QDialog *&creation = registerStandIn("Tadmintaghvim_frm", "admintaghvim_frm");
    execSql("CREATE TABLE IF NOT EXISTS tb_sal (sal integer)");
    // The solar date begins with its four-digit year. The row inserted below and the expected
    // question are both built from it, so the test does not depend on the day it runs.
    const QString year = solar::today().left(4);
    struct Case {
        const char *what;
        int yearOffset;  // 0 the current year's row, 1 only another year's, -1 no row
        int answer;      // to the creation question (0 no question)
        QStringList shown;
        bool calendarLeft;
    };
    // A table without any year gives an error and no question. A table with only another year
    // gives the question, and only the answer 1 opens the creation form.
    const Case cases[] = {
        {"no calendar", -1, 0, {}, true},
        {"current year", 0, 0, {"calendar1_frm"}, false},
        {"other year, create", 1, 1, {"admintaghvim_frm"}, true},
        {"other year, do not create", 1, 2, {}, true},
    };
    for (const char *action : {"taghvim", "Salary_taghvim"}) {
        for (const Case &c : cases) {
            execSql("DELETE FROM tb_sal");
            // Offset 0 stores the current year and 1 the following one; -1 skips the insert and
            // leaves the table empty.
            if (c.yearOffset >= 0)
                execSql(QStringLiteral("INSERT INTO tb_sal (sal) VALUES ('%1')").arg(year.toInt() + c.yearOffset));
            // Some cases leave the calendar form alive. Deleting it and clearing the pointer,
            // which is the program's own, makes the next case start without a form; deleting a
            // null pointer does nothing.
            delete calendar;
            calendar = nullptr;
            delete creation;
            creation = nullptr;
            ShownForms shown;
            // One answer for the error when there is no year, the case's own answer for the
            // question, and none when the calendar simply opens.
            MessageAnswers answers(c.yearOffset < 0 ? QList<int>{1} : c.answer ? QList<int>{c.answer} : QList<int>{});
            runNamed(action);
            EXPECT_EQ(shown.names, c.shown) << action << " " << c.what;
            // When the current year is missing, the calendar form has been created but is not
            // shown, and it stays in memory. When it was shown, it is freed after closing.
            EXPECT_EQ(calendar != nullptr, c.calendarLeft) << action << " " << c.what;
            if (calendar)
                EXPECT_FALSE(calendar->isVisible()) << action << " " << c.what;
            if (c.yearOffset < 0) {
                ASSERT_EQ(answers.seen().size(), 1);
                EXPECT_EQ(answers.seen().first().text.simplified(), "تقويم ايجاد نشده است");
                EXPECT_EQ(answers.seen().first().kind, int(mtError));
            } else if (c.answer) {
                ASSERT_EQ(answers.seen().size(), 1);
                EXPECT_EQ(answers.seen().first().text.simplified(),
                          QStringLiteral("تقويم سال ") + year + QStringLiteral(" ايجاد نشده است - تقويم ايجاد شود؟"));
                EXPECT_EQ(answers.seen().first().kind, int(mtWarning));
                EXPECT_EQ(answers.seen().first().buttonSet, 2);
            }
        }
    }
    // The last case leaves the calendar form behind, so it is freed here and does not reach
    // another test.
    delete calendar;
    calendar = nullptr;
    delete creation;
    creation = nullptr;
}

TEST_F(RibbonTest, SettingsActionNeedsFlag362AndReconnectsOnResultSix)
{
    QDialog *&settings = registerStandIn("TSoftWareSetting_FRM", "SoftWareSetting_FRM");
    // The field kept tells whether the form's pointer is still set after the action, and maximized
    // the state of the main window.
    struct Case { bool flag; int result; const char *maximize; bool shown; bool kept; bool maximized; };
    // Without the flag nothing opens. After result 1, setting 664 decides whether the main window
    // is maximized. Result 6 keeps the form and shows the login form instead.
    const Case cases[] = {
        {false, 1, nullptr, false, false, false},
        {true, 1, "1", true, false, true},
        {true, 1, "0", true, false, false},
        {true, 6, nullptr, true, true, false},
    };
    for (const Case &c : cases) {
        setFlag(362, c.flag);
        putSetting(664, c.maximize);
        // Undoes what an earlier case may have left, a maximized window or a visible login form,
        // so the checks below see this case's effect only.
        Fmain->showNormal();
        pas->hide();
        ShownForms shown(c.result);
        runNamed("tanzimat_narmafzar");
        const std::string what = std::to_string(c.flag) + " result " + std::to_string(c.result);
        EXPECT_EQ(shown.names, c.shown ? QStringList{"SoftWareSetting_FRM"} : QStringList{}) << what;
        if (c.shown)
            EXPECT_EQ(shown.setups.first().value("CallForm"), "3") << what;
        EXPECT_EQ(settings != nullptr, c.kept) << what;
        EXPECT_EQ(Fmain->isMaximized(), c.maximized) << what;
        // Result six: the connection is opened again and the login form shows once more.
        EXPECT_EQ(pas->isVisible(), c.result == 6) << what;
        // Holds for every case, including the reconnecting one: when the action returns, the
        // connection is already open and answers a query.
        EXPECT_TRUE(mainConnection().isOpen()) << what;
        EXPECT_EQ(scalar("SELECT 1").toInt(), 1) << what;
    }
    pas->hide();
    // The result-six case kept the form, so the test has to free it and clear the pointer.
    delete settings;
    settings = nullptr;
}

TEST_F(RibbonTest, MemoryReleaseFreesOpenFormsButKeepsTheLongLivedOnes)
{
    QDialog *&fish = registerStandIn("Tfish", "fish");
    // Put straight into the program's own pointer, so the form counts as open without running the
    // action that opens it.
    fish = new StandInForm;
    fish->setObjectName("fish");
    fish->show();
    // A QPointer turns null when its object is destroyed, so the form's end can be checked without
    // touching freed memory.
    QPointer<QDialog> open(fish);
    QPointer<QWidget> calculator(mash);
    // The calculator may or may not exist at this point. The check below compares with this, so it
    // passes if an existing one survived and if there was none to begin with.
    const bool calculatorExisted = !calculator.isNull();
    MessageAnswers answers({1});
    runNamed("azadsazi_hafeze");
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(fish, nullptr);
    EXPECT_EQ(calculator.isNull(), !calculatorExisted);
    EXPECT_TRUE(Fmain->isVisible());
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_EQ(answers.seen().first().text.simplified(), "ازادسازي حافظه با موفقيت انجام شد");
    EXPECT_EQ(answers.seen().first().kind, int(mtInformation));
}

TEST_F(RibbonTest, RenumberingOnlyOnTheServerWithOneCopyConnected)
{
    registerStandIn("TF_Resort", "F_Resort");
    struct Case { const char *what; bool flag; bool server; bool secondCopy; const char *message; bool opens; };
    // The checks follow one another: without the flag the action does nothing and says nothing,
    // away from the server it warns, and with a second copy connected it warns again.
    const Case cases[] = {
        {"no flag", false, true, false, nullptr, false},
        {"not the server", true, false, false, "عملیات مرتب سازی فقط از نرم افزار روی سرور امکان پذیر است.", false},
        {"alone on the server", true, true, false, nullptr, true},
        // Last: a closed connection may linger in the server's activity list for a moment.
        {"second copy", true, true, true, "تعداد کاربران بیش از 1 نفر است.", false},
    };
    for (const Case &c : cases) {
        setFlag(1248, c.flag);
        Fmain->is_Sserver_db = c.server;
        const QString other = QStringLiteral("second_copy");
        if (c.secondCopy) {
            // A clone takes over the settings but opens a connection of its own. The application
            // name marks it as another copy of the program and has to be set before open() to take
            // effect.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(mainConnection(), other);
            db.setConnectOptions(QStringLiteral("application_name=kavordusem|hesab1|2|PC_2|anothercopy"));
            ASSERT_TRUE(db.open());
        }
        // Counted before the action runs, so a wrong count shows up on its own and not as a wrong
        // refusal.
        EXPECT_EQ(TFmain::CountUserInDB(), c.secondCopy ? 2 : 1) << c.what;
        {
            ShownForms shown;
            MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
            runNamed("morattab_sazi");
            EXPECT_EQ(shown.names, c.opens ? QStringList{"F_Resort"} : QStringList{}) << c.what;
            if (c.message) {
                ASSERT_EQ(answers.seen().size(), 1);
                EXPECT_EQ(answers.seen().first().text.simplified(), QString::fromUtf8(c.message)) << c.what;
                EXPECT_EQ(answers.seen().first().kind, int(mtWarning));
            }
        }
        if (c.secondCopy) {
            // Passing false fetches the connection without reopening it. No handle may be left
            // when the name is removed, or Qt warns that it is still in use; the one above ended
            // with its block.
            QSqlDatabase::database(other, false).close();
            QSqlDatabase::removeDatabase(other);
        }
    }
}

TEST_F(RibbonTest, DocumentsArchiveNeedsFlag1238)
{
    QDialog *&archive = registerStandIn("Tfm_Repscan", "fm_Repscan");
    // Without the flag nothing opens and no message comes. With it the archive opens and is freed
    // after closing, so the pointer is null both ways.
    for (bool flag : {false, true}) {
        setFlag(1238, flag);
        ShownForms shown;
        runNamed("Baygani_Madarek");
        EXPECT_EQ(shown.names, flag ? QStringList{"fm_Repscan"} : QStringList{}) << flag;
        EXPECT_EQ(archive, nullptr);
    }
}

TEST_F(RibbonTest, SalesCountsAFastInvoiceOnlyWhenOneOpens)
{
    // Setting 484 still chooses the fast invoice, but its form is no longer registered, so the
    // action finds nothing to open.
    FormRegistry::remove("Tfactor_fast");
    putSetting(484, "1");
    const int before = Fmain->CntOpenFact;
    {
        ShownForms shown;
        runNamed("foroosh_kala");
        EXPECT_TRUE(shown.names.isEmpty());
    }
    EXPECT_EQ(Fmain->CntOpenFact, before);
    // So the window still closes the usual way: the backup form, then the question.
    int backups = 0;
    // Counts the modal forms shown during closing and answers each with 0, which is a rejection.
    setModalHook([&](QDialog &) { ++backups; return 0; });
    {
        MessageAnswers answers({2});
        // Answer 2 declines to leave, so the query returns false and the window stays.
        EXPECT_FALSE(Fmain->FormCloseQuery());
        EXPECT_EQ(answers.texts(), QStringList{"آيا از برنامه خارج مي شويد ؟"});
    }
    // The hook above refers to the local counter, so it must be replaced before the test ends.
    installUnexpectedModalGuard();
    EXPECT_EQ(backups, 1);
}
