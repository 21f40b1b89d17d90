/*
 * Registers the automatic voucher and the two coding documents with FormRegistry, each as a
 * document class paired with its form class and global variable, then registers the commercial
 * coding upgrade step.
 */
#include "accounts/auto/Registration.h"
#include "accounts/auto/Tsanadauto.h"
#include "accounts/auto/TsanadautoForm.h"
#include "accounts/coding/CommercialCoding.h"
#include "accounts/coding/Frm_koding.h"
#include "core/ui/FormRegistry.h"

void registerAutoVouchers()
{
    // The two strings spell the document class and its global variable, so renaming either means
    // changing the text too.
    FormRegistry::registerDocument<Tsanadauto, TsanadautoForm>(QStringLiteral("Tsanadauto"), QStringLiteral("sanadauto"),
                                                               sanadauto);
    FormRegistry::registerDocument<TFrm_koding, TFrm_kodingForm>(QStringLiteral("TFrm_koding"), QStringLiteral("Frm_koding"),
                                                                 Frm_koding);
    FormRegistry::registerDocument<TCoding_bazargani_list_frm, TCoding_bazargani_list_frmForm>(
        QStringLiteral("TCoding_bazargani_list_frm"), QStringLiteral("Coding_bazargani_list_frm"), Coding_bazargani_list_frm);
    commercialcoding::registerUpgradeStep();
}
