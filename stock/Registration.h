// The stock subsystem's forms and its warehouse picker.
#pragma once

void registerStock();
