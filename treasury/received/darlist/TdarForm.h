// The receipt vouchers list's view: a thin window over Tdar. It writes the filter controls into
// the controller, runs its handlers, shows its rows and opens the receipt voucher editor's view.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class Tdar;
class Tdar_sForm;

class TdarForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TdarForm(Tdar &controller, QWidget *parent = nullptr);
    ~TdarForm() override;
    Tdar &controller;

    void FormShow() override;
    void refresh();
    QTableView *DBGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *MaskEdit1 = nullptr, *MaskEdit2 = nullptr, *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
              *Edit5 = nullptr;
    QLabel *footer = nullptr;
    QPointer<Tdar_sForm> editorView;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBounds();
    void openEditor(bool modal);
    void excel_btnClick();
    bool shownOnce_ = false;
};
