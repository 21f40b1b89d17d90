// The thin window of an additions editor: a right-to-left grid over the controller's rows with
// the footer (count and amount sum) and the two buttons. Everything it does goes through the
// controller (TEzafat_FRM). The grid keeps its own keys: the window sees what the grid leaves.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/additions/AdditionsEditor.h"

class QLabel;
class QTableWidget;

class AdditionsEditorForm : public TBoundForm<TEzafat_FRM> {
    Q_OBJECT
public:
    explicit AdditionsEditorForm(TEzafat_FRM &editor, QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillGrid();
    void closeEditor();
    QTableWidget *grid_ = nullptr;
    QLabel *footer_ = nullptr;
    bool filling_ = false;
};
