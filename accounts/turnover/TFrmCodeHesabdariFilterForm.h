// The account code filter's window: four columns of lists, one per level.
#pragma once

#include "accounts/turnover/FrmCodeHesabdariFilter.h"
#include "core/ui/BoundForm.h"

#include <array>

class QTableView;
class QLineEdit;
class QCheckBox;

// Every array is indexed by the level, 0 to 3, and filled by makeLevel while the constructor runs,
// before a refresh can read it. An index outside that range is not checked.
class TFrmCodeHesabdariFilterForm : public TBoundForm<TFrmCodeHesabdariFilter> {
    Q_OBJECT
public:
    explicit TFrmCodeHesabdariFilterForm(TFrmCodeHesabdariFilter &c, QWidget *parent = nullptr);
    QTableView *mainList(int level) const { return main_[level]; }
    QTableView *selectedList(int level) const { return selected_[level]; }

private:
    QWidget *makeLevel(int level);
    std::array<QTableView *, 4> main_{}, selected_{};
    std::array<QLineEdit *, 4> search_{};
    std::array<QCheckBox *, 4> all_{};
};
