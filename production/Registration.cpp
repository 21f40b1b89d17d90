/*
 * Makes the production windows known to the program: formulas, runs and conversions as documents,
 * plus a picker that opens the formula window modally and hands back the chosen row. Print designs
 * are registered first. The lambdas only describe what to do when a window or a pick is asked for.
 */
#include "production/Registration.h"

#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/ui/ModalHook.h"
#include "production/RunPrints.h"
#include "production/TtabdelkalaForm.h"
#include "production/TtoliForm.h"
#include "production/TtolidForm.h"

void registerProduction()
{
    runprints::registerDesigns();
    // The formulas: the ribbon's "فرمول توليد" opens them with caller 1; a picker sets 12.
    FormRegistry::registerDocument<Ttolid, TtolidForm>(QStringLiteral("Ttolid"), QStringLiteral("tolid"), tolid,
                                                       [](Ttolid &formulas, const FormRegistry::Setup &s) {
                                                           // Any caller but 12, a missing one included, falls
                                                           // back to 1.
                                                           formulas.tolid_show = s.value(QStringLiteral("caller")).toInt() == 12 ? 12 : 1;
                                                       });
    // The formula picker: a window of its own with caller 12; the choice is its code.
    Pickers::registerPicker(PickKind::ProductionFormula, [](const PickRequest &r) {
        PickedRow picked;
        // Declared before the view that refers to it, so it is destroyed after the view.
        Ttolid formulas;
        formulas.tolid_show = 12;
        if (!r.search.isEmpty())
            formulas.SearchText = r.search;
        TtolidForm view(formulas, r.parent);
        runModal(view);
        if (formulas.accepted && formulas.code > 0) {
            picked.chosen = true;
            picked.code = QString::number(formulas.code);
            // Looks the code up in the loaded rows, reading column 0 as code, 1 as product and 2
            // as name. If no row matches, the pick still counts, with its code but no name.
            for (int row = 0; row < formulas.rowCount(); ++row)
                if (formulas.rows.data(formulas.rows.index(row, 0)).toInt() == formulas.code) {
                    picked.name = formulas.rows.data(formulas.rows.index(row, 2)).toString();
                    picked.row = {{QStringLiteral("code"), formulas.code},
                                  {QStringLiteral("product"), formulas.rows.data(formulas.rows.index(row, 1))}};
                }
        }
        return picked;
    });
    // "توليد کالا": the runs.
    FormRegistry::registerDocument<Ttoli, TtoliForm>(QStringLiteral("Ttoli"), QStringLiteral("toli"), toli);
    // "تبديل کالا به کالا": the conversions.
    FormRegistry::registerDocument<Ttabdelkala, TtabdelkalaForm>(QStringLiteral("Ttabdelkala"), QStringLiteral("tabdelkala"), tabdelkala);
}
