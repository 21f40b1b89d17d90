// The settings form's buttons that open other forms or act on the installation: the goods
// identifiers, the outside databases' connections, the backup and price-level forms, the schema
// reset, the backup folder panel and the message templates.
#include "settings/options/SettingActions.h"

#include "core/db/IniDetails.h"
#include "core/db/OutsideDatabase.h"
#include "core/db/SchemaHooks.h"
#include "core/db/Settings.h"
#include "core/ui/FormRegistry.h"
#include "core/values/Tell.h"
#include "goods/identifiers/IdentifiersSection.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/OutsideConnection.h"

#include <QSqlError>
#include <stdexcept>

namespace SettingActions {

// Both hooks stay empty until something installs them, so the code below tests each before calling
// it: without restartProgram the schema reset still succeeds, and without openTemplates
// smsTemplates() returns false.
std::function<void()> restartProgram;
std::function<bool(TSoftWareSetting_FRM &, int)> openTemplates;

// The list object is a direct child of the form: the first call makes and loads it, later calls
// find the same one, so its current row lasts from one button click to the next.
TSoftWareSettingIdentifiers &identifiers(TSoftWareSetting_FRM &form)
{
    auto *list = form.findChild<TSoftWareSettingIdentifiers *>(QString(), Qt::FindDirectChildrenOnly);
    if (!list) {
        list = new TSoftWareSettingIdentifiers(&form);
        list->reload();
    }
    return *list;
}

bool newIdentifier(TSoftWareSetting_FRM &form)
{
    identifiers(form).btnNewShenaseClick();
    return true;
}

bool editIdentifier(TSoftWareSetting_FRM &form)
{
    TSoftWareSettingIdentifiers &list = identifiers(form);
    if (list.current < 0 || list.current >= list.rows.size())
        return false;
    list.btnEditShenaseClick();
    return true;
}

bool deleteCurrentIdentifier(TSoftWareSetting_FRM &form)
{
    TSoftWareSettingIdentifiers &list = identifiers(form);
    // With no row chosen, or an index past the end of the list, there is nothing to delete and
    // rows[current] would read outside the list.
    if (list.current < 0 || list.current >= list.rows.size())
        return false;
    // The result is kept aside because the list is reloaded after a failed deletion too.
    const bool done = deleteIdentifier(form, list.rows[list.current].id);
    list.reload();
    return done;
}

// The control's name doubles as the name of the Qt connection, so its text and the live connection
// are found under one name. A dialog that is not accepted returns false and leaves the text as it
// was.
bool editConnection(TSoftWareSetting_FRM &form, const QString &control, const QString &database)
{
    // The connection is closed while its dialog shows; the dialog opens it again.
    if (QSqlDatabase::contains(control))
        QSqlDatabase::database(control, false).close();
    TOutsideConnection_FRM dialog;
    dialog.connectionName = control;
    dialog.load(form.text(control), database);
    if (!form.openSub(QStringLiteral("TOutsideConnection_FRM"), dialog) || !dialog.accepted)
        return false;
    form.setText(control, dialog.connectionText());
    // The false argument keeps the lookup from opening the connection itself, so true means that
    // the dialog left it open.
    return QSqlDatabase::contains(control) && QSqlDatabase::database(control, false).isOpen();
}

bool makeLogDatabase(TSoftWareSetting_FRM &form)
{
    if (!editConnection(form, QStringLiteral("LogConnection"), QStringLiteral("hesab1")))
        return false;
    QSqlDatabase log = QSqlDatabase::database(QStringLiteral("LogConnection"), false);
    try {
        // Thrown inside the try so that an uninstalled hook reaches the user through the same
        // error message as a failing script. The new connection text is in the form by then and
        // stays there.
        if (!SchemaHooks::runScript)
            throw std::runtime_error("schema scripts are not installed");
        SchemaHooks::runScript(log, QStringLiteral(":/schema/log/factorevent.sql"));
    } catch (const std::exception &e) {
        form.tell(QString::fromUtf8(e.what()), mtError);
        return false;
    }
    form.tell(QStringLiteral("ارتباط برقرار شد"), mtInformation);
    return true;
}

bool scaleDatabase(TSoftWareSetting_FRM &form) { return editConnection(form, QStringLiteral("DibalConnection")); }
bool secondScaleDatabase(TSoftWareSetting_FRM &form) { return editConnection(form, QStringLiteral("SecondScale_connection")); }

void showServerButtons(TSoftWareSetting_FRM &form)
{
    const bool here = IniDetails::rolesFor(IniDetails::load()).isServerDb;
    for (const char *name : {"btn_online_backup", "btnEventDB_log"})
        form.show(QString::fromLatin1(name), here);
}

bool onlineBackup(TSoftWareSetting_FRM &form)
{
    if (FormRegistry::runRegistered(QStringLiteral("Tfrm_backup_auto"), {}) != 1)
        return false;
    // Closed unsaved: the main window connects again and shows the login.
    form.modalResult = 6;
    form.accepted = false;
    form.closed = true;
    return true;
}

// Any result from 0 up counts as done here, while the backup form must return exactly 1.
bool levelNames(TSoftWareSetting_FRM &) { return FormRegistry::runRegistered(QStringLiteral("TfrmLevelNames"), {}) >= 0; }

bool resetSchemaVersion(TSoftWareSetting_FRM &form)
{
    try {
        // The restart comes after the write, so when the write throws, the user sees the error and
        // the program keeps running.
        TSettings::SaveSettingsNow({{54, QStringLiteral("1"), QString()}});
    } catch (const std::exception &e) {
        form.tell(QString::fromUtf8(e.what()), mtError);
        return false;
    }
    if (restartProgram)
        restartProgram();
    return true;
}

bool openFolderPanel(TSoftWareSetting_FRM &form)
{
    form.setTicked(QStringLiteral("FolderPanel"), true);
    form.focused = QStringLiteral("FolderList");
    return true;
}

void chooseFolder(TSoftWareSetting_FRM &form, const QString &folder)
{
    // An empty folder leaves the panel open and the old path in place.
    if (folder.isEmpty())
        return;
    form.setText(QStringLiteral("masir_edt"), folder);
    form.setTicked(QStringLiteral("FolderPanel"), false);
    form.focused = QStringLiteral("masir_edt");
}

bool closeFolderPanel(TSoftWareSetting_FRM &form)
{
    form.setTicked(QStringLiteral("FolderPanel"), false);
    form.focused = QStringLiteral("masir_edt");
    return true;
}

bool smsTemplates(TSoftWareSetting_FRM &form, int event)
{
    // The event's box: the templates open on its tab only while it is ticked.
    static const std::pair<int, const char *> boxes[] = {{1, "tamir_ch"},       {3, "fact_ch"},        {4, "order_ch"}, {5, "emdad_moshtarak"},
                                                         {6, "emdad_emdadgar"}, {7, "ch_amani_sms"}, {8, "kharid_ch"}};
    // 0 stands when the event has no box in the table or its box is unticked: event 3 gives 3 with
    // fact_ch ticked and 0 without, and event 2 gives 0.
    int tab = 0;
    for (const auto &[number, box] : boxes)
        if (number == event && form.ticked(QString::fromLatin1(box)))
            tab = event;
    return openTemplates && openTemplates(form, tab);
}

}
