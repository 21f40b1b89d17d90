// The program's entry sequence (splash, main window, long-lived forms, message loop).
#pragma once

int runKavorDusem(int argc, char **argv);
