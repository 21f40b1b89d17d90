#include "accounts/financial/Registration.h"

#include "accounts/financial/TsoodForm.h"
#include "core/ui/FormRegistry.h"

void registerFinancial()
{
    // The ribbon's "حساب عملکرد سود و زيان": the prompt, which opens the statement over itself.
    FormRegistry::registerDocument<Tsoood, TsooodForm>(
        QStringLiteral("Tsoood"), QStringLiteral("soood"), soood, [](Tsoood &prompt, const FormRegistry::Setup &s) {
            prompt.iskhodro = s.value(QStringLiteral("iskhodro")).toInt() == 1;
        });
    FormRegistry::registerView<Tsood, TsoodForm>(QStringLiteral("Tsood"));
    Tsood::registerDesigns();
}
