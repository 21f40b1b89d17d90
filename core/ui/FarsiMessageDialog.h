// The Persian message box: every notice, error and question of the program goes through it.
#pragma once

#include "core/values/Tell.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

class TfrmFarsiMessageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFarsiMessageDlg(QWidget *parent = nullptr);

    // Sets the dialog up for one showing (text, icon, title, buttons, captions) without showing it.
    void prepare(const QString &message, int kind, int buttonSet, int defButton,
                 const QStringList &customCaptions = {});
    // Shows the prepared dialog modally and returns its result.
    quint8 run();
    // True from the start of a showing until it returns (also after it was closed meanwhile).
    bool showing() const { return running_; }

    // The text as shown: trimmed, with at most one inserted line break.
    static QString breakMessage(const QString &message);
    // Height of the spacer above the text for a prepared text; 0 when it is hidden.
    static int spacerHeightFor(const QString &preparedText);

    quint8 bytResult = 0;
    bool blnCloseAction = false;
    bool blnTinyDialog = false;
    quint8 btnDefButton = 0;
    bool IscloseNotCancel = false;

    QWidget *pnlMessage = nullptr;
    QLabel *lblTemp = nullptr;
    QLabel *lblMessageLength = nullptr;
    QLabel *lblChangeFormSize = nullptr;
    QLabel *imgWarning = nullptr;
    QLabel *imgError = nullptr;
    QLabel *imgInformation = nullptr;
    QLabel *imgConfirmation = nullptr;
    QWidget *pnl1Button = nullptr;
    QWidget *pnl2Button = nullptr;
    QWidget *pnl3Button = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnOk1 = nullptr;
    QPushButton *btnCancel1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void buttonPressed(quint8 result);
    void setFixedCaptions();
    void focusDefaultButton();
    int heightFor(int width) const;
    bool running_ = false;
};

// The global instance: empty while no such form exists.
extern QPointer<TfrmFarsiMessageDlg> frmFarsiMessageDlg;

quint8 FarsiMessageDlg(const QString &message, int kind, int buttonSet, int defButton);
quint8 FarsiMessageDlgCustom(const QString &message, int kind, int buttonSet, int defButton,
                             const QString &caption1, const QString &caption2,
                             const QString &caption3, const QString &caption4,
                             bool closeIsNotCancel);
quint8 FarsiShowMessage(const QString &message, int kind);

// A line of text asked of the user (a delete reason, a transfer number): what was typed, or
// nothing when the question was cancelled. Goes through the text hook while one is set.
std::optional<QString> FarsiAskText(const QString &prompt, const QString &title);

// The platform's standard dialog with Persian button captions; returns its modal result.
int PersianMessageDlg(const QString &message, const QString &title, QMessageBox::Icon type,
                      QMessageBox::StandardButtons buttons, int defButton);

// Fixed messages used by many forms.
void MsgPleaseEnter(const QString &what);
void MsgCodeNotRegistered(const QString &what);
bool ConfirmDeleteRow();
bool ConfirmSave();
bool ConfirmUntickDeletes();
void MsgSectionEmpty();
void MsgRowAlreadySelected();
void MsgRowHasChildren();
void MsgRequestAlreadyRegistered();
bool ConfirmSaveRequesterAsPerson();

// Test hook: while set, no dialog is shown; the hook sees each request and gives the result.
namespace FarsiMessageHook {
struct Request {
    QString text;          // as shown, with its inserted line break
    int kind = 0;
    int buttonSet = 1;
    int defButton = 0;
    QStringList captions;  // captions of the visible buttons, right to left
    bool notice = false;   // FarsiShowMessage or PersianMessageDlg
};
using Hook = std::function<int(const Request &)>;
void set(Hook hook);
void clear();
bool active();
// Text questions (FarsiAskText): the hook gives the typed text, or nothing for a cancel.
using TextHook = std::function<std::optional<QString>(const Request &)>;
void setText(TextHook hook);
}
