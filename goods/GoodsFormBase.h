// The base class of the goods views: the program's base form (keys handled once, modal callers
// run it as a dialog).
#pragma once

#include "core/ui/FirstForm.h"

using GoodsFormBase = TFirstForm;
