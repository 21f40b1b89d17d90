// The old-model received cheques list's view in the payment voucher's mode: a thin window over
// Tchek_d, shown without waiting; closing it hands the voucher back its window.
#pragma once

#include "core/ui/FirstForm.h"

class QStandardItemModel;
class QTableView;
class Tchek_d;

class Tchek_dForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tchek_dForm(Tchek_d &controller, QWidget *parent = nullptr);
    ~Tchek_dForm() override;
    Tchek_d &controller;

    void FormShow() override;
    void refresh();
    QTableView *grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void takeSelection();
    void act(void (Tchek_d::*step)());
    QTableView *grid_ = nullptr;
    QStandardItemModel *model_ = nullptr;
};
