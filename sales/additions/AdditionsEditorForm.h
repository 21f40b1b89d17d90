// The thin window of an additions editor: a right-to-left grid over the controller's rows with
// the footer (count and amount sum) and the two buttons. Everything it does goes through the
// controller (TEzafat_FRM).
#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class TEzafat_FRM;

class AdditionsEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit AdditionsEditorForm(TEzafat_FRM &editor, QWidget *parent = nullptr);
    // Shows the window modally (the modal hook in tests) and returns its result.
    static int show(TEzafat_FRM &editor);
    QTableWidget *grid() const { return grid_; }
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TEzafat_FRM &editor_;
    QTableWidget *grid_ = nullptr;
    QLabel *footer_ = nullptr;
    bool filling_ = false;
};
