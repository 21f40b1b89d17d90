#include "stock/Registration.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "stock/cards/Tkard_anfForm.h"
#include "stock/onhand/OnHandPrint.h"
#include "stock/onhand/TmogodianbarfForm.h"
#include "stock/dispatch/TAnbarReceiptForushGet_FRMForm.h"
#include "stock/documents/TransferRegistration.h"
#include "stock/receipts/TAnbarReceiptGet_FRMForm.h"
#include "stock/warehouses/Tanbar_Form.h"
#include "sales/proforma/pishfa.h"

namespace {

// The shared lookups' warehouse picker: the list with caller code 11111, the typed text as its
// name search and the operation type of the restriction (200 when none is given).
PickedRow pickWarehouse(const PickRequest &r)
{
    PickedRow picked;
    const FormRegistry::Entry *entry = FormRegistry::byClass(QStringLiteral("Tanbar_"));
    if (!entry)
        return picked;
    auto *view = qobject_cast<Tanbar_Form *>(FormRegistry::createView(*entry, true));
    if (!view)
        return picked;
    Tanbar_ &list = view->c;
    list.codeX = r.search;
    list.CodeWhereAcess = r.operationType == -1 ? 200 : r.operationType;
    list.AnbarCallerCode = 11111;
    if (runModal(*view) == QDialog::Accepted && list.codeanbar != 0) {
        picked.chosen = true;
        picked.code = list.sql1Code();
        picked.name = list.sql1Name();
        picked.row = {{QStringLiteral("code"), list.codeanbar}, {QStringLiteral("name"), picked.name}};
    }
    FormRegistry::release(*entry, view);
    return picked;
}

}

void registerStock()
{
    // The ribbon's warehouses action shows the list with no caller code.
    FormRegistry::registerDocument<Tanbar_, Tanbar_Form>(
        QStringLiteral("Tanbar_"), QStringLiteral("anbar_"), anbar_, [](Tanbar_ &list, const FormRegistry::Setup &s) {
            list.AnbarCallerCode = s.value(QStringLiteral("caller")).toInt();
        });
    Pickers::registerPicker(PickKind::Warehouse, pickWarehouse);
    // Stock on hand: the ribbon's "موجودی انبار", its prints' built-in designs.
    FormRegistry::registerDocument<Tmogodianbarf, TmogodianbarfForm>(QStringLiteral("Tmogodianbarf"), QStringLiteral("mogodianbarf"),
                                                                     mogodianbarf);
    onhandprint::registerDesigns();
    // The rial stock card; a caller's goods code (an invoice line's) locks the card to it.
    FormRegistry::registerDocument<Tkard_anf, Tkard_anfForm>(
        QStringLiteral("Tkard_anf"), QStringLiteral("kard_anf"), kard_anf, [](Tkard_anf &card, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("idkala")))
                card.idkala = s.value(QStringLiteral("idkala")).toInt();
        });
    Tkard_anf::registerDesigns();
    // The receipt editor, opened by its callers over a controller they fill.
    FormRegistry::registerView<TAnbarReceiptGet_FRM, TAnbarReceiptGet_FRMForm>(QStringLiteral("TAnbarReceiptGet_FRM"));
    // The dispatch note editor, likewise.
    FormRegistry::registerView<TAnbarReceiptForushGet_FRM, TAnbarReceiptForushGet_FRMForm>(QStringLiteral("TAnbarReceiptForushGet_FRM"));
    // A pro-forma's remaining goods into a new dispatch note (sale) or receipt note (purchase),
    // shown modally over the pro-forma; true when the note was saved.
    Tpishfa::dispatchNote = [](Tpishfa &asker, int proforma) {
        TAnbarReceiptForushGet_FRM note;
        note.Open_pishfactor(proforma);
        asker.openSub(QStringLiteral("TAnbarReceiptForushGet_FRM"), note);
        return note.accepted;
    };
    Tpishfa::receiptNote = [](Tpishfa &asker, int proforma) {
        TAnbarReceiptGet_FRM note;
        note.Open_pishfactor(proforma);
        asker.openSub(QStringLiteral("TAnbarReceiptGet_FRM"), note);
        return note.accepted;
    };
    // Transfer notes, and the goods-identifier dialog of every warehouse document.
    registerTransferNotes();
}
