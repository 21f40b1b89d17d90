#include "messaging/Registration.h"
#include "core/FormHooks.h"
#include "messaging/sms/PanelCatalogue.h"
#include "messaging/yad.h"

#include <QLineEdit>

void registerMessaging()
{
    PanelCatalogue::registerPanels();
    formHooks.remindersAt = [](const QString &solarDate) -> QWidget * {
        if (!yad)
            new Tyad;
        yad->edit_date3->setText(solarDate);
        return yad;
    };
}
