// The fast invoice's browser Tser_facfast ("باز بيني فاكتور فروش"): the saved sales invoices with
// a buyer, read 100 at a time by number, narrowed by buyer name, issuer, print state and series;
// the count and sums of every invoice the conditions select come from a worker thread on its own
// connection. gotofac1 loads a saved invoice into the fast invoice. It works with no window.
#pragma once

#include "core/db/FooterWorkers.h"
#include "core/ui/DocumentController.h"
#include "core/ui/PagedRows.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Tfactor_fast;

// The conditions over fact f joined to its buyer n, as one bound text.
struct FastBrowserCondition {
    QString where = QStringLiteral("f.codename > 0");
    QVariantList values;
};

// The count and sums of the selected invoices.
struct FastBrowserTotals {
    bool ok = false;
    qint64 Cunter = 0;
    Money SumPar, SumMabKol, Sumtakh;
};

// The listed invoices as the grid reads them, a page at a time by number as it scrolls.
class FastInvoiceRows : public PagedRows {
    Q_OBJECT
public:
    FastInvoiceRows();
    static const QStringList &fields();   // the grid's columns, in order
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A field of a row: the grid's fields and sharh, timesabt.
    QVariant value(int row, const QString &field) const;
    // Reads the rows of `c` ending at the invoice `around` with the page after it, or the last
    // page when `around` is not listed; the row of `around` (else the last row), -1 when empty.
    int load(QSqlDatabase db, const FastBrowserCondition &c, qint64 around);

protected:
    QList<QVariantList> read(bool after, const QVariantList *edge, int limit) const override;

private:
    QList<QVariantList> readFrom(bool after, qint64 from, int limit) const;
    QSqlDatabase db_;
    FastBrowserCondition condition_;
};

class Tser_facfast : public TDocumentController {
    Q_OBJECT
public:
    explicit Tser_facfast(Tfactor_fast &invoice, QObject *parent = nullptr);
    ~Tser_facfast() override;

    static inline const int kPageSize = 100;
    // The totals of the invoices `c` selects: one statement, which the worker runs on its own
    // connection, and its row read.
    static QString totalsStatement(const FastBrowserCondition &c);
    static FastBrowserTotals totalsOf(bool ok, const QVariantList &row);
    static FastBrowserTotals totals(QSqlDatabase db, const FastBrowserCondition &c);

    // Boxes.
    QString sern, sert;
    int TabControl1 = 2;         // 0 not printed, 1 printed, 2 all
    bool seriChecked = false;
    QStringList seriItems;
    int seriIndex = -1;
    QString footCount, footMabkol, footTakh, footPar;
    QString sharh, timesabt;
    int row = -1;
    FastInvoiceRows rows;
    // The conditions of the list, handed to the totals computation.
    FastBrowserCondition StringFilter_01;
    QString CofferTaf2Text;
    // A totals computation is running (the hourglass shows).
    bool computing = false;
    std::function<void()> refreshView{};

    bool closed = false;
    bool shown(const QString &control) const { return shown_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    QString focused;

    void FormShow();
    void applyConditions();
    void sernChange() { applyConditions(); }
    void sertChange() { applyConditions(); }
    void TabControl1Change() { applyConditions(); }
    void seriChange() { applyConditions(); }
    void rowChanged(int current);
    void fetchEarlier() { row += rows.fetchEarlier(); }
    void BitBtn2Click();   // "باز كردن فاكتور"
    void gotofac();
    void BitBtn3Click();   // "خروج"
    void FormClose();
    // Waits until every computation started has ended (its result still comes queued).
    void waitForWorkers();
    // Loads the saved invoice `number` into the fast invoice; false (told) when it is not stored.
    bool gotofac1(qint64 number);

signals:
    // The footers of the newest computation were set (or emptied after a failure).
    void totalsShown();

private:
    FastBrowserCondition condition() const;
    void startTotals();
    void totalsArrived(bool ok, const QVariantList &row);
    Tfactor_fast &invoice_;
    QHash<QString, bool> shown_;
    FooterWorkers footers_;
};
