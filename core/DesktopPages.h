// The user's desktop under the ribbon: up to nine pages of 110-pixel cells holding shortcut
// buttons bound to actions, stored per user in desktop_page and desktop_btn.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QAction;
class QPoint;
class QSqlDatabase;
class QTabWidget;
class QToolButton;
class QWidget;
class TFmainActions;

struct TPage_Desk {
    int cur_index = 0;
    int new_index = 0;
    int is_full = 0;
    int Is_Def = 0;
    int is_new = 0;
    int is_del = 0;
    QString caption;
    QString name;
    QString scroll_name;
};

struct TBtn_Desk {
    int isfull = 0;  // 0 free, 1 holds a button, -1 outside the grid
    int x = 0;
    int y = 0;
    int index = 0;
    QString page_name;
    QString Btn_name;
    int image_index = 0;
    QString action_name;
};

class TDesktopPages : public QObject {
    Q_OBJECT
public:
    static constexpr int kCell = 110;
    static constexpr int kMaxPages = 9;
    static constexpr int kMaxCells = 500;

    TDesktopPages(TFmainActions *actions, QTabWidget *mainPage, QObject *parent = nullptr);

    // The login-time order: pages, grid, default set (the ribbon follows), DeskChanged 0.
    void prepareAtLogin();
    // After the login form closed: drop hidden actions' buttons and place the stored ones.
    void placeButtons();

    void create_pages_Desk(int kind, int srl_u);
    void Delete_pages_Desk();
    void buildGrid();
    void create_default(int srl_user, int count_x, int count_y);
    // The trade line's captions, and the default rows written inside the caller's transaction.
    void applyDefaultCaptions();
    bool writeDefaults(QSqlDatabase &db, int srl_user, int count_x, int count_y);
    void Update_Desktop_Btn(int srl_u);
    void Adding_Btn(int srl_u);
    void Saving_Btn(int srl_u);
    // Adds the last ribbon button pressed to page entry `entry` (1-based).
    void AddDesktopClick(int entry);
    // Removes the desktop button of that name.
    void N1Click(const QString &buttonName);
    // Drop of a desktop button at a point of a page panel; false when nothing moved.
    bool Panel4DragDrop(QWidget *panel, QToolButton *button, QPoint at);
    // Re-fits the buttons into the grid of the first page's present size.
    void refitAfterResize();
    void rememberRibbonButton(QAction *action, int imageIndex);
    // The popup of a ribbon button's right click: " افزودن به " + each page.
    void showAddMenu(QPoint at);

    QWidget *panel(int entry) const;
    int columns() const { return countX_; }
    int rows() const { return countY_; }

    TPage_Desk DeskPages[kMaxPages + 1];   // 1 to 9
    QVector<TBtn_Desk> DeskButtons;        // cells, index 1 at position 0
    int DeskChanged = 0;
    int DeskDefaultIndex = 0;
    QAction *LastRibbonAction = nullptr;
    int LastRibbonImage = 0;
    QString DeskButtonName;
    bool DeskResized = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int entryOfScroll(const QString &scrollName) const;
    TBtn_Desk *findCell(const QString &page, int x, int y);
    TBtn_Desk *firstFreeCell(const QString &page, int maxX = 0, int maxY = 0);
    TBtn_Desk *cellAt(const QString &page, int x, int y);
    bool startDrag(QToolButton *button);
    QToolButton *placeButton(TBtn_Desk &cell, const QString &name, QAction *action, int image);
    bool actionVisible(const QString &name) const;

    TFmainActions *actions_;
    QTabWidget *mainPage_;
    int countX_ = 0;
    int countY_ = 0;
};
