// The received cheques of the period's view over Tcheckque_daryafti_TeyDoreh_frm.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QTableView;
class Tcheckque_daryafti_TeyDoreh_frm;

class Tcheckque_daryafti_TeyDoreh_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tcheckque_daryafti_TeyDoreh_frmForm(Tcheckque_daryafti_TeyDoreh_frm &controller, QWidget *parent = nullptr);
    ~Tcheckque_daryafti_TeyDoreh_frmForm() override;
    Tcheckque_daryafti_TeyDoreh_frm &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

    QTabBar *tabs = nullptr;
    QTableView *DBGrid_ListCheck_TeyDoreh = nullptr, *DBGrid_ActListCheck = nullptr;
    QMenu *operations = nullptr;
    // The operations menu as it would pop up (tests read it).
    QStringList lastMenu;
    void showOperations();
    void excelClick();

private:
    void takeInput();
    // "انتخاب چک": the ticked cheques, or the current one, go to the caller.
    void chooseCheques();
    template <class F>
    void act(F &&handler);
    QHash<QString, QWidget *> named_;
    bool filling_ = false;
};
