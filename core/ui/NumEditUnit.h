// TNumEdit: a small digit-only edit.
#pragma once

#include "core/values/Money.h"

#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // The value of the text; 0 when it is not a number.
    Money GetValueCurr() const;
    int GetValueInt() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
