// TNumEdit01: the second digit-only edit of the forms; it behaves as TNumEdit.
#pragma once

#include "core/ui/NumEditUnit.h"

class TNumEdit01 : public TNumEdit {
    Q_OBJECT
public:
    using TNumEdit::TNumEdit;
};
