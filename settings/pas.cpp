#include "settings/pas.h"
#include "core/db/SchemaName.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/db/Permissions.h"
#include "core/db/data.h"
#include "core/ui/frm_lock.h"
#include "platform/ProcessExit.h"
#include "core/db/PasswordHash.h"
#include "settings/UserStore.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

QPointer<Tpas> pas;

namespace {

// The maker's web address behind the link label.
const QString kMakerWebAddress = QStringLiteral("https://www.kavordusem.ir");
constexpr int kPasswordLength = 10;
constexpr int kAttemptLimit = 3;

QLineEdit *passwordField(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordLength);
    return e;
}

// A password of a user's own choosing: not empty and not a number of value 0.
bool acceptablePassword(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool isNumber = false;
    const qlonglong v = t.toLongLong(&isNumber);
    return !(isNumber && v == 0);
}

struct UserRow {
    int code = 0;
    QString name, title, pass, flags, ipLimited;
    int days = 0, found = 0, enable = 0;
};

UserRow readRow(const QSqlQuery &q)
{
    UserRow r;
    r.code = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.title = q.value(2).toString();
    r.pass = q.value(3).toString();
    r.flags = q.value(4).toString();
    r.days = q.value(5).toInt();
    r.found = q.value(6).toInt();
    r.enable = q.value(7).toInt();
    r.ipLimited = q.value(8).toString();
    return r;
}

// The users of the login schema with this name (compared without letter case and outer blanks).
QList<UserRow> usersNamed(const QString &name)
{
    QList<UserRow> rows;
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT codeuser, nameuser, semat, pass, vauser, days, found, enable, iplimited "
                             "FROM %1 WHERE lower(trim(nameuser)) = lower(trim(?)) ORDER BY codeuser")
                  .arg(SchemaName::table(UserStore::loginSchema(), QStringLiteral("userk"))));
    q.addBindValue(name);
    if (q.exec())
        while (q.next())
            rows << readRow(q);
    return rows;
}

QStringList passwordSchemas()
{
    QStringList s{UserStore::loginSchema()};
    if (!s.contains(QStringLiteral("hesab1")))
        s << QStringLiteral("hesab1");
    return s;
}

}

