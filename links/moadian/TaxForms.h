// The views of the e-invoice windows: thin tables of controls over their controllers, the
// lists' grids (the working list coloured by settlement) and the export of the queue.
#pragma once

#include "core/ui/BoundForm.h"
#include "links/moadian/frm_moadianAddAllFactors.h"
#include "links/moadian/frm_moadian_settings.h"
#include "links/moadian/frm_samane_moadian_list.h"

class QTabBar;
class QTableView;

class Tfrm_moadianAddAllFactorsForm : public TBoundForm<Tfrm_moadianAddAllFactors> {
    Q_OBJECT
public:
    explicit Tfrm_moadianAddAllFactorsForm(Tfrm_moadianAddAllFactors &controller, QWidget *parent = nullptr);
    QTableView *list = nullptr, *goodsGrid = nullptr;
};

class Tfrm_showErrorsMoadianForm : public TBoundForm<Tfrm_showErrorsMoadian> {
    Q_OBJECT
public:
    explicit Tfrm_showErrorsMoadianForm(Tfrm_showErrorsMoadian &controller, QWidget *parent = nullptr);
};

class Tfrm_moadian_settingsForm : public TBoundForm<Tfrm_moadian_settings> {
    Q_OBJECT
public:
    explicit Tfrm_moadian_settingsForm(Tfrm_moadian_settings &controller, QWidget *parent = nullptr);
};

class Tfrm_samane_moadian_listForm : public TBoundForm<Tfrm_samane_moadian_list> {
    Q_OBJECT
public:
    explicit Tfrm_samane_moadian_listForm(Tfrm_samane_moadian_list &controller, QWidget *parent = nullptr);
    // Writes the list as a workbook at `path` (the export button asks for it).
    ServiceOutcome exportTo(const QString &path);
    QTableView *list = nullptr, *goodsGrid = nullptr;
    QTabBar *tabs = nullptr;
};
