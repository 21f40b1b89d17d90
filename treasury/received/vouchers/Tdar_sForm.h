// The receipt voucher editor's view: a thin window over Tdar_s. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box or pressing a button or a
// key, and shows the controller's state: texts, which controls are shown and enabled, the focus.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/received/vouchers/dar_s.h"

class QLabel;
class QMenu;
class QTableWidget;

class Tdar_sForm : public TBoundForm<Tdar_s> {
    Q_OBJECT
public:
    explicit Tdar_sForm(Tdar_s &controller, QWidget *parent = nullptr);

    void FormShow() override;
    // The card-reader button's menu ("دستگاه کارت خوان", "بانک کارت خوان").
    QMenu *cardMenu() const { return cardMenu_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave();
    void refreshLines();
    void refreshInvoices();
    QTableWidget *edit_p = nullptr, *DBGridEh1 = nullptr;
    QLabel *invoiceFooter = nullptr;
    QMenu *cardMenu_ = nullptr;
    bool layoutRestored_ = false;
};
