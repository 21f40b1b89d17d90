// The screen lock `Tfrm_lock` (Ctrl+L on the main window): covers the screen until the
// logged-in user types the password again, or the program is closed from it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class Tfrm_lock : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_lock(QWidget *parent = nullptr);

    // Ctrl+L anywhere in the program: the lock, unless the login is showing or it is open already.
    static void lockFromKey();
    // Creates the lock for CurrentUserCode and shows it modally; its result.
    static int lockScreen();
    // Slowing of repeated wrong passwords: after this many in a row the field pauses.
    static constexpr int kFreeTries = 3;
    // Set by the users subsystem: whether the login form is showing (the lock stays shut then),
    // and the check of a user's password against the stored one.
    static inline std::function<bool()> loginShowing;
    static inline std::function<bool(int userCode, const QString &password)> passwordMatches;
    // Pause after the n-th wrong password beyond the free ones, in milliseconds (capped at 30 s).
    static int pauseAfter(int wrongInARow);

    int usercode = 0;
    QWidget *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "تایید"
    QPushButton *exit_btn = nullptr;  // "خروج از نرم افزار"
    int wrongInARow() const { return wrong_; }

    void BitBtn1Click();
    void exit_btnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override {}   // Esc does not unlock

private:
    void FormShow();
    int wrong_ = 0;
};

// The global instance: empty while no such form exists.
extern QPointer<Tfrm_lock> frm_lock;
