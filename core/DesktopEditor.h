// The desktop page editor "تنظيمات ميزکار": add, rename, delete, order and tick the user's pages,
// then store them, or load the default desktop.
#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDesktopPages;
struct TPage_Desk;

class TDesktopEditor : public QFrame {
    Q_OBJECT
public:
    // Shown over `anchor` (the page control), at its upper right corner.
    TDesktopEditor(TDesktopPages *desk, QWidget *anchor, QWidget *parent);

    // Opens the editor with the stored list, or closes it when it is open.
    void cxButton17Click();
    bool isOpen() const { return isVisible(); }

    void LB_DeskClick();
    void LB_DeskClickCheck(QListWidgetItem *item);
    void Btn_Add_DeskClick();
    void Btn_Edit_DeskClick();
    void Btn_Del_DeskClick();
    void Btn_Up_DeskClick();
    void Btn_Down_DeskClick();
    // Stores the list in one transaction; false (and nothing changed) when the rewrite failed.
    bool Btn_Save_DeskClick();
    void Btn_Cancel_DeskClick();
    void Btn_Load_DefClick();

    // The entry at list position p (0-based), or null.
    TPage_Desk *entryAt(int p);

    QListWidget *LB_Desk = nullptr;
    QLineEdit *Edt_Desk_Name = nullptr;
    QPushButton *Btn_Add_Desk = nullptr;
    QPushButton *Btn_Edit_Desk = nullptr;
    QPushButton *Btn_Del_Desk = nullptr;
    QPushButton *Btn_Up_Desk = nullptr;
    QPushButton *Btn_Down_Desk = nullptr;
    QPushButton *Btn_Save_Desk = nullptr;
    QPushButton *Btn_Cancel_Desk = nullptr;
    QPushButton *Btn_Load_Def = nullptr;

    // Enables or disables the window's other areas while the editor is open.
    std::function<void(bool enabled)> setAreasEnabled;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void close();
    void reloadDesktop();
    bool listHolds(const QString &title) const;
    static int position(const TPage_Desk &p);
    void swapWith(int offset);

    TDesktopPages *desk_;
    QWidget *anchor_;
    QStringList deletedScrolls_;   // pages deleted since the editor opened
    bool filling_ = false;
};
