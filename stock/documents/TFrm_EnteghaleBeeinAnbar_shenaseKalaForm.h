// The goods-identifier dialog's view: the document's goods lines, the identifier rows of the
// current line (typed into for a receipt), and the small pick of stock by identifier that
// "افزودن" opens until the stock-by-identifier report is built.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/documents/Frm_EnteghaleBeeinAnbar_shenaseKala.h"

class QTableWidget;

class TFrm_EnteghaleBeeinAnbar_shenaseKalaForm : public TBoundForm<TFrm_EnteghaleBeeinAnbar_shenaseKala> {
    Q_OBJECT
public:
    explicit TFrm_EnteghaleBeeinAnbar_shenaseKalaForm(TFrm_EnteghaleBeeinAnbar_shenaseKala &controller, QWidget *parent = nullptr);
    QTableWidget *goodsGrid() const { return kalaList; }
    QTableWidget *rowsGrid() const { return dbgListShenase; }
    // The rows grid's columns: "megdar", "comment", the identifier columns, then the stock figures.
    const QStringList &columns() const { return columns_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshGrids();
    QTableWidget *kalaList = nullptr;
    QTableWidget *dbgListShenase = nullptr;
    QStringList columns_;
    QList<int> rowIds_;
    bool filling_ = false;
};

class IdentifierStockPickForm : public TBoundForm<IdentifierStockPick> {
    Q_OBJECT
public:
    explicit IdentifierStockPickForm(IdentifierStockPick &controller, QWidget *parent = nullptr);
    QTableWidget *grid() const { return DBGrid1; }

private:
    QTableWidget *DBGrid1 = nullptr;
};
