// The statement window's view: a thin window over Tkol. The summary and detailed grids with
// their footers, the notes, average and footnote panels are the view's own widgets, filled from
// the controller's rows; the rest is a table of declarations.
#pragma once

#include "accounts/statements/kol.h"
#include "core/ui/BoundForm.h"

class QMenu;
class QPlainTextEdit;
class QTableWidget;

class TkolForm : public TBoundForm<Tkol> {
    Q_OBJECT
public:
    explicit TkolForm(Tkol &controller, QWidget *parent = nullptr);

    void FormShow() override;
    QTableWidget *summaryGrid() const { return list_k; }
    QTableWidget *detailGrid() const { return DBGrid1; }
    QTableWidget *summaryFooter() const { return summaryFooter_; }
    QTableWidget *detailFooter() const { return detailFooter_; }
    QMenu *designMenu() const { return designMenu_; }

protected:
    void done(int result) override;

private:
    void refreshGrids();
    void fillSummary();
    void fillDetail();
    void takeSelection();
    void escape();
    void f2();
    QTableWidget *list_k = nullptr, *DBGrid1 = nullptr, *summaryFooter_ = nullptr, *detailFooter_ = nullptr;
    QPlainTextEdit *memo_ = nullptr, *footnote_ = nullptr;
    QMenu *designMenu_ = nullptr;
    bool layoutRestored_ = false;
    bool filling_ = false;
};
