// The goods-group window over TGkala_FRM.
#pragma once

#include "core/ui/FirstForm.h"
#include "goods/Gkala_FRM.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// The window works directly on the public fields of c. It does not delete c, but deletes itself
// when c is destroyed. The constructor creates all the widgets, so the null defaults below end
// there.
class TGkala_FRMForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TGkala_FRMForm(TGkala_FRM &controller, QWidget *parent = nullptr);
    ~TGkala_FRMForm() override;

    TGkala_FRM &c;
    QLineEdit *searchBox = nullptr;
    QTreeWidget *dbgrid1 = nullptr;
    QLabel *sharhLine = nullptr;
    QCheckBox *filterBox = nullptr;
    QPushButton *newButton = nullptr, *editButton = nullptr, *deleteButton = nullptr, *chooseButton = nullptr;
    QPushButton *exitButton = nullptr, *sendButton = nullptr, *receiveButton = nullptr;
    // Holds the entry fields and the save and cancel buttons; visible while c.panelShown is true.
    QFrame *panel = nullptr;
    QLineEdit *edtMoein = nullptr;
    QPushButton *moeinButton = nullptr;
    QLabel *moeinName = nullptr;
    QComboBox *parentBox = nullptr;
    QLineEdit *codeEdit = nullptr, *nameEdit = nullptr, *sharhEdit = nullptr, *scoreEdit = nullptr;
    QLineEdit *siteEdit = nullptr, *soodEdit = nullptr;
    // Whole rows, label included, so that one setVisible() hides each according to c's flags.
    QWidget *scoreRow = nullptr, *siteRow = nullptr, *profitRow = nullptr;
    QPushButton *saveButton = nullptr, *cancelButton = nullptr;

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void gather();
    void applyFocus();
    void enter();
};
