// The statement of an expense ("h") or income ("e") code, or of every code of the kind (-1111),
// handed to the statement window: the summary over the movement function, the rows of a date
// range kept, the title, and the closing balance with its nature from the last row. The expense
// and income windows open it through the form registry with these options as the set-up.
#pragma once

#include <QString>

class Tkol;

namespace codestatement {

struct Options {
    QString kind{};              // "h" or "e"
    int code = -1111;
    QString from{}, to{};        // both empty: the whole history
    QString title{};             // NAME1
    QString nature{};            // mah_f before the last row gives it
    QString emptyText{};         // told when there are no rows (the window then does not open); empty: opens empty
};

// Fills and loads the window; false when there are no rows and emptyText was told, or the
// statement cannot be read (told by the window).
bool open(Tkol &window, const Options &options);

}
