/*
 * Makes the account tree and the editors it opens available by name through FormRegistry.
 * registerAccountTree() hands over pairs of controller and view, so the registry can build the
 * window for a controller, and ends with the second-level account pickers. The bank editor takes
 * another path: bankEditorFor() turns a TBankEditorCall into a loaded dialog and, when that dialog
 * finishes, copies the outcome into the same call object.
 */
#include "accounts/tree/Registration.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/Frm_Rtion_Gtaf_Moe.h"
#include "accounts/tree/OwnerEditors.h"
#include "accounts/tree/Taf.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "treasury/banks/n_bank.h"

namespace {

// The bank editor for the tree: a new bank in the banks' detail group, or the bank asked for;
// when it closes, what it did goes back into the call.
QWidget *bankEditorFor(QObject &c)
{
    // The cast is unchecked, so whoever opens the view "Tn_bank" must pass a TBankEditorCall.
    auto &call = static_cast<TBankEditorCall &>(c);
    auto *editor = new Tn_bank(nullptr);
    if (call.code == 0) {
        editor->loadNew();
        // The group is found by its stored value 3, not by its position, so reordering the combo
        // box does not change the choice.
        editor->detailGroup->setCurrentIndex(editor->detailGroup->findData(3));
    } else if (!editor->loadBank(call.code, false)) {
        // The editor has no parent that would delete it, so a failed load must free it here; the
        // caller then gets no window.
        delete editor;
        return nullptr;
    }
    editor->CodLoad = 1;
    editor->KodEdit = -100;
    // `call` is also the context object of the connection: if it is destroyed before the dialog
    // finishes, Qt drops the connection and the lambda cannot write into a dead object.
    QObject::connect(editor, &QDialog::finished, &call, [editor, &call] {
        call.KodEdit = editor->KodEdit;
        call.StrEdit = editor->StrEdit;
        QSqlDatabase db = mainConnection();
        // Read only after the dialog has finished, when savedCode() is final. A code of 0 skips
        // the query and gives account 0, and a bank whose codtaf is NULL also gives 0.
        call.account = editor->savedCode() == 0 ? 0
                       : SqlRun::scalar(db, QStringLiteral("SELECT coalesce(codtaf, 0) FROM bank WHERE code = ?"), {editor->savedCode()}).toInt();
    });
    return editor;
}

}

void registerAccountTree()
{
    FormRegistry::registerDocument<TFrm_GrohHesabha, TFrm_GrohHesabhaForm>(QStringLiteral("TFrm_GrohHesabha"),
                                                                           QStringLiteral("Frm_GrohHesabha"), Frm_GrohHesabha);
    // Opened by the tree and, with the account in its set-up, by the cheque forms.
    FormRegistry::registerDocument<TFrm_Rtion_Gtaf_Moe, TFrm_Rtion_Gtaf_MoeForm>(
        QStringLiteral("TFrm_Rtion_Gtaf_Moe"), QStringLiteral("Frm_Rtion_Gtaf_Moe"), Frm_Rtion_Gtaf_Moe,
        [](TFrm_Rtion_Gtaf_Moe &links, const FormRegistry::Setup &setup) {
            links.CodeFromMoin = setup.value(QStringLiteral("CodeFromMoin")).toInt();
        });
    FormRegistry::registerView<TFrm_AddGrohHesabha, TFrm_AddGrohHesabhaForm>(QStringLiteral("TFrm_AddGrohHesabha"));
    FormRegistry::registerView<TFrm_SabtHesabhayKol, TFrm_SabtHesabhayKolForm>(QStringLiteral("TFrm_SabtHesabhayKol"));
    FormRegistry::registerView<TFrm_SabtMoein, TFrm_SabtMoeinForm>(QStringLiteral("TFrm_SabtMoein"));
    FormRegistry::registerView<TFrm_SabtGTaf, TFrm_SabtGTafForm>(QStringLiteral("TFrm_SabtGTaf"));
    FormRegistry::registerView<TFrm_SabtTaf, TFrm_SabtTafForm>(QStringLiteral("TFrm_SabtTaf"));
    FormRegistry::registerView<TFrm_SabtTaf2, TFrm_SabtTaf2Form>(QStringLiteral("TFrm_SabtTaf2"));
    FormRegistry::registerView<TFrm_SabtHazieneh, TFrm_SabtHazienehForm>(QStringLiteral("TFrm_SabtHazieneh"));
    FormRegistry::registerView<TFrm_SabtDaramadHa, TFrm_SabtDaramadHaForm>(QStringLiteral("TFrm_SabtDaramadHa"));
    FormRegistry::registerView<TFrm_sabtGKala, TFrm_sabtGKalaForm>(QStringLiteral("TFrm_sabtGKala"));
    // Registered through a function instead of a controller and view pair, because the object
    // passed in is only a call record and the dialog has to be loaded from it first.
    FormRegistry::addView(QStringLiteral("Tn_bank"), bankEditorFor);
    registerSecondLevelPickers();
}
