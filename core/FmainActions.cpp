/*
 * Turns the rows of ActionTable into the main window's actions and carries out the one the user
 * triggers. Each action holds its row's number; when triggered, the row may be redirected to a
 * new-model cheque action, taken over by a registered handler, or opened as a form through
 * FormRegistry according to its style and flags. createActions must run first, since it sets the
 * owner window and fills the list that the lookups and the availability pass index by row number.
 * The rest covers freeing the form named by OpenFormCode, the car-dealer view and the menu upgrade
 * step.
 */
#include "core/FmainActions.h"
#include "core/ActionHandlers.h"
#include "core/Shortcuts.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Settings.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/MenuRows.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/ui/frmWaiting.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QUrl>
#include <cstring>

// Held in a replaceable function so that a caller can substitute its own starter. The default
// launches detached: the result says only whether the program started, and it keeps running after
// this one ends.
std::function<bool(const QString &, const QStringList &)> TFmainActions::startProgram =
    [](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); };

namespace {

// Codes that closing forms write into OpenFormCode, with the global instance each one names.
struct OpenFormName {
    int code;
    const char *instance;
};
constexpr OpenFormName kOpenFormNames[] = {
    {3, "chek_d"}, {4, "chek_p"}, {6, "factor"}, {13, "fish"}, {14, "karmf"}, {33, "g_sand"},
    {34, "g_bank"}, {35, "saham"}, {36, "teraz"}, {37, "sood"}, {39, "soood"}, {42, "list_da"},
    {43, "kasr"}, {49, "g_fo"}, {50, "g_khk"}, {53, "daf"}, {62, "san"},
};

// Under the new cheque model these old-model actions run the new-model action instead.
struct ChequeRedirect {
    const char *oldAction;
    const char *newAction;
};
// No new action appears in the old column, so a redirect ends after one hop. Keep it so: runAction
// and targetAvailable call themselves on the target, and a cycle would recurse without end.
constexpr ChequeRedirect kChequeRedirects[] = {
    {"List_DasteChek", "Checkque_Par_checkbook_list"},
    {"daryafti_avaldore", "Checkque_dar_avaDoreh_act"},
    {"pardakhti_avaldore", "Checkque_Pardakhti_avalDoreh_act"},
    {"chekhaie_pardakhti", "checkque_Pardakhti_TeyDorh_list_act"},
    {"chekhaie_daryafti", "Checkque_dar_Terydoreh"},
};

bool is(const ActionRow &row, const char *name) { return std::strcmp(row.name, name) == 0; }

// Null means the row stands for itself, either because the old cheque model is in use or because
// the row is not in the table above.
const ActionRow *chequeTarget(const ActionRow &row)
{
    if (!session().UseNewChequeModel)
        return nullptr;
    for (const ChequeRedirect &r : kChequeRedirects)
        if (is(row, r.oldAction))
            return ActionTable::find(r.newAction);
    return nullptr;
}

// Type 15 qualifies by itself, while type 9 needs setting 615 as well; type 9 with the setting off
// gives false.
bool carDealerRule()
{
    return session().SoftwareType == 15 || (TSettings::LoadSettings(615) && session().SoftwareType == 9);
}

}

QString TFmainActions::targetClass(const ActionRow &row)
{
    if (is(row, "g_chekha"))
        return session().UseNewChequeModel ? QStringLiteral("TGozaresh_Checkha_frm") : QStringLiteral("TSumCostChecks_FRM");
    if (is(row, "sanad_tamirat")) {
        // This test comes first and wins: software type 50 with setting 615 on opens TPazireshf,
        // and only with it off TKhadamatf. Unlike carDealerRule, either condition is enough here.
        if (session().SoftwareType == 9 || TSettings::LoadSettings(615))
            return QStringLiteral("TPazireshf");
        return session().SoftwareType == 50 ? QStringLiteral("TKhadamatf") : QStringLiteral("Ttamirat");
    }
    if (is(row, "foroosh_kala")) {
        QString value;
        TSettings::LoadSettings(484, value);
        // This is a text comparison, not a numeric one: "1" sorts after "0" and picks the fast
        // form, while "0" and an empty value pick Tfactor.
        return value > QLatin1String("0") ? QStringLiteral("Tfactor_fast") : QStringLiteral("Tfactor");
    }
    return QString::fromLatin1(row.formClass);
}

namespace {

// Re-enables the main window when a form opened with flag d closes or goes away.
class EnableMainOnClose : public QObject {
public:
    // The form is the parent, so the filter dies with it if neither event ever arrives.
    EnableMainOnClose(QObject *form, QWidget *main) : QObject(form), main_(main) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            // The main window may be destroyed before the form at shutdown; the QPointer is then
            // null and the call is skipped.
            if (main_)
                main_->setEnabled(true);
            // Deletion is deferred because this object's own method is still running. A Hide
            // following the Close may still pass through here, which merely enables the window
            // again.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> main_;
};

}

