// The window of an invoice's profit: the grid of its lines and the band of its formula, as the
// controller Tsoodfactor read them.
#pragma once

#include "sales/marketers/InvoiceProfit.h"

#include <QDialog>

class QTableWidget;

class TsoodfactorForm : public QDialog {
    Q_OBJECT
public:
    explicit TsoodfactorForm(Tsoodfactor &controller, QWidget *parent = nullptr);
    Tsoodfactor &controller;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    QTableWidget *grid_ = nullptr;
};
