/*
 * Connects the messaging forms to the rest of the program, through the form registry, named action
 * handlers and the formHooks callbacks. Opening a registered document runs its setup function,
 * which copies named text values into the controller. The reminders entries share one global
 * controller, yad, and one window found or made by remindersView(). Since that window takes the
 * controller with it when it closes, the entries test yad again before using it.
 */
#include "messaging/Registration.h"
#include "core/FormHooks.h"
#include "core/ActionHandlers.h"
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/values/Tell.h"
#include "messaging/sms/MessengerBot.h"
#include "messaging/sms/PanelCatalogue.h"
#include "messaging/followup/FollowUpForms.h"
#include "messaging/followup/FollowUpPrint.h"
#include "messaging/followup/TfpeykherForm.h"
#include "messaging/followup/TfrmListPeygiriForm.h"
#include "messaging/sms/SendSms_FRMForm.h"
#include "messaging/sms/SmsServiceSettingsForm.h"
#include "core/Fmain.h"
#include "messaging/yadForm.h"

#include <QApplication>

#include <QDialog>
#include <QLineEdit>

namespace {

// The reminders' window over the long-lived controller (made when missing); closed, it frees
// itself and the controller, which start-up or the next request makes again.
TyadForm *remindersView()
{
    // The new object is not assigned here; the code relies on the Tyad constructor to set yad,
    // which is dereferenced below.
    if (!yad)
        new Tyad;
    // A window counts as the current one when it is bound to this very controller, compared by
    // address, so a second request reuses it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<TyadForm *>(w); shown && &shown->controller == yad.data())
            return shown;
    auto *view = new TyadForm(*yad);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // As a child, the controller is deleted by the view's base destructor, after TyadForm's own
    // part, which refers to it, has been destroyed.
    yad->setParent(view);
    return view;
}

}

