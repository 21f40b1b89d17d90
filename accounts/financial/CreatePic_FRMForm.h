// The views of the picture grid and of the weight statement.
#pragma once

#include "accounts/financial/CreatePic_FRM.h"
#include "core/ui/BoundForm.h"

class QScrollArea;
class QTableWidget;

class TCreatePic_FRMForm : public TBoundForm<TCreatePic_FRM> {
    Q_OBJECT
public:
    explicit TCreatePic_FRMForm(TCreatePic_FRM &controller, QWidget *parent = nullptr);
    QScrollArea *ScrollBox1 = nullptr;
    // The tiles' widgets as they stand in the tile area.
    QList<QWidget *> tileWidgets() const;

private:
    void showTiles();
    QWidget *area = nullptr;
};

class Tgar_vazForm : public TBoundForm<Tgar_vaz> {
    Q_OBJECT
public:
    explicit Tgar_vazForm(Tgar_vaz &controller, QWidget *parent = nullptr);
    QTableWidget *list_k = nullptr;

private:
    void showRows();
};
