// The designer's window: the design canvas in millimetres (bands one under the other), the
// property grid of the selection, the datasets' fields (dragged onto a band, or double-clicked
// onto the selected one) and a live preview of the first page.
#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class QTreeWidget;
class QComboBox;

namespace report {

class TemplateDesigner;
class DesignCanvas;

class TemplateDesignerForm : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDesignerForm(TemplateDesigner &designer, QWidget *parent = nullptr);

    TemplateDesigner &designer() { return d_; }
    // Everything shown again from the controller (canvas, properties, preview).
    void refresh();
    DesignCanvas *canvas = nullptr;
    QTableWidget *properties = nullptr;
    QTreeWidget *fields = nullptr;
    QLabel *previewPage = nullptr;
    QComboBox *bandKinds = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void fillProperties();
    void propertyEdited(int row, int column);
    void fieldActivated();
    void closeIfDone();
    TemplateDesigner &d_;
    bool filling_ = false;
};

}
