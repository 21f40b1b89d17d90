// The e-invoice sender as a service of the computer that holds the database: its unit (the
// program in the folder Moadian, its PID file beside it) and its start with the program.
#pragma once

#include "platform/Services.h"

#include <QString>

namespace SenderAutostart {

// The sender's unit for the installation folder `base` (ending with "/").
Services::Unit unit(const QString &base);

// At the program's start: on the computer that holds the database, a sender whose settings file
// the settings window wrote is brought up when it is not running. Nothing is asked or told; false
// when it was not started (not this computer, never set up, or the start failed).
bool atProgramStart(const QString &base);

}
