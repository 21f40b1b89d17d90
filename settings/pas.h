// The login form `Tpas`: shown over the disabled main window at start and when the login
// restarts; asks for the user's name and password and runs the after-login steps.
#pragma once

#include "settings/LoginState.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class Tpas : public QDialog {
    Q_OBJECT
public:
    explicit Tpas(QWidget *parent = nullptr);

    // Shows the form without waiting; the main window is disabled and minimised until a login.
    void showOverMain();
    // One attempt (the log-in button, Enter in the password field).
    void BitBtn1Click();
    // One attempt through LoginSteps (the name, the password, the refusals), then AfterCheckPass.
    // True when the login completed.
    bool test_pas();
    // Refusals (inactive user, workstation address, company) and the after-login steps.
    bool AfterCheckPass(int userCode);
    // The setting-derived fields of CurrentUser.
    void taf2set();
    static bool converttobool(QChar c) { return c == QLatin1Char('1'); }

    bool ishowing = false;
    bool loggedIn() const { return loggedIn_; }
    int attempts() const { return state_.attempts; }

    QLineEdit *User_EDT = nullptr;
    QLineEdit *Pass_EDT = nullptr;
    // Shown for a user who has no password yet: the first password and its repeat.
    QLineEdit *NewPass_EDT = nullptr;
    QLineEdit *RepeatPass_EDT = nullptr;
    QLabel *NewPass_LBL = nullptr;
    QLabel *RepeatPass_LBL = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Exit_LBL = nullptr;   // "خروج"
    QLabel *Web_LBL = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void FormClose();
    void showFirstPassword(bool on);
    static void endProgram();

    LoginSteps::State state_;
    bool loggedIn_ = false;
};

// The global instance: empty while no such form exists.
extern QPointer<Tpas> pas;
