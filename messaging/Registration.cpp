#include "messaging/Registration.h"
#include "core/FormHooks.h"
#include "core/ActionHandlers.h"
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/values/Tell.h"
#include "messaging/sms/MessengerBot.h"
#include "messaging/sms/PanelCatalogue.h"
#include "messaging/sms/SmsServiceSettingsForm.h"
#include "messaging/yad.h"

#include <QLineEdit>

void registerMessaging()
{
    PanelCatalogue::registerPanels();
    registerActionHandler(QStringLiteral("run_robot_telegramBale"), [](TFmainActions &, const ActionRow &) {
        const QString notice = MessengerBot::run_robot_telegramBaleExecute(mainConnection());
        if (!notice.isEmpty())
            Tell::show(notice, mtInformation);
        return true;
    });
    // The settings panel the templates form opens with F8.
    FormRegistry::registerView<TSmsServiceSettings, TSmsServiceSettingsForm>(QStringLiteral("TSmsServiceSettings"));
    formHooks.remindersAt = [](const QString &solarDate) -> QWidget * {
        if (!yad)
            new Tyad;
        yad->edit_date3->setText(solarDate);
        return yad;
    };
}
