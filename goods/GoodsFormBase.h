// The base class of the goods views: a dialog window (modal callers run it), until the shared
// base form takes the keys.
#pragma once

#include <QDialog>

using GoodsFormBase = QDialog;
