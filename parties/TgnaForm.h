// The person-group window over Tgna.
#pragma once

#include "core/ui/FirstForm.h"
#include "parties/gnaf.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The controller decides what is shown and enabled; the form draws it in refresh() and hands the
// input back through gather().
class TgnaForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TgnaForm(Tgna &controller, QWidget *parent = nullptr);
    ~TgnaForm() override;

    // Not owned. It must be alive whenever the form handles a key or a click.
    Tgna &c;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;
    QTreeWidget *dbtreegsh = nullptr;
    QFrame *Panel3 = nullptr;
    QLineEdit *ngkala = nullptr;
    QComboBox *dbcmbGroup = nullptr;
    QLineEdit *edtMoein = nullptr;
    QPushButton *BitBtn8 = nullptr;
    QLabel *lbMoeinName = nullptr;
    QPushButton *BitBtn6 = nullptr, *BitBtn7 = nullptr;

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs on the controller's changed signal and replaces unsaved text in the panel.
    void refresh();
    void gather();
    void applyFocus();
    void enter();
    void escape();
    void save();
};
