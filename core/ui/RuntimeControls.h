// Controls that forms make while they run (one edit per chosen field, a tick per option), named
// by prefix and field, and the reset of a form's inputs.
#pragma once

#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QWidget;
class TExEdit;
class TExMaskEdit;

using RuntimeHandler = std::function<void()>;

// "edt_" + name at left x - 150, width 200; digits only when asked.
TExEdit *CreateRuntimeEdit(QWidget *parent, const QString &name, int x, int y, bool numbersOnly,
                           RuntimeHandler onChange, RuntimeHandler onExit, bool visible = true);
// A red label "lbl_" + name at x (when a caption is given) and "edt_" + name at x - 95, width 82.
TExEdit *CreateRuntimeLabeledEdit(QWidget *parent, const QString &name, const QString &caption, int x, int y,
                                  RuntimeHandler onExit, bool visible = true);
// The same with a date edit at x - 90.
TExMaskEdit *CreateRuntimeLabeledDateEdit(QWidget *parent, const QString &name, const QString &caption, int x,
                                          int y, RuntimeHandler onExit, bool visible = true);
// "ch_" + name at x, width 120.
QCheckBox *CreateRuntimeCheckBox(QWidget *parent, const QString &name, const QString &caption, int x, int y,
                                 RuntimeHandler onClick);
// Every tick cleared, every TExEdit emptied, every combo box on its first item.
void ClearFormInputs(QWidget *form);
