// The views of the stored-formula Excel import: the sets with the workbook and the column types
// panel, the formulas of one set with the formula panel, and the structure pick.
#pragma once

#include "accounts/vouchers/SelectExcel.h"
#include "core/ui/BoundForm.h"

#include <array>

class QComboBox;
class QLineEdit;
class QTableWidget;

class TF_Select_ExcelForm : public TBoundForm<TF_Select_Excel> {
    Q_OBJECT
public:
    explicit TF_Select_ExcelForm(TF_Select_Excel &controller, QWidget *parent = nullptr);
    void chooseWorkbook();

    QTableWidget *grid = nullptr;
    std::array<QComboBox *, Excel::kMaxColumns> types{};
    std::array<QLineEdit *, Excel::kMaxColumns> sizes{};

private:
    bool panelWas_ = false;
};

class TF_Formula_ExcelForm : public TBoundForm<TF_Formula_Excel> {
    Q_OBJECT
public:
    explicit TF_Formula_ExcelForm(TF_Formula_Excel &controller, QWidget *parent = nullptr);
    // The window closed by its frame: as Esc, the changes offered for saving first.
    void reject() override;

    QTableWidget *grid = nullptr;
    std::array<QLineEdit *, vouchers::kFormulaValues> names{}, formulas{};

private:
    bool panelWas_ = false;
};

class TF_Select_Ecxel_RuleForm : public TBoundForm<TF_Select_Ecxel_Rule> {
    Q_OBJECT
public:
    explicit TF_Select_Ecxel_RuleForm(TF_Select_Ecxel_Rule &controller, QWidget *parent = nullptr);

    QTableWidget *grid = nullptr;
};
