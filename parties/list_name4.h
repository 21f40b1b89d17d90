// The persons picker with addresses: a short-lived second persons list, toolbar hidden, that
// searches one field within the current group and hands the chosen person back by modal result 1.
#pragma once

#include "parties/list_name.h"

class TFrm_list_name4 final : public Tlist_name {
    Q_OBJECT
public:
    explicit TFrm_list_name4(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override {}
    void listboxChange() override;
    // Enter in the search box only moves to the grid.
    void listboxKeyDown() override {}
    // Double-click, Enter and "انتخابEnter".
    void enterlist() override;
};

// The global instance: empty while no such form exists.
extern QPointer<TFrm_list_name4> Frm_list_name4;
