/*
 * Connects the settlement controllers to their views and offers the terminals form as two pickers.
 * Both pickers share pickInTerminalsForm, which runs a form of its own modally and turns what it
 * selected into a PickedRow.
 */
#include "treasury/settlement/Registration.h"

#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "treasury/settlement/CardReaderAccounts.h"
#include "treasury/settlement/PosUn.h"
#include "treasury/settlement/TPosfrmForm.h"
#include "treasury/settlement/Tfrm_DefineBankKartKhanForm.h"
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"
#include "treasury/settlement/TparForm.h"

#include <QSqlRecord>

namespace {

// The terminals form in one of its picker modes, modally; the chosen row.
PickedRow pickInTerminalsForm(const PickRequest &r, bool account)
{
    // The form is declared before the view that refers to it, so the view is destroyed first.
    TPosfrm form;
    form.terminalPicker = !account;
    form.IsSelectedBankKartKhan = account;
    TPosfrmForm view(form, r.parent);
    const int result = runModal(view);
    PickedRow out;
    // Both the dialog's result and the form's own flag must report a pick; otherwise the row goes
    // back with chosen unset.
    if (result != 1 || !form.accepted)
        return out;
    out.chosen = true;
    if (!account) {
        // A terminal is returned by its mid alone, without a name.
        out.code = QString::number(form.selectedMid);
        return out;
    }
    out.code = QString::number(form.selectedCode);
    // If the account can no longer be found by its code, the pick still stands but carries no name
    // or branch.
    if (const auto a = CardReaderAccounts::byCode(form.connection(), form.selectedCode)) {
        out.name = a->name;
        out.row = {{QStringLiteral("name"), a->name}, {QStringLiteral("shobe"), a->shobe}};
    }
    return out;
}

}

void registerSettlementSubViews()
{
    FormRegistry::registerView<Tpar, TparForm>(QStringLiteral("Tpar"));
    FormRegistry::registerView<Tfrm_InsertToBankKartKhan, Tfrm_InsertToBankKartKhanForm>(QStringLiteral("Tfrm_InsertToBankKartKhan"));
    FormRegistry::registerView<Tfrm_DefineBankKartKhan, Tfrm_DefineBankKartKhanForm>(QStringLiteral("Tfrm_DefineBankKartKhan"));
    Pickers::registerPicker(PickKind::CardTerminal, [](const PickRequest &r) { return pickInTerminalsForm(r, false); });
    Pickers::registerPicker(PickKind::CardReaderAccount, [](const PickRequest &r) { return pickInTerminalsForm(r, true); });
}

void registerSettlement()
{
    FormRegistry::registerDocument<TPosfrm, TPosfrmForm>(QStringLiteral("TPosfrm"), QStringLiteral("Posfrm"), Posfrm);
}
