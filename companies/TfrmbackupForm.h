// The manual backup's view: a thin window over Tfrmbackup, the folder box with its directory
// panel.
#pragma once

#include "companies/frmbackup.h"
#include "core/ui/BoundForm.h"

class QFileSystemModel;
class QTreeView;

class TfrmbackupForm : public TBoundForm<Tfrmbackup> {
    Q_OBJECT
public:
    explicit TfrmbackupForm(Tfrmbackup &controller, QWidget *parent = nullptr);
    QTreeView *directories() const { return dirlist_; }

private:
    QTreeView *dirlist_ = nullptr;
    QFileSystemModel *folders_ = nullptr;
};