// Only a QDialog can run modally. Any other widget is shown modeless even when modal is asked for;
// the call then returns at once and result keeps its old value.
void TFmainActions::showForm(QWidget *form, bool modal, int *result)
{
    auto *dialog = qobject_cast<QDialog *>(form);
    if (modal && dialog) {
        const int r = runModal(*dialog);
        if (result)
            *result = r;
        return;
    }
    form->show();
    form->raise();
}

void TFmainActions::createActions(QWidget *owner)
{
    owner_ = owner;
    // Makes a second call rebuild the list instead of doubling it. Pointers to the earlier actions
    // are invalid afterwards.
    qDeleteAll(ActionList1);
    ActionList1.clear();
    for (const ActionRow &row : ActionTable::rows()) {
        auto *action = new QAction(QString::fromUtf8(row.caption), owner);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setToolTip(Shortcuts::hint(action->objectName(), action->text()));
        action->setVisible(!row.hidden);
        // The number is captured by value, so the action does not depend on the loop's row
        // reference. List position and row number must stay one apart: row 1 is element 0.
        const int index = row.index;
        QObject::connect(action, &QAction::triggered, owner, [this, index] { runAction(index); });
        ActionList1.append(action);
    }
    applyAvailability();
}

QAction *TFmainActions::actionByName(const QString &name) const
{
    for (QAction *a : ActionList1)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Row numbers start at 1, so 1 gives the first action, while 0 or one past the size gives null.
QAction *TFmainActions::actionAt(int index) const
{
    return index >= 1 && index <= ActionList1.size() ? ActionList1.at(index - 1) : nullptr;
}

bool TFmainActions::targetAvailable(const ActionRow &row)
{
    // A redirected row is as available as the action that will really run, so the old form's
    // registration does not matter under the new cheque model.
    if (const ActionRow *other = chequeTarget(row))
        return targetAvailable(*other);
    switch (row.style) {
    case 'L':
        return FormRegistry::byInstance(QString::fromLatin1(row.instance)) != nullptr;
    case 'X': case 'E':
        return true;
    default:
        break;
    }
    // Rows that choose their form by settings count as available when one choice is registered
    // (read without the database, since this also runs before the connection exists).
    if (is(row, "foroosh_kala"))
        return FormRegistry::isRegistered(QStringLiteral("Tfactor")) || FormRegistry::isRegistered(QStringLiteral("Tfactor_fast"));
    if (is(row, "sanad_tamirat"))
        return FormRegistry::isRegistered(QStringLiteral("TPazireshf")) || FormRegistry::isRegistered(QStringLiteral("TKhadamatf"))
               || FormRegistry::isRegistered(QStringLiteral("Ttamirat"));
    // targetClass may be used for this row because its choice reads only the session, not the
    // settings table.
    const QString cls = is(row, "g_chekha") ? targetClass(row) : QString::fromLatin1(row.formClass);
    if (cls.isEmpty())
        return true;
    // The calendar rows need two forms, so one missing registration is enough to make them
    // unavailable.
    if (is(row, "taghvim") || is(row, "Salary_taghvim"))
        return FormRegistry::isRegistered(cls) && FormRegistry::isRegistered(QStringLiteral("Tadmintaghvim_frm"));
    return FormRegistry::isRegistered(cls);
}

// Only ever disables. A form registered later does not bring its action back until createActions
// builds the list anew.
void TFmainActions::applyAvailability()
{
    for (const ActionRow &row : ActionTable::rows())
        if (!targetAvailable(row))
            ActionList1.at(row.index - 1)->setEnabled(false);
}

// Folds two values into one code: mode 1 gives the software type itself, and another mode gives 50
// plus the mode, so mode 3 becomes 53.
int TFmainActions::tradeCode()
{
    return session().InstallationMode == 1 ? session().SoftwareType : 50 + session().InstallationMode;
}

void TFmainActions::runAction(int index)
{
    if (index < 1 || index > int(ActionTable::rows().size()))
        return;
    const ActionRow &row = ActionTable::rows()[index - 1];
    if (const ActionRow *other = chequeTarget(row)) {
        // The target goes through the whole routine again, so its own handler and style apply, not
        // those of the old row.
        runAction(other->index);
        return;
    }
    // A handler that returns false lets the row continue to the ordinary opening below, so it can
    // do preparatory work only. Styles E and X have no ordinary opening and depend on their
    // handler.
    if (runSpecial(row))
        return;
    switch (row.style) {
    case 'E':
        return;
    case 'L':
        openLongLived(row);
        return;
    case 'X':
        return;
    default:
        openRow(row, targetClass(row));
    }
}

// Opens a form as the row describes. Flag d disables the main window meanwhile, f frees the form
// named by OpenFormCode, p frees the previous instance, r reuses a current view and w shows the
// waiting window. extraSetup is appended to the row's own setup text.
void TFmainActions::openRow(const ActionRow &row, const QString &formClass, const QString &extraSetup)
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(formClass);
    // Leaves before anything is changed; once the main window is disabled, an early return would
    // lock the user out.
    if (!entry)
        return;
    const QString flags = QString::fromLatin1(row.flags);
    QWidget *main = owner_;
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(false);
    if (flags.contains(QLatin1Char('f')))
        free_f();
    const bool keepsInstance = !QString::fromLatin1(row.instance).isEmpty();
    if (keepsInstance && flags.contains(QLatin1Char('p')))
        FormRegistry::freeInstance(entry->instanceName);
    if (flags.contains(QLatin1Char('w')) && frmWaiting)
        frmWaiting->showCentred(main);

    QWidget *form = flags.contains(QLatin1Char('r')) ? FormRegistry::currentView(*entry) : nullptr;
    if (!form)
        form = FormRegistry::createView(*entry, keepsInstance);
    QString setupText = QString::fromUtf8(row.setup);
    if (!extraSetup.isEmpty())
        setupText += QLatin1Char(';') + extraSetup;
    FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(setupText));
    if (flags.contains(QLatin1Char('d')))
        form->installEventFilter(new EnableMainOnClose(form, main));

    // The form may delete itself while its modal loop runs. The guard then turns null, where the
    // raw pointer would dangle when handed to release.
    QPointer<QWidget> guard(form);
    const bool modal = row.style == 'M' || row.style == 'K';
    if (row.style == 'S' && frmWaiting && flags.contains(QLatin1Char('w'))) {
        showForm(form, false);
        frmWaiting->close();
        return;
    }
    showForm(form, modal);
    if (flags.contains(QLatin1Char('w')) && frmWaiting)
        frmWaiting->close();
    // Styles M and K both run modally, but only M is released here. A K form stays in the
    // registry, and with flag d its main window is re-enabled by the event filter alone.
    if (row.style != 'M')
        return;
    FormRegistry::release(*entry, guard);
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(true);
}

