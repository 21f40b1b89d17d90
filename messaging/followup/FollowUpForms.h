// The views of the follow-up editor and the follow-up groups.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/followup/Frm_EditPaygiri.h"
#include "messaging/followup/frmGroupPeygiri.h"

// The forms here hold pointers to the grid and no more, so this forward declaration is enough;
// code that calls into a grid has to include the Qt header itself.
class QTableWidget;

class TFrm_EditPaygiriForm : public TBoundForm<TFrm_EditPaygiri> {
    Q_OBJECT
public:
    explicit TFrm_EditPaygiriForm(TFrm_EditPaygiri &c, QWidget *parent = nullptr);
    QTableWidget *grid = nullptr;

private:
    void fill();
};

class TfrmGroupPeygiriForm : public TBoundForm<TfrmGroupPeygiri> {
    Q_OBJECT
public:
    explicit TfrmGroupPeygiriForm(TfrmGroupPeygiri &c, QWidget *parent = nullptr);
    QTableWidget *grid = nullptr;

private:
    void fill();
    bool filling_ = false;
};

#include "messaging/followup/frmPeygiriReport.h"

class TfrmPeygiriReportForm : public TBoundForm<TfrmPeygiriReport> {
    Q_OBJECT
public:
    explicit TfrmPeygiriReportForm(TfrmPeygiriReport &c, QWidget *parent = nullptr);
    QTableWidget *grid = nullptr;
    // The words "class QTabBar" and "class QListWidget" inside the members declare those Qt types
    // on the spot, which is why neither has a forward declaration above.
    class QTabBar *tabBar = nullptr;
    class QListWidget *groupList = nullptr;

private:
    void fill();
    bool filling_ = false;
};
