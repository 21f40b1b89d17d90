// The fast sales invoice's window over Tfactor_fast: the header, the line grid and totals on the
// right, the goods area (quick line, group grids, keypad, touch panel) on the left, the pop-up
// panels (payment, line editor, goods search) and the button bar. It sees every key first and
// hands it to the controller's key table.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/fast/factor_fast.h"

class QSqlQueryModel;
class QTableView;
class QTableWidget;
class QTabWidget;

class Tfactor_fastForm : public TBoundForm<Tfactor_fast> {
    Q_OBJECT
public:
    explicit Tfactor_fastForm(Tfactor_fast &c, QWidget *parent = nullptr);
    ~Tfactor_fastForm() override;
    void FormShow() override;

    QTableView *FactorDTL_dbg = nullptr;
    QTableView *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr, *DBGridEh4 = nullptr;
    QTableWidget *DBGridEh5 = nullptr;
    QTabWidget *PageControl1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeGoodsGrids();
    QWidget *makeKeypad();
    void refreshRest();
    void takeGrids();
    void buildTouchPages();
    QSqlQueryModel *lines_ = nullptr, *group1_ = nullptr, *group2_ = nullptr, *groups_ = nullptr, *groupGoods_ = nullptr;
    bool closing_ = false;
    bool touchBuilt_ = false;
};
