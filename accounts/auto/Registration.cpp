#include "accounts/auto/Registration.h"
#include "accounts/auto/Tsanadauto.h"
#include "accounts/auto/TsanadautoForm.h"
#include "core/ui/FormRegistry.h"

void registerAutoVouchers()
{
    FormRegistry::registerDocument<Tsanadauto, TsanadautoForm>(QStringLiteral("Tsanadauto"), QStringLiteral("sanadauto"),
                                                               sanadauto);
}
