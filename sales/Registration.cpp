#include "sales/Registration.h"
#include "core/ui/FormRegistry.h"
#include "sales/additions/Registration.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/factor.h"

void registerSales()
{
    registerAdditions();
    // The ribbon's sales action sets the caller code before the invoice's first call.
    FormRegistry::registerDocument<Tfactor, TfactorForm>(
        QStringLiteral("Tfactor"), QStringLiteral("factor"), factor, [](Tfactor &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                FactorCallerCode = quint8(s.value(QStringLiteral("caller")).toInt());
            if (s.value(QStringLiteral("showproc")) == QLatin1String("1"))
                f.showproc();
            if (s.contains(QStringLiteral("Open")))
                f.OpenFactNo = s.value(QStringLiteral("Open"));
        });
}
