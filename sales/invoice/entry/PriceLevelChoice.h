// The goods item's price levels shown before its price is taken: a choice of level, shown through
// the modal hook; nullopt when closed without a choice.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

class TFrm_show_prices_kala : public QDialog {
    Q_OBJECT
public:
    TFrm_show_prices_kala(int goodsCode, int level, bool showZeroPrices, QWidget *parent = nullptr);
    QComboBox *levels = nullptr;
    int chosenLevel() const;
};

namespace PriceLevelChoice {
std::optional<int> choose(int goodsCode, int level, bool showZeroPrices);
}
