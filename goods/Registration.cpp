#include "goods/Registration.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "goods/TForm3Form.h"
#include "goods/TnkalaForm.h"
#include "goods/TvahedForm.h"

void registerGoods()
{
    // The ribbon's goods action: the register (caller 1), moving to no remembered item.
    FormRegistry::registerDocument<TForm3, TForm3Form>(
        QStringLiteral("TForm3"), QStringLiteral("Form3"), Form3, [](TForm3 &, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                GoodsPickMode = s.value(QStringLiteral("caller")).toInt();
            if (s.contains(QStringLiteral("caller2")))
                LastPickedGoodsCode = s.value(QStringLiteral("caller2")).toInt();
        });
    FormRegistry::registerDocument<Tnkala, TnkalaForm>(QStringLiteral("Tnkala"), QStringLiteral("nkala"), nkala);
    FormRegistry::registerDocument<Tvahed, TvahedForm>(
        QStringLiteral("Tvahed"), QStringLiteral("vahed"), vahed, [](Tvahed &, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                vahed_show_test = s.value(QStringLiteral("caller")).toInt();
        });
    TFmain::registerStaticForm(QStringLiteral("Form3"), [] { FormRegistry::freeInstance(QStringLiteral("Form3")); });
}
