// The persons subsystem's forms and the main window's hooks into the persons list.
#pragma once

void registerParties();
