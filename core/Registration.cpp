#include "core/Registration.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/name_fosh.h"

void registerCore()
{
    FormRegistry::registerForm<Tname_fosh>(QStringLiteral("Tname_fosh"), QStringLiteral("name_fosh"), name_fosh);
}
