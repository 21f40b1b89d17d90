// The cheque-book editor's view over TCheckque_Pardakhti_Checkbook_Get_frm.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class TCheckque_Pardakhti_Checkbook_Get_frm;

class TCheckque_Pardakhti_Checkbook_Get_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_Checkbook_Get_frmForm(TCheckque_Pardakhti_Checkbook_Get_frm &controller, QWidget *parent = nullptr);
    ~TCheckque_Pardakhti_Checkbook_Get_frmForm() override;
    // Held by reference: the controller must outlive the form, whose destructor still disconnects
    // from it.
    TCheckque_Pardakhti_Checkbook_Get_frm &controller;

    void FormShow() override;
    void refresh();
    // Gives nullptr for a name that was not registered, so a caller that dereferences the result
    // at once relies on the constructor having inserted it.
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    void takeInput();
    template <class F>
    void act(F &&handler);
    QHash<QString, QWidget *> named_;
    bool filling_ = false;
};
