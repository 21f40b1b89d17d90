#include "production/Registration.h"

#include "core/ui/FormRegistry.h"
#include "production/TtolidForm.h"

void registerProduction()
{
    // The formulas: the ribbon's "فرمول توليد" opens them with caller 1; a picker sets 12.
    FormRegistry::registerDocument<Ttolid, TtolidForm>(QStringLiteral("Ttolid"), QStringLiteral("tolid"), tolid,
                                                       [](Ttolid &formulas, const FormRegistry::Setup &s) {
                                                           formulas.tolid_show = s.value(QStringLiteral("caller")).toInt() == 12 ? 12 : 1;
                                                       });
}
