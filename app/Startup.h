// The program's entry sequence (splash, main window, long-lived forms, message loop).
#pragma once

#include <QString>

int runKavorDusem(int argc, char **argv);

// Steps before the message loop; false when the program is ending. Needs a QApplication.
bool startKavorDusem();

// baseDirectory() and setBaseDirectoryForTests() stand in core/db/Globals.h.
#include "core/db/Globals.h"
