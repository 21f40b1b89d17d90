// The treasury subsystem's forms: the bank list and editor, the cash box list and editor, and
// the bank and cash box pickers.
#pragma once

void registerTreasury();
