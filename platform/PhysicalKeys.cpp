/*
 * Translates a key event to a Latin key by searching a fixed table that pairs native scan codes
 * with Qt keys. The active layout has no part in a match; it matters only when the search finds
 * nothing.
 */
#include "platform/PhysicalKeys.h"

#include <QKeyEvent>

namespace {

struct KeyPlace {
    quint32 scanCode;
    int key;
};

// Key codes of X11 and Wayland (the kernel's key numbers plus 8).
constexpr KeyPlace kKeyPlaces[] = {
    {10, Qt::Key_1}, {11, Qt::Key_2}, {12, Qt::Key_3}, {13, Qt::Key_4}, {14, Qt::Key_5},
    {15, Qt::Key_6}, {16, Qt::Key_7}, {17, Qt::Key_8}, {18, Qt::Key_9}, {19, Qt::Key_0},
    {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {27, Qt::Key_R}, {28, Qt::Key_T},
    {29, Qt::Key_Y}, {30, Qt::Key_U}, {31, Qt::Key_I}, {32, Qt::Key_O}, {33, Qt::Key_P},
    {34, Qt::Key_BracketLeft}, {35, Qt::Key_BracketRight}, {38, Qt::Key_A}, {39, Qt::Key_S},
    {40, Qt::Key_D}, {41, Qt::Key_F}, {42, Qt::Key_G}, {43, Qt::Key_H}, {44, Qt::Key_J},
    {45, Qt::Key_K}, {46, Qt::Key_L}, {47, Qt::Key_Semicolon}, {48, Qt::Key_Apostrophe},
    {49, Qt::Key_QuoteLeft}, {51, Qt::Key_Backslash}, {52, Qt::Key_Z}, {53, Qt::Key_X},
    {54, Qt::Key_C}, {55, Qt::Key_V}, {56, Qt::Key_B}, {57, Qt::Key_N}, {58, Qt::Key_M},
    {59, Qt::Key_Comma}, {60, Qt::Key_Period}, {61, Qt::Key_Slash},
};

}

namespace PhysicalKeys {

int latinKey(const QKeyEvent *event)
{
    // Code 38 gives Qt::Key_A even when the layout puts a Persian letter on that key. A code of 0
    // means the event carries none, as with events made by a program, so the search is skipped.
    const quint32 code = event->nativeScanCode();
    if (code != 0)
        for (const KeyPlace &p : kKeyPlaces)
            if (p.scanCode == code)
                return p.key;
    return event->key();
}

}
