// The warehouse list window over Tanbar_.
#pragma once

#include "core/ui/FirstForm.h"
#include "stock/warehouses/anbar_.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// A thin view: the widgets belong to Qt's parent tree, and these pointers only give access to
// them.
class Tanbar_Form : public TFirstForm {
    Q_OBJECT
public:
    explicit Tanbar_Form(Tanbar_ &controller, QWidget *parent = nullptr);
    ~Tanbar_Form() override;

    // Not created here, but done may release it when FormClose says so.
    Tanbar_ &c;
    QComboBox *searchField = nullptr;
    QLineEdit *searchEdit = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *codeLabel = nullptr;
    QLineEdit *nameEdit = nullptr, *descriptionEdit = nullptr, *edtMoein = nullptr;
    QPushButton *btnMoein = nullptr;
    QLabel *accountLabel = nullptr;
    QPushButton *newButton = nullptr, *editButton = nullptr, *deleteButton = nullptr, *pickButton = nullptr,
                *quitButton = nullptr, *saveButton = nullptr, *cancelButton = nullptr;

    void FormShow() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The quit button, Esc and the finished signal all end here, which makes it the one place to
    // release the controller.
    void done(int result) override;

private:
    void refresh();
    void gather();
    void centrePanel();
};
