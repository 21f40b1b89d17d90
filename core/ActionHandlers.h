// Actions whose run departs from the common opening of their form (a form chosen by a setting, a
// refusal first, a companion program). Each subsystem registers its handlers by action name from
// its Registration.cpp; the main window runs an action's handler before the common opening.
#pragma once

#include "core/ActionTable.h"

#include <QString>
#include <functional>

class TFmainActions;

// True when the handler did the action's work; false lets the form open the common way.
using ActionHandler = std::function<bool(TFmainActions &actions, const ActionRow &row)>;

void registerActionHandler(const QString &name, ActionHandler handler);
// The handler registered under the action's name; null when there is none.
const ActionHandler *actionHandler(const QString &name);
