/*
 * Makes the transfer note forms known to FormRegistry under the names they are opened by. The list
 * is registered as a document, with a callback that sets its mode before use; the other three are
 * plain views.
 */
#include "stock/documents/TransferRegistration.h"

#include "core/ui/FormRegistry.h"
#include "stock/documents/TFrm_EnteghaleBeeinAnbar_shenaseKalaForm.h"
#include "stock/documents/TentegalanForm.h"
#include "stock/documents/ThaventegalForm.h"

void registerTransferNotes()
{
    // "حواله انتقالی انبارها" and "حواله انتقالی موتور": one list, is_motor telling them apart.
    FormRegistry::registerDocument<Thaventegal, ThaventegalForm>(
        QStringLiteral("Thaventegal"), QStringLiteral("haventegal"), haventegal, [](Thaventegal &list, const FormRegistry::Setup &s) {
            // Case does not matter, so "true" also gives the motorcycle list; other text gives the
            // plain one.
            list.is_motor = s.value(QStringLiteral("is_motor")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        });
    FormRegistry::registerView<Tentegalan, TentegalanForm>(QStringLiteral("Tentegalan"));
    FormRegistry::registerView<TFrm_EnteghaleBeeinAnbar_shenaseKala, TFrm_EnteghaleBeeinAnbar_shenaseKalaForm>(
        QStringLiteral("TFrm_EnteghaleBeeinAnbar_shenaseKala"));
    FormRegistry::registerView<IdentifierStockPick, IdentifierStockPickForm>(QStringLiteral("TFrm_mojodi_shenaseKala"));
}
