/*
 * Makes the turnover window and its account code filter known to the form registry, with the
 * window's print designs, for pages and tree, registered first.
 */
#include "accounts/turnover/Registration.h"
#include "accounts/turnover/GOZHESAB.h"
#include "accounts/turnover/TFrmCodeHesabdariFilterForm.h"
#include "accounts/turnover/TGOZHESABForm.h"
#include "core/ui/FormRegistry.h"

void registerTurnover()
{
    TGOZHESAB::registerDesigns();
    TGOZHESAB::registerTreeDesigns();
    FormRegistry::registerDocument<TGOZHESAB, TGOZHESABForm>(
        QStringLiteral("TGOZHESAB"), QStringLiteral("GOZHESAB"), GOZHESAB, [](TGOZHESAB &w, const FormRegistry::Setup &s) {
            // Upper or lower case "true" opens the trial balance; other text opens the plain
            // turnover.
            w.isTarazAmayeshi = s.value(QStringLiteral("isTarazAmayeshi")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        });
    FormRegistry::registerView<TFrmCodeHesabdariFilter, TFrmCodeHesabdariFilterForm>(QStringLiteral("TFrmCodeHesabdariFilter"));
}
