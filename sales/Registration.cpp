#include "sales/Registration.h"
#include "core/ui/FormRegistry.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/Registration.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

void registerSales()
{
    registerAdditions();
    // The goods line editor's additions button opens the sales editor over the line's rows.
    Tlist_kala::additionsEditor = [](Tlist_kala &editor, int line, Money net) {
        LineAdditions::editSalesLine(&editor, line, net);
    };
    // The ribbon's sales action sets the caller code before the invoice's first call.
    FormRegistry::registerDocument<Tfactor, TfactorForm>(
        QStringLiteral("Tfactor"), QStringLiteral("factor"), factor, [](Tfactor &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                f.FactorCallerCode = quint8(s.value(QStringLiteral("caller")).toInt());
            if (s.value(QStringLiteral("showproc")) == QLatin1String("1"))
                f.showproc();
            if (s.contains(QStringLiteral("Open")))
                f.OpenFactNo = s.value(QStringLiteral("Open"));
        });
}
