// The year-end closing window's view: a page per step with its accounts, list, date and
// description, and the list of the closing vouchers already written for the page in front.
#pragma once

#include "accounts/yearend/Bastan_Hesabha.h"
#include "core/ui/BoundForm.h"

class QTableWidget;
class QTabWidget;

class Tfrm_Bastan_HesabhaForm : public TBoundForm<Tfrm_Bastan_Hesabha> {
    Q_OBJECT
public:
    explicit Tfrm_Bastan_HesabhaForm(Tfrm_Bastan_Hesabha &controller, QWidget *parent = nullptr);

private:
    QTabWidget *pages_ = nullptr;
    QTableWidget *lists_[8] = {};
    QTableWidget *vouchers_ = nullptr;
};
