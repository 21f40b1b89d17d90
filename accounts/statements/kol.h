// The account statement window (global `kol`), as far as the currency list uses it: a statement
// kind, the rows of a currency turnover, and the closing nature and balance. The full window
// (summary and detail queries, ticks, prints) grows here.
#pragma once

#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QLabel;
class QTableWidget;

class Tkol : public TFirstForm {
    Q_OBJECT
public:
    explicit Tkol(QWidget *parent = nullptr);

    // Statement kind; 6 is the currency turnover of the cash boxes.
    int GardeshCaller = 0;
    static constexpr int kCurrencyTurnover = 6;

    // The detailed rows, by lower-case column name; shown in DBGrid2.
    void setRows(const QList<QVariantMap> &rows);
    const QList<QVariantMap> &rows() const { return rows_; }
    // The closing nature ("بدهکار", ...) and the balance as shown.
    void setClosing(const QString &nature, const QString &balance);
    QString nature() const;
    QString balance() const;

    QTableWidget *DBGrid1 = nullptr;   // the summary grid
    QTableWidget *DBGrid2 = nullptr;   // the detailed grid
    QLabel *lbNature = nullptr;
    QLabel *lbBalance = nullptr;

private:
    QList<QVariantMap> rows_;
};

extern QPointer<Tkol> kol;
