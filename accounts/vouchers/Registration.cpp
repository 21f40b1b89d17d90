#include "accounts/vouchers/Registration.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "core/ui/FormRegistry.h"

void registerVouchers()
{
    FormRegistry::registerDocument<vouchers::Tsan, TsanForm>(QStringLiteral("Tsan"), QStringLiteral("san"), san);
}
