/*
 * Connects the core's own forms, commands and pick lists to the main window's registries. One
 * entry point ties action names to handlers, the other registers two forms, the pick list sources
 * and the clean-up of soft locks. What is registered runs later, when the user picks a command or
 * a list is opened, so the handlers read the user, settings and database as they are then.
 * Handlers answer with a bool, and most do their work and return true.
 */
#include "core/Fmain.h"
#include "core/Registration.h"
#include "core/ActionHandlers.h"
#include "core/values/Dates.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/db/SoftLocks.h"
#include "core/FormHooks.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/ui/name_fosh.h"
#include "core/ui/client_connect_to_server_frm.h"
#include "core/values/SolarCalendar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSqlQuery>
#include <QUrl>

namespace {

// What the stand-in picker lists until a subsystem registers its own picker for a kind.
void registerPickerSources()
{
    using Pickers::Source;
    // Persons of the groups the user may see (no condition while person groups are not restricted).
    const auto permitted = [](int operationType, const QString &column) {
        // Captures by value, because the filter is called long after this function has returned.
        // The codes are fetched at each call. They must bring their own parentheses, since none
        // are added: "(3,7)" gives "gcod IN (3,7)".
        return [operationType, column](const PickRequest &) {
            QString codes;
            TPermissionFilters::GshFilter(1, operationType, codes);
            return codes.isEmpty() ? QString() : column + QStringLiteral(" IN ") + codes;
        };
    };
    // In SQL, joining with a null gives null, so each part is coalesced first; trim then removes
    // the blank left over when one of them is empty.
    const QString personName = QStringLiteral("trim(coalesce(fname, '') || ' ' || coalesce(name, ''))");
    Pickers::registerSource(PickKind::Person, Source{.table = "name_mo", .nameExpression = personName,
                                                     .caption = "اشخاص",
                                                     .filter = permitted(TPermissionFilters::kPersonGroup, "gcod")});
    Pickers::registerSource(PickKind::PersonWithAddress,
                            Source{.table = "name_mo", .nameExpression = personName, .caption = "اشخاص",
                                   .filter = permitted(TPermissionFilters::kPersonGroup, "gcod")});
    // Fields not named here keep the defaults of Source.
    Pickers::registerSource(PickKind::Goods, Source{.table = "kala", .caption = "کالاها"});
    Pickers::registerSource(PickKind::Income, Source{.table = "l_dar", .nameExpression = "sharh", .caption = "درآمدها"});
    Pickers::registerSource(PickKind::Warehouse, Source{.table = "anbar", .caption = "انبارها"});
    Pickers::registerSource(PickKind::Expense, Source{.table = "hazen", .nameExpression = "sharh", .caption = "هزينه ها"});
    Pickers::registerSource(PickKind::GoodsOrder, Source{.table = "kalaorder", .codeColumn = "codlp",
                                                         .nameExpression = "coalesce(sharhlp, '')", .caption = "سفارشات"});
    Pickers::registerSource(PickKind::Bank, Source{.table = "bank", .caption = "بانکها"});
    Pickers::registerSource(PickKind::CashBox, Source{.table = "sandogh", .nameExpression = "sharh", .caption = "صندوقها"});
    Pickers::registerSource(PickKind::GoodsGroup, Source{.table = "gkala", .caption = "گروه کالا"});
}

// The calendar of the current solar year, or the offer to make it.
void openCalendar()
{
    const FormRegistry::Entry *calendar = FormRegistry::byClass(QStringLiteral("Tcalendar1_frm"));
    const FormRegistry::Entry *admin = FormRegistry::byClass(QStringLiteral("Tadmintaghvim_frm"));
    if (!calendar || !admin)
        return;
    QWidget *form = FormRegistry::createView(*calendar, true);
    QSqlQuery q(mainConnection());
    // Asks whether any year exists at all; a failed query ends in the same message as an empty
    // table.
    if (!q.exec(QStringLiteral("SELECT 1 FROM tb_sal LIMIT 1")) || !q.next()) {
        FarsiShowMessage(QStringLiteral("تقويم ايجاد نشده است"), mtError);
        return;
    }
    // The year is the first four characters of the solar date.
    const QString year = solar::today().left(4);
    // The cast to text and the trim let the column match the year string whether it is numeric or
    // padded with blanks.
    q.prepare(QStringLiteral("SELECT 1 FROM tb_sal WHERE trim(sal::text) = ? LIMIT 1"));
    q.addBindValue(year);
    if (q.exec() && q.next()) {
        TFmainActions::showForm(form, true);
        FormRegistry::release(*calendar, form);
        return;
    }
    // Only the answer 1 opens the form that makes the calendar; closing that form does not lead
    // back to the calendar.
    if (FarsiMessageDlg(QStringLiteral("تقويم سال ") + year + QStringLiteral(" ايجاد نشده است - تقويم ايجاد شود؟"), mtWarning, 2, 0) == 1) {
        TFmainActions::showForm(FormRegistry::createView(*admin, true), true);
    }
}

// The program's settings form; when it asks for a reconnection the data module runs again.
void openProgramSettings(TFmain &main, const ActionRow &row)
{
    // Without flag 362 the command does nothing and shows no message.
    if (!Permissions::allowed(362))
        return;
    const FormRegistry::Entry *entry = FormRegistry::byClass(QString::fromLatin1(row.formClass));
    if (!entry)
        return;
    QWidget *form = FormRegistry::createView(*entry, true);
    // The setup from the action row is applied before the form is shown, so the user sees it
    // already in place.
    FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(QString::fromUtf8(row.setup)));
    int result = 0;
    TFmainActions::showForm(form, true, &result);
    // Result 6 is the form's request to reconnect. The order matters: the connection is closed and
    // the cached settings dropped before the data module runs, so that nothing read under the old
    // connection is carried over. The false argument fetches the connection without opening it.
    if (result == 6) {
        QSqlDatabase::database(kMainConnection, false).close();
        TSettings::resetSettingsCache();
        main.runDataModule(true);
        // The hook is empty until its subsystem fills it, and calling an empty std::function
        // throws.
        if (formHooks.refitPersonsList)
            formHooks.refitPersonsList();
        main.N36Click();
    } else {
        FormRegistry::release(*entry, form);
    }
    QString value;
    // Read after the form has closed, so a change just made there takes effect at once. "1"
    // maximizes the window only from its normal state, not from minimized or full screen; "0"
    // restores it only if maximized; any other value leaves it alone.
    TSettings::LoadSettings(664, value);
    if (value == QLatin1String("1") && main.windowState() == Qt::WindowNoState)
        main.showMaximized();
    else if (value == QLatin1String("0") && main.isMaximized())
        main.showNormal();
}

