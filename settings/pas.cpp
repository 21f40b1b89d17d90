/*
 * Runs the login window from its first show to the opened main window. Showing it starts a fresh
 * attempt state and disables and minimises the main window; the button or Enter then leads to
 * test_pas, which hands the typed texts to LoginSteps::attempt and acts on the step it returns. A
 * completed login goes on to AfterCheckPass, which prepares the main window and closes the dialog
 * through done(). Rejecting the dialog before that ends the process, and loggedIn_ is what tells
 * the two cases apart.
 */
#include "settings/pas.h"
#include "core/Shortcuts.h"
#include "settings/LoginSteps.h"
#include "core/db/Connections.h"
#include "settings/UserStore.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/db/Permissions.h"
#include "core/db/data.h"
#include "core/ui/frm_lock.h"
#include "platform/ProcessExit.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QPointer<Tpas> pas;

namespace {

// The maker's web address behind the link label.
const QString kMakerWebAddress = QStringLiteral("https://www.kavordusem.ir");
constexpr int kPasswordLength = 10;

QLineEdit *passwordField(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordLength);
    return e;
}

}

Tpas::Tpas(QWidget *parent) : QDialog(parent)
{
    pas = this;
    setObjectName(QStringLiteral("pas"));
    setWindowFlag(Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(504, 274);
    // Echo mode 2 is QLineEdit::Password and character 42 is the asterisk, so the password boxes
    // show asterisks.
    setStyleSheet(QStringLiteral("QLineEdit { background: white; } QLineEdit:focus { background: #FFFFA7; }"
                                 "QLineEdit[echoMode=\"2\"] { lineedit-password-character: 42; }"
                                 "QPushButton#Exit_LBL { border: none; color: black; }"
                                 "QPushButton#Exit_LBL:hover { color: red; text-decoration: underline; }"
                                 "QLabel#Web_LBL:hover { text-decoration: underline; }"));
    User_EDT = new QLineEdit(this);
    User_EDT->setObjectName(QStringLiteral("User_EDT"));
    Pass_EDT = passwordField(this, "Pass_EDT");
    NewPass_EDT = passwordField(this, "NewPass_EDT");
    RepeatPass_EDT = passwordField(this, "RepeatPass_EDT");
    NewPass_LBL = new QLabel(QStringLiteral("کلمه رمز جديد"), this);
    RepeatPass_LBL = new QLabel(QStringLiteral("تکرار کلمه رمز"), this);
    BitBtn1 = new QPushButton(QStringLiteral("ورود"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Auto-default buttons in a dialog answer Enter. With that on, Enter in the password box would
    // run one attempt from returnPressed and another from the button, and Enter in the name box
    // would try to log in instead of just moving on.
    BitBtn1->setAutoDefault(false);
    Exit_LBL = new QPushButton(QStringLiteral("خروج"), this);
    Exit_LBL->setObjectName(QStringLiteral("Exit_LBL"));
    Exit_LBL->setFlat(true);
    Exit_LBL->setAutoDefault(false);
    Exit_LBL->setCursor(Qt::PointingHandCursor);
    Web_LBL = new QLabel(kMakerWebAddress, this);
    Web_LBL->setObjectName(QStringLiteral("Web_LBL"));
    Web_LBL->setCursor(Qt::PointingHandCursor);
    Web_LBL->setLayoutDirection(Qt::LeftToRight);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("نام کاربر"), this), 0, 0);
    grid->addWidget(User_EDT, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("کلمه رمز"), this), 1, 0);
    grid->addWidget(Pass_EDT, 1, 1);
    grid->addWidget(BitBtn1, 1, 2);
    grid->addWidget(NewPass_LBL, 2, 0);
    grid->addWidget(NewPass_EDT, 2, 1);
    grid->addWidget(RepeatPass_LBL, 3, 0);
    grid->addWidget(RepeatPass_EDT, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(grid);
    layout->addWidget(Exit_LBL, 0, Qt::AlignLeading);
    layout->addStretch();
    layout->addWidget(Web_LBL, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    showFirstPassword(false);
    // The screen lock belongs with the login: Ctrl+L, by the key's place, in every form.
    Shortcuts::onCtrlL = &Tfrm_lock::lockFromKey;

    connect(BitBtn1, &QPushButton::clicked, this, &Tpas::BitBtn1Click);
    connect(Pass_EDT, &QLineEdit::returnPressed, this, &Tpas::BitBtn1Click);
    connect(RepeatPass_EDT, &QLineEdit::returnPressed, this, &Tpas::BitBtn1Click);
    connect(User_EDT, &QLineEdit::returnPressed, Pass_EDT, [this] { Pass_EDT->setFocus(); });
    connect(NewPass_EDT, &QLineEdit::returnPressed, RepeatPass_EDT, [this] { RepeatPass_EDT->setFocus(); });
    connect(Exit_LBL, &QPushButton::clicked, this, &Tpas::endProgram);
    // linkActivated comes from an anchor in the label's text, so this handler depends on the rich
    // text set next; the plain address given at creation has no link.
    connect(Web_LBL, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(kMakerWebAddress)); });
    Web_LBL->setText(QStringLiteral("<a href=\"%1\" style=\"color: black; text-decoration: none\">%1</a>").arg(kMakerWebAddress));
}