void registerMessaging()
{
    PanelCatalogue::registerPanels();
    followupprint::registerDesign();
    registerActionHandler(QStringLiteral("run_robot_telegramBale"), [](TFmainActions &, const ActionRow &) {
        const QString notice = MessengerBot::run_robot_telegramBaleExecute(mainConnection());
        if (!notice.isEmpty())
            Tell::show(notice, mtInformation);
        return true;
    });
    // The settings panel the templates form opens with F8.
    FormRegistry::registerView<TSmsServiceSettings, TSmsServiceSettingsForm>(QStringLiteral("TSmsServiceSettings"));
    FormRegistry::registerView<TSendSms_FRM, TSendSms_FRMForm>(QStringLiteral("TSendSms_FRM"));
    FormRegistry::registerView<TfrmGroupPeygiri, TfrmGroupPeygiriForm>(QStringLiteral("TfrmGroupPeygiri"));
    FormRegistry::registerView<TfrmPeygiriReport, TfrmPeygiriReportForm>(QStringLiteral("TfrmPeygiriReport"));
    FormRegistry::registerView<TfrmListPeygiri, TfrmListPeygiriForm>(QStringLiteral("TfrmListPeygiri"));
    // "ثبت پيگيری": a new follow-up of document kind "a" and number 0.
    FormRegistry::registerDocument<TFrm_EditPaygiri, TFrm_EditPaygiriForm>(
        QStringLiteral("TFrm_EditPaygiri"), QStringLiteral("Frm_EditPaygiri"), Frm_EditPaygiri,
        [](TFrm_EditPaygiri &e, const FormRegistry::Setup &s) {
            // Mode is replaced only when given, and cls() runs before the person code is set, so
            // it cannot disturb that value.
            if (s.contains(QStringLiteral("Mode")))
                e.Mode = s.value(QStringLiteral("Mode"));
            if (s.value(QStringLiteral("cls")) == QLatin1String("1"))
                e.cls();
            // These two are globals, not members of the editor: without "source" they keep what an
            // earlier opening left. A missing or non-numeric "sourceNumber" gives 0.
            if (s.contains(QStringLiteral("source"))) {
                PaygiriNoaSanad = s.value(QStringLiteral("source"));
                PaygiriNSanad = s.value(QStringLiteral("sourceNumber")).toInt();
            }
            e.code_n_new = s.value(QStringLiteral("code_n_new"));
        });
    // "پيگيری روزانه": the follow-up book.
    FormRegistry::registerDocument<Tfpeykher, TfpeykherForm>(
        QStringLiteral("Tfpeykher"), QStringLiteral("fpeykher"), fpeykher, [](Tfpeykher &book, const FormRegistry::Setup &s) {
            // Assigned without a test, so opening the book without this value clears an earlier
            // one.
            book.OpenpaygereNo = s.value(QStringLiteral("OpenpaygereNo"));
        });
    // "sabt_paygere@<person code>": the editor without waiting; one already shown only takes the person.
    formHooks.sabtPaygere = [](const QString &personCode) {
        const FormRegistry::Entry *entry = FormRegistry::byClass(QStringLiteral("TFrm_EditPaygiri"));
        if (!entry)
            return false;
        // A visible editor is reused: it gets the new person and is redrawn, and no second view is
        // made.
        if (QWidget *shown = FormRegistry::currentView(*entry); shown && shown->isVisible() && Frm_EditPaygiri) {
            Frm_EditPaygiri->NewPeygereNumberForce(personCode);
            if (auto *view = qobject_cast<TFrm_EditPaygiriForm *>(shown))
                view->refresh();
            return true;
        }
        QWidget *view = FormRegistry::createView(*entry, true);
        if (!view)
            return false;
        // The values go in before show(), so the controller already holds its mode and person when
        // the form appears.
        FormRegistry::prepare(*entry, *view,
                              {{QStringLiteral("Mode"), QStringLiteral("New")}, {QStringLiteral("cls"), QStringLiteral("1")},
                               {QStringLiteral("source"), QStringLiteral("a")}, {QStringLiteral("sourceNumber"), QStringLiteral("0")},
                               {QStringLiteral("code_n_new"), personCode}});
        Frm_EditPaygiri->stayOpen = true;
        // Nothing waits for this window, so its release hangs on finished(). This needs the view
        // to be a QDialog; with a null cast the connection would not be made and the view would
        // not be released.
        QObject::connect(qobject_cast<QDialog *>(view), &QDialog::finished, view, [entry, view] { FormRegistry::release(*entry, view); });
        view->show();
        return true;
    };
    // The date is set before TabControl1Change(), so the tab's handler meets the new one; without
    // tabs it is not called. The window is returned unshown, and showing it is left to the caller.
    formHooks.remindersAt = [](const QString &solarDate) -> QWidget * {
        if (!yad)
            new Tyad;
        yad->edit_date3 = solarDate;
        if (!yad->tabs.isEmpty())
            yad->TabControl1Change();
        TyadForm *view = remindersView();
        view->refresh();
        return view;
    };
    formHooks.remindersAfterLogin = [] {
        if (!yad)
            new Tyad;
        // When this returns false no window is made, but the controller stays for the next
        // request.
        if (!yad->prepareAfterLogin())
            return;
        TyadForm *view = remindersView();
        view->refresh();
        view->show();
    };
    // "دفتر يادآوری": the window without waiting over the disabled main window.
    registerActionHandler(QStringLiteral("daftar_yadavari"), [](TFmainActions &, const ActionRow &) {
        TyadForm *view = remindersView();
        // The main window comes back when the view is destroyed, not when it is hidden, so this
        // depends on the delete-on-close attribute set in remindersView(). The second test of
        // Fmain covers a main window that is already gone at that moment.
        if (Fmain) {
            Fmain->setEnabled(false);
            QObject::connect(view, &QObject::destroyed, Fmain, [] {
                if (Fmain)
                    Fmain->setEnabled(true);
            });
        }
        view->show();
        view->raise();
        return true;
    });
}
