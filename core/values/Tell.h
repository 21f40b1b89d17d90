// How the services below the windows (core/values, core/db) show a message or ask a question
// without a widget: the message box (core/ui/FarsiMessageDialog.cpp) installs itself here when
// the program loads, so a service's message goes through the same box and the same test hook
// as a form's. With nothing installed a message is not shown and a question gets 0.
#pragma once

#include <QString>
#include <functional>

// Kinds, in the order of the platform's dialog types (the message box's own).
enum FarsiKind : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

struct Tell {
    // FarsiShowMessage: the text with the kind's icon and one button.
    using Show = std::function<quint8(const QString &text, int kind)>;
    // FarsiMessageDlg: the text with a button set and a default button; the answer's number.
    using Ask = std::function<quint8(const QString &text, int kind, int buttonSet, int defButton)>;
    // PersianMessageDlg as a warning with one OK button and a title.
    using Warn = std::function<void(const QString &text, const QString &title)>;

    static Show &showSlot() { static Show s; return s; }
    static Ask &askSlot() { static Ask s; return s; }
    static Warn &warnSlot() { static Warn s; return s; }

    static quint8 show(const QString &text, int kind) { return showSlot() ? showSlot()(text, kind) : 0; }
    static quint8 ask(const QString &text, int kind, int buttonSet, int defButton)
    {
        return askSlot() ? askSlot()(text, kind, buttonSet, defButton) : 0;
    }
    static void warn(const QString &text, const QString &title)
    {
        if (warnSlot())
            warnSlot()(text, title);
    }
};
