/*
 * Connects the settings windows and the user store to the core, which reaches them through
 * registries and hooks instead of calling them directly. registerSettings runs through it all in
 * one pass: it enters forms under their text names, adds a picker, then assigns the hook
 * functions. The hook lambdas capture nothing and read the globals pas and mash when they are
 * called, so neither window has to exist at registration.
 */
#include "settings/Registration.h"
#include "core/FormHooks.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/ui/frm_lock.h"
#include "settings/Frm_TabGhBandy.h"
#include "settings/shared/ScanList.h"
#include "settings/UserStore.h"
#include "settings/mash.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSettingForm.h"
#include "settings/shared/LevelNamesForm.h"
#include "settings/shared/OutsideConnectionForm.h"
#include "settings/pas.h"
#include "settings/user.h"

namespace {

// The classification lists: the form of actions 197 and 218, and the picker of their entries.
void registerClassificationLists()
{
    // The setup values arrive as text, so a number that was not passed reads as 0.
    FormRegistry::registerDocument<TFrm_TabGhBandy, TFrm_TabGhBandyForm>(
        QStringLiteral("TFrm_TabGhBandy"), QStringLiteral("Frm_TabGhBandy"), Frm_TabGhBandy,
        [](TFrm_TabGhBandy &list, const FormRegistry::Setup &setup) {
            list.Test_Show = setup.value(QStringLiteral("Test_Show")).toInt();
            list.Tag = setup.value(QStringLiteral("Tag")).toInt();
            list.setTabIndex(setup.value(QStringLiteral("tabindex")).toInt());
            // The list keeps its own caption unless the caller passes one.
            if (setup.contains(QStringLiteral("caption")))
                list.Caption = setup.value(QStringLiteral("caption"));
        });
    // The picker works on a local list and view, so a pick leaves the global Frm_TabGhBandy alone.
    // The result is read from the list once the modal run has ended.
    Pickers::registerPicker(PickKind::Classification, [](const PickRequest &r) {
        TFrm_TabGhBandy list;
        const int tab = r.options.value(QStringLiteral("tab")).toInt();
        // Test_Show is the tab counted from 1, so tab 2 gives 3. With "fixed" passed as false it
        // is 0; without the option the tab is fixed.
        list.Test_Show = r.options.value(QStringLiteral("fixed"), true).toBool() ? tab + 1 : 0;
        list.setTabIndex(tab);
        list.Tag = 100;
        list.Caption = r.options.value(QStringLiteral("caption"), list.Caption).toString();
        TFrm_TabGhBandyForm view(list, r.parent);
        if (runModal(view) != QDialog::Accepted)
            return PickedRow{};
        return PickedRow{.chosen = true, .code = list.code, .name = list.String_Show,
                         .row = {{QStringLiteral("code"), list.Tag}, {QStringLiteral("sharh"), list.String_Show}}};
    });
}

}

void registerSettings()
{
    registerClassificationLists();
    registerScanList();
    // The settings form of action 120; the main window passes CallForm=3.
    FormRegistry::registerDocument<TSoftWareSetting_FRM, TSoftWareSetting_FRMForm>(
        QStringLiteral("TSoftWareSetting_FRM"), QStringLiteral("SoftWareSetting_FRM"), SoftWareSetting_FRM,
        [](TSoftWareSetting_FRM &form, const FormRegistry::Setup &setup) {
            form.CallForm(setup.value(QStringLiteral("CallForm")).toInt());
        });
    // The settings form's connection dialog of an outside database, and its schema reset.
    FormRegistry::registerView<TOutsideConnection_FRM, TOutsideConnection_FRMForm>(QStringLiteral("TOutsideConnection_FRM"));
    // The price-level names, opened by the settings form's button.
    FormRegistry::registerDocument<TfrmLevelNames, TfrmLevelNamesForm>(QStringLiteral("TfrmLevelNames"), QStringLiteral("frmLevelNames"),
                                                                       frmLevelNames);
    SettingActions::restartProgram = [] { TFmain::RestartThisApp(); };
    FormRegistry::registerForm<Tmash>(QStringLiteral("Tmash"), QStringLiteral("mash"), mash);
    FormRegistry::registerForm<Tuser>(QStringLiteral("Tuser"), QStringLiteral("user"), user);
    // Does nothing while no login window exists.
    formHooks.showLogin = [] {
        if (pas)
            pas->showOverMain();
    };
    formHooks.showCalculator = [](const std::optional<QString> &amount) {
        // The new object is not assigned here: the lines below rely on its constructor setting
        // mash.
        if (!mash)
            new Tmash;
        mash->show();
        mash->raise();
        if (amount)
            mash->OpenKind(1, *amount);
    };
    // Reads as not showing while there is no login window.
    Tfrm_lock::loginShowing = [] { return pas && pas->ishowing; };
    Tfrm_lock::passwordMatches = UserStore::passwordMatches;
}