// Builds a temporary row without flags, so the main window stays enabled and no earlier form is
// freed. The row lives until openRow returns, which covers a modal run too.
void TFmainActions::openForm(const char *formClass, const char *instance, char style, const char *setup)
{
    openRow(ActionRow{0, "", "", formClass, instance, 0, style, "", setup, false}, QString::fromLatin1(formClass));
}

// Finds the form by instance, not by class, and reuses the current view if there is one. The form
// is not released afterwards, and modality comes from flag m, not from the style.
void TFmainActions::openLongLived(const ActionRow &row)
{
    const FormRegistry::Entry *entry = FormRegistry::byInstance(QString::fromLatin1(row.instance));
    if (!entry)
        return;
    const QString flags = QString::fromLatin1(row.flags);
    QWidget *main = owner_;
    QWidget *form = FormRegistry::currentView(*entry);
    if (!form)
        form = FormRegistry::createView(*entry, true);
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(false);
    if (flags.contains(QLatin1Char('f')))
        free_f();
    FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(QString::fromUtf8(row.setup)));
    if (flags.contains(QLatin1Char('d')))
        form->installEventFilter(new EnableMainOnClose(form, main));
    const bool modal = flags.contains(QLatin1Char('m'));
    showForm(form, modal);
    if (modal && flags.contains(QLatin1Char('d')))
        main->setEnabled(true);
}

// With OpenFormCode 6, for example, the instance "factor" is freed if one is held, and the code
// returns to 0. A code missing from the table frees nothing and is just reset.
void TFmainActions::free_f()
{
    for (const OpenFormName &name : kOpenFormNames) {
        if (name.code != OpenFormCode)
            continue;
        try {
            const FormRegistry::Entry *entry = FormRegistry::byInstance(QString::fromLatin1(name.instance));
            if (entry && FormRegistry::holds(*entry))
                FormRegistry::freeInstance(entry->instanceName);
        } catch (...) {
            // The code stays, so the next call tries again.
            return;
        }
        break;
    }
    OpenFormCode = 0;
}

// Entering and leaving both depend on setting 615; with it off, neither call touches the view.
void TFmainActions::changeToKhodro()
{
    if (!TSettings::LoadSettings(615))
        return;
    Tdata::enterCarDealerView();
}

void TFmainActions::backfromKhodro()
{
    if (TSettings::LoadSettings(615))
        Tdata::leaveCarDealerView();
}

bool TFmainActions::carDealerTab()
{
    return carDealerRule();
}

// False means either that no handler is registered under the row's name or that the handler
// declined the row.
bool TFmainActions::runSpecial(const ActionRow &row)
{
    const ActionHandler *handler = actionHandler(QString::fromLatin1(row.name));
    return handler && (*handler)(*this, row);
}

// A failure is written to the text log and not passed on, so the caller carries on without the
// menu rows.
void TFmainActions::Insert_menu()
{
    QString error;
    if (!MenuRows::writeDefaults(mainConnection(), &error))
        writeTextLog(QStringLiteral("Insert_menu"), error);
}

void TFmainActions::registerUpgradeStep()
{
    // The flag lasts for the whole run, so repeated calls add the upgrade step once.
    static bool done = false;
    if (done)
        return;
    done = true;
    Tdata::addUpgradeStep(QStringLiteral("TFmain.Insert_menu"), [] { TFmainActions::Insert_menu(); });
}
