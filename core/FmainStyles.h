// The program-wide style of setting 609 (Qt style sheets of the program's own), the focus
// colours of the travel-agency forms and the key-stroke sender.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

class TFmainStyles {
public:
    // Applies setting 609: a style the program carries, else the plain look "Windows".
    static void set_skin();
    // The names of the styles, each followed by "@" ("Windows" first).
    static void getstyle(QString &names);
    // True when setting 609 is empty or "Windows".
    static bool SkinSetting();
    // The style set last by set_skin.
    static QString currentStyle();
    static void enterColorMe(QWidget *control);
    static void ExitColorMe(QWidget *control);
    // The name of the installation's software type; `name` stays as it was for a type without one.
    static void get_str_softType(QString &name);
    // Presses and releases `key` with the modifiers on the focused widget; the extended-key
    // flag has no counterpart here.
    static void PostKeyEx(int key, Qt::KeyboardModifiers shift, bool extended);
};
