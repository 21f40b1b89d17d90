// The invoice-series list as a picker: the series (tbl_master rows of kind 2) by id, name and
// number; Enter, a double-click or "انتخاب Enter" chooses the current series, Esc leaves.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>
#include <QVariantMap>

class QPushButton;
class QTableWidget;

class Tseri_frm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tseri_frm(QWidget *parent = nullptr);

    int show_test = 0;   // the caller code
    void FormShow() override;
    void Select_btnClick();
    void Exit_btnClick();
    // The chosen series (id, name, number); empty until a choice.
    QVariantMap chosen;

    QTableWidget *tbl_master_DBG = nullptr;
    QPushButton *Select_btn = nullptr, *Exit_btn = nullptr;
};

extern QPointer<Tseri_frm> seri_frm;
