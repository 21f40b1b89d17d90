/*
 * Edits the database connection settings kept by IniDetails and offers to start the database
 * server. The constructor builds the fields and fills them through LoadIniDetails; save_btnClick
 * writes them back key by key. Starting goes through the replaceable startServer function, which
 * is startLocalServer by default. Both successful paths close the form with accept and ask the
 * user to run the program again, while closing it by button or Esc ends in reject. Typing is
 * filtered in two stages: eventFilter drops unsuitable characters in the server field, then
 * lowerCaseEdit lowers what got through.
 */
#include "core/ui/options_frm.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/values/Wait.h"
#include "core/db/PgCluster.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<Toptions_frm> options_frm;

namespace {

// Chooses by the stored settings: an embedded server is started from the cluster in data1 under
// BaseDir, otherwise the postgresql service is started through systemctl. Returns true only when
// the start is known to have succeeded.
bool startLocalServer(QString *error)
{
    if (IniDetails::load().embedded()) {
        PgCluster cluster(BaseDir + QStringLiteral("data1"));
        return cluster.start(false, error);
    }
    // A server on this machine installed as a system service.
    QProcess p;
    p.start(QStringLiteral("systemctl"), {QStringLiteral("start"), QStringLiteral("postgresql")});
    // Waits at most 30 seconds. The exit code is looked at only after Done, since it means nothing
    // for a process that has not finished.
    const Wait::Result r = Wait::forProcess(p, 30000);
    const bool ok = r == Wait::Result::Done && p.exitCode() == 0;
    // A timeout gets its own text, because a process that is still running may have printed
    // nothing to explain it. Other failures pass on what it wrote to standard error.
    if (!ok && error)
        *error = r == Wait::Result::TimedOut ? Wait::timedOutText(QStringLiteral("راه اندازی سرویس"))
                                             : QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}

// Builds a field that turns typed text into lower case. It listens to textEdited, which setText
// does not emit, so the correction cannot trigger itself and a loaded value keeps its capitals
// until the user edits the field; then the whole text is lowered.
QLineEdit *lowerCaseEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString lower = text.toLower();
        if (lower != text) {
            // setText moves the cursor to the end, so without restoring the position a capital
            // typed in the middle would throw the user out of place.
            const int pos = edit->cursorPosition();
            edit->setText(lower);
            edit->setCursorPosition(pos);
        }
    });
    return edit;
}

// Characters the server field takes: digits, codes 65 to 122, "-", ".", "\", "^", and ":" for a port.
bool serverCharAllowed(QChar c)
{
    // The range 65 to 122 covers both letter cases and also the six signs between "Z" and "a",
    // among them the underscore. A blank (32) and Persian digits fall outside and are refused.
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 65 && u <= 122) || u == '-' || u == '.' || u == '\\' || u == '^' || u == ':';
}

}

// If this is set to an empty function, BtnStartEngineClick takes the failure path instead of
// calling it.
std::function<bool(QString *)> Toptions_frm::startServer = startLocalServer;

Toptions_frm::Toptions_frm(QWidget *parent, bool openedAtStartup_) : QDialog(parent), openedAtStartup(openedAtStartup_)
{
    options_frm = this;
    setObjectName(QStringLiteral("options_frm"));
    setWindowTitle(QStringLiteral("تنظيمات"));
    setLayoutDirection(Qt::RightToLeft);

    DataBaseName_edt = lowerCaseEdit(this);
    DataBaseName_edt->setObjectName("DataBaseName_edt");
    // The filter sees a key press before the field does, which is what allows a character to be
    // dropped.
    DataBaseName_edt->installEventFilter(this);
    DataBaseUser_edt = lowerCaseEdit(this);
    DataBaseUser_edt->setObjectName("DataBaseUser_edt");
    DataBasePass_edt = lowerCaseEdit(this);
    DataBasePass_edt->setObjectName("DataBasePass_edt");
    DataBasePass_edt->setEchoMode(QLineEdit::Password);
    DataBaseDbName_edt = lowerCaseEdit(this);
    DataBaseDbName_edt->setObjectName("DataBaseDbName_edt");
    DataBaseDef_edt = lowerCaseEdit(this);
    DataBaseDef_edt->setObjectName("DataBaseDef_edt");
    DataBaseLock_edt = new QLineEdit(this);
    DataBaseLock_edt->setObjectName("DataBaseLock_edt");
    // Shown for information only, yet save_btnClick writes its text back, so the stored value is
    // carried through a save.
    DataBaseLock_edt->setReadOnly(true);
    // The dialog runs right to left, but server names, user names and the like are Latin text and
    // read left to right.
    for (QLineEdit *e : {DataBaseName_edt, DataBaseUser_edt, DataBasePass_edt, DataBaseDbName_edt, DataBaseDef_edt, DataBaseLock_edt})
        e->setLayoutDirection(Qt::LeftToRight);

    MemoError = new QPlainTextEdit(this);
    MemoError->setObjectName("MemoError");
    MemoError->setReadOnly(true);
    MemoError->setStyleSheet(QStringLiteral("color: red;"));
    MemoError->setMaximumHeight(90);

    BtnStartEngine = new QPushButton(QStringLiteral("راه اندازی"), this);
    BtnStartEngine->setObjectName("BtnStartEngine");
    BtnStartEngine->setEnabled(false);
    save_btn = new QPushButton(QStringLiteral("ذخيره F2"), this);
    save_btn->setObjectName("save_btn");
    close_btn = new QPushButton(QStringLiteral("خروج Esc"), this);
    close_btn->setObjectName("close_btn");
    connect(save_btn, &QPushButton::clicked, this, &Toptions_frm::save_btnClick);
    connect(BtnStartEngine, &QPushButton::clicked, this, &Toptions_frm::BtnStartEngineClick);
    connect(close_btn, &QPushButton::clicked, this, &Toptions_frm::close_btnClick);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("سرور بانک اطلاعاتی"), DataBaseName_edt);
    form->addRow(QStringLiteral("نام کاربری"), DataBaseUser_edt);
    form->addRow(QStringLiteral("رمز عبور"), DataBasePass_edt);
    form->addRow(QStringLiteral("نام بانک"), DataBaseDbName_edt);
    form->addRow(QStringLiteral("شرکت پیش فرض"), DataBaseDef_edt);
    form->addRow(QStringLiteral("سرور نرم افزار"), DataBaseLock_edt);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnStartEngine);
    buttons->addStretch();
    buttons->addWidget(save_btn);
    buttons->addWidget(close_btn);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(MemoError);
    outer->addLayout(buttons);

    LoadIniDetails();
}

