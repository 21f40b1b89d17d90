// Which pages and options of the settings form an installation shows: one table of control and
// condition over what the installation is (its trade line, menu kind, a few actions and pages of
// the main window), applied while the form is shown.
#pragma once

#include <functional>

class TSoftWareSetting_FRM;

namespace SettingPages {

struct Installation {
    int softwareType = 0;
    int menuKind = 1;              // 5 in a projects installation
    bool carDealerMerge = false;   // setting 615
    bool barcodeAction = false;    // the main window's tanzimat_barkod visible
    bool exchangeAction = false;   // tabadol_etelaat visible
    bool clubPage = false;         // the ribbon page of the customer club shown
};

// What the program runs with now; the main window may answer the parts only it knows.
Installation current();
extern std::function<void(Installation &)> fromMainWindow;

void apply(TSoftWareSetting_FRM &form, const Installation &installation);

}
