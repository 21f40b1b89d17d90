/*
 * Ties three controllers to their views in the form registry and gives the averaging its print
 * design in the report catalogue. The cheque receipt form also gets a setup function, which copies
 * named text values into the controller's fields.
 */
#include "treasury/received/lists/ReceivedListsRegistration.h"

#include "core/ui/FormRegistry.h"
#include "reports/DefaultCatalogue.h"
#include "reports/ReportTemplate.h"
#include "treasury/received/averaging/TfrmrasForm.h"
#include "treasury/received/averaging/frmras.h"
#include "treasury/received/lists/Tcheckque_daryafti_TeyDoreh_frmForm.h"
#include "treasury/received/lists/Tfrm_sabt_resid_check_daryaftiForm.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"

void registerReceivedChequeLists()
{
    FormRegistry::registerDocument<Tcheckque_daryafti_TeyDoreh_frm, Tcheckque_daryafti_TeyDoreh_frmForm>(
        QStringLiteral("Tcheckque_daryafti_TeyDoreh_frm"), QStringLiteral("checkque_daryafti_TeyDoreh_frm"),
        checkque_daryafti_TeyDoreh_frm);
    FormRegistry::registerDocument<Tfrm_sabt_resid_check_daryafti, Tfrm_sabt_resid_check_daryaftiForm>(
        QStringLiteral("Tfrm_sabt_resid_check_daryafti"), QStringLiteral("frm_sabt_resid_check_daryafti"), frm_sabt_resid_check_daryafti,
        [](Tfrm_sabt_resid_check_daryafti &f, const FormRegistry::Setup &s) {
            // A key that is absent leaves the field as the controller set it, so a caller passes
            // just the values it wants to change.
            if (s.contains(QStringLiteral("ResidcheckquStatus")))
                f.ResidcheckquStatus = TResidCeckque_daryafti(s.value(QStringLiteral("ResidcheckquStatus")).toInt());
            if (s.contains(QStringLiteral("Id_Resid")))
                f.Id_Resid = s.value(QStringLiteral("Id_Resid")).toLongLong();
            // Only the text "1" turns viewing on; "true" would turn it off.
            if (s.contains(QStringLiteral("IsForView")))
                f.IsForView = s.value(QStringLiteral("IsForView")) == QLatin1String("1");
        });
    FormRegistry::registerDocument<Tfrmras, TfrmrasForm>(QStringLiteral("Tfrmras"), QStringLiteral("frmras"), frmras);
    // The design name Tfrmras.raesgiri_frx appears here and in the next call, which supplies the
    // template under it; change both together.
    report::catalogue::addDesign(137, {QStringLiteral("ras giri"), QStringLiteral("راس گيري"), QStringLiteral("Tfrmras.raesgiri_frx")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tfrmras.raesgiri_frx"), [] { return Tfrmras::reportTemplate(); });
}