Toptions_frm::~Toptions_frm()
{
    if (options_frm == this)
        options_frm = nullptr;
}

void Toptions_frm::LoadIniDetails()
{
    // The file's one reader; a missing file is written with its defaults first.
    const ConnectionSettings s = IniDetails::load();
    DataBaseLock_edt->setText(s.lockServer);
    DataBaseName_edt->setText(s.serverText);
    DataBaseUser_edt->setText(s.user);
    DataBasePass_edt->setText(s.password);
    DataBaseDbName_edt->setText(s.database);
    DataBaseDef_edt->setText(s.defaultDatabase);
}

// The user name is required and is checked before the first write, so a refused save leaves the
// stored settings untouched.
void Toptions_frm::save_btnClick()
{
    if (DataBaseUser_edt->text().trimmed().isEmpty()) {
        FarsiShowMessage(QStringLiteral("نام کاربری را وارد کنید"), 2);
        DataBaseUser_edt->setFocus();
        return;
    }
    IniDetails::write("Server", "LockServer", DataBaseLock_edt->text());
    IniDetails::write("Server", "DataBaseServer", DataBaseName_edt->text());
    // User and database name are trimmed, so a stray blank at either end does not become part of
    // the name; the server text is written as typed.
    IniDetails::write("Server", "DataBaseUser", DataBaseUser_edt->text().trimmed());
    // The password is the one value that is converted before it is written.
    IniDetails::write("Server", "DataBasePassword", IniDetails::protectPassword(DataBasePass_edt->text()));
    IniDetails::write("Server", "DataBaseName", DataBaseDbName_edt->text().trimmed());
    IniDetails::write("Default", "DefaultDataBase", DataBaseDef_edt->text());
    FarsiShowMessage(QStringLiteral("کاربر گرامي اطلاعات با موفقيت ثبت شد،مجددا نرم افزار را اجرا نماييد"), 2);
    accept();
}

// Success closes the form; on failure it stays open with the cursor in the server field, so that
// another server can be entered.
void Toptions_frm::BtnStartEngineClick()
{
    QString error;
    if (startServer && startServer(&error)) {
        FarsiShowMessage(QStringLiteral("راه اندازی سرویس دهنده ی بانک اطلاعاتی با موفقیت انجام شد،مجددا نرم افزار را اجرا نماييد"), 2);
        accept();
        return;
    }
    // Cleared first so that repeated attempts do not pile up the same line.
    MemoError->clear();
    MemoError->appendPlainText(QStringLiteral("سرویس دهنده ی بانک اطلاعاتی وجود ندارد"));
    DataBaseName_edt->setFocus();
}

void Toptions_frm::close_btnClick() { reject(); }

// Keys arrive here only when the focused widget has ignored them, as a single-line edit does with
// Up and Down. These two then walk through the fields in tab order.
void Toptions_frm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: save_btnClick(); return;
    case Qt::Key_Escape: close_btnClick(); return;
    case Qt::Key_Up: focusPreviousChild(); return;
    case Qt::Key_Down: focusNextChild(); return;
    default: QDialog::keyPressEvent(event);
    }
}

bool Toptions_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataBaseName_edt && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys such as Backspace and Enter carry no printable text and pass through, so editing
        // keeps working. Capitals pass too and are lowered afterwards by lowerCaseEdit.
        if (!text.isEmpty() && text[0].isPrint() && !serverCharAllowed(text[0]))
            return true; // dropped
    }
    return QDialog::eventFilter(watched, event);
}
