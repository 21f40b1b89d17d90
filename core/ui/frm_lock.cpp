/*
 * Covers the primary screen's free area with a modal window that asks for the current user's
 * password. lockFromKey decides whether a lock may start, and lockScreen runs one and remembers
 * whose password it needs. BitBtn1Click tests each entry and counts the failures, from which
 * pauseAfter derives how long the field stays disabled.
 */
#include "core/ui/frm_lock.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/values/Clock.h"
#include "platform/ProcessExit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

QPointer<Tfrm_lock> frm_lock;

Tfrm_lock::Tfrm_lock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_lock"));
    setWindowFlag(Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"
                                 "QLineEdit:focus { background: #FFFFA7; }"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setToolTip(QStringLiteral("کلمه رمز را وارد کنید"));
    BitBtn1 = new QPushButton(QStringLiteral("تایید"), Panel1);
    // Enter in the field already reaches BitBtn1Click through returnPressed; an auto-default
    // button would react to the same key as well.
    BitBtn1->setAutoDefault(false);
    exit_btn = new QPushButton(QStringLiteral("خروج از نرم افزار"), Panel1);
    exit_btn->setAutoDefault(false);
    auto *box = new QVBoxLayout(Panel1);
    box->addWidget(new QLabel(QStringLiteral("کلمه رمز وارد کنید"), Panel1));
    box->addWidget(Edit1);
    box->addWidget(BitBtn1);
    box->addWidget(exit_btn);
    Panel1->adjustSize();
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_lock::BitBtn1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tfrm_lock::BitBtn1Click);
    connect(exit_btn, &QPushButton::clicked, this, &Tfrm_lock::exit_btnClick);
}

void Tfrm_lock::lockFromKey()
{
    // No lock starts over the login window, over another lock, or before a user is known.
    if ((loginShowing && loginShowing()) || frm_lock || CurrentUserCode == 0)
        return;
    lockScreen();
}

int Tfrm_lock::lockScreen()
{
    Tfrm_lock lock;
    lock.usercode = CurrentUserCode;
    // The global points at a local object, so it is valid only while runModal runs and is cleared
    // straight after.
    frm_lock = &lock;
    const int result = runModal(lock);
    frm_lock = nullptr;
    return result;
}

void Tfrm_lock::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_lock::FormShow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(QRect(QPoint(0, 0), area.size()));
    // For a panel still at y 0 the top is 100. The min then keeps it on the screen: a 200-pixel
    // panel in a 250-pixel area goes to 50.
    const int top = area.width() > 0 ? qRound(double(area.height()) * Panel1->y() / area.width()) + 100 : 100;
    Panel1->move((area.width() - Panel1->width()) / 2, std::min(top, std::max(0, area.height() - Panel1->height())));
    Edit1->setFocus();
}

int Tfrm_lock::pauseAfter(int wrongInARow)
{
    if (wrongInARow <= kFreeTries)
        return 0;
    // The pause doubles from 1000 ms with each further failure: 1000, 2000, 4000, 8000, 16000,
    // then 30000. Limiting the shift to 5 keeps the value from overflowing however many tries
    // follow.
    return std::min(1000 << std::min(wrongInARow - kFreeTries - 1, 5), 30000);
}

void Tfrm_lock::BitBtn1Click()
{
    if (!Edit1->isEnabled())
        return;
    const QString entry = Edit1->text().trimmed();
    // An empty entry is not counted as a wrong try.
    if (entry.isEmpty())
        return;
    // With no passwordMatches function set, every entry is refused.
    if (passwordMatches && passwordMatches(usercode, entry)) {
        wrong_ = 0;
        accept();
        return;
    }
    ++wrong_;
    FarsiShowMessage(QStringLiteral("رمز ورود اشتباه است مجددا آنرا را وارد كنيد"), mtError);
    Edit1->clear();
    // Repeated wrong passwords pause the field, so guessing from the keyboard is slow.
    if (const int pause = pauseAfter(wrong_)) {
        Edit1->setEnabled(false);
        BitBtn1->setEnabled(false);
        Clock::current().singleShot(pause, this, [this] {
            Edit1->setEnabled(true);
            BitBtn1->setEnabled(true);
            Edit1->setFocus();
        });
    }
    // Has no effect while the field is disabled; the timer's callback sets the focus after a
    // pause.
    Edit1->setFocus();
}

void Tfrm_lock::exit_btnClick()
{
    // Result 2 returns to the lock; any other ends the process with exit code 0.
    if (FarsiMessageDlg(QStringLiteral("از بستن برنامه مطمئن هستید؟"), mtWarning, 2, 3) != 2)
        ProcessExit::endProcess(0);
}
