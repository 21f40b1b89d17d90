// The cheque-book list's view over TCheckque_Pardakhti_Checkbook_list_Frm.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QLineEdit;
class QTabBar;
class QTableView;
class TCheckque_Pardakhti_Checkbook_list_Frm;

class TCheckque_Pardakhti_Checkbook_list_FrmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_Checkbook_list_FrmForm(TCheckque_Pardakhti_Checkbook_list_Frm &controller, QWidget *parent = nullptr);
    ~TCheckque_Pardakhti_Checkbook_list_FrmForm() override;
    // Held by reference and used in the destructor, so the controller must outlive the form; the
    // grids also read their models from it.
    TCheckque_Pardakhti_Checkbook_list_Frm &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

    // These four widgets are created in the constructor with the form as parent, so Qt deletes
    // them; the pointers own nothing.
    QTableView *DBGrid_CheckBook = nullptr;
    QTableView *DBGrid_Checks = nullptr;
    QLineEdit *edt_search = nullptr;
    QTabBar *tabs = nullptr;

private:
    template <class F>
    void act(F &&handler);
    // Holds the widgets that can be looked up by name; the two grids are reached through their own
    // pointers.
    QHash<QString, QWidget *> named_;
    bool filling_ = false;
};
