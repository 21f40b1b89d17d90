// The view of the register window: the grid of companies, the footer of the current row, the
// list's buttons, and the editor panel centred over the grid while a row is edited.
#pragma once

#include "companies/forosh1.h"
#include "core/ui/FirstForm.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TExEdit;
class TExMaskEdit;

class Tforosh1Form : public TFirstForm {
    Q_OBJECT
public:
    explicit Tforosh1Form(Tforosh1 &controller, QWidget *parent = nullptr);
    Tforosh1 &controller;

    QLabel *header = nullptr;
    QStackedWidget *pages = nullptr;
    QTableWidget *grid = nullptr;
    QLabel *rowCount = nullptr;
    QWidget *footerPanel = nullptr;
    QLabel *footerActivity = nullptr, *footerAddress = nullptr, *footerDescription = nullptr, *footerLogo = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnNewYear = nullptr;
    QPushButton *btnActivate = nullptr, *btnUpdate = nullptr, *btnGoTo = nullptr, *btnChoose = nullptr;
    QPushButton *btnExit = nullptr, *btnYearHelp = nullptr;

    // The editor panel.
    QLabel *editorTitle = nullptr, *editorCode = nullptr;
    QLabel *economicLabel = nullptr, *activityLabel = nullptr;
    QLabel *provinceName = nullptr, *cityName = nullptr, *logo = nullptr;
    TExMaskEdit *startDate = nullptr, *endDate = nullptr;
    QCheckBox *readOnly = nullptr;
    QPushButton *btnPickLogo = nullptr, *btnClearLogo = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
    // The new-year mode: the advanced panel's boxes and lists, the cheque method, the trade-in
    // person and the run's progress.
    QPushButton *btnAdvanced = nullptr, *btnAdvancedSave = nullptr, *btnAdvancedExit = nullptr;
    QWidget *newYearPanel = nullptr, *tradeInPanel = nullptr, *projectPanel = nullptr;
    QRadioButton *chequeOld = nullptr, *chequeNew = nullptr;
    QCheckBox *motorPrice = nullptr;
    QLabel *tradeInName = nullptr, *projectName = nullptr;
    QProgressBar *progress = nullptr;
    QCheckBox *box(NewYear::Box b) const { return boxes_[int(b)]; }
    QComboBox *balanceList(NewYear::Box b) const { return lists_[int(b)]; }
    // The editor's fields by their place in the register.
    QLineEdit *field(Tforosh1::Field f) const { return fields_.value(f); }

    void FormShow() override;

private:
    QWidget *buildList();
    QWidget *buildEditor();
    QWidget *buildAdvanced();
    void showAdvanced();
    void openRefresh();
    // A person's code with its name beside it; "+" picks the person.
    QWidget *personField(Tforosh1::Field f, const char *name, const QString &caption, QLabel *&shownName);
    void showRows();
    void showCurrent();
    void showEditor();
    void showButtons();
    // The editor's texts into the controller's row.
    void gather();
    void focusOn(Tforosh1::Field f);
    // A field's check on leaving it (dates, province, city); one at a time.
    void leaving(Tforosh1::Field f);
    void pickPlace(Tforosh1::Field f);
    void pickLogo();
    void fitToMainWindow();

    QMap<Tforosh1::Field, QLineEdit *> fields_;
    std::array<QCheckBox *, NewYear::kBoxCount> boxes_{};
    std::array<QComboBox *, NewYear::kBoxCount> lists_{};
    bool shown_ = false;
    bool checking_ = false;
};
