// Amount-text services of the main window, callable as TFmain::name without a window.
#pragma once

class TFmainAmounts {
public:
};
