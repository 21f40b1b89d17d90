// The goods item's price levels shown before its price is taken: a choice of level, opened as the
// invoice's sub-document "TFrm_show_prices_kala"; nullopt when closed without a choice.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class TDocumentController;

class TFrm_show_prices_kala : public QDialog {
    Q_OBJECT
public:
    TFrm_show_prices_kala(int goodsCode, int level, bool showZeroPrices, QWidget *parent = nullptr);
    QComboBox *levels = nullptr;
    int chosenLevel() const;
};

namespace PriceLevelChoice {
// What the choice is asked and what its view answers: the level shown chosen, and how many listed.
class Choice : public QObject {
public:
    int goodsCode = 0, level = 0;
    bool showZeroPrices = false;
    int chosen = 0, listed = 0;
};
std::optional<int> choose(TDocumentController &asker, int goodsCode, int level, bool showZeroPrices);
// The view over a choice, for the registry.
QWidget *view(Choice &choice);
}
