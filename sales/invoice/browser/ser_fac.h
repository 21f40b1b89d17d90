// The sales invoice browser Tser_fac ("بازبيني فاکتور فروش"): saved sales invoices, read a page
// of 50 at a time by invoice number, searched by one column, filtered by series and goods-exit
// kind (and, for the dispatch note, to invoices not yet out of stock), sorted by several columns, with
// the totals of exactly the listed invoices computed at the second tick after a change. It works
// with no window; the invoice and the dispatch note read the chosen number.
#pragma once

#include "core/db/FooterWorkers.h"
#include "core/ui/DocumentController.h"
#include "core/ui/PagedRows.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>

class ClockTimer;

// The listed invoices as the grid reads them; more pages are read as it scrolls.
class InvoicePageModel : public PagedRows {
    Q_OBJECT
public:
    InvoicePageModel();
    static const QStringList &fields();   // the grid's columns, in order
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVariant value(int row, const QString &field) const;

protected:
    QList<QVariantList> read(bool after, const QVariantList *edge, int limit) const override;

private:
    friend class Tser_fac;
    struct Page {
        QString select;          // the rows' statement: conditions, keyset and order to come
        QVariantList values;     // the conditions' bound values
        QStringList order;       // the sort keys' expressions over the row set, the first deciding
        QList<bool> descending;  // each key's direction
    };
    Page page_;
    // `only`: that invoice's row alone, where it is listed.
    QList<QVariantList> readFrom(bool after, const QVariantList &from, int limit, qint64 only = 0) const;
    void load(qint64 around);
};

class Tser_fac : public TDocumentController {
    Q_OBJECT
public:
    explicit Tser_fac(QObject *parent = nullptr);
    ~Tser_fac() override;

    // A test or a caller without a window chooses instead of the browser.
    static inline std::function<qint64()> choose;
    // Shows the browser (FormShow, then its view modally): the chosen number, 0 when none.
    qint64 run();

    static inline const int kPageSize = 50;
    static const QStringList &searchColumns();

    // Set by the caller before showing.
    bool openFromHavele = false;
    QString invoiceNumber;   // the sales invoice's current number (a new one is not in the list)

    // Boxes.
    QString sern;
    int ComboBox1 = 0;
    bool seriChecked = false;
    QStringList seriItems;
    int seriIndex = -1;
    bool exitChecked = false;
    QString exitCode, exitName;
    QString footCount, footMabkol, footTakh, footPar;
    QString sharh, countprn, timesabt;
    // The grid's current row; the view follows it.
    int row = -1;
    InvoicePageModel rows;
    // The sort: columns of InvoicePageModel::fields() with their direction (true descending), the
    // first deciding; none: the number order.
    QList<std::pair<int, bool>> sortKeys;

    // Totals' conditions: over fact and its joins, and over the row set (the lname search).
    struct Condition {
        QString where;
        QVariantList values;
    };
    Condition StringFilter_01, StringFilter_02;
    // A totals computation is running; its footers come with totalsShown.
    bool computing = false;
    std::function<void()> refreshView{};
    // Waits until every totals computation started has ended (its footers still come queued).
    void waitForTotals() { footers_.waitForAll(); }
    bool showfilter = false;
    int counter = 0;

    bool closed = false, accepted = false;
    qint64 numfact = 0;          // the chosen invoice

    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    QString focused;

    void FormShow();
    void refresh_list();
    void build_footer_filter();
    void create_footer();
    void Timer1Timer();
    void runTotals();
    // A search text typed: refused (kept as it was) when the column takes digits only.
    bool sernChange(const QString &typed);
    void ComboBox1Change();
    void seriChange();
    void exitCheckClick();
    void exitCodeExit();
    void exitPick();
    void rowChanged(int current);
    // A title clicked alone: its column descending, then ascending, then the number order again.
    void DBGridEh1TitleClick(int column);
    // The list sorted by these keys (the titles' sort, a restored layout's).
    void sortByColumns(const QList<std::pair<int, bool>> &columns);
    void fetchEarlier();
    void gotofac();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button1Click();
    // What the re-save run does with one invoice (loads it in the invoice and saves it when its
    // save is allowed): false when the invoice may not be changed.
    static inline std::function<bool(qint64)> resaveOne;

signals:
    // The footers of the newest computation were set (or emptied after a failure).
    void totalsShown();

private:
    Condition searchCondition(bool overRows) const;
    void applyConditions();
    void totalsArrived(bool ok, const QVariantList &row);
    QHash<QString, bool> shown_, enabled_;
    FooterWorkers footers_;
    ClockTimer *timer_ = nullptr;
    QString sernAccepted_;
};