Tpas::Tpas(QWidget *parent) : QDialog(parent)
{
    pas = this;
    setObjectName(QStringLiteral("pas"));
    setWindowFlag(Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(504, 274);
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
    // The screen lock belongs with the login: Ctrl+L on the main window.
    if (Fmain)
        Tfrm_lock::installShortcut(Fmain);

    connect(BitBtn1, &QPushButton::clicked, this, &Tpas::BitBtn1Click);
    connect(Pass_EDT, &QLineEdit::returnPressed, this, &Tpas::BitBtn1Click);
    connect(RepeatPass_EDT, &QLineEdit::returnPressed, this, &Tpas::BitBtn1Click);
    connect(User_EDT, &QLineEdit::returnPressed, Pass_EDT, [this] { Pass_EDT->setFocus(); });
    connect(NewPass_EDT, &QLineEdit::returnPressed, RepeatPass_EDT, [this] { RepeatPass_EDT->setFocus(); });
    connect(Exit_LBL, &QPushButton::clicked, this, &Tpas::endProgram);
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

void Tpas::FormShow()
{
    ishowing = true;
    if (Fmain) {
        Fmain->setEnabled(false);
        Fmain->showMinimized();
    }
    attempts_ = 0;
    loggedIn_ = false;
    firstPasswordUser_ = 0;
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
    if (!loggedIn_)
        endProgram();
}

void Tpas::endProgram() { ProcessExit::endProcess(0); }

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
    const QString typed = Pass_EDT->text();
    if (typed.isEmpty() && firstPasswordUser_ == 0) {
        // A user who has no password yet chooses one here; nothing else happens on an empty field.
        const QList<UserRow> rows = usersNamed(User_EDT->text());
        if (rows.size() == 1 && rows.first().pass.isEmpty()) {
            firstPasswordUser_ = rows.first().code;
            showFirstPassword(true);
        }
        return false;
    }

    ++attempts_;
    if (attempts_ > kAttemptLimit) {
        FarsiShowMessage(QStringLiteral("متاسفانه شما در وارد كردن رمز سه بار اشتباه كرده ايد"), mtError);
        endProgram();
        return false;
    }

    QList<UserRow> matched;
    for (const UserRow &r : usersNamed(User_EDT->text())) {
        const bool ok = firstPasswordUser_ ? r.code == firstPasswordUser_ && r.pass.isEmpty()
                                           : PasswordHash::check(typed, r.pass);
        if (ok)
            matched << r;
    }
    if (firstPasswordUser_ && !matched.isEmpty()) {
        if (!acceptablePassword(NewPass_EDT->text())) {
            NewPass_EDT->setFocus();
            FarsiShowMessage(QStringLiteral("کاربر گرامی شما نمی توانید کلمه رمز 0 یا خالی انتخاب کنید"), mtInformation);
            return false;
        }
        if (NewPass_EDT->text() != RepeatPass_EDT->text()) {
            RepeatPass_EDT->setFocus();
            FarsiShowMessage(QStringLiteral("دو کلمه رمز با هم همخواني ندارد"), mtError);
            return false;
        }
    }
    if (matched.isEmpty()) {
        FarsiShowMessage(QStringLiteral("رمز ورود اشتباه است مجددا آنرا را وارد كنيد"), mtError);
        firstPasswordUser_ = 0;
        showFirstPassword(false);
        Pass_EDT->clear();
        Pass_EDT->setFocus();
        return false;
    }
    if (matched.size() > 1) {
        FarsiShowMessage(QStringLiteral("خطای رمز تکراری برای چند کاربر. لطفا جهت رفع با کاور دوسم 0219876 تماس حاصل فرمایید."),
                         mtError);
        endProgram();
        return false;
    }

    const UserRow &u = matched.first();
    CurrentUser = us();
    CurrentUser.name = u.name.left(20);
    CurrentUser.se = u.title.left(20);
    CurrentUser.Code = u.code;
    CurrentUser.RememberDays = u.days;
    CurrentUserCode = u.code;
    CurrentUserName = CurrentUser.name;
    UserDefaultCoffer = u.found;
    CurrentUserFlags = Permissions::normalised(u.flags);
    taf2set();
    CurrentUser.DefCoffer = u.found;

    if (u.enable == 1) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي شما مجوز ورود به نرم افزار را نداريد"), mtError);
        endProgram();
        return false;
    }
    const QString ip = u.ipLimited.trimmed();
    if (!ip.isEmpty() && ip != TFmain::GetLocalIp()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي شما مجوز ورود به نرم افزار با این سیستم را نداريد"), mtError);
        endProgram();
        return false;
    }
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT 1 FROM hesab1.permission WHERE operationtype = 5 AND operationcode = ? "
                             "AND status = 0 AND usercode = ? LIMIT 1"));
    q.addBindValue(UserStore::loginCompanyCode());
    q.addBindValue(u.code);
    if (q.exec() && q.next()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامی شما به حساب مورد نظر دسترسی ندارید"), mtError);
        return false;
    }

    // The first password, or a legacy value, is stored as a salted hash now the login stands.
    if (firstPasswordUser_)
        UserStore::setPassword(u.code, NewPass_EDT->text(), passwordSchemas());
    else if (!PasswordHash::isHash(u.pass))
        UserStore::setPassword(u.code, typed, passwordSchemas());
    return AfterCheckPass(u.code);
}

void Tpas::taf2set()
{
    CurrentUser.Taf2Person = TFmain::LoadSettings(409);
    CurrentUser.Taf2PersonEjbar = TFmain::LoadSettings(369);
    CurrentUser.Taf2float = TFmain::LoadSettings(333);
    CurrentUser.Taf2coffer = TFmain::LoadSettings(407);
    CurrentUser.Taf2cofferEjbar = TFmain::LoadSettings(408);
    CurrentUser.KalaExit = TFmain::LoadSettings(410);
    QString v;
    TFmain::LoadSettings(411, v);
    CurrentUser.KalaExitCode = v.trimmed().toInt();
    CurrentUser.DefCofferAccess = Permissions::flag(521);
}

bool Tpas::AfterCheckPass(int userCode)
{
    if (::data)
        ::data->updateApplicationName();
    if (Fmain) {
        Fmain->setEnabled(true);
        // The ribbon's set_enable and the desktop run here.
        if (TFmain::onLoginRestart)
            TFmain::onLoginRestart();
        Fmain->setfodate();
    }
    if (::data)
        ::data->DaysEvent(159, 0);
    loggedIn_ = true;
    FormClose();
    done(QDialog::Accepted);
    return true;
}

void Tpas::FormClose()
{
    if (Fmain) {
        Fmain->showNormal();
        Fmain->setEnabled(true);
        Fmain->activateWindow();
    }
    firstPasswordUser_ = 0;
    showFirstPassword(false);
    Pass_EDT->clear();
}