void Tpas::showOverMain()
{
    show();
    raise();
    activateWindow();
}

void Tpas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Each show starts over: attempt state, login flag and password are cleared. The user name is
// kept, so when the login restarts the focus goes straight to the password.
void Tpas::FormShow()
{
    ishowing = true;
    if (Fmain) {
        Fmain->setEnabled(false);
        Fmain->showMinimized();
    }
    state_ = LoginSteps::State();
    loggedIn_ = false;
    showFirstPassword(false);
    Pass_EDT->clear();
    if (User_EDT->text().trimmed().isEmpty())
        User_EDT->setFocus();
    else
        Pass_EDT->setFocus();
}

void Tpas::hideEvent(QHideEvent *event)
{
    ishowing = false;
    QDialog::hideEvent(event);
}

// Esc and closing the form without a login end the program at once.
void Tpas::reject()
{
    // Once logged in, this closes nothing: AfterCheckPass ends the dialog itself with done().
    if (!loggedIn_)
        endProgram();
}

void Tpas::endProgram() { ProcessExit::endProcess(0); }

// Both new-password boxes are emptied whichever way it switches. When on, the password box is
// disabled but keeps its text, which test_pas passes along again with the next attempt.
void Tpas::showFirstPassword(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(NewPass_EDT), static_cast<QWidget *>(RepeatPass_EDT),
                       static_cast<QWidget *>(NewPass_LBL), static_cast<QWidget *>(RepeatPass_LBL)})
        w->setVisible(on);
    NewPass_EDT->clear();
    RepeatPass_EDT->clear();
    Pass_EDT->setEnabled(!on);
    if (on)
        NewPass_EDT->setFocus();
}

void Tpas::BitBtn1Click() { test_pas(); }

bool Tpas::test_pas()
{
    using LoginSteps::Focus;
    using LoginSteps::Step;
    // state_ carries what must last from one attempt to the next, and FormShow resets it.
    const LoginSteps::Result r = LoginSteps::attempt(
        {User_EDT->text(), Pass_EDT->text(), NewPass_EDT->text(), RepeatPass_EDT->text()}, state_);
    switch (r.step) {
    case Step::Nothing:
        return false;
    case Step::AskFirstPassword:
        showFirstPassword(true);
        return false;
    case Step::Ended:
        FarsiShowMessage(r.notice.text, int(r.notice.kind));
        endProgram();
        return false;
    case Step::Refused:
        if (r.focus == Focus::NewPassword)
            NewPass_EDT->setFocus();
        else if (r.focus == Focus::RepeatPassword)
            RepeatPass_EDT->setFocus();
        FarsiShowMessage(r.notice.text, int(r.notice.kind));
        // showFirstPassword(false) has to run before the focus is set, since it enables the
        // password box again and a disabled box cannot take the focus.
        if (r.focus == Focus::Password) {
            showFirstPassword(false);
            Pass_EDT->clear();
            Pass_EDT->setFocus();
        }
        return false;
    case Step::LoggedIn:
        break;
    }
    return AfterCheckPass(r.user.code);
}

void Tpas::taf2set() { LoginSteps::taf2set(); }

// The order counts: the main window is enabled and filled, then the login is marked, and
// FormClose, the reminders and done() follow. Uses of data and Fmain are guarded, so a login also
// completes without them.
bool Tpas::AfterCheckPass(int userCode)
{
    if (::data)
        ::data->updateApplicationName();
    if (Fmain) {
        Fmain->showTodayDates();
        Fmain->setEnabled(true);
        // The ribbon's set_enable and the desktop run here.
        if (TFmain::onLoginRestart)
            TFmain::onLoginRestart();
        Fmain->FillMizekar();
        Fmain->setting_chart1();
        Fmain->setfodate();
        // A user without a stored row gets an empty picture name, and the login goes on.
        const std::optional<UserStore::UserFields> row = UserStore::fields(userCode);
        Fmain->showLoginPicture(row ? row->picture : QString());
        TFmain::CheckDateSaleMali(mainConnection());
    }
    if (::data)
        ::data->DaysEvent(159, 0);
    // Set before FormClose, which shows the logged-in user only when this is true.
    loggedIn_ = true;
    FormClose();
    if (Permissions::allowed(182) && formHooks.remindersAfterLogin)
        formHooks.remindersAfterLogin();
    // Hides the dialog, and hideEvent then clears ishowing.
    done(QDialog::Accepted);
    return true;
}

void Tpas::FormClose()
{
    if (Fmain) {
        // A minimised main window comes back in the state it had; a maximised one stays so.
        if (Fmain->isMinimized())
            Fmain->setWindowState(Fmain->windowState() & ~Qt::WindowMinimized);
        Fmain->setEnabled(true);
        if (loggedIn_)
            Fmain->showLoggedInUser();
        Fmain->activateWindow();
    }
    // Other parts of state_, such as the attempt count, stay until the next show.
    state_.firstPasswordUser = 0;
    showFirstPassword(false);
    Pass_EDT->clear();
}
