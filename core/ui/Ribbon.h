// The main window's ribbon: tabs, tool bars and buttons built from main_menu, group_menu and
// btn_menu; each button shows and follows one action of ActionList1.
#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>

class QAction;
class QTabWidget;
class QToolButton;

#include <QToolButton>

// A button that shows its action's caption (on two lines when too wide) and keeps a picture of
// its own, which the action's changes do not replace.
class TRibbonButton : public QToolButton {
    Q_OBJECT
public:
    TRibbonButton(QAction *action, const QIcon &picture, int width, QWidget *parent);

protected:
    void actionEvent(QActionEvent *event) override;

private:
    void follow();
    QIcon picture_;
};

class TRibbon : public QWidget {
    Q_OBJECT
public:
    // The action at a 1-based ActionList1 position, or null.
    using ActionAt = std::function<QAction *(int index)>;
    TRibbon(ActionAt actionAt, QWidget *parent = nullptr);

    // Rebuilds every tab from the menu tables of the main connection, with the user's style.
    void Create_menu();
    // Removes tool bars without a visible button and hides tabs (except the first) left empty.
    void Clear_Empty_Menu();
    // True when a page was created with this 0-based Tag.
    bool Menupage_visible(int tag) const;
    void setTabShown(int position, bool shown);
    bool tabShown(int position) const;
    QTabWidget *pager() const { return pager_; }
    QToolButton *buttonFor(int actionIndex) const;
    // The theme picker: stores the chosen style for the user, then asks for the login's restart.
    void Image8Click();

    static int getStyleMenu(const QString &name);
    static int getIndexStyleMenu(const QString &name);
    static QStringList styleNames();
    // The user's stored style name, trimmed (empty when none).
    static QString userStyleName();

    int currentStyle() const { return style_; }
    // The small picture beside the tabs that opens the theme picker.
    QToolButton *Image8 = nullptr;

signals:
    // Any mouse button pressed on a ribbon button (the desktop remembers the last one).
    void buttonPressed(QAction *action, int imageIndex, bool rightButton, QPoint globalPos);
    // A style was chosen and stored: the main window restarts the login to apply it.
    void styleChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle(int styleValue);

    ActionAt actionAt_;
    QTabWidget *pager_;
    int style_ = 9;
};
