// The login form, shown over the disabled main window at start and when the login restarts.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class Tpas : public QDialog {
    Q_OBJECT
public:
    explicit Tpas(QWidget *parent = nullptr);

    // Shows the form without waiting and disables the main window until a user logs in.
    void showOverMain();
    // Checks the user and password against userk of the registry; true on success.
    bool test_pas(const QString &userName, const QString &password, int *userCode);
    void BitBtn1Click();

    bool ishowing = false;
    QLineEdit *User_EDT = nullptr;
    QLineEdit *Pass_EDT = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;
};

extern Tpas *pas;
