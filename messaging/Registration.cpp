#include "messaging/Registration.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "messaging/sms/PanelCatalogue.h"
#include "messaging/sms/SmsServiceSettingsForm.h"
#include "messaging/yad.h"

#include <QLineEdit>

void registerMessaging()
{
    PanelCatalogue::registerPanels();
    // The settings panel the templates form opens with F8.
    FormRegistry::registerView<TSmsServiceSettings, TSmsServiceSettingsForm>(QStringLiteral("TSmsServiceSettings"));
    formHooks.remindersAt = [](const QString &solarDate) -> QWidget * {
        if (!yad)
            new Tyad;
        yad->edit_date3->setText(solarDate);
        return yad;
    };
}
