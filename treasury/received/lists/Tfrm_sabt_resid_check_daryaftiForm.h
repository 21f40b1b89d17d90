// The received-cheque receipt form's view over Tfrm_sabt_resid_check_daryafti.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QComboBox;
class QTableView;
class QTableWidget;
class Tfrm_sabt_resid_check_daryafti;

class Tfrm_sabt_resid_check_daryaftiForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tfrm_sabt_resid_check_daryaftiForm(Tfrm_sabt_resid_check_daryafti &controller, QWidget *parent = nullptr);
    ~Tfrm_sabt_resid_check_daryaftiForm() override;
    // Not owned. It must outlive the form, whose destructor still disconnects from it.
    Tfrm_sabt_resid_check_daryafti &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

    QTableView *DBGrid_ListCheck_TeyDoreh = nullptr;
    QTableWidget *DBGridkarmozd = nullptr;

private:
    void takeInput();
    // Defined in the .cpp, so only code there can instantiate it.
    template <class F>
    void act(F &&handler);
    QHash<QString, QWidget *> named_;
    QComboBox *cbdaryaft = nullptr;
    // True while refresh() writes to the widgets; handlers and takeInput() then do nothing.
    bool filling_ = false;
};
