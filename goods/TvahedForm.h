// The units of measure window over Tvahed.
#pragma once

#include "goods/GoodsFormBase.h"
#include "goods/vahed.h"

// Forward declarations are enough because the members below are pointers; code that uses the
// widgets needs their full headers.
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TvahedForm : public GoodsFormBase {
    Q_OBJECT
public:
    explicit TvahedForm(Tvahed &controller, QWidget *parent = nullptr);
    ~TvahedForm() override;

    // Bound once by the constructor and held by reference, not owned, so the Tvahed passed in must
    // outlive the window.
    Tvahed &c;
    QTableWidget *DBGrid1 = nullptr;
    QWidget *Panel3 = nullptr;
    QLineEdit *ngkala = nullptr;
    QRadioButton *typ0_rdb = nullptr, *typ1_rdb = nullptr;
    QGroupBox *moadian_box = nullptr;
    QLineEdit *mu_moadain = nullptr;
    QPushButton *BitBtn1 = nullptr, *Review_btn = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void refresh();
    void gather();
};
