/*
 * Runs a dialog and returns its result, through one process-wide hook when set, else by exec().
 */
#include "core/ui/ModalHook.h"

#include <QDialog>

namespace {
ModalHook g_modalHook;
}

int runModal(QDialog &dialog)
{
    if (g_modalHook)
        return g_modalHook(dialog);
    return dialog.exec();
}

void setModalHook(ModalHook hook) { g_modalHook = std::move(hook); }
void clearModalHook() { g_modalHook = nullptr; }
