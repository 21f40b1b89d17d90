// Keys of the main window: function keys from the work-desk settings rows, letter and Ctrl keys,
// two-digit codes, and the search box over every action caption.
#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QToolButton;
class TFmain;
class TFmainActions;

namespace Shortcuts {
// Shortcut code of function key F(n + 1), n 1 to 11: the number before "-" of the n-th
// setting row of codes 100 to 220 with a non-empty share; 0 when there is none.
int FoundShortCut(int n);
// Runs the action of a shortcut code.
void FormShortCut(TFmainActions &actions, int code);
// One typed character of a two-digit code.
void FormKeyPress(TFmainActions &actions, QChar key);
void resetKeyCodeBuffer();
// The two-digit code that runs an action, 0 when none does.
int twoDigitCode(const QString &action);
// The action's hint: its caption without the key text, after its two-digit code when it has one
// ("23: فروش کالا "), so that the codes can be found; three hints name their Ctrl key.
QString hint(const QString &action, const QString &caption);
// The main window's key handler; true when the key was used.
bool keyDown(TFmain &main, QKeyEvent *event);
// Keys seen for every form before the form sees them (F1, Ctrl+F1, Ctrl+`, the layout keys).
void ApplicationEvents1ShortCut(TFmain &main, QKeyEvent *event);
// Ctrl+L, the screen lock; set by the lock's own unit.
extern std::function<void()> onCtrlL;
// The ribbon, side panels, page control and desktop settings button (or the menu search,
// while the desktop editor is open) follow `enabled`.
void setAreasEnabled(TFmain &main, bool enabled, bool forEditor);
}

// Installed on the application: runs Shortcuts::ApplicationEvents1ShortCut once per key press.
class TApplicationKeys : public QObject {
public:
    explicit TApplicationKeys(TFmain *main);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFmain *main_;
    const QEvent *last_ = nullptr;
    quint64 lastStamp_ = 0;
    int lastKey_ = 0;
};

class TMenuSearch : public QWidget {
    Q_OBJECT
public:
    TMenuSearch(TFmainActions *actions, QWidget *parent = nullptr);
    QLineEdit *Edt_Search_menu = nullptr;
    QWidget *Pnl_search_M = nullptr;
    QWidget *Pnl_search_Menu = nullptr;
    QToolButton *cxButton15 = nullptr;
    QList<QToolButton *> results() const;

    void Edt_Search_menuChange();
    void cxButton15Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAreasEnabled(bool enabled);
    TFmainActions *actions_;
};
