// The opening voucher window's view: the two companies with their list, the date, the closing
// vouchers' numbers and the two balance accounts.
#pragma once

#include "accounts/yearend/fsanad_eftetah.h"
#include "core/ui/BoundForm.h"

class QTableWidget;

class Tfsanad_eftetahForm : public TBoundForm<Tfsanad_eftetah> {
    Q_OBJECT
public:
    explicit Tfsanad_eftetahForm(Tfsanad_eftetah &controller, QWidget *parent = nullptr);

private:
    QTableWidget *grid_ = nullptr;
};
