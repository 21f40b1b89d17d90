// The stand-in picker: the rows of a kind's table with a search box; Enter or a double-click
// chooses, Esc cancels. Shown through runModal, so tests drive it through the modal hook.
#pragma once

#include "core/ui/PickRequest.h"

#include <QDialog>

class QLineEdit;
class QSqlQueryModel;
class QTableView;

class TPickerStandIn : public QDialog {
    Q_OBJECT
public:
    TPickerStandIn(const Pickers::Source &source, const PickRequest &request, QWidget *parent = nullptr);

    QLineEdit *search = nullptr;
    QTableView *grid = nullptr;

    // Re-reads the rows for the search text.
    void refresh();
    // The current row as the protocol hands it back; not chosen when there is none.
    PickedRow current() const;
    // Chooses the current row and closes with OK; nothing when the list is empty.
    void choose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Pickers::Source source_;
    PickRequest request_;
    QSqlQueryModel *model_ = nullptr;
};
