// The goods item's price levels shown before its price is taken (flag 1373 at a scan): the five
// level prices with their discount percents, the buyer's level highlighted; Enter takes a level,
// Esc leaves with -1. TFrm_show_prices_kala is the controller (its rows in the connection's
// tmp_tmppricekala), TFrm_show_prices_kalaForm its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"
#include "core/values/Money.h"

#include <QList>
#include <optional>

class QTableView;
class QSqlQueryModel;

class TFrm_show_prices_kala : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_show_prices_kala(QObject *parent = nullptr) : TDocumentController(parent) {}

    // The caller's fields: the goods code, the level to highlight (out: the chosen level, -1 for
    // Esc), whether levels priced 0 are listed.
    int Codekala = 0;
    int level_choices = 0;
    bool show_zero_prices = false;

    struct Level {
        int id = 0;
        QString name;
        Money price;
        double darsad = 0;
    };
    // Builds tmp_tmppricekala and the rows; false (told) when there is no such goods item.
    bool FormShow();
    QList<Level> rows;
    // Enter or a double click on a row; Esc.
    void choose(int row);
    void escape() { level_choices = -1; }
    bool chosen = false;

private:
    bool tableMade_ = false;
};

class TFrm_show_prices_kalaForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_show_prices_kalaForm(TFrm_show_prices_kala &controller, QWidget *parent = nullptr);
    TFrm_show_prices_kala &controller;
    QTableView *grid = nullptr;
    QSqlQueryModel *model = nullptr;
};

namespace PriceLevelChoice {
// The level chosen in the viewer for `goodsCode` (`level` highlighted); nullopt when it was left
// with Esc, closed, or listed nothing.
std::optional<int> choose(TDocumentController &asker, int goodsCode, int level, bool showZeroPrices);
}
