#include "sales/fast/Registration.h"
#include "core/ui/FormRegistry.h"
#include "sales/fast/Tfactor_fastForm.h"
#include "sales/fast/Tser_facfastForm.h"
#include "sales/fast/factor_fast.h"

void registerFastInvoice()
{
    // The ribbon's sales action opens it under setting 484; the "Fact" and "show_Fact" commands set
    // the caller code, the buyer or the invoice to open.
    FormRegistry::registerDocument<Tfactor_fast, Tfactor_fastForm>(
        QStringLiteral("Tfactor_fast"), QStringLiteral("factor_fast"), factor_fast, [](Tfactor_fast &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("show_test")))
                f.show_test = s.value(QStringLiteral("show_test")).toInt();
            if (s.contains(QStringLiteral("cod_n")))
                f.cod_n = s.value(QStringLiteral("cod_n"));
            if (s.contains(QStringLiteral("Open")))
                f.openFactNo = s.value(QStringLiteral("Open"));
        });
    // Its browser, shown over it by the browse command.
    FormRegistry::registerView<Tser_facfast, Tser_facfastForm>(QStringLiteral("Tser_facfast"));
}
