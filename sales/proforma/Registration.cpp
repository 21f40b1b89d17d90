/*
 * Ties the pro-forma and its line editor to their windows in FormRegistry, one as a document, the
 * other as a view.
 */
#include "sales/proforma/Registration.h"
#include "core/ui/FormRegistry.h"
#include "sales/proforma/TpishfaForm.h"
#include "sales/proforma/Tlist_pishfForm.h"

void registerProformaSubViews()
{
    FormRegistry::registerView<Tlist_pishf, Tlist_pishfForm>(QStringLiteral("Tlist_pishf"));
}

void registerProforma()
{
    FormRegistry::registerDocument<Tpishfa, TpishfaForm>(QStringLiteral("Tpishfa"), QStringLiteral("pishfa"), pishfa);
}
