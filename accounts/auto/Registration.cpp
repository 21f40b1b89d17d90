#include "accounts/auto/Registration.h"
#include "accounts/auto/Tsanadauto.h"
#include "accounts/auto/TsanadautoForm.h"
#include "accounts/coding/Frm_koding.h"
#include "core/ui/FormRegistry.h"

void registerAutoVouchers()
{
    FormRegistry::registerDocument<Tsanadauto, TsanadautoForm>(QStringLiteral("Tsanadauto"), QStringLiteral("sanadauto"),
                                                               sanadauto);
    FormRegistry::registerDocument<TFrm_koding, TFrm_kodingForm>(QStringLiteral("TFrm_koding"), QStringLiteral("Frm_koding"),
                                                                 Frm_koding);
}
