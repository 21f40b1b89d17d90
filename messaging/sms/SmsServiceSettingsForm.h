// The view of the text-message service settings: the channel options, the web panel's boxes and
// list, the modem's port and speed; the password box shows its text masked.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/sms/SmsServiceSettings.h"

class TSmsServiceSettingsForm : public TBoundForm<TSmsServiceSettings> {
    Q_OBJECT
public:
    explicit TSmsServiceSettingsForm(TSmsServiceSettings &c, QWidget *parent = nullptr);
};
