// The issued-cheque editor's view: a thin modal window over TCheckque_Pardakhti_SetUpdate_frm,
// and the entry through which a document edits one of its cheques.
#pragma once

#include "core/ui/FirstForm.h"
#include "treasury/paid/IssuedCheque.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TCheckque_Pardakhti_SetUpdate_frm;

class TCheckque_Pardakhti_SetUpdate_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_SetUpdate_frmForm(TCheckque_Pardakhti_SetUpdate_frm &controller, QWidget *parent = nullptr);
    ~TCheckque_Pardakhti_SetUpdate_frmForm() override;
    TCheckque_Pardakhti_SetUpdate_frm &controller;

    // Opens the controller once (the base form calls it again when the window is shown).
    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    // Writes the boxes into the controller's fields.
    void takeInput();
    void save();
    QHash<QString, QWidget *> named_;
    QComboBox *cmb_status_check = nullptr;
    QCheckBox *Ch_isInformal = nullptr, *IsFromCheckBook = nullptr;
    bool prepared_ = false;
};
