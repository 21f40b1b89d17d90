// The cash box editor "ثبت صندوق": number, name, the rial part of the opening balance and the
// currency opening rows (tmp_detailtbl), opened by the cash box list. Rules: CashBoxStore.
#pragma once

#include "core/ui/FirstForm.h"
#include "core/values/Money.h"
#include "treasury/banks/CashBoxStore.h"

#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class WorkingTable;

class TFrm_SabtSandogh : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_SabtSandogh(QWidget *parent = nullptr);
    ~TFrm_SabtSandogh() override;

    QString FormState = QStringLiteral("New");
    int FormCode = 0;
    int EditCod = 0;
    Money mog_f_avaldoreh_update{};
    int tafcode = 0;             // the box's stored detail code (edit)

    // Steps 1 to 4 of showing: the working table, the currency rows, the rial part, the balances.
    void FormShow() override;
    // A currency row stored under the row checks; the refusal is told and false returned.
    bool storeRow(CashBoxCurrencyRow &row);
    // The currency id column's exit for a row.
    bool chooseCurrency(CashBoxCurrencyRow &row);
    bool deleteRow(int id);
    QList<CashBoxCurrencyRow> currencyRows() const;
    Money currencyTotal() const;
    void refreshBalances();
    bool save();
    int savedCode() const { return savedCode_; }

    QLineEdit *cod = nullptr, *name = nullptr, *opening = nullptr, *current = nullptr, *total = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *btnSave = nullptr;

private:
    void fillGrid();
    std::unique_ptr<WorkingTable> table_;
    int savedCode_ = 0;
};

extern QPointer<TFrm_SabtSandogh> Frm_SabtSandogh;
