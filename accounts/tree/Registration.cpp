#include "accounts/tree/Registration.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/Frm_Rtion_Gtaf_Moe.h"
#include "accounts/tree/Taf.h"
#include "core/ui/FormRegistry.h"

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
    registerSecondLevelPickers();
}
