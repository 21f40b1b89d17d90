// The form layout dialog "تنظيمات فرم": one form's size mode and position and, per grid, a page
// with its fonts, starting row and one line per column. Saves the layout for a user or for every
// user and resets the form to its design. Opened by ShowFormLayoutSettings.
#pragma once

#include "core/ui/FirstForm.h"
#include "core/ui/FormLayouts.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// The main window's report-runner flag: 1 while the user-report runner has the dialog open for
// itself (its column lines are then keyed by their running number).
extern int DesignReportActive;

class TF_Set_Form : public TFirstForm {
    Q_OBJECT
public:
    explicit TF_Set_Form(QWidget *parent = nullptr);
    ~TF_Set_Form() override;

    // The main window's Recreate_Static_Forms: a long-lived list whose layout changed is made
    // anew. Run after a save and after a reset.
    static std::function<void(QWidget *target)> recreateStaticForms;

    // Makes sure the form's design is stored and fills the dialog with the user's layout, else
    // the design.
    void CaptureFormLayout(QWidget *target, int user);
    // Replaces the user's layout of the target form with the dialog's values.
    bool SaveFormLayout(int user);
    // The layout the dialog shows now.
    FormLayouts::Layout shownLayout() const;

    void saveClick();
    void saveAllClick();
    void resetClick();

    QComboBox *users = nullptr;
    QPushButton *save_btn = nullptr, *saveAll_btn = nullptr, *reset_btn = nullptr, *exit_btn = nullptr;
    QSpinBox *left_edt = nullptr, *top_edt = nullptr, *width_edt = nullptr, *height_edt = nullptr;
    QRadioButton *sizeChoices[3] = {};
    QTabWidget *pages = nullptr;

protected:
    // Enter, Up and Down move between the controls before the controls see them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recreateTarget();
    void buildPage(const FormLayouts::Grid &grid);
    void orderStepped(QWidget *page, QSpinBox *spin, int oldValue);
    void sortChanged(QWidget *page, const QString &line, int choice);
    QString targetCaption() const;
    void showSizeFields();

    QPointer<QWidget> target_;
    QString key_;
    FormLayouts::Layout design_;   // the stored design, for the column list and the designed size
    int rememberedWidth_ = 0, rememberedHeight_ = 0;
};
