// Showing a form modally. Tests replace the showing with a hook that drives the form and
// returns its result, so no test waits on a nested event loop.
#pragma once

#include <functional>

class QDialog;

using ModalHook = std::function<int(QDialog &)>;

int runModal(QDialog &dialog);
void setModalHook(ModalHook hook);
void clearModalHook();
