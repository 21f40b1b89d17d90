// The cash box editor "ثبت صندوق" (controller working unseen; view TFrm_SabtSandoghForm):
// number, name, the rial part of the opening balance and the currency opening rows
// (tmp_detailtbl), opened by the cash box list. Rules: CashBoxStore.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/banks/CashBoxStore.h"
#include "treasury/common/ControlStates.h"

#include <QPointer>
#include <functional>
#include <memory>

class WorkingTable;

class TFrm_SabtSandogh : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit TFrm_SabtSandogh(QObject *parent = nullptr);
    ~TFrm_SabtSandogh() override;

    QString FormState = QStringLiteral("New");
    int FormCode = 0;
    int EditCod = 0;
    Money mog_f_avaldoreh_update{};
    int tafcode = 0;             // the box's stored detail code (edit)

    // The boxes: number, name, the rial opening, the current balance and the currency total.
    QString cod = QStringLiteral("0"), name{}, opening = QStringLiteral("0"), current{}, total{};
    // The default box keeps its number and name.
    bool fixedNames = false;
    bool readOnly(const QString &control) const
    {
        return fixedNames && (control == QLatin1String("cod") || control == QLatin1String("name"));
    }

    // Steps 1 to 4 of showing: the working table, the currency rows, the rial part, the balances.
    void FormShow();
    // A currency row stored under the row checks; the refusal is told and false returned.
    bool storeRow(CashBoxCurrencyRow &row);
    // The currency id column's exit for a row.
    bool chooseCurrency(CashBoxCurrencyRow &row);
    bool deleteRow(int id);
    QList<CashBoxCurrencyRow> currencyRows() const;
    Money currencyTotal() const;
    void refreshBalances();
    // F2: stored under the checks (told when refused); the editor closes when stored.
    bool save();
    int savedCode() const { return savedCode_; }

    // The currency rows as the grid shows them.
    QList<CashBoxCurrencyRow> currency{};
    QString focused{};
    bool closed = false, accepted = false;
    std::function<void()> refreshView{};

private:
    void fillGrid();
    std::unique_ptr<WorkingTable> table_;
    int savedCode_ = 0;
};

extern QPointer<TFrm_SabtSandogh> Frm_SabtSandogh;
