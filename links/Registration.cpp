/*
 * Ties each window's controller class to its form class under a string key, so that FormRegistry
 * can find them by name.
 */
#include "links/Registration.h"

#include "core/ui/FormRegistry.h"
#include "links/moadian/TaxForms.h"

#include <QPointer>

// As a QPointer it turns null by itself once the list object is destroyed, so later code can test
// it instead of following a dangling pointer.
QPointer<Tfrm_samane_moadian_list> frm_samane_moadian_list;

void registerLinks()
{
    // The ribbon's "سامانه مودیان" opens the queue; the windows it opens are its sub-documents.
    FormRegistry::registerDocument<Tfrm_samane_moadian_list, Tfrm_samane_moadian_listForm>(
        QStringLiteral("Tfrm_samane_moadian_list"), QStringLiteral("frm_samane_moadian_list"), frm_samane_moadian_list,
        [](Tfrm_samane_moadian_list &list, const FormRegistry::Setup &) { list.FormShow(); });
    FormRegistry::registerView<Tfrm_moadianAddAllFactors, Tfrm_moadianAddAllFactorsForm>(QStringLiteral("Tfrm_moadianAddAllFactors"));
    FormRegistry::registerView<Tfrm_showErrorsMoadian, Tfrm_showErrorsMoadianForm>(QStringLiteral("Tfrm_showErrorsMoadian"));
    FormRegistry::registerView<Tfrm_moadian_settings, Tfrm_moadian_settingsForm>(QStringLiteral("Tfrm_moadian_settings"));
}
