// The messaging subsystem's forms: the reminders form that the desktop calendar opens.
#pragma once

void registerMessaging();
