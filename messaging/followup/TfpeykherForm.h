// The view of the follow-up book: the button bar, the filter panel, the groups, the list with
// its tabs, the current row's addresses, phones and text, and the note panel of a state change.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/followup/peykheru.h"

class QListWidget;
class QTabBar;
class QTableWidget;

class TfpeykherForm : public TBoundForm<Tfpeykher> {
    Q_OBJECT
public:
    explicit TfpeykherForm(Tfpeykher &c, QWidget *parent = nullptr);

    QTabBar *tabBar = nullptr;
    QTableWidget *grid = nullptr;
    QListWidget *groupList = nullptr;

    // "خروجی اکسل": the save dialog, then exportTo with the chosen type.
    void exportList();
    // The list written to `chosen` as type `kind` (0 xls, 1 rtf, 2 htm, 3 txt, 4 csv), its
    // extension added; the file written, or empty after telling why not.
    QString exportTo(const QString &chosen, int kind);

private:
    void fill();
    bool filling_ = false;
};
