/*
 * Runs dialogs modally through one replaceable hook, or with QDialog::exec when none is set.
 */
#include "core/ModalHook.h"

#include <QDialog>

namespace {
ModalHook g_hook;
}

int runModal(QDialog &dialog)
{
    if (g_hook)
        return g_hook(dialog);
    return dialog.exec();
}

void setModalHook(ModalHook hook) { g_hook = std::move(hook); }
void clearModalHook() { g_hook = nullptr; }
