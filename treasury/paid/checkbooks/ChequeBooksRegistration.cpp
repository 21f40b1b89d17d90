/*
 * Puts the cheque-book list and the book editor in the form registry and adds the issued-cheque
 * data fixes as an upgrade step. The list also gets a set-up function that copies the opener's
 * text values into its fields; the editor is registered without one.
 */
#include "treasury/paid/checkbooks/ChequeBooksRegistration.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/ui/FormRegistry.h"
#include "treasury/paid/checkbooks/ChequeBook.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_Get_frm.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_list_Frm.h"
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_Get_frmForm.h"
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_list_FrmForm.h"

namespace paid_checkbook_registration_detail {

QPointer<TCheckque_Pardakhti_Checkbook_Get_frm> Checkque_Pardakhti_Checkbook_Get_frm;

// Just the exact text "1" switches a flag on; "true" or an empty value reads as off.
bool on(const FormRegistry::Setup &s, const char *key) { return s.value(QString::fromLatin1(key)) == QLatin1String("1"); }

}


void registerChequeBooks()
{
    // The list, opened by TFmain.ShowFormDateCheck, by the main window's cheque-book action and,
    // in pick mode, by the paid-cheque editor.
    FormRegistry::registerDocument<TCheckque_Pardakhti_Checkbook_list_Frm, TCheckque_Pardakhti_Checkbook_list_FrmForm>(
        QStringLiteral("TCheckque_Pardakhti_Checkbook_list_Frm"), QStringLiteral("Checkque_Pardakhti_Checkbook_list_Frm"),
        Checkque_Pardakhti_Checkbook_list_Frm, [](TCheckque_Pardakhti_Checkbook_list_Frm &f, const FormRegistry::Setup &s) {
            // Each key is copied only when the opener supplied it, so a field without a key is
            // left as it is instead of being reset to false, 0 or empty text.
            if (s.contains(QStringLiteral("ShowFromBank")))
                f.ShowFromBank = paid_checkbook_registration_detail::on(s, "ShowFromBank");
            if (s.contains(QStringLiteral("idBankForFilter")))
                f.idBankForFilter = s.value(QStringLiteral("idBankForFilter")).toInt();
            if (s.contains(QStringLiteral("isForSelect")))
                f.isForSelect = paid_checkbook_registration_detail::on(s, "isForSelect");
            if (s.contains(QStringLiteral("idBankForSelect")))
                f.idBankForSelect = s.value(QStringLiteral("idBankForSelect")).toInt();
            if (s.contains(QStringLiteral("CheckNumberForSelect")))
                f.CheckNumberForSelect = s.value(QStringLiteral("CheckNumberForSelect"));
        });
    FormRegistry::registerDocument<TCheckque_Pardakhti_Checkbook_Get_frm, TCheckque_Pardakhti_Checkbook_Get_frmForm>(
        QStringLiteral("TCheckque_Pardakhti_Checkbook_Get_frm"), QStringLiteral("Checkque_Pardakhti_Checkbook_Get_frm"),
        paid_checkbook_registration_detail::Checkque_Pardakhti_Checkbook_Get_frm);
    // The connection and the fiscal start date are read when the step runs, not at registration. A
    // failure is written to the upgrade log and goes no further, so the code that runs the step is
    // not told of it.
    Tdata::addUpgradeStep(QStringLiteral("TCheckque_Pardakhti.UpdateProccessInVersionOfsoftware"), [] {
        QString error;
        if (!IssuedChequeCarryOver::UpdateProccessInVersionOfsoftware(mainConnection(), session().FiscalStartDate, &error))
            writeTextLog(QStringLiteral("upgrade"), QStringLiteral("TCheckque_Pardakhti.UpdateProccessInVersionOfsoftware: ") + error);
    });
}