// Forms the memory release leaves open.
const QStringList kKeptForms = {
    QStringLiteral("Loading"), QStringLiteral("frmFarsiMessageDlg"), QStringLiteral("data"),
    QStringLiteral("frmWaiting"), QStringLiteral("list_name"), QStringLiteral("bank_"),
    QStringLiteral("name_fosh"), QStringLiteral("pas"), QStringLiteral("mash"), QStringLiteral("Form3"),
};

// Frees the open top-level forms the registry knows by object name, sparing the main window,
// unnamed windows and the kept list. A window the registry does not know stays open. The message
// appears even when nothing was freed.
void releaseMemory(const QWidget *main)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == main || w->objectName().isEmpty() || kKeptForms.contains(w->objectName()))
            continue;
        if (FormRegistry::byInstance(w->objectName()))
            FormRegistry::freeInstance(w->objectName());
    }
    FarsiShowMessage(QStringLiteral("ازادسازي حافظه با موفقيت انجام شد"), mtInformation);
}

}

void registerCoreActions()
{
    // One handler serves two commands; neither needs the action row, because the form classes are
    // fixed in openCalendar.
    const auto calendar = [](TFmainActions &, const ActionRow &) {
        openCalendar();
        return true;
    };
    registerActionHandler(QStringLiteral("taghvim"), calendar);
    registerActionHandler(QStringLiteral("Salary_taghvim"), calendar);
    registerActionHandler(QStringLiteral("tanzimat_narmafzar"), [](TFmainActions &actions, const ActionRow &row) {
        // The cast is unchecked: this handler may only be run by actions that are a TFmain.
        openProgramSettings(static_cast<TFmain &>(actions), row);
        return true;
    });
    registerActionHandler(QStringLiteral("azadsazi_hafeze"), [](TFmainActions &actions, const ActionRow &) {
        // The window is passed along so that the release spares it.
        releaseMemory(actions.actionsWindow());
        return true;
    });
    registerActionHandler(QStringLiteral("tanzim_andaze_form"), [](TFmainActions &actions, const ActionRow &) {
        actions.actionsWindow()->setGeometry(0, 0, 1284, 800);
        return true;
    });
    // The agency and document-archive trade lines: nothing but their own installation opens them.
    registerActionHandler(QStringLiteral("Azhans"), [](TFmainActions &, const ActionRow &) { return session().SoftwareType != 17; });
    // The same sense as the handler above: true is the answer where the form stays shut, so a user
    // with flag 1238 gets false. Neither handler opens anything itself.
    registerActionHandler(QStringLiteral("Baygani_Madarek"),
                          [](TFmainActions &, const ActionRow &) { return !Permissions::allowed(1238); });
    // Companion programs beside the executable.
    const auto companion = [](TFmainActions &, const ActionRow &row) {
        // The row's name tells the two commands apart: "sanad_motor" starts Motor/Motor, the other
        // one Salary. The path is joined without a separator, so BaseDir has to end with one. The
        // user's code and name go along as arguments in that order.
        const bool motor = QString::fromLatin1(row.name) == QLatin1String("sanad_motor");
        TFmainActions::startProgram(BaseDir + (motor ? QStringLiteral("Motor/Motor") : QStringLiteral("Salary")),
                                    {QString::number(CurrentUserCode), CurrentUserName});
        return true;
    };
    registerActionHandler(QStringLiteral("sanad_motor"), companion);
    registerActionHandler(QStringLiteral("hoghugh_dastmozd"), companion);
    registerActionHandler(QStringLiteral("Emdad_Khodro"), [](TFmainActions &, const ActionRow &) {
        // Handed to the desktop to open, so unlike the companions above it gets no user code or
        // name.
        QDesktopServices::openUrl(QUrl::fromLocalFile(BaseDir + QStringLiteral("EmdadKhodro")));
        return true;
    });
    registerActionHandler(QStringLiteral("run_robot_telegramBale"), [](TFmainActions &, const ActionRow &) {
        // Keeps a second click from starting another copy while one is running.
        if (!IsProcessRunning(QStringLiteral("RobotTelegramBale")))
            TFmainActions::startProgram(BaseDir + QStringLiteral("RobotTelegramBale"), {});
        return true;
    });
}

void registerCore()
{
    FormRegistry::registerForm<Tname_fosh>(QStringLiteral("Tname_fosh"), QStringLiteral("name_fosh"), name_fosh);
    // Action 239, on the server machine: answers the workstations' LAN set-up while it is open.
    FormRegistry::registerForm<Tclient_connect_to_server_frm>(QStringLiteral("Tclient_connect_to_server_frm"),
                                                              QStringLiteral("client_connect_to_server_frm"),
                                                              client_connect_to_server_frm);
    // Sources are only stored here; no table is read until a list is asked for.
    registerPickerSources();
    // After a login: the user's soft locks left behind by a run that ended without releasing them.
    TFmain::fiscalEndHooks.deleteSoftLocks = [] { SoftLocks::releaseLeftBehind(mainConnection(), CurrentUserCode); };
}
