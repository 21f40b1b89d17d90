// The view of TfrmLevelNames: one grid of the levels, the chosen name its only editable column,
// written when its cell's edit ends. Esc ends an edit in the grid, else closes the window.
#pragma once

#include "core/ui/BoundForm.h"
#include "settings/shared/LevelNames.h"

class QTableWidget;

class TfrmLevelNamesForm : public TBoundForm<TfrmLevelNames> {
    Q_OBJECT
public:
    explicit TfrmLevelNamesForm(TfrmLevelNames &controller, QWidget *parent = nullptr);
    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    QTableWidget *grid_ = nullptr;
    bool filling_ = false;
};
